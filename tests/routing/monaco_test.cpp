// Routes on the compiled Monaco extract (data/monaco.osm.pbf) that must be found: ends that
// snap next to a tile edge, and ends whose nearest road is cut off from the network in the
// data (a quay reached only by a one-way, the motorway passing above the town, which the
// extract gives no way onto). A user asking for such a place expects the route to begin or
// end on the nearest road that reaches the network, not "no route".
#include <gtest/gtest.h>

#include <cmath>

#include "mapdata/geo.h"
#include "routing/rp_internal.h"
#include "tests/routing/route_fixture.h"
#include "tools/mapc/mapc.h"
#include "tools/routeplan/planner_session.h"

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }
RoutePlacePoint At(double lat, double lon) { return RoutePlacePoint{Deg(lon), Deg(lat)}; }

const std::string& MonacoFolder()
{
    static std::string folder = [] {
        std::string f = "rp_monaco_map";
        EXPECT_EQ(rptest::CompileDemoMonaco(f), "");
        return f;
    }();
    return folder;
}

double Metres(RoutePlacePoint a, RoutePlacePoint b) { return qdx_geo_Distance(a.x, a.y, b.x, b.y); }

}  // namespace

TEST(MonacoRoutes, PairsThatMustRoute)
{
    struct Case {
        const char* what;
        RoutePlacePoint from, to;
        double startWithin, endWithin;  // metres from the asked point to where the leg begins and ends
    } const cases[] = {
        {"start at a tile-edge node left by a one-way (Fontvieille)", At(43.7290, 7.4160), At(43.7420, 7.4280), 60, 60},
        {"start on the Jetee Lucciana, which the data lets nobody leave", At(43.7365, 7.4304), At(43.7371, 7.4229), 150, 60},
        {"start on the port quay behind it", At(43.7366, 7.4297), At(43.7428, 7.4203), 200, 60},
        {"start on the quay of the Fort Antoine", At(43.7419, 7.4311), At(43.7382, 7.4081), 100, 60},
        {"destination beside the motorway the extract leaves unreachable", At(43.7447, 7.4178), At(43.7515, 7.4120), 60, 150},
        {"an ordinary pair across the town", At(43.7312, 7.4190), At(43.7480, 7.4330), 60, 60},
    };
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, MonacoFolder(), 8u << 20), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(qdx_rps_Plan(&s, c.from, {c.to}, 0x8), 0);
        const PlannedRoute* r = qdx_rp_Route();
        ASSERT_EQ(r->present, 1);
        const RouteLeg& leg = r->legs[0];
        const double begin = Metres(c.from, leg.startFoot), end = Metres(c.to, leg.endFoot);
        std::printf("%-62s start %4.0f m off, end %4.0f m off, %5.0f m driven\n", c.what, begin, end,
                    qdx_rps_RouteMetres(r));
        EXPECT_LE(begin, c.startWithin);
        EXPECT_LE(end, c.endWithin);
        EXPECT_GT(qdx_rps_RouteMetres(r), Metres(leg.startFoot, leg.endFoot) * 0.99);
    }
    qdx_rps_Close(&s);
}

// With the map's districts, planning sets the turn-cost mode from the route points:
// Monaco drives on the right, so a mode left over from elsewhere goes back to 0.
TEST(MonacoRoutes, PlanningSetsTheTurnCostModeFromTheDistricts)
{
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, MonacoFolder(), 8u << 20), 0);
    qdx_rp_SetTurnCostMode(&s.ctx, 1);
    ASSERT_EQ(qdx_rps_Plan(&s, At(43.7312, 7.4190), {At(43.7480, 7.4330)}, 0x8), 0);
    EXPECT_EQ(s.ctx.routePlanner->turnCostMode, 0);
    qdx_rps_Close(&s);
}
