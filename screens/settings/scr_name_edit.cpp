// The name edit screen (screen 800008): one name typed with the text field and the input
// panel, applied to the buffer of the screen that opened it: a stored place's name or
// alert text, a group, a saved route, a stored track or a quick place. The opener hands
// over its buffer; the screen keeps a copy of the first text so that cancel, and an empty
// text where a name is required, put it back. A route saved from route planning is written
// once its name is final (its made-up one when the editor is left from outside) and taken
// out again by cancel.
//
// A clash with another record's name opens the one-button message and returns here with
// the typed text still in the field: the field is closed for the box and reinstalled, text
// kept, by the relayout the box runs on its way back.
#include <cstdio>
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/destinations/scr_search_geometry.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// These values are indices into the shared button store. The two own buttons take slots 0 and 1
// and the input panel's keys start at 2, so every layout call below is given PANEL_FIRST, and a
// third own button would have to move it.
enum : int16_t { OK = 0, CANCEL = 1, PANEL_FIRST = 2 };
constexpr int32_t OK_FAMILY = 819, CANCEL_FAMILY = 823, TITLE_PICTURE = 1637, BACKSPACE_FAMILY = 827;
constexpr int32_t FIELD_BORDER = 0x808080, FIELD_FILL = 0xFFFFFF, FIELD_TEXT = 0x000000;
constexpr int FIELD_TEXT_KIND = 3;
// Modes of the groups screen's openings.
constexpr intptr_t GROUP_NEW = 1;  // any other mode (2) renames
// As the argument from the place editor, this value means that the alert text is being typed and
// not the name. Alert text skips the clash checks and may be left empty.
constexpr intptr_t PLACE_ALERT_TEXT = 9;
constexpr int16_t ALERT_SPEAK_TEXT = 1000;
constexpr int32_t SCREEN_NAVIGATION_MENU = 836766;

NameEditState& ne() { return qdx_scr_PlacesState()->nameEdit; }

void redraw() { qdx_hmi_RedrawCurrentScreen(); }

// Gives the text field's rectangle for the current panel type. Only the position differs between
// handwriting and the other panels; width and height are shared.
void fieldRect(bool hw, int* x, int* y, int* w, int* h)
{
    const NameEditGeometry& g = qdx_lay_Store()->nameEdit;
    *x = hw ? g.fieldXHandwriting : g.fieldX;
    *y = hw ? g.fieldYHandwriting : g.fieldY;
    *w = g.fieldWidth;
    *h = g.fieldHeight;
}

// Moves a button's rectangle and keeps its pictures and state.
void moveButton(int index, int x, int y)
{
    ScreenButton& b = qdx_hmi_ButtonStore()[index];
    // The differences between the corners are carried over unchanged, so the size holds whether or
    // not the corners count as inside: x1 10 and x2 59 moved to x 100 give x2 149.
    int w = b.x2 - b.x1, h = b.y2 - b.y1;
    b.x1 = (int16_t)x;
    b.y1 = (int16_t)y;
    b.x2 = (int16_t)(x + w);
    b.y2 = (int16_t)(y + h);
}

void placeOwnButtons(bool hw)
{
    const NameEditGeometry& g = qdx_lay_Store()->nameEdit;
    moveButton(OK, hw ? g.okButtonXHandwriting : g.okButtonX, hw ? g.okButtonYHandwriting : g.okButtonY);
    moveButton(CANCEL, hw ? g.cancelButtonXHandwriting : g.cancelButtonX,
               hw ? g.cancelButtonYHandwriting : g.cancelButtonY);
}

// Fills the button store from scratch and returns the number of buttons. It has to run before
// installField, which reads the button count and works on the same store.
int16_t layout()
{
    NameEditState& s = ne();
    const NameEditGeometry& g = qdx_lay_Store()->nameEdit;
    qdx_hmi_ClearButtonStore();
    // Both buttons start at their handwriting positions whatever the panel is. installField ends
    // by calling onInputModeChanged, and placeOwnButtons then moves them to the places of the
    // panel in use.
    qdx_scr_PlaceFamily(OK, g.okButtonXHandwriting, g.okButtonYHandwriting, OK_FAMILY);
    qdx_scr_PlaceFamily(CANCEL, g.cancelButtonXHandwriting, g.cancelButtonYHandwriting, CANCEL_FAMILY);
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    bool hw = p && p->nameEditPanelType == PANEL_HANDWRITING;
    int x = 0, y = 0, w = 0, h = 0;
    fieldRect(hw, &x, &y, &w, &h);
    const InputPanelGeometry& panel = qdx_lay_Store()->inputPanel;
    // Either layout call starts at slot PANEL_FIRST, and its result is taken as the size of the
    // whole button set, own buttons included. Without function keys in the panel geometry, the
    // search screen's layout is used instead.
    int end = panel.functionKeyCount > 0
                  ? qdx_ime_LayoutInputPanel(qdx_hmi_ButtonStore(), PANEL_FIRST, x, y, w, h)
                  : qdx_ime_LayoutSearchScreen(qdx_hmi_ButtonStore(), PANEL_FIRST, x, y, w, h,
                                               &qdx_scr_SearchPanelGeometry()->layout);
    s.screen.buttons = qdx_hmi_MakeButtonSet((int16_t)end);
    return (int16_t)end;
}

void onTextChanged(const uint16_t*) { redraw(); }

// Runs at the end of installField and as the text field's callback when the panel is switched or
// hidden. The keyboard is laid out first, then the own buttons are moved. A hidden panel counts as
// not handwriting, so the normal positions apply even if the type is handwriting.
void onInputModeChanged(int panelHidden, int panelType)
{
    NameEditState& s = ne();
    qdx_ime_LayoutSoftKeyboard(qdx_hmi_ButtonStore(), panelHidden, panelType, PANEL_FIRST);
    bool hw = panelHidden == 0 && panelType == PANEL_HANDWRITING;
    placeOwnButtons(hw);
    // The text typed so far goes into the target, so a relayout or a mode change keeps it.
    uint16_t text[PLACE_NAME_UNITS] = {};
    // Before installField has set the flag there is no field to read, so a call at that time
    // leaves the target alone.
    if (s.fieldInstalled) {
        qdx_ime_StoreFieldText(text);
        if (s.target) qdx_hmi_WideCopy(s.target, PLACE_NAME_UNITS, text);
    }
    // The field is moved only when the handwriting state really changes. installField sets
    // handwritingPlaces before its own call here, so the first pass does not show the field a
    // second time.
    if (hw != s.handwritingPlaces) {
        int x = 0, y = 0, w = 0, h = 0;
        fieldRect(hw, &x, &y, &w, &h);
        qdx_ime_ShowTextField(x, y, w, h, text);
        s.handwritingPlaces = hw;
    }
}

void setFocusKey(int index) { ne().screen.focus = (int8_t)index; }
void getFocusKey(int* index)
{
    if (index) *index = ne().screen.focus;
}

// Builds the field on top of the button set made by layout, with the panel type taken from the
// settings. The closing onInputModeChanged call copies the new field's text into the target if one
// is set, which is why relayout saves the target beforehand.
void installField()
{
    NameEditState& s = ne();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    TextFieldState& f = s.field;
    f.useEditWindow = 0;
    f.panelHidden = 0;
    f.panelType = (int16_t)(p ? p->nameEditPanelType : PANEL_LETTERS);
    // A stored panel type outside the range from handwriting to strokes falls back to letters, the
    // same choice as when there is no settings record.
    if (f.panelType < PANEL_HANDWRITING || f.panelType > PANEL_STROKES) f.panelType = PANEL_LETTERS;
    s.handwritingPlaces = f.panelType == PANEL_HANDWRITING;
    qdx_ime_FillFieldGeometry(&f, s.screen.buttons.count, PANEL_FIRST);
    qdx_ime_InstallTextField(qdx_hmi_ButtonStore(), &f, onTextChanged, onInputModeChanged, setFocusKey, getFocusKey,
                             redraw, qdx_scr_Surface());
    // A name keeps 19 characters: the field stops taking them there, so that what the user
    // sees typed is what is applied.
    qdx_ime_LimitFieldText(IME_FIELD_MAX_CHARS);
    s.fieldInstalled = true;
    onInputModeChanged(f.panelHidden, f.panelType);
}

// May be called repeatedly: the flag lets only the first call after an install reach
// qdx_ime_CloseTextField. Several exits rely on this, since apply or cancel may close the field
// and input then closes it again.
void closeField()
{
    NameEditState& s = ne();
    if (s.fieldInstalled) qdx_ime_CloseTextField();
    s.fieldInstalled = false;
}

// Compares unit by unit up to the first terminator, so upper and lower case count as different.
// Two buffers that match in all PLACE_NAME_UNITS units are equal even with no terminator. Both
// pointers must be valid.
bool sameName(const uint16_t* a, const uint16_t* b)
{
    for (int i = 0; i < PLACE_NAME_UNITS; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

// Fills the shared dialog request, closes the field and shows the box with this screen as the one
// to return to. The typed text survives only through the target, because relayout refills the
// field from there.
int32_t clashMessage()
{
    MessageTextTable* texts = qdx_hmi_MessageTexts();
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    d->returnScreen = SCREEN_NAME_EDIT;
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->boxTitle[0]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->duplicateName[0]));
    closeField();
    return qdx_scr_MessageBoxShow(SCREEN_NAME_EDIT, 1);
}

// The skip index is the record being renamed, so that keeping its own name is no clash; -1
// compares with every group. The loop is bounded by the capacity as well as the stored count. The
// place, route and track checks follow the same pattern.
bool groupClash(const uint16_t* name, int skip)
{
    const AddressBook* book = qdx_scr_AddressBook();
    if (!book) return false;
    for (int i = 0; i < book->groupCount && i < GROUP_CAPACITY; ++i)
        if (i != skip && sameName(book->groups[i].name, name)) return true;
    return false;
}

bool placeClash(const uint16_t* name, int32_t skip)
{
    const AddressBook* book = qdx_scr_AddressBook();
    if (!book) return false;
    for (int32_t i = 0; i < book->count && i < PLACE_CAPACITY; ++i)
        if (i != skip && sameName(book->places[i].name, name)) return true;
    return false;
}

bool routeClash(const uint16_t* name, int32_t skip)
{
    const RouteStore* routes = qdx_hmi_System() ? qdx_hmi_System()->routes : nullptr;
    if (!routes) return false;
    for (int32_t i = 0; i < routes->count && i < ROUTE_CAPACITY; ++i)
        if (i != skip && sameName(routes->routes[i].name, name)) return true;
    return false;
}

bool trackClash(const uint16_t* name, int32_t skip)
{
    const TrackStore* tracks = qdx_hmi_System() ? qdx_hmi_System()->tracks : nullptr;
    if (!tracks) return false;
    // All slots are walked because the tracks are not counted here; a slot whose name is empty is
    // passed over.
    for (int32_t i = 0; i < TRACK_SLOTS; ++i)
        if (i != skip && tracks->slots[i].name[0] && sameName(tracks->slots[i].name, name)) return true;
    return false;
}

// Builds the fixed group text followed by the group's id, so id 7 gives that text with "7"
// appended. Twelve characters hold the longest int, eleven with its sign, plus the terminator.
void defaultGroupName(PlaceGroup* g)
{
    MessageTextTable* texts = qdx_hmi_MessageTexts();
    uint16_t number[12] = {};
    char narrow[12];
    std::snprintf(narrow, sizeof narrow, "%d", (int)g->id);
    for (int i = 0; narrow[i] && i < 11; ++i) number[i] = (uint16_t)narrow[i];
    std::memset(g->name, 0, sizeof g->name);
    qdx_hmi_WideCopy(g->name, PLACE_NAME_UNITS, qdx_hmi_TextW(&texts->placeGroup[2]));
    qdx_hmi_WideAppend(g->name, PLACE_NAME_UNITS, number);
}

void saveGroups()
{
    qdx_scr_SaveStored(SAVE_GROUPS);
}

// Appends or replaces the group being named; -1 when the name clashes.
int32_t applyGroup(intptr_t mode, bool writeNow)
{
    AddressBook* book = qdx_scr_AddressBook();
    PlaceGroupsState& g = qdx_scr_PlacesState()->groups;
    if (!book) return 0;
    if (mode == GROUP_NEW) {
        if (groupClash(g.edit.name, -1)) return -1;
        // With a full book nothing is appended and the result is 0, so apply goes on as if there
        // were no clash.
        if (book->groupCount >= GROUP_CAPACITY) return 0;
        book->groups[book->groupCount++] = g.edit;
        g.newGroupMark = true;
    } else {
        if (g.selected < 0 || g.selected >= book->groupCount) return 0;
        if (groupClash(g.edit.name, g.selected)) return -1;
        book->groups[g.selected] = g.edit;
    }
    if (writeNow) saveGroups();
    return 0;
}

// The recording the navigation menu stopped goes to the stored tracks, under the name typed
// or (none) its default one, and the track list shows it.
int32_t storeRecording(const uint16_t* name)
{
    if (name) qdx_scr_TrackStoreRecordedAs(name);
    else qdx_scr_TrackStoreRecorded();
    qdx_scr_SaveStored(SAVE_RECORDING_TRACK | SAVE_TRACK_SLOTS);
    return qdx_hmi_OpenScreen(SCREEN_NAVIGATION_MENU, SCREEN_TRACK_LIST, 0);
}

// Closes the field before the screen switch and returns to the opener recorded in callerId.
int32_t back()
{
    closeField();
    return qdx_hmi_SwitchScreen(SCREEN_NAME_EDIT, ne().screen.callerId);
}

// True when the place editor was itself opened from the stored places on an existing record. That
// record's own name must then not count as a clash with itself.
bool placeEditorOnExisting()
{
    const PlaceEditState& e = qdx_scr_PlacesState()->placeEdit;
    return e.screen.callerId == SCREEN_STORED_PLACES && e.screen.argument == PLACE_EDIT_EXISTING;
}

// Copies the field into the target, then treats empty and typed text separately by opener. The
// result is the next screen: the opener, the route or track list, or the message box on a clash.
// The target is written before the clash checks, so after a clash it already holds the text that
// relayout puts back into the field.
int32_t apply()
{
    NameEditState& s = ne();
    PlacesScreensState* ps = qdx_scr_PlacesState();
    uint16_t text[PLACE_NAME_UNITS] = {};
    qdx_ime_StoreFieldText(text);
    // Cuts the text to the field's limit: with 19 characters allowed, index 19 becomes the
    // terminator.
    text[IME_FIELD_MAX_CHARS] = 0;
    if (s.target) {
        std::memset(s.target, 0, PLACE_NAME_UNITS * sizeof(uint16_t));
        qdx_hmi_WideCopy(s.target, PLACE_NAME_UNITS, text);
    }
    int32_t opener = s.screen.callerId;
    intptr_t mode = s.screen.argument;
    bool empty = text[0] == 0;
    // The alert prompt follows the text: 0 when it is empty, 1000 otherwise. It is set ahead of
    // the branches because both of them simply leave for alert text.
    if (opener == SCREEN_PLACE_EDIT && mode == PLACE_ALERT_TEXT)
        ps->editBuffer.alertPrompt = empty ? 0 : ALERT_SPEAK_TEXT;
    if (empty) {
        switch (opener) {
        case SCREEN_QUICK_PLACE_EDIT:
        case SCREEN_TRACK_LIST:
        case SCREEN_ROUTE_LIST:
            if (s.target) qdx_hmi_WideCopy(s.target, PLACE_NAME_UNITS, s.initial);
            break;
        case SCREEN_PLACE_EDIT:
            // Empty alert text is a valid answer, so the first text is not put back here.
            if (mode == PLACE_ALERT_TEXT) break;
            if (s.target) qdx_hmi_WideCopy(s.target, PLACE_NAME_UNITS, s.initial);
            // The restored first name may itself belong to a stored place. For a place that is not
            // an existing record, this is checked as a typed name would be.
            if (!placeEditorOnExisting() && s.target && s.target[0] &&
                qdx_scr_StoredPlaceFindByName(s.target) >= 0)
                return clashMessage();
            break;
        case SCREEN_PLACE_GROUPS:
            // Only a new group gets a made-up name. An empty text on a rename never reaches
            // applyGroup, so the group in the book is left as it was.
            if (mode == GROUP_NEW) {
                defaultGroupName(&ps->groups.edit);
                if (applyGroup(mode, false) < 0) return clashMessage();
            }
            break;
        case SCREEN_NAVIGATION_MENU:
            closeField();
            return storeRecording(nullptr);
        case SCREEN_ROUTE_PLAN:
            if (s.target) qdx_hmi_WideCopy(s.target, PLACE_NAME_UNITS, s.initial);
            // Index 0 is left out of the comparison, here and for a typed name below. The insert
            // is committed only after this check, so a clash leaves it pending while the box is
            // shown.
            if (s.target && routeClash(s.target, 0)) return clashMessage();
            closeField();
            qdx_scr_RouteListCommitInsert();
            return qdx_hmi_OpenScreen(SCREEN_ROUTE_PLAN, SCREEN_ROUTE_LIST, 0);
        default: break;
        }
        return back();
    }
    switch (opener) {
    case SCREEN_PLACE_GROUPS:
        if (applyGroup(mode, true) < 0) return clashMessage();
        break;
    case SCREEN_ROUTE_PLAN:
        if (routeClash(text, 0)) return clashMessage();
        closeField();
        // The name is final: the route saved from route planning is written now.
        qdx_scr_RouteListCommitInsert();
        return qdx_hmi_OpenScreen(SCREEN_ROUTE_PLAN, SCREEN_ROUTE_LIST, 0);
    case SCREEN_ROUTE_LIST:
        // For the route and track lists the opener's argument serves as the index of the record
        // being renamed: with 3, record 3 is skipped and all others are compared.
        if (routeClash(text, (int32_t)mode)) return clashMessage();
        break;
    case SCREEN_TRACK_LIST:
        if (trackClash(text, (int32_t)mode)) return clashMessage();
        break;
    case SCREEN_NAVIGATION_MENU:
        // A recording that is only now being stored has no slot of its own to skip, hence -1.
        if (trackClash(text, -1)) return clashMessage();
        closeField();
        return storeRecording(text);
    case SCREEN_PLACE_EDIT:
        if (mode == PLACE_ALERT_TEXT) break;
        // An existing place is compared with all places but the selected one; a new one is
        // compared with all of them.
        if (placeClash(text, placeEditorOnExisting() ? ps->storedPlaces.selectedPlace : -1)) {
            // The place keeps its name; the box brings the typed one back into the field.
            if (s.target) qdx_hmi_WideCopy(s.target, PLACE_NAME_UNITS, text);
            return clashMessage();
        }
        break;
    default: break;
    }
    return back();
}

// Puts the first text back over whatever onInputModeChanged or a clash has left in the target,
// then returns to the opener.
int32_t cancel()
{
    NameEditState& s = ne();
    if (s.target) {
        std::memset(s.target, 0, PLACE_NAME_UNITS * sizeof(uint16_t));
        qdx_hmi_WideCopy(s.target, PLACE_NAME_UNITS, s.initial);
    }
    // A route saved from route planning waits for its name; without one it is taken out.
    if (s.screen.callerId == SCREEN_ROUTE_PLAN) qdx_scr_RouteListUndoInsert();
    return back();
}

int32_t action(int16_t index)
{
    switch (index) {
    case OK: return apply();
    case CANCEL: return cancel();
    default: return SCREEN_NAME_EDIT;
    }
}

bool usable(int index)
{
    const ScreenState& sc = ne().screen;
    if (index < 0 || index >= sc.buttons.count) return false;
    const ScreenButton& b = sc.buttons.buttons[index];
    return b.enabled && b.state != BUTTON_DISABLED;
}

int32_t onKey(const InputEvent* event)
{
    ScreenState& sc = ne().screen;
    int op = event->keyCode;
    // The input panel gets each key first; only keys it does not take move the focus or act on a
    // button.
    if (qdx_ime_PanelKey(op)) return SCREEN_NAME_EDIT;
    switch (op) {
    case KEYOP_OK:
        // With no focus, the OK key only brings the focus to Cancel; a second press is needed to
        // act.
        if (sc.focus < 0) {
            sc.focus = CANCEL;
            qdx_hmi_MarkButtonFocused(sc.focus, &sc.buttons);
            return SCREEN_NAME_EDIT;
        }
        if (!usable(sc.focus)) return SCREEN_NAME_EDIT;
        return action(sc.focus);
    case KEYOP_BACK: return cancel();
    case KEYOP_UP:
    case KEYOP_DOWN:
    case KEYOP_LEFT:
    case KEYOP_RIGHT: {
        int next = sc.focus < 0 ? CANCEL : qdx_hmi_MoveFocus(sc.focus, qdx_hmi_KeyToDirection(op), &sc.buttons);
        // A result of -1 means there is no button in that direction, and the focus stays where it
        // was.
        if (next != -1) sc.focus = (int8_t)next;
        qdx_hmi_SetButtonState(&sc.buttons, sc.focus, BUTTON_FOCUSED);
        return SCREEN_NAME_EDIT;
    }
    case 6:
    case 11:
    case 12:
    case 13:
    case 20: {
        // The map, menu and volume keys leave the editor as cancel does, then act.
        cancel();
        // The screen returned by cancel is dropped; what the common handler returns for the opener
        // decides where to go.
        return qdx_hmi_CommonKeyHandler(ne().screen.callerId, 0, op, redraw);
    }
    default: return SCREEN_NAME_EDIT;
    }
}

int32_t input(const InputEvent* event)
{
    NameEditState& s = ne();
    ScreenState& sc = s.screen;
    if (!event) return SCREEN_NAME_EDIT;
    int32_t next = SCREEN_NAME_EDIT;
    switch (event->kind) {
    case QDX_INPUT_KEY: next = onKey(event); break;
    case QDX_INPUT_PEN_DOWN: {
        int16_t hit = qdx_hmi_HitTestButtons(&sc.buttons, event);
        sc.penDown = hit;
        if (hit != -1) {
            sc.focus = (int8_t)hit;
            qdx_hmi_MarkButtonPressedQuiet(hit, &sc.buttons);
        }
        break;
    }
    case QDX_INPUT_PEN_UP: {
        if (sc.penDown == -1) break;
        int16_t down = sc.penDown;
        int16_t hit = qdx_hmi_HitTestButtons(&sc.buttons, event);
        sc.penDown = -1;
        // Only a press and release on the same own button acts. Pressing OK and lifting on Cancel
        // does nothing but show the focus again. Panel keys hit here take the focus but no action;
        // their typing goes through the pen hooks at the end.
        if (hit != -1 && hit == down && (hit == OK || hit == CANCEL)) next = action(hit);
        else qdx_hmi_MarkButtonFocused(sc.focus, &sc.buttons);
        break;
    }
    default: break;
    }
    if (next != SCREEN_NAME_EDIT) {
        // Any other next screen marks the editor as leaving, the message box included. enter
        // clears the mark again when relayout brings the editor back.
        s.leaving = true;
        if (next != SCREEN_KEYWORD_SEARCH) closeField();
    }
    return next;
}

// The panel's backspace takes the keyboard's pictures in every mode, and its search key,
// which has nothing to search here, is taken out.
void adaptPanelKeys()
{
    ScreenButton* b = qdx_hmi_ButtonStore();
    int backspace = (int)PANEL_FIRST + (int)IME_REL_FUNCTION + 3;
    int searchKey = (int)PANEL_FIRST + (int)IME_REL_FUNCTION + 6;
    ScreenButton& k = b[backspace];
    k.enabled = 1;
    if (k.state == BUTTON_DISABLED) k.state = BUTTON_NORMAL;
    qdx_hmi_SetButtonPictures(&k, qdx_scr_Picture(BACKSPACE_FAMILY), qdx_scr_Picture(BACKSPACE_FAMILY + 2),
                              qdx_scr_Picture(BACKSPACE_FAMILY + 1), qdx_scr_Picture(BACKSPACE_FAMILY));
    // The corners are inclusive, so a picture 40 wide at x1 100 ends at x2 139.
    k.x2 = (int16_t)(k.x1 + qdx_scr_PictureWidth(BACKSPACE_FAMILY) - 1);
    k.y2 = (int16_t)(k.y1 + qdx_scr_PictureHeight(BACKSPACE_FAMILY) - 1);
    b[searchKey].enabled = 0;
}

// The field's box and the name typed so far, so that the name shows whatever the edit
// line itself draws.
void drawField(int surface)
{
    int x = 0, y = 0, w = 0, h = 0;
    fieldRect(ne().handwritingPlaces, &x, &y, &w, &h);
    // A field with no room inside its border is not drawn at all.
    if (w <= 2 || h <= 2) return;
    qdx_gfx_DrawRect(x, y, x + w - 1, y + h - 1, 1, FIELD_BORDER, FIELD_FILL, surface);
    uint16_t text[PLACE_NAME_UNITS] = {};
    qdx_ime_StoreFieldText(text);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, x + 4, y, x + w - 3, y + h - 1, text, FIELD_TEXT, -1, FIELD_TEXT_KIND,
                           surface);
}

int32_t draw(const ScreenEntry*)
{
    NameEditState& s = ne();
    ScreenState& sc = s.screen;
    int surface = qdx_scr_Surface();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    adaptPanelKeys();
    qdx_hmi_DrawScreenBackground();
    // While leaving, the draw ends after the background, before any field or panel call and before
    // the surface is copied, since the field may already be closed.
    if (s.leaving) return 0;
    qdx_hmi_DrawTitlePicture(TITLE_PICTURE, surface);
    if (sc.focus != -1) qdx_hmi_ApplyFocusState(&sc.buttons, sc.focus);
    qdx_ime_UpdateCandidatePageKeys();
    qdx_hmi_DrawButtons(&sc.buttons);
    qdx_scr_DrawPanelFaces(PANEL_FIRST, s.field.panelType, s.field.panelHidden);
    drawField(surface);
    qdx_ime_DrawTextField();
    qdx_ime_ShowEdit(0);
    qdx_ime_ShowHandwriting();
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

// Order matters: layout builds the button set that installField reads. The focus starts on Cancel,
// so an OK key pressed straight after opening cancels.
int32_t enter()
{
    NameEditState& s = ne();
    s.leaving = false;
    layout();
    installField();
    s.screen.focus = CANCEL;
    s.screen.penDown = -1;
    return 0;
}

// Rebuilds the screen on the way back from another one and keeps text and focus. enter resets the
// focus and, through installField, overwrites the target with the new field's text. Both are
// therefore saved first and put back afterwards, and the field is then filled from the saved copy.
int32_t relayout(int32_t)
{
    NameEditState& s = ne();
    uint16_t kept[PLACE_NAME_UNITS] = {};
    if (s.target) qdx_hmi_WideCopy(kept, PLACE_NAME_UNITS, s.target);
    closeField();
    int8_t focus = s.screen.focus;
    enter();
    s.screen.focus = focus;
    if (s.target) qdx_hmi_WideCopy(s.target, PLACE_NAME_UNITS, kept);
    qdx_ime_SetFieldTextCaret(kept);
    return 0;
}

int32_t open(int32_t opener, intptr_t mode) { return qdx_scr_NameEditOpen(opener, mode); }

int32_t penDown(const InputEvent* event, const ScreenEntry*)
{
    // The pen hooks return 1 when the input panel took the event and 0 otherwise, also for a null
    // event.
    return event && qdx_ime_PanelPenDown(event->x, event->y) ? 1 : 0;
}
int32_t penUp(const InputEvent* event, const ScreenEntry*)
{
    return event && qdx_ime_PanelPenUp(event->x, event->y) ? 1 : 0;
}
int32_t penMove(const InputEvent* event, const ScreenEntry*)
{
    return event && qdx_ime_PanelPenMove(event->x, event->y) ? 1 : 0;
}

}  // namespace

// Opens the editor with no target; the opener must call qdx_scr_NameEditSetText afterwards, as
// this call clears target and first text. The target is cleared before enter because installing
// the field copies its text into any target set, which would overwrite the buffer of the previous
// opener.
int32_t qdx_scr_NameEditOpen(int32_t openerId, intptr_t mode)
{
    NameEditState& s = ne();
    closeField();
    s.screen.callerId = openerId;
    s.screen.argument = mode;
    s.target = nullptr;
    std::memset(s.initial, 0, sizeof s.initial);
    qdx_hmi_SetCurrentScreenId(SCREEN_NAME_EDIT);
    enter();
    return SCREEN_NAME_EDIT;
}

// Keeps the pointer and not a copy, so the buffer must stay valid until the editor is left. The
// first text is copied up to the field's limit and shown in the field. A null target gives an
// empty field, and what is typed is then not written back.
void qdx_scr_NameEditSetText(uint16_t* target)
{
    NameEditState& s = ne();
    s.target = target;
    std::memset(s.initial, 0, sizeof s.initial);
    if (target) {
        for (int i = 0; i < IME_FIELD_MAX_CHARS && target[i]; ++i) s.initial[i] = target[i];
    }
    qdx_ime_SetFieldTextCaret(s.initial);
}

// For leaving the editor from outside. Only a route from route planning has an insert pending, and
// it is kept under the first text rather than the typed one.
void qdx_scr_NameEditAbandon()
{
    NameEditState& s = ne();
    if (s.screen.callerId != SCREEN_ROUTE_PLAN) return;
    qdx_scr_RouteListKeepPendingInsert(s.initial);
}

const ScreenEntry qdx_scr_NameEditScreen = {
    .id = SCREEN_NAME_EDIT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = penDown,
    .penUp = penUp,
    .penMove = penMove,
};
