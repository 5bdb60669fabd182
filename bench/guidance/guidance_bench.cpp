// Guidance update per fix on the longest of our reference routes of the demo map (compiled
// from data/monaco.osm.pbf): the fixes are the positions of a simulated drive in 20 m steps,
// replayed one per update; the median and the 99th percentile of one update are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "guidance/gd.h"
#include "tools/mapc/mapc.h"
#include "tools/routeplan/planner_session.h"

namespace {
// Degrees to 1/3,600,000 degree, longitude first: 7.4210 becomes 26715600. Rounding matters
// because a product may land just below the whole number and truncation would lose a unit; 180
// degrees gives 648000000, which fits int32_t.
RoutePlacePoint At(double lon, double lat)
{
    return RoutePlacePoint{(int32_t)std::lround(lon * 3600000.0), (int32_t)std::lround(lat * 3600000.0)};
}

void BM_GuidanceUpdatePerFix(benchmark::State& state)
{
    MapcStats st{};
    std::vector<std::string> w;
    std::string e;
    // The library may call this function several times to settle the iteration count; the static
    // compiles the map only once, while the session is opened and closed in each call.
    static const bool compiled =
        qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", "guidance_bench_demo", &st, &w, &e) == 0;
    static PlannerSession s;
    // 64-bit words give the state 8-byte alignment, and the extra one covers a size that is no
    // multiple of 8: 100 bytes take 13 words.
    static std::vector<uint64_t> block(qdx_gd_GuidanceStateSize() / 8 + 1, 0);
    if (!compiled || qdx_rps_Open(&s, "guidance_bench_demo", 8u << 20) != 0) {
        state.SkipWithError("the demo map did not open");
        return;
    }
    s.ctx.guidance = reinterpret_cast<GuidanceState*>(block.data());
    qdx_gd_InitGuidance(&s.ctx);
    const std::pair<RoutePlacePoint, RoutePlacePoint> pairs[] = {
        {At(7.4210, 43.7310), At(7.4270, 43.7440)}, {At(7.4215, 43.7300), At(7.4190, 43.7360)},
        {At(7.4170, 43.7330), At(7.4215, 43.7300)}, {At(7.4197, 43.7351), At(7.4282, 43.7394)}};
    double longest = 0;
    size_t best = 0;
    // A pair that cannot be planned is passed over, and of equal lengths the first stays.
    for (size_t i = 0; i < std::size(pairs); i++)
        if (qdx_rps_Plan(&s, pairs[i].first, {pairs[i].second}, 0x8) == 0 &&
            qdx_rps_RouteMetres(qdx_rp_Route()) > longest) {
            longest = qdx_rps_RouteMetres(qdx_rp_Route());
            best = i;
        }
    // The loop leaves the last planned pair as the current route, so the winner is planned again.
    qdx_rps_Plan(&s, pairs[best].first, {pairs[best].second}, 0x8);
    qdx_gd_UpdateGuidance(1);
    std::vector<CurrentPosition> fixes;
    qdx_gd_StartSimulation();
    int32_t cls = 0;
    while (fixes.size() < 10000 && qdx_gd_StepSimulation(20, &cls) == 0) fixes.push_back(s.position);
    qdx_gd_StopSimulation();
    // Arrival finishes the route; each replay drives it again from the start.
    qdx_rp_Route()->present = 1;
    if (fixes.size() < 2) {
        state.SkipWithError("no drive");
        return;
    }
    std::vector<double> times;
    size_t i = 0;
    qdx_gd_UpdateGuidance(1);
    for (auto _ : state) {
        // Setting the position stays outside the two clock readings, as does the restart below;
        // the library's own time per iteration includes both.
        s.position = fixes[i];
        auto t0 = std::chrono::steady_clock::now();
        qdx_gd_UpdateGuidance(0);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (++i == fixes.size()) {
            i = 0;
            qdx_rp_Route()->present = 1;
            qdx_gd_UpdateGuidance(1);
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["route_m"] = longest;
    state.counters["fixes"] = (double)fixes.size();
    state.counters["median_us"] = times[times.size() / 2];
    // Index into the sorted times: 1000 samples give element 990.
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    qdx_rps_Close(&s);
}
BENCHMARK(BM_GuidanceUpdatePerFix);
}  // namespace

BENCHMARK_MAIN();
