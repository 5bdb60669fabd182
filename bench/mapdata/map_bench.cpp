// Map data store speed: blocks read, descrambled and inflated per second from the file
// (cold: every lookup misses) and from the cache (hits), tile lookups per second, and the
// common distance functions.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"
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

}  // namespace

BENCHMARK_MAIN();
