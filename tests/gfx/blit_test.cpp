// Alpha, keyed and shadow blits on an off-screen surface of a small port.
#include "gfx_test_util.h"

namespace {

constexpr int32_t kBlueKey = 0xFF0000;  // COLORREF of pure blue, RGB565 0x001F
constexpr uint16_t kKey565 = 0x001F;

struct Blit : PortFixture {
    void Clear(uint16_t v)
    {
        uint16_t* p = qdx_gfx_GetSurfaceBuffer(2);
        for (int i = 0; i < W * H; ++i) p[i] = v;
    }
};

TEST_F(Blit, AlphaOpacityLevels)
{
    const uint16_t red[4] = {0xF800, 0xF800, 0xF800, 0xF800};
    struct Case {
        int opacity;
        uint16_t want;
    } cases[] = {
        {0, 0x0000}, {1, 0x0000},              // level 0: nothing
        {50, 0x7800},                          // level 16: half of red's 31 steps
        {99, 0xF800}, {100, 0xF800}, {150, 0xF800},  // level 32: a plain copy
    };
    for (const Case& c : cases) {
        Clear(0);
        qdx_gfx_BlitAlpha(3, 3, 2, 2, red, -1, 2, c.opacity);
        EXPECT_EQ(px(2, 4, 4), c.want) << c.opacity;
        EXPECT_EQ(px(2, 5, 4), 0) << c.opacity;
    }
    // Keyed pixels leave the surface alone.
    const uint16_t keyed[2] = {0xF800, kKey565};
    Clear(0x0400);
    qdx_gfx_BlitAlpha(0, 0, 2, 1, keyed, kBlueKey, 2, 50);
    EXPECT_EQ(px(2, 1, 0), 0x0400);
    EXPECT_NE(px(2, 0, 0), 0x0400);
}

TEST_F(Blit, AlphaWiderThanSurfaceFillsToTheEdge)
{
    std::vector<uint16_t> img((size_t)(W + 10) * 2, 0xFFFF);
    Clear(0);
    qdx_gfx_BlitAlpha(-5, 1, W + 10, 2, img.data(), -1, 2, 50);
    for (int x = 0; x < W; ++x) EXPECT_EQ(px(2, x, 1), 0x7BEF) << x;
    EXPECT_EQ(px(2, 0, 0), 0);
}

TEST_F(Blit, KeyedSoftEdges)
{
    // 7 x 5 picture, all key except a 5 x 3 block and a lone pixel checked separately.
    std::vector<uint16_t> img(7 * 5, kKey565);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 5; ++x) img[y * 7 + x] = 0xFFFF;
    Clear(0);
    qdx_gfx_BlitKeyed(4, 4, 7, 5, img.data(), kBlueKey, 2);
    EXPECT_EQ(px(2, 4, 4), 0);  // key: unchanged
    // The centre (3, 2) sees columns 1..5 and rows 1..3 only: no key neighbour, exact copy.
    EXPECT_EQ(px(2, 7, 6), 0xFFFF);
    EXPECT_NE(px(2, 5, 5), 0xFFFF);  // a corner of the block is softened
    EXPECT_NE(px(2, 5, 5), 0);

    std::vector<uint16_t> lone(5 * 3, kKey565);
    lone[7] = 0xFFFF;
    Clear(0);
    qdx_gfx_BlitKeyed(4, 4, 5, 3, lone.data(), kBlueKey, 2);
    // 14 key neighbours give weight 2: white moves 2/32 of the way from black.
    uint16_t want = (uint16_t)(((31 * 2 / 32) << 11) | ((63 * 2 / 32) << 5) | (31 * 2 / 32));
    EXPECT_EQ(px(2, 6, 5), want);
}

TEST_F(Blit, KeyedAlphaOpacityZeroIsOpaque)
{
    std::vector<uint16_t> img(5 * 5, 0x1234);
    Clear(0);
    qdx_gfx_BlitKeyedAlpha(2, 2, 5, 5, img.data(), kBlueKey, 2, 0);
    EXPECT_EQ(px(2, 4, 4), 0x1234);  // the centre has no key neighbours in 5 x 5
    EXPECT_NE(px(2, 2, 2), 0x1234);  // the corners see outside pixels
    Clear(0);
    qdx_gfx_BlitKeyedAlpha(2, 2, 5, 5, img.data(), -1, 2, 40);  // no key: plain copy
    EXPECT_EQ(px(2, 2, 2), 0x1234);
}

TEST_F(Blit, DropShadow)
{
    std::vector<uint16_t> img(4 * 4, 0xFFFF);
    Clear(0xFFFF);
    qdx_gfx_DrawDropShadow(3, 3, 4, 4, img.data(), kBlueKey, 2, 100, 0, 0);
    EXPECT_EQ(qdx_gfx_GetSurfaceBuffer(2)[0], 0xFFFF);
    for (int i = 0; i < W * H; ++i) ASSERT_EQ(qdx_gfx_GetSurfaceBuffer(2)[i], 0xFFFF) << i;
    // With an offset and a radius, pixels beside the moved picture darken, the far corner not.
    qdx_gfx_DrawDropShadow(3, 3, 4, 4, img.data(), kBlueKey, 2, 100, 2, 2);
    EXPECT_LT(px(2, 3 + 2 + 4, 3 + 2 + 1) & 0xF800, 0xF800u);
    EXPECT_EQ(px(2, 0, 0), 0xFFFF);
    // Opacity 0 draws nothing.
    Clear(0xFFFF);
    qdx_gfx_DrawDropShadow(3, 3, 4, 4, img.data(), kBlueKey, 2, 0, 2, 2);
    for (int i = 0; i < W * H; ++i) ASSERT_EQ(qdx_gfx_GetSurfaceBuffer(2)[i], 0xFFFF) << i;
}

TEST_F(Blit, OffscreenOnlyAndClipped)
{
    std::vector<uint16_t> img(4 * 4, 0xFFFF);
    auto unchanged = [&] {
        int changed = 0;
        for (int i = 0; i < W * H; ++i) changed += qdx_gfx_GetSurfaceBuffer(2)[i] != 0x0400;
        return changed;
    };
    // Wholly outside the surface, or aimed at surfaces that are not off-screen ones:
    // nothing of surface 2 changes.
    Clear(0x0400);
    qdx_gfx_BlitKeyed(-100, -100, 4, 4, img.data(), kBlueKey, 2);
    qdx_gfx_BlitAlpha(W, 0, 4, 4, img.data(), -1, 2, 50);
    qdx_gfx_BlitAlpha(0, H, 4, 4, img.data(), -1, 2, 100);
    qdx_gfx_DrawDropShadow(0, 0, 4, 4, img.data(), kBlueKey, 9, 50, 1, 1);
    qdx_gfx_BlitKeyedAlpha(0, 0, 4, 4, img.data(), kBlueKey, -1, 50);
    EXPECT_EQ(unchanged(), 0);
    // Across the bottom-right corner: exactly the 2 x 2 pixels inside are drawn.
    qdx_gfx_BlitAlpha(W - 2, H - 2, 4, 4, img.data(), -1, 2, 100);
    EXPECT_EQ(unchanged(), 4);
    EXPECT_EQ(px(2, W - 1, H - 1), 0xFFFF);
    EXPECT_EQ(px(2, W - 2, H - 2), 0xFFFF);
    EXPECT_EQ(px(2, W - 3, H - 1), 0x0400);
}

}  // namespace

TEST(Tint, ChannelsScaleByTheTintAndKeyPixelsStay)
{
    const uint16_t white = 0xFFFF, key = qdx_gfx_KeyColour565(0xFF00FF);
    struct { uint16_t in; uint32_t tint; int32_t keyColour; uint16_t want; } cases[] = {
        {white, 0xFFFFFF, -1, white},             // white tint: unchanged
        {white, 0x000000, -1, 0},                 // black tint: black
        {white, 0x0000FF, -1, 0xF800},            // red tint keeps red only
        {white, 0xFF0000, -1, 0x001F},            // COLORREF blue is the high byte
        {white, 0x008000, -1, (uint16_t)(32 << 5)},  // half green of 63, rounded
        {key, 0x000000, 0xFF00FF, key},           // the key survives for the keyed blit
        {key, 0x000000, -1, 0},
    };
    for (const auto& c : cases) {
        uint16_t out = 0x1234;
        qdx_gfx_TintImage(&c.in, 1, c.tint, c.keyColour, &out);
        EXPECT_EQ(out, c.want) << std::hex << c.in << " tint " << c.tint;
    }
}
