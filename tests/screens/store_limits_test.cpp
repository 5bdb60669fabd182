// The user's lists filled to what they hold and one past it, through the screens: the
// address book's groups and places, the saved routes. At each limit the screen says so and
// keeps what it holds; one entry deleted at the limit makes room for exactly one more, and
// the stores come back whole after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "input/ime.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"
#include "tools/searchc/searchc.h"

using namespace screentest;

namespace {

std::u16string text(const uint16_t* t, int units = 20)
{
    std::u16string s;
    for (int i = 0; i < units && t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}

void setName(uint16_t* out, const std::u16string& name)
{
    std::memset(out, 0, 40);
    for (size_t i = 0; i < name.size() && i < 19; ++i) out[i] = (uint16_t)name[i];
}

std::u16string numbered(const char16_t* stem, int n)
{
    std::u16string s = stem;
    for (char c : std::to_string(n)) s.push_back((char16_t)c);
    return s;
}

AddressBook* book() { return qdx_hmi_System()->book; }
PlacesScreensState* places() { return &qdx_scr_State()->places; }
std::u16string dialogText() { return text(qdx_scr_State()->dialog.text, 200); }

void setTextEntry()
{
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    cfg->slot17 = cfg->slot18 = 2;
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    p->nameEditPanelType = PANEL_LETTERS;
    p->panelType = PANEL_LETTERS;
}

struct LimitsRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& folder) {
            frametest::fs::create_directories(folder / "AddrBook");
            copyDemoFontsForKeptFrames(folder);
        };
    }
};

// The groups list at 20: a new group is refused with the message; a group deleted at the
// limit makes room for one, and the twenty come back after a restart.
TEST_F(LimitsRun, TwentyGroupsRefuseANewOneAndADeletedOneMakesRoomForExactlyOne)
{
    auto fill = [] {
        setTextEntry();
        AddressBook* b = book();
        for (int i = DEFAULT_GROUP_COUNT; i < GROUP_CAPACITY; ++i) {
            b->groups[i].id = i;
            setName(b->groups[i].name, numbered(u"分组", i));
        }
        b->groupCount = GROUP_CAPACITY;
    };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, fill},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS, [] { EXPECT_EQ(places()->groupsList.itemCount, GROUP_CAPACITY); }},
        {"snapshot groups-first"},
    };
    for (int i = 0; i < 6; ++i) steps.push_back({"tap 9", SCREEN_PLACE_GROUPS});
    steps.push_back({"snapshot groups-last", SCREEN_PLACE_GROUPS, [] {
                         const ListView& l = places()->groupsList;
                         EXPECT_EQ(l.firstItem + l.visibleRows >= l.itemCount, true);
                     }});
    // The last group selected, then new: refused; the list stays on the selected row.
    for (Step s : std::vector<Step>{
             {"tap 13", SCREEN_PLACE_GROUPS, [] { EXPECT_EQ(places()->groups.selected, GROUP_CAPACITY - 1); }},
             {"tap 3", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), u"已达最大组数!"); }},
             {"snapshot groups-full"},
             {"key ENTER", SCREEN_PLACE_GROUPS, [] {
                  EXPECT_EQ(book()->groupCount, GROUP_CAPACITY);
                  EXPECT_EQ(places()->groups.selected, GROUP_CAPACITY - 1);
                  const ListView& l = places()->groupsList;
                  EXPECT_EQ(l.firstItem + l.visibleRows, GROUP_CAPACITY);
              }},
             {"tap 4", SCREEN_MESSAGE_BOX},
             {"tap 3", SCREEN_PLACE_GROUPS, [] {
                  EXPECT_EQ(book()->groupCount, GROUP_CAPACITY - 1);
                  EXPECT_EQ(places()->groups.selected, GROUP_CAPACITY - 2);
              }},
             {"snapshot groups-after-delete"},
             {"tap 3", SCREEN_NAME_EDIT},
             {"tap 0", SCREEN_PLACE_GROUPS, [] {
                  ASSERT_EQ(book()->groupCount, GROUP_CAPACITY);
                  EXPECT_EQ(text(book()->groups[GROUP_CAPACITY - 1].name), u"分组19");
                  EXPECT_EQ(book()->groups[GROUP_CAPACITY - 1].id, 19);
              }},
             {"tap 3", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), u"已达最大组数!"); }},
             {"key ENTER", SCREEN_PLACE_GROUPS},
             {"close", -1},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    RunResult again = run({{"tap 0", SCREEN_MAIN_MAP, [] {
                               ASSERT_EQ(book()->groupCount, GROUP_CAPACITY);
                               for (int i = DEFAULT_GROUP_COUNT; i < GROUP_CAPACITY; ++i)
                                   EXPECT_EQ(text(book()->groups[i].name), numbered(u"分组", i)) << i;
                           }},
                           {"close", -1}});
    EXPECT_RUN_OK(again);
}

// Places named 地点1, 地点2, ... in table order, spread over the default groups.
void seedPlaces(int count)
{
    AddressBook* b = book();
    std::memset(b->places, 0, sizeof b->places);
    for (int i = 0; i < count; ++i) {
        StoredPlace& p = b->places[i];
        p.x = 419000000 + i * 3000;
        p.y = 143000000;
        setName(p.name, numbered(u"地点", i + 1));
        p.iconIndex = i % 5;
        p.groupId = (int16_t)(1 + i % 7);
    }
    b->count = (int16_t)count;
}

// The map screens fill the edit buffer and open the editor; here the check does the filling.
void newPointInEditor(const char16_t* name, int32_t x)
{
    StoredPlace& e = places()->editBuffer;
    e = StoredPlace{};
    e.x = x;
    e.y = 143500000;
    setName(e.name, name);
    e.iconIndex = -1;
    qdx_hmi_OpenScreen(SCREEN_POINT_ON_MAP, SCREEN_PLACE_EDIT, 0);
}

// The address book at 2000: the 2000th place goes in through the editor, the next is
// refused by the list's add and by the editor's save; the list's last page shows place
// 2000; one place deleted at the limit makes room for one, and 2000 come back after a
// restart with the last one whole.
TEST_F(LimitsRun, TwoThousandPlacesAreKeptAndTheNextIsRefusedUntilOneIsDeleted)
{
    const ListView& list = places()->storedPlaces.list;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             setTextEntry();
             seedPlaces(PLACE_CAPACITY - 1);
             newPointInEditor(u"最后一个", 420000000);
         }},
        {"wait 0", SCREEN_PLACE_EDIT},
        {"tap 0", SCREEN_GROUP_CHOICE, [] {
             ASSERT_EQ(book()->count, PLACE_CAPACITY);
             EXPECT_EQ(text(book()->places[PLACE_CAPACITY - 1].name), u"最后一个");
         }},
        {"key ESCAPE", 0},
        {"wait 0", 0, [] { qdx_hmi_SetCurrentScreenId(qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_MAIN_MENU, 0)); }},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 10", SCREEN_PLACE_GROUPS},
        {"tap 2", SCREEN_STORED_PLACES, [] { EXPECT_EQ(places()->storedPlaces.rowCount, PLACE_CAPACITY); }},
        {"snapshot places-first"},
        {"tap 0", SCREEN_MESSAGE_BOX, [] {
             EXPECT_EQ(dialogText(), u"地址簿已满,请先删除一些地址!");
             EXPECT_EQ(book()->count, PLACE_CAPACITY);
         }},
        {"snapshot places-full"},
        {"key ENTER", SCREEN_STORED_PLACES},
    };
    for (int i = 0; i < PLACE_CAPACITY; i += 4) steps.push_back({"tap 8"});
    steps.push_back({"snapshot places-last", SCREEN_STORED_PLACES, [&list] {
                         EXPECT_GE(list.firstItem + list.visibleRows, PLACE_CAPACITY);
                         EXPECT_LT(list.firstItem, PLACE_CAPACITY);
                         EXPECT_EQ(button(8).state, BUTTON_DISABLED);
                     }});
    // The last row (the place added) selected and deleted: 1999, the selection on the new
    // last row.
    for (Step s : std::vector<Step>{
             {"tap 12", SCREEN_STORED_PLACES, [&list] {
                  ASSERT_EQ(list.visibleRows, 4);
                  EXPECT_EQ(places()->storedPlaces.selectedPlace, PLACE_CAPACITY - 1);
              }},
             {"tap 1", SCREEN_CONFIRM_BOX},
             {"snapshot places-delete-last"},
             {"tap 3", SCREEN_STORED_PLACES, [&list] {
                  EXPECT_EQ(book()->count, PLACE_CAPACITY - 1);
                  EXPECT_EQ(places()->storedPlaces.selectedPlace, PLACE_CAPACITY - 2);
                  EXPECT_LE(list.firstItem, PLACE_CAPACITY - 2);
                  EXPECT_GT(list.firstItem + list.visibleRows, PLACE_CAPACITY - 2);
                  EXPECT_EQ(text(book()->places[PLACE_CAPACITY - 2].name), numbered(u"地点", PLACE_CAPACITY - 1));
              }},
             {"snapshot places-after-delete"},
             // Room for one again: the editor's save takes it, the next add is refused.
             {"wait 0", 0, [] { newPointInEditor(u"又一个", 421000000); }},
             {"tap 0", SCREEN_GROUP_CHOICE, [] {
                  ASSERT_EQ(book()->count, PLACE_CAPACITY);
                  EXPECT_EQ(text(book()->places[PLACE_CAPACITY - 1].name), u"又一个");
              }},
             {"wait 0", 0, [] { newPointInEditor(u"再一个", 422000000); }},
             {"tap 0", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), u"地址簿已满,请先删除一些地址!"); }},
             {"key ENTER", SCREEN_PLACE_EDIT, [] { EXPECT_EQ(book()->count, PLACE_CAPACITY); }},
             {"close", -1},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    RunResult again = run({{"tap 0", SCREEN_MAIN_MAP, [] {
                               ASSERT_EQ(book()->count, PLACE_CAPACITY);
                               EXPECT_EQ(text(book()->places[0].name), u"地点1");
                               EXPECT_EQ(text(book()->places[PLACE_CAPACITY - 2].name), numbered(u"地点", PLACE_CAPACITY - 1));
                               EXPECT_EQ(text(book()->places[PLACE_CAPACITY - 1].name), u"又一个");
                           }},
                           {"close", -1}});
    EXPECT_RUN_OK(again);
}

RouteStore* routes() { return qdx_hmi_System()->routes; }

// 499 saved routes, newest first, named 路线1 (the newest) to 路线499 (the oldest).
void seedRoutes()
{
    RouteStore* r = routes();
    std::memset(r->routes, 0, sizeof r->routes);
    for (int i = 0; i < ROUTE_CAPACITY - 1; ++i) {
        SavedRoute& s = r->routes[i];
        setName(s.name, numbered(u"路线", i + 1));
        s.start = RouteWaypoint{419000000 + i * 1000, 143000000, {}, 1};
        s.destination = RouteWaypoint{419100000 + i * 1000, 143100000, {}, 1};
        s.preference = 1;
    }
    r->count = ROUTE_CAPACITY - 1;
}

// The saved routes at 500: a route saved from route planning into a full list drops the
// oldest, and a cancelled naming brings it back; the list's last page shows the oldest;
// one deleted at the limit is gone from the file after a restart, the rest whole.
TEST_F(LimitsRun, FiveHundredSavedRoutesDropTheOldestForANewOneAndACancelBringsItBack)
{
    auto oldest = [] { return text(routes()->routes[ROUTE_CAPACITY - 1].name); };
    auto compose = [] {
        setTextEntry();
        seedRoutes();
        qdx_hmi_SetCurrentScreenId(qdx_hmi_OpenScreen(SCREEN_MAIN_MENU, SCREEN_ROUTE_PLAN_ID, 0));
        qdx_scr_RoutePlanWorkingPoints()->destination = RouteWaypoint{419500000, 143500000, {}, 1};
        qdx_hmi_RedrawCurrentScreen();
    };
    const ListView& list = qdx_scr_RouteScreens()->routeList.list;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, compose},
        {"tap 14", SCREEN_NAME_EDIT, [] { EXPECT_EQ(routes()->count, ROUTE_CAPACITY); }},
        {"tap 0", SCREEN_ROUTE_LIST_ID, [&] {
             EXPECT_EQ(routes()->count, ROUTE_CAPACITY);
             EXPECT_EQ(oldest(), numbered(u"路线", ROUTE_CAPACITY - 1));
             EXPECT_EQ(list.itemCount, ROUTE_CAPACITY);
         }},
        {"key ESCAPE", SCREEN_ROUTE_PLAN_ID},
        // Full: the oldest makes room while the name is typed, and comes back on cancel.
        {"tap 14", SCREEN_NAME_EDIT, [&] {
             EXPECT_EQ(routes()->count, ROUTE_CAPACITY);
             EXPECT_EQ(oldest(), numbered(u"路线", ROUTE_CAPACITY - 2));
         }},
        {"key ESCAPE", SCREEN_ROUTE_PLAN_ID, [&] {
             EXPECT_EQ(routes()->count, ROUTE_CAPACITY);
             EXPECT_EQ(oldest(), numbered(u"路线", ROUTE_CAPACITY - 1));
         }},
        {"tap 15", SCREEN_ROUTE_LIST_ID},
        {"snapshot routes-first"},
    };
    for (int i = 0; i < ROUTE_CAPACITY; i += 4) steps.push_back({"tap 9"});
    for (Step s : std::vector<Step>{
             {"snapshot routes-last", SCREEN_ROUTE_LIST_ID, [&list] {
                  EXPECT_GE(list.firstItem + list.visibleRows, ROUTE_CAPACITY);
                  EXPECT_EQ(button(9).state, BUTTON_DISABLED);
              }},
             {"wait 0", 0, [&list] { ASSERT_EQ(list.visibleRows, 4); }},
             {"tap 13", SCREEN_ROUTE_LIST_ID},
             {"tap 3", SCREEN_MESSAGE_BOX},
             {"tap 3", SCREEN_ROUTE_LIST_ID, [&list] {
                  EXPECT_EQ(routes()->count, ROUTE_CAPACITY - 1);
                  EXPECT_EQ(list.itemCount, ROUTE_CAPACITY - 1);
                  EXPECT_EQ(qdx_scr_RouteScreens()->routeList.selected, ROUTE_CAPACITY - 2);
                  EXPECT_GT(list.firstItem + list.visibleRows, ROUTE_CAPACITY - 2);
              }},
             {"snapshot routes-after-delete"},
             {"close", -1},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    RunResult again = run({{"tap 0", SCREEN_MAIN_MAP, [] {
                               ASSERT_EQ(routes()->count, ROUTE_CAPACITY - 1);
                               EXPECT_EQ(text(routes()->routes[1].name), u"路线1");
                               EXPECT_EQ(text(routes()->routes[ROUTE_CAPACITY - 2].name),
                                         numbered(u"路线", ROUTE_CAPACITY - 2));
                           }},
                           {"close", -1}});
    EXPECT_RUN_OK(again);
}

// A name search that matches more points than the result table holds: the list holds the
// 200 the table takes, its last page shows row 200 and its page-down is off there.
TEST_F(ScreenRun, ANameSearchMatchingMoreThanTheListHoldsShowsTwoHundredRows)
{
    prepareProgram = [](const frametest::fs::path& folder) {
        ScData data;
        std::string error;
        ASSERT_EQ(0, qdx_sc_ReadFixture(std::string(QDX_SOURCE_DIR) + "/data/search-fixture", &data, &error)) << error;
        // 260 hotels whose initials all begin with SZ.
        for (int i = 0; i < 260; i++) {
            char a = (char)('A' + i / 26), b = (char)('A' + i % 26);
            data.pois.push_back(ScPoi{440304, 1401, {410600000 + 2000 * i, 81150000},
                                      u"深圳福田酒店" + std::u16string{(char16_t)a, (char16_t)b},
                                      std::string("szftjd") + (char)(a | 0x20) + (char)(b | 0x20), u"", u""});
        }
        std::vector<std::string> notes;
        ASSERT_EQ(0, qdx_sc_WriteSearchMap(data, ScFileOptions{}, folder.string(), &notes, &error)) << error;
        copyDemoFontsForKeptFrames(folder);
    };
    const TextFieldScreenState& n = qdx_scr_State()->search.name;
    constexpr int panel = 3 + 2 + 5;
    auto letter = [](char c) { return "tap " + std::to_string(panel + IME_REL_LETTERS + (c - 'a')); };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->searchDistrict = 440000;
             p->districtFromPosition = 0;
             p->panelType = PANEL_LETTERS;
             p->searchPopupSwitch = 0;
         }},
        {"key F12", SCREEN_KEYWORD_SEARCH},
        {"tap 3", SCREEN_SEARCH_MENU},
        {"tap 3", SCREEN_SEARCH_MENU},
        {"tap 11", SCREEN_NAME_SEARCH},
        {letter('s')},
        {letter('z'), SCREEN_NAME_SEARCH, [&n] { EXPECT_EQ(n.rowCount, 200); }},
        {"snapshot name-search-first"},
    };
    for (int i = 0; i < 100; ++i) steps.push_back({"tap 4"});
    steps.push_back({"snapshot name-search-last", SCREEN_NAME_SEARCH, [&n] {
                         const ListView& l = n.list;
                         EXPECT_EQ(l.itemCount, 200);
                         EXPECT_GE(l.firstItem + l.visibleRows, 200);
                         EXPECT_LT(l.firstItem, 200);
                         EXPECT_EQ(button(4).state, BUTTON_DISABLED);
                     }});
    // Narrowed from the full list: the hotels past the 200th are found as well.
    for (char c : std::string("ftjd")) steps.push_back({letter(c), SCREEN_NAME_SEARCH, [&n] { EXPECT_EQ(n.rowCount, 200); }});
    steps.push_back({letter('j'), SCREEN_NAME_SEARCH, [&n] {
                         ASSERT_EQ(n.rowCount, 26);
                         for (int i = 0; i < 26; ++i)
                             EXPECT_EQ(qdx_scr_SearchResults()[i].name[7], (uint16_t)(u'A' + i)) << i;
                     }});
    steps.push_back({"snapshot name-search-narrowed"});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The address book's exchange file at its limit: a full book exported and listed whole by
// the import (its last page shows record 2000), and an import into a book with room for
// five that stops there with the message, keeping and writing the five.
TEST_F(LimitsRun, AnExportOfAFullBookIsListedWholeAndAnImportStopsWhenTheBookFills)
{
    const ListView& list = places()->importScreen.list;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { seedPlaces(PLACE_CAPACITY); }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 7", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), u"地址簿导出成功!"); }},
        {"key ENTER", SCREEN_PLACE_GROUPS},
        {"tap 6", SCREEN_PLACE_IMPORT, [&list] { EXPECT_EQ(list.itemCount, PLACE_CAPACITY); }},
        {"snapshot import-first"},
    };
    for (int i = 0; i < PLACE_CAPACITY; i += 4) steps.push_back({"tap 6"});
    for (Step s : std::vector<Step>{
             {"snapshot import-last", SCREEN_PLACE_IMPORT, [&list] {
                  EXPECT_GE(list.firstItem + list.visibleRows, PLACE_CAPACITY);
                  EXPECT_LT(list.firstItem, PLACE_CAPACITY);
                  EXPECT_EQ(button(6).state, BUTTON_DISABLED);
              }},
             // The book now holds 1995 other places: five of the file's go in, then it is full.
             {"tap 4", SCREEN_PLACE_IMPORT, [] {
                  seedPlaces(PLACE_CAPACITY - 5);
                  for (int i = 0; i < PLACE_CAPACITY - 5; ++i) setName(book()->places[i].name, numbered(u"本机", i + 1));
              }},
             {"tap 0", SCREEN_MESSAGE_BOX, [] {
                  EXPECT_EQ(dialogText(), u"地址簿列表已满!请删除部分地址后再导入!");
                  ASSERT_EQ(book()->count, PLACE_CAPACITY);
                  EXPECT_EQ(text(book()->places[PLACE_CAPACITY - 6].name), numbered(u"本机", PLACE_CAPACITY - 5));
                  for (int i = 0; i < 5; ++i)
                      EXPECT_EQ(text(book()->places[PLACE_CAPACITY - 5 + i].name), numbered(u"地点", i + 1));
              }},
             {"snapshot import-full"},
             {"key ENTER", SCREEN_PLACE_GROUPS},
             {"close", -1},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    RunResult again = run({{"tap 0", SCREEN_MAIN_MAP, [] {
                               ASSERT_EQ(book()->count, PLACE_CAPACITY);
                               EXPECT_EQ(text(book()->places[PLACE_CAPACITY - 1].name), u"地点5");
                           }},
                           {"close", -1}});
    EXPECT_RUN_OK(again);
}

// The route exchange file at its limit: 500 routes exported and listed whole by the
// import, whose last page shows route 500; an import into a list with room for one takes
// one and stops with the message.
TEST_F(LimitsRun, FiveHundredExportedRoutesAreListedWholeAndAnImportStopsWhenTheListFills)
{
    const ListView& list = qdx_scr_State()->exchange.routeImport.list;
    auto five = [] {
        seedRoutes();
        setName(routes()->routes[ROUTE_CAPACITY - 1].name, numbered(u"路线", ROUTE_CAPACITY));
        routes()->routes[ROUTE_CAPACITY - 1].start.flag = 1;
        routes()->routes[ROUTE_CAPACITY - 1].destination = RouteWaypoint{419900000, 143100000, {}, 1};
        routes()->count = ROUTE_CAPACITY;
    };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, five},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 2", SCREEN_ROUTE_PLAN_ID},
        {"tap 15", SCREEN_ROUTE_LIST_ID},
        {"tap 6", SCREEN_ROUTE_EXPORT},
        {"tap 4", SCREEN_ROUTE_EXPORT},
        {"tap 0", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), u"路径导出成功!"); }},
        {"key ENTER", SCREEN_ROUTE_LIST_ID},
        {"tap 5", SCREEN_ROUTE_IMPORT, [&list] { EXPECT_EQ(list.itemCount, ROUTE_CAPACITY); }},
    };
    for (int i = 0; i < ROUTE_CAPACITY; i += 4) steps.push_back({"tap 6"});
    for (Step s : std::vector<Step>{
             {"snapshot route-import-last", SCREEN_ROUTE_IMPORT, [&list] {
                  EXPECT_GE(list.firstItem + list.visibleRows, ROUTE_CAPACITY);
                  EXPECT_LT(list.firstItem, ROUTE_CAPACITY);
                  EXPECT_EQ(button(6).state, BUTTON_DISABLED);
              }},
             {"tap 4", SCREEN_ROUTE_IMPORT, [] {
                  seedRoutes();
                  for (int i = 0; i < ROUTE_CAPACITY - 1; ++i) setName(routes()->routes[i].name, numbered(u"本机", i + 1));
              }},
             {"tap 0", SCREEN_MESSAGE_BOX, [] {
                  EXPECT_EQ(dialogText(), u"路径列表已满!请删除部分路径后再导入!");
                  ASSERT_EQ(routes()->count, ROUTE_CAPACITY);
                  EXPECT_EQ(text(routes()->routes[ROUTE_CAPACITY - 1].name), u"路线1");
              }},
             {"snapshot route-import-full"},
             {"key ENTER", SCREEN_ROUTE_LIST_ID},
             {"close", -1},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    RunResult again = run({{"tap 0", SCREEN_MAIN_MAP, [] {
                               ASSERT_EQ(routes()->count, ROUTE_CAPACITY);
                               EXPECT_EQ(text(routes()->routes[ROUTE_CAPACITY - 1].name), u"路线1");
                           }},
                           {"close", -1}});
    EXPECT_RUN_OK(again);
}

// The group choice of a new place with 20 groups: the 19 it offers page to the last, whose
// last row is the twentieth group, and the place goes into it.
TEST_F(LimitsRun, TheGroupChoiceOfANewPlaceReachesTheTwentiethGroup)
{
    const GroupChoiceState& g = places()->groupChoice;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             setTextEntry();
             AddressBook* b = book();
             for (int i = DEFAULT_GROUP_COUNT; i < GROUP_CAPACITY; ++i) {
                 b->groups[i].id = i;
                 setName(b->groups[i].name, numbered(u"分组", i));
             }
             b->groupCount = GROUP_CAPACITY;
             newPointInEditor(u"新地点", 420000000);
         }},
        {"tap 0", SCREEN_GROUP_CHOICE, [&g] { EXPECT_EQ(g.rows.count, GROUP_CAPACITY - 1); }},
    };
    for (int i = 0; i < 6; ++i) steps.push_back({"tap 3"});
    for (Step s : std::vector<Step>{
             {"snapshot group-choice-last", SCREEN_GROUP_CHOICE, [&g] {
                  EXPECT_GE(g.rows.first + 4, GROUP_CAPACITY - 1);
                  EXPECT_EQ(button(3).state, BUTTON_DISABLED);
              }},
             {"tap " + std::to_string(4 + (GROUP_CAPACITY - 2) % 4), SCREEN_POINT_ON_MAP, [] {
                  ASSERT_EQ(book()->count, 1);
                  EXPECT_EQ(book()->places[0].groupId, GROUP_CAPACITY - 1);
              }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The stored place search over a full address book: typed initials that every name has
// list all 2000 places, and the last page shows place 2000.
TEST_F(LimitsRun, TheStoredPlaceSearchListsAllTwoThousandPlaces)
{
    const TextFieldScreenState& tf = places()->placeSearch.tf;
    constexpr int panel = 3 + 2 + 5;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             qdx_hmi_GetParamRecord()->panelType = PANEL_LETTERS;
             seedPlaces(PLACE_CAPACITY);
             qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, SCREEN_STORED_PLACE_SEARCH, 0);
         }},
        {"tap " + std::to_string(panel + IME_REL_LETTERS + ('d' - 'a')), SCREEN_STORED_PLACE_SEARCH,
         [&tf] { EXPECT_EQ(tf.rowCount, PLACE_CAPACITY); }},
    };
    for (int i = 0; i < PLACE_CAPACITY; i += 2) steps.push_back({"tap 4"});
    steps.push_back({"snapshot place-search-last", SCREEN_STORED_PLACE_SEARCH, [&tf] {
                         EXPECT_GE(tf.list.firstItem + tf.list.visibleRows, PLACE_CAPACITY);
                         EXPECT_LT(tf.list.firstItem, PLACE_CAPACITY);
                         EXPECT_EQ(qdx_scr_StoredPlaceSearchRowPlace(PLACE_CAPACITY - 1), PLACE_CAPACITY - 1);
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

TrackStore* tracks() { return qdx_hmi_System()->tracks; }

// Five stored tracks named 轨迹1 to 轨迹5, a few points each.
void seedTracks()
{
    TrackStore* t = tracks();
    for (int i = 0; i < TRACK_SLOTS; ++i) {
        TrackRecord& r = t->slots[i];
        r = TrackRecord{};
        setName(r.name, i == TRACK_SLOTS - 1 ? u"2027_01_02_17_05_33" : numbered(u"轨迹", i + 1));
        r.pointCount = 3;
        for (int k = 0; k < 3; ++k) r.points[k] = TrackPoint{419000000 + 1000 * i + 100 * k, 143000000};
    }
    t->count = TRACK_SLOTS;
}

// A list at its last page: the last item on it, page-down off and page-up on.
std::function<void()> lastPage(const ListView* l, int items, int up, int down)
{
    return [=] {
        EXPECT_EQ(l->itemCount, items);
        EXPECT_GE(l->firstItem + l->visibleRows, items);
        EXPECT_LT(l->firstItem, items);
        EXPECT_GT(l->firstItem, 0);
        EXPECT_EQ(button(down).state, BUTTON_DISABLED);
        EXPECT_NE(button(up).state, BUTTON_DISABLED);
    };
}

// A name of the 19 characters a name holds.
const char16_t* const kLongName = u"北京市东城区东直门内大街一号院五号楼北";

class SmallLimits : public LimitsRun, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The address book, the saved routes and the track list full in the small landscape sizes:
// each pages to its last page, where the last entry is shown and page-down is off.
TEST_P(SmallLimits, FullListsPageToTheirLastEntry)
{
    const auto [w, h] = GetParam();
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const ListView* placesList = &places()->storedPlaces.list;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             seedPlaces(PLACE_CAPACITY);
             setName(book()->places[PLACE_CAPACITY - 1].name, kLongName);
         }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 10", SCREEN_PLACE_GROUPS},
        {"tap 2", SCREEN_STORED_PLACES, [] { EXPECT_EQ(places()->storedPlaces.rowCount, PLACE_CAPACITY); }},
        {"snapshot small-places-first-" + size},
    };
    for (int i = 0; i < PLACE_CAPACITY; i += 3) steps.push_back({"tap 8"});
    steps.push_back({"snapshot small-places-last-" + size, SCREEN_STORED_PLACES, lastPage(placesList, PLACE_CAPACITY, 7, 8)});
    steps.push_back({"close", -1});
    RunResult r = run(steps, w, h);
    EXPECT_RUN_OK(r);

    const ListView* routeList = &qdx_scr_RouteScreens()->routeList.list;
    steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] {
             seedRoutes();
             setName(routes()->routes[ROUTE_CAPACITY - 1].name, kLongName);
             routes()->routes[ROUTE_CAPACITY - 1].start = RouteWaypoint{419900000, 143000000, {}, 1};
             routes()->routes[ROUTE_CAPACITY - 1].destination = RouteWaypoint{419900000, 143100000, {}, 1};
             routes()->count = ROUTE_CAPACITY;
         }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 2", SCREEN_ROUTE_PLAN_ID},
        {"tap 15", SCREEN_ROUTE_LIST_ID},
        {"snapshot small-routes-first-" + size},
    };
    for (int i = 0; i < ROUTE_CAPACITY; i += 3) steps.push_back({"tap 9"});
    steps.push_back({"snapshot small-routes-last-" + size, SCREEN_ROUTE_LIST_ID, lastPage(routeList, ROUTE_CAPACITY, 8, 9)});
    steps.push_back({"close", -1});
    r = run(steps, w, h);
    EXPECT_RUN_OK(r);

    const ListView* trackList = &qdx_scr_ExchangeState()->trackList.list;
    steps = {
        {"tap 0", SCREEN_MAIN_MAP, seedTracks},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 4", SCREEN_TRACK_LIST_ID},
        {"snapshot small-tracks-first-" + size},
    };
    for (int i = 0; i < TRACK_SLOTS; ++i) steps.push_back({"tap 10"});
    steps.push_back({"snapshot small-tracks-last-" + size, SCREEN_TRACK_LIST_ID, lastPage(trackList, TRACK_SLOTS, 9, 10)});
    steps.push_back({"close", -1});
    r = run(steps, w, h);
    EXPECT_RUN_OK(r);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallLimits, ::testing::Values(std::pair<int, int>{320, 240}, std::pair<int, int>{480, 272}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                             return "s" + std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

}  // namespace
