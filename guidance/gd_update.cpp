// The guidance entry points as far as start-up and the controller need them; route
// following fills in their bodies and keeps the entry points.
#include "guidance/gd.h"

namespace {
uint32_t g_updates, g_reinits;
bool g_simulating;
}  // namespace

void qdx_gd_InitGuidance(NaviContext* ctx)
{
    (void)ctx;
    g_updates = 0;
    g_reinits = 0;
    g_simulating = false;
}

void qdx_gd_UpdateGuidance(int32_t mode)
{
    ++g_updates;
    if (mode == 1) ++g_reinits;
}

uint32_t qdx_gd_UpdateCount() { return g_updates; }
uint32_t qdx_gd_ReinitCount() { return g_reinits; }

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
    g_simulating = false;
    return 0;
}
