// Port probing and the automatic scan, with fake receivers on pseudo-terminals standing in
// for COM ports: what a probe recognises, the order of the scan, the applied result through
// the port page's confirm (which stops the scan from the scan thread), and stops.
#include "base/qdx_text.h"
#include "core/files/hmi_params.h"
#include "platform/plat_serial.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "positioning/gps.h"
#include "tests/positioning/fake_receiver.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kCycle =
    "$GPGSV,3,1,12,17,72,207,32,28,59,095,31,06,35,347,25,01,29,132,23*7B\r\n"
    "$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000*7D\r\n"
    "$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A*7D\r\n";

// What the port page and the window saw of a scan: the page's calls in order, and how many
// of them came from another thread than the window's (when a window thread is named).
struct PageLog {
    std::mutex lock;
    std::vector<std::string> status;
    std::vector<std::string> calls;
    std::string selected;
    int32_t selectedRate = 0;
    int confirms = 0, redraws = 0, busyShown = 0, busyHidden = 0;
    uint32_t windowThread = 0;
    int offThread = 0;
    void Note(const std::string& call)
    {
        calls.push_back(call);
        if (windowThread && qdx_plat_CurrentThreadId() != windowThread) offThread++;
    }
};
PageLog* g_page;

// send: the worker command to the window; null: the window's side run on the scan's thread.
void InstallPage(PageLog* page, int (*send)(int, void*) = nullptr)
{
    g_page = page;
    GpsHostServices host{};
    host.portPageSetStatus = [](const uint16_t* t) {
        std::lock_guard<std::mutex> g(g_page->lock);
        g_page->status.push_back(qdx_base_Utf16ToUtf8(t));
        g_page->Note("status " + g_page->status.back());
    };
    host.portPageSelectCurrent = [](const char* name, int32_t rate) {
        std::lock_guard<std::mutex> g(g_page->lock);
        g_page->selected = name;
        g_page->selectedRate = rate;
        g_page->Note("select " + std::string(name) + " " + std::to_string(rate));
    };
    // As the page's confirm does: it ends the scan.
    host.portPageConfirm = [] {
        {
            std::lock_guard<std::mutex> g(g_page->lock);
            g_page->confirms++;
            g_page->Note("confirm");
        }
        qdx_gps_StopPortScan();
    };
    // The window's side of the hand-off, run here on the scan's thread.
    host.sendWorkerCommand = [](int code, void*) {
        if (code == GPS_WORKER_REDRAW) qdx_gps_TakePortScanReport([] { g_page->redraws++; });
        return 0;
    };
    if (send) host.sendWorkerCommand = send;
    host.showBusy = [] { g_page->busyShown++; };
    host.hideBusy = [] { g_page->busyHidden++; };
    qdx_gps_SetHostServices(&host);
}

class GpsPortScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        GpsTestContext();  // the scan's record, also for a case run on its own
        // Every COM port but the ones a test plugs in is missing.
        for (int i = 1; i <= 9; ++i) qdx_plat_SerialSetPortPath(("COM" + std::to_string(i) + ":").c_str(), "/nonexistent/gps");
        InstallPage(&page);
        qdx_gps_BindPortRecord(&record);
    }
    void TearDown() override
    {
        qdx_gps_StopPortScan();
        qdx_plat_ClockUseReal();
        for (FakeReceiver* r : receivers) FakeReceiverDestroy(r);
        for (int i = 1; i <= 9; ++i) qdx_plat_SerialSetPortPath(("COM" + std::to_string(i) + ":").c_str(), nullptr);
        qdx_gps_SetHostServices(nullptr);
        qdx_gps_BindPortRecord(nullptr);
    }
    FakeReceiver* Plug(int com, uint32_t baud, const std::string& talk)
    {
        FakeReceiver* r = FakeReceiverCreate(baud);
        if (!r) return nullptr;
        receivers.push_back(r);
        qdx_plat_SerialSetPortPath(("COM" + std::to_string(com) + ":").c_str(), FakeReceiverPath(r));
        if (!talk.empty()) FakeReceiverStartTalking(r, talk, 5);
        return r;
    }
    PageLog page;
    GpsPortRecord record{};
    std::vector<FakeReceiver*> receivers;
};

TEST_F(GpsPortScan, ProbeRecognisesNmeaOnlyAtTheRightRate)
{
    if (!Plug(3, 38400, kCycle)) GTEST_SKIP() << "no pseudo-terminal";
    EXPECT_EQ(qdx_gps_ProbePort("COM3:", 38400), GPS_PROBE_FOUND);
    EXPECT_EQ(qdx_gps_ProbePort("COM3:", 4800), GPS_PROBE_NO_NMEA);  // noise fills the buffer
    EXPECT_EQ(qdx_gps_ProbePort("COM4:", 38400), GPS_PROBE_NO_PORT);
}

TEST_F(GpsPortScan, ProbeFindsSirfTextAndAMatchAtTheFirstByte)
{
    // A receiver that sends only SiRF text sentences.
    if (!Plug(5, 0, "$PSRFTXT,Version GSW3.2.4_3.1.00.12-SDK003P1.00a*3E\r\n")) GTEST_SKIP() << "no pseudo-terminal";
    EXPECT_EQ(qdx_gps_ProbePort("COM5:", 4800), GPS_PROBE_FOUND);
    // The only "GPRMC" of the buffer is at its very first byte.
    FakeReceiver* r = Plug(6, 0, "");
    ASSERT_NE(r, nullptr);
    std::thread sender([r] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        FakeReceiverSend(r, "GPRMC" + std::string(250, 'x'));
    });
    EXPECT_EQ(qdx_gps_ProbePort("COM6:", 4800), GPS_PROBE_FOUND);
    sender.join();
}

TEST_F(GpsPortScan, ProbeGivesUpOnTextThatIsNotNmea)
{
    if (!Plug(7, 0, std::string(80, 'z') + "\r\n")) GTEST_SKIP() << "no pseudo-terminal";
    // 1024 bytes of other text end the probe; its 4000 ms wait never runs out.
    int result = -1;
    EXPECT_TRUE(GpsTestEndsBeforeAnyTimeOut([&] { result = qdx_gps_ProbePort("COM7:", 4800); }));
    EXPECT_EQ(result, GPS_PROBE_NO_NMEA);
}

// COM3: at 38400 is found after the 4800 and 9600 passes over all nine ports and the 38400
// pass over COM1: and COM2:; the page gets the port, the result text and one confirm.
TEST_F(GpsPortScan, ScanFindsTheReceiverInOrderAndConfirms)
{
    if (!Plug(3, 38400, kCycle)) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsPortScanRunning(); }));
    std::vector<std::string> expected;
    for (int rate : {4800, 9600})
        for (int p = 1; p <= 9; ++p)
            expected.push_back("正在扫描COM" + std::to_string(p) + ",波特率为" + std::to_string(rate) + "...");
    for (int p = 1; p <= 3; ++p) expected.push_back("正在扫描COM" + std::to_string(p) + ",波特率为38400...");
    expected.push_back("扫描完成端口为COM3,波特率为38400");
    EXPECT_EQ(page.status, expected);
    EXPECT_EQ(page.selected, "COM3:");
    EXPECT_EQ(page.selectedRate, 38400);
    EXPECT_EQ(page.confirms, 1);
    EXPECT_EQ(page.redraws, (int)expected.size());
    EXPECT_EQ(page.busyShown, 1);
    EXPECT_GE(page.busyHidden, 1);
}

// A receiver at a rate of the second phase: every port's remaining rates are tried in table
// order, and a port that does not open is left at its first failure.
TEST_F(GpsPortScan, SecondPhaseTriesTheOtherRatesPortByPort)
{
    if (!Plug(2, 57600, kCycle)) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsPortScanRunning(); }, 60000));
    ASSERT_GE(page.status.size(), 31u);
    std::vector<std::string> tail(page.status.begin() + 27, page.status.end());
    std::vector<std::string> expected = {"正在扫描COM1,波特率为75..."};  // COM1: fails: its other rates are skipped
    for (int rate : {75, 110, 134, 150, 300, 600, 1200, 1800, 2400, 7200, 14400, 19200, 57600})
        expected.push_back("正在扫描COM2,波特率为" + std::to_string(rate) + "...");
    expected.push_back("扫描完成端口为COM2,波特率为57600");
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(page.selected, "COM2:");
}

TEST_F(GpsPortScan, ScanWithoutReceiverReportsFailure)
{
    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsPortScanRunning(); }));
    ASSERT_FALSE(page.status.empty());
    EXPECT_EQ(page.status.back(), "扫描结束,没找到有效的GPS端口!");
    EXPECT_EQ((int)page.status.size(), 27 + 9 + 1);  // every port fails at its first rate of phase two
    EXPECT_EQ(page.confirms, 0);
    EXPECT_GE(page.busyHidden, 1);
}

// Without a port page the found port still reaches the port record.
TEST_F(GpsPortScan, ResultReachesThePortRecordWithoutAPage)
{
    if (!Plug(1, 4800, kCycle)) GTEST_SKIP() << "no pseudo-terminal";
    qdx_gps_SetHostServices(nullptr);
    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    ASSERT_TRUE(GpsTestWaitFor([] { return !qdx_gps_IsPortScanRunning(); }));
    char name[8];
    qdx_gps_GetPortName(&record, name);
    EXPECT_STREQ(name, "COM1:");
    EXPECT_EQ(qdx_gps_GetPortBaud(&record), 4800);
}

// A stop from another thread while a probe waits on a silent port ends the scan at once,
// and a new scan can start right after.
TEST_F(GpsPortScan, StopDuringAProbeEndsTheScan)
{
    FakeReceiver* silent = Plug(1, 0, "");
    if (!silent) GTEST_SKIP() << "no pseudo-terminal";
    qdx_plat_ClockUseDriven(1000);  // the probe's 4000 ms wait cannot run out by itself
    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    // The probe has set the line: from here on it only waits.
    ASSERT_TRUE(GpsTestWaitFor([silent] { return FakeReceiverLineChanges(silent) >= 1; }));
    EXPECT_TRUE(GpsTestEndsBeforeAnyTimeOut([] { qdx_gps_StopPortScan(); }));
    EXPECT_FALSE(qdx_gps_IsPortScanRunning());
    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    qdx_gps_StopPortScan();
    EXPECT_FALSE(qdx_gps_IsPortScanRunning());
}

// ---- the hand-off to the window's thread

constexpr uint32_t kWorkerMessage = WM_USER + 100;

intptr_t ScanWndProc(QdxWindow* w, uint32_t msg, uintptr_t wparam, intptr_t lparam)
{
    if (msg == kWorkerMessage && wparam == (uintptr_t)GPS_WORKER_REDRAW) {
        qdx_gps_TakePortScanReport([] {
            std::lock_guard<std::mutex> g(g_page->lock);
            g_page->redraws++;
            g_page->Note("redraw");
        });
        return 0;
    }
    return qdx_plat_DefWindowProc(w, msg, wparam, lparam);
}

QdxWindow* g_scanWindow;

std::vector<std::string> Calls(PageLog& page)
{
    std::lock_guard<std::mutex> g(page.lock);
    return page.calls;
}

const std::string kProbingCom1 = "status 正在扫描COM1,波特率为4800...";


// The scan sends its reports to a window on the test's thread, as the program's window gets
// them: the send waits for the window and gives up on a stop of the scan.
class GpsPortScanWindow : public GpsPortScan {
protected:
    void SetUp() override
    {
        GpsPortScan::SetUp();
        qdx_plat_SetDisplayBackend("none");
        ASSERT_EQ(qdx_plat_RegisterClass("QdxPortScanTest", ScanWndProc), 0);
        g_scanWindow = qdx_plat_CreateWindow("QdxPortScanTest", "port scan", 0, 0, 64, 64);
        ASSERT_NE(g_scanWindow, nullptr);
        page.windowThread = qdx_plat_CurrentThreadId();
        InstallPage(&page, [](int code, void*) {
            intptr_t result = 0;
            qdx_plat_SendMessageTimeoutUnless(g_scanWindow, kWorkerMessage, (uintptr_t)code, 0, QDX_INFINITE,
                                              qdx_gps_IsStopAskedOfCaller, &result);
            return (int)result;
        });
    }
    void TearDown() override
    {
        GpsPortScan::TearDown();
        qdx_plat_DestroyWindow(g_scanWindow);
        g_scanWindow = nullptr;
    }
    // The scan has found the receiver on COM1: at 4800 and its result waits for this
    // thread, which has taken the first status text and not looked since.
    void LeaveTheResultWaiting()
    {
        FakeReceiver* rx = Plug(1, 0, "");
        if (!rx) GTEST_SKIP() << "no pseudo-terminal";
        ASSERT_EQ(qdx_gps_StartPortScan(), 1);
        // The probe opens the port only once its status text was taken.
        ASSERT_TRUE(PumpUntil([rx] { return FakeReceiverLineRate(rx) == 4800u; }));
        FakeReceiverStartTalking(rx, kCycle, 5);
        ASSERT_TRUE(GpsTestWaitFor([] { return qdx_gps_PortScanReportWaiting(); }));
    }
    // A new search runs to its end and applies its own result, once.
    void ExpectANewSearchToApplyItsOwnResult()
    {
        ASSERT_EQ(qdx_gps_StartPortScan(), 1);
        ASSERT_TRUE(PumpUntil([] { return !qdx_gps_IsPortScanRunning(); }));
        std::vector<std::string> expected = {kProbingCom1, "redraw", kProbingCom1, "redraw", "select COM1: 4800",
                                             "status 扫描完成端口为COM1,波特率为4800", "redraw", "confirm"};
        EXPECT_EQ(Calls(page), expected);
        EXPECT_EQ(page.offThread, 0);
    }
    // Runs this thread's message loop until cond holds (real time, generously bounded).
    static bool PumpUntil(const std::function<bool()>& cond, int ms = 30000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        QdxMsg msg;
        for (;;) {
            while (qdx_plat_PeekMessage(&msg, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&msg);
            if (cond()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

// Every report reaches the page on the window's thread, in the order the page shows them:
// the status text, the port chosen, its result text, the redraw, and only then the confirm.
TEST_F(GpsPortScanWindow, ReportsReachThePageOnTheWindowsThreadAndConfirmLast)
{
    if (!Plug(1, 4800, kCycle)) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(qdx_gps_StartPortScan(), 1);
    ASSERT_TRUE(PumpUntil([] { return !qdx_gps_IsPortScanRunning(); }));
    std::vector<std::string> expected = {kProbingCom1, "redraw", "select COM1: 4800",
                                         "status 扫描完成端口为COM1,波特率为4800", "redraw", "confirm"};
    EXPECT_EQ(Calls(page), expected);
    EXPECT_EQ(page.offThread, 0);
}

// A found port waiting for the window when the scan is stopped (back, an outside
// destination, shut-down) is dropped: nothing of it reaches the page.
TEST_F(GpsPortScanWindow, AResultWaitingForTheWindowIsDroppedWhenTheScanStops)
{
    LeaveTheResultWaiting();
    if (IsSkipped() || HasFatalFailure()) return;
    qdx_gps_StopPortScan();
    EXPECT_FALSE(qdx_gps_IsPortScanRunning());
    EXPECT_FALSE(qdx_gps_PortScanReportWaiting());
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(Calls(page), (std::vector<std::string>{kProbingCom1, "redraw"}));
    ExpectANewSearchToApplyItsOwnResult();
}

// A new search started while the old one's result waits replaces it.
TEST_F(GpsPortScanWindow, ANewSearchDropsTheResultOfTheOldOne)
{
    LeaveTheResultWaiting();
    if (IsSkipped() || HasFatalFailure()) return;
    ExpectANewSearchToApplyItsOwnResult();
}

}  // namespace
