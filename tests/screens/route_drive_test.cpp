// Driving a planned route on fixes fed to the program's GPS handler, on a hand-made map
// (data/trunk_drive.osm): the position carried on along the route while the fix is lost,
// and the receiver taking over again when it returns; the question which of two roads side
// by side the car is on, raised by matching itself.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "mapdata/geo.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_road_choice.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/compiled_maps.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

using Point = std::pair<int32_t, int32_t>;

struct DriveRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& program) {
            ASSERT_TRUE(compileMap("tests/screens/data/trunk_drive.osm", program));
        };
    }
};

void setPoint(RouteWaypoint* w, int32_t x, int32_t y)
{
    std::memset(w, 0, sizeof *w);
    w->x = x, w->y = y, w->flag = 1;
}

// A route along Ring Road from its western part to its eastern end, planned from the map.
void planAlongTheRingRoad()
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = ctx->params;
    p->askRouteMode = 0;
    p->routeMenuAfterCalc = 0;
    qdx_scr_ClearRouteRequest();
    setPoint(&p->start, Deg(7.4010), Deg(43.7000));
    setPoint(&p->destination, Deg(7.4390), Deg(43.7000));
    ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
    ASSERT_EQ(qdx_rp_Route()->present, 1);
    qdx_hmi_RedrawCurrentScreen();
}

// Where a car at 12 m/s east along the road is after `second` seconds from 7.4010 E.
Point onTheRoad(int second)
{
    const double metresPerDegree = 111319.5 * std::cos(43.7 * M_PI / 180);
    return {Deg(7.4010 + 12.0 * second / metresPerDegree), Deg(43.7000)};
}

// The same car going south along Quay Street from near its northern end.
Point onQuayStreet(int second) { return {Deg(7.4000), Deg(43.7028 - 12.0 * second / 111132.0)}; }

// One receiver fix: a valid position at 12 m/s along the way the car drives, or the fix
// lost (no satellites, the receiver's state word saying no fix).
void feedFix(int second, bool valid, Point (*way)(int) = onTheRoad)
{
    GpsFix& f = qdx_hmi_System()->fix;
    qdx_hmi_GetParamRecord()->gpsState = valid ? 0 : 1;
    const Point at = way(second);
    f.x = at.first, f.y = at.second;
    f.time = 100000 + (second / 60) * 100 + second % 60;
    f.speed = valid ? (int32_t)(12.0 / 0.514444 * 3600) : 0;
    f.course = way == onQuayStreet ? 180 : 90;
    f.satellites = valid ? 8 : 0;
    f.flags = valid ? 1 : 0;
    qdx_hmi_OnGpsFix();
}

double metresBetween(Point a, int32_t x, int32_t y) { return qdx_geo_Distance(a.first, a.second, x, y); }

// The fix lost on the route: from the first lost fix the vehicle is carried on along the
// route a step a fix, at the speed it had, with the map dimmed; only the sixth good fix
// after the loss hands the position back to the receiver.
TEST_F(DriveRun, WithTheFixLostThePositionIsCarriedAlongTheRouteUntilItReturns)
{
    int second = 0;
    auto lose = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        HmiSystem* sys = qdx_hmi_System();
        planAlongTheRingRoad();
        for (; second < 20; ++second) feedFix(second, true);
        ASSERT_TRUE(qdx_loc_IsOnRoute(ctx)) << "matched onto the route before the fix is lost";
        ASSERT_FALSE(sys->drActive);

        const Point lost{ctx->position->x, ctx->position->y};
        feedFix(second++, false);
        ASSERT_TRUE(sys->drActive) << "the first lost fix starts the continuation";
        Point last{ctx->position->x, ctx->position->y};
        for (int k = 0; k < 10; ++k) {
            feedFix(second++, false);
            const double moved = metresBetween(last, ctx->position->x, ctx->position->y);
            EXPECT_GT(moved, 8.0) << "step " << k << ": carried on";
            EXPECT_LT(moved, 16.0) << "step " << k << ": at about the speed before the loss";
            EXPECT_NEAR(ctx->position->y, Deg(43.7000), 30) << "step " << k << ": along the road";
            last = {ctx->position->x, ctx->position->y};
        }
        EXPECT_TRUE(sys->drActive);
        EXPECT_GT(ctx->position->x, lost.first) << "on eastwards, the way of the route";
        EXPECT_TRUE(qdx_loc_IsOnRoute(ctx));
    };
    // The fix back: five good fixes keep the continuation, the sixth ends it.
    auto regain = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        HmiSystem* sys = qdx_hmi_System();
        for (int k = 0; k < 5; ++k) feedFix(second++, true);
        EXPECT_TRUE(sys->drActive) << "five good fixes are not enough";
        feedFix(second++, true);
        EXPECT_FALSE(sys->drActive);
        for (int k = 0; k < 5; ++k) feedFix(second++, true);
        EXPECT_LT(metresBetween(onTheRoad(second - 1), ctx->position->x, ctx->position->y), 30.0)
            << "the receiver's positions lead again";
        EXPECT_TRUE(qdx_loc_IsOnRoute(ctx));
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, lose},
        {"wait 10", SCREEN_MAIN_MAP},
        {"snapshot fix-lost-carried-on"},
        {"wait 10", SCREEN_MAIN_MAP, regain},
        {"snapshot fix-back"},
    });
    EXPECT_RUN_OK(r);
}

// The continuation keeps to the through roads it is meant for: on a route that reaches
// none of them (here only the residential street) a lost fix leaves the position where
// the last good fix put it.
TEST_F(DriveRun, OnAStreetWithoutThroughRoadAheadTheLostFixCarriesNothingOn)
{
    auto drive = [] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->askRouteMode = 0;
        p->routeMenuAfterCalc = 0;
        qdx_scr_ClearRouteRequest();
        setPoint(&p->start, Deg(7.4000), Deg(43.7028));
        setPoint(&p->destination, Deg(7.4000), Deg(43.7004));
        ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
        int second = 0;
        for (; second < 12; ++second) feedFix(second, true, onQuayStreet);
        ASSERT_TRUE(qdx_loc_IsOnRoute(ctx));
        const Point held{ctx->position->x, ctx->position->y};
        for (int k = 0; k < 4; ++k) feedFix(second++, false, onQuayStreet);
        EXPECT_FALSE(qdx_hmi_System()->drActive);
        EXPECT_EQ(ctx->position->x, held.first);
        EXPECT_EQ(ctx->position->y, held.second);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, drive},
        {"wait 10", SCREEN_MAIN_MAP},
    });
    EXPECT_RUN_OK(r);
}

// The car on the side road: along Ring Road to 7.414 E, where the side road leaves it, then
// 28 m north of it on the side road.
Point onSideRoad(int second)
{
    const double metresPerDegree = 111319.5 * std::cos(43.7 * M_PI / 180);
    const double lon = 7.4010 + 12.0 * second / metresPerDegree;
    return {Deg(lon), Deg(lon <= 7.4140 ? 43.7000 : lon >= 7.4145 ? 43.70025 : 43.7000 + 0.00025 * (lon - 7.4140) / 0.0005)};
}

std::u16string wide(const uint16_t* t)
{
    std::u16string s;
    for (int i = 0; t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}

// The route keeps to Ring Road; matching follows the car onto the side road beside it and
// off the route, and the question which of the two the car is on comes up by itself. The
// answer "no" (not on the side road) puts the vehicle on Ring Road, and the route is
// calculated again from there.
TEST_F(DriveRun, OnASideRoadBesideTheRouteTheDriverIsAskedWhichRoadHeIsOn)
{
    uint32_t replanBefore = 0;
    auto drive = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        planAlongTheRingRoad();
        replanBefore = (uint32_t)qdx_hmi_System()->lastReplanTick;
        int second = 0;
        for (; second < 150 && qdx_hmi_GetCurrentScreenId() == SCREEN_MAIN_MAP; ++second)
            feedFix(second, true, onSideRoad);
        ASSERT_EQ(qdx_hmi_GetCurrentScreenId(), SCREEN_ROAD_CHOICE_ID) << "asked after " << second << " s";
        EXPECT_NEAR(ctx->position->y, Deg(43.70025), 30) << "matched on the side road";
        EXPECT_NE(qdx_loc_RouteRelation(ctx->position), 1);
        const RoadChoiceState& s = qdx_scr_State()->roadChoice;
        EXPECT_EQ(wide(s.question), u"您是否在辅道上?");
        EXPECT_EQ(s.counter, 10);
        EXPECT_EQ(s.answers.items[0].roadClass, 6) << "yes: the side road the car is matched on";
        EXPECT_EQ(wide(s.answers.items[1].name), u"Ring Road") << "no: the road of the route";
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, drive},
        {"wait 0", SCREEN_ROAD_CHOICE_ID},
        {"snapshot side-road-question"},
        {"tap 4", SCREEN_MAIN_MAP,
         [&] {
             const CurrentPosition* p = qdx_hmi_Context()->position;
             EXPECT_FALSE(qdx_scr_State()->roadChoice.showing);
             EXPECT_NE((uint32_t)qdx_hmi_System()->lastReplanTick, replanBefore) << "calculated again";
             EXPECT_EQ(qdx_rp_Route()->present, 1);
             EXPECT_NEAR(p->y, Deg(43.7000), 30) << "the vehicle put on Ring Road";
         }},
    });
    EXPECT_RUN_OK(r);
}

// The car drives on while the question is up and the driver does not answer: when it closes
// after its 10 s the route is calculated again from where the car is then, 120 m on, not
// from where the question came up (a route from there starts behind the car, which leaves it
// at once and is asked again).
TEST_F(DriveRun, UnansweredTheRoadQuestionReplansFromWhereTheCarHasDrivenMeanwhile)
{
    int second = 0;
    Point asked{};
    std::vector<Step> steps{{"tap 0", SCREEN_MAIN_MAP, [&] {
                                 planAlongTheRingRoad();
                                 for (; second < 150 && qdx_hmi_GetCurrentScreenId() == SCREEN_MAIN_MAP; ++second)
                                     feedFix(second, true, onSideRoad);
                                 ASSERT_EQ(qdx_hmi_GetCurrentScreenId(), SCREEN_ROAD_CHOICE_ID);
                                 asked = {qdx_hmi_Context()->position->x, qdx_hmi_Context()->position->y};
                             }}};
    for (int k = 0; k < 11; ++k) steps.push_back({"wait 1000", 0, [&] { feedFix(second++, true, onSideRoad); }});
    steps.push_back({"wait 0", SCREEN_MAIN_MAP, [&] {
                         const RouteLeg& leg = qdx_rp_Route()->legs[0];
                         const Point car = onSideRoad(second - 1);
                         ASSERT_EQ(qdx_rp_Route()->present, 1);
                         EXPECT_GT(metresBetween(asked, car.first, car.second), 100.0);
                         EXPECT_LT(metresBetween(car, leg.start.x, leg.start.y), 30.0) << "the new route starts at the car";
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace

namespace {

// ---- a commuter's days: quick places, the route, a recording and the return trip

constexpr int32_t kNavigationMenu = 836766, kQuickPlaces = 99999904, kNameEdit = 800008;
constexpr int kQuickSlot1 = 3, kRecord = 3, kReturnTrip = 5, kCancel = 1;

void setQuickPlace(int k, const char16_t* name, Point at)
{
    QuickPlace& q = qdx_hmi_System()->book->quick[k];
    q = QuickPlace{};
    q.x = at.first, q.y = at.second;
    for (int i = 0; name[i] && i < 19; ++i) q.name[i] = (uint16_t)name[i];
}

TrackStore* tracks() { return qdx_hmi_System()->tracks; }

// A drive recorded from the navigation menu and stopped there is among the stored tracks
// whatever comes next: on a unit without text entry it is stored at the stop; with text
// entry, the name editor left without a name and the return trip started at once (before
// any fix) keep it too, where the route start emptied the track being recorded.
TEST_F(DriveRun, ARecordingStoppedFromTheNavigationMenuOutlivesTheNextRouteAndARestart)
{
    int second = 0;
    auto driveToWork = [&] {
        NaviParamRecord* p = qdx_hmi_Context()->params;
        p->askRouteMode = 0;
        p->routeMenuAfterCalc = 0;
        setQuickPlace(0, u"Home", onTheRoad(0));
        setQuickPlace(1, u"Work", {Deg(7.4390), Deg(43.7000)});
        for (; second < 3; ++second) feedFix(second, true);
    };
    auto arrive = [&] {
        ASSERT_EQ(qdx_rp_Route()->present, 1);
        EXPECT_EQ(qdx_hmi_Context()->params->destination.x, Deg(7.4390));
        for (; second < 400 && qdx_rp_Route()->present == 1; ++second) feedFix(second, true);
        EXPECT_EQ(qdx_rp_Route()->present, 0) << "arrived";
        EXPECT_GT(tracks()->recording.pointCount, 40) << "the drive was recorded";
    };
    int16_t recorded = 0;
    RunResult day1 = run({
        {"tap 0", SCREEN_MAIN_MAP, driveToWork},
        {"tap 12", kNavigationMenu},
        {"tap " + std::to_string(kRecord), kNavigationMenu, [] { EXPECT_EQ(tracks()->recording.followed, 1); }},
        {"tap 2", kQuickPlaces},
        {"tap " + std::to_string(kQuickSlot1), SCREEN_MAIN_MAP, arrive},
        {"tap 12", kNavigationMenu, [&] { recorded = tracks()->recording.pointCount; }},
        {"tap " + std::to_string(kRecord), kNavigationMenu,
         [&] {
             EXPECT_EQ(tracks()->recording.followed, 0);
             ASSERT_EQ(tracks()->count, 1) << "stored at the stop, without text entry";
             EXPECT_EQ(tracks()->slots[0].pointCount, recorded);
         }},
    });
    EXPECT_RUN_OK(day1);

    second = 0;
    RunResult day2 = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [&] {
             ASSERT_EQ(tracks()->count, 1) << "kept over the restart";
             EXPECT_EQ(tracks()->slots[0].pointCount, recorded);
             DeviceConfig* cfg = qdx_hmi_DeviceConfig();
             cfg->slot17 = cfg->slot18 = 2;  // text entry
             driveToWork();
         }},
        {"tap 12", kNavigationMenu},
        {"tap " + std::to_string(kRecord), kNavigationMenu},
        {"tap 2", kQuickPlaces},
        {"tap " + std::to_string(kQuickSlot1), SCREEN_MAIN_MAP, arrive},
        {"tap 12", kNavigationMenu, [&] { recorded = tracks()->recording.pointCount; }},
        {"tap " + std::to_string(kRecord), kNameEdit},
        {"tap " + std::to_string(kCancel), kNavigationMenu, [] { EXPECT_EQ(tracks()->count, 1); }},
        {"tap " + std::to_string(kReturnTrip), SCREEN_MAIN_MAP,
         [&] {
             const NaviParamRecord* p = qdx_hmi_Context()->params;
             EXPECT_EQ(qdx_rp_Route()->present, 1);
             EXPECT_NEAR(p->destination.x, onTheRoad(0).first, 2000) << "back home";
             ASSERT_EQ(tracks()->count, 2) << "the second drive kept when the return trip started";
             EXPECT_EQ(tracks()->slots[1].pointCount, recorded);
             EXPECT_EQ(tracks()->recording.pointCount, 0);
         }},
    });
    EXPECT_RUN_OK(day2);
    // Written at once: the file holds both tracks, whatever ends the program next.
    std::ifstream in((program / "HisTrackParams.tlf").string(), std::ios::binary);
    std::vector<char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(f.size(), 60u);
    int32_t count = 0;
    std::memcpy(&count, f.data() + 56, 4);
    EXPECT_EQ(count, 2);
}

}  // namespace

namespace {

// A morning drive from home at 7.4030 E to work that starts the wrong way: west along Ring
// Road, 100 m up Quay Street, back down and then east along Ring Road to 7.4390 E.
Point wrongWayFirst(int second)
{
    const double metresPerDegree = 111319.5 * std::cos(43.7 * M_PI / 180);
    const double west = (7.4030 - 7.4000) * metresPerDegree, up = 100.0;
    double d = 12.0 * second;
    if (d < west) return {Deg(7.4030 - d / metresPerDegree), Deg(43.7000)};
    d -= west;
    if (d < 2 * up) return {Deg(7.4000), Deg(43.7000 + (d < up ? d : 2 * up - d) / 111132.0)};
    d -= 2 * up;
    return {Deg(std::min(7.4390, 7.4000 + d / metresPerDegree)), Deg(43.7000)};
}

// The return trip after the car was switched off at work goes back home, although leaving
// the route in the morning moved the route's start to where the car left it.
TEST_F(DriveRun, TheReturnTripAfterARestartLeadsHomeThoughTheMorningDriveLeftTheRoute)
{
    const Point home = wrongWayFirst(0);
    RunResult morning = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             NaviParamRecord* p = qdx_hmi_Context()->params;
             p->askRouteMode = 0;
             p->routeMenuAfterCalc = 0;
             setQuickPlace(1, u"Work", {Deg(7.4390), Deg(43.7000)});
             for (int k = 0; k < 3; ++k) feedFix(0, true, wrongWayFirst);
         }},
        {"tap 12", kNavigationMenu},
        {"tap 2", kQuickPlaces},
        {"tap " + std::to_string(kQuickSlot1), SCREEN_MAIN_MAP,
         [&] {
             const NaviParamRecord* p = qdx_hmi_Context()->params;
             ASSERT_EQ(qdx_rp_Route()->present, 1);
             int second = 0;
             for (; second < 400 && qdx_rp_Route()->present == 1; ++second) feedFix(second, true, wrongWayFirst);
             EXPECT_EQ(qdx_rp_Route()->present, 0) << "arrived at work";
             EXPECT_GT(metresBetween(home, p->start.x, p->start.y), 50.0) << "the re-plan moved the start";
         }},
    });
    EXPECT_RUN_OK(morning);
    RunResult evening = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"tap 12", kNavigationMenu},
        {"tap " + std::to_string(kReturnTrip), SCREEN_MAIN_MAP,
         [&] {
             const NaviParamRecord* p = qdx_hmi_Context()->params;
             EXPECT_EQ(qdx_rp_Route()->present, 1);
             EXPECT_EQ(p->start.x, Deg(7.4390));
             EXPECT_LT(metresBetween(home, p->destination.x, p->destination.y), 20.0) << "back home";
         }},
    });
    EXPECT_RUN_OK(evening);
}

}  // namespace
