// Route and leg planning: a request is planned leg by leg; each leg finds the road links of
// its two ends and chooses a strategy by the straight distance: a short leg is one search on
// the level-1 network, a middle one runs up from each end over level 1 to the level-2
// network and across it, a long one goes through the hierarchy (levels 4 and 5) with the
// shorter strategies as fallbacks.
//
// Planning runs on the calling thread and returns when done. The progress hook (empty unless
// a caller sets one) is told the stages; it may set the cancel request, which the running
// search sees at its next step.
#include <algorithm>
#include <cstring>

#include "base/navi_context.h"
#include "platform/qdx_plat.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"
#include "base/navi_position.h"
#include "routing/rp_internal.h"
#include "search/sch.h"

namespace {

enum : int32_t { SNAP_RADIUS = 175000, NODE_NEAR = 1000, SHORT_LEG = 150000 };

void ClearSides(RoutePlannerState* st)
{
    for (CandidateList& l : st->lists) {
        l.count = l.reached = l.atNode = 0;
    }
    st->start = SearchEnd{};
    st->end = SearchEnd{};
    st->start.list = st->end.list = -1;
    st->start.x0 = st->end.x0 = 1;  // no window until a run sets one
}

// The level-2 counterpart of a level-1 link: its tile and number there, when it has one.
bool qdx_rp_LinkUpperRef(MapDataStore* store, TileId tile, int32_t link, TileId* upTile, int32_t* upLink)
{
    if (qdx_mdb_TileLevelOfId(tile) != 1) return false;
    int32_t l2 = 0, l4 = 0, l5 = 0;
    if (qdx_mdb_UpperLinkNumbers(store, tile, link, &l2, &l4, &l5) != 0 || l2 <= 0) return false;
    *upTile = qdx_mdb_TileAtLevel(2, tile, nullptr);
    *upLink = l2;
    return *upTile > 0;
}

// The two end nodes of a link (stored order) with their positions.
bool qdx_rp_FindLinkEnds(MapDataStore* store, TileId tile, int32_t link, int32_t ends[2], RoutePlacePoint pos[2])
{
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(store, tile, MDB_KIND_TOPOLOGY, &v) != MDB_OK) return false;
    RoadTopology t;
    bool ok = false;
    if (qdx_mdb_ReadRoadTopology(&v, tile, &t)) {
        for (uint32_t i = 1; i <= t.listCount && !ok; i++) {
            TopoEntry e;
            if (!qdx_mdb_TopoEntryAt(&t, i, &e) || e.link != (uint32_t)link || e.reversed) continue;
            TopoNode a, b;
            if (!qdx_mdb_TopoNodeAt(&t, e.fromNode, &a) || !qdx_mdb_TopoNodeAt(&t, e.toNode, &b)) break;
            ends[0] = e.fromNode, ends[1] = e.toNode;
            pos[0] = RoutePlacePoint{a.x, a.y}, pos[1] = RoutePlacePoint{b.x, b.y};
            ok = true;
        }
    }
    if (v.block) qdx_mdb_ReleaseTileLayer(store, &v);
    return ok;
}

// The nearest road open to cars within radius units of a point on the level-1 network:
// growing squares r/32 .. r, the nearest by its shape in the first square that holds any.
// (The map matcher's nearest-road query also reports footways near the point, which the
// planner cannot drive.) MDB_QUERY_NOT_FOUND when there is none.
int32_t NearestCarRoad(NaviContext* ctx, int32_t x, int32_t y, int32_t radius, const CutOffLinks* skip, int32_t* link,
                       TileId* tile)
{
    MapDataStore* store = ctx->mapDataStore;
    enum { CAP = 128 };
    NodeLinkEntry list[CAP];
    GeoPoint* pts = static_cast<GeoPoint*>(qdx_mdb_Alloc(store, RP_SHAPE_MAX * sizeof(GeoPoint)));
    if (!pts) return RP_ERR_NO_MEMORY;
    int32_t rc = MDB_QUERY_NOT_FOUND;
    for (int shift = 5; shift >= 0 && rc != 0; shift--) {
        int32_t half = radius >> shift, count = 0;
        if (qdx_mdb_RoadsInRadius(store, x, y, half, CAP, &count, list) != 0) continue;
        double best = 0;
        for (int32_t i = 0; i < count; i++) {
            if (list[i].dirBits == MDB_ONEWAY_CLOSED || rp_CutOffHas(skip, list[i].tile, list[i].link)) continue;
            int32_t n = RP_SHAPE_MAX;
            n = qdx_mdb_GetRoadShape(store, list[i].tile, list[i].link, &n, pts);
            if (n < 1) continue;
            GeoPoint foot{pts[0].x, pts[0].y};
            int32_t seg = 0;
            if (n > 1) qdx_geo_NearestPointOnPolyline(n, pts, GeoPoint{x, y}, &foot, &seg);
            double d = qdx_geo_DistanceD(x, y, foot.x, foot.y);
            if (d > half) continue;
            if (rc != 0 || d < best) {
                best = d, rc = 0;
                *link = list[i].link;
                *tile = list[i].tile;
            }
        }
    }
    qdx_mdb_Free(store, pts);
    return rc;
}

}  // namespace

int32_t qdx_rp_ChooseStrategy(NaviContext* ctx, int32_t d)
{
    RoutePlannerState* st = rp_State(ctx);
    const int32_t m = st ? st->memoryMode : 0;
    const int32_t far5 = m == 0 ? 30000000 : m == 1 ? 26000000 : 15000000;
    const int32_t far4 = m == 0 ? 3000000 : m == 1 ? 2400000 : 1500000;
    return d > far5 ? 5 : d > far4 ? 4 : 2;
}

// Finds the road links of the leg's two ends (always searched at level 1); with keep clear a
// link that has a level-2 counterpart is taken on level 2.
static int32_t qdx_rp_SnapEndpoints(NaviContext* ctx, bool keep)
{
    RoutePlannerState* st = rp_State(ctx);
    MapDataStore* store = ctx->mapDataStore;
    SearchEnd& S = st->start;
    SearchEnd& D = st->end;
    S.list = RP_LIST_START_OWN, D.list = RP_LIST_DEST_OWN;
    S.type = D.type = 0;
    CandidateList* sl = &st->lists[RP_LIST_START_OWN];
    CandidateList* dl = &st->lists[RP_LIST_DEST_OWN];
    sl->count = sl->reached = sl->atNode = 0;
    dl->count = dl->reached = dl->atNode = 0;

    int32_t road = -1;
    TileId tile = -1;
    int32_t rc = NearestCarRoad(ctx, D.x, D.y, SNAP_RADIUS, st->cutOff[1], &road, &tile);
    if (rc == MDB_QUERY_NOT_FOUND) return RP_ERR_NO_ROAD_AT_DESTINATION;
    if (rc != 0) return rc;
    st->snapTile[1] = tile, st->snapLink[1] = road, st->snapFree[1] = 1;
    TileId upTile;
    int32_t upLink;
    if (!keep && qdx_rp_LinkUpperRef(store, tile, road, &upTile, &upLink)) tile = upTile, road = upLink;
    D.tile = tile, D.link = (int16_t)road;

    TileId sTile = -1;
    int32_t sLink = -1;
    const PlannedRoute& route = st->route;
    const bool matched = st->replanMode == 1 || (S.leg == 0 && st->startFromMatchedRoad);
    st->snapFree[0] = 0;
    if (matched && st->startTile > 0 && st->startLink > 0) {
        sTile = st->startTile, sLink = st->startLink;
        if (!keep && qdx_rp_LinkUpperRef(store, sTile, sLink, &upTile, &upLink)) sTile = upTile, sLink = upLink;
        S.footX = S.x, S.footY = S.y, S.offset = 0;
        // The vehicle's place along its road still tells whether a destination on the same
        // one-way road lies ahead of it or behind it: with no offset every such destination
        // would count as on one side, and one ahead be reached round the block, or one
        // behind by driving against the one-way.
        int32_t fx, fy, seg, rem;
        const int32_t n = qdx_rp_SnapPointToRoad(ctx, sTile, sLink, S.x, S.y, &fx, &fy, &seg, &rem);
        if (n == RP_ERR_NO_MEMORY) return n;
        if (n == 0) S.offset = rem;
    } else {
        if (S.leg > 0 && route.legCount >= S.leg && qdx_rp_LegPointCount(&route.legs[S.leg - 1]) > 0) {
            const RouteLeg& prev = route.legs[S.leg - 1];
            const RoutePoint& last = prev.points[qdx_rp_LegPointCount(&prev) - 1];
            sTile = last.tile, sLink = last.link;
        } else {
            rc = NearestCarRoad(ctx, S.x, S.y, SNAP_RADIUS, st->cutOff[0], &sLink, &sTile);
            if (rc == MDB_QUERY_NOT_FOUND) return RP_ERR_NO_ROAD_AT_START;
            if (rc != 0) return rc;
            st->snapTile[0] = sTile, st->snapLink[0] = sLink, st->snapFree[0] = 1;
            if (!keep && qdx_rp_LinkUpperRef(store, sTile, sLink, &upTile, &upLink)) sTile = upTile, sLink = upLink;
        }
        int32_t fx, fy, seg, rem;
        int32_t n = qdx_rp_SnapPointToRoad(ctx, sTile, sLink, S.x, S.y, &fx, &fy, &seg, &rem);
        if (n == RP_ERR_NO_MEMORY) return n;
        if (n == 0) S.footX = fx, S.footY = fy, S.offset = rem;
        else S.footX = S.x, S.footY = S.y, S.offset = 0;
    }
    S.tile = sTile, S.link = (int16_t)sLink;
    st->startTile = st->startTile;  // the matched link stays for later legs of a re-plan

    int32_t fx, fy, seg, rem;
    int32_t n = qdx_rp_SnapPointToRoad(ctx, D.tile, D.link, D.x, D.y, &fx, &fy, &seg, &rem);
    if (n == RP_ERR_NO_MEMORY) return n;
    if (n == 0) D.footX = fx, D.footY = fy, D.offset = rem;
    else D.footX = D.x, D.footY = D.y, D.offset = 0;

    int32_t ends[2];
    RoutePlacePoint pos[2];
    if (!qdx_rp_FindLinkEnds(store, D.tile, D.link, ends, pos)) return RP_ERR_NO_ROAD_AT_DESTINATION;
    int32_t d0 = qdx_geo_PlanarDistance(D.footX, D.footY, pos[0].x, pos[0].y);
    int32_t d1 = qdx_geo_PlanarDistance(D.footX, D.footY, pos[1].x, pos[1].y);
    st->destTile = D.tile, st->destLink = D.link;
    auto put = [&](int k) {
        EndCandidate& c = dl->items[dl->count++];
        c = EndCandidate{};
        c.tile = D.tile;
        c.x = pos[k].x, c.y = pos[k].y;
        c.nodeId = (int16_t)ends[k];
        c.link = D.link;
    };
    // A destination at the very node the start lies at keeps both ends of its link: the leg
    // then drives the link from that node to the destination's foot instead of needing a
    // way out and back to its own start. The start lies at a node only when it is an end of
    // the start's own link; a start merely near it, on a link that does not end there (a
    // few metres round a roundabout), leaves the destination at its nearer node.
    int32_t startEnds[2];
    RoutePlacePoint startPos[2];
    const bool startEndsKnown = qdx_rp_FindLinkEnds(store, S.tile, S.link, startEnds, startPos);
    auto startAt = [&](RoutePlacePoint p) {
        return startEndsKnown && ((startPos[0].x == p.x && startPos[0].y == p.y) || (startPos[1].x == p.x && startPos[1].y == p.y)) &&
               qdx_geo_PlanarDistance(S.footX, S.footY, p.x, p.y) < NODE_NEAR;
    };
    const bool startNear0 = startAt(pos[0]);
    const bool startNear1 = startAt(pos[1]);
    if (startNear0 && d0 < NODE_NEAR) d0 = NODE_NEAR;
    if (startNear1 && d1 < NODE_NEAR) d1 = NODE_NEAR;
    if (d0 < NODE_NEAR && d0 <= d1) {
        put(0);
        dl->atNode = 1;
    } else if (d1 < NODE_NEAR) {
        put(1);
        dl->atNode = 1;
    } else {
        put(0);
        put(1);
    }
    for (int32_t i = 0; i < dl->count; i++) dl->items[i].atNode = dl->atNode;
    return 0;
}

// Runs up from an end on a level-1 tile to the transition nodes of the level-2 network.
static int32_t qdx_rp_ConnectEndToUpperLevel(NaviContext* ctx, bool startSide)
{
    RoutePlannerState* st = rp_State(ctx);
    SearchEnd& S = st->start;
    SearchEnd& D = st->end;
    const SearchEnd& side = startSide ? S : D;
    if (qdx_mdb_TileLevelOfId(side.tile) != 1) return 0;
    S.level1 = D.level1 = 1;
    int32_t rc;
    CandidateList* gathered;
    if (startSide) {
        S.type = D.type = 7;
        S.list = RP_LIST_START_OWN;
        gathered = &st->lists[RP_LIST_START_L1];
        gathered->count = gathered->reached = gathered->atNode = 0;
        int32_t keepEnd = D.list;
        D.list = RP_LIST_START_L1;
        rc = qdx_rp_SearchLevel(ctx, 1, &S, &D);
        D.list = keepEnd;
    } else {
        S.type = D.type = 8;
        int32_t keepStart = S.list, keepEnd = D.list;
        S.list = RP_LIST_DEST_OWN;
        gathered = &st->lists[RP_LIST_DEST_L1];
        gathered->count = gathered->reached = gathered->atNode = 0;
        D.list = RP_LIST_DEST_L1;
        rc = qdx_rp_SearchLevel(ctx, 1, &S, &D);
        S.list = keepStart, D.list = keepEnd;
    }
    // The level-2 run reaches the candidates anew; the gathered costs stay as its seeds.
    for (int32_t i = 0; i < gathered->count; i++) gathered->items[i].via = 0;
    if (rc == RP_ERR_NO_ROUTE && gathered->count > 0) rc = 0;
    if (rc == 0 && gathered->count == 0) rc = RP_ERR_NO_ROUTE;
    return rc;
}

static void FinishLegFlags(RoutePlannerState* st, const RouteRequest* req)
{
    PlannedRoute& r = st->route;
    r.present = 1;
    r.preference = req ? req->preference : 0;
    RouteLeg& leg = r.legs[r.legCount - 1];
    const CandidateList& s = st->lists[RP_LIST_START_OWN];
    const CandidateList& d = st->lists[RP_LIST_DEST_OWN];
    if (s.count > 0) leg.startsAtNode = s.atNode ? 1 : 0;
    if (d.count > 0 && st->replanMode != 2) leg.endsAtNode = d.atNode ? 1 : 0;
}

static int32_t qdx_rp_PlanTwoLevel(NaviContext* ctx, const RouteRequest* req)
{
    RoutePlannerState* st = rp_State(ctx);
    SearchEnd& S = st->start;
    SearchEnd& D = st->end;
    const int32_t d = qdx_geo_PlanarDistance(S.x, S.y, D.x, D.y);
    int32_t rc = qdx_rp_SnapEndpoints(ctx, d < SHORT_LEG);
    if (rc != 0) return rc;
    if (!qdx_rp_AllocNodeBuffer(ctx)) return RP_ERR_NO_MEMORY;
    bool done = false;
    if (d <= SHORT_LEG && qdx_mdb_TileLevelOfId(S.tile) == 1 && qdx_mdb_TileLevelOfId(D.tile) == 1) {
        S.type = D.type = 9;
        S.level1 = D.level1 = 0;
        rc = qdx_rp_SearchLevel(ctx, 1, &S, &D);
        done = rc == 0;
        if (rc == RP_CANCELLED) {
            rp_FreeNodeBuffer(ctx);
            return rc;
        }
    }
    if (!done) {
        // Afresh at level 2: the path store and the candidate lists start over.
        qdx_rp_AllocNodeBuffer(ctx);
        if (!st->candidateBuffer) return RP_ERR_NO_MEMORY;
        S.level1 = D.level1 = 0;
        rc = qdx_rp_SnapEndpoints(ctx, false);
        if (rc == 0) rc = qdx_rp_ConnectEndToUpperLevel(ctx, true);
        if (rc == 0) rc = qdx_rp_ConnectEndToUpperLevel(ctx, false);
        if (rc == 0) {
            S.list = qdx_mdb_TileLevelOfId(S.tile) == 1 ? RP_LIST_START_L1 : RP_LIST_START_OWN;
            D.list = qdx_mdb_TileLevelOfId(D.tile) == 1 ? RP_LIST_DEST_L1 : RP_LIST_DEST_OWN;
            S.level1 = S.list == RP_LIST_START_L1;
            D.level1 = D.list == RP_LIST_DEST_L1;
            S.type = D.type = 0;
            rc = qdx_rp_SearchLevel(ctx, 2, &S, &D);
        }
    }
    if (rc == 0) {
        rp_Progress(st, 5);
        rc = qdx_rp_BuildRouteLeg(ctx);
        if (rc == 0) FinishLegFlags(st, req);
    }
    rp_FreeNodeBuffer(ctx);
    if (rc == 0) rc = qdx_rp_SetLegEnds(ctx, st->route.legCount - 1);
    qdx_rp_ReverseSingleLinkLeg(ctx);
    return rc;
}

// The hierarchical plan: up from the ends to level 2, from the start to the exits of its
// window at level 4, across level 4 (strategy 4) or up once more through level 5 (strategy
// 5) to the entries of the destination's window, and down to the destination.
static int32_t qdx_rp_PlanHierarchical(NaviContext* ctx, const RouteRequest* req, int32_t strategy)
{
    RoutePlannerState* st = rp_State(ctx);
    SearchEnd& S = st->start;
    SearchEnd& D = st->end;
    rp_Progress(st, 9);
    if (!qdx_rp_AllocNodeBuffer(ctx)) return RP_ERR_NO_MEMORY;
    S.level1 = D.level1 = 0;
    int32_t rc = qdx_rp_SnapEndpoints(ctx, false);
    if (rc == 0) rp_Progress(st, 6);
    if (rc == 0) rc = qdx_rp_ConnectEndToUpperLevel(ctx, true);
    if (rc == 0) rc = qdx_rp_ConnectEndToUpperLevel(ctx, false);
    const bool startL1 = qdx_mdb_TileLevelOfId(S.tile) == 1, destL1 = qdx_mdb_TileLevelOfId(D.tile) == 1;
    auto run = [&](int32_t level, int32_t type, int32_t from, int32_t to, bool fromL1, bool toL1) {
        S.list = from, D.list = to;
        S.type = D.type = type;
        S.level1 = fromL1 ? 1 : 0;
        D.level1 = toL1 ? 1 : 0;
        return qdx_rp_SearchLevel(ctx, level, &S, &D);
    };
    if (rc == 0) rc = qdx_rp_CollectWindowExits(ctx, 4, 3, &st->lists[RP_LIST_EXITS3]);
    if (rc == 0) rc = run(2, 3, startL1 ? RP_LIST_START_L1 : RP_LIST_START_OWN, RP_LIST_EXITS3, startL1, false);
    if (rc == 0) rc = qdx_rp_CollectWindowExits(ctx, 4, 4, &st->lists[RP_LIST_ENTRIES4]);
    if (rc == 0 && strategy == 5) {
        rc = qdx_rp_CollectWindowExits(ctx, 5, 5, &st->lists[RP_LIST_EXITS5]);
        if (rc == 0) rc = run(4, 5, RP_LIST_EXITS3, RP_LIST_EXITS5, false, false);
        if (rc == 0) rc = qdx_rp_CollectWindowExits(ctx, 5, 6, &st->lists[RP_LIST_ENTRIES6]);
        if (rc == 0) rp_Progress(st, 8);
        if (rc == 0) rc = run(5, 2, RP_LIST_EXITS5, RP_LIST_ENTRIES6, false, false);
        if (rc == 0) rp_Progress(st, 7);
        if (rc == 0) rc = run(4, 6, RP_LIST_ENTRIES6, RP_LIST_ENTRIES4, false, false);
    } else if (rc == 0) {
        rp_Progress(st, 8);
        rc = run(4, 1, RP_LIST_EXITS3, RP_LIST_ENTRIES4, false, false);
    }
    if (rc == 0) rc = run(2, 4, RP_LIST_ENTRIES4, destL1 ? RP_LIST_DEST_L1 : RP_LIST_DEST_OWN, false, destL1);
    if (rc == 0) {
        rp_Progress(st, 5);
        rc = qdx_rp_BuildRouteLeg(ctx);
        if (rc == 0) FinishLegFlags(st, req);
    }
    rp_FreeNodeBuffer(ctx);
    if (rc != 0) return rc;
    rc = qdx_rp_SetLegEnds(ctx, st->route.legCount - 1);
    qdx_rp_ReverseSingleLinkLeg(ctx);
    return rc;
}

// One leg by its strategy with the fallbacks: the two-level plan, then the hierarchy through
// level 4, then level 5. An end without a road, a full memory or a cancel ends it at once.
static int32_t PlanLegStrategies(NaviContext* ctx, const RouteRequest* request, int32_t strategy)
{
    auto final = [](int32_t r) {
        return r == 0 || r == RP_CANCELLED || r == RP_ERR_NO_ROAD_AT_START || r == RP_ERR_NO_ROAD_AT_DESTINATION ||
               r == RP_ERR_NO_MEMORY;
    };
    int32_t rc = strategy == 2 ? qdx_rp_PlanTwoLevel(ctx, request) : qdx_rp_PlanHierarchical(ctx, request, strategy);
    if (!final(rc) && strategy == 2) rc = qdx_rp_PlanHierarchical(ctx, request, 4);
    if (!final(rc) && strategy <= 4) rc = qdx_rp_PlanHierarchical(ctx, request, 5);
    return rc;
}

namespace {

enum : int32_t { CUTOFF_BOUND = 600, CUTOFF_PAIRS = 4096, CUTOFF_ROUNDS = 3 };

// When a leg finds no route, the road an end snapped to may be cut off from the network
// (a one-way trap, a yard behind a gate): each end that was snapped by distance is probed,
// and the roads of a cut-off piece are left out when that end is snapped again, so that it
// lands on the nearest road that reaches the network, as a user expects. An end the caller
// gave (the matched road, the previous leg's last link) stays.
int32_t PlanLegAvoidingCutOffEnds(NaviContext* ctx, const RouteRequest* request, int32_t strategy, int32_t rc,
                                  const SearchEnd& keepStart, const SearchEnd& keepEnd)
{
    RoutePlannerState* st = rp_State(ctx);
    MapDataStore* store = ctx->mapDataStore;
    CutOffLinks sets[2] = {};
    for (CutOffLinks& c : sets) {
        c.capacity = CUTOFF_PAIRS;
        c.pairs = static_cast<int32_t*>(qdx_mdb_Alloc(store, CUTOFF_PAIRS * 2 * sizeof(int32_t)));
    }
    for (int32_t round = 0; round < CUTOFF_ROUNDS && sets[0].pairs && sets[1].pairs; round++) {
        if (rc != RP_ERR_NO_ROUTE && rc != RP_ERR_FEW_EXITS) break;
        bool moved = false;
        for (int side = 0; side < 2; side++) {
            if (!st->snapFree[side]) continue;
            CutOffLinks probe = sets[side];
            int32_t p = qdx_rp_ProbeCutOff(ctx, st->snapTile[side], st->snapLink[side], side == 0, CUTOFF_BOUND, &probe);
            if (p == 1) {
                sets[side].count = probe.count;
                st->cutOff[side] = &sets[side];
                moved = true;
            }
        }
        if (!moved) break;
        for (CandidateList& l : st->lists) l.count = l.reached = l.atNode = 0;
        st->start = keepStart, st->end = keepEnd;
        int32_t again = PlanLegStrategies(ctx, request, strategy);
        // No other road near an end: the first answer stands.
        if (again == RP_ERR_NO_ROAD_AT_START || again == RP_ERR_NO_ROAD_AT_DESTINATION) break;
        rc = again;
    }
    st->cutOff[0] = st->cutOff[1] = nullptr;
    for (CutOffLinks& c : sets)
        if (c.pairs) qdx_mdb_Free(store, c.pairs);
    return rc;
}

}  // namespace

int32_t qdx_rp_PlanLeg(NaviContext* ctx, const RouteRequest* request, int32_t leg, RoutePlacePoint from,
                       RoutePlacePoint to)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!request || !st) return RP_ERR_NO_REQUEST;
    rp_Progress(st, 3);
    qdx_rp_InitLevelWindows(ctx);
    st->start.x = from.x, st->start.y = from.y, st->start.leg = (uint8_t)leg;
    st->end.x = to.x, st->end.y = to.y, st->end.leg = (uint8_t)leg;
    RouteRequest* keep = ctx->routeRequest;
    ctx->routeRequest = const_cast<RouteRequest*>(request);
    const int32_t d = qdx_geo_PlanarDistance(from.x, from.y, to.x, to.y);
    const int32_t strategy = qdx_rp_ChooseStrategy(ctx, d);
    st->snapFree[0] = st->snapFree[1] = 0;
    // The leg's two sides as the strategies start from them, for a second attempt.
    const SearchEnd startSide = st->start, endSide = st->end;
    int32_t rc = PlanLegStrategies(ctx, request, strategy);
    if (rc == RP_ERR_NO_ROUTE || rc == RP_ERR_FEW_EXITS)
        rc = PlanLegAvoidingCutOffEnds(ctx, request, strategy, rc, startSide, endSide);
    ctx->routeRequest = keep;
    rp_Progress(st, rc == RP_CANCELLED ? 10 : 4);
    return rc;
}

int32_t qdx_rp_TurnCostModeOfDistricts(const int32_t* codes, int32_t count)
{
    int32_t inside = 0;
    for (int32_t i = 0; i < count; i++) {
        const int32_t province = codes[i] < 0 ? -1 : codes[i] / 1000 * 1000;
        if (province == 852000 || province == 853000) inside++;
    }
    return inside == 0 ? 0 : inside == count ? 1 : 3;
}

// Hong Kong (852) and Macau (853) drive on the left, so the turns across the oncoming
// traffic are the right turns there: a route wholly inside them takes the mirrored side
// band; one that crosses between the driving sides takes no turn costs at all. A map
// without district data leaves the mode as the caller set it.
static void SetTurnCostModeByDistrict(NaviContext* ctx, const RouteRequest* req)
{
    int32_t codes[RP_MAX_TARGETS + 1];
    int32_t count = 0, known = 0;
    const int32_t targets = std::min<int32_t>(req->targetCount, RP_MAX_TARGETS);
    for (int32_t i = -1; i < targets; i++) {
        const RoutePlacePoint p = i < 0 ? req->start : req->targets[i];
        int32_t code = -1;
        if (qdx_sch_FindDistrictAtPoint(ctx->mapDataStore, p.x, p.y, &code) == SCH_OK && code >= 0) known++;
        codes[count++] = code;
    }
    if (known > 0) qdx_rp_SetTurnCostMode(ctx, (int16_t)qdx_rp_TurnCostModeOfDistricts(codes, count));
}

int32_t qdx_rp_PlanRoute(const RouteRequest* request)
{
    NaviContext* ctx = rp_Context();
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return RP_ERR_NO_REQUEST;
    st->planCount++;
    if (!request) {
        st->startFromMatchedRoad = 0;
        return RP_ERR_NO_REQUEST;
    }
    if (request->targetCount > (int32_t)RP_MAX_TARGETS) {
        // Refused, but the start from the matched road was meant for this plan only.
        st->startFromMatchedRoad = 0;
        return RP_ERR_ARG;
    }
    SetTurnCostModeByDistrict(ctx, request);
    qdx_rp_ClearRoute(ctx);
    st->stats = RoutePlanStats{};
    rp_Progress(st, 1);
    if (!qdx_rp_AllocWorkMemory(ctx)) {
        st->startFromMatchedRoad = 0;
        return RP_ERR_NO_MEMORY;
    }
    st->replanMode = 0;
    int32_t rc = 0;
    const int32_t targets = std::min<int32_t>(request->targetCount, RP_MAX_TARGETS);
    for (int32_t b = 0; b < targets; b++) {
        ClearSides(st);
        RoutePlacePoint from = b == 0 ? request->start : request->targets[b - 1];
        if (b == 0 && st->startFromMatchedRoad && ctx->position) {
            st->startTile = ctx->position->tile;
            st->startLink = ctx->position->link;
        } else {
            st->startTile = -1;
            st->startLink = -1;
        }
        rc = qdx_rp_PlanLeg(ctx, request, b, from, request->targets[b]);
        if (rc != 0) {
            rp_Progress(st, rc == RP_CANCELLED ? 10 : 0);
            break;
        }
    }
    if (rc == 0) rp_Progress(st, 2);
    st->stats.routeCost = st->routeCost;
    qdx_plat_DebugPrint("route planner: %d target(s) from %d,%d: result %d (%d points)", (int)request->targetCount,
                        (int)request->start.x, (int)request->start.y, (int)rc, (int)st->poolUsed);
    rp_FreeWorkMemory(ctx);
    st->startFromMatchedRoad = 0;
    return rc;
}
