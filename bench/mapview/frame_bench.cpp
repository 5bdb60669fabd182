// Frame render time of the map view at 800 x 480 on the compiled Monaco map (the demo
// data folder the test script makes, or QDX_DEMO_DIR): a dense city view at three scales
// in north-up and in 3D, each with and without labels (their difference is the share of
// label placement), beside a plain fill of the render surface and of the 800 x 480 screen
// surface, so that the ratio shows how close a frame comes to the cost of touching every
// pixel once. Each frame case also reports "fills": its time in screen-surface fills, the
// fill timed once at start-up beside it (the goal is a frame within 30 fills).
//
// With QDX_FRAME_DUMP set to a folder, every frame case is first drawn once and its render
// surface written there as raw RGB565 rows ("<scale>-<3d>-<labels>-s<surface>.raw", with
// "-h<heading>" before the surface for the turned cases, which come last), and a hash of each
// is printed: a speed change that should not change the picture shows equal hashes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "mapdata/mdb.h"
#include "mapview/md.h"
#include "platform/qdx_plat.h"

namespace {

const int kW = 800, kH = 480;
const int32_t kCentreX = (int32_t)(7.4246 * 3600000), kCentreY = (int32_t)(43.7384 * 3600000);

// The fastest of several runs of a batch of fills: the least disturbed by other work.
double TimeScreenFill()
{
    using Clock = std::chrono::steady_clock;
    const int batch = 200;
    double best = 0;
    for (int run = 0; run < 10; ++run) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) qdx_gfx_FillSurface(0xF0, 0xF0, (uint8_t)(0xE8 + (i & 1)), 2);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / batch;
        if (run == 0 || ns < best) best = ns;
    }
    return best;
}

struct World {
    bool ready = false;
    std::string error;
    GfxPort port{};
    void* block = nullptr;
    std::vector<uint8_t> scratch;  // the map view's working buffers
    MapDataStore* store = nullptr;
    MapViewState* mv = nullptr;
    MapDisplayOptions options{};
    int32_t junctionScale = 0;
    double screenFillNs = 0;  // one fill of the 800 x 480 screen surface

    World()
    {
        const char* dir = std::getenv("QDX_DEMO_DIR");
        std::string folder = dir ? dir : std::string(QDX_BINARY_DIR) + "/demo";
        qdx_plat_SetFileRoot(folder.c_str());
        qdx_gfx_AttachPort(&port);
        qdx_gfx_SetScreen(kW, kH, nullptr);
        qdx_gfx_PortInit();
        size_t size = qdx_mdb_StoreFixedSize() + (12u << 20);
        block = std::aligned_alloc(8, (size + 7) & ~(size_t)7);
        if (qdx_mdb_OpenMapData(block, size, "\\", MDB_CHECK_NONE, &store) != MDB_OK) {
            error = "no compiled map in " + folder + " (run scripts/make-demo-data.sh or set QDX_DEMO_DIR)";
            return;
        }
        MapViewEnv env{};
        env.dpiX = env.dpiY = 90;
        env.screenWidth = kW;
        env.screenHeight = kH;
        env.renderSurface = 1;
        env.screenSurface = 2;
        env.junctionSurface = 4;
        env.dataPath = "";
        env.options = &options;
        scratch.assign(qdx_md_GetMapViewScratchSize(), 0);
        env.scratch = scratch.data();
        const int32_t levels[12] = {2500,   5000,   10000,   20000,   40000,    80000,
                                    200000, 500000, 1000000, 5000000, 15000000, 102400000};
        env.scaleLevelCount = 12;
        std::memcpy(env.scaleLevels, levels, sizeof(levels));
        env.junctionViewScale = &junctionScale;
        env.source = qdx_md_MapDataSource(store);
        mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
        qdx_md_MapViewInitEnv(mv, &env);
        screenFillNs = TimeScreenFill();
        ready = true;
    }
};

void DumpFrames(World& w, const char* folder);

// The world, and the frame dump once it is built: whichever benchmark runs first.
World& TheWorld()
{
    static World w;
    static bool dumped = false;
    if (const char* folder = std::getenv("QDX_FRAME_DUMP"); folder && w.ready && !dumped) {
        dumped = true;
        DumpFrames(w, folder);
    }
    return w;
}

MapViewport SetUpCase(World& w, int32_t scale, bool is3D, bool labels, int16_t heading = 0)
{
    w.options.roadNames = labels ? 1 : 0;
    w.options.pointSwitch = labels ? 0 : 1;
    qdx_md_Set3DMode(is3D ? 1 : 0, 32);
    return MapViewport{0, 0, kW - 1, kH - 1, kW / 2, is3D ? kH * 3 / 4 : kH / 2, scale, heading, 1};
}

// Scale, 3D, labels, heading: the north-facing cases first, so that their hashes keep their
// lines, then the turned ones the quarter-turn shortcuts do not reach.
const int32_t kCases[16][4] = {{2500, 0, 1, 0},  {2500, 0, 0, 0},  {10000, 0, 1, 0}, {10000, 0, 0, 0},
                               {50000, 0, 1, 0}, {50000, 0, 0, 0}, {2500, 1, 1, 0},  {2500, 1, 0, 0},
                               {10000, 1, 1, 0}, {10000, 1, 0, 0}, {50000, 1, 1, 0}, {50000, 1, 0, 0},
                               {10000, 0, 1, 30}, {2500, 1, 1, 30}, {10000, 1, 1, 30}, {50000, 1, 1, 30}};

// Writes each case's render surface (the frame) and screen surface (the frame's shown part
// with the labels over it) once and prints their hashes (FNV-1a over the rows).
void DumpFrames(World& w, const char* folder)
{
    for (const auto& c : kCases) {
        MapViewport vp = SetUpCase(w, c[0], c[1] != 0, c[2] != 0, (int16_t)c[3]);
        qdx_md_DrawMap(kCentreX, kCentreY, vp);
        for (int surface = 1; surface <= 2; ++surface) {
            const RasterView* v = qdx_gfx_SurfaceRecord(surface);
            if (!v || !v->pixels) return;
            char name[64];
            if (c[3] != 0)
                std::snprintf(name, sizeof name, "%d-%d-%d-h%d-s%d.raw", c[0], c[1], c[2], c[3], surface);
            else
                std::snprintf(name, sizeof name, "%d-%d-%d-s%d.raw", c[0], c[1], c[2], surface);
            std::string path = std::string(folder) + "/" + name;
            FILE* f = std::fopen(path.c_str(), "wb");
            // A 3D frame covers only the screen's size of the render surface.
            const int width = c[1] ? std::min(v->width, kW) : v->width, height = c[1] ? std::min(v->height, kH) : v->height;
            uint64_t h = 1469598103934665603ull;
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = reinterpret_cast<const uint8_t*>(v->pixels) + (size_t)y * v->pitch;
                for (int i = 0; i < width * 2; ++i) h = (h ^ row[i]) * 1099511628211ull;
                if (f) std::fwrite(row, 2, (size_t)width, f);
            }
            if (f) std::fclose(f);
            std::printf("frame %-22s %dx%d hash %016llx\n", name, width, height, (unsigned long long)h);
        }
    }
}

// range(0): scale, range(1): 1 for 3D, range(2): 1 with labels, range(3): heading in degrees.
// Heading 0 keeps the view's quarter-turn shortcuts; a driven heading-up or 3D view mostly runs
// at other headings, so a few cases at 30 degrees show that cost too.
void BM_FrameRender(benchmark::State& state)
{
    World& w = TheWorld();
    if (!w.ready) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    bool is3D = state.range(1) != 0;
    MapViewport vp = SetUpCase(w, (int32_t)state.range(0), is3D, state.range(2) != 0, (int16_t)state.range(3));
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        int32_t rc = qdx_md_DrawMap(kCentreX, kCentreY, vp);
        benchmark::DoNotOptimize(rc);
    }
    const double frameNs =
        std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / (double)std::max<int64_t>(1, state.iterations());
    state.counters["labels"] = w.mv->labelCount[0] + w.mv->labelCount[1];
    state.counters["fills"] = w.screenFillNs > 0 ? frameNs / w.screenFillNs : 0;
}
BENCHMARK(BM_FrameRender)
    ->ArgNames({"scale", "3d", "labels", "heading"})
    ->Args({2500, 0, 1, 0})->Args({2500, 0, 0, 0})
    ->Args({10000, 0, 1, 0})->Args({10000, 0, 0, 0})
    ->Args({50000, 0, 1, 0})->Args({50000, 0, 0, 0})
    ->Args({2500, 1, 1, 0})->Args({2500, 1, 0, 0})
    ->Args({10000, 1, 1, 0})->Args({10000, 1, 0, 0})
    ->Args({50000, 1, 1, 0})->Args({50000, 1, 0, 0})
    ->Args({10000, 0, 1, 30})
    ->Args({2500, 1, 1, 30})->Args({10000, 1, 1, 30})->Args({50000, 1, 1, 30})
    ->Unit(benchmark::kMillisecond);

// Filling the whole double-size render surface once: the floor a frame cannot go below.
void BM_RenderSurfaceFill(benchmark::State& state)
{
    World& w = TheWorld();
    (void)w;
    for (auto _ : state) qdx_gfx_FillSurface(0xF0, 0xF0, 0xE8, 1);
    const RasterView* v = qdx_gfx_SurfaceRecord(1);
    state.SetBytesProcessed(state.iterations() * (int64_t)(v ? v->pitch * v->height : 0));
}
BENCHMARK(BM_RenderSurfaceFill)->Unit(benchmark::kMillisecond);

// Filling the 800 x 480 screen surface once: the unit the frame goal is stated in (a frame
// should cost no more than 30 of these).
void BM_ScreenSurfaceFill(benchmark::State& state)
{
    World& w = TheWorld();
    (void)w;
    for (auto _ : state) qdx_gfx_FillSurface(0xF0, 0xF0, 0xE8, 2);
    const RasterView* v = qdx_gfx_SurfaceRecord(2);
    state.SetBytesProcessed(state.iterations() * (int64_t)(v ? v->pitch * v->height : 0));
    state.counters["pixels"] = v ? v->width * v->height : 0;
}
BENCHMARK(BM_ScreenSurfaceFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
