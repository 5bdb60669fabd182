// Decoded layer items (see mdb_items.h).
//
// Every part is checked against its block before a field is read: a part, point run or
// name that would reach past the block ends the walk of that item, so a damaged block gives
// less, never a read outside it. Offsets are measured from the block start before a
// pointer is formed.
#include "mapdata/mdb_items.h"

#include "base/qdx_bytes.h"
#include "mapdata/mdb_blocks.h"

namespace {

bool Fits(const TileLayerView* v, const uint8_t* p, uint64_t n)
{
    return p >= v->block && (uint64_t)(p - v->block) + n <= v->length;
}

void DecodePoints(const TileLayerView* v, const uint8_t* p, int n, MdbPartBuffers* b, MdbLayerPart* o)
{
    for (int i = 0; i < n; i++)
        qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(p + 4 * i), qdx_core_GetLeU16(p + 4 * i + 2), &b->xy[2 * i],
                                 &b->xy[2 * i + 1]);
    o->xy = b->xy;
}

void DecodeBox(const TileLayerView* v, const uint8_t* p, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(p), qdx_core_GetLeU16(p + 2), x0, y0);
    qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(p + 4), qdx_core_GetLeU16(p + 6), x1, y1);
}

void CopyName(const uint8_t* t, int chars, MdbPartBuffers* b, MdbLayerPart* o)
{
    if (chars > MDB_PART_NAME_CHARS) chars = MDB_PART_NAME_CHARS;
    for (int i = 0; i < chars; i++) b->name[i] = qdx_core_GetLeU16(t + 2 * i);
    b->name[chars] = 0;
    o->name = b->name;
}

}  // namespace

bool qdx_mdb_DecodeLayerPart(const TileLayerView* v, const uint8_t* part, MdbPartBuffers* b, MdbLayerPart* o)
{
    o->kind = v->itemKind;
    o->classCode = (int32_t)v->itemMore[0];
    o->attr = 0;
    o->oneWay = 0;
    o->roadFlags = 0;
    o->link = 0;
    o->tile = v->tile;
    o->offset = part && v->block ? (int32_t)(part - v->block) : 0;
    o->xy = nullptr;
    o->name = nullptr;
    switch (v->itemKind) {
    case MDB_KIND_AREA:
    case MDB_KIND_LINE: {
        if (!Fits(v, part, MDB_AP_HEADER_BYTES)) return false;
        int n = qdx_core_GetLeU16(part + MDB_AP_COUNT);
        o->count = n;
        DecodeBox(v, part + MDB_AP_BBOX, &o->minX, &o->minY, &o->maxX, &o->maxY);
        if (n > MDB_MAX_PART_POINTS) return true;  // the drawer refuses it with its own code
        if (!Fits(v, part + MDB_AP_POINTS, 4ull * n)) return false;
        DecodePoints(v, part + MDB_AP_POINTS, n, b, o);
        return true;
    }
    case MDB_KIND_NAMED_POINT: {
        if (!Fits(v, part, MDB_NP_HEADER_BYTES)) return false;
        int bytes = qdx_core_GetLeU16(part + MDB_NP_NAME_BYTES);
        if (!Fits(v, part + MDB_NP_NAME, (uint64_t)bytes)) return false;
        qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(part + MDB_NP_POS), qdx_core_GetLeU16(part + MDB_NP_POS + 2),
                                 &b->xy[0], &b->xy[1]);
        o->xy = b->xy;
        o->count = 1;
        o->minX = o->maxX = b->xy[0];
        o->minY = o->maxY = b->xy[1];
        o->classCode = (int32_t)qdx_core_GetLeU32(part + MDB_NP_CLASS);
        o->attr = v->itemMore[1];
        CopyName(part + MDB_NP_NAME, bytes / 2, b, o);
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
        o->roadFlags = flags;
        o->link = qdx_core_GetLeU16(part + MDB_RR_ID);
        o->attr = flags & 0xF00F;  // name kind and road form
        o->oneWay = (int32_t)((flags >> MDB_RF_ONEWAY_SHIFT) & 3);
        DecodeBox(v, part + MDB_RR_BBOX, &o->minX, &o->minY, &o->maxX, &o->maxY);
        if (n > MDB_MAX_PART_POINTS) return true;
        if (!Fits(v, v->points + pointOfs, 4ull * n)) return false;
        DecodePoints(v, v->points + pointOfs, n, b, o);
        if (nameOfs >= 0 && v->texts && nameLen > 0) {
            const uint8_t* t = v->texts + nameOfs;
            int chars = nameLen < MDB_PART_NAME_CHARS ? nameLen : MDB_PART_NAME_CHARS;
            if (Fits(v, t, 2ull * chars)) CopyName(t, chars, b, o);
        }
        return true;
    }
    case MDB_KIND_POI: {
        // A point of interest: its exact place, its category as its class and its name.
        if (!Fits(v, part, MDB_POI_RECORD_BYTES)) return false;
        b->xy[0] = qdx_core_GetLeS32(part + MDB_POI_X);
        b->xy[1] = qdx_core_GetLeS32(part + MDB_POI_Y);
        o->xy = b->xy;
        o->count = 1;
        o->minX = o->maxX = b->xy[0];
        o->minY = o->maxY = b->xy[1];
        o->classCode = (int32_t)qdx_core_GetLeU32(part + MDB_POI_CATEGORY);
        TileLayerView at = *v;
        at.part = part;
        if (qdx_mdb_GetItemText(&at, b->name, MDB_PART_NAME_CHARS + 1) > 0) o->name = b->name;
        return true;
    }
    case MDB_KIND_WARNING: {
        // A warning point: its exact place and its name.
        if (!Fits(v, part, MDB_WARN_RECORD_BYTES)) return false;
        b->xy[0] = qdx_core_GetLeS32(part + MDB_WARN_X);
        b->xy[1] = qdx_core_GetLeS32(part + MDB_WARN_Y);
        o->xy = b->xy;
        o->count = 1;
        o->minX = o->maxX = b->xy[0];
        o->minY = o->maxY = b->xy[1];
        return true;
    }
    default: return false;
    }
}

int32_t qdx_mdb_VisitLayerParts(MapDataStore* store, TileId tile, int32_t layer, int32_t maxItems, MdbPartBuffers* b,
                                MdbPartVisitor visit, void* user)
{
    if (!b || !visit) return 0;
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(store, tile, layer, &v) != MDB_OK) return 0;
    int32_t items = 0;
    qdx_mdb_LayerItemCount(&v, &items);
    int32_t rc = 0;
    if (items >= 1 && items <= maxItems && v.block) {
        for (int32_t i = 0; i < items && rc == 0; i++) {
            if (qdx_mdb_LayerItemAt(i, &v) != MDB_OK) break;
            while (const uint8_t* part = qdx_mdb_LayerNextPart(&v)) {
                MdbLayerPart o{};
                if (!qdx_mdb_DecodeLayerPart(&v, part, b, &o)) break;
                rc = visit(user, &o);
                if (rc) break;
            }
        }
    }
    qdx_mdb_ReleaseTileLayer(store, &v);
    return rc;
}

bool qdx_mdb_GetPartBox(const TileLayerView* v, int32_t* minX, int32_t* minY, int32_t* maxX, int32_t* maxY)
{
    if (!v || !v->block || !v->part) return false;
    const uint8_t* p = v->part;
    switch (v->itemKind) {
    case MDB_KIND_ROAD:
        if (!Fits(v, p, MDB_ROAD_RECORD_BYTES)) return false;
        DecodeBox(v, p + MDB_RR_BBOX, minX, minY, maxX, maxY);
        return true;
    case MDB_KIND_AREA:
    case MDB_KIND_LINE:
        if (!Fits(v, p, MDB_AP_HEADER_BYTES)) return false;
        DecodeBox(v, p + MDB_AP_BBOX, minX, minY, maxX, maxY);
        return true;
    case MDB_KIND_NAMED_POINT:
        if (!Fits(v, p, MDB_NP_HEADER_BYTES)) return false;
        qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(p + MDB_NP_POS), qdx_core_GetLeU16(p + MDB_NP_POS + 2), minX, minY);
        *maxX = *minX;
        *maxY = *minY;
        return true;
    default: return false;
    }
}
