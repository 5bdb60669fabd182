// Road network hierarchy (see mdb_roadnet.h): the links of one level that make up a link
// of another. The topology it walks (node links, twins) is read in mdb_topology.cpp.
//
// Going down: a level-3..5 link lists the links below it in its tile's connectivity layer;
// a level-2 link is found as the chain of level-1 links whose network record names it,
// walked node to node from the level-2 link's first end (across tile edges through twins)
// until its second end is reached. Going up: a level-1 link's network record holds its
// link numbers on levels 2 to 5. Working buffers come from the store and always go back.
#include "mapdata/mdb_roadnet.h"

#include <cstring>
#include <vector>

#include "base/qdx_bytes.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_query_internal.h"

namespace {

// Turns a link of one map level into an ordered list of LinkRef on another, each entry telling
// whether it runs against its stored direction. Two steps down carry the work: LinksBelow reads
// one connectivity list, and qdx_mdb_FindCorrespondingLink walks a level-2 chain; the level-4,
// level-5 and display-level functions repeat them and turn order and flags round under a reversed
// parent. Chains are matched by node position, because node numbers count within one tile. Record
// pointers reach into a locked tile block, so values are copied out before the release. Output
// lists stop at the caller's capacity.
struct NodePos {
    int32_t x, y;
};

// Takes a raw node record; the coordinates are little-endian signed 32-bit values, read bytewise
// so the record needs no alignment.
NodePos PosOf(const uint8_t* node) { return NodePos{qdx_core_GetLeS32(node + MDB_NODE_X), qdx_core_GetLeS32(node + MDB_NODE_Y)}; }

// The level-1 links of one locked network view whose level-2 reference is (tile2, link2)
// and that end at (x, y), except `skip`; first match.
bool FindRefAt(const TopoTables& t, const NetTables& nt, TileId tile2, int32_t link2, NodePos p,
               int32_t skip, int32_t* link, int32_t* atNode, int32_t* otherNode)
{
    // Link numbers start at 1, so the count itself is a valid number. A skip of -1 equals no link
    // and leaves the whole tile open to the search.
    for (uint32_t l = 1; l <= nt.count; l++) {
        if ((int32_t)l == skip) continue;
        const uint8_t* e = qdx_mdb_ExtraRecord(nt, l);
        // The link number alone is not enough: it counts within its level-2 tile, and links of one
        // level-1 tile may refer to different tiles above.
        if (qdx_core_GetLeU16(e + MDB_LX_LEVEL2) != link2 || (TileId)qdx_core_GetLeU32(e + MDB_LX_UPPER_TILE) != tile2) continue;
        uint32_t a = qdx_core_GetLeU16(e + MDB_LX_START_NODE), b = qdx_core_GetLeU16(e + MDB_LX_END_NODE);
        const uint8_t* na = qdx_mdb_NodeRecord(t, a);
        const uint8_t* nb = qdx_mdb_NodeRecord(t, b);
        // The start node is tried before the end node, so a link whose two ends share the point is
        // taken in its stored direction. atNode receives the end that touches the point and
        // otherNode the far end, where the walk goes on.
        if (na && PosOf(na).x == p.x && PosOf(na).y == p.y) {
            *link = (int32_t)l, *atNode = (int32_t)a, *otherNode = (int32_t)b;
            return true;
        }
        if (nb && PosOf(nb).x == p.x && PosOf(nb).y == p.y) {
            *link = (int32_t)l, *atNode = (int32_t)b, *otherNode = (int32_t)a;
            return true;
        }
    }
    // The three outputs keep their old values when nothing matches.
    return false;
}

int32_t Append(LinkRef* list, int32_t capacity, int32_t* count, LinkRef r)
{
    // A full list leaves both the entries and the count as they were; the 0 tells the caller to
    // stop.
    if (*count >= capacity) return 0;
    list[(*count)++] = r;
    return 1;
}

// Links below a link of a level-3..5 tile, marked with the level below.
int32_t LinksBelow(MapDataStore* s, TileId tile, int32_t link, std::vector<LinkRef>* out)
{
    // The buffer holds 1024 / sizeof(ConnectedItem) items. A link with more of them makes
    // qdx_mdb_GetConnectedItems fail without a partial list, and that ends here as
    // MDB_ROADNET_NONE.
    ConnectedItem* items = (ConnectedItem*)qdx_mdb_Alloc(s, 1024);
    if (!items) return MDB_ROADNET_NO_BUFFER;
    int32_t n = 0;
    int32_t rc = qdx_mdb_GetConnectedItems(s, tile, link, items, 1024 / (int32_t)sizeof(ConnectedItem), &n);
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    // The rc test sits in the loop condition so that a failed read adds nothing and the buffer is
    // still given back below.
    for (int32_t i = 0; rc == MDB_OK && i < n; i++)
        out->push_back(LinkRef{items[i].item, 0, (uint8_t)(level - 1), items[i].tile});
    qdx_mdb_Free(s, items);
    return rc == MDB_OK ? 0 : MDB_ROADNET_NONE;
}

void AppendReversed(const std::vector<LinkRef>& sub, bool reversed, LinkRef* list, int32_t capacity, int32_t* count,
                    uint8_t level)
{
    // Running a chain backwards needs both changes: the order turns round and each flag flips.
    // With reversed set, [A forward, B reversed] becomes [B forward, A reversed]. The level of
    // each entry is overwritten with the one passed in.
    for (size_t i = 0; i < sub.size(); i++) {
        LinkRef r = reversed ? sub[sub.size() - 1 - i] : sub[i];
        if (reversed) r.reversed = !r.reversed;
        r.level = level;
        if (!Append(list, capacity, count, r)) return;
    }
}

}  // namespace

// Accepts a candidate whose level-2 reference equals the chain's.
int32_t qdx_mdb_LinkMatchesRef(const TileLayerView* v, const uint8_t*, const uint8_t* cand, const uint8_t*, void* user)
{
    const MdbLinkRefFilter* f = (const MdbLinkRefFilter*)user;
    TopoTables t;
    NetTables nt;
    if (!qdx_mdb_ReadTopoTables(v->block, v->length, &t) || !qdx_mdb_ReadNetTables(v->netBlock, v->netLength, &nt)) return 0;
    // The filter is handed a record pointer, not a number, so the number comes from the distance
    // into the link table: a record two MDB_LINK_BYTES past the start gives 2 + 1 = 3. The
    // candidate must therefore belong to the block of this same view.
    uint32_t idx = (uint32_t)((cand - t.links) / MDB_LINK_BYTES) + 1;
    const uint8_t* e = qdx_mdb_ExtraRecord(nt, idx);
    if (!e) return 0;
    return qdx_core_GetLeU16(e + MDB_LX_LEVEL2) == f->link2 && (TileId)qdx_core_GetLeU32(e + MDB_LX_UPPER_TILE) == f->tile2;
}


int32_t qdx_mdb_GetConnectedItems(MapDataStore* s, TileId tile, int32_t item, ConnectedItem* list, int32_t capacity,
                                  int32_t* count)
{
    // Zeroed before anything can fail, so each error return leaves a count of 0.
    if (count) *count = 0;
    TileLayerView v;
    int32_t rc = qdx_mdb_LockTileLayer(s, tile, 6, &v);
    if (rc != MDB_OK) return rc;
    // A lock can succeed and still bring no block; that counts as a bad argument here.
    if (!v.block) return MDB_ERR_BAD_ARG;
    const uint8_t* b = v.block;
    uint32_t n = v.length, items = v.itemCount;
    rc = MDB_ERR_BAD_ARG;
    // The size is computed in 64 bits, so a large item count cannot wrap to a small table that
    // would pass the bounds check.
    const uint8_t* pairs = qdx_mdb_TableIn(b, n, qdx_core_GetLeS32(b + MDB_BH_TABLE), (uint64_t)items * MDB_CONNECT_PAIR_BYTES);
    int32_t eo = qdx_core_GetLeS32(b + MDB_BH_POINTS);
    if (pairs && item >= 1 && (uint32_t)item <= items) {
        // Items count from 1 and entries from 0. Item 3 with first 10 and count 2 uses the pair at
        // index 2 and the entries 10 and 11.
        const uint8_t* p = pairs + (item - 1) * MDB_CONNECT_PAIR_BYTES;
        uint32_t c = qdx_core_GetLeU32(p + MDB_CP_COUNT), f = qdx_core_GetLeU32(p + MDB_CP_FIRST);
        // Bounds the table up to the last entry this item needs. First and count both come from
        // the file, so their sum is widened before it is multiplied.
        const uint8_t* e = qdx_mdb_TableIn(b, n, eo, ((uint64_t)f + c) * MDB_CONNECT_ENTRY_BYTES);
        // An item with no connections passes even when the entry table cannot be placed: its count
        // is 0 and the loop below reads nothing.
        if (!e && c) {
            rc = MDB_ERR_BAD_ARG;
        } else if ((int64_t)c > capacity || (c && !list)) {
            // Too small a list is refused as a whole; nothing is written and the count stays 0.
            rc = MDB_ERR_NO_MEMORY;
        } else {
            for (uint32_t i = 0; i < c; i++) {
                const uint8_t* r = e + ((uint64_t)f + i) * MDB_CONNECT_ENTRY_BYTES;
                list[i] = ConnectedItem{(TileId)qdx_core_GetLeU32(r + MDB_CE_TILE), qdx_core_GetLeU16(r + MDB_CE_ITEM),
                                        qdx_core_GetLeU16(r + MDB_CE_TYPE)};
            }
            if (count) *count = (int32_t)c;
            rc = MDB_OK;
        }
    }
    qdx_mdb_ReleaseTileLayer(s, &v);
    return rc;
}

int32_t qdx_mdb_FindCorrespondingLink(MapDataStore* s, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                      int32_t* count)
{
    if (count) *count = 0;
    if (!count || !list || capacity <= 0) return MDB_ROADNET_NONE;
    int32_t has = 0;
    qdx_mdb_TileHasNetwork(s, tile, &has);
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    // A tile with its own network needs no walk: the link stands for itself.
    if (has) {
        Append(list, capacity, count, LinkRef{(uint16_t)link, 0, (uint8_t)level, tile});
        return MDB_OK;
    }
    if (level != 2) return MDB_ROADNET_NONE;
    uint8_t a[16], b[16];
    int32_t rc = qdx_mdb_GetLinkEndNodes(s, tile, link, a, b);
    if (rc != MDB_OK) return rc;
    NodePos start = PosOf(a), end = PosOf(b);
    // The first level-1 link: in a level-1 tile at the start point.
    TileId near[4] = {-1, -1, -1, -1};
    // A point on a tile edge or corner can belong to several tiles, so up to four are tried.
    // Places left at -1 are skipped below.
    qdx_mdb_TilesNearPoint(1, start.x, start.y, &near[0], &near[1], &near[2], &near[3]);
    TileId cur = -1;
    int32_t curLink = -1, atNode = -1, otherNode = -1;
    for (TileId t1 : near) {
        // Once one tile has given the first link, the remaining candidates are passed over.
        if (t1 <= 0 || cur > 0) continue;
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(s, t1, MDB_KIND_ROAD_NETWORK, &v) != MDB_OK) continue;
        TopoTables t;
        NetTables nt;
        if (v.block && qdx_mdb_ReadTopoTables(v.block, v.length, &t) && qdx_mdb_ReadNetTables(v.netBlock, v.netLength, &nt) &&
            FindRefAt(t, nt, tile, link, start, -1, &curLink, &atNode, &otherNode))
            cur = v.tile;
        // Runs for a tile without a match too, so each block locked in this loop is given back
        // before the next one is taken.
        if (v.block) qdx_mdb_ReleaseTileLayer(s, &v);
    }
    if (cur <= 0) return MDB_ROADNET_NONE;
    // Walk the chain until the second end.
    for (int32_t step = 0; step < 4 * capacity + 16; step++) {
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(s, cur, MDB_KIND_ROAD_NETWORK, &v) != MDB_OK || !v.block) break;
        TopoTables t;
        NetTables nt;
        bool ok = qdx_mdb_ReadTopoTables(v.block, v.length, &t) && qdx_mdb_ReadNetTables(v.netBlock, v.netLength, &nt);
        const uint8_t* e = ok ? qdx_mdb_ExtraRecord(nt, (uint32_t)curLink) : nullptr;
        if (!e) {
            qdx_mdb_ReleaseTileLayer(s, &v);
            break;
        }
        // The walk enters the link at atNode. If a link is stored from node 7 to node 9 and the
        // walk arrives at 9, the start node differs and the link is marked reversed.
        bool reversed = qdx_core_GetLeU16(e + MDB_LX_START_NODE) != atNode;
        if (!Append(list, capacity, count, LinkRef{(uint16_t)curLink, (uint8_t)reversed, 1, cur})) {
            qdx_mdb_ReleaseTileLayer(s, &v);
            break;
        }
        const uint8_t* on = qdx_mdb_NodeRecord(t, (uint32_t)otherNode);
        NodePos p = on ? PosOf(on) : NodePos{0, 0};
        // The walk ends at the level-2 link's second end. A far node that cannot be read ends it
        // as well, with MDB_OK and the links gathered so far.
        if (!on || (p.x == end.x && p.y == end.y)) {
            qdx_mdb_ReleaseTileLayer(s, &v);
            return MDB_OK;
        }
        int32_t nl, na, no;
        // The current link also touches this point and carries the same reference, so it has to be
        // skipped or the walk would turn back on itself.
        if (FindRefAt(t, nt, tile, link, p, curLink, &nl, &na, &no)) {
            curLink = nl, atNode = na, otherNode = no;
            qdx_mdb_ReleaseTileLayer(s, &v);
            continue;
        }
        // Across the tile edge, through the node's twin.
        uint32_t flags = qdx_core_GetLeU32(on + MDB_NODE_FLAGS);
        TileId twinTile = 0;
        int32_t twin = -1;
        // Must come before the release, since the topology tables point into the locked block. A
        // node without the boundary flag keeps twin at -1, which ends the walk.
        if (flags & MDB_NF_BOUNDARY) qdx_mdb_TwinOf(t, (uint32_t)otherNode, (int32_t)(flags & MDB_NF_SIDE_MASK), &twinTile, &twin);
        qdx_mdb_ReleaseTileLayer(s, &v);
        if (twin < 0) break;
        TileLayerView w;
        if (qdx_mdb_LockTileLayer(s, twinTile, MDB_KIND_ROAD_NETWORK, &w) != MDB_OK || !w.block) break;
        // No link is skipped here: link numbers start afresh in each tile, and the continuation
        // may have the same number as the link just left.
        bool found = qdx_mdb_ReadTopoTables(w.block, w.length, &t) && qdx_mdb_ReadNetTables(w.netBlock, w.netLength, &nt) &&
                     FindRefAt(t, nt, tile, link, p, -1, &nl, &na, &no);
        qdx_mdb_ReleaseTileLayer(s, &w);
        if (!found) break;
        // Tile, link and both nodes change together; node numbers of the old tile mean nothing in
        // the new one.
        cur = twinTile, curLink = nl, atNode = na, otherNode = no;
    }
    // A walk cut short, by a full list or a missing neighbour, still answers MDB_OK with what it
    // collected; an empty list gives MDB_ROADNET_NONE.
    return *count > 0 ? (int32_t)MDB_OK : (int32_t)MDB_ROADNET_NONE;
}

int32_t qdx_mdb_NetworkLinksOfLink(MapDataStore* s, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                   int32_t* count)
{
    if (count) *count = 0;
    if (!count || !list) return MDB_ROADNET_NONE;
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    int32_t has = 0;
    qdx_mdb_TileHasNetwork(s, tile, &has);
    if (has) {
        Append(list, capacity, count, LinkRef{(uint16_t)link, 0, (uint8_t)level, tile});
        return MDB_OK;
    }
    if (level == 2) return qdx_mdb_FindCorrespondingLink(s, tile, link, list, capacity, count);
    if (level < 3 || level > 5) return MDB_ROADNET_NONE;
    // Goes down a single level: a level-5 link gives level-4 links here, while
    // qdx_mdb_NetworkLinksFromLevel5 carries on to level 2.
    std::vector<LinkRef> below;
    int32_t rc = LinksBelow(s, tile, link, &below);
    // The code of LinksBelow is passed on, so a caller can see MDB_ROADNET_NO_BUFFER (3) as well
    // as MDB_ROADNET_NONE.
    if (rc != 0) return rc;
    for (const LinkRef& r : below)
        if (!Append(list, capacity, count, r)) break;
    return MDB_OK;
}

int32_t qdx_mdb_NetworkLinksFromLevel4(MapDataStore* s, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                       int32_t* count)
{
    if (count) *count = 0;
    if (!count || !list) return MDB_ROADNET_NONE;
    if (qdx_mdb_TileLevelOfId(tile) != 4) return MDB_ROADNET_NONE;
    std::vector<LinkRef> mid;
    int32_t rc = LinksBelow(s, tile, link, &mid);
    if (rc != 0) return rc;
    if (mid.size() > 128) mid.resize(128);
    for (const LinkRef& m : mid) {
        std::vector<LinkRef> net;
        // A level-3 link whose list cannot be read is left out and the others are still expanded,
        // so MDB_OK does not promise an unbroken chain.
        if (LinksBelow(s, m.tile, m.link, &net) != 0) continue;
        AppendReversed(net, m.reversed != 0, list, capacity, count, 2);
    }
    return MDB_OK;
}

int32_t qdx_mdb_NetworkLinksFromLevel5(MapDataStore* s, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                       int32_t* count)
{
    if (count) *count = 0;
    if (!count || !list) return MDB_ROADNET_NONE;
    if (qdx_mdb_TileLevelOfId(tile) != 5) return MDB_ROADNET_NONE;
    std::vector<LinkRef> mid;
    int32_t rc = LinksBelow(s, tile, link, &mid);
    if (rc != 0) return rc;
    if (mid.size() > 128) mid.resize(128);
    // One buffer serves all the level-4 links; n tells how much of it the latest call filled. Each
    // level-4 link can add at most 512 entries.
    std::vector<LinkRef> buf(512);
    for (const LinkRef& m : mid) {
        int32_t n = 0;
        if (qdx_mdb_NetworkLinksFromLevel4(s, m.tile, m.link, buf.data(), (int32_t)buf.size(), &n) != MDB_OK) continue;
        AppendReversed(std::vector<LinkRef>(buf.begin(), buf.begin() + n), m.reversed != 0, list, capacity, count, 2);
    }
    return MDB_OK;
}

int32_t qdx_mdb_NetworkLinksOfAnyLevel(MapDataStore* s, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                       int32_t* count)
{
    if (count) *count = 0;
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    // Links of levels 1 and 2 are returned unchanged under their own level. Level 3 has no branch
    // in this function and ends in MDB_ROADNET_NONE.
    if (level == 1 || level == 2) {
        if (!list || !count) return MDB_ROADNET_NONE;
        Append(list, capacity, count, LinkRef{(uint16_t)link, 0, (uint8_t)level, tile});
        return MDB_OK;
    }
    if (level == 4) return qdx_mdb_NetworkLinksFromLevel4(s, tile, link, list, capacity, count);
    if (level == 5) return qdx_mdb_NetworkLinksFromLevel5(s, tile, link, list, capacity, count);
    return MDB_ROADNET_NONE;
}

int32_t qdx_mdb_UpperLinkNumbers(MapDataStore* s, TileId tile, int32_t link, int32_t* l2, int32_t* l4, int32_t* l5)
{
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(s, tile, MDB_KIND_ROAD_NETWORK, &v) != MDB_OK || !v.block) return MDB_ROADNET_NONE;
    NetTables nt;
    int32_t rc = MDB_ROADNET_NONE;
    const uint8_t* e = qdx_mdb_ReadNetTables(v.netBlock, v.netLength, &nt) ? qdx_mdb_ExtraRecord(nt, (uint32_t)link) : nullptr;
    if (e) {
        // Each output may be null. On failure none of them is written, so callers must test the
        // return code before using the numbers.
        if (l2) *l2 = qdx_core_GetLeU16(e + MDB_LX_LEVEL2);
        if (l4) *l4 = qdx_core_GetLeU16(e + MDB_LX_LEVEL4);
        if (l5) *l5 = qdx_core_GetLeU16(e + MDB_LX_LEVEL5);
        rc = MDB_OK;
    }
    qdx_mdb_ReleaseTileLayer(s, &v);
    return rc;
}

int32_t qdx_mdb_UpperLevelLinks(MapDataStore* s, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                int32_t* count)
{
    if (count) *count = 0;
    if (!count || !list || capacity <= 0) return MDB_ROADNET_NONE;
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    if (level == 2) {
        Append(list, capacity, count, LinkRef{(uint16_t)link, 0, 2, tile});
        return MDB_OK;
    }
    if (level != 1) return MDB_ROADNET_NONE;
    // The link's level-2 reference and end nodes.
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(s, tile, MDB_KIND_ROAD_NETWORK, &v) != MDB_OK || !v.block) return MDB_ROADNET_NONE;
    NetTables nt;
    const uint8_t* e = qdx_mdb_ReadNetTables(v.netBlock, v.netLength, &nt) ? qdx_mdb_ExtraRecord(nt, (uint32_t)link) : nullptr;
    MdbLinkRefFilter f{s, 0, 0};
    int32_t startNode = -1, endNode = -1;
    if (e) {
        f.link2 = qdx_core_GetLeU16(e + MDB_LX_LEVEL2);
        f.tile2 = (TileId)qdx_core_GetLeU32(e + MDB_LX_UPPER_TILE);
        startNode = qdx_core_GetLeU16(e + MDB_LX_START_NODE);
        endNode = qdx_core_GetLeU16(e + MDB_LX_END_NODE);
    }
    qdx_mdb_ReleaseTileLayer(s, &v);
    // The record is no longer readable after the release; e serves only as a found mark, and the
    // filter and node numbers were copied before. The caller gets MDB_OK with a count of 0.
    if (!e || f.link2 == 0) return MDB_OK;  // not on level 2: no chain
    // The walks' lists come from the store's arena, not the heap: map matching asks this
    // at every step.
    struct ArenaList {
        MapDataStore* s;
        NodeLinkEntry* p;
        ~ArenaList()
        {
            // The destructor gives the buffer back on each way out, including the early returns
            // when the list fills up.
            if (p) qdx_mdb_Free(s, p);
        }
    } lists{s, static_cast<NodeLinkEntry*>(qdx_mdb_Alloc(s, (uint32_t)(2 * (size_t)capacity * sizeof(NodeLinkEntry))))};
    if (!lists.p) return MDB_ERR_NO_MEMORY;
    NodeLinkEntry* back = lists.p;
    // One allocation is split in two halves. With capacity 64 it holds 128 entries, and the
    // forward walk writes from entry 64 on.
    NodeLinkEntry* fwd = lists.p + capacity;
    int32_t nb = 0, nf = 0;
    // This walk leaves through the start node and so runs against the chain. That is why its
    // entries are added last to first with the entry flag inverted.
    qdx_mdb_EnumNodeLinks(s, tile, link, startNode, qdx_mdb_LinkMatchesRef, capacity, &nb, back, &f);
    // Links before this one, nearest last, so the list runs in the chain's direction.
    for (int32_t i = nb - 1; i >= 0; i--)
        if (!Append(list, capacity, count, LinkRef{back[i].link, (uint8_t)!back[i].entryFlag, 1, back[i].tile})) return MDB_OK;
    if (!Append(list, capacity, count, LinkRef{(uint16_t)link, 0, 1, tile})) return MDB_OK;
    // The forward walk is asked for no more than what still fits: capacity 64 with 10 links before
    // this one leaves 64 - 11 = 53.
    if (*count < capacity) {
        qdx_mdb_EnumNodeLinks(s, tile, link, endNode, qdx_mdb_LinkMatchesRef, capacity - *count, &nf, fwd, &f);
        for (int32_t i = 0; i < nf; i++)
            if (!Append(list, capacity, count, LinkRef{fwd[i].link, fwd[i].entryFlag, 1, fwd[i].tile})) break;
    }
    return MDB_OK;
}

bool qdx_mdb_IsSameLinkChain(MapDataStore* s, TileId tileA, int32_t linkA, TileId tileB, int32_t linkB)
{
    LinkRef up[64];
    int32_t n = 0;
    qdx_mdb_UpperLevelLinks(s, tileA, linkA, up, 64, &n);
    // No chain, for instance a link that is not on level 2, counts as the same chain; so do
    // unreadable end nodes below.
    if (n == 0) return true;
    uint8_t a1[16], a2[16], b1[16], b2[16];
    if (qdx_mdb_GetLinkEndNodes(s, up[0].tile, up[0].link, a1, a2) != MDB_OK) return true;
    if (qdx_mdb_GetLinkEndNodes(s, tileB, linkB, b1, b2) != MDB_OK) return true;
    // A first link used against its stored direction begins at its second end node, so that one
    // becomes the chain's starting point.
    if (up[0].reversed) std::memcpy(a1, a2, sizeof a1);
    return std::memcmp(a1, b1, 8) == 0;
}

int32_t qdx_mdb_MapLinkToTileLevel(MapDataStore* s, TileId displayTile, TileId routeTile, int32_t link, LinkRef* list,
                                   int32_t capacity)
{
    int32_t dl = qdx_mdb_TileLevelOfId(displayTile), rl = qdx_mdb_TileLevelOfId(routeTile);
    if (!list || capacity <= 0) return 0;
    if (dl == rl) {
        list[0] = LinkRef{(uint16_t)link, 0, (uint8_t)rl, routeTile};
        return 1;
    }
    // The mapping goes downwards only; a display tile of a higher level than the route gets no
    // links.
    if (rl < dl) return 0;
    std::vector<LinkRef> cur{LinkRef{(uint16_t)link, 0, (uint8_t)rl, routeTile}};
    // Each pass replaces the list with the links one level lower. From level 4 to level 2 there
    // are two passes, at 4 and at 3; a pass that finds nothing ends the loop with an empty result.
    for (int32_t level = rl; level > dl && !cur.empty(); level--) {
        std::vector<LinkRef> next;
        for (const LinkRef& r : cur) {
            std::vector<LinkRef> sub;
            if (level >= 3) {
                if (LinksBelow(s, r.tile, r.link, &sub) != 0) continue;
            } else {
                LinkRef tmp[256];
                int32_t n = 0;
                if (qdx_mdb_FindCorrespondingLink(s, r.tile, r.link, tmp, 256, &n) != MDB_OK) continue;
                sub.assign(tmp, tmp + n);
            }
            // At most 256 links are kept per level; later ones are dropped, which bounds the work
            // of the next pass.
            for (size_t i = 0; i < sub.size() && next.size() < 256; i++) {
                // A reversed parent is used from its far end, so its parts are taken back to front
                // and their flags flipped.
                LinkRef x = r.reversed ? sub[sub.size() - 1 - i] : sub[i];
                if (r.reversed) x.reversed = !x.reversed;
                next.push_back(x);
            }
        }
        cur.swap(next);
    }
    int32_t n = 0;
    for (const LinkRef& r : cur) {
        if (n >= capacity) break;
        list[n++] = r;
    }
    return n;
}
