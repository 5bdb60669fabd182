// Route planning: plan time, peak work memory, tiles loaded and open-list drops for the
// reference routes on the demo map (compiled from data/monaco.osm.pbf), for long routes on
// the synthetic province (about 1, 10, 100 and 500 km, with the plain Dijkstra cost over the
// same level-1 links as the reference) and for re-planning after a 300 m deviation, each in
// the three memory modes (the budget is the map data store size / 20 x 4: 4 MB gives mode 0,
// 2.4 MB mode 1, 2 MB mode 2; the arena itself is larger, so only the planner's mode
// changes).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "routing/rp.h"
#include "tools/mapc/mapc.h"
#include "tools/routeplan/planner_session.h"
#include "tools/synthnet/synthnet.h"

namespace {

const uint32_t kModeStoreSize[3] = {4u << 20, 2400000, 2000000};

RoutePlacePoint Pt(double lat, double lon)
{
    return RoutePlacePoint{(int32_t)std::lround(lon * 3600000.0), (int32_t)std::lround(lat * 3600000.0)};
}

struct Pair {
    const char* name;
    RoutePlacePoint from, to;
};

const Pair kReference[] = {
    {"gh1", Pt(43.730729, 7.42135), Pt(43.727697, 7.419199)},
    {"gh2", Pt(43.727687, 7.418737), Pt(43.74958, 7.436566)},
    {"gh3", Pt(43.728677, 7.41016), Pt(43.739213, 7.4277)},
    {"gh5", Pt(43.730949, 7.412338), Pt(43.739643, 7.424542)},
    {"gh10", Pt(43.728856, 7.41472), Pt(43.729445, 7.415063)},
    {"osrm", Pt(43.734132, 7.415800), Pt(43.738814, 7.421315)},
};

const std::string& DemoMap()
{
    static const std::string folder = [] {
        std::string f = "routing_bench_demo";
        MapcStats st;
        std::vector<std::string> w;
        std::string e;
        if (qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", f, &st, &w, &e) != 0)
            std::fprintf(stderr, "routing_bench: %s\n", e.c_str());
        return f;
    }();
    return folder;
}

struct Synth {
    SynthNetwork net;
    std::string folder = "routing_bench_synth";
    // Route name -> (from, to) town centres.
    std::map<std::string, std::pair<MapcPoint, MapcPoint>> routes;
    std::map<std::string, double> reference;
};

Synth& Province()
{
    static Synth* s = [] {
        Synth* p = new Synth;
        SynthParams params;
        std::string e;
        if (qdx_syn_Build(params, &p->net, &e) != 0 || qdx_syn_WriteMap(p->net, p->folder, &e) != 0)
            std::fprintf(stderr, "routing_bench: %s\n", e.c_str());
        const int n = p->net.townsPerRow;
        auto town = [&](int i, int j) { return p->net.towns[(size_t)j * n + i]; };
        // About 1 km: a town's centre to a corner of its streets; about 10 km: to a node of
        // the road to the next town north, half way.
        p->routes["1km"] = {town(3, 3), town(3, 3)};
        p->routes["10km"] = {town(3, 3), town(3, 3)};
        p->routes["100km"] = {town(3, 3), town(7, 5)};
        p->routes["500km"] = {town(1, 1), town(19, 18)};
        // The far ends are link ends of the level-1 network (the reference runs node to node).
        std::vector<MapcPoint> ends;
        for (const MapcLink& l : p->net.net.levels[1].links) {
            if (!l.tile) continue;
            ends.push_back(p->net.net.verts[l.verts.front()]);
            ends.push_back(p->net.net.verts[l.verts.back()]);
        }
        auto nearest = [&](MapcPoint c, double dx, double dy) {
            MapcPoint want{c.x + (int32_t)(dx * 3600000.0), c.y + (int32_t)(dy * 3600000.0)};
            MapcPoint best = ends[0];
            double bd = 1e300;
            for (const MapcPoint& q : ends) {
                double d = std::hypot((double)q.x - want.x, (double)q.y - want.y);
                if (d < bd) bd = d, best = q;
            }
            return best;
        };
        p->routes["1km"].second = nearest(town(3, 3), 0.008, 0.0036);
        p->routes["10km"].second = nearest(town(3, 3), 0.0, 0.09);
        for (auto& [name, r] : p->routes) p->reference[name] = qdx_syn_ShortestMetres(p->net, r.first, r.second);
        return p;
    }();
    return *s;
}

void Report(benchmark::State& state, PlannerSession& s, int32_t rc, double reference)
{
    RoutePlanStats st;
    qdx_rp_GetPlanStats(&s.ctx, &st);
    const PlannedRoute* r = qdx_rp_Route();
    // With the shortest preference the cost is the metres driven (no turn costs, no class
    // factors on this network), cut at the end feet as the reference is cut at its nodes.
    const double cost = rc == 0 ? qdx_rps_RouteMetres(r) : 0;
    state.counters["result"] = rc;
    state.counters["metres"] = rc == 0 ? qdx_rps_RouteMetres(r) : 0;
    state.counters["work_peak_bytes"] = st.workPeak;
    state.counters["tiles_loaded"] = st.tilesLoaded;
    state.counters["open_list_drops"] = st.heapDrops;
    state.counters["searches"] = st.searches;
    if (reference > 0) {
        state.counters["reference_m"] = reference;
        state.counters["cost_vs_reference"] = rc == 0 ? cost / reference : 0;
    }
}

void BM_ReferenceRoutes(benchmark::State& state)
{
    const Pair& p = kReference[state.range(1)];
    PlannerSession s;
    if (qdx_rps_Open(&s, DemoMap(), 16u << 20) != 0) {
        state.SkipWithError("the demo map did not open");
        return;
    }
    s.ctx.mapDataStoreSize = kModeStoreSize[state.range(0)];
    int32_t rc = 0;
    for (auto _ : state) rc = qdx_rps_Plan(&s, p.from, {p.to}, 0x8);
    state.SetLabel(std::string(p.name) + " mode " + std::to_string(state.range(0)));
    Report(state, s, rc, 0);
    qdx_rps_Close(&s);
}
BENCHMARK(BM_ReferenceRoutes)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4, 5}})->Unit(benchmark::kMillisecond);

void BM_LongRoutes(benchmark::State& state)
{
    static const char* names[4] = {"1km", "10km", "100km", "500km"};
    Synth& syn = Province();
    const auto& r = syn.routes[names[state.range(1)]];
    PlannerSession s;
    if (qdx_rps_Open(&s, syn.folder, 24u << 20) != 0) {
        state.SkipWithError("the synthetic map did not open");
        return;
    }
    s.ctx.mapDataStoreSize = kModeStoreSize[state.range(0)];
    int32_t rc = 0;
    for (auto _ : state)
        rc = qdx_rps_Plan(&s, RoutePlacePoint{r.first.x, r.first.y}, {RoutePlacePoint{r.second.x, r.second.y}}, 0x8);
    state.SetLabel(std::string(names[state.range(1)]) + " mode " + std::to_string(state.range(0)));
    Report(state, s, rc, syn.reference[names[state.range(1)]]);
    qdx_rps_Close(&s);
}
BENCHMARK(BM_LongRoutes)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// Re-planning after the vehicle left the route by about 300 m (the rejoining form; on the
// demo map the destination lies within the rejoin distance, so it plans to the target).
void BM_ReplanAfterDeviation(benchmark::State& state)
{
    PlannerSession s;
    if (qdx_rps_Open(&s, DemoMap(), 16u << 20) != 0) {
        state.SkipWithError("the demo map did not open");
        return;
    }
    s.ctx.mapDataStoreSize = kModeStoreSize[state.range(0)];
    const Pair& p = kReference[1];
    int32_t rc = qdx_rps_Plan(&s, p.from, {p.to}, 0x8);
    std::vector<uint8_t> saved(qdx_rp_RouteSaveSize(&s.ctx));
    uint32_t n = 0;
    qdx_rp_WriteRouteBuffer(&s.ctx, saved.data(), (uint32_t)saved.size(), &n);
    s.position = CurrentPosition{};
    s.position.x = p.from.x + 10800;  // about 240 m east and 200 m north of the start
    s.position.y = p.from.y + 6500;
    s.position.flags = 3u << LOC_POS_ROUTE_SHIFT;
    for (auto _ : state) {
        state.PauseTiming();
        qdx_rp_ReadRouteBuffer(&s.ctx, -1, saved.data(), n, nullptr);
        s.request.targetCount = 1;
        s.request.targets[0] = p.to;
        state.ResumeTiming();
        rc = qdx_rp_ReplanRejoin();
    }
    state.SetLabel("mode " + std::to_string(state.range(0)));
    Report(state, s, rc, 0);
    qdx_rps_Close(&s);
}
BENCHMARK(BM_ReplanAfterDeviation)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
