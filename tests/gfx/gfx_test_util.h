// Small helpers of the drawing tests: an RGB565 canvas with guard rows and columns around
// it (so that a write outside the surface shows), and a port attached for one test.
#pragma once

#include "gfx/gfx.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

// A w x h surface inside a buffer with a guard band of g pixels on every side.
struct Canvas {
    int w, h, g;
    std::vector<uint16_t> buf;
    RasterView view;
    static constexpr uint16_t kGuard = 0xA5A5;
    Canvas(int w_, int h_, uint16_t fill = 0, int g_ = 24)
        : w(w_), h(h_), g(g_), buf((size_t)(w_ + 2 * g_) * (h_ + 2 * g_), kGuard)
    {
        view = RasterView{w, h, (w + 2 * g) * 2, &buf[(size_t)g * (w + 2 * g) + g]};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = fill;
    }
    uint16_t& at(int x, int y) { return buf[(size_t)(y + g) * (w + 2 * g) + (x + g)]; }
    bool guardIntact() const
    {
        for (int y = -g; y < h + g; ++y)
            for (int x = -g; x < w + g; ++x)
                if ((x < 0 || y < 0 || x >= w || y >= h) && buf[(size_t)(y + g) * (w + 2 * g) + (x + g)] != kGuard)
                    return false;
        return true;
    }
    // Pixels that differ from the given background.
    std::set<std::pair<int, int>> changed(uint16_t bg = 0)
    {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y) != bg) s.insert({x, y});
        return s;
    }
};

// A port of the given screen size, attached for the life of the fixture.
struct PortFixture : testing::Test {
    std::unique_ptr<GfxPort> port{new GfxPort()};
    int W = 16, H = 12;
    void Start(int w, int h)
    {
        W = w;
        H = h;
        qdx_gfx_AttachPort(port.get());
        qdx_gfx_SetScreen(w, h, nullptr);
        qdx_gfx_PortInit();
    }
    void SetUp() override { Start(16, 12); }
    void TearDown() override
    {
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
    }
    uint16_t px(int id, int x, int y)
    {
        const RasterView* v = qdx_gfx_SurfaceRecord(id);
        return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(v->pixels) + y * v->pitch)[x];
    }
};
