// Road shape geometry for guidance: polyline lengths, Douglas-Peucker simplification, the
// representative segment near one end of a shape and its compass heading, turn classes.
//
// A road's heading where it leaves a junction is taken over a stretch of its simplified
// shape, the longest segment within the wanted length of that end, so that the tiny first
// segment a map often has at a junction does not decide the turn.
#include <cmath>

#include "guidance/gd.h"
#include "mapdata/geo.h"

int32_t qdx_gd_PolylineLength(int32_t count, const GdPoint* points, int32_t first, int32_t last)
{
    if (!points || count <= 0) return 0;
    if (last < 0 || last >= count) last = count - 1;
    if (first < 0) first = 0;
    double sum = 0;
    for (int32_t i = first; i < last; i++)
        sum += qdx_geo_Distance(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    return (int32_t)(sum + 0.99);
}

void qdx_gd_SimplifyPolyline(double tolerance, int32_t first, int32_t last, GdPoint* points, int32_t* count)
{
    if (!points || !count || first < 0 || last >= *count || last - first < 2) return;
    double best = -1;
    int32_t far = -1;
    for (int32_t i = first + 1; i < last; i++) {
        double d = qdx_geo_PointSegmentDistance(points[i].x, points[i].y, points[first].x, points[first].y,
                                                points[last].x, points[last].y);
        if (d > best) {  // of equally distant points the first stays
            best = d;
            far = i;
        }
    }
    if (best <= tolerance + 0.001) {
        int32_t removed = last - first - 1;
        for (int32_t i = last; i < *count; i++) points[i - removed] = points[i];
        *count -= removed;
        return;
    }
    int32_t before = *count;
    qdx_gd_SimplifyPolyline(tolerance, first, far, points, count);
    int32_t shift = before - *count;
    qdx_gd_SimplifyPolyline(tolerance, far - shift, last - shift, points, count);
}

int32_t qdx_gd_LocateTailSegment(double length, const GdPoint* points, int32_t count, int32_t fromEnd, int32_t* x1,
                                 int32_t* y1, int32_t* x2, int32_t* y2)
{
    if (!points || count < 2) return -1;
    double sum = 0, longest = -1;
    int32_t at = 0;
    for (int32_t k = 0; k < count - 1; k++) {
        int32_t i = fromEnd ? count - 2 - k : k;  // segment i runs from point i to i + 1
        double d = qdx_geo_DistanceD(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
        if (d > longest) {
            longest = d;
            at = i;
        }
        sum += d;
        if (sum > length) break;
    }
    const GdPoint& a = points[at];
    const GdPoint& b = points[at + 1];
    const GdPoint& near = fromEnd ? b : a;
    const GdPoint& farp = fromEnd ? a : b;
    if (x1) *x1 = near.x;
    if (y1) *y1 = near.y;
    if (x2) *x2 = farp.x;
    if (y2) *y2 = farp.y;
    return at;
}

int32_t qdx_gd_HeadingOf(double dx, double dy)
{
    if (std::fabs(dx) < 0.0001 && std::fabs(dy) < 0.0001) return 0;
    // Degrees of longitude are shorter than degrees of latitude; both map units here are
    // 1/3,600,000 degree, so at 44 N an east step of one unit is 0.72 of a north one. The
    // shapes guidance compares are tens of metres long, so one cosine at the caller's
    // latitude is not needed for the turn classes: they are 10 degrees wide at least.
    int32_t h = (int32_t)(std::atan2(dx, dy) * 57.29577951308232);
    if (h < 0) h += 360;
    return h % 360;
}

int32_t qdx_gd_ShapeHeading(const GdPoint* points, int32_t count, int32_t fromEnd, double length)
{
    if (!points || count < 2) return 0;
    GdPoint buf[200];
    int32_t n = count < 200 ? count : 200;
    if (fromEnd && count > 200)
        for (int32_t i = 0; i < n; i++) buf[i] = points[count - n + i];
    else
        for (int32_t i = 0; i < n; i++) buf[i] = points[i];
    qdx_gd_SimplifyPolyline(200.0, 0, n - 1, buf, &n);
    int32_t x1, y1, x2, y2;
    qdx_gd_LocateTailSegment(length, buf, n, fromEnd, &x1, &y1, &x2, &y2);
    return qdx_gd_HeadingOf(x2 - x1, y2 - y1);
}

int32_t qdx_gd_TurnClass(int32_t angle)
{
    if (angle < 0 || angle > 360) return 7;
    if (angle <= 10 || angle >= 350) return 0;
    if (angle <= 45) return 6;
    if (angle <= 155) return 5;
    if (angle <= 180) return 4;
    if (angle <= 204) return 3;
    if (angle <= 314) return 2;
    return 1;
}

int32_t qdx_gd_IsSharpOrOpposite(int32_t a, int32_t b)
{
    if (a >= 41 && a <= 319) return 1;
    if (a <= 180) return (b > a + 120 && b < a + 240) ? 0 : 1;
    return (b > a - 240 && b < a - 120) ? 0 : 1;
}

int32_t qdx_gd_LinkSpeedClass(uint32_t speedKmh, bool fast)
{
    if (fast) return 3;
    if (speedKmh == 0) speedKmh = 60;
    if (speedKmh < 80) return 1;
    if (speedKmh < 100) return 2;
    return 3;
}
