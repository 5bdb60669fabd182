// Checked access to the tables of a locked road layer, shared by the object queries, the
// topology and the road network hierarchy. Each table is found from its block header and accepted only when
// all its records lie inside the block, so a damaged block reads as an empty one.
#pragma once

#include <cstdint>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"

struct RoadTables {
    const uint8_t* roads;   // 24-byte road records, 1..roadCount
    uint32_t roadCount;
    const uint8_t* points;  // packed point pairs of the road block
    uint32_t pointBytes;
    const uint8_t* texts;
    uint32_t textBytes;
};

struct TopoTables {
    const uint8_t* nodes;   // 16-byte node records, 0..nodeCount-1
    uint32_t nodeCount;
    const uint8_t* links;   // 12-byte link records, 1..linkCount
    uint32_t linkCount;
    const uint8_t* list;    // 8-byte link-list entries, 1..listCount
    uint32_t listCount;
    const uint8_t* sides;   // four side records
    const uint8_t* twins;
    uint32_t twinCount;
    TileId adjacent[4];
};

struct NetTables {
    const uint8_t* extra;   // 24-byte link extra records, 1..count
    uint32_t count;
};

inline const uint8_t* qdx_mdb_TableIn(const uint8_t* block, uint32_t length, int32_t offset, uint64_t bytes)
{
    if (!block || offset <= 0 || (uint64_t)offset + bytes > length) return nullptr;
    return block + offset;
}

// Road records of a type-2 block.
inline bool qdx_mdb_ReadRoadTables(const uint8_t* b, uint32_t n, RoadTables* t)
{
    *t = RoadTables{};
    if (!b || n < MDB_BLOCK_HEADER_BYTES) return false;
    uint32_t count = qdx_core_GetLeU16(b + MDB_BH_COUNT);
    t->roads = qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(b + MDB_BH_TABLE), (uint64_t)count * MDB_ROAD_RECORD_BYTES);
    if (!t->roads) return false;
    t->roadCount = count;
    int32_t po = qdx_core_GetLeS32(b + MDB_BH_POINTS), to = qdx_core_GetLeS32(b + MDB_BH_TEXTS);
    if (po > 0 && (uint32_t)po <= n) t->points = b + po, t->pointBytes = n - (uint32_t)po;
    if (to > 0 && (uint32_t)to <= n) t->texts = b + to, t->textBytes = n - (uint32_t)to;
    return true;
}

// The road network layer of a tile; for a level-2 tile without a network block (level-1
// tiles lie below it, and that slot holds its sub-tile record) its topology in `v` with the
// road block held in `roads` and lent to `v` as its line block, and no network tables.
// Routes planned on level 2 are made of such a tile's links. Release with
// qdx_mdb_ReleaseRoadLayers.
int32_t qdx_mdb_LockRoadLayers(MapDataStore* s, TileId tile, TileLayerView* v, TileLayerView* roads);
void qdx_mdb_ReleaseRoadLayers(MapDataStore* s, TileLayerView* v, TileLayerView* roads);

// Road tables of a locked view: its own block for the road layer, the road block of the
// road network view.
inline bool qdx_mdb_RoadTablesOf(const TileLayerView* v, RoadTables* t)
{
    if (v->kind == MDB_KIND_ROAD_NETWORK) return qdx_mdb_ReadRoadTables(v->lineBlock, v->lineLength, t);
    return qdx_mdb_ReadRoadTables(v->block, v->length, t);
}

inline bool qdx_mdb_ReadTopoTables(const uint8_t* b, uint32_t n, TopoTables* t)
{
    *t = TopoTables{};
    if (!b || n < MDB_BLOCK_HEADER_BYTES + MDB_TOPO_HEADER_BYTES || !b[MDB_BH_HAS_TOPO]) return false;
    const uint8_t* h = b + MDB_BLOCK_HEADER_BYTES;
    uint32_t nn = qdx_core_GetLeU16(h + MDB_TH_NODE_COUNT), nl = qdx_core_GetLeU16(h + MDB_TH_LINK_COUNT);
    uint32_t ne = qdx_core_GetLeU16(h + MDB_TH_LIST_COUNT), nt = qdx_core_GetLeU16(h + MDB_TH_TWIN_COUNT);
    t->nodes = qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(h + MDB_TH_NODES), (uint64_t)nn * MDB_NODE_BYTES);
    t->links = qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(h + MDB_TH_LINKS), (uint64_t)nl * MDB_LINK_BYTES);
    t->list = qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(h + MDB_TH_LINKLIST), (uint64_t)ne * MDB_LINKLIST_BYTES);
    t->sides = qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(h + MDB_TH_SIDES), 4 * MDB_SIDE_BYTES);
    t->twins = qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(h + MDB_TH_TWINS), (uint64_t)nt * MDB_TWIN_BYTES);
    if (!t->nodes || !t->links || !t->list) {
        *t = TopoTables{};
        return false;
    }
    t->nodeCount = nn, t->linkCount = nl, t->listCount = ne, t->twinCount = t->twins ? nt : 0;
    for (int s = 0; s < 4; s++) t->adjacent[s] = (TileId)qdx_core_GetLeU32(h + MDB_TH_ADJACENT + 4 * s);
    return true;
}

inline bool qdx_mdb_ReadNetTables(const uint8_t* b, uint32_t n, NetTables* t)
{
    *t = NetTables{};
    if (!b || n < MDB_BLOCK_HEADER_BYTES) return false;
    uint32_t count = qdx_core_GetLeU16(b + MDB_BH_COUNT);
    t->extra = qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(b + MDB_BH_TABLE), (uint64_t)count * MDB_LINK_EXTRA_BYTES);
    if (!t->extra) return false;
    t->count = count;
    return true;
}

inline const uint8_t* qdx_mdb_NodeRecord(const TopoTables& t, uint32_t node)
{
    return node < t.nodeCount ? t.nodes + node * MDB_NODE_BYTES : nullptr;
}
inline const uint8_t* qdx_mdb_LinkRecord(const TopoTables& t, uint32_t link)
{
    return link >= 1 && link <= t.linkCount ? t.links + (link - 1) * MDB_LINK_BYTES : nullptr;
}
inline const uint8_t* qdx_mdb_ListEntry(const TopoTables& t, uint32_t entry)
{
    return entry >= 1 && entry <= t.listCount ? t.list + (entry - 1) * MDB_LINKLIST_BYTES : nullptr;
}
inline const uint8_t* qdx_mdb_ExtraRecord(const NetTables& t, uint32_t link)
{
    return link >= 1 && link <= t.count ? t.extra + (link - 1) * MDB_LINK_EXTRA_BYTES : nullptr;
}

// The twin of a boundary node through the side's twin table; false when it has none.
inline bool qdx_mdb_TwinOf(const TopoTables& t, uint32_t node, int32_t side, TileId* tile, int32_t* twin)
{
    const uint8_t* n = qdx_mdb_NodeRecord(t, node);
    if (!n || !t.sides || !t.twins || side < 0 || side > 3) return false;
    uint32_t flags = qdx_core_GetLeU32(n + MDB_NODE_FLAGS);
    if (!(flags & MDB_NF_BOUNDARY) || (int32_t)(flags & MDB_NF_SIDE_MASK) != side) return false;
    const uint8_t* s = t.sides + side * MDB_SIDE_BYTES;
    if (!qdx_core_GetLeU32(s + MDB_SR_FLAG)) return false;
    uint32_t slot = flags >> MDB_NF_ID_SHIFT;
    if (slot >= qdx_core_GetLeU32(s + MDB_SR_COUNT)) return false;
    uint64_t e = (uint64_t)qdx_core_GetLeU32(s + MDB_SR_FIRST) + slot;
    if (e >= t.twinCount) return false;
    const uint8_t* r = t.twins + e * MDB_TWIN_BYTES;
    *tile = (TileId)qdx_core_GetLeU32(r + MDB_TW_TILE);
    *twin = qdx_core_GetLeU16(r + MDB_TW_NODE);
    return true;
}
