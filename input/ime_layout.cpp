// The search screens' input panel: the grid of 114 buttons placed from the layout values of
// the screen resolution, the soft keyboard's visible keys per panel type, and the field
// record's key groups, which follow the grid's fixed order.
#include <algorithm>

#include "input/ime.h"
#include "input/ime_internal.h"

namespace {

constexpr int kFunctionKeys = 7, kLetters = 26, kDigits = 10, kPunct = 16, kPads = 2, kCellPlaces = 14,
              kStrokeCandidatePlaces = 26;

void place(ScreenButton* b, const ImeKeyLook& k, bool inclusive)
{
    b->x1 = k.x;
    b->y1 = k.y;
    b->x2 = (int16_t)(k.x + k.w - (inclusive ? 1 : 0));
    b->y2 = (int16_t)(k.y + k.h - (inclusive ? 1 : 0));
}

// The four-picture initialiser: enabled, state 3 when the normal picture is empty.
void pictures(ScreenButton* b, const ImeKeyLook& k)
{
    b->picNormal = k.normal;
    b->picFocused = k.second;
    b->picPressed = k.third;
    b->picDisabled = k.disabled;
    b->enabled = 1;
    b->state = k.normal ? BUTTON_NORMAL : BUTTON_DISABLED;
}

void onePicture(ScreenButton* b, PictureRef p)
{
    b->picNormal = b->picFocused = b->picPressed = b->picDisabled = p;
}

}  // namespace

void qdx_ime_PanelCounts(int width, int height, int sevenCells, int* cells, int* strokePage)
{
    int c = 8, p = 20;
    if (width == 240 && (height == 320 || height == 400)) c = 14, p = 14;
    else if ((width == 320 && height == 240) || (width == 400 && (height == 234 || height == 240))) c = 8, p = 18;
    else if (width == 480 && (height == 234 || height == 240 || height == 272)) c = sevenCells ? 7 : 8, p = 20;
    else if (width == 480 && height == 640) c = 12, p = 20;
    if (cells) *cells = c;
    if (strokePage) *strokePage = p;
}

void qdx_ime_FillFieldGeometry(TextFieldState* t, int end, int a)
{
    InputState* s = qdx_ime_State();
    if (!t) return;
    t->buttonEnd = (int16_t)end;
    t->handwritingAreaCount = 1;
    t->kind = 1;
    if (s && s->config.textInputVariant == 0 && t->panelType == PANEL_HANDWRITING) t->panelType = PANEL_LETTERS;
    int cells = 8;
    if (s && s->layout) cells = s->layout->candidateCells;
    else if (s) qdx_ime_PanelCounts(s->config.screenWidth, s->config.screenHeight, s->config.sevenCells, &cells, nullptr);
    t->functionKeyCount = kFunctionKeys;
    t->fieldButtonCount = 1;
    t->padCount = kPads;
    t->candidateCount = (int16_t)std::clamp(cells, 0, kCellPlaces);
    t->letterKeyCount = kLetters;
    t->digitKeyCount = kDigits;
    t->punctKeyCount = kPunct;
    t->handwritingAreaButton = (int16_t)(a + 1);
    t->padFirst = (int16_t)(t->handwritingAreaButton + 1);
    t->fieldButton = (int16_t)(t->padFirst + t->padCount);
    t->functionKeyFirst = (int16_t)(t->fieldButton + t->fieldButtonCount);
    t->letterKeyFirst = (int16_t)(t->functionKeyFirst + t->functionKeyCount);
    t->digitKeyFirst = (int16_t)(t->letterKeyFirst + t->letterKeyCount);
    t->punctKeyFirst = (int16_t)(t->digitKeyFirst + t->digitKeyCount);
    t->candidateFirst = (int16_t)(t->punctKeyFirst + t->punctKeyCount);
}

int qdx_ime_LayoutSearchScreen(ScreenButton* buttons, int a, int x, int y, int width, int height,
                               const ImeSearchLayout* layout)
{
    InputState* s = qdx_ime_State();
    if (!buttons || !layout || a < 0 || a + IME_PANEL_BUTTONS > MAX_SCREEN_BUTTONS) return a;
    ScreenButton* b = buttons + a;
    for (int i = 0; i < IME_PANEL_BUTTONS; i++) b[i] = ScreenButton{};
    const ImeKeyLook* k = layout->keys;
    place(&b[IME_REL_BACKGROUND], k[IME_REL_BACKGROUND], true);
    onePicture(&b[IME_REL_BACKGROUND], k[IME_REL_BACKGROUND].normal);
    b[IME_REL_BACKGROUND].enabled = 1;
    b[IME_REL_BACKGROUND].state = BUTTON_DISABLED;
    for (int i = IME_REL_AREA; i < IME_REL_FIELD; i++) place(&b[i], k[i], false);  // area and pads, not enabled
    b[IME_REL_FIELD].x1 = (int16_t)x;
    b[IME_REL_FIELD].y1 = (int16_t)y;
    b[IME_REL_FIELD].x2 = (int16_t)(x + width);
    b[IME_REL_FIELD].y2 = (int16_t)(y + height);
    for (int i = IME_REL_FUNCTION; i < IME_REL_FUNCTION + kFunctionKeys; i++) {
        place(&b[i], k[i], true);
        pictures(&b[i], k[i]);
    }
    b[IME_REL_FUNCTION + 6].enabled = 0;  // the search key shows on the handwriting panel only
    for (int i = IME_REL_LETTERS; i < IME_REL_STROKE_DECOR; i++) {
        place(&b[i], k[i], true);
        pictures(&b[i], k[i]);
    }
    for (int i = IME_REL_STROKE_DECOR; i < IME_REL_STROKES; i++) {
        place(&b[i], k[i], true);
        onePicture(&b[i], k[i].normal);
        b[i].enabled = 0;
        b[i].state = BUTTON_DISABLED;
    }
    for (int i = IME_REL_STROKES; i < IME_PANEL_BUTTONS; i++) {
        if (i == IME_REL_STROKES + IME_STROKE_KEYS) continue;  // no key there
        place(&b[i], k[i], true);
        pictures(&b[i], k[i]);
    }
    if (s) {
        s->layout = layout;
        qdx_ime_SetStrokeKeys(a + IME_REL_STROKES, a + IME_REL_STROKE_CANDIDATES, a + IME_REL_PREV, a + IME_REL_NEXT,
                              std::clamp(layout->strokePageSize, 0, kStrokeCandidatePlaces));
    }
    return a + IME_PANEL_BUTTONS;
}

void qdx_ime_LayoutSoftKeyboard(ScreenButton* buttons, int panelHidden, int panelType, int a)
{
    InputState* s = qdx_ime_State();
    if (!s || !buttons || !s->layout || a < 0 || a + IME_PANEL_BUTTONS > MAX_SCREEN_BUTTONS) return;
    const ImeSearchLayout* L = s->layout;
    ScreenButton* b = buttons + a;
    int type = std::clamp(panelType, 0, 3);
    bool handwriting = type == PANEL_HANDWRITING;
    auto on = [&](int i, bool v) { b[i].enabled = v ? 1 : 0; };
    auto setPictures = [&](int i, const ImeKeyLook& k) {
        b[i].picNormal = k.normal;
        b[i].picFocused = k.second;
        b[i].picPressed = k.third;
        b[i].picDisabled = k.disabled;
    };
    on(IME_REL_BACKGROUND, !panelHidden && (type == PANEL_LETTERS || type == PANEL_DIGITS));
    // The mode key shows the set of the type; without handwriting the letters use set 0.
    int modeSet = type == PANEL_LETTERS && s->config.textInputVariant == 0 ? 0 : type;
    setPictures(IME_REL_FUNCTION, L->mode[modeSet]);
    setPictures(IME_REL_FUNCTION + 1, L->keys[IME_REL_FUNCTION + 1]);
    const ImeKeyLook& space = handwriting ? L->spaceHandwriting : L->spaceKeyboard;
    const ImeKeyLook& back = handwriting ? L->backspaceHandwriting : L->backspaceKeyboard;
    if (!panelHidden) place(&b[IME_REL_FUNCTION + 2], space, true);
    setPictures(IME_REL_FUNCTION + 2, space);
    on(IME_REL_FUNCTION + 2, true);
    place(&b[IME_REL_FUNCTION + 3], back, true);
    setPictures(IME_REL_FUNCTION + 3, back);
    setPictures(IME_REL_FUNCTION + 4, panelHidden ? L->hideHidden : L->hideShown);
    on(IME_REL_FUNCTION + 5, panelHidden || handwriting || type == PANEL_STROKES);
    on(IME_REL_FUNCTION + 6, handwriting);
    if (handwriting) b[IME_REL_FUNCTION + 6].state = s->field.fieldTextLength < 2 ? BUTTON_DISABLED : BUTTON_NORMAL;
    for (int i = IME_REL_LETTERS; i < IME_REL_DIGITS; i++) on(i, !panelHidden && type == PANEL_LETTERS);
    for (int i = IME_REL_DIGITS; i < IME_REL_CELLS; i++) on(i, !panelHidden && type == PANEL_DIGITS);
    int cells = std::clamp(L->candidateCells, 0, kCellPlaces);
    for (int i = 0; i < kCellPlaces; i++) on(IME_REL_CELLS + i, !panelHidden && handwriting && i < cells);
    bool strokes = !panelHidden && type == PANEL_STROKES;
    for (int i = IME_REL_STROKE_DECOR; i < IME_REL_STROKES; i++) on(i, strokes);
    for (int i = IME_REL_STROKES; i < IME_REL_STROKES + IME_STROKE_KEYS; i++) on(i, strokes);
    on(IME_REL_STROKES + IME_STROKE_KEYS, false);
    int page = std::clamp(L->strokePageSize, 0, kStrokeCandidatePlaces);
    for (int i = 0; i < kStrokeCandidatePlaces; i++) {
        int k = IME_REL_STROKE_CANDIDATES + i;
        on(k, strokes && i < page);
        if (strokes && i < page) b[k].state = BUTTON_DISABLED;
    }
    for (int k : {IME_REL_PREV, IME_REL_NEXT}) {
        on(k, strokes);
        if (strokes) b[k].state = BUTTON_DISABLED;
    }
}
