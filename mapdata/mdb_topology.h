// The road network's topology: the nodes of a tile's network, the links that meet at them,
// the twins that join boundary nodes across tile edges, and the walk from node to node.
// Every call reads tiles through the layer views of the map data store and releases them
// before it returns. Block layouts: mapdata/mdb_blocks.h.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"

enum : int32_t { MDB_TOPOLOGY_NOT_FOUND = 1, MDB_TOPOLOGY_NO_LINK = -1 };

// One link at a node, or one link near a point.
struct NodeLinkEntry {
    uint16_t link;     // link index in its tile (1-based)
    uint8_t entryFlag; // direction bit of the link-list entry: 1 when the link arrives here
    uint8_t dirBits;   // the link's one-way code (MDB_ONEWAY_*)
    TileId tile;
};

// Links at a node of a tile's road network, those at its twin in the adjacent tile included.
int32_t qdx_mdb_GetNodeLinks(MapDataStore* store, TileId tile, int32_t node, int32_t capacity, int32_t* count,
                             NodeLinkEntry* list);
// The twin of a boundary node across side 0..3 (north, east, south, west).
int32_t qdx_mdb_GetBoundaryTwin(MapDataStore* store, TileId tile, int32_t side, int32_t node, TileId* outTile,
                                int32_t* outNode);

// The level-1 link whose id on the given tile's level is linkId and that ends exactly at
// (x, y): its tile and that end's node index. 0, 1 not found, 208, 210 bad level.
int32_t qdx_mdb_FindLinkEndAtPoint(MapDataStore* store, TileId tile, int32_t linkId, int32_t x, int32_t y,
                                   TileId* outTile, int32_t* outNode);

// Filter of qdx_mdb_EnumNodeLinks: the view, the arriving and candidate link records
// (12-byte topology records; arriving is null after a tile change), the node record and the
// caller's data; 1 accepts the candidate.
typedef int32_t (*NodeLinkFilter)(const TileLayerView* view, const uint8_t* arriving, const uint8_t* candidate,
                                  const uint8_t* node, void* user);
// Walks from a node along accepted links, node to node, across tile edges.
int32_t qdx_mdb_EnumNodeLinks(MapDataStore* store, TileId tile, int32_t arrivingLink, int32_t node,
                              NodeLinkFilter filter, int32_t capacity, int32_t* count, NodeLinkEntry* list,
                              void* user);

// The two 16-byte node records of a link in its direction (topology layer); 0, the lock's
// error, or -1 when the link is not there.
int32_t qdx_mdb_GetLinkEndNodes(MapDataStore* store, TileId tile, int32_t link, uint8_t first[16], uint8_t second[16]);
