// The frame passes' map source over the map data store: tile lists at the data level of
// the view's scale and the parts of a tile's layer decoded into geographic points.
//
// Every part is checked against its block before a field is read: a part, point run or
// name that would reach past the block ends the walk of that item, so a damaged block
// draws less, never reads outside it. Tiles whose layer holds 0 or more than 3000 items
// are skipped whole.
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapview/md_internal.h"

namespace {

const int kMaxItems = 3000;
const int kNameChars = 200;

int32_t g_xy[2 * (MD_MAX_PART_POINTS + 1)];
uint16_t g_name[kNameChars + 1];

bool Fits(const TileLayerView* v, const uint8_t* p, uint64_t n)
{
    return p >= v->block && (uint64_t)(p - v->block) + n <= v->length;
}

// In 3D the visible ground is a trapezoid turned with the heading; of the tiles meeting its
// bounding box only those that meet the trapezoid itself are read.
void KeepTilesOnGround(const ViewTransform* view, int32_t* tiles, int32_t* count)
{
    GeoPoint ring[5];
    for (int i = 0; i < 5; i++) ring[i] = GeoPoint{view->groundX[i], view->groundY[i]};
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; i++) {
        int32_t x0, y0, x1, y1;
        qdx_mdb_TileRectOfId(tiles[i], &x0, &y0, &x1, &y1);
        if (qdx_geo_RectPolygonRelation(x0, y0, x1, y1, 5, ring) != 0) tiles[kept++] = tiles[i];
    }
    *count = kept;
}

int32_t Collect(void* user, int category, const ViewTransform* view, int32_t* tiles, int32_t* count)
{
    MapDataStore* s = static_cast<MapDataStore*>(user);
    int32_t cap = *count;
    int32_t level = qdx_mdb_ScaleToLevel(view->scale, nullptr);
    // The visible ground's bounding box in 3D, the visible rectangle otherwise. Areas and
    // points start on level 2, whose tiles stand in for level 1.
    for (int32_t l = level; l <= 2 || l == level; l++) {
        *count = cap;
        int32_t rc = qdx_mdb_CollectTilesInRect(s, category == 1 ? 1 : category == 2 ? 2 : 0, l, view->geoMinX,
                                                view->geoMinY, view->geoMaxX, view->geoMaxY, count, tiles);
        if (rc == MDB_OK && view->mode == MD_VIEW_3D) KeepTilesOnGround(view, tiles, count);
        if (rc == MDB_OK && *count > 0) return 0;
        if (l >= 2) break;
    }
    *count = 0;
    return MD_ERR_NO_TILES;
}

void DecodePoints(const TileLayerView* v, const uint8_t* p, int n, MdMapObject* o)
{
    for (int i = 0; i < n; i++)
        qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(p + 4 * i), qdx_core_GetLeU16(p + 4 * i + 2), &g_xy[2 * i],
                                 &g_xy[2 * i + 1]);
    o->xy = g_xy;
}

void DecodeBox(const TileLayerView* v, const uint8_t* p, MdMapObject* o)
{
    qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(p), qdx_core_GetLeU16(p + 2), &o->minX, &o->minY);
    qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(p + 4), qdx_core_GetLeU16(p + 6), &o->maxX, &o->maxY);
}

}  // namespace

// Fills o from one part; false when the part does not fit its block.
bool qdx_md_DecodeLayerPart(const TileLayerView* v, const uint8_t* part, MdMapObject* o)
{
    o->name = nullptr;
    o->attr = 0;
    o->oneWay = 0;
    switch (v->itemKind) {
    case MDB_KIND_AREA:
    case MDB_KIND_LINE: {
        if (!Fits(v, part, MDB_AP_HEADER_BYTES)) return false;
        int n = qdx_core_GetLeU16(part + MDB_AP_COUNT);
        o->count = n;
        DecodeBox(v, part + MDB_AP_BBOX, o);
        if (n > MD_MAX_PART_POINTS) return true;  // refused by the drawer with its code
        if (!Fits(v, part + MDB_AP_POINTS, 4ull * n)) return false;
        DecodePoints(v, part + MDB_AP_POINTS, n, o);
        return true;
    }
    case MDB_KIND_NAMED_POINT: {
        if (!Fits(v, part, MDB_NP_HEADER_BYTES)) return false;
        int bytes = qdx_core_GetLeU16(part + MDB_NP_NAME_BYTES);
        if (!Fits(v, part + MDB_NP_NAME, (uint64_t)bytes)) return false;
        qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(part + MDB_NP_POS), qdx_core_GetLeU16(part + MDB_NP_POS + 2),
                                 &g_xy[0], &g_xy[1]);
        o->xy = g_xy;
        o->count = 1;
        o->minX = o->maxX = g_xy[0];
        o->minY = o->maxY = g_xy[1];
        o->classCode = (int32_t)qdx_core_GetLeU32(part + MDB_NP_CLASS);
        int chars = bytes / 2 < kNameChars ? bytes / 2 : kNameChars;
        for (int i = 0; i < chars; i++) g_name[i] = qdx_core_GetLeU16(part + MDB_NP_NAME + 2 * i);
        g_name[chars] = 0;
        o->name = g_name;
        return true;
    }
    case MDB_KIND_ROAD: {
        if (!Fits(v, part, MDB_ROAD_RECORD_BYTES) || !v->points) return false;
        int n = qdx_core_GetLeU16(part + MDB_RR_POINTS);
        uint32_t flags = qdx_core_GetLeU32(part + MDB_RR_FLAGS);
        uint32_t pointOfs = qdx_core_GetLeU32(part + MDB_RR_POINT_OFS);
        int16_t nameOfs = qdx_core_GetLeS16(part + MDB_RR_NAME_OFS);
        int nameLen = part[MDB_RR_NAME_LEN];
        o->count = n;
        o->attr = flags & 0xF00F;  // name kind and road form
        o->oneWay = (int32_t)((flags >> MDB_RF_ONEWAY_SHIFT) & 3);
        DecodeBox(v, part + MDB_RR_BBOX, o);
        if (n > MD_MAX_PART_POINTS) return true;
        if (!Fits(v, v->points + pointOfs, 4ull * n)) return false;
        DecodePoints(v, v->points + pointOfs, n, o);
        if (nameOfs >= 0 && v->texts && nameLen > 0) {
            const uint8_t* t = v->texts + nameOfs;
            int chars = nameLen < kNameChars ? nameLen : kNameChars;
            if (Fits(v, t, 2ull * chars)) {
                for (int i = 0; i < chars; i++) g_name[i] = qdx_core_GetLeU16(t + 2 * i);
                g_name[chars] = 0;
                o->name = g_name;
            }
        }
        return true;
    }
    default: return false;
    }
}

namespace {

int32_t VisitLayer(void* user, int32_t tile, int layer, MdObjectVisitor visit, void* ctx)
{
    MapDataStore* s = static_cast<MapDataStore*>(user);
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(s, tile, layer, &v) != MDB_OK) return 0;
    int32_t items = 0;
    qdx_mdb_LayerItemCount(&v, &items);
    int32_t rc = 0;
    if (items >= 1 && items <= kMaxItems && v.block) {
        for (int32_t i = 0; i < items && rc == 0; i++) {
            if (qdx_mdb_LayerItemAt(i, &v) != MDB_OK) break;
            MdMapObject o{};
            o.kind = v.itemKind;
            o.classCode = (int32_t)v.itemMore[0];
            uint32_t bands = v.itemMore[1];
            while (const uint8_t* part = qdx_mdb_LayerNextPart(&v)) {
                int32_t cls = o.classCode;
                if (!qdx_md_DecodeLayerPart(&v, part, &o)) break;
                if (o.kind == MDB_KIND_NAMED_POINT) o.attr = bands;
                if (o.kind != MDB_KIND_NAMED_POINT) o.classCode = cls;
                if (visit(ctx, &o)) {
                    rc = MD_ERR_CANCELLED;
                    break;
                }
                o.classCode = cls;
            }
        }
    }
    qdx_mdb_ReleaseTileLayer(s, &v);
    return rc;
}

void* Alloc(void* user, uint32_t n) { return qdx_mdb_Alloc(static_cast<MapDataStore*>(user), n); }
void Release(void* user, void* p) { qdx_mdb_Free(static_cast<MapDataStore*>(user), p); }

const MdMapSourceOps kMapDataOps = {
    .collectTiles = Collect,
    .visitLayer = VisitLayer,
    .alloc = Alloc,
    .release = Release,
};

}  // namespace

MdMapSource qdx_md_MapDataSource(MapDataStore* store) { return MdMapSource{store ? &kMapDataOps : nullptr, store}; }
