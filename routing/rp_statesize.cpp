/*
 * Gives a fixed size for the planner state and sums a route's points over its legs, with the leg
 * count clamped to 0..RP_MAX_LEGS.
 */
#include "routing/rp.h"

uint32_t qdx_rp_StateSize() { return 37896; }

int32_t qdx_rp_RoutePointCount(const PlannedRoute* route)
{
    if (!route) return 0;
    int32_t n = route->legCount < 0 ? 0 : route->legCount > (int32_t)RP_MAX_LEGS ? (int32_t)RP_MAX_LEGS : route->legCount;
    int32_t total = 0;
    for (int32_t i = 0; i < n; i++) total += qdx_rp_LegPointCount(&route->legs[i]);
    return total;
}
