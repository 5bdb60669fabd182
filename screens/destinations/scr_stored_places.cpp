// The list of stored places (screen 770500): all places, or the places of one group, one
// numbered row per place, with add, delete, clear, show on the map and edit. A row's number
// is the place's position in the whole table, also in a group's list, so the numbers of a
// group need not be consecutive; a row maps to its place by walking the table from the
// group's first place. A tap only selects a row. Every change of the table is saved before
// the action returns.
#include <cstdio>
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Keeps a filtered view over the shared address book and turns button presses into changes of it.
// The filter id (0 for all places) gives the first matching place and the row count, from which a
// row is translated into a table index. Selection is held twice, as a row and as a table index,
// and both must be refreshed after the table or the filter changes. Delete and clear run as
// callbacks of a dialog, so the table changes only once the dialog calls them. Adding and editing
// pass a place through the shared edit buffer, and a picked place enters the table only after the
// checks for room and duplicates.
enum : int16_t { ADD = 0, DELETE = 1, CLEAR = 2, SHOW = 3, BACK = 4, MAP = 5, EDIT = 6, LIST_FIRST = 7 };
constexpr int32_t ADD_FAMILY = 534, DELETE_FAMILY = 468, CLEAR_FAMILY = 564, SHOW_FAMILY = 568, EDIT_FAMILY = 538;
constexpr int32_t BACK_FAMILY = 907, MAP_FAMILY = 903, TITLE_PICTURE = 1671;
// The keyword search's mode that adds its pick to the address book.
constexpr intptr_t SEARCH_ADD_PLACE = 64;

StoredPlacesState& sp() { return qdx_scr_PlacesState()->storedPlaces; }
const StoredPlacesGeometry& geometry() { return qdx_lay_Store()->storedPlaces; }

// Clamps the stored count to 0..PLACE_CAPACITY, so loops bounded by it stay inside the array: a
// count of -3 reads as 0. Without a book it is 0 too, which is why a loop up to it needs no null
// check of its own.
int32_t placeCount()
{
    const AddressBook* book = qdx_scr_AddressBook();
    if (!book) return 0;
    return book->count < 0 ? 0 : (book->count > PLACE_CAPACITY ? PLACE_CAPACITY : book->count);
}

// Fills firstOfGroup and rowCount, which the row lookup and the list rely on, so it must run again
// after each change of the filter or the table. With places of groups 4, 7, 4, 7 and filter 7 it
// gives firstOfGroup 1 and rowCount 2. A group without places gives -1 and 0.
void computeGroup()
{
    StoredPlacesState& s = sp();
    const AddressBook* book = qdx_scr_AddressBook();
    int32_t n = placeCount();
    if (s.filter.id == 0) {
        s.firstOfGroup = 0;
        s.rowCount = n;
        return;
    }
    s.firstOfGroup = -1;
    s.rowCount = 0;
    for (int32_t i = 0; i < n; ++i)
        if (book->places[i].groupId == s.filter.id) {
            if (s.firstOfGroup < 0) s.firstOfGroup = i;
            ++s.rowCount;
        }
}


// The number, then the icon, then the name the list draws at the indent set here.
const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    StoredPlacesState& s = sp();
    const AddressBook* book = qdx_scr_AddressBook();
    int32_t i = qdx_scr_StoredPlacesRowToIndex(item);
    if (!book || i < 0 || capacity < 1) return buffer;
    const StoredPlace& p = book->places[i];
    int rel = item - s.list.firstItem;
    // The rows' buttons start two slots after the list's first button. With firstItem 12, item 14
    // has rel 2 and uses button firstButton + 4.
    const ScreenButton* row = &qdx_hmi_ButtonStore()[s.list.firstButton + 2 + rel];
    int surface = qdx_scr_Surface();
    int32_t colour = (int32_t)s.list.style->w[LS_TEXT_COLOUR];
    int kind = (int)s.list.style->w[LS_TEXT_KIND];
    char narrow[12];
    uint16_t number[12] = {};
    std::snprintf(narrow, sizeof narrow, "%d", (int)(i + 1));
    for (int k = 0; narrow[k]; ++k) number[k] = (uint16_t)narrow[k];
    int rowH = row->y2 - row->y1 + 1;
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, row->x1 + 10, row->y1, row->x2, row->y2, number, colour, -1, kind, surface);
    // One- and two-digit numbers take the same room so that the icons line up.
    static const uint16_t TEN[] = {'1', '0', 0};
    int numberW = 0, numberH = 0;
    // Places 1 to 9 are measured as "10", though their own digit is drawn; from 10 on the number's
    // real width counts.
    qdx_hmi_TextExtent(i + 1 < 10 ? TEN : number, kind, &numberW, &numberH);
    // If the number measures 16 wide, the icon starts at 10 + 16 + 8 = 34 from the row's left
    // edge; with an icon 24 wide the name then starts at 58.
    int iconX = 10 + numberW + 8, iconW = 0, iconH = 0;
    // Drawn far off to the left just to learn the icon's size, since its height is needed to
    // centre it in the row before the visible draw.
    qdx_scr_DrawPlaceIcon(p.iconIndex, -20000, 0, &iconW, &iconH);
    qdx_scr_DrawPlaceIcon(p.iconIndex, row->x1 + iconX, row->y1 + (rowH - iconH) / 2, nullptr, nullptr);
    // Replaces the indent placeList set, row by row, because the width of number and icon differs
    // between rows.
    s.list.textOffset = iconX + iconW;
    int n = 0;
    // Stops at the shorter of the name field and the caller's buffer, leaving one unit for the
    // terminator.
    for (; n < PLACE_NAME_UNITS - 1 && n < capacity - 1 && p.name[n]; ++n) buffer[n] = p.name[n];
    buffer[n] = 0;
    return buffer;
}

// Stores the row and its table index together. A tap below the last row selects the last one; in
// an empty list the row becomes -1, for which the lookup also gives -1, so nothing is selected.
int onItem(int item)
{
    StoredPlacesState& s = sp();
    if (item >= s.rowCount) item = s.rowCount - 1;
    s.selectedRow = item;
    s.selectedPlace = qdx_scr_StoredPlacesRowToIndex(item);
    return SCREEN_STORED_PLACES;
}

int rowMark(int item) { return item == sp().selectedRow ? 1 : 0; }

// Initialises the list from the geometry and must come before layOut, which lays out its buttons
// and sets its count. A configured row number of 0 or less is taken as 1.
void placeList()
{
    StoredPlacesState& s = sp();
    const StoredPlacesGeometry& g = geometry();
    int rows = g.rowsPerPage > 0 ? g.rowsPerPage : 1;
    qdx_hmi_ListInit(&s.list, g.listX, g.listY, g.listWidth, g.listHeight, 0, rows, qdx_hmi_ListStyleTitle());
    qdx_hmi_ListSetOffsets(&s.list, g.rowTextIndent, 0, 0);
    qdx_hmi_ListSetTextFlags(&s.list, TEXT_CENTRE_V);
    qdx_hmi_ListSetCallbacks(&s.list, rowText, onItem, rowMark);
}

// Rebuilds the button store from empty: the seven own buttons first, then the list's from
// LIST_FIRST on. Returns the end index the list reports, from which layOut makes the button set.
int16_t layout()
{
    StoredPlacesState& s = sp();
    const StoredPlacesGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(ADD, g.addButtonX, g.addButtonY, ADD_FAMILY);
    qdx_scr_PlaceFamily(DELETE, g.deleteButtonX, g.deleteButtonY, DELETE_FAMILY);
    qdx_scr_PlaceFamily(CLEAR, g.deleteAllButtonX, g.deleteAllButtonY, CLEAR_FAMILY);
    qdx_scr_PlaceFamily(SHOW, g.showOnMapButtonX, g.showOnMapButtonY, SHOW_FAMILY);
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily(EDIT, g.editButtonX, g.editButtonY, EDIT_FAMILY);
    int end = qdx_hmi_ListLayout(&s.list, LIST_FIRST);
    int rows = g.rowsPerPage > 0 ? g.rowsPerPage : 1;
    qdx_hmi_ListSetRows(&s.list, rows, 0);
    return (int16_t)end;
}

void setEnabled(int index, bool on)
{
    ScreenButton& b = qdx_hmi_ButtonStore()[index];
    if (on) {
        // Only a disabled button is set back to normal; another state, such as that of a button in
        // use, is kept when the buttons are refreshed.
        if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
    } else {
        b.state = BUTTON_DISABLED;
    }
}

void qdx_scr_StoredPlacesUpdateButtons()
{
    StoredPlacesState& s = sp();
    setEnabled(CLEAR, s.rowCount > 0);
    bool selected = s.selectedRow >= 0 && s.selectedRow < placeCount();
    for (int16_t i : {DELETE, SHOW, EDIT}) setEnabled(i, selected);
}

// Fills the one shared dialog request and shows it as a message box or, for other values of box,
// as a confirm box. The request is reset first so that no callback or argument of an earlier
// dialog remains. titleSlot indexes boxTitle and textSlot indexes confirm.
int32_t notice(int32_t box, int titleSlot, int textSlot, void (*onOk)(int), int okArg)
{
    MessageTextTable* texts = qdx_hmi_MessageTexts();
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    d->returnScreen = SCREEN_STORED_PLACES;
    d->onOk = onOk;
    d->okArg = (int16_t)okArg;
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->boxTitle[titleSlot]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->confirm[textSlot]));
    if (box == SCREEN_MESSAGE_BOX) return qdx_scr_MessageBoxShow(SCREEN_STORED_PLACES, 1);
    return qdx_scr_ConfirmBoxShow(SCREEN_STORED_PLACES, 2);
}

// Slots of the message texts the list shows.
constexpr int TITLE_NOTICE = 0, TITLE_DELETE = 3;
constexpr int TEXT_BOOK_FULL = 3, TEXT_DELETE_ONE = 4, TEXT_CLEAR = 5;

// Closes the gap and zeroes the freed last record, keeping the table dense and in order. With 5
// places and i = 2, places 3 and 4 move to 2 and 3, record 4 is cleared and the count becomes 4.
// The caller must make sure there is a book and that i lies in 0..count - 1; indexes above i held
// elsewhere are off by one afterwards.
void removeAt(int32_t i)
{
    AddressBook* book = qdx_scr_AddressBook();
    int32_t n = placeCount();
    std::memmove(&book->places[i], &book->places[i + 1], (size_t)(n - i - 1) * sizeof(StoredPlace));
    std::memset(&book->places[n - 1], 0, sizeof(StoredPlace));
    book->count = (int16_t)(n - 1);
}

void markMapRedraw()
{
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
}

void qdx_scr_StoredPlacesClearConfirmed(int)
{
    StoredPlacesState& s = sp();
    AddressBook* book = qdx_scr_AddressBook();
    if (!book) return;
    if (s.filter.id == 0) {
        std::memset(book->places, 0, sizeof book->places);
        book->count = 0;
    } else if (s.rowCount > 0) {
        markMapRedraw();
        // After a removal i stays put, because the next place has moved into its position;
        // stepping on would skip the second of two neighbours in the same group. The count is read
        // anew each round as it shrinks.
        for (int32_t i = s.firstOfGroup < 0 ? 0 : s.firstOfGroup; i < placeCount();) {
            if (book->places[i].groupId == s.filter.id) removeAt(i);
            else ++i;
        }
    }
    // The rows and the selection refer to places that are gone, so all of it is reset by hand;
    // with firstOfGroup at -1 the lookup finds no row in a group's list.
    s.rowCount = 0;
    s.selectedRow = -1;
    s.selectedPlace = -1;
    s.firstOfGroup = -1;
    qdx_hmi_ListSetCount(&s.list, 0);
    qdx_scr_SaveStored(SAVE_PLACES);
}

int32_t action(int16_t index)
{
    StoredPlacesState& s = sp();
    PlacesScreensState* ps = qdx_scr_PlacesState();
    // A valid selectedPlace also proves there is a book, since placeCount is 0 without one; SHOW
    // and EDIT rely on this when they use the book unchecked.
    bool selected = s.selectedRow >= 0 && s.selectedPlace >= 0 && s.selectedPlace < placeCount();
    switch (index) {
    case ADD:
        if (placeCount() >= PLACE_CAPACITY)
            return notice(SCREEN_MESSAGE_BOX, TITLE_NOTICE, TEXT_BOOK_FULL, nullptr, 0);
        s.addingFromList = true;
        s.addGroupIndex = ps->groups.selected;
        // The buffer is emptied so that nothing of a place edited earlier gets into the new one.
        std::memset(&ps->editBuffer, 0, sizeof ps->editBuffer);
        return qdx_scr_KeywordSearchOpen(SCREEN_STORED_PLACES, SEARCH_ADD_PLACE);
    case DELETE:
        if (!selected) return SCREEN_STORED_PLACES;
        // The table index, not the row, goes along as the dialog's argument, so the callback needs
        // no lookup.
        return notice(SCREEN_CONFIRM_BOX, TITLE_DELETE, TEXT_DELETE_ONE, qdx_scr_StoredPlacesDeleteConfirmed,
                      s.selectedPlace);
    case CLEAR:
        if (s.rowCount <= 0) return SCREEN_STORED_PLACES;
        return notice(SCREEN_CONFIRM_BOX, TITLE_DELETE, TEXT_CLEAR, qdx_scr_StoredPlacesClearConfirmed, 0);
    case SHOW: {
        if (!selected) return SCREEN_STORED_PLACES;
        const StoredPlace& p = qdx_scr_AddressBook()->places[s.selectedPlace];
        if (NaviParamRecord* rec = qdx_hmi_GetParamRecord()) {
            rec->chosenX = p.x;
            rec->chosenY = p.y;
        }
        // Kept for relayout, which puts the filter back on return from the place's map screen.
        s.savedFilterId = s.filter.id;
        return qdx_hmi_OpenScreen(SCREEN_STORED_PLACES, SCREEN_STORED_PLACE_MAP, 0);
    }
    case BACK:
        s.addingFromList = false;
        return qdx_hmi_SwitchScreen(SCREEN_STORED_PLACES, SCREEN_PLACE_GROUPS);
    case MAP:
        s.addingFromList = false;
        return qdx_hmi_ReturnToMap();
    case EDIT:
        if (!selected) return SCREEN_STORED_PLACES;
        // The editor gets a copy; the table's record is not touched here.
        ps->editBuffer = qdx_scr_AddressBook()->places[s.selectedPlace];
        markMapRedraw();
        return qdx_scr_PlaceEditOpen(SCREEN_STORED_PLACES, PLACE_EDIT_EXISTING);
    default: return SCREEN_STORED_PLACES;
    }
}

// The shared places-list code works through this table. Its firstListButton must equal the index
// layout hands to ListLayout, or taps and rows would be matched to the wrong buttons.
const PlacesListScreen kScreen = {
    .id = SCREEN_STORED_PLACES,
    .screen = &qdx_scr_State()->places.storedPlaces.screen,
    .list = &qdx_scr_State()->places.storedPlaces.list,
    .firstListButton = LIST_FIRST,
    .okDefault = CLEAR,
    .backIndex = BACK,
    .titlePicture = TITLE_PICTURE,
    .action = action,
    .updateButtons = qdx_scr_StoredPlacesUpdateButtons,
};

int32_t input(const InputEvent* event) { return qdx_scr_PlacesListInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_PlacesListDraw(&kScreen); }

void layOut()
{
    StoredPlacesState& s = sp();
    s.screen.buttons = qdx_hmi_MakeButtonSet(layout());
    qdx_hmi_ListSetCount(&s.list, s.rowCount);
}

// Starts without a selection and with the focus on BACK. The filter is left as it is, so whoever
// opens the screen sets it beforehand. The group is computed first because layOut passes its row
// count to the list.
int32_t enter()
{
    StoredPlacesState& s = sp();
    s.screen.focus = BACK;
    s.screen.penDown = -1;
    s.selectedRow = -1;
    s.selectedPlace = -1;
    computeGroup();
    placeList();
    layOut();
    return 0;
}

// Unlike enter, this keeps the selection. The order matters: filter, group, selected row, then its
// place, since each step reads the result of the one before. With row 4 selected and 3 rows left,
// row 2 becomes selected; with none left, -1.
int32_t relayout(int32_t previous)
{
    StoredPlacesState& s = sp();
    if (previous == SCREEN_STORED_PLACE_MAP) s.filter.id = s.savedFilterId;
    computeGroup();
    if (s.selectedRow >= s.rowCount) s.selectedRow = s.rowCount - 1;
    s.selectedPlace = qdx_scr_StoredPlacesRowToIndex(s.selectedRow);
    placeList();
    layOut();
    if (s.selectedRow >= 0) qdx_hmi_ListScrollTo(&s.list, s.selectedRow);
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_StoredPlacesOpen(caller, argument); }

}  // namespace

int32_t qdx_scr_StoredPlacesOpen(int32_t callerId, intptr_t argument)
{
    StoredPlacesState& s = sp();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_STORED_PLACES);
    enter();
    return SCREEN_STORED_PLACES;
}

// Gives the table index of a row, or -1 for a row without a place. Without a filter the two are
// equal; otherwise matching places are counted from firstOfGroup, so computeGroup must be up to
// date.
int32_t qdx_scr_StoredPlacesRowToIndex(int32_t row)
{
    StoredPlacesState& s = sp();
    const AddressBook* book = qdx_scr_AddressBook();
    int32_t n = placeCount();
    if (!book || row < 0) return -1;
    if (s.filter.id == 0) return row < n ? row : -1;
    if (s.firstOfGroup < 0) return -1;
    int32_t seen = 0;
    // seen advances only on places of the group. With the group at 2, 5 and 6, row 1 passes 2
    // (seen 0) and returns 5 (seen 1).
    for (int32_t i = s.firstOfGroup; i < n; ++i)
        if (book->places[i].groupId == s.filter.id && seen++ == row) return i;
    return -1;
}

// Takes a table index and checks it again, as it arrives through the dialog. The selected row
// number stays, so the following place moves into the selection; if the last of 3 rows was
// deleted, row 1 is selected instead of row 2.
void qdx_scr_StoredPlacesDeleteConfirmed(int32_t index)
{
    StoredPlacesState& s = sp();
    if (!qdx_scr_AddressBook() || index < 0 || index >= placeCount()) return;
    removeAt(index);
    markMapRedraw();
    computeGroup();
    if (s.selectedRow >= s.rowCount) s.selectedRow = s.rowCount - 1;
    qdx_hmi_ListSetCount(&s.list, s.rowCount);
    if (s.selectedRow >= 0) qdx_hmi_ListScrollTo(&s.list, s.selectedRow);
    s.selectedPlace = qdx_scr_StoredPlacesRowToIndex(s.selectedRow);
    qdx_scr_SaveStored(SAVE_PLACES);
}

void qdx_scr_StoredPlacesEndAdding() { sp().addingFromList = false; }

void qdx_scr_StoredPlacesOverwriteConfirmed(int okArg)
{
    AddressBook* book = qdx_scr_AddressBook();
    PlacesScreensState* ps = qdx_scr_PlacesState();
    if (!book || okArg < 0 || okArg >= placeCount()) return;
    // The place overwritten keeps its group; the buffer's own group id, set when the place was
    // picked, is dropped.
    ps->editBuffer.groupId = book->places[okArg].groupId;
    book->places[okArg] = ps->editBuffer;
    ps->storedPlaces.selectedPlace = okArg;
    qdx_scr_SaveStored(SAVE_PLACES);
}

// Tries to append the edit buffer to the table. Returns -1 once it is stored, otherwise the screen
// to go to: the editor if there is no book, or what the dialog call returns if the book is full or
// the name is taken.
int32_t qdx_scr_StoredPlacesAddPicked()
{
    AddressBook* book = qdx_scr_AddressBook();
    PlacesScreensState* ps = qdx_scr_PlacesState();
    StoredPlace& b = ps->editBuffer;
    MessageTextTable* texts = qdx_hmi_MessageTexts();
    if (!book) return SCREEN_PLACE_EDIT;
    // The name is terminated and its punctuation normalised before the comparison below, so that
    // the form compared is the form stored.
    b.name[PLACE_NAME_UNITS - 1] = 0;
    qdx_hmi_NormalisePunctuation(b.name);
    b.groupId = (int16_t)qdx_scr_OtherGroupId();
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->boxTitle[TITLE_NOTICE]));
    int32_t n = placeCount();
    if (n >= PLACE_CAPACITY) {
        d->returnScreen = SCREEN_PLACE_EDIT;
        qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->confirm[TEXT_BOOK_FULL]));
        return qdx_scr_MessageBoxShow(SCREEN_PLACE_EDIT, 1);
    }
    int32_t sameName = -1;
    for (int32_t i = 0; i < n; ++i) {
        const StoredPlace& p = book->places[i];
        if (qdx_hmi_WideCompare(p.name, b.name) != 0) continue;
        // Only remembered for now: a later place with the same name may also lie close by, and
        // that case takes precedence with its offer to overwrite.
        if (sameName < 0) sameName = i;
        // The differences are taken in 64 bits, as two 32-bit coordinates far apart could
        // overflow. The limits are inclusive: 1000 and -1000 count as the same spot, 1001 on
        // either axis does not.
        int64_t dx = (int64_t)p.x - b.x, dy = (int64_t)p.y - b.y;
        if (dx >= -1000 && dx <= 1000 && dy >= -1000 && dy <= 1000) {
            // Either answer leaves the editor for the screen that opened it.
            d->returnScreen = ps->placeEdit.screen.callerId;
            d->onOk = qdx_scr_StoredPlacesOverwriteConfirmed;
            d->okArg = (int16_t)i;
            qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->listAction[17]));
            return qdx_scr_ActionConfirmBoxShow(SCREEN_PLACE_EDIT, 0);
        }
    }
    // Same name but nowhere near: nothing is stored, and the dialog leads back to the editor.
    if (sameName >= 0) {
        d->returnScreen = SCREEN_PLACE_EDIT;
        qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->duplicateName[0]));
        return qdx_scr_MessageBoxShow(SCREEN_PLACE_EDIT, 1);
    }
    // n is below PLACE_CAPACITY here, so the record fits; appending leaves the indexes of the
    // other places unchanged.
    book->places[n] = b;
    book->count = (int16_t)(n + 1);
    markMapRedraw();
    qdx_scr_SaveStored(SAVE_PLACES);
    ps->storedPlaces.selectedPlace = n;
    return -1;
}

const ScreenEntry qdx_scr_StoredPlacesScreen = {
    .id = SCREEN_STORED_PLACES,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
