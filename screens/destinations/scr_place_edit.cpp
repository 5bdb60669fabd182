// The place editor (screen 680003): the details of the one place being created or edited,
// the address book's edit buffer: its name, icon, sound, alert text and position, and the
// save that adds a new place or writes an edited one back. The buffer is filled by whoever
// opens the editor (the map screens for a new point, the list for a stored place); nothing
// reaches the address book before save.
//
// An edited place goes back over the place the list had selected and is written at once.
// Name and alert text are typed in the name editor, so on a unit without text entry their
// fields take no tap, and the alert text's caption and field are not shown at all.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Slot numbers of the fixed buttons. The same number places a button in layout(), comes back from
// the pen's hit test, stands in the focus and selects the case in action(). The icon slots start
// at a run-time position above POSITION, so a button added here must keep POSITION the highest.
enum : int16_t {
    SAVE = 0,
    BACK = 1,
    MAP = 2,
    PANEL = 3,
    NAME_LABEL = 4,
    SOUND_LABEL = 5,
    TEXT_LABEL = 6,
    NAME_FIELD = 7,
    SOUND_FIELD = 8,
    TEXT_FIELD = 9,
    POSITION = 10,
};
constexpr int32_t SAVE_FAMILY = 1357, BACK_FAMILY = 907, MAP_FAMILY = 903, PANEL_PICTURE = 601;
constexpr int32_t NAME_LABEL_PICTURE = 598, SOUND_LABEL_PICTURE = 599, TEXT_LABEL_PICTURE = 600;
constexpr int32_t FIELD_FAMILY = 1442, POSITION_FAMILY = 733, TITLE_PICTURE = 1670;
constexpr int ICON_COUNT = 24;
constexpr int32_t FOCUS_OUTLINE = 0x00FFFF, CHOSEN_OUTLINE = 0x0000FF;
constexpr intptr_t NAME_MODE = 0, ALERT_TEXT_MODE = 9;
// Arguments of the screens a saved new place goes on to.
constexpr intptr_t LIST_AFTER_ADD = 20, CHOICE_FROM_ALL = 40, CHOICE_AFTER_ADD = 3;
// Values of alertPrompt that lie outside the prompt rows. They must be tested before the value is
// used as a row, because promptCaption() turns both into row 0.
constexpr int16_t PROMPT_SPEAK_NAME = 999, PROMPT_SPEAK_TEXT = 1000;

PlaceEditState& pe() { return qdx_scr_PlacesState()->placeEdit; }
StoredPlace& buffer() { return qdx_scr_PlacesState()->editBuffer; }
const PlaceEditGeometry& geometry() { return qdx_lay_Store()->placeEdit; }

// Gives the rectangle of icon k, filling the grid row by row. With six icons per row, k = 8 lands
// in column 2 of row 1. A step is the size of icon k itself plus the gap, so the grid is even only
// while the icons share one size.
void iconRect(int k, int* x, int* y, int* w, int* h)
{
    const PlaceEditGeometry& g = geometry();
    int cols = g.iconsPerRow > 0 ? g.iconsPerRow : 1;
    // Drawn far left of the screen just to learn the icon's width and height; the two lines below
    // need both.
    qdx_scr_DrawPlaceIcon(k, -20000, 0, w, h);
    *x = g.iconGridX + (k % cols) * (*w + g.iconColumnGap);
    *y = g.iconGridY + (k / cols) * (*h + g.iconRowGap);
}

// Fills the button store from the geometry and returns the slot after the last icon, which enter()
// and relayout() turn into the button set. It also sets firstIcon, on which action(), draw() and
// drawContent() depend.
int16_t layout()
{
    const PlaceEditGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(SAVE, g.saveButtonX, g.saveButtonY, SAVE_FAMILY);
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    // The corners are inclusive: a panel at 10 with width 100 ends at 109. The panel has a slot
    // but is disabled, so the OK key does nothing on it.
    qdx_scr_PlaceArea(PANEL, g.iconPanelX, g.iconPanelY, g.iconPanelX + g.iconPanelWidth - 1,
                      g.iconPanelY + g.iconPanelHeight - 1, false)
        ->enabled = 0;
    qdx_scr_PlaceStill(NAME_LABEL, g.nameLabelX, g.nameLabelY, NAME_LABEL_PICTURE);
    qdx_scr_PlaceStill(SOUND_LABEL, g.soundLabelX, g.soundLabelY, SOUND_LABEL_PICTURE);
    ScreenButton* textLabel = qdx_scr_PlaceStill(TEXT_LABEL, g.secondTextLabelX, g.secondTextLabelY, TEXT_LABEL_PICTURE);
    qdx_scr_PlaceFamily3(NAME_FIELD, g.nameFieldX, g.nameFieldY, FIELD_FAMILY);
    qdx_scr_PlaceFamily3(SOUND_FIELD, g.soundFieldX, g.soundFieldY, FIELD_FAMILY);
    ScreenButton* textField = qdx_scr_PlaceFamily3(TEXT_FIELD, g.secondTextFieldX, g.secondTextFieldY, FIELD_FAMILY);
    // The name field stays enabled here; action() turns its tap away instead.
    if (!qdx_scr_TextEntry()) {
        if (textLabel) textLabel->enabled = 0;
        if (textField) textField->enabled = 0;
    }
    qdx_scr_PlaceFamily(POSITION, g.positionButtonX, g.positionButtonY, POSITION_FAMILY);
    // The configured slot counts only when it lies above the fixed buttons: 0 gives 11, 20 stays
    // 20. Otherwise the icon areas would overwrite the fields.
    int first = g.firstIconSlot > POSITION ? g.firstIconSlot : POSITION + 1;
    pe().firstIcon = (int16_t)first;
    for (int k = 0; k < ICON_COUNT && first + k < MAX_SCREEN_BUTTONS; ++k) {
        int x = 0, y = 0, w = 0, h = 0;
        iconRect(k, &x, &y, &w, &h);
        qdx_scr_PlaceArea(first + k, x, y, x + w - 1, y + h - 1, true);
    }
    return (int16_t)(first + ICON_COUNT);
}

// Both parts must match, as the list may open the editor with another argument. They are set on
// opening, and enter() and relayout() leave them alone.
bool existingPlace() { return pe().screen.callerId == SCREEN_STORED_PLACES && pe().screen.argument == PLACE_EDIT_EXISTING; }

// Only sets the group the list is filtered by; nothing is written to the store here.
void saveCurrentGroupToList(const PlaceGroup& group)
{
    PlacesScreensState* ps = qdx_scr_PlacesState();
    ps->storedPlaces.filter = group;
}

// Adds the buffer as a new place and returns the next screen. Unless the add was started from the
// list with a usable group, the user goes on to the group choice.
int32_t saveNew()
{
    PlacesScreensState* ps = qdx_scr_PlacesState();
    int32_t shown = qdx_scr_StoredPlacesAddPicked();
    // Any result but -1 is already the screen to show, and the group steps are skipped.
    if (shown != -1) return shown;
    StoredPlacesState& list = ps->storedPlaces;
    AddressBook* book = qdx_scr_AddressBook();
    if (!list.addingFromList || !book)
        return qdx_hmi_OpenScreen(SCREEN_PLACE_EDIT, SCREEN_GROUP_CHOICE, CHOICE_AFTER_ADD);
    int16_t g = list.addGroupIndex;
    // The empty group has id 0, so an index outside the book ends at the group choice below.
    PlaceGroup group{};
    if (g >= 0 && g < book->groupCount) group = book->groups[g];
    ps->groups.selected = g;
    saveCurrentGroupToList(group);
    if (group.id == 0) return qdx_hmi_OpenScreen(SCREEN_PLACE_EDIT, SCREEN_GROUP_CHOICE, CHOICE_FROM_ALL);
    // The selection is taken as the place just added, so it is read after the add. The group id
    // goes into the book's record and the buffer alike, and before the save so that it is stored
    // too.
    int32_t added = list.selectedPlace;
    if (added >= 0 && added < book->count) book->places[added].groupId = (int16_t)group.id;
    buffer().groupId = (int16_t)group.id;
    list.addingFromList = false;
    qdx_scr_SaveStored(SAVE_PLACES);
    return qdx_scr_StoredPlacesOpen(SCREEN_PLACE_EDIT, LIST_AFTER_ADD);
}

// Saves by one of two paths and asks for a map redraw on both. If the selected index no longer
// fits the book, an edited place is not written, yet the list is still shown.
int32_t save()
{
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
    if (!existingPlace()) return saveNew();
    AddressBook* book = qdx_scr_AddressBook();
    int32_t i = qdx_scr_PlacesState()->storedPlaces.selectedPlace;
    if (book && i >= 0 && i < book->count) {
        book->places[i] = buffer();
        // Written at once like every other change of the places: the list shows the edited
        // place from now on, and a power cut before the next save must not undo it.
        qdx_scr_SaveStored(SAVE_PLACES);
    }
    return qdx_hmi_SwitchScreen(SCREEN_PLACE_EDIT, SCREEN_STORED_PLACES);
}

int32_t editText(uint16_t* text, intptr_t mode)
{
    qdx_scr_NameEditOpen(SCREEN_PLACE_EDIT, mode);
    qdx_scr_NameEditSetText(text);
    return SCREEN_NAME_EDIT;
}

// Carries out a button and returns the screen to show next; SCREEN_PLACE_EDIT means stay.
int32_t action(int16_t index)
{
    PlaceEditState& s = pe();
    // The icon range is known only at run time and cannot be a case label. With firstIcon 11, slot
    // 14 chooses icon 3. Only the buffer changes.
    if (index >= s.firstIcon && index < s.firstIcon + ICON_COUNT) {
        buffer().iconIndex = index - s.firstIcon;
        return SCREEN_PLACE_EDIT;
    }
    switch (index) {
    case SAVE: return save();
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_PLACE_EDIT, s.screen.callerId);
    case MAP: return qdx_hmi_GoToMainMap();
    case NAME_FIELD:
        if (!qdx_scr_TextEntry()) return SCREEN_PLACE_EDIT;
        return editText(buffer().name, NAME_MODE);
    case SOUND_FIELD: return qdx_hmi_OpenScreen(SCREEN_PLACE_EDIT, SCREEN_PLACE_ALERT, 0);
    case TEXT_FIELD:
        if (!qdx_scr_TextEntry()) return SCREEN_PLACE_EDIT;
        return editText(buffer().alertText, ALERT_TEXT_MODE);
    case POSITION:
        // The place map gets its point through the parameter record, so this is filled before that
        // screen opens.
        if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) {
            p->chosenX = buffer().x;
            p->chosenY = buffer().y;
        }
        return qdx_hmi_OpenScreen(SCREEN_PLACE_EDIT, SCREEN_PLACE_MAP, 0);
    default: return SCREEN_PLACE_EDIT;
    }
}

// Draws a frame of four bars just inside the button's edge. A button from 0 to 49 gets bars at 2
// to 3 and 46 to 47.
void outline(const ScreenButton& b, int32_t colour, int surface)
{
    int x1 = b.x1 + 2, y1 = b.y1 + 2, x2 = b.x2 - 2, y2 = b.y2 - 2;
    // Below this size opposite bars would overlap: a width of 0 to 6 leaves 2 to 4, too narrow for
    // two bars.
    if (x2 - x1 < 3 || y2 - y1 < 3) return;
    qdx_gfx_DrawRect(x1, y1, x2, y1 + 1, 1, colour, colour, surface);
    qdx_gfx_DrawRect(x1, y2 - 1, x2, y2, 1, colour, colour, surface);
    qdx_gfx_DrawRect(x1, y1, x1 + 1, y2, 1, colour, colour, surface);
    qdx_gfx_DrawRect(x2 - 1, y1, x2, y2, 1, colour, colour, surface);
}

// A row outside the table falls back to row 0, so a stored prompt number of any value gives a
// caption.
const uint16_t* promptCaption(int row)
{
    const PostLayoutTables* t = qdx_lay_PostLayoutTables();
    if (row < 0 || row >= VOICE_PROMPT_CHOICE_COUNT) row = 0;
    return t->voicePromptChoices[row].caption;
}

// Centres the text in the field's rectangle from the button store, so layout() must have run.
void fieldText(int16_t index, const uint16_t* text, int surface)
{
    const PlaceEditGeometry& g = geometry();
    const ScreenButton& b = qdx_hmi_ButtonStore()[index];
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, b.x1, b.y1, b.x2, b.y2, text, (int32_t)g.fieldTextColour,
                           -1, g.fieldTextSize, surface);
}

// Paints what the button drawing leaves out. The chosen icon's outline comes last and covers the
// focus outline when both fall on one icon.
int32_t drawContent()
{
    PlaceEditState& s = pe();
    const PlaceEditGeometry& g = geometry();
    const StoredPlace& p = buffer();
    int surface = qdx_scr_Surface();
    qdx_scr_DrawPicture(PANEL_PICTURE, g.iconPanelX, g.iconPanelY, surface);
    const ScreenButton* b = qdx_hmi_ButtonStore();
    for (int k = 0; k < ICON_COUNT; ++k) qdx_scr_DrawPlaceIcon(k, b[s.firstIcon + k].x1, b[s.firstIcon + k].y1, nullptr, nullptr);
    int focus = s.screen.focus;
    if (focus >= s.firstIcon && focus < s.firstIcon + ICON_COUNT) outline(b[focus], FOCUS_OUTLINE, surface);
    fieldText(NAME_FIELD, p.name, surface);
    // The sound field names the place when it speaks the name; a spoken alert text shows as
    // no sound here, the text itself stands in the third field.
    const uint16_t* sound = p.alertPrompt == PROMPT_SPEAK_NAME ? p.name
                            : p.alertPrompt == PROMPT_SPEAK_TEXT ? promptCaption(0)
                                                                 : promptCaption(p.alertPrompt);
    fieldText(SOUND_FIELD, sound, surface);
    // The typed text shows only while it is the prompt in use; otherwise the field carries the
    // caption of row 0.
    if (qdx_scr_TextEntry())
        fieldText(TEXT_FIELD, p.alertPrompt == PROMPT_SPEAK_TEXT ? p.alertText : promptCaption(0), surface);
    // A new place has icon -1 and gets no outline.
    if (p.iconIndex >= 0 && p.iconIndex < ICON_COUNT) outline(b[s.firstIcon + p.iconIndex], CHOSEN_OUTLINE, surface);
    return 0;
}

void redraw() { qdx_hmi_RedrawCurrentScreen(); }

int32_t onKey(const InputEvent* event)
{
    ScreenState& sc = pe().screen;
    int op = event->keyCode;
    switch (op) {
    case KEYOP_OK: {
        // Without a focus, the first OK only puts it on the back button; a second one acts.
        if (sc.focus < 0) {
            sc.focus = BACK;
            return SCREEN_PLACE_EDIT;
        }
        const ScreenButton& b = sc.buttons.buttons[sc.focus];
        if (!b.enabled || b.state == BUTTON_DISABLED) return SCREEN_PLACE_EDIT;
        return action(sc.focus);
    }
    case KEYOP_BACK: return action(BACK);
    case KEYOP_UP:
    case KEYOP_DOWN:
    case KEYOP_LEFT:
    case KEYOP_RIGHT: {
        int next = qdx_hmi_MoveFocus(sc.focus, qdx_hmi_KeyToDirection(op), &sc.buttons);
        // On -1 the focus stays put. It is stored in eight bits, so slot numbers must stay below
        // 128.
        if (next != -1) sc.focus = (int8_t)next;
        return SCREEN_PLACE_EDIT;
    }
    default:
        if (COMMON_KEYS_MENU & keyOpBit(op)) return qdx_hmi_CommonKeyHandler(SCREEN_PLACE_EDIT, 0, op, redraw);
        return SCREEN_PLACE_EDIT;
    }
}

// A pen tap acts on release, and only if the pen lifts over the button it went down on. The focus
// moves at pen down and stays there even if the pen slides off.
int32_t input(const InputEvent* event)
{
    ScreenState& sc = pe().screen;
    if (!event) return SCREEN_PLACE_EDIT;
    switch (event->kind) {
    case QDX_INPUT_KEY: return onKey(event);
    case QDX_INPUT_PEN_DOWN: {
        int16_t hit = qdx_hmi_HitTestButtons(&sc.buttons, event);
        sc.penDown = hit;
        if (hit != -1) sc.focus = (int8_t)hit;
        return SCREEN_PLACE_EDIT;
    }
    case QDX_INPUT_PEN_UP: {
        if (sc.penDown == -1) return SCREEN_PLACE_EDIT;
        int16_t down = sc.penDown;
        int16_t hit = qdx_hmi_HitTestButtons(&sc.buttons, event);
        // Cleared before the checks and the action, so a release elsewhere also ends the tap.
        sc.penDown = -1;
        if (hit == -1 || hit != down) return SCREEN_PLACE_EDIT;
        return action(hit);
    }
    default: return SCREEN_PLACE_EDIT;
    }
}

int32_t draw(const ScreenEntry*)
{
    PlaceEditState& s = pe();
    int surface = qdx_scr_Surface();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_hmi_DrawScreenBackground();
    qdx_hmi_DrawBottomBar();
    qdx_hmi_DrawTitlePicture(TITLE_PICTURE, surface);
    // The icons are painted by the screen itself; the button drawing sees only the rest.
    ButtonSet own = qdx_hmi_MakeButtonSet(s.firstIcon);
    int focus = s.screen.focus;
    // A focused icon lies outside this set; drawContent() outlines it instead.
    if (focus >= 0 && focus < s.firstIcon) qdx_hmi_ApplyFocusState(&own, focus);
    qdx_hmi_DrawButtons(&own);
    // Follows the buttons, because the field texts lie over the field pictures. The finished
    // picture is then copied to surface 0.
    drawContent();
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

int32_t enter()
{
    PlaceEditState& s = pe();
    s.screen.buttons = qdx_hmi_MakeButtonSet(layout());
    s.screen.focus = BACK;
    s.screen.penDown = -1;
    return 0;
}

// Places the buttons anew but, unlike enter(), keeps the focus and the pen state.
int32_t relayout(int32_t)
{
    PlaceEditState& s = pe();
    s.screen.buttons = qdx_hmi_MakeButtonSet(layout());
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_PlaceEditOpen(caller, argument); }

}  // namespace

// Stores who opened the editor, which decides where back leads and whether save adds or
// overwrites. The edit buffer is not touched, so it must be filled separately.
int32_t qdx_scr_PlaceEditOpen(int32_t callerId, intptr_t argument)
{
    PlaceEditState& s = pe();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_PLACE_EDIT);
    enter();
    return SCREEN_PLACE_EDIT;
}

// Resets the whole buffer first, so nothing of the last edited place carries over. A null name
// leaves the name empty. Otherwise a fixed number of bytes is copied whatever the text's length,
// so the source must be at least that long.
void qdx_scr_PlaceEditFillNew(int32_t x, int32_t y, const uint8_t* name40)
{
    StoredPlace& b = buffer();
    b = StoredPlace{};
    b.x = x;
    b.y = y;
    // The name bytes are UTF-16 in the machine's order; the last unit stays the terminator.
    if (name40) std::memcpy(b.name, name40, sizeof b.name - sizeof b.name[0]);
    // Set explicitly, since the zero from the reset would mean the first icon is chosen.
    b.iconIndex = -1;
    b.alertPrompt = 0;
}

const ScreenEntry qdx_scr_PlaceEditScreen = {
    .id = SCREEN_PLACE_EDIT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
