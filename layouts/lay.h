// The layout store and the layout sets: every position, size, row count, text size and
// colour the screens use, filled by the one set written for the screen size and
// orientation in use, from constants, the screen size, the picture sizes of the loaded
// skin and its colour scheme.
//
// The sets read their inputs from `LayoutSources`, which the resource loader of the
// application core fills before a set runs: the skin picture table, the scheme colours, the
// mirror word of the device configuration and, for the post-layout sound table, the
// captions of the message-text table. So this module needs nothing of the core.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layouts/lay_screens.h"

constexpr int SKIN_PICTURE_COUNT = 2030;
constexpr int SCHEME_COLOUR_COUNT = 75;
constexpr int VOICE_PROMPT_CHOICE_COUNT = 16;
constexpr int PLACE_ICON_SLOTS = 64;

// One record of the picture table: size and, once loaded, the RGB565 pixels. `fileOffset`
// is where the picture's block lies in the container (0: no picture).
struct SkinPicture {
    int16_t width, height;
    uint32_t fileOffset;
    const uint16_t* pixels;  // width x height, null until loaded (drawing it draws nothing)
};

struct LayoutSources {
    SkinPicture pictures[SKIN_PICTURE_COUNT];  // SkinPictureTable
    uint32_t colours[SCHEME_COLOUR_COUNT];     // SchemeColours, 0x00BBGGRR
    int16_t mirrorTextEntry;
    // The screen size fixed when the main window was made (not swapped when it turns).
    int16_t screenWidth, screenHeight;
    int32_t screenClass;
    // UTF-16 captions of the sixteen stored-place sounds, in table order.
    const uint16_t* promptCaptions[VOICE_PROMPT_CHOICE_COUNT];
};

// The eleven sets.
enum LayoutSetId {
    LAYOUT_SET_NONE = -1,
    LAYOUT_SET_240x320 = 0,
    LAYOUT_SET_240x400,
    LAYOUT_SET_320x240,
    LAYOUT_SET_400x234,
    LAYOUT_SET_400x240,
    LAYOUT_SET_480x234,
    LAYOUT_SET_480x240,
    LAYOUT_SET_480x272,
    LAYOUT_SET_480x640,
    LAYOUT_SET_640x480,
    LAYOUT_SET_800x480,
    LAYOUT_SET_COUNT
};

// Values every screen shares.
struct CommonGeometry {
    int16_t screenWidth;
    int16_t screenHeight;
    int16_t titleBarWidth;
    int16_t titleBarHeight;
};

// Slots 0..8 of every map screen (volume, view mode, GPS, zoom bar, three zoom presets,
// zoom in, zoom out).
struct CommonMapButtonsGeometry {
    int16_t volumeButtonX, volumeButtonY;
    int16_t viewModeButtonX, viewModeButtonY;
    int16_t gpsButtonX, gpsButtonY;
    int16_t zoomBarButtonX, zoomBarButtonY;
    int16_t preset1ButtonX, preset2ButtonX, preset3ButtonX;
    int16_t preset1ButtonY, preset2ButtonY, preset3ButtonY;
    int16_t zoomInButtonX, zoomInButtonY;
    int16_t zoomOutButtonX, zoomOutButtonY;
};

// The main map's own slots (9..15) and the places of the status items it draws.
// Rectangles given as x, y, width, height except the bottom strip (inclusive edges).
struct MainMapGeometry {
    int16_t menuButtonX, menuButtonY;
    int16_t searchButtonX, searchButtonY;
    int16_t nearbyButtonX, nearbyButtonY;
    int16_t navigationMenuButtonX, navigationMenuButtonY;
    int16_t barToggleX, barToggleY;
    int16_t cornerIndicatorX, cornerIndicatorY;
    int16_t repeatPromptButtonX, repeatPromptButtonY;
    int16_t nextRoadBandX, nextRoadBandY;
    int16_t infoBarOffset;
    int16_t volumeBarX, volumeBarY;
    int16_t distanceDigitsX, distanceDigitsY;
    int16_t timeDigitsY;
    int16_t nextTurnDistanceX, nextTurnDistanceY, nextTurnDistanceWidth, nextTurnDistanceHeight;
    int16_t turnArrowAreaX, turnArrowAreaY;
    int16_t clockX, clockY, clockWidth, clockHeight;
    int16_t bottomStripLeft, bottomStripTop, bottomStripRight, bottomStripBottom;
};

// What every list style takes when the styles are built (colours 0x00BBGGRR).
struct ListStyleGeometry {
    uint32_t rowTextColour;
    int16_t rowTextSize;  // TextSizeCode
    uint32_t scrollTrackColour;
    uint32_t scrollThumbColour;
};

// The text field of the search screens with an input panel, and how far their list
// moves right in the handwriting mode when the text entry is mirrored.
struct SearchFieldGeometry {
    int16_t searchFieldX, searchFieldY, searchFieldWidth, searchFieldHeight;
    int16_t padListOffset;
};

// The store: one record per screen (or shared group), filled row by row from the
// geometry tables in layouts/tables/. It is cleared before each set runs, so a value a
// set leaves unset is 0 and never what another orientation wrote.
struct LayoutStore {
    CommonGeometry common;
    CommonMapButtonsGeometry commonMapButtons;
    MainMapGeometry mainMap;
    ListStyleGeometry listStyle;
    SearchFieldGeometry searchField;
    TrackFollowMapGeometry trackFollowMap;
    RouteDemoGeometry routeDemo;
    MapBrowseGeometry mapBrowse;
    ResultsOnMapGeometry resultsOnMap;
    PointOnMapGeometry pointOnMap;
    WarningPointGeometry warningPoint;
    PointIconGeometry pointIcon;
    MainMenuGeometry mainMenu;
    NavigationMenuGeometry navigationMenu;
    RouteMenuGeometry routeMenu;
    StartupNoticeGeometry startupNotice;
    StoredPlacesGeometry storedPlaces;
    StoredPlaceMapGeometry storedPlaceMap;
    MapPointPoiListGeometry mapPointPoiList;
    PoiDetailGeometry poiDetail;
    CityChoiceGeometry cityChoice;
    CityKeywordSearchGeometry cityKeywordSearch;
    NameEditGeometry nameEdit;
    PlaceEditGeometry placeEdit;
    PlaceSoundGeometry placeSound;
    PlaceGroupsGeometry placeGroups;
    PlaceImportGeometry placeImport;
    GroupChoiceGeometry groupChoice;
    PlaceMapGeometry placeMap;
    RecentDestinationsGeometry recentDestinations;
    StoredPlaceSearchGeometry storedPlaceSearch;
    NameSearchGeometry nameSearch;
    CrossingSearchGeometry crossingSearch;
    CategorySearchGeometry categorySearch;
    NearbyPoiResultsGeometry nearbyPoiResults;
    SearchRadiusGeometry searchRadius;
    QuickPlacesGeometry quickPlaces;
    QuickPlaceEditGeometry quickPlaceEdit;
    GuidancePanelGeometry guidancePanel;
    VolumeBarGeometry volumeBar;
    SatelliteCountGeometry satelliteCount;
    RemainingDistanceGeometry remainingDistance;
    RoadNameBarGeometry roadNameBar;
    NextRoadLineGeometry nextRoadLine;
    JunctionViewGeometry junctionView;
    PlaceLabelGeometry placeLabel;
    RerouteMessageGeometry rerouteMessage;
    HintLineGeometry hintLine;
    DistrictTitleGeometry districtTitle;
    MessageBoxGeometry messageBox;
    ImportConflictPopupGeometry importConflictPopup;
    RouteModePopupGeometry routeModePopup;
    SettingsMenuGeometry settingsMenu;
    AboutGeometry about;
    BluetoothDeviceGeometry bluetoothDevice;
    DistrictBrowseGeometry districtBrowse;
    RoutePlanGeometry routePlan;
    RouteListGeometry routeList;
    RouteImportGeometry routeImport;
    RouteExportGeometry routeExport;
    TrackListGeometry trackList;
    TrackExportGeometry trackExport;
    TrackImportGeometry trackImport;
    SearchMenuGeometry searchMenu;
    QuickNearbyGeometry quickNearby;
    PageIndicatorGeometry pageIndicator;
    InputPanelGeometry inputPanel;
    SoftKeyboardGeometry softKeyboard;
    StrokeKeyboardGeometry strokeKeyboard;
    KeywordSearchGeometry keywordSearch;
    SearchTogglePopupGeometry searchTogglePopup;
    ItineraryGeometry itinerary;
    HelpPictureViewerGeometry helpPictureViewer;
    HelpTourGeometry helpTour;
    SettingsPagesGeometry settingsPages;
    GpsStatusGeometry gpsStatus;
    GpsSourceGeometry gpsSource;
    GpsPortGeometry gpsPort;
    HelpMenuGeometry helpMenu;
    HelpTopicsGeometry helpTopics;
    HelpPagesGeometry helpPages;
    HelpTopicListGeometry helpTopicList;
    HelpTopicPageGeometry helpTopicPage;
};

// Where the main map's clock is drawn, and so where a tap on it lands: the portrait sets
// draw the status items `infoBarOffset` lower while the map buttons are hidden, and the
// clock's pen area moves with it (x, y, width, height).
struct LayoutRect {
    int16_t x, y, width, height;
};
LayoutRect qdx_lay_MainMapClockRect(bool portrait, bool mapButtonsHidden);

// The y of the volume bar's knob for a volume 0..65535 (clamped): it climbs from
// `volumeKnobZeroY` to `volumeKnobFullY` in steps of 65535 / (zero - full). A skin whose
// pictures put the zero position at or above the full one, or so far below it that a step
// is under one volume unit, gives a bar without a scale: LAYOUT_VOLUME_BAR_NO_SCALE and
// the knob stays at its zero position.
constexpr int LAYOUT_VOLUME_BAR_NO_SCALE = -1;
int qdx_lay_VolumeKnobY(int32_t volume, int16_t* y);

// ---- geometry tables ----
// One field of the store a table row may name.
struct LayoutField {
    const char* record;  // "MainMapGeometry"
    const char* name;    // "menuButtonX"
    size_t offset;       // within LayoutStore
    int width;           // bytes: 2 (signed 16-bit), 4 (32-bit colour word) or 1
    int count = 1;       // elements of an array field (a row of keys), else 1
};
extern const LayoutField kLayoutFields[];
extern const int kLayoutFieldCount;
const LayoutField* qdx_lay_FindField(const char* record, const char* name, size_t nameLength);

// The checked-in geometry tables as one text (built into the library).
extern const char* const kLayoutTableText;

enum LayoutTableResult {
    LAYOUT_TABLE_OK = 0,
    LAYOUT_TABLE_BAD_SECTION = -1,
    LAYOUT_TABLE_UNKNOWN_FIELD = -2,
    LAYOUT_TABLE_BAD_ROW = -3,       // not one cell per set
    LAYOUT_TABLE_BAD_EXPRESSION = -4,
    LAYOUT_TABLE_DIVIDE_BY_ZERO = -5,
    LAYOUT_TABLE_BAD_PICTURE = -6,
};
struct LayoutTableError {
    int result;
    int line;  // 1-based line of the table text
};
// Evaluates one cell for a set against the current sources and store (read-only). An
// array field is named with its element, "letterKeyX[3]".
int qdx_lay_EvaluateCell(const char* cell, size_t length, LayoutSetId set, const char* record,
                         int32_t* value);
// The same with `i` standing for `index` (an element of an array row).
int qdx_lay_EvaluateElement(const char* cell, size_t length, LayoutSetId set, const char* record,
                            int index, int32_t* value);
// Runs the rows of one block of `text` for a set into the store, in table order. Stops
// at the first faulty row and says where.
LayoutTableError qdx_lay_RunTableBlock(const char* text, LayoutSetId set, int block);
// The result of the last table run of qdx_lay_RunSet (LAYOUT_TABLE_OK when every row ran).
LayoutTableError qdx_lay_LastTableError();


struct LayoutSet {
    const char* name;  // "240x320"
    int16_t width, height;
    bool portrait;
    void (*run)();
};

// The sets in the order above (one plain array, one file per set).
extern const LayoutSet kLayoutSets[LAYOUT_SET_COUNT];

LayoutStore* qdx_lay_Store();
LayoutSources* qdx_lay_Sources();
// The 3D pitch the map frame composer hands to the map view (20 until a set changes it).
int16_t qdx_lay_MapPitch3D();
void qdx_lay_SetMapPitch3D(int16_t pitch);

// Which set the portrait or the landscape chooser runs for a screen size and class.
LayoutSetId qdx_lay_ChooseSet(bool portrait, int width, int height, int screenClass);
// Runs a set (nothing for LAYOUT_SET_NONE); returns the id it ran.
LayoutSetId qdx_lay_RunSet(LayoutSetId id);

void qdx_lay_Set240x320();
void qdx_lay_Set240x400();
void qdx_lay_Set320x240();
void qdx_lay_Set400x234();
void qdx_lay_Set400x240();
void qdx_lay_Set480x234();
void qdx_lay_Set480x240();
void qdx_lay_Set480x272();
void qdx_lay_Set480x640();
void qdx_lay_Set640x480();
void qdx_lay_Set800x480();

// ---- post-layout tables ----
struct VoicePromptChoice {
    int32_t promptId;  // -1 none, 999 speak a text, else a prompt number
    uint16_t caption[20];
    const SkinPicture* rowPicture;         // picture 546
    const SkinPicture* rowPictureFocused;  // picture 547
};

struct PostLayoutTables {
    VoicePromptChoice voicePromptChoices[VOICE_PROMPT_CHOICE_COUNT];
    const SkinPicture* placeIcons[PLACE_ICON_SLOTS];  // PlaceIconTable
};

PostLayoutTables* qdx_lay_PostLayoutTables();
int qdx_lay_TakeLayoutResult(int result);
void qdx_lay_BuildVoicePromptChoices();
void qdx_lay_CopyIconSlots();
// The icon a place with icon number n shows: slot n for 0..63, slot 0 otherwise.
const SkinPicture* qdx_lay_PlaceIcon(int32_t n);
