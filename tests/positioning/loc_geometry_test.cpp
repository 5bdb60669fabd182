// The matching geometry: headings of vectors and fitted runs, the angle normaliser and the
// published heading range, rounding, the foot of a point on a segment and on a shape, and
// the link reader on a compiled map (exact node ends, capacity, bad index).
#include <gtest/gtest.h>

#include "tests/positioning/loc_fixture.h"

using namespace loctest;

TEST(LocGeometry, HeadingsAnglesAndRounding)
{
    struct V {
        double dx, dy, radians;
    };
    for (V v : {V{0, 0, 0}, V{0, 5, LOC_PI / 2}, V{-3, 0, LOC_PI}, V{0, -5, 3 * LOC_PI / 2}, V{1, 1, LOC_PI / 4},
                V{-1, -1, 5 * LOC_PI / 4}, V{1, -1, 7 * LOC_PI / 4}})
        EXPECT_NEAR(qdx_loc_VectorHeading(v.dx, v.dy), v.radians, 1e-9) << v.dx << "," << v.dy;

    struct A {
        int32_t in, normalised, published;
    };
    for (A a : {A{360, 360, 0}, A{-360, 360, 0}, A{725, 5, 5}, A{0, 0, 0}, A{-90, 270, 270}, A{359, 359, 359}})
        EXPECT_EQ(qdx_loc_NormaliseAngle(a.in), a.normalised) << a.in;
    for (A a : {A{360, 360, 0}, A{-360, 360, 0}, A{725, 5, 5}})
        EXPECT_EQ(qdx_loc_Heading360(a.in), a.published) << a.in;

    // Compass course to matching heading (counter-clockwise from east).
    struct C {
        int32_t course, heading;
    };
    for (C c : {C{0, 90}, C{90, 0}, C{180, 270}, C{270, 180}, C{45, 45}})
        EXPECT_EQ(qdx_loc_Heading360(qdx_loc_CompassToMath(c.course)), c.heading) << c.course;

    EXPECT_EQ(qdx_loc_HeadingDifference(350, 10), 20);
    EXPECT_EQ(qdx_loc_HeadingDifference(10, 190), 180);
    EXPECT_EQ(qdx_loc_RoundToInt(2.5), 2);
    EXPECT_EQ(qdx_loc_RoundToInt(2.51), 3);
}

TEST(LocGeometry, FittedRunGivesTheFitUnlessTheChordDiffersByMoreThanFiveDegrees)
{
    // Points along y = 0.05 x (2.9 degrees), chord from the first to the last point.
    auto heading = [](double slope, double chordDy) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
        for (int i = 0; i < 5; i++) {
            double x = i, y = slope * i;
            sx += x, sy += y, sxx += x * x, sxy += x * y, syy += y * y;
        }
        return qdx_loc_HeadingBetweenPoints(5, sx, sy, sxx, sxy, syy, 4, chordDy);
    };
    EXPECT_EQ(heading(0.05, 4 * 0.05), 2) << "the fit";
    EXPECT_EQ(heading(0.05, 4 * 0.3), 16) << "a chord 14 degrees off the fit wins";
}

TEST(LocGeometry, FootOnASegmentWithItsPositionAndSideCodes)
{
    GeoPoint a{0, 0}, b{1000, 0};
    struct Case {
        GeoPoint p;
        int32_t side, position;
        GeoPoint foot;
        double distance;
    };
    const Case cases[] = {
        {{0, 0}, 1, 2, {0, 0}, 0},              // on the first end
        {{1000, 0}, 2, 2, {1000, 0}, 0},        // on the last end
        {{1000, 50}, 2, 2, {1000, 0}, 50},      // exactly perpendicular at an end
        {{1010, 50}, 2, 1, {1000, 0}, 51.0},    // just beyond it: clamped
        {{-20, -5}, 1, 1, {0, 0}, 20.6},
        {{400, 30}, 3, 3, {400, 0}, 30},        // inside (horizontal segment)
    };
    for (const Case& c : cases) {
        SegmentProjection s;
        EXPECT_EQ(qdx_loc_ProjectPointOnSegment(c.p, a, b, &s), c.side) << c.p.x << "," << c.p.y;
        EXPECT_EQ(s.position, c.position) << c.p.x << "," << c.p.y;
        EXPECT_EQ(s.foot.x, c.foot.x);
        EXPECT_EQ(s.foot.y, c.foot.y);
        EXPECT_NEAR(s.distance, c.distance, 0.1);
    }
    // A slanted segment: the foot is the perpendicular one.
    SegmentProjection s;
    EXPECT_EQ(qdx_loc_ProjectPointOnSegment(GeoPoint{0, 100}, GeoPoint{-100, -100}, GeoPoint{100, 100}, &s), 3);
    EXPECT_NEAR(s.foot.x, 50, 1);
    EXPECT_NEAR(s.foot.y, 50, 1);
    EXPECT_NEAR(s.distance, 70.7, 0.5);

    // Over a shape: the nearest segment, with the vertex of a foot at a segment's end.
    GeoPoint shape[] = {{0, 0}, {100, 0}, {100, 100}, {200, 100}};
    LinkProjection lp;
    ASSERT_EQ(qdx_loc_NearestPointOnLink(4, shape, 0, 3, GeoPoint{150, 110}, &lp), 1);
    EXPECT_EQ(lp.vertex, 2);
    EXPECT_EQ(lp.inside, 1);
    ASSERT_EQ(qdx_loc_NearestPointOnLink(4, shape, 0, 3, GeoPoint{260, 100}, &lp), 1);
    EXPECT_EQ(lp.side, 2) << "beyond the last point";
    EXPECT_EQ(lp.vertex, 3);
    EXPECT_EQ(lp.foot.x, 200);
    EXPECT_EQ(qdx_loc_NearestPointOnLink(4, shape, 2, 2, GeoPoint{0, 0}, &lp), 0) << "an empty run";
    EXPECT_EQ(qdx_loc_NearestPointOnLink(4, shape, 0, 4, GeoPoint{0, 0}, &lp), 0) << "a run past the shape";
}

TEST(LocLink, ReadsALinkWithExactNodeEndsAndHonoursTheCapacity)
{
    MapDataStore* store = Roads().store;
    ASSERT_NE(store, nullptr);
    LinkGeometry g;
    std::vector<GeoPoint> shape;
    ASSERT_TRUE(FindLink(store, LonLat{7.4150, 43.7300}, u"Boulevard Main", &g, &shape));
    ASSERT_GE(shape.size(), 2u);
    // Both ends are the exact nodes (n1 and n2), shared with the links meeting there.
    EXPECT_EQ(shape.front().x, At(N1).x);
    EXPECT_EQ(shape.front().y, At(N1).y);
    EXPECT_EQ(shape.back().x, At(N2).x);
    EXPECT_EQ(shape.back().y, At(N2).y);
    EXPECT_GT(g.lengthM, 700);
    EXPECT_LT(g.lengthM, 900);
    EXPECT_EQ((g.attributes >> 4) & 3, 0u) << "both ways";
    EXPECT_EQ(g.attributes >> 24, 28u) << "14 characters, in bytes";
    EXPECT_GE(g.startNode, 0);

    GeoPoint one[1];
    int32_t n = 1;
    ASSERT_EQ(qdx_loc_ReadLinkGeometry(store, g.link, g.tile, &g, 0, one, &n), 0);
    EXPECT_EQ(n, 1) << "no more than the capacity";
    EXPECT_EQ(g.pointCount, 1);
    TileId tile = g.tile;
    EXPECT_EQ(qdx_loc_ReadLinkGeometry(store, 0, tile, &g, 0, nullptr, nullptr), -1);
    EXPECT_EQ(qdx_loc_ReadLinkGeometry(store, 30000, tile, &g, 0, nullptr, nullptr), -1);
    EXPECT_NE(qdx_loc_ReadLinkGeometry(store, 1, -1, &g, 0, nullptr, nullptr), 0) << "a bad tile";
    EXPECT_EQ(qdx_loc_ReadLinkGeometryBrief(store, 1, -1, one, 1), 0);
}
