// The address book as a user goes through it: the groups from the main menu, a new group
// named with the name editor, a clash refused and the typed name kept, a group deleted
// with exactly its places; the list of one group's places with their whole-table numbers,
// delete and clear; the place editor taking a new point with an icon and a name and saving
// it into "其它"; on a unit without text entry no name editor at all. The stored places file
// is read back at its record offsets.
#include <gtest/gtest.h>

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
#include "core/widgets/hmi_edit.h"
#include "input/ime.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

std::u16string text(const uint16_t* t)
{
    std::u16string s;
    for (int i = 0; t[i] && i < 20; ++i) s.push_back((char16_t)t[i]);
    return s;
}

void setName(uint16_t* out, const char16_t* name)
{
    std::memset(out, 0, 40);
    for (int i = 0; name[i] && i < 19; ++i) out[i] = (uint16_t)name[i];
}

AddressBook* book() { return qdx_hmi_System()->book; }
PlacesScreensState* places() { return &qdx_scr_State()->places; }

std::u16string fieldText()
{
    uint16_t t[24] = {};
    qdx_ime_StoreFieldText(t);
    return text(t);
}

constexpr int kNamePanel = 2;
std::string letter(char c) { return "tap " + std::to_string(kNamePanel + IME_REL_LETTERS + (c - 'a')); }

// Places of the given groups, named P1, P2, ... in table order.
void seedPlaces(const std::vector<int16_t>& groups)
{
    AddressBook* b = book();
    std::memset(b->places, 0, sizeof b->places);
    for (size_t i = 0; i < groups.size(); ++i) {
        StoredPlace& p = b->places[i];
        p.x = 419000000 + (int32_t)i * 10000;
        p.y = 143000000;
        std::u16string n = u"P" + std::u16string(1, (char16_t)(u'1' + i));
        setName(p.name, n.c_str());
        p.iconIndex = (int32_t)i % 3;
        p.groupId = groups[i];
    }
    b->count = (int16_t)groups.size();
}

std::vector<std::u16string> placeNames()
{
    std::vector<std::u16string> out;
    for (int i = 0; i < book()->count; ++i) out.push_back(text(book()->places[i].name));
    return out;
}

struct PlacesRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& folder) {
            frametest::fs::create_directories(folder / "AddrBook");
            copyDemoFontsForKeptFrames(folder);
        };
    }
    std::vector<uint8_t> readFile(const char* name)
    {
        std::ifstream in(program / name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// Both text-entry switches of the device on or off: names are typed in the name editor only
// on a unit that has text entry.
void setTextEntry(bool on)
{
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    cfg->slot17 = cfg->slot18 = on ? 2 : 0;
}

// From the accepted notice through the main menu to the groups.
std::vector<Step> toGroups(bool textEntry = true)
{
    return {
        {"tap 0", SCREEN_MAIN_MAP,
         [textEntry] {
             setTextEntry(textEntry);
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->nameEditPanelType = PANEL_LETTERS;
             p->panelType = PANEL_LETTERS;
         }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS,
         [] {
             EXPECT_EQ(book()->groupCount, DEFAULT_GROUP_COUNT);
             EXPECT_EQ(places()->groups.selected, -1);
         }},
    };
}

TEST_F(PlacesRun, NewGroupIsNamedClashIsRefusedWithTheTextKeptAndDeletingItTakesExactlyItsPlaces)
{
    std::vector<Step> steps = toGroups();
    std::vector<std::u16string> kept;
    for (Step s : std::vector<Step>{
             {"tap 3", SCREEN_NAME_EDIT, [] { EXPECT_EQ(fieldText(), u"分组8"); }},
             {letter('w')},
             {letter('o'), SCREEN_NAME_EDIT, [] { EXPECT_EQ(fieldText(), u"分组8WO"); }},
             {"snapshot name-edit"},
             {"tap 0", SCREEN_PLACE_GROUPS,
              [] {
                  ASSERT_EQ(book()->groupCount, 9);
                  EXPECT_EQ(book()->groups[8].id, 8);
                  EXPECT_EQ(text(book()->groups[8].name), u"分组8WO");
                  // The new group is the selected one, and the list would open it.
                  EXPECT_EQ(places()->groups.selected, 8);
                  EXPECT_EQ(places()->storedPlaces.filter.id, 8);
              }},
             {"snapshot groups"},
             // Renamed to the name of a default group: refused, back with the text kept.
             {"tap 5", SCREEN_NAME_EDIT, [] { qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"其它")); }},
             {"tap 0", SCREEN_MESSAGE_BOX,
              [] { EXPECT_EQ(text(qdx_scr_State()->dialog.text), u"该名称已经存在,请重新输入!"); }},
             {"tap 3", SCREEN_NAME_EDIT, [] { EXPECT_EQ(fieldText(), u"其它"); }},
             {"key ESCAPE", SCREEN_PLACE_GROUPS,
              [&] {
                  EXPECT_EQ(text(book()->groups[8].name), u"分组8WO");
                  // Places in the new group (8), in 住宿餐饮 (1) and in 其它 (7).
                  seedPlaces({8, 1, 8, 7, 1, 8});
                  kept = {u"P2", u"P4", u"P5"};
              }},
             {"tap 4", SCREEN_MESSAGE_BOX},
             {"tap 3", SCREEN_PLACE_GROUPS,
              [&] {
                  EXPECT_EQ(book()->groupCount, 8);
                  EXPECT_EQ(placeNames(), kept);
                  // The selection moved to the new last group.
                  EXPECT_EQ(places()->groups.selected, 7);
              }},
         })
        steps.push_back(s);
    steps.push_back({"close", -1});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    // The file holds the eight groups and the three places at their offsets.
    std::vector<uint8_t> file = readFile("AddrParams.tlf");
    ASSERT_GE(file.size(), (size_t)ADDR_QUICK_OFFSET);
    for (int i = 0; i < 3; ++i) {
        StoredPlace p{};
        qdx_hmi_DecodeStoredPlace(file.data() + ADDR_PLACE_OFFSET + STORED_PLACE_SIZE * i, &p);
        EXPECT_EQ(text(p.name), kept[(size_t)i]);
    }
    StoredPlace gone{};
    qdx_hmi_DecodeStoredPlace(file.data() + ADDR_PLACE_OFFSET + STORED_PLACE_SIZE * 3, &gone);
    EXPECT_EQ(gone.name[0], 0);
    PlaceGroup last{};
    qdx_hmi_DecodePlaceGroup(file.data() + ADDR_GROUP_OFFSET + PLACE_GROUP_SIZE * 7, &last);
    EXPECT_EQ(text(last.name), u"其它");
}

// A stored place renamed with the unit's keys: another place's name is refused, its own
// name again is taken; a typed alert text makes the place speak it; both are on the card
// after a restart.
TEST_F(PlacesRun, AStoredPlaceRenamedAndGivenAnAlertTextKeepsBothAfterARestart)
{
    auto line = [](const char16_t* want) { return [want] { EXPECT_EQ(fieldText(), want); }; };
    auto kept = [] {
        const StoredPlace& p = book()->places[1];
        EXPECT_EQ(text(p.name), u"P2");
        EXPECT_EQ(text(p.alertText), u"HI");
        EXPECT_EQ(p.alertPrompt, 1000);
    };
    std::vector<Step> steps = toGroups();
    for (Step s : std::vector<Step>{
             {"tap 11", SCREEN_PLACE_GROUPS, [] { seedPlaces({1, 1, 1}); }},
             {"tap 2", SCREEN_STORED_PLACES},
             {"tap 10", SCREEN_STORED_PLACES, [] { EXPECT_EQ(places()->storedPlaces.selectedPlace, 1); }},
             {"tap 6", SCREEN_PLACE_EDIT},
             {"tap 7", SCREEN_NAME_EDIT, line(u"P2")},
             {"key BACKSPACE\nkey 1", SCREEN_NAME_EDIT, line(u"P1")},
             {"tap 0", SCREEN_MESSAGE_BOX},
             {"tap 3", SCREEN_NAME_EDIT, line(u"P1")},
             {"key BACKSPACE\nkey 2", SCREEN_NAME_EDIT, line(u"P2")},
             {"tap 0", SCREEN_PLACE_EDIT, [] { EXPECT_EQ(text(places()->editBuffer.name), u"P2"); }},
             {"tap 9", SCREEN_NAME_EDIT, line(u"")},
             {"key H\nkey I", SCREEN_NAME_EDIT, line(u"HI")},
             {"tap 0", SCREEN_PLACE_EDIT, [] { EXPECT_EQ(places()->editBuffer.alertPrompt, 1000); }},
             {"tap 0", SCREEN_STORED_PLACES, kept},
             {"close", -1},
         })
        steps.push_back(s);
    RunResult first = run(steps);
    EXPECT_RUN_OK(first);
    RunResult second = run({{"tap 0", SCREEN_MAIN_MAP, kept}, {"close", -1}});
    EXPECT_RUN_OK(second);
}

// On a unit without text entry nothing opens the name editor: the place editor's name field
// takes no tap and its alert text is not shown, a new group is added at once under its
// made-up name (and written), and a user group cannot be renamed.
TEST_F(PlacesRun, WithoutTextEntryNoNameIsTypedAndANewGroupKeepsItsMadeUpName)
{
    std::vector<Step> steps = toGroups(false);
    auto shown = [](int slot) { return qdx_hmi_ButtonStore()[slot].enabled != 0; };
    for (Step s : std::vector<Step>{
             {"tap 10", SCREEN_PLACE_GROUPS, [] { seedPlaces({7, 7}); }},
             {"tap 2", SCREEN_STORED_PLACES},
             {"tap 10", SCREEN_STORED_PLACES},
             {"tap 6", SCREEN_PLACE_EDIT,
              [&] {
                  EXPECT_FALSE(shown(6));  // the alert text's caption
                  EXPECT_FALSE(shown(9));  // and its field
                  EXPECT_TRUE(shown(7));
                  EXPECT_TRUE(shown(8));
              }},
             {"snapshot place-edit-no-text-entry"},
             {"tap 7", SCREEN_PLACE_EDIT},
             {"tap 9", SCREEN_PLACE_EDIT},
             {"tap 1", SCREEN_STORED_PLACES, [] { EXPECT_EQ(text(book()->places[0].name), u"P1"); }},
             {"tap 4", SCREEN_PLACE_GROUPS},
             {"tap 3", SCREEN_PLACE_GROUPS,
              [] {
                  ASSERT_EQ(book()->groupCount, DEFAULT_GROUP_COUNT + 1);
                  EXPECT_EQ(book()->groups[8].id, 8);
                  EXPECT_EQ(text(book()->groups[8].name), u"分组8");
                  EXPECT_EQ(places()->groups.selected, 8);
                  EXPECT_EQ(places()->storedPlaces.filter.id, 8);
              }},
             {"tap 5", SCREEN_PLACE_GROUPS, [] { EXPECT_EQ(text(book()->groups[8].name), u"分组8"); }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    std::vector<uint8_t> file = readFile("AddrParams.tlf");
    ASSERT_GE(file.size(), (size_t)ADDR_GROUP_OFFSET + PLACE_GROUP_SIZE * 9);
    PlaceGroup added{};
    qdx_hmi_DecodePlaceGroup(file.data() + ADDR_GROUP_OFFSET + PLACE_GROUP_SIZE * 8, &added);
    EXPECT_EQ(added.id, 8);
    EXPECT_EQ(text(added.name), u"分组8");
}

TEST_F(PlacesRun, DefaultGroupsCannotBeDeletedOrRenamedAndOpenNeedsASelection)
{
    std::vector<Step> steps = toGroups();
    auto state = [](int slot) { return qdx_hmi_ButtonStore()[slot].state; };
    for (Step s : std::vector<Step>{
             // From the main menu the focus rests on back; a disabled button takes no tap.
             {"tap 2", SCREEN_PLACE_GROUPS,
              [&] {
                  EXPECT_EQ(state(2), BUTTON_DISABLED);
                  EXPECT_EQ(places()->groups.screen.focus, 0);
                  places()->groups.screen.focus = -1;
              }},
             {"key ENTER", SCREEN_PLACE_GROUPS, [] { EXPECT_EQ(places()->groups.screen.focus, 2); }},
             {"key ENTER", SCREEN_PLACE_GROUPS},  // OK on the disabled open button does nothing
             {"tap 10", SCREEN_PLACE_GROUPS,
              [&] {
                  EXPECT_EQ(places()->groups.selected, 0);
              }},
             {"tap 4", SCREEN_PLACE_GROUPS, [&] { EXPECT_EQ(state(4), BUTTON_DISABLED); }},
             {"tap 5", SCREEN_PLACE_GROUPS, [&] { EXPECT_EQ(state(5), BUTTON_DISABLED); }},
             {"tap 2", SCREEN_STORED_PLACES, [] { EXPECT_EQ(places()->storedPlaces.filter.id, 0); }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

TEST_F(PlacesRun, AGroupsListNumbersRowsByTheWholeTableAndDeleteAndClearKeepOtherGroups)
{
    std::vector<Step> steps = toGroups();
    auto rowToIndex = [](std::vector<int32_t> want) {
        return [want] {
            for (size_t r = 0; r < want.size(); ++r) EXPECT_EQ(qdx_scr_StoredPlacesRowToIndex((int32_t)r), want[r]);
        };
    };
    auto state = [](int slot) { return qdx_hmi_ButtonStore()[slot].state; };
    for (Step s : std::vector<Step>{
             // 住宿餐饮 (id 1) holds places 3, 5 and 7 of the table.
             {"tap 11", SCREEN_PLACE_GROUPS, [] { seedPlaces({7, 0 + 7, 1, 4, 1, 4, 1, 7}); }},
             {"tap 2", SCREEN_STORED_PLACES,
              [&] {
                  EXPECT_EQ(places()->storedPlaces.filter.id, 1);
                  EXPECT_EQ(places()->storedPlaces.rowCount, 3);
                  rowToIndex({2, 4, 6, -1})();
                  EXPECT_EQ(places()->storedPlaces.selectedRow, -1);
              }},
             {"snapshot stored-places"},
             {"tap 1", SCREEN_STORED_PLACES, [&] { EXPECT_EQ(state(1), BUTTON_DISABLED); }},
             // The first row is the group's first place; deleting it moves the group's start.
             {"tap 9", SCREEN_STORED_PLACES, [] { EXPECT_EQ(places()->storedPlaces.selectedPlace, 2); }},
             {"tap 1", SCREEN_CONFIRM_BOX},
             {"tap 3", SCREEN_STORED_PLACES,
              [&] {
                  EXPECT_EQ(placeNames(), (std::vector<std::u16string>{u"P1", u"P2", u"P4", u"P5", u"P6", u"P7", u"P8"}));
                  EXPECT_EQ(places()->storedPlaces.rowCount, 2);
                  rowToIndex({3, 5, -1})();
                  EXPECT_EQ(places()->storedPlaces.selectedPlace, 3);
              }},
             // Clearing the group leaves the other groups' places in place and in order.
             {"tap 2", SCREEN_CONFIRM_BOX},
             {"tap 3", SCREEN_STORED_PLACES,
              [&] {
                  EXPECT_EQ(placeNames(), (std::vector<std::u16string>{u"P1", u"P2", u"P4", u"P6", u"P8"}));
                  EXPECT_EQ(places()->storedPlaces.rowCount, 0);
              }},
             {"snapshot stored-places-empty",
              SCREEN_STORED_PLACES,
              [&] {
                  for (int slot : {1, 2, 3, 6}) EXPECT_EQ(state(slot), BUTTON_DISABLED) << slot;
              }},
             // Back at the groups, 全部 shows every place; clearing it empties the book.
             {"key ESCAPE", SCREEN_PLACE_GROUPS},
             {"tap 10", SCREEN_PLACE_GROUPS},
             {"tap 2", SCREEN_STORED_PLACES, [] { EXPECT_EQ(places()->storedPlaces.rowCount, 5); }},
             {"tap 2", SCREEN_CONFIRM_BOX},
             {"tap 3", SCREEN_STORED_PLACES, [] { EXPECT_EQ(book()->count, 0); }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A tap on a page button of a group's places turns one page, both ways.
TEST_F(PlacesRun, ATapOnAPageButtonOfAGroupsPlacesTurnsOnePage)
{
    const ListView& list = places()->storedPlaces.list;
    std::vector<Step> steps = toGroups();
    for (Step s : std::vector<Step>{
             {"tap 11", SCREEN_PLACE_GROUPS, [] { seedPlaces(std::vector<int16_t>(20, 1)); }},
             {"tap 2", SCREEN_STORED_PLACES, [] { EXPECT_EQ(places()->storedPlaces.rowCount, 20); }},
             {"tap 8", SCREEN_STORED_PLACES,
              [&] {
                  ASSERT_GT(list.visibleRows, 0);
                  ASSERT_GT(list.itemCount, 3 * list.visibleRows);
                  EXPECT_EQ(list.firstItem, list.visibleRows);
              }},
             {"tap 8", SCREEN_STORED_PLACES, [&] { EXPECT_EQ(list.firstItem, 2 * list.visibleRows); }},
             {"tap 7", SCREEN_STORED_PLACES, [&] { EXPECT_EQ(list.firstItem, list.visibleRows); }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The map screens fill the edit buffer and open the editor; here the test does the filling.
Step newPointInEditor(const char16_t* name, int32_t x, int32_t y)
{
    return {"tap 0", SCREEN_MAIN_MAP, [=] {
                setTextEntry(true);
                NaviParamRecord* p = qdx_hmi_GetParamRecord();
                p->nameEditPanelType = PANEL_LETTERS;
                StoredPlace& b = places()->editBuffer;
                b = StoredPlace{};
                b.x = x;
                b.y = y;
                setName(b.name, name);
                b.iconIndex = -1;
                qdx_hmi_OpenScreen(SCREEN_POINT_ON_MAP, SCREEN_PLACE_EDIT, 0);
            }};
}

TEST_F(PlacesRun, ANewPointTakesAnIconAndANameAndIsStoredInOther)
{
    int firstIcon = 0;
    std::vector<Step> steps = {
        newPointInEditor(u"天安门", 419000000, 143000000),
        {"", SCREEN_PLACE_EDIT, [&] { firstIcon = places()->placeEdit.firstIcon; }},
    };
    for (Step s : std::vector<Step>{
             {"tap 16", SCREEN_PLACE_EDIT, [] { EXPECT_EQ(places()->editBuffer.iconIndex, 5); }},
             {"tap 7", SCREEN_NAME_EDIT, [] { EXPECT_EQ(fieldText(), u"天安门"); }},
             {letter('b')},
             {"tap 0", SCREEN_PLACE_EDIT, [] { EXPECT_EQ(text(places()->editBuffer.name), u"天安门B"); }},
             {"snapshot place-edit"},
             {"tap 0", SCREEN_GROUP_CHOICE,
              [] {
                  ASSERT_EQ(book()->count, 1);
                  const StoredPlace& p = book()->places[0];
                  EXPECT_EQ(text(p.name), u"天安门B");
                  EXPECT_EQ(p.iconIndex, 5);
                  EXPECT_EQ(p.groupId, 7);  // 其它
                  EXPECT_EQ(places()->storedPlaces.selectedPlace, 0);
              }},
         })
        steps.push_back(s);
    steps.push_back({"close", -1});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(firstIcon, 11);
    std::vector<uint8_t> file = readFile("AddrParams.tlf");
    ASSERT_GE(file.size(), (size_t)ADDR_PLACE_OFFSET + STORED_PLACE_SIZE);
    const uint8_t* rec = file.data() + ADDR_PLACE_OFFSET;
    EXPECT_EQ(qdx_core_GetLeS32(rec + 0), 419000000);
    EXPECT_EQ(qdx_core_GetLeS32(rec + 4), 143000000);
    EXPECT_EQ(qdx_core_GetLeU16(rec + 8), u'天');
    EXPECT_EQ(qdx_core_GetLeS32(rec + 48), 5);
    EXPECT_EQ((int16_t)qdx_core_GetLeU16(rec + 54), 7);
}

// An add begun from a group's list and left for the map is over: a point saved later from a
// map screen goes to the group choice like any new point, not into that group's list.
TEST_F(PlacesRun, AnAddFromTheListLeftForTheMapDoesNotPutALaterPointIntoThatGroup)
{
    std::vector<Step> steps = toGroups();
    for (Step s : std::vector<Step>{
             {"tap 11", SCREEN_PLACE_GROUPS,
              [] {
                  EXPECT_EQ(places()->storedPlaces.filter.id, 1);
                  qdx_hmi_GetParamRecord()->searchPopupSwitch = 0;
              }},
             {"tap 2", SCREEN_STORED_PLACES},
             {"tap 0", SCREEN_KEYWORD_SEARCH, [] { EXPECT_TRUE(places()->storedPlaces.addingFromList); }},
             {"tap 1", SCREEN_MAIN_MAP, [] {
                  EXPECT_FALSE(places()->storedPlaces.addingFromList);
                  StoredPlace& b = places()->editBuffer;
                  b = StoredPlace{};
                  b.x = 419000000;
                  b.y = 143000000;
                  setName(b.name, u"天安门");
                  b.iconIndex = -1;
                  qdx_hmi_OpenScreen(SCREEN_POINT_ON_MAP, SCREEN_PLACE_EDIT, 0);
              }},
             {"", SCREEN_PLACE_EDIT},
             {"tap 0", SCREEN_GROUP_CHOICE,
              [] {
                  ASSERT_EQ(book()->count, 1);
                  EXPECT_EQ(book()->places[0].groupId, 7);  // 其它 until a group is chosen
              }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// An edited place is on the disk as soon as the editor's save returns to the list: a power
// cut after the user saw the new name must not bring the old one back.
TEST_F(PlacesRun, AnEditedPlaceIsInTheFileWhenTheListShowsIt)
{
    auto recordOnDisk = [this](int i) {
        std::vector<uint8_t> file = readFile("AddrParams.tlf");
        StoredPlace p{};
        if (file.size() >= ADDR_PLACE_OFFSET + STORED_PLACE_SIZE * (i + 1))
            qdx_hmi_DecodeStoredPlace(file.data() + ADDR_PLACE_OFFSET + STORED_PLACE_SIZE * i, &p);
        return p;
    };
    std::vector<Step> steps = toGroups();
    for (Step s : std::vector<Step>{
             {"tap 10", SCREEN_PLACE_GROUPS, [] { seedPlaces({7, 7}); }},
             {"tap 2", SCREEN_STORED_PLACES},
             {"tap 10", SCREEN_STORED_PLACES, [] { EXPECT_EQ(places()->storedPlaces.selectedPlace, 1); }},
             {"tap 6", SCREEN_PLACE_EDIT},
             {"tap 7", SCREEN_NAME_EDIT},
             {letter('b')},
             {"tap 0", SCREEN_PLACE_EDIT},
             {"tap 0", SCREEN_STORED_PLACES,
              [&] {
                  EXPECT_EQ(text(book()->places[1].name), u"P2B");
                  EXPECT_EQ(text(recordOnDisk(1).name), u"P2B");
                  EXPECT_EQ(text(recordOnDisk(0).name), u"P1");
              }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// With 2000 places both the list's add and the editor's save of a new point say the book is
// full, and nothing is added.
TEST_F(PlacesRun, AFullAddressBookRefusesTheAddAndTheSaveOfANewPoint)
{
    auto full = [] {
        seedPlaces({7});
        for (int i = 1; i < PLACE_CAPACITY; ++i) book()->places[i] = book()->places[0];
        book()->count = PLACE_CAPACITY;
    };
    auto says = [](const char16_t* want) {
        return [want] {
            EXPECT_EQ(text(qdx_scr_State()->dialog.text), want);
            EXPECT_EQ(book()->count, PLACE_CAPACITY);
        };
    };
    std::vector<Step> steps = toGroups();
    for (Step s : std::vector<Step>{
             {"tap 10", SCREEN_PLACE_GROUPS, full},
             {"tap 2", SCREEN_STORED_PLACES},
             {"tap 0", SCREEN_MESSAGE_BOX, says(u"地址簿已满,请先删除一些地址!")},
             {"key ENTER", SCREEN_STORED_PLACES},
             [] {
                 Step s = newPointInEditor(u"新点", 419500000, 143500000);
                 s.input = "";
                 s.screen = 0;
                 return s;
             }(),
             {"tap 0", SCREEN_MESSAGE_BOX, says(u"地址簿已满,请先删除一些地址!")},
             {"key ENTER", SCREEN_PLACE_EDIT},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

TEST_F(PlacesRun, ASameNamedPlaceNearbyIsOfferedForOverwriteAndFarAwayIsRefused)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { seedPlaces({1}); }},
        // P1 lies at (419000000, 143000000): 1000 units off on both axes is still the place.
        newPointInEditor(u"P1", 419001000, 142999000),
    };
    steps[1].input = "";
    for (Step s : std::vector<Step>{
             {"tap 0", SCREEN_ACTION_CONFIRM_BOX,
              [] { EXPECT_EQ(text(qdx_scr_State()->dialog.text), u"该地址簿位置已存在,需覆盖原地址?"); }},
             {"tap 3", SCREEN_POINT_ON_MAP,
              [] {
                  ASSERT_EQ(book()->count, 1);
                  EXPECT_EQ(book()->places[0].x, 419001000);
                  EXPECT_EQ(book()->places[0].groupId, 1);  // the overwritten place keeps its group
              }},
         })
        steps.push_back(s);
    steps.push_back(newPointInEditor(u"P1", 419002001, 143000000));
    steps.back().input = "";
    steps.back().screen = 0;
    steps.push_back({"tap 0", SCREEN_MESSAGE_BOX,
                     [] {
                         EXPECT_EQ(text(qdx_scr_State()->dialog.text), u"该名称已经存在,请重新输入!");
                         EXPECT_EQ(book()->count, 1);
                     }});
    steps.push_back({"tap 3", SCREEN_PLACE_EDIT});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Writes an exchange file of the given places through the program's own export, then puts
// the book back as it was; `patch` may then damage the file's bytes.
void exportPlaces(const std::vector<StoredPlace>& records)
{
    AddressBook* b = book();
    std::vector<StoredPlace> kept(b->places, b->places + b->count);
    std::memset(b->places, 0, sizeof b->places);
    for (size_t i = 0; i < records.size(); ++i) b->places[i] = records[i];
    b->count = (int16_t)records.size();
    ASSERT_EQ(qdx_hmi_ExportAddrBook(qdx_hmi_ParamFilesOfRun()), 1);
    std::memset(b->places, 0, sizeof b->places);
    for (size_t i = 0; i < kept.size(); ++i) b->places[i] = kept[i];
    b->count = (int16_t)kept.size();
}

StoredPlace place(const char16_t* name, int32_t x, int16_t group)
{
    StoredPlace p{};
    p.x = x;
    p.y = 143000000;
    setName(p.name, name);
    p.iconIndex = 2;
    p.groupId = group;
    return p;
}

PlaceImportState& importScreen() { return places()->importScreen; }

TEST_F(PlacesRun, ImportAsksAboutSameNamesLeavesDamagedRecordsOutAndKeepsTheRest)
{
    std::vector<Step> steps = toGroups();
    steps[0].check = [] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        p->nameEditPanelType = PANEL_LETTERS;
        seedPlaces({1, 2});  // P1, P2
        StoredPlace noEnd = place(u"X", 5, 1);
        for (uint16_t& c : noEnd.name) c = u'Z';  // a name without its terminator
        // Icon numbers outside the icon table draw the default icon: such places are whole.
        StoredPlace farIcon = place(u"FarIcon", 6, 1);
        farIcon.iconIndex = 1000;
        StoredPlace badSound = place(u"BadSound", 7, 1);
        badSound.alertPrompt = 77;
        StoredPlace noIcon = place(u"NoIcon", 8, 1);
        noIcon.iconIndex = -7;
        exportPlaces({place(u"P1", 1, 1), place(u"N1", 2, 3), place(u"P2", 3, 4), noEnd, place(u"N2", 4, 99), farIcon,
                      badSound, noIcon});
    };
    for (Step s : std::vector<Step>{
             {"tap 6", SCREEN_PLACE_IMPORT,
              [] {
                  EXPECT_EQ(places()->import.count, 8u);
                  EXPECT_EQ(qdx_hmi_ButtonStore()[0].state, BUTTON_DISABLED);
              }},
             {"tap 4", SCREEN_PLACE_IMPORT,
              [] {
                  for (int i = 0; i < 8; ++i) EXPECT_EQ(importScreen().ticks[i], 1) << i;
                  EXPECT_FALSE(importScreen().tickAll);
              }},
             {"snapshot place-import"},
             {"tap 0", SCREEN_IMPORT_CONFLICT,
              [] { EXPECT_EQ(text(qdx_scr_State()->importConflict.text), u"\"P1\"已经存在,是否覆盖?"); }},
             // Skip keeps P1 as it is; N1 is appended; P2 asks again.
             {"tap 3", SCREEN_IMPORT_CONFLICT,
              [] {
                  EXPECT_EQ(book()->places[0].x, 419000000);
                  ASSERT_EQ(book()->count, 3);
                  EXPECT_EQ(text(book()->places[2].name), u"N1");
              }},
             // Overwrite all: P2 takes the record; the damaged two are left out and told.
             {"tap 4", SCREEN_MESSAGE_BOX,
              [] {
                  EXPECT_EQ(text(qdx_scr_State()->dialog.text), u"文件中有损坏的记录,未导入!");
                  EXPECT_EQ(placeNames(),
                            (std::vector<std::u16string>{u"P1", u"P2", u"N1", u"N2", u"FarIcon", u"NoIcon"}));
                  EXPECT_EQ(book()->places[4].iconIndex, 1000);
                  EXPECT_EQ(book()->places[5].iconIndex, -7);
                  EXPECT_EQ(book()->places[1].x, 3);
                  EXPECT_EQ(book()->places[1].groupId, 4);
                  EXPECT_EQ(book()->places[3].groupId, 7);  // an unknown group becomes 其它
              }},
             {"tap 3", SCREEN_PLACE_GROUPS},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The group names stand clear of their rows' left border at every size, as the place
// numbers of a group's list do: inside the border the row is plain up to the name's indent.
TEST_F(PlacesRun, GroupNamesStandClearOfTheirRowsLeftBorder)
{
    prepareProgram = copyDemoFonts;
    for (auto [w, h] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<Step> steps = toGroups();
        steps.back().check = [] {
            const ListView& list = places()->groupsList;
            for (int r = 0; r < list.rowsPerPage && r < book()->groupCount; ++r) {
                const ScreenButton& row = button(list.firstButton + 2 + r);
                int ink = 0, name = 0;
                for (int y = row.y1 + 3; y < row.y2 - 2; ++y) {
                    uint16_t inside = screenPixel(row.x2 - 3, y);
                    for (int x = row.x1 + 2; x < row.x1 + 9; ++x) ink += screenPixel(x, y) != inside;
                    for (int x = row.x1 + 9; x < row.x2 - 3; ++x) name += screenPixel(x, y) != inside;
                }
                EXPECT_EQ(ink, 0) << "row " << r << ": the name runs into the row's border";
                EXPECT_GT(name, 0) << "row " << r << ": no name drawn";
            }
        };
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// A stored name wider than the name editor's box (19 characters where ten fit) is shown as
// far as the box goes, not drawn on over the buttons beside it, and OK keeps it whole.
TEST_F(PlacesRun, ANameWiderThanTheEditorsBoxStaysInsideItAndIsKeptWhole)
{
    prepareProgram = copyDemoFonts;
    const std::u16string kLong = u"深圳市福田区华强北路赛格广场东门停车场";
    // What the screen shows right of the box, on the box's rows.
    auto besideTheBox = [](std::vector<uint16_t>* out) {
        return [out] {
            const EditLine& e = qdx_hmi_State()->imeField;
            out->clear();
            for (int y = e.top; y <= e.top + e.height; ++y)
                for (int x = e.left + e.width + 5; x < qdx_hmi_Context()->screenWidth; ++x) out->push_back(screenPixel(x, y));
        };
    };
    for (auto [w, h] : {std::pair{480, 272}, std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<uint16_t> shortName, longName;
        for (bool wide : {false, true}) {
            std::vector<Step> steps = toGroups();
            for (Step s : std::vector<Step>{
                     {"tap 10", SCREEN_PLACE_GROUPS,
                      [&] {
                          seedPlaces({7});
                          if (wide) setName(book()->places[0].name, kLong.c_str());
                      }},
                     {"tap 2", SCREEN_STORED_PLACES},
                     {"tap 9", SCREEN_STORED_PLACES},
                     {"tap 6", SCREEN_PLACE_EDIT},
                     {"tap 7", SCREEN_NAME_EDIT, besideTheBox(wide ? &longName : &shortName)},
                     {"tap 0", SCREEN_PLACE_EDIT},
                     {"tap 0", SCREEN_STORED_PLACES,
                      [&] { EXPECT_EQ(text(book()->places[0].name), wide ? kLong : u"P1"); }},
                 })
                steps.push_back(s);
            RunResult r = run(steps, w, h);
            EXPECT_RUN_OK(r);
        }
        ASSERT_FALSE(longName.empty());
        EXPECT_TRUE(longName == shortName) << "the long name is drawn on past its box";
    }
}

// Hostile exchange files: a count of a million, a short file, a data offset past the end.
TEST_F(PlacesRun, HostileExchangeFilesAreCutToWhatTheyHoldOrRefused)
{
    auto patch = [this](auto edit) {
        return [this, edit] {
            frametest::fs::path f = program / "AddrBook" / "AddrBook.tlf";
            std::vector<uint8_t> bytes = readFile("AddrBook/AddrBook.tlf");
            ASSERT_GT(bytes.size(), 68u);
            edit(bytes);
            std::ofstream out(f, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        };
    };
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = (uint8_t)(v >> (8 * k));
    };
    std::vector<Step> steps = toGroups();
    steps[0].check = [] { exportPlaces({place(u"A", 1, 1), place(u"B", 2, 1)}); };
    steps.push_back({"", SCREEN_PLACE_GROUPS, patch([&](std::vector<uint8_t>& b) { put32(b, 56, 1000000); })});
    for (Step s : std::vector<Step>{
             // The count is cut to the 2000 slots the file holds; the empty ones are damaged.
             {"tap 6", SCREEN_PLACE_IMPORT, [] { EXPECT_EQ(places()->import.count, 2000u); }},
             {"tap 4", SCREEN_PLACE_IMPORT},
             {"tap 0", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(placeNames(), (std::vector<std::u16string>{u"A", u"B"})); }},
             {"tap 3", SCREEN_PLACE_GROUPS,
              patch([&](std::vector<uint8_t>& b) {
                  b.resize(68 + 216 + 100);  // one whole record and a part
                  put32(b, 56, 2000);
              })},
             {"tap 6", SCREEN_PLACE_IMPORT, [] { EXPECT_EQ(places()->import.count, 1u); }},
             {"key ESCAPE", SCREEN_PLACE_GROUPS,
              patch([&](std::vector<uint8_t>& b) { put32(b, 60, 10000000); })},
             {"tap 6", SCREEN_MESSAGE_BOX,
              [] {
                  EXPECT_EQ(text(qdx_scr_State()->dialog.text), u"文件不存在,地址簿导入失败!");
                  EXPECT_EQ(book()->count, 2);
              }},
             {"tap 3", SCREEN_PLACE_GROUPS},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace
