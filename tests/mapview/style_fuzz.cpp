// Fuzz driver of the style file readers: any bytes as a symbol file and as a render file,
// then every lookup the frame passes make over whatever the tables now hold. Built as a
// libFuzzer target with QDX_LIBFUZZER, otherwise as a bounded mutation loop over seed files:
//   mapview_style_fuzz_loop SECONDS SEED...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "mapview/md_internal.h"

namespace {

// Builds the view on the first call and returns the same one afterwards. The options and scratch
// buffer are static because the view goes on using them after this function returns.
MapViewState* View()
{
    static MapViewState* mv = nullptr;
    static MapDisplayOptions options{};
    if (!mv) {
        mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
        MapViewEnv env{};
        env.dataPath = "\\fuzz-none";
        env.options = &options;
        static std::vector<uint8_t> scratch(qdx_md_GetMapViewScratchSize());
        env.scratch = scratch.data();
        env.scaleLevelCount = 12;
        const int32_t levels[12] = {2500,   5000,   10000,   20000,   40000,    80000,
                                    200000, 500000, 1000000, 5000000, 15000000, 102400000};
        std::memcpy(env.scaleLevels, levels, sizeof(levels));
        qdx_md_MapViewInitEnv(mv, &env);
    }
    return mv;
}

// Feeds the same bytes to both readers and ignores their results, since refusal is a normal
// outcome. The tables are not reset between runs, so the lookups may also meet rows left by
// earlier input.
void RunOne(const uint8_t* data, size_t size)
{
    MapViewState* mv = View();
    qdx_md_ReadSymbolTables(data, size);
    qdx_md_ReadRenderTables(data, size);
    // Must follow the readers: the level groups are worked out from the records now loaded.
    qdx_md_IndexRenderRecords();
    // Volatile, so the compiler can't drop the table reads whose results are otherwise unused.
    volatile uint32_t sink = 0;
    // Levels -1 and 12 lie just outside the twelve valid ones, 0 to 11, and kind 6 below has no
    // style table.
    for (int level = -1; level <= 12; level++) {
        int start = qdx_md_LevelGroupIndex(level);
        for (int32_t code : {0, 1, 151, 157, 260, 666, 1657, 2001, 10001, 10019, 20001, -5}) {
            for (int kind = 0; kind <= 6; kind++) {
                const RenderRecord* r = qdx_md_GetRenderRecord(start, code, level, kind);
                if (r) {
                    // The pen index comes from the input and may lie outside the table, hence the
                    // null check before each use.
                    const PenStyle* p = static_cast<const PenStyle*>(qdx_md_GetStyle(kind, r->mainPen));
                    if (p) sink = sink + qdx_md_GetPaletteColor(p->colour);
                    p = static_cast<const PenStyle*>(qdx_md_GetStyle(kind, r->outlinePen));
                    if (p) sink = sink + (uint32_t)p->width;
                }
                int16_t a, b, c;
                qdx_md_GetRenderStyleIndices(start, code, level, kind, &a, &b, &c);
            }
            const FillStyle* f = qdx_md_GetSpecialFillStyle(code, level);
            if (f) sink = sink + qdx_md_GetPaletteColor(f->fillColour) + qdx_md_GetPaletteColor(f->outlineColour);
            int16_t t;
            // The result is not checked because t is used either way: the lookup fills in a
            // fallback index even when it returns -1.
            qdx_md_GetSpecialStyleParam(code, level, &t);
            const TextStyle* ts = static_cast<const TextStyle*>(qdx_md_GetStyle(MD_STYLE_TEXT, t));
            if (ts) sink = sink + qdx_md_GetPaletteColor(ts->textColour) + qdx_md_GetPaletteColor(ts->haloColour);
        }
    }
    (void)mv;
    (void)sink;
}

}  // namespace

#ifdef QDX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunOne(data, size);
    return 0;
}
#else
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mapview_style_fuzz_loop SECONDS [SEED...]\n");
        return 2;
    }
    // Text that isn't a number gives 0, and the loop then makes no runs.
    double seconds = std::atof(argv[1]);
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 2; i < argc; i++) {
        FILE* f = std::fopen(argv[i], "rb");
        // A seed that can't be opened is skipped; if none is left, the zero-filled one below is
        // used.
        if (!f) continue;
        std::vector<uint8_t> b;
        // An int, so that EOF stays distinct from the byte 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF) b.push_back((uint8_t)c);
        std::fclose(f);
        seeds.push_back(b);
    }
    // 108 bytes are a 48-byte header and five directory entries of 12 bytes, the smallest input
    // whose whole directory can be edited.
    if (seeds.empty()) seeds.push_back(std::vector<uint8_t>(108, 0));
    // A fixed seed repeats the same sequence of mutations; the time limit decides how far it gets.
    std::mt19937 rng(1);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < until) {
        // Works on a copy, so edits don't pile up in the seeds from run to run.
        std::vector<uint8_t> b = seeds[rng() % seeds.size()];
        int edits = 1 + (int)(rng() % 8);
        // Stops once a cut at position 0 has emptied the input, as the modulo below needs a size
        // above 0.
        for (int e = 0; e < edits && !b.empty(); e++) {
            size_t at = rng() % b.size();
            switch (rng() % 5) {
            case 0: b[at] ^= (uint8_t)(1u << (rng() % 8)); break;
            case 1: b[at] = (uint8_t)rng(); break;
            case 2: b.resize(at); break;  // cut short
            case 3:  // a directory word (size, count or offset) set to an edge value
                if (b.size() >= 108) {
                    static const int32_t edges[] = {0, -1, 1, 0x7FFFFFFF, (int32_t)0x80000000, 4096, 1500, 65535};
                    // One of the 15 directory words, at bytes 48 to 104; the last ends at byte
                    // 107, which is why 108 bytes are required.
                    size_t w = 48 + 4 * (rng() % 15);
                    int32_t v = edges[rng() % 8];
                    std::memcpy(&b[w], &v, 4);
                }
                break;
            default: b.insert(b.begin() + (long)at, (uint8_t)rng()); break;
            }
        }
        RunOne(b.data(), b.size());
        runs++;
    }
    // Reached only if no run crashed, since a crash ends the process first.
    std::printf("mapview style fuzz (mutation loop): %ld runs in %.0f s, no fault\n", runs, seconds);
    return 0;
}
#endif
