// Keystroke-to-results time of the point-of-interest search on a large synthetic province
// (QDX_SEARCH_BENCH_POIS points of interest, 300000 by default, built once with the search
// data builder): keywords of one to three characters typed one at a time, by block scan and
// by the name index, cold (a fresh session: its first step reads the file) and warm (the
// step after the previous keystroke), with the session's block size as the peak memory of
// the search (the session allocates nothing after it opens).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/mdb.h"
#include "search/sch.h"
#include "tools/searchc/searchc.h"

namespace {

struct BenchMap {
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
    std::u16string keyword;  // three characters that many names share
    size_t fileBytes = 0;
    int32_t pois = 0;
};

BenchMap& benchMap()
{
    static BenchMap* m = nullptr;
    if (m) return *m;
    m = new BenchMap();
    const char* env = std::getenv("QDX_SEARCH_BENCH_POIS");
    m->pois = env ? std::atoi(env) : 300000;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "qdx-search-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The Debian reading table gives thousands of characters; the fixture's table is the
    // fallback with about a hundred.
    std::string error;
    ScPinyin table;
    if (qdx_sc_LoadPinyin("/usr/share/rime-data/pinyin_simp.dict.yaml", &table, &error) != 0)
        qdx_sc_LoadPinyin(std::string(QDX_SOURCE_DIR) + "/data/search-fixture/pinyin.txt", &table, &error);
    ScData data;
    qdx_sc_MakeSynthetic(m->pois, table, 7, &data);
    ScFileOptions o;
    o.recordsPerBlock = 128;
    if (qdx_sc_WriteSearchMap(data, o, dir.string(), nullptr, &error) != 0) {
        std::fprintf(stderr, "search bench: %s\n", error.c_str());
        std::abort();
    }
    m->fileBytes = (size_t)std::filesystem::file_size(dir / "POI50.TLF");
    m->memory.resize((qdx_mdb_StoreFixedSize() + (64u << 20)) / 8);
    qdx_mdb_OpenMapData(m->memory.data(), m->memory.size() * 8, dir.c_str(), 0, &m->store);
    qdx_mdb_LoadSearchTables(m->store, dir.c_str());
    // The first three characters of the first name: a prefix real users would type.
    m->keyword = data.pois[0].name.substr(0, 3);
    return *m;
}

SearchSessionParams params(bool index)
{
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    p.district = 500000;
    p.useIndex = index ? 1 : 0;
    return p;
}

void report(benchmark::State& state, BenchMap& m, int64_t sessionBytes, int32_t hits)
{
    state.counters["hits"] = hits;
    state.counters["session_bytes"] = (double)sessionBytes;
    state.counters["file_bytes"] = (double)m.fileBytes;
    state.counters["pois"] = m.pois;
}

// Cold: a fresh session and its first step for a keyword of n characters.
void BM_KeystrokeCold(benchmark::State& state)
{
    BenchMap& m = benchMap();
    bool index = state.range(1) != 0;
    std::u16string key = m.keyword.substr(0, (size_t)state.range(0));
    int64_t before = qdx_mdb_ArenaFreeBytes(m.store->arena), used = 0;
    int32_t hits = 0;
    for (auto _ : state) {
        SearchSessionParams p = params(index);
        qdx_sch_OpenPoiSession(m.store, &p);
        used = before - qdx_mdb_ArenaFreeBytes(m.store->arena);
        hits = qdx_sch_PoiSearchStep(m.store, key.c_str(), 0, 0, nullptr, 0, nullptr);
        benchmark::DoNotOptimize(hits);
        state.PauseTiming();
        qdx_sch_CloseSearchSession(m.store);
        state.ResumeTiming();
    }
    report(state, m, used, hits);
}

// Warm: the step for the n-th character after the steps for the characters before it.
void BM_KeystrokeWarm(benchmark::State& state)
{
    BenchMap& m = benchMap();
    bool index = state.range(1) != 0;
    size_t n = (size_t)state.range(0);
    SearchSessionParams p = params(index);
    int64_t before = qdx_mdb_ArenaFreeBytes(m.store->arena);
    qdx_sch_OpenPoiSession(m.store, &p);
    int64_t used = before - qdx_mdb_ArenaFreeBytes(m.store->arena);
    int32_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Start the word afresh: a different first character, then the prefix up to n - 1.
        qdx_sch_PoiSearchStep(m.store, u"zzz", 0, 0, nullptr, 0, nullptr);
        for (size_t k = 1; k < n; k++) qdx_sch_PoiSearchStep(m.store, m.keyword.substr(0, k).c_str(), 0, 0, nullptr, 0, nullptr);
        state.ResumeTiming();
        hits = qdx_sch_PoiSearchStep(m.store, m.keyword.substr(0, n).c_str(), 0, 0, nullptr, 0, nullptr);
        benchmark::DoNotOptimize(hits);
    }
    qdx_sch_CloseSearchSession(m.store);
    report(state, m, used, hits);
}

}  // namespace

BENCHMARK(BM_KeystrokeCold)->ArgsProduct({{1, 2, 3}, {0, 1}})->ArgNames({"chars", "index"})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWarm)->ArgsProduct({{1, 2, 3}, {0, 1}})->ArgNames({"chars", "index"})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
