// The planner outside the navigator (see planner_session.h).
#include "tools/routeplan/planner_session.h"

#include <cstring>
#include <filesystem>

int32_t qdx_rps_Open(PlannerSession* s, const std::string& folder, uint32_t arenaBytes, int16_t poolOption)
{
    s->storeBlock.assign((qdx_mdb_StoreFixedSize() + arenaBytes) / 8 + 1, 0);
    std::string abs = std::filesystem::absolute(folder).string();
    int32_t rc = qdx_mdb_OpenMapData(s->storeBlock.data(), s->storeBlock.size() * 8, abs.c_str(), MDB_CHECK_ALL, &s->store);
    if (rc != MDB_OK) return rc;
    s->plannerBlock.assign(qdx_rp_StateSize() / 8 + 1, 0);
    std::memset(static_cast<void*>(&s->ctx), 0, sizeof s->ctx);
    s->ctx.routePlanner = reinterpret_cast<RoutePlannerState*>(s->plannerBlock.data());
    s->ctx.mapDataStore = s->store;
    s->ctx.mapDataStoreSize = arenaBytes;
    s->ctx.routeRequest = &s->request;
    s->ctx.position = &s->position;
    s->ctx.routePoolOption = poolOption;
    s->request.avoidItems = s->avoid;
    qdx_md_SetNaviContext(&s->ctx);
    return qdx_rp_Init(&s->ctx);
}

void qdx_rps_Close(PlannerSession* s)
{
    if (!s->store) return;
    qdx_rp_FreePointPool(&s->ctx);
    qdx_mdb_CloseMapData(s->store);
    s->store = nullptr;
    if (qdx_md_GetNaviContext() == &s->ctx) qdx_md_SetNaviContext(nullptr);
}

int32_t qdx_rps_Plan(PlannerSession* s, RoutePlacePoint from, const std::vector<RoutePlacePoint>& to, uint32_t preference)
{
    qdx_md_SetNaviContext(&s->ctx);
    s->request.start = from;
    s->request.targetCount = (int16_t)to.size();
    for (size_t i = 0; i < to.size() && i < RP_MAX_TARGETS; i++) s->request.targets[i] = to[i];
    s->request.preference = preference;
    // The route screens' least toll (code 16) comes with the flagged-link switch, which
    // makes the toll roads' links cost three times as much.
    s->request.flaggedLinkSwitch = preference == 16 ? 1 : 0;
    return qdx_rp_PlanRoute(&s->request);
}

static double Part(const RouteLeg& leg, int32_t i, double whole)
{
    // Parts of the end links: the start part of the first, the end part of the last; a
    // one-link leg drives from the start foot to the end foot.
    const int32_t n = qdx_rp_LegPointCount(&leg);
    const double len = (double)qdx_rp_PointLengthMetres(&leg.points[i]);
    if (len <= 0) return 0;
    double metres = len;
    if (n == 1) metres = (double)leg.startPart + (double)leg.endPart - len;
    else if (i == 0) metres = leg.startPart;
    else if (i == n - 1) metres = leg.endPart;
    if (metres < 0) metres = 0;
    if (metres > len) metres = len;
    return whole * metres / len;
}

double qdx_rps_RouteMetres(const PlannedRoute* r)
{
    double m = 0;
    for (int32_t l = 0; r && r->present && l < r->legCount; l++)
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++)
            m += Part(r->legs[l], i, (double)qdx_rp_PointLengthMetres(&r->legs[l].points[i]));
    return m;
}

double qdx_rps_RouteSeconds(const PlannedRoute* r)
{
    double t = 0;
    for (int32_t l = 0; r && r->present && l < r->legCount; l++)
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++)
            t += Part(r->legs[l], i, (double)(r->legs[l].points[i].flags & 0xFFFFu) / 10.0);
    return t;
}
