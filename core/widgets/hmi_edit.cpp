// Edit buffer and software caret.
//
// Positions are turned into character indexes by walking the character widths of the text
// size model, so the caret lands between the characters the user sees. Every change goes
// through one join that is bounded by the 68-unit buffer and the line's limit; a text that
// would not fit the box width is refused whole rather than cut.
//
// Character input arrives as a character code and nothing else: every printable code is
// typed, '.' (0x2E, the same number as the Delete key) included, and Delete comes as its
// key-down message. Reading a character value as the address of a text would let one
// keystroke point the buffer anywhere in memory.
#include "core/widgets/hmi_edit.h"

#include <cstring>
#include <vector>

#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"

static SoftCaret* Caret() { return qdx_hmi_Widgets()->caret.current; }

static void ResetCaret(SoftCaret* c)
{
    c->hideCount = 0;
    c->visible = 1;
}

int qdx_hmi_CaretCreate(intptr_t owner, int width, int height)
{
    SoftCaret* c = &qdx_hmi_Widgets()->caret;
    if (!c->current) {
        c->owner = owner;
        c->width = width;
        c->height = height;
        c->current = c;
        ResetCaret(c);
    }
    return c->visible;
}

void qdx_hmi_CaretDestroy()
{
    SoftCaret* c = &qdx_hmi_Widgets()->caret;
    std::memset(c, 0, sizeof *c);
    ResetCaret(c);
    c->current = nullptr;
}

int qdx_hmi_CaretHide()
{
    SoftCaret* c = Caret();
    if (!c) return 0;
    ++c->hideCount;
    return 1;
}

int qdx_hmi_CaretShow()
{
    SoftCaret* c = Caret();
    if (!c) return 0;
    if (c->hideCount > 0) --c->hideCount;
    return 1;
}

int qdx_hmi_CaretSetPos(int x, int y)
{
    SoftCaret* c = Caret();
    if (!c) return 0;
    c->x = x;
    c->y = y;
    return 1;
}

int qdx_hmi_CaretGetPos(int* x, int* y)
{
    SoftCaret* c = Caret();
    if (!c) return 0;
    if (x) *x = c->x;
    if (y) *y = c->y;
    return 1;
}

void qdx_hmi_EditSetCaretMarked(int x, int y)
{
    SoftCaret* c = Caret();
    if (!c) return;
    c->visible = 1;
    qdx_hmi_CaretSetPos(x, y);
}

int qdx_hmi_EditPlaceCaret(intptr_t owner, int x, int y)
{
    if (!Caret()) qdx_hmi_CaretCreate(owner, 1, 15);
    qdx_hmi_CaretSetPos(x, y);
    qdx_hmi_CaretShow();
    return 1;
}

void qdx_hmi_EditReset(EditLine* line)
{
    if (!line) return;
    line->caretPlaced = 1;
    line->limit = 0;
    line->notifyValue = 1;
}

static int KindOf(const EditLine* line)
{
    int t = qdx_hmi_Widgets()->config.deviceType;
    return (t == 4 || t == 9) ? 3 : line->fontKind;
}

static int CharWidth(const EditLine* line, uint16_t u)
{
    return qdx_hmi_FontSizeForKind(KindOf(line)) * (u >= 0x100 ? 2 : 1) / 2;
}

int qdx_hmi_EditTextWidth(const EditLine* line, const uint16_t* text, int chars)
{
    int w = 0;
    for (int i = 0; text && text[i] && (chars < 0 || i < chars); ++i) w += CharWidth(line, text[i]);
    return w;
}

// The line's limit in characters, never beyond what the buffer holds.
static int LimitOf(const EditLine* line)
{
    return (line->limit > 0 && line->limit < EDIT_MAX_CHARS) ? line->limit : EDIT_MAX_CHARS;
}

void qdx_hmi_EditSetLimit(EditLine* line, int n)
{
    if (!line) return;
    line->limit = 0;
    if (n > EDIT_TEXT_UNITS) return;
    line->limit = n;
    if (n > 0 && n < EDIT_TEXT_UNITS) line->text[n] = 0;
}

void qdx_hmi_EditSetText(EditLine* line, const uint16_t* text)
{
    if (!line) return;
    // Characters are counted while the width before each stays inside the box, so the last
    // one may reach past it, as the text field expects.
    int counted = 0, w = 0;
    for (; text && text[counted] && w < line->width; ++counted) w += CharWidth(line, text[counted]);
    int n = line->limit > 0 ? LimitOf(line) : counted;
    if (n > EDIT_MAX_CHARS) n = EDIT_MAX_CHARS;
    std::memset(line->text, 0, sizeof line->text);
    for (int i = 0; i < n && text && text[i]; ++i) line->text[i] = text[i];
    if (line->caretPlaced) qdx_hmi_EditPlaceCaretAtEnd(line);
}

void qdx_hmi_EditGetText(const EditLine* line, uint16_t* dest, size_t cap)
{
    if (!line || !dest || cap == 0) return;
    qdx_hmi_WideCopy(dest, cap, line->text);
}

int qdx_hmi_EditCharIndexAtX(const EditLine* line, int x)
{
    if (!line || !line->text[0]) return -1;
    if (x < line->left) return 0;
    if (x <= line->left + 5) return 0;
    int run = line->left;
    int len = qdx_hmi_WideLength(line->text);
    for (int i = 0; i < len; ++i) {
        int right = run + CharWidth(line, line->text[i]);
        if (run + 2 < x && x <= right + 2) return i + 1;
        run = right;
    }
    return len;
}

int qdx_hmi_EditPlaceCaretAtEnd(EditLine* line)
{
    if (!line) return 0;
    if (line->needsActive && !line->active) return 0;
    int x = line->left + qdx_hmi_EditTextWidth(line, line->text, -1) + 2;
    int y = line->top + line->height - 17;
    if (!qdx_hmi_EditPlaceCaret(line->caretOwner, x, y)) return 0;
    line->caretPlaced = 1;
    if (line->onChange) line->onChange(line->notifyValue);
    return 1;
}

int qdx_hmi_EditUpdateCaret(EditLine* line)
{
    if (!line) return 0;
    int cx, cy;
    if (!qdx_hmi_CaretGetPos(&cx, &cy)) return qdx_hmi_EditPlaceCaretAtEnd(line);
    if (line->needsActive && !line->active) return 0;
    int endX = line->left + qdx_hmi_EditTextWidth(line, line->text, -1) + 2;
    qdx_hmi_EditPlaceCaret(line->caretOwner, endX < cx ? endX : cx, cy);
    line->caretPlaced = 1;
    if (line->onChange) line->onChange(line->notifyValue);
    return 1;
}

int qdx_hmi_EditJoinText(uint16_t* dest, const uint16_t* head, const uint16_t* tail, int n, size_t cap)
{
    if (!dest || cap == 0) return 0;
    // The terminator always has its place: a join of exactly cap units would leave the
    // text unterminated for the next reader.
    int room = (int)cap - 1;
    if (n <= 0 || n > room) n = room;
    int lh = qdx_hmi_WideLength(head), lt = qdx_hmi_WideLength(tail);
    if (lh > n) lh = n;
    int take = lh + lt <= n ? lt : n - lh;
    if (take < 0) take = 0;
    // Built in a scratch buffer of the joined length first, since head or tail may be dest
    // itself; a fixed one would bound what the capacity promises.
    int len = lh + take;
    std::vector<uint16_t> tmp((size_t)len + 1);
    for (int i = 0; i < lh; ++i) tmp[(size_t)i] = head[i];
    for (int i = 0; i < take; ++i) tmp[(size_t)(lh + i)] = tail[i];
    std::memcpy(dest, tmp.data(), sizeof(uint16_t) * (size_t)len);
    dest[len] = 0;
    return len;
}

void qdx_hmi_EditInsert(EditLine* line, const uint16_t* s)
{
    if (!line || qdx_hmi_WideIsEmpty(s)) return;
    if (qdx_hmi_EditTextWidth(line, line->text, -1) + qdx_hmi_EditTextWidth(line, s, -1) > line->width) return;
    int limit = LimitOf(line);
    int before = qdx_hmi_WideLength(line->text);
    if (!line->caretPlaced) {
        qdx_hmi_EditJoinText(line->text, line->text, s, limit, EDIT_TEXT_UNITS);
        qdx_hmi_EditPlaceCaretAtEnd(line);
        return;
    }
    int cx, cy;
    if (!qdx_hmi_CaretGetPos(&cx, &cy)) return;
    int k = qdx_hmi_EditCharIndexAtX(line, cx);
    int added;
    if (k < 0 || k >= before) {
        added = qdx_hmi_EditJoinText(line->text, line->text, s, limit, EDIT_TEXT_UNITS) - before;
        k = before;
    } else {
        uint16_t head[EDIT_TEXT_UNITS], rest[EDIT_TEXT_UNITS];
        qdx_hmi_WideCopy(rest, EDIT_TEXT_UNITS, line->text + k);
        std::memcpy(head, line->text, sizeof(uint16_t) * (size_t)k);
        head[k] = 0;
        int joined = qdx_hmi_EditJoinText(head, head, s, limit, EDIT_TEXT_UNITS);
        added = joined - k;
        qdx_hmi_EditJoinText(line->text, head, rest, limit, EDIT_TEXT_UNITS);
    }
    if (added > 0) qdx_hmi_EditPlaceCaret(line->caretOwner, cx + qdx_hmi_EditTextWidth(line, line->text + k, added), cy);
}

static void RemoveAt(EditLine* line, int k)
{
    int len = qdx_hmi_WideLength(line->text);
    if (k < 0 || k >= len) return;
    std::memmove(line->text + k, line->text + k + 1, sizeof(uint16_t) * (size_t)(len - k));
}

void qdx_hmi_EditBackspace(EditLine* line)
{
    if (!line) return;
    if (!line->caretPlaced) qdx_hmi_EditUpdateCaret(line);
    int cx, cy;
    if (!line->text[0] || !qdx_hmi_CaretGetPos(&cx, &cy)) return;
    int k = qdx_hmi_EditCharIndexAtX(line, cx);
    if (k <= 0) return;
    RemoveAt(line, k - 1);
    qdx_hmi_EditPlaceCaret(line->caretOwner, line->left + 2 + qdx_hmi_EditTextWidth(line, line->text, k - 1), cy);
}

void qdx_hmi_EditDelete(EditLine* line)
{
    if (!line) return;
    if (!line->caretPlaced) qdx_hmi_EditPlaceCaretAtEnd(line);
    int cx, cy;
    if (!qdx_hmi_CaretGetPos(&cx, &cy)) return;
    RemoveAt(line, qdx_hmi_EditCharIndexAtX(line, cx));
}

int qdx_hmi_EditOnKey(EditLine* line, uint32_t message, uintptr_t param)
{
    if (!line) return 0;
    if (message == EDIT_MSG_LIMIT_TEXT) {
        qdx_hmi_EditSetLimit(line, param > 0x7FFFFFFF ? 0x7FFFFFFF : (int)param);
        return 1;
    }
    if (message == EDIT_MSG_CHAR) {
        if (param == 8) {
            qdx_hmi_EditBackspace(line);
            return 1;
        }
        // Control codes (and anything beyond one UTF-16 unit) type nothing.
        if (param < 32 || param == 0x7F || param > 0xFFFF) return 0;
        uint16_t one[2] = {(uint16_t)param, 0};
        qdx_hmi_EditInsert(line, one);
        return 1;
    }
    if (message == EDIT_MSG_KEYDOWN) {
        if (param == EDIT_VK_DELETE) qdx_hmi_EditDelete(line);
        return param == EDIT_VK_DELETE;
    }
    // The text field hands whole texts (a chosen candidate word) by address.
    const uint16_t* text = reinterpret_cast<const uint16_t*>(param);
    if (!text) return 0;
    qdx_hmi_EditInsert(line, text);
    return 1;
}

int qdx_hmi_EditDraw(EditLine* line)
{
    if (!line || !line->active) return 1;
    HmiWidgetState* w = qdx_hmi_Widgets();
    qdx_hmi_CaretHide();
    int right = line->left + line->width, bottom = line->top + line->height;
    if (w->port && w->port->drawRect) w->port->drawRect(line->left, line->top, right, bottom, 1, 0, 0xC8C8C8, line->surface);
    int glyphH = (w->config.deviceType == 4 || w->config.deviceType == 5) ? 32 : 16;
    uint16_t shown[EDIT_TEXT_UNITS];
    qdx_hmi_WideCopy(shown, EDIT_TEXT_UNITS, line->text);
    if (w->config.traditionalText) qdx_hmi_FoldTextA(shown);
    // A text set from outside (a stored name) may be wider than the box: the line shows as
    // much as typing could have put in (the width the insert allows), keeps the rest, and
    // draws nothing over what stands beside the box.
    int room = line->width, fits = 0;
    for (int used = 0; shown[fits] && used + CharWidth(line, shown[fits]) <= room; ++fits)
        used += CharWidth(line, shown[fits]);
    shown[fits] = 0;
    int y1 = bottom - glyphH - 2 < line->top + 2 ? bottom - glyphH - 2 : line->top + 2;
    int flags = TEXT_CENTRE_V | (w->config.editAlign == 5 ? TEXT_CENTRE_H : 0);
    qdx_hmi_DrawWideText(flags, line->left + 2, y1, right - 1, bottom - 2, shown, 0, -1, KindOf(line), line->surface);
    return 1;
}

int qdx_hmi_EditRedraw(EditLine* line)
{
    const HmiScreenHooks* h = qdx_hmi_Widgets()->hooks;
    if (h && h->editLineMayRedraw && !h->editLineMayRedraw()) return 0;
    return qdx_hmi_EditDraw(line);
}

void qdx_hmi_EditDestroyCaret(EditLine* line)
{
    if (line) qdx_hmi_CaretDestroy();
}
