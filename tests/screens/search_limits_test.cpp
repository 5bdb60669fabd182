// The search screens' result lists when more points or roads match than the shared result
// table holds: the keyword search, the road crossing search (roads and a road's crossings)
// and the nearby results list 200 rows, page to the last page and stop there, and the last
// row chosen reaches the map with its own name and place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "input/ime.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"
#include "tools/searchc/searchc.h"

using namespace screentest;

namespace {

constexpr int kMatches = 260;  // more than the 200 rows of the result table
constexpr int kRows = 200;
constexpr int32_t kCentreX = 419100000, kCentreY = 143750000;  // Dongcheng, Beijing

std::u16string text(const uint16_t* t, int units = 32)
{
    std::u16string s;
    for (int i = 0; i < units && t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}

// Two letters AA, AB, ... for the i-th of the many names, and their lower-case initials.
std::u16string tag(int i) { return {(char16_t)(u'A' + i / 26), (char16_t)(u'A' + i % 26)}; }
std::string tagInitials(int i) { return {(char)('a' + i / 26), (char)('a' + i % 26)}; }

struct SearchLimitsRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& folder) {
            ScData data;
            std::string error;
            ASSERT_EQ(0, qdx_sc_ReadFixture(std::string(QDX_SOURCE_DIR) + "/data/search-fixture", &data, &error))
                << error;
            // Hotels of Dongcheng whose initials all begin with "dcjd", each a little
            // farther east of the centre than the one before.
            for (int i = 0; i < kMatches; ++i)
                data.pois.push_back(ScPoi{110101, 1401, {kCentreX + 700 * (i + 1), kCentreY + 300},
                                          u"东城酒店" + tag(i), "dcjd" + tagInitials(i), u"", u""});
            // Roads whose initials all begin with "dcl", one crossing each, and one road
            // ("dcdd") crossed by more roads than the list holds.
            for (int i = 0; i < kMatches; ++i) {
                ScPoint p{kCentreX + 900 * i, kCentreY - 5000};
                data.roads.push_back(ScRoad{110101, p, u"东城路" + tag(i), "dcl" + tagInitials(i),
                                            {ScCrossing{p, u"东城横街" + tag(i), "dchj" + tagInitials(i)}}});
            }
            ScRoad avenue{110101, {kCentreX, kCentreY - 9000}, u"东城大道", "dcdd", {}};
            for (int i = 0; i < kMatches; ++i)
                avenue.crossings.push_back(
                    ScCrossing{{kCentreX + 800 * i, kCentreY - 9000}, u"东城小巷" + tag(i), "dcxx" + tagInitials(i)});
            data.roads.push_back(avenue);
            std::vector<std::string> notes;
            ASSERT_EQ(0, qdx_sc_WriteSearchMap(data, ScFileOptions{}, folder.string(), &notes, &error)) << error;
            copyDemoFontsForKeptFrames(folder);
        };
    }
};

Step toKeywordSearch()
{
    return {"tap 0", SCREEN_MAIN_MAP, [] {
                NaviParamRecord* p = qdx_hmi_GetParamRecord();
                p->searchDistrict = 110000;
                p->districtFromPosition = 0;
                p->panelType = PANEL_LETTERS;
                p->searchPopupSwitch = 0;
            }};
}

// A text field screen's list at its end: the last row is on the page, page-down is off.
std::function<void()> onLastPage(const TextFieldScreenState* tf, int pageDown)
{
    return [tf, pageDown] {
        const ListView& l = tf->list;
        EXPECT_EQ(l.itemCount, kRows);
        EXPECT_EQ(l.firstItem + l.visibleRows, kRows);
        EXPECT_EQ(button(pageDown).state, BUTTON_DISABLED);
        EXPECT_NE(button(pageDown - 1).state, BUTTON_DISABLED);
    };
}

// The point-on-map screen shows the table's row `row` of 200 at its place, with its name,
// and the point is still the row's own (not moved).
std::function<void()> rowChosen(int row)
{
    return [row] {
        const SearchResult& r = qdx_scr_SearchResults()[row];
        const PointOnMapState& m = qdx_scr_RouteScreens()->pointOnMap;
        EXPECT_EQ(m.resultCount, kRows);
        EXPECT_EQ(m.resultIndex, row);
        EXPECT_EQ(text(m.name, 19), text(r.name, 19));
        EXPECT_EQ(m.shownX, r.x);
        EXPECT_EQ(m.shownY, r.y);
        EXPECT_FALSE(m.moved);
        EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, r.x);
        EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenY, r.y);
    };
}

// On the map the last row's next button is off; previous and next step back and forth.
std::vector<Step> pageOnTheMapFromTheLastRow(const std::string& frame)
{
    return {
        {"", SCREEN_POINT_ON_MAP, [] {
             const SearchScreensState* s = qdx_scr_SearchState();
             EXPECT_EQ(s->browse.rowCount, kRows);
             EXPECT_EQ(s->browse.row, kRows - 1);
             EXPECT_EQ(text(s->chosen.name, 19), text(qdx_scr_SearchResults()[kRows - 1].name, 19));
             qdx_scr_RouteScreens()->pointOnMap.barExpanded = false;
         }},
        {"tap 5", SCREEN_POINT_ON_MAP, [] {
             EXPECT_TRUE(qdx_scr_RouteScreens()->pointOnMap.barExpanded);
             EXPECT_EQ(button(3).state, BUTTON_DISABLED);
             EXPECT_NE(button(2).state, BUTTON_DISABLED);
         }},
        {"snapshot " + frame},
        // A tap on the greyed next button leaves the point where it is: it is no tap on the map.
        {"tap 3", SCREEN_POINT_ON_MAP, rowChosen(kRows - 1)},
        {"snapshot " + frame + "-next-tapped"},
        {"tap 2", SCREEN_POINT_ON_MAP, rowChosen(kRows - 2)},
        {"tap 3", SCREEN_POINT_ON_MAP, [] {
             rowChosen(kRows - 1)();
             EXPECT_EQ(button(3).state, BUTTON_DISABLED);
         }},
    };
}

// The keyword search (four buttons, the page buttons 4 and 5, the rows from slot 6; two
// shown above the input panel).
TEST_F(SearchLimitsRun, AKeywordMatchingMoreThanTheListHoldsPagesToRowTwoHundredWhichOpensOnTheMap)
{
    constexpr int panel = 4 + 2 + 5, pageDown = 5, lastRow = 7;
    auto letter = [](char c) { return "tap " + std::to_string(panel + IME_REL_LETTERS + (c - 'a')); };
    const TextFieldScreenState* tf = &qdx_scr_State()->search.keyword.tf;
    std::vector<Step> steps = {toKeywordSearch(), {"key F12", SCREEN_KEYWORD_SEARCH}, {letter('d')},
                               {letter('c'), SCREEN_KEYWORD_SEARCH, [tf] {
                                   EXPECT_EQ(tf->rowCount, kRows);
                                   EXPECT_EQ(tf->list.visibleRows, 2);
                               }},
                               {"snapshot keyword-first"}};
    // Past the last page: the page keys at the end change nothing.
    for (int i = 0; i < kRows / 2 + 3; ++i) steps.push_back({"tap " + std::to_string(pageDown)});
    steps.push_back({"snapshot keyword-last", SCREEN_KEYWORD_SEARCH, onLastPage(tf, pageDown)});
    steps.push_back({"tap " + std::to_string(lastRow), SCREEN_POINT_ON_MAP, rowChosen(kRows - 1)});
    for (const Step& s : pageOnTheMapFromTheLastRow("keyword-last-on-map")) steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The crossing search (three buttons, the page buttons 3 and 4, the rows from slot 5, two
// shown above the input panel): 200
// of the 260 roads, and of the avenue's 260 crossings 200, the last handed to the map.
TEST_F(SearchLimitsRun, ACrossingSearchListsTwoHundredRoadsAndTwoHundredCrossingsAndTheLastOpensOnTheMap)
{
    constexpr int panel = 3 + 2 + 5, pageDown = 4, firstRow = 5, lastRow = 6;
    auto letter = [](char c) { return "tap " + std::to_string(panel + IME_REL_LETTERS + (c - 'a')); };
    const CrossingSearchState* c = &qdx_scr_State()->search.crossing;
    std::vector<Step> steps = {toKeywordSearch(), {"key F12", SCREEN_KEYWORD_SEARCH}, {"tap 3", SCREEN_SEARCH_MENU},
                               {"tap 5", SCREEN_CROSSING_SEARCH}, {letter('d')},
                               {letter('c'), SCREEN_CROSSING_SEARCH, [c] {
                                   EXPECT_EQ(c->tf.rowCount, kRows);
                                   EXPECT_EQ(c->tf.list.visibleRows, 2);
                               }}};
    for (int i = 0; i < kRows / 2 + 3; ++i) steps.push_back({"tap " + std::to_string(pageDown)});
    steps.push_back({"snapshot crossing-roads-last", SCREEN_CROSSING_SEARCH, onLastPage(&c->tf, pageDown)});
    // The last road chosen: its one crossing.
    steps.push_back({"tap " + std::to_string(lastRow), SCREEN_CROSSING_SEARCH, [c] {
                         EXPECT_EQ(c->level, 1);
                         EXPECT_EQ(c->roadRow, kRows - 1);
                         ASSERT_EQ(c->tf.rowCount, 1);
                         std::u16string road = text(c->roadName);
                         ASSERT_EQ(road.size(), 5u);
                         uint16_t row[64] = {};
                         EXPECT_EQ(text(c->tf.list.rowText(0, row, 64)), road + u"_东城横街" + road.substr(3));
                     }});
    steps.push_back({"key ESCAPE", SCREEN_CROSSING_SEARCH, [c] { EXPECT_EQ(c->level, 0); }});
    for (char k : std::string("dd")) steps.push_back({letter(k)});
    steps.push_back({"", SCREEN_CROSSING_SEARCH, [c] {
                         ASSERT_EQ(c->tf.rowCount, 1);
                         SearchResult road{};
                         ASSERT_EQ(qdx_sch_GetCrossingRoad(qdx_hmi_Context()->mapDataStore, 0, &road), SCH_OK);
                         EXPECT_EQ(text(road.name), u"东城大道");
                     }});
    steps.push_back({"tap " + std::to_string(firstRow), SCREEN_CROSSING_SEARCH, [c] {
                         EXPECT_EQ(c->level, 1);
                         EXPECT_EQ(c->tf.rowCount, kRows);
                     }});
    for (int i = 0; i < kRows / 2 + 3; ++i) steps.push_back({"tap " + std::to_string(pageDown)});
    steps.push_back({"snapshot crossing-crossings-last", SCREEN_CROSSING_SEARCH, onLastPage(&c->tf, pageDown)});
    steps.push_back({"tap " + std::to_string(lastRow), SCREEN_POINT_ON_MAP, rowChosen(kRows - 1)});
    for (const Step& s : pageOnTheMapFromTheLastRow("crossing-last-on-map")) steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The nearby hotels around the centre (panel hidden: back, map, an off slot, the page
// buttons 3 and 4, five rows from slot 5): the 200 nearest, the last the 200th nearest,
// shown on the results map as result 200 of 200.
TEST_F(SearchLimitsRun, NearbyResultsListTheTwoHundredNearestAndTheLastOpensOnTheResultsMap)
{
    constexpr int pageDown = 4, lastRow = 9;
    const TextFieldScreenState* tf = &qdx_scr_State()->search.nearby.tf;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->chosenX = kCentreX;
             p->chosenY = kCentreY;
             p->searchRadius = 4;  // 10 km
             p->panelType = PANEL_LETTERS;
             qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE, SCREEN_QUICK_NEARBY, 0);
         }},
        {"", SCREEN_QUICK_NEARBY},
        {"tap 8", SCREEN_QUICK_NEARBY},
        {"tap 9", SCREEN_NEARBY_RESULTS, [tf] {
             ASSERT_EQ(tf->rowCount, kRows);
             EXPECT_EQ(tf->list.visibleRows, 5);
         }},
        {"snapshot nearby-first"},
    };
    for (int i = 0; i < kRows / 5 + 3; ++i) steps.push_back({"tap " + std::to_string(pageDown)});
    steps.push_back({"snapshot nearby-last", SCREEN_NEARBY_RESULTS, [tf] {
                         onLastPage(tf, pageDown)();
                         // Sorted by distance: the last row is the 200th nearest hotel.
                         const SearchResult* rows = qdx_scr_SearchResults();
                         for (int i = 1; i < kRows; ++i) ASSERT_LE(rows[i - 1].distance, rows[i].distance) << i;
                     }});
    std::u16string lastName;
    int32_t lastX = 0;
    steps.push_back({"tap " + std::to_string(lastRow), SCREEN_RESULTS_ON_MAP_ID, [&] {
                         const SearchResult& last = qdx_scr_SearchResults()[kRows - 1];
                         const ResultsOnMapState& m = qdx_scr_MapViews()->results;
                         EXPECT_EQ(m.count, kRows);
                         EXPECT_EQ(m.index, kRows - 1);
                         EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, last.x);
                         lastName = text(last.name);
                         lastX = last.x;
                     }});
    // Expanded, the bar's next button is off at the last result; previous steps to the 199th.
    steps.push_back({"wait 0", SCREEN_RESULTS_ON_MAP_ID, [] { qdx_scr_MapViews()->results.barExpanded = false; }});
    steps.push_back({"tap 11", SCREEN_RESULTS_ON_MAP_ID, [] {
                         EXPECT_TRUE(qdx_scr_MapViews()->results.barExpanded);
                         EXPECT_EQ(button(10).state, BUTTON_DISABLED);
                         EXPECT_NE(button(9).state, BUTTON_DISABLED);
                     }});
    steps.push_back({"snapshot nearby-last-on-map"});
    // A tap on the greyed next button is no tap on the map: the cursor stays on the result.
    steps.push_back({"tap 10", SCREEN_RESULTS_ON_MAP_ID, [] {
                         EXPECT_EQ(qdx_scr_MapViews()->results.index, kRows - 1);
                         EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, qdx_scr_SearchResults()[kRows - 1].x);
                         EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenY, qdx_scr_SearchResults()[kRows - 1].y);
                     }});
    steps.push_back({"tap 9", SCREEN_RESULTS_ON_MAP_ID, [] {
                         EXPECT_EQ(qdx_scr_MapViews()->results.index, kRows - 2);
                         EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, qdx_scr_SearchResults()[kRows - 2].x);
                         EXPECT_NE(button(10).state, BUTTON_DISABLED);
                     }});
    steps.push_back({"snapshot nearby-199-on-map"});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(lastName.substr(0, 4), u"东城酒店");
    EXPECT_NE(lastX, 0);
}

}  // namespace
