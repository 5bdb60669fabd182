// qdx-imedemo: the search screens' input panel driven headless, for looking at it and for
// trying the text input as a person would: a script of pen and key events (the host's
// headless script commands, plus "ink" that writes a character's real ink into a pad)
// runs through the panel of the text input, and "snapshot" saves the frame as a PNG. The
// panel geometry is this tool's own simple layout for the screen size; the fonts are the
// program's (the demo folder's QDXFONT.BIN).
//
//   qdx-imedemo --fonts DIR --script FILE --out DIR [--size WxH] [--dict FILE] [--ink DIR]
//               [--district CODE] [--screen ID]
//   qdx-imedemo --ink DIR --ranks            the rank of each ink file's character among the
//                                           cells after writing it into a pad
//   qdx-imedemo --emit-ink FILE.json --pad X,Y,W,H   the pen events of one character's ink
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "gfx/gfx.h"
#include "input/ime.h"
#include "platform/qdx_plat.h"
#include "tools/common/surface_png.h"
#include "tools/common/tool_options.h"

namespace {

const char* kTool = "qdx-imedemo";

// The panel's whole host side: screen size, field text, timer request, key focus and button table.
// The port's callbacks capture nothing and reach it through g_demo, while the functions below get
// it as a parameter; both are the same object.
struct Demo {
    int W = 800, H = 480;
    std::u16string field;
    int fieldX = 0, fieldY = 0, fieldW = 0, fieldH = 0;
    int screen = IME_SCREEN_KEYWORD_SEARCH;
    std::u16string keyword;
    int32_t district = 110000;
    // No clock runs here. setTimer and killTimer only record the request, and the script's "wait"
    // decides whether it has run out.
    bool timerPending = false;
    uint32_t timerMs = 0;
    int focus = -1;
    int textSize = 20;  // size code of the key labels
    ScreenButton buttons[MAX_SCREEN_BUTTONS]{};
    TextFieldState state{};
    ImeSearchLayout layout{};
    // Index in buttons where the panel's own buttons start. The IME_REL_ offsets are added to it,
    // so code reading buttons directly must add it too.
    int first = 0;
};
// Points at the Demo owned by main. It has to be set before install and before the panel makes its
// first call through the port, since the callbacks use it without a check.
Demo* g_demo;

// Pixel height of a text size code. Codes without a case of their own count as 14 pixels, which
// includes the code 2 that install picks for narrow screens.
int glyphHeight(int sizeCode)
{
    switch (sizeCode) {
    case 1: return 12;
    case 3: return 16;
    case 10: return 24;
    case 20: return 28;
    case 30: return 32;
    default: return 14;
    }
}

// Width by the fonts' cell rule: codes below 128 take half the height, all others the full height.
// At size code 20 (28 pixels) "A一" is 14 + 28 = 42 wide. It counts UTF-16 units and needs a
// closing zero.
int textWidth(const uint16_t* t, int sizeCode)
{
    int h = glyphHeight(sizeCode), w = 0;
    for (; *t; t++) w += *t < 128 ? h / 2 : h;
    return w;
}

// Centres by the computed width and height and does not clip: text wider than the box starts left
// of x1. Two ideographs at size code 20 are 56 wide, so in a box from 0 to 114 they start at (114
// - 56) / 2 = 29.
void centred(int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour, int sizeCode)
{
    int w = textWidth(text, sizeCode), h = glyphHeight(sizeCode);
    qdx_gfx_DrawText((x1 + x2 - w) / 2, (y1 + y2 - h) / 2, text, colour, -1, sizeCode, 0);
}

// Fills the table through which the panel reaches its host. Text field and keyword live in Demo,
// drawing goes straight to the gfx functions, and whatever is not assigned here stays zero.
ImeHostPort makePort()
{
    ImeHostPort p{};
    // Only a first creation empties the text; a later call with first = 0 moves the field and
    // keeps what was typed.
    p.fieldCreate = [](int x, int y, int w, int h, int, int first) {
        if (first) g_demo->field.clear();
        g_demo->fieldX = x, g_demo->fieldY = y, g_demo->fieldW = w, g_demo->fieldH = h;
    };
    p.fieldDestroy = [] {};
    p.fieldSetText = [](const uint16_t* t) { g_demo->field = reinterpret_cast<const char16_t*>(t); };
    // cap counts the closing zero, so at most cap - 1 units are copied and longer text is cut. cap
    // must be at least 1, because cap - 1 is unsigned.
    p.fieldGetText = [](uint16_t* out, size_t cap) {
        size_t n = std::min(cap - 1, g_demo->field.size());
        for (size_t i = 0; i < n; i++) out[i] = g_demo->field[i];
        out[n] = 0;
    };
    p.fieldType = [](const uint16_t* t) {
        // The drawn field takes a character only while the text still fits its width.
        std::u16string next = g_demo->field + reinterpret_cast<const char16_t*>(t);
        // The 8 is a 4 pixel margin on both sides, the left one being where fieldRedraw starts the
        // text. The addition is taken whole or dropped whole. A field 784 wide leaves 776, room
        // for 27 ideographs of 28 pixels (756) but not for 28 (784).
        if (textWidth(reinterpret_cast<const uint16_t*>(next.c_str()), g_demo->textSize) <= g_demo->fieldW - 8)
            g_demo->field = next;
    };
    p.fieldBackspace = [] {
        if (!g_demo->field.empty()) g_demo->field.pop_back();
    };
    p.fieldRedraw = [] {
        Demo* d = g_demo;
        qdx_gfx_DrawRect(d->fieldX, d->fieldY, d->fieldX + d->fieldW, d->fieldY + d->fieldH, 1, 0x000000, 0xFFFFFF, 0);
        int h = glyphHeight(d->textSize);
        qdx_gfx_DrawText(d->fieldX + 4, d->fieldY + (d->fieldH - h) / 2, reinterpret_cast<const uint16_t*>(d->field.c_str()),
                         0x000000, -1, d->textSize, 0);
    };
    p.currentScreenId = [] { return g_demo->screen; };
    // Redraw requests can be ignored because a frame is built from nothing by drawFrame, and only
    // when the script asks for a snapshot.
    p.redrawCurrentScreen = [] {};
    p.requestFullRedraw = [] {};
    p.clearButtonDrawFlags = [] {};
    p.relayoutActive = [] { return false; };
    // A negative border colour means no border: it becomes border width 0 with colour 0, so the
    // negative value never reaches the drawing call.
    p.fillRect = [](int x1, int y1, int x2, int y2, int32_t fill, int32_t border, int) {
        qdx_gfx_DrawRect(x1, y1, x2, y2, border < 0 ? 0 : 1, border < 0 ? 0 : border, fill, 0);
    };
    // The last two arguments are dropped; the panel's texts use the demo's one text size so that
    // they match the key labels.
    p.drawTextCentred = [](int x1, int y1, int x2, int y2, const uint16_t* t, int32_t colour, int, int) {
        centred(x1, y1, x2, y2, t, colour, g_demo->textSize);
    };
    // The line takes its colour and width from the current pen, so the pen has to be set before
    // the polyline is drawn.
    p.drawLine = [](int x1, int y1, int x2, int y2, int width, int32_t colour, int) {
        qdx_gfx_SetPenBrush(colour, colour, width, 0);
        qdx_gfx_DrawPolyline(x1, y1, x2, y2, 0);
    };
    p.storePanelType = [](int, int32_t) {};
    p.setKeyword = [](const uint16_t* t) { g_demo->keyword = reinterpret_cast<const char16_t*>(t); };
    p.getKeyword = [](uint16_t* out, size_t cap) {
        size_t n = std::min(cap - 1, g_demo->keyword.size());
        for (size_t i = 0; i < n; i++) out[i] = g_demo->keyword[i];
        out[n] = 0;
    };
    p.searchDistrict = [] { return g_demo->district; };
    // A new request replaces the old delay and leaves one timer pending; the timer's id is not
    // kept, so killTimer ends it whatever id it is given.
    p.setTimer = [](uint32_t, uint32_t ms) {
        g_demo->timerPending = true;
        g_demo->timerMs = ms;
    };
    p.killTimer = [](uint32_t) { g_demo->timerPending = false; };
    return p;
}

// Narrowing to int16_t loses nothing, since main refuses screens larger than 2048 either way. The
// last four fields are 1 for keys; the writing area and the pads in makeLayout are built by hand
// with 0 there.
ImeKeyLook key(int x, int y, int w, int h) { return ImeKeyLook{(int16_t)x, (int16_t)y, (int16_t)w, (int16_t)h, 1, 1, 1, 1}; }

// The panel under the field: a row of function keys, then per panel type its keys in rows.
ImeSearchLayout makeLayout(int W, int H, int cells, int page, int* fieldH)
{
    ImeSearchLayout L{};
    // The panel takes the lower three fifths in six equal rows. At height 480 it starts at 192
    // with rows of 48, and the field height is capped at 40. At the least height, 234, it starts
    // at 93 with rows of 23, and 3 pixels stay unused at the bottom.
    int top = H * 2 / 5;
    int rowH = (H - top) / 6;
    *fieldH = std::min(rowH, 40);
    auto row = [&](int r) { return top + r * rowH; };
    L.keys[IME_REL_BACKGROUND] = key(0, row(1), W, H - row(1));
    // Multiplying before dividing spreads the rounding over the row: at width 800 the seventh key
    // starts at 6 * 800 / 7 = 685, not at 6 * 114 = 684.
    for (int i = 0; i < 7; i++) L.keys[IME_REL_FUNCTION + i] = key(i * W / 7, row(0), W / 7, rowH);
    // Letters, digits, punctuation, candidate cells and strokes share the same rows. They may
    // overlap because drawFrame draws only the keys enabled for the current panel type.
    for (int i = 0; i < 26; i++) L.keys[IME_REL_LETTERS + i] = key((i % 9) * W / 9, row(1 + i / 9), W / 9, rowH);
    for (int i = 0; i < 10; i++) L.keys[IME_REL_DIGITS + i] = key(i * W / 10, row(1), W / 10, rowH);
    for (int i = 0; i < 16; i++) L.keys[IME_REL_PUNCT + i] = key((i % 8) * W / 8, row(2 + i / 8), W / 8, rowH);
    // All 14 cell places are filled, though only "cells" of them fit the width. With 8 cells on an
    // 800 pixel screen each is 100 wide, and places 8 to 13 start at 800 or beyond, off the
    // screen. The max keeps a count of 0 from dividing by zero.
    for (int i = 0; i < 14; i++) L.keys[IME_REL_CELLS + i] = key(i * W / std::max(cells, 1), row(1), W / std::max(cells, 1), rowH);
    L.keys[IME_REL_AREA] = ImeKeyLook{0, (int16_t)row(2), (int16_t)W, (int16_t)(H - row(2)), 0, 0, 0, 0};
    // Two pads side by side with a 4 pixel margin all round. At 800x480 they are 392 x 184,
    // starting at (4, 292) and (404, 292).
    L.keys[IME_REL_PADS] = ImeKeyLook{4, (int16_t)(row(2) + 4), (int16_t)(W / 2 - 8), (int16_t)(H - row(2) - 8), 0, 0, 0, 0};
    L.keys[IME_REL_PADS + 1] =
        ImeKeyLook{(int16_t)(W / 2 + 4), (int16_t)(row(2) + 4), (int16_t)(W / 2 - 8), (int16_t)(H - row(2) - 8), 0, 0, 0, 0};
    L.keys[IME_REL_STROKE_DECOR] = key(0, row(1), W / 2, rowH);
    L.keys[IME_REL_STROKE_DECOR + 1] = key(W / 2, row(1), W / 2, rowH);
    for (int i = 0; i < 5; i++) L.keys[IME_REL_STROKES + i] = key(i * W / 5, row(2), W / 5, rowH);
    // The stroke candidates fill two rows of half a page each. With 20 a page, 0 to 9 go to row 3
    // and 10 to 19 to row 4; places 20 to 25 wrap round onto row 3 again. The max keeps a page
    // size below 2 from dividing by zero.
    int half = std::max(page / 2, 1);
    for (int i = 0; i < 26; i++)
        L.keys[IME_REL_STROKE_CANDIDATES + i] = key((i % half) * W / half, row(3 + (i / half) % 2), W / half, rowH);
    L.keys[IME_REL_PREV] = key(0, row(5), W / 2, rowH);
    L.keys[IME_REL_NEXT] = key(W / 2, row(5), W / 2, rowH);
    // The special keys are not separate places but function keys 2, 3 and 4, with key 0 for the
    // mode. The fn table in label follows the same numbering, so change both together.
    L.spaceHandwriting = L.spaceKeyboard = L.keys[IME_REL_FUNCTION + 2];
    L.backspaceHandwriting = L.backspaceKeyboard = L.keys[IME_REL_FUNCTION + 3];
    L.hideShown = L.hideHidden = L.keys[IME_REL_FUNCTION + 4];
    for (ImeKeyLook& m : L.mode) m = L.keys[IME_REL_FUNCTION];
    L.candidateCells = cells;
    L.strokePageSize = page;
    return L;
}

// Text for a button offset. Function key 0 shows the name of the current panel type; candidate
// cells and stroke candidates get an empty string, because their texts come from the panel itself.
// The range tests rely on letters, digits, punctuation and cells following each other in that
// order.
std::u16string label(int rel, int panelType)
{
    static const char16_t* fn[7] = {u"", u"清除", u"空格", u"退格", u"隐藏", u"", u"搜索"};
    static const char16_t* modes[4] = {u"手写", u"英文", u"数字", u"笔画"};
    // One character for each of the 16 punctuation keys that makeLayout places, in key order.
    static const char16_t punct[] = u".,:-\"+_;()/@#*%&";
    static const char16_t* strokes[5] = {u"一", u"丨", u"丿", u"丶", u"乙"};
    if (rel == IME_REL_FUNCTION) return modes[std::clamp(panelType, 0, 3)];
    if (rel > IME_REL_FUNCTION && rel < IME_REL_FUNCTION + 7) return fn[rel - IME_REL_FUNCTION];
    if (rel >= IME_REL_LETTERS && rel < IME_REL_DIGITS) return std::u16string(1, (char16_t)('A' + rel - IME_REL_LETTERS));
    if (rel >= IME_REL_DIGITS && rel < IME_REL_PUNCT) return std::u16string(1, (char16_t)('0' + rel - IME_REL_DIGITS));
    if (rel >= IME_REL_PUNCT && rel < IME_REL_CELLS) return std::u16string(1, punct[rel - IME_REL_PUNCT]);
    if (rel >= IME_REL_STROKES && rel < IME_REL_STROKES + 5) return strokes[rel - IME_REL_STROKES];
    if (rel == IME_REL_PREV) return u"上一页";
    if (rel == IME_REL_NEXT) return u"下一页";
    return u"";
}

// Builds a whole frame on surface 0, back to front: background, keys, typed strokes, then the
// field and the handwriting. Reordering the steps would let key fills cover what the panel has
// drawn.
void drawFrame(Demo* d)
{
    qdx_gfx_FillSurface(255, 255, 255, 0);
    qdx_ime_UpdateCandidatePageKeys();
    // The panel sets its cells' states as it draws them: once before the keys, so that the
    // keys show this frame's states (its texts are drawn over again after the keys).
    qdx_ime_DrawPanel();
    const ScreenButton* b = d->buttons + d->first;
    if (b[IME_REL_BACKGROUND].enabled)
        qdx_gfx_DrawRect(b[0].x1, b[0].y1, b[0].x2, b[0].y2, 0, 0, 0xF0F0F0, 0);
    for (int rel = IME_REL_FUNCTION; rel < IME_PANEL_BUTTONS; rel++) {
        const ScreenButton& k = b[rel];
        // The two stroke decoration buttons are left out here because they are drawn below as one
        // strip.
        if (!k.enabled || rel == IME_REL_STROKE_DECOR || rel == IME_REL_STROKE_DECOR + 1) continue;
        int32_t fill = k.state == BUTTON_PRESSED ? 0x909090 : k.state == BUTTON_FOCUSED ? 0xFFE0C0
                       : k.state == BUTTON_DISABLED ? 0xF8F8F8 : 0xE4E4E4;
        qdx_gfx_DrawRect(k.x1 + 1, k.y1 + 1, k.x2 - 1, k.y2 - 1, 1, 0x808080, fill, 0);
        std::u16string t = label(rel, d->state.panelType);
        if (!t.empty())
            centred(k.x1, k.y1, k.x2, k.y2, reinterpret_cast<const uint16_t*>(t.c_str()),
                    k.state == BUTTON_DISABLED ? 0xB0B0B0 : 0x000000, d->textSize);
    }
    if (d->state.panelType == PANEL_STROKES && !d->state.panelHidden) {
        // The typed strokes, as their stroke characters.
        static const char16_t* strokes[5] = {u"一", u"丨", u"丿", u"丶", u"乙"};
        std::u16string typed;
        // The typed strokes come as the letters h to l, one per stroke kind in the order of the
        // table: "hj" gives index 0 and index 2, 一丿. Other characters are skipped, which keeps the
        // index inside the table.
        for (const char* c = qdx_ime_TypedStrokes(); *c; c++)
            if (*c >= 'h' && *c <= 'l') typed += strokes[*c - 'h'];
        const ScreenButton& k = b[IME_REL_STROKE_DECOR];
        // One box from the left edge of the first decoration button to the right edge of the
        // second, so the strip spans both halves of the row.
        qdx_gfx_DrawRect(k.x1 + 1, k.y1 + 1, b[IME_REL_STROKE_DECOR + 1].x2 - 1, k.y2 - 1, 1, 0x808080, 0xFFFFF0, 0);
        qdx_gfx_DrawText(k.x1 + 8, (k.y1 + k.y2 - glyphHeight(d->textSize)) / 2, reinterpret_cast<const uint16_t*>(typed.c_str()),
                         0x000080, -1, d->textSize, 0);
    }
    qdx_ime_DrawTextField();
    qdx_ime_ShowHandwriting();
}

// The medians of an ink file as strokes of points in a pad of w x h (y down), with the pen's
// samples about every 4 pixels between the centre line's points.
std::vector<std::vector<std::pair<int, int>>> loadInk(const std::string& path, int w, int h)
{
    // A file that cannot be opened reads as empty text, so it ends in the same empty result as a
    // file without medians.
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    std::vector<std::vector<std::pair<int, int>>> strokes;
    size_t p = s.find("\"medians\"");
    if (p == std::string::npos) return strokes;
    p = s.find('[', p);
    // Bracket depth stands in for a JSON parser: 1 is the list of medians, 2 a stroke, 3 a point.
    // nums gathers the numbers of the point being read.
    int depth = 0;
    std::vector<int> nums;
    // The drawing stays square and centred, with at least 4 pixels of margin. A pad of 392 x 184
    // gives side 176, ox 108 and oy 4. The pad must be more than 8 pixels each way for side to be
    // positive.
    int side = std::min(w, h) - 8;
    int ox = (w - side) / 2, oy = (h - side) / 2;
    for (; p < s.size(); ++p) {
        char c = s[p];
        if (c == '[') {
            if (++depth == 2) strokes.emplace_back();
        } else if (c == ']') {
            if (depth == 3 && nums.size() >= 2 && !strokes.empty()) {
                // The ink's square is 1024 units with y upwards and 900 at the top, so y is turned
                // over. With side 176, ox 108 and oy 4, the point (512, 388) lands at x = 108 + 88
                // = 196 and y = 4 + 88 = 92.
                int x = ox + nums[0] * side / 1024, y = oy + (900 - nums[1]) * side / 1024;
                auto& st = strokes.back();
                if (!st.empty()) {
                    // The last point is copied, not referenced, because push_back below may move
                    // the vector's storage.
                    auto [lx, ly] = st.back();
                    // The longer of the two distances sets the number of steps. A move of 40
                    // pixels gives 10 steps and so 9 points in between; under 8 pixels nothing is
                    // added, and the loop never divides by a zero step count.
                    int steps = std::max(std::abs(x - lx), std::abs(y - ly)) / 4;
                    for (int k = 1; k < steps; ++k) st.push_back({lx + (x - lx) * k / steps, ly + (y - ly) * k / steps});
                }
                st.push_back({x, y});
            }
            nums.clear();
            // Back at depth 0 the medians array is complete, and the rest of the file is not
            // looked at.
            if (--depth == 0) break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t used = 0;
            // Coordinates must be whole numbers: 12.5 would be read as 12 and then 5. The index is
            // left on the number's last character because the loop steps on by one.
            nums.push_back(std::stoi(s.substr(p), &used));
            p += used - 1;
        }
    }
    return strokes;
}

// The ink as panel pen events inside pad rectangle (x, y, w, h) of the screen.
void writeInk(const std::string& path, int x, int y, int w, int h)
{
    // loadInk's points are relative to the pad, so the pad's corner is added here. Each stroke is
    // one pen down, its moves and one pen up that repeats the last point; a missing ink file sends
    // no events.
    for (const auto& st : loadInk(path, w, h)) {
        if (st.empty()) continue;
        qdx_ime_PanelPenDown(x + st[0].first, y + st[0].second);
        for (size_t i = 1; i < st.size(); i++) qdx_ime_PanelPenMove(x + st[i].first, y + st[i].second);
        qdx_ime_PanelPenUp(x + st.back().first, y + st.back().second);
    }
}

// Encodes each UTF-16 unit by itself into one to three bytes, which covers the characters that
// need no surrogate pair. U+4E00 becomes E4 B8 80.
std::string utf8(const std::u16string& s)
{
    std::string o;
    for (char16_t c : s) {
        if (c < 0x80) o += (char)c;
        else if (c < 0x800) o += (char)(0xC0 | (c >> 6)), o += (char)(0x80 | (c & 0x3F));
        else o += (char)(0xE0 | (c >> 12)), o += (char)(0x80 | ((c >> 6) & 0x3F)), o += (char)(0x80 | (c & 0x3F));
    }
    return o;
}

// The reverse of utf8 for the first character only; what follows is ignored and an empty string
// gives 0. It takes valid UTF-8 of at most three bytes.
char16_t firstChar(const std::string& u8)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(u8.c_str());
    if (u[0] < 0x80) return u[0];
    if ((u[0] & 0xE0) == 0xC0) return (char16_t)(((u[0] & 0x1F) << 6) | (u[1] & 0x3F));
    return (char16_t)(((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F));
}

// Sets up the field and panel anew, at the start and for every "panel" command. The order matters:
// the counts shape the layout, the layout fills the buttons and yields the end index, and that
// index goes into the field geometry before the field is installed.
void install(Demo* d, int panelType)
{
    int cells = 8, page = 20, fieldH = 30;
    qdx_ime_PanelCounts(d->W, d->H, 0, &cells, &page);
    d->layout = makeLayout(d->W, d->H, cells, page, &fieldH);
    // Screens from 640 wide get 28 pixel labels, from 400 wide 16 pixel ones, and narrower ones
    // 14.
    d->textSize = d->W >= 640 ? 20 : (d->W >= 400 ? 3 : 2);
    int end = qdx_ime_LayoutSearchScreen(d->buttons, d->first, 8, 8, d->W - 16, fieldH, &d->layout);
    // The reset drops everything from an earlier panel, so the panel type has to be stored after
    // it.
    d->state = TextFieldState{};
    d->state.panelType = (int16_t)panelType;
    qdx_ime_FillFieldGeometry(&d->state, end, d->first);
    qdx_ime_InstallTextField(
        d->buttons, &d->state, [](const uint16_t* t) { std::printf("  screen told: \"%s\"\n", utf8(reinterpret_cast<const char16_t*>(t)).c_str()); },
        [](int hidden, int type) { qdx_ime_LayoutSoftKeyboard(g_demo->buttons, hidden, type, g_demo->first); },
        [](int k) { g_demo->focus = k; }, [](int* k) { *k = g_demo->focus; }, [] {}, 0);
    // Lays out the keyboard for the panel now in the state, with the same call the relayout
    // callback above makes later.
    qdx_ime_LayoutSoftKeyboard(d->buttons, d->state.panelHidden, d->state.panelType, d->first);
}

// Only capital letters, digits and the names below are known. Any other name gives -1, which
// runScript reports as an error.
int keyCode(const std::string& name)
{
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return IME_KEY_LETTER_A + (name[0] - 'A');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return IME_KEY_DIGIT0 + (name[0] - '0');
    if (name == "BACK") return IME_KEY_BACKSPACE;
    if (name == "OK" || name == "ENTER") return IME_KEY_OK;
    return -1;
}

void printState(Demo* d)
{
    std::u16string cells;
    for (int i = 0; i < qdx_ime_CandidateCount(); i++) cells += (char16_t)qdx_ime_CandidateCell(i);
    std::printf("  field \"%s\", strokes \"%s\", cells \"%s\"\n", utf8(d->field).c_str(), qdx_ime_TypedStrokes(),
                utf8(cells).c_str());
}

// Runs the commands in order and prints the state after each. The first unknown command or key, or
// a frame that cannot be written, ends the run with a failure code; what ran before it stays done.
int runScript(Demo* d, const std::string& script, const std::string& out, const std::string& inkDir)
{
    std::ifstream in(script);
    if (!in) return qdx_tools_Fail(kTool, "cannot read the script " + script);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        std::istringstream ls(line);
        std::string cmd;
        // Blank lines and comments are skipped but already counted, so the numbers printed match
        // the script file.
        if (!(ls >> cmd) || cmd[0] == '#') continue;
        std::printf("%d: %s\n", lineNo, line.c_str());
        std::string a;
        if (cmd == "pen") {
            int x = 0, y = 0;
            ls >> a >> x >> y;
            if (a == "down") qdx_ime_PanelPenDown(x, y);
            else if (a == "move") qdx_ime_PanelPenMove(x, y);
            else qdx_ime_PanelPenUp(x, y);
        } else if (cmd == "tap") {  // tap REL: a pen down and up in the middle of panel button REL
            int rel = 0;
            ls >> rel;
            // The number is clamped to the panel's buttons. b refers to the live button, so if the
            // pen down changes the layout, the pen up goes to the button's new middle.
            const ScreenButton& b = d->buttons[d->first + std::clamp(rel, 0, IME_PANEL_BUTTONS - 1)];
            qdx_ime_PanelPenDown((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
            qdx_ime_PanelPenUp((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
        } else if (cmd == "key") {
            ls >> a;
            int code = keyCode(a);
            if (code < 0) return qdx_tools_Fail(kTool, script + " line " + std::to_string(lineNo) + ": unknown key " + a);
            qdx_ime_PanelKey(code);
        } else if (cmd == "wait") {
            uint32_t ms = 0;
            ls >> ms;
            // Waits are not added up: with a delay of 500, two waits of 300 fire nothing while one
            // of 500 does. The pending mark is not cleared here but by killTimer.
            if (d->timerPending && ms >= d->timerMs) qdx_ime_OnWritingTimer();
        } else if (cmd == "ink") {  // ink CHAR PAD
            int pad = 0;
            ls >> a >> pad;
            // padFirst is already an index into the whole button table, so first is not added as
            // it is for "tap".
            const ScreenButton& p = d->buttons[d->state.padFirst + std::clamp(pad, 0, 1)];
            writeInk(inkDir + "/" + a + ".json", p.x1, p.y1, p.x2 - p.x1, p.y2 - p.y1);
        } else if (cmd == "panel") {  // panel TYPE: a fresh install with that panel
            int type = 0;
            ls >> type;
            install(d, type);
        } else if (cmd == "snapshot") {
            ls >> a;
            drawFrame(d);
            std::string path = out + "/" + a + ".png";
            if (!qdx_tools_WriteSurfacePng(path.c_str(), qdx_gfx_SurfaceRecord(0))) {
                std::fprintf(stderr, "%s: cannot write %s\n", kTool, path.c_str());
                return 1;
            }
        } else if (cmd == "close") {
            // Leaves without printing the state; main closes the field afterwards, as it does when
            // the script simply ends.
            break;
        } else {
            return qdx_tools_Fail(kTool, script + " line " + std::to_string(lineNo) + ": unknown command " + cmd);
        }
        printState(d);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::printf(
            "Usage: %s --fonts DIR --script FILE --out DIR [options]\n"
            "       %s --ink DIR --ranks\n"
            "       %s --emit-ink FILE.json --pad X,Y,W,H\n"
            "Drives the search screens' input panel headless and saves its frames as PNG.\n"
            "  --fonts DIR      folder with the program's font files (required for frames)\n"
            "  --script FILE    pen down|move|up X Y, tap REL, key NAME, wait MS, ink CHAR PAD, panel TYPE,\n"
            "                   snapshot NAME, close (one a line)\n"
            "  --out DIR        folder for the frames [.]\n"
            "  --size WxH       screen size [800x480]\n"
            "  --dict FILE      region name dictionary for the keyword search (none)\n"
            "  --district CODE  the search district [110000]\n"
            "  --screen ID      the screen the field belongs to [770016]\n"
            "  --ink DIR        folder of the ink files (CHAR.json) [.]\n"
            "  --ranks          write every ink file into a pad; print its character's rank among the cells\n",
            kTool, kTool, kTool);
        return 0;
    }
    std::unique_ptr<Demo> demo(new Demo());
    g_demo = demo.get();
    std::string fonts, script, out = ".", dict, inkDir = ".", emit, pad;
    bool ranks = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // The one option in this loop without a value, so it has to be handled before the check
        // that a value follows.
        if (a == "--ranks") {
            ranks = true;
            continue;
        }
        if (i + 1 >= argc) return qdx_tools_NoValue(kTool, a, {"--fonts", "--script", "--out", "--dict", "--ink", "--emit-ink", "--pad", "--size",
                                                  "--district", "--screen"});
        const char* v = argv[++i];
        long long n = 0;
        char tail = 0;
        if (a == "--fonts") fonts = v;
        else if (a == "--script") script = v;
        else if (a == "--out") out = v;
        else if (a == "--dict") dict = v;
        else if (a == "--ink") inkDir = v;
        else if (a == "--emit-ink") emit = v;
        else if (a == "--pad") pad = v;
        else if (a == "--size") {
            // tail catches anything after the height: "800x480" converts 2 items, "800x480p"
            // converts 3 and is refused.
            if (std::sscanf(v, "%dx%d%c", &demo->W, &demo->H, &tail) != 2 || demo->W < 240 || demo->H < 234 ||
                demo->W > 2048 || demo->H > 2048)
                return qdx_tools_BadValue(kTool, a, v, "WxH, at least 240x234");
        } else if (a == "--district") {
            if (!qdx_tools_Number(v, 0, 999999, &n)) return qdx_tools_BadValue(kTool, a, v, "a district code");
            demo->district = (int32_t)n;
        } else if (a == "--screen") {
            if (!qdx_tools_Number(v, 0, 99999999, &n)) return qdx_tools_BadValue(kTool, a, v, "a screen id");
            demo->screen = (int)n;
        } else
            return qdx_tools_Fail(kTool, "unknown option " + a);
    }
    // This mode needs no panel or fonts, so it ends before either is set up. It prints lines in
    // the script's own "pen" form, ready to be used in a script.
    if (!emit.empty()) {
        int x = 0, y = 0, w = 0, h = 0;
        char more = 0;
        // The least size of 16 keeps the ink square in loadInk at 8 pixels or more. A missing
        // --pad leaves an empty string, which also fails this test.
        if (std::sscanf(pad.c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &more) != 4 || w < 16 || h < 16)
            return qdx_tools_BadValue(kTool, "--pad", pad.c_str(), "X,Y,W,H of the pad, at least 16 x 16");
        auto strokes = loadInk(emit, w, h);
        if (strokes.empty()) {
            std::fprintf(stderr, "%s: no strokes in %s\n", kTool, emit.c_str());
            return 1;
        }
        for (const auto& st : strokes) {
            if (st.empty()) continue;
            std::printf("pen down %d %d\n", x + st[0].first, y + st[0].second);
            for (size_t k = 1; k < st.size(); k++) std::printf("pen move %d %d\n", x + st[k].first, y + st[k].second);
            std::printf("pen up %d %d\n", x + st.back().first, y + st.back().second);
        }
        return 0;
    }

    NaviContext ctx{};
    // The input state's size is known only at run time, so it is allocated zeroed by that size. It
    // must stay allocated until the context is taken away at the end.
    ctx.input = static_cast<InputState*>(std::calloc(1, qdx_ime_InputStateSize()));
    qdx_md_SetNaviContext(&ctx);
    ImeHostPort port = makePort();
    ImeConfig config{};
    config.textInputVariant = 2;
    config.screenWidth = demo->W;
    config.screenHeight = demo->H;
    config.writingDelayMs = 500;
    qdx_ime_SetHostPort(&port, &config);
    if (!dict.empty()) {
        // Made absolute first, because a bare file name has no parent folder to use as the file
        // root. The script mode sets the root to the font folder later, so the dictionary has to
        // be opened before that.
        std::filesystem::path d = std::filesystem::absolute(dict);
        qdx_plat_SetFileRoot(d.parent_path().c_str());
        int rc = qdx_ime_OpenNameDictionary(("\\" + d.filename().string()).c_str());
        std::printf("region name dictionary %s: %d\n", dict.c_str(), rc);
    }
    int rc = 0;
    if (ranks) {
        // The rank run uses its own screen id, whatever --screen said.
        demo->screen = 770017;
        install(demo.get(), PANEL_HANDWRITING);
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(inkDir))
            if (e.path().extension() == ".json") files.push_back(e.path());
        // A directory is listed in no fixed order; sorting keeps the output the same from run to
        // run.
        std::sort(files.begin(), files.end());
        int found = 0;
        for (const auto& f : files) {
            std::string name = f.stem().string();
            char16_t want = firstChar(name);
            const ScreenButton& p = demo->buttons[demo->state.padFirst];
            writeInk(f.string(), p.x1, p.y1, p.x2 - p.x1, p.y2 - p.y1);
            // Ranks count from 1 and the first match is kept; 0 means the character is not among
            // the cells.
            int rank = 0;
            std::u16string cells;
            for (int i = 0; i < qdx_ime_CandidateCount(); i++) {
                cells += (char16_t)qdx_ime_CandidateCell(i);
                if (qdx_ime_CandidateCell(i) == want && !rank) rank = i + 1;
            }
            if (rank) found++;
            std::printf("%s rank %d of %d cells: %s\n", name.c_str(), rank, qdx_ime_CandidateCount(), utf8(cells).c_str());
            // No clock runs, so the writing delay is ended by hand after each file, before the
            // next character goes into the same pad.
            qdx_ime_OnWritingTimer();
        }
        std::printf("%d of %zu characters among the cells; field: %s\n", found, files.size(), utf8(demo->field).c_str());
    } else {
        if (fonts.empty() || script.empty()) return qdx_tools_Fail(kTool, "--fonts and --script are required");
        std::unique_ptr<GfxPort> gport(new GfxPort());
        // The port is attached before the other graphics calls and taken off again before this
        // block ends, since gport is freed there.
        qdx_gfx_AttachPort(gport.get());
        qdx_plat_SetFileRoot(fonts.c_str());
        qdx_gfx_SetScreen(demo->W, demo->H, nullptr);
        // A missing font is only reported; the script still runs and its printed states can still
        // be read.
        if (qdx_gfx_PortInit() != 0) std::fprintf(stderr, "%s: the built-in font is missing in %s\n", kTool, fonts.c_str());
        install(demo.get(), PANEL_LETTERS);
        rc = runScript(demo.get(), script, out, inkDir);
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
    }
    // The field and dictionary are closed while the context is still set, and the input state is
    // freed only once nothing can reach it through the context.
    qdx_ime_CloseTextField();
    qdx_ime_CloseNameDictionary();
    qdx_md_SetNaviContext(nullptr);
    std::free(ctx.input);
    return rc;
}
