// Walking the road parts of a tile's road layer with their link numbers; the picking
// queries and the junction view share it. Only mapview/ includes this.
#pragma once

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapview/md_internal.h"

// One road part of a locked road layer with its link number and flag word.
struct MdRoadPart {
    const uint8_t* part;
    MdMapObject obj;
    uint16_t id;
    uint32_t flags;
};

// Visits every part of the road objects (kinds 5 and 8) of a tile's road layer; the visitor
// returns true to stop.
template <typename Fn>
inline bool qdx_md_WalkRoadParts(MapDataStore* store, int32_t tile, Fn visit)
{
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(store, tile, 2, &v) != MDB_OK) return false;
    int32_t items = 0;
    qdx_mdb_LayerItemCount(&v, &items);
    bool stop = false;
    for (int32_t i = 0; i < items && !stop && v.block; i++) {
        if (qdx_mdb_LayerItemAt(i, &v) != MDB_OK) break;
        int32_t kind = v.itemKind;
        int32_t cls = (int32_t)v.itemMore[0];
        while (const uint8_t* part = qdx_mdb_LayerNextPart(&v)) {
            MdRoadPart rp{};
            rp.part = part;
            if (!qdx_md_DecodeLayerPart(&v, part, &rp.obj)) break;
            if (kind != 5 && kind != 8) continue;
            rp.obj.kind = kind;
            rp.obj.classCode = cls;
            rp.id = qdx_core_GetLeU16(part + MDB_RR_ID);
            rp.flags = qdx_core_GetLeU32(part + MDB_RR_FLAGS);
            if (visit(v, rp)) {
                stop = true;
                break;
            }
        }
    }
    qdx_mdb_ReleaseTileLayer(store, &v);
    return stop;
}

