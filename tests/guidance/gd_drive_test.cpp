// Guidance on routes our planner plans on the compiled Monaco extract: a simulated drive
// prints the maneuver window per step (type, sub-type, turn code, distance, road names);
// the remaining distance and time fall, the destination is reached; bad input keeps the
// previous output, refuses bad steps and never reads past a leg's point list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "base/qdx_text.h"
#include "guidance/gd.h"
#include "guidance/gd_internal.h"
#include "guidance/vc.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_netlink.h"
#include "mapdata/mdb_topology.h"
#include "routing/rp.h"
#include "search/sch.h"
#include "tests/routing/route_fixture.h"
#include "tools/mapc/mapc.h"
#include "tools/routeplan/planner_session.h"

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }
RoutePlacePoint At(double lon, double lat) { return RoutePlacePoint{Deg(lon), Deg(lat)}; }

const std::string& MonacoFolder()
{
    static std::string folder = [] {
        std::string f = "gd_monaco_map";
        EXPECT_EQ(rptest::CompileDemoMonaco(f), "");
        return f;
    }();
    return folder;
}

// A planner session with the guidance block beside it.
struct Guided {
    PlannerSession s;
    std::vector<uint64_t> block = std::vector<uint64_t>(qdx_gd_GuidanceStateSize() / 8 + 1, 0);
    Guided()
    {
        EXPECT_EQ(qdx_rps_Open(&s, MonacoFolder(), 8u << 20), 0);
        s.ctx.guidance = reinterpret_cast<GuidanceState*>(block.data());
        qdx_gd_InitGuidance(&s.ctx);
    }
    ~Guided() { qdx_rps_Close(&s); }
};

std::string Name(const uint16_t* t) { return qdx_base_Utf16ToUtf8(t, GD_TEXT_CHARS); }

// A planner session on a map folder of its own, with the guidance block and the route state.
struct GuidedSession {
    PlannerSession s;
    std::vector<uint64_t> block = std::vector<uint64_t>(qdx_gd_GuidanceStateSize() / 8 + 1, 0);
    std::vector<uint8_t> routeState = std::vector<uint8_t>(1696, 0);
    bool open(const char* folder)
    {
        if (qdx_rps_Open(&s, folder, 8u << 20) != 0) return false;
        s.ctx.guidance = reinterpret_cast<GuidanceState*>(block.data());
        s.ctx.routeState = reinterpret_cast<RouteStateBlock*>(routeState.data());
        qdx_gd_InitGuidance(&s.ctx);
        return true;
    }
    ~GuidedSession() { qdx_rps_Close(&s); }
};

// A point `metres` from p at a compass heading; headings are read in map units, east and
// north alike, so the points are laid out so.
MapcPoint Off(const MapcPoint& p, double heading, double metres)
{
    const double r = heading * M_PI / 180.0;
    return MapcPoint{p.x + Deg(metres * std::sin(r) / 111320.0), p.y + Deg(metres * std::cos(r) / 111320.0)};
}

struct SmallRoad {
    std::vector<uint32_t> nodes;
    const char16_t* name;
    uint8_t oneway;
};

// A map of residential streets over the given points; "" or an error.
std::string WriteStreets(const std::vector<MapcPoint>& pts, const std::vector<SmallRoad>& roads, const char* folder)
{
    MapcModel m;
    for (size_t i = 0; i < pts.size(); i++) {
        m.nodes.push_back(pts[i]);
        m.nodeOsmIds.push_back((int64_t)i + 1);
    }
    m.nodeKinds.assign(pts.size(), 0);
    int64_t id = 1;
    for (const SmallRoad& r : roads) {
        MapcRoad road{};
        road.osmId = id++;
        road.nodes = r.nodes;
        road.roadClass = MDB_CLASS_RESIDENTIAL;
        road.classK = 57;
        road.oneway = r.oneway;
        road.speed = 30;
        road.name = r.name;
        m.roads.push_back(road);
    }
    return rptest::WriteModelMap(m, folder);
}

// The position continuation counts its distances in coordinate units of latitude.
int32_t UnitsFor(double metres, const CurrentPosition& at)
{
    double mx = 0, my = 0;
    qdx_geo_MetresPerUnitD(at.x, at.y, &mx, &my);
    return (int32_t)std::lround(metres / my);
}

struct Step {
    int32_t remaining, time;
    GuidanceOutput out;
};

// Drives the planned route in steps of `metres`, keeping the output after each.
std::vector<Step> Drive(int32_t metres, int32_t* endResult)
{
    std::vector<Step> steps;
    EXPECT_EQ(qdx_gd_StartSimulation(), 0);
    for (int i = 0; i < 5000; i++) {
        int32_t cls = 0;
        int32_t rc = qdx_gd_StepSimulation(metres, &cls);
        Step st{};
        qdx_gd_GetTrackedRemainingDistanceTime(&st.remaining, &st.time);
        st.out = *qdx_gd_Output();
        steps.push_back(st);
        if (rc != 0) {
            *endResult = rc;
            break;
        }
    }
    return steps;
}

void Print(const char* title, const std::vector<Step>& steps)
{
    std::printf("%s\n", title);
    for (size_t i = 0; i < steps.size(); i++) {
        const GuidanceOutput& o = steps[i].out;
        std::printf("step %3zu remaining %5d m %4d s:", i, steps[i].remaining, steps[i].time);
        for (int k = 0; k < o.count; k++) {
            const Maneuver& m = o.maneuvers[k];
            std::printf(" [type %d sub 0x%x code %d %d m %s -> %s]", m.type, m.subType, m.turnCode, m.distance,
                        Name(m.nameBehind).c_str(), Name(m.nameAhead).c_str());
        }
        std::printf("\n");
    }
}

}  // namespace

TEST(GdDrive, MonacoDriveCountsDownAndArrives)
{
    Guided g;
    struct Case {
        const char* name;
        RoutePlacePoint from, to;
    } const cases[] = {
        {"La Condamine to the Casino", At(7.4197, 43.7351), At(7.4282, 43.7394)},
        {"Fontvieille to Monte Carlo", At(7.4210, 43.7310), At(7.4270, 43.7440)},
        {"La Condamine west to Fontvieille", At(7.4170, 43.7330), At(7.4215, 43.7300)},
        {"Place d'Armes to the port", At(7.4180, 43.7318), At(7.4230, 43.7340)},
        {"Fontvieille to La Condamine", At(7.4215, 43.7300), At(7.4190, 43.7360)},
        {"Portier to Place d'Armes", At(7.4240, 43.7385), At(7.4195, 43.7330)},
        {"Fontvieille to Larvotto", At(7.4187, 43.7277), At(7.4366, 43.7496)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(qdx_rps_Plan(&g.s, c.from, {c.to}, 0x8), 0);
        qdx_gd_UpdateGuidance(1);
        int32_t published = 0, seconds = 0;
        qdx_gd_GetRemainingDistanceTime(&published, &seconds);
        double planned = qdx_rps_RouteMetres(qdx_rp_Route());
        EXPECT_NEAR(published, planned, 2 + planned * 0.01) << "the reset publishes the whole route";
        int32_t end = 0;
        std::vector<Step> steps = Drive(20, &end);
        Print(c.name, steps);
        EXPECT_EQ(end, 1) << "the drive reaches the route's end";
        ASSERT_GT(steps.size(), 3u);
        for (size_t i = 1; i + 1 < steps.size(); i++) {
            EXPECT_LE(steps[i].remaining, steps[i - 1].remaining) << "step " << i;
            EXPECT_LE(steps[i].time, steps[i - 1].time) << "step " << i;
        }
        EXPECT_EQ(steps.back().out.count, 0) << "arrival clears the window";
        qdx_gd_StopSimulation();
    }
}

// Avenue Saint-Martin runs on into Avenue de la Porte Neuve bearing a little left, while a
// road leaves the same node sharply back to the right: one way on out of two and a new road
// name, so the driver is told there, not first at the turn 1.2 km further on.
TEST(GdDrive, BearingOnPastASharpBranchWhereTheNameChangesIsAManeuver)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4215, 43.7300), {At(7.4277, 43.7393)}, 0x1), 0);
    qdx_gd_UpdateGuidance(1);
    const GuidanceOutput& out = g.s.ctx.guidance->output;
    ASSERT_GT(out.count, 0);
    const Maneuver& m = out.maneuvers[0];
    EXPECT_EQ(Name(m.nameBehind), "Avenue Saint-Martin");
    EXPECT_EQ(Name(m.nameAhead).rfind("Avenue de la Porte", 0), 0u) << Name(m.nameAhead);
    EXPECT_EQ(m.type, 0);
    EXPECT_EQ(m.exitClass, 1) << "bear left";
    EXPECT_EQ(m.subType, 0x302) << "three exits, two to drive away on";
    EXPECT_LT(m.distance, 600);
}

// Across Monaco the planner plans on level 2: its links are read from the level-2 tiles'
// road and topology blocks (they have no network block), so the window holds the turns and
// the drive arrives.
TEST(GdDrive, ARoutePlannedOnLevelTwoIsGuidedAndDrivenToItsEnd)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4090, 43.7240), {At(7.4420, 43.7560)}, 0x8), 0);
    const PlannedRoute* r = qdx_rp_Route();
    ASSERT_GT(qdx_rp_LegPointCount(&r->legs[0]), 10);
    EXPECT_EQ(qdx_rp_PointLevel(&r->legs[0].points[0]), 2) << "a route of level-2 links";
    RoadLinkInfo link{};
    EXPECT_EQ(qdx_gd_ReadRoadLink(g.s.store, r->legs[0].points[5].tile, r->legs[0].points[5].link, &link), 0);
    EXPECT_GT(link.pointCount, 1);
    EXPECT_GE(link.startNode, 0);
    EXPECT_GE(link.endNode, 0);
    qdx_gd_UpdateGuidance(1);
    const GuidanceOutput* out = qdx_gd_Output();
    ASSERT_GE(out->count, 3);
    for (int32_t k = 0; k < 3; k++) EXPECT_NE(out->maneuvers[k].type, 7) << "turns before the destination";
    int32_t start = 0;
    qdx_gd_GetTrackedRemainingDistanceTime(&start, nullptr);

    // Matching places the vehicle on a level-1 link and names its level-2 road: guidance
    // finds that road on the route.
    const int32_t k = 20;
    const RoutePoint& rp = r->legs[0].points[k];
    const TileId tile1 = qdx_mdb_TileIdAtPoint(1, rp.nodeX, rp.nodeY, nullptr);
    RoadLinkInfo below{};
    int32_t belowLink = -1;
    MdbNetworkLink info{};
    for (int32_t i = 1; belowLink < 0 && qdx_mdb_ReadNetworkLink(g.s.store, tile1, i, &info, nullptr, nullptr, nullptr, 0) !=
                                             MDB_NETLINK_BAD_INDEX;
         i++)
        if (info.linkLevel2 == rp.link && qdx_mdb_TileAtLevel(2, tile1, nullptr) == rp.tile) belowLink = i;
    ASSERT_GT(belowLink, 0) << "a level-1 link of the route's road";
    ASSERT_EQ(qdx_gd_ReadRoadLink(g.s.store, tile1, belowLink, &below), 0);
    CurrentPosition& pos = g.s.position;
    pos.x = below.points[0].x;
    pos.y = below.points[0].y;
    pos.tile = tile1;
    pos.link = (uint16_t)belowLink;
    pos.linkLevel2 = rp.link;
    pos.segment = 0;
    pos.flags = LOC_POS_ON_ROAD | (1u << LOC_POS_ROUTE_SHIFT) | ((uint32_t)LOC_CLASS_MATCHED << LOC_POS_CLASS_SHIFT) |
                (qdx_rp_PointReversed(&rp) ? 0u : LOC_POS_FORWARD_L2);
    qdx_gd_UpdateGuidance(0);
    int32_t placed = 0;
    qdx_gd_GetTrackedRemainingDistanceTime(&placed, nullptr);
    int32_t before = 0;
    for (int32_t i = 0; i < k; i++) before += qdx_gd_LegPointUsedMetres(&r->legs[0], i, qdx_rp_LegPointCount(&r->legs[0]));
    EXPECT_LT(placed, start - before + 5) << "followed from route point " << k;
    EXPECT_GT(placed, start - before - (int32_t)qdx_rp_PointLengthMetres(&rp) - 5);

    qdx_gd_UpdateGuidance(1);
    int32_t end = 0;
    std::vector<Step> steps = Drive(20, &end);
    EXPECT_EQ(end, 1) << "the drive reaches the route's end";
    ASSERT_GT(steps.size(), 100u);
    int32_t turns = 0;
    for (size_t i = 1; i + 1 < steps.size(); i++) {
        EXPECT_LE(steps[i].remaining, steps[i - 1].remaining) << "step " << i;
        if (steps[i].out.count > 0 && steps[i].out.maneuvers[0].type != 7 &&
            (steps[i - 1].out.count == 0 || steps[i - 1].out.maneuvers[0].node != steps[i].out.maneuvers[0].node))
            turns++;
    }
    EXPECT_GT(turns, 10) << "the maneuvers come one after another";
    EXPECT_EQ(steps.back().out.count, 0) << "arrival clears the window";
    qdx_gd_StopSimulation();
}

TEST(GdDrive, BadInputKeepsTheOutputAndRefusesBadSteps)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4197, 43.7351), {At(7.4282, 43.7394)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = 0;
    EXPECT_EQ(qdx_gd_StepSimulation(0, &cls), -1);
    EXPECT_EQ(qdx_gd_StepSimulation(601, &cls), -1);
    EXPECT_EQ(qdx_gd_StepSimulation(600, &cls), 0) << "600 m is the longest step";
    ASSERT_EQ(qdx_gd_StepSimulation(20, &cls), 0);
    GuidanceOutput before = *qdx_gd_Output();
    ASSERT_GT(before.count, 0);

    // The vehicle on a link that cannot be read: the previous output stays.
    CurrentPosition saved = g.s.position;
    g.s.position.link = 60000;
    g.s.position.x += 200;
    qdx_gd_UpdateGuidance(0);
    EXPECT_EQ(std::memcmp(&before, qdx_gd_Output(), sizeof before), 0);
    g.s.position = saved;

    // A leg whose point count was cut short (as a damaged saved route leaves it): the walk
    // and the drive stay inside the count.
    PlannedRoute* r = qdx_rp_Route();
    int32_t n = qdx_rp_LegPointCount(&r->legs[0]);
    ASSERT_GT(n, 4);
    qdx_rp_SetLegPointCount(&r->legs[0], 3);
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t rc = 0;
    for (int i = 0; i < 500 && rc == 0; i++) rc = qdx_gd_StepSimulation(30, &cls);
    EXPECT_EQ(rc, 1) << "the cut leg ends the drive at its last counted point";
    qdx_rp_SetLegPointCount(&r->legs[0], 0);
    qdx_gd_UpdateGuidance(1);
    EXPECT_EQ(qdx_gd_Output()->count, 0);
    EXPECT_EQ(qdx_gd_StartSimulation(), 1) << "no point to drive along";
    qdx_gd_StopSimulation();
}

TEST(GdDrive, StopPutsTheVehicleBack)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4197, 43.7351), {At(7.4282, 43.7394)}, 0x8), 0);
    g.s.position.x = 12345;
    g.s.position.y = 67890;
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = 0;
    for (int i = 0; i < 10; i++) ASSERT_EQ(qdx_gd_StepSimulation(25, &cls), 0);
    EXPECT_NE(g.s.position.x, 12345);
    qdx_gd_StopSimulation();
    EXPECT_EQ(g.s.position.x, 12345);
    EXPECT_EQ(g.s.position.y, 67890);
    EXPECT_EQ(qdx_gd_StepSimulation(25, &cls), 1) << "a stopped drive does not move";
}

namespace {

// Where the junction lists break their promises: an entry that is not the route point it
// names, a point past its leg's count, a gap in driving order, a list over its size.
std::string ListFault(const GuidanceState* gd, const PlannedRoute* r)
{
    const JunctionLists& j = gd->junctions;
    if (j.count == 0) return "";  // no window held (after arrival)
    if (j.count != r->legCount) return "leg count " + std::to_string(j.count);
    for (int32_t l = 0; l < j.count; l++) {
        const LegJunctionList& list = j.legs[l];
        if (list.entryCount < 0 || list.entryCount > GD_JUNCTION_ENTRIES) return "entry count";
        for (int32_t e = 0; e < list.entryCount; e++) {
            const JunctionEntry& x = list.entries[e];
            if (x.point < 0 || x.point >= qdx_rp_LegPointCount(&r->legs[l])) return "point past the leg's count";
            const RoutePoint& p = r->legs[l].points[x.point];
            if (x.link != p.link || x.tile != p.tile || x.direction != (qdx_rp_PointReversed(&p) ? 1 : 0))
                return "entry is not its route point";
            if (e > 0 && x.point != list.entries[e - 1].point + 1) return "gap in leg " + std::to_string(l);
            if (x.length < 0 || x.length > (int32_t)qdx_rp_PointLengthMetres(&p)) return "length";
        }
    }
    return "";
}

}  // namespace

// On every fix the window is counted down from the junction lists, not built again: it
// says what a window built afresh at the vehicle says (the same maneuvers at the same
// distances), while the list of the vehicle's leg keeps the start of the one build the
// reset made.
TEST(GdDrive, TheWindowCountedDownMatchesOneBuiltAgainAtTheVehicle)
{
    Guided g;
    const struct {
        const char* name;
        RoutePlacePoint from, to;
    } cases[] = {
        {"La Condamine to the Casino", At(7.4197, 43.7351), At(7.4282, 43.7394)},
        {"Fontvieille to Monte Carlo", At(7.4210, 43.7310), At(7.4270, 43.7440)},
        {"Portier to Place d'Armes", At(7.4240, 43.7385), At(7.4195, 43.7330)},
    };
    GuidanceState* gd = g.s.ctx.guidance;
    auto copy = std::make_unique<GuidanceState>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(qdx_rps_Plan(&g.s, c.from, {c.to}, 0x8), 0);
        const PlannedRoute* r = qdx_rp_Route();
        qdx_gd_UpdateGuidance(1);
        ASSERT_EQ(qdx_gd_StartSimulation(), 0);
        const GdPoint start = gd->junctions.legs[0].startPoint;
        int32_t cls = 0, rc = 0, compared = 0;
        for (int i = 0; i < 2000 && rc == 0; i++) {
            rc = qdx_gd_StepSimulation(20, &cls);
            if (rc != 0 || gd->output.count == 0) break;
            ASSERT_EQ(ListFault(gd, r), "") << "step " << i;
            ASSERT_GE(gd->sim.entry, 0) << "step " << i << ": the drive is in the lists";
            EXPECT_EQ(gd->junctions.legs[gd->sim.leg].entries[gd->sim.entry].point, gd->sim.point);
            EXPECT_EQ(gd->junctions.legs[0].startPoint.x, start.x) << "step " << i << ": built again";
            EXPECT_EQ(gd->junctions.legs[0].startPoint.y, start.y) << "step " << i;
            std::memcpy(static_cast<void*>(copy.get()), gd, sizeof *gd);
            const GuidanceOutput counted = gd->output;
            ASSERT_EQ(qdx_gd_RebuildGuidance(0), 0) << "step " << i;
            const GuidanceOutput& fresh = gd->output;
            EXPECT_EQ(fresh.count, counted.count) << "step " << i;
            for (int32_t k = 0; k < std::min(fresh.count, counted.count); k++) {
                EXPECT_EQ(fresh.maneuvers[k].node, counted.maneuvers[k].node) << "step " << i << " maneuver " << k;
                EXPECT_EQ(fresh.maneuvers[k].type, counted.maneuvers[k].type) << "step " << i << " maneuver " << k;
                EXPECT_NEAR(fresh.maneuvers[k].distance, counted.maneuvers[k].distance, 1) << "step " << i;
                EXPECT_NEAR(fresh.maneuvers[k].time, counted.maneuvers[k].time, 2) << "step " << i;
            }
            EXPECT_NEAR(fresh.remainingDistance, counted.remainingDistance, 1) << "step " << i;
            EXPECT_NEAR(fresh.remainingTime, counted.remainingTime, 2) << "step " << i;
            std::memcpy(static_cast<void*>(gd), copy.get(), sizeof *gd);
            compared++;
        }
        EXPECT_GT(compared, 20);
        qdx_gd_StopSimulation();
    }
}

// The junction lists end where the window does, not where the leg does: a step that goes
// beyond their end walks on along the leg, where a jump to the next leg would skip the rest
// of it (here, on a route of one leg, end the drive far from the destination).
TEST(GdDrive, AStepBeyondTheListsEndWalksOnAlongTheLeg)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4210, 43.7310), {At(7.4270, 43.7440)}, 0x8), 0);
    ASSERT_EQ(qdx_rp_Route()->legCount, 1);
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    GuidanceState* gd = g.s.ctx.guidance;
    int32_t cls = 0;
    for (int i = 0; i < 5; i++) ASSERT_EQ(qdx_gd_StepSimulation(20, &cls), 0);
    ASSERT_GE(gd->sim.entry, 0);
    const int32_t point = gd->sim.point;
    gd->junctions.legs[0].entryCount = (int16_t)(gd->sim.entry + 1);  // the lists end at the vehicle's link
    const CurrentPosition before = g.s.position;
    ASSERT_EQ(qdx_gd_StepSimulation(99, &cls), 0) << "the drive goes on";
    EXPECT_EQ(gd->sim.leg, 0);
    EXPECT_GT(gd->sim.point, point) << "onto the next links of the leg";
    const double moved = qdx_geo_Distance(before.x, before.y, g.s.position.x, g.s.position.y);
    EXPECT_GT(moved, 40.0);
    EXPECT_LT(moved, 110.0);
    int32_t end = 0;
    for (int i = 0; i < 1000 && end == 0; i++) end = qdx_gd_StepSimulation(30, &cls);
    EXPECT_EQ(end, 1) << "and reaches the destination";
    qdx_gd_StopSimulation();
}

// Off the route, a destination nearer than the arrival distance (75 m unless the route
// state says) counts as reached and clears the window; one at the distance is kept. A fix
// at the last update position leaves the window as it is.
TEST(GdDrive, OffTheRouteTheDestinationWithinTheArrivalDistanceClearsTheWindow)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4215, 43.7300), {At(7.4190, 43.7360)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = 0;
    ASSERT_EQ(qdx_gd_StepSimulation(20, &cls), 0);
    GuidanceState* gd = g.s.ctx.guidance;
    const GuidanceOutput held = gd->output;
    ASSERT_GT(held.count, 0);
    EXPECT_EQ(qdx_gd_FollowRoute(0), GD_FOLLOWED) << "the same place again";
    EXPECT_EQ(std::memcmp(&held, &gd->output, sizeof held), 0);
    const struct {
        int32_t metres;
        bool cleared;
    } cases[] = {{74, true}, {75, false}, {0, true}, {400, false}};
    const uint32_t onRoute = g.s.position.flags;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        gd->output = held;
        gd->output.count = 1;
        gd->output.maneuvers[0] = held.maneuvers[held.count - 1];
        ASSERT_EQ(gd->output.maneuvers[0].type, 7);
        gd->output.maneuvers[0].distance = c.metres;
        g.s.position.flags = onRoute & ~(3u << LOC_POS_ROUTE_SHIFT);
        EXPECT_EQ(qdx_gd_FollowRoute(0), GD_NOT_ON_ROUTE);
        EXPECT_EQ(gd->output.count, c.cleared ? 0 : 1);
    }
    g.s.position.flags = onRoute;
    qdx_gd_StopSimulation();
}

// Dropping passed maneuvers and walking on: nothing to drop changes nothing, more than three
// count as three, and with the destination already in the window a request to drop all it
// holds is refused and changes nothing.
TEST(GdDrive, TheWindowIsExtendedByThePassedManeuversOnly)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4210, 43.7310), {At(7.4270, 43.7440)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    GuidanceState* gd = g.s.ctx.guidance;
    ASSERT_GE(gd->output.count, 3);
    ASSERT_NE(gd->output.maneuvers[2].type, 7) << "a route with more turns than the window holds";
    auto before = std::make_unique<GuidanceState>();
    std::memcpy(static_cast<void*>(before.get()), gd, sizeof *gd);
    EXPECT_EQ(qdx_gd_BuildManeuverList(0), 0);
    EXPECT_EQ(qdx_gd_BuildManeuverList(-2), 0);
    EXPECT_EQ(std::memcmp(&before->output, &gd->output, sizeof gd->output), 0);

    ASSERT_EQ(qdx_gd_BuildManeuverList(1), 0);
    EXPECT_EQ(gd->output.maneuvers[0].node, before->output.maneuvers[1].node) << "the rest moves up";
    EXPECT_EQ(gd->output.maneuvers[1].node, before->output.maneuvers[2].node);
    std::memcpy(static_cast<void*>(gd), before.get(), sizeof *gd);
    ASSERT_EQ(qdx_gd_BuildManeuverList(3), 0);
    const GuidanceOutput three = gd->output;
    std::memcpy(static_cast<void*>(gd), before.get(), sizeof *gd);
    ASSERT_EQ(qdx_gd_BuildManeuverList(5), 0);
    EXPECT_EQ(std::memcmp(&three, &gd->output, sizeof three), 0) << "5 is taken as 3";
    EXPECT_NE(gd->output.maneuvers[0].node, before->output.maneuvers[2].node);
    EXPECT_EQ(ListFault(gd, qdx_rp_Route()), "");

    // A short route: its destination is in the window from the start.
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4215, 43.7300), {At(7.4190, 43.7360)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    const int32_t count = gd->output.count;
    ASSERT_GT(count, 0);
    ASSERT_EQ(gd->output.maneuvers[count - 1].type, 7);
    std::memcpy(static_cast<void*>(before.get()), gd, sizeof *gd);
    EXPECT_EQ(qdx_gd_BuildManeuverList(count), count >= 3 ? 0 : 4);
    if (count < 3) {
        EXPECT_EQ(std::memcmp(&before->output, &gd->output, sizeof gd->output), 0);
    }
}

// A saved route damaged so that its legs end before their links do: the junction lists and
// the drive keep inside each leg's count, and the drive still ends.
TEST(GdDrive, LegsCutShortAreFollowedWithoutAReadPastTheirLists)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4215, 43.7300), {At(7.4190, 43.7360), At(7.4282, 43.7394)}, 0x8), 0);
    PlannedRoute* r = qdx_rp_Route();
    ASSERT_EQ(r->legCount, 2);
    const struct {
        int32_t first, second;
    } cases[] = {{3, 4}, {1, 2}, {4, 0}};
    const int32_t n0 = qdx_rp_LegPointCount(&r->legs[0]), n1 = qdx_rp_LegPointCount(&r->legs[1]);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second) + " points");
        ASSERT_GT(n0, c.first);
        ASSERT_GT(n1, c.second);
        qdx_rp_SetLegPointCount(&r->legs[0], c.first);
        qdx_rp_SetLegPointCount(&r->legs[1], c.second);
        r->present = 1;
        qdx_gd_UpdateGuidance(1);
        EXPECT_GT(g.s.ctx.guidance->junctions.count, 0);
        EXPECT_EQ(ListFault(g.s.ctx.guidance, r), "");
        ASSERT_EQ(qdx_gd_StartSimulation(), 0);
        int32_t cls = 0, rc = 0;
        for (int i = 0; i < 500 && rc == 0; i++) {
            rc = qdx_gd_StepSimulation(i % 2 ? 45 : 15, &cls);
            ASSERT_EQ(ListFault(g.s.ctx.guidance, r), "") << "step " << i;
        }
        EXPECT_EQ(rc, 1) << "the drive ends";
        qdx_gd_StopSimulation();
        qdx_rp_SetLegPointCount(&r->legs[0], n0);
        qdx_rp_SetLegPointCount(&r->legs[1], n1);
    }
}

TEST(GdItinerary, PagingForwardToTheEndAndBackGivesTheSameEntries)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4215, 43.7300), {At(7.4190, 43.7360)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    ItineraryCursor c;
    ASSERT_EQ(qdx_gd_BeginItinerary(&g.s.ctx, 1, &c), 0);
    std::vector<ItineraryManeuver> forward;
    ItineraryManeuver m;
    int32_t rc = 0;
    for (int32_t n = 0; n < 200 && rc == 0; n++) {
        rc = qdx_gd_GetItineraryManeuver(&c, n, &m);
        ASSERT_GE(rc, 0) << n;
        forward.push_back(m);
        std::printf("itinerary %2d: kind %d point %d turn %d %5d m %s\n", n, m.kind, m.routePoint, m.turnClass,
                    m.distance, Name(m.name).c_str());
    }
    ASSERT_EQ(rc, 4) << "the last entry is the destination";
    EXPECT_EQ(qdx_gd_GetItineraryManeuver(&c, (int32_t)forward.size(), &m), -1) << "nothing past the end";
    for (size_t i = 1; i < forward.size(); i++) EXPECT_GE(forward[i].distance, forward[i - 1].distance);
    for (int32_t n = (int32_t)forward.size() - 1; n >= 0; n--) {
        ASSERT_GE(qdx_gd_GetItineraryManeuver(&c, n, &m), 0);
        EXPECT_EQ(std::memcmp(&m, &forward[(size_t)n], sizeof m), 0) << n;
    }
    ItineraryCursor idle{};
    EXPECT_EQ(qdx_gd_GetItineraryManeuver(&idle, 0, &m), -1) << "an inactive cursor";
}

// Entry 0 is the start itself; every later entry names a detailed road the avoid list can
// take, and nothing is answered for the start or for an entry the window does not hold.
TEST(GdItinerary, EntriesAfterTheStartGiveTheirRoadForTheAvoidList)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4215, 43.7300), {At(7.4350, 43.7445)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    ItineraryCursor c;
    ASSERT_EQ(qdx_gd_BeginItinerary(&g.s.ctx, 1, &c), 0);
    ItineraryManeuver m;
    ASSERT_EQ(qdx_gd_GetItineraryManeuver(&c, 0, &m), 0);
    EXPECT_EQ(m.kind, 7);
    EXPECT_EQ(m.routePoint, -1);
    EXPECT_EQ(m.distance, 0);
    int32_t tile = 0, link = 0;
    EXPECT_EQ(qdx_gd_GetItineraryManeuverPoint(&c, 0, &tile, &link), -1) << "the start has no road of its own";
    int32_t rc = 0, n = 1;
    for (; n < 200 && rc == 0; n++) {
        rc = qdx_gd_GetItineraryManeuver(&c, n, &m);
        ASSERT_GE(rc, 0) << n;
        ASSERT_EQ(qdx_gd_GetItineraryManeuverPoint(&c, n, &tile, &link), 0) << n;
        const int32_t level = qdx_mdb_TileLevelOfId(tile);
        EXPECT_TRUE(level == 1 || level == 2) << n << " level " << level;
        RouteAvoidItem item{};
        EXPECT_EQ(qdx_rp_DescribeLink(tile, link, &item), 0) << n;
    }
    EXPECT_EQ(rc, 4);
    EXPECT_EQ(qdx_gd_GetItineraryManeuverPoint(&c, n, &tile, &link), -1) << "past the end";
    // Far past the window's 24 entries the first ones are no longer held.
    if (n > 26) {
        EXPECT_EQ(qdx_gd_GetItineraryManeuverPoint(&c, 0, &tile, &link), -1);
    }
    ItineraryCursor idle{};
    EXPECT_EQ(qdx_gd_GetItineraryManeuverPoint(&idle, 1, &tile, &link), -1);
}

TEST(GdDrive, StepsFrom100MetresJumpFromItineraryPointToItineraryPoint)
{
    const struct {
        int32_t metres, cls;
    } classes[] = {{1, 0}, {29, 0}, {30, 1}, {49, 1}, {50, 2}, {99, 2}, {100, 3}, {600, 3}, {0, -1}, {601, -1}};
    for (const auto& c : classes) EXPECT_EQ(qdx_gd_StepSpeedClass(c.metres), c.cls) << c.metres;

    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4215, 43.7300), {At(7.4190, 43.7360)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    ItineraryCursor c;
    ASSERT_EQ(qdx_gd_BeginItinerary(&g.s.ctx, 1, &c), 0);
    std::vector<ItineraryManeuver> stops;
    ItineraryManeuver m;
    for (int32_t n = 0, rc = 0; n < 200 && rc == 0; n++) {
        rc = qdx_gd_GetItineraryManeuver(&c, n, &m);
        ASSERT_GE(rc, 0);
        if (m.kind == 7 && m.routePoint == -1) continue;  // the start is no place to jump to
        stops.push_back(m);
    }
    ASSERT_GE(stops.size(), 3u);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = -1, rc = 0;
    size_t jumps = 0;
    for (; jumps < stops.size() + 2 && rc == 0; jumps++) {
        rc = qdx_gd_StepSimulation(160, &cls);
        ASSERT_GE(rc, 0);
        EXPECT_EQ(cls, GD_SIM_JUMP);
        const ItineraryManeuver& at = stops[std::min(jumps, stops.size() - 1)];
        double off = qdx_geo_Distance(g.s.position.x, g.s.position.y, at.point.x, at.point.y);
        EXPECT_LT(off, 15.0) << "jump " << jumps << " lands on itinerary point " << jumps;
        EXPECT_EQ(qdx_loc_MatchClass(&g.s.position), LOC_CLASS_LOST) << "a jump's place is not matched";
    }
    EXPECT_EQ(rc, 1) << "the last jump reaches the destination";
    EXPECT_EQ(jumps, stops.size()) << "one jump per itinerary point";

    // A walking step after a jump goes on from where the jump landed, on the route again.
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    ASSERT_EQ(qdx_gd_StepSimulation(160, &cls), 0);
    ASSERT_EQ(qdx_gd_StepSimulation(160, &cls), 0);
    GdPoint landed{g.s.position.x, g.s.position.y};
    ASSERT_EQ(qdx_gd_StepSimulation(20, &cls), 0);
    EXPECT_EQ(cls, 0);
    double moved = qdx_geo_Distance(landed.x, landed.y, g.s.position.x, g.s.position.y);
    EXPECT_GT(moved, 5.0);
    EXPECT_LT(moved, 25.0);
    EXPECT_EQ(qdx_loc_MatchClass(&g.s.position), LOC_CLASS_MATCHED);
    EXPECT_EQ(qdx_loc_RouteRelation(&g.s.position), 1);
    int32_t metres = 0, seconds = 0;
    qdx_gd_GetTrackedRemainingDistanceTime(&metres, &seconds);
    EXPECT_NEAR(metres, stops.back().distance - stops[1].distance - 20, 30) << "guided from the landing place";
    qdx_gd_StopSimulation();
}

TEST(GdDrive, PositionContinuationCarriesThePositionOnAlongTheRoute)
{
    Guided g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4215, 43.7300), {At(7.4190, 43.7360)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    int32_t x = g.s.position.x, y = g.s.position.y;
    EXPECT_EQ(qdx_gd_TrackRouteProgress(630, 0, &x, &y, 821218, nullptr), -1) << "not seated yet";
    // The vehicle on the route a few hundred metres in, as matching publishes it.
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = 0;
    for (int i = 0; i < 20; i++) ASSERT_EQ(qdx_gd_StepSimulation(20, &cls), 0);
    CurrentPosition matched = g.s.position;
    qdx_gd_StopSimulation();
    g.s.position = matched;  // guidance followed the vehicle up to here
    int32_t seconds = 0;

    // Nothing accepted within the distance: no continuation.
    x = matched.x, y = matched.y;
    EXPECT_EQ(qdx_gd_TrackRouteProgress(7000, 1, &x, &y, 0, [](int32_t) { return 0; }), -1);
    // Off the route: no continuation.
    g.s.position.link = 60000;
    EXPECT_EQ(qdx_gd_TrackRouteProgress(7000, 1, &x, &y, 0, nullptr), -1);
    g.s.position = matched;

    ASSERT_EQ(qdx_gd_TrackRouteProgress(7000, 1, &x, &y, 0, nullptr), 0);
    EXPECT_LT(qdx_geo_Distance(x, y, matched.x, matched.y), 3.0) << "seated where the vehicle is";
    int32_t before = 0;
    qdx_gd_GetTrackedRemainingDistanceTime(&before, &seconds);
    EXPECT_GT(before, 1000) << "guided from the seat";
    // The controller's own step: 35 units a metre per second, 10 m/s here.
    ASSERT_EQ(qdx_gd_TrackRouteProgress(350, 0, &x, &y, 821218, nullptr), 0);
    int32_t after = 0;
    qdx_gd_GetTrackedRemainingDistanceTime(&after, &seconds);
    EXPECT_NEAR(before - after, 11, 3) << "a second at 10 m/s, not 350 m";
    before = after;
    int32_t last = before, steps = 0, rc = 0;
    GdPoint at{x, y};
    const int32_t hundredMetres = UnitsFor(100, matched);
    while (steps < 100) {
        rc = qdx_gd_TrackRouteProgress(hundredMetres, 0, &x, &y, 821218, nullptr);
        if (rc != 0) break;
        steps++;
        int32_t metres = 0;
        qdx_gd_GetTrackedRemainingDistanceTime(&metres, &seconds);
        if (metres == 0) break;  // arrived: guidance has finished the route
        EXPECT_NEAR(last - metres, 100, 12) << "step " << steps << " carries the vehicle 100 m on";
        EXPECT_EQ(qdx_loc_RouteRelation(&g.s.position), 1);
        EXPECT_EQ(g.s.position.speed, 60);
        EXPECT_GT(qdx_geo_Distance(x, y, at.x, at.y), 10.0) << "the position moves (bends make it less than 100 m)";
        at = GdPoint{x, y};
        last = metres;
    }
    EXPECT_NEAR(steps, before / 100, 1);
    const RouteLeg& leg = qdx_rp_Route()->legs[qdx_rp_Route()->legCount - 1];
    EXPECT_LT(qdx_geo_Distance(x, y, leg.endFoot.x, leg.endFoot.y), (double)GD_ARRIVAL_METRES + 5.0);
    EXPECT_EQ(qdx_rp_Route()->present, 0) << "arrival finished the route";
    EXPECT_EQ(qdx_gd_TrackRouteProgress(hundredMetres, 0, &x, &y, 821218, nullptr), 1) << "no route to go on along";
}

TEST(GdDrive, CloseManeuversMergeBelowSixtyMetres)
{
    // A left and, 20 m on, a right at a junction with no other way on (a street leads in
    // there one way only), which together take the driver on eastwards: 0 -> 1 east, at 1
    // the left 1 -> 2 north (and a stub on east 1 -> 5), at 2 the right 2 -> 3 east and the
    // street 4 -> 2 that only leads in.
    const MapcPoint p0{Deg(7.430), Deg(43.730)};
    const MapcPoint p1 = Off(p0, 90, 300), p2 = Off(p1, 0, 20);
    const std::vector<MapcPoint> pts = {p0, p1, p2, Off(p2, 90, 300), Off(p2, 0, 200), Off(p1, 90, 200)};
    ASSERT_EQ(WriteStreets(pts,
                           {{{0, 1, 5}, u"Quai", MDB_ONEWAY_BOTH},
                            {{1, 2}, u"Quai", MDB_ONEWAY_BOTH},
                            {{2, 3}, u"Quai", MDB_ONEWAY_BOTH},
                            {{4, 2}, u"Rue", MDB_ONEWAY_FORWARD}},
                           "gd_merge_map"),
              "");
    GuidedSession g;
    ASSERT_TRUE(g.open("gd_merge_map"));
    ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{(p0.x + p1.x) / 2, p0.y},
                           {RoutePlacePoint{(pts[2].x + pts[3].x) / 2, p2.y}}, 0x8),
              0);
    const PlannedRoute* r = qdx_rp_Route();
    std::vector<Maneuver> made;
    for (int32_t i = 0; i + 1 < qdx_rp_LegPointCount(&r->legs[0]); i++) {
        Maneuver m;
        if (qdx_gd_ClassifyJunction(g.s.ctx.mapDataStore, r, 0, i, &m) == 0) made.push_back(m);
    }
    size_t pair = 0;
    for (size_t i = 1; i < made.size() && !pair; i++)
        if (made[i].subType == 0x301 && made[i - 1].type == 0 && made[i - 1].turnCode == 2) pair = i;
    ASSERT_GT(pair, 0u);
    Maneuver prev = made[pair - 1], next = made[pair];
    const struct {
        int32_t apart;
        int32_t merged;
    } cases[] = {{0, 1}, {59, 1}, {60, 0}, {400, 0}};
    for (const auto& c : cases) {
        Maneuver p = prev, n = next;
        p.distance = 100;
        n.distance = 100 + c.apart;
        EXPECT_EQ(qdx_gd_MergeCloseManeuvers(g.s.ctx.mapDataStore, r, &p, &n), c.merged) << c.apart;
        EXPECT_EQ(p.outgoingLink, c.merged ? next.outgoingLink : prev.outgoingLink);
        EXPECT_EQ(std::memcmp(p.nameAhead, c.merged ? next.nameAhead : prev.nameAhead, sizeof p.nameAhead), 0);
    }
    // A route point is never merged into a turn.
    Maneuver p = prev, end{};
    end.type = GD_MANEUVER_ROUTE_POINT;
    end.leg = 0;
    end.routePoint = (int16_t)(qdx_rp_LegPointCount(&r->legs[0]) - 1);
    end.distance = p.distance + 10;
    EXPECT_EQ(qdx_gd_MergeCloseManeuvers(g.s.ctx.mapDataStore, r, &p, &end), 0);

    // Driven, the merged right never shows as a maneuver of its own.
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = 0, rc = 0;
    for (int i = 0; i < 2000 && rc == 0; i++) {
        rc = qdx_gd_StepSimulation(10, &cls);
        const GuidanceOutput* o = qdx_gd_Output();
        for (int32_t k = 0; k < o->count; k++)
            EXPECT_FALSE(o->maneuvers[k].node == next.node && o->maneuvers[k].point.x == next.point.x &&
                         o->maneuvers[k].point.y == next.point.y)
                << "step " << i;
    }
    qdx_gd_StopSimulation();
}

// What a simulated drive leaves on the route: the point it starts or lands on is marked 1,
// the points it drove into or jumped over 2; a stop clears the marks and the passed legs.
// Guidance asks the application for a redraw when a leg is passed and for a redraw with the
// settings saved at the destination.
namespace {

int g_redraws = 0, g_redrawSaves = 0;

struct GuidedWithHost : Guided {
    GuidedWithHost()
    {
        g_redraws = g_redrawSaves = 0;
        GuidanceHostView host{};
        host.requestMapRedraw = [] { g_redraws++; };
        host.requestMapRedrawAndSave = [] { g_redrawSaves++; };
        qdx_gd_SetHost(&s.ctx, &host);
    }
};

// The marks of every point of the route, leg by leg.
std::vector<std::vector<uint32_t>> Marks()
{
    std::vector<std::vector<uint32_t>> out;
    const PlannedRoute* r = qdx_rp_Route();
    for (int32_t l = 0; l < r->legCount; l++) {
        out.emplace_back();
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++) out.back().push_back(qdx_rp_PointMark(&r->legs[l].points[i]));
    }
    return out;
}

const RoutePlacePoint kFrom = At(7.4215, 43.7300), kVia = At(7.4190, 43.7360), kTo = At(7.4282, 43.7394);

}  // namespace

TEST(GdDrive, TheDriveMarksTheRoutePointsItPassesAndAStopClearsThem)
{
    GuidedWithHost g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, kFrom, {kVia, kTo}, 0x8), 0);
    ASSERT_EQ(qdx_rp_Route()->legCount, 2);
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    EXPECT_EQ(Marks()[0][0], 1u) << "the start";
    int32_t cls = 0, leg = 0, point = 0;
    while (qdx_gd_GetSimulationState(&g.s.ctx, &cls, &leg, &point) == 0 && leg == 0 && point < 2)
        ASSERT_EQ(qdx_gd_StepSimulation(25, &cls), 0);
    std::vector<uint32_t> walked = Marks()[0];
    for (int32_t i = 1; i <= point; i++) EXPECT_EQ(walked[i], 2u) << "driven into point " << i;
    for (size_t i = point + 1; i < walked.size(); i++) EXPECT_EQ(walked[i], 0u) << "ahead " << i;
    // Jumps until the drive lands in the second leg.
    for (int i = 0; i < 200 && leg == 0; i++) {
        ASSERT_EQ(qdx_gd_StepSimulation(150, &cls), 0);
        qdx_gd_GetSimulationState(&g.s.ctx, &cls, &leg, &point);
    }
    ASSERT_EQ(leg, 1);
    std::vector<std::vector<uint32_t>> jumped = Marks();
    for (uint32_t m : jumped[0]) EXPECT_EQ(m, 2u) << "the first leg is jumped over";
    for (int32_t i = 0; i < point; i++) EXPECT_EQ(jumped[1][i], 2u);
    EXPECT_EQ(jumped[1][point], 1u) << "where the jump landed";
    EXPECT_EQ(qdx_rp_LegPassed(&qdx_rp_Route()->legs[0]), 1);
    qdx_gd_StopSimulation();
    for (const std::vector<uint32_t>& l : Marks())
        for (uint32_t m : l) EXPECT_EQ(m, 0u);
    EXPECT_EQ(qdx_rp_LegPassed(&qdx_rp_Route()->legs[0]), 0) << "the drive's passing is undone";
}

// The map screens update guidance on every frame, also between the jumps of a fast drive;
// a jump of some hundred metres sets guidance up anew. The jumps go on from itinerary point
// to itinerary point all the same, past the via point too.
TEST(GdDrive, JumpsWithGuidanceUpdatedBetweenThemLandOnEveryItineraryPointPastTheViaPoint)
{
    GuidedWithHost g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, kFrom, {kVia, kTo}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    ItineraryCursor c;
    ASSERT_EQ(qdx_gd_BeginItinerary(&g.s.ctx, 1, &c), 0);
    std::vector<ItineraryManeuver> stops;
    ItineraryManeuver m;
    for (int32_t n = 0, rc = 0; n < 200 && rc == 0; n++) {
        rc = qdx_gd_GetItineraryManeuver(&c, n, &m);
        ASSERT_GE(rc, 0);
        if (m.kind == 7 && m.routePoint == -1) continue;
        stops.push_back(m);
    }
    ASSERT_GE(stops.size(), 4u);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = -1, rc = 0;
    size_t jumps = 0;
    for (; jumps < stops.size() + 2 && rc == 0; jumps++) {
        rc = qdx_gd_StepSimulation(160, &cls);
        ASSERT_GE(rc, 0) << "jump " << jumps << " of " << stops.size();
        const ItineraryManeuver& at = stops[std::min(jumps, stops.size() - 1)];
        EXPECT_LT(qdx_geo_Distance(g.s.position.x, g.s.position.y, at.point.x, at.point.y), 15.0)
            << "jump " << jumps << " lands on itinerary point " << jumps;
        qdx_gd_UpdateGuidance(0);
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(jumps, stops.size()) << "one jump per itinerary point";
    qdx_gd_StopSimulation();
}

// From the start the itinerary is the whole route's, whichever legs are passed already.
TEST(GdItinerary, FromTheStartItListsTheWholeRouteAlsoPastAViaPoint)
{
    GuidedWithHost g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, kFrom, {kVia, kTo}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    auto rows = [&](std::vector<ItineraryManeuver>* out) {
        ItineraryCursor c;
        ASSERT_EQ(qdx_gd_BeginItinerary(&g.s.ctx, 1, &c), 0);
        ItineraryManeuver m;
        for (int32_t n = 0, rc = 0; n < 200 && rc == 0; n++) {
            rc = qdx_gd_GetItineraryManeuver(&c, n, &m);
            ASSERT_GE(rc, 0) << n;
            out->push_back(m);
        }
    };
    std::vector<ItineraryManeuver> before, after;
    rows(&before);
    qdx_rp_MarkLegPassed(0);
    rows(&after);
    ASSERT_EQ(after.size(), before.size());
    for (size_t n = 0; n < before.size(); n++) EXPECT_EQ(std::memcmp(&after[n], &before[n], sizeof after[n]), 0) << n;
    qdx_rp_MarkLegPassed(1);
    ItineraryCursor c;
    EXPECT_EQ(qdx_gd_BeginItinerary(&g.s.ctx, 1, &c), -1) << "every leg passed";
}

TEST(GdDrive, PassingAViaPointRedrawsAndArrivalRedrawsAndSaves)
{
    GuidedWithHost g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, kFrom, {kVia, kTo}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    int32_t end = 0;
    std::vector<Step> steps = Drive(25, &end);
    ASSERT_EQ(end, 1);
    EXPECT_EQ(qdx_rp_Route()->present, 0);
    EXPECT_GE(g_redraws, 1) << "the via point's leg was passed";
    EXPECT_EQ(g_redrawSaves, 1) << "once, at the destination";
}

// The position continuation takes a leg's end foot itself once it is within 500 units of it:
// at the via point it lands exactly on the foot and goes on from the next leg.
TEST(GdDrive, PositionContinuationLandsOnTheViaPointAndGoesOnFromTheNextLeg)
{
    GuidedWithHost g;
    ASSERT_EQ(qdx_rps_Plan(&g.s, kFrom, {kVia, kTo}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    int32_t x = g.s.position.x, y = g.s.position.y;
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = 0;
    for (int i = 0; i < 3; i++) ASSERT_EQ(qdx_gd_StepSimulation(20, &cls), 0);
    CurrentPosition matched = g.s.position;
    qdx_gd_StopSimulation();
    g.s.position = matched;
    ASSERT_EQ(qdx_gd_TrackRouteProgress(7000, 1, &x, &y, 0, nullptr), 0);
    const RoutePlacePoint foot = qdx_rp_Route()->legs[0].endFoot;
    bool landed = false;
    const int32_t tenMetres = UnitsFor(10, matched);
    for (int i = 0; i < 400 && !landed; i++) {
        ASSERT_EQ(qdx_gd_TrackRouteProgress(tenMetres, 0, &x, &y, 821218, nullptr), 0) << "step " << i;
        landed = x == foot.x && y == foot.y;
    }
    EXPECT_TRUE(landed) << "the via point's foot itself";
    int32_t leg = 0, point = 0;
    qdx_gd_GetSimulationState(&g.s.ctx, &cls, &leg, &point);
    EXPECT_EQ(leg, 1);
    EXPECT_EQ(point, 0);
    ASSERT_EQ(qdx_gd_TrackRouteProgress(tenMetres, 0, &x, &y, 821218, nullptr), 0);
    EXPECT_FALSE(x == foot.x && y == foot.y) << "and on from there";
}

// Which event a maneuver raises: the sign of a fork whose branches are named while it counts
// as announced (bit 15), the sign of a motorway fork (type 13, low bits 3 or 5), nothing for
// other type-13 and type-6 maneuvers, the junction view for the rest. A sign's category is the
// skin's value for the arrangement in bits 8..14.
TEST(GdEvent, SignsForNamedForksAndMotorwayForksNothingForTollsAndInterchanges)
{
    GuidedWithHost g;
    qdx_gd_SetSkinValueSource(&g.s.ctx, [](int32_t index) { return 1000 + index; });
    ASSERT_EQ(qdx_rps_Plan(&g.s, kFrom, {kTo}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    int32_t cls = 0;
    ASSERT_EQ(qdx_gd_StepSimulation(20, &cls), 0);
    GuidanceOutput* out = const_cast<GuidanceOutput*>(qdx_gd_Output());
    ASSERT_GT(out->count, 0);
    const struct {
        int32_t type;
        uint16_t subType;
        int8_t forkNames;
        int32_t result, signKind, category;
    } cases[] = {
        {0, 0x8403, 2, 0, 2, 1000 + 0x04},   // a named fork, announced
        {0, 0x8503, 2, 0, 2, 1000 + 0x05},   // the same, the route on the right-hand branch
        {2, 0x8400, 2, 0, 2, 1000 + 0x04},   // our fork type with named branches
        {0, 0x0403, 2, 0, 0, 0},             // names, but not announced: the junction view
        {5, 0x8000, 2, 0, 2, 1000 + 0x00},   // leaving the fast road at a named fork
        {13, 0x8003, 0, 0, 2, 1000 + 0x00},  // a motorway fork
        {13, 0x8004, 0, -1, 0, 0},           // a toll station
        {6, 0x8000, 0, -1, 0, 0},            // an interchange passed
        {0, 0x0302, 0, 0, 0, 0},             // an ordinary turn
    };
    const uint16_t left[] = {'L', 0}, right[] = {'R', 0}, junction[] = {'J', 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 0x10000 + c.subType);
        Maneuver& m = out->maneuvers[0];
        m.type = c.type;
        m.subType = c.subType;
        m.forkNames = c.forkNames;
        m.announce = 1;
        m.distance = 50;
        m.node = 7000 + c.type;  // never the held event's node
        std::memcpy(m.signTexts[0], left, sizeof left);
        std::memcpy(m.signTexts[1], right, sizeof right);
        std::memcpy(m.junctionName, junction, sizeof junction);
        out->event = GuidanceEvent{};
        ASSERT_EQ(qdx_gd_BuildNextEvent(), c.result);
        if (c.result != 0) continue;
        EXPECT_EQ(out->event.signKind, c.signKind);
        EXPECT_EQ(out->event.category, c.category);
        EXPECT_EQ(out->event.node, m.node);
        if (c.signKind == 2) {
            EXPECT_EQ(out->event.signTexts[0][0], 'L');
            EXPECT_EQ(out->event.signTexts[1][0], 'R');
            EXPECT_EQ(out->event.name[0], 0) << "a sign has no junction name";
        } else {
            EXPECT_EQ(out->event.name[0], 'J');
        }
    }
    qdx_gd_StopSimulation();
}

// Node kinds from the map: a motorway interchange (OSM motorway_junction) and a toll station
// are compiled as node kinds 7 and 4, a toll station on a plain stretch of road becomes a node
// of the network, and guidance tells an interchange passed on the motorway as type 6.
TEST(GdInterchange, PassingAnInterchangeOnTheMotorwayIsTypeSix)
{
    auto at = [](double lon, double lat) { return MapcPoint{Deg(lon), Deg(lat)}; };
    MapcModel m;
    const MapcPoint pts[] = {at(7.430, 43.730), at(7.440, 43.730), at(7.450, 43.730), at(7.444, 43.726),
                             at(7.430, 43.740), at(7.435, 43.740), at(7.440, 43.740)};
    for (size_t i = 0; i < std::size(pts); i++) {
        m.nodes.push_back(pts[i]);
        m.nodeOsmIds.push_back((int64_t)i + 1);
    }
    m.nodeKinds = {0, MDB_NODE_KIND_INTERCHANGE, 0, 0, 0, MDB_NODE_KIND_TOLL, 0};
    auto road = [&](int64_t id, std::vector<uint32_t> nodes, uint8_t cls, uint8_t k, uint8_t kind, uint8_t oneway) {
        MapcRoad r{};
        r.osmId = id;
        r.nodes = nodes;
        r.roadClass = cls;
        r.classK = k;
        r.linkKind = kind;
        r.oneway = oneway;
        r.speed = cls == MDB_CLASS_MOTORWAY ? 110 : 30;
        m.roads.push_back(r);
    };
    road(1, {0, 1, 2}, MDB_CLASS_MOTORWAY, 66, 0, MDB_ONEWAY_FORWARD);
    road(2, {1, 3}, MDB_CLASS_MOTORWAY, 62, 1, MDB_ONEWAY_FORWARD);
    road(3, {4, 5, 6}, MDB_CLASS_RESIDENTIAL, 57, 0, MDB_ONEWAY_BOTH);
    ASSERT_EQ(rptest::WriteModelMap(m, "gd_interchange_map"), "");
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, "gd_interchange_map", 8u << 20), 0);
    std::vector<uint64_t> block(qdx_gd_GuidanceStateSize() / 8 + 1, 0);
    s.ctx.guidance = reinterpret_cast<GuidanceState*>(block.data());
    qdx_gd_InitGuidance(&s.ctx);

    // The kinds in the level-1 topology, the toll station a node of its own.
    const struct {
        MapcPoint p;
        uint32_t kind;
    } nodes[] = {{pts[1], MDB_NODE_KIND_INTERCHANGE}, {pts[5], MDB_NODE_KIND_TOLL}, {pts[0], 0}};
    for (const auto& c : nodes) {
        SCOPED_TRACE(c.kind);
        const TileId tile = qdx_mdb_TileIdAtPoint(1, c.p.x, c.p.y, nullptr);
        TileLayerView v;
        ASSERT_EQ(qdx_mdb_LockTileLayer(s.store, tile, MDB_KIND_TOPOLOGY, &v), MDB_OK);
        RoadTopology t;
        ASSERT_TRUE(qdx_mdb_ReadRoadTopology(&v, tile, &t));
        const int32_t node = qdx_mdb_TopoNodeAtPoint(&t, c.p.x, c.p.y);
        TopoNode n{};
        EXPECT_GE(node, 0) << "a node of the network";
        if (node >= 0) qdx_mdb_TopoNodeAt(&t, (uint32_t)node, &n);
        EXPECT_EQ((n.flags >> MDB_NF_KIND_SHIFT) & 0xFu, c.kind);
        qdx_mdb_ReleaseTileLayer(s.store, &v);
    }

    ASSERT_EQ(qdx_rps_Plan(&s, RoutePlacePoint{pts[0].x, pts[0].y}, {RoutePlacePoint{pts[2].x, pts[2].y}}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    const GuidanceOutput* out = qdx_gd_Output();
    const Maneuver* six = nullptr;
    for (int32_t k = 0; k < out->count; k++)
        if (out->maneuvers[k].point.x == pts[1].x && out->maneuvers[k].point.y == pts[1].y) six = &out->maneuvers[k];
    ASSERT_NE(six, nullptr) << "the interchange is in the window";
    EXPECT_EQ(six->type, 6);
    EXPECT_EQ(six->subType, 0);
    qdx_rps_Close(&s);
}

namespace {

// A straight model map of points along 43.730 N from 7.430 E, `step` degrees apart, with the
// given roads (node index lists) and node kinds; the roads get their class's speed.
struct LineRoad {
    std::vector<uint32_t> nodes;
    uint8_t roadClass;
    uint8_t oneway;
};
std::vector<MapcPoint> LineMap(const char* folder, int32_t count, double step, const std::vector<LineRoad>& roads,
                               const std::vector<uint8_t>& kinds, const std::vector<MapcPoint>& extra = {})
{
    MapcModel m;
    std::vector<MapcPoint> pts;
    for (int32_t i = 0; i < count; i++) pts.push_back(MapcPoint{Deg(7.430 + step * i), Deg(43.730)});
    for (const MapcPoint& p : extra) pts.push_back(p);
    for (size_t i = 0; i < pts.size(); i++) {
        m.nodes.push_back(pts[i]);
        m.nodeOsmIds.push_back((int64_t)i + 1);
    }
    m.nodeKinds = kinds;
    m.nodeKinds.resize(pts.size(), 0);
    int64_t id = 1;
    for (const LineRoad& r : roads) {
        MapcRoad road{};
        road.osmId = id++;
        road.nodes = r.nodes;
        road.roadClass = r.roadClass;
        road.classK = r.roadClass == MDB_CLASS_MOTORWAY  ? 66
                      : r.roadClass == MDB_CLASS_TRUNK   ? 65
                      : r.roadClass == MDB_CLASS_PRIMARY ? 63
                                                         : 57;
        road.oneway = r.oneway;
        road.speed = r.roadClass == MDB_CLASS_MOTORWAY ? 110 : r.roadClass == MDB_CLASS_RESIDENTIAL ? 30 : 50;
        road.name = u"Road " + std::u16string(1, (char16_t)(u'A' + id));
        m.roads.push_back(road);
    }
    EXPECT_EQ(rptest::WriteModelMap(m, folder), "");
    return pts;
}

}  // namespace

// The route state's options: with 0x100 a road that changes into road class 1 (sub-type 1)
// or out of it (0) is a maneuver, and with 0x200 as well a toll station on the way is one
// (type 13, 0x8004); 0x200 alone does nothing. The arrival distance is the state's byte,
// 75 m when it is 0.
TEST(GdJunction, RouteStateOptionsMakeRoadClassChangesAndTollStationsManeuvers)
{
    // 0 -primary- 1 -trunk- 2 -trunk- 3 (toll) -trunk- 4 -primary- 5
    const auto pts = LineMap("gd_options_map", 6, 0.004,
                             {{{0, 1}, MDB_CLASS_PRIMARY, MDB_ONEWAY_FORWARD},
                              {{1, 2, 3, 4}, MDB_CLASS_TRUNK, MDB_ONEWAY_FORWARD},
                              {{4, 5}, MDB_CLASS_PRIMARY, MDB_ONEWAY_FORWARD},
                              {{6, 7}, MDB_CLASS_RESIDENTIAL, MDB_ONEWAY_BOTH}},
                             {0, 0, 0, MDB_NODE_KIND_TOLL, 0, 0},
                             {MapcPoint{Deg(7.430), Deg(43.740)}, MapcPoint{Deg(7.440), Deg(43.740)}});
    GuidedSession g;
    ASSERT_TRUE(g.open("gd_options_map"));
    EXPECT_EQ(g.routeState[GD_ROUTE_STATE_ARRIVAL], GD_ARRIVAL_METRES) << "set when it is 0";
    g.routeState[GD_ROUTE_STATE_ARRIVAL] = 70;
    EXPECT_EQ(qdx_gd_ArrivalMetres(&g.s.ctx), 70);
    ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{pts[0].x + Deg(0.001), pts[0].y},
                           {RoutePlacePoint{pts[5].x - Deg(0.001), pts[5].y}}, 0x8),
              0);
    struct Case {
        uint32_t options;
        std::vector<std::pair<int32_t, uint16_t>> want;  // (type, sub-type) ahead, the destination last
    } const cases[] = {
        {0, {{7, 0}}},
        {GD_OPTION_TOLL, {{7, 0}}},
        {GD_OPTION_CLASS1_CHANGE, {{3, 1}, {3, 0}, {7, 0}}},
        {GD_OPTION_CLASS1_CHANGE | GD_OPTION_TOLL, {{3, 1}, {13, 0x8004}, {3, 0}, {7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "options 0x" << std::hex << c.options);
        qdx_core_PutLeU32(&g.routeState[GD_ROUTE_STATE_OPTIONS],
                          c.options | (70u << 16) | GD_OPTION_SIGN_KIND7);  // the arrival byte shares the word
        qdx_gd_UpdateGuidance(1);
        const GuidanceOutput* out = qdx_gd_Output();
        std::vector<std::pair<int32_t, uint16_t>> got;
        for (int32_t k = 0; k < out->count; k++) got.push_back({out->maneuvers[k].type, out->maneuvers[k].subType});
        EXPECT_EQ(got, c.want);
        for (int32_t k = 0; k < out->count; k++)
            if (out->maneuvers[k].type == 13) {
                EXPECT_EQ(out->maneuvers[k].point.x, pts[3].x);
            }
    }
}

// On a motorway, beyond a full window without an interchange, the next interchange ahead
// fills the output's last slot (the count stays 3); where none lies ahead the destination
// may take that slot as before.
TEST(GdJunction, TheNextInterchangeOnTheMotorwayFillsTheLookAheadSlot)
{
    // A one-way motorway 0..7 with an exit ramp at node 5, an interchange.
    const auto pts = LineMap("gd_lookahead_map", 8, 0.01,
                             {{{0, 1, 2, 3, 4, 5, 6, 7}, MDB_CLASS_MOTORWAY, MDB_ONEWAY_FORWARD},
                              {{5, 8}, MDB_CLASS_PRIMARY, MDB_ONEWAY_FORWARD}},
                             {0, 0, 0, 0, 0, MDB_NODE_KIND_INTERCHANGE, 0, 0},
                             {MapcPoint{Deg(7.482), Deg(43.726)}});
    GuidedSession g;
    ASSERT_TRUE(g.open("gd_lookahead_map"));
    auto mid = [&](int i) { return RoutePlacePoint{(pts[i].x + pts[i + 1].x) / 2, pts[i].y}; };
    struct Case {
        RoutePlacePoint destination;
        int32_t count;
        int32_t lastSlotType;
        int32_t lastSlotX;
    } const cases[] = {
        {mid(6), 3, 6, pts[5].x},   // the interchange at node 5 lies ahead of the destination
        {mid(4), 4, 7, mid(4).x},   // none before the destination: it is the fourth maneuver
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{pts[0].x + Deg(0.002), pts[0].y},
                               {mid(1), mid(2), mid(3), c.destination}, 0x8),
                  0);
        qdx_gd_UpdateGuidance(1);
        const GuidanceOutput* out = qdx_gd_Output();
        ASSERT_EQ(out->count, c.count);
        for (int32_t k = 0; k < 3; k++) EXPECT_EQ(out->maneuvers[k].type, 7) << "the three via points";
        const Maneuver& last = out->maneuvers[GD_LOOK_AHEAD_SLOT];
        EXPECT_EQ(last.type, c.lastSlotType);
        EXPECT_NEAR(last.point.x, c.lastSlotX, Deg(0.0005));
        EXPECT_GT(last.distance, out->maneuvers[2].distance);
    }
}

// Joining a motorway is type 4 (sub-type 0), leaving it type 5 with bit 15 set, whether the
// junction has a side road or the slower road simply runs on into the motorway; joined
// straight on with nothing else there, the turn reads as straight on (code 0).
TEST(GdJunction, JoiningAndLeavingTheMotorwayAreToldAsSuch)
{
    struct Case {
        const char* folder;
        std::vector<LineRoad> roads;
        std::vector<MapcPoint> extra;
        int32_t from, to;                                 // the roads the route starts and ends on (first two nodes)
        std::vector<std::pair<int32_t, uint16_t>> want;  // (type, sub-type) ahead, the destination last
        std::vector<int32_t> at;                          // the nodes of the two maneuvers
        int32_t joinCode;
    } const cases[] = {
        // Slip roads: in from node 4 to 1, out from 2 to node 5, the motorway 0..3.
        {"gd_fast_ramps_map",
         {{{0, 1, 2, 3}, MDB_CLASS_MOTORWAY, MDB_ONEWAY_FORWARD},
          {{4, 1}, MDB_CLASS_PRIMARY, MDB_ONEWAY_FORWARD},
          {{2, 5}, MDB_CLASS_PRIMARY, MDB_ONEWAY_FORWARD}},
         {MapcPoint{Deg(7.435), Deg(43.727)}, MapcPoint{Deg(7.455), Deg(43.727)}},
         1, 2, {{4, 0}, {5, 0x8000}, {7, 0}}, {1, 2}, -1},
        // A primary road 0-1 that runs on as the motorway 1..2 and becomes primary again at 2.
        {"gd_fast_line_map",
         {{{0, 1}, MDB_CLASS_PRIMARY, MDB_ONEWAY_FORWARD},
          {{1, 2}, MDB_CLASS_MOTORWAY, MDB_ONEWAY_FORWARD},
          {{2, 3}, MDB_CLASS_PRIMARY, MDB_ONEWAY_FORWARD}},
         {},
         0, 2, {{4, 0}, {7, 0}}, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto pts = LineMap(c.folder, 4, 0.01, c.roads, {0, 0, 0, 0}, c.extra);
        GuidedSession g;
        ASSERT_TRUE(g.open(c.folder));
        auto along = [&](const LineRoad& r, double t) {
            const MapcPoint& p = pts[r.nodes[0]];
            const MapcPoint& q = pts[r.nodes[1]];
            return RoutePlacePoint{(int32_t)(p.x + (q.x - p.x) * t), (int32_t)(p.y + (q.y - p.y) * t)};
        };
        ASSERT_EQ(qdx_rps_Plan(&g.s, along(c.roads[c.from], 0.2), {along(c.roads[c.to], 0.8)}, 0x8), 0);
        qdx_gd_UpdateGuidance(1);
        const GuidanceOutput* out = qdx_gd_Output();
        std::vector<std::pair<int32_t, uint16_t>> got;
        for (int32_t k = 0; k < out->count; k++) got.push_back({out->maneuvers[k].type, out->maneuvers[k].subType});
        EXPECT_EQ(got, c.want);
        for (size_t k = 0; k < c.at.size() && k < (size_t)out->count; k++)
            EXPECT_EQ(out->maneuvers[k].point.x, pts[c.at[k]].x) << k;
        if (c.joinCode >= 0 && out->count > 0) {
            EXPECT_EQ(out->maneuvers[0].turnCode, c.joinCode);
        }
    }
}

// A minor road crossing a dual carriageway whose two halves lie 78 m apart: the link between
// them is marked as inside the junction (link kind 4). A turn over both halves is one
// maneuver, placed at the node where the route really turns, with the turn of the whole
// crossing; the same map with an ordinary link between the halves tells two turns there.
TEST(GdJunction, ATurnAcrossADualCarriagewayIsOneManeuverAtTheNodeThatTurns)
{
    auto at = [](double lon, double lat) { return MapcPoint{Deg(lon), Deg(lat)}; };
    // 0 -> 1 -> 2 the eastbound half, 3 -> 4 -> 5 the westbound half, 1 - 4 between them,
    // 6 - 1 the minor road to the south and 4 - 7 to the north.
    const MapcPoint pts[] = {at(7.430, 43.7300), at(7.435, 43.7300), at(7.440, 43.7300), at(7.440, 43.7307),
                             at(7.435, 43.7307), at(7.430, 43.7307), at(7.435, 43.7260), at(7.435, 43.7350)};
    auto mapWith = [&](const char* folder, uint8_t middleKind) {
        MapcModel m;
        for (size_t i = 0; i < std::size(pts); i++) {
            m.nodes.push_back(pts[i]);
            m.nodeOsmIds.push_back((int64_t)i + 1);
        }
        m.nodeKinds.assign(std::size(pts), 0);
        auto road = [&](int64_t id, std::vector<uint32_t> nodes, uint8_t cls, uint8_t k, uint8_t kind, uint8_t oneway,
                        const char16_t* name) {
            MapcRoad r{};
            r.osmId = id;
            r.nodes = nodes;
            r.roadClass = cls;
            r.classK = k;
            r.linkKind = kind;
            r.oneway = oneway;
            r.speed = cls == MDB_CLASS_PRIMARY ? 50 : 30;
            r.name = name;
            m.roads.push_back(r);
        };
        road(1, {0, 1, 2}, MDB_CLASS_PRIMARY, 63, 0, MDB_ONEWAY_FORWARD, u"Boulevard");
        road(2, {3, 4, 5}, MDB_CLASS_PRIMARY, 63, 0, MDB_ONEWAY_FORWARD, u"Boulevard");
        road(3, {1, 4}, MDB_CLASS_RESIDENTIAL, 57, middleKind, MDB_ONEWAY_BOTH, u"Rue");
        road(4, {6, 1}, MDB_CLASS_RESIDENTIAL, 57, 0, MDB_ONEWAY_BOTH, u"Rue");
        road(5, {4, 7}, MDB_CLASS_RESIDENTIAL, 57, 0, MDB_ONEWAY_BOTH, u"Rue");
        EXPECT_EQ(rptest::WriteModelMap(m, folder), "");
    };
    mapWith("gd_crossing_map", GD_LINK_KIND_INTERNAL);
    mapWith("gd_crossing_plain_map", 0);
    auto mid = [&](int a, int b) { return RoutePlacePoint{(pts[a].x + pts[b].x) / 2, (pts[a].y + pts[b].y) / 2}; };
    struct Case {
        const char* name;
        const char* folder;
        RoutePlacePoint from, to;
        std::vector<int32_t> nodes;  // where the maneuvers before the destination lie
        int32_t turnCode;            // of the first one
    } const cases[] = {
        {"turning back over the middle", "gd_crossing_map", mid(0, 1), mid(4, 5), {1}, 4},
        {"left into the minor road", "gd_crossing_map", mid(0, 1), mid(4, 7), {1}, 2},
        {"left onto the far half", "gd_crossing_map", mid(6, 1), mid(4, 5), {4}, 2},
        {"turning back over an ordinary link", "gd_crossing_plain_map", mid(0, 1), mid(4, 5), {1, 4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuidedSession g;
        ASSERT_TRUE(g.open(c.folder));
        ASSERT_EQ(qdx_rps_Plan(&g.s, c.from, {c.to}, 0x8), 0);
        qdx_gd_UpdateGuidance(1);
        const GuidanceOutput* out = qdx_gd_Output();
        std::printf("%s:", c.name);
        std::vector<int32_t> got;
        for (int32_t k = 0; k < out->count; k++) {
            const Maneuver& m = out->maneuvers[k];
            std::printf(" [type %d sub 0x%x code %d %d m]", m.type, m.subType, m.turnCode, m.distance);
            if (m.type == GD_MANEUVER_ROUTE_POINT) continue;
            int32_t node = -1;
            for (int32_t n = 0; n < (int32_t)std::size(pts); n++)
                if (m.point.x == pts[n].x && m.point.y == pts[n].y) node = n;
            got.push_back(node);
        }
        std::printf("\n");
        EXPECT_EQ(got, c.nodes);
        ASSERT_GT(out->count, 1);
        const Maneuver& first = out->maneuvers[0];
        EXPECT_EQ(first.type, 0);
        EXPECT_EQ(first.turnCode, c.turnCode);
        // Its links are those of the node it lies at: the vehicle passes it there.
        const RoutePoint* p = &qdx_rp_Route()->legs[first.leg].points[first.routePoint];
        EXPECT_EQ(first.incomingLink, p->link);
        EXPECT_EQ(first.outgoingLink, qdx_rp_Route()->legs[first.leg].points[first.routePoint + 1].link);
        EXPECT_EQ(p->nodeX, first.point.x);
        EXPECT_EQ(p->nodeY, first.point.y);
    }
}

// A turn of 90 degrees spread over two bends of a junction, neither of which turns by more
// than 60 degrees, lies at the bend that turns more.
TEST(GdJunction, AJunctionOfGentleBendsPutsItsTurnAtTheSharperBend)
{
    struct Case {
        const char* folder;
        double firstBend;  // degrees left at the junction's first node; the second makes 90 in all
        int32_t node;      // 1 the first node, 2 the second
    } const cases[] = {{"gd_bends_late_map", 40, 2}, {"gd_bends_early_map", 50, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // 0 -> 1 eastwards, 1 -> 2 the link inside the junction (80 m), 2 -> 3 northwards;
        // stubs at both nodes (1 -> 4 south, 2 -> 5 straight on) make them junctions.
        // Headings are read in map units, east and north alike: the points are laid out so.
        auto off = [](const MapcPoint& p, double heading, double metres) {
            const double r = heading * M_PI / 180.0;
            return MapcPoint{p.x + Deg(metres * std::sin(r) / 111320.0), p.y + Deg(metres * std::cos(r) / 111320.0)};
        };
        const MapcPoint p0{Deg(7.430), Deg(43.730)};
        const MapcPoint p1 = off(p0, 90, 400);
        const double inside = 90 - c.firstBend;
        const MapcPoint p2 = off(p1, inside, 80);
        const MapcPoint pts[] = {p0, p1, p2, off(p2, 0, 400), off(p1, 180, 200), off(p2, inside, 200)};
        MapcModel m;
        for (size_t i = 0; i < std::size(pts); i++) {
            m.nodes.push_back(pts[i]);
            m.nodeOsmIds.push_back((int64_t)i + 1);
        }
        m.nodeKinds.assign(std::size(pts), 0);
        const struct {
            std::vector<uint32_t> nodes;
            uint8_t kind;
            const char16_t* name;
        } roads[] = {{{0, 1}, 0, u"West"}, {{1, 2}, GD_LINK_KIND_INTERNAL, u"Middle"}, {{2, 3}, 0, u"North"},
                     {{1, 4}, 0, u"South"}, {{2, 5}, 0, u"On"}};
        int64_t id = 1;
        for (const auto& r : roads) {
            MapcRoad road{};
            road.osmId = id++;
            road.nodes = r.nodes;
            road.roadClass = MDB_CLASS_RESIDENTIAL;
            road.classK = 57;
            road.linkKind = r.kind;
            road.oneway = MDB_ONEWAY_BOTH;
            road.speed = 30;
            road.name = r.name;
            m.roads.push_back(road);
        }
        ASSERT_EQ(rptest::WriteModelMap(m, c.folder), "");
        GuidedSession g;
        ASSERT_TRUE(g.open(c.folder));
        ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{(p0.x + p1.x) / 2, p0.y},
                               {RoutePlacePoint{(pts[2].x + pts[3].x) / 2, (pts[2].y + pts[3].y) / 2}}, 0x8),
                  0);
        qdx_gd_UpdateGuidance(1);
        const GuidanceOutput* out = qdx_gd_Output();
        ASSERT_EQ(out->count, 2);
        const Maneuver& turn = out->maneuvers[0];
        std::printf("first bend %.0f: type %d sub 0x%x code %d %d m\n", c.firstBend, turn.type, turn.subType,
                    turn.turnCode, turn.distance);
        EXPECT_EQ(turn.type, 0);
        EXPECT_EQ(turn.turnCode, 2) << "the left of the whole junction";
        EXPECT_EQ(turn.point.x, pts[c.node].x);
        EXPECT_EQ(turn.point.y, pts[c.node].y);
    }
}

// A fork whose branches part to either side and then run on nearly side by side, each bending
// a little towards the other: over their first tens of metres the right-hand branch heads a
// little left of the left-hand one. The side the route keeps is where its branch leaves the
// node, right or left of the other.
TEST(GdJunction, AForkKeepsTheSideItsBranchLeavesOnWhereTheBranchesRunOnSideBySide)
{
    // 0 -> 1 eastwards; at 1 the right branch 1 -> 2 -> 3 leaves to the south-east and bends
    // to 87 degrees, the left one 1 -> 4 -> 5 to the north-east and bends to 93.
    const MapcPoint p0{Deg(7.430), Deg(43.730)};
    const MapcPoint p1 = Off(p0, 90, 400);
    const MapcPoint p2 = Off(p1, 135, 12), p4 = Off(p1, 45, 12);
    const std::vector<MapcPoint> pts = {p0, p1, p2, Off(p2, 87, 60), p4, Off(p4, 93, 60)};
    ASSERT_EQ(WriteStreets(pts,
                           {{{0, 1}, u"West", MDB_ONEWAY_BOTH},
                            {{1, 2, 3}, u"Right", MDB_ONEWAY_BOTH},
                            {{1, 4, 5}, u"Left", MDB_ONEWAY_BOTH}},
                           "gd_fork_sides_map"),
              "");
    struct Case {
        const char* name;
        int32_t a, b;  // the branch's long part, where the route ends
        int32_t code, exitClass;
    } const cases[] = {{"right branch", 2, 3, 20, 6}, {"left branch", 4, 5, 21, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuidedSession g;
        ASSERT_TRUE(g.open("gd_fork_sides_map"));
        ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{(p0.x + p1.x) / 2, p0.y},
                               {RoutePlacePoint{(pts[c.a].x + pts[c.b].x) / 2, (pts[c.a].y + pts[c.b].y) / 2}}, 0x8),
                  0);
        qdx_gd_UpdateGuidance(1);
        const GuidanceOutput* out = qdx_gd_Output();
        ASSERT_EQ(out->count, 2);
        const Maneuver& fork = out->maneuvers[0];
        EXPECT_EQ(fork.type, 2);
        EXPECT_EQ(fork.turnCode, c.code);
        EXPECT_EQ(fork.exitClass, c.exitClass);
        EXPECT_EQ(fork.point.x, p1.x);
    }
}

// A fork whose left branch turns right 20 m on, at a junction with no other way on: the
// turn merges into the fork, which still says keep left, its exit class the turn of both.
TEST(GdJunction, ATurnMergedIntoAForkKeepsTheForksWords)
{
    // 0 -> 1 eastwards; at 1 the left branch 1 -> 2 (heading 65, 20 m), then 2 -> 3 south;
    // the right branch 1 -> 5 (heading 115); the street 4 -> 2 only leads in.
    const MapcPoint p0{Deg(7.430), Deg(43.730)};
    const MapcPoint p1 = Off(p0, 90, 300), p2 = Off(p1, 65, 20);
    const std::vector<MapcPoint> pts = {p0, p1, p2, Off(p2, 180, 300), Off(p2, 0, 200), Off(p1, 115, 300)};
    ASSERT_EQ(WriteStreets(pts,
                           {{{0, 1}, u"West", MDB_ONEWAY_BOTH},
                            {{1, 2, 3}, u"Left", MDB_ONEWAY_BOTH},
                            {{1, 5}, u"Right", MDB_ONEWAY_BOTH},
                            {{4, 2}, u"Rue", MDB_ONEWAY_FORWARD}},
                           "gd_fork_merge_map"),
              "");
    GuidedSession g;
    ASSERT_TRUE(g.open("gd_fork_merge_map"));
    const MapcPoint to = Off(p2, 180, 200);
    ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{(p0.x + p1.x) / 2, p0.y}, {RoutePlacePoint{to.x, to.y}}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    const GuidanceOutput* out = qdx_gd_Output();
    ASSERT_EQ(out->count, 2) << "the turn at 2 is merged into the fork";
    const Maneuver& fork = out->maneuvers[0];
    EXPECT_EQ(fork.type, 2);
    EXPECT_EQ(fork.turnCode, 21);
    EXPECT_EQ(fork.exitClass, 5);
    EXPECT_EQ(fork.point.x, p1.x);
}

// A road that turns back: it leaves the junction to the driver's left and then runs back
// north a little west of the way the driver came, so that over tens of metres it seems to
// lie on the right. The turn is told on the side the road leaves on.
TEST(GdJunction, ATurnBackIsToldOnTheSideTheRoadLeavesOn)
{
    // 0 -> 1 southwards, 1 -> 2 straight on; the route's road 1 -> 3 (8 m heading 80, to
    // the driver's left) -> 4 (80 m heading 355).
    const MapcPoint p0{Deg(7.430), Deg(43.735)};
    const MapcPoint p1 = Off(p0, 180, 300), p3 = Off(p1, 80, 8);
    const std::vector<MapcPoint> pts = {p0, p1, Off(p1, 180, 200), p3, Off(p3, 355, 80)};
    ASSERT_EQ(WriteStreets(pts, {{{0, 1, 2}, u"Avenue", MDB_ONEWAY_BOTH}, {{1, 3, 4}, u"Rue", MDB_ONEWAY_BOTH}},
                           "gd_turn_back_map"),
              "");
    GuidedSession g;
    ASSERT_TRUE(g.open("gd_turn_back_map"));
    const MapcPoint from = Off(p0, 180, 100), to = Off(p3, 355, 60);
    ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{from.x, from.y}, {RoutePlacePoint{to.x, to.y}}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    const GuidanceOutput* out = qdx_gd_Output();
    ASSERT_EQ(out->count, 2);
    const Maneuver& turn = out->maneuvers[0];
    EXPECT_EQ(turn.type, 0);
    EXPECT_EQ(turn.exitClass, 3) << "sharp left";
    EXPECT_EQ(turn.turnCode, 3);
    EXPECT_EQ(turn.point.x, p1.x);
}

// A street that runs towards a main road and hooks into it over its last metres: over tens
// of metres it heads the way the main road goes on to the right, but at the junction the
// driver faces the main road and must turn right onto it (left runs the other way). The
// turn is told, as a right turn, at that junction.
TEST(GdJunction, AStreetThatHooksIntoTheMainRoadTellsTheTurnOntoIt)
{
    // 0 -> 1 the street heading 112 degrees for 60 m, 1 -> 2 its hook of 12 m heading north;
    // 3 -> 2 -> 4 the main road heading 115 through the junction 2.
    const MapcPoint p0{Deg(7.430), Deg(43.730)};
    const MapcPoint p1 = Off(p0, 112, 60), p2 = Off(p1, 0, 12);
    const std::vector<MapcPoint> pts = {p0, p1, p2, Off(p2, 295, 200), Off(p2, 115, 200)};
    ASSERT_EQ(WriteStreets(pts, {{{0, 1, 2}, u"Avenue", MDB_ONEWAY_BOTH}, {{3, 2, 4}, u"Route", MDB_ONEWAY_BOTH}},
                           "gd_hook_map"),
              "");
    GuidedSession g;
    ASSERT_TRUE(g.open("gd_hook_map"));
    const MapcPoint from = Off(p0, 112, 20), to = Off(p2, 115, 150);
    ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{from.x, from.y}, {RoutePlacePoint{to.x, to.y}}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    const GuidanceOutput* out = qdx_gd_Output();
    ASSERT_EQ(out->count, 2);
    const Maneuver& turn = out->maneuvers[0];
    EXPECT_EQ(turn.type, 0);
    EXPECT_EQ(turn.turnCode, 5);
    EXPECT_EQ(turn.point.x, p2.x);
    EXPECT_EQ(turn.point.y, p2.y);
}

// The junction view turns the map by 90 degrees less the event's approach heading, and the
// split view's marker likewise: the heading must be the direction the vehicle drives into
// the junction, counter-clockwise from east, so that the road of approach points up (a sign
// event's too: without a sign picture its view draws the roads). The
// truth is the vehicle's own last step of 10 m into each junction; guidance takes the
// approach over a longer piece of the road, which on a bend differs by tens of degrees,
// never by the quarter or half turn that would lay the road of approach aside or upside down.
TEST(GdDrive, TheNextEventsHeadingIsTheDirectionOfApproach)
{
    Guided g;
    struct Case {
        const char* name;
        RoutePlacePoint from, to;
    } const cases[] = {
        {"La Condamine to the Casino", At(7.4197, 43.7351), At(7.4282, 43.7394)},
        {"Fontvieille to La Condamine", At(7.4215, 43.7300), At(7.4190, 43.7360)},
        {"Monaco-Ville to the Casino, by the hairpin of a sign event", At(7.422374, 43.729933), At(7.4283, 43.7393)},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(qdx_rps_Plan(&g.s, c.from, {c.to}, 0x8), 0);
        qdx_gd_UpdateGuidance(1);
        ASSERT_EQ(qdx_gd_StartSimulation(), 0);
        int32_t px = g.s.position.x, py = g.s.position.y;
        for (int i = 0; i < 5000; i++) {
            int32_t cls = 0;
            int32_t rc = qdx_gd_StepSimulation(10, &cls);
            const GuidanceOutput* out = qdx_gd_Output();
            const GuidanceEvent& e = out->event;
            const CurrentPosition& p = g.s.position;
            int32_t ahead = -1;  // metres along the route to the event's junction
            for (int k = 0; k < out->count; k++)
                if (out->maneuvers[k].node == e.node && out->maneuvers[k].point.x == e.point.x)
                    ahead = out->maneuvers[k].distance;
            if (e.node > 0 && ahead > 0 && ahead < 10) {
                double mx = 0, my = 0;
                qdx_geo_MetresPerUnitD(p.x, p.y, &mx, &my);
                const double truth = std::atan2((p.y - py) * my, (p.x - px) * mx) * 180 / M_PI;
                double off = std::fmod(std::fabs(e.heading - truth), 360.0);
                if (off > 180) off = 360 - off;
                EXPECT_LT(off, 60) << "node " << e.node << ": heading " << e.heading << ", driven towards "
                                   << std::lround(truth < 0 ? truth + 360 : truth);
                checked++;
            }
            px = p.x, py = p.y;
            if (rc != 0) break;
        }
        qdx_gd_StopSimulation();
    }
    EXPECT_GE(checked, 8) << "approaches seen";
}


// A vehicle that jumps ahead (a long GPS gap, a tunnel) has guidance set up anew at the
// next fix, and with it the memory of what was announced: the maneuver ahead is announced at
// once, in the band it now lies in, even where that band is no step of the road's profile.
// Kept, the memory would wait for a later step: 201 to 250 m before a turn on a town street
// lies in no step but the last, and on a fast road below 300 m there is none, so the turn
// the driver jumped towards would go unannounced.
TEST(GdDrive, AJumpAheadAnnouncesTheManeuverAtOnce)
{
    Guided g;
    std::vector<uint64_t> voice(qdx_vc_VoiceStateSize() / 8 + 1, 0);
    g.s.ctx.voice = reinterpret_cast<VoiceState*>(voice.data());
    const RoutePlacePoint from = At(7.4187, 43.7277), to = At(7.4366, 43.7496);
    auto start = [&] {
        ASSERT_EQ(qdx_rps_Plan(&g.s, from, {to}, 0x8), 0);
        qdx_gd_UpdateGuidance(1);
        ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    };
    struct Seen {
        int step;
        CurrentPosition at;
        Maneuver next;
    };
    // The first drive finds a place 201..250 m before a maneuver and the last place before
    // it, more than a jump's 10,500 units back, with the same maneuver ahead (by then the
    // schedule knows it: the places just past the junction before are left out by its 30 m).
    start();
    std::vector<Seen> seen;
    VoiceValue values[GD_PROMPT_ITEMS];
    for (int i = 0; i < 2000; i++) {
        int32_t cls = 0;
        if (qdx_gd_StepSimulation(10, &cls) != 0) break;
        qdx_gd_CollectPromptItems(&g.s.ctx, values, GD_PROMPT_ITEMS, 0);
        const GuidanceOutput* o = qdx_gd_Output();
        if (o->count > 0) seen.push_back(Seen{i, *g.s.ctx.position, o->maneuvers[0]});
    }
    qdx_gd_StopSimulation();
    size_t before = SIZE_MAX, after = SIZE_MAX;
    for (size_t j = 0; j < seen.size() && before == SIZE_MAX; j++) {
        const Seen& b = seen[j];
        if (b.next.type == GD_MANEUVER_ROUTE_POINT || b.next.distance < 201 || b.next.distance > 250) continue;
        for (size_t i = j; i-- > 0 && before == SIZE_MAX;) {
            const Seen& a = seen[i];
            if (a.next.node != b.next.node || a.next.incomingTile != b.next.incomingTile) continue;
            if (std::abs(a.at.x - b.at.x) > 10500 || std::abs(a.at.y - b.at.y) > 10500) {
                before = i;
                after = j;
            }
        }
    }
    ASSERT_NE(after, SIZE_MAX) << "the route has a maneuver a jump away";

    // The second drive stops at the place far back and jumps to the one 201..250 m before it.
    start();
    for (int i = 0; i <= seen[before].step; i++) {
        int32_t cls = 0;
        ASSERT_EQ(qdx_gd_StepSimulation(10, &cls), 0);
        qdx_gd_CollectPromptItems(&g.s.ctx, values, GD_PROMPT_ITEMS, 0);
    }
    ASSERT_EQ(qdx_gd_Output()->maneuvers[0].node, seen[after].next.node);
    *g.s.ctx.position = seen[after].at;
    qdx_gd_UpdateGuidance(0);
    ASSERT_EQ(qdx_gd_Output()->maneuvers[0].node, seen[after].next.node);
    const int32_t d = qdx_gd_Output()->maneuvers[0].distance;
    ASSERT_GT(d, 200);
    ASSERT_LE(d, 300);
    int32_t n = qdx_gd_CollectPromptItems(&g.s.ctx, values, GD_PROMPT_ITEMS, 0);
    ASSERT_GE(n, 2) << d << " m ahead";
    EXPECT_EQ(values[0], 133) << "the band of 200 to 300 m";
    EXPECT_EQ(qdx_gd_CollectPromptItems(&g.s.ctx, values, GD_PROMPT_ITEMS, 0), 0) << "and once";
    qdx_gd_StopSimulation();
}

// The warning scan is set up anew with guidance: a warning the vehicle had reached when a
// new route began far from it (a route demonstration started elsewhere, a new plan after a
// jump) is not then reported passed, nor given up so that it would not be found again.
TEST(GdWarnings, ANewRouteForgetsTheWarningTheVehicleHadReached)
{
    const std::string folder = "gd_camera_map";
    MapcStats st{};
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_EQ(qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/tests/screens/data/camera_drive.osm", folder, &st,
                               &warnings, &error),
              0)
        << error;
    GuidedSession g;
    ASSERT_TRUE(g.open(folder.c_str()));
    std::vector<uint64_t> voice(qdx_vc_VoiceStateSize() / 8 + 1, 0);
    g.s.ctx.voice = reinterpret_cast<VoiceState*>(voice.data());
    const int32_t camera = Deg(7.41);  // on Ring Road, facing eastbound traffic
    auto drive = [&](double fromLon, double toLon) {
        ASSERT_EQ(qdx_rps_Plan(&g.s, At(fromLon, 43.70), {At(toLon, 43.70)}, 0x8), 0);
        qdx_gd_UpdateGuidance(1);
        ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    };
    // Eastbound up to the camera: announced ahead, then reached.
    drive(7.400, 7.430);
    int announced = 0;
    for (int i = 0; i < 300 && std::abs(g.s.ctx.position->x - camera) > 400; i++) {
        int32_t cls = 0;
        ASSERT_EQ(qdx_gd_StepSimulation(10, &cls), 0);
        WarningPointResult w{};
        int32_t state = qdx_gd_ScanRouteWarnings(&g.s.ctx, &w);
        ASSERT_NE(state, 1) << "passed before it was reached";
        if (state == 0 && w.x == camera) announced++;
    }
    ASSERT_EQ(announced, 1);
    WarningPointResult w{};
    ASSERT_EQ(qdx_gd_ScanRouteWarnings(&g.s.ctx, &w), -1);
    qdx_gd_StopSimulation();

    // The same way again from far back: the camera is announced as the vehicle comes near
    // it again, and reported passed only once the vehicle has passed it.
    drive(7.400, 7.430);
    announced = 0;
    std::vector<double> passed;
    for (int i = 0; i < 300 && g.s.ctx.position->x < camera + 2000; i++) {
        int32_t cls = 0;
        ASSERT_EQ(qdx_gd_StepSimulation(10, &cls), 0);
        int32_t state = qdx_gd_ScanRouteWarnings(&g.s.ctx, &w);
        if (state == 1) passed.push_back(g.s.ctx.position->x / 3600000.0);
        if (state == 0 && w.x == camera) announced++;
    }
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(passed.size(), 1u) << "first at " << (passed.empty() ? 0.0 : passed[0]);
    EXPECT_GT(passed[0], 7.41);
    qdx_gd_StopSimulation();
}

// Along a planned route warnings are looked for on the route only: off it the scan finds
// none (the route is planned again soon), while without a route the one ahead in the
// driving direction is announced.
TEST(GdWarnings, OffAPlannedRouteNoWarningIsLookedForAhead)
{
    const std::string folder = "gd_camera_map_off";
    MapcStats st{};
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_EQ(qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/tests/screens/data/camera_drive.osm", folder, &st,
                               &warnings, &error),
              0)
        << error;
    GuidedSession g;
    ASSERT_TRUE(g.open(folder.c_str()));
    std::vector<uint64_t> voice(qdx_vc_VoiceStateSize() / 8 + 1, 0);
    g.s.ctx.voice = reinterpret_cast<VoiceState*>(voice.data());
    // On Ring Road, eastbound, 10,800 units before the camera at 7.41 that faces that way.
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.400, 43.70), {At(7.430, 43.70)}, 0x8), 0);
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    CurrentPosition& pos = *g.s.ctx.position;
    for (int i = 0; i < 300 && pos.x < Deg(7.407); i++) {
        int32_t cls = 0;
        ASSERT_EQ(qdx_gd_StepSimulation(10, &cls), 0);
    }
    const CurrentPosition near = pos;
    qdx_gd_StopSimulation();
    auto scanAt = [&](int32_t relation) {
        qdx_gd_InitGuidance(&g.s.ctx);  // nothing pending from the scan before
        pos = near;
        pos.x += relation;  // a new place for every scan
        pos.flags = (pos.flags & ~(3u << LOC_POS_ROUTE_SHIFT)) | ((uint32_t)relation << LOC_POS_ROUTE_SHIFT);
        WarningPointResult w{};
        return qdx_gd_ScanRouteWarnings(&g.s.ctx, &w) == 0 && w.x == Deg(7.41);
    };
    EXPECT_FALSE(scanAt(3)) << "off the route";
    EXPECT_FALSE(scanAt(2)) << "not known to be on it";
    ASSERT_EQ(qdx_rp_ClearRoute(&g.s.ctx), 0);
    EXPECT_TRUE(scanAt(3)) << "without a route";
}

// A roundabout of four arms, driven anticlockwise, entered from the west arm: entering it is
// the maneuver (type 4, low nibble 4) with the exit the route takes, counted from the entry,
// and the ring's exits in all (four: the road the route came in by is one of them), and the
// turn between the road before it and the road after it; the ring's links in between make no
// maneuver of their own.
TEST(GdJunction, ARoundaboutIsEnteredWithTheExitTakenAndTheExitsInAll)
{
    const MapcPoint c{Deg(7.430), Deg(43.730)};
    MapcModel m;
    auto node = [&](MapcPoint p) {
        m.nodes.push_back(p);
        m.nodeOsmIds.push_back((int64_t)m.nodes.size());
        return (uint32_t)(m.nodes.size() - 1);
    };
    // The ring's nodes every 45 degrees, anticlockwise from the west: W SW S SE E NE N NW.
    std::vector<uint32_t> ring;
    for (int k = 0; k < 8; k++) ring.push_back(node(Off(c, 270 - 45 * k, 30)));
    const uint32_t west = node(Off(c, 270, 330)), south = node(Off(c, 180, 330)), east = node(Off(c, 90, 330)),
                   north = node(Off(c, 0, 330));
    m.nodeKinds.assign(m.nodes.size(), 0);
    int64_t id = 1;
    auto road = [&](std::vector<uint32_t> nodes, uint8_t kind, uint8_t oneway, const char16_t* name) {
        MapcRoad r{};
        r.osmId = id++;
        r.nodes = std::move(nodes);
        r.roadClass = MDB_CLASS_RESIDENTIAL;
        r.classK = 57;
        r.oneway = oneway;
        r.speed = 30;
        r.linkKind = kind;
        r.name = name;
        m.roads.push_back(r);
    };
    for (int q = 0; q < 4; q++)
        road({ring[2 * q], ring[2 * q + 1], ring[(2 * q + 2) % 8]}, 2, MDB_ONEWAY_FORWARD, u"Ring");
    road({west, ring[0]}, 0, MDB_ONEWAY_BOTH, u"West Road");
    road({ring[2], south}, 0, MDB_ONEWAY_BOTH, u"South Road");
    road({ring[4], east}, 0, MDB_ONEWAY_BOTH, u"East Road");
    road({ring[6], north}, 0, MDB_ONEWAY_BOTH, u"North Road");
    ASSERT_EQ(rptest::WriteModelMap(m, "gd_roundabout_map"), "");
    GuidedSession g;
    ASSERT_TRUE(g.open("gd_roundabout_map"));

    struct Case {
        double heading;  // of the arm the route leaves by
        int exitTaken, exitClass;
        const char* name;
    } const cases[] = {
        {180, 1, 5, "South Road"},  // the first exit: a right turn
        {90, 2, 0, "East Road"},    // the second: straight on
        {0, 3, 2, "North Road"},    // the third: a left turn
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const MapcPoint from = Off(c, 270, 250), to = Off(c, k.heading, 250);
        ASSERT_EQ(qdx_rps_Plan(&g.s, RoutePlacePoint{from.x, from.y}, {RoutePlacePoint{to.x, to.y}}, 0x8), 0);
        qdx_gd_UpdateGuidance(1);
        const GuidanceOutput* out = qdx_gd_Output();
        ASSERT_GE(out->count, 2);
        const Maneuver& enter = out->maneuvers[0];
        EXPECT_EQ(enter.type, 4);
        EXPECT_EQ(enter.subType & 0xF, 4);
        EXPECT_EQ((enter.subType >> 12) & 0xF, k.exitTaken) << "the exit the route takes";
        EXPECT_EQ((enter.subType >> 8) & 0xF, 4) << "the ring's exits in all";
        EXPECT_EQ(enter.exitClass, k.exitClass);
        EXPECT_EQ(enter.point.x, m.nodes[ring[0]].x);
        EXPECT_EQ(Name(enter.nameAhead), k.name);
        EXPECT_EQ(out->maneuvers[1].type, 7) << "nothing more before the destination";
    }
}

// A via point on a junction's node ends its leg where the next leg's first link leaves the
// junction. The turn made there is judged like any other: it stands in the window before the
// via point, at the same distance, its prompts are given while it is the next maneuver, and
// both are left behind together on the link that reaches the node.
TEST(GdDrive, AViaPointOnAJunctionKeepsTheTurnThere)
{
    Guided g;
    std::vector<uint64_t> voice(qdx_vc_VoiceStateSize() / 8 + 1, 0);
    g.s.ctx.voice = reinterpret_cast<VoiceState*>(voice.data());
    // The via point lies beside the fork onto Boulevard de Suisse: its leg ends on the node.
    ASSERT_EQ(qdx_rps_Plan(&g.s, At(7.4140, 43.7310), {At(7.4200, 43.7385), At(7.4279, 43.7394)}, 0x8), 0);
    const PlannedRoute* r = qdx_rp_Route();
    ASSERT_EQ(r->legCount, 2);
    const RouteLeg& first = r->legs[0];
    const RoutePoint& meet = first.points[qdx_rp_LegPointCount(&first) - 1];
    ASSERT_EQ(first.endsAtNode, 1);
    ASSERT_NE(r->legs[1].points[0].link, meet.link) << "the next leg leaves the node on another link";
    qdx_gd_UpdateGuidance(1);
    ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    VoiceValue values[GD_PROMPT_ITEMS];
    int turnSeen = 0, viaAfterTurn = 0, turnPrompts = 0, stuck = 0, rc = 0;
    for (int i = 0; i < 2000 && rc == 0; i++) {
        int32_t cls = 0;
        rc = qdx_gd_StepSimulation(10, &cls);
        const GuidanceOutput before = *qdx_gd_Output();
        const int32_t n = qdx_gd_CollectPromptItems(&g.s.ctx, values, GD_PROMPT_ITEMS, 0);
        for (int k = 0; k < before.count; k++) {
            const Maneuver& m = before.maneuvers[k];
            if (m.node != meet.node || m.incomingLink != meet.link || m.type == GD_MANEUVER_ROUTE_POINT) continue;
            turnSeen++;
            ASSERT_LT(k + 1, before.count);
            const Maneuver& via = before.maneuvers[k + 1];
            if (via.type == GD_MANEUVER_ROUTE_POINT && via.subType == 1 && via.distance == m.distance) viaAfterTurn++;
            if (k == 0 && n > 0) turnPrompts++;
        }
        // Past the node neither stays behind in the window.
        if (before.count > 0 && before.maneuvers[0].distance < -20) stuck++;
    }
    qdx_gd_StopSimulation();
    EXPECT_EQ(rc, 1) << "the drive arrives";
    EXPECT_GT(turnSeen, 0) << "the turn at the via point is in the window";
    EXPECT_EQ(viaAfterTurn, turnSeen) << "always followed by the via point";
    EXPECT_GE(turnPrompts, 1) << "and announced";
    EXPECT_EQ(stuck, 0);
}
