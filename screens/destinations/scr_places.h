// The address book's screens and the name editor: their state records (one block of the
// screens' record) and what they call of each other. The stored places and the groups
// themselves live in the core's address book; these screens only hold which of them is
// shown, chosen or being edited.
#pragma once

#include <cstdint>

#include "core/files/hmi_records.h"
#include "core/widgets/hmi_list.h"
#include "input/ime.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr_template.h"

enum : int32_t {
    SCREEN_PLACE_ALERT = 680200,
    SCREEN_PLACE_MAP = 680004,
    SCREEN_PLACE_GROUPS = 680500,
    SCREEN_GROUP_CHOICE = 680600,
    SCREEN_PLACE_IMPORT = 680700,
    SCREEN_STORED_PLACE_MAP = 770503,
    SCREEN_NAME_EDIT = 800008,
    SCREEN_TRACK_LIST = 770602,
    SCREEN_QUICK_PLACE_EDIT = 99999903,
    SCREEN_ROUTE_LIST = 770401,
    SCREEN_STORED_PLACE_SEARCH = 770104,
    SCREEN_RECENT_DESTINATIONS = 770105,
    SCREEN_QUICK_PLACES = 99999904,
};

// The place editor's argument when the list opens it on an existing place.
constexpr intptr_t PLACE_EDIT_EXISTING = 8;
// Names of user records: 19 characters and the terminator.
constexpr int PLACE_NAME_UNITS = 20;

struct NameEditState {
    ScreenState screen;   // caller: the opener; argument: the mode
    uint16_t* target;     // the opener's 40-byte name buffer
    uint16_t initial[PLACE_NAME_UNITS];
    bool fieldInstalled;
    bool leaving;         // an input chose another screen: the draw stops after the background
    bool handwritingPlaces;  // the field and buttons stand where the pad leaves room
    TextFieldState field;
};

struct StoredPlacesState {
    ScreenState screen;
    ListView list;
    PlaceGroup filter;        // the group shown; id 0 all places
    int32_t firstOfGroup;     // the first place of the group; -1 none
    int32_t rowCount;
    int32_t selectedRow;      // -1 none
    int32_t selectedPlace;    // the place behind the selected row; -1 none
    int32_t savedFilterId;    // while the stored place map is shown
    bool addingFromList;
    int16_t addGroupIndex;    // the group shown when the add began
};

struct PlaceEditState {
    ScreenState screen;
    int16_t firstIcon;  // the button of icon 0
};

struct PlaceGroupsState {
    ScreenState screen;
    int16_t selected;   // the group chosen in the list; -1 none
    PlaceGroup edit;    // the group being named
    bool newGroupMark;
};

struct PlaceImportState {
    ScreenState screen;
    ListView list;
    uint8_t ticks[PLACE_CAPACITY];
    bool tickAll;        // the next select-all ticks every record
    bool running;        // an import waits for the conflict popup's answer
    int32_t current;     // the record being imported; -1 before the first
    int32_t refused;     // records left out as damaged
    StoredPlace buffer;  // the record being imported
};

struct PlaceAlertState {
    ScreenState screen;
    ListView list;
    int16_t selectedRow;  // -1 none (a place that speaks its name or its text)
};

// A page of rows a screen draws itself, with page buttons and a scroll bar between them
// (the group choice and the recent destinations).
struct PagedRows {
    int16_t first;  // first row shown, a multiple of the rows per page after paging
    int16_t count;
    int16_t rowsPerPage;
    int16_t thumbStart, thumbEnd;  // as last drawn, for the pen
};
struct PagedRowsBar {
    int16_t x, width, top, bottom;  // the track between the page buttons
    uint32_t trackColour, thumbColour;
};

// The group choice draws its own rows: a page of group buttons, page buttons and a scroll
// bar. Its copy of the groups leaves out "全部" unless the stored place search asks.
struct GroupChoiceState {
    ScreenState screen;  // argument: the mode
    PlaceGroup groups[GROUP_CAPACITY];
    int16_t count;
    PagedRows rows;
    int16_t chosen;       // -1 none
};

struct RecentDestinationsState {
    ScreenState screen;
    PagedRows rows;         // the history entries, a page at a time
    int16_t selectedEntry;  // -1 none
};

// The quick places and their editor. The pick mode is set by whoever opens the quick
// places: on, a slot is shown as a found point; off, a slot starts a route to it.
struct QuickPlacesState {
    ScreenState screen;
    ScreenState editScreen;
    bool pickMode;
    int32_t editing;     // the editor sent the user into the keyword search for a slot
    int16_t targetSlot;  // the slot a route goes to, kept for the route mode popup
    QuickPlace working[QUICK_PLACE_COUNT];  // the editor's copy, the slots only on save
};

// The stored place search: the typed text narrows the places of every group, or of the
// one at the groups screen's selected index (shared with the group choice).
struct StoredPlaceSearchState {
    TextFieldScreenState tf;
    SchListState lists;       // the rows' place indices
    bool allGroups;
    bool groupChoiceVisited;  // the group choice opens where it was left
    int32_t chosenPlace;      // the place shown on the point-on-map screen; -1 none
};

// The place position map: the bottom bar keeps its state from one visit to the next
// (shown when the program starts).
struct PlaceMapState {
    ScreenState screen;
    bool barHidden;
    bool dragging;  // the map follows the pen or a key: no confirming the position now
};

struct PlacesScreensState {
    NameEditState nameEdit;
    PlaceAlertState alert;
    PlaceMapState placeMap;
    GroupChoiceState groupChoice;
    StoredPlaceSearchState placeSearch;
    RecentDestinationsState recent;
    QuickPlacesState quick;
    StoredPlacesState storedPlaces;
    PlaceEditState placeEdit;
    PlaceGroupsState groups;
    ListView groupsList;
    StoredPlace editBuffer;  // the place being created or edited
    ExchangeImport import;   // the address book's exchange file while the import shows it
    PlaceImportState importScreen;
};

PlacesScreensState* qdx_scr_PlacesState();
AddressBook* qdx_scr_AddressBook();
// Writes the parts of the program's stored data named by mask (the settings save's mask).
void qdx_scr_SaveStored(uint32_t mask);

// The name editor: the opener opens it, then hands it the buffer it edits.
int32_t qdx_scr_NameEditOpen(int32_t openerId, intptr_t mode);
void qdx_scr_NameEditSetText(uint16_t* target);
// The editor (or the clash message over it) is left from outside: another program's
// destination, the return to the map while driving, the window closed. Only cancel takes a
// route saved from route planning out again; left this way it stays a saved route, under
// the name it was saved with, and is written at once.
void qdx_scr_NameEditAbandon();

// The stored places list.
int32_t qdx_scr_StoredPlacesOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_StoredPlacesRowToIndex(int32_t row);
void qdx_scr_StoredPlacesDeleteConfirmed(int32_t index);
// Adds the edit buffer as a new place: -1 when added, else the screen to show.
int32_t qdx_scr_StoredPlacesAddPicked();
void qdx_scr_StoredPlacesOverwriteConfirmed(int okArg);
// The add begun from the list is over (the program went back to the map).
void qdx_scr_StoredPlacesEndAdding();
// The first place whose name is `name`; -1 none.
int32_t qdx_scr_StoredPlaceFindByName(const uint16_t* name);
// The id of the group named "其它"; -1 none.
int32_t qdx_scr_OtherGroupId();

// Draws the icon a place with icon number `icon` shows at (x, y) and gives its size; an x
// below -10000 only measures.
void qdx_scr_DrawPlaceIcon(int32_t icon, int x, int y, int* width, int* height);

// The list screens of the address book: own buttons first, then a list; the keys, the pen
// and the drawing they share.
struct PlacesListScreen {
    int32_t id;
    ScreenState* screen;
    ListView* list;
    int16_t firstListButton;
    int16_t okDefault;  // OK without a focus focuses this button
    int16_t backIndex;  // the back key runs this action
    int32_t titlePicture;
    int32_t (*action)(int16_t index);
    void (*updateButtons)();
};
int32_t qdx_scr_PlacesListAction(const PlacesListScreen* t, int16_t index);
int32_t qdx_scr_PlacesListInput(const PlacesListScreen* t, const InputEvent* event);
int32_t qdx_scr_PlacesListDraw(const PlacesListScreen* t);
// A message box with the title "提示" over `returnScreen`, which it returns to (one or two
// buttons; OK of two runs onOk(okArg)).
int32_t qdx_scr_PlacesNotice(int32_t returnScreen, const uint16_t* text, int buttons, void (*onOk)(int), int okArg);

// The paged rows: previous (-1) or next (+1) page; false when there is none.
bool qdx_scr_PagedRowsTurn(PagedRows* rows, int direction);
// Track and thumb, filled at half the brightness of their colours.
void qdx_scr_PagedRowsDrawBar(PagedRows* rows, const PagedRowsBar* bar);
// A pen down on the scroll bar moves the rows shown (it follows the pen until released).
bool qdx_scr_PagedRowsPen(PagedRows* rows, const PagedRowsBar* bar, const InputEvent* down, int* focus,
                          int firstRowSlot);
// Sets the four pictures of button `slot` (normal, pressed, focused, disabled) to e, g, f, e
// when flag is nonzero, else to b, d, c, b: normal and disabled always show the same.
void qdx_scr_SetRectByFlag(int slot, int flag, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g);

// The quick places: the destination of a route to the target slot (the route mode popup
// runs it too), and the editor's unsaved copy of slot i that the point-on-map screen fills.
void qdx_scr_QuickPlacesSetDestination();
QuickPlace* qdx_scr_QuickPlaceEditWorkingSlot(int index);
int32_t qdx_scr_QuickPlacesOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_QuickPlaceEditOpen(int32_t callerId, intptr_t argument);

// Whether a record of another unit's exchange file may become a stored place here.
bool qdx_scr_PlaceImportRecordValid(const StoredPlace* p);

int32_t qdx_scr_PlaceEditOpen(int32_t callerId, intptr_t argument);
// A map screen's point as the new place the editor opens on: the buffer cleared, the
// position, the 40-byte name, no icon and no alert prompt.
void qdx_scr_PlaceEditFillNew(int32_t x, int32_t y, const uint8_t* name40);
int32_t qdx_scr_GroupChoiceOpen(int32_t callerId, intptr_t mode);
// The stored place behind row `row` of the stored place search's list; -1 none.
int32_t qdx_scr_StoredPlaceSearchRowPlace(int32_t row);
