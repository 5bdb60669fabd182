// A stored place of the address book on the map (screen 770503): the stored places list
// puts the cursor (the settings record's chosen point) on the place it selected and opens
// this screen; the place's marker label is selected on the map. The user moves the cursor
// and uses it as on the map browse screen: route to it, make it the start, store it as a
// new place, search around it. Slots: 0..8 the common map buttons, 9 a plate (placed
// disabled and kept so), 10 main map, 11 nearby search, 12 the navigation menu, 13 the bar
// toggle, 14 back to the list, 15 route to here, 16 set as start, 17 store.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_places.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_route_screens.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// The values are indices into the shared button store. The show loop runs over
// PLATE..NAVIGATION_MENU and ROUTE_HERE..STORE_PLACE as unbroken ranges, so a slot inserted or
// moved here changes which buttons the bar hides.
enum : int16_t {
    PLATE = 9,
    TO_MAP = 10,
    NEARBY = 11,
    NAVIGATION_MENU = 12,
    BAR_TOGGLE = 13,
    BACK = 14,
    ROUTE_HERE = 15,
    SET_START = 16,
    STORE_PLACE = 17,
    BUTTON_COUNT = 18,
};
constexpr int32_t PLATE_FAMILY = 864, MAP_FAMILY = 293, NEARBY_FAMILY = 868, NAVIGATION_FAMILY = 297;
constexpr int32_t BAR_HIDDEN_FAMILY = 836, BAR_SHOWN_FAMILY = 1923, BACK_FAMILY = 895;
constexpr int32_t DESTINATION_FAMILY = 269, START_FAMILY = 273, STORE_FAMILY = 277;
constexpr int32_t SCREEN_QUICK_NEARBY_ID = 770642, SCREEN_NAVIGATION_MENU_ID = 836766;
constexpr int32_t ID = SCREEN_STORED_PLACE_MAP_ID;

StoredPlaceMapState& S() { return qdx_scr_MapViews()->storedPlace; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

// After every move of the cursor the point is probed for POIs, which then take the
// road-name bar with their marker (not in 3D, which shows neither).
void probeAfterMove(const NaviParamRecord* p)
{
    if (p->viewMode != 2) qdx_scr_FindPoisAtMapPoint(p->chosenX, p->chosenY);
}

// Runs at layout, on each toggle and on each draw. The button's state is saved before placing and
// written back after it, so a pressed or focused look survives the change of picture family.
void placeBarToggle()
{
    const StoredPlaceMapGeometry& g = qdx_lay_Store()->storedPlaceMap;
    uint8_t state = slot(BAR_TOGGLE)->state;
    // The height is taken from the hidden-bar picture even when the shown-bar picture is placed,
    // so both positions are worked out from one measure.
    int y = qdx_scr_BarToggleY(g.barToggleButtonY, qdx_scr_PictureHeight(BAR_HIDDEN_FAMILY), !S().barExpanded);
    qdx_scr_PlaceFamily3(BAR_TOGGLE, g.barToggleButtonX, y, S().barExpanded ? BAR_SHOWN_FAMILY : BAR_HIDDEN_FAMILY);
    slot(BAR_TOGGLE)->state = state;
}

// The store is cleared first, because the common buttons and this screen's own slots are then
// placed into it. The returned count covers all 18 slots, 0..17, common ones included.
int16_t qdx_scr_StoredPlaceMapLayout()
{
    const StoredPlaceMapGeometry& g = qdx_lay_Store()->storedPlaceMap;
    const MapBrowseGeometry& b = qdx_lay_Store()->mapBrowse;
    qdx_hmi_ClearButtonStore();
    qdx_scr_SetupCommonMapButtons(ID, 0);
    if (ScreenButton* plate = qdx_scr_PlaceFamily(PLATE, g.plateX, g.plateY, PLATE_FAMILY)) plate->state = BUTTON_DISABLED;
    qdx_scr_PlaceFamily(TO_MAP, g.mainMapButtonX, g.mainMapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily(NEARBY, g.nearbyButtonX, g.nearbyButtonY, NEARBY_FAMILY);
    qdx_scr_PlaceFamily(NAVIGATION_MENU, g.menuButtonX, g.menuButtonY, NAVIGATION_FAMILY);
    placeBarToggle();
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily(ROUTE_HERE, b.destinationButtonX, b.destinationButtonY, DESTINATION_FAMILY);
    qdx_scr_PlaceFamily(SET_START, b.startButtonX, b.startButtonY, START_FAMILY);
    qdx_scr_PlaceFamily(STORE_PLACE, b.storedPlaceButtonX, b.storedPlaceButtonY, STORE_FAMILY);
    return BUTTON_COUNT;
}

// Every button follows the overlay; the compact bar shows only its toggle and back.
void qdx_scr_MapPointShowButtons(bool overlay)
{
    StoredPlaceMapState& s = S();
    for (int16_t i = PLATE; i <= NAVIGATION_MENU; ++i) slot(i)->enabled = s.barExpanded && overlay ? 1 : 0;
    for (int16_t i = ROUTE_HERE; i <= STORE_PLACE; ++i) slot(i)->enabled = s.barExpanded && overlay ? 1 : 0;
    slot(BACK)->enabled = overlay ? 1 : 0;
    slot(BAR_TOGGLE)->enabled = 1;
    placeBarToggle();
    // Has to follow the loops above: a focus left on a button they have just disabled is dropped,
    // so the keys pan the map again.
    if (s.screen.focus >= 0 && !slot(s.screen.focus)->enabled) s.screen.focus = -1;
    qdx_scr_UpdateCommonMapButtons(0);
    qdx_scr_ShowCommonMapButtons(0, overlay);
}

// With askRouteMode 1 nothing is reset or calculated here; the popup opens instead. Otherwise the
// route ends are reset before the calculation starts, and its result is the next screen.
int32_t routeHere()
{
    NaviParamRecord* p = params();
    if (!p) return ID;
    if (p->askRouteMode == 1) return qdx_scr_RouteModePopupOpen(ID, 0);
    qdx_scr_ResetRouteEnds();
    return qdx_scr_StartRouteCalculation(ID, 0);
}

int32_t setStart()
{
    // False means there is no settings record, so past this line params() can be used without a
    // null check.
    if (!qdx_scr_StartAtChosenPoint()) return ID;
    NaviParamRecord* p = params();
    // Cleared before naming, so that no tail of a longer earlier name can remain behind a shorter
    // one.
    std::memset(p->start.name, 0, sizeof p->start.name);
    qdx_scr_NamePoint(p->chosenX, p->chosenY, p->start.name);
    return qdx_scr_ConfirmRouteToPoint();
}

// Fills the edit buffer that the place edit screen is opened on. The whole buffer is reset first
// so nothing of a previously edited place carries over; without a settings record the edit screen
// still opens, with the place unnamed.
int32_t storePlace()
{
    NaviParamRecord* p = params();
    StoredPlace& place = qdx_scr_PlacesState()->editBuffer;
    place = StoredPlace{};
    if (p) {
        place.x = p->chosenX, place.y = p->chosenY;
        qdx_scr_NamePoint(p->chosenX, p->chosenY, reinterpret_cast<uint8_t*>(place.name));
        p->mapRedraw = 1;
    }
    place.iconIndex = -1;
    place.alertPrompt = 0;
    return qdx_hmi_OpenScreen(ID, SCREEN_PLACE_EDIT, 0);
}

// Takes two kinds of index: button slots 0..17 and pan directions 241..248. The common handler is
// asked first, and its -2 means the index is not one of its own; any other result is already the
// next screen.
int32_t qdx_scr_StoredPlaceMapAction(int16_t index)
{
    int32_t common = qdx_scr_CommonMapButtonAction(index, 0, ID);
    if (common != -2) return common;
    StoredPlaceMapState& s = S();
    NaviParamRecord* p = params();
    switch (index) {
    case TO_MAP: return qdx_hmi_ReturnToMap();
    case NEARBY: return qdx_hmi_OpenScreen(ID, SCREEN_QUICK_NEARBY_ID, 1);
    case NAVIGATION_MENU: return qdx_hmi_OpenScreen(ID, SCREEN_NAVIGATION_MENU_ID, 0);
    case BAR_TOGGLE:
        // Only the toggle is re-placed here. The other buttons follow in the draw, which passes
        // the new flag through qdx_scr_MapPointShowButtons.
        s.barExpanded = !s.barExpanded;
        placeBarToggle();
        qdx_scr_RequestFullRedraw(1);
        return ID;
    case BACK: return qdx_hmi_SwitchScreen(ID, s.screen.callerId);
    case ROUTE_HERE: return routeHere();
    case SET_START: return setStart();
    case STORE_PLACE: return storePlace();
    default:
        if (index >= 241 && index <= 248 && p) {
            // The pan redraws through redrawNow, which runs this screen's draw. With the overlay
            // flag off, those frames leave out the buttons and the road-name bar; it must be set
            // back on before returning.
            s.overlay = false;
            qdx_scr_PanMapByDirection(&p->chosenX, (uint16_t)index, redrawNow);
            s.overlay = true;
            probeAfterMove(p);
        }
        return ID;
    }
}

constexpr uint64_t kCommonKeys = keyOpBit(7) | keyOpBit(8) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) |
                                 keyOpBit(13) | keyOpBit(14) | keyOpBit(61) | keyOpBit(62);

// The state pointer is fetched when this object is initialised, so qdx_scr_MapViews() must work
// that early and keep returning the same object, or the template and S() would use different
// states.
const ScreenTemplate kStoredPlaceMap = {
    .id = ID,
    .state = &qdx_scr_MapViews()->storedPlace.screen,
    .layout = qdx_scr_StoredPlaceMapLayout,
    .action = qdx_scr_StoredPlaceMapAction,
    .initialFocus = -1,
    .defaultOkIndex = 0,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = kCommonKeys,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

// Focus decides what the keys do. Without focus, direction keys pan and back leaves the screen;
// with focus, directions go to the template and back only drops the focus. The first OK just
// focuses slot 0 and triggers nothing.
int32_t qdx_scr_StoredPlaceMapKey(const InputEvent* e)
{
    ScreenState& st = S().screen;
    int op = e->keyCode;
    if (qdx_scr_VolumeBarKey(e)) return ID;
    if (op == KEYOP_OK && st.focus < 0) {
        st.focus = 0;
        slot(0)->state = BUTTON_PRESSED;
        return ID;
    }
    if (op == KEYOP_BACK) {
        if (st.focus < 0) return qdx_scr_StoredPlaceMapAction(BACK);
        slot(st.focus)->state = BUTTON_NORMAL;
        st.focus = -1;
        return ID;
    }
    uint16_t direction = qdx_scr_PanDirectionOfKey(op);
    if (direction && st.focus < 0) return qdx_scr_StoredPlaceMapAction((int16_t)direction);
    int32_t next = qdx_scr_TemplateOnKey(&kStoredPlaceMap, e);
    // st.focus is read after the template has handled the key, so this sees the focus as the key
    // left it.
    if (direction) qdx_scr_ZoomPresetFocused(0, st.focus);
    return next;
}

int32_t qdx_scr_StoredPlaceMapInput(const InputEvent* e)
{
    if (!e) return ID;
    StoredPlaceMapState& s = S();
    NaviParamRecord* p = params();
    switch (e->kind) {
    case QDX_INPUT_KEY: return qdx_scr_StoredPlaceMapKey(e);
    case QDX_INPUT_PEN_DOWN:
        if (qdx_hmi_HitTestButtons(&s.screen.buttons, e) != -1) return qdx_scr_TemplateInput(&kStoredPlaceMap, e);
        // Records that this press began on no button; the pen-up case below tests for it.
        s.screen.penDown = -1;
        if (!p || !qdx_scr_IsPenOnMap(e->x, e->y)) return ID;
        if (s.screen.focus >= 0) slot(s.screen.focus)->state = BUTTON_NORMAL;
        s.screen.focus = -1;
        // A stored place's marker under the pen is selected (another place's label goes),
        // and labelled from the next frame.
        qdx_scr_FindStoredPlaceAtPen(e->x, e->y);
        s.overlay = false;
        qdx_scr_DragMapTowardsPen(e, &p->chosenX, redrawNow);
        s.overlay = true;
        p->mapRedraw = 1;
        probeAfterMove(p);
        return ID;
    case QDX_INPUT_PEN_UP:
        // The POI list opens only when the press did not start on a button, the last probe found
        // something and the pen is on the point symbol. Otherwise the template finishes the button
        // press.
        if (s.screen.penDown < 0 && qdx_scr_PoiFoundCount() > 0 && qdx_scr_IsPenOnPointSymbol(e->x, e->y))
            return qdx_scr_OpenPoisAtPoint(ID);
        return qdx_scr_TemplateInput(&kStoredPlaceMap, e);
    default: return ID;
    }
}

// Drops POIs found earlier, so the first frame names the road until the cursor is moved.
// barExpanded is left alone, so the bar keeps the form it had last time.
int32_t qdx_scr_StoredPlaceMapEnter()
{
    StoredPlaceMapState& s = S();
    qdx_scr_TemplateLayout(&kStoredPlaceMap);
    s.screen.focus = -1;
    s.screen.penDown = -1;
    s.overlay = true;
    qdx_scr_State()->map.pois.foundCount = 0;
    qdx_scr_SetSelectedPlace(qdx_scr_PlacesState()->storedPlaces.selectedPlace);
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_StoredPlaceMapOpen(caller, argument); }

// Unlike entering, this keeps the found POIs and the selected place, since only the layout has
// changed.
int32_t qdx_scr_StoredPlaceMapRelayout(int32_t)
{
    StoredPlaceMapState& s = S();
    qdx_scr_TemplateLayout(&kStoredPlaceMap);
    s.screen.focus = -1;
    s.screen.penDown = -1;
    s.overlay = true;
    return 0;
}

int32_t qdx_scr_StoredPlaceMapDraw(const ScreenEntry*)
{
    NaviParamRecord* p = params();
    if (!p) return 0;
    StoredPlaceMapState& s = S();
    if (s.screen.focus < 0) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    if (s.screen.focus >= 0) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    // Both values are taken before the map is drawn, as drawing can change them. If the count is 7
    // before and 7 after with no full redraw pending, ready is false and no name is drawn on this
    // pass.
    uint32_t before = qdx_scr_ComposedFrameCount();
    bool full = qdx_scr_IsFullRedrawPending();
    qdx_scr_DrawMapFrame(p->chosenX, p->chosenY, 0, 0);
    bool ready = full || qdx_scr_ComposedFrameCount() != before;
    if (s.barExpanded) qdx_scr_DrawMapBottomPicture();
    qdx_scr_MapPointShowButtons(s.overlay);
    qdx_scr_DrawSelectedPlaceLabel();
    qdx_hmi_DrawButtons(&s.screen.buttons);
    qdx_scr_DrawPopupBars();
    qdx_hmi_DrawMapStatus(0, 0, 0);
    if (ready && s.overlay && p->viewMode != 2) {
        if (qdx_scr_PoiFoundCount() > 0) qdx_scr_DrawPoiLabelAtPoint(qdx_scr_FoundPoi());
        else qdx_scr_DrawPointRoadName(p->chosenX, p->chosenY, qdx_scr_Surface());
    }
    // Copied once, after all layers are on the surface, so the map never appears without its
    // buttons.
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

// The caller id kept here is where the back button leads. It is stored before entering, which does
// not touch it.
int32_t qdx_scr_StoredPlaceMapOpen(int32_t callerId, intptr_t argument)
{
    S().screen.callerId = callerId;
    S().screen.argument = argument;
    qdx_scr_StoredPlaceMapEnter();
    return ID;
}

const ScreenEntry qdx_scr_StoredPlaceMapScreen = {
    .id = ID,
    .draw = qdx_scr_StoredPlaceMapDraw,
    .input = qdx_scr_StoredPlaceMapInput,
    .enter = qdx_scr_StoredPlaceMapEnter,
    .open = open,
    .relayout = qdx_scr_StoredPlaceMapRelayout,
};
