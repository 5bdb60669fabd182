// Map overlays: recorded tracks over the map (lines broken by far points and by jumps,
// nothing for a track of zero or one point), the map's screen rectangle and view options,
// and the zoom to fit of a planned route.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapdata/geo.h"
#include "guidance/gd.h"
#include "gfx/gfx.h"
#include "mv_fixture.h"
#include "routing/rp.h"

// A track kept the way an application keeps one, with exactly the room the map view reads.
struct TestTrack {
    int16_t pointCount;
    int16_t shown;
    GeoPoint points[MD_TRACK_POINTS];
    MdTrackView View() const { return MdTrackView{&pointCount, &shown, points}; }
};

struct OverlayTest : MapViewFixture {
    GfxPort* port = nullptr;
    ViewTransform view{};
    MdRect geo{}, screen{0, 0, 399, 239};
    std::unique_ptr<TestTrack> track = std::make_unique<TestTrack>();

    void SetUp() override
    {
        port = static_cast<GfxPort*>(std::calloc(1, sizeof(GfxPort)));
        qdx_gfx_AttachPort(port);
        qdx_gfx_SetScreen(400, 240, nullptr);
        qdx_gfx_PortInit();
        MapViewFixture::SetUp();
        ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
        qdx_md_SetupView(kMonacoX, kMonacoY, &vp, 10000, 0, 0, 0, &view, nullptr);
        geo = MdRect{view.geoMinX, view.geoMinY, view.geoMaxX, view.geoMaxY};
        qdx_gfx_FillSurface(0, 0, 0, 2);
        *track = TestTrack{};
    }
    void TearDown() override
    {
        MapViewFixture::TearDown();
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
        std::free(port);
    }
    // A track point shown at a screen pixel of the view.
    void Add(int32_t sx, int32_t sy)
    {
        int32_t x = 0, y = 0;
        qdx_md_ScreenToWorld(&view, sx, sy, &x, &y);
        track->points[track->pointCount++] = GeoPoint{x, y};
    }
    void AddFar() { track->points[track->pointCount++] = GeoPoint{kMonacoX + 36000000, kMonacoY}; }
    bool Lit(int x, int y)
    {
        const RasterView* s = qdx_gfx_SurfaceRecord(2);
        return s->pixels[(size_t)y * s->pitch / 2 + x] != 0;
    }
    void Draw()
    {
        const MdTrackView v = track->View();
        qdx_md_DrawTrack(&v, &view, &geo, &screen, 0, 0, 0xFFFFFF, 2);
    }
};

TEST_F(OverlayTest, TrackLinesBreakAtFarPointsAndJumps)
{
    Add(20, 50);
    Add(120, 50);   // drawn
    AddFar();       // breaks the line: nothing to or from it
    Add(120, 150);
    Add(180, 150);  // drawn
    Add(180, 10);   // drawn: 140 pixels
    Add(10, 230);   // a jump of 280 pixels: not drawn
    Draw();
    EXPECT_TRUE(Lit(70, 50));
    EXPECT_FALSE(Lit(120, 100));  // the far point's neighbours stay apart
    EXPECT_TRUE(Lit(150, 150));
    EXPECT_TRUE(Lit(180, 80));
    EXPECT_FALSE(Lit(95, 120));   // on the jump's straight line
}

TEST_F(OverlayTest, TracksOfNoOrOnePointAndBadCountsDrawNothing)
{
    Draw();
    Add(50, 50);
    Draw();
    track->pointCount = -5;
    Draw();
    const RasterView* s = qdx_gfx_SurfaceRecord(2);
    int lit = 0;
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < s->width; x++) lit += Lit(x, y);
    EXPECT_EQ(lit, 0);
    // A count above the record's room reads no further than the record.
    track->pointCount = 32767;
    Draw();
    qdx_md_DrawTrack(nullptr, &view, &geo, &screen, 0, 0, 0xFFFFFF, 2);
}

TEST_F(OverlayTest, ShownTracksAreDrawnInTheirSlotColours)
{
    auto shown = std::make_unique<TestTrack>(), hidden = std::make_unique<TestTrack>();
    *track = TestTrack{};
    Add(20, 60);
    Add(200, 60);
    *shown = *track;
    shown->shown = 1;
    *hidden = *track;  // not shown
    MdRecordViews records{};
    records.tracks[1] = shown->View();
    records.tracks[3] = hidden->View();
    qdx_md_DrawTracks(&records, &view, &geo, &screen, 0, 0, 2);
    const RasterView* s = qdx_gfx_SurfaceRecord(2);
    EXPECT_EQ(s->pixels[(size_t)60 * s->pitch / 2 + 100], qdx_gfx_DrawColour565(0x993300));
    // Moved by the caller's offset.
    qdx_gfx_FillSurface(0, 0, 0, 2);
    qdx_md_DrawTracks(&records, &view, &geo, &screen, 0, 30, 2);
    EXPECT_FALSE(Lit(100, 60));
    EXPECT_TRUE(Lit(100, 90));
}

TEST_F(OverlayTest, MapRectangleAndViewOptionsFollowTheScreen)
{
    // 800 x 480 landscape.
    struct {
        int split, withTop;
        MdRect want;
    } cases[] = {{0, 0, {0, 0, 799, 479}}, {1, 0, {400, 0, 799, 479}}, {0, 1, {0, 30, 799, 479}}};
    for (const auto& c : cases) {
        MdRect r{};
        qdx_md_GetMapViewRect(&r, c.split, c.withTop, 30);
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
    mv->viewOptions = ViewOptionBlock{0, 0, 1};
    mv->dirty = 0;
    ASSERT_EQ(qdx_md_SetViewOrientation(), 0);
    EXPECT_EQ(mv->viewOptions.junctionSize20, 20);
    EXPECT_EQ(mv->viewOptions.junctionSize24, 24);
    EXPECT_EQ(mv->viewOptions.portrait, 0);
    EXPECT_EQ(mv->dirty, 1);
    mv->dirty = 0;
    qdx_md_SetViewOrientation();
    EXPECT_EQ(mv->dirty, 0);  // the same block again changes nothing
    mv->viewOptions.portrait = 1;
    MdRect r{};
    qdx_md_GetMapViewRect(&r, 1, 0, 0);
    EXPECT_EQ(r.top, 240);
    EXPECT_EQ(r.left, 0);
}

TEST_F(OverlayTest, ZoomToFitShowsEveryPointOfTheRoute)
{
    int32_t cx = 0, cy = 0, scale = 0;
    EXPECT_EQ(qdx_md_GetRouteBounds(&cx, &cy, &scale), 0);  // no route
    PlannedRoute route{};
    RoutePoint pts[6]{};
    const int32_t dx[6] = {0, 20000, 45000, 70000, 90000, 120000}, dy[6] = {0, 8000, -6000, 15000, 30000, 22000};
    for (int i = 0; i < 6; i++) pts[i].nodeX = kMonacoX + dx[i], pts[i].nodeY = kMonacoY + dy[i];
    route.present = 1;
    route.legCount = 2;
    route.legs[0].points = pts;
    qdx_rp_SetLegPointCount(&route.legs[0], 3);
    route.legs[1].points = pts + 3;
    qdx_rp_SetLegPointCount(&route.legs[1], 3);
    route.legs[0].start = RoutePlacePoint{kMonacoX - 5000, kMonacoY};
    route.legs[1].end = RoutePlacePoint{kMonacoX + 125000, kMonacoY + 40000};
    route.legs[0].end = route.legs[1].start = RoutePlacePoint{pts[2].nodeX + 100, pts[2].nodeY};
    MapViewEnv env = MakeEnv();
    env.plannedRoute = &route;
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    ASSERT_EQ(qdx_md_GetRouteBounds(&cx, &cy, &scale), 1);
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 240);
    ViewTransform v{};
    qdx_md_SetupView(cx, cy, &vp, scale, 0, 0, 0, &v, nullptr);
    auto inside = [&](int32_t x, int32_t y) {
        int32_t sx = 0, sy = 0;
        qdx_md_WorldToScreen(&v, x, y, &sx, &sy);
        return sx >= 0 && sx < 800 && sy >= 0 && sy < 480;
    };
    for (const RoutePoint& p : pts) EXPECT_TRUE(inside(p.nodeX, p.nodeY)) << p.nodeX;
    EXPECT_TRUE(inside(route.legs[0].start.x, route.legs[0].start.y));
    EXPECT_TRUE(inside(route.legs[1].end.x, route.legs[1].end.y));
    // Not much wider than needed: half the scale no longer shows it all.
    qdx_md_SetupView(cx, cy, &vp, scale / 2, 0, 0, 0, &v, nullptr);
    EXPECT_FALSE(inside(route.legs[1].end.x, route.legs[1].end.y) && inside(route.legs[0].start.x, route.legs[0].start.y));
    // A route of one spot still gets a scale.
    for (RoutePoint& p : pts) p.nodeX = kMonacoX, p.nodeY = kMonacoY;
    route.legs[0].start = route.legs[1].end = RoutePlacePoint{kMonacoX, kMonacoY};
    route.legs[0].end = route.legs[1].start = RoutePlacePoint{kMonacoX, kMonacoY};
    ASSERT_EQ(qdx_md_GetRouteBounds(&cx, &cy, &scale), 1);
    EXPECT_GT(scale, 0);
    EXPECT_EQ(cx, kMonacoX);
}

namespace {
std::vector<std::pair<int32_t, int32_t>> g_icons;  // (picture, x)
int IconHook(int set, int32_t x, int32_t, int32_t icon, int)
{
    g_icons.push_back({set * 1000 + icon, x});
    return 1;
}

// The stored places as the application hands them over: a count and one place by index.
// A place asked for beyond the room of the book is a fault of the map view.
int32_t g_placeCount = 0;
std::vector<MdUserPoint> g_places(MD_USER_POINTS);
int32_t g_placesAskedBeyond = 0;
int32_t PlaceCount() { return g_placeCount; }
void PlaceAt(int32_t i, MdUserPoint* out)
{
    if (i < 0 || i >= MD_USER_POINTS) {
        g_placesAskedBeyond++;
        return;
    }
    *out = g_places[(size_t)i];
}
}  // namespace

TEST_F(OverlayTest, StoredPlacesInTheViewAreNumberedPointsUpToOneToFiftyThousand)
{
    g_places.assign(MD_USER_POINTS, MdUserPoint{});
    g_placesAskedBeyond = 0;
    auto place = [&](int i, int32_t sx, int32_t sy, int32_t icon) {
        qdx_md_ScreenToWorld(&view, sx, sy, &g_places[i].x, &g_places[i].y);
        g_places[i].iconIndex = icon;
    };
    place(0, 100, 100, 0);   // a numbered pin
    place(1, 300, 100, 7);   // an icon of the table
    place(2, 200, 100, 0);
    g_places[3].x = kMonacoX + 36000000;  // far outside
    g_placeCount = 150;
    for (int i = 4; i < 150; i++) g_places[i] = g_places[3];
    place(120, 50, 200, 0);  // numbered over 100: the second pin picture
    MapViewEnv env = MakeEnv();
    env.records.placeCount = PlaceCount;
    env.records.placeAt = PlaceAt;
    env.pictureHook = IconHook;
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    g_icons.clear();
    qdx_md_DrawUserPoints(&view, &geo, &screen, 0, 0, 2);
    std::vector<std::pair<int32_t, int32_t>> want = {{64, 100}, {7, 300}, {64, 200}, {65, 50}};  // place pictures
    EXPECT_EQ(g_icons, want);
    // Beyond the scale level of 1:50,000 no user points are drawn: the level is the first
    // whose threshold reaches the scale (40,000, then 80,000), so 1:45,000 is past it.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
    for (int32_t scale : {80000, 45000, 40000}) {
        ViewTransform wide{};
        qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, 0, 0, 0, &wide, nullptr);
        g_icons.clear();
        qdx_md_DrawUserPoints(&wide, &geo, &screen, 0, 0, 2);
        EXPECT_EQ(g_icons.empty(), scale != 40000) << scale;
    }
    // Without the skin's pictures the map view draws its own pin.
    env.pictureHook = nullptr;
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    qdx_md_DrawUserPoints(&view, &geo, &screen, 0, 0, 2);
    EXPECT_TRUE(Lit(100, 90));
    // A count beyond the book's room asks for no place beyond it.
    g_placeCount = 32767;
    qdx_md_DrawUserPoints(&view, &geo, &screen, 0, 0, 2);
    EXPECT_EQ(g_placesAskedBeyond, 0);
}

// The map screens reach the stored places only through the draw's overlay passes.
TEST_F(OverlayTest, TheSymbolsPassDrawsTheStoredPlacesOverTheMap)
{
    g_places.assign(MD_USER_POINTS, MdUserPoint{});
    qdx_md_ScreenToWorld(&view, 100, 100, &g_places[0].x, &g_places[0].y);
    g_placeCount = 1;
    MapViewEnv env = MakeEnv();
    env.records.placeCount = PlaceCount;
    env.records.placeAt = PlaceAt;
    env.pictureHook = IconHook;
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    mv->mainView = view;  // as the frame rendered for this view left it
    g_icons.clear();
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
    qdx_md_PassSymbols(kMonacoX, kMonacoY, &vp, 10000, 0, 2);
    std::vector<std::pair<int32_t, int32_t>> want = {{64, 100}};
    EXPECT_EQ(g_icons, want);
}

TEST_F(OverlayTest, RouteMarkersShowTheSetRoutePointsInTheView)
{
    RouteWaypoint start{}, destination{}, vias[10]{};
    auto at = [&](RouteWaypoint& w, int32_t sx, int32_t sy, int16_t flag) {
        qdx_md_ScreenToWorld(&view, sx, sy, &w.x, &w.y);
        w.flag = flag;
    };
    at(start, 10, 50, 1);
    at(destination, 20, 50, 1);
    at(vias[0], 30, 50, 1);
    at(vias[1], 40, 50, 0);  // not set
    at(vias[2], 50, 50, 1);
    vias[2].x += 36000000;   // outside the view
    at(vias[3], 60, 50, 1);  // only three via points have markers
    MapViewEnv env = MakeEnv();
    env.records.routeStart = &start;
    env.records.routeDestination = &destination;
    env.records.routeVias = vias;
    env.pictureHook = IconHook;
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    g_icons.clear();
    qdx_md_DrawRouteMarkers(&view, &geo, 0, 0, 2);
    std::vector<std::pair<int32_t, int32_t>> want = {{1000, 10}, {1002, 20}, {1003, 30}};
    EXPECT_EQ(g_icons, want);
    g_icons.clear();
    qdx_md_DrawSymbolByType(5, 5, 1, 2);
    qdx_md_DrawSymbolByType(5, 5, 6, 2);
    qdx_md_DrawSymbolByType(5, 5, 9, 2);  // any other type has the start's picture
    EXPECT_EQ(g_icons, (std::vector<std::pair<int32_t, int32_t>>{{1000, 5}}));
}

// The guidance markers are the application's marker pictures of their types (not the route
// points' flags, which would mark a turn as a start) standing on the junctions ahead, drawn
// only inside the map's rectangle and clear of its top 8 rows; route points have none.
TEST_F(OverlayTest, GuidanceMarkersArePicturesInsideTheMapRectangle)
{
    MapViewEnv env = MakeEnv();
    env.pictureHook = IconHook;
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    auto out = std::make_unique<GuidanceOutput>();
    struct Case {
        int32_t sx, sy, type;
    } cases[] = {
        {100, 100, 0},         // a turn: the junction marker
        {200, 7, 4},           // within the top 8 rows: not drawn
        {300, 8, 5},           // just below them
        {150, 100, GD_MANEUVER_ROUTE_POINT},
    };
    out->count = 4;
    for (int i = 0; i < 4; i++) {
        Maneuver& m = out->maneuvers[i];
        qdx_md_ScreenToWorld(&view, cases[i].sx, cases[i].sy, &m.point.x, &m.point.y);
        m.type = cases[i].type;
        m.distance = 100 * (i + 1);
    }
    g_icons.clear();
    qdx_md_DrawGuidancePoints(out.get(), &view, 2);
    EXPECT_EQ(g_icons, (std::vector<std::pair<int32_t, int32_t>>{{MD_PICTURES_GUIDANCE_MARKER * 1000, 100},
                                                                 {MD_PICTURES_GUIDANCE_MARKER * 1000 + 5, 300}}));
    // Outside the view's geographic rectangle nothing is drawn.
    out->maneuvers[0].point.x += 36000000;
    out->count = 1;
    g_icons.clear();
    qdx_md_DrawGuidancePoints(out.get(), &view, 2);
    EXPECT_TRUE(g_icons.empty());
}

TEST_F(OverlayTest, SymbolIconsComeFromTheSkinBySizeElseAMarkerStandsIn)
{
    MapViewEnv env = MakeEnv();
    env.pictureHook = IconHook;
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    g_icons.clear();
    // The default class and the transit classes have pictures of their own, one per size;
    // any other class is asked for by its code in the set of its size.
    EXPECT_EQ(qdx_md_DrawSymbolIcon(40, 40, 1210, 0, 2), 1);
    EXPECT_EQ(qdx_md_DrawSymbolIcon(80, 40, 1955, 1, 2), 1);
    EXPECT_EQ(qdx_md_DrawSymbolIcon(90, 40, 1101, 0, 2), 1);
    EXPECT_EQ(qdx_md_DrawSymbolIcon(95, 40, 1958, 1, 2), 1);
    EXPECT_EQ(g_icons, (std::vector<std::pair<int32_t, int32_t>>{
                           {5000 + 0, 40}, {5000 + 7, 80}, {2000 + 1101, 90}, {3000 + 1958, 95}}));
    const struct {
        int32_t code;
        int size;
        int32_t rc, picture;
    } own[] = {{1210, 0, 1, 0}, {1954, 0, 1, 1}, {1957, 0, 1, 4}, {1957, 1, 1, 9}, {1953, 0, 0, -1}, {1958, 1, 0, -1}};
    for (const auto& c : own) {
        int32_t picture = -1;
        EXPECT_EQ(qdx_md_GetSymbolImage(c.code, c.size, &picture), c.rc) << c.code;
        EXPECT_EQ(picture, c.picture) << c.code;
    }
    env.pictureHook = nullptr;
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    EXPECT_EQ(qdx_md_DrawSymbolIcon(40, 40, 1210, 0, 2), 1);
    EXPECT_TRUE(Lit(40, 40));
    EXPECT_EQ(qdx_md_DrawSymbolIcon(40, 40, 1210, 0, 9), 0);  // no such surface
}

TEST_F(OverlayTest, PatternedAreaTypesAreTexturedAndOthersLeftToThePlainFill)
{
    struct {
        int32_t type;
        int level, size;
    } sizes[] = {{10, 0, 16}, {11, 7, 32}, {12, 7, 32}, {10, 8, 8}, {11, 8, 16}, {12, 11, 16}, {9, 0, 0}, {13, 8, 0}};
    for (const auto& c : sizes) EXPECT_EQ(qdx_md_PatternTileSize(c.type, c.level), c.size) << c.type << " " << c.level;

    const int32_t square[] = {100, 50, 300, 50, 300, 190, 100, 190};
    mv->mainView.scale = 10000;
    for (int32_t type : {1, 9, 13}) {
        EXPECT_EQ(qdx_md_DrawIconCallback(square, 4, type, 2), 0) << type;
        EXPECT_FALSE(Lit(200, 120)) << type;
    }
    // Too few points, or more than the hook's copy holds: the plain fill runs.
    EXPECT_EQ(qdx_md_DrawIconCallback(square, 2, 10, 2), 0);
    EXPECT_EQ(qdx_md_DrawIconCallback(square, 65, 10, 2), 0);
    for (int32_t type : {10, 11, 12}) {
        qdx_gfx_FillSurface(0, 0, 0, 2);
        ASSERT_EQ(qdx_md_DrawIconCallback(square, 4, type, 2), 1) << type;
        const RasterView* s = qdx_gfx_SurfaceRecord(2);
        auto at = [&](int x, int y) { return s->pixels[(size_t)y * s->pitch / 2 + x]; };
        // Inside: a texture of two tones, every pixel filled; outside: untouched.
        int base = 0, mark = 0;
        uint16_t first = at(150, 80);
        for (int y = 80; y < 112; y++)
            for (int x = 150; x < 182; x++) {
                EXPECT_NE(at(x, y), 0) << type;
                (at(x, y) == first ? base : mark)++;
            }
        EXPECT_GT(base, 0) << type;
        EXPECT_GT(mark, 0) << type;
        EXPECT_FALSE(Lit(50, 120)) << type;
        EXPECT_FALSE(Lit(200, 20)) << type;
    }
}

TEST_F(OverlayTest, GuidanceMarkersShowTheManeuversAheadUpToOneToFiftyThousand)
{
    auto out = std::make_unique<GuidanceOutput>();
    *out = GuidanceOutput{};
    struct Case {
        int32_t type;
        uint16_t subType;
        int32_t distance;
        int32_t sx;
        bool shown;
    } cases[] = {
        {0, 0, 120, 60, true},        // a turn
        {7, 0, 300, 140, false},      // a route point
        {13, 0x8004, 400, 220, true}, // type 13 with its flag
        {13, 4, 500, 300, false},     // type 13 without it
    };
    out->count = 4;
    for (int i = 0; i < 4; i++) {
        Maneuver& m = out->maneuvers[i];
        m.type = cases[i].type;
        m.subType = cases[i].subType;
        m.distance = cases[i].distance;
        qdx_md_ScreenToWorld(&view, cases[i].sx, 120, &m.point.x, &m.point.y);
    }
    MapViewEnv env = MakeEnv();
    env.guidance = out.get();
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    auto litAround = [&](int32_t sx) {
        int lit = 0;
        for (int y = 112; y <= 128; y++)
            for (int x = sx - 8; x <= sx + 8; x++) lit += Lit(x, y);
        return lit;
    };
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
    qdx_md_PassGuidanceMarkers(kMonacoX, kMonacoY, &vp, 60000, 0, 2);  // too far out: none
    for (const Case& c : cases) EXPECT_EQ(litAround(c.sx), 0) << c.sx;
    qdx_md_PassGuidanceMarkers(kMonacoX, kMonacoY, &vp, 10000, 0, 2);
    for (const Case& c : cases) EXPECT_EQ(litAround(c.sx) > 0, c.shown) << c.type << " " << c.subType;
    // A maneuver already behind the vehicle is not marked; a count past the four entries
    // reads no further.
    qdx_gfx_FillSurface(0, 0, 0, 2);
    out->maneuvers[0].distance = -1;
    out->count = 1000;
    qdx_md_PassGuidanceMarkers(kMonacoX, kMonacoY, &vp, 10000, 0, 2);
    EXPECT_EQ(litAround(60), 0);
    EXPECT_GT(litAround(220), 0);
}

TEST_F(OverlayTest, RoutePointNamesComeFromTheRequestsListAndTheDestination)
{
    auto request = std::make_unique<RouteRequest>();
    *request = RouteRequest{};
    auto put = [](uint16_t* field, const char* text, int n = RP_POINT_NAME_CHARS) {
        bool ended = false;
        for (int i = 0; i < n; i++) {
            ended = ended || text[i] == 0;
            field[i] = ended ? 0 : (uint16_t)text[i];
        }
    };
    request->state = 1;
    request->namedPointCount = 3;
    put(request->namedPoints[0].name, "Casino");
    put(request->namedPoints[1].name, "Port Hercule");
    put(request->namedPoints[2].name, "not this one");
    put(request->destinationName, "Larvotto");
    put(request->namedPoints[5].name, "XXXXXXXXXXXXXXXXXXXXXXXX");  // a full field, no ending zero
    MapViewEnv env = MakeEnv();
    env.routeRequest = request.get();
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    auto name = [](int32_t n, int32_t capacity = 32) {
        uint16_t out[32];
        out[0] = 'z';
        qdx_md_GetRoutePointName(n, out, capacity);
        std::string s;
        for (int i = 0; out[i]; i++) s += (char)out[i];
        return s;
    };
    struct {
        int32_t n;
        const char* want;
    } cases[] = {{0, "Casino"}, {1, "Port Hercule"}, {2, "Larvotto"}, {3, ""}, {-1, ""}, {0x8000, ""}, {0x8001, ""}};
    for (const auto& c : cases) EXPECT_EQ(name(c.n), c.want) << c.n;
    EXPECT_EQ(name(1, 5), "Port");  // held to the caller's room
    // A full field gives its twenty characters and no more.
    request->namedPointCount = 12;
    EXPECT_EQ(name(5), std::string(20, 'X'));
    // A count past the list reads no entry beyond it.
    request->namedPointCount = 1000;
    EXPECT_EQ(name(500), "");
    request->state = 0;  // no route asked for
    request->namedPointCount = 3;
    EXPECT_EQ(name(0), "");
}

TEST_F(OverlayTest, TheLandmarkTextIsBoxedAboveItsFixedPlaceOnly)
{
    auto lm = std::make_unique<MdLandmark>();
    *lm = MdLandmark{MD_LANDMARK_X, MD_LANDMARK_Y, {}};
    const char* word = "Tower";
    for (int i = 0; word[i]; i++) lm->text[i] = (uint16_t)word[i];
    MapViewEnv env = MakeEnv();
    env.landmark = lm.get();
    ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
    ViewTransform here{};
    qdx_md_SetupView(MD_LANDMARK_X, MD_LANDMARK_Y, &vp, 10000, 0, 0, 0, &here, nullptr);
    MdRect g{here.geoMinX, here.geoMinY, here.geoMaxX, here.geoMaxY};
    const RasterView* s = qdx_gfx_SurfaceRecord(2);
    auto at = [&](int x, int y) { return s->pixels[(size_t)y * s->pitch / 2 + x]; };
    // White as the surface holds it, drawn the way the box is drawn.
    qdx_gfx_DrawRect(0, 0, 3, 3, 1, 0xFFFFFF, 0xFFFFFF, 2);
    const uint16_t white = at(1, 1);
    struct {
        int scheme;
        uint16_t paper;
    } schemes[] = {{0, white}, {1, 0x0000}};
    for (const auto& c : schemes) {
        qdx_gfx_FillSurface(0x40, 0x40, 0x40, 2);
        mv->colourScheme = (uint8_t)c.scheme;
        qdx_md_DrawLandmarkLabel(&here, &g, &screen, 0, 0, 2);
        // The box stands above the point, half a text height wider than the text on each
        // side (five 8-pixel characters in 16-pixel text: 56 pixels).
        EXPECT_EQ(at(175, 110), c.paper) << c.scheme;
        EXPECT_EQ(at(225, 110), c.paper) << c.scheme;
        EXPECT_EQ(at(200, 125), qdx_gfx_SurfaceRecord(2)->pixels[0]) << c.scheme;  // nothing below it
    }
    // Elsewhere, or without text, nothing is drawn.
    mv->colourScheme = 0;
    for (int variant : {0, 1}) {
        qdx_gfx_FillSurface(0x40, 0x40, 0x40, 2);
        if (variant == 0) lm->x += 1;
        else lm->x = MD_LANDMARK_X, lm->text[0] = 0;
        qdx_md_DrawLandmarkLabel(&here, &g, &screen, 0, 0, 2);
        EXPECT_NE(at(175, 110), white) << variant;
    }
    // A full text field with no ending zero is read no further than the field.
    for (int i = 0; i < MD_LANDMARK_CHARS; i++) lm->text[i] = 'W';
    qdx_gfx_FillSurface(0x40, 0x40, 0x40, 2);
    qdx_md_DrawLandmarkLabel(&here, &g, &screen, 0, 0, 2);
    EXPECT_EQ(at(332, 110), white);  // 32 characters: a box 272 pixels wide from x 64
    EXPECT_NE(at(340, 110), white);
}
