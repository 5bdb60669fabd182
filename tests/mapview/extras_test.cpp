// Map view extras: the record ring, dashed lines, and the busy word.
#include <cstring>
#include <vector>

#include "core/hmi_context.h"
#include "gfx/gfx.h"
#include "mv_fixture.h"

TEST(ExtrasRing, KeepsTheNewestAndCountsAgeFromTheOldest)
{
    int32_t buffer[3];
    RecordRing ring;
    qdx_md_RingInit(&ring, buffer, 3, 4);
    int32_t out = 0;
    EXPECT_EQ(qdx_md_RingGet(&ring, 0, &out), -1);
    const int32_t a = 'A', b = 'B', cd[2] = {'C', 'D'};
    qdx_md_RingPush(&ring, &a, 1);
    qdx_md_RingPush(&ring, &b, 1);
    ASSERT_EQ(qdx_md_RingGet(&ring, 0, &out), 0);
    EXPECT_EQ(out, 'A');  // not yet full: counted from the first stored
    qdx_md_RingPush(&ring, cd, 2);
    ASSERT_EQ(qdx_md_RingGet(&ring, 0, &out), 0);
    EXPECT_EQ(out, 'B');
    ASSERT_EQ(qdx_md_RingGet(&ring, 2, &out), 0);
    EXPECT_EQ(out, 'D');
    EXPECT_EQ(qdx_md_RingGet(&ring, 3, &out), -1);
    EXPECT_EQ(qdx_md_RingGet(&ring, -1, &out), -1);
    RecordRing empty;
    qdx_md_RingInit(&empty, buffer, 0, 4);
    EXPECT_EQ(qdx_md_RingPush(&empty, &a, 1), -1);
    EXPECT_EQ(qdx_md_RingPush(nullptr, &a, 1), -1);
}

struct ExtrasDraw : MapViewFixture {
    GfxPort* port = nullptr;
    void SetUp() override
    {
        port = static_cast<GfxPort*>(std::calloc(1, sizeof(GfxPort)));
        qdx_gfx_AttachPort(port);
        qdx_gfx_SetScreen(400, 240, nullptr);
        qdx_gfx_PortInit();
        MapViewFixture::SetUp();
        ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
        ViewTransform v;
        qdx_md_SetupViewFromDisplay(2, kMonacoX, kMonacoY, &vp, 10000, 0, &options, 1, &v);
        qdx_gfx_FillSurface(0, 0, 0, 2);
    }
    void TearDown() override
    {
        MapViewFixture::TearDown();
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
        std::free(port);
    }
    bool Lit(int x, int y)
    {
        const RasterView* s = qdx_gfx_SurfaceRecord(2);
        return s->pixels[(size_t)y * s->pitch / 2 + x] != 0;
    }
};

TEST_F(ExtrasDraw, DashedLineLeavesGapsThatCarryAcrossVertices)
{
    PenStyle pen{3, 2, 1, 0};
    qdx_md_ApplyLineStylePen(2, &pen);
    // 25 pixels along y = 50, then down: dashes of 10, gaps of 10; the dash that starts at
    // x = 120 has 5 pixels left at the corner and goes on down the second segment.
    const int32_t xy[] = {100, 50, 125, 50, 125, 80};
    EXPECT_EQ(qdx_md_DrawDashedLine(2, &mv->mainView, 3, xy, 10, 10), 0);
    EXPECT_TRUE(Lit(105, 50));
    EXPECT_FALSE(Lit(115, 50));
    EXPECT_TRUE(Lit(122, 50));
    EXPECT_FALSE(Lit(125, 60));
    EXPECT_TRUE(Lit(125, 70));
    EXPECT_FALSE(Lit(125, 78));
    EXPECT_EQ(qdx_md_DrawDashedLine(2, &mv->mainView, 1, xy, 10, 10), -1);
    EXPECT_EQ(qdx_md_DrawOutlinedDashedLine(2, &mv->mainView, 1, xy, 0, 0, nullptr, nullptr), -1);
    // The outlined form draws the whole line under the dashes.
    const int32_t line[] = {50, 150, 250, 150};
    EXPECT_EQ(qdx_md_DrawOutlinedDashedLine(2, &mv->mainView, 2, line, 0, 0, nullptr, nullptr), 0);
    const RasterView* s = qdx_gfx_SurfaceRecord(2);
    EXPECT_EQ(s->pixels[(size_t)150 * s->pitch / 2 + 60], qdx_gfx_DrawColour565(0xFFFFFF));  // in a dash
    EXPECT_EQ(s->pixels[(size_t)150 * s->pitch / 2 + 80], 0);  // a gap shows the black under-line
}

TEST_F(ExtrasDraw, DashedLineKeepsItsPatternPastAPartOffTheSurface)
{
    PenStyle pen{3, 2, 1, 0};
    qdx_md_ApplyLineStylePen(2, &pen);
    // The first segment lies wholly left of the surface and is 1007 pixels long: the dash
    // under way at its end has 3 pixels left, so the surface shows a gap over x 0..10, a dash
    // over 10..20, and so on (a pattern started afresh at x = -3 would be 7 pixels off).
    const int32_t xy[] = {-1010, 50, -3, 50, 200, 50};
    EXPECT_EQ(qdx_md_DrawDashedLine(2, &mv->mainView, 3, xy, 10, 10), 0);
    EXPECT_FALSE(Lit(5, 50));
    EXPECT_TRUE(Lit(15, 50));
    EXPECT_FALSE(Lit(25, 50));
    EXPECT_TRUE(Lit(35, 50));
    EXPECT_TRUE(Lit(195, 50));
}

TEST(ExtrasBusy, TryAndReleaseCountTheBusyWord)
{
    NaviContext ctx{};
    EXPECT_EQ(qdx_md_TryBusy(&ctx), 1);  // no map view: nothing to guard
    MapViewState* mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
    ctx.mapView = mv;
    EXPECT_EQ(qdx_md_TryBusy(&ctx), 1);
    EXPECT_EQ(qdx_md_TryBusy(&ctx), 0);
    EXPECT_EQ(qdx_md_ReleaseBusyCount(&ctx), 1);
    EXPECT_EQ(mv->busy, 0);
    EXPECT_EQ(qdx_md_ReleaseBusyCount(&ctx), 1);
    EXPECT_EQ(mv->busy, 0);
    std::free(mv);
}
