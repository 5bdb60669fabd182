// The screens that pick something for a place or a destination, through the real program:
// the alert prompt of a place and its position on the map (both only change the edit
// buffer, and only on OK), the group a new place goes into, the stored place search by
// name or pinyin initials inside a group, the recent destinations with their paging and
// deletions, and the quick-navigation places with their editor's working copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_textdraw.h"
#include "input/ime.h"
#include "layouts/lay.h"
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

void setName(uint16_t* out, const char16_t* name)
{
    std::memset(out, 0, 40);
    for (int i = 0; name[i] && i < 19; ++i) out[i] = (uint16_t)name[i];
}

AddressBook* book() { return qdx_hmi_System()->book; }
PlacesScreensState* places() { return &qdx_scr_State()->places; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }
const ScreenButton& slot(int i) { return qdx_hmi_ButtonStore()[i]; }

struct Seed {
    const char16_t* name;
    int16_t group;
};
void seedPlaces(const std::vector<Seed>& seeds)
{
    AddressBook* b = book();
    std::memset(b->places, 0, sizeof b->places);
    for (size_t i = 0; i < seeds.size(); ++i) {
        StoredPlace& p = b->places[i];
        p.x = 419000000 + (int32_t)i * 10000;
        p.y = 143000000;
        setName(p.name, seeds[i].name);
        p.iconIndex = (int32_t)i % 4;
        p.groupId = seeds[i].group;
    }
    b->count = (int16_t)seeds.size();
}

// A point a map screen would hand the editor as a new place.
void newPlaceInEditor(const char16_t* name)
{
    StoredPlace& b = places()->editBuffer;
    b = StoredPlace{};
    b.x = 419000000;
    b.y = 143000000;
    setName(b.name, name);
    b.iconIndex = -1;
    qdx_hmi_OpenScreen(SCREEN_POINT_ON_MAP, SCREEN_PLACE_EDIT, 0);
}

struct PickersRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& folder) {
            frametest::fs::create_directories(folder / "AddrBook");
            copyDemoFontsForKeptFrames(folder);
        };
    }
    // The program folder holds the search fixture's map, for the keyword search.
    void withSearchMap()
    {
        prepareProgram = [](const frametest::fs::path& folder) {
            frametest::fs::create_directories(folder / "AddrBook");
            copyDemoFontsForKeptFrames(folder);
            ScData data;
            std::string error;
            const std::string fixture = std::string(QDX_SOURCE_DIR) + "/data/search-fixture";
            ASSERT_EQ(0, qdx_sc_ReadFixture(fixture, &data, &error)) << error;
            std::vector<std::string> notes;
            ASSERT_EQ(0, qdx_sc_WriteSearchMap(data, ScFileOptions{}, folder.string(), &notes, &error)) << error;
        };
    }
    std::vector<uint8_t> readFile(const char* name)
    {
        std::ifstream in(program / name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// The keyword search in Beijing typed on the letters panel, its results in a list (no popup).
void searchInBeijingByLetters()
{
    NaviParamRecord* p = params();
    p->searchDistrict = 110000;
    p->districtFromPosition = 0;
    p->panelType = PANEL_LETTERS;
    p->searchPopupSwitch = 0;
}

// A letter of the keyword search's panel, which follows its four buttons, the page buttons
// and five rows.
std::string letterKey(char c) { return "tap " + std::to_string(4 + 2 + 5 + IME_REL_LETTERS + (c - 'a')); }

// From the main map, the add of a place begun from a group's list (groupRow, the groups
// list's row tapped, with its check): the keyword search it opens, the initials of
// 中国石油北新桥加油站 typed.
std::vector<Step> addFromAGroupsList(std::function<void()> arrange, Step groupRow)
{
    groupRow.screen = SCREEN_PLACE_GROUPS;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, std::move(arrange)},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        groupRow,
        {"tap 2", SCREEN_STORED_PLACES},
        {"tap 0", SCREEN_KEYWORD_SEARCH},
    };
    for (char c : std::string("zgsybxqj")) steps.push_back({letterKey(c)});
    return steps;
}

// Slots of the alert prompt choice: OK, back, map, the list's page buttons, its rows.
constexpr int kAlertOk = 0, kAlertBack = 1, kAlertNext = 4, kAlertRow0 = 5;
// The place editor's sound field and position button.
constexpr int kSoundField = 8, kPositionButton = 10;

TEST_F(PickersRun, AlertPromptIsTakenOnlyOnOkAndTheLastRowSpeaksTheNameOfTheMomentOfChoice)
{
    auto prompt = [] { return places()->editBuffer.alertPrompt; };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { newPlaceInEditor(u"公司"); }},
        {"", SCREEN_PLACE_EDIT, [] { std::memset(places()->editBuffer.extra56, 0x5A, sizeof places()->editBuffer.extra56); }},
        {"tap " + std::to_string(kSoundField), SCREEN_PLACE_ALERT,
         [] { EXPECT_EQ(places()->alert.selectedRow, 0); }},
        {"snapshot place-alert"},
        // A tapped row is only chosen; back keeps the buffer as it was.
        {"tap " + std::to_string(kAlertRow0 + 2), SCREEN_PLACE_ALERT, [] { EXPECT_EQ(places()->alert.selectedRow, 2); }},
        {"tap " + std::to_string(kAlertBack), SCREEN_PLACE_EDIT,
         [&] {
             EXPECT_EQ(prompt(), 0);
             EXPECT_EQ(places()->editBuffer.extra56[0], 0x5A);
         }},
        {"tap " + std::to_string(kSoundField), SCREEN_PLACE_ALERT},
        {"tap " + std::to_string(kAlertRow0 + 2), SCREEN_PLACE_ALERT},
        {"tap " + std::to_string(kAlertOk), SCREEN_PLACE_EDIT,
         [&] {
             EXPECT_EQ(prompt(), 2);
             for (uint8_t b : places()->editBuffer.extra56) EXPECT_EQ(b, 0);
         }},
        // The last row (page 4 of 4) speaks the place's name: the sample and the choice.
        {"tap " + std::to_string(kSoundField), SCREEN_PLACE_ALERT},
        {"tap " + std::to_string(kAlertNext)},
        {"tap " + std::to_string(kAlertNext)},
        {"tap " + std::to_string(kAlertNext), SCREEN_PLACE_ALERT,
         [] { EXPECT_EQ(places()->alert.list.firstItem, 12); }},
        {"tap " + std::to_string(kAlertRow0 + 3), SCREEN_PLACE_ALERT,
         [] {
             EXPECT_EQ(places()->alert.selectedRow, 15);
             const VoicePromptChoice& last = qdx_lay_PostLayoutTables()->voicePromptChoices[15];
             EXPECT_EQ(text(last.caption), u"公司");
         }},
        {"tap " + std::to_string(kAlertOk), SCREEN_PLACE_EDIT,
         [&] {
             EXPECT_EQ(prompt(), 999);
             EXPECT_EQ(text(places()->editBuffer.spokenName), u"公司");
             // Renamed later, the spoken name stays that of the moment of choice.
             setName(places()->editBuffer.name, u"新公司");
         }},
        // A place that speaks its name shows no row, and OK without a tap keeps 999.
        {"tap " + std::to_string(kSoundField), SCREEN_PLACE_ALERT,
         [] { EXPECT_EQ(places()->alert.selectedRow, -1); }},
        {"tap " + std::to_string(kAlertOk), SCREEN_PLACE_EDIT,
         [&] {
             EXPECT_EQ(prompt(), 999);
             EXPECT_EQ(text(places()->editBuffer.spokenName), u"公司");
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Slots of the place map: the bottom bar 0..3, the toggle, use this position, back.
constexpr int kBarToggle = 4, kUsePosition = 5, kMapBack = 6;

TEST_F(PickersRun, PlaceMapMovesThePointAndOnlyUseThisPositionWritesItIntoThePlace)
{
    int32_t moved = 0;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { newPlaceInEditor(u"家"); }},
        {"tap " + std::to_string(kPositionButton), SCREEN_PLACE_MAP,
         [] {
             EXPECT_EQ(params()->chosenX, 419000000);
             EXPECT_EQ(places()->placeMap.screen.focus, -1);
         }},
        {"snapshot place-map"},
        // An arrow key with no focus pans the map: the chosen point moves, the place not yet.
        {"key RIGHT", SCREEN_PLACE_MAP,
         [&] {
             moved = params()->chosenX;
             EXPECT_NE(moved, 419000000);
             EXPECT_EQ(places()->editBuffer.x, 419000000);
             EXPECT_FALSE(places()->placeMap.dragging);
         }},
        {"tap " + std::to_string(kMapBack), SCREEN_PLACE_EDIT, [] { EXPECT_EQ(places()->editBuffer.x, 419000000); }},
        {"tap " + std::to_string(kPositionButton), SCREEN_PLACE_MAP},
        {"key RIGHT"},
        {"tap " + std::to_string(kUsePosition), SCREEN_PLACE_EDIT,
         [&] {
             EXPECT_EQ(places()->editBuffer.x, moved);
             EXPECT_EQ(places()->editBuffer.y, 143000000);
         }},
        // The compact bar hides the bar and use-this-position, and stays for the next visit.
        {"tap " + std::to_string(kPositionButton), SCREEN_PLACE_MAP},
        {"tap " + std::to_string(kBarToggle), SCREEN_PLACE_MAP},
        {"tap " + std::to_string(kMapBack), SCREEN_PLACE_EDIT},
        {"tap " + std::to_string(kPositionButton), SCREEN_PLACE_MAP,
         [] {
             EXPECT_TRUE(places()->placeMap.barHidden);
             for (int i : {0, 1, 2, 3, kUsePosition}) EXPECT_EQ(slot(i).enabled, 0) << i;
             EXPECT_EQ(slot(kMapBack).enabled, 1);
         }},
        {"snapshot place-map-compact"},
        // The back key leaves without a change.
        {"key ESCAPE", SCREEN_PLACE_EDIT},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The group choice's first row button (the back, map and page buttons come first).
constexpr int kChoiceRow0 = 4;

TEST_F(PickersRun, GroupChoiceOfANewPlaceLeavesOutAllAndPutsThePlaceIntoTheChosenGroup)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { newPlaceInEditor(u"加油站"); }},
        {"tap 0", SCREEN_GROUP_CHOICE,
         [] {
             const GroupChoiceState& g = places()->groupChoice;
             ASSERT_EQ(g.rows.count, DEFAULT_GROUP_COUNT - 1);
             EXPECT_EQ(text(g.groups[0].name), u"住宿餐饮");
             EXPECT_EQ(g.rows.first, 0);
             EXPECT_EQ(slot(2).state, BUTTON_DISABLED);  // the first page has no previous page
             ASSERT_EQ(book()->count, 1);
             EXPECT_EQ(book()->places[0].groupId, 7);  // the add put it into 其它
         }},
        {"snapshot group-choice"},
        {"tap 3", SCREEN_GROUP_CHOICE, [] { EXPECT_EQ(places()->groupChoice.rows.first, 4); }},
        // 汽车服务 (id 5) is the first row of the second page.
        {"tap " + std::to_string(kChoiceRow0), SCREEN_POINT_ON_MAP,
         [] {
             EXPECT_EQ(book()->places[0].groupId, 5);
             EXPECT_EQ(places()->editBuffer.groupId, 5);
             EXPECT_EQ(places()->storedPlaces.filter.id, 5);
         }},
        {"close", -1},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    std::vector<uint8_t> file = readFile("AddrParams.tlf");
    ASSERT_GE(file.size(), (size_t)ADDR_PLACE_OFFSET + STORED_PLACE_SIZE);
    EXPECT_EQ((int16_t)qdx_core_GetLeU16(file.data() + ADDR_PLACE_OFFSET + 54), 5);
}

StoredPlaceSearchState& search() { return places()->placeSearch; }
std::vector<int32_t> searchRows()
{
    std::vector<int32_t> out;
    for (int r = 0; r < search().tf.rowCount; ++r) out.push_back(qdx_scr_StoredPlaceSearchRowPlace(r));
    return out;
}
// The panel follows the three own buttons, the list's page buttons and its five rows.
constexpr int kSearchPanel = 3 + 2 + 5;
std::string letter(char c) { return "tap " + std::to_string(kSearchPanel + IME_REL_LETTERS + (c - 'a')); }

TEST_F(PickersRun, StoredPlaceSearchFindsByInitialsOrContainedTextInsideTheChosenGroup)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             params()->panelType = PANEL_LETTERS;
             // 北京饭店 bjfd and 北京站 bjz in 住宿餐饮 (1); 北海公园 bhgy in 休闲娱乐 (2).
             seedPlaces({{u"天坛", 2}, {u"北京饭店", 1}, {u"北海公园", 2}, {u"北京站", 1}, {u"西单", 3}});
             qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, SCREEN_STORED_PLACE_SEARCH, 0);
         }},
        {"", SCREEN_STORED_PLACE_SEARCH,
         [] {
             EXPECT_EQ(search().tf.rowCount, 0);  // nothing until a text is typed
             EXPECT_TRUE(search().allGroups);
         }},
        {letter('b'), SCREEN_STORED_PLACE_SEARCH, [] { EXPECT_EQ(searchRows(), (std::vector<int32_t>{1, 2, 3})); }},
        {letter('j'), SCREEN_STORED_PLACE_SEARCH, [] { EXPECT_EQ(searchRows(), (std::vector<int32_t>{1, 3})); }},
        {"snapshot stored-place-search"},
        // The group choice offers 全部 first; 住宿餐饮 is its second row.
        {"tap 2", SCREEN_GROUP_CHOICE,
         [] {
             EXPECT_EQ(text(places()->groupChoice.groups[0].name), u"全部");
             EXPECT_EQ(places()->groupChoice.chosen, 0);
         }},
        {"tap " + std::to_string(kChoiceRow0 + 1), SCREEN_STORED_PLACE_SEARCH,
         [] {
             EXPECT_FALSE(search().allGroups);
             // The text typed before searches again inside the group.
             EXPECT_EQ(searchRows(), (std::vector<int32_t>{1, 3}));
             qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"北"));
             qdx_ime_RefreshCandidates();
         }},
        {"", SCREEN_STORED_PLACE_SEARCH, [] { EXPECT_EQ(searchRows(), (std::vector<int32_t>{1, 3})); }},
        // Back in 全部 the contained text finds every group's places again.
        {"tap 2", SCREEN_GROUP_CHOICE, [] { EXPECT_EQ(places()->groupChoice.chosen, 1); }},
        {"tap " + std::to_string(kChoiceRow0), SCREEN_STORED_PLACE_SEARCH,
         [] { EXPECT_EQ(searchRows(), (std::vector<int32_t>{1, 2, 3})); }},
        // A chosen row is shown on the map with the place's position; back keeps the list.
        {"tap 6", SCREEN_POINT_ON_MAP,
         [] {
             EXPECT_EQ(params()->chosenX, book()->places[2].x);
             EXPECT_EQ(text(qdx_scr_SearchState()->chosen.name), u"北海公园");
             EXPECT_EQ(qdx_scr_SearchState()->browse.row, 1);
             EXPECT_EQ(qdx_scr_SearchState()->browse.rowCount, 3);
         }},
        {"key ESCAPE", SCREEN_STORED_PLACE_SEARCH,
         [] {
             EXPECT_EQ(searchRows(), (std::vector<int32_t>{1, 2, 3}));
             EXPECT_EQ(search().tf.markedRow, 1);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The search takes 19 characters of the field: the field stops there, so the text it
// shows is the one searched (a longer one would list the place it no longer matches).
TEST_F(PickersRun, StoredPlaceSearchFieldStopsAtTheNineteenCharactersSearched)
{
    const std::u16string full = u"ABCDEFGHIJKLMNOPQRS";
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [&] {
             params()->panelType = PANEL_LETTERS;
             seedPlaces({{full.c_str(), 2}});
             qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, SCREEN_STORED_PLACE_SEARCH, 0);
         }},
    };
    std::string letters;
    for (char c = 'a'; c <= 'u'; ++c) letters += letter(c) + "\n";
    steps.push_back({letters, SCREEN_STORED_PLACE_SEARCH, [&] {
                         EXPECT_EQ(text(qdx_hmi_State()->imeField.text, EDIT_TEXT_UNITS), full);
                         EXPECT_EQ(searchRows(), (std::vector<int32_t>{0}));
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A full book's place 2000 found by the search: its number is drawn whole inside the row,
// not centred in the two-digit column with its first digit off the row's left edge, and the
// name follows the icon from the left.
TEST_F(PickersRun, StoredPlaceSearchDrawsAFourDigitNumberWholeInsideItsRow)
{
    prepareProgram = copyDemoFonts;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             params()->panelType = PANEL_LETTERS;
             seedPlaces({{u"天坛", 2}});
             AddressBook* b = book();
             for (int i = 1; i < PLACE_CAPACITY; ++i) b->places[i] = b->places[0];
             setName(b->places[PLACE_CAPACITY - 1].name, u"北京站");
             b->count = PLACE_CAPACITY;
             qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, SCREEN_STORED_PLACE_SEARCH, 0);
         }},
        {letter('b'), SCREEN_STORED_PLACE_SEARCH,
         [] {
             ASSERT_EQ(searchRows(), (std::vector<int32_t>{PLACE_CAPACITY - 1}));
             const StoredPlaceSearchGeometry& g = qdx_lay_Store()->storedPlaceSearch;
             const ScreenButton& row = button(search().tf.list.firstButton + 2);
             static const uint16_t number[] = {'2', '0', '0', '0', 0};
             int w = 0, h = 0;
             qdx_hmi_TextExtent(number, g.numberSize, &w, &h);
             ASSERT_GT(w, g.numberColumnWidth + 4) << "the case needs a number wider than its column";
             // Centred in the column the number would end at its middle plus half its width;
             // drawn whole from the row's edge it reaches on to the row's edge plus its width.
             // The row is plain between the number and the icon (8 pixels on).
             int ink = 0;
             for (int y = row.y1 + 2; y < row.y2 - 1; ++y)
                 for (int x = row.x1 + g.numberColumnWidth / 2 + w / 2 + 2; x < row.x1 + w; ++x)
                     ink += screenPixel(x, y) != screenPixel(row.x1 + w + 4, y);
             EXPECT_GT(ink, 0) << "the number's last digit is not where a whole number ends";
             // The name starts right of the icon, left-aligned as in the address book's list.
             int nameInk = 0, from = row.x1 + search().tf.list.textOffset;
             for (int y = row.y1 + 2; y < row.y2 - 1; ++y)
                 for (int x = from + 1; x < from + h; ++x) nameInk += screenPixel(x, y) != screenPixel(row.x2 - 4, y);
             EXPECT_GT(nameInk, 0) << "no name where the row's text starts";
         }},
        {"snapshot stored-place-search-2000"},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

RecentDestinationsState& recent() { return places()->recent; }
void seedHistory(int count)
{
    NaviParamRecord* p = params();
    std::memset(p->routeHistory, 0, sizeof p->routeHistory);
    for (int i = 0; i < count; ++i) {
        RouteHistoryEntry& e = p->routeHistory[i];
        e.x = 419000000 + i * 1000;
        e.y = 143000000;
        std::u16string n = u"H" + std::u16string(1, (char16_t)(u'A' + i % 26));
        if (i != 1) std::memcpy(e.name, n.c_str(), n.size() * 2);  // entry 1 has no name
        e.kind = i % 3 == 0 ? 'S' : (i % 3 == 1 ? 'P' : 'G');
    }
    p->historyCount = (int16_t)count;
}
// Slots: 0 map, 1 back, 2 previous, 3 next, 4 delete, 5 delete all, 6 show, rows from 7.
constexpr int kPrev = 2, kNext = 3, kDelete = 4, kDeleteAll = 5, kShow = 6, kRow0 = 7;

TEST_F(PickersRun, RecentDestinationsPageDeleteAndShowAnEntry)
{
    auto disabled = [](int i) { return slot(i).state == BUTTON_DISABLED; };
    auto openRecent = [](int count) {
        return [count] {
            seedHistory(count);
            qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, SCREEN_RECENT_DESTINATIONS, 0);
        };
    };
    std::vector<Step> steps = {
        // 100 entries at four a page: 25 pages, and no next page on the last.
        {"tap 0", SCREEN_MAIN_MAP, openRecent(100)},
        {"", SCREEN_RECENT_DESTINATIONS,
         [&] {
             EXPECT_TRUE(disabled(kPrev));
             EXPECT_FALSE(disabled(kNext));
             EXPECT_TRUE(disabled(kDelete));
             EXPECT_FALSE(disabled(kDeleteAll));
             EXPECT_EQ(recent().screen.focus, 1);
         }},
        {"snapshot recent-destinations"},
    };
    for (int k = 0; k < 24; ++k) steps.push_back({"tap " + std::to_string(kNext)});
    for (Step s : std::vector<Step>{
             {"", SCREEN_RECENT_DESTINATIONS,
              [&] {
                  EXPECT_EQ(recent().rows.first, 96);
                  EXPECT_TRUE(disabled(kNext));
              }},
             // Nine entries: the last page holds entry 8 alone; deleting it goes a page back.
             {"key ESCAPE", SCREEN_SEARCH_MENU, openRecent(9)},
             {"", SCREEN_RECENT_DESTINATIONS},
             {"tap " + std::to_string(kNext)},
             {"tap " + std::to_string(kNext), SCREEN_RECENT_DESTINATIONS,
              [] { EXPECT_EQ(recent().rows.first, 8); }},
             {"tap " + std::to_string(kRow0), SCREEN_RECENT_DESTINATIONS, [] { EXPECT_EQ(recent().selectedEntry, 8); }},
             {"tap " + std::to_string(kDelete), SCREEN_CONFIRM_BOX,
              [] { EXPECT_EQ(text(qdx_scr_State()->dialog.text), u"请确认删除选中的历史记录?"); }},
             {"tap 3", SCREEN_RECENT_DESTINATIONS,
              [] {
                  EXPECT_EQ(params()->historyCount, 8);
                  EXPECT_EQ(recent().selectedEntry, 7);
                  EXPECT_EQ(recent().rows.first, 4);
              }},
             // Deleting a middle entry moves the later ones up.
             {"tap " + std::to_string(kPrev)},
             {"tap " + std::to_string(kRow0 + 1), SCREEN_RECENT_DESTINATIONS, [] { EXPECT_EQ(recent().selectedEntry, 1); }},
             {"tap " + std::to_string(kDelete), SCREEN_CONFIRM_BOX},
             {"tap 3", SCREEN_RECENT_DESTINATIONS,
              [] {
                  EXPECT_EQ(params()->historyCount, 7);
                  EXPECT_EQ(text(reinterpret_cast<const uint16_t*>(params()->routeHistory[1].name), 18), u"HC");
              }},
             // Show hands the whole history to the point-on-map screen.
             {"tap " + std::to_string(kRow0 + 1)},
             {"tap " + std::to_string(kShow), SCREEN_POINT_ON_MAP,
              [] {
                  EXPECT_EQ(params()->chosenX, params()->routeHistory[1].x);
                  EXPECT_EQ(text(qdx_scr_SearchState()->chosen.name), u"HC");
                  EXPECT_EQ(qdx_scr_SearchState()->browse.rowCount, 7);
                  EXPECT_EQ(qdx_scr_SearchState()->browse.row, 1);
              }},
             // The only entry deleted: an empty list with delete, delete all and show off.
             {"key ESCAPE", 0, openRecent(1)},
             {"tap " + std::to_string(kRow0), SCREEN_RECENT_DESTINATIONS},
             {"tap " + std::to_string(kDelete), SCREEN_CONFIRM_BOX},
             {"tap 3", SCREEN_RECENT_DESTINATIONS,
              [&] {
                  EXPECT_EQ(params()->historyCount, 0);
                  for (int i : {kDelete, kDeleteAll, kShow}) EXPECT_TRUE(disabled(i)) << i;
              }},
             // Delete all.
             {"key ESCAPE", 0, openRecent(5)},
             {"tap " + std::to_string(kDeleteAll), SCREEN_CONFIRM_BOX,
              [] { EXPECT_EQ(text(qdx_scr_State()->dialog.text), u"是否清空历史记录?"); }},
             {"tap 3", SCREEN_RECENT_DESTINATIONS, [] { EXPECT_EQ(params()->historyCount, 0); }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// With the keys only, the history scrolls one entry when up or down leaves the page at its
// first or last row, and OK then picks the entry the row shows; at either end of the
// history the key moves the focus off the rows as usual.
TEST_F(PickersRun, RecentDestinationsScrollOneEntryWhenAnArrowLeavesThePage)
{
    const int lastRow = kRow0 + 3;  // four rows a page at 800x480
    auto focusOn = [](int slotIndex) {
        return [slotIndex] {
            ASSERT_EQ(recent().rows.rowsPerPage, 4);
            recent().screen.focus = (int8_t)slotIndex;
        };
    };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             seedHistory(6);
             qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, SCREEN_RECENT_DESTINATIONS, 0);
         }},
        {"", SCREEN_RECENT_DESTINATIONS, focusOn(lastRow)},
        {"key DOWN", SCREEN_RECENT_DESTINATIONS,
         [&] {
             EXPECT_EQ(recent().rows.first, 1);
             EXPECT_EQ(recent().screen.focus, lastRow);
             EXPECT_NE(slot(kPrev).state, BUTTON_DISABLED);
         }},
        {"key DOWN", SCREEN_RECENT_DESTINATIONS, [] { EXPECT_EQ(recent().rows.first, 2); }},
        {"key ENTER", SCREEN_RECENT_DESTINATIONS, [] { EXPECT_EQ(recent().selectedEntry, 5); }},
        // The last entry shown: down leaves the rows.
        {"key DOWN", SCREEN_RECENT_DESTINATIONS,
         [&] {
             EXPECT_EQ(recent().rows.first, 2);
             EXPECT_NE(recent().screen.focus, lastRow);
             EXPECT_EQ(slot(kNext).state, BUTTON_DISABLED);
         }},
        {"", SCREEN_RECENT_DESTINATIONS, focusOn(kRow0)},
        {"key UP", SCREEN_RECENT_DESTINATIONS,
         [] {
             EXPECT_EQ(recent().rows.first, 1);
             EXPECT_EQ(recent().screen.focus, kRow0);
         }},
        {"key UP", SCREEN_RECENT_DESTINATIONS, [] { EXPECT_EQ(recent().rows.first, 0); }},
        {"key ENTER", SCREEN_RECENT_DESTINATIONS, [] { EXPECT_EQ(recent().selectedEntry, 0); }},
        {"key UP", SCREEN_RECENT_DESTINATIONS,
         [&] {
             EXPECT_EQ(recent().rows.first, 0);
             EXPECT_NE(recent().screen.focus, kRow0);
             EXPECT_EQ(slot(kPrev).state, BUTTON_DISABLED);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A page button pressed with OK until it is disabled keeps the focus, so the arrows go on
// from it; clearing the whole history starts again on back, as entering does.
TEST_F(PickersRun, RecentDestinationsKeepTheFocusForTheArrowsWhenItsButtonIsDisabled)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             seedHistory(6);
             qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, SCREEN_RECENT_DESTINATIONS, 0);
         }},
        {"", SCREEN_RECENT_DESTINATIONS, [] { recent().screen.focus = kNext; }},
        {"key ENTER", SCREEN_RECENT_DESTINATIONS,
         [] {
             EXPECT_EQ(recent().rows.first, 4);
             EXPECT_EQ(slot(kNext).state, BUTTON_DISABLED);
             EXPECT_EQ(recent().screen.focus, kNext);
         }},
        {"key UP", SCREEN_RECENT_DESTINATIONS,
         [] {
             int f = recent().screen.focus;
             ASSERT_GE(f, 0);
             EXPECT_NE(f, kNext);
             EXPECT_EQ(slot(f).state, BUTTON_FOCUSED);
         }},
        {"", SCREEN_RECENT_DESTINATIONS, [] { recent().screen.focus = kDeleteAll; }},
        {"key ENTER", SCREEN_CONFIRM_BOX},
        {"tap 3", SCREEN_RECENT_DESTINATIONS,
         [] {
             EXPECT_EQ(params()->historyCount, 0);
             EXPECT_EQ(recent().screen.focus, 1);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

QuickPlacesState& quick() { return places()->quick; }
void nameSlot(int k, const char16_t* name, int32_t x)
{
    QuickPlace& q = book()->quick[k];
    q = QuickPlace{};
    q.x = x;
    q.y = 143000000;
    setName(q.name, name);
}
constexpr int kQuickSlot0 = 2, kQuickEdit = 6;

TEST_F(PickersRun, QuickPlacesDriveOrPickBySlotAndTheEditorChangesOnlyItsCopyUntilSave)
{
    auto openQuick = [](int32_t caller) {
        return [caller] {
            std::memset(book()->quick, 0, sizeof book()->quick);
            nameSlot(1, u"公司", 419005000);
            setName(book()->quick[2].label, u"学校");
            qdx_hmi_OpenScreen(caller, SCREEN_QUICK_PLACES, 0);
        };
    };
    std::vector<Step> steps = {
        // From the navigation menu an empty slot asks for a place first.
        {"tap 0", SCREEN_MAIN_MAP, openQuick(836766)},
        {"", SCREEN_QUICK_PLACES,
         [] {
             EXPECT_FALSE(quick().pickMode);
             EXPECT_EQ(slot(kQuickEdit).enabled, 1);
         }},
        {"snapshot quick-places"},
        {"tap " + std::to_string(kQuickSlot0), SCREEN_MESSAGE_BOX,
         [] { EXPECT_EQ(text(qdx_scr_State()->dialog.text), u"请设置地址后再导航!"); }},
        {"tap 3", SCREEN_QUICK_PLACES},
        // From the search menu: empty slots and the editor are off; a named slot is shown.
        {"key ESCAPE", 0, openQuick(SCREEN_SEARCH_MENU)},
        {"", SCREEN_QUICK_PLACES,
         [] {
             EXPECT_TRUE(quick().pickMode);
             EXPECT_EQ(slot(kQuickSlot0).state, BUTTON_DISABLED);
             EXPECT_NE(slot(kQuickSlot0 + 1).state, BUTTON_DISABLED);
             EXPECT_EQ(slot(kQuickEdit).enabled, 0);
             EXPECT_EQ(slot(kQuickEdit).state, BUTTON_DISABLED);
         }},
        {"tap " + std::to_string(kQuickSlot0), SCREEN_QUICK_PLACES},
        {"tap " + std::to_string(kQuickSlot0 + 1), SCREEN_POINT_ON_MAP,
         [] {
             EXPECT_EQ(params()->chosenX, 419005000);
             EXPECT_EQ(text(qdx_scr_SearchState()->chosen.name), u"公司");
             EXPECT_EQ(qdx_scr_SearchState()->browse.rowCount, 0);
             EXPECT_EQ(qdx_scr_SearchState()->browse.row, -1);
         }},
        // The editor: a point picked for slot 0 and a new caption land in the copy only.
        {"key ESCAPE", 0, openQuick(836766)},
        {"tap " + std::to_string(kQuickEdit), SCREEN_QUICK_PLACE_EDIT,
         [] {
             EXPECT_EQ(quick().editScreen.focus, 9);
             EXPECT_EQ(text(quick().working[1].name), u"公司");
         }},
        {"snapshot quick-place-edit"},
        // Without text entry on the device the captions cannot be edited.
        {"tap 2", SCREEN_QUICK_PLACE_EDIT,
         [] {
             DeviceConfig* cfg = qdx_hmi_DeviceConfig();
             cfg->slot17 = cfg->slot18 = 2;
         }},
        {"tap 4", SCREEN_KEYWORD_SEARCH,
         [] {
             EXPECT_EQ(quick().editing, 1);
             // The search's pick: the point-on-map screen hands the point to the editor.
             ChosenPoint& c = qdx_scr_SearchState()->chosen;
             c.x = 419009000;
             c.y = 143001000;
             setName(c.name, u"学校");
             qdx_scr_SearchState()->browse = ResultBrowse{0, -1};
             qdx_hmi_OpenScreen(SCREEN_KEYWORD_SEARCH, SCREEN_POINT_ON_MAP, 0);
         }},
        {"", SCREEN_POINT_ON_MAP},
        {"tap 5", SCREEN_POINT_ON_MAP},  // the bar with the hand-back button
        {"tap 9", SCREEN_QUICK_PLACE_EDIT,
         [] {
             EXPECT_EQ(quick().working[0].x, 419009000);
             EXPECT_EQ(book()->quick[0].name[0], 0);
         }},
        {"tap 2", SCREEN_NAME_EDIT, [] { qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"医院")); }},
        {"tap 0", SCREEN_QUICK_PLACE_EDIT,
         [] {
             EXPECT_EQ(text(quick().working[2].label), u"医院");
             EXPECT_EQ(text(book()->quick[2].label), u"学校");
         }},
        // Cancel drops the copy.
        {"tap 9", SCREEN_QUICK_PLACES,
         [] {
             EXPECT_EQ(quick().editing, 0);
             EXPECT_EQ(book()->quick[0].name[0], 0);
             EXPECT_EQ(text(book()->quick[2].label), u"学校");
         }},
        // Save puts it over the slots and writes their section of the file.
        {"tap " + std::to_string(kQuickEdit), SCREEN_QUICK_PLACE_EDIT},
        {"tap 2", SCREEN_NAME_EDIT, [] { qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"医院")); }},
        {"tap 0", SCREEN_QUICK_PLACE_EDIT},
        {"tap 8", SCREEN_QUICK_PLACES,
         [] {
             EXPECT_EQ(text(book()->quick[2].label), u"医院");
             params()->askRouteMode = 1;
         }},
        // Asked for the route mode first, the popup's OK drives to the slot.
        {"tap " + std::to_string(kQuickSlot0 + 1), SCREEN_ROUTE_MODE},
        {"tap 5", 0,
         [] {
             EXPECT_EQ(params()->destination.x, 419005000);
             EXPECT_EQ(params()->destination.flag, 1);
             EXPECT_EQ(text(reinterpret_cast<const uint16_t*>(params()->destination.name)), u"公司");
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    std::vector<uint8_t> file = readFile("AddrParams.tlf");
    ASSERT_GE(file.size(), (size_t)ADDR_QUICK_OFFSET + 4 * 88);
    const uint8_t* q2 = file.data() + ADDR_QUICK_OFFSET + 2 * 88;
    EXPECT_EQ(qdx_core_GetLeU16(q2 + 48), u'医');
    EXPECT_EQ(qdx_core_GetLeU16(file.data() + ADDR_QUICK_OFFSET + 88 + 8), u'公');
}

// A point found by the keyword search becomes a stored place with an icon and an alert
// prompt, in a group created for it; the file holds it at the record's offsets.
TEST_F(PickersRun, ASearchedPointIsStoredWithAnIconAndAnAlertPromptInANewGroup)
{
    withSearchMap();
    std::u16string found;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             searchInBeijingByLetters();
             params()->nameEditPanelType = PANEL_LETTERS;
             DeviceConfig* cfg = qdx_hmi_DeviceConfig();
             cfg->slot17 = cfg->slot18 = 2;  // text entry, for the group's name
         }},
        // A new group, named 分组8 by the name editor.
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 3", SCREEN_NAME_EDIT},
        {"tap 0", SCREEN_PLACE_GROUPS, [] { ASSERT_EQ(book()->groupCount, 9); }},
        {"tap 1", SCREEN_MAIN_MAP},
        // The search: initials of 中国石油北新桥加油站.
        {"key F12", SCREEN_KEYWORD_SEARCH},
    };
    for (char c : std::string("zgsybxqj")) steps.push_back({letterKey(c)});
    for (Step st : std::vector<Step>{
             {"", SCREEN_KEYWORD_SEARCH, [] { ASSERT_GE(qdx_scr_State()->search.keyword.tf.rowCount, 1); }},
             {"tap 6", SCREEN_POINT_ON_MAP, [&] { found = text(qdx_scr_SearchState()->chosen.name); }},
             {"tap 5", SCREEN_POINT_ON_MAP},  // the bar with the store button
             {"snapshot demo-point"},
             {"tap 8", SCREEN_PLACE_EDIT, [&] { EXPECT_EQ(text(places()->editBuffer.name), found); }},
             {"tap 16", SCREEN_PLACE_EDIT, [] { EXPECT_EQ(places()->editBuffer.iconIndex, 5); }},
             {"tap " + std::to_string(kSoundField), SCREEN_PLACE_ALERT},
             {"tap " + std::to_string(kAlertRow0 + 1), SCREEN_PLACE_ALERT},
             {"snapshot demo-alert"},
             {"tap " + std::to_string(kAlertOk), SCREEN_PLACE_EDIT, [] { EXPECT_EQ(places()->editBuffer.alertPrompt, 1); }},
             {"snapshot demo-edit"},
             // Saved: the group choice offers the eight groups without 全部; 分组8 is the
             // last row of the second page.
             {"tap 0", SCREEN_GROUP_CHOICE, [] { EXPECT_EQ(places()->groupChoice.rows.count, 8); }},
             {"tap 3", SCREEN_GROUP_CHOICE},
             {"snapshot demo-group-choice"},
             {"tap " + std::to_string(kChoiceRow0 + 3), SCREEN_POINT_ON_MAP,
              [] {
                  ASSERT_EQ(book()->count, 1);
                  EXPECT_EQ(book()->places[0].groupId, 8);
              }},
             {"close", -1},
         })
        steps.push_back(st);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(found, u"中国石油北新桥加油站");
    std::vector<uint8_t> file = readFile("AddrParams.tlf");
    ASSERT_GE(file.size(), (size_t)ADDR_PLACE_OFFSET + STORED_PLACE_SIZE);
    const uint8_t* rec = file.data() + ADDR_PLACE_OFFSET;
    std::printf("stored place 0 at file offset %u:", (unsigned)ADDR_PLACE_OFFSET);
    for (int i = 0; i < 64; ++i) std::printf("%s%02x", i % 16 ? " " : "\n  ", rec[i]);
    std::printf("\n");
    EXPECT_EQ(qdx_core_GetLeU16(rec + 8), u'中');
    EXPECT_EQ(qdx_core_GetLeS32(rec + 48), 5);                    // icon
    EXPECT_EQ((int16_t)qdx_core_GetLeU16(rec + 52), 1);           // alert prompt row 1
    EXPECT_EQ((int16_t)qdx_core_GetLeU16(rec + 54), 8);           // the new group
    PlaceGroup g{};
    qdx_hmi_DecodePlaceGroup(file.data() + ADDR_GROUP_OFFSET + PLACE_GROUP_SIZE * 8, &g);
    EXPECT_EQ(g.id, 8);
    EXPECT_EQ(text(g.name), u"分组8");
}

// An add begun from a group's list: the point found goes back through the editor into that
// group, and the list of the group shows it.
TEST_F(PickersRun, APointAddedFromAGroupsListJoinsThatGroupAndTheListShowsIt)
{
    withSearchMap();
    // Row 11: 住宿餐饮.
    std::vector<Step> steps = addFromAGroupsList(
        searchInBeijingByLetters, {"tap 11", 0, [] { EXPECT_EQ(places()->storedPlaces.filter.id, 1); }});
    for (Step st : std::vector<Step>{
             {"", SCREEN_KEYWORD_SEARCH, [] { ASSERT_GE(qdx_scr_State()->search.keyword.tf.rowCount, 1); }},
             {"tap 6", SCREEN_POINT_ON_MAP},
             {"tap 5", SCREEN_POINT_ON_MAP},  // the bar with the hand-back button
             {"tap 9", SCREEN_PLACE_EDIT, [] { EXPECT_EQ(text(places()->editBuffer.name), u"中国石油北新桥加油站"); }},
             {"tap 0", SCREEN_STORED_PLACES,
              [] {
                  ASSERT_EQ(book()->count, 1);
                  EXPECT_EQ(book()->places[0].groupId, 1);
                  EXPECT_EQ(places()->storedPlaces.filter.id, 1);
                  EXPECT_EQ(places()->storedPlaces.rowCount, 1);
                  EXPECT_FALSE(places()->storedPlaces.addingFromList);
              }},
         })
        steps.push_back(st);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// An add from a group's list that the user leaves for the map on the way (from the editor,
// from the alert prompt choice, from the group choice after a save with 全部 open, or from the
// editor's position map) is over: a point saved later from a map screen goes to the group
// choice for a new point.
TEST_F(PickersRun, AnAddFromTheListLeftForTheMapOnTheWayLeavesLaterPointsAlone)
{
    withSearchMap();
    struct Exit {
        const char* from;
        const char* groupRow;  // the groups list's row whose places are open when the add begins
        std::vector<Step> toMap;
        const char16_t* later;  // the name of the point saved afterwards
    };
    const Exit exits[] = {
        {"place editor", "tap 11", {{"tap 2", SCREEN_MAIN_MAP}}, u"后来一"},
        {"alert prompt choice", "tap 11",
         {{"tap " + std::to_string(kSoundField), SCREEN_PLACE_ALERT}, {"tap 2", SCREEN_MAIN_MAP}}, u"后来二"},
        {"group choice", "tap 10", {{"tap 0", SCREEN_GROUP_CHOICE}, {"tap 1", SCREEN_MAIN_MAP}}, u"后来三"},
        // The editor's position map and the nearby search it opens reach the map their own way.
        {"position map", "tap 11",
         {{"tap " + std::to_string(kPositionButton), SCREEN_PLACE_MAP}, {"tap 0", SCREEN_MAIN_MAP}}, u"后来四"},
        {"nearby search of the position map", "tap 11",
         {{"tap " + std::to_string(kPositionButton), SCREEN_PLACE_MAP}, {"tap 2", 770642}, {"tap 0", SCREEN_MAIN_MAP}},
         u"后来五"},
    };
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.from);
        std::vector<Step> steps = addFromAGroupsList(
            [] {
                searchInBeijingByLetters();
                std::memset(book()->places, 0, sizeof book()->places);
                book()->count = 0;
            },
            {e.groupRow});
        steps.push_back({"", SCREEN_KEYWORD_SEARCH});
        steps.push_back({"tap 6", SCREEN_POINT_ON_MAP});
        steps.push_back({"tap 5", SCREEN_POINT_ON_MAP});
        steps.push_back({"tap 9", SCREEN_PLACE_EDIT});
        for (const Step& st : e.toMap) steps.push_back(st);
        const char16_t* later = e.later;
        steps.back().check = [later] {
            StoredPlace& b = places()->editBuffer;
            b = StoredPlace{};
            b.x = 419100000;
            b.y = 143100000;
            setName(b.name, later);
            b.iconIndex = -1;
            qdx_hmi_OpenScreen(SCREEN_POINT_ON_MAP, SCREEN_PLACE_EDIT, 0);
        };
        steps.push_back({"", SCREEN_PLACE_EDIT});
        steps.push_back({"tap 0", SCREEN_GROUP_CHOICE, [later] {
                             // The choice for a point saved outside the list: it returns to
                             // the map screen afterwards instead of opening a list.
                             EXPECT_EQ(places()->groupChoice.screen.argument, 3);
                             int32_t i = book()->count - 1;
                             ASSERT_GE(i, 0);
                             EXPECT_EQ(text(book()->places[i].name), std::u16string(later));
                             EXPECT_EQ(book()->places[i].groupId, 7);
                         }});
        steps.push_back({"close", -1});
        RunResult r = run(steps);
        EXPECT_RUN_OK(r);
    }
}

// The same add with its position looked up again from the place's map: the search there
// only moves the point, and the place still joins the group whose list began the add.
TEST_F(PickersRun, APositionSearchedFromThePlaceMapKeepsTheAddInItsGroup)
{
    withSearchMap();
    int32_t foundX = 0;
    // Row 11: 住宿餐饮.
    std::vector<Step> steps = addFromAGroupsList(
        searchInBeijingByLetters, {"tap 11", 0, [] { EXPECT_EQ(places()->storedPlaces.filter.id, 1); }});
    for (Step st : std::vector<Step>{
             {"tap 6", SCREEN_POINT_ON_MAP},
             {"tap 5", SCREEN_POINT_ON_MAP},
             {"tap 9", SCREEN_PLACE_EDIT},
             {"tap " + std::to_string(kPositionButton), SCREEN_PLACE_MAP},
             {"tap 1", SCREEN_KEYWORD_SEARCH},
         })
        steps.push_back(st);
    for (char c : std::string("bjfd")) steps.push_back({letterKey(c)});
    for (Step st : std::vector<Step>{
             {"tap 6", SCREEN_POINT_ON_MAP, [&] {
                  foundX = params()->chosenX;
                  EXPECT_EQ(text(qdx_scr_State()->search.chosen.name), u"北京饭店");
              }},
             {"tap 4", SCREEN_KEYWORD_SEARCH},
             {"tap 0", SCREEN_PLACE_MAP},
             {"tap " + std::to_string(kUsePosition), SCREEN_PLACE_EDIT,
              [&] { EXPECT_EQ(places()->editBuffer.x, foundX); }},
             {"tap 0", SCREEN_STORED_PLACES,
              [] {
                  ASSERT_EQ(book()->count, 1);
                  EXPECT_EQ(book()->places[0].groupId, 1);
                  EXPECT_EQ(places()->storedPlaces.rowCount, 1);
              }},
         })
        steps.push_back(st);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Each of these screens once in a landscape and a portrait size, to be looked at.
class PickerFrames : public PickersRun, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PickerFrames, EveryScreenIsShown)
{
    auto [w, h] = GetParam();
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    // A screen opened from a check is drawn at once, so that the next snapshot shows it.
    auto open = [](int32_t caller, int32_t target) {
        return [=] {
            qdx_hmi_OpenScreen(caller, target, 0);
            qdx_hmi_DrawCurrentScreen();
        };
    };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             params()->panelType = PANEL_LETTERS;
             seedPlaces({{u"天坛", 2}, {u"北京饭店", 1}, {u"北海公园", 2}, {u"北京站", 1}, {u"西单", 3}});
             seedHistory(11);
             std::memset(book()->quick, 0, sizeof book()->quick);
             nameSlot(0, u"天安门", 419000000);
             nameSlot(1, u"公司", 419005000);
             setName(book()->quick[2].label, u"学校");
             setName(book()->quick[3].label, u"医院");
             newPlaceInEditor(u"北京饭店");
             qdx_hmi_DrawCurrentScreen();
         }},
        {"", SCREEN_PLACE_EDIT, open(SCREEN_PLACE_EDIT, SCREEN_PLACE_ALERT)},
        {"", SCREEN_PLACE_ALERT},
        {"snapshot " + size + "-place-alert", 0, open(SCREEN_PLACE_EDIT, SCREEN_PLACE_MAP)},
        {"", SCREEN_PLACE_MAP},
        {"snapshot " + size + "-place-map", 0, open(SCREEN_PLACE_EDIT, SCREEN_GROUP_CHOICE)},
        {"", SCREEN_GROUP_CHOICE},
        {"snapshot " + size + "-group-choice", 0, open(SCREEN_SEARCH_MENU, SCREEN_STORED_PLACE_SEARCH)},
        {"", SCREEN_STORED_PLACE_SEARCH,
         [] {
             qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"北"));
             qdx_ime_RefreshCandidates();
             qdx_hmi_DrawCurrentScreen();
         }},
        {"snapshot " + size + "-stored-place-search", 0, open(SCREEN_SEARCH_MENU, SCREEN_RECENT_DESTINATIONS)},
        {"", SCREEN_RECENT_DESTINATIONS},
        {"tap " + std::to_string(kRow0 + 1)},
        {"snapshot " + size + "-recent-destinations", 0, open(836766, SCREEN_QUICK_PLACES)},
        {"", SCREEN_QUICK_PLACES},
        {"snapshot " + size + "-quick-places"},
        {"tap " + std::to_string(kQuickEdit), SCREEN_QUICK_PLACE_EDIT},
        {"snapshot " + size + "-quick-place-edit"},
    };
    RunResult r = run(steps, w, h);
    EXPECT_RUN_OK(r);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PickerFrames, ::testing::Values(std::make_pair(800, 480), std::make_pair(240, 320)));

}  // namespace
