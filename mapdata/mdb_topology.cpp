// The road network's topology (see mdb_topology.h): the route planner's reader of a tile's
// road topology, and the topology queries over the store. Every table is accepted only when
// all its records lie inside the block, so a damaged block reads as one without a network.
#include "mapdata/mdb_topology.h"

#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query_internal.h"

// Fills t with pointers into the view's block rather than copies, so t may be used only while that
// block stays locked. Since t is cleared first, a false return leaves it empty instead of holding
// an earlier tile's tables.
bool qdx_mdb_ReadRoadTopology(const TileLayerView* v, TileId expectedTile, RoadTopology* t)
{
    *t = RoadTopology{};
    if (!v || !v->block) return false;
    const uint8_t* b = v->block;
    const uint32_t n = v->length;
    TopoTables tt;
    if (!qdx_mdb_ReadTopoTables(b, n, &tt)) return false;
    TileId own = (TileId)qdx_core_GetLeU32(b + MDB_BH_TILE);
    // An expectedTile of 0 or less skips the check; otherwise the id stored in the block must
    // match it.
    if (expectedTile > 0 && own != expectedTile) return false;
    const uint8_t* h = b + MDB_BLOCK_HEADER_BYTES;
    t->tile = own;
    t->nodes = tt.nodes, t->nodeCount = tt.nodeCount;
    t->links = tt.links, t->linkCount = tt.linkCount;
    t->list = tt.list, t->listCount = tt.listCount;
    t->sides = tt.sides, t->twins = tt.twins, t->twinCount = tt.twinCount;
    for (int s = 0; s < 4; s++) t->adjacent[s] = tt.adjacent[s];
    uint32_t nt = qdx_core_GetLeU16(h + MDB_TH_TURN_COUNT);
    // Turns are optional: if their table does not fit in the block, pointer and count both become
    // empty, and the rest of the topology is still accepted.
    t->turns = nt ? qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(h + MDB_TH_TURNS), (uint64_t)nt * MDB_TURN_BYTES) : nullptr;
    t->turnCount = t->turns ? nt : 0;
    t->flags = h[MDB_TH_FLAGS];
    return true;
}

// Rebuilds just the tables the twin lookup needs, leaving links and list empty. The side comes
// from the node's own flags, and a node not marked as a boundary node returns false before any
// lookup.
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

// Linear scan for an exact coordinate match. The result is a zero-based node index, the first one
// if several nodes share the point, or -1.
int32_t qdx_mdb_TopoNodeAtPoint(const RoadTopology* t, int32_t x, int32_t y)
{
    if (!t) return -1;
    for (uint32_t i = 0; i < t->nodeCount; i++) {
        const uint8_t* r = t->nodes + i * MDB_NODE_BYTES;
        if (qdx_core_GetLeS32(r + MDB_NODE_X) == x && qdx_core_GetLeS32(r + MDB_NODE_Y) == y) return (int32_t)i;
    }
    return -1;
}

// ---- topology queries over the store

namespace {

bool TilesMeet(TileId a, TileId b)
{
    int32_t ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    qdx_mdb_TileRectOfId(a, &ax0, &ay0, &ax1, &ay1);
    qdx_mdb_TileRectOfId(b, &bx0, &by0, &bx1, &by1);
    // The comparisons include equality, so tiles that share only an edge or a corner meet: x
    // ranges 0 to 100 and 100 to 200 do. The two tiles may be on different levels.
    return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

// Appends the links of one node of a locked network view.
void AppendNodeLinks(const TileLayerView* v, const TopoTables& t, const RoadTables& r, uint32_t node, int32_t capacity,
                     int32_t* count, NodeLinkEntry* list)
{
    const uint8_t* n = qdx_mdb_NodeRecord(t, node);
    if (!n) return;
    uint32_t flags = qdx_core_GetLeU32(n + MDB_NODE_FLAGS);
    // The link count is a five-bit field inside the flags, so a node lists at most 31 links.
    uint32_t links = (flags >> MDB_NF_LINKS_SHIFT) & 0x1F;
    uint32_t first = qdx_core_GetLeU16(n + MDB_NODE_FIRST_ENTRY);
    // Entries go in after those already counted, which lets GetNodeLinks call this a second time
    // for the twin node with the same list and capacity.
    for (uint32_t k = 0; k < links && *count < capacity; k++) {
        const uint8_t* e = qdx_mdb_ListEntry(t, first + k);
        if (!e) break;
        NodeLinkEntry out{};
        out.link = qdx_core_GetLeU16(e + MDB_LL_LINK);
        out.entryFlag = qdx_core_GetLeU16(e + MDB_LL_FROM) & 1;
        out.tile = v->tile;
        // Link ids start at 1, so link 1 uses road record 0. An id outside the road table is still
        // listed, with dirBits left at 0.
        if (out.link >= 1 && out.link <= r.roadCount)
            out.dirBits = (qdx_core_GetLeU32(r.roads + (out.link - 1) * MDB_ROAD_RECORD_BYTES + MDB_RR_FLAGS) >>
                           MDB_RF_ONEWAY_SHIFT) & 3;
        list[(*count)++] = out;
    }
}

}  // namespace

// Collects the links at a node and, if it lies on a tile border, those at its twin in the
// neighbouring tile. Each entry carries its own tile because the list can mix links of both. The
// first tile is released before the second is locked, so two tiles are not held at once.
int32_t qdx_mdb_GetNodeLinks(MapDataStore* s, TileId tile, int32_t node, int32_t capacity, int32_t* count,
                             NodeLinkEntry* list)
{
    if (count) *count = 0;
    if (!count || !list) return MDB_ERR_BAD_ARG;
    // Level-2 tiles too: the junctions of a route planned on level 2 are read there.
    TileLayerView v, roads;
    int32_t rc = qdx_mdb_LockRoadLayers(s, tile, &v, &roads);
    if (rc != MDB_OK) return rc;
    // A tile without a block is not an error; the result is an empty list.
    if (!v.block) return MDB_OK;
    TopoTables t;
    RoadTables r;
    TileId twinTile = 0;
    int32_t twin = -1;
    if (qdx_mdb_ReadTopoTables(v.block, v.length, &t) && qdx_mdb_RoadTablesOf(&v, &r) && node >= 0) {
        AppendNodeLinks(&v, t, r, (uint32_t)node, capacity, count, list);
        const uint8_t* n = qdx_mdb_NodeRecord(t, (uint32_t)node);
        if (n) {
            uint32_t flags = qdx_core_GetLeU32(n + MDB_NODE_FLAGS);
            // The twin must be looked up before the release below, since the tables belong to the
            // locked block. Afterwards only the copied tile id and node number are used.
            if (flags & MDB_NF_BOUNDARY) qdx_mdb_TwinOf(t, (uint32_t)node, (int32_t)(flags & MDB_NF_SIDE_MASK), &twinTile, &twin);
        }
    }
    qdx_mdb_ReleaseRoadLayers(s, &v, &roads);
    if (twin < 0 || *count >= capacity) return MDB_OK;
    rc = qdx_mdb_LockRoadLayers(s, twinTile, &v, &roads);
    // The first tile's links stay in the list and in count even when this error is returned.
    if (rc != MDB_OK) return rc;
    if (v.block && qdx_mdb_ReadTopoTables(v.block, v.length, &t) && qdx_mdb_RoadTablesOf(&v, &r))
        AppendNodeLinks(&v, t, r, (uint32_t)twin, capacity, count, list);
    if (v.block) qdx_mdb_ReleaseRoadLayers(s, &v, &roads);
    return MDB_OK;
}

// The caller names the side here, 0 to 3, whereas the other queries take it from the node's flags.
// A tile without a block or readable tables gives the same not-found result as a node without a
// twin.
int32_t qdx_mdb_GetBoundaryTwin(MapDataStore* s, TileId tile, int32_t side, int32_t node, TileId* outTile,
                                int32_t* outNode)
{
    if (outTile) *outTile = -1;
    if (outNode) *outNode = -1;
    if (side < 0 || side > 3 || node < 0) return MDB_ERR_BAD_ARG;
    TileLayerView v;
    int32_t rc = qdx_mdb_LockTileLayer(s, tile, MDB_KIND_TOPOLOGY, &v);
    if (rc != MDB_OK) return rc;
    TopoTables t;
    TileId tt = -1;
    int32_t tn = -1;
    bool found = v.block && qdx_mdb_ReadTopoTables(v.block, v.length, &t) && qdx_mdb_TwinOf(t, (uint32_t)node, side, &tt, &tn);
    if (v.block) qdx_mdb_ReleaseTileLayer(s, &v);
    if (!found) return MDB_ERR_NOT_FOUND;
    if (outTile) *outTile = tt;
    if (outNode) *outNode = tn;
    return MDB_OK;
}

namespace {

// The level-1 link whose id on the level of `tile` is linkId and that ends exactly at (x, y):
// its level-1 tile, that end's node and, when idLevel is given, the link's id on that level.
int32_t FindLevel1LinkEnd(MapDataStore* s, TileId tile, int32_t linkId, int32_t x, int32_t y, TileId* outTile,
                          int32_t* outNode, int32_t idLevel, int32_t* outId)
{
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    // The level must be checked first, because idOn reads the level 5 id for any level other than
    // 1, 2 or 4.
    if (level != 1 && level != 2 && level != 4 && level != 5) return MDB_ERR_BAD_ARG;
    // Gives a level-1 link's id on another level. On level 1 the id is the link's own one-based
    // position; the other ids are stored in its extra record.
    auto idOn = [](const uint8_t* e, int32_t lv, uint32_t own) -> uint32_t {
        return lv == 1 ? own
               : lv == 2 ? qdx_core_GetLeU16(e + MDB_LX_LEVEL2)
               : lv == 4 ? qdx_core_GetLeU16(e + MDB_LX_LEVEL4)
                         : qdx_core_GetLeU16(e + MDB_LX_LEVEL5);
    };
    TileId near[4] = {-1, -1, -1, -1};
    TileId t0;
    qdx_mdb_TilesNearPoint(1, x, y, &t0, &near[1], &near[2], &near[3]);
    near[0] = t0;
    // Also the tiles across an edge the point lies on from the other side.
    for (TileId lt : near) {
        // Skips empty slots and level-1 tiles that do not touch the given tile.
        if (lt <= 0 || !TilesMeet(lt, tile)) continue;
        TileLayerView v;
        // A tile that cannot be locked is passed over, so the search can still succeed in one of
        // the others.
        if (qdx_mdb_LockTileLayer(s, lt, MDB_KIND_ROAD_NETWORK, &v) != MDB_OK) continue;
        TopoTables t;
        NetTables nt;
        bool found = false;
        if (v.block && qdx_mdb_ReadTopoTables(v.block, v.length, &t) && qdx_mdb_ReadNetTables(v.netBlock, v.netLength, &nt)) {
            for (uint32_t l = 1; l <= nt.count && !found; l++) {
                const uint8_t* e = qdx_mdb_ExtraRecord(nt, l);
                // Matching the id is not enough: several level-1 links may carry the same coarser
                // id, so the search goes on until one of them also has an end exactly at the
                // point.
                if ((int32_t)idOn(e, level, l) != linkId) continue;
                for (uint32_t end : {(uint32_t)qdx_core_GetLeU16(e + MDB_LX_START_NODE), (uint32_t)qdx_core_GetLeU16(e + MDB_LX_END_NODE)}) {
                    const uint8_t* n = qdx_mdb_NodeRecord(t, end);
                    if (n && qdx_core_GetLeS32(n + MDB_NODE_X) == x && qdx_core_GetLeS32(n + MDB_NODE_Y) == y) {
                        if (outTile) *outTile = v.tile;
                        if (outNode) *outNode = (int32_t)end;
                        if (outId) *outId = (int32_t)idOn(e, idLevel, l);
                        found = true;
                        // Leaves just the loop over the two ends. The found flag then stops the
                        // link loop, so control still reaches the release below.
                        break;
                    }
                }
            }
        }
        if (v.block) qdx_mdb_ReleaseTileLayer(s, &v);
        if (found) return MDB_OK;
    }
    return MDB_TOPOLOGY_NOT_FOUND;
}

}  // namespace

int32_t qdx_mdb_FindLinkEndAtPoint(MapDataStore* s, TileId tile, int32_t linkId, int32_t x, int32_t y, TileId* outTile,
                                   int32_t* outNode)
{
    if (outTile) *outTile = -1;
    if (outNode) *outNode = -1;
    // Asks for level 1 ids and passes no id output, as only the tile and node are wanted.
    return FindLevel1LinkEnd(s, tile, linkId, x, y, outTile, outNode, 1, nullptr);
}

int32_t qdx_mdb_LinkIdBelowAtPoint(MapDataStore* s, TileId tile, int32_t linkId, int32_t x, int32_t y, int32_t level,
                                   int32_t* id)
{
    if (id) *id = 0;
    const int32_t own = qdx_mdb_TileLevelOfId(tile);
    // The requested level must be finer than the tile's own, for example level 2 for a level 5
    // tile. A bad tile id has level -1 and fails the same comparison.
    if (!id || (level != 1 && level != 2 && level != 4) || level >= own) return MDB_ERR_BAD_ARG;
    int32_t found = 0;
    int32_t rc = FindLevel1LinkEnd(s, tile, linkId, x, y, nullptr, nullptr, level, &found);
    if (rc != MDB_OK) return rc;
    // An id of 0 in the extra record means the matching link has no id on the requested level, so
    // it is reported as not found.
    if (found <= 0) return MDB_TOPOLOGY_NOT_FOUND;
    *id = found;
    return MDB_OK;
}

// Follows a chain through the network rather than listing all links of one node: at each node it
// appends the first link the filter accepts, then moves to that link's far node. When nothing is
// accepted at a border node, the walk continues at the twin in the next tile. It ends when neither
// step is possible or the list is full.
int32_t qdx_mdb_EnumNodeLinks(MapDataStore* s, TileId tile, int32_t arriving, int32_t node, NodeLinkFilter filter,
                              int32_t capacity, int32_t* count, NodeLinkEntry* list, void* user)
{
    if (count) *count = 0;
    if (!count || !list || !filter) return MDB_ERR_BAD_ARG;
    bool first = true;
    // Every step appends one link or crosses one tile edge; the bound stops a cycle that the
    // filter keeps accepting when the caller's capacity is large.
    for (int32_t steps = 0; steps < 4 * capacity + 8 && *count < capacity; steps++) {
        TileLayerView v;
        int32_t rc = qdx_mdb_LockTileLayer(s, tile, MDB_KIND_ROAD_NETWORK, &v);
        if (rc != MDB_OK) return rc;
        TopoTables t;
        RoadTables r;
        if (!v.block || !qdx_mdb_ReadTopoTables(v.block, v.length, &t) || !qdx_mdb_RoadTablesOf(&v, &r)) {
            if (v.block) qdx_mdb_ReleaseTileLayer(s, &v);
            // Bad input is an error only at the starting node. Later on the same condition ends
            // the walk and returns the links gathered so far.
            return first ? MDB_ERR_BAD_ARG : MDB_OK;
        }
        const uint8_t* n = node >= 0 ? qdx_mdb_NodeRecord(t, (uint32_t)node) : nullptr;
        if (!n) {
            qdx_mdb_ReleaseTileLayer(s, &v);
            return first ? MDB_ERR_BAD_ARG : MDB_OK;
        }
        uint32_t flags = qdx_core_GetLeU32(n + MDB_NODE_FLAGS);
        uint32_t links = (flags >> MDB_NF_LINKS_SHIFT) & 0x1F, firstEntry = qdx_core_GetLeU16(n + MDB_NODE_FIRST_ENTRY);
        // An arriving value of 0 or less means the arriving link is unknown, as after a tile
        // crossing. Otherwise that link must be in the node's list, which catches a link and node
        // that do not belong together.
        bool hasArriving = arriving <= 0;
        for (uint32_t k = 0; k < links; k++) {
            const uint8_t* e = qdx_mdb_ListEntry(t, firstEntry + k);
            if (e && qdx_core_GetLeU16(e + MDB_LL_LINK) == arriving) hasArriving = true;
        }
        if (!hasArriving) {
            qdx_mdb_ReleaseTileLayer(s, &v);
            return first ? MDB_ERR_BAD_ARG : MDB_OK;
        }
        first = false;
        // Null when the arriving link is unknown, so the filter must accept a null record, even in
        // a walk that began with a known link.
        const uint8_t* arrRec = arriving > 0 ? qdx_mdb_LinkRecord(t, (uint32_t)arriving) : nullptr;
        int32_t nextNode = -1, nextLink = -1;
        for (uint32_t k = 0; k < links; k++) {
            const uint8_t* e = qdx_mdb_ListEntry(t, firstEntry + k);
            if (!e) break;
            int32_t link = qdx_core_GetLeU16(e + MDB_LL_LINK);
            // Prevents turning straight back along the link just travelled.
            if (link == arriving) continue;
            const uint8_t* cand = qdx_mdb_LinkRecord(t, (uint32_t)link);
            // Only a return value of exactly 1 accepts a link. The filter runs while the tile is
            // locked and must not keep the record pointers after it returns.
            if (!cand || filter(&v, arrRec, cand, n, user) != 1) continue;
            NodeLinkEntry out{};
            out.link = (uint16_t)link;
            out.entryFlag = qdx_core_GetLeU16(e + MDB_LL_FROM) & 1;
            out.dirBits = qdx_core_GetLeU32(cand + MDB_LINK_DIR) & 3;
            out.tile = v.tile;
            list[(*count)++] = out;
            nextNode = qdx_core_GetLeU16(e + MDB_LL_TO_NODE);
            nextLink = link;
            // The first accepted link wins, so the order of the node's list decides between
            // several acceptable ones.
            break;
        }
        TileId twinTile = 0;
        int32_t twin = -1;
        if (nextNode < 0 && (flags & MDB_NF_BOUNDARY))
            qdx_mdb_TwinOf(t, (uint32_t)node, (int32_t)(flags & MDB_NF_SIDE_MASK), &twinTile, &twin);
        qdx_mdb_ReleaseTileLayer(s, &v);
        if (nextNode >= 0) {
            node = nextNode, arriving = nextLink;
        } else if (twin >= 0 && arriving > 0) {
            // Clearing arriving lets every link at the twin be offered to the filter. It also
            // stops the walk from bouncing between the two twins, because a crossing needs
            // arriving > 0 and so cannot directly follow another.
            tile = twinTile, node = twin, arriving = 0;
        } else {
            break;
        }
    }
    return MDB_OK;
}

// Copies the node records at both ends of a link, in the link's own direction, so the results stay
// valid after the release. Either buffer may be null; each holds 16 bytes, which MDB_NODE_BYTES
// must not exceed.
int32_t qdx_mdb_GetLinkEndNodes(MapDataStore* s, TileId tile, int32_t link, uint8_t first[16], uint8_t second[16])
{
    TileLayerView v;
    int32_t rc = qdx_mdb_LockTileLayer(s, tile, MDB_KIND_TOPOLOGY, &v);
    if (rc != MDB_OK) return rc;
    TopoTables t;
    // Preset so that a missing block, unreadable tables, an unlisted link or a missing end node
    // all return the same code.
    rc = MDB_TOPOLOGY_NO_LINK;
    if (v.block && qdx_mdb_ReadTopoTables(v.block, v.length, &t)) {
        for (uint32_t i = 1; i <= t.listCount; i++) {
            const uint8_t* e = qdx_mdb_ListEntry(t, i);
            if (qdx_core_GetLeU16(e + MDB_LL_LINK) != link) continue;
            uint16_t from = qdx_core_GetLeU16(e + MDB_LL_FROM);
            // The low bit of from tells which end the entry describes, and the remaining bits are
            // the node number. A value of 12 means node 6 is the first end; 13 means node 6 is the
            // second end and the other node the first.
            uint32_t packed = from >> 1, other = qdx_core_GetLeU16(e + MDB_LL_TO_NODE);
            const uint8_t* a = qdx_mdb_NodeRecord(t, (from & 1) ? other : packed);
            const uint8_t* b = qdx_mdb_NodeRecord(t, (from & 1) ? packed : other);
            if (a && b) {
                if (first) std::memcpy(first, a, MDB_NODE_BYTES);
                if (second) std::memcpy(second, b, MDB_NODE_BYTES);
                rc = MDB_OK;
            }
            // One entry is enough, since it names both ends; further entries of the same link are
            // not tried even if a node record was missing.
            break;
        }
    }
    if (v.block) qdx_mdb_ReleaseTileLayer(s, &v);
    return rc;
}
