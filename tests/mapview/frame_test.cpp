// The draw entry and the frame render on real drawing surfaces with a hand-made map: a new
// frame only when the view changed, pans served from the last frame, cancel from the
// progress hook, the 3D path, the near-edge cut, and the road filters by scale and form.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "mapdata/geo.h"
#include "mv_fixture.h"
#include "mv_source.h"

namespace {

const int kW = 320, kH = 240;

std::vector<uint16_t> Snapshot(int surface)
{
    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
    std::vector<uint16_t> out;
    for (int y = 0; y < v->height; y++)
        out.insert(out.end(), v->pixels + (size_t)y * v->pitch / 2, v->pixels + (size_t)y * v->pitch / 2 + v->width);
    return out;
}

int g_cancelAt = -1;
std::vector<int> g_codes;
void RecordProgress(int, const ViewTransform*, int code)
{
    g_codes.push_back(code);
    if (code == g_cancelAt) qdx_md_GetMapView()->cancelRequest = 1;
}

}  // namespace

struct FrameTest : MapViewFixture {
    GfxPort* port = nullptr;
    FixtureMap map;
    MapViewport vp{0, 0, kW - 1, kH - 1, kW / 2, kH / 2, 5000, 0, 0};

    void SetUp() override
    {
        port = static_cast<GfxPort*>(std::calloc(1, sizeof(GfxPort)));
        qdx_gfx_AttachPort(port);
        qdx_gfx_SetScreen(kW, kH, nullptr);
        qdx_gfx_PortInit();  // no font files here: text draws nothing, the map still does
        MapViewFixture::SetUp();
        const int32_t u = 10;  // about 30 cm
        // A park, a river line, a grid of named roads of several classes, named points.
        map.Add(0, 1, 3, {kMonacoX - 3000 * u, kMonacoY - 2000 * u, kMonacoX + 500 * u, kMonacoY - 2000 * u,
                          kMonacoX + 500 * u, kMonacoY + 600 * u, kMonacoX - 3000 * u, kMonacoY + 600 * u});
        map.Add(0, 2, 1, {kMonacoX - 4000 * u, kMonacoY + 900 * u, kMonacoX + 4000 * u, kMonacoY + 1100 * u});
        for (int i = -5; i <= 5; i++) {
            int32_t cls = 100 + 51 + ((i + 5) % 16);
            map.Add(2, 5, cls, {kMonacoX + i * 700 * u, kMonacoY - 5000 * u, kMonacoX + i * 700 * u, kMonacoY + 5000 * u},
                    u"Rue " + std::u16string(1, (char16_t)(u'A' + i + 5)), 0, i == 0 ? 1 : 0);
            map.Add(2, 5, 160, {kMonacoX - 5000 * u, kMonacoY + i * 600 * u, kMonacoX + 5000 * u, kMonacoY + i * 600 * u},
                    u"Bd " + std::u16string(1, (char16_t)(u'A' + i + 5)));
        }
        for (int i = 0; i < 6; i++)
            map.Add(1, 4, 1601 + i, {kMonacoX + (i - 3) * 500 * u, kMonacoY + 300 * u}, u"Place " + std::u16string(1, u'0' + i),
                    0xFFFEu);
        map.Seal();
        mv->env.source = map.Source();
        options.roadNames = 1;
        g_cancelAt = -1;
        g_codes.clear();
    }
    void TearDown() override
    {
        MapViewFixture::TearDown();
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
        std::free(port);
    }
};

TEST_F(FrameTest, RefusesWhenNotReadyOrWithTheAnchorOutside)
{
    MapViewport bad = vp;
    bad.anchorX = kW;
    EXPECT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, bad), MD_ERR_VIEW_OUTSIDE);
    mv->ready = 0;
    EXPECT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), MD_ERR_NOT_READY);
    EXPECT_EQ(mv->framesRendered, 0u);
}

TEST_F(FrameTest, SameViewTwiceRendersOnceAndCopiesTheSamePicture)
{
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    EXPECT_EQ(mv->framesRendered, 1u);
    EXPECT_TRUE(qdx_md_IsMapViewReady());
    std::vector<uint16_t> first = Snapshot(2);
    // Something was drawn: more than the background colour.
    EXPECT_GT(std::count_if(first.begin(), first.end(), [&](uint16_t p) { return p != first[0]; }), 1000);
    int visits = map.visits;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    EXPECT_EQ(mv->framesRendered, 1u);
    EXPECT_EQ(map.visits, visits);  // no map object was even looked at
    EXPECT_EQ(Snapshot(2), first);
    // A forced draw, another scheme or another heading renders anew.
    MapViewport forced = vp;
    forced.force = 1;
    qdx_md_DrawMap(kMonacoX, kMonacoY, forced);
    EXPECT_EQ(mv->framesRendered, 2u);
    qdx_md_SetColorScheme(1);
    qdx_md_DrawMap(kMonacoX, kMonacoY, vp);
    EXPECT_EQ(mv->framesRendered, 3u);
    MapViewport turned = vp;
    turned.heading = -90;
    qdx_md_DrawMap(kMonacoX, kMonacoY, turned);
    EXPECT_EQ(mv->framesRendered, 4u);
    EXPECT_EQ(mv->mainView.heading, 270);
    turned.heading = 270;
    qdx_md_DrawMap(kMonacoX, kMonacoY, turned);
    EXPECT_EQ(mv->framesRendered, 4u);
}

TEST_F(FrameTest, SmallPanCopiesAShiftedRectangleAndALongOneRendersAgain)
{
    // Labels are culled at the viewport edge on every draw; compare the map alone.
    options.roadNames = 0;
    options.pointSwitch = 1;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    std::vector<uint16_t> before = Snapshot(2);
    int32_t ux = mv->mainView.unitsPerPixelX;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX + 7 * ux, kMonacoY, vp), 0);
    EXPECT_EQ(mv->framesRendered, 1u);
    std::vector<uint16_t> after = Snapshot(2);
    // The map moved seven pixels to the left.
    int same = 0, total = 0;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x + 7 < kW; x++, total++) same += after[(size_t)y * kW + x] == before[(size_t)y * kW + x + 7];
    EXPECT_EQ(same, total);
    // Leaving the double-size frame needs a new one.
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX + 400 * ux, kMonacoY, vp), 0);
    EXPECT_EQ(mv->framesRendered, 2u);
}

// Tracks and guidance markers are drawn over the copied frame: after a pan that the last
// frame serves, they must still lie where the copied map shows their points, also when
// the pan is not a whole number of pixels.
TEST_F(FrameTest, OverlaysStayOnTheMapUnderThemAfterAPanServedFromTheLastFrame)
{
    options.roadNames = 0;
    options.pointSwitch = 1;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    const int32_t ux = mv->mainView.unitsPerPixelX, uy = mv->mainView.unitsPerPixelY;
    // A track along the north part of the road through the centre (Rue F), and a maneuver
    // where that road crosses the boulevard through the centre (Bd F).
    auto trackPoints = std::make_unique<GeoPoint[]>(MD_TRACK_POINTS);
    trackPoints[0] = GeoPoint{kMonacoX, kMonacoY + 110 * uy};
    trackPoints[1] = GeoPoint{kMonacoX, kMonacoY + 60 * uy};
    int16_t trackCount = 2, trackShown = 1;
    mv->env.records.tracks[0] = MdTrackView{&trackCount, &trackShown, trackPoints.get()};
    auto guidance = std::make_unique<GuidanceOutput>();
    *guidance = GuidanceOutput{};
    guidance->count = 1;
    guidance->maneuvers[0].distance = 100;
    guidance->maneuvers[0].point = GdPoint{kMonacoX, kMonacoY};
    mv->env.guidance = guidance.get();

    const std::vector<uint16_t> first = Snapshot(2);
    auto at = [&](const std::vector<uint16_t>& s, int x, int y) { return s[(size_t)y * kW + x]; };
    // Middle of the run of pixels unlike the first one, along a row or a column.
    auto middle = [&](const std::vector<uint16_t>& s, bool alongRow, int fixed, int from, int to, auto differs) {
        int lo = -1, hi = -1;
        for (int i = from; i <= to; i++) {
            uint16_t p = alongRow ? at(s, i, fixed) : at(s, fixed, i);
            if (differs(p)) {
                if (lo < 0) lo = i;
                hi = i;
            }
        }
        return lo < 0 ? -1000 : (lo + hi) / 2;
    };
    const uint16_t trackColour = qdx_gfx_DrawColour565(0xBD8187), markerFill = qdx_gfx_DrawColour565(0x00A0F0);
    struct Where {
        int trackX, markerX, markerY;  // each less the road under it
        bool operator==(const Where&) const = default;
    };
    auto where = [&]() {
        std::vector<uint16_t> s = Snapshot(2);
        int road = middle(s, true, 180, 135, 185, [&](uint16_t p) { return p != at(s, 135, 180); });
        int boulevard = middle(s, false, 100, 95, 145, [&](uint16_t p) { return p != at(s, 100, 95); });
        int track = middle(s, true, 20, 135, 185, [&](uint16_t p) { return p == trackColour; });
        // The marker's fill: its middle column and its lowest row, just above its point.
        int left = kW, right = -1, bottom = -1;
        for (int y = 95; y <= 145; y++)
            for (int x = 135; x <= 185; x++)
                if (at(s, x, y) == markerFill) left = std::min(left, x), right = std::max(right, x), bottom = std::max(bottom, y);
        EXPECT_GE(bottom, 0);
        return Where{track - road, (left + right) / 2 - road, bottom - boulevard};
    };
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    ASSERT_NE(Snapshot(2), first);  // the overlays were drawn
    const Where fresh = where();
    struct Pan {
        int32_t dx, dy;
    } pans[] = {{ux / 2, 0}, {-ux / 2, 0}, {7 * ux + ux / 3, 0}, {0, uy / 2}, {0, -uy / 2}, {-3 * ux - ux / 2, 5 * uy + uy / 2}};
    for (const Pan& p : pans) {
        ASSERT_EQ(qdx_md_DrawMap(kMonacoX + p.dx, kMonacoY + p.dy, vp), 0);
        EXPECT_EQ(mv->framesRendered, 1u);
        const Where w = where();
        EXPECT_TRUE(w == fresh) << p.dx << " " << p.dy << ": " << w.trackX << " " << w.markerX << " " << w.markerY
                                << " not " << fresh.trackX << " " << fresh.markerX << " " << fresh.markerY;
    }
    mv->env.records.tracks[0] = MdTrackView{};
    mv->env.guidance = nullptr;
}

TEST_F(FrameTest, CancelFromTheProgressHookKeepsTheLastFrame)
{
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    std::vector<uint16_t> last = Snapshot(2);
    mv->progressHook = RecordProgress;
    for (int code : {1, 7, 2}) {
        g_cancelAt = code;
        g_codes.clear();
        MapViewport moved = vp;
        moved.scale = 10000;
        EXPECT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, moved), MD_ERR_CANCELLED) << code;
        EXPECT_EQ(Snapshot(2), last) << code;
        EXPECT_EQ(mv->cancelRequest, 0);
        EXPECT_EQ(g_codes.back(), -1);
        EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), 6), 0);
    }
    // With nothing asking to stop, the same request renders and reports every stage.
    g_cancelAt = -1;
    g_codes.clear();
    MapViewport moved = vp;
    moved.scale = 10000;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, moved), 0);
    EXPECT_NE(Snapshot(2), last);
    std::vector<int> stages;
    for (int c : g_codes)
        if (c != 7) stages.push_back(c);
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 6, 8, 4, 0}));
}

TEST_F(FrameTest, Every3DDrawRendersAndCutsAtTheNearEdge)
{
    qdx_md_Set3DMode(1, 32);
    MapViewport v3 = vp;
    v3.anchorY = kH - 60;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v3), 0);
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v3), 0);
    EXPECT_EQ(mv->framesRendered, 2u);
    EXPECT_EQ(mv->mainView.mode, MD_VIEW_3D);
    // A line that runs behind the viewer and comes back is cut into two parts, each
    // ending on the screen's bottom row.
    const ViewTransform& v = mv->mainView;
    int32_t uy = v.unitsPerPixelY;
    int32_t line[] = {kMonacoX - 200 * uy, kMonacoY, kMonacoX - 100 * uy, kMonacoY - 3000 * uy,
                      kMonacoX + 100 * uy, kMonacoY - 3000 * uy, kMonacoX + 200 * uy, kMonacoY};
    int32_t out[64], sizes[8];
    int parts = 8;
    ASSERT_EQ(qdx_md_ClipPolyline3D(&v, line, 4, out, sizes, &parts), 2);
    EXPECT_EQ(sizes[0], 2);
    EXPECT_EQ(sizes[1], 2);
    EXPECT_NEAR(out[3], v.bottom, 1);  // the first piece ends on the near row
    EXPECT_NEAR(out[5], v.bottom, 1);  // the second starts on it
    parts = 8;
    int32_t behind[] = {kMonacoX, kMonacoY - 3000 * uy, kMonacoX + 10, kMonacoY - 3100 * uy};
    EXPECT_EQ(qdx_md_ClipPolyline3D(&v, behind, 2, out, sizes, &parts), 0);
}

TEST_F(FrameTest, A3DFrameShowsNothingOfWhatTheRenderSurfaceHeldBefore)
{
    // The 3D frame fills only the screen-sized part of the render surface; whatever lies
    // beyond it (an old flat frame, or anything at all) must never reach the screen.
    mv->env.screenWidth = kW;
    mv->env.screenHeight = kH;
    qdx_md_Set3DMode(1, 32);
    MapViewport v3 = vp;
    v3.anchorY = kH - 60;
    v3.force = 1;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v3), 0);
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v3), 0);  // the second draw is the steady one
    std::vector<uint16_t> clean = Snapshot(2);
    const uint16_t poison = 0xF81F;
    ASSERT_EQ(std::count(clean.begin(), clean.end(), poison), 0);
    qdx_gfx_FillSurface(0xFF, 0x00, 0xFF, 1);
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v3), 0);
    std::vector<uint16_t> again = Snapshot(2);
    EXPECT_EQ(std::count(again.begin(), again.end(), poison), 0);
    EXPECT_EQ(again, clean);
    // A flat frame after it still covers the whole double-size surface, as pans need.
    qdx_md_Set3DMode(0, 32);
    qdx_gfx_FillSurface(0xFF, 0x00, 0xFF, 1);
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    std::vector<uint16_t> render = Snapshot(1);
    EXPECT_EQ(std::count(render.begin(), render.end(), poison), 0);
}

TEST_F(FrameTest, RoadsAreFilteredByScaleAndForm)
{
    struct {
        int32_t scale, code;
        uint32_t attr;
        bool drawn;
        bool flatOnly = false;  // drawn in the flat views, not in 3D
    } cases[] = {
        {5000, 1651, 0, true},      {20000, 1657, 0, false},   {20000, 1658, 0, true},
        {10000, 1657, 0, true, true}, {10001, 1657, 0, false},
        {60000, 1661, 0, false},    {60000, 1662, 0, false},   {60000, 1663, 0, true},
        {5000, 1651, 0x1000, false}, {20000, 1660, 0x1000, false},
    };
    for (const auto& c : cases) {
        FixtureMap one;
        one.Add(2, 5, c.code, {kMonacoX - 100000, kMonacoY, kMonacoX + 100000, kMonacoY + 10}, u"", c.attr);
        one.Seal();
        mv->env.source = one.Source();
        for (int is3D : {0, 1}) {
            qdx_md_Set3DMode(is3D, 32);
            MapViewport v = vp;
            v.scale = c.scale;
            v.anchorY = is3D ? kH - 60 : kH / 2;
            v.force = 1;
            ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v), 0);
            std::vector<uint16_t> pix = Snapshot(2);
            uint16_t bg = pix[(size_t)(kH - 1) * kW];
            // Count pixels on the road's row band that are not background or grid.
            int road = 0;
            int row = is3D ? kH - 60 : kH / 2;
            for (int y = row - 3; y <= row + 3; y++)
                for (int x = 0; x < kW; x++) road += pix[(size_t)y * kW + x] != bg;
            if (c.drawn && !(is3D && c.flatOnly)) {
                EXPECT_GT(road, kW / 2) << c.code << " at " << c.scale << (is3D ? " 3D" : "");
            } else if (!is3D) {
                EXPECT_EQ(road, 0) << c.code << " at " << c.scale;
            }
        }
    }
}

// A residential street crossing a primary road, met by the layer walk before or after it:
// the crossing shows the primary's core, and the street's core runs on over the primary's
// outline up to that core (every ring goes down before any core), in the flat and 3D views.
TEST_F(FrameTest, MoreImportantRoadsLieOverLesserOnesWhereTheyCross)
{
    for (bool streetFirst : {false, true}) {
        for (int is3D : {0, 1}) {
            SCOPED_TRACE(std::string(streetFirst ? "street first" : "primary first") + (is3D ? ", 3D" : ""));
            FixtureMap cross;
            const std::vector<int32_t> primary = {kMonacoX - 100000, kMonacoY, kMonacoX + 100000, kMonacoY};
            const std::vector<int32_t> street = {kMonacoX, kMonacoY - 100000, kMonacoX, kMonacoY + 100000};
            if (streetFirst) cross.Add(2, 5, 157, street);
            cross.Add(2, 5, 163, primary);
            if (!streetFirst) cross.Add(2, 5, 157, street);
            cross.Seal();
            mv->env.source = cross.Source();
            qdx_md_Set3DMode(is3D, 32);
            MapViewport v = vp;
            v.anchorY = is3D ? kH - 60 : kH / 2;
            v.force = 1;
            ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v), 0);
            std::vector<uint16_t> pix = Snapshot(2);
            auto at = [&](int x, int y) { return pix[(size_t)y * kW + x]; };
            const uint16_t bg = at(kW - 1, 0);
            // The primary's band on a column well beside the street: its rows and its core colour.
            const int side = kW / 2 + 60;
            int top = -1, bottom = -1;
            for (int y = 0; y < kH; y++)
                if (at(side, y) != bg && (is3D == 0 || y > kH / 2)) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            ASSERT_GE(top, 0);
            ASSERT_GE(bottom - top, 6) << "a core with an outline on both sides";
            const int row = (top + bottom) / 2;
            const uint16_t primaryCore = at(side, row);
            // The street's core on a row well away from the primary.
            const int away = is3D ? row + 20 : row + 40;
            int left = -1, right = -1;
            for (int x = 0; x < kW; x++)
                if (at(x, away) != bg) {
                    if (left < 0) left = x;
                    right = x;
                }
            ASSERT_GE(left, 0);
            const int column = (left + right) / 2;
            const uint16_t streetCore = at(column, away);
            ASSERT_NE(primaryCore, streetCore);
            EXPECT_EQ(at(column, row), primaryCore);
            // The primary's outline rows next to its core: the street's core crosses them.
            EXPECT_NE(at(side, top), primaryCore);
            EXPECT_EQ(at(column, top), streetCore);
            EXPECT_EQ(at(column, bottom), streetCore);
        }
    }
    qdx_md_Set3DMode(0, 32);
}

// The core pass sets a pen only where the next road's differs from the last one's: a second
// road of the same class that differs in any one of the pen's inputs is drawn with its own
// pen, as a pen set afresh from its inputs shows.
TEST_F(FrameTest, QueuedCoresTakeEachRoadsOwnPen)
{
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, 2 * kW - 1, 2 * kH - 1, kW, kH);
    ViewTransform v;
    qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, 5000, 0, &options, 1, &v);
    const int32_t ux = v.unitsPerPixelX, uy = v.unitsPerPixelY;
    FixtureMap m;
    for (int k = 0; k < 2; ++k)
        m.Add(2, 5, 157, {kMonacoX - 100 * ux, kMonacoY + 40 * k * uy, kMonacoX + 100 * ux, kMonacoY + 40 * k * uy});
    m.Seal();
    const PenStyle pen{3, 5, 0, 0}, outline{2, 9, 0, 0};
    struct Case {
        const char* what;
        PenStyle pen, outline;
        bool outlined;
    };
    const Case cases[] = {
        {"the same pen", pen, outline, true},
        {"colour", {4, 5, 0, 0}, outline, true},
        {"width", {3, 7, 0, 0}, outline, true},
        {"pattern", {3, 5, 2, 0}, outline, true},
        {"outline colour", pen, {1, 9, 0, 0}, true},
        {"outer width", pen, {2, 13, 0, 0}, true},
        {"no outline", pen, outline, false},
    };
    std::unique_ptr<MapRasterState> want(new MapRasterState());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qdx_md_BeginRoadQueue();
        ASSERT_EQ(qdx_md_DrawRoadObject(1, &v, &m.objects[0].obj, &pen, &outline, 0), 0);
        ASSERT_EQ(qdx_md_DrawRoadObject(1, &v, &m.objects[1].obj, &c.pen, c.outlined ? &c.outline : nullptr, 0), 0);
        qdx_md_EndRoadQueue(1, &v, 1);
        want->palette = mv->raster.palette;
        want->paletteCount = mv->raster.paletteCount;
        want->lineMode = mv->raster.lineMode;
        qdx_gfx_MapRasterInit(want.get());
        qdx_gfx_SetMapPen(want.get(), c.pen.colour, c.pen.width, c.pen.pattern, c.outlined ? c.outline.colour : -1,
                          c.outlined ? c.outline.width : 0);
        const MapRasterState& got = mv->raster;
        EXPECT_EQ(got.penIndex, want->penIndex);
        EXPECT_EQ(got.penColour, want->penColour);
        EXPECT_EQ(got.innerWidth, want->innerWidth);
        EXPECT_EQ(got.penAux, want->penAux);
        EXPECT_EQ(got.outlineColour, want->outlineColour);
        EXPECT_EQ(got.outlineWidth, want->outlineWidth);
    }
}

// The road walk keeps what a road's kind and class decide for the whole walk: a source that
// hands over every road still gets only the kinds shown and the classes the scale and the
// view's level keep drawn, each road by its own kind and class.
TEST_F(FrameTest, RoadWalkDrawsOnlyTheKindsAndClassesShown)
{
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, 2 * kW - 1, 2 * kH - 1, kW, kH);
    std::vector<int32_t> noLevels(32, 0), level8(32, 8);
    struct Case {
        const char* what;
        uint8_t hiddenFlags;
        int32_t hiddenKind;
        const std::vector<int32_t>* thresholds;
        int32_t scale;
        bool street, primary;
    };
    const Case cases[] = {
        {"all shown", 0, 0, &noLevels, 5000, true, true},
        {"roads hidden", 4, 0, &noLevels, 5000, false, false},
        {"kind 8 hidden", 0, 8, &noLevels, 5000, true, false},
        {"kind 5 hidden", 0, 5, &noLevels, 5000, false, true},
        {"level threshold", 0, 0, &level8, 5000, false, true},
        {"streets dropped above 1:10,000", 0, 0, &noLevels, 20000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options.hiddenKindFlags = c.hiddenFlags;
        mv->env.hiddenKinds = &c.hiddenKind;
        mv->env.hiddenKindCount = c.hiddenKind ? 1 : 0;
        mv->env.roadLevelThresholds = c.thresholds->data();
        mv->env.roadLevelCount = 32;
        ViewTransform v;
        qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, c.scale, 0, &options, 1, &v);
        const int32_t ux = v.unitsPerPixelX, uy = v.unitsPerPixelY;
        FixtureMap m;
        // A street (kind 5) left of the centre and a primary (kind 8) right of it, both twice.
        for (int k = 0; k < 2; k++) {
            m.Add(2, 5, 157, {kMonacoX - 100 * ux, kMonacoY - 200 * uy, kMonacoX - 100 * ux, kMonacoY + 200 * uy});
            m.Add(2, 8, 160, {kMonacoX + 100 * ux, kMonacoY - 200 * uy, kMonacoX + 100 * ux, kMonacoY + 200 * uy});
        }
        m.Seal();
        mv->env.source = m.Source();
        qdx_gfx_FillSurface(255, 255, 255, 1);
        const std::vector<uint16_t> blank = Snapshot(1);
        ASSERT_EQ(qdx_md_DrawRoadLayer(&v, 1, 0), 0);
        const std::vector<uint16_t> got = Snapshot(1);
        const RasterView* rv = qdx_gfx_SurfaceRecord(1);
        auto drawnAt = [&](int x) { return got[(size_t)kH * rv->width + x] != blank[(size_t)kH * rv->width + x]; };
        EXPECT_EQ(drawnAt(kW - 100), c.street);
        EXPECT_EQ(drawnAt(kW + 100), c.primary);
    }
    mv->env.hiddenKinds = nullptr;
    mv->env.hiddenKindCount = 0;
    mv->env.roadLevelThresholds = nullptr;
    options.hiddenKindFlags = 0;
}

// A turned view passes over parts whose box lies beyond its surface by more than their pens
// reach. Short roads, lines and small squares from points around the surface's four edges,
// inside and ever further out, running off along each map axis, each drawn the drawer's way
// (which may pass over it) and with no test at all: the pictures agree.
TEST_F(FrameTest, TurnedViewPassesOverOnlyPartsThatDrawNothing)
{
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, 2 * kW - 1, 2 * kH - 1, kW, kH);
    ViewTransform v;
    qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, 5000, 30, &options, 1, &v);
    ASSERT_EQ(v.mode, MD_VIEW_ROTATED);
    const int32_t ux = v.unitsPerPixelX, uy = v.unitsPerPixelY;
    const PenStyle pen{3, 9, 0, 0}, outline{2, 15, 0, 0};
    const FillStyle fill{2, 3, 4, 0, -1};
    auto drawn = [&](auto draw) {
        qdx_gfx_FillSurface(255, 255, 255, 1);
        draw();
        return Snapshot(1);
    };
    const std::vector<uint16_t> blank = drawn([] {});
    const int edges[4][4] = {{0, kH, -1, 0}, {2 * kW - 1, kH, 1, 0}, {kW, 0, 0, -1}, {kW, 2 * kH - 1, 0, 1}};
    const int32_t ways[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int shown = 0;
    for (const auto& e : edges)
        for (const auto& w : ways)
            for (int d : {-8, -3, 0, 2, 5, 9, 16, 40}) {
                SCOPED_TRACE(testing::Message() << "edge " << e[0] << "," << e[1] << " way " << w[0] << "," << w[1]
                                                << " out " << d);
                int32_t x, y;
                qdx_md_ScreenToWorld(&v, e[0] + d * e[2], e[1] + d * e[3], &x, &y);
                const int32_t ex = x + 30 * w[0] * ux, ey = y + 30 * w[1] * uy;
                const int32_t sx = 12 * (w[0] + w[1]) * ux, sy = 12 * (w[0] + w[1]) * uy;
                FixtureMap m;
                m.Add(2, 5, 157, {x, y, ex, ey});
                m.Add(0, 2, 3, {x, y, ex, ey});
                m.Add(0, 1, 3, {x, y, x + sx, y, x + sx, y + sy, x, y + sy});
                m.Seal();
                const auto road = drawn([&] { qdx_md_DrawRoadObject(1, &v, &m.objects[0].obj, &pen, &outline, 0); });
                EXPECT_EQ(road, drawn([&] {
                              qdx_gfx_SetMapPen(&mv->raster, pen.colour, pen.width, pen.pattern, outline.colour,
                                                outline.width);
                              qdx_md_DrawWorldPolyline(1, &v, m.objects[0].xy.data(), 2, 0);
                          }));
                const auto line = drawn([&] {
                    qdx_gfx_SetMapPen(&mv->raster, pen.colour, pen.width, pen.pattern, -1, 0);
                    qdx_md_DrawAreaObject(1, &v, &m.objects[1].obj, &pen);
                });
                EXPECT_EQ(line, drawn([&] { qdx_md_DrawTileShape(1, &v, &m.objects[1].obj, &pen); }));
                const auto area = drawn([&] { qdx_md_DrawTilePolygons(1, &v, &m.objects[2].obj, &fill); });
                EXPECT_EQ(area, drawn([&] {
                              GfxPoint pts[4];
                              qdx_md_ProjectFlatPoints(&v, m.objects[2].xy.data(), 4, pts);
                              qdx_md_FillStyledPolygon(pts, 4, &fill, 3, 1);
                          }));
                shown += (road != blank) + (line != blank) + (area != blank);
            }
    // Those from inside and on the edges are drawn.
    EXPECT_GE(shown, 4 * 4 * 3 * 3);
}

TEST_F(FrameTest, PointSwitchDropsPointLabelsAndRoadNamesFollowTheOption)
{
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    EXPECT_GT(mv->labelCount[0], 0);
    EXPECT_GT(mv->labelCount[1], 0);
    options.pointSwitch = 1;
    options.roadNames = 0;
    MapViewport v = vp;
    v.force = 1;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v), 0);
    EXPECT_EQ(mv->labelCount[0], 0);
    // A zoom leaves no road names either.
    v.scale = 10000;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v), 0);
    EXPECT_EQ(mv->labelCount[1], 0);
}

TEST_F(FrameTest, RoadNamesSwitchedOffLeaveTheMapAtOnceAndComeBackWhenOn)
{
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    ASSERT_GT(mv->labelCount[1], 0);
    // The user switches the names off and the map only moves on at the same scale: the names
    // of the last frame must not be carried along.
    options.roadNames = 0;
    MapViewport v = vp;
    v.force = 1;
    int32_t ux = mv->mainView.unitsPerPixelX;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX + 5 * ux, kMonacoY, v), 0);
    EXPECT_EQ(mv->labelCount[1], 0);
    options.roadNames = 1;
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, v), 0);
    EXPECT_GT(mv->labelCount[1], 0);
}

TEST_F(FrameTest, TinyAreasIn3DAreSkippedAndLargerOnesFilled)
{
    qdx_md_Set3DMode(1, 32);
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, kW - 1, kH - 1, kW / 2, kH - 60);
    ViewTransform v;
    qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, 5000, 0, &options, 1, &v);
    ASSERT_EQ(v.mode, MD_VIEW_3D);
    qdx_gfx_FillSurface(255, 255, 255, 1);
    FillStyle fill{2, 2, 1, 0, -1};
    auto square = [&](int32_t side) {
        FixtureMap m;
        int32_t ux = v.unitsPerPixelX, uy = v.unitsPerPixelY;
        m.Add(0, 1, 3, {kMonacoX, kMonacoY, kMonacoX + side * ux, kMonacoY, kMonacoX + side * ux, kMonacoY + side * uy,
                        kMonacoX, kMonacoY + side * uy});
        m.Seal();
        std::vector<uint16_t> before = Snapshot(1);
        qdx_md_DrawTilePolygons(1, &v, &m.objects[0].obj, &fill);
        std::vector<uint16_t> after = Snapshot(1);
        return before != after;
    };
    EXPECT_FALSE(square(1));
    EXPECT_TRUE(square(40));
}

// A dashed line pen draws its dashes on the flat map; in 3D the line is drawn whole with
// the pen, its width following the rows, as a dash pattern of fixed pixels has no depth.
TEST_F(FrameTest, DashedLinesAreDashedOnTheFlatMapAndWholeIn3D)
{
    const PenStyle pen{2, 1, 1, -1};
    for (int threeD : {0, 1}) {
        qdx_md_Set3DMode(threeD, 32);
        ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, kW - 1, kH - 1, kW / 2, kH - 60);
        ViewTransform v;
        qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, 5000, 0, &options, 1, &v);
        ASSERT_EQ(v.mode, threeD ? MD_VIEW_3D : MD_VIEW_NORTH_UP);
        FixtureMap m;
        const int32_t ux = v.unitsPerPixelX, y = kMonacoY + 60 * v.unitsPerPixelY;
        m.Add(0, 2, 1, {kMonacoX - 100 * ux, y, kMonacoX + 100 * ux, y});
        m.Seal();
        if (threeD) qdx_gfx_BuildRowWidthTable(&mv->raster, true, v.top, v.bottom, pen.width);
        qdx_gfx_SetMapPen(&mv->raster, pen.colour, pen.width, pen.pattern, -1, 0);
        qdx_gfx_FillSurface(255, 255, 255, 1);
        std::vector<uint16_t> before = Snapshot(1);
        ASSERT_EQ(qdx_md_DrawAreaObject(1, &v, &m.objects[0].obj, &pen), MD_OK);
        std::vector<uint16_t> after = Snapshot(1);
        const RasterView* rv = qdx_gfx_SurfaceRecord(1);
        int32_t x0, y0, x1, y1;
        qdx_md_WorldToScreen(&v, kMonacoX - 100 * ux, y, &x0, &y0);
        qdx_md_WorldToScreen(&v, kMonacoX + 100 * ux, y, &x1, &y1);
        int painted = 0, columns = 0;
        for (int x = x0 + 2; x <= x1 - 2; x++, columns++) {
            bool any = false;
            for (int yy = 0; yy < kH && !any; yy++) any = after[(size_t)yy * rv->width + x] != before[(size_t)yy * rv->width + x];
            painted += any;
        }
        ASSERT_GT(columns, 50);
        if (threeD)
            EXPECT_EQ(painted, columns);
        else
            EXPECT_LT(painted, columns * 3 / 4);
    }
}

// In 3D a line of the area layer is as wide as its own pen makes it, row by row, whatever the
// rasteriser drew before it (the last frame's roads, or nothing yet).
TEST_F(FrameTest, A3DLineTakesItsOwnPensWidthsWhateverWasDrawnBefore)
{
    qdx_md_Set3DMode(1, 32);
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, kW - 1, kH - 1, kW / 2, kH - 60);
    ViewTransform v;
    qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, 5000, 0, &options, 1, &v);
    ASSERT_EQ(v.mode, MD_VIEW_3D);
    FixtureMap m;
    const int32_t y = kMonacoY + 60 * v.unitsPerPixelY;
    m.Add(0, 2, 1, {kMonacoX - 100 * v.unitsPerPixelX, y, kMonacoX + 100 * v.unitsPerPixelX, y});
    m.Seal();
    mv->env.source = m.Source();
    auto paintedAfter = [&](int lastWidth) {
        if (lastWidth >= 0) qdx_gfx_BuildRowWidthTable(&mv->raster, true, v.top, v.bottom, lastWidth);
        qdx_gfx_FillSurface(255, 255, 255, 1);
        std::vector<uint16_t> before = Snapshot(1);
        qdx_md_DrawAreaLayer(&v, 1);
        std::vector<uint16_t> after = Snapshot(1);
        int changed = 0;
        for (size_t i = 0; i < after.size(); i++) changed += after[i] != before[i];
        return changed;
    };
    const int fresh = paintedAfter(-1);
    EXPECT_GT(fresh, 150);
    EXPECT_EQ(paintedAfter(30), fresh);  // after a wide road
    EXPECT_EQ(paintedAfter(0), fresh);
}

TEST_F(FrameTest, RouteLineStyleAndPlainWorldPolyline)
{
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, 2 * kW - 1, 2 * kH - 1, kW, kH);
    ViewTransform v;
    qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, 5000, 0, &options, 1, &v);
    ASSERT_EQ(qdx_md_SetRouteLineStyle(&v, 10001), 0);
    EXPECT_EQ(mv->raster.penIndex, 152);  // route pen: row 10, colour 152, width 6
    qdx_gfx_FillSurface(255, 255, 255, 1);
    std::vector<uint16_t> before = Snapshot(1);
    int32_t line[] = {kMonacoX - 200 * v.unitsPerPixelX, kMonacoY, kMonacoX + 200 * v.unitsPerPixelX, kMonacoY};
    qdx_md_DrawWorldPolylinePlain(1, &v, line, 2, 6);
    std::vector<uint16_t> after = Snapshot(1);
    int changed = 0;
    for (size_t i = 0; i < after.size(); i++) changed += after[i] != before[i];
    EXPECT_GT(changed, 400 * 5);  // a 400-pixel line about 6 wide
    mv->styles.recordCount = 0;
    EXPECT_EQ(qdx_md_SetRouteLineStyle(&v, 10001), -1);
}

// The collected route line's direction marks are the arrow heads of the one-way roads: the
// mark is the head's base, its tip a length ahead, filled in the pen and brush the route
// overlay selected (the route's fill style), not a white head centred on the mark.
TEST_F(FrameTest, RouteArrowHeadsStandOnTheirMarkInTheRoutesBrush)
{
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, 2 * kW - 1, 2 * kH - 1, kW, kH);
    ViewTransform v;
    qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, 5000, 0, &options, 1, &v);
    ASSERT_EQ(qdx_md_SetRouteLineStyle(&v, 10001), 0);
    qdx_gfx_FillSurface(255, 255, 255, 1);
    qdx_gfx_SetPenBrush(0x000000, 0x00FF00, 1, 1);
    const int32_t line[] = {kMonacoX - 100 * v.unitsPerPixelX, kMonacoY, kMonacoX + 100 * v.unitsPerPixelX, kMonacoY};
    int32_t x0, y0;
    qdx_md_WorldToScreen(&v, line[0], line[1], &x0, &y0);
    qdx_md_DrawWorldPolylinePlain(1, &v, line, 2, 6);  // arrows 6 wide, 12 long
    std::vector<uint16_t> pix = Snapshot(1);
    const RasterView* rv = qdx_gfx_SurfaceRecord(1);
    auto at = [&](int dx) { return pix[(size_t)y0 * rv->width + x0 + dx]; };
    const uint16_t brush = (uint16_t)((0xFF >> 3) << 6);
    const uint16_t pen = at(10);
    ASSERT_NE(pen, brush);
    // The first mark 30 pixels along: its notch at 33, its tip at 42.
    for (int dx : {35, 37, 39}) EXPECT_EQ(at(dx), brush) << dx;
    for (int dx : {25, 28, 31}) EXPECT_EQ(at(dx), pen) << dx;
}

TEST(NameLength, CountsWideCharactersTwice)
{
    const uint16_t wide[] = {'A', 0x4E2D, 0x00E9, 0x0100, 0};
    EXPECT_EQ(qdx_md_NameLength(wide, 0), 1 + 2 + 1 + 2);
    EXPECT_EQ(qdx_md_NameLength("\xD6\xD0\xB9\xFA" "ab", 1), 6);
    EXPECT_EQ(qdx_md_NameLength(nullptr, 0), 0);
}

TEST_F(FrameTest, OnlyTheMainViewDrawsSelectedPointsOfInterest)
{
    FixtureMap pois;
    pois.Add(3, 11, 1601, {kMonacoX, kMonacoY}, u"Casino");
    pois.Seal();
    mv->env.source = pois.Source();
    options.poiClassMode = 3;
    options.classCount = 1;
    options.classCodes[0] = 1601;
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, kW - 1, kH - 1, kW / 2, kH / 2);
    ASSERT_EQ(qdx_md_DrawMajorVSN(kMonacoX, kMonacoY, &rec, 5000, 0, 0, 4, 0), 0);
    EXPECT_EQ(pois.visits, 0);
    ASSERT_EQ(qdx_md_DrawMajorVSN(kMonacoX, kMonacoY, &rec, 5000, 0, 0, 1, 1), 0);
    EXPECT_EQ(pois.visits, 1);
    options.classCodes[0] = 1602;  // not selected: looked at, not drawn
    EXPECT_EQ(qdx_md_IsClassSelected(1601), 0);
    options.poiClassMode = 1;
    EXPECT_EQ(qdx_md_IsClassSelected(1601), 1);
    options.poiClassMode = 2;
    EXPECT_EQ(qdx_md_IsClassSelected(1602), 0);
}

TEST(KindAndBandFilters, FollowTheOptionFlagsAndScaleBands)
{
    MapViewState* mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
    MapDisplayOptions options{};
    const int32_t hidden[] = {7};
    MapViewEnv env{};
    env.options = &options;
    env.hiddenKinds = hidden;
    env.hiddenKindCount = 1;
    env.scratch = MapViewFixture::Scratch();
    qdx_md_MapViewInitEnv(mv, &env);
    struct {
        uint8_t flags;
        int32_t kind;
        int shown;
    } kinds[] = {{0, 1, 1}, {2, 1, 0}, {16, 3, 0}, {1, 4, 0}, {4, 5, 0}, {4, 8, 0}, {0x17 & ~4, 5, 1}, {0, 7, 0}, {0xFF, 9, 1}};
    for (const auto& k : kinds) {
        options.hiddenKindFlags = k.flags;
        EXPECT_EQ(qdx_md_IsObjectKindShown(k.kind), k.shown) << (int)k.flags << " " << k.kind;
    }
    struct {
        int32_t scale;
        int bit;
    } bands[] = {{1, 1}, {2500, 1}, {2501, 2}, {50000, 5}, {50001, 6}, {50000000, 14}, {50000001, 15}};
    for (const auto& b : bands) {
        EXPECT_EQ(qdx_md_IsVisibleAtScale(1u << b.bit, b.scale), 1) << b.scale;
        EXPECT_EQ(qdx_md_IsVisibleAtScale(~(1u << b.bit), b.scale), 0) << b.scale;
    }
    const int32_t thresholds[] = {0, 8, 60};
    mv->env.roadLevelThresholds = thresholds;
    mv->env.roadLevelCount = 3;
    // Hidden when (code mod 100) mod 50 is below the level's non-zero threshold.
    struct {
        int32_t code, level;
        int shown;
    } roads[] = {{1651, 0, 1}, {1657, 1, 0}, {1659, 1, 1}, {1666, 2, 0}, {1666, 3, 1}, {1666, -1, 1}};
    for (const auto& r : roads) EXPECT_EQ(qdx_md_IsLevelFiltered(r.code, r.level), r.shown) << r.code << " " << r.level;
    qdx_md_SetMapView(nullptr);
    std::free(mv);
}

// The one-way arrows inside wide roads are filled polygons in the surface's pen and brush,
// which the road layer sets to its base fill style (fill style 0 without a row of its own):
// not the colours of whichever area the frame happened to fill last.
TEST_F(FrameTest, OneWayArrowsTakeTheRoadLayersBaseColoursNotTheLastAreasFill)
{
    ViewportRecord rec = qdx_md_MakeViewportRecord(0, 0, 2 * kW - 1, 2 * kH - 1, kW, kH);
    ViewTransform v;
    qdx_md_SetupViewFromDisplay(1, kMonacoX, kMonacoY, &rec, 5000, 0, &options, 1, &v);
    const int32_t ux = v.unitsPerPixelX, uy = v.unitsPerPixelY;
    FixtureMap m;
    // An area over the whole view, then a one-way residential street 300 px long.
    m.Add(0, 1, 3, {kMonacoX - 400 * ux, kMonacoY - 300 * uy, kMonacoX + 400 * ux, kMonacoY - 300 * uy,
                    kMonacoX + 400 * ux, kMonacoY + 300 * uy, kMonacoX - 400 * ux, kMonacoY + 300 * uy});
    m.Add(2, 5, 157, {kMonacoX - 150 * ux, kMonacoY, kMonacoX + 150 * ux, kMonacoY}, u"", 0, 1);
    m.Seal();
    mv->env.source = m.Source();
    const RenderRecord* r = qdx_md_GetRenderRecord(v.levelGroupIndex, 157, v.displayLevel, MD_STYLE_PEN_ROAD);
    ASSERT_NE(r, nullptr);
    mv->styles.pens[r->mainPen].width = 11;  // wide enough for arrows
    auto rgb565 = [](uint32_t c) {
        return (uint16_t)((((c & 0xFF) >> 3) << 11) | ((((c >> 8) & 0xFF) >> 3) << 6) | (((c >> 16) & 0xFF) >> 3));
    };
    const uint16_t base = rgb565(qdx_md_GetPaletteColor(mv->styles.fills[0].fillColour));
    const uint16_t area = rgb565(qdx_md_GetPaletteColor(mv->styles.fills[2].fillColour));
    ASSERT_NE(base, area);
    ASSERT_EQ(qdx_md_DrawMajorVSN(kMonacoX, kMonacoY, &rec, 5000, 0, 0, 1, 1), 0);
    std::vector<uint16_t> pix = Snapshot(1);
    const RasterView* rv = qdx_gfx_SurfaceRecord(1);
    int32_t x0, y0;
    qdx_md_WorldToScreen(&v, kMonacoX - 150 * ux, kMonacoY, &x0, &y0);
    int baseOnRoad = 0, areaOnRoad = 0;
    for (int y = y0 - 5; y <= y0 + 5; y++)
        for (int x = x0 + 10; x <= x0 + 290; x++) {
            uint16_t p = pix[(size_t)y * rv->width + x];
            baseOnRoad += p == base;
            areaOnRoad += p == area;
        }
    EXPECT_GT(baseOnRoad, 20) << areaOnRoad;
    EXPECT_EQ(areaOnRoad, 0) << baseOnRoad;
}
