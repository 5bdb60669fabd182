// The port layer: both colour conversions, the five surfaces and their ids, copies between
// surfaces (clipped to both), rotation, and surface 0 drawn into the window's back buffer.
#include "gfx_test_util.h"

#include "input/ime.h"
#include "platform/qdx_plat.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Colour, BothRgb565Conversions)
{
    struct Case {
        uint32_t colorref;
        uint16_t draw, key;
    } cases[] = {
        {0x0000FF00, 0x07C0, 0x07E0},  // pure green: bit 5 only in the key conversion
        {0x000000FF, 0xF800, 0xF800},  // red
        {0x00FF0000, 0x001F, 0x001F},  // blue (the pictures' key)
        {0x00FFFFFF, 0xFFDF, 0xFFFF},
        {0x00000000, 0x0000, 0x0000},
        {0x00040404, 0x0000, 0x0020},  // green 4: lost by the drawing conversion only
        {0x00102030, 0x3102, 0x3102},
        {0xFFFFFFFF, 0xFFDF, 0xFFFF},  // "none" converts like any other value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qdx_gfx_DrawColour565(c.colorref), c.draw) << std::hex << c.colorref;
        EXPECT_EQ(qdx_gfx_KeyColour565(c.colorref), c.key) << std::hex << c.colorref;
    }
    const uint16_t src[2] = {0xF800, 0x07FF};
    uint8_t bgr[6];
    qdx_gfx_WidenRgb565(src, 2, bgr);
    EXPECT_EQ(std::vector<uint8_t>(bgr, bgr + 6), (std::vector<uint8_t>{0x00, 0x00, 0xF8, 0xF8, 0xFC, 0x00}));
}

using Port = PortFixture;

TEST_F(Port, SurfaceSizesAndIds)
{
    for (int id = 0; id < 5; ++id) {
        const RasterView* v = qdx_gfx_SurfaceRecord(id);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->width, id == 1 ? 2 * W : W);
        EXPECT_EQ(v->height, id == 1 ? 2 * H : H);
        EXPECT_EQ(v->pitch, 2 * v->width);
        GfxRect16 r{};
        qdx_gfx_GetSurfaceRect(&r, id);
        EXPECT_EQ(r.right, v->width - 1);
        EXPECT_EQ(r.bottom, v->height - 1);
    }
    EXPECT_EQ(qdx_gfx_SurfaceRecord(5), nullptr);
    EXPECT_EQ(qdx_gfx_SurfaceRecord(-1), nullptr);
    EXPECT_EQ(qdx_gfx_GetSurfaceBuffer(0), nullptr);
    EXPECT_NE(qdx_gfx_GetSurfaceBuffer(4), nullptr);
    // Bad ids do nothing and do not crash.
    qdx_gfx_FillSurface(255, 255, 255, 5);
    qdx_gfx_DrawRect(0, 0, 3, 3, 1, 0, 0, -1);
    qdx_gfx_CopySurface(5, 2);
    EXPECT_EQ(qdx_gfx_SetPenBrush(0, 0, 1, 7), nullptr);
    // The pen and brush a surface starts with.
    const DrawSurface* s = qdx_gfx_SetPenBrush(0x0000FF, -1, 3, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->penWidth, 3);
    EXPECT_EQ(port->surfaces[3].brushColour, 0xFFFFFFu);
}

TEST_F(Port, CopySurfaceToWindowAndBetweenSurfaces)
{
    qdx_gfx_FillSurface(0, 0, 0, 0);
    qdx_gfx_FillSurface(255, 0, 0, 1);
    qdx_gfx_DrawRect(W, H, 2 * W - 1, 2 * H - 1, 1, 0xFFFFFF, 0xFFFFFF, 1);  // lower right quarter
    qdx_gfx_CopySurface(1, 0);
    // The window shows the top-left quarter of the double-size surface.
    EXPECT_EQ(px(0, 0, 0), 0xF800);
    EXPECT_EQ(px(0, W - 1, H - 1), 0xF800);
    qdx_gfx_FillSurface(0, 255, 0, 2);
    qdx_gfx_CopySurface(0, 2);  // the window is no source
    qdx_gfx_CopySurface(2, 2);
    EXPECT_EQ(px(2, 0, 0), 0x07C0);
    qdx_gfx_CopySurface(1, 3);
    EXPECT_EQ(px(3, W - 1, H - 1), 0xF800);
}

TEST_F(Port, CopySurfaceRectIsClippedToBothSurfaces)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) qdx_gfx_GetSurfaceBuffer(2)[y * W + x] = (uint16_t)(y * 100 + x);
    qdx_gfx_FillSurface(0, 0, 0, 3);
    // Reaches past the source's right and bottom edges and past the target's as well.
    qdx_gfx_CopySurfaceRect(2, W - 4, H - 3, 50, 50, W - 2, H - 2, 3);
    EXPECT_EQ(px(3, W - 2, H - 2), (H - 3) * 100 + W - 4);
    EXPECT_EQ(px(3, W - 1, H - 1), (H - 2) * 100 + W - 3);
    EXPECT_EQ(px(3, W - 3, H - 2), 0);
    // Origins outside either surface copy nothing.
    qdx_gfx_CopySurfaceRect(2, W, 0, 4, 4, 0, 0, 3);
    qdx_gfx_CopySurfaceRect(2, 0, 0, 4, 4, -1, 0, 3);
    EXPECT_EQ(px(3, 0, 0), 0);
    // Within one surface, downward and overlapping: every row moves by one intact.
    qdx_gfx_CopySurfaceRect(2, 0, 0, W, H, 0, 1, 2);
    for (int y = 1; y < H; ++y) EXPECT_EQ(px(2, 3, y), (y - 1) * 100 + 3) << y;
}

TEST_F(Port, RotateSwapsEverySurface)
{
    qdx_gfx_RotateSurfaces(true);  // already landscape: nothing
    EXPECT_EQ(qdx_gfx_SurfaceRecord(0)->width, W);
    qdx_gfx_RotateSurfaces(false);
    for (int id = 0; id < 5; ++id) {
        const RasterView* v = qdx_gfx_SurfaceRecord(id);
        EXPECT_EQ(v->width, id == 1 ? 2 * H : H);
        EXPECT_EQ(v->height, id == 1 ? 2 * W : W);
        EXPECT_EQ(v->pitch, 2 * v->width);
    }
    // Every surface still takes a full fill after the turn.
    for (int id = 1; id < 5; ++id) qdx_gfx_FillSurface(255, 255, 255, id);
    EXPECT_EQ(px(1, 2 * H - 1, 2 * W - 1), 0xFFDF);
}

TEST_F(Port, MonoBitmapBackgroundOnWindowAndSurface)
{
    const uint8_t rows[2] = {0x80, 0};
    qdx_gfx_FillSurface(255, 0, 0, 0);
    qdx_gfx_FillSurface(255, 0, 0, 2);
    qdx_gfx_DrawMonoBitmap(0, 0, 2, 1, rows, 0xFFFFFF, 0, 0);
    qdx_gfx_DrawMonoBitmap(0, 0, 2, 1, rows, 0xFFFFFF, 0, 2);
    EXPECT_EQ(px(0, 1, 0), 0xF800);  // the window takes 0 as "no background"
    EXPECT_EQ(px(2, 1, 0), 0x0000);  // a raster surface paints it black
}

// A stand-in window: a back buffer whose pitch is wider than the window.
struct FakeWindow {
    std::vector<uint16_t> pixels;
    int w, h, pitch;
    int locks = 0, unlocks = 0;
};

int FakeLock(QdxWindow* w, GfxWindowPixels* out)
{
    auto* f = reinterpret_cast<FakeWindow*>(w);
    ++f->locks;
    *out = GfxWindowPixels{f->pixels.data(), f->w, f->h, f->pitch};
    return 0;
}

void FakeUnlock(QdxWindow* w, int, int, int, int) { ++reinterpret_cast<FakeWindow*>(w)->unlocks; }

TEST_F(Port, SurfaceZeroDrawsIntoTheWindowBackBuffer)
{
    FakeWindow fw{std::vector<uint16_t>(24 * 12, 0x1111), 16, 12, 24};
    port->window = reinterpret_cast<QdxWindow*>(&fw);
    port->windowOps = GfxWindowOps{FakeLock, FakeUnlock};
    qdx_gfx_DrawRect(0, 0, 15, 11, 1, 0xFFFFFF, 0x0000FF, 0);
    EXPECT_EQ(fw.pixels[0], 0xFFDF);
    EXPECT_EQ(fw.pixels[24 * 5 + 5], 0xF800);
    EXPECT_EQ(fw.pixels[16], 0x1111);  // beyond the window's width, inside its pitch
    qdx_gfx_FillSurface(0, 255, 0, 4);
    qdx_gfx_CopySurfaceRect(4, 0, 0, 100, 100, 10, 10, 0);
    EXPECT_EQ(fw.pixels[24 * 11 + 15], 0x07C0);
    EXPECT_EQ(fw.pixels[24 * 11 + 16], 0x1111);
    EXPECT_EQ(fw.locks, fw.unlocks);
    EXPECT_EQ(fw.locks, 2);
    port->window = nullptr;
}

TEST_F(Port, TwentyFourBitOutputPassesTheWindowThroughTheStagingBuffer)
{
    FakeWindow fw{std::vector<uint16_t>(24 * 12, 0x1111), 16, 12, 24};
    port->window = reinterpret_cast<QdxWindow*>(&fw);
    port->windowOps = GfxWindowOps{FakeLock, FakeUnlock};
    qdx_gfx_SetWindowOutput24(true);
    // Every bit of the 16 must survive, the lowest green bit included.
    const uint16_t image[] = {0x07E1, 0xFFFF, 0x0821, 0xA5A5};
    qdx_gfx_SurfaceBlitImage(3, 2, 2, 2, image, -1, 0);
    const uint8_t* bgr = qdx_gfx_WindowStaging24();
    ASSERT_NE(bgr, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fw.pixels[24 * (2 + i / 2) + 3 + i % 2], image[i]) << i;
        uint8_t want[3];
        qdx_gfx_WidenRgb565(&image[i], 1, want);
        EXPECT_EQ(std::vector<uint8_t>(bgr + 3 * i, bgr + 3 * i + 3), std::vector<uint8_t>(want, want + 3)) << i;
    }
    // A rectangle copy is staged as the rectangle, rows packed at its own width.
    qdx_gfx_FillSurface(0, 0, 0, 2);
    qdx_gfx_CopySurfaceRect(2, 0, 0, 3, 1, 10, 11, 0);
    EXPECT_EQ(bgr[0], 0);
    EXPECT_EQ(fw.pixels[24 * 11 + 12], 0);
    EXPECT_EQ(fw.pixels[24 * 11 + 13], 0x1111);
    qdx_gfx_SetWindowOutput24(false);
    port->window = nullptr;
}

}  // namespace
