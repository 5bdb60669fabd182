// The five-stroke table: the search for the entry a code prefix starts at, and the run of
// characters of every entry that begins with the prefix. The table is generated at build
// time (tools/imegen) into the byte layout of ime.h; every field is read with the byte helpers
// and every run is checked against the table's size, so a damaged table gives no list rather
// than a read past its end. The candidate list is handed out as 16-bit characters, so the
// table comes with its character array also as 16-bit values (the generator writes both): a
// pointer into the byte array would be neither aligned nor of the right type.
#include "input/ime.h"

#include "base/qdx_bytes.h"

#include <algorithm>
#include <cstring>

#include "ime_stroke_table.inc"

namespace {

struct Header {
    uint32_t entries;
    uint32_t chars;
};

bool ReadHeader(const StrokeTable* t, Header* h)
{
    if (!t || !t->data || !t->chars || t->size < IME_STROKE_HEADER_SIZE) return false;
    h->entries = qdx_core_GetLeU32(t->data);
    h->chars = qdx_core_GetLeU32(t->data + 4);
    uint64_t need = IME_STROKE_HEADER_SIZE + (uint64_t)h->entries * IME_STROKE_ENTRY_SIZE + (uint64_t)h->chars * 2;
    return need <= t->size;
}

const uint8_t* Entry(const StrokeTable* t, uint32_t i) { return t->data + IME_STROKE_HEADER_SIZE + (size_t)i * IME_STROKE_ENTRY_SIZE; }

// strcmp over the 6-byte code field, which need not be terminated in a damaged table.
int CompareCodes(const char* codes, const uint8_t* entry)
{
    return std::strncmp(codes, reinterpret_cast<const char*>(entry), IME_STROKE_MAX_CODES + 1);
}

bool BeginsWith(const uint8_t* entry, const char* codes, size_t len)
{
    return std::memcmp(entry, codes, len) == 0;
}

}  // namespace

StrokeTable qdx_ime_BuiltinStrokeTable()
{
    return StrokeTable{kStrokeTable, sizeof kStrokeTable, kStrokeChars};
}

int qdx_ime_FindStrokeEntry(const StrokeTable* table, const char* codes)
{
    Header h;
    if (!ReadHeader(table, &h) || !codes) return -1;
    if (h.entries == 0) return 0;
    uint32_t lo = 0, hi = h.entries - 1, probe = 0;
    int cmp = 0;
    while (lo <= hi) {
        probe = lo + (hi - lo) / 2;
        cmp = CompareCodes(codes, Entry(table, probe));
        if (cmp == 0) return (int)probe;
        if (cmp < 0) {
            if (probe == 0) break;
            hi = probe - 1;
        } else {
            lo = probe + 1;
        }
    }
    return (int)(cmp > 0 ? probe + 1 : probe);
}

const uint16_t* qdx_ime_LookupStrokeCandidates(const StrokeTable* table, const char* codes, int* count)
{
    *count = 0;
    Header h;
    if (!codes || !ReadHeader(table, &h)) return nullptr;
    size_t len = strnlen(codes, IME_STROKE_MAX_CODES + 1);
    if (len == 0 || len > IME_STROKE_MAX_CODES) return nullptr;
    int at = qdx_ime_FindStrokeEntry(table, codes);
    if (at < 0) return nullptr;
    uint32_t start = 0, total = 0;
    for (uint32_t i = (uint32_t)at; i < h.entries && BeginsWith(Entry(table, i), codes, len); ++i) {
        const uint8_t* e = Entry(table, i);
        uint32_t first = qdx_core_GetLeU16(e + 6), n = qdx_core_GetLeU16(e + 8);
        if (total == 0) start = first;
        else if (first != start + total) return nullptr;  // the runs must follow each other
        total += n;
    }
    if (total == 0 || (uint64_t)start + total > h.chars) return nullptr;
    *count = (int)total;
    return table->chars + start;
}

int qdx_ime_StrokeCount(uint16_t code)
{
    static_assert(sizeof kStrokeCountChars / sizeof kStrokeCountChars[0] == sizeof kStrokeCounts,
                  "one count per character");
    const uint16_t* end = kStrokeCountChars + sizeof kStrokeCounts;
    const uint16_t* at = std::lower_bound(kStrokeCountChars, end, code);
    return at != end && *at == code ? kStrokeCounts[at - kStrokeCountChars] : 0;
}
