// One best-first search run over the road topology of one tile level, from the start side's
// seeds to the end side's test. Every link-list entry (one per link and direction) has its
// own pair of search words, so a turn restriction or a turn cost is part of moving from one
// entry to the next. Runs whose type uses the estimate are A*, the others Dijkstra.
//
// The open list holds 2000 items. A full list refuses the new entry, which then stays open
// without an item: the run goes on, but it may miss the best route. Every refusal is counted
// in the planner's statistics (qdx_rp_GetPlanStats, heapDrops), so callers and benchmarks
// see when a result may not be the best one.
//
// A boundary node is not expanded in its own tile: the search crosses to its twin in the
// adjacent tile and goes on there with the cost carried over (no turn cost at a border).
#include <cstring>

#include "base/navi_context.h"
#include "routing/rp_internal.h"

namespace {

bool UsesEstimate(int32_t type) { return type == 0 || type == 1 || type == 2 || type == 4 || type == 6 || type == 9; }

uint32_t Sat23(uint64_t v) { return v > (uint64_t)RP_COST_MAX ? (uint32_t)RP_COST_MAX : (uint32_t)v; }

bool InWindow(const SearchEnd* s, int32_t x, int32_t y)
{
    if (s->x0 > s->x1) return true;
    return x >= s->x0 && x <= s->x1 && y >= s->y0 && y <= s->y1;
}

}  // namespace

int32_t qdx_rp_RelaxLink(SearchRun* run, int32_t cache, uint32_t entry, uint32_t predPair, int32_t predCache,
                         uint32_t node, const TopoEntry* arrived, uint32_t given)
{
    (void)predCache;
    RoutePlannerState* st = run->st;
    if (cache < 0 || !run->tiles[cache].locked) return -1;
    const RoadTopology* topo = &run->tiles[cache].topo;
    const TopoCacheEntry& ce = st->cache[cache];
    TopoEntry e;
    if (!qdx_mdb_TopoEntryAt(topo, entry, &e) || e.state == 0 || e.state >= (uint32_t)ce.states) return -1;
    uint32_t pair = ce.base + e.state;
    uint32_t* w = rp_Words(st, pair);
    const SearchParams& sp = run->params;
    if (!qdx_rp_CanTraverse(topo, sp.direction, sp.exclusion, sp.preference, &e, w, node, arrived)) return -1;
    if (rp_StateFlag(w) == RP_S_CLOSED) return -1;
    TopoLink link{};
    qdx_mdb_TopoLinkAt(topo, e.link, &link);
    uint64_t cost = (uint64_t)qdx_rp_LinkCost(run->request, &link, w, sp.preference);
    uint32_t predIndex = 0;
    if (predPair) predIndex = rp_StateOwn(rp_Words(st, predPair));
    if (given > 0) {
        cost += given;
    } else if (predPair) {
        cost += rp_StateCost(rp_Words(st, predPair));
        if (sp.level <= 2 && arrived) {
            TopoLink inLink;
            if (qdx_mdb_TopoLinkAt(topo, arrived->link, &inLink)) {
                // A backward run sees every turn mirrored.
                int32_t mode = st->turnCostMode;
                if (sp.direction == 0 && (mode == 0 || mode == 1)) mode = 1 - mode;
                cost += (uint32_t)qdx_rp_TurnCost(arrived, &inLink, &e, &link, sp.preference, mode);
            }
        }
    }
    uint32_t c = Sat23(cost);
    uint32_t est = sp.useEstimate ? (uint32_t)qdx_rp_RemainingEstimate(run->ctx, topo, &e, sp.preference) : 0;
    if (rp_StateFlag(w) == RP_S_OPEN) {
        if (c >= rp_StateCost(w)) return -1;
        w[0] = (w[0] & 0x1FFu) | (c << 9);
        w[1] = (w[1] & ~(0x3FFFu << 1)) | (predIndex << 1);
        qdx_rp_HeapDecreaseKey(&st->heap, pair, est + c);
        return (int32_t)pair;
    }
    TopoNode from{}, to{};
    qdx_mdb_TopoNodeAt(topo, node, &from);
    qdx_mdb_TopoNodeAt(topo, e.toNode, &to);
    uint32_t w0 = RP_S_OPEN | (c << 9);
    if (to.flags & MDB_NF_BOUNDARY) w0 |= RP_W0_TO_BOUNDARY | ((to.flags & 3u) << RP_W0_TO_SIDE_SHIFT);
    if (from.flags & MDB_NF_BOUNDARY) w0 |= RP_W0_FROM_BOUNDARY | ((from.flags & 3u) << RP_W0_FROM_SIDE_SHIFT);
    uint32_t flag = topo->flags & 1u;
    if (flag) w0 |= RP_W0_TOPO_FLAG;
    w[0] = w0;
    w[1] = (w[1] & 0xE0000000u) | flag | (predIndex << 1) | ((uint32_t)e.state << 15);
    if (qdx_rp_HeapPush(&st->heap, pair, est + c, (int16_t)cache) != 0) st->stats.heapDrops++;
    return (int32_t)pair;
}

// Crosses a boundary node into its twin and relaxes every entry there.
int32_t qdx_rp_ExpandAcrossBorder(SearchRun* run, int32_t cache, uint32_t node, uint32_t predPair, uint32_t given)
{
    TileId tile;
    int32_t twin;
    if (!qdx_mdb_TopoTwin(&run->tiles[cache].topo, node, &tile, &twin)) return -1;
    int32_t other = -1;
    int32_t rc = qdx_rp_GetTileTopology(run, tile, &other);
    if (rc != 0) return rc;
    TopoNode n;
    if (!qdx_mdb_TopoNodeAt(&run->tiles[other].topo, (uint32_t)twin, &n)) return -1;
    uint32_t count = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
    for (uint32_t k = 0; k < count; k++)
        qdx_rp_RelaxLink(run, other, (uint32_t)n.firstEntry + k, predPair, cache, (uint32_t)twin, nullptr, given);
    return 0;
}

int32_t qdx_rp_ExpandNodeLinks(SearchRun* run, int32_t cache, uint32_t node, uint32_t predPair, int32_t predCache,
                               const TopoEntry* arrived, uint32_t given)
{
    TopoNode n;
    if (!qdx_mdb_TopoNodeAt(&run->tiles[cache].topo, node, &n)) return RP_ERR_NO_TOPOLOGY;
    if (n.flags & MDB_NF_BOUNDARY) return qdx_rp_ExpandAcrossBorder(run, cache, node, predPair, given);
    uint32_t count = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
    for (uint32_t k = 0; k < count; k++)
        qdx_rp_RelaxLink(run, cache, (uint32_t)n.firstEntry + k, predPair, predCache, node, arrived, given);
    return 0;
}

// A search that starts at a node may drive every link there. At a boundary node these are
// the links on both sides of the tile edge: the node's own entries in this tile and those
// of its twin. (The search itself, arriving at a boundary node from inside the tile, only
// crosses: the entries on this side lead back where it came from.)
int32_t qdx_rp_SeedNodeLinks(SearchRun* run, int32_t cache, uint32_t node, const TopoEntry* arrived, uint32_t given)
{
    TopoNode n;
    if (!qdx_mdb_TopoNodeAt(&run->tiles[cache].topo, node, &n)) return RP_ERR_NO_TOPOLOGY;
    uint32_t count = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
    for (uint32_t k = 0; k < count; k++)
        qdx_rp_RelaxLink(run, cache, (uint32_t)n.firstEntry + k, 0, -1, node, arrived, given);
    if (n.flags & MDB_NF_BOUNDARY) qdx_rp_ExpandAcrossBorder(run, cache, node, 0, given);
    return 0;
}

namespace {

// A run of the given type over a fresh tile table (RP_CACHE_ENTRIES entries), with the search
// state reset and the request's cost settings.
void BeginRun(SearchRun* run, NaviContext* ctx, RoutePlannerState* st, LoadedTile* tiles, int32_t type,
              int32_t direction, int32_t level)
{
    std::memset(static_cast<void*>(tiles), 0, sizeof(LoadedTile) * RP_CACHE_ENTRIES);
    run->ctx = ctx;
    run->st = st;
    run->store = ctx->mapDataStore;
    run->request = rp_Request(ctx);
    run->tiles = tiles;
    run->type = type;
    qdx_rp_ResetSearch(ctx);
    const RouteRequest* req = run->request;
    run->params.preference = req ? req->preference : 0;
    run->params.exclusion = req ? req->exclusion : 0;
    run->params.hookArgument = req ? req->hookArgument : 0;
    run->params.direction = direction;
    run->params.level = level;
}

}  // namespace

int32_t qdx_rp_SearchLevel(NaviContext* ctx, int32_t level, SearchEnd* start, SearchEnd* end)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !ctx->mapDataStore || !st->work) return RP_ERR_ARG;
    static_assert(sizeof(LoadedTile) * RP_CACHE_ENTRIES < 64 * 1024, "the run's tile table stays small on the stack");
    LoadedTile tiles[RP_CACHE_ENTRIES];
    SearchRun run{};
    BeginRun(&run, ctx, st, tiles, start->type, start->type == 8 ? 0 : 1, level);
    st->stats.searches++;
    run.params.useEstimate = UsesEstimate(run.type);
    qdx_rp_SetupSearchWindow(ctx, 1, run.type, start, end);
    run.limit = qdx_rp_TopologyCacheLimit(st, run.type);

    run.firstEntry = -1;
    int32_t rc = qdx_rp_SeedSearch(&run, start, end);
    int32_t current = run.firstEntry;
    if (rc == 0 && st->searchProgressHook && current >= 0)
        st->searchProgressHook(run.limit, 0, (int32_t)tiles[current].topo.nodeCount + 1, current);
    bool refusedOnce = false;
    while (rc == 0) {
        HeapItem item;
        if (qdx_rp_HeapPopMin(&st->heap, &item) != 0) {
            rc = RP_ERR_NO_ROUTE;
            break;
        }
        if (st->cancelRequest) {
            st->cancelRequest = 0;
            rc = RP_CANCELLED;
            break;
        }
        uint32_t* w = rp_Words(st, item.state);
        w[0] = (w[0] & ~3u) | RP_S_CLOSED;
        uint32_t own = rp_StateOwn(w);
        if (!own || item.cache < 0 || !tiles[item.cache].locked) continue;
        const RoadTopology* topo = &tiles[item.cache].topo;
        // Every tile of the run stays locked, so moving to another tile's items loads nothing
        // more; the hook still hears of the move.
        if (item.cache != current) {
            current = item.cache;
            if (st->searchProgressHook)
                st->searchProgressHook(run.limit, run.newlyLoaded, (int32_t)topo->nodeCount + 1, current);
        }
        TopoEntry e;
        TopoNode n;
        if (!qdx_mdb_TopoEntryAt(topo, own, &e) || !qdx_mdb_TopoNodeAt(topo, e.toNode, &n)) continue;
        if (!InWindow(start, n.x, n.y)) continue;
        if (st->exploredHook) st->exploredHook(n.x, n.y, 0, run.params.direction);
        bool refuse = !refusedOnce;
        int32_t r = qdx_rp_CheckEndReached(&run, item.cache, e.toNode, &e, item.state, rp_StateCost(w), start, end, &refuse);
        if (refuse) refusedOnce = true;
        if (r == 1 || r == 2) break;
        if (r == 3) continue;
        if (n.flags & MDB_NF_BOUNDARY) {
            qdx_rp_ExpandAcrossBorder(&run, item.cache, e.toNode, item.state, rp_StateCost(w));
        } else {
            uint32_t count = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
            for (uint32_t k = 0; k < count; k++)
                qdx_rp_RelaxLink(&run, item.cache, (uint32_t)n.firstEntry + k, item.state, item.cache, e.toNode, &e, 0);
        }
    }
    if (rc != RP_CANCELLED) {
        const CandidateList* endList = rp_List(st, end->list);
        bool anyReached = false;
        for (int32_t i = 0; endList && i < endList->count; i++)
            anyReached = anyReached || rp_CandReached(&endList->items[i]);
        if (!start->level1 && !anyReached) {
            rc = RP_ERR_NO_ROUTE;
        } else if (rc != 0 && rc != RP_ERR_NO_ROUTE) {
            // returned as it is
        } else if (rc == RP_ERR_NO_ROUTE && (run.type == 0 || run.type == 4) && !end->level1) {
            // no end reached
        } else {
            rc = qdx_rp_RecordSearchResult(ctx, &run, end, run.type);
        }
    }
    rp_ReleaseRunTiles(&run);
    return rc;
}

// ---- probing whether a leg end is cut off ----
//
// A road can be a trap: a one-way street into a quay that has no way out, a private yard
// whose only gate is the other way round. A start or destination snapped onto it gives no
// route although a road of the network lies a few metres away. The probe is a plain
// Dijkstra on level 1 from the end's link, without window or end test; a walk that runs out
// after a few hundred entries has found the whole piece it can reach.

bool rp_CutOffHas(const CutOffLinks* set, TileId tile, int32_t link)
{
    if (!set) return false;
    for (int32_t i = 0; i < set->count; i++)
        if (set->pairs[2 * i] == tile && set->pairs[2 * i + 1] == link) return true;
    return false;
}

static void CutOffAdd(CutOffLinks* set, TileId tile, int32_t link)
{
    if (rp_CutOffHas(set, tile, link) || set->count >= set->capacity) return;
    set->pairs[2 * set->count] = tile;
    set->pairs[2 * set->count + 1] = link;
    set->count++;
}

int32_t qdx_rp_ProbeCutOff(NaviContext* ctx, TileId tile, int32_t link, int32_t forward, int32_t bound,
                           CutOffLinks* set)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !ctx->mapDataStore || !st->work || !set || link <= 0) return RP_ERR_ARG;
    LoadedTile tiles[RP_CACHE_ENTRIES];
    SearchRun run{};
    BeginRun(&run, ctx, st, tiles, forward ? 7 : 8, forward ? 1 : 0, 1);
    run.limit = RP_CACHE_SLOTS;
    const uint32_t dropsBefore = st->stats.heapDrops;

    int32_t cache = -1;
    int32_t rc = qdx_rp_GetTileTopology(&run, tile, &cache);
    bool small = false;
    if (rc == 0) {
        const RoadTopology* t = &tiles[cache].topo;
        for (uint32_t i = 1; i <= t->listCount; i++) {
            TopoEntry e;
            if (qdx_mdb_TopoEntryAt(t, i, &e) && e.link == (uint32_t)link)
                qdx_rp_RelaxLink(&run, cache, i, 0, -1, e.fromNode, nullptr, 0);
        }
        CutOffAdd(set, tile, link);
        int32_t popped = 0;
        HeapItem item;
        small = true;
        while (qdx_rp_HeapPopMin(&st->heap, &item) == 0) {
            if (++popped > bound) {
                small = false;
                break;
            }
            uint32_t* w = rp_Words(st, item.state);
            w[0] = (w[0] & ~3u) | RP_S_CLOSED;
            uint32_t own = rp_StateOwn(w);
            if (!own || item.cache < 0 || !tiles[item.cache].locked) continue;
            const RoadTopology* topo = &tiles[item.cache].topo;
            TopoEntry e;
            TopoNode n;
            if (!qdx_mdb_TopoEntryAt(topo, own, &e) || !qdx_mdb_TopoNodeAt(topo, e.toNode, &n)) continue;
            CutOffAdd(set, topo->tile, e.link);
            int32_t r = 0;
            if (n.flags & MDB_NF_BOUNDARY) {
                r = qdx_rp_ExpandAcrossBorder(&run, item.cache, e.toNode, item.state, rp_StateCost(w));
            } else {
                uint32_t count = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
                for (uint32_t k = 0; k < count; k++)
                    qdx_rp_RelaxLink(&run, item.cache, (uint32_t)n.firstEntry + k, item.state, item.cache, e.toNode, &e, 0);
            }
            // A tile that could not be had, or a full open list, leaves the walk unfinished.
            if (r != 0 && r != -1) small = false;
        }
        if (st->stats.heapDrops != dropsBefore) small = false;
        st->stats.heapDrops = dropsBefore;
    }
    rp_ReleaseRunTiles(&run);
    if (rc != 0) return rc;
    return small ? 1 : 0;
}
