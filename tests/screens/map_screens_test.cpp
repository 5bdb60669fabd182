// The map screens' shared parts: the frame composer's change test and the buttons' redraw
// marks, the vehicle picture and the satellite count, distances as the map shows them,
// the guidance panel's rows, automatic zoom, the volume steps, the track replay, and the
// main map as a user drives it (zoom buttons at their ends, the volume bar, the bars
// hiding after 10 s, panning).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_controller.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "mapdata/geo.h"
#include "mapview/md.h"
#include "mapview/md_internal.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/scr_template.h"
#include "tests/screens/compiled_maps.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

std::string narrow(const uint16_t* w)
{
    std::string s;
    for (; *w; ++w) s += (char)*w;
    return s;
}

TEST(MapPictures, VehiclePictureByViewModeAndHeading)
{
    struct Case {
        int16_t mode;
        int32_t heading;
        int32_t picture;
    } cases[] = {
        {0, 90, 1},    // east-counted course 90 is north: the first picture
        {0, 0, 19},
        {0, 455, 2},   // |450 - 455| = 5
        {0, 89, 1},
        {0, 359, 19},  // 91 / 5 + 1
        {1, 200, 1},   // heading-up always shows the first
        {2, 45, 0},    // the 3D picture of its own
        {3, 45, -1},   // any other mode: nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(qdx_scr_VehiclePictureNumber(c.mode, c.heading), c.picture) << c.mode << " " << c.heading;
}

TEST(MapPictures, SatelliteCountIsShownBetweenThreeAndSixteen)
{
    const int32_t in[] = {-2, 0, 1, 3, 9, 16, 20};
    const int32_t shown[] = {3, 3, 3, 3, 9, 16, 16};
    for (size_t i = 0; i < sizeof in / sizeof in[0]; ++i) EXPECT_EQ(qdx_scr_ShownSatelliteCount(in[i]), shown[i]);
}

TEST(MapTexts, DistancesAreCutNotRounded)
{
    struct Case {
        int32_t metres;
        const char* map;
        const char* panel;
    } cases[] = {
        {56, "56m", "0.0km"}, {999, "999m", "0.9km"}, {1000, "1.0km", "1.0km"},
        {1234, "1.2km", "1.2km"}, {1999, "1.9km", "1.9km"}, {12345, "12.3km", "12.3km"},
    };
    for (const Case& c : cases) {
        uint16_t out[32];
        qdx_scr_FormatMapDistance(c.metres, out, 32);
        EXPECT_EQ(narrow(out), c.map);
        qdx_scr_FormatPanelDistance(c.metres, out, 32);
        EXPECT_EQ(narrow(out), c.panel);
    }
}

// The junction view's box names the road after the maneuver behind its distance, which has
// one decimal digit in either unit ("%d.%d%s %s"); a bare distance left the driver to guess
// the road from the picture.
TEST(MapTexts, TheTurnInfoGivesTheDistanceAndTheRoadAfterTheManeuver)
{
    struct Case {
        int32_t metres;
        const char16_t* road;
        const char* shown;
    } cases[] = {
        {158, u"Avenue du Port", "158.0m Avenue du Port"},
        {999, u"Rue Grimaldi", "999.0m Rue Grimaldi"},
        {1000, u"Boulevard Louis II", "1.0km Boulevard Louis II"},
        {1299, u"Quai Albert 1er", "1.2km Quai Albert 1er"},  // cut, not rounded
        {12345, u"A8", "12.3km A8"},
        {-5, u"Rue Basse", "0.0m Rue Basse"},
        {300, u"", "300.0m "},
    };
    for (const Case& c : cases) {
        Maneuver m{};
        m.distance = c.metres;
        for (int i = 0; c.road[i] && i < GD_TEXT_CHARS - 1; ++i) m.nameAhead[i] = (uint16_t)c.road[i];
        uint16_t out[64];
        qdx_scr_TurnInfoText(m, out, 64);
        EXPECT_EQ(narrow(out), c.shown);
    }
}

TEST(MapTexts, LabelNearTheLineToThePoint)
{
    struct Case {
        int32_t x1, y1, x2, y2;
        int32_t result, x, y;
    } cases[] = {
        {100, 100, 100, 100, -1, 100, 100},  // a point: the label stays on it
        {100, 100, 110, 110, -1, 100, 100},  // shorter than 30 pixels
        {100, 100, 100, 300, 0, 100, 130},   // vertical: x stays
        {100, 100, 300, 100, 1, 130, 100},   // horizontal: y stays
        {100, 100, 300, 200, 2, 130, 115},   // along x, y on the line
        {300, 300, 200, 100, 2, 285, 270},   // along y, x on the line
    };
    for (const Case& c : cases) {
        int32_t x = 0, y = 0;
        EXPECT_EQ(qdx_scr_PlaceLabelNearPoint(c.x1, c.y1, c.x2, c.y2, &x, &y), c.result);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// The test-edition notice is drawn whole on every screen class: a text wider than its
// 100-pixel box widens the box about the screen's middle, clear of the right-hand map
// buttons, and one wider still is set in lines stacked upward from the notice's band. The
// portrait sets' bottom-middle button (the main map's corner indicator, the map browse's bar
// toggle) reaches into that band: there the notice stands on the higher button's top. Each
// button is as large as the picture drawn there (840 the indicator, 836 the toggle), also
// where a skin gives the two pictures different sizes. The lines close up to the font's
// pitch and keep clear of the vehicle at the map's anchor: a stack that would reach it
// from below is set just above it. Areas the caller names are kept clear of as the buttons
// are.
TEST(MapTexts, TheFooterNoticeIsDrawnWholeAndClearOfTheButtonsAndTheVehicle)
{
    struct Glyphs {
        int x, y;
        std::u16string text;
    };
    static std::vector<Glyphs> drawn;
    HmiWidgetPort port = *qdx_hmi_DrawingLayerPort();
    port.drawText = [](int x, int y, const uint16_t* t, int32_t, int32_t, int, int) {
        drawn.push_back({x, y, std::u16string(reinterpret_cast<const char16_t*>(t))});
    };
    const HmiWidgetPort* keptPort = qdx_hmi_Widgets()->port;
    qdx_hmi_SetWidgetPort(&port);
    const HmiWidgetConfig kept = qdx_hmi_Widgets()->config;
    const CommonMapButtonsGeometry keptButtons = qdx_lay_Store()->commonMapButtons;
    const MainMapGeometry keptMainMap = qdx_lay_Store()->mainMap;
    const MapBrowseGeometry keptBrowse = qdx_lay_Store()->mapBrowse;
    const SkinPicture keptIndicator = qdx_lay_Sources()->pictures[840], keptToggle = qdx_lay_Sources()->pictures[836];
    const std::u16string disclaimer = u"本导航信息仅供参考,请以实际道路和交通标志为准", shortText = u"测试版";
    struct Corner {
        int x, y, side;                    // the corner indicator, picture 840 a square of side
        int toggleX, toggleY, toggleSide;  // the bar toggle, picture 836
    };
    struct Case {
        int w, h, deviceType, buttonsX;
        const std::u16string* text;
        int lines;
        Corner corner;
        int bandBottom;                  // where the last line's band ends; 0: just above the symbol
        int symbol[4] = {0, 0, -1, -1};  // the vehicle's rectangle, inclusive (none: right < left)
    } cases[] = {
        // 28-pixel font: 630 pixels, just inside the buttons and left of the corner indicator
        {800, 480, 5, 726, &disclaimer, 1, {728, 408, 72, 728, 408, 72}, 420},
        {640, 480, 4, 566, &disclaimer, 2, {568, 408, 72, 568, 408, 72}, 420},
        {480, 272, 0, 438, &disclaimer, 1, {436, 228, 44, 436, 228, 44}, 212},
        {240, 320, 0, 205, &disclaimer, 3, {133, 248, 44, 133, 248, 44}, 248},
        {240, 400, 0, 205, &disclaimer, 3, {133, 326, 44, 133, 325, 44}, 325},  // the toggle is higher
        {480, 640, 10, 416, &disclaimer, 2, {270, 486, 72, 408, 568, 72}, 486},
        {800, 480, 5, 726, &shortText, 1, {728, 408, 72, 728, 408, 72}, 420},
        // no button column known: the screen's edge bounds it; the corner stands below the band
        {400, 240, 0, 0, &disclaimer, 1, {280, 196, 44, 280, 196, 44}, 180},
        // pictures of different sizes: the indicator left of the notice reaches under it by
        // its own wide picture, not by the toggle's narrow one, and the other way round
        {240, 320, 0, 205, &disclaimer, 3, {10, 248, 72, 133, 300, 40}, 248},
        {240, 320, 0, 205, &disclaimer, 3, {10, 248, 40, 133, 300, 72}, 260},
        // the vehicle of the main map's views: north-up and heading-up leave room under it,
        // 3D (lower) does not at 240x320 nor at the small landscape sizes
        {240, 320, 0, 205, &disclaimer, 3, {133, 248, 44, 133, 248, 44}, 248, {104, 148, 136, 180}},
        {240, 320, 0, 205, &disclaimer, 3, {133, 248, 44, 133, 248, 44}, 0, {104, 168, 136, 200}},
        {240, 400, 0, 205, &disclaimer, 3, {133, 326, 44, 133, 325, 44}, 325, {104, 208, 136, 240}},
        {400, 240, 0, 358, &disclaimer, 2, {280, 196, 44, 280, 196, 44}, 180, {184, 104, 216, 136}},
        {400, 240, 0, 358, &disclaimer, 2, {280, 196, 44, 280, 196, 44}, 0, {184, 133, 216, 165}},
        {480, 640, 10, 416, &disclaimer, 2, {270, 486, 72, 408, 568, 72}, 486, {224, 322, 256, 354}},
        // beside the notice, as the guidance panel's map puts it in landscape: no effect
        {800, 480, 5, 726, &disclaimer, 1, {728, 408, 72, 728, 408, 72}, 420, {720, 380, 762, 422}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.text->size()) + " characters");
        HmiWidgetConfig cfg = kept;
        cfg.deviceType = c.deviceType;
        qdx_hmi_SetWidgetConfig(&cfg);
        qdx_lay_Store()->commonMapButtons.zoomInButtonX = (int16_t)c.buttonsX;
        qdx_lay_Store()->mainMap.cornerIndicatorX = (int16_t)c.corner.x;
        qdx_lay_Store()->mainMap.cornerIndicatorY = (int16_t)c.corner.y;
        qdx_lay_Store()->mapBrowse.barToggleX = (int16_t)c.corner.toggleX;
        qdx_lay_Store()->mapBrowse.barToggleY = (int16_t)c.corner.toggleY;
        qdx_lay_Sources()->pictures[840].width = qdx_lay_Sources()->pictures[840].height = (int16_t)c.corner.side;
        qdx_lay_Sources()->pictures[836].width = qdx_lay_Sources()->pictures[836].height = (int16_t)c.corner.toggleSide;
        drawn.clear();
        qdx_scr_DrawFooterNotice(reinterpret_cast<const uint16_t*>(c.text->c_str()), c.w, c.h, 0, c.symbol[0],
                                 c.symbol[1], c.symbol[2], c.symbol[3], nullptr, 0);
        int size = qdx_hmi_FontSizeForKind(3), right = c.buttonsX > 0 ? c.buttonsX : c.w;
        std::u16string all;
        for (size_t i = 0; i < drawn.size(); i++) {
            const Glyphs& g = drawn[i];
            all += g.text;
            int width = size * qdx_hmi_HalfWidthUnits(reinterpret_cast<const uint16_t*>(g.text.c_str())) / 2;
            EXPECT_GE(g.x, c.w - right) << "line " << i;
            EXPECT_LE(g.x + width, right) << "line " << i;
            EXPECT_NEAR(g.x + width / 2, c.w / 2, size / 2) << "line " << i << " is centred";
            for (auto [x, y, side] : {std::tuple{c.corner.x, c.corner.y, c.corner.side},
                                      std::tuple{c.corner.toggleX, c.corner.toggleY, c.corner.toggleSide}}) {
                bool under = g.x < x + side && x < g.x + width && g.y < y + side && y < g.y + size;
                EXPECT_FALSE(under) << "line " << i << " under the button at " << x << "," << y;
            }
            if (i > 0) {
                EXPECT_GE(g.y, drawn[i - 1].y + size) << "lines stack without overlap";
                EXPECT_LE(g.y, drawn[i - 1].y + size + 4) << "lines close up";
            }
            const int* v = c.symbol;
            bool overVehicle = g.x <= v[2] && v[0] < g.x + width && g.y <= v[3] && v[1] < g.y + size;
            EXPECT_FALSE(overVehicle) << "line " << i << " over the vehicle";
        }
        EXPECT_EQ(all, *c.text);
        ASSERT_EQ((int)drawn.size(), c.lines);
        if (c.bandBottom > 0) {
            // The last line sits in its 30-pixel band, from h - 90 to h - 60 but over the button.
            EXPECT_GE(drawn.back().y, c.bandBottom - 30);
            EXPECT_LE(drawn.back().y + size, c.bandBottom);
            EXPECT_GT(drawn.back().y + size, c.bandBottom - 30 / 2) << "the band is not the one expected";
        } else {
            EXPECT_LE(drawn.back().y + size, c.symbol[1]);
            EXPECT_GE(drawn.back().y + size, c.symbol[1] - 4) << "just above the vehicle";
        }
        if (c.lines > 1) {
            size_t longest = 0, shortest = 99;
            for (const Glyphs& g : drawn) longest = std::max(longest, g.text.size()), shortest = std::min(shortest, g.text.size());
            EXPECT_LE(longest - shortest, 2u) << "the lines are about even";
        }
    }
    // The caller's areas drawn over the notice: one in the band across the notice raises it to
    // its top, where a second one (narrow, at the notice's other end) raises it again; one
    // beside the notice, left of its first letter, moves nothing.
    {
        HmiWidgetConfig cfg = kept;
        cfg.deviceType = 5;
        qdx_hmi_SetWidgetConfig(&cfg);
        qdx_lay_Store()->commonMapButtons.zoomInButtonX = 726;
        qdx_lay_Store()->mainMap.cornerIndicatorX = qdx_lay_Store()->mapBrowse.barToggleX = 728;
        qdx_lay_Store()->mainMap.cornerIndicatorY = qdx_lay_Store()->mapBrowse.barToggleY = 408;
        const int size = qdx_hmi_FontSizeForKind(3);
        const LayoutRect areas[] = {{0, 300, 60, 180}, {600, 400, 100, 20}, {100, 380, 20, 10}};
        const struct {
            int count, bandBottom;
        } raises[] = {{1, 420}, {2, 400}, {3, 380}};
        for (auto [count, bandBottom] : raises) {
            SCOPED_TRACE(count);
            drawn.clear();
            qdx_scr_DrawFooterNotice(reinterpret_cast<const uint16_t*>(disclaimer.c_str()), 800, 480, 0, 0, 0, -1, -1,
                                     areas, count);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_LE(drawn[0].y + size, bandBottom);
            EXPECT_GT(drawn[0].y + size, bandBottom - 30 / 2) << "raised further than the area asks";
        }
    }
    drawn.clear();
    qdx_scr_DrawFooterNotice(nullptr, 800, 480, 0, 0, 0, -1, -1, nullptr, 0);
    qdx_scr_DrawFooterNotice(reinterpret_cast<const uint16_t*>(u""), 800, 480, 0, 0, 0, -1, -1, nullptr, 0);
    EXPECT_TRUE(drawn.empty());
    qdx_lay_Store()->commonMapButtons = keptButtons;
    qdx_lay_Store()->mainMap = keptMainMap;
    qdx_lay_Store()->mapBrowse = keptBrowse;
    qdx_lay_Sources()->pictures[840] = keptIndicator;
    qdx_lay_Sources()->pictures[836] = keptToggle;
    qdx_hmi_SetWidgetConfig(&kept);
    qdx_hmi_SetWidgetPort(keptPort);
}

// The next-road line and the guidance rows fit a name into a fixed box: whole at a smaller
// size when one holds it, else its main part, and a name cut at the box's edge is marked so
// that it never reads as another whole name ("Avenue Albert I" for "Avenue Albert II").
TEST(MapTexts, ANameTooLongForItsBoxIsCutWithAMark)
{
    static std::vector<std::pair<std::u16string, int>> drawn;
    HmiWidgetPort port = *qdx_hmi_DrawingLayerPort();
    port.drawText = [](int, int, const uint16_t* t, int32_t, int32_t, int size, int) {
        drawn.push_back({std::u16string(reinterpret_cast<const char16_t*>(t)), size});
    };
    const HmiWidgetPort* keptPort = qdx_hmi_Widgets()->port;
    qdx_hmi_SetWidgetPort(&port);
    const HmiWidgetConfig kept = qdx_hmi_Widgets()->config;
    HmiWidgetConfig cfg = kept;
    cfg.deviceType = 5;  // 800 x 480: 28-pixel text, 24 pixels at the smallest size
    qdx_hmi_SetWidgetConfig(&cfg);
    struct Case {
        const char16_t* name;
        const char16_t* shown;
        int size;  // the size argument handed to the drawing port
    } cases[] = {
        {u"Rue Bosio", u"Rue Bosio", 20},
        {u"Avenue Albert", u"Avenue Albert", 10},  // 13 units: the large size's line holds 12
        {u"Avenue Albert II", u"Avenue Albert..", 10},  // 16 units where the box holds 15
        {u"Avenue de Monte-Carl", u"Avenue de Mon..", 10},
        {u"Avenue de la Costa", u"Avenue de la..", 10},  // no blank before the mark
        {u"Boulevard(Charles III)", u"Boulevard", 20},  // the main part fits whole
        {u"大道北段东侧", u"大道北段东侧", 20},
        {u"大道北段东侧路", u"大道北段东侧路", 10},
        {u"摩纳哥公国蒙特卡洛区大道", u"摩纳哥公国蒙..", 10},
    };
    for (const Case& c : cases) {
        drawn.clear();
        qdx_scr_DrawFittedText(TEXT_CENTRE_H | TEXT_CENTRE_V, 340, 15, 539, 42, reinterpret_cast<const uint16_t*>(c.name),
                               0, 3, 0);
        ASSERT_EQ(drawn.size(), 1u) << narrow(reinterpret_cast<const uint16_t*>(c.name));
        EXPECT_EQ(drawn[0].first, c.shown) << narrow(reinterpret_cast<const uint16_t*>(c.name));
        EXPECT_EQ(drawn[0].second, c.size) << narrow(reinterpret_cast<const uint16_t*>(c.name));
    }
    qdx_hmi_SetWidgetConfig(&kept);
    qdx_hmi_SetWidgetPort(keptPort);
}

TEST(MapButtons, VolumeStepsStopAtTheEnds)
{
    EXPECT_EQ(qdx_scr_StepVolume(60000, 1), 65535);
    EXPECT_EQ(qdx_scr_StepVolume(57343, 1), 65534);
    EXPECT_EQ(qdx_scr_StepVolume(65535, -1), 57344);
    EXPECT_EQ(qdx_scr_StepVolume(8192, -1), 1);
    EXPECT_EQ(qdx_scr_StepVolume(5000, -1), 0);
    EXPECT_EQ(qdx_scr_PanStep(0), 1);
    EXPECT_EQ(qdx_scr_PanStep(30), 1);
    EXPECT_EQ(qdx_scr_PanStep(25), 25);
}

// The panel rows of a guidance output (entry index per row, -1 empty).
TEST(GuidancePanel, RowsFollowTheKindsOfEachRow)
{
    auto output = [](int32_t count, std::initializer_list<std::pair<int32_t, uint16_t>> entries) {
        GuidanceOutput out{};
        out.count = count;
        int i = 0;
        for (auto [type, sub] : entries) {
            out.maneuvers[i].type = type;
            out.maneuvers[i].subType = sub;
            out.maneuvers[i].distance = 100 * (i + 1);
            ++i;
        }
        return out;
    };
    // Pictures: 167/165/163 an interchange (type 6), 166/164/162 leaving the road, 170/169/168
    // a side road (sub-type 3), for rows 1, 2 and 3.
    struct Case {
        const char* what;
        GuidanceOutput out;
        int8_t rows[3];
        int32_t pictures[3];
    } cases[] = {
        {"nothing", output(0, {}), {-1, -1, -1}, {0, 0, 0}},
        {"count 0, a type-6 fourth entry still shows row 1", output(0, {{6, 0}, {0, 0}, {0, 0}, {6, 0}}), {0, 3, -1},
         {167, 165, 0}},
        {"first entry of no kind: nothing at all", output(3, {{0, 1}, {6, 0}, {6, 0}}), {-1, -1, -1}, {0, 0, 0}},
        {"one event", output(1, {{5, 0}}), {0, -1, -1}, {166, 0, 0}},
        {"row 2 refuses sub-type 0 of type 5", output(3, {{6, 0}, {5, 0}, {6, 0}}), {0, -1, -1}, {167, 0, 0}},
        {"row 3 takes sub-type 0 of type 5", output(3, {{6, 0}, {0, 3}, {5, 0}}), {0, 1, 2}, {167, 169, 162}},
        {"the type-6 fourth entry goes into row 3", output(3, {{6, 0}, {0, 5}, {0, 3}, {6, 0}}), {0, 1, 3},
         {167, 164, 163}},
        {"sub-type's low four bits count", output(2, {{0, 0x13}, {0, 0x25}}), {0, 1, -1}, {170, 164, 0}},
    };
    for (const Case& c : cases) {
        GuidancePanelRows r = qdx_scr_GuidancePanelRows(&c.out);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(r.entry[row], c.rows[row]) << c.what << ", row " << row + 1;
            int32_t picture = r.entry[row] >= 0 ? qdx_scr_GuidancePanelPicture(row, r.kind[row]) : 0;
            EXPECT_EQ(picture, c.pictures[row]) << c.what << ", row " << row + 1;
        }
    }
}

TEST(RemainingTime, EstimatedFromTheAverageSpeedAndAtLeastAMinute)
{
    EXPECT_EQ(qdx_scr_ShownRemainingTime(30000, 999, 60.0, false), 1800);
    EXPECT_EQ(qdx_scr_ShownRemainingTime(300, 30, 0.0, false), 60);    // no average: the route's 30 s, raised
    EXPECT_EQ(qdx_scr_ShownRemainingTime(30000, 1200, 60.0, true), 1200);  // the demonstration keeps its own
}

TEST(RemainingTime, AFarDestinationAtACrawlIsTooLongToTellNotAMinute)
{
    // Standing in a jam after a drive: ten fixes of 0.00 and 0.01 knots make an average
    // of a few metres an hour, and 1200 km at that speed is millions of hours.
    HmiSystem* s = qdx_hmi_System();
    const double kept = s->averageSpeed;
    s->averageSpeed = 10 * 36 * 0.000514444 / 10.0 / 10.0;  // one fix of 0.01 knot in ten
    const uint16_t km[] = {'k', 'm', 0};
    int32_t seconds = qdx_scr_EstimateRemainingTime(1200.0, 900, km);
    s->averageSpeed = kept;
    EXPECT_GE(seconds / 3600, 1000) << "the dashes of an unknown time, not 00:01";
}

// A track with the name's bytes where a point before the first would be read.
struct ReplayTrack {
    TrackRecord t{};
    ReplayTrack(std::initializer_list<std::pair<int32_t, int32_t>> points)
    {
        for (int i = 0; i < 20; ++i) t.name[i] = 0x4141;
        for (auto [x, y] : points) t.points[t.pointCount++] = TrackPoint{x, y};
        qdx_scr_SetFollowedTrack(&t);
    }
    ~ReplayTrack() { qdx_scr_SetFollowedTrack(nullptr); }
};

TEST(TrackReplay, ATrackWithoutPointsIsNotReplayed)
{
    ReplayTrack empty({});
    int32_t x = -7, y = -7, end = 5;
    EXPECT_EQ(qdx_scr_NextTrackReplayPoint(0, 0, &x, &y, &end), 1);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    EXPECT_EQ(end, 0);
}

TEST(TrackReplay, FiveStepsASegmentAndLongSegmentsJumped)
{
    {
        ReplayTrack one({{100, 200}});
        int32_t x = 0, y = 0;
        EXPECT_EQ(qdx_scr_NextTrackReplayPoint(0, 0, &x, &y, nullptr), 1);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 200);
    }
    ReplayTrack t({{0, 0}, {500, 1000}, {20500, 1000}, {20600, 1000}});
    std::vector<std::pair<int32_t, int32_t>> seen;
    int32_t x = 0, y = 0;
    int guard = 0;
    while (qdx_scr_NextTrackReplayPoint(0, 0, &x, &y, nullptr) == 0 && ++guard < 50) seen.push_back({x, y});
    seen.push_back({x, y});
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {0, 0},         {100, 200},     {200, 400},     {300, 600},     {400, 800},
        {500, 1000},    // the next segment is 20 km long: jumped, not interpolated
        {20520, 1000},  {20540, 1000},  {20560, 1000},  {20580, 1000},
        {20600, 1000},
    };
    EXPECT_EQ(seen, want);
}

// ---- through the running program

int32_t scaleOf(int level) { return qdx_hmi_Context()->scaleLevels[level]; }

TEST_F(ScreenRun, AnUnchangedFrameRendersNothingAndARequestRendersOnce)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 100", SCREEN_MAIN_MAP,
         [] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             qdx_hmi_RedrawCurrentScreen();
             uint32_t before = qdx_scr_ComposedFrameCount();
             qdx_hmi_RedrawCurrentScreen();
             EXPECT_EQ(qdx_scr_ComposedFrameCount(), before) << "the second of two equal frames rendered";
             p->mapRedraw = 1;
             qdx_hmi_RedrawCurrentScreen();
             EXPECT_EQ(qdx_scr_ComposedFrameCount(), before + 1);
             EXPECT_EQ(p->mapRedraw, 0);
             p->zoomLevel = (int16_t)(p->zoomLevel == 4 ? 3 : 4);
             qdx_hmi_RedrawCurrentScreen();
             EXPECT_EQ(qdx_scr_ComposedFrameCount(), before + 2);
             EXPECT_EQ(qdx_hmi_Context()->displayOptions->showPois, p->zoomLevel >= 4 ? 0 : 1);
             // The marks: an unchanged button is not drawn again, a new picture is.
             qdx_scr_RequestFullRedraw(0);
             int dummy = 0;
             EXPECT_TRUE(qdx_scr_ButtonNeedsRedraw(9, &dummy, 1, 0));
             EXPECT_FALSE(qdx_scr_ButtonNeedsRedraw(9, &dummy, 1, 0));
             EXPECT_TRUE(qdx_scr_ButtonNeedsRedraw(9, &before, 1, 0));
             EXPECT_TRUE(qdx_scr_ButtonNeedsRedraw(9, &before, 1, 1));  // its own always-redraw byte
             EXPECT_FALSE(qdx_scr_ButtonNeedsRedraw(9, &before, 0, 1));  // hidden
             qdx_scr_RequestFullRedraw(1);
             EXPECT_TRUE(qdx_scr_ButtonNeedsRedraw(9, &before, 1, 0));
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The satellite count is written over the GPS button, which only a composed frame paints
// again: on a map that stands still a new count, or the fix lost, must compose the frame once,
// else the old count stays beside the button (or the new digits land on the old ones).
TEST_F(ScreenRun, ASatelliteCountThatChangesOrGoesComposesTheStillMapOnce)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 100", SCREEN_MAIN_MAP,
         [] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             GpsFix& fix = qdx_hmi_System()->fix;
             p->gpsState = 0;
             fix.satellites = 8;
             qdx_hmi_RedrawCurrentScreen();
             uint32_t before = qdx_scr_ComposedFrameCount();
             struct Case {
                 int16_t gpsState, satellites;
                 bool composes;
                 const char* what;
             } cases[] = {
                 {0, 8, false, "nothing changed"},
                 {0, 7, true, "one satellite fewer"},
                 {0, 1, true, "shown as 3"},
                 {0, 2, false, "still shown as 3"},
                 {1, 0, true, "the fix lost: no count"},
                 {1, 9, false, "still no count"},
                 {0, 9, true, "the fix back"},
             };
             for (const Case& c : cases) {
                 p->gpsState = c.gpsState;
                 fix.satellites = c.satellites;
                 qdx_hmi_RedrawCurrentScreen();
                 uint32_t now = qdx_scr_ComposedFrameCount();
                 EXPECT_EQ(now - before, c.composes ? 1u : 0u) << c.what;
                 before = now;
             }
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The count stands left-aligned two pixels inside its box, which starts half the GPS
// button's width right of the button: one digit and two begin at the same x, both centred
// vertically, and two digits are drawn whole (the large screens' font once cut 12 to "1").
TEST_F(ScreenRun, TheSatelliteCountStartsTwoPixelsInsideItsBox)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             static std::vector<std::pair<std::string, std::pair<int, int>>> drawn;
             HmiWidgetPort port = *qdx_hmi_Widgets()->port;
             port.drawText = [](int x, int y, const uint16_t* t, int32_t, int32_t, int, int) {
                 drawn.push_back({narrow(t), {x, y}});
             };
             const HmiWidgetPort* keptPort = qdx_hmi_Widgets()->port;
             qdx_hmi_SetWidgetPort(&port);
             qdx_hmi_GetParamRecord()->gpsState = 0;
             const SatelliteCountGeometry& g = qdx_lay_Store()->satelliteCount;
             const int left = g.satelliteCountX + qdx_scr_PictureWidth(1784) / 2;
             for (int16_t n : {8, 12}) {
                 qdx_hmi_System()->fix.satellites = n;
                 drawn.clear();
                 qdx_scr_DrawSatelliteCount(0);
                 ASSERT_EQ(drawn.size(), 1u);
                 EXPECT_EQ(drawn[0].first, std::to_string(n));
                 EXPECT_EQ(drawn[0].second.first, left + 2) << n;
                 int w = 0, h = 0;
                 qdx_hmi_TextExtent(reinterpret_cast<const uint16_t*>(u"8"), g.satelliteCountTextSize, &w, &h);
                 EXPECT_EQ(drawn[0].second.second, g.satelliteCountY + (g.satelliteCountHeight - h) / 2) << n;
             }
             qdx_hmi_SetWidgetPort(keptPort);
         }},
    };
    RunResult r = run(steps, 800, 480);
    EXPECT_RUN_OK(r);
}

// The junction view's turn-info box: filled, framed 2 pixels wide in the layout's frame
// colour with its right edge at x + width - 1, its text in the text colour alone (no
// outline in the frame colour), and a text too long for the box cut with "..".
TEST_F(ScreenRun, TheTurnInfoBoxHasItsFrameAndMarksACutText)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             static std::vector<std::pair<std::u16string, int32_t>> drawn;
             HmiWidgetPort port = *qdx_hmi_Widgets()->port;
             port.drawText = [](int, int, const uint16_t* t, int32_t colour, int32_t, int, int) {
                 drawn.push_back({std::u16string(reinterpret_cast<const char16_t*>(t)), colour});
             };
             const HmiWidgetPort* keptPort = qdx_hmi_Widgets()->port;
             qdx_hmi_SetWidgetPort(&port);
             const JunctionViewGeometry& g = qdx_lay_Store()->junctionView;
             ASSERT_NE(g.turnInfoBorderColour, g.turnInfoFillColour);
             GuidanceOutput& out = *const_cast<GuidanceOutput*>(qdx_gd_Output());  // as guidance publishes it
             out.count = 1;
             const MdRect second{0, 0, 399, 479};
             const RasterView* v = qdx_gfx_SurfaceRecord(qdx_scr_Surface());
             ASSERT_NE(v, nullptr);
             auto at = [&](int x, int y) { return v->pixels[(size_t)y * (v->pitch / 2) + x]; };
             const uint16_t frame = qdx_gfx_DrawColour565(g.turnInfoBorderColour);
             const uint16_t fill = qdx_gfx_DrawColour565(g.turnInfoFillColour);
             const int32_t groundColour = (int32_t)((g.turnInfoBorderColour ^ 0x808080) & 0xFFFFFF);
             const uint16_t ground = qdx_gfx_DrawColour565((uint32_t)groundColour);
             ASSERT_NE(ground, frame);
             struct Case {
                 const char16_t* road;
                 bool cut;
             } cases[] = {{u"A8", false}, {u"Boulevard Princesse Cha", true}};
             for (const Case& c : cases) {
                 SCOPED_TRACE(narrow(reinterpret_cast<const uint16_t*>(c.road)));
                 Maneuver& m = out.maneuvers[0];
                 m = Maneuver{};
                 m.distance = 1234;
                 for (int i = 0; c.road[i] && i < GD_TEXT_CHARS; ++i) m.nameAhead[i] = (uint16_t)c.road[i];
                 uint16_t full[64];
                 qdx_scr_TurnInfoText(m, full, 64);
                 qdx_gfx_RasterRect(0, 0, 399, 99, 1, groundColour, groundColour, v);
                 drawn.clear();
                 qdx_scr_DrawNextTurnInfo(&second);
                 const int x = second.left + g.turnInfoX, y = second.top + g.turnInfoY;
                 const int x2 = x + g.turnInfoWidth - 1, y2 = y + g.turnInfoHeight - 1, my = (y + y2) / 2;
                 // Two frame pixels on each side, the fill inside, the ground outside.
                 EXPECT_EQ(at(x - 1, my), ground);
                 EXPECT_EQ(at(x, my), frame);
                 EXPECT_EQ(at(x + 1, my), frame);
                 EXPECT_EQ(at(x + 2, my), fill);
                 EXPECT_EQ(at(x2 - 2, my), fill);
                 EXPECT_EQ(at(x2 - 1, my), frame);
                 EXPECT_EQ(at(x2, my), frame);
                 EXPECT_EQ(at(x2 + 1, my), ground);
                 EXPECT_EQ(at(x + 4, y + 1), frame);
                 EXPECT_EQ(at(x + 4, y + 2), fill);
                 EXPECT_EQ(at(x + 4, y2 - 1), frame);
                 EXPECT_EQ(at(x + 4, y2 + 1), ground);
                 ASSERT_EQ(drawn.size(), 1u) << "the text is drawn once, in its own colour";
                 EXPECT_EQ(drawn[0].second, (int32_t)g.turnInfoTextColour);
                 std::u16string whole(reinterpret_cast<const char16_t*>(full));
                 const std::u16string& shown = drawn[0].first;
                 int units = qdx_hmi_UnitsPerLine(x2 - x, qdx_hmi_FontSizeForKind(g.turnInfoTextSize));
                 if (!c.cut) {
                     EXPECT_EQ(shown, whole);
                     continue;
                 }
                 ASSERT_GT(qdx_hmi_HalfWidthUnits(full), units) << "the case must not fit";
                 ASSERT_GE(shown.size(), 3u);
                 EXPECT_EQ(shown.substr(shown.size() - 2), u"..");
                 std::u16string head = shown.substr(0, shown.size() - 2);
                 EXPECT_EQ(whole.substr(0, head.size()), head);
                 EXPECT_LE(qdx_hmi_HalfWidthUnits(reinterpret_cast<const uint16_t*>(shown.c_str())), units);
                 EXPECT_GE(head.size() + 3, (size_t)units - 1) << "cut shorter than the box needs";
             }
             qdx_hmi_SetWidgetPort(keptPort);
         }},
    };
    RunResult r = run(steps, 800, 480);
    EXPECT_RUN_OK(r);
}

// The vehicle's trail in the junction view: each draw while the vehicle lies in the view
// adds its position (at most 100), a vehicle outside adds nothing, a new event starts a new
// trail; the trail is drawn in the layout's pen and the vehicle marker on its newest point.
TEST_F(ScreenRun, TheJunctionViewDrawsTheVehiclesTrailAndMarker)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             NaviContext* ctx = qdx_hmi_Context();
             GuidanceOutput& out = *const_cast<GuidanceOutput*>(qdx_gd_Output());  // as guidance publishes it
             out.count = 1;
             out.maneuvers[0].distance = 120;
             out.event.node = 17;
             out.event.point = {(int32_t)(7.42 * 3600000), (int32_t)(43.735 * 3600000)};
             out.event.heading = 90;  // approached from the south: north stays up
             const MdRect second{0, 0, 399, 479};
             const int ax = 199, ay = 239;
             const JunctionViewGeometry& g = qdx_lay_Store()->junctionView;
             const RasterView* v = qdx_gfx_SurfaceRecord(qdx_scr_Surface());
             ASSERT_NE(v, nullptr);
             auto at = [&](int x, int y) { return v->pixels[(size_t)y * (v->pitch / 2) + x]; };
             const uint16_t trail = qdx_gfx_DrawColour565(g.trailColour);
             const int32_t groundColour = (int32_t)((g.trailColour ^ 0x808080) & 0xFFFFFF);
             const uint16_t ground = qdx_gfx_DrawColour565((uint32_t)groundColour);
             ASSERT_NE(ground, trail);
             MapHelpersState& h = qdx_scr_State()->map.helpers;
             auto drive = [&](int32_t dx, int32_t dy) {
                 ctx->position->x = out.event.point.x + dx, ctx->position->y = out.event.point.y + dy;
                 qdx_gfx_RasterRect(0, 0, 399, 479, 1, groundColour, groundColour, v);
                 qdx_scr_DrawNextEventOnMap(&second);
             };
             auto trailPixels = [&](int x1, int y1, int x2, int y2) {
                 int n = 0;
                 for (int y = y1; y <= y2; ++y)
                     for (int x = x1; x <= x2; ++x) n += at(x, y) == trail;
                 return n;
             };
             auto changed = [&](int x1, int y1, int x2, int y2) {
                 int n = 0;
                 for (int y = y1; y <= y2; ++y)
                     for (int x = x1; x <= x2; ++x) n += at(x, y) != ground;
                 return n;
             };
             const int halfW = qdx_scr_PictureWidth(171) / 2, halfH = qdx_scr_PictureHeight(171) / 2;
             ASSERT_GT(halfW, 0);
             drive(0, -10000);  // some 150 pixels below the junction
             EXPECT_EQ(h.trailCount, 1);
             drive(0, -5000);
             EXPECT_EQ(h.trailCount, 2);
             drive(0, 0);
             EXPECT_EQ(h.trailCount, 3);
             // The line comes up from below the junction to it; the marker sits on it.
             EXPECT_GT(trailPixels(ax - 6, ay + halfH + 2, ax + 6, ay + 140), 0) << "no trail below the junction";
             EXPECT_EQ(trailPixels(0, 0, 399, ay - halfH - 6), 0) << "trail above the newest point";
             EXPECT_GT(changed(ax - halfW, ay - halfH, ax + halfW, ay + halfH), 0) << "no marker on the newest point";
             // Far outside the view: nothing is added, the trail and marker stay.
             drive(3600000, 0);
             EXPECT_EQ(h.trailCount, 3);
             EXPECT_GT(changed(ax - halfW, ay - halfH, ax + halfW, ay + halfH), 0);
             // At most 100 positions.
             for (int i = 0; i < 120; ++i) drive(0, 0);
             EXPECT_EQ(h.trailCount, 100);
             // A new event: a new trail.
             out.event.node = 18;
             drive(0, 0);
             EXPECT_EQ(h.trailCount, 1);
             out.event.node = 19;
             drive(3600000, 0);
             EXPECT_EQ(h.trailCount, 0);
             EXPECT_EQ(changed(0, 0, 399, 479), 0) << "nothing drawn without a trail";
         }},
    };
    RunResult r = run(steps, 800, 480);
    EXPECT_RUN_OK(r);
}

// The 3D view is tilted by the screen class's own pitch (13 on the large landscape class),
// and the points laid over the map (the vehicle, the line to the chosen point) are placed
// with the same pitch as the map under them.
TEST_F(ScreenRun, TheThreeDViewTakesTheLayoutsPitchForTheMapAndWhatLiesOverIt)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             NaviContext* ctx = qdx_hmi_Context();
             NaviParamRecord* p = ctx->params;
             ASSERT_EQ(qdx_lay_MapPitch3D(), 13);
             p->viewMode = 2;
             p->autoZoom = 0;
             p->mapRedraw = 1;
             qdx_hmi_RedrawCurrentScreen();
             uint8_t on = 0;
             int16_t pitch = 0;
             qdx_md_Get3DMode(&on, &pitch);
             EXPECT_EQ(on, 1);
             EXPECT_EQ(pitch, 13);
             const MapFrameState& f = qdx_scr_State()->map.frame;
             const MapViewport& v = f.viewport;
             const int32_t x = f.lastCentreX + 2000, y = f.lastCentreY + 6000;
             int16_t sx = 0, sy = 0, mx = 0, my = 0;
             qdx_scr_MapToScreen(x, y, f.lastCentreX, f.lastCentreY, &sx, &sy);
             qdx_md_GeoToScreenPrecise(f.lastCentreX, f.lastCentreY, v.left, v.top, v.right, v.bottom, v.anchorX, v.anchorY,
                                       v.scale, 1, pitch, v.heading, x, y, &mx, &my);
             EXPECT_EQ(sx, mx);
             EXPECT_EQ(sy, my);
             p->viewMode = 0;
             p->mapRedraw = 1;
         }},
    };
    RunResult r = run(steps, 800, 480);
    EXPECT_RUN_OK(r);
}

// The main map drawn with the line from the vehicle to a chosen point (dx, dy) map units from
// it, at the middle zoom: the texts drawn in the line's label colour with their places, and the
// label its distance gives.
struct LineLabels {
    std::vector<std::pair<std::u16string, std::pair<int, int>>> drawn;
    std::u16string want;
    int32_t vx = 0, vy = 0;
};

LineLabels drawLineToChosenPoint(int32_t dx, int32_t dy)
{
    static std::vector<std::pair<std::u16string, std::pair<int, int>>> drawn;
    HmiWidgetPort port = *qdx_hmi_Widgets()->port;
    port.drawText = [](int x, int y, const uint16_t* t, int32_t colour, int32_t, int, int) {
        if (colour == 140) drawn.push_back({std::u16string(reinterpret_cast<const char16_t*>(t)), {x, y}});
    };
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = ctx->params;
    p->showLineToPoint = 1;
    p->zoomLevel = 2, p->viewMode = 0;
    qdx_hmi_SetCurrentScreenId(qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, 660001, 0));
    LineLabels out;
    out.vx = ctx->position->x, out.vy = ctx->position->y;
    p->chosenX = out.vx + dx, p->chosenY = out.vy + dy;
    p->mapRedraw = 1;
    const HmiWidgetPort* keptPort = qdx_hmi_Widgets()->port;
    qdx_hmi_SetWidgetPort(&port);
    drawn.clear();
    qdx_hmi_RedrawCurrentScreen();
    qdx_hmi_SetWidgetPort(keptPort);
    out.drawn = drawn;
    uint16_t label[24];
    qdx_scr_FormatMapDistance((int32_t)qdx_geo_Distance(out.vx, out.vy, p->chosenX, p->chosenY), label, 24);
    out.want = std::u16string(reinterpret_cast<const char16_t*>(label));
    return out;
}

// The line from the vehicle to the chosen point carries its distance where the line enters
// the view: with the vehicle off the screen (browsing a point some way east of it) the label
// stands on the screen, near its left edge, not at the vehicle's place beyond it.
TEST_F(ScreenRun, TheDistanceToTheChosenPointIsLabelledWhereTheLineEntersTheView)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             const LineLabels l = drawLineToChosenPoint(60000, 6000);
             NaviContext* ctx = qdx_hmi_Context();
             const MapFrameState& f = qdx_scr_State()->map.frame;
             int16_t sx = 0, sy = 0;
             qdx_scr_MapToScreen(l.vx, l.vy, f.lastCentreX, f.lastCentreY, &sx, &sy);
             ASSERT_LT(sx, -100) << "the vehicle must lie off the screen";
             int seen = 0;
             for (const auto& [text, at] : l.drawn) {
                 if (text != l.want) continue;
                 ++seen;
                 EXPECT_GE(at.first, 0);
                 EXPECT_LT(at.first, ctx->screenWidth / 2) << "the label belongs at the line's entry on the left";
                 EXPECT_GE(at.second, 0);
                 EXPECT_LT(at.second, ctx->screenHeight);
             }
             EXPECT_EQ(seen, 1) << "the distance label is drawn once";
         }},
    };
    RunResult r = run(steps, 800, 480);
    EXPECT_RUN_OK(r);
}

// A chosen point (or a vehicle) far beyond the screen's edge, further than a screen
// coordinate holds, still has the line drawn towards it: the line in view keeps the true
// direction between its two ends.
TEST_F(ScreenRun, TheLineToAFarPointKeepsItsDirection)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             NaviContext* ctx = qdx_hmi_Context();
             NaviParamRecord* p = ctx->params;
             p->showLineToPoint = 1;
             p->zoomLevel = 0, p->viewMode = 0;
             qdx_hmi_SetCurrentScreenId(qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, 660001, 0));
             qdx_hmi_RedrawCurrentScreen();
             const int32_t vx = ctx->position->x, vy = ctx->position->y;
             const MapFrameState& f = qdx_scr_State()->map.frame;
             // Map units per 1000 pixels on each axis, from a near point (the view is linear).
             int16_t ax = 0, ay = 0, ex = 0, ey = 0;
             qdx_scr_MapToScreen(vx + 1000, vy + 1000, vx, vy, &ex, &ey);
             qdx_scr_MapToScreen(vx, vy, vx, vy, &ax, &ay);
             ASSERT_NE(ex, ax);
             ASSERT_NE(ey, ay);
             // The vehicle 50,000 pixels left of the chosen point and 15,000 above it.
             p->chosenX = vx + (int32_t)(50000.0 * 1000 / (ex - ax));
             p->chosenY = vy + (int32_t)(-15000.0 * 1000 / (ey - ay));
             p->mapRedraw = 1;
             qdx_hmi_RedrawCurrentScreen();
             const MapViewport& v = f.viewport;
             // Where the line crosses the column x = 200: on the straight way from the anchor
             // (the chosen point) to the vehicle.
             int16_t tx = 0, ty = 0;
             qdx_scr_MapToScreen(p->chosenX + (vx - p->chosenX) / 10, p->chosenY + (vy - p->chosenY) / 10, f.lastCentreX,
                                 f.lastCentreY, &tx, &ty);
             const double slope = (double)(ty - v.anchorY) / (tx - v.anchorX);
             ASSERT_LT(tx, v.anchorX - 4000) << "the vehicle must lie far off the screen";
             const int column = 200;
             const double want = v.anchorY + (column - v.anchorX) * slope;
             const uint16_t line = qdx_gfx_DrawColour565(0x08008C);
             double sum = 0;
             int n = 0;
             for (int y = 0; y < ctx->screenHeight; ++y)
                 if (screenPixel(column, y) == line) sum += y, ++n;
             ASSERT_GT(n, 0) << "no line at x " << column;
             EXPECT_NEAR(sum / n, want, 5);
         }},
    };
    RunResult r = run(steps, 800, 480);
    EXPECT_RUN_OK(r);
}

// The distance label keeps its whole text where the font is doubled (the large screens): a
// distance of tens of kilometres is wider than the label's usual box there and lost its unit.
TEST_F(ScreenRun, TheDistanceLabelKeepsItsUnitOnTheLargeScreens)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{480, 640}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP, [] {
                 const LineLabels l = drawLineToChosenPoint(600000, 60000);
                 ASSERT_GE(l.want.size(), 6u) << "a distance of tens of kilometres";
                 int seen = 0;
                 for (const auto& d : l.drawn) seen += d.first == l.want;
                 EXPECT_EQ(seen, 1) << "the label, unit and all";
             }},
        };
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// On the main map and the route demonstration each new maneuver opens the junction view
// again after its toggle closed it; the same maneuver drawn again leaves it closed. The toggle
// shows which: at its own place while the view is open, at the left edge while it is closed.
TEST_F(ScreenRun, ANewManeuverOpensTheJunctionViewAgain)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->autoZoom = 0;
             p->junctionViewOn = 1;
             GuidanceOutput& out = *const_cast<GuidanceOutput*>(qdx_gd_Output());  // as guidance publishes it
             const int16_t openX = qdx_lay_Store()->mainMap.barToggleX;
             ASSERT_NE(openX, 0);
             const struct {
                 int32_t screen;
                 int toggle;
             } cases[] = {{SCREEN_MAIN_MAP, 13}, {SCREEN_ROUTE_DEMO, 14}};
             int32_t node = 100;
             for (const auto& c : cases) {
                 SCOPED_TRACE(c.screen);
                 // Laid out and shown as when come back to; the demonstration's drive is not started.
                 const ScreenEntry* screen = qdx_hmi_FindScreen(c.screen);
                 screen->relayout(c.screen);
                 qdx_hmi_SetCurrentScreenId(c.screen);
                 auto drawWith = [&](int32_t junction) {
                     out.count = 1;
                     out.maneuvers[0] = Maneuver{};
                     out.maneuvers[0].node = junction;
                     out.maneuvers[0].distance = 300;
                     qdx_hmi_RedrawCurrentScreen();
                 };
                 drawWith(++node);
                 EXPECT_EQ(button(c.toggle).x1, openX) << "a new maneuver: open";
                 const ScreenButton& b = button(c.toggle);
                 const uint16_t x = (uint16_t)((b.x1 + b.x2) / 2);
                 const int16_t y = (int16_t)((b.y1 + b.y2) / 2);
                 for (int16_t kind : {QDX_INPUT_PEN_DOWN, QDX_INPUT_PEN_UP}) {
                     const InputEvent e{kind, 0, x, y};
                     EXPECT_EQ(screen->input(&e), c.screen);
                 }
                 drawWith(node);
                 EXPECT_EQ(button(c.toggle).x1, 0) << "closed by the toggle, the same maneuver keeps it closed";
                 drawWith(++node);
                 EXPECT_EQ(button(c.toggle).x1, openX) << "the next maneuver opens it again";
             }
             out.count = 0;
             qdx_hmi_FindScreen(SCREEN_MAIN_MAP)->relayout(SCREEN_ROUTE_DEMO);
             qdx_hmi_SetCurrentScreenId(SCREEN_MAIN_MAP);
         }},
    };
    RunResult r = run(steps, 800, 480);
    EXPECT_RUN_OK(r);
}

// The next-road line is drawn before the map buttons, which cover whatever lies under them:
// its name must keep clear of every shown button (in 400x234, 400x240, 640x480 and 480x640
// the volume button starts inside the layout's box and hid the end of a name, the ".." of a
// cut one with it),
// and keep the layout's whole box where no button stands in it.
TEST_F(ScreenRun, TheNextRoadNameKeepsClearOfTheMapButtonsAtEverySize)
{
    const std::pair<int, int> sizes[] = {{240, 320}, {240, 400}, {320, 240}, {400, 234}, {400, 240}, {480, 234},
                                         {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP,
             [w = w, h = h] {
                 int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                 qdx_scr_NextRoadNameBox(&x1, &y1, &x2, &y2);
                 const NextRoadLineGeometry& g = qdx_lay_Store()->nextRoadLine;
                 EXPECT_EQ(x1, g.nextRoadNameX);
                 EXPECT_EQ(y1, g.nextRoadNameY);
                 EXPECT_EQ(y2, g.nextRoadNameY + g.nextRoadNameHeight - 1);
                 EXPECT_GE(x2 - x1 + 1, 48) << "too little room left for a name";
                 bool covered = false;
                 const ScreenButton* b = qdx_hmi_ButtonStore();
                 for (int i = 0; i < MAX_SCREEN_BUTTONS; ++i) {
                     if (!b[i].enabled || b[i].x2 < b[i].x1) continue;
                     bool overLayoutBox = b[i].y1 <= y2 && b[i].y2 >= y1 && b[i].x1 <= g.nextRoadNameX + g.nextRoadNameWidth - 1 &&
                                          b[i].x2 >= x1;
                     covered = covered || overLayoutBox;
                     EXPECT_FALSE(b[i].y1 <= y2 && b[i].y2 >= y1 && b[i].x1 <= x2 && b[i].x2 >= x1)
                         << "button " << i << " (" << b[i].x1 << ".." << b[i].x2 << ") covers the name box " << x1
                         << ".." << x2;
                 }
                 if (!covered) {
                     EXPECT_EQ(x2, g.nextRoadNameX + g.nextRoadNameWidth - 1) << "cut with no button in the way";
                 }
                 // The sizes where the volume button stands in the layout's box.
                 if (w == 400 || w == 640 || h == 640) {
                     EXPECT_TRUE(covered);
                 }
             }},
        };
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// On the map of a chosen point the test-edition notice stays under the point: its pin, flag
// and name stand over the map's anchor, so the stack set above the vehicle arrow where it
// would reach it from below would cover them there (at 400x234 it did, the name over it).
TEST_F(ScreenRun, TheFooterNoticeStaysUnderTheChosenPointAtEverySize)
{
    static std::vector<std::pair<int, std::u16string>> lines;  // top, text of each notice line drawn
    static HmiWidgetPort port;
    static const HmiWidgetPort* kept = nullptr;
    const std::pair<int, int> sizes[] = {{240, 320}, {240, 400}, {320, 240}, {400, 234}, {400, 240}, {480, 234},
                                         {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP},
            {"tap 10"},
            {"tap 3"},
            {"tap 7", 660300,
             [] {
                 kept = qdx_hmi_Widgets()->port;
                 port = *kept;
                 port.drawText = [](int x, int y, const uint16_t* t, int32_t colour, int32_t background, int size,
                                    int surface) {
                     std::u16string text(reinterpret_cast<const char16_t*>(t));
                     std::u16string notice(reinterpret_cast<const char16_t*>(qdx_hmi_MessageTexts()->about[ABOUT_NOTICE].w));
                     if (text.size() > 1 && notice.find(text) != std::u16string::npos) lines.push_back({y, text});
                     kept->drawText(x, y, t, colour, background, size, surface);
                 };
                 qdx_hmi_SetWidgetPort(&port);
                 qdx_hmi_System()->footerNotice = 1;
                 lines.clear();
                 qdx_scr_RequestMapRedraw();
                 qdx_hmi_RedrawCurrentScreen();
                 qdx_hmi_SetWidgetPort(kept);
                 ASSERT_FALSE(lines.empty()) << "the notice was not drawn";
                 int anchorY = qdx_scr_LastViewport()->anchorY;
                 for (const auto& [top, text] : lines) EXPECT_GT(top, anchorY) << "a line over the chosen point";
             }},
            {"tap 4"},
            {"tap 1", SCREEN_MAIN_MAP},
        };
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

TEST_F(ScreenRun, AutomaticZoomStepsInAndOutAroundAJunctionAndAPanelEvent)
{
    auto check = [] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        AutoZoomState& z = qdx_scr_State()->map.zoom;
        const int32_t t1 = scaleOf(1), t2 = scaleOf(2), t3 = scaleOf(3);
        p->viewMode = 0;
        p->autoZoom = 1;
        p->autoZoomEvents = 1;

        // At level 1 or closer with automatic zoom off, a junction changes nothing.
        p->zoomLevel = 1;
        qdx_scr_AutoZoomStep(true, false, 100, -1);
        EXPECT_EQ(p->zoomLevel, 1);
        EXPECT_EQ(z.savedUserLevel, -1);

        // Approaching a junction from level 6, then driving away from it.
        p->zoomLevel = 6;
        struct Frame {
            bool junction;
            int32_t distance;
            int16_t level;
            int32_t offset;
        } frames[] = {
            {true, 400, 6, 0},
            {true, 300, 2, 0},
            {true, 175, 2, (175 - 300) * ((t2 - t1) / 250)},  // halfway between t2 and t1
            {true, 50, 1, 0},
            {false, 900, 1, 0},                              // passed: the departure is noted
            {false, 850, 1, 0},                              // 50 m driven
            {false, 700, 2, (200 - 300) * ((t2 - t1) / 250)},  // 200 m driven
            {false, 550, 6, 0},                              // 350 m: the user's level again
        };
        for (const Frame& f : frames) {
            qdx_scr_AutoZoomStep(f.junction, false, f.distance, -1);
            EXPECT_EQ(p->zoomLevel, f.level) << f.distance;
            EXPECT_EQ(qdx_scr_FineZoomOffset(), f.offset) << f.distance;
        }
        EXPECT_EQ(z.savedUserLevel, -1);

        // A junction and a panel event together: the junction's own distance counts.
        p->zoomLevel = 6;
        qdx_scr_AutoZoomStep(true, true, 175, 400);
        EXPECT_EQ(p->zoomLevel, 2);
        EXPECT_EQ(qdx_scr_FineZoomOffset(), (175 - 300) * ((t2 - t1) / 250));
        EXPECT_EQ(z.savedUserLevel, 6) << "the user's level is kept to go back to";
        qdx_scr_RestoreUserZoom();
        EXPECT_EQ(p->zoomLevel, 6);

        // A panel event: in over 500 m, out over the 500 m after it and then level 3 stays.
        struct PanelFrame {
            int32_t distance;
            int16_t level;
            int32_t offset;
        } panel[] = {
            {400, 3, (400 - 500) * ((t3 - t2) / 200)}, {200, 2, (200 - 300) * ((t2 - t1) / 200)}, {80, 1, 0},
            {2000, 1, 0}, {1750, 2, (250 - 300) * ((t2 - t1) / 200)}, {1600, 3, (400 - 500) * ((t3 - t2) / 200)},
            {1400, 3, 0},
        };
        for (const PanelFrame& f : panel) {
            qdx_scr_ChooseAutoZoom(2, f.distance);
            EXPECT_EQ(p->zoomLevel, f.level) << f.distance;
            EXPECT_EQ(qdx_scr_FineZoomOffset(), f.offset) << f.distance;
        }
        EXPECT_EQ(z.savedUserLevel, -1);

        // In 3D automatic zoom gives the user's level back and does nothing.
        p->zoomLevel = 5;
        qdx_scr_ChooseAutoZoom(1, 200);
        p->viewMode = 2;
        qdx_scr_ChooseAutoZoom(1, 100);
        EXPECT_EQ(p->zoomLevel, 5);
        EXPECT_EQ(z.savedUserLevel, -1);
        p->viewMode = 0;
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, check}});
    EXPECT_RUN_OK(r);
}

// Two events close together: the next one comes within reach while the map is still
// zooming out after the first. Passing the second starts the zoom-out again from there;
// the distance noted after the first would count the whole way since it as driven and
// throw the map out to the user's level in one frame.
TEST_F(ScreenRun, AutomaticZoomOutStartsAgainAfterEachEventPassed)
{
    auto check = [] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        const int32_t t1 = scaleOf(1), t2 = scaleOf(2), t3 = scaleOf(3);
        const int32_t fj = (t2 - t1) / 250, fp1 = (t2 - t1) / 200, fp2 = (t3 - t2) / 200;
        p->viewMode = 0;
        p->autoZoom = 1;
        p->autoZoomEvents = 1;
        struct Frame {
            bool junction, panel;
            int32_t distance;
            int16_t level;
            int32_t offset;
        };
        const struct Case {
            const char* what;
            std::vector<Frame> frames;
        } cases[] = {
            {"junctions",
             {
                 {true, false, 300, 2, 0},
                 {true, false, 40, 1, 0},
                 {false, false, 500, 1, 0},             // first passed: its departure is noted
                 {false, false, 400, 2, (100 - 300) * fj},  // 100 m on, zooming out
                 {true, false, 290, 2, (290 - 300) * fj},   // the second junction ahead
                 {true, false, 40, 1, 0},
                 {false, false, 1000, 1, 0},  // second passed: noted anew
                 {false, false, 960, 1, 0},   // 40 m on
                 {false, false, 800, 2, (200 - 300) * fj},
                 {false, false, 650, 6, 0},  // 350 m on: the user's level
             }},
            {"panel events",
             {
                 {false, true, 450, 3, (450 - 500) * fp2},
                 {false, true, 90, 1, 0},
                 {false, true, 700, 1, 0},                   // first passed
                 {false, true, 550, 2, (150 - 300) * fp1},   // 150 m on
                 {false, true, 450, 3, (450 - 500) * fp2},  // the second within reach
                 {false, true, 90, 1, 0},
                 {false, true, 1600, 1, 0},  // second passed: noted anew
                 {false, true, 1550, 1, 0},  // 50 m on
                 {false, true, 1400, 2, (200 - 300) * fp1},
             }},
        };
        for (const Case& c : cases) {
            qdx_scr_RestoreUserZoom();
            p->zoomLevel = 6;
            for (size_t i = 0; i < c.frames.size(); ++i) {
                const Frame& f = c.frames[i];
                qdx_scr_AutoZoomStep(f.junction, f.panel, f.distance, f.panel ? f.distance : -1);
                EXPECT_EQ(p->zoomLevel, f.level) << c.what << ", frame " << i;
                EXPECT_EQ(qdx_scr_FineZoomOffset(), f.offset) << c.what << ", frame " << i;
            }
        }
        qdx_scr_RestoreUserZoom();
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, check}});
    EXPECT_RUN_OK(r);
}

std::string fileBytes(const frametest::fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ScreenRun, ZoomButtonsStopAtTheEndsTheVolumeBarSavesAndTheBarsHide)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        std::string before;
        auto level = [](int16_t want) { return [want] { EXPECT_EQ(qdx_hmi_GetParamRecord()->zoomLevel, want); }; };
        auto state = [](int slot, uint8_t want) { return [slot, want] { EXPECT_EQ(button(slot).state, want) << slot; }; };
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP, [] { qdx_hmi_GetParamRecord()->zoomLevel = 1; }},
            {"tap 7", SCREEN_MAIN_MAP, level(0)},
            {"snapshot zoom-in-end-" + size, SCREEN_MAIN_MAP, state(7, BUTTON_DISABLED)},
            {"tap 7", SCREEN_MAIN_MAP, level(0)},
            {"tap 8", SCREEN_MAIN_MAP, [] {
                 EXPECT_EQ(qdx_hmi_GetParamRecord()->zoomLevel, 1);
                 EXPECT_NE(button(7).state, BUTTON_DISABLED);
                 qdx_hmi_GetParamRecord()->zoomLevel = 10;
             }},
            {"tap 8", SCREEN_MAIN_MAP, level(11)},
            {"snapshot zoom-out-end-" + size, SCREEN_MAIN_MAP, state(8, BUTTON_DISABLED)},
            {"tap 8", SCREEN_MAIN_MAP, level(11)},
            {"tap 7", SCREEN_MAIN_MAP, [&] {
                 EXPECT_NE(button(8).state, BUTTON_DISABLED);
                 before = fileBytes(settingsFile());
             }},
            {"tap 0", SCREEN_MAIN_MAP, [] {
                 EXPECT_TRUE(qdx_hmi_ScreenDraw()->volumeBarShown);
                 qdx_hmi_GetParamRecord()->volume = 65535;  // the knob at the top, out of the way
             }},
            {"snapshot volume-bar-" + size, SCREEN_MAIN_MAP, [] {
                 // A tap three quarters down the knob's track.
                 VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
                 const VolumeBarGeometry& track = qdx_lay_Store()->volumeBar;
                 int x = g.left + g.width / 2, y = track.volumeKnobFullY + (track.volumeKnobZeroY - track.volumeKnobFullY) * 3 / 4;
                 qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(x, y));
                 qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), WM_LBUTTONUP, 0, qdx_plat_MakeLParam(x, y));
             }},
            {"wait 10", SCREEN_MAIN_MAP, [&] {
                 EXPECT_NE(fileBytes(settingsFile()), before) << "the settings file was not written again";
                 EXPECT_GT(qdx_hmi_GetParamRecord()->volume, 8000);
                 EXPECT_LT(qdx_hmi_GetParamRecord()->volume, 25000);
             }},
            {"wait 3500", SCREEN_MAIN_MAP},
            {"wait 3500", SCREEN_MAIN_MAP, [] { EXPECT_FALSE(qdx_hmi_ScreenDraw()->volumeBarShown); }},
            {"wait 4000", SCREEN_MAIN_MAP, [] {
                 EXPECT_TRUE(qdx_scr_MainMapButtonsHidden());
                 EXPECT_EQ(button(9).enabled, 0);
             }},
            {"snapshot bars-hidden-" + size},
            {"key ESCAPE", SCREEN_MAIN_MAP, [] {
                 EXPECT_FALSE(qdx_scr_MainMapButtonsHidden());
                 EXPECT_EQ(button(9).enabled, 1);
             }},
        };
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// The volume keys open the volume bar when it is closed, then step the volume while it stays.
TEST_F(ScreenRun, TheVolumeKeysShowTheVolumeBarThenStepTheVolume)
{
    auto shownAt = [](bool shown, int32_t volume) {
        return [shown, volume] {
            EXPECT_EQ(qdx_hmi_ScreenDraw()->volumeBarShown, shown);
            EXPECT_EQ(qdx_hmi_GetParamRecord()->volume, volume);
        };
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, [] { qdx_hmi_GetParamRecord()->volume = 30000; }},
        {"key F6", SCREEN_MAIN_MAP, shownAt(true, 30000)},
        {"key F6", SCREEN_MAIN_MAP, shownAt(true, 30000 + 8191)},
        {"key F7", SCREEN_MAIN_MAP, shownAt(true, 30000)},
        {"key ESCAPE", SCREEN_MAIN_MAP, shownAt(false, 30000)},
        {"key F7", SCREEN_MAIN_MAP, shownAt(true, 30000)},
    });
    EXPECT_RUN_OK(r);
}

// The volume button shows whether the sound is off: stepped down to 0 it takes the muted
// face, and the next step up gives it its own face again.
TEST_F(ScreenRun, TheVolumeButtonShowsTheSoundOff)
{
    auto face = [](bool muted) {
        return [muted] {
            ASSERT_NE(qdx_scr_Picture(877), PictureRef{}) << "the skin has no muted face";
            ASSERT_NE(qdx_scr_Picture(877), qdx_scr_Picture(845));
            EXPECT_EQ(qdx_hmi_GetParamRecord()->muted, muted ? 1 : 0);
            EXPECT_EQ(qdx_hmi_ButtonPicture(&qdx_hmi_ButtonStore()[0]), qdx_scr_Picture(muted ? 877 : 845));
        };
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, [] { qdx_hmi_GetParamRecord()->volume = 8191; }},
        {"key F7", SCREEN_MAIN_MAP, face(false)},  // opens the bar
        {"key F7", SCREEN_MAIN_MAP, face(true)},
        {"snapshot volume-muted"},
        {"key F6", SCREEN_MAIN_MAP, face(false)},
    });
    EXPECT_RUN_OK(r);
}

// The GPS button shows whether data comes from the receiver: its own face with a fix or
// without, the no-data face while the port failed; during the demonstration drive it is
// off whatever its state, and usable again after it.
TEST_F(ScreenRun, TheGpsButtonShowsWhetherDataComes)
{
    auto face = [](int16_t gpsState, uint8_t demo, int32_t family) {
        return [=] {
            ASSERT_NE(qdx_scr_Picture(1785), PictureRef{}) << "the skin has no no-data face";
            ASSERT_NE(qdx_scr_Picture(1785), qdx_scr_Picture(1781));
            qdx_gps_LockRecords();
            qdx_hmi_GetParamRecord()->gpsState = gpsState;
            qdx_gps_UnlockRecords();
            qdx_hmi_Context()->displayOptions->demoState = demo;
            qdx_hmi_RedrawCurrentScreen();
            const ScreenButton& b = qdx_hmi_ButtonStore()[2];
            if (demo == 2) {
                EXPECT_EQ(b.state, BUTTON_DISABLED);
                for (PictureRef r : {b.picNormal, b.picPressed, b.picFocused, b.picDisabled})
                    EXPECT_EQ(r, qdx_scr_Picture(family + 3));
                return;
            }
            EXPECT_EQ(b.state, BUTTON_NORMAL);
            EXPECT_EQ(b.picNormal, qdx_scr_Picture(family));
            EXPECT_EQ(b.picDisabled, qdx_scr_Picture(family + 3));
        };
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, face(0, 0, 1781)},
        {"wait 0", SCREEN_MAIN_MAP, face(1, 0, 1781)},
        {"wait 0", SCREEN_MAIN_MAP, face(2, 0, 1785)},
        {"snapshot gps-no-data"},
        {"wait 0", SCREEN_MAIN_MAP, face(2, 2, 1785)},
        {"wait 0", SCREEN_MAIN_MAP, face(1, 0, 1781)},
    });
    EXPECT_RUN_OK(r);
}

// The map's view mode and zoom wait for the save at exit; closing the window saves them as
// the exit command does, and the next run shows the map as it was left.
TEST_F(ScreenRun, AClosedWindowKeepsTheMapsViewModeAndZoomForTheNextRun)
{
    RunResult first = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             qdx_hmi_GetParamRecord()->viewMode = 0;
             qdx_hmi_GetParamRecord()->zoomLevel = 3;
         }},
        {"tap 1", SCREEN_MAIN_MAP, [] { EXPECT_EQ(qdx_hmi_GetParamRecord()->viewMode, 1); }},
        {"tap 7", SCREEN_MAIN_MAP, [] { EXPECT_EQ(qdx_hmi_GetParamRecord()->zoomLevel, 2); }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(first);
    RunResult second = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             EXPECT_EQ(qdx_hmi_GetParamRecord()->viewMode, 1);
             EXPECT_EQ(qdx_hmi_GetParamRecord()->zoomLevel, 2);
         }},
    });
    EXPECT_RUN_OK(second);
}

TEST_F(ScreenRun, PenAreasOnTheMainMapKeepTheirOwnMeaning)
{
    auto check = [] {
        auto at = [](int x, int y) {
            InputEvent e{QDX_INPUT_PEN_DOWN, 0, (uint16_t)x, (int16_t)y};
            return qdx_scr_MapPenHitArea(&e);
        };
        const MapFrameState& f = qdx_scr_State()->map.frame;
        ASSERT_TRUE(f.clockAreaSet);
        EXPECT_EQ(at(f.clockArea[0] + f.clockArea[2] / 2, f.clockArea[1] + f.clockArea[3] / 2), 3);
        const ScreenButton& zoomBar = button(3);
        EXPECT_EQ(at((zoomBar.x1 + zoomBar.x2) / 2, (zoomBar.y1 + zoomBar.y2) / 2), 1);
        const ScreenButton& volume = button(0);
        EXPECT_EQ(at((volume.x1 + volume.x2) / 2, (volume.y1 + volume.y2) / 2), 14);
        // The presets count only while the zoom bar is shown.
        const ScreenButton& preset = button(4);
        int px = (preset.x1 + preset.x2) / 2, py = (preset.y1 + preset.y2) / 2;
        qdx_scr_HideZoomBar();
        EXPECT_NE(at(px, py), 4);
        qdx_scr_ShowZoomBar(true);
        qdx_scr_UpdateCommonMapButtons(0);
        EXPECT_EQ(at(px, py), 4);
        qdx_scr_HideZoomBar();
        EXPECT_EQ(at(400, 240), 0);
    };
    // A pen held on the clock is not a press on the map: the main map stays.
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, check},
        {"wait 10", SCREEN_MAIN_MAP, [] {
             const MapFrameState& f = qdx_scr_State()->map.frame;
             int x = f.clockArea[0] + f.clockArea[2] / 2, y = f.clockArea[1] + f.clockArea[3] / 2;
             qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(x, y));
         }},
        {"wait 600", SCREEN_MAIN_MAP},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The open zoom bar writes the level on its button: the button's caption must not show
// through the digits, or neither can be read.
TEST_F(ScreenRun, ZoomBarLevelStandsOnAPlainFace)
{
    auto check = [] {
        ASSERT_TRUE(qdx_scr_IsZoomBarShown());
        const ScreenButton& b = button(3);
        int w = b.x2 - b.x1 + 1, h = b.y2 - b.y1 + 1, rim = std::max(2, std::min(w, h) / 8);
        // A column left of the centred digits, through the caption's first character: no
        // white of the caption's strokes there.
        int x = b.x1 + w / 4;
        for (int y = b.y1 + rim + 1; y < b.y2 - rim; ++y) {
            uint16_t c = screenPixel(x, y);
            bool light = (c >> 11) >= 24 && ((c >> 5) & 63) >= 48 && (c & 31) >= 24;
            ASSERT_FALSE(light) << "row " << y;
        }
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"tap 3", SCREEN_MAIN_MAP, check},
        {"tap 4", SCREEN_MAIN_MAP, check},
    });
    EXPECT_RUN_OK(r);
}

// A tap on the map closes the volume bar and the zoom bar, and the OK and back keys close
// the volume bar. On a map that stands still (the vehicle waiting at a light) no new map is
// composed, so the frame must still be drawn whole: else the closed bar's picture, or the
// zoom presets, stay over the map and look usable.
TEST_F(ScreenRun, ABarClosedOnTheStillMapLeavesNothingBehind)
{
    struct Box {
        int x1, y1, x2, y2;
    };
    auto pixelsIn = [](const std::vector<Box>& boxes) {
        std::vector<uint16_t> px;
        for (const Box& b : boxes)
            for (int y = b.y1; y <= b.y2; ++y)
                for (int x = b.x1; x <= b.x2; ++x) px.push_back(screenPixel(x, y));
        return px;
    };
    // What the bar covered must show what a freshly composed frame shows there.
    auto likeAFreshFrame = [&](const std::vector<Box>& boxes) {
        std::vector<uint16_t> shown = pixelsIn(boxes);
        qdx_hmi_GetParamRecord()->mapRedraw = 1;
        qdx_scr_RequestFullRedraw(1);
        qdx_hmi_RedrawCurrentScreen();
        EXPECT_TRUE(shown == pixelsIn(boxes)) << "the closed bar is still drawn";
    };
    std::vector<Box> covered;
    auto zoomBarOpen = [&] {
        ASSERT_TRUE(qdx_scr_IsZoomBarShown());
        covered.clear();
        for (int slot : {3, 4, 5, 6}) covered.push_back({button(slot).x1, button(slot).y1, button(slot).x2, button(slot).y2});
    };
    auto volumeBarOpen = [&] {
        ASSERT_TRUE(qdx_hmi_ScreenDraw()->volumeBarShown);
        VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
        covered = {{g.left, g.top, g.left + g.width - 1, g.bottom}};
    };
    auto closed = [&] {
        EXPECT_FALSE(qdx_scr_IsZoomBarShown());
        EXPECT_FALSE(qdx_hmi_ScreenDraw()->volumeBarShown);
        likeAFreshFrame(covered);
    };
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Clear of every button and pen area of the main map.
        std::string x = std::to_string(w / 4), y = std::to_string(h * 5 / 8);
        std::string tapOnMap = "pen down " + x + " " + y + "\npen up " + x + " " + y;
        RunResult r = run({
            {"tap 0", SCREEN_MAIN_MAP},
            {"tap 3", SCREEN_MAIN_MAP, zoomBarOpen},
            {tapOnMap, SCREEN_MAIN_MAP, closed},
            {"tap 0", SCREEN_MAIN_MAP, volumeBarOpen},
            {tapOnMap, SCREEN_MAIN_MAP, closed},
            {"tap 0", SCREEN_MAIN_MAP, volumeBarOpen},
            {"key ESCAPE", SCREEN_MAIN_MAP, closed},
            {"tap 0", SCREEN_MAIN_MAP, volumeBarOpen},
            {"key ENTER", SCREEN_MAIN_MAP, closed},
        }, w, h);
        EXPECT_RUN_OK(r);
    }
}

// Heading-up turns the map with the vehicle, so the view-mode button is the only thing left
// that shows where north is: its compass needle must point there at every heading and in
// every screen size; north-up and 3D show faces of their own, without a needle.
TEST_F(ScreenRun, TheViewModeCompassPointsNorthOnTheTurnedMap)
{
    // The needle's red half on the drawn button: its direction from the button's centre,
    // in degrees clockwise from the top; -1 when there is none.
    auto needle = [] {
        const ScreenButton& b = button(1);
        double cx = (b.x1 + b.x2) / 2.0, cy = (b.y1 + b.y2) / 2.0, sx = 0, sy = 0;
        int n = 0;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) {
                uint16_t c = screenPixel(x, y);
                if ((c >> 11) >= 22 && ((c >> 5) & 63) <= 20 && (c & 31) <= 10) sx += x - cx, sy += y - cy, ++n;
            }
        return n < 3 ? -1.0 : std::fmod(std::atan2(sx, -sy) * 180 / M_PI + 360, 360);
    };
    auto face = [] {
        const ScreenButton& b = button(1);
        std::vector<uint16_t> px;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) px.push_back(screenPixel(x, y));
        return px;
    };
    auto drawnAt = [](int16_t heading) {
        qdx_hmi_Context()->position->heading = heading;
        qdx_hmi_GetParamRecord()->mapRedraw = 1;
        qdx_hmi_DrawCurrentScreen();
    };
    struct Case {
        int16_t heading;  // counter-clockwise from east
        double north;     // where north lies on the turned map, clockwise from the top
    } cases[] = {
        {90, 0}, {0, 270}, {180, 90}, {270, 180}, {135, 40}, {314, 220}, {5, 270}, {99, 0},
    };
    for (auto [w, h] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{320, 240}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<uint16_t> northUp, threeD;
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP, [&] {
                     qdx_hmi_GetParamRecord()->viewMode = 0;  // the run before kept its mode
                     drawnAt(90);
                     northUp = face();
                     EXPECT_LT(needle(), 0) << "north-up shows the map's north at the top already";
                 }},
                {"tap 1", SCREEN_MAIN_MAP, [&] {
                     ASSERT_EQ(qdx_hmi_GetParamRecord()->viewMode, 1);
                     for (const Case& c : cases) {
                         drawnAt(c.heading);
                         double a = needle(), off = std::fabs(std::fmod(a - c.north + 540, 360) - 180);
                         EXPECT_TRUE(a >= 0 && off <= 6) << "heading " << c.heading << ": the needle points to " << a;
                     }
                 }},
                {"tap 1", SCREEN_MAIN_MAP, [&] {
                     ASSERT_EQ(qdx_hmi_GetParamRecord()->viewMode, 2);
                     drawnAt(90);
                     threeD = face();
                     EXPECT_LT(needle(), 0);
                 }},
            },
            w, h);
        EXPECT_RUN_OK(r);
        EXPECT_NE(northUp, threeD) << "north-up and 3D look alike on the button";
    }
}

// The Monaco extract compiled once for the drives on a real map.
const frametest::fs::path& MonacoMap()
{
    static const frametest::fs::path folder = compileMonacoMap("map_screens_monaco");
    return folder;
}

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

// The demonstration drive begun, as its thread begins it with the command record rec, on a
// route planned across Monaco from Fontvieille to Larvotto; the vehicle's place before it is
// kept for the drive's end.
void beginDemoDriveAcrossMonaco(DemoCommandRecord& rec)
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = ctx->params;
    RouteRequest* r = ctx->routeRequest;
    r->start = RoutePlacePoint{Deg(7.4215), Deg(43.7300)};  // Fontvieille
    r->targetCount = 1;
    r->targets[0] = RoutePlacePoint{Deg(7.4350), Deg(43.7445)};  // Larvotto
    r->avoidCount = 0;
    r->preference = 0x8;
    ASSERT_EQ(qdx_rp_PlanRoute(r), 0);
    p->destination.x = r->targets[0].x, p->destination.y = r->targets[0].y;
    ctx->displayOptions->demoState = 2;
    p->demoSavedX = ctx->position->x, p->demoSavedY = ctx->position->y;
    ASSERT_EQ(qdx_hmi_OnWorkerCommand(2025, reinterpret_cast<intptr_t>(&rec)), 0);
}

// A planned route across Monaco driven by the route simulation through the worker
// commands, as the demonstration drive sends them, on the main map: the panel's distance
// counts down to each event, automatic zoom steps in before a turn and out after it (back
// to the user's level where the next event is far), and the prompts due on the way are
// spoken.
TEST_F(ScreenRun, AGuidedDriveCountsDownZoomsInBeforeTheTurnAndSpeaks)
{
    prepareProgram = [](const frametest::fs::path& program) {
        copyFolderInto(MonacoMap(), program);
    };
    // The panel, the next-road line and the status digits have their places at every size.
    for (auto [w, h] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{240, 320}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        struct Row {
            int step;
            int32_t events, distance, remaining;
            int16_t level;
            int32_t offset, picture;
        };
        std::vector<Row> rows;
        uint32_t spoken = 0;
        std::vector<int32_t> prompts;
        DemoCommandRecord rec{};
        auto plan = [&] {
            NaviContext* ctx = qdx_hmi_Context();
            NaviParamRecord* p = ctx->params;
            p->autoZoom = 1;
            p->autoZoomEvents = 1;
            p->zoomLevel = 5;
            p->viewMode = 0;
            p->muted = 0;
            beginDemoDriveAcrossMonaco(rec);
            spoken = qdx_vc_SpokenCount();
        };
        int stepNo = 0;
        bool ended = false;
        auto step = [&] {
            if (ended) return;
            NaviParamRecord* p = qdx_hmi_GetParamRecord();
            for (int i = 0; i < 3 && !ended; ++i) ended = qdx_hmi_OnWorkerCommand(2026, reinterpret_cast<intptr_t>(&rec)) == 1;
            const GuidanceOutput* g = qdx_gd_Output();
            if (qdx_vc_SpokenCount() != spoken) {
                spoken = qdx_vc_SpokenCount();
                prompts.push_back(qdx_vc_LastPrompt());
            }
            int32_t remaining = 0, seconds = 0;
            qdx_gd_GetTrackedRemainingDistanceTime(&remaining, &seconds);
            rows.push_back({stepNo++, g->count, g->count > 0 ? g->maneuvers[0].distance : -1, remaining, p->zoomLevel,
                            qdx_scr_FineZoomOffset(), g->count > 0 ? qdx_scr_NextRoadPicture(g->maneuvers[0].exitClass) : 0});
        };
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, plan}};
        for (int i = 0; i < 80; ++i) {
            steps.push_back({"wait 20", 0, step});
            if (i % 2 == 1) steps.push_back({"snapshot drive-" + size + "-" + std::to_string(100 + i).substr(1)});
        }
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
        ASSERT_FALSE(rows.empty());
        std::printf("%s: step events distance remaining level offset picture\n", size.c_str());
        for (const Row& row : rows)
            std::printf("%4d %6d %8d %9d %5d %6d %7d\n", row.step, row.events, row.distance, row.remaining, row.level,
                        row.offset, row.picture);
        bool closer = false, zoomedIn = false, zoomedOut = false;
        for (size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].distance >= 0 && rows[i - 1].distance >= 0 && rows[i].distance < rows[i - 1].distance) closer = true;
            if (rows[i].level <= 2) zoomedIn = true;
            if (zoomedIn && rows[i].level > 2) zoomedOut = true;
            EXPECT_LE(rows[i].remaining, rows[i - 1].remaining) << "step " << i;
        }
        EXPECT_TRUE(closer);
        EXPECT_TRUE(zoomedIn) << "automatic zoom never stepped in before the turn";
        EXPECT_TRUE(zoomedOut) << "automatic zoom never stepped out after the turn";
        std::printf("prompts spoken (first item of each):");
        for (int32_t id : prompts) std::printf(" %d", id);
        std::printf("\n");
        EXPECT_FALSE(prompts.empty()) << "no prompt was spoken";
    }
}

// The test-edition notice on the main map, with and without a route, at every size: nothing
// the screen draws after it (the remaining distance and time, the clock, the buttons, the
// corner indicator, the vehicle) lands on it. At 800x480 the end of the line lay under the
// remaining time. Each line's pixels as the notice leaves them must stand at the frame's end.
TEST_F(ScreenRun, NothingDrawnOnTheMainMapCoversTheFooterNotice)
{
    prepareProgram = [](const frametest::fs::path& program) {
        copyFolderInto(MonacoMap(), program);
    };
    struct Line {
        int x, y, w, h;
        std::vector<uint32_t> pixels;  // the letters' colours, kUntouched between them
    };
    static constexpr uint32_t kUntouched = 0x10000;
    static std::vector<Line> lines;
    static HmiWidgetPort port;
    static const HmiWidgetPort* kept = nullptr;
    const std::pair<int, int> sizes[] = {{240, 320}, {240, 400}, {320, 240}, {400, 234}, {400, 240}, {480, 234},
                                         {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};
    for (auto [w, h] : sizes) {
        for (bool routed : {false, true}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (routed ? " with a route" : " without a route"));
            auto check = [routed] {
                NaviContext* ctx = qdx_hmi_Context();
                ctx->params->viewMode = 0;
                if (routed) {
                    RouteRequest* r = ctx->routeRequest;
                    r->start = RoutePlacePoint{Deg(7.4215), Deg(43.7300)};  // Fontvieille
                    r->targetCount = 1;
                    r->targets[0] = RoutePlacePoint{Deg(7.4350), Deg(43.7445)};  // Larvotto
                    r->avoidCount = 0;
                    r->preference = 0x8;
                    ASSERT_EQ(qdx_rp_PlanRoute(r), 0);
                    ctx->params->destination.x = r->targets[0].x, ctx->params->destination.y = r->targets[0].y;
                    ctx->position->x = r->start.x, ctx->position->y = r->start.y;
                    qdx_gd_UpdateGuidance(1);
                } else {
                    qdx_rp_ClearRoute(ctx);  // the route module outlives a run
                }
                kept = qdx_hmi_Widgets()->port;
                port = *kept;
                port.drawText = [](int x, int y, const uint16_t* t, int32_t colour, int32_t background, int size,
                                   int surface) {
                    std::u16string text(reinterpret_cast<const char16_t*>(t));
                    const uint16_t* noticeText = qdx_hmi_MessageTexts()->about[ABOUT_NOTICE].w;
                    std::u16string notice(reinterpret_cast<const char16_t*>(noticeText));
                    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
                    auto at = [v](int x, int y) { return v->pixels[(size_t)y * (v->pitch / 2) + x]; };
                    Line l{x, y, 0, 0, {}};
                    qdx_hmi_TextExtent(t, 3, &l.w, &l.h);  // the notice's font
                    auto pixels = [&] {
                        std::vector<uint32_t> px;
                        for (int yy = l.y; yy < l.y + l.h; ++yy)
                            for (int xx = l.x; xx < l.x + l.w; ++xx) px.push_back(at(xx, yy));
                        return px;
                    };
                    bool ours = text.size() > 1 && notice.find(text) != std::u16string::npos;
                    std::vector<uint32_t> before = ours ? pixels() : std::vector<uint32_t>{};
                    kept->drawText(x, y, t, colour, background, size, surface);
                    if (!ours) return;
                    // The letters' pixels: those the line changed; the rest is the map's.
                    l.pixels = pixels();
                    for (size_t i = 0; i < before.size(); ++i)
                        if (l.pixels[i] == before[i]) l.pixels[i] = kUntouched;
                    lines.push_back(l);
                };
                qdx_hmi_SetWidgetPort(&port);
                qdx_hmi_System()->footerNotice = 1;
                lines.clear();
                qdx_scr_RequestMapRedraw();
                qdx_hmi_RedrawCurrentScreen();
                qdx_hmi_SetWidgetPort(kept);
                ASSERT_FALSE(lines.empty()) << "the notice was not drawn";
                EXPECT_EQ(qdx_rp_Route()->present != 0, routed);
                const RasterView* v = qdx_gfx_SurfaceRecord(qdx_scr_Surface());
                auto at = [v](int x, int y) { return v->pixels[(size_t)y * (v->pitch / 2) + x]; };
                for (const Line& l : lines) {
                    int covered = 0, firstX = -1, firstY = -1;
                    size_t i = 0;
                    for (int yy = l.y; yy < l.y + l.h; ++yy)
                        for (int xx = l.x; xx < l.x + l.w; ++xx, ++i)
                            if (l.pixels[i] != kUntouched && at(xx, yy) != l.pixels[i] && covered++ == 0)
                                firstX = xx, firstY = yy;
                    EXPECT_EQ(covered, 0) << "the line at " << l.x << "," << l.y << " (" << l.w << "x" << l.h
                                          << ") is drawn over from " << firstX << "," << firstY;
                }
            };
            RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, check}, {"snapshot notice-" + std::to_string(w) + "x" +
                                                                       std::to_string(h) + (routed ? "-route" : "")}},
                              w, h);
            EXPECT_RUN_OK(r);
        }
    }
}

// A guided drive (not the demonstration, which keeps its route) to the destination on the
// main map: arrival finishes the route, and the map's prompt pass still speaks the arrival,
// which falls due just then.
TEST_F(ScreenRun, ArrivingAtTheDestinationIsSpokenAfterTheRouteIsFinished)
{
    prepareProgram = [](const frametest::fs::path& program) {
        copyFolderInto(MonacoMap(), program);
    };
    uint32_t spoken = 0;
    bool finished = false, spokenAfter = false;
    auto plan = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        ctx->params->muted = 0;
        RouteRequest* r = ctx->routeRequest;
        r->start = RoutePlacePoint{Deg(7.4215), Deg(43.7300)};  // Fontvieille
        r->targetCount = 1;
        r->targets[0] = RoutePlacePoint{Deg(7.4230), Deg(43.7340)};  // the port
        r->avoidCount = 0;
        r->preference = 0x8;
        ASSERT_EQ(qdx_rp_PlanRoute(r), 0);
        ctx->params->destination.x = r->targets[0].x, ctx->params->destination.y = r->targets[0].y;
        qdx_gd_UpdateGuidance(1);
        ASSERT_EQ(qdx_gd_StartSimulation(), 0);
    };
    auto step = [&] {
        if (finished) {
            // The frames drawn since the route was finished have had their prompt pass.
            spokenAfter = spokenAfter || qdx_vc_SpokenCount() != spoken;
            return;
        }
        int32_t cls = 0;
        qdx_gd_StepSimulation(30, &cls);  // 30 m between fixes: past the arrival's 5 m window
        spoken = qdx_vc_SpokenCount();
        finished = qdx_rp_Route()->present == 0;
        qdx_hmi_RedrawCurrentScreen();
    };
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, plan}};
    for (int i = 0; i < 200; ++i) steps.push_back({"wait 20", 0, step});
    RunResult r = run(steps, 800, 480);
    EXPECT_RUN_OK(r);
    ASSERT_TRUE(finished) << "the drive did not arrive";
    EXPECT_TRUE(spokenAfter) << "nothing was said on arriving";
}

// A route through two via points, its first via point passed, then re-planned after the
// vehicle left the route: the re-plan drops the leg driven, so the route's next via point is
// its first, yet the next-road line must still name via point 2, the one ahead, not the one
// behind the vehicle.
TEST_F(ScreenRun, AfterARePlanPastTheFirstViaPointTheNextRoadLineNamesTheSecond)
{
    prepareProgram = [](const frametest::fs::path& program) {
        copyFolderInto(MonacoMap(), program);
    };
    std::vector<std::string> names;
    int32_t legsAfter = -1;
    auto replan = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        auto point = [](RouteWaypoint* w, double lon, double lat, const char* name) {
            w->x = Deg(lon), w->y = Deg(lat), w->flag = 1;
            std::memset(w->name, 0, sizeof w->name);
            for (int i = 0; name[i]; ++i) w->name[2 * i] = (uint8_t)name[i];
        };
        point(&p->viaPoints[0], 7.42071, 43.73219, "Avenue du Port");
        point(&p->viaPoints[1], 7.42155, 43.7340, "Boulevard Albert");
        point(&p->destination, 7.427571, 43.739583, "Casino");
        p->viaCount = 2;
        RouteRequest* r = ctx->routeRequest;
        r->start = RoutePlacePoint{Deg(7.4216), Deg(43.7307)};
        r->targetCount = 3;
        r->targets[0] = RoutePlacePoint{p->viaPoints[0].x, p->viaPoints[0].y};
        r->targets[1] = RoutePlacePoint{p->viaPoints[1].x, p->viaPoints[1].y};
        r->targets[2] = RoutePlacePoint{p->destination.x, p->destination.y};
        r->avoidCount = 0;
        r->preference = 0x8;
        ASSERT_EQ(qdx_rp_PlanRoute(r), 0);
        ASSERT_EQ(qdx_rp_Route()->legCount, 3);
        auto nameOf = [](int sub) {
            Maneuver m{};
            m.type = 7;
            m.subType = (uint16_t)sub;
            uint16_t out[GD_TEXT_CHARS + 1];
            qdx_scr_NextRoadName(m, out, GD_TEXT_CHARS + 1);
            return narrow(out);
        };
        names.push_back(nameOf(1));
        // Via point 1 passed; the vehicle is on leg 1, off its route, when the re-plan runs.
        qdx_rp_MarkLegPassed(0);
        const RouteLeg& leg = qdx_rp_Route()->legs[1];
        ASSERT_GE(qdx_rp_LegPointCount(&leg), 3);
        const RoutePoint& at = leg.points[1];
        CurrentPosition* pos = ctx->position;
        pos->x = at.nodeX, pos->y = at.nodeY;
        pos->tile = at.tile;
        pos->link = at.link;
        pos->flags = qdx_rp_PointReversed(&at) ? 0u : LOC_POS_FORWARD;
        ASSERT_EQ(qdx_rp_Replan(1), 0);
        legsAfter = qdx_rp_Route()->legCount;
        names.push_back(nameOf(1));
        names.push_back(nameOf(0));
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, replan}}, 800, 480);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(legsAfter, 2) << "the re-plan drops the leg driven";
    EXPECT_EQ(names, (std::vector<std::string>{"Avenue du Port", "Boulevard Albert", "Casino"}));
}

// Each row of the guidance panel is a plate with the event's sign at its left end, and the
// screen writes the name and the distance on it in the layout's boxes: the sign must end
// before them at every size, else it is drawn under the first letters and digits (at
// 480x640 the distance's first digit could not be read).
TEST_F(ScreenRun, TheGuidancePanelsSignsEndBeforeItsNamesAndDistances)
{
    const std::pair<int, int> sizes[] = {{240, 320}, {240, 400}, {320, 240}, {400, 234}, {400, 240}, {480, 234},
                                         {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, [w = w, h = h] {
                                const GuidancePanelGeometry& g = qdx_lay_Store()->guidancePanel;
                                const int16_t px[3] = {g.row1PictureX, g.row2PictureX, g.row3PictureX};
                                const int16_t py[3] = {g.row1PictureY, g.row2PictureY, g.row3PictureY};
                                const int16_t boxes[3][2][3] = {
                                    {{g.row1NameX, g.row1NameY, g.row1NameHeight}, {g.row1DistanceX, g.row1DistanceY, g.row1DistanceHeight}},
                                    {{g.row2NameX, g.row2NameY, g.row2NameHeight}, {g.row2DistanceX, g.row2DistanceY, g.row2DistanceHeight}},
                                    {{g.row3NameX, g.row3NameY, g.row3NameHeight}, {g.row3DistanceX, g.row3DistanceY, g.row3DistanceHeight}}};
                                const int surface = qdx_scr_Surface();
                                const RasterView* v = qdx_gfx_SurfaceRecord(surface);
                                ASSERT_NE(v, nullptr);
                                for (int row = 0; row < 3; ++row)
                                    for (int kind = 1; kind <= 3; ++kind) {
                                        qdx_gfx_RasterRect(0, 0, w - 1, h - 1, 1, 0xFFFFFF, 0xFFFFFF, v);
                                        int32_t pic = qdx_scr_GuidancePanelPicture(row, kind);
                                        qdx_scr_DrawPicture(pic, px[row], py[row], surface);
                                        // The sign would show in the first few columns of a box; the
                                        // plate's frame along its top and bottom is no sign.
                                        const int top = py[row] + 3, bottom = py[row] + qdx_lay_Sources()->pictures[pic].height - 3;
                                        int dark = 0;
                                        for (const auto& box : boxes[row])
                                            for (int y = std::max<int>(box[1], top); y < box[1] + box[2] && y < bottom; ++y)
                                                for (int x = box[0]; x < box[0] + 8; ++x) {
                                                    uint16_t c = v->pixels[(size_t)y * (v->pitch / 2) + x];
                                                    int lum = (((c >> 11) << 3) * 3 + (((c >> 5) & 63) << 2) * 6 + ((c & 31) << 3)) / 10;
                                                    dark += lum < 160;
                                                }
                                        EXPECT_EQ(dark, 0) << "picture " << pic << " of row " << row + 1;
                                    }
                            }}},
                          w, h);
        EXPECT_RUN_OK(r);
    }
}

// The layout gives each row of the guidance panel a name box and a distance box in which the
// text stands centred both ways: a short name or distance written from the box's left edge
// sits against the sign and leaves the rest of the plate empty.
TEST_F(ScreenRun, TheGuidancePanelCentresItsNamesAndDistancesInTheirBoxes)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{480, 640}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, [w = w, h = h] {
                                NaviContext* ctx = qdx_hmi_Context();
                                ctx->params->guidancePanelOn = 1;
                                GuidanceOutput& out = ctx->guidance->output;
                                out = GuidanceOutput{};
                                out.count = 1;
                                out.maneuvers[0].type = 6;
                                out.maneuvers[0].distance = 1234;
                                const int surface = qdx_scr_Surface();
                                const RasterView* v = qdx_gfx_SurfaceRecord(surface);
                                ASSERT_NE(v, nullptr);
                                out.maneuvers[0].nameAhead[0] = u'A', out.maneuvers[0].nameAhead[1] = u'8';
                                const GuidancePanelGeometry& g = qdx_lay_Store()->guidancePanel;
                                // The plate once alone and once with the panel's texts: the pixels
                                // that differ are the texts.
                                auto draw = [&](bool texts) {
                                    qdx_gfx_RasterRect(0, 0, w - 1, h - 1, 1, 0xFFFFFF, 0xFFFFFF, v);
                                    if (texts)
                                        qdx_scr_DrawGuidancePanel(surface);
                                    else
                                        qdx_scr_DrawPicture(qdx_scr_GuidancePanelPicture(0, 1), g.row1PictureX, g.row1PictureY, surface);
                                    return std::vector<uint16_t>(v->pixels, v->pixels + (size_t)h * (v->pitch / 2));
                                };
                                std::vector<uint16_t> plate = draw(false), written = draw(true);
                                const int16_t boxes[2][4] = {{g.row1NameX, g.row1NameY, g.row1NameWidth, g.row1NameHeight},
                                                             {g.row1DistanceX, g.row1DistanceY, g.row1DistanceWidth, g.row1DistanceHeight}};
                                for (const auto& box : boxes) {
                                    int left = w, right = -1;
                                    for (int y = box[1]; y < box[1] + box[3]; ++y)
                                        for (int x = box[0]; x < box[0] + box[2]; ++x) {
                                            size_t i = (size_t)y * (v->pitch / 2) + x;
                                            if (plate[i] != written[i]) left = std::min(left, x), right = std::max(right, x);
                                        }
                                    ASSERT_GE(right, left) << "no text in the box at x " << box[0];
                                    int before = left - box[0], after = box[0] + box[2] - 1 - right;
                                    EXPECT_LE(std::abs(before - after), 3)
                                        << "box at x " << box[0] << ": " << before << " px before the text, " << after << " after";
                                }
                            }}},
                          w, h);
        EXPECT_RUN_OK(r);
    }
}

// The next-road band lies across the top of the map, under the volume and view buttons, and
// is drawn on every frame. A frame on which the map stands still composes nothing and draws
// again only the buttons that changed: the buttons on the band must come again all the same,
// else the band hides them (their taps still reached) until the vehicle moves on.
TEST_F(ScreenRun, TheButtonsOnTheNextRoadBandStayOnAFrameThatComposesNoMap)
{
    prepareProgram = [](const frametest::fs::path& program) {
        copyFolderInto(MonacoMap(), program);
    };
    DemoCommandRecord rec{};
    auto plan = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->autoZoom = 0;
        p->junctionViewOn = 0;
        p->viewMode = 0;
        beginDemoDriveAcrossMonaco(rec);
        qdx_hmi_OnWorkerCommand(2026, reinterpret_cast<intptr_t>(&rec));
    };
    auto check = [] {
        qdx_hmi_RedrawCurrentScreen();
        qdx_hmi_RedrawCurrentScreen();
        const GuidanceOutput* out = qdx_gd_Output();
        ASSERT_TRUE(out && out->count > 0) << "no event ahead: the next-road line is not drawn";
        ASSERT_FALSE(qdx_scr_State()->mainMap.panelShown || qdx_scr_State()->mainMap.splitShown);
        const RasterView* v = qdx_gfx_SurfaceRecord(qdx_scr_Surface());
        ASSERT_NE(v, nullptr);
        auto pixelsOf = [&](const ScreenButton& b) {
            std::vector<uint16_t> px;
            for (int y = b.y1; y <= b.y2; ++y)
                for (int x = b.x1; x <= b.x2; ++x) px.push_back(v->pixels[(size_t)y * (v->pitch / 2) + x]);
            return px;
        };
        const ScreenButton* store = qdx_hmi_ButtonStore();
        // 0 and 1: the volume and view buttons, both on the band at every size.
        qdx_scr_RequestFullRedraw(1);
        qdx_hmi_RedrawCurrentScreen();
        std::vector<uint16_t> composed[2] = {pixelsOf(store[0]), pixelsOf(store[1])};
        uint32_t frames = qdx_scr_ComposedFrameCount();
        qdx_hmi_RedrawCurrentScreen();
        ASSERT_EQ(qdx_scr_ComposedFrameCount(), frames) << "the still map was composed again";
        for (int i = 0; i < 2; ++i) EXPECT_EQ(pixelsOf(store[i]), composed[i]) << "button " << i << " is not shown";
    };
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, plan}, {"wait 20", 0, check}}, w, h);
        EXPECT_RUN_OK(r);
    }
}
// The main map is panned as a user does it: a long press opens the free cursor, a drag
// towards the pen moves the map that way, the arrow keys move it by their direction, and
// after every move the cursor's point is probed again for POIs (a count left from before
// the move must not survive it).
TEST_F(ScreenRun, DragAndArrowKeysPanTheMapAndTheCursorIsProbedAfterEachMove)
{
    prepareProgram = [](const frametest::fs::path& program) {
        copyFolderInto(MonacoMap(), program);
    };
    int32_t x0 = 0, y0 = 0;
    auto here = [&] {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        x0 = p->chosenX, y0 = p->chosenY;
        qdx_scr_State()->map.pois.foundCount = 77;  // left from an earlier point
    };
    auto probedAgain = [] {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        int16_t seen = qdx_scr_PoiFoundCount();
        EXPECT_NE(seen, 77) << "the cursor was not probed after the move";
        EXPECT_EQ(seen, qdx_scr_FindPoisAtMapPoint(p->chosenX, p->chosenY));
    };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             NaviContext* ctx = qdx_hmi_Context();
             ctx->position->x = Deg(7.4200), ctx->position->y = Deg(43.7350);
             ctx->params->zoomLevel = 3;
             ctx->params->viewMode = 0;
         }},
        {"pen down 400 200"},
        {"wait 600"},
        {"pen up 400 200", 660001, here},
        {"snapshot drag-before"},
        // Held right of the centre and level with it: the map moves east only.
        {"pen down 700 200"},
        {"wait 700"},
        {"pen up 700 200", 660001, [&] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             EXPECT_GT(p->chosenX, x0) << "the drag did not move the centre towards the pen";
             EXPECT_EQ(p->chosenY, y0) << "a level drag moved the centre up or down";
             probedAgain();
             here();
         }},
        // The road-name bar names the road at the moved cursor, not the vehicle's: the name
        // of the nearest road there (none when that road has none), then, with the place
        // option on as it is by default, the cursor's place in brackets.
        {"snapshot drag-pan", 660001, [] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             const MapHelpersState& names = qdx_scr_State()->map.helpers;
             EXPECT_TRUE(names.namedValid);
             EXPECT_EQ(names.namedX, p->chosenX);
             EXPECT_EQ(names.namedY, p->chosenY);
             ASSERT_NE(p->roadNameWithPlace, 0);
             uint8_t raw[40];
             int32_t d = 0;
             EXPECT_EQ(qdx_md_PickNearestObject(p->chosenX, p->chosenY, 50, raw, &d), 1) << "no road at the cursor";
             std::u16string expected;
             for (int i = 0; i < 20 && (raw[2 * i] || raw[2 * i + 1]); ++i)
                 expected += (char16_t)(raw[2 * i] | raw[2 * i + 1] << 8);
             PlaceNameRecord place{};
             ASSERT_EQ(qdx_hmi_GetPlaceNameNear(p->chosenX, p->chosenY, &place), 1);
             expected += u"(" + std::u16string(reinterpret_cast<const char16_t*>(place.text)) + u")";
             EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(names.namedText)), expected);
         }},
        {"key UP", 660001, [&] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             EXPECT_GT(p->chosenY, y0) << "the up key did not move the centre north";
             EXPECT_EQ(p->chosenX, x0);
             probedAgain();
             here();
         }},
        {"key LEFT", 660001, [&] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             EXPECT_LT(p->chosenX, x0) << "the left key did not move the centre west";
             EXPECT_EQ(p->chosenY, y0);
             probedAgain();
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A held pen scrolls faster the longer it is held: the moving point runs ahead of the
// centre by one more drag step each pass up to 25 pixels, so six passes of 5-pixel steps
// move the map 5 + 10 + 15 + 20 + 25 + 25 pixels, not six steps.
int g_dragPasses = 0;
void countDragPass()
{
    if (++g_dragPasses == 6)
        qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), WM_LBUTTONUP, 0, qdx_plat_MakeLParam(700, 200));
}

TEST_F(ScreenRun, AHeldDragSpeedsUpToItsLongestStep)
{
    prepareProgram = [](const frametest::fs::path& program) {
        copyFolderInto(MonacoMap(), program);
    };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             NaviContext* ctx = qdx_hmi_Context();
             ctx->position->x = Deg(7.4200), ctx->position->y = Deg(43.7350);
             ctx->params->zoomLevel = 3;
             ctx->params->viewMode = 0;
         }},
        {"pen down 400 200"},
        {"wait 600"},
        {"pen up 400 200", 660001, [] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             const int32_t x0 = p->chosenX, y0 = p->chosenY;
             const NaviContext* ctx = qdx_hmi_Context();
             int16_t ox = 0, oy = 0, sx = 0, sy = 0;
             qdx_scr_MapToScreen(x0, y0, x0, y0, &ox, &oy);
             // Held right of the centre and level with it.
             InputEvent down{QDX_INPUT_PEN_DOWN, 0, (uint16_t)(ctx->screenWidth - 50), oy};
             g_dragPasses = 0;
             qdx_scr_DragMapTowardsPen(&down, &p->chosenX, countDragPass);
             ASSERT_EQ(g_dragPasses, 6);
             qdx_scr_MapToScreen(p->chosenX, p->chosenY, x0, y0, &sx, &sy);
             EXPECT_NEAR(sx - ox, 100, 3);
             EXPECT_NEAR(sy - oy, 0, 1);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace

// The route demonstration keeps its bottom bar over the map while the screen is split: beside
// the map the junction view ends above the bar, and the line under the view shows there (the
// bar would cover it, and the view's lower part with the road of approach, were the view as
// tall as the screen). The demonstration's drive across Monaco meets a junction view.
TEST_F(ScreenRun, TheRouteDemonstrationsJunctionViewEndsAboveItsBottomBar)
{
    prepareProgram = [](const frametest::fs::path& program) { copyFolderInto(MonacoMap(), program); };
    for (const std::pair<int, int>& screenSize : {std::pair{480, 272}, std::pair{800, 480}}) {
        const int w = screenSize.first, h = screenSize.second;  // captured by the steps below
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        DemoCommandRecord rec{};
        int split = 0, lineShown = 0;
        bool ended = false;
        auto plan = [&] {
            NaviParamRecord* p = qdx_hmi_GetParamRecord();
            p->autoZoom = 0;
            p->junctionViewOn = 1;
            p->junctionPictureOn = 1;
            p->viewMode = 0;
            beginDemoDriveAcrossMonaco(rec);
            qdx_hmi_FindScreen(SCREEN_ROUTE_DEMO)->relayout(SCREEN_ROUTE_DEMO);
            qdx_hmi_SetCurrentScreenId(SCREEN_ROUTE_DEMO);
        };
        auto step = [&] {
            for (int i = 0; i < 3 && !ended; ++i) ended = qdx_hmi_OnWorkerCommand(2026, reinterpret_cast<intptr_t>(&rec)) == 1;
            if (ended) return;
            qdx_hmi_RedrawCurrentScreen();
            if (qdx_gd_Output()->event.node <= 0) return;
            const JunctionViewGeometry& g = qdx_lay_Store()->junctionView;
            const uint16_t colour = qdx_gfx_DrawColour565(g.separatorColour);
            const int bottom = h - qdx_scr_PictureHeight(391) - 1;  // above the bottom strip
            int vertical = 0, under = 0;
            for (int y = 10; y < bottom - 10; ++y)
                for (int x = w / 2 - 4; x < w / 2 + 2; ++x) vertical += screenPixel(x, y) == colour;
            if (vertical < bottom - 20) return;  // not split on this frame
            split++;
            for (int x = 10; x < w / 2 - 10; ++x)
                for (int y = bottom - 3; y <= bottom + 1; ++y)
                    if (screenPixel(x, y) == colour) {
                        under++;
                        break;
                    }
            // The road-name bar stands over part of it.
            lineShown += under >= (w / 2 - 20) / 2;
        };
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, plan}};
        for (int i = 0; i < 30; ++i) {
            steps.push_back({"wait 20", 0, step});
            steps.push_back({"snapshot demo-junction-view-" + size + "-" + std::to_string(100 + i).substr(1)});
        }
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
        EXPECT_GT(split, 0) << "the drive meets a junction view";
        EXPECT_EQ(lineShown, split) << "the line under the junction view lies above the bar";
    }
}
