// The planner's entry points as far as start-up and the controller need them. The road
// search replaces the leg building of planLegs and keeps these entry points and records.
#include <cstring>

#include "platform/qdx_plat.h"
#include "positioning/loc.h"
#include "routing/rp.h"

namespace {
PlannedRoute g_route;
RouteRequest g_last;
uint32_t g_planCount;
int32_t g_memoryMode;
bool g_ready;

int32_t planLegs(const RouteRequest* r)
{
    if (r->targetCount < 1 || r->targetCount > (int32_t)RP_MAX_TARGETS) return RP_ERR_NO_REQUEST;
    PlannedRoute next{};
    RoutePlacePoint from = r->start;
    for (int32_t i = 0; i < r->targetCount; ++i) {
        RouteLeg& leg = next.legs[i];
        leg.start = from;
        leg.end = r->targets[i];
        leg.startFoot = leg.start;
        leg.endFoot = leg.end;
        leg.startSegment = leg.endSegment = -1;
        from = leg.end;
    }
    next.legCount = r->targetCount;
    next.preference = r->preference;
    next.present = 1;
    g_route = next;
    return 0;
}

int32_t replan()
{
    const CurrentPosition* p = qdx_loc_Position();
    if (qdx_loc_RouteRelation(p) == 1) return 0;
    if (!g_ready || g_last.targetCount < 1) return RP_ERR_NO_REQUEST;
    RouteRequest r = g_last;
    r.start = RoutePlacePoint{p->x, p->y};
    return qdx_rp_PlanRoute(&r);
}
}  // namespace

void qdx_rp_Init(NaviContext* ctx)
{
    (void)ctx;
    g_route = PlannedRoute{};
    g_last = RouteRequest{};
    g_planCount = 0;
    g_ready = true;
}

PlannedRoute* qdx_rp_Route() { return &g_route; }

void qdx_rp_SetMemoryMode(int32_t mode) { g_memoryMode = mode; }

void qdx_rp_FreePointPool(NaviContext* ctx)
{
    (void)ctx;
    g_ready = false;
}

int32_t qdx_rp_PlanRoute(const RouteRequest* request)
{
    if (!request) return RP_ERR_NO_REQUEST;
    if (!g_ready) return RP_ERR_NO_WORK_MEMORY;
    ++g_planCount;
    int32_t rc = planLegs(request);
    const RoutePlacePoint& to = request->targets[request->targetCount > 0 ? request->targetCount - 1 : 0];
    qdx_plat_DebugPrint("route planner: %d target(s) from %d,%d to %d,%d: result %d", (int)request->targetCount,
                        (int)request->start.x, (int)request->start.y, (int)to.x, (int)to.y, (int)rc);
    if (rc == 0) g_last = *request;
    return rc;
}

int32_t qdx_rp_ReplanToNextVia() { return replan(); }
int32_t qdx_rp_ReplanRejoin() { return replan(); }

uint32_t qdx_rp_PlanCount() { return g_planCount; }
const RouteRequest* qdx_rp_LastRequest() { return &g_last; }
