// Road and object queries over the layer views of the map data store (see mdb_query.h):
// road shapes and names, the nearest road, the links near a point, the nearest named point,
// the tiles under a polygon and location codes. The road network's topology (nodes, link
// lists, twins) is read in mdb_topology.cpp, the hierarchy of levels in mdb_roadnet.cpp.
//
// Road layer (view 2): items of kind 5 whose parts are 24-byte road records; a road's id is
// its place in the road table, so a lookup first tries that place and only then scans the
// items. Road network (view 5): the road block's records (bounding boxes, one-way codes).
//
// The distance of the nearest-road search is measured in metres around the search point:
// segment ends are turned into metres with the units per 1024 m at the point, which keeps
// the arithmetic local and cheap; a segment only counts when its bounding box, widened by
// twice the search half size, holds the point.
#include "mapdata/mdb_query.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_query_internal.h"

namespace {

struct Box {
    int32_t x0, y0, x1, y1;
};

bool Overlaps(Box a, Box b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

Box RoadBox(const TileLayerView* v, const uint8_t* rec)
{
    Box b;
    qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(rec + MDB_RR_BBOX), qdx_core_GetLeU16(rec + MDB_RR_BBOX + 2), &b.x0, &b.y0);
    qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(rec + MDB_RR_BBOX + 4), qdx_core_GetLeU16(rec + MDB_RR_BBOX + 6), &b.x1, &b.y1);
    return b;
}

// Decodes up to cap points of a road record; returns how many.
int32_t RoadPoints(const TileLayerView* v, const RoadTables& t, const uint8_t* rec, GeoPoint* out, int32_t cap)
{
    uint32_t n = qdx_core_GetLeU16(rec + MDB_RR_POINTS);
    uint64_t ofs = qdx_core_GetLeU32(rec + MDB_RR_POINT_OFS);
    if (!t.points || ofs + 4ull * n > t.pointBytes) return 0;
    int32_t k = 0;
    for (uint32_t i = 0; i < n && k < cap; i++, k++) {
        const uint8_t* p = t.points + ofs + 4ull * i;
        qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(p), qdx_core_GetLeU16(p + 2), &out[k].x, &out[k].y);
    }
    return k;
}

// The road record with an id: at its place in the table, else among the items' parts.
const uint8_t* FindRoad(TileLayerView* v, const RoadTables& t, int32_t id)
{
    if (id >= 1 && (uint32_t)id <= t.roadCount) {
        const uint8_t* r = t.roads + (id - 1) * MDB_ROAD_RECORD_BYTES;
        if (qdx_core_GetLeU16(r + MDB_RR_ID) == id) return r;
    }
    int32_t items = 0;
    qdx_mdb_LayerItemCount(v, &items);
    for (int32_t i = 0; i < items; i++) {
        if (qdx_mdb_LayerItemAt(i, v) != MDB_OK || v->itemKind != MDB_KIND_ROAD) continue;
        while (const uint8_t* p = qdx_mdb_LayerNextPart(v))
            if ((uint64_t)(p - v->block) + MDB_ROAD_RECORD_BYTES <= v->length && qdx_core_GetLeU16(p + MDB_RR_ID) == id)
                return p;
    }
    return nullptr;
}

void UnitsPer1024(int32_t x, int32_t y, int32_t* ux, int32_t* uy, double* mx, double* my)
{
    *mx = *my = 0;
    qdx_geo_MetresPerUnitD(x, y, mx, my);
    *ux = *mx > 0 ? (int32_t)(1024.0 / *mx) : 0;
    *uy = *my > 0 ? (int32_t)(1024.0 / *my) : 0;
}

void TileCentre(TileId t, int64_t* cx, int64_t* cy)
{
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(t, &x0, &y0, &x1, &y1);
    *cx = ((int64_t)x0 + x1) / 2;
    *cy = ((int64_t)y0 + y1) / 2;
}

// Tiles of a category and level covering a box, nearest first.
int32_t CollectNear(MapDataStore* s, int32_t category, int32_t level, Box b, int32_t x, int32_t y, TileId* tiles,
                    int32_t cap)
{
    int32_t count = cap;
    if (qdx_mdb_CollectTilesInRect(s, category, level, b.x0, b.y0, b.x1, b.y1, &count, tiles) != MDB_OK || count <= 0)
        return 0;
    qdx_mdb_SortTilesByDistance(x, y, count, tiles);
    return count;
}

// The search box in a block's packed coordinates, so that a road's box is tested on its
// stored corners without decoding them: unpacking is monotone, so a decoded corner lies
// at or below a bound exactly when its packed value lies at or below the last packed value
// that decodes there. The nearest-road search tests the box of every road of a tile at each
// of its six radii, and decoding those corners was most of its time.
struct PackedBox {
    int32_t x0, y0;  // first packed values decoding at or above the box's low edges
    int32_t x1, y1;  // last packed values decoding at or below its high edges
};

int32_t FirstPackedAtLeast(int32_t origin, int32_t far, int32_t unit, int32_t shift, int32_t bound)
{
    int32_t lo = 0, hi = 65536;  // the answer lies in [lo, hi]; 65536: none
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (qdx_mdb_UnpackCoord(origin, far, unit, shift, (uint16_t)mid) >= bound) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

bool UnpackIsMonotone(int32_t origin, int32_t far, int32_t unit, int32_t shift)
{
    return unit >= 0 && qdx_mdb_UnpackCoord(origin, far, unit, shift, 65534) <= far &&
           qdx_mdb_UnpackCoord(origin, far, unit, shift, 0) <= far;
}

// False when the block's packing is not monotone (a damaged header): decode instead.
bool PackBox(const TileLayerView* v, Box b, PackedBox* p)
{
    if (!UnpackIsMonotone(v->x0, v->x1, v->xUnit, v->shift) || !UnpackIsMonotone(v->y0, v->y1, v->yUnit, v->shift))
        return false;
    p->x0 = FirstPackedAtLeast(v->x0, v->x1, v->xUnit, v->shift, b.x0);
    p->y0 = FirstPackedAtLeast(v->y0, v->y1, v->yUnit, v->shift, b.y0);
    p->x1 = b.x1 == INT32_MAX ? 65535 : FirstPackedAtLeast(v->x0, v->x1, v->xUnit, v->shift, b.x1 + 1) - 1;
    p->y1 = b.y1 == INT32_MAX ? 65535 : FirstPackedAtLeast(v->y0, v->y1, v->yUnit, v->shift, b.y1 + 1) - 1;
    return true;
}

bool RoadBoxOverlaps(const TileLayerView* v, const uint8_t* rec, Box b, const PackedBox* p)
{
    if (!p) return Overlaps(RoadBox(v, rec), b);
    int32_t bx0 = qdx_core_GetLeU16(rec + MDB_RR_BBOX), by0 = qdx_core_GetLeU16(rec + MDB_RR_BBOX + 2);
    int32_t bx1 = qdx_core_GetLeU16(rec + MDB_RR_BBOX + 4), by1 = qdx_core_GetLeU16(rec + MDB_RR_BBOX + 6);
    return bx0 <= p->x1 && bx1 >= p->x0 && by0 <= p->y1 && by1 >= p->y0;
}

Box TileBox(TileId t)
{
    Box b;
    qdx_mdb_TileRectOfId(t, &b.x0, &b.y0, &b.x1, &b.y1);
    return b;
}

}  // namespace

void qdx_mdb_SortTilesByDistance(int32_t x, int32_t y, int32_t count, TileId* tiles)
{
    // Neighbour exchanges until a pass exchanges nothing: equal distances keep their order.
    for (bool moved = true; moved;) {
        moved = false;
        for (int32_t i = 0; i + 1 < count; i++) {
            int64_t ax, ay, bx, by;
            TileCentre(tiles[i], &ax, &ay);
            TileCentre(tiles[i + 1], &bx, &by);
            double da = std::hypot((double)(ax - x), (double)(ay - y)), db = std::hypot((double)(bx - x), (double)(by - y));
            if (db < da) {
                TileId t = tiles[i];
                tiles[i] = tiles[i + 1];
                tiles[i + 1] = t;
                moved = true;
            }
        }
    }
}

double qdx_mdb_DistancePointPolyline(int32_t x, int32_t y, int32_t h, int32_t radiusM, const GeoPoint* pts, int32_t n,
                                     int32_t ux, int32_t uy)
{
    double best = 2.0 * radiusM;
    if (ux == 0 || uy == 0) return best;
    bool any = false;
    for (int32_t i = 0; i + 1 < n; i++) {
        int64_t x0 = std::min(pts[i].x, pts[i + 1].x) - 2ll * h, x1 = std::max(pts[i].x, pts[i + 1].x) + 2ll * h;
        int64_t y0 = std::min(pts[i].y, pts[i + 1].y) - 2ll * h, y1 = std::max(pts[i].y, pts[i + 1].y) + 2ll * h;
        if (x < x0 || x > x1 || y < y0 || y > y1) continue;
        double ax = (double)((int64_t)(pts[i].x - (int64_t)x) * 1024) / ux, ay = (double)((int64_t)(pts[i].y - (int64_t)y) * 1024) / uy;
        double bx = (double)((int64_t)(pts[i + 1].x - (int64_t)x) * 1024) / ux, by = (double)((int64_t)(pts[i + 1].y - (int64_t)y) * 1024) / uy;
        double d = qdx_geo_PointSegmentDistance(0, 0, ax, ay, bx, by);
        if (!any || d < best) best = d, any = true;
    }
    return best;
}

int32_t qdx_mdb_ScaledDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t ux, int32_t uy)
{
    if (ux == 0 || uy == 0) return 2000000000;
    int64_t dx = (((int64_t)x2 - x1) * 1024) / ux, dy = (((int64_t)y2 - y1) * 1024) / uy;
    if (dx >= 31600 || dx <= -31600 || dy >= 31600 || dy <= -31600) return 2000000000;
    return qdx_geo_ISqrt((int32_t)(dx * dx + dy * dy));
}

int32_t qdx_mdb_GetRoadShape(MapDataStore* s, TileId tile, int32_t roadId, int32_t* count, GeoPoint* points)
{
    int32_t cap = count ? *count : 0;
    if (count) *count = 0;
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(s, tile, 2, &v) != MDB_OK) return 0;
    RoadTables t;
    int32_t n = 0;
    if (v.block && qdx_mdb_ReadRoadTables(v.block, v.length, &t)) {
        const uint8_t* rec = FindRoad(&v, t, roadId);
        if (rec && points) n = RoadPoints(&v, t, rec, points, cap);
    }
    qdx_mdb_ReleaseTileLayer(s, &v);
    if (count) *count = n;
    return n;
}

int32_t qdx_mdb_GetRoadName(MapDataStore* s, TileId tile, int32_t roadId, uint16_t* buffer, int32_t bytes)
{
    if (buffer && bytes > 0) std::memset(buffer, 0, (size_t)bytes);
    if (roadId < 1 || !buffer || bytes <= 0) return MDB_ERR_BAD_ARG;
    TileLayerView v;
    int32_t rc = qdx_mdb_LockTileLayer(s, tile, 2, &v);
    if (rc != MDB_OK) return rc;
    RoadTables t;
    rc = MDB_QUERY_NOT_FOUND;
    if (v.block && qdx_mdb_ReadRoadTables(v.block, v.length, &t)) {
        const uint8_t* rec = nullptr;
        if ((uint32_t)roadId <= t.roadCount && qdx_core_GetLeU16(t.roads + (roadId - 1) * MDB_ROAD_RECORD_BYTES) == roadId)
            rec = t.roads + (roadId - 1) * MDB_ROAD_RECORD_BYTES;
        for (uint32_t i = 0; !rec && i < t.roadCount; i++)
            if (qdx_core_GetLeU16(t.roads + i * MDB_ROAD_RECORD_BYTES) == roadId) rec = t.roads + i * MDB_ROAD_RECORD_BYTES;
        if (rec) {
            int16_t ofs = qdx_core_GetLeS16(rec + MDB_RR_NAME_OFS);
            rc = MDB_ERR_NOT_FOUND;
            if (ofs >= 0 && t.texts && (uint32_t)ofs < t.textBytes) {
                // Up to a zero character or the buffer's size; the cleared buffer ends it.
                int32_t chars = bytes / 2;
                for (int32_t i = 0; i < chars && (uint32_t)ofs + 2u * i + 1 < t.textBytes; i++) {
                    uint16_t c = qdx_core_GetLeU16(t.texts + ofs + 2 * i);
                    if (!c) break;
                    buffer[i] = c;
                }
                rc = buffer[0] ? MDB_OK : MDB_ERR_NOT_FOUND;
            }
        }
    }
    qdx_mdb_ReleaseTileLayer(s, &v);
    return rc;
}

int32_t qdx_mdb_FindRoadsNearPoint(MapDataStore* s, int32_t level, int32_t x, int32_t y, int32_t r, int32_t* roadId,
                                   TileId* tileOut, int32_t* matchClass)
{
    int32_t ux, uy;
    double mx, my;
    UnitsPer1024(x, y, &ux, &uy, &mx, &my);
    int32_t u = ux > uy ? ux : uy;
    int32_t R = r > 1000000 ? 30000 : (int32_t)(r * mx);
    if (roadId) *roadId = -1;
    if (tileOut) *tileOut = -1;
    if (matchClass) *matchClass = ROAD_MATCH_ORDINARY;
    if (r < 0) return MDB_ERR_BAD_ARG;

    Box box{x - r, y - r, x + r, y + r};
    TileId tiles[64];
    int32_t nt = CollectNear(s, 1, level, box, x, y, tiles, 64);
    bool haveCand = false, haveSpecial = false;
    double candD = 0, specialD = 0;
    int32_t candId = -1, specialId = -1;
    TileId candTile = -1, specialTile = -1;
    int32_t half = r;
    GeoPoint* buf = nullptr;
    int32_t bufCap = 0;
    for (int32_t ti = 0; ti < nt; ti++) {
        if (!Overlaps(TileBox(tiles[ti]), box)) continue;
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(s, tiles[ti], 2, &v) != MDB_OK || !v.block) {
            if (v.block) qdx_mdb_ReleaseTileLayer(s, &v);
            continue;
        }
        RoadTables t;
        qdx_mdb_ReadRoadTables(v.block, v.length, &t);
        PackedBox packed;
        const PackedBox* pb = PackBox(&v, box, &packed) ? &packed : nullptr;
        int32_t items = 0;
        qdx_mdb_LayerItemCount(&v, &items);
        for (int32_t i = 0; i < items; i++) {
            if (qdx_mdb_LayerItemAt(i, &v) != MDB_OK || v.itemKind != MDB_KIND_ROAD) continue;
            while (const uint8_t* rec = qdx_mdb_LayerNextPart(&v)) {
                if ((uint64_t)(rec - v.block) + MDB_ROAD_RECORD_BYTES > v.length) break;
                uint32_t flags = qdx_core_GetLeU32(rec + MDB_RR_FLAGS);
                // Kind 3 (closed to cars) never matches; paths and footways carry that kind as
                // well but are the special roads the search reports with their own classes.
                if (((flags >> MDB_RF_ONEWAY_SHIFT) & 3) == 3 && !((flags >> MDB_RF_SPECIAL_SHIFT) & 3)) continue;
                if (!RoadBoxOverlaps(&v, rec, box, pb)) continue;
                int32_t np = qdx_core_GetLeU16(rec + MDB_RR_POINTS);
                if (np > bufCap) {
                    if (buf) qdx_mdb_Free(s, buf);
                    buf = (GeoPoint*)qdx_mdb_Alloc(s, (uint32_t)np * sizeof(GeoPoint));
                    bufCap = buf ? np : 0;
                }
                // A road that cannot be measured (no room for its points, or no segment
                // near enough to be worth measuring) counts as twice the radius away. The
                // radius is taken one metre larger for that: at the smallest radii of the
                // nearest-road search R truncates to 0, and twice 0 would pass as a road
                // under the point.
                double d;
                if (!buf) {
                    d = 2.0 * (R + 1);
                } else {
                    int32_t k = RoadPoints(&v, t, rec, buf, bufCap);
                    d = qdx_mdb_DistancePointPolyline(x, y, half, R + 1, buf, k, ux, uy);
                }
                int32_t id = qdx_core_GetLeU16(rec + MDB_RR_ID);
                bool special = ((flags >> MDB_RF_SPECIAL_SHIFT) & 3) != 0;
                uint32_t cls = (flags >> MDB_RF_CLASS_SHIFT) & 0xF;
                if (special && (!haveSpecial || d < specialD)) {
                    haveSpecial = true, specialD = d, specialId = id, specialTile = v.tile;
                }
                if ((special || cls >= 3) && d > 10.0) continue;
                if (haveCand && !(d < candD)) continue;
                haveCand = true, candD = d, candId = id, candTile = v.tile;
                int32_t shrink = (int32_t)(((int64_t)u * ((int32_t)d + 1)) >> 10);
                if (shrink < half) {
                    half = shrink;
                    box = Box{x - half, y - half, x + half, y + half};
                    if (pb) pb = PackBox(&v, box, &packed) ? &packed : nullptr;
                }
            }
        }
        qdx_mdb_ReleaseTileLayer(s, &v);
    }
    if (buf) qdx_mdb_Free(s, buf);
    if (!haveCand && !haveSpecial) return MDB_QUERY_NOT_FOUND;
    double decide;
    int32_t cls = ROAD_MATCH_ORDINARY;
    int32_t id = candId;
    TileId tile = candTile;
    if (!haveCand || (candD > R && haveSpecial && specialD <= R)) {
        id = specialId, tile = specialTile, decide = specialD;
        cls = specialD <= 10.0 ? ROAD_MATCH_SPECIAL_NEAR : ROAD_MATCH_SPECIAL_FAR;
    } else {
        decide = candD;
    }
    if (roadId) *roadId = id;
    if (tileOut) *tileOut = tile;
    if (matchClass) *matchClass = cls;
    return decide <= R ? (int32_t)MDB_OK : (int32_t)MDB_QUERY_NOT_FOUND;
}

int32_t qdx_mdb_FindNearestRoad(MapDataStore* s, int32_t level, int32_t x, int32_t y, int32_t r, int32_t* roadId,
                                TileId* tile)
{
    int32_t rc = MDB_QUERY_NOT_FOUND;
    bool kept = false;
    int32_t keptId = -1;
    TileId keptTile = -1;
    for (int shift = 5; shift >= 0; shift--) {
        int32_t id, cls;
        TileId t;
        rc = qdx_mdb_FindRoadsNearPoint(s, level, x, y, r >> shift, &id, &t, &cls);
        if (rc != MDB_OK) continue;
        if (cls != ROAD_MATCH_SPECIAL_FAR) {
            if (roadId) *roadId = id;
            if (tile) *tile = t;
            return MDB_OK;
        }
        if (!kept) kept = true, keptId = id, keptTile = t;
    }
    if (kept) {
        if (roadId) *roadId = keptId;
        if (tile) *tile = keptTile;
        return MDB_OK;
    }
    if (roadId) *roadId = -1;
    if (tile) *tile = -1;
    return rc;
}

int32_t qdx_mdb_RoadsInRadius(MapDataStore* s, int32_t x, int32_t y, int32_t h, int32_t capacity, int32_t* count,
                              NodeLinkEntry* list)
{
    if (count) *count = 0;
    if (!count || !list || capacity <= 0) return MDB_OK;
    Box box{x - h, y - h, x + h, y + h};
    TileId tiles[16];
    int32_t nt = 16;
    if (qdx_mdb_CollectTilesInRect(s, 1, 1, box.x0, box.y0, box.x1, box.y1, &nt, tiles) != MDB_OK) nt = 0;
    for (int32_t ti = 0; ti < nt && *count < capacity; ti++) {
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(s, tiles[ti], MDB_KIND_ROAD_NETWORK, &v) != MDB_OK) continue;
        RoadTables r;
        if (v.block && qdx_mdb_RoadTablesOf(&v, &r)) {
            for (uint32_t i = 0; i < r.roadCount && *count < capacity; i++) {
                const uint8_t* rec = r.roads + i * MDB_ROAD_RECORD_BYTES;
                if (!Overlaps(RoadBox(&v, rec), box)) continue;
                NodeLinkEntry e{};
                e.link = qdx_core_GetLeU16(rec + MDB_RR_ID);
                e.dirBits = (qdx_core_GetLeU32(rec + MDB_RR_FLAGS) >> MDB_RF_ONEWAY_SHIFT) & 3;
                e.tile = v.tile;
                list[(*count)++] = e;
            }
        }
        if (v.block) qdx_mdb_ReleaseTileLayer(s, &v);
    }
    return MDB_OK;
}

int32_t qdx_mdb_NearestNamedItem(MapDataStore* s, int32_t level, int32_t x, int32_t y, int32_t r, uint16_t* buffer,
                                 int32_t bytes, int32_t* outX, int32_t* outY)
{
    if (buffer && bytes > 0) std::memset(buffer, 0, (size_t)bytes);
    if (outX) *outX = -1;
    if (outY) *outY = -1;
    int32_t ux, uy;
    double mx, my;
    UnitsPer1024(x, y, &ux, &uy, &mx, &my);
    int32_t hx = r < 1 ? ux >> 10 : (int32_t)(((int64_t)r * ux) >> 10);
    int32_t hy = r < 1 ? uy >> 10 : (int32_t)(((int64_t)r * uy) >> 10);
    Box box{x - hx, y - hy, x + hx, y + hy};
    TileId tiles[100];
    int32_t nt = CollectNear(s, 0, level, box, x, y, tiles, 100);
    bool taken = false;
    int32_t bestD = 0;
    for (int32_t ti = 0; ti < nt; ti++) {
        if (!Overlaps(TileBox(tiles[ti]), box)) continue;
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(s, tiles[ti], 1, &v) != MDB_OK) continue;
        if (!v.block) continue;
        int32_t items = 0;
        qdx_mdb_LayerItemCount(&v, &items);
        for (int32_t i = 0; i < items; i++) {
            if (qdx_mdb_LayerItemAt(i, &v) != MDB_OK || v.itemKind != MDB_KIND_NAMED_POINT) continue;
            while (const uint8_t* p = qdx_mdb_LayerNextPart(&v)) {
                uint64_t at = (uint64_t)(p - v.block);
                if (at + MDB_NP_HEADER_BYTES > v.length) break;
                uint32_t nameBytes = qdx_core_GetLeU16(p + MDB_NP_NAME_BYTES);
                if (at + MDB_NP_HEADER_BYTES + nameBytes > v.length) break;
                int32_t px, py;
                qdx_mdb_DecodeBlockPoint(&v, qdx_core_GetLeU16(p), qdx_core_GetLeU16(p + 2), &px, &py);
                if (px < box.x0 || px > box.x1 || py < box.y0 || py > box.y1) continue;
                int32_t d = qdx_mdb_ScaledDistance(x, y, px, py, ux, uy);
                if (taken && d >= bestD) continue;
                taken = true, bestD = d;
                if (buffer && bytes > 0) {
                    std::memset(buffer, 0, (size_t)bytes);
                    uint32_t n = (int32_t)nameBytes < bytes ? nameBytes : (uint32_t)(bytes - 2);
                    for (uint32_t k = 0; 2 * k + 1 < n; k++)
                        buffer[k] = qdx_core_GetLeU16(p + MDB_NP_NAME + 2 * k);
                }
                if (outX) *outX = px;
                if (outY) *outY = py;
                int32_t dx = px > x ? px - x : x - px, dy = py > y ? py - y : y - py;
                box = Box{x - dx, y - dy, x + dx, y + dy};
            }
        }
        qdx_mdb_ReleaseTileLayer(s, &v);
    }
    return taken ? (int32_t)MDB_OK : (int32_t)MDB_QUERY_NOT_FOUND;
}

int32_t qdx_mdb_NearestNamedObject(MapDataStore* s, int32_t x, int32_t y, int32_t radius, int32_t chars,
                                   uint16_t* buffer, int32_t* distance)
{
    if (distance) *distance = 0x7f7f7f7f;
    int16_t r = (int16_t)radius;
    if (r < 0 || r > 20000 || radius != r) return MDB_ERR_BAD_ARG;
    int32_t ox, oy;
    int32_t rc = qdx_mdb_NearestNamedItem(s, 1, x, y, r, buffer, chars * 2, &ox, &oy);
    if (rc != MDB_OK) rc = qdx_mdb_NearestNamedItem(s, 2, x, y, r, buffer, chars * 2, &ox, &oy);
    if (rc == MDB_OK && distance)
        *distance = (int32_t)std::sqrt((double)((int64_t)(ox - x) * (ox - x) + (int64_t)(oy - y) * (oy - y)));
    return rc;
}

int32_t qdx_mdb_TilesOnPolygon(MapDataStore* s, int32_t category, int32_t level, int32_t n, const GeoPoint* pts,
                               int32_t* capacityCount, TileId* tiles)
{
    bool out = capacityCount && tiles;
    int32_t capacity = out ? *capacityCount : 0;
    if (out) {
        if (capacity < 1) return -1;
        for (int32_t i = 0; i < capacity; i++) tiles[i] = 0;
        *capacityCount = 0;
    }
    if (category == 2 && level == 2) level = 1;
    if (!s || !pts || n < 3 || n > 4000 || level < 0 || level > 7) return -1;
    Box bb{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int32_t i = 1; i < n; i++) {
        bb.x0 = std::min(bb.x0, pts[i].x), bb.y0 = std::min(bb.y0, pts[i].y);
        bb.x1 = std::max(bb.x1, pts[i].x), bb.y1 = std::max(bb.y1, pts[i].y);
    }
    if (bb.x1 <= bb.x0 || bb.y1 <= bb.y0) return -1;
    // The lock is only proven here: the tile index lookups below take it themselves.
    if (qdx_mdb_Lock(s) != MDB_OK) return -1;
    qdx_mdb_Unlock(s);
    int32_t w, h, wx0, wy0, wx1, wy1;
    qdx_mdb_TileSizeOfLevel(level, &w, &h);
    qdx_mdb_WorldRect(&wx0, &wy0, &wx1, &wy1);
    int64_t cx0 = wx0 + (((int64_t)std::max(bb.x0, wx0) - wx0) / w) * w;
    int64_t cy0 = wy0 + (((int64_t)std::max(bb.y0, wy0) - wy0) / h) * h;
    int32_t found = 0;
    bool full = false;
    for (int64_t cx = cx0; !full && cx <= (int64_t)bb.x1 - 3 && cx < wx1; cx += w) {
        for (int64_t cy = cy0; !full && cy <= (int64_t)bb.y1 - 3 && cy < wy1; cy += h) {
            int32_t x1 = (int32_t)std::min<int64_t>(cx + w, wx1), y1 = (int32_t)std::min<int64_t>(cy + h, wy1);
            if (qdx_geo_RectPolygonRelation((int32_t)cx, (int32_t)cy, x1, y1, n, pts) == 0) continue;
            if (level <= 1) {
                // Data tiles of the category inside the cell, through the tile index.
                TileId list[16];
                int32_t k = 16;
                if (qdx_mdb_CollectTilesInRect(s, category, 1, (int32_t)cx + 1, (int32_t)cy + 1, x1 - 1, y1 - 1, &k, list) != MDB_OK)
                    k = 0;
                for (int32_t i = 0; i < k; i++) {
                    if (!out) {
                        found++;
                    } else if (qdx_mdb_AddUniqueTile(list[i], capacity, capacityCount, tiles) != MDB_OK) {
                        full = true;
                        break;
                    }
                }
            } else if (!out) {
                found++;
            } else {
                TileId t = qdx_mdb_TileIdOfPoint(level, (int32_t)cx, (int32_t)cy);
                if (qdx_mdb_AddUniqueTile(t, capacity, capacityCount, tiles) != MDB_OK) full = true;
            }
        }
    }
    if (!out) return found;
    std::sort(tiles, tiles + *capacityCount);
    return *capacityCount;
}

int32_t qdx_mdb_HexToInt(const char* text, int32_t n)
{
    int32_t v = 0;
    for (int32_t i = 0; text && i < n && text[i]; i++) {
        char c = text[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d >= 0) v = (int32_t)((uint32_t)v * 16u + (uint32_t)d);
    }
    return v;
}

void qdx_mdb_DecodeLocationCode(const MapDataStore* s, uint32_t key, const char* code, int32_t* x, int32_t* y)
{
    if (x) *x = -1;
    if (y) *y = -1;
    if (!s || !s->mainFile || !code) return;
    for (int i = 0; i < 22; i++)
        if (!code[i]) return;
    uint32_t salt = (uint32_t)qdx_mdb_HexToInt(code, 6);
    uint32_t k = key ? key : qdx_mdb_LocationKeyOfHeader(s->header);
    uint32_t mask = qdx_mdb_LocationMask(salt, k, s->header);
    if (x) *x = (int32_t)((uint32_t)qdx_mdb_HexToInt(code + 6, 8) ^ mask);
    if (y) *y = (int32_t)((uint32_t)qdx_mdb_HexToInt(code + 14, 8) ^ mask);
}
