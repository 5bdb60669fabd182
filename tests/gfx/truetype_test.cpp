// The TrueType path through FreeType with the WQY font of our set-up: placement at the
// baseline, rotation, reversed order, measuring, and a font image that is not a font.
#include "gfx_test_util.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct TrueType : PortFixture {
    // SetUp only loads the font's bytes. A test that draws must hand them to the port with
    // qdx_gfx_TtSetFontImage first; the first test relies on starting without a font.
    std::vector<uint8_t> image;
    void SetUp() override
    {
        Start(200, 120);
        std::ifstream f(kFontPath, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(f), {});
        // A skip in SetUp also keeps the test body from running, so machines without the font
        // report no failure.
        if (image.empty()) GTEST_SKIP() << "no WQY font";
        qdx_gfx_FillSurface(255, 255, 255, 2);
    }
    // Gives the smallest box, edges included, around the pixels that differ from 0xFFDF, the value
    // the white fill leaves. The box starts inverted, so a surface without ink keeps right at -1.
    GfxClipRect Ink()
    {
        GfxClipRect r{W, H, -1, -1};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (px(2, x, y) != 0xFFDF) r = GfxClipRect{std::min(r.left, x), std::min(r.top, y),
                                                           std::max(r.right, x), std::max(r.bottom, y)};
        return r;
    }
};

const uint16_t kZhong[] = {0x4E2D, 0};  // 中

TEST_F(TrueType, NothingWithoutAUsableFont)
{
    EXPECT_EQ(qdx_gfx_TtDrawText(10, 40, kZhong, 0, 0, 0, 156, 0, 1024, 0, 2), 0);
    std::vector<uint8_t> junk(4096, 0x5A);
    qdx_gfx_TtSetFontImage(junk.data(), junk.size());
    EXPECT_EQ(qdx_gfx_TtDrawText(10, 40, kZhong, 0, 0, 0, 156, 0, 1024, 0, 2), 0);
    // Neither failed call may have touched a pixel.
    EXPECT_EQ(Ink().right, -1);
    qdx_gfx_TtSetFontImage(image.data(), image.size());
    EXPECT_EQ(qdx_gfx_TtDrawText(10, 40, kZhong, 0, 0, 0, 156, 0, 1024, 0, 7), 0);  // bad surface
}

TEST_F(TrueType, GlyphSitsOnTheBaseline)
{
    qdx_gfx_TtSetFontImage(image.data(), image.size());
    ASSERT_EQ(qdx_gfx_TtDrawText(10, 60, kZhong, 0, 0x000000, 0, 156, 0, 1024, 0, 2), 1);
    GfxClipRect r = Ink();
    // 156 gives 28 pixels: the character stands on row 60 and is about that tall.
    EXPECT_GE(r.left, 9);
    // The pen starts at x 10; the limits allow 2 pixels beyond the 28 of the glyph's size.
    EXPECT_LE(r.right, 10 + 30);
    EXPECT_GE(r.top, 60 - 30);
    EXPECT_LE(r.bottom, 60 + 6);
    EXPECT_GT(r.bottom - r.top, 18);
    int w = 0, h = 0;
    EXPECT_EQ(qdx_gfx_TtMeasureText(kZhong, 156, &w, &h), 1);
    EXPECT_EQ(h, 28);
    // The measured width runs from the pen position, not from the first inked column: pixels 10 to
    // r.right are r.right - 10 + 1.
    EXPECT_NEAR(w, r.right - 10 + 1, 2);
    w = h = -1;  // the quick estimate
    const uint16_t four[] = {'a', 'b', 'c', 'd', 0};
    qdx_gfx_TtMeasureText(four, 100, &w, &h);
    // The estimate takes 12 pixels for each of the four characters, whatever their real widths,
    // which gives 48.
    EXPECT_EQ(w, 4 * 12);
    EXPECT_EQ(h, 18);
}

TEST_F(TrueType, RotationAndReversedOrder)
{
    qdx_gfx_TtSetFontImage(image.data(), image.size());
    const uint16_t line[] = {0x4E00, 0x4E00, 0x4E00, 0x4E00, 0};  // 一一一一
    qdx_gfx_TtDrawTextRotated(100, 110, line, 0, 0x000000, 0, 100, 90, 2);
    GfxClipRect r = Ink();
    // Four flat strokes in a row make a long, low line; turned by 90 degrees it must be much
    // taller than wide.
    EXPECT_GT(r.bottom - r.top, 3 * (r.right - r.left));  // runs upward
    EXPECT_LE(r.bottom, 112);

    qdx_gfx_FillSurface(255, 255, 255, 2);
    const uint16_t ab[] = {'A', 'V', 0}, ba[] = {'V', 'A', 0};
    // With 0x8000 the characters are laid out last to first, so "AV" must give the very pixels of
    // "VA" drawn without it.
    qdx_gfx_TtDrawText(10, 40, ab, 0, 0x000000, 0, 156, 0, 1024, 0x8000, 2);
    // A copy is needed, as the next fill and drawing reuse the same surface buffer.
    std::vector<uint16_t> reversed(qdx_gfx_GetSurfaceBuffer(2), qdx_gfx_GetSurfaceBuffer(2) + W * H);
    qdx_gfx_FillSurface(255, 255, 255, 2);
    qdx_gfx_TtDrawText(10, 40, ba, 0, 0x000000, 0, 156, 0, 1024, 0, 2);
    std::vector<uint16_t> plain(qdx_gfx_GetSurfaceBuffer(2), qdx_gfx_GetSurfaceBuffer(2) + W * H);
    EXPECT_EQ(reversed, plain);
}

}  // namespace
