// The region name dictionary "tatotblx.pak": the district index read at opening, one
// district's character table read at selection, one first character's data read at once and
// kept while lookups start with the same character.
//
// Nothing read from the file is trusted: the index must fit the file, a block and its table
// must lie inside it, and every pair, list offset and list is checked against the bytes that
// were actually read for the character, so a damaged file gives no followers, never a read
// past a buffer. A third character of 0 (a name that ends after the second character) counts
// for the one-character followers but is never written out, where it would cut the list.
#include <algorithm>
#include <cstring>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "input/ime.h"
#include "input/ime_internal.h"
#include "platform/qdx_plat.h"


namespace {

constexpr ImeDictionary kClosed{};

bool readAt(ImeDictionary* d, uint32_t offset, void* buf, uint32_t n, uint32_t* got)
{
    if (qdx_plat_FileSeek(d->file, offset, QDX_SEEK_SET) != 0) return false;
    int32_t r = qdx_plat_FileRead(d->file, buf, n);
    if (r < 0) return false;
    *got = (uint32_t)r;
    return true;
}

void forgetSelection(ImeDictionary* d)
{
    d->selection = -1;
    d->charCount = 0;
    d->cachedChar = 0;
    d->cachedEntry = -1;
    d->cachedBytes = 0;
}

// The index of the character entry of c in the selected table, or -1.
int findChar(const ImeDictionary* d, uint16_t c)
{
    int lo = 0, hi = (int)d->charCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        uint16_t v = qdx_core_GetLeU16(d->charTable + (size_t)mid * IME_DICT_CHAR_ENTRY_SIZE + IME_DICT_CH_CHAR);
        if (v == c) return mid;
        if (v < c) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

// Loads the data of the character entry e into charData; false when it lies outside the file.
bool loadChar(ImeDictionary* d, int e, uint16_t c)
{
    int32_t off = qdx_core_GetLeS32(d->charTable + (size_t)e * IME_DICT_CHAR_ENTRY_SIZE + IME_DICT_CH_DATA);
    int64_t at = (int64_t)d->dataArea + off;
    if (off < 0 || at >= d->size) return false;
    uint32_t want = (uint32_t)std::min<int64_t>((int64_t)IME_DICT_CHAR_DATA_MAX, d->size - at);
    uint32_t got = 0;
    if (!readAt(d, (uint32_t)at, d->charData, want, &got)) return false;
    d->cachedChar = c;
    d->cachedEntry = e;
    d->cachedBytes = got;
    return true;
}

uint16_t dataU16(const ImeDictionary* d, size_t byte) { return qdx_core_GetLeU16(d->charData + byte); }

}  // namespace

const ImeDictionary* qdx_ime_Dictionary()
{
    InputState* s = qdx_ime_State();
    return s ? &s->dict : &kClosed;
}

int qdx_ime_OpenNameDictionary(const char* path)
{
    qdx_ime_CloseNameDictionary();
    InputState* s = qdx_ime_State();
    if (!s) return IME_DICT_NO_MEMORY;
    ImeDictionary* d = &s->dict;
    QdxFile* f = path ? qdx_plat_FileOpen(path, QDX_FILE_READ) : nullptr;
    if (!f) return IME_DICT_CANNOT_OPEN;
    d->file = f;
    d->size = qdx_plat_FileSize(f);
    uint8_t h[IME_DICT_HEADER_SIZE];
    uint32_t got = 0;
    bool headerOk = readAt(d, 0, h, sizeof h, &got) && got == sizeof h &&
                    std::memcmp(h, IME_DICT_MAGIC, IME_DICT_MAGIC_SIZE) == 0;
    int32_t n = headerOk ? qdx_core_GetLeS32(h + IME_DICT_HDR_COUNT) : -1;
    // The index must lie inside the file: a count past it is damage, not a reason to allocate.
    if (n < 0 || (int64_t)IME_DICT_HEADER_SIZE + (int64_t)n * (int64_t)IME_DICT_INDEX_ENTRY_SIZE > d->size) {
        qdx_ime_CloseNameDictionary();
        return IME_DICT_BAD_HEADER;
    }
    forgetSelection(d);
    if (n == 0) return IME_DICT_OK;
    uint32_t bytes = (uint32_t)n * (uint32_t)IME_DICT_INDEX_ENTRY_SIZE;
    d->index = static_cast<uint8_t*>(qdx_plat_BigAlloc(bytes));
    if (!d->index) return IME_DICT_NO_MEMORY;  // the file stays open; no lookup finds anything
    if (!readAt(d, IME_DICT_HEADER_SIZE, d->index, bytes, &got) || got != bytes) {
        qdx_ime_CloseNameDictionary();
        return IME_DICT_BAD_HEADER;
    }
    d->indexCount = n;
    return IME_DICT_OK;
}

void qdx_ime_CloseNameDictionary()
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    ImeDictionary* d = &s->dict;
    if (d->file) qdx_plat_FileClose(d->file);
    if (d->index) qdx_plat_BigFree(d->index);
    d->file = nullptr;
    d->index = nullptr;
    d->indexCount = 0;
    d->size = 0;
    forgetSelection(d);
}

const uint8_t* qdx_ime_SelectDictionaryRegion(int32_t code)
{
    InputState* s = qdx_ime_State();
    if (!s) return nullptr;
    ImeDictionary* d = &s->dict;
    forgetSelection(d);
    if (!d->file || !d->index) return nullptr;
    int lo = 0, hi = d->indexCount - 1, found = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int32_t v = qdx_core_GetLeS32(d->index + (size_t)mid * IME_DICT_INDEX_ENTRY_SIZE + IME_DICT_IX_CODE);
        if (v == code) {
            found = mid;
            break;
        }
        if (v < code) lo = mid + 1;
        else hi = mid - 1;
    }
    if (found < 0) return nullptr;
    const uint8_t* entry = d->index + (size_t)found * IME_DICT_INDEX_ENTRY_SIZE;
    uint32_t block = qdx_core_GetLeU32(entry + IME_DICT_IX_OFFSET);
    uint32_t got = 0;
    if ((int64_t)block + (int64_t)IME_DICT_BLOCK_HEADER_SIZE > d->size ||
        !readAt(d, block, d->blockHeader, IME_DICT_BLOCK_HEADER_SIZE, &got) || got != IME_DICT_BLOCK_HEADER_SIZE)
        return nullptr;
    if (std::memcmp(d->blockHeader, IME_DICT_BLOCK_MAGIC, IME_DICT_MAGIC_SIZE) != 0) {
        qdx_ime_CloseNameDictionary();  // a block that is not one: nothing of this file is trusted any more
        return nullptr;
    }
    uint32_t m = qdx_core_GetLeU16(d->blockHeader + IME_DICT_BLK_COUNT);
    uint32_t entrySize = qdx_core_GetLeU16(d->blockHeader + IME_DICT_BLK_ENTRY_SIZE);
    // The entries are addressed with a stride of 12 bytes: any other size is a damaged block.
    if (entrySize != IME_DICT_CHAR_ENTRY_SIZE) return nullptr;
    int64_t area = (int64_t)block + IME_DICT_BLOCK_HEADER_SIZE + (int64_t)entrySize * m;
    if (area > d->size) return nullptr;
    uint32_t keep = std::min<uint32_t>(m, (uint32_t)(IME_DICT_CHAR_TABLE_MAX / entrySize));
    if (!readAt(d, block + (uint32_t)IME_DICT_BLOCK_HEADER_SIZE, d->charTable, keep * entrySize, &got) ||
        got != keep * entrySize)
        return nullptr;
    d->blockOffset = block;
    d->dataArea = (uint32_t)area;
    d->charCount = keep;
    d->selectedEntry = found;
    d->selection = 0;
    return entry + IME_DICT_IX_REGION;
}

int qdx_ime_GetNextCharCandidates(const uint16_t* text, int capacity, uint16_t* out, int* count)
{
    int found = 0;
    if (count) *count = 0;
    if (out && capacity > 0) out[0] = 0;
    InputState* s = qdx_ime_State();
    if (!s || !text || !out || capacity <= 1) return 0;
    ImeDictionary* d = &s->dict;
    if (!d->file || !d->index || d->selection != 0) return 0;
    int len = 0;
    while (len < 4 && text[len]) len++;
    if (len < 1 || len > 3) return 0;

    int e = text[0] == d->cachedChar && d->cachedEntry >= 0 ? d->cachedEntry : findChar(d, text[0]);
    if (e < 0) return 0;
    if (e != d->cachedEntry && !loadChar(d, e, text[0])) return 0;
    const uint8_t* entry = d->charTable + (size_t)e * IME_DICT_CHAR_ENTRY_SIZE;
    uint32_t storedPairs = qdx_core_GetLeU16(entry + IME_DICT_CH_PAIRS);
    uint32_t listPos = qdx_core_GetLeU16(entry + IME_DICT_CH_LISTPOS);
    // Only the pairs that were read take part.
    uint32_t q = std::min<uint32_t>(storedPairs, d->cachedBytes / 4);
    int room = capacity - 1;
    auto emit = [&](uint16_t c) {
        if (found < room) out[found] = c;
        found++;
    };

    if (len == 1) {
        ImeFollower* f = d->distinct;
        int distinct = 0;
        for (uint32_t p = 0; p < q; p++) {
            uint16_t second = dataU16(d, 4 * p);
            if (!second) continue;
            if (distinct > 0 && f[distinct - 1].c == second) {
                f[distinct - 1].n++;
                continue;
            }
            if (distinct == IME_DICT_DISTINCT_MAX) break;
            f[distinct++] = ImeFollower{second, 1};
        }
        // Most frequent first; a stable order keeps equal ones as the file has them.
        std::stable_sort(f, f + distinct, [](const ImeFollower& a, const ImeFollower& b) { return a.n > b.n; });
        for (int i = 0; i < distinct; i++) emit(f[i].c);
    } else if (len == 2) {
        uint32_t p = 0;
        while (p < q && dataU16(d, 4 * p) != text[1]) p++;
        for (; p < q && dataU16(d, 4 * p) == text[1]; p++) {
            uint16_t third = dataU16(d, 4 * p + 2);
            if (third) emit(third);
        }
    } else {
        uint32_t p = 0;
        while (p < q && !(dataU16(d, 4 * p) == text[1] && dataU16(d, 4 * p + 2) == text[2])) p++;
        size_t offsetAt = 4 * (size_t)listPos + 2 * p;
        if (p < q && offsetAt + 2 <= d->cachedBytes) {
            size_t lists = 4 * ((size_t)listPos + (storedPairs + 1) / 2);
            // A list that runs to the end of the data read ends there.
            for (size_t at = lists + 2 * (size_t)dataU16(d, offsetAt); at + 2 <= d->cachedBytes; at += 2) {
                uint16_t c = dataU16(d, at);
                if (!c) break;
                emit(c);
            }
        }
    }
    out[std::min(found, room)] = 0;
    if (count) *count = found;
    return std::min(found, room);
}
