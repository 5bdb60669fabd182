// The file layer under the map data store: reads at offsets, the windowed read stream of
// the search engine, block descrambling and zlib inflation, the sampled file check, and the
// ASCII-only path case helpers (GBK double-byte characters are stepped over whole).
//
// A stored block must inflate to exactly the inflated size its index states; anything
// else is a damaged block (209), so a short block never leaves stale bytes in the cache.
#include <cstring>
#include <zlib.h>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"

// All or nothing: a read that comes back shorter than n counts as failure, though the buffer may
// already hold part of the data. It moves the file's position, so callers sharing the handle
// cannot rely on where it stood.
bool qdx_mdb_FileReadAt(void* buffer, QdxFile* file, int64_t offset, uint32_t n)
{
    if (!file || offset < 0 || (!buffer && n)) return false;
    if (qdx_plat_FileSeek(file, offset, QDX_SEEK_SET) != 0) return false;
    if (n == 0) return true;
    return qdx_plat_FileRead(file, buffer, n) == (int32_t)n;
}

void qdx_mdb_CloseFile(QdxFile* file)
{
    if (file) qdx_plat_FileClose(file);
}

// The stream borrows the buffer and the file: both must outlive it, and the buffer must hold size
// bytes. Success is 1 and a bad argument 0.
int32_t qdx_mdb_StreamInit(uint8_t* buffer, QdxFile* file, uint32_t size, MdbStream* s)
{
    if (!s || !buffer || !file || size == 0) return 0;
    s->file = file;
    s->window = buffer;
    s->windowSize = size;
    // A negative start marks the window as empty, so the first fill has to read the file.
    s->windowStart = -1;
    s->windowBytes = 0;
    s->windowEnd = -1;
    return 1;
}

namespace {

bool windowCovers(const MdbStream* s, int64_t offset, uint32_t n)
{
    return s->windowStart >= 0 && offset >= s->windowStart && offset + n <= s->windowStart + s->windowBytes;
}

}  // namespace

// Reads the window that covers [offset, offset + n): the aligned window holding offset, or,
// when the request crosses that window's end, a window starting at the offset itself.
bool qdx_mdb_StreamFill(MdbStream* s, int64_t offset, uint32_t n)
{
    if (!s || !s->file || offset < 0 || n > s->windowSize) return false;
    if (windowCovers(s, offset, n)) return true;
    int64_t start = offset - offset % s->windowSize;
    // With a 4096-byte window, 100 bytes at 5000 load from 4096, but 200 bytes at 8100 would end
    // at 8300, past 8192, so the window starts at 8100 instead.
    if (offset + n > start + s->windowSize) start = offset;
    // Emptied before the seek, so a failed seek or read cannot leave old bounds describing
    // overwritten bytes.
    s->windowStart = -1;
    s->windowBytes = 0;
    if (qdx_plat_FileSeek(s->file, start, QDX_SEEK_SET) != 0) return false;
    int32_t got = qdx_plat_FileRead(s->file, s->window, s->windowSize);
    if (got < 0) return false;
    s->windowStart = start;
    s->windowBytes = (uint32_t)got;
    s->windowEnd = start + got;
    // A short read near the end of the file is no error in itself; the fill fails only if the
    // bytes asked for were not reached.
    return windowCovers(s, offset, n);
}

bool qdx_mdb_StreamRead(void* dst, MdbStream* s, int64_t offset, uint32_t n)
{
    if (!s || (!dst && n)) return false;
    uint8_t* out = (uint8_t*)dst;
    while (n > 0) {
        // Fill refuses more than one window at a time, so a long read goes in pieces: 10000 bytes
        // through a 4096-byte window take 4096, 4096 and 1808. If a later piece fails, dst keeps
        // the earlier ones.
        uint32_t piece = n < s->windowSize ? n : s->windowSize;
        if (!qdx_mdb_StreamFill(s, offset, piece)) return false;
        std::memcpy(out, s->window + (offset - s->windowStart), piece);
        out += piece;
        offset += piece;
        n -= piece;
    }
    return true;
}

// The pointer leads into the window itself, so it holds only until a later fill loads another
// range. n may not exceed the window size.
const uint8_t* qdx_mdb_StreamPeek(MdbStream* s, int64_t offset, uint32_t n)
{
    if (!qdx_mdb_StreamFill(s, offset, n)) return nullptr;
    return s->window + (offset - s->windowStart);
}

// Works in place, and n must be the full stored length because the key and the stride both derive
// from it. A variant outside 1 to 4 leaves the data as it is, as do the last n % 4 bytes.
void qdx_mdb_DescrambleBlock(uint8_t* buffer, uint32_t n, int32_t variant)
{
    if (!buffer || variant < 1 || variant > 4) return;
    uint32_t words = n / 4;
    if (words == 0) return;
    uint32_t k = words / MDB_SCRAMBLE_DIVISOR(variant);
    // A block with fewer words than the divisor would give a stride of 0, and the loops below
    // would never end.
    if (k < 1) k = 1;
    if (variant <= 2) {
        uint32_t key = MDB_SCRAMBLE_KEY32(variant, n);
        for (uint32_t w = 0; w < words; w += k)
            qdx_core_PutLeU32(buffer + 4 * w, qdx_core_GetLeU32(buffer + 4 * w) ^ key);
    } else {
        // These variants change just the first byte of each word they visit.
        uint8_t key = MDB_SCRAMBLE_KEY8(variant, n);
        for (uint32_t w = 0; w < words; w += k) buffer[4 * w] ^= key;
    }
}

namespace {

int32_t inflateExact(uint8_t* dst, uint32_t dstSize, const uint8_t* src, uint32_t n)
{
    // Goes in as the room in dst and comes back as the bytes written: a longer stream fails inside
    // zlib, a shorter one at the size comparison.
    uLongf outLen = dstSize;
    int zr = uncompress(dst, &outLen, src, n);
    if (zr != Z_OK || outLen != dstSize) return MDB_ERR_INFLATE;
    return MDB_OK;
}

}  // namespace

// temp must hold n bytes and is descrambled in place, so afterwards it no longer matches the file.
// After a failed inflate, dst may be partly written.
int32_t qdx_mdb_ReadBlockWithVariant(QdxFile* file, int64_t offset, uint8_t* dst, uint32_t dstSize, uint8_t* temp,
                                     uint32_t n, int32_t variant)
{
    if (!dst || !temp || n == 0 || dstSize == 0) return MDB_ERR_BAD_ARG;
    if (!qdx_mdb_FileReadAt(temp, file, offset, n)) return MDB_ERR_SHORT_READ;
    qdx_mdb_DescrambleBlock(temp, n, variant);
    return inflateExact(dst, dstSize, temp, n);
}

int32_t qdx_mdb_StreamReadBlock(int32_t variant, MdbStream* stream, int64_t offset, uint8_t* dst, uint32_t dstSize,
                                uint8_t* temp, uint32_t n)
{
    if (!dst || !temp || n == 0 || dstSize == 0) return MDB_ERR_BAD_ARG;
    if (!qdx_mdb_StreamRead(temp, stream, offset, n)) return MDB_ERR_SHORT_READ;
    qdx_mdb_DescrambleBlock(temp, n, variant);
    return inflateExact(dst, dstSize, temp, n);
}

// The caller supplies the length that sets the sample positions; it is not measured here. If a
// sample cannot be read in full, the check fails and value stays untouched.
bool qdx_mdb_FileSampleChecksum(QdxFile* file, uint32_t length, uint16_t* value)
{
    if (!file) return false;
    MdbSampleSum sum;
    qdx_mdb_SampleSumInit(&sum, length);
    uint8_t sample[MDB_SAMPLE_SIZE];
    uint32_t n = MDB_SAMPLE_LENGTH(length);
    for (uint32_t i = 0; i < MDB_SAMPLE_COUNT; i++) {
        uint32_t at = MDB_SAMPLE_OFFSET(length, i);
        if (!qdx_mdb_FileReadAt(sample, file, at, n)) return false;
        qdx_mdb_SampleSumAdd(&sum, at, sample, n);
    }
    if (value) *value = qdx_mdb_SampleSumValue(&sum);
    return true;
}

namespace {

void changeCase(char* path, bool upper)
{
    if (!path) return;
    for (int i = 0; i < 2048 && path[i]; i++) {
        unsigned char c = (unsigned char)path[i];
        if (c & 0x80) {
            // First byte of a GBK double-byte character: leave both bytes alone.
            if (path[i + 1]) i++;
            continue;
        }
        if (upper && c >= 'a' && c <= 'z') path[i] = (char)(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') path[i] = (char)(c + 32);
    }
}

int foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

void qdx_mdb_PathToLower(char* path) { changeCase(path, false); }
void qdx_mdb_PathToUpper(char* path) { changeCase(path, true); }

int32_t qdx_mdb_CompareFileName(const char* a, const char* b, bool exact)
{
    // A null name sorts before any other, and two nulls are equal.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (size_t i = 0;; i++) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whatever the sign of char.
        int ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (!exact) {
            ca = foldAscii((unsigned char)ca);
            cb = foldAscii((unsigned char)cb);
        }
        // Where one name ends first, its 0 is the smaller byte, so a prefix sorts first and
        // neither string is read past its end.
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

int32_t qdx_mdb_CompareNoCase(const char* a, const char* b) { return qdx_mdb_CompareFileName(a, b, false); }
