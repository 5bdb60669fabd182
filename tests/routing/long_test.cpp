// Long routes through the road hierarchy on a synthetic province (200 x 200 km, a town every
// 20 km, trunk roads and a motorway mesh; tools/synthnet), against a plain Dijkstra over the
// same level-1 links: the hierarchy may cost a little, never much, and it must never give up
// where a route exists.
#include <gtest/gtest.h>

#include <cstring>

#include "routing/rp_internal.h"
#include "tools/routeplan/planner_session.h"
#include "tools/synthnet/synthnet.h"

namespace {

const SynthNetwork& Province()
{
    static SynthNetwork* s = [] {
        SynthNetwork* n = new SynthNetwork;
        SynthParams p;
        p.sizeKm = 200;
        std::string error;
        EXPECT_EQ(qdx_syn_Build(p, n, &error), 0) << error;
        EXPECT_EQ(qdx_syn_WriteMap(*n, "province_map", &error), 0) << error;
        return n;
    }();
    return *s;
}

}  // namespace

TEST(LongRoutes, TheHierarchyCostsLittleMoreThanThePlainShortestRoute)
{
    const SynthNetwork& syn = Province();
    const int n = syn.townsPerRow;
    struct Case {
        int fromI, fromJ, toI, toJ;
        uint32_t storeSize;  // memory mode 0 or 2
    } const cases[] = {
        {0, 0, 1, 0, 4u << 20},  // 20 km: the two-level plan
        {0, 0, 9, 9, 4u << 20},  // about 360 km on the roads: through level 4
        {9, 0, 0, 9, 4u << 20},
        {0, 0, 9, 9, 2000000},   // the same in memory mode 2
        {2, 7, 8, 1, 2000000},
    };
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, "province_map", 16u << 20), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromI) + "," + std::to_string(c.fromJ) + " -> " + std::to_string(c.toI) + "," +
                     std::to_string(c.toJ) + " store " + std::to_string(c.storeSize));
        s.ctx.mapDataStoreSize = c.storeSize;
        MapcPoint a = syn.towns[(size_t)c.fromJ * n + c.fromI], b = syn.towns[(size_t)c.toJ * n + c.toI];
        double reference = qdx_syn_ShortestMetres(syn, a, b);
        ASSERT_GT(reference, 0);
        ASSERT_EQ(qdx_rps_Plan(&s, RoutePlacePoint{a.x, a.y}, {RoutePlacePoint{b.x, b.y}}, 0x8), 0);
        double metres = qdx_rps_RouteMetres(qdx_rp_Route());
        // Link lengths are whole metres on every level (an upper link is measured along its
        // own points), so the sums may differ by a metre per link or so.
        EXPECT_GE(metres, reference * 0.9995) << "no route is shorter than the shortest";
        EXPECT_LE(metres, reference * 1.02) << "the hierarchy costs at most 2 %";
        RoutePlanStats st;
        qdx_rp_GetPlanStats(&s.ctx, &st);
        EXPECT_EQ(st.heapDrops, 0u);
    }
    qdx_rps_Close(&s);
}

// A rejoining re-plan on a long route: the vehicle stands 400 m off the route at the start
// (on the main street south of the first town's centre); the new leg runs to a point of the
// old leg within the rejoin distance and goes on with the old leg's own points from there.
TEST(LongRoutes, RejoiningReplanKeepsTheTailOfTheOldLeg)
{
    const SynthNetwork& syn = Province();
    const int n = syn.townsPerRow;
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, "province_map", 16u << 20), 0);
    MapcPoint a = syn.towns[0], b = syn.towns[(size_t)9 * n + 9];
    ASSERT_EQ(qdx_rps_Plan(&s, RoutePlacePoint{a.x, a.y}, {RoutePlacePoint{b.x, b.y}}, 0x8), 0);
    const PlannedRoute* r = qdx_rp_Route();
    std::vector<RoutePoint> old(r->legs[0].points, r->legs[0].points + qdx_rp_LegPointCount(&r->legs[0]));
    const double oldMetres = qdx_rps_RouteMetres(r);
    s.position = CurrentPosition{};
    s.position.x = a.x;
    s.position.y = a.y - (int32_t)(0.4 / 111.2 * 3600000.0);
    s.position.flags = 3u << LOC_POS_ROUTE_SHIFT;
    ASSERT_EQ(qdx_rp_ReplanRejoin(), 0);
    ASSERT_EQ(r->present, 1);
    ASSERT_EQ(r->legCount, 1);
    const int32_t count = qdx_rp_LegPointCount(&r->legs[0]);
    ASSERT_GT(count, 1);
    // The tail: the last points of the new leg are the old leg's last points.
    int32_t same = 0;
    while (same < count && same < (int32_t)old.size() &&
           std::memcmp(&r->legs[0].points[count - 1 - same], &old[old.size() - 1 - same], sizeof(RoutePoint)) == 0)
        same++;
    EXPECT_GT(same, 0) << "ends with the old leg's points";
    EXPECT_LT(same, (int32_t)old.size()) << "and begins with new ones";
    EXPECT_EQ(r->legs[0].end.x, b.x);
    EXPECT_EQ(r->legs[0].start.x, s.position.x);
    const double metres = qdx_rps_RouteMetres(r);
    EXPECT_GT(metres, oldMetres);
    EXPECT_LT(metres, oldMetres + 2000) << "about the way back to the route";
    qdx_rps_Close(&s);
}

// A vehicle 300 m off the route near its start: the rejoining re-plan plans only to the
// rejoin point (the farthest point of the old leg within the rejoin distance of the vehicle)
// and keeps the old leg's points after it, which the old leg's own points show: the new
// part ends at the rejoin point's node and every point after it is the old one.
TEST(LongRoutes, AReplanAfterA300MetreDeviationRejoinsAtTheRejoinPoint)
{
    const SynthNetwork& syn = Province();
    const int n = syn.townsPerRow;
    const int32_t m300 = (int32_t)(0.3 / 111.2 * 3600000.0);
    struct Case {
        const char* what;
        int32_t dx, dy;
    } const cases[] = {{"300 m south", 0, -m300}, {"300 m west", -(int32_t)(m300 * 1.4), 0}};
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, "province_map", 16u << 20), 0);
    MapcPoint a = syn.towns[0], b = syn.towns[(size_t)9 * n + 9];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(qdx_rps_Plan(&s, RoutePlacePoint{a.x, a.y}, {RoutePlacePoint{b.x, b.y}}, 0x8), 0);
        const PlannedRoute* r = qdx_rp_Route();
        std::vector<RoutePoint> old(r->legs[0].points, r->legs[0].points + qdx_rp_LegPointCount(&r->legs[0]));
        s.position = CurrentPosition{};
        s.position.x = a.x + c.dx;
        s.position.y = a.y + c.dy;
        s.position.flags = 3u << LOC_POS_ROUTE_SHIFT;
        int32_t join = -1;
        ASSERT_EQ(qdx_rp_FindRejoinPoint(&r->legs[0], s.position.x, s.position.y, qdx_rp_RejoinDistance(&s.ctx), &join), 0);
        ASSERT_LT(join + 1, (int32_t)old.size()) << "the rejoin point lies before the end";
        ASSERT_EQ(qdx_rp_ReplanRejoin(), 0);
        ASSERT_EQ(r->legCount, 1);
        const int32_t count = qdx_rp_LegPointCount(&r->legs[0]);
        const int32_t tail = (int32_t)old.size() - join - 1;
        ASSERT_GT(count, tail);
        const RoutePoint& last = r->legs[0].points[count - tail - 1];
        EXPECT_EQ(last.nodeX, old[(size_t)join].nodeX) << "the new part ends at the rejoin point";
        EXPECT_EQ(last.nodeY, old[(size_t)join].nodeY);
        EXPECT_EQ(std::memcmp(r->legs[0].points + count - tail, old.data() + join + 1, sizeof(RoutePoint) * (size_t)tail), 0)
            << "the old leg from the rejoin point on";
        EXPECT_EQ(qdx_rp_RoutePointCount(nullptr), count);
        EXPECT_EQ(r->legs[0].start.x, s.position.x);
        EXPECT_EQ(r->legs[0].end.x, b.x);
    }
    qdx_rps_Close(&s);
}
