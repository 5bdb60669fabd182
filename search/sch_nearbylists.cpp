// The nearby category list and the searches behind the nearby results screen: the
// categories that occur around a point, completed with rows the map's category table does
// not give (bus stops and subway stations from the transit data, public toilets), and the
// search of one chosen category around the vehicle or a chosen point.
//
// Three categories are special: fuel stations (1201) are searched together with gas
// stations (1210); bus stops (1919) and subway stations (1905) come from the transit data;
// public toilets (2407) run a group search over the categories whose places have toilets,
// fast-food restaurants of known chains included. A fast-food result is taken when its name
// contains one of the chains' names ("麦当劳东直门店" is one); the distances of transit
// stops are measured with the Gauss-Krueger projection of the package reader.
//
// The list is ordered by code, except that a preferred category of the device
// configuration stands first; the insert position reads the list as it stands.
#include <cstring>

#include "search/sch.h"

namespace {

struct ToiletGroup {
    int32_t code, most;
};
const ToiletGroup kToiletGroups[SCH_TOILET_GROUPS] = {
    {SCH_CODE_TOILET, 60}, {SCH_CODE_FUEL, 40}, {1401, 40}, {1920, 50}, {1912, 10},
};

const char16_t* const kFastFoodNames[] = {u"麦当劳", u"真功夫", u"肯德基", u"面点王", u"永和大王", u"回味鸡", u"必胜客"};

const char16_t kBusStopsName[] = u"公交站点";
const char16_t kSubwayName[] = u"地铁站";
const char16_t kToiletName[] = u"公厕";

const uint16_t* W(const char16_t* s) { return reinterpret_cast<const uint16_t*>(s); }

void setRowName(SchCategoryRow* row, const uint16_t* name)
{
    int32_t n = 0;
    while (name && n < SCH_CATEGORY_NAME_CHARS - 1 && name[n]) {
        row->name[n] = name[n];
        n++;
    }
    for (; n < SCH_CATEGORY_NAME_CHARS; n++) row->name[n] = 0;
}

void insertRow(SchListState* st, int32_t code, const char16_t* name)
{
    if (st->categoryCount >= SCH_CATEGORY_ROWS) return;
    int32_t at = qdx_sch_CategoryInsertPos(st, code);
    std::memmove(&st->categories[at + 1], &st->categories[at], sizeof(SchCategoryRow) * (size_t)(st->categoryCount - at));
    setRowName(&st->categories[at], W(name));
    st->categories[at].code = code;
    st->categoryCount++;
}

// Binary search of the rows by code as they stand; the row or -1.
int32_t findRow(const SchListState* st, int32_t code)
{
    int32_t lo = 0, hi = st->categoryCount - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int32_t c = st->categories[mid].code;
        if (c == code) return mid;
        if (c < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

int32_t centreSearch(SchListState* st, MapDataStore* store, int32_t categoryCount, const int32_t* codes,
                     const uint8_t* keyword, int32_t kind, SearchResult* results, int32_t capacity)
{
    int32_t n = capacity;
    if (n <= 0) return 0;
    qdx_sch_FindPoisNear(store, st->centreX, st->centreY, st->radius, categoryCount, codes, kind < 0 ? nullptr : keyword,
                         kind < 0 ? 0 : kind, 1, &n, results);
    return n;
}

// The keyword of the typed text in the map search's kinds: -1 none, else the match kind.
int32_t mapKeyword(const uint16_t* typed, uint8_t* keyword)
{
    if (!typed || !typed[0]) return -1;
    return qdx_sch_PrepareKeyword(typed, keyword) == 1 ? SCH_MATCH_TEXT : SCH_MATCH_WIDE;
}

bool fastFoodName(const uint16_t* name)
{
    for (const char16_t* f : kFastFoodNames)
        if (qdx_sch_FindWideText(name, W(f)) >= 0) return true;
    return false;
}

}  // namespace

int32_t qdx_sch_CategoryInsertPos(const SchListState* st, int32_t code)
{
    int32_t lo = 0, hi = st->categoryCount;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (st->categories[mid].code > code) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

int32_t qdx_sch_BuildNearbyCategoryList(SchListState* st, MapDataStore* store, int32_t x, int32_t y, int32_t radius,
                                        const SchPreferredCategory* preferred)
{
    st->categoryCount = 0;
    int32_t* codes = (int32_t*)qdx_mdb_Alloc(store, sizeof(int32_t) * SCH_CATEGORY_ROWS);
    if (!codes) return 0;
    int32_t n = SCH_CATEGORY_ROWS;
    qdx_sch_FindCategoriesNear(store, x, y, radius, &n, codes);
    bool held = false;
    CodeInfo heldInfo = {};
    for (int32_t i = 0; i < n && st->categoryCount < SCH_CATEGORY_ROWS; i++) {
        if (codes[i] == 0) continue;
        CodeInfo info;
        if (qdx_sch_GetCategory(store, codes[i], &info) != SCH_OK) continue;
        if (preferred && preferred->flag == 1 && codes[i] == preferred->code) {
            held = true;
            heldInfo = info;
            continue;
        }
        SchCategoryRow* row = &st->categories[st->categoryCount++];
        setRowName(row, info.name);
        row->code = codes[i];
    }
    qdx_mdb_Free(store, codes);
    if (held) {
        int32_t keep = st->categoryCount < SCH_CATEGORY_ROWS ? st->categoryCount : SCH_CATEGORY_ROWS - 1;
        std::memmove(&st->categories[1], &st->categories[0], sizeof(SchCategoryRow) * (size_t)keep);
        setRowName(&st->categories[0], preferred->name[0] ? preferred->name : heldInfo.name);
        st->categories[0].code = preferred->code;
        st->categoryCount = keep + 1;
    }
    return st->categoryCount;
}

int32_t qdx_sch_LoadTransitCity(MapDataStore* store, TransitPointDb* db, int32_t x, int32_t y)
{
    int32_t district = -1;
    if (!db || qdx_sch_FindDistrictAtPoint(store, x, y, &district) != SCH_OK || district <= 0) return -1;
    int32_t city = qdx_sch_GetDistrictAncestor(store, district, 2, nullptr);
    int32_t sets = qdx_pt_DataSetCount(db);
    for (int32_t i = 0; i < sets; i++) {
        TransitDataSetInfo info;
        if (qdx_pt_GetDataSetInfo(db, i, &info) != 0) continue;
        if ((int32_t)info.code != district && (int32_t)info.code != city) continue;
        if (db->open && db->selected == i) return i;
        return qdx_pt_SelectDataSet(db, i) == 0 ? i : -1;
    }
    return -1;
}

int32_t qdx_sch_TransitStopsPresent(SchListState* st, MapDataStore* store, TransitPointDb* db, int32_t x, int32_t y,
                                    int32_t code)
{
    if (code != SCH_CODE_BUS && code != SCH_CODE_SUBWAY) return 0;
    if (qdx_sch_LoadTransitCity(store, db, x, y) < 0) return 0;
    int32_t kind = code == SCH_CODE_BUS ? 1 : 2;
    return qdx_pt_FindStopsNear(db, x, y, st->radius, st->stops, SCH_TRANSIT_STOPS, kind) > 0 ? 1 : 0;
}

void qdx_sch_AddTransitCategories(SchListState* st, MapDataStore* store, TransitPointDb* db, int32_t x, int32_t y)
{
    const int32_t codes[2] = {SCH_CODE_BUS, SCH_CODE_SUBWAY};
    const char16_t* names[2] = {kBusStopsName, kSubwayName};
    for (int k = 0; k < 2; k++) {
        int32_t row = findRow(st, codes[k]);
        bool present = qdx_sch_TransitStopsPresent(st, store, db, x, y, codes[k]) != 0;
        if (row >= 0) {
            // The map's own row of stops: its search asks the transit data, so it stays only
            // where that data has stops of its kind around the point.
            if (!present) {
                std::memmove(&st->categories[row], &st->categories[row + 1],
                             (size_t)(st->categoryCount - row - 1) * sizeof(SchCategoryRow));
                st->categoryCount--;
            }
            continue;
        }
        if (present && st->categoryCount < SCH_CATEGORY_ROWS) insertRow(st, codes[k], names[k]);
    }
}

int32_t qdx_sch_FindToiletGroupCode(const SchListState* st)
{
    for (const ToiletGroup& g : kToiletGroups) {
        int32_t row = findRow(st, g.code);
        if (row < 0) continue;
        return g.code == SCH_CODE_TOILET ? -1 : row;
    }
    return -2;
}

void qdx_sch_AddToiletCategory(SchListState* st)
{
    if (qdx_sch_FindToiletGroupCode(st) >= 0) insertRow(st, SCH_CODE_TOILET, kToiletName);
}

int32_t qdx_sch_PrepareKeyword(const uint16_t* typed, uint8_t* out)
{
    int32_t n = 0;
    bool ascii = true;
    while (typed && n < SCH_TYPED_CHARS - 1 && typed[n]) {
        if (typed[n] >= 128) ascii = false;
        n++;
    }
    if (ascii) {
        // The initials texts of the map are stored in lower case and matched exactly, so
        // the letters are brought to that case (the soft keyboard types upper case).
        for (int32_t i = 0; i < n; i++) {
            uint16_t c = typed[i];
            out[i] = (uint8_t)(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        out[n] = 0;
        return 1;
    }
    // Characters are searched as typed: a name like "Shell加油站" keeps its letters' case.
    for (int32_t i = 0; i < n; i++) {
        out[2 * i] = (uint8_t)typed[i];
        out[2 * i + 1] = (uint8_t)(typed[i] >> 8);
    }
    out[2 * n] = out[2 * n + 1] = 0;
    return 0;
}

void qdx_sch_SortResultsByDistance(SearchResult* a, int32_t n)
{
    // Heap sort of a[1..n]; a[0] is the swap room.
    auto sift = [a](int32_t i, int32_t end) {
        a[0] = a[i];
        for (int32_t child = 2 * i; child <= end; child *= 2) {
            if (child < end && a[child + 1].distance > a[child].distance) child++;
            if (a[0].distance >= a[child].distance) break;
            a[i] = a[child];
            i = child;
        }
        a[i] = a[0];
    };
    for (int32_t i = n / 2; i >= 1; i--) sift(i, n);
    for (int32_t end = n; end > 1; end--) {
        a[0] = a[1];
        a[1] = a[end];
        a[end] = a[0];
        sift(1, end - 1);
    }
}

const uint16_t* qdx_sch_GetCategoryName(const SchListState* st, int32_t row)
{
    if (!st || row < 0 || row >= st->categoryCount) return nullptr;
    return st->categories[row].name;
}

int32_t qdx_sch_FindTransitPointsNear(SchListState* st, MapDataStore* store, TransitPointDb* db, int32_t x, int32_t y,
                                      const uint16_t* typed, SearchResult* results, int32_t capacity)
{
    if (!results || capacity <= 0 || qdx_sch_LoadTransitCity(store, db, x, y) < 0) return 0;
    int32_t kind = st->category == SCH_CODE_BUS ? 1 : 2;
    int32_t found = qdx_pt_FindStopsNear(db, x, y, st->radius, st->stops, SCH_TRANSIT_STOPS, kind);
    int32_t n = 0;
    for (int32_t i = 0; i < found && n < capacity; i++) {
        SearchResult* r = &results[n++];
        std::memset(r, 0, sizeof *r);
        r->category = st->category;
        qdx_pt_GroupStopPos(&st->stops[i], &r->x, &r->y);
        r->district = -1;
        r->location = -1;
        uint8_t name[44] = {};
        qdx_pt_GetItemName(db, qdx_pt_GroupStopIndex(&st->stops[i]), name, sizeof name);
        for (int32_t k = 0; k < 21; k++) r->name[k] = (uint16_t)(name[2 * k] | (name[2 * k + 1] << 8));
        r->name[21] = 0;
        r->distance = qdx_sch_PoiPackGaussKrugerDistance(x, y, r->x, r->y);
    }
    return qdx_sch_FilterResultsByName(typed, results, n);
}

int32_t qdx_sch_RunToiletGroupSearch(SchListState* st, MapDataStore* store, const uint16_t* typed,
                                     SearchResult* results, int32_t capacity)
{
    if (!results || capacity <= 0) return 0;
    if (capacity > SCH_NEARBY_RESULTS) capacity = SCH_NEARBY_RESULTS;
    alignas(4) uint8_t keyword[2 * SCH_TYPED_CHARS];
    int32_t kind = mapKeyword(typed, keyword);
    int32_t count = 0;
    for (const ToiletGroup& g : kToiletGroups) {
        int32_t codes[2] = {g.code, SCH_CODE_GAS};
        int32_t room = capacity - count < g.most ? capacity - count : g.most;
        count += centreSearch(st, store, g.code == SCH_CODE_FUEL ? 2 : 1, codes, keyword, kind, results + count, room);
    }
    int32_t fastFood = SCH_CODE_FAST_FOOD;
    int32_t m = centreSearch(st, store, 1, &fastFood, keyword, kind, st->scratch + 1, SCH_NEARBY_RESULTS);
    for (int32_t i = 0; i < m && count < capacity; i++) {
        uint16_t name[SCH_NAME_CHARS];
        std::memcpy(name, st->scratch[1 + i].name, sizeof name);
        name[SCH_NAME_CHARS - 1] = 0;
        if (fastFoodName(name)) results[count++] = st->scratch[1 + i];
    }
    std::memcpy(st->scratch + 1, results, sizeof(SearchResult) * (size_t)count);
    qdx_sch_SortResultsByDistance(st->scratch, count);
    std::memcpy(results, st->scratch + 1, sizeof(SearchResult) * (size_t)count);
    return count;
}

int32_t qdx_sch_RunNearbyCategorySearch(SchListState* st, MapDataStore* store, TransitPointDb* db,
                                        const uint16_t* typed, SearchResult* results, int32_t capacity)
{
    int32_t n = 0;
    while (typed && n < SCH_TYPED_CHARS - 1 && typed[n]) {
        st->typed[n] = typed[n];
        n++;
    }
    st->typed[n] = 0;
    if (capacity > SCH_NEARBY_RESULTS) capacity = SCH_NEARBY_RESULTS;
    if (st->toiletGroup || st->category == SCH_CODE_TOILET) return qdx_sch_RunToiletGroupSearch(st, store, st->typed, results, capacity);
    if (st->category == SCH_CODE_BUS || st->category == SCH_CODE_SUBWAY) {
        // Typed letters are initials, which the stops' names give in upper case; a text with
        // characters is searched as typed, as in the map searches.
        // Only the text up to its end counts: past it lie the units of a longer text typed before.
        uint16_t typedKey[SCH_TYPED_CHARS] = {};
        bool ascii = true;
        for (int32_t i = 0; i < n; i++) {
            uint16_t c = st->typed[i];
            if (c >= 128) ascii = false;
            typedKey[i] = c >= 'a' && c <= 'z' ? (uint16_t)(c - 32) : c;
        }
        return qdx_sch_FindTransitPointsNear(st, store, db, st->centreX, st->centreY, ascii ? typedKey : st->typed,
                                             results, capacity);
    }
    alignas(4) uint8_t keyword[2 * SCH_TYPED_CHARS];
    int32_t kind = mapKeyword(st->typed, keyword);
    int32_t codes[2] = {st->category, SCH_CODE_GAS};
    return centreSearch(st, store, st->category == SCH_CODE_FUEL ? 2 : 1, codes, keyword, kind, results, capacity);
}
