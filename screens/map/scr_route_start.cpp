// Route start: the one way every screen plans a route. The end points live in the settings
// record (they persist across runs); the route request, the avoid list and the start's
// snapshot for the return trip are rebuilt at every start.
//
// Choices that are not obvious:
// - The avoid list is rebuilt from an empty area every time. An item kept from an earlier
//   build would stand for whatever entry now occupies its slot, so a changed or removed
//   avoid entry would still close the old road.
// - The area holds 64 items; the fixed points' roads (up to 20 each) and the user's 21
//   entries can ask for more. The build stops at the capacity and the calculation tells the
//   user afterwards that some roads were left out, rather than writing past the area.
// - A start whose flag is not set is refused like a missing destination: its coordinates
//   are whatever the record held last, not a place the user chose.
// - A planner that answers success with no route is a failure to the user: the general
//   failure notice is shown, never a silent return to the caller.
#include "screens/map/scr_route_start.h"

#include <cstring>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "guidance/gd.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_query.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "search/sch.h"

namespace {

// Screens whose ids decide where a started route goes next.
constexpr int32_t ROUTE_MENU_ID = 698068;
constexpr int32_t ITINERARY_ID = 701000;
constexpr int32_t ROUTE_PLAN_ID = 770400;
constexpr int32_t ROUTE_PREFERENCE_ID = 770702;
constexpr int32_t ITINERARY_POINT_MAP_ID = 660010;
constexpr int32_t ROUTE_MODE_ID = 99999905;
constexpr int32_t DISTRICT_852000 = 852000;
constexpr int32_t DISTRICT_853000 = 853000;
// Roads near these points are always avoided unless the route touches district 853000.
constexpr int32_t FIXED_AVOID_POINTS[3][2] = {
    {409117285, 80202835}, {409134949, 80201361}, {409139119, 79929566}};
constexpr int32_t FIXED_AVOID_RADIUS_M = 60;
constexpr int32_t FIXED_AVOID_ROADS = 20;
constexpr uint32_t FIXED_AVOID_WORK_BYTES = 1200;
constexpr int32_t AVOID_POINT_SCALE = 20000;
constexpr int16_t AVOID_LEVEL_CLOSED = 7;
constexpr int16_t AVOID_BOTH_DIRECTIONS = 2;
constexpr int NAME_CHARS = 19;
// Shown after a route whose avoid list ran out of room.
const char16_t kAvoidLeftOut[] = u"回避道路过多,部分道路未加入!";

RouteStartState& rs() { return qdx_scr_State()->routeStart; }
NaviContext* ctx() { return qdx_hmi_Context(); }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

RouteAvoidItem* avoidArea()
{
    NaviContext* c = ctx();
    return c ? reinterpret_cast<RouteAvoidItem*>(c->routeRequestArea) : nullptr;
}

void setAvoidCount(int16_t n)
{
    rs().avoidCount = n;
    if (NaviContext* c = ctx(); c && c->routeRequest) c->routeRequest->avoidCount = n;
}

void saveParams(uint32_t mask)
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, mask);
}

void dropPlannedRoute()
{
    if (PlannedRoute* r = qdx_rp_Route()) r->present = 0;
}

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

// A one-button notice over the caller; its screen id.
int32_t notice(int32_t callerId, const uint16_t* text)
{
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    d->returnScreen = callerId;
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->boxTitle[0]));
    qdx_hmi_FormatWide(d->text, DIALOG_TEXT_UNITS, reinterpret_cast<const uint16_t*>(u"%s"), text);
    qdx_hmi_HideBusy();
    return qdx_scr_ConfirmBoxShow(callerId, 1);
}

double metresBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return qdx_geo_GeodesicDistance(x1, y1, x2, y2);
}

void copyName(uint8_t* out40, const uint16_t* text)
{
    uint16_t cut[NAME_CHARS + 1] = {};
    for (int i = 0; i < NAME_CHARS && text[i]; ++i) cut[i] = text[i];
    uint16_t formatted[NAME_CHARS + 1] = {};
    qdx_hmi_FormatWide(formatted, NAME_CHARS + 1, reinterpret_cast<const uint16_t*>(u"%s"), cut);
    std::memset(out40, 0, 40);
    std::memcpy(out40, formatted, sizeof formatted);
}

// The configured start place: non-zero coordinates and a name.
bool startPlace(int32_t* x, int32_t* y, const uint16_t** name)
{
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    if (!cfg || cfg->startX == 0 || cfg->startY == 0 || cfg->startName[0] == 0) return false;
    *x = cfg->startX, *y = cfg->startY, *name = cfg->startName;
    return true;
}

bool nearStartPlace(int32_t x, int32_t y)
{
    int32_t px, py;
    const uint16_t* name;
    return startPlace(&px, &py, &name) && metresBetween(x, y, px, py) < 10.0;
}

void applyStartPlaceName(RouteWaypoint* start)
{
    int32_t px, py;
    const uint16_t* name;
    if (startPlace(&px, &py, &name)) copyName(start->name, name);
}

// Whether a point lies in `code`, or in a district whose parent is `code`; both codes
// when `code` is 0.
bool pointInDistrict(int32_t x, int32_t y, int32_t code)
{
    NaviContext* c = ctx();
    MapDataStore* store = c ? c->mapDataStore : nullptr;
    if (!store) return false;
    int32_t found = -1;
    if (qdx_sch_FindDistrictAtPoint(store, x, y, &found) != 0) found = -1;
    auto matches = [code](int32_t v) {
        return code ? v == code : (v == DISTRICT_852000 || v == DISTRICT_853000);
    };
    if (matches(found)) return true;
    CodeInfo info{};
    return found != -1 && qdx_sch_GetDistrict(store, found, &info) == 0 && matches(info.parent);
}

void appendAvoid(RouteAvoidItem* item)
{
    item->avoidLevel = AVOID_LEVEL_CLOSED;
    item->direction = AVOID_BOTH_DIRECTIONS;
    RouteAvoidItem* area = avoidArea();
    if (!area) return;
    if (rs().avoidCount >= ROUTE_AVOID_CAPACITY) {
        rs().avoidLeftOut = true;
        return;
    }
    area[rs().avoidCount] = *item;
    setAvoidCount((int16_t)(rs().avoidCount + 1));
}

int32_t describePick(const PickResult& pick, RouteAvoidItem* out)
{
    return qdx_rp_DescribeLink(pick.tile, pick.link, out);
}

// A history entry from a waypoint: the first 36 bytes of its name, always terminated.
void historyEntry(RouteHistoryEntry* e, const RouteWaypoint& w, uint8_t kind)
{
    std::memset(e, 0, sizeof *e);
    e->x = w.x;
    e->y = w.y;
    std::memcpy(e->name, w.name, 36);
    e->kind = kind;
}

void historyInsertAtOne(NaviParamRecord* p, const RouteWaypoint& w, uint8_t kind)
{
    std::memmove(&p->routeHistory[2], &p->routeHistory[1], sizeof(RouteHistoryEntry) * (ROUTE_HISTORY_SLOTS - 2));
    historyEntry(&p->routeHistory[1], w, kind);
    if (p->historyCount < ROUTE_HISTORY_SLOTS) ++p->historyCount;
}

bool sameEntry(const RouteHistoryEntry& a, const RouteHistoryEntry& b)
{
    uint16_t na[19] = {}, nb[19] = {};
    std::memcpy(na, a.name, 36);
    std::memcpy(nb, b.name, 36);
    return a.x == b.x && a.y == b.y && qdx_hmi_WideCompare(na, nb) == 0;
}

void removeHistoryEntry(NaviParamRecord* p, int index)
{
    if (index < ROUTE_HISTORY_SLOTS - 1)
        std::memmove(&p->routeHistory[index], &p->routeHistory[index + 1],
                     sizeof(RouteHistoryEntry) * (size_t)(ROUTE_HISTORY_SLOTS - 1 - index));
    std::memset(&p->routeHistory[ROUTE_HISTORY_SLOTS - 1], 0, sizeof(RouteHistoryEntry));
    --p->historyCount;
}

void nameRecordedTrackAfterDestination(const NaviParamRecord* p)
{
    HmiSystem* sys = qdx_hmi_System();
    if (!sys || !sys->tracks) return;
    TrackRecord& t = sys->tracks->recording;
    // The recorder collects into this record: while recording, its points are the drive so
    // far and stay; only a recording that is off is emptied, once a stopped drive that no
    // fix has stored yet (the name editor left without a name, a restart before the first
    // fix) is among the stored tracks.
    if (!t.followed) {
        if (t.pointCount >= 1 && !qdx_hmi_TrackLastPointEqual()) {
            qdx_scr_TrackStoreRecorded();
            if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params)
                qdx_hmi_SaveParams(pf, SAVE_RECORDING_TRACK | SAVE_TRACK_SLOTS);
        }
        t.pointCount = 0;
    }
    uint8_t name[40] = {};
    if (p->destination.name[0] || p->destination.name[1]) std::memcpy(name, p->destination.name, 40);
    else qdx_scr_NamePoint(p->destination.x, p->destination.y, name);
    std::memcpy(t.name, name, 40);
}

void namePointHook(int32_t x, int32_t y, uint8_t* name40) { qdx_scr_NamePoint(x, y, name40); }

// The start the last route began from, for the return trip after a restart (the car switched
// off at the destination): a re-plan after the car left the route moved the settings' start
// to where it left it, and the snapshot taken at the route start lives in memory only. The
// history's first entry is that start as long as the destination entry pushed with it is
// still the settings' destination.
void restoreStartSnapshot()
{
    const NaviParamRecord* p = params();
    if (!p || p->historyCount < 2 || p->start.flag != 1 || p->destination.flag != 1) return;
    const RouteHistoryEntry* h = p->routeHistory;
    if (h[0].kind != 'S' || (h[0].x == p->start.x && h[0].y == p->start.y)) return;
    int g = h[1].kind == 'P' ? 2 : 1;
    if (g >= p->historyCount || h[g].kind != 'G' || h[g].x != p->destination.x || h[g].y != p->destination.y) return;
    RouteWaypoint w{};
    w.x = h[0].x;
    w.y = h[0].y;
    std::memcpy(w.name, h[0].name, sizeof h[0].name);
    w.flag = 1;
    ScreensState* s = qdx_scr_State();
    std::memset(s->routeStartSnapshot, 0, sizeof s->routeStartSnapshot);
    std::memcpy(s->routeStartSnapshot, &w, sizeof w);
}

}  // namespace

void qdx_scr_InstallRouteStart()
{
    RouteStartState& r = rs();
    r = RouteStartState{};
    r.questionCaller = SCREEN_MAIN_MAP;
    r.lastAnnouncedPlace = -1;
    qdx_scr_State()->routeStartAnnounce = true;
    HmiMapScreenServices services = *qdx_hmi_MapScreenServices();
    services.startRouteCalculation = qdx_scr_StartRouteCalculation;
    services.namePoint = namePointHook;
    qdx_hmi_SetMapScreenServices(&services);
    restoreStartSnapshot();
}

int32_t qdx_scr_NamePoint(int32_t x, int32_t y, uint8_t* out40)
{
    if (!out40) return 1;
    uint8_t roadRaw[40] = {};
    int32_t roadDistance = 2147483647;
    qdx_md_PickNearestObject(x, y, 50, roadRaw, &roadDistance);
    uint16_t road[NAME_CHARS + 2] = {};
    qdx_hmi_GbkToWideByEncoding(roadRaw, 0, road);
    road[NAME_CHARS] = 0;
    qdx_hmi_NormalisePunctuation(road);

    uint16_t named[21] = {};
    int32_t namedDistance = 0;
    NaviContext* c = ctx();
    int32_t rc = c && c->mapDataStore
                     ? qdx_mdb_NearestNamedObject(c->mapDataStore, x, y, 500, 20, named, &namedDistance)
                     : -1;
    named[20] = 0;
    if (rc != 0) {
        copyName(out40, road[0] ? road : qdx_hmi_TextW(&texts()->routePoint[0]));
        return 1;
    }
    // A tie goes to the road.
    if (namedDistance >= roadDistance && road[0]) copyName(out40, road);
    else copyName(out40, named);
    return 0;
}

int32_t qdx_scr_SetRouteEndsFromGps()
{
    NaviParamRecord* p = params();
    NaviContext* c = ctx();
    if (!p || !c || !c->position) return 1;
    int32_t vx = c->position->x, vy = c->position->y;
    if (nearStartPlace(vx, vy) && nearStartPlace(p->start.x, p->start.y)) {
        applyStartPlaceName(&p->start);
    } else {
        p->start.x = vx, p->start.y = vy;
        p->start.flag = 1;
        std::memset(p->start.name, 0, sizeof p->start.name);
        qdx_scr_NamePoint(vx, vy, p->start.name);
    }
    p->destination.x = p->chosenX, p->destination.y = p->chosenY;
    p->destination.flag = 1;
    std::memset(p->destination.name, 0, sizeof p->destination.name);
    return qdx_scr_NamePoint(p->chosenX, p->chosenY, p->destination.name);
}

int32_t qdx_scr_CheckRouteDistances(int32_t callerId, intptr_t)
{
    NaviParamRecord* p = params();
    if (!p || p->destination.flag == 0 || p->start.flag == 0)
        return notice(callerId, qdx_hmi_TextW(&texts()->confirm[10]));
    const RouteWaypoint& s = p->start;
    if (metresBetween(s.x, s.y, p->destination.x, p->destination.y) > 50.0) return 1;
    for (int i = 0; i < 2; ++i)
        if (p->viaPoints[i].flag == 1 && metresBetween(s.x, s.y, p->viaPoints[i].x, p->viaPoints[i].y) > 50.0) return 1;
    dropPlannedRoute();
    p->mapRedraw = 1;
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    return notice(callerId, qdx_hmi_TextW(&texts()->routeCalc[13]));
}

void qdx_scr_ClearPlannedRoute()
{
    if (RouteAvoidItem* area = avoidArea())
        std::memset(static_cast<void*>(area), 0, sizeof(RouteAvoidItem) * ROUTE_AVOID_CAPACITY);
    setAvoidCount(0);
    if (NaviContext* c = ctx(); c && c->routeRequest) c->routeRequest->avoidItems = avoidArea();
}

void qdx_scr_ClearRouteRequest()
{
    if (NaviParamRecord* p = params()) {
        p->viaCount = 0;
        std::memset(p->viaPoints, 0, sizeof p->viaPoints);
        p->avoidCount = 0;
        // Slot 20 keeps its bytes: with the count at 0 nothing reads it.
        std::memset(p->avoidEntries, 0, sizeof(RouteWaypoint) * 20);
    }
    qdx_hmi_LeaveDeadReckoning();
    qdx_scr_ClearPlannedRoute();
}

int32_t qdx_scr_RouteInDistrict853000()
{
    const NaviContext* c = ctx();
    if (!c || !c->routeRequest) return 0;
    const RouteRequest& r = *c->routeRequest;
    if (pointInDistrict(r.start.x, r.start.y, DISTRICT_853000)) return 1;
    for (int i = 0; i < r.targetCount && i < (int)RP_MAX_TARGETS; ++i)
        if (pointInDistrict(r.targets[i].x, r.targets[i].y, DISTRICT_853000)) return 1;
    return 0;
}

void qdx_scr_SetRegionRoutingMode()
{
    NaviContext* c = ctx();
    if (!c || !c->routeRequest) return;
    const RouteRequest& r = *c->routeRequest;
    bool startInside = pointInDistrict(r.start.x, r.start.y, 0);
    int targets = r.targetCount < 0 ? 0 : r.targetCount > (int)RP_MAX_TARGETS ? (int)RP_MAX_TARGETS : r.targetCount;
    int inside = 0;
    for (int i = 0; i < targets; ++i) inside += pointInDistrict(r.targets[i].x, r.targets[i].y, 0) ? 1 : 0;
    int16_t mode = !startInside && inside == 0 ? 0 : startInside && inside == targets ? 1 : 3;
    qdx_rp_SetTurnCostMode(c, mode);
}

int32_t qdx_scr_AvoidEntryAtPoint(int32_t x, int32_t y, RouteAvoidItem* out)
{
    if (!out) return 0;
    PickResult pick{};
    if (qdx_md_PickNearestRoad(x, y, 10, 0, nullptr, &pick) != 1) return 0;
    if (describePick(pick, out) != 0) return 0;
    out->avoidLevel = AVOID_LEVEL_CLOSED;
    out->direction = AVOID_BOTH_DIRECTIONS;
    return 1;
}

int32_t qdx_scr_BuildAvoidList(int16_t userCount)
{
    qdx_scr_ClearPlannedRoute();
    rs().avoidLeftOut = false;
    NaviContext* c = ctx();
    NaviParamRecord* p = params();
    if (!c || !p) return 0;
    if (!qdx_scr_RouteInDistrict853000()) {
        void* work = c->mapDataStore ? qdx_mdb_Alloc(c->mapDataStore, FIXED_AVOID_WORK_BYTES) : nullptr;
        if (!work) return -1;
        PickResult* roads = static_cast<PickResult*>(work);
        int32_t room = (int32_t)(FIXED_AVOID_WORK_BYTES / sizeof(PickResult));
        if (room > FIXED_AVOID_ROADS) room = FIXED_AVOID_ROADS;
        for (const auto& pt : FIXED_AVOID_POINTS) {
            int32_t n = qdx_md_PickNearestRoadGeo(pt[0], pt[1], FIXED_AVOID_RADIUS_M, roads, room);
            for (int32_t i = 0; i < n; ++i) {
                RouteAvoidItem item{};
                if (describePick(roads[i], &item) == 0) appendAvoid(&item);
            }
        }
        qdx_mdb_Free(c->mapDataStore, work);
    }
    MapViewport vp{};
    qdx_md_BuildViewport(&vp, 0, 0, nullptr);
    int count = userCount < 0 ? 0 : userCount > (int)PARAM_AVOID_SLOTS ? (int)PARAM_AVOID_SLOTS : userCount;
    for (int i = 0; i < count; ++i) {
        const RouteWaypoint& e = p->avoidEntries[i];
        RouteAvoidItem item{};
        if (e.flag == 1) {
            MapViewport at = vp;
            at.scale = AVOID_POINT_SCALE;
            qdx_md_DrawMap(e.x, e.y, at);
            if (qdx_scr_AvoidEntryAtPoint(e.x, e.y, &item)) appendAvoid(&item);
            qdx_scr_RequestFullRedraw(1);
            qdx_hmi_RedrawCurrentScreen();
        } else if (e.flag == 2) {
            // A road picked on the map: x holds its tile, y its link.
            if (qdx_rp_DescribeLink(e.x, e.y, &item) == 0) appendAvoid(&item);
        }
    }
    return 0;
}

void qdx_scr_PushRouteHistory()
{
    NaviParamRecord* p = params();
    if (!p) return;
    if (p->historyCount > ROUTE_HISTORY_SLOTS) p->historyCount = ROUTE_HISTORY_SLOTS;
    if (p->historyCount < 0) p->historyCount = 0;
    // Entry 0 holds the last route's start, which the new start replaces. When the user
    // deleted that row a destination stands first: it moves down instead of being lost.
    if (p->historyCount > 0 && p->routeHistory[0].kind != 'S') {
        std::memmove(&p->routeHistory[1], &p->routeHistory[0], sizeof(RouteHistoryEntry) * (ROUTE_HISTORY_SLOTS - 1));
        if (p->historyCount < ROUTE_HISTORY_SLOTS) ++p->historyCount;
    }
    historyEntry(&p->routeHistory[0], p->start, 'S');
    if (p->historyCount <= 0) p->historyCount = 1;
    historyInsertAtOne(p, p->destination, 'G');
    int fresh = 2;
    if (p->viaPoints[0].flag == 1) {
        historyInsertAtOne(p, p->viaPoints[0], 'P');
        fresh = 3;
    }
    // An older entry of a new destination or via point is taken out; the start's is kept,
    // since the next route overwrites the start entry and the place would go with it (the
    // way back from a trip would drop the trip's destination).
    for (int i = 1; i < fresh; ++i) {
        for (int j = fresh; j < p->historyCount && j < ROUTE_HISTORY_SLOTS; ++j) {
            if (sameEntry(p->routeHistory[i], p->routeHistory[j])) {
                removeHistoryEntry(p, j);
                break;
            }
        }
    }
}

int32_t qdx_scr_StartRouteCalculation(int32_t callerId, intptr_t argument)
{
    ScreensState* s = qdx_scr_State();
    NaviContext* c = ctx();
    NaviParamRecord* p = params();
    qdx_hmi_LeaveDeadReckoning();
    rs().lastAnnouncedPlace = -1;
    qdx_hmi_ShowBusy();
    int32_t check = qdx_scr_CheckRouteDistances(callerId, argument);
    if (check != 1) return check;
    if (!c || !c->routeRequest) return notice(callerId, qdx_hmi_TextW(&texts()->routeCalc[10]));

    RouteRequest& r = *c->routeRequest;
    r.start = RoutePlacePoint{p->start.x, p->start.y};
    r.targetCount = 0;
    for (int i = 0; i < 2; ++i)
        if (p->viaPoints[i].flag == 1) r.targets[r.targetCount++] = RoutePlacePoint{p->viaPoints[i].x, p->viaPoints[i].y};
    r.targets[r.targetCount++] = RoutePlacePoint{p->destination.x, p->destination.y};

    qdx_scr_BuildAvoidList(p->avoidCount);
    if (const HmiScreenDrawState* d = qdx_hmi_ScreenDraw(); d->services && d->services->itineraryCloseRows)
        d->services->itineraryCloseRows();
    qdx_scr_SetRegionRoutingMode();

    std::memset(s->routeStartSnapshot, 0, sizeof s->routeStartSnapshot);
    std::memcpy(s->routeStartSnapshot, &p->start, sizeof s->routeStartSnapshot);

    if (c->routeState) r.preference = (uint32_t)qdx_core_GetLeS16(c->routeState->bytes + RSB_ROUTE_PREFERENCE);

    int32_t rc = qdx_rp_PlanRoute(&r);
    p->mapRedraw = 1;
    if (rc != 0) {
        dropPlannedRoute();
        int slot = rc == RP_ERR_NO_MEMORY ? 0 : rc == RP_ERR_NO_ROAD_AT_DESTINATION ? 8
                   : rc == RP_ERR_NO_ROAD_AT_START                                ? 9
                                                                                  : 10;
        return notice(callerId, qdx_hmi_TextW(&texts()->routeCalc[slot]));
    }

    qdx_scr_PushRouteHistory();
    if (routePresent()) nameRecordedTrackAfterDestination(p);
    if (p->muted != 1) s->routeStartAnnounce = true;
    if (c->position) {
        c->position->x = p->start.x;
        c->position->y = p->start.y;
    }
    p->mapRedraw = 1;

    if (!routePresent()) {
        // The planner said yes but left no route: the user must hear of it.
        saveParams(PARAMS_PART_ROUTE_STATE);
        return notice(callerId, qdx_hmi_TextW(&texts()->routeCalc[10]));
    }
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    p->start.flag = 1;
    saveParams(PARAMS_PART_ROUTE_STATE | PARAMS_PART_RECORD | PARAMS_PART_RECORD_AND_ROUTE);
    qdx_hmi_HideBusy();
    int32_t next;
    if (p->routeMenuAfterCalc != 0 && callerId != ITINERARY_ID && callerId != ROUTE_PLAN_ID &&
        callerId != ROUTE_PREFERENCE_ID) {
        next = qdx_scr_RouteMenuOpen(callerId, argument);
    } else {
        next = qdx_hmi_ReturnToMap();
    }
    if (rs().avoidLeftOut) return notice(next, reinterpret_cast<const uint16_t*>(kAvoidLeftOut));
    return next;
}

bool qdx_scr_StartAtChosenPoint()
{
    NaviContext* c = ctx();
    NaviParamRecord* p = params();
    if (!c || !p) return false;
    if (PlannedRoute* r = qdx_rp_Route()) r->present = 0;
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    p->mapRedraw = 1;
    qdx_scr_ClearRouteRequest();
    p->start.x = p->chosenX, p->start.y = p->chosenY;
    p->start.flag = 1;
    if (c->position) c->position->x = p->chosenX, c->position->y = p->chosenY;
    return true;
}

int32_t qdx_scr_ConfirmRouteToPoint()
{
    NaviParamRecord* p = params();
    NaviContext* c = ctx();
    int32_t current = qdx_hmi_GetCurrentScreenId();
    rs().questionCaller = current == ITINERARY_POINT_MAP_ID ? SCREEN_MAIN_MAP : current;
    if (!p) return SCREEN_MAIN_MAP;
    if (nearStartPlace(p->start.x, p->start.y)) applyStartPlaceName(&p->start);
    bool demo = c && c->displayOptions && c->displayOptions->demoState != 0;
    if (p->destination.flag == 1 && !demo) {
        qdx_scr_State()->routeQuestionPending = true;
        DialogRequest* d = &qdx_scr_State()->dialog;
        *d = DialogRequest{};
        qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->boxTitle[0]));
        qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->recalcQuestion[0]));
        d->onOk = [](int) { qdx_scr_RouteToPointConfirmed(); };
        d->onCancel = [] { qdx_scr_RouteToPointDeclined(); };
        d->okArg = 0;
        d->icon = 1;
        d->buttonStyle = 1;
        d->returnScreen = p->askRouteMode == 1 ? ROUTE_MODE_ID : ROUTE_MENU_ID;
        return qdx_scr_MessageBoxShow(SCREEN_MAIN_MAP, 2);
    }
    qdx_scr_State()->routeQuestionPending = false;
    p->destination.flag = 0;
    if (const DeviceConfig* cfg = qdx_hmi_DeviceConfig(); cfg && cfg->deviceClassSwitch == 1) {
        saveParams(PARAMS_PART_ROUTE_STATE);
        saveParams(PARAMS_PART_RECORD_AND_ROUTE);
    }
    return qdx_hmi_ReturnToMap();
}

int32_t qdx_scr_RouteToPointConfirmed()
{
    ScreensState* s = qdx_scr_State();
    NaviParamRecord* p = params();
    dropPlannedRoute();
    if (p && p->askRouteMode == 1) {
        qdx_scr_RouteModePopupOpen(rs().questionCaller, 0);
        qdx_hmi_SetCurrentScreenId(SCREEN_ROUTE_MODE);
    } else {
        std::memset(s->routeStartSnapshot, 0, sizeof s->routeStartSnapshot);
        if (p) std::memcpy(s->routeStartSnapshot, &p->start, sizeof s->routeStartSnapshot);
        qdx_hmi_SetCurrentScreenId(qdx_scr_StartRouteCalculation(rs().questionCaller, 0));
        qdx_hmi_RedrawCurrentScreen();
        s->dialogNextScreenSet = 1;
    }
    return 1;
}

int32_t qdx_scr_RouteToPointDeclined()
{
    qdx_scr_State()->routeQuestionPending = false;
    if (NaviParamRecord* p = params()) p->destination.flag = 0;
    saveParams(PARAMS_PART_ROUTE_STATE);
    saveParams(PARAMS_PART_RECORD_AND_ROUTE);
    // The route planning screen reloads its points when it is shown next.
    return 0;
}

int32_t qdx_scr_InitPoiSearchRequest(uint8_t* request)
{
    if (!request) return 0;
    std::memset(request, 0, 36);
    qdx_core_PutLeS32(request + 0, 10000);
    qdx_core_PutLeS32(request + 4, 200);
    request[8] = request[9] = request[10] = 1;
    request[16] = 0;
    return 10000;
}
