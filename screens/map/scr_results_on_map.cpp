// The results of a nearby search on the map, one at a time (screen 660400; the rows of
// 660500, 660700, 660800, 661200, 661300, 661400 and 661500 share its handlers and the
// screen always reports itself as 660400). The nearby results screen opens it on the result
// the user chose: the cursor (the settings record's chosen point) sits on it, its name and
// category symbol are drawn there, and a line from the search centre leads to it. The user
// pages through the results, moves the cursor, and routes to it, makes it the start or
// stores it. Slots: 0..8 the common map buttons, 9 and 10 previous and next result, 11 the
// bar toggle, 12 navigation menu, 13 main map, 14 back to the list, 15 route to here, 16
// set as start, 17 store.
//
// The information line measures from the vehicle when the search was made around it, so
// the distance follows the vehicle; otherwise from the point the search was made around.
// A cursor within 1500 units of the current result still stands for it and takes its name;
// further away it is a point of the map and is named from the map.
#include <cstdio>
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "mapdata/geo.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_places.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    PREVIOUS = 9,
    NEXT = 10,
    BAR_TOGGLE = 11,
    NAVIGATION_MENU = 12,
    TO_MAP = 13,
    BACK = 14,
    ROUTE_HERE = 15,
    SET_START = 16,
    STORE_PLACE = 17,
    BUTTON_COUNT = 18,
};
constexpr int32_t PREVIOUS_FAMILY = 285, NEXT_FAMILY = 289, NAVIGATION_FAMILY = 297, MAP_FAMILY = 293;
constexpr int32_t BAR_HIDDEN_FAMILY = 836, BAR_SHOWN_FAMILY = 1923, BACK_FAMILY = 895;
constexpr int32_t DESTINATION_FAMILY = 269, START_FAMILY = 273, STORE_FAMILY = 277;
constexpr int32_t SCREEN_NAVIGATION_MENU_ID = 836766, SCREEN_QUICK_NEARBY_ID = 770642;
constexpr int32_t LINE_COLOUR = 0x08008C;  // the line to the cursor of the other map screens
constexpr int RESULT_NAME_UNITS = 19;       // the name a route end keeps
constexpr int SYMBOL_SHIFT = 12;            // the symbol's corner up and left of the point

ResultsOnMapState& S() { return qdx_scr_MapViews()->results; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

bool sisterId(int32_t id)
{
    switch (id) {
    case 660400: case 660500: case 660700: case 660800: case 661200: case 661300: case 661400: case 661500: return true;
    default: return false;
    }
}

// Every action that stays makes the screen's own id current, also for the sister ids.
int32_t stay(int32_t next) { return sisterId(next) ? SCREEN_RESULTS_ON_MAP_ID : next; }

bool currentResult(SearchResult* out)
{
    *out = SearchResult{};
    ResultsOnMapState& s = S();
    if (s.index < 0 || s.index >= s.count) return false;
    return qdx_scr_SearchGetResult(nullptr, s.index, out) >= 0;
}

void moveCursorToResult()
{
    SearchResult r;
    NaviParamRecord* p = params();
    if (!p || !currentResult(&r)) return;
    p->chosenX = r.x;
    p->chosenY = r.y;
    p->mapRedraw = 1;
}

// The name a use of the cursor takes: the current result's when the cursor still stands on
// it (cut to `units` characters), else the map's name of the cursor's place.
void nameOfCursor(uint8_t* out40, int units)
{
    std::memset(out40, 0, 40);
    NaviParamRecord* p = params();
    if (!p) return;
    SearchResult r;
    if (currentResult(&r) && qdx_hmi_IsPointNear(p->chosenX, p->chosenY, r.x, r.y)) {
        uint16_t name[20] = {};
        for (int i = 0; i < units && i < SCH_NAME_CHARS && r.name[i]; ++i) name[i] = r.name[i];
        std::memcpy(out40, name, 40);
        return;
    }
    qdx_scr_NamePoint(p->chosenX, p->chosenY, out40);
}

void setDisabled(int16_t index, bool disabled)
{
    ScreenButton* b = slot(index);
    if (disabled) b->state = BUTTON_DISABLED;
    else if (b->state == BUTTON_DISABLED) b->state = BUTTON_NORMAL;
}

void qdx_scr_ResultsOnMapUpdatePaging()
{
    ResultsOnMapState& s = S();
    bool first = s.index <= 0, last = s.index + 1 >= s.count;
    setDisabled(PREVIOUS, first);
    setDisabled(NEXT, last);
    // A focus on a paging button that has just become disabled goes to the other one.
    if (s.screen.focus == NEXT && last) s.screen.focus = PREVIOUS;
    else if (s.screen.focus == PREVIOUS && first && !last) s.screen.focus = NEXT;
}

void placeBarToggle()
{
    const ResultsOnMapGeometry& g = qdx_lay_Store()->resultsOnMap;
    uint8_t state = slot(BAR_TOGGLE)->state;
    int y = qdx_scr_BarToggleY(g.barToggleY, qdx_scr_PictureHeight(BAR_HIDDEN_FAMILY), !S().barExpanded);
    qdx_scr_PlaceFamily3(BAR_TOGGLE, g.barToggleX, y, S().barExpanded ? BAR_SHOWN_FAMILY : BAR_HIDDEN_FAMILY);
    slot(BAR_TOGGLE)->state = state;
}

int16_t qdx_scr_ResultsOnMapLayout()
{
    const ResultsOnMapGeometry& g = qdx_lay_Store()->resultsOnMap;
    qdx_hmi_ClearButtonStore();
    qdx_scr_SetupCommonMapButtons(SCREEN_RESULTS_ON_MAP_ID, 0);
    qdx_scr_PlaceFamily(PREVIOUS, g.previousButtonX, g.previousButtonY, PREVIOUS_FAMILY);
    qdx_scr_PlaceFamily(NEXT, g.nextButtonX, g.nextButtonY, NEXT_FAMILY);
    placeBarToggle();
    qdx_scr_PlaceFamily(NAVIGATION_MENU, g.navigationMenuButtonX, g.navigationMenuButtonY, NAVIGATION_FAMILY);
    qdx_scr_PlaceFamily(TO_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily(ROUTE_HERE, g.destinationButtonX, g.destinationButtonY, DESTINATION_FAMILY);
    qdx_scr_PlaceFamily(SET_START, g.startButtonX, g.startButtonY, START_FAMILY);
    qdx_scr_PlaceFamily(STORE_PLACE, g.storedPlaceButtonX, g.storedPlaceButtonY, STORE_FAMILY);
    return BUTTON_COUNT;
}

// Every button follows the overlay; the compact bar shows only its toggle.
void qdx_scr_ResultsOnMapUpdateButtons()
{
    ResultsOnMapState& s = S();
    for (int16_t i : {PREVIOUS, NEXT, NAVIGATION_MENU, TO_MAP}) slot(i)->enabled = s.barExpanded && s.overlay ? 1 : 0;
    for (int16_t i : {ROUTE_HERE, SET_START, STORE_PLACE}) slot(i)->enabled = s.barExpanded && s.overlay ? 1 : 0;
    slot(BACK)->enabled = s.overlay ? 1 : 0;
    slot(BAR_TOGGLE)->enabled = 1;
    placeBarToggle();
    if (s.screen.focus >= 0 && !slot(s.screen.focus)->enabled) s.screen.focus = -1;
    qdx_scr_UpdateCommonMapButtons(0);
    qdx_scr_ShowCommonMapButtons(0, s.overlay);
}

void backToSearchCentre()
{
    if (NaviParamRecord* p = params()) {
        p->chosenX = S().centreX;
        p->chosenY = S().centreY;
        p->zoomLevel = S().savedZoom >= 0 ? S().savedZoom : p->zoomLevel;
        p->mapRedraw = 1;
    }
}

void page(int direction)
{
    ResultsOnMapState& s = S();
    int32_t next = s.index + direction;
    if (next < 0 || next >= s.count) return;
    s.index = (int16_t)next;
    qdx_scr_ClosePoiInfo();
    moveCursorToResult();
    qdx_scr_RequestFullRedraw(1);
}

int32_t routeHere()
{
    NaviParamRecord* p = params();
    if (!p) return SCREEN_RESULTS_ON_MAP_ID;
    if (p->askRouteMode == 1) return qdx_scr_RouteModePopupOpen(SCREEN_RESULTS_ON_MAP_ID, 0);
    qdx_scr_ResultsOnMapSetDestination();
    return qdx_scr_StartRouteCalculation(SCREEN_RESULTS_ON_MAP_ID, 0);
}

int32_t setStart()
{
    if (!qdx_scr_StartAtChosenPoint()) return SCREEN_RESULTS_ON_MAP_ID;
    NaviParamRecord* p = params();
    nameOfCursor(p->start.name, RESULT_NAME_UNITS);
    // At the result itself the start is the result's exact place; the vehicle stays on the cursor.
    SearchResult r;
    if (currentResult(&r) && qdx_hmi_IsPointNear(p->chosenX, p->chosenY, r.x, r.y)) p->start.x = r.x, p->start.y = r.y;
    return qdx_scr_ConfirmRouteToPoint();
}

int32_t storePlace()
{
    NaviParamRecord* p = params();
    StoredPlace& place = qdx_scr_PlacesState()->editBuffer;
    place = StoredPlace{};
    if (p) {
        place.x = p->chosenX, place.y = p->chosenY;
        SearchResult r;
        if (currentResult(&r) && qdx_hmi_IsPointNear(p->chosenX, p->chosenY, r.x, r.y)) place.x = r.x, place.y = r.y;
        // 38 bytes of the name: 19 characters and room for the terminator.
        nameOfCursor(reinterpret_cast<uint8_t*>(place.name), RESULT_NAME_UNITS);
        p->mapRedraw = 1;
    }
    place.iconIndex = -1;
    place.alertPrompt = 0;
    return qdx_hmi_OpenScreen(SCREEN_RESULTS_ON_MAP_ID, SCREEN_PLACE_EDIT, 0);
}

int32_t qdx_scr_ResultsOnMapAction(int16_t index)
{
    int32_t common = qdx_scr_CommonMapButtonAction(index, 0, SCREEN_RESULTS_ON_MAP_ID);
    if (common != -2) return common;
    ResultsOnMapState& s = S();
    NaviParamRecord* p = params();
    int32_t next = SCREEN_RESULTS_ON_MAP_ID;
    switch (index) {
    case PREVIOUS: page(-1); break;
    case NEXT: page(1); break;
    case BAR_TOGGLE:
        s.barExpanded = !s.barExpanded;
        placeBarToggle();
        qdx_scr_RequestFullRedraw(1);
        break;
    case NAVIGATION_MENU: return qdx_hmi_OpenScreen(SCREEN_RESULTS_ON_MAP_ID, SCREEN_NAVIGATION_MENU_ID, 0);
    case TO_MAP:
        backToSearchCentre();
        return qdx_hmi_ReturnToMap();
    case BACK:
        backToSearchCentre();
        return qdx_hmi_SwitchScreen(SCREEN_RESULTS_ON_MAP_ID, s.screen.callerId);
    case ROUTE_HERE: return routeHere();
    case SET_START: return setStart();
    case STORE_PLACE: return storePlace();
    default:
        if (index >= 241 && index <= 248 && p) {
            s.overlay = false;
            qdx_scr_PanMapByDirection(&p->chosenX, (uint16_t)index, redrawNow);
            s.overlay = true;
            // As after a drag: the points of interest at the cursor's new place.
            if (p->viewMode != 2) qdx_scr_FindPoisAtChosenPoint();
        }
        return SCREEN_RESULTS_ON_MAP_ID;
    }
    // An action that stays leaves the focus on its button.
    if (index >= 0 && index < BUTTON_COUNT && slot(index)->enabled) s.screen.focus = (int8_t)index;
    qdx_scr_ResultsOnMapUpdatePaging();
    return next;
}

constexpr uint64_t kCommonKeys = keyOpBit(6) | keyOpBit(7) | keyOpBit(8) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) |
                                 keyOpBit(12) | keyOpBit(13) | keyOpBit(14) | keyOpBit(20) | keyOpBit(61) | keyOpBit(62);

const ScreenTemplate kResults = {
    .id = SCREEN_RESULTS_ON_MAP_ID,
    .state = &qdx_scr_MapViews()->results.screen,
    .layout = qdx_scr_ResultsOnMapLayout,
    .action = qdx_scr_ResultsOnMapAction,
    .initialFocus = NEXT,
    .defaultOkIndex = NEXT,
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

int32_t qdx_scr_ResultsOnMapKey(const InputEvent* e)
{
    ScreenState& st = S().screen;
    int op = e->keyCode;
    if (qdx_scr_VolumeBarKey(e)) return SCREEN_RESULTS_ON_MAP_ID;
    if (op == KEYOP_BACK) return qdx_scr_ResultsOnMapAction(BACK);
    uint16_t direction = qdx_scr_PanDirectionOfKey(op);
    if (direction && st.focus < 0) return qdx_scr_ResultsOnMapAction((int16_t)direction);
    int32_t next = qdx_scr_TemplateOnKey(&kResults, e);
    if (direction) qdx_scr_ZoomPresetFocused(0, st.focus);
    return next;
}

int32_t qdx_scr_ResultsOnMapInput(const InputEvent* e)
{
    if (!e) return SCREEN_RESULTS_ON_MAP_ID;
    ResultsOnMapState& s = S();
    NaviParamRecord* p = params();
    switch (e->kind) {
    case QDX_INPUT_KEY: return stay(qdx_scr_ResultsOnMapKey(e));
    case QDX_INPUT_PEN_DOWN:
        if (qdx_hmi_HitTestButtons(&s.screen.buttons, e) != -1) return stay(qdx_scr_TemplateInput(&kResults, e));
        s.screen.penDown = -1;
        // Only the screen's own id drags the map; a sister row keeps its map still.
        if (!p || qdx_hmi_GetCurrentScreenId() != SCREEN_RESULTS_ON_MAP_ID || !qdx_scr_IsPenOnMap(e->x, e->y))
            return SCREEN_RESULTS_ON_MAP_ID;
        // The greyed previous or next button of the first or last result keeps the cursor.
        if (s.barExpanded && qdx_scr_IsPenOnPagingButtons(PREVIOUS, NEXT, e->x, e->y)) return SCREEN_RESULTS_ON_MAP_ID;
        if (s.screen.focus >= 0) slot(s.screen.focus)->state = BUTTON_NORMAL;
        s.screen.focus = -1;
        // A stored place's marker under the pen is selected, and labelled from the next frame.
        qdx_scr_FindStoredPlaceAtPen(e->x, e->y);
        s.overlay = false;
        qdx_scr_DragMapTowardsPen(e, &p->chosenX, redrawNow);
        s.overlay = true;
        p->mapRedraw = 1;
        qdx_scr_FindPoisAtChosenPoint();
        return SCREEN_RESULTS_ON_MAP_ID;
    case QDX_INPUT_PEN_UP:
        if (s.screen.penDown < 0 && qdx_scr_PoiFoundCount() > 0 && qdx_scr_IsPenOnPointSymbol(e->x, e->y))
            return qdx_scr_OpenPoisAtPoint(SCREEN_RESULTS_ON_MAP_ID);
        return stay(qdx_scr_TemplateInput(&kResults, e));
    default: return SCREEN_RESULTS_ON_MAP_ID;
    }
}

int32_t qdx_scr_ResultsOnMapEnter()
{
    ResultsOnMapState& s = S();
    NaviParamRecord* p = params();
    s.overlay = true;
    // The info box of an earlier probe belongs to another point.
    qdx_scr_State()->map.pois.foundCount = 0;
    s.savedZoom = p ? p->zoomLevel : -1;
    const NearbyResultsState& n = qdx_scr_SearchState()->nearby;
    s.centreX = n.centreX;
    s.centreY = n.centreY;
    // Around the vehicle: opened from a vehicle map directly or through the quick nearby menu.
    int32_t opener = n.tf.screen.callerId;
    if (opener == SCREEN_QUICK_NEARBY_ID) opener = qdx_scr_SearchState()->quickNearby.screen.callerId;
    s.aroundVehicle = opener == SCREEN_MAIN_MAP || opener == SCREEN_TRACK_FOLLOW_MAP_ID;
    moveCursorToResult();
    qdx_scr_TemplateLayout(&kResults);
    s.screen.focus = NEXT;
    s.screen.penDown = -1;
    qdx_scr_ResultsOnMapUpdatePaging();
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_ResultsOnMapOpen(caller, argument); }

int32_t qdx_scr_ResultsOnMapRelayout(int32_t)
{
    ResultsOnMapState& s = S();
    qdx_scr_TemplateLayout(&kResults);
    s.overlay = true;
    s.screen.focus = NEXT;
    s.screen.penDown = -1;
    qdx_scr_ResultsOnMapUpdatePaging();
    return 0;
}

void referencePoint(int32_t* x, int32_t* y)
{
    const NaviContext* ctx = qdx_hmi_Context();
    if (S().aroundVehicle && ctx && ctx->position) {
        *x = ctx->position->x, *y = ctx->position->y;
        return;
    }
    *x = S().centreX, *y = S().centreY;
}

void drawResult(int32_t centreX, int32_t centreY)
{
    ResultsOnMapState& s = S();
    const ResultsOnMapGeometry& g = qdx_lay_Store()->resultsOnMap;
    int surface = qdx_scr_Surface();
    // The line from the search centre to the cursor.
    int16_t ax = 0, ay = 0, bx = 0, by = 0;
    NaviParamRecord* p = params();
    qdx_scr_MapToScreen(s.centreX, s.centreY, centreX, centreY, &ax, &ay);
    qdx_scr_MapToScreen(p->chosenX, p->chosenY, centreX, centreY, &bx, &by);
    int x1 = ax, y1 = ay, x2 = bx, y2 = by;
    if (const RasterView* view = qdx_gfx_SurfaceRecord(surface); view && qdx_gfx_RasterClipLine(&x1, &y1, &x2, &y2, view))
        qdx_gfx_RasterDrawLine(x1, y1, x2, y2, LINE_COLOUR, 2, view);
    // The result's name half a line below it, its symbol up and left of it.
    SearchResult r;
    if (currentResult(&r)) {
        int16_t sx = 0, sy = 0;
        qdx_scr_MapToScreen(r.x, r.y, centreX, centreY, &sx, &sy);
        uint16_t name[SCH_NAME_CHARS];
        std::memcpy(name, r.name, sizeof name);
        name[SCH_NAME_CHARS - 1] = 0;
        int tw = 0, th = 0;
        qdx_hmi_TextExtent(name, g.resultLabelTextSize, &tw, &th);
        int top = sy + th / 2;
        // Centred in a box wider than any name, so that no measure of the text can cut it.
        int half = qdx_hmi_Context() ? qdx_hmi_Context()->screenWidth : 800;
        qdx_hmi_DrawTextOutlined(TEXT_CENTRE_H, sx - half, top, sx + half, top + th + 2, name,
                                 (int32_t)g.resultLabelColour, -1, g.resultLabelTextSize, surface);
        qdx_md_DrawSymbolIcon(sx - SYMBOL_SHIFT, sy - SYMBOL_SHIFT, r.category, 1, surface);
    }
    // The information bar: place in the list and distance to the cursor.
    int bx1 = g.infoBoxX, by1 = g.infoBoxY, bx2 = g.infoBoxX + g.infoBoxWidth - 1, by2 = g.infoBoxY + g.infoBoxHeight - 1;
    qdx_gfx_DrawRect(bx1, by1, bx2, by2, 0, (int32_t)g.infoBoxFillColour, (int32_t)g.infoBoxFillColour, surface);
    int32_t rx = 0, ry = 0;
    referencePoint(&rx, &ry);
    uint16_t line[48];
    qdx_scr_ResultsOnMapInfoText(s.index, s.count, (int32_t)qdx_geo_Distance(rx, ry, p->chosenX, p->chosenY), line, 48);
    uint16_t cut[48];
    int maxUnits = g.infoTextMaxLength > 0 && g.infoTextMaxLength < 46 ? g.infoTextMaxLength : 46;
    qdx_hmi_CutText(line, cut, maxUnits);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, bx1, by1, bx2, by2, cut, (int32_t)g.infoTextColour, -1,
                           g.infoTextSize, surface);
}

int32_t qdx_scr_ResultsOnMapDraw(const ScreenEntry*)
{
    NaviParamRecord* p = params();
    if (!p) return 0;
    ResultsOnMapState& s = S();
    if (s.screen.focus < 0) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    uint32_t before = qdx_scr_ComposedFrameCount();
    qdx_scr_DrawMapFrameWithoutGuidance(p->chosenX, p->chosenY);
    // A frame the composer found unchanged keeps what was drawn over it.
    if (qdx_scr_ComposedFrameCount() != before || qdx_scr_IsFullRedrawPending()) drawResult(p->chosenX, p->chosenY);
    qdx_scr_ResultsOnMapUpdatePaging();
    qdx_scr_ResultsOnMapUpdateButtons();
    if (s.screen.focus >= 0) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    if (s.barExpanded) qdx_scr_DrawMapBottomPicture();
    qdx_scr_DrawSelectedPlaceLabel();
    qdx_hmi_DrawButtons(&s.screen.buttons);
    qdx_scr_DrawPopupBars();
    if (s.overlay && p->viewMode != 2) {
        if (qdx_scr_PoiFoundCount() > 0) qdx_scr_DrawPoiLabelAtPoint(qdx_scr_FoundPoi());
        else qdx_scr_DrawPointRoadName(p->chosenX, p->chosenY, qdx_scr_Surface());
    }
    qdx_hmi_DrawMapStatus(0, 0, 0);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

int32_t qdx_scr_ResultsOnMapOpen(int32_t callerId, intptr_t argument)
{
    ResultsOnMapState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    const ResultBrowse& b = qdx_scr_SearchState()->browse;
    s.count = (int16_t)(b.rowCount > 0 && b.rowCount <= SEARCH_RESULT_ROWS ? b.rowCount : 0);
    s.index = (int16_t)(s.count > 0 && b.row >= 0 && b.row < s.count ? b.row : 0);
    qdx_scr_ResultsOnMapEnter();
    return SCREEN_RESULTS_ON_MAP_ID;
}

void qdx_scr_ResultsOnMapSetDestination()
{
    NaviParamRecord* p = params();
    if (!p) return;
    qdx_scr_ClearRouteRequest();
    qdx_scr_SetRouteEndsFromGps();
    SearchResult r;
    if (currentResult(&r) && qdx_hmi_IsPointNear(p->chosenX, p->chosenY, r.x, r.y)) {
        p->destination.x = r.x, p->destination.y = r.y;
        nameOfCursor(p->destination.name, RESULT_NAME_UNITS);
    }
    p->destination.flag = 1;
    ScreensState* ss = qdx_scr_State();
    std::memcpy(ss->routeStartSnapshot, &p->start, sizeof ss->routeStartSnapshot);
}

void qdx_scr_ResultsOnMapInfoText(int32_t index, int32_t count, int32_t metres, uint16_t* out, int units)
{
    if (!out || units <= 0) return;
    char digits[48];
    if (metres < 1000) {
        std::snprintf(digits, sizeof digits, "%d", metres);
    } else {
        double km = metres * 0.001;
        std::snprintf(digits, sizeof digits, "%d.%d", (int)km, (int)(km * 10) % 10);
    }
    char head[32];
    std::snprintf(head, sizeof head, " %d/%d ", index + 1, count);
    int n = 0;
    for (const char* c = head; *c && n + 1 < units; ++c) out[n++] = (uint8_t)*c;
    for (const char16_t* c = u"约"; *c && n + 1 < units; ++c) out[n++] = (uint16_t)*c;
    for (const char* c = digits; *c && n + 1 < units; ++c) out[n++] = (uint8_t)*c;
    for (const char* c = metres < 1000 ? "m" : "km"; *c && n + 1 < units; ++c) out[n++] = (uint8_t)*c;
    out[n] = 0;
}

MapViewsState* qdx_scr_MapViews() { return &qdx_scr_State()->mapViews; }

const ScreenEntry qdx_scr_ResultsOnMapScreen = {
    .id = 660400, .draw = qdx_scr_ResultsOnMapDraw, .input = qdx_scr_ResultsOnMapInput, .enter = qdx_scr_ResultsOnMapEnter,
    .open = open, .relayout = qdx_scr_ResultsOnMapRelayout};
const ScreenEntry qdx_scr_ResultsOnMapScreen660500 = {
    .id = 660500, .draw = qdx_scr_ResultsOnMapDraw, .input = qdx_scr_ResultsOnMapInput, .enter = qdx_scr_ResultsOnMapEnter,
    .open = open, .relayout = qdx_scr_ResultsOnMapRelayout};
const ScreenEntry qdx_scr_ResultsOnMapScreen660700 = {
    .id = 660700, .draw = qdx_scr_ResultsOnMapDraw, .input = qdx_scr_ResultsOnMapInput, .enter = qdx_scr_ResultsOnMapEnter,
    .open = open, .relayout = qdx_scr_ResultsOnMapRelayout};
const ScreenEntry qdx_scr_ResultsOnMapScreen660800 = {
    .id = 660800, .draw = qdx_scr_ResultsOnMapDraw, .input = qdx_scr_ResultsOnMapInput, .enter = qdx_scr_ResultsOnMapEnter,
    .open = open, .relayout = qdx_scr_ResultsOnMapRelayout};
const ScreenEntry qdx_scr_ResultsOnMapScreen661200 = {
    .id = 661200, .draw = qdx_scr_ResultsOnMapDraw, .input = qdx_scr_ResultsOnMapInput, .enter = qdx_scr_ResultsOnMapEnter,
    .open = open, .relayout = qdx_scr_ResultsOnMapRelayout};
const ScreenEntry qdx_scr_ResultsOnMapScreen661300 = {
    .id = 661300, .draw = qdx_scr_ResultsOnMapDraw, .input = qdx_scr_ResultsOnMapInput, .enter = qdx_scr_ResultsOnMapEnter,
    .open = open, .relayout = qdx_scr_ResultsOnMapRelayout};
const ScreenEntry qdx_scr_ResultsOnMapScreen661400 = {
    .id = 661400, .draw = qdx_scr_ResultsOnMapDraw, .input = qdx_scr_ResultsOnMapInput, .enter = qdx_scr_ResultsOnMapEnter,
    .open = open, .relayout = qdx_scr_ResultsOnMapRelayout};
const ScreenEntry qdx_scr_ResultsOnMapScreen661500 = {
    .id = 661500, .draw = qdx_scr_ResultsOnMapDraw, .input = qdx_scr_ResultsOnMapInput, .enter = qdx_scr_ResultsOnMapEnter,
    .open = open, .relayout = qdx_scr_ResultsOnMapRelayout};
