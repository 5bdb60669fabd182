// Map view extras: GPS weeks and month lengths, the record ring, the host's position
// conversion with its mode byte, dashed lines, and the busy word.
#include <cstring>
#include <vector>

#include "core/hmi_context.h"
#include "gfx/gfx.h"
#include "mv_fixture.h"

TEST(ExtrasCalendar, GpsWeeksAndMonthLengths)
{
    struct {
        int y, m, d, week;
    } weeks[] = {{1980, 1, 6, 1}, {1980, 1, 12, 1}, {1980, 1, 13, 2}, {1980, 1, 5, 0}, {1979, 12, 31, 0},
                 {2000, 2, 30, 0}, {2023, 4, 31, 0}, {2023, 13, 1, 0}, {2023, 1, 0, 0},
                 // 22 August 1999 began the GPS week 1024 (zero-based), i.e. the 1025th.
                 {1999, 8, 22, 1025}, {1999, 8, 21, 1024}};
    for (const auto& w : weeks) EXPECT_EQ(qdx_md_GpsWeekOfDate(w.y, w.m, w.d), w.week) << w.y << "-" << w.m << "-" << w.d;
    struct {
        int y, m, days;
    } months[] = {{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 7, 31}, {2023, 8, 31},
                  {2023, 9, 30}, {2023, 12, 31}, {2023, 4, 30}, {2023, 13, 31}, {2023, 0, 31}};
    for (const auto& m : months) EXPECT_EQ(qdx_md_DaysInMonth(m.y, m.m), m.days) << m.y << "-" << m.m;
}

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

namespace {

struct HostLog {
    std::vector<int> modes;
    std::vector<int32_t> results;  // returned in turn; 0 once used up
    int32_t week = 0, x = 0;
} g_host;

int32_t Host(int32_t mode, int32_t x, int32_t, int32_t, int32_t week, int32_t, int32_t* o1, int32_t* o2)
{
    g_host.modes.push_back(mode);
    g_host.week = week;
    g_host.x = x;
    *o1 = 1024;
    *o2 = 2048;
    size_t i = g_host.modes.size() - 1;
    return i < g_host.results.size() ? g_host.results[i] : 0;
}

}  // namespace

struct ExtrasHost : MapViewFixture {
    void SetUp() override
    {
        mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
        MapViewEnv env = MakeEnv();
        env.hostCallback = Host;
        ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
        qdx_md_ResetHostConversion();
        g_host = HostLog{};
    }
    MdHostFix Fix() { return MdHostFix{1000, 2000, 3, 4, 0, 0, 0, 1980, 1, 13}; }
};

TEST_F(ExtrasHost, ModeZeroSuccessIsFollowedByModeOneThenOnlyModeOne)
{
    MdHostFix f = Fix();
    ASSERT_EQ(qdx_md_ConvertFixByHost(1, &f), 0);
    EXPECT_EQ(g_host.modes, (std::vector<int>{0, 1}));
    EXPECT_EQ(g_host.week, 2);
    EXPECT_EQ(g_host.x, 1024);  // 1000 x 1.024
    EXPECT_EQ(f.x, 1000 + 333700);  // outputs x 0.9765625
    EXPECT_EQ(f.y, 2000 + 237300);
    EXPECT_EQ(f.savedX, 1000);
    EXPECT_EQ(f.savedY, 2000);
    MdHostFix g = Fix();
    ASSERT_EQ(qdx_md_ConvertFixByHost(1, &g), 0);
    EXPECT_EQ(g_host.modes, (std::vector<int>{0, 1, 1}));
}

TEST_F(ExtrasHost, FailuresKeepTheReceivedPositionAndReturnToModeZero)
{
    g_host.results = {1, 1};  // both mode-0 calls fail
    MdHostFix f = Fix();
    EXPECT_EQ(qdx_md_ConvertFixByHost(1, &f), -1);
    EXPECT_EQ(g_host.modes, (std::vector<int>{0, 0}));
    EXPECT_EQ(f.x, 1000);
    g_host = HostLog{};
    g_host.results = {1, 0, 0, 7};  // second mode-0 call works; later mode-1 call fails
    f = Fix();
    EXPECT_EQ(qdx_md_ConvertFixByHost(1, &f), 0);
    f = Fix();
    EXPECT_EQ(qdx_md_ConvertFixByHost(1, &f), -1);
    EXPECT_EQ(f.x, 1000);
    f = Fix();
    qdx_md_ConvertFixByHost(1, &f);
    EXPECT_EQ(g_host.modes, (std::vector<int>{0, 0, 1, 1, 0, 1}));
    // Disabled: nothing is asked, the position stays; a null fix fails.
    g_host = HostLog{};
    f = Fix();
    EXPECT_EQ(qdx_md_ConvertFixByHost(0, &f), 0);
    EXPECT_TRUE(g_host.modes.empty());
    EXPECT_EQ(f.x, 1000);
    EXPECT_EQ(qdx_md_ConvertFixByHost(1, nullptr), -1);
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
