// Projection of one map part's points through the view transform, a point at a time (what
// the frame passes did per point) beside the whole part at once (what they do now), in the
// three view modes: north up, rotated by a heading, and 3D (ground points, then the
// perspective). Both give the same pixels; the items counter is points per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "mapview/md_internal.h"

namespace {

const int32_t kCentreX = (int32_t)(7.4246 * 3600000), kCentreY = (int32_t)(43.7384 * 3600000);

struct Part {
    ViewTransform view;
    std::vector<int32_t> xy;
    std::vector<int32_t> ground;
    std::vector<GfxPoint> screen;
};

// range(0): 0 north up, 1 heading 30, 2 3D heading 0, 3 3D heading 30.
Part MakePart(int mode, int points)
{
    Part p;
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, mode >= 2 ? 360 : 240);
    const int heading = (mode == 1 || mode == 3) ? 30 : 0;
    qdx_md_SetupView(kCentreX, kCentreY, &vp, 2500, heading, mode >= 2 ? 1 : 0, 32, &p.view, nullptr);
    // A winding road across the view, a few pixels between its points.
    uint32_t seed = 12345;
    int32_t x = kCentreX - 300 * p.view.unitsPerPixelX, y = kCentreY - 100 * p.view.unitsPerPixelY;
    for (int i = 0; i < points; i++) {
        seed = seed * 1664525u + 1013904223u;
        x += (int32_t)(seed >> 28) * p.view.unitsPerPixelX / 2 + (int32_t)(seed & 7);
        y += ((int32_t)((seed >> 24) & 15) - 7) * p.view.unitsPerPixelY / 2;
        p.xy.push_back(x);
        p.xy.push_back(y);
    }
    p.ground.resize(2 * points);
    p.screen.resize(points);
    return p;
}

void BM_ProjectPointByPoint(benchmark::State& state)
{
    Part p = MakePart((int)state.range(0), 256);
    const int n = (int)p.screen.size();
    for (auto _ : state) {
        for (int i = 0; i < n; i++)
            qdx_md_WorldToScreen(&p.view, p.xy[2 * i], p.xy[2 * i + 1], &p.screen[i].x, &p.screen[i].y);
        benchmark::DoNotOptimize(p.screen.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ProjectPointByPoint)->ArgName("mode")->DenseRange(0, 3);

void BM_ProjectWholePart(benchmark::State& state)
{
    Part p = MakePart((int)state.range(0), 256);
    const int n = (int)p.screen.size();
    const bool is3D = p.view.mode == MD_VIEW_3D;
    for (auto _ : state) {
        if (is3D) {
            qdx_md_RotatePoints(&p.view, p.xy.data(), n, p.ground.data());
            qdx_md_ProjectGroundPoints(&p.view, p.ground.data(), n, p.screen.data());
        } else {
            qdx_md_ProjectFlatPoints(&p.view, p.xy.data(), n, p.screen.data());
        }
        benchmark::DoNotOptimize(p.screen.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ProjectWholePart)->ArgName("mode")->DenseRange(0, 3);

// The perspective alone, over a part's ground points: a point at a time beside the whole
// part at once (whose points of one depth share the division that gives their row).
void BM_PerspectivePointByPoint(benchmark::State& state)
{
    Part p = MakePart((int)state.range(0), 256);
    const int n = (int)p.screen.size();
    qdx_md_RotatePoints(&p.view, p.xy.data(), n, p.ground.data());
    for (auto _ : state) {
        for (int i = 0; i < n; i++)
            qdx_md_ProjectPerspective(&p.view, p.ground[2 * i], p.ground[2 * i + 1], &p.screen[i].x, &p.screen[i].y);
        benchmark::DoNotOptimize(p.screen.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PerspectivePointByPoint)->ArgName("mode")->DenseRange(2, 3);

void BM_PerspectiveWholePart(benchmark::State& state)
{
    Part p = MakePart((int)state.range(0), 256);
    const int n = (int)p.screen.size();
    qdx_md_RotatePoints(&p.view, p.xy.data(), n, p.ground.data());
    for (auto _ : state) {
        qdx_md_ProjectGroundPoints(&p.view, p.ground.data(), n, p.screen.data());
        benchmark::DoNotOptimize(p.screen.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PerspectiveWholePart)->ArgName("mode")->DenseRange(2, 3);

}  // namespace

BENCHMARK_MAIN();
