// The route mode popup (screen 99999905): the route preference chosen just before a route
// is calculated from a map or place screen, and a check box that stops the question. The
// choices are kept in the popup until OK stores them (the settings record's ask switch,
// the route request's preference and least-toll switch, saved at once); OK then starts the
// calculation for the screen that opened the popup. Cancel and the back key leave
// everything as it was.
#include <cstring>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "screens/destinations/scr_itinerary.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/scr.h"
#include "layouts/lay.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    ROW_SYSTEM = 0,    // code 1
    ROW_SHORTEST = 1,  // code 8
    ROW_HIGHWAYS = 2,  // code 2
    ROW_LEAST_TOLL = 3,  // code 16
    ROW_ASK = 4,
    OK = 5,
    CANCEL = 6,
    MARK_FIRST = 7,  // radio marks of rows 0..3
    MARK_ASK = 11,
    BUTTONS = 12,
};
constexpr int16_t ROW_CODE[4] = {1, 8, 2, 16};
constexpr int32_t ROW_FAMILY[5] = {738, 742, 746, 1502, 750};
constexpr int32_t PANEL_PICTURE = 737;

RouteModePopupState& popup() { return qdx_scr_State()->routeMode; }
ScreenState& state() { return popup().screen; }

uint8_t* routeState()
{
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    return pf && pf->routeState ? pf->routeState->bytes : nullptr;
}

// The least-toll switch is the route request's flagged-link switch, kept in the request
// record that the planner reads and a save writes over the block's bytes.
RouteRequest* request()
{
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    return pf && pf->routeState ? &pf->routeState->request : nullptr;
}

int16_t qdx_scr_RouteModePopupLayout()
{
    const RouteModePopupGeometry& g = qdx_lay_Store()->routeModePopup;
    // Rows and marks in slot order: codes 1, 8, 2, 16 and the ask switch.
    const int16_t rowX[5] = {g.mode1ButtonX, g.mode8ButtonX, g.mode2ButtonX, g.extraFlagButtonX, g.switchButtonX};
    const int16_t rowY[5] = {g.mode1ButtonY, g.mode8ButtonY, g.mode2ButtonY, g.extraFlagButtonY, g.switchButtonY};
    const int16_t markX[5] = {g.mode1MarkX, g.mode8MarkX, g.mode2MarkX, g.extraFlagMarkX, g.switchMarkX};
    const int16_t markY[5] = {g.mode1MarkY, g.mode8MarkY, g.mode2MarkY, g.extraFlagMarkY, g.switchMarkY};
    qdx_hmi_ClearButtonStore();
    for (int k = 0; k < 5; ++k) qdx_scr_PlaceFamily(k, rowX[k], rowY[k], ROW_FAMILY[k]);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 1727);
    qdx_scr_PlaceFamily(CANCEL, g.cancelButtonX, g.cancelButtonY, 1731);
    for (int k = 0; k < 4; ++k) qdx_scr_PlaceStill(MARK_FIRST + k, markX[k], markY[k], 1830);
    qdx_scr_PlaceStill(MARK_ASK, markX[4], markY[4], 1736);
    return BUTTONS;
}

void load()
{
    const uint8_t* rs = routeState();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    popup().code = rs ? qdx_core_GetLeS16(rs + RSB_ROUTE_PREFERENCE) : 1;
    popup().leastToll = request() ? request()->flaggedLinkSwitch : 0;
    popup().ask = p ? p->askRouteMode : 1;
    if (popup().leastToll == 1) popup().code = 16;
}

void store()
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    uint8_t* rs = routeState();
    if (p) p->askRouteMode = popup().ask;
    if (rs) qdx_core_PutLeS16(rs + RSB_ROUTE_PREFERENCE, popup().leastToll == 1 ? 16 : popup().code);
    if (RouteRequest* r = request()) r->flaggedLinkSwitch = popup().leastToll;
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_ROUTE_STATE);
}

int32_t calculateForOpener()
{
    ScreensState* s = qdx_scr_State();
    int32_t opener = state().callerId;
    // The route question asked for a route to the ends already set; the map's own route
    // button asks for the way back.
    if (s->routeQuestionPending)
        s->routeQuestionPending = false;
    else if (opener == SCREEN_MAIN_MAP)
        qdx_scr_SwapRouteEnds();
    // The cursor screens asked for a route to their point, each as its own route button
    // sets it.
    else if (opener == 660001 || opener == 770503)
        qdx_scr_ResetRouteEnds();
    else if (opener == 660300 || opener == 670300 || opener == 660600 || opener == 670100)
        qdx_scr_PointOnMapSetDestination();
    else if (opener == 660400 || opener == 660800 || opener == 661400)
        qdx_scr_ResultsOnMapSetDestination();
    // The quick places drive to the slot they were asked for.
    else if (opener == SCREEN_QUICK_PLACES)
        qdx_scr_QuickPlacesSetDestination();
    else if (opener == 660010)
        qdx_scr_ItineraryPointSetDestination();
    if (opener == 660010) opener = SCREEN_MAIN_MAP;  // the itinerary point map calculates for the map
    // The start as it is now, for the return trip.
    std::memset(s->routeStartSnapshot, 0, sizeof s->routeStartSnapshot);
    if (const NaviParamRecord* p = qdx_hmi_GetParamRecord())
        std::memcpy(s->routeStartSnapshot, &p->start, sizeof s->routeStartSnapshot < sizeof p->start
                                                          ? sizeof s->routeStartSnapshot
                                                          : sizeof p->start);
    qdx_hmi_SwitchScreen(SCREEN_ROUTE_MODE, opener);
    qdx_hmi_SetCurrentScreenId(opener);
    if (opener == SCREEN_MAIN_MAP) s->routeStartAnnounce = false;
    qdx_hmi_RedrawCurrentScreen();
    const HmiMapScreenServices* ms = qdx_hmi_MapScreenServices();
    if (ms && ms->startRouteCalculation) return ms->startRouteCalculation(opener, state().argument);
    return opener;
}

int32_t qdx_scr_RouteModePopupAction(int16_t index)
{
    RouteModePopupState& m = popup();
    if (index >= ROW_SYSTEM && index <= ROW_HIGHWAYS) {
        m.code = ROW_CODE[index];
        m.leastToll = 0;
    } else if (index >= MARK_FIRST && index < MARK_FIRST + 3) {
        m.code = ROW_CODE[index - MARK_FIRST];
        m.leastToll = 0;
    } else if (index == ROW_LEAST_TOLL || index == MARK_FIRST + 3) {
        m.leastToll = 1;
        m.code = 16;
    } else if (index == ROW_ASK || index == MARK_ASK) {
        m.ask = m.ask ? 0 : 1;
    } else if (index == OK) {
        store();
        return calculateForOpener();
    } else if (index == CANCEL) {
        qdx_scr_RouteModePopupAbandon();
        return qdx_hmi_SwitchScreen(SCREEN_ROUTE_MODE, state().callerId);
    }
    return SCREEN_ROUTE_MODE;
}

// The marks show the choice (the check box is set while the question is switched off).
void marks()
{
    if (state().buttons.count < BUTTONS) return;
    const RouteModePopupState& m = popup();
    for (int k = 0; k < 4; ++k) {
        bool on = k == 3 ? m.leastToll == 1 : (m.leastToll == 0 && m.code == ROW_CODE[k]);
        PictureRef pic = qdx_scr_Picture(on ? 1829 : 1830);
        qdx_hmi_SetButtonPictures(&state().buttons.buttons[MARK_FIRST + k], pic, pic, pic, pic);
    }
    PictureRef check = qdx_scr_Picture(m.ask == 0 ? 1735 : 1736);
    qdx_hmi_SetButtonPictures(&state().buttons.buttons[MARK_ASK], check, check, check, check);
    if (qdx_hmi_ScreenDraw()->fullRedrawPending) {
        const RouteModePopupGeometry& g = qdx_lay_Store()->routeModePopup;
        qdx_scr_DrawPicture(PANEL_PICTURE, g.panelX, g.panelY, qdx_scr_Surface());
    }
}

const ScreenTemplate kPopup = {
    .id = SCREEN_ROUTE_MODE,
    .state = &qdx_scr_State()->routeMode.screen,
    .layout = qdx_scr_RouteModePopupLayout,
    .action = qdx_scr_RouteModePopupAction,
    .initialFocus = CANCEL,
    .defaultOkIndex = CANCEL,
    .backIndex = CANCEL,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(10) | keyOpBit(11) | keyOpBit(12) | keyOpBit(13) | keyOpBit(20),
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = marks,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t enter()
{
    qdx_scr_TemplateEnter(&kPopup);
    load();
    return 0;
}
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_RouteModePopupOpen(caller, argument); }
int32_t relayout(int32_t)
{
    qdx_hmi_SwitchScreenAndRedraw(SCREEN_ROUTE_MODE, state().callerId);
    qdx_scr_TemplateLayout(&kPopup);
    return 0;
}
int32_t input(const InputEvent* event)
{
    // Over the route demonstration the shared keys stay with the popup.
    if (event && event->kind == QDX_INPUT_KEY && state().callerId == SCREEN_ROUTE_DEMO && event->keyCode >= 10)
        return SCREEN_ROUTE_MODE;
    int32_t next = qdx_scr_TemplateInput(&kPopup, event);
    // Left through a shared key (the map, the settings): a question the popup was opened for
    // is not left standing, or the next popup's OK would take it for its own and route to
    // the destination it was about instead of to its opener's point.
    if (next != SCREEN_ROUTE_MODE && event->kind == QDX_INPUT_KEY && (kPopup.commonKeys & keyOpBit(event->keyCode)))
        qdx_scr_RouteModePopupAbandon();
    return next;
}
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPopup); }

}  // namespace

int32_t qdx_scr_RouteModePopupOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    enter();
    return SCREEN_ROUTE_MODE;
}

void qdx_scr_RouteModePopupAbandon()
{
    ScreensState* s = qdx_scr_State();
    if (!s->routeQuestionPending) return;
    s->routeQuestionPending = false;
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params)
        qdx_hmi_SaveParams(pf, PARAMS_PART_ROUTE_STATE | PARAMS_PART_RECORD_AND_ROUTE);
}

const ScreenEntry qdx_scr_RouteModePopupScreen = {
    .id = SCREEN_ROUTE_MODE,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
