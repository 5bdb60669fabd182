// The search session: opening a province's point-of-interest or road-crossing file, laying
// out the session's one arena block, closing it (the one place that waits for a running
// step), reading hits out, and loading a block's item and text parts for details.
//
// The file's header, tables and block entries are not trusted: the tables must lie inside
// the file, block numbers inside the block table, and every part, stored and inflated
// together, inside the session's block buffer, before anything is read or inflated. A file
// that fails these checks at opening gives 211 and the session stays closed.
#include <cstdio>
#include <cstring>
#include <new>

#include "base/qdx_bytes.h"
#include "mapdata/mdb_format.h"
#include "platform/plat_time.h"
#include "search/sch_internal.h"

namespace {

// Our own bounds on what a file may ask for: the parts of a block are at most 64 KB
// stored and inflated, so a buffer far beyond that is a damaged header, not a big file.
const int64_t kMaxBufferBytes = 8 << 20;
// Limit on the list area a crossing file's header may ask for. A POI session keeps this size at
// zero.
const int64_t kMaxListArea = 16 << 20;
// The index header's entry and posting capacities are checked against these two limits before they
// size the posting sets. A larger value fails the opening, while a negative one is taken as zero.
const int32_t kMaxEntryCapacity = 256;       // one entry per character position
const int32_t kMaxPostingCapacity = 1 << 22;
// Limit on the caller's slot count. Each slot costs two SessionItems and a score-order entry, and
// a crossing session adds one more integer.
const int32_t kMaxSlots = 100000;
const uint32_t kDirectoryBytes = SCH_INDEX_DIR_COUNT * SCH_INDEX_DIR_ENTRY;
const int kCloseWaits = 11;
const uint32_t kCloseWaitMs = 100;

// Rounds up to a multiple of eight, so 13 becomes 16 and 16 stays 16. This keeps each part of the
// arena block aligned for the structures placed in it.
uint32_t align8(uint64_t n) { return (uint32_t)((n + 7) & ~7ull); }

bool inFile(const SearchSession* s, int64_t offset, int64_t n)
{
    // The subtraction comes after offset is known to be no greater than the file size, so no sum
    // can overflow. In a file of 100 bytes, offset 90 with length 20 fails because only 10 bytes
    // remain.
    return offset >= 0 && n >= 0 && offset <= s->fileSize && n <= s->fileSize - offset;
}

// Byte offsets from the start of the arena block. Parts that a session kind does not use stay 0,
// which is the session structure's own offset, so they must not be turned into pointers.
struct Layout {
    uint32_t total;
    uint32_t groups, blocks, buffer, results, saved, order, scanWindow, detailWindow;
    uint32_t directory, sets[SCH_INDEX_SETS], listArea, hits;
};

// Adds up the parts in order behind the SearchSession itself. It only plans: OpenSession allocates
// the total and turns the offsets into pointers. The counts in s must have passed the header
// checks first.
Layout planLayout(const SearchSession& s, int32_t entryCap, int32_t postingCap, uint32_t listArea)
{
    Layout l{};
    uint64_t at = align8(sizeof(SearchSession));
    // Returns the current offset and moves on by the rounded size. The running sum is 64 bits
    // wide, so a total beyond 32 bits is noticed at the end instead of wrapping.
    auto take = [&](uint64_t n) {
        uint32_t here = (uint32_t)at;
        at += align8(n);
        return here;
    };
    uint32_t groupBytes = s.kind == SCH_SESSION_POI ? SCH_POI_GROUP_SIZE : SCH_CRS_GROUP_SIZE;
    uint32_t blockBytes = s.kind == SCH_SESSION_POI ? SCH_POI_BLOCK_SIZE : SCH_CRS_BLOCK_SIZE;
    l.groups = take((uint64_t)s.groupCount * groupBytes);
    l.blocks = take((uint64_t)s.blockCount * blockBytes);
    l.buffer = take(s.bufferSize);
    l.results = take((uint64_t)s.slots * sizeof(SessionItem));
    l.saved = take((uint64_t)s.slots * sizeof(SessionItem));
    l.order = take((uint64_t)s.slots * 4);
    l.scanWindow = take(SCH_STREAM_WINDOW);
    l.detailWindow = take(SCH_STREAM_WINDOW);
    if (s.indexInUse) {
        l.directory = take(kDirectoryBytes);
        for (uint32_t i = 0; i < SCH_INDEX_SETS; i++) l.sets[i] = take((uint64_t)qdx_sch_PostingSetSize(entryCap, postingCap));
    }
    if (s.kind == SCH_SESSION_CROSSING) {
        l.listArea = take(listArea);
        l.hits = take((uint64_t)s.slots * 4);
    }
    // A total of 0 means the plan does not fit 32 bits; the caller then reports SCH_NO_MEMORY
    // without allocating.
    l.total = at > 0xFFFFFFF0u ? 0 : (uint32_t)at;
    return l;
}

void closeFile(MapDataStore* store)
{
    if (store->search.sessionFile) qdx_mdb_CloseFile(store->search.sessionFile);
    store->search.sessionFile = nullptr;
}

}  // namespace

SearchSession* qdx_sch_Session(MapDataStore* store)
{
    return store ? (SearchSession*)store->search.sessionBuffer : nullptr;
}

// Everything is checked and read before the store is changed, so each failure only has to release
// the file and, once allocated, the block. The caller sees no half-open session.
int32_t qdx_sch_OpenSession(MapDataStore* store, const SearchSessionParams* params, int32_t kind)
{
    if (!store) return SCH_NO_DATA;
    if (store->search.sessionFile) return SCH_BAD_STATE;
    if (!params || params->slots <= 0 || params->slots > kMaxSlots) return SCH_BAD_ARG;
    // The file number is the district without its last four digits: 440300 gives 44. Both 852000
    // and 853000 give 85, so those regions share a file and the step has to tell them apart by
    // their codes.
    int32_t province = params->district > 0 ? params->district / 10000 : params->district;
    char name[32];
    std::snprintf(name, sizeof name, kind == SCH_SESSION_POI ? "POI%02d.TLF" : "RDCRS%02d.TLF", (int)province);
    QdxFile* f = qdx_mdb_OpenCheckedDataFile(store, name, QDX_FILE_READ, 1);
    if (!f) return SCH_NO_DATA;

    // The session is first built on the stack, because its header values decide how large the
    // arena block must be. It is copied into the block later.
    SearchSession s{};
    s.kind = kind;
    s.fileSize = qdx_plat_FileSize(f);
    s.variant = (int8_t)store->header[MDB_HDR_SCRAMBLE_VARIANT];
    s.slots = params->slots;
    uint32_t headerBytes = kind == SCH_SESSION_POI ? SCH_POI_HEADER_SIZE : SCH_CRS_HEADER_SIZE;
    if (!qdx_mdb_FileReadAt(s.header, f, 0, headerBytes)) {
        qdx_mdb_CloseFile(f);
        return SCH_BAD_STATE;
    }
    const uint8_t* h = s.header;
    uint32_t groupBytes = kind == SCH_SESSION_POI ? SCH_POI_GROUP_SIZE : SCH_CRS_GROUP_SIZE;
    uint32_t blockBytes = kind == SCH_SESSION_POI ? SCH_POI_BLOCK_SIZE : SCH_CRS_BLOCK_SIZE;
    // Both session kinds keep these fields at the same header offsets, so the POI names serve
    // crossing files too.
    int32_t groupAt = qdx_core_GetLeS32(h + SCH_POI_GROUP_TABLE), blockAt = qdx_core_GetLeS32(h + SCH_POI_BLOCK_TABLE);
    s.groupCount = qdx_core_GetLeS32(h + SCH_POI_GROUP_COUNT);
    s.blockCount = qdx_core_GetLeS32(h + SCH_POI_BLOCK_COUNT);
    // The terms are added in 64 bits, so large values in the header cannot wrap around into a size
    // that looks acceptable.
    int64_t buffer = (int64_t)qdx_core_GetLeS32(h + SCH_POI_BUFFER_TERM1) + qdx_core_GetLeS32(h + SCH_POI_BUFFER_TERM2);
    int64_t listArea = 0;
    if (kind == SCH_SESSION_POI) buffer += qdx_core_GetLeS32(h + SCH_POI_BUFFER_TERM3);
    else listArea = qdx_core_GetLeS32(h + SCH_CRS_LIST_AREA);
    // At least one block entry is needed because entry 0 is not a block. The upper limit of
    // 0x10000 keeps every block number within the 16 bits it has in a packed location.
    bool ok = s.groupCount >= 0 && s.groupCount <= 0xFFFF && s.blockCount >= 1 && s.blockCount <= 0x10000 &&
              inFile(&s, groupAt, (int64_t)s.groupCount * groupBytes) &&
              inFile(&s, blockAt, (int64_t)s.blockCount * blockBytes) && buffer > 0 && buffer <= kMaxBufferBytes &&
              listArea >= 0 && listArea <= kMaxListArea;
    // Rounded up to a multiple of four, so 1001 becomes 1004. The value is used only if the checks
    // above passed.
    s.bufferSize = (uint32_t)((buffer + 3) & ~3ll);

    int32_t entryCap = 0, postingCap = 0;
    // The index is read only when the file has one and the caller wants it. From then on a bad
    // index fails the whole opening; there is no fallback to scanning.
    if (ok && kind == SCH_SESSION_POI && qdx_core_GetLeS32(h + SCH_POI_INDEX_PRESENT) > 0 && params->useIndex) {
        s.indexBase = qdx_core_GetLeS32(h + SCH_POI_INDEX_OFFSET);
        ok = inFile(&s, s.indexBase, SCH_INDEX_HEADER_SIZE) &&
             qdx_mdb_FileReadAt(s.indexHeader, f, s.indexBase, SCH_INDEX_HEADER_SIZE);
        entryCap = qdx_core_GetLeS32(s.indexHeader + SCH_IX_ENTRY_CAPACITY);
        postingCap = qdx_core_GetLeS32(s.indexHeader + SCH_IX_POSTING_CAPACITY);
        if (ok && (entryCap > kMaxEntryCapacity || postingCap > kMaxPostingCapacity)) ok = false;
        if (entryCap < 0) entryCap = 0;
        if (postingCap < 0) postingCap = 0;
        s.indexInUse = ok;
    }
    if (!ok) {
        qdx_mdb_CloseFile(f);
        return SCH_BAD_STATE;
    }

    Layout l = planLayout(s, entryCap, postingCap, (uint32_t)listArea);
    uint8_t* block = l.total ? (uint8_t*)qdx_mdb_Alloc(store, l.total) : nullptr;
    if (!block) {
        qdx_mdb_CloseFile(f);
        return SCH_NO_MEMORY;
    }
    // Zeroing gives the counters and every item a defined start, so no part needs its own
    // initialisation to be empty.
    std::memset(block, 0, l.total);
    // The session sits at the very start of the block, so freeing the session pointer releases all
    // its parts. The part pointers are set only now because they depend on the block's address.
    SearchSession* m = new (block) SearchSession(s);
    m->groups = block + l.groups;
    m->blocks = block + l.blocks;
    m->buffer = block + l.buffer;
    m->results = (SessionItem*)(block + l.results);
    m->saved = (SessionItem*)(block + l.saved);
    m->scoreOrder = (int32_t*)(block + l.order);
    // Minus one means there is no resume position, so a scan starts at the first group.
    m->resumeGroup = m->resumeBlock = m->resumeRecord = -1;
    m->roadBlock = 0;
    m->listBlock = 0;
    m->listRoad = -1;
    ok = qdx_mdb_FileReadAt(m->groups, f, groupAt, (uint32_t)s.groupCount * groupBytes) &&
         qdx_mdb_FileReadAt(m->blocks, f, blockAt, (uint32_t)s.blockCount * blockBytes);
    if (ok && m->indexInUse) {
        // Exactly SCH_INDEX_DIR_COUNT entries are read below, so the header copy is made to state
        // that number whatever the file said.
        qdx_core_PutLeS32(m->indexHeader + SCH_IX_DIR_ENTRIES, SCH_INDEX_DIR_COUNT);
        m->directory = block + l.directory;
        // The directory offset is relative to the index, not to the file, and is checked again
        // after the addition.
        int64_t dirAt = m->indexBase + qdx_core_GetLeS32(m->indexHeader + SCH_IX_DIRECTORY);
        ok = inFile(m, dirAt, kDirectoryBytes) && qdx_mdb_FileReadAt(m->directory, f, dirAt, kDirectoryBytes);
        for (uint32_t i = 0; i < SCH_INDEX_SETS; i++) qdx_sch_InitPostingSet(block + l.sets[i], entryCap, postingCap, &m->sets[i]);
    }
    if (!ok) {
        qdx_mdb_Free(store, block);
        qdx_mdb_CloseFile(f);
        return SCH_BAD_STATE;
    }
    if (kind == SCH_SESSION_CROSSING) {
        m->listArea = block + l.listArea;
        m->listAreaSize = (uint32_t)listArea;
        m->crossingHits = (int32_t*)(block + l.hits);
    }
    // The parameters are copied, so the caller's structure may go away, but the callbacks in it
    // must stay usable until the session closes.
    m->params = *params;
    // Scan and detail reads have separate windows, so loading a hit's details does not disturb the
    // window the scan reads through.
    qdx_mdb_StreamInit(block + l.scanWindow, f, SCH_STREAM_WINDOW, &m->scan);
    qdx_mdb_StreamInit(block + l.detailWindow, f, SCH_STREAM_WINDOW, &m->detail);
    // This points into the store, so each step's change of the flag is seen by the store as well.
    // The store must outlive the session.
    m->folding = &store->search.folding;
    // Set last, together with the buffer: a non-null sessionFile is what the other entry points
    // take as an open session.
    store->search.sessionFile = f;
    store->search.sessionBuffer = m;
    store->search.sessionKind = kind;
    return SCH_OK;
}

int32_t qdx_sch_OpenPoiSession(MapDataStore* store, const SearchSessionParams* params)
{
    return qdx_sch_OpenSession(store, params, SCH_SESSION_POI);
}

int32_t qdx_sch_OpenCrossingSession(MapDataStore* store, const SearchSessionParams* params)
{
    return qdx_sch_OpenSession(store, params, SCH_SESSION_CROSSING);
}

// Safe to call with nothing open. On SCH_BUSY the session stays open and the stop request stays
// set, so the step ends soon and closing can be tried again. From inside a step's callback it can
// only return SCH_BUSY, since that step cannot finish while it waits.
int32_t qdx_sch_CloseSearchSession(MapDataStore* store)
{
    if (!store || !store->search.sessionFile) return SCH_OK;
    for (int waits = 0; store->search.busyCount != 0; waits++) {
        if (waits >= kCloseWaits) return SCH_BUSY;
        if (!store->search.stopRequest) store->search.stopRequest = 1;
        qdx_plat_Sleep(kCloseWaitMs);
    }
    if (store->search.sessionBuffer) qdx_mdb_Free(store, store->search.sessionBuffer);
    store->search.sessionBuffer = nullptr;
    closeFile(store);
    store->search.sessionKind = SCH_SESSION_NONE;
    return SCH_OK;
}

int32_t qdx_sch_CloseCrossingSession(MapDataStore* store) { return qdx_sch_CloseSearchSession(store); }

// The stored bytes go to the end of the room and the inflated bytes to its start. With room 1000,
// stored 300 and inflated 600, they use 700 to 999 and 0 to 599. Requiring the sum to fit keeps
// the two from overlapping.
int32_t qdx_sch_ReadPart(MapDataStore* store, SearchSession* s, MdbStream* stream, uint32_t offset, uint32_t stored,
                         uint32_t inflated, uint8_t* dst, uint32_t room)
{
    if (stored == 0 || inflated == 0 || (uint64_t)stored + inflated > room || !inFile(s, offset, stored))
        return SCH_BAD_STATE;
    return qdx_mdb_StreamReadBlock(s->variant, stream, offset, dst, inflated, dst + room - stored, stored);
}

// Reads the variable-length record at an offset and gives the offset of the following one in next.
// The text is not copied: it points into the part and lasts only until the buffer is filled again.
bool qdx_sch_ReadNameRecord(const uint8_t* part, uint32_t length, uint32_t at, PoiNameRecord* out)
{
    if ((uint64_t)at + SCH_NAME_HEAD_SIZE > length) return false;
    const uint8_t* r = part + at;
    int32_t tb = qdx_core_GetLeS16(r + SCH_NAME_TEXT_BYTES), wb = qdx_core_GetLeS16(r + SCH_NAME_WIDE_BYTES);
    if (tb <= 0 || tb > (int32_t)SCH_NAME_MAX_BYTES || wb <= 0 || wb > (int32_t)SCH_NAME_MAX_BYTES || (wb & 1))
        return false;
    uint64_t end = (uint64_t)at + SCH_NAME_HEAD_SIZE + tb + wb;
    if (end > length) return false;
    const uint8_t* text = r + SCH_NAME_HEAD_SIZE;
    const uint8_t* wide = text + tb;
    // Both texts must end inside their lengths, so nothing reads on past the record.
    if (text[tb - 1] != 0 || wb < 2 || wide[wb - 1] != 0 || wide[wb - 2] != 0) return false;
    out->x = qdx_core_GetLeS32(r + SCH_NAME_X);
    out->y = qdx_core_GetLeS32(r + SCH_NAME_Y);
    out->location = qdx_core_GetLeU32(r + SCH_NAME_LOCATION);
    out->text = (const char*)text;
    int32_t chars = wb / 2;
    // Read unit by unit because a text of odd length leaves the wide name at an odd address.
    for (int32_t i = 0; i < chars; i++) out->name[i] = qdx_core_GetLeU16(wide + 2 * i);
    out->name[chars] = 0;
    out->next = (uint32_t)end;
    return true;
}

// Returns 1 when the block's item part is in the buffer and 0 otherwise. The last block loaded is
// remembered, so reading several hits of one block reads the file once.
int32_t qdx_sch_LoadPoiBlock(MapDataStore* store, SearchSession* s, int32_t block)
{
    if (!s || block < 1 || block >= s->blockCount) return 0;
    if (s->itemBlock == block) return 1;
    // The old block is forgotten before reading, since even a failed read may have overwritten the
    // buffer.
    s->itemBlock = 0;
    s->textPart = nullptr;
    s->textLength = 0;
    const uint8_t* e = s->blocks + (size_t)block * SCH_POI_BLOCK_SIZE;
    uint32_t itemLength = qdx_core_GetLeU16(e + SCH_BLK_ITEM_LENGTH);
    if (qdx_sch_ReadPart(store, s, &s->detail, qdx_core_GetLeU32(e + SCH_BLK_ITEM_OFFSET),
                         qdx_core_GetLeU16(e + SCH_BLK_ITEM_STORED), itemLength, s->buffer, s->bufferSize) != SCH_OK)
        return 0;
    int32_t textStored = qdx_core_GetLeS32(e + SCH_BLK_TEXT_STORED), textLength = qdx_core_GetLeS32(e + SCH_BLK_TEXT_LENGTH);
    // The text part starts at the next multiple of four after the items: 1001 item bytes put it at
    // 1004. It may reuse the space of the stored item bytes, which are no longer needed. If it
    // fails, the block still counts as loaded, with textPart null.
    uint32_t textAt = (itemLength + 3) & ~3u;
    if (textStored > 0 && textLength > 0 && textAt < s->bufferSize &&
        qdx_sch_ReadPart(store, s, &s->detail, qdx_core_GetLeU32(e + SCH_BLK_TEXT_OFFSET), (uint32_t)textStored,
                         (uint32_t)textLength, s->buffer + textAt, s->bufferSize - textAt) == SCH_OK) {
        s->textPart = s->buffer + textAt;
        s->textLength = textLength;
    }
    s->itemBlock = block;
    return 1;
}

// Each failure returns before out is touched, and the score is left alone on success, so an entry
// of the result list can be filled in place. A null out only checks the item and leaves its block
// loaded.
int32_t qdx_sch_LoadPoiItem(MapDataStore* store, SearchSession* s, int32_t block, int32_t item, SessionItem* out)
{
    if (!s || block < 1 || block >= s->blockCount) return SCH_BAD_ARG;
    const uint8_t* e = s->blocks + (size_t)block * SCH_POI_BLOCK_SIZE;
    if (item < 0 || item >= qdx_core_GetLeS32(e + SCH_BLK_RECORDS)) return SCH_BAD_ARG;
    if (!qdx_sch_LoadPoiBlock(store, s, block)) return SCH_BAD_STATE;
    uint32_t itemLength = qdx_core_GetLeU16(e + SCH_BLK_ITEM_LENGTH);
    if ((uint64_t)(item + 1) * SCH_ITEM_SIZE > itemLength) return SCH_BAD_STATE;
    if (!out) return SCH_OK;
    const uint8_t* r = s->buffer + (size_t)item * SCH_ITEM_SIZE;
    out->x = qdx_core_GetLeS32(r + SCH_ITEM_X);
    out->y = qdx_core_GetLeS32(r + SCH_ITEM_Y);
    std::memset(out->name, 0, sizeof out->name);
    int64_t nameAt = (int64_t)qdx_core_GetLeS32(r + SCH_ITEM_TEXT_OFFSET) + qdx_core_GetLeS16(r + SCH_ITEM_NAME_OFFSET);
    int64_t nameChars = r[SCH_ITEM_NAME_BYTES] / 2;
    // The name ends at its own length, the room in out, the end of the item part or a zero unit,
    // whichever comes first. The earlier memset supplies the terminator.
    for (int64_t i = 0; i < nameChars && i < SCH_NAME_CHARS - 1 && nameAt >= 0 && nameAt + 2 * i + 2 <= itemLength; i++) {
        uint16_t c = qdx_core_GetLeU16(s->buffer + nameAt + 2 * i);
        if (!c) break;
        out->name[i] = c;
    }
    out->text[0] = 0;
    out->category = (int32_t)qdx_core_GetLeU32(r + SCH_ITEM_CATEGORY);
    out->district = qdx_core_GetLeS32(r + SCH_ITEM_DISTRICT);
    // Packs the place as block in bits 8 to 23 and item from bit 24, above a low byte of 0xFF.
    // Block 3, item 5 gives 0x050003FF, which GetPoiResult takes apart again.
    out->location = 0xFFu | ((uint32_t)block << 8) | ((uint32_t)item << 24);
    return SCH_OK;
}

int32_t qdx_sch_GetPoiResult(MapDataStore* store, int32_t n, SearchResult* out)
{
    if (out) std::memset(out, 0, sizeof *out);
    if (!store || !store->search.sessionFile) return SCH_NO_DATA;
    SearchSession* s = qdx_sch_Session(store);
    if (!s || store->search.sessionKind != SCH_SESSION_POI) return SCH_BAD_STATE;
    if (!out || n < 0 || n >= s->resultCount) return SCH_BAD_ARG;
    // Results stay in the order they were found; score order is only a list of positions, so n
    // goes through it when that order was asked for.
    SessionItem* item = &s->results[s->params.orderByScore == 1 ? s->scoreOrder[n] : n];
    int32_t block = (int32_t)((item->location >> 8) & 0xFFFF), index = (int32_t)(item->location >> 24);
    // Zero category and x mark an item not loaded yet. It is filled in the result list itself, so
    // a second read of the same hit needs no load.
    if (item->category == 0 && item->x == 0) {
        // A hit of the name index knows only its place; a failed load reads out empty.
        uint32_t location = item->location;
        if (qdx_sch_LoadPoiItem(store, s, block, index, item) != SCH_OK) item->location = location;
    }
    out->category = item->category;
    out->x = item->x;
    out->y = item->y;
    out->district = item->district;
    qdx_sch_CopyWideText(item->name, out->name, sizeof out->name);
    out->location = block;
    // The item number sits above the four kind bits, so item 5 contributes 0x50. The block travels
    // separately in location.
    out->kindWord = (index << 4) | SCH_KIND_POI_SESSION;
    return SCH_OK;
}
