// The screens' state: one record for the whole screens module, behind one accessor, as the
// widgets and the texts keep theirs. Each screen owns its part (the template's small state
// and its own fields); the message boxes' one request record and the popups' requests
// live here too, because their openers fill them in from other screens.
#pragma once

#include <cstdint>

#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_widgets.h"
#include "mapview/md.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/destinations/scr_itinerary.h"
#include "screens/destinations/scr_places.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_gps_state.h"
#include "screens/map/scr_map_points_state.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_road_choice.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr_template.h"
#include "screens/settings/scr_settings_state.h"

enum { DIALOG_TEXT_UNITS = 80 };

// What the opener of a message box asks for; every opener fills in all of it.
struct DialogRequest {
    int32_t returnScreen;  // after OK on 800002; -1 ends the program
    uint16_t title[DIALOG_TEXT_UNITS];
    uint16_t text[DIALOG_TEXT_UNITS];
    int16_t okArg;
    uint16_t icon;         // 0 notice, 1 question, else the third icon
    uint16_t buttonStyle;  // 0 or 1: the picture set of OK and Cancel (1 also holds back the back key on 800002)
    void (*onOk)(int okArg);
    void (*onCancel)();
    void (*onDone)();
};

struct DialogBoxState {
    ScreenState screen;
    int32_t mode;  // 800002 and 800001: 1 one button, 3 two; 800011: the follow-up code
};

// What an importer asks when an imported record's name is taken.
struct ImportConflictRequest {
    int16_t existingIndex;
    uint16_t title[DIALOG_TEXT_UNITS];
    uint16_t text[2 * DIALOG_TEXT_UNITS];
    void (*onOverwrite)(int16_t existingIndex);
    void (*onSkip)(int16_t existingIndex);
    void (*onOverwriteAll)(int16_t existingIndex);
    void (*onStop)(int16_t existingIndex);
};

struct RouteModePopupState {
    ScreenState screen;
    int16_t code;       // 1, 8, 2 or 16 as shown
    int32_t leastToll;  // 0 or 1
    int16_t ask;        // copy of the settings' ask switch
};

// The main map's own state besides the template's.
struct MainMapState {
    ScreenState screen;
    bool junctionOpen;       // the split junction view may be shown
    bool junctionAvailable;  // guidance offers a junction view now
    bool buttonsHidden;
    int16_t barOffset;       // the bar height while the bars are hidden
    uint32_t lastManeuverChange;
    bool hideTimerRunning;
    uint32_t hideTimerStart;  // tick the hide timer was (re)started
    uint32_t lastRepeatTick;
    bool repeatedOnce;
    bool vehicleCentred;      // searches from here start at the vehicle
    bool panelShown, splitShown;  // what the last frame showed
    int32_t satelliteCountShown;  // beside the GPS button in the last frame, -1 none
    uint16_t regionSpeech[80];    // "entering ..." of the last region change, spoken when the voice is free
};

// The frame composer's memory of the last frame and the marks of the shared buttons.
struct MapFrameState {
    int32_t lastCentreX, lastCentreY;
    int16_t lastZoom, lastViewMode;
    int32_t mapChanged;
    const void* buttonTextMarks[50];
    uint8_t buttonVisibleMarks[200];
    int16_t splitForce;
    int16_t poiDragSuppressed;
    int32_t lineToPointCopy;
    uint32_t composedFrames;  // frames that rendered the map
    MapViewport viewport;     // of the last composed frame
    bool clockAreaSet;
    int16_t clockArea[4];
    bool remainingDrawn;
    bool editLineRedraw;  // the region screen's one-shot leave to redraw the search's edit line
};

// Automatic zoom near the next event.
struct AutoZoomState {
    int16_t savedUserLevel;   // -1: not active
    int16_t panelSavedLevel;
    int16_t panelEntryLevel;
    int32_t departureDistance;
    int16_t userZoomMark;
    int32_t fineOffset;
};

// The volume bar and the zoom bar over the map.
struct MapPopupBar {
    int16_t shown;
    uint32_t stamp;  // tick of the last use; 0 none
};

// The followed track, the off-track warning, panning and the texts' caches.
struct MapHelpersState {
    const struct TrackRecord* followedTrack;
    int16_t replayStep;
    bool offTrackWarned;
    uint32_t lastOffTrackTick;
    int16_t dragInProgress;
    bool drawnByDrag;
    uint32_t trailEventNode;  // the event the next-event trail belongs to; a new one restarts it
    int16_t trailCount;           // -1 empty
    int32_t trailX[100], trailY[100];
    // The road-name bar of the cursor screens: the point last named and its name.
    int32_t namedX, namedY;
    bool namedValid;
    uint16_t namedText[256];
};

// Values of the device configuration the map screens read, with their defaults.
struct MapScreenOptions {
    bool dragDecorations;    // POIs, bottom strip and digits also while dragging
    int16_t panStep, dragStep;
    int32_t longPressMs;
    bool autoHide;           // the main map's bars hide after 10 s
    bool keepStoredVolume;   // the volume button leaves the stored volume alone
    bool zoomBarEnabled;
    bool warningMarks;
    bool clockWhilePanning;
};

// The points of interest found at the map cursor by the last probe.
enum { MAP_POI_CAPACITY = 200 };
struct MapPoiState {
    int16_t foundCount;  // 0 after a probe that found nothing or did not run
    SearchResult found;  // the first of the last probe that found any
    SearchResult results[MAP_POI_CAPACITY];
};

// Stored places on the map: the one picked with the pen, and the one the vehicle nears.
struct MapPlacesState {
    int32_t selected;    // index into the stored places; -1 none
    int32_t nearest;     // found by the last search; -1 none
    int32_t remembered;  // announced last, kept until the vehicle is well away; -1 none
    bool junctionPanelShown;
    uint16_t spokenText[21];  // the name or alert text being announced
};

struct MapScreensState {
    MapScreenOptions options;
    MapFrameState frame;
    AutoZoomState zoom;
    MapPopupBar volumeBar, zoomBar;
    int16_t commonFirst;  // the slot of the common map buttons' block on the screen laid out last
    MapHelpersState helpers;
    MapPoiState pois;
    MapPlacesState places;
};

// Route start: what lives between two route starts besides the settings record.
struct RouteStartState {
    int32_t questionCaller;      // the screen the route question returns to
    int32_t lastAnnouncedPlace;  // the stored place announced last; -1 none
    int16_t avoidCount;          // the context's copy of the avoid count
    bool avoidLeftOut;           // the last build ran out of room
};

struct RouteMenuState {
    ScreenState screen;
    bool wholeRouteView;  // the map browse screen shows the whole route
    int16_t keptZoom;     // the zoom level before the whole-route view
};

struct HelpPagedState {
    ScreenState screen;
    int16_t page;  // 1 or 2
};

struct WalkthroughState {
    ScreenState screen;
    int16_t step;  // 1..12
};

struct ScreensState {
    MainMapState mainMap;
    MapScreensState map;
    ScreenState mainMenu;
    ScreenState startupNotice;
    DialogRequest dialog;
    int16_t dialogNextScreenSet;  // an OK callback has made the next screen current itself
    DialogBoxState messageBox, confirmBox, actionConfirmBox;
    ImportConflictRequest importConflict;
    int16_t importConflictMode;  // 0, 1 ask; 3 overwrite all; 4 stop
    ScreenState importConflictPopup;
    RouteModePopupState routeMode;
    bool routeQuestionPending;   // the map screens' route question opened the route mode popup
    bool routeStartAnnounce;
    uint8_t routeStartSnapshot[52];
    RouteStartState routeStart;
    RouteMenuState routeMenu;
    ScreenState searchToggle;
    ScreenState helpMenu;
    HelpPagedState helpPages, helpTopicList, helpTopicPage;
    WalkthroughState walkthrough;
    ScreenState helpTopics;
    ScreenState helpViewer;
    ScreenState about;
    GpsScreensState gps;  // the receiver screens (map/scr_gps_state.h)
    MapPointsState mapPoints;  // warning point ahead, last input (map/scr_map_points_state.h)
    SearchScreensState search;  // the search screens and their session layer
    SettingsScreensState settings;  // the settings pages (settings/scr_settings_state.h)
    PlacesScreensState places;  // the address book and the name editor
    HmiScreenHooks hooks;  // the framework's hooks with the screens' message box
    HmiKeyServices keys;   // the shared keys' services with the screens' openers
    RouteScreensState routeScreens;  // chosen point and route planning (map/scr_route_screens.h)
    ExchangeScreensState exchange;   // route and track exchange, the track list (destinations/scr_exchange.h)
    MapViewsState mapViews;  // track follow, results and stored place on the map, POIs at a point (map/scr_map_views.h)
    ItineraryScreensState itinerary;  // the itinerary and its row map (destinations/scr_itinerary.h)
    RoadChoiceState roadChoice;       // the road choice prompt (map/scr_road_choice.h)
};

ScreensState* qdx_scr_State();
