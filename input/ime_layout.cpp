// The search screens' input panel: the grid of 114 buttons placed from the layout values of
// the screen resolution, the soft keyboard's visible keys per panel type, and the field
// record's key groups, which follow the grid's fixed order. The places are the layout
// store's (its input panel, soft keyboard and stroke keyboard records, rebuilt by every
// layout set); the panel keeps no geometry of its own.
#include <algorithm>

#include "input/ime.h"
#include "input/ime_internal.h"
#include "layouts/lay.h"

namespace {

// These counts must agree with the IME_REL_ offsets, because qdx_ime_FillFieldGeometry adds them
// up to find where each key group starts.
constexpr int kFunctionKeys = 7, kLetters = 26, kDigits = 10, kPunct = 16, kPads = 2, kCellPlaces = 14,
              kStrokeCandidatePlaces = 26;

// The inclusive flag decides whether x2 and y2 are the last pixel inside the key or the first one
// past it. With x 10 and w 20, x2 is 29 when inclusive and 30 when not.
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
    // The look's second picture is the focused one and its third the pressed one, the order in
    // which family() fills them.
    b->picNormal = k.normal;
    b->picFocused = k.second;
    b->picPressed = k.third;
    b->picDisabled = k.disabled;
    b->enabled = 1;
    // Only the state depends on the picture. A key without one stays enabled, so a later change of
    // its pictures alone does not make it normal.
    b->state = k.normal ? BUTTON_NORMAL : BUTTON_DISABLED;
}

// With the same picture in all four slots the button looks the same in every state. Enabled and
// state are left to the caller.
void onePicture(ScreenButton* b, PictureRef p)
{
    b->picNormal = b->picFocused = b->picPressed = b->picDisabled = p;
}

}  // namespace

namespace {

// A reference is the address of the entry in the store's picture table. A number outside 1 to
// SKIN_PICTURE_COUNT - 1 gives 0, which pictures() turns into a disabled key.
PictureRef picture(int n)
{
    return n > 0 && n < SKIN_PICTURE_COUNT ? reinterpret_cast<PictureRef>(&qdx_lay_Sources()->pictures[n]) : 0;
}
// The number indexes the table directly, without the range check of picture(), so callers must
// pass a valid one.
int16_t pictureWidth(int n) { return qdx_lay_Sources()->pictures[n].width; }
int16_t pictureHeight(int n) { return qdx_lay_Sources()->pictures[n].height; }

// A key at (x, y) of a given size showing the family n: n normal and disabled, n + 1
// pressed, n + 2 focused (the four-picture families name their own disabled picture).
ImeKeyLook family(int x, int y, int w, int h, int n, int disabled = -1)
{
    // The focused picture comes before the pressed one here, so the numbers are out of sequence:
    // family 926 gives 926, 928, 927 and, with no disabled number, 926 again.
    return ImeKeyLook{(int16_t)x,   (int16_t)y,       (int16_t)w,       (int16_t)h,
                      picture(n),   picture(n + 2),   picture(n + 1),   picture(disabled < 0 ? n : disabled)};
}
ImeKeyLook ownSize(int x, int y, int n, int disabled = -1)
{
    return family(x, y, pictureWidth(n), pictureHeight(n), n, disabled);
}
// Gives a rectangle with no pictures, for the places that are only positioned, such as the
// handwriting area and the pads.
ImeKeyLook area(int x, int y, int w, int h) { return ImeKeyLook{(int16_t)x, (int16_t)y, (int16_t)w, (int16_t)h, 0, 0, 0, 0}; }
ImeKeyLook still(int x, int y, int n)
{
    PictureRef p = picture(n);
    return ImeKeyLook{(int16_t)x, (int16_t)y, pictureWidth(n), pictureHeight(n), p, p, p, p};
}

}  // namespace

// Copies the store's current places and picture references into a table indexed by IME_REL_
// offsets; no button changes here. The copy does not follow the store, so it has to be built again
// after a layout set.
void qdx_ime_BuildPanelLayout(ImeSearchLayout* out)
{
    if (!out) return;
    const LayoutStore* st = qdx_lay_Store();
    const InputPanelGeometry& p = st->inputPanel;
    const SoftKeyboardGeometry& k = st->softKeyboard;
    const StrokeKeyboardGeometry& sk = st->strokeKeyboard;
    ImeSearchLayout& L = *out;
    // Clearing first leaves the entries not filled below, such as the text field's, at zero.
    L = ImeSearchLayout{};
    L.keys[IME_REL_BACKGROUND] = still(p.panelBackgroundX, p.panelBackgroundY, 1705);
    L.keys[IME_REL_AREA] = area(p.handwritingAreaX, p.handwritingAreaY, p.handwritingAreaWidth, p.handwritingAreaHeight);
    L.keys[IME_REL_PADS] = area(p.writingPad1X, p.writingPad1Y, p.writingPad1Width, p.writingPad1Height);
    L.keys[IME_REL_PADS + 1] = area(p.writingPad2X, p.writingPad2Y, p.writingPad2Width, p.writingPad2Height);
    // The mode key keeps the size of the stroke-mode picture whatever family it shows.
    const int modeW = pictureWidth(917), modeH = pictureHeight(917);
    // The index is the panel type, as qdx_ime_LayoutSoftKeyboard uses it; set 0 also serves the
    // letters when textInputVariant is 0.
    const int modeFamilies[4] = {158, 923, 1104, 917};
    for (int m = 0; m < 4; m++) L.mode[m] = family(p.modeKeyX, p.modeKeyY, modeW, modeH, modeFamilies[m]);
    L.keys[IME_REL_FUNCTION] = L.mode[0];
    L.keys[IME_REL_FUNCTION + 1] = ownSize(p.clearKeyX, p.clearKeyY, 914);
    L.spaceHandwriting = ownSize(p.spaceKeyX, p.spaceKeyY, 920);
    L.spaceKeyboard = ownSize(p.spaceKeyKeyboardX, p.spaceKeyKeyboardY, 920);
    // The grid starts with the handwriting variants. Both variants stay in the layout, so a change
    // of panel can swap them without reading the store again.
    L.keys[IME_REL_FUNCTION + 2] = L.spaceHandwriting;
    L.backspaceHandwriting = ownSize(p.backspaceKeyX, p.backspaceKeyY, 1591);
    L.backspaceKeyboard = ownSize(p.backspaceKeyX, p.backspaceKeyY, 827);
    L.keys[IME_REL_FUNCTION + 3] = L.backspaceHandwriting;
    L.hideShown = ownSize(p.hideKeyX, p.hideKeyY, 1498);
    L.hideHidden = ownSize(p.hideKeyX, p.hideKeyY, 911);
    L.keys[IME_REL_FUNCTION + 4] = L.hideShown;
    L.keys[IME_REL_FUNCTION + 5] = still(p.spareKeyX, p.spareKeyY, 1905);
    L.keys[IME_REL_FUNCTION + 6] = ownSize(p.searchKeyX, p.searchKeyY, 1587, 1590);
    // Each key takes three consecutive pictures: key 1 has 929 normal, 930 pressed and 931
    // focused.
    for (int i = 0; i < SOFT_KEYBOARD_KEYS; i++)
        L.keys[IME_REL_LETTERS + i] = family(k.letterKeyX[i], k.letterKeyY[i], k.letterKeyWidth, k.letterKeyHeight, 926 + 3 * i);
    for (int d = 0; d < 10; d++)
        L.keys[IME_REL_DIGITS + d] = family(k.digitKeyX[d], k.digitKeyY[d], k.digitKeyWidth, k.digitKeyHeight, 1026 + 3 * d);
    // The symbol pictures go on where the digits end: digit 9 uses 1053 to 1055, so symbol 0
    // starts at 1026 + 3 * 10 = 1056.
    for (int s = 0; s < 16; s++)
        L.keys[IME_REL_PUNCT + s] =
            family(k.symbolKeyX[s], k.symbolKeyY[s], k.symbolKeyWidth, k.symbolKeyHeight, 1026 + 3 * (10 + s));
    // Candidate cells: 900 normal and disabled, 901 pressed and focused.
    for (int i = 0; i < INPUT_PANEL_CANDIDATE_SLOTS; i++) {
        ImeKeyLook c = family(p.handwritingCandidateX[i], p.handwritingCandidateY[i], p.handwritingCandidateWidth,
                              p.handwritingCandidateHeight, 900);
        // family() would have chosen 902 for the focused look; a cell shows 901 both focused and
        // pressed.
        c.second = c.third = picture(901);
        L.keys[IME_REL_CELLS + i] = c;
    }
    L.keys[IME_REL_STROKE_DECOR] = still(sk.strokeBackgroundX, sk.strokeBackgroundY, 200);
    L.keys[IME_REL_STROKE_DECOR + 1] = still(sk.strokeDisplayX, sk.strokeDisplayY, 199);
    for (int i = 0; i < STROKE_KEYS; i++) L.keys[IME_REL_STROKES + i] = ownSize(sk.strokeKeyX[i], sk.strokeKeyY[i], 184 + 3 * i);
    for (int i = 0; i < STROKE_CANDIDATE_SLOTS; i++) {
        ImeKeyLook c = ownSize(sk.strokeCandidateX[i], sk.strokeCandidateY[i], 201);
        // As with the cells, one picture serves focused and pressed, replacing the 203 and 202
        // that ownSize() chose.
        c.second = c.third = picture(202);
        L.keys[IME_REL_STROKE_CANDIDATES + i] = c;
    }
    L.keys[IME_REL_PREV] = ownSize(sk.prevPageKeyX, sk.prevPageKeyY, 1004, 1007);
    L.keys[IME_REL_NEXT] = ownSize(sk.nextPageKeyX, sk.nextPageKeyY, 1008, 1011);
    // Both counts are taken unclamped; the code that uses them limits them to the places the grid
    // has.
    L.candidateCells = p.handwritingCandidateCount;
    L.strokePageSize = sk.strokeCandidatesPerPage;
}

// Places the panel from the layout store. Returns the index after the last button, or a unchanged
// when there is no state, no button array or no room for the whole grid.
int qdx_ime_LayoutInputPanel(ScreenButton* buttons, int a, int x, int y, int width, int height)
{
    InputState* s = qdx_ime_State();
    if (!s || !buttons || a < 0 || a + IME_PANEL_BUTTONS > MAX_SCREEN_BUTTONS) return a;
    // The layout is built in the module's state, not in a local, because
    // qdx_ime_LayoutSearchScreen keeps a pointer to it.
    qdx_ime_BuildPanelLayout(&s->storeLayout);
    // This has to come before the spare key's state is set, as it clears the whole grid and sets
    // each function key's state from its picture.
    int end = qdx_ime_LayoutSearchScreen(buttons, a, x, y, width, height, &s->storeLayout);
    // The spare key is a static picture, shown disabled.
    buttons[a + IME_REL_FUNCTION + 5].state = BUTTON_DISABLED;
    return end;
}

// Picks the candidate counts by screen size alone, for use when no layout has been placed. 480x272
// gives 20 per stroke page and 7 or 8 cells by sevenCells; an unlisted size gives 8 and 20. Either
// output may be null.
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

// Fills the record with absolute button indices for a grid that starts at a; end is the index
// after the last button. Without a state it still works, with 8 cells.
void qdx_ime_FillFieldGeometry(TextFieldState* t, int end, int a)
{
    InputState* s = qdx_ime_State();
    if (!t) return;
    t->buttonEnd = (int16_t)end;
    t->handwritingAreaCount = 1;
    t->kind = 1;
    // Variant 0 has no handwriting panel, so a record asking for it is changed to letters.
    if (s && s->config.textInputVariant == 0 && t->panelType == PANEL_HANDWRITING) t->panelType = PANEL_LETTERS;
    int cells = 8;
    // A placed layout decides the cell count; the screen size is only the fallback.
    if (s && s->layout) cells = s->layout->candidateCells;
    else if (s) qdx_ime_PanelCounts(s->config.screenWidth, s->config.screenHeight, s->config.sevenCells, &cells, nullptr);
    t->functionKeyCount = kFunctionKeys;
    t->fieldButtonCount = 1;
    t->padCount = kPads;
    // The clamp to 14 keeps the candidate group inside its places, so a larger count cannot run
    // into the stroke buttons.
    t->candidateCount = (int16_t)std::clamp(cells, 0, kCellPlaces);
    t->letterKeyCount = kLetters;
    t->digitKeyCount = kDigits;
    t->punctKeyCount = kPunct;
    // The background is at a, so the area follows at a + 1, and each later group starts where the
    // one before ends. For a = 0 the pads start at 2, the field is 4, the function keys start at
    // 5, letters at 12, digits at 38, punctuation at 48 and cells at 64.
    t->handwritingAreaButton = (int16_t)(a + 1);
    t->padFirst = (int16_t)(t->handwritingAreaButton + 1);
    t->fieldButton = (int16_t)(t->padFirst + t->padCount);
    t->functionKeyFirst = (int16_t)(t->fieldButton + t->fieldButtonCount);
    t->letterKeyFirst = (int16_t)(t->functionKeyFirst + t->functionKeyCount);
    t->digitKeyFirst = (int16_t)(t->letterKeyFirst + t->letterKeyCount);
    t->punctKeyFirst = (int16_t)(t->digitKeyFirst + t->digitKeyCount);
    t->candidateFirst = (int16_t)(t->punctKeyFirst + t->punctKeyCount);
}

// Writes the whole grid from a finished layout; x, y, width and height place only the text field.
// The layout must outlive its use, since its address is kept. Without a state the buttons are
// still placed, but nothing is remembered.
int qdx_ime_LayoutSearchScreen(ScreenButton* buttons, int a, int x, int y, int width, int height,
                               const ImeSearchLayout* layout)
{
    InputState* s = qdx_ime_State();
    if (!buttons || !layout || a < 0 || a + IME_PANEL_BUTTONS > MAX_SCREEN_BUTTONS) return a;
    ScreenButton* b = buttons + a;
    // Clearing removes what an earlier screen left, and keeps the field, the area, the pads and
    // the skipped stroke place disabled.
    for (int i = 0; i < IME_PANEL_BUTTONS; i++) b[i] = ScreenButton{};
    const ImeKeyLook* k = layout->keys;
    place(&b[IME_REL_BACKGROUND], k[IME_REL_BACKGROUND], true);
    onePicture(&b[IME_REL_BACKGROUND], k[IME_REL_BACKGROUND].normal);
    b[IME_REL_BACKGROUND].enabled = 1;
    b[IME_REL_BACKGROUND].state = BUTTON_DISABLED;
    // Their right and bottom edges are exclusive, unlike the keys': qdx_ime_CreateHandwriting
    // derives the pad rectangles from them and qdx_ime_ShowHandwriting subtracts the one pixel
    // when filling.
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
    // Letters, digits, punctuation and cells are all enabled here, as are the stroke keys below.
    // qdx_ime_LayoutSoftKeyboard must follow to leave on only those of the current panel.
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
        // The place is skipped but still counted, so the stroke candidates after it keep their
        // offsets.
        if (i == IME_REL_STROKES + IME_STROKE_KEYS) continue;  // no key there
        place(&b[i], k[i], true);
        pictures(&b[i], k[i]);
    }
    if (s) {
        s->layout = layout;
        // The stroke code gets absolute indices, hence the added a, and a page of at most 26
        // places.
        qdx_ime_SetStrokeKeys(a + IME_REL_STROKES, a + IME_REL_STROKE_CANDIDATES, a + IME_REL_PREV, a + IME_REL_NEXT,
                              std::clamp(layout->strokePageSize, 0, kStrokeCandidatePlaces));
    }
    return a + IME_PANEL_BUTTONS;
}

// Switches a grid already placed to one panel type, or to its hidden form. It does nothing until
// qdx_ime_LayoutSearchScreen has stored a layout, and a must be the index used there. Types
// outside 0 to 3 are clamped.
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
    // The stroke panel has its own decoration and is left out here.
    on(IME_REL_BACKGROUND, !panelHidden && (type == PANEL_LETTERS || type == PANEL_DIGITS));
    // The mode key shows the set of the type; without handwriting the letters use set 0.
    int modeSet = type == PANEL_LETTERS && s->config.textInputVariant == 0 ? 0 : type;
    setPictures(IME_REL_FUNCTION, L->mode[modeSet]);
    setPictures(IME_REL_FUNCTION + 1, L->keys[IME_REL_FUNCTION + 1]);
    const ImeKeyLook& space = handwriting ? L->spaceHandwriting : L->spaceKeyboard;
    const ImeKeyLook& back = handwriting ? L->backspaceHandwriting : L->backspaceKeyboard;
    // While the panel is hidden the space key keeps its last rectangle and changes only its
    // pictures.
    if (!panelHidden) place(&b[IME_REL_FUNCTION + 2], space, true);
    setPictures(IME_REL_FUNCTION + 2, space);
    on(IME_REL_FUNCTION + 2, true);
    // The two variants share a corner but take their sizes from different pictures, so the
    // rectangle is set again with the pictures.
    place(&b[IME_REL_FUNCTION + 3], back, true);
    setPictures(IME_REL_FUNCTION + 3, back);
    setPictures(IME_REL_FUNCTION + 4, panelHidden ? L->hideHidden : L->hideShown);
    // The spare key is on in the cases that turn the background off: hidden, handwriting and
    // strokes.
    on(IME_REL_FUNCTION + 5, panelHidden || handwriting || type == PANEL_STROKES);
    on(IME_REL_FUNCTION + 6, handwriting);
    // The search key needs at least two characters in the field: length 1 leaves it disabled,
    // length 2 makes it normal.
    if (handwriting) b[IME_REL_FUNCTION + 6].state = s->field.fieldTextLength < 2 ? BUTTON_DISABLED : BUTTON_NORMAL;
    for (int i = IME_REL_LETTERS; i < IME_REL_DIGITS; i++) on(i, !panelHidden && type == PANEL_LETTERS);
    // The range runs up to the cells, so the digit panel shows the punctuation keys as well.
    for (int i = IME_REL_DIGITS; i < IME_REL_CELLS; i++) on(i, !panelHidden && type == PANEL_DIGITS);
    int cells = std::clamp(L->candidateCells, 0, kCellPlaces);
    // With 8 cells, places 0 to 7 are on and 8 to 13 are off.
    for (int i = 0; i < kCellPlaces; i++) on(IME_REL_CELLS + i, !panelHidden && handwriting && i < cells);
    bool strokes = !panelHidden && type == PANEL_STROKES;
    for (int i = IME_REL_STROKE_DECOR; i < IME_REL_STROKES; i++) on(i, strokes);
    for (int i = IME_REL_STROKES; i < IME_REL_STROKES + IME_STROKE_KEYS; i++) on(i, strokes);
    on(IME_REL_STROKES + IME_STROKE_KEYS, false);
    int page = std::clamp(L->strokePageSize, 0, kStrokeCandidatePlaces);
    for (int i = 0; i < kStrokeCandidatePlaces; i++) {
        int k = IME_REL_STROKE_CANDIDATES + i;
        on(k, strokes && i < page);
        // A shown place goes back to disabled at each call, so any state set on it before is lost
        // and has to be set again afterwards.
        if (strokes && i < page) b[k].state = BUTTON_DISABLED;
    }
    // The page keys are reset in the same way, whatever page was showing.
    for (int k : {IME_REL_PREV, IME_REL_NEXT}) {
        on(k, strokes);
        if (strokes) b[k].state = BUTTON_DISABLED;
    }
}
