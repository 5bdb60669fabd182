// Distances for the searches around a point, in whole metres with 32-bit integers: the
// coordinate units of each axis are turned into metres with a scale factor taken once at
// the search point (units in 1024 metres), so a distance costs one division per axis and
// one integer square root. A difference of 31600 m or more on an axis gives the far value,
// because the sum of the squares must stay inside a signed 32-bit value.
#include <cstdlib>

#include "mapdata/geo.h"
#include "search/sch.h"

namespace {

// Each axis passes on at most 31599 m, and 2 * 31599 * 31599 = 1,996,993,602 still fits a signed
// 32-bit value.
const int32_t kAxisLimit = 31600;

int32_t toMetres(int32_t d, int32_t scale)
{
    // At a scale of 33200, 3320 units give 3320 * 1024 / 33200 = 102 m. Callers must rule out a
    // zero scale first.
    return (int32_t)(((int64_t)d * 1024) / scale);  // truncates toward zero
}

}  // namespace

int32_t qdx_sch_ScaleFactors(int32_t x, int32_t y, int32_t* xScale, int32_t* yScale)
{
    // Starting from 0 makes an axis without a positive size end with scale 0, which the distance
    // functions take as "no scale". For example, 0.03125 metres per unit gives 1024 / 0.03125 =
    // 32768.
    double mx = 0, my = 0;
    int32_t rc = qdx_geo_MetresPerUnitD(x, y, &mx, &my);
    *xScale = mx > 0 ? (int32_t)(1024.0 / mx) : 0;
    *yScale = my > 0 ? (int32_t)(1024.0 / my) : 0;
    return rc;
}

int32_t qdx_sch_ScaledDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t xScale, int32_t yScale)
{
    if (xScale == 0 || yScale == 0) return SCH_FAR;
    int64_t dx = std::llabs(((int64_t)x1 - x0) * 1024 / xScale);
    int64_t dy = std::llabs(((int64_t)y1 - y0) * 1024 / yScale);
    if (dx >= kAxisLimit || dy >= kAxisLimit) return SCH_FAR;
    return qdx_geo_ISqrt((int32_t)(dx * dx + dy * dy));
}

int32_t qdx_sch_RectDistance(int32_t x, int32_t y, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax,
                             int32_t xScale, int32_t yScale)
{
    bool left = x < xMin, right = x > xMax, below = y < yMin, above = y > yMax;
    // Diagonally outside, the nearest point of the rectangle is its corner, so both axes count.
    if (left && below) return qdx_sch_ScaledDistance(x, y, xMin, yMin, xScale, yScale);
    if (left && above) return qdx_sch_ScaledDistance(x, y, xMin, yMax, xScale, yScale);
    if (right && above) return qdx_sch_ScaledDistance(x, y, xMax, yMax, xScale, yScale);
    if (right && below) return qdx_sch_ScaledDistance(x, y, xMax, yMin, xScale, yScale);
    if (!left && !right && !below && !above) return 0;
    // Beside an edge only one axis counts. No squares are summed here, so the axis limit is not
    // applied.
    if (left || right) {
        if (xScale == 0) return SCH_FAR;
        return toMetres(left ? xMin - x : x - xMax, xScale);
    }
    if (yScale == 0) return SCH_FAR;
    return toMetres(below ? yMin - y : y - yMax, yScale);
}

int32_t qdx_sch_RectInRadius(int32_t x, int32_t y, int32_t radius, int32_t xMin, int32_t yMin, int32_t xMax,
                             int32_t yMax, int32_t xScale, int32_t yScale)
{
    // Turns the radius into units per axis for a cheap box test before the exact distance: 500 m
    // at scale 33000 is 500 * 33000 >> 10 = 16113 units.
    int64_t hx = ((int64_t)radius * xScale) >> 10, hy = ((int64_t)radius * yScale) >> 10;
    if (x + hx < xMin || xMax < x - hx || y + hy < yMin || yMax < y - hy) return 0;
    // The comparison is strict, so a rectangle exactly at the radius is outside, and a radius of 0
    // matches nothing.
    return qdx_sch_RectDistance(x, y, xMin, yMin, xMax, yMax, xScale, yScale) < radius ? 1 : 0;
}

int32_t qdx_sch_UnitDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int64_t dx = std::llabs((int64_t)x1 - x0), dy = std::llabs((int64_t)y1 - y0);
    int32_t halvings = 0;
    // Both axes are halved together to keep their ratio until the squares fit 32 bits. A dx of
    // 100000 becomes 25000 after two halvings, and the root is shifted back by two; the dropped
    // low bits make large results approximate.
    while ((dx > dy ? dx : dy) > 32000) {
        dx >>= 1;
        dy >>= 1;
        if (++halvings >= 32) return 0;
    }
    return (int32_t)((int64_t)qdx_geo_ISqrt((int32_t)(dx * dx + dy * dy)) << halvings);
}

void qdx_sch_SortTilesByDistance(int32_t x, int32_t y, int32_t count, TileId* tiles)
{
    auto centreDistance = [&](TileId t) {
        int32_t x0, y0, x1, y1;
        qdx_mdb_TileRectOfId(t, &x0, &y0, &x1, &y1);
        return qdx_sch_UnitDistance(x, y, (int32_t)(((int64_t)x0 + x1) / 2), (int32_t)(((int64_t)y0 + y1) / 2));
    };
    // Bubble sort that ends with the first pass without a swap. The strict comparison leaves
    // equally distant tiles in their order, and without it equal tiles would swap forever.
    bool swapped = true;
    while (swapped && tiles) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; i++) {
            if (centreDistance(tiles[i + 1]) < centreDistance(tiles[i])) {
                TileId t = tiles[i];
                tiles[i] = tiles[i + 1];
                tiles[i + 1] = t;
                swapped = true;
            }
        }
    }
}

double qdx_sch_DistancePointPolyline(int32_t x, int32_t y, int32_t margin, int32_t radius, const GeoPoint* points,
                                     int32_t count, int32_t xScale, int32_t yScale)
{
    // Twice the radius stands for "nothing near": it is returned for missing scales or points, for
    // fewer than two points, and when no segment comes closer.
    double best = 2.0 * radius;
    if (xScale == 0 || yScale == 0 || !points) return best;
    int64_t grow = 2LL * margin;
    for (int32_t i = 0; i + 1 < count; i++) {
        GeoPoint a = points[i], b = points[i + 1];
        int64_t x0 = (a.x < b.x ? a.x : b.x) - grow, x1 = (a.x < b.x ? b.x : a.x) + grow;
        int64_t y0 = (a.y < b.y ? a.y : b.y) - grow, y1 = (a.y < b.y ? b.y : a.y) + grow;
        double candidate = 2.0 * radius;
        // Only segments whose box, grown by twice the margin in coordinate units, holds the point
        // are measured.
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
            // The ends are moved so that the search point is the origin, then scaled to whole
            // metres per axis, which lets the plane segment distance be used.
            double ax = (double)((((int64_t)a.x - x) * 1024) / xScale);
            double ay = (double)((((int64_t)a.y - y) * 1024) / yScale);
            double bx = (double)((((int64_t)b.x - x) * 1024) / xScale);
            double by = (double)((((int64_t)b.y - y) * 1024) / yScale);
            candidate = qdx_geo_PointSegmentDistance(0, 0, ax, ay, bx, by);
        }
        if (candidate < best) best = candidate;
    }
    return best;
}
