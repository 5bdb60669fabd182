// The screens around a chosen point and a composed route: the chosen point on the map and
// the route planning screen with the points it composes. They share these records because
// the point screen writes its point back into the planning screen's working points.
//
// Everything runs on the user-interface thread; the state lives in the screens' record.
#pragma once

#include <cstdint>

#include "core/files/hmi_records.h"
#include "core/widgets/hmi_list.h"
#include "routing/rp.h"
#include "screens/scr_template.h"

enum : int32_t {
    SCREEN_POINT_ON_MAP_ID = 660300,
    SCREEN_ROUTE_PLAN_ID = 770400,
    SCREEN_ROUTE_LIST_ID = 770401,
};

// The chosen point on the map: the point shown, the list it came from and the bar.
struct PointOnMapState {
    ScreenState screen;
    int16_t resultIndex;  // -1: no list to page through
    int16_t resultCount;
    int32_t shownX, shownY;
    int32_t kind;
    int32_t secondWord;
    uint16_t name[20];
    bool moved;         // the user moved the point since the screen opened
    bool nameLabel;     // the point's name is drawn at the point
    bool barExpanded;   // kept across openings
    bool routeEdit;     // the search was opened to pick a point for another screen
    bool overlay;       // false while the map is being dragged
};

// The route planning screen's composition: start, two via points, one point to avoid and
// the destination, with the counts and the preference, as the settings record keeps them.
struct RoutePlanPoints {
    RouteWaypoint start, via1, via2, avoid, destination;
    int16_t viaCount, avoidCount;
    int16_t preference;
};

struct RoutePlanState {
    ScreenState screen;
    RoutePlanPoints points;
    int16_t pickMode;     // 0 none, 1 start, 2 via 1, 3 via 2, 4 avoid, 5 destination
    int16_t selectedRow;  // -1 none, else the row button 9, 10 or 12
    uint16_t preferenceLine[40];
    // The saved route the last insertion pushed off the end, and the count before it, so
    // that a cancelled naming can put the list back as it was.
    bool insertPending;
    int32_t countBeforeInsert;
    SavedRoute keptLast;
};

// The saved routes list: the list widget over the routes and the one selected.
struct RouteListState {
    ScreenState screen;
    ListView list;
    int16_t selected;      // -1 none
    uint16_t keptName[20];  // the selected route's name before a rename
    bool listChanged;      // an import changed the routes: the next relayout recounts
    ExchangeImport import;  // the checked route exchange file the import screen reads
};

// The route demonstration: the speed level and what the paused map shows.
struct RouteDemoState {
    ScreenState screen;
    int16_t level;   // 1..5, 6 the fastest mode (HmiSystem::demoFastest)
    bool junctionOpen, junctionAvailable;
    bool poiMark;    // the paused map looks up what stands at the pan point
    uint32_t lastManeuverChange;  // the maneuver whose junction view was opened last
};

// The map browsed with a free cursor (the settings record's chosen point).
struct MapBrowseState {
    ScreenState screen;            // the ordinary caller
    int32_t routeMenuCaller;       // 698068 when the route menu opened it, else -1
    bool wholeRoute;               // the zoom level shown is the whole route's
    bool barExpanded;              // kept across openings
    bool overlay;
};

struct NavigationMenuState {
    ScreenState screen;
    int8_t recording;  // the recording track's flag as the menu was entered or shown again, then as toggled
};

struct RouteScreensState {
    PointOnMapState pointOnMap;
    RoutePlanState routePlan;
    RouteListState routeList;
    RouteDemoState routeDemo;
    NavigationMenuState navigationMenu;
    MapBrowseState mapBrowse;
};

RouteScreensState* qdx_scr_RouteScreens();

int32_t qdx_scr_PointOnMapOpen(int32_t callerId, intptr_t argument);
// The route from the vehicle to the chosen point, named by the point screen's rule.
void qdx_scr_PointOnMapSetDestination();
int32_t qdx_scr_RoutePlanOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_RouteListOpen(int32_t callerId, intptr_t argument);
// Ends the demonstration drive when the demonstration is the current screen (also before
// the shared keys leave it).
void qdx_scr_StopRouteDemo();
bool qdx_scr_RouteDemoRunning();
// Start from the vehicle, destination at the map's chosen point, both named afresh.
void qdx_scr_ResetRouteEnds();
// 1 when a saved route's counts fit what a composition holds (two via points, one avoid
// point); a record from a file that says otherwise is not loaded.
int qdx_scr_RouteListRecordUsable(const SavedRoute* route);
RoutePlanPoints* qdx_scr_RoutePlanWorkingPoints();
// 0 when the composition may be calculated; 1 start, 2 destination, 3 via 1, 4 via 2 too
// close to the avoid point.
int32_t qdx_scr_RoutePlanValidate(const RoutePlanPoints* points);
// The newest saved route made from the working points, pushed in front of the list; the
// undo puts the list back as it was before.
void qdx_scr_RouteListInsertFromPlan(const RoutePlanPoints* points);
void qdx_scr_RouteListUndoInsert();
// The naming of the inserted route was confirmed: the list is written now.
void qdx_scr_RouteListCommitInsert();
// The naming of the inserted route was left unfinished (neither confirmed nor cancelled):
// when one is still waiting, it takes `name` and the list is written now.
void qdx_scr_RouteListKeepPendingInsert(const uint16_t* name);
