// The guidance entry points as far as start-up and the controller need them; route
// following fills in their bodies and keeps the entry points.
//
// The state is the record in the guidance block of the engine context; before start-up has
// allocated it, every entry point does nothing.
#include "guidance/gd.h"

#include "base/navi_context.h"

static_assert(sizeof(GuidanceState) <= GD_STATE_SIZE, "the guidance record must fit its fixed block");

namespace {
GuidanceState* State()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    return ctx ? ctx->guidance : nullptr;
}
}  // namespace

void qdx_gd_InitGuidance(NaviContext* ctx)
{
    if (ctx && ctx->guidance) *ctx->guidance = GuidanceState{};
}

void qdx_gd_UpdateGuidance(int32_t mode)
{
    GuidanceState* gd = State();
    if (!gd) return;
    ++gd->updates;
    if (mode == 1) ++gd->reinits;
}

uint32_t qdx_gd_UpdateCount()
{
    const GuidanceState* gd = State();
    return gd ? gd->updates : 0;
}
uint32_t qdx_gd_ReinitCount()
{
    const GuidanceState* gd = State();
    return gd ? gd->reinits : 0;
}

int32_t qdx_gd_TrackRouteProgress(int32_t distance, int32_t mode, int32_t* x, int32_t* y, int32_t reserved,
                                  int (*accept)(int32_t kind))
{
    (void)distance;
    (void)mode;
    (void)x;
    (void)y;
    (void)reserved;
    (void)accept;
    return 1;
}

int32_t qdx_gd_StartSimulation()
{
    // Without route following there is nothing to drive along: the start fails.
    return 1;
}

int32_t qdx_gd_StepSimulation(int32_t speed, int32_t* out)
{
    (void)speed;
    if (out) *out = 0;
    return 1;  // at the route's end
}

int32_t qdx_gd_StopSimulation()
{
    if (GuidanceState* gd = State()) gd->simulating = false;
    return 0;
}
