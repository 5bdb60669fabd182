// The export and main window: window identity, the font-file swap, the GPS fix hand-off
// to a busy user-interface thread, the single-instance mutex, the fatal error box, and a
// whole headless run of the export on a test screen table.
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "input/ime.h"
#include "tests/core/frame_fixture.h"
#include "tests/core/program_fixture.h"
#include "tests/positioning/gps_test_context.h"
#include "tests/platform/driven_wait.h"

using namespace frametest;

namespace {

TEST(WindowIdentity, ByConfigurationFlag)
{
    struct Case {
        int32_t flag;
        const char *cls, *title;
    } cases[] = {{1, "WENDMARK_NAVI", "WENDMARK_NAVI"},
                 {0, "WENDMARK_NAVIGATION", "WENDMARK NAVI"},
                 {2, "WENDMARK_NAVIGATION", "WENDMARK NAVI"},
                 {-1, "WENDMARK_NAVIGATION", "WENDMARK NAVI"}};
    for (const Case& c : cases) {
        char cls[40], title[40];
        qdx_hmi_WindowIdentity(c.flag, cls, title, sizeof cls);
        EXPECT_STREQ(cls, c.cls);
        EXPECT_STREQ(title, c.title);
    }
}

const char* const FONT_FILES[] = {"QDXFONT.BIN", "QDXFNT24.PRF", "QDXFNT28.PRF", "QDXFNT24.PCH", "QDXFNT28.PCH"};

TEST_F(Frame, FontSwapLeavesTheSetOfTheScreenUnderThePlainNames)
{
    // A folder as delivered: the small set active, the large set parked.
    std::ofstream(program / "QDXFONT.BIN") << "small";
    for (int i = 1; i < 5; ++i) std::ofstream(program / ("NEW_" + std::string(FONT_FILES[i]))) << "large";
    auto active = [&](const char* name) {
        std::ifstream f(program / name);
        std::string s;
        f >> s;
        return s;
    };
    struct Case {
        int w, h;
        bool large;
    } cases[] = {{800, 480, true}, {320, 240, false}, {640, 480, true}, {480, 640, true}, {480, 272, false},
                 {400, 240, false}, {480, 640, true}, {480, 640, true}, {240, 320, false}, {240, 320, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(qdx_hmi_SwapFontFiles(c.w, c.h), c.large ? 1200u : 2000u) << c.w << "x" << c.h;
        for (int i = 0; i < 5; ++i) {
            bool plainLarge = i > 0;
            bool wantPlain = plainLarge == c.large;
            std::string plain = FONT_FILES[i], parked = "NEW_" + plain;
            EXPECT_EQ(fs::exists(program / plain), wantPlain) << c.w << "x" << c.h << " " << plain;
            EXPECT_EQ(fs::exists(program / parked), !wantPlain) << c.w << "x" << c.h << " " << parked;
        }
        EXPECT_EQ(active(c.large ? "QDXFNT24.PRF" : "QDXFONT.BIN"), c.large ? "large" : "small");
    }
}

// A font file under both names (a set copied onto the card beside the parked one): the swap
// on either screen deletes neither; what cannot be moved stays where it is.
TEST_F(Frame, FontSwapNeverDeletesAFileUnderTheNameItMovesTo)
{
    auto text = [&](const char* name) {
        std::ifstream f(program / name);
        std::string s;
        f >> s;
        return s;
    };
    for (auto [w, h] : {std::pair{800, 480}, std::pair{320, 240}}) {
        std::ofstream(program / "QDXFONT.BIN") << "copied";
        std::ofstream(program / "NEW_QDXFONT.BIN") << "parked";
        qdx_hmi_SwapFontFiles(w, h);
        EXPECT_EQ(text("QDXFONT.BIN"), "copied") << w << "x" << h;
        EXPECT_EQ(text("NEW_QDXFONT.BIN"), "parked") << w << "x" << h;
    }
}

int g_busyFixes = 0;  // fix commands a busy window ran once it fetched again
intptr_t busyProc(QdxWindow* w, uint32_t m, uintptr_t wp, intptr_t lp)
{
    if (m == WM_COMMAND && wp == QDX_HMI_GPS_FIX_COMMAND) ++g_busyFixes;
    return qdx_plat_DefWindowProc(w, m, wp, lp);
}

TEST_F(Frame, GpsHandOffToABusyWindowGivesUpAtItsTimeOut)
{
    // The main window of this thread; the thread stays busy and never fetches messages.
    ASSERT_EQ(qdx_plat_RegisterClass("busy", busyProc), 0);
    QdxWindow* w = qdx_plat_CreateWindow("busy", "busy", 0, 0, 8, 8);
    ASSERT_NE(w, nullptr);
    auto* s = qdx_hmi_State();
    s->mainWindow = w;
    // The serial reader's send waits 3500 ms of the program clock, then pauses 100 ms; the
    // receiver's notification waits 1500 ms and goes on at once, also as start-up hands it
    // to the GPS input (the receiver thread's status notices go through that slot).
    struct Case {
        const char* name;
        int (*send)();
        uint32_t timeout, waited;
    } cases[] = {{"send", qdx_hmi_SendGpsFixToUi, 3500, 3600},
                 {"notify", qdx_hmi_NotifyMainWindow, 1500, 1500},
                 {"services' send", [] { return qdx_hmi_GpsHostServices()->sendFixToUi(); }, 3500, 3600},
                 {"services' notify", [] { return qdx_hmi_GpsHostServices()->notifyMainWindow(); }, 1500, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ok = -1;
        DrivenWaitResult r = qdx_test_DriveWait(c.timeout, [&] { ok = c.send(); });
        EXPECT_EQ(ok, 0);
        EXPECT_FALSE(r.endedEarly) << "gave up before its time-out";
        EXPECT_GE(r.waited, c.waited);
        EXPECT_LT(r.waited, c.timeout + 1000) << "waited as a longer hand-off does";
        if (r.exact) {
            EXPECT_EQ(r.waited, c.waited);
        }
    }
    // The reader has gone on and rewrites the fix: none of the hand-offs it gave up is
    // handled once the window's thread fetches again.
    g_busyFixes = 0;
    QdxMsg m;
    while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
    EXPECT_EQ(g_busyFixes, 0);
    s->mainWindow = nullptr;
    qdx_plat_DestroyWindow(w);
}

TEST_F(Frame, GpsHandOffToAWaitingWindowRunsTheFixCommandWithoutPause)
{
    static std::atomic<int> fixes;
    struct P {
        static intptr_t proc(QdxWindow* w, uint32_t m, uintptr_t wp, intptr_t lp)
        {
            if (m == WM_COMMAND && wp == 777) ++fixes;
            return qdx_plat_DefWindowProc(w, m, wp, lp);
        }
    };
    fixes = 0;
    ASSERT_EQ(qdx_plat_RegisterClass("fix", P::proc), 0);
    QdxWindow* w = qdx_plat_CreateWindow("fix", "fix", 0, 0, 8, 8);
    qdx_hmi_State()->mainWindow = w;
    std::atomic<int> ok{-1};
    uint32_t t0 = qdx_plat_GetTickCount();
    std::thread reader([&] { ok = qdx_hmi_SendGpsFixToUi(); });
    QdxMsg m;
    while (ok.load() < 0)
        if (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
    reader.join();
    EXPECT_EQ(ok.load(), 1);
    EXPECT_EQ(fixes.load(), 1);
    EXPECT_EQ(qdx_plat_GetTickCount(), t0) << "no pause after a handled fix";
    qdx_hmi_State()->mainWindow = nullptr;
    qdx_plat_DestroyWindow(w);
}

// Shut-down on the window's thread stops the GPS reader while the reader's fix waits for
// that very thread: the send must see the stop and end at once, not sit out its 3500 ms.
// The program clock is driven and not moved, so a send that ended by its time-out could not
// end at all; the real-time bound below only keeps such a failure from hanging the run.
TEST_F(Frame, GpsReaderStoppedWhileItsFixWaitsForTheStoppingThreadEndsAtOnce)
{
    static std::atomic<int> sending, sent;
    struct Hand {
        static int send()
        {
            ++sending;
            int ok = qdx_hmi_SendGpsFixToUi();
            sent = ok + 10;
            return ok;
        }
    };
    sending = 0;
    sent = 0;
    // The current context may be one a program's take-down left without a record.
    GpsTestRecord gps;
    gps.Attach(GpsTestCurrentContext());
    std::ofstream(program / "GPS_EMU.LOG", std::ios::binary)
        << "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    ASSERT_EQ(qdx_plat_RegisterClass("busy-gps", busyProc), 0);
    QdxWindow* w = qdx_plat_CreateWindow("busy-gps", "busy-gps", 0, 0, 8, 8);
    ASSERT_NE(w, nullptr);
    qdx_hmi_State()->mainWindow = w;
    GpsHostServices host{};
    host.sendFixToUi = Hand::send;
    qdx_gps_SetHostServices(&host);
    GpsDeviceConfig cfg{};
    cfg.emulation = 1;
    cfg.readMode = 1;  // line reads: a file has no port events
    qdx_gps_SetDeviceConfig(&cfg);
    qdx_gps_ResetParser();
    // Static: the reader stays bound to them, and a later start's stop writes the status.
    static GpsFix fix;
    static int16_t status;
    fix = GpsFix{};
    status = GPS_STATUS_NO_DATA;
    ASSERT_TRUE(qdx_gps_StartSource(&GPS_SOURCE_EMULATION, &fix, &status));
    for (int i = 0; i < 10000 && sending.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(sending.load(), 1) << "the reader never handed a fix over";
    // The stop runs beside this thread, which stays busy as the window's thread is in the
    // shut-down's wait.
    uint32_t t0 = qdx_plat_GetTickCount();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        qdx_gps_StopSource();
        stopped = true;
    });
    for (int i = 0; i < 10000 && !stopped.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(stopped.load()) << "the stop is still waiting for the reader's send";
    while (!stopped.load()) {  // release a stop that hangs, so the failure is reported
        qdx_plat_ClockAdvance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopper.join();
    EXPECT_EQ(qdx_plat_GetTickCount(), t0) << "the stop waited on the program clock";
    EXPECT_EQ(sent.load(), 10) << "the send did not end with the stop";
    EXPECT_FALSE(qdx_gps_IsSerialReaderRunning());
    // The fix given up is never run later on the window.
    QdxMsg m;
    EXPECT_FALSE(qdx_plat_PeekMessage(&m, w, WM_COMMAND, WM_COMMAND, QDX_PM_REMOVE));
    qdx_gps_SetHostServices(nullptr);
    qdx_hmi_State()->mainWindow = nullptr;
    qdx_plat_DestroyWindow(w);
}

TEST_F(Frame, FatalErrorFlushesOpenRecordFilesAndHooksBeforeTheProcessEnds)
{
    fs::path record = program / "AddrParams.tlf", hooked = program / "hooked.txt";
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the window listener thread runs
    EXPECT_EXIT(
        {
            QdxFile* f = qdx_plat_FileOpen("\\AddrParams.tlf", QDX_FILE_WRITE | QDX_FILE_CREATE);
            qdx_plat_FileWrite(f, "saved", 5);
            qdx_hmi_TrackOpenFile(f);
            static std::string path = hooked.string();
            qdx_hmi_AddFatalFlushHook([](void* p) { std::ofstream(*static_cast<std::string*>(p)) << "flushed"; },
                                      &path);
            qdx_hmi_FatalErrorBox(u"地图数据错误");
        },
        ::testing::ExitedWithCode(0), "错误.*地图数据错误");
    std::ifstream r(record), h(hooked);
    std::string a, b;
    r >> a;
    h >> b;
    EXPECT_EQ(a, "saved");
    EXPECT_EQ(b, "flushed");
}

TEST_F(Frame, SecondInstanceMutexIsRefused)
{
    EXPECT_EQ(qdx_hmi_CreateInstanceMutex(), 1);
    EXPECT_EQ(qdx_hmi_CreateInstanceMutex(), 0);
}

uint16_t firstPixel565(const fs::path& png)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, png.c_str())) return 0;
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return 0;
    return (uint16_t)(((buf[0] >> 3) << 11) | ((buf[1] >> 2) << 5) | (buf[2] >> 3));
}

TEST_F(Frame, HeadlessRunDeliversScriptedInputSwitchesScreensAndEndsOnMinusOne)
{
    const char* script =
        "wait 1000\n"
        "snapshot start\n"
        "pen down 100 200\n"
        "pen move 101 202\n"
        "pen up 102 204\n"
        "key ENTER\n"      // 870000 -> 100 (made current; no handler of 100 runs)
        "snapshot second\n"
        "key ESCAPE\n"     // 100 opens 200 with argument 42
        "snapshot third\n"
        "key 2\n"
        "key 2\n"          // multi-press: Backspace, then A
        "key Q\n";         // 200 answers -1: the program ends
    char err[256] = "";
    ASSERT_EQ(qdx_plat_SetInputScriptText(script, "demo.script", err, sizeof err), 0) << err;
    ASSERT_EQ(qdx_plat_SetDisplayBackend("headless"), 0);
    qdx_plat_SetScreenSize(480, 272);
    std::string error;
    ASSERT_TRUE(qdx_test_WriteProgramFolder(program.string(), {{480, 272}}, &error)) << error;
    qdx_hmi_SetStartGpsReader(false);
    // Start-up opens the region name dictionary (here one with an empty index), shut-down
    // closes it again.
    {
        char header[32] = "MKFPV1";
        std::ofstream(program / "TATOTBLX.PAK", std::ios::binary).write(header, sizeof header);
    }
    static bool dictionaryOpen, cursorShown;
    dictionaryOpen = false;
    cursorShown = true;
    struct Screens {
        // 100: Escape opens 200 with the argument 42.
        static int32_t openFrom100(const InputEvent* e)
        {
            if (e->kind == QDX_INPUT_KEY && e->keyCode == 1) {
                log().push_back({"input", current(), e->kind, e->keyCode, e->x, e->y});
                return qdx_hmi_OpenScreen(100, 200, 42);
            }
            return inputAny(e);
        }
        // 200: the letter Q (code 48) ends the program; other keys stay.
        static int32_t quitOnQ(const InputEvent* e)
        {
            dictionaryOpen = qdx_ime_Dictionary()->file != nullptr;
            cursorShown = qdx_plat_IsCursorShown();
            log().push_back({"input", current(), e->kind, e->keyCode, e->x, e->y});
            return e->keyCode == 48 ? -1 : current();
        }
    };
    static const ScreenEntry rows[] = {
        {870000, drawAny, inputAny, enterAny, nullptr, nullptr, nullptr, nullptr, nullptr},
        {100, drawAny, Screens::openFrom100, enterAny, nullptr, relayoutAny, nullptr, nullptr, nullptr},
        {200, drawAny, Screens::quitOnQ, enterAny, openAny, nullptr, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    qdx_hmi_UseScreenTable(rows);
    plan().onEnterKey = 100;

    HostStartInfo info{};
    info.showFlag = QDX_SW_SHOW;
    EXPECT_EQ(QDX_DLL_MAIN(&info), 0);

    std::vector<Call> inputs = only("input");
    EXPECT_EQ(inputs, (std::vector<Call>{
                          {"input", 870000, 1, 0, 100, 200},  // pen down
                          {"input", 870000, 2, 0, 102, 204},  // pen up (the move went to the move hook)
                          {"input", 870000, 0, 0, 0, 0},      // Enter
                          {"input", 100, 0, 1, 0, 0},         // Escape
                          {"input", 200, 0, 24, 0, 0},        // digit 2
                          {"input", 200, 0, 21, 0, 0},        // Backspace of the second press
                          {"input", 200, 0, 32, 0, 0},        // A
                          {"input", 200, 0, 48, 0, 0},        // Q: -1
                      }));
    std::vector<Call> switches;
    for (const Call& c : log())
        if (c.what == "enter" || c.what == "relayout" || c.what == "open") switches.push_back(c);
    EXPECT_EQ(switches, (std::vector<Call>{{"enter", 870000}, {"open", 200, 100, 42}}));
    EXPECT_EQ(firstPixel565(root / "start.png"), 0xF800);
    EXPECT_EQ(firstPixel565(root / "second.png"), 0x07E0);
    EXPECT_EQ(firstPixel565(root / "third.png"), 0x001F);
    EXPECT_EQ(qdx_hmi_GetMainWindow(), nullptr);
    EXPECT_TRUE(dictionaryOpen);
    EXPECT_FALSE(cursorShown) << "the running program shows no pointer";
    EXPECT_EQ(qdx_ime_Dictionary()->file, nullptr);
    qdx_hmi_SetStartGpsReader(true);
}

TEST_F(Frame, NoStartWithoutAPrivateRunTimeFolderAndItsLock)
{
    // Open to others, another user could hold the lock in it; made by another user, it holds
    // whatever they put there. Either way the navigator says why and does not start.
    struct Case {
        fs::perms mode;
        uid_t owner;
        const char* why;
    } cases[] = {
        {fs::perms::all, ::geteuid(), "is open to other users (mode 0777); it must be 0700"},
        {fs::perms::owner_all, 65534, "belongs to user 65534, not to this user"},
    };
    ASSERT_EQ(qdx_plat_SetDisplayBackend("headless"), 0);
    for (const Case& c : cases) {
        if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // only root can give it away
        fs::permissions(runtime, c.mode, fs::perm_options::replace);
        ASSERT_EQ(::chown(runtime.c_str(), c.owner, (gid_t)-1), 0);
        EXPECT_EQ(qdx_hmi_CreateInstanceMutex(), -1) << c.why;
        ::testing::internal::CaptureStderr();
        HostStartInfo info{};
        EXPECT_EQ(QDX_DLL_MAIN(&info), -1) << c.why;
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("The navigator does not start: the run-time folder"), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        EXPECT_EQ(qdx_hmi_GetMainWindow(), nullptr);
        EXPECT_TRUE(fs::is_empty(runtime)) << "no lock file, no registration";
        ASSERT_EQ(::chown(runtime.c_str(), ::geteuid(), (gid_t)-1), 0);
    }
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
}

TEST_F(Frame, MissingProgramFolderIsAClearStartUpFailure)
{
    qdx_plat_SetFileRoot((root / "nowhere").c_str());
    ASSERT_EQ(qdx_plat_SetDisplayBackend("headless"), 0);
    HostStartInfo info{};
    EXPECT_EQ(QDX_DLL_MAIN(&info), -1);
    EXPECT_EQ(QDX_DLL_MAIN(nullptr), -1);
}

}  // namespace
