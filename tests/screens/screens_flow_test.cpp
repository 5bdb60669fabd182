// The program as a user goes through it: from the start-up notice to the map, the main
// menu, every help screen and the about page and out through the main menu's exit, at the
// largest and the smallest screen; and the ways the notice can be declined.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

// The settings file as it stands: its inode changes with every save (saves replace it).
struct FileMark {
    bool exists = false;
    ino_t inode = 0;
    bool operator==(const FileMark&) const = default;
};
FileMark mark(const frametest::fs::path& p)
{
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return {};
    return {true, st.st_ino};
}

TEST_F(ScreenRun, FromTheNoticeThroughHelpAndAboutToTheExitWhichSavesTheSettings)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        FileMark atStart;
        auto page = [](int16_t want) {
            return [want] { EXPECT_EQ(qdx_scr_State()->helpPages.page, want); };
        };
        std::vector<Step> steps = {
            {"snapshot notice-" + size, SCREEN_STARTUP_NOTICE, [&] { atStart = mark(settingsFile()); }},
            {"tap 0", SCREEN_MAIN_MAP},  // accept
            {"snapshot map-" + size},
            {"tap 9", SCREEN_MAIN_MENU},
            {"key DOWN"},
            {"snapshot menu-" + size},
            {"tap 6", SCREEN_HELP_MENU},
            {"snapshot help-" + size},
            {"tap 6", SCREEN_HELP_PAGES, page(1)},  // the introduction
            {"snapshot intro1-" + size},
            {"tap 3", SCREEN_HELP_PAGES, page(2)},
            {"snapshot intro2-" + size},
            {"tap 3", SCREEN_HELP_PAGES, page(2)},  // next is disabled on the last page
            {"key ESCAPE", SCREEN_HELP_MENU},
            {"tap 5", SCREEN_HELP_TOPIC_LIST},  // common questions
            {"snapshot questions-" + size},
            {"tap 4", SCREEN_HELP_TOPIC_PAGE, [] { EXPECT_EQ(qdx_scr_State()->helpTopicPage.screen.argument, 1); }},
            {"snapshot answer-" + size},
            {"key ESCAPE", SCREEN_HELP_TOPIC_LIST},
            {"key ESCAPE", SCREEN_HELP_MENU},
            {"tap 2", SCREEN_HELP_WALKTHROUGH},
            {"snapshot walk1-" + size},
            {"tap 1", SCREEN_HELP_WALKTHROUGH, [] { EXPECT_EQ(qdx_scr_State()->walkthrough.step, 2); }},
            {"snapshot walk2-" + size},
            {"tap 5", SCREEN_HELP_WALKTHROUGH, [] { EXPECT_EQ(qdx_scr_State()->walkthrough.step, 2); }},
            {"key ESCAPE", SCREEN_HELP_MENU},
            {"tap 3", SCREEN_HELP_TOPICS},
            {"snapshot guides-" + size},
            {"tap 4", SCREEN_HELP_VIEWER, [] { EXPECT_EQ(qdx_scr_State()->helpViewer.argument, 3); }},
            {"tap 3", SCREEN_HELP_VIEWER, [] { EXPECT_EQ(qdx_scr_State()->helpViewer.focus, 3); }},
            {"snapshot viewer-" + size},
            {"key ESCAPE", SCREEN_HELP_TOPICS},
            {"key ESCAPE", SCREEN_HELP_MENU},
            {"tap 4", SCREEN_ABOUT},
            {"snapshot about-" + size},
            {"key ESCAPE", SCREEN_HELP_MENU},
            {"key ESCAPE", SCREEN_MAIN_MENU},
            {"tap 7", SCREEN_MESSAGE_BOX},
            {"snapshot exit-" + size},
            {"key ESCAPE", SCREEN_MAIN_MENU, [] { EXPECT_EQ(qdx_scr_State()->mainMenu.focus, 7); }},
            {"tap 7", SCREEN_MESSAGE_BOX},
            {"tap 3", QDX_SCREEN_QUIT},  // OK: the program ends
        };
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(atStart.exists);
        EXPECT_NE(mark(settingsFile()), atStart) << "leaving did not write the settings";
    }
}

// Each guide's touch areas stand on the pictured screen's own elements, read from that
// screen's layout record: the main map's menu button and road bar, the browse screen's
// start button, the main menu's tracks item, the navigation menu's itinerary item.
TEST_F(ScreenRun, TheButtonGuidesStandOnThePicturedScreensElements)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto at = [](int slot, int x, int y) {
            const ScreenButton& b = qdx_scr_State()->helpViewer.buttons.buttons[slot];
            EXPECT_EQ(b.x1 * 10000 + b.y1, x * 10000 + y) << "slot " << slot;
        };
        const LayoutStore& st = *qdx_lay_Store();
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP},
            {"tap 9", SCREEN_MAIN_MENU},
            {"tap 6", SCREEN_HELP_MENU},
            {"tap 3", SCREEN_HELP_TOPICS},
            {"tap 3", SCREEN_HELP_VIEWER,
             [&] {
                 at(10, st.mainMap.menuButtonX, st.mainMap.menuButtonY);
                 at(14, st.roadNameBar.vehicleRoadBarX, st.roadNameBar.roadBarY);
                 at(0, st.helpPictureViewer.exitButtonX, st.helpPictureViewer.exitButtonY);
             }},
            {"key ESCAPE", SCREEN_HELP_TOPICS},
            {"tap 2", SCREEN_HELP_VIEWER,
             [&] {
                 at(16, st.mapBrowse.startButtonX, st.mapBrowse.startButtonY);
                 EXPECT_EQ(qdx_scr_State()->helpViewer.buttons.buttons[5].enabled, 0);
             }},
            {"key ESCAPE", SCREEN_HELP_TOPICS},
            {"tap 4", SCREEN_HELP_VIEWER, [&] { at(5, st.mainMenu.tracksButtonX, st.mainMenu.tracksButtonY); }},
            {"key ESCAPE", SCREEN_HELP_TOPICS},
            {"tap 5", SCREEN_HELP_VIEWER,
             [&] { at(7, st.navigationMenu.itineraryButtonX, st.navigationMenu.itineraryButtonY); }},
        };
        EXPECT_RUN_OK(run(steps, w, h));
    }
}

// The four parameter files of the program folder and the copies a load keeps of damaged
// ones, each as "absent" or its size and a hash of its bytes (short enough to read in a
// failure).
std::vector<std::string> parameterFiles(const frametest::fs::path& program)
{
    std::vector<std::string> out;
    for (const char* name : {"NaviParams.tlf", "AddrParams.tlf", "HisTrackParams.tlf", "RPParams.tlf",
                             "NaviParams.tlf.bad", "AddrParams.tlf.bad", "HisTrackParams.tlf.bad", "RPParams.tlf.bad"}) {
        std::ifstream in(program / name, std::ios::binary);
        if (!in) {
            out.push_back(std::string(name) + " absent");
            continue;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        out.push_back(std::string(name) + " " + std::to_string(bytes.str().size()) + " bytes #" +
                      std::to_string(std::hash<std::string>{}(bytes.str())));
    }
    return out;
}

// Start-up makes the missing parameter files and writes the first part of the settings
// while the notice is up; a declined run still leaves the folder as it found it.
TEST_F(ScreenRun, DecliningTheNoticeLeavesTheParameterFilesAsTheRunFoundThem)
{
    for (bool withOldFiles : {false, true}) {
        SCOPED_TRACE(withOldFiles ? "files of another version there" : "no files there");
        std::vector<std::string> before;
        prepareProgram = [&](const frametest::fs::path& dir) {
            for (const char* name : {"NaviParams.tlf", "AddrParams.tlf", "HisTrackParams.tlf", "RPParams.tlf"}) {
                frametest::fs::remove(dir / name);
                if (withOldFiles) std::ofstream(dir / name, std::ios::binary) << "an older version's " << name;
            }
            // The foreign files are copied aside by the loads; the copy already there comes back.
            for (const char* name : {"NaviParams.tlf.bad", "HisTrackParams.tlf.bad", "RPParams.tlf.bad"})
                frametest::fs::remove(dir / name);
            if (withOldFiles) std::ofstream(dir / "RPParams.tlf.bad", std::ios::binary) << "a copy kept before";
            before = parameterFiles(dir);
        };
        RunResult r = run({{"key DOWN", SCREEN_STARTUP_NOTICE,
                            [&] {
                                EXPECT_NE(parameterFiles(program)[0], before[0]) << "start-up wrote no settings";
                            }},
                           {"tap 1", QDX_SCREEN_QUIT}});
        EXPECT_RUN_OK(r);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(parameterFiles(program), before);
    }
    prepareProgram = nullptr;
}

TEST_F(ScreenRun, TheDeclineModesOfTheNotice)
{
    auto focusIs = [](int want) { return [want] { EXPECT_EQ(qdx_scr_State()->startupNotice.focus, want); }; };
    struct Case {
        int mode;
        std::vector<Step> steps;
    } cases[] = {
        // No Decline: Escape does nothing, OK accepts.
        {0, {{"key ESCAPE", SCREEN_STARTUP_NOTICE, focusIs(0)}, {"key ENTER", SCREEN_MAIN_MAP}}},
        // Decline shows a message; the notice is back once it is closed.
        {2,
         {{"key ESCAPE", SCREEN_MESSAGE_BOX},
          {"key ENTER", SCREEN_STARTUP_NOTICE},
          {"tap 1", SCREEN_MESSAGE_BOX},
          {"snapshot decline-message"},
          {"tap 3", SCREEN_STARTUP_NOTICE}}},
        // The notice starts on Accept: the first OK enters the program; Decline, focused
        // with an arrow key, ends it.
        {1, {{"key ENTER", SCREEN_MAIN_MAP}}},
        {1, {{"key RIGHT", SCREEN_STARTUP_NOTICE, focusIs(1)}, {"key ENTER", QDX_SCREEN_QUIT}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE("decline mode " + std::to_string(c.mode));
        qdx_hmi_InitDeviceConfig(qdx_hmi_DeviceConfig());
        qdx_hmi_DeviceConfig()->noticeDeclineMode = c.mode;
        RunResult r = run(c.steps);
        EXPECT_RUN_OK(r);
    }
    qdx_hmi_InitDeviceConfig(qdx_hmi_DeviceConfig());
}

TEST_F(ScreenRun, WithoutTheExitSwitchTheMainMenuCannotBeLeftThroughItsExitItem)
{
    qdx_hmi_DeviceConfig()->exitButtonSwitch = 0;
    auto focusIs = [](int want) { return [want] { EXPECT_EQ(qdx_scr_State()->mainMenu.focus, want); }; };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP},
                 {"tap 9", SCREEN_MAIN_MENU},
                 {"tap 7", SCREEN_MAIN_MENU, focusIs(1)},  // not hit: the focus stays on back
                 {"tap 6", SCREEN_HELP_MENU},
                 {"key ESCAPE", SCREEN_MAIN_MENU, focusIs(6)},
                 {"key RIGHT", SCREEN_MAIN_MENU, focusIs(1)},  // nothing right of it: wraps to the top row
                 {"close", QDX_SCREEN_QUIT}});
    EXPECT_RUN_OK(r);
    qdx_hmi_DeviceConfig()->exitButtonSwitch = 1;
}

}  // namespace
