// A chosen point on the map (screen 660300, and 670300, 660600, 670100 with the same
// handlers): every search list shows its hit here. The map centres on the point with its
// name at it; the user pages through the other hits of the list, moves the point with the
// pen or the arrow keys, and uses it as destination (the route is calculated at once), as
// start, as a new stored place, or, when the search was opened to pick a point for the
// route planning screen, a stored place or a quick place, hands it back there.
//
// The screen always reports itself as 660300, so a row of a sister id that stays on the
// screen makes 660300 current. Slots: 0 nearby search, 1 map, 2 and 3 previous and next
// hit, 4 back, 5 bar toggle, 6..8 destination, start and stored place (ordinary use) or 9
// the hand-back button (picking for another screen), 10.. the common map buttons.
//
// The point is the settings record's chosen point, which the frame composer centres on; a
// point the user moved is named from the map, never with the hit's name, because the name
// no longer belongs to where it stands.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_map_points.h"
#include "screens/map/scr_route_screens.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    NEARBY = 0,
    TO_MAP = 1,
    PREVIOUS = 2,
    NEXT = 3,
    BACK = 4,
    BAR_TOGGLE = 5,
    SET_DESTINATION = 6,
    SET_START = 7,
    STORE_PLACE = 8,
    HAND_BACK = 9,
    FIRST_COMMON = 10,
    BUTTON_COUNT = FIRST_COMMON + COMMON_MAP_BUTTONS,
};
constexpr int32_t NEARBY_FAMILY = 868, MAP_FAMILY = 293, PREVIOUS_FAMILY = 285, NEXT_FAMILY = 289;
constexpr int32_t BACK_FAMILY = 895, BAR_HIDDEN_FAMILY = 836, BAR_SHOWN_FAMILY = 1923;
constexpr int32_t DESTINATION_FAMILY = 269, START_FAMILY = 273, STORE_FAMILY = 277, HAND_BACK_FAMILY = 281;
constexpr int32_t SCREEN_SEARCH_MENU_ID = 770604, SCREEN_STORED_PLACE_SEARCH = 770104;
constexpr int32_t SCREEN_QUICK_NEARBY_ID = 770642, SCREEN_QUICK_PLACE_EDIT = 99999903, SCREEN_STORED_PLACES = 770500;
constexpr intptr_t MAP_POINT_ARGUMENT = 6;  // a point picked on the map: it has no name of its own
constexpr int16_t VIA_LIMIT = 10;

PointOnMapState& S() { return qdx_scr_RouteScreens()->pointOnMap; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

// After every move of the cursor the point is probed for POIs, which then take the
// road-name bar with their marker (not in 3D, which shows neither).
void probeAfterMove(const NaviParamRecord* p)
{
    if (p->viewMode != 2) qdx_scr_FindPoisAtMapPoint(p->chosenX, p->chosenY);
}

// The caller of the keyword search and its argument: who the point is being picked for.
void keywordOrigin(int32_t* caller, int32_t* argument)
{
    int32_t out[2] = {0, 0};
    qdx_scr_KeywordSearchGetCaller(out);
    *caller = out[0];
    *argument = out[1];
}

bool pickingForAnotherScreen()
{
    int32_t caller = 0, argument = 0;
    keywordOrigin(&caller, &argument);
    return caller == SCREEN_ROUTE_PLAN_ID || caller == SCREEN_STORED_PLACES || caller == SCREEN_QUICK_PLACE_EDIT;
}

// The name every use of the point takes: the hit's own, or the map's where the point no
// longer stands on the hit.
void nameOfPoint(uint8_t* out40)
{
    std::memset(out40, 0, 40);
    NaviParamRecord* p = params();
    if (!p) return;
    if (S().screen.argument == MAP_POINT_ARGUMENT || S().moved) {
        qdx_scr_NamePoint(p->chosenX, p->chosenY, out40);
        return;
    }
    std::memcpy(out40, S().name, 38);
}

int32_t qdx_scr_PointOnMapTakeResult(int16_t index)
{
    PointOnMapState& s = S();
    SearchScreensState* ss = qdx_scr_SearchState();
    const AddressBook* book = qdx_scr_AddressBook();
    int32_t place = s.screen.callerId == SCREEN_STORED_PLACE_SEARCH && index >= 0 && index < s.resultCount
                        ? qdx_scr_StoredPlaceSearchRowPlace(index)
                        : -1;
    if (place >= 0 && book) {
        // A row of the stored place search: the place it stands for.
        const StoredPlace& sp = book->places[place];
        s.shownX = sp.x, s.shownY = sp.y;
        s.kind = sp.iconIndex;
        s.secondWord = 0;
        std::memset(s.name, 0, sizeof s.name);
        std::memcpy(s.name, sp.name, 38);
    } else if (index >= 0 && index < s.resultCount && index < 200 && s.screen.callerId != SCREEN_STORED_PLACE_SEARCH) {
        SearchResult r{};
        qdx_scr_SearchGetResult(nullptr, index, &r);
        // A transit stop row is completed from the transit data first.
        if (r.category == TRANSIT_ROW_CATEGORY) {
            const TransitRowRef& ref = ss->session.transitRows[index];
            qdx_scr_TransitFillResult(&r, ref.item, ref.dataSet);
        }
        s.shownX = r.x, s.shownY = r.y;
        s.kind = r.category;
        s.secondWord = r.kindWord;
        std::memset(s.name, 0, sizeof s.name);
        std::memcpy(s.name, r.name, 38);
    } else {
        // A list the point screen cannot page in itself: the one point its opener chose.
        const ChosenPoint& c = ss->chosen;
        s.shownX = c.x, s.shownY = c.y;
        s.kind = c.category;
        s.secondWord = 0;
        std::memset(s.name, 0, sizeof s.name);
        std::memcpy(s.name, c.name, 38);
    }
    if (NaviParamRecord* p = params()) {
        p->chosenX = s.shownX;
        p->chosenY = s.shownY;
        p->mapRedraw = 1;
    }
    return 1;
}

void setEnabled(int16_t index, bool on)
{
    ScreenButton* b = slot(index);
    if (!b->picNormal && b->x2 <= b->x1) return;  // an empty slot stays empty
    b->enabled = on ? 1 : 0;
}

void setDisabled(int16_t index, bool disabled)
{
    ScreenButton* b = slot(index);
    if (disabled) {
        if (S().screen.focus == index) S().screen.focus = -1;
        b->state = BUTTON_DISABLED;
    } else if (b->state == BUTTON_DISABLED) {
        b->state = BUTTON_NORMAL;
    }
}

void qdx_scr_PointOnMapUpdatePaging()
{
    PointOnMapState& s = S();
    bool noList = s.resultIndex < 0 || s.resultCount <= 0;
    setDisabled(PREVIOUS, noList || s.resultIndex == 0);
    setDisabled(NEXT, noList || s.resultIndex + 1 >= s.resultCount);
}

void qdx_scr_PointOnMapUpdateButtons()
{
    PointOnMapState& s = S();
    static const int16_t kBar[] = {NEARBY, TO_MAP, PREVIOUS, NEXT, SET_DESTINATION, SET_START, STORE_PLACE, HAND_BACK};
    for (int16_t i : kBar) setEnabled(i, s.barExpanded);
    if (!s.barExpanded && s.screen.focus >= 0) {
        for (int16_t i : kBar)
            if (s.screen.focus == i) s.screen.focus = -1;
    }
    qdx_scr_UpdateCommonMapButtons(FIRST_COMMON);
}

void placeBarToggle()
{
    const MapBrowseGeometry& b = qdx_lay_Store()->mapBrowse;
    uint8_t state = slot(BAR_TOGGLE)->state;
    qdx_scr_PlaceFamily3(BAR_TOGGLE, b.barToggleX, b.barToggleY, S().barExpanded ? BAR_SHOWN_FAMILY : BAR_HIDDEN_FAMILY);
    slot(BAR_TOGGLE)->state = state;
}

void qdx_scr_PointOnMapLayoutCommon()
{
    const PointOnMapGeometry& g = qdx_lay_Store()->pointOnMap;
    const ResultsOnMapGeometry& r = qdx_lay_Store()->resultsOnMap;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(NEARBY, g.nearbyButtonX, g.nearbyButtonY, NEARBY_FAMILY);
    qdx_scr_PlaceFamily(TO_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily(PREVIOUS, r.previousButtonX, r.previousButtonY, PREVIOUS_FAMILY);
    qdx_scr_PlaceFamily(NEXT, r.nextButtonX, r.nextButtonY, NEXT_FAMILY);
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    placeBarToggle();
}

void qdx_scr_PointOnMapLayoutRouteEdit()
{
    const PointOnMapGeometry& g = qdx_lay_Store()->pointOnMap;
    qdx_scr_PlaceFamily(HAND_BACK, g.handBackButtonX, g.handBackButtonY, HAND_BACK_FAMILY);
}

void qdx_scr_PointOnMapLayoutNormal()
{
    const PointOnMapGeometry& g = qdx_lay_Store()->pointOnMap;
    qdx_scr_PlaceFamily(SET_DESTINATION, g.destinationButtonX, g.destinationButtonY, DESTINATION_FAMILY);
    qdx_scr_PlaceFamily(SET_START, g.startButtonX, g.startButtonY, START_FAMILY);
    qdx_scr_PlaceFamily(STORE_PLACE, g.storedPlaceButtonX, g.storedPlaceButtonY, STORE_FAMILY);
}

int16_t qdx_scr_PointOnMapLayout()
{
    qdx_scr_PointOnMapLayoutCommon();
    S().routeEdit = pickingForAnotherScreen();
    if (S().routeEdit)
        qdx_scr_PointOnMapLayoutRouteEdit();
    else
        qdx_scr_PointOnMapLayoutNormal();
    qdx_scr_SetupCommonMapButtons(SCREEN_POINT_ON_MAP_ID, FIRST_COMMON);
    return BUTTON_COUNT;
}

// ---- handing the point on

void setPlanPoint(RouteWaypoint* w)
{
    NaviParamRecord* p = params();
    if (!p) return;
    w->x = p->chosenX, w->y = p->chosenY;
    nameOfPoint(w->name);
    w->flag = 1;
}

void qdx_scr_PointOnMapSetViaPoint(int which)
{
    RoutePlanPoints* pts = qdx_scr_RoutePlanWorkingPoints();
    RouteWaypoint* w = which == 0 ? &pts->via1 : &pts->via2;
    RouteWaypoint* other = which == 0 ? &pts->via2 : &pts->via1;
    if (w->flag != 1 && pts->viaCount < VIA_LIMIT) ++pts->viaCount;
    setPlanPoint(w);
    if (pts->viaCount <= 0) pts->viaCount = other->flag == 1 ? 2 : 1;
}

void qdx_scr_PointOnMapSaveQuickSlot(int32_t index)
{
    // The editor's unsaved copy: the slots change only when the editor saves.
    QuickPlace* q = qdx_scr_QuickPlaceEditWorkingSlot(index);
    NaviParamRecord* p = params();
    if (!q || !p) return;
    q->x = p->chosenX, q->y = p->chosenY;
    nameOfPoint(reinterpret_cast<uint8_t*>(q->name));
}

int32_t setDestinationAndCalculate()
{
    NaviParamRecord* p = params();
    if (!p) return SCREEN_POINT_ON_MAP_ID;
    if (p->askRouteMode == 1) return qdx_scr_RouteModePopupOpen(SCREEN_POINT_ON_MAP_ID, 0);
    qdx_scr_PointOnMapSetDestination();
    return qdx_scr_StartRouteCalculation(SCREEN_POINT_ON_MAP_ID, 0);
}

int32_t setStart()
{
    if (!qdx_scr_StartAtChosenPoint()) return SCREEN_POINT_ON_MAP_ID;
    nameOfPoint(params()->start.name);
    return qdx_scr_ConfirmRouteToPoint();
}

int32_t handBack()
{
    int32_t origin = 0, argument = 0;
    keywordOrigin(&origin, &argument);
    RoutePlanPoints* pts = qdx_scr_RoutePlanWorkingPoints();
    switch (origin) {
    case SCREEN_ROUTE_PLAN_ID:
        switch (argument) {
        case 1: setPlanPoint(&pts->start); break;
        case 2: qdx_scr_PointOnMapSetViaPoint(0); break;
        case 3: qdx_scr_PointOnMapSetViaPoint(1); break;
        case 4:
            setPlanPoint(&pts->avoid);
            pts->avoidCount = 1;
            break;
        case 5: setPlanPoint(&pts->destination); break;
        default: break;
        }
        return qdx_hmi_SwitchScreen(SCREEN_POINT_ON_MAP_ID, SCREEN_ROUTE_PLAN_ID);
    case SCREEN_QUICK_PLACE_EDIT:
        qdx_scr_PointOnMapSaveQuickSlot(argument);
        return qdx_hmi_SwitchScreen(SCREEN_POINT_ON_MAP_ID, SCREEN_QUICK_PLACE_EDIT);
    case SCREEN_STORED_PLACES: {
        uint8_t name[40];
        nameOfPoint(name);
        if (NaviParamRecord* p = params()) qdx_scr_PlaceEditFillNew(p->chosenX, p->chosenY, name);
        return qdx_hmi_OpenScreen(SCREEN_POINT_ON_MAP_ID, SCREEN_PLACE_EDIT, 0);
    }
    default: return qdx_hmi_SwitchScreen(SCREEN_POINT_ON_MAP_ID, origin);
    }
}

void page(int direction)
{
    PointOnMapState& s = S();
    int32_t next = s.resultIndex + direction;
    if (s.resultIndex < 0 || next < 0 || next >= s.resultCount) return;
    s.resultIndex = (int16_t)next;
    s.moved = false;
    qdx_scr_ClosePoiInfo();
    qdx_scr_PointOnMapTakeResult(s.resultIndex);
    qdx_scr_RequestFullRedraw(1);
}

int32_t qdx_scr_PointOnMapAction(int16_t index)
{
    int32_t common = qdx_scr_CommonMapButtonAction(index, FIRST_COMMON, SCREEN_POINT_ON_MAP_ID);
    if (common != -2) return common;
    PointOnMapState& s = S();
    NaviParamRecord* p = params();
    switch (index) {
    case NEARBY: return qdx_hmi_OpenScreen(SCREEN_POINT_ON_MAP_ID, SCREEN_QUICK_NEARBY_ID, 1);
    case TO_MAP: return qdx_hmi_ReturnToMap();
    case PREVIOUS: page(-1); return SCREEN_POINT_ON_MAP_ID;
    case NEXT: page(1); return SCREEN_POINT_ON_MAP_ID;
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_POINT_ON_MAP_ID, s.screen.callerId);
    case BAR_TOGGLE:
        s.barExpanded = !s.barExpanded;
        placeBarToggle();
        qdx_scr_RequestFullRedraw(1);
        return SCREEN_POINT_ON_MAP_ID;
    case SET_DESTINATION: return s.routeEdit ? SCREEN_POINT_ON_MAP_ID : setDestinationAndCalculate();
    case SET_START: return s.routeEdit ? SCREEN_POINT_ON_MAP_ID : setStart();
    case STORE_PLACE: {
        if (s.routeEdit || !p) return SCREEN_POINT_ON_MAP_ID;
        uint8_t name[40];
        nameOfPoint(name);
        qdx_scr_PlaceEditFillNew(p->chosenX, p->chosenY, name);
        return qdx_hmi_OpenScreen(SCREEN_POINT_ON_MAP_ID, SCREEN_PLACE_EDIT, 0);
    }
    case HAND_BACK: return s.routeEdit ? handBack() : SCREEN_POINT_ON_MAP_ID;
    default:
        if (index >= 241 && index <= 248 && p) {
            s.moved = true;
            s.overlay = false;
            qdx_scr_PanMapByDirection(&p->chosenX, (uint16_t)index, redrawNow);
            s.overlay = true;
            probeAfterMove(p);
        }
        return SCREEN_POINT_ON_MAP_ID;
    }
}

constexpr uint64_t kCommonKeys = keyOpBit(6) | keyOpBit(7) | keyOpBit(8) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) |
                                 keyOpBit(12) | keyOpBit(13) | keyOpBit(14) | keyOpBit(20) | keyOpBit(61) | keyOpBit(62);

const ScreenTemplate kPointOnMap = {
    .id = SCREEN_POINT_ON_MAP_ID,
    .state = &qdx_scr_RouteScreens()->pointOnMap.screen,
    .layout = qdx_scr_PointOnMapLayout,
    .action = qdx_scr_PointOnMapAction,
    .initialFocus = -1,
    .defaultOkIndex = -1,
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

int32_t qdx_scr_PointOnMapKey(const InputEvent* e)
{
    ScreenState& st = S().screen;
    int op = e->keyCode;
    if (qdx_scr_VolumeBarKey(e)) return SCREEN_POINT_ON_MAP_ID;
    if (op == KEYOP_OK && st.focus < 0) {
        int32_t first = qdx_scr_FirstEnabledButton(st.buttons);
        if (first >= 0) {
            st.focus = (int8_t)first;
            qdx_hmi_ApplyFocusState(&st.buttons, st.focus);
        }
        return SCREEN_POINT_ON_MAP_ID;
    }
    if (op == KEYOP_BACK) return qdx_scr_PointOnMapAction(BACK);
    uint16_t direction = qdx_scr_PanDirectionOfKey(op);
    if (direction && st.focus < 0) return qdx_scr_PointOnMapAction((int16_t)direction);
    int32_t next = qdx_scr_TemplateOnKey(&kPointOnMap, e);
    if (direction) qdx_scr_ZoomPresetFocused(FIRST_COMMON, st.focus);
    return next;
}

// Every action that stays makes the point screen's own id current, also for the sister ids.
int32_t stay(int32_t next)
{
    if (next == 660300 || next == 670300 || next == 660600 || next == 670100) return SCREEN_POINT_ON_MAP_ID;
    return next;
}

int32_t qdx_scr_PointOnMapInput(const InputEvent* e)
{
    if (!e) return SCREEN_POINT_ON_MAP_ID;
    PointOnMapState& s = S();
    NaviParamRecord* p = params();
    switch (e->kind) {
    case QDX_INPUT_KEY: return stay(qdx_scr_PointOnMapKey(e));
    case QDX_INPUT_PEN_DOWN:
        if (qdx_hmi_HitTestButtons(&s.screen.buttons, e) != -1) return stay(qdx_scr_TemplateInput(&kPointOnMap, e));
        s.screen.penDown = -1;
        if (!p || !qdx_scr_IsPenOnMap(e->x, e->y)) return SCREEN_POINT_ON_MAP_ID;
        // The greyed previous or next button of the first or last hit keeps the point and its
        // name, as on the results map.
        if (s.barExpanded && qdx_scr_IsPenOnPagingButtons(PREVIOUS, NEXT, e->x, e->y)) return SCREEN_POINT_ON_MAP_ID;
        if (s.screen.focus >= 0) slot(s.screen.focus)->state = BUTTON_NORMAL;
        s.screen.focus = -1;
        s.moved = true;
        // A stored place's marker under the pen is selected, and labelled from the next frame.
        qdx_scr_FindStoredPlaceAtPen(e->x, e->y);
        s.overlay = false;
        qdx_scr_DragMapTowardsPen(e, &p->chosenX, redrawNow);
        s.overlay = true;
        probeAfterMove(p);
        p->mapRedraw = 1;
        return SCREEN_POINT_ON_MAP_ID;
    case QDX_INPUT_PEN_UP:
        if (s.screen.penDown < 0 && qdx_scr_PoiFoundCount() > 0 && qdx_scr_IsPenOnPointSymbol(e->x, e->y))
            return qdx_scr_OpenPoisAtPoint(SCREEN_POINT_ON_MAP_ID);
        return stay(qdx_scr_TemplateInput(&kPointOnMap, e));
    default: return SCREEN_POINT_ON_MAP_ID;
    }
}

int32_t qdx_scr_PointOnMapEnter()
{
    PointOnMapState& s = S();
    s.overlay = true;
    s.screen.focus = -1;
    s.screen.penDown = -1;
    qdx_scr_TemplateLayout(&kPointOnMap);
    qdx_scr_PointOnMapUpdatePaging();
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_PointOnMapOpen(caller, argument); }

int32_t qdx_scr_PointOnMapRelayout(int32_t)
{
    PointOnMapState& s = S();
    NaviParamRecord* p = params();
    int32_t keptX = p ? p->chosenX : 0, keptY = p ? p->chosenY : 0;
    qdx_scr_TemplateLayout(&kPointOnMap);
    s.screen.focus = -1;
    s.screen.penDown = -1;
    s.overlay = true;
    if (s.resultIndex >= 0) {
        qdx_scr_PointOnMapTakeResult(s.resultIndex);
        // The point the user moved stays where it was put.
        if (p) p->chosenX = keptX, p->chosenY = keptY;
    }
    qdx_scr_PointOnMapUpdatePaging();
    return 0;
}

void drawLabel(int32_t centreX, int32_t centreY)
{
    PointOnMapState& s = S();
    if (!s.nameLabel || !s.name[0]) return;
    const PointOnMapGeometry& g = qdx_lay_Store()->pointOnMap;
    int16_t sx = 0, sy = 0;
    qdx_scr_MapToScreen(s.shownX, s.shownY, centreX, centreY, &sx, &sy);
    qdx_hmi_DrawCallout(0, sx, sy, s.name, (int32_t)g.labelTextColour, (int32_t)g.labelFillColour,
                        (int32_t)g.labelFrameColour, g.labelFrameWidth, g.labelTextSize, qdx_scr_Surface());
}

int32_t qdx_scr_PointOnMapDraw(const ScreenEntry*)
{
    NaviParamRecord* p = params();
    NaviContext* ctx = qdx_hmi_Context();
    if (!p || !ctx) return 0;
    PointOnMapState& s = S();
    if (s.screen.focus < 0) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    qdx_scr_PointOnMapUpdatePaging();
    // The name and the line belong to a composed frame, under the buttons drawn after them;
    // drawn again over an unchanged frame they would lie over the buttons.
    uint32_t before = qdx_scr_ComposedFrameCount();
    bool full = qdx_scr_IsFullRedrawPending();
    qdx_scr_DrawMapFrame(p->chosenX, p->chosenY, 0, 0);
    if (full || qdx_scr_ComposedFrameCount() != before) {
        drawLabel(p->chosenX, p->chosenY);
        if (p->showLineToPoint) qdx_scr_DrawLineToChosenPoint(p->chosenX, p->chosenY);
    }
    if (s.screen.focus >= 0) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    qdx_scr_PointOnMapUpdateButtons();
    if (s.barExpanded) qdx_scr_DrawMapBottomPicture();
    // A place of the stored place search is the point itself, named by its own label,
    // until the user moves it.
    if (s.screen.callerId != SCREEN_STORED_PLACE_SEARCH || s.moved) qdx_scr_DrawSelectedPlaceLabel();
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

int32_t qdx_scr_PointOnMapOpen(int32_t callerId, intptr_t argument)
{
    PointOnMapState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    const ResultBrowse& b = qdx_scr_SearchState()->browse;
    s.resultCount = (int16_t)(b.rowCount > 0 && b.rowCount <= 200 ? b.rowCount : 0);
    s.resultIndex = (int16_t)(s.resultCount > 0 && b.row >= 0 && b.row < s.resultCount ? b.row : -1);
    if (argument == MAP_POINT_ARGUMENT) s.resultIndex = -1, s.resultCount = 0;
    s.moved = false;
    s.nameLabel = callerId != SCREEN_SEARCH_MENU_ID;
    if (callerId == ::SCREEN_STORED_PLACE_SEARCH) qdx_scr_SetSelectedPlace(-1);
    // The opener put the chosen hit into the chosen point; a map point keeps the centre.
    if (argument != MAP_POINT_ARGUMENT) {
        const ChosenPoint& c = qdx_scr_SearchState()->chosen;
        s.shownX = c.x, s.shownY = c.y;
        s.kind = c.category;
        std::memset(s.name, 0, sizeof s.name);
        std::memcpy(s.name, c.name, 38);
        if (NaviParamRecord* p = params()) p->chosenX = c.x, p->chosenY = c.y;
    } else if (NaviParamRecord* p = params()) {
        s.shownX = p->chosenX, s.shownY = p->chosenY;
        std::memset(s.name, 0, sizeof s.name);
    }
    qdx_scr_PointOnMapEnter();
    return 0;
}

void qdx_scr_PointOnMapSetDestination()
{
    NaviParamRecord* p = params();
    if (!p) return;
    qdx_scr_ClearRouteRequest();
    qdx_scr_SetRouteEndsFromGps();
    if (S().screen.argument != MAP_POINT_ARGUMENT && !S().moved) {
        std::memset(p->destination.name, 0, sizeof p->destination.name);
        std::memcpy(p->destination.name, S().name, 38);
    }
    p->destination.flag = 1;
    ScreensState* ss = qdx_scr_State();
    std::memcpy(ss->routeStartSnapshot, &p->start, sizeof ss->routeStartSnapshot);
}

const ScreenEntry qdx_scr_PointOnMapScreen = {
    .id = 660300,
    .draw = qdx_scr_PointOnMapDraw,
    .input = qdx_scr_PointOnMapInput,
    .enter = qdx_scr_PointOnMapEnter,
    .open = open,
    .relayout = qdx_scr_PointOnMapRelayout,
};
const ScreenEntry qdx_scr_PointOnMapScreen670300 = {
    .id = 670300,
    .draw = qdx_scr_PointOnMapDraw,
    .input = qdx_scr_PointOnMapInput,
    .enter = qdx_scr_PointOnMapEnter,
    .open = open,
    .relayout = qdx_scr_PointOnMapRelayout,
};
const ScreenEntry qdx_scr_PointOnMapScreen660600 = {
    .id = 660600,
    .draw = qdx_scr_PointOnMapDraw,
    .input = qdx_scr_PointOnMapInput,
    .enter = qdx_scr_PointOnMapEnter,
    .open = open,
    .relayout = qdx_scr_PointOnMapRelayout,
};
const ScreenEntry qdx_scr_PointOnMapScreen670100 = {
    .id = 670100,
    .draw = qdx_scr_PointOnMapDraw,
    .input = qdx_scr_PointOnMapInput,
    .enter = qdx_scr_PointOnMapEnter,
    .open = open,
    .relayout = qdx_scr_PointOnMapRelayout,
};
