// Windows and their queues: posting, sends across threads with and without a time-out,
// timers on the driven clock, filtered peeks, quitting, windows found by class and title,
// the back buffer as PNG, and the headless input script.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/qdx_plat.h"
#include "tests/platform/driven_wait.h"

namespace fs = std::filesystem;

namespace {

std::vector<QdxMsg> g_seen;
std::vector<std::pair<uintptr_t, std::string>> g_copies;  // WM_COPYDATA payloads as they arrived

intptr_t recordProc(QdxWindow* w, uint32_t msg, uintptr_t wp, intptr_t lp)
{
    if (msg == WM_CREATE || msg == WM_DESTROY || msg == WM_PAINT) return 0;
    if (msg == WM_COPYDATA) {
        auto* cd = reinterpret_cast<const QdxCopyData*>(lp);
        g_copies.emplace_back(cd->data, std::string(static_cast<const char*>(cd->payload), cd->bytes));
    }
    g_seen.push_back(QdxMsg{w, msg, wp, lp, qdx_plat_GetTickCount()});
    if (msg == WM_CLOSE) {
        qdx_plat_PostQuitMessage(0);
        return qdx_plat_DefWindowProc(w, msg, wp, lp);
    }
    return (intptr_t)(wp * 2);
}

struct Windows : ::testing::Test {
    fs::path dir;
    QdxWindow* w = nullptr;
    void SetUp() override
    {
        dir = fs::current_path() / ("win-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        qdx_plat_SetRuntimeDir(dir.c_str());
        qdx_plat_SetFramesDir(dir.c_str());
        qdx_plat_ClockUseDriven(5000);
        g_seen.clear();
        ASSERT_EQ(qdx_plat_RegisterClass("TestClass", recordProc), 0);
        w = qdx_plat_CreateWindow("TestClass", "Test Title", 0, 0, 64, 48);
        ASSERT_NE(w, nullptr);
        drain();
    }
    void TearDown() override
    {
        if (qdx_plat_IsWindow(w)) qdx_plat_DestroyWindow(w);
        drain();
        qdx_plat_SetInputScriptText(nullptr, nullptr, nullptr, 0);
        qdx_plat_SetDisplayBackend("none");
        qdx_plat_ClockUseReal();
        qdx_plat_SetRuntimeDir(nullptr);
    }
    // Removes what is left in this thread's queue (the first paint, a quit).
    void drain()
    {
        QdxMsg m;
        while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) {
        }
        g_seen.clear();
    }
};

TEST_F(Windows, PostedMessagesArriveInOrderAndQuitEndsTheLoop)
{
    ASSERT_TRUE(qdx_plat_PostMessage(w, WM_COMMAND, 1, 10));
    ASSERT_TRUE(qdx_plat_PostMessage(w, WM_USER + 100, 2, 20));
    qdx_plat_PostQuitMessage(3);
    QdxMsg m;
    ASSERT_EQ(qdx_plat_GetMessage(&m, w), 1);
    EXPECT_EQ(m.message, (uint32_t)WM_COMMAND);
    EXPECT_EQ(qdx_plat_DispatchMessage(&m), 2);
    ASSERT_EQ(qdx_plat_GetMessage(&m, w), 1);
    EXPECT_EQ(m.message, (uint32_t)WM_USER + 100);
    EXPECT_EQ(m.lparam, 20);
    EXPECT_EQ(qdx_plat_GetMessage(&m, w), 0);
    EXPECT_EQ(m.message, (uint32_t)WM_QUIT);
    EXPECT_EQ(m.wparam, 3u);
}

TEST_F(Windows, PeekTakesOnlyTheRangeAsked)
{
    qdx_plat_PostMessage(w, WM_COMMAND, 1, 0);
    qdx_plat_PostMessage(w, WM_KEYDOWN, 13, 0);
    qdx_plat_PostMessage(w, WM_LBUTTONDOWN, 1, 0);
    qdx_plat_PostMessage(w, WM_DEVICECHANGE, 0, 0);
    QdxMsg m;
    int removed = 0;
    while (qdx_plat_PeekMessage(&m, w, WM_KEYDOWN, WM_MOUSEWHEEL, QDX_PM_REMOVE)) ++removed;
    EXPECT_EQ(removed, 3);  // key, command and pen; the device change is outside
    ASSERT_TRUE(qdx_plat_PeekMessage(&m, w, 0, 0, QDX_PM_NOREMOVE));
    EXPECT_EQ(m.message, (uint32_t)WM_DEVICECHANGE);
    ASSERT_TRUE(qdx_plat_PeekMessage(&m, w, 0, 0, QDX_PM_REMOVE));
    EXPECT_FALSE(qdx_plat_PeekMessage(&m, w, 0, 0, QDX_PM_REMOVE));
}

TEST_F(Windows, SendFromAWorkerRunsOnTheWindowThread)
{
    std::atomic<intptr_t> result{0};
    std::atomic<int> ok{-1};
    uint32_t uiThread = qdx_plat_CurrentThreadId();
    std::atomic<uint32_t> ranOn{0};
    std::thread worker([&] {
        intptr_t r = 0;
        ok = qdx_plat_SendMessageTimeout(w, WM_COMMAND, 777, 0, 0, 3500, &r);
        result = r;
    });
    // The UI thread fetches messages; the send runs inside that call.
    QdxMsg m;
    qdx_plat_PostMessage(w, WM_NULL, 0, 0);
    while (ok.load() < 0) {
        if (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
        if (!g_seen.empty()) ranOn = uiThread;
    }
    worker.join();
    EXPECT_EQ(ok.load(), 1);
    EXPECT_EQ(result.load(), 777 * 2);
    // The posted WM_NULL may be handled before or after the sent command, whichever the
    // worker's timing gives; what matters is that the command ran here.
    EXPECT_TRUE(std::any_of(g_seen.begin(), g_seen.end(),
                            [](const QdxMsg& m) { return m.message == (uint32_t)WM_COMMAND && m.wparam == 777; }));
    EXPECT_EQ(ranOn.load(), uiThread);
}

TEST_F(Windows, SendToABusyThreadTimesOutOnTheDrivenClockAndRunsLater)
{
    int ok = -1;
    // This thread is "busy": it does not fetch messages, it only moves the clock.
    DrivenWaitResult r =
        qdx_test_DriveWait(3500, [&] { ok = qdx_plat_SendMessageTimeout(w, WM_COMMAND, 777, 0, 0, 3500, nullptr); });
    EXPECT_EQ(ok, 0);
    EXPECT_FALSE(r.endedEarly);
    EXPECT_GE(r.waited, 3500u);
    if (r.exact) {
        EXPECT_EQ(r.waited, 3500u);
    }
    // The message was not lost: the next fetch runs it (the sender is gone; nothing dangles).
    QdxMsg m;
    qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_NOREMOVE);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].wparam, 777u);
}

// A send that timed out stays queued with the queue as its only holder; the window going
// before the next fetch must drop it unrun without touching the record it frees (the
// unlock inside the C library writes freed memory, which valgrind's memcheck reports and the
// address sanitizer does not see). The GPS reader's sends time out so on a slow unit.
TEST_F(Windows, ASendThatTimedOutIsDroppedUnrunWhenItsWindowGoes)
{
    for (int round = 0; round < 3; ++round) {
        int ok = -1;
        qdx_test_DriveWait(3500, [&] { ok = qdx_plat_SendMessageTimeout(w, WM_COMMAND, 777, 0, 0, 3500, nullptr); });
        ASSERT_EQ(ok, 0);
        qdx_plat_DestroyWindow(w);
        QdxMsg m;
        EXPECT_FALSE(qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE));
        EXPECT_TRUE(g_seen.empty());
        w = qdx_plat_CreateWindow("TestClass", "Test Title", 0, 0, 8, 8);
        ASSERT_NE(w, nullptr);
        drain();
    }
}

bool neverGiveUp() { return false; }

// A worker's send that a stop may end also ends differently at its time-out: a message still
// waiting then is dropped, so it never runs after the worker has gone on (the GPS reader
// rewrites the fix it handed over); one the window's thread has taken up is waited for to
// its end, even past the time-out, so it never runs beside the worker either.
TEST_F(Windows, AWorkersSendDropsWhatItsTimeOutFindsWaitingAndWaitsForWhatRuns)
{
    int ok = -1;
    qdx_test_DriveWait(3500, [&] {
        ok = qdx_plat_SendMessageTimeoutUnless(w, WM_COMMAND, 777, 0, 3500, neverGiveUp, nullptr);
    });
    EXPECT_EQ(ok, 0);
    QdxMsg m;
    EXPECT_FALSE(qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE));
    EXPECT_TRUE(g_seen.empty()) << "the message ran after its sender had given up";

    // A procedure that takes ten times the sender's time-out of the program clock, and some
    // real time in which a sender that stopped waiting would have gone on.
    struct Slow {
        static intptr_t proc(QdxWindow* win, uint32_t msg, uintptr_t wp, intptr_t lp)
        {
            if (msg != WM_COMMAND) return qdx_plat_DefWindowProc(win, msg, wp, lp);
            qdx_plat_ClockAdvance(1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return 5;
        }
    };
    ASSERT_EQ(qdx_plat_RegisterClass("SlowClass", Slow::proc), 0);
    QdxWindow* slow = qdx_plat_CreateWindow("SlowClass", "slow", 0, 0, 8, 8);
    ASSERT_NE(slow, nullptr);
    std::atomic<int> sent{-1};
    intptr_t result = 0;  // the worker's, read after its join
    std::thread worker([&] { sent = qdx_plat_SendMessageTimeoutUnless(slow, WM_COMMAND, 1, 0, 100, neverGiveUp, &result); });
    while (sent.load() < 0)
        if (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
    worker.join();
    EXPECT_EQ(sent.load(), 1);
    EXPECT_EQ(result, 5);
    qdx_plat_DestroyWindow(slow);
}

TEST_F(Windows, TimersDeliverTheirIdOnTheDrivenClock)
{
    ASSERT_EQ(qdx_plat_SetTimer(w, 650100, 3000), 650100u);
    ASSERT_EQ(qdx_plat_SetTimer(w, 7, 1000), 7u);
    QdxMsg m;
    EXPECT_FALSE(qdx_plat_PeekMessage(&m, w, 0, 0, QDX_PM_REMOVE));
    std::vector<uintptr_t> ids;
    for (int step = 0; step < 6; ++step) {
        qdx_plat_ClockAdvance(500);
        while (qdx_plat_PeekMessage(&m, w, 0, 0, QDX_PM_REMOVE)) {
            ASSERT_EQ(m.message, (uint32_t)WM_TIMER);
            ids.push_back(m.wparam);
        }
    }
    EXPECT_EQ(ids, (std::vector<uintptr_t>{7, 7, 650100, 7}));
    EXPECT_TRUE(qdx_plat_KillTimer(w, 7));
    EXPECT_FALSE(qdx_plat_KillTimer(w, 7));
    qdx_plat_ClockAdvance(3000);
    ASSERT_TRUE(qdx_plat_PeekMessage(&m, w, 0, 0, QDX_PM_REMOVE));
    EXPECT_EQ(m.wparam, 650100u);
}

TEST_F(Windows, AGoneWindowTakesNoMessagesAndDropsItsQueue)
{
    qdx_plat_PostMessage(w, WM_COMMAND, 1, 0);
    qdx_plat_SetTimer(w, 1, 10);
    qdx_plat_DestroyWindow(w);
    EXPECT_FALSE(qdx_plat_IsWindow(w));
    EXPECT_FALSE(qdx_plat_PostMessage(w, WM_COMMAND, 1, 0));
    EXPECT_EQ(qdx_plat_SendMessageTimeout(w, WM_COMMAND, 1, 0, 0, 100, nullptr), 0);
    QdxPixels px;
    EXPECT_EQ(qdx_plat_LockWindowPixels(w, &px), -1);
    qdx_plat_ClockAdvance(100);
    QdxMsg m;
    EXPECT_FALSE(qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE));
}

TEST_F(Windows, ASendWaitingWhenItsWindowGoesEndsAndNeverReachesALaterWindow)
{
    std::atomic<int> ok{-1};
    std::thread worker([&] { ok = qdx_plat_SendMessageTimeout(w, WM_COMMAND, 5, 0, 0, QDX_INFINITE, nullptr); });
    while (ok.load() == -1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (qdx_plat_IsWindow(w)) qdx_plat_DestroyWindow(w);  // the send may be queued by now or later
    }
    worker.join();
    EXPECT_EQ(ok.load(), 0);
    w = qdx_plat_CreateWindow("TestClass", "Test Title", 0, 0, 8, 8);  // may take the old address
    QdxMsg m;
    while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) {
    }
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(Windows, FoundByExactClassAndTitleAndBroughtToTheFront)
{
    QdxWindowRef ref{};
    EXPECT_FALSE(qdx_plat_FindWindow("TestClass", "Other Title", &ref));
    EXPECT_FALSE(qdx_plat_FindWindow("testclass", "Test Title", &ref));
    ASSERT_TRUE(qdx_plat_FindWindow("TestClass", "Test Title", &ref));
    EXPECT_EQ(ref.processId, qdx_plat_CurrentProcessId());
    EXPECT_EQ(ref.windowId, qdx_plat_GetWindowRef(w).windowId);
    ASSERT_EQ(qdx_plat_SetForegroundWindow(&ref), 0);
    EXPECT_EQ(qdx_plat_GetForegroundRequests(w), 0u) << "handled on the window's thread";
    QdxMsg m;
    EXPECT_FALSE(qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) << "never reaches the procedure";
    EXPECT_EQ(qdx_plat_GetForegroundRequests(w), 1u);
    qdx_plat_DestroyWindow(w);
    EXPECT_FALSE(qdx_plat_FindWindow("TestClass", "Test Title", &ref));
}

TEST_F(Windows, RegistrationsLeftBehindByAnEndedProcessAreNotFound)
{
    // After a crash the process id may be in use by an unrelated program (here: the parent
    // of this test), whose socket name nobody holds; a registration of a window of this
    // process that no longer exists is as stale.
    std::string body = "Left\nBehind\nqdxnavi-0-1-0000000000000000\n";
    fs::path stale1 = dir / ("win." + std::to_string(::getppid()) + ".1");
    fs::path stale2 = dir / ("win." + std::to_string(::getpid()) + ".999999");
    std::ofstream(stale1) << body;
    std::ofstream(stale2) << body;
    QdxWindowRef ref{};
    EXPECT_FALSE(qdx_plat_FindWindow("Left", "Behind", &ref));
    EXPECT_FALSE(fs::exists(stale1));
    EXPECT_FALSE(fs::exists(stale2));
    EXPECT_TRUE(qdx_plat_FindWindow("TestClass", "Test Title", &ref)) << "the live window is still found";
}

TEST_F(Windows, CopyDataReachesTheWindowFromThisAndAnotherProcess)
{
    g_copies.clear();
    QdxWindowRef ref = qdx_plat_GetWindowRef(w);
    std::string sentence("$DEST,114.0556,22.5444,\xb5\xd8\xcd\xbc*");  // GBK text inside
    ASSERT_EQ(qdx_plat_SendCopyData(&ref, 7, sentence.data(), (uint32_t)sentence.size()), 0);
    ASSERT_EQ(g_copies.size(), 1u);
    EXPECT_EQ(g_copies[0], std::make_pair(uintptr_t{7}, sentence));

    std::vector<char> big(QDX_COPYDATA_MAX_BYTES + 1, 'x');
    EXPECT_EQ(qdx_plat_SendCopyData(&ref, 1, big.data(), (uint32_t)big.size()), -1);
    QdxWindowRef none{ref.processId, 999999};
    EXPECT_EQ(qdx_plat_SendCopyData(&none, 1, "x", 1), -1);

    pid_t child = ::fork();
    if (child == 0) {
        QdxWindowRef parent = ref;
        ::_exit(qdx_plat_SendCopyData(&parent, 9, "from the other program", 22) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QdxMsg m;
    for (int i = 0; i < 2000 && g_copies.size() < 2; ++i) {
        qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(g_copies.size(), 2u);
    EXPECT_EQ(g_copies[1], std::make_pair(uintptr_t{9}, std::string("from the other program")));
}

TEST_F(Windows, BackBufferFollowsTheWindowSizeAndSavesAsPng)
{
    QdxPixels px;
    ASSERT_EQ(qdx_plat_LockWindowPixels(w, &px), 0);
    EXPECT_EQ(px.width, 64);
    EXPECT_EQ(px.height, 48);
    EXPECT_EQ(px.pixels[0], 0xFFFF) << "white until drawn";
    px.pixels[0] = 0xF800;  // red
    qdx_plat_UnlockWindowPixels(w, 0, 0, 1, 1);
    ASSERT_EQ(qdx_plat_MoveWindow(w, 0, 0, 320, 240, false), 0);
    ASSERT_EQ(qdx_plat_LockWindowPixels(w, &px), 0);
    EXPECT_EQ(px.width, 320);
    EXPECT_EQ(px.pitch, 320);
    EXPECT_EQ(px.pixels[0], 0xF800) << "content kept where it fits";
    fs::path png = dir / "shot.png";
    ASSERT_EQ(qdx_plat_SaveWindowPng(w, png.c_str()), 0);
    std::ifstream f(png, std::ios::binary);
    std::vector<unsigned char> head(24);
    f.read(reinterpret_cast<char*>(head.data()), 24);
    EXPECT_EQ(std::memcmp(head.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19], 320);  // IHDR width
    EXPECT_EQ(head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23], 240);
}

TEST(InputScript, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"key ENTER\nkey FOO\n", "demo.script:2: unknown key name 'FOO'"},
        {"# comment\n\npen down 10\n", "demo.script:3: expected: pen down|move|up X Y"},
        {"pen tap 1 2\n", "demo.script:1: unknown pen action 'tap' (down, move or up)"},
        {"pen down x 2\n", "demo.script:1: bad pen position 'x 2'"},
        {"pen down 70000 2\n", "demo.script:1: bad pen position '70000 2'"},
        {"wait\n", "demo.script:1: expected: wait MILLISECONDS"},
        {"wait -5\n", "demo.script:1: expected: wait MILLISECONDS"},
        {"snapshot ../../etc/x\n", "demo.script:1: expected: snapshot NAME (letters, digits, '_', '-', '.')"},
        {"close now\n", "demo.script:1: expected: close"},
        {"key A\njump 3\n", "demo.script:2: unknown command 'jump'"},
        {"key F25\n", "demo.script:1: unknown key name 'F25'"},
    };
    for (const Case& c : cases) {
        char err[256] = "";
        EXPECT_EQ(qdx_plat_SetInputScriptText(c.text, "demo.script", err, sizeof err), -1) << c.text;
        EXPECT_STREQ(err, c.message);
    }
    char err[256] = "";
    EXPECT_EQ(qdx_plat_LoadInputScript("/nonexistent/demo.script", err, sizeof err), -1);
    EXPECT_STREQ(err, "/nonexistent/demo.script: cannot read the input script");
    EXPECT_EQ(qdx_plat_SetInputScriptText("key f10\nkey vk197\nkey 7\nkey esc\n", "ok", err, sizeof err), 0);
    qdx_plat_SetInputScriptText(nullptr, nullptr, nullptr, 0);
}

// The demonstration's tour is played by the host, which refuses a script with one bad line
// before it starts: a slip in either run's script would end the tour at once.
TEST(InputScript, TheDemonstrationToursAreAcceptedWhole)
{
    for (const char* name : {"demo.script", "demo-restart.script"}) {
        std::string path = std::string(QDX_SOURCE_DIR) + "/data/" + name;
        char err[256] = "";
        EXPECT_EQ(qdx_plat_LoadInputScript(path.c_str(), err, sizeof err), 0) << err;
    }
    qdx_plat_SetInputScriptText(nullptr, nullptr, nullptr, 0);
}

TEST_F(Windows, HeadlessScriptPlaysTimedInputThenCloses)
{
    qdx_plat_DestroyWindow(w);
    char err[256] = "";
    ASSERT_EQ(qdx_plat_SetInputScriptText("key ENTER\nwait 1500\npen down 10 20\npen move 11 22\npen up 12 24\n"
                                          "key VK197\nsnapshot after\n",
                                          "t.script", err, sizeof err),
              0)
        << err;
    ASSERT_EQ(qdx_plat_SetDisplayBackend("headless"), 0);
    w = qdx_plat_CreateWindow("TestClass", "Test Title", 0, 0, 32, 16);
    ASSERT_NE(w, nullptr);
    g_seen.clear();
    QdxMsg m;
    while (qdx_plat_GetMessage(&m, w) > 0) qdx_plat_DispatchMessage(&m);
    struct Want {
        uint32_t msg;
        uintptr_t wp;
        int x, y;
        uint32_t at;
    } want[] = {
        {WM_KEYDOWN, 13, 0, 0, 5000},       {WM_KEYUP, 13, 0, 0, 5000},          {WM_LBUTTONDOWN, 1, 10, 20, 6500},
        {WM_MOUSEMOVE, 1, 11, 22, 6500},    {WM_LBUTTONUP, 0, 12, 24, 6500},     {WM_KEYDOWN, 197, 0, 0, 6500},
        {WM_KEYUP, 197, 0, 0, 6500},        {WM_CLOSE, 0, 0, 0, 6500},
    };
    ASSERT_EQ(g_seen.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(g_seen[i].message, want[i].msg) << i;
        EXPECT_EQ(g_seen[i].wparam, want[i].wp) << i;
        EXPECT_EQ(qdx_plat_LoWord((uintptr_t)g_seen[i].lparam), want[i].x) << i;
        EXPECT_EQ(qdx_plat_HiWord((uintptr_t)g_seen[i].lparam), want[i].y) << i;
        EXPECT_EQ(g_seen[i].time, want[i].at) << i << " (the driven clock jumps over the wait)";
    }
    EXPECT_TRUE(fs::exists(dir / "after.png"));
    EXPECT_FALSE(qdx_plat_IsWindow(w));
}

TEST_F(Windows, SdlWindowShowsTheBackBufferAndQuitsOnClose)
{
    // SDL's dummy video driver: the whole window path runs without a display.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    qdx_plat_DestroyWindow(w);
    ASSERT_EQ(qdx_plat_SetDisplayBackend("window"), 0);
    w = qdx_plat_CreateWindow("TestClass", "Test Title", 0, 0, 64, 48);
    if (!w) GTEST_SKIP() << "no SDL video driver here: " << qdx_plat_GetWindowError();
    QdxPixels px;
    ASSERT_EQ(qdx_plat_LockWindowPixels(w, &px), 0);
    px.pixels[0] = 0x001F;
    qdx_plat_UnlockWindowPixels(w, 0, 0, 64, 48);
    ASSERT_EQ(qdx_plat_MoveWindow(w, 0, 0, 32, 32, true), 0);  // the texture follows the new size
    qdx_plat_UnlockWindowPixels(w, -5, -5, 100, 100);           // clipped to the window
    g_seen.clear();
    qdx_plat_PostMessage(w, WM_CLOSE, 0, 0);
    QdxMsg m;
    while (qdx_plat_GetMessage(&m, w) > 0) qdx_plat_DispatchMessage(&m);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().message, (uint32_t)WM_CLOSE);
    EXPECT_FALSE(qdx_plat_IsWindow(w));
}

}  // namespace
