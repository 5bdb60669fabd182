// The navigation menu (screen 836766): the operations on the current journey, opened from
// the map screens' menu button: simulate the route, cancel it, the quick-navigation places,
// track recording on and off, the itinerary and the return trip. Slots: 0 simulate, 1
// cancel, 2 quick places, 3 recording, 4 itinerary, 5 return trip, 6 map, 7 back.
//
// Cancelling writes the cleared route ends to the settings at once, so that a restart does
// not bring the cancelled destination back. Stopping a recording on a unit with text entry
// offers its default name in the name editor, which stores the track; without text entry
// the track is stored under that name at once.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/destinations/scr_places.h"
#include "screens/map/scr_route_screens.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    SIMULATE = 0,
    CANCEL_ROUTE = 1,
    QUICK_PLACES = 2,
    RECORDING = 3,
    ITINERARY = 4,
    RETURN_TRIP = 5,
    TO_MAP = 6,
    BACK = 7,
    BUTTON_COUNT = 8,
};
constexpr int32_t SIMULATE_FAMILY = 1323, CANCEL_FAMILY = 1327, QUICK_FAMILY = 1331, RECORD_FAMILY = 1335;
constexpr int32_t RECORDING_FAMILY = 872, ITINERARY_FAMILY = 1339, RETURN_FAMILY = 1343;
constexpr int32_t MAP_FAMILY = 903, BACK_FAMILY = 907, TITLE_PICTURE = 1684;
constexpr int32_t SCREEN_NAVIGATION_MENU_ID = 836766, SCREEN_QUICK_PLACES = 99999904, SCREEN_ITINERARY = 701000;
// The hint texts stand in the table in this order: simulate, itinerary, cancel,
// recording, quick places, return trip.
constexpr int HINT_OF_BUTTON[6] = {0, 2, 4, 3, 1, 5};

NavigationMenuState& S() { return qdx_scr_RouteScreens()->navigationMenu; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

TrackRecord* recordingTrack()
{
    TrackStore* t = qdx_hmi_System()->tracks;
    return t ? &t->recording : nullptr;
}

void placeRecording()
{
    const NavigationMenuGeometry& g = qdx_lay_Store()->navigationMenu;
    qdx_scr_PlaceFamily(RECORDING, g.trackRecordButtonX, g.trackRecordButtonY,
                        S().recording == 1 ? RECORDING_FAMILY : RECORD_FAMILY);
}

int16_t qdx_scr_NavigationMenuLayout()
{
    const NavigationMenuGeometry& g = qdx_lay_Store()->navigationMenu;
    const StoredPlacesGeometry& top = qdx_lay_Store()->storedPlaces;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(SIMULATE, g.simulateButtonX, g.simulateButtonY, SIMULATE_FAMILY);
    qdx_scr_PlaceFamily(CANCEL_ROUTE, g.cancelRouteButtonX, g.cancelRouteButtonY, CANCEL_FAMILY);
    qdx_scr_PlaceFamily(QUICK_PLACES, g.quickPlacesButtonX, g.quickPlacesButtonY, QUICK_FAMILY);
    placeRecording();
    qdx_scr_PlaceFamily(ITINERARY, g.itineraryButtonX, g.itineraryButtonY, ITINERARY_FAMILY);
    qdx_scr_PlaceFamily(RETURN_TRIP, g.swapEndsButtonX, g.swapEndsButtonY, RETURN_FAMILY);
    qdx_scr_PlaceFamily3(TO_MAP, top.mapButtonX, top.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily3(BACK, top.backButtonX, top.backButtonY, BACK_FAMILY);
    if (!routePresent()) {
        slot(SIMULATE)->state = BUTTON_DISABLED;
        slot(CANCEL_ROUTE)->state = BUTTON_DISABLED;
        slot(ITINERARY)->state = BUTTON_DISABLED;
    }
    return BUTTON_COUNT;
}

void saveParams(uint32_t mask)
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, mask);
}

int32_t cancelRoute()
{
    ScreenState& st = S().screen;
    if (st.focus >= 0) slot(st.focus)->state = BUTTON_PRESSED;
    qdx_hmi_DrawCurrentScreen();
    if (PlannedRoute* r = qdx_rp_Route()) r->present = 0;
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    NaviParamRecord* p = params();
    if (p) p->mapRedraw = 1;
    qdx_scr_ClearRouteRequest();
    if (p) {
        p->start.flag = 0;
        p->destination.flag = 0;
    }
    saveParams(PARAMS_PART_RECORD_AND_ROUTE);
    slot(SIMULATE)->state = BUTTON_DISABLED;
    slot(CANCEL_ROUTE)->state = BUTTON_DISABLED;
    return qdx_hmi_ReturnToMap();
}

int32_t toggleRecording()
{
    TrackRecord* t = recordingTrack();
    if (!t) return SCREEN_NAVIGATION_MENU_ID;
    NavigationMenuState& s = S();
    if (s.recording != 1) {
        s.recording = 1;
        t->pointCount = 0;
        t->followed = 1;
    } else {
        s.recording = 0;
        t->followed = 0;
        // A recording not stored yet is named now where the unit has text entry; the name
        // editor stores it under the name typed.
        bool textEntry = qdx_scr_TextEntry();
        if (t->pointCount >= 1 && !qdx_hmi_TrackLastPointEqual()) {
            qdx_scr_TrackDefaultName(t->name);
            if (textEntry) {
                qdx_scr_NameEditOpen(SCREEN_NAVIGATION_MENU_ID, 0);
                qdx_scr_NameEditSetText(t->name);
                return SCREEN_NAME_EDIT;
            }
            // Without text entry it is stored under that name now, as the track list's stop
            // does: left to the next fix, a route started before it (or a restart without a
            // fix) emptied the drive just recorded.
            qdx_scr_TrackStoreRecorded();
            qdx_scr_SaveStored(SAVE_RECORDING_TRACK | SAVE_TRACK_SLOTS);
        }
    }
    placeRecording();
    return SCREEN_NAVIGATION_MENU_ID;
}

int32_t returnTrip()
{
    NaviParamRecord* p = params();
    NaviContext* ctx = qdx_hmi_Context();
    if (!p) return SCREEN_NAVIGATION_MENU_ID;
    ScreensState* ss = qdx_scr_State();
    RouteWaypoint snapshot{};
    static_assert(sizeof ss->routeStartSnapshot >= ROUTE_WAYPOINT_SIZE, "the snapshot holds a route point");
    std::memcpy(&snapshot, ss->routeStartSnapshot, sizeof snapshot);
    if (snapshot.flag == 1) p->start = snapshot;
    RouteWaypoint start = p->start;
    p->start = p->destination;
    p->destination = start;
    snapshot.flag = 0;
    std::memcpy(ss->routeStartSnapshot, &snapshot, sizeof snapshot);
    if (PlannedRoute* r = qdx_rp_Route()) r->present = 0;
    if (ctx && ctx->position) ctx->position->link = 0;
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    p->mapRedraw = 1;
    return qdx_scr_StartRouteCalculation(SCREEN_NAVIGATION_MENU_ID, 0);
}

int32_t qdx_scr_NavigationMenuAction(int16_t index)
{
    ScreenState& st = S().screen;
    switch (index) {
    case SIMULATE:
        if (!routePresent()) return SCREEN_NAVIGATION_MENU_ID;
        qdx_hmi_GoToMainMap();
        return qdx_hmi_OpenScreen(SCREEN_NAVIGATION_MENU_ID, SCREEN_ROUTE_DEMO, 0);
    case CANCEL_ROUTE: return routePresent() ? cancelRoute() : SCREEN_NAVIGATION_MENU_ID;
    case QUICK_PLACES: return qdx_hmi_OpenScreen(SCREEN_NAVIGATION_MENU_ID, SCREEN_QUICK_PLACES, 0);
    case RECORDING: return toggleRecording();
    case ITINERARY:
        if (!routePresent()) return SCREEN_NAVIGATION_MENU_ID;
        return qdx_hmi_OpenScreen(SCREEN_NAVIGATION_MENU_ID, SCREEN_ITINERARY, 0);
    case RETURN_TRIP: return slot(RETURN_TRIP)->state == BUTTON_DISABLED ? SCREEN_NAVIGATION_MENU_ID : returnTrip();
    case TO_MAP: return qdx_hmi_ReturnToMap();
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_NAVIGATION_MENU_ID, st.callerId);
    default: return SCREEN_NAVIGATION_MENU_ID;
    }
}

void updateButtons()
{
    const NaviParamRecord* p = params();
    const NaviContext* ctx = qdx_hmi_Context();
    bool demo = ctx && ctx->displayOptions && ctx->displayOptions->demoState != 0;
    bool ends = p && p->start.flag == 1 && p->destination.flag == 1;
    ScreenButton* b = slot(RETURN_TRIP);
    if (!ends || demo) b->state = BUTTON_DISABLED;
    else if (b->state == BUTTON_DISABLED) b->state = BUTTON_NORMAL;
}

const uint16_t* hint(int focus)
{
    if (focus < 0 || focus > RETURN_TRIP) return nullptr;
    return qdx_hmi_TextW(&qdx_hmi_MessageTexts()->navigationMenuHint[HINT_OF_BUTTON[focus]]);
}

const ScreenTemplate kNavigationMenu = {
    .id = SCREEN_NAVIGATION_MENU_ID,
    .state = &qdx_scr_RouteScreens()->navigationMenu.screen,
    .layout = qdx_scr_NavigationMenuLayout,
    .action = qdx_scr_NavigationMenuAction,
    .initialFocus = BACK,
    .defaultOkIndex = TO_MAP,
    .backIndex = TO_MAP,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(9) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) | keyOpBit(13) | keyOpBit(20),
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_EVERY_REDRAW,
    .updateButtons = updateButtons,
    .hintText = hint,
    .drawContent = nullptr,
};

int32_t qdx_scr_NavigationMenuEnter()
{
    const TrackRecord* t = recordingTrack();
    S().recording = t ? (int8_t)t->followed : 0;
    qdx_scr_TemplateEnter(&kNavigationMenu);
    S().screen.focus = BACK;
    return 0;
}

int32_t qdx_scr_NavigationMenuOpen(int32_t caller, intptr_t argument)
{
    S().screen.callerId = caller;
    S().screen.argument = argument;
    return qdx_scr_NavigationMenuEnter();
}

int32_t qdx_scr_NavigationMenuRelayout(int32_t previous)
{
    // The track list (after the name editor stored a stopped recording) can start a new
    // one: the button offers what the track is doing now, or its start would empty the
    // drive being recorded.
    if (const TrackRecord* t = recordingTrack()) S().recording = (int8_t)t->followed;
    qdx_scr_TemplateRelayout(&kNavigationMenu, previous);
    if (S().screen.callerId == 0) S().screen.callerId = SCREEN_MAIN_MAP;
    return 0;
}

int32_t qdx_scr_NavigationMenuInput(const InputEvent* e) { return qdx_scr_TemplateInput(&kNavigationMenu, e); }
int32_t qdx_scr_NavigationMenuDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kNavigationMenu); }

}  // namespace

const ScreenEntry qdx_scr_NavigationMenuScreen = {
    .id = SCREEN_NAVIGATION_MENU_ID,
    .draw = qdx_scr_NavigationMenuDraw,
    .input = qdx_scr_NavigationMenuInput,
    .enter = qdx_scr_NavigationMenuEnter,
    .open = qdx_scr_NavigationMenuOpen,
    .relayout = qdx_scr_NavigationMenuRelayout,
};
