// The search among the stored places (screen 770104): the typed text narrows the places of
// every group, or of one group chosen on the group choice, to those whose names contain it,
// or, for a text of ASCII letters, whose pinyin initials match it. A row shows the place's
// number in the whole table, its icon and its name; the chosen one is shown on the
// point-on-map screen. Slots: 0 back, 1 map, 2 the group (its name on the face), then the
// list and the input panel.
#include <cstdio>
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, GROUP = 2, OWN_BUTTONS = 3 };
constexpr int32_t BACK_FAMILY = 907, MAP_FAMILY = 903, GROUP_FAMILY = 1022, TITLE_PICTURE = 1663;
// Group choice modes: the first visit starts at the top with "全部" chosen.
constexpr intptr_t GROUP_CHOICE_WHERE_LEFT = 0, GROUP_CHOICE_TOP = 1;

StoredPlaceSearchState& S() { return qdx_scr_PlacesState()->placeSearch; }
const StoredPlaceSearchGeometry& geometry() { return qdx_lay_Store()->storedPlaceSearch; }

extern const TextFieldScreen kScreen;

int16_t layoutOwn()
{
    const StoredPlaceSearchGeometry& g = geometry();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily3(GROUP, g.regionButtonX, g.regionButtonY, GROUP_FAMILY);
    return OWN_BUTTONS;
}

void listPlace(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows)
{
    const StoredPlaceSearchGeometry& g = geometry();
    *x = g.listX;
    *y = g.listY;
    *w = g.listWidth;
    *h = g.listHeight;
    if (panelHidden) {
        *rows = g.rowsPanelHidden;
    } else if (panelType == PANEL_HANDWRITING) {
        *x = g.listX + qdx_lay_Store()->searchField.padListOffset;
        *w = g.padListWidth;
        *h = g.padListHeight;
        *rows = g.rowsBesidePad;
    } else {
        *rows = g.rowsWithKeyboard;
    }
}

const AddressBook* book() { return qdx_scr_AddressBook(); }
int32_t placeCount()
{
    const AddressBook* b = book();
    if (!b || b->count <= 0) return 0;
    return b->count > PLACE_CAPACITY ? PLACE_CAPACITY : b->count;
}

// The group whose places are searched: -1 every group.
int32_t searchedGroup()
{
    const AddressBook* b = book();
    int16_t index = qdx_scr_PlacesState()->groups.selected;
    if (S().allGroups || !b || index < 0 || index >= b->groupCount || index >= GROUP_CAPACITY) return -1;
    return b->groups[index].id;
}

const uint16_t* placeName(const void* owner, int32_t i) { return static_cast<const AddressBook*>(owner)->places[i].name; }
int32_t placeGroup(const void* owner, int32_t i) { return static_cast<const AddressBook*>(owner)->places[i].groupId; }

void textChanged(const uint16_t* text)
{
    TextFieldScreenState& s = S().tf;
    std::memset(s.typed, 0, sizeof s.typed);
    for (int n = 0; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) s.typed[n] = text[n];
    int32_t count = 0;
    if (const AddressBook* b = book()) {
        // Initials typed in lower case match like the soft keyboard's capitals.
        SchPlaceListView view{b, placeCount(), placeName, placeGroup};
        count = qdx_sch_FilterStoredPlaces(&S().lists, &view, searchedGroup(), qdx_hmi_UpperCaseCopy(s.typed));
    }
    qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    qdx_scr_TextFieldShowRows(&kScreen, count);
}

// The place's number in the whole table and its icon, drawn here; the list draws the name
// at the indent set here, right of the icon.
const uint16_t* rowText(int row, uint16_t* buffer, int capacity)
{
    TextFieldScreenState& s = S().tf;
    const AddressBook* b = book();
    int32_t i = qdx_scr_StoredPlaceSearchRowPlace(row);
    if (capacity < 1) return buffer;
    buffer[0] = 0;
    if (!b || i < 0) return buffer;
    const StoredPlace& p = b->places[i];
    const StoredPlaceSearchGeometry& g = geometry();
    int rel = row - s.list.firstItem;
    const ScreenButton* button = &qdx_hmi_ButtonStore()[s.list.firstButton + 2 + rel];
    int surface = qdx_scr_Surface();
    char narrow[12];
    uint16_t number[12] = {};
    std::snprintf(narrow, sizeof narrow, "%d", (int)(i + 1));
    for (int k = 0; narrow[k]; ++k) number[k] = (uint16_t)narrow[k];
    // Centred in its column without the line fitting, which a column this narrow would refuse.
    // A number wider than the column (a full book's 1000 and more) widens it: centred in the
    // narrow column its first digit would fall off the row's left edge, 1999 reading 999.
    int textW = 0, textH = 0;
    qdx_hmi_TextExtent(number, g.numberSize, &textW, &textH);
    int column = textW > g.numberColumnWidth ? textW : g.numberColumnWidth;
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, button->x1, button->y1, button->x1 + column - 1, button->y2,
                         number, (int32_t)g.numberColour, -1, g.numberSize, surface);
    // One- and two-digit numbers take the same room, so that the icons line up.
    static const uint16_t TEN[] = {'1', '0', 0};
    int numberW = textW, numberH = textH;
    if (i + 1 < 10) qdx_hmi_TextExtent(TEN, g.numberSize, &numberW, &numberH);
    int iconX = numberW + 8, iconW = 0, iconH = 0;
    qdx_scr_DrawPlaceIcon(p.iconIndex, -20000, 0, &iconW, &iconH);
    int rowH = button->y2 - button->y1 + 1;
    qdx_scr_DrawPlaceIcon(p.iconIndex, button->x1 + iconX, button->y1 + (rowH - iconH) / 2, nullptr, nullptr);
    s.list.textOffset = iconX + iconW;
    int n = 0;
    for (; n < PLACE_NAME_UNITS - 1 && n < capacity - 1 && p.name[n]; ++n) buffer[n] = p.name[n];
    buffer[n] = 0;
    return buffer;
}

int pick(int row)
{
    StoredPlaceSearchState& st = S();
    TextFieldScreenState& s = st.tf;
    const AddressBook* b = book();
    int32_t i = qdx_scr_StoredPlaceSearchRowPlace(row);
    if (!b || i < 0) return 0;
    const StoredPlace& p = b->places[i];
    s.markedRow = row;
    st.chosenPlace = i;
    if (NaviParamRecord* params = qdx_hmi_GetParamRecord()) {
        params->chosenX = p.x;
        params->chosenY = p.y;
    }
    SearchScreensState* ss = qdx_scr_SearchState();
    ss->chosen = ChosenPoint{};
    ss->chosen.x = p.x;
    ss->chosen.y = p.y;
    qdx_hmi_WideCopy(ss->chosen.name, PLACE_NAME_UNITS, p.name);
    ss->chosen.category = 0;
    ss->browse = ResultBrowse{s.rowCount, row};
    qdx_scr_TextFieldClose(&kScreen);
    return qdx_hmi_OpenScreen(SCREEN_STORED_PLACE_SEARCH, SCREEN_POINT_ON_MAP, s.screen.argument);
}

int32_t action(int16_t index)
{
    StoredPlaceSearchState& st = S();
    switch (index) {
    case BACK:
        st.groupChoiceVisited = false;
        return qdx_scr_TextFieldBack(&kScreen);
    case MAP:
        st.groupChoiceVisited = false;
        qdx_scr_PlacesState()->storedPlaces.addingFromList = false;
        return qdx_scr_TextFieldToMap(&kScreen);
    case GROUP: {
        intptr_t mode = st.groupChoiceVisited ? GROUP_CHOICE_WHERE_LEFT : GROUP_CHOICE_TOP;
        st.groupChoiceVisited = true;
        qdx_scr_TextFieldClose(&kScreen);
        return qdx_scr_GroupChoiceOpen(SCREEN_STORED_PLACE_SEARCH, mode);
    }
    default: return SCREEN_STORED_PLACE_SEARCH;
    }
}

// The current group's name on the group button.
void drawOwn()
{
    const AddressBook* b = book();
    int16_t index = S().allGroups ? 0 : qdx_scr_PlacesState()->groups.selected;
    if (!b || index < 0 || index >= b->groupCount || index >= GROUP_CAPACITY) return;
    const ScreenButton& button = qdx_hmi_ButtonStore()[GROUP];
    const StoredPlaceSearchGeometry& g = geometry();
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, button.x1, button.y1, button.x2, button.y2,
                           b->groups[index].name, (int32_t)g.titleColour, -1, g.titleSize, qdx_scr_Surface());
}

constexpr int32_t kStayIds[] = {SCREEN_GROUP_CHOICE, 0};

const TextFieldScreen kScreen = {
    .id = SCREEN_STORED_PLACE_SEARCH,
    .state = &qdx_scr_State()->places.placeSearch.tf,
    .databases = 0,
    .layoutOwn = layoutOwn,
    .listPlace = listPlace,
    .fieldPlace = qdx_scr_TextFieldStandardField,
    .action = action,
    .textChanged = textChanged,
    .rowText = rowText,
    .pick = pick,
    .startSecondFlag = 0,
    .stayIds = kStayIds,
    .drawOwn = drawOwn,
    .titlePicture = TITLE_PICTURE,
    .district = 0,
};

int32_t enter()
{
    StoredPlaceSearchState& st = S();
    st.allGroups = true;
    st.chosenPlace = -1;
    qdx_scr_PlacesState()->groups.selected = 0;
    qdx_scr_TextFieldEnter(&kScreen);
    qdx_hmi_ListSetOffsets(&st.tf.list, geometry().rowTextIndent, 0, 0);
    // The name follows its icon from the left, as the address book's own list shows it.
    qdx_hmi_ListSetTextFlags(&st.tf.list, TEXT_CENTRE_V);
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    TextFieldScreenState& s = S().tf;
    s.screen.callerId = caller;
    s.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_STORED_PLACE_SEARCH);
    enter();
    s.screen.focus = BACK;
    return SCREEN_STORED_PLACE_SEARCH;
}

int32_t relayout(int32_t previous)
{
    TextFieldScreenState& s = S().tf;
    // Back from the group choice the list is another one: no row stays marked.
    if (previous == SCREEN_GROUP_CHOICE) s.markedRow = -1;
    qdx_scr_TextFieldRelayout(&kScreen, true);
    if (s.markedRow >= 0) qdx_hmi_ListScrollTo(&s.list, s.markedRow);
    return 0;
}

int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

int32_t qdx_scr_StoredPlaceSearchRowPlace(int32_t row)
{
    int32_t i = qdx_sch_FilteredPlaceIndex(&S().lists, row);
    return i >= 0 && i < placeCount() ? i : -1;
}

const ScreenEntry qdx_scr_StoredPlaceSearchScreen = {
    .id = SCREEN_STORED_PLACE_SEARCH,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
