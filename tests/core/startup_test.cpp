// Start-up in its fixed order with each failure's own text and result, the settings file
// made on the first run and restored on the next, and shut-down in order.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/navi_display.h"
#include "base/navi_position.h"
#include "base/qdx_bytes.h"
#include "core/files/hmi_params.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/hmi_state.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_widgets.h"
#include "guidance/vc.h"
#include "input/ime.h"
#include "layouts/lay.h"
#include "platform/plat_file.h"
#include "mapview/md.h"
#include "mapview/md_internal.h"
#include "platform/plat_audio.h"
#include "positioning/gps.h"
#include "routing/rp.h"
#include "routing/rp_internal.h"
#include "tests/core/startup_fixture.h"
#include "tools/resbuild/resbuild.h"

#include <algorithm>
#include <memory>

namespace {

using startuptest::Program;
namespace fs = std::filesystem;

TEST_F(Program, StartUpRunsItsStepsInOrderAndShutDownInOrder)
{
    ASSERT_EQ(start(), 0) << output;
    const std::vector<std::string> want = {
        "backlight kept on", "engine context and application buffers", "data root", "device configuration",
        "message texts", "data path", "map data store block", "map data, route planner, guidance",
        "search tables", "map data check", "data files", "settings files", "voice", "map view", "skins and colour schemes",
        "layout", "view orientation, map matching, data-version marker", "GPS configuration", "GPS reader", "first screen",
        "redraw, application timer, backlight, voice notices", "ready"};
    EXPECT_EQ(qdx_hmi_System()->steps, want);
    EXPECT_NE(output.find("start-up: map data check"), std::string::npos) << "the steps reach the debug output";
    EXPECT_EQ(frametest::current(), QDX_SCREEN_STARTUP_NOTICE);
    EXPECT_NE(qdx_hmi_MapStore(), nullptr);
    EXPECT_EQ(qdx_hmi_Context()->plannedRoute, qdx_rp_Route());
    EXPECT_EQ(qdx_gps_GetSatelliteTableMode(), 5) << "satellites outside the last GSA keep their signal";

    qdx_hmi_SystemShutdown();
    started = false;
    // The GPS workers run on a block of the engine context, so they are joined before it goes.
    const std::vector<std::string> down = {"transit data", "map data", "route planner", "GPS reader", "engine context",
                                           "voice", "resources", "timers and backlight", "voice notices",
                                           "application buffers"};
    EXPECT_EQ(qdx_hmi_System()->shutdownSteps, down);
    EXPECT_EQ(qdx_hmi_MapStore(), nullptr);
    EXPECT_EQ(qdx_hmi_Context()->mapView, nullptr);
    EXPECT_EQ(qdx_hmi_Context()->gps, nullptr);
}

// A folder where the settings file belongs: start-up runs on the defaults and its log says
// the file cannot be written, not that it was written with them.
TEST_F(Program, ASettingsFileThatCannotBeWrittenIsReportedSo)
{
    fs::create_directory(program / "NaviParams.tlf");
    ASSERT_EQ(start(), 0) << output;
    EXPECT_TRUE(fs::is_directory(program / "NaviParams.tlf"));
    EXPECT_NE(qdx_hmi_Context()->startX, QDX_CTX_DEFAULT_START_X) << "the settings' default start";
    EXPECT_NE(output.find("settings file cannot be opened or written"), std::string::npos) << output;
    EXPECT_EQ(output.find("it is written with the defaults"), std::string::npos) << output;
}

TEST_F(Program, SettingsFileIsMadeWithDefaultsAndRestoredOnTheNextRun)
{
    ASSERT_FALSE(fs::exists(program / "NaviParams.tlf"));
    ASSERT_EQ(start(), 0) << output;
    ASSERT_TRUE(fs::exists(program / "NaviParams.tlf")) << "made on the first run";
    NaviParamRecord* p = qdx_hmi_Context()->params;
    int32_t defaultX = qdx_hmi_Context()->startX;
    EXPECT_NE(defaultX, QDX_CTX_DEFAULT_START_X) << "the settings' default start, not the built-in value";
    // The route state block's display defaults are what the map view reads.
    MapDisplayOptions* o = qdx_hmi_Context()->displayOptions;
    EXPECT_EQ(o->roadNames, 1);
    EXPECT_EQ(o->poiClassMode, 3);
    ASSERT_EQ(o->classCount, 1);
    EXPECT_EQ(o->classCodes[0], 1210);
    const uint8_t* rsb = qdx_hmi_Context()->routeState->bytes;
    EXPECT_EQ(qdx_core_GetLeU32(rsb + RSB_STATE_FLAGS) & 0x800u, 0x800u);
    EXPECT_EQ(rsb[126], 70);
    // The driver turns the volume down (the volume bar sets the device and the record).
    const uint32_t deviceVolume = qdx_plat_WaveOutGetVolume();
    qdx_plat_WaveOutSetVolume(77);
    p->volume = 77;
    p->dayStartHour = 6;
    // The vehicle moves and the driver picks other point-of-interest classes: the live
    // records, which the save must put into the block.
    qdx_hmi_Context()->position->x = 410000123;
    qdx_hmi_Context()->position->y = 81000456;
    qdx_hmi_Context()->position->heading = 123;
    o->poiClassMode = 1;
    o->classCount = 2;
    o->classCodes[1] = 5301;
    ASSERT_EQ(qdx_hmi_SaveAllParams(qdx_hmi_ParamFilesOfRun()), 0);
    const bool giveBack = qdx_hmi_DeviceConfig()->volumeMode == 2;
    qdx_hmi_SystemShutdown();
    EXPECT_EQ(qdx_plat_WaveOutGetVolume(), giveBack ? deviceVolume : 77u) << "volume mode 2 gives the device its volume back";

    ASSERT_EQ(start(), 0) << output;
    p = qdx_hmi_Context()->params;
    // Without a voice output mode the record takes the device's volume.
    EXPECT_EQ(p->volume, (int32_t)qdx_plat_WaveOutGetVolume());
    EXPECT_EQ(p->dayStartHour, 6);
    EXPECT_EQ(qdx_hmi_Context()->startX, 410000123) << "the start position comes from the saved position";
    EXPECT_EQ(qdx_hmi_Context()->startY, 81000456);
    EXPECT_EQ(qdx_hmi_Context()->position->x, 410000123) << "the program resumes where the vehicle was";
    EXPECT_EQ(qdx_hmi_Context()->startHeading, 123);
    o = qdx_hmi_Context()->displayOptions;
    EXPECT_EQ(o->poiClassMode, 1);
    ASSERT_EQ(o->classCount, 2);
    EXPECT_EQ(o->classCodes[0], 1210);
    EXPECT_EQ(o->classCodes[1], 5301);
}

// Each failure of start-up: its text and its result.
TEST_F(Program, EachStartUpFailureShowsItsOwnTextAndResult)
{
    struct Case {
        const char* what;
        void (*damage)(const fs::path& program);
        int width, height;
        const char* text;
    };
    const Case cases[] = {
        {"no main map", [](const fs::path& d) { fs::remove(d / "NAVIMAP.TLF"); }, 800, 480, "Invalid Program(1)!"},
        // A map whose header check fails has a version text too; start-up must not take it.
        {"map header damaged",
         [](const fs::path& d) {
             std::fstream f(d / "NAVIMAP.TLF", std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(300);
             f.put('\x5A').put('\xA5');
         },
         800, 480, "the main map failed to open (20"},
        {"a data file missing", [](const fs::path& d) { fs::remove(d / "NAVIDIST.TLF"); }, 800, 480,
         "NAVIDIST.TLF文件被删除，系统不能正常运行。"},
        {"a data folder missing", [](const fs::path& d) { fs::remove_all(d / "POI_DATA"); }, 800, 480,
         "POI_DATA文件夹被删除，系统不能正常运行。"},
        {"a font of the large screens missing", [](const fs::path& d) { fs::remove(d / "QDXFNT28.PRF"); }, 800, 480,
         "QDXFNT28.PRF文件被删除，系统不能正常运行。"},
        {"no layout container for the screen", [](const fs::path& d) { fs::remove(d / "RES_800x480_C" / "WendmarkNaviMain.dll"); },
         800, 480, "WendmarkNaviMain.dll文件被删除"},
        // A container that holds no layout set in either orientation.
        {"no layout in either orientation",
         [](const fs::path& d) {
             std::ofstream(d / "RES_800x480_C" / "WendmarkNaviMain.dll", std::ios::binary | std::ios::trunc) << "junk";
         },
         800, 480, "System Initialization failed1!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(program);
        fs::copy(startuptest::templateFolder(), program, fs::copy_options::recursive);
        c.damage(program);
        qdx_plat_SetScreenSize(c.width, c.height);
        EXPECT_EQ(start(), -2);
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
        if (std::strstr(c.text, "failed to open")) {
            EXPECT_NE(output.find("Invalid Program(1)!"), std::string::npos) << output;
        }
    }
}

// Before, the box's text was made and never shown: a unit with a lost configuration
// started on the built-in values without a word.
TEST_F(Program, AMissingOrDamagedDeviceConfigurationIsToldAndStartUpGoesOn)
{
    const fs::path file = program / "RES_800x480_C" / "NaviConfig.dll";
    struct Case {
        const char* what;
        void (*make)(const fs::path& file);
        const char* text;  // null: no box
    } cases[] = {
        {"missing", [](const fs::path& f) { fs::remove(f); }, "配置文件不存在或被破坏！"},
        {"cut short", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "QDXC"; },
         "配置文件不存在或被破坏！"},
        {"another version", [](const fs::path& f) { startuptest::writeDeviceConfig(f, {{6, "5"}}, 120); },
         "配置文件版本号不对！"},
        {"good", [](const fs::path& f) { startuptest::writeDeviceConfig(f, {{6, "5"}}); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(file);
        qdx_hmi_LoadDeviceConfig(qdx_hmi_DeviceConfig());
        ASSERT_EQ(start(), 0) << output;
        if (c.text) {
            EXPECT_NE(output.find(std::string("message box [提示]: ") + c.text), std::string::npos) << output;
        } else {
            EXPECT_EQ(output.find("message box [提示]"), std::string::npos) << output;
        }
        qdx_hmi_SystemShutdown();
        started = false;
    }
}

// A unit whose configuration names a data folder keeps its map and its voice there, apart
// from the program's fonts and resources: start-up finds the voice pack where it reads it,
// and a switch to a sub-folder of the data (the search tables, the transit stops) and back
// leads into and out of that folder, not the program's.
TEST_F(Program, AConfiguredDataFolderHoldsTheMapAndStaysTheDataPath)
{
    fs::create_directories(program / "MapData");
    for (const auto& e : fs::directory_iterator(program)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("NAVI", 0) == 0 || name.rfind("POI", 0) == 0 || name.rfind("RDCRS", 0) == 0 ||
            name == "VOICEWAVE.VPK" || name == "Resource4_8.irf")
            fs::rename(e.path(), program / "MapData" / name);
    }
    startuptest::writeDeviceConfig(program / "RES_800x480_C" / "NaviConfig.dll", {{6, "5"}, {38, "\\MapData"}});
    qdx_hmi_LoadDeviceConfig(qdx_hmi_DeviceConfig());
    ASSERT_EQ(start(), 0) << output;
    EXPECT_EQ(output.find("no voice pack"), std::string::npos) << output;
    NaviContext* ctx = qdx_hmi_Context();
    EXPECT_STREQ(ctx->dataPath, "\\MapData");
    EXPECT_EQ(qdx_hmi_MainMapFilePresent(), 1);
    ASSERT_EQ(qdx_hmi_SetDataSubdir(ctx, "PT_DATA"), 0);
    EXPECT_STREQ(ctx->dataPath, "\\MapData\\PT_DATA");
    qdx_hmi_RestoreDataRoot(ctx);
    EXPECT_STREQ(ctx->dataPath, "\\MapData");
    EXPECT_TRUE(fs::exists(program / "MapData" / "NaviParams.tlf")) << "the settings live with the data";
}

// A voice pack left in the program folder only, beside a data folder of the unit's own, is
// never read: start-up says it is missing rather than run without a voice.
TEST_F(Program, AVoicePackOutsideTheConfiguredDataFolderIsToldMissing)
{
    fs::create_directories(program / "MapData");
    for (const auto& e : fs::directory_iterator(program)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("NAVI", 0) == 0 || name.rfind("POI", 0) == 0 || name.rfind("RDCRS", 0) == 0 ||
            name == "Resource4_8.irf")
            fs::rename(e.path(), program / "MapData" / name);
    }
    startuptest::writeDeviceConfig(program / "RES_800x480_C" / "NaviConfig.dll", {{6, "5"}, {38, "\\MapData"}});
    qdx_hmi_LoadDeviceConfig(qdx_hmi_DeviceConfig());
    EXPECT_EQ(start(), -2);
    EXPECT_NE(output.find("VOICEWAVE.VPK文件被删除，系统不能正常运行。"), std::string::npos) << output;
}

// The configuration's mirror word reaches the layout sets, which swap the text entry's halves.
TEST_F(Program, TheConfigurationsMirrorWordReachesTheLayouts)
{
    const fs::path file = program / "RES_800x480_C" / "NaviConfig.dll";
    for (int mirror : {1, 0}) {
        SCOPED_TRACE(mirror);
        startuptest::writeDeviceConfig(file, {{6, "5"}, {36, std::to_string(mirror)}});
        qdx_hmi_LoadDeviceConfig(qdx_hmi_DeviceConfig());
        ASSERT_EQ(start(), 0) << output;
        EXPECT_EQ(qdx_lay_Sources()->mirrorTextEntry, mirror);
        qdx_hmi_SystemShutdown();
        started = false;
    }
}

TEST_F(Program, EarlyStartUpPictureIsOnTheWindowBeforeTheTextsAreBuilt)
{
    auto port = std::make_unique<GfxPort>();
    qdx_gfx_AttachPort(port.get());
    qdx_gfx_SetScreen(800, 480, nullptr);
    qdx_gfx_PortInit();
    qdx_hmi_DeviceConfig()->showStartupEarly = 1;
    ASSERT_EQ(start(), 0) << output;
    const auto& steps = qdx_hmi_System()->steps;
    auto at = [&](const char* name) { return std::find(steps.begin(), steps.end(), name) - steps.begin(); };
    EXPECT_LT(at("device configuration"), at("early start-up picture"));
    EXPECT_LT(at("early start-up picture"), at("message texts"));
    std::vector<uint16_t> want(800 * 480);
    qdx_res_DrawStartupPicture(4, 800, 480, want.data());  // variant 0, landscape
    const RasterView* v = qdx_gfx_SurfaceRecord(0);
    ASSERT_NE(v, nullptr);
    std::vector<uint16_t> got;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 800; x++) got.push_back(v->pixels[(size_t)y * (v->pitch / 2) + x]);
    EXPECT_EQ(got, want) << "the window shows the start-up picture";
    qdx_hmi_SystemShutdown();
    started = false;
    qdx_gfx_PortShutdown();
    qdx_gfx_AttachPort(nullptr);
}

TEST_F(Program, NoMemoryForTheMapStoreBlockIsResultMinusOne)
{
    // A block larger than the address space: the allocation fails, nothing else is tried.
    qdx_hmi_DeviceConfig()->mapStoreMb = 1 << 27;
    EXPECT_EQ(start(), -1);
    EXPECT_EQ(qdx_hmi_System()->steps.back(), "map data store block");
    EXPECT_NE(output.find("with result -1"), std::string::npos) << output;
    qdx_hmi_DeviceConfig()->mapStoreMb = 4;
    EXPECT_EQ(start(), 0) << "the next start with the configured size works";
}

TEST_F(Program, LeavingByTheExitCommandSavesTheSettingsFirst)
{
    ASSERT_EQ(start(), 0) << output;
    qdx_hmi_Context()->params->volume = 55;  // changed without a save
    // A busy indicator showing and a record file open when the driver leaves.
    qdx_hmi_ShowBusy();
    ASSERT_NE(qdx_hmi_Widgets()->busyMark, 0);
    QdxFile* open = qdx_plat_FileOpen("\\left-open.bin", QDX_FILE_WRITE | QDX_FILE_CREATE);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(qdx_hmi_TrackOpenFile(open), 0);
    ASSERT_EQ(qdx_plat_FileWrite(open, "kept", 4), 4);
    qdx_hmi_ExitProgram();
    EXPECT_EQ(qdx_hmi_Widgets()->busyMark, 0) << "the exit hides the busy indicator";
    for (QdxFile* f : qdx_hmi_State()->openFiles) EXPECT_EQ(f, nullptr) << "the exit closes the open files";
    EXPECT_EQ(fs::file_size(program / "left-open.bin"), 4u) << "and what they held reached the disk";
    std::vector<uint8_t> file(NAVI_PARAMS_HEADER_SIZE + NAVI_PARAM_RECORD_SIZE);
    std::ifstream in(program / "NaviParams.tlf", std::ios::binary);
    in.read(reinterpret_cast<char*>(file.data()), (std::streamsize)file.size());
    NaviParamRecord r{};
    qdx_hmi_DecodeParamRecord(file.data() + NAVI_PARAMS_RECORD_OFFSET, &r);
    EXPECT_EQ(r.volume, 55);
}

}  // namespace

namespace {

// Every run starts the point-of-interest search from its defaults, whatever the settings
// file saved of the last run's request.
TEST_F(Program, PoiSearchRequestStartsFromItsDefaultsEveryRun)
{
    ASSERT_EQ(start(), 0) << output;
    uint8_t* req = qdx_hmi_Context()->params->poiSearchRequest;
    std::memset(req, 0x5A, 36);
    ASSERT_EQ(qdx_hmi_SaveAllParams(qdx_hmi_ParamFilesOfRun()), 0);
    qdx_hmi_SystemShutdown();

    ASSERT_EQ(start(), 0) << output;
    req = qdx_hmi_Context()->params->poiSearchRequest;
    uint8_t want[36] = {0};
    qdx_core_PutLeS32(want + 0, 10000);
    qdx_core_PutLeS32(want + 4, 200);
    want[8] = want[9] = want[10] = 1;
    EXPECT_EQ(std::vector<uint8_t>(req, req + 36), std::vector<uint8_t>(want, want + 36));
}

// The footer notice follows a "T" or "t" in the map data's short version text (its
// characters 1..3 and 8..11); the letter elsewhere in the header's text does not count.
TEST_F(Program, DataVersionMarkerFollowsTheMapVersionText)
{
    struct Case {
        const char* version;
        int32_t marker;
    } const cases[] = {
        {"QDX test map 1", 1},  // "QDXt ma"
        {"QDX Road map 1", 0},  // "QDXd ma"
        {"QDT Road map 1", 1},  // "QDTd ma"
        {"QDX RTad map 1", 0},  // the "T" is outside the short text
        {"QDX", 0},
        {nullptr, 0},  // no map header
    };
    for (const Case& c : cases)
        EXPECT_EQ(qdx_hmi_DataVersionMarker(c.version), c.marker) << (c.version ? c.version : "(none)");
    // The test map's own text is a marked one; start-up takes the marker from it.
    ASSERT_EQ(start(), 0) << output;
    EXPECT_EQ(qdx_hmi_System()->footerNotice, 1);
}

// The map view reads what it draws of the settings through the views start-up hands it:
// pointers into the settings record, so it follows every later change of them.
TEST_F(Program, MapViewReadsTheSettingsThroughItsViews)
{
    ASSERT_EQ(start(), 0) << output;
    NaviContext* ctx = qdx_hmi_Context();
    ASSERT_NE(ctx->mapView, nullptr);
    const MdRecordViews& r = ctx->mapView->env.records;
    EXPECT_EQ(r.viewMode, &ctx->params->viewMode);
    EXPECT_EQ(r.zoomLevel, &ctx->params->zoomLevel);
    EXPECT_EQ(r.routeStart, &ctx->params->start);
    EXPECT_EQ(r.routeDestination, &ctx->params->destination);
    EXPECT_EQ(r.routeVias, ctx->params->viaPoints);
    // The stored places come from the address book the map screens read; the tracks, with
    // the flags that show them, from the track store.
    EXPECT_NE(r.placeCount, nullptr);
    EXPECT_NE(r.placeAt, nullptr);
    const TrackStore* t = qdx_hmi_System()->tracks;
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < TRACK_SLOTS; i++) {
        EXPECT_EQ(r.tracks[i].points, t->slots[i].points);
        EXPECT_EQ(r.tracks[i].shown, &t->slots[i].followed);
    }
    EXPECT_EQ(r.recording.points, t->recording.points);
    EXPECT_EQ(r.recording.pointCount, &t->recording.pointCount);
    EXPECT_EQ(r.recording.shown, &t->recording.followed);
}

// The map view learns the screen's shape at start-up: portrait on a portrait screen.
TEST_F(Program, MapViewIsToldTheScreenOrientation)
{
    ASSERT_EQ(start(), 0) << output;
    ViewOptionBlock b{};
    ASSERT_EQ(qdx_md_GetViewOptions(&b), 0);
    EXPECT_EQ(b.portrait, 0);
    EXPECT_EQ(b.junctionSize20, 20);
    EXPECT_EQ(b.junctionSize24, 24);
    qdx_hmi_SystemShutdown();
    started = false;

    fs::remove_all(program);
    std::string error;
    ASSERT_TRUE(qdx_test_WriteProgramFolder(program.string(), {{240, 320}}, &error)) << error;
    qdx_plat_SetScreenSize(240, 320);
    auto port = std::make_unique<GfxPort>();
    qdx_gfx_AttachPort(port.get());
    qdx_gfx_SetScreen(240, 320, nullptr);
    qdx_gfx_PortInit();
    ASSERT_EQ(start(), 0) << output;
    ASSERT_EQ(qdx_md_GetViewOptions(&b), 0);
    EXPECT_EQ(b.portrait, 1);
    qdx_hmi_SystemShutdown();
    started = false;
    qdx_gfx_PortShutdown();
    qdx_gfx_AttachPort(nullptr);
}

}  // namespace

namespace {

using startuptest::Program;

// Volume mode 2: the close gives the device the volume it had at start-up; other modes
// leave what the driver set.
TEST_F(Program, CloseGivesTheStartVolumeBackInVolumeMode2)
{
    for (int32_t mode : {2, 0}) {
        SCOPED_TRACE(mode);
        qdx_plat_WaveOutSetVolume(40000);
        ASSERT_EQ(start(), 0) << output;
        qdx_hmi_DeviceConfig()->volumeMode = mode;
        qdx_plat_WaveOutSetVolume(1234);
        qdx_hmi_SystemShutdown();
        started = false;
        EXPECT_EQ(qdx_plat_WaveOutGetVolume(), mode == 2 ? 40000u : 1234u);
    }
}

}  // namespace

namespace {

using startuptest::Program;

// The map colour set is found in the resource folder, loaded at start-up, and the driver's
// choice is found back after a restart.
TEST_F(Program, StartUpLoadsTheChosenMapColourSet)
{
    const fs::path res = program / "RES_800x480_C";
    fs::create_directories(res);
    std::string cmd = std::string("'") + QDX_STYLEBUILD + "' '" + res.string() + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(start(), 0) << output;
    EXPECT_GE(qdx_hmi_System()->resources->styleSetCount, 2) << "the numbered sets are found";
    const MapViewState* mv = qdx_hmi_Context()->mapView;
    ASSERT_NE(mv, nullptr);
    ASSERT_EQ(qdx_hmi_Context()->params->mapColorSet, 1);
    const uint32_t secondSetWater = mv->styles.dayColours[46];
    qdx_hmi_Context()->params->mapColorSet = 0;
    ASSERT_EQ(qdx_hmi_SaveAllParams(qdx_hmi_ParamFilesOfRun()), 0);
    qdx_hmi_SystemShutdown();

    ASSERT_EQ(start(), 0) << output;
    EXPECT_EQ(qdx_hmi_Context()->params->mapColorSet, 0);
    mv = qdx_hmi_Context()->mapView;
    const uint32_t restartedWater = mv->styles.dayColours[46];
    EXPECT_NE(restartedWater, secondSetWater) << "the first set's colours are in use";
    ASSERT_EQ(qdx_md_LoadStylesFrom((res / "wendmarknavisymbol_1.dll").c_str(), (res / "wendmarknavirender_1.dll").c_str()), 0);
    EXPECT_EQ(mv->styles.dayColours[46], restartedWater);
}

// The large screens park the built-in 12, 14 and 16 pixel fonts: the style sets written for
// them give the map's labels the 24 pixel size, which the large font set draws (a label in
// a parked size is silently left out, and the map has no names).
TEST_F(Program, LargeScreenStyleSetsKeepTheLabelsInADrawnSize)
{
    const fs::path res = program / "RES_800x480_C";
    fs::create_directories(res);
    std::string cmd = std::string("'") + QDX_STYLEBUILD + "' --large-text '" + res.string() + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(start(), 0) << output;
    const MapViewState* mv = qdx_hmi_Context()->mapView;
    ASSERT_NE(mv, nullptr);
    int texts = 0;
    for (const TextStyle& t : mv->styles.texts) {
        if (t.sizeCode == 0) continue;
        texts++;
        EXPECT_TRUE(t.sizeCode == 10 || t.sizeCode == 20) << t.sizeCode;
    }
    EXPECT_GT(texts, 0);
}

}  // namespace

namespace {

using startuptest::Program;

// After start-up the shared keys reach the settings: key 10 steps the map view mode on a map
// view screen only, with the 3D scale table in mode 2; key 14 toggles the colour scheme and
// key 58 the mute switch.
TEST_F(Program, TheSharedKeysOfTheMapViewModeColourSchemeAndMuteWorkAfterStartUp)
{
    ASSERT_EQ(start(), 0) << output;
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = ctx->params;
    p->viewMode = 0;
    qdx_hmi_SetCurrentScreenId(870000);  // not a map view screen
    EXPECT_EQ(qdx_hmi_CommonKeyHandler(870000, 0, 10, nullptr), 870000);
    EXPECT_EQ(p->viewMode, 0);
    qdx_hmi_SetCurrentScreenId(650100);
    std::vector<int32_t> flat(ctx->scaleLevels, ctx->scaleLevels + QDX_CTX_SCALE_LEVELS);
    std::vector<int16_t> modes;
    std::vector<bool> sameAsFlat;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(qdx_hmi_CommonKeyHandler(650100, 0, 10, nullptr), 650100);
        modes.push_back(p->viewMode);
        EXPECT_EQ(ctx->scaleLevelCount, 12);
        sameAsFlat.push_back(std::equal(flat.begin(), flat.end(), ctx->scaleLevels));
    }
    EXPECT_EQ(modes, (std::vector<int16_t>{1, 2, 0}));
    EXPECT_EQ(sameAsFlat, (std::vector<bool>{true, false, true}));

    uint8_t scheme = p->colorScheme;
    qdx_hmi_CommonKeyHandler(650100, 0, 14, nullptr);
    EXPECT_EQ(p->colorScheme, scheme ? 0 : 1);
    uint8_t muted = p->muted;
    InputEvent mute{QDX_INPUT_KEY, 58, 0, 0};
    EXPECT_EQ(qdx_hmi_PreDispatchKey(&mute), 1);
    EXPECT_EQ(p->muted, muted ? 0 : 1);
}

}  // namespace

namespace {

using startuptest::Program;

// Start-up begins from a cleared receiver port record: a record left from an earlier run of
// the process never stands in for the port of this one, which (with no settings file yet)
// is the device configuration's.
TEST_F(Program, StartUpClearsTheReceiverPortRecordOfAnEarlierRun)
{
    qdx_gps_SetPort(&qdx_hmi_System()->port, "COM9:", 1200);
    ASSERT_EQ(start(), 0) << output;
    char name[8];
    qdx_gps_GetPortName(&qdx_hmi_System()->port, name);
    EXPECT_STRNE(name, "COM9:");
    EXPECT_STREQ(name, qdx_hmi_DeviceConfig()->gpsPort);
    EXPECT_NE(qdx_gps_GetPortBaud(&qdx_hmi_System()->port), 1200);
}

}  // namespace

namespace {

using startuptest::Program;
using startuptest::writeDeviceConfig;

int32_t deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

// The whole resume through the real start-up: a device configured with a start place, a
// voice output mode and a folder of its own for the settings starts there on its first run;
// the driver moves, turns the volume down, picks another colour set and point-of-interest
// classes and plans a route; after a restart all of it is back, and the map view reads the
// restored records themselves (the context points at the route state block's records).
TEST_F(Program, TheProgramResumesWhereTheDriverLeftOff)
{
    fs::create_directories(program / "RES_800x480_C");
    const int32_t startX = deg(113.9200), startY = deg(22.5100);
    writeDeviceConfig(program / "RES_800x480_C" / "NaviConfig.dll",
                      {{52, std::to_string(startX)}, {53, std::to_string(startY)}, {54, "Depot"}, {55, "1"}, {56, "\\Settings"}});
    ASSERT_EQ(qdx_hmi_LoadDeviceConfig(qdx_hmi_DeviceConfig()), 130);
    ASSERT_EQ(start(), 0) << output;
    NaviContext* ctx = qdx_hmi_Context();
    EXPECT_EQ(ctx->position, &ctx->routeState->position);
    EXPECT_EQ(ctx->routeRequest, &ctx->routeState->request);
    EXPECT_EQ(ctx->displayOptions, &ctx->routeState->display);
    EXPECT_TRUE(fs::exists(program / "Settings" / "NaviParams.tlf")) << "the settings live in the configured folder";
    EXPECT_FALSE(fs::exists(program / "NaviParams.tlf"));
    EXPECT_EQ(ctx->startX, startX) << "the configured start, not the map's";
    EXPECT_EQ(ctx->startY, startY);
    EXPECT_EQ(ctx->position->x, startX);
    EXPECT_EQ(qdx_core_GetLeU16(ctx->params->start.name), 'D') << "the start point carries the configured name";
    EXPECT_EQ(qdx_core_GetLeU16(ctx->params->start.name + 8), 't');
    EXPECT_EQ(ctx->params->volume, 52428);
    EXPECT_EQ(qdx_plat_WaveOutGetVolume(), 52428u | 52428u << 16)
        << "with a voice output mode the settings' volume is applied, on both channels";

    // A drive: the vehicle moves, the driver turns the volume down, picks the other colour
    // set and two point-of-interest classes, and plans a route.
    // Two crossings of the test map's road grid.
    const GeoPoint from{deg(113.90), deg(22.50)}, to{deg(113.95), deg(22.53)};
    RouteRequest* r = ctx->routeRequest;
    r->start = RoutePlacePoint{from.x, from.y};
    r->targetCount = 1;
    r->targets[0] = RoutePlacePoint{to.x, to.y};
    r->preference = 0x8;
    ASSERT_EQ(qdx_rp_PlanRoute(r), 0);
    const int32_t legs = qdx_rp_Route()->legCount;
    const int32_t points = qdx_rp_RoutePointCount(qdx_rp_Route());
    ASSERT_GT(points, 0);
    ctx->position->x = from.x + 50;
    ctx->position->y = from.y + 70;
    ctx->position->heading = 271;
    qdx_plat_WaveOutSetVolume(30000);
    ctx->params->volume = 30000;
    ctx->params->mapColorSet = 2;
    ctx->displayOptions->poiClassMode = 1;
    ctx->displayOptions->classCount = 2;
    ctx->displayOptions->classCodes[1] = 5301;
    // A preference word left without any of its five preference bits.
    qdx_core_PutLeU16(ctx->routeState->bytes + RSB_ROUTE_PREFERENCE, 0x20);
    ASSERT_EQ(qdx_hmi_SaveAllParams(qdx_hmi_ParamFilesOfRun()), 0);
    qdx_hmi_SystemShutdown();
    started = false;
    qdx_plat_WaveOutSetVolume(60000);  // the device is louder meanwhile

    ASSERT_EQ(start(), 0) << output;
    ctx = qdx_hmi_Context();
    EXPECT_EQ(ctx->startX, from.x + 50) << "the program resumes where the vehicle was";
    EXPECT_EQ(ctx->startY, from.y + 70);
    EXPECT_EQ(ctx->position->x, from.x + 50);
    EXPECT_EQ(ctx->startHeading, 271);
    EXPECT_EQ(qdx_plat_WaveOutGetVolume(), 30000u | 30000u << 16) << "the driver's volume";
    EXPECT_EQ(ctx->params->mapColorSet, 2);
    EXPECT_EQ(qdx_core_GetLeU16(ctx->routeState->bytes + RSB_ROUTE_PREFERENCE), 0x21) << "the first preference is set";
    EXPECT_EQ(ctx->displayOptions->poiClassMode, 1);
    ASSERT_EQ(ctx->displayOptions->classCount, 2);
    EXPECT_EQ(ctx->displayOptions->classCodes[1], 5301);
    EXPECT_EQ(r->start.x, from.x) << "the route request is the block's";
    EXPECT_EQ(r->targetCount, 1);
    EXPECT_EQ(r->targets[0].y, to.y);
    EXPECT_EQ(r->avoidItems, reinterpret_cast<RouteAvoidItem*>(ctx->routeRequestArea)) << "its avoid list is the context's area";
    EXPECT_EQ(qdx_rp_Route()->present, 1) << "the planned route is restored";
    EXPECT_EQ(qdx_rp_Route()->legCount, legs);
    EXPECT_EQ(qdx_rp_RoutePointCount(qdx_rp_Route()), points);
    const MapViewState* mv = ctx->mapView;
    EXPECT_EQ(mv->env.options, ctx->displayOptions) << "the map view reads the restored options";
    EXPECT_EQ(mv->env.position, ctx->position);
}

}  // namespace

namespace {

using startuptest::Program;

// A settings file naming a skin the resources do not hold (damaged, or from another unit)
// starts the program on the default skin instead of failing at every start.
TEST_F(Program, ASkinTheResourcesLackStartsOnTheDefaultSkin)
{
    ASSERT_EQ(start(), 0) << output;
    qdx_hmi_Context()->params->skin = 24091;
    ASSERT_EQ(qdx_hmi_SaveAllParams(qdx_hmi_ParamFilesOfRun()), 0);
    qdx_hmi_SystemShutdown();
    started = false;
    ASSERT_EQ(start(), 0) << output;
    EXPECT_EQ(qdx_hmi_Context()->params->skin, 1);
    EXPECT_TRUE(qdx_hmi_System()->uiReady);
}

// Start-up leaves the pool option at 5, the largest pool: a long route with via points
// needs more than the 2048 points of option 0.
TEST_F(Program, TheRoutePlannerStartsWithTheLargestPointPool)
{
    ASSERT_EQ(start(), 0) << output;
    NaviContext* ctx = qdx_md_GetNaviContext();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->routePoolOption, 5);
    EXPECT_EQ(ctx->routePlanner->poolCapacity, 8192);
}

// The handwriting recogniser a search screen loaded lives in the engine context's input
// block: shut-down releases it before the block goes, so the recogniser's own memory (half
// a megabyte of model for the real one) is not left behind by every run.
int g_recognizersLoaded = 0, g_recognizersReleased = 0;
int CountingInitialize(void*, int, int, int) { return ++g_recognizersLoaded, 0; }
void CountingRelease(void*) { ++g_recognizersReleased; }
int CountingRamSize() { return 0; }
const InkPoint* CountingStroke(void*, const InkPoint*) { return nullptr; }
const uint16_t* CountingRecognize(void*, int, int, const InkPoint*) { return nullptr; }
const RecognizerLibrary kCountingRecognizer = {CountingInitialize, CountingRelease, CountingRamSize, CountingStroke,
                                               CountingRecognize};

TEST_F(Program, ShutDownReleasesTheHandwritingRecognizerOfEveryRun)
{
    g_recognizersLoaded = g_recognizersReleased = 0;
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(start(), 0) << output;
        qdx_ime_SetRecognizer(&kCountingRecognizer);
        ASSERT_EQ(qdx_ime_LoadRecognizer(), 1);
        qdx_hmi_SystemShutdown();
        started = false;
    }
    EXPECT_EQ(g_recognizersLoaded, 3);
    EXPECT_EQ(g_recognizersReleased, 3);
}

}  // namespace

namespace {

using startuptest::Program;

// The running program's current district asks for a usable fix: some fix mode, more than
// two satellites and a clear GPS state word; then it is the vehicle's position.
TEST_F(Program, TheVehiclePositionCountsOnlyWithAUsableFix)
{
    ASSERT_EQ(start(), 0) << output;
    const HmiScreenHooks* h = qdx_hmi_FrameworkHooks();
    ASSERT_NE(h->usableVehiclePosition, nullptr);
    NaviContext* ctx = qdx_hmi_Context();
    ctx->position->x = 410012345;
    ctx->position->y = 81054321;
    struct Case {
        int32_t flags;
        int16_t satellites, gpsState;
        bool usable;
    } cases[] = {
        {1, 5, 0, true},  {2, 3, 0, true},   // a 2D or 3D fix of three or more satellites
        {0, 8, 0, false},                    // no fix mode
        {1 | 8, 2, 0, false},                // two satellites
        {1, 5, 1, false},                    // the settings hold the position back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags * 100 + c.satellites * 10 + c.gpsState);
        qdx_hmi_Fix()->flags = c.flags;
        qdx_hmi_Fix()->satellites = c.satellites;
        ctx->params->gpsState = c.gpsState;
        int32_t x = 0, y = 0;
        EXPECT_EQ(h->usableVehiclePosition(&x, &y), c.usable);
        if (c.usable) {
            EXPECT_EQ(x, 410012345);
            EXPECT_EQ(y, 81054321);
        }
    }
}

}  // namespace

namespace {

using startuptest::Program;

// Prompt ids 999 and 1000 speak the caption of the current-address voice choice, as the
// layouts built it (and as the stored-place voice may rewrite it); the pack's voice follows
// the dialect setting.
TEST_F(Program, TheCurrentAddressPromptsSpeakTheLastVoiceChoiceAndTheVoiceFollowsTheDialect)
{
    ASSERT_EQ(start(), 0) << output;
    VoicePromptChoice& last = qdx_lay_PostLayoutTables()->voicePromptChoices[VOICE_PROMPT_CHOICE_COUNT - 1];
    std::u16string caption;
    for (uint16_t c : last.caption) {
        if (!c) break;
        caption.push_back((char16_t)c);
    }
    ASSERT_FALSE(caption.empty());
    for (int32_t id : {999, 1000}) {
        VoiceValue v = qdx_vc_GetPromptText(id);
        ASSERT_TRUE(qdx_vc_IsText(v)) << id;
        EXPECT_EQ(std::u16string(qdx_vc_ValueText(v)), caption) << id;
    }
    const uint16_t named[] = {u'家', 0};
    std::memcpy(last.caption, named, sizeof named);
    EXPECT_EQ(std::u16string(qdx_vc_ValueText(qdx_vc_GetPromptText(999))), u"家") << "a rewritten caption is spoken";

    EXPECT_EQ(qdx_vc_LoadedVoice(), qdx_vc_VoiceOfDialect(qdx_hmi_Context()->params->dialect));
    qdx_hmi_Context()->params->dialect = 2;
    qdx_vc_GetPromptText(10);
    EXPECT_EQ(qdx_vc_LoadedVoice(), 3);
}

}  // namespace

namespace {

using startuptest::Program;

// A planner whose point pool cannot be had stops start-up with its message after the map
// data check, and the next start with room works.
TEST_F(Program, APlannerThatCannotStartStopsStartUpWithItsMessage)
{
    qdx_mdb_RefuseAllocationsFrom(8192 * (uint32_t)sizeof(RoutePoint));
    int rc = start();
    qdx_mdb_RefuseAllocationsFrom(0);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(qdx_hmi_System()->steps.back(), "map data check") << "no step after the planner's check runs";
    EXPECT_NE(output.find("the route planner could not start (3)"), std::string::npos) << output;
    EXPECT_NE(output.find("The route planner could not start: the map memory is too small."), std::string::npos)
        << output;
    EXPECT_EQ(qdx_hmi_Context()->routePlanner->ready, 0);
    EXPECT_EQ(start(), 0) << output;
    EXPECT_EQ(qdx_hmi_Context()->routePlanner->ready, 1);
}

}  // namespace
