// The incremental keyword step of a session: one call per change of the typed text. A
// keyword that only grows narrows what the last step found instead of reading the file
// again: from the saved complete answer of the last scan when there is one, else in place,
// and a scan that stopped because the list was full resumes where it stopped. The same
// step serves road-crossing sessions (no categories, no index, no scores).
//
// The previous query changes only after a scan or an index search, never after an answer
// from memory, so the saved list and the previous query always belong together. The busy
// count guards the step against a second entry (from a callback of this one or from
// another thread); the stop request set by closing is tested between records, blocks and
// groups.
#include <cstring>

#include "base/qdx_bytes.h"
#include "platform/plat_time.h"
#include "search/sch_internal.h"

namespace {

// Length in bytes for either form: "ab" is 2 as text and 4 as wide characters. Text is counted up
// to 63 bytes, the most that BuildQuery stores.
int32_t keywordBytes(const uint8_t* keyword, int32_t mode)
{
    if (mode) return (int32_t)strnlen((const char*)keyword, 63);
    return 2 * qdx_sch_WideTextLength((const uint16_t*)keyword);
}

// Both lists lie in the query's own codes array, regions first and categories right behind. The
// pointers must be set again whenever a query is copied, or they would still refer to the source.
void pointLists(SearchQuery* q)
{
    q->regions = qdx_sch_QueryRegionCount(q) ? q->codes : nullptr;
    q->categories = qdx_sch_QueryCategoryCount(q) ? q->codes + qdx_sch_QueryRegionCount(q) : nullptr;
}

// Order counts: the same codes in another order are a different list and lead to a fresh scan.
bool sameList(const int32_t* a, const int32_t* b, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        if (a[i] != b[i]) return false;
    return true;
}

// key may point at the folded array of this same structure, so it is passed by reference; a copy
// would still point into the original.
struct StepKey {
    const void* key;       // what the names are matched against
    int32_t matchKind;     // SCH_MATCH_TEXT or SCH_MATCH_WIDE
    uint16_t folded[SCH_NAME_CHARS];
};

// Matches one session item by its own texts (the narrowing steps).
bool matchItem(const SearchSession* s, const StepKey& k, SessionItem* item)
{
    int32_t score = -1;
    const void* text = k.matchKind == SCH_MATCH_TEXT ? (const void*)item->text : (const void*)item->name;
    if (!qdx_sch_MatchKeyword(k.matchKind, text, k.key, &s->params, s->folding, nullptr, &score)) return false;
    item->score = score;
    return true;
}

uint32_t groupBytes(const SearchSession* s) { return s->kind == SCH_SESSION_POI ? SCH_POI_GROUP_SIZE : SCH_CRS_GROUP_SIZE; }
uint32_t blockBytes(const SearchSession* s) { return s->kind == SCH_SESSION_POI ? SCH_POI_BLOCK_SIZE : SCH_CRS_BLOCK_SIZE; }

struct GroupInfo {
    int32_t district, category, first, count;
};

// Reads a group entry of either kind into one form. Crossing groups have no category and get -1.
// The caller keeps g below groupCount.
GroupInfo groupAt(const SearchSession* s, int32_t g)
{
    const uint8_t* e = s->groups + (size_t)g * groupBytes(s);
    GroupInfo gi;
    gi.district = qdx_core_GetLeS32(e + SCH_GROUP_DISTRICT);
    if (s->kind == SCH_SESSION_POI) {
        gi.category = qdx_core_GetLeS32(e + SCH_GROUP_CATEGORY);
        gi.first = qdx_core_GetLeS32(e + SCH_GROUP_FIRST);
        gi.count = qdx_core_GetLeS32(e + SCH_GROUP_COUNT);
    } else {
        gi.category = -1;
        gi.first = qdx_core_GetLeS32(e + SCH_CGROUP_FIRST);
        gi.count = qdx_core_GetLeS32(e + SCH_CGROUP_COUNT);
    }
    return gi;
}

// A group's blocks must lie inside the block table (entry 0 is not a block).
bool groupBlocksValid(const SearchSession* s, const GroupInfo& g)
{
    // The comparison subtracts instead of adding first and count, which could overflow. With 10
    // table entries and 3 blocks, first may be at most 7, covering blocks 7, 8 and 9.
    return g.first >= 1 && g.count >= 0 && g.count <= s->blockCount && g.first <= s->blockCount - g.count;
}

// Tests against the current query and the folding flag, so RunStep must set both before any scan.
bool passes(const SearchSession* s, const GroupInfo& g)
{
    return qdx_sch_MatchCodeLists(g.district, g.category, &s->current, &s->params, *s->folding) != 0;
}

// The request is left set. The scan ends as incomplete, and the next step sees the request, clears
// it and starts over.
bool stopAsked(MapDataStore* store, SearchSession* s)
{
    if (!store->search.stopRequest) return false;
    s->completed = 0;
    return true;
}

// The caller must have checked that a slot is free. The score is kept only when results are
// ordered by it. The callback runs after the count is raised, so it can already read the new item.
void appendItem(SearchSession* s, const GroupInfo& g, const PoiNameRecord& r, int32_t score)
{
    SessionItem* it = &s->results[s->resultCount];
    std::memset(it, 0, sizeof *it);
    it->category = s->kind == SCH_SESSION_POI ? g.category : -1;
    it->x = r.x;
    it->y = r.y;
    // The item was zeroed and one byte is held back, so a text that is cut short still ends in
    // zero.
    std::strncpy(it->text, r.text, sizeof it->text - 1);
    qdx_sch_CopyWideText(r.name, it->name, sizeof it->name);
    it->district = g.district;
    it->score = s->params.orderByScore == 1 ? score : 0;
    it->location = r.location;
    s->resultCount++;
    if (s->params.onResult) s->params.onResult(s->resultCount, 0, s->resultCount);
}

// Step 9: the scan over the file from the resume position (or the start).
void scan(MapDataStore* store, SearchSession* s, const StepKey& k)
{
    // Assumed complete until an early exit says otherwise. A block that cannot be read does not
    // change this.
    s->completed = 1;
    int32_t total = 0, visited = 0;
    // The total for the progress callback uses the same two tests as the scan below, so the
    // visited count cannot run past it.
    for (int32_t g = 0; g < s->groupCount; g++) {
        GroupInfo gi = groupAt(s, g);
        if (groupBlocksValid(s, gi) && passes(s, gi)) total += gi.count;
    }
    // The position is taken over and cleared at once. Only a full list sets it again, so a scan
    // ended by a stop request leaves none behind.
    int32_t rg = s->resumeGroup, rb = s->resumeBlock, rr = s->resumeRecord;
    s->resumeGroup = s->resumeBlock = s->resumeRecord = -1;
    for (int32_t g = 0; g < s->groupCount; g++) {
        if (stopAsked(store, s)) return;
        if (g < rg) continue;
        GroupInfo gi = groupAt(s, g);
        if (!groupBlocksValid(s, gi) || !passes(s, gi)) continue;
        s->currentGroup = g;
        for (int32_t b = 0; b < gi.count; b++) {
            if (stopAsked(store, s)) return;
            if (s->params.onProgress) s->params.onProgress(visited, total);
            visited++;
            if (g == rg && b < rb) continue;
            int32_t number = gi.first + b;
            s->currentBlock = number;
            const uint8_t* e = s->blocks + (size_t)number * blockBytes(s);
            uint32_t length = qdx_core_GetLeU16(e + SCH_BLK_NAME_LENGTH);
            // Reading names replaces whatever block the buffer held for details.
            s->itemBlock = 0;
            s->textPart = nullptr;
            s->roadBlock = 0;
            if (qdx_sch_ReadPart(store, s, &s->scan, qdx_core_GetLeU32(e + SCH_BLK_NAME_OFFSET),
                                 qdx_core_GetLeU16(e + SCH_BLK_NAME_STORED), length, s->buffer,
                                 s->bufferSize) != SCH_OK)
                continue;  // a block that does not read is passed over
            int32_t records = qdx_core_GetLeS32(e + SCH_BLK_RECORDS);
            uint32_t at = 0;
            PoiNameRecord rec;
            for (int32_t r = 0; r < records; r++) {
                if (stopAsked(store, s)) return;
                // A record that does not parse ends its block, because the start of the next
                // record is known only from this one's lengths.
                if (at >= length || !qdx_sch_ReadNameRecord(s->buffer, length, at, &rec)) break;
                at = rec.next;
                // Records before the resume point must still be parsed, since their varying
                // lengths lead to the one wanted. They are only left out of the matching, as they
                // were handled before.
                if (g == rg && b == rb && r < rr) continue;
                const void* text = k.matchKind == SCH_MATCH_TEXT ? (const void*)rec.text : (const void*)rec.name;
                int32_t score = -1;
                if (!qdx_sch_MatchKeyword(k.matchKind, text, k.key, &s->params, s->folding, nullptr, &score)) continue;
                // Tested after the match, so the resume position names the first hit that found no
                // room. The next scan begins with that very record and loses nothing.
                if (s->resultCount >= s->slots) {
                    s->completed = 0;
                    s->resumeGroup = g;
                    s->resumeBlock = b;
                    s->resumeRecord = r;
                    return;
                }
                appendItem(s, gi, rec, score);
            }
            // The list filled up exactly at the end of a block, so scanning resumes at the next
            // one. If this was the group's last block, the resumed scan skips the whole group.
            // Even after the file's last record the answer counts as incomplete, until a later
            // scan finds nothing more.
            if (s->resultCount >= s->slots) {
                s->completed = 0;
                s->resumeGroup = g;
                s->resumeBlock = b + 1;
                s->resumeRecord = 0;
                return;
            }
        }
        // Reached with a full list when the group had no block that could be read, for instance
        // after resuming with nothing removed.
        if (s->resultCount >= s->slots) {
            s->completed = 0;
            s->resumeGroup = g + 1;
            s->resumeBlock = 0;
            s->resumeRecord = 0;
            return;
        }
        // Gives way to other work after each searched group; skipped groups cost no pause.
        if (s->params.pauseMs > 0) qdx_plat_Sleep((uint32_t)s->params.pauseMs);
    }
}

// The order list holds positions in the results, so it must be rebuilt after every change to them.
void reorder(SearchSession* s)
{
    if (s->kind == SCH_SESSION_POI && s->params.orderByScore == 1) qdx_sch_SortResultsByScore(s);
}

// The busy count falls only after the callback, so a callback that starts another step through
// PoiSearchStep gets SCH_STEP_BUSY. Every path out of RunStep must lower the count once, here or
// in the index branch.
int32_t finish(MapDataStore* store, SearchSession* s, bool stepDone)
{
    if (stepDone && s->params.onStepDone) s->params.onStepDone(s->resultCount, s->completed);
    store->search.busyCount--;
    return s->resultCount;
}

}  // namespace

// Puts the keyword and both code lists into one self-contained query. A null keyword gives an
// empty one. A list whose count is outside 1 to 191 is treated as absent, which means no
// restriction.
int32_t qdx_sch_BuildQuery(const void* keyword, int32_t mode, int32_t regionCount, const int32_t* regions,
                           int32_t categoryCount, const int32_t* categories, SearchQuery* q)
{
    if (!q) return SCH_BAD_ARG;
    std::memset(q, 0, sizeof *q);
    int32_t m = mode ? 1 : 0;
    if (keyword) {
        if (m) {
            std::strncpy((char*)q->keyword, (const char*)keyword, 63);
        } else {
            uint16_t tmp[SCH_NAME_CHARS];
            qdx_sch_CopyWideText((const uint16_t*)keyword, tmp, sizeof tmp);
            std::memcpy(q->keyword, tmp, sizeof tmp);
        }
    }
    int32_t rc = (regions && regionCount >= 1 && regionCount <= 191) ? regionCount : 0;
    int32_t cc = (categories && categoryCount >= 1 && categoryCount <= 191) ? categoryCount : 0;
    // When both lists do not fit the shared array, the regions are kept and the categories cut.
    if (rc + cc > SCH_QUERY_CODES) cc = SCH_QUERY_CODES - rc;
    for (int32_t i = 0; i < rc; i++) q->codes[i] = regions[i];
    for (int32_t i = 0; i < cc; i++) q->codes[rc + i] = categories[i];
    // Bit 0 holds the mode, bits 2 to 7 the byte length, then the category count from bit 8 and
    // the region count from bit 20. Text "abc" with two regions and one category gives 0x20010D.
    // The length keeps only six bits, so CompareQuery measures the keyword itself.
    q->packed = (uint32_t)m | ((uint32_t)(keywordBytes(q->keyword, m) & 0x3F) << 2) | ((uint32_t)cc << 8) |
                ((uint32_t)rc << 20);
    pointLists(q);
    return SCH_OK;
}

void qdx_sch_CopyQuery(const SearchQuery* from, SearchQuery* to)
{
    if (!from || !to) return;
    std::memcpy(to, from, sizeof *to);
    pointLists(to);
}

// Returns 0 for the same query, 1 when b only adds to the end of a's keyword, and 2 for anything
// else. "ab" to "abc" is 1, "abc" to "ab" is 2, and going from empty to any keyword is 2. A change
// of mode or code lists is always 2, since old results could then lack hits.
int32_t qdx_sch_CompareQuery(int32_t wide, const SearchQuery* a, const SearchQuery* b)
{
    int32_t ma = qdx_sch_QueryMode(a), mb = qdx_sch_QueryMode(b);
    if (ma != mb) return 2;
    int32_t la = keywordBytes(a->keyword, ma), lb = keywordBytes(b->keyword, mb);
    int32_t result;
    if (la == 0 && lb == 0) {
        result = 0;
    } else if (la == 0 || lb == 0) {
        return 2;
    } else {
        int32_t n = la < lb ? la : lb;
        if (std::memcmp(a->keyword, b->keyword, (size_t)n) != 0 || la > lb) return 2;
        result = la == lb ? 0 : 1;
    }
    (void)wide;  // the byte lengths already tell the text forms apart
    int32_t ra = qdx_sch_QueryRegionCount(a), ca = qdx_sch_QueryCategoryCount(a);
    if (ra != qdx_sch_QueryRegionCount(b) || ca != qdx_sch_QueryCategoryCount(b)) return 2;
    if (!sameList(a->codes, b->codes, ra + ca)) return 2;
    return result;
}

// Tells whether any code belongs to 852 or 853, as 852001 does. The flag is written either way, so
// a step outside these regions turns folding off again.
int32_t qdx_sch_IsTraditionalRegion(const int32_t* codes, int32_t count, int32_t* flag)
{
    int32_t f = 0;
    for (int32_t i = 0; codes && i < count; i++)
        if (codes[i] / 1000 == 852 || codes[i] / 1000 == 853) f = 1;
    if (flag) *flag = f;
    return f;
}

// Returns 1 if a group's district and category fit the query. Without region codes the session's
// file already limits the districts, except under folding, where the session's district must agree
// too.
int32_t qdx_sch_MatchCodeLists(int32_t district, int32_t category, const SearchQuery* q,
                               const SearchSessionParams* params, int32_t folding)
{
    int32_t d = district / 1000;
    int32_t rc = qdx_sch_QueryRegionCount(q), cc = qdx_sch_QueryCategoryCount(q);
    const int32_t* regions = q->codes;
    const int32_t* cats = q->codes + rc;
    int32_t sessionDistrict = params ? params->district : 0;
    if (rc == 1) {
        int32_t r = regions[0];
        bool ok;
        // A single region may stand for a wider area, shown by its trailing zeros. 440000 accepts
        // every district at this point, 440300 accepts 440305 because both start with 4403, and
        // 440305 accepts only itself.
        if (r % 10000 == 0) ok = true;
        else if (folding && r % 1000 == 0 && r / 1000 == d) ok = true;
        else if (r % 100 == 0) ok = district / 100 == r / 100;
        else ok = district == r;
        if (!ok) return 0;
    } else if (rc > 1) {
        bool ok = false;
        // Several regions are compared exactly, with no widening by trailing zeros. Codes of zero
        // or less count as equal to each other.
        for (int32_t i = 0; i < rc && !ok; i++)
            ok = regions[i] == district || (regions[i] <= 0 && district <= 0);
        if (!ok) return 0;
    } else if (folding && sessionDistrict / 1000 != d) {
        return 0;
    }
    if (cc > 0) {
        bool ok = false;
        for (int32_t i = 0; i < cc && !ok; i++) ok = cats[i] == category;
        if (!ok) return 0;
    }
    // Under folding, the digits before the last three must agree as well. A session for 852000
    // thus rejects district 853001, although both lie in the file numbered 85.
    if (folding && rc <= 1 && (rc == 0 ? sessionDistrict : regions[0]) / 1000 != d) return 0;
    return 1;
}

// Builds scoreOrder by binary insertion, lowest score first, without moving the results. Equal
// scores keep the order they were found in: scores 5, 2, 5 give the positions 1, 0, 2.
void qdx_sch_SortResultsByScore(SearchSession* s)
{
    for (int32_t i = 0; i < s->resultCount; i++) {
        int32_t score = s->results[i].score;
        int32_t lo = 0, hi = i;  // first place whose score is greater
        while (lo < hi) {
            int32_t mid = (lo + hi) / 2;
            if (s->results[s->scoreOrder[mid]].score <= score) lo = mid + 1;
            else hi = mid;
        }
        // Shifts the i - lo later positions up by one to open the place. The regions overlap, so
        // memcpy would not do.
        std::memmove(s->scoreOrder + lo + 1, s->scoreOrder + lo, sizeof(int32_t) * (size_t)(i - lo));
        s->scoreOrder[lo] = i;
    }
}

// Chooses the cheapest valid source: the index, the list as it stands, the saved answer, the list
// narrowed in place, and last the file. The caller must have checked the store, the session and
// the busy count, because nothing is checked here.
int32_t qdx_sch_RunStep(MapDataStore* store, SearchSession* s, const void* keyword, int32_t mode,
                        int32_t regionCount, const int32_t* regions, int32_t categoryCount, const int32_t* categories)
{
    store->search.busyCount++;
    bool crossing = s->kind == SCH_SESSION_CROSSING;
    qdx_sch_BuildQuery(keyword, mode, regionCount, regions, crossing ? 0 : categoryCount, categories, &s->current);
    // Before the first search there is no previous query to narrow.
    int32_t cmp = s->searched ? qdx_sch_CompareQuery(mode == 0, &s->previous, &s->current) : 2;
    // A request still set means an earlier scan may have been cut off with no resume position.
    // Treating the query as new drops that partial list; continuing would start at the first group
    // and add its hits twice.
    if (store->search.stopRequest) {
        store->search.stopRequest = 0;
        cmp = 2;
    }
    int32_t rc = qdx_sch_QueryRegionCount(&s->current);
    // Given regions decide about folding before the session's district does. This has to come
    // first, since both the matching and the group tests read the flag.
    if (rc > 0) qdx_sch_IsTraditionalRegion(s->current.codes, rc, s->folding);
    else qdx_sch_IsTraditionalRegion(&s->params.district, 1, s->folding);

    StepKey k;
    k.matchKind = mode ? SCH_MATCH_TEXT : SCH_MATCH_WIDE;
    k.key = s->current.keyword;
    // Only the copy used for matching is simplified. The query keeps the keyword as typed, so the
    // comparison with the next step works on what was entered.
    if (!mode && *s->folding) {
        std::memcpy(k.folded, s->current.keyword, sizeof k.folded);
        k.folded[SCH_NAME_CHARS - 1] = 0;
        qdx_sch_ToSimplified(k.folded);
        k.key = k.folded;
    }

    // The index holds the characters as stored, traditional ones in Hong Kong and Macau,
    // so a folded keyword finds nothing there; the scan folds every name instead.
    if (!crossing && s->params.useIndex && s->indexInUse && rc == 0 && mode == 0 && !*s->folding) {
        // A negative answer from the index is shown as no hits, not passed on as an error. A
        // capped index search is reported to the callback as incomplete.
        if (qdx_sch_SearchPoiIndex(s, (const uint16_t*)k.key) < 0) s->resultCount = 0;
        else if (s->params.orderByScore == 1) qdx_sch_CollectIndexHitsByScore(s);
        else qdx_sch_CollectIndexHits(s);
        qdx_sch_CopyQuery(&s->current, &s->previous);
        s->searched = 1;
        if (s->params.onStepDone) s->params.onStepDone(s->resultCount, s->indexCapped ? 0 : 1);
        store->search.busyCount--;
        return s->resultCount;
    }
    // The same query on an unfinished scan returns the list as it is; asking again does not read
    // further.
    if (cmp == 0 && !s->completed && (crossing || s->params.district > 0)) return finish(store, s, true);
    // The saved list is the whole answer to the previous query, so filtering it needs no file
    // access. After a scan for "ab", both "abc" and then "abd" are answered from it, and so is a
    // return to "ab", because the previous query is still "ab".
    if ((cmp == 0 || cmp == 1) && s->completed && s->savedCount >= 1 && s->savedCount <= s->slots - 1) {
        s->resultCount = 0;
        for (int32_t i = 0; i < s->savedCount; i++) {
            // Matching writes the score into the item, so a copy is used and the saved list stays
            // unchanged.
            SessionItem item = s->saved[i];
            if (matchItem(s, k, &item)) s->results[s->resultCount++] = item;
        }
        reorder(s);
        return finish(store, s, true);
    }
    // Compacts the list in place; kept never passes i, so no unread item is overwritten. With 100
    // slots full and 30 items still matching, 70 become free and the scan resumes. This relies on
    // a longer keyword not matching any name the shorter one missed.
    if (cmp == 1) {
        int32_t kept = 0;
        for (int32_t i = 0; i < s->resultCount; i++) {
            SessionItem item = s->results[i];
            if (matchItem(s, k, &item)) s->results[kept++] = item;
        }
        s->resultCount = kept;
        // The earlier scan had reached the end of the file, so the narrowed list is the full
        // answer. This path alone returns without calling onStepDone.
        if (s->completed) {
            reorder(s);
            return finish(store, s, false);
        }
    }
    // Nothing old can be used: the list is emptied and the scan starts at the first group.
    if (cmp == 2) {
        s->resultCount = 0;
        s->resumeGroup = s->resumeBlock = s->resumeRecord = -1;
    }
    scan(store, s, k);
    qdx_sch_CopyQuery(&s->current, &s->previous);
    s->searched = 1;
    // The old saved list belongs to the replaced query and must go even if this scan was
    // incomplete. A new one is kept only for a complete scan, as narrowing a partial list would
    // miss hits.
    s->savedCount = 0;
    if (s->completed && s->resultCount < s->slots) {
        std::memcpy(s->saved, s->results, sizeof(SessionItem) * (size_t)s->resultCount);
        s->savedCount = s->resultCount;
    }
    reorder(s);
    return finish(store, s, true);
}

// Without a store the session is null, and the test ends before the store is read.
int32_t qdx_sch_LastStepCapped(MapDataStore* store)
{
    SearchSession* s = qdx_sch_Session(store);
    return s && store->search.sessionKind == SCH_SESSION_POI && s->indexCapped ? 1 : 0;
}

// Returns the number of results, or a step code when the step cannot run. Too many codes are
// refused here, where BuildQuery would quietly drop or cut the list.
int32_t qdx_sch_PoiSearchStep(MapDataStore* store, const void* keyword, int32_t keywordMode, int32_t regionCount,
                              const int32_t* regions, int32_t categoryCount, const int32_t* categories)
{
    if (!store || !store->search.sessionFile) return SCH_STEP_NO_SESSION;
    if (regionCount > SCH_MAX_REGION_CODES || categoryCount > SCH_MAX_CATEGORY_CODES) return SCH_STEP_TOO_MANY_CODES;
    SearchSession* s = qdx_sch_Session(store);
    if (!s || store->search.sessionKind != SCH_SESSION_POI) return SCH_STEP_WRONG_KIND;
    if (store->search.busyCount != 0) return SCH_STEP_BUSY;
    return qdx_sch_RunStep(store, s, keyword, keywordMode, regionCount, regions, categoryCount, categories);
}
