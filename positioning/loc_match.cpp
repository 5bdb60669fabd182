// The matching step as far as the controller needs it: the fix's point becomes the
// published position. The road matcher replaces the body of qdx_loc_MatchFix and keeps
// these entry points.
#include <cstring>

#include "positioning/gps.h"
#include "positioning/loc.h"

namespace {
CurrentPosition g_position;
uint32_t g_matchCount;
}  // namespace

CurrentPosition* qdx_loc_Position() { return &g_position; }

void qdx_loc_InitMatching(NaviContext* ctx)
{
    (void)ctx;
    g_matchCount = 0;
    qdx_loc_ResetMatching();
}

void qdx_loc_ResetMatching()
{
    // Lost, and off the route (relation 3).
    g_position.flags = (g_position.flags & ~(3u << LOC_POS_ROUTE_SHIFT) & ~(3u << LOC_POS_CLASS_SHIFT)) |
                       (3u << LOC_POS_ROUTE_SHIFT) | (3u << LOC_POS_CLASS_SHIFT);
    g_position.tile = -1;
    g_position.segment = -1;
    g_position.departureLink = -1;
    g_position.departureTile = 0;
}

void qdx_loc_MatchFix(const GpsFix* fix)
{
    if (!fix) return;
    g_position.x = fix->x;
    g_position.y = fix->y;
    g_position.heading = fix->course;
    // Searching: the point is known, no road yet.
    g_position.flags = (g_position.flags & ~(3u << LOC_POS_CLASS_SHIFT)) | (1u << LOC_POS_CLASS_SHIFT);
    ++g_matchCount;
}

uint32_t qdx_loc_MatchCount() { return g_matchCount; }
