// The drawing helpers every screen shares, drawn with a skin written by the resource builder:
// where each picture lands, when the background and the bottom bar are drawn, the status
// panels and pictures, the return to the map and the map's global hot areas.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_resources.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "platform/qdx_plat.h"
#include "tools/common/surface_png.h"
#include "tools/resbuild/resbuild.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 800, H = 480, SURFACE = 2;

std::vector<std::string>& calls()
{
    static std::vector<std::string> c;
    return c;
}
int32_t g_area = 0;
bool g_routed = false;

const HmiScreenDrawServices kRecording = {
    .mapPenHitArea = [](const InputEvent*) { return g_area; },
    .itineraryOpen = [](int32_t caller, intptr_t) { calls().push_back("itinerary " + std::to_string(caller)); return 701000; },
    .itineraryCloseRows = [] { calls().push_back("closeRows"); },
    .mainMapOpen = [](int32_t caller, intptr_t) { calls().push_back("mainMap " + std::to_string(caller)); return 650100; },
    .routePlanned = [] { return g_routed; },
    .distancePanelRequested = [] { return true; },
    .drawGuidancePanel = [](int32_t) { calls().push_back("guidance"); },
    .drawDistancePanel = [](int32_t) { calls().push_back("distance"); },
    .drawSmallStatusPanel = [](int32_t) { calls().push_back("small"); },
    .statusRecordEnabled = [](int32_t r) { return r != 0; },
    .drawStatusRecord = [](int32_t r, int32_t a) { calls().push_back("record " + std::to_string(r) + " " + std::to_string(a)); },
    .applyWaveVolume = [](int32_t v) { calls().push_back("wave " + std::to_string(v)); },
    .soundSaveAndPlaySample = [] { calls().push_back("sample"); },
    .soundDragVolume = [](const InputEvent*, int32_t zero, int32_t full, int32_t*) {
        calls().push_back("drag " + std::to_string(zero) + " " + std::to_string(full));
    },
};

struct ScreenDraw : ::testing::Test {
    static inline fs::path root;
    static inline PictureTable table;
    static inline std::unique_ptr<ResourceState> rs;
    static inline GfxPort port;
    static inline bool ownFolder = true;

    static void SetUpTestSuite()
    {
        // QDX_DEMO_PROGRAM names a program folder of the demo data (with its fonts) to draw
        // the snapshot from; without it the skin is written here by the resource builder.
        const char* demo = std::getenv("QDX_DEMO_PROGRAM");
        ownFolder = !demo;
        rs = std::make_unique<ResourceState>();
        if (demo) {
            root = demo;
            rs->dataFolder[0] = 0;
        } else {
            root = fs::temp_directory_path() / ("qdx-screendraw-" + std::to_string(::getpid()));
            fs::remove_all(root);
            fs::create_directories(root / "Navi");
            std::string error;
            ASSERT_TRUE(qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &table, &error)) << error;
            ASSERT_TRUE(qdx_res_BuildScreenSize(table, (root / "Navi").string(), W, H, &error)) << error;
            ASSERT_TRUE(qdx_res_BuildColourContainer((root / "Navi").string(), &error)) << error;
            std::strcpy(rs->dataFolder, "\\Navi");
        }
        qdx_hmi_InitMessageTexts();
        qdx_plat_SetFileRoot(root.c_str());
        rs->forcedOrientation = -1;
        qdx_hmi_ComputeScreenClass(rs.get(), W, H);
        bool portrait = true;
        const char* fail = nullptr;
        ASSERT_EQ(qdx_hmi_LoadStartupLayout(rs.get(), 1, 0, &portrait, &fail), 0) << (fail ? fail : "");
        qdx_gfx_AttachPort(&port);
        qdx_gfx_SetScreen(W, H, nullptr);
        qdx_gfx_PortInit();
        if (demo) qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN");
        ASSERT_EQ(qdx_hmi_CreateContext(), 0);
    }
    static void TearDownTestSuite()
    {
        qdx_gfx_PortShutdown();
        qdx_hmi_CloseLayoutResource(rs.get());
        qdx_plat_SetFileRoot(nullptr);
        if (!ownFolder) return;
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void SetUp() override
    {
        HmiWidgetConfig cfg = qdx_hmi_Widgets()->config;
        cfg.screenWidth = W;
        cfg.screenHeight = H;
        cfg.surface = SURFACE;
        qdx_hmi_SetWidgetConfig(&cfg);
        qdx_hmi_UseSkinResources(rs.get());
        qdx_hmi_SetScreenDrawServices(&kRecording);
        qdx_hmi_ResetScreenDraw();
        qdx_hmi_SetCurrentScreenId(650100);
        calls().clear();
        g_area = 0;
        clear(0x1234);
    }
    static void clear(uint16_t c)
    {
        const RasterView* v = qdx_gfx_SurfaceRecord(SURFACE);
        for (int y = 0; y < v->height; ++y)
            for (int x = 0; x < v->width; ++x) v->pixels[y * (v->pitch / 2) + x] = c;
    }
    static uint16_t at(int x, int y)
    {
        const RasterView* v = qdx_gfx_SurfaceRecord(SURFACE);
        return v->pixels[y * (v->pitch / 2) + x];
    }
    // True when the picture is on the surface at x, y (its key-colour pixels left out).
    static bool pictureAt(int index, int x, int y)
    {
        const SkinPicture& p = qdx_lay_Sources()->pictures[index];
        if (!p.pixels) return false;
        int same = 0;
        for (int j = 0; j < p.height; ++j)
            for (int i = 0; i < p.width; ++i) {
                uint16_t px = p.pixels[j * p.width + i];
                if (px == 0x001F) continue;
                if (at(x + i, y + j) != px) return false;
                ++same;
            }
        return same > 0;
    }
    static bool untouched(int x1, int y1, int x2, int y2)
    {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != 0x1234) return false;
        return true;
    }
    static InputEvent pen(int16_t kind, int x, int y) { return InputEvent{kind, 0, (uint16_t)x, (int16_t)y}; }
};

TEST_F(ScreenDraw, PicturesLandWhereTheScreensExpectThem)
{
    const SkinPicture* pics = qdx_lay_Sources()->pictures;
    qdx_hmi_DrawScreenBackground();
    EXPECT_TRUE(untouched(0, 0, W - 1, H - 1)) << "no background without a full redraw";
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_hmi_DrawScreenBackground();
    EXPECT_TRUE(pictureAt(1300, 0, qdx_lay_Store()->common.titleBarHeight)) << "the background starts below the title";

    clear(0x1234);
    qdx_hmi_DrawTitlePicture(150, SURFACE);
    EXPECT_TRUE(pictureAt(150, 0, 0));
    qdx_hmi_DrawTitlePicture(-1, SURFACE);
    qdx_hmi_DrawTitlePicture(SKIN_PICTURE_COUNT, SURFACE);  // outside the table: nothing, no crash

    clear(0x1234);
    EXPECT_EQ(qdx_hmi_DrawBottomBar(), 0);
    EXPECT_TRUE(pictureAt(391, 0, H - pics[391].height));
    EXPECT_TRUE(untouched(0, 0, W - 1, H - pics[391].height - 1));

    // A marker stands on its point, centred above it; types 4, 5 and the rest differ.
    struct { int type, pic; } markers[] = {{4, 1289}, {5, 1290}, {0, 1291}, {9, 1291}};
    for (auto m : markers) {
        clear(0x1234);
        qdx_hmi_DrawMarkerPicture(SURFACE, 300, 200, m.type);
        const SkinPicture& p = pics[m.pic];
        EXPECT_TRUE(pictureAt(m.pic, 300 - p.width / 2, 200 - p.height + 1)) << m.type;
        EXPECT_TRUE(untouched(0, 201, W - 1, H - 1)) << "nothing below the point";
    }
}

TEST_F(ScreenDraw, BottomBarSwitchedOffShowsOnlyOnTheMenus)
{
    qdx_hmi_ScreenDraw()->bottomBarOn = false;
    struct { int32_t screen; int32_t result; } cases[] = {
        {650100, QDX_BOTTOM_BAR_NOT_SHOWN}, {770500, QDX_BOTTOM_BAR_NOT_SHOWN}, {770000, 0},
        {770700, 0}, {836766, 0}, {99999906, 0}, {99999907, 0},
    };
    for (auto c : cases) {
        clear(0x1234);
        qdx_hmi_SetCurrentScreenId(c.screen);
        EXPECT_EQ(qdx_hmi_DrawBottomBar(), c.result) << c.screen;
        EXPECT_EQ(untouched(0, 0, W - 1, H - 1), c.result != 0) << c.screen;
    }
}

// The hint line takes its band, colour and text size from the layout's hint line record
// (at 800x480 a 65-pixel band and the larger text size), not from the bottom bar picture.
TEST_F(ScreenDraw, BottomTextLineIsCentredInTheHintLineBandOfTheLayout)
{
    const uint16_t empty[] = {0};
    qdx_hmi_DrawBottomTextLine(empty);
    qdx_hmi_DrawBottomTextLine(nullptr);
    EXPECT_TRUE(untouched(0, 0, W - 1, H - 1));
    // Glyphs are recorded where they would be drawn (no font files in this test).
    struct Glyph { int x, y; int32_t colour; };
    static std::vector<Glyph> glyphs;
    static HmiWidgetPort port;
    port = *qdx_hmi_DrawingLayerPort();
    port.drawText = [](int x, int y, const uint16_t*, int32_t colour, int32_t, int, int) {
        glyphs.push_back({x, y, colour});
    };
    qdx_hmi_SetWidgetPort(&port);
    glyphs.clear();
    const uint16_t text[] = {'O', 'K', 0};
    qdx_hmi_DrawBottomTextLine(text);
    qdx_hmi_SetWidgetPort(qdx_hmi_DrawingLayerPort());
    ASSERT_FALSE(glyphs.empty());
    const HintLineGeometry& g = qdx_lay_Store()->hintLine;
    ASSERT_EQ(g.hintLineHeight, 65);
    ASSERT_EQ(g.hintTextSize, 3);
    int band = g.hintLineHeight, size = qdx_hmi_FontSizeForKind(g.hintTextSize);
    EXPECT_NEAR(glyphs.front().x, W / 2 - size / 2, 2) << "two half-width units, centred";
    EXPECT_NEAR(glyphs.front().y, H - band + (band - size) / 2, 2) << "in the middle of the hint band";
    EXPECT_EQ(glyphs.front().colour, (int32_t)g.hintTextColour);
}

TEST_F(ScreenDraw, MapStatusPanelsFollowFlagsScreenAndRoute)
{
    struct { int32_t screen; uint32_t flags; bool routed; const char* panel; } cases[] = {
        {650100, 1, false, "guidance"}, {660001, 0x100, false, "distance"}, {660001, 0, true, "distance"},
        {650100, 0, false, "small"},    {650100, 0, true, ""},              {680004, 0, true, "small"},
        {770503, 0, true, "small"},
    };
    for (auto c : cases) {
        calls().clear();
        qdx_hmi_SetCurrentScreenId(c.screen);
        g_routed = c.routed;
        qdx_hmi_DrawMapStatus(0, 7, c.flags);
        std::vector<std::string> want;
        if (*c.panel) want.push_back(c.panel);
        EXPECT_EQ(calls(), want) << c.screen << " flags " << c.flags;
    }
    g_routed = false;
    EXPECT_TRUE(untouched(0, 0, W - 1, H - 1)) << "no status pictures while the volume bar is hidden";

    // Shown: the bar where the layout puts it, the knob at the volume's height and at its
    // foot the loudspeaker of the sound state, both pictures standing by the sound-on one.
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    ASSERT_NE(p, nullptr);
    p->volume = 0xFFFF;
    qdx_hmi_ScreenDraw()->volumeBarShown = true;
    VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
    const MainMapGeometry& mm = qdx_lay_Store()->mainMap;
    EXPECT_EQ(g.left, mm.volumeBarX);
    EXPECT_EQ(g.top, mm.volumeBarY);
    const SkinPicture* pics = qdx_lay_Sources()->pictures;
    int footY = g.bottom + 1 - pics[885].height;
    for (int muted : {0, 1}) {
        p->muted = (uint8_t)muted;
        qdx_hmi_DrawMapStatus(0, 0, 0);
        int shown = muted ? 314 : 885, other = muted ? 885 : 314;
        EXPECT_TRUE(pictureAt(shown, g.left + (g.width - pics[shown].width) / 2, footY)) << "muted " << muted;
        EXPECT_FALSE(pictureAt(other, g.left + (g.width - pics[other].width) / 2, footY)) << "muted " << muted;
    }
    // The mute area is that loudspeaker's band at the foot of the bar.
    EXPECT_EQ(g.muteTop, footY);
    EXPECT_EQ(g.muteBottom, g.bottom);
    EXPECT_EQ(g.muteLeft, g.left);
    EXPECT_EQ(g.muteRight, g.left + g.width - 1);
    // The knob is its own picture on the layout's track (the loudspeaker picture it was drawn
    // with before has the bar's face and was lost on it).
    const VolumeBarGeometry& track = qdx_lay_Store()->volumeBar;
    ASSERT_GT(track.volumeKnobZeroY, track.volumeKnobFullY);
    EXPECT_TRUE(pictureAt(1347, track.volumeKnobX, track.volumeKnobFullY)) << "full volume: top of the track";
    p->volume = 0;
    qdx_hmi_DrawMapStatus(0, 0, 0);
    EXPECT_TRUE(pictureAt(1347, track.volumeKnobX, track.volumeKnobZeroY)) << "volume 0: its foot";
    // Without a scale on the track the knob stands centred on the bar at the volume's height.
    VolumeBarGeometry kept = track;
    qdx_lay_Store()->volumeBar.volumeKnobFullY = kept.volumeKnobZeroY;
    p->volume = 0xFFFF;
    qdx_hmi_DrawMapStatus(0, 0, 0);
    const SkinPicture& knob = qdx_lay_Sources()->pictures[1347];
    EXPECT_TRUE(pictureAt(1347, g.left + (g.width - knob.width) / 2, g.top - knob.height / 2)) << "full volume: top end";
    qdx_lay_Store()->volumeBar = kept;
}

TEST_F(ScreenDraw, StatusBarResetSelectsTheScreensRecord)
{
    struct { int32_t screen; const char* drawn; } cases[] = {
        {660010, "record 9 5"}, {660300, "record 10 5"}, {680004, "record 7 5"}, {650100, nullptr}};
    for (auto c : cases) {
        calls().clear();
        qdx_hmi_ScreenDraw()->statusValues[2] = 99;
        qdx_hmi_SetCurrentScreenId(c.screen);
        qdx_hmi_ResetStatusBar(0, 5);
        EXPECT_EQ(qdx_hmi_ScreenDraw()->statusValues[2], 0);
        EXPECT_EQ(calls(), c.drawn ? std::vector<std::string>{c.drawn} : std::vector<std::string>{}) << c.screen;
    }
}

TEST_F(ScreenDraw, ReturnToMapClearsTheTransientsAndClosesTheItinerary)
{
    HmiScreenDrawState* st = qdx_hmi_ScreenDraw();
    st->popupShown = st->panelShown = st->zoomBarShown = true;
    qdx_hmi_SetCurrentScreenId(701000);
    EXPECT_EQ(qdx_hmi_ReturnToMap(), 650100);
    EXPECT_FALSE(st->popupShown || st->panelShown || st->zoomBarShown);
    EXPECT_EQ(calls(), (std::vector<std::string>{"closeRows", "mainMap 701000"}));
    // Without the map screens' opener the switch itself makes the main map current.
    qdx_hmi_SetScreenDrawServices(nullptr);
    qdx_hmi_SetCurrentScreenId(770000);
    EXPECT_EQ(qdx_hmi_ReturnToMap(), 650100);
    EXPECT_EQ(qdx_hmi_GetCurrentScreenId(), 650100);
}

TEST_F(ScreenDraw, HotAreasActOnThePressOnly)
{
    HmiScreenDrawState* st = qdx_hmi_ScreenDraw();
    InputEvent down = pen(QDX_INPUT_PEN_DOWN, 10, 10), up = pen(QDX_INPUT_PEN_UP, 10, 10);
    g_area = 8;
    std::vector<int32_t> modes;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(qdx_hmi_HandleMapHotAreas(&down));
        EXPECT_FALSE(qdx_hmi_HandleMapHotAreas(&up)) << "the tap's pen-up does not cycle again";
        modes.push_back(st->displayMode);
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{2, 3, 1, 2}));

    g_area = 12;
    EXPECT_TRUE(qdx_hmi_HandleMapHotAreas(&down));
    qdx_hmi_SetCurrentScreenId(650500);
    EXPECT_TRUE(qdx_hmi_HandleMapHotAreas(&down)) << "ends the handling on the demonstration too";
    EXPECT_EQ(calls(), (std::vector<std::string>{"itinerary 650100"}));

    // The two transient flags and which areas keep them.
    struct { int32_t area; bool popupKept, panelKept; } cases[] = {
        {14, true, false}, {15, true, false}, {4, false, true}, {7, false, true}, {0, false, false}};
    for (auto c : cases) {
        st->popupShown = st->panelShown = true;
        g_area = c.area;
        qdx_hmi_HandleMapHotAreas(&down);
        EXPECT_EQ(st->popupShown, c.popupKept) << c.area;
        EXPECT_EQ(st->panelShown, c.panelKept) << c.area;
    }
}

TEST_F(ScreenDraw, VolumeBarSetsTheVolumeDragsTheKnobAndToggleMute)
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    ASSERT_NE(p, nullptr);
    g_area = 15;
    VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
    ASSERT_GT(g.bottom, g.top);
    const VolumeBarGeometry& track = qdx_lay_Store()->volumeBar;
    ASSERT_GT(track.volumeKnobZeroY, track.volumeKnobFullY);
    const int zero = track.volumeKnobZeroY, full = track.volumeKnobFullY, knob = qdx_lay_Sources()->pictures[1347].height;
    const int32_t step = 0xFFFF / (zero - full);
    int x = g.left + g.width / 2;
    // Presses beside the knob (here in the middle of its track) set the volume of their
    // height on the track; the bar beyond the track's reach takes the press and sets nothing.
    struct { int y; int32_t volume; } presses[] = {
        {full - 2, 0xFFFF}, {full, 0xFFFF}, {full + 3, (zero - full - 3) * step}, {zero - 10, 10 * step},
        {zero, 0}, {zero + knob, 0}, {g.top, -1}, {full - 3, -1}, {zero + knob + 1, -1},
    };
    for (auto c : presses) {
        p->volume = 0x8000;
        calls().clear();
        InputEvent e = pen(QDX_INPUT_PEN_DOWN, x, c.y);
        EXPECT_TRUE(qdx_hmi_HandleMapHotAreas(&e));
        if (c.volume < 0) {
            EXPECT_EQ(p->volume, 0x8000) << "y " << c.y;
            EXPECT_TRUE(calls().empty()) << "y " << c.y;
        } else {
            EXPECT_EQ(p->volume, c.volume) << "y " << c.y;
            EXPECT_EQ(calls(), (std::vector<std::string>{"wave " + std::to_string(c.volume), "sample"})) << "y " << c.y;
        }
    }

    // A press on the knob drags it over the knob's track, not over the bar's ends.
    calls().clear();
    p->volume = 0xFFFF;
    InputEvent onKnob = pen(QDX_INPUT_PEN_DOWN, x, full);  // the knob sits at the top of its track
    qdx_hmi_HandleMapHotAreas(&onKnob);
    EXPECT_EQ(calls(), (std::vector<std::string>{"drag " + std::to_string(zero) + " " + std::to_string(full)}));
    EXPECT_EQ(p->volume, 0xFFFF);

    // The loudspeaker at the foot of the bar toggles mute, its corners included.
    for (auto [mx, my] : {std::pair{g.muteLeft, g.muteBottom}, std::pair{g.muteRight, g.muteTop}}) {
        p->muted = 0;
        InputEvent mute = pen(QDX_INPUT_PEN_DOWN, mx, my);
        qdx_hmi_HandleMapHotAreas(&mute);
        EXPECT_EQ(p->muted, 1);
        qdx_hmi_HandleMapHotAreas(&mute);
        EXPECT_EQ(p->muted, 0);
    }
    EXPECT_EQ(p->volume, 0xFFFF);

    // A bar set without height has no scale: the press is taken and the volume stays.
    qdx_hmi_ScreenDraw()->volumeBar = VolumeBarArea{700, 40, 100, 100, 0, 0, 0, 0};
    calls().clear();
    InputEvent flat = pen(QDX_INPUT_PEN_DOWN, 710, 100);
    EXPECT_TRUE(qdx_hmi_HandleMapHotAreas(&flat));
    EXPECT_TRUE(calls().empty());
}

std::vector<bool> g_pendingSeen;
int32_t drawRecordingPending(const ScreenEntry*)
{
    g_pendingSeen.push_back(qdx_hmi_ScreenDraw()->fullRedrawPending);
    return 0;
}

TEST_F(ScreenDraw, AScreenIsDrawnWholeTheFirstTimeItIsRedrawn)
{
    static const ScreenEntry rows[] = {
        {1, drawRecordingPending, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {2, drawRecordingPending, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    // The map screens hear of it too: their buttons are all drawn again.
    static int requests = 0;
    static HmiMapScreenServices map{};
    map.requestFullRedraw = [](int32_t flag) { requests += flag == 1; };
    const HmiMapScreenServices* before = qdx_hmi_MapScreenServices();
    qdx_hmi_SetMapScreenServices(&map);
    qdx_hmi_UseScreenTable(rows);
    g_pendingSeen.clear();
    for (int32_t id : {1, 1, 2, 2, 1}) {
        qdx_hmi_SetCurrentScreenId(id);
        qdx_hmi_RedrawCurrentScreen();
    }
    qdx_hmi_UseScreenTable(nullptr);
    qdx_hmi_SetMapScreenServices(before);
    EXPECT_EQ(g_pendingSeen, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(requests, 3);
    EXPECT_FALSE(qdx_hmi_ScreenDraw()->fullRedrawPending);
}

// The demonstration: a test screen of background, title, bottom bar, its text and the
// status pictures, saved as PNG in the test's working folder.
TEST_F(ScreenDraw, TestScreenSnapshot)
{
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_hmi_DrawScreenBackground();
    qdx_hmi_DrawTitlePicture(150, SURFACE);
    qdx_hmi_DrawBottomBar();
    const uint16_t text[] = {'S', 'c', 'r', 'e', 'e', 'n', ' ', 'h', 'e', 'l', 'p', 'e', 'r', 's', 0};
    qdx_hmi_DrawBottomTextLine(text);
    qdx_hmi_DrawMarkerPicture(SURFACE, 400, 240, 4);
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    p->volume = 0x4000;
    p->muted = 1;
    qdx_hmi_ScreenDraw()->volumeBarShown = true;
    qdx_hmi_DrawMapStatus(0, 0, 0);
    EXPECT_TRUE(qdx_tools_WriteSurfacePng("screendraw.png", qdx_gfx_SurfaceRecord(SURFACE)));
}

}  // namespace

// The re-plan message: nothing while no re-plan runs; during one, the layout's box in its
// fill colour framed in the text colour, the text inside it.
TEST_F(ScreenDraw, RerouteMessageShowsOnlyWhileARePlanRuns)
{
    RerouteMessageGeometry& g = qdx_lay_Store()->rerouteMessage;
    const RerouteMessageGeometry saved = g;
    g.rerouteBoxX = 200, g.rerouteBoxY = 100, g.rerouteBoxWidth = 300, g.rerouteBoxHeight = 40;
    g.rerouteFillColour = 0x0000FF, g.rerouteTextColour = 0x000000, g.rerouteTextSize = 16;
    HmiSystem* s = qdx_hmi_System();
    s->rerouteInProgress = false;
    qdx_hmi_DrawRerouteMessage();
    EXPECT_EQ(at(210, 105), 0x1234) << "drawn while no re-plan runs";
    s->rerouteInProgress = true;
    qdx_hmi_DrawRerouteMessage();
    s->rerouteInProgress = false;
    EXPECT_EQ(at(210, 105), qdx_gfx_DrawColour565(0x0000FF)) << "the box's fill";
    EXPECT_EQ(at(200, 120), qdx_gfx_DrawColour565(0x000000)) << "its frame";
    EXPECT_EQ(at(199, 120), 0x1234) << "nothing outside the box";
    EXPECT_EQ(at(350, 141), 0x1234);
    g = saved;
}
