// The screens of the program: one row of the screen table per screen id, each defined in
// the screen's own file under map/, destinations/ or settings/, and the list that gathers
// them in table order (scr_list.cpp, which answers qdx_hmi_ScreenTable). A new screen fills
// in its row's handlers where the row is; scr_blank.cpp is the skeleton to start from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/hmi.h"

// Map screens (screens/map/).
extern const ScreenEntry qdx_scr_MainMapScreen;
extern const ScreenEntry qdx_scr_TrackFollowMapScreen;
extern const ScreenEntry qdx_scr_RouteDemoScreen;
extern const ScreenEntry qdx_scr_MapBrowseScreen;
extern const ScreenEntry qdx_scr_StoredPlaceMapScreen;
extern const ScreenEntry qdx_scr_GpsStatusScreen;
extern const ScreenEntry qdx_scr_PointOnMapScreen;
extern const ScreenEntry qdx_scr_PointOnMapScreen670300;
extern const ScreenEntry qdx_scr_PointOnMapScreen660600;
extern const ScreenEntry qdx_scr_PointOnMapScreen670100;
extern const ScreenEntry qdx_scr_ResultsOnMapScreen;
extern const ScreenEntry qdx_scr_ResultsOnMapScreen660500;
extern const ScreenEntry qdx_scr_ResultsOnMapScreen660700;
extern const ScreenEntry qdx_scr_ResultsOnMapScreen660800;
extern const ScreenEntry qdx_scr_ResultsOnMapScreen661200;
extern const ScreenEntry qdx_scr_ResultsOnMapScreen661300;
extern const ScreenEntry qdx_scr_ResultsOnMapScreen661400;
extern const ScreenEntry qdx_scr_ResultsOnMapScreen661500;
extern const ScreenEntry qdx_scr_ItineraryPointMapScreen;
extern const ScreenEntry qdx_scr_BluetoothDeviceScreen;
extern const ScreenEntry qdx_scr_RoadChoiceScreen;

// Destination, route and track screens (screens/destinations/).
extern const ScreenEntry qdx_scr_CategorySearchScreen;
extern const ScreenEntry qdx_scr_RegionChoiceScreen;
extern const ScreenEntry qdx_scr_StoredPlacesScreen;
extern const ScreenEntry qdx_scr_RoutePlanScreen;
extern const ScreenEntry qdx_scr_RouteListScreen;
extern const ScreenEntry qdx_scr_RouteImportScreen;
extern const ScreenEntry qdx_scr_RouteExportScreen;
extern const ScreenEntry qdx_scr_TrackListScreen;
extern const ScreenEntry qdx_scr_TrackImportScreen;
extern const ScreenEntry qdx_scr_TrackExportScreen;
extern const ScreenEntry qdx_scr_SearchMenuScreen;
extern const ScreenEntry qdx_scr_QuickNearbyScreen;
extern const ScreenEntry qdx_scr_PlaceAlertScreen;
extern const ScreenEntry qdx_scr_PlaceEditScreen;
extern const ScreenEntry qdx_scr_PlaceMapScreen;
extern const ScreenEntry qdx_scr_PlaceGroupsScreen;
extern const ScreenEntry qdx_scr_GroupChoiceScreen;
extern const ScreenEntry qdx_scr_PlaceImportScreen;
extern const ScreenEntry qdx_scr_ItineraryScreen;
extern const ScreenEntry qdx_scr_RouteMenuScreen;
extern const ScreenEntry qdx_scr_DistrictBrowseScreen;
extern const ScreenEntry qdx_scr_StoredPlaceSearchScreen;
extern const ScreenEntry qdx_scr_RecentDestinationsScreen;
extern const ScreenEntry qdx_scr_KeywordSearchScreen;
extern const ScreenEntry qdx_scr_NameSearchScreen;
extern const ScreenEntry qdx_scr_CrossingSearchScreen;
extern const ScreenEntry qdx_scr_TransitCityChoiceScreen;
extern const ScreenEntry qdx_scr_TransitStopSearchScreen;
extern const ScreenEntry qdx_scr_NearbyPoiResultsScreen;
extern const ScreenEntry qdx_scr_CityKeywordSearchScreen;
extern const ScreenEntry qdx_scr_CityChoiceScreen;

// Menus, settings, help and dialogs (screens/settings/).
extern const ScreenEntry qdx_scr_MainMenuScreen;
extern const ScreenEntry qdx_scr_VoiceDialectScreen;
extern const ScreenEntry qdx_scr_MapPoiClassesScreen;
extern const ScreenEntry qdx_scr_AboutScreen;
extern const ScreenEntry qdx_scr_SettingsMenuScreen;
extern const ScreenEntry qdx_scr_DisplaySettingsScreen;
extern const ScreenEntry qdx_scr_RoutePreferenceScreen;
extern const ScreenEntry qdx_scr_SoundSettingsScreen;
extern const ScreenEntry qdx_scr_SearchRadiusScreen;
extern const ScreenEntry qdx_scr_SpeedAlertSettingsScreen;
extern const ScreenEntry qdx_scr_AddressVoiceSettingsScreen;
extern const ScreenEntry qdx_scr_StartupNoticeScreen;
extern const ScreenEntry qdx_scr_GpsSourceScreen;
extern const ScreenEntry qdx_scr_GpsPortScreen;
extern const ScreenEntry qdx_scr_NameEditScreen;
extern const ScreenEntry qdx_scr_MapPointPoiListScreen;
extern const ScreenEntry qdx_scr_PoiDetailScreen;
extern const ScreenEntry qdx_scr_ConfirmBoxScreen;
extern const ScreenEntry qdx_scr_ActionConfirmBoxScreen;
extern const ScreenEntry qdx_scr_MessageBoxScreen;
extern const ScreenEntry qdx_scr_SkinSettingsScreen;
extern const ScreenEntry qdx_scr_NavigationMenuScreen;
extern const ScreenEntry qdx_scr_SearchTogglePopupScreen;
extern const ScreenEntry qdx_scr_QuickPlaceEditScreen;
extern const ScreenEntry qdx_scr_QuickPlacesScreen;
extern const ScreenEntry qdx_scr_RouteModePopupScreen;
extern const ScreenEntry qdx_scr_HelpTopicsScreen;
extern const ScreenEntry qdx_scr_HelpPictureViewerScreen;
extern const ScreenEntry qdx_scr_HelpMenuScreen;
extern const ScreenEntry qdx_scr_HelpWalkthroughScreen;
extern const ScreenEntry qdx_scr_HelpPagesScreen;
extern const ScreenEntry qdx_scr_HelpTopicListScreen;
extern const ScreenEntry qdx_scr_HelpTopicPageScreen;
extern const ScreenEntry qdx_scr_GuidePromptOptionsScreen;
extern const ScreenEntry qdx_scr_NavigationOptionsScreen;
extern const ScreenEntry qdx_scr_SearchOptionsScreen;
extern const ScreenEntry qdx_scr_OrientationSettingsScreen;
extern const ScreenEntry qdx_scr_ImportConflictPopupScreen;

// The blank screen of scr_blank.cpp: not in the program's table, a skeleton to copy.
extern const ScreenEntry qdx_scr_BlankScreen;

// ---- what screens call of each other (each opener stores the caller and the argument and
// enters the screen; the caller then returns the screen's id)
int32_t qdx_scr_MainMapOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_MainMenuOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_StartupNoticeEnter();
int32_t qdx_scr_HelpMenuOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_HelpPagesOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_HelpTopicListOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_HelpTopicPageOpen(int32_t callerId, intptr_t question);
int32_t qdx_scr_HelpWalkthroughOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_HelpTopicsOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_HelpPictureViewerOpen(int32_t callerId, intptr_t topic);
int32_t qdx_scr_AboutOpen(int32_t callerId, intptr_t argument);
// Whether names can be typed on this unit (both text-entry switches of the device set): the
// name editor is offered only then.
bool qdx_scr_TextEntry();
// The map-data version text (7 characters of the map header's version, empty without a map).
void qdx_scr_AboutFormatDataVersion(uint16_t* out, size_t units);
// Sets the footer-notice flag when the map-data version text holds "T" or "t".
void qdx_scr_AboutCheckVersionMarker();
// The message boxes: the opener fills qdx_scr_State()->dialog first; buttons 1 or 2.
int32_t qdx_scr_MessageBoxShow(int32_t openerId, int32_t buttons);
int32_t qdx_scr_ConfirmBoxShow(int32_t openerId, int32_t buttons);
int32_t qdx_scr_ActionConfirmBoxShow(int32_t openerId, int32_t followUp);
// The popups; the opener returns the popup's id afterwards.
int32_t qdx_scr_ImportConflictPopupOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_RouteModePopupOpen(int32_t callerId, intptr_t argument);
// The route mode popup left without an answer (a shared key, the return to the map): a
// route question it was asked for is over, as its cancel ends it.
void qdx_scr_RouteModePopupAbandon();
int32_t qdx_scr_SearchTogglePopupOpen(int32_t callerId, intptr_t argument);

// Screen ids the screens name.
enum : int32_t {
    SCREEN_MAIN_MAP = 650100,
    SCREEN_ROUTE_DEMO = 650500,
    SCREEN_MAIN_MENU = 770000,
    SCREEN_STARTUP_NOTICE = 870000,
    SCREEN_MESSAGE_BOX = 800002,
    SCREEN_CONFIRM_BOX = 800001,
    SCREEN_ACTION_CONFIRM_BOX = 800011,
    SCREEN_PLACE_EDIT = 680003,
    SCREEN_HELP_MENU = 99999906,
    SCREEN_HELP_PAGES = 881104,
    SCREEN_HELP_TOPIC_LIST = 881105,
    SCREEN_HELP_TOPIC_PAGE = 881106,
    SCREEN_HELP_WALKTHROUGH = 881103,
    SCREEN_HELP_TOPICS = 99999907,
    SCREEN_HELP_VIEWER = 99999908,
    SCREEN_ABOUT = 770605,
    SCREEN_IMPORT_CONFLICT = 99999910,
    SCREEN_ROUTE_MODE = 99999905,
    SCREEN_SEARCH_TOGGLE = 99999902,
    SCREEN_KEYWORD_SEARCH = 770016,
};
