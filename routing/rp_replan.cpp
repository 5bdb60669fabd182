// Re-planning from the current position after the vehicle left the route. Mode 1 plans a new
// first leg to the next target and keeps the later legs; mode 2 plans only as far as a point
// of the old first leg near the position and keeps the rest of that leg. While planning the
// old route waits in a swap block (the saved form); when the new plan fails it is read back,
// so the user never loses the route to a failed re-plan.
//
// The swap block is taken from the map data arena in every memory mode (it is the size of
// the saved route, a few kilobytes).
#include <cstring>

#include "base/navi_context.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_roadnet.h"
#include "base/navi_position.h"
#include "routing/rp_internal.h"

namespace {

int32_t RejoinDistance(const RoutePlannerState* st)
{
    return st->memoryMode == 0 ? 1500000 : st->memoryMode == 1 ? 1200000 : 750000;
}

int32_t FindRejoinPoint(const RouteLeg* leg, int32_t x, int32_t y, int32_t distance, int32_t* index)
{
    *index = -1;
    for (int32_t i = qdx_rp_LegPointCount(leg) - 1; i >= 0; i--) {
        const RoutePoint& p = leg->points[i];
        if (qdx_geo_PlanarDistance(p.nodeX, p.nodeY, x, y) <= distance) {
            *index = i;
            return 0;
        }
    }
    return RP_ERR_NO_REJOIN;
}

bool OnRoute(const NaviContext* ctx)
{
    return ctx->position && qdx_loc_RouteRelation(ctx->position) == 1;
}

}  // namespace

int32_t qdx_rp_FindRejoinPoint(const RouteLeg* leg, int32_t x, int32_t y, int32_t distance, int32_t* index)
{
    return FindRejoinPoint(leg, x, y, distance, index);
}

int32_t qdx_rp_Replan(int32_t mode)
{
    NaviContext* ctx = rp_Context();
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return RP_ERR_NO_REQUEST;
    st->startFromMatchedRoad = 0;
    RouteRequest* req = ctx->routeRequest;
    if (!req) return RP_ERR_NO_REQUEST;
    PlannedRoute& r = st->route;
    if (r.present != 1) return 0;
    st->planCount++;
    int32_t k = 0;
    while (k < r.legCount && qdx_rp_LegPassed(&r.legs[k]) != 0) k++;
    if (k >= r.legCount || k >= req->targetCount) return RP_ERR_ARG;
    const CurrentPosition* pos = ctx->position;
    RoutePlacePoint from{pos ? pos->x : req->start.x, pos ? pos->y : req->start.y};
    if (k > 0) {
        // The passed legs and targets are dropped for good; the rest moves to the front.
        int32_t moved = 0;
        for (int32_t i = k; i < r.legCount; i++) {
            RouteLeg leg = r.legs[i];
            int32_t n = qdx_rp_LegPointCount(&leg);
            std::memmove(st->pool + moved, leg.points, (size_t)n * sizeof(RoutePoint));
            leg.points = st->pool + moved;
            moved += n;
            r.legs[i - k] = leg;
        }
        for (int32_t i = r.legCount - k; i < (int32_t)RP_MAX_LEGS; i++) r.legs[i] = RouteLeg{};
        r.legCount -= k;
        std::memmove(req->targets, req->targets + k, sizeof(RoutePlacePoint) * (size_t)(RP_MAX_TARGETS - k));
        req->targetCount = (int16_t)(req->targetCount - k);
        st->poolUsed = (int16_t)moved;
    }
    RoutePlacePoint to = req->targets[0];
    int32_t rejoin = -1;
    if (mode == 2) {
        const int32_t dist = RejoinDistance(st);
        if (qdx_geo_PlanarDistance(from.x, from.y, to.x, to.y) <= dist ||
            FindRejoinPoint(&r.legs[0], from.x, from.y, dist, &rejoin) != 0) {
            st->planCount--;
            return qdx_rp_Replan(1);
        }
        to = RoutePlacePoint{r.legs[0].points[rejoin].nodeX, r.legs[0].points[rejoin].nodeY};
    }
    uint32_t swapSize = qdx_rp_RouteSaveSize(ctx);
    uint8_t* swap = static_cast<uint8_t*>(qdx_mdb_Alloc(ctx->mapDataStore, swapSize));
    if (!swap) return RP_ERR_NO_MEMORY;
    uint32_t written = 0;
    qdx_rp_WriteRouteBuffer(ctx, swap, swapSize, &written);
    const int32_t oldLegs = r.legCount;
    const uint32_t keepPreference = req->preference;
    req->preference = r.preference;
    st->replanMode = mode;
    for (CandidateList& l : st->lists) l.count = l.reached = l.atNode = 0;
    st->start = SearchEnd{};
    st->end = SearchEnd{};
    st->start.list = st->end.list = -1;
    st->startTile = pos ? pos->tile : -1;
    st->startLink = pos ? pos->link : -1;
    rp_Progress(st, 1);
    int32_t rc = RP_ERR_NO_MEMORY;
    if (qdx_rp_AllocWorkMemory(ctx)) {
        qdx_rp_ClearRoute(ctx);
        st->stats = RoutePlanStats{};
        rc = qdx_rp_PlanLeg(ctx, req, 0, from, to);
        if (rc == 0 && mode == 2) rc = qdx_rp_RestoreRouteLegs(ctx, 0, rejoin, swap, written);
        if (rc == 0 && oldLegs >= 2) {
            uint32_t n = 0;
            rc = qdx_rp_ReadRouteBuffer(ctx, 0, swap, written, &n);
            if (rc == 0) st->route.legs[0].start = from;
        }
    }
    if (rc != 0) {
        uint32_t n = 0;
        qdx_rp_ReadRouteBuffer(ctx, -1, swap, written, &n);
    }
    rp_FreeWorkMemory(ctx);
    req->preference = keepPreference;
    st->replanMode = 0;
    qdx_mdb_Free(ctx->mapDataStore, swap);
    rp_Progress(st, rc == 0 ? 2 : rc == RP_CANCELLED ? 10 : 0);
    return rc;
}

int32_t qdx_rp_ReplanToNextVia()
{
    NaviContext* ctx = rp_Context();
    if (!ctx || OnRoute(ctx)) return 0;
    return qdx_rp_Replan(1);
}

int32_t qdx_rp_ReplanRejoin()
{
    NaviContext* ctx = rp_Context();
    if (!ctx || OnRoute(ctx)) return 0;
    return qdx_rp_Replan(2);
}

int32_t qdx_rp_DescribeLink(TileId tile, int32_t link, RouteAvoidItem* item)
{
    NaviContext* ctx = rp_Context();
    if (!ctx || !ctx->mapDataStore || !item) return RP_ERR_ARG;
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    if (level != 1 && level != 2) return RP_ERR_ARG;
    LinkRef refs[10];
    int32_t n = 0;
    if (qdx_mdb_FindCorrespondingLink(ctx->mapDataStore, tile, link, refs, 10, &n) != 0 || n < 1) return RP_ERR_ARG;
    int32_t l2 = 0, l4 = 0, l5 = 0;
    if (qdx_mdb_UpperLinkNumbers(ctx->mapDataStore, refs[0].tile, refs[0].link, &l2, &l4, &l5) != 0) return RP_ERR_ARG;
    std::memset(static_cast<void*>(item), 0, sizeof *item);
    item->tile[0] = refs[0].tile;
    item->link[0] = (int16_t)refs[0].link;
    item->tile[1] = qdx_mdb_TileAtLevel(2, refs[0].tile, nullptr);
    item->tile[2] = qdx_mdb_TileAtLevel(4, refs[0].tile, nullptr);
    item->tile[3] = qdx_mdb_TileAtLevel(5, refs[0].tile, nullptr);
    item->link[1] = (int16_t)l2, item->link[2] = (int16_t)l4, item->link[3] = (int16_t)l5;
    return 0;
}
