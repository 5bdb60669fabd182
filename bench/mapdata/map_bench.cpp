// Map data store speed: blocks read, descrambled and inflated per second from the file
// (cold: every lookup misses) and from the cache (hits), tile lookups per second, the
// common distance functions, and the decoded walk of the layers a map frame reads, over the
// compiled demo map (the demo data folder the test script makes, or QDX_DEMO_DIR).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_items.h"
#include "platform/qdx_plat.h"
#include "tests/mapdata/map_fixture.h"

namespace {

struct BenchMap {
    MapFixture fx;
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
};

BenchMap& benchMap()
{
    static BenchMap* m = nullptr;
    if (!m) {
        m = new BenchMap();
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "qdx-mapdata-bench";
        std::filesystem::create_directories(dir);
        m->fx = qdx_test_WriteSmallMap((dir / "map").string(), 4);
        m->memory.resize((qdx_mdb_StoreFixedSize() + (16u << 20)) / 8);
        qdx_mdb_OpenMapData(m->memory.data(), m->memory.size() * 8, m->fx.folder.c_str(), 0, &m->store);
    }
    return *m;
}

void evictAll(MapDataStore* s)
{
    for (CacheEntry& e : s->cache)
        if (e.block && e.locks == 0) e.freed = 1, e.tile = -1;
    qdx_mdb_CacheCompact(s);
}

void BM_BlockReadCold(benchmark::State& state)
{
    BenchMap& m = benchMap();
    size_t bytes = 0, i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        evictAll(m.store);
        state.ResumeTiming();
        const FixtureBlock& b = m.fx.blocks[i++ % m.fx.blocks.size()];
        CacheEntry* e = nullptr;
        if (qdx_mdb_CacheGetBlock(m.store, b.tile, b.type, &e) != MDB_OK) state.SkipWithError("read failed");
        qdx_mdb_CacheUnlockBlock(m.store, e);
        bytes += b.bytes.size();
    }
    state.SetBytesProcessed((int64_t)bytes);
    state.SetLabel("blocks read and inflated");
}
BENCHMARK(BM_BlockReadCold);

void BM_BlockCached(benchmark::State& state)
{
    BenchMap& m = benchMap();
    for (const FixtureBlock& b : m.fx.blocks) {
        CacheEntry* e = nullptr;
        qdx_mdb_CacheGetBlock(m.store, b.tile, b.type, &e);
        qdx_mdb_CacheUnlockBlock(m.store, e);
    }
    size_t i = 0;
    for (auto _ : state) {
        const FixtureBlock& b = m.fx.blocks[i++ % m.fx.blocks.size()];
        CacheEntry* e = nullptr;
        qdx_mdb_CacheGetBlock(m.store, b.tile, b.type, &e);
        benchmark::DoNotOptimize(e);
        qdx_mdb_CacheUnlockBlock(m.store, e);
    }
    state.SetLabel("cache hits");
}
BENCHMARK(BM_BlockCached);

void BM_TileLookup(benchmark::State& state)
{
    int32_t x = 26712000, y = 157428000, level = 1;
    for (auto _ : state) {
        TileId t = qdx_mdb_TileIdOfPoint(level, x, y);
        int32_t x0, y0, x1, y1;
        benchmark::DoNotOptimize(qdx_mdb_TileRectOfId(t, &x0, &y0, &x1, &y1));
        benchmark::DoNotOptimize(qdx_mdb_TileLevelOfId(t));
        x += 7919;
        level = level % 7 + 1;
    }
    state.SetLabel("point to tile, rectangle and level");
}
BENCHMARK(BM_TileLookup);

void BM_Distances(benchmark::State& state)
{
    int32_t x = 26712000, y = 157428000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qdx_geo_DistanceFast(x, y, x + 12345, y + 6789));
        benchmark::DoNotOptimize(qdx_geo_Distance(x, y, x + 12345, y + 6789));
        benchmark::DoNotOptimize(qdx_geo_GeodesicDistance(x, y, x + 12345, y + 6789));
        x += 17;
    }
}
BENCHMARK(BM_Distances);

// The demo map, opened as the map frame benchmark opens it.
struct DemoMap {
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
    std::string error;
};

DemoMap& demoMap()
{
    static DemoMap* m = nullptr;
    if (!m) {
        m = new DemoMap();
        const char* dir = std::getenv("QDX_DEMO_DIR");
        std::string folder = dir ? dir : std::string(QDX_BINARY_DIR) + "/demo";
        qdx_plat_SetFileRoot(folder.c_str());
        m->memory.resize((qdx_mdb_StoreFixedSize() + (12u << 20)) / 8);
        if (qdx_mdb_OpenMapData(m->memory.data(), m->memory.size() * 8, "\\", MDB_CHECK_NONE, &m->store) != MDB_OK)
            m->error = "no compiled map in " + folder + " (run scripts/make-demo-data.sh or set QDX_DEMO_DIR)";
    }
    return *m;
}

// The layers a north-up frame of the city centre at 1:10,000 reads: areas and lines, named
// points and roads of the tiles under its 1600 x 960 render surface (about 4.5 x 2.7 km).
// range(0): 0 walks every part of those tiles, 1 only the parts whose box meets the view.
void BM_FrameLayerWalk(benchmark::State& state)
{
    DemoMap& m = demoMap();
    if (!m.store) {
        state.SkipWithError(m.error.c_str());
        return;
    }
    const int32_t cx = (int32_t)(7.4246 * 3600000), cy = (int32_t)(43.7384 * 3600000);
    const GeoRect view{cx - 100000, cy - 44000, cx + 100000, cy + 44000};
    struct Layer {
        int32_t category, layer;
        std::vector<TileId> tiles;
    } layers[] = {{0, 0, {}}, {0, 1, {}}, {1, 2, {}}};
    for (Layer& l : layers) {
        // Areas and points start on level 2, whose tiles stand in for level 1.
        for (int32_t level = 1; level <= 2 && l.tiles.empty(); level++) {
            TileId tiles[256];
            int32_t n = 256;
            if (qdx_mdb_CollectTilesInRect(m.store, l.category, level, view.xMin, view.yMin, view.xMax, view.yMax, &n,
                                           tiles) == MDB_OK)
                l.tiles.assign(tiles, tiles + n);
        }
    }
    static MdbPartBuffers buffers;
    struct Sums {
        int64_t parts = 0, points = 0;
    } sums;
    MdbPartVisitor count = [](void* user, const MdbLayerPart* p) -> int32_t {
        Sums* s = static_cast<Sums*>(user);
        s->parts++;
        if (p->xy) s->points += p->count;
        return 0;
    };
    const GeoRect* keep = state.range(0) ? &view : nullptr;
    for (auto _ : state)
        for (const Layer& l : layers)
            for (TileId t : l.tiles) qdx_mdb_VisitLayerPartsInRect(m.store, t, l.layer, 3000, keep, nullptr, &buffers, count, &sums);
    const double frames = (double)state.iterations();
    state.counters["parts"] = (double)sums.parts / frames;
    state.counters["points"] = (double)sums.points / frames;
}
BENCHMARK(BM_FrameLayerWalk)->ArgName("inView")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
