// Speed of the map compiler on the committed Monaco extract (with its peak memory as a
// counter) and of the nearest-road query on the compiled map.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/mdb.h"
#include "mapdata/mdb_query.h"
#include "tools/mapc/mapc.h"

namespace {

const std::string kExtract = std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf";
// Both benchmarks share this folder: the compile writes it and the nearest-road query opens it.
const std::string kOut = std::string(QDX_BINARY_DIR) + "/bench_mapc_out";

void BM_CompileMonaco(benchmark::State& state)
{
    for (auto _ : state) {
        MapcStats st;
        std::vector<std::string> warnings;
        std::string error;
        if (qdx_mapc_Compile(kExtract, kOut, &st, &warnings, &error) != 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(st.blocks);
    }
    // The peak covers the whole process since it started, not one compile; Linux gives it in KiB,
    // so dividing by 1024 yields MiB.
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_MiB"] = (double)ru.ru_maxrss / 1024.0;
}
BENCHMARK(BM_CompileMonaco)->Unit(benchmark::kMillisecond)->Iterations(3);

// Points spread over Monaco's streets, searched with a 200 m radius as map matching does.
void BM_NearestRoad(benchmark::State& state)
{
    // Lets the query run alone under a filter. The compile result is not checked here; a missing
    // map shows when opening fails below.
    if (!std::filesystem::exists(kOut + "/NAVIMAP.TLF")) {
        MapcStats st;
        std::vector<std::string> w;
        std::string e;
        qdx_mapc_Compile(kExtract, kOut, &st, &w, &e);
    }
    // Elements of uint64_t keep the buffer 8-byte aligned; it holds the store's fixed part plus 8
    // MiB and must outlive the store.
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (8u << 20)) / 8);
    MapDataStore* s = nullptr;
    if (qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, kOut.c_str(), MDB_CHECK_NONE, &s) != MDB_OK) {
        state.SkipWithError("cannot open the compiled map");
        return;
    }
    std::vector<std::pair<int32_t, int32_t>> points;
    // Coordinates are degrees times 3,600,000, so 7.41 becomes 26676000 and each step adds 1800
    // east and 1080 north.
    for (int i = 0; i < 64; i++)
        points.push_back({(int32_t)std::lround((7.41 + 0.0005 * i) * 3600000.0),
                          (int32_t)std::lround((43.728 + 0.0003 * i) * 3600000.0)});
    size_t k = 0;
    int64_t found = 0;
    for (auto _ : state) {
        int32_t id;
        TileId tile;
        auto p = points[k++ % points.size()];
        // The comparison binds before +=, adding 1 per hit. The 9000 units are 0.0025 degrees,
        // about 200 m east-west at this latitude.
        found += qdx_mdb_FindNearestRoad(s, 1, p.first, p.second, 9000, &id, &tile) == MDB_OK;
    }
    state.counters["found_share"] = (double)found / (double)state.iterations();
    qdx_mdb_CloseMapData(s);
}
BENCHMARK(BM_NearestRoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
