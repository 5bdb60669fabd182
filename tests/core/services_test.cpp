// System services: calendar steps and GPS local time, the clock sync computation (which
// never sets the host's clock), automatic day and night, orientation wishes, the data check
// per screen size, the backlight time-outs and the voice-notify thread.
#include <chrono>
#include <ctime>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "tests/core/startup_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(Calendar, MonthLengthsAndCarries)
{
    EXPECT_EQ(qdx_hmi_DaysInMonth(2000, 2), 29);
    EXPECT_EQ(qdx_hmi_DaysInMonth(1900, 2), 28);
    EXPECT_EQ(qdx_hmi_DaysInMonth(2024, 2), 29);
    // Month 13 is out of range and answers 28 instead of an error, so callers get a usable length
    // even then.
    EXPECT_EQ(qdx_hmi_DaysInMonth(2023, 13), 28);
    struct Case {
        // y, m, d and h are the starting moment, add the signed number of hours, and the w fields
        // the moment expected after it.
        int y, m, d, h, add, wy, wm, wd, wh;
    };
    const Case cases[] = {
        {2026, 12, 31, 23, 8, 2027, 1, 1, 7},  // over the year's end
        {2000, 2, 28, 20, 8, 2000, 2, 29, 4},  // a leap day
        {2001, 2, 28, 20, 8, 2001, 3, 1, 4},
        {2026, 3, 1, 2, -3, 2026, 2, 28, 23},  // backwards over a month
        {2026, 1, 1, 0, -1, 2025, 12, 31, 23},
        {2026, 5, 10, 12, 48, 2026, 5, 12, 12},
    };
    for (const Case& c : cases) {
        // AddHours changes its four values in place, so it works on copies and the case stays
        // whole for the failure message.
        int y = c.y, m = c.m, d = c.d, h = c.h;
        qdx_hmi_AddHours(&y, &m, &d, &h, c.add);
        EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{c.wy, c.wm, c.wd, c.wh}))
            << c.y << "-" << c.m << "-" << c.d << " " << c.h << "h + " << c.add;
    }
    // The result fits two bytes to a sample: 32000 / 2 = 16000 samples, which at 16000 a second
    // last 1000 ms.
    EXPECT_EQ(qdx_hmi_PromptLengthMs(32000, 16000), 1000u);
    // A rate of 0 answers 0 ms, so there is no division by zero.
    EXPECT_EQ(qdx_hmi_PromptLengthMs(32000, 0), 0u);
}

// Each test here runs on a program that has really started up. start() sets the flag by which the
// base class's TearDown shuts the program down again.
struct Services : startuptest::Program {
    void SetUp() override
    {
        // The base comes first because it copies the program folder that start() then reads.
        startuptest::Program::SetUp();
        ASSERT_EQ(start(), 0) << output;
        // State 0 makes the fix count as valid; the GPS test below sets 1 to get the opposite.
        qdx_hmi_Context()->params->gpsState = 0;
    }
};

TEST_F(Services, GpsLocalTimeIsUtcPlusEightAndAnEarlyHourIsTheNextDay)
{
    GpsDateTime t{};
    int valid = -1;
    // The time is one number in the form hhmmss. 23 + 8 = 31, which wraps to hour 7.
    qdx_hmi_Fix()->time = 233000;  // 23:30 UTC
    qdx_hmi_GpsLocalDateTime(&t, &valid);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(t.hour, 7);
    EXPECT_EQ(t.minute, 30);
    // Without a fix the date is 1900-01-01; 7:30 is early, so the day moves on.
    EXPECT_EQ(t.day, 2);
    // The stamp is built from the same local time and pads none of its parts with zeros.
    EXPECT_EQ(std::u16string(qdx_hmi_TrackTimeStamp()), u"1900_1_2_7_30_0");
    qdx_hmi_Context()->params->gpsState = 1;
    qdx_hmi_GpsLocalDateTime(&t, &valid);
    EXPECT_EQ(valid, 0) << "no valid fix";
}

TEST_F(Services, ClockSyncComputesTheTimeButNeverSetsTheHostClock)
{
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    cfg->clockSyncKind = 1;
    cfg->clockSyncHours = 2;
    qdx_hmi_Fix()->time = 101500;  // 18:15 local
    // Two satellites are one too few, so the first call must leave the clock unsynced; with five,
    // the same fix is taken.
    qdx_hmi_Fix()->satellites = 2;
    std::time_t before = std::time(nullptr);
    qdx_hmi_SyncClockFromGps();
    EXPECT_FALSE(qdx_hmi_System()->clockSynced) << "fewer than 3 satellites";
    qdx_hmi_Fix()->satellites = 5;
    qdx_hmi_SyncClockFromGps();
    HmiSystem* s = qdx_hmi_System();
    EXPECT_TRUE(s->clockSynced);
    EXPECT_FALSE(s->clockSyncPending);
    // Index 3 holds the hour and index 4 the minute: 10:15 UTC + 8 h = 18:15, + 2 h = 20:15.
    EXPECT_EQ(s->clockSyncTime[3], 20) << "18 h local and the configured 2 h";
    EXPECT_EQ(s->clockSyncTime[4], 15);
    EXPECT_LE(std::labs((long)(std::time(nullptr) - before)), 5L) << "the host clock is where it was";
}

TEST_F(Services, AutomaticDayAndNightFollowsTheDayWindow)
{
    NaviParamRecord* p = qdx_hmi_Context()->params;
    p->dayNightAuto = 1;
    struct Case {
        int16_t sh, sm, eh, em;
        int32_t utc;  // hhmmss UTC; local is 8 hours later
        uint8_t night;
    };
    // The rows pin the edges of the window. For 7:00 to 19:00 both ends still count as day: 6:59
    // is night, 7:00 and 19:00 are day, 19:01 is night. When start and end share the hour, as in
    // 7:10 to 7:50, both ends count as night and day begins at 7:11.
    const Case cases[] = {
        {7, 0, 19, 0, 225900, 1}, {7, 0, 19, 0, 230000, 0}, {7, 0, 19, 0, 110000, 0}, {7, 0, 19, 0, 110100, 1},
        {7, 10, 7, 50, 231000, 1}, {7, 10, 7, 50, 231100, 0}, {7, 10, 7, 50, 235000, 1},
    };
    for (const Case& c : cases) {
        p->dayStartHour = c.sh;
        p->dayStartMinute = c.sm;
        p->dayEndHour = c.eh;
        p->dayEndMinute = c.em;
        p->colorScheme = c.night ? 0 : 1;  // the other value, so that a switch happens
        qdx_hmi_Fix()->time = c.utc;
        // The answer tells whether the scheme changed, not which one applies: 1 for a switch, 0
        // when it already fits. Scheme 1 is night, 0 is day.
        EXPECT_EQ(qdx_hmi_AutoDayNight(), 1) << c.utc;
        EXPECT_EQ(p->colorScheme, c.night) << c.utc;
        EXPECT_EQ(qdx_hmi_AutoDayNight(), 0) << "already so";
    }
    // The start is still 7:10 from the last case, so an end of 6:50 lies before it. At 23:00 local
    // with the day scheme set, a usable window would switch to night; the 0 shows that it is
    // ignored.
    p->dayEndHour = 6;  // a window that ends before it starts: nothing
    p->colorScheme = 0;
    qdx_hmi_Fix()->time = 150000;
    EXPECT_EQ(qdx_hmi_AutoDayNight(), 0);
}

TEST_F(Services, PortraitWishFollowsTheConfigurationOrTheScreen)
{
    struct Case {
        int orientation, w, h, portrait;
    };
    // With -1 the screen decides: 480x272 is wider than high, so not portrait. The other values
    // override the screen: 1 means landscape even on 240x320, 0 means portrait even on 800x480.
    for (Case c : {Case{-1, 480, 272, 0}, Case{-1, 240, 320, 1}, Case{1, 240, 320, 0}, Case{0, 800, 480, 1}}) {
        qdx_hmi_DeviceConfig()->orientation = c.orientation;
        qdx_plat_SetScreenSize(c.w, c.h);
        EXPECT_EQ(qdx_hmi_PortraitWanted(), c.portrait) << c.orientation << " " << c.w << "x" << c.h;
    }
    EXPECT_EQ(qdx_hmi_RestoreDisplayRotation(), 1) << "start-up saved the rotation";
    // The answer is 1 although nothing turns, so a caller cannot read from it that the display was
    // rotated.
    EXPECT_EQ(qdx_hmi_SetDisplayRotation(1, 0), 1) << "after the restore nothing turns";
}

TEST_F(Services, DataCheckExpectsTheFontsOfTheScreenSize)
{
    EXPECT_EQ(qdx_hmi_CheckDataFiles(), 1);
    fs::remove(program / "QDXFONT.BIN");
    EXPECT_EQ(qdx_hmi_CheckDataFiles(), 1) << "800x480 uses the large fonts";
    // Only the size in the context changes, without a new start. The folder was made for 800x480
    // and so lacks the layout container of the new size.
    qdx_hmi_Context()->screenWidth = 480;
    qdx_hmi_Context()->screenHeight = 640;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(qdx_hmi_CheckDataFiles(), 0);
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("WendmarkNaviMain.dll文件被删除"), std::string::npos) << "no layout container for 480x640";
    // The portrait large screen runs on the large set as well: start-up has parked the small
    // file, so the check asks for the large ones.
    std::string error;
    ASSERT_TRUE(qdx_test_WriteProgramFolder(program.string(), {{480, 640}}, &error)) << error;
    // Removed again because the folder has just been written anew; removing a file that is not
    // there does no harm.
    fs::remove(program / "QDXFONT.BIN");
    EXPECT_EQ(qdx_hmi_CheckDataFiles(), 1) << "480x640 uses the large fonts";
    fs::remove(program / "QDXFNT28.PCH");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(qdx_hmi_CheckDataFiles(), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("QDXFNT28.PCH文件被删除"), std::string::npos);
}

TEST_F(Services, BacklightTimeOutsAreKeptOnWhileRunningAndPutBackAtTheEnd)
{
    uint32_t v = 0;
    ASSERT_EQ(qdx_plat_RegGetDword("HKCU", "ControlPanel\\Backlight", "BatteryTimeout", &v), 0);
    EXPECT_EQ(v, 0xEFFFu) << "kept on while the program runs";
    // The second value goes to BatteryTimeout and the third to ACTimeout. 180 is stored as 0xEFFF,
    // while 60 is stored unchanged.
    qdx_hmi_SetBacklightTimeouts(0, 180, 60);
    qdx_plat_RegGetDword("HKCU", "ControlPanel\\Backlight", "BatteryTimeout", &v);
    EXPECT_EQ(v, 0xEFFFu) << "180 is written as always on";
    qdx_plat_RegGetDword("HKCU", "ControlPanel\\Backlight", "ACTimeout", &v);
    EXPECT_EQ(v, 60u);
}

// Message number and first parameter of what the listener window received. The window procedure is
// a plain function without a fixture, so the list is static and has to be cleared before each part
// that counts.
std::vector<std::pair<uint32_t, uintptr_t>>& notices()
{
    static std::vector<std::pair<uint32_t, uintptr_t>> seen;
    return seen;
}

TEST_F(Services, VoiceNotifyThreadSendsTheStartAndEndNoticesToTheNamedWindow)
{
    qdx_plat_ClockUseReal();  // the thread's 100 ms passes would run the driven clock away
    struct Listener {
        static intptr_t proc(QdxWindow* w, uint32_t m, uintptr_t wp, intptr_t lp)
        {
            // Messages below WM_USER, such as those from creating the window, are left out so that
            // the list holds nothing but notices. All of them still go on to the default
            // procedure.
            if (m >= WM_USER) notices().push_back({m, wp});
            return qdx_plat_DefWindowProc(w, m, wp, lp);
        }
    };
    notices().clear();
    ASSERT_EQ(qdx_plat_RegisterClass("QdxVoiceListener", Listener::proc), 0);
    QdxWindow* w = qdx_plat_CreateWindow("QdxVoiceListener", "listener", 0, 0, 8, 8);
    ASSERT_NE(w, nullptr);
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    const char16_t name[] = u"QdxVoiceListener";
    // The bound counts the closing zero too: 16 letters and the zero make 17 units. The name is
    // the window's class, not its title.
    for (size_t i = 0; i < sizeof name / 2; ++i) cfg->voiceNotifyWindow[i] = name[i];
    ASSERT_EQ(qdx_hmi_StartVoiceNotify(), 1);
    EXPECT_EQ(qdx_hmi_StartVoiceNotify(), 0) << "started once";
    HmiSystem* s = qdx_hmi_System();
    qdx_hmi_NotePromptStart(3200, 16000);  // a 100 ms prompt
    QdxMsg m;
    // The window procedure runs when messages are dispatched, so the loop has to pump them while
    // it waits. It gives up after 100 turns of 20 ms, about 2 s.
    for (int i = 0; i < 100 && notices().size() < 2; ++i) {
        while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(notices(), (std::vector<std::pair<uint32_t, uintptr_t>>{{3001, 10}, {3001, 11}}));
    EXPECT_FALSE(s->voicePending.load());
    // Stopped before the fork, so that the notice expected in the second part comes from the child
    // and not from this thread.
    qdx_hmi_StopVoiceNotify();
    EXPECT_EQ(s->voiceThread, nullptr);

    // From another process (as when the listener is another program): the notice that the
    // listener admitted travels, a message that is not one of the program's own does not.
    notices().clear();
    ASSERT_EQ(qdx_plat_AllowMessageFromOtherPrograms(w, 3001), 0);
    pid_t child = ::fork();
    // The child reports through its exit status, since a failed expectation there would not reach
    // the parent. It leaves with _exit, which skips the fixture's teardown and the static
    // destructors that belong to the parent.
    if (child == 0) {
        QdxWindowRef ref{};
        bool found = qdx_plat_FindWindow("QdxVoiceListener", nullptr, &ref);
        int closeRefused = qdx_plat_PostToWindowRef(&ref, WM_CLOSE, 0, 0) == -1;
        // State 1 is the end notice and arrives as 3001 with 11.
        qdx_hmi_NotifyVoiceState(1);
        ::_exit(found && closeRefused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child has ended by now, but its notice is not recorded until this process pumps its
    // messages.
    for (int i = 0; i < 100 && notices().empty(); ++i) {
        while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(notices(), (std::vector<std::pair<uint32_t, uintptr_t>>{{3001, 11}}));
    EXPECT_TRUE(qdx_plat_IsWindow(w)) << "no close came through";
    // The name is emptied before the window goes, so the configuration no longer names a listener
    // that is being destroyed.
    cfg->voiceNotifyWindow[0] = 0;
    qdx_plat_DestroyWindow(w);
}

}  // namespace
