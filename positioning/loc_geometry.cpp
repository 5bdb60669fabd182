// The numeric toolkit of map matching: headings of vectors and of fitted point runs, angle
// arithmetic in the matching convention (degrees counter-clockwise from east), the foot of a
// point on a segment and on a run of shape points.
//
// All arithmetic is in doubles on raw coordinate values, so distances are in coordinate
// units. The angle normaliser keeps 360 as 360 (its callers compare with it); a heading that
// leaves the module goes through qdx_loc_Heading360 so that it is always 0..359.
#include <cmath>
#include <cstdlib>

#include "positioning/loc_internal.h"

namespace {

double quadrant(double r, double dx, double dy)
{
    if (dx > 0) return dy >= 0 ? r : 2 * LOC_PI - r;
    return dy < 0 ? LOC_PI + r : LOC_PI - r;
}

}  // namespace

double qdx_loc_VectorHeading(double dx, double dy)
{
    if (dx == 0) return dy == 0 ? 0.0 : dy > 0 ? LOC_PI / 2 : 3 * LOC_PI / 2;
    return quadrant(std::atan2(std::fabs(dy), std::fabs(dx)), dx, dy);
}

double qdx_loc_VectorHeadingA(double numerator, double denominator, double dx, double dy)
{
    if (std::fabs(denominator) < 1e-05) {
        if (dy < 0) return 3 * LOC_PI / 2;
        if (dy > 0) return LOC_PI / 2;
        return dx < 0 ? LOC_PI : 0.0;
    }
    double r = std::atan2(std::fabs(numerator), std::fabs(denominator));
    if (dx == 0) return dy >= 0 ? LOC_PI / 2 : 3 * LOC_PI / 2;
    return quadrant(r, dx, dy);
}

int32_t qdx_loc_HeadingBetweenPoints(int32_t n, double sx, double sy, double sxx, double sxy, double syy, double dx,
                                     double dy)
{
    (void)syy;  // the line of y on x needs no sum of y squared
    double num = n * sxy - sx * sy;
    double den = n * sxx - sx * sx;
    double fit = qdx_loc_VectorHeadingA(num, den, dx, dy) * LOC_DEG;
    double chord = qdx_loc_VectorHeading(dx, dy) * LOC_DEG;
    // A fit that disagrees with the chord by more than 5 degrees is a bend, not noise.
    return (int32_t)(std::fabs(chord - fit) > 5.0 ? chord : fit);
}

int32_t qdx_loc_HeadingDifference(int32_t a, int32_t b)
{
    int32_t d = std::abs((int32_t)(int16_t)b - (int32_t)(int16_t)a);
    return d > 180 ? 360 - d : d;
}

int32_t qdx_loc_NormaliseAngle(int32_t v)
{
    if (v > 360) return v % 360;
    if (v >= 0) return v;
    return v % 360 + 360;
}

double qdx_loc_NormaliseAngleD(double v)
{
    if (v > 360.0) return v - 360.0 * std::trunc(std::trunc(v) / 360.0);
    if (v >= 0.0) return v;
    return v - 360.0 * std::trunc(std::trunc(v) / 360.0) + 360.0;
}

int32_t qdx_loc_Heading360(int32_t v)
{
    int32_t h = qdx_loc_NormaliseAngle(v);
    return h >= 360 ? h - 360 : h;
}

int32_t qdx_loc_CompassToMath(int32_t course)
{
    int32_t v = 90 - course;
    if (course - 90 > 360) v += 360;
    return qdx_loc_NormaliseAngle(v);
}

int32_t qdx_loc_RoundToInt(double v)
{
    int32_t t = (int32_t)v;
    return v - t > 0.5 ? t + 1 : t;
}

double qdx_loc_PointDistance(double x1, double y1, double x2, double y2)
{
    double dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int32_t qdx_loc_ProjectPointOnSegment(GeoPoint p, GeoPoint a, GeoPoint b, SegmentProjection* out)
{
    if (p.x == a.x && p.y == a.y) {
        *out = SegmentProjection{a, 0.0, 2};
        return 1;
    }
    if (p.x == b.x && p.y == b.y) {
        *out = SegmentProjection{b, 0.0, 2};
        return 2;
    }
    double pa = qdx_loc_PointDistance(p.x, p.y, a.x, a.y);
    if (a.x == b.x && a.y == b.y) {
        *out = SegmentProjection{a, pa, 2};
        return 1;
    }
    double pb = qdx_loc_PointDistance(p.x, p.y, b.x, b.y);
    double ab = qdx_loc_PointDistance(a.x, a.y, b.x, b.y);
    bool atA = pa < pb;
    GeoPoint e = atA ? a : b, o = atA ? b : a;
    double pe = atA ? pa : pb;
    // Directions from the nearer end to the other end and to the point, as angles 0..2 pi.
    auto direction = [](GeoPoint from, GeoPoint to, double len) {
        double c = (to.x - (double)from.x) / len;
        c = c > 1 ? 1 : c < -1 ? -1 : c;
        double r = std::acos(c);
        return to.y < from.y ? 2 * LOC_PI - r : r;
    };
    double t = std::fabs(direction(e, o, ab) - direction(e, p, pe));
    if (t > LOC_PI) t = 2 * LOC_PI - t;
    // Within 1e-5 of a right angle the point stands exactly beside the end (the constant pi
    // and acos differ in the last digits, so the test is not a bare comparison).
    bool square = std::fabs(t - LOC_PI / 2) < 1e-05;
    if (t >= LOC_PI / 2 || square) {
        *out = SegmentProjection{e, pe, square ? 2 : 1};
        return atA ? 1 : 2;
    }
    if (a.x == b.x) {
        *out = SegmentProjection{GeoPoint{a.x, p.y}, std::fabs((double)a.x - p.x), 3};
        return 3;
    }
    if (a.y == b.y) {
        *out = SegmentProjection{GeoPoint{p.x, a.y}, std::fabs((double)a.y - p.y), 3};
        return 3;
    }
    double m = ((double)b.y - a.y) / ((double)b.x - a.x);
    double fx = (m * a.x + p.x / m + p.y - (double)a.y) / (m + 1 / m);
    double fy = std::trunc((fx - a.x) * m + a.y);
    out->foot = GeoPoint{(int32_t)(fx + 0.5), (int32_t)fy};
    out->distance = qdx_loc_PointDistance(p.x, p.y, fx, fy);
    out->position = 3;
    return 3;
}

int32_t qdx_loc_NearestPointOnLink(int32_t count, const GeoPoint* points, int32_t first, int32_t last, GeoPoint p,
                                   LinkProjection* out)
{
    if (first < 0 || first >= last || last >= count) return 0;
    bool kept = false;
    for (int32_t i = first; i < last; i++) {
        SegmentProjection s;
        int32_t side = qdx_loc_ProjectPointOnSegment(p, points[i], points[i + 1], &s);
        if (kept && !(s.distance < out->distance)) continue;
        kept = true;
        out->foot = s.foot;
        out->distance = s.distance;
        out->side = side;
        out->vertex = side == 2 ? i + 1 : i;
        out->inside = s.position == 3 ? 1 : 0;
    }
    return 1;
}
