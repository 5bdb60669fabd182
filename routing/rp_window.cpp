// Exit and entry candidates of the search windows. A hierarchical leg does not search the
// upper levels from its ends: round the start (and the destination) it opens a window, and
// the links of the next higher level that cross its border become the exits (entries) the
// search below runs to (from). Candidates are ranked by the planar distance of their inside
// node to the other end, motorways (class 0) 150,000 units nearer.
//
// The ranking keys are signed here: a motorway node closer than 150,000 units to the other
// end gets a key below zero, which ranks it first, as the bonus intends (compared unsigned it
// would rank last and fall off a full list).
#include <algorithm>
#include <climits>

#include "base/navi_context.h"
#include "mapdata/geo.h"
#include "routing/rp_internal.h"

namespace {

bool qdx_rp_PointInWindow(const SearchEnd& w, int32_t x, int32_t y)
{
    return x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1;
}

}  // namespace

// Keys ride in the candidate's base cost while the list is built (signed, see above).
void qdx_rp_InsertCandidateSorted(RoutePlannerState* st, CandidateList* list, const EndCandidate* c, int32_t key)
{
    const int32_t limit = std::min<int32_t>(st->candidateLimit, RP_CANDIDATES_MAX);
    int32_t n = list->count;
    if (n >= limit && key >= list->items[n - 1].baseCost) return;
    int32_t at = n;
    while (at > 0 && list->items[at - 1].baseCost > key) at--;
    if (n >= limit) n = limit - 1;  // the last one falls off
    for (int32_t i = n; i > at; i--) list->items[i] = list->items[i - 1];
    list->items[at] = *c;
    list->items[at].baseCost = key;
    list->count = (int16_t)(n + 1);
}

// Is the inside node at (x, y) with this border entry listed already?
static bool qdx_rp_CandidateListHas(const CandidateList* list, int32_t x, int32_t y, int16_t entry)
{
    for (int32_t i = 0; i < list->count; i++)
        if (list->items[i].x == x && list->items[i].y == y && list->items[i].borderEntry == entry) return true;
    return false;
}

static int32_t qdx_rp_CollectTileBorderLinks(NaviContext* ctx, const SearchEnd& w, int32_t type, const TileId* tiles,
                                             int32_t count, CandidateList* list)
{
    RoutePlannerState* st = rp_State(ctx);
    const bool exits = type == 3 || type == 5;
    const int32_t rx = exits ? st->end.x : st->start.x, ry = exits ? st->end.y : st->start.y;
    for (int32_t t = 0; t < count; t++) {
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(ctx->mapDataStore, tiles[t], MDB_KIND_TOPOLOGY, &v) != MDB_OK) continue;
        RoadTopology topo;
        if (!qdx_mdb_ReadRoadTopology(&v, tiles[t], &topo) || topo.nodeCount == 0 || topo.listCount == 0) {
            if (v.block) qdx_mdb_ReleaseTileLayer(ctx->mapDataStore, &v);
            return RP_ERR_NO_TOPOLOGY;
        }
        for (uint32_t nd = 0; nd < topo.nodeCount; nd++) {
            TopoNode n;
            qdx_mdb_TopoNodeAt(&topo, nd, &n);
            const uint32_t links = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
            if (!links || qdx_rp_PointInWindow(w, n.x, n.y) != exits) continue;
            for (uint32_t k = 0; k < links; k++) {
                TopoEntry e;
                TopoNode o;
                TopoLink l;
                if (!qdx_mdb_TopoEntryAt(&topo, (uint32_t)n.firstEntry + k, &e) || !qdx_mdb_TopoNodeAt(&topo, e.toNode, &o) ||
                    !qdx_mdb_TopoLinkAt(&topo, e.link, &l))
                    continue;
                if (qdx_rp_PointInWindow(w, o.x, o.y) == exits || !qdx_rp_LinkAllowsDirection(l.dir, e.reversed, 1))
                    continue;
                const TopoNode& in = exits ? n : o;
                const uint32_t inNode = exits ? nd : e.toNode;
                if (qdx_rp_CandidateListHas(list, in.x, in.y, (int16_t)e.state)) continue;
                EndCandidate c{};
                c.tile = tiles[t];
                c.x = in.x, c.y = in.y;
                c.nodeId = (int16_t)inNode;
                c.borderEntry = (int16_t)e.state;
                c.link = (int16_t)e.link;
                int64_t key = qdx_geo_PlanarDistance(rx, ry, in.x, in.y);
                if ((l.attr & 7u) == 0) key -= 150000;
                qdx_rp_InsertCandidateSorted(st, list, &c, (int32_t)std::max<int64_t>(key, INT32_MIN));
            }
        }
        qdx_mdb_ReleaseTileLayer(ctx->mapDataStore, &v);
    }
    if (list->count == 0) return RP_ERR_FEW_EXITS;
    for (int32_t i = 0; i < list->count; i++) {
        list->items[i].costWord &= 0xC0000000u;
        list->items[i].baseCost = 0;
    }
    return 0;
}

// A grown window's size stays in its type's slot for the later legs: 1 when the type has a
// slot, 0 when not.
static int32_t qdx_rp_SetLevelWindow(RoutePlannerState* st, int32_t type, int32_t width, int32_t height)
{
    int32_t found = 0;
    for (WindowSlot& s : st->windows)
        if (s.type == type) s.halfWidth = width, s.halfHeight = height, found = 1;
    return found;
}

// Entries are reached from above and left below: each takes the tile of the level below at
// its position as its second tile.
static void qdx_rp_AssignCandidateTiles(CandidateList* list, int32_t level)
{
    for (int32_t i = 0; i < list->count; i++) {
        EndCandidate& c = list->items[i];
        c.tile2 = qdx_mdb_TileIdAtPoint(level, c.x, c.y, nullptr);
    }
}

int32_t qdx_rp_CollectWindowExits(NaviContext* ctx, int32_t level, int32_t type, CandidateList* list)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || type < 3 || type > 6) return RP_ERR_ARG;
    SearchEnd w = st->start;
    SearchEnd end = st->end;
    qdx_rp_SetupSearchWindow(ctx, 0, type, &w, &end);
    list->count = list->reached = list->atNode = 0;
    int32_t rc = RP_ERR_FEW_EXITS;
    bool grown = false;
    for (int attempt = 0; attempt < 3 && rc == RP_ERR_FEW_EXITS; attempt++) {
        if (attempt > 0) {
            int64_t hw = ((int64_t)w.x1 - w.x0) / 2, hh = ((int64_t)w.y1 - w.y0) / 2;
            w.x0 = (int32_t)std::max<int64_t>(INT32_MIN, w.x0 - hw), w.x1 = (int32_t)std::min<int64_t>(INT32_MAX, w.x1 + hw);
            w.y0 = (int32_t)std::max<int64_t>(INT32_MIN, w.y0 - hh), w.y1 = (int32_t)std::min<int64_t>(INT32_MAX, w.y1 + hh);
            grown = true;
        }
        TileId tiles[25];
        int32_t count = 25;
        qdx_mdb_CollectTilesInRect(ctx->mapDataStore, 1, level, w.x0, w.y0, w.x1, w.y1, &count, tiles);
        if (count <= 0) return RP_ERR_NO_TOPOLOGY;
        list->count = 0;
        rc = qdx_rp_CollectTileBorderLinks(ctx, w, type, tiles, count, list);
    }
    if (grown) {
        // A window grown on a small map can reach the whole coordinate range: its size is
        // taken in 64 bits and kept at the largest int.
        auto span = [](int32_t a, int32_t b) { return (int32_t)std::min<int64_t>((int64_t)b - a, INT32_MAX); };
        qdx_rp_SetLevelWindow(st, type, span(w.x0, w.x1), span(w.y0, w.y1));
    }
    if (rc != 0) return rc;
    // The run below meets a candidate at its node over links of its own level, numbered in
    // their own tiles: at a node with turn restrictions it needs the id of the road that the
    // candidate's link continues (types 3, 5) or arrives by (4, 6) on that level.
    const int32_t searched = level == 4 ? 2 : 4;
    for (int32_t i = 0; i < list->count; i++) {
        EndCandidate& c = list->items[i];
        int32_t id = 0;
        if (qdx_mdb_LinkIdBelowAtPoint(ctx->mapDataStore, c.tile, c.link, c.x, c.y, searched, &id) == MDB_OK)
            c.linkBelow = (int16_t)id;
    }
    if (type == 3 || type == 5) return 0;
    qdx_rp_AssignCandidateTiles(list, searched);
    return 0;
}
