// The map while the user follows a stored track (screen 650200): the main map's shape, the
// vehicle at the centre and the followed track drawn by the map, opened from the track list.
// Slots 0..8 are the common map buttons, 9 the main menu and 12 the navigation menu (both
// placed disabled), 10 back to the track list, 11 the nearby search, 13 and 14 pictures that
// take no input. While the screen runs, the track-follow mode flag is set; its own ways out
// clear it first, and any other screen made current clears it as well.
//
// The bars hide themselves 10 s after the last input as on the main map: the window timer
// with the screen's id only brings a redraw, and the draw hides the bars once the time has
// passed since the timer was last started, so a fix drawn just before the timer message
// cannot hide them early.
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "platform/qdx_plat.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    MENU = 9,
    TRACK_LIST = 10,
    NEARBY = 11,
    NAVIGATION_MENU = 12,
    REPEAT_PICTURE = 13,
    CORNER_PICTURE = 14,
    BUTTON_COUNT = 15,
};
constexpr int32_t MENU_FAMILY = 860, TRACK_LIST_FAMILY = 891, NEARBY_FAMILY = 868, NAVIGATION_FAMILY = 297;
constexpr int32_t REPEAT_PIC = 1773, CORNER_PIC = 840;
constexpr int32_t SCREEN_TRACK_LIST_ID = 770602, SCREEN_QUICK_NEARBY_ID = 770642, SCREEN_NAVIGATION_MENU_ID = 836766;
constexpr int32_t ID = SCREEN_TRACK_FOLLOW_MAP_ID;
constexpr uint32_t HIDE_AFTER_MS = 10000;

TrackFollowMapState& S() { return qdx_scr_MapViews()->trackFollow; }
// The mode is the core's: the fix handler takes the track-follow path (matching, the
// over-speed check and the off-track warning) while it is on, and any other screen made
// current ends it.
void setFollowMode(bool on) { qdx_hmi_System()->followingTrack = on; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
int16_t barHeight() { return qdx_lay_Store()->mainMap.infoBarOffset; }
bool autoHide() { return qdx_scr_State()->map.options.autoHide; }

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

void setBarEnabled(bool on)
{
    for (int i = MENU; i <= NAVIGATION_MENU; ++i) slot(i)->enabled = on ? 1 : 0;
}

int16_t qdx_scr_TrackFollowMapLayout()
{
    const TrackFollowMapGeometry& g = qdx_lay_Store()->trackFollowMap;
    const MainMapGeometry& m = qdx_lay_Store()->mainMap;
    qdx_hmi_ClearButtonStore();
    qdx_scr_SetupCommonMapButtons(ID, 0);
    if (ScreenButton* b = qdx_scr_PlaceFamily(MENU, g.menuButtonX, g.menuButtonY, MENU_FAMILY)) b->state = BUTTON_DISABLED;
    qdx_scr_PlaceFamily(TRACK_LIST, g.trackListButtonX, g.trackListButtonY, TRACK_LIST_FAMILY);
    qdx_scr_PlaceFamily(NEARBY, g.nearbyButtonX, g.nearbyButtonY, NEARBY_FAMILY);
    if (ScreenButton* b = qdx_scr_PlaceFamily(NAVIGATION_MENU, g.navigationMenuButtonX, g.navigationMenuButtonY,
                                              NAVIGATION_FAMILY))
        b->state = BUTTON_DISABLED;
    qdx_scr_PlaceStill(REPEAT_PICTURE, m.repeatPromptButtonX, m.repeatPromptButtonY, REPEAT_PIC);
    if (ScreenButton* b = qdx_scr_PlaceStill(CORNER_PICTURE, m.cornerIndicatorX, m.cornerIndicatorY, CORNER_PIC)) {
        b->enabled = 1;
        b->alwaysRedraw = 1;
    }
    setBarEnabled(!S().buttonsHidden);
    return BUTTON_COUNT;
}

int32_t qdx_scr_TrackFollowMapAction(int16_t index)
{
    int32_t common = qdx_scr_CommonMapButtonAction(index, 0, ID);
    if (common != -2) return common;
    // Every way out leaves the track-follow mode first.
    switch (index) {
    case MENU:
        setFollowMode(false);
        qdx_scr_MainMenuOpen(ID, 0);
        return SCREEN_MAIN_MENU;
    case TRACK_LIST:
        setFollowMode(false);
        return qdx_hmi_SwitchScreen(ID, SCREEN_TRACK_LIST_ID);
    case NEARBY:
        setFollowMode(false);
        return qdx_hmi_OpenScreen(ID, SCREEN_QUICK_NEARBY_ID, 0);
    case NAVIGATION_MENU:
        setFollowMode(false);
        return qdx_hmi_OpenScreen(ID, SCREEN_NAVIGATION_MENU_ID, 0);
    default: return ID;
    }
}

const ScreenTemplate kTrackFollow = {
    .id = ID,
    .state = &qdx_scr_MapViews()->trackFollow.screen,
    .layout = qdx_scr_TrackFollowMapLayout,
    .action = qdx_scr_TrackFollowMapAction,
    .initialFocus = MENU,
    .defaultOkIndex = MENU,
    .backIndex = TRACK_LIST,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(7) | keyOpBit(8) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) | keyOpBit(13) | keyOpBit(14) |
                  keyOpBit(61) | keyOpBit(62),
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t qdx_scr_TrackFollowMapKey(const InputEvent* e)
{
    ScreenState& st = S().screen;
    int op = e->keyCode;
    if (op == KEYOP_OK && st.focus < 0) {
        st.focus = MENU;
        qdx_hmi_ApplyFocusState(&st.buttons, st.focus);
        return ID;
    }
    if (op == KEYOP_BACK) {
        qdx_scr_HideZoomBar();
        return qdx_scr_TrackFollowMapAction(TRACK_LIST);
    }
    bool direction = (op >= 2 && op <= 5) || (op >= 15 && op <= 18);
    if (direction && st.focus < 0) return qdx_scr_TrackFollowMapAction(-1);
    if (op == 19) return qdx_scr_TrackFollowMapAction(REPEAT_PICTURE);
    int32_t next = qdx_scr_TemplateOnKey(&kTrackFollow, e);
    if (direction) qdx_scr_ZoomPresetFocused(0, st.focus);
    return next;
}

int32_t qdx_scr_TrackFollowMapInput(const InputEvent* e)
{
    if (!e) return ID;
    qdx_scr_TrackFollowMapStopHideTimer();
    int32_t next = ID;
    switch (e->kind) {
    case QDX_INPUT_KEY:
        next = qdx_scr_VolumeBarKey(e) ? ID : qdx_scr_TrackFollowMapKey(e);
        break;
    case QDX_INPUT_PEN_DOWN:
    case QDX_INPUT_PEN_UP: next = qdx_scr_TemplateInput(&kTrackFollow, e); break;
    default: break;
    }
    if (next == ID) qdx_scr_TrackFollowMapStartHideTimer();
    else setFollowMode(false);
    return next;
}

// The track list copies the track it follows into the followed-track copy before it opens
// this screen; the copy is what the map draws and the replay walks.
void takeFollowedTrack()
{
    TrackStore* ts = qdx_hmi_System()->tracks;
    if (ts && ts->followedCopy.pointCount > 0) qdx_scr_SetFollowedTrack(&ts->followedCopy);
}

int32_t qdx_scr_TrackFollowMapEnter()
{
    TrackFollowMapState& s = S();
    qdx_hmi_ResetPlaceNameCache();
    s.buttonsHidden = false;
    qdx_scr_TemplateLayout(&kTrackFollow);
    s.screen.focus = MENU;
    s.screen.penDown = -1;
    qdx_scr_TrackFollowMapStartHideTimer();
    setFollowMode(true);
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_TrackFollowMapOpen(caller, argument); }

int32_t qdx_scr_TrackFollowMapRelayout(int32_t)
{
    qdx_scr_TemplateLayout(&kTrackFollow);
    qdx_scr_TrackFollowMapStartHideTimer();
    qdx_scr_TrackFollowMapStopHideTimer();
    qdx_scr_RequestFullRedraw(1);
    setFollowMode(true);
    return 0;
}

int32_t qdx_scr_TrackFollowMapDraw(const ScreenEntry*)
{
    NaviContext* ctx = qdx_hmi_Context();
    if (!ctx || !ctx->position) return 0;
    TrackFollowMapState& s = S();
    if (s.hideTimerRunning && qdx_plat_GetTickCount() - s.hideTimerStart >= HIDE_AFTER_MS)
        qdx_scr_TrackFollowMapHideTimer(ID);
    int regionChanged = qdx_scr_LookUpRegionChange(ctx->position->x, ctx->position->y);
    if (qdx_scr_IsPortraitScreen()) {
        ScreenButton* b = slot(CORNER_PICTURE);
        int16_t h = (int16_t)(b->y2 - b->y1);
        b->y1 = (int16_t)(qdx_lay_Store()->mainMap.cornerIndicatorY + (s.buttonsHidden ? barHeight() : 0));
        b->y2 = (int16_t)(b->y1 + h);
    }
    if (s.screen.focus >= 0) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    qdx_scr_DrawMapFrame(ctx->position->x, ctx->position->y, 0, 0);
    setBarEnabled(!s.buttonsHidden);
    if (!s.buttonsHidden) qdx_scr_DrawMapBottomPicture();
    qdx_scr_UpdateCommonMapButtons(0);
    qdx_scr_ShowCommonMapButtons(0, !(s.buttonsHidden && qdx_scr_IsPortraitScreen()));
    qdx_hmi_DrawButtons(&s.screen.buttons);
    qdx_scr_AnnounceNearbyPlace();
    qdx_scr_SpeakRegionChange(regionChanged);
    qdx_hmi_DrawMapStatus(0, 0, 0);
    qdx_scr_DrawPopupBars();
    if (routePresent()) qdx_scr_DrawRemainingDistanceTime(0, 1);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

int32_t qdx_scr_TrackFollowMapOpen(int32_t callerId, intptr_t argument)
{
    S().screen.callerId = callerId;
    S().screen.argument = argument;
    takeFollowedTrack();
    qdx_scr_TrackFollowMapEnter();
    S().screen.focus = TRACK_LIST;
    return ID;
}

bool qdx_scr_TrackFollowModeOn() { return qdx_hmi_System()->followingTrack; }

void qdx_scr_TrackFollowMapShowButtons()
{
    setBarEnabled(true);
    if (qdx_scr_IsPortraitScreen()) qdx_scr_ShowCommonMapButtons(0, true);
    S().buttonsHidden = false;
    qdx_scr_RequestFullRedraw(1);
}

void qdx_scr_TrackFollowMapHideButtons()
{
    setBarEnabled(false);
    if (qdx_scr_IsPortraitScreen()) qdx_scr_ShowCommonMapButtons(0, false);
    qdx_scr_HideVolumeBar();
    S().buttonsHidden = true;
    qdx_scr_RequestFullRedraw(1);
}

void qdx_scr_TrackFollowMapStartHideTimer()
{
    if (!autoHide()) return;
    qdx_hmi_KillTimer(ID);
    S().hideTimerRunning = true;
    S().hideTimerStart = qdx_plat_GetTickCount();
    qdx_hmi_SetTimer(ID, HIDE_AFTER_MS);
}

void qdx_scr_TrackFollowMapStopHideTimer()
{
    if (!autoHide()) return;
    qdx_hmi_KillTimer(ID);
    S().hideTimerRunning = false;
    if (S().buttonsHidden) qdx_scr_TrackFollowMapShowButtons();
}

void qdx_scr_TrackFollowMapHideTimer(uint32_t timerId)
{
    if (timerId != (uint32_t)ID) return;
    if (qdx_scr_GetCurrentScreenId() == ID) qdx_scr_TrackFollowMapHideButtons();
    qdx_hmi_KillTimer(ID);
    S().hideTimerRunning = false;
}

const ScreenEntry qdx_scr_TrackFollowMapScreen = {
    .id = ID,
    .draw = qdx_scr_TrackFollowMapDraw,
    .input = qdx_scr_TrackFollowMapInput,
    .enter = qdx_scr_TrackFollowMapEnter,
    .open = open,
    .relayout = qdx_scr_TrackFollowMapRelayout,
};
