// Every screen reached as a user reaches it, in every screen size the layouts serve: from the
// main map through the menus (or through the one screen that opens it), a frame taken and
// checked, and back to the main map with back or map. One run of the program per size walks
// the whole table; each size is a test of its own (a ctest entry each), so that the walk
// stays within the time a sanitizer build gives one test.
//
// The table below has one row per id of the program's screen table, and it is the one place
// that says which screens are not walked and why. A screen whose handlers are still to come
// draws nothing; its row is NOT_YET_DRAWN and keeps the way to it, so that once the screen
// is drawn its row changes to WALKED (the table check fails until it does). A few ids share
// another row's handlers and are never opened themselves.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "input/ime.h"
#include "layouts/lay.h"
#include "platform/qdx_plat.h"
#include "routing/rp.h"
#include "screens/map/scr_gps.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

enum Reach {
    WALKED,           // reached, framed and left again
    NOT_YET_DRAWN,    // its handlers are still to come: the row makes the id known and draws nothing
    SHARES_HANDLERS,  // a second id of another row's handlers, which every caller opens by that row's id
    NOT_IN_MENUS,     // drawn, but nothing a user can reach from the menus opens it
};


struct Row {
    int32_t id;
    const char* name;
    Reach reach;
    std::vector<Step> path;  // from the main map; the last step shows the screen ("@": a point on the map)
    std::vector<Step> home;  // from the screen back to the main map
    const char* why = "";    // for a row that is not reached from the menus
    std::function<void()> before{};  // set-up, run on the main map before the path
};

// Rows walked: the screens reached from the menus, and those opened from their caller by
// the walk itself (a row that is not in the menus or shares handlers, given a path).
bool walked(const Row& row)
{
    if (row.reach == WALKED) return true;
    return (row.reach == NOT_IN_MENUS || row.reach == SHARES_HANDLERS) && !row.path.empty();
}

constexpr int32_t kMainMap = 650100, kStartupNotice = 870000;

// The sizes with a layout set, portrait and landscape.
const std::pair<int, int> kSizes[] = {{240, 320}, {240, 400}, {320, 240}, {400, 234}, {400, 240}, {480, 234},
                                      {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};

int32_t Deg(double d) { return (int32_t)(d * 3600000.0 + 0.5); }

NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }

void setName(uint16_t* out, const char16_t* name)
{
    std::memset(out, 0, 40);
    for (int i = 0; name[i] && i < 19; ++i) out[i] = (uint16_t)name[i];
}

// One place "P1" in the first default group, at the point the map screens pick.
const int32_t kPlaceX = Deg(113.95), kPlaceY = Deg(22.52);
StoredPlace placeP1()
{
    StoredPlace p{};
    p.x = kPlaceX;
    p.y = kPlaceY;
    setName(p.name, u"P1");
    p.iconIndex = 1;
    p.groupId = 1;
    return p;
}

void seedPlace()
{
    AddressBook* b = qdx_hmi_System()->book;
    std::memset(b->places, 0, sizeof b->places);
    b->places[0] = placeP1();
    b->count = 1;
    params()->chosenX = kPlaceX;
    params()->chosenY = kPlaceY;
}

// The exchange file holds P1 (written from the book), and the book keeps it: an import
// then has one record whose name is taken.
void exportSeededPlace()
{
    seedPlace();
    EXPECT_EQ(qdx_hmi_ExportAddrBook(qdx_hmi_ParamFilesOfRun()), 1);
}

// One saved route and one stored track, for the lists that need a row to export.
void seedRoute()
{
    RouteStore* r = qdx_hmi_System()->routes;
    std::memset(r->routes, 0, sizeof r->routes);
    SavedRoute& one = r->routes[0];
    setName(one.name, u"R1");
    one.start = RouteWaypoint{Deg(113.90), Deg(22.50), {}, 1};
    one.destination = RouteWaypoint{Deg(114.02), Deg(22.54), {}, 1};
    one.preference = 1;
    r->count = 1;
}

void seedTrack()
{
    TrackRecord& t = qdx_hmi_System()->tracks->slots[0];
    t = TrackRecord{};
    setName(t.name, u"T1");
    t.pointCount = 2;
    t.points[0] = TrackPoint{Deg(113.90), Deg(22.50)};
    t.points[1] = TrackPoint{Deg(113.91), Deg(22.50)};
    qdx_hmi_System()->tracks->count = 1;
}

// The vehicle on the test map's road grid, the map centred across town: the point the
// search menu's map entry shows makes a route from the vehicle.
void vehicleAndPointApart(int16_t askRouteMode)
{
    NaviContext* ctx = qdx_hmi_Context();
    ctx->position->x = Deg(113.90);
    ctx->position->y = Deg(22.50);
    params()->askRouteMode = askRouteMode;
    params()->routeMenuAfterCalc = 1;
    params()->chosenX = Deg(114.02);
    params()->chosenY = Deg(22.54);
}

// The place editor shows the picked point under the name of the stored place next to it.
Step nameAsP1(const std::string& input)
{
    return {input, 0, [] {
                StoredPlace& e = qdx_scr_State()->places.editBuffer;
                setName(e.name, u"P1");
                e.x = kPlaceX;
                e.y = kPlaceY;
            }};
}

// From the main map to a chosen point on the map: keyword search, its menu, the map entry;
// the steps after it start from the point's bar opened (it opens compact).
std::vector<Step> toPointOnMap(std::vector<Step> more = {})
{
    std::vector<Step> p = {{"tap 10"}, {"tap 3"}, {"tap 7"}};
    if (!more.empty()) {
        // The screen keeps its bar as the last row left it: each row opens it from compact.
        p.push_back({"wait 0", 0, [] { qdx_scr_RouteScreens()->pointOnMap.barExpanded = false; }});
        p.push_back({"tap 5"});
    }
    p.insert(p.end(), more.begin(), more.end());
    return p;
}
std::vector<Step> toSecondSearchPage(std::vector<Step> more)
{
    std::vector<Step> p = {{"tap 10"}, {"tap 3"}, {"tap 3"}};
    p.insert(p.end(), more.begin(), more.end());
    return p;
}

// A screen no menu opens is opened as its one caller would open it, from that caller (the
// screen shown is seen after the next step).
Step openFrom(int32_t caller, int32_t id, intptr_t argument)
{
    return {"wait 0", 0, [=] {
                qdx_hmi_SetCurrentScreenId(qdx_hmi_OpenScreen(caller, id, argument));
                qdx_hmi_RedrawCurrentScreen();
            }};
}

// The nearby results of the first category, and the map of their results opened under `id`.
std::vector<Step> toNearbyResultsMap(int32_t id)
{
    return {{"tap 11"}, {"tap 3"}, openFrom(776655, id, 0), {"wait 0"}};
}

// The table, in the order of the walk (the route screens last: a planned route changes the
// main map). Slots are the buttons' places in the shared store.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        {kStartupNotice, "StartupNoticeScreen", WALKED, {}, {{"tap 0"}}},
        {kMainMap, "MainMapScreen", WALKED, {{"wait 0"}}, {}},
        {770606, "GpsStatusScreen", WALKED, {{"tap 2"}}, {{"key ESCAPE"}}},
        {660001, "MapBrowseScreen", WALKED, {{"pen down @"}, {"wait 600"}, {"pen up @"}}, {{"key ESCAPE"}}},
        {836766, "NavigationMenuScreen", WALKED, {{"tap 12"}}, {{"tap 7"}}},
        {99999904, "QuickPlacesScreen", WALKED, {{"tap 12"}, {"tap 2"}}, {{"tap 1"}}},
        {99999903, "QuickPlaceEditScreen", WALKED, {{"tap 12"}, {"tap 2"}, {"tap 6"}}, {{"tap 9"}, {"tap 1"}}},
        // ---- the main menu, help, leaving
        {770000, "MainMenuScreen", WALKED, {{"tap 9"}}, {{"tap 0"}}},
        {99999906, "HelpMenuScreen", WALKED, {{"tap 9"}, {"tap 6"}}, {{"key ESCAPE"}, {"tap 0"}}},
        {881104, "HelpPagesScreen", WALKED, {{"tap 9"}, {"tap 6"}, {"tap 6"}},
         {{"key ESCAPE"}, {"key ESCAPE"}, {"tap 0"}}},
        {881105, "HelpTopicListScreen", WALKED, {{"tap 9"}, {"tap 6"}, {"tap 5"}},
         {{"key ESCAPE"}, {"key ESCAPE"}, {"tap 0"}}},
        {881106, "HelpTopicPageScreen", WALKED, {{"tap 9"}, {"tap 6"}, {"tap 5"}, {"tap 4"}},
         {{"key ESCAPE"}, {"key ESCAPE"}, {"key ESCAPE"}, {"tap 0"}}},
        {881103, "HelpWalkthroughScreen", WALKED, {{"tap 9"}, {"tap 6"}, {"tap 2"}},
         {{"key ESCAPE"}, {"key ESCAPE"}, {"tap 0"}}},
        {99999907, "HelpTopicsScreen", WALKED, {{"tap 9"}, {"tap 6"}, {"tap 3"}},
         {{"key ESCAPE"}, {"key ESCAPE"}, {"tap 0"}}},
        {99999908, "HelpPictureViewerScreen", WALKED, {{"tap 9"}, {"tap 6"}, {"tap 3"}, {"tap 4"}},
         {{"key ESCAPE"}, {"key ESCAPE"}, {"key ESCAPE"}, {"tap 0"}}},
        {770605, "AboutScreen", WALKED, {{"tap 9"}, {"tap 6"}, {"tap 4"}}, {{"key ESCAPE"}, {"key ESCAPE"}, {"tap 0"}}},
        {800002, "MessageBoxScreen", WALKED, {{"tap 9"}, {"tap 7"}}, {{"key ESCAPE"}, {"tap 0"}}},
        // ---- settings
        {770700, "SettingsMenuScreen", WALKED, {{"tap 9"}, {"tap 5"}}, {{"tap 0"}}},
        {770701, "DisplaySettingsScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 2"}}, {{"key ESCAPE"}, {"tap 0"}}},
        {770703, "SoundSettingsScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 3"}}, {{"key ESCAPE"}, {"tap 0"}}},
        {770702, "RoutePreferenceScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 4"}}, {{"key ESCAPE"}, {"tap 0"}}},
        {770076, "VoiceDialectScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 5"}}, {{"key ESCAPE"}, {"tap 0"}}},
        {99999901, "SkinSettingsScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 6"}}, {{"key ESCAPE"}, {"tap 0"}}},
        {770708, "SpeedAlertSettingsScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 8"}},
         {{"key ESCAPE"}, {"tap 0"}}},
        {777100, "MapPoiClassesScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 9"}},
         {{"key ESCAPE"}, {"tap 0"}}},
        {881101, "NavigationOptionsScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 10"}},
         {{"key ESCAPE"}, {"tap 0"}}},
        {881102, "SearchOptionsScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 11"}},
         {{"key ESCAPE"}, {"tap 0"}}},
        {770709, "AddressVoiceSettingsScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 12"}},
         {{"key ESCAPE"}, {"tap 0"}}},
        {800004, "GpsPortScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 13"}, {"tap 14"}},
         {{"key ESCAPE"}, {"tap 0"}}},
        {800005, "GpsSourceScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 13"}, {"tap 14"}},
         {{"key ESCAPE"}, {"tap 0"}}, "", [] { qdx_hmi_DeviceConfig()->gpsReaderChoice = 1; }},
        {800003, "BluetoothDeviceScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 13"}, {"tap 14"}, {"tap 1"}},
         {{"key ESCAPE"}, {"tap 0"}}, "", [] { qdx_hmi_DeviceConfig()->gpsReaderChoice = 1; }},
        {881100, "GuidePromptOptionsScreen", WALKED, {{"tap 9"}, {"tap 5"}, {"tap 7"}, {"tap 13"}, {"tap 15"}},
         {{"key ESCAPE"}, {"tap 0"}}, "", [] { qdx_hmi_DeviceConfig()->gpsReaderChoice = 0; }},
        {830077, "OrientationSettingsScreen", NOT_IN_MENUS,
         {{"tap 9"}, {"tap 5"}, openFrom(770700, 830077, 0), {"wait 0"}},
         {{"key ESCAPE"}, {"tap 0"}},
         "the settings menu lays its tile out as an empty disabled tile, and nothing else opens it: "
         "opened as the settings menu would"},
        // ---- the address book
        {680500, "PlaceGroupsScreen", WALKED, {{"tap 9"}, {"tap 3"}}, {{"tap 1"}}},
        // A new group is named in the editor on a unit with text entry.
        {800008, "NameEditScreen", WALKED, {{"tap 9"}, {"tap 3"}, {"tap 3"}},
         {{"key ESCAPE"}, {"tap 1", 0, [] { qdx_hmi_DeviceConfig()->slot17 = qdx_hmi_DeviceConfig()->slot18 = 0; }}},
         "", [] { qdx_hmi_DeviceConfig()->slot17 = qdx_hmi_DeviceConfig()->slot18 = 2; }},
        {770500, "StoredPlacesScreen", WALKED, {{"tap 9"}, {"tap 3"}, {"tap 10"}, {"tap 2"}}, {{"tap 5"}}, "",
         seedPlace},
        {800001, "ConfirmBoxScreen", WALKED, {{"tap 9"}, {"tap 3"}, {"tap 10"}, {"tap 2"}, {"tap 2"}},
         {{"key ESCAPE"}, {"tap 5"}}, "", seedPlace},
        {770503, "StoredPlaceMapScreen", WALKED,
         {{"tap 9"}, {"tap 3"}, {"tap 10"}, {"tap 2"}, {"tap 9"}, {"tap 3"}}, {{"key ESCAPE"}, {"tap 5"}}, "",
         seedPlace},
        {680700, "PlaceImportScreen", WALKED, {{"tap 9"}, {"tap 3"}, {"tap 6"}}, {{"tap 3"}}, "", exportSeededPlace},
        {99999910, "ImportConflictPopupScreen", WALKED, {{"tap 9"}, {"tap 3"}, {"tap 6"}, {"tap 4"}, {"tap 0"}},
         {{"tap 5"}, {"tap 3"}}, "", exportSeededPlace},
        {680003, "PlaceEditScreen", WALKED, toPointOnMap({{"tap 8"}}), {{"tap 2"}}},
        {800011, "ActionConfirmBoxScreen", WALKED, toPointOnMap({nameAsP1("tap 8"), {"tap 0"}}),
         {{"key ESCAPE"}, {"tap 1"}}, "", seedPlace},
        {680200, "PlaceAlertScreen", WALKED, toPointOnMap({{"tap 8"}, {"tap 8"}}), {{"tap 2"}}},
        {680004, "PlaceMapScreen", WALKED, toPointOnMap({{"tap 8"}, {"tap 10"}}), {{"tap 0"}}},
        // Saving the picked point as a new place asks for its group.
        {680600, "GroupChoiceScreen", WALKED, toPointOnMap({{"tap 8"}, {"tap 0"}}), {{"tap 1"}}},
        // ---- tracks
        {770602, "TrackListScreen", WALKED, {{"tap 9"}, {"tap 4"}}, {{"tap 7"}}},
        // The exchange file the import reads is the one the export writes: its first row ticked.
        {770621, "TrackImportScreen", WALKED,
         {{"tap 9"}, {"tap 4"}, {"tap 5"}, {"tap 7"}, {"tap 0"}, {"key ENTER"}, {"tap 4"}}, {{"tap 1"}}, "", seedTrack},
        {770603, "TrackExportScreen", WALKED, {{"tap 9"}, {"tap 4"}, {"tap 5"}}, {{"key ESCAPE"}, {"tap 7"}}, "",
         seedTrack},
        {650200, "TrackFollowMapScreen", WALKED, {{"tap 9"}, {"tap 4"}, {"tap 11"}, {"tap 0"}}, {{"tap 10"}, {"tap 7"}},
         "", seedTrack},
        // ---- search
        {770016, "KeywordSearchScreen", WALKED, {{"tap 10"}}, {{"tap 1"}}},
        {99999902, "SearchTogglePopupScreen", WALKED, {{"key F12"}}, {{"tap 0"}, {"tap 1"}}, "",
         [] {
             params()->searchPopupSwitch = 1;
             params()->panelType = PANEL_LETTERS;
         }},
        {770121, "RegionChoiceScreen", WALKED, {{"tap 10"}, {"tap 2"}}, {{"tap 1"}}, "",
         [] { params()->searchPopupSwitch = 0; }},
        {770604, "SearchMenuScreen", WALKED, {{"tap 10"}, {"tap 3"}}, {{"tap 1"}}},
        {770018, "CrossingSearchScreen", WALKED, {{"tap 10"}, {"tap 3"}, {"tap 5"}}, {{"tap 1"}}},
        {770105, "RecentDestinationsScreen", WALKED, {{"tap 10"}, {"tap 3"}, {"tap 6"}}, {{"tap 0"}}},
        {660300, "PointOnMapScreen", WALKED, toPointOnMap(), {{"tap 4"}, {"tap 1"}}},
        {660600, "PointOnMapScreen", SHARES_HANDLERS, {{"tap 10"}, {"tap 3"}, openFrom(770604, 660600, 6), {"wait 0"}},
         {{"tap 4"}, {"tap 1"}},
         "every caller opens the point on the map as 660300: opened under this id as the search menu would"},
        {670100, "PointOnMapScreen", SHARES_HANDLERS, {{"tap 10"}, {"tap 3"}, openFrom(770604, 670100, 6), {"wait 0"}},
         {{"tap 4"}, {"tap 1"}},
         "every caller opens the point on the map as 660300: opened under this id as the search menu would"},
        {670300, "PointOnMapScreen", SHARES_HANDLERS, {{"tap 10"}, {"tap 3"}, openFrom(770604, 670300, 6), {"wait 0"}},
         {{"tap 4"}, {"tap 1"}},
         "every caller opens the point on the map as 660300: opened under this id as the search menu would"},
        {770300, "CategorySearchScreen", WALKED, {{"tap 10"}, {"tap 3"}, {"tap 9"}}, {{"tap 1"}}},
        {800006, "DistrictBrowseScreen", WALKED, {{"tap 10"}, {"tap 3"}, {"tap 10"}}, {{"tap 1"}}},
        {770104, "StoredPlaceSearchScreen", WALKED, toSecondSearchPage({{"tap 8"}}), {{"tap 1"}}},
        {770017, "NameSearchScreen", WALKED, toSecondSearchPage({{"tap 11"}}), {{"tap 1"}}},
        {881107, "CityKeywordSearchScreen", WALKED, toSecondSearchPage({{"tap 12"}}), {{"tap 1"}}},
        {881108, "CityChoiceScreen", WALKED, toSecondSearchPage({{"tap 12"}, {"tap 2"}}), {{"key ESCAPE"}, {"tap 1"}}},
        {660003, "TransitStopSearchScreen", WALKED, toSecondSearchPage({{"tap 14"}}), {{"tap 1"}}},
        {660002, "TransitCityChoiceScreen", WALKED, toSecondSearchPage({{"tap 14"}, {"tap 2"}}),
         {{"key ESCAPE"}, {"tap 1"}}},
        {770642, "QuickNearbyScreen", WALKED, {{"tap 11"}}, {{"tap 0"}}},
        {770707, "SearchRadiusScreen", WALKED, {{"tap 11"}, {"tap 2"}}, {{"tap 13"}, {"tap 0"}}},
        {776655, "NearbyPoiResultsScreen", WALKED, {{"tap 11"}, {"tap 3"}}, {{"tap 1"}}},
        {660400, "ResultsOnMapScreen", NOT_IN_MENUS, toNearbyResultsMap(660400), {{"key ESCAPE"}, {"tap 1"}},
         "opened on the nearby result the user picks; the test map has none to pick: opened as the results would"},
        {660500, "ResultsOnMapScreen", SHARES_HANDLERS, toNearbyResultsMap(660500), {{"key ESCAPE"}, {"tap 1"}},
         "a second id of the results on the map: opened under this id as the nearby results would"},
        {660700, "ResultsOnMapScreen", SHARES_HANDLERS, toNearbyResultsMap(660700), {{"key ESCAPE"}, {"tap 1"}},
         "a second id of the results on the map: opened under this id as the nearby results would"},
        {660800, "ResultsOnMapScreen", SHARES_HANDLERS, toNearbyResultsMap(660800), {{"key ESCAPE"}, {"tap 1"}},
         "a second id of the results on the map: opened under this id as the nearby results would"},
        {661200, "ResultsOnMapScreen", SHARES_HANDLERS, toNearbyResultsMap(661200), {{"key ESCAPE"}, {"tap 1"}},
         "a second id of the results on the map: opened under this id as the nearby results would"},
        {661300, "ResultsOnMapScreen", SHARES_HANDLERS, toNearbyResultsMap(661300), {{"key ESCAPE"}, {"tap 1"}},
         "a second id of the results on the map: opened under this id as the nearby results would"},
        {661400, "ResultsOnMapScreen", SHARES_HANDLERS, toNearbyResultsMap(661400), {{"key ESCAPE"}, {"tap 1"}},
         "a second id of the results on the map: opened under this id as the nearby results would"},
        {661500, "ResultsOnMapScreen", SHARES_HANDLERS, toNearbyResultsMap(661500), {{"key ESCAPE"}, {"tap 1"}},
         "a second id of the results on the map: opened under this id as the nearby results would"},
        {800000, "MapPointPoiListScreen", NOT_IN_MENUS,
         {{"tap 10"}, {"tap 3"}, {"tap 7"}, openFrom(660300, 800000, 0), {"wait 0"}}, {{"tap 0"}, {"tap 4"}, {"tap 1"}},
         "opened by the pen on points of interest of a map screen; the test map has none: opened as the point screen "
         "would"},
        {800009, "PoiDetailScreen", NOT_IN_MENUS,
         {{"tap 10"}, {"tap 3"}, {"tap 7"}, openFrom(660300, 800009, 0), {"wait 0"}},
         {{"key ESCAPE"}, {"tap 4"}, {"tap 1"}},
         "opened by the pen on a point of interest of a map screen; the test map has none: opened as the point "
         "screen would"},
        // ---- routes
        {770400, "RoutePlanScreen", WALKED, {{"tap 9"}, {"tap 2"}}, {{"tap 3"}}},
        {770401, "RouteListScreen", WALKED, {{"tap 9"}, {"tap 2"}, {"tap 15"}}, {{"tap 1"}}},
        {770403, "RouteExportScreen", WALKED, {{"tap 9"}, {"tap 2"}, {"tap 15"}, {"tap 6"}},
         {{"key ESCAPE"}, {"tap 1"}},
         "", seedRoute},
        // The exchange file the import reads is the one the export writes: its first row ticked.
        {770402, "RouteImportScreen", WALKED,
         {{"tap 9"}, {"tap 2"}, {"tap 15"}, {"tap 6"}, {"tap 7"}, {"tap 0"}, {"key ENTER"}, {"tap 5"}}, {{"tap 3"}}, "",
         seedRoute},
        {99999905, "RouteModePopupScreen", WALKED, toPointOnMap({{"tap 6"}}), {{"tap 6"}, {"tap 1"}}, "",
         [] { vehicleAndPointApart(1); }},
        {698068, "RouteMenuScreen", WALKED, toPointOnMap({{"tap 6"}}), {{"tap 1"}}, "",
         [] { vehicleAndPointApart(0); }},
        {650500, "RouteDemoScreen", WALKED, toPointOnMap({{"tap 6"}, {"tap 2"}}), {{"tap 10"}}, "",
         [] { vehicleAndPointApart(0); }},
        {701000, "ItineraryScreen", WALKED, toPointOnMap({{"tap 6"}, {"tap 3"}}), {{"tap 1"}}, "",
         [] { vehicleAndPointApart(0); }},
        {660010, "ItineraryPointMapScreen", WALKED, toPointOnMap({{"tap 6"}, {"tap 3"}, {"tap 8"}, {"tap 6"}}),
         {{"tap 5"}, {"tap 1"}}, "", [] { vehicleAndPointApart(0); }},
        {760082, "RoadChoiceScreen", NOT_IN_MENUS, {openFrom(650100, 760082, 0), {"wait 0"}}, {{"tap 4"}},
         "put by the core on the main map when map matching holds two roads side by side; the test map's grid has "
         "none: opened as the core would"},
    };
    return table;
}

// What a frame must show: more than one colour, and every enabled button's picture present
// in the loaded layout (a button whose picture the layout names but the skin lacks draws
// nothing and leaves a hole) and no wider than the button (a wider one, such as another
// screen's picture, is drawn as stripes of its rows), and every enabled button wholly on the
// screen.
std::string frameProblems()
{
    std::ostringstream out;
    QdxPixels px{};
    if (qdx_plat_LockWindowPixels(qdx_hmi_GetMainWindow(), &px) != 0) return "no window pixels";
    std::set<uint16_t> colours;
    for (int y = 0; y < px.height && colours.size() < 3; ++y)
        for (int x = 0; x < px.width && colours.size() < 3; ++x) colours.insert(px.pixels[y * px.pitch + x]);
    qdx_plat_UnlockWindowPixels(qdx_hmi_GetMainWindow(), 0, 0, 0, 0);
    if (colours.size() < 2) out << " blank frame;";
    for (int i = 0; i < MAX_SCREEN_BUTTONS; ++i) {
        const ScreenButton& b = qdx_hmi_ButtonStore()[i];
        PictureRef pic = qdx_hmi_ButtonPicture(&b);
        if (!b.enabled || !pic || b.rawBitmap) continue;
        const SkinPicture* p = reinterpret_cast<const SkinPicture*>(pic);
        bool present = p->width > 0 && p->height > 0 && (b.inMemory ? p->pixels != nullptr : p->fileOffset != 0);
        if (!present) out << " slot " << i << " has no picture;";
        if (b.x1 < 0 || b.y1 < 0 || b.x2 >= px.width || b.y2 >= px.height)
            out << " slot " << i << " at (" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2
                << ") runs off the screen;";
        if (present && p->width > b.x2 - b.x1 + 1)
            out << " slot " << i << " shows a picture " << p->width << " wide in a rectangle " << b.x2 - b.x1 + 1
                << " wide;";
    }
    return out.str();
}

// The table covers the program's screen table exactly, once per id, and a screen still
// listed as not yet drawn has no draw handler: a screen that gets one must be walked.
TEST(SweepTable, CoversEveryScreenIdAndListsOnlyScreensThatDrawNothingAsToCome)
{
    std::map<int32_t, int> seen;
    for (const Row& row : rows()) ++seen[row.id];
    for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << id << " has " << n << " rows";
    std::set<int32_t> table;
    for (const ScreenEntry* e = qdx_hmi_ScreenTable(); e->id != -1; ++e) {
        table.insert(e->id);
        EXPECT_TRUE(seen.count(e->id)) << "screen " << e->id << " has no row in the sweep";
    }
    for (const Row& row : rows()) {
        EXPECT_TRUE(table.count(row.id)) << row.name << " " << row.id << " is not in the screen table";
        const ScreenEntry* e = qdx_hmi_FindScreen(row.id);
        if (row.reach == NOT_YET_DRAWN && e) {
            EXPECT_EQ(e->draw, nullptr) << row.name << " " << row.id
                                        << " draws now: give its row the way to it and walk it";
        }
        if (walked(row)) {
            EXPECT_TRUE(e && e->draw) << row.name << " " << row.id << " is walked but draws nothing";
        }
        if (row.reach != WALKED) {
            EXPECT_STRNE(row.why, "") << row.name << " " << row.id << " says not why";
        }
    }
}

struct Sweep : ScreenRun, ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Sweep, EveryScreenIsReachedDrawnAndLeftForTheMainMap)
{
    auto [w, h] = GetParam();
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::string onMap = std::to_string(w / 2) + " " + std::to_string(h / 3);
    struct Visit {
        const Row* row;
        size_t first, arrive, home;  // step indexes
        std::string problems;
    };
    std::vector<Visit> visits;
    visits.reserve(rows().size());
    std::vector<Step> steps;
    for (const Row& row : rows()) {
        if (!walked(row)) continue;
        visits.push_back({&row, steps.size(), 0, 0, ""});
        size_t v = visits.size() - 1;
        // The notice the program starts on has no way to it: its frame is the first.
        steps.push_back({"wait 0", 0, row.before});
        for (Step s : row.path) {
            if (size_t at = s.input.find('@'); at != std::string::npos) s.input.replace(at, 1, onMap);
            steps.push_back(s);
        }
        visits[v].arrive = steps.size() - 1;
        steps.push_back({"snapshot sweep-" + size + "-" + std::to_string(row.id), 0,
                         [&visits, v] { visits[v].problems = frameProblems(); }});
        for (const Step& s : row.home) steps.push_back(s);
        visits[v].home = steps.size() - 1;
        // Whatever happened, the next row starts on the main map with its bar shown (a slow
        // screen lets the bar's time run out, and a user's first tap would only bring it back),
        // and without the GPS source a receiver page starts as it closes: the screen runs keep
        // the program without one, so that no worker's timing reaches the walk.
        steps.push_back({"wait 0", 0, [] {
                             if (qdx_hmi_System()->gpsStarted) qdx_scr_StopGpsInput();
                             if (qdx_hmi_GetCurrentScreenId() != kMainMap)
                                 qdx_hmi_SetCurrentScreenId(qdx_hmi_GoToMainMap());
                             if (qdx_scr_State()->mainMap.buttonsHidden) qdx_scr_MainMapShowButtons();
                             qdx_hmi_RedrawCurrentScreen();
                         }});
    }
    steps.push_back({"close", QDX_SCREEN_QUIT});
    RunResult r = run(steps, w, h);
    EXPECT_RUN_OK(r);
    std::ostringstream reached, missed;
    for (const Visit& v : visits) {
        const Row& row = *v.row;
        std::ostringstream trail;
        for (size_t i = v.first; i <= v.home && i < r.shown.size(); ++i) trail << " " << r.shown[i];
        bool there = r.shown[v.arrive] == row.id;
        (there ? reached : missed) << " " << row.id;
        EXPECT_TRUE(there) << row.name << " " << row.id << " not reached; screens after each step:" << trail.str();
        if (there) {
            EXPECT_EQ(v.problems, "") << row.name << " " << row.id << ":" << v.problems;
        }
        EXPECT_EQ(r.shown[v.home], kMainMap) << "from " << row.name << " " << row.id
                                             << " the way home did not end on the main map:" << trail.str();
    }
    std::printf("[ sweep %s ] reached:%s\n", size.c_str(), reached.str().c_str());
    if (!missed.str().empty())
        std::printf("[ sweep %s ] walked but not reached:%s\n", size.c_str(), missed.str().c_str());
    for (const Row& row : rows())
        if (row.reach != WALKED)
            std::printf("[ sweep %s ] not from the menus: %d %s: %s\n", size.c_str(), row.id, row.name, row.why);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Sweep, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                             return "s" + std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

}  // namespace
