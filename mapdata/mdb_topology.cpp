// The route planner's reader of a tile's road topology (see mdb_topology.h). Every table is
// accepted only when all its records lie inside the block.
#include "mapdata/mdb_topology.h"

#include "mapdata/mdb_query_internal.h"

bool qdx_mdb_ReadRoadTopology(const TileLayerView* v, TileId expectedTile, RoadTopology* t)
{
    *t = RoadTopology{};
    if (!v || !v->block) return false;
    const uint8_t* b = v->block;
    const uint32_t n = v->length;
    TopoTables tt;
    if (!qdx_mdb_ReadTopoTables(b, n, &tt)) return false;
    TileId own = (TileId)qdx_core_GetLeU32(b + MDB_BH_TILE);
    if (expectedTile > 0 && own != expectedTile) return false;
    const uint8_t* h = b + MDB_BLOCK_HEADER_BYTES;
    t->tile = own;
    t->nodes = tt.nodes, t->nodeCount = tt.nodeCount;
    t->links = tt.links, t->linkCount = tt.linkCount;
    t->list = tt.list, t->listCount = tt.listCount;
    t->sides = tt.sides, t->twins = tt.twins, t->twinCount = tt.twinCount;
    for (int s = 0; s < 4; s++) t->adjacent[s] = tt.adjacent[s];
    uint32_t nt = qdx_core_GetLeU16(h + MDB_TH_TURN_COUNT);
    t->turns = nt ? qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(h + MDB_TH_TURNS), (uint64_t)nt * MDB_TURN_BYTES) : nullptr;
    t->turnCount = t->turns ? nt : 0;
    t->flags = h[MDB_TH_FLAGS];
    return true;
}

bool qdx_mdb_TopoTwin(const RoadTopology* t, uint32_t node, TileId* tile, int32_t* twin)
{
    if (!t) return false;
    TopoTables tt{};
    tt.nodes = t->nodes, tt.nodeCount = t->nodeCount;
    tt.sides = t->sides, tt.twins = t->twins, tt.twinCount = t->twinCount;
    TopoNode nd;
    if (!qdx_mdb_TopoNodeAt(t, node, &nd) || !(nd.flags & MDB_NF_BOUNDARY)) return false;
    return qdx_mdb_TwinOf(tt, node, (int32_t)(nd.flags & MDB_NF_SIDE_MASK), tile, twin);
}

int32_t qdx_mdb_TopoNodeAtPoint(const RoadTopology* t, int32_t x, int32_t y)
{
    if (!t) return -1;
    for (uint32_t i = 0; i < t->nodeCount; i++) {
        const uint8_t* r = t->nodes + i * MDB_NODE_BYTES;
        if (qdx_core_GetLeS32(r + MDB_NODE_X) == x && qdx_core_GetLeS32(r + MDB_NODE_Y) == y) return (int32_t)i;
    }
    return -1;
}
