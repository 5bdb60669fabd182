// The junction view: the arrow tip and its direction from the ring of screen points, the
// edge test of the arrow's run, the arrow head, and the whole view over a real junction of a
// route of the demo map (drawn once per maneuver, turned so that the approach points up).
#include "gfx/gfx.h"
#include "route_fixture.h"

TEST(JunctionArrow, TipAndAngleComeFromTheTwoNewestRingPoints)
{
    struct {
        GfxPoint prev, tip;
        int32_t angle;
    } cases[] = {
        {{10, 10}, {20, 10}, 0},    {{10, 10}, {10, 20}, 90},  // screen y grows downwards
        {{10, 10}, {0, 10}, 180},   {{10, 10}, {10, 0}, 270},
        {{10, 10}, {10, 10}, 90},  // two equal points: straight up the view's own way
    };
    for (const auto& c : cases) {
        GfxPoint buf[8];
        RecordRing ring;
        qdx_md_RingInit(&ring, buf, 8, sizeof(GfxPoint));
        GfxPoint old{500, 500};
        qdx_md_RingPush(&ring, &old, 1);
        qdx_md_RingPush(&ring, &c.prev, 1);
        qdx_md_RingPush(&ring, &c.tip, 1);
        int32_t x = -1, y = -1, a = -1;
        EXPECT_EQ(qdx_md_ArrowTipPoints(&ring, &x, &y, &a), c.angle);
        EXPECT_EQ(a, c.angle);
        EXPECT_EQ(x, c.tip.x);
        EXPECT_EQ(y, c.tip.y);
    }
    GfxPoint buf[8];
    RecordRing ring;
    qdx_md_RingInit(&ring, buf, 8, sizeof(GfxPoint));
    GfxPoint one{3, 4};
    qdx_md_RingPush(&ring, &one, 1);
    int32_t x = -7, y = -7, a = 0;
    EXPECT_EQ(qdx_md_ArrowTipPoints(&ring, &x, &y, &a), -1);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(x, -7);  // no tip with fewer than two points
}

TEST(JunctionArrow, APointOnAnyEdgeLineCountsWhateverItsOtherCoordinate)
{
    MdRect r{20, 30, 200, 100};
    struct {
        int32_t x, y, on;
    } cases[] = {{20, 500, 1}, {200, -9, 1}, {77, 30, 1}, {-5, 100, 1}, {21, 31, 0}, {199, 99, 0}};
    for (const auto& c : cases) EXPECT_EQ(qdx_md_PointOnRectEdge(c.x, c.y, &r), c.on) << c.x << "," << c.y;
}

struct JunctionTest : DemoMapFixture {
    std::vector<RoutePoint> chain;
    void SetUp() override
    {
        DemoMapFixture::SetUp();
        if (!port) return;
        chain = WalkLinks(kMonacoX, kMonacoY, 10);
        ASSERT_GE(chain.size(), 6u);
        MakeRoute({chain});
    }
    JunctionViewInput AtPoint(int32_t i)
    {
        const RoutePoint& p = chain[i];
        std::vector<GeoPoint> s = Shape(p.tile, p.link);
        bool rev = qdx_rp_PointReversed(&p);
        GeoPoint a = rev ? s[1] : s[s.size() - 2], b = rev ? s[0] : s[s.size() - 1];
        JunctionViewInput in{};
        in.node = p.node;
        in.x = p.nodeX;
        in.y = p.nodeY;
        in.approachAngle = qdx_geo_Atan2Deg(b.y - a.y, b.x - a.x) % 360;
        in.keyWord = 1;
        in.leg = 0;
        in.point = i;
        return in;
    }
    uint16_t Pixel(int x, int y)
    {
        const RasterView* s = qdx_gfx_SurfaceRecord(4);
        return s->pixels[(size_t)y * s->pitch / 2 + x];
    }
};

TEST_F(JunctionTest, ARealJunctionIsDrawnWithTheApproachUpAndTheArrowAhead)
{
    JunctionViewInput in = AtPoint(2);
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 1, 4), 0);
    EXPECT_EQ(mv->junctionView.heading, (90 - in.approachAngle + 360) % 360);
    EXPECT_EQ(mv->junctionView.scale, junctionScale > 0 ? junctionScale : 8000);
    // The node before the junction lies below it: the approach points up.
    int32_t sx = 0, sy = 0;
    qdx_md_WorldToScreen(&mv->junctionView, chain[1].nodeX, chain[1].nodeY, &sx, &sy);
    EXPECT_GT(sy, 120);
    EXPECT_NEAR(sx, 200, 12);
    // The arrow has a tip ahead of the junction, in the arrow's colour.
    int32_t tx = -1, ty = -1, angle = -1;
    ASSERT_EQ(qdx_md_DrawManeuverArrow(&in, &mv->junctionView, 4, 20, &tx, &ty, &angle), 0);
    ASSERT_GE(angle, 0);
    EXPECT_TRUE(tx != 200 || ty != 120);
    // Drawn twice with the force flag clear, the same maneuver is drawn once: a mark left on
    // the surface survives the second call, and goes with a forced one.
    qdx_gfx_DrawRect(0, 0, 3, 3, 1, 0x0000FF, 0x0000FF, 4);
    uint16_t mark = Pixel(1, 1);
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 0, 4), 0);
    EXPECT_EQ(Pixel(1, 1), mark);
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 1, 4), 0);
    EXPECT_NE(Pixel(1, 1), mark);
    // Another maneuver is drawn.
    in.keyWord = 2;
    qdx_gfx_DrawRect(0, 0, 3, 3, 1, 0x0000FF, 0x0000FF, 4);
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 0, 4), 0);
    EXPECT_NE(Pixel(1, 1), mark);
}

// The kept view is drawn in the scheme of its moment: after a switch between day and night
// the same junction is drawn again (once), else the night map kept a day-coloured view.
TEST_F(JunctionTest, AColourSchemeSwitchDrawsTheSameJunctionAgainOnce)
{
    JunctionViewInput in = AtPoint(2);
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 1, 4), 0);
    for (int scheme : {1, 0}) {
        SCOPED_TRACE(scheme);
        qdx_md_SetColorScheme(scheme);
        qdx_gfx_DrawRect(0, 0, 3, 3, 1, 0x0000FF, 0x0000FF, 4);
        const uint16_t mark = Pixel(1, 1);
        ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 0, 4), 0);
        EXPECT_NE(Pixel(1, 1), mark) << "the view of the other scheme was kept";
        qdx_gfx_DrawRect(0, 0, 3, 3, 1, 0x0000FF, 0x0000FF, 4);
        ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 0, 4), 0);
        EXPECT_EQ(Pixel(1, 1), mark) << "drawn again in the same scheme";
    }
}

TEST_F(JunctionTest, HeadingsTurnNegativeIntoTheCircleAndBadInputDrawsNothing)
{
    JunctionViewInput in = AtPoint(2);
    in.approachAngle = 100;  // 90 - 100 = -10
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 1, 4), 0);
    EXPECT_EQ(mv->junctionView.heading, 350);
    EXPECT_EQ(qdx_md_DrawJunctionView(nullptr, &vp, 1, 4), -1);
    in.node = 0;
    EXPECT_EQ(qdx_md_DrawJunctionView(&in, &vp, 1, 4), -1);
    // A maneuver whose route point lies outside the route: the roads without an arrow.
    in = AtPoint(2);
    in.point = 999;
    int32_t tx = 0, ty = 0, angle = 0;
    EXPECT_EQ(qdx_md_DrawManeuverArrow(&in, &mv->junctionView, 4, 20, &tx, &ty, &angle), -1);
    EXPECT_EQ(angle, -1);
    EXPECT_EQ(qdx_md_DrawJunctionView(&in, &vp, 1, 4), 0);
    // Far from any road tile.
    in = AtPoint(2);
    in.x += 3600000 * 5;
    in.keyWord = 9;
    EXPECT_EQ(qdx_md_DrawJunctionView(&in, &vp, 1, 4), MD_ERR_NO_TILES);
}

TEST_F(JunctionTest, ArrowHeadPointsAlongItsAngle)
{
    qdx_gfx_FillSurface(0, 0, 0, 4);
    ViewTransform v{};
    struct {
        int32_t angle;
        int dx, dy;  // a pixel just behind the head's tip
    } cases[] = {{0, 20, 0}, {90, 0, 20}, {180, -20, 0}, {270, 0, -20}};
    for (const auto& c : cases) {
        qdx_gfx_FillSurface(0, 0, 0, 4);
        qdx_md_DrawArrowHead(24, 20, 200, 120, 0xFFFFFF, &v, c.angle, 4);
        EXPECT_NE(Pixel(200 + c.dx, 120 + c.dy), 0) << c.angle;
        EXPECT_EQ(Pixel(200 - c.dx, 120 - c.dy), 0) << c.angle;
    }
}

namespace {
struct PanelCall {
    const void* picture;
    const uint16_t *name1, *name2;
    int surface;
    int calls;
} g_panel;
int PanelHook(const void* picture, const uint16_t* name1, const uint16_t* name2, int surface)
{
    g_panel = PanelCall{picture, name1, name2, surface, g_panel.calls + 1};
    return 1;
}
}  // namespace

TEST_F(JunctionTest, AJunctionPictureGoesToTheNamePanelInsteadOfTheRoads)
{
    static const uint8_t picture[16] = {1};
    static const uint16_t north[] = {'N', 'o', 'r', 'd', 0}, south[] = {'S', 'u', 'd', 0};
    JunctionViewInput in = AtPoint(2);
    in.picture = picture;
    in.roadName1 = north;
    in.roadName2 = south;
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 399, 239, 200, 120);
    // Without the screens' panel: a plain panel of the names, no roads and no arrow.
    qdx_gfx_FillSurface(0, 0, 0, 4);
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 1, 4), 0);
    qdx_gfx_DrawRect(0, 0, 3, 3, 1, 0xFFFFFF, 0xFFFFFF, 2);
    const RasterView* screen = qdx_gfx_SurfaceRecord(2);
    const uint16_t white = screen->pixels[screen->pitch / 2 + 1];
    EXPECT_EQ(Pixel(200, 200), white);
    EXPECT_EQ(Pixel(380, 120), white);
    // With it, the picture and both names reach the panel, once per maneuver.
    g_panel = PanelCall{};
    mv->env.junctionPanelHook = PanelHook;
    in.keyWord = 9;
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 0, 4), 0);
    ASSERT_EQ(qdx_md_DrawJunctionView(&in, &vp, 0, 4), 0);
    EXPECT_EQ(g_panel.calls, 1);
    EXPECT_EQ(g_panel.picture, picture);
    EXPECT_EQ(g_panel.name1, north);
    EXPECT_EQ(g_panel.name2, south);
    EXPECT_EQ(g_panel.surface, 4);
}
