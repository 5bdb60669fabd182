// The name index of a point-of-interest file: for each UCS-2 character the (name,
// position) postings of the names that hold it, grouped in entries by position. A keyword
// is answered by loading each character's postings and intersecting them with what the
// earlier characters left: adjacent characters, characters in order, or in any order, and
// whole words in any order. Four posting sets of fixed capacity, laid out when the session
// opened, serve every search, so a search allocates nothing.
//
// A character with more entries or postings than the sets hold is not cut off silently:
// its postings are loaded up to the capacity and the search says so (see
// qdx_sch_IndexCapped), so the screens get the hits that fit instead of none.
#include <cstring>

#include "base/qdx_bytes.h"
#include "search/sch_internal.h"

namespace {

int32_t position(const PoiIndexEntry& e) { return (int32_t)(e.word & 0xFF); }
int32_t postings(const PoiIndexEntry& e) { return (int32_t)(e.word >> 8); }
// Packs the position into the low 8 bits and the posting count above them: position 3 with 5
// postings gives 3 + 5 * 256 = 1283.
PoiIndexEntry makeEntry(int32_t pos, int32_t count, int32_t first) { return {(uint32_t)(pos & 0xFF) | ((uint32_t)count << 8), first}; }

// Orders names by block, then item. The binary searches below need posting lists and results
// sorted this way.
int32_t compareName(int32_t b1, int32_t i1, int32_t b2, int32_t i2)
{
    if (b1 != b2) return b1 < b2 ? -1 : 1;
    if (i1 != i2) return i1 < i2 ? -1 : 1;
    return 0;
}

// Only the counts are reset; memory and capacities stay, so the set can be refilled at once.
void clearSet(PostingSet* s)
{
    s->entryCount = 0;
    s->postingCount = 0;
}

// Appends one posting to the last entry of the out set, opening an entry for the position
// when the last one has another. False when the set is full.
bool appendPosting(PostingSet* out, int32_t pos, PoiPosting p, int32_t score)
{
    // Room is checked before anything is written, so a failed append leaves the set as it was.
    if (out->postingCount >= out->postingCapacity) return false;
    if (out->entryCount == 0 || position(out->entries[out->entryCount - 1]) != pos) {
        if (out->entryCount >= out->entryCapacity) return false;
        // The new entry starts at the current end of the postings, which keeps the postings of one
        // entry contiguous.
        out->entries[out->entryCount++] = makeEntry(pos, 0, out->postingCount);
    }
    PoiIndexEntry& e = out->entries[out->entryCount - 1];
    e = makeEntry(pos, postings(e) + 1, e.first);
    out->postings[out->postingCount] = p;
    out->scores[out->postingCount] = score;
    out->postingCount++;
    return true;
}

// Finds the name in the entries below a position (all entries when limit is 256).
bool findBelow(const PostingSet* set, int32_t limit, int32_t block, int32_t item, int32_t* at)
{
    // Stopping at the first entry at or above the limit relies on entries ascending by position.
    // The match returned is therefore the one with the lowest position.
    for (int32_t e = 0; e < set->entryCount && position(set->entries[e]) < limit; e++) {
        int32_t idx;
        if (qdx_sch_FindPosting(set->postings + set->entries[e].first, postings(set->entries[e]), block, item, &idx)) {
            *at = set->entries[e].first + idx;
            return true;
        }
    }
    return false;
}

}  // namespace

// An entry takes 8 bytes, and a posting with its score takes 4 + 4. For 100 entries and 1000
// postings that is 8800 bytes, plus 32 to spare.
int32_t qdx_sch_PostingSetSize(int32_t e, int32_t p)
{
    if (e <= 0 || p <= 0) return 0;
    return (e + p + 4) * 8;
}

// Splits one caller-owned block into entries, postings and scores, in that order. The block must
// have at least the size computed above and outlive the set. With no memory or a capacity of 0 or
// less, the set stays zeroed with null arrays.
void qdx_sch_InitPostingSet(uint8_t* memory, int32_t e, int32_t p, PostingSet* set)
{
    std::memset(set, 0, sizeof *set);
    if (!memory || qdx_sch_PostingSetSize(e, p) == 0) return;
    set->entries = (PoiIndexEntry*)memory;
    set->postings = (PoiPosting*)(memory + (size_t)e * sizeof(PoiIndexEntry));
    set->scores = (int32_t*)(memory + (size_t)e * sizeof(PoiIndexEntry) + (size_t)p * sizeof(PoiPosting));
    set->entryCapacity = e;
    set->postingCapacity = p;
}

// The target needs capacities of at least the source's counts, and the two sets must not share
// memory.
void qdx_sch_CopyPostingSet(const PostingSet* from, PostingSet* to)
{
    to->entryCount = from->entryCount;
    to->postingCount = from->postingCount;
    std::memcpy(to->entries, from->entries, sizeof(PoiIndexEntry) * (size_t)from->entryCount);
    std::memcpy(to->postings, from->postings, sizeof(PoiPosting) * (size_t)from->postingCount);
    std::memcpy(to->scores, from->scores, sizeof(int32_t) * (size_t)from->postingCount);
}

// A name starts with the position of its character as score, so early matches rank better; lower
// scores are better throughout.
void qdx_sch_InitPostingScores(PostingSet* set)
{
    for (int32_t e = 0; e < set->entryCount; e++)
        for (int32_t k = 0; k < postings(set->entries[e]); k++) set->scores[set->entries[e].first + k] = position(set->entries[e]);
}

// Binary search within a single entry, since only there are the postings sorted by name. On a miss
// the index is the insertion point: looking for (1,9) in (1,2), (1,7), (3,0) gives 2.
int32_t qdx_sch_FindPosting(const PoiPosting* list, int32_t count, int32_t block, int32_t item, int32_t* index)
{
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        int32_t c = compareName(list[mid].block, list[mid].item, block, item);
        if (c == 0) {
            if (index) *index = mid;
            return 1;
        }
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    if (index) *index = lo;
    return 0;
}

// The index returned counts from the start of the whole list, not of the entry. On a miss both
// outputs are left untouched.
int32_t qdx_sch_FindPostingInEntries(const PoiIndexEntry* entries, int32_t count, const PoiPosting* list,
                                     int32_t block, int32_t item, int32_t* entry, int32_t* index)
{
    for (int32_t e = 0; e < count; e++) {
        int32_t idx;
        if (qdx_sch_FindPosting(list + entries[e].first, postings(entries[e]), block, item, &idx)) {
            if (entry) *entry = e;
            if (index) *index = entries[e].first + idx;
            return 1;
        }
    }
    return 0;
}

// Fills the character set from the file and returns its posting count. 0 means that the character
// has no entries, the set has no memory or nothing could be read; if a later read fails, the
// postings loaded before it stay.
int32_t qdx_sch_LoadCharPostings(SearchSession* s, uint16_t ch)
{
    PostingSet* set = &s->sets[SCH_SET_CHAR];
    clearSet(set);
    const uint8_t* d = s->directory + (size_t)ch * SCH_INDEX_DIR_ENTRY;
    int32_t count = qdx_core_GetLeU16(d), first = qdx_core_GetLeU16(d + 2);
    if (count == 0 || !set->entries) return 0;
    if (count > set->entryCapacity) count = set->entryCapacity;  // capped, not dropped
    int64_t entriesAt = s->indexBase + qdx_core_GetLeS32(s->indexHeader + SCH_IX_ENTRIES) + (int64_t)first * SCH_INDEX_ENTRY_SIZE;
    int64_t postingsAt = s->indexBase + qdx_core_GetLeS32(s->indexHeader + SCH_IX_POSTINGS);
    // This buffer takes 256 entries, so the set's entry capacity must not exceed 256.
    uint8_t raw[256 * SCH_INDEX_ENTRY_SIZE];
    if (!qdx_mdb_StreamRead(raw, &s->scan, entriesAt, (uint32_t)count * SCH_INDEX_ENTRY_SIZE)) return 0;
    for (int32_t e = 0; e < count; e++) {
        uint32_t word = qdx_core_GetLeU32(raw + e * SCH_INDEX_ENTRY_SIZE);
        int32_t firstPosting = qdx_core_GetLeS32(raw + e * SCH_INDEX_ENTRY_SIZE + 4);
        int32_t n = (int32_t)(word >> 8);
        int32_t room = set->postingCapacity - set->postingCount;
        // With 900 of 1000 places used, an entry of 250 postings is cut to 100 and the search is
        // marked as capped. The next entry then finds no room and ends the loop.
        if (n > room) {
            n = room;
            s->indexCapped = 1;
        }
        if (n <= 0 || firstPosting < 0) break;
        // The raw bytes are read straight into their final place and decoded there. Each posting
        // goes through a 4-byte copy first, because it is overwritten by its own decoded form.
        uint8_t* dst = (uint8_t*)(set->postings + set->postingCount);
        if (!qdx_mdb_StreamRead(dst, &s->scan, postingsAt + (int64_t)firstPosting * SCH_POSTING_SIZE,
                                (uint32_t)n * SCH_POSTING_SIZE))
            break;
        for (int32_t k = 0; k < n; k++) {
            uint8_t b[4];
            std::memcpy(b, dst + 4 * k, 4);
            PoiPosting p{qdx_core_GetLeU16(b), b[2], b[3]};
            set->postings[set->postingCount + k] = p;
            set->scores[set->postingCount + k] = 0;
        }
        // The entry gets its start within this set, since the file's posting number means nothing
        // in memory.
        set->entries[set->entryCount++] = makeEntry((int32_t)(word & 0xFF), n, set->postingCount);
        set->postingCount += n;
    }
    // The directory count is read again because the local count may already have been cut to the
    // capacity.
    if (count < qdx_core_GetLeU16(d)) s->indexCapped = 1;
    return set->postingCount;
}

// Keeps the names in which the new character stands directly after the last matched one, and moves
// them to the new position: a match at 4 survives only if the name is also in the character's
// entry for 5. It works in place, because at most one posting is written for each one read, so
// writing never overtakes reading.
void qdx_sch_KeepAdjacent(PostingSet* result, const PostingSet* ch)
{
    int32_t outEntries = 0, outPostings = 0;
    for (int32_t e = 0; e < result->entryCount; e++) {
        PoiIndexEntry re = result->entries[e];
        int32_t q = position(re);
        const PoiIndexEntry* next = nullptr;
        for (int32_t c = 0; c < ch->entryCount; c++)
            if (position(ch->entries[c]) == q + 1) {
                next = &ch->entries[c];
                break;
            }
        if (!next) continue;
        int32_t kept = 0, start = outPostings;
        for (int32_t k = 0; k < postings(re); k++) {
            PoiPosting p = result->postings[re.first + k];
            if (!qdx_sch_FindPosting(ch->postings + next->first, postings(*next), p.block, p.item, nullptr)) continue;
            p.position = (uint8_t)(q + 1);
            result->postings[outPostings] = p;
            // The score is carried over unchanged, so a run of adjacent characters keeps the score
            // of its first one.
            result->scores[outPostings] = result->scores[re.first + k];
            outPostings++;
            kept++;
        }
        // Entries left without postings are dropped, which saves later characters from searching
        // them.
        if (kept) result->entries[outEntries++] = makeEntry(q + 1, kept, start);
    }
    result->entryCount = outEntries;
    result->postingCount = outPostings;
}

// Keeps names that hold the new character anywhere after an earlier match. The output is cleared
// first, so it must be a different set from both inputs.
void qdx_sch_KeepOrdered(const PostingSet* result, const PostingSet* ch, PostingSet* out)
{
    clearSet(out);
    for (int32_t c = 0; c < ch->entryCount; c++) {
        int32_t b = position(ch->entries[c]);
        for (int32_t k = 0; k < postings(ch->entries[c]); k++) {
            PoiPosting p = ch->postings[ch->entries[c].first + k];
            int32_t at;
            if (!findBelow(result, b, p.block, p.item, &at)) continue;
            // A gap costs 100. After a match at position 2 with score 2, the character at 3 scores
            // 3 + 2 = 5, and at 5 it scores 5 + 2 + 100 = 107.
            int32_t score = b + result->scores[at] + (result->postings[at].position + 1 != b ? 100 : 0);
            if (!appendPosting(out, b, p, score)) return;
        }
    }
}

// Keeps the names present in both sets, whatever the positions. The output takes its entries from
// the second set and must be separate from both inputs.
void qdx_sch_KeepAnyOrder(const PostingSet* earlier, const PostingSet* later, PostingSet* out)
{
    clearSet(out);
    for (int32_t c = 0; c < later->entryCount; c++) {
        int32_t b = position(later->entries[c]);
        for (int32_t k = 0; k < postings(later->entries[c]); k++) {
            int32_t idx = later->entries[c].first + k;
            PoiPosting p = later->postings[idx];
            int32_t at;
            if (!findBelow(earlier, 256, p.block, p.item, &at)) continue;
            int32_t found = earlier->postings[at].position;
            int32_t score = b + earlier->scores[at];
            // Going backwards costs 300 and any other non-adjacent place 100. With a match at 6 of
            // score 6, position 7 gives 13, position 9 gives 115 and position 2 gives 308.
            if (b < found) score += 300;
            else if (b != found + 1) score += 100;
            if (!appendPosting(out, b, p, score)) return;
        }
    }
}

// Leaves the matches in the result set and returns their number of postings, or -1 when the index
// cannot be used, which differs from 0 for no match. A name matching at several positions is
// counted several times; the collecting functions below remove such repeats.
int32_t qdx_sch_SearchPoiIndex(SearchSession* s, const uint16_t* keyword)
{
    if (!s->indexInUse || qdx_core_GetLeS16(s->indexHeader + SCH_IX_USABLE) == 0) return -1;
    PostingSet* result = &s->sets[SCH_SET_RESULT];
    PostingSet* ch = &s->sets[SCH_SET_CHAR];
    PostingSet* word = &s->sets[SCH_SET_WORD];
    PostingSet* work = &s->sets[SCH_SET_WORK];
    clearSet(result);
    s->indexCapped = 0;
    bool scores = s->params.orderByScore == 1;
    int32_t n = qdx_sch_WideTextLength(keyword);
    if (n > SCH_NAME_CHARS - 1) n = SCH_NAME_CHARS - 1;

    // The keyword is split into words only in mode 0 with a separator set. Otherwise each
    // character narrows the result in turn: mode 1 in order, mode 2 in any order, other modes
    // adjacent.
    if (!(s->params.fallbackMode == 0 && s->params.separator[0])) {
        int32_t mode = s->params.fallbackMode;
        for (int32_t i = 0; i < n; i++) {
            // One character without postings rules out every name, so the result is emptied and no
            // further character is read.
            if (qdx_sch_LoadCharPostings(s, keyword[i]) == 0) {
                clearSet(result);
                break;
            }
            if (i == 0) {
                qdx_sch_CopyPostingSet(ch, result);
                if (scores) qdx_sch_InitPostingScores(result);
            } else if (mode == 1) {
                qdx_sch_KeepOrdered(result, ch, work);
                // The ordered filter cannot write into its own input, so it fills the work set and
                // the outcome is copied back.
                qdx_sch_CopyPostingSet(work, result);
            } else if (mode == 2) {
                qdx_sch_KeepAnyOrder(result, ch, work);
                qdx_sch_CopyPostingSet(work, result);
            } else {
                qdx_sch_KeepAdjacent(result, ch);
            }
            if (result->postingCount == 0) break;
        }
        return result->postingCount;
    }

    uint16_t separator = (uint8_t)s->params.separator[0];
    // Records how many separators had been seen when the current word began; it stays 0 for a word
    // with none before it.
    int32_t separators = 0, wordLength = 0, wordSeparators = 0;
    clearSet(word);
    // Merges the finished word into the word set, which holds the names matching all words so far.
    // A word without a separator before it is simply copied, as there is nothing to intersect with
    // yet.
    auto endWord = [&]() {
        if (wordSeparators == 0) {
            qdx_sch_CopyPostingSet(result, word);
        } else {
            qdx_sch_KeepAnyOrder(result, word, work);
            qdx_sch_CopyPostingSet(work, word);
        }
    };
    for (int32_t i = 0; i < n; i++) {
        if (keyword[i] == separator) {
            // The length check keeps repeated separators from ending the same word twice.
            if (wordLength > 0) endWord();
            separators++;
            wordLength = 0;
            continue;
        }
        if (wordLength == 0) {
            wordSeparators = separators;
            // The return value is not needed here: a failed load leaves the character set empty,
            // and copying it empties the result.
            qdx_sch_LoadCharPostings(s, keyword[i]);
            qdx_sch_CopyPostingSet(ch, result);
            // Each word starts its scores afresh from the position of its first character.
            if (scores) qdx_sch_InitPostingScores(result);
        } else if (result->postingCount > 0) {
            if (qdx_sch_LoadCharPostings(s, keyword[i]) == 0) clearSet(result);
            else qdx_sch_KeepAdjacent(result, ch);
        }
        wordLength++;
    }
    // The last word has no separator after it, so it is merged here. For "AB CD" with a space as
    // separator, AB waits in the word set while CD is built in the result, then both are
    // intersected.
    if (wordLength > 0 && wordSeparators > 0) {
        qdx_sch_KeepAnyOrder(result, word, work);
        // After a trailing separator the merged matches are already in the word set and only need
        // copying back.
        qdx_sch_CopyPostingSet(work, result);
    } else if (wordLength == 0 && separators > 0) {
        qdx_sch_CopyPostingSet(word, result);
    }
    return result->postingCount;
}

// Binary search over the results, which are kept in block, then item order. The fields are
// unpacked because the item sits in the top bits, so comparing raw locations would sort by item
// first. On a miss, pos is the insertion point.
int32_t qdx_sch_FindResultByLocation(const SearchSession* s, int32_t block, int32_t item, int32_t* pos)
{
    int32_t lo = 0, hi = s->resultCount - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        uint32_t l = s->results[mid].location;
        int32_t c = compareName((int32_t)((l >> 8) & 0xFFFF), (int32_t)(l >> 24), block, item);
        if (c == 0) {
            if (pos) *pos = mid;
            return 1;
        }
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    if (pos) *pos = lo;
    return 0;
}

namespace {

// The caller must have a free slot and pass the insertion point found for this name, or the
// results lose their order. Block 5, item 3 gives location 0x03000500, with the low byte left 0.
void insertResult(SearchSession* s, int32_t at, const PoiPosting& p, int32_t score)
{
    std::memmove(s->results + at + 1, s->results + at, sizeof(SessionItem) * (size_t)(s->resultCount - at));
    SessionItem* it = &s->results[at];
    std::memset(it, 0, sizeof *it);
    it->location = ((uint32_t)p.block << 8) | ((uint32_t)p.item << 24);
    it->score = score;
    s->resultCount++;
}

}  // namespace

// Turns postings into distinct results sorted by location. When the slots run out, the postings
// met first have won, not the best scored.
int32_t qdx_sch_CollectIndexHits(SearchSession* s)
{
    const PostingSet* r = &s->sets[SCH_SET_RESULT];
    s->resultCount = 0;
    for (int32_t i = 0; i < r->postingCount; i++) {
        int32_t at;
        if (qdx_sch_FindResultByLocation(s, r->postings[i].block, r->postings[i].item, &at)) continue;
        if (s->resultCount >= s->slots) break;
        insertResult(s, at, r->postings[i], r->scores[i]);
    }
    return s->resultCount;
}

// Keeps the best scored names while the results stay sorted by location. scoreOrder lists result
// indexes by ascending score, so each insertion or removal in the results must also renumber it. A
// name met again keeps its first score.
int32_t qdx_sch_CollectIndexHitsByScore(SearchSession* s)
{
    const PostingSet* r = &s->sets[SCH_SET_RESULT];
    s->resultCount = 0;
    int32_t worst = 0;
    for (int32_t i = 0; i < r->postingCount; i++) {
        int32_t score = r->scores[i], at;
        if (qdx_sch_FindResultByLocation(s, r->postings[i].block, r->postings[i].item, &at)) continue;
        if (s->resultCount >= s->slots) {
            // A score equal to the worst does not displace it. With no slots, worst stays 0 and
            // every posting is skipped here, before an empty score order could be read.
            if (score >= worst) continue;
            // The last in score order leaves first.
            int32_t victim = s->scoreOrder[s->resultCount - 1];
            std::memmove(s->results + victim, s->results + victim + 1,
                         sizeof(SessionItem) * (size_t)(s->resultCount - victim - 1));
            s->resultCount--;
            // Results behind the removed one moved down by one, so their indexes follow. The
            // removed index itself was last in the order and has dropped out with the count.
            for (int32_t k = 0; k < s->resultCount; k++)
                if (s->scoreOrder[k] > victim) s->scoreOrder[k]--;
            // The removal may have shifted the insertion point, so it is looked up again: removing
            // index 2 turns a place of 5 into 4.
            qdx_sch_FindResultByLocation(s, r->postings[i].block, r->postings[i].item, &at);
        }
        insertResult(s, at, r->postings[i], score);
        int32_t n = s->resultCount - 1;  // entries in the score order so far
        // The insertion pushed results from this place on up by one; the order is adjusted before
        // the new index goes in.
        for (int32_t k = 0; k < n; k++)
            if (s->scoreOrder[k] >= at) s->scoreOrder[k]++;
        // The new result goes behind those with an equal score, so among equals the one met first
        // ranks higher and is evicted later.
        int32_t place = 0;
        while (place < n && s->results[s->scoreOrder[place]].score <= score) place++;
        std::memmove(s->scoreOrder + place + 1, s->scoreOrder + place, sizeof(int32_t) * (size_t)(n - place));
        s->scoreOrder[place] = at;
        worst = s->results[s->scoreOrder[s->resultCount - 1]].score;
    }
    return s->resultCount;
}
