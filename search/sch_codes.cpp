// The district and category tables: trees of 124-byte coded records in one format, a code
// index sorted by code, and for districts a boundary table of polygons. The category table
// lives whole in the map data arena (loaded at start-up); the district file stays open and
// is read record by record. Lookups by code, children, names, the ancestor at a level, a
// district's centre and the district that contains a point.
//
// Offsets and counts from the tables are checked against the table (or the file) before a
// record, text or ring is read; a damaged table answers "not found" or "no data" instead of
// reading past its end. The ancestor walk is bounded, so a parent chain that loops ends.
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "search/sch_internal.h"

namespace {

const int32_t kMaxAncestorSteps = 16;
// The ring buffer gets at least this many bytes even when the boundary table is smaller, because
// ring data is read into it whole.
const uint32_t kMinRingBuffer = 20480;
// This is 16,777,216 bytes. A header that claims a larger boundary table gets the same answer as
// one without a table, and nothing is allocated for it.
const uint32_t kMaxBoundaryTable = 16 << 20;

// A view built from a table header; it owns no memory. n is the highest record number rather than
// the number of records: numbers 0 to n are accepted, and the code index holds n + 1 entries.
struct Table {
    const uint8_t* bytes;  // category table in memory, or null for the district file
    uint32_t length;
    int32_t recordsAt;
    int32_t n;
    int32_t recordSize;
    int32_t indexAt, indexBytes;
};

// Copies the header fields without judging them. The count is a signed 16-bit value, so n can come
// out negative; the callers and lookups test the fields they depend on.
Table tableOf(const uint8_t* header, const uint8_t* bytes, uint32_t length)
{
    Table t;
    t.bytes = bytes;
    t.length = length;
    t.recordsAt = qdx_core_GetLeS32(header + SCH_CT_RECORDS);
    t.n = qdx_core_GetLeS16(header + SCH_CT_COUNT);
    t.recordSize = qdx_core_GetLeS16(header + SCH_CT_RECORD_SIZE);
    t.indexAt = qdx_core_GetLeS32(header + SCH_CT_INDEX);
    t.indexBytes = qdx_core_GetLeS32(header + SCH_CT_INDEX_BYTES);
    return t;
}

// The sum is done in 64 bits, so 32-bit offsets and lengths taken from a table cannot wrap around
// the check. With length 100, at 90 and n 10 pass, while at 91 and n 10 fail.
bool inside(uint32_t length, int64_t at, int64_t n) { return at >= 0 && n >= 0 && at + n <= (int64_t)length; }

// The category table's record k, or null when it lies outside the table.
const uint8_t* categoryRecord(const Table& t, int32_t k)
{
    int64_t at = (int64_t)t.recordsAt + (int64_t)k * SCH_CODE_RECORD_SIZE;
    // A failed lookup arrives here as k = -1 and comes back as null, so callers can pass the
    // lookup's result straight in and test once.
    if (k < 0 || k > t.n || !inside(t.length, at, SCH_CODE_RECORD_SIZE)) return nullptr;
    return t.bytes + at;
}

int32_t categoryIndexLookup(const Table& t, int32_t code)
{
    // The search may read entries 0 to n, so the whole index has to lie inside the table before it
    // starts: n = 10 needs room for 11 entries.
    if (t.n < 0 || !inside(t.length, t.indexAt, (int64_t)(t.n + 1) * SCH_CODE_INDEX_ENTRY)) return -1;
    return qdx_sch_FindCodeIndex(t.bytes + t.indexAt, t.n, code);
}

// On failure rc holds the code that the public functions return unchanged, and t must not be used.
bool categoryTable(MapDataStore* store, Table* t, int32_t* rc)
{
    if (!store || !store->poiCategoryTable || store->poiCategoryLength < SCH_CODE_HEADER_SIZE) {
        *rc = SCH_NO_DATA;
        return false;
    }
    *t = tableOf(store->poiCategoryTable, store->poiCategoryTable, store->poiCategoryLength);
    // Record positions are computed with the constant SCH_CODE_RECORD_SIZE, so a table with
    // another record size would be read at the wrong places.
    if (t->recordSize != (int32_t)SCH_CODE_RECORD_SIZE) {
        *rc = SCH_BAD_STATE;
        return false;
    }
    *rc = SCH_OK;
    return true;
}

// The 8-bit initials text of a record into out (NUL-ended), from inside the record or from
// outside it (the category table's bytes, or the district file).
void recordText(MapDataStore* store, const Table& t, const uint8_t* rec, char* out, uint32_t cap)
{
    out[0] = 0;
    if (rec[SCH_CR_TEXT_OUTSIDE] == 0) {
        // The inside offset counts from the name field, not from the start of the record. The copy
        // ends at a zero byte, at the end of the record or after cap - 1 bytes, whichever comes
        // first.
        uint32_t at = SCH_CR_NAME + qdx_core_GetLeU16(rec + SCH_CR_TEXT_INSIDE);
        uint32_t i = 0;
        while (at + i < SCH_CODE_RECORD_SIZE && i + 1 < cap && rec[at + i]) {
            out[i] = (char)rec[at + i];
            i++;
        }
        out[i] = 0;
        return;
    }
    int64_t at = qdx_core_GetLeS32(rec + SCH_CR_TEXT_OFFSET);
    // In memory the stored byte count is not used: the text runs to its zero byte, and each
    // position is checked against the table first. An offset outside the table gives an empty
    // text.
    if (t.bytes) {
        uint32_t i = 0;
        while (inside(t.length, at + i, 1) && i + 1 < cap && t.bytes[at + i]) {
            out[i] = (char)t.bytes[at + i];
            i++;
        }
        out[i] = 0;
        return;
    }
    // From the file the stored byte count decides how much to read. With cap 256, a count of 300
    // is cut to 255 to leave room for the final zero.
    int32_t n = qdx_core_GetLeS32(rec + SCH_CR_TEXT_BYTES);
    if (n <= 0) return;
    if ((uint32_t)n >= cap) n = (int32_t)cap - 1;
    // A failed read sets n to 0, so the next line turns whatever the buffer holds into an empty
    // text.
    if (!qdx_mdb_FileReadAt(out, store->districtFile, at, (uint32_t)n)) n = 0;
    out[n] = 0;
}

bool recordMatches(MapDataStore* store, const Table& t, const uint8_t* rec, const void* keyword, int32_t kind,
                   char* letter)
{
    if (kind == SCH_MATCH_WIDE) {
        // The name is copied into an aligned array, unit by unit from little-endian bytes. The
        // last element is not filled and stays 0, which ends a name that uses the whole field.
        uint16_t name[SCH_NAME_CHARS] = {0};
        for (int i = 0; i < SCH_NAME_CHARS - 1; i++) name[i] = qdx_core_GetLeU16(rec + SCH_CR_NAME + 2 * i);
        return qdx_sch_MatchKeyword(kind, name, keyword, nullptr, nullptr, letter, nullptr) != 0;
    }
    char text[256];
    recordText(store, t, rec, text, sizeof text);
    return qdx_sch_MatchKeyword(kind, text, keyword, nullptr, nullptr, letter, nullptr) != 0;
}

// The first unit decides, and its width depends on kind: 16 bits for a wide keyword, 8 bits
// otherwise.
bool keywordEmpty(const void* keyword, int32_t kind)
{
    if (!keyword) return true;
    return kind == SCH_MATCH_WIDE ? ((const uint16_t*)keyword)[0] == 0 : ((const char*)keyword)[0] == 0;
}

// The two uses have separate flags in the record; a use other than 1 or 2 hides nothing.
bool hiddenFor(const uint8_t* rec, int32_t use)
{
    if (use == 1) return qdx_core_GetLeS16(rec + SCH_CR_HIDDEN_USE1) != 0;
    if (use == 2) return qdx_core_GetLeS16(rec + SCH_CR_HIDDEN_USE2) != 0;
    return false;
}

// count works both ways: on entry it is the capacity of out, on return the number of hits. The
// capacity is saved here before count is reset, and the search loops compare against the returned
// value.
int32_t clearList(int32_t* count, CodeInfo* out)
{
    int32_t cap = count ? *count : 0;
    if (out && cap > 0) std::memset(out, 0, sizeof(CodeInfo) * (size_t)cap);
    if (count) *count = 0;
    return cap;
}

// District file: the header copy in the store and records read at their offsets.
bool districtTable(MapDataStore* store, Table* t)
{
    if (!store || !store->districtFile) return false;
    *t = tableOf(store->districtHeader, nullptr, 0);
    // Besides the record size, n must not be negative, because districtLookup sizes its index
    // buffer from n + 1.
    return t->recordSize == (int32_t)SCH_CODE_RECORD_SIZE && t->n >= 0;
}

bool readDistrictAt(MapDataStore* store, const Table& t, int32_t k, uint8_t* rec)
{
    if (k < 0 || k > t.n) return false;
    return qdx_mdb_FileReadAt(rec, store->districtFile, (int64_t)t.recordsAt + (int64_t)k * SCH_CODE_RECORD_SIZE,
                              SCH_CODE_RECORD_SIZE);
}

// Reads the whole index into a temporary buffer on each call, so a lookup costs an allocation and
// a file read. An index that cannot be read gives SCH_NOT_FOUND, the same as an unknown code. k is
// not set when the allocation fails.
int32_t districtLookup(MapDataStore* store, const Table& t, int32_t code, int32_t* k)
{
    uint32_t bytes = (uint32_t)(t.n + 1) * SCH_CODE_INDEX_ENTRY;
    uint8_t* index = (uint8_t*)qdx_mdb_Alloc(store, bytes);
    if (!index) return SCH_NO_MEMORY;
    bool ok = qdx_mdb_FileReadAt(index, store->districtFile, t.indexAt, bytes);
    *k = ok ? qdx_sch_FindCodeIndex(index, t.n, code) : -1;
    qdx_mdb_Free(store, index);
    return *k < 0 ? SCH_NOT_FOUND : SCH_OK;
}

// Adds a hit to a list, sorted by the letter that matched when sorting, else appended.
void addHit(CodeInfo* out, int32_t* count, const uint8_t* rec, bool sorting, char letter)
{
    CodeInfo info;
    // Unpacking clears the whole CodeInfo, so sortKey stays 0 unless sorting sets it below.
    qdx_sch_UnpackCodeRecord(rec, &info);
    int32_t at = *count;
    if (sorting) {
        info.sortKey = (uint8_t)letter;
        at = qdx_sch_DistrictInsertPos(info.sortKey, out, *count);
        // The tail moves up by one entry, so the caller must already have checked that count is
        // below the capacity of out.
        std::memmove(out + at + 1, out + at, sizeof(CodeInfo) * (size_t)(*count - at));
    }
    out[at] = info;
    (*count)++;
}

}  // namespace

// Binary search over entries 0 to n, which must be in ascending code order. The result is the
// record number stored beside the code, not the position in the index; that number is
// range-checked later, when the record is fetched.
int32_t qdx_sch_FindCodeIndex(const uint8_t* index, int32_t n, int32_t code)
{
    if (!index || n < 0) return -1;
    auto codeAt = [&](int32_t i) { return qdx_core_GetLeS32(index + (size_t)i * SCH_CODE_INDEX_ENTRY); };
    auto recordAt = [&](int32_t i) { return (int32_t)qdx_core_GetLeU32(index + (size_t)i * SCH_CODE_INDEX_ENTRY + 4); };
    int32_t lo = 0, hi = n;
    while (hi > lo) {
        int32_t mid = (lo + hi) / 2;
        // When lo and hi are neighbours mid equals lo, and setting lo to mid again would loop
        // forever.
        if (mid == lo) break;
        int32_t c = codeAt(mid);
        if (c == code) return recordAt(mid);
        if (c < code) lo = mid;
        else hi = mid;
    }
    // The loop may end without having compared the two ends, so both are tested here. For codes
    // 10, 20, 30, 40 and n = 3, a search for 40 moves lo to 1 and then 2, stops, and finds 40 at
    // hi. With n = 0 both tests read entry 0.
    if (codeAt(lo) == code) return recordAt(lo);
    if (codeAt(hi) == code) return recordAt(hi);
    return -1;
}

void qdx_sch_UnpackCodeRecord(const uint8_t* rec, CodeInfo* out)
{
    std::memset(out, 0, sizeof *out);
    out->code = qdx_core_GetLeS32(rec + SCH_CR_CODE);
    out->level = rec[SCH_CR_LEVEL];
    out->childCount = (int16_t)qdx_core_GetLeU16(rec + SCH_CR_CHILDREN);
    out->parent = qdx_core_GetLeS32(rec + SCH_CR_PARENT);
    // At most SCH_NAME_CHARS - 1 units are copied; the clearing above supplies the terminating
    // zero.
    for (int i = 0; i < SCH_NAME_CHARS - 1; i++) {
        uint16_t c = qdx_core_GetLeU16(rec + SCH_CR_NAME + 2 * i);
        if (!c) break;
        out->name[i] = c;
    }
}

// Finds where key goes in a list sorted by ascending sortKey. For keys 3, 7, 9, a key of 8 gives
// 2, 10 gives 3 and 2 gives 0. Entries with equal keys do not reliably keep the order in which
// they were added, since a match at mid is returned at once and puts the new entry in front.
int32_t qdx_sch_DistrictInsertPos(int32_t key, const CodeInfo* list, int32_t count)
{
    if (count <= 0) return 0;
    int32_t lo = 0, hi = count - 1;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (mid == lo) break;
        if (key == list[mid].sortKey) return mid;
        if (key > list[mid].sortKey) lo = mid;
        else hi = mid;
    }
    if (key > list[hi].sortKey) return hi + 1;
    return lo + (key >= list[lo].sortKey ? 1 : 0);
}

int32_t qdx_sch_GetCategory(MapDataStore* store, int32_t code, CodeInfo* out)
{
    // Clearing comes before the checks, so a failed call leaves zeros rather than old data. With
    // out null the call just tests whether the code exists.
    if (out) std::memset(out, 0, sizeof *out);
    Table t;
    int32_t rc;
    if (!categoryTable(store, &t, &rc)) return rc;
    const uint8_t* rec = categoryRecord(t, categoryIndexLookup(t, code));
    if (!rec) return SCH_NOT_FOUND;
    if (out) qdx_sch_UnpackCodeRecord(rec, out);
    return SCH_OK;
}

int32_t qdx_sch_FindCategoriesAtLevel(MapDataStore* store, int32_t level, const void* keyword, int32_t kind,
                                      int32_t* count, CodeInfo* out)
{
    int32_t cap = clearList(count, out);
    Table t;
    int32_t rc;
    if (!categoryTable(store, &t, &rc)) return rc;
    // Set by a keyword match, not by reaching the level. If nothing at the level matches, the walk
    // goes on to the last record and ends with an empty list.
    bool hit = false;
    for (int32_t k = 1; k <= t.n; k++) {
        const uint8_t* rec = categoryRecord(t, k);
        if (!rec) break;
        if (rec[SCH_CR_LEVEL] != level) {
            if (hit) break;  // the records of a level come together
            continue;
        }
        if (!recordMatches(store, t, rec, keyword, kind, nullptr)) continue;
        // Exactly cap matches still return SCH_OK; the next one returns SCH_NO_MEMORY, with the
        // first cap hits kept and counted.
        if (*count >= cap) return SCH_NO_MEMORY;
        qdx_sch_UnpackCodeRecord(rec, &out[(*count)++]);
        hit = true;
    }
    return SCH_OK;
}

int32_t qdx_sch_FindCategoriesUnder(MapDataStore* store, int32_t parent, const void* keyword, int32_t kind,
                                    int32_t use, int32_t* count, CodeInfo* out)
{
    // The level walk has no use parameter, so the hidden flags play no part for parent -1.
    if (parent == -1) return qdx_sch_FindCategoriesAtLevel(store, 1, keyword, kind, count, out);
    int32_t cap = clearList(count, out);
    Table t;
    int32_t rc;
    if (!categoryTable(store, &t, &rc)) return rc;
    // The empty range is the default, so parent 0 returns SCH_OK with no hits.
    int32_t first = 0, last = -1;  // records first..last
    if (parent < -1) {
        last = t.n - 1;
    } else if (parent > 0) {
        const uint8_t* p = categoryRecord(t, categoryIndexLookup(t, parent));
        if (!p) return SCH_NOT_FOUND;
        // The children of a record are stored one after another. First child 12 with 3 children
        // gives records 12 to 14; with no children last falls below first and the loop does not
        // run.
        first = qdx_core_GetLeU16(p + SCH_CR_FIRST_CHILD);
        last = first + qdx_core_GetLeU16(p + SCH_CR_CHILDREN) - 1;
    }
    for (int32_t k = first; k <= last; k++) {
        const uint8_t* rec = categoryRecord(t, k);
        if (!rec) break;
        // Parent -3 keeps just the records without children.
        if (parent == -3 && qdx_core_GetLeU16(rec + SCH_CR_CHILDREN) != 0) continue;
        if (hiddenFor(rec, use) || !recordMatches(store, t, rec, keyword, kind, nullptr)) continue;
        if (*count >= cap) return SCH_NO_MEMORY;
        qdx_sch_UnpackCodeRecord(rec, &out[(*count)++]);
    }
    return SCH_OK;
}

// rec must have room for SCH_CODE_RECORD_SIZE bytes. Both a missing code and a failed record read
// come back as SCH_NOT_FOUND.
int32_t qdx_sch_ReadDistrictRecord(MapDataStore* store, int32_t code, uint8_t* rec)
{
    Table t;
    if (!districtTable(store, &t)) return SCH_NO_DATA;
    int32_t k;
    int32_t rc = districtLookup(store, t, code, &k);
    if (rc != SCH_OK) return rc;
    return readDistrictAt(store, t, k, rec) ? SCH_OK : SCH_NOT_FOUND;
}

int32_t qdx_sch_GetDistrict(MapDataStore* store, int32_t code, CodeInfo* out)
{
    if (out) std::memset(out, 0, sizeof *out);
    uint8_t rec[SCH_CODE_RECORD_SIZE];
    int32_t rc = qdx_sch_ReadDistrictRecord(store, code, rec);
    if (rc == SCH_OK && out) qdx_sch_UnpackCodeRecord(rec, out);
    return rc;
}

int32_t qdx_sch_FindDistricts(MapDataStore* store, int32_t parent, const void* keyword, int32_t kind,
                              int32_t levelFilter, int32_t* count, CodeInfo* out)
{
    int32_t cap = clearList(count, out);
    Table t;
    if (!districtTable(store, &t)) return SCH_NO_DATA;
    // Hits are ordered by matched letter only for a letter-set search with a real keyword;
    // otherwise they stay in file order.
    bool sorting = kind == SCH_MATCH_LETTER_SET && !keywordEmpty(keyword, kind);
    auto consider = [&](const uint8_t* rec) -> int32_t {
        int32_t level = rec[SCH_CR_LEVEL];
        int32_t x = qdx_core_GetLeS32(rec + SCH_CR_CENTRE_X), y = qdx_core_GetLeS32(rec + SCH_CR_CENTRE_Y);
        // Filter 1 drops records whose stored centre is (-1, -1) or (0, 0). Values from 2 to 99
        // are the deepest level to keep, 100 and above keep levels up to 3, and 0 or less filters
        // nothing.
        if (levelFilter == 1 && ((x == -1 && y == -1) || (x == 0 && y == 0))) return 0;
        if (levelFilter >= 2 && levelFilter <= 99 && level > levelFilter) return 0;
        if (levelFilter >= 100 && level > 3) return 0;
        char letter = 0;
        if (!recordMatches(store, t, rec, keyword, kind, &letter)) return 0;
        if (*count >= cap) return SCH_NO_MEMORY;
        addHit(out, count, rec, sorting, letter);
        return 0;
    };
    uint8_t rec[SCH_CODE_RECORD_SIZE];
    if (parent < 0) {
        if (parent < -3) return SCH_OK;
        for (int32_t k = 1; k <= t.n; k++) {
            if (!readDistrictAt(store, t, k, rec)) break;
            if (parent == -1) {
                // This stop depends on the level 1 records standing at the front of the file; one
                // placed later would not be reached.
                if (rec[SCH_CR_LEVEL] != 1) break;  // provinces come first
                // The two masks hold one bit per record number: record 1 is bit 0 of the first
                // mask, record 33 is bit 0 of the second, and record 40 is bit 7 of the second.
                // Records above 64 count as not present.
                bool present = k <= 32 ? (store->poiFileMasks[0] >> (k - 1)) & 1
                                       : k <= 64 ? (store->poiFileMasks[1] >> (k - 33)) & 1 : false;
                if (!present) continue;
            }
            if (parent == -3 && qdx_core_GetLeU16(rec + SCH_CR_CHILDREN) != 0) continue;
            if (consider(rec) == SCH_NO_MEMORY) return SCH_NO_MEMORY;
        }
        return SCH_OK;
    }
    int32_t k;
    int32_t rc = districtLookup(store, t, parent, &k);
    if (rc != SCH_OK) return rc;
    if (!readDistrictAt(store, t, k, rec)) return SCH_NOT_FOUND;
    // The range is saved in locals because the loop reads the children into the same rec.
    int32_t first = qdx_core_GetLeU16(rec + SCH_CR_FIRST_CHILD), children = qdx_core_GetLeU16(rec + SCH_CR_CHILDREN);
    for (int32_t c = 0; c < children; c++) {
        if (!readDistrictAt(store, t, first + c, rec)) break;
        if (consider(rec) == SCH_NO_MEMORY) return SCH_NO_MEMORY;
    }
    return SCH_OK;
}

// Climbs the parent chain until a record is at most one level below the wanted one, then answers
// with its parent. From level 3 with level = 1, the first test (1 >= 2) fails, the level 2 parent
// passes (1 >= 1), and its parent is the answer. The start code itself is not returned for its own
// level; its parent is.
int32_t qdx_sch_GetDistrictAncestor(MapDataStore* store, int32_t code, int32_t level, int32_t* outCode)
{
    int32_t answer = -1;
    if (level < 255) {
        uint8_t rec[SCH_CODE_RECORD_SIZE];
        for (int32_t step = 0; step < kMaxAncestorSteps && code > 0; step++) {
            // Each step looks the code up again, index read included. A failed read ends the walk
            // with -1, which callers cannot tell from having no ancestor.
            if (qdx_sch_ReadDistrictRecord(store, code, rec) != SCH_OK) break;
            int32_t parent = qdx_core_GetLeS32(rec + SCH_CR_PARENT);
            if (level >= rec[SCH_CR_LEVEL] - 1) {
                answer = parent;
                break;
            }
            code = parent;
        }
    }
    if (outCode) *outCode = answer;
    return answer;
}

int32_t qdx_sch_GetDistrictCentre(MapDataStore* store, int32_t code, int32_t* x, int32_t* y)
{
    if (x) *x = 0;
    if (y) *y = 0;
    uint8_t rec[SCH_CODE_RECORD_SIZE];
    int32_t rc = qdx_sch_ReadDistrictRecord(store, code, rec);
    if (rc != SCH_OK) return rc;
    // The coordinates are passed on as stored, so (0, 0) can also come with SCH_OK; the return
    // code tells whether the district was found.
    if (x) *x = qdx_core_GetLeS32(rec + SCH_CR_CENTRE_X);
    if (y) *y = qdx_core_GetLeS32(rec + SCH_CR_CENTRE_Y);
    return SCH_OK;
}

int32_t qdx_sch_FindDistrictAtPoint(MapDataStore* store, int32_t x, int32_t y, int32_t* outCode)
{
    // A search that finds no district can still return SCH_OK, so callers must look at outCode,
    // where -1 means none.
    if (outCode) *outCode = -1;
    if (!store || !store->districtFile) return SCH_NO_DATA;
    int32_t tableAt = qdx_core_GetLeS32(store->districtHeader + SCH_CT_BOUNDARIES);
    int32_t tableBytes = qdx_core_GetLeS32(store->districtHeader + SCH_CT_BOUNDARY_BYTES);
    if (tableAt < 0 || tableBytes <= 0 || (uint32_t)tableBytes > kMaxBoundaryTable) return SCH_OK;
    uint32_t workBytes = (uint32_t)tableBytes > kMinRingBuffer ? (uint32_t)tableBytes : kMinRingBuffer;
    uint8_t* table = (uint8_t*)qdx_mdb_Alloc(store, (uint32_t)tableBytes);
    // work is null when either allocation fails, so one test covers both.
    uint8_t* work = table ? (uint8_t*)qdx_mdb_Alloc(store, workBytes) : nullptr;
    if (!work) {
        qdx_mdb_Free(store, table);
        return SCH_NO_MEMORY;
    }
    // The lock is taken after the allocations and held over the file reads. From here to the
    // unlock the code leaves loops by break and continue; a return in between would keep the lock
    // and leak both buffers.
    int32_t rc = qdx_mdb_Lock(store);
    if (rc != MDB_OK) {
        qdx_mdb_Free(store, work);
        qdx_mdb_Free(store, table);
        return rc;
    }
    int32_t found = -1;
    if (qdx_mdb_FileReadAt(table, store->districtFile, tableAt, (uint32_t)tableBytes)) {
        int32_t entries = tableBytes / (int32_t)SCH_BOUNDARY_ENTRY_SIZE;
        for (int32_t i = 0; i < entries && found < 0; i++) {
            const uint8_t* e = table + (size_t)i * SCH_BOUNDARY_ENTRY_SIZE;
            // The bounding box, edges included, is tested first so that ring data is read from the
            // file just for entries that could contain the point.
            if (x < qdx_core_GetLeS32(e + 4) || y < qdx_core_GetLeS32(e + 8) || x > qdx_core_GetLeS32(e + 12) ||
                y > qdx_core_GetLeS32(e + 16))
                continue;
            int32_t ringAt = qdx_core_GetLeS32(e + 20), ringBytes = qdx_core_GetLeS32(e + 24);
            if (ringBytes < 0 || (uint32_t)ringBytes > workBytes) break;  // ends the walk without a result
            // The fixed ring header must have been read in full before its count and point numbers
            // are used.
            if (ringBytes < (int32_t)SCH_RING_DATA || !qdx_mdb_FileReadAt(work, store->districtFile, ringAt, (uint32_t)ringBytes))
                continue;
            int32_t rings = qdx_core_GetLeS16(work + SCH_RING_COUNT);
            if (rings < 1 || rings > (int32_t)SCH_MAX_RINGS) continue;
            // The points are turned into GeoPoints in place, ring after ring; a ring whose
            // points do not fit the data spoils the entry.
            int64_t room = (ringBytes - (int32_t)SCH_RING_DATA) / 8, used = 0;
            GeoPoint* pts = (GeoPoint*)(work + SCH_RING_DATA);
            bool pass = true;
            for (int32_t r = 0; r < rings && pass; r++) {
                int32_t n = qdx_core_GetLeS16(work + SCH_RING_POINTS + 2 * r);
                if (n < 0 || used + n > room) {
                    pass = false;
                    break;
                }
                for (int64_t k = used; k < used + n; k++) {
                    const uint8_t* p = work + SCH_RING_DATA + 8 * k;
                    // Source and target share the buffer, so both coordinates are read into g
                    // before pts[k] is written.
                    GeoPoint g{qdx_core_GetLeS32(p), qdx_core_GetLeS32(p + 4)};
                    pts[k] = g;
                }
                if (n > 3) {
                    bool in = qdx_geo_PointInPolygon(x, y, n, pts + used) != 0;
                    // The first ring must contain the point and later rings must not, so later
                    // rings act as holes. A first ring with 3 points or fewer fails the entry,
                    // while a later one that small is ignored.
                    if (r == 0 ? !in : in) pass = false;
                } else if (r == 0) {
                    pass = false;
                }
                // Also advanced for an ignored ring, since its points still take up space before
                // the next ring.
                used += n;
            }
            if (pass) found = qdx_core_GetLeS32(e);
        }
    }
    // From here rc is the result of the unlock; failed reads above show up as outCode -1, not as
    // an error.
    rc = qdx_mdb_Unlock(store);
    qdx_mdb_Free(store, work);
    qdx_mdb_Free(store, table);
    if (outCode) *outCode = found;
    return rc;
}
