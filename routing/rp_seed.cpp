// How a search run starts and when it has arrived, by search type.
//
// Seeds: the start link's entries (types 0, 3, 7, 9: one direction, both, or every link of a
// node the start lies at), the destination link searched backwards (type 8), the transition
// nodes a level-1 run gathered (types 0 and 3 with the level-1 flag), or the candidates the
// run below reached (types 1, 2, 4, 5, 6).
//
// End tests: the destination link's end nodes (types 0, 4, 9), transition nodes to gather
// (types 7 and 8: junctions that are also nodes of the level-2 network) or the candidates of
// the end list at the reached node's position.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/navi_context.h"
#include "mapdata/geo.h"
#include "base/navi_position.h"
#include "routing/rp_internal.h"

namespace {

// The two entries of a link in a topology: a->b is listed at the link's stored first node.
bool qdx_rp_FindLinkRecords(const RoadTopology* t, uint32_t link, uint32_t* ab, uint32_t* ba, uint32_t* a, uint32_t* b)
{
    *ab = *ba = 0;
    for (uint32_t i = 1; i <= t->listCount; i++) {
        TopoEntry e;
        if (!qdx_mdb_TopoEntryAt(t, i, &e) || e.link != link) continue;
        if (!e.reversed) {
            *ab = i;
            *a = e.fromNode;
            *b = e.toNode;
        } else {
            *ba = i;
        }
        if (*ab && *ba) break;
    }
    return *ab || *ba;
}

void NodePoint(const RoadTopology* t, uint32_t node, int32_t* x, int32_t* y)
{
    TopoNode n{};
    qdx_mdb_TopoNodeAt(t, node, &n);
    *x = n.x;
    *y = n.y;
}

// Relaxes the entries of the node at a candidate's position in a tile; false when none.
bool ExpandAtPosition(SearchRun* run, TileId tile, int32_t x, int32_t y, uint32_t given, int16_t* nodeOut)
{
    int32_t cache = -1;
    if (qdx_rp_GetTileTopology(run, tile, &cache) != 0) return false;
    int32_t node = qdx_mdb_TopoNodeAtPoint(&run->tiles[cache].topo, x, y);
    if (node < 0) return false;
    if (nodeOut) *nodeOut = (int16_t)node;
    qdx_rp_SeedNodeLinks(run, cache, (uint32_t)node, nullptr, given);
    return true;
}

// Where a level-1 run hands over to level 2 (a transition node it gathered), the turn
// between the level-1 link it arrived or left by and a level-2 link at the node is one no
// restriction of the level-2 network holds: the level-1 link need not be on level 2 at all.
// So the level-1 node's own restrictions decide: forbidden when they forbid going from the
// level-1 link onto the level-2 link's first level-1 link (level1First), or from the
// level-2 link's last level-1 link onto the level-1 link.
bool HandoverTurnForbidden(MapDataStore* store, TileId level1Tile, int32_t x, int32_t y, int32_t level1Link,
                           TileId level2Tile, int32_t level2Link, bool level1First)
{
    if (level1Link <= 0 || qdx_mdb_TileLevelOfId(level1Tile) != 1) return false;
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(store, level1Tile, MDB_KIND_TOPOLOGY, &v) != MDB_OK) return false;
    bool forbidden = false;
    RoadTopology t;
    TopoNode n;
    const int32_t node = qdx_mdb_ReadRoadTopology(&v, level1Tile, &t) ? qdx_mdb_TopoNodeAtPoint(&t, x, y) : -1;
    const uint32_t turns = node >= 0 && qdx_mdb_TopoNodeAt(&t, (uint32_t)node, &n) ? (n.flags >> MDB_NF_TURNS_SHIFT) & 0x1Fu : 0;
    int32_t below = 0;
    if (turns && qdx_mdb_LinkIdBelowAtPoint(store, level2Tile, level2Link, x, y, 1, &below) == MDB_OK && below > 0) {
        const uint16_t from = (uint16_t)(level1First ? level1Link : below), to = (uint16_t)(level1First ? below : level1Link);
        for (uint32_t i = 0; i < turns && !forbidden; i++) {
            TopoTurn tr;
            forbidden = qdx_mdb_TopoTurnAt(&t, (uint32_t)n.firstTurn + i, &tr) && tr.fromLink == from && tr.toLink == to;
        }
    }
    if (v.block) qdx_mdb_ReleaseTileLayer(store, &v);
    return forbidden;
}

// The entry at node from that leads to node to over link; false when none.
bool qdx_rp_FindNodeLinkTo(const RoadTopology* t, uint32_t from, uint32_t link, uint32_t to, TopoEntry* out)
{
    TopoNode n;
    if (!qdx_mdb_TopoNodeAt(t, from, &n)) return false;
    const uint32_t links = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
    for (uint32_t j = 0; j < links; j++) {
        TopoEntry b;
        if (qdx_mdb_TopoEntryAt(t, (uint32_t)n.firstEntry + j, &b) && b.link == link && b.toNode == to) {
            *out = b;
            return true;
        }
    }
    return false;
}

// The entry at node that leaves it (arriving: leads into it) over the link whose id is id; 0
// when none. Ids are the link records' own (attribute bits 17..31).
uint32_t qdx_rp_FindLinkEntry(const RoadTopology* t, uint32_t node, int32_t id, bool arriving, TopoEntry* out)
{
    TopoNode n;
    if (id <= 0 || !qdx_mdb_TopoNodeAt(t, node, &n)) return 0;
    const uint32_t links = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
    for (uint32_t k = 0; k < links; k++) {
        TopoEntry e;
        TopoLink l;
        if (!qdx_mdb_TopoEntryAt(t, (uint32_t)n.firstEntry + k, &e) || !qdx_mdb_TopoLinkAt(t, e.link, &l)) continue;
        if ((int32_t)(l.attr >> 17) != id) continue;
        if (!arriving) {
            *out = e;
            return e.state;
        }
        // The same link listed at its far node, leading here.
        if (qdx_rp_FindNodeLinkTo(t, e.toNode, e.link, node, out)) return out->state;
    }
    return 0;
}

bool HasTurnRestrictions(const TopoNode& n)
{
    return ((n.flags >> MDB_NF_TURNS_SHIFT) & 0x1Fu) != 0 && !(n.flags & MDB_NF_BOUNDARY);
}

// A junction of the level-1 network that is also a node of the level-2 network, where a
// level-1 run can hand over to level 2.
bool IsLevel2Node(MapDataStore* store, TileId level1Tile, int32_t x, int32_t y, TileId* level2Tile)
{
    TileId t2 = qdx_mdb_TileAtLevel(2, level1Tile, nullptr);
    *level2Tile = t2;
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(store, t2, MDB_KIND_TOPOLOGY, &v) != MDB_OK) return false;
    RoadTopology t;
    bool found = qdx_mdb_ReadRoadTopology(&v, t2, &t) && qdx_mdb_TopoNodeAtPoint(&t, x, y) >= 0;
    if (v.block) qdx_mdb_ReleaseTileLayer(store, &v);
    return found;
}

}  // namespace

// An entry candidate reached from above is left below at its node. Where that node has turn
// restrictions, the search arrives there over the road of the candidate's upper link, so the
// turns forbidden from that road stay forbidden.
static void SeedEntryCandidate(SearchRun* run, EndCandidate* c)
{
    int32_t cache = -1;
    if (qdx_rp_GetTileTopology(run, c->tile2, &cache) != 0) return;
    const RoadTopology* t = &run->tiles[cache].topo;
    const int32_t node = qdx_mdb_TopoNodeAtPoint(t, c->x, c->y);
    TopoNode n;
    if (node < 0 || !qdx_mdb_TopoNodeAt(t, (uint32_t)node, &n)) return;
    c->nodeId2 = (int16_t)node;
    TopoEntry arrivedEntry{};
    const TopoEntry* arrived = nullptr;
    if (HasTurnRestrictions(n)) {
        const uint32_t entry = qdx_rp_FindLinkEntry(t, (uint32_t)node, c->linkBelow, true, &arrivedEntry);
        if (entry) {
            c->entryAtNode = (int16_t)entry;
            arrived = &arrivedEntry;
        }
    }
    qdx_rp_SeedNodeLinks(run, cache, (uint32_t)node, arrived, rp_CandCost(c));
}

// Chooses and seeds the start link's entries (types 0, 3, 7, 9 without transition seeds).
static int32_t SeedStartLink(SearchRun* run, SearchEnd* start)
{
    RoutePlannerState* st = run->st;
    CandidateList* list = rp_List(st, start->list);
    int32_t cache = -1;
    int32_t rc = qdx_rp_GetTileTopology(run, start->tile, &cache);
    if (rc != 0) return rc;
    const RoadTopology* t = &run->tiles[cache].topo;
    uint32_t ab, ba, a = 0, b = 0;
    if (start->link <= 0 || !qdx_rp_FindLinkRecords(t, (uint32_t)start->link, &ab, &ba, &a, &b))
        return RP_ERR_NO_TOPOLOGY;
    if (!ab) {
        // Only the second end's entry is listed (cannot happen for links with two ends).
        return RP_ERR_NO_TOPOLOGY;
    }
    int32_t ax, ay, bx, by;
    NodePoint(t, a, &ax, &ay);
    NodePoint(t, b, &bx, &by);
    if (list && st->replanMode != 1) {
        list->count = 2;
        for (int k = 0; k < 2; k++) {
            EndCandidate& c = list->items[k];
            c = EndCandidate{};
            c.tile = start->tile;
            c.x = k ? bx : ax;
            c.y = k ? by : ay;
            c.nodeId = (int16_t)(k ? b : a);
            c.link = start->link;
        }
    }
    TopoLink link{};
    qdx_mdb_TopoLinkAt(t, (uint32_t)start->link, &link);
    const uint32_t pref = run->params.preference;
    bool hasAB = (pref & 0x20) || qdx_rp_LinkAllowsDirection(link.dir, 0, 1);
    bool hasBA = (pref & 0x20) || qdx_rp_LinkAllowsDirection(link.dir, 1, 1);
    if (!hasAB && !hasBA) return RP_ERR_NO_TOPOLOGY;
    int32_t dA = qdx_geo_PlanarDistance(start->footX, start->footY, ax, ay);
    int32_t dB = qdx_geo_PlanarDistance(start->footX, start->footY, bx, by);
    int32_t atNode = -1;
    bool seedAB = false, seedBA = false;
    const PlannedRoute& route = st->route;
    const bool laterLeg = start->leg > 0 && route.legCount >= start->leg;
    if (hasBA) {
        if (st->replanMode == 1 || st->replanMode == 2) {
            const CurrentPosition* p = run->ctx->position;
            if (p && (p->flags & LOC_POS_FORWARD) && hasAB) seedAB = true;
            else seedBA = true;
        } else if ((dA < 1000 || dB < dA) && dB >= dA) {
            atNode = (int32_t)a;
        } else if ((dA < 1000 || dB < dA) && dB < 1000) {
            atNode = (int32_t)b;
        } else if (laterLeg && qdx_rp_LegPointCount(&route.legs[start->leg - 1]) > 0) {
            const RouteLeg& prev = route.legs[start->leg - 1];
            const RoutePoint& last = prev.points[qdx_rp_LegPointCount(&prev) - 1];
            if (last.node == (int16_t)a && hasBA) seedBA = true;
            else if (hasAB) seedAB = true;
            else seedBA = true;
        } else {
            seedAB = hasAB;
            seedBA = true;
        }
    } else {
        // A re-plan starts where the vehicle drives: just past the first node of a one-way
        // link it cannot go back to that node (it has most likely just missed its turn
        // there), so the link is seeded the way it runs.
        const bool replanning = st->replanMode == 1 || st->replanMode == 2;
        if (dA < 1000 && !replanning) atNode = (int32_t)a;
        else if (dB < dA && dB < 1000) atNode = (int32_t)b;
        else seedAB = true;
    }
    if (atNode >= 0) {
        if (list) list->atNode = 1;
        // The previous leg's last link is where the vehicle comes from: turning back onto it
        // costs, and its restrictions apply.
        TopoEntry arrivedEntry{};
        const TopoEntry* arrived = nullptr;
        if (laterLeg && qdx_rp_LegPointCount(&route.legs[start->leg - 1]) > 0) {
            const RouteLeg& prev = route.legs[start->leg - 1];
            const RoutePoint& last = prev.points[qdx_rp_LegPointCount(&prev) - 1];
            uint32_t pab, pba, pa = 0, pb = 0;
            if (last.tile == start->tile && qdx_rp_FindLinkRecords(t, last.link, &pab, &pba, &pa, &pb)) {
                uint32_t want = qdx_rp_PointReversed(&last) ? pba : pab;
                if (want && qdx_mdb_TopoEntryAt(t, want, &arrivedEntry) && arrivedEntry.toNode == (uint32_t)atNode)
                    arrived = &arrivedEntry;
            }
        }
        return qdx_rp_SeedNodeLinks(run, cache, (uint32_t)atNode, arrived, 0);
    }
    if (seedAB) qdx_rp_RelaxLink(run, cache, ab, 0, -1, a, nullptr, 0);
    if (seedBA && ba) qdx_rp_RelaxLink(run, cache, ba, 0, -1, b, nullptr, 0);
    return 0;
}

int32_t qdx_rp_SeedSearch(SearchRun* run, SearchEnd* start, SearchEnd* end)
{
    RoutePlannerState* st = run->st;
    CandidateList* list = rp_List(st, start->list);
    switch (run->type) {
    case 8: {
        // Backwards from the destination link: the entries by which it can be driven into.
        int32_t cache = -1;
        int32_t rc = qdx_rp_GetTileTopology(run, end->tile, &cache);
        if (rc != 0) return rc;
        const RoadTopology* t = &run->tiles[cache].topo;
        if (list && list->atNode && list->count > 0) {
            int32_t node = qdx_mdb_TopoNodeAtPoint(t, list->items[0].x, list->items[0].y);
            if (node < 0) return RP_ERR_NO_TOPOLOGY;
            return qdx_rp_SeedNodeLinks(run, cache, (uint32_t)node, nullptr, 0);
        }
        uint32_t ab, ba, a = 0, b = 0;
        if (end->link <= 0 || !qdx_rp_FindLinkRecords(t, (uint32_t)end->link, &ab, &ba, &a, &b))
            return RP_ERR_NO_TOPOLOGY;
        if (ab) qdx_rp_RelaxLink(run, cache, ab, 0, -1, a, nullptr, 0);
        if (ba) qdx_rp_RelaxLink(run, cache, ba, 0, -1, b, nullptr, 0);
        return 0;
    }
    case 1:
    case 2:
    case 5:
    case 4:
    case 6: {
        if (!list) return RP_ERR_ARG;
        for (int32_t i = 0; i < list->count; i++) {
            EndCandidate& c = list->items[i];
            if (!rp_CandReached(&c)) continue;
            if (run->type == 4 || run->type == 6) {
                SeedEntryCandidate(run, &c);
                continue;
            }
            ExpandAtPosition(run, c.tile, c.x, c.y, rp_CandCost(&c), &c.nodeId2);
        }
        return 0;
    }
    default:
        break;
    }
    if ((run->type == 0 || run->type == 3 || run->type == 9) && start->level1) {
        if (!list) return RP_ERR_ARG;
        // The transition nodes the level-1 run reached: every level-2 link there, except
        // those its arrival may not turn onto.
        for (int32_t i = 0; i < list->count; i++) {
            EndCandidate& c = list->items[i];
            int32_t cache = -1;
            if (qdx_rp_GetTileTopology(run, c.tile, &cache) != 0) continue;
            const RoadTopology* t = &run->tiles[cache].topo;
            const int32_t node = qdx_mdb_TopoNodeAtPoint(t, c.x, c.y);
            TopoNode n;
            if (node < 0 || !qdx_mdb_TopoNodeAt(t, (uint32_t)node, &n)) continue;
            if (n.flags & MDB_NF_BOUNDARY) {
                qdx_rp_SeedNodeLinks(run, cache, (uint32_t)node, nullptr, rp_CandCost(&c));
                continue;
            }
            const uint32_t links = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
            for (uint32_t k = 0; k < links; k++) {
                TopoEntry e;
                if (!qdx_mdb_TopoEntryAt(t, (uint32_t)n.firstEntry + k, &e)) continue;
                if (HandoverTurnForbidden(run->store, c.tile2, c.x, c.y, c.link, c.tile, e.link, true)) continue;
                qdx_rp_RelaxLink(run, cache, (uint32_t)n.firstEntry + k, 0, -1, (uint32_t)node, nullptr, rp_CandCost(&c));
            }
        }
        return 0;
    }
    return SeedStartLink(run, start);
}

// The end test of a run to the destination link: 1 or 2 when the destination is reached
// (2: arriving from the link's second end), else 0.
static int32_t qdx_rp_CheckTargetReached(RoutePlannerState* st, const RoadTopology* topo, const TopoNode& n,
                                         uint32_t node, const TopoEntry* popped, uint32_t pair, uint32_t cost,
                                         SearchEnd* start, SearchEnd* end, CandidateList* list, bool mayRefuse,
                                         bool* refuse)
{
    // A destination at a node is reached at that position in whichever tile: at a
    // boundary node the search may arrive from the far side of the tile edge.
    if (list->atNode) {
        if (list->count < 1 || n.x != list->items[0].x || n.y != list->items[0].y) return 0;
        EndCandidate& c = list->items[0];
        rp_CandSet(&c, cost, true);
        c.nodeId2 = (int16_t)node;
        c.tile = topo->tile;
        c.via = (int16_t)popped->state;
        list->reached = 1;
        return 1;
    }
    if (topo->tile != end->tile && !(list->count > 0 && list->items[0].tile == topo->tile)) return 0;
    if (list->count < 2 || popped->link != (uint16_t)end->link) return 0;
    TopoNode m{};
    qdx_mdb_TopoNodeAt(topo, popped->fromNode, &m);
    const EndCandidate& c0 = list->items[0];
    const EndCandidate& c1 = list->items[1];
    int32_t result = 0;
    if (n.x == c0.x && n.y == c0.y && m.x == c1.x && m.y == c1.y) result = 2;
    else if (n.x == c1.x && n.y == c1.y && m.x == c0.x && m.y == c0.y) result = 1;
    if (!result) return 0;
    // Start and destination on one one-way link, the destination behind the start: the
    // first arrival only passes the start's own link end; go round and come back.
    if (mayRefuse && end->tile == start->tile && end->link == start->link && !rp_List(st, start->list)->atNode &&
        !list->atNode) {
        TopoLink link{};
        qdx_mdb_TopoLinkAt(topo, (uint32_t)end->link, &link);
        uint32_t oneway = link.dir & 3u;
        // Offsets run to the link's stored far end: the destination is behind the start
        // when more of the link lies ahead of it.
        bool behind = (oneway == MDB_ONEWAY_FORWARD && end->offset > start->offset) ||
                      (oneway == MDB_ONEWAY_BACKWARD && end->offset < start->offset);
        if ((oneway == MDB_ONEWAY_FORWARD || oneway == MDB_ONEWAY_BACKWARD) && behind) {
            uint32_t* w = rp_Words(st, pair);
            w[0] &= ~3u;
            *refuse = true;
            return 0;
        }
    }
    EndCandidate& hit = list->items[result == 1 ? 1 : 0];
    rp_CandSet(&hit, cost, true);
    hit.via = (int16_t)popped->state;
    hit.nodeId2 = (int16_t)node;
    list->reached = 1;
    return result;
}

// Is a candidate at (x, y) listed already?
static bool qdx_rp_EndListHas(const CandidateList* list, int32_t x, int32_t y)
{
    for (int32_t i = 0; i < list->count; i++)
        if (list->items[i].x == x && list->items[i].y == y) return true;
    return false;
}

// Appends the node a level-1 run reached as a transition candidate, not reached yet.
static void qdx_rp_AddEndRecord(CandidateList* list, const TopoNode& n, uint32_t node, uint32_t cost,
                                const TopoEntry* popped, TileId level2Tile, TileId tile)
{
    EndCandidate& c = list->items[list->count++];
    c = EndCandidate{};
    c.x = n.x;
    c.y = n.y;
    c.nodeId2 = (int16_t)node;
    rp_CandSet(&c, cost, false);
    c.via = (int16_t)popped->state;
    c.borderEntry = (int16_t)popped->state;
    c.link = (int16_t)popped->link;
    c.tile = level2Tile;
    c.tile2 = tile;
}

int32_t qdx_rp_CheckEndReached(SearchRun* run, int32_t cache, uint32_t node, const TopoEntry* popped, uint32_t pair,
                               uint32_t cost, SearchEnd* start, SearchEnd* end, bool* refuse)
{
    RoutePlannerState* st = run->st;
    const bool mayRefuse = *refuse;
    *refuse = false;
    CandidateList* list = rp_List(st, end->list);
    if (!list) return 0;
    const RoadTopology* topo = &run->tiles[cache].topo;
    TopoNode n;
    if (!qdx_mdb_TopoNodeAt(topo, node, &n)) return 0;
    const int32_t type = end->type;
    if (((type == 0 || type == 4) && !end->level1) || type == 9)
        return qdx_rp_CheckTargetReached(st, topo, n, node, popped, pair, cost, start, end, list, mayRefuse, refuse);
    if (type == 7 || type == 8) {
        if (list->count > st->candidateLimit - 1) return 1;
        if (qdx_rp_EndListHas(list, n.x, n.y)) return 0;
        uint32_t links = (n.flags >> MDB_NF_LINKS_SHIFT) & 0x1Fu;
        if ((n.flags & MDB_NF_BOUNDARY) || links <= 2) return 0;
        TileId t2;
        if (!IsLevel2Node(run->store, topo->tile, n.x, n.y, &t2)) return 0;
        qdx_rp_AddEndRecord(list, n, node, cost, popped, t2, topo->tile);
        return 3;
    }
    // Candidates at the node's position (exits, entries, the destination's transition nodes).
    // An exit leaves the node over the road of its upper link: at a node with turn
    // restrictions, an arrival that may not turn onto that road does not reach it, nor any
    // later candidate of this arrival.
    const bool restricted = (type == 3 || type == 5) && HasTurnRestrictions(n);
    // A transition node the destination's level-1 run reached is left by the link that run
    // arrived over: an arrival that may not turn onto it does not reach the candidate.
    const bool handover = (type == 0 || type == 4) && end->level1;
    bool all = true, any = false;
    for (int32_t i = 0; i < list->count; i++) {
        EndCandidate& c = list->items[i];
        if (c.x != n.x || c.y != n.y) {
            all = all && rp_CandReached(&c);
            continue;
        }
        if (handover && HandoverTurnForbidden(run->store, c.tile2, c.x, c.y, c.link, topo->tile, popped->link, false)) {
            all = false;
            continue;
        }
        if (restricted) {
            TopoEntry out{};
            uint32_t entry = qdx_rp_FindLinkEntry(topo, node, c.linkBelow, false, &out);
            TopoLink l{};
            if (entry && qdx_mdb_TopoLinkAt(topo, out.link, &l) && qdx_rp_LinkAllowsDirection(l.dir, out.reversed, 1)) {
                c.entryAtNode = (int16_t)entry;
                if (qdx_rp_TurnForbidden(topo, node, popped, &out, 1)) {
                    all = false;
                    break;
                }
            }
        }
        any = true;
        uint32_t total = (type == 0 || type == 4) ? (uint32_t)c.baseCost + cost : cost;
        if (rp_CandReached(&c)) {
            if (total < rp_CandCost(&c)) {
                rp_CandSet(&c, total, true);
                c.via = (int16_t)popped->state;
                if (type == 3 || type == 5) c.tile2 = topo->tile;
                else c.tile = topo->tile;
            }
        } else {
            if (type == 0 || type == 4) c.baseCost = (int32_t)rp_CandCost(&c);
            uint32_t v = (type == 0 || type == 4) ? (uint32_t)c.baseCost + cost : cost;
            rp_CandSet(&c, v, true);
            c.via = (int16_t)popped->state;
            c.nodeId2 = (int16_t)node;
            if (type == 3 || type == 5) c.tile2 = topo->tile;
            else c.tile = topo->tile;
            list->reached++;
        }
    }
    (void)any;
    return all && list->reached >= list->count ? 1 : 0;
}

// ---- windows ----

int32_t qdx_rp_SetupSearchWindow(NaviContext* ctx, int32_t purpose, int32_t type, SearchEnd* start, SearchEnd* end)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || type < 0 || type > 9) return 0;
    const WindowSlot* slot = nullptr;
    for (const WindowSlot& w : st->windows)
        if (w.type == type) slot = &w;
    if (!slot) return 0;
    int64_t a = slot->halfWidth, b = slot->halfHeight;
    if (type == 0 || type == 3 || type == 4) {
        int64_t bx0, by0, bx1, by1;
        if (type == 0) {
            bx0 = std::min(start->x, end->x) - (a - 1), bx1 = std::max(start->x, end->x) + (a - 1);
            by0 = std::min(start->y, end->y) - (b - 1), by1 = std::max(start->y, end->y) + (b - 1);
        } else {
            const SearchEnd* c = type == 3 ? start : end;
            bx0 = c->x - a, bx1 = c->x + a, by0 = c->y - b, by1 = c->y + b;
        }
        int32_t amount = 0, tiles = 0;
        if (qdx_mdb_DataAmountInRect(ctx->mapDataStore, 2, (int32_t)bx0, (int32_t)by0, (int32_t)bx1, (int32_t)by1, &amount,
                                     &tiles) == 0) {
            if (amount < 50000) {
                if (st->memoryMode == 2) a += a / 2, b += b / 2;
                else a *= 2, b *= 2;
            } else if (amount < 500000) {
                a += a / 2, b += b / 2;
            }
        }
    }
    int64_t sx = start->x, sy = start->y, dx = end->x, dy = end->y;
    int64_t x0, y0, x1, y1;
    auto box = [&](int64_t ga, int64_t gb) {
        x0 = std::min(sx, dx) - ga, x1 = std::max(sx, dx) + ga;
        y0 = std::min(sy, dy) - gb, y1 = std::max(sy, dy) + gb;
    };
    auto round = [&](int64_t cx, int64_t cy, int64_t ga, int64_t gb) { x0 = cx - ga, x1 = cx + ga, y0 = cy - gb, y1 = cy + gb; };
    switch (type) {
    case 0: purpose ? box(a - 1, b - 1) : box(2 * a, 2 * b); break;
    case 1:
    case 2: box(a, b); break;
    case 3: purpose ? round(sx, sy, a + a / 4, b + b / 4) : round(sx, sy, a - 1, b - 1); break;
    case 4: purpose ? round(dx, dy, a + a / 4, b + b / 4) : round(dx, dy, a - 1, b - 1); break;
    case 5: purpose ? round(sx, sy, a + a / 8, b + b / 8) : round(sx, sy, a - 1, b - 1); break;
    case 6: purpose ? round(dx, dy, a + a / 8, b + b / 8) : round(dx, dy, a - 1, b - 1); break;
    case 7: round(sx, sy, a, b); break;
    case 8: round(dx, dy, a, b); break;
    default: box(a - 1, b - 1); break;
    }
    auto clamp32 = [](int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); };
    start->x0 = clamp32(x0), start->y0 = clamp32(y0), start->x1 = clamp32(x1), start->y1 = clamp32(y1);
    return 1;
}
