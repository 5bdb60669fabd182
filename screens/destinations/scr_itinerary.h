// The itinerary of the planned route and the map of one of its rows: what the two screens
// share. The itinerary owns the row index; the row map steps it and hands it back.
//
// Everything runs on the user-interface thread; the state lives in the screens' record.
#pragma once

#include <cstdint>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "guidance/gd.h"
#include "screens/scr_template.h"

enum : int32_t {
    SCREEN_ITINERARY_ID = 701000,
    SCREEN_ITINERARY_POINT_MAP_ID = 660010,
};

struct ItineraryState {
    ScreenState screen;
    // The screen's own cursor: the route demonstration walks guidance's cursor meanwhile.
    ItineraryCursor cursor;
    bool haveCursor;
    int16_t currentIndex;  // fixes the page; while a row is chosen, its manoeuvre
    int16_t selectedRow;   // -1 none, else 0 .. rows - 1 on the page
    // The route as it stood before the last avoid-and-recalculate: start, destination, via
    // point 1, the planning screen's avoid point and both counts. The planned route itself
    // is kept in the data folder's "RouteTemp.tlf".
    bool snapshotTaken;
    SavedRoute snapshot;
    // The route of the snapshot when "RouteTemp.tlf" could not be written (empty otherwise).
    std::vector<uint8_t> routeNotWritten;
    // The user's via points and avoid entries as they stood before the press, put back
    // whole when the calculation that followed finds no route: the record above keeps only
    // the first of each, and the restored route still passes the second via point and keeps
    // off the roads avoided before.
    RouteWaypoint viaBefore[PARAM_VIA_SLOTS];
    RouteWaypoint avoidBefore[PARAM_AVOID_SLOTS];
    int16_t viaCountBefore, avoidCountBefore;
};

struct ItineraryPointMapState {
    ScreenState screen;
    bool overlay;      // false while the map is being dragged
    bool barExpanded;  // kept across openings
};

struct ItineraryScreensState {
    ItineraryState itinerary;
    ItineraryPointMapState pointMap;
};

ItineraryScreensState* qdx_scr_ItineraryScreens();

int32_t qdx_scr_ItineraryOpen(int32_t callerId, intptr_t argument);
void qdx_scr_ItineraryCloseRows();
// 1 when the manoeuvre at the current index does not exist or is the destination.
int32_t qdx_scr_ItineraryRowAtEnd();
// The text of manoeuvre `index` (name, or a route point's name) into name (capacity units)
// and the manoeuvre; 0, -1 when the manoeuvre does not exist.
int32_t qdx_scr_ItineraryRowName(int32_t index, uint16_t* name, int32_t capacity, ItineraryManeuver* maneuver);
// The row of `metres` as the rows show it: "1.5公里 name", "900米 name"; the start row is the
// name alone. Written into out (capacity units).
void qdx_scr_ItineraryFormatRow(const ItineraryManeuver* m, const uint16_t* name, uint16_t* out, int32_t capacity);
// The picture at the left of a row: the turn, or the route point the row stands for; 0 none.
int32_t qdx_scr_ItineraryRowPicture(const ItineraryManeuver& m);
// The footer's two texts from a remaining distance and time.
void qdx_scr_ItineraryFormatTotals(int32_t metres, int32_t seconds, int32_t trackedSeconds, uint16_t* distance,
                                   uint16_t* time, int32_t capacity);
// The road of the chosen row added to the user's avoid entries; 1 added, 0 not.
int32_t qdx_scr_ItineraryAddRowPoint();
// Keeps the planned route and its points as the snapshot a failed calculation puts back:
// true when it did (in "RouteTemp.tlf", or in memory when the file cannot be written), false
// when no route is planned or it could not be kept, and the snapshot before stays.
bool qdx_scr_RouteTempSave();
void qdx_scr_RouteTempRestore();

int32_t qdx_scr_ItineraryPointMapOpen(int32_t callerId, intptr_t argument);
// Route to the shown row: the start from the vehicle, the destination the row's point and
// name when the cursor is near the row, else the cursor's point named from the map.
void qdx_scr_ItineraryPointSetDestination();
