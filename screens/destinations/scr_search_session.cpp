// The search session layer: the one place where the search screens reach the search engine
// and the transit stops. It keeps which sessions are open, decides whether a keyword is a
// string of pinyin initials or of characters, runs the keyword, category and district
// searches into the shared tables and appends transit stops as extra rows.
//
// The POI session is rebuilt whenever the keyword switches between initials and characters,
// because the name index of a POI file serves only character keywords; the kind of the last
// search is therefore part of the state, and "unknown" until the first search.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_string.h"
#include "mapdata/pt_format.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr_state.h"

namespace {

// Search parameters live in the parameter record: helpers read them out, change a field and write
// them back, and the open functions read them from there. A keyword search converts the text into
// a shared buffer, reopens the POI session if the kind of keyword changed, and fills the result
// table; transit stops are then added behind those rows. The open flags, the last kind, the list
// of transit cities and the row references are all kept in the one session state. An open session
// is not affected by new parameters, so a change of district or index has to go through a close
// and a reopen.
constexpr int32_t kTopLevel[] = {10000, 20000, 30000, 40000};
// A search district in this list, or directly under one of its codes, is taken as its own transit
// city without looking at its level.
constexpr int32_t kOwnTransitCities[] = {10000, 20000, 30000, 40000, 852000, 853000};
constexpr int32_t kHiddenToilets = SCH_CODE_TOILET;  // never listed by the search screens
constexpr int32_t kToiletParent = 20014;

SearchSessionState& session() { return qdx_scr_SearchState()->session; }

MapDataStore* store()
{
    NaviContext* ctx = qdx_hmi_Context();
    return ctx ? ctx->mapDataStore : nullptr;
}

SearchSessionParams request()
{
    SearchSessionParams p;
    // Defaults go in first, so the parameters are complete even without a record. The caller gets
    // a copy, and a change counts only after storeRequest.
    qdx_sch_SetDefaultParams(&p);
    if (const NaviParamRecord* r = qdx_hmi_GetParamRecord()) qdx_sch_ParamsFromRecord(r->poiSearchRequest, &p);
    return p;
}

void storeRequest(const SearchSessionParams& p)
{
    if (NaviParamRecord* r = qdx_hmi_GetParamRecord()) qdx_sch_ParamsToRecord(&p, r->poiSearchRequest);
}

bool inList(int32_t code, const int32_t* list, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (list[i] == code) return true;
    return false;
}

int32_t wideLength(const uint16_t* t)
{
    int32_t n = 0;
    while (t && t[n]) ++n;
    return n;
}

bool endsWith(const uint16_t* name, const char16_t* tail)
{
    int32_t n = wideLength(name), m = 0;
    while (tail[m]) ++m;
    if (m > n) return false;
    // With a name of 5 characters and a tail of 2, name[3] and name[4] are compared. A tail longer
    // than the name was refused above, so the index cannot go negative.
    for (int32_t i = 0; i < m; ++i)
        if (name[n - m + i] != (uint16_t)tail[i]) return false;
    return true;
}

TransitPointDb* transit()
{
    NaviContext* ctx = qdx_hmi_Context();
    return ctx ? ctx->transit : nullptr;
}

}  // namespace

SearchScreensState* qdx_scr_SearchState() { return &qdx_scr_State()->search; }

SearchResult* qdx_scr_SearchResults()
{
    AppBuffers* b = qdx_hmi_AppBuffers();
    static_assert(SEARCH_RESULT_ROWS * sizeof(SearchResult) <= QDX_APP_RESULT_LIST_BYTES, "the result table fits");
    // The table is a view of an application buffer, not memory of its own, so its rows last only
    // until the next search writes there. Null when the buffer does not exist, which callers must
    // check.
    return b && b->resultList1 ? reinterpret_cast<SearchResult*>(b->resultList1) : nullptr;
}

const uint16_t* qdx_scr_SearchResultRowText(int row, uint16_t* buffer, int capacity)
{
    const SearchResult* rows = qdx_scr_SearchResults();
    // For a bad row the buffer comes back untouched, not emptied, so the caller should have put a
    // valid text in it.
    if (!rows || row < 0 || row >= SEARCH_RESULT_ROWS || capacity < 1) return buffer;
    int n = 0;
    for (; n < SCH_NAME_CHARS && n < capacity - 1 && rows[row].name[n]; ++n) buffer[n] = rows[row].name[n];
    buffer[n] = 0;
    return buffer;
}

CodeInfo* qdx_scr_SearchCodes()
{
    AppBuffers* b = qdx_hmi_AppBuffers();
    static_assert(SEARCH_CODE_ROWS * sizeof(CodeInfo) <= QDX_APP_RESULT_LIST_BYTES, "the code table fits");
    // A different buffer from the result table, so codes and results can be held at the same time.
    return b && b->resultList2 ? reinterpret_cast<CodeInfo*>(b->resultList2) : nullptr;
}

// ---- databases

void qdx_scr_SearchSetRegion(int32_t code)
{
    SearchSessionParams p = request();
    p.district = code;
    storeRequest(p);
}

int32_t qdx_scr_SearchRequestDistrict() { return request().district; }

int32_t qdx_scr_GetSearchDistrict()
{
    NaviParamRecord* r = qdx_hmi_GetParamRecord();
    if (!r) return SCH_DEFAULT_DISTRICT;
    // Values below -1 are replaced in the record itself, so later direct readers see the default
    // too. -1 is kept as a valid choice.
    if (r->searchDistrict < -1) r->searchDistrict = SCH_DEFAULT_DISTRICT;
    return r->searchDistrict;
}

int qdx_scr_SearchOpenPoiIndex()
{
    SearchSessionState& s = session();
    // An open session is reported as it is, without comparing parameters. To apply a new district
    // or index setting, close it first.
    if (s.poiOpen) return 1;
    SearchSessionParams p = request();
    if (store() && qdx_sch_OpenPoiSession(store(), &p) == SCH_OK) s.poiOpen = true;
    return s.poiOpen ? 1 : 0;
}

int qdx_scr_SearchOpenCrossingIndex()
{
    SearchSessionState& s = session();
    if (s.crossingOpen) return 1;
    SearchSessionParams p = request();
    if (store() && qdx_sch_OpenCrossingSession(store(), &p) == SCH_OK) s.crossingOpen = true;
    return s.crossingOpen ? 1 : 0;
}

void qdx_scr_SearchClosePoiIndex()
{
    SearchSessionState& s = session();
    if (!s.poiOpen) return;
    // Cleared even when the map data store is gone, so that a later open starts afresh.
    s.poiOpen = false;
    if (store()) qdx_sch_CloseSearchSession(store());
}

void qdx_scr_SearchCloseCrossingIndex()
{
    SearchSessionState& s = session();
    if (!s.crossingOpen) return;
    s.crossingOpen = false;
    if (store()) qdx_sch_CloseCrossingSession(store());
}

void qdx_scr_SearchCloseDatabases(uint32_t flags)
{
    if (flags & SEARCH_DB_TRANSIT) qdx_hmi_UnloadTransitData();
    if (flags & SEARCH_DB_POI) qdx_scr_SearchClosePoiIndex();
    if (flags & SEARCH_DB_CROSSING) qdx_scr_SearchCloseCrossingIndex();
}

int qdx_scr_SearchOpenDatabases(uint32_t flags, int32_t district)
{
    if (flags & SEARCH_DB_TRANSIT) qdx_hmi_LoadTransitDataOnce();
    // Must come before the opens below, because they read the district from the stored request.
    qdx_scr_SearchSetRegion(district);
    if ((flags & SEARCH_DB_POI) && !qdx_scr_SearchOpenPoiIndex()) {
        // A failure closes everything named in the flags, including transit data just loaded and
        // sessions that were open before the call. The result speaks only for the POI and crossing
        // sessions.
        qdx_scr_SearchCloseDatabases(flags);
        return 0;
    }
    if ((flags & SEARCH_DB_CROSSING) && !qdx_scr_SearchOpenCrossingIndex()) {
        qdx_scr_SearchCloseDatabases(flags);
        return 0;
    }
    return 1;
}

int qdx_scr_SearchReopenDatabases(uint32_t flags, int32_t district)
{
    // Without the close, the open calls would find their sessions open and keep the old district.
    qdx_scr_SearchCloseDatabases(flags);
    return qdx_scr_SearchOpenDatabases(flags, district);
}

int qdx_scr_SearchOpenPoiDatabase(int32_t district) { return qdx_scr_SearchOpenDatabases(SEARCH_DB_POI, district); }

void qdx_scr_SearchClosePoiDatabase() { qdx_scr_SearchCloseDatabases(SEARCH_DB_POI); }

// ---- keywords

int qdx_scr_SearchIsAsciiKeyword(const uint16_t* text)
{
    if (!text) return 0;
    // An empty text passes and counts as ASCII. The 0 or 1 is used directly as the keyword kind,
    // so 1 has to stand for initials and 0 for characters.
    for (; *text; ++text)
        if (*text >= 128) return 0;
    return 1;
}

const void* qdx_scr_SearchConvertKeyword(const uint16_t* text, int32_t* kind)
{
    SearchSessionState& s = session();
    // The buffer belongs to the session, so the returned pointer is good only until the next
    // conversion. Clearing all of it also provides the terminator for both forms.
    std::memset(s.keyword, 0, sizeof s.keyword);
    if (!text) {
        if (kind) *kind = KEYWORD_CHARACTERS;
        return s.keyword;
    }
    // The kind works both ways: KEYWORD_DECIDE asks for the test below, another value is taken as
    // given, and the outcome is written back. The caller needs it to know whether the result is
    // narrow or wide text.
    int32_t k = kind ? *kind : KEYWORD_CHARACTERS;
    if (k == KEYWORD_DECIDE) k = qdx_scr_SearchIsAsciiKeyword(text);
    if (kind) *kind = k;
    if (k == KEYWORD_INITIALS) {
        qdx_hmi_WideToNarrowCopy(s.keyword, text, (int)sizeof s.keyword - 1);
        // The soft keyboard types capitals; the initials of the search files are stored
        // and matched in lower case.
        for (char* c = s.keyword; *c; ++c)
            if (*c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
    } else {
        // The wide text, cut so that its terminator still fits the buffer.
        int32_t n = wideLength(text);
        // Counted in 16-bit units less one for the terminator: a 64-byte buffer would hold 31
        // characters.
        int32_t room = (int32_t)(sizeof s.keyword / 2) - 1;
        if (n > room) n = room;
        std::memcpy(s.keyword, text, (size_t)n * 2);
    }
    return s.keyword;
}

// ---- searches

int32_t qdx_scr_SearchKeywordInRegion(const uint16_t* text, int32_t regionCount, const int32_t* regions,
                                      int32_t categoryCount, const int32_t* categories)
{
    SearchSessionState& s = session();
    int32_t kind = KEYWORD_DECIDE;
    const void* keyword = qdx_scr_SearchConvertKeyword(text, &kind);
    // While the kind stays the same the session is kept, and a new region reaches only the search
    // step. On the first search or a change of kind it is reopened for the first region, or for
    // the stored district if no region is given.
    if (!s.lastKindKnown || s.lastKind != kind) {
        // The name index serves character keywords only, and only without categories; the
        // device configuration of this build has no switch that turns it on.
        SearchSessionParams p = request();
        p.useIndex = 0;
        storeRequest(p);
        qdx_scr_SearchReopenDatabases(SEARCH_DB_POI, regions && regionCount > 0 ? regions[0] : p.district);
        s.lastKind = kind;
        s.lastKindKnown = true;
    }
    MapDataStore* st = store();
    if (!st) return SCH_STEP_NO_SESSION;
    // A province's file is the whole search area, and the country-wide file (district -1 of
    // the name search) has no district to keep to: both search without a region list.
    CodeInfo district{};
    // Read again here, because the reopen above may have stored another district.
    int32_t sessionDistrict = request().district;
    if (sessionDistrict <= 0 ||
        (qdx_sch_GetDistrict(st, sessionDistrict, &district) == SCH_OK && district.level == 1))
        regionCount = 0;
    int32_t fuel[2] = {SCH_CODE_FUEL, SCH_CODE_GAS};
    // Only the first category is looked at. If it is fuel, the whole list is replaced by fuel and
    // gas, so one choice finds both kinds of station.
    if (categoryCount > 0 && categories && categories[0] == SCH_CODE_FUEL) {
        categories = fuel;
        categoryCount = 2;
    }
    int32_t n = qdx_sch_PoiSearchStep(st, keyword, kind, regionCount, regions, categoryCount, categories);
    // Zero and the engine's negative codes go back unchanged, and the table keeps its earlier
    // rows.
    if (n <= 0) return n;
    SearchResult* rows = qdx_scr_SearchResults();
    if (!rows) return 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < n && kept < SEARCH_RESULT_ROWS; ++i) {
        SearchResult r{};
        // A result that cannot be read becomes a blank record, so no half-filled data reaches the
        // table.
        if (qdx_sch_GetPoiResult(st, i, &r) != SCH_OK) r = SearchResult{};
        if (r.category == kHiddenToilets) continue;
        // Hidden rows close up: of 5 hits with the third hidden, 4 are kept and the engine's
        // fourth becomes row 2. Row numbers in the table are therefore not the engine's.
        rows[kept++] = r;
    }
    return kept;
}

int32_t qdx_scr_SearchKeywordPacked(int32_t district, int32_t categoryCount, const int32_t* categories,
                                    const uint16_t* text, SearchResult* unused, int32_t* countOut)
{
    (void)unused;
    // The district serves as a region list of one. The rows land in the shared table, and a
    // negative code is also written to the count.
    int32_t n = qdx_scr_SearchKeywordInRegion(text, 1, &district, categoryCount, categories);
    if (countOut) *countOut = n;
    return n;
}

int32_t qdx_scr_SearchRunKeyword(int32_t parent, const uint16_t* text, int32_t* count, CodeInfo* codes)
{
    int32_t kind = KEYWORD_DECIDE;
    const void* keyword = qdx_scr_SearchConvertKeyword(text, &kind);
    if (store())
        qdx_sch_FindCategoriesUnder(store(), parent, keyword, kind == KEYWORD_INITIALS ? 1 : 2, 2, count, codes);
    else if (count)
        *count = 0;
    // Runs after the search because it changes both count and codes. If the hidden category was
    // the only hit, the count drops to 0 and the result below is -1.
    qdx_scr_SearchDropResultByCode(parent, count, codes, kHiddenToilets);
    return count && *count > 0 ? 0 : -1;
}

int32_t qdx_scr_SearchDistricts(int32_t parent, const uint16_t* text, int32_t* count, CodeInfo* codes)
{
    MapDataStore* st = store();
    if (!st || !count || !codes) return -1;
    int32_t kind = KEYWORD_DECIDE;
    const void* keyword = qdx_scr_SearchConvertKeyword(text, &kind);
    // Without text the mode is 0, whatever kind the conversion chose; otherwise 1 stands for
    // initials and 2 for characters.
    int32_t mode = !text || !text[0] ? 0 : (kind == KEYWORD_INITIALS ? 1 : 2);
    bool browse = qdx_hmi_GetCurrentScreenId() == SCREEN_DISTRICT_BROWSE;
    int32_t filter = 3;
    if (browse) {
        if (parent < -1) {
            filter = 1;
        } else {
            CodeInfo first{};
            // The count goes in as the room in the table and comes out as the number found, so
            // this probe fetches one record at most.
            int32_t one = 1;
            qdx_sch_FindDistricts(st, parent, keyword, mode, 0, &one, &first);
            // The first child decides for the whole list: one without children, or of level 2,
            // gives filter 1. A first child of level 3 with 5 children gives 0, as does an empty
            // answer.
            filter = one > 0 && (first.childCount == 0 || first.level == 2) ? 1 : 0;
        }
    }
    int32_t rc = qdx_sch_FindDistricts(st, parent, keyword, mode, filter, count, codes);
    if (browse && parent == -2 && *count > 0) {
        int32_t kept = 0;
        for (int32_t i = 0; i < *count; ++i) {
            const CodeInfo& c = codes[i];
            bool grouping = c.level == 1 || (c.level == 3 && c.childCount > 0);
            // Groupings stay only if they are top-level codes: a level 1 record with code 10000 is
            // kept, one with 50000 is dropped. Level 3 records without children pass untested.
            if (grouping && !qdx_scr_SearchIsTopLevelCode(c.code)) continue;
            // Packing in place works because kept is never ahead of i, so no unread record is
            // overwritten.
            codes[kept++] = c;
        }
        *count = kept;
    }
    return rc;
}

int32_t qdx_scr_SearchGetResult(const uint16_t* unused, int32_t index, SearchResult* out)
{
    (void)unused;
    const SearchResult* rows = qdx_scr_SearchResults();
    // An index out of range or a missing table gives a blank record. The return value is 0 either
    // way, so the caller has to judge by the record.
    if (out) *out = rows && index >= 0 && index < SEARCH_RESULT_ROWS ? rows[index] : SearchResult{};
    return 0;
}

// ---- table helpers

int32_t qdx_scr_SearchFindResultByCode(int32_t count, const CodeInfo* codes, const uint8_t* smallTable, int32_t code)
{
    if (count <= 0 || (!codes && !smallTable)) return -1;
    auto codeAt = [&](int32_t i) {
        if (!smallTable) return codes[i].code;
        int32_t v;
        // The small table has records of 44 bytes with the code in the last four. It is copied out
        // because the address need not be aligned for an int32_t.
        std::memcpy(&v, smallTable + (size_t)i * 44 + 40, 4);
        return v;
    };
    // A binary search, so the codes must be in ascending order. Looking for 30 in 10, 20, 30, 40:
    // mid 1 holds 20, lo becomes 2, and mid 2 matches. When both tables are given, the small one
    // is searched.
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int32_t c = codeAt(mid);
        if (c == code) return mid;
        if (c < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

int32_t qdx_scr_SearchDropResultByCode(int32_t parent, int32_t* count, CodeInfo* codes, int32_t code)
{
    // Acts only on the list under kToiletParent; for another parent the list is left as it is and
    // -1 comes back.
    if (parent != kToiletParent || !count || *count <= 0 || !codes) return -1;
    int32_t i = qdx_scr_SearchFindResultByCode(*count, codes, nullptr, code);
    if (i < 0) return -1;
    // With 5 records and a match at 2, two records move down. For a match at the end the size is 0
    // and nothing moves.
    std::memmove(&codes[i], &codes[i + 1], (size_t)(*count - i - 1) * sizeof(CodeInfo));
    *count -= 1;
    codes[*count] = CodeInfo{};
    return i;
}

int qdx_scr_SearchContainsWide(const uint16_t* needle, const uint16_t* buffer, int32_t end, int32_t start)
{
    if (!needle || !buffer) return 0;
    int32_t n = wideLength(needle);
    // The end is exclusive and the whole needle must fit before it: with end 10 and 3 characters,
    // the last start tried is 7.
    for (int32_t p = start < 0 ? 0 : start; p <= end - n; ++p) {
        int32_t k = 0;
        while (k < n && buffer[p + k] == needle[k]) ++k;
        if (k == n) return 1;
    }
    return 0;
}

int qdx_scr_SearchIsTopLevelCode(int32_t code) { return inList(code, kTopLevel, 4) ? 1 : 0; }

// ---- transit rows

int32_t qdx_scr_TransitCitiesOfDistrict()
{
    SearchSessionState& s = session();
    // Cleared first, because some paths below fill in only the code of the first entry.
    std::memset(s.transitCities, 0, sizeof s.transitCities);
    const NaviParamRecord* r = qdx_hmi_GetParamRecord();
    int32_t d = r ? r->searchDistrict : SCH_DEFAULT_DISTRICT;
    if (inList(d, kOwnTransitCities, 6)) {
        s.transitCities[0].code = d;
        return 1;
    }
    MapDataStore* st = store();
    CodeInfo rec{};
    if (!st || qdx_sch_GetDistrict(st, d, &rec) != SCH_OK) return 0;
    if (inList(rec.parent, kOwnTransitCities, 6)) {
        s.transitCities[0] = rec;
        return 1;
    }
    switch (rec.level) {
    case 1: {
        // Passed in as the room in the table. The returned count is clamped again below, so
        // callers can use it as a loop limit.
        int32_t n = TRANSIT_CITY_ROWS;
        if (qdx_sch_FindDistricts(st, d, nullptr, 0, 0, &n, s.transitCities) != SCH_OK) {
            std::memset(s.transitCities, 0, sizeof s.transitCities);
            return 0;
        }
        return n < 0 ? 0 : (n > TRANSIT_CITY_ROWS ? TRANSIT_CITY_ROWS : n);
    }
    case 2: s.transitCities[0] = rec; return 1;
    // A district of level 3 is served by the city above it, so the parent's code is used and the
    // other fields stay zero.
    case 3: s.transitCities[0].code = rec.parent; return 1;
    default: return 0;
    }
}

int32_t qdx_scr_TransitCityIndex(int32_t cityCode)
{
    TransitPointDb* db = transit();
    if (!db) return -1;
    int32_t n = qdx_pt_DataSetCount(db);
    for (int32_t i = 0; i < n; ++i) {
        TransitDataSetInfo info{};
        // The result is the position of the data set, which is what the load call takes, and not
        // the city code.
        if (qdx_pt_GetDataSetInfo(db, i, &info) == 0 && (int32_t)info.code == cityCode) return i;
    }
    return -1;
}

int qdx_scr_TransitDataAvailable()
{
    // This refills the shared city list, replacing what an earlier call left there.
    int32_t n = qdx_scr_TransitCitiesOfDistrict();
    for (int32_t i = 0; i < n; ++i)
        if (qdx_scr_TransitCityIndex(session().transitCities[i].code) >= 0) return 1;
    return 0;
}

int qdx_scr_IsBusStopName(const uint16_t* name)
{
    for (const char16_t* t : PT_BUS_NAME_WORDS)
        if (endsWith(name, t)) return 1;
    return 0;
}

int qdx_scr_IsRailStationName(const uint16_t* name)
{
    for (const char16_t* t : PT_RAIL_NAME_WORDS)
        if (endsWith(name, t)) return 1;
    return 0;
}

int32_t qdx_scr_TransitStopSearchFill(int32_t kind, const uint16_t* text, int32_t rows, int32_t cityCode)
{
    int32_t set = qdx_scr_TransitCityIndex(cityCode);
    TransitPointDb* db = transit();
    SearchResult* table = qdx_scr_SearchResults();
    // rows is both the next free row and the return value, so on failure the caller's count comes
    // back unchanged. The set is loaded before its stops are counted and named.
    if (set < 0 || !db || !table || qdx_hmi_LoadTransitData(set) != 0) return rows;
    int32_t stops = qdx_pt_StopCount(db);
    SearchSessionState& s = session();
    for (int32_t j = 0; j < stops && rows < SEARCH_RESULT_ROWS; ++j) {
        // The stored name is 44 bytes without a terminator of its own.
        uint16_t name[23] = {};
        // The 44 bytes fill 22 of the 23 zeroed units, and the last one stays as the terminator.
        if (qdx_pt_GetItemName(db, j, reinterpret_cast<uint8_t*>(name), 44) < 0) continue;
        if (text && text[0] && !qdx_sch_NameMatchesTyped(name, text)) continue;
        // The two name tests apply only to bus and subway searches; another kind takes stops of
        // both sorts.
        if (kind == SCH_CODE_BUS && !qdx_scr_IsBusStopName(name)) continue;
        if (kind == SCH_CODE_SUBWAY && !qdx_scr_IsRailStationName(name)) continue;
        SearchResult r{};
        r.category = TRANSIT_ROW_CATEGORY;
        std::memcpy(r.name, name, 44);
        table[rows] = r;
        // Stored under the same row number as the result, so a chosen row leads back to its data
        // set and stop. Both tables must stay in step.
        s.transitRows[rows] = TransitRowRef{(int16_t)set, 0, (int16_t)j, 0};
        ++rows;
    }
    return rows;
}

int32_t qdx_scr_SearchAddTransitRows(int32_t kind, const uint16_t* text, int32_t count)
{
    // A failed POI search may hand in a negative code. Treated as 0 it still lets transit rows in:
    // -1 with cities giving 3 and 5 stops ends at 8.
    if (count < 0) count = 0;
    if (count >= SEARCH_RESULT_ROWS) return count;
    int32_t cities = qdx_scr_TransitCitiesOfDistrict();
    for (int32_t i = 0; i < cities && count < SEARCH_RESULT_ROWS; ++i)
        count = qdx_scr_TransitStopSearchFill(kind, text, count, session().transitCities[i].code);
    return count;
}

void qdx_scr_TransitFillResult(SearchResult* result, int32_t itemIndex, int32_t dataSetIndex)
{
    if (!result) return;
    // Besides loading the transit data, this stores the search district as the district of the
    // search request.
    qdx_scr_SearchReopenDatabases(SEARCH_DB_TRANSIT, qdx_scr_GetSearchDistrict());
    TransitPointDb* db = transit();
    if (db && qdx_hmi_LoadTransitData(dataSetIndex) == 0) {
        TransitStopGroup g{};
        // Position and name are replaced only once the group is read; on failure the result keeps
        // what the caller had in it.
        if (qdx_pt_GetStopGroup(db, itemIndex, &g) == 0) {
            qdx_pt_GroupStopPos(&g, &result->x, &result->y);
            std::memset(result->name, 0, sizeof result->name);
            uint16_t name[23] = {};
            // The name comes from the stop that the group points to, which need not be the item
            // passed in.
            if (qdx_pt_GetItemName(db, qdx_pt_GroupStopIndex(&g), reinterpret_cast<uint8_t*>(name), 44) >= 0)
                std::memcpy(result->name, name, 44);
        }
    }
    // Reached on success and failure alike, so the transit data does not stay loaded after the
    // call.
    qdx_scr_SearchCloseDatabases(SEARCH_DB_TRANSIT);
}
