// The view transform: screen to map and back in every view mode, the mode chosen from
// heading and 3D, floor division west and south of the centre, points behind the viewer,
// and the fixed metre factors of small scales.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mv_fixture.h"

namespace {

struct ViewCase {
    const char* name;
    int heading;
    int is3D;
    int pitch;
};

const ViewCase kViews[] = {
    {"north-up", 0, 0, 0},     {"heading 30", 30, 0, 0},  {"heading 275", 275, 0, 0},
    {"3D pitch 32", 0, 1, 32}, {"3D pitch 45 heading 120", 120, 1, 45},
};
const int32_t kScales[] = {2500, 20000, 500000};

}  // namespace

using ViewTest = MapViewFixture;

TEST_F(ViewTest, ScreenPointToMapAndBackLandsWithinOnePixelInEveryView)
{
    // 800 x 480 with the anchor lowered as the 3D map screens place it.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 330);
    for (const ViewCase& c : kViews)
        for (int32_t scale : kScales) {
            ViewTransform v;
            int16_t mode = -1;
            ASSERT_EQ(qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, c.heading, c.is3D, c.pitch, &v, &mode), 0);
            int checked = 0;
            for (int32_t sy = 0; sy <= 479; sy += 7) {
                if (mode == MD_VIEW_3D) {
                    // Rows near and above the horizon meet the ground far away or nowhere.
                    double horizon = v.pitchCosine * (double)v.viewDistance / -v.minusPitchSine;
                    if (479 - sy > 0.8 * horizon) continue;
                }
                for (int32_t sx = 0; sx <= 799; sx += 9) {
                    int32_t x, y, bx, by;
                    ASSERT_EQ(qdx_md_ScreenToWorld(&v, sx, sy, &x, &y), 0);
                    ASSERT_EQ(qdx_md_WorldToScreen(&v, x, y, &bx, &by), 0)
                        << c.name << " scale " << scale << " at " << sx << "," << sy;
                    EXPECT_LE(std::abs(bx - sx), 1) << c.name << " scale " << scale << " at " << sx << "," << sy;
                    EXPECT_LE(std::abs(by - sy), 1) << c.name << " scale " << scale << " at " << sx << "," << sy;
                    checked++;
                }
            }
            EXPECT_GT(checked, 1000) << c.name;
        }
}

TEST_F(ViewTest, MapPointToScreenAndBackStaysWithinOnePixelOfGround)
{
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 240);
    for (const ViewCase& c : kViews) {
        if (c.is3D) continue;  // a 3D pixel covers more ground the farther it is
        for (int32_t scale : kScales) {
            ViewTransform v;
            qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, c.heading, 0, 0, &v, nullptr);
            // The rotation factors are whole 1/1024 steps, so a rotated round trip may
            // stray by a further pixel across the screen.
            int32_t slack = c.heading ? 3 : 1;
            for (int i = -10; i <= 10; i++) {
                int32_t x = kMonacoX + i * 37 * v.unitsPerPixelX + 13 * i;
                int32_t y = kMonacoY - i * 23 * v.unitsPerPixelY - 7 * i;
                int32_t sx, sy, bx, by;
                qdx_md_WorldToScreen(&v, x, y, &sx, &sy);
                qdx_md_ScreenToWorld(&v, sx, sy, &bx, &by);
                EXPECT_LE(std::abs(bx - x), slack * v.unitsPerPixelX) << c.name << " " << scale;
                EXPECT_LE(std::abs(by - y), slack * v.unitsPerPixelY) << c.name << " " << scale;
            }
        }
    }
}

TEST_F(ViewTest, ModeFollowsHeadingAsGivenAnd3D)
{
    struct {
        int heading, is3D, pitch;
        int16_t mode, storedHeading;
    } cases[] = {
        {0, 0, 0, MD_VIEW_NORTH_UP, 0},  {360, 0, 0, MD_VIEW_ROTATED, 0}, {-90, 0, 0, MD_VIEW_ROTATED, 270},
        {450, 0, 0, MD_VIEW_ROTATED, 90}, {0, 1, 32, MD_VIEW_3D, 0},      {10, 1, 0, MD_VIEW_ROTATED, 10},
        {0, 2, 32, MD_VIEW_NORTH_UP, 0},
    };
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 239, 319, 120, 160);
    for (const auto& c : cases) {
        ViewTransform v;
        int16_t mode = -1;
        qdx_md_SetupView(kMonacoX, kMonacoY, &vp, 10000, c.heading, c.is3D, c.pitch, &v, &mode);
        EXPECT_EQ(mode, c.mode) << c.heading << " " << c.is3D << " " << c.pitch;
        EXPECT_EQ(v.heading, c.storedHeading) << c.heading;
    }
}

TEST_F(ViewTest, NorthUpFloorsWestAndSouthAndMapsEveryPixelBack)
{
    ViewportRecord vp = qdx_md_MakeViewportRecord(10, 20, 73, 67, 40, 44);
    for (int32_t scale : {1000, 2500, 1000000}) {
        ViewTransform v;
        qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, 0, 0, 0, &v, nullptr);
        int32_t sx, sy;
        qdx_md_WorldToScreen(&v, kMonacoX - 1, kMonacoY, &sx, &sy);
        EXPECT_EQ(sx, 39) << scale;
        qdx_md_WorldToScreen(&v, kMonacoX, kMonacoY - 1, &sx, &sy);
        EXPECT_EQ(sy, 45) << scale;
        qdx_md_WorldToScreen(&v, kMonacoX + 1, kMonacoY + 1, &sx, &sy);
        EXPECT_EQ(sx, 40);
        EXPECT_EQ(sy, 44);
        for (int32_t py = 20; py <= 67; py++)
            for (int32_t px = 10; px <= 73; px++) {
                int32_t x, y, bx, by;
                qdx_md_ScreenToWorld(&v, px, py, &x, &y);
                qdx_md_WorldToScreen(&v, x, y, &bx, &by);
                ASSERT_EQ(bx, px);
                ASSERT_EQ(by, py);
            }
    }
}

TEST_F(ViewTest, PointBehindTheBottomEdgeIn3DIsRefused)
{
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 330);
    ViewTransform v;
    qdx_md_SetupView(kMonacoX, kMonacoY, &vp, 10000, 0, 1, 32, &v, nullptr);
    int32_t sx, sy;
    EXPECT_EQ(qdx_md_WorldToScreen(&v, kMonacoX, kMonacoY - 400 * v.unitsPerPixelY, &sx, &sy), -1);
    EXPECT_EQ(sx, 2 * 799);
    EXPECT_EQ(sy, 0 - 479);
    // The centre itself is shown at the anchor, and the far ground above it.
    ASSERT_EQ(qdx_md_WorldToScreen(&v, kMonacoX, kMonacoY, &sx, &sy), 0);
    EXPECT_NEAR(sx, 400, 1);
    EXPECT_NEAR(sy, 330, 1);
    // The visible ground is a closed ring that starts and ends on the near left corner.
    EXPECT_EQ(v.groundX[4], v.groundX[0]);
    EXPECT_EQ(v.groundY[4], v.groundY[0]);
    EXPECT_LT(v.geoMinY, kMonacoY);
    EXPECT_GT(v.geoMaxY, kMonacoY + 100 * v.unitsPerPixelY);
}

TEST_F(ViewTest, SmallScalesUseFixedMetreFactorsWhateverTheLatitude)
{
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 239, 319, 120, 160);
    ViewTransform a, b, c, d;
    qdx_md_SetupView(0, 0, &vp, 6000000, 0, 0, 0, &a, nullptr);
    qdx_md_SetupView(0, 60 * 3600000, &vp, 6000000, 0, 0, 0, &b, nullptr);
    EXPECT_EQ(a.unitsPerPixelX, b.unitsPerPixelX);
    EXPECT_EQ(a.unitsPerPixelY, b.unitsPerPixelY);
    qdx_md_SetupView(0, 0, &vp, 4000000, 0, 0, 0, &c, nullptr);
    qdx_md_SetupView(0, 60 * 3600000, &vp, 4000000, 0, 0, 0, &d, nullptr);
    EXPECT_GT(d.unitsPerPixelX, c.unitsPerPixelX);  // a degree of longitude shrinks northwards
}

TEST_F(ViewTest, ViewRectOnSurfacePutsTheCentreOnTheAnchor)
{
    ViewportRecord render = qdx_md_MakeViewportRecord(0, 0, 1599, 959, 800, 480);
    ViewTransform v;
    qdx_md_SetupView(kMonacoX, kMonacoY, &render, 10000, 0, 0, 0, &v, nullptr);
    ViewportRecord screen = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 240);
    MdRect r;
    qdx_md_ViewRectOnSurface(&r, kMonacoX, kMonacoY, &v, &screen);
    EXPECT_EQ(r.left, 400);
    EXPECT_EQ(r.top, 240);
    EXPECT_EQ(r.right, 1199);
    EXPECT_EQ(r.bottom, 719);
    // Ten pixels east of the centre the rectangle moves ten pixels right.
    qdx_md_ViewRectOnSurface(&r, kMonacoX + 10 * v.unitsPerPixelX, kMonacoY, &v, &screen);
    EXPECT_EQ(r.left, 410);
}

TEST_F(ViewTest, DisplayLevelIsTheFirstThresholdAtOrAboveTheScale)
{
    struct {
        int32_t scale, level;
    } cases[] = {{1, 0}, {2500, 0}, {2501, 1}, {40000, 4}, {40001, 5}, {102400000, 11}, {200000000, 11}};
    for (const auto& c : cases) EXPECT_EQ(qdx_md_DisplayLevelForScale(c.scale), c.level) << c.scale;
}

TEST_F(ViewTest, ManyPointsAtOnceLandWhereEachPointAloneDoes)
{
    // Points on pixel edges (where a product with a reciprocal can fall a hair short of the
    // quotient), beside them, and far beyond the coordinate range the view can show.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 360);
    const ViewCase views[] = {{"north-up", 0, 0, 0},        {"heading 30", 30, 0, 0},    {"heading 90", 90, 0, 0},
                              {"heading 180", 180, 0, 0},   {"heading 275", 275, 0, 0},  {"3D", 0, 1, 32},
                              {"3D heading 90", 90, 1, 32}, {"3D heading 200", 200, 1, 45}};
    // The scales sweep the units per pixel through 10 to 400, among them those whose
    // reciprocal times itself falls short of 1.
    std::vector<int32_t> scales(std::begin(kScales), std::end(kScales));
    for (int32_t s = 1000; s <= 40000; s += 97) scales.push_back(s);
    for (const ViewCase& c : views)
        for (int32_t scale : scales) {
            ViewTransform v;
            qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, c.heading, c.is3D, c.pitch, &v, nullptr);
            std::vector<int32_t> xy;
            for (int i = -40; i <= 40; i += 3)
                for (int j = -40; j <= 40; j += 5)
                    for (int k : {-1, 0, 1}) {
                        xy.push_back(kMonacoX + i * 11 * v.unitsPerPixelX + k);
                        xy.push_back(kMonacoY + j * 13 * v.unitsPerPixelY - k);
                    }
            // Whole multiples of 1024 pixels turn onto whole pixels at every heading.
            for (int m = -3; m <= 3; m++)
                for (int k = -2; k <= 2; k++) {
                    xy.push_back(kMonacoX + m * 1024 * v.unitsPerPixelX);
                    xy.push_back(kMonacoY + k * 1024 * v.unitsPerPixelY);
                }
            for (int32_t far : {INT32_MAX, -INT32_MAX, 0}) {
                xy.push_back(far);
                xy.push_back(-far);
            }
            const int n = (int)xy.size() / 2;
            std::vector<int32_t> ground(2 * n);
            std::vector<GfxPoint> screen(n);
            qdx_md_ProjectFlatPoints(&v, xy.data(), n, screen.data());
            std::vector<GfxPoint> projected(n);
            if (c.is3D) {
                qdx_md_RotatePoints(&v, xy.data(), n, ground.data());
                qdx_md_ProjectGroundPoints(&v, ground.data(), n, projected.data());
            }
            for (int i = 0; i < n; i++) {
                int32_t sx, sy, gx, gy;
                qdx_md_WorldToScreen(&v, xy[2 * i], xy[2 * i + 1], &sx, &sy);
                ASSERT_EQ(screen[i].x, sx) << c.name << " " << scale << " point " << i;
                ASSERT_EQ(screen[i].y, sy) << c.name << " " << scale << " point " << i;
                if (!c.is3D) continue;
                qdx_md_RotatePoint(&v, xy[2 * i], xy[2 * i + 1], &gx, &gy);
                ASSERT_EQ(ground[2 * i], gx) << c.name << " " << scale << " point " << i;
                ASSERT_EQ(ground[2 * i + 1], gy) << c.name << " " << scale << " point " << i;
                // Points behind the viewer among them.
                qdx_md_ProjectPerspective(&v, gx, gy, &sx, &sy);
                ASSERT_EQ(projected[i].x, sx) << c.name << " " << scale << " point " << i;
                ASSERT_EQ(projected[i].y, sy) << c.name << " " << scale << " point " << i;
            }
        }
}

// A turned view takes a point at a whole number of pixels across a whole-pixel line of the
// turned grid (m cos - n sin a multiple of 1024): turned through reciprocals instead of
// quotients its offset may come out a sliver short of the line (49 x (1 / 49) falls short of
// 1), where only the exact way tells the pixel. Such points, and those one unit to either
// side, land alike in the batch, for every units per pixel up to 200.
TEST_F(ViewTest, TurnedPointsOnPixelEdgesLandWhereEachPointAloneDoes)
{
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 240);
    int onEdge = 0;
    for (int heading : {30, 137})
        for (int32_t units = 2; units <= 200; units++) {
            ViewTransform v;
            qdx_md_SetupView(kMonacoX, kMonacoY, &vp, 10000, heading, 0, 0, &v, nullptr);
            v.unitsPerPixelX = units + 7;
            v.unitsPerPixelY = units;
            std::vector<int32_t> xy;
            for (int m = -64; m <= 64; m++)
                for (int n = -64; n <= 64; n++) {
                    const int64_t cu = (int64_t)m * v.cosine - (int64_t)n * v.sine;
                    const int64_t cw = (int64_t)n * v.cosine + (int64_t)m * v.sine;
                    if (cu % 1024 != 0 && cw % 1024 != 0) continue;
                    onEdge++;
                    for (int k : {-1, 0, 1}) {
                        xy.push_back(kMonacoX + m * v.unitsPerPixelX + k);
                        xy.push_back(kMonacoY + n * v.unitsPerPixelY);
                        xy.push_back(kMonacoX + m * v.unitsPerPixelX);
                        xy.push_back(kMonacoY + n * v.unitsPerPixelY + k);
                    }
                }
            const int count = (int)xy.size() / 2;
            std::vector<GfxPoint> screen(count);
            qdx_md_ProjectFlatPoints(&v, xy.data(), count, screen.data());
            for (int i = 0; i < count; i++) {
                int32_t sx, sy;
                qdx_md_WorldToScreen(&v, xy[2 * i], xy[2 * i + 1], &sx, &sy);
                ASSERT_EQ(screen[i].x, sx) << "heading " << heading << " units " << units << " point " << i;
                ASSERT_EQ(screen[i].y, sy) << "heading " << heading << " units " << units << " point " << i;
            }
        }
    EXPECT_GT(onEdge, 1000);
}

TEST_F(ViewTest, PerspectiveQuotientsStayExactOutToTheClampedGround)
{
    // The perspective's two quotients, rounded with halves away from zero, over near and
    // far rows and columns out to the clamped ground of points far off the map.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 360);
    ViewTransform v;
    qdx_md_SetupView(kMonacoX, kMonacoY, &vp, 10000, 0, 1, 32, &v, nullptr);
    auto roundDiv = [](int64_t a, int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); };
    const int64_t D = v.viewDistance;
    for (int32_t g : {0, 1, 7, 100, 333, 1000, 5000, 5759})
        for (int32_t dx : {0, 1, -1, 2, -2, 3, 250, -250, 4001, -4001, 1 << 20, -(1 << 20), INT32_MAX - 400, -INT32_MAX + 400}) {
            const int32_t gx = v.groundAnchorX + dx, gy = v.nearRow + g;
            const int64_t den = D * 1024 - ((int64_t)v.eyeOffset * 1024 + (int64_t)g * v.minusPitchSine);
            int32_t sx, sy;
            ASSERT_EQ(qdx_md_ProjectPerspective(&v, gx, gy, &sx, &sy), 0);
            int64_t wantX = v.groundAnchorX + roundDiv(D * dx * 1024, den);
            wantX = std::max<int64_t>(-INT32_MAX, std::min<int64_t>(INT32_MAX, wantX));
            EXPECT_EQ(sx, wantX) << "row " << g << " column " << dx;
            EXPECT_EQ(sy, v.bottom - roundDiv(D * g * v.pitchCosine, den)) << "row " << g << " column " << dx;
        }
    // Many at once: rows shared by neighbours, with points behind the viewer and far beyond
    // the ground between them.
    const int32_t n0 = v.nearRow, ax = v.groundAnchorX, far = n0 + 1000000;
    const int32_t g[] = {ax, n0 + 5, ax + 9, n0 + 5, ax, n0 - 3, ax + 700, n0 + 5, ax - 40, far,
                         ax - 900, n0 + 5, ax, n0,   ax + 1, n0,     ax, n0 + 900, ax + 50, n0 + 900};
    constexpr int count = (int)(sizeof g / sizeof g[0]) / 2;
    GfxPoint batch[count];
    qdx_md_ProjectGroundPoints(&v, g, count, batch);
    for (int i = 0; i < count; i++) {
        int32_t sx, sy;
        qdx_md_ProjectPerspective(&v, g[2 * i], g[2 * i + 1], &sx, &sy);
        EXPECT_EQ(batch[i].x, sx) << "point " << i;
        EXPECT_EQ(batch[i].y, sy) << "point " << i;
    }
    // A batch that starts on the row just behind the near row.
    const int32_t behindFirst[] = {ax + 30, n0 - 1, ax - 7, n0 - 1, ax, n0 + 5};
    GfxPoint first[3];
    qdx_md_ProjectGroundPoints(&v, behindFirst, 3, first);
    for (int i = 0; i < 3; i++) {
        int32_t sx, sy;
        qdx_md_ProjectPerspective(&v, behindFirst[2 * i], behindFirst[2 * i + 1], &sx, &sy);
        EXPECT_EQ(first[i].x, sx) << "point " << i << " of the batch behind first";
        EXPECT_EQ(first[i].y, sy) << "point " << i << " of the batch behind first";
    }
}

TEST_F(ViewTest, BatchPerspectiveRoundsHalvesAndHugeNumeratorsAsTheQuotientDoes)
{
    // Every column of a wide band and the clamped extremes, at the usual eye distance, at
    // distances 4p - 2 whose near row puts the columns of odd multiples of p on exact halves
    // (which round away from zero, and where a product with the reciprocal of the depth
    // would fall just short of the whole quotient), and at one so long that the far columns' numerators
    // pass 2^52.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 360);
    auto roundDiv = [](int64_t a, int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); };
    for (int32_t distance : {200, 194, 390, 642, 30000})
        for (int pitch : {32, 70}) {
            ViewTransform v;
            qdx_md_SetupView(kMonacoX, kMonacoY, &vp, 10000, 0, 1, pitch, &v, nullptr);
            v.viewDistance = distance;
            const int64_t D = v.viewDistance;
            std::vector<int32_t> g;
            for (int32_t row : {0, 1, 2, 13, 400, 5759})
                for (int64_t dx = -2100; dx <= 2100; dx++) {
                    g.push_back((int32_t)(v.groundAnchorX + dx * (dx % 7 == 0 ? 977 : 1)));
                    g.push_back(v.nearRow + row);
                }
            for (int32_t far : {INT32_MAX, -INT32_MAX, INT32_MAX - 1, -INT32_MAX + 1}) {
                g.push_back(far);
                g.push_back(v.nearRow + 3);
            }
            const int count = (int)g.size() / 2;
            std::vector<GfxPoint> batch(count);
            qdx_md_ProjectGroundPoints(&v, g.data(), count, batch.data());
            for (int i = 0; i < count; i++) {
                const int64_t G = (int64_t)g[2 * i + 1] - v.nearRow;
                const int64_t den = D * 1024 - ((int64_t)v.eyeOffset * 1024 + G * v.minusPitchSine);
                int64_t wantX = v.groundAnchorX + roundDiv(D * ((int64_t)g[2 * i] - v.groundAnchorX) * 1024, den);
                wantX = std::max<int64_t>(-INT32_MAX, std::min<int64_t>(INT32_MAX, wantX));
                ASSERT_EQ(batch[i].x, wantX) << "distance " << distance << " pitch " << pitch << " point " << i;
                ASSERT_EQ(batch[i].y, v.bottom - roundDiv(D * G * v.pitchCosine, den))
                    << "distance " << distance << " pitch " << pitch << " point " << i;
            }
        }
}

TEST_F(ViewTest, ScreenBoxOfAMapBoxIn3DIsTheBoxOfItsCutRing)
{
    // Boxes west, east and across the anchor's column, in front of the viewer, across the
    // near row and wholly behind it, at the quarter turns (whose boxes stay boxes on the
    // ground) and at a heading between them. The reference turns each corner alone, cuts
    // the ring at the near row and projects what is left point by point.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 360);
    const int32_t offsets[] = {-7000, -2500, -901, -400, -3, 0, 1, 2, 350, 1200, 4000, 7000};
    for (int heading : {0, 90, 180, 270, 30})
        for (int32_t scale : {2500, 50000})
            for (int pitch : {32, 70}) {
                ViewTransform v;
                qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, heading, 1, pitch, &v, nullptr);
                int front = 0, cut = 0;
                for (int32_t ox0 : offsets)
                    for (int32_t ox1 : offsets)
                        for (int32_t oy0 : offsets)
                            for (int32_t oy1 : offsets) {
                                if (ox1 < ox0 || oy1 < oy0) continue;
                                const int32_t x0 = kMonacoX + ox0 * v.unitsPerPixelX + 1, x1 = kMonacoX + ox1 * v.unitsPerPixelX - 1;
                                const int32_t y0 = kMonacoY + oy0 * v.unitsPerPixelY - 1, y1 = kMonacoY + oy1 * v.unitsPerPixelY;
                                const int32_t ring[10] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
                                int32_t g[10], batch[8];
                                qdx_md_RotatePoints(&v, ring, 4, batch);
                                bool inFront = true;
                                for (int i = 0; i < 5; i++) {
                                    qdx_md_RotatePoint(&v, ring[2 * i], ring[2 * i + 1], &g[2 * i], &g[2 * i + 1]);
                                    if (i < 4) {
                                        ASSERT_EQ(batch[2 * i], g[2 * i]) << "heading " << heading;
                                        ASSERT_EQ(batch[2 * i + 1], g[2 * i + 1]) << "heading " << heading;
                                    }
                                    inFront = inFront && g[2 * i + 1] >= v.nearRow;
                                }
                                std::vector<GfxPoint> pts;
                                if (inFront) {
                                    for (int i = 0; i < 4; i++) {
                                        GfxPoint p;
                                        qdx_md_ProjectPerspective(&v, g[2 * i], g[2 * i + 1], &p.x, &p.y);
                                        pts.push_back(p);
                                    }
                                    front++;
                                } else {
                                    int32_t out[2 * 16], sizes[4];
                                    int parts = 4;
                                    qdx_md_ClipPolyline3D(&v, ring, 5, out, sizes, &parts);
                                    int n = 0;
                                    for (int p = 0; p < parts; p++) n += sizes[p];
                                    for (int i = 0; i < n; i++) pts.push_back(GfxPoint{out[2 * i], out[2 * i + 1]});
                                    cut++;
                                }
                                MdRect want{x0, y0, x1, y1};
                                if (!pts.empty()) {
                                    want = MdRect{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
                                    for (const GfxPoint& p : pts) {
                                        want.left = std::min(want.left, p.x);
                                        want.right = std::max(want.right, p.x);
                                        want.top = std::min(want.top, p.y);
                                        want.bottom = std::max(want.bottom, p.y);
                                    }
                                }
                                MdRect got;
                                qdx_md_RectToView(&v, x0, y0, x1, y1, &got);
                                ASSERT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                                            got.bottom == want.bottom)
                                    << "heading " << heading << " scale " << scale << " pitch " << pitch << " box " << ox0
                                    << "," << oy0 << " " << ox1 << "," << oy1 << ": " << got.left << "," << got.top
                                    << " " << got.right << "," << got.bottom << " want " << want.left << "," << want.top
                                    << " " << want.right << "," << want.bottom;
                            }
                EXPECT_GT(front, 100) << "heading " << heading << " pitch " << pitch;
                EXPECT_GT(cut, 100) << "heading " << heading << " pitch " << pitch;
            }
}

namespace {

// A part's points turned (3D) or projected (flat) in one batch land where each point alone does.
void ExpectPartAsSinglePoints(const ViewTransform& v, bool is3D, const std::vector<int32_t>& xy)
{
    const int n = (int)xy.size() / 2;
    std::vector<int32_t> ground(2 * n);
    std::vector<GfxPoint> screen(n);
    if (is3D)
        qdx_md_RotatePoints(&v, xy.data(), n, ground.data());
    else
        qdx_md_ProjectFlatPoints(&v, xy.data(), n, screen.data());
    for (int i = 0; i < n; i++) {
        int32_t px, py;
        if (is3D)
            qdx_md_RotatePoint(&v, xy[2 * i], xy[2 * i + 1], &px, &py);
        else
            qdx_md_WorldToScreen(&v, xy[2 * i], xy[2 * i + 1], &px, &py);
        const int32_t bx = is3D ? ground[2 * i] : screen[i].x, by = is3D ? ground[2 * i + 1] : screen[i].y;
        ASSERT_TRUE(bx == px && by == py) << "point " << i << " (" << xy[2 * i] << "," << xy[2 * i + 1] << "): " << bx
                                          << "," << by << " want " << px << "," << py;
    }
}

}  // namespace

TEST_F(ViewTest, QuarterTurnsOfManyPointsMatchTheOneByOneTurnAtEveryUnitSize)
{
    // One to a few units per pixel (the largest scales, where a quotient of a far point's
    // offset may pass the coordinate range) and the usual ones, with an origin moved far off
    // the screen, in the rotated and the 3D view.
    for (int heading : {90, 180, 270, 0})
        for (int32_t scale : {1, 100, 300, 500, 2500})
            for (int32_t anchorY : {240, 30000}) {
                ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, anchorY);
                for (int is3D : {0, 1}) {
                    if (!is3D && heading == 0) continue;
                    ViewTransform v;
                    qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, heading, is3D, 32, &v, nullptr);
                    if (is3D) v.groundAnchorY += anchorY == 240 ? 0 : (15 << 27);
                    std::vector<int32_t> xy;
                    for (int32_t d : {0, 1, -1, 7, -7, 1000, -1000, 1 << 20, -(1 << 20)}) {
                        xy.push_back(kMonacoX + d);
                        xy.push_back(kMonacoY - 3 * d);
                    }
                    for (int32_t far : {INT32_MAX, -INT32_MAX}) {
                        xy.push_back(far);
                        xy.push_back(-far);
                        xy.push_back(far);
                        xy.push_back(far);
                    }
                    SCOPED_TRACE(testing::Message() << "heading " << heading << " scale " << scale);
                    ExpectPartAsSinglePoints(v, is3D != 0, xy);
                    if (HasFatalFailure()) return;
                }
            }
}

TEST_F(ViewTest, PartsProjectAsSinglePointsAtTheEdgesOfUnitsAnchorsAndCentres)
{
    // The batch projections skip the clamp (and north-up and at the quarter turns the sign)
    // within limits of the units per pixel and of the anchor; on either side of
    // each limit, with centres at the ends of the coordinate range and points on pixel edges
    // and at the far ends, a part lands where each point alone does. The units are changed
    // after the set-up, as a caller may; at 1,999,999,985 units a point 3,999,999,969 units
    // east of the centre would floor one too high beyond the limit.
    const int32_t units[] = {1, 2, 3, 4, 5, 7, 8, 23, (1 << 29) + 3, (1 << 30) - 1, 1 << 30, (1 << 30) + 1, 1999999985, 2000000000};
    const int32_t anchors[] = {400, (1 << 30) - 2, (1 << 30) - 1, 1 << 30, -(1 << 30) + 1, -(1 << 30), INT32_MAX};
    const int32_t centres[] = {kMonacoX, INT32_MAX, -INT32_MAX, 0};
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 360);
    for (int heading : {0, 90, 180, 270, 30, 137})
        for (int is3D : {0, 1})
            for (size_t ui = 0; ui < std::size(units); ui++)
                for (int32_t anchor : anchors)
                    for (int32_t centre : centres) {
                        ViewTransform v;
                        qdx_md_SetupView(centre, -centre, &vp, 2500, heading, is3D, 32, &v, nullptr);
                        v.unitsPerPixelX = units[ui];
                        v.unitsPerPixelY = units[(ui + 3) % std::size(units)];
                        (is3D ? v.groundAnchorX : v.anchorX) = anchor;
                        (is3D ? v.groundAnchorY : v.anchorY) = -anchor;
                        std::vector<int32_t> xy;
                        for (int m = -2; m <= 2; m++)
                            for (int k : {-1, 0, 1}) {
                                xy.push_back((int32_t)std::clamp<int64_t>((int64_t)centre + (int64_t)m * v.unitsPerPixelX + k,
                                                                          INT32_MIN, INT32_MAX));
                                xy.push_back((int32_t)std::clamp<int64_t>((int64_t)-centre - (int64_t)m * v.unitsPerPixelY + k,
                                                                          INT32_MIN, INT32_MAX));
                            }
                        for (int32_t far : {INT32_MAX, -INT32_MAX, INT32_MIN, 0})
                            for (int32_t far2 : {INT32_MAX, INT32_MIN}) {
                                xy.push_back(far);
                                xy.push_back(far2);
                            }
                        SCOPED_TRACE(testing::Message() << "heading " << heading << " 3D " << is3D << " units "
                                                        << v.unitsPerPixelX << "," << v.unitsPerPixelY << " anchor "
                                                        << anchor << " centre " << centre);
                        ExpectPartAsSinglePoints(v, is3D != 0, xy);
                        if (HasFatalFailure()) return;
                    }
}

TEST_F(ViewTest, ScreenBoxOfAMapBoxInTheFlatViewsIsTheBoxOfItsCorners)
{
    // Boxes of every size and side of the centre, given either way round and out to the ends
    // of the coordinate range, north-up and turned: the screen box is the box of the four
    // corners each projected alone.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 240);
    const int64_t offsets[] = {-3000000000LL, -70000, -901, -1, 0, 1, 2, 350, 4001, 3000000000LL};
    for (int heading : {0, 30, 90})
        for (int32_t scale : {1, 2500, 50000}) {
            ViewTransform v;
            qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, heading, 0, 0, &v, nullptr);
            auto at = [](int64_t c, int64_t d) { return (int32_t)std::clamp<int64_t>(c + d, -INT32_MAX, INT32_MAX); };
            for (int64_t ox0 : offsets)
                for (int64_t ox1 : offsets)
                    for (int64_t oy0 : offsets)
                        for (int64_t oy1 : offsets) {
                            const int32_t x0 = at(kMonacoX, ox0 * v.unitsPerPixelX / 3), x1 = at(kMonacoX, ox1 * v.unitsPerPixelX / 3);
                            const int32_t y0 = at(kMonacoY, oy0 * v.unitsPerPixelY / 3), y1 = at(kMonacoY, oy1 * v.unitsPerPixelY / 3);
                            const int32_t corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
                            MdRect want{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
                            for (int i = 0; i < 4; i++) {
                                int32_t sx, sy;
                                qdx_md_WorldToScreen(&v, corners[2 * i], corners[2 * i + 1], &sx, &sy);
                                want = MdRect{std::min(want.left, sx), std::min(want.top, sy), std::max(want.right, sx),
                                              std::max(want.bottom, sy)};
                            }
                            MdRect got;
                            qdx_md_RectToView(&v, x0, y0, x1, y1, &got);
                            ASSERT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                                        got.bottom == want.bottom)
                                << "heading " << heading << " scale " << scale << " box " << x0 << "," << y0 << " "
                                << x1 << "," << y1 << ": " << got.left << "," << got.top << " " << got.right << ","
                                << got.bottom << " want " << want.left << "," << want.top << " " << want.right << ","
                                << want.bottom;
                        }
        }
}
