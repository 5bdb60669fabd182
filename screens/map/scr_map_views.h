// The map screens that show something found or kept rather than a route: the map that
// follows a stored track, the results of a nearby search one at a time on the map, a stored
// place on the map, and the list and detail of the points of interest at a map point that
// every map screen opens. Their records are one block of the screens' record.
//
// Everything runs on the user-interface thread.
#pragma once

#include <cstdint>

#include "core/widgets/hmi_list.h"
#include "screens/scr_template.h"
#include "search/sch.h"

enum : int32_t {
    SCREEN_TRACK_FOLLOW_MAP_ID = 650200,
    SCREEN_RESULTS_ON_MAP_ID = 660400,
    SCREEN_STORED_PLACE_MAP_ID = 770503,
    SCREEN_MAP_POINT_POI_LIST_ID = 800000,
    SCREEN_POI_DETAIL_ID = 800009,
};

struct TrackFollowMapState {
    ScreenState screen;
    bool buttonsHidden;
    bool hideTimerRunning;
    uint32_t hideTimerStart;  // tick the hide timer was (re)started
};

// One result of a nearby search at a time; the list itself is the search screens'.
struct ResultsOnMapState {
    ScreenState screen;
    int16_t index, count;
    int32_t centreX, centreY;  // the search centre: main map and back put the cursor there
    bool aroundVehicle;        // distances are measured from the vehicle, else from the centre
    int16_t savedZoom;
    bool barExpanded;  // kept across openings
    bool overlay;      // false while the map is being dragged or panned
};

struct StoredPlaceMapState {
    ScreenState screen;
    bool barExpanded;  // kept across openings
    bool overlay;
};

struct PoiListState {
    ScreenState screen;
    ListView list;
    int16_t selected;  // the row chosen last; -1 none
};

// The point the detail panel shows: a copy, so that a later probe cannot change it.
struct PoiDetailRecord {
    SearchResult point;
};

struct PoiDetailState {
    ScreenState screen;
    PoiDetailRecord record;
    int16_t nameLines;  // the lines the name took in the last draw; the lines below move by the rest
};

struct MapViewsState {
    TrackFollowMapState trackFollow;
    ResultsOnMapState results;
    StoredPlaceMapState storedPlace;
    PoiListState poiList;
    PoiDetailState poiDetail;
};

MapViewsState* qdx_scr_MapViews();

// Opens the track-follow map on the followed-track copy the track list filled.
int32_t qdx_scr_TrackFollowMapOpen(int32_t callerId, intptr_t argument);
bool qdx_scr_TrackFollowModeOn();
void qdx_scr_TrackFollowMapShowButtons();
void qdx_scr_TrackFollowMapHideButtons();
void qdx_scr_TrackFollowMapStartHideTimer();
void qdx_scr_TrackFollowMapStopHideTimer();
void qdx_scr_TrackFollowMapHideTimer(uint32_t timerId);

int32_t qdx_scr_ResultsOnMapOpen(int32_t callerId, intptr_t argument);
// The route from the vehicle to the cursor, named after the current result when the cursor
// is still on it.
void qdx_scr_ResultsOnMapSetDestination();
// The information line: " i/n 约Dm" below 1000 m, " i/n 约K.Tkm" from there (cut, not rounded).
void qdx_scr_ResultsOnMapInfoText(int32_t index, int32_t count, int32_t metres, uint16_t* out, int units);

int32_t qdx_scr_StoredPlaceMapOpen(int32_t callerId, intptr_t argument);

// The openers copy the point into the detail record first (qdx_scr_PoiDetailShow does both
// for a single point).
int32_t qdx_scr_MapPointPoiListOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_PoiDetailOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_PoiDetailShow(int32_t callerId, const SearchResult* point);
// The POIs found at a map point, opened from a map screen: the list for several, the detail
// for one; 0 when none were found.
int32_t qdx_scr_OpenPoisAtPoint(int32_t callerId);
// The telephone line of the detail panel ("电话: " and the number, or the label alone).
void qdx_scr_PoiDetailTelephoneText(const SearchResult* point, const uint16_t* detailTelephone, int length,
                                    uint16_t* out, int units);
