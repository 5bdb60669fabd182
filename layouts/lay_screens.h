// The geometry records of the map screens, the overlays drawn over the map and the menus:
// one record per screen or shared item, a field per value the screen reads. Part of the
// layout store (lay.h); the values come from the tables in layouts/tables/. Positions are
// top-left corners in pixels; colours are 0x00BBGGRR words; text sizes are the text size
// codes of the drawing layer.
#pragma once

#include <cstdint>

#include "layouts/lay_settings.h"
#include "layouts/lay_gps.h"
#include "layouts/lay_help.h"
#include "layouts/lay_places.h"
#include "layouts/lay_place_screens.h"
#include "layouts/lay_pois.h"
#include "layouts/lay_search_lists.h"

// The track-follow map's bottom bar (slots 9..12).
struct TrackFollowMapGeometry {
    int16_t menuButtonX;
    int16_t menuButtonY;
    int16_t trackListButtonX;
    int16_t trackListButtonY;
    int16_t nearbyButtonX;
    int16_t nearbyButtonY;
    int16_t navigationMenuButtonX;
    int16_t navigationMenuButtonY;
};

// The route demonstration's bar: settings (slot 9), pause, stop, slower, faster, the
// bar toggle and the speed level indicator (slots 10..15).
struct RouteDemoGeometry {
    int16_t settingsButtonX;
    int16_t settingsButtonY;
    int16_t stopButtonX;
    int16_t stopButtonY;
    int16_t pauseButtonX;
    int16_t pauseButtonY;
    int16_t slowerButtonX;
    int16_t slowerButtonY;
    int16_t fasterButtonX;
    int16_t fasterButtonY;
    int16_t barToggleX;
    int16_t barToggleY;
    int16_t speedLevelX;
    int16_t speedLevelY;
};

// Map browsing: the bottom bar, the bar toggle of the cursor screens and the left column.
struct MapBrowseGeometry {
    int16_t menuButtonX;
    int16_t menuButtonY;
    int16_t searchButtonX;
    int16_t searchButtonY;
    int16_t nearbyButtonX;
    int16_t nearbyButtonY;
    int16_t navigationMenuButtonX;
    int16_t navigationMenuButtonY;
    int16_t barToggleX;
    int16_t barToggleY;
    int16_t destinationButtonX;
    int16_t destinationButtonY;
    int16_t startButtonX;
    int16_t startButtonY;
    int16_t storedPlaceButtonX;
    int16_t storedPlaceButtonY;
};

// Search results on the map and the itinerary-point map: bar, left column, label and info box.
struct ResultsOnMapGeometry {
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t previousButtonX;
    int16_t previousButtonY;
    int16_t nextButtonX;
    int16_t nextButtonY;
    int16_t barToggleX;
    int16_t barToggleY;
    int16_t navigationMenuButtonX;
    int16_t navigationMenuButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t destinationButtonX;
    int16_t destinationButtonY;
    int16_t startButtonX;
    int16_t startButtonY;
    int16_t storedPlaceButtonX;
    int16_t storedPlaceButtonY;
    int16_t resultLabelTextSize;
    uint32_t resultLabelColour;
    int16_t infoBoxX;
    int16_t infoBoxY;
    int16_t infoBoxWidth;
    int16_t infoBoxHeight;
    uint32_t infoBoxFillColour;
    uint32_t infoTextColour;
    int16_t infoTextSize;
    int16_t infoTextMaxLength;
};

// The chosen point on the map: its buttons and the callout label of the point's name.
struct PointOnMapGeometry {
    int16_t nearbyButtonX;
    int16_t nearbyButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t destinationButtonX;
    int16_t destinationButtonY;
    int16_t startButtonX;
    int16_t startButtonY;
    int16_t storedPlaceButtonX;
    int16_t storedPlaceButtonY;
    int16_t handBackButtonX;
    int16_t handBackButtonY;
    uint32_t labelTextColour;
    int16_t labelTextSize;
    uint32_t labelFrameColour;
    uint32_t labelFillColour;
    int16_t labelFrameWidth;
};

// The warning point ahead: its picture and the approach bar.
struct WarningPointGeometry {
    int16_t warningIconX;
    int16_t warningIconY;
    int16_t approachBarX;
    int16_t approachBarY;
    int16_t approachBarSegments;
};

// The number printed on a numbered point marker.
struct PointIconGeometry {
    uint32_t numberColour;
    int16_t numberTextSize;
};

// The main menu: map and back buttons and the grid of six items.
struct MainMenuGeometry {
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t routePlanButtonX;
    int16_t routePlanButtonY;
    int16_t placeGroupsButtonX;
    int16_t placeGroupsButtonY;
    int16_t tracksButtonX;
    int16_t tracksButtonY;
    int16_t settingsButtonX;
    int16_t settingsButtonY;
    int16_t helpButtonX;
    int16_t helpButtonY;
    int16_t exitButtonX;
    int16_t exitButtonY;
};

// The navigation menu's six items (its map and back buttons are StoredPlacesGeometry's).
struct NavigationMenuGeometry {
    int16_t simulateButtonX;
    int16_t simulateButtonY;
    int16_t cancelRouteButtonX;
    int16_t cancelRouteButtonY;
    int16_t quickPlacesButtonX;
    int16_t quickPlacesButtonY;
    int16_t trackRecordButtonX;
    int16_t trackRecordButtonY;
    int16_t itineraryButtonX;
    int16_t itineraryButtonY;
    int16_t swapEndsButtonX;
    int16_t swapEndsButtonY;
};

// The route menu: the panel picture and its seven buttons.
struct RouteMenuGeometry {
    int16_t panelX;
    int16_t panelY;
    int16_t mapButtonX;
    int16_t itineraryButtonX;
    int16_t cancelRouteButtonX;
    int16_t simulateButtonX;
    int16_t wholeRouteButtonX;
    int16_t backButtonX;
    int16_t mapButtonY;
    int16_t simulateButtonY;
    int16_t itineraryButtonY;
    int16_t wholeRouteButtonY;
    int16_t cancelRouteButtonY;
    int16_t backButtonY;
    int16_t closeButtonX;
    int16_t closeButtonY;
};

// The start-up notice's accept and decline buttons.
struct StartupNoticeGeometry {
    int16_t acceptButtonX;
    int16_t acceptButtonY;
    int16_t declineButtonX;
    int16_t declineButtonY;
};


// The guidance panel: three rows of picture, name and distance at the left edge (text
// rectangles x, y, width, height).
struct GuidancePanelGeometry {
    int16_t row1PictureX;
    int16_t row2PictureX;
    int16_t row3PictureX;
    int16_t row1PictureY;
    int16_t row2PictureY;
    int16_t row3PictureY;
    int16_t row1NameX;
    int16_t row1NameY;
    int16_t row1NameWidth;
    int16_t row1NameHeight;
    int16_t row1DistanceX;
    int16_t row1DistanceY;
    int16_t row1DistanceWidth;
    int16_t row1DistanceHeight;
    int16_t row2NameX;
    int16_t row2NameY;
    int16_t row2NameWidth;
    int16_t row2NameHeight;
    int16_t row2DistanceX;
    int16_t row2DistanceY;
    int16_t row2DistanceWidth;
    int16_t row2DistanceHeight;
    int16_t row3NameX;
    int16_t row3NameY;
    int16_t row3NameWidth;
    int16_t row3NameHeight;
    int16_t row3DistanceX;
    int16_t row3DistanceY;
    int16_t row3DistanceWidth;
    int16_t row3DistanceHeight;
    uint32_t nameTextColour;
    int16_t nameTextSize;
    uint32_t distanceTextColour;
    int16_t distanceTextSize;
};

// The volume bar's knob: x, and y at volume 0 and at full volume.
struct VolumeBarGeometry {
    int16_t volumeKnobX;
    int16_t volumeKnobZeroY;
    int16_t volumeKnobFullY;
};

// The satellite count beside the GPS button.
struct SatelliteCountGeometry {
    int16_t satelliteCountX;
    int16_t satelliteCountY;
    int16_t satelliteCountWidth;
    int16_t satelliteCountHeight;
    uint32_t satelliteCountColour;
    int16_t satelliteCountTextSize;
};

// Remaining distance and time digits beyond the main map's places.
struct RemainingDistanceGeometry {
    int16_t distanceFieldWidth;
    int16_t browseDistanceX;
    int16_t browseDistanceY;
    int16_t browseDistanceWidth;
    int16_t timeDigitsX;
};

// The road-name bar under the map, for a point and for the vehicle.
struct RoadNameBarGeometry {
    int16_t cursorRoadBarX;
    int16_t vehicleRoadBarX;
    int16_t roadBarY;
    uint32_t roadBarTextColour;
    int16_t roadBarTextSize;
};

// The next maneuver line at the top of the map: road name and turn picture.
struct NextRoadLineGeometry {
    int16_t nextRoadNameX;
    int16_t nextRoadNameY;
    int16_t nextRoadNameWidth;
    int16_t nextRoadNameHeight;
    uint32_t nextRoadNameColour;
    int16_t nextRoadNameTextSize;
    int16_t turnPictureX;
    int16_t turnPictureY;
};

// The junction view: turn-info box, separators, trail, junction picture and its names.
struct JunctionViewGeometry {
    int16_t turnInfoX;
    int16_t turnInfoY;
    int16_t turnInfoWidth;
    int16_t turnInfoHeight;
    uint32_t turnInfoBorderColour;
    uint32_t turnInfoFillColour;
    uint32_t turnInfoTextColour;
    int16_t turnInfoTextSize;
    uint32_t separatorColour;
    int16_t separatorWidth;
    uint32_t trailColour;
    int16_t trailWidth;
    int16_t junctionPictureX;
    int16_t junctionPictureY;
    int16_t junctionPictureWidth;
    int16_t junctionPictureHeight;
    int16_t leftNameX;
    int16_t leftNameY;
    int16_t rightNameX;
    int16_t rightNameY;
    int16_t junctionNameHeight;
    uint32_t junctionNameColour;
};

// The callout label of the selected stored place.
struct PlaceLabelGeometry {
    uint32_t placeLabelTextColour;
    int16_t placeLabelTextSize;
    uint32_t placeLabelFillColour;
    uint32_t placeLabelBorderColour;
    int16_t placeLabelBorderWidth;
};

// The box shown while the route is planned again.
struct RerouteMessageGeometry {
    int16_t rerouteBoxWidth;
    int16_t rerouteBoxHeight;
    int16_t rerouteBoxX;
    int16_t rerouteBoxY;
    uint32_t rerouteTextColour;
    uint32_t rerouteFillColour;
    int16_t rerouteTextSize;
};

// The hint line at the bottom of the menu screens.
struct HintLineGeometry {
    int16_t hintLineHeight;
    int16_t hintLineWidth;
    uint32_t hintTextColour;
    int16_t hintTextSize;
};

// How many characters of the search district title are kept.
struct DistrictTitleGeometry {
    int16_t districtTitleMaxChars;
};

// The message box and the road-choice prompt: box, title and message areas, icon, answers.
struct MessageBoxGeometry {
    int16_t boxX;
    int16_t boxY;
    int16_t boxWidth;
    int16_t boxHeight;
    int16_t titleX;
    int16_t titleY;
    int16_t titleWidth;
    int16_t titleHeight;
    int16_t messageX;
    int16_t messageY;
    int16_t messageWidth;
    int16_t messageHeight;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
    int16_t iconX;
    int16_t iconY;
    uint32_t titleTextColour;
    int16_t titleTextSize;
    uint32_t messageTextColour;
    int16_t messageTextSize;
    int16_t singleButtonX;
    uint32_t cancelBackdropColour;
};

// The popup asking what to do with an imported record whose name exists.
struct ImportConflictPopupGeometry {
    int16_t popupX;
    int16_t popupY;
    int16_t conflictIconX;
    int16_t conflictIconY;
    int16_t overwriteButtonX;
    int16_t overwriteButtonY;
    int16_t skipButtonX;
    int16_t skipButtonY;
    int16_t overwriteAllButtonX;
    int16_t overwriteAllButtonY;
    int16_t stopButtonX;
    int16_t stopButtonY;
    int16_t conflictTitleX;
    int16_t conflictTitleY;
    int16_t conflictTitleWidth;
    int16_t conflictTitleHeight;
    int16_t conflictMessageX;
    int16_t conflictMessageY;
    int16_t conflictMessageWidth;
    int16_t conflictMessageHeight;
};

// The route preference popup: panel, options, their marks, OK and cancel.
struct RouteModePopupGeometry {
    int16_t panelX;
    int16_t panelY;
    int16_t mode1ButtonX;
    int16_t mode1ButtonY;
    int16_t mode8ButtonX;
    int16_t mode8ButtonY;
    int16_t extraFlagButtonX;
    int16_t extraFlagButtonY;
    int16_t mode2ButtonX;
    int16_t mode2ButtonY;
    int16_t switchButtonX;
    int16_t switchButtonY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
    int16_t mode1MarkX;
    int16_t mode1MarkY;
    int16_t mode8MarkX;
    int16_t mode8MarkY;
    int16_t mode2MarkX;
    int16_t mode2MarkY;
    int16_t extraFlagMarkX;
    int16_t extraFlagMarkY;
    int16_t switchMarkX;
    int16_t switchMarkY;
};

// The settings menu: map and back buttons and the items of its three pages.
struct SettingsMenuGeometry {
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t displayItemX;
    int16_t displayItemY;
    int16_t routePreferenceItemX;
    int16_t routePreferenceItemY;
    int16_t soundItemX;
    int16_t soundItemY;
    int16_t voiceDialectItemX;
    int16_t voiceDialectItemY;
    int16_t skinItemX;
    int16_t skinItemY;
    int16_t nextPageItemX;
    int16_t nextPageItemY;
    int16_t navigationOptionsItemX;
    int16_t navigationOptionsItemY;
    int16_t searchOptionsItemX;
    int16_t searchOptionsItemY;
    int16_t speedAlertItemX;
    int16_t speedAlertItemY;
    int16_t addressVoiceItemX;
    int16_t addressVoiceItemY;
    int16_t poiClassesItemX;
    int16_t poiClassesItemY;
    int16_t receiverItemX;
    int16_t receiverItemY;
    int16_t guidePromptItemX;
    int16_t guidePromptItemY;
    int16_t restoreDefaultsItemX;
    int16_t restoreDefaultsItemY;
    int16_t orientationSlotX;
    int16_t orientationSlotY;
    int16_t emptySlotX;
    int16_t emptySlotY;
    int16_t firstPageItemX;
    int16_t firstPageItemY;
};

// The about page: top bar buttons and the boxes of its text lines.
struct AboutGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t lineWidth;
    int16_t lineHeight;
    int16_t lineTextSize;
    uint32_t lineTextColour;
    int16_t productLineX;
    int16_t editionLineX;
    int16_t versionLineX;
    int16_t infoLineX;
    int16_t contactLinesX;
};

// The Bluetooth receiver list: rows, the found-text and the page buttons' starting places.
struct BluetoothDeviceGeometry {
    int16_t rowsPerPage;
    uint8_t firstRowSlot;
    int16_t rowX;
    int16_t firstRowY;
    int16_t rowGap;
    int16_t foundTextX;
    int16_t foundTextY;
    int16_t foundTextWidth;
    int16_t foundTextHeight;
    uint32_t listTextColour;
    int16_t listTextSize;
    uint32_t scrollTrackColour;
    uint32_t scrollThumbColour;
    int16_t prevPageButtonX;
    int16_t prevPageButtonY;
    int16_t nextPageButtonX;
    int16_t nextPageButtonY;
    int16_t scrollBarX;
    int16_t scrollBarWidth;
};

// The district browse and region choice screens: buttons, list and its row counts by panel mode.
struct DistrictBrowseGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t upLevelButtonX;
    int16_t upLevelButtonY;
    int16_t chooseButtonX;
    int16_t chooseButtonY;
    int16_t listX;
    int16_t listY;
    int16_t rowsPerPage;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPanelHidden;
    int16_t rowsWithKeyboard;
    int16_t padListWidth;
    int16_t padListHeight;
    int16_t rowsBesidePad;
};

// The route planning screen: markers, point rows, action buttons and the preference button.
struct RoutePlanGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t startMarkerX;
    int16_t viaMarkerX;
    int16_t avoidMarkerX;
    int16_t destinationMarkerX;
    int16_t startRowX;
    int16_t viaRowX;
    int16_t avoidRowX;
    int16_t destinationRowX;
    int16_t startMarkerY;
    int16_t startRowY;
    int16_t viaMarkerY;
    int16_t viaRowY;
    int16_t avoidMarkerY;
    int16_t avoidRowY;
    int16_t destinationMarkerY;
    int16_t destinationRowY;
    int16_t calculateButtonX;
    int16_t calculateButtonY;
    int16_t deletePointButtonX;
    int16_t deletePointButtonY;
    int16_t saveRouteButtonX;
    int16_t saveRouteButtonY;
    int16_t routeListButtonX;
    int16_t routeListButtonY;
    int16_t preferenceButtonX;
    int16_t preferenceButtonY;
    uint32_t pointNameColour;
    uint32_t preferenceTextColour;
    int16_t textSize;
};

// The saved route list: top bar, the list's actions, import and export, and the list.
struct RouteListGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t loadButtonX;
    int16_t loadButtonY;
    int16_t deleteButtonX;
    int16_t deleteButtonY;
    int16_t renameButtonX;
    int16_t renameButtonY;
    int16_t deleteAllButtonX;
    int16_t deleteAllButtonY;
    int16_t importButtonX;
    int16_t importButtonY;
    int16_t exportButtonX;
    int16_t exportButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
};

// The route import screen: transfer and select-all buttons, the list and its check boxes.
struct RouteImportGeometry {
    int16_t transferButtonX;
    int16_t transferButtonY;
    int16_t selectAllButtonX;
    int16_t selectAllButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
    int16_t rowTextIndent;
    int16_t checkBox1X;
    int16_t checkBox1Y;
    int16_t checkBox2X;
    int16_t checkBox2Y;
    int16_t checkBox3X;
    int16_t checkBox3Y;
    int16_t checkBox4X;
    int16_t checkBox4Y;
    int16_t checkBox5X;
    int16_t checkBox5Y;
    int16_t checkBox6X;
    int16_t checkBox6Y;
};

// The route export screen, the import screen's twin: the same places.
using RouteExportGeometry = RouteImportGeometry;

// The track list: its actions, import and export, back, map, the recording button and the list.
struct TrackListGeometry {
    int16_t showOnMapButtonX;
    int16_t showOnMapButtonY;
    int16_t followButtonX;
    int16_t followButtonY;
    int16_t deleteButtonX;
    int16_t deleteButtonY;
    int16_t renameButtonX;
    int16_t renameButtonY;
    int16_t importButtonX;
    int16_t importButtonY;
    int16_t exportButtonX;
    int16_t exportButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t recordButtonX;
    int16_t recordButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
    uint32_t recordLabelColour;
    int16_t recordLabelTextSize;
};

// The track export screen: the same places as the route exchange screens.
using TrackExportGeometry = RouteImportGeometry;

// The track import screen: its own rows, page buttons, scroll bar and check boxes.
struct TrackImportGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t selectAllButtonX;
    int16_t selectAllButtonY;
    int16_t transferButtonX;
    int16_t transferButtonY;
    int16_t pageUpButtonX;
    int16_t pageUpButtonY;
    int16_t pageDownButtonX;
    int16_t pageDownButtonY;
    int16_t rowX;
    int16_t firstRowY;
    int16_t rowGap;
    int16_t rowsPerPage;
    int16_t firstCheckBoxSlot;
    int16_t rowTextIndent;
    uint32_t rowTextColour;
    int16_t rowTextSize;
    uint32_t scrollTrackColour;
    uint32_t scrollThumbColour;
    int16_t checkBox1X;
    int16_t checkBox1Y;
    int16_t checkBox2X;
    int16_t checkBox2Y;
    int16_t checkBox3X;
    int16_t checkBox3Y;
    int16_t checkBox4X;
    int16_t checkBox4Y;
    int16_t checkBox5X;
    int16_t checkBox5Y;
    int16_t checkBox6X;
    int16_t checkBox6Y;
};

// The search menu: top bar and the items of its two pages.
struct SearchMenuGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t categoryItemX;
    int16_t categoryItemY;
    int16_t crossingItemX;
    int16_t crossingItemY;
    int16_t recentItemX;
    int16_t recentItemY;
    int16_t pointOnMapItemX;
    int16_t pointOnMapItemY;
    int16_t districtItemX;
    int16_t districtItemY;
    int16_t nextPageItemX;
    int16_t nextPageItemY;
    int16_t quickPlacesItemX;
    int16_t quickPlacesItemY;
    int16_t storedPlaceItemX;
    int16_t storedPlaceItemY;
    int16_t nameSearchItemX;
    int16_t nameSearchItemY;
    int16_t cityKeywordItemX;
    int16_t cityKeywordItemY;
    int16_t previousPageItemX;
    int16_t previousPageItemY;
    int16_t emptySlotX;
    int16_t emptySlotY;
    int16_t transitItemX;
    int16_t transitItemY;
};

// The quick nearby menu: top bar, the radius button and the items of its two pages.
struct QuickNearbyGeometry {
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t radiusButtonX;
    int16_t radiusButtonY;
    int16_t item1X;
    int16_t item1Y;
    int16_t item2X;
    int16_t item2Y;
    int16_t item3X;
    int16_t item3Y;
    int16_t item4X;
    int16_t item4Y;
    int16_t item5X;
    int16_t item5Y;
    int16_t nextPageItemX;
    int16_t nextPageItemY;
    int16_t item6X;
    int16_t item6Y;
    int16_t item7X;
    int16_t item7Y;
    int16_t item8X;
    int16_t item8Y;
    int16_t item9X;
    int16_t item9Y;
    int16_t item10X;
    int16_t item10Y;
    int16_t previousPageItemX;
    int16_t previousPageItemY;
};

// The page indicator of the two-page and three-page menus, and the radius label's text.
struct PageIndicatorGeometry {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    uint32_t textColour;
    int16_t textSize;
};

// ---- the text-entry screens ----
//
// The input panel: 114 consecutive slots after a screen's own buttons and list rows, in
// this order from the panel's first slot: 0 background, 1 handwriting window, 2-3 writing
// pads, 4 text field, 5-11 function keys (mode, clear, space, backspace, hide/show, spare,
// search), 12-37 letters, 38-47 digits, 48-63 symbols, 64-77 handwriting candidates,
// 78 stroke-mode background, 79 stroke display box, 80-84 stroke keys, 85 never placed,
// 86-111 stroke candidates, 112-113 previous and next page. The window, pads and field are
// areas that run to x + width and y + height; keys run to x + width - 1.
constexpr int INPUT_PANEL_SLOTS = 114;
constexpr int INPUT_PANEL_CANDIDATE_SLOTS = 14;
constexpr int SOFT_KEYBOARD_KEYS = 26;
constexpr int STROKE_KEYS = 5;
constexpr int STROKE_CANDIDATE_SLOTS = 26;

struct InputPanelGeometry {
    int16_t panelBackgroundX, panelBackgroundY;
    int16_t handwritingAreaX, handwritingAreaY, handwritingAreaWidth, handwritingAreaHeight;
    int16_t writingPad1X, writingPad1Y, writingPad1Width, writingPad1Height;
    int16_t writingPad2X, writingPad2Y, writingPad2Width, writingPad2Height;
    int16_t modeKeyX, modeKeyY;
    int16_t clearKeyX, clearKeyY;
    int16_t spaceKeyX, spaceKeyY;                  // handwriting mode and first layout
    int16_t spaceKeyKeyboardX, spaceKeyKeyboardY;  // the other three modes
    int16_t backspaceKeyX, backspaceKeyY;
    int16_t hideKeyX, hideKeyY;
    int16_t spareKeyX, spareKeyY;
    int16_t searchKeyX, searchKeyY;
    int16_t handwritingCandidateWidth, handwritingCandidateHeight;
    int16_t handwritingCandidateX[INPUT_PANEL_CANDIDATE_SLOTS];
    int16_t handwritingCandidateY[INPUT_PANEL_CANDIDATE_SLOTS];
    int16_t handwritingCandidateCount;  // shown in the handwriting mode
    // The key groups of a text field, counted from the panel's first slot + panelGroupOffset.
    int16_t panelGroupOffset;
    int16_t handwritingWindowCount, writingPadCount, textFieldCount, functionKeyCount;
    int16_t letterKeyCount, digitKeyCount, symbolKeyCount, strokeKeyCount;
};

// The letter keyboard and the digit and symbol keyboard share 26 grid positions: letter i
// at position i, digit d at d, symbol s at 10 + s. Every key of a keyboard has the size
// given here, whatever its pictures' sizes.
struct SoftKeyboardGeometry {
    int16_t letterKeyWidth, letterKeyHeight;
    int16_t letterKeyX[SOFT_KEYBOARD_KEYS], letterKeyY[SOFT_KEYBOARD_KEYS];
    int16_t digitKeyWidth, digitKeyHeight;
    int16_t digitKeyX[10], digitKeyY[10];
    int16_t symbolKeyWidth, symbolKeyHeight;
    int16_t symbolKeyX[16], symbolKeyY[16];
};

// The stroke keyboard (panel slots 78..113) and where the panel draws the entered strokes
// and the candidate texts, which are not the slots' own positions. Candidate slots past
// the page size have no position.
struct StrokeKeyboardGeometry {
    int16_t strokeBackgroundX, strokeBackgroundY;
    int16_t strokeDisplayX, strokeDisplayY;
    int16_t strokeKeyX[STROKE_KEYS], strokeKeyY[STROKE_KEYS];
    int16_t strokeCandidateX[STROKE_CANDIDATE_SLOTS], strokeCandidateY[STROKE_CANDIDATE_SLOTS];
    int16_t strokeCandidatesPerPage;
    int16_t prevPageKeyX, prevPageKeyY;
    int16_t nextPageKeyX, nextPageKeyY;
    int16_t strokeSequenceX, strokeSequenceY, strokeSequenceStep;
    int16_t strokeCandidateTextX, strokeCandidateTextY;
    int16_t strokeCandidateTextPitch, strokeCandidateTextRowOffset;
    int16_t strokeCandidateTextSize;
};

// The keyword search: title band with back, map and the keyword box, the search-menu and
// region buttons below it, the result list (its rectangle and rows follow the panel's
// mode) and the input panel.
struct KeywordSearchGeometry {
    int16_t backButtonX, backButtonY;
    int16_t mapButtonX, mapButtonY;
    int16_t regionButtonX, regionButtonY;
    int16_t searchMenuButtonX, searchMenuButtonY;
    uint32_t titleColour;
    int16_t textSize;
    int16_t keywordTextX, keywordTextY, keywordTextWidth, keywordTextHeight;
    uint32_t keywordTextColour;
    int16_t listX, listY, listWidth, listHeight;
    int16_t rowsPerPage, rowsPanelHidden, rowsWithKeyboard;
    int16_t padListWidth, padListHeight;
    int16_t rowsBesidePad;
};

// The popup the keyword search opens over itself while its setting is on.
struct SearchTogglePopupGeometry {
    int16_t popupX, popupY;
    int16_t closeButtonX, closeButtonY;
    int16_t switchButtonX, switchButtonY;
};

// The itinerary: three manoeuvre rows with their page buttons in a column to their right,
// the two action buttons, and the two summary boxes above the rows. Row i stands at
// firstRowY + i x (row picture height + rowGap); its text box runs from the text offset to
// the row's bottom-right corner.
struct ItineraryGeometry {
    int16_t backButtonX, backButtonY;
    int16_t mapButtonX, mapButtonY;
    int16_t previousPageButtonX, previousPageButtonY;
    int16_t nextPageButtonX, nextPageButtonY;
    int16_t showOnMapButtonX, showOnMapButtonY;
    int16_t addPointButtonX, addPointButtonY;
    int16_t rowX, firstRowY, rowGap, rowsPerPage;
    uint8_t firstRowSlot;
    int16_t turnPictureOffsetX, turnPictureOffsetY;
    int16_t rowTextOffsetX, rowTextOffsetY;
    int16_t rowTextSize;
    uint32_t rowTextColour;
    int16_t totalDistanceX, totalDistanceY, totalDistanceWidth, totalDistanceHeight;
    int16_t totalTimeX, totalTimeY, totalTimeWidth, totalTimeHeight;
    uint32_t summaryTextColour;
};

// The help picture viewer: its exit button, once for the main map topic and once shared by
// the other three topics. Its hotspots have no values of their own: they take the places of
// the pictured screens' elements from those screens' records.
struct HelpPictureViewerGeometry {
    int16_t exitButtonX, exitButtonY;
    int16_t topicExitButtonX, topicExitButtonY;
};

// The help tour: the exit button, the step pictures' origin and one hotspot per step, each
// the size of the element it stands for (step 12's covers the screen).
struct HelpTourGeometry {
    int16_t exitButtonX, exitButtonY;
    int16_t stepPictureOrigin;
    int16_t hotspot1X, hotspot1Y, hotspot2X, hotspot2Y, hotspot3X, hotspot3Y;
    int16_t hotspot4X, hotspot4Y, hotspot5X, hotspot5Y, hotspot6X, hotspot6Y;
    int16_t hotspot7X, hotspot7Y, hotspot8X, hotspot8Y, hotspot9X, hotspot9Y;
    int16_t hotspot10X, hotspot10Y, hotspot11X, hotspot11Y, hotspot12X, hotspot12Y;
};
