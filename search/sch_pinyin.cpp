// Narrowing a list by what the user typed: ASCII text is read as pinyin initials (typed B J
// finds 北京), any other text as a plain substring. Holds the reading table's lookup, the
// matcher, and the filters over the stored places, the nearby category list and a result
// array.
//
// The reading table is generated at build time from Debian's rime pinyin dictionaries
// (tools/pinyingen); a polyphonic character keeps the initials of all its readings, so
// typed CS and ZS both find 长沙. The typed text is compared exactly against upper-case
// initials (the soft keyboard types upper case); lower-case letters of a name read as
// their upper-case selves, and a blank is its own initial.
//
// Bounds: the typed text goes through a 40-byte buffer, so an initials text of more than
// 39 bytes matches nothing rather than being cut (a cut text would find names the user
// did not ask for). Names are matched on their first SCH_MATCH_NAME_CHARS characters,
// more than any list here shows.
#include <cstring>

#include "gfx/gfx.h"
#include "search/sch.h"

namespace {

#include "sch_pinyin_table.inc"

constexpr int16_t kNoReading = 0x7FFF;
constexpr int32_t kTypedBytes = 40;
constexpr int32_t kGroupBytes = SCH_MATCH_NAME_CHARS * (SCH_INITIALS_MAX + 1);

int32_t wideLength(const uint16_t* t, int32_t cap)
{
    int32_t n = 0;
    while (t && n < cap && t[n]) n++;
    return n;
}

// Bytes of the GBK form of a text as the converter writes it: units below 256 one byte,
// the ideographs two, other units none.
int32_t gbkLength(const uint16_t* t)
{
    int32_t n = 0;
    for (; *t; ++t) {
        if (*t < 256) n += 1;
        else if (*t >= 0x4E00 && *t <= 0x9FA5) n += 2;
        if (n >= kTypedBytes) return kTypedBytes;
    }
    return n;
}

// The initial groups of a name (a count byte and the initials per character) and the
// offset of each character's group; returns the character count.
int32_t buildGroups(const uint16_t* name, uint8_t* groups, int32_t* offsets)
{
    int32_t n = wideLength(name, SCH_MATCH_NAME_CHARS);
    int32_t at = 0;
    for (int32_t i = 0; i < n; i++) {
        offsets[i] = at;
        char initials[SCH_INITIALS_MAX + 1];
        int32_t c = qdx_sch_GetPinyinInitials(name[i], initials);
        groups[at++] = (uint8_t)c;
        std::memcpy(groups + at, initials, (size_t)c);
        at += c;
    }
    return n;
}

}  // namespace

int32_t qdx_sch_GetPinyinInitials(uint16_t character, char* out)
{
    int32_t count = 0;
    auto add = [&](int32_t syllable) {
        if (syllable < 0 || syllable >= kSchSyllableCount || count >= SCH_INITIALS_MAX) return;
        char initial = kSchSyllables[syllable][0];
        if (initial && !std::memchr(out, initial, (size_t)count)) out[count++] = initial;
    };
    int16_t v = kSchCharIndex[character];
    if (v >= 0 && v != kNoReading) {
        add(v);
    } else if (v < 0 && -v < kSchReadingListLength) {
        int32_t k = -v;
        int32_t n = kSchReadingLists[k];
        for (int32_t j = 0; j < n && k + 1 + j < kSchReadingListLength; j++) add(kSchReadingLists[k + 1 + j]);
    }
    out[count] = 0;
    return count;
}

int32_t qdx_sch_InitialsMatchAt(const uint8_t* groups, const uint8_t* typed, int32_t length)
{
    for (int32_t i = 0; i < length; i++) {
        int32_t c = groups[0];
        if (!std::memchr(groups + 1, typed[i], (size_t)c)) return 0;  // no initials: never
        groups += 1 + c;
    }
    return 1;
}

int32_t qdx_sch_MatchPinyinInitials(const uint16_t* name, const uint16_t* typed)
{
    if (!name || !typed) return 0;
    int32_t length = gbkLength(typed);
    if (length >= kTypedBytes) return 0;
    char bytes[kTypedBytes];
    qdx_gfx_UnicodeToGbk(typed, bytes);
    uint8_t groups[kGroupBytes];
    int32_t offsets[SCH_MATCH_NAME_CHARS];
    int32_t n = buildGroups(name, groups, offsets);
    for (int32_t s = 0; s + length <= n; s++)
        if (qdx_sch_InitialsMatchAt(groups + (length ? offsets[s] : 0), (const uint8_t*)bytes, length)) return 1;
    return 0;
}

int32_t qdx_sch_NameMatchesTyped(const uint16_t* name, const uint16_t* typed)
{
    if (!typed || !typed[0]) return 1;
    bool ascii = true;
    for (const uint16_t* t = typed; *t; ++t)
        if (*t >= 128) ascii = false;
    if (ascii) return qdx_sch_MatchPinyinInitials(name, typed);
    if (!name) return 0;
    return qdx_sch_FindWideText(name, typed) >= 0 ? 1 : 0;
}

int32_t qdx_sch_FilterStoredPlaces(SchListState* state, const SchPlaceListView* places, int32_t group,
                                   const uint16_t* typed)
{
    if (!state) return 0;
    for (int16_t& r : state->placeRows) r = -1;
    state->placeGroup = group;
    if (!places) return 0;
    int32_t n = places->count < SCH_PLACE_ROWS ? places->count : SCH_PLACE_ROWS;
    int32_t count = 0;
    for (int32_t i = 0; i < n; i++) {
        if (group >= 0 && places->group(places->owner, i) != group) continue;
        if (!qdx_sch_NameMatchesTyped(places->name(places->owner, i), typed)) continue;
        state->placeRows[count++] = (int16_t)i;
    }
    return count;
}

int32_t qdx_sch_FilteredPlaceIndex(const SchListState* state, int32_t row)
{
    if (!state || row < 0 || row >= SCH_PLACE_ROWS) return -1;
    return state->placeRows[row];
}

int32_t qdx_sch_FilterCategories(SchListState* state, const uint16_t* typed)
{
    if (!state) return 0;
    for (int16_t& r : state->categoryRows) r = -1;
    int32_t n = state->categoryCount < SCH_CATEGORY_ROWS ? state->categoryCount : SCH_CATEGORY_ROWS;
    int32_t count = 0;
    for (int32_t i = 0; i < n; i++) {
        uint16_t name[SCH_CATEGORY_NAME_CHARS + 1];
        std::memcpy(name, state->categories[i].name, sizeof state->categories[i].name);
        name[SCH_CATEGORY_NAME_CHARS] = 0;
        if (qdx_sch_NameMatchesTyped(name, typed)) state->categoryRows[count++] = (int16_t)i;
    }
    return count;
}

int32_t qdx_sch_FilteredCategoryIndex(const SchListState* state, int32_t row)
{
    if (!state || row < 0 || row >= SCH_CATEGORY_ROWS) return -1;
    return state->categoryRows[row];
}

int32_t qdx_sch_FilterResultsByName(const uint16_t* typed, SearchResult* results, int32_t count)
{
    if (!typed || !typed[0] || !results || count <= 0) return count;
    int32_t kept = 0;
    for (int32_t i = 0; i < count; i++) {
        uint16_t name[SCH_NAME_CHARS];
        std::memcpy(name, results[i].name, sizeof name);
        name[SCH_NAME_CHARS - 1] = 0;
        if (!qdx_sch_NameMatchesTyped(name, typed)) continue;
        if (kept != i) results[kept] = results[i];
        kept++;
    }
    return kept;
}
