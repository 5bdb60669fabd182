// Walking the road parts of a tile's road layer, decoded by the map data into the map
// view's working buffers; the picking queries and the junction view share it. Only mapview/
// includes this.
#pragma once

#include <climits>

#include "mapdata/mdb.h"
#include "mapdata/mdb_items.h"
#include "mapview/md_internal.h"

// One road part: the decoded part and the map object the drawing and distance code read.
struct MdRoadPart {
    const MdbLayerPart* part;
    MdMapObject obj;
};

// Visits every part of the road objects (kinds 5 and 8) of a tile's road layer; the visitor
// returns true to stop, and then so does the walk. False without the map view's buffers.
template <typename Fn>
inline bool qdx_md_WalkRoadParts(MapDataStore* store, int32_t tile, Fn visit)
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return false;
    MdbPartVisitor call = [](void* user, const MdbLayerPart* p) -> int32_t {
        if (p->kind != 5 && p->kind != 8) return 0;
        MdRoadPart rp{p, {}};
        qdx_md_MapObjectOfPart(p, &rp.obj);
        return (*static_cast<Fn*>(user))(rp) ? 1 : 0;
    };
    return qdx_mdb_VisitLayerParts(store, tile, 2, INT32_MAX, &sc->parts, call, &visit) != 0;
}
