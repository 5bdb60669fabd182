// The path store and the building of a leg from it.
//
// At the end of each search run of a leg the paths to its reached end candidates are written
// compactly into the path store in the candidate buffer (the search words are gone once the
// next run clears the work memory): per candidate a record of tile runs, each run the link-
// list entries of one tile from the reached end back towards the run's start. When all runs
// are done the leg is built from the destination back to the start, run by run, matching
// each run's start to the previous run's end by position. Points are gathered from the far
// end of the pool downwards so that a chain followed backwards comes out in driving order;
// the part searched backwards from the destination is turned round.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/navi_context.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_query.h"
#include "routing/rp_internal.h"

namespace {

// The store lies at the very start of the candidate buffer, and record offsets count from that
// same start. bytesUsed must therefore begin past the PathStore header, or the runs written at buf
// + bytesUsed would overwrite the tables.
PathStore* Store(RoutePlannerState* st) { return reinterpret_cast<PathStore*>(st->candidateBuffer); }

// Picks the table by the side of the leg a search type belongs to: 3, 5 and 7 go to the start
// side, 4, 6 and 8 to the end side, the rest share the single middle table. It hands out the next
// free slot without counting it as used; the caller raises startUsed or endUsed once the recording
// has succeeded. Null means the side is full, or that a side table was asked for without take.
PathTable* TableFor(PathStore* ps, int32_t type, bool take)
{
    if (type == 3 || type == 5 || type == 7) {
        if (take) return ps->startUsed < RP_PATH_TABLES ? &ps->startTables[ps->startUsed] : nullptr;
    } else if (type == 4 || type == 6 || type == 8) {
        if (take) return ps->endUsed < RP_PATH_TABLES ? &ps->endTables[ps->endUsed] : nullptr;
    } else {
        return &ps->middle;
    }
    return nullptr;
}

// Looks only at side tables already counted in startUsed and endUsed, so one whose recording broke
// off with an error stays invisible. The first table of a type wins if a type was recorded twice.
PathTable* qdx_rp_FindSearchOfType(PathStore* ps, int32_t type)
{
    for (int i = 0; i < ps->startUsed; i++)
        if (ps->startTables[i].type == type) return &ps->startTables[i];
    for (int i = 0; i < ps->endUsed; i++)
        if (ps->endTables[i].type == type) return &ps->endTables[i];
    if (ps->middle.type == type) return &ps->middle;
    return nullptr;
}

// A tile's topology together with the layer lock it was read under. ok is true exactly while the
// lock is held, which is what lets UnlockTopo be called a second time without releasing twice.
struct LockedTopo {
    TileLayerView view;
    RoadTopology topo;
    bool ok;
};

// Locks the layer and then reads the topology from it. If the read fails the lock just taken is
// given back here, so a caller that gets false has nothing to release.
bool qdx_rp_LockTopology(MapDataStore* store, TileId tile, LockedTopo* lt)
{
    lt->ok = false;
    if (qdx_mdb_LockTileLayer(store, tile, MDB_KIND_TOPOLOGY, &lt->view) != MDB_OK) return false;
    if (!qdx_mdb_ReadRoadTopology(&lt->view, tile, &lt->topo)) {
        if (lt->view.block) qdx_mdb_ReleaseTileLayer(store, &lt->view);
        return false;
    }
    lt->ok = true;
    return true;
}

void UnlockTopo(MapDataStore* store, LockedTopo* lt)
{
    if (lt->ok) qdx_mdb_ReleaseTileLayer(store, &lt->view);
    lt->ok = false;
}

}  // namespace

// Writes one record per end candidate of the finished run, following the predecessor chain through
// the search words from the reached entry back to where the search began. It has to run while
// those words and the run's tile locks still exist. Record i belongs to candidate i, and
// qdx_rp_BuildRouteLeg relies on that when it uses a candidate index as a record index.
int32_t qdx_rp_RecordSearchResult(NaviContext* ctx, SearchRun* run, SearchEnd* end, int32_t type)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !st->candidateBuffer || type < 0 || type >= 10) return RP_ERR_ARG;
    PathStore* ps = Store(st);
    PathTable* table = TableFor(ps, type, true);
    if (!table) return RP_ERR_NO_ROOM;
    table->type = (int16_t)type;
    table->count = 0;
    CandidateList* list = rp_List(st, end->list);
    uint8_t* buf = st->candidateBuffer;
    const int32_t size = st->candidateBufferSize;
    for (int32_t i = 0; list && i < list->count && i < RP_PATH_RECORDS; i++) {
        const EndCandidate& c = list->items[i];
        PathRecord& rec = table->records[table->count++];
        rec.type = (int16_t)type;
        rec.runs = 0;
        rec.offset = ps->bytesUsed;
        // A candidate without an entry keeps its empty record; skipping the record altogether
        // would shift the later ones away from their candidate indices.
        if (c.via <= 0) continue;
        TileId tile = (type == 3 || type == 5 || type == 7 || type == 8) ? c.tile2 : c.tile;
        int32_t cache = qdx_rp_FindCachedTopology(st, tile);
        // The words are found through the cache slot and the links through the run's locked tile,
        // so a tile that is not cached and locked cannot be followed.
        if (cache < 0 || !run->tiles[cache].locked) return RP_ERR_ARG;
        uint32_t entry = (uint32_t)c.via;
        const uint32_t firstEntry = entry;
        const int32_t firstCache = cache;
        // A chain that comes back to its first entry in its first tile went round to the
        // link it started on: the destination lay behind the start on a one-way link, and
        // the search drove that link once from the start before coming round to it again.
        // The entry is then written once more, as the first link of the path, and the
        // chain ends there.
        bool closing = false;
        while (entry) {
            // A new tile run: tile id, run word, then the steps.
            if (ps->bytesUsed + 8 + 2 >= size) return RP_ERR_NO_ROOM;
            // The position of the run header is remembered because the run word at runAt + 4
            // depends on the number of steps, which is known only once the chain leaves the tile.
            int32_t runAt = ps->bytesUsed;
            qdx_core_PutLeS32(buf + runAt, st->cache[cache].tile);
            ps->bytesUsed += 8;
            rec.runs++;
            uint32_t steps = 0;
            int32_t nextCache = -1;
            uint32_t nextEntry = 0;
            const RoadTopology* topo = &run->tiles[cache].topo;
            const TopoCacheEntry& ce = st->cache[cache];
            if (topo->flags & MDB_TOPO_CROSSING_ONLY) {
                // A tile that is only crossed holds one entry of the path, from edge to
                // edge: the run word keeps it with its side bits, and the chain goes on
                // across the edge it was entered by.
                if (entry >= (uint32_t)ce.states) break;
                const uint32_t* w = rp_Words(st, ce.base + entry);
                const uint32_t sides = ((w[0] >> RP_W0_TO_SIDE_SHIFT) & 3u) | (((w[0] >> RP_W0_FROM_SIDE_SHIFT) & 3u) << 2);
                // Bit 0 set marks a crossed tile, bits 1 and 2 hold the to-side, bits 3 and 4 the
                // from-side, and the upper half the entry. Entry 5 with to-side 2 and from-side 1
                // gives 0x0005000D. No step words follow such a run.
                qdx_core_PutLeU32(buf + runAt + 4, 1u | (sides << 1) | ((entry & 0xFFFFu) << 16));
                if (closing) break;
                uint32_t pred = rp_StatePred(w);
                TopoEntry e;
                TileId other;
                int32_t twin;
                // The chain can go on only if the entry was reached over the tile edge: pred is
                // then an entry number of the neighbouring tile, which is found through the twin
                // of the from-node.
                if (!pred || !(w[0] & RP_W0_FROM_BOUNDARY) || !qdx_mdb_TopoEntryAt(topo, entry, &e) ||
                    !qdx_mdb_TopoTwin(topo, e.fromNode, &other, &twin))
                    break;
                nextCache = qdx_rp_FindCachedTopology(st, other);
                if (nextCache < 0 || !run->tiles[nextCache].locked) break;
                closing = nextCache == firstCache && pred == firstEntry;
                cache = nextCache;
                entry = pred;
                continue;
            }
            for (;;) {
                if (ps->bytesUsed + 2 >= size) return RP_ERR_NO_ROOM;
                if (entry >= (uint32_t)ce.states) break;
                const uint32_t* w = rp_Words(st, ce.base + entry);
                qdx_core_PutLeU16(buf + ps->bytesUsed, (uint16_t)(entry & 0x3FFFu));
                ps->bytesUsed += 2;
                steps++;
                if (closing) break;
                uint32_t pred = rp_StatePred(w);
                // No predecessor means the search started with this entry, so the path is
                // complete. nextCache is still -1 at this point, which also ends the outer loop.
                if (!pred) break;
                // Here the predecessor is numbered in the neighbouring tile and would mean a
                // different link in this one. The run ends, and the neighbour with its entry is
                // kept for the next run.
                if (w[0] & RP_W0_FROM_BOUNDARY) {
                    TopoEntry e;
                    TileId other;
                    int32_t twin;
                    if (qdx_mdb_TopoEntryAt(topo, entry, &e) && qdx_mdb_TopoTwin(topo, e.fromNode, &other, &twin)) {
                        nextCache = qdx_rp_FindCachedTopology(st, other);
                        nextEntry = pred;
                    }
                    break;
                }
                // Both the tile and the entry have to match, since entry numbers repeat from tile
                // to tile. The flag is set before the entry is written, so the next pass stores it
                // and then stops.
                closing = cache == firstCache && pred == firstEntry;
                entry = pred;
            }
            // An odd number of two-byte steps gets a zero word as padding, so that each run takes
            // up a multiple of four bytes.
            if (steps & 1u) {
                qdx_core_PutLeU16(buf + ps->bytesUsed, 0);
                ps->bytesUsed += 2;
            }
            // Bit 0 stays clear for an ordinary run, the step count starts at bit 2 and the upper
            // half holds the byte length of the steps with padding. Three steps take 8 bytes and
            // give 0x0008000C. The reader needs both numbers: the count to leave out the padding,
            // the length to find the next run.
            qdx_core_PutLeU32(buf + runAt + 4, (steps << 2) | (((steps + 1) & ~1u) * 2u << 16));
            if (closing || nextCache < 0 || !run->tiles[nextCache].locked) break;
            closing = nextCache == firstCache && nextEntry == firstEntry;
            cache = nextCache;
            entry = nextEntry;
        }
    }
    // Counting the side table last makes it visible to qdx_rp_FindSearchOfType only when all its
    // records are complete.
    if (type == 3 || type == 5 || type == 7) ps->startUsed++;
    else if (type == 4 || type == 6 || type == 8) ps->endUsed++;
    return 0;
}

// Adds one link as a route point at the low end of the gathered block, so the point added last
// comes first in the pool. The stored node is the one where driving leaves the link: the to-node
// of a forward search, the from-node of a backward one, whose entries run against the driving
// direction.
static int32_t qdx_rp_AppendRoutePoint(RoutePlannerState* st, RouteLeg* leg, const RoadTopology* topo, int32_t level,
                                       TileId tile, uint32_t entry, bool forward)
{
    // Finished legs fill the pool from the bottom while points are gathered from the top. This
    // check keeps the two from meeting.
    if (st->poolUsed + st->gathered >= st->poolCapacity) return RP_ERR_NO_ROOM;
    TopoEntry e;
    TopoLink link;
    if (!qdx_mdb_TopoEntryAt(topo, entry, &e) || !qdx_mdb_TopoLinkAt(topo, e.link, &link)) return RP_ERR_ARG;
    uint32_t node = forward ? e.toNode : e.fromNode;
    // An entry of a backward search is driven the other way round, so its direction bit is flipped
    // along with the choice of node.
    uint32_t reversed = forward ? e.reversed : (e.reversed ^ 1u);
    TopoNode n{};
    qdx_mdb_TopoNodeAt(topo, node, &n);
    st->gathered++;
    RoutePoint& p = st->pool[st->poolCapacity - st->gathered];
    p = RoutePoint{};
    p.link = e.link;
    p.node = (int16_t)node;
    // The length word of a link is packed: metres in bits 5 to 23, the value handed to the travel
    // time in the top byte, and the lower five bits copied into the point's flags below.
    uint32_t metres = (link.length >> 5) & 0x7FFFFu;
    p.lengthWord = ((n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu) | (metres << 5);
    uint32_t tt = qdx_rp_TravelTime(metres, link.length >> 24, link.attr & 7u);
    // The travel time is put in without a mask and has to fit 16 bits, as the direction bit
    // follows at bit 16. Level sits in bits 19 to 21, so level 4 adds 0x200000; link bits take 22
    // to 26 and the node kind 27 to 30.
    p.flags = tt | (reversed << 16) | ((uint32_t)(level & 7) << 19) | (((link.length >> 4) & 1u) << 22) |
              ((link.length & 0xFu) << 23) | (((n.flags >> MDB_NF_KIND_SHIFT) & 0xFu) << 27);
    p.nodeX = n.x;
    p.nodeY = n.y;
    p.tile = tile;
    qdx_rp_SetLegPointCount(leg, qdx_rp_LegPointCount(leg) + 1);
    return 0;
}

// Turns one stored path into route points. *beginX/Y: the node where the path begins in
// driving order.
static int32_t qdx_rp_TracePath(NaviContext* ctx, RouteLeg* leg, const PathTable* table, int32_t record, bool forward,
                                int32_t level, int32_t* beginX, int32_t* beginY, int32_t* beginNode)
{
    // The begin values are overwritten at each step, so what remains is the far end of the last
    // stored link. For a forward search that is where the path begins. For a backward one it is
    // the destination side, and the caller has to replace it. A record without runs adds no
    // points, leaves the begin values alone and still returns 0.
    RoutePlannerState* st = rp_State(ctx);
    if (!table || record < 0 || record >= table->count) return RP_ERR_ARG;
    const PathRecord& rec = table->records[record];
    const uint8_t* buf = st->candidateBuffer;
    int32_t at = rec.offset;
    for (int32_t r = 0; r < rec.runs; r++) {
        TileId tile = qdx_core_GetLeS32(buf + at);
        uint32_t word = qdx_core_GetLeU32(buf + at + 4);
        at += 8;
        // A tile that is only crossed keeps its one entry in the run word. It is a link of
        // the route like any other, so it becomes a point too: leaving it out would cut a
        // hole into the route.
        const bool crossing = (word & 1u) != 0;
        // A crossed tile counts as one step with no bytes behind its header, so the same loop
        // serves both kinds of run and the read position moves on correctly.
        uint32_t steps = crossing ? 1 : (word >> 2) & 0x3FFFu;
        uint32_t bytes = crossing ? 0 : word >> 16;
        LockedTopo lt;
        if (!qdx_rp_LockTopology(ctx->mapDataStore, tile, &lt)) return RP_ERR_NO_TOPOLOGY;
        for (uint32_t s = 0; s < steps; s++) {
            uint32_t entry = crossing ? (word >> 16) & 0x3FFFu : qdx_core_GetLeU16(buf + at + 2 * s) & 0x3FFFu;
            int32_t rc = qdx_rp_AppendRoutePoint(st, leg, &lt.topo, level, tile, entry, forward);
            if (rc != 0) {
                UnlockTopo(ctx->mapDataStore, &lt);
                return rc;
            }
            TopoEntry e;
            if (qdx_mdb_TopoEntryAt(&lt.topo, entry, &e)) {
                TopoNode n{};
                uint32_t node = forward ? e.fromNode : e.toNode;
                qdx_mdb_TopoNodeAt(&lt.topo, node, &n);
                *beginX = n.x, *beginY = n.y, *beginNode = (int32_t)node;
            }
        }
        UnlockTopo(ctx->mapDataStore, &lt);
        // Moves on by the stored byte length and not by the step count, because the padding word
        // has to be skipped too.
        at += (int32_t)bytes;
    }
    return 0;
}

// Joins two searches at a shared node by exact coordinates. Reached candidates are preferred,
// because several can lie at one position and an unreached one may have an empty record. The
// second pass accepts any match, and -1 means there is none.
static int32_t CandidateAt(const CandidateList* list, int32_t x, int32_t y)
{
    for (int32_t i = 0; list && i < list->count; i++)
        if (list->items[i].x == x && list->items[i].y == y && rp_CandReached(&list->items[i])) return i;
    for (int32_t i = 0; list && i < list->count; i++)
        if (list->items[i].x == x && list->items[i].y == y) return i;
    return -1;
}

static int32_t FirstReached(const CandidateList* list)
{
    for (int32_t i = 0; list && i < list->count; i++)
        if (rp_CandReached(&list->items[i])) return i;
    return -1;
}

// The level is stored with the points of the traced path and does not influence which path is
// chosen. Types 0, 3 and 4 fall into the default, level 2.
static int32_t LevelOfType(int32_t type)
{
    switch (type) {
    case 1:
    case 5:
    case 6: return 4;
    case 2: return 5;
    case 7:
    case 8:
    case 9: return 1;
    default: return 2;
    }
}

// Joins the stored searches from the destination to the start in the order 8, 4, 6, middle, 5, 3,
// 7, skipping those that did not run. bx and by carry the node where the part built so far begins,
// and the next part is looked up by it. The order matters because points are stacked downwards in
// the pool: a part traced too early would end up nearer the destination.
int32_t qdx_rp_BuildRouteLeg(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !st->candidateBuffer) return RP_ERR_ARG;
    PlannedRoute& route = st->route;
    if (route.legCount >= (int32_t)RP_MAX_LEGS) return RP_ERR_ARG;
    PathStore* ps = Store(st);
    RouteLeg* leg = &route.legs[route.legCount];
    *leg = RouteLeg{};
    st->gathered = 0;
    int32_t bx = 0, by = 0, bnode = -1;
    int32_t index = -1;
    bool endPart = false;
    PathTable* t8 = qdx_rp_FindSearchOfType(ps, 8);
    PathTable* t4 = qdx_rp_FindSearchOfType(ps, 4);
    int32_t rc = 0;
    if (t8) {
        const CandidateList* l = &st->lists[RP_LIST_DEST_L1];
        // The cheapest reached candidate wins, and the first one among equals. Its cost becomes
        // the cost of the route.
        uint32_t best = 0xFFFFFFFFu;
        for (int32_t i = 0; i < l->count; i++)
            if (rp_CandReached(&l->items[i]) && rp_CandCost(&l->items[i]) < best) best = rp_CandCost(&l->items[i]), index = i;
        if (index < 0) return RP_ERR_ARG;
        st->routeCost = (int32_t)best;
        int16_t before = st->gathered;
        rc = qdx_rp_TracePath(ctx, leg, t8, index, false, 1, &bx, &by, &bnode);
        if (rc != 0) return rc;
        // Searched backwards: turn the points just gathered round.
        RoutePoint* lo = &st->pool[st->poolCapacity - st->gathered];
        std::reverse(lo, lo + (st->gathered - before));
        // The path begins (in driving order) at the chosen transition node.
        bx = l->items[index].x, by = l->items[index].y;
        if (t4) {
            // The same index is used for both tables, so the records of type 4 must have been
            // written in the candidate order of RP_LIST_DEST_L1.
            rc = qdx_rp_TracePath(ctx, leg, t4, index, true, 2, &bx, &by, &bnode);
            if (rc != 0) return rc;
        }
        endPart = true;
    } else if (t4) {
        index = FirstReached(&st->lists[RP_LIST_DEST_OWN]);
        if (index < 0) return RP_ERR_ARG;
        st->routeCost = (int32_t)rp_CandCost(&st->lists[RP_LIST_DEST_OWN].items[index]);
        rc = qdx_rp_TracePath(ctx, leg, t4, index, true, 2, &bx, &by, &bnode);
        if (rc != 0) return rc;
        endPart = true;
    }
    if (PathTable* t6 = qdx_rp_FindSearchOfType(ps, 6)) {
        int32_t i = CandidateAt(&st->lists[RP_LIST_ENTRIES4], bx, by);
        if (i < 0) return RP_ERR_ARG;
        rc = qdx_rp_TracePath(ctx, leg, t6, i, true, 4, &bx, &by, &bnode);
        if (rc != 0) return rc;
    }
    const PathTable* mid = &ps->middle;
    // A negative type marks the middle table as not used, and the leg then consists of the side
    // parts alone.
    if (mid->type >= 0) {
        int32_t i = -1;
        switch (mid->type) {
        case 0: i = t8 ? index : FirstReached(&st->lists[RP_LIST_DEST_OWN]); break;
        case 9: i = FirstReached(&st->lists[RP_LIST_DEST_OWN]); break;
        case 1: i = CandidateAt(&st->lists[RP_LIST_ENTRIES4], bx, by); break;
        case 2: i = CandidateAt(&st->lists[RP_LIST_ENTRIES6], bx, by); break;
        default: return RP_ERR_ARG;
        }
        if (i < 0) return RP_ERR_ARG;
        // When an end part was traced, the route cost was already taken from its candidate and
        // must not be overwritten here.
        if (!endPart) {
            const CandidateList* l = &st->lists[RP_LIST_DEST_OWN];
            if (i < l->count) st->routeCost = (int32_t)rp_CandCost(&l->items[i]);
        }
        rc = qdx_rp_TracePath(ctx, leg, mid, i, true, LevelOfType(mid->type), &bx, &by, &bnode);
        if (rc != 0) return rc;
        index = i;
    }
    // Start-side searches in the order met when going back towards the start, each with the list
    // whose positions join it to the part before. If no position matches, the index of the
    // previous part is used.
    const struct {
        int32_t type, list;
    } starts[3] = {{5, RP_LIST_EXITS5}, {3, RP_LIST_EXITS3}, {7, RP_LIST_START_L1}};
    for (const auto& s : starts) {
        PathTable* t = qdx_rp_FindSearchOfType(ps, s.type);
        if (!t) continue;
        int32_t i = CandidateAt(&st->lists[s.list], bx, by);
        if (i < 0) i = index;
        if (i < 0) return RP_ERR_ARG;
        rc = qdx_rp_TracePath(ctx, leg, t, i, true, LevelOfType(s.type), &bx, &by, &bnode);
        if (rc != 0) return rc;
        index = i;
    }
    int32_t n = qdx_rp_LegPointCount(leg);
    // Only a leg with points is kept. legCount grows here and nowhere earlier, so a build that
    // returned with an error leaves its leg slot free for the next attempt, and gathered is
    // cleared again at the start of that build.
    if (n > 0) {
        leg->startNode = RoutePlacePoint{bx, by};
        // Only the lower 16 bits, the start node, are replaced. An unknown node, -1, is stored as
        // 0.
        leg->word = (leg->word & ~0xFFFFu) | ((uint32_t)(bnode < 0 ? 0 : bnode) & 0xFFFFu);
        leg->start = RoutePlacePoint{st->start.x, st->start.y};
        leg->end = RoutePlacePoint{st->end.x, st->end.y};
        leg->points = st->pool + st->poolUsed;
        // Source and target can overlap when the pool is nearly full, hence memmove. With a
        // capacity of 100, 40 points used and 50 gathered, slots 50 to 99 move to 40 to 89.
        std::memmove(leg->points, st->pool + st->poolCapacity - st->gathered, (size_t)st->gathered * sizeof(RoutePoint));
        route.legCount++;
        st->poolUsed = (int16_t)(st->poolUsed + n);
    }
    st->gathered = 0;
    return n > 0 ? 0 : RP_ERR_ARG;
}

// Projects a position onto the shape of a link. remaining is the length from the foot to the last
// shape point, in the stored direction of the shape and regardless of how the route drives it.
// With footX null the shape is only counted and segment receives the number of points instead of a
// segment index; otherwise footY must be given as well.
int32_t qdx_rp_SnapPointToRoad(NaviContext* ctx, TileId tile, int32_t link, int32_t x, int32_t y, int32_t* footX,
                               int32_t* footY, int32_t* segment, int32_t* remaining)
{
    MapDataStore* store = ctx->mapDataStore;
    GeoPoint* pts = static_cast<GeoPoint*>(qdx_mdb_Alloc(store, RP_SHAPE_MAX * sizeof(GeoPoint)));
    if (!pts) return RP_ERR_NO_MEMORY;
    int32_t count = RP_SHAPE_MAX;
    int32_t n = qdx_mdb_GetRoadShape(store, tile, link, &count, pts);
    if (n < 1 || n > RP_SHAPE_MAX) {
        qdx_mdb_Free(store, pts);
        return RP_ERR_HEAP_FULL;
    }
    if (!footX) {
        // Only the point count was asked for.
        qdx_mdb_Free(store, pts);
        if (segment) *segment = n;
        return 0;
    }
    GeoPoint foot{x, y};
    int32_t seg = 0;
    if (n == 1) {
        foot = pts[0];
    } else {
        qdx_geo_NearestPointOnPolyline(n, pts, GeoPoint{x, y}, &foot, &seg);
        // A shape of n points has segments 0 to n - 2. The limit keeps pts[seg + 1] inside the
        // shape.
        seg = std::clamp(seg, 0, n - 2);
    }
    double metres = 0;
    if (n > 1) {
        // The rest of the foot's own segment comes first, then the whole segments after it. A foot
        // 10 m before the second of three points, with 50 m between the last two, gives 60.
        metres = qdx_geo_Distance(foot.x, foot.y, pts[seg + 1].x, pts[seg + 1].y);
        for (int32_t i = seg + 1; i + 1 < n; i++) metres += qdx_geo_Distance(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    }
    *footX = foot.x, *footY = foot.y;
    if (segment) *segment = seg;
    if (remaining) *remaining = (int32_t)std::lround(metres);
    qdx_mdb_Free(store, pts);
    return 0;
}

// Works out where on its first and last link each leg really starts and ends. startPart is the
// length of the first link still to be driven, endPart the length of the last link driven up to
// the end. With only negative, it handles the legs from the first one not yet passed; otherwise
// just the leg given.
int32_t qdx_rp_SetLegEnds(NaviContext* ctx, int32_t only)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !st->route.present) return RP_ERR_ARG;
    PlannedRoute& r = st->route;
    int32_t first = 0;
    while (first < r.legCount && qdx_rp_LegPassed(&r.legs[first]) != 0) first++;
    int32_t from = only >= 0 ? only : first, to = only >= 0 ? only : r.legCount - 1;
    for (int32_t l = from; l <= to && l < r.legCount; l++) {
        RouteLeg& leg = r.legs[l];
        int32_t n = qdx_rp_LegPointCount(&leg);
        if (n < 1 || !leg.points) return RP_ERR_ARG;
        const RoutePoint& p0 = leg.points[0];
        const RoutePoint& pn = leg.points[n - 1];
        int32_t shapeN = 0;
        // Asks for the number of shape points only. If the call fails shapeN stays 0, and the
        // segment below is still held at 0 by std::max.
        qdx_rp_SnapPointToRoad(ctx, p0.tile, p0.link, 0, 0, nullptr, nullptr, &shapeN, nullptr);
        if (leg.startsAtNode) {
            // A leg that starts at a node drives its whole first link. On a link driven against
            // its shape, the first segment met is the last one of the shape.
            leg.startFoot = leg.startNode;
            leg.startPart = (int32_t)qdx_rp_PointLengthMetres(&p0);
            leg.startSegment = qdx_rp_PointReversed(&p0) ? std::max(0, shapeN - 2) : 0;
        } else if (l == from || l == 0) {
            int32_t fx, fy, seg, rem;
            int32_t rc = qdx_rp_SnapPointToRoad(ctx, p0.tile, p0.link, leg.start.x, leg.start.y, &fx, &fy, &seg, &rem);
            if (rc != 0) return rc;
            leg.startFoot = RoutePlacePoint{fx, fy};
            leg.startSegment = seg;
            // The snap measures towards the end of the shape, so the value is turned round for a
            // reversed link. On a 200 m link with 60 m remaining, startPart is 60 when driven
            // forward and 140 when reversed.
            leg.startPart = qdx_rp_PointReversed(&p0) ? (int32_t)qdx_rp_PointLengthMetres(&p0) - rem : rem;
        } else {
            // A later leg goes on exactly where the previous one ended, so its start is taken over
            // instead of snapped again. This needs the previous leg's end to be set already, which
            // is why the legs are handled in ascending order.
            const RouteLeg& prev = r.legs[l - 1];
            const RoutePoint& pl = prev.points[qdx_rp_LegPointCount(&prev) - 1];
            leg.startFoot = prev.endFoot;
            leg.startSegment = prev.endSegment;
            leg.startPart = (int32_t)qdx_rp_PointLengthMetres(&pl) - prev.endPart;
        }
        int32_t fx, fy, seg, rem;
        int32_t rc = qdx_rp_SnapPointToRoad(ctx, pn.tile, pn.link, leg.end.x, leg.end.y, &fx, &fy, &seg, &rem);
        if (rc != 0) return rc;
        leg.endFoot = RoutePlacePoint{fx, fy};
        leg.endSegment = seg;
        // The mirror image of startPart: with 60 m remaining on a 200 m link, 140 m have been
        // driven when going forward and 60 when reversed.
        leg.endPart = qdx_rp_PointReversed(&pn) ? rem : (int32_t)qdx_rp_PointLengthMetres(&pn) - rem;
        // The end node replaces the snapped foot, but the snap above still has to succeed for the
        // leg to get this far.
        if (leg.endsAtNode) {
            int32_t en = 0;
            qdx_rp_SnapPointToRoad(ctx, pn.tile, pn.link, 0, 0, nullptr, nullptr, &en, nullptr);
            leg.endFoot = RoutePlacePoint{pn.nodeX, pn.nodeY};
            leg.endPart = (int32_t)qdx_rp_PointLengthMetres(&pn);
            leg.endSegment = qdx_rp_PointReversed(&pn) ? 0 : std::max(0, en - 2);
        }
        // The link's stored length and the length measured along its shape can differ a little.
        // With 100 m stored and 103 m measured the difference would be -3, so it is held at 0.
        leg.startPart = std::max(0, leg.startPart);
        leg.endPart = std::max(0, leg.endPart);
    }
    return 0;
}

// Turns a leg of one link round when its end lies behind its start in the driving direction. It
// works on startPart and endPart, so qdx_rp_SetLegEnds has to have run for this leg first.
void qdx_rp_ReverseSingleLinkLeg(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !st->route.present || st->route.legCount < 1) return;
    RouteLeg& leg = st->route.legs[st->route.legCount - 1];
    if (qdx_rp_LegPointCount(&leg) != 1 || !leg.points) return;
    RoutePoint& p = leg.points[0];
    int32_t len = (int32_t)qdx_rp_PointLengthMetres(&p);
    // The start lies at len - startPart and the end at endPart, so the end is ahead or level when
    // the sum reaches len. On a 100 m link with startPart 30 and endPart 20 the start is at 70 and
    // the end at 20; turned round, the parts become 70 and 80 and 50 m are driven.
    if (leg.startPart + leg.endPart >= len) return;
    p.flags ^= RP_POINT_REVERSED;
    leg.startPart = len - leg.startPart;
    leg.endPart = len - leg.endPart;
    // The leg now starts at the node the point used to end at.
    uint32_t startId = leg.word & 0xFFFFu;
    RoutePlacePoint startNode = leg.startNode;
    leg.word = (leg.word & ~0xFFFFu) | ((uint32_t)(uint16_t)p.node);
    leg.startNode = RoutePlacePoint{p.nodeX, p.nodeY};
    p.node = (int16_t)startId;
    p.nodeX = startNode.x;
    p.nodeY = startNode.y;
}
