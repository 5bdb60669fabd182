// The map browsed with a free cursor (screen 660001): opened by a long press on the main
// map (the cursor starts on the vehicle), by the route menu to show the whole route, and by
// the track list. The user moves the cursor with the pen or the arrow keys and uses the
// point: route to it, make it the start, store it, or search around it. Slots: 0..8 the
// common map buttons, 9..12 the bottom bar (main menu, keyword search, nearby search,
// navigation menu), 13 the bar toggle, 14 back, 15 route to here, 16 set as start, 17 store.
//
// The cursor is the settings record's chosen point, which the frame composer centres on.
// When the route menu asked for the whole route, its zoom level is the one shown here and
// the user's own level waits in the route menu; leaving the screen puts it back.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_map_points.h"
#include "screens/map/scr_route_screens.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Runs the free-cursor map: the screen entry at the end gives the framework its handlers, which
// share one MapBrowseState and the settings record. Keys and pen events end in a slot index or a
// pan direction for qdx_scr_MapBrowseAction, which answers with the id of the screen to show next,
// this screen's own id meaning stay. The input handler passes such answers through leaving(), so
// the zoom swap is done on the way out. Opening records the caller and then lays out the buttons;
// each draw brings their enabled flags in line with barExpanded and overlay before drawing them.
enum : int16_t {
    MAIN_MENU = 9,
    SEARCH = 10,
    NEARBY = 11,
    NAVIGATION_MENU = 12,
    BAR_TOGGLE = 13,
    BACK = 14,
    ROUTE_HERE = 15,
    SET_START = 16,
    STORE_PLACE = 17,
    BUTTON_COUNT = 18,
};
constexpr int32_t MENU_FAMILY = 860, SEARCH_FAMILY = 864, NEARBY_FAMILY = 868, NAVIGATION_FAMILY = 297;
constexpr int32_t BAR_HIDDEN_FAMILY = 836, BAR_SHOWN_FAMILY = 1923, BACK_FAMILY = 895;
constexpr int32_t DESTINATION_FAMILY = 269, START_FAMILY = 273, STORE_FAMILY = 277;
constexpr int32_t SCREEN_MAP_BROWSE_ID = 660001, SCREEN_ROUTE_MENU_ID = 698068, SCREEN_TRACK_LIST = 770602;
constexpr int32_t SCREEN_QUICK_NEARBY_ID = 770642, SCREEN_NAVIGATION_MENU_ID = 836766;

MapBrowseState& S() { return qdx_scr_RouteScreens()->mapBrowse; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

// After every move of the cursor the point is probed for POIs, which then take the
// road-name bar with their marker (not in 3D, which shows neither).
void probeAfterMove(const NaviParamRecord* p)
{
    if (p->viewMode != 2) qdx_scr_FindPoisAtMapPoint(p->chosenX, p->chosenY);
}

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

// The toggle changes both picture and height with the bar. On a portrait screen with the bar
// hidden it moves down by infoBarOffset, but no further than the screen's foot: y 700, offset 80,
// picture height 40 on an 800-high screen gives min(780, 760) = 760. The button's state is saved
// and put back, so placing it again loses neither a press nor the focus.
void placeBarToggle()
{
    const MapBrowseGeometry& b = qdx_lay_Store()->mapBrowse;
    uint8_t state = slot(BAR_TOGGLE)->state;
    int y = qdx_scr_BarToggleY(b.barToggleY, qdx_scr_PictureHeight(BAR_HIDDEN_FAMILY), !S().barExpanded);
    qdx_scr_PlaceFamily3(BAR_TOGGLE, b.barToggleX, y, S().barExpanded ? BAR_SHOWN_FAMILY : BAR_HIDDEN_FAMILY);
    slot(BAR_TOGGLE)->state = state;
}

// The store is cleared first, because everything after it fills slots by fixed number. The common
// buttons are set up from index 0 and take 0..8, so the screen's own start at 9. Back stands where
// the main map has its repeat-prompt button.
int16_t qdx_scr_MapBrowseLayout()
{
    const MapBrowseGeometry& g = qdx_lay_Store()->mapBrowse;
    const MainMapGeometry& m = qdx_lay_Store()->mainMap;
    qdx_hmi_ClearButtonStore();
    qdx_scr_SetupCommonMapButtons(SCREEN_MAP_BROWSE_ID, 0);
    qdx_scr_PlaceFamily(MAIN_MENU, g.menuButtonX, g.menuButtonY, MENU_FAMILY);
    qdx_scr_PlaceFamily(SEARCH, g.searchButtonX, g.searchButtonY, SEARCH_FAMILY);
    qdx_scr_PlaceFamily(NEARBY, g.nearbyButtonX, g.nearbyButtonY, NEARBY_FAMILY);
    qdx_scr_PlaceFamily(NAVIGATION_MENU, g.navigationMenuButtonX, g.navigationMenuButtonY, NAVIGATION_FAMILY);
    placeBarToggle();
    qdx_scr_PlaceFamily3(BACK, m.repeatPromptButtonX, m.repeatPromptButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily(ROUTE_HERE, g.destinationButtonX, g.destinationButtonY, DESTINATION_FAMILY);
    qdx_scr_PlaceFamily(SET_START, g.startButtonX, g.startButtonY, START_FAMILY);
    qdx_scr_PlaceFamily(STORE_PLACE, g.storedPlaceButtonX, g.storedPlaceButtonY, STORE_FAMILY);
    return BUTTON_COUNT;
}

// Called from every draw, since the template has no update hook here. A bar button that is hidden
// also gives up the focus, so that a key cannot act on a button the user no longer sees.
void qdx_scr_MapBrowseUpdateButtons()
{
    MapBrowseState& s = S();
    for (int16_t i = MAIN_MENU; i <= NAVIGATION_MENU; ++i) {
        slot(i)->enabled = s.barExpanded ? 1 : 0;
        if (!s.barExpanded && s.screen.focus == i) s.screen.focus = -1;
    }
    // The track list as caller blocks the main menu; the action refuses it under the same
    // condition.
    if (s.screen.callerId == SCREEN_TRACK_LIST) slot(MAIN_MENU)->state = BUTTON_DISABLED;
    // The overlay is off while the map is being moved, which hides these buttons and the common
    // ones; hiding the common ones also closes the volume and zoom bars.
    for (int16_t i = BAR_TOGGLE; i < BUTTON_COUNT; ++i) slot(i)->enabled = s.overlay ? 1 : 0;
    qdx_scr_UpdateCommonMapButtons(0);
    qdx_scr_ShowCommonMapButtons(0, s.overlay);
}

// Leaving the screen gives the user's zoom level back when the whole route was shown.
int32_t leaving(int32_t next)
{
    MapBrowseState& s = S();
    // Handlers return this screen's own id to stay, so any other id means leaving. The two levels
    // are swapped rather than copied: with 9 shown and 4 kept, the map goes back to 4 and the
    // route menu keeps 9. Clearing wholeRoute afterwards stops a second call from swapping them
    // back.
    if (next != SCREEN_MAP_BROWSE_ID && s.wholeRoute) {
        if (NaviParamRecord* p = params()) {
            int16_t shown = p->zoomLevel;
            p->zoomLevel = qdx_scr_State()->routeMenu.keptZoom;
            qdx_scr_State()->routeMenu.keptZoom = shown;
            p->mapRedraw = 1;
        }
        s.wholeRoute = false;
    }
    return next;
}

// Back goes to the recorded caller unless the route menu opened the screen. In that case it
// returns to the menu while a route is present, and to the map when there is none.
int32_t back()
{
    MapBrowseState& s = S();
    if (s.routeMenuCaller != SCREEN_ROUTE_MENU_ID) return qdx_hmi_SwitchScreen(SCREEN_MAP_BROWSE_ID, s.screen.callerId);
    if (!routePresent()) return qdx_hmi_ReturnToMap();
    s.routeMenuCaller = -1;
    return qdx_hmi_SwitchScreen(SCREEN_MAP_BROWSE_ID, SCREEN_ROUTE_MENU_ID);
}

// With askRouteMode at 1 the popup takes over and the route ends are left untouched here.
// Otherwise the old request and names are cleared and the ends are set from the GPS before the
// calculation starts.
int32_t routeHere()
{
    NaviParamRecord* p = params();
    if (!p) return SCREEN_MAP_BROWSE_ID;
    if (p->askRouteMode == 1) return qdx_scr_RouteModePopupOpen(SCREEN_MAP_BROWSE_ID, 0);
    qdx_scr_ResetRouteEnds();
    return qdx_scr_StartRouteCalculation(SCREEN_MAP_BROWSE_ID, 0);
}

// When the chosen point is not accepted as a start, the screen stays and the names are left alone.
// The old name is wiped before the new one is written, so no tail of a longer name remains.
int32_t setStart()
{
    if (!qdx_scr_StartAtChosenPoint()) return SCREEN_MAP_BROWSE_ID;
    NaviParamRecord* p = params();
    std::memset(p->start.name, 0, sizeof p->start.name);
    qdx_scr_NamePoint(p->chosenX, p->chosenY, p->start.name);
    return qdx_scr_ConfirmRouteToPoint();
}

// Takes a slot number 0..17 or a pan direction 241..248. The common buttons are asked first and
// answer -2 for an index that is not theirs, and also when there is no settings record, hence the
// checks of p below.
int32_t qdx_scr_MapBrowseAction(int16_t index)
{
    int32_t common = qdx_scr_CommonMapButtonAction(index, 0, SCREEN_MAP_BROWSE_ID);
    if (common != -2) return common;
    MapBrowseState& s = S();
    NaviParamRecord* p = params();
    switch (index) {
    case MAIN_MENU:
        if (s.screen.callerId == SCREEN_TRACK_LIST) return SCREEN_MAP_BROWSE_ID;
        qdx_scr_MainMenuOpen(SCREEN_MAP_BROWSE_ID, 0);
        return SCREEN_MAIN_MENU;
    case SEARCH: return qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE_ID, SCREEN_KEYWORD_SEARCH, 0);
    case NEARBY: return qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE_ID, SCREEN_QUICK_NEARBY_ID, 0);
    case NAVIGATION_MENU: return qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE_ID, SCREEN_NAVIGATION_MENU_ID, 0);
    case BAR_TOGGLE:
        s.barExpanded = !s.barExpanded;
        placeBarToggle();
        // A full redraw also resets the button marks, so a map that has not moved is still redrawn
        // with the bar's new look.
        qdx_scr_RequestFullRedraw(1);
        return SCREEN_MAP_BROWSE_ID;
    case BACK: return back();
    case ROUTE_HERE: return routeHere();
    case SET_START: return setStart();
    case STORE_PLACE:
        if (p) {
            p->mapRedraw = 1;
            uint8_t name[40];
            qdx_scr_NamePoint(p->chosenX, p->chosenY, name);
            qdx_scr_PlaceEditFillNew(p->chosenX, p->chosenY, name);
        }
        return qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE_ID, SCREEN_PLACE_EDIT, 0);
    default:
        if (index >= 241 && index <= 248 && p) {
            // The pan redraws the screen through the callback while it runs. With the overlay off
            // those frames leave out the buttons and the cursor; it must be on again before the
            // next ordinary draw.
            s.overlay = false;
            qdx_scr_PanMapByDirection(&p->chosenX, (uint16_t)index, redrawNow);
            s.overlay = true;
            probeAfterMove(p);
        }
        return SCREEN_MAP_BROWSE_ID;
    }
}

// Shared template code uses this for layout, keys and button presses. The update and content hooks
// are null because qdx_scr_MapBrowseDraw does that work itself, in its own order.
const ScreenTemplate kMapBrowse = {
    .id = SCREEN_MAP_BROWSE_ID,
    .state = &qdx_scr_RouteScreens()->mapBrowse.screen,
    .layout = qdx_scr_MapBrowseLayout,
    .action = qdx_scr_MapBrowseAction,
    .initialFocus = -1,
    .defaultOkIndex = ROUTE_HERE,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(6) | keyOpBit(7) | keyOpBit(8) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) |
                  keyOpBit(13) | keyOpBit(14) | keyOpBit(20) | keyOpBit(61) | keyOpBit(62),
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

// The order of the checks decides who gets a key. An open volume bar comes first. Without a focus,
// OK only puts the focus on "route to here", so a second OK is needed to act, and an arrow pans
// the map. With a focus, Back just drops it, and an arrow goes to the template; if the focus then
// stands on a zoom preset (slots 4..6), the zoom bar opens.
int32_t qdx_scr_MapBrowseKey(const InputEvent* e)
{
    ScreenState& st = S().screen;
    int op = e->keyCode;
    if (qdx_scr_VolumeBarKey(e)) return SCREEN_MAP_BROWSE_ID;
    if (op == KEYOP_OK && st.focus < 0) {
        st.focus = ROUTE_HERE;
        slot(ROUTE_HERE)->state = BUTTON_PRESSED;
        return SCREEN_MAP_BROWSE_ID;
    }
    if (op == KEYOP_BACK) {
        if (st.focus < 0) return qdx_scr_MapBrowseAction(BACK);
        slot(st.focus)->state = BUTTON_NORMAL;
        st.focus = -1;
        return SCREEN_MAP_BROWSE_ID;
    }
    uint16_t direction = qdx_scr_PanDirectionOfKey(op);
    if (direction && st.focus < 0) return qdx_scr_MapBrowseAction((int16_t)direction);
    int32_t next = qdx_scr_TemplateOnKey(&kMapBrowse, e);
    if (direction) qdx_scr_ZoomPresetFocused(0, st.focus);
    return next;
}

int32_t qdx_scr_MapBrowseInput(const InputEvent* e)
{
    if (!e) return SCREEN_MAP_BROWSE_ID;
    MapBrowseState& s = S();
    NaviParamRecord* p = params();
    switch (e->kind) {
    case QDX_INPUT_KEY: return leaving(qdx_scr_MapBrowseKey(e));
    case QDX_INPUT_PEN_DOWN:
        if (qdx_hmi_HitTestButtons(&s.screen.buttons, e) != -1) return leaving(qdx_scr_TemplateInput(&kMapBrowse, e));
        // Marks a press that began off the buttons; the pen-up case needs this before it takes a
        // tap on the marker as a request to open the points.
        s.screen.penDown = -1;
        if (!p || !qdx_scr_IsPenOnMap(e->x, e->y)) return SCREEN_MAP_BROWSE_ID;
        if (s.screen.focus >= 0) slot(s.screen.focus)->state = BUTTON_NORMAL;
        s.screen.focus = -1;
        // A stored place's marker under the pen is selected, and labelled from the next frame.
        qdx_scr_FindStoredPlaceAtPen(e->x, e->y);
        s.overlay = false;
        qdx_scr_DragMapTowardsPen(e, &p->chosenX, redrawNow);
        s.overlay = true;
        probeAfterMove(p);
        p->mapRedraw = 1;
        return SCREEN_MAP_BROWSE_ID;
    case QDX_INPUT_PEN_UP:
        // The marker over the points found at the cursor opens them: one point's detail,
        // or the list of several.
        if (s.screen.penDown < 0 && qdx_scr_PoiFoundCount() > 0 && qdx_scr_IsPenOnPointSymbol(e->x, e->y))
            return leaving(qdx_scr_OpenPoisAtPoint(SCREEN_MAP_BROWSE_ID));
        return leaving(qdx_scr_TemplateInput(&kMapBrowse, e));
    default: return SCREEN_MAP_BROWSE_ID;
    }
}

// Prepares the screen without touching the caller or wholeRoute, so coming back to it keeps where
// Back leads.
int32_t qdx_scr_MapBrowseEnter()
{
    MapBrowseState& s = S();
    s.overlay = true;
    // What an earlier probe found stands at a point this map does not show.
    qdx_scr_ClosePoiInfo();
    qdx_scr_TemplateLayout(&kMapBrowse);
    s.screen.focus = -1;
    s.screen.penDown = -1;
    return 0;
}

// The route menu is recorded apart from the ordinary caller, so callerId and its argument survive
// a detour through that menu. The cursor jumps to the vehicle only when the main map opens the
// screen and a position exists; otherwise the chosen point stays as it was.
int32_t qdx_scr_MapBrowseOpen(int32_t caller, intptr_t argument)
{
    MapBrowseState& s = S();
    if (caller == SCREEN_ROUTE_MENU_ID) {
        s.routeMenuCaller = caller;
    } else {
        s.routeMenuCaller = -1;
        s.screen.callerId = caller;
        s.screen.argument = argument;
    }
    qdx_scr_MapBrowseEnter();
    s.wholeRoute = s.routeMenuCaller == SCREEN_ROUTE_MENU_ID && qdx_scr_State()->routeMenu.wholeRouteView;
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = params();
    if (caller == SCREEN_MAIN_MAP && ctx && ctx->position && p) {
        p->chosenX = ctx->position->x;
        p->chosenY = ctx->position->y;
        p->mapRedraw = 1;
    }
    return 0;
}

int32_t qdx_scr_MapBrowseRelayout(int32_t)
{
    MapBrowseState& s = S();
    qdx_scr_TemplateLayout(&kMapBrowse);
    s.screen.focus = -1;
    s.overlay = true;
    // Without a route there is no whole-route view left, so leaving() will not swap the zoom
    // levels.
    if (s.wholeRoute && !routePresent()) s.wholeRoute = false;
    return 0;
}

// Layers go from back to front: map, bottom strip, label, buttons, popup bar, cursor, status. The
// button flags are refreshed after the focus is applied and before the buttons are drawn, and the
// finished picture is copied to surface 0 before any warning is spoken.
int32_t qdx_scr_MapBrowseDraw(const ScreenEntry*)
{
    NaviParamRecord* p = params();
    if (!p) return 0;
    MapBrowseState& s = S();
    if (s.screen.focus < 0) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    qdx_scr_DrawMapFrame(p->chosenX, p->chosenY, 0, 0);
    if (s.screen.focus >= 0) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    if (s.barExpanded) qdx_scr_DrawMapBottomPicture();
    qdx_scr_MapBrowseUpdateButtons();
    qdx_scr_DrawSelectedPlaceLabel();
    qdx_hmi_DrawButtons(&s.screen.buttons);
    qdx_scr_DrawPopupBars();
    if (s.overlay && p->viewMode != 2) qdx_scr_DrawCursorOverlay(p->chosenX, p->chosenY);
    qdx_hmi_DrawMapStatus(0, 0, 0);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    WarningPointResult warning;
    int32_t state = qdx_scr_GetWarningPoint(&warning);
    if (state != 11) qdx_vc_AnnounceWarningPoint(&warning, state);
    return 0;
}

}  // namespace

void qdx_scr_ResetRouteEnds()
{
    NaviParamRecord* p = params();
    if (!p) return;
    qdx_scr_ClearRouteRequest();
    std::memset(p->start.name, 0, sizeof p->start.name);
    std::memset(p->destination.name, 0, sizeof p->destination.name);
    qdx_scr_SetRouteEndsFromGps();
    ScreensState* ss = qdx_scr_State();
    // Taken last, so the snapshot holds the start just set from the GPS with its name cleared. The
    // snapshot's own size sets how many bytes are copied, so p->start must be at least that large.
    std::memcpy(ss->routeStartSnapshot, &p->start, sizeof ss->routeStartSnapshot);
}

const ScreenEntry qdx_scr_MapBrowseScreen = {
    .id = SCREEN_MAP_BROWSE_ID,
    .draw = qdx_scr_MapBrowseDraw,
    .input = qdx_scr_MapBrowseInput,
    .enter = qdx_scr_MapBrowseEnter,
    .open = qdx_scr_MapBrowseOpen,
    .relayout = qdx_scr_MapBrowseRelayout,
};
