// The choice of a place group (screen 680600): a page of group rows with page buttons and a
// scroll bar. It puts a newly saved place into the chosen group, or sets the group the
// stored place search looks in. Only the search is offered "全部" (every group); a place
// always goes into a real group.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, PREVIOUS = 2, NEXT = 3 };
constexpr int32_t BACK_FAMILY = 907, MAP_FAMILY = 903, PREVIOUS_FAMILY = 484, NEXT_FAMILY = 488;
constexpr int32_t ROW_PICTURE = 572, TITLE_PICTURE = 1672;
// Upper limit on the rows of a page, whatever number the layout asks for.
constexpr int16_t MAX_ROWS = 16;
// Modes: a new place saved from the list while "全部" was open (any other mode for a new
// place goes back to where the place edit screen came from); the search's first visit.
constexpr intptr_t MODE_FROM_ALL = 40, MODE_SEARCH_TOP = 1;

// The state lives in the shared places state, so the chosen row and the page outlast a visit to
// the screen.
GroupChoiceState& gc() { return qdx_scr_PlacesState()->groupChoice; }
const GroupChoiceGeometry& geometry() { return qdx_lay_Store()->groupChoice; }

// The layout's number held within 1 to MAX_ROWS: 0 gives 1 and 20 gives 16, so a page has at least
// one row.
int rowsPerPage()
{
    int r = geometry().rowsPerPage;
    return r < 1 ? 1 : (r > MAX_ROWS ? MAX_ROWS : r);
}
// Row slots must come after the four fixed buttons. A layout value of 0 to 3 would put a row over
// one of them, so slot 4 is used instead; a value of 6 is taken as it is.
int firstRowSlot() { return geometry().firstRowSlot > NEXT ? geometry().firstRowSlot : NEXT + 1; }
// Decides which groups are offered and what a choice does. It reads callerId, so that has to be
// set before the groups are copied.
bool fromSearch() { return gc().screen.callerId == SCREEN_STORED_PLACE_SEARCH; }

// The groups the choice offers: all of them for the search, else all but "全部".
void copyGroups()
{
    // The count is cleared first, so without an address book the screen shows no rows. Group 0 of
    // the book is the one left out for a place, and the rest keep their order, which bookIndex
    // relies on.
    GroupChoiceState& s = gc();
    const AddressBook* book = qdx_scr_AddressBook();
    s.rows.count = 0;
    if (!book) return;
    int n = book->groupCount < 0 ? 0 : (book->groupCount > GROUP_CAPACITY ? GROUP_CAPACITY : book->groupCount);
    for (int i = fromSearch() ? 0 : 1; i < n; ++i) s.groups[s.rows.count++] = book->groups[i];
}

// The groups screen's index of a row of the copy.
int16_t bookIndex(int row) { return (int16_t)(fromSearch() ? row : row + 1); }

// The track fills the space between the bottom edge of the previous button and the top edge of the
// next button. It is worked out afresh for both drawing and pen input, so the two agree.
PagedRowsBar bar()
{
    const GroupChoiceGeometry& g = geometry();
    return {g.previousPageButtonX, g.scrollBarWidth, (int16_t)(g.previousPageButtonY + qdx_scr_PictureHeight(PREVIOUS_FAMILY)),
            g.nextPageButtonY, g.scrollTrackColour, g.scrollThumbColour};
}

// Rows are one picture height plus the gap apart. The page size is also stored in the paging state
// that the shared paging helpers receive. Returns the number of slots, counted to the end of the
// last row.
int16_t layout()
{
    const GroupChoiceGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily(PREVIOUS, g.previousPageButtonX, g.previousPageButtonY, PREVIOUS_FAMILY);
    qdx_scr_PlaceFamily(NEXT, g.nextPageButtonX, g.nextPageButtonY, NEXT_FAMILY);
    int first = firstRowSlot(), step = qdx_scr_PictureHeight(ROW_PICTURE) + g.rowGap;
    for (int r = 0; r < rowsPerPage(); ++r) qdx_scr_PlaceFamily(first + r, g.rowX, g.firstRowY + r * step, ROW_PICTURE);
    gc().rows.rowsPerPage = (int16_t)rowsPerPage();
    return (int16_t)(first + rowsPerPage());
}

void setEnabled(int index, bool on)
{
    ScreenButton& b = qdx_hmi_ButtonStore()[index];
    if (on) {
        // Only a disabled button goes back to normal; any other state it has at this moment is
        // kept.
        if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
    } else {
        b.state = BUTTON_DISABLED;
    }
}

void updateButtons()
{
    GroupChoiceState& s = gc();
    setEnabled(PREVIOUS, s.rows.first > 0);
    // With 10 groups and 4 rows, a page starting at 4 has a next one (8 < 10), while a page
    // starting at 8 has none (12 is not below 10).
    setEnabled(NEXT, s.rows.first + rowsPerPage() < s.rows.count);
    for (int r = 0; r < rowsPerPage(); ++r) {
        int row = s.rows.first + r, slot = firstRowSlot() + r;
        // The chosen row gets its own pictures. Rows past the last group are still laid out, so
        // they are disabled below and chooseRow is not reached by tapping them.
        qdx_scr_SetRectByFlag(slot, row == s.chosen, ROW_PICTURE, ROW_PICTURE + 4, ROW_PICTURE + 1, ROW_PICTURE + 2,
                              ROW_PICTURE + 4, ROW_PICTURE + 5);
        setEnabled(slot, row < s.rows.count);
    }
}

// A new place takes the chosen group, in the edit buffer and in the address book.
int32_t placeInGroup(const PlaceGroup& group)
{
    PlacesScreensState* ps = qdx_scr_PlacesState();
    AddressBook* book = qdx_scr_AddressBook();
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
    ps->editBuffer.groupId = (int16_t)group.id;
    // The new place is found in the book through the list's selected index. The index is checked
    // against both the count and the array size before the write; when it does not fit, only the
    // edit buffer gets the group.
    int32_t added = ps->storedPlaces.selectedPlace;
    if (book && added >= 0 && added < book->count && added < PLACE_CAPACITY)
        book->places[added].groupId = (int16_t)group.id;
    qdx_scr_SaveStored(SAVE_PLACES | SAVE_GROUPS);
    if (gc().screen.argument == MODE_FROM_ALL) {
        // chooseRow has just made the chosen group the list's filter. The list was showing every
        // group before the save, so the filter is replaced with a blank group under that title
        // before the list opens again.
        ps->storedPlaces.filter = PlaceGroup{};
        qdx_hmi_WideCopy(ps->storedPlaces.filter.name, PLACE_NAME_UNITS,
                         qdx_hmi_TextW(&qdx_hmi_MessageTexts()->placeGroup[10]));
        return qdx_scr_StoredPlacesOpen(SCREEN_GROUP_CHOICE, 0);
    }
    // Back to where the place edit screen was opened from.
    return qdx_hmi_SwitchScreen(SCREEN_GROUP_CHOICE, ps->placeEdit.screen.callerId);
}

// Stores the choice for both uses, then splits: the search only records it and returns to its
// screen, while a new place goes on to placeInGroup, which saves.
int32_t chooseRow(int row)
{
    GroupChoiceState& s = gc();
    PlacesScreensState* ps = qdx_scr_PlacesState();
    if (row < 0 || row >= s.rows.count) return SCREEN_GROUP_CHOICE;
    s.chosen = (int16_t)row;
    const PlaceGroup group = s.groups[row];
    ps->storedPlaces.filter = group;
    ps->groups.selected = bookIndex(row);
    if (fromSearch()) {
        ps->placeSearch.allGroups = row == 0;
        if (row == 0) ps->groups.selected = 0;
        return qdx_hmi_SwitchScreen(SCREEN_GROUP_CHOICE, SCREEN_STORED_PLACE_SEARCH);
    }
    return placeInGroup(group);
}

int32_t action(int16_t index)
{
    GroupChoiceState& s = gc();
    switch (index) {
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_GROUP_CHOICE, s.screen.callerId);
    case MAP: return qdx_hmi_GoToMainMap();
    case PREVIOUS:
    case NEXT:
        qdx_scr_PagedRowsTurn(&s.rows, index == PREVIOUS ? -1 : 1);
        qdx_hmi_ScreenDraw()->fullRedrawPending = true;
        return SCREEN_GROUP_CHOICE;
    default:
        // A slot becomes a row by way of the page start: with rows from slot 4 and the page
        // starting at row 8, slot 6 is row 10.
        if (index >= firstRowSlot() && index < firstRowSlot() + rowsPerPage())
            return chooseRow(s.rows.first + index - firstRowSlot());
        return SCREEN_GROUP_CHOICE;
    }
}

int32_t drawContent()
{
    GroupChoiceState& s = gc();
    const GroupChoiceGeometry& g = geometry();
    int surface = qdx_scr_Surface();
    PagedRowsBar b = bar();
    qdx_scr_PagedRowsDrawBar(&s.rows, &b);
    const ScreenButton* store = qdx_hmi_ButtonStore();
    // Stops at the last group, so the empty rows of a short page get no text.
    for (int r = 0; r < rowsPerPage() && s.rows.first + r < s.rows.count; ++r) {
        const ScreenButton& row = store[firstRowSlot() + r];
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, row.x1, row.y1, row.x2, row.y2,
                               s.groups[s.rows.first + r].name, (int32_t)g.rowTextColour, -1, g.rowTextSize, surface);
    }
    return 0;
}

void drawContentVoid() { drawContent(); }

ScreenTemplate kTemplate = {
    .id = SCREEN_GROUP_CHOICE,
    .state = &qdx_scr_State()->places.groupChoice.screen,
    .layout = layout,
    .action = action,
    .initialFocus = -1,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = drawContentVoid,
};

// The scroll bar sees a pen-down before the buttons do. If it takes the event, the pressed button
// is cleared, the focus it may have changed is stored, and the template never gets the event.
int32_t input(const InputEvent* event)
{
    GroupChoiceState& s = gc();
    if (event && event->kind == QDX_INPUT_PEN_DOWN) {
        PagedRowsBar b = bar();
        int focus = s.screen.focus;
        if (qdx_scr_PagedRowsPen(&s.rows, &b, event, &focus, firstRowSlot())) {
            s.screen.focus = (int8_t)focus;
            s.screen.penDown = -1;
            qdx_hmi_ScreenDraw()->fullRedrawPending = true;
            return SCREEN_GROUP_CHOICE;
        }
    }
    // A disabled button takes no tap.
    if (qdx_scr_IsTapOnDisabledButton(&s.screen, event)) return SCREEN_GROUP_CHOICE;
    return qdx_scr_TemplateInput(&kTemplate, event);
}

int32_t draw(const ScreenEntry*)
{
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return qdx_scr_TemplateDraw(&kTemplate);
}

// Copies the groups again on each entry, but leaves the chosen row and the page to
// qdx_scr_GroupChoiceOpen.
int32_t enter()
{
    qdx_scr_TemplateEnter(&kTemplate);
    copyGroups();
    return 0;
}

// The groups are copied again here too, while the chosen row and the page stay as they were.
int32_t relayout(int32_t previous)
{
    qdx_scr_TemplateRelayout(&kTemplate, previous);
    copyGroups();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t open(int32_t caller, intptr_t mode) { return qdx_scr_GroupChoiceOpen(caller, mode); }

}  // namespace

// The caller has to be stored before enter(), since copyGroups picks the groups by it, and the
// page start can be checked only after enter() has counted them.
int32_t qdx_scr_GroupChoiceOpen(int32_t callerId, intptr_t mode)
{
    GroupChoiceState& s = gc();
    s.screen.callerId = callerId;
    s.screen.argument = mode;
    qdx_hmi_SetCurrentScreenId(SCREEN_GROUP_CHOICE);
    enter();
    // A new place starts with no row chosen, on the first page. The search's first visit starts
    // with row 0 chosen; its later visits keep the last row and page.
    if (!fromSearch()) {
        s.chosen = -1;
        s.rows.first = 0;
    } else if (mode == MODE_SEARCH_TOP) {
        s.chosen = 0;
        s.rows.first = 0;
    }
    // A kept page start may lie past the end if there are now fewer groups, so it falls back to
    // the first page: a start of 8 with 6 groups becomes 0.
    if (s.rows.first >= s.rows.count) s.rows.first = 0;
    return SCREEN_GROUP_CHOICE;
}

const ScreenEntry qdx_scr_GroupChoiceScreen = {
    .id = SCREEN_GROUP_CHOICE,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
