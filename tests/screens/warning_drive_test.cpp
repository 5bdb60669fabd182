// Warning points ahead while driving, on fixes fed to the program's GPS handler, on a
// hand-made map with speed cameras (data/camera_drive.osm): which cameras the scan of each
// composed map frame finds, how often, and when the map stops showing them.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_controller.h"
#include "core/hmi_system.h"
#include "platform/plat_time.h"
#include "routing/rp.h"
#include "screens/map/scr_map_points.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/compiled_maps.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

constexpr double RING_ROAD_LAT = 43.7000;

struct CameraRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& program) {
            ASSERT_TRUE(compileMap("tests/screens/data/camera_drive.osm", program));
        };
    }
};

void setPoint(RouteWaypoint* w, double lon)
{
    std::memset(w, 0, sizeof *w);
    w->x = Deg(lon), w->y = Deg(RING_ROAD_LAT), w->flag = 1;
}

// A route along Ring Road between two longitudes.
void planAlongRingRoad(double fromLon, double toLon)
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    p->askRouteMode = 0;
    p->routeMenuAfterCalc = 0;
    qdx_scr_ClearRouteRequest();
    setPoint(&p->start, fromLon);
    setPoint(&p->destination, toLon);
    ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
    ASSERT_EQ(qdx_rp_Route()->present, 1);
}

// What the scans of one stretch of driving reported: the longitude of every warning found
// to announce (state 0) and of every one reported passed (state 1).
struct Heard {
    std::vector<double> found, passed;
};

int g_second = 0;

// One receiver fix a second at kmh along Ring Road (westbound on the other carriageway,
// 3 m north), each handled by the program as the receiver's.
void fix(double lon, double kmh, bool east)
{
    GpsFix& f = qdx_hmi_System()->fix;
    qdx_hmi_GetParamRecord()->gpsState = 0;
    f.x = Deg(lon), f.y = Deg(RING_ROAD_LAT + (east ? 0 : 0.00003));
    f.time = 100000 + (g_second / 60) * 100 + g_second % 60;
    f.speed = (int32_t)(kmh / 3.6 / 0.514444 * 3600);
    f.course = east ? 90 : 270;
    f.satellites = 8;
    f.flags = 1;
    qdx_plat_ClockAdvance(1000);
    qdx_hmi_OnGpsFix();
    ++g_second;
}

void note(Heard* heard)
{
    WarningPointResult w{};
    const int32_t state = qdx_scr_GetWarningPoint(&w);
    if (state == 0) heard->found.push_back(w.x / 3600000.0);
    if (state == 1) heard->passed.push_back(w.x / 3600000.0);
}

Heard drive(double fromLon, double toLon, double kmh)
{
    Heard heard;
    const bool east = toLon > fromLon;
    const double step = kmh / 3.6 / (111319.5 * std::cos(RING_ROAD_LAT * M_PI / 180)) * (east ? 1 : -1);
    for (double lon = fromLon; east ? lon <= toLon : lon >= toLon; lon += step) {
        fix(lon, kmh, east);
        note(&heard);
    }
    return heard;
}

// The vehicle stands still at lon, the receiver's position wandering by a few units.
Heard standAt(double lon, int seconds)
{
    Heard heard;
    for (int k = 0; k < seconds; ++k) {
        fix(lon + (k % 3 - 1) * 0.0000005, 0, true);
        note(&heard);
    }
    return heard;
}

// A camera is found once as the vehicle comes near, reported passed once, not found again
// while the vehicle stands beyond it nor from the other carriageway (it faces eastbound
// traffic), and found again on the next pass: one among other warning points, and one
// alone.
TEST_F(CameraRun, ACameraIsFoundOnceAPassAndAgainOnTheNextPass)
{
    auto check = [] {
        for (double lon : {7.41, 7.47}) {
            SCOPED_TRACE(lon);
            const std::vector<double> camera{lon};
            const double before = lon - 0.009, beyond = lon + 0.004;
            planAlongRingRoad(before, 7.479);
            Heard first = drive(before, beyond, 90);
            EXPECT_EQ(first.found, camera) << "first pass";
            EXPECT_EQ(first.passed, camera) << "first pass";
            EXPECT_EQ(qdx_scr_State()->mapPoints.warnings.tracking, 0) << "the map no longer shows it once passed";

            Heard standing = standAt(lon + 0.0008, 30);
            EXPECT_TRUE(standing.found.empty()) << "standing beyond it";

            planAlongRingRoad(beyond, before);
            Heard back = drive(beyond, before, 60);
            EXPECT_TRUE(back.found.empty()) << "it faces the other way";

            planAlongRingRoad(before, 7.479);
            Heard second = drive(before, beyond, 90);
            EXPECT_EQ(second.found, camera) << "second pass";
            EXPECT_EQ(second.passed, camera) << "second pass";
        }
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

}  // namespace
