// The quick-navigation places (screen 99999904): four stored positions, one touch from a
// route. Opened from the navigation menu a slot starts the route to it; opened from the
// search menu a slot is shown on the point-on-map screen like a found point (pick mode),
// where an empty slot cannot be chosen and the editor is not offered.
#include <cstring>

#include "base/navi_position.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "input/ime.h"
#include "layouts/lay.h"
#include "screens/map/scr_route_screens.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Turns a tap on one of four address book slots into either a route or a point shown on the map.
// The opening call derives the mode from the caller, and availability then adjusts the buttons to
// it. The action handler converts the button to a slot number and passes it to
// qdx_scr_QuickPlacesGo, which branches on pickMode. On the route branch the slot travels in the
// shared targetSlot, which must be set before qdx_scr_QuickPlacesSetDestination writes the route
// ends into the parameter record.
enum : int16_t { BACK = 0, MAP = 1, SLOT_FIRST = 2, EDIT = 6, BUTTON_COUNT = 7 };
constexpr int32_t BACK_FAMILY = 907, MAP_FAMILY = 903, EDIT_FAMILY = 705, TITLE_PICTURE = 1635;
// Slots 2 and 3 share a picture family; what tells them apart is the label that drawContent writes
// on them.
constexpr int32_t SLOT_FAMILIES[QUICK_PLACE_COUNT] = {790, 794, 798, 798};
constexpr int32_t SCREEN_NAVIGATION_MENU = 836766;

QuickPlacesState& qp() { return qdx_scr_PlacesState()->quick; }
const QuickPlacesGeometry& geometry() { return qdx_lay_Store()->quickPlaces; }

// Points into the address book itself, not a copy, and is fetched anew on each use, so saved edits
// show at once. Null when there is no address book.
QuickPlace* slots()
{
    AddressBook* book = qdx_scr_AddressBook();
    return book ? book->quick : nullptr;
}
// A slot counts as empty when its name is, whatever its coordinates. A missing address book or a
// slot number outside 0..3 counts as empty too, so a false result also means that slots()[slot]
// can be read.
bool emptySlot(int slot)
{
    const QuickPlace* q = slots();
    return !q || slot < 0 || slot >= QUICK_PLACE_COUNT || q[slot].name[0] == 0;
}

int16_t layout()
{
    const QuickPlacesGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    const int16_t xs[] = {g.slotButton1X, g.slotButton2X, g.slotButton3X, g.slotButton4X};
    const int16_t ys[] = {g.slotButton1Y, g.slotButton2Y, g.slotButton3Y, g.slotButton4Y};
    for (int k = 0; k < QUICK_PLACE_COUNT; ++k) qdx_scr_PlaceFamily(SLOT_FIRST + k, xs[k], ys[k], SLOT_FAMILIES[k]);
    qdx_scr_PlaceFamily(EDIT, g.editButtonX, g.editButtonY, EDIT_FAMILY);
    return BUTTON_COUNT;
}

// In pick mode an empty slot cannot be chosen; the editor belongs to the navigation menu's
// use only.
void availability()
{
    // Must run after the buttons have been laid out, because layout clears the button store and
    // the states set here with it.
    QuickPlacesState& s = qp();
    ScreenButton* b = qdx_hmi_ButtonStore();
    if (s.pickMode) {
        for (int k = 0; k < QUICK_PLACE_COUNT; ++k)
            if (emptySlot(k)) b[SLOT_FIRST + k].state = BUTTON_DISABLED;
        b[EDIT].state = BUTTON_DISABLED;
    }
    // Tests the caller and not pickMode, because a caller that is neither of the two menus leaves
    // pickMode at its last value.
    if (s.screen.callerId != SCREEN_NAVIGATION_MENU) b[EDIT].enabled = 0;
    // Moves the focus off a button that has just become unusable. In pick mode with slot 1 empty,
    // focus 3 goes to 0, BACK, which is not disabled here. The range test comes first so that a
    // negative focus never indexes the store.
    if (s.screen.focus >= 0 && s.screen.focus < BUTTON_COUNT &&
        (b[s.screen.focus].state == BUTTON_DISABLED || !b[s.screen.focus].enabled))
        s.screen.focus = BACK;
}

// The field passed in must be at least 40 bytes long. Clearing all of it leaves no tail of a
// longer name behind a shorter one.
void clearName(uint8_t* name) { std::memset(name, 0, 40); }

void qdx_scr_QuickPlacesSetRouteEnds(int slot)
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    NaviContext* ctx = qdx_hmi_Context();
    const QuickPlace* q = slots();
    if (!p || !q || slot < 0 || slot >= QUICK_PLACE_COUNT) return;
    // Without a known position the start keeps the coordinates already in the record and is named
    // from those.
    if (ctx && ctx->position) {
        p->start.x = ctx->position->x;
        p->start.y = ctx->position->y;
    }
    p->start.flag = 1;
    clearName(p->start.name);
    qdx_scr_NamePoint(p->start.x, p->start.y, p->start.name);
    p->destination.x = q[slot].x;
    p->destination.y = q[slot].y;
    p->destination.flag = 1;
    clearName(p->destination.name);
    if (q[slot].name[0])
        std::memcpy(p->destination.name, q[slot].name, sizeof q[slot].name);
    else
        qdx_scr_NamePoint(p->destination.x, p->destination.y, p->destination.name);
}

// The slot must not be empty: slots() is used here without a check, and qdx_scr_QuickPlacesGo
// rules that case out first.
int32_t showAsFoundPoint(int slot, int32_t callerId, intptr_t argument)
{
    const QuickPlace& q = slots()[slot];
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) {
        p->chosenX = q.x;
        p->chosenY = q.y;
    }
    SearchScreensState* ss = qdx_scr_SearchState();
    // Reset as a whole first, so that no field of an earlier choice survives beside the ones set
    // below.
    ss->chosen = ChosenPoint{};
    ss->chosen.x = q.x;
    ss->chosen.y = q.y;
    std::memcpy(ss->chosen.name, q.name, sizeof ss->chosen.name);
    ss->chosen.category = 0;
    // Picked for the address book's add: the slot becomes the new place.
    int32_t origin[2] = {0, 0};
    qdx_scr_KeywordSearchGetCaller(origin);
    if (origin[0] == SCREEN_STORED_PLACES) {
        StoredPlace& b = qdx_scr_PlacesState()->editBuffer;
        b.x = q.x;
        b.y = q.y;
        std::memcpy(b.name, q.name, sizeof b.name);
    }
    ss->browse = ResultBrowse{0, -1};
    qdx_ime_CloseTextField();
    if (ss->current) qdx_scr_TextFieldClose(ss->current);
    return qdx_hmi_OpenScreen(callerId, SCREEN_POINT_ON_MAP, argument);
}

int32_t qdx_scr_QuickPlacesGo(int slot, int32_t callerId, intptr_t argument)
{
    QuickPlacesState& s = qp();
    // Availability has already disabled empty slots in this mode; the test here also covers a
    // choice that does not come from a tap, and simply stays on the screen.
    if (s.pickMode) return emptySlot(slot) ? SCREEN_QUICK_PLACES : showAsFoundPoint(slot, callerId, argument);
    if (emptySlot(slot))
        return qdx_scr_PlacesNotice(SCREEN_QUICK_PLACES, qdx_hmi_TextW(&qdx_hmi_MessageTexts()->go[0]), 1, nullptr, 0);
    // Set before either way on, because qdx_scr_QuickPlacesSetDestination takes no argument and
    // reads the slot from here.
    s.targetSlot = (int16_t)slot;
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // When the route mode is to be asked for, the popup opens with the destination not yet
    // written; only targetSlot records the choice.
    if (p && p->askRouteMode == 1) return qdx_scr_RouteModePopupOpen(callerId, argument);
    // The route ends must be in the record before the calculation starts, since the call below
    // passes no coordinates.
    qdx_scr_QuickPlacesSetDestination();
    return qdx_scr_StartRouteCalculation(callerId, argument);
}

int32_t qdx_scr_QuickPlacesAction(int16_t index)
{
    QuickPlacesState& s = qp();
    switch (index) {
    case BACK:
        s.screen.focus = BACK;
        return qdx_hmi_SwitchScreen(SCREEN_QUICK_PLACES, s.screen.callerId);
    case MAP: s.screen.focus = MAP; return qdx_hmi_GoToMainMap();
    case EDIT: return qdx_scr_QuickPlaceEditOpen(SCREEN_QUICK_PLACES, 0);
    default:
        // Buttons 2..5 become slots 0..3, so button 5 is slot 3. The slot number is also handed on
        // as the screen argument.
        if (index >= SLOT_FIRST && index < SLOT_FIRST + QUICK_PLACE_COUNT)
            return qdx_scr_QuickPlacesGo(index - SLOT_FIRST, SCREEN_QUICK_PLACES, index - SLOT_FIRST);
        return SCREEN_QUICK_PLACES;
    }
}

void drawContent()
{
    const QuickPlacesGeometry& g = geometry();
    const QuickPlace* q = slots();
    if (!q) return;
    const ScreenButton* b = qdx_hmi_ButtonStore();
    // Starts at 2 because only the last two slots carry a label. The text takes its height and
    // right edge from the button but its left edge from the geometry.
    for (int k = 2; k < QUICK_PLACE_COUNT; ++k) {
        const ScreenButton& slot = b[SLOT_FIRST + k];
        if (!slot.enabled) continue;
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, g.slotLabelX, slot.y1, slot.x2, slot.y2, q[k].label,
                               (int32_t)g.slotLabelColour, -1, g.slotLabelTextSize, qdx_scr_Surface());
    }
}

ScreenTemplate kTemplate = {
    .id = SCREEN_QUICK_PLACES,
    .state = &qdx_scr_State()->places.quick.screen,
    .layout = layout,
    .action = qdx_scr_QuickPlacesAction,
    .initialFocus = BACK,
    .defaultOkIndex = SLOT_FIRST,
    .backIndex = BACK,
    .okNeedsEnabled = false,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = drawContent,
};

int32_t input(const InputEvent* event)
{
    ScreenState& s = qp().screen;
    // A disabled slot takes no tap.
    if (qdx_scr_IsTapOnDisabledButton(&s, event)) return SCREEN_QUICK_PLACES;
    return qdx_scr_TemplateInput(&kTemplate, event);
}

int32_t qdx_scr_QuickPlacesDraw(const ScreenEntry*)
{
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return qdx_scr_TemplateDraw(&kTemplate);
}

int32_t qdx_scr_QuickPlacesEnter()
{
    qdx_scr_TemplateEnter(&kTemplate);
    availability();
    return 0;
}

// The caller and the mode stay as they were, so coming back from another screen does not change
// what a tap does. Availability is applied again to the newly placed buttons.
int32_t qdx_scr_QuickPlacesRelayout(int32_t previous)
{
    qdx_scr_TemplateRelayout(&kTemplate, previous);
    availability();
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_QuickPlacesOpen(caller, argument); }

}  // namespace

int32_t qdx_scr_QuickPlacesOpen(int32_t callerId, intptr_t argument)
{
    QuickPlacesState& s = qp();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    // The navigation menu drives to a slot; the search menu picks one as a found point.
    if (callerId == SCREEN_NAVIGATION_MENU) s.pickMode = false;
    if (callerId == SCREEN_SEARCH_MENU) s.pickMode = true;
    qdx_hmi_SetCurrentScreenId(SCREEN_QUICK_PLACES);
    qdx_scr_QuickPlacesEnter();
    return SCREEN_QUICK_PLACES;
}

// Relies on targetSlot from an earlier qdx_scr_QuickPlacesGo. The old request is cleared before
// the new ends are written, since the reverse order could lose them. The names are blanked here as
// well because qdx_scr_QuickPlacesSetRouteEnds returns early without an address book, and the old
// names would otherwise remain.
void qdx_scr_QuickPlacesSetDestination()
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return;
    qdx_scr_ClearRouteRequest();
    clearName(p->start.name);
    clearName(p->destination.name);
    qdx_scr_QuickPlacesSetRouteEnds(qp().targetSlot);
}

const ScreenEntry qdx_scr_QuickPlacesScreen = {
    .id = SCREEN_QUICK_PLACES,
    .draw = qdx_scr_QuickPlacesDraw,
    .input = input,
    .enter = qdx_scr_QuickPlacesEnter,
    .open = open,
    .relayout = qdx_scr_QuickPlacesRelayout,
};
