// What the address book's screens share: their block of the screens' record, the program's
// address book, the save of a changed part, and the two look-ups by name that the list, the
// place editor and the name editor all make.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/hmi_resources.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

// Gives the address book's screens their common state, look-ups by name and saving, and runs the
// shared part of their list screens. A PlacesListScreen record describes such a screen:
// qdx_scr_PlacesListInput turns keys and pen events into a button index, and
// qdx_scr_PlacesListAction passes that index to the list or to the screen's own action. What comes
// back is the id of the screen to show next, the screen's own id meaning that it stays. The
// look-ups return -1 both when nothing matches and when there is no address book.
PlacesScreensState* qdx_scr_PlacesState() { return &qdx_scr_State()->places; }

// Null while there is no system record, so callers have to check it before use.
AddressBook* qdx_scr_AddressBook()
{
    HmiSystem* sys = qdx_hmi_System();
    return sys ? sys->book : nullptr;
}

// Without the run's parameter files or their loaded record nothing is written, and the caller is
// not told.
void qdx_scr_SaveStored(uint32_t mask)
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, mask);
}

namespace {

bool sameName(const uint16_t* a, const uint16_t* b)
{
    // At most 20 units are compared, so a name that fills its buffer without a terminator is not
    // read past its end; two such names that agree in all 20 count as the same.
    for (int i = 0; i < PLACE_NAME_UNITS; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

}  // namespace

int32_t qdx_scr_StoredPlaceFindByName(const uint16_t* name)
{
    const AddressBook* book = qdx_scr_AddressBook();
    if (!book || !name) return -1;
    // The capacity bounds the loop as well as the count, so a count too large for the array does
    // not lead past it. With duplicate names the lowest index wins.
    for (int32_t i = 0; i < book->count && i < PLACE_CAPACITY; ++i)
        if (sameName(book->places[i].name, name)) return i;
    return -1;
}

int32_t qdx_scr_OtherGroupId()
{
    const AddressBook* book = qdx_scr_AddressBook();
    if (!book) return -1;
    // The name comes from the message texts, so the match depends on the group being stored under
    // exactly the wording of that table.
    const uint16_t* other = qdx_hmi_TextW(&qdx_hmi_MessageTexts()->placeGroup[9]);
    for (int i = 0; i < book->groupCount && i < GROUP_CAPACITY; ++i)
        if (sameName(book->groups[i].name, other)) return book->groups[i].id;
    return -1;
}

void qdx_scr_DrawPlaceIcon(int32_t icon, int x, int y, int* width, int* height)
{
    const SkinPicture* p = qdx_lay_PlaceIcon(icon);
    // A number without a picture falls back to icon 0; if that is missing too, the size given is 0
    // by 0.
    if (!p) p = qdx_lay_PlaceIcon(0);
    if (width) *width = p ? p->width : 0;
    if (height) *height = p ? p->height : 0;
    ResourceState* rs = static_cast<ResourceState*>(qdx_hmi_Widgets()->resources);
    // The size is already written at this point, so measuring works without loaded resources and
    // draws nothing.
    if (!rs || !p || x < -10000) return;
    qdx_hmi_DrawResourceImage(rs, x, y, p->width, p->height, p, BUTTON_COLOUR_KEY, qdx_scr_Surface(), false);
}

namespace {

void redrawCurrent() { qdx_hmi_RedrawCurrentScreen(); }

// Both the enabled flag and the drawn state must allow the button; an index of -1 or past the
// count is refused before the array is read.
bool usableButton(const ScreenState& sc, int index)
{
    if (index < 0 || index >= sc.buttons.count) return false;
    const ScreenButton& b = sc.buttons.buttons[index];
    return b.enabled && b.state != BUTTON_DISABLED;
}

}  // namespace

int32_t qdx_scr_PlacesListAction(const PlacesListScreen* t, int16_t index)
{
    if (index >= t->firstListButton) {
        if (!qdx_hmi_ListAction(t->list, index)) return t->id;
        // A result of 0 from the list means no change of screen, so it is turned into this
        // screen's id. With firstListButton 7, index 6 goes to the screen's own action and index 7
        // comes here.
        int32_t next = t->list->lastResult;
        return next == 0 ? t->id : next;
    }
    return t->action(index);
}

int32_t qdx_scr_PlacesListInput(const PlacesListScreen* t, const InputEvent* event)
{
    ScreenState& sc = *t->screen;
    if (!event) return t->id;
    if (event->kind == QDX_INPUT_KEY) {
        int op = event->keyCode;
        if (op == KEYOP_OK) {
            // The first OK without a focus only shows where the focus is; it takes a second OK to
            // run that button.
            if (sc.focus < 0) {
                sc.focus = t->okDefault;
                qdx_hmi_MarkButtonFocused(sc.focus, &sc.buttons);
                return t->id;
            }
            // OK acts only on a button that may be used now.
            if (!usableButton(sc, sc.focus)) return t->id;
            return qdx_scr_PlacesListAction(t, sc.focus);
        }
        if (op == KEYOP_BACK) return t->action(t->backIndex);
        int focus = sc.focus;
        // The list sees the key before the arrows are handled below, so it can scroll its rows
        // instead of letting the focus leave them. The focus is copied through an int because the
        // state keeps it in 8 bits.
        if (qdx_hmi_ListOnKey(t->list, &focus, op)) {
            sc.focus = (int8_t)focus;
            qdx_hmi_ListUpdateButtons(t->list);
            return t->id;
        }
        switch (op) {
        case KEYOP_UP:
        case KEYOP_DOWN:
        case KEYOP_LEFT:
        case KEYOP_RIGHT: {
            int next = qdx_hmi_MoveFocus(sc.focus, qdx_hmi_KeyToDirection(op), &sc.buttons);
            // With -1 there is no button in that direction and the focus stays where it was.
            if (next != -1) sc.focus = (int8_t)next;
            qdx_hmi_SetButtonState(&sc.buttons, sc.focus, BUTTON_FOCUSED);
            return t->id;
        }
        default:
            if (COMMON_KEYS_MENU & keyOpBit(op)) return qdx_hmi_CommonKeyHandler(t->id, 0, op, redrawCurrent);
            return t->id;
        }
    }
    if (event->kind == QDX_INPUT_PEN_DOWN) {
        int16_t hit = qdx_hmi_HitTestButtons(&sc.buttons, event);
        // A pen down only notes the button; the action waits for the release on the same one.
        sc.penDown = hit;
        if (hit != -1) sc.focus = (int8_t)hit;
        // A page button under the pen turns its page here; its release has nothing left to do.
        if (qdx_hmi_ListPenTurnsPage(t->list, event)) sc.penDown = -1;
        int focus = sc.focus;
        qdx_hmi_ListOnPen(&focus, event, &sc.buttons, t->list, redrawCurrent);
        sc.focus = (int8_t)focus;
        return t->id;
    }
    if (event->kind == QDX_INPUT_PEN_UP) {
        if (sc.penDown == -1) return t->id;
        int16_t down = sc.penDown;
        int16_t hit = qdx_hmi_HitTestButtons(&sc.buttons, event);
        sc.penDown = -1;
        if (hit == -1 || hit != down) {
            // The pen slid off the button before the release: its pressed look is taken back and
            // nothing runs.
            qdx_hmi_MarkButtonPressed(down, &sc.buttons, 0);
            return t->id;
        }
        if (!usableButton(sc, hit)) return t->id;
        int32_t next = qdx_scr_PlacesListAction(t, hit);
        // Only when the screen stays does the button need its pressed look removed.
        if (next == t->id) qdx_hmi_MarkButtonPressed(hit, &sc.buttons, 0);
        return next;
    }
    return t->id;
}

int32_t qdx_scr_PlacesListDraw(const PlacesListScreen* t)
{
    ScreenState& sc = *t->screen;
    int surface = qdx_scr_Surface();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_hmi_DrawScreenBackground();
    qdx_hmi_DrawTitlePicture(t->titlePicture, surface);
    // The button states are brought up to date before the focus is laid over them, and the rows
    // come after the buttons so that their contents are not painted over. The finished picture is
    // copied to surface 0 in one go.
    if (t->updateButtons) t->updateButtons();
    if (sc.focus != -1) qdx_hmi_ApplyFocusState(&sc.buttons, sc.focus);
    qdx_hmi_ListDraw(t->list);
    qdx_hmi_DrawButtons(&sc.buttons);
    qdx_hmi_ListDrawRows(t->list);
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

int32_t qdx_scr_PlacesNotice(int32_t returnScreen, const uint16_t* text, int buttons, void (*onOk)(int), int okArg)
{
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    d->returnScreen = returnScreen;
    d->onOk = onOk;
    // The argument is kept in 16 bits, so an index passed here must not exceed 32767.
    d->okArg = (int16_t)okArg;
    d->icon = buttons == 2 ? 1 : 0;
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&qdx_hmi_MessageTexts()->boxTitle[0]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, text);
    return qdx_scr_MessageBoxShow(returnScreen, buttons);
}
