// A planned route for the render command's demonstration, built from a chain of real links
// of the compiled map until the route planner publishes one.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"
#include "routing/rp.h"

// Walks up to `links` level-1 links node to node from the car road nearest to (x, y) and
// cuts the chain into `legs` legs; each leg starts and ends a little off its first and last
// link. The number of route points, 0 when no road was found.
int32_t qdx_render_BuildRoute(MapDataStore* store, int32_t x, int32_t y, int32_t links, int32_t legs,
                              PlannedRoute* route, RoutePoint* pool, int32_t poolCapacity);
