// Throughput of the drawing hot paths on an 800 x 480 surface: polygon fill, thick map
// lines with outlines and joins, one-pixel lines, and text in the 1-bit and anti-aliased
// fonts (font files with synthetic glyphs are written to a temporary folder first).
#include "gfx/gfx.h"
#include "gfx/gfx_fontfile.h"
#include "base/qdx_bytes.h"
#include "platform/qdx_plat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Port {
    std::unique_ptr<GfxPort> port{new GfxPort()};
    Port()
    {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "qdx_gfx_bench";
        std::filesystem::create_directories(dir);
        std::mt19937 rng(1);
        std::vector<uint8_t> bin;
        for (int h : kQdxBuiltinHeights)
            for (uint32_t i = 0; i < qdx_font_BuiltinBlockBytes(h); ++i) bin.push_back((uint8_t)(rng() & rng()));
        Write(dir / "QDXFONT.BIN", bin);
        std::vector<uint8_t> prf(32, 0);
        qdx_core_PutLeU16(&prf[8], QDX_GFX_CJK_FIRST);
        qdx_core_PutLeU16(&prf[10], QDX_GFX_CJK_LAST);
        qdx_core_PutLeU16(&prf[12], 24);
        qdx_core_PutLeU16(&prf[14], 24);
        prf[17] = 1;
        prf[18] = 1;
        for (int k = 0; k < QDX_GFX_CJK_COUNT; ++k) {
            prf.push_back((uint8_t)(QDX_GFX_CJK_FIRST + k));
            prf.push_back((uint8_t)((QDX_GFX_CJK_FIRST + k) >> 8));
        }
        prf.resize(prf.size() + 128 * 12 * 24 + (size_t)QDX_GFX_CJK_COUNT * 24 * 24);
        for (size_t i = 32 + 2 * QDX_GFX_CJK_COUNT; i < prf.size(); ++i) prf[i] = (uint8_t)(rng() % 3 ? 0 : rng());
        Write(dir / "QDXFNT24.PRF", prf);
        qdx_gfx_AttachPort(port.get());
        qdx_plat_SetFileRoot(dir.c_str());
        qdx_gfx_SetScreen(800, 480, nullptr);
        qdx_gfx_PortInit();
    }
    static void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) return;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

Port& P()
{
    static Port p;
    return p;
}

void PolygonFill(benchmark::State& state)
{
    P();
    std::mt19937 rng(3);
    std::vector<std::vector<GfxPoint>> polys;
    for (int i = 0; i < 64; ++i) {
        std::vector<GfxPoint> pts;
        int cx = (int)(rng() % 800), cy = (int)(rng() % 480), n = (int)state.range(0);
        for (int k = 0; k < n; ++k) {
            double a = 2 * 3.14159265359 * k / n, r = 40 + rng() % 120;
            pts.push_back({cx + (int)(r * std::cos(a)), cy + (int)(r * std::sin(a))});
        }
        polys.push_back(pts);
    }
    qdx_gfx_SetPenBrush(0x202020, 0x80C0FF, 1, 2);
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = polys[i++ % polys.size()];
        qdx_gfx_DrawPolygon(p.data(), (int)p.size(), 2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PolygonFill)->Arg(8)->Arg(64)->Arg(512);

// The same discs with 8, 64 or 512 points on their outline: the area filled stays the same
// while the edge count grows, so the difference is the cost of the edges alone (the star
// shapes above also grow their spans per row with the point count).
void PolygonFillRound(benchmark::State& state)
{
    P();
    std::mt19937 rng(3);
    std::vector<std::vector<GfxPoint>> polys;
    for (int i = 0; i < 64; ++i) {
        std::vector<GfxPoint> pts;
        int cx = (int)(rng() % 800), cy = (int)(rng() % 480), n = (int)state.range(0);
        double r = 40 + rng() % 120;
        for (int k = 0; k < n; ++k) {
            double a = 2 * 3.14159265359 * k / n;
            pts.push_back({cx + (int)(r * std::cos(a)), cy + (int)(r * std::sin(a))});
        }
        polys.push_back(pts);
    }
    qdx_gfx_SetPenBrush(0x202020, 0x80C0FF, 1, 2);
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = polys[i++ % polys.size()];
        qdx_gfx_DrawPolygon(p.data(), (int)p.size(), 2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PolygonFillRound)->Arg(8)->Arg(64)->Arg(512);

void ThickLines(benchmark::State& state)
{
    P();
    static const uint32_t palette[3] = {0x000000, 0x40A0FF, 0x305080};
    std::unique_ptr<MapRasterState> s(new MapRasterState());
    s->palette = palette;
    s->paletteCount = 3;
    qdx_gfx_MapRasterInit(s.get());
    qdx_gfx_SetMapRasterSize(s.get(), 800, 480);
    qdx_gfx_SetMapClipRect(s.get(), 0, 0, 800, 480);
    qdx_gfx_SetViewRasterMode(s.get(), false, 2);
    qdx_gfx_SetMapPen(s.get(), 1, (int)state.range(0), 0, 2, (int)state.range(0) + 4);
    std::mt19937 rng(5);
    std::vector<GfxPoint> road;
    for (int k = 0; k < 20; ++k) road.push_back({(int)(rng() % 800), (int)(rng() % 480)});
    for (auto _ : state) {
        qdx_gfx_FillSurface(255, 255, 255, 2);  // clears the join markers of the last round
        qdx_gfx_DrawMapPolyline(s.get(), 2, road.data(), (int)road.size(), 1);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)(road.size() - 1));
}
BENCHMARK(ThickLines)->Arg(3)->Arg(9)->Arg(17);

// One-pixel lines in every direction across the surface, as the 3D view's grid draws them.
void ThinLines(benchmark::State& state)
{
    P();
    qdx_gfx_SetPenBrush(0x808080, 0xFFFFFF, 1, 2);
    std::mt19937 rng(7);
    std::vector<GfxPoint> ends;
    for (int k = 0; k < 64; ++k) ends.push_back({(int)(rng() % 800), (int)(rng() % 480)});
    for (auto _ : state)
        for (size_t k = 0; k + 1 < ends.size(); k += 2)
            qdx_gfx_DrawPolyline(ends[k].x, ends[k].y, ends[k + 1].x, ends[k + 1].y, 2);
    state.SetItemsProcessed(state.iterations() * (int64_t)(ends.size() / 2));
}
BENCHMARK(ThinLines);

void Text(benchmark::State& state)
{
    P();
    std::vector<uint16_t> text;
    for (int k = 0; k < 20; ++k) text.push_back((uint16_t)(0x4E00 + k * 997));
    text.push_back(0);
    int size = (int)state.range(0);
    for (auto _ : state) qdx_gfx_DrawText(10, 100, text.data(), 0x000000, 0xFFFFFF, size, 2);
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(Text)->Arg(2)->Arg(3)->Arg(10)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
