// The GPS input's record as a block of the engine context: each worker thread keeps the
// record it was started with, whatever the context points at later, and taking the record
// down stops and joins every worker first.
#include "base/navi_context.h"
#include "platform/plat_file.h"
#include "platform/plat_serial.h"
#include "platform/plat_time.h"
#include "positioning/gps.h"
#include "tests/positioning/fake_receiver.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string kCycle =
    "$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A*7D\r\n"
    "$GPRMC,030720.000,A,3747.0875,S,17518.8938,E,1.15,181.39,311214,,,A*7B\r\n";

std::atomic<int> g_fixes{0};
int CountFix() { return ++g_fixes; }

// A context of the test's own with a record of its own; the previous context comes back
// at the end.
struct GpsModuleBlocks : ::testing::Test {
    NaviContext ctx{};
    NaviContext* previous = nullptr;
    GpsModule* a = nullptr;
    GpsModule* b = nullptr;
    // The records the workers are bound to: the take-down below writes the status word of
    // the record it stops, so they must outlive it (a test's locals would be gone by then).
    GpsFix fix{};
    int16_t status = GPS_STATUS_NO_FIX;
    void SetUp() override
    {
        previous = qdx_md_GetNaviContext();
        a = qdx_gps_CreateModule(std::malloc(qdx_gps_ModuleSize()), qdx_gps_ModuleSize());
        b = qdx_gps_CreateModule(std::malloc(qdx_gps_ModuleSize()), qdx_gps_ModuleSize());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ctx.gps = a;
        qdx_md_SetNaviContext(&ctx);
        qdx_plat_ClockUseDriven(1000);
        qdx_plat_SetFileRoot(".");
        g_fixes = 0;
        GpsHostServices host{};
        host.sendFixToUi = CountFix;
        qdx_gps_SetHostServices(&host);
    }
    void TearDown() override
    {
        for (GpsModule* m : {a, b}) {
            ctx.gps = m;
            EXPECT_TRUE(qdx_gps_DestroyModule(m));
            std::free(m);
        }
        qdx_md_SetNaviContext(previous);
        qdx_plat_ClockUseReal();
        std::remove("GPS_EMU.LOG");
    }
};

TEST_F(GpsModuleBlocks, TooSmallABlockMakesNoRecord)
{
    char small[8];
    EXPECT_EQ(qdx_gps_CreateModule(small, sizeof small), nullptr);
    EXPECT_EQ(qdx_gps_CreateModule(nullptr, qdx_gps_ModuleSize()), nullptr);
}

// The reader is started on record a; the context then points at b. The reader still parses
// into a and tells a's host; b's parser sees nothing.
TEST_F(GpsModuleBlocks, AWorkerKeepsTheRecordItWasStartedWith)
{
    std::ofstream("GPS_EMU.LOG", std::ios::binary) << kCycle;
    GpsDeviceConfig cfg{};
    cfg.readMode = 1;
    cfg.emulation = 1;
    qdx_gps_SetDeviceConfig(&cfg);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&fix, &status));
    ctx.gps = b;
    // Three plays of two fixes, then the reader ends by itself.
    ASSERT_TRUE(GpsTestWaitFor([] { return g_fixes.load() == 6; }));
    EXPECT_EQ(qdx_gps_GetNmeaCounters().sentences, 0u) << "the reader parsed into the context's new record";
    ctx.gps = a;
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsSerialReaderRunning(); }));
    EXPECT_EQ(qdx_gps_GetNmeaCounters().sentences, 6u);
    EXPECT_EQ(fix.time, 30720);
}

// Take-down with a reader waiting on a silent port and a port scan under way: both are
// stopped and joined, so the record can go.
TEST_F(GpsModuleBlocks, TakeDownStopsAndJoinsEveryWorker)
{
    FakeReceiver* rx = FakeReceiverCreate(0);
    ASSERT_NE(rx, nullptr);
    GpsPortRecord port{};
    qdx_gps_BindPortRecord(&port);
    qdx_plat_SerialSetPortPath("COM3:", FakeReceiverPath(rx));
    qdx_gps_SetPort(&port, "COM3:", 4800);
    GpsDeviceConfig cfg{};
    cfg.readMode = 1;
    qdx_gps_SetDeviceConfig(&cfg);
    ASSERT_TRUE(qdx_gps_StartSource(qdx_gps_ChooseSource(&cfg), &fix, &status));
    ASSERT_TRUE(GpsTestWaitFor([&] { return (GpsTestLocked(fix).flags & GPS_FIX_SOURCE_OPEN) != 0; }));
    ctx.gps = b;
    qdx_gps_SetHostServices(nullptr);
    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    ctx.gps = nullptr;  // as in the context's take-down: the record is handed over, not found
    EXPECT_TRUE(qdx_gps_DestroyModule(a));
    EXPECT_TRUE(qdx_gps_DestroyModule(b));
    // Made again in the same blocks for the fixture's own take-down.
    a = qdx_gps_CreateModule(a, qdx_gps_ModuleSize());
    b = qdx_gps_CreateModule(b, qdx_gps_ModuleSize());
    ctx.gps = a;
    qdx_plat_SerialSetPortPath("COM3:", nullptr);
    FakeReceiverDestroy(rx);
}

}  // namespace
