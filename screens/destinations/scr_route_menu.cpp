// The route menu (screen 698068): the small menu over the map after a route was started
// from a map or place screen. It cancels the route, goes to the map, starts a simulated
// drive, opens the itinerary, shows the whole route on the map, or goes back. The menu has
// no background of its own: its relayout draws the caller's screen underneath first.
//
// The whole-route view fits the route into the screen. Without a planned route the box of
// the set points is used, and its margin is a share of the points' own span: a share of the
// coordinates themselves (tens of thousands of units at these longitudes) would dwarf a
// short route and show it as a dot.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "mapdata/geo.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// These values are the button slots that the layout fills and the index that the action switch
// receives, so a slot and its case move together. BUTTONS is the count the layout returns, not a
// button.
enum : int16_t {
    CANCEL_ROUTE = 0,
    MAP = 1,
    SIMULATE = 2,
    ITINERARY = 3,
    WHOLE_ROUTE = 4,
    BACK = 5,
    CLOSE = 6,
    BUTTONS = 7,
};
constexpr int32_t SCREEN_ROUTE_MENU_ID = 698068;
constexpr int32_t ROUTE_DEMO_ID = 650500;
constexpr int32_t ITINERARY_ID = 701000;
constexpr int32_t MAP_BROWSE_ID = 660001;
constexpr int32_t NAVIGATION_MENU_ID = 836766;
constexpr int32_t PANEL_PICTURE = 1741;
// The share of the points' span added on each side of the box.
constexpr int32_t BOX_MARGIN_DIVISOR = 10;

RouteMenuState& menu() { return qdx_scr_State()->routeMenu; }
ScreenState& state() { return menu().screen; }

// Simulation and the whole-route fit both depend on this. A missing route object counts as no
// route, as does a present value other than 1.
bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

// Empties the button store before placing its own seven buttons, so nothing placed there earlier
// stays active under this menu.
int16_t qdx_scr_RouteMenuLayout()
{
    const RouteMenuGeometry& g = qdx_lay_Store()->routeMenu;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(CANCEL_ROUTE, g.cancelRouteButtonX, g.cancelRouteButtonY, 1758);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 1742);
    qdx_scr_PlaceFamily(SIMULATE, g.simulateButtonX, g.simulateButtonY, 1746);
    qdx_scr_PlaceFamily(ITINERARY, g.itineraryButtonX, g.itineraryButtonY, 1750);
    qdx_scr_PlaceFamily(WHOLE_ROUTE, g.wholeRouteButtonX, g.wholeRouteButtonY, 1754);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 1963);
    qdx_scr_PlaceFamily(CLOSE, g.closeButtonX, g.closeButtonY, 1967);
    return BUTTONS;
}

// Does nothing when the run has no parameter files or no parameters loaded; callers are not told.
void saveParams(uint32_t mask)
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, mask);
}

int32_t cancelRoute()
{
    // The button's new state is drawn before the route is dropped, so the press shows while the
    // rest of the work runs.
    if (state().buttons.count > CANCEL_ROUTE) {
        state().buttons.buttons[CANCEL_ROUTE].state = 1;
        qdx_hmi_DrawCurrentScreen();
    }
    // From here on routePresent() is false: simulation is refused and the whole-route view falls
    // back to the set points.
    if (PlannedRoute* r = qdx_rp_Route()) r->present = 0;
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (p) p->mapRedraw = 1;
    qdx_scr_ClearRouteRequest();
    // The flags are cleared before the save, so the written record no longer marks a start or a
    // destination as set.
    if (p) {
        p->start.flag = 0;
        p->destination.flag = 0;
    }
    saveParams(PARAMS_PART_RECORD_AND_ROUTE);
    return qdx_hmi_SwitchScreen(SCREEN_ROUTE_MENU_ID, state().callerId);
}

// Centres the map on the route at a level that shows all of it, then opens the map browse screen
// over this menu. Without a parameter record the menu simply stays.
int32_t wholeRoute()
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return SCREEN_ROUTE_MENU_ID;
    menu().wholeRouteView = true;
    p->viewMode = 0;
    // The user's zoom has to be kept here, because the fitted level overwrites it a few lines
    // below.
    menu().keptZoom = p->zoomLevel;
    int32_t x = 0, y = 0;
    int16_t level = 0;
    qdx_scr_RouteFitScale(&x, &y, &level);
    p->chosenX = x;
    p->chosenY = y;
    p->zoomLevel = level;
    p->mapRedraw = 1;
    qdx_hmi_OpenScreen(SCREEN_ROUTE_MENU_ID, MAP_BROWSE_ID, 0);
    return MAP_BROWSE_ID;
}

// The route mode popup is handed this menu's caller and argument, so it takes the caller's place
// in the chain, not the menu's. A menu opened from the navigation menu skips the question.
int32_t back()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int32_t caller = state().callerId;
    if (p && p->askRouteMode == 1 && caller != NAVIGATION_MENU_ID) {
        // The popup then changes the mode of the route that exists, without a new destination.
        qdx_scr_State()->routeQuestionPending = true;
        return qdx_scr_RouteModePopupOpen(caller, state().argument);
    }
    return qdx_hmi_SwitchScreen(SCREEN_ROUTE_MENU_ID, caller);
}

int32_t qdx_scr_RouteMenuAction(int16_t index)
{
    // Cleared for whatever button was pressed; wholeRoute() sets it again, so the flag survives
    // only that one action.
    menu().wholeRouteView = false;
    switch (index) {
    case CANCEL_ROUTE: return cancelRoute();
    case MAP:
    case CLOSE: return qdx_hmi_ReturnToMap();
    case SIMULATE:
        if (!routePresent()) return SCREEN_ROUTE_MENU_ID;
        // Going to the map first makes the main map the caller of the simulated drive, so leaving
        // the drive does not lead back into this menu.
        qdx_hmi_ReturnToMap();
        qdx_hmi_OpenScreen(QDX_SCREEN_MAIN_MAP, ROUTE_DEMO_ID, 0);
        return ROUTE_DEMO_ID;
    case ITINERARY:
        qdx_hmi_OpenScreen(SCREEN_ROUTE_MENU_ID, ITINERARY_ID, 0);
        return ITINERARY_ID;
    case WHOLE_ROUTE: return wholeRoute();
    case BACK: return back();
    default: return SCREEN_ROUTE_MENU_ID;
    }
}

// Runs through the template's updateButtons hook. The panel is painted only on a full redraw;
// partial redraws leave the picture already on screen.
void panel()
{
    if (!qdx_hmi_ScreenDraw()->fullRedrawPending) return;
    const RouteMenuGeometry& g = qdx_lay_Store()->routeMenu;
    qdx_scr_DrawPicture(PANEL_PICTURE, g.panelX, g.panelY, qdx_scr_Surface());
}

const ScreenTemplate kMenu = {
    .id = SCREEN_ROUTE_MENU_ID,
    .state = &qdx_scr_State()->routeMenu.screen,
    .layout = qdx_scr_RouteMenuLayout,
    .action = qdx_scr_RouteMenuAction,
    .initialFocus = SIMULATE,
    .defaultOkIndex = SIMULATE,
    .backIndex = BACK,
    .okNeedsEnabled = false,
    .commonKeys = keyOpBit(10) | keyOpBit(11) | keyOpBit(12) | keyOpBit(13) | keyOpBit(20),
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = panel,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t enter()
{
    menu().wholeRouteView = false;
    qdx_scr_TemplateLayout(&kMenu);
    return 0;
}
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_RouteMenuOpen(caller, argument); }
// The menu's layout comes last because it clears and refills the button store; done first, the
// caller's redraw could leave its own buttons there.
int32_t relayout(int32_t)
{
    menu().wholeRouteView = false;
    qdx_hmi_SwitchScreenAndRedraw(SCREEN_ROUTE_MENU_ID, state().callerId);
    qdx_scr_TemplateLayout(&kMenu);
    return 0;
}
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kMenu, event); }
int32_t qdx_scr_RouteMenuDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kMenu); }

}  // namespace

// The caller is stored before entering because cancel, back and relayout all return to it or draw
// it.
int32_t qdx_scr_RouteMenuOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    enter();
    return SCREEN_ROUTE_MENU_ID;
}

// Works from the points in the parameter record, not from a calculated route. Any output pointer
// may be null.
int32_t qdx_scr_RouteBoundingBox(int32_t* centreX, int32_t* centreY, int32_t* scale)
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int32_t xs[PARAM_VIA_SLOTS + 2], ys[PARAM_VIA_SLOTS + 2];
    int n = 0;
    if (p) {
        // The arrays hold the via slots plus start and destination, so a count outside that range
        // must be clamped before the copy.
        int vias = p->viaCount < 0 ? 0 : p->viaCount > (int)PARAM_VIA_SLOTS ? (int)PARAM_VIA_SLOTS : p->viaCount;
        for (int i = 0; i < vias; ++i) xs[n] = p->viaPoints[i].x, ys[n++] = p->viaPoints[i].y;
        if (p->start.flag) xs[n] = p->start.x, ys[n++] = p->start.y;
        if (p->destination.flag) xs[n] = p->destination.x, ys[n++] = p->destination.y;
    }
    // With no point set, the box collapses to the origin, so the loops below have a first element
    // to start from.
    if (n == 0) xs[n] = 0, ys[n++] = 0;
    // 64-bit, because the span or sum of two 32-bit coordinates may not fit in 32 bits.
    int64_t x1 = xs[0], y1 = ys[0], x2 = xs[0], y2 = ys[0];
    for (int i = 1; i < n; ++i) {
        x1 = xs[i] < x1 ? xs[i] : x1, x2 = xs[i] > x2 ? xs[i] : x2;
        y1 = ys[i] < y1 ? ys[i] : y1, y2 = ys[i] > y2 ? ys[i] : y2;
    }
    // Points from x 1000 to 2000 give a margin of 100 and a box from 900 to 2100; the centre stays
    // 1500. A single point gets no margin.
    const int64_t mx = (x2 - x1) / BOX_MARGIN_DIVISOR, my = (y2 - y1) / BOX_MARGIN_DIVISOR;
    x1 -= mx, x2 += mx, y1 -= my, y2 += my;
    const int32_t cx = (int32_t)((x1 + x2) >> 1), cy = (int32_t)((y1 + y2) >> 1);
    const int32_t width = (int32_t)qdx_geo_GeodesicDistance((int32_t)x1, cy, (int32_t)x2, cy);
    const int32_t height = (int32_t)qdx_geo_GeodesicDistance(cx, (int32_t)y1, cx, (int32_t)y2);
    const int32_t dpiX = ctx && ctx->dpiX ? ctx->dpiX : 90, dpiY = ctx && ctx->dpiY ? ctx->dpiY : 90;
    // Screen size in tenths of a millimetre: 480 pixels at 90 dpi give 1354. Zero without a
    // context, which the next line guards against dividing by.
    const int32_t w = ctx ? ctx->screenWidth * 254 / dpiX : 0, h = ctx ? ctx->screenHeight * 254 / dpiY : 0;
    const int32_t sx = w > 0 ? width * 10 / w : 0, sy = h > 0 ? height * 10 / h : 0;
    if (centreX) *centreX = cx;
    if (centreY) *centreY = cy;
    // The larger axis decides, so the other fits too. A width of 27080 over 1354 gives 200, hence
    // a scale of 200000.
    if (scale) *scale = 1000 * (sx > sy ? sx : sy);
    return 0;
}

int32_t qdx_scr_RouteFitScale(int32_t* centreX, int32_t* centreY, int16_t* level)
{
    int32_t cx = 0, cy = 0, scale = 0;
    // The set points are used when no route is present or when the map cannot give its bounds.
    if (!routePresent() || qdx_md_GetRouteBounds(&cx, &cy, &scale) != 1) qdx_scr_RouteBoundingBox(&cx, &cy, &scale);
    const NaviContext* ctx = qdx_hmi_Context();
    int16_t z = 0;
    const int32_t count = ctx ? ctx->scaleLevelCount : 0;
    // A count outside the table leaves level 0 instead of reading past it.
    if (count > 0 && count <= QDX_CTX_SCALE_LEVELS) {
        const int32_t* t = ctx->scaleLevels;
        // Picks the first level not below the wanted scale, which relies on ascending entries.
        // With 5000, 10000 and 20000, a scale of 12000 gives level 2 and exactly 10000 gives level
        // 1; beyond 20000 the last level is used.
        if (scale < t[0]) z = 0;
        else if (scale > t[count - 1]) z = (int16_t)(count - 1);
        else
            while (z < count - 1 && t[z] < scale) ++z;
    }
    if (centreX) *centreX = cx;
    if (centreY) *centreY = cy;
    if (level) *level = z;
    return 0;
}

const ScreenEntry qdx_scr_RouteMenuScreen = {
    .id = SCREEN_ROUTE_MENU_ID,
    .draw = qdx_scr_RouteMenuDraw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
