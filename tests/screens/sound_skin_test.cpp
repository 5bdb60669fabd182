// The sound page, the skin page and the orientation page through the real program: the
// volume heard at once and stored only by OK, the sample and the stored mute byte, the skin
// and colour previews and what back puts back, and a display that refuses to turn.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "base/qdx_bytes.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_resources.h"
#include "core/hmi_system.h"
#include "guidance/vc.h"
#include "guidance/vc_internal.h"
#include "layouts/lay.h"
#include "mapview/md_internal.h"
#include "platform/qdx_plat.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"
#include "tests/screens/screen_harness.h"
#include "tests/screens/settings_fixture.h"
#include "tools/resbuild/resbuild.h"
#include "tools/stylebuild/stylewriter.h"

using namespace screentest;

namespace {

NaviParamRecord& params() { return *qdx_hmi_GetParamRecord(); }
const SoundSettingsState& sound() { return qdx_scr_State()->settings.sound; }
uint32_t spoken() { return qdx_vc_State()->spoken; }
// The recorded voice: its sample counts as spoken even where the run hands the voice no
// output buffers.
void storeRecordedVoice() { qdx_core_PutLeS16(qdx_hmi_Context()->routeState->bytes + VC_ROUTE_STATE_TTS_VOICE, 0); }

// The window's pixels as they were last presented.
std::vector<uint16_t> framePixels()
{
    QdxPixels px{};
    std::vector<uint16_t> out;
    if (qdx_plat_LockWindowPixels(qdx_hmi_GetMainWindow(), &px) != 0) return out;
    for (int y = 0; y < px.height; ++y) out.insert(out.end(), px.pixels + y * px.pitch, px.pixels + y * px.pitch + px.width);
    qdx_plat_UnlockWindowPixels(qdx_hmi_GetMainWindow(), 0, 0, 0, 0);
    return out;
}

// The demonstration table of these pages: each edit is dropped by back, leaving the settings
// file as it was byte for byte, and stored by OK. The prompt flags' bit 11 is guidance's own,
// set by default; the colour sets are the two written into the resource folder.
TEST_F(ScreenRun, TheSoundSkinAndDialectPagesStoreTheirFieldOnOkAndNothingOnBack)
{
    FieldCase cases[] = {
        {"mute", {"tap 3"}, SCREEN_SOUND_SETTINGS, {"tap 7"}, "tap 2", "tap 3", REC + 19, 1, 0, 1},
        {"recorded voice", {"tap 3"}, SCREEN_SOUND_SETTINGS, {"tap 9"}, "tap 2", "key ESCAPE",
         RSB + VC_ROUTE_STATE_TTS_VOICE, 2, 1, 0},
        {"reminder off", {"tap 3"}, SCREEN_SOUND_SETTINGS, {"tap 1", "tap 13"}, "tap 2", "tap 3", REC + 21796, 4, 1, 0},
        {"reminder every 5 km", {"tap 3"}, SCREEN_SOUND_SETTINGS, {"tap 1", "tap 16"}, "tap 2", "tap 3",
         RSB + VC_ROUTE_STATE_PROMPT_FLAGS, 1, 2, 5},
        {"GPS state announcements", {"tap 3"}, SCREEN_SOUND_SETTINGS, {"tap 1", "tap 18"}, "tap 2", "tap 3", REC + 72, 2, 0, 1},
        {"far prompts off", {"tap 3"}, SCREEN_SOUND_SETTINGS, {"tap 1", "tap 1", "tap 23"}, "tap 2", "tap 3",
         RSB + VC_ROUTE_STATE_PROMPT_FLAGS + 1, 1, 0x08, 0x88},
        {"near prompts off", {"tap 3"}, SCREEN_SOUND_SETTINGS, {"tap 1", "tap 1", "tap 28"}, "tap 2", "tap 3",
         RSB + VC_ROUTE_STATE_PROMPT_FLAGS + 1, 1, 0x08, 0x28},
        {"skin 2", {"tap 6"}, SCREEN_SKIN_SETTINGS, {"tap 2"}, "tap 9", "tap 8", REC + 64, 2, 1, 2},
        {"colour set 0", {"tap 6"}, SCREEN_SKIN_SETTINGS, {"tap 6"}, "tap 9", "key ESCAPE", REC + 66, 2, 1, 0},
        {"Cantonese prompts", {"tap 5"}, SCREEN_VOICE_DIALECT, {"tap 1"}, "tap 9", "tap 8", REC + 70, 2, 0, 1},
    };
    prepareProgram = [](const frametest::fs::path& program) { writeStyleSets(program, 800, 480); };
    for (const FieldCase& c : cases) runFieldCase(*this, c);
}

// Each row of the dialect page is captioned with the language its choice is spoken in: the
// caption of dialect d names the pack voice that dialect loads (the fourth row's Northeastern
// Mandarin is read by a Mandarin speaker).
TEST(DialectPage, EachRowNamesTheLanguageItsPromptsAreSpokenIn)
{
    PictureTable pictures;
    std::string error;
    ASSERT_TRUE(qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &pictures, &error))
        << error;
    const PictureRun* rows = nullptr;
    for (const PictureRun& r : pictures.runs)
        if (r.first == 610) rows = &r;  // the four rows' button families
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->labels.size(), 4u);
    const std::pair<int32_t, std::vector<std::string>> languages[] = {
        {VPK_VOICE_MANDARIN, {"普通话", "东北话"}}, {VPK_VOICE_CANTONESE, {"粤语"}}, {VPK_VOICE_ENGLISH, {"英语"}}};
    for (int16_t dialect = 0; dialect < 4; ++dialect) {
        SCOPED_TRACE(rows->labels[dialect]);
        int32_t voice = qdx_vc_VoiceOfDialect(dialect);
        const std::vector<std::string>* names = nullptr;
        for (const auto& [v, n] : languages)
            if (v == voice) names = &n;
        ASSERT_TRUE(names) << "voice " << voice;
        EXPECT_NE(std::find(names->begin(), names->end(), rows->labels[dialect]), names->end())
            << "dialect " << dialect << " is spoken by voice " << voice;
    }
}

// Where the sound page's volume track lies at 800x480: the knob runs from b to a, the track
// is 56 pixels high from y 71. The first step of each case checks the layout still says so.
constexpr int TRACK_B = 246, TRACK_A = 619, TRACK_MID_Y = 99, PER_PIXEL = 0xFFFF / (TRACK_A - TRACK_B);
void expectTrackAsAssumed()
{
    const SoundSettingsGeometry& g = qdx_lay_Store()->settingsPages.soundSettings;
    ASSERT_EQ(g.volumeKnobMinX, TRACK_B);
    ASSERT_EQ(g.volumeKnobMaxX, TRACK_A);
    ASSERT_LE(g.volumeTrackY, TRACK_MID_Y);
    ASSERT_GE(g.volumeTrackY + qdx_scr_PictureHeight(680), TRACK_MID_Y);
}

TEST_F(ScreenRun, TheVolumeIsHeardAtOnceAndBackGivesTheDeviceTheStoredVolumeAgain)
{
    auto deviceIs = [](uint32_t v) {
        return [v] {
            EXPECT_EQ(qdx_scr_GetWaveVolume(), v);
            EXPECT_EQ(sound().volume, (int32_t)v);
        };
    };
    uint32_t samples = 0;
    std::vector<Step> steps = toSettingsMenu();
    // The device is silent when the page opens: the page starts from its volume.
    steps.back().check = [] {
        qdx_scr_SetWaveVolume(0);
        storeRecordedVoice();
    };
    steps.push_back({"tap 3", SCREEN_SOUND_SETTINGS, [&] {
                         expectTrackAsAssumed();
                         EXPECT_EQ(params().volume, 0);
                         EXPECT_EQ(button(6).x1, TRACK_B) << "the knob of volume 0 stands at the track's start";
                         samples = spoken();
                     }});
    steps.push_back({"tap 6", SCREEN_SOUND_SETTINGS, [] { EXPECT_EQ(sound().screen.focus, 6); }});
    for (int i = 1; i <= 8; ++i) steps.push_back({"key RIGHT", SCREEN_SOUND_SETTINGS, deviceIs(8191u * i)});
    steps.push_back({"key RIGHT", SCREEN_SOUND_SETTINGS, deviceIs(0xFFFF)});
    steps.push_back({"key LEFT", SCREEN_SOUND_SETTINGS, [&] {
                         deviceIs(0xFFFF - 8191)();
                         EXPECT_EQ(sound().screen.focus, 6) << "the arrows moved the focus off the knob";
                         // The press on the knob once, then every step.
                         EXPECT_EQ(spoken(), samples + 11) << "the sample was not spoken each time";
                     }});
    // A press on the track left of the knob sets the volume there.
    steps.push_back({"pen down " + std::to_string(TRACK_B + 20) + " " + std::to_string(TRACK_MID_Y), SCREEN_SOUND_SETTINGS,
                     deviceIs(20 * PER_PIXEL)});
    steps.push_back({"pen up " + std::to_string(TRACK_B + 20) + " " + std::to_string(TRACK_MID_Y)});
    // The knob dragged to the middle: the volume follows while the pen is held.
    int knob = TRACK_B + 20 + 5, to = TRACK_B + 200;
    steps.push_back({"pen down " + std::to_string(knob) + " " + std::to_string(TRACK_MID_Y)});
    steps.push_back({"pen move " + std::to_string(to) + " " + std::to_string(TRACK_MID_Y)});
    steps.push_back({"wait 400", SCREEN_SOUND_SETTINGS, deviceIs(200 * PER_PIXEL)});
    steps.push_back({"pen up " + std::to_string(to) + " " + std::to_string(TRACK_MID_Y), SCREEN_SOUND_SETTINGS, [] {
                         EXPECT_EQ(button(6).x1, TRACK_B + 200) << "the knob did not follow the volume";
                         EXPECT_EQ(params().volume, 0) << "moving the volume stored it";
                     }});
    steps.push_back({"tap 3", SCREEN_SETTINGS_MENU, [&] {
                         EXPECT_EQ(qdx_scr_GetWaveVolume(), 0u) << "back left the device at the page's volume";
                         EXPECT_EQ(params().volume, 0);
                         EXPECT_EQ(fileS32(fileBytes(settingsFile()), 124), 0) << "a moved volume reached the file";
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Left with the map key the sound page gives the device the stored volume back, as back
// does: the volume moved on the page was never taken.
TEST_F(ScreenRun, TheMapKeyLeavesTheSoundPageWithTheStoredVolume)
{
    std::vector<Step> steps = toSettingsMenu();
    steps.back().check = [] {
        qdx_scr_SetWaveVolume(0);
        storeRecordedVoice();
    };
    steps.push_back({"tap 3", SCREEN_SOUND_SETTINGS});
    steps.push_back({"tap 6", SCREEN_SOUND_SETTINGS});
    steps.push_back({"key RIGHT", SCREEN_SOUND_SETTINGS, [] { ASSERT_EQ(qdx_scr_GetWaveVolume(), 8191u); }});
    steps.push_back({"key F14", SCREEN_MAIN_MAP, [] {
                         EXPECT_EQ(qdx_scr_GetWaveVolume(), 0u) << "the device kept the page's volume";
                         EXPECT_EQ(params().volume, 0);
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The volume stepped down on the map is the volume of the next start: the device keeps both
// channels, the settings record one channel's volume, and the next step goes on from it.
TEST_F(ScreenRun, TheVolumeStepsOnFromTheStoredVolumeAfterARestart)
{
    constexpr int32_t stepped = 52428 - 8191;
    auto volumeIs = [](int32_t v) {
        return [v] {
            EXPECT_EQ(params().volume, v);
            EXPECT_EQ(qdx_plat_WaveOutGetVolume(), (uint32_t)v | (uint32_t)v << 16) << "one channel louder than the other";
        };
    };
    RunResult first = run({
        {"tap 0", SCREEN_MAIN_MAP, volumeIs(52428)},
        {"key F7", SCREEN_MAIN_MAP},
        {"key F7", SCREEN_MAIN_MAP, volumeIs(stepped)},
    });
    EXPECT_RUN_OK(first);
    EXPECT_EQ(fileS32(fileBytes(settingsFile()), 124), stepped);
    RunResult again = run({
        {"tap 0", SCREEN_MAIN_MAP, volumeIs(stepped)},
        {"key F6", SCREEN_MAIN_MAP},
        {"key F6", SCREEN_MAIN_MAP, volumeIs(stepped + 8191)},
    });
    EXPECT_RUN_OK(again);
    EXPECT_EQ(fileS32(fileBytes(settingsFile()), 124), stepped + 8191);
}

// The map screens' volume bar lends its knob to the sound page's drag: held and moved up the
// upright bar, the volume follows the pen until it is lifted.
TEST_F(ScreenRun, TheMapVolumeKnobIsDraggedAlongTheUprightBar)
{
    auto post = [](uint32_t message, int x, int y) {
        qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), message, message == WM_LBUTTONUP ? 0 : 1, qdx_plat_MakeLParam(x, y));
    };
    int32_t expected = 0;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP},
        {"tap 0", SCREEN_MAIN_MAP, [&] {
             ASSERT_TRUE(qdx_hmi_ScreenDraw()->volumeBarShown);
             params().volume = 0;  // the knob at the bottom of the bar
             // The pen follows the knob's track, whose ends lie inside the bar's.
             VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
             const VolumeBarGeometry& t = qdx_lay_Store()->volumeBar;
             int x = g.left + g.width / 2, middle = (t.volumeKnobZeroY + t.volumeKnobFullY) / 2;
             expected = (t.volumeKnobZeroY - middle) * (0xFFFF / (t.volumeKnobZeroY - t.volumeKnobFullY));
             post(WM_LBUTTONDOWN, x, t.volumeKnobZeroY);  // on the knob
             post(WM_MOUSEMOVE, x, middle);
         }},
        {"wait 400", SCREEN_MAIN_MAP, [&] {
             EXPECT_EQ(params().volume, expected) << "the volume did not follow the knob";
             EXPECT_EQ(qdx_scr_GetWaveVolume(), (uint32_t)expected);
             VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
             const VolumeBarGeometry& t = qdx_lay_Store()->volumeBar;
             post(WM_LBUTTONUP, g.left + g.width / 2, (t.volumeKnobZeroY + t.volumeKnobFullY) / 2);
         }},
        {"wait 10", SCREEN_MAIN_MAP, [&] {
             EXPECT_EQ(params().volume, expected);
             EXPECT_TRUE(qdx_hmi_ScreenDraw()->volumeBarShown);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The sample follows the stored mute byte, not the page's choice.
TEST_F(ScreenRun, TheSampleIsSilentWhileTheStoredMuteByteIsSet)
{
    uint32_t samples = 0;
    std::vector<Step> steps = toSettingsMenu();
    steps.back().check = storeRecordedVoice;
    steps.push_back({"tap 3", SCREEN_SOUND_SETTINGS, [&] {
                         params().muted = 1;
                         samples = spoken();
                     }});
    steps.push_back({"tap 9", SCREEN_SOUND_SETTINGS, [] { EXPECT_EQ(sound().muted, 0); }});  // recorded voice
    steps.push_back({"tap 6", SCREEN_SOUND_SETTINGS});
    steps.push_back({"key RIGHT", SCREEN_SOUND_SETTINGS, [&] {
                         EXPECT_EQ(spoken(), samples) << "a sample was spoken while muted";
                         params().muted = 0;
                     }});
    steps.push_back({"key RIGHT", SCREEN_SOUND_SETTINGS, [&] { EXPECT_EQ(spoken(), samples + 1); }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Switching between the recorded and the synthesised voice gives the speech engine the
// speaker of the stored dialect, and the Mandarin one for recorded prompts, each time.
TEST_F(ScreenRun, SwitchingTheVoiceGivesTheEngineTheSpeakerOfTheDialect)
{
    auto speakerIs = [](int32_t want) { return [want] { EXPECT_EQ(qdx_vc_State()->tts.speaker, want); }; };
    std::vector<Step> steps = toSettingsMenu();
    steps.back().check = [] {
        params().dialect = 2;  // English
        storeRecordedVoice();
    };
    for (int round = 0; round < 2; ++round) {
        steps.push_back({"tap 3", SCREEN_SOUND_SETTINGS});
        steps.push_back({"tap 10", SCREEN_SOUND_SETTINGS});  // synthesised
        steps.push_back({"tap 2", SCREEN_SETTINGS_MENU, speakerIs(14)});
        steps.push_back({"tap 3", SCREEN_SOUND_SETTINGS});
        steps.push_back({"tap 9", SCREEN_SOUND_SETTINGS});  // recorded
        steps.push_back({"tap 2", SCREEN_SETTINGS_MENU, speakerIs(3)});
    }
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

TEST_F(ScreenRun, TheReminderIntervalWrapsAndAnOddStoredValueIsStoredAsTwoKilometres)
{
    auto interval = [](int16_t want) { return [want] { EXPECT_EQ(sound().intervalIndex, want); }; };
    auto promptFlags = [] {
        return qdx_core_GetLeU32(qdx_hmi_Context()->routeState->bytes + VC_ROUTE_STATE_PROMPT_FLAGS);
    };
    std::vector<Step> steps = toSettingsMenu();
    steps.back().check = [] {
        uint8_t* r = qdx_hmi_Context()->routeState->bytes + VC_ROUTE_STATE_PROMPT_FLAGS;
        qdx_core_PutLeU32(r, 0x00010007u);  // 7 km, and a bit of guidance's own
    };
    steps.push_back({"tap 3", SCREEN_SOUND_SETTINGS, interval(0)});
    steps.push_back({"tap 1", SCREEN_SOUND_SETTINGS});
    steps.push_back({"tap 15", SCREEN_SOUND_SETTINGS, interval(2)});
    steps.push_back({"tap 16", SCREEN_SOUND_SETTINGS, interval(0)});
    steps.push_back({"tap 16", SCREEN_SOUND_SETTINGS, interval(1)});
    steps.push_back({"tap 15", SCREEN_SOUND_SETTINGS, interval(0)});
    // The reminder off: its interval cannot be changed, and OK still stores it.
    steps.push_back({"tap 13", SCREEN_SOUND_SETTINGS, [] {
                         EXPECT_EQ(button(15).state, BUTTON_DISABLED);
                         EXPECT_EQ(button(16).state, BUTTON_DISABLED);
                         EXPECT_EQ(button(17).state, BUTTON_DISABLED);
                     }});
    steps.push_back({"tap 16", SCREEN_SOUND_SETTINGS, interval(0)});
    steps.push_back({"tap 2", SCREEN_SETTINGS_MENU, [&] {
                         EXPECT_EQ(promptFlags(), 0x00010002u) << "the interval or guidance's bits went wrong";
                         EXPECT_EQ(params().reminderSwitch, 0);
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

uint32_t mapDayColour() { return qdx_md_GetMapView()->styles.dayColours[0]; }

// The skin and the colour set preview at once; back puts the stored ones back, so that the
// menu looks as it did before, and only OK keeps them.
TEST_F(ScreenRun, SkinAndColourPreviewsAreUndoneByBackAndKeptByOk)
{
    prepareProgram = [](const frametest::fs::path& program) { writeStyleSets(program, 800, 480); };
    std::vector<uint16_t> menuFrame, skinPage;
    std::vector<uint8_t> before;
    std::vector<Step> steps = toSettingsMenu();
    steps.push_back({"tap 6", SCREEN_SKIN_SETTINGS, [&] {
                         EXPECT_EQ(params().mapColorSet, 1);
                         EXPECT_EQ(mapDayColour(), SET2_COLOUR) << "start-up did not load the stored colour set";
                         EXPECT_EQ(button(4).state, BUTTON_DISABLED) << "a third colour set was offered";
                     }});
    steps.push_back({"snapshot skin-page-800x480", SCREEN_SKIN_SETTINGS, [&] { skinPage = framePixels(); }});
    steps.push_back({"tap 8", SCREEN_SETTINGS_MENU, [&] {
                         menuFrame = framePixels();
                         before = fileBytes(settingsFile());
                     }});
    steps.push_back({"tap 6", SCREEN_SKIN_SETTINGS});
    steps.push_back({"tap 2", SCREEN_SKIN_SETTINGS});
    steps.push_back({"tap 6", SCREEN_SKIN_SETTINGS, [&] {
                         EXPECT_EQ(mapDayColour(), SET1_COLOUR) << "the colour set was not previewed";
                         EXPECT_NE(framePixels(), skinPage) << "the skin was not previewed";
                     }});
    steps.push_back({"snapshot skin-preview-800x480"});
    steps.push_back({"tap 8", SCREEN_SETTINGS_MENU, [&] {
                         EXPECT_EQ(params().skin, 1);
                         EXPECT_EQ(mapDayColour(), SET2_COLOUR) << "back left the previewed colours on the map";
                         EXPECT_TRUE(framePixels() == menuFrame) << "back did not bring the first skin back";
                         EXPECT_EQ(fileBytes(settingsFile()), before) << "back wrote the settings file";
                     }});
    steps.push_back({"tap 6", SCREEN_SKIN_SETTINGS});
    steps.push_back({"tap 2", SCREEN_SKIN_SETTINGS});
    steps.push_back({"tap 6", SCREEN_SKIN_SETTINGS});
    steps.push_back({"tap 9", SCREEN_SETTINGS_MENU, [&] {
                         std::vector<uint8_t> f = fileBytes(settingsFile());
                         EXPECT_EQ(fileS16(f, 64), 2);
                         EXPECT_EQ(fileS16(f, 66), 0);
                         EXPECT_EQ(mapDayColour(), SET1_COLOUR);
                         EXPECT_FALSE(framePixels() == menuFrame) << "OK did not keep the second skin";
                     }});
    steps.push_back({"snapshot skin-kept-800x480"});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A point from another program shown while the skin page previews another skin and colour
// set, or while the sound page lets the device play a volume not yet stored: the program
// leaves the page as its back does, so that the map shows and plays what the settings hold.
TEST_F(ScreenRun, ADestinationFromAnotherProgramLeavesThePreviewsOfTheSettingsPages)
{
    prepareProgram = [](const frametest::fs::path& program) { writeStyleSets(program, 800, 480); };
    struct Case {
        const char* name;
        int32_t page;
        std::vector<Step> preview;
        std::function<void()> afterwards;
    };
    const Case cases[] = {
        {"skin and colours",
         SCREEN_SKIN_SETTINGS,
         {{"tap 6", SCREEN_SKIN_SETTINGS},
          {"tap 2", SCREEN_SKIN_SETTINGS},
          {"tap 6", SCREEN_SKIN_SETTINGS,
           [] {
               ASSERT_EQ(qdx_hmi_System()->resources->skinIndex, 1) << "the skin was not previewed";
               ASSERT_EQ(mapDayColour(), SET1_COLOUR) << "the colour set was not previewed";
           }}},
         [] {
             EXPECT_EQ(params().skin, 1);
             EXPECT_EQ(params().mapColorSet, 1);
             EXPECT_EQ(qdx_hmi_System()->resources->skinIndex, 0) << "the previewed skin stayed loaded";
             EXPECT_EQ(mapDayColour(), SET2_COLOUR) << "the previewed colours stayed on the map";
         }},
        {"volume",
         SCREEN_SOUND_SETTINGS,
         {{"tap 3", SCREEN_SOUND_SETTINGS},
          {"tap 6", SCREEN_SOUND_SETTINGS},
          {"key RIGHT", SCREEN_SOUND_SETTINGS, [] { ASSERT_EQ(qdx_scr_GetWaveVolume(), 8191u); }}},
         [] {
             EXPECT_EQ(params().volume, 0);
             EXPECT_EQ(qdx_scr_GetWaveVolume(), 0u) << "the device kept the page's volume";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps = toSettingsMenu();
        steps.back().check = [] { qdx_scr_SetWaveVolume(0); };
        for (const Step& s : c.preview) steps.push_back(s);
        steps.push_back({"wait 0", c.page, [] {
                             const CurrentPosition* pos = qdx_hmi_Context()->position;
                             sendDestination(-1, pos->x, pos->y);
                         }});
        steps.push_back({"wait 0", SCREEN_MAP_BROWSE, c.afterwards});
        RunResult r = run(steps);
        EXPECT_RUN_OK(r);
    }
}

// The window closed while the skin page previews the second skin: the stored skin is what
// the next start shows, not the one the user did not take.
TEST_F(ScreenRun, ClosingOverASkinPreviewKeepsTheStoredSkin)
{
    std::vector<Step> steps = toSettingsMenu();
    steps.push_back({"tap 6", SCREEN_SKIN_SETTINGS});
    steps.push_back({"tap 2", SCREEN_SKIN_SETTINGS,
                     [] { ASSERT_EQ(qdx_hmi_System()->resources->skinIndex, 1) << "the skin was not previewed"; }});
    steps.push_back({"close", QDX_SCREEN_QUIT});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(fileS16(fileBytes(settingsFile()), 64), 1);
}

// The search and view-mode keys do not leave the skin page: they would leave it with the
// previewed skin loaded and its number in the settings record, which the next save writes.
TEST_F(ScreenRun, TheSearchAndViewModeKeysLeaveTheSkinPreviewWhereItIs)
{
    std::vector<Step> steps = toSettingsMenu();
    steps.push_back({"tap 6", SCREEN_SKIN_SETTINGS});
    steps.push_back({"tap 2", SCREEN_SKIN_SETTINGS,
                     [] { ASSERT_EQ(qdx_hmi_System()->resources->skinIndex, 1) << "the skin was not previewed"; }});
    steps.push_back({"key F12", SCREEN_SKIN_SETTINGS});
    steps.push_back({"key F11", SCREEN_SKIN_SETTINGS, [] { EXPECT_EQ(params().viewMode, 0); }});
    steps.push_back({"tap 8", SCREEN_SETTINGS_MENU, [] {
                         EXPECT_EQ(params().skin, 1);
                         EXPECT_EQ(qdx_hmi_System()->resources->skinIndex, 0) << "back did not put the first skin back";
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A volume key on the skin page gives the skin of entry back and the page stays: it then
// shows that skin chosen, so that OK stores the skin the screens are drawn in.
TEST_F(ScreenRun, AVolumeKeyOnTheSkinPageLeavesItShowingTheSkinOfEntry)
{
    std::vector<Step> steps = toSettingsMenu();
    steps.push_back({"tap 6", SCREEN_SKIN_SETTINGS});
    steps.push_back({"tap 2", SCREEN_SKIN_SETTINGS, [] {
                         ASSERT_EQ(qdx_hmi_System()->resources->skinIndex, 1) << "the skin was not previewed";
                         InputEvent up{QDX_INPUT_KEY, 12, 0, 0};
                         qdx_hmi_DispatchInput(&up);
                     }});
    steps.push_back({"wait 0", SCREEN_SKIN_SETTINGS, [] {
                         EXPECT_EQ(qdx_hmi_System()->resources->skinIndex, 0) << "the preview stayed";
                         EXPECT_EQ(qdx_scr_State()->settings.skin.skin, 1) << "the page still shows the previewed skin";
                     }});
    steps.push_back({"tap 9", SCREEN_SETTINGS_MENU, [] {
                         EXPECT_EQ(params().skin, 1);
                         EXPECT_EQ(qdx_hmi_System()->resources->skinIndex, 0);
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The orientation page is not on the menu (its tile is an empty slot): it is opened as the
// menu would open it. This display cannot turn.
TEST_F(ScreenRun, AnOrientationTheDisplayRefusesKeepsTheStoredFlagAndSaysSo)
{
    ScreenButton displayTile{};
    std::vector<uint8_t> before;
    auto openPage = [] { qdx_hmi_OpenScreen(SCREEN_SETTINGS_MENU, SCREEN_ORIENTATION_SETTINGS, 0); };
    std::vector<Step> steps = toSettingsMenu();
    steps.back().check = [&] {
        displayTile = button(2);
        before = fileBytes(settingsFile());
        openPage();
    };
    // OK without a change: neither the file nor the display.
    steps.push_back({"tap 4", SCREEN_SETTINGS_MENU, [&] {
                         EXPECT_EQ(fileBytes(settingsFile()), before);
                         openPage();
                     }});
    steps.push_back({"tap 1", SCREEN_ORIENTATION_SETTINGS, [] {
                         EXPECT_EQ(qdx_scr_State()->settings.orientation.portrait, 1);
                     }});
    steps.push_back({"tap 4", SCREEN_SETTINGS_MENU, [&] {
                         EXPECT_EQ(params().portrait, 0) << "the refused orientation was kept";
                         EXPECT_EQ(fileBytes(settingsFile())[NAVI_PARAMS_RECORD_OFFSET + 10], 0);
                         EXPECT_NE(fileBytes(settingsFile()), before) << "the settings file was not written";
                         EXPECT_EQ(button(2).x1, displayTile.x1) << "the landscape layout did not come back";
                         EXPECT_EQ(button(2).y2, displayTile.y2);
                     }});
    steps.push_back({"snapshot orientation-refused-800x480"});
    testing::internal::CaptureStderr();
    RunResult r = run(steps);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_RUN_OK(r);
    const std::string warning = "message box [Warning]: System don't support the operation!(100)";
    size_t first = said.find(warning);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(warning, first + warning.size()), std::string::npos) << "the warning came more than once";
}

// A unit whose display turns, 240 x 320 turned to landscape and back: the settings menu
// comes back laid out for the turned screen, and the map after it is drawn over the whole
// turned screen, not into the old width and height beside what the menu left there.
TEST_F(ScreenRun, ATurnedDisplayLaysTheScreensOutForTheTurnedSize)
{
    struct Turns {
        Turns() { qdx_plat_SetDisplayTurns(true); }
        ~Turns() { qdx_plat_SetDisplayTurns(false); }
    } turns;
    auto openPage = [] { qdx_hmi_OpenScreen(SCREEN_SETTINGS_MENU, SCREEN_ORIENTATION_SETTINGS, 0); };
    // The screen's size as every record that keeps it sees it, and the buttons inside it.
    auto expectScreen = [](int w, int h, int buttons) {
        const NaviContext* ctx = qdx_hmi_Context();
        EXPECT_EQ(ctx->screenWidth, w);
        EXPECT_EQ(ctx->screenHeight, h);
        EXPECT_EQ(qdx_hmi_Widgets()->config.screenWidth, w);
        const MapViewState* mv = qdx_md_GetMapView();
        ASSERT_NE(mv, nullptr);
        EXPECT_EQ(mv->env.screenWidth, w);
        EXPECT_EQ(mv->env.screenHeight, h);
        EXPECT_EQ(mv->viewOptions.portrait, h >= w ? 1 : 0);
        for (int i = 0; i < buttons; ++i)
            if (button(i).enabled) {
                EXPECT_LT(button(i).x2, w) << "button " << i;
                EXPECT_LT(button(i).y2, h) << "button " << i;
            }
    };
    const int kMenuButtons = 20, kMapButtons = 9;
    const int X = 260, Y = 60;  // on the turned screen only, under a menu tile
    uint16_t menuPixel = 0;
    std::vector<Step> steps = toSettingsMenu();
    steps.back().check = openPage;
    steps.push_back({"tap 0", SCREEN_ORIENTATION_SETTINGS});
    steps.push_back({"tap 4", SCREEN_SETTINGS_MENU, [&] {
                         EXPECT_EQ(params().portrait, 0);
                         EXPECT_EQ(fileBytes(settingsFile())[NAVI_PARAMS_RECORD_OFFSET + 10], 0);
                         expectScreen(320, 240, kMenuButtons);
                         EXPECT_GT(button(0).x2, 240) << "the map button is not on the landscape line";
                     }});
    steps.push_back({"wait 500", SCREEN_SETTINGS_MENU, [&] { menuPixel = screenPixel(X, Y); }});
    steps.push_back({"snapshot turned-320x240-menu"});
    steps.push_back({"tap 0", SCREEN_MAIN_MAP});
    steps.push_back({"wait 1000", SCREEN_MAIN_MAP, [&] {
                         expectScreen(320, 240, kMapButtons);
                         EXPECT_NE(screenPixel(X, Y), menuPixel) << "the map left the menu's tile there";
                     }});
    steps.push_back({"snapshot turned-320x240-map"});
    // Turned back.
    steps.push_back({"tap 9", SCREEN_MAIN_MENU});
    steps.push_back({"tap 5", SCREEN_SETTINGS_MENU, openPage});
    steps.push_back({"tap 1", SCREEN_ORIENTATION_SETTINGS});
    steps.push_back({"tap 4", SCREEN_SETTINGS_MENU, [&] {
                         EXPECT_EQ(params().portrait, 1);
                         expectScreen(240, 320, kMenuButtons);
                     }});
    steps.push_back({"tap 0", SCREEN_MAIN_MAP, [&] { expectScreen(240, 320, kMapButtons); }});
    steps.push_back({"snapshot turned-back-240x320-map"});
    RunResult r = run(steps, 240, 320);
    EXPECT_RUN_OK(r);
}

// The factory restore writes the default record: the settings file's record and route state
// afterwards are those of a fresh file, whatever the user had changed. Apart: the map redraw
// flag the restore raises, the vehicle's place (reset matching publishes it anew) and
// guidance's own bits of the prompt flags, which the restore leaves alone.
TEST_F(ScreenRun, RestoringTheFactorySettingsWritesTheDefaultRecord)
{
    std::vector<uint8_t> defaults;
    auto differences = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t from, uint32_t size) {
        std::vector<uint32_t> at;
        for (uint32_t i = from; i < from + size; ++i)
            if (i >= a.size() || i >= b.size() || a[i] != b[i]) at.push_back(i - from);
        return at;
    };
    std::vector<Step> steps = toSettingsMenu();
    steps.back().check = [&] {
        defaults = fileBytes(settingsFile());
        NaviParamRecord& p = params();
        p.speedLimitClass0 = 100;
        p.dialect = 2;
        p.muted = 1;
        p.searchRadius = 5;
        p.placeVoiceRange = 500;
        p.dayNightAuto = 0;
        p.routeMenuAfterCalc = 0;
        p.reminderSwitch = 0;
        p.mapColorSet = 0;
        uint8_t* rs = qdx_hmi_Context()->routeState->bytes;
        uint32_t flags = qdx_core_GetLeU32(rs + VC_ROUTE_STATE_PROMPT_FLAGS);
        qdx_core_PutLeU32(rs + VC_ROUTE_STATE_PROMPT_FLAGS, (flags & ~0xE0FFu) | 0xE00Au);
        qdx_core_PutLeS16(rs + VC_ROUTE_STATE_TTS_VOICE, 0);
        qdx_scr_SaveSettings(PARAMS_PART_ALL_SETTINGS);
        EXPECT_NE(fileBytes(settingsFile()), defaults);
    };
    steps.push_back({"tap 7", SCREEN_SETTINGS_MENU});
    steps.push_back({"tap 13", SCREEN_SETTINGS_MENU});
    steps.push_back({"tap 17", SCREEN_MESSAGE_BOX});
    steps.push_back({"tap 3", SCREEN_SETTINGS_MENU, [&] {
                         std::vector<uint8_t> f = fileBytes(settingsFile());
                         std::vector<uint32_t> record = differences(f, defaults, NAVI_PARAMS_RECORD_OFFSET, NAVI_PARAM_RECORD_SIZE);
                         std::vector<uint32_t> state = differences(f, defaults, NAVI_PARAMS_ROUTE_STATE_OFFSET, ROUTE_STATE_BLOCK_SIZE);
                         for (uint32_t at : record)
                             if (at != 56) ADD_FAILURE() << "record byte " << at << " is not the default";
                         for (uint32_t at : state)
                             if (at < RSB_CURRENT_POSITION || at >= RSB_CURRENT_POSITION + 76)
                                 ADD_FAILURE() << "route state byte " << at << " is not the default";
                         EXPECT_EQ(f[NAVI_PARAMS_RECORD_OFFSET + 56], 1) << "the map is not drawn again";
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace
