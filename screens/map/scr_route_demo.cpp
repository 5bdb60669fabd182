// The route demonstration (screen 650500): the planned route is driven in simulation by the
// demonstration drive's thread, which this screen starts on entry and stops on leaving.
// The user pauses and resumes, changes the speed in five steps (and a fastest mode past the
// fifth), and while paused browses the map around the pan point. Slots: 0..8 the common map
// buttons, 9 settings (only while paused), 10 stop, 11 pause and resume, 12 slower, 13
// faster, 14 the junction view toggle, 15 the speed level picture, 16 a display-only
// picture, 17 the repeat-prompt button.
//
// The speed is the drive's step interval: each level divides the sleep between two steps
// by five, from 5 s down to 8 ms; the fastest mode keeps 8 ms and only leaves out the voice.
// The pause flag lives in the core's state because the frame composer and the texts over
// the map ask it whether the vehicle is being followed; the fastest mode is the core's
// demonstration flag, which the drive's step reads for its pace and the drive's end clears.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

#include <atomic>

namespace {

enum : int16_t {
    SETTINGS = 9,
    STOP = 10,
    PAUSE = 11,
    SLOWER = 12,
    FASTER = 13,
    JUNCTION_TOGGLE = 14,
    SPEED_PICTURE = 15,
    CORNER_PICTURE = 16,
    REPEAT = 17,
    BUTTON_COUNT = 18,
};
constexpr int32_t SETTINGS_FAMILY = 265, STOP_FAMILY = 1460, PAUSE_FAMILY = 887, SLOWER_FAMILY = 1352;
constexpr int32_t FASTER_FAMILY = 1348, SPEED_LEVEL_FIRST = 1961, CORNER_PIC = 840, REPEAT_FAMILY = 1773;
// The pictures of speed levels 1 to 5. The first two follow the first, whose size the
// indicator takes; the route menu's back and close families hold 1963 to 1970, so the
// other three stand after them.
constexpr int32_t SPEED_LEVEL_PICTURES[5] = {SPEED_LEVEL_FIRST, SPEED_LEVEL_FIRST + 1, 1971, 1972, 1973};
constexpr int32_t JUNCTION_OPEN_FAMILY = 255, JUNCTION_CLOSED_FAMILY = 258;
constexpr int32_t SCREEN_SETTINGS_MENU = 770700;
constexpr int16_t ENTRY_LEVEL = 3, ENTRY_INTERVAL_MS = 200, FASTEST_LEVEL = 6;

RouteDemoState& S() { return qdx_scr_RouteScreens()->routeDemo; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }
bool& paused() { return qdx_hmi_State()->routeDemoPaused; }
bool& fastest() { return qdx_hmi_System()->demoFastest; }
// The drive's thread reads the flag between its steps: every write is a single atomic store,
// a release, so what was changed while the drive held (the repeat switch of the settings,
// which a paused drive lets the user reach) is seen by the drive once it goes on.
void setPaused(bool on) { std::atomic_ref<bool>(paused()).store(on, std::memory_order_release); }

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

// The toggle follows the main map's rule (at the left edge while closed) but has a place of
// its own: the short landscape screens keep it clear of the demonstration's lower bar.
void placeJunctionToggle()
{
    const RouteDemoGeometry& g = qdx_lay_Store()->routeDemo;
    uint8_t state = slot(JUNCTION_TOGGLE)->state;
    if (S().junctionOpen) qdx_scr_PlaceFamily3(JUNCTION_TOGGLE, g.barToggleX, g.barToggleY, JUNCTION_OPEN_FAMILY);
    else qdx_scr_PlaceFamily3(JUNCTION_TOGGLE, 0, g.barToggleY, JUNCTION_CLOSED_FAMILY);
    slot(JUNCTION_TOGGLE)->state = state;
}

int16_t qdx_scr_RouteDemoLayout()
{
    const RouteDemoGeometry& g = qdx_lay_Store()->routeDemo;
    const MainMapGeometry& m = qdx_lay_Store()->mainMap;
    qdx_hmi_ClearButtonStore();
    qdx_scr_SetupCommonMapButtons(SCREEN_ROUTE_DEMO, 0);
    if (ScreenButton* b = qdx_scr_PlaceFamily(SETTINGS, g.settingsButtonX, g.settingsButtonY, SETTINGS_FAMILY))
        b->enabled = 0;
    qdx_scr_PlaceFamily(STOP, g.stopButtonX, g.stopButtonY, STOP_FAMILY);
    qdx_scr_PlaceFamily(PAUSE, g.pauseButtonX, g.pauseButtonY, PAUSE_FAMILY);
    qdx_scr_PlaceFamily(SLOWER, g.slowerButtonX, g.slowerButtonY, SLOWER_FAMILY);
    qdx_scr_PlaceFamily(FASTER, g.fasterButtonX, g.fasterButtonY, FASTER_FAMILY);
    placeJunctionToggle();
    qdx_scr_PlaceStill(SPEED_PICTURE, g.speedLevelX, g.speedLevelY, SPEED_LEVEL_FIRST);
    if (ScreenButton* b = qdx_scr_PlaceStill(CORNER_PICTURE, m.cornerIndicatorX, m.cornerIndicatorY, CORNER_PIC)) {
        b->enabled = 1;
        b->alwaysRedraw = 1;
    }
    qdx_scr_PlaceFamily(REPEAT, m.repeatPromptButtonX, m.repeatPromptButtonY, REPEAT_FAMILY);
    return BUTTON_COUNT;
}

void setInterval(int32_t ms)
{
    if (NaviParamRecord* p = params())
        std::atomic_ref<int16_t>(p->demoStepInterval).store((int16_t)ms, std::memory_order_relaxed);
}

int32_t interval()
{
    const NaviParamRecord* p = params();
    return p ? p->demoStepInterval : ENTRY_INTERVAL_MS;
}

void slower()
{
    RouteDemoState& s = S();
    if (s.level <= 0) s.level = 1;
    fastest() = false;
    if (s.level == FASTEST_LEVEL) {
        s.level = 5;
    } else if (s.level >= 2) {
        setInterval(interval() * 5);
        --s.level;
    }
}

void faster()
{
    RouteDemoState& s = S();
    if (s.level <= 0) s.level = 1;
    fastest() = false;
    if (s.level <= 4) {
        setInterval(interval() / 5);
        ++s.level;
    } else if (s.level == 5) {
        fastest() = true;
        s.level = FASTEST_LEVEL;
    }
}

void togglePause()
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = params();
    if (!paused()) {
        // The drive's thread polls the flag and the interval between its steps.
        setPaused(true);
        if (p && ctx && ctx->position) p->chosenX = ctx->position->x, p->chosenY = ctx->position->y;
        S().poiMark = false;
    } else {
        setPaused(false);
    }
    qdx_scr_RequestFullRedraw(1);
}

int32_t qdx_scr_RouteDemoAction(int16_t index)
{
    // The GPS button stands for a receiver the demonstration does not use.
    if (index == 2) return SCREEN_ROUTE_DEMO;
    int32_t common = qdx_scr_CommonMapButtonAction(index, 0, SCREEN_ROUTE_DEMO);
    if (common != -2) return common;
    switch (index) {
    case SETTINGS:
        if (!paused()) return SCREEN_ROUTE_DEMO;
        return qdx_hmi_OpenScreen(SCREEN_ROUTE_DEMO, SCREEN_SETTINGS_MENU, 0);
    case STOP:
        qdx_scr_StopRouteDemo();
        return qdx_hmi_GoToMainMap();
    case PAUSE: togglePause(); return SCREEN_ROUTE_DEMO;
    case SLOWER: slower(); return SCREEN_ROUTE_DEMO;
    case FASTER: faster(); return SCREEN_ROUTE_DEMO;
    case JUNCTION_TOGGLE:
        S().junctionOpen = !S().junctionOpen;
        qdx_scr_RequestFullRedraw(1);
        return SCREEN_ROUTE_DEMO;
    case REPEAT: qdx_scr_RepeatGuidancePrompt(); return SCREEN_ROUTE_DEMO;
    default:
        if (index >= 241 && index <= 248 && paused()) {
            if (NaviParamRecord* p = params()) qdx_scr_PanMapByDirection(&p->chosenX, (uint16_t)index, redrawNow);
            S().poiMark = true;
        }
        return SCREEN_ROUTE_DEMO;
    }
}

void disableWhen(int16_t index, bool disabled)
{
    ScreenButton* b = slot(index);
    if (disabled) b->state = BUTTON_DISABLED;
    else if (b->state == BUTTON_DISABLED) b->state = BUTTON_NORMAL;
}

void qdx_scr_RouteDemoUpdateButtons()
{
    RouteDemoState& s = S();
    slot(SETTINGS)->state = paused() ? BUTTON_NORMAL : BUTTON_DISABLED;
    placeJunctionToggle();
    if (s.screen.focus == JUNCTION_TOGGLE && !s.junctionAvailable) s.screen.focus = STOP;
    int16_t shown = s.level < 1 ? 1 : (s.level > 5 ? 5 : s.level);
    ScreenButton* level = slot(SPEED_PICTURE);
    PictureRef pic = qdx_scr_Picture(SPEED_LEVEL_PICTURES[shown - 1]);
    if (!pic) pic = qdx_scr_Picture(SPEED_LEVEL_FIRST);
    qdx_hmi_SetButtonPictures(level, pic, pic, pic, pic);
    disableWhen(SLOWER, s.level < 2);
    disableWhen(FASTER, s.level >= 5);
}

const ScreenTemplate kRouteDemo = {
    .id = SCREEN_ROUTE_DEMO,
    .state = &qdx_scr_RouteScreens()->routeDemo.screen,
    .layout = qdx_scr_RouteDemoLayout,
    .action = qdx_scr_RouteDemoAction,
    .initialFocus = STOP,
    .defaultOkIndex = STOP,
    .backIndex = -1,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(7) | keyOpBit(8) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) | keyOpBit(13) |
                  keyOpBit(14) | keyOpBit(61) | keyOpBit(62),
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t qdx_scr_RouteDemoKey(const InputEvent* e)
{
    ScreenState& st = S().screen;
    int op = e->keyCode;
    if (qdx_scr_VolumeBarKey(e)) return SCREEN_ROUTE_DEMO;
    if (op == KEYOP_OK && st.focus < 0) {
        st.focus = STOP;
        qdx_hmi_ApplyFocusState(&st.buttons, st.focus);
        return SCREEN_ROUTE_DEMO;
    }
    if (op == KEYOP_BACK) {
        if (paused()) {
            if (st.focus >= 0) slot(st.focus)->state = BUTTON_NORMAL;
            st.focus = -1;
        }
        return SCREEN_ROUTE_DEMO;
    }
    uint16_t direction = qdx_scr_PanDirectionOfKey(op);
    if (direction && paused() && st.focus < 0) return qdx_scr_RouteDemoAction((int16_t)direction);
    if (op == 19 && !paused()) return qdx_scr_RouteDemoAction(REPEAT);
    int32_t next = qdx_scr_TemplateOnKey(&kRouteDemo, e);
    if (direction) qdx_scr_ZoomPresetFocused(0, st.focus);
    return next;
}

int32_t qdx_scr_RouteDemoInput(const InputEvent* e)
{
    if (!e) return SCREEN_ROUTE_DEMO;
    RouteDemoState& s = S();
    switch (e->kind) {
    case QDX_INPUT_KEY: return qdx_scr_RouteDemoKey(e);
    case QDX_INPUT_PEN_DOWN:
        if (qdx_hmi_HitTestButtons(&s.screen.buttons, e) != -1 || !paused()) return qdx_scr_TemplateInput(&kRouteDemo, e);
        s.screen.penDown = -1;
        if (!qdx_scr_IsPenOnMap(e->x, e->y)) return SCREEN_ROUTE_DEMO;
        if (s.screen.focus >= 0) slot(s.screen.focus)->state = BUTTON_NORMAL;
        s.screen.focus = -1;
        if (NaviParamRecord* p = params()) qdx_scr_DragMapTowardsPen(e, &p->chosenX, redrawNow);
        s.poiMark = true;
        return SCREEN_ROUTE_DEMO;
    case QDX_INPUT_PEN_UP:
        // A tap on the marker of the points found at the pan point opens them.
        if (paused() && s.poiMark && s.screen.penDown < 0 && qdx_scr_IsPenOnPointSymbol(e->x, e->y))
            return qdx_scr_OpenPoisAtPoint(SCREEN_ROUTE_DEMO);
        return qdx_scr_TemplateInput(&kRouteDemo, e);
    default: return SCREEN_ROUTE_DEMO;
    }
}

int32_t qdx_scr_RouteDemoEnter()
{
    RouteDemoState& s = S();
    qdx_hmi_ResetPlaceNameCache();
    qdx_scr_TemplateLayout(&kRouteDemo);
    s.level = ENTRY_LEVEL;
    setInterval(ENTRY_INTERVAL_MS);
    fastest() = false;
    setPaused(false);
    // Busy while the drive starts, and no longer: a pointer left showing would stay over
    // the map for the whole drive and after it.
    qdx_hmi_ShowBusy();
    qdx_loc_StartDemoDrive();
    qdx_hmi_HideBusy();
    qdx_scr_RequestFullRedraw(1);
    return 0;
}

int32_t qdx_scr_RouteDemoOpen(int32_t caller, intptr_t argument)
{
    S().screen.callerId = caller;
    S().screen.argument = argument;
    qdx_scr_RouteDemoEnter();
    S().screen.focus = STOP;
    return 0;
}

int32_t qdx_scr_RouteDemoRelayout(int32_t)
{
    qdx_scr_TemplateLayout(&kRouteDemo);
    return 0;
}

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

int32_t qdx_scr_RouteDemoDraw(const ScreenEntry*)
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = params();
    if (!ctx || !p || !ctx->position) return 0;
    RouteDemoState& s = S();
    uint8_t panel = 0;
    bool split = false;
    int regionChanged = 0;
    if (paused()) {
        s.junctionOpen = false;
        if (s.screen.focus < 0) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
        qdx_scr_DrawMapFrame(p->chosenX, p->chosenY, 0, 0);
    } else {
        regionChanged = qdx_scr_LookUpRegionChange(ctx->position->x, ctx->position->y);
        bool wanted = qdx_scr_QueryJunctionView(&panel) != 0;
        // Each new maneuver opens the junction view again, also after the toggle or a pause
        // closed it, as on the main map.
        if (uint32_t key = qdx_scr_ManeuverChangeValue(); key != s.lastManeuverChange) {
            s.junctionOpen = true;
            s.lastManeuverChange = key;
        }
        s.junctionAvailable = wanted && !p->autoZoom && p->junctionViewOn != 0;
        split = s.junctionAvailable && s.junctionOpen;
        qdx_scr_DrawMapFrame(ctx->position->x, ctx->position->y, split ? 1 : 0, (int8_t)panel);
    }
    qdx_scr_RouteDemoUpdateButtons();
    if (s.screen.focus >= 0) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    qdx_scr_DrawMapBottomPicture();
    qdx_scr_UpdateCommonMapButtons(0);
    bool showCommon = !(qdx_scr_IsPortraitScreen() && split);
    qdx_scr_ShowCommonMapButtons(0, showCommon);
    slot(REPEAT)->enabled = showCommon ? 1 : 0;
    if (!paused() && !split && !panel) qdx_scr_DrawNextRoadLine();
    qdx_hmi_DrawButtons(&s.screen.buttons);
    qdx_scr_DrawPopupBars();
    // Paused, the pan point names the points of interest found there, else its road.
    if (paused() && s.poiMark && p->viewMode != 2) {
        if (qdx_scr_FindPoisAtMapPoint(p->chosenX, p->chosenY) > 0)
            qdx_scr_DrawPoiLabelAtPoint(qdx_scr_FoundPoi());
        else
            qdx_scr_DrawPointRoadName(p->chosenX, p->chosenY, qdx_scr_Surface());
    }
    // The fastest mode leaves the prompts out: they would pile up faster than they are spoken.
    if (!fastest() && !paused()) qdx_scr_MapPromptPass();
    if (!fastest()) qdx_scr_SpeakRegionChange(regionChanged);
    qdx_hmi_DrawMapStatus(0, 0, panel ? 1u : 0u);
    if (routePresent()) qdx_scr_DrawRemainingDistanceTime(0, 1);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

void qdx_scr_StopRouteDemo()
{
    setPaused(false);
    if (qdx_hmi_GetCurrentScreenId() != SCREEN_ROUTE_DEMO) return;
    qdx_loc_StopDemoDrive();
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    if (NaviParamRecord* p = params()) p->mapRedraw = 1;
}

bool qdx_scr_RouteDemoRunning() { return qdx_hmi_GetCurrentScreenId() == SCREEN_ROUTE_DEMO && qdx_loc_IsDemoDriveRunning(); }

const ScreenEntry qdx_scr_RouteDemoScreen = {
    .id = SCREEN_ROUTE_DEMO,
    .draw = qdx_scr_RouteDemoDraw,
    .input = qdx_scr_RouteDemoInput,
    .enter = qdx_scr_RouteDemoEnter,
    .open = qdx_scr_RouteDemoOpen,
    .relayout = qdx_scr_RouteDemoRelayout,
};
