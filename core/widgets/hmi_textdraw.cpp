// Text drawing and layout helpers.
//
// Measuring and drawing share one size model, so a text cut to a box is drawn exactly as
// wide as it was measured. Cutting copies into a local buffer; the caller's text (often a
// message-text slot or constant data) is never edited in place.
//
// The scrolling label has one global state: only the focused text scrolls, so one is
// enough. It keeps its own copy of the text it scrolls and compares the next text against
// that copy, never against a pointer that may have been reused.
#include "core/widgets/hmi_textdraw.h"

#include <cstring>

#include "core/widgets/hmi_string.h"

static HmiWidgetState* Ws() { return qdx_hmi_Widgets(); }

static bool LargeScreenType(int t) { return t == 4 || t == 5 || t == 10; }

int qdx_hmi_FontSizeForKind(int kind)
{
    int size = kind == 2 ? 14 : (kind == 3 ? 16 : 12);
    int t = Ws()->config.deviceType;
    if (LargeScreenType(t)) {
        if (size > 14) size = 14;
        size *= 2;
    }
    if ((t == 4 || t == 9) && kind >= 10) size *= 2;
    return size;
}

int qdx_hmi_GlyphSizeArg(int kind)
{
    if (!LargeScreenType(Ws()->config.deviceType)) return kind;
    return (kind == 0 || kind == 1) ? 10 * kind : 20;
}

int qdx_hmi_HalfWidthUnits(const uint16_t* text)
{
    int n = 0;
    for (; text && *text; ++text) n += *text >= 0x100 ? 2 : 1;
    return n;
}

void qdx_hmi_TextExtent(const uint16_t* text, int kind, int* width, int* height)
{
    int size = qdx_hmi_FontSizeForKind(kind);
    if (width) *width = size * qdx_hmi_HalfWidthUnits(text) / 2;
    if (height) *height = size;
}

int qdx_hmi_UnitsPerLine(int width, int size)
{
    if (width <= 0 || size < 2) return 0;
    int n = (width - 4) / (size / 2) - 1;
    return n > 0 ? n : 0;
}

int qdx_hmi_LinesPerBox(int height, int size)
{
    if (height <= 0 || size < 0) return 0;
    return (height - 1) / (size + 1);
}

int qdx_hmi_CutText(const uint16_t* source, uint16_t* dest, int units)
{
    if (!dest) return 0;
    dest[0] = 0;
    if (!source || units < 0) return 0;
    int n = qdx_hmi_HalfWidthUnits(source) <= units ? qdx_hmi_WideLength(source) : units / 2;
    for (int i = 0; i < n; ++i) dest[i] = source[i];
    dest[n] = 0;
    return n;
}

static int CutUnits(uint16_t u) { return u > 0x80 ? 2 : 1; }

const uint16_t* qdx_hmi_CutLine(const uint16_t* text, uint16_t* dest, int units, int start)
{
    if (dest) dest[0] = 0;
    if (!text || !dest || start < 0) return nullptr;
    int len = qdx_hmi_WideLength(text);
    if (start > len) start = len;
    int used = 0, n = 0;
    const uint16_t* p = text + start;
    while (p[n] && used + CutUnits(p[n]) <= units) {
        used += CutUnits(p[n]);
        dest[n] = p[n];
        ++n;
    }
    dest[n] = 0;
    return p[n] ? p + n : nullptr;
}

// Longest line a box can take; boxes wider than this still cut sensibly.
constexpr int MAX_LINE_UNITS = 511;

static void DrawAt(int x, int y, const uint16_t* text, int32_t colour, int32_t background, int kind, int surface)
{
    const HmiWidgetPort* p = Ws()->port;
    if (p && p->drawText && text && *text) p->drawText(x, y, text, colour, background, qdx_hmi_GlyphSizeArg(kind), surface);
}

static void PlaceText(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int kind, int* x, int* y)
{
    int w, h;
    qdx_hmi_TextExtent(text, kind, &w, &h);
    *x = (flags & TEXT_CENTRE_H) ? x1 + ((x2 - x1) - w) / 2 : x1 + 2;
    *y = (flags & TEXT_CENTRE_V) ? y1 + ((y2 - y1) - h) / 2 : y1 + 1;
}

// The part of text that fits the box's line, into line; the rest or null.
static const uint16_t* FitLine(int x1, int x2, const uint16_t* text, int kind, uint16_t* line, bool* room)
{
    int units = qdx_hmi_UnitsPerLine(x2 - x1, qdx_hmi_FontSizeForKind(kind));
    if (units > MAX_LINE_UNITS) units = MAX_LINE_UNITS;
    *room = units > 0;
    line[0] = 0;
    if (!*room) return nullptr;
    return qdx_hmi_CutLine(text, line, units, 0);
}

const uint16_t* qdx_hmi_DrawTextInRect(int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                                       int32_t colour, int32_t background, int kind, int surface)
{
    if (!text) return nullptr;
    uint16_t line[MAX_LINE_UNITS + 1];
    bool room;
    const uint16_t* rest = FitLine(x1, x2, text, kind, line, &room);
    if (!room) return nullptr;
    int x, y;
    PlaceText(flags, x1, y1, x2, y2, line, kind, &x, &y);
    DrawAt(x, y, line, colour, background, kind, surface);
    // A character wider than the whole line never fits: handing the same text back would
    // keep a caller that draws line after line going for ever.
    return rest == text ? nullptr : rest;
}

void qdx_hmi_DrawWideText(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour,
                          int32_t background, int kind, int surface)
{
    if (!text) return;
    int x, y;
    PlaceText(flags, x1, y1, x2, y2, text, kind, &x, &y);
    DrawAt(x, y, text, colour, background, kind, surface);
}

static const int kShift4[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // left, right, up, down

void qdx_hmi_DrawTextOutlined(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour,
                              int32_t background, int kind, int surface)
{
    for (int k = 0; k < 4; ++k)
        qdx_hmi_DrawTextInRect(flags, x1 + kShift4[k][0], y1 + kShift4[k][1], x2 + kShift4[k][0], y2 + kShift4[k][1],
                               text, 0, k == 0 ? background : -1, kind, surface);
    qdx_hmi_DrawTextInRect(flags, x1, y1, x2, y2, text, colour, -1, kind, surface);
}

void qdx_hmi_DrawTextShadowed(int level, int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                              int32_t colour, int32_t shadow, int kind, int surface)
{
    // Level 4 shadows all four sides, level 1 only the lower one.
    for (int k = 0; k < 4; ++k)
        if (level > 3 - k)
            qdx_hmi_DrawTextInRect(flags, x1 + kShift4[k][0], y1 + kShift4[k][1], x2 + kShift4[k][0],
                                   y2 + kShift4[k][1], text, shadow, -1, kind, surface);
    qdx_hmi_DrawTextInRect(flags, x1, y1, x2, y2, text, colour, -1, kind, surface);
}

void qdx_hmi_DrawTextBoxed(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour,
                           int32_t fill, int32_t outline, int kind, int surface)
{
    const HmiWidgetPort* p = Ws()->port;
    if (fill >= 0 && p && p->drawRect) p->drawRect(x1, y1, x2, y2, 0, -1, fill, surface);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                qdx_hmi_DrawTextInRect(flags, x1 + dx, y1 + dy, x2 + dx, y2 + dy, text, outline, -1, kind, surface);
    qdx_hmi_DrawTextInRect(flags, x1, y1, x2, y2, text, colour, -1, kind, surface);
}

void qdx_hmi_DrawCallout(int flags, int x, int y, const uint16_t* text, int32_t colour, int32_t fill, int32_t pen,
                         int extraWidth, int kind, int surface)
{
    if (!text) return;
    int tw, th;
    qdx_hmi_TextExtent(text, kind, &tw, &th);
    int size = qdx_hmi_FontSizeForKind(kind);
    int w = tw + size, h = th + 5;
    int left = x - w / 2 - 12, right = left + w + extraWidth;
    bool below = (flags & 2) != 0;
    int gap = (flags & 1) ? 17 : 20;
    int top = below ? y + 20 : y - gap - h;
    int bottom = top + h;
    int mid = (flags & 1) ? left + 5 : (left + right) / 2;
    int baseY = below ? top : bottom;
    // Eight corners: the box, with the pointer's two base corners and its tip at the anchor.
    int32_t pts[16];
    int n = 0;
    auto add = [&](int px, int py) {
        pts[n++] = px;
        pts[n++] = py;
    };
    if (below) {
        add(left, top), add(mid - 5, baseY), add(x, y), add(mid + 5, baseY);
        add(right, top), add(right, bottom), add(left, bottom), add(left, top);
    } else {
        add(left, top), add(right, top), add(right, bottom), add(mid + 5, baseY);
        add(x, y), add(mid - 5, baseY), add(left, bottom), add(left, top);
    }
    const HmiWidgetPort* p = Ws()->port;
    if (p && p->drawPolygon) p->drawPolygon(pts, n / 2, pen, fill, surface);
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, left, top, right, bottom, text, colour, -1, kind, surface);
}

static int DrawLines(int surface, const uint16_t* text, int kind, int32_t colour, int32_t background, int s, int x1,
                     int y1, int x2, int y2, int lineHeight, bool stopAtEmpty)
{
    int size = qdx_hmi_FontSizeForKind(kind);
    int lines = qdx_hmi_LinesPerBox(y2 - y1, size);
    int units = qdx_hmi_UnitsPerLine(x2 - x1, size);
    if (units > MAX_LINE_UNITS) units = MAX_LINE_UNITS;
    if (s < 0) s = 0;
    if (!text || lines <= 0 || units <= 0 || s > lines) return 0;
    const uint16_t* rest = text;
    uint16_t line[MAX_LINE_UNITS + 1];
    for (int t = 0; t < lines; ++t) {
        const uint16_t* next = qdx_hmi_CutLine(rest, line, units, 0);
        if (t >= s) DrawAt(x1, y1 + (t - s) * lineHeight, line, colour, background, kind, surface);
        // A character wider than a whole line would never advance: end there.
        if (!next || next == rest || (stopAtEmpty && !*next)) return t - s + 1;
        rest = next;
    }
    return lines - s + 1;
}

int qdx_hmi_DrawWrappedText(int surface, const uint16_t* text, int kind, int32_t colour, int32_t background,
                            int firstLine, int x1, int y1, int x2, int y2)
{
    int size = qdx_hmi_FontSizeForKind(kind);
    return DrawLines(surface, text, kind, colour, background, firstLine, x1, y1, x2, y2, size + 1, false);
}

int qdx_hmi_DrawTextParagraph(int surface, const uint16_t* text, int kind, int32_t colour, int32_t background,
                              int firstLine, int x1, int y1, int x2, int y2, int lineHeight)
{
    return DrawLines(surface, text, kind, colour, background, firstLine, x1, y1, x2, y2, lineHeight, true);
}

int qdx_hmi_FindIgnoreCase(const uint16_t* text, const uint16_t* keyword)
{
    if (!text || !keyword) return -1;
    uint16_t a[257], b[257];
    qdx_hmi_WideCopy(a, 257, text);
    qdx_hmi_WideCopy(b, 257, keyword);
    qdx_hmi_WideToLower(a);
    qdx_hmi_WideToLower(b);
    int la = qdx_hmi_WideLength(a), lb = qdx_hmi_WideLength(b);
    if (lb == 0) return 0;
    for (int i = 0; i + lb <= la; ++i)
        if (std::memcmp(a + i, b, sizeof(uint16_t) * (size_t)lb) == 0) return i;
    return -1;
}

// Draws the shown line at (x, y) with the keyword in its colour when it starts in the line.
static void DrawLineHighlighted(int x, int y, const uint16_t* line, const uint16_t* text, const uint16_t* keyword,
                                int32_t colour, int32_t background, int32_t keywordColour, int kind, int surface)
{
    uint16_t kw[257];
    qdx_hmi_WideCopy(kw, 257, keyword);
    const HmiWidgetPort* p = Ws()->port;
    if (p && p->toSimplified) p->toSimplified(kw);
    int shown = qdx_hmi_WideLength(line);
    int at = qdx_hmi_FindIgnoreCase(text, kw);
    if (at < 0 || at >= shown || !kw[0]) {
        DrawAt(x, y, line, colour, background, kind, surface);
        return;
    }
    int size = qdx_hmi_FontSizeForKind(kind);
    int klen = qdx_hmi_WideLength(kw);
    if (at + klen > shown) klen = shown - at;
    uint16_t part[MAX_LINE_UNITS + 1];
    int pieces[3][2] = {{0, at}, {at, klen}, {at + klen, shown - at - klen}};
    for (int k = 0; k < 3; ++k) {
        int n = pieces[k][1];
        if (n <= 0) continue;
        std::memcpy(part, line + pieces[k][0], sizeof(uint16_t) * (size_t)n);
        part[n] = 0;
        DrawAt(x, y, part, k == 1 ? keywordColour : colour, background, kind, surface);
        x += size * qdx_hmi_HalfWidthUnits(part) / 2;
    }
}

void qdx_hmi_DrawTextHighlighted(int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                                 const uint16_t* keyword, int32_t colour, int32_t background, int32_t keywordColour,
                                 int kind, int surface)
{
    if (qdx_hmi_WideIsEmpty(keyword)) {
        qdx_hmi_DrawTextInRect(flags, x1, y1, x2, y2, text, colour, background, kind, surface);
        return;
    }
    if (!text) return;
    uint16_t line[MAX_LINE_UNITS + 1];
    bool room;
    FitLine(x1, x2, text, kind, line, &room);
    if (!room) return;
    int x, y;
    PlaceText(flags, x1, y1, x2, y2, line, kind, &x, &y);
    DrawLineHighlighted(x, y, line, text, keyword, colour, background, keywordColour, kind, surface);
}

static int CurrentScreen()
{
    const HmiScreenHooks* h = Ws()->hooks;
    return h && h->currentScreenId ? h->currentScreenId() : 0;
}

static uint32_t Now()
{
    const HmiWidgetPort* p = Ws()->port;
    return p && p->tickCount ? p->tickCount() : 0;
}

void qdx_hmi_StopScrolling()
{
    ScrollLabelState* s = &Ws()->scroll;
    const HmiScreenHooks* h = Ws()->hooks;
    if (s->timerRunning && h && h->killTimer) h->killTimer(SCROLL_TIMER_ID);
    s->timerRunning = 0;
    s->active = 0;
    s->offset = 0;
    s->direction = 1;
    s->waitTicks = 0;
    s->text[0] = 0;
}

void qdx_hmi_StartScrollTimer()
{
    HmiWidgetState* w = Ws();
    if (w->hooks && w->hooks->setTimer) w->hooks->setTimer(SCROLL_TIMER_ID, SCROLL_TIMER_PERIOD_MS);
    w->scroll.timerRunning = 1;
}

void qdx_hmi_OnScrollTimer()
{
    HmiWidgetState* w = Ws();
    ScrollLabelState* s = &w->scroll;
    if (!s->active || CurrentScreen() != s->screenId) {
        qdx_hmi_StopScrolling();
        return;
    }
    if (Now() - s->firstDrawTick < SCROLL_START_DELAY_MS) return;
    s->tickMark = 1;
    if (w->hooks && w->hooks->redrawCurrentScreen) w->hooks->redrawCurrentScreen();
    s->tickMark = 0;
}

// Saves or restores the columns [from, to) of rows [y0, y1) of a surface into the saved
// buffer starting at *at; false when the buffer is full.
static bool CopyBand(uint16_t* px, int sw, int sh, int stride, int from, int to, int y0, int y1, int* at, bool save)
{
    ScrollLabelState* s = &Ws()->scroll;
    const int cap = (int)(sizeof s->saved / sizeof s->saved[0]);
    if (from < 0) from = 0;
    if (to > sw) to = sw;
    if (y0 < 0) y0 = 0;
    if (y1 > sh) y1 = sh;
    if (from >= to || y0 >= y1) return true;
    int need = (to - from) * (y1 - y0);
    if (*at + need > cap) return false;
    for (int yy = y0; yy < y1; ++yy) {
        uint16_t* row = px + (size_t)yy * (size_t)stride + from;
        if (save) std::memcpy(s->saved + *at, row, sizeof(uint16_t) * (size_t)(to - from));
        else std::memcpy(row, s->saved + *at, sizeof(uint16_t) * (size_t)(to - from));
        *at += to - from;
    }
    return true;
}

void qdx_hmi_DrawScrollingLabel(int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                                const uint16_t* keyword, int32_t colour, int32_t background, int32_t keywordColour,
                                int kind, int surface)
{
    if (!text) return;
    HmiWidgetState* w = Ws();
    ScrollLabelState* s = &w->scroll;
    int size = qdx_hmi_FontSizeForKind(kind);
    int units = qdx_hmi_HalfWidthUnits(text);
    int perLine = qdx_hmi_UnitsPerLine(x2 - x1, size);
    if (units <= perLine) {
        if (s->active) qdx_hmi_StopScrolling();
        qdx_hmi_DrawTextHighlighted(flags, x1, y1, x2, y2, text, keyword, colour, background, keywordColour, kind,
                                    surface);
        return;
    }
    if (!s->active || qdx_hmi_WideCompare(s->text, text) != 0) {
        qdx_hmi_StopScrolling();  // a new text waits its own 3 s before it moves
        qdx_hmi_WideCopy(s->text, sizeof s->text / sizeof s->text[0], text);
        s->active = 1;
        s->firstDrawTick = Now();
        s->screenId = CurrentScreen();
    }
    // The timer runs from the first draw: a list nothing else redraws must still start
    // moving its focused row once the 3 s are up. Until then its ticks redraw nothing.
    if (!s->timerRunning) qdx_hmi_StartScrollTimer();
    if (Now() - s->firstDrawTick < SCROLL_START_DELAY_MS) {
        qdx_hmi_DrawTextHighlighted(flags, x1, y1, x2, y2, text, keyword, colour, background, keywordColour, kind,
                                    surface);
        return;
    }
    int textW = size * units / 2;
    int boxW = x2 - x1;
    if (s->tickMark) {
        // One step is a quarter of the font size; at either end the text rests three ticks.
        int shift = size * s->offset / 4;
        bool atEnd = s->direction > 0 ? textW - shift <= boxW - 4 : s->offset <= 0;
        if (atEnd) {
            if (++s->waitTicks > 3) {
                s->waitTicks = 0;
                s->direction = -s->direction;
                s->offset += s->direction;
            }
        } else {
            s->offset += s->direction;
        }
        if (s->offset < 0) s->offset = 0;
    }
    int x = x1 - size * s->offset / 4 + 2;
    int ty, th;
    qdx_hmi_TextExtent(text, kind, nullptr, &th);
    ty = (flags & TEXT_CENTRE_V) ? y1 + ((y2 - y1) - th) / 2 : y1 + 1;
    const HmiWidgetPort* p = w->port;
    int sw = 0, sh = 0, stride = 0;
    uint16_t* px = p && p->surfacePixels ? p->surfacePixels(surface, &sw, &sh, &stride) : nullptr;
    int at = 0;
    bool saved = px && CopyBand(px, sw, sh, stride, x, x1, ty, ty + th, &at, true) &&
                 CopyBand(px, sw, sh, stride, x2 + 1, x + textW + 1, ty, ty + th, &at, true);
    if (px && !saved) {
        // The band does not fit the save buffer: show the text cut instead of unclipped.
        qdx_hmi_DrawTextHighlighted(flags, x1, y1, x2, y2, text, keyword, colour, background, keywordColour, kind,
                                    surface);
        return;
    }
    uint16_t line[257];
    qdx_hmi_WideCopy(line, 257, text);
    DrawLineHighlighted(x, ty, line, text, keyword, colour, background, keywordColour, kind, surface);
    if (px) {
        at = 0;
        CopyBand(px, sw, sh, stride, x, x1, ty, ty + th, &at, false);
        CopyBand(px, sw, sh, stride, x2 + 1, x + textW + 1, ty, ty + th, &at, false);
    }
}

void qdx_hmi_DrawScrollingTextWrap(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour,
                                   int32_t background, int kind, int surface)
{
    qdx_hmi_DrawScrollingLabel(flags, x1, y1, x2, y2, text, nullptr, colour, background, colour, kind, surface);
}

bool qdx_hmi_WideEndsWith(const uint16_t* text, const uint16_t* tail)
{
    int a = qdx_hmi_WideLength(text), b = qdx_hmi_WideLength(tail);
    if (!text || !tail || b > a) return false;
    return std::memcmp(text + a - b, tail, sizeof(uint16_t) * (size_t)b) == 0;
}

void qdx_hmi_StripBrackets(uint16_t* text)
{
    if (!text) return;
    int r = 0, w = 0;
    for (; text[r] && text[r] != ';'; ++r)
        if (text[r] != '(' && text[r] != ')') text[w++] = text[r];
    text[w] = 0;
}

void qdx_hmi_GbkToWideByEncoding(const void* text, int isGbk, uint16_t* out)
{
    if (!out) return;
    out[0] = 0;
    if (!text) return;
    if (isGbk) {
        const HmiWidgetPort* p = Ws()->port;
        if (p && p->gbkToWide) p->gbkToWide(static_cast<const uint8_t*>(text), out);
        return;
    }
    const uint16_t* w = static_cast<const uint16_t*>(text);
    int i = 0;
    for (; w[i]; ++i) out[i] = w[i];
    out[i] = 0;
}

void qdx_hmi_MapTextToWide(const void* text, int isGbk, uint16_t* out) { qdx_hmi_GbkToWideByEncoding(text, isGbk, out); }

void qdx_hmi_FoldTextA(uint16_t* text)
{
    const HmiWidgetPort* p = Ws()->port;
    if (text && p && p->toTraditional) p->toTraditional(text);
}

void qdx_hmi_FoldTextB(uint16_t* text)
{
    const HmiWidgetPort* p = Ws()->port;
    if (text && p && p->toSimplified) p->toSimplified(text);
}

int qdx_hmi_OpenFile(const char* path, const char* mode, QdxFile** out)
{
    if (out) *out = nullptr;
    if (!path || !mode || !out) return -1;
    uint32_t m = 0;
    if (std::strchr(mode, 'r')) m |= QDX_FILE_READ;
    if (std::strchr(mode, 'w')) m |= QDX_FILE_WRITE | QDX_FILE_CREATE;
    if (std::strchr(mode, '+')) m |= QDX_FILE_READ | QDX_FILE_WRITE;
    *out = qdx_plat_FileOpen(path, m);
    return *out ? 0 : -1;
}

int qdx_hmi_ReadFileChecked(void* buffer, size_t size, size_t count, QdxFile* file)
{
    if (!file) return 0;
    if (!buffer || size == 0 || count == 0) return (int)count;
    if (count > 0x7FFFFFFF / size) return HMI_FILE_SHORT_READ;
    uint32_t want = (uint32_t)(size * count);
    int32_t got = qdx_plat_FileRead(file, buffer, want);
    // A truncated record file is an ordinary condition (a cut-off save, a damaged card):
    // report it so the caller recreates the file, instead of ending the program.
    if (got < 0 || (uint32_t)got < want) return HMI_FILE_SHORT_READ;
    return (int)count;
}

int qdx_hmi_CreateFolder(const char* path)
{
    if (!path) return -1;
    char cut[257];
    size_t n = strnlen(path, 256);
    std::memcpy(cut, path, n);
    cut[n] = 0;
    return qdx_plat_MakeDir(cut);
}

const char* qdx_hmi_GetAppDir() { return qdx_plat_GetFileRoot(); }
