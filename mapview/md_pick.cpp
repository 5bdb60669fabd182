// Picking queries of the map screens and guidance: conversions between screen and map
// points for an explicit view, the distance from a point to the planned route, and the
// displayed roads nearest to a point.
#include <cstring>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapview/md_internal.h"
#include "mapview/md_roadwalk.h"
#include "routing/rp.h"

namespace {

// The tile list is a byte-sized block of int32_t entries, four bytes each, so this is how many
// tiles fit. Each query passes it in as the count limit and gets the number actually collected
// back in the same variable.
const int kTileCapacity = MD_TILE_LIST_BYTES / 4;
// Stands for "no route to measure". It exceeds the distance between any two points with 32-bit
// coordinates (about 6.1e9 units), so the first segment measured replaces it.
const double kNoDistance = 99999999999.0;

// Builds a view purely from the arguments; the map's current view is not read, so the conversions
// below work without a rendered frame. Mind the order: heading comes last here, but goes before
// the pitch flag and pitch in the setup call. Any nonzero pitchFlag counts as 1.
void SetupExplicitView(int32_t cx, int32_t cy, int32_t l, int32_t t, int32_t r, int32_t b, int32_t ax, int32_t ay,
                       int32_t scale, int pitchFlag, int pitch, int heading, ViewTransform* v)
{
    ViewportRecord vp = qdx_md_MakeViewportRecord(l, t, r, b, ax, ay);
    std::memset(v, 0, sizeof *v);
    qdx_md_SetupView(cx, cy, &vp, scale, heading, pitchFlag ? 1 : 0, pitch, v, nullptr);
}

// Saturates instead of letting the cast wrap: 40000 becomes 32767, where a plain cast would give
// -25536 and put a point far to the right on the left side.
int16_t Clamp16(int32_t v) { return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
int32_t Clamp32(int64_t v) { return (int32_t)(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// The part's points as GeoPoints in the caller's buffer (at most 2000).
int32_t PartPoints(const MdMapObject& o, GeoPoint* out)
{
    // A part with too many points is dropped whole, not cut short, since the caller's buffer could
    // not hold it. Callers see 0 and skip it through their n < 2 test.
    if (!o.xy || o.count < 1 || o.count > MD_MAX_PART_POINTS) return 0;
    // The coordinates lie interleaved as x, y pairs, so point 3 is read from entries 6 and 7.
    for (int32_t i = 0; i < o.count; i++) out[i] = GeoPoint{o.xy[2 * i], o.xy[2 * i + 1]};
    return o.count;
}

// Describes one road part as a pick result. The record is cleared first, so a road without a name
// leaves an all-zero name and nothing survives from an earlier, farther candidate.
void FillResult(PickResult* r, const MdRoadPart& rp, int32_t distance)
{
    std::memset(r, 0, sizeof *r);
    r->tile = rp.part->tile;
    r->offset = rp.part->offset;
    r->link = rp.part->link;
    r->kind = 2;
    // Takes bits 6 and 7 of the road flags here and bits 8 to 11 below. With flags 0x0540,
    // flagBits is 1 and classBits is 5.
    r->flagBits = (int16_t)((rp.part->roadFlags >> 6) & 3);
    r->classBits = (int16_t)((rp.part->roadFlags >> 8) & 15);
    if (rp.obj.name)
        for (int i = 0; i < 19 && rp.obj.name[i]; i++) {
            // The name is stored as 16-bit units, low byte first, whatever the byte order of the
            // machine. At most 19 units are copied, filling bytes 0 to 37; the loop ends earlier
            // at a zero unit.
            r->name[2 * i] = (uint8_t)(rp.obj.name[i] & 0xFF);
            r->name[2 * i + 1] = (uint8_t)(rp.obj.name[i] >> 8);
        }
    r->distance = distance;
}

// Cheap rejection by bounding box, done before the costlier distance to each segment of the part.
bool BoxMeets(const MdMapObject& o, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return qdx_md_RectsMeet(o.minX, o.minY, o.maxX, o.maxY, x0, y0, x1, y1);
}

}  // namespace

int32_t qdx_md_ScreenToGeo(int32_t cx, int32_t cy, int32_t l, int32_t t, int32_t r, int32_t b, int32_t ax, int32_t ay,
                           int32_t scale, int pitchFlag, int pitch, int heading, int32_t sx, int32_t sy, int32_t* x,
                           int32_t* y)
{
    ViewTransform v;
    SetupExplicitView(cx, cy, l, t, r, b, ax, ay, scale, pitchFlag, pitch, heading, &v);
    return qdx_md_ScreenToWorld(&v, sx, sy, x, y);
}

int32_t qdx_md_GeoToScreen(int32_t cx, int32_t cy, int32_t l, int32_t t, int32_t r, int32_t b, int32_t ax, int32_t ay,
                           int32_t scale, int pitchFlag, int pitch, int heading, int32_t x, int32_t y, int16_t* sx,
                           int16_t* sy)
{
    // The result code comes from the projection unchanged. A point far off the screen is clamped
    // to the 16-bit range, so an output of 32767 or -32768 may be a limit, not a position. Either
    // output pointer may be null.
    ViewTransform v;
    SetupExplicitView(cx, cy, l, t, r, b, ax, ay, scale, pitchFlag, pitch, heading, &v);
    int32_t ox = 0, oy = 0;
    int32_t rc = qdx_md_WorldToScreen(&v, x, y, &ox, &oy);
    if (sx) *sx = Clamp16(ox);
    if (sy) *sy = Clamp16(oy);
    return rc;
}

// The end points are passed by address because the clip may move them; a caller that needs the
// original segment must keep its own copy.
int32_t qdx_md_IsSegmentVisible(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t xMin, int32_t yMin,
                                int32_t xMax, int32_t yMax)
{
    return qdx_geo_ClipSegmentToRect(x0, y0, x1, y1, xMin, yMin, xMax, yMax);
}

int32_t qdx_md_ClipSegmentToView(int32_t cx, int32_t cy, int32_t l, int32_t t, int32_t r, int32_t b, int32_t ax,
                                 int32_t ay, int32_t scale, int pitchFlag, int pitch, int heading, int32_t x0,
                                 int32_t y0, int32_t x1, int32_t y1, int16_t* sx0, int16_t* sy0, int16_t* sx1,
                                 int16_t* sy1)
{
    ViewTransform v;
    SetupExplicitView(cx, cy, l, t, r, b, ax, ay, scale, pitchFlag, pitch, heading, &v);
    // Clipping is done in map coordinates against the view's geographic bounds, and the moved ends
    // are what gets projected below. When nothing of the segment is inside, the function returns 0
    // and leaves the four outputs untouched.
    if (!qdx_md_IsSegmentVisible(&x0, &y0, &x1, &y1, v.geoMinX, v.geoMinY, v.geoMaxX, v.geoMaxY)) return 0;
    int32_t ax0 = 0, ay0 = 0, ax1 = 0, ay1 = 0;
    qdx_md_WorldToScreen(&v, x0, y0, &ax0, &ay0);
    qdx_md_WorldToScreen(&v, x1, y1, &ax1, &ay1);
    if (sx0) *sx0 = Clamp16(ax0);
    if (sy0) *sy0 = Clamp16(ay0);
    if (sx1) *sx1 = Clamp16(ax1);
    if (sy1) *sy1 = Clamp16(ay1);
    return 1;
}

int32_t qdx_md_GeoToScreenPrecise(int32_t cx, int32_t cy, int32_t l, int32_t t, int32_t r, int32_t b, int32_t ax,
                                  int32_t ay, int32_t scale, int pitchFlag, int pitch, int heading, int32_t x,
                                  int32_t y, int16_t* sx, int16_t* sy)
{
    ViewTransform v;
    SetupExplicitView(cx, cy, l, t, r, b, ax, ay, scale, pitchFlag, pitch, heading, &v);
    int32_t ox = 0, oy = 0;
    int32_t rc = qdx_md_WorldToScreenPrecise(&v, x, y, &ox, &oy);
    if (sx) *sx = Clamp16(ox);
    if (sy) *sy = Clamp16(oy);
    return rc;
}

// Unlike the explicit-view conversions, this uses a view the caller already has and hands back
// full 32-bit coordinates without clamping. Returns -1 without a view.
int32_t qdx_md_ConvertPointPrecise(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    if (!view) return -1;
    return qdx_md_WorldToScreenPrecise(view, x, y, sx, sy);
}

// Linear search that reports the first match when the value occurs twice. On a miss the index is
// set to count, one past the last entry; a null list is treated as having no match.
int32_t qdx_md_FindInList(int32_t value, int32_t count, const int32_t* list, int32_t* index)
{
    for (int32_t i = 0; i < count && list; i++)
        if (list[i] == value) {
            if (index) *index = i;
            return 1;
        }
    if (index) *index = count;
    return 0;
}

// Walks the legs of the planned route and returns the smallest distance to any segment. As soon as
// a segment is closer than nearEnough its distance is returned, so such a result means "close
// enough" and a later segment may be closer still. Pass 0 to get the true minimum.
double qdx_md_DistanceToRoute(int32_t x, int32_t y, double nearEnough)
{
    const MapViewState* mv = qdx_md_GetMapView();
    const PlannedRoute* route = mv ? mv->env.plannedRoute : nullptr;
    double best = kNoDistance;
    if (!route || !route->present || route->legCount < 1) return best;
    int32_t legs = route->legCount > (int32_t)RP_MAX_LEGS ? (int32_t)RP_MAX_LEGS : route->legCount;
    // A first leg without points means there is no route to measure, even if later legs have some.
    // A later leg without points is still measured, as the straight line from its start to its
    // end.
    if (qdx_rp_LegPointCount(&route->legs[0]) < 1) return best;
    for (int32_t l = 0; l < legs; l++) {
        const RouteLeg& leg = route->legs[l];
        int32_t n = qdx_rp_LegPointCount(&leg);
        // A one-point leg is a piece of a single link with no node between its ends.
        if (n == 1 || (n > 0 && !leg.points)) continue;
        double ax = leg.start.x, ay = leg.start.y;
        // Runs to n inclusive, because n nodes between start and end make n + 1 segments. With n =
        // 3 the segments are start to node 0, node 0 to 1, node 1 to 2, and node 2 to end.
        for (int32_t i = 0; i <= n; i++) {
            double bx = i < n ? leg.points[i].nodeX : leg.end.x;
            double by = i < n ? leg.points[i].nodeY : leg.end.y;
            double d = qdx_geo_PointSegmentDistance(x, y, ax, ay, bx, by);
            if (d < nearEnough) return d;
            if (d < best) best = d;
            ax = bx;
            ay = by;
        }
    }
    return best;
}

// Collects road parts within a radius, in the order the walk meets them and not sorted by
// distance. Each part takes its own entry, so a road split into several parts can appear more than
// once. Unused entries stay zero.
int32_t qdx_md_PickNearestRoadGeo(int32_t x, int32_t y, int32_t radiusMetres, PickResult* results, int32_t capacity)
{
    if (capacity <= 0 || !results) return 0;
    std::memset(results, 0, sizeof(PickResult) * (size_t)capacity);
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !mv->env.store || mv->mainView.scale <= 0 || mv->mainView.unitsPerPixelX <= 0) return 0;
    MapDataStore* store = mv->env.store;
    double mx = 0, my = 0;
    if (qdx_geo_MetresPerUnitD(x, y, &mx, &my) != 0 || mx <= 0) return 0;
    // Converts the radius to map units at this point: 100 metres at 0.5 metres per unit gives 200.
    // The distances stored in the results are in these units too, not in metres.
    int32_t h = (int32_t)(radiusMetres / mx);
    int32_t* tiles = static_cast<int32_t*>(qdx_mdb_Alloc(store, MD_TILE_LIST_BYTES));
    GeoPoint* pts = static_cast<GeoPoint*>(qdx_mdb_Alloc(store, MD_POINT_BUFFER_BYTES));
    int32_t found = 0;
    if (tiles && pts) {
        int32_t count = kTileCapacity;
        if (qdx_mdb_CollectTilesInRect(store, 1, 1, x - h, y - h, x + h, y + h, &count, tiles) != MDB_OK) count = 0;
        for (int32_t i = 0; i < count && found < capacity; i++)
            qdx_md_WalkRoadParts(store, tiles[i], [&](const MdRoadPart& rp) {
                int32_t n = PartPoints(rp.obj, pts);
                if (n < 2 || !BoxMeets(rp.obj, x - h, y - h, x + h, y + h)) return false;
                int32_t d = qdx_geo_PolylineDistance(x, y, h, pts, n);
                if (d >= h) return false;
                FillResult(&results[found++], rp, d);
                // Stops the walk inside the current tile once the array is full; the loop
                // condition then keeps the next tile from writing past its end.
                return found >= capacity;
            });
    }
    if (tiles) qdx_mdb_Free(store, tiles);
    if (pts) qdx_mdb_Free(store, pts);
    return found;
}

int32_t qdx_md_PickNearestObject(int32_t x, int32_t y, int32_t tolerancePixels, uint8_t name[40], int32_t* distance)
{
    if (name) std::memset(name, 0, 40);
    if (distance) *distance = 2147483647;
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !mv->env.store) return 0;
    const ViewTransform& view = mv->mainView;
    const int32_t ux = view.unitsPerPixelX, uy = view.unitsPerPixelY;
    if (view.scale <= 0 || ux <= 0 || uy <= 0) return 0;
    MapDataStore* store = mv->env.store;
    // A tolerance below 1 falls back to 10 pixels. At 20 units per pixel that accepts roads closer
    // than 200 units and ends the search below 80.
    const int32_t t = tolerancePixels < 1 ? 10 : tolerancePixels;
    const int64_t tolerance = (int64_t)t * ux, nearEnough = (int64_t)4 * ux;
    // The tolerance names a point in a town crowded with roads: the nearest road within it
    // names the point, not the first one met, and only one within 4 pixels ends the search.
    // Roads without a name (service roads, paths) count as well: a point on one of them
    // lies on no named road, and a street further off must not name it.
    MdRect box{Clamp32((int64_t)x - tolerance), Clamp32((int64_t)y - (int64_t)t * uy),
               Clamp32((int64_t)x + tolerance), Clamp32((int64_t)y + (int64_t)t * uy)};
    int32_t* tiles = static_cast<int32_t*>(qdx_mdb_Alloc(store, MD_TILE_LIST_BYTES));
    if (!tiles) return 0;
    GeoPoint* pts = static_cast<GeoPoint*>(qdx_mdb_Alloc(store, MD_POINT_BUFFER_BYTES));
    int32_t count = kTileCapacity;
    int32_t best = 2147483647;
    PickResult found{};
    if (pts && qdx_md_FetchViewTilesRect(1, &view, &box, tiles, &count) == MD_OK) {
        bool done = false;
        for (int32_t i = 0; i < count && !done; i++)
            done = qdx_md_WalkRoadParts(store, tiles[i], [&](const MdRoadPart& rp) {
                int32_t n = PartPoints(rp.obj, pts);
                if (n < 2 || !BoxMeets(rp.obj, box.left, box.top, box.right, box.bottom)) return false;
                int32_t d = qdx_geo_PolylineDistance(x, y, (int32_t)nearEnough, pts, n);
                if (d >= best || d >= tolerance) return false;
                best = d;
                FillResult(&found, rp, d);
                // Shrinks the box to the best distance so far, so later parts that cannot be
                // nearer fail the box test without being measured. After a hit at 150 units only
                // parts reaching within 150 units are looked at. The tile list is already fixed
                // and does not change.
                box = MdRect{Clamp32((int64_t)x - d), Clamp32((int64_t)y - d), Clamp32((int64_t)x + d),
                             Clamp32((int64_t)y + d)};
                return d < nearEnough || d == 0;
            });
    }
    if (pts) qdx_mdb_Free(store, pts);
    qdx_mdb_Free(store, tiles);
    // Covers a failed point buffer, a failed tile fetch and no road in reach alike: the outputs
    // keep the cleared name and the maximum distance set at the start.
    if (best == 2147483647) return 0;
    if (name) std::memcpy(name, found.name, sizeof found.name);
    if (distance) *distance = best;
    return 1;
}

// Returns 1 with the nearest road filled in, 0 when there is none or a buffer could not be
// allocated, and otherwise the error code of the tile fetch. With filterCount above 0 only roads
// whose class code is in the list are considered.
int32_t qdx_md_PickNearestRoad(int32_t x, int32_t y, int32_t tolerancePixels, int32_t filterCount,
                               const int32_t* filterList, PickResult* result)
{
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !mv->env.store || mv->mainView.scale <= 0 || mv->mainView.unitsPerPixelX <= 0) return 0;
    MapDataStore* store = mv->env.store;
    const ViewTransform& view = mv->mainView;
    int32_t tol = tolerancePixels * view.unitsPerPixelX;
    // The smaller of the tolerance and one pixel, in map units. With a tolerance of 0 this is 0
    // and no distance is below it, which is why the early stop also tests for d == 0.
    const int32_t underPen = tol < view.unitsPerPixelX ? tol : view.unitsPerPixelX;
    int32_t* tiles = static_cast<int32_t*>(qdx_mdb_Alloc(store, MD_TILE_LIST_BYTES));
    GeoPoint* pts = static_cast<GeoPoint*>(qdx_mdb_Alloc(store, MD_POINT_BUFFER_BYTES));
    int32_t rc = 0;
    if (tiles && pts) {
        int32_t count = kTileCapacity;
        rc = qdx_md_FetchViewTiles(1, &view, tiles, &count);
        if (rc == MD_OK) {
            int32_t best = 2147483647;
            // Starts from the whole view, so a road beyond the tolerance can still be the nearest;
            // the distance in the result tells the caller how far it lies.
            int32_t bx0 = view.geoMinX, by0 = view.geoMinY, bx1 = view.geoMaxX, by1 = view.geoMaxY;
            bool done = false;
            for (int32_t i = 0; i < count && !done; i++)
                done = qdx_md_WalkRoadParts(store, tiles[i], [&](const MdRoadPart& rp) {
                    if (filterCount > 0 && !qdx_md_FindInList(rp.obj.classCode, filterCount, filterList, nullptr))
                        return false;
                    int32_t n = PartPoints(rp.obj, pts);
                    if (n < 2 || !BoxMeets(rp.obj, bx0, by0, bx1, by1)) return false;
                    int32_t d = qdx_geo_PolylineDistance(x, y, 0, pts, n);
                    // On a tie the part met first stays, since an equal distance does not replace
                    // it.
                    if (d >= best) return false;
                    best = d;
                    FillResult(result, rp, d);
                    bx0 = x - d, by0 = y - d, bx1 = x + d, by1 = y + d;
                    // The road under the pen, not the first one within the tolerance: a
                    // tolerant pen in a town reaches several roads, and the one avoided must
                    // be the one tapped. Only a road within a pixel of the point (and of the
                    // tolerance) ends the search early.
                    return d < underPen || d == 0;
                });
            rc = best < 2147483647 ? 1 : 0;
            if (!rc) std::memset(result, 0, sizeof *result);
        } else {
            // A view without tiles is an ordinary "no road here", not an error.
            rc = rc == MD_ERR_NO_TILES ? 0 : rc;
        }
    }
    if (tiles) qdx_mdb_Free(store, tiles);
    if (pts) qdx_mdb_Free(store, pts);
    return rc;
}
