// The search engine: points of interest, road crossings and districts found by name, by
// category and by nearness, for the destination screens, the map screens and guidance.
//
// Every search answers with SearchResult records of one shape. Keyword matching (UCS-2
// names or 8-bit texts of pinyin initials, simplified and traditional characters folded in
// Hong Kong and Macau) is one function, qdx_sch_MatchKeyword. The searches around a point
// read the map tiles' point-of-interest and warning layers; the keyword searches over a
// whole province read its point-of-interest or road-crossing file inside a session: one
// arena block of the map data store holding all the session's memory, the file kept open
// until the session is closed. The session's fields (file, block, kind, busy count, stop
// request, folding flag) live in the store's search record, MapDataStore::search.
//
// The functions take the map data store they search as their first argument: the engine
// context holds it (NaviContext::mapDataStore), and passing it keeps this module free of
// the context's owner. File layouts shared with the writers in tools/ are in
// search/sch_format.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mapdata/mdb.h"
#include "mapdata/pt.h"
#include "platform/plat_file.h"

// ---- result codes ----
enum : int32_t {
    SCH_OK = 0,
    SCH_NOT_FOUND = 1,     // no tile covers the area, or a code is not in a table
    SCH_NO_DATA = 205,     // the map, the session file, the category table or the district file is missing
    SCH_NO_MEMORY = 208,   // out of memory, or the caller's result list is full
    SCH_BAD_ARG = 210,     // radius above 20000 m, no result slots, an index out of range
    SCH_BAD_STATE = 211,   // a session is open, the session is of the other kind, a table or block is bad
    SCH_BUSY = 212,        // a running step did not stop in time, or the map data lock was refused
};

// Results of the incremental steps besides the hit count.
enum : int32_t {
    SCH_STEP_NO_SESSION = -1,
    SCH_STEP_BUSY = -2,          // also: road index out of range (crossing list)
    SCH_STEP_TOO_MANY_CODES = -3,
    SCH_STEP_WRONG_KIND = -4,
    SCH_STEP_LIST_FAILED = -5,
};

enum : int32_t {
    SCH_SESSION_NONE = 0,
    SCH_SESSION_POI = 1,
    SCH_SESSION_CROSSING = 2,
};

// Kind word of a SearchResult: low 4 bits.
enum : int32_t {
    SCH_KIND_MAP_OBJECT = 0,
    SCH_KIND_POI_SESSION = 1,
    SCH_KIND_CROSSING_ROAD = 2,
    SCH_KIND_CROSSING = -13,  // the whole word of a crossing hit
};

enum : int32_t {
    SCH_FAR = 2000000000,          // a distance too large to compute
    SCH_NO_MATCH_SCORE = 2009040817,
    SCH_NAME_CHARS = 32,           // 31 characters and a terminator
    SCH_MAX_RADIUS = 20000,
    SCH_MAX_REGION_CODES = 128,
    SCH_MAX_CATEGORY_CODES = 64,
    SCH_QUERY_CODES = 192,
    SCH_CROSSING_KIND_WORD = -13,
};

// One hit as handed to the screens (92 bytes, copied by value).
struct SearchResult {
    int32_t category;   // -1 for roads and crossings
    int32_t x, y;
    int32_t district;   // -1 for a crossing
    uint16_t name[SCH_NAME_CHARS];
    int32_t distance;   // metres; only the nearby searches that sort write it
    int32_t location;   // tile id, block number, or -1
    int32_t kindWord;   // SCH_KIND_* in the low 4 bits; offset or index above
};
static_assert(sizeof(SearchResult) == 92, "SearchResult is a 92-byte record");

typedef void (*SchResultCallback)(int32_t count, int32_t zero, int32_t count2);
typedef void (*SchStepDoneCallback)(int32_t count, int32_t completed);
typedef void (*SchProgressCallback)(int32_t visited, int32_t total);

// The request of a session; stored at byte 1876 of the settings record (36 bytes on the
// device: the pointers there are 32-bit). In memory the pointers are native; the settings
// code writes the record field by field.
struct SearchSessionParams {
    int32_t district;       // the province number is district / 10000
    int32_t slots;          // capacity of the result list
    uint8_t options[3];     // not read by the engine
    uint8_t fallbackMode;   // 0 all words, 1 ordered letters, 2 any order
    char separator[5];      // its first character splits keywords into words; "" = none
    uint8_t useIndex;       // use the name index when the file has one
    uint8_t orderByScore;
    uint8_t unused;
    SchResultCallback onResult;
    SchStepDoneCallback onStepDone;
    SchProgressCallback onProgress;
    int32_t pauseMs;
};

enum : int32_t { SCH_DEFAULT_DISTRICT = 10000, SCH_DEFAULT_SLOTS = 200 };
void qdx_sch_SetDefaultParams(SearchSessionParams* params);
// The request as the settings record stores it (36 bytes): the callbacks are process
// addresses, so they are stored as 0 and read back as none.
void qdx_sch_ParamsFromRecord(const uint8_t* record, SearchSessionParams* params);
void qdx_sch_ParamsToRecord(const SearchSessionParams* params, uint8_t* record);

// The query of one search step.
struct SearchQuery {
    uint8_t keyword[64];    // 8-bit text (63 bytes + 0) or UCS-2 text (31 characters + 0)
    uint32_t packed;        // bits 0-1 mode (non-zero 8-bit), 2-7 length, 8-19 categories, 20-31 regions
    const int32_t* categories;
    const int32_t* regions;
    int32_t codes[SCH_QUERY_CODES];  // regions first, then categories
};
inline int32_t qdx_sch_QueryMode(const SearchQuery* q) { return (int32_t)(q->packed & 3); }
inline int32_t qdx_sch_QueryCategoryCount(const SearchQuery* q) { return (int32_t)((q->packed >> 8) & 0xFFF); }
inline int32_t qdx_sch_QueryRegionCount(const SearchQuery* q) { return (int32_t)(q->packed >> 20); }

// One hit inside a session's result list (216 bytes).
struct SessionItem {
    int32_t category;
    int32_t x, y;
    char text[128];         // 8-bit initials text
    uint16_t name[SCH_NAME_CHARS];
    int32_t district;
    int32_t score;
    uint32_t location;      // low byte as stored, bits 8-23 block, bits 24-31 item index
};
static_assert(sizeof(SessionItem) == 216, "SessionItem is a 216-byte record");

// An unpacked district or category record (80 bytes).
struct CodeInfo {
    int32_t code;
    int16_t level;
    int16_t childCount;
    int32_t parent;
    uint16_t name[SCH_NAME_CHARS];
    int32_t sortKey;
};
static_assert(sizeof(CodeInfo) == 80, "CodeInfo is an 80-byte record");

// One warning point near a position (92 bytes).
struct WarningPointResult {
    uint32_t kindWord;
    int32_t x, y;
    uint32_t attributes;
    int32_t attribute1, attribute2;
    int32_t distance;
    uint16_t name[SCH_NAME_CHARS];
};
static_assert(sizeof(WarningPointResult) == 92, "WarningPointResult is a 92-byte record");

// The detail texts of one point of interest; pointers into the caller's buffer.
struct ResultDetail {
    const uint16_t* telephone;
    const uint16_t* address;
    const uint16_t* extra1;
    uint8_t telephoneLength;
    // Wider than the telephone's: an address holds up to 4095 bytes (the flag word's 12 bits),
    // and its low byte alone would tell one of more than 127 characters as a few of them.
    uint16_t addressLength;
    uint16_t extra1Length;
    uint16_t extra2Length;
    const uint16_t* extra2;
    int32_t value;
};

// ---- keyword matching and folding ----
enum : int32_t { SCH_MATCH_LETTER_SET = 0, SCH_MATCH_TEXT = 1, SCH_MATCH_WIDE = 2 };

struct SchCharPair {
    uint16_t from, to;
};
extern const SchCharPair kSchSimplifiedToTraditional[];
extern const int32_t kSchSimplifiedToTraditionalCount;
extern const SchCharPair kSchTraditionalToSimplified[];
extern const int32_t kSchTraditionalToSimplifiedCount;

// name is an 8-bit text for kinds 0 and 1, a UCS-2 text for kind 2; so is the keyword.
int32_t qdx_sch_MatchKeyword(int32_t kind, const void* name, const void* keyword, const SearchSessionParams* params,
                             const int32_t* folding, char* outLetter, int32_t* outScore);
int32_t qdx_sch_ScoreKeywordMatch(const void* name, const void* keyword, int32_t wide, int32_t anyOrder,
                                  int32_t* outScore);
int32_t qdx_sch_MatchAllWords(const void* name, const void* keyword, int32_t wide, uint16_t separator);
int32_t qdx_sch_CountWords(const char* text, char separator);
int32_t qdx_sch_CountWideWords(const uint16_t* text, uint16_t separator);
int32_t qdx_sch_GetWord(const char* text, char separator, int32_t n, char* out, int32_t outSize);
int32_t qdx_sch_GetWideWord(const uint16_t* text, uint16_t separator, int32_t n, uint16_t* out, int32_t outChars);
int32_t qdx_sch_FindText(const char* name, const char* keyword);
int32_t qdx_sch_FindWideText(const uint16_t* name, const uint16_t* keyword);
int32_t qdx_sch_FindWideTextFrom(const uint16_t* name, const uint16_t* keyword, int32_t start);
const char* qdx_sch_NextTextPart(const char* text, char separator);
int32_t qdx_sch_CopyWideText(const uint16_t* source, uint16_t* destination, int32_t byteSize);
int32_t qdx_sch_WideTextBytes(const uint16_t* text);
int32_t qdx_sch_WideTextLength(const uint16_t* text);
int32_t qdx_sch_ToSimplified(uint16_t* text);
int32_t qdx_sch_ToTraditional(uint16_t* text);
uint16_t qdx_sch_LookupCharPair(uint16_t code, const SchCharPair* table, int32_t count);

// ---- nearby geometry ----
int32_t qdx_sch_ScaleFactors(int32_t x, int32_t y, int32_t* xScale, int32_t* yScale);
int32_t qdx_sch_ScaledDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t xScale, int32_t yScale);
int32_t qdx_sch_RectDistance(int32_t x, int32_t y, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax,
                             int32_t xScale, int32_t yScale);
int32_t qdx_sch_RectInRadius(int32_t x, int32_t y, int32_t radius, int32_t xMin, int32_t yMin, int32_t xMax,
                             int32_t yMax, int32_t xScale, int32_t yScale);
int32_t qdx_sch_UnitDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void qdx_sch_SortTilesByDistance(int32_t x, int32_t y, int32_t count, TileId* tiles);
double qdx_sch_DistancePointPolyline(int32_t x, int32_t y, int32_t margin, int32_t radius, const GeoPoint* points,
                                     int32_t count, int32_t xScale, int32_t yScale);

// ---- map objects near a point ----
int32_t qdx_sch_FindPoisNear(MapDataStore* store, int32_t x, int32_t y, int32_t radius, int32_t categoryCount,
                             const int32_t* categories, const void* keyword, int32_t keywordKind, int32_t sort,
                             int32_t* count, SearchResult* results);
int32_t qdx_sch_FindCategoriesNear(MapDataStore* store, int32_t x, int32_t y, int32_t radius, int32_t* count,
                                   int32_t* codes);
int32_t qdx_sch_FindWarningPointsNear(MapDataStore* store, int32_t x, int32_t y, int32_t radius,
                                      WarningPointResult* results, int32_t capacity);
int32_t qdx_sch_ResultInsertPos(int32_t distance, const SearchResult* results, int32_t count);
int32_t qdx_sch_WarningInsertPos(int32_t distance, const WarningPointResult* results, int32_t count);
void qdx_sch_FillResultFromMapItem(const TileLayerView* view, const uint8_t* item, SearchResult* result);

// ---- district and category tables ----
int32_t qdx_sch_GetCategory(MapDataStore* store, int32_t code, CodeInfo* out);
int32_t qdx_sch_FindCategoriesAtLevel(MapDataStore* store, int32_t level, const void* keyword, int32_t keywordKind,
                                      int32_t* count, CodeInfo* out);
int32_t qdx_sch_FindCategoriesUnder(MapDataStore* store, int32_t parent, const void* keyword, int32_t keywordKind,
                                    int32_t use, int32_t* count, CodeInfo* out);
int32_t qdx_sch_GetDistrict(MapDataStore* store, int32_t code, CodeInfo* out);
int32_t qdx_sch_FindDistricts(MapDataStore* store, int32_t parent, const void* keyword, int32_t keywordKind,
                              int32_t levelFilter, int32_t* count, CodeInfo* out);
int32_t qdx_sch_GetDistrictAncestor(MapDataStore* store, int32_t code, int32_t level, int32_t* outCode);
int32_t qdx_sch_GetDistrictCentre(MapDataStore* store, int32_t code, int32_t* x, int32_t* y);
int32_t qdx_sch_FindDistrictAtPoint(MapDataStore* store, int32_t x, int32_t y, int32_t* outCode);
int32_t qdx_sch_ReadDistrictRecord(MapDataStore* store, int32_t code, uint8_t* record124);
int32_t qdx_sch_FindCodeIndex(const uint8_t* index, int32_t n, int32_t code);
void qdx_sch_UnpackCodeRecord(const uint8_t* record, CodeInfo* out);
int32_t qdx_sch_DistrictInsertPos(int32_t key, const CodeInfo* list, int32_t count);

// ---- point-of-interest session ----
int32_t qdx_sch_OpenPoiSession(MapDataStore* store, const SearchSessionParams* params);
int32_t qdx_sch_CloseSearchSession(MapDataStore* store);
int32_t qdx_sch_GetPoiResult(MapDataStore* store, int32_t n, SearchResult* out);
int32_t qdx_sch_PoiSearchStep(MapDataStore* store, const void* keyword, int32_t keywordMode, int32_t regionCount,
                              const int32_t* regions, int32_t categoryCount, const int32_t* categories);
// 1 when the last index answer holds only the postings that fit the index's capacity for
// some keyword character (the step-done callback then reports the step as not complete).
int32_t qdx_sch_LastStepCapped(MapDataStore* store);
int32_t qdx_sch_BuildQuery(const void* keyword, int32_t mode, int32_t regionCount, const int32_t* regions,
                           int32_t categoryCount, const int32_t* categories, SearchQuery* query);
void qdx_sch_CopyQuery(const SearchQuery* from, SearchQuery* to);
int32_t qdx_sch_CompareQuery(int32_t wide, const SearchQuery* previous, const SearchQuery* next);
int32_t qdx_sch_IsTraditionalRegion(const int32_t* codes, int32_t count, int32_t* flag);
int32_t qdx_sch_MatchCodeLists(int32_t district, int32_t category, const SearchQuery* query,
                               const SearchSessionParams* params, int32_t folding);

// ---- road-crossing session ----
int32_t qdx_sch_OpenCrossingSession(MapDataStore* store, const SearchSessionParams* params);
int32_t qdx_sch_CloseCrossingSession(MapDataStore* store);
int32_t qdx_sch_CrossingSearchStep(MapDataStore* store, const void* keyword, int32_t keywordMode,
                                   int32_t regionCount, const int32_t* regions);
int32_t qdx_sch_GetCrossingRoad(MapDataStore* store, int32_t n, SearchResult* out);
int32_t qdx_sch_FindCrossingsOfRoad(MapDataStore* store, int32_t n, const void* keyword, int32_t text8);
int32_t qdx_sch_GetCrossingItem(MapDataStore* store, int32_t n, SearchResult* out);

// ---- detail texts ----
int32_t qdx_sch_GetResultDetailSize(MapDataStore* store, const SearchResult* result);
int32_t qdx_sch_GetResultDetail(MapDataStore* store, const SearchResult* result, ResultDetail* out,
                                uint8_t* buffer);

// ---- narrowing lists by typed text, nearby category lists ----
enum : int32_t {
    SCH_INITIALS_MAX = 8,          // distinct initials of one character
    SCH_MATCH_NAME_CHARS = 64,     // characters of a name the initials matcher reads
    SCH_PLACE_ROWS = 2000,
    SCH_CATEGORY_ROWS = 200,
    SCH_CATEGORY_NAME_CHARS = 20,  // 19 characters and a terminator
    SCH_TYPED_CHARS = 20,          // the typed text of a list: 19 characters and a terminator
    SCH_NEARBY_RESULTS = 200,
    SCH_TRANSIT_STOPS = 40,
};

// Codes the nearby lists treat apart.
enum : int32_t {
    SCH_CODE_FUEL = 1201,          // searched together with SCH_CODE_GAS
    SCH_CODE_GAS = 1210,
    SCH_CODE_FAST_FOOD = 1105,
    SCH_CODE_SUBWAY = 1905,
    SCH_CODE_BUS = 1919,
    SCH_CODE_TOILET = 2407,
};

// One row of the nearby category list (44 bytes on the device).
struct SchCategoryRow {
    uint16_t name[SCH_CATEGORY_NAME_CHARS];
    int32_t code;
};

// The list screens' narrowing state and the nearby category list with the inputs of its
// searches. One record, kept by whoever runs those screens and passed to every call.
struct SchListState {
    SchCategoryRow categories[SCH_CATEGORY_ROWS];
    int32_t categoryCount;
    int16_t placeRows[SCH_PLACE_ROWS];        // row to stored-place index, -1 unused
    int32_t placeGroup;
    int16_t categoryRows[SCH_CATEGORY_ROWS];  // row to category row, -1 unused
    // Inputs of the category searches.
    int32_t category;                         // the code searched
    int32_t centreX, centreY;                 // the vehicle or the chosen point
    int32_t radius;                           // metres
    int32_t toiletGroup;                      // 1: every search is the toilet group search
    uint16_t typed[SCH_TYPED_CHARS];
    // Where the searches put their hits, and the sorting scratch (one element more: the
    // heap sort's swap room is element 0).
    SearchResult scratch[SCH_NEARBY_RESULTS + 1];
    TransitStopGroup stops[SCH_TRANSIT_STOPS];
};

// The stored places as the filter reads them, without this module knowing their record.
struct SchPlaceListView {
    const void* owner;
    int32_t count;
    const uint16_t* (*name)(const void* owner, int32_t i);
    int32_t (*group)(const void* owner, int32_t i);
};

// out holds SCH_INITIALS_MAX + 1 bytes; the distinct initials of the character's readings
// in reading order, zero-ended; the count.
int32_t qdx_sch_GetPinyinInitials(uint16_t character, char* out);
int32_t qdx_sch_MatchPinyinInitials(const uint16_t* name, const uint16_t* typed);
int32_t qdx_sch_InitialsMatchAt(const uint8_t* groups, const uint8_t* typed, int32_t length);
int32_t qdx_sch_NameMatchesTyped(const uint16_t* name, const uint16_t* typed);
int32_t qdx_sch_FilterStoredPlaces(SchListState* state, const SchPlaceListView* places, int32_t group,
                                   const uint16_t* typed);
int32_t qdx_sch_FilteredPlaceIndex(const SchListState* state, int32_t row);
int32_t qdx_sch_FilterCategories(SchListState* state, const uint16_t* typed);
int32_t qdx_sch_FilteredCategoryIndex(const SchListState* state, int32_t row);
int32_t qdx_sch_FilterResultsByName(const uint16_t* typed, SearchResult* results, int32_t count);

// The preferred category of the device configuration, put first in the list.
struct SchPreferredCategory {
    int32_t flag;                                  // 1: in force
    int32_t code;
    uint16_t name[SCH_CATEGORY_NAME_CHARS];        // empty: the category table's name
};

enum : int32_t { SCH_TOILET_GROUPS = 5 };

// The nearby category list around a point, preferred category first; the row count (0
// when the arena has no room for the codes).
int32_t qdx_sch_BuildNearbyCategoryList(SchListState* st, MapDataStore* store, int32_t x, int32_t y, int32_t radius,
                                        const SchPreferredCategory* preferred);
int32_t qdx_sch_CategoryInsertPos(const SchListState* st, int32_t code);
// Rows for bus stops and subway stations found in the transit data within st->radius; a row
// of the map's for either kind goes where the transit data has none of that kind there
// (its search would find nothing: both are searched in the transit data).
void qdx_sch_AddTransitCategories(SchListState* st, MapDataStore* store, TransitPointDb* db, int32_t x, int32_t y);
void qdx_sch_AddToiletCategory(SchListState* st);
int32_t qdx_sch_TransitStopsPresent(SchListState* st, MapDataStore* store, TransitPointDb* db, int32_t x, int32_t y,
                                    int32_t code);
// Selects the transit data set of the city (or district) of the point: its index, or -1.
int32_t qdx_sch_LoadTransitCity(MapDataStore* store, TransitPointDb* db, int32_t x, int32_t y);
// The row of the first toilet-group code in the list, -1 when that is the toilet row
// itself, -2 when none is there.
int32_t qdx_sch_FindToiletGroupCode(const SchListState* st);
// The searches of st->category around st->centre within st->radius; each fills results
// (at most capacity, at most SCH_NEARBY_RESULTS) nearest first and returns the count.
int32_t qdx_sch_RunNearbyCategorySearch(SchListState* st, MapDataStore* store, TransitPointDb* db,
                                        const uint16_t* typed, SearchResult* results, int32_t capacity);
int32_t qdx_sch_FindTransitPointsNear(SchListState* st, MapDataStore* store, TransitPointDb* db, int32_t x, int32_t y,
                                      const uint16_t* typed, SearchResult* results, int32_t capacity);
int32_t qdx_sch_RunToiletGroupSearch(SchListState* st, MapDataStore* store, const uint16_t* typed,
                                     SearchResult* results, int32_t capacity);
// 1: out is an 8-bit initials text, letters in the lower case of the map's initials
// texts; 0: out is the UTF-16 text as typed. out holds
// 2 x SCH_TYPED_CHARS bytes; the typed text is read to 19 characters.
int32_t qdx_sch_PrepareKeyword(const uint16_t* typed, uint8_t* out);
// Heap sort by distance of array[1..n]; array[0] is the swap room.
void qdx_sch_SortResultsByDistance(SearchResult* array, int32_t n);
const uint16_t* qdx_sch_GetCategoryName(const SchListState* st, int32_t row);
int32_t qdx_sch_PoiPackGaussKrugerDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---- the point-of-interest package ("POI_DATA": "NSI.POC", "*.POI"; "POICAT.TLF") ----
// A self-contained reader of a separate package; layouts in search/sch_poipack_format.h.
// The caller owns the work record (qdx_sch_PoiPackWorkSize bytes, a few megabytes, zero-
// filled when new) and passes it to every call; opening again closes what was open. Every count, offset and length read from the package is checked
// against its file and the work record's areas before it is used.
enum : int32_t {
    SCH_PP_MAX_ENTRIES = 60,
    SCH_PP_MAX_FILES = 400,
    SCH_PP_MAX_CATEGORIES = 5000,
    SCH_PP_MAX_RESULTS = 200,
    SCH_PP_MAX_HITS = 800,
    SCH_PP_DATA_BYTES = 4 << 20,
    SCH_PP_DEFAULT_RADIUS = 2000,
};

struct PoiPackResult {
    int32_t x, y;          // GeoPoint units
    char name[40];         // as stored (GBK, or UTF-8 when the file says so), at most 39 bytes
    int32_t code;          // category code of the record
    int32_t distance;      // metres (nearby search)
    int32_t value;         // the NSI.POC entry's value (nearby search)
};

struct PoiPackWork {
    int16_t indexKind;                 // 0 none, 1 name index, 2 category lists
    uint8_t poiHeader[104];
    uint8_t nsiHeader[96];
    uint8_t data[SCH_PP_DATA_BYTES];   // the name index or the items of a nearby search
    uint32_t dataLength;
    int32_t fileCount;
    QdxFile* poiFile;
    QdxFile* nsiFile;
    int32_t openFile;                  // index of the open .POI file, -1 none
    uint8_t files[SCH_PP_MAX_FILES][292];
    int32_t hits[SCH_PP_MAX_HITS];
    int32_t hitCount;
    uint8_t records[SCH_PP_MAX_HITS][56];
    int64_t poiSize, poiRecordsAt, poiIndexAt, poiItemsAt;
    uint32_t poiRecordSize;
    int32_t poiScramble, poiTextFlag;
    int16_t cellCounts[36864];
    int32_t cellEntry;                 // entry whose cell table is loaded, -1 none
    int64_t nsiSize, nsiRecordsAt, nsiItemsAt;
    uint32_t nsiRecordSize;
    int32_t nsiScramble, nsiTextFlag;
    int64_t entryItemsAt[SCH_PP_MAX_ENTRIES];
    uint8_t entries[SCH_PP_MAX_ENTRIES][40];
    int32_t entryCount;
    uint8_t categories[SCH_PP_MAX_CATEGORIES][40];
    int32_t categoryCount;
    int32_t radius;                    // metres of the nearby search
    char folder[260];                  // the data folder
    int32_t refusedEntries;            // name index entries refused by the last name search
};
uint32_t qdx_sch_PoiPackWorkSize();

// 0, or -1 when "POI_DATA/NSI.POC" is missing or damaged. The file list is "POICAT.TLF" of
// the data folder when present, else the "*.POI" files of "POI_DATA".
int32_t qdx_sch_PoiPackOpen(PoiPackWork* w, const char* dataFolder);
void qdx_sch_PoiPackClose(PoiPackWork* w);
// The grid cell of a point, or -1 outside the grid.
int32_t qdx_sch_PoiPackGridCell(int32_t x, int32_t y);
// Points of one NSI.POC entry in the 3 x 3 cells around the point within w->radius,
// nearest first, at most capacity (and SCH_PP_MAX_RESULTS).
int32_t qdx_sch_PoiPackFindNear(PoiPackWork* w, int32_t entry, int32_t x, int32_t y, PoiPackResult* results,
                                int32_t capacity, int32_t* count);
// Opens record file i of the list (reads its header and category list).
int32_t qdx_sch_PoiPackOpenFile(PoiPackWork* w, int32_t i);
// Names of the open record file containing the text (ASCII upper-cased, at least two bytes
// in the file's encoding), in index order, at most capacity (and SCH_PP_MAX_HITS).
int32_t qdx_sch_PoiPackFindByName(PoiPackWork* w, const uint16_t* text, PoiPackResult* results, int32_t capacity,
                                  int32_t* count);
int32_t qdx_sch_PoiPackEntryCount(const PoiPackWork* w);
const char* qdx_sch_PoiPackEntryName(const PoiPackWork* w, int32_t i);      // "UNKNOWN" when none
int32_t qdx_sch_PoiPackFileCount(const PoiPackWork* w);
const char* qdx_sch_PoiPackFileName(const PoiPackWork* w, int32_t i);       // display name or "UNKNOWN"
int32_t qdx_sch_PoiPackCategoryCount(const PoiPackWork* w);
int32_t qdx_sch_PoiPackCategoryCode(const PoiPackWork* w, int32_t i);       // -1 when none
const char* qdx_sch_PoiPackCategoryName(const PoiPackWork* w, int32_t code); // "UNKNOWN" when not listed
