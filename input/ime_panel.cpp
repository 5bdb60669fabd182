// The input panel's keys: hit testing a pen on the panel's buttons, classifying a key by the
// groups of the installed field record, the hardware keys, and the function, letter, digit and
// punctuation keys. A key is carried out on the pen-up over the key it went down on; a pen
// that slides to another key only redraws, and a pen that went down beside every key is left
// to the screen.
//
// With strokes typed, the hardware backspace removes the last stroke, as the panel's own
// backspace key does; it maps to that key.
#include <algorithm>

#include "input/ime.h"
#include "input/ime_internal.h"

namespace {

// The position in this table is the key's offset from punctKeyFirst, so the order must match the
// order of the buttons on the panel. The fourth key, offset 3, types '-'.
constexpr uint16_t kPunctuation[16] = {'.', ',', ':', '-', '"', '+', '_', ';', '(', ')', '/', '@', '#', '*', '%', '&'};

// Screens whose hardware keys reach the panel.
bool keysReachPanel(int screen)
{
    switch (screen) {
    // On a screen not listed here, qdx_ime_MapKeyToPanelKey returns -1, so hardware letters,
    // digits and backspace do nothing on the panel. The OK key is handled before that mapping and
    // is not held back by this list.
    case 770016: case 770017: case 770018: case 770104: case 770300: case 800006: case 800008: return true;
    default: return false;
    }
}

// A group with a count of 0 or less matches nothing, whatever its first index holds. With first 10
// and count 3 the keys 10, 11 and 12 match and 13 does not.
bool inRange(int k, int first, int count) { return count > 0 && k >= first && k < first + count; }

// The index just past the last usable button, held within 0 and MAX_SCREEN_BUTTONS, so loops over
// the button array can rely on it as their bound. Without a field record it is 0 and those loops
// do not run.
int buttonEnd(const InputState* s)
{
    int end = s->field.state ? s->field.state->buttonEnd : 0;
    return end < 0 ? 0 : (end > MAX_SCREEN_BUTTONS ? MAX_SCREEN_BUTTONS : end);
}

// Returns the first enabled button under the point, or -1. The search starts just after the
// handwriting area, so that area and the buttons before it are never reported as keys; an area
// index of -1 starts it at button 0.
int hitTest(InputState* s, int x, int y)
{
    if (!s->field.state || !s->field.buttons) return -1;
    int from = s->field.state->handwritingAreaButton + 1;
    for (int i = from < 0 ? 0 : from; i < buttonEnd(s); i++) {
        const ScreenButton& b = s->field.buttons[i];
        // The right edge is exclusive but the bottom edge is inclusive: a button from x 10 to 20
        // and y 30 to 40 takes x 10 to 19 and y 30 to 40. Where buttons overlap, the lower index
        // wins.
        if (b.enabled && b.state != BUTTON_DISABLED && b.x1 <= x && x < b.x2 && b.y1 <= y && y <= b.y2) return i;
    }
    return -1;
}

// Marks a key touched (state 1, redrawn) or released (state 2); every other marked key goes
// back to normal.
void markKey(InputState* s, int index, bool touched)
{
    if (index < 0 || index >= buttonEnd(s) || !s->field.buttons) return;
    ScreenButton& k = s->field.buttons[index];
    // This test comes before the loop that unmarks the others, so a call for a key that cannot be
    // marked leaves the present marks as they are.
    if (!k.picNormal || k.state == BUTTON_DISABLED || !k.enabled) return;
    for (int i = 0; i < buttonEnd(s); i++) {
        ScreenButton& b = s->field.buttons[i];
        if (b.enabled && (b.state == BUTTON_PRESSED || b.state == BUTTON_FOCUSED)) b.state = BUTTON_NORMAL;
    }
    k.state = touched ? BUTTON_PRESSED : BUTTON_FOCUSED;
    // Only a touch redraws here. After a release the new state shows at the next redraw, which is
    // up to the caller or the key's action.
    if (touched && s->port && s->port->redrawCurrentScreen) s->port->redrawCurrentScreen();
}

void setFocus(InputState* s, int index)
{
    if (s->field.setFocusKey && s->field.getFocusKey) s->field.setFocusKey(index);
}

// Stays at -1 when the screen offers no focus call, and -1 then fails the button range checks
// further on.
int focusedKey(InputState* s)
{
    int k = -1;
    if (s->field.getFocusKey) s->field.getFocusKey(&k);
    return k;
}

void redraw(InputState* s)
{
    if (s->port && s->port->redrawCurrentScreen) s->port->redrawCurrentScreen();
}

// The shared path of the letter, digit and punctuation keys. The insertion comes first because the
// candidates are refreshed for the text as it stands afterwards.
void typeChar(InputState* s, uint16_t c)
{
    qdx_ime_InsertChar(s, c);
    qdx_ime_RefreshCandidates();
}

void clearField(InputState* s)
{
    if (s->field.fieldExists && s->port && s->port->fieldSetText) {
        uint16_t empty[1] = {0};
        s->port->fieldSetText(empty);
    }
}

// The pad under a point and the pad's top-left corner, or -1.
int padAt(const InputState* s, int x, int y, int* x0, int* y0)
{
    const TextFieldState* t = s->field.state;
    // Pads lie inside the handwriting area's button, so without a placed window or a valid area
    // button there is no pad to find.
    if (!s->hw.windowPlaced || !t || !s->field.buttons || t->handwritingAreaButton < 0 ||
        t->handwritingAreaButton >= MAX_SCREEN_BUTTONS)
        return -1;
    const ScreenButton& a = s->field.buttons[t->handwritingAreaButton];
    for (int i = 0; i < s->hw.padCount; i++) {
        const int32_t* r = s->hw.padRects[i];
        // A pad with a negative edge is skipped. The remaining rectangles are relative to the
        // area's top-left corner: with the area at x 100 and a pad from 5 to 55, the pad takes x
        // 105 to 154.
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0) continue;
        if (x >= a.x1 + r[0] && x < a.x1 + r[2] && y >= a.y1 + r[1] && y < a.y1 + r[3]) {
            *x0 = a.x1 + r[0];
            *y0 = a.y1 + r[1];
            return i;
        }
    }
    return -1;
}

// The corner of the pad holding the pen.
void padCorner(const InputState* s, int pad, int* x0, int* y0)
{
    const ScreenButton& a = s->field.buttons[s->field.state->handwritingAreaButton];
    *x0 = a.x1 + s->hw.padRects[pad][0];
    *y0 = a.y1 + s->hw.padRects[pad][1];
}

}  // namespace

// Names the group a button index belongs to. The tests run in order and the first match wins, so
// where groups overlap the earlier one decides. The dispatcher relies on KEY_NONE to tell a miss,
// or a button that is not a panel key, from a key it may act on.
int qdx_ime_PanelKeyKind(int k)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return KEY_NONE;
    const TextFieldState* t = s->field.state;
    const ImeStrokeState& st = s->stroke;
    if (inRange(k, t->letterKeyFirst, t->letterKeyCount)) return KEY_LETTER;
    if (inRange(k, t->letterKey2First, t->letterKey2Count)) return KEY_LETTER2;
    if (inRange(k, t->digitKeyFirst, t->digitKeyCount)) return KEY_DIGIT;
    if (inRange(k, t->functionKeyFirst, t->functionKeyCount)) return KEY_FUNCTION;
    if (inRange(k, t->punctKeyFirst, t->punctKeyCount)) return KEY_PUNCT;
    if (inRange(k, t->candidateFirst, t->candidateCount)) return KEY_CANDIDATE;
    if (st.firstStrokeKey >= 0) {
        if (inRange(k, st.firstStrokeKey, IME_STROKE_KEYS)) return KEY_STROKE;
        // The stroke panel's space key has no index of its own: it is the button straight after
        // the last stroke key.
        if (k == st.firstStrokeKey + IME_STROKE_KEYS) return KEY_STROKE_SPACE;
    }
    if (st.firstCandidateKey >= 0 && inRange(k, st.firstCandidateKey, st.pageSize)) return KEY_STROKE_CANDIDATE;
    if (st.prevKey >= 0 && k == st.prevKey) return KEY_STROKE_PREV;
    if (st.nextKey >= 0 && k == st.nextKey) return KEY_STROKE_NEXT;
    return KEY_NONE;
}

// Pads are tried first and get coordinates relative to their own corner. Otherwise the hit is
// stored for the pen-up to compare with, even when it is no panel key. Returns 0 in that case, so
// the caller can handle the touch itself.
int qdx_ime_PanelPenDown(int x, int y)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return 0;
    int x0 = 0, y0 = 0;
    int pad = padAt(s, x, y, &x0, &y0);
    if (pad >= 0) return qdx_ime_PadPenDown(pad, x - x0, y - y0);
    s->panel.refused = 0;
    int k = hitTest(s, x, y);
    s->panel.penDownKey = k;
    if (qdx_ime_PanelKeyKind(k) == KEY_NONE) return 0;
    setFocus(s, k);
    markKey(s, k, true);
    return 1;
}

int qdx_ime_PanelPenUp(int x, int y)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return 0;
    // A pad that took the pen down keeps it until the pen-up, wherever the pen is by then, so a
    // stroke that runs off the pad still ends there. The relative coordinates can therefore be
    // negative or exceed the pad's size.
    if (s->hw.capturePad >= 0 && s->hw.windowPlaced) {
        int x0 = 0, y0 = 0;
        padCorner(s, s->hw.capturePad, &x0, &y0);
        return qdx_ime_PadPenUp(s->hw.capturePad, x - x0, y - y0);
    }
    return qdx_ime_DispatchPanelKey(hitTest(s, x, y));
}

// Pen moves are taken only while a pad holds the pen; the panel's keys act on down and up.
int qdx_ime_PanelPenMove(int x, int y)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state || s->hw.capturePad < 0 || !s->hw.windowPlaced) return 0;
    int x0 = 0, y0 = 0;
    padCorner(s, s->hw.capturePad, &x0, &y0);
    return qdx_ime_PadPenMove(s->hw.capturePad, x - x0, y - y0);
}

// Carries out a hardware key as the panel key it stands for and returns whether it was taken. OK
// repeats the focused key; the others go through qdx_ime_MapKeyToPanelKey.
int qdx_ime_PanelKey(int code)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return 0;
    s->panel.refused = 0;
    if (code == IME_KEY_OK) {
        int k = focusedKey(s);
        // Set before dispatching, because no pen-down came before this key: without the flag the
        // dispatcher would want k to equal the last pen-down key.
        s->panel.hardwareKey = 1;
        return qdx_ime_DispatchPanelKey(k);
    }
    if (code < IME_KEY_BACKSPACE || code > IME_KEY_LETTER_Z) return 0;
    int k = qdx_ime_MapKeyToPanelKey(code);
    if (k < 0) return 0;
    s->panel.hardwareKey = 1;
    // A character key that leaves the text as it was (the field was full, or the screen took
    // the character back at its own limit) is remembered as refused.
    int kind = qdx_ime_PanelKeyKind(k);
    bool character = kind == KEY_LETTER || kind == KEY_LETTER2 || kind == KEY_DIGIT;
    uint16_t before[IME_FIELD_BUFFER], after[IME_FIELD_BUFFER];
    size_t n = character ? qdx_ime_ReadField(s, before) : 0;
    int taken = qdx_ime_DispatchPanelKey(k);
    // Equal length alone is not enough, since the text may have changed in place, so the contents
    // are compared too. With "ABC" before and after, the key is refused; a changed length leaves
    // the 0 set at the start.
    if (character && qdx_ime_ReadField(s, after) == n) s->panel.refused = std::equal(before, before + n, after);
    return taken;
}

// The answer holds until the next hardware key or the next pen-down outside the pads, both of
// which reset it. It is 0 once the field is gone.
int qdx_ime_LastKeyRefused()
{
    InputState* s = qdx_ime_State();
    return s && s->field.state && s->field.fieldExists && s->panel.refused ? 1 : 0;
}

int qdx_ime_DigitKeysTypeStrokes()
{
    InputState* s = qdx_ime_State();
    return s && s->field.state && s->field.fieldExists && s->field.state->panelType == PANEL_STROKES && s->port &&
                   s->port->currentScreenId && keysReachPanel(s->port->currentScreenId())
               ? 1
               : 0;
}

// Turns a hardware key code into a button index, or -1 if the current panel has no use for it. On
// the stroke panel only digits 1 to 5 and backspace count.
int qdx_ime_MapKeyToPanelKey(int code)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state || !s->port || !s->port->currentScreenId || !keysReachPanel(s->port->currentScreenId()))
        return -1;
    const TextFieldState t = *s->field.state;
    if (t.panelType == PANEL_STROKES) {
        if (code >= IME_KEY_DIGIT0 + 1 && code <= IME_KEY_DIGIT0 + 5)
            return s->stroke.firstStrokeKey < 0 ? -1 : s->stroke.firstStrokeKey + (code - IME_KEY_DIGIT0 - 1);
        if (code == IME_KEY_BACKSPACE) return t.functionKeyFirst + 3;
        return -1;
    }
    // This and the digit line assume the buttons stand in A to Z and 0 to 9 order, as the typing
    // functions do. Letter C becomes letterKeyFirst + 2 and is turned back into 'C' there.
    if (code >= IME_KEY_LETTER_A && code <= IME_KEY_LETTER_Z) return t.letterKeyFirst + (code - IME_KEY_LETTER_A);
    if (code >= IME_KEY_DIGIT0 && code < IME_KEY_DIGIT0 + 10) return t.digitKeyFirst + (code - IME_KEY_DIGIT0);
    // Offset 3 is the backspace case of qdx_ime_PanelFunctionKey; the two must change together.
    if (code == IME_KEY_BACKSPACE) return t.functionKeyFirst + 3;
    return -1;
}

// The common end of pen and hardware keys. A pen key acts only if it is the key the pen went down
// on; a hardware key acts on its own. Returns 1 when a key was carried out, or when a pen slid off
// a panel key, so that the pen-up is still taken.
int qdx_ime_DispatchPanelKey(int k)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return 0;
    const TextFieldState* t = s->field.state;
    int kind = qdx_ime_PanelKeyKind(k);
    int downKind = qdx_ime_PanelKeyKind(s->panel.penDownKey);
    int hardware = s->panel.hardwareKey;
    if (hardware && kind == KEY_FUNCTION) {
        markKey(s, k, true);  // the function key flashes
        markKey(s, k, false);
    }
    markKey(s, s->panel.penDownKey, false);
    // A pen that goes down and up beside every button has -1 on both sides, so the equality alone
    // would accept it; the KEY_NONE test stops that.
    if ((k == s->panel.penDownKey || hardware) && kind != KEY_NONE) {
        // A hardware key may type a character whose key is not shown (a digit on the letter
        // panel): the focus stays where it is seen, so that OK does not repeat it unseen.
        bool hidden = s->field.buttons && k >= 0 && k < MAX_SCREEN_BUTTONS && !s->field.buttons[k].enabled;
        if (!hidden) setFocus(s, k);
        switch (kind) {
        case KEY_FUNCTION: qdx_ime_PanelFunctionKey(k); break;
        case KEY_LETTER: qdx_ime_PanelLetterKey(k); break;
        case KEY_LETTER2: qdx_ime_PanelLetterKey2(k); break;
        case KEY_DIGIT: qdx_ime_PanelDigitKey(k); break;
        case KEY_PUNCT: qdx_ime_PanelPunctKey(k); break;
        case KEY_CANDIDATE: qdx_ime_PickCandidate(k); break;
        case KEY_STROKE: qdx_ime_StrokeKey(k - s->stroke.firstStrokeKey); break;
        case KEY_STROKE_SPACE:
            qdx_ime_PanelFunctionKey(t->functionKeyFirst + 2);
            redraw(s);
            break;
        case KEY_STROKE_CANDIDATE: qdx_ime_PickStrokeCandidate(k); break;
        case KEY_STROKE_PREV: qdx_ime_StrokePrevPage(); break;
        case KEY_STROKE_NEXT: qdx_ime_StrokeNextPage(); break;
        default: break;
        }
        // Cleared on both ways out, or the next pen-up would count as a hardware key and act
        // without its pen-down check.
        s->panel.hardwareKey = 0;
        return 1;
    }
    redraw(s);
    s->panel.hardwareKey = 0;
    return downKind == KEY_NONE || hardware ? 0 : 1;
}

void qdx_ime_PanelLetterKey(int k)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return;
    typeChar(s, (uint16_t)('A' + (k - s->field.state->letterKeyFirst)));
}

void qdx_ime_PanelLetterKey2(int k)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return;
    typeChar(s, (uint16_t)('A' + (k - s->field.state->letterKey2First)));
}

void qdx_ime_PanelDigitKey(int k)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return;
    typeChar(s, (uint16_t)('0' + (k - s->field.state->digitKeyFirst)));
}

void qdx_ime_PanelPunctKey(int k)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return;
    int i = k - s->field.state->punctKeyFirst;
    // A punctuation group longer than the table is tolerated: the keys past the sixteenth type
    // nothing.
    if (i >= 0 && i < 16) typeChar(s, kPunctuation[i]);
}

// The key's offset in the function group selects the action, so the button order on the screen is
// part of the contract. Offsets without a case, such as 5, do nothing.
void qdx_ime_PanelFunctionKey(int k)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return;
    TextFieldState* t = s->field.state;
    const ImeHostPort* port = s->port;
    int j = k - t->functionKeyFirst;
    switch (j) {
    case 0: {  // cycle the panel type
        if (port && port->requestFullRedraw) port->requestFullRedraw();
        t->panelHidden = 0;
        int16_t from = t->panelType, to = from;
        if (s->config.textInputVariant != 0) {
            // The full cycle runs handwriting, strokes, digits, letters and back to handwriting.
            to = from == PANEL_HANDWRITING ? PANEL_STROKES
                 : from == PANEL_STROKES   ? PANEL_DIGITS
                 : from == PANEL_DIGITS    ? PANEL_LETTERS
                                           : PANEL_HANDWRITING;
            if (from == PANEL_HANDWRITING) qdx_ime_DestroyHandwriting(s);
        } else {
            // No handwriting on this device: the cycle never reaches it (a stored 0 stays).
            if (from == PANEL_STROKES) to = PANEL_DIGITS;
            else if (from == PANEL_DIGITS) to = PANEL_LETTERS;
            else if (from == PANEL_LETTERS) to = PANEL_STROKES;
        }
        // Half-typed strokes mean nothing to the other panels, so they are dropped on leaving.
        // Left in place, a codeCount above 0 would also send the next backspace to the strokes
        // instead of the text.
        if (from == PANEL_STROKES && to != PANEL_STROKES) qdx_ime_ClearStrokeState(s);
        t->panelType = to;
        // Handwriting is set up only after panelType holds the new type, and the candidates left
        // by the former panel are dropped.
        if (to == PANEL_HANDWRITING && from != PANEL_HANDWRITING) {
            qdx_ime_CreateHandwriting(s);
            s->cand.count = 0;
        }
        if (port && port->storePanelType) port->storePanelType(s->field.screenId == IME_SCREEN_NAME_EDIT, to);
        qdx_ime_NotifyInputMode(s);
        qdx_ime_NotifyRedraw(s);
        break;
    }
    case 1:  // clear
        qdx_ime_EmptyCandidateCells();
        clearField(s);
        if (t->panelType == PANEL_HANDWRITING) s->cand.pickCount = 0;
        if (t->panelType == PANEL_STROKES) {
            qdx_ime_ClearStrokeState(s);
            qdx_ime_SetKeyState(s, s->stroke.prevKey, BUTTON_DISABLED);
            qdx_ime_SetKeyState(s, s->stroke.nextKey, BUTTON_DISABLED);
        }
        qdx_ime_RefreshCandidates();
        break;
    case 2:  // space
        qdx_ime_InsertChar(s, ' ');
        qdx_ime_RefreshCandidates();
        break;
    case 3: {  // backspace
        // Typed strokes are undone before any text is touched. With two strokes pending, two
        // presses remove them and the third deletes from the field.
        if (s->stroke.codeCount > 0) {
            qdx_ime_StrokeBackspace();
            break;
        }
        s->stroke.pickCount = 0;
        if (t->panelType == PANEL_HANDWRITING) s->cand.pickCount = 0;
        if (s->field.fieldExists && port && port->fieldBackspace) port->fieldBackspace();
        qdx_ime_EmptyCandidateCells();
        qdx_ime_RefreshCandidates();
        // The refill must follow the emptying of the candidate cells above, which would otherwise
        // wipe it.
        if (s->field.screenId == IME_SCREEN_KEYWORD_SEARCH && t->panelType == PANEL_HANDWRITING)
            qdx_ime_RefillFromKeyword(s);
        break;
    }
    case 4:  // hide or show the panel
        if (port && port->requestFullRedraw) port->requestFullRedraw();
        // Hiding keeps panelType, so showing the panel again brings back the same type.
        // Handwriting alone has resources to release and create again here.
        if (t->panelHidden) {
            t->panelHidden = 0;
            if (t->panelType == PANEL_HANDWRITING) qdx_ime_CreateHandwriting(s);
        } else {
            t->panelHidden = 1;
            if (t->panelType == PANEL_HANDWRITING) qdx_ime_DestroyHandwriting(s);
        }
        qdx_ime_NotifyInputMode(s);
        qdx_ime_NotifyRedraw(s);
        break;
    case 6:  // search: the next notification reaches the screen
        s->field.searchRequested = 1;
        qdx_ime_RefreshCandidates();
        break;
    default: break;
    }
}

// Only the handwriting and stroke panels have something of their own to draw; for letters and
// digits, or a hidden panel, this does nothing.
void qdx_ime_DrawPanel()
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state || s->field.state->panelHidden) return;
    if (s->field.state->panelType == PANEL_HANDWRITING) qdx_ime_DrawCandidateCells(s);
    else if (s->field.state->panelType == PANEL_STROKES) qdx_ime_DrawStrokePanel(s);
}

// Ignores an index out of range, so callers can pass a paging key of -1 unchecked. It only stores
// the state and does not redraw.
void qdx_ime_SetKeyState(InputState* s, int index, int state)
{
    if (!s->field.buttons || index < 0 || index >= MAX_SCREEN_BUTTONS) return;
    s->field.buttons[index].state = (uint8_t)state;
}
