// The search screens' common ground: the search session layer that every search screen goes
// through to reach the search engine and the transit stops (scr_search_session.cpp), the
// shape of the screens that put a result list under a text field with the input panel
// (scr_textfield_screen.cpp), and the records they share: the result, code and transit row
// tables, the chosen point and where it was chosen from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/widgets/hmi_list.h"
#include "input/ime.h"
#include "layouts/lay_search_lists.h"
#include "screens/scr_template.h"
#include "search/sch.h"

enum : int32_t {
    SEARCH_RESULT_ROWS = 200,
    SEARCH_CODE_ROWS = 202,  // the category search inserts two rows behind the 200 found
    SEARCH_KEYWORD_BYTES = 256,
    SEARCH_TYPED_CHARS = 20,    // 19 characters and a terminator
    SEARCH_KEYWORD_LIMIT = 8,   // characters the keyword search searches
    TRANSIT_CITY_ROWS = 100,
    TRANSIT_ROW_CATEGORY = 3,   // category code that marks a transit stop row
};

// The databases a screen names (SearchDatabaseFlags).
enum : uint32_t {
    SEARCH_DB_POI = 1,
    SEARCH_DB_CROSSING = 2,
    SEARCH_DB_TRANSIT = 4,
};

// Keyword kinds: initials (every character below 128, passed as an 8-bit text) and characters.
enum : int32_t {
    KEYWORD_CHARACTERS = 0,
    KEYWORD_INITIALS = 1,
    KEYWORD_DECIDE = 2,  // on entry to the conversion: decide from the text
};

// Where a transit stop row of the result table comes from.
struct TransitRowRef {
    int16_t dataSet;
    int16_t unused;
    int16_t item;
    int16_t unused2;
};
static_assert(sizeof(TransitRowRef) == 8, "a transit row reference is 8 bytes");

// The point chosen from a search list, in the stored-place layout: the point-on-map screen
// reads it (and its previous and next buttons read ResultBrowse).
struct ChosenPoint {
    int32_t x, y;
    uint16_t name[20];   // 19 characters; bytes 46 and 47 cleared
    int32_t category;    // +48
    int32_t distance;    // +52, metres
    uint8_t rest[160];
};
static_assert(sizeof(ChosenPoint) == 216, "the chosen point has the stored-place layout");

struct ResultBrowse {
    int32_t rowCount;
    int32_t row;
};

// The session layer's own state.
struct SearchSessionState {
    bool poiOpen;
    bool crossingOpen;
    bool lastKindKnown;  // false until the first keyword search (it always reopens)
    int32_t lastKind;
    char keyword[SEARCH_KEYWORD_BYTES];  // the converted keyword (8-bit or wide)
    TransitRowRef transitRows[SEARCH_RESULT_ROWS];
    CodeInfo transitCities[TRANSIT_CITY_ROWS];
};

// What a text-field search screen keeps (each screen has one).
struct TextFieldScreenState {
    ScreenState screen;
    ListView list;
    int16_t firstListButton;
    int16_t firstPanelButton;
    int32_t markedRow;  // -1 none
    uint16_t typed[SEARCH_TYPED_CHARS];
    TextFieldState field;
    bool fieldInstalled;  // tells open whether this is a fresh open or a return
    int32_t rowCount;
    bool returnMark;  // the region choice has just reopened the screen (focus on its region button)
};

struct KeywordSearchState {
    TextFieldScreenState tf;
    bool popupFlag;
    // The field text as the handwriting panel's change notification last copied it (texts
    // of at most eight characters); a pick's follow-on characters are looked up from it.
    uint16_t keywordBuffer[SEARCH_TYPED_CHARS];
};

// The region choice's district tree: the level shown and the districts above it.
struct RegionChoiceState {
    TextFieldScreenState tf;
    int16_t level;          // 0 provinces, 1 a province's cities, 2 a city's districts
    CodeInfo slots[4];      // slot L - 1 is the district whose children level L lists
    int32_t levelRow[4];    // the row chosen to go deeper from each level
    int32_t openerId;       // 770016, 770018 or 770300
};

struct SearchMenuState {
    ScreenState screen;
    int16_t page;  // 0 or 1
};

struct QuickNearbyState {
    ScreenState screen;
    int16_t page;  // 1 or 2
    int32_t centreX, centreY;
};

// The nearby results: one category's points around a centre, nearest first, or first the
// categories present there (group mode).
struct NearbyResultsState {
    TextFieldScreenState tf;
    int16_t groupMode;      // 1: start with the category list
    int32_t category;       // the opener's category
    int32_t toiletGroup;    // every search is the toilet group search
    int32_t centreX, centreY;
    int32_t stage;          // 0 results, 1 category list
    uint16_t resultsText[SEARCH_TYPED_CHARS];
    uint16_t categoryText[SEARCH_TYPED_CHARS];
    int32_t chosenResult, chosenCategoryRow;
    bool restore;           // scroll to the marked row after the next refresh
    SchListState lists;     // the category list and the searches' inputs and scratch
};

// The crossing search's two levels: the roads, then the roads crossing the chosen one.
struct CrossingSearchState {
    TextFieldScreenState tf;
    int16_t level;  // 0 roads, 1 crossings
    uint16_t typed[2][SEARCH_TYPED_CHARS];
    int32_t lastLength, lastLevel;
    int32_t road, roadRow;
    uint16_t roadName[SCH_NAME_CHARS];
    bool lastKindKnown;
    int32_t lastKind;
};

// The category search's levels: groups, their categories, then sub-categories and points.
struct CategorySearchState {
    TextFieldScreenState tf;
    int16_t level;  // 0..3
    uint16_t typed[4][SEARCH_TYPED_CHARS];
    int32_t chosen[4];  // the code chosen at each level to go deeper
    int32_t row[4];     // and its row, to return to
    int32_t groupRows;  // sub-category rows in front of the point rows (level 2 on)
    bool goingBack;
};

// The transit stop search's gate: whether a change of the typed text is worth a search
// (a longer text cannot match where the shorter found nothing).
enum : int8_t { TRANSIT_GATE_RESET = 0, TRANSIT_GATE_EMPTY = 1, TRANSIT_GATE_TEXT = 2 };
struct TransitSearchGate {
    int32_t lastLength;   // 0..19
    int8_t state;
    uint8_t marks[SEARCH_TYPED_CHARS + 1];  // per length 1..20: a search there is worth running
    bool returnMark;      // the next empty text lists the whole city
};
// True when the change to `text` (null: no text) should run a search; `rows` is the current
// row count.
bool qdx_scr_TransitSearchGate(TransitSearchGate* gate, const uint16_t* text, int32_t rows);
void qdx_scr_TransitSearchGateReset(TransitSearchGate* gate);

struct TransitStopSearchState {
    TextFieldScreenState tf;
    TransitSearchGate gate;
    int32_t city;  // the transit city's district code; 0 until set: 10000
    bool quiet;    // the kept text is being put back: no search
};

// A plain list of the search screens (no text field): back, map, then the list.
struct SearchListState {
    ScreenState screen;
    ListView list;
    int32_t markedRow;  // -1 none
    int32_t count;
};

struct TransitCityChoiceState {
    SearchListState ls;
    int32_t codes[TRANSIT_CITY_ROWS];
};

// The city keyword search: points of one category inside one of a fixed list of cities.
struct CityKeywordSearchState {
    TextFieldScreenState tf;
    int32_t city;  // 0 until set: 10000
};

struct CityChoiceState {
    SearchListState ls;
};

// The district browse: the district tree from the provinces down, or all districts by name.
struct DistrictBrowseState {
    TextFieldScreenState tf;
    int16_t level;       // 0..3
    CodeInfo slots[4];   // slot L - 1 is the district whose children level L lists
    int32_t levelRow[4]; // the row chosen to go deeper from each level
    bool nameMode;       // the list is a name search result without an own row in front
    bool ownRow;         // row 0 is the shown district itself
};

// The search radius page: the working copy of the radius setting until OK.
struct SearchRadiusState {
    ScreenState screen;
    int8_t copy;   // 0..5
    bool visited;  // the focus is set on the first visit only
};

struct SearchScreensState {
    SearchSessionState session;
    ChosenPoint chosen;
    ResultBrowse browse;
    const struct TextFieldScreen* current;  // the text-field screen whose field is installed
    KeywordSearchState keyword;
    SearchMenuState menu;
    RegionChoiceState region;
    TextFieldScreenState name;
    QuickNearbyState quickNearby;
    NearbyResultsState nearby;
    CrossingSearchState crossing;
    CategorySearchState category;
    SearchRadiusState radius;
    TransitStopSearchState transit;
    TransitCityChoiceState transitCity;
    CityKeywordSearchState cityKeyword;
    CityChoiceState cityChoice;
    DistrictBrowseState district;
};

SearchScreensState* qdx_scr_SearchState();

// ---- the shared tables (the application buffers of the core)
SearchResult* qdx_scr_SearchResults();  // 200 rows
// A list row's text from the result table: the name of result `row`, cut to the buffer.
const uint16_t* qdx_scr_SearchResultRowText(int row, uint16_t* buffer, int capacity);
CodeInfo* qdx_scr_SearchCodes();        // 202 rows

// ---- databases
int qdx_scr_SearchOpenDatabases(uint32_t flags, int32_t district);
void qdx_scr_SearchCloseDatabases(uint32_t flags);
int qdx_scr_SearchReopenDatabases(uint32_t flags, int32_t district);
int qdx_scr_SearchOpenPoiDatabase(int32_t district);
void qdx_scr_SearchClosePoiDatabase();
int qdx_scr_SearchOpenPoiIndex();
int qdx_scr_SearchOpenCrossingIndex();
void qdx_scr_SearchClosePoiIndex();
void qdx_scr_SearchCloseCrossingIndex();
void qdx_scr_SearchSetRegion(int32_t code);
// The search district of the settings, first set to 10000 when below -1.
int32_t qdx_scr_GetSearchDistrict();
// The district of the current point-of-interest search request (the last one set).
int32_t qdx_scr_SearchRequestDistrict();

// ---- keywords
int qdx_scr_SearchIsAsciiKeyword(const uint16_t* text);
const void* qdx_scr_SearchConvertKeyword(const uint16_t* text, int32_t* kind);

// ---- searches
int32_t qdx_scr_SearchKeywordInRegion(const uint16_t* text, int32_t regionCount, const int32_t* regions,
                                      int32_t categoryCount, const int32_t* categories);
int32_t qdx_scr_SearchKeywordPacked(int32_t district, int32_t categoryCount, const int32_t* categories,
                                    const uint16_t* text, SearchResult* unused, int32_t* countOut);
int32_t qdx_scr_SearchRunKeyword(int32_t parent, const uint16_t* text, int32_t* count, CodeInfo* codes);
int32_t qdx_scr_SearchDistricts(int32_t parent, const uint16_t* text, int32_t* count, CodeInfo* codes);
int32_t qdx_scr_SearchGetResult(const uint16_t* unused, int32_t index, SearchResult* out);

// ---- table helpers
int32_t qdx_scr_SearchFindResultByCode(int32_t count, const CodeInfo* codes, const uint8_t* smallTable, int32_t code);
int32_t qdx_scr_SearchDropResultByCode(int32_t parent, int32_t* count, CodeInfo* codes, int32_t code);
int qdx_scr_SearchContainsWide(const uint16_t* needle, const uint16_t* buffer, int32_t end, int32_t start);
int qdx_scr_SearchIsTopLevelCode(int32_t code);

// ---- transit rows
int32_t qdx_scr_TransitCitiesOfDistrict();
int qdx_scr_TransitDataAvailable();
int32_t qdx_scr_TransitCityIndex(int32_t cityCode);
int32_t qdx_scr_SearchAddTransitRows(int32_t kind, const uint16_t* text, int32_t count);
int32_t qdx_scr_TransitStopSearchFill(int32_t kind, const uint16_t* text, int32_t rows, int32_t cityCode);
void qdx_scr_TransitFillResult(SearchResult* result, int32_t itemIndex, int32_t dataSetIndex);
int qdx_scr_IsBusStopName(const uint16_t* name);
int qdx_scr_IsRailStationName(const uint16_t* name);

// ---- the text-field search screens
//
// A screen describes itself once; the shared handlers do the rest. Its own buttons come
// first in the store, then the list's page buttons and rows, then the 114 panel buttons.
struct TextFieldScreen {
    int32_t id;
    TextFieldScreenState* state;
    uint32_t databases;  // SearchDatabaseFlags opened on enter and relayout
    int16_t (*layoutOwn)();  // places the screen's own buttons; their count
    // The list's place and rows in each panel state: shown with a keyboard, beside the
    // handwriting pad, and with the panel hidden.
    void (*listPlace)(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows);
    // The text field's rectangle.
    void (*fieldPlace)(int* x, int* y, int* w, int* h);
    int32_t (*action)(int16_t index);  // the screen's own buttons
    void (*textChanged)(const uint16_t* text);
    const uint16_t* (*rowText)(int row, uint16_t* buffer, int capacity);
    int (*pick)(int row);  // the next screen id (0 stays)
    int16_t startSecondFlag;
    const int32_t* stayIds;  // ids (0-ended) whose text field the screen's exits keep open
    void (*drawOwn)();       // texts of the screen, after the rows
    int32_t titlePicture;
    int32_t district;  // the district its databases open for; 0: the search district
    int32_t (*districtNow)();  // when set, the district its databases open for
};

// The keyword search's title band, captioned only as a search, for the search screens
// without a title picture of their own: the band must be painted, or the screen shown
// before leaves its buttons in it.
constexpr int32_t kSearchTitleBand = 390;

int32_t qdx_scr_TextFieldEnter(const TextFieldScreen* t);
int32_t qdx_scr_TextFieldRelayout(const TextFieldScreen* t, bool keepText);
int32_t qdx_scr_TextFieldInput(const TextFieldScreen* t, const InputEvent* event);
int32_t qdx_scr_TextFieldDraw(const TextFieldScreen* t);
// Lays the screen out: own buttons, list, panel; the button count.
int16_t qdx_scr_TextFieldLayout(const TextFieldScreen* t);
// Installs the text field (first: after an open, the screen's start flag and no marked row).
void qdx_scr_TextFieldInstall(const TextFieldScreen* t, bool first);
void qdx_scr_TextFieldClose(const TextFieldScreen* t);
// The end of every search: the list count, a focus moved off empty rows, a redraw.
void qdx_scr_TextFieldShowRows(const TextFieldScreen* t, int32_t count);
// The common pick of a result row that is a point: the chosen point, the settings' chosen
// point, the browse record; closes databases and field, and opens the point on the map.
int32_t qdx_scr_TextFieldPickPoint(const TextFieldScreen* t, const SearchResult* result, int32_t row);
int32_t qdx_scr_TextFieldBack(const TextFieldScreen* t);
int32_t qdx_scr_TextFieldToMap(const TextFieldScreen* t);
// The list and field of the search screens laid out like the district browse.
void qdx_scr_TextFieldStandardList(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows);
void qdx_scr_TextFieldStandardField(int* x, int* y, int* w, int* h);
// The list's place and rows for the panel's state from a search list record of the store
// (name, crossing and category search).
void qdx_scr_SearchListPlace(const SearchListGeometry& g, int panelHidden, int panelType, int* x, int* y, int* w,
                             int* h, int* rows);
// The city keyword search's band buttons (back, map, city; answers the count, 3), list place
// for the panel's state and the city's name on its button, which the transit stop search
// shares with it.
int16_t qdx_scr_CityKeywordLayoutButtons();
void qdx_scr_CityKeywordListPlace(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows);
void qdx_scr_CityKeywordDrawCityName(int32_t city);
// The text-field screen state of a search screen that has a region button (770016, 770018,
// 770300), or null.
TextFieldScreenState* qdx_scr_SearchScreenWithRegion(int32_t id);
// The search district's name path for a region button: its last characters that the
// button's width holds at the text size, cut at the front with "..".
const uint16_t* qdx_scr_DistrictPathFitting(const ScreenButton& button, int32_t* district, int textSize);
// The search district's path drawn centred on a region button, as much of it as fits.
void qdx_scr_DrawSearchDistrictOn(const ScreenButton& button, int textSize, int32_t colour, int surface);

// ---- the plain list screens (no text field)
struct SearchListScreen {
    int32_t id;
    SearchListState* state;
    int32_t (*action)(int16_t index);  // 0 back, 1 map
    const uint16_t* (*rowText)(int row, uint16_t* buffer, int capacity);
    int (*pick)(int row);  // the next screen id (0 stays)
    int32_t titlePicture;
};
// Lays out back, map and the list; keeps the first row and the count.
void qdx_scr_SearchListLayout(const SearchListScreen* t);
// A fresh list of `count` rows with the marked row shown.
void qdx_scr_SearchListEnter(const SearchListScreen* t, int32_t count);
int32_t qdx_scr_SearchListInput(const SearchListScreen* t, const InputEvent* event);
// The pen on a screen of buttons over a list, as both list screen kinds take it: a press
// marks the button under it or turns the list's page; a release on the pressed button
// answers that button, for the caller to act on, and one elsewhere lets the press go (-1).
int16_t qdx_scr_ListScreenPen(ScreenState* sc, ListView* list, const InputEvent* event);
int32_t qdx_scr_SearchListDraw(const SearchListScreen* t);

// The name of district `code` up to its first blank (the district file adds the parent's
// name after one); an empty text when the district is unknown.
void qdx_scr_DistrictShortName(int32_t code, uint16_t* out, int capacity);
void qdx_scr_CodeShortName(const CodeInfo* c, uint16_t* out, int capacity);
// The transit stop search's and the city keyword search's cities (10000 until chosen).
int32_t qdx_scr_TransitCity();
int32_t qdx_scr_CityKeywordCity();

// The pen hooks of every text-field screen's row.
int32_t qdx_scr_TextFieldPenDown(const InputEvent* event, const ScreenEntry* row);
int32_t qdx_scr_TextFieldPenUp(const InputEvent* event, const ScreenEntry* row);
int32_t qdx_scr_TextFieldPenMove(const InputEvent* event, const ScreenEntry* row);

// The panel's look until the skin draws its keys: faces and labels over the panel buttons.
void qdx_scr_DrawPanelFaces(int firstPanelButton, int panelType, int panelHidden);
// The label of a panel key (button rel of the panel) in a panel mode; `one` holds a
// one-character label.
const char16_t* qdx_scr_PanelKeyLabel(int rel, int panelType, int panelHidden, char16_t one[2]);

// Screens the search screens open.
enum : int32_t {
    SCREEN_NAME_SEARCH = 770017,
    SCREEN_CROSSING_SEARCH = 770018,
    SCREEN_REGION_CHOICE = 770121,
    SCREEN_CATEGORY_SEARCH = 770300,
    SCREEN_SEARCH_MENU = 770604,
    SCREEN_QUICK_NEARBY = 770642,
    SCREEN_TRANSIT_STOP_SEARCH = 660003,
    SCREEN_TRANSIT_CITY_CHOICE = 660002,
    SCREEN_DISTRICT_BROWSE = 800006,
    SCREEN_CITY_KEYWORD_SEARCH = 881107,
    SCREEN_CITY_CHOICE = 881108,
    SCREEN_POINT_ON_MAP = 660300,
    SCREEN_STORED_PLACES = 770500,
    SCREEN_MAP_BROWSE = 660001,
    SCREEN_ROUTE_PLAN = 770400,
    SCREEN_NEARBY_RESULTS = 776655,
    SCREEN_RESULTS_ON_MAP = 660400,
    SCREEN_SEARCH_RADIUS = 770707,
};

// The quick nearby menu and the radius of its searches.
int32_t qdx_scr_QuickNearbyOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_QuickNearbyRadius();
void qdx_scr_QuickNearbyRadiusText(uint16_t* out, size_t units);
// The nearby results of a category (or the categories, in group mode) around a centre.
int32_t qdx_scr_NearbyPoiResultsOpen(int32_t callerId, intptr_t argument);

int32_t qdx_scr_KeywordSearchOpen(int32_t callerId, intptr_t mode);
// The keyword search's caller and mode (two words).
void qdx_scr_KeywordSearchGetCaller(int32_t out[2]);
// The keyword search's keyword buffer, written and read by the text input (at most 19
// characters are kept; `out` is always terminated).
void qdx_scr_KeywordSearchSetKeyword(const uint16_t* text);
void qdx_scr_KeywordSearchGetKeyword(uint16_t* out, size_t cap);
