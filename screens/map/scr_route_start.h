// Starting a route from the screens: every screen that plans a route writes start, via
// points and destination into the settings record and calls qdx_scr_StartRouteCalculation
// with its own id; the result is the screen to show next. Also here: naming a coordinate,
// the route history, the region routing mode, the list of roads to avoid, the question
// asked when a new start is set while a destination exists, and the POI search defaults.
#pragma once

#include <cstdint>

#include "routing/rp.h"

enum {
    ROUTE_AVOID_CAPACITY = 64,   // items of the context's avoid area
    ROUTE_HISTORY_SLOTS = 100,
};

int32_t qdx_scr_StartRouteCalculation(int32_t callerId, intptr_t argument);
int32_t qdx_scr_CheckRouteDistances(int32_t callerId, intptr_t argument);
void qdx_scr_ClearRouteRequest();
void qdx_scr_ClearPlannedRoute();
int32_t qdx_scr_SetRouteEndsFromGps();
// Names (x, y) into a 40-byte UTF-16 field: the nearest road or named place. 1 when no
// named place was found, 0 otherwise.
int32_t qdx_scr_NamePoint(int32_t x, int32_t y, uint8_t* out40);
void qdx_scr_PushRouteHistory();
void qdx_scr_SetRegionRoutingMode();
int32_t qdx_scr_RouteInDistrict853000();
// Rebuilds the avoid list from empty: the fixed points' roads, then the user's entries. 0,
// or -1 when no work memory (the items built so far stay).
int32_t qdx_scr_BuildAvoidList(int16_t userCount);
int32_t qdx_scr_AvoidEntryAtPoint(int32_t x, int32_t y, RouteAvoidItem* out);
// The chosen point made the route's start, for a route to be planned from it: the planned
// route and the matching dropped, the request cleared, the vehicle set down on the point.
// The caller names the start. False, with nothing changed, without the settings record.
bool qdx_scr_StartAtChosenPoint();
int32_t qdx_scr_ConfirmRouteToPoint();
int32_t qdx_scr_RouteToPointConfirmed();
int32_t qdx_scr_RouteToPointDeclined();
int32_t qdx_scr_InitPoiSearchRequest(uint8_t* request36);
// The route menu (698068) the route start opens after a success, and its fit of the
// route into the map: the centre and the zoom level (0..11) that show the whole route;
// without a planned route the box of the set points, with a scale denominator.
int32_t qdx_scr_RouteMenuOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_RouteFitScale(int32_t* centreX, int32_t* centreY, int16_t* level);
int32_t qdx_scr_RouteBoundingBox(int32_t* centreX, int32_t* centreY, int32_t* scale);

// The screens' hook for the route calculation and the point naming the core calls.
void qdx_scr_InstallRouteStart();
