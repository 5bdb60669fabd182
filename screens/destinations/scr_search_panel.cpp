// The input panel's key faces. The skin has no pictures for the panel's keys yet, so every
// key that is shown is drawn here as a framed face with its label (the letter, digit, mark
// or stroke it types, the function it runs), in the colours of its state. Candidate cells
// and stroke candidates get their faces only: the text input draws their characters.
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/destinations/scr_search_geometry.h"

namespace {

constexpr int32_t kFaceNormal = 0xE8E8E8, kFacePressed = 0x909090, kFaceFocused = 0xFFE0C0, kFaceDisabled = 0xF8F8F8;
constexpr int32_t kBorder = 0x808080, kLabel = 0x000000, kLabelDisabled = 0xB0B0B0, kPanelBack = 0xD8D8D8;

}  // namespace

const char16_t* qdx_scr_PanelKeyLabel(int rel, int panelType, int panelHidden, char16_t* one)
{
    static const char16_t* const kFunctions[7] = {u"", u"清除", u"空格", u"退格", u"隐藏", u"", u"搜索"};
    // The mode key names the mode the next press selects.
    static const char16_t* const kNextMode[4] = {u"笔画", u"手写", u"英文", u"符号"};
    static const char16_t kPunct[] = u".,:-\"+_;()/@#*%&";
    static const char16_t* const kStrokes[5] = {u"一", u"丨", u"丿", u"丶", u"乙"};
    if (rel == IME_REL_FUNCTION) return kNextMode[panelType & 3];
    // The hide key of a hidden panel brings the keyboard back, and says so.
    if (rel == IME_REL_FUNCTION + 4 && panelHidden) return u"键盘";
    if (rel > IME_REL_FUNCTION && rel < IME_REL_FUNCTION + 7) return kFunctions[rel - IME_REL_FUNCTION];
    one[1] = 0;
    if (rel >= IME_REL_LETTERS && rel < IME_REL_DIGITS) return one[0] = (char16_t)('A' + rel - IME_REL_LETTERS), one;
    if (rel >= IME_REL_DIGITS && rel < IME_REL_PUNCT) return one[0] = (char16_t)('0' + rel - IME_REL_DIGITS), one;
    if (rel >= IME_REL_PUNCT && rel < IME_REL_CELLS) return one[0] = kPunct[rel - IME_REL_PUNCT], one;
    if (rel >= IME_REL_STROKES && rel < IME_REL_STROKES + 5) return kStrokes[rel - IME_REL_STROKES];
    if (rel == IME_REL_PREV) return u"<";
    if (rel == IME_REL_NEXT) return u">";
    return u"";
}

namespace {

const uint16_t* wide(const char16_t* t) { return reinterpret_cast<const uint16_t*>(t); }

}  // namespace

void qdx_scr_DrawPanelFaces(int first, int panelType, int panelHidden)
{
    const ScreenButton* b = qdx_hmi_ButtonStore() + first;
    const standin::SearchPanelGeometry* g = qdx_scr_SearchPanelGeometry();
    int surface = qdx_scr_Surface();
    if (b[IME_REL_BACKGROUND].enabled || (!panelHidden && panelType == PANEL_STROKES)) {
        const ScreenButton& k = b[IME_REL_BACKGROUND];
        qdx_gfx_DrawRect(k.x1, k.y1, k.x2, k.y2, 0, 0, kPanelBack, surface);
    }
    if (!panelHidden && panelType == PANEL_HANDWRITING) {
        const ScreenButton& a = b[IME_REL_AREA];
        qdx_gfx_DrawRect(a.x1, a.y1, a.x2, a.y2, 1, kBorder, 0xFFFFFF, surface);
        const ScreenButton& p2 = b[IME_REL_PADS + 1];
        if (p2.x1 > a.x1) qdx_gfx_DrawRect(p2.x1, a.y1, p2.x1, a.y2, 1, kBorder, kBorder, surface);
    }
    for (int rel = IME_REL_FUNCTION; rel < IME_PANEL_BUTTONS; ++rel) {
        const ScreenButton& k = b[rel];
        if (!k.enabled || rel == IME_REL_STROKE_DECOR || rel == IME_REL_STROKE_DECOR + 1) continue;
        int32_t fill = k.state == BUTTON_PRESSED   ? kFacePressed
                       : k.state == BUTTON_FOCUSED ? kFaceFocused
                       : k.state == BUTTON_DISABLED ? kFaceDisabled
                                                    : kFaceNormal;
        qdx_gfx_DrawRect(k.x1 + 1, k.y1 + 1, k.x2 - 1, k.y2 - 1, 1, kBorder, fill, surface);
        char16_t one[2] = {};
        const char16_t* text = qdx_scr_PanelKeyLabel(rel, panelType, panelHidden, one);
        if (text[0])
            qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, k.x1, k.y1, k.x2, k.y2, wide(text),
                                 k.state == BUTTON_DISABLED ? kLabelDisabled : kLabel, -1, g->keyTextSize, surface);
    }
    if (!panelHidden && panelType == PANEL_STROKES) {
        // The strokes typed so far, in the display box.
        static const char16_t* const kStrokes[5] = {u"一", u"丨", u"丿", u"丶", u"乙"};
        const ScreenButton& box = b[IME_REL_STROKE_DECOR + 1];
        qdx_gfx_DrawRect(box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1, 1, kBorder, 0xFFFFF0, surface);
        // The box is the layout set's slot once the set has its input panel, so the strokes
        // take the set's places in it too; the stand-in's places, scaled from 800x480, start
        // left of the box on the 400 wide screens.
        const LayoutStore* store = qdx_lay_Store();
        const StrokeKeyboardGeometry& sk = store->strokeKeyboard;
        bool own = store->inputPanel.functionKeyCount > 0 && sk.strokeSequenceStep > 0;
        const int first = own ? sk.strokeSequenceX : g->strokeSequenceX;
        const int step = own ? sk.strokeSequenceStep : g->strokeSequenceStep;
        int i = 0;
        for (const char* c = qdx_ime_TypedStrokes(); c && *c && i < IME_STROKE_MAX_CODES; ++c, ++i) {
            if (*c < 'h' || *c > 'l') continue;
            int x = first + i * step;
            qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, x, box.y1, x + step, box.y2,
                                 wide(kStrokes[*c - 'h']), 0x000080, -1, g->keyTextSize, surface);
        }
    }
}
