// Route start through the real program on the Monaco map: the checks on the end points
// (missing start or destination, points within 50 m), a route planned from the main map with
// its history, the avoid list rebuilt from the user's entries, the planner's failures told
// as notices, and a route planned again for a preference chosen in the settings.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_imeport.h"
#include "core/hmi_texts.h"
#include "input/ime_internal.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "mapview/md_internal.h"
#include "routing/rp.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"
#include "tests/screens/compiled_maps.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

// A program whose map is the named fixture (a path below the source folder), compiled into
// its folder before the program starts.
std::function<void(const frametest::fs::path&)> withFixtureMap(const char* osm)
{
    return [osm](const frametest::fs::path& program) { ASSERT_TRUE(compileMap(osm, program)); };
}

// The rows of the route preference page and of the route mode popup, which list the ways
// in the same order: the request each row gives and the roads it takes on the toll choice
// fixture.
struct WayRow {
    const char* row;
    uint32_t preference;
    int32_t leastToll;
    const char* roads;
};
const WayRow kWayRows[] = {
    {"tap 2", 2, 0, "Start Street, Toll Motorway, End Street"},
    {"tap 3", 16, 1, "Start Street, Hill Road, End Street"},
    {"tap 1", 8, 0, "Start Street, Short Lane, End Street"},
    {"tap 0", 1, 0, "Start Street, Hill Road, End Street"},
};

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

const frametest::fs::path& MonacoMap()
{
    static const frametest::fs::path folder = compileMonacoMap("route_start_monaco");
    return folder;
}

struct RouteStartRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& program) {
            copyFolderInto(MonacoMap(), program);
        };
    }
};

void setPoint(RouteWaypoint* w, int32_t x, int32_t y, int16_t flag, const char16_t* name = u"")
{
    std::memset(w, 0, sizeof *w);
    w->x = x, w->y = y, w->flag = flag;
    std::memcpy(w->name, name, std::char_traits<char16_t>::length(name) * 2);
}

// The point `metres` east of (x, y) on the geodesic the checks measure with.
int32_t eastBy(int32_t x, int32_t y, double metres)
{
    int32_t lo = x, hi = x + Deg(0.01);
    while (hi - lo > 1) {
        int32_t mid = lo + (hi - lo) / 2;
        (qdx_geo_GeodesicDistance(x, y, mid, y) < metres ? lo : hi) = mid;
    }
    return hi;
}

std::string narrowText(const std::u16string& t)
{
    std::string s;
    for (char16_t c : t) s += c < 128 ? (char)c : '?';
    return s + " (" + std::to_string(t.size()) + ")";
}

std::u16string dialogText() { return std::u16string(reinterpret_cast<const char16_t*>(qdx_scr_State()->dialog.text)); }
std::u16string tableText(const TextSlot& t) { return std::u16string(reinterpret_cast<const char16_t*>(qdx_hmi_TextW(&t))); }

const int32_t kStartX = Deg(7.4215), kStartY = Deg(43.7300);  // Fontvieille
const int32_t kDestX = Deg(7.4350), kDestY = Deg(43.7445);    // Larvotto

// What a route start answers for end points that are missing or too close.
TEST_F(RouteStartRun, MissingOrCloseEndPointsAreRefusedWithTheirNotice)
{
    auto cases = [&] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        const MessageTextTable* t = qdx_hmi_MessageTexts();
        const std::u16string missing = tableText(t->confirm[10]), tooClose = tableText(t->routeCalc[13]);
        struct Case {
            const char* what;
            int16_t startFlag, destFlag;
            double destMetres, viaMetres;  // via < 0: no via point
            int32_t result;
            std::u16string text;
        } cases[] = {
            {"no destination", 1, 0, 500, -1, SCREEN_CONFIRM_BOX, missing},
            {"no start", 0, 1, 500, -1, SCREEN_CONFIRM_BOX, missing},
            {"destination within 50 m", 1, 1, 49.98, -1, SCREEN_CONFIRM_BOX, tooClose},
            {"destination at 50.5 m", 1, 1, 50.5, -1, 1, u""},
            {"close destination, far via point", 1, 1, 20, 80, 1, u""},
            {"close destination and via point", 1, 1, 20, 40, SCREEN_CONFIRM_BOX, tooClose},
        };
        for (const Case& c : cases) {
            qdx_scr_State()->dialog = DialogRequest{};
            qdx_scr_ClearRouteRequest();
            setPoint(&p->start, kStartX, kStartY, c.startFlag);
            setPoint(&p->destination, eastBy(kStartX, kStartY, c.destMetres), kStartY, c.destFlag);
            if (c.viaMetres >= 0) setPoint(&p->viaPoints[0], eastBy(kStartX, kStartY, c.viaMetres), kStartY, 1);
            EXPECT_EQ(qdx_scr_CheckRouteDistances(SCREEN_MAIN_MAP, 0), c.result) << c.what;
            if (c.result != 1) {
                EXPECT_EQ(dialogText(), c.text) << c.what;
            }
            qdx_hmi_SetCurrentScreenId(SCREEN_MAIN_MAP);
        }
        // A start without its flag never reaches the planner.
        setPoint(&p->start, kStartX, kStartY, 0);
        setPoint(&p->destination, kDestX, kDestY, 1);
        uint32_t plans = qdx_rp_PlanCount();
        EXPECT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_CONFIRM_BOX);
        EXPECT_EQ(qdx_rp_PlanCount(), plans);
        EXPECT_EQ(dialogText(), missing);
        qdx_hmi_SetCurrentScreenId(SCREEN_MAIN_MAP);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, cases}});
    EXPECT_RUN_OK(r);
}

// A route across Monaco from the main map: back to the map with the route, the start flag
// set, the history holding start and destination once each, and the recorded track named
// after the destination.
TEST_F(RouteStartRun, ARouteFromTheMapRecordsItsHistoryOnce)
{
    auto plan = [&] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        p->historyCount = 0;
        p->routeMenuAfterCalc = 0;
        qdx_scr_ClearRouteRequest();
        setPoint(&p->start, kStartX, kStartY, 1, u"起点");
        setPoint(&p->destination, kDestX, kDestY, 1, u"拉尔沃托");
        ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
        ASSERT_NE(qdx_rp_Route(), nullptr);
        EXPECT_EQ(qdx_rp_Route()->present, 1);
        EXPECT_EQ(p->start.flag, 1);
        EXPECT_EQ(p->mapRedraw, 1);
        ASSERT_EQ(p->historyCount, 2);
        EXPECT_EQ(p->routeHistory[0].kind, 'S');
        EXPECT_EQ(p->routeHistory[1].kind, 'G');
        EXPECT_EQ(p->routeHistory[1].x, kDestX);
        const TrackRecord& t = qdx_hmi_System()->tracks->recording;
        EXPECT_EQ(t.pointCount, 0);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t.name)), u"拉尔沃托");
        // The same route again: one 'G' entry for the destination, not two.
        ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
        EXPECT_EQ(p->historyCount, 2);
        int goals = 0;
        for (int i = 0; i < p->historyCount; ++i) goals += p->routeHistory[i].kind == 'G';
        EXPECT_EQ(goals, 1);
        // While recording, a route start names the recording but keeps the points collected
        // so far: emptying them would lose the drive before the route.
        TrackRecord& rec = qdx_hmi_System()->tracks->recording;
        rec.followed = 1;
        rec.pointCount = 3;
        ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
        EXPECT_EQ(rec.pointCount, 3);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(rec.name)), u"拉尔沃托");
        rec.followed = 0;
        rec.pointCount = 0;
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, plan}});
    EXPECT_RUN_OK(r);
}

// The route history after a route start, as the recent destinations list shows it: newest
// first, the start in front, an older entry of the same place as a new destination or via
// point taken out, the list kept to 100. An entry is written as its kind and its place (a
// letter, or # and a number, which its name and position both follow). The start entry is
// the one the next route overwrites, so it may neither push out an older destination of the
// same place (the way back from a trip lost the trip's destination) nor be a destination that
// stands first because the user deleted the start row (the next route overwrote that one).
TEST_F(ScreenRun, TheRouteHistoryKeepsEveryDestinationOnce)
{
    // Places are letters, or numbers from 128 on for a full list.
    auto point = [](RouteWaypoint* w, int place) {
        std::memset(w, 0, sizeof *w);
        w->x = 419000000 + place * 1000, w->y = 143000000, w->flag = 1;
        w->name[0] = (uint8_t)place;  // UTF-16, little end first
    };
    auto listed = [] {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        std::string s;
        for (int i = 0; i < p->historyCount; ++i) {
            const RouteHistoryEntry& e = p->routeHistory[i];
            int place = e.name[0];
            bool placed = e.x == 419000000 + place * 1000 && e.name[1] == 0;
            std::string shown = !placed ? "?" : place < 128 ? std::string(1, (char)place) : "#" + std::to_string(place);
            s += std::string(i ? " " : "") + (char)e.kind + shown;
        }
        return s;
    };
    struct Case {
        const char* before;  // kind and place pairs, "" for none, "*" for places 128..227
        int start, via, destination;
        const char* after;   // the first entries ("..." when more follow)
        int count;
    } cases[] = {
        {"", 'a', 0, 'b', "Sa Gb", 2},
        {"Sa Gb", 'c', 0, 'd', "Sc Gd Gb", 3},
        {"Sa Gb Gc", 'x', 'c', 'b', "Sx Pc Gb", 3},
        // The way back: the trip's destination stays listed and outlives the next route.
        {"Sa Gb", 'b', 0, 'a', "Sb Ga Gb", 3},
        // The start row deleted: the destination now first is kept.
        {"Gb Gc", 'd', 0, 'e', "Sd Ge Gb Gc", 4},
        // A full list: the oldest drops out, and a repeated place is taken out of the list.
        {"*", 'y', 0, 'z', "Sy Gz G#129 ...", 100},
        {"*", 'y', 0, 178, "Sy G#178 G#129 ...", 99},
    };
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP}};
    for (const Case& c : cases)
        steps.push_back({"", 0, [&, c] {
                             SCOPED_TRACE(std::string(c.before) + " + " + std::to_string(c.start) + " " +
                                          std::to_string(c.via) + " " + std::to_string(c.destination));
                             NaviParamRecord* p = qdx_hmi_GetParamRecord();
                             std::memset(p->routeHistory, 0, sizeof p->routeHistory);
                             p->historyCount = 0;
                             auto add = [&](char kind, int place) {
                                 RouteWaypoint w;
                                 point(&w, place);
                                 RouteHistoryEntry& e = p->routeHistory[p->historyCount++];
                                 e.x = w.x, e.y = w.y, e.kind = (uint8_t)kind;
                                 std::memcpy(e.name, w.name, 36);
                             };
                             if (std::string(c.before) == "*")
                                 for (int i = 0; i < 100; ++i) add(i ? 'G' : 'S', 128 + i);
                             else
                                 for (size_t k = 0; k + 1 < std::strlen(c.before); k += 3) add(c.before[k], c.before[k + 1]);
                             qdx_scr_ClearRouteRequest();
                             point(&p->start, c.start);
                             point(&p->destination, c.destination);
                             if (c.via) {
                                 point(&p->viaPoints[0], c.via);
                                 p->viaCount = 1;
                             }
                             qdx_scr_PushRouteHistory();
                             std::string want = c.after, got = listed();
                             if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0)
                                 got = got.substr(0, want.size() - 3) + "...";
                             EXPECT_EQ(got, want);
                             EXPECT_EQ(p->historyCount, c.count);
                             qdx_scr_ClearRouteRequest();
                         }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The avoid list is rebuilt from the entries as they are now: a road replaced in the
// user's entry is no longer avoided, the new one is.
TEST_F(RouteStartRun, TheAvoidListFollowsChangedEntries)
{
    auto build = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        int32_t roadA = 0, roadB = 0;
        TileId tileA = 0, tileB = 0;
        ASSERT_EQ(qdx_mdb_FindNearestRoad(ctx->mapDataStore, 1, kStartX, kStartY, 2000, &roadA, &tileA), 0);
        ASSERT_EQ(qdx_mdb_FindNearestRoad(ctx->mapDataStore, 1, kDestX, kDestY, 30000, &roadB, &tileB), 0);
        RouteAvoidItem a{}, b{};
        ASSERT_EQ(qdx_rp_DescribeLink(tileA, roadA, &a), 0);
        ASSERT_EQ(qdx_rp_DescribeLink(tileB, roadB, &b), 0);
        ASSERT_FALSE(a.tile[0] == b.tile[0] && a.link[0] == b.link[0]);
        qdx_scr_ClearRouteRequest();
        setPoint(&p->avoidEntries[0], tileA, roadA, 2);
        ASSERT_EQ(qdx_scr_BuildAvoidList(1), 0);
        const RouteAvoidItem* area = ctx->routeRequest->avoidItems;
        ASSERT_EQ(ctx->routeRequest->avoidCount, 1);
        EXPECT_EQ(area[0].tile[0], a.tile[0]);
        EXPECT_EQ(area[0].link[0], a.link[0]);
        EXPECT_EQ(area[0].avoidLevel, 7);
        EXPECT_EQ(area[0].direction, 2);
        setPoint(&p->avoidEntries[0], tileB, roadB, 2);
        ASSERT_EQ(qdx_scr_BuildAvoidList(1), 0);
        ASSERT_EQ(ctx->routeRequest->avoidCount, 1);
        EXPECT_EQ(area[0].tile[0], b.tile[0]);
        EXPECT_EQ(area[0].link[0], b.link[0]);
        // No entries: nothing avoided.
        ASSERT_EQ(qdx_scr_BuildAvoidList(0), 0);
        EXPECT_EQ(ctx->routeRequest->avoidCount, 0);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, build}});
    EXPECT_RUN_OK(r);
}

// A destination far from any road: the planner's answer as its notice, the route dropped.
TEST_F(RouteStartRun, APlannerFailureIsToldAndDropsTheRoute)
{
    auto plan = [&] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        qdx_scr_ClearRouteRequest();
        setPoint(&p->start, kStartX, kStartY, 1);
        setPoint(&p->destination, Deg(7.60), Deg(43.60), 1);  // out at sea, far from the map
        int32_t next = qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0);
        EXPECT_EQ(next, SCREEN_CONFIRM_BOX);
        EXPECT_NE(qdx_rp_Route()->present, 1);
        EXPECT_FALSE(dialogText().empty());
        EXPECT_EQ(p->destination.flag, 1);  // kept, so the user can correct it
        qdx_hmi_SetCurrentScreenId(SCREEN_MAIN_MAP);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, plan}});
    EXPECT_RUN_OK(r);
}

// A planner that answers success but leaves no route: the progress hook drops the route
// as the planner finishes, as a planner with no route found would leave it.
void dropRouteWhenDone(int32_t code)
{
    if (code == 2) qdx_rp_Route()->present = 0;
}

TEST_F(RouteStartRun, ASuccessWithoutARouteShowsTheFailureNotice)
{
    auto plan = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        qdx_scr_ClearRouteRequest();
        setPoint(&p->start, kStartX, kStartY, 1);
        setPoint(&p->destination, kDestX, kDestY, 1);
        qdx_rp_SetProgressHook(ctx, dropRouteWhenDone);
        int32_t next = qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0);
        qdx_rp_SetProgressHook(ctx, nullptr);
        EXPECT_EQ(next, SCREEN_CONFIRM_BOX);
        EXPECT_EQ(dialogText(), tableText(qdx_hmi_MessageTexts()->routeCalc[10]));
        qdx_hmi_SetCurrentScreenId(SCREEN_MAIN_MAP);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, plan}});
    EXPECT_RUN_OK(r);
}

// A point is named after the road it lies on, not after a named road within the 50 pixels
// asked: on an unnamed lane 22 m from Quay Street (well within those pixels and beyond the
// 4 at which a road counts as under the point) the road found has no name, and the cursor's
// road-name bar stays empty; on the street itself the bar names it.
TEST_F(ScreenRun, APointOnAnUnnamedRoadIsNotNamedAfterTheStreetBeside)
{
    prepareProgram = withFixtureMap("tests/screens/data/unnamed_lane.osm");
    const int32_t laneX = Deg(7.4050), laneY = Deg(43.7002), streetY = Deg(43.7000);
    auto nameAt = [](int32_t x, int32_t y) {
        uint8_t raw[40];
        int32_t d = -1;
        EXPECT_EQ(qdx_md_PickNearestObject(x, y, 50, raw, &d), 1);
        std::u16string road;
        for (int i = 0; i < 19 && (raw[2 * i] || raw[2 * i + 1]); ++i) road += (char16_t)(raw[2 * i] | raw[2 * i + 1] << 8);
        qdx_scr_State()->map.helpers.namedValid = false;
        qdx_scr_DrawPointRoadName(x, y, qdx_scr_Surface());
        std::u16string bar(reinterpret_cast<const char16_t*>(qdx_scr_State()->map.helpers.namedText));
        EXPECT_EQ(bar, road);
        return road;
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [&] {
             NaviContext* ctx = qdx_hmi_Context();
             ctx->position->x = laneX, ctx->position->y = laneY;
             ctx->params->zoomLevel = 1;
             ctx->params->viewMode = 0;
             ctx->params->roadNameWithPlace = 0;
             ctx->params->mapRedraw = 1;
             qdx_hmi_RedrawCurrentScreen();
         }},
        {"wait 500", SCREEN_MAIN_MAP,
         [&] {
             const ViewTransform& v = qdx_md_GetMapView()->mainView;
             ASSERT_GT(50 * v.unitsPerPixelY, laneY - streetY) << "the street is out of the tolerance";
             ASSERT_LT(4 * v.unitsPerPixelX, laneY - streetY) << "the street counts as under the lane's point";
             EXPECT_EQ(nameAt(laneX, laneY), u"");
             EXPECT_EQ(nameAt(laneX, streetY), u"Quay Street");
         }},
    });
    EXPECT_RUN_OK(r);
}

// The three fixed points' roads (20 each on this map) and the user's 21 entries ask for 81
// items: the list stops at its 64 and the user is told once the route is planned.
TEST_F(ScreenRun, AnAvoidListPastItsCapacityStopsThereAndSaysSo)
{
    prepareProgram = withFixtureMap("tests/screens/data/avoid_grid.osm");
    const int32_t roadY = Deg(22.2840653), fromX = Deg(113.6476903), toX = Deg(113.6576903);
    auto build = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        // The user's entries: a street of the first grid, 21 times over.
        int32_t road = 0;
        TileId tile = 0;
        ASSERT_EQ(qdx_mdb_FindNearestRoad(ctx->mapDataStore, 1, 409117285, 80202835, 200, &road, &tile), 0);
        qdx_scr_ClearRouteRequest();
        for (int i = 0; i < PARAM_AVOID_SLOTS; ++i) setPoint(&p->avoidEntries[i], tile, road, 2);
        p->avoidCount = PARAM_AVOID_SLOTS;
        ASSERT_EQ(qdx_scr_BuildAvoidList(p->avoidCount), 0);
        EXPECT_EQ(ctx->routeRequest->avoidCount, ROUTE_AVOID_CAPACITY);
        EXPECT_TRUE(qdx_scr_State()->routeStart.avoidLeftOut);
        // The fixed points alone fit.
        ASSERT_EQ(qdx_scr_BuildAvoidList(0), 0);
        EXPECT_EQ(ctx->routeRequest->avoidCount, 60);
        EXPECT_FALSE(qdx_scr_State()->routeStart.avoidLeftOut);
    };
    auto plan = [&] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        p->routeMenuAfterCalc = 0;
        setPoint(&p->start, fromX, roadY, 1);
        setPoint(&p->destination, toX, roadY, 1);
        // The route on the test road is planned; the notice over the map says what was left out.
        EXPECT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_CONFIRM_BOX);
        EXPECT_EQ(qdx_rp_Route()->present, 1);
        EXPECT_EQ(qdx_scr_State()->dialog.returnScreen, SCREEN_MAIN_MAP);
        EXPECT_NE(dialogText(), tableText(qdx_hmi_MessageTexts()->routeCalc[10]));
        EXPECT_FALSE(dialogText().empty());
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP}, {"wait 100", 0, build}, {"wait 10", 0, plan}});
    EXPECT_RUN_OK(r);
}

// The names of the roads the planned route drives, in order, each once per run of links.
std::string roadsDriven()
{
    const PlannedRoute* r = qdx_rp_Route();
    std::string out, last;
    for (int32_t l = 0; r->present == 1 && l < r->legCount; l++)
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++) {
            const RoutePoint& pt = r->legs[l].points[i];
            uint16_t name[64] = {0};
            qdx_mdb_GetRoadName(qdx_hmi_Context()->mapDataStore, pt.tile, pt.link, name, sizeof name);
            std::string ascii;
            for (int k = 0; k < 63 && name[k]; k++) ascii += (char)name[k];
            if (ascii == last) continue;
            out += (out.empty() ? "" : ", ") + ascii;
            last = ascii;
        }
    return out;
}

// A preference chosen on the settings page while a route is planned plans that route again
// at once, and the map shows the new one: on a map where three ways join the same two
// junctions (a residential lane, a primary road over a hill, a longer toll motorway) each
// preference takes its own, and least toll leaves the motorway that highways first took.
// OK without a change calculates nothing.
TEST_F(ScreenRun, EachRoutePreferenceFromTheSettingsPlansThePlannedRouteAgainOnItsWay)
{
    prepareProgram = withFixtureMap("tests/routing/data/toll_choice.osm");
    auto plan = [] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->askRouteMode = 0;
        p->routeMenuAfterCalc = 0;
        qdx_scr_ClearRouteRequest();
        setPoint(&p->start, Deg(7.3987585), Deg(43.7), 1);
        setPoint(&p->destination, Deg(7.4136565), Deg(43.7), 1);
        ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
        EXPECT_EQ(roadsDriven(), "Start Street, Hill Road, End Street") << "recommended, the default";
        // The route menu would follow a calculation from the map, not one from the settings.
        p->routeMenuAfterCalc = 1;
        qdx_hmi_RedrawCurrentScreen();
    };
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, plan}};
    for (const WayRow& c : kWayRows) {
        steps.push_back({"tap 9", SCREEN_MAIN_MENU});
        steps.push_back({"tap 5", SCREEN_SETTINGS_MENU});
        steps.push_back({"tap 4", SCREEN_ROUTE_PREFERENCE});
        steps.push_back({c.row, SCREEN_ROUTE_PREFERENCE});
        steps.push_back({"snapshot route-preference-" + std::to_string(c.preference)});
        steps.push_back({"tap 8", SCREEN_MAIN_MAP, [c] {
                             SCOPED_TRACE(c.row);
                             const RouteRequest* r = qdx_hmi_Context()->routeRequest;
                             EXPECT_EQ(r->preference, c.preference);
                             EXPECT_EQ(r->flaggedLinkSwitch, c.leastToll);
                             EXPECT_EQ(qdx_rp_Route()->present, 1);
                             EXPECT_EQ(roadsDriven(), c.roads);
                         }});
    }
    // OK without a change goes back to the menu and calculates nothing.
    steps.push_back({"tap 9", SCREEN_MAIN_MENU});
    steps.push_back({"tap 5", SCREEN_SETTINGS_MENU});
    steps.push_back({"tap 4", SCREEN_ROUTE_PREFERENCE, [] { qdx_hmi_GetParamRecord()->mapRedraw = 0; }});
    steps.push_back({"tap 0", SCREEN_ROUTE_PREFERENCE});
    steps.push_back({"tap 8", SCREEN_SETTINGS_MENU, [] {
                         EXPECT_EQ(qdx_hmi_GetParamRecord()->mapRedraw, 0) << "calculated again";
                         EXPECT_EQ(roadsDriven(), "Start Street, Hill Road, End Street");
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The same choices in the route mode popup that the route question opens: OK plans the
// route at once on the way of the row chosen.
TEST_F(ScreenRun, EachRowOfTheRouteModePopupPlansTheRouteOnItsWay)
{
    prepareProgram = withFixtureMap("tests/routing/data/toll_choice.osm");
    auto ask = [] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        p->askRouteMode = 1;
        p->routeMenuAfterCalc = 0;
        setPoint(&p->start, Deg(7.3987585), Deg(43.7), 1);
        setPoint(&p->destination, Deg(7.4136565), Deg(43.7), 1);
        qdx_scr_State()->routeQuestionPending = true;
        qdx_scr_RouteModePopupOpen(SCREEN_MAIN_MAP, 0);
        qdx_hmi_SetCurrentScreenId(SCREEN_ROUTE_MODE);
        qdx_hmi_RedrawCurrentScreen();
    };
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP}};
    for (const WayRow& c : kWayRows) {
        steps.push_back({"wait 10", SCREEN_MAIN_MAP, ask});
        steps.push_back({c.row, SCREEN_ROUTE_MODE});
        steps.push_back({"tap 5", SCREEN_MAIN_MAP, [c] {
                             SCOPED_TRACE(c.row);
                             const RouteRequest* r = qdx_hmi_Context()->routeRequest;
                             EXPECT_EQ(r->preference, c.preference);
                             EXPECT_EQ(r->flaggedLinkSwitch, c.leastToll);
                             EXPECT_FALSE(qdx_scr_State()->routeQuestionPending);
                             EXPECT_EQ(roadsDriven(), c.roads);
                         }});
    }
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// After a route from a map screen the route menu follows when the settings ask for it; from
// the route planning screen the map comes next all the same. Cancelling the route in the
// menu clears start, destination, via and avoid points, also in the saved settings.
TEST_F(RouteStartRun, TheRouteMenuFollowsAMapRouteAndCancelClearsItAll)
{
    auto plan = [&] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        p->routeMenuAfterCalc = 1;
        p->askRouteMode = 0;
        qdx_scr_ClearRouteRequest();
        setPoint(&p->start, kStartX, kStartY, 1);
        setPoint(&p->destination, kDestX, kDestY, 1);
        EXPECT_EQ(qdx_scr_StartRouteCalculation(770400, 0), SCREEN_MAIN_MAP);
        int32_t next = qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0);
        EXPECT_EQ(next, 698068) << narrowText(dialogText());
        qdx_hmi_SetCurrentScreenId(next);
        qdx_hmi_RedrawCurrentScreen();
        // Points the user has set besides, which the cancel drops too.
        setPoint(&p->viaPoints[0], Deg(7.4280), Deg(43.7370), 1);
        setPoint(&p->avoidEntries[0], Deg(7.4300), Deg(43.7400), 1);
        p->viaCount = 1;
        p->avoidCount = 1;
    };
    auto cancelled = [&] {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        EXPECT_NE(qdx_rp_Route()->present, 1);
        EXPECT_EQ(p->start.flag, 0);
        EXPECT_EQ(p->destination.flag, 0);
        EXPECT_EQ(p->viaPoints[0].flag, 0);
        EXPECT_EQ(p->avoidCount, 0);
        EXPECT_EQ(p->avoidEntries[0].flag, 0);
        std::ifstream f(settingsFile(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), NAVI_PARAMS_RECORD_OFFSET + qdx_hmi_ParamRecordSize());
        NaviParamRecord saved{};
        qdx_hmi_DecodeParamRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + NAVI_PARAMS_RECORD_OFFSET, &saved);
        EXPECT_EQ(saved.destination.flag, 0);
        EXPECT_EQ(saved.viaPoints[0].flag, 0);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, plan},
                       {"wait 50", 698068},
                       {"snapshot route-menu", 698068},
                       {"tap 0", SCREEN_MAIN_MAP, cancelled}});
    EXPECT_RUN_OK(r);
}

// The route menu first shown after a calculation has nothing focused: an OK on the keys
// then marks the simulation, and never cancels the route just planned (the cancel button
// held the focus of a record that had never been entered).
TEST_F(RouteStartRun, TheFirstOkOnTheRouteMenuKeepsTheRoute)
{
    auto plan = [&] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        p->routeMenuAfterCalc = 1;
        p->askRouteMode = 0;
        qdx_scr_ClearRouteRequest();
        setPoint(&p->start, kStartX, kStartY, 1);
        setPoint(&p->destination, kDestX, kDestY, 1);
        int32_t next = qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0);
        ASSERT_EQ(next, 698068) << narrowText(dialogText());
        qdx_hmi_SetCurrentScreenId(next);
        qdx_hmi_RedrawCurrentScreen();
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, plan},
                       {"wait 50", 698068, [] { EXPECT_EQ(qdx_scr_State()->routeMenu.screen.focus, -1); }},
                       {"key ENTER", 698068,
                        [] {
                            EXPECT_EQ(qdx_rp_Route()->present, 1);
                            EXPECT_EQ(qdx_scr_State()->routeMenu.screen.focus, 2);
                        }}});
    EXPECT_RUN_OK(r);
}

// Back from the route menu asks for the route mode when the settings say so, except over
// the navigation menu.
TEST_F(RouteStartRun, BackFromTheRouteMenuAsksForTheRouteMode)
{
    auto open = [&](int32_t caller) {
        return [caller] {
            qdx_hmi_GetParamRecord()->askRouteMode = 1;
            qdx_hmi_SetCurrentScreenId(qdx_scr_RouteMenuOpen(caller, 0));
        };
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, open(SCREEN_MAIN_MAP)},
                       {"key ESCAPE", SCREEN_ROUTE_MODE, [] { EXPECT_TRUE(qdx_scr_State()->routeQuestionPending); }}});
    EXPECT_RUN_OK(r);
}

// A route mode question left with the map key is over: the next popup, opened by a route
// button, routes to that button's point and not to the destination the question was about.
TEST_F(RouteStartRun, ARouteModeQuestionLeftWithTheMapKeyDoesNotHoldTheNextPopup)
{
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP,
                        [] {
                            NaviParamRecord* p = qdx_hmi_GetParamRecord();
                            p->askRouteMode = 1;
                            p->routeMenuAfterCalc = 0;
                            qdx_hmi_SetCurrentScreenId(qdx_scr_RouteMenuOpen(SCREEN_MAIN_MAP, 0));
                        }},
                       {"key ESCAPE", SCREEN_ROUTE_MODE},
                       {"key F14", SCREEN_MAIN_MAP,
                        [] {
                            EXPECT_FALSE(qdx_scr_State()->routeQuestionPending);
                            NaviContext* ctx = qdx_hmi_Context();
                            NaviParamRecord* p = ctx->params;
                            ctx->position->x = kStartX, ctx->position->y = kStartY;
                            setPoint(&p->start, kStartX, kStartY, 1);
                            setPoint(&p->destination, kStartX + Deg(0.003), kStartY, 1);
                            p->chosenX = kDestX, p->chosenY = kDestY;
                            qdx_hmi_SetCurrentScreenId(qdx_scr_RouteModePopupOpen(770503, 0));
                            qdx_hmi_RedrawCurrentScreen();
                        }},
                       {"tap 5", SCREEN_MAIN_MAP, [] {
                            const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                            EXPECT_EQ(p->destination.x, kDestX);
                            EXPECT_EQ(p->destination.y, kDestY);
                        }}});
    EXPECT_RUN_OK(r);
}

// The route question's box left unanswered, by a destination from another program: the
// question is over, and the next route mode popup routes to its own opener's point.
TEST_F(RouteStartRun, ARouteQuestionLeftUnansweredDoesNotHoldTheNextPopup)
{
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP,
                        [] {
                            NaviParamRecord* p = qdx_hmi_GetParamRecord();
                            p->askRouteMode = 1;
                            p->routeMenuAfterCalc = 0;
                            setPoint(&p->start, kStartX, kStartY, 1);
                            setPoint(&p->destination, kStartX + Deg(0.003), kStartY, 1);
                            qdx_hmi_SetCurrentScreenId(qdx_scr_ConfirmRouteToPoint());
                            qdx_hmi_RedrawCurrentScreen();
                        }},
                       {"wait 0", SCREEN_MESSAGE_BOX,
                        [] {
                            ASSERT_TRUE(qdx_scr_State()->routeQuestionPending);
                            NaviContext* ctx = qdx_hmi_Context();
                            ctx->params->askRouteMode = 0;
                            ctx->position->x = kStartX, ctx->position->y = kStartY;
                            sendDestination(1, kDestX, kDestY);
                        }},
                       {"wait 0", SCREEN_MAIN_MAP,
                        [] {
                            EXPECT_FALSE(qdx_scr_State()->routeQuestionPending);
                            NaviContext* ctx = qdx_hmi_Context();
                            NaviParamRecord* p = ctx->params;
                            p->askRouteMode = 1;
                            setPoint(&p->start, kStartX, kStartY, 1);
                            p->chosenX = kStartX + Deg(0.003), p->chosenY = kStartY;
                            qdx_hmi_SetCurrentScreenId(qdx_scr_RouteModePopupOpen(770503, 0));
                            qdx_hmi_RedrawCurrentScreen();
                        }},
                       {"tap 5", SCREEN_MAIN_MAP, [] {
                            const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                            EXPECT_EQ(p->destination.x, kStartX + Deg(0.003));
                            EXPECT_EQ(p->destination.y, kStartY);
                        }}});
    EXPECT_RUN_OK(r);
}

// OK in the route mode popup sets the destination the way the opener's own route button
// does, from the map cursor, before it plans: a route to the cursor, not to the destination
// that was set before.
TEST_F(RouteStartRun, TheRouteModePopupRoutesToTheCursorOfTheScreenThatOpenedIt)
{
    const int32_t openers[] = {660400, 660800, 661400, 770503, 660010};
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP}};
    for (int32_t opener : openers) {
        steps.push_back({"wait 10", SCREEN_MAIN_MAP, [opener] {
                             NaviContext* ctx = qdx_hmi_Context();
                             NaviParamRecord* p = ctx->params;
                             p->askRouteMode = 1;
                             p->routeMenuAfterCalc = 0;
                             if (PlannedRoute* r = qdx_rp_Route()) r->present = 0;
                             ctx->position->x = kStartX, ctx->position->y = kStartY;
                             setPoint(&p->start, kStartX, kStartY, 1);
                             setPoint(&p->destination, kStartX + Deg(0.003), kStartY, 1);
                             p->chosenX = kDestX, p->chosenY = kDestY;
                             qdx_hmi_SetCurrentScreenId(qdx_scr_RouteModePopupOpen(opener, 0));
                             qdx_hmi_RedrawCurrentScreen();
                         }});
        steps.push_back({"tap 5", SCREEN_MAIN_MAP, [opener] {
                             SCOPED_TRACE(opener);
                             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                             EXPECT_EQ(p->destination.flag, 1);
                             EXPECT_EQ(p->destination.x, kDestX);
                             EXPECT_EQ(p->destination.y, kDestY);
                             EXPECT_EQ(qdx_rp_Route()->present, 1);
                         }});
    }
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The whole route without a planned route: the box of the set points with a margin from
// their span. Two points 0.01 degree apart near 114 E fit at a scale a little above the
// bare span's, not at three times it.
TEST_F(RouteStartRun, TheWholeRouteBoxTakesItsMarginFromTheSpan)
{
    auto fit = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        if (PlannedRoute* route = qdx_rp_Route()) route->present = 0;
        qdx_scr_ClearRouteRequest();
        const int32_t x1 = Deg(114.00), x2 = Deg(114.01), y = Deg(22.50);
        setPoint(&p->start, x1, y, 1);
        setPoint(&p->destination, x2, y, 1);
        int32_t cx = 0, cy = 0, scale = 0;
        qdx_scr_RouteBoundingBox(&cx, &cy, &scale);
        EXPECT_EQ(cx, (x1 + x2) / 2);
        EXPECT_EQ(cy, y);
        const int32_t bare = 1000 * ((int32_t)qdx_geo_GeodesicDistance(x1, y, x2, y) * 10 / (ctx->screenWidth * 254 / 90));
        EXPECT_GT(scale, bare);
        EXPECT_LE(scale, bare * 13 / 10);
        // No point set: the point (0, 0) at scale 0, level 0.
        p->start.flag = p->destination.flag = 0;
        int16_t level = -1;
        qdx_scr_RouteFitScale(&cx, &cy, &level);
        EXPECT_EQ(cx, 0);
        EXPECT_EQ(cy, 0);
        EXPECT_EQ(level, 0);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, fit}});
    EXPECT_RUN_OK(r);
}

// A destination another program sends while the main map is shown: the route is planned and
// the main map comes back with its own buttons, even where a route from the map would be
// followed by the route menu.
TEST_F(RouteStartRun, ADestinationFromAnotherProgramShowsTheMainMapWithItsOwnButtons)
{
    auto send = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->routeMenuAfterCalc = 1;
        p->askRouteMode = 0;
        ctx->position->x = kStartX;
        ctx->position->y = kStartY;
        sendDestination(1, kDestX, kDestY);
        EXPECT_EQ(qdx_rp_Route()->present, 1);
        EXPECT_EQ(p->destination.x, kDestX);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, send},
                       {"wait 50", SCREEN_MAIN_MAP},
                       {"snapshot dest-from-outside", SCREEN_MAIN_MAP},
                       // The main map's menu button, where the route menu had none.
                       {"tap 9", SCREEN_MAIN_MENU}});
    EXPECT_RUN_OK(r);
}

// A destination sent while a search screen takes text: its text field and writing pads close,
// so that nothing of the input panel is left drawn over the main map that follows; a refused
// one leaves them open.
TEST_F(RouteStartRun, ADestinationFromAnotherProgramClosesTheTextField)
{
    // A unit with handwriting, the writing pads the panel shown first.
    auto handwriting = screentest::useHandwritingPads;
    auto fieldOpen = screentest::textFieldOpen;
    auto send = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        ctx->position->x = kStartX;
        ctx->position->y = kStartY;
        sendDestination(1, kDestX, kDestY);
        EXPECT_EQ(qdx_rp_Route()->present, 1);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, handwriting},
                       {"key F12", SCREEN_KEYWORD_SEARCH, fieldOpen(true)},
                       // A refused sentence (mode 5) leaves the user typing.
                       {"wait 0", SCREEN_KEYWORD_SEARCH,
                        [&] {
                            sendDestination(5, kDestX, kDestY);
                            fieldOpen(true)();
                        }},
                       {"wait 0", SCREEN_KEYWORD_SEARCH, send},
                       {"wait 50", SCREEN_MAIN_MAP, fieldOpen(false)}});
    EXPECT_RUN_OK(r);
}

// A point another program asks to show: the map browse screen is opened over the main map
// with its cursor on that point, not on the vehicle, and its own buttons work.
TEST_F(RouteStartRun, APointFromAnotherProgramIsShownOnTheMapBrowseScreen)
{
    auto send = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        ctx->position->x = kStartX;
        ctx->position->y = kStartY;
        sendDestination(-1, kDestX, kDestY);
    };
    auto atPoint = [] {
        EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, kDestX);
        EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenY, kDestY);
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, send},
                       {"wait 50", QDX_SCREEN_MAP_BROWSE, atPoint},
                       {"snapshot point-from-outside", QDX_SCREEN_MAP_BROWSE},
                       // The browse screen's back button leads to the main map it was opened over.
                       {"tap 14", SCREEN_MAIN_MAP}});
    EXPECT_RUN_OK(r);
}

// The track-follow mode lasts while its map is shown. The settings key, the nearby key and a
// destination another program sends leave that map without its own buttons; each must end
// the mode too, or the main map after it would neither record the drive nor plan again.
TEST_F(RouteStartRun, EveryWayOffTheTrackFollowMapEndsTheMode)
{
    auto follow = [] {
        NaviContext* ctx = qdx_hmi_Context();
        ctx->position->x = kStartX;
        ctx->position->y = kStartY;
        TrackStore* ts = qdx_hmi_System()->tracks;
        TrackRecord& t = ts->slots[0];
        t = TrackRecord{};
        for (int i = 0; i < 6; ++i) t.points[i] = TrackPoint{kStartX + i * 1800, kStartY + i * 1500};
        t.pointCount = 6;
        t.followed = 1;
        t.name[0] = u'T';
        ts->count = 1;
        ts->followedCopy = t;
        qdx_hmi_OpenScreen(770602, QDX_SCREEN_TRACK_FOLLOW, 0);
        qdx_hmi_RedrawCurrentScreen();
        ASSERT_TRUE(qdx_hmi_System()->followingTrack);
    };
    auto key = [](uint16_t op) {
        return [op] {
            InputEvent e{QDX_INPUT_KEY, op, 0, 0};
            qdx_hmi_DispatchInput(&e);
        };
    };
    struct Exit {
        const char* way;
        std::function<void()> leave;
        int32_t screen;
    } exits[] = {
        {"settings key", key(11), SCREEN_SETTINGS_MENU},
        {"nearby key", key(59), 776655},  // the nearby results
        {"destination from another program", [] { sendDestination(1, kDestX, kDestY); }, SCREEN_MAIN_MAP},
    };
    // A step's screen is the one its input left; its check leaves it for the next step.
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, follow}};
    for (const Exit& x : exits) {
        steps.push_back({"", QDX_SCREEN_TRACK_FOLLOW, x.leave});
        steps.push_back({"", x.screen, [&x, follow] {
                             EXPECT_FALSE(qdx_hmi_System()->followingTrack) << x.way;
                             EXPECT_FALSE(qdx_scr_TrackFollowModeOn()) << x.way;
                             follow();
                         }});
    }
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace
