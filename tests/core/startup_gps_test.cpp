// The GPS reader as the device configuration sets it up at start-up: the reader's values
// taken from their slots, the emulation file played through the started reader, the
// configuration's port as the default of an empty port record, and the chunk buffer of
// read mode 3.
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/navi_context.h"
#include "core/hmi_devconfig.h"
#include "tests/core/startup_fixture.h"

namespace {

using startuptest::Program;
using startuptest::writeDeviceConfig;
namespace fs = std::filesystem;

struct GpsStart : Program {
    // The container of the test screen size, read as the window's sizing reads it.
    void configure(const std::map<int, std::string>& slots)
    {
        fs::create_directories(program / "RES_800x480_C");
        writeDeviceConfig(program / "RES_800x480_C" / "NaviConfig.dll", slots);
        ASSERT_EQ(qdx_hmi_LoadDeviceConfig(qdx_hmi_DeviceConfig()), 130);
    }
    void TearDown() override
    {
        // A reader left by a start-up that failed part way (one that ran is shut down).
        if (NaviContext* ctx = qdx_md_GetNaviContext(); ctx && ctx->gps) qdx_gps_StopSerialReader();
        Program::TearDown();
    }
};

TEST_F(GpsStart, ReaderValuesComeFromTheirSlots)
{
    struct Case {
        std::map<int, std::string> slots;
        GpsDeviceConfig want;
    } const cases[] = {
        {{}, {0, 0, 0, 0, 0, 0}},
        {{{8, "51203"}, {9, "21"}, {10, "1"}, {11, "1"}, {22, "12"}, {43, "1"}}, {51203, 1, 1, 12, 1, 1}},
        // The void-fix limit is capped at 30 and may be negative; any reader choice but 0 is the receiver.
        {{{8, "11"}, {9, "0"}, {22, "45"}, {43, "7"}}, {11, 0, 0, 30, 0, 1}},
        {{{22, "-5"}, {9, "2"}}, {0, 0, 0, -5, 1, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DeviceConfig> cfg(new DeviceConfig());
        qdx_hmi_InitDeviceConfig(cfg.get());
        configure(c.slots);
        *cfg = *qdx_hmi_DeviceConfig();
        ASSERT_EQ(qdx_hmi_ApplyDeviceConfig(cfg.get()), 1);
        GpsDeviceConfig got;
        qdx_hmi_GpsConfigFromDevice(cfg.get(), &got);
        std::string at = "case with " + std::to_string(c.slots.size()) + " slots";
        EXPECT_EQ(got.readMode, c.want.readMode) << at;
        EXPECT_EQ(got.rawLog, c.want.rawLog) << at;
        EXPECT_EQ(got.emulation, c.want.emulation) << at;
        EXPECT_EQ(got.voidFixLimit, c.want.voidFixLimit) << at;
        EXPECT_EQ(got.clockSync, c.want.clockSync) << at;
        EXPECT_EQ(got.useReceiverThread, c.want.useReceiverThread) << at;
    }
}

TEST_F(GpsStart, EmulationSwitchedOnPlaysTheEmulationFileThroughTheStartedReader)
{
    std::ifstream src(std::string(QDX_SOURCE_DIR) + "/data/GPS_EMU.LOG", std::ios::binary);
    std::stringstream text;
    text << src.rdbuf();
    ASSERT_FALSE(text.str().empty());
    std::ofstream(program / "GPS_EMU.LOG", std::ios::binary) << text.str();
    // Line reads, emulation on; the port named would not open here.
    configure({{6, "5"}, {8, "1"}, {11, "1"}, {4, "COM9:"}});
    qdx_hmi_SetStartGpsReader(true);
    ASSERT_EQ(start(), 0) << output;
    ASSERT_TRUE(qdx_hmi_System()->gpsStarted);
    EXPECT_EQ(qdx_gps_GetActiveSource(), &GPS_SOURCE_EMULATION);
    // Three plays of the file, then the reader ends by itself; nothing paces it.
    for (int i = 0; i < 5000 && qdx_gps_IsSerialReaderRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(qdx_gps_IsSerialReaderRunning());
    EXPECT_GT(qdx_gps_GetNmeaCounters().sentences, 0u);
    EXPECT_EQ(qdx_hmi_System()->fix.time, 30743);  // the file's last fix
}

TEST_F(GpsStart, ConfiguredPortIsTheDefaultAndTheGpsConfigurationFileNamesAnother)
{
    configure({{6, "5"}, {4, "COM1:"}, {5, "9601"}});
    ASSERT_EQ(start(), 0) << output;
    char name[8];
    qdx_gps_GetPortName(&qdx_hmi_System()->port, name);
    EXPECT_STREQ(name, "COM1:");
    EXPECT_EQ(qdx_gps_GetPortBaud(&qdx_hmi_System()->port), 9600);
    qdx_hmi_SystemShutdown();

    std::ofstream(program / "NAVICONFIG.txt") << "COMMPORT=COM4:\r\nBAUDRATE=38400\r\n";
    ASSERT_EQ(qdx_hmi_LoadDeviceConfig(qdx_hmi_DeviceConfig()), 130);
    ASSERT_EQ(start(), 0) << output;
    qdx_gps_GetPortName(&qdx_hmi_System()->port, name);
    EXPECT_STREQ(name, "COM4:");
    EXPECT_EQ(qdx_gps_GetPortBaud(&qdx_hmi_System()->port), 38400);

    // A file whose second line is missing or unknown still sets what its first line names.
    struct Case {
        const char* text;
        const char* name;
        int32_t baud;
    } const partial[] = {
        {"COMMPORT=COM3:\r\n", "COM3:", 9600},
        {"BAUDRATE=19200\r\nSPEED=1\r\n", "COM1:", 19200},
        {"SPEED=1\r\nCOMMPORT=COM5:\r\n", "COM1:", 9600},
    };
    for (const Case& c : partial) {
        qdx_hmi_SystemShutdown();
        fs::remove(program / "NaviParams.tlf");
        std::ofstream(program / "NAVICONFIG.txt", std::ios::trunc) << c.text;
        ASSERT_EQ(qdx_hmi_LoadDeviceConfig(qdx_hmi_DeviceConfig()), 130);
        ASSERT_EQ(start(), 0) << output;
        qdx_gps_GetPortName(&qdx_hmi_System()->port, name);
        EXPECT_STREQ(name, c.name) << c.text;
        EXPECT_EQ(qdx_gps_GetPortBaud(&qdx_hmi_System()->port), c.baud) << c.text;
    }
}

TEST_F(GpsStart, ReadModeThreeGetsItsChunkBufferUntilShutDown)
{
    configure({{6, "5"}, {8, "51203"}});
    ASSERT_EQ(start(), 0) << output;
    EXPECT_EQ(qdx_hmi_System()->gpsChunk.size(), 512u);
    qdx_hmi_SystemShutdown();
    started = false;
    EXPECT_TRUE(qdx_hmi_System()->gpsChunk.empty());
    // A block wider than the 16-bit chunk size is cut to what the reader can use.
    configure({{6, "5"}, {8, "9999903"}});
    ASSERT_EQ(start(), 0) << output;
    EXPECT_EQ(qdx_hmi_System()->gpsChunk.size(), 65535u);
}

}  // namespace
