// Route planning on the hand-made grid of route_fixture.h: routes compared with hand-solved
// lists of the nodes where each link is left, the one-way and the turn restriction, avoided
// links by level, the ends without a road, the refused requests, cancelling, and the costs
// and travel times that must saturate instead of wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "mapdata/geo.h"
#include "mapdata/mdb_roadnet.h"
#include "routing/rp_internal.h"
#include "tests/routing/route_fixture.h"

using namespace rptest;

namespace {

struct Plan : ::testing::Test {
    PlannerContext p;
    void SetUp() override
    {
        static const std::string error = WriteGridMap("grid_map");
        ASSERT_EQ(error, "");
        ASSERT_EQ(p.Open("grid_map"), 0);
    }
    const PlannedRoute* route() { return qdx_rp_Route(); }
};

// A road model drawn for one case: nodes by their place, roads through them (their ids in
// the order drawn, the class's speed row), then written as a map and opened for planning.
struct DrawnMap {
    MapcModel m;
    PlannerContext p;
    uint32_t node(double lon, double lat)
    {
        m.nodes.push_back(MapcPoint{Deg(lon), Deg(lat)});
        m.nodeOsmIds.push_back((int64_t)m.nodes.size());
        return (uint32_t)m.nodes.size() - 1;
    }
    void road(std::vector<uint32_t> nodes, uint8_t cls = MDB_CLASS_RESIDENTIAL, uint8_t oneway = MDB_ONEWAY_BOTH)
    {
        MapcRoad rd{};
        rd.osmId = (int64_t)m.roads.size() + 1;
        rd.nodes = std::move(nodes);
        rd.roadClass = cls;
        rd.classK = cls == MDB_CLASS_PRIMARY ? 63 : cls == MDB_CLASS_MINOR ? 58 : 57;
        rd.oneway = oneway;
        m.roads.push_back(rd);
    }
    RoutePlacePoint at(uint32_t n) const { return RoutePlacePoint{m.nodes[n].x, m.nodes[n].y}; }
    // Written into folder and opened; false (with the failure reported) when either fails.
    bool open(const std::string& folder)
    {
        const std::string error = WriteModelMap(m, folder);
        EXPECT_EQ(error, "");
        if (!error.empty()) return false;
        const int32_t rc = p.Open(folder);
        EXPECT_EQ(rc, 0);
        return rc == 0;
    }
};

std::string Describe(const std::vector<RoutePlacePoint>& v)
{
    std::string s;
    for (RoutePlacePoint q : v) s += "(" + std::to_string(q.x) + "," + std::to_string(q.y) + ") ";
    return s;
}

}  // namespace

// Hand-solved routes: the node where each link is left, in order.
TEST_F(Plan, RoutesEqualTheHandSolvedLists)
{
    struct Case {
        const char* what;
        RoutePlacePoint from, to;
        uint32_t preference;
        std::vector<RoutePlacePoint> nodes;
        std::vector<int> reversed;
    } const cases[] = {
        {"across the tile edge on row 0", N(0, 0), N(0, 2), 0x8, {N(0, 1), EdgeOnRow(0), N(0, 2)}, {0, 0, 0}},
        {"with the one-way H10", N(1, 0), N(1, 1), 0x8, {N(1, 1)}, {0}},
        {"against the one-way: round by row 2", N(1, 1), N(1, 0), 0x8, {N(2, 1), N(2, 0), N(1, 0)}, {0, 1, 1}},
        {"straight on at N11 is forbidden: round by row 0", N(1, 0), N(1, 2), 0x8,
         {N(1, 1), N(0, 1), EdgeOnRow(0), N(0, 2), N(1, 2)}, {0, 1, 0, 0, 0}},
        {"preference 0x20 passes the restriction", N(1, 0), N(1, 2), 0x20, {N(1, 1), EdgeOnRow(1), N(1, 2)}, {0, 0, 0}},
        // A start or destination at the node where a road meets the tile edge has links on
        // both sides of the edge.
        {"from the edge node westwards", EdgeOnRow(0), N(0, 0), 0x8, {N(0, 1), N(0, 0)}, {1, 1}},
        {"from the edge node eastwards", EdgeOnRow(0), N(0, 2), 0x8, {N(0, 2)}, {0}},
        {"to the edge node from the west", N(2, 0), EdgeOnRow(2), 0x8, {N(2, 1), EdgeOnRow(2)}, {0, 0}},
        {"to the edge node from the east", N(2, 2), EdgeOnRow(2), 0x8, {EdgeOnRow(2)}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(p.Plan(c.from, {c.to}, c.preference), 0);
        ASSERT_EQ(route()->present, 1);
        ASSERT_EQ(route()->legCount, 1);
        std::vector<RoutePlacePoint> got = RouteNodes(route());
        EXPECT_TRUE(got == c.nodes) << Describe(got);
        for (size_t i = 0; i < got.size() && i < c.reversed.size(); i++)
            EXPECT_EQ(qdx_rp_PointReversed(&route()->legs[0].points[i]) ? 1 : 0, c.reversed[i]) << "point " << i;
        EXPECT_EQ(route()->legs[0].startsAtNode, 1);
        EXPECT_EQ(route()->legs[0].endsAtNode, 1);
        EXPECT_EQ(qdx_rp_RoutePointCount(nullptr), (int32_t)got.size());
    }
}

// Two legs through a via point; the second leg goes on from where the first ended.
TEST_F(Plan, ViaPointMakesTwoLegsInOnePool)
{
    ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2), N(1, 2)}), 0);
    ASSERT_EQ(route()->legCount, 2);
    EXPECT_TRUE(RouteNodes(route()) == (std::vector<RoutePlacePoint>{N(0, 1), EdgeOnRow(0), N(0, 2), N(1, 2)}));
    EXPECT_EQ(route()->legs[1].points, route()->legs[0].points + 3);
    EXPECT_EQ(qdx_rp_RoutePointCount(route()), 4);
}

// Avoid levels 0..7 on the west half of H01: the direct way N01-N02 (about 480 m, its west
// link about 280 m) against the detour by row 1 (about 1590 m): the avoided link costs 2 to
// the level's power, so the route keeps it up to level 2 and goes round from level 3; level
// 7 closes it.
TEST_F(Plan, AvoidLevelsMultiplyTheLinkCostAndSevenClosesIt)
{
    ASSERT_EQ(p.Plan(N(0, 1), {N(0, 2)}), 0);
    ASSERT_EQ(qdx_rp_LegPointCount(&route()->legs[0]), 2);
    const RoutePoint west = route()->legs[0].points[0];
    const std::vector<RoutePlacePoint> direct = {EdgeOnRow(0), N(0, 2)};
    const std::vector<RoutePlacePoint> detour = {N(1, 1), EdgeOnRow(1), N(1, 2), N(0, 2)};
    for (int16_t level = 0; level <= 7; level++) {
        SCOPED_TRACE(level);
        p.request.avoidCount = 1;
        p.avoid[0] = RouteAvoidItem{};
        p.avoid[0].tile[0] = west.tile;
        p.avoid[0].link[0] = (int16_t)west.link;
        p.avoid[0].avoidLevel = level;
        p.avoid[0].direction = 2;
        ASSERT_EQ(p.Plan(N(0, 1), {N(0, 2)}), 0);
        std::vector<RoutePlacePoint> got = RouteNodes(route());
        EXPECT_TRUE(got == (level <= 2 ? direct : detour)) << Describe(got);
    }
    // One direction only: the avoided entry is the other way round, so the route keeps it.
    p.avoid[0].avoidLevel = 7;
    p.avoid[0].direction = 1;
    ASSERT_EQ(p.Plan(N(0, 1), {N(0, 2)}), 0);
    EXPECT_TRUE(RouteNodes(route()) == direct);
    p.request.avoidCount = 0;
}

// An avoid item made from a road link the user picked (level 1 or 2) closes that road: the
// route goes round as with a hand-made item. The level-2 link describes the same road.
TEST_F(Plan, DescribeLinkMakesAnAvoidItemForThePickedRoad)
{
    ASSERT_EQ(p.Plan(N(0, 1), {N(0, 2)}), 0);
    const RoutePoint west = route()->legs[0].points[0];
    RouteAvoidItem item;
    ASSERT_EQ(qdx_rp_DescribeLink(west.tile, west.link, &item), 0);
    EXPECT_EQ(item.tile[0], west.tile);
    EXPECT_EQ(item.link[0], (int16_t)west.link);
    EXPECT_EQ(qdx_mdb_TileLevelOfId(item.tile[1]), 2);
    EXPECT_GT(item.link[1], 0) << "a residential street is on level 2";
    RouteAvoidItem upper;
    ASSERT_EQ(qdx_rp_DescribeLink(item.tile[1], item.link[1], &upper), 0);
    EXPECT_EQ(upper.tile[0], west.tile);
    EXPECT_EQ(upper.link[0], item.link[0]);
    EXPECT_EQ(upper.link[1], item.link[1]);

    item.avoidLevel = 7;
    item.direction = 2;
    p.avoid[0] = item;
    p.request.avoidCount = 1;
    ASSERT_EQ(p.Plan(N(0, 1), {N(0, 2)}), 0);
    p.request.avoidCount = 0;
    EXPECT_TRUE(RouteNodes(route()) == (std::vector<RoutePlacePoint>{N(1, 1), EdgeOnRow(1), N(1, 2), N(0, 2)}));

    RouteAvoidItem none;
    {
        // With the map arena taken the link's record cannot be read: the reader's code.
        std::vector<void*> taken;
        for (uint32_t size = 1u << 20; size >= 16; size /= 2)
            while (void* q = qdx_mdb_Alloc(p.store, size)) taken.push_back(q);
        EXPECT_EQ(qdx_rp_DescribeLink(west.tile, west.link, &none), MDB_ERR_NO_MEMORY);
        for (void* q : taken) qdx_mdb_Free(p.store, q);
        EXPECT_EQ(qdx_rp_DescribeLink(west.tile, west.link, &none), 0);
    }
    EXPECT_EQ(qdx_rp_DescribeLink(item.tile[2], 1, &none), -1) << "a level-4 tile";
    EXPECT_EQ(qdx_rp_DescribeLink(west.tile, 30000, &none), -1) << "no such link";
    EXPECT_EQ(qdx_rp_DescribeLink(west.tile, west.link, nullptr), -1);
}

TEST_F(Plan, EndsWithoutARoadAndRefusedRequests)
{
    const RoutePlacePoint far{Deg(8.5), Deg(44.5)};
    EXPECT_EQ(p.Plan(N(0, 0), {far}), RP_ERR_NO_ROAD_AT_DESTINATION);
    EXPECT_EQ(route()->present, 0);
    EXPECT_EQ(p.Plan(far, {N(0, 0)}), RP_ERR_NO_ROAD_AT_START);
    EXPECT_EQ(qdx_rp_PlanRoute(nullptr), RP_ERR_NO_REQUEST);

    // Twelve targets are more than a route holds: refused, nothing planned.
    std::vector<RoutePlacePoint> twelve(12, N(0, 2));
    EXPECT_EQ(p.Plan(N(0, 0), twelve), RP_ERR_ARG);
    EXPECT_EQ(route()->present, 0);
    // No target: nothing to do, success.
    EXPECT_EQ(p.Plan(N(0, 0), {}), 0);
    EXPECT_EQ(route()->present, 0);
}

// The start from the matched road is asked for one plan only: a plan refused for its twelve
// targets uses it up as well, so the next plan starts from its own start point and not from
// the road the vehicle was matched to.
TEST_F(Plan, ARefusedPlanUsesUpTheStartFromTheMatchedRoad)
{
    ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2)}), 0);
    const std::vector<RoutePlacePoint> own = RouteNodes(route());
    // The vehicle matched to row 2's road, far from the next plan's start.
    ASSERT_EQ(p.Plan(N(2, 0), {N(2, 1)}), 0);
    p.position.tile = route()->legs[0].points[0].tile;
    p.position.link = route()->legs[0].points[0].link;
    p.position.x = N(2, 0).x, p.position.y = N(2, 0).y;

    qdx_rp_StartFromMatchedRoad(&p.ctx, 1);
    EXPECT_EQ(p.Plan(N(0, 0), std::vector<RoutePlacePoint>(12, N(0, 2))), RP_ERR_ARG);
    ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2)}), 0);
    EXPECT_TRUE(RouteNodes(route()) == own) << Describe(RouteNodes(route()));
}

// Planning is synchronous; a progress hook can ask for the cancel, and the running search
// stops at its next step with RP_CANCELLED and clears the request.
TEST_F(Plan, TheProgressHookCanCancelAPlan)
{
    static std::vector<int32_t> codes;
    codes.clear();
    qdx_rp_SetProgressHook(&p.ctx, [](int32_t code) {
        codes.push_back(code);
        if (code == 3) qdx_rp_RequestCancel(qdx_md_GetNaviContext());
    });
    EXPECT_EQ(p.Plan(N(0, 0), {N(0, 2)}), RP_CANCELLED);
    EXPECT_EQ(p.ctx.routePlanner->cancelRequest, 0);
    EXPECT_EQ(codes.back(), 10);
    qdx_rp_SetProgressHook(&p.ctx, nullptr);
    EXPECT_EQ(p.Plan(N(0, 0), {N(0, 2)}), 0);
}

// The search-progress hook hears of each run's first tile (nothing loaded yet counted) and
// of every move to another tile's items: the run across the tile edge tells of both tiles.
TEST_F(Plan, TheSearchProgressHookHearsOfEveryTileOfARun)
{
    struct Call {
        int32_t limit, loaded, nodes, entry;
    };
    static std::vector<Call> calls;
    calls.clear();
    qdx_rp_SetSearchProgressHook(&p.ctx, [](int32_t limit, int32_t loaded, int32_t nodes, int32_t entry) {
        calls.push_back(Call{limit, loaded, nodes, entry});
    });
    ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2)}), 0);
    qdx_rp_SetSearchProgressHook(&p.ctx, nullptr);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].loaded, 0) << "the run's start";
    std::set<int32_t> entries;
    for (const Call& c : calls) {
        EXPECT_EQ(c.limit, 16) << "the one level-1 run (type 9) keeps 16 tiles";
        EXPECT_GT(c.nodes, 1);
        entries.insert(c.entry);
    }
    EXPECT_EQ(entries.size(), 2u) << "both tiles of the grid";
    EXPECT_EQ(calls.back().loaded, 2);
    const size_t heard = calls.size();
    ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2)}), 0);
    EXPECT_EQ(calls.size(), heard) << "cleared: no more calls";
}

// The grid's turn restriction (no straight on from H10 into H11 at N11) is written on every
// level the planner searches, not only on level 1: each level's topology has it at N11, from
// the link back to N10 into the link that goes on east along row 1.
TEST_F(Plan, TheTurnRestrictionIsOnEveryLevelOfTheNetwork)
{
    const RoutePlacePoint via = N(1, 1), from = N(1, 0);
    for (int32_t level : {1, 2, 4, 5}) {
        SCOPED_TRACE(level);
        const TileId tile = qdx_mdb_TileIdAtPoint(level, via.x, via.y, nullptr);
        TileLayerView v;
        ASSERT_EQ(qdx_mdb_LockTileLayer(p.store, tile, MDB_KIND_TOPOLOGY, &v), MDB_OK);
        RoadTopology t;
        ASSERT_TRUE(qdx_mdb_ReadRoadTopology(&v, tile, &t));
        const int32_t node = qdx_mdb_TopoNodeAtPoint(&t, via.x, via.y);
        ASSERT_GE(node, 0);
        TopoNode n;
        ASSERT_TRUE(qdx_mdb_TopoNodeAt(&t, (uint32_t)node, &n));
        ASSERT_EQ((n.flags >> MDB_NF_TURNS_SHIFT) & 0x1Fu, 1u);
        TopoTurn tr;
        ASSERT_TRUE(qdx_mdb_TopoTurnAt(&t, n.firstTurn, &tr));
        // The far ends of the two links, through the node's own entries.
        auto farEnd = [&](uint16_t link) {
            for (uint32_t k = 0; k < ((n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu); k++) {
                TopoEntry e;
                TopoNode far;
                if (qdx_mdb_TopoEntryAt(&t, n.firstEntry + k, &e) && e.link == link && qdx_mdb_TopoNodeAt(&t, e.toNode, &far))
                    return RoutePlacePoint{far.x, far.y};
            }
            return RoutePlacePoint{0, 0};
        };
        EXPECT_TRUE(farEnd(tr.fromLink) == from);
        const RoutePlacePoint to = farEnd(tr.toLink);
        EXPECT_EQ(to.y, via.y);
        EXPECT_GT(to.x, via.x);
        qdx_mdb_ReleaseTileLayer(p.store, &v);
    }
}

TEST_F(Plan, MarkLegPassedOnlyForLegsOfTheRoute)
{
    ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2), N(1, 2)}), 0);
    EXPECT_EQ(qdx_rp_MarkLegPassed(2), 0);
    EXPECT_EQ(qdx_rp_LegPassed(&route()->legs[1]), 0);
    EXPECT_EQ(qdx_rp_MarkLegPassed(1), 0);
    EXPECT_EQ(qdx_rp_LegPassed(&route()->legs[1]), 1);
    EXPECT_EQ(qdx_rp_LegPointCount(&route()->legs[1]), 1) << "the count bits stay";
}

// Memory modes from the map data's size: budget = size / 20 x 4.
TEST_F(Plan, MemoryModeFollowsTheBudget)
{
    struct Case {
        uint32_t storeSize;
        int mode;
        int32_t work;
    } const cases[] = {{2400000, 1, 480000}, {2000000, 2, 400000}, {20000000, 0, 2097152}};
    for (const Case& c : cases) {
        p.ctx.mapDataStoreSize = c.storeSize;
        if (c.storeSize > (4u << 20)) continue;  // more than this test's arena holds
        EXPECT_EQ(qdx_rp_AllocWorkMemory(&p.ctx), c.work) << c.storeSize;
        EXPECT_EQ(p.ctx.routePlanner->memoryMode, c.mode) << c.storeSize;
        rp_FreeWorkMemory(&p.ctx);
    }
    p.ctx.mapDataStoreSize = 4u << 20;
}

// ---- the parts that must saturate ----

TEST(PlanArithmetic, TravelTimeSaturatesInsteadOfWrapping)
{
    struct Case {
        uint32_t metres, speed, cls, tenths;
    } const cases[] = {
        {1000, 0, 0, 360}, {1000, 0, 7, 4500}, {1000, 100, 7, 360},
        {20000, 0, 7, 65535},   // 90,000 tenths would keep 24,464 in 16 bits
        {524287, 1, 0, 65535},  // the longest link at 1 km/h
    };
    for (const Case& c : cases) EXPECT_EQ(qdx_rp_TravelTime(c.metres, c.speed, c.cls), c.tenths) << c.metres;
}

TEST(PlanArithmetic, LinkCostsByRowAndTheirSaturation)
{
    auto link = [](uint32_t metres, uint32_t cls, uint32_t kind = 0) {
        return TopoLink{cls | (kind << 3), metres << 5, 0};
    };
    TopoLink class2 = link(1000, 2), class0 = link(1000, 0);
    EXPECT_EQ(qdx_rp_LinkCost(nullptr, &class2, nullptr, 0x1), 1000);
    EXPECT_EQ(qdx_rp_LinkCost(nullptr, &class2, nullptr, 0x10), 937);
    EXPECT_EQ(qdx_rp_LinkCost(nullptr, &class0, nullptr, 0x1), 703) << "rounds towards minus infinity";
    EXPECT_EQ(qdx_rp_LinkCost(nullptr, &class0, nullptr, 0x2), 500);
    uint32_t words[2] = {0, 1u << 29};
    EXPECT_EQ(qdx_rp_LinkCost(nullptr, &class2, words, 0x1), 2000) << "avoid level 1";
    // The longest link of link kind 5 (factor 12800) with avoid level 6 is far beyond 32
    // bits: the cost stays at the top of the 23-bit field, never wraps to a small value.
    TopoLink longest = link(0x7FFFF, 3, 5);
    uint32_t level6[2] = {0, 6u << 29};
    EXPECT_EQ(qdx_rp_LinkCost(nullptr, &longest, level6, 0x1), RP_COST_MAX);
    RouteRequest flagged{};
    flagged.flaggedLinkSwitch = 1;
    TopoLink f = link(1000, 2);
    f.attr |= MDB_LINK_ATTR_TOLL;
    EXPECT_EQ(qdx_rp_LinkCost(&flagged, &f, nullptr, 0x1), 3000);
    EXPECT_EQ(qdx_rp_LinkCost(&flagged, &f, nullptr, 0x20), 1000);
}

// Turn costs by the angle between the links (headings in the topology's own convention).
TEST(PlanArithmetic, TurnCostsByAngleAndMode)
{
    // A link heading h (compass) at both ends, as the compiler stores a straight link.
    auto straight = [](int h, uint32_t cls) { return TopoLink{cls, 100u << 5, ((uint32_t)(h / 2) << 16) | ((uint32_t)(h / 2) << 24)}; };
    TopoEntry forward{1, 2, 1, 0, 1};
    struct Case {
        int hIn, hOut;
        uint32_t clsIn, clsOut, pref;
        int32_t mode, cost;
    } const cases[] = {
        {90, 90, 3, 3, 0, 0, 0},      // straight on
        {90, 270, 3, 3, 0, 0, 180},   // turning back
        {90, 270, 3, 3, 0x10, 0, 160},
        {90, 0, 0, 3, 0, 0, 90},      // east then north: a left turn across the traffic
        {90, 0, 0, 0, 0, 0, 0},       // between two motorways
        {90, 180, 0, 3, 0, 0, 0},     // a right turn
        {90, 0, 0, 3, 0, 1, 0},       // mirrored for left-hand traffic
        {90, 180, 0, 3, 0, 1, 90},
        {90, 270, 3, 3, 0x8, 0, 0},   // shortest: no turn costs
        {90, 270, 3, 3, 0, 3, 0},
    };
    for (const Case& c : cases) {
        TopoLink in = straight(c.hIn, c.clsIn), out = straight(c.hOut, c.clsOut);
        EXPECT_EQ(qdx_rp_TurnCost(&forward, &in, &forward, &out, c.pref, c.mode), c.cost) << c.hIn << " -> " << c.hOut;
    }
}

// A full open list refuses the new item; the caller counts the refusal.
// Left-hand traffic in Hong Kong and Macau mirrors the side band; a route between the
// driving sides has no turn costs; anywhere else the normal band.
TEST(PlanArithmetic, TurnCostModeByTheDistrictsOfTheRoutePoints)
{
    struct Case {
        std::vector<int32_t> codes;
        int32_t mode;
    } const cases[] = {
        {{852002, 853001}, 1}, {{852000}, 1},          {{852002, 990800}, 3}, {{990800, 853001, 990800}, 3},
        {{990800, 990800}, 0}, {{852002, -1}, 3},      {{110101}, 0},         {{851999, 854000}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qdx_rp_TurnCostModeOfDistricts(c.codes.data(), (int32_t)c.codes.size()), c.mode) << c.codes[0];
}

TEST(PlanArithmetic, FullHeapRefusesThePush)
{
    static RouteHeap h;
    qdx_rp_HeapInit(&h, 3);
    EXPECT_EQ(qdx_rp_HeapPush(&h, 1, 30, 0), 0);
    EXPECT_EQ(qdx_rp_HeapPush(&h, 2, 10, 0), 0);
    EXPECT_EQ(qdx_rp_HeapPush(&h, 3, 20, 0), 0);
    EXPECT_EQ(qdx_rp_HeapPush(&h, 4, 5, 0), RP_ERR_HEAP_FULL);
    qdx_rp_HeapDecreaseKey(&h, 1, 1);
    HeapItem it;
    std::vector<uint32_t> order;
    while (qdx_rp_HeapPopMin(&h, &it) == 0) order.push_back(it.state);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3}));
}

// Exit candidates by key: a motorway node near the other end gets a key below zero (its
// distance less the 150,000-unit bonus) and ranks first; a full list keeps the smallest keys.
TEST_F(Plan, ExitCandidatesRankMotorwaysNearTheOtherEndFirst)
{
    RoutePlannerState* st = p.ctx.routePlanner;
    st->candidateLimit = 16;
    CandidateList list{};
    const int32_t keys[] = {500000, -120000, 90000, 3000000, -150000};
    for (int32_t k : keys) {
        EndCandidate c{};
        c.x = k;
        qdx_rp_InsertCandidateSorted(st, &list, &c, k);
    }
    ASSERT_EQ(list.count, 5);
    const int32_t order[] = {-150000, -120000, 90000, 500000, 3000000};
    for (int i = 0; i < 5; i++) EXPECT_EQ(list.items[i].x, order[i]) << i;
    for (int32_t k = 0; k < 40; k++) {
        EndCandidate c{};
        c.x = 1000 + k;
        qdx_rp_InsertCandidateSorted(st, &list, &c, 1000 + k);
    }
    EXPECT_EQ(list.count, 16);
    EXPECT_EQ(list.items[0].x, -150000);
    EXPECT_EQ(list.items[15].x, 1000 + 13) << "the larger keys fell off";
}

// The windows round the ends by search type, exit window and search window, in the memory
// modes of a large and of a small arena; the grid holds little road data, so the types that
// measure it (0, 3, 4) take their sizes twice (one and a half times in mode 2).
TEST_F(Plan, WindowsByTypeMemoryModeAndTheAmountOfRoadData)
{
    SearchEnd S{}, D{};
    S.x = N(0, 0).x, S.y = N(0, 0).y;
    D.x = N(2, 2).x, D.y = N(2, 2).y;
    int32_t amount = 0, tiles = 0;
    ASSERT_EQ(qdx_mdb_DataAmountInRect(p.store, 2, S.x - 900000, S.y - 600000, S.x + 900000, S.y + 600000, &amount, &tiles), 0);
    ASSERT_LT(amount, 50000);
    struct Case {
        int32_t mode, type, purpose;
        bool aroundStart, box;  // the rectangle is round S, round D, or the box of both grown
        int32_t dx, dy;
    } const cases[] = {
        {0, 0, 0, false, true, 1800000, 1200000},  {0, 0, 1, false, true, 899999, 599999},
        {0, 1, 0, false, true, 14400000, 9600000}, {0, 2, 1, false, true, 57600000, 38400000},
        {0, 3, 0, true, false, 899999, 599999},    {0, 3, 1, true, false, 1125000, 750000},
        {0, 4, 0, false, false, 899999, 599999},   {0, 5, 0, true, false, 7199999, 4799999},
        {0, 5, 1, true, false, 8100000, 5400000},  {0, 6, 1, false, false, 8100000, 5400000},
        {0, 7, 0, true, false, 112500, 75000},     {0, 8, 1, false, false, 112500, 75000},
        {0, 9, 0, false, true, 112499, 112499},    {2, 3, 0, true, false, 674999, 449999},
        {2, 4, 1, false, false, 843750, 562500},   {2, 5, 0, true, false, 3599999, 2399999},
        {2, 1, 1, false, true, 7200000, 4800000},  {2, 0, 0, false, true, 1350000, 900000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " type " << c.type << " purpose " << c.purpose);
        qdx_rp_SetMemoryMode(c.mode);
        SearchEnd w = S;
        ASSERT_EQ(qdx_rp_SetupSearchWindow(&p.ctx, c.purpose, c.type, &w, &D), 1);
        const int32_t lx = c.box ? std::min(S.x, D.x) : c.aroundStart ? S.x : D.x;
        const int32_t hx = c.box ? std::max(S.x, D.x) : lx;
        const int32_t ly = c.box ? std::min(S.y, D.y) : c.aroundStart ? S.y : D.y;
        const int32_t hy = c.box ? std::max(S.y, D.y) : ly;
        EXPECT_EQ(w.x0, lx - c.dx);
        EXPECT_EQ(w.x1, hx + c.dx);
        EXPECT_EQ(w.y0, ly - c.dy);
        EXPECT_EQ(w.y1, hy + c.dy);
    }
    SearchEnd w = S;
    EXPECT_EQ(qdx_rp_SetupSearchWindow(&p.ctx, 0, 10, &w, &D), 0) << "no such type";
    EXPECT_EQ(qdx_rp_SetupSearchWindow(&p.ctx, 0, -1, &w, &D), 0);
    qdx_rp_SetMemoryMode(0);
}

// A window that no road leaves (the grid lies wholly inside the level-5 window) is doubled
// twice; the third empty try is reported, and the type's slot keeps the last window's full
// size, so that the search windows of that type are taken from it until the table is set
// again for the next leg.
TEST_F(Plan, AWindowWithoutExitsIsDoubledTwiceThenTheFailureIsReported)
{
    qdx_rp_SetMemoryMode(0);
    RoutePlannerState* st = p.ctx.routePlanner;
    st->start.x = N(1, 1).x, st->start.y = N(1, 1).y;
    st->end.x = N(1, 2).x, st->end.y = N(1, 2).y;
    ASSERT_EQ(qdx_rp_CollectWindowExits(&p.ctx, 5, 5, &st->lists[RP_LIST_EXITS5]), RP_ERR_FEW_EXITS);
    EXPECT_EQ(st->lists[RP_LIST_EXITS5].count, 0);
    const WindowSlot* five = nullptr;
    for (const WindowSlot& w : st->windows)
        if (w.type == 5) five = &w;
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->halfWidth, 4 * 2 * (7200000 - 1));
    EXPECT_EQ(five->halfHeight, 4 * 2 * (4800000 - 1));
    qdx_rp_InitLevelWindows(&p.ctx);
    EXPECT_EQ(five->halfWidth, 7200000);
}

// A full open list drops the newly opened entries; the search goes on, and the plan's
// statistics tell the caller how many were dropped (0 on an ordinary plan).
TEST_F(Plan, OpenListDropsAreCountedForTheCaller)
{
    ASSERT_EQ(p.Plan(N(1, 0), {N(1, 2)}), 0);
    RoutePlanStats st;
    qdx_rp_GetPlanStats(&p.ctx, &st);
    EXPECT_EQ(st.heapDrops, 0u);
    p.ctx.routePlanner->heapLimit = 1;
    int32_t rc = p.Plan(N(1, 0), {N(1, 2)});
    qdx_rp_GetPlanStats(&p.ctx, &st);
    EXPECT_GT(st.heapDrops, 0u) << "result " << rc;
    p.ctx.routePlanner->heapLimit = 0;
    ASSERT_EQ(p.Plan(N(1, 0), {N(1, 2)}), 0);
    qdx_rp_GetPlanStats(&p.ctx, &st);
    EXPECT_EQ(st.heapDrops, 0u);
}

// The hierarchy's windows meet the grid's turn restriction (no straight on from H10 into H11
// at N11) at their exit and entry nodes. Links are numbered per tile and level, so the run at
// level 2 finds the road of a level-4 exit or entry through the level-1 links that make up
// both; then an exit over H11 is not reached by the arrival over H10, and an entry arriving
// over H10 is not seeded straight on into H11.
namespace {

struct RestrictedWindows : Plan {
    RoutePlannerState* st = nullptr;
    TileId tile2 = 0;
    RoadTopology topo2{};
    TileLayerView view2{};

    void SetUp() override
    {
        Plan::SetUp();
        st = p.ctx.routePlanner;
        ASSERT_TRUE(qdx_rp_AllocWorkMemory(&p.ctx));
        ASSERT_TRUE(qdx_rp_AllocNodeBuffer(&p.ctx));
        // Windows that hold columns 0 and 1 round the start (N10) and columns 1 and 2 round the
        // destination, and all three rows.
        qdx_rp_InitLevelWindows(&p.ctx);
        for (WindowSlot& w : st->windows)
            if (w.type == 3 || w.type == 4) w.halfWidth = 10000, w.halfHeight = 30000;
        tile2 = qdx_mdb_TileIdAtPoint(2, N(1, 1).x, N(1, 1).y, nullptr);
        ASSERT_EQ(qdx_mdb_LockTileLayer(p.store, tile2, MDB_KIND_TOPOLOGY, &view2), MDB_OK);
        ASSERT_TRUE(qdx_mdb_ReadRoadTopology(&view2, tile2, &topo2));
    }
    void TearDown() override
    {
        if (view2.block) qdx_mdb_ReleaseTileLayer(p.store, &view2);
        rp_FreeNodeBuffer(&p.ctx);
        rp_FreeWorkMemory(&p.ctx);
    }
    RoutePlacePoint NodeOf(uint32_t node)
    {
        TopoNode n{};
        qdx_mdb_TopoNodeAt(&topo2, node, &n);
        return RoutePlacePoint{n.x, n.y};
    }
    // The level-2 link from a node towards a point due east or north of it.
    int32_t Level2Link(RoutePlacePoint at, RoutePlacePoint towards)
    {
        int32_t node = qdx_mdb_TopoNodeAtPoint(&topo2, at.x, at.y);
        TopoNode n;
        if (node < 0 || !qdx_mdb_TopoNodeAt(&topo2, (uint32_t)node, &n)) return -1;
        for (uint32_t k = 0; k < ((n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu); k++) {
            TopoEntry e;
            if (!qdx_mdb_TopoEntryAt(&topo2, n.firstEntry + k, &e)) continue;
            RoutePlacePoint far = NodeOf(e.toNode);
            bool east = towards.y == at.y && far.y == at.y && far.x > at.x && towards.x > at.x;
            bool north = towards.x == at.x && far.x == at.x && far.y > at.y && towards.y > at.y;
            if (east || north) return e.link;
        }
        return -1;
    }
};

}  // namespace

TEST_F(RestrictedWindows, AnExitIsNotReachedByAForbiddenTurnOntoItsRoad)
{
    SearchEnd& S = st->start;
    SearchEnd& D = st->end;
    S.x = S.footX = N(1, 0).x, S.y = S.footY = N(1, 0).y;
    D.x = D.footX = N(1, 2).x, D.y = D.footY = N(1, 2).y;
    ASSERT_EQ(qdx_rp_CollectWindowExits(&p.ctx, 4, 3, &st->lists[RP_LIST_EXITS3]), 0);
    const CandidateList& exits = st->lists[RP_LIST_EXITS3];
    int32_t east = -1;
    for (int32_t i = 0; i < exits.count; i++)
        if (exits.items[i].x == N(1, 1).x && exits.items[i].y == N(1, 1).y) east = i;
    ASSERT_GE(east, 0) << "H11 leaves the start window at N11";
    EXPECT_GT(exits.items[east].linkBelow, 0) << "the level-2 road of the level-4 exit link";
    S.tile = tile2;
    S.link = (int16_t)Level2Link(N(1, 0), N(1, 1));
    ASSERT_GT(S.link, 0);
    S.list = RP_LIST_START_OWN, D.list = RP_LIST_EXITS3;
    S.type = D.type = 3;
    S.level1 = D.level1 = 0;
    ASSERT_EQ(qdx_rp_SearchLevel(&p.ctx, 2, &S, &D), 0);
    const EndCandidate& c = exits.items[east];
    ASSERT_TRUE(rp_CandReached(&c));
    TopoEntry via;
    ASSERT_TRUE(qdx_mdb_TopoEntryAt(&topo2, (uint32_t)c.via, &via));
    EXPECT_FALSE(NodeOf(via.fromNode) == N(1, 0)) << "reached round the block, not straight on from H10";
    EXPECT_TRUE(NodeOf(via.toNode) == N(1, 1));
}

TEST_F(RestrictedWindows, AnEntryIsLeftOnlyByTurnsAllowedFromItsRoad)
{
    SearchEnd& S = st->start;
    SearchEnd& D = st->end;
    // The destination lies on H11 between N11 and the tile edge.
    const RoutePlacePoint dest{Deg(7.436), N(1, 1).y};
    S.x = S.footX = N(1, 0).x - 40000, S.y = S.footY = N(1, 0).y;
    D.x = D.footX = dest.x, D.y = D.footY = dest.y;
    ASSERT_EQ(qdx_rp_CollectWindowExits(&p.ctx, 4, 4, &st->lists[RP_LIST_ENTRIES4]), 0);
    CandidateList& entries = st->lists[RP_LIST_ENTRIES4];
    int32_t atN11 = -1;
    for (int32_t i = 0; i < entries.count; i++) {
        EndCandidate& c = entries.items[i];
        if (c.x == N(1, 1).x && c.y == N(1, 1).y) atN11 = i;
        else c.costWord = 0;  // only the entry over H10 is reached from above
    }
    ASSERT_GE(atN11, 0) << "H10 enters the destination window at N11";
    rp_CandSet(&entries.items[atN11], 100, true);
    entries.reached = 1;
    // The destination link and its two end nodes.
    D.tile = tile2;
    D.link = (int16_t)Level2Link(N(1, 1), N(1, 2));
    ASSERT_GT(D.link, 0);
    CandidateList& dl = st->lists[RP_LIST_DEST_OWN];
    dl = CandidateList{};
    for (uint32_t i = 1; i <= topo2.listCount; i++) {
        TopoEntry e;
        if (!qdx_mdb_TopoEntryAt(&topo2, i, &e) || e.link != (uint16_t)D.link || e.reversed) continue;
        for (uint32_t node : {(uint32_t)e.fromNode, (uint32_t)e.toNode}) {
            EndCandidate& c = dl.items[dl.count++];
            c.tile = tile2;
            c.x = NodeOf(node).x, c.y = NodeOf(node).y;
            c.nodeId = (int16_t)node;
        }
        break;
    }
    ASSERT_EQ(dl.count, 2);
    S.list = RP_LIST_ENTRIES4, D.list = RP_LIST_DEST_OWN;
    S.type = D.type = 4;
    S.level1 = D.level1 = 0;
    ASSERT_EQ(qdx_rp_SearchLevel(&p.ctx, 2, &S, &D), 0);
    const EndCandidate* hit = nullptr;
    for (int32_t i = 0; i < dl.count; i++)
        if (rp_CandReached(&dl.items[i])) hit = &dl.items[i];
    ASSERT_NE(hit, nullptr);
    // The search states of the run are still in the work memory: the entry that drove into
    // the destination link was not seeded at N11, where only a forbidden straight on leads.
    const int32_t cache = qdx_rp_FindCachedTopology(st, tile2);
    ASSERT_GE(cache, 0);
    EXPECT_NE(rp_StatePred(rp_Words(st, st->cache[cache].base + (uint32_t)hit->via)), 0u)
        << "reached over a turn allowed from H10, not straight on";
    EXPECT_GT(entries.items[atN11].entryAtNode, 0) << "the entry's arrival at N11 was found";
}

// One street, from a dead end west of the level-1 tile [7.4375, 7.46875] E to a dead end
// east of it, with a bend inside the tile but no junction: the tile's network is only crossed,
// its two nodes are on its edges. The compiler marks such a tile, the path store keeps only the
// crossing's entry for it, and the route still drives that link, in both directions.
TEST(PlanThroughACrossedTile, TheCompilerMarksItAndTheRouteKeepsItsLink)
{
    const int32_t y = Deg(43.735);
    const RoutePlacePoint a{Deg(7.436), y}, b{Deg(7.470), y};
    const RoutePlacePoint west{Deg(7.4375), 0}, east{Deg(7.46875), 0};
    DrawnMap d;
    d.road({d.node(7.436, 43.735), d.node(7.452, 43.736), d.node(7.470, 43.735)});
    ASSERT_TRUE(d.open("crossed_map"));
    PlannerContext& p = d.p;
    struct TileCase {
        double x;
        bool crossingOnly;
    } tiles[] = {{7.436, false}, {7.452, true}, {7.470, false}};
    for (const TileCase& c : tiles) {
        SCOPED_TRACE(c.x);
        const TileId tile = qdx_mdb_TileIdAtPoint(1, Deg(c.x), y, nullptr);
        TileLayerView v;
        ASSERT_EQ(qdx_mdb_LockTileLayer(p.store, tile, MDB_KIND_TOPOLOGY, &v), MDB_OK);
        RoadTopology t;
        ASSERT_TRUE(qdx_mdb_ReadRoadTopology(&v, tile, &t));
        EXPECT_EQ((t.flags & MDB_TOPO_CROSSING_ONLY) != 0, c.crossingOnly);
        qdx_mdb_ReleaseTileLayer(p.store, &v);
    }
    // The edge nodes lie where the bent street crosses the edges: compared by x.
    auto xs = [](const std::vector<RoutePlacePoint>& v) {
        std::vector<int32_t> out;
        for (RoutePlacePoint q : v) out.push_back(q.x);
        return out;
    };
    ASSERT_EQ(p.Plan(a, {b}), 0);
    EXPECT_EQ(xs(RouteNodes(qdx_rp_Route())), (std::vector<int32_t>{west.x, east.x, b.x}));
    EXPECT_TRUE(RouteNodes(qdx_rp_Route()).back() == b);
    ASSERT_EQ(p.Plan(b, {a}), 0);
    EXPECT_EQ(xs(RouteNodes(qdx_rp_Route())), (std::vector<int32_t>{east.x, west.x, a.x}));
    EXPECT_TRUE(RouteNodes(qdx_rp_Route()).back() == a);
}

// A stretch of unclassified road (P-Q, with a short unclassified spur at each end) that meets
// the primary road M only over two residential streets: on level 2 it is a piece of its own.
// A start on it, with the destination far enough up M for the leg to go over level 2, must
// be routed over a residential street onto M, both ways; the level-1 run from the start
// stops at P and Q, the first level-2 junctions it meets.
TEST(PlanFromAPieceOfLevel2, AStartOnAnUnjoinedLevel2RoadIsRouted)
{
    DrawnMap d;
    const uint32_t ma = d.node(7.430, 43.700), mb = d.node(7.430, 43.701), top = d.node(7.430, 43.760);
    const uint32_t p = d.node(7.434, 43.700), q = d.node(7.434, 43.701), s1 = d.node(7.436, 43.6995),
                   s2 = d.node(7.436, 43.7015);
    d.road({ma, mb}, MDB_CLASS_PRIMARY);
    d.road({mb, top}, MDB_CLASS_PRIMARY);
    d.road({p, q}, MDB_CLASS_MINOR);
    d.road({p, s1}, MDB_CLASS_MINOR);
    d.road({q, s2}, MDB_CLASS_MINOR);
    d.road({p, ma}, MDB_CLASS_RESIDENTIAL);
    d.road({q, mb}, MDB_CLASS_RESIDENTIAL);
    ASSERT_TRUE(d.open("piece_map"));
    PlannerContext& c = d.p;
    const RoutePlacePoint onPQ{Deg(7.434), Deg(43.7005)}, up{Deg(7.430), Deg(43.759)};
    ASSERT_EQ(c.Plan(onPQ, {up}), 0);
    EXPECT_TRUE(RouteNodes(qdx_rp_Route()).back() == (RoutePlacePoint{Deg(7.430), Deg(43.760)}));
    ASSERT_EQ(c.Plan(up, {onPQ}), 0);
    const std::vector<RoutePlacePoint> back = RouteNodes(qdx_rp_Route());
    EXPECT_TRUE(back.back() == (RoutePlacePoint{Deg(7.434), Deg(43.700)}) ||
                back.back() == (RoutePlacePoint{Deg(7.434), Deg(43.701)}))
        << Describe(back);
}

// A leg long enough to go over level 2 hands over to level 1 at the junction J of the
// primary road M (ways M1 south of J, M2 north of J up to K) and the residential street R
// east of J, and the turns between M1 and R at J are forbidden both ways. The level-1 runs
// from the ends stop at J, so the turn is made between a level-1 and a level-2 link: the
// route to a point on R, and from it, must go round by K (R has a second way out to K over
// a residential loop) instead of turning at J.
TEST(PlanAcrossTheHandover, TurnsForbiddenWhereLevel1MeetsLevel2StayForbidden)
{
    DrawnMap d;
    const uint32_t s0 = d.node(7.430, 43.700), j = d.node(7.430, 43.759), k = d.node(7.430, 43.760);
    const uint32_t e = d.node(7.433, 43.759), l = d.node(7.433, 43.760);
    d.road({s0, j}, MDB_CLASS_PRIMARY);  // M1, road 1
    d.road({j, k}, MDB_CLASS_PRIMARY);   // M2
    d.road({j, e});                      // R, road 3
    d.road({k, l});
    d.road({l, e});
    const int64_t viaJ = d.m.nodeOsmIds[j];
    d.m.restrictions.push_back(MapcRestriction{900, 1, viaJ, 3, false});
    d.m.restrictions.push_back(MapcRestriction{901, 3, viaJ, 1, false});
    ASSERT_TRUE(d.open("handover_map"));
    PlannerContext& c = d.p;
    const RoutePlacePoint south{Deg(7.430), Deg(43.7005)}, onR{Deg(7.4312), Deg(43.759)};
    const RoutePlacePoint atK{Deg(7.430), Deg(43.760)}, atJ{Deg(7.430), Deg(43.759)};
    for (bool northwards : {true, false}) {
        SCOPED_TRACE(northwards ? "to R" : "from R");
        ASSERT_EQ(northwards ? c.Plan(south, {onR}) : c.Plan(onR, {south}), 0);
        const std::vector<RoutePlacePoint> nodes = RouteNodes(qdx_rp_Route());
        bool byK = false;
        for (RoutePlacePoint q : nodes) byK = byK || q == atK || q == RoutePlacePoint{Deg(7.433), Deg(43.760)};
        EXPECT_TRUE(byK) << Describe(nodes);
        // Never straight between M1 and R at J: J is passed only between M2 and either.
        for (size_t i = 0; i + 1 < nodes.size(); i++) {
            if (!(nodes[i] == atJ)) continue;
            EXPECT_TRUE((i > 0 && nodes[i - 1] == atK) || nodes[i + 1] == atK) << Describe(nodes);
        }
    }
}

// A destination 3 m from node A on the short one-way link B -> A, the start on the street
// C-D 23 m north of A (it lies at C, not at A, though A is near it too). The destination is
// at A, the nearer node: the route goes down A-C, not the round by D, G and E to B that
// arriving at the link's other end would take.
TEST(PlanToANodeNearTheStart, TheDestinationStaysAtItsNearerNode)
{
    DrawnMap map;
    const uint32_t a = map.node(7.4300, 43.7300), b = map.node(7.43031, 43.7300), c = map.node(7.4300, 43.7302);
    const uint32_t d = map.node(7.4300, 43.7306), e = map.node(7.4306, 43.7300), g = map.node(7.4306, 43.7306);
    map.road({b, a}, MDB_CLASS_RESIDENTIAL, MDB_ONEWAY_FORWARD);
    map.road({a, c});
    map.road({c, d});
    map.road({d, g});
    map.road({g, e});
    map.road({e, b});
    ASSERT_TRUE(map.open("near_node_map"));
    PlannerContext& p = map.p;
    ASSERT_EQ(p.Plan(RoutePlacePoint{Deg(7.4300), Deg(43.73021)}, {RoutePlacePoint{Deg(7.43004), Deg(43.7300)}}), 0);
    const std::vector<RoutePlacePoint> nodes = RouteNodes(qdx_rp_Route());
    EXPECT_EQ(nodes, (std::vector<RoutePlacePoint>{RoutePlacePoint{Deg(7.4300), Deg(43.7300)}})) << Describe(nodes);
    EXPECT_EQ(qdx_rp_Route()->legs[0].endsAtNode, 1);
}

// A road winding for 1500 vertices from one end node to the other, a route from near its
// start to a point far along it: the route's ends are placed on the road where they lie,
// which a planner reading only the first 1024 points of a longer link would miss by hundreds
// of metres.
TEST(PlanAlongAWindingRoad, TheEndsArePlacedWhereTheyLieOnTheRoad)
{
    DrawnMap map;
    std::vector<uint32_t> nodes;
    for (int k = 0; k < 1500; k++) nodes.push_back(map.node(7.430 + 0.0003 * std::sin(k * 0.3), 43.7300 + k * 0.00001));
    map.road(nodes);
    ASSERT_TRUE(map.open("winding_road_map"));
    const RoutePlacePoint from = map.at(nodes[60]), to = map.at(nodes[1460]);
    ASSERT_EQ(map.p.Plan(from, {to}), 0);
    const RouteLeg& leg = qdx_rp_Route()->legs[0];
    EXPECT_LT(qdx_geo_Distance(leg.startFoot.x, leg.startFoot.y, from.x, from.y), 2.0);
    EXPECT_LT(qdx_geo_Distance(leg.endFoot.x, leg.endFoot.y, to.x, to.y), 2.0);
}

// The primary road running north (its nodes in `north`) turns at its end 5 km east from
// longitude `lon`; a lane joins it at `join`. The route between the lane and the east road's
// far end is found both ways.
namespace {
void PlanBetweenTheLaneAndTheRoadsFarEnd(DrawnMap& map, const std::vector<uint32_t>& north, double lon, uint32_t join,
                                         uint32_t lane, const char* mapName)
{
    std::vector<uint32_t> east{north.back()};
    for (int k = 1; k <= 5; k++) east.push_back(map.node(lon + 0.010 * k, 43.832));
    map.road(north, MDB_CLASS_PRIMARY);
    map.road(east, MDB_CLASS_PRIMARY);
    map.road({join, lane});
    ASSERT_TRUE(map.open(mapName));
    const RoutePlacePoint to{Deg(lon + 0.045), Deg(43.832)};
    EXPECT_EQ(map.p.Plan(map.at(lane), {to}), 0);
    EXPECT_EQ(map.p.Plan(to, {map.at(lane)}), 0);
}
}  // namespace

// A village lane joins a primary road that runs 8 km north from a dead end without another
// junction, then turns east; the route from the lane to the road 7 to 10 km on is found both
// ways, though no junction of level-2 roads lies within the planner's level-1 window round
// the lane: also where the road is two ways that meet 400 m before the lane, and where the
// lane joins 670 m from the dead end (no junction lies before it to count its spacing from).
TEST(PlanFromALaneOffALongRoad, TheRouteIsFoundWithoutAJunctionOfMainRoadsNearBy)
{
    struct Case {
        double joinLat;
        double splitLat;  // where the road's two ways meet; 0: one way
    } const cases[] = {{43.792, 0}, {43.770, 0}, {43.788, 43.784}, {43.758, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joinLat);
        DrawnMap map;
        std::vector<uint32_t> north;
        for (int k = 0; k <= 8; k++) north.push_back(map.node(7.430, 43.752 + 0.010 * k));
        const uint32_t join = map.node(7.430, c.joinLat), lane = map.node(7.432, c.joinLat);
        auto at = [&](double lat) {
            return std::find_if(north.begin(), north.end(), [&](uint32_t n) { return map.m.nodes[n].y > Deg(lat); });
        };
        north.insert(at(c.joinLat), join);
        std::vector<uint32_t> south;
        if (c.splitLat > 0) {
            const uint32_t split = map.node(7.430, c.splitLat);
            auto it = north.insert(at(c.splitLat), split);
            south.assign(north.begin(), it + 1);
            north.erase(north.begin(), it);
        }
        if (!south.empty()) map.road(south, MDB_CLASS_PRIMARY);
        PlanBetweenTheLaneAndTheRoadsFarEnd(map, north, 7.430, join, lane, "lane_off_long_road_map");
    }
}

// A primary road with a side street at each of its 40 junctions: the route overlay resolves
// a level-2 link into at most 16 level-1 links, so the road's level-2 links are each made of
// no more than that, and each resolves at that capacity into the whole run of level-1 links
// that carries it, from its first node to its last.
TEST(PlanAlongAStreetOfManyJunctions, EachLevelTwoLinkResolvesWholeIntoItsLevelOneLinks)
{
    DrawnMap map;
    std::vector<uint32_t> main;
    for (int k = 0; k <= 41; k++) main.push_back(map.node(7.430, 43.7300 + 0.0002 * k));
    map.road(main, MDB_CLASS_PRIMARY);
    for (int k = 1; k <= 40; k++) map.road({main[k], map.node(7.4305, 43.7300 + 0.0002 * k)});
    ASSERT_TRUE(map.open("many_junctions_map"));
    MapcNetwork net;
    std::string error;
    ASSERT_EQ(qdx_mapc_BuildNetwork(map.m, &net, &error), 0) << error;
    const std::vector<MapcLink>& l2 = net.levels[2].links;
    ASSERT_FALSE(l2.empty());
    for (uint32_t i = 0; i < l2.size(); i++) {
        SCOPED_TRACE(i);
        std::vector<const MapcLink*> below;
        for (const MapcLink& l : net.levels[1].links)
            if (l.up[2] == i) below.push_back(&l);
        ASSERT_FALSE(below.empty());
        EXPECT_LE(below.size(), MAPC_MAX_LINKS_BELOW_LEVEL2);
        LinkRef refs[16];
        int32_t n = 0;
        ASSERT_EQ(qdx_mdb_FindCorrespondingLink(map.p.store, l2[i].tile, l2[i].number, refs, 16, &n), 0);
        ASSERT_EQ((size_t)n, below.size());
        for (int32_t k = 0; k < n; k++) {
            EXPECT_EQ(refs[k].tile, below[k]->tile);
            EXPECT_EQ(refs[k].link, below[k]->number);
        }
        EXPECT_EQ(below.front()->verts.front(), l2[i].verts.front());
        EXPECT_EQ(below.back()->verts.back(), l2[i].verts.back());
    }
    EXPECT_EQ(map.p.Plan(map.at(main.front()), {map.at(main.back())}), 0);
}

// The lane case above with the main road lying exactly on the level-1 tile edge x = 7.4375 E,
// the lane joining it from the west or from the east, and with the road crossing the edge
// just at the junction: a junction on the edge is a node where the route climbs to level 2.
TEST(PlanFromALaneOffARoadOnATileEdge, TheRouteIsFound)
{
    struct Case {
        const char* what;
        double laneLon;
        double southLon, northLon;  // the road's nodes before and after the junction
    } const cases[] = {
        {"on the edge, lane from the west", 7.435, 7.4375, 7.4375},
        {"on the edge, lane from the east", 7.440, 7.4375, 7.4375},
        {"crossing the edge at the junction", 7.435, 7.4365, 7.4385},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnMap map;
        std::vector<uint32_t> north;
        for (int k = 0; k <= 3; k++) north.push_back(map.node(c.southLon, 43.752 + 0.010 * k));
        const uint32_t join = map.node(7.4375, 43.787);
        north.push_back(join);
        for (int k = 4; k <= 8; k++) north.push_back(map.node(c.northLon, 43.752 + 0.010 * k));
        const uint32_t lane = map.node(c.laneLon, 43.787);
        PlanBetweenTheLaneAndTheRoadsFarEnd(map, north, 7.4375, join, lane, "lane_off_edge_road_map");
    }
}

// "No U-turn" from a street onto itself at a node it goes on through: the turn back onto
// either of its two links there is forbidden, going straight on stays allowed.
TEST(PlanWithANoUTurn, TheWayGoesOnStraightThroughTheViaNode)
{
    DrawnMap d;
    const uint32_t a = d.node(7.430, 43.730), n = d.node(7.432, 43.730), b = d.node(7.434, 43.730),
                   c = d.node(7.432, 43.732);
    d.road({a, n, b});  // road 1
    d.road({n, c});
    d.m.restrictions.push_back(MapcRestriction{900, 1, d.m.nodeOsmIds[n], 1, false});
    ASSERT_TRUE(d.open("no_u_turn_map"));
    PlannerContext& p = d.p;
    ASSERT_EQ(p.Plan(RoutePlacePoint{Deg(7.4305), Deg(43.730)}, {RoutePlacePoint{Deg(7.4335), Deg(43.730)}}), 0);
    const std::vector<RoutePlacePoint> nodes = RouteNodes(qdx_rp_Route());
    EXPECT_EQ(nodes, (std::vector<RoutePlacePoint>{RoutePlacePoint{Deg(7.432), Deg(43.730)}, RoutePlacePoint{Deg(7.434), Deg(43.730)}}))
        << Describe(nodes);
    // The bans at the via node: each of the street's links onto itself.
    const TileId tile = qdx_mdb_TileIdAtPoint(1, Deg(7.432), Deg(43.730), nullptr);
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(p.store, tile, MDB_KIND_TOPOLOGY, &v), MDB_OK);
    RoadTopology t;
    ASSERT_TRUE(qdx_mdb_ReadRoadTopology(&v, tile, &t));
    TopoNode via;
    ASSERT_TRUE(qdx_mdb_TopoNodeAt(&t, (uint32_t)qdx_mdb_TopoNodeAtPoint(&t, Deg(7.432), Deg(43.730)), &via));
    std::set<std::pair<int, int>> bans;
    for (uint32_t i = 0; i < ((via.flags >> MDB_NF_TURNS_SHIFT) & 0x1Fu); i++) {
        TopoTurn tr;
        ASSERT_TRUE(qdx_mdb_TopoTurnAt(&t, (uint32_t)via.firstTurn + i, &tr));
        bans.insert({tr.fromLink, tr.toLink});
    }
    qdx_mdb_ReleaseTileLayer(p.store, &v);
    EXPECT_EQ(bans.size(), 2u);
    for (const auto& [from, to] : bans) EXPECT_EQ(from, to);
}

// Start and destination on the one-way H10, the destination behind the start: the route
// drives on to N11, goes round by row 2 and comes back onto H10. Both passes over H10 are
// points of the leg: the first from the start to N11, the last from N10 to the destination.
TEST_F(Plan, ADestinationBehindTheStartOnAOneWayIsReachedRoundTheBlock)
{
    const RoutePlacePoint from{Deg(7.433), Deg(43.735)}, to{Deg(7.431), Deg(43.735)};
    ASSERT_EQ(p.Plan(from, {to}), 0);
    const std::vector<RoutePlacePoint> nodes = RouteNodes(route());
    EXPECT_EQ(nodes, (std::vector<RoutePlacePoint>{N(1, 1), N(2, 1), N(2, 0), N(1, 0), N(1, 1)})) << Describe(nodes);
    const RouteLeg& leg = route()->legs[0];
    EXPECT_EQ(leg.startsAtNode, 0);
    EXPECT_EQ(leg.endsAtNode, 0);
    ASSERT_GE(qdx_rp_LegPointCount(&leg), 1);
    const int32_t len = (int32_t)qdx_rp_PointLengthMetres(&leg.points[0]);
    EXPECT_NEAR(leg.startPart, len / 4, 3);
    EXPECT_NEAR(leg.endPart, len / 4, 3);
}

// A vehicle a few metres past N10 on the one-way H10 (it missed the turn north at N10): the
// re-plan goes on along H10, the only way the vehicle can drive, and round by N11 and row 2;
// it does not start at N10 behind the vehicle with the turn it has passed.
TEST_F(Plan, AReplanJustPastAJunctionOnAOneWayGoesOnTheWayTheVehicleDrives)
{
    ASSERT_EQ(p.Plan(N(1, 0), {N(1, 1)}), 0);
    const RoutePoint h10 = route()->legs[0].points[0];
    ASSERT_EQ(p.Plan(N(1, 0), {N(2, 0)}), 0);
    ASSERT_EQ(RouteNodes(route()), (std::vector<RoutePlacePoint>{N(2, 0)})) << "straight up V10";
    p.position = CurrentPosition{};
    p.position.x = N(1, 0).x + 450;  // 10 m east of N10
    p.position.y = N(1, 0).y;
    p.position.tile = h10.tile;
    p.position.link = h10.link;
    p.position.flags = (3u << LOC_POS_ROUTE_SHIFT) | LOC_POS_FORWARD;
    ASSERT_EQ(qdx_rp_ReplanToNextVia(), 0);
    const std::vector<RoutePlacePoint> nodes = RouteNodes(route());
    EXPECT_EQ(nodes, (std::vector<RoutePlacePoint>{N(1, 1), N(2, 1), N(2, 0)})) << Describe(nodes);
    EXPECT_EQ(route()->legs[0].startsAtNode, 0);
}

// From the matched road (a route from the vehicle, or a re-plan) to a destination on the
// same one-way street: ahead of the vehicle the leg drives straight there; behind it, round
// the block and back, never against the one-way. The square a-b-c-d is driven a-b-c-d-a:
// a-b is stored that way, c-d is stored d-c, one-way against its points.
TEST(PlanOnTheMatchedOneWay, TheDestinationAheadIsDrivenToAndTheOneBehindIsReachedRound)
{
    DrawnMap map;
    const uint32_t a = map.node(7.430, 43.730), b = map.node(7.434, 43.730), c = map.node(7.434, 43.733),
                   d = map.node(7.430, 43.733);
    map.road({a, b}, MDB_CLASS_RESIDENTIAL, MDB_ONEWAY_FORWARD);
    map.road({b, c});
    map.road({d, c}, MDB_CLASS_RESIDENTIAL, MDB_ONEWAY_BACKWARD);
    map.road({d, a});
    ASSERT_TRUE(map.open("matched_one_way_map"));
    PlannerContext& p = map.p;
    auto at = [&](uint32_t n) { return map.at(n); };
    struct Case {
        const char* what;
        RoutePlacePoint from, to;
        std::vector<RoutePlacePoint> nodes;
    } const cases[] = {
        {"a-b, the destination ahead", RoutePlacePoint{Deg(7.431), Deg(43.730)}, RoutePlacePoint{Deg(7.433), Deg(43.730)}, {at(b)}},
        {"c-d, the destination behind", RoutePlacePoint{Deg(7.432), Deg(43.733)}, RoutePlacePoint{Deg(7.4335), Deg(43.733)},
         {at(d), at(a), at(b), at(c), at(d)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The street the start lies on, as map matching would give it.
        ASSERT_EQ(p.Plan(k.from, {at(c)}), 0);
        p.position = CurrentPosition{};
        p.position.x = k.from.x, p.position.y = k.from.y;
        p.position.tile = p.ctx.routePlanner->snapTile[0];
        p.position.link = (uint16_t)p.ctx.routePlanner->snapLink[0];
        p.position.flags = 3u << LOC_POS_ROUTE_SHIFT;
        for (const bool replan : {false, true}) {
            SCOPED_TRACE(replan ? "re-plan" : "route from the vehicle");
            if (replan) {
                ASSERT_EQ(qdx_rp_ReplanToNextVia(), 0);
            } else {
                qdx_rp_StartFromMatchedRoad(&p.ctx, 1);
                ASSERT_EQ(p.Plan(k.from, {k.to}), 0);
            }
            const PlannedRoute* r = qdx_rp_Route();
            EXPECT_EQ(RouteNodes(r), k.nodes) << Describe(RouteNodes(r));
            for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[0]); i++) {
                const RoutePoint& q = r->legs[0].points[i];
                if (q.tile == p.position.tile && q.link == p.position.link) {
                    EXPECT_EQ(qdx_rp_PointReversed(&q), k.from.y == Deg(43.733)) << "point " << i << " the one-way's way";
                }
            }
        }
    }
}
