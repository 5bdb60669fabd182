// The view transform: screen to map and back in every view mode, the mode chosen from
// heading and 3D, floor division west and south of the centre, points behind the viewer,
// and the fixed metre factors of small scales.
#include <cmath>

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
