// The road network's topology, in one place: the nodes of a tile's network, the links that
// meet at them, the twins that join boundary nodes across tile edges.
//
// First the readers of a locked tile layer (kind 4) as the route planner walks it: the node,
// link, link-list, turn-restriction and twin tables with checked bounds, decoded one record
// at a time. The planner touches these tables for every node it expands, so the readers are
// inline and allocate nothing; a damaged block reads as a topology without nodes. Then the
// queries over the store that lock, read and release a tile's network themselves: the links
// at a node, a boundary node's twin, a link end at a point, the walk from node to node and
// a link's end nodes.
//
// Headings: the topology stores both end headings pointing along the link's stored direction
// (compass degrees / 2). The planner's turn rule wants each end's heading pointing from that
// end into the link, which for the second end is the stored value turned by 180 degrees;
// qdx_mdb_TopoHeadingInto gives that form.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"

struct RoadTopology {
    TileId tile;                 // the tile the block belongs to
    uint32_t nodeCount, linkCount, listCount, turnCount, twinCount;
    const uint8_t* nodes;        // 16-byte records from index 0
    const uint8_t* links;        // 12-byte records from 1
    const uint8_t* list;         // 8-byte link-list entries from 1
    const uint8_t* turns;        // 8-byte restrictions from index 0
    const uint8_t* sides;        // four side records, or null
    const uint8_t* twins;
    TileId adjacent[4];
    uint8_t flags;               // topology flag word (bit 0: keep only crossing entries)
};

struct TopoNode {
    int32_t x, y;
    uint32_t flags;              // MDB_NF_* bits
    uint16_t firstEntry;         // 1-based
    uint16_t firstTurn;          // 0-based
};

struct TopoLink {
    uint32_t attr, length, dir;  // the three words of the link record
};

struct TopoEntry {
    uint16_t state;              // the entry's own number (its search state)
    uint16_t toNode;             // node at the link's other end
    uint16_t fromNode;           // node that lists the entry
    uint8_t reversed;            // 1: the link is stored arriving at fromNode
    uint16_t link;
};

struct TopoTurn {
    uint16_t fromNode;
    int16_t toNode;
    uint16_t fromLink, toLink;
};

// Fills the topology of a locked kind-4 view; false when the view holds none (a level-1
// tile without its own block is handed the level-2 block, which is refused here too).
bool qdx_mdb_ReadRoadTopology(const TileLayerView* view, TileId expectedTile, RoadTopology* topo);

inline bool qdx_mdb_TopoNodeAt(const RoadTopology* t, uint32_t i, TopoNode* n)
{
    if (!t || i >= t->nodeCount) return false;
    const uint8_t* r = t->nodes + i * MDB_NODE_BYTES;
    n->x = qdx_core_GetLeS32(r + MDB_NODE_X);
    n->y = qdx_core_GetLeS32(r + MDB_NODE_Y);
    n->flags = qdx_core_GetLeU32(r + MDB_NODE_FLAGS);
    n->firstEntry = qdx_core_GetLeU16(r + MDB_NODE_FIRST_ENTRY);
    n->firstTurn = qdx_core_GetLeU16(r + MDB_NODE_FIRST_TURN);
    return true;
}

inline bool qdx_mdb_TopoLinkAt(const RoadTopology* t, uint32_t i, TopoLink* l)
{
    if (!t || i < 1 || i > t->linkCount) return false;
    const uint8_t* r = t->links + (i - 1) * MDB_LINK_BYTES;
    l->attr = qdx_core_GetLeU32(r + MDB_LINK_ATTR);
    l->length = qdx_core_GetLeU32(r + MDB_LINK_LENGTH);
    l->dir = qdx_core_GetLeU32(r + MDB_LINK_DIR);
    return true;
}

inline bool qdx_mdb_TopoEntryAt(const RoadTopology* t, uint32_t i, TopoEntry* e)
{
    if (!t || i < 1 || i > t->listCount) return false;
    const uint8_t* r = t->list + (i - 1) * MDB_LINKLIST_BYTES;
    e->state = qdx_core_GetLeU16(r + MDB_LL_STATE);
    e->toNode = qdx_core_GetLeU16(r + MDB_LL_TO_NODE);
    uint16_t from = qdx_core_GetLeU16(r + MDB_LL_FROM);
    e->fromNode = (uint16_t)(from >> 1);
    e->reversed = (uint8_t)(from & 1u);
    e->link = qdx_core_GetLeU16(r + MDB_LL_LINK);
    return true;
}

inline bool qdx_mdb_TopoTurnAt(const RoadTopology* t, uint32_t i, TopoTurn* r)
{
    if (!t || !t->turns || i >= t->turnCount) return false;
    const uint8_t* p = t->turns + i * MDB_TURN_BYTES;
    r->fromNode = qdx_core_GetLeU16(p + MDB_TR_FROM_NODE);
    r->toNode = qdx_core_GetLeS16(p + MDB_TR_TO_NODE);
    r->fromLink = qdx_core_GetLeU16(p + MDB_TR_FROM_LINK);
    r->toLink = qdx_core_GetLeU16(p + MDB_TR_TO_LINK);
    return true;
}

// The twin of a boundary node across its side: the adjacent tile and the node's index there.
bool qdx_mdb_TopoTwin(const RoadTopology* t, uint32_t node, TileId* tile, int32_t* twin);

// Heading of a link end in degrees 0..358 (compass), pointing from that end into the link:
// end 0 is the stored first end, end 1 the second.
inline int32_t qdx_mdb_TopoHeadingInto(const TopoLink* l, int end)
{
    int32_t a = (int32_t)((l->dir >> 16) & 0xFFu) * 2, b = (int32_t)((l->dir >> 24) & 0xFFu) * 2;
    return end == 0 ? a % 360 : (b + 180) % 360;
}

// The node of the topology at exactly (x, y); -1 when none.
int32_t qdx_mdb_TopoNodeAtPoint(const RoadTopology* t, int32_t x, int32_t y);

// ---------------------------------------------------------------------------------------
// Topology queries over the map data store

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

// Links are numbered per tile and level, so a link of a level-4 or level-5 tile meets the
// levels below only through the level-1 links that make both up: the id on `level` (1, 2 or
// 4, below the tile's own) of the road that link linkId of tile begins or ends with at the
// node at (x, y). 0, 1 not found (also when that road is not on the level), 208, 210 bad level.
int32_t qdx_mdb_LinkIdBelowAtPoint(MapDataStore* store, TileId tile, int32_t linkId, int32_t x, int32_t y,
                                   int32_t level, int32_t* id);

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
