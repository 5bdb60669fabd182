// Map matching steps per second over a 10,000-fix drive in the densest streets of the Monaco
// map (La Condamine), and the heap allocations per step, counted here by replacing the global
// allocation functions while the steps run (the goal is none).
//
// The drive is made by the drive tool along real roads with 3 m of receiver noise, parsed by
// the NMEA parser beforehand; passes follow one another with the clock running on, so each
// new pass starts with a jump back to the start that matching has to recover from.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/positioning/alloc_count.h"
#include "mapdata/mdb.h"
#include "positioning/gps.h"
#include "positioning/loc_internal.h"
#include "tests/positioning/gps_test_context.h"
#include "tools/drivegen/drivegen.h"
#include "tools/mapc/mapc.h"

namespace {

struct Setup {
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
    std::vector<GpsFix> fixes;
};

std::vector<GpsFix>* g_parsed = nullptr;
GpsFix g_fix{};
int16_t g_status = 0;

Setup& Drive()
{
    static Setup* s = [] {
        Setup* d = new Setup;
        std::string folder = std::string(QDX_BINARY_DIR) + "/bench_monaco_map";
        MapcStats st{};
        std::vector<std::string> warnings;
        std::string error;
        if (qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", folder, &st, &warnings, &error) != 0)
            return d;
        d->memory.resize((qdx_mdb_StoreFixedSize() + (8u << 20)) / 8);
        qdx_mdb_OpenMapData(d->memory.data(), d->memory.size() * 8, folder.c_str(), MDB_CHECK_NONE, &d->store);
        std::vector<DriveLink> chain;
        qdx_drive_BuildChain(d->store, GeoPoint{(int32_t)(7.4197 * 3600000), (int32_t)(43.7351 * 3600000)}, 4000, 1,
                             &chain);
        GpsTestContext();
        qdx_gps_ResetParser();
        g_fix.flags = GPS_FIX_SOURCE_OPEN;
        qdx_gps_BindFix(&g_fix, &g_status);
        GpsHostServices host{};
        host.sendFixToUi = [] {
            g_parsed->push_back(g_fix);
            return 1;
        };
        qdx_gps_SetHostServices(&host);
        g_parsed = &d->fixes;
        DriveOptions o;
        o.noiseM = 3;
        for (uint32_t pass = 0; d->fixes.size() < 10000 && !chain.empty(); pass++) {
            o.seed = pass + 1;
            o.startSecond = (int32_t)((8 * 3600 + d->fixes.size()) % 86400);
            std::string nmea;
            std::vector<DriveTruth> truth;
            qdx_drive_WriteNmea(chain, o, &nmea, &truth);
            std::istringstream in(nmea);
            std::string line;
            while (std::getline(in, line) && d->fixes.size() < 10000) {
                while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
                qdx_gps_ParseNmeaSentence(line.c_str(), (int32_t)line.size());
            }
        }
        qdx_gps_SetHostServices(nullptr);
        qdx_gps_BindFix(nullptr, nullptr);
        return d;
    }();
    return *s;
}

void BM_MatchingStep(benchmark::State& state)
{
    Setup& d = Drive();
    if (!d.store || d.fixes.size() < 10000) {
        state.SkipWithError("the Monaco map or its drive could not be made");
        return;
    }
    std::unique_ptr<MatchState> m(new MatchState);
    CurrentPosition position{};
    MatchEnv env{};
    env.store = d.store;
    env.position = &position;
    qdx_loc_InitMatchState(m.get(), &env, GeoPoint{d.fixes[0].x, d.fixes[0].y}, 0, 0);
    size_t i = 0;
    uint64_t steps = 0, matched = 0;
    qdx_bench_ResetAllocations();
    for (auto _ : state) {
        if (i == d.fixes.size()) {
            state.PauseTiming();
            qdx_loc_InitMatchState(m.get(), &env, GeoPoint{d.fixes[0].x, d.fixes[0].y}, 0, 0);
            i = 0;
            state.ResumeTiming();
        }
        qdx_bench_CountAllocations(true);
        qdx_loc_MatchStep(m.get(), &d.fixes[i++]);
        qdx_bench_CountAllocations(false);
        steps++;
        if (position.flags & LOC_POS_ON_ROAD) matched++;
    }
    state.SetItemsProcessed((int64_t)steps);
    state.counters["allocations_per_step"] = steps ? (double)qdx_bench_Allocations() / (double)steps : 0;
    state.counters["drive_fixes"] = (double)d.fixes.size();
    state.counters["on_road_share"] = steps ? (double)matched / (double)steps : 0;
}
BENCHMARK(BM_MatchingStep)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchingStep)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
