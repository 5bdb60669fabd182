// The GPS input end to end, with the fixes going to the main window on this (the
// user-interface) thread as WM_COMMAND 777 through the application's GPS notification
// (the blocking send with its 3500 ms time-out):
//  - a fake receiver on a pseudo-terminal at 38400 baud, named "COM3:", is found by the
//    port scan, the confirm applies it and restarts the reader, which delivers the fixes;
//    pulling the receiver away makes the reader report "no data" and reopen, and a receiver
//    plugged in again is read again;
//  - the committed "GPS_EMU.LOG" plays three times and the reader stops by itself.
#include "core/files/hmi_params.h"
#include "core/hmi.h"
#include "core/hmi_state.h"
#include "platform/plat_file.h"
#include "platform/plat_serial.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "positioning/gps.h"
#include "tests/positioning/fake_receiver.h"
#include "tests/positioning/gps_test_context.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct UiSide {
    QdxWindow* window = nullptr;
    uint32_t uiThread = 0;
    int fixMessages = 0;
    int offThread = 0;
    GpsFix lastFix{};
    char selected[8] = "";
    int32_t selectedRate = 0;
};
UiSide g_ui;
GpsFix g_fix;
int16_t g_status;
GpsPortRecord g_record;

intptr_t DemoWndProc(QdxWindow* w, uint32_t msg, uintptr_t wparam, intptr_t lparam)
{
    if (msg == WM_COMMAND && qdx_plat_LoWord(wparam) == 777) {
        g_ui.fixMessages++;
        if (qdx_plat_CurrentThreadId() != g_ui.uiThread) g_ui.offThread++;
        g_ui.lastFix = g_fix;  // consistent: the reader waits until this returns
        return 0;
    }
    return qdx_plat_DefWindowProc(w, msg, wparam, lparam);
}


// Runs the message loop of this thread until cond holds (or the real-time limit passes).
// A generous bound: the port scan's probes run in real time and a loaded machine slows them.
bool PumpUntil(const std::function<bool()>& cond, int ms = 60000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    QdxMsg msg;
    while (std::chrono::steady_clock::now() < end) {
        while (qdx_plat_PeekMessage(&msg, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&msg);
        qdx_gps_LockRecords();  // the reader writes the status word and the fix under it
        bool ok = cond();
        qdx_gps_UnlockRecords();
        if (ok) return true;
        qdx_plat_Sleep(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    qdx_gps_LockRecords();
    bool ok = cond();
    qdx_gps_UnlockRecords();
    return ok;
}

class GpsDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        GpsTestContext();  // the GPS record, also for a case run on its own
        qdx_plat_ClockUseDriven(1000);
        qdx_plat_SetDisplayBackend("none");
        qdx_plat_SetFileRoot(".");
        g_ui = UiSide{};
        g_ui.uiThread = qdx_plat_CurrentThreadId();
        ASSERT_EQ(qdx_plat_RegisterClass("QdxGpsDemo", DemoWndProc), 0);
        g_ui.window = qdx_plat_CreateWindow("QdxGpsDemo", "gps demo", 0, 0, 64, 64);
        ASSERT_NE(g_ui.window, nullptr);
        qdx_gps_ResetParser();
        qdx_gps_ResetReaderRun();
        qdx_gps_SetSatelliteTableMode(5);
        g_record = GpsPortRecord{};
        qdx_gps_BindPortRecord(&g_record);
        GpsHostServices host{};
        qdx_hmi_State()->mainWindow = g_ui.window;
        host.sendFixToUi = qdx_hmi_SendGpsFixToUi;
        host.portPageSelectCurrent = [](const char* name, int32_t rate) {
            std::snprintf(g_ui.selected, sizeof g_ui.selected, "%s", name);
            g_ui.selectedRate = rate;
        };
        // The port page's confirm: save the chosen port and rate, restart the reader, end the scan.
        host.portPageConfirm = [] {
            qdx_gps_SetPort(&g_record, g_ui.selected, g_ui.selectedRate);
            qdx_gps_StartSerialReader(&g_fix, &g_status);
            qdx_gps_StopPortScan();
        };
        qdx_gps_SetHostServices(&host);
    }
    void TearDown() override
    {
        qdx_gps_StopPortScan();
        // The reader may be in a blocking send to this thread: keep the loop running while it stops.
        std::thread stopper([] { qdx_gps_StopSerialReader(); });
        PumpUntil([] { return !qdx_gps_IsSerialReaderRunning(); }, 10000);
        stopper.join();
        for (int i = 1; i <= 9; ++i) qdx_plat_SerialSetPortPath(("COM" + std::to_string(i) + ":").c_str(), nullptr);
        if (rx) FakeReceiverDestroy(rx);
        qdx_gps_SetHostServices(nullptr);
        qdx_gps_BindPortRecord(nullptr);
        qdx_hmi_State()->mainWindow = nullptr;
        qdx_plat_DestroyWindow(g_ui.window);
        qdx_plat_ClockUseReal();
    }
    FakeReceiver* rx = nullptr;
};

std::string ReceiverCycles()
{
    std::ifstream in(std::string(QDX_SOURCE_DIR) + "/data/GPS_EMU.LOG", std::ios::binary);
    std::string line, out;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '$') out += line + "\r\n";  // the log's lines, as the receiver sent them
    return out;
}

TEST_F(GpsDemo, ScanFindsFakeReceiverOnCom3AndTheReaderDeliversFixesToTheUiThread)
{
    const std::string talk = ReceiverCycles();
    ASSERT_FALSE(talk.empty());
    rx = FakeReceiverCreate(38400);
    if (!rx) GTEST_SKIP() << "no pseudo-terminal";
    for (int i = 1; i <= 9; ++i) qdx_plat_SerialSetPortPath(("COM" + std::to_string(i) + ":").c_str(), "/nonexistent/gps");
    qdx_plat_SerialSetPortPath("COM3:", FakeReceiverPath(rx));
    FakeReceiverStartTalking(rx, talk, 2);
    GpsDeviceConfig cfg{};
    cfg.readMode = 1;  // line read
    cfg.voidFixLimit = 5;
    qdx_gps_SetDeviceConfig(&cfg);

    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    ASSERT_TRUE(PumpUntil([] { return g_ui.fixMessages >= 10 && g_status == GPS_STATUS_FIX; }));
    char name[8];
    qdx_gps_GetPortName(&g_record, name);
    EXPECT_STREQ(name, "COM3:");
    EXPECT_EQ(qdx_gps_GetPortBaud(&g_record), 38400);
    EXPECT_EQ(g_ui.offThread, 0);
    EXPECT_NEAR(g_ui.lastFix.y / 3600000.0, -37.7848, 0.001);
    EXPECT_NEAR(g_ui.lastFix.x / 3600000.0, 175.3149, 0.001);
    SatelliteTable sky;  // the reader goes on parsing: copied under the records' guard
    qdx_gps_CopySatelliteTable(&sky);
    EXPECT_GT(sky.count, 0);

    // Pulled away: the read fails, the reopen fails, the status says "no data".
    FakeReceiverDestroy(rx);
    rx = nullptr;
    ASSERT_TRUE(PumpUntil([] { return g_status == GPS_STATUS_NO_DATA; }));
    // Plugged in again (a new terminal behind the same name): the reader opens it and reads on.
    rx = FakeReceiverCreate(38400);
    ASSERT_NE(rx, nullptr);
    qdx_plat_SerialSetPortPath("COM3:", FakeReceiverPath(rx));
    FakeReceiverStartTalking(rx, talk, 2);
    int before = g_ui.fixMessages;
    ASSERT_TRUE(PumpUntil([&] { return g_ui.fixMessages >= before + 5 && g_status == GPS_STATUS_FIX; }));
}

TEST_F(GpsDemo, EmulationFilePlaysThreeTimesThenTheReaderStops)
{
    std::ifstream src(std::string(QDX_SOURCE_DIR) + "/data/GPS_EMU.LOG", std::ios::binary);
    std::stringstream ss;
    ss << src.rdbuf();
    ASSERT_FALSE(ss.str().empty());
    std::ofstream("GPS_EMU.LOG", std::ios::binary) << ss.str();
    int rmcs = 0;
    for (size_t at = ss.str().find("RMC"); at != std::string::npos; at = ss.str().find("RMC", at + 1)) ++rmcs;
    GpsDeviceConfig cfg{};
    cfg.readMode = 1;
    cfg.emulation = 1;
    qdx_gps_SetDeviceConfig(&cfg);
    ASSERT_TRUE(qdx_gps_StartSerialReader(&g_fix, &g_status));
    ASSERT_TRUE(PumpUntil([] { return !qdx_gps_IsSerialReaderRunning(); }));
    EXPECT_EQ(g_ui.fixMessages, 3 * rmcs);
    EXPECT_EQ(g_ui.offThread, 0);
    EXPECT_EQ(g_ui.lastFix.time, 30743);  // the last fix of the file
    std::remove("GPS_EMU.LOG");
}

}  // namespace
