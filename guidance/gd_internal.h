// What the guidance files share: one road link as guidance reads it, the junction
// classifier, and the module state reached through the engine context.
#pragma once

#include <cstdint>

#include "guidance/gd.h"
#include "mapdata/mdb.h"

struct NaviContext;
struct PlannedRoute;
struct RoutePoint;

GuidanceState* qdx_gd_State();
// Reads a link of a level-1 tile; 0, or -1 when it cannot be read.
int32_t qdx_gd_ReadRoadLink(MapDataStore* store, int32_t tile, int32_t link, RoadLinkInfo* out);
// Heading of a link leaving the node at its first end (atEnd false) or its second end.
int32_t qdx_gd_HeadingOut(const RoadLinkInfo* l, bool atEnd);
// Classifies the junction where route point `in` is left for route point `out`
// (both of one route); 0 with *m filled, -1 no maneuver, 9 the route exit is not among the
// junction's exits.
int32_t qdx_gd_ClassifyJunction(MapDataStore* store, const PlannedRoute* route, int32_t leg, int32_t point,
                                Maneuver* m);
// The same for a junction crossed over links inside it: route point `from` arrives at the
// junction, route point `point` is the last link inside it (at whose end node the exits are
// read) and `point` + 1 leaves it; the turn is measured from `from` to `point` + 1.
int32_t qdx_gd_ClassifyJunctionAcross(MapDataStore* store, const PlannedRoute* route, int32_t leg, int32_t from,
                                      int32_t point, Maneuver* m);
// Turn angle 0..359 from link `in` (driven reversed or not) onto link `out`, its turn class
// and whether it exceeds 180; each out pointer may be null.
void qdx_gd_TurnAngle(const RoadLinkInfo* in, bool inReversed, const RoadLinkInfo* out, bool outReversed,
                      int32_t* angle, int32_t* cls, int32_t* overHalf);
// Merges `next` into `prev` when it follows within GD_MERGE_METRES and the two turns read as
// one (a turn spread over a dual carriageway's two junctions); 1 when merged.
enum : int32_t { GD_MERGE_METRES = 60 };
int32_t qdx_gd_MergeCloseManeuvers(MapDataStore* store, const PlannedRoute* route, Maneuver* prev, const Maneuver* next);

// Metres of route point i (of n) of a leg that the route uses: the first and last links of
// a leg are used only from the start foot and up to the end foot.
struct RouteLeg;
int32_t qdx_gd_LegPointUsedMetres(const RouteLeg* leg, int32_t i, int32_t n);

// Sets the warning scan up anew (nothing pending, reached or given up, no list, no last scan
// position), as every initialisation of guidance does.
void qdx_gd_ResetWarningScan(NaviContext* ctx);
