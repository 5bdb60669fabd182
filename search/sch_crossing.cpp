// Road crossings in two levels: a road found by name (the session step over the name
// parts of the province's road-crossing file), then the roads that cross it, read from
// that road's crossing list. The road part of one block and the crossing list of one road
// stay loaded between calls, so looking at several crossings of a road reads nothing.
//
// A crossing list is stored plain: 16-byte records {x, y, name offset, initials offset}
// with the offsets counted from the list's start, then the texts. Every offset is checked
// against the loaded list before a text is read, and a text must end inside the list.
#include <cstring>

#include "base/qdx_bytes.h"
#include "search/sch_internal.h"

namespace {

// Returns either a session with rc set to SCH_OK, or null with the reason in rc. The session file
// is tested first, so having no session and having one of another kind give different codes.
SearchSession* crossingSession(MapDataStore* store, int32_t* rc)
{
    *rc = SCH_OK;
    if (!store || !store->search.sessionFile) {
        *rc = SCH_NO_DATA;
        return nullptr;
    }
    SearchSession* s = qdx_sch_Session(store);
    if (!s || store->search.sessionKind != SCH_SESSION_CROSSING) *rc = SCH_BAD_STATE;
    return *rc == SCH_OK ? s : nullptr;
}

// A UCS-2 text at an offset of the list, copied out aligned: false when it does not end
// inside the list.
bool listWideText(const SearchSession* s, int64_t at, uint16_t* out, int32_t cap)
{
    if (at < 0 || at >= (int64_t)s->listLength) return false;
    int32_t n = 0;
    // Whole 16-bit units are read, so an odd last byte of the list is left alone.
    for (int64_t p = at; p + 2 <= (int64_t)s->listLength; p += 2) {
        uint16_t c = qdx_core_GetLeU16(s->listArea + p);
        if (!c) {
            // A text longer than out is cut but still followed to its zero. With cap 4, a text of
            // 6 units stores 3 and a zero and returns true. When the result is false, out may lack
            // a terminator and must not be used.
            out[n < cap ? n : cap - 1] = 0;
            return true;
        }
        if (n < cap - 1) out[n++] = c;
    }
    return false;
}

// The result points into listArea, so it lasts until another list is loaded there.
const char* listText(const SearchSession* s, int64_t at)
{
    if (at < 0 || at >= (int64_t)s->listLength) return nullptr;
    const void* end = std::memchr(s->listArea + at, 0, (size_t)(s->listLength - at));
    return end ? (const char*)(s->listArea + at) : nullptr;
}

// Does no range check; block must already have passed the test in qdx_sch_LoadCrossingBlock.
int32_t blockRoads(const SearchSession* s, int32_t block)
{
    return qdx_core_GetLeS32(s->blocks + (size_t)block * SCH_CRS_BLOCK_SIZE + SCH_CBLK_ROADS);
}

}  // namespace

int32_t qdx_sch_LoadCrossingBlock(MapDataStore* store, SearchSession* s, int32_t block)
{
    // Block numbers start at 1, which leaves 0 free to mean that nothing is loaded in roadBlock
    // and listBlock.
    if (!s || block < 1 || block >= s->blockCount) return SCH_BAD_ARG;
    if (s->roadBlock == block) return SCH_OK;
    // The mark is cleared before the read because a failed read may leave the buffer half changed;
    // the next call then loads the block again instead of using it.
    s->roadBlock = 0;
    const uint8_t* e = s->blocks + (size_t)block * SCH_CRS_BLOCK_SIZE;
    int32_t roads = blockRoads(s, block);
    if (roads <= 0 || roads > 0xFFFF) return SCH_BAD_STATE;
    int32_t rc = qdx_sch_ReadPart(store, s, &s->scan, qdx_core_GetLeU32(e + SCH_CBLK_ROAD_OFFSET),
                                  qdx_core_GetLeU16(e + SCH_CBLK_ROAD_STORED), (uint32_t)roads * SCH_ROAD_RECORD_SIZE,
                                  s->buffer, s->bufferSize);
    if (rc != SCH_OK) return rc;
    s->roadBlock = block;
    // Road numbers count within a block, so a list that belongs to the previous block is forgotten
    // here.
    s->listRoad = -1;
    s->listBlock = 0;
    return SCH_OK;
}

int32_t qdx_sch_LoadCrossingList(MapDataStore* store, SearchSession* s, int32_t block, int32_t road)
{
    // The block is loaded first, even when the list may be in memory already, because callers go
    // on to read the road record from s->buffer.
    int32_t rc = qdx_sch_LoadCrossingBlock(store, s, block);
    if (rc != SCH_OK) return rc;
    if (s->listBlock == block && s->listRoad == road) return SCH_OK;
    if (road < 0 || road >= blockRoads(s, block)) return SCH_BAD_ARG;
    const uint8_t* r = s->buffer + (size_t)road * SCH_ROAD_RECORD_SIZE;
    uint32_t at = qdx_core_GetLeU32(r + SCH_ROAD_LIST_OFFSET), bytes = qdx_core_GetLeU32(r + SCH_ROAD_LIST_BYTES);
    s->listRoad = -1;
    s->listBlock = 0;
    // The end of the list is computed in 64 bits, so a large offset plus a large size cannot wrap
    // and pass. The size is also held to listAreaSize, since the bytes go straight into that area.
    if (bytes > s->listAreaSize || (int64_t)at + bytes > s->fileSize || !qdx_mdb_StreamRead(s->listArea, &s->scan, at, bytes))
        return SCH_BAD_STATE;
    // The length and the marks are set after the read has succeeded, so a failed load is not taken
    // for a loaded list later.
    s->listLength = bytes;
    s->listRoad = road;
    s->listBlock = block;
    return SCH_OK;
}

int32_t qdx_sch_CrossingSearchStep(MapDataStore* store, const void* keyword, int32_t keywordMode,
                                   int32_t regionCount, const int32_t* regions)
{
    if (!store || !store->search.sessionFile) return SCH_STEP_NO_SESSION;
    // The number of regions is refused here, before the array is passed on to the step.
    if (regionCount > SCH_MAX_REGION_CODES) return SCH_STEP_TOO_MANY_CODES;
    SearchSession* s = qdx_sch_Session(store);
    if (!s || store->search.sessionKind != SCH_SESSION_CROSSING) return SCH_STEP_WRONG_KIND;
    if (store->search.busyCount != 0) return SCH_STEP_BUSY;
    return qdx_sch_RunStep(store, s, keyword, keywordMode, regionCount, regions, 0, nullptr);
}

int32_t qdx_sch_GetCrossingRoad(MapDataStore* store, int32_t n, SearchResult* out)
{
    if (out) std::memset(out, 0, sizeof *out);
    int32_t rc;
    SearchSession* s = crossingSession(store, &rc);
    if (!s) return rc;
    // n counts the roads collected by the session's search steps. After a refusal here out holds
    // zeros.
    if (!out || n < 0 || n >= s->resultCount) return SCH_BAD_ARG;
    const SessionItem* it = &s->results[n];
    out->category = -1;
    out->x = it->x;
    out->y = it->y;
    out->district = it->district;
    qdx_sch_CopyWideText(it->name, out->name, sizeof out->name);
    // The packed location has the block in bits 8 to 23 and the road in bits 24 to 31. For
    // 0x05001200 that is block 18 and road 5; the block goes to location, and the road goes above
    // the 4 kind bits, as 0x50.
    out->location = (int32_t)((it->location >> 8) & 0xFFFF);
    out->kindWord = (int32_t)((it->location >> 24) << 4) | SCH_KIND_CROSSING_ROAD;
    return SCH_OK;
}

// Fills crossingHits with the matching positions in the road's list and returns how many there
// are; qdx_sch_GetCrossingItem then reads them by number. A null keyword matches every crossing.
int32_t qdx_sch_FindCrossingsOfRoad(MapDataStore* store, int32_t n, const void* keyword, int32_t text8)
{
    if (!store || !store->search.sessionFile) return SCH_STEP_NO_SESSION;
    SearchSession* s = qdx_sch_Session(store);
    if (!s || n < 0 || n >= s->resultCount) return SCH_STEP_BUSY;
    if (store->search.sessionKind != SCH_SESSION_CROSSING) return SCH_STEP_WRONG_KIND;
    uint32_t location = s->results[n].location;
    int32_t block = (int32_t)((location >> 8) & 0xFFFF), road = (int32_t)(location >> 24);
    if (qdx_sch_LoadCrossingList(store, s, block, road) != SCH_OK) return SCH_STEP_LIST_FAILED;

    char key8[64] = {0};
    uint16_t key16[SCH_NAME_CHARS] = {0};
    const void* key = nullptr;
    if (keyword && text8) {
        // key8 starts as zeros and at most 63 bytes are copied, so it stays terminated; a longer
        // keyword is cut.
        std::strncpy(key8, (const char*)keyword, 63);
        key = key8;
    } else if (keyword) {
        qdx_sch_CopyWideText((const uint16_t*)keyword, key16, sizeof key16);
        // Folding works on the local copy, so the caller's keyword is not changed.
        if (store->search.folding) qdx_sch_ToSimplified(key16);
        key = key16;
    }
    const uint8_t* r = s->buffer + (size_t)road * SCH_ROAD_RECORD_SIZE;
    int32_t crossings = qdx_core_GetLeS16(r + SCH_ROAD_CROSSINGS);
    int32_t fit = (int32_t)(s->listLength / SCH_CROSSING_SIZE);
    // The record's count is held to what the loaded bytes can contain: at 16 bytes each, a list of
    // 100 bytes gives at most 6 crossings.
    if (crossings > fit) crossings = fit;
    s->crossingHitCount = 0;
    for (int32_t i = 0; i < crossings; i++) {
        const uint8_t* c = s->listArea + (size_t)i * SCH_CROSSING_SIZE;
        bool match = true;
        if (key) {
            uint16_t name[1025];
            const void* text = nullptr;
            if (text8) text = listText(s, qdx_core_GetLeS32(c + 12));
            else if (listWideText(s, qdx_core_GetLeS32(c + 8), name, 1025)) text = name;
            // A text with a bad offset or no end is null here and counts as no match, so one
            // damaged entry does not stop the search.
            match = text && qdx_sch_MatchKeyword(text8 ? SCH_MATCH_TEXT : SCH_MATCH_WIDE, text, key, &s->params,
                                                 &store->search.folding, nullptr, nullptr);
        }
        if (!match) continue;
        // Matches beyond the session's slots are dropped without an error, so a result equal to
        // slots may be incomplete.
        if (s->crossingHitCount >= s->slots) break;
        s->crossingHits[s->crossingHitCount++] = i;
    }
    return s->crossingHitCount;
}

int32_t qdx_sch_GetCrossingItem(MapDataStore* store, int32_t n, SearchResult* out)
{
    if (out) std::memset(out, 0, sizeof *out);
    int32_t rc;
    SearchSession* s = crossingSession(store, &rc);
    if (!s) return rc;
    if (!out || n < 0 || n >= s->crossingHitCount) return SCH_BAD_ARG;
    // The hit is a position in the list that is loaded now, so loading another road's list changes
    // what it refers to.
    const uint8_t* c = s->listArea + (size_t)s->crossingHits[n] * SCH_CROSSING_SIZE;
    uint16_t name[SCH_NAME_CHARS];
    // The name is read before out is filled, so a damaged text returns SCH_BAD_STATE with out
    // still all zeros.
    if (!listWideText(s, qdx_core_GetLeS32(c + 8), name, SCH_NAME_CHARS)) return SCH_BAD_STATE;
    out->category = -1;
    out->x = qdx_core_GetLeS32(c);
    out->y = qdx_core_GetLeS32(c + 4);
    out->district = -1;
    qdx_sch_CopyWideText(name, out->name, sizeof out->name);
    out->location = -1;
    out->kindWord = SCH_KIND_CROSSING;
    return SCH_OK;
}
