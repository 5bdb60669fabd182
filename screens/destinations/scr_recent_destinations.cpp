// The recent destinations (screen 770105): the route history the route start keeps in the
// settings record (start, via points and destination of each planned route), a page at a
// time with a scroll bar. An entry is deleted, all are, or one is shown on the point-on-map
// screen, which can step through the whole history from there.
//
// Deletions change the settings record in memory only; they reach the settings file with
// its next save.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Lists the route history from the settings record and lets one entry be selected, shown or
// deleted, or the whole list be emptied. Tapping a row only selects it; the delete and show
// buttons then work on selectedEntry, an index into the history and not a row on the page. Both
// deletions pass through a confirm box that calls back here, after which relayout keeps the page.
// Input is offered first to the row keys, then to the scroll bar, and only then to the template.
// The number of entries is taken from the record anew through entryCount, since the rows keep just
// a copy.
enum : int16_t { MAP = 0, BACK = 1, PREVIOUS = 2, NEXT = 3, DELETE = 4, DELETE_ALL = 5, SHOW = 6 };
constexpr int32_t MAP_FAMILY = 903, BACK_FAMILY = 907, PREVIOUS_FAMILY = 484, NEXT_FAMILY = 488;
constexpr int32_t DELETE_FAMILY = 1365, DELETE_ALL_FAMILY = 1369, SHOW_FAMILY = 1906, SHOW_SIZE = 602;
constexpr int32_t ROW_PICTURE = 572, TITLE_PICTURE = 1662;
constexpr int32_t START_ICON = 1373, VIA_ICON = 1377, DESTINATION_ICON = 1375;
constexpr int MAX_ROWS = 16;
constexpr int HISTORY_NAME_UNITS = 18;
constexpr int TITLE_SLOT = 13, DELETE_ONE_SLOT = 14, DELETE_ALL_SLOT = 15;

RecentDestinationsState& rd() { return qdx_scr_PlacesState()->recent; }
const RecentDestinationsGeometry& geometry() { return qdx_lay_Store()->recentDestinations; }

int rowsPerPage()
{
    int r = geometry().rowsPerPage;
    // The layout's value is held between 1 and 16: 0 gives one row, 40 gives sixteen.
    return r < 1 ? 1 : (r > MAX_ROWS ? MAX_ROWS : r);
}
// The rows must not overlap the fixed buttons 0 to 6: a layout value of 5 becomes 7, while 10 is
// kept.
int firstRowSlot() { return geometry().firstRowSlot > SHOW ? geometry().firstRowSlot : SHOW + 1; }

int16_t entryCount()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p || p->historyCount <= 0) return 0;
    // A count below zero is taken as empty and one above the array's size is cut to it, so loops
    // and checks that use this count stay inside the history.
    return p->historyCount > PARAM_HISTORY_SLOTS ? (int16_t)PARAM_HISTORY_SLOTS : p->historyCount;
}

// An entry's name: at most 18 characters, terminated here whether or not the record is.
void entryName(const RouteHistoryEntry& e, uint16_t out[HISTORY_NAME_UNITS + 1])
{
    std::memcpy(out, e.name, HISTORY_NAME_UNITS * sizeof(uint16_t));
    out[HISTORY_NAME_UNITS] = 0;
}

PagedRowsBar bar()
{
    const RecentDestinationsGeometry& g = geometry();
    // The track runs from just below the previous-page button down to the top of the next-page
    // button.
    return {g.scrollTrackX, g.scrollTrackWidth, (int16_t)(g.previousPageButtonY + qdx_scr_PictureHeight(PREVIOUS_FAMILY)),
            g.nextPageButtonY, g.scrollTrackColour, g.scrollThumbColour};
}

int16_t layout()
{
    const RecentDestinationsGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily(PREVIOUS, g.previousPageButtonX, g.previousPageButtonY, PREVIOUS_FAMILY);
    qdx_scr_PlaceFamily(NEXT, g.nextPageButtonX, g.nextPageButtonY, NEXT_FAMILY);
    qdx_scr_PlaceFamily(DELETE, g.deleteButtonX, g.deleteButtonY, DELETE_FAMILY);
    qdx_scr_PlaceFamily(DELETE_ALL, g.deleteAllButtonX, g.deleteAllButtonY, DELETE_ALL_FAMILY);
    // The choose button shows its own family in the room of picture 602.
    if (ScreenButton* b = qdx_scr_PlaceFamily(SHOW, g.chooseButtonX, g.chooseButtonY, SHOW_FAMILY)) {
        // The edges are inclusive: x1 100 with a picture 60 wide gives x2 159.
        b->x2 = (int16_t)(b->x1 + qdx_scr_PictureWidth(SHOW_SIZE) - 1);
        b->y2 = (int16_t)(b->y1 + qdx_scr_PictureHeight(SHOW_SIZE) - 1);
    }
    // The distance between rows is the picture's height plus the gap: a height of 40 and a gap of
    // 4 put the rows 44 apart.
    int first = firstRowSlot(), step = qdx_scr_PictureHeight(ROW_PICTURE) + g.rowGap;
    for (int r = 0; r < rowsPerPage(); ++r) qdx_scr_PlaceFamily(first + r, g.rowX, g.firstRowY + r * step, ROW_PICTURE);
    // The paging helpers work from this copy of the page size and the count, so both are renewed
    // with each layout.
    rd().rows.rowsPerPage = (int16_t)rowsPerPage();
    rd().rows.count = entryCount();
    // The count reaches to the last row, including slots between the show button and the first row
    // that the layout may leave empty.
    return (int16_t)(first + rowsPerPage());
}

void setEnabled(int index, bool on)
{
    ScreenButton& b = qdx_hmi_ButtonStore()[index];
    if (on) {
        // Only the disabled state is lifted, so a button that is focused or pressed keeps that
        // state when this runs again.
        if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
    } else {
        // A focused button that goes off keeps the focus, so that the arrows go on from it.
        b.state = BUTTON_DISABLED;
    }
}

void updateButtons()
{
    RecentDestinationsState& s = rd();
    // The count is read again because a deletion, or a route start, may have changed the history
    // since the layout.
    s.rows.count = entryCount();
    bool any = s.rows.count > 0, selected = any && s.selectedEntry >= 0 && s.selectedEntry < s.rows.count;
    setEnabled(PREVIOUS, s.rows.first > 0);
    // With 12 entries and 5 rows, next is on at first 5, as 10 < 12, and off at first 10, as 15 is
    // past the end.
    setEnabled(NEXT, s.rows.first + rowsPerPage() < s.rows.count);
    setEnabled(DELETE, selected);
    setEnabled(DELETE_ALL, any);
    setEnabled(SHOW, selected);
    for (int r = 0; r < rowsPerPage(); ++r) {
        int entry = s.rows.first + r, slot = firstRowSlot() + r;
        // The selected row shows 574 normally, 577 pressed and 576 focused; the others show 572,
        // 573 and 576. The focused picture is thus the same for both.
        qdx_scr_SetRectByFlag(slot, entry == s.selectedEntry, ROW_PICTURE, ROW_PICTURE + 4, ROW_PICTURE + 1,
                              ROW_PICTURE + 2, ROW_PICTURE + 4, ROW_PICTURE + 5);
        // Rows past the last entry stay laid out but are disabled, so a short last page takes no
        // selection there.
        setEnabled(slot, entry < s.rows.count);
    }
}

// Only puts the question on screen and returns; the deletion happens later in onOk, if the user
// agrees. The request is cleared first so that nothing of an earlier dialog remains in it.
int32_t confirm(int textSlot, void (*onOk)(int))
{
    MessageTextTable* texts = qdx_hmi_MessageTexts();
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    d->returnScreen = SCREEN_RECENT_DESTINATIONS;
    d->onOk = onOk;
    d->icon = 1;
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->listAction[TITLE_SLOT]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->listAction[textSlot]));
    return qdx_scr_ConfirmBoxShow(SCREEN_RECENT_DESTINATIONS, 2);
}

void deleteConfirmed(int)
{
    RecentDestinationsState& s = rd();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int16_t n = entryCount();
    int16_t i = s.selectedEntry;
    // The selection is checked once more against the current count, since this runs only after the
    // confirm box.
    if (!p || i < 0 || i >= n) return;
    // The entries behind the deleted one move down by one and the freed last slot is cleared. With
    // n 5 and i 1, three entries move, slot 4 is zeroed and the count becomes 4; for the last
    // entry the length is 0 and nothing moves.
    std::memmove(&p->routeHistory[i], &p->routeHistory[i + 1], sizeof(RouteHistoryEntry) * (size_t)(n - i - 1));
    std::memset(&p->routeHistory[n - 1], 0, sizeof(RouteHistoryEntry));
    p->historyCount = (int16_t)(n - 1);
    // Unless the last entry went, selectedEntry keeps its number and so now stands for the entry
    // that followed the deleted one.
    s.rows.count = (int16_t)(n - 1);
    if (s.rows.count == 0) {
        s.selectedEntry = -1;
        s.screen.focus = -1;
        s.rows.first = 0;
        return;
    }
    // The last entry gone, the one before it is selected, a page back when it stood first.
    if (i >= s.rows.count) {
        s.selectedEntry = (int16_t)(s.rows.count - 1);
        // With 5 rows, first 10 and only entry 10 on the page, deleting it selects entry 9, which
        // lies before the page, so the page turns back.
        if (s.selectedEntry < s.rows.first) qdx_scr_PagedRowsTurn(&s.rows, -1);
    }
}

void deleteAllConfirmed(int)
{
    // Setting the count to 0 is enough to empty the list, as the code here asks entryCount before
    // it reads an entry.
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->historyCount = 0;
    RecentDestinationsState& s = rd();
    // This clears the page size too; layout fills it in again.
    s.rows = PagedRows{};
    s.selectedEntry = -1;
    // The empty list starts again as entering it does: on back.
    s.screen.focus = BACK;
}

int32_t show()
{
    RecentDestinationsState& s = rd();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int16_t n = entryCount();
    // The choose button can be reached without a valid selection, and then the screen simply
    // stays.
    if (!p || s.selectedEntry < 0 || s.selectedEntry >= n) return SCREEN_RECENT_DESTINATIONS;
    const RouteHistoryEntry& e = p->routeHistory[s.selectedEntry];
    uint16_t name[HISTORY_NAME_UNITS + 1];
    entryName(e, name);
    // The point is written both to the settings record, where the quick nearby menu takes its
    // centre from, and to the search screens' chosen point, which also carries the name.
    p->chosenX = e.x;
    p->chosenY = e.y;
    SearchScreensState* ss = qdx_scr_SearchState();
    ss->chosen = ChosenPoint{};
    ss->chosen.x = e.x;
    ss->chosen.y = e.y;
    qdx_hmi_WideCopy(ss->chosen.name, PLACE_NAME_UNITS, name);
    // Picked for the address book's add: the entry becomes the new place.
    int32_t origin[2] = {0, 0};
    qdx_scr_KeywordSearchGetCaller(origin);
    if (origin[0] == SCREEN_STORED_PLACES) {
        // Only name and position are replaced; the other fields of the edit buffer keep what they
        // held.
        StoredPlace& b = qdx_scr_PlacesState()->editBuffer;
        qdx_hmi_WideCopy(b.name, PLACE_NAME_UNITS, name);
        b.x = e.x;
        b.y = e.y;
    }
    // The point-on-map screen steps through the whole history.
    SearchResult* rows = qdx_scr_SearchResults();
    int16_t count = n > SEARCH_RESULT_ROWS ? (int16_t)SEARCH_RESULT_ROWS : n;
    // The history is copied into the result rows of the search screens, so it replaces whatever a
    // search had left there. Each row is cleared before it is filled, so no field of an old result
    // survives.
    for (int16_t k = 0; rows && k < count; ++k) {
        SearchResult& r = rows[k];
        r = SearchResult{};
        r.x = p->routeHistory[k].x;
        r.y = p->routeHistory[k].y;
        r.location = -1;
        uint16_t entry[HISTORY_NAME_UNITS + 1];
        entryName(p->routeHistory[k], entry);
        qdx_hmi_WideCopy(r.name, SCH_NAME_CHARS, entry);
    }
    // Row and count together tell the point-on-map screen where in the copied rows to start.
    ss->browse.rowCount = count;
    ss->browse.row = s.selectedEntry;
    return qdx_hmi_OpenScreen(SCREEN_RECENT_DESTINATIONS, SCREEN_POINT_ON_MAP, 0);
}

int32_t action(int16_t index)
{
    RecentDestinationsState& s = rd();
    switch (index) {
    case MAP:
        // Going to the map gives up an add begun from the stored places list, so its mark is taken
        // back here.
        qdx_scr_PlacesState()->storedPlaces.addingFromList = false;
        return qdx_hmi_GoToMainMap();
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_RECENT_DESTINATIONS, s.screen.callerId);
    case PREVIOUS:
    case NEXT:
        // The result is not needed: where there is no further page the rows stay as they are, and
        // the screen remains either way.
        qdx_scr_PagedRowsTurn(&s.rows, index == PREVIOUS ? -1 : 1);
        return SCREEN_RECENT_DESTINATIONS;
    case DELETE:
        // The selection is tested before the question is asked, so the confirm box does not appear
        // with nothing to delete.
        if (s.selectedEntry < 0 || s.selectedEntry >= entryCount()) return SCREEN_RECENT_DESTINATIONS;
        return confirm(DELETE_ONE_SLOT, deleteConfirmed);
    case DELETE_ALL:
        if (entryCount() <= 0) return SCREEN_RECENT_DESTINATIONS;
        return confirm(DELETE_ALL_SLOT, deleteAllConfirmed);
    case SHOW: return show();
    default: {
        // The button index is turned into an entry through the page start: with the first row at
        // slot 7 and first 5, index 9 is row 2 and so entry 7. An unused slot before the rows
        // gives a negative row and is ignored.
        int row = index - firstRowSlot();
        if (row >= 0 && row < rowsPerPage() && s.rows.first + row < entryCount())
            s.selectedEntry = (int16_t)(s.rows.first + row);
        return SCREEN_RECENT_DESTINATIONS;
    }
    }
}

void drawContent()
{
    RecentDestinationsState& s = rd();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int surface = qdx_scr_Surface();
    PagedRowsBar b = bar();
    qdx_scr_PagedRowsDrawBar(&s.rows, &b);
    if (!p) return;
    const ListStyleGeometry& style = qdx_lay_Store()->listStyle;
    const ScreenButton* store = qdx_hmi_ButtonStore();
    int iconColumn = qdx_scr_PictureWidth(START_ICON);
    // The loop ends at the page size or at the last entry, whichever comes first.
    for (int r = 0; r < rowsPerPage() && s.rows.first + r < s.rows.count; ++r) {
        const RouteHistoryEntry& e = p->routeHistory[s.rows.first + r];
        const ScreenButton& row = store[firstRowSlot() + r];
        uint16_t name[HISTORY_NAME_UNITS + 1];
        entryName(e, name);
        // An entry stored without a name gets a general text, so its row does not look empty.
        const uint16_t* shown = name[0] ? name : qdx_hmi_TextW(&qdx_hmi_MessageTexts()->routePoint[0]);
        // The text is centred in what the icon leaves of the row, so its left edge is moved by the
        // width of the start icon for all three kinds.
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, row.x1 + iconColumn, row.y1, row.x2, row.y2, shown,
                               (int32_t)style.rowTextColour, -1, style.rowTextSize, surface);
        // 'S' marks a start and 'P' a via point; any other kind is drawn as a destination.
        int32_t icon = e.kind == 'S' ? START_ICON : (e.kind == 'P' ? VIA_ICON : DESTINATION_ICON);
        qdx_scr_DrawPicture(icon, row.x1, row.y1, surface);
    }
}

// The focus starts on back, which updateButtons never disables, so there is a usable button even
// when the history is empty.
ScreenTemplate kTemplate = {
    .id = SCREEN_RECENT_DESTINATIONS,
    .state = &qdx_scr_State()->places.recent.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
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
    .drawContent = drawContent,
};

int32_t input(const InputEvent* event)
{
    RecentDestinationsState& s = rd();
    // Up on the first row and down on the last one scroll the history by one entry, so
    // that a user with the keys only goes through it row by row.
    if (event && event->kind == QDX_INPUT_KEY) {
        int focus = s.screen.focus;
        // Scrolling by single entries can leave rows.first at any entry, not just at the start of
        // a page, so code using it must not assume a multiple of the page size.
        if (qdx_hmi_ListKeyFocus16(firstRowSlot(), rowsPerPage(), s.rows.count, &focus, &s.rows.first, event,
                                   &s.screen.buttons)) {
            s.screen.focus = (int8_t)focus;
            // A moved page start changes which row is the selected one and whether the page
            // buttons are usable.
            updateButtons();
            return SCREEN_RECENT_DESTINATIONS;
        }
    }
    if (event && event->kind == QDX_INPUT_PEN_DOWN) {
        PagedRowsBar b = bar();
        int focus = s.screen.focus;
        if (qdx_scr_PagedRowsPen(&s.rows, &b, event, &focus, firstRowSlot())) {
            s.screen.focus = (int8_t)focus;
            // This pen down belongs to the scroll bar, so no button is kept as pressed for the
            // release.
            s.screen.penDown = -1;
            return SCREEN_RECENT_DESTINATIONS;
        }
    }
    // A disabled button takes no tap.
    if (qdx_scr_IsTapOnDisabledButton(&s.screen, event)) return SCREEN_RECENT_DESTINATIONS;
    return qdx_scr_TemplateInput(&kTemplate, event);
}

int32_t draw(const ScreenEntry*)
{
    // A page turn or a new selection changes rows all over the screen, so each draw is a full one.
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return qdx_scr_TemplateDraw(&kTemplate);
}

int32_t enter()
{
    RecentDestinationsState& s = rd();
    qdx_scr_TemplateEnter(&kTemplate);
    s.rows.first = 0;
    s.selectedEntry = -1;
    // The button states depend on the page start and the selection, so they are worked out after
    // both have been reset.
    updateButtons();
    return 0;
}

int32_t relayout(int32_t previous)
{
    RecentDestinationsState& s = rd();
    qdx_scr_TemplateRelayout(&kTemplate, previous);
    // Back from a deletion the page of the selection stays; from elsewhere the first page.
    if (previous != SCREEN_CONFIRM_BOX) s.rows.first = 0;
    // After a deletion the kept page may start past the end, for instance first 10 with 10 entries
    // left; the list then goes back to its beginning. The selection is not reset here, unlike on
    // entering.
    if (s.rows.first >= s.rows.count) s.rows.first = 0;
    updateButtons();
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    RecentDestinationsState& s = rd();
    // The caller is what back returns to, so it is stored anew with each opening.
    s.screen.callerId = caller;
    s.screen.argument = argument;
    // The current screen is set here explicitly, because enter returns 0 and not the screen's id.
    qdx_hmi_SetCurrentScreenId(SCREEN_RECENT_DESTINATIONS);
    return enter();
}

}  // namespace

const ScreenEntry qdx_scr_RecentDestinationsScreen = {
    .id = SCREEN_RECENT_DESTINATIONS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
