// The receiver screens through the real program, with a fake receiver on a pseudo-terminal
// standing in for every COM port: the GPS status screen's sky plot, signal bars and lines
// with and without a fix, and when it repaints.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <functional>
#include <thread>

#include "base/qdx_bytes.h"
#include "base/qdx_text.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "platform/plat_serial.h"
#include "platform/plat_window.h"
#include "positioning/gps.h"
#include "screens/map/scr_gps.h"
#include "screens/map/scr_map.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/positioning/fake_receiver.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

// Four satellites in view, three of them with a signal (one above the full scale of 50).
const std::string kSatellites =
    FakeReceiverSentence("GPGSV,1,1,04,17,90,000,32,28,00,000,75,06,00,090,00,01,45,225,23");
// A fix at 17:30:05 UTC at 10 knots, 7 satellites in use.
const std::string kWithFix =
    kSatellites + FakeReceiverSentence("GPGGA,173005.000,4344.0000,N,00725.0000,E,1,07,1.1,59.9,M,23.7,M,,0000") +
    FakeReceiverSentence("GPRMC,173005.000,A,4344.0000,N,00725.0000,E,10.0,181.39,311226,,,A");
const std::string kNoFix = kSatellites + FakeReceiverSentence("GPRMC,173005.000,V,,,,,,,311226,,,N");

struct GpsScreens : ScreenRun {
    FakeReceiver* receiver = nullptr;
    void SetUp() override
    {
        ScreenRun::SetUp();
        // The reader's waits run on the real clock.
        qdx_plat_ClockUseReal();
        qdx_hmi_SetStartGpsReader(true);
    }
    // A new receiver on every COM port, talking the lines (nothing when empty).
    void plugIn(const std::string& lines)
    {
        unplug();
        receiver = FakeReceiverCreate(0);
        ASSERT_NE(receiver, nullptr);
        for (int i = 1; i <= 9; ++i)
            qdx_plat_SerialSetPortPath(("COM" + std::to_string(i) + ":").c_str(), FakeReceiverPath(receiver));
        if (!lines.empty()) FakeReceiverStartTalking(receiver, lines, 100);
        // Frames to look at get real fonts when a folder of them is named (the program
        // folder's own are empty, and text is then left out).
        if (const char* fonts = std::getenv("QDX_TEST_FONTS"); fonts && *fonts) {
            ASSERT_TRUE(copyFonts(fonts, program)) << fonts;
        }
    }
    void unplug()
    {
        if (receiver) FakeReceiverDestroy(receiver);
        receiver = nullptr;
    }
    void TearDown() override
    {
        qdx_hmi_SetStartGpsReader(false);
        unplug();
        ScreenRun::TearDown();
    }
};

// The read mode the status screen goes by (the configuration is read again at start-up,
// so it is set in the running program).
std::function<void()> readMode(int mode)
{
    return [mode] { qdx_hmi_DeviceConfig()->gpsReadMode = mode; };
}

// Opens the status screen over the main map, as the map's GPS button does.
void openStatus()
{
    qdx_scr_GpsStatusOpen(SCREEN_MAIN_MAP, 0);
    qdx_hmi_SetCurrentScreenId(SCREEN_GPS_STATUS);
    qdx_hmi_RedrawCurrentScreen();
}

uint16_t pixel(int x, int y)
{
    GfxRect16 r{};
    int surface = qdx_hmi_Widgets()->config.surface;
    qdx_gfx_GetSurfaceRect(&r, surface);
    return qdx_gfx_GetSurfaceBuffer(surface)[y * (r.right - r.left + 1) + x];
}

// Green rows (fill or outline) in bar k's column; a fill of h pixels spans h + 1 rows with
// its outline.
struct BarFill {
    int greenRows = 0;
};
BarFill bar(int k)
{
    const GpsStatusGeometry& g = qdx_lay_Store()->gpsStatus;
    int left = g.barsX + k * (g.barWidth + qdx_scr_State()->gps.status.barGap);
    BarFill f;
    for (int y = g.barsY; y < g.barsY + g.barHeight; ++y) {
        uint16_t p = pixel(left + 3, y);
        if ((p & 0xF81F) == 0 && (p & 0x07E0) != 0) ++f.greenRows;
    }
    return f;
}

std::string utf8(const uint16_t* t) { return qdx_base_Utf16ToUtf8(t); }

// The reader goes on writing the status word and the satellite table while a step looks:
// both are read under the records' guard, as the screens read them.
int16_t statusWord()
{
    qdx_gps_LockRecords();
    int16_t word = *qdx_hmi_GpsStatusWord();
    qdx_gps_UnlockRecords();
    return word;
}
SatelliteTable satellites()
{
    SatelliteTable t;
    qdx_gps_CopySatelliteTable(&t);
    return t;
}

// Polls, in real time, what a receiver thread does by itself (nothing it waits for runs on
// the program's thread); the bound is generous for a loaded machine and the sanitizer build.
bool waitFor(const std::function<bool()>& cond, int ms = 20000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

TEST_F(GpsScreens, StatusShowsTheSatellitesOfTheReceiverAndTheLocalTimeAndSpeed)
{
    struct Case {
        int readMode;
        std::string satellites;  // the receiver's count in use (mode 1) or those with a signal (mode 2)
        int32_t onTheMap;        // the count beside the map's GPS button, by the same rule
    } const cases[] = {{1, "卫星颗数:7", 7}, {2, "卫星颗数:3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("read mode " + std::to_string(c.readMode));
        plugIn(kWithFix);
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP, readMode(c.readMode)},
            {"wait 1500", 0, openStatus},
            {"wait 1500", SCREEN_GPS_STATUS,
             [&] {
                 ASSERT_EQ(statusWord(), 0);
                 GpsStatusLines lines;
                 qdx_scr_GpsStatusLines(&lines);
                 EXPECT_EQ(utf8(lines.satellites), c.satellites);
                 EXPECT_EQ(qdx_scr_SatelliteCountToDraw(0), c.onTheMap);
                 EXPECT_EQ(utf8(lines.time), "时间:01:30:05");  // UTC+8, past midnight
                 EXPECT_EQ(utf8(lines.speed), "速度:18.5公里/小时");
                 const GpsStatusGeometry& g = qdx_lay_Store()->gpsStatus;
                 int full = g.barHeight - 2;
                 EXPECT_EQ(bar(0).greenRows, 32 * full / 50 + 1);
                 EXPECT_EQ(bar(1).greenRows, full + 1);  // 75 is drawn as the full scale
                 EXPECT_EQ(bar(2).greenRows, 0);         // no signal, no fill
                 EXPECT_EQ(bar(3).greenRows, 23 * full / 50 + 1);
             }},
            {"snapshot gps-status-" + std::to_string(c.readMode)},
            {"key ESCAPE", SCREEN_MAIN_MAP},
            {"close", QDX_SCREEN_QUIT},
        };
        RunResult r = run(steps);
        EXPECT_RUN_OK(r);
    }
}

TEST_F(GpsScreens, WithoutAFixTheStatusShowsNoCountTimeOrSpeedAndNoSignal)
{
    plugIn(kNoFix);
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, readMode(2)},
        {"wait 1500", 0, openStatus},
        {"wait 1500", SCREEN_GPS_STATUS,
         [] {
             ASSERT_NE(statusWord(), 0);
             const SatelliteTable sky = satellites();
             EXPECT_EQ(sky.count, 4);
             GpsStatusLines lines;
             qdx_scr_GpsStatusLines(&lines);
             EXPECT_EQ(utf8(lines.satellites), "卫星颗数:0");
             EXPECT_EQ(utf8(lines.time), "时间:--:--");
             EXPECT_EQ(utf8(lines.speed), "速度:0.0公里/小时");
             for (int k = 0; k < 4; ++k) EXPECT_EQ(bar(k).greenRows, 0) << "bar " << k;
             // The receiver's own table keeps its signals.
             EXPECT_EQ(sky.sat[0].snr, 32);
         }},
        {"snapshot gps-status-nofix"},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(GpsScreens, StatusRepaintsOnFixesAndOnInputThatChangesWhatIsSeenOnly)
{
    plugIn("");
    uint8_t& flag = qdx_hmi_System()->newFixByte;
    auto setMarker = [] {
        // A pixel of the chart that the status paints over whenever it repaints.
        int surface = qdx_hmi_Widgets()->config.surface;
        qdx_gfx_GetSurfaceBuffer(surface)[1] = 0x1234;
    };
    auto markerKept = [](bool kept) {
        return [kept] {
            int surface = qdx_hmi_Widgets()->config.surface;
            EXPECT_EQ(qdx_gfx_GetSurfaceBuffer(surface)[1] == 0x1234, kept);
        };
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, readMode(1)},
        {"wait 10", 0, openStatus},
        {"wait 10", SCREEN_GPS_STATUS, [&] { EXPECT_EQ(flag, 0); }},
        {"wait 10", 0, setMarker},
        {"pen down 400 470", SCREEN_GPS_STATUS, markerKept(true)},  // an empty part of the screen
        {"pen up 400 470", SCREEN_GPS_STATUS, markerKept(true)},
        {"key RIGHT", SCREEN_GPS_STATUS, markerKept(false)},  // the focus moves from back to map
        {"wait 10", 0, setMarker},
        {"wait 10", 0, [&] { FakeReceiverStartTalking(receiver, kWithFix, 100); }},
        {"wait 1500", SCREEN_GPS_STATUS, markerKept(false)},  // fixes repaint it
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// ---- the GPS port page

// Opens the port page over the main map, as the settings menu does over itself.
void openPort()
{
    qdx_scr_GpsPortOpen(SCREEN_MAIN_MAP, 0);
    qdx_hmi_SetCurrentScreenId(SCREEN_GPS_PORT);
    qdx_hmi_RedrawCurrentScreen();
}

GpsPortPageState& portPage() { return qdx_scr_State()->gps.port; }

std::function<void()> lists(int portFirst, int portChosen, int rateFirst, int rateChosen)
{
    return [=] {
        EXPECT_EQ(portPage().port.first, portFirst);
        EXPECT_EQ(portPage().port.chosenIndex, portChosen);
        EXPECT_EQ(portPage().rate.first, rateFirst);
        EXPECT_EQ(portPage().rate.chosenIndex, rateChosen);
    };
}

// The reader reads the record whenever it opens its port: written with the reader stopped,
// as the port page writes it.
void setRecord(const char* name, int32_t rate)
{
    const bool reading = qdx_hmi_System()->gpsStarted;
    if (reading) qdx_scr_StopGpsInput();
    qdx_gps_SetPort(qdx_gps_GetPortRecord(), name, rate);
    if (reading) qdx_scr_StartGpsInput();
}

std::string recordName()
{
    char name[16] = {};
    std::memcpy(name, qdx_gps_GetPortRecord()->bytes + GPS_PORT_NAME_OFFSET, GPS_PORT_NAME_BYTES);
    return name;
}
int32_t recordRate() { return qdx_core_GetLeS32(qdx_gps_GetPortRecord()->bytes + GPS_PORT_BAUD_OFFSET); }

const ScreenButton& stored(int slot) { return qdx_hmi_ButtonStore()[slot]; }

TEST_F(GpsScreens, PortPageOpensOnTheRecordsEntriesAndPagesItsLists)
{
    plugIn("");
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        // Names that match no entry leave the lists where a run starts them: COM2 and 4800.
        {"wait 10", 0, [] { setRecord("COM3", 0); openPort(); }},
        {"wait 10", SCREEN_GPS_PORT, lists(0, 1, 7, 9)},
        {"key ESCAPE", SCREEN_MAIN_MAP},
        // Lower case is taken; 38400 is the third row of its page.
        {"wait 10", 0, [] { setRecord("com3:", 38400); openPort(); }},
        {"wait 10", SCREEN_GPS_PORT, lists(0, 2, 12, 14)},
        {"snapshot gps-port-open"},
        {"tap 4", SCREEN_GPS_PORT, lists(3, 3, 12, 14)},  // port page down: COM4 to COM6, COM4 chosen
        {"tap 4", SCREEN_GPS_PORT, lists(6, 6, 12, 14)},
        {"tap 4", SCREEN_GPS_PORT,
         [] {
             lists(6, 6, 12, 14)();
             EXPECT_EQ(stored(4).state, BUTTON_DISABLED);
         }},
        {"tap 6", SCREEN_GPS_PORT, lists(6, 6, 15, 15)},  // 57600, 115200, 128000
        {"tap 6", SCREEN_GPS_PORT,
         [] {
             lists(6, 6, 15, 15)();
             EXPECT_EQ(stored(6).state, BUTTON_DISABLED);
         }},
        {"snapshot gps-port-last-pages"},
        {"key ESCAPE", SCREEN_MAIN_MAP, [] { EXPECT_EQ(recordName(), "com3:"); }},
        // From the start position of the rate list the last page has an empty third row.
        {"wait 10", 0, [] { portPage().rate = GpsPortListState{7, 2, 18, 9, 0, 0, 0, 0}; setRecord("", 0); openPort(); }},
        {"tap 6", SCREEN_GPS_PORT, lists(6, 6, 10, 10)},
        {"tap 6", SCREEN_GPS_PORT, lists(6, 6, 13, 13)},
        {"tap 6", SCREEN_GPS_PORT,
         [] {
             lists(6, 6, 16, 16)();
             EXPECT_EQ(stored(12).state, BUTTON_DISABLED);
             EXPECT_EQ(stored(6).state, BUTTON_DISABLED);
         }},
        {"snapshot gps-port-empty-row"},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// A page button held down pages again 400 ms after the press and every 300 ms after that;
// the choice lands on the first entry of the page shown when the pen comes up. The hold runs
// on the real clock, so a loaded machine may page once less or once more (9, then 12 at
// 400 ms, 15 at 700 ms, the last page at 1000 ms): what must hold is that it repeats and that
// the choice follows the page.
TEST_F(GpsScreens, PortPageButtonHeldDownRepeats)
{
    plugIn("");
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM2:", 4800); openPort(); }},
        {"wait 10", SCREEN_GPS_PORT, lists(0, 1, 9, 9)},
        {"down 6", SCREEN_GPS_PORT},
        {"wait 800", SCREEN_GPS_PORT},
        {"up 6", SCREEN_GPS_PORT,
         [] {
             EXPECT_EQ(portPage().port.first, 0);
             EXPECT_EQ(portPage().port.chosenIndex, 1);
             EXPECT_GE(portPage().rate.first, 12) << "the held button repeated";
             EXPECT_EQ(portPage().rate.chosenIndex, portPage().rate.first);
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(GpsScreens, PortConfirmAppliesTheEntryDrawnAsChosenAfterAKeyScroll)
{
    plugIn("");
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM2:", 4800); openPort(); }},
        {"tap 8", SCREEN_GPS_PORT, lists(0, 1, 9, 9)},  // COM2 chosen on its row
        {"key DOWN", SCREEN_GPS_PORT, [] { EXPECT_EQ(portPage().focus, 9); }},
        // On the last row the key scrolls the list by one: COM2 is still the one drawn chosen.
        {"key DOWN", SCREEN_GPS_PORT,
         [] {
             EXPECT_EQ(portPage().port.first, 1);
             EXPECT_EQ(portPage().port.chosenIndex, 1);
         }},
        {"snapshot gps-port-key-scroll"},
        {"tap 0", SCREEN_MAIN_MAP, [] { EXPECT_EQ(recordName(), "COM2:"); }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(GpsScreens, PortConfirmSavesTheRecordAndRestartsTheReceiverOnIt)
{
    plugIn("");
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM2:", 4800); openPort(); }},
        {"tap 4", SCREEN_GPS_PORT},  // COM4 chosen
        {"tap 12", SCREEN_GPS_PORT, lists(3, 3, 9, 11)},  // 4800, 7200, 9600 shown
        {"tap 0", SCREEN_MAIN_MAP,
         [&] {
             EXPECT_EQ(recordName(), "COM4:");
             EXPECT_EQ(recordRate(), 9600);
             EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
         }},
        // The new reader sets the line from its own thread, which a loaded machine may start late.
        {"wait 10", 0,
         [&] {
             EXPECT_TRUE(waitFor([&] { return FakeReceiverLineRate(receiver) == 9600u; }))
                 << "line rate " << FakeReceiverLineRate(receiver);
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
    // The record is in the settings file.
    std::ifstream in(settingsFile(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 0x5600u + 12);
    EXPECT_EQ(std::string(bytes.c_str() + 0x5600), "COM4:");
    EXPECT_EQ(qdx_core_GetLeS32(reinterpret_cast<const uint8_t*>(bytes.data()) + 0x5600 + 8), 9600);
}

TEST_F(GpsScreens, PortFailuresAreReportedAndLeaveTheReceiverRunning)
{
    plugIn("");
    auto failedShown = [] { EXPECT_EQ(utf8(portPage().status), "设置失败!"); };
    frametest::fs::path settings = settingsFile();
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM2:", 0); openPort(); }},
        {"tap 6", SCREEN_GPS_PORT},
        {"tap 6", SCREEN_GPS_PORT},
        {"tap 6", SCREEN_GPS_PORT, lists(0, 1, 16, 16)},
        // The empty row past the rates' end takes no pen; a choice past the end all the same
        // is refused by confirm, and the source keeps running.
        {"tap 12", SCREEN_GPS_PORT,
         [] {
             EXPECT_EQ(portPage().rate.chosenIndex, 16);
             portPage().rate.chosenIndex = 18;
         }},
        {"tap 0", SCREEN_GPS_PORT,
         [&] {
             failedShown();
             EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
             EXPECT_EQ(recordRate(), 0);
         }},
        // A settings file that cannot be replaced: the page says so and stays.
        {"tap 11", SCREEN_GPS_PORT,
         [&] {
             frametest::fs::remove(settings);
             frametest::fs::create_directory(settings);
         }},
        {"tap 0", SCREEN_GPS_PORT,
         [&] {
             failedShown();
             EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
             frametest::fs::remove(settings);
         }},
        {"snapshot gps-port-failed"},
        // Back puts the record back as it was at opening.
        {"key ESCAPE", SCREEN_MAIN_MAP,
         [] {
             EXPECT_EQ(recordName(), "COM2:");
             EXPECT_EQ(recordRate(), 0);
             EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(GpsScreens, PortSearchFindsTheReceiverAndSavesItsPortOnThePage)
{
    plugIn(kWithFix);
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM9:", 115200); openPort(); }},
        {"tap 2", SCREEN_GPS_PORT},
        {"wait 3000", SCREEN_GPS_PORT},
        {"wait 3000", SCREEN_GPS_PORT,
         [] {
             EXPECT_FALSE(qdx_gps_IsPortScanRunning());
             EXPECT_EQ(recordName(), "COM1:");
             EXPECT_EQ(recordRate(), 4800);
             lists(0, 0, 9, 9)();
             EXPECT_EQ(utf8(portPage().status), "扫描完成端口为COM1,波特率为4800");
             EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
         }},
        {"snapshot gps-port-search"},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// Back after the search found and saved the receiver's port keeps that port: the record the
// page opened on is what it replaced, not what back is to put back.
TEST_F(GpsScreens, BackAfterTheSearchSavedAPortKeepsThatPort)
{
    plugIn(kWithFix);
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM9:", 115200); openPort(); }},
        {"tap 2", SCREEN_GPS_PORT},
        {"wait 3000", SCREEN_GPS_PORT},
        {"wait 3000", SCREEN_GPS_PORT, [] { ASSERT_EQ(recordName(), "COM1:"); }},
        {"key ESCAPE", SCREEN_MAIN_MAP,
         [] {
             EXPECT_EQ(recordName(), "COM1:");
             EXPECT_EQ(recordRate(), 4800);
             EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// On the program's thread, after a search started with the receiver silent: the status
// texts the search hands over are taken here until it probes COM1: at 4800; then the
// receiver talks, and this returns with the found port waiting for this thread.
void holdTheFoundPort(FakeReceiver* rx)
{
    auto takeSentMessages = [] {
        QdxMsg m;  // a range nothing is posted in: only the sent messages run
        qdx_plat_PeekMessage(&m, nullptr, WM_USER + 999, WM_USER + 999, QDX_PM_NOREMOVE);
    };
    // The line's rate alone is no sign: the GPS input may have left it at 4800 before the
    // search stopped it. The progress text of COM1: at 4800 is handed over just before that
    // probe opens the line.
    ASSERT_TRUE(waitFor([&] {
        takeSentMessages();
        return utf8(portPage().status) == "正在扫描COM1,波特率为4800..." && FakeReceiverLineRate(rx) == 4800u;
    }));
    FakeReceiverStartTalking(rx, kWithFix, 100);
    ASSERT_TRUE(waitFor([] { return qdx_gps_PortScanReportWaiting(); }));
}

// The port record in the settings file ("" when the file holds none).
std::string savedPortName(const frametest::fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.size() > 0x5600u + 12 ? std::string(bytes.c_str() + 0x5600) : std::string();
}

// The port the search found is chosen, saved and the receiver started on it only when the
// program's thread takes the search's result, never from the search's own thread.
TEST_F(GpsScreens, PortSearchAppliesItsResultOnlyWhenTheProgramsThreadTakesIt)
{
    plugIn("");
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM9:", 115200); openPort(); }},
        {"tap 2", SCREEN_GPS_PORT,
         [&] {
             holdTheFoundPort(receiver);
             EXPECT_EQ(recordName(), "COM9:");
             EXPECT_EQ(recordRate(), 115200);
             EXPECT_EQ(qdx_gps_GetActiveSource(), nullptr);
             EXPECT_NE(savedPortName(settingsFile()), "COM1:");
             EXPECT_EQ(utf8(portPage().status), "正在扫描COM1,波特率为4800...");
             lists(6, 8, 15, 16)();
         }},
        {"wait 500", SCREEN_GPS_PORT,
         [&] {
             EXPECT_FALSE(qdx_gps_IsPortScanRunning());
             EXPECT_EQ(recordName(), "COM1:");
             EXPECT_EQ(recordRate(), 4800);
             EXPECT_EQ(savedPortName(settingsFile()), "COM1:");
             EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
             EXPECT_EQ(utf8(portPage().status), "扫描完成端口为COM1,波特率为4800");
             lists(0, 0, 9, 9)();
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The page left by a common key while the search runs: the search goes on, and the port it
// finds is still applied and the receiver restarted on it, saved or not; the screen shown
// then keeps its own buttons (a refused save refreshes the page's buttons only while the
// page is shown).
TEST_F(GpsScreens, APortFoundAfterThePageWasLeftIsAppliedWithoutTouchingTheScreenShown)
{
    for (bool saveFails : {false, true}) {
        SCOPED_TRACE(saveFails ? "the settings file cannot be written" : "saved");
        plugIn("");
        // The receiver restarted on COM9: when the page is left is another one, so that the
        // search's probes keep their port.
        FakeReceiver* other = FakeReceiverCreate(0);
        ASSERT_NE(other, nullptr);
        qdx_plat_SerialSetPortPath("COM9:", FakeReceiverPath(other));
        frametest::fs::path settings = settingsFile();
        ScreenButton before[7];
        uint32_t lineChanges = 0;
        RunResult r = run({
            {"tap 0", SCREEN_MAIN_MAP},
            {"wait 10", 0, [] { setRecord("COM9:", 115200); openPort(); }},
            {"tap 2", SCREEN_GPS_PORT},
            {"key F14", SCREEN_MAIN_MAP,  // the map key
             [&] {
                 EXPECT_TRUE(qdx_gps_IsPortScanRunning());
                 EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
                 holdTheFoundPort(receiver);
                 qdx_hmi_RedrawCurrentScreen();
                 if (saveFails) {
                     frametest::fs::remove(settings);
                     frametest::fs::create_directory(settings);
                 }
                 std::memcpy(before, qdx_hmi_ButtonStore(), sizeof before);
                 lineChanges = FakeReceiverLineChanges(receiver);
                 // The port page would disable its port list's page-up button here.
                 ASSERT_NE(before[3].state, BUTTON_DISABLED);
             }},
            {"wait 500", SCREEN_MAIN_MAP,
             [&] {
                 EXPECT_FALSE(qdx_gps_IsPortScanRunning());
                 EXPECT_EQ(recordName(), "COM1:");
                 EXPECT_EQ(recordRate(), 4800);
                 EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
                 // The receiver's line set again: by the GPS input now reading COM1:.
                 EXPECT_TRUE(waitFor([&] { return FakeReceiverLineChanges(receiver) > lineChanges; }));
                 EXPECT_EQ(FakeReceiverLineRate(receiver), 4800u);
                 for (int k = 0; k < 7; ++k) EXPECT_EQ(qdx_hmi_ButtonStore()[k].state, before[k].state) << "slot " << k;
                 if (saveFails) {
                     frametest::fs::remove(settings);
                 } else {
                     EXPECT_EQ(savedPortName(settings), "COM1:");
                 }
             }},
            {"close", QDX_SCREEN_QUIT},
        });
        EXPECT_RUN_OK(r);
        FakeReceiverDestroy(other);
    }
}

// Shut-down while the found port waits for the program's thread: the search ends, the
// result is dropped and the program ends cleanly.
TEST_F(GpsScreens, AFoundPortWaitingAtShutDownIsDropped)
{
    plugIn("");
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM9:", 115200); openPort(); }},
        {"tap 2", SCREEN_GPS_PORT,
         [&] {
             holdTheFoundPort(receiver);
             // The window is closed while the result waits: its close handling runs first.
             qdx_plat_SendMessage(qdx_hmi_GetMainWindow(), WM_CLOSE, 0, 0);
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(savedPortName(settingsFile()), "COM9:");
}

// A point from another program shown while the port search runs with the receiver stopped
// for it: the search ends and the receiver runs again on the record as the page found it,
// as the page's back leaves them, so that the map that follows gets its fixes.
TEST_F(GpsScreens, ADestinationFromAnotherProgramDuringThePortSearchStartsTheReceiverAgain)
{
    plugIn("");
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, [] { setRecord("COM2:", 4800); openPort(); }},
        {"tap 2", SCREEN_GPS_PORT,
         [] {
             ASSERT_TRUE(qdx_gps_IsPortScanRunning());
             ASSERT_EQ(qdx_gps_GetActiveSource(), nullptr);
             const CurrentPosition* pos = qdx_hmi_Context()->position;
             sendDestination(-1, pos->x, pos->y);
         }},
        {"wait 10", 660001,  // the map browse screen
         [] {
             EXPECT_FALSE(qdx_gps_IsPortScanRunning());
             EXPECT_NE(qdx_gps_GetActiveSource(), nullptr) << "the receiver stayed stopped";
             EXPECT_EQ(recordName(), "COM2:");
             EXPECT_EQ(recordRate(), 4800);
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(GpsScreens, PortStatusLineKeepsTwentyFiveCharactersOfAWideText)
{
    plugIn("");
    RunResult r = run({
        {"wait 10", 0,
         [] {
             std::u16string wide(26, u'端'), narrow(50, u'a');
             qdx_scr_GpsPortSetStatus(reinterpret_cast<const uint16_t*>(wide.c_str()));
             EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(portPage().status)), wide.substr(0, 25));
             qdx_scr_GpsPortSetStatus(reinterpret_cast<const uint16_t*>(narrow.c_str()));
             EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(portPage().status)), narrow);
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(GpsScreens, ReceiverPagesFitTheLandscapeAndPortraitScreens)
{
    for (auto [sw, sh] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{240, 320}}) {
        const int w = sw, h = sh;  // plain locals: lambdas below capture them
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        plugIn(kWithFix);
        auto inside = [w = w, h = h](int count) {
            for (int k = 0; k < count; ++k) {
                const ScreenButton& b = stored(k);
                EXPECT_TRUE(b.x1 >= 0 && b.y1 >= 0 && b.x2 < w && b.y2 < h)
                    << "slot " << k << " at " << b.x1 << "," << b.y1 << " to " << b.x2 << "," << b.y2;
            }
        };
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP, readMode(2)},
                {"wait 1500", 0, openStatus},
                {"wait 1500", SCREEN_GPS_STATUS,
                 [&] {
                     inside(3);  // the text lines' reserved areas may reach past the edge; they draw nothing
                     const GpsStatusGeometry& g = qdx_lay_Store()->gpsStatus;
                     EXPECT_EQ(bar(1).greenRows, g.barHeight - 1);
                     // Four bars end within the screen.
                     EXPECT_LE(g.barsX + 4 * (g.barWidth + qdx_scr_State()->gps.status.barGap), w);
                 }},
                {"snapshot gps-status-" + size},
                {"key ESCAPE", SCREEN_MAIN_MAP},
                {"wait 10", 0, [] { setRecord("COM2:", 4800); openPort(); }},
                {"wait 10", SCREEN_GPS_PORT, [&] { inside(13); }},
                {"snapshot gps-port-" + size},
                {"close", QDX_SCREEN_QUIT},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}

// ---- the GPS source popup and the Bluetooth receiver list

TEST_F(GpsScreens, SourcePopupSearchesForReceiversAndBothWaysBackLeadToTheSettingsMenu)
{
    plugIn(kWithFix);
    auto openSource = [] {
        // Opened over the map here; back still leads to the settings menu.
        qdx_scr_GpsSourceOpen(SCREEN_MAIN_MAP, 0);
        qdx_hmi_SetCurrentScreenId(SCREEN_GPS_SOURCE);
        qdx_hmi_RedrawCurrentScreen();
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0, openSource},
        {"wait 10", SCREEN_GPS_SOURCE, [] { EXPECT_EQ(qdx_scr_State()->gps.source.focus, 2); }},
        {"tap 0", SCREEN_GPS_SOURCE},  // the label takes no pen
        {"snapshot gps-source"},
        {"tap 2", SCREEN_SETTINGS_MENU},
        {"wait 10", 0, openSource},
        // With the keys alone: the plain direction keys of the default key table lead from
        // back to the search, and OK starts it.
        {"key LEFT", SCREEN_GPS_SOURCE, [] { EXPECT_EQ(qdx_scr_State()->gps.source.focus, 1); }},
        {"key RIGHT", SCREEN_GPS_SOURCE, [] { EXPECT_EQ(qdx_scr_State()->gps.source.focus, 2); }},
        {"key LEFT", SCREEN_GPS_SOURCE},
        {"key ENTER", SCREEN_BLUETOOTH_DEVICES},
        {"key ESCAPE", SCREEN_SETTINGS_MENU},
        {"wait 10", 0, openSource},
        {"tap 1", SCREEN_BLUETOOTH_DEVICES,
         [] {
             // No Bluetooth stack here: nothing is found, connect cannot be chosen, and the
             // search has stopped the GPS input.
             EXPECT_EQ(qdx_scr_State()->gps.bluetooth.count, 0);
             EXPECT_EQ(utf8(qdx_scr_State()->gps.bluetooth.status), "搜索到0个蓝牙设备.");
             EXPECT_EQ(stored(0).state, BUTTON_DISABLED);
             EXPECT_EQ(qdx_gps_GetActiveSource(), nullptr);
             // The page buttons stand right of the five rows (slots 5..9), aligned with
             // the first row's top and the last row's bottom, not over the rows.
             EXPECT_EQ(stored(3).x1, stored(5).x2 + 2);
             EXPECT_EQ(stored(3).y1, stored(5).y1);
             EXPECT_EQ(stored(4).x1, stored(3).x1);
             EXPECT_EQ(stored(4).y2, stored(9).y2);
         }},
        {"snapshot bluetooth-empty"},
        {"tap 0", SCREEN_BLUETOOTH_DEVICES},
        {"tap 2", SCREEN_BLUETOOTH_DEVICES, [] { EXPECT_EQ(utf8(qdx_scr_State()->gps.bluetooth.status), "搜索到0个蓝牙设备."); }},
        // Leaving without a receiver gives the GPS input back.
        {"key ESCAPE", SCREEN_SETTINGS_MENU, [] { EXPECT_NE(qdx_gps_GetActiveSource(), nullptr); }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The receiver list in every screen size: its rows and their page buttons keep clear of the
// three buttons at the bottom, and the found line with a two-digit count fits its box (it
// is drawn two pixels in) below the title band.
TEST_F(GpsScreens, BluetoothListKeepsItsRowsOffTheButtonsAndItsFoundLineWholeInEverySize)
{
    plugIn("");
    for (auto [w, h] : {std::pair{240, 320}, std::pair{240, 400}, std::pair{320, 240}, std::pair{400, 234},
                        std::pair{400, 240}, std::pair{480, 234}, std::pair{480, 240}, std::pair{480, 272},
                        std::pair{480, 640}, std::pair{640, 480}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP},
                {"wait 10", 0,
                 [] {
                     qdx_scr_GpsSourceOpen(SCREEN_MAIN_MAP, 0);
                     qdx_hmi_SetCurrentScreenId(SCREEN_GPS_SOURCE);
                     qdx_hmi_RedrawCurrentScreen();
                 }},
                {"tap 1", SCREEN_BLUETOOTH_DEVICES,
                 [] {
                     const BluetoothDeviceGeometry& g = qdx_lay_Store()->bluetoothDevice;
                     for (int a = 0; a < g.firstRowSlot + g.rowsPerPage; ++a)
                         for (int b = a + 1; b < g.firstRowSlot + g.rowsPerPage; ++b) {
                             const ScreenButton &p = stored(a), &q = stored(b);
                             EXPECT_FALSE(p.x1 <= q.x2 && q.x1 <= p.x2 && p.y1 <= q.y2 && q.y1 <= p.y2)
                                 << "slot " << a << " over slot " << b;
                         }
                     const MessageTextTable* t = qdx_hmi_MessageTexts();
                     std::u16string found = reinterpret_cast<const char16_t*>(qdx_hmi_TextW(&t->bluetooth[0]));
                     found += u"12";
                     found += reinterpret_cast<const char16_t*>(qdx_hmi_TextW(&t->bluetooth[1]));
                     int tw = 0, th = 0;
                     qdx_hmi_TextExtent(reinterpret_cast<const uint16_t*>(found.c_str()), g.listTextSize, &tw, &th);
                     EXPECT_LE(tw, g.foundTextWidth - 2);
                     EXPECT_GE(g.foundTextY, qdx_lay_Sources()->pictures[907].height) << "under the title band";
                 }},
                {"close", QDX_SCREEN_QUIT},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}

// A point from another program shown over the receiver list after its search stopped the
// GPS input: the input runs again, as leaving the list without a receiver gives it back.
TEST_F(GpsScreens, ADestinationFromAnotherProgramOverTheBluetoothListStartsTheReceiverAgain)
{
    plugIn(kWithFix);
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", 0,
         [] {
             qdx_scr_GpsSourceOpen(SCREEN_MAIN_MAP, 0);
             qdx_hmi_SetCurrentScreenId(SCREEN_GPS_SOURCE);
             qdx_hmi_RedrawCurrentScreen();
         }},
        {"tap 1", SCREEN_BLUETOOTH_DEVICES,
         [] {
             ASSERT_EQ(qdx_gps_GetActiveSource(), nullptr);
             const CurrentPosition* pos = qdx_hmi_Context()->position;
             sendDestination(-1, pos->x, pos->y);
         }},
        {"wait 10", 660001,  // the map browse screen
         [] { EXPECT_NE(qdx_gps_GetActiveSource(), nullptr) << "the receiver stayed stopped"; }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

}  // namespace
