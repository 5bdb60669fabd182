// The arena: a two-ended allocator over one caller's buffer. Cached map blocks come from
// the bottom, temporary and foreign buffers from the top, so the free space stays one gap
// in the middle that the block cache widens by freeing and moving blocks.
//
// The descriptor table is kept in address order: bottom blocks, exactly one gap
// descriptor, then top blocks. Blocks are whole multiples of 8 bytes (not 4) so that a
// caller's record with pointers or doubles is aligned on a 64-bit host. Every operation
// that adds a descriptor first checks the table has room: a full table is 103, never a
// write past it. The busy flag is atomic: the planner thread and the UI thread both come
// here.
#include <cstring>
#include <new>

#include "mapdata/mdb.h"
#include "mapdata/mdb_internal.h"
#include "platform/plat_time.h"

namespace {

const uint32_t ALIGN = 8;

// Rounds up to a multiple of ALIGN, which must be a power of two for the mask to work: 13 becomes
// 16, and 16 stays 16.
uintptr_t alignUp(uintptr_t v) { return (v + ALIGN - 1) & ~(uintptr_t)(ALIGN - 1); }

// Binary search for an exact block start among descriptors [lo, hi).
int32_t searchBlocks(const Arena* a, int32_t lo, int32_t hi, const uint8_t* p)
{
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        const uint8_t* q = a->blocks[mid].ptr;
        if (q == p) return mid;
        if (q < p) lo = mid + 1;
        else hi = mid;
    }
    return -1;
}

// Closes the slot and keeps the gap index on the gap descriptor when the removed one lay before
// it. The gap's bounds and size are left alone.
void removeDescriptor(Arena* a, int32_t i)
{
    std::memmove(&a->blocks[i], &a->blocks[i + 1], (size_t)(a->used - i - 1) * sizeof(ArenaBlock));
    a->used--;
    if (i < a->gap) a->gap--;
}

bool insertDescriptor(Arena* a, int32_t at, const ArenaBlock& b)
{
    if (a->used >= a->capacity) return false;
    std::memmove(&a->blocks[at + 1], &a->blocks[at], (size_t)(a->used - at) * sizeof(ArenaBlock));
    a->blocks[at] = b;
    a->used++;
    // Inserting at the gap's own index puts the block in front of it, so the gap moves up by one;
    // inserting at gap + 1 leaves it in place.
    if (at <= a->gap) a->gap++;
    return true;
}

// Merges the gap with the unused descriptors directly around it; the caller must hold the busy
// flag. No block bytes move, and a freed block behind a used one waits until that one is freed
// too. A freed block of 24 bytes, a gap of 40 and a freed block of 8 become one gap of 72, with
// two descriptors fewer.
void compactLocked(Arena* a, int32_t owner)
{
    int32_t lo = a->gap, hi = a->gap;
    while (lo > 0 && a->blocks[lo - 1].state != MDB_BLOCK_USED) lo--;
    while (hi + 1 < a->used && a->blocks[hi + 1].state != MDB_BLOCK_USED) hi++;
    if (lo == hi) return;
    uint8_t* start = a->blocks[lo].ptr;
    uint8_t* end = a->blocks[hi].ptr + a->blocks[hi].size;
    // Built before the descriptors are shifted, because the shift can overwrite the ones its
    // bounds come from.
    ArenaBlock gap{start, (uint32_t)(end - start), (int16_t)owner, MDB_BLOCK_GAP};
    std::memmove(&a->blocks[lo + 1], &a->blocks[hi + 1], (size_t)(a->used - hi - 1) * sizeof(ArenaBlock));
    a->used = (uint16_t)(a->used - (hi - lo));
    a->blocks[lo] = gap;
    a->gap = (uint16_t)lo;
    a->gapStart = start;
    a->gapEnd = end;
    a->gapSize = gap.size;
}

}  // namespace

// Lays out the buffer as the Arena record, the descriptor table and then the data area, which
// begins as one gap. A buffer too small for any data is refused before a byte of it is written.
int32_t qdx_mdb_ArenaInit(void* buffer, uint32_t size, int32_t capacity)
{
    if (!buffer || capacity <= 0 || capacity > 0xFFFF) return MDB_ERR_ARENA_INIT;
    uintptr_t base = (uintptr_t)buffer;
    uintptr_t table = alignUp(base + sizeof(Arena));
    uintptr_t data = alignUp(table + (uintptr_t)capacity * sizeof(ArenaBlock));
    // The end is rounded down, so blocks cut from the top in multiples of 8 start aligned: an end
    // at 5005 becomes 5000.
    uintptr_t end = (base + size) & ~(uintptr_t)(ALIGN - 1);
    if (data >= end) return MDB_ERR_ARENA_INIT;
    std::memset(buffer, 0, size);
    Arena* a = new (buffer) Arena{};
    a->buffer = (uint8_t*)buffer;
    a->total = size;
    a->capacity = (uint16_t)capacity;
    a->blocks = (ArenaBlock*)table;
    a->used = 1;
    a->gap = 0;
    a->busy.store(0);
    a->gapStart = (uint8_t*)data;
    a->gapEnd = (uint8_t*)end;
    a->gapSize = (uint32_t)(end - data);
    a->blocks[0] = ArenaBlock{a->gapStart, a->gapSize, -1, MDB_BLOCK_GAP};
    return MDB_OK;
}

// Takes the busy flag or gives up once the requested sleeps add up to more than 2000 ms. The flag
// is not re-entrant: a holder that enters again waits for itself until the time-out, so code
// already inside calls compactLocked and not qdx_mdb_ArenaCompact.
int32_t qdx_mdb_ArenaEnter(int32_t owner, Arena* a)
{
    uint32_t slept = 0;
    for (;;) {
        uint16_t expected = 0;
        if (a->busy.compare_exchange_strong(expected, 1)) break;
        // The wait depends on the owner and on the time already slept. Owner 100 sleeps 3 ms, 3 ms
        // again, then 3 | 6 = 7 ms.
        int32_t step = (owner - 97) | (int32_t)slept;
        if (step < 0) step = -step;
        if (step < 0) step = 0;
        // A step of 0 would spin without ever reaching the time-out.
        uint32_t ms = (uint32_t)(step % 200);
        if (ms == 0) ms = 1;
        qdx_plat_Sleep(ms);
        slept += ms;
        if (slept > 2000) return MDB_ERR_ARENA_BUSY;
    }
    a->holder = (uint32_t)owner;
    return MDB_OK;
}

// Clears the flag without comparing the owner, so it belongs only after a successful enter.
void qdx_mdb_ArenaLeave(int32_t owner, Arena* a) { a->busy.store(0); }

// Counts the gap alone; freed blocks that are still cut off from it by used ones are not included.
int32_t qdx_mdb_ArenaFreeBytes(const Arena* a) { return a ? (int32_t)a->gapSize : -1; }

// Picks the side by address and searches only there. The gap's own descriptor is in neither range,
// and an address inside a block gives -1. The index holds only until the table changes, so callers
// that act on it keep the busy flag.
int32_t qdx_mdb_ArenaFindBlock(const Arena* a, const void* p)
{
    const uint8_t* q = (const uint8_t*)p;
    if (q < a->gapStart) return searchBlocks(a, 0, a->gap, q);
    return searchBlocks(a, a->gap + 1, a->used, q);
}

void qdx_mdb_ArenaCompact(int32_t owner, Arena* a)
{
    if (qdx_mdb_ArenaEnter(owner, a) != MDB_OK) return;
    compactLocked(a, owner);
    qdx_mdb_ArenaLeave(owner, a);
}

void* qdx_mdb_ArenaAlloc(Arena* a, uint32_t n, bool fromTop, int32_t owner, int32_t* error)
{
    int32_t dummy;
    if (!error) error = &dummy;
    if (!a) {
        *error = MDB_ERR_ARENA_FULL;
        return nullptr;
    }
    if (qdx_mdb_ArenaEnter(owner, a) != MDB_OK) {
        *error = MDB_ERR_ARENA_BUSY;
        return nullptr;
    }
    void* result = nullptr;
    *error = MDB_ERR_ARENA_FULL;
    // A request for 0 bytes still gets a block of its own, 8 bytes after rounding.
    if (n == 0) n = 1;
    // Keeps the rounding from wrapping: 0xFFFFFFFF would round up to 0x100000000, which is 0 in 32
    // bits.
    if (n <= 0xFFFFFFFFu - ALIGN) {
        n = (uint32_t)alignUp(n);
        if (a->gapSize < n) compactLocked(a, owner);
        if (a->gapSize >= n && a->used < a->capacity) {
            ArenaBlock b{nullptr, n, (int16_t)owner, MDB_BLOCK_USED};
            if (fromTop) {
                a->gapEnd -= n;
                b.ptr = a->gapEnd;
                // The new block is the lowest of the top blocks, so its place in address order is
                // right behind the gap.
                insertDescriptor(a, a->gap + 1, b);
            } else {
                b.ptr = a->gapStart;
                a->gapStart += n;
                // The insertion moves the gap index up by one, so the gap's new start is written
                // through a->gap only afterwards.
                insertDescriptor(a, a->gap, b);
                a->blocks[a->gap].ptr = a->gapStart;
            }
            a->gapSize -= n;
            a->blocks[a->gap].size = a->gapSize;
            *error = MDB_OK;
            result = b.ptr;
        }
    }
    qdx_mdb_ArenaLeave(owner, a);
    return result;
}

int32_t qdx_mdb_ArenaFree(Arena* a, void* p, int32_t owner)
{
    if (!a || !p) return MDB_ERR_ARENA_UNKNOWN;
    if (qdx_mdb_ArenaEnter(owner, a) != MDB_OK) return MDB_ERR_ARENA_BUSY;
    int32_t i = qdx_mdb_ArenaFindBlock(a, p);
    int32_t rc = MDB_ERR_ARENA_UNKNOWN;
    // A block already marked freed is refused, as is an address that starts no block, both with
    // MDB_ERR_ARENA_UNKNOWN.
    if (i >= 0 && a->blocks[i].state == MDB_BLOCK_USED) {
        a->blocks[i].state = MDB_BLOCK_FREED;
        compactLocked(a, owner);
        rc = MDB_OK;
    }
    qdx_mdb_ArenaLeave(owner, a);
    return rc;
}

// Cuts a bottom block in two: the first n bytes, rounded up, stay at p, and the rest becomes a
// block with the same owner and state. Splitting 64 bytes at 20 leaves 24 and returns a tail of
// 40. On null the block is unchanged.
void* qdx_mdb_ArenaSplitBlock(Arena* a, void* p, uint32_t n, int32_t owner)
{
    if (!a || !p) return nullptr;
    if (qdx_mdb_ArenaEnter(owner, a) != MDB_OK) return nullptr;
    void* tail = nullptr;
    n = (uint32_t)alignUp(n);
    int32_t i = qdx_mdb_ArenaFindBlock(a, p);
    // The size must exceed n, so the tail is never empty.
    if (i >= 0 && i < a->gap && a->blocks[i].size > n && a->used < a->capacity) {
        ArenaBlock t = a->blocks[i];
        t.ptr += n;
        t.size -= n;
        a->blocks[i].size = n;
        insertDescriptor(a, i + 1, t);
        tail = t.ptr;
    }
    qdx_mdb_ArenaLeave(owner, a);
    return tail;
}

// Joins a bottom block with an adjoining one of the same state, trying the following block first
// and then the preceding one. Blocks of 24 and 40 bytes become one of 64. After a join with the
// preceding block the start lies below p, so the caller has to go on with *outPtr.
int32_t qdx_mdb_ArenaResizeBlock(Arena* a, void* p, void* neighbour, int32_t owner, void** outPtr,
                                 uint32_t* outSize)
{
    if (!a || !p) return MDB_ERR_ARENA_UNKNOWN;
    if (qdx_mdb_ArenaEnter(owner, a) != MDB_OK) return MDB_ERR_ARENA_BUSY;
    int32_t rc = MDB_ERR_ARENA_INIT;
    int32_t i = qdx_mdb_ArenaFindBlock(a, p);
    if (i < 0) {
        rc = MDB_ERR_ARENA_UNKNOWN;
    } else if (i < a->gap) {
        // j is the lower of the two descriptors; it survives with the summed size, and j + 1 is
        // removed.
        int32_t j = -1;
        if (i + 1 < a->gap && a->blocks[i + 1].ptr == a->blocks[i].ptr + a->blocks[i].size &&
            a->blocks[i + 1].state == a->blocks[i].state)
            j = i;
        else if (i > 0 && a->blocks[i - 1].ptr + a->blocks[i - 1].size == a->blocks[i].ptr &&
                 a->blocks[i - 1].state == a->blocks[i].state)
            j = i - 1;
        if (j >= 0) {
            a->blocks[j].size += a->blocks[j + 1].size;
            a->blocks[j].owner = (int16_t)owner;
            removeDescriptor(a, j + 1);
            if (outPtr) *outPtr = a->blocks[j].ptr;
            if (outSize) *outSize = a->blocks[j].size;
            rc = MDB_OK;
        }
    }
    qdx_mdb_ArenaLeave(owner, a);
    return rc;
}
