// The receiver thread: a replay file read in blocks reaches the parser whole, and the
// Bluetooth source of this program (an inert socket layer) reports "no data" until stopped.
#include "core/files/hmi_params.h"
#include "platform/plat_file.h"
#include "platform/plat_time.h"
#include "positioning/gps.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

std::atomic<int> g_fixes{0}, g_notices{0}, g_ended{0};

class GpsReceiver : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdx_plat_ClockUseDriven(1000);
        qdx_plat_SetFileRoot(".");
        GpsTestReset();
        GpsHostServices host{};
        host.sendFixToUi = [] { return ++g_fixes; };
        host.notifyMainWindow = [] { return ++g_notices; };
        host.markExternalSourceEnded = [] { g_ended++; };
        qdx_gps_SetHostServices(&host);
        g_fixes = g_notices = g_ended = 0;
        record = GpsPortRecord{};
        qdx_gps_BindPortRecord(&record);
    }
    void TearDown() override
    {
        qdx_gps_StopReceiverThread();
        qdx_gps_BindPortRecord(nullptr);
        qdx_plat_ClockUseReal();
    }
    GpsPortRecord record;
};

TEST_F(GpsReceiver, ReplayFileInBlocksGivesEveryFix)
{
    std::string text;
    for (int i = 0; i < 40; ++i)  // about 3 KB: six blocks of 512 bytes, sentences cut between them
        text += GpsWithChecksum("$GPRMC,0307" + std::to_string(10 + i) + ".000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A") + "\r\n";
    std::ofstream("replay.nmea", std::ios::binary) << text;
    std::memcpy(record.bytes + GPS_PORT_REPLAY_OFFSET, "\\replay.nmea", 13);
    ASSERT_TRUE(qdx_gps_StartReceiverThread(&g_sink.fix, &g_sink.status, true));
    ASSERT_TRUE(GpsTestWaitFor([] { return g_fixes.load() >= 40; }));
    EXPECT_EQ(GpsTestLocked(g_sink.fix).time, 30749);
    EXPECT_EQ(GpsTestLocked(g_sink.status), GPS_STATUS_FIX);
    EXPECT_EQ(g_ended.load(), 1);  // the first block ended the external source's "no data"
    // At the end of the file the thread idles until it is stopped: its pauses between reads
    // move the driven clock, so ten seconds of them mean ten seconds of reads that found nothing.
    uint32_t atEnd = qdx_plat_GetTickCount();
    ASSERT_TRUE(GpsTestWaitFor([atEnd] { return qdx_plat_GetTickCount() - atEnd >= 10000; }));
    EXPECT_TRUE(qdx_gps_IsReceiverThreadRunning());
    EXPECT_EQ(g_fixes.load(), 40);
    qdx_gps_StopReceiverThread();
    EXPECT_FALSE(qdx_gps_IsReceiverThreadRunning());
}

TEST_F(GpsReceiver, BluetoothWithoutSocketLayerReportsNoDataUntilStopped)
{
    ASSERT_TRUE(qdx_gps_StartReceiverThread(&g_sink.fix, &g_sink.status, false));
    ASSERT_TRUE(GpsTestWaitFor([] { return g_notices.load() >= 3; }));
    EXPECT_EQ(GpsTestLocked(g_sink.status), GPS_STATUS_NO_DATA);
    EXPECT_EQ(GpsTestLocked(g_sink.fix).flags, 0);
    qdx_gps_StopReceiverThread();
    EXPECT_FALSE(qdx_gps_IsReceiverThreadRunning());
    EXPECT_EQ(g_fixes.load(), 0);
}

TEST(GpsBluetooth, DiscoveryFindsNoDeviceHere)
{
    GpsTestContext();
    EXPECT_EQ(qdx_gps_DiscoverBtDevices(), 0);
    const uint16_t* name = qdx_gps_GetBtDeviceName(0);
    std::string ascii;
    for (; *name; ++name) ascii += (char)*name;
    EXPECT_EQ(ascii, "Unknow Device");
    EXPECT_EQ(qdx_gps_GetBtDeviceAddress(0), 0u);
}

}  // namespace
