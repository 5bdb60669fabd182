// The warning point ahead's picture and approach bar, and the return to the map after a
// minute without input while the vehicle drives, through the real program.
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_imeport.h"
#include "input/ime_internal.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_points.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

TEST(WarningPoints, PictureByKindAndSpeedLimit)
{
    struct Case {
        int32_t kind, limit, picture;
    } const cases[] = {
        {1, 0, 1942},    {9, 80, 1942},   {12, 0, 1942}, {13, 0, 1942},  // the general picture
        {10, 0, 1942},   {11, -5, 1942},                                 // a speed kind without a limit
        {10, 45, 1944},  {10, 49, 1944},  {10, 50, 1945}, {10, 55, 1945},  // bands of 10 km/h
        {11, 169, 1956}, {10, 170, 0},    {10, 200, 0},                  // no picture from 170 on
        {0, 0, 0},       {14, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qdx_scr_WarningPicture(c.kind, c.limit), c.picture) << "kind " << c.kind << " limit " << c.limit;
}

TEST(WarningPoints, ApproachBarFillsAsTheVehicleNears)
{
    struct Case {
        double start, distance;
        int32_t shown;
    } const cases[] = {
        {800, 800, 0}, {800, 400, 12}, {800, 80, 22}, {800, 1, 24},
        // Without a first distance, or at the point itself, the bar is full.
        {-1, 400, 25}, {800, 0, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qdx_scr_WarningBarSegments(c.start, c.distance, 25), c.shown) << c.start << " " << c.distance;
}

// The vehicle drives at speed (the fix's unit, knots x 3600) with a fix of 5 satellites.
std::function<void()> driving(int32_t speed)
{
    return [speed] {
        GpsFix* f = qdx_hmi_Fix();
        f->speed = speed;
        f->flags = 1;
        f->satellites = 5;
        *qdx_hmi_GpsStatusWord() = 0;
    };
}

void openMenu()
{
    qdx_scr_MainMenuOpen(SCREEN_MAIN_MAP, 0);
    qdx_hmi_SetCurrentScreenId(SCREEN_MAIN_MENU);
    qdx_hmi_RedrawCurrentScreen();
}

TEST_F(ScreenRun, AMinuteWithoutInputWhileDrivingReturnsToTheMapOnce)
{
    const int32_t kmh20 = 38877, kmh15 = 29157;  // 20 km/h; just under 15 km/h
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, driving(kmh20)},
        {"wait 10", 0, openMenu},
        {"wait 55000", SCREEN_MAIN_MENU},
        {"wait 9000", SCREEN_MAIN_MAP},  // past 60 s since the last input
        // No input since: the report was used up.
        {"wait 10", 0, openMenu},
        {"wait 65000", SCREEN_MAIN_MENU},
        {"key DOWN", SCREEN_MAIN_MENU},
        {"wait 65000", SCREEN_MAIN_MAP},
        // Not above 15 km/h: the menu stays.
        {"wait 10", 0, driving(kmh15)},
        {"wait 10", 0, openMenu},
        {"key DOWN", SCREEN_MAIN_MENU},
        {"wait 65000", SCREEN_MAIN_MENU},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The return from a search screen: its text field and writing pads close with it, so that
// nothing of the input panel is left drawn over the map.
TEST_F(ScreenRun, TheReturnToTheMapWhileDrivingClosesTheTextField)
{
    // A unit with handwriting, the writing pads the panel shown first.
    auto handwriting = screentest::useHandwritingPads;
    auto fieldOpen = screentest::textFieldOpen;
    const int32_t kmh20 = 38877;
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, [&] {
             driving(kmh20)();
             handwriting();
         }},
        {"key F12", SCREEN_KEYWORD_SEARCH, fieldOpen(true)},
        {"wait 65000", SCREEN_MAIN_MAP, fieldOpen(false)},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

}  // namespace

namespace {

// The return from the sound page while the device plays a volume the page has not stored:
// the stored volume is played again, as the page's back gives it.
TEST_F(ScreenRun, TheReturnToTheMapWhileDrivingGivesTheDeviceTheStoredVolume)
{
    const int32_t kmh20 = 38877;
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, [&] {
             driving(kmh20)();
             qdx_scr_SetWaveVolume(0);
         }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 5", SCREEN_SETTINGS_MENU},
        {"tap 3", SCREEN_SOUND_SETTINGS},
        {"tap 6", SCREEN_SOUND_SETTINGS},
        {"key RIGHT", SCREEN_SOUND_SETTINGS, [] { ASSERT_EQ(qdx_scr_GetWaveVolume(), 8191u); }},
        {"wait 65000", SCREEN_MAIN_MAP,
         [] {
             EXPECT_EQ(qdx_hmi_GetParamRecord()->volume, 0);
             EXPECT_EQ(qdx_scr_GetWaveVolume(), 0u) << "the device kept the page's volume";
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

}  // namespace
