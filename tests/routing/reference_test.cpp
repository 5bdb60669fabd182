// The planner's routes against a plain Dijkstra over the level-1 network of the same
// compiled map (route_reference.h), on the two Monaco extracts: for random pairs of points
// near roads and each preference the route screens offer, the route must be a drivable
// path (connected, one-ways their way, no forbidden turn, no closed link) and cost no more
// than the optimum within what the planner may search, give or take its end links: a short
// leg searches level 1 inside a window round its ends; a longer one level 1 round each end
// and the level-2 network between. A pair that can be driven there must be routed, and the
// ends must be snapped to the nearest open road unless that one is cut off.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "routing/rp_internal.h"
#include "tests/routing/route_reference.h"
#include "tools/mapc/mapc.h"
#include "tools/routeplan/planner_session.h"

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

std::string Compile(const std::string& source, const std::string& folder)
{
    MapcStats st{};
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_EQ(qdx_mapc_Compile(source, folder, &st, &warnings, &error), 0) << error;
    return folder;
}

// The nearest open road to a point, with the metres from the foot to the link's far end.
struct Snap {
    TileId tile = -1;
    int32_t link = -1;
    double toFar = 0, off = 1e9;
    GeoPoint foot{};
};

// A point projected onto a link: metres off and metres from the foot to the link's far end.
bool Project(MapDataStore* store, const rpref::Graph& g, TileId tile, int32_t link, int32_t x, int32_t y, Snap* out)
{
    auto e = g.edgeOf.find({tile, (uint16_t)link, 0});
    if (e == g.edgeOf.end()) return false;
    std::vector<GeoPoint> pts(RP_SHAPE_MAX);
    int32_t n = (int32_t)pts.size();
    n = qdx_mdb_GetRoadShape(store, tile, link, &n, pts.data());
    if (n < 2) return false;
    GeoPoint foot{};
    int32_t seg = 0;
    qdx_geo_NearestPointOnPolyline(n, pts.data(), GeoPoint{x, y}, &foot, &seg);
    double total = 0, rest = qdx_geo_Distance(foot.x, foot.y, pts[seg + 1].x, pts[seg + 1].y);
    for (int32_t k = 0; k + 1 < n; k++) {
        const double s = qdx_geo_Distance(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y);
        total += s;
        if (k > seg) rest += s;
    }
    out->foot = foot;
    out->tile = tile, out->link = link, out->off = qdx_geo_Distance(x, y, foot.x, foot.y);
    out->toFar = total > 0 ? g.edges[(size_t)e->second].metres * rest / total : 0;
    return true;
}

Snap NearestOpenRoad(MapDataStore* store, const rpref::Graph& g, int32_t x, int32_t y)
{
    Snap best;
    std::vector<NodeLinkEntry> list(512);
    for (int32_t half : {2000, 8000, 32000, 175000}) {
        int32_t count = 0;
        if (qdx_mdb_RoadsInRadius(store, x, y, half, (int32_t)list.size(), &count, list.data()) != 0) continue;
        for (int32_t i = 0; i < count; i++) {
            auto a = g.edgeOf.find({list[i].tile, list[i].link, 0}), b = g.edgeOf.find({list[i].tile, list[i].link, 1});
            const bool open = (a != g.edgeOf.end() && g.edges[(size_t)a->second].drivable) ||
                              (b != g.edgeOf.end() && g.edges[(size_t)b->second].drivable);
            Snap c;
            if (open && Project(store, g, list[i].tile, list[i].link, x, y, &c) && c.off < best.off) best = c;
        }
        if (best.link > 0) break;
    }
    return best;
}

struct Tally {
    int planned = 0, failed = 0, outside = 0, cutOff = 0, secondArrival = 0;
    double sumRatio = 0, maxRatio = 0;  // against the optimum anywhere on level 1
};

void Dump(const rpref::Graph& g, const char* name, const std::vector<int32_t>& edges, uint32_t pref, bool toll)
{
    for (size_t i = 0; i < edges.size(); i++) {
        const rpref::Edge& e = g.edges[(size_t)edges[i]];
        std::printf("  %s %d/%u%s %u m class %u cost %.0f turn %.0f %.6f,%.6f -> %.6f,%.6f\n", name, e.tile, e.link,
                    e.reversed ? "r" : "", e.metres, e.attr & 7u, rpref::LinkCost(e, pref, toll),
                    i ? rpref::TurnCost(g.edges[(size_t)edges[i - 1]], e, pref) : 0.0, g.pos[(size_t)e.from].y / 3.6e6,
                    g.pos[(size_t)e.from].x / 3.6e6, g.pos[(size_t)e.to].y / 3.6e6, g.pos[(size_t)e.to].x / 3.6e6);
    }
}

// What the planner may search for a leg: a short one (within 150,000 units) in one level-1
// window round both ends, a longer one in a level-1 window round each end and anywhere on
// level 2 (its ends taken on their level-2 roads).
rpref::Reach ReachOf(RoutePlacePoint from, RoutePlacePoint to, bool shortLeg)
{
    rpref::Reach r;
    if (shortLeg) {
        r.windows.push_back({std::min(from.x, to.x) - 112499, std::min(from.y, to.y) - 112499,
                             std::max(from.x, to.x) + 112499, std::max(from.y, to.y) + 112499});
    } else {
        for (RoutePlacePoint p : {from, to}) r.windows.push_back({p.x - 112500, p.y - 75000, p.x + 112500, p.y + 75000});
        r.level2 = true;
    }
    return r;
}

// The nodes a car can leave by at least one link: the random routes start and end there.
std::vector<int32_t> DrivableNodes(const rpref::Graph& g)
{
    std::vector<int32_t> nodes;
    for (size_t i = 0; i < g.pos.size(); i++)
        for (int32_t e : g.out[i])
            if (g.edges[(size_t)e].drivable) {
                nodes.push_back((int32_t)i);
                break;
            }
    return nodes;
}

void CheckMap(const std::string& folder, int pairs, uint32_t seed)
{
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, folder, 8u << 20), 0);
    rpref::Graph g;
    std::string why;
    ASSERT_TRUE(rpref::Load(s.store, Deg(7.0), Deg(43.3), Deg(7.8), Deg(44.0), &g, &why)) << why;
    std::printf("%s: %d level-1 tiles, %zu nodes, %zu directed links, %zu turn bans\n", folder.c_str(), g.tiles,
                g.pos.size(), g.edges.size(), g.bans.size());
    const std::vector<int32_t> nodes = DrivableNodes(g);
    const char* dumpPair = std::getenv("QDX_REF_PAIR");  // a pair's routes printed, for a developer
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, nodes.size() - 1);
    std::uniform_int_distribution<int32_t> jitter(-600, 600);
    const uint32_t prefs[] = {8, 1, 2, 16};
    Tally tally[4];
    for (int k = 0; k < pairs; k++) {
        const GeoPoint a = g.pos[(size_t)nodes[pick(rng)]], b = g.pos[(size_t)nodes[pick(rng)]];
        const RoutePlacePoint from{a.x + jitter(rng), a.y + jitter(rng)}, to{b.x + jitter(rng), b.y + jitter(rng)};
        const Snap ss = NearestOpenRoad(s.store, g, from.x, from.y), ds = NearestOpenRoad(s.store, g, to.x, to.y);
        if (ss.link <= 0 || ds.link <= 0) continue;
        // A short leg is searched on level 1 in one window round its ends; when that finds
        // nothing, or the leg is longer, over level 2 with its ends on their level-2 roads.
        const bool shortLeg = qdx_geo_PlanarDistance(from.x, from.y, to.x, to.y) <= 150000;
        const rpref::Reach reach1 = ReachOf(from, to, true), reach2 = ReachOf(from, to, false);
        for (int pi = 0; pi < 4; pi++) {
            const uint32_t pref = prefs[pi];
            const bool toll = pref == 16;
            Tally& t = tally[pi];
            char what[200];
            std::snprintf(what, sizeof what, "%s pair %d preference %u: %.6f,%.6f -> %.6f,%.6f", folder.c_str(), k, pref,
                          from.y / 3.6e6, from.x / 3.6e6, to.y / 3.6e6, to.x / 3.6e6);
            // The cheapest drive between two snapped ends: anywhere (Anywhere), inside the
            // windows the planner searches (Windows), or also only as its level-1 runs hand
            // over to level 2 at the first level-2 junctions (Strict). A level-1 run does go
            // on through a junction it reaches a second time, so Strict may find nothing
            // where the planner finds a way; Windows bounds the planner from below.
            enum Bound { Anywhere, Windows, Strict };
            auto between = [&](const Snap& x, const Snap& y, Bound bound, bool level2) {
                const rpref::End se = rpref::EndOn(g, x.tile, x.link, x.toFar, x.foot, true, level2);
                const rpref::End de = rpref::EndOn(g, y.tile, y.link, y.toFar, y.foot, false, level2);
                if (bound == Anywhere) return rpref::Cheapest(g, se, de, pref, toll);
                if (!level2 || bound == Windows) return rpref::Cheapest(g, se, de, pref, toll, level2 ? reach2 : reach1);
                return rpref::CheapestOverLevel2(g, se, de, g.up.count({x.tile, (uint16_t)x.link}) > 0,
                                                 g.up.count({y.tile, (uint16_t)y.link}) > 0, reach2.windows[0],
                                                 reach2.windows[1], pref, toll);
            };
            auto onLevel2 = [&](const Snap& x, const Snap& y) {
                return !shortLeg || between(x, y, Windows, false).cost < 0;
            };
            const int32_t rc = qdx_rps_Plan(&s, from, {to}, pref);
            if (rc != 0) {
                t.failed++;
                // A way that leaves the search windows is not the planner's to find; one
                // inside them is, also where level 2 alone does not lead there.
                if (between(ss, ds, Windows, onLevel2(ss, ds)).cost >= 0)
                    ADD_FAILURE() << what << ": no route (" << rc << ") where the reference finds one";
                else if (between(ss, ds, Anywhere, false).cost >= 0)
                    t.outside++;
                continue;
            }
            t.planned++;
            const PlannedRoute* r = qdx_rp_Route();
            const rpref::Laid laid = rpref::Lay(g, r, pref, toll);
            if (!laid.fault.empty()) {
                ADD_FAILURE() << what << ": " << laid.fault;
                continue;
            }
            // The roads the planner took for the ends: the nearest open ones unless cut off.
            const RoutePlannerState* st = s.ctx.routePlanner;
            Snap ps, pd;
            ASSERT_TRUE(Project(s.store, g, st->snapTile[0], st->snapLink[0], from.x, from.y, &ps) &&
                        Project(s.store, g, st->snapTile[1], st->snapLink[1], to.x, to.y, &pd))
                << what;
            const rpref::Result nearest = between(ss, ds, Anywhere, false);
            if (nearest.cost < 0) t.cutOff++;
            else if (ps.off > ss.off + 5 || pd.off > ds.off + 5)
                ADD_FAILURE() << what << ": ends snapped " << ps.off << " and " << pd.off << " m off, the nearest open roads are "
                              << ss.off << " and " << ds.off << " m off";
            const bool level2 = onLevel2(ps, pd);
            const rpref::Result strict = between(ps, pd, Strict, level2), windows = between(ps, pd, Windows, level2),
                                anywhere = between(ps, pd, Anywhere, false);
            if (dumpPair && std::atoi(dumpPair) == k) {
                std::printf("%s: planned %.0f, reference %.0f, in the windows %.0f, anywhere %.0f\n", what, laid.cost,
                            strict.cost, windows.cost, anywhere.cost);
                std::printf("  ends: %d/%d (%.0f m off, %.0f to its far end) and %d/%d (%.0f m off, %.0f); leg start part %d end part %d, at nodes %d %d\n",
                            ps.tile, ps.link, ps.off, ps.toFar, pd.tile, pd.link, pd.off, pd.toFar, r->legs[0].startPart, r->legs[0].endPart,
                            r->legs[0].startsAtNode, r->legs[0].endsAtNode);
                Dump(g, "plan", laid.edges, pref, toll);
                Dump(g, "ref ", strict.cost >= 0 ? strict.path : windows.cost >= 0 ? windows.path : anywhere.path, pref, toll);
            }
            if (windows.cost < 0) {
                ADD_FAILURE() << what << ": a route where the reference finds none between the same roads";
                continue;
            }
            const double ratio = (laid.cost + 1) / (anywhere.cost + 1);
            t.sumRatio += ratio;
            t.maxRatio = std::max(t.maxRatio, ratio);
            // The search counts the end links whole, so it does not see which way off its
            // start link is the shorter part: it may be off by up to the cost of both end
            // links (on a longer leg, of their level-2 roads).
            const double ends = rpref::WholeLinkCost(g, ps.tile, ps.link, level2, pref, toll) +
                                rpref::WholeLinkCost(g, pd.tile, pd.link, level2, pref, toll);
            EXPECT_GE(laid.cost, windows.cost - (50 + ends + 0.02 * windows.cost)) << what;
            if (strict.cost >= 0) EXPECT_LE(laid.cost, strict.cost + 50 + ends + 0.02 * strict.cost) << what;
            else t.secondArrival++;
        }
    }
    for (int pi = 0; pi < 4; pi++) {
        const Tally& t = tally[pi];
        std::printf("  preference %2u: %d planned (%d round a cut-off nearest road, %d through a junction met twice), "
                    "%d not (%d only outside the search windows); cost over the level-1 optimum: mean %.3f, max %.3f\n",
                    prefs[pi], t.planned, t.cutOff, t.secondArrival, t.failed, t.outside, t.planned ? t.sumRatio / t.planned : 0.0,
                    t.maxRatio);
    }
    qdx_rps_Close(&s);
}

// Routes through via points: every leg a drivable path from where the last one ended.
void CheckViaRoutes(const std::string& folder, int routes, uint32_t seed)
{
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, folder, 8u << 20), 0);
    rpref::Graph g;
    std::string why;
    ASSERT_TRUE(rpref::Load(s.store, Deg(7.0), Deg(43.3), Deg(7.8), Deg(44.0), &g, &why)) << why;
    const std::vector<int32_t> nodes = DrivableNodes(g);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, nodes.size() - 1);
    std::uniform_int_distribution<int> count(1, 4);
    int planned = 0;
    for (int k = 0; k < routes; k++) {
        const GeoPoint a = g.pos[(size_t)nodes[pick(rng)]];
        std::vector<RoutePlacePoint> to;
        for (int n = count(rng); n >= 0; n--) {
            const GeoPoint b = g.pos[(size_t)nodes[pick(rng)]];
            to.push_back(RoutePlacePoint{b.x + 300, b.y - 300});
        }
        const RoutePlacePoint from{a.x + 300, a.y + 300};
        for (uint32_t pref : {8u, 1u}) {
            if (qdx_rps_Plan(&s, from, to, pref) != 0) {
                // A route may fail only where some leg has no way between its nearest open
                // roads at all.
                bool everyLeg = true;
                for (size_t n = 0; n < to.size() && everyLeg; n++) {
                    const RoutePlacePoint p = n == 0 ? from : to[n - 1], q = to[n];
                    const Snap x = NearestOpenRoad(s.store, g, p.x, p.y), y = NearestOpenRoad(s.store, g, q.x, q.y);
                    everyLeg = x.link > 0 && y.link > 0 &&
                               rpref::Cheapest(g, rpref::EndOn(g, x.tile, x.link, x.toFar, x.foot, true, false),
                                               rpref::EndOn(g, y.tile, y.link, y.toFar, y.foot, false, false), pref, false)
                                       .cost >= 0;
                }
                if (everyLeg) ADD_FAILURE() << folder << " route " << k << " preference " << pref << ": no route through "
                                            << to.size() - 1 << " via points where the reference drives every leg";
                continue;
            }
            planned++;
            const PlannedRoute* r = qdx_rp_Route();
            EXPECT_EQ(r->legCount, (int32_t)to.size());
            const rpref::Laid laid = rpref::Lay(g, r, pref, false);
            EXPECT_EQ(laid.fault, "") << folder << " route " << k << " preference " << pref;
        }
    }
    std::printf("%s: %d routes through via points planned\n", folder.c_str(), planned);
    qdx_rps_Close(&s);
}

// The point a fraction f of the way along a link's shape, in its stored order.
RoutePlacePoint AlongLink(MapDataStore* store, TileId tile, int32_t link, double f)
{
    std::vector<GeoPoint> pts(RP_SHAPE_MAX);
    int32_t n = (int32_t)pts.size();
    n = qdx_mdb_GetRoadShape(store, tile, link, &n, pts.data());
    double total = 0;
    for (int32_t k = 0; k + 1 < n; k++) total += qdx_geo_Distance(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y);
    double want = total * f;
    for (int32_t k = 0; k + 1 < n; k++) {
        const double s = qdx_geo_Distance(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y);
        if (s > 0 && want <= s) {
            const double t = want / s;
            return RoutePlacePoint{pts[k].x + (int32_t)std::lround((pts[k + 1].x - pts[k].x) * t),
                                   pts[k].y + (int32_t)std::lround((pts[k + 1].y - pts[k].y) * t)};
        }
        want -= s;
    }
    return n > 0 ? RoutePlacePoint{pts[n - 1].x, pts[n - 1].y} : RoutePlacePoint{0, 0};
}

}  // namespace

TEST(ReferenceRoutes, DemoMonacoExtract)
{
    CheckMap(Compile(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", "rp_ref_monaco"), 200, 115);
    CheckViaRoutes("rp_ref_monaco", 60, 117);
}

TEST(ReferenceRoutes, SecondMonacoExtract)
{
    const std::string source = std::string(QDX_SHARED_TESTDATA) + "/osm/monaco-graphhopper.osm.gz";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "no " << source;
    CheckMap(Compile(source, "rp_ref_gh"), 200, 116);
}

// Start and destination on one one-way street, the destination behind the start: the route
// drives on from the start, goes round and comes back along the street to the destination.
// It must be a drivable path that begins on the street at the start and ends on it at the
// destination, for every such street of the Monaco extract long enough to hold both ends
// clear of its nodes.
TEST(ReferenceRoutes, BehindTheStartOnAOneWayStreet)
{
    const std::string folder = Compile(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", "rp_ref_oneway");
    PlannerSession s;
    ASSERT_EQ(qdx_rps_Open(&s, folder, 8u << 20), 0);
    rpref::Graph g;
    std::string why;
    ASSERT_TRUE(rpref::Load(s.store, Deg(7.0), Deg(43.3), Deg(7.8), Deg(44.0), &g, &why)) << why;
    int planned = 0, tried = 0;
    for (const rpref::Edge& e : g.edges) {
        const auto back = g.edgeOf.find({e.tile, e.link, (uint8_t)(e.reversed ^ 1u)});
        if (!e.drivable || e.metres < 150 || (back != g.edgeOf.end() && g.edges[(size_t)back->second].drivable)) continue;
        // Three quarters and one quarter of the way in the driving direction.
        const RoutePlacePoint from = AlongLink(s.store, e.tile, e.link, e.reversed ? 0.25 : 0.75);
        const RoutePlacePoint to = AlongLink(s.store, e.tile, e.link, e.reversed ? 0.75 : 0.25);
        const Snap fs = NearestOpenRoad(s.store, g, from.x, from.y), ts = NearestOpenRoad(s.store, g, to.x, to.y);
        if (fs.tile != e.tile || fs.link != e.link || ts.tile != e.tile || ts.link != e.link) continue;
        // Both ends clear of the street's nodes (a winding street can bring a point of it near one).
        bool clear = true;
        for (RoutePlacePoint q : {from, to})
            for (int32_t v : {e.from, e.to})
                clear = clear && qdx_geo_PlanarDistance(q.x, q.y, g.pos[(size_t)v].x, g.pos[(size_t)v].y) > 1500;
        if (!clear) continue;
        tried++;
        char what[160];
        std::snprintf(what, sizeof what, "street %d/%u (%u m): %.6f,%.6f -> %.6f,%.6f", e.tile, e.link, e.metres,
                      from.y / 3.6e6, from.x / 3.6e6, to.y / 3.6e6, to.x / 3.6e6);
        const int32_t rc = qdx_rps_Plan(&s, from, {to}, 0x8);
        if (rc != 0) {
            // Only where no way round lies inside the window the planner searches.
            const rpref::Result ref = rpref::Cheapest(g, rpref::EndOn(g, fs.tile, fs.link, fs.toFar, fs.foot, true, false),
                                                      rpref::EndOn(g, ts.tile, ts.link, ts.toFar, ts.foot, false, false),
                                                      0x8, false, ReachOf(from, to, true));
            EXPECT_LT(ref.cost, 0) << what << ": no route (" << rc << ")";
            continue;
        }
        // The planner's own choice of the nearest road may fall on another street as near.
        const RoutePlannerState* st = s.ctx.routePlanner;
        if (st->snapTile[0] != e.tile || st->snapLink[0] != e.link || st->snapTile[1] != e.tile || st->snapLink[1] != e.link)
            continue;
        planned++;
        const PlannedRoute* r = qdx_rp_Route();
        const rpref::Laid laid = rpref::Lay(g, r, 0x8, false);
        ASSERT_EQ(laid.fault, "") << what;
        ASSERT_GE(laid.edges.size(), 2u) << what;
        const rpref::Edge& first = g.edges[(size_t)laid.edges.front()];
        const rpref::Edge& last = g.edges[(size_t)laid.edges.back()];
        EXPECT_TRUE(first.tile == e.tile && first.link == e.link) << what << ": the route begins on the street";
        EXPECT_TRUE(last.tile == e.tile && last.link == e.link) << what << ": and ends on it";
        EXPECT_LT(qdx_geo_Distance(from.x, from.y, r->legs[0].startFoot.x, r->legs[0].startFoot.y), 5.0) << what;
        EXPECT_LT(qdx_geo_Distance(to.x, to.y, r->legs[0].endFoot.x, r->legs[0].endFoot.y), 5.0) << what;
    }
    std::printf("%d one-way streets tried, %d routed round\n", tried, planned);
    EXPECT_GT(planned, 0);
    qdx_rps_Close(&s);
}
