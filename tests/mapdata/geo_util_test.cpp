// Segments, polylines and polygons: clipping, foot points, distances to shapes, rotation,
// intersection tests, the record sort, byte swaps and unit factors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "mapdata/geo.h"

TEST(GeoClip, SegmentsAgainstARectangle)
{
    // Columns are the segment, the return value (1 when some part lies inside, 0 when none does)
    // and the ends afterwards. For 0 the ends must come back as they went in. In the sixth row x +
    // y is 150 along the line, so it enters at y = 100 with x = 50 and leaves at x = 100 with y =
    // 50.
    const struct {
        int32_t x0, y0, x1, y1;
        int32_t result, ex0, ey0, ex1, ey1;
    } cases[] = {
        {-50, 10, -10, 90, 0, -50, 10, -10, 90},  // wholly left: untouched
        {-50, 50, 150, 50, 1, 0, 50, 100, 50},    // crosses: both ends on the edges
        {10, 10, 90, 90, 1, 10, 10, 90, 90},      // inside: unchanged
        {50, 50, 50, 250, 1, 50, 50, 50, 100},    // leaves through the top
        {-100, -100, 200, 200, 1, 0, 0, 100, 100},
        {0, 150, 150, 0, 1, 50, 100, 100, 50},
        {120, 50, 200, 50, 0, 120, 50, 200, 50},
    };
    for (auto& c : cases) {
        // The clip overwrites the ends through its pointers, so it works on copies; the row is
        // still needed for the expected values and the double run.
        int32_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        EXPECT_EQ(qdx_geo_ClipSegmentToRect(&x0, &y0, &x1, &y1, 0, 0, 100, 100), c.result);
        EXPECT_EQ(x0, c.ex0);
        EXPECT_EQ(y0, c.ey0);
        EXPECT_EQ(x1, c.ex1);
        EXPECT_EQ(y1, c.ey1);
        // Starts again from the row's own ends, not from the integer results, so a rounding error
        // there cannot carry over.
        double d[4] = {(double)c.x0, (double)c.y0, (double)c.x1, (double)c.y1};
        EXPECT_EQ(qdx_geo_ClipSegmentToRectD(&d[0], &d[1], &d[2], &d[3], 0, 0, 100, 100), c.result);
        EXPECT_NEAR(d[0], c.ex0, 1e-9);
        EXPECT_NEAR(d[3], c.ey1, 1e-9);
    }
    // Large map coordinates take the shifted parameter test without overflow; the 1/1024
    // parameters then place the ends only roughly, but inside the rectangle.
    int32_t x0 = -600000000, y0 = 0, x1 = 600000000, y1 = 0;
    // The segment is 1,200,000,000 units long, so one step of 1/1024 covers about 1.17 million
    // units against a rectangle 2000 wide. That is why x1 is only checked to lie within the edges.
    EXPECT_EQ(qdx_geo_ClipSegmentToRect(&x0, &y0, &x1, &y1, -1000, -10, 1000, 10), 1);
    EXPECT_EQ(x0, -1000);
    EXPECT_GE(x1, -1000);
    EXPECT_LE(x1, 1000);
}

TEST(GeoClip, PolylineRuns)
{
    const GeoRect r{0, 0, 100, 100};
    // In from the left, out through the right, in again, ends inside.
    const GeoPoint line[] = {{-50, 50}, {20, 50}, {40, 60}, {150, 60}, {160, 10}, {80, 10}, {70, 20}};
    GeoPoint out[8];
    int32_t n = 8;
    // On entry n is the room in out, on return the number of points written. The run is (0,50),
    // (20,50), (40,60), (100,60), and the return value 3 is the index of (150,60), the point at
    // which the line had left the rectangle.
    int32_t next = qdx_geo_ClipPolylineRun(line, 7, r, out, &n);
    ASSERT_EQ(next, 3);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[2].x, 40);
    EXPECT_EQ(out[3].x, 100);
    EXPECT_EQ(out[3].y, 60);
    // The first call replaced n with its point count, so the room has to be set again before each
    // call.
    n = 8;
    // Resuming at the returned index skips the outside piece up to (160,10) and enters at
    // (100,10). The return value 0 says the line is used up.
    EXPECT_EQ(qdx_geo_ClipPolylineRun(line + next, 7 - next, r, out, &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(out[0].x, 100);
    EXPECT_EQ(out[2].x, 70);
    // A full output stops the run at the point that filled it.
    n = 2;
    // (0,50) and (20,50) fill the two places; the return value 1 is the index of (20,50), from
    // which a caller can go on.
    EXPECT_EQ(qdx_geo_ClipPolylineRun(line, 7, r, out, &n), 1);
    EXPECT_EQ(n, 2);
    // Too few points or room: nothing.
    n = 1;
    EXPECT_EQ(qdx_geo_ClipPolylineRun(line, 7, r, out, &n), 0);
    EXPECT_EQ(n, 0);
    n = 8;
    const GeoPoint one[] = {{50, 50}, {200, 200}};
    // The line leaves at (100,100) on its last segment, so nothing remains and the result is 0,
    // the same as for the refused call above. Only n tells the two apart.
    EXPECT_EQ(qdx_geo_ClipPolylineRun(one, 2, r, out, &n), 0);
    EXPECT_EQ(n, 2);
}

TEST(GeoFoot, PointsOnSegments)
{
    // The point comes last in this call. The result is 1 for axis-parallel and degenerate
    // segments, also when the foot is moved to an end, and 2 for the oblique one.
    const struct {
        int32_t ax, ay, bx, by, px, py;
        int32_t result, fx, fy;
    } cases[] = {
        {0, 0, 100, 0, 50, 30, 1, 50, 0},      // horizontal
        {0, 0, 0, 100, 30, 40, 1, 0, 40},      // vertical
        {0, 0, 100, 100, 100, 0, 2, 50, 50},   // oblique
        {0, 0, 100, 0, -20, 10, 1, 0, 0},      // beyond A: A
        {0, 0, 100, 0, 130, 10, 1, 100, 0},    // beyond B: B
        {0, 0, 100, 0, 0, 0, 1, 0, 0},         // on an end
        {5, 5, 5, 5, 20, 20, 1, 5, 5},         // degenerate segment
    };
    for (auto& c : cases) {
        // No row expects -1, so an output that is never written fails the comparison.
        int32_t x = -1, y = -1;
        EXPECT_EQ(qdx_geo_NearestPointOnSegment(c.ax, c.ay, c.bx, c.by, c.px, c.py, &x, &y), c.result);
        EXPECT_EQ(x, c.fx);
        EXPECT_EQ(y, c.fy);
    }
    // The point comes first here, and the result has another meaning than above: 1 when the foot
    // is A, 2 when it is B, 3 when it lies between them. A degenerate segment counts as A.
    const struct {
        int32_t px, py, ax, ay, bx, by;
        int32_t result, fx, fy;
        double distance;
    } feet[] = {
        {0, 0, 0, 0, 10, 10, 1, 0, 0, 0},
        {10, 10, 0, 0, 10, 10, 2, 10, 10, 0},
        {3, 4, 0, 0, 0, 0, 1, 0, 0, 5},
        {-3, -4, 0, 0, 100, 0, 1, 0, 0, 5},
        {103, 4, 0, 0, 100, 0, 2, 100, 0, 5},
        {50, 7, 0, 0, 100, 0, 3, 50, 0, 7},
        {7, 50, 0, 0, 0, 100, 3, 0, 50, 7},
        {0, 10, 0, 0, 10, 10, 3, 5, 5, std::sqrt(50.0)},
        {0, 3, 0, 0, 3, 2, 3, 1, 1, 2.4961508830135313},  // foot (1.154, 0.769): rounded to (1, 1)
        {0, -3, 0, 0, -3, -2, 3, -1, -1, 2.4961508830135313},  // the mirror image rounds to (-1, -1)
    };
    for (auto& c : feet) {
        int32_t x = -1, y = -1;
        double d = -1;
        EXPECT_EQ(qdx_geo_SegmentFootPoint(c.px, c.py, c.ax, c.ay, c.bx, c.by, &x, &y, &d), c.result);
        EXPECT_EQ(x, c.fx);
        EXPECT_EQ(y, c.fy);
        // The distance belongs to the exact foot, not the rounded one. For (0,3) against
        // (0,0)-(3,2) it is 9 / sqrt(13) = 2.496, while the distance to the rounded (1,1) would be
        // 2.236.
        EXPECT_NEAR(d, c.distance, 1e-9);
        EXPECT_NEAR(qdx_geo_PointSegmentDistance(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.distance, 1e-9);
    }
}

TEST(GeoFoot, Polylines)
{
    const GeoPoint line[] = {{0, 0}, {100, 0}, {100, 100}, {200, 100}};
    GeoPoint f{};
    int32_t seg = -1;
    // Segments count from 0. The point is 40 away from segment 0 but 10 from segment 1, the
    // vertical at x = 100.
    EXPECT_EQ(qdx_geo_NearestPointOnPolyline(4, line, GeoPoint{90, 40}, &f, &seg), 0);
    EXPECT_EQ(seg, 1);
    EXPECT_EQ(f.x, 100);
    EXPECT_EQ(f.y, 40);
    EXPECT_EQ(qdx_geo_NearestPointOnPolyline(4, line, GeoPoint{-10, -5}, &f, &seg), 0);
    EXPECT_EQ(seg, 0);
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(qdx_geo_NearestPointOnPolyline(4, line, GeoPoint{190, 120}, &f, &seg), 0);
    EXPECT_EQ(seg, 2);
    EXPECT_EQ(f.y, 100);
    EXPECT_EQ(qdx_geo_NearestPointOnPolyline(0, line, GeoPoint{0, 0}, &f, &seg), -1);
    EXPECT_EQ(qdx_geo_NearestPointOnPolyline(1, line, GeoPoint{5, 5}, &f, &seg), 0);  // one point: itself
    EXPECT_EQ(f.x, 0);

    // The third argument is the threshold; with 0 no distance can fall under it, so all segments
    // are compared and the smallest distance is returned.
    EXPECT_EQ(qdx_geo_PolylineDistance(90, 40, 0, line, 4), 10);
    EXPECT_EQ(qdx_geo_PolylineDistance(50, 0, 0, line, 4), 0);
    EXPECT_EQ(qdx_geo_PolylineDistance(7, -5, 0, line, 1), 12);  // one point: |dx| + |dy|
    EXPECT_EQ(qdx_geo_PolylineDistance(7, -5, 0, line, 0), 0);
    // A threshold stops at the first segment under it.
    EXPECT_EQ(qdx_geo_PolylineDistance(150, 90, 0, line, 4), 10);
    // Segment 0 ends at (100,0), which is 50 and 90 away: sqrt(10600) = 102.96, cut to 102. That
    // is under 1000, so the nearer segment at distance 10 is not reached.
    EXPECT_EQ(qdx_geo_PolylineDistance(150, 90, 1000, line, 4), 102);
}

TEST(GeoLines, AlongRotateIntersect)
{
    int32_t x, y;
    qdx_geo_PointAlongLine(0, 0, 30, 40, 50, &x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // A negative distance goes backwards from the first point, away from the second.
    qdx_geo_PointAlongLine(0, 0, 30, 40, -50, &x, &y);
    EXPECT_EQ(x, -30);
    EXPECT_EQ(y, -40);
    qdx_geo_PointAlongLine(10, 10, 10, -90, 20, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -10);
    qdx_geo_PointAlongLine(100, 0, 0, 0, 30, &x, &y);
    EXPECT_EQ(x, 70);

    // Sine and cosine are passed scaled by 1024. The offset (10,0) from the centre (10,10) turns
    // into (0,10).
    qdx_geo_RotatePointFixed(10, 10, qdx_geo_SinDeg(90), qdx_geo_CosDeg(90), 20, 10, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // At this length one step of a 1/1024 factor is worth about 97,656 units, hence the wide
    // tolerance.
    qdx_geo_RotatePointFixed(0, 0, qdx_geo_SinDeg(30), qdx_geo_CosDeg(30), 100000000, 0, &x, &y);
    EXPECT_NEAR(x, 86600000, 100000);
    EXPECT_NEAR(y, 50000000, 100000);
    GeoRect r{-10, -5, 10, 5};
    // The rectangle is replaced by the bounds of its turned corners: 20 by 10 becomes 10 by 20.
    qdx_geo_RotatedRectBounds(0, 0, qdx_geo_SinDeg(90), qdx_geo_CosDeg(90), &r);
    EXPECT_EQ(r.xMin, -5);
    EXPECT_EQ(r.xMax, 5);
    EXPECT_EQ(r.yMin, -10);
    EXPECT_EQ(r.yMax, 10);

    // Each row holds two segments of four numbers. The first flag also accepts touching ends and
    // collinear overlap; the second wants a proper crossing. In the sixth row the lines would meet
    // at (10,10), but the second segment stops at (11,9).
    const struct {
        int32_t s[8];
        bool ends, crossD;
    } segs[] = {
        {{0, 0, 10, 10, 0, 10, 10, 0}, true, true},
        {{0, 0, 10, 0, 10, 0, 20, 5}, true, false},     // touching at an end
        {{0, 0, 10, 0, 5, 0, 20, 0}, true, false},      // collinear overlap
        {{0, 0, 10, 0, 11, 0, 20, 0}, false, false},    // collinear apart
        {{0, 0, 10, 0, 0, 1, 10, 1}, false, false},     // parallel
        {{0, 0, 10, 10, 20, 0, 11, 9}, false, false},
        {{-600000000, 0, 600000000, 10, 0, -280000000, 5, 280000000}, true, true},  // large values
    };
    for (auto& c : segs) {
        const int32_t* s = c.s;
        EXPECT_EQ(qdx_geo_SegmentsIntersect(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), c.ends) << s[0];
        EXPECT_EQ(qdx_geo_SegmentsCrossD(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), c.crossD) << s[0];
    }
    // The rectangle's four values come first, then the segment.
    EXPECT_TRUE(qdx_geo_SegmentIntersectsRect(0, 0, 10, 10, 5, 5, 50, 50));     // an end inside
    EXPECT_TRUE(qdx_geo_SegmentIntersectsRect(0, 0, 10, 10, -5, 5, 15, 6));     // through
    EXPECT_FALSE(qdx_geo_SegmentIntersectsRect(0, 0, 10, 10, 20, 0, 30, 30));
    // Both inputs are small enough to be taken as zero, which gives 0; the plain arctangent would
    // be about 2.94.
    EXPECT_DOUBLE_EQ(qdx_geo_Atan2D(0.00001, -0.00005), 0.0);
    EXPECT_DOUBLE_EQ(qdx_geo_Atan2D(1, 0), std::atan2(1, 0));
}

TEST(GeoRects, Tests)
{
    // The edges belong to the rectangle in every test here except the strict one.
    const GeoRect r{0, 0, 10, 10};
    EXPECT_TRUE(qdx_geo_PointInRect(GeoPoint{10, 0}, r));
    EXPECT_FALSE(qdx_geo_PointInRect(GeoPoint{11, 0}, r));
    EXPECT_TRUE(qdx_geo_PointInRectStrict(5, 5, 0, 0, 10, 10));
    EXPECT_FALSE(qdx_geo_PointInRectStrict(10, 5, 0, 0, 10, 10));
    EXPECT_TRUE(qdx_geo_RectsOverlap(r, GeoRect{10, 10, 20, 20}));  // touching overlaps
    EXPECT_FALSE(qdx_geo_RectsOverlap(r, GeoRect{11, 0, 20, 20}));
    EXPECT_TRUE(qdx_geo_RectInsideRect(GeoRect{0, 2, 10, 3}, r));
    EXPECT_FALSE(qdx_geo_RectInsideRect(GeoRect{-1, 2, 10, 3}, r));
}

TEST(GeoUtil, BytesAndUnits)
{
    EXPECT_EQ(qdx_geo_HostIsLittleEndian(), 1);
    uint8_t b[4] = {1, 2, 3, 4};
    qdx_geo_Swap32(b);
    EXPECT_EQ(0, std::memcmp(b, "\x04\x03\x02\x01", 4));
    qdx_geo_Swap16(b);
    // Only the first two bytes are swapped; the other two keep their order from the 32-bit swap.
    EXPECT_EQ(0, std::memcmp(b, "\x03\x04\x02\x01", 4));
    // Factors are units per metre. Only unit 2 has a dpi set here: 96 * 39.37 = 3779.53. Code
    // 65537 is 0x10001 and must give the same as 1, so the bits above the low 16 are ignored.
    const struct {
        int32_t dpi, unit;
        double factor;
    } units[] = {{96, 2, 3779.527559055118}, {0, 1, 39.37007874015748}, {0, 3, 0.0006213711922373339},
                 {0, 4, 1000.0},             {0, 5, 100.0},             {0, 6, 3.280839895013123},
                 {0, 7, 0.001},              {0, 8, 1.0936132983377078}, {0, 9, 1.0},
                 {0, 0, 1.0},                {0, 65537, 39.37007874015748}};
    for (auto& u : units) EXPECT_DOUBLE_EQ(qdx_geo_UnitFactor(u.dpi, u.unit), u.factor) << u.unit;
}

namespace {

int compareKey(const void* a, const void* b)
{
    int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    // Compares instead of subtracting, since a difference of two 32-bit keys can overflow.
    return x > y ? 1 : x < y ? -1 : 0;
}

// The comparison callback has no user argument, so the count lives here and must be reset before
// each measured sort.
int calls = 0;
int countingCompare(const void* a, const void* b)
{
    calls++;
    return compareKey(a, b);
}

}  // namespace

TEST(GeoUtil, SortRecords)
{
    std::mt19937 rng(3);
    // Records of 12 bytes: a key and a tag that must travel with it.
    for (int32_t count : {0, 1, 2, 7, 8, 9, 10, 31, 100, 1000, 5000}) {
        std::vector<int32_t> recs(3 * (size_t)count);
        for (int32_t i = 0; i < count; i++) {
            recs[3 * i] = (int32_t)(rng() % 50) - 25;  // many equal keys
            // The tag is computed from the key, so it can be checked whatever order equal keys end
            // up in; the index in the third field is not checked for that reason.
            recs[3 * i + 1] = recs[3 * i] * 7;
            recs[3 * i + 2] = i;
        }
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < count; i++) keys.push_back(recs[3 * i]);
        std::sort(keys.begin(), keys.end());
        qdx_geo_SortRecords(recs.data(), count, 12, compareKey);
        for (int32_t i = 0; i < count; i++) {
            ASSERT_EQ(recs[3 * i], keys[i]) << count << " at " << i;
            ASSERT_EQ(recs[3 * i + 1], keys[i] * 7);
        }
    }
    // Already sorted and reverse sorted input, and nothing done for bad arguments.
    std::vector<int32_t> v(2000);
    for (int i = 0; i < 2000; i++) v[i] = 2000 - i;
    qdx_geo_SortRecords(v.data(), 2000, 4, compareKey);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    qdx_geo_SortRecords(v.data(), 2000, 4, compareKey);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    int32_t two[2] = {5, 1};
    // A record size of 0, a null array and a null comparison must each return without touching the
    // data.
    qdx_geo_SortRecords(two, 2, 0, compareKey);
    qdx_geo_SortRecords(nullptr, 2, 4, compareKey);
    qdx_geo_SortRecords(two, 2, 4, nullptr);
    EXPECT_EQ(two[0], 5);
    // Eight records take the selection pass alone: n(n-1)/2 comparisons.
    int32_t eight[8] = {3, 1, 4, 1, 5, 9, 2, 6};
    calls = 0;
    qdx_geo_SortRecords(eight, 8, 4, countingCompare);
    EXPECT_EQ(calls, 28);
    EXPECT_TRUE(std::is_sorted(eight, eight + 8));
}

TEST(GeoPolygon, ClipAgainstAHorizontalLine)
{
    // A square ring 0..10 clipped to y >= 5.
    const GeoPoint sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    GeoPoint out[16];
    // The line's y comes first, then the point count. The ring crosses y = 5 at (10,5) going up
    // and at (0,5) coming down, and the result both starts and ends with (0,5), so it stays
    // closed.
    int32_t k = qdx_geo_ClipPolylineEdge(5, 5, sq, out);
    ASSERT_EQ(k, 5);
    const GeoPoint want[] = {{0, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 5}};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(out[i].x, want[i].x) << i;
        EXPECT_EQ(out[i].y, want[i].y) << i;
    }
    // Wholly below: nothing written, one point of room used.
    out[0] = GeoPoint{77, 88};
    // A return value of 1 therefore does not mean a usable point: out[0] still holds its marker.
    EXPECT_EQ(qdx_geo_ClipPolylineEdge(50, 5, sq, out), 1);
    EXPECT_EQ(out[0].x, 77);
    int32_t x, y;
    // Arguments are the line's y and the two ends. Halfway up from (0,0) to (-10,10) gives x = -5.
    qdx_geo_CrossHorizontalLine(5, 0, 0, -10, 10, &x, &y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 5);
    qdx_geo_CrossHorizontalLine(1, 0, 0, 10, 3, &x, &y);
    EXPECT_EQ(x, 3);  // 10/3 truncated
    EXPECT_TRUE(qdx_geo_OnKeptSide(5, 5, 0));
    EXPECT_FALSE(qdx_geo_OnKeptSide(5, 6, 1));
    EXPECT_EQ(qdx_geo_EdgeSideCode(5, 0, 9, 0), 1);
}

TEST(GeoPolygon, PointAndRectangleRelations)
{
    // Rings repeat their first point at the end, and the count includes it: a square has 5 points.
    const GeoPoint sq[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    EXPECT_EQ(qdx_geo_PointInPolygon(50, 50, 5, sq), 1);
    EXPECT_EQ(qdx_geo_PointInPolygon(150, 50, 5, sq), 0);
    EXPECT_EQ(qdx_geo_PointInPolygon(100, 50, 5, sq), 2);  // on a vertical edge
    EXPECT_EQ(qdx_geo_PointInPolygon(101, 50, 5, sq), 0);
    const GeoPoint small[] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};
    // The result is 1 when the polygon lies in the rectangle, 2 when the rectangle lies in the
    // polygon, 3 when they overlap in part and 0 when they are apart.
    EXPECT_EQ(qdx_geo_RectPolygonRelation(0, 0, 100, 100, 5, small), 1);
    EXPECT_EQ(qdx_geo_RectPolygonRelation(45, 45, 55, 55, 5, sq), 2);
    EXPECT_EQ(qdx_geo_RectPolygonRelation(50, 50, 150, 60, 5, sq), 3);
    EXPECT_EQ(qdx_geo_RectPolygonRelation(200, 200, 300, 300, 5, sq), 0);
    // Three points cannot form a closed ring, as even a triangle needs four with the repeated one,
    // so the answer is -1 and not a relation.
    EXPECT_EQ(qdx_geo_RectPolygonRelation(0, 0, 1, 1, 3, sq), -1);
}
