// One link of a tile's road network, decoded: its upper-level numbers, end nodes, flag
// words, length, bounding box, name and shape. Map matching reads links through this many
// times a second, so it decodes only what the caller asks for and allocates nothing.
#pragma once

#include <cstdint>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"

struct MdbNetworkLink {
    uint16_t linkLevel2, linkLevel4, linkLevel5;
    int32_t startNode, endNode;  // node indices in the tile, -1 none
    uint16_t pointCount;         // points the link has
    uint32_t roadFlags;          // the road record's flag word (MDB_RF_*)
    uint8_t classByte;           // the byte after it (style class code mod 100)
    uint8_t nameChars;           // name length in characters
    uint32_t extraFlags;         // bits 0-3 road class nibble
    uint32_t lengthM;
    GeoPoint boxMin, boxMax;
};

enum : int32_t { MDB_NETLINK_BAD_INDEX = -1 };

// Reads link `link` (from 1) of the road network (layer view 5) of a level-1 or level-2 tile.
// Any output may be null. With points and count (capacity in, copied out) the shape is
// decoded in stored order and its first and last copied point are the exact positions of the
// link's end nodes, so links meeting at a node share that point exactly. With name (chars
// units) the stored name is copied, zero-filled. 0, MDB_NETLINK_BAD_INDEX for a link outside
// the layer, or the error of locking the layer; the layer is released in every case.
int32_t qdx_mdb_ReadNetworkLink(MapDataStore* store, TileId tile, int32_t link, MdbNetworkLink* info,
                                GeoPoint* points, int32_t* count, uint16_t* name, int32_t chars);
