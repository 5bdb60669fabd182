// The host's position conversion of a fix (the mode the host is asked in, the units both
// ways, the received position kept) and the GPS week of the fix date.
#include "base/navi_context.h"
#include "mapview/md.h"
#include "positioning/gps.h"
#include "tests/positioning/gps_test_context.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GpsWeekOfDate, CountsFromTheSixthOfJanuary1980AndRefusesDatesThatAreNotReal)
{
    struct {
        int y, m, d, week;
    } weeks[] = {{1980, 1, 6, 1}, {1980, 1, 12, 1}, {1980, 1, 13, 2}, {1980, 1, 5, 0}, {1979, 12, 31, 0},
                 {2000, 2, 30, 0}, {2023, 4, 31, 0}, {2023, 13, 1, 0}, {2023, 0, 1, 0}, {2023, 1, 0, 0}, {2023, 1, 32, 0},
                 // 22 August 1999 began the GPS week 1024 (zero-based), i.e. the 1025th.
                 {1999, 8, 22, 1025}, {1999, 8, 21, 1024}};
    for (const auto& w : weeks) {
        EXPECT_EQ(qdx_gps_WeekOfDate(w.y, w.m, w.d), w.week) << w.y << "-" << w.m << "-" << w.d;
        EXPECT_EQ(qdx_md_GpsWeekOfDate(w.y, w.m, w.d), w.week) << "the map view's name, " << w.y << "-" << w.m;
    }
    // The month rule under the map view's name: months outside 1..12 have 31 days.
    struct {
        int y, m, days;
    } months[] = {{1900, 2, 28}, {2000, 2, 29}, {2023, 7, 31}, {2023, 8, 31}, {2023, 9, 30}, {2023, 13, 31}};
    for (const auto& c : months) EXPECT_EQ(qdx_md_DaysInMonth(c.y, c.m), c.days) << c.y << "-" << c.m;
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

struct GpsHostConversion : ::testing::Test {
    NaviContext ctx{};
    GpsTestRecord gps;
    void SetUp() override
    {
        ctx.hostCallback = Host;
        qdx_md_SetNaviContext(&ctx);
        gps.Attach(&ctx);
        qdx_gps_ResetHostConversion();
        g_host = HostLog{};
    }
    void TearDown() override { qdx_md_SetNaviContext(nullptr); }
    GpsHostFix Fix() { return GpsHostFix{1000, 2000, 3, 4, 0, 0, 0, 1980, 1, 13}; }
};

TEST_F(GpsHostConversion, ModeZeroSuccessIsFollowedByModeOneThenOnlyModeOne)
{
    GpsHostFix f = Fix();
    ASSERT_EQ(qdx_gps_ConvertFixByHost(1, &f), 0);
    EXPECT_EQ(g_host.modes, (std::vector<int>{0, 1}));
    EXPECT_EQ(g_host.week, 2);
    EXPECT_EQ(g_host.x, 1024);  // 1000 x 1.024
    EXPECT_EQ(f.x, 1000 + 333700);  // outputs x 0.9765625
    EXPECT_EQ(f.y, 2000 + 237300);
    EXPECT_EQ(f.savedX, 1000);
    EXPECT_EQ(f.savedY, 2000);
    GpsHostFix g = Fix();
    ASSERT_EQ(qdx_gps_ConvertFixByHost(1, &g), 0);
    EXPECT_EQ(g_host.modes, (std::vector<int>{0, 1, 1}));
}

TEST_F(GpsHostConversion, FailuresKeepTheReceivedPositionAndReturnToModeZero)
{
    g_host.results = {1, 1};  // both mode-0 calls fail
    GpsHostFix f = Fix();
    EXPECT_EQ(qdx_md_ConvertFixByHost(1, &f), -1);
    EXPECT_EQ(g_host.modes, (std::vector<int>{0, 0}));
    EXPECT_EQ(f.x, 1000);
    g_host = HostLog{};
    g_host.results = {1, 0, 0, 7};  // second mode-0 call works; later mode-1 call fails
    f = Fix();
    EXPECT_EQ(qdx_gps_ConvertFixByHost(1, &f), 0);
    f = Fix();
    EXPECT_EQ(qdx_gps_ConvertFixByHost(1, &f), -1);
    EXPECT_EQ(f.x, 1000);
    f = Fix();
    qdx_gps_ConvertFixByHost(1, &f);
    EXPECT_EQ(g_host.modes, (std::vector<int>{0, 0, 1, 1, 0, 1}));
    // Disabled: nothing is asked, the position stays; a null fix fails.
    g_host = HostLog{};
    f = Fix();
    EXPECT_EQ(qdx_gps_ConvertFixByHost(0, &f), 0);
    EXPECT_TRUE(g_host.modes.empty());
    EXPECT_EQ(f.x, 1000);
    EXPECT_EQ(qdx_gps_ConvertFixByHost(1, nullptr), -1);
    // Without a host callback (or without an engine context) the position stays.
    ctx.hostCallback = nullptr;
    f = Fix();
    EXPECT_EQ(qdx_gps_ConvertFixByHost(1, &f), 0);
    EXPECT_EQ(f.x, 1000);
    EXPECT_EQ(f.savedX, 1000);
    qdx_md_SetNaviContext(nullptr);
    EXPECT_EQ(qdx_gps_ConvertFixByHost(1, &f), 0);
    EXPECT_TRUE(g_host.modes.empty());
}
