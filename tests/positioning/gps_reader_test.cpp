// The serial reader thread: the emulation file in each read mode, the raw log, a fake
// receiver on a pseudo-terminal (SiRF start, fixes, pulled away and back), the line
// cutting, the built-in driver's port from the registry, and a prompt stop.
//
// The program clock is driven, so the reader's pauses (50 ms between empty reads, 3 s
// before a reopen, 5 s after a failed opening) pass at once.
#include "core/files/hmi_params.h"
#include "platform/plat_file.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"
#include "platform/plat_serial.h"
#include "positioning/gps.h"
#include "tests/positioning/fake_receiver.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Three fixes of a cycle, as a receiver writes them (CR LF line ends).
const std::string kCycle =
    "$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000*7D\r\n"
    "$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A*7D\r\n"
    "$GPRMC,030720.000,A,3747.0875,S,17518.8938,E,1.15,181.39,311214,,,A*7B\r\n"
    "$GPRMC,030721.000,A,3747.0876,S,17518.8934,E,0.89,181.39,311214,,,A*71\r\n";

std::atomic<int> g_fixes{0};
std::vector<uint32_t> g_fixTicks;  // written by the reader thread only, read after it ended
int CountFix()
{
    g_fixTicks.push_back(qdx_plat_GetTickCount());
    return ++g_fixes;
}

class GpsReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdx_plat_ClockUseDriven(1000);
        qdx_plat_SetFileRoot(".");
        std::remove("GPS_EMU.LOG");
        GpsTestReset();
        qdx_gps_ResetReaderRun();
        GpsHostServices host{};
        host.sendFixToUi = CountFix;
        qdx_gps_SetHostServices(&host);
        g_fixes = 0;
        port = GpsPortRecord{};
        qdx_gps_BindPortRecord(&port);
    }
    void TearDown() override
    {
        qdx_gps_StopSerialReader();
        qdx_gps_BindPortRecord(nullptr);
        qdx_gps_SetChunkBuffer(nullptr, 0);
        qdx_plat_SetCardFull(false);
        qdx_plat_ClockUseReal();
    }
    void Configure(int32_t readMode, int32_t emulation, int32_t rawLog = 0)
    {
        GpsDeviceConfig cfg{};
        cfg.readMode = readMode;
        cfg.emulation = emulation;
        cfg.rawLog = rawLog;
        qdx_gps_SetDeviceConfig(&cfg);
    }
    void WriteEmulationFile(const std::string& text)
    {
        std::ofstream("GPS_EMU.LOG", std::ios::binary) << text;
    }
    GpsPortRecord port;
};

// A recorded log is read at a receiver's pace, a fix a second, not as fast as the file
// can be read.
TEST_F(GpsReader, EmulationFileGivesAFixASecond)
{
    for (int32_t mode : {1, 51203}) {
        SCOPED_TRACE(mode);
        static uint8_t chunk[512];
        SetUp();
        g_fixTicks.clear();
        WriteEmulationFile(kCycle);
        Configure(mode, 1);
        qdx_gps_SetChunkBuffer(chunk, (uint16_t)(mode / 100));
        ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
        ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsSerialReaderRunning(); }));
        ASSERT_EQ(g_fixTicks.size(), 9u);
        for (size_t i = 1; i < g_fixTicks.size(); ++i) EXPECT_GE(g_fixTicks[i] - g_fixTicks[i - 1], 1000u) << i;
        TearDown();
    }
}

// The emulation file is played three times and the reader ends by itself: every fix of
// the file three times in the line and chunk modes; the event mode cannot wait on a file.
TEST_F(GpsReader, EmulationFilePlaysThreeTimesInLineAndChunkModes)
{
    static uint8_t chunk[512];
    struct Case {
        int32_t readMode;
        int fixes;
    } cases[] = {{1, 9}, {51203, 9}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readMode);
        SetUp();
        WriteEmulationFile(kCycle);
        Configure(c.readMode, 1);
        qdx_gps_SetChunkBuffer(chunk, (uint16_t)(c.readMode / 100));
        ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
        ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsSerialReaderRunning(); }));
        EXPECT_EQ(g_fixes.load(), c.fixes);
        if (c.fixes) {
            EXPECT_EQ(g_sink.fix.time, 30721);
            EXPECT_EQ(g_sink.fix.y, -(37 * 3600000 + 470876 * 6));
        }
        TearDown();
    }
}

TEST_F(GpsReader, MissingEmulationFileGivesNoDataThenEnds)
{
    Configure(1, 1);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsSerialReaderRunning(); }));
    EXPECT_EQ(g_sink.status, GPS_STATUS_NO_DATA);
    EXPECT_EQ(g_fixes.load(), 0);
}

TEST_F(GpsReader, RawLogKeepsOpeningsAndEveryByteRead)
{
    QdxLocalTime t{2009, 5, 2, 26, 14, 30, 5, 0};
    qdx_plat_ClockSetLocalTime(&t);
    std::remove("GPS_LOG_20090526_143005.LOG");
    WriteEmulationFile(kCycle);
    Configure(1, 1, 1);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsSerialReaderRunning(); }));
    std::ifstream in("GPS_LOG_20090526_143005.LOG", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream ss;
    ss << in.rdbuf();
    std::string once = "Com Open Succeed\r\n" + kCycle;
    EXPECT_EQ(ss.str(), once + once + once);
}

// A card with no room left for the raw log: every write to it fails, and the reader goes on
// to hand over every fix all the same.
TEST_F(GpsReader, ARawLogOnAFullCardLosesOnlyTheLog)
{
    QdxLocalTime t{2009, 5, 2, 26, 14, 30, 7, 0};
    qdx_plat_ClockSetLocalTime(&t);
    std::remove("GPS_LOG_20090526_143007.LOG");
    WriteEmulationFile(kCycle);
    Configure(1, 1, 1);
    qdx_plat_SetCardFull(true);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsSerialReaderRunning(); }));
    EXPECT_EQ(g_fixes.load(), 9);
    EXPECT_EQ(qdx_plat_GetFileSize("\\GPS_LOG_20090526_143007.LOG"), 0);
    std::remove("GPS_LOG_20090526_143007.LOG");
}

TEST_F(GpsReader, RawLogNeverFollowsALinkPlantedAtItsForeseeableName)
{
    QdxLocalTime t{2009, 5, 2, 26, 14, 30, 6, 0};
    qdx_plat_ClockSetLocalTime(&t);
    std::remove("GPS_LOG_20090526_143006.LOG");
    { std::ofstream("victim.txt") << "someone else's file"; }
    ASSERT_EQ(::symlink("victim.txt", "GPS_LOG_20090526_143006.LOG"), 0);
    WriteEmulationFile(kCycle);
    Configure(1, 1, 1);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsSerialReaderRunning(); }));
    EXPECT_GT(g_fixes.load(), 0) << "the fixes still come, only unlogged";
    std::ifstream in("victim.txt", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "someone else's file");
    std::remove("GPS_LOG_20090526_143006.LOG");
    std::remove("victim.txt");
}

TEST(GpsNextLine, CutsLinesAtLineFeedsAndCapacity)
{
    char line[8];
    int32_t len = -1;
    const char* text = "ab\r\ncdefghijk\nxyz";
    const char* p = qdx_gps_NextLine(text, line, sizeof line, &len);
    EXPECT_STREQ(line, "ab\r");
    EXPECT_EQ(len, 3);
    p = qdx_gps_NextLine(p, line, sizeof line, &len);
    EXPECT_STREQ(line, "cdefghi");  // cut at capacity - 1
    EXPECT_EQ(len, 7);
    p = qdx_gps_NextLine(p, line, sizeof line, &len);
    EXPECT_STREQ(line, "jk");  // the next line starts with the byte that did not fit
    p = qdx_gps_NextLine(p, line, sizeof line, &len);
    EXPECT_EQ(len, 0);  // a fragment without its line feed is not returned
    EXPECT_EQ(*p, '\0');
}

TEST(GpsDriverPort, IndexFromTheRegistryOrSeven)
{
    qdx_plat_SetRegistryFile("gps_registry.ini");
    std::remove("gps_registry.ini");
    char name[16];
    qdx_gps_GetDriverPortName(name, sizeof name);
    EXPECT_STREQ(name, "COM7:");
    ASSERT_EQ(qdx_plat_RegSetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", 4), 0);
    qdx_gps_GetDriverPortName(name, sizeof name);
    EXPECT_STREQ(name, "COM4:");
    qdx_plat_SetRegistryFile(nullptr);
}

class GpsReaderPty : public GpsReader {
protected:
    void SetUp() override
    {
        GpsReader::SetUp();
        rx = FakeReceiverCreate(0);
        if (!rx) GTEST_SKIP() << "no pseudo-terminal";
        qdx_plat_SerialSetPortPath("COM3:", FakeReceiverPath(rx));
        qdx_gps_SetPort(&port, "COM3:", 38400);
    }
    void TearDown() override
    {
        GpsReader::TearDown();
        qdx_plat_SerialSetPortPath("COM3:", nullptr);
        FakeReceiverDestroy(rx);
    }
    FakeReceiver* rx = nullptr;
};

// Line mode with the SiRF start: the receiver gets the start sentence, the fixes arrive;
// pulled away the reader reports no data; a receiver plugged in again is read again.
TEST_F(GpsReaderPty, LineModeSirfStartFixesAndReopen)
{
    Configure(11, 0);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
    ASSERT_TRUE(GpsTestWaitFor([&] { return FakeReceiverReceived(rx).find(GPS_SIRF_START_SENTENCE) != std::string::npos; }));
    EXPECT_EQ(FakeReceiverLineRate(rx), 38400u);
    ASSERT_TRUE(GpsTestWaitFor([&] {
        FakeReceiverSend(rx, kCycle);
        return g_fixes.load() >= 3;
    }));
    qdx_gps_LockRecords();  // the reader goes on writing them
    int16_t status = g_sink.status;
    int32_t flags = g_sink.fix.flags;
    qdx_gps_UnlockRecords();
    EXPECT_EQ(status, GPS_STATUS_FIX);
    EXPECT_NE(flags & GPS_FIX_SOURCE_OPEN, 0);

    FakeReceiverDestroy(rx);
    rx = nullptr;
    ASSERT_TRUE(GpsTestWaitFor([] { return GpsTestLocked(g_sink.status) == GPS_STATUS_NO_DATA; }));

    rx = FakeReceiverCreate(0);
    ASSERT_NE(rx, nullptr);
    qdx_plat_SerialSetPortPath("COM3:", FakeReceiverPath(rx));
    int before = g_fixes.load();
    ASSERT_TRUE(GpsTestWaitFor([&] {
        FakeReceiverSend(rx, kCycle);
        return g_fixes.load() >= before + 3;
    }));
    EXPECT_EQ(GpsTestLocked(g_sink.status), GPS_STATUS_FIX);
}

// A record without a port name and rate opens COM2: at 4800.
TEST_F(GpsReaderPty, EmptyPortRecordOpensCom2At4800)
{
    qdx_plat_SerialSetPortPath("COM3:", nullptr);
    qdx_plat_SerialSetPortPath("COM2:", FakeReceiverPath(rx));
    port = GpsPortRecord{};
    Configure(1, 0);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
    ASSERT_TRUE(GpsTestWaitFor([] { return GpsTestLocked(g_sink.fix).flags & GPS_FIX_SOURCE_OPEN; }));
    EXPECT_EQ(FakeReceiverLineRate(rx), 4800u);
    EXPECT_EQ(FakeReceiverReceived(rx).find("$PSRF104"), std::string::npos);  // no SiRF start in mode 1
    qdx_gps_StopSerialReader();
    qdx_plat_SerialSetPortPath("COM2:", nullptr);
}

// Event mode: a read that ends with a whole sentence and the start of the next parses the
// whole one and drops the unfinished one.
TEST_F(GpsReaderPty, EventModeDropsTheUnfinishedLastLine)
{
    Configure(0, 0);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
    ASSERT_TRUE(GpsTestWaitFor([] { return GpsTestLocked(g_sink.fix).flags & GPS_FIX_SOURCE_OPEN; }));
    std::string whole = "$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A*7D\r\n";
    std::string cut = GpsWithChecksum("$GPRMC,030720.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A") + "\r\n";
    ASSERT_TRUE(FakeReceiverSend(rx, whole + cut.substr(0, 27)));
    ASSERT_TRUE(GpsTestWaitFor([] { return g_fixes.load() >= 1; }));
    // The rest of the cut sentence would make it whole again had the reader kept its start;
    // once the reader has taken it, a last sentence shows that it was parsed and refused.
    ASSERT_TRUE(FakeReceiverSend(rx, cut.substr(27)));
    ASSERT_TRUE(GpsTestWaitFor([&] { return FakeReceiverUnread(rx) == 0; }));
    ASSERT_TRUE(FakeReceiverSend(rx, GpsWithChecksum("$GPRMC,030721.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A") + "\r\n"));
    ASSERT_TRUE(GpsTestWaitFor([] { return g_fixes.load() >= 2; }));
    EXPECT_EQ(g_fixes.load(), 2);
    EXPECT_EQ(GpsTestLocked(g_sink.fix).time, 30721);
}

// A stop while the reader waits on a silent port ends it at once, in every read mode
// (the line and chunk reads would otherwise take 100 empty reads of a second each).
TEST_F(GpsReaderPty, StopEndsAWaitingReaderInEveryMode)
{
    static uint8_t chunk[64];
    qdx_gps_SetChunkBuffer(chunk, sizeof chunk);
    for (int32_t mode : {0, 1, 2, 6403}) {
        SCOPED_TRACE(mode);
        Configure(mode, 0);
        ASSERT_TRUE(qdx_gps_StartSerialReader(&g_sink.fix, &g_sink.status));
        ASSERT_TRUE(GpsTestWaitFor([] { return GpsTestLocked(g_sink.fix).flags & GPS_FIX_SOURCE_OPEN; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto t0 = std::chrono::steady_clock::now();
        qdx_gps_StopSerialReader();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
        EXPECT_FALSE(qdx_gps_IsSerialReaderRunning());
        EXPECT_EQ(g_sink.status, GPS_STATUS_NO_FIX);
        g_sink.fix.flags = 0;
    }
}

}  // namespace
