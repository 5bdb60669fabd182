// The position of the place being edited, on the map (screen 680004): the map is centred on
// the settings record's chosen point, which the pen and the arrow keys move; "use this
// position" writes it into the place edit buffer, back leaves the buffer as it was. Slots:
// 0..3 the bottom bar (main map, keyword search, quick nearby, navigation menu), 4 the bar
// toggle, 5 use this position, 6 back, then the nine common map buttons from 7.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_points.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Lets the user move a map under a fixed centre and hands that centre to the place being edited.
// The centre is chosenX/chosenY of the settings record, so drawing, panning and confirming share
// one point and keep no copy here. Pen and direction keys both set dragging, move the map through
// redrawNow, and end in movedMap, which clears dragging and probes the new point. Each draw runs
// updateButtons, which turns dragging and barHidden into button states; other input goes to the
// shared template through kPlaceMap.
enum : int16_t {
    MAIN_MAP = 0,
    SEARCH = 1,
    NEARBY = 2,
    NAVIGATION_MENU = 3,
    BAR_TOGGLE = 4,
    USE_POSITION = 5,
    BACK = 6,
    COMMON_FIRST = 7,
};
constexpr int32_t MAIN_MAP_FAMILY = 293, SEARCH_FAMILY = 864, NEARBY_FAMILY = 868, NAVIGATION_FAMILY = 297;
constexpr int32_t BAR_HIDDEN_FAMILY = 836, BAR_SHOWN_FAMILY = 1923, USE_FAMILY = 281, BACK_FAMILY = 895;
constexpr int32_t SCREEN_QUICK_NEARBY = 770642, SCREEN_NAVIGATION_MENU = 836766;
constexpr int32_t SCREEN_POI_LIST = 800000, SCREEN_POI_DETAIL = 800009;

PlaceMapState& S() { return qdx_scr_PlacesState()->placeMap; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }
int16_t buttonCount() { return S().screen.buttons.count; }

// Passed to the pan and drag calls as their redraw callback. Frames drawn that way see dragging
// still set, so they show the buttons and labels of a moving map.
void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

void placeBarToggle()
{
    const PlaceMapGeometry& g = qdx_lay_Store()->placeMap;
    // Kept across the placement and put back at the end: draw re-places the toggle every frame,
    // and that must not change how a pressed or focused toggle looks.
    uint8_t state = slot(BAR_TOGGLE)->state;
    int x = g.barToggleButtonX, y = g.barToggleButtonY;
    // The portrait sets keep the toggle where the other map screens have theirs.
    if (qdx_scr_IsPortraitScreen()) {
        const MapBrowseGeometry& b = qdx_lay_Store()->mapBrowse;
        x = b.barToggleX;
        y = qdx_scr_BarToggleY(b.barToggleY, qdx_scr_PictureHeight(BAR_HIDDEN_FAMILY), S().barHidden);
    }
    qdx_scr_PlaceFamily3(BAR_TOGGLE, x, y, S().barHidden ? BAR_HIDDEN_FAMILY : BAR_SHOWN_FAMILY);
    slot(BAR_TOGGLE)->state = state;
}

int16_t layout()
{
    const PlaceMapGeometry& g = qdx_lay_Store()->placeMap;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(MAIN_MAP, g.mainMapButtonX, g.mainMapButtonY, MAIN_MAP_FAMILY);
    qdx_scr_PlaceFamily(SEARCH, g.keywordSearchButtonX, g.keywordSearchButtonY, SEARCH_FAMILY);
    qdx_scr_PlaceFamily(NEARBY, g.quickNearbyButtonX, g.quickNearbyButtonY, NEARBY_FAMILY);
    qdx_scr_PlaceFamily(NAVIGATION_MENU, g.navigationMenuButtonX, g.navigationMenuButtonY, NAVIGATION_FAMILY);
    // Provisional picture and position: placeBarToggle sets both again from barHidden on the next
    // draw, also moving the toggle on portrait screens.
    qdx_scr_PlaceFamily3(BAR_TOGGLE, g.barToggleButtonX, g.barToggleButtonY, BAR_HIDDEN_FAMILY);
    qdx_scr_PlaceFamily(USE_POSITION, g.usePositionButtonX, g.usePositionButtonY, USE_FAMILY);
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    return qdx_scr_SetupCommonMapButtons(SCREEN_PLACE_MAP, COMMON_FIRST);
}

void updateButtons()
{
    PlaceMapState& s = S();
    placeBarToggle();
    // BAR_TOGGLE and BACK are missing from this list on purpose of use: with the bar hidden they
    // are the way to bring it back or to leave. Focus on a button that has just gone is dropped,
    // so OK cannot act on an invisible slot.
    for (int16_t i : {MAIN_MAP, SEARCH, NEARBY, NAVIGATION_MENU, USE_POSITION}) {
        slot(i)->enabled = s.barHidden ? 0 : 1;
        if (s.barHidden && s.screen.focus == i) s.screen.focus = -1;
    }
    // While the map moves the position is not yet one to confirm.
    slot(BACK)->enabled = s.dragging ? 0 : 1;
    // Only a disabled button is set back to normal; a pressed or focused state passes through
    // untouched.
    if (s.dragging) slot(USE_POSITION)->state = BUTTON_DISABLED;
    else if (slot(USE_POSITION)->state == BUTTON_DISABLED) slot(USE_POSITION)->state = BUTTON_NORMAL;
    qdx_scr_UpdateCommonMapButtons(COMMON_FIRST);
    qdx_scr_ShowCommonMapButtons(COMMON_FIRST, !s.dragging);
}

// Writes just the two coordinates, so name, group and the other fields of the edit buffer survive.
// Without a settings record the buffer stays as it was, and the caller is still shown.
int32_t usePosition()
{
    NaviParamRecord* p = params();
    StoredPlace& b = qdx_scr_PlacesState()->editBuffer;
    if (p) {
        b.x = p->chosenX;
        b.y = p->chosenY;
    }
    return qdx_hmi_SwitchScreen(SCREEN_PLACE_MAP, S().screen.callerId);
}

// The map moves (the pen drags it or a key pans it) with the redraws the move makes; then
// the new point is probed for points of interest (not in the 3D view).
void movedMap()
{
    NaviParamRecord* p = params();
    // Cleared before the null check, so no path out of a move leaves BACK and USE_POSITION locked.
    S().dragging = false;
    if (!p) return;
    p->mapRedraw = 1;
    if (p->viewMode != 2) qdx_scr_FindPoisAtChosenPoint();
}

int32_t action(int16_t index)
{
    // The common map buttons get the first look at the index; -2 means it was not one of theirs,
    // and any other result is returned as it stands.
    int32_t common = qdx_scr_CommonMapButtonAction(index, COMMON_FIRST, SCREEN_PLACE_MAP);
    if (common != -2) return common;
    PlaceMapState& s = S();
    switch (index) {
    case MAIN_MAP: return qdx_hmi_GoToMainMap();
    case SEARCH:
        // Opened for this map, the search picks a position, not a new place; an add begun
        // from a group's list goes on, and the place still joins that group when saved.
        return qdx_hmi_OpenScreen(SCREEN_PLACE_MAP, SCREEN_KEYWORD_SEARCH, 0);
    case NEARBY: return qdx_hmi_OpenScreen(SCREEN_PLACE_MAP, SCREEN_QUICK_NEARBY, 0);
    case NAVIGATION_MENU: return qdx_hmi_OpenScreen(SCREEN_PLACE_MAP, SCREEN_NAVIGATION_MENU, 0);
    case BAR_TOGGLE:
        // Only the toggle is re-placed here. The bar's own buttons follow in updateButtons when
        // the requested redraw runs.
        s.barHidden = !s.barHidden;
        placeBarToggle();
        qdx_scr_RequestFullRedraw(1);
        return SCREEN_PLACE_MAP;
    case USE_POSITION: return s.dragging ? SCREEN_PLACE_MAP : usePosition();
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_PLACE_MAP, s.screen.callerId);
    default:
        // onKey sends pan directions through the same parameter as slot numbers. The codes 241 to
        // 248 lie far above the slots, so 243, for example, matches no case and pans the map.
        if (index >= 241 && index <= 248 && params()) {
            s.dragging = true;
            qdx_scr_PanMapByDirection(&params()->chosenX, (uint16_t)index, redrawNow);
            movedMap();
        }
        return SCREEN_PLACE_MAP;
    }
}

// Layout and input run through this table, but drawing does not: draw below paints the screen and
// calls updateButtons itself, which is why the drawing hooks are null.
const ScreenTemplate kPlaceMap = {
    .id = SCREEN_PLACE_MAP,
    .state = &qdx_scr_State()->places.placeMap.screen,
    .layout = layout,
    .action = action,
    .initialFocus = -1,
    .defaultOkIndex = USE_POSITION,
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

int32_t onKey(const InputEvent* e)
{
    ScreenState& st = S().screen;
    int op = e->keyCode;
    if (qdx_scr_VolumeBarKey(e)) return SCREEN_PLACE_MAP;
    // Back works in two steps: with a button focused it only drops the focus, and the next press
    // leaves the screen.
    if (op == KEYOP_BACK) {
        if (st.focus < 0) return action(BACK);
        slot(st.focus)->state = BUTTON_NORMAL;
        st.focus = -1;
        return SCREEN_PLACE_MAP;
    }
    uint16_t direction = qdx_scr_PanDirectionOfKey(op);
    // Direction keys pan only while nothing is focused; once a button has the focus they go to the
    // template instead.
    if (direction && st.focus < 0) return action((int16_t)direction);
    int32_t next = qdx_scr_TemplateOnKey(&kPlaceMap, e);
    if (direction) qdx_scr_ZoomPresetFocused(COMMON_FIRST, st.focus);
    return next;
}

// A pen lifted on a point-of-interest symbol shows what the probe found there.
int32_t penUpOnMap(const InputEvent* e)
{
    NaviParamRecord* p = params();
    // View mode 2 is ruled out because movedMap does not probe there, so the found count could
    // belong to an earlier point.
    if (!p || p->viewMode == 2 || !qdx_scr_IsPenOnPointSymbol(e->x, e->y)) return SCREEN_PLACE_MAP;
    int16_t found = qdx_scr_PoiFoundCount();
    if (found > 1) return qdx_hmi_OpenScreen(SCREEN_PLACE_MAP, SCREEN_POI_LIST, 0);
    if (found == 1) return qdx_hmi_OpenScreen(SCREEN_PLACE_MAP, SCREEN_POI_DETAIL, 0);
    return SCREEN_PLACE_MAP;
}

int32_t input(const InputEvent* e)
{
    if (!e) return SCREEN_PLACE_MAP;
    PlaceMapState& s = S();
    switch (e->kind) {
    case QDX_INPUT_KEY: return onKey(e);
    case QDX_INPUT_PEN_DOWN:
        if (qdx_hmi_HitTestButtons(&s.screen.buttons, e) != -1) return qdx_scr_TemplateInput(&kPlaceMap, e);
        // Marks this press as one outside the buttons, so the matching pen-up goes to penUpOnMap
        // and not to the template.
        s.screen.penDown = -1;
        if (!params() || !qdx_scr_IsPenOnMap(e->x, e->y)) return SCREEN_PLACE_MAP;
        if (s.screen.focus >= 0) slot(s.screen.focus)->state = BUTTON_NORMAL;
        s.screen.focus = -1;
        // Looked up before the drag: once the map moves, the same pen coordinates lie over a
        // different spot.
        qdx_scr_SetSelectedPlace(qdx_scr_FindStoredPlaceAtPen(e->x, e->y));
        s.dragging = true;
        qdx_scr_DragMapTowardsPen(e, &params()->chosenX, redrawNow);
        movedMap();
        return SCREEN_PLACE_MAP;
    case QDX_INPUT_PEN_UP:
        if (s.screen.penDown < 0) return penUpOnMap(e);
        return qdx_scr_TemplateInput(&kPlaceMap, e);
    default: return SCREEN_PLACE_MAP;
    }
}

// Leaves barHidden alone, so entering the screen again does not bring back a bar the user has
// hidden.
int32_t enter()
{
    PlaceMapState& s = S();
    s.dragging = false;
    qdx_scr_TemplateLayout(&kPlaceMap);
    s.screen.focus = -1;
    s.screen.penDown = -1;
    qdx_scr_SetSelectedPlace(-1);
    if (NaviParamRecord* p = params()) p->mapRedraw = 1;
    return 0;
}

// Does not set the chosen point: the map starts at whatever chosenX and chosenY already hold. The
// caller id kept here is where both BACK and usePosition return.
int32_t open(int32_t caller, intptr_t argument)
{
    PlaceMapState& s = S();
    s.screen.callerId = caller;
    s.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_PLACE_MAP);
    return enter();
}

// Unlike enter, keeps the selected place, so its label is still drawn after coming back from
// another screen.
int32_t relayout(int32_t)
{
    PlaceMapState& s = S();
    s.dragging = false;
    qdx_scr_TemplateLayout(&kPlaceMap);
    s.screen.focus = -1;
    return 0;
}

int32_t draw(const ScreenEntry*)
{
    NaviParamRecord* p = params();
    if (!p) return 0;
    PlaceMapState& s = S();
    if (s.screen.focus < 0) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    qdx_scr_DrawMapFrame(p->chosenX, p->chosenY, 0, 0);
    // Applied before updateButtons, which can then overrule the focus look with the disabled state
    // during a move. The upper bound keeps a stale focus from indexing past the buttons.
    if (s.screen.focus >= 0 && s.screen.focus < buttonCount()) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    updateButtons();
    if (!s.barHidden) qdx_scr_DrawMapBottomPicture();
    qdx_scr_DrawSelectedPlaceLabel();
    qdx_hmi_DrawButtons(&s.screen.buttons);
    qdx_scr_DrawPopupBars();
    // During a move the probe result still belongs to the previous point, so no label is drawn. At
    // rest a found point of interest takes precedence over the road name.
    if (!s.dragging && p->viewMode != 2) {
        if (qdx_scr_PoiFoundCount() > 0) qdx_scr_DrawPoiLabelAtPoint(qdx_scr_FoundPoi());
        else qdx_scr_DrawCurrentRoadName(p->chosenX, p->chosenY, 0);
    }
    qdx_hmi_DrawMapStatus(0, 0, 0);
    // The frame is composed on the working surface and copied in one go, so half-drawn maps do not
    // show.
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    WarningPointResult warning;
    int32_t state = qdx_scr_GetWarningPoint(&warning);
    // Runs on every draw, also those made during a move; 11 is the one state that is not
    // announced.
    if (state != 11) qdx_vc_AnnounceWarningPoint(&warning, state);
    return 0;
}

}  // namespace

const ScreenEntry qdx_scr_PlaceMapScreen = {
    .id = SCREEN_PLACE_MAP,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
