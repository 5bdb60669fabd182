// Re-planning from the current position after the vehicle left the route. Mode 1 plans a new
// first leg to the next target and keeps the later legs; mode 2 plans only as far as a point
// of the old first leg near the position and keeps the rest of that leg. While planning the
// old route waits in a swap block (the saved form); when the new plan fails it is read back,
// so the user never loses the route to a failed re-plan.
//
// The swap store is a block of the map data arena in memory modes 0 and 1; in mode 2, where
// the arena is small, the saved route waits in the file "BkRoute.tlf" of the data folder
// instead (opened for update, made when missing, overwritten each time) and the arena holds
// nothing of it while the new route is planned.
#include <cstdio>
#include <cstring>

#include "base/navi_context.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_netlink.h"
#include "mapdata/mdb_roadnet.h"
#include "base/navi_position.h"
#include "platform/plat_file.h"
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

// The swap store of one re-plan: the saved route in a block, or in mode 2 in the swap file.
struct Swap {
    uint8_t* block = nullptr;
    QdxFile* file = nullptr;
    uint32_t bytes = 0;
};

// Writes the route into the swap store; false when it cannot be had. In mode 2 the route
// goes straight to the swap file, so the arena holds nothing of it meanwhile.
bool qdx_rp_OpenSwap(NaviContext* ctx, Swap* sw)
{
    RoutePlannerState* st = rp_State(ctx);
    if (st->memoryMode == 2) {
        char path[QDX_CTX_DATA_PATH_BYTES + 16];
        std::snprintf(path, sizeof path, "%s%sBkRoute.tlf", ctx->dataPath, "\\");
        sw->file = qdx_plat_FileOpen(path, QDX_FILE_READ | QDX_FILE_WRITE);
        if (!sw->file) sw->file = qdx_plat_FileOpen(path, QDX_FILE_READ | QDX_FILE_WRITE | QDX_FILE_CREATE);
        bool ok = sw->file && qdx_plat_FileSeek(sw->file, 0, QDX_SEEK_SET) == 0 &&
                  qdx_rp_WriteRouteStream(ctx, sw->file, &sw->bytes) == 0 && qdx_plat_FileFlush(sw->file) == 0;
        if (!ok && sw->file) qdx_plat_FileClose(sw->file), sw->file = nullptr;
        return ok;
    }
    uint32_t size = qdx_rp_RouteSaveSize(ctx);
    sw->block = static_cast<uint8_t*>(qdx_mdb_Alloc(ctx->mapDataStore, size));
    if (!sw->block || qdx_rp_WriteRouteBuffer(ctx, sw->block, size, &sw->bytes) != 0) {
        if (sw->block) qdx_mdb_Free(ctx->mapDataStore, sw->block);
        sw->block = nullptr;
        return false;
    }
    return true;
}

// The saved route back from the swap store: the whole route (keep -1), the new leg 0 kept
// before the old later legs (keep 0), or the old leg's tail after a rejoin point.
int32_t SwapReadRoute(NaviContext* ctx, Swap* sw, int32_t keep)
{
    uint32_t n = 0;
    if (sw->block) return qdx_rp_ReadRouteBuffer(ctx, keep, sw->block, sw->bytes, &n);
    if (!sw->file || qdx_plat_FileSeek(sw->file, 0, QDX_SEEK_SET) != 0) return RP_ERR_NO_MEMORY;
    return qdx_rp_ReadRouteStream(ctx, keep, sw->file, &n);
}

int32_t SwapRestoreTail(NaviContext* ctx, Swap* sw, int32_t point)
{
    if (sw->block) return qdx_rp_RestoreRouteLegs(ctx, 0, point, sw->block, sw->bytes);
    if (!sw->file || qdx_plat_FileSeek(sw->file, 0, QDX_SEEK_SET) != 0) return RP_ERR_NO_MEMORY;
    return qdx_rp_RestoreRouteLegsStream(ctx, 0, point, sw->file);
}

void qdx_rp_CloseSwap(NaviContext* ctx, Swap* sw)
{
    if (sw->block) qdx_mdb_Free(ctx->mapDataStore, sw->block);
    if (sw->file) qdx_plat_FileClose(sw->file);
    *sw = Swap{};
}

bool OnRoute(const NaviContext* ctx)
{
    return ctx->position && qdx_loc_RouteRelation(ctx->position) == 1;
}

}  // namespace

int32_t qdx_rp_RejoinDistance(const NaviContext* ctx)
{
    const RoutePlannerState* st = ctx ? ctx->routePlanner : nullptr;
    return st ? RejoinDistance(st) : 0;
}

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
    // The memory mode of this re-plan decides where the old route waits.
    const uint32_t budget = ctx->mapDataStoreSize / 20 * 4;
    st->memoryMode = (uint8_t)(budget <= 450560 ? 2 : budget > 614400 ? 0 : 1);
    Swap swap;
    if (!qdx_rp_OpenSwap(ctx, &swap)) return RP_ERR_NO_MEMORY;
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
        // The work memory goes before the old route comes back from the swap store.
        rp_FreeWorkMemory(ctx);
        if (rc == 0 && mode == 2) rc = SwapRestoreTail(ctx, &swap, rejoin);
        if (rc == 0 && oldLegs >= 2) {
            rc = SwapReadRoute(ctx, &swap, 0);
            if (rc == 0) st->route.legs[0].start = from;
        }
    }
    rp_FreeWorkMemory(ctx);
    if (rc != 0) SwapReadRoute(ctx, &swap, -1);
    req->preference = keepPreference;
    st->replanMode = 0;
    qdx_rp_CloseSwap(ctx, &swap);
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
    // The network link's record names the same road on the upper levels; a record that
    // cannot be read gives the reader's own code (the map layer's, or -1 for no such link).
    MdbNetworkLink info{};
    const int32_t rc = qdx_mdb_ReadNetworkLink(ctx->mapDataStore, refs[0].tile, refs[0].link, &info, nullptr, nullptr,
                                               nullptr, 0);
    if (rc != 0) return rc;
    const int32_t l2 = (int32_t)info.linkLevel2, l4 = (int32_t)info.linkLevel4, l5 = (int32_t)info.linkLevel5;
    std::memset(static_cast<void*>(item), 0, sizeof *item);
    item->tile[0] = refs[0].tile;
    item->link[0] = (int16_t)refs[0].link;
    item->tile[1] = qdx_mdb_TileAtLevel(2, refs[0].tile, nullptr);
    item->tile[2] = qdx_mdb_TileAtLevel(4, refs[0].tile, nullptr);
    item->tile[3] = qdx_mdb_TileAtLevel(5, refs[0].tile, nullptr);
    item->link[1] = (int16_t)l2, item->link[2] = (int16_t)l4, item->link[3] = (int16_t)l5;
    return 0;
}
