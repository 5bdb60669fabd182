// An engine context with the route planner around a compiled map, for tools and benchmarks
// that plan routes without starting the navigator: the map opened in a store of the given
// arena size, the planner's state block, a route request and a position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "mapdata/mdb.h"
#include "positioning/loc.h"
#include "routing/rp.h"

struct PlannerSession {
    std::vector<uint64_t> storeBlock;
    std::vector<uint64_t> plannerBlock;
    MapDataStore* store = nullptr;
    NaviContext ctx{};
    RouteRequest request{};
    CurrentPosition position{};
    RouteAvoidItem avoid[64]{};
};

// Opens the map folder (a host path) and starts the planner; 0, else the opener's code or
// the planner's. The session must stay where it is while open (the context points into it).
int32_t qdx_rps_Open(PlannerSession* s, const std::string& folder, uint32_t arenaBytes, int16_t poolOption = 2);
void qdx_rps_Close(PlannerSession* s);
// Plans from a point through the targets (the destination last) with the preference bits;
// code 16, least toll, also sets the flagged-link switch as the route screens do. The
// planner's result.
int32_t qdx_rps_Plan(PlannerSession* s, RoutePlacePoint from, const std::vector<RoutePlacePoint>& to,
                     uint32_t preference);
// Metres driven on the planned route: every link's length, the first and last links of each
// leg only from the start foot and up to the end foot.
double qdx_rps_RouteMetres(const PlannedRoute* route);
// Travel time of the route in seconds (the same parts of the end links by proportion).
double qdx_rps_RouteSeconds(const PlannedRoute* route);
