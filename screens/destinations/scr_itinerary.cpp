// The itinerary of the planned route (screen 701000): the route's manoeuvres a page of rows
// at a time, each with its turn picture, distance and road name, the route points in their
// places, and the route's total distance and time below. A chosen row can be shown on the
// map (660010) or its road avoided: the road joins the user's avoid entries and the route
// is calculated again.
//
// Before that calculation the planned route is written to "RouteTemp.tlf" in the data folder
// (kept in memory instead when the card cannot take it) and the route's points are kept in
// memory; when the new calculation finds no route, both are put back, so a road that cannot be avoided never costs the user the route they had.
// Slots: 0 back, 1 map, 2 previous page, 3 next page, 4 and 5 empty, 6 show on the map,
// 7 avoid and calculate again, from the layout's first row slot one button per row.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "platform/plat_file.h"
#include "platform/plat_thread.h"  // qdx_plat_DebugPrint, declared with the process services
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_itinerary.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    BACK = 0,
    TO_MAP = 1,
    PREVIOUS_PAGE = 2,
    NEXT_PAGE = 3,
    SHOW_ON_MAP = 6,
    AVOID = 7,
};
constexpr int32_t BACK_FAMILY = 907, MAP_FAMILY = 903, PREVIOUS_FAMILY = 306, NEXT_FAMILY = 310;
constexpr int32_t SHOW_FAMILY = 1424, AVOID_FAMILY = 1428, ROW_FAMILY = 546, TITLE_PICTURE = 1674;
// The turn pictures: straight on, left, right, a roundabout or a road entered or left; the
// route points' own: via point 1, via point 2 and the start (one picture), the destination.
constexpr int32_t TURN_STRAIGHT = 173, TURN_LEFT = 174, TURN_RIGHT = 175, TURN_ROUNDABOUT = 176;
constexpr int32_t POINT_FIRST_VIA = 177, POINT_SECOND_VIA_OR_START = 178, POINT_DESTINATION = 1619;
constexpr int16_t ROUTE_POINT_ROW = 7;
// The avoid entries the itinerary may use: slot 0 is the planning screen's avoid point.
constexpr int16_t AVOID_SLOTS_IN_USE = 21;
constexpr char ROUTE_TEMP_FILE[] = "RouteTemp.tlf";
constexpr size_t SNAPSHOT_CLEARED_BYTES = 52;

ItineraryState& S() { return qdx_scr_ItineraryScreens()->itinerary; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }
const ItineraryGeometry& geometry() { return qdx_lay_Store()->itinerary; }
int16_t rows() { return geometry().rowsPerPage > 0 ? geometry().rowsPerPage : 3; }
int16_t firstRow() { return geometry().firstRowSlot > SHOW_ON_MAP ? geometry().firstRowSlot : 8; }
int16_t pageStart() { return (int16_t)(S().currentIndex - S().currentIndex % rows()); }

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

bool demoRunning()
{
    const NaviContext* c = qdx_hmi_Context();
    return c && c->displayOptions && c->displayOptions->demoState == LOC_DEMO_RUNNING;
}

bool maneuverExists(int32_t n)
{
    ItineraryManeuver m;
    return S().haveCursor && qdx_gd_GetItineraryManeuver(&S().cursor, n, &m) != -1;
}

bool nextPageExists() { return maneuverExists(pageStart() + rows()); }

void disableWhen(int16_t index, bool disabled)
{
    ScreenButton* b = slot(index);
    if (disabled) b->state = BUTTON_DISABLED;
    else if (b->state == BUTTON_DISABLED) b->state = BUTTON_NORMAL;
}

void beginRows()
{
    ItineraryState& s = S();
    qdx_scr_ItineraryCloseRows();
    s.haveCursor = qdx_gd_BeginItinerary(qdx_hmi_Context(), 1, &s.cursor) == 0;
    if (!s.haveCursor) qdx_gd_ClearItinerary(&s.cursor);
    if (s.screen.buttons.count > NEXT_PAGE) {
        if (!s.haveCursor || !nextPageExists()) slot(NEXT_PAGE)->state = BUTTON_DISABLED;
        slot(PREVIOUS_PAGE)->state = BUTTON_DISABLED;
    }
}

int16_t layout()
{
    const ItineraryGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(TO_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily(PREVIOUS_PAGE, g.previousPageButtonX, g.previousPageButtonY, PREVIOUS_FAMILY);
    qdx_scr_PlaceFamily(NEXT_PAGE, g.nextPageButtonX, g.nextPageButtonY, NEXT_FAMILY);
    // Slots 4 and 5 only hold a place: without a size or the enabled flag they are neither
    // drawn nor reachable.
    for (int16_t i : {(int16_t)4, (int16_t)5}) {
        slot(i)->x1 = g.showOnMapButtonX;
        slot(i)->y1 = g.showOnMapButtonY;
    }
    qdx_scr_PlaceFamily(SHOW_ON_MAP, g.showOnMapButtonX, g.showOnMapButtonY, SHOW_FAMILY);
    qdx_scr_PlaceFamily(AVOID, g.addPointButtonX, g.addPointButtonY, AVOID_FAMILY);
    const int16_t rowHeight = qdx_scr_PictureHeight(ROW_FAMILY);
    for (int16_t i = 0; i < rows(); ++i)
        qdx_scr_PlaceFamily(firstRow() + i, g.rowX, g.firstRowY + i * (rowHeight + g.rowGap), ROW_FAMILY);
    return (int16_t)(firstRow() + rows());
}

}  // namespace

int32_t qdx_scr_ItineraryRowPicture(const ItineraryManeuver& m)
{
    switch (m.kind) {
    case 0:
    case 2:
    case 3:
    case 8:
        // Turn classes: 0 straight, 1..3 slight, normal and sharp left, 4..6 sharp, normal
        // and slight right.
        if (m.turnClass >= 1 && m.turnClass <= 3) return TURN_LEFT;
        if (m.turnClass >= 4 && m.turnClass <= 6) return TURN_RIGHT;
        return TURN_STRAIGHT;
    case 4:
    case 5:
    case 6: return TURN_ROUNDABOUT;
    case ROUTE_POINT_ROW:
        if (m.routePoint == 1) return POINT_FIRST_VIA;
        return m.routePoint == 2 || m.routePoint == -1 ? POINT_SECOND_VIA_OR_START : POINT_DESTINATION;
    default: return 0;
    }
}

namespace {

void updateButtons()
{
    ItineraryState& s = S();
    disableWhen(PREVIOUS_PAGE, pageStart() == 0);
    disableWhen(NEXT_PAGE, !nextPageExists());
    disableWhen(SHOW_ON_MAP, s.selectedRow < 0);
    bool routePointRow = false;
    // From the last row to the first, each fetching its manoeuvre.
    for (int16_t i = (int16_t)(rows() - 1); i >= 0; --i) {
        ItineraryManeuver m;
        const bool exists = s.haveCursor && qdx_gd_GetItineraryManeuver(&s.cursor, pageStart() + i, &m) != -1;
        ScreenButton* b = slot(firstRow() + i);
        if (!exists) b->state = BUTTON_DISABLED;
        else if (i == s.selectedRow) b->state = BUTTON_FOCUSED;
        else if (b->state == BUTTON_DISABLED || b->state == BUTTON_FOCUSED) b->state = BUTTON_NORMAL;
        if (i == s.selectedRow && exists) routePointRow = m.kind == ROUTE_POINT_ROW;
    }
    disableWhen(AVOID, s.selectedRow < 0 || routePointRow);
}

void drawRows()
{
    const ItineraryGeometry& g = geometry();
    const int surface = qdx_scr_Surface();
    for (int16_t i = 0; i < rows(); ++i) {
        uint16_t name[48] = {}, text[96] = {};
        ItineraryManeuver m;
        if (qdx_scr_ItineraryRowName(pageStart() + i, name, 48, &m) != 0) continue;
        qdx_scr_ItineraryFormatRow(&m, name, text, 96);
        const ScreenButton* b = slot(firstRow() + i);
        // Drawn with the key colour left out, over the row's picture.
        if (int32_t picture = qdx_scr_ItineraryRowPicture(m))
            qdx_scr_DrawPicture(picture, b->x1 + g.turnPictureOffsetX, b->y1 + g.turnPictureOffsetY, surface);
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, b->x1 + g.rowTextOffsetX, b->y1 + g.rowTextOffsetY, b->x2, b->y2, text,
                               (int32_t)g.rowTextColour, -1, g.rowTextSize, surface);
    }
}

void drawFooter()
{
    const ItineraryGeometry& g = geometry();
    int32_t metres = 0, seconds = 0, trackedMetres = 0, tracked = 0;
    qdx_gd_GetRemainingDistanceTime(&metres, &seconds);
    qdx_gd_GetTrackedRemainingDistanceTime(&trackedMetres, &tracked);
    uint16_t distance[48] = {}, time[48] = {};
    qdx_scr_ItineraryFormatTotals(metres, seconds, tracked, distance, time, 48);
    const int surface = qdx_scr_Surface();
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, g.totalDistanceX, g.totalDistanceY, g.totalDistanceX + g.totalDistanceWidth - 1,
                           g.totalDistanceY + g.totalDistanceHeight - 1, distance, (int32_t)g.summaryTextColour, -1,
                           g.rowTextSize, surface);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, g.totalTimeX, g.totalTimeY, g.totalTimeX + g.totalTimeWidth - 1,
                           g.totalTimeY + g.totalTimeHeight - 1, time, (int32_t)g.summaryTextColour, -1, g.rowTextSize,
                           surface);
}

void drawContent()
{
    drawRows();
    drawFooter();
}

void stopDemoDrive()
{
    if (demoRunning()) qdx_loc_StopDemoDrive();
}

int32_t back()
{
    qdx_scr_ItineraryCloseRows();
    const NaviContext* c = qdx_hmi_Context();
    const bool demoOff = !c || !c->displayOptions || c->displayOptions->demoState == 0;
    if (S().screen.callerId == SCREEN_ROUTE_DEMO && demoOff) return qdx_hmi_ReturnToMap();
    return qdx_hmi_SwitchScreen(SCREEN_ITINERARY_ID, S().screen.callerId);
}

int32_t toMap()
{
    qdx_scr_ItineraryCloseRows();
    if (S().screen.callerId == SCREEN_ROUTE_DEMO && demoRunning())
        return qdx_hmi_SwitchScreen(SCREEN_ITINERARY_ID, SCREEN_ROUTE_DEMO);
    return qdx_hmi_ReturnToMap();
}

// The user's points before the press, so that a failed calculation gives all of them back.
void keepUserPoints(ItineraryState& s, const NaviParamRecord& p)
{
    std::memcpy(s.viaBefore, p.viaPoints, sizeof s.viaBefore);
    std::memcpy(s.avoidBefore, p.avoidEntries, sizeof s.avoidBefore);
    s.viaCountBefore = p.viaCount;
    s.avoidCountBefore = p.avoidCount;
}

void restoreUserPoints(const ItineraryState& s, NaviParamRecord* p)
{
    std::memcpy(p->viaPoints, s.viaBefore, sizeof s.viaBefore);
    std::memcpy(p->avoidEntries, s.avoidBefore, sizeof s.avoidBefore);
    p->viaCount = s.viaCountBefore;
    p->avoidCount = s.avoidCountBefore;
}

int32_t avoidAndRecalculate()
{
    ItineraryState& s = S();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (p) keepUserPoints(s, *p);
    if (!qdx_scr_ItineraryAddRowPoint()) return SCREEN_ITINERARY_ID;
    stopDemoDrive();
    qdx_hmi_ShowBusy();
    // Without a snapshot of this route the one before, if any, is what a failed calculation
    // puts back: the user's points of now do not belong to that route and are not put back.
    const bool snapshotNow = qdx_scr_RouteTempSave();
    NaviContext* c = qdx_hmi_Context();
    CurrentPosition kept{};
    if (c && c->position) kept = *c->position;
    const int32_t result = qdx_scr_StartRouteCalculation(SCREEN_ITINERARY_ID, 0);
    qdx_hmi_HideBusy();
    if (!routePresent()) {
        qdx_scr_ClearRouteRequest();
        qdx_scr_RouteTempRestore();
        // The route now back is the one planned with these points; the road that could not
        // be avoided is not kept.
        if (snapshotNow && p) restoreUserPoints(s, p);
    }
    if (c && c->position) {
        c->position->x = kept.x;
        c->position->y = kept.y;
        c->position->heading = kept.heading;
    }
    if (p) p->mapRedraw = 1;
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    return result;
}

int32_t qdx_scr_ItineraryAction(int16_t index)
{
    ItineraryState& s = S();
    const int16_t n = rows();
    switch (index) {
    case BACK: return back();
    case TO_MAP: return toMap();
    case PREVIOUS_PAGE:
        if (!s.haveCursor || slot(PREVIOUS_PAGE)->state == BUTTON_DISABLED) return SCREEN_ITINERARY_ID;
        if (s.currentIndex >= n) {
            s.currentIndex = (int16_t)(pageStart() - n);
            // Back on the first page the cursor starts again from the route's start.
            if (s.currentIndex < n) beginRows();
        }
        s.selectedRow = -1;
        return SCREEN_ITINERARY_ID;
    case NEXT_PAGE:
        if (!s.haveCursor) return SCREEN_ITINERARY_ID;
        if (nextPageExists()) s.currentIndex = (int16_t)(pageStart() + n);
        s.selectedRow = -1;
        return SCREEN_ITINERARY_ID;
    case SHOW_ON_MAP:
        stopDemoDrive();
        qdx_scr_ItineraryPointMapOpen(SCREEN_ITINERARY_ID, 0);
        return SCREEN_ITINERARY_POINT_MAP_ID;
    case AVOID: return avoidAndRecalculate();
    default: break;
    }
    if (index >= firstRow() && index < firstRow() + n && slot(index)->state != BUTTON_DISABLED) {
        const int16_t k = (int16_t)(index - firstRow());
        s.currentIndex = (int16_t)(pageStart() + k);
        s.selectedRow = k;
    }
    return SCREEN_ITINERARY_ID;
}

const ScreenTemplate kItinerary = {
    .id = SCREEN_ITINERARY_ID,
    .state = &qdx_scr_State()->itinerary.itinerary.screen,
    .layout = layout,
    .action = qdx_scr_ItineraryAction,
    .initialFocus = 0,
    .defaultOkIndex = TO_MAP,
    .backIndex = BACK,
    .okNeedsEnabled = false,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = drawContent,
};

int32_t qdx_scr_ItineraryEnter()
{
    ItineraryState& s = S();
    qdx_scr_TemplateEnter(&kItinerary);
    s.screen.focus = 0;
    s.currentIndex = 0;
    beginRows();
    s.selectedRow = -1;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_ItineraryOpen(caller, argument); }

int32_t qdx_scr_ItineraryRelayout(int32_t previous)
{
    qdx_scr_TemplateRelayout(&kItinerary, previous);
    if (!routePresent()) {
        qdx_scr_ClearRouteRequest();
        qdx_scr_RouteTempRestore();
    }
    // The page and the chosen row stay; the cursor starts again at the route's start.
    beginRows();
    return 0;
}

int32_t input(const InputEvent* e)
{
    if (!e) return SCREEN_ITINERARY_ID;
    ItineraryState& s = S();
    const int8_t before = s.screen.focus;
    const int32_t next = qdx_scr_TemplateInput(&kItinerary, e);
    // Moving the focus onto a row chooses it.
    if (e->kind == QDX_INPUT_KEY && next == SCREEN_ITINERARY_ID && s.screen.focus != before &&
        s.screen.focus >= firstRow() && s.screen.focus < firstRow() + rows()) {
        s.selectedRow = (int16_t)(s.screen.focus - firstRow());
        s.currentIndex = (int16_t)(pageStart() + s.selectedRow);
    }
    return next;
}

int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kItinerary); }

// RouteTemp.tlf in the data folder, opened for reading and writing, created when missing.
QdxFile* qdx_scr_RouteTempOpen()
{
    const ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    char path[260];
    if (!pf || qdx_hmi_BuildParamPath(path, sizeof path, pf->dataFolder, ROUTE_TEMP_FILE, nullptr) != 0) return nullptr;
    if (QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ | QDX_FILE_WRITE)) return f;
    return qdx_plat_FileOpen(path, QDX_FILE_READ | QDX_FILE_WRITE | QDX_FILE_CREATE);
}

const uint16_t* text(const TextSlot& t) { return qdx_hmi_TextW(&t); }

// A route point's name, or the given text when the point has none.
void pointName(const RouteWaypoint& w, const uint16_t* fallback, uint16_t* out, int32_t capacity)
{
    const uint16_t* name = reinterpret_cast<const uint16_t*>(w.name);
    uint16_t copy[21] = {};
    std::memcpy(copy, name, 40);
    qdx_hmi_WideCopy(out, (size_t)capacity, copy[0] ? copy : fallback);
}

}  // namespace

ItineraryScreensState* qdx_scr_ItineraryScreens() { return &qdx_scr_State()->itinerary; }

int32_t qdx_scr_ItineraryOpen(int32_t callerId, intptr_t argument)
{
    ItineraryState& s = S();
    s.screen.penDown = -1;
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    qdx_scr_ItineraryEnter();
    return SCREEN_ITINERARY_ID;
}

void qdx_scr_ItineraryCloseRows()
{
    ItineraryState& s = S();
    qdx_gd_ClearItinerary(&s.cursor);
    s.haveCursor = false;
}

int32_t qdx_scr_ItineraryRowAtEnd()
{
    ItineraryState& s = S();
    ItineraryManeuver m;
    if (!s.haveCursor) return 1;
    const int32_t rc = qdx_gd_GetItineraryManeuver(&s.cursor, s.currentIndex, &m);
    return rc == -1 || rc == 4 ? 1 : 0;
}

int32_t qdx_scr_ItineraryRowName(int32_t index, uint16_t* name, int32_t capacity, ItineraryManeuver* maneuver)
{
    ItineraryState& s = S();
    ItineraryManeuver m;
    if (name && capacity > 0) name[0] = 0;
    if (!s.haveCursor || qdx_gd_GetItineraryManeuver(&s.cursor, index, &m) == -1) return -1;
    if (maneuver) *maneuver = m;
    if (!name || capacity < 1) return 0;
    if (m.kind != ROUTE_POINT_ROW) {
        // The map's texts are UTF-16; a name that fills its field has no terminator.
        uint16_t road[GD_TEXT_CHARS + 1] = {};
        for (int i = 0; i < GD_TEXT_CHARS && m.name[i]; ++i) road[i] = m.name[i];
        qdx_hmi_WideCopy(name, (size_t)capacity, road[0] ? road : text(texts()->routeInfo[8]));
        return 0;
    }
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return 0;
    switch (qdx_scr_RouteViaNumber(m.routePoint)) {
    case 1:
        // Via point 1 not set but via point 2 is: the route's first via point is that one.
        if (p->viaPoints[0].flag != 1 && p->viaPoints[1].flag == 1)
            pointName(p->viaPoints[1], text(texts()->routePoint[3]), name, capacity);
        else
            pointName(p->viaPoints[0], text(texts()->routePoint[2]), name, capacity);
        break;
    case 2: pointName(p->viaPoints[1], text(texts()->routePoint[3]), name, capacity); break;
    case -1: pointName(p->start, text(texts()->routePoint[5]), name, capacity); break;
    default: pointName(p->destination, text(texts()->routePoint[4]), name, capacity); break;
    }
    return 0;
}

void qdx_scr_ItineraryFormatRow(const ItineraryManeuver* m, const uint16_t* name, uint16_t* out, int32_t capacity)
{
    if (!out || capacity < 1) return;
    out[0] = 0;
    if (!m || !name) return;
    if (m->kind == ROUTE_POINT_ROW && m->routePoint == -1) {
        qdx_hmi_WideCopy(out, (size_t)capacity, name);
        return;
    }
    uint16_t shown[64] = {};
    qdx_hmi_WideCopy(shown, 64, name);
    if (m->nextRoadKind == 6) qdx_hmi_WideAppend(shown, 64, text(texts()->routeInfo[9]));
    // The unit follows each row's own value: 1500 m is 1.5 of the large unit, 900 m stays small.
    double value = qdx_scr_ConvertDistance(0, (double)m->distance);
    int large = 0;
    if (value >= 1000.0) {
        value *= 0.001;
        large = 1;
    }
    uint16_t unit[16] = {};
    qdx_scr_DistanceUnitText(large, unit);
    const int32_t whole = (int32_t)value;
    if (whole >= 100)
        qdx_hmi_FormatWide(out, (size_t)capacity, reinterpret_cast<const uint16_t*>(u"%d%s %s"), whole, unit, shown);
    else
        qdx_hmi_FormatWide(out, (size_t)capacity, reinterpret_cast<const uint16_t*>(u"%d.%d%s %s"), whole,
                           (int32_t)std::trunc(value * 10.0) % 10, unit, shown);
}

void qdx_scr_ItineraryFormatTotals(int32_t metres, int32_t seconds, int32_t trackedSeconds, uint16_t* distance,
                                   uint16_t* time, int32_t capacity)
{
    if (distance && capacity > 0) {
        double value = qdx_scr_ConvertDistance(0, (double)metres);
        int large = 0;
        if (value >= 1000.0) {
            value *= 0.001;
            large = 1;
        }
        uint16_t unit[16] = {};
        qdx_scr_DistanceUnitText(large, unit);
        const int32_t v = (int32_t)value;
        const uint16_t* label = text(texts()->routeInfo[2]);
        if (v < 100)
            qdx_hmi_FormatWide(distance, (size_t)capacity, reinterpret_cast<const uint16_t*>(u"%s:%d.%d%s"), label, v,
                               (int32_t)std::trunc(value * 10.0) % 10, unit);
        else
            qdx_hmi_FormatWide(distance, (size_t)capacity, reinterpret_cast<const uint16_t*>(u"%s:%d%s"), label, v, unit);
    }
    if (time && capacity > 0) {
        int32_t t = seconds < 60 ? 60 : seconds;
        if (t < trackedSeconds) t = trackedSeconds;
        const int32_t h = t / 3600, m = (t / 60) % 60;
        const char16_t* format = h >= 10 ? (m >= 10 ? u"%s:%d:%d" : u"%s:%d:0%d") : (m >= 10 ? u"%s:0%d:%d" : u"%s:0%d:0%d");
        qdx_hmi_FormatWide(time, (size_t)capacity, reinterpret_cast<const uint16_t*>(format),
                           text(texts()->routeInfo[5]), h, m);
    }
}

int32_t qdx_scr_ItineraryAddRowPoint()
{
    ItineraryState& s = S();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int32_t tile = 0, link = 0;
    if (!p || !s.haveCursor || qdx_gd_GetItineraryManeuverPoint(&s.cursor, s.currentIndex, &tile, &link) != 0) return 0;
    // A full list gets no further road; the route is still calculated again.
    if (p->avoidCount >= AVOID_SLOTS_IN_USE) return 1;
    if (p->avoidCount <= 0) p->avoidCount = 1;  // slot 0 stays the planning screen's avoid point
    RouteWaypoint& w = p->avoidEntries[p->avoidCount];
    std::memset(&w, 0, sizeof w);
    w.flag = 2;
    w.x = tile;
    w.y = link;
    p->avoidCount = (int16_t)(p->avoidCount + 1);
    return 1;
}

bool qdx_scr_RouteTempSave()
{
    ItineraryState& s = S();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!routePresent() || !p) return false;
    const ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    char path[260];
    if (!pf || qdx_hmi_BuildParamPath(path, sizeof path, pf->dataFolder, ROUTE_TEMP_FILE, nullptr) != 0) {
        qdx_hmi_ReturnToMap();
        return false;
    }
    // The route goes into a new file that replaces the old one only once it is whole. When
    // it cannot be written (a full card), the route is kept in memory instead: a failed
    // calculation then puts back this route, never one cut short or an older one from the
    // file beside this route's points.
    std::vector<uint8_t> image(NAVI_PARAMS_ROUTE_MAX);
    const uint32_t bytes = qdx_rp_SaveRouteToBuffer(nullptr, image.data(), (uint32_t)image.size());
    if (bytes == 0 || bytes > image.size()) {
        qdx_plat_DebugPrint("the route cannot be kept for the calculation; a failed one puts back the route kept before");
        return false;
    }
    image.resize(bytes);
    s.routeNotWritten.clear();
    if (qdx_plat_WriteFileAtomic(path, image.data(), image.size()) != 0) {
        qdx_plat_DebugPrint("%s could not be written; the route is kept in memory for the calculation", path);
        s.routeNotWritten.swap(image);
    }
    s.snapshotTaken = true;
    std::memset(&s.snapshot, 0, SNAPSHOT_CLEARED_BYTES);
    s.snapshot.start = p->start;
    s.snapshot.destination = p->destination;
    s.snapshot.via[0] = p->viaPoints[0];
    s.snapshot.avoid[0] = p->avoidEntries[0];
    s.snapshot.avoidCount = p->avoidCount;
    s.snapshot.viaCount = p->viaCount;
    return true;
}

void qdx_scr_RouteTempRestore()
{
    ItineraryState& s = S();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    PlannedRoute* r = qdx_rp_Route();
    if (r) r->present = 0;
    if (s.snapshotTaken) {
        uint32_t read = 0;
        if (!s.routeNotWritten.empty()) {
            read = qdx_rp_LoadRouteFromBuffer(nullptr, s.routeNotWritten.data(), (uint32_t)s.routeNotWritten.size());
        } else {
            QdxFile* f = qdx_scr_RouteTempOpen();
            if (!f) {
                qdx_hmi_ReturnToMap();
                if (p) p->mapRedraw = 1;
                return;
            }
            read = qdx_rp_LoadRoute(f);
            qdx_plat_FileClose(f);
        }
        if (r) r->present = read > 0 ? 1 : 0;
        qdx_loc_ResetMatching();
        qdx_gd_UpdateGuidance(1);
        if (p) {
            p->start = s.snapshot.start;
            p->destination = s.snapshot.destination;
            p->viaPoints[0] = s.snapshot.via[0];
            p->avoidEntries[0] = s.snapshot.avoid[0];
            p->avoidCount = (int16_t)s.snapshot.avoidCount;
            p->viaCount = (int16_t)s.snapshot.viaCount;
        }
    }
    if (p) p->mapRedraw = 1;
}

const ScreenEntry qdx_scr_ItineraryScreen = {
    .id = SCREEN_ITINERARY_ID,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_ItineraryEnter,
    .open = open,
    .relayout = qdx_scr_ItineraryRelayout,
};
