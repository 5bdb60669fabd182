// The plain list screens of the search (the transit city and the city choices): back and
// map buttons and a list of districts, without a text field or an input panel. Both lay
// themselves out by the city choice's record. The list's keys come first, then OK, back, the
// direction keys and the keys every screen shares.
#include <cstring>

#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Entering stores the row count, resets focus and pen, sets up the list and then runs the layout,
// which can be run again alone because it takes count and marked row from the state. Key presses
// and pen releases both end in runAction, which returns the id of the screen to show next, or the
// screen's own id to stay. Button indexes below 2 go to the screen's own action, and those from 2
// up to the list. The pen routine works on any screen state and list passed to it, and the two
// name helpers at the end need no list at all.
enum : int16_t { BACK = 0, MAP = 1, OWN_BUTTONS = 2 };

void redraw() { qdx_hmi_RedrawCurrentScreen(); }

// The range test comes first because the focus can be -1, which must not reach the table.
bool usable(const ScreenState* s, int index)
{
    if (index < 0 || index >= s->buttons.count) return false;
    const ScreenButton& b = s->buttons.buttons[index];
    return b.enabled && b.state != BUTTON_DISABLED;
}

int32_t runAction(const SearchListScreen* t, int16_t index)
{
    SearchListState* s = t->state;
    if (index >= OWN_BUTTONS) {
        if (!qdx_hmi_ListAction(&s->list, index)) return t->id;
        int32_t next = s->list.lastResult;
        // A last result of 0 means the list names no other screen, so it is turned into this
        // screen's own id.
        return next == 0 ? t->id : next;
    }
    return t->action ? t->action(index) : t->id;
}

int32_t onKey(const SearchListScreen* t, const InputEvent* event)
{
    SearchListState* s = t->state;
    ScreenState* sc = &s->screen;
    int op = event->keyCode;
    int focus = sc->focus;
    // The list sees the key before the switch does, so a key it takes never moves the button focus
    // as well. It works on an int copy, since the stored focus is an int8_t, and the copy is
    // written back only when the key was taken.
    if (qdx_hmi_ListOnKey(&s->list, &focus, op)) {
        sc->focus = (int8_t)focus;
        qdx_hmi_ListUpdateButtons(&s->list);
        return t->id;
    }
    switch (op) {
    case KEYOP_OK: {
        // Without a focus the first OK only puts it on the map button; a second OK is needed to
        // run it.
        if (sc->focus < 0) {
            sc->focus = 1;
            qdx_hmi_MarkButtonFocused(sc->focus, &sc->buttons);
            return t->id;
        }
        if (!usable(sc, sc->focus)) return t->id;
        // Taken before the action runs, so the pressed mark below lands on the button acted on
        // even if the action moves the focus.
        int16_t index = sc->focus;
        int32_t next = runAction(t, index);
        if (next == t->id) qdx_hmi_MarkButtonPressed(index, &sc->buttons, 1);
        return next;
    }
    case KEYOP_BACK: return runAction(t, BACK);
    case KEYOP_UP:
    case KEYOP_DOWN:
    case KEYOP_LEFT:
    case KEYOP_RIGHT: {
        int next = sc->focus < 0 ? 1 : qdx_hmi_MoveFocus(sc->focus, qdx_hmi_KeyToDirection(op), &sc->buttons);
        // A result of -1 leaves the focus where it was, and its focused state is simply set again.
        if (next != -1) sc->focus = (int8_t)next;
        qdx_hmi_SetButtonState(&sc->buttons, sc->focus, BUTTON_FOCUSED);
        return t->id;
    }
    case 6:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 20: return qdx_hmi_CommonKeyHandler(t->id, 0, op, redraw);
    default: return t->id;
    }
}

}  // namespace

void qdx_scr_SearchListLayout(const SearchListScreen* t)
{
    SearchListState* s = t->state;
    const CityChoiceGeometry& g = qdx_lay_Store()->cityChoice;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    s->list.style = qdx_hmi_ListStyleDefault();
    s->list.x = g.listX;
    s->list.y = g.listY;
    s->list.width = g.listWidth;
    s->list.height = g.listHeight;
    // The list's buttons start at index 2, behind the two placed above, and the returned end index
    // becomes the size of the whole button set.
    int end = qdx_hmi_ListLayout(&s->list, OWN_BUTTONS);
    s->screen.buttons = qdx_hmi_MakeButtonSet((int16_t)end);
    qdx_hmi_ListSetCount(&s->list, s->count);
    // A negative marked row means none. The scroll comes after the count is set, so that the list
    // already knows its rows.
    if (s->markedRow >= 0) qdx_hmi_ListScrollTo(&s->list, s->markedRow);
    qdx_hmi_ListUpdateButtons(&s->list);
}

void qdx_scr_SearchListEnter(const SearchListScreen* t, int32_t count)
{
    SearchListState* s = t->state;
    const CityChoiceGeometry& g = qdx_lay_Store()->cityChoice;
    // Must be stored before the layout call below, which hands it to the list.
    s->count = count;
    s->screen.focus = BACK;
    s->screen.penDown = -1;
    qdx_hmi_ListInitDefault(&s->list, g.listX, g.listY, g.listWidth, g.listHeight, 0, g.rowsPerPage);
    qdx_hmi_ListSetCallbacks(&s->list, t->rowText, t->pick, nullptr);
    qdx_scr_SearchListLayout(t);
}

int32_t qdx_scr_SearchListInput(const SearchListScreen* t, const InputEvent* event)
{
    SearchListState* s = t->state;
    ScreenState* sc = &s->screen;
    if (!event) return t->id;
    switch (event->kind) {
    case QDX_INPUT_KEY: return onKey(t, event);
    case QDX_INPUT_PEN_DOWN:
    case QDX_INPUT_PEN_UP: {
        // A pen down gives -1 here, so an action can run only on release.
        int16_t hit = qdx_scr_ListScreenPen(sc, &s->list, event);
        if (hit < 0) return t->id;
        int32_t next = runAction(t, hit);
        if (next == t->id) qdx_hmi_MarkButtonPressed(hit, &sc->buttons, 0);
        return next;
    }
    default: return t->id;
    }
}

int16_t qdx_scr_ListScreenPen(ScreenState* sc, ListView* list, const InputEvent* event)
{
    if (event->kind == QDX_INPUT_PEN_DOWN) {
        int16_t hit = qdx_hmi_HitTestButtons(&sc->buttons, event);
        sc->penDown = hit;
        // A press beside all buttons leaves the focus alone.
        if (hit != -1) sc->focus = (int8_t)hit;
        // A page button under the pen turns its page here; its release has nothing left to do.
        if (qdx_hmi_ListPenTurnsPage(list, event)) sc->penDown = -1;
        int focus = sc->focus;
        qdx_hmi_ListOnPen(&focus, event, &sc->buttons, list, redraw);
        sc->focus = (int8_t)focus;
        return -1;
    }
    // A release counts only after a press that hit a button and did not turn a page.
    if (event->kind != QDX_INPUT_PEN_UP || sc->penDown == -1) return -1;
    int16_t down = sc->penDown;
    int16_t hit = qdx_hmi_HitTestButtons(&sc->buttons, event);
    sc->penDown = -1;
    // Press on button 3, slide to 4 and release: hit is 4, down is 3, so button 3 is updated and
    // nothing runs.
    if (hit == -1 || hit != down) {
        qdx_hmi_MarkButtonPressed(down, &sc->buttons, 0);
        return -1;
    }
    return hit;
}

int32_t qdx_scr_SearchListDraw(const SearchListScreen* t)
{
    SearchListState* s = t->state;
    ScreenState* sc = &s->screen;
    int surface = qdx_scr_Surface();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_hmi_DrawScreenBackground();
    // Applied before the buttons are drawn further down, so that they show the focus.
    if (sc->focus != -1) qdx_hmi_ApplyFocusState(&sc->buttons, sc->focus);
    if (t->titlePicture) qdx_hmi_DrawTitlePicture(t->titlePicture, surface);
    qdx_hmi_ListDraw(&s->list);
    qdx_hmi_DrawBottomBar();
    qdx_hmi_DrawButtons(&sc->buttons);
    qdx_hmi_ListDrawRows(&s->list);
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

void qdx_scr_CodeShortName(const CodeInfo* c, uint16_t* out, int capacity)
{
    if (!out || capacity < 1) return;
    int n = 0;
    // Copying stops at the first space, at a zero, after SCH_NAME_CHARS or when only the
    // terminator still fits. "Ab Cd" gives "Ab" with capacity 10 and "A" with capacity 2; a null
    // record gives an empty text.
    for (; c && n < SCH_NAME_CHARS && n < capacity - 1 && c->name[n] && c->name[n] != u' '; ++n) out[n] = c->name[n];
    out[n] = 0;
}

void qdx_scr_DistrictShortName(int32_t code, uint16_t* out, int capacity)
{
    if (!out || capacity < 1) return;
    // Emptied first, so a failed lookup leaves an empty text.
    out[0] = 0;
    NaviContext* ctx = qdx_hmi_Context();
    CodeInfo c{};
    if (ctx && ctx->mapDataStore && qdx_sch_GetDistrict(ctx->mapDataStore, code, &c) == SCH_OK)
        qdx_scr_CodeShortName(&c, out, capacity);
}
