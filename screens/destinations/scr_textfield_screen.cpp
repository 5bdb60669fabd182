// The shape every search screen with a text field shares: its own buttons, then the result
// list, then the input panel's 114 keys in the one button store; the text field installed
// with five callbacks; keys offered to the panel first, then the list, then the screen; the
// pen offered to the panel by the row's pen hooks before the screen sees it.
//
// The text input calls back through plain function pointers, so the callbacks here find
// their screen through the search state's `current`, the one screen whose field is
// installed (only the screen being shown has one).
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/destinations/scr_search_geometry.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Null while no field is installed: qdx_scr_TextFieldInstall sets the pointer and
// qdx_scr_TextFieldClose clears it, so the callbacks below that use it test it first.
const TextFieldScreen* current() { return qdx_scr_SearchState()->current; }

// The list rectangle and rows for the panel's state, and the style that goes with it.
void placeList(const TextFieldScreen* t, int panelHidden, int panelType)
{
    TextFieldScreenState* s = t->state;
    int x = 0, y = 0, w = 0, h = 0, rows = 0;
    t->listPlace(panelHidden, panelType, &x, &y, &w, &h, &rows);
    // The narrower style is wanted only while the handwriting pad is really showing; a hidden
    // panel gets the default style whatever its type.
    bool pad = !panelHidden && panelType == PANEL_HANDWRITING;
    s->list.style = pad ? qdx_hmi_ListStyleBesidePad(w) : qdx_hmi_ListStyleDefault();
    s->list.x = x;
    s->list.y = y;
    s->list.width = w;
    s->list.height = h;
}

void onTextChanged(const uint16_t* text)
{
    if (const TextFieldScreen* t = current(); t && t->textChanged) t->textChanged(text);
}

// Runs when the text input changes its panel, and once by hand at the end of
// qdx_scr_TextFieldInstall, so first showing and later changes take the same path. The order
// matters: placeList picks the style from which the row height is read below.
void onInputModeChanged(int panelHidden, int panelType)
{
    const TextFieldScreen* t = current();
    if (!t) return;
    TextFieldScreenState* s = t->state;
    qdx_ime_LayoutSoftKeyboard(qdx_hmi_ButtonStore(), panelHidden, panelType, s->firstPanelButton);
    placeList(t, panelHidden, panelType);
    int x = 0, y = 0, w = 0, h = 0, rows = 0;
    t->listPlace(panelHidden, panelType, &x, &y, &w, &h, &rows);
    // Fewer rows than the page holds abut at the top instead of spreading over the list.
    int rowH = (int)s->list.style->w[LS_ROW_H];
    // With 4 rows, 6 per page and a row height of 30, the third argument is 120; with 6 rows it is
    // 0 and the list spreads them itself.
    qdx_hmi_ListSetRows(&s->list, rows, rows < s->list.rowsPerPage ? rows * rowH : 0);
}

void setFocusKey(int index)
{
    if (const TextFieldScreen* t = current()) t->state->screen.focus = (int8_t)index;
}

// -1 stands both for no screen and for a screen without a focus.
void getFocusKey(int* index)
{
    const TextFieldScreen* t = current();
    if (index) *index = t ? t->state->screen.focus : -1;
}

void redraw() { qdx_hmi_RedrawCurrentScreen(); }

// The 0 given when there is no pick hook means "stay", as runAction reads it from the list's last
// result.
int onItem(int row)
{
    const TextFieldScreen* t = current();
    return t && t->pick ? t->pick(row) : 0;
}

// A markedRow of -1, set on entry, matches no row from 0 up.
int rowMark(int row)
{
    const TextFieldScreen* t = current();
    return t && t->state->markedRow == row ? 1 : 0;
}

// Without a hook the list gets its own buffer back with nothing written into it.
const uint16_t* rowText(int row, uint16_t* buffer, int capacity)
{
    const TextFieldScreen* t = current();
    return t && t->rowText ? t->rowText(row, buffer, capacity) : buffer;
}

// The districtNow hook wins even when it answers 0; after it comes a fixed district other than 0,
// and last the search district shared by the screens.
int32_t databaseDistrict(const TextFieldScreen* t)
{
    if (t->districtNow) return t->districtNow();
    return t->district ? t->district : qdx_scr_GetSearchDistrict();
}

// Tells whether a key's result leaves this screen's field and databases open: the screen itself
// does, and so do the ids in stayIds. That list may be null and ends at its first 0.
bool stays(const TextFieldScreen* t, int32_t next)
{
    if (next == t->id) return true;
    for (const int32_t* id = t->stayIds; id && *id; ++id)
        if (*id == next) return true;
    return false;
}

// Both tests are needed: a button can be enabled and still be in the disabled state, and the focus
// may be -1 or past the end of the set.
bool usable(const ScreenState* s, int index)
{
    if (index < 0 || index >= s->buttons.count) return false;
    const ScreenButton& b = s->buttons.buttons[index];
    return b.enabled && b.state != BUTTON_DISABLED;
}

// Gives the id of the screen to show next, t->id meaning no change. Keys and pen both end here, so
// a button acts alike for either.
int32_t runAction(const TextFieldScreen* t, int16_t index)
{
    TextFieldScreenState* s = t->state;
    // With firstListButton 4 and firstPanelButton 14, indexes 4 to 13 belong to the list; 0 to 3
    // go to the screen's own action.
    if (index >= s->firstListButton && index < s->firstPanelButton) {
        // The list's own buttons: paging, or a row whose pick says where to go.
        if (!qdx_hmi_ListAction(&s->list, index)) return t->id;
        int32_t next = s->list.lastResult;
        return next == 0 ? t->id : next;
    }
    return t->action ? t->action(index) : t->id;
}

// Returns the next screen's id. Only the common keys close the field and databases in here; for
// the other keys qdx_scr_TextFieldInput decides that from the result.
int32_t onKey(const TextFieldScreen* t, const InputEvent* event)
{
    TextFieldScreenState* s = t->state;
    ScreenState* sc = &s->screen;
    int op = event->keyCode;
    // A key the panel takes must not reach the list or move the focus as well.
    if (qdx_ime_PanelKey(op)) return t->id;
    int focus = sc->focus;
    if (qdx_hmi_ListOnKey(&s->list, &focus, op)) {
        sc->focus = (int8_t)focus;
        qdx_hmi_ListUpdateButtons(&s->list);
        return t->id;
    }
    switch (op) {
    case KEYOP_OK: {
        if (sc->focus < 0) {
            // The first OK only shows where the next one acts.
            sc->focus = 1;
            qdx_hmi_MarkButtonFocused(sc->focus, &sc->buttons);
            qdx_hmi_MarkButtonPressed(sc->focus, &sc->buttons, 1);
            return t->id;
        }
        if (!usable(sc, sc->focus)) return t->id;
        qdx_hmi_MarkButtonFocused(sc->focus, &sc->buttons);
        // Copied before the action runs, so that the pressed mark goes to the button acted on even
        // if the action moves the focus.
        int16_t index = sc->focus;
        int32_t next = runAction(t, index);
        if (next == t->id) qdx_hmi_MarkButtonPressed(index, &sc->buttons, 1);
        return next;
    }
    case KEYOP_BACK: return runAction(t, 0);
    case KEYOP_UP:
    case KEYOP_DOWN:
    case KEYOP_LEFT:
    case KEYOP_RIGHT:
    case 15:
    case 16:
    case 17:
    case 18: {
        // Without a focus an arrow starts at button 1. A result of -1 means there is nowhere to
        // go, and the focus stays where it was.
        int next = sc->focus < 0 ? 1 : qdx_hmi_MoveFocus(sc->focus, qdx_hmi_KeyToDirection(op), &sc->buttons);
        if (next != -1) sc->focus = (int8_t)next;
        qdx_hmi_SetButtonState(&sc->buttons, sc->focus, BUTTON_FOCUSED);
        return t->id;
    }
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
    case 20: {
        int32_t next = qdx_hmi_CommonKeyHandler(t->id, 0, op, redraw);
        // This closes for every screen other than this one, even one named in stayIds, which the
        // test in qdx_scr_TextFieldInput would leave open.
        if (next != t->id) {
            qdx_scr_TextFieldClose(t);
            qdx_scr_SearchCloseDatabases(t->databases);
        }
        return next;
    }
    default: return t->id;
    }
}

}  // namespace

// Fills the button store from slot 0 without gaps between the groups: each group starts at the
// index the one before returned. The two borders kept in the state are what runAction sorts
// indexes by, so they must be renewed with every layout.
int16_t qdx_scr_TextFieldLayout(const TextFieldScreen* t)
{
    TextFieldScreenState* s = t->state;
    qdx_hmi_ClearButtonStore();
    int16_t own = t->layoutOwn ? t->layoutOwn() : 0;
    s->firstListButton = own;
    s->firstPanelButton = (int16_t)qdx_hmi_ListLayout(&s->list, own);
    int x = 0, y = 0, w = 0, h = 0;
    t->fieldPlace(&x, &y, &w, &h);
    // The layout set's input panel once the set has written it, else the stand-in places.
    const InputPanelGeometry& panel = qdx_lay_Store()->inputPanel;
    int end = panel.functionKeyCount > 0
                  ? qdx_ime_LayoutInputPanel(qdx_hmi_ButtonStore(), s->firstPanelButton, x, y, w, h)
                  : qdx_ime_LayoutSearchScreen(qdx_hmi_ButtonStore(), s->firstPanelButton, x, y, w, h,
                                               &qdx_scr_SearchPanelGeometry()->layout);
    // The set reaches from slot 0 to the last panel key, so hit tests and focus moves see all
    // three groups.
    s->screen.buttons = qdx_hmi_MakeButtonSet((int16_t)end);
    return (int16_t)end;
}

// Needs qdx_scr_TextFieldLayout to have run, since the button count and the first panel button are
// read from the state. With first false, the hidden flag and the marked row keep their values, so
// a new layout doesn't reopen a panel the user has closed.
void qdx_scr_TextFieldInstall(const TextFieldScreen* t, bool first)
{
    TextFieldScreenState* s = t->state;
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    TextFieldState& f = s->field;
    // The field is always the program's own drawn edit line.
    f.useEditWindow = 0;
    f.panelType = (int16_t)(p ? p->panelType : PANEL_LETTERS);
    // A stored type outside the range from handwriting to strokes falls back to letters, as a
    // missing record does.
    if (f.panelType < PANEL_HANDWRITING || f.panelType > PANEL_STROKES) f.panelType = PANEL_LETTERS;
    if (first) {
        f.panelHidden = t->startSecondFlag;
        s->markedRow = -1;
    }
    // Must come before the field is installed and before onInputModeChanged: without it the
    // callbacks find no screen and return without placing the list.
    qdx_scr_SearchState()->current = t;
    qdx_ime_FillFieldGeometry(&f, s->screen.buttons.count, s->firstPanelButton);
    qdx_ime_InstallTextField(qdx_hmi_ButtonStore(), &f, onTextChanged, onInputModeChanged, setFocusKey, getFocusKey,
                             redraw, qdx_scr_Surface());
    // The screens search with 19 characters of the field: it takes no more, so that the
    // text shown is the text searched.
    qdx_ime_LimitFieldText(SEARCH_TYPED_CHARS - 1);
    s->fieldInstalled = true;
    onInputModeChanged(f.panelHidden, f.panelType);
}

// Only the owner of the installed field can close it. A second call does nothing, and neither does
// a call made after another screen has installed its field, so the ways out may overlap.
void qdx_scr_TextFieldClose(const TextFieldScreen* t)
{
    SearchScreensState* ss = qdx_scr_SearchState();
    if (ss->current == t) {
        qdx_ime_CloseTextField();
        ss->current = nullptr;
    }
}

// Starts a fresh search. The list has to be set up before the layout, which places its buttons,
// and the layout before the install, which reads the button count.
int32_t qdx_scr_TextFieldEnter(const TextFieldScreen* t)
{
    TextFieldScreenState* s = t->state;
    std::memset(s->typed, 0, sizeof s->typed);
    s->screen.focus = -1;
    s->screen.penDown = -1;
    s->markedRow = -1;
    s->rowCount = 0;
    qdx_scr_SearchReopenDatabases(t->databases, databaseDistrict(t));
    int x = 0, y = 0, w = 0, h = 0, rows = 0;
    // A first placing as if the panel were hidden; the install below replaces it with the one for
    // the panel's real state.
    t->listPlace(1, PANEL_LETTERS, &x, &y, &w, &h, &rows);
    qdx_hmi_ListInitDefault(&s->list, x, y, w, h, 0, rows);
    qdx_hmi_ListSetCallbacks(&s->list, rowText, onItem, rowMark);
    qdx_scr_TextFieldLayout(t);
    qdx_scr_TextFieldInstall(t, true);
    qdx_ime_SetFieldText(s->typed);
    // The list stays empty until the screen reports its hits through qdx_scr_TextFieldShowRows.
    qdx_hmi_ListSetCount(&s->list, 0);
    return 0;
}

// Rebuilds the screen in place, keeping focus, marked row and row count. The field is closed first
// because its keys are about to be laid out anew, and the databases are reopened for whatever
// district holds now.
int32_t qdx_scr_TextFieldRelayout(const TextFieldScreen* t, bool keepText)
{
    TextFieldScreenState* s = t->state;
    qdx_scr_TextFieldClose(t);
    qdx_scr_TextFieldLayout(t);
    qdx_scr_TextFieldInstall(t, false);
    qdx_scr_SearchReopenDatabases(t->databases, databaseDistrict(t));
    if (!keepText) std::memset(s->typed, 0, sizeof s->typed);
    qdx_ime_SetFieldTextCaret(s->typed);
    qdx_hmi_ListUpdateButtons(&s->list);
    return 0;
}

// The count is set before the focus is corrected, because a shorter result may have taken away the
// row the focus was on.
void qdx_scr_TextFieldShowRows(const TextFieldScreen* t, int32_t count)
{
    TextFieldScreenState* s = t->state;
    s->rowCount = count;
    qdx_hmi_ListSetCount(&s->list, count);
    int focus = qdx_hmi_ListFixFocusRow(&s->list, s->screen.focus);
    s->screen.focus = (int8_t)focus;
    qdx_hmi_RedrawCurrentScreen();
}

// A key's result is checked with stays() and closes the field and databases when it leads away. A
// pen release returns its result unchecked, so an action that leaves has to close them itself, as
// the pick, back and map functions below do.
int32_t qdx_scr_TextFieldInput(const TextFieldScreen* t, const InputEvent* event)
{
    TextFieldScreenState* s = t->state;
    ScreenState* sc = &s->screen;
    if (!event) return t->id;
    switch (event->kind) {
    case QDX_INPUT_KEY: {
        int32_t next = onKey(t, event);
        if (!stays(t, next)) {
            qdx_scr_TextFieldClose(t);
            qdx_scr_SearchCloseDatabases(t->databases);
        }
        return next;
    }
    case QDX_INPUT_PEN_DOWN: {
        int16_t hit = qdx_hmi_HitTestButtons(&sc->buttons, event);
        sc->penDown = hit;
        if (hit != -1) sc->focus = (int8_t)hit;
        // A page button under the pen turns its page here; its release has nothing left to do.
        if (qdx_hmi_ListPenTurnsPage(&s->list, event)) sc->penDown = -1;
        // The list works on an int while the state keeps an int8_t, hence the copy in and out.
        int focus = sc->focus;
        qdx_hmi_ListOnPen(&focus, event, &sc->buttons, &s->list, redraw);
        sc->focus = (int8_t)focus;
        return t->id;
    }
    case QDX_INPUT_PEN_UP: {
        // No press is open: the pen went down beside the buttons, or its page was already turned
        // on the way down.
        if (sc->penDown == -1) return t->id;
        int16_t down = sc->penDown;
        int16_t hit = qdx_hmi_HitTestButtons(&sc->buttons, event);
        // Cleared on both ways out, so one press gives one action at most. Pressed on button 4 and
        // released on 5, button 4 is unmarked and nothing runs.
        sc->penDown = -1;
        if (hit == -1 || hit != down) {
            qdx_hmi_MarkButtonPressed(down, &sc->buttons, 0);
            return t->id;
        }
        int32_t next = runAction(t, hit);
        if (next == t->id) qdx_hmi_MarkButtonPressed(hit, &sc->buttons, 0);
        return next;
    }
    default: return t->id;
    }
}

// Later calls paint over earlier ones: row texts follow the buttons they stand on, and the edit
// line follows the screen's own drawing. States are brought up to date before qdx_hmi_DrawButtons,
// and the finished surface is copied to surface 0 last.
int32_t qdx_scr_TextFieldDraw(const TextFieldScreen* t)
{
    TextFieldScreenState* s = t->state;
    ScreenState* sc = &s->screen;
    int surface = qdx_scr_Surface();
    // The panel's keys and the list change under every key: the screen is drawn whole.
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_hmi_DrawScreenBackground();
    if (sc->focus != -1) qdx_hmi_ApplyFocusState(&sc->buttons, sc->focus);
    if (t->titlePicture) qdx_hmi_DrawTitlePicture(t->titlePicture, surface);
    qdx_ime_UpdateCandidatePageKeys();
    qdx_hmi_ListDraw(&s->list);
    qdx_hmi_DrawButtons(&sc->buttons);
    qdx_scr_DrawPanelFaces(s->firstPanelButton, s->field.panelType, s->field.panelHidden);
    qdx_hmi_ListDrawRows(&s->list);
    if (t->drawOwn) t->drawOwn();
    qdx_ime_DrawTextField();
    qdx_ime_ShowEdit(0);
    qdx_ime_ShowHandwriting();
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

// Hands the hit over through shared state: the point itself, its row and the number of rows. All
// of it is stored before the databases and the field are closed and the next screen opens.
int32_t qdx_scr_TextFieldPickPoint(const TextFieldScreen* t, const SearchResult* r, int32_t row)
{
    SearchScreensState* ss = qdx_scr_SearchState();
    ChosenPoint& c = ss->chosen;
    c.x = r->x;
    c.y = r->y;
    c.category = r->category;
    c.distance = r->distance;
    std::memset(c.name, 0, sizeof c.name);
    // The 38 counts bytes, not characters; whatever c.name holds beyond them keeps the zeros set
    // above.
    std::memcpy(c.name, r->name, 38);
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) {
        p->chosenX = r->x;
        p->chosenY = r->y;
    }
    ss->browse = ResultBrowse{t->state->rowCount, row};
    qdx_scr_SearchCloseDatabases(t->databases);
    qdx_scr_TextFieldClose(t);
    // The point-on-map screen takes the chosen point and the list from here.
    return qdx_hmi_OpenScreen(t->id, SCREEN_POINT_ON_MAP, 0);
}

// Closing comes before the switch, so `current` is free when the next screen installs a field of
// its own.
int32_t qdx_scr_TextFieldBack(const TextFieldScreen* t)
{
    qdx_scr_SearchCloseDatabases(t->databases);
    qdx_scr_TextFieldClose(t);
    return qdx_hmi_SwitchScreen(t->id, t->state->screen.callerId);
}

int32_t qdx_scr_TextFieldToMap(const TextFieldScreen* t)
{
    qdx_scr_SearchCloseDatabases(t->databases);
    qdx_scr_TextFieldClose(t);
    return qdx_hmi_ReturnToMap();
}

// 1 means the panel took the pen and the event is used up, 0 that it goes on to the screen; a null
// event gives 0. The two hooks below answer the same way.
int32_t qdx_scr_TextFieldPenDown(const InputEvent* event, const ScreenEntry*)
{
    return event && qdx_ime_PanelPenDown(event->x, event->y) ? 1 : 0;
}

int32_t qdx_scr_TextFieldPenUp(const InputEvent* event, const ScreenEntry*)
{
    return event && qdx_ime_PanelPenUp(event->x, event->y) ? 1 : 0;
}

int32_t qdx_scr_TextFieldPenMove(const InputEvent* event, const ScreenEntry*)
{
    return event && qdx_ime_PanelPenMove(event->x, event->y) ? 1 : 0;
}

// A hidden panel is tested first, so its type then plays no part. Beside the pad the list moves
// right and takes its own size: listX 10 with an offset of 120 gives 130. The top edge is the same
// in all three cases.
void qdx_scr_TextFieldStandardList(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows)
{
    const LayoutStore* store = qdx_lay_Store();
    const DistrictBrowseGeometry& g = store->districtBrowse;
    *x = g.listX;
    *y = g.listY;
    *w = g.listWidth;
    *h = g.listHeight;
    if (panelHidden) {
        *rows = g.rowsPanelHidden;
    } else if (panelType == PANEL_HANDWRITING) {
        *x = g.listX + store->searchField.padListOffset;
        *w = g.padListWidth;
        *h = g.padListHeight;
        *rows = g.rowsBesidePad;
    } else {
        *rows = g.rowsWithKeyboard;
    }
}

// The same choice as qdx_scr_TextFieldStandardList for a screen with its own list geometry; only
// the pad's offset still comes from the shared search field geometry.
void qdx_scr_SearchListPlace(const SearchListGeometry& g, int panelHidden, int panelType, int* x, int* y, int* w,
                             int* h, int* rows)
{
    *x = g.listX;
    *y = g.listY;
    *w = g.listWidth;
    *h = g.listHeight;
    if (panelHidden) {
        *rows = g.rowsPanelHidden;
    } else if (panelType == PANEL_HANDWRITING) {
        *x = g.listX + qdx_lay_Store()->searchField.padListOffset;
        *w = g.padListWidth;
        *h = g.padListHeight;
        *rows = g.rowsBesidePad;
    } else {
        *rows = g.rowsWithKeyboard;
    }
}

void qdx_scr_TextFieldStandardField(int* x, int* y, int* w, int* h)
{
    const SearchFieldGeometry& f = qdx_lay_Store()->searchField;
    *x = f.searchFieldX;
    *y = f.searchFieldY;
    *w = f.searchFieldWidth;
    *h = f.searchFieldHeight;
}

// Null for every other id, so the caller has to test the result.
TextFieldScreenState* qdx_scr_SearchScreenWithRegion(int32_t id)
{
    SearchScreensState* s = qdx_scr_SearchState();
    switch (id) {
    case SCREEN_KEYWORD_SEARCH: return &s->keyword.tf;
    case SCREEN_CROSSING_SEARCH: return &s->crossing.tf;
    case SCREEN_CATEGORY_SEARCH: return &s->category.tf;
    default: return nullptr;
    }
}

// Works on a local copy of the district, so the search district itself is not touched through the
// pointer. Without a path nothing is drawn.
void qdx_scr_DrawSearchDistrictOn(const ScreenButton& button, int textSize, int32_t colour, int surface)
{
    int32_t district = qdx_scr_GetSearchDistrict();
    if (const uint16_t* path = qdx_scr_DistrictPathFitting(button, &district, textSize))
        qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, button.x1, button.y1, button.x2, button.y2, path, colour, -1,
                             textSize, surface);
}

// Shortens the path one character at a time until it fits. For x1 100 and x2 200 the room is 96:
// if 12 characters measure 110, 11 measure 101 and 10 measure 92, the 10-character path is
// returned. If even 3 are too wide, that path is returned all the same.
const uint16_t* qdx_scr_DistrictPathFitting(const ScreenButton& button, int32_t* district, int textSize)
{
    // Twelve characters at most; fewer when the button is narrower than they are at the text
    // size, so that the path loses its front ("..") rather than running over the button.
    int room = button.x2 - button.x1 - 4;
    const uint16_t* path = nullptr;
    for (int chars = 12; chars >= 3; --chars) {
        path = qdx_hmi_GetPageTitle(district, chars);
        int w = 0;
        qdx_hmi_TextExtent(path, textSize, &w, nullptr);
        if (!path || w <= room) break;
    }
    return path;
}
