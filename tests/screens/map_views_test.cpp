// The map screens that show something found or kept, through the real program on the Monaco
// map: the results of a nearby search one at a time on the map (paging, the way back to the
// search centre, routing to a result and storing it, the name a moved cursor takes), a
// stored place of the address book on the map, the map that follows a stored track with its
// bars hiding, and the list and detail of the points of interest found at a map point.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "core/widgets/hmi_widgets.h"
#include "platform/plat_window.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/destinations/scr_places.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"
#include "search/sch.h"
#include "tests/screens/compiled_maps.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

const frametest::fs::path& MonacoMap()
{
    static const frametest::fs::path folder = compileMonacoMap("map_views_monaco");
    return folder;
}

// The Monaco map in the program folder; frames kept to be looked at also get the
// demonstration's fonts, so that names show (the checks never read pixels).
struct MapViewsRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& program) {
            copyFolderInto(MonacoMap(), program);
            copyDemoFontsForKeptFrames(program);
        };
    }
};

const std::vector<std::pair<int, int>> kSizes = {{800, 480}, {240, 320}};
std::string sizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

const int32_t kVehicleX = Deg(7.4215), kVehicleY = Deg(43.7300);  // Fontvieille
const int32_t kHarbourX = Deg(7.4250), kHarbourY = Deg(43.7350);

// Makes `id` current and draws it, as the dispatcher does after an input.
void show(int32_t id)
{
    qdx_hmi_SetCurrentScreenId(id);
    qdx_hmi_RedrawCurrentScreen();
}

std::u16string wide(const uint16_t* t, int max = 1000)
{
    std::u16string s;
    for (int i = 0; i < max && t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}
std::u16string nameOf(const uint8_t* name40) { return wide(reinterpret_cast<const uint16_t*>(name40), 20); }

// Points of interest around the harbour, nearest first, each with a name.
std::vector<SearchResult> harbourPois(int want)
{
    SearchResult rows[50];
    int32_t n = 50;
    EXPECT_EQ(qdx_sch_FindPoisNear(qdx_hmi_Context()->mapDataStore, kHarbourX, kHarbourY, 3000, 0, nullptr, nullptr, 0,
                                   1, &n, rows),
              0);
    std::vector<SearchResult> out;
    for (int i = 0; i < n && (int)out.size() < want; ++i)
        if (rows[i].name[0]) out.push_back(rows[i]);
    EXPECT_EQ((int)out.size(), want) << "the map has too few named points near the harbour";
    return out;
}

ResultsOnMapState& results() { return qdx_scr_MapViews()->results; }

// What the nearby results screen leaves behind when the user picks row `row` of `rows`
// found around the vehicle: the shared result table, the browse record and its centre.
std::vector<SearchResult> gResults;
void openResultsOnMap(int count, int row)
{
    NaviContext* ctx = qdx_hmi_Context();
    ctx->params->askRouteMode = 0;
    ctx->params->zoomLevel = 2;
    ctx->position->x = kVehicleX, ctx->position->y = kVehicleY;
    gResults = harbourPois(count);
    std::memset(qdx_scr_SearchResults(), 0, SEARCH_RESULT_ROWS * sizeof(SearchResult));
    for (int i = 0; i < count; ++i) qdx_scr_SearchResults()[i] = gResults[i];
    SearchScreensState* ss = qdx_scr_SearchState();
    ss->browse = ResultBrowse{count, row};
    ss->nearby.centreX = kVehicleX, ss->nearby.centreY = kVehicleY;
    ss->nearby.tf.screen.callerId = SCREEN_MAIN_MAP;
    show(qdx_hmi_OpenScreen(SCREEN_NEARBY_RESULTS, SCREEN_RESULTS_ON_MAP_ID, 0));
}

std::function<void()> cursorOnResult(int i)
{
    return [i] {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        EXPECT_EQ(results().index, i);
        EXPECT_EQ(p->chosenX, gResults[i].x);
        EXPECT_EQ(p->chosenY, gResults[i].y);
    };
}

std::function<void()> cursorOnSearchCentre()
{
    return [] {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        EXPECT_EQ(p->chosenX, kVehicleX);
        EXPECT_EQ(p->chosenY, kVehicleY);
    };
}

TEST(ResultsOnMapInfo, PlaceInTheListAndDistanceCutNotRounded)
{
    struct Case {
        int32_t index, count, metres;
        const char16_t* text;
    } const cases[] = {
        {0, 5, 999, u" 1/5 约999m"},   {0, 5, 1234, u" 1/5 约1.2km"}, {2, 3, 1999, u" 3/3 约1.9km"},
        {0, 1, 0, u" 1/1 约0m"},       {4, 5, 1000, u" 5/5 约1.0km"}, {0, 2, 123456, u" 1/2 约123.4km"},
    };
    for (const Case& c : cases) {
        uint16_t out[48];
        qdx_scr_ResultsOnMapInfoText(c.index, c.count, c.metres, out, 48);
        EXPECT_EQ(wide(out), c.text) << c.metres;
    }
    // A short buffer is cut and stays terminated.
    uint16_t small[6];
    qdx_scr_ResultsOnMapInfoText(0, 5, 999, small, 6);
    EXPECT_EQ(wide(small), u" 1/5 ");
}

// The information line is drawn before the map buttons, which cover what lies under them:
// the longest line its bar holds, centred in the bar, must keep clear of every shown
// button, and a usual line must fit (at 480x640 the volume button started inside the
// line's room and hid its last letter).
TEST_F(MapViewsRun, TheResultsInformationLineKeepsClearOfTheMapButtonsAtEverySize)
{
    const std::pair<int, int> sizes[] = {{240, 320}, {240, 400}, {320, 240}, {400, 234}, {400, 240}, {480, 234},
                                         {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(sizeName(w, h));
        auto check = [] {
            const ResultsOnMapGeometry& g = qdx_lay_Store()->resultsOnMap;
            const int size = qdx_hmi_FontSizeForKind(g.infoTextSize);
            const int units = std::min((int)g.infoTextMaxLength, qdx_hmi_UnitsPerLine(g.infoBoxWidth - 1, size));
            uint16_t line[48];
            qdx_scr_ResultsOnMapInfoText(1, 3, 503, line, 48);
            EXPECT_LE(qdx_hmi_HalfWidthUnits(line), units) << "a usual line is cut";
            const int centre = g.infoBoxX + (g.infoBoxWidth - 1) / 2, half = units * (size / 2) / 2 + 1;
            const int x1 = centre - half, x2 = centre + half, y1 = g.infoBoxY, y2 = g.infoBoxY + g.infoBoxHeight - 1;
            const ScreenButton* b = qdx_hmi_ButtonStore();
            for (int i = 0; i < MAX_SCREEN_BUTTONS; ++i) {
                if (!b[i].enabled || b[i].x2 < b[i].x1) continue;
                EXPECT_FALSE(b[i].y1 <= y2 && b[i].y2 >= y1 && b[i].x1 <= x2 && b[i].x2 >= x1)
                    << "button " << i << " (" << b[i].x1 << ".." << b[i].x2 << ") covers the line's room " << x1 << ".."
                    << x2;
            }
        };
        RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, [] { openResultsOnMap(3, 1); }},
                           {"wait 0", SCREEN_RESULTS_ON_MAP_ID, check},
                           {"tap 11", SCREEN_RESULTS_ON_MAP_ID, check}},
                          w, h);
        EXPECT_RUN_OK(r);
    }
}

// Paging walks the results and stops at both ends, the focus leaving a paging button that
// became disabled; the compact bar hides the bar's buttons until its toggle opens it; the
// store button takes the result's position and name.
TEST_F(MapViewsRun, ResultsOnMapPageThroughTheResultsAndStoreOne)
{
    for (auto [w, h] : kSizes) {
        std::string size = sizeName(w, h);
        SCOPED_TRACE(size);
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP,
                 [] {
                     results().barExpanded = false;
                     openResultsOnMap(3, 0);
                 }},
                {"wait 0", SCREEN_RESULTS_ON_MAP_ID,
                 [] {
                     cursorOnResult(0)();
                     EXPECT_TRUE(results().aroundVehicle);
                     EXPECT_EQ(results().count, 3);
                     EXPECT_EQ(button(9).state, BUTTON_DISABLED);
                     EXPECT_NE(button(10).state, BUTTON_DISABLED);
                     EXPECT_FALSE(guidanceMarkersShown(gResults[0].x + 1800, gResults[0].y + 1800));
                 }},
                {"snapshot results-compact-" + size, SCREEN_RESULTS_ON_MAP_ID,
                 [] {
                     EXPECT_FALSE(results().barExpanded);
                     for (int i : {9, 10, 12, 13, 15, 16, 17}) EXPECT_EQ(button(i).enabled, 0) << i;
                     EXPECT_EQ(button(11).enabled, 1);
                 }},
                {"tap 11", SCREEN_RESULTS_ON_MAP_ID,
                 [] {
                     EXPECT_TRUE(results().barExpanded);
                     for (int i : {9, 10, 12, 13, 15, 16, 17}) EXPECT_EQ(button(i).enabled, 1) << i;
                     qdx_scr_State()->map.pois.foundCount = 1;  // a probe found points at this result
                 }},
                {"tap 10", SCREEN_RESULTS_ON_MAP_ID,
                 [] {
                     cursorOnResult(1)();
                     EXPECT_EQ(qdx_scr_PoiFoundCount(), 0) << "the points found belong to the result before";
                 }},
                {"snapshot results-expanded-" + size, SCREEN_RESULTS_ON_MAP_ID,
                 [] {
                     EXPECT_NE(button(9).state, BUTTON_DISABLED);
                     EXPECT_NE(button(10).state, BUTTON_DISABLED);
                 }},
                {"tap 10", SCREEN_RESULTS_ON_MAP_ID,
                 [] {
                     cursorOnResult(2)();
                     EXPECT_EQ(button(10).state, BUTTON_DISABLED);
                     EXPECT_EQ(results().screen.focus, 9);
                 }},
                // The disabled button pages nothing: the pen reaches the map under it.
                {"tap 10", SCREEN_RESULTS_ON_MAP_ID, [] { EXPECT_EQ(results().index, 2); }},
                {"tap 9", SCREEN_RESULTS_ON_MAP_ID, cursorOnResult(1)},
                {"tap 17", SCREEN_PLACE_EDIT,
                 [] {
                     const StoredPlace& e = qdx_scr_PlacesState()->editBuffer;
                     EXPECT_EQ(e.x, gResults[1].x);
                     EXPECT_EQ(e.y, gResults[1].y);
                     EXPECT_EQ(e.iconIndex, -1);
                     EXPECT_EQ(e.alertPrompt, 0);
                     EXPECT_EQ(wide(e.name, 19), wide(gResults[1].name, 19));
                 }},
                {"close", QDX_SCREEN_QUIT},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}

// Main map and back both put the cursor back on the search centre; with one result both
// paging buttons are disabled.
TEST_F(MapViewsRun, ResultsOnMapLeaveWithTheCursorOnTheSearchCentre)
{
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             results().barExpanded = false;
             openResultsOnMap(1, 0);
         }},
        {"wait 0", SCREEN_RESULTS_ON_MAP_ID,
         [] {
             cursorOnResult(0)();
             EXPECT_EQ(button(9).state, BUTTON_DISABLED);
             EXPECT_EQ(button(10).state, BUTTON_DISABLED);
         }},
        {"tap 11", SCREEN_RESULTS_ON_MAP_ID},
        {"tap 13", SCREEN_MAIN_MAP, cursorOnSearchCentre()},
        {"wait 0", SCREEN_MAIN_MAP, [] { openResultsOnMap(3, 2); }},
        {"wait 0", SCREEN_RESULTS_ON_MAP_ID,
         [] {
             // The bar stays as the user left it.
             EXPECT_TRUE(results().barExpanded);
             cursorOnResult(2)();
         }},
        {"tap 14", SCREEN_NEARBY_RESULTS, cursorOnSearchCentre()},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// Route to here from the vehicle to the result, under the result's name; once the pen
// dragged the cursor away from the result (and an arrow key moved it on), the start set
// there is named from the map.
TEST_F(MapViewsRun, ResultsOnMapRouteToTheResultAndAMovedCursorIsNamedFromTheMap)
{
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             results().barExpanded = false;
             openResultsOnMap(3, 1);
         }},
        {"tap 11", SCREEN_RESULTS_ON_MAP_ID, [] { qdx_hmi_GetParamRecord()->routeMenuAfterCalc = 0; }},
        {"tap 15", SCREEN_MAIN_MAP,
         [] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             EXPECT_EQ(qdx_rp_Route()->present, 1);
             EXPECT_EQ(p->destination.flag, 1);
             EXPECT_EQ(p->destination.x, gResults[1].x);
             EXPECT_EQ(p->destination.y, gResults[1].y);
             EXPECT_EQ(nameOf(p->destination.name), wide(gResults[1].name, 19));
             EXPECT_EQ(p->start.x, kVehicleX);
             EXPECT_EQ(p->start.y, kVehicleY);
             openResultsOnMap(3, 1);
         }},
        // The pen on the map takes the focus away; the cursor then moves off the result (the
        // pan's own box keeps it inside the country the program was made for, so the test
        // puts it where a pan would).
        {"pen down 520 160", SCREEN_RESULTS_ON_MAP_ID},
        {"pen up 520 160", SCREEN_RESULTS_ON_MAP_ID,
         [] {
             EXPECT_EQ(results().screen.focus, -1);
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->chosenX = gResults[1].x + 4000;
             EXPECT_FALSE(qdx_hmi_IsPointNear(p->chosenX, p->chosenY, gResults[1].x, gResults[1].y));
             // What a probe found at the result before the move.
             qdx_scr_State()->map.pois.foundCount = 1;
             p->poiClassCount = 0;
         }},
        // An arrow key without focus moves the cursor and looks up the points at its new
        // place (none, with no classes shown), as the pen does.
        {"key RIGHT", SCREEN_RESULTS_ON_MAP_ID, [] { EXPECT_EQ(qdx_scr_PoiFoundCount(), 0); }},
        {"tap 16", 0,
         [] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             EXPECT_EQ(p->start.flag, 1);
             EXPECT_EQ(p->start.x, p->chosenX);
             EXPECT_EQ(qdx_hmi_Context()->position->x, p->chosenX);
             EXPECT_NE(nameOf(p->start.name), wide(gResults[1].name, 19));
             EXPECT_NE(p->start.name[0] | p->start.name[1], 0);
         }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

AddressBook* book() { return qdx_hmi_System()->book; }

// Two places in the book, the second at the harbour.
void seedBook()
{
    AddressBook* b = book();
    std::memset(b->places, 0, sizeof b->places);
    const char16_t* names[] = {u"Home", u"Harbour"};
    const int32_t xs[] = {kVehicleX, kHarbourX}, ys[] = {kVehicleY, kHarbourY};
    for (int i = 0; i < 2; ++i) {
        StoredPlace& p = b->places[i];
        p.x = xs[i], p.y = ys[i];
        std::memcpy(p.name, names[i], std::char_traits<char16_t>::length(names[i]) * 2);
    }
    b->count = 2;
    qdx_hmi_GetParamRecord()->zoomLevel = 2;
}

TrackFollowMapState& follow() { return qdx_scr_MapViews()->trackFollow; }
StoredPlaceMapState& placeMap() { return qdx_scr_MapViews()->storedPlace; }

// From the stored places list: the place's marker label is selected and the cursor is on
// it; back returns to the list, main map to 650100; nearby searches around the place, the
// navigation menu opens from it; store takes the cursor.
TEST_F(MapViewsRun, AStoredPlaceOnTheMapIsSelectedAndUsedLikeTheBrowseScreen)
{
    for (auto [w, h] : kSizes) {
        std::string size = sizeName(w, h);
        SCOPED_TRACE(size);
        auto onHarbour = [] {
            const NaviParamRecord* p = qdx_hmi_GetParamRecord();
            EXPECT_EQ(p->chosenX, kHarbourX);
            EXPECT_EQ(p->chosenY, kHarbourY);
            EXPECT_EQ(qdx_scr_GetSelectedPlace(), 1);
            EXPECT_EQ(placeMap().screen.callerId, SCREEN_STORED_PLACES);
            EXPECT_EQ(placeMap().screen.focus, -1);
        };
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP,
                 [] {
                     seedBook();
                     placeMap().barExpanded = false;
                 }},
                {"tap 9", SCREEN_MAIN_MENU},
                {"tap 3", SCREEN_PLACE_GROUPS},
                {"tap 10", SCREEN_PLACE_GROUPS},
                {"tap 2", SCREEN_STORED_PLACES},
                {"tap 10", SCREEN_STORED_PLACES,
                 [] { EXPECT_EQ(qdx_scr_PlacesState()->storedPlaces.selectedPlace, 1); }},
                {"tap 3", SCREEN_STORED_PLACE_MAP_ID, onHarbour},
                {"snapshot stored-place-compact-" + size, SCREEN_STORED_PLACE_MAP_ID,
                 [] {
                     EXPECT_EQ(button(10).enabled, 0);
                     EXPECT_EQ(button(13).enabled, 1);
                     EXPECT_EQ(button(14).enabled, 1);
                 }},
                {"key ESC", SCREEN_STORED_PLACES},
                {"tap 3", SCREEN_STORED_PLACE_MAP_ID, onHarbour},
                {"tap 13", SCREEN_STORED_PLACE_MAP_ID,
                 [] {
                     EXPECT_TRUE(placeMap().barExpanded);
                     for (int i : {10, 11, 12, 15, 16, 17}) EXPECT_EQ(button(i).enabled, 1) << i;
                     EXPECT_EQ(button(9).state, BUTTON_DISABLED);
                 }},
                {"snapshot stored-place-expanded-" + size},
                {"tap 12", 836766},
                {"tap 7", SCREEN_STORED_PLACE_MAP_ID},  // the menu's back
                {"tap 11", 770642,
                 [] {
                     const QuickNearbyState& q = qdx_scr_SearchState()->quickNearby;
                     EXPECT_EQ(q.screen.callerId, SCREEN_STORED_PLACE_MAP_ID);
                     EXPECT_EQ(q.screen.argument, 1);
                 }},
                {"key ESC", SCREEN_STORED_PLACE_MAP_ID},
                {"tap 17", SCREEN_PLACE_EDIT,
                 [] {
                     const StoredPlace& e = qdx_scr_PlacesState()->editBuffer;
                     EXPECT_EQ(e.x, kHarbourX);
                     EXPECT_EQ(e.y, kHarbourY);
                     EXPECT_EQ(e.iconIndex, -1);
                     EXPECT_NE(e.name[0], 0) << "named from the map";
                     show(qdx_hmi_OpenScreen(SCREEN_STORED_PLACES, SCREEN_STORED_PLACE_MAP_ID, 0));
                 }},
                {"tap 10", SCREEN_MAIN_MAP},
                {"close", QDX_SCREEN_QUIT},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}

// The stored place map takes the pen and the arrow keys as the point on map screens do: a
// tap on another place's marker selects that place, a tap beside every marker drops the
// label, and an arrow key that moves the cursor looks up the points of interest at its new
// place (none, with no classes shown).
TEST_F(MapViewsRun, TheStoredPlaceMapPicksAPlaceWithThePenAndProbesAfterAnArrowKey)
{
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             seedBook();
             NaviContext* ctx = qdx_hmi_Context();
             ctx->params->poiClassCount = 0;
             ctx->params->chosenX = kVehicleX, ctx->params->chosenY = kVehicleY;  // the cursor on "Home"
             placeMap().barExpanded = false;
             qdx_scr_PlacesState()->storedPlaces.selectedPlace = 1;
             show(qdx_hmi_OpenScreen(SCREEN_STORED_PLACES, SCREEN_STORED_PLACE_MAP_ID, 0));
         }},
        {"wait 0", SCREEN_STORED_PLACE_MAP_ID, [] { EXPECT_EQ(qdx_scr_GetSelectedPlace(), 1); }},
        {"pen down 399 236\npen up 399 236", SCREEN_STORED_PLACE_MAP_ID,
         [] {
             EXPECT_EQ(qdx_scr_GetSelectedPlace(), 0) << "the marker of Home under the pen";
             qdx_scr_State()->map.pois.foundCount = 1;  // what a probe found before the move
         }},
        {"key RIGHT", SCREEN_STORED_PLACE_MAP_ID, [] { EXPECT_EQ(qdx_scr_PoiFoundCount(), 0); }},
        {"pen down 250 300\npen up 250 300", SCREEN_STORED_PLACE_MAP_ID,
         [] { EXPECT_EQ(qdx_scr_GetSelectedPlace(), -1); }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The browsable maps pick a stored place with the pen and label it: on the map browse
// screen, opened from the main map with the cursor on the vehicle (and the points of
// interest found at an earlier point closed), the place "Home" stands under the cursor; a
// tap on its marker selects it and the next frame writes its name.
TEST_F(MapViewsRun, AStoredPlaceTappedOnTheBrowsedMapIsSelectedAndLabelled)
{
    constexpr int32_t kMapBrowse = 660001;
    static std::vector<std::u16string> drawn;
    static const HmiWidgetPort* keptPort = nullptr;
    static HmiWidgetPort port;
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             seedBook();
             NaviContext* ctx = qdx_hmi_Context();
             ctx->position->x = kVehicleX, ctx->position->y = kVehicleY;
             ctx->params->poiClassCount = 0;  // no points of interest over the place's marker
             qdx_scr_SetSelectedPlace(-1);
             qdx_scr_State()->map.pois.foundCount = 1;  // found at a point browsed before
             show(qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, kMapBrowse, 0));
         }},
        {"wait 0", kMapBrowse,
         [] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             int16_t sx = 0, sy = 0;
             qdx_scr_MapToScreen(kVehicleX, kVehicleY, p->chosenX, p->chosenY, &sx, &sy);
             // The tap below lands just above this point, on the place's marker.
             EXPECT_EQ(sx, 399);
             EXPECT_EQ(sy, 239);
             EXPECT_EQ(qdx_scr_GetSelectedPlace(), -1);
             EXPECT_EQ(qdx_scr_PoiFoundCount(), 0) << "the browse opens with the points-of-interest box closed";
             keptPort = qdx_hmi_Widgets()->port;
             port = *keptPort;
             port.drawText = [](int x, int y, const uint16_t* t, int32_t c, int32_t b, int k, int s) {
                 drawn.push_back(std::u16string(reinterpret_cast<const char16_t*>(t)));
                 keptPort->drawText(x, y, t, c, b, k, s);
             };
         }},
        {"pen down 399 236\npen up 399 236", kMapBrowse,
         [] {
             EXPECT_EQ(qdx_scr_GetSelectedPlace(), 0);
             drawn.clear();
             qdx_hmi_SetWidgetPort(&port);
             qdx_hmi_GetParamRecord()->mapRedraw = 1;
             qdx_hmi_RedrawCurrentScreen();
             qdx_hmi_SetWidgetPort(keptPort);
             EXPECT_NE(std::find(drawn.begin(), drawn.end(), u"Home"), drawn.end()) << "the place's name is written";
         }},
        {"snapshot browse-place-label"},
    });
    EXPECT_RUN_OK(r);
}

// The maneuver markers on a browsed map are the skin's marker pictures; a skin without them
// still shows a marker, the map view's own, rather than none.
TEST_F(MapViewsRun, AManeuverMarkerIsShownWithOrWithoutTheSkinsMarkerPictures)
{
    constexpr int32_t kMapBrowse = 660001;
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             NaviContext* ctx = qdx_hmi_Context();
             ctx->position->x = kVehicleX, ctx->position->y = kVehicleY;
             ctx->params->poiClassCount = 0;
             show(qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, kMapBrowse, 0));
         }},
        {"wait 0", kMapBrowse,
         [] {
             EXPECT_TRUE(guidanceMarkersShown(kVehicleX + 1800, kVehicleY + 1800)) << "the skin's picture";
             // The skin's marker pictures of types 4, 5 and the rest taken away.
             constexpr int kFirstMarker = 1289, kMarkerEnd = 1292;
             SkinPicture* pictures = qdx_lay_Sources()->pictures;
             std::vector<SkinPicture> kept(pictures + kFirstMarker, pictures + kMarkerEnd);
             for (int i = kFirstMarker; i < kMarkerEnd; ++i) pictures[i].pixels = nullptr;
             EXPECT_TRUE(guidanceMarkersShown(kVehicleX + 1800, kVehicleY + 1800)) << "the map view's own";
             std::copy(kept.begin(), kept.end(), pictures + kFirstMarker);
         }},
    });
    EXPECT_RUN_OK(r);
}

// A stored track of a few points along the harbour front, the vehicle at its start.
void seedStoredTrack()
{
    TrackStore* ts = qdx_hmi_System()->tracks;
    ASSERT_NE(ts, nullptr);
    TrackRecord& t = ts->slots[0];
    t = TrackRecord{};
    for (int i = 0; i < 6; ++i) {
        t.points[i].x = kVehicleX + i * 1800;
        t.points[i].y = kVehicleY + i * 1500;
    }
    t.pointCount = 6;
    t.name[0] = u'T';
    ts->count = 1;
    NaviContext* ctx = qdx_hmi_Context();
    ctx->position->x = kVehicleX, ctx->position->y = kVehicleY;
    qdx_scr_State()->map.options.autoHide = true;
}

// Opened from the track list: the map follows the list's followed-track copy, the mode
// flag is set and every way out clears it; the menu and navigation-menu buttons stay
// disabled; the bars hide 10 s after the last input and any input brings them back.
TEST_F(MapViewsRun, TheTrackFollowMapRunsTheModeUntilLeftAndHidesItsBars)
{
    uint32_t spoken = 0;
    for (auto [w, h] : kSizes) {
        std::string size = sizeName(w, h);
        SCOPED_TRACE(size);
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP, seedStoredTrack},
                {"tap 9", SCREEN_MAIN_MENU},
                {"tap 4", 770602},
                {"tap 11", 770602,  // the first row, after the list's two page buttons
                 [] {
                     // What the list's follow button does with the selected track.
                     ASSERT_EQ(qdx_scr_ExchangeState()->trackList.selected, 0);
                     TrackStore* ts = qdx_hmi_System()->tracks;
                     ts->slots[0].followed = 1;
                     ts->followedCopy = ts->slots[0];
                     show(qdx_hmi_OpenScreen(770602, SCREEN_TRACK_FOLLOW_MAP_ID, 0));
                 }},
                {"wait 0", SCREEN_TRACK_FOLLOW_MAP_ID,
                 [] {
                     EXPECT_TRUE(qdx_scr_TrackFollowModeOn());
                     EXPECT_EQ(follow().screen.focus, 10);
                     EXPECT_EQ(follow().screen.callerId, 770602);
                     const TrackStore* ts = qdx_hmi_System()->tracks;
                     EXPECT_EQ(qdx_scr_State()->map.helpers.followedTrack, &ts->followedCopy);
                     EXPECT_EQ(ts->followedCopy.pointCount, 6);
                     EXPECT_EQ(button(9).state, BUTTON_DISABLED);
                     EXPECT_EQ(button(12).state, BUTTON_DISABLED);
                 }},
                {"snapshot track-follow-" + size},
                {"tap 9", SCREEN_TRACK_FOLLOW_MAP_ID, [] { EXPECT_TRUE(qdx_scr_TrackFollowModeOn()); }},
                {"tap 12", SCREEN_TRACK_FOLLOW_MAP_ID},
                {"wait 10500", SCREEN_TRACK_FOLLOW_MAP_ID,
                 [] {
                     EXPECT_TRUE(follow().buttonsHidden);
                     EXPECT_EQ(button(10).enabled, 0);
                 }},
                {"snapshot track-follow-hidden-" + size},
                {"key LEFT", SCREEN_TRACK_FOLLOW_MAP_ID,
                 [] {
                     EXPECT_FALSE(follow().buttonsHidden);
                     EXPECT_EQ(button(10).enabled, 1);
                 }},
                {"tap 11", 770642, [] { EXPECT_FALSE(qdx_scr_TrackFollowModeOn()); }},
                {"key ESC", SCREEN_TRACK_FOLLOW_MAP_ID, [] { EXPECT_TRUE(qdx_scr_TrackFollowModeOn()); }},
                {"key ESC", 770602, [] { EXPECT_FALSE(qdx_scr_TrackFollowModeOn()); }},
                {"wait 0", 770602, [] { show(qdx_hmi_OpenScreen(770602, SCREEN_TRACK_FOLLOW_MAP_ID, 0)); }},
                // The fix handler follows the track too: off it, the warning is spoken at most
                // once a minute; on it, never.
                {"wait 0", SCREEN_TRACK_FOLLOW_MAP_ID,
                 [&] {
                     EXPECT_TRUE(qdx_hmi_System()->followingTrack);
                     NaviContext* ctx = qdx_hmi_Context();
                     ctx->position->x = kVehicleX + 200000;
                     spoken = qdx_vc_SpokenCount();
                     qdx_hmi_CheckOverSpeed();
                     EXPECT_EQ(qdx_vc_SpokenCount(), spoken + 1) << "off the track: warned";
                     qdx_hmi_CheckOverSpeed();
                     EXPECT_EQ(qdx_vc_SpokenCount(), spoken + 1) << "warned again within the minute";
                 }},
                {"wait 60000", SCREEN_TRACK_FOLLOW_MAP_ID,
                 [&] {
                     qdx_hmi_CheckOverSpeed();
                     EXPECT_EQ(qdx_vc_SpokenCount(), spoken + 2) << "a minute later: warned again";
                     NaviContext* ctx = qdx_hmi_Context();
                     ctx->position->x = kVehicleX;
                     show(qdx_hmi_OpenScreen(SCREEN_TRACK_FOLLOW_MAP_ID, SCREEN_TRACK_FOLLOW_MAP_ID, 0));
                 }},
                {"wait 61000", SCREEN_TRACK_FOLLOW_MAP_ID,
                 [&] {
                     qdx_hmi_CheckOverSpeed();
                     EXPECT_EQ(qdx_vc_SpokenCount(), spoken + 2) << "on the track: no warning";
                 }},
                {"key ESC", 770602, [] { EXPECT_FALSE(qdx_hmi_System()->followingTrack); }},
                {"wait 0", 770602, [] { show(qdx_hmi_OpenScreen(770602, SCREEN_TRACK_FOLLOW_MAP_ID, 0)); }},
                {"tap 10", 770602, [] { EXPECT_FALSE(qdx_scr_TrackFollowModeOn()); }},
                {"close", QDX_SCREEN_QUIT},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}

PoiDetailState& detail() { return qdx_scr_MapViews()->poiDetail; }

// The probe's table as a map screen leaves it after finding `rows`.
void setFoundPois(const std::vector<SearchResult>& rows)
{
    MapPoiState& m = qdx_scr_State()->map.pois;
    std::memset(m.results, 0, sizeof m.results);
    for (size_t i = 0; i < rows.size(); ++i) m.results[i] = rows[i];
    if (!rows.empty()) m.found = rows[0];
    m.foundCount = (int16_t)rows.size();
}

std::vector<SearchResult> gPois;

// Several points open the list, a row its detail over the list; any answer goes back;
// a single point opens the detail straight away.
TEST_F(MapViewsRun, PoisAtAMapPointListThemAndShowOnesDetail)
{
    for (auto [w, h] : kSizes) {
        std::string size = sizeName(w, h);
        SCOPED_TRACE(size);
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP,
                 [] {
                     gPois = harbourPois(5);
                     setFoundPois(gPois);
                     show(qdx_scr_OpenPoisAtPoint(SCREEN_MAIN_MAP));
                 }},
                {"wait 0", SCREEN_MAP_POINT_POI_LIST_ID,
                 [] {
                     const PoiListState& l = qdx_scr_MapViews()->poiList;
                     EXPECT_EQ(l.list.itemCount, 5);
                     EXPECT_EQ(l.screen.callerId, SCREEN_MAIN_MAP);
                     EXPECT_EQ(l.screen.focus, 0);
                 }},
                {"snapshot poi-list-" + size},
                // Rows start after back, map and the list's two page buttons.
                {"tap 5", SCREEN_POI_DETAIL_ID,
                 [] {
                     EXPECT_EQ(wide(detail().record.point.name, 30), wide(gPois[1].name, 30));
                     EXPECT_EQ(detail().screen.callerId, SCREEN_MAP_POINT_POI_LIST_ID);
                 }},
                {"snapshot poi-detail-" + size, SCREEN_POI_DETAIL_ID, [] { EXPECT_GE(detail().nameLines, 1); }},
                {"pen down 3 3", SCREEN_POI_DETAIL_ID},
                {"pen up 3 3", SCREEN_MAP_POINT_POI_LIST_ID,
                 [] { EXPECT_EQ(qdx_scr_MapViews()->poiList.selected, 1); }},
                {"tap 4", SCREEN_POI_DETAIL_ID},
                {"key ENTER", SCREEN_MAP_POINT_POI_LIST_ID},
                {"tap 0", SCREEN_MAIN_MAP,
                 [] {
                     setFoundPois({gPois[2]});
                     show(qdx_scr_OpenPoisAtPoint(SCREEN_MAIN_MAP));
                 }},
                {"wait 0", SCREEN_POI_DETAIL_ID,
                 [] {
                     EXPECT_EQ(wide(detail().record.point.name, 30), wide(gPois[2].name, 30));
                     EXPECT_EQ(detail().screen.callerId, SCREEN_MAIN_MAP);
                 }},
                {"key ESC", SCREEN_MAIN_MAP,
                 [] {
                     setFoundPois({});
                     EXPECT_EQ(qdx_scr_OpenPoisAtPoint(SCREEN_MAIN_MAP), 0);
                 }},
                {"close", QDX_SCREEN_QUIT},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}

// A tap on the marker the map draws over the points found at the cursor, posted as the
// pen would be; false when no point of the screen lies on it.
bool tapPointMarker()
{
    const NaviContext* ctx = qdx_hmi_Context();
    for (int y = 0; y < ctx->screenHeight; y += 2)
        for (int x = 0; x < ctx->screenWidth; x += 2) {
            if (!qdx_scr_IsPenOnPointSymbol(x, y)) continue;
            for (uint32_t m : {(uint32_t)WM_LBUTTONDOWN, (uint32_t)WM_LBUTTONUP})
                qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), m, m == WM_LBUTTONDOWN ? 1 : 0, qdx_plat_MakeLParam(x, y));
            return true;
        }
    return false;
}

// On the results map and the stored place map, the marker of the points found at the
// cursor opens their list (several) or the one point's detail; in 3D there is no marker.
TEST_F(MapViewsRun, TheMarkerOfThePointsAtTheCursorOpensThem)
{
    auto found = [](int n) {
        return [n] {
            qdx_hmi_GetParamRecord()->viewMode = 0;
            gPois = harbourPois(n);
            setFoundPois(gPois);
            qdx_hmi_RedrawCurrentScreen();
            EXPECT_TRUE(tapPointMarker());
        };
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, [] { openResultsOnMap(3, 0); }},
        {"wait 0", SCREEN_RESULTS_ON_MAP_ID, found(4)},
        {"wait 0", SCREEN_MAP_POINT_POI_LIST_ID,
         [] {
             EXPECT_EQ(qdx_scr_MapViews()->poiList.list.itemCount, 4);
             EXPECT_EQ(qdx_scr_MapViews()->poiList.screen.callerId, SCREEN_RESULTS_ON_MAP_ID);
         }},
        {"tap 0", SCREEN_RESULTS_ON_MAP_ID, found(1)},
        {"wait 0", SCREEN_POI_DETAIL_ID,
         [] { EXPECT_EQ(wide(detail().record.point.name, 30), wide(gPois[0].name, 30)); }},
        {"key ESC", SCREEN_RESULTS_ON_MAP_ID,
         [] {
             qdx_hmi_GetParamRecord()->viewMode = 2;
             setFoundPois(harbourPois(2));
             EXPECT_FALSE(tapPointMarker());
             qdx_hmi_GetParamRecord()->viewMode = 0;
             seedBook();
             qdx_scr_PlacesState()->storedPlaces.selectedPlace = 1;
             show(qdx_hmi_OpenScreen(SCREEN_STORED_PLACES, SCREEN_STORED_PLACE_MAP_ID, 0));
         }},
        {"wait 0", SCREEN_STORED_PLACE_MAP_ID, found(3)},
        {"wait 0", SCREEN_MAP_POINT_POI_LIST_ID,
         [] { EXPECT_EQ(qdx_scr_MapViews()->poiList.screen.callerId, SCREEN_STORED_PLACE_MAP_ID); }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The telephone line: the service number for fuel stations while that class is shown on
// the map, else the point's own number, else the label alone; a long name takes more
// than one line and moves the lines below it.
TEST_F(MapViewsRun, PoiDetailTelephoneLineAndALongName)
{
    auto check = [] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        const uint16_t own[] = {'1', '2', '3', 0};
        struct Case {
            int32_t category, shows1210;
            const uint16_t* telephone;
            int length;
            const char16_t* text;
        } const cases[] = {
            {1210, 1, own, 3, u"电话: 95504"},
            {1210, 1, nullptr, 0, u"电话: 95504"},
            {1210, 0, own, 3, u"电话: 123"},
            {1500, 1, own, 3, u"电话: 123"},
            {1500, 1, nullptr, 0, u"电话: "},
        };
        for (const Case& c : cases) {
            SearchResult point{};
            point.category = c.category;
            p->poiClassHas1210 = c.shows1210;
            uint16_t out[32];
            qdx_scr_PoiDetailTelephoneText(&point, c.telephone, c.length, out, 32);
            EXPECT_EQ(wide(out), c.text) << c.category << " " << c.shows1210;
        }
        p->poiClassHas1210 = 0;
        SearchResult longName = harbourPois(1)[0];
        const char16_t* n = u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九";
        std::memset(longName.name, 0, sizeof longName.name);
        std::memcpy(longName.name, n, std::char_traits<char16_t>::length(n) * 2);
        show(qdx_scr_PoiDetailShow(SCREEN_MAIN_MAP, &longName));
    };
    RunResult r = run(
        {
            {"tap 0", SCREEN_MAIN_MAP, check},
            {"snapshot poi-detail-long", SCREEN_POI_DETAIL_ID, [] { EXPECT_GT(detail().nameLines, 1); }},
            {"close", QDX_SCREEN_QUIT},
        },
        240, 320);
    EXPECT_RUN_OK(r);
}

// The steps of `a` and then those of `b`.
std::vector<Step> steps(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The classes list pages with its scroll bar as every list does: the pen on the bar below
// the thumb turns one page on.
TEST_F(MapViewsRun, TheMapPoiClassesScrollBarTurnsThePage)
{
    const std::vector<Step> toPage = {{"tap 0", SCREEN_MAIN_MAP}, {"tap 9", SCREEN_MAIN_MENU},
                                      {"tap 5", SCREEN_SETTINGS_MENU}, {"tap 7", SCREEN_SETTINGS_MENU}};
    // Where the bar below the thumb is, found on a first run.
    int x = -1, y = -1, rows = 0;
    RunResult find = run(steps(toPage, {{"tap 9", SCREEN_MAP_POI_CLASSES, [&] {
        const ListView& l = qdx_scr_State()->settings.poiClasses.list;
        rows = l.visibleRows;
        ASSERT_GT(l.itemCount, l.visibleRows) << "too few classes for a second page";
        for (int py = 0; py < 480 && x < 0; ++py)
            for (int px = 0; px < 800 && x < 0; ++px)
                if (qdx_hmi_ListScrollHit(&l, px, py) == 2) x = px, y = py;
    }}}));
    EXPECT_RUN_OK(find);
    ASSERT_GE(x, 0) << "no scroll bar below the thumb";
    std::string at = std::to_string(x) + " " + std::to_string(y);
    RunResult r = run(steps(toPage, {
        {"tap 9", SCREEN_MAP_POI_CLASSES},
        {"pen down " + at + "\npen up " + at, SCREEN_MAP_POI_CLASSES,
         [&] { EXPECT_EQ(qdx_scr_State()->settings.poiClasses.list.firstItem, rows); }},
    }));
    EXPECT_RUN_OK(r);
}

// Each row of the classes list shows its class's map symbol at the layout's place between
// the mark and the name: the row's picture is covered there and not beside it.
TEST_F(MapViewsRun, TheMapPoiClassesRowsShowTheirClassSymbols)
{
    const std::vector<Step> toPage = {{"tap 0", SCREEN_MAIN_MAP}, {"tap 9", SCREEN_MAIN_MENU},
                                      {"tap 5", SCREEN_SETTINGS_MENU}, {"tap 7", SCREEN_SETTINGS_MENU}};
    RunResult r = run(steps(toPage, {{"tap 9", SCREEN_MAP_POI_CLASSES, [] {
        const MapPoiClassesState& s = qdx_scr_State()->settings.poiClasses;
        const MapPoiClassesGeometry& g = qdx_lay_Store()->settingsPages.mapPoiClasses;
        ASSERT_GT(s.count, 0);
        for (int k = 0; k < s.marks && s.list.firstItem + k < s.count; ++k) {
            const ScreenButton& row = button(4 + 2 + k);
            int x = row.x1 + g.symbolOffsetX, y = row.y1 + g.symbolOffsetY;
            ASSERT_LT(x + 12, row.x1 + g.rowTextIndent) << "the name starts before the place beside the symbol";
            EXPECT_NE(screenPixel(x, y), screenPixel(x + 12, y)) << "row " << k;
        }
    }}}));
    EXPECT_RUN_OK(r);
}

// Each class name stands in the middle of its row's height, level with the centred check
// mark, on a small and on a large screen.
TEST_F(MapViewsRun, TheMapPoiClassesNamesAreCentredInTheirRows)
{
    const std::vector<Step> toPage = {{"tap 0", SCREEN_MAIN_MAP}, {"tap 9", SCREEN_MAIN_MENU},
                                      {"tap 5", SCREEN_SETTINGS_MENU}, {"tap 7", SCREEN_SETTINGS_MENU}};
    auto dark = [](uint16_t p) { return ((p >> 11) & 31) * 8 + ((p >> 5) & 63) * 4 + (p & 31) * 8 < 3 * 90; };
    for (std::pair<int, int> size : {std::pair{240, 320}, std::pair{800, 480}}) {
        int w = size.first, h = size.second;
        RunResult r = run(steps(toPage, {{"tap 9", SCREEN_MAP_POI_CLASSES, [&] {
            const MapPoiClassesState& s = qdx_scr_State()->settings.poiClasses;
            const MapPoiClassesGeometry& g = qdx_lay_Store()->settingsPages.mapPoiClasses;
            ASSERT_GT(s.count, 0);
            for (int k = 0; k < s.marks && s.list.firstItem + k < s.count; ++k) {
                const ScreenButton& row = button(4 + 2 + k);
                int top = -1, bottom = -1;
                for (int y = row.y1 + 3; y <= row.y2 - 3; ++y)
                    for (int x = row.x1 + g.rowTextIndent; x < row.x1 + g.rowTextIndent + 40; ++x)
                        if (dark(screenPixel(x, y))) {
                            if (top < 0) top = y;
                            bottom = y;
                            break;
                        }
                ASSERT_GE(top, 0) << w << "x" << h << " row " << k << ": no name drawn";
                EXPECT_LE(std::abs((top - row.y1) - (row.y2 - bottom)), 4)
                    << w << "x" << h << " row " << k << ": ink " << top << ".." << bottom << " in " << row.y1 << ".."
                    << row.y2;
            }
        }}}), w, h);
        EXPECT_RUN_OK(r);
    }
}

// The list's map button ends a running demonstration drive before the main map shows.
TEST_F(MapViewsRun, ThePoiListsMapButtonEndsARunningDemonstration)
{
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             NaviContext* ctx = qdx_hmi_Context();
             NaviParamRecord* p = ctx->params;
             p->askRouteMode = 0;
             p->routeMenuAfterCalc = 0;
             ctx->position->x = kVehicleX, ctx->position->y = kVehicleY;
             p->destination.x = Deg(7.4350), p->destination.y = Deg(43.7445);
             p->destination.flag = 1;
             p->start.x = kVehicleX, p->start.y = kVehicleY;
             p->start.flag = 1;
             ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
             show(qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_ROUTE_DEMO, 0));
         }},
        {"wait 500", SCREEN_ROUTE_DEMO,
         [] {
             ASSERT_TRUE(qdx_loc_IsDemoDriveRunning());
             setFoundPois(harbourPois(3));
             show(qdx_scr_OpenPoisAtPoint(SCREEN_ROUTE_DEMO));
         }},
        {"tap 1", SCREEN_MAIN_MAP, [] { EXPECT_FALSE(qdx_loc_IsDemoDriveRunning()); }},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

}  // namespace

namespace {

// A short tap at a screen point, posted as the pen would be.
void tapAt(int x, int y)
{
    for (uint32_t m : {(uint32_t)WM_LBUTTONDOWN, (uint32_t)WM_LBUTTONUP})
        qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), m, m == WM_LBUTTONDOWN ? 1 : 0, qdx_plat_MakeLParam(x, y));
}

}  // namespace

// On the browse screen and the point on the map a tap on a point of interest the map shows
// puts the cursor on it: the point is found there, its marker opens its detail, and the
// place the cursor's buttons use is the one tapped.
TEST_F(MapViewsRun, ATapOnAPointOfTheBrowsedMapChoosesThatPoint)
{
    const int32_t saliereX = Deg(7.4203970), saliereY = Deg(43.7285190);  // La Saliere, a restaurant
    for (auto screen : {std::pair{800, 480}, std::pair{480, 272}, std::pair{320, 240}}) {
        const int w = screen.first, h = screen.second;
        std::string size = sizeName(w, h);
        SCOPED_TRACE(size);
        int32_t unitX = 0;
        auto near = [&](int32_t x, int32_t y) {
            EXPECT_LE(std::abs(x - saliereX), 2 * unitX) << "x " << x;
            EXPECT_LE(std::abs(y - saliereY), 2 * unitX) << "y " << y;
        };
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP, [] {
                     NaviContext* ctx = qdx_hmi_Context();
                     ctx->position->x = kVehicleX, ctx->position->y = kVehicleY;
                     ctx->params->zoomLevel = 2, ctx->params->viewMode = 0, ctx->params->askRouteMode = 0;
                     ctx->params->poiClassCount = 1, ctx->params->poiClasses[0] = 1101;
                 }},
                {"pen down " + std::to_string(w / 3) + " " + std::to_string(h / 3)},
                {"wait 600"},
                {"pen up " + std::to_string(w / 3) + " " + std::to_string(h / 3), SCREEN_MAP_BROWSE, [&] {
                     const MapFrameState& f = qdx_scr_State()->map.frame;
                     int16_t sx = 0, sy = 0;
                     qdx_scr_MapToScreen(saliereX, saliereY, f.lastCentreX, f.lastCentreY, &sx, &sy);
                     int16_t ex = 0, ey = 0;
                     qdx_scr_MapToScreen(saliereX + 1000, saliereY, f.lastCentreX, f.lastCentreY, &ex, &ey);
                     unitX = 1000 / std::max(1, ex - sx);
                     ASSERT_TRUE(sx > 0 && sx < w && sy > 0 && sy < h) << sx << "," << sy;
                     tapAt(sx, sy);
                 }},
                {"wait 800", SCREEN_MAP_BROWSE, [&] {
                     const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                     near(p->chosenX, p->chosenY);
                     EXPECT_GE(qdx_scr_PoiFoundCount(), 1);
                     EXPECT_EQ(wide(qdx_scr_FoundPoi()->name, 30), u"La Saliere");
                     qdx_hmi_RedrawCurrentScreen();
                     EXPECT_TRUE(tapPointMarker());
                 }},
                {"wait 300", SCREEN_POI_DETAIL_ID,
                 [] { EXPECT_EQ(wide(detail().record.point.name, 30), u"La Saliere"); }},
                {"snapshot tap-detail-" + size},
                {"key ESC", SCREEN_MAP_BROWSE},
                {"tap 17", SCREEN_PLACE_EDIT, [&] {
                     const StoredPlace& e = qdx_scr_PlacesState()->editBuffer;
                     near(e.x, e.y);
                 }},
                {"key ESC", SCREEN_MAP_BROWSE},
                {"tap 15", 0, [&] {
                     const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                     EXPECT_EQ(p->destination.flag, 1);
                     near(p->destination.x, p->destination.y);
                     // The point on the map follows the same rules, opened on a point a
                     // little way off the restaurant.
                     qdx_hmi_GetParamRecord()->chosenX = saliereX + 40 * unitX;
                     show(qdx_hmi_OpenScreen(770604, SCREEN_POINT_ON_MAP_ID, 6));
                 }},
                {"wait 300", SCREEN_POINT_ON_MAP_ID, [&] {
                     const MapFrameState& f = qdx_scr_State()->map.frame;
                     int16_t sx = 0, sy = 0;
                     qdx_scr_MapToScreen(saliereX, saliereY, f.lastCentreX, f.lastCentreY, &sx, &sy);
                     tapAt(sx, sy);
                 }},
                {"wait 800", SCREEN_POINT_ON_MAP_ID, [&] {
                     const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                     near(p->chosenX, p->chosenY);
                     EXPECT_EQ(wide(qdx_scr_FoundPoi()->name, 30), u"La Saliere");
                     qdx_hmi_RedrawCurrentScreen();
                     EXPECT_TRUE(tapPointMarker());
                 }},
                {"wait 300", SCREEN_POI_DETAIL_ID,
                 [] { EXPECT_EQ(detail().screen.callerId, SCREEN_POINT_ON_MAP_ID); }},
                {"key ESC", SCREEN_POINT_ON_MAP_ID},
                {"close", QDX_SCREEN_QUIT},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}
