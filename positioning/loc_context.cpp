// Matching's entry points that reach the engine context: the state lives in the block the
// context allocates for matching (ctx->matching), and every step takes the map data store,
// the planned route, the published position and the demonstration state from the context
// afresh, so a map opened or a route planned after initialisation is what the step sees.
//
// The published position is a block of the engine context of its own (ctx->position), so a
// restart of the engine starts from a cleared record like every other module's state.
#include <new>

#include "base/navi_context.h"
#include "base/navi_display.h"  // MapDisplayOptions (its demonstration byte)
#include "positioning/loc_internal.h"

namespace {

void refreshEnv(MatchState* m, const NaviContext* ctx)
{
    m->env.store = ctx->mapDataStore;
    m->env.route = ctx->plannedRoute;
    m->env.position = ctx->position;
    m->env.demoState = ctx->displayOptions ? ctx->displayOptions->demoState : 0;
}

// The matching state of the current context, its environment refreshed; null without one.
MatchState* stateOfContext()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!ctx || !ctx->matching) return nullptr;
    MatchState* m = ctx->matching;
    refreshEnv(m, ctx);
    return m;
}

}  // namespace

CurrentPosition* qdx_loc_Position()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    return ctx ? ctx->position : nullptr;
}

MatchState* qdx_loc_State()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    return ctx ? ctx->matching : nullptr;
}

int32_t qdx_loc_InitMatching(NaviContext* ctx)
{
    if (!ctx || !ctx->matching) return -1;
    MatchEnv env{};
    env.store = ctx->mapDataStore;
    env.route = ctx->plannedRoute;
    env.position = ctx->position;
    env.demoState = ctx->displayOptions ? ctx->displayOptions->demoState : 0;
    uint32_t factor = ctx->position ? (uint32_t)ctx->position->odometerFactor : 0;
    qdx_loc_InitMatchState(ctx->matching, &env, GeoPoint{ctx->startX, ctx->startY}, ctx->startHeading, factor);
    return 0;
}

int32_t qdx_loc_ResetMatching()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (ctx && ctx->matching) ctx->matching->state = MATCH_LOST;
    CurrentPosition* p = ctx ? ctx->position : nullptr;
    if (!p) return 1;
    p->offRouteDistance = 0;
    p->flags &= ~(LOC_POS_UNCERTAIN | (3u << LOC_POS_ROUTE_SHIFT) | (3u << LOC_POS_CLASS_SHIFT));
    p->flags |= (2u << LOC_POS_ROUTE_SHIFT) | ((uint32_t)LOC_CLASS_LOST << LOC_POS_CLASS_SHIFT);
    return 1;
}

int32_t qdx_loc_MatchFix(const GpsFix* fix)
{
    MatchState* m = stateOfContext();
    if (!fix || !m) return 1;
    return qdx_loc_MatchStep(m, fix);
}

bool qdx_loc_IsOnRoute(const NaviContext* ctx)
{
    return ctx && ctx->position && qdx_loc_RouteRelation(ctx->position) == 1;
}

uint32_t qdx_loc_MatchCount()
{
    const MatchState* m = qdx_loc_State();
    return m ? m->stepCount : 0;
}

int32_t qdx_loc_GetCandidateRoadsForUi(NaviContext* ctx, RoadChoiceList* list)
{
    if (!list) return 0;
    if (!ctx || !ctx->matching) {
        *list = RoadChoiceList{};
        return 0;
    }
    refreshEnv(ctx->matching, ctx);
    return qdx_loc_OfferRoadChoices(ctx->matching, list);
}

int32_t qdx_loc_WidenMatchRadius(NaviContext* ctx, int32_t answered, const RoadCandidate* chosen)
{
    if (!ctx || !ctx->matching) return 0;
    refreshEnv(ctx->matching, ctx);
    return qdx_loc_ApplyRoadAnswer(ctx->matching, answered, chosen);
}
