// Geometry and geodesy: whole-degree trigonometry from tables, integer and double
// distances, metre factors, the Gauss-Krueger projection on the IAG-75 ellipsoid, segment
// clipping, foot points, rotation and intersection tests.
//
// The integer paths keep the program's shift ladders and thresholds (they decide the
// results callers see), but every product that could leave 32 bits is formed in 64 bits,
// so a large input gives the ladder's answer rather than an overflow. Pi is 3.14159265359
// throughout, as the program has always used it.
#include <cmath>
#include <cstdlib>

#include "mapdata/geo.h"
#include "mapdata/geo_internal.h"

namespace {

const double PI = 3.14159265359;
const double TWO_PI = 6.28318530718;
const double HALF_PI = 1.570796326795;
const double DEG_PER_UNIT = 2.7777777777777776e-7;

int64_t absl64(int64_t v) { return v < 0 ? -v : v; }

// The Newton iteration of qdx_geo_ISqrt on a 64-bit argument (sums of squares).
int64_t isqrt64(int64_t n)
{
    if (n <= 0) return 0;
    int64_t x = n;
    for (;;) {
        // The steps fall until one no longer does, and that last y is the result. 9 and 10 both
        // give 3, while 8 runs through 4, 3, 2 and also returns 3.
        int64_t y = (x + n / x) >> 1;
        if (y >= x) return y;
        x = y;
    }
}

// Only the low 16 bits are used. The result lies in 0..359, which the quadrant tests below count
// on; 725 becomes 5.
int32_t reduceAngle(int32_t angle)
{
    int32_t a = (int16_t)angle;
    if (a < 0) a = -a;
    return a % 360;
}

// Half-degree row of the metre factor table for a latitude, or -1 outside it.
int32_t nearestRow(int32_t y)
{
    // A half degree is 1,800,000 units; adding half of that first picks the nearest row: 40.3
    // degrees gives 81, the row for 40.5.
    int64_t row = ((int64_t)y + 900000) / 1800000;  // truncates toward zero
    return (row < 0 || row > 180) ? -1 : (int32_t)row;
}

// Row for the double distance: the nearest half degree, the southern hemisphere by its
// mirror image (the table covers 0..90 degrees; the ellipsoid is symmetric).
int32_t distanceRow(int32_t y)
{
    // Only latitudes that nearestRow refuses are mirrored. The result is held to 180, so there is
    // a row for every input.
    int32_t row = nearestRow(y);
    if (row >= 0) return row;
    int64_t m = ((int64_t)std::llabs((long long)y) + 900000) / 1800000;
    return m > 180 ? 180 : (int32_t)m;
}

// Direction of a vector in radians, 0 up to 2 pi. The vector must not be zero, as its length is a
// divisor; the callers deal with coinciding points first.
double angleOf(double vx, double vy)
{
    double len = std::sqrt(vx * vx + vy * vy);
    double c = vx / len;
    // Rounding can push the quotient slightly past 1, where acos returns NaN.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    double a = std::acos(c);
    // acos covers only the upper half plane; (0, -1) gives a quarter turn, which becomes three
    // quarters.
    if (vy < 0) a = TWO_PI - a;
    return a;
}

// Expects angles in 0..2 pi and returns the smaller angle between them, 0..pi. For 350 and 10
// degrees the difference 340 folds to 20.
double foldedDiff(double a, double b)
{
    double d = a - b;
    if (d < 0) d = -d;
    if (d > PI) d = TWO_PI - d;
    return d;
}

int32_t truncToInt(double v) { return (int32_t)v; }

}  // namespace

bool qdx_geo_PointInRect(GeoPoint p, GeoRect r)
{
    return r.xMin <= p.x && p.x <= r.xMax && r.yMin <= p.y && p.y <= r.yMax;
}

bool qdx_geo_PointInRectStrict(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

bool qdx_geo_RectsOverlap(GeoRect a, GeoRect b)
{
    return !(a.xMax < b.xMin || b.xMax < a.xMin || a.yMax < b.yMin || b.yMax < a.yMin);
}

bool qdx_geo_RectInsideRect(GeoRect in, GeoRect out)
{
    return in.xMin >= out.xMin && in.xMax <= out.xMax && in.yMin >= out.yMin && in.yMax <= out.yMax;
}

// Folds each quadrant onto the 0..90 table: 210 reads entry 30 and negates it, giving -512.
int32_t qdx_geo_SinDeg(int32_t angle)
{
    int32_t r = reduceAngle(angle);
    if (r <= 90) return SIN_TABLE[r];
    if (r <= 180) return SIN_TABLE[180 - r];
    if (r <= 270) return -SIN_TABLE[r - 180];
    return -SIN_TABLE[360 - r];
}

int32_t qdx_geo_CosDeg(int32_t angle)
{
    int32_t r = reduceAngle(angle);
    if (r <= 90) return SIN_TABLE[90 - r];
    if (r <= 180) return -SIN_TABLE[r - 90];
    if (r <= 270) return -SIN_TABLE[270 - r];
    return SIN_TABLE[r - 270];
}

int32_t qdx_geo_TanDeg(int32_t angle)
{
    int32_t a = (int16_t)angle;
    if (a < 0) a = -a;
    // The table stops at 89, so 90 is answered apart. The value is negative as an int32_t, and
    // searches over tangents must allow for that.
    if (a == 90) return (int32_t)0x80000000u;
    if (a > 90) a %= 90;
    return TAN_TABLE[a];
}

// Finds the angle of the absolute ratio, 0..90, then moves it into the right quadrant. The search
// rounds down: dy 60, dx 100 gives 30 for a true 30.96.
int32_t qdx_geo_Atan2Deg(int32_t dy, int32_t dx)
{
    if (dx == 0) return dy > 0 ? 90 : 270;
    if (dy == 0) return dx > 0 ? 0 : 180;
    int64_t c = absl64(dy) * 1024 / absl64(dx);
    int32_t m;
    // Differences below 2 count as the diagonal, so dy 1, dx 2 is also 45.
    if (absl64((int64_t)dy - dx) < 2) {
        m = 45;
    } else if (c > TAN_TABLE[89]) {
        m = 90;
    } else {
        int32_t lo = 0, hi = 89;
        m = 90;
        while (lo <= hi) {
            int32_t mid = (lo + hi) / 2;
            if (c < TAN_TABLE[mid]) {
                hi = mid - 1;
            } else if (mid == 89 || c < TAN_TABLE[mid + 1]) {
                // Past entry 89 counts as larger than any ratio.
                m = mid;
                break;
            } else {
                lo = mid + 1;
            }
        }
    }
    if (dy > 0) return dx > 0 ? m : 180 - m;
    return dx <= 0 ? 180 + m : 360 - m;
}

int32_t qdx_geo_AtanRatioDeg(int32_t a, int32_t b)
{
    if (a == b) return 45;
    // Keeps a tiny or zero a out of the division. The equality test before it means that 0, 0
    // gives 45.
    if (a <= 3) return 90;
    // From 0x200000 on, b * 1024 would leave 32 bits, so whole ratios are used: b 3,000,000 over a
    // 2,000,000 counts as 1 and gives 45.
    int64_t c = b < 0x200000 ? (int64_t)b * 1024 / a : (int64_t)(b / a) * 1024;
    int32_t lo = 0, hi = 89;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        // The tangent of 90 is 0x80000000, a negative word: the search moves up past it.
        if (c < qdx_geo_TanDeg(mid)) hi = mid - 1;
        else if (c < qdx_geo_TanDeg(mid + 1)) return mid;
        else lo = mid + 1;
    }
    // Reached when c is at or above entry 89, so the results go from 88 straight to 90.
    return 90;
}

int32_t qdx_geo_ISqrt(int32_t n) { return (int32_t)isqrt64(n); }

int32_t qdx_geo_PlanarDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    uint32_t dx = (uint32_t)absl64((int64_t)x1 - x2), dy = (uint32_t)absl64((int64_t)y1 - y2);
    uint32_t m = dx > dy ? dx : dy;
    // Bits are dropped from both legs before squaring and put back at the end. A longer leg of
    // 100,001 uses a shift of 5, so the result is a multiple of 32, here 100,000 if the other leg
    // is 0.
    int s = m > 0x40000000u ? 20 : m > 0x2000000u ? 15 : m > 0x100000u ? 10 : m > 0x8000u ? 5 : 0;
    int64_t a = dx >> s, b = dy >> s;
    return (int32_t)(isqrt64(a * a + b * b) << s);
}

double qdx_geo_DistanceD(double x1, double y1, double x2, double y2)
{
    double dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

// Divides the y leg by the sine of the whole-degree angle; near the axes the longer leg stands for
// the length. Legs 3000 and 4000 give 53 degrees and a little over 5000, since the angle is
// rounded down.
int32_t qdx_geo_VectorLengthByAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t dx = (int32_t)absl64((int64_t)x1 - x2), dy = (int32_t)absl64((int64_t)y1 - y2);
    int32_t e = qdx_geo_AtanRatioDeg(dx, dy);
    if (e < 5) return dx;
    if (e > 85) return dy;
    int32_t s = qdx_geo_SinDeg(e);
    if (dy < 0x200000) return (int32_t)((int64_t)dy * 1024 / s);
    return (int32_t)((int64_t)(dy / s) * 1024);
}

int32_t qdx_geo_MetreFactorsAt(int32_t x, int32_t y, int32_t* fx, int32_t* fy)
{
    // Positive latitudes take the half degree below; others are mirrored and rounded.
    int64_t row = y > 0 ? (int64_t)y / 1800000 : (900000 - (int64_t)y) / 1800000;
    // Only latitudes beyond the last row are refused, and the outputs then stay as they were. 40.3
    // degrees takes row 80 here where nearestRow gives 81.
    if (row < 0 || row > 180) return 1;
    if (fx) *fx = METRE_FACTOR_TABLE[row][0];
    if (fy) *fy = METRE_FACTOR_TABLE[row][1];
    return 0;
}

int32_t qdx_geo_DistanceFast(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The last row is the fallback: qdx_geo_MetreFactorsAt leaves fx and fy alone when it refuses
    // the latitude, and its result is not looked at.
    int32_t fx = METRE_FACTOR_TABLE[180][0], fy = METRE_FACTOR_TABLE[180][1];
    qdx_geo_MetreFactorsAt(0, (int32_t)(((int64_t)y1 + y2) >> 1), &fx, &fy);
    uint32_t dx = (uint32_t)absl64((int64_t)x1 - x2), dy = (uint32_t)absl64((int64_t)y1 - y2);
    // Both branches divide by 2^17 in total, 13 + 4 bits in the second. Shifting first keeps the
    // product of a longer leg inside 32 bits.
    uint32_t ex = dx <= 0x40000u ? (dx * (uint32_t)fx) >> 17 : ((dx >> 13) * (uint32_t)fx) >> 4;
    uint32_t ey = dy <= 0x40000u ? (dy * (uint32_t)fy) >> 17 : ((dy >> 13) * (uint32_t)fy) >> 4;
    uint32_t m = ex > ey ? ex : ey;
    // ex and ey are metres already, and the steps are finer than in qdx_geo_PlanarDistance:
    // 200,000 m uses a shift of 3 and comes out in steps of 8 m.
    int s = m > 0x40000000u ? 20
            : m > 0x2000000u ? 15
            : m > 0x100000u  ? 10
            : m > 0x80000u   ? 5
            : m > 0x40000u   ? 4
            : m > 0x20000u   ? 3
            : m > 0x8000u    ? 2
                             : 0;
    int64_t a = ex >> s, b = ey >> s;
    return (int32_t)(isqrt64(a * a + b * b) << s);
}

int32_t qdx_geo_UnitsPerMetre(int32_t x, int32_t y, int32_t* ux, int32_t* uy)
{
    int32_t row = nearestRow(y);
    if (row < 0) return 1;
    // The inverse of the factor in whole numbers: a factor of 4050 gives 32, and the fraction of
    // 32.36 is lost.
    if (ux) *ux = 0x20000 / METRE_FACTOR_TABLE[row][0];
    if (uy) *uy = 0x20000 / METRE_FACTOR_TABLE[row][1];
    return 0;
}

int32_t qdx_geo_MetresPerUnitD(int32_t x, int32_t y, double* mx, double* my)
{
    int32_t row = nearestRow(y);
    if (row < 0) return 1;
    if (mx) *mx = METRE_FACTOR_TABLE[row][0] / 131072.0;
    if (my) *my = METRE_FACTOR_TABLE[row][1] / 131072.0;
    return 0;
}

double qdx_geo_Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // One pair of factors, taken at the mean latitude, serves the whole line, so the result suits
    // points not far apart in latitude.
    int32_t row = distanceRow((int32_t)(((int64_t)y1 + y2) >> 1));
    double mx = METRE_FACTOR_TABLE[row][0] / 131072.0, my = METRE_FACTOR_TABLE[row][1] / 131072.0;
    double dx = (double)((int64_t)x1 - x2) * mx, dy = (double)((int64_t)y1 - y2) * my;
    return std::sqrt(dx * dx + dy * dy);
}

void qdx_geo_GaussKruegerForward(double longitude, double latitude, double centralMeridian, double* easting,
                                 double* northing)
{
    const double rad = PI / 180;
    double B = latitude * rad;
    double l = (longitude - centralMeridian) * rad;
    double t = std::tan(B);
    double cb = std::cos(B);
    double eta2 = 0.0067395018194819035 * cb * cb;
    double N = 6399596.651988039 / std::sqrt(1 + eta2);
    double m = l * cb;
    double e2 = 0.006694384999596808, e4 = e2 * e2;
    // Length of the meridian from the equator to the latitude, as a series cut after the e4 terms.
    double X = 6335442.2752586715 * ((1.0050207887496976 + 0.703125 * e4) * B -
                                     (0.005020788749697606 + 0.9375 * e4) * std::sin(2 * B) / 2 +
                                     0.234375 * e4 * std::sin(4 * B) / 4);
    double t2 = t * t, t4 = t2 * t2, m2 = m * m, m4 = m2 * m2, m6 = m4 * m2;
    // Power series in m, the longitude difference scaled by the cosine. Even powers go north and
    // odd ones east, so the sign of the difference reaches only the easting. Precision falls as
    // the difference grows.
    double north = X + N * t * (m2 / 2 + (5 - t2 + 9 * eta2 + 4 * eta2 * eta2) * m4 / 24 + (61 - 58 * t2 + t4) * m6 / 720);
    double east = N * (m + (1 - t2 + eta2) * m2 * m / 6 + (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2) * m4 * m / 120);
    if (easting) *easting = east;
    if (northing) *northing = north;
}

double qdx_geo_GeodesicDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    double lon1 = x1 * DEG_PER_UNIT, lat1 = y1 * DEG_PER_UNIT, lon2 = x2 * DEG_PER_UNIT, lat2 = y2 * DEG_PER_UNIT;
    // With the central meridian halfway between the points, each is only half the longitude
    // difference away from it, where the series is more exact.
    double l0 = (lon1 + lon2) * 0.5;
    double e1, n1, e2, n2;
    qdx_geo_GaussKruegerForward(lon1, lat1, l0, &e1, &n1);
    qdx_geo_GaussKruegerForward(lon2, lat2, l0, &e2, &n2);
    return std::sqrt((n1 - n2) * (n1 - n2) + (e1 - e2) * (e1 - e2));
}

void qdx_geo_InchScaleToMetres(int32_t dpiX, int32_t dpiY, int32_t pixelsX, int32_t pixelsY, double* metresX,
                               double* metresY)
{
    // No dots per inch, no size (rather than a division by zero).
    if (metresX) *metresX = dpiX ? pixelsX * 0.0254 / dpiX : 0.0;
    if (metresY) *metresY = dpiY ? pixelsY * 0.0254 / dpiY : 0.0;
}

// One edge test of the Liang-Barsky clip, with t in 1/1024 of the segment. For p below 0 the
// segment enters across this edge and may raise t0; above 0 it leaves and may lower t1. Returns 0
// once nothing is left. With p -100 and q -25, t0 becomes 256.
int32_t qdx_geo_ClipTest(int32_t p, int32_t q, int32_t* t0, int32_t* t1)
{
    int64_t pp = p, qq = q;
    // p and q lose the same bits, so their ratio barely changes, and p stays nonzero because its
    // size was above 2^21.
    if (absl64(pp) > 0x200000) {
        pp >>= 10;
        qq >>= 10;
    }
    if (pp < 0) {
        int64_t r = qq * 1024 / pp;
        if (r > *t1) return 0;
        if (r > *t0) *t0 = (int32_t)r;
    } else if (pp > 0) {
        int64_t r = qq * 1024 / pp;
        if (r < *t0) return 0;
        if (r < *t1) *t1 = (int32_t)r;
    } else if (qq < 0) {
        // Parallel to the edge and on its outer side.
        return 0;
    }
    return 1;
}

int32_t qdx_geo_ClipTestD(double p, double q, double* t0, double* t1)
{
    if (p < 0) {
        double r = q / p;
        if (r > *t1) return 0;
        if (r > *t0) *t0 = r;
    } else if (p > 0) {
        double r = q / p;
        if (r < *t0) return 0;
        if (r < *t1) *t1 = r;
    } else if (q < 0) {
        return 0;
    }
    return 1;
}

namespace {

int32_t clampI(int64_t v, int32_t lo, int32_t hi) { return (int32_t)(v < lo ? lo : v > hi ? hi : v); }

}  // namespace

int32_t qdx_geo_ClipSegmentToRect(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t xMin, int32_t yMin,
                                  int32_t xMax, int32_t yMax)
{
    int32_t t0 = 0, t1 = 1024;
    int64_t dx = (int64_t)*x1 - *x0, dy = (int64_t)*y1 - *y0;
    // qdx_geo_ClipTest takes 32-bit values; a wider difference is held at the limit, as a wrapped
    // one would change its sign.
    auto p32 = [](int64_t v) { return (int32_t)(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
    // t0 and t1 narrow from test to test. The coordinates are written only after all four pass, so
    // a result of 0 leaves them unchanged.
    if (!qdx_geo_ClipTest(p32(-dx), p32((int64_t)*x0 - xMin), &t0, &t1)) return 0;
    if (!qdx_geo_ClipTest(p32(dx), p32((int64_t)xMax - *x0), &t0, &t1)) return 0;
    if (!qdx_geo_ClipTest(p32(-dy), p32((int64_t)*y0 - yMin), &t0, &t1)) return 0;
    if (!qdx_geo_ClipTest(p32(dy), p32((int64_t)yMax - *y0), &t0, &t1)) return 0;
    int64_t ox = *x0, oy = *y0;
    int64_t nx1 = *x1, ny1 = *y1, nx0 = ox, ny0 = oy;
    // Adding 512 rounds to the nearest unit. From (0, 0) to (1000, 0) with xMax 300, t1 is 307 and
    // the end becomes 300.
    if (t1 < 1024) {
        nx1 = ox + ((dx * t1 + 512) >> 10);
        ny1 = oy + ((dy * t1 + 512) >> 10);
    }
    // One step of t is about 977 units on a segment of 1,000,000, so an end can land past the
    // edge; the clamping that follows brings it back.
    if (t0 > 0) {
        nx0 = ox + ((dx * t0 + 512) >> 10);
        ny0 = oy + ((dy * t0 + 512) >> 10);
    }
    *x0 = clampI(nx0, xMin, xMax);
    *x1 = clampI(nx1, xMin, xMax);
    *y0 = clampI(ny0, yMin, yMax);
    *y1 = clampI(ny1, yMin, yMax);
    return 1;
}

int32_t qdx_geo_ClipSegmentToRectD(double* x0, double* y0, double* x1, double* y1, double xMin, double yMin,
                                   double xMax, double yMax)
{
    double t0 = 0, t1 = 1.0;
    double dx = *x1 - *x0, dy = *y1 - *y0;
    if (!qdx_geo_ClipTestD(-dx, *x0 - xMin, &t0, &t1)) return 0;
    if (!qdx_geo_ClipTestD(dx, xMax - *x0, &t0, &t1)) return 0;
    if (!qdx_geo_ClipTestD(-dy, *y0 - yMin, &t0, &t1)) return 0;
    if (!qdx_geo_ClipTestD(dy, yMax - *y0, &t0, &t1)) return 0;
    double ox = *x0, oy = *y0;
    if (t1 < 1.0) {
        *x1 = ox + dx * t1;
        *y1 = oy + dy * t1;
    }
    if (t0 > 0) {
        *x0 = ox + dx * t0;
        *y0 = oy + dy * t0;
    }
    auto clampD = [](double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; };
    *x0 = clampD(*x0, xMin, xMax);
    *x1 = clampD(*x1, xMin, xMax);
    *y0 = clampD(*y0, yMin, yMax);
    *y1 = clampD(*y1, yMin, yMax);
    return 1;
}

int32_t qdx_geo_ClipPolylineRun(const GeoPoint* points, int32_t count, GeoRect rect, GeoPoint* out,
                                int32_t* capacity)
{
    // Cleared first so that the early and failing returns report no points.
    int32_t cap = *capacity;
    *capacity = 0;
    if (count <= 1 || cap <= 1) return 0;
    int32_t k = 0;
    if (qdx_geo_PointInRect(points[0], rect)) out[k++] = points[0];
    for (int32_t j = 1; j < count; j++) {
        bool inside = qdx_geo_PointInRect(points[j], rect);
        if (inside) {
            // The line comes in from outside, so the run opens with the entry point on the edge
            // and then the vertex.
            if (k == 0) {
                GeoPoint a = points[j - 1], b = points[j];
                if (!qdx_geo_ClipSegmentToRect(&a.x, &a.y, &b.x, &b.y, rect.xMin, rect.yMin, rect.xMax, rect.yMax))
                    return -1;
                out[k++] = a;  // the capacity is at least 2
                out[k++] = points[j];
            } else {
                out[k++] = points[j];
            }
            // Stopping here keeps k below the capacity on the next round, so there is room for the
            // exit point. Going on from j repeats this vertex as the first of the next run.
            if (k >= cap) {
                *capacity = k;
                return j;
            }
        } else if (k > 0) {
            GeoPoint a = points[j - 1], b = points[j];
            if (!qdx_geo_ClipSegmentToRect(&a.x, &a.y, &b.x, &b.y, rect.xMin, rect.yMin, rect.xMax, rect.yMax))
                return -1;
            out[k] = b;
            *capacity = k + 1;
            // The points from j on may hold another run; if j is the last point there is nothing
            // left to go on with.
            return j == count - 1 ? 0 : j;
        }
    }
    if (k > 1) *capacity = k;
    return 0;
}

int32_t qdx_geo_NearestPointOnSegment(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t px, int32_t py,
                                      int32_t* outX, int32_t* outY)
{
    double Ax = ax, Ay = ay, Bx = bx, By = by, Px = px, Py = py;
    double pa = qdx_geo_DistanceD(Px, Py, Ax, Ay), pb = qdx_geo_DistanceD(Px, Py, Bx, By);
    if (pa == 0 || pb == 0) {
        *outX = px;
        *outY = py;
        return 1;
    }
    if (qdx_geo_DistanceD(Ax, Ay, Bx, By) < 0.0001) {
        *outX = ax;
        *outY = ay;
        return 1;
    }
    // The angle is measured at the nearer end: at 90 degrees or more the foot would fall beyond
    // that end, which is then the answer. The foot cannot fall beyond the farther end.
    bool aNear = pa < pb;
    double Ex = aNear ? Ax : Bx, Ey = aNear ? Ay : By, Fx = aNear ? Bx : Ax, Fy = aNear ? By : Ay;
    if (foldedDiff(angleOf(Fx - Ex, Fy - Ey), angleOf(Px - Ex, Py - Ey)) >= HALF_PI) {
        *outX = (int32_t)Ex;
        *outY = (int32_t)Ey;
        return 1;
    }
    // Horizontal and vertical segments need their own cases, because the formula below divides by
    // k and by Bx - Ax.
    if (ay == by) {
        *outX = px;
        *outY = ay;
        return 1;
    }
    if (ax == bx) {
        *outX = ax;
        *outY = py;
        return 1;
    }
    double k = (By - Ay) / (Bx - Ax);
    // Crossing of the segment's line with its perpendicular through the point. For A (0, 0), B
    // (10, 10) and P (4, 0), k is 1 and the foot is (2, 2).
    double x = (Px / k + Ax * k + Py - Ay) / (k + 1 / k);
    double y = Ay + (x - Ax) * k;
    *outX = truncToInt(x);
    *outY = truncToInt(y);
    return 2;
}

// Takes the same path as qdx_geo_NearestPointOnSegment, but tells the two ends apart in its result
// and measures the distance to the foot before rounding.
int32_t qdx_geo_SegmentFootPoint(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by,
                                 int32_t* outX, int32_t* outY, double* distance)
{
    double Ax = ax, Ay = ay, Bx = bx, By = by, Px = px, Py = py;
    if (px == ax && py == ay) {
        *outX = ax, *outY = ay, *distance = 0;
        return 1;
    }
    if (px == bx && py == by) {
        *outX = bx, *outY = by, *distance = 0;
        return 2;
    }
    double pa = qdx_geo_DistanceD(Px, Py, Ax, Ay), pb = qdx_geo_DistanceD(Px, Py, Bx, By);
    if (ax == bx && ay == by) {
        *outX = ax, *outY = ay, *distance = pa;
        return 1;
    }
    bool aNear = pa < pb;
    double Ex = aNear ? Ax : Bx, Ey = aNear ? Ay : By, Fx = aNear ? Bx : Ax, Fy = aNear ? By : Ay;
    if (foldedDiff(angleOf(Fx - Ex, Fy - Ey), angleOf(Px - Ex, Py - Ey)) >= HALF_PI) {
        *outX = (int32_t)Ex;
        *outY = (int32_t)Ey;
        *distance = aNear ? pa : pb;
        return aNear ? 1 : 2;
    }
    if (ay == by) {
        *outX = px, *outY = ay, *distance = std::fabs(Py - Ay);
        return 3;
    }
    if (ax == bx) {
        *outX = ax, *outY = py, *distance = std::fabs(Px - Ax);
        return 3;
    }
    double k = (By - Ay) / (Bx - Ax);
    double x = (Px / k + Ax * k + Py - Ay) / (k + 1 / k);
    double y = Ay + (x - Ax) * k;
    // Nearest unit on both sides of zero: adding a half and truncating would pull a
    // negative foot point toward zero.
    *outX = truncToInt(std::floor(x + 0.5));
    *outY = truncToInt(std::floor(y + 0.5));
    *distance = qdx_geo_DistanceD(Px, Py, x, y);
    return 3;
}

double qdx_geo_PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    if ((px == ax && py == ay) || (px == bx && py == by)) return 0;
    double pa = qdx_geo_DistanceD(px, py, ax, ay);
    if (ax == bx && ay == by) return pa;
    double pb = qdx_geo_DistanceD(px, py, bx, by);
    bool aNear = pa < pb;
    double ex = aNear ? ax : bx, ey = aNear ? ay : by, fx = aNear ? bx : ax, fy = aNear ? by : ay;
    double pe = aNear ? pa : pb;
    // atan2 gives -pi..pi; foldedDiff needs 0..2 pi, hence the shift.
    double a1 = std::atan2(fy - ey, fx - ex), a2 = std::atan2(py - ey, px - ex);
    if (a1 < 0) a1 += TWO_PI;
    if (a2 < 0) a2 += TWO_PI;
    double d = foldedDiff(a1, a2);
    if (d > HALF_PI) return pe;
    // The height of a right triangle with pe as its long side: P (3, 4) against (0, 0)-(10, 0)
    // gives 5 * 0.8 = 4.
    return pe * std::sin(d);
}

int32_t qdx_geo_NearestPointOnPolyline(int32_t count, const GeoPoint* points, GeoPoint p, GeoPoint* out,
                                       int32_t* segment)
{
    if (count <= 0 || !points) return -1;
    if (count == 1) {
        // A single point is its own nearest point (no segment to read past).
        if (out) *out = points[0];
        if (segment) *segment = 0;
        return 0;
    }
    // Picks the nearest vertex first and then tries only the segments that touch it. Equal
    // distances keep the earlier vertex.
    int32_t best = 0, bestD = qdx_geo_PlanarDistance(points[0].x, points[0].y, p.x, p.y);
    for (int32_t i = 1; i < count; i++) {
        int32_t d = qdx_geo_PlanarDistance(points[i].x, points[i].y, p.x, p.y);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    GeoPoint f{};
    int32_t seg;
    if (best > 0 && best < count - 1) {
        GeoPoint f1{}, f2{};
        const GeoPoint &a = points[best - 1], &b = points[best], &c = points[best + 1];
        qdx_geo_NearestPointOnSegment(a.x, a.y, b.x, b.y, p.x, p.y, &f1.x, &f1.y);
        qdx_geo_NearestPointOnSegment(b.x, b.y, c.x, c.y, p.x, p.y, &f2.x, &f2.y);
        if (qdx_geo_PlanarDistance(f2.x, f2.y, p.x, p.y) < qdx_geo_PlanarDistance(f1.x, f1.y, p.x, p.y)) {
            f = f2;
            seg = best;
        } else {
            f = f1;
            seg = best - 1;
        }
    } else {
        // An end vertex touches one segment only; for the last vertex that is number count - 2.
        seg = best == 0 ? 0 : best - 1;
        const GeoPoint &a = points[seg], &b = points[seg + 1];
        qdx_geo_NearestPointOnSegment(a.x, a.y, b.x, b.y, p.x, p.y, &f.x, &f.y);
    }
    if (out) *out = f;
    if (segment) *segment = seg;
    return 0;
}

int32_t qdx_geo_PolylineDistance(int32_t px, int32_t py, int32_t threshold, const GeoPoint* points, int32_t count)
{
    if (count < 1 || !points) return 0;
    if (count == 1) return (int32_t)(absl64((int64_t)px - points[0].x) + absl64((int64_t)py - points[0].y));
    double best = 99999999999.0;
    for (int32_t i = 0; i + 1 < count; i++) {
        double d = qdx_geo_PointSegmentDistance(px, py, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
        if (d < best) best = d;
        if (best <= 0.00001) return 0;
        if (best < threshold) break;
    }
    return (int32_t)best;
}

void qdx_geo_PointAlongLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t distance, int32_t* outX,
                            int32_t* outY)
{
    bool toward = distance > 0;
    double d = std::fabs((double)distance);
    // A vertical line has no slope. Coinciding points come here as well and are treated as
    // pointing toward larger y.
    if (x1 == x2) {
        bool up = (y2 >= y1) == toward;
        *outX = x1;
        *outY = truncToInt(y1 + (up ? d : -d));
        return;
    }
    double k = ((double)y2 - y1) / ((double)x2 - x1);
    // The share of the distance along x. From (0, 0) toward (3, 4) a distance of 10 gives 6 and so
    // the point (6, 8); -10 gives (-6, -8).
    double s = d / std::sqrt(k * k + 1);
    bool right = (x2 > x1) == toward;
    double x = x1 + (right ? s : -s);
    double y = (x - x1) * k + y1;
    *outX = truncToInt(x);
    *outY = truncToInt(y);
}

namespace {

int64_t fixedMul(int64_t v, int32_t f)
{
    // Larger values are shifted before the product, which loses their low ten bits: 3,000,000 with
    // a factor of 512 gives 1,499,648, not 1,500,000.
    if (absl64(v) <= 0x1ffffe) return (v * f) >> 10;
    return (v >> 10) * f;
}

}  // namespace

// Turns (x, y) about (cx, cy): (10, 0) about the origin with sine 1024 and cosine 0 gives (0, 10).
// Both factors must belong to one angle, or the distance from the centre changes.
void qdx_geo_RotatePointFixed(int32_t cx, int32_t cy, int32_t sine, int32_t cosine, int32_t x, int32_t y,
                              int32_t* outX, int32_t* outY)
{
    int64_t dx = (int64_t)x - cx, dy = (int64_t)y - cy;
    *outX = (int32_t)(cx + fixedMul(dx, cosine) - fixedMul(dy, sine));
    *outY = (int32_t)(cy + fixedMul(dx, sine) + fixedMul(dy, cosine));
}

void qdx_geo_RotatedRectBounds(int32_t cx, int32_t cy, int32_t sine, int32_t cosine, GeoRect* r)
{
    const int32_t xs[4] = {r->xMin, r->xMin, r->xMax, r->xMax}, ys[4] = {r->yMin, r->yMax, r->yMin, r->yMax};
    // Starts inside out so that the first corner sets all four bounds; that is why the tests below
    // are separate ifs without else.
    GeoRect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < 4; i++) {
        int32_t x, y;
        qdx_geo_RotatePointFixed(cx, cy, sine, cosine, xs[i], ys[i], &x, &y);
        if (x < b.xMin) b.xMin = x;
        if (x > b.xMax) b.xMax = x;
        if (y < b.yMin) b.yMin = y;
        if (y > b.yMax) b.yMax = y;
    }
    *r = b;
}

bool qdx_geo_SegmentsIntersect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                               int32_t y4)
{
    // Zero when the directions are parallel. Otherwise na / d and nb / d are the positions of the
    // crossing on the two segments, 0 at the start and 1 at the end.
    int64_t d = ((int64_t)x2 - x1) * ((int64_t)y4 - y3) - ((int64_t)y2 - y1) * ((int64_t)x4 - x3);
    int64_t na = ((int64_t)x4 - x3) * ((int64_t)y1 - y3) - ((int64_t)y4 - y3) * ((int64_t)x1 - x3);
    int64_t nb = ((int64_t)x2 - x1) * ((int64_t)y1 - y3) - ((int64_t)y2 - y1) * ((int64_t)x1 - x3);
    if (d == 0) {
        if (na != 0) return false;
        int32_t lo = x1 < x2 ? x1 : x2, hi = x1 < x2 ? x2 : x1;
        return (x3 >= lo && x3 <= hi) || (x4 >= lo && x4 <= hi);
    }
    // Comparing with d avoids a division and keeps the end points in. A negative d turns the
    // comparisons round: (0, 0)-(4, 4) and (0, 4)-(4, 0) give d -32 and na, nb -16, a hit halfway.
    if (d > 0) return na >= 0 && na <= d && nb >= 0 && nb <= d;
    return na <= 0 && na >= d && nb <= 0 && nb >= d;
}

bool qdx_geo_SegmentsCrossD(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    double d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    // Nearly parallel segments count as not crossing, even when they lie on one line.
    if (std::fabs(d) < 1e-7) return false;
    double na = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3);
    double nb = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
    double ua = na / d, ub = nb / d;
    // End points are left out, by a margin of 1e-7 on the second segment.
    return ua > 0 && ua < 1 && ub >= 1e-7 && ub - 1 <= -1e-7;
}

bool qdx_geo_SegmentIntersectsRect(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int32_t x1, int32_t y1,
                                   int32_t x2, int32_t y2)
{
    GeoRect r{xMin, yMin, xMax, yMax};
    // After this both ends are outside, and the segment can only reach the rectangle by crossing
    // its outline.
    if (qdx_geo_PointInRect(GeoPoint{x1, y1}, r) || qdx_geo_PointInRect(GeoPoint{x2, y2}, r)) return true;
    const double edges[4][4] = {{(double)xMin, (double)yMin, (double)xMin, (double)yMax},
                                {(double)xMax, (double)yMin, (double)xMax, (double)yMax},
                                {(double)xMin, (double)yMin, (double)xMax, (double)yMin},
                                {(double)xMin, (double)yMax, (double)xMax, (double)yMax}};
    for (auto& e : edges)
        if (qdx_geo_SegmentsCrossD(e[0], e[1], e[2], e[3], x1, y1, x2, y2)) return true;
    return false;
}

double qdx_geo_Atan2D(double y, double x)
{
    // A vector this short has no useful direction, so 0 stands in for it.
    if (std::fabs(x) < 0.0001 && std::fabs(y) < 0.0001) return 0.0;
    return std::atan2(y, x);
}
