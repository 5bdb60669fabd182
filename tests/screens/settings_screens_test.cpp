// The settings menu and its pages through the real program: the menu's pages and ways out,
// the restore of the factory settings, and what each page stores on OK or leaves alone on
// back, checked in the settings record and in the settings file itself.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_textdraw.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"
#include "tests/screens/screen_harness.h"
#include "tests/screens/settings_fixture.h"

using namespace screentest;

namespace {

NaviParamRecord& params() { return *qdx_hmi_GetParamRecord(); }
int16_t menuPage() { return qdx_scr_State()->settings.menu.page; }

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ScreenRun, TheSettingsMenuPagesKeepTheirPlaceAndLeadBackToTheMainMenu)
{
    auto pageIs = [](int16_t want) { return [want] { EXPECT_EQ(menuPage(), want); }; };
    auto focusIs = [](int want) { return [want] { EXPECT_EQ(qdx_scr_State()->settings.menu.screen.focus, want); }; };
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        RunResult r = run(toSettingsMenu() + std::vector<Step>{
            {"snapshot settings1-" + size, SCREEN_SETTINGS_MENU, focusIs(1)},  // the focus starts on back
            {"tap 7", SCREEN_SETTINGS_MENU, pageIs(2)},
            {"snapshot settings2-" + size},
            {"tap 13", SCREEN_SETTINGS_MENU, pageIs(3)},
            {"snapshot settings3-" + size},
            {"tap 18", SCREEN_SETTINGS_MENU, pageIs(3)},  // the orientation tile is an empty slot
            {"tap 16", SCREEN_SETTINGS_MENU, pageIs(1)},
            {"tap 7", SCREEN_SETTINGS_MENU, pageIs(2)},
            {"key ESCAPE", SCREEN_MAIN_MENU},
            {"tap 5", SCREEN_SETTINGS_MENU, pageIs(1)},  // opened afresh: page 1 again
            {"tap 0", SCREEN_MAIN_MAP},
        }, w, h);
        EXPECT_RUN_OK(r);
    }
}

TEST_F(ScreenRun, RestoringTheFactorySettingsAsksFirstAndKeepsWhatTheUserCollected)
{
    std::vector<uint8_t> before;
    auto changeThings = [] {
        params().speedLimitClass0 = 100;
        params().dialect = 2;
        params().historyCount = 3;
        qdx_hmi_ParamFilesOfRun()->book->count = 2;
    };
    RunResult r = run(toSettingsMenu() + std::vector<Step>{
        {"tap 7", SCREEN_SETTINGS_MENU, changeThings},
        {"tap 13", SCREEN_SETTINGS_MENU, [&] { before = fileBytes(settingsFile()); }},
        {"tap 17", SCREEN_MESSAGE_BOX},
        {"snapshot restore-question"},
        {"key ESCAPE", SCREEN_SETTINGS_MENU, [&] {
             EXPECT_EQ(params().speedLimitClass0, 100) << "cancel changed a setting";
             EXPECT_EQ(fileBytes(settingsFile()), before) << "cancel wrote the settings file";
         }},
        {"tap 17", SCREEN_MESSAGE_BOX},
        {"tap 3", SCREEN_SETTINGS_MENU, [&] {
             EXPECT_EQ(params().speedLimitClass0, 120);
             EXPECT_EQ(params().dialect, 0);
             EXPECT_EQ(params().historyCount, 3) << "the destination history was dropped";
             EXPECT_EQ(qdx_hmi_ParamFilesOfRun()->book->count, 2) << "stored places were dropped";
             EXPECT_EQ(menuPage(), 3);
             std::vector<uint8_t> f = fileBytes(settingsFile());
             EXPECT_EQ(fileS16(f, 44), 120) << "the defaults were not written";
             EXPECT_EQ(fileS16(f, 70), 0);
             EXPECT_EQ(fileS16(f, 22), 3);
         }},
    });
    EXPECT_RUN_OK(r);
}

// Every page the menu opens, at the largest and the smallest screen, and back to the menu
// on the page it was opened from.
TEST_F(ScreenRun, EveryPageOfTheMenuOpensAndReturnsToTheMenuPageItCameFrom)
{
    struct Visit {
        const char* name;
        std::vector<std::string> taps;  // from menu page 1
        int32_t screen;
        std::string leave;
        int16_t menuPage;
    } visits[] = {
        {"display", {"tap 2"}, SCREEN_DISPLAY_SETTINGS, "tap 3", 1},
        {"route-preference", {"tap 4"}, SCREEN_ROUTE_PREFERENCE, "tap 9", 1},
        {"speed-alert", {"tap 7", "tap 8"}, SCREEN_SPEED_ALERT_SETTINGS, "tap 10", 2},
        {"poi-classes", {"tap 7", "tap 9"}, SCREEN_MAP_POI_CLASSES, "key ESCAPE", 2},
        {"navigation-options", {"tap 7", "tap 10"}, SCREEN_NAVIGATION_OPTIONS, "tap 12", 2},
        {"search-options", {"tap 7", "tap 11"}, SCREEN_SEARCH_OPTIONS, "tap 5", 2},
        {"address-voice", {"tap 7", "tap 12"}, SCREEN_ADDRESS_VOICE_SETTINGS, "tap 10", 2},
        {"guide-prompt", {"tap 7", "tap 13", "tap 15"}, SCREEN_GUIDE_PROMPT_OPTIONS, "tap 5", 3},
    };
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        std::vector<Step> steps = toSettingsMenu();
        for (const Visit& v : visits) {
            for (size_t i = 0; i < v.taps.size(); ++i)
                steps.push_back({v.taps[i], i + 1 == v.taps.size() ? v.screen : SCREEN_SETTINGS_MENU});
            steps.push_back({"snapshot " + std::string(v.name) + "-" + size});
            int16_t want = v.menuPage;
            steps.push_back({v.leave, SCREEN_SETTINGS_MENU, [want] { EXPECT_EQ(menuPage(), want); }});
            if (want == 2) steps.push_back({"tap 13", SCREEN_SETTINGS_MENU});
            if (want >= 2) steps.push_back({"tap 16", SCREEN_SETTINGS_MENU});
        }
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// The classes page's select-all, OK and back are its own buttons at every visit, not
// covered by the list's page buttons and rows: select-all acts, OK stores and leaves, and
// back works on the next visit.
TEST_F(ScreenRun, TheMapPoiClassesPageKeepsItsOwnButtons)
{
    // Select-all offers "all" while a row is unticked: two presses end with none ticked then.
    int wantMode = 0;
    RunResult r = run(toSettingsMenu() + std::vector<Step>{
        {"tap 7", SCREEN_SETTINGS_MENU},
        {"tap 9", SCREEN_MAP_POI_CLASSES, [&] { wantMode = qdx_scr_State()->settings.poiClasses.selectAll ? 2 : 3; }},
        {"tap 1", SCREEN_MAP_POI_CLASSES},
        {"tap 1", SCREEN_MAP_POI_CLASSES, [] {
             // The toggle wears the picture of what it does: "tick all" (556) or "clear" (560).
             const auto& s = qdx_scr_State()->settings.poiClasses;
             EXPECT_EQ(qdx_hmi_ButtonStore()[1].picNormal, qdx_scr_Picture(s.selectAll ? 556 : 560));
         }},
        {"tap 2", SCREEN_SETTINGS_MENU, [&] { EXPECT_EQ(qdx_hmi_Context()->displayOptions->poiClassMode, wantMode); }},
        {"tap 9", SCREEN_MAP_POI_CLASSES},
        {"tap 3", SCREEN_SETTINGS_MENU},
    });
    EXPECT_RUN_OK(r);
}

// The speed alert page draws each threshold ("%dkm/h", text size 3) centred in its field and
// cuts what does not fit: on every screen size the widest, "150km/h", fits, with the field's
// step buttons on the screen.
TEST_F(ScreenRun, TheSpeedAlertThresholdsFitTheirFieldsInEverySize)
{
    for (auto [w, h] : {std::pair{240, 320}, std::pair{240, 400}, std::pair{320, 240}, std::pair{400, 234},
                        std::pair{400, 240}, std::pair{480, 234}, std::pair{480, 240}, std::pair{480, 272},
                        std::pair{480, 640}, std::pair{640, 480}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RunResult r = run(toSettingsMenu() + std::vector<Step>{
            {"tap 7", SCREEN_SETTINGS_MENU},
            {"tap 8", SCREEN_SPEED_ALERT_SETTINGS, [w = w] {
                 const uint16_t* widest = reinterpret_cast<const uint16_t*>(u"150km/h");
                 for (int field = 11; field <= 13; ++field) {
                     const ScreenButton& b = qdx_hmi_ButtonStore()[field];
                     EXPECT_GE(qdx_hmi_UnitsPerLine(b.x2 + 1 - b.x1, qdx_hmi_FontSizeForKind(3)),
                               qdx_hmi_HalfWidthUnits(widest)) << "field " << field;
                 }
                 for (int step = 3; step <= 8; ++step) EXPECT_LT(qdx_hmi_ButtonStore()[step].x2, w) << "step " << step;
             }},
            {"tap 10", SCREEN_SETTINGS_MENU},
        }, w, h);
        EXPECT_RUN_OK(r);
    }
}

// The demonstration table (the sound, skin and dialect pages have theirs with the cases of
// those pages).
TEST_F(ScreenRun, EverySettingsPageStoresItsFieldOnOkAndNothingOnBack)
{
    FieldCase cases[] = {
        {"fixed day mode", {"tap 2"}, SCREEN_DISPLAY_SETTINGS, {"tap 12"}, "tap 2", "tap 3", REC + 7, 1, 1, 0},
        {"daytime start later", {"tap 2"}, SCREEN_DISPLAY_SETTINGS, {"tap 8"}, "tap 2", "tap 3", REC + 130, 2, 0, 30},
        {"daytime end earlier", {"tap 2"}, SCREEN_DISPLAY_SETTINGS, {"tap 9", "tap 9"}, "tap 2", "tap 3",
         REC + 132, 2, 19, 18},
        {"district after road name", {"tap 2"}, SCREEN_DISPLAY_SETTINGS, {"tap 1", "tap 20"}, "tap 2", "tap 3",
         REC + 60, 2, 1, 0},
        {"route preference", {"tap 4"}, SCREEN_ROUTE_PREFERENCE, {"tap 1"}, "tap 8", "tap 9",
         RSB + RSB_ROUTE_PREFERENCE, 2, 1, 8},
        {"least toll", {"tap 4"}, SCREEN_ROUTE_PREFERENCE, {"tap 3", "tap 3"}, "tap 8", "tap 9",
         RSB + RSB_ROUTE_PREFERENCE, 2, 1, 16},
        {"least toll switch", {"tap 4"}, SCREEN_ROUTE_PREFERENCE, {"tap 3"}, "tap 8", "tap 9",
         RSB + RSB_ROUTE_REQUEST + 112, 4, 0, 1},
        {"speed alert class 0", {"tap 7", "tap 8"}, SCREEN_SPEED_ALERT_SETTINGS, {"tap 3", "tap 3"}, "tap 9", "tap 10",
         REC + 44, 2, 120, 130},
        {"speed alert class 2 wraps", {"tap 7", "tap 8"}, SCREEN_SPEED_ALERT_SETTINGS, {"tap 8", "tap 8", "tap 8", "tap 8", "tap 8"},
         "tap 9", "tap 10", REC + 42, 2, 60, 90},
        {"speed alerts all off", {"tap 7", "tap 8"}, SCREEN_SPEED_ALERT_SETTINGS, {"tap 14"}, "tap 9", "tap 10",
         REC + 40, 2, 0, 1},
        {"guidance panel", {"tap 7", "tap 10"}, SCREEN_NAVIGATION_OPTIONS, {"tap 2"}, "tap 11", "tap 12",
         REC + 0, 1, 1, 0},
        {"auto zoom", {"tap 7", "tap 10"}, SCREEN_NAVIGATION_OPTIONS, {"tap 1", "tap 1"}, "tap 11", "tap 12",
         REC + 78, 2, 0, 1},
        {"demo loop", {"tap 7", "tap 10"}, SCREEN_NAVIGATION_OPTIONS, {"tap 10", "tap 4"}, "tap 11", "tap 12",
         REC + 20986, 2, 0, 1},
        {"district from position", {"tap 7", "tap 11"}, SCREEN_SEARCH_OPTIONS, {"tap 0"}, "tap 4", "tap 5",
         REC + 62, 2, 1, 0},
        {"search popup", {"tap 7", "tap 11"}, SCREEN_SEARCH_OPTIONS, {"tap 1"}, "tap 4", "tap 5",
         REC + 100, 4, 1, 0},
        {"place voice range", {"tap 7", "tap 12"}, SCREEN_ADDRESS_VOICE_SETTINGS, {"tap 2"}, "tap 11", "tap 10",
         REC + 58, 2, 100, 300},
        {"place voice off", {"tap 7", "tap 12"}, SCREEN_ADDRESS_VOICE_SETTINGS, {"tap 4"}, "tap 11", "tap 10",
         REC + 13, 1, 1, 0},
        {"route menu after calculation", {"tap 7", "tap 13", "tap 15"}, SCREEN_GUIDE_PROMPT_OPTIONS, {"tap 1"}, "tap 4", "tap 5",
         REC + 82, 2, 1, 0},
    };
    for (const FieldCase& c : cases) runFieldCase(*this, c);
}

}  // namespace

namespace {

// The classes page's store, on its own: what reaches the display options and the settings
// record for a choice, and that the longest choice the page offers still leaves the field
// after the record's class list alone.
TEST(MapPoiClassesStore, TheChoiceReachesBothListsAndTheLongestOneStaysInsideTheRecord)
{
    struct Case {
        const char* name;
        std::vector<int32_t> codes;  // the rows, the default class last
        std::vector<int> ticked;     // row indexes
        int mode, displayCount, recordCount, has1210, lastRecordCode;
    };
    std::vector<int32_t> full;
    for (int i = 0; i < POI_CLASS_CATEGORIES; ++i) full.push_back(i == 100 ? 1201 : 2000 + i);
    full.push_back(1210);
    std::vector<int> allCategories;
    for (int i = 0; i < POI_CLASS_CATEGORIES; ++i) allCategories.push_back(i);
    std::vector<int> allRows = allCategories;
    allRows.push_back(POI_CLASS_CATEGORIES);
    Case cases[] = {
        {"nothing ticked", {1201, 1300, 1210}, {}, 2, 0, 0, 0, 0},
        {"the parent alone brings the default class", {1300, 1201, 1210}, {1}, 3, 1, 2, 0, 1210},
        {"both, in ascending order", {1300, 1201, 1210}, {0, 1, 2}, 3, 3, 3, 1, 1300},
        {"every category and the parent", full, allCategories, 3, QDX_DISPLAY_CLASSES, 200, 0, 1210},
        {"every row", full, allRows, 3, QDX_DISPLAY_CLASSES, 200, 1, 2198},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> shown(c.codes.size(), 0);
        for (int i : c.ticked) shown[i] = 1;
        MapDisplayOptions display{};
        NaviParamRecord params{};
        params.reminderSwitch = 0x5A5A;  // the field after the class list
        qdx_scr_MapPoiClassesSave(c.codes.data(), shown.data(), (int)c.codes.size(), &display, &params);
        EXPECT_EQ(display.poiClassMode, c.mode);
        EXPECT_EQ(display.classCount, c.displayCount);
        EXPECT_TRUE(std::is_sorted(display.classCodes, display.classCodes + display.classCount));
        EXPECT_EQ(params.poiClassCount, c.recordCount);
        EXPECT_EQ(params.poiClassHas1210, c.has1210);
        if (c.recordCount > 0) {
            EXPECT_EQ(params.poiClasses[c.recordCount - 1], c.lastRecordCode);
        }
        EXPECT_EQ(params.reminderSwitch, 0x5A5A) << "the class list ran into the next field";
    }
}

}  // namespace
