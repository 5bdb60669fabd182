// The main map (screen 650100), the home screen: the map follows the vehicle, and while a
// route is followed it shows the guidance panel or the split junction view, the next-road
// line and the remaining distance and time; its prompts are scheduled from its frames.
// Slots 0..8 are the common map buttons, 9..12 the bar that hides itself 10 s after the
// last input, 13 the junction view toggle, 14 a display-only picture, 15 the repeat-prompt
// button.
//
// The hide timer is a one-shot window timer with the screen's id: its expiry reaches the
// screen as a redraw, and the draw hides the bars once 10 s have passed since the last
// input, so a fix that redraws the map a moment before the timer message cannot hide them
// early or late.
#include <utility>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "mapview/md.h"
#include "platform/qdx_plat.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_places.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// This screen's slots begin at 9 because the common map buttons are set up from slot 0. The four
// bar buttons must stay consecutive, since setBarEnabled runs from MENU_BUTTON to
// NAVIGATION_MENU_BUTTON.
enum : int16_t {
    MENU_BUTTON = 9,
    SEARCH_BUTTON = 10,
    NEARBY_BUTTON = 11,
    NAVIGATION_MENU_BUTTON = 12,
    JUNCTION_TOGGLE = 13,
    CORNER_PICTURE = 14,
    REPEAT_BUTTON = 15,
    BUTTON_COUNT = 16,
};
constexpr int32_t MENU_FAMILY = 860, SEARCH_FAMILY = 864, NEARBY_FAMILY = 868, NAVIGATION_FAMILY = 297;
constexpr int32_t JUNCTION_OPEN_FAMILY = 255, JUNCTION_CLOSED_FAMILY = 258, CORNER_PIC = 840, REPEAT_FAMILY = 1773;
constexpr int32_t SCREEN_MAP_BROWSE = 660001, SCREEN_QUICK_NEARBY = 770642, SCREEN_NAVIGATION_MENU = 836766;
// Serves both as the timer's period and as the limit tested in the draw. The two must agree, or
// the redraw caused by the expiry could find the time not yet up and leave the bar standing.
constexpr uint32_t HIDE_AFTER_MS = 10000;
constexpr uint32_t REPEAT_GAP_MS = 4000;

MainMapState& S() { return qdx_scr_State()->mainMap; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
// The value barOffset takes while the bar is hidden. In portrait the remaining distance and time
// are drawn lower by it, in the space the bar leaves.
int16_t barHeight() { return qdx_lay_Store()->mainMap.infoBarOffset; }

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

// "Entering <region>" as the voice says it.
void composeRegionSpeech(const uint16_t* region, uint16_t* out, size_t units)
{
    const uint16_t* lead = reinterpret_cast<const uint16_t*>(
        qdx_vc_VoiceText(VC_TEXT_REGION_LEAD, reinterpret_cast<const char16_t*>(qdx_hmi_MessageTexts()->regionAnnounce[1].w)));
    size_t n = 0;
    // Both loops stop one short of the buffer to keep room for the closing zero. With 8 units, a
    // lead of 5 characters and a region of 6, two characters of the region fit and out[7] is the
    // zero. The buffer must hold at least one unit.
    for (; *lead && n + 1 < units; ++lead) out[n++] = *lead;
    for (; *region && n + 1 < units; ++region) out[n++] = *region;
    out[n] = 0;
}

void setBarEnabled(bool on)
{
    for (int i = MENU_BUTTON; i <= NAVIGATION_MENU_BUTTON; ++i) slot(i)->enabled = on ? 1 : 0;
}

// The toggle stands at its layout position while the view is open and at the left edge, x = 0,
// when it is closed. Its state is carried over, because it is placed again in every frame and
// would otherwise lose a press or a focus.
void placeJunctionToggle()
{
    const MainMapGeometry& g = qdx_lay_Store()->mainMap;
    uint8_t state = slot(JUNCTION_TOGGLE)->state;
    if (S().junctionOpen)
        qdx_scr_PlaceFamily3(JUNCTION_TOGGLE, g.barToggleX, g.barToggleY, JUNCTION_OPEN_FAMILY);
    else
        qdx_scr_PlaceFamily3(JUNCTION_TOGGLE, 0, g.barToggleY, JUNCTION_CLOSED_FAMILY);
    slot(JUNCTION_TOGGLE)->state = state;
}

// Brings the buttons into line with the screen's flags. It runs at layout and in every frame, so
// each step sets a result from the flags and can be repeated without adding up.
void qdx_scr_MainMapUpdateBar()
{
    ScreenState& s = S().screen;
    placeJunctionToggle();
    setBarEnabled(!S().buttonsHidden);
    if (qdx_scr_IsPortraitScreen()) {
        const MainMapGeometry& g = qdx_lay_Store()->mainMap;
        ScreenButton* b = slot(CORNER_PICTURE);
        // The height is taken before y1 changes, and the new y1 comes from the layout and not from
        // the old value, so repeated calls do not let the picture drift. With a layout y of 200, a
        // height of 31 and a bar of 40, hiding the bar gives 240 to 271.
        int16_t h = (int16_t)(b->y2 - b->y1);
        b->y1 = (int16_t)(g.cornerIndicatorY + (S().buttonsHidden ? barHeight() : 0));
        b->y2 = (int16_t)(b->y1 + h);
    }
    // When the junction view goes away, the focus moves from its toggle to the menu button, so
    // that a user of the keys keeps a place to go on from.
    if (s.focus == JUNCTION_TOGGLE && !S().junctionAvailable) {
        slot(JUNCTION_TOGGLE)->state = BUTTON_NORMAL;
        s.focus = MENU_BUTTON;
        slot(MENU_BUTTON)->state = BUTTON_FOCUSED;
    }
    ScreenButton* repeat = slot(REPEAT_BUTTON);
    // Without a route there is no prompt to repeat. Once a route is there only the disabled state
    // is undone, so a press or a focus is not wiped out by the next frame.
    if (!routePresent())
        repeat->state = BUTTON_DISABLED;
    else if (repeat->state == BUTTON_DISABLED)
        repeat->state = BUTTON_NORMAL;
}

}  // namespace

int16_t qdx_scr_MainMapLayout()
{
    const MainMapGeometry& g = qdx_lay_Store()->mainMap;
    qdx_hmi_ClearButtonStore();
    qdx_scr_SetupCommonMapButtons(SCREEN_MAIN_MAP, 0);
    qdx_scr_PlaceFamily(MENU_BUTTON, g.menuButtonX, g.menuButtonY, MENU_FAMILY);
    qdx_scr_PlaceFamily(SEARCH_BUTTON, g.searchButtonX, g.searchButtonY, SEARCH_FAMILY);
    qdx_scr_PlaceFamily(NEARBY_BUTTON, g.nearbyButtonX, g.nearbyButtonY, NEARBY_FAMILY);
    qdx_scr_PlaceFamily(NAVIGATION_MENU_BUTTON, g.navigationMenuButtonX, g.navigationMenuButtonY, NAVIGATION_FAMILY);
    qdx_scr_PlaceFamily3(JUNCTION_TOGGLE, g.barToggleX, g.barToggleY, JUNCTION_OPEN_FAMILY);
    // The picture is placed as a still and may come back null. It is marked to be redrawn always,
    // and its action does nothing but stay on the map.
    if (ScreenButton* b = qdx_scr_PlaceStill(CORNER_PICTURE, g.cornerIndicatorX, g.cornerIndicatorY, CORNER_PIC)) {
        b->enabled = 1;
        b->alwaysRedraw = 1;
    }
    qdx_scr_PlaceFamily(REPEAT_BUTTON, g.repeatPromptButtonX, g.repeatPromptButtonY, REPEAT_FAMILY);
    // The junction view counts as unavailable until the next frame asks for it again. This is set
    // before the bar update, which reads it to decide whether the focus may stay on the toggle.
    S().junctionAvailable = false;
    qdx_scr_MainMapUpdateBar();
    return BUTTON_COUNT;
}

namespace {

int16_t layout() { return qdx_scr_MainMapLayout(); }

int32_t qdx_scr_MainMapAction(int16_t index)
{
    int32_t common = qdx_scr_CommonMapButtonAction(index, 0, SCREEN_MAIN_MAP);
    // The answer -2 means that the index is not a common button; anything else is the screen to go
    // to.
    if (common != -2) return common;
    switch (index) {
    case MENU_BUTTON: qdx_scr_MainMenuOpen(SCREEN_MAIN_MAP, 0); return SCREEN_MAIN_MENU;
    case SEARCH_BUTTON: return qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_KEYWORD_SEARCH, 0);
    case NEARBY_BUTTON: return qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_QUICK_NEARBY, 0);
    case NAVIGATION_MENU_BUTTON: return qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_NAVIGATION_MENU, 0);
    case JUNCTION_TOGGLE:
        // Closing has to bring the bar back, because the draw hid it for the split view. Opening
        // only sets the flag: the next frame splits the map and hides the bar itself.
        if (S().junctionOpen) {
            S().junctionOpen = false;
            qdx_scr_MainMapShowButtons();
        } else {
            S().junctionOpen = true;
        }
        qdx_scr_RequestFullRedraw(1);
        return SCREEN_MAIN_MAP;
    case CORNER_PICTURE: return SCREEN_MAIN_MAP;
    case REPEAT_BUTTON: qdx_scr_RepeatGuidancePrompt(); return SCREEN_MAIN_MAP;
    default:
        // Every other index opens the browse screen, including the -1 that qdx_scr_MainMapKey
        // passes for a direction key without a focus. The offset is set first so that the browse
        // screen finds it.
        S().barOffset = barHeight();
        return qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_MAP_BROWSE, 0);
    }
}

const ScreenTemplate kMainMap = {
    .id = SCREEN_MAIN_MAP,
    .state = &qdx_scr_State()->mainMap.screen,
    .layout = layout,
    .action = qdx_scr_MainMapAction,
    .initialFocus = -1,
    .defaultOkIndex = MENU_BUTTON,
    .backIndex = -1,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(6) | keyOpBit(7) | keyOpBit(8) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) |
                  keyOpBit(12) | keyOpBit(13) | keyOpBit(14) | keyOpBit(61) | keyOpBit(62),
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t qdx_scr_MainMapKey(const InputEvent* e)
{
    ScreenState& s = S().screen;
    int op = e->keyCode;
    // OK on a greyed button is swallowed here, as happens on the repeat button while there is no
    // route.
    if (op == KEYOP_OK && s.focus >= 0 && slot(s.focus)->state == BUTTON_DISABLED) return SCREEN_MAIN_MAP;
    // The home screen has nowhere to go back to, so the key clears the focus and the zoom bar
    // instead.
    if (op == KEYOP_BACK) {
        if (s.focus >= 0) slot(s.focus)->state = BUTTON_NORMAL;
        s.focus = -1;
        qdx_scr_HideZoomBar();
        qdx_scr_RequestFullRedraw(1);
        return SCREEN_MAIN_MAP;
    }
    // Key codes 2 to 5 and 15 to 18 count as directions. With a focus they go on to the template;
    // without one they leave for the browse screen.
    bool direction = (op >= 2 && op <= 5) || (op >= 15 && op <= 18);
    if (direction && s.focus < 0) return qdx_scr_MainMapAction(-1);
    if (op == 19) return qdx_scr_MainMapAction(REPEAT_BUTTON);
    int32_t next = qdx_scr_TemplateOnKey(&kMainMap, e);
    if (direction) qdx_scr_ZoomPresetFocused(0, s.focus);
    return next;
}

// Most input stops the hide timer, which also shows a hidden bar, then acts, and starts the timer
// again at the end if the main map stays up. A new case that returns early has to see to the timer
// itself.
int32_t qdx_scr_MainMapInput(const InputEvent* e)
{
    if (!e) return SCREEN_MAIN_MAP;
    S().barOffset = 0;
    int32_t next = SCREEN_MAIN_MAP;
    switch (e->kind) {
    case QDX_INPUT_KEY:
        // A volume key only starts the ten seconds afresh. Stopping the timer would bring a hidden
        // bar back, and starting it does not.
        if (qdx_scr_VolumeBarKey(e)) {
            qdx_scr_MainMapStartHideTimer();
            return SCREEN_MAIN_MAP;
        }
        qdx_scr_MainMapStopHideTimer();
        next = qdx_scr_MainMapKey(e);
        break;
    case QDX_INPUT_PEN_DOWN: {
        ScreenState& s = S().screen;
        if (qdx_hmi_HitTestButtons(&s.buttons, e) != -1) {
            qdx_scr_MainMapStartHideTimer();
            return qdx_scr_TemplateInput(&kMainMap, e);
        }
        // Marks that the press did not begin on a button, before the pen is followed on the map.
        s.penDown = -1;
        if (!qdx_scr_IsPenOnMap(e->x, e->y)) {
            qdx_scr_MainMapStartHideTimer();
            return SCREEN_MAIN_MAP;
        }
        qdx_scr_MainMapStopHideTimer();
        // If the long-press handling answers with the main map, the screen stays and the timer is
        // started again below. With any other answer the browse screen is opened.
        if (qdx_scr_MapLongPress(SCREEN_MAIN_MAP, SCREEN_MAP_BROWSE, e) == SCREEN_MAIN_MAP) break;
        S().barOffset = barHeight();
        next = qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_MAP_BROWSE, 0);
        break;
    }
    case QDX_INPUT_PEN_UP:
        qdx_scr_MainMapStopHideTimer();
        next = qdx_scr_TemplateInput(&kMainMap, e);
        break;
    default: return SCREEN_MAIN_MAP;
    }
    if (next == SCREEN_MAIN_MAP) {
        qdx_scr_MainMapStartHideTimer();
    } else {
        // On the way to another screen the timer is not started again, and the user's own zoom is
        // put back. With automatic hiding on, an offset set just before is taken back to 0.
        qdx_scr_RestoreUserZoom();
        if (qdx_scr_State()->map.options.autoHide) S().barOffset = 0;
    }
    return next;
}

// Common to entering and to a new layout. buttonsHidden is left alone here: qdx_scr_MainMapEnter
// clears it beforehand, and a new layout leaves it to the timer calls that follow.
void enterCommon()
{
    qdx_scr_TemplateLayout(&kMainMap);
    S().vehicleCentred = true;
    S().screen.focus = -1;
    S().screen.penDown = -1;
}

int32_t qdx_scr_MainMapEnter()
{
    S().buttonsHidden = false;
    enterCommon();
    qdx_scr_RestoreUserZoom();
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_MainMapOpen(caller, argument); }

int32_t qdx_scr_MainMapRelayout(int32_t)
{
    enterCommon();
    // The order matters: stopping shows a hidden bar again, and starting then gives it a full ten
    // seconds on the new layout.
    qdx_scr_MainMapStopHideTimer();
    qdx_scr_MainMapStartHideTimer();
    return 0;
}

int32_t qdx_scr_MainMapDraw(const ScreenEntry*)
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // Nothing is drawn without a position record, since its coordinates are the map's centre.
    if (!ctx || !p || !ctx->position) return 0;
    MainMapState& m = S();
    // The difference of the unsigned ticks stays right when the counter wraps: from 0xFFFFF000 to
    // 0x00001800 it is 0x2800, or 10240 ms, and the bar is hidden.
    if (m.hideTimerRunning && qdx_plat_GetTickCount() - m.hideTimerStart >= HIDE_AFTER_MS)
        qdx_scr_MainMapHideTimer(SCREEN_MAIN_MAP);
    // 1. The region the vehicle is in, view orientation, warning marks, focus.
    int regionChanged = qdx_scr_LookUpRegionChange(ctx->position->x, ctx->position->y);
    qdx_md_SetViewOrientation();
    if (qdx_scr_State()->map.options.warningMarks && ctx->displayOptions) ctx->displayOptions->warningMarks = 1;
    if (m.screen.focus >= 0) qdx_hmi_ApplyFocusState(&m.screen.buttons, m.screen.focus);
    // 2..4. Split view and panel.
    uint8_t panel = 0;
    bool wanted = qdx_scr_QueryJunctionView(&panel) != 0;
    uint32_t key = qdx_scr_ManeuverChangeValue();
    // A new maneuver opens the junction view again even if the user closed the last one. As long
    // as the value stays the same, the user's choice stands.
    if (key != m.lastManeuverChange) {
        m.junctionOpen = true;
        m.lastManeuverChange = key;
    }
    bool split = false;
    // Tested after the reopening above, so that automatic zoom or a switched-off junction view has
    // the last word.
    if (p->autoZoom || p->junctionViewOn == 0) {
        m.junctionOpen = false;
        m.junctionAvailable = false;
    } else if (wanted) {
        m.junctionAvailable = true;
        // While the split view is up the bar is hidden in each frame, so input that shows the bar
        // is overruled by the next draw. If the user has closed the view it stays available, but
        // the map is not split.
        if (m.junctionOpen) {
            m.barOffset = barHeight();
            qdx_scr_MainMapHideButtons();
            split = true;
        }
    } else {
        // junctionOpen is left as it is, so that a view that comes back for the same maneuver
        // appears the way the user left it.
        m.junctionAvailable = false;
    }
    m.panelShown = panel != 0;
    m.splitShown = split;
    // The satellite count is written over the GPS button, which only a composed frame paints
    // again: when the count changes, or goes with the fix, while the map stands still (the
    // vehicle waiting, or stopped in a tunnel), the frame is composed so that neither a stale
    // count nor digits over digits stay beside the button.
    if (int32_t count = qdx_scr_SatelliteCountToDraw(1); count != m.satelliteCountShown) {
        m.satelliteCountShown = count;
        qdx_scr_RequestFullRedraw(1);
    }
    // 5. The map.
    qdx_scr_DrawMapFrame(ctx->position->x, ctx->position->y, split ? 1 : 0, (int8_t)panel);
    // 6. The bar and the bottom strip.
    qdx_scr_MainMapUpdateBar();
    if (!m.buttonsHidden) qdx_scr_DrawMapBottomPicture();
    // 8. The common buttons; in portrait they give way to the split view.
    qdx_scr_UpdateCommonMapButtons(0);
    // One case falls through both branches: portrait with the bar hidden and no split. The common
    // buttons then stay off, as qdx_scr_MainMapHideButtons left them. In landscape they are always
    // shown.
    if (qdx_scr_IsPortraitScreen() && split) {
        qdx_scr_ShowCommonMapButtons(0, false);
        slot(REPEAT_BUTTON)->enabled = 0;
    } else if (!m.buttonsHidden || !qdx_scr_IsPortraitScreen()) {
        qdx_scr_ShowCommonMapButtons(0, true);
        slot(REPEAT_BUTTON)->enabled = 1;
    }
    // 9. Buttons, bars, prompts, status; the next-road line goes under the buttons that
    // share its band at the top.
    if (!split && !panel) qdx_scr_DrawNextRoadLine();
    qdx_hmi_DrawButtons(&m.screen.buttons);
    qdx_scr_DrawPopupBars();
    qdx_scr_MapPromptPass();
    // The region change found at the start of the frame is spoken only here, after the prompt pass
    // has had its turn.
    qdx_scr_SpeakRegionChange(regionChanged);
    qdx_hmi_DrawRerouteMessage();
    qdx_hmi_DrawMapStatus(0, 0, panel ? 1u : 0u);
    qdx_scr_DrawSatelliteCount(1);
    // 10. The remaining distance and time.
    if (routePresent()) qdx_scr_DrawRemainingDistanceTime(0, 1);
    // Dimming works on the finished picture, so it comes after all other drawing and before the
    // copy.
    if (qdx_hmi_System()->drActive) qdx_scr_DimWhileDeadReckoning();
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

int32_t qdx_scr_MainMapOpen(int32_t callerId, intptr_t argument)
{
    // Every way back to the map ends an add begun from a group's list, so that a point saved
    // later is not put into that group.
    qdx_scr_StoredPlacesEndAdding();
    S().screen.callerId = callerId;
    S().screen.argument = argument;
    qdx_scr_MainMapEnter();
    qdx_scr_MainMapStopHideTimer();
    qdx_scr_MainMapStartHideTimer();
    return 0;
}

// Mixes the node, position and type of the first upcoming event into one number, so the draw can
// notice a new event by comparing a single value. The distance is left out, because it changes all
// the time while the vehicle approaches the same event. With no event the value is 0.
uint32_t qdx_scr_ManeuverChangeValue()
{
    const GuidanceOutput* out = qdx_gd_Output();
    if (!out || out->count <= 0) return 0;
    const Maneuver& m = out->maneuvers[0];
    // The coordinates enter differently, y shifted by 7 bits, so that exchanging x and y gives
    // another value. Two different events could still give the same number; the view would then
    // just not reopen by itself.
    return (uint32_t)m.node * 2654435761u ^ (uint32_t)m.point.x ^ ((uint32_t)m.point.y << 7) ^ (uint32_t)m.type;
}

// The text is composed into the screen's state and stays there for qdx_scr_SpeakRegionChange,
// which runs later in the same frame. The result is the change flag to pass to it.
int qdx_scr_LookUpRegionChange(int32_t x, int32_t y)
{
    int changed = 0;
    if (const uint16_t* region = qdx_hmi_GetRegionNameChange(x, y, 1, &changed); region && changed)
        composeRegionSpeech(region, S().regionSpeech, sizeof S().regionSpeech / sizeof S().regionSpeech[0]);
    return changed;
}

void qdx_scr_SpeakRegionChange(int changed)
{
    const uint16_t* speech = S().regionSpeech;
    VoiceValue region = qdx_vc_TextValue(reinterpret_cast<const char16_t*>(speech));
    qdx_vc_SpeakTextDeferred(changed, speech[0] ? 1 : 0, &region, qdx_scr_GetMapChangedFlag());
}

// The counterpart of qdx_scr_MainMapHideButtons. In portrait the common buttons come and go
// together with the bar; in landscape only the four bar buttons do.
void qdx_scr_MainMapShowButtons()
{
    setBarEnabled(true);
    if (qdx_scr_IsPortraitScreen()) qdx_scr_ShowCommonMapButtons(0, true);
    S().buttonsHidden = false;
    qdx_scr_RequestFullRedraw(1);
}

void qdx_scr_MainMapHideButtons()
{
    setBarEnabled(false);
    if (qdx_scr_IsPortraitScreen()) qdx_scr_ShowCommonMapButtons(0, false);
    S().buttonsHidden = true;
    qdx_scr_RequestFullRedraw(1);
}

bool qdx_scr_MainMapButtonsHidden() { return S().buttonsHidden; }

void qdx_scr_SwapRouteEnds()
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return;
    // The way back: the places change ends, each keeps its own name.
    std::swap(p->start.x, p->destination.x);
    std::swap(p->start.y, p->destination.y);
    p->start.flag = 1;
    p->destination.flag = 1;
    // The old route no longer fits the exchanged ends, so it is marked absent before the matching
    // is reset and guidance is updated. Until a new one is planned, routePresent answers false.
    if (PlannedRoute* r = qdx_rp_Route()) r->present = 0;
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    p->mapRedraw = 1;
}

// Any running timer is ended first, so calling this again simply starts the ten seconds over. The
// start tick is kept beside the window timer because the draw measures the time by it. A hidden
// bar is not shown by this.
void qdx_scr_MainMapStartHideTimer()
{
    if (!qdx_scr_State()->map.options.autoHide) return;
    qdx_hmi_KillTimer(SCREEN_MAIN_MAP);
    S().barOffset = 0;
    S().hideTimerRunning = true;
    S().hideTimerStart = qdx_plat_GetTickCount();
    qdx_hmi_SetTimer(SCREEN_MAIN_MAP, HIDE_AFTER_MS);
}

// Besides ending the timer this brings a hidden bar back, which is why input handlers call it
// first. With automatic hiding switched off it does neither.
void qdx_scr_MainMapStopHideTimer()
{
    if (!qdx_scr_State()->map.options.autoHide) return;
    qdx_hmi_KillTimer(SCREEN_MAIN_MAP);
    S().hideTimerRunning = false;
    if (S().buttonsHidden) qdx_scr_MainMapShowButtons();
}

void qdx_scr_MainMapHideTimer(uint32_t timerId)
{
    if (timerId != (uint32_t)SCREEN_MAIN_MAP) return;
    // If another screen is up by the time this runs, its buttons must not be touched; the timer is
    // then only ended.
    if (qdx_scr_GetCurrentScreenId() == SCREEN_MAIN_MAP) {
        S().barOffset = barHeight();
        qdx_scr_MainMapHideButtons();
    }
    qdx_hmi_KillTimer(SCREEN_MAIN_MAP);
    S().hideTimerRunning = false;
}

void qdx_scr_RepeatGuidancePrompt()
{
    NaviContext* ctx = qdx_hmi_Context();
    if (!ctx || !routePresent()) return;
    VoiceValue items[10];
    int32_t n = qdx_gd_CollectPromptItems(ctx, items, 10, 1);
    // An attempt that finds nothing to say returns before the time is noted, so it does not hold
    // up the next press.
    if (n <= 0) return;
    uint32_t now = qdx_plat_GetTickCount();
    MainMapState& m = S();
    // repeatedOnce lets the very first press through whatever the tick count is. After a repeat at
    // 50000, a press at 53000 is ignored and one at 54000 plays. An ignored press does not move
    // the start of the gap, so quick pressing cannot prolong it.
    if (m.repeatedOnce && now - m.lastRepeatTick < REPEAT_GAP_MS) return;
    m.repeatedOnce = true;
    m.lastRepeatTick = now;
    qdx_scr_PlayPrompts(n, items);
}

const ScreenEntry qdx_scr_MainMapScreen = {
    .id = SCREEN_MAIN_MAP,
    .draw = qdx_scr_MainMapDraw,
    .input = qdx_scr_MainMapInput,
    .enter = qdx_scr_MainMapEnter,
    .open = open,
    .relayout = qdx_scr_MainMapRelayout,
};
