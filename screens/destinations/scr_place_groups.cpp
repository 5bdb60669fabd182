// The groups of the address book (screen 680500), its entry from the main menu: the list of
// groups, opening a group's places, creating, renaming and deleting groups, and the import
// and export of the address book's exchange file.
//
// The eight default groups are recognised by their names, not their ids, and can be
// neither renamed nor deleted. Names are typed in the name editor; on a unit without text
// entry a new group keeps its made-up name and no group can be renamed. Deleting a group deletes its places with it; the ids of the
// other groups stay, so the places keep pointing at their groups.
#include <cstdio>
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, OPEN = 2, NEW = 3, DELETE = 4, RENAME = 5, IMPORT = 6, EXPORT = 7, LIST_FIRST = 8 };
constexpr int32_t OPEN_FAMILY = 1984, NEW_FAMILY = 534, DELETE_FAMILY = 468, RENAME_FAMILY = 472;
constexpr int32_t IMPORT_FAMILY = 476, EXPORT_FAMILY = 480, TITLE_PICTURE = 1657;
constexpr intptr_t NAME_NEW_GROUP = 1, NAME_RENAME_GROUP = 2;
// Slots of the message texts: the place-group names, and what the groups screen says.
constexpr int GROUP_NAME_FIRST_DEFAULT[] = {10, 5, 6, 7, 0, 4, 8, 9};  // 全部 .. 其它
constexpr int GROUP_NEW_NAME = 2;
constexpr int NEED_SELECTION = 0, GROUPS_FULL = 1;
constexpr int DELETE_QUESTION = 2, EXPORT_DONE = 6;
constexpr int NO_PLACES = 9, EXPORT_FAILED = 10, IMPORT_MISSING = 12;
constexpr int NAME_INDENT = 10;  // pixels from the row's left edge, as the numbers of a group's places

PlaceGroupsState& pg() { return qdx_scr_PlacesState()->groups; }
ListView& groupList() { return qdx_scr_PlacesState()->groupsList; }
MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

int16_t groupCount()
{
    const AddressBook* book = qdx_scr_AddressBook();
    if (!book) return 0;
    return book->groupCount < 0 ? 0 : (book->groupCount > GROUP_CAPACITY ? GROUP_CAPACITY : book->groupCount);
}

bool isDefaultGroup(const PlaceGroup& g)
{
    for (int slot : GROUP_NAME_FIRST_DEFAULT)
        if (qdx_hmi_WideCompare(g.name, qdx_hmi_TextW(&texts()->placeGroup[slot])) == 0) return true;
    return false;
}

const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    const AddressBook* book = qdx_scr_AddressBook();
    if (!book || item < 0 || item >= groupCount() || capacity < 1) return buffer;
    int n = 0;
    for (; n < PLACE_NAME_UNITS - 1 && n < capacity - 1 && book->groups[item].name[n]; ++n)
        buffer[n] = book->groups[item].name[n];
    buffer[n] = 0;
    return buffer;
}

// Selects a row: the group becomes the one the list of places shows.
void selectRow(int row)
{
    PlaceGroupsState& s = pg();
    const AddressBook* book = qdx_scr_AddressBook();
    int n = groupCount();
    if (row >= n) row = n - 1;
    s.selected = (int16_t)row;
    if (book && row >= 0) qdx_scr_PlacesState()->storedPlaces.filter = book->groups[row];
}

int onItem(int item)
{
    selectRow(item);
    return SCREEN_PLACE_GROUPS;
}

int rowMark(int item) { return item == pg().selected ? 1 : 0; }

void placeList()
{
    const PlaceGroupsGeometry& g = qdx_lay_Store()->placeGroups;
    int rows = g.rowsPerPage > 0 ? g.rowsPerPage : 1;
    qdx_hmi_ListInit(&groupList(), g.listX, g.listY, g.listWidth, g.listHeight, 0, rows, qdx_hmi_ListStyleTitle());
    // Left-aligned, the names stand as far in from the row's edge as the place numbers of a
    // group's list do; at the row's edge itself they would run into its border.
    qdx_hmi_ListSetTextFlags(&groupList(), TEXT_CENTRE_V);
    qdx_hmi_ListSetOffsets(&groupList(), NAME_INDENT, 0, 0);
    qdx_hmi_ListSetCallbacks(&groupList(), rowText, onItem, rowMark);
}

int16_t layout()
{
    const PlaceGroupsGeometry& g = qdx_lay_Store()->placeGroups;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily3(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily(OPEN, g.openButtonX, g.openButtonY, OPEN_FAMILY);
    qdx_scr_PlaceFamily(NEW, g.newButtonX, g.newButtonY, NEW_FAMILY);
    qdx_scr_PlaceFamily(DELETE, g.deleteButtonX, g.deleteButtonY, DELETE_FAMILY);
    qdx_scr_PlaceFamily(RENAME, g.renameButtonX, g.renameButtonY, RENAME_FAMILY);
    qdx_scr_PlaceFamily(IMPORT, g.importButtonX, g.importButtonY, IMPORT_FAMILY);
    qdx_scr_PlaceFamily(EXPORT, g.exportButtonX, g.exportButtonY, EXPORT_FAMILY);
    int end = qdx_hmi_ListLayout(&groupList(), LIST_FIRST);
    qdx_hmi_ListSetRows(&groupList(), g.rowsPerPage > 0 ? g.rowsPerPage : 1, 0);
    return (int16_t)end;
}

void setEnabled(int index, bool on)
{
    ScreenButton& b = qdx_hmi_ButtonStore()[index];
    if (on) {
        if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
    } else {
        b.state = BUTTON_DISABLED;
    }
}

void updateButtons()
{
    PlaceGroupsState& s = pg();
    const AddressBook* book = qdx_scr_AddressBook();
    bool valid = book && s.selected >= 0 && s.selected < groupCount();
    bool user = valid && !isDefaultGroup(book->groups[s.selected]);
    setEnabled(OPEN, valid);
    setEnabled(DELETE, user);
    setEnabled(RENAME, user);
}

int32_t notice(const TextSlot* text) { return qdx_scr_PlacesNotice(SCREEN_PLACE_GROUPS, qdx_hmi_TextW(text), 1, nullptr, 0); }

void deleteConfirmed(int)
{
    PlaceGroupsState& s = pg();
    AddressBook* book = qdx_scr_AddressBook();
    int n = groupCount();
    if (!book || s.selected < 0 || s.selected >= n) return;
    int32_t id = book->groups[s.selected].id;
    std::memmove(&book->groups[s.selected], &book->groups[s.selected + 1],
                 (size_t)(n - s.selected - 1) * sizeof(PlaceGroup));
    std::memset(&book->groups[n - 1], 0, sizeof(PlaceGroup));
    book->groupCount = (int16_t)(n - 1);
    // Its places go with it, the others keep their order.
    int32_t kept = 0;
    int32_t places = book->count < 0 ? 0 : (book->count > PLACE_CAPACITY ? PLACE_CAPACITY : book->count);
    for (int32_t i = 0; i < places; ++i)
        if (book->places[i].groupId != id) book->places[kept++] = book->places[i];
    for (int32_t i = kept; i < places; ++i) std::memset(&book->places[i], 0, sizeof(StoredPlace));
    book->count = (int16_t)kept;
    qdx_hmi_ListSetCount(&groupList(), groupCount());
    int row = s.selected >= groupCount() ? groupCount() - 1 : s.selected;
    if (row >= 0) qdx_hmi_ListScrollTo(&groupList(), row);
    selectRow(row);
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
    qdx_scr_SaveStored(SAVE_GROUPS | SAVE_PLACES);
}

int32_t newGroup()
{
    PlaceGroupsState& s = pg();
    AddressBook* book = qdx_scr_AddressBook();
    int n = groupCount();
    if (!book) return SCREEN_PLACE_GROUPS;
    if (n >= GROUP_CAPACITY) return notice(&texts()->groupAction[GROUPS_FULL]);
    s.edit = PlaceGroup{};
    s.edit.id = n == 0 ? 0 : book->groups[n - 1].id + 1;
    char narrow[12];
    uint16_t number[12] = {};
    std::snprintf(narrow, sizeof narrow, "%d", (int)s.edit.id);
    for (int i = 0; narrow[i]; ++i) number[i] = (uint16_t)narrow[i];
    qdx_hmi_WideCopy(s.edit.name, PLACE_NAME_UNITS, qdx_hmi_TextW(&texts()->placeGroup[GROUP_NEW_NAME]));
    qdx_hmi_WideAppend(s.edit.name, PLACE_NAME_UNITS, number);
    if (!qdx_scr_TextEntry()) {
        // No name can be typed: the group takes its made-up name at once, and is written
        // at once like every other change of the groups.
        book->groups[n] = s.edit;
        book->groupCount = (int16_t)(n + 1);
        qdx_hmi_ListSetCount(&groupList(), groupCount());
        qdx_hmi_ListScrollTo(&groupList(), n);
        selectRow(n);
        qdx_scr_SaveStored(SAVE_GROUPS);
        return SCREEN_PLACE_GROUPS;
    }
    qdx_scr_NameEditOpen(SCREEN_PLACE_GROUPS, NAME_NEW_GROUP);
    qdx_scr_NameEditSetText(s.edit.name);
    return SCREEN_NAME_EDIT;
}

int32_t exportBook()
{
    const AddressBook* book = qdx_scr_AddressBook();
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    if (!book || book->count <= 0) return notice(&texts()->listAction[NO_PLACES]);
    if (!pf || !qdx_hmi_ExportAddrBook(pf)) return notice(&texts()->listAction[EXPORT_FAILED]);
    return notice(&texts()->listAction[EXPORT_DONE]);
}

int32_t action(int16_t index)
{
    PlaceGroupsState& s = pg();
    AddressBook* book = qdx_scr_AddressBook();
    bool valid = book && s.selected >= 0 && s.selected < groupCount();
    switch (index) {
    case BACK: {
        int32_t caller = s.screen.callerId == SCREEN_GROUP_CHOICE || s.screen.callerId == 0 ? SCREEN_MAIN_MENU
                                                                                            : s.screen.callerId;
        return qdx_hmi_SwitchScreen(SCREEN_PLACE_GROUPS, caller);
    }
    case MAP: return qdx_hmi_GoToMainMap();
    case OPEN:
        if (!valid) return groupCount() > 0 ? notice(&texts()->groupAction[NEED_SELECTION]) : SCREEN_PLACE_GROUPS;
        return qdx_scr_StoredPlacesOpen(SCREEN_PLACE_GROUPS, 0);
    case NEW: return newGroup();
    case DELETE:
        if (!valid || isDefaultGroup(book->groups[s.selected])) return SCREEN_PLACE_GROUPS;
        return qdx_scr_PlacesNotice(SCREEN_PLACE_GROUPS, qdx_hmi_TextW(&texts()->listAction[DELETE_QUESTION]), 2,
                                    deleteConfirmed, 0);
    case RENAME:
        if (!valid || isDefaultGroup(book->groups[s.selected]) || !qdx_scr_TextEntry())
            return SCREEN_PLACE_GROUPS;
        s.edit = book->groups[s.selected];
        qdx_scr_NameEditOpen(SCREEN_PLACE_GROUPS, NAME_RENAME_GROUP);
        qdx_scr_NameEditSetText(s.edit.name);
        return SCREEN_NAME_EDIT;
    case IMPORT: {
        ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
        ExchangeImport* imp = &qdx_scr_PlacesState()->import;
        qdx_hmi_CloseImport(imp);
        if (!pf || !qdx_hmi_ImportAddrBook(pf, imp)) return notice(&texts()->listAction[IMPORT_MISSING]);
        return qdx_hmi_OpenScreen(SCREEN_PLACE_GROUPS, SCREEN_PLACE_IMPORT, 0);
    }
    case EXPORT: return exportBook();
    default: return SCREEN_PLACE_GROUPS;
    }
}

const PlacesListScreen kScreen = {
    .id = SCREEN_PLACE_GROUPS,
    .screen = &qdx_scr_State()->places.groups.screen,
    .list = &qdx_scr_State()->places.groupsList,
    .firstListButton = LIST_FIRST,
    .okDefault = OPEN,
    .backIndex = BACK,
    .titlePicture = TITLE_PICTURE,
    .action = action,
    .updateButtons = updateButtons,
};

void layOut()
{
    pg().screen.buttons = qdx_hmi_MakeButtonSet(layout());
    qdx_hmi_ListSetCount(&groupList(), groupCount());
}

int32_t enter()
{
    PlaceGroupsState& s = pg();
    s.screen.penDown = -1;
    placeList();
    layOut();
    return 0;
}

int32_t relayout(int32_t previous)
{
    PlaceGroupsState& s = pg();
    int16_t row = s.selected;
    placeList();
    layOut();
    if (previous == SCREEN_NAME_EDIT && s.newGroupMark) {
        row = (int16_t)(groupCount() - 1);
        s.newGroupMark = false;
    }
    if (row >= 0) qdx_hmi_ListScrollTo(&groupList(), row);
    selectRow(row);
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t qdx_scr_PlaceGroupsOpen(int32_t caller, intptr_t argument)
{
    PlaceGroupsState& s = pg();
    s.selected = -1;
    s.screen.callerId = caller;
    s.screen.argument = argument;
    s.screen.focus = caller == SCREEN_MAIN_MENU ? BACK : -1;
    qdx_hmi_SetCurrentScreenId(SCREEN_PLACE_GROUPS);
    enter();
    return SCREEN_PLACE_GROUPS;
}

int32_t input(const InputEvent* event) { return qdx_scr_PlacesListInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_PlacesListDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_PlaceGroupsScreen = {
    .id = SCREEN_PLACE_GROUPS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = qdx_scr_PlaceGroupsOpen,
    .relayout = relayout,
};
