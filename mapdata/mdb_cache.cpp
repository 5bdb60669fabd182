// The block cache: up to 256 inflated blocks in the store's arena, each with a lock count,
// use stamps and a use count. A lookup hits a cached block or makes room (evicting unlocked
// blocks oldest first, compacting) and reads, descrambles and inflates the stored bytes:
// the inflated block from the bottom of the arena, the stored bytes as a temporary block
// from the top.
//
// Compaction moves unlocked live blocks down over freed ones, so the freed space reaches
// the arena's gap. A locked block never moves: a view's pointers into it stay valid for as
// long as it holds the lock. `relocations` counts the moves for callers that track them.
// A freed block that a locked one keeps from the gap stays a freed entry, not a hole the
// arena cannot hand out again: when the gap cannot take a new block, such an entry at least
// as large is split and its head reused, so a cache pinned by one locked block still works.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_internal.h"

namespace {

constexpr uint64_t MDB_INFLATE_RATIO_MAX = 1032;

uint32_t rounded(uint32_t n) { return (n + 7u) & ~7u; }

bool hasFreeEntry(const MapDataStore* s)
{
    for (int i = 0; i < s->cacheCapacity; i++)
        if (!s->cache[i].block) return true;
    return false;
}

CacheEntry* freeEntry(MapDataStore* s)
{
    for (int i = 0; i < s->cacheCapacity; i++)
        if (!s->cache[i].block) return &s->cache[i];
    return nullptr;
}

// Room for need bytes and the two descriptors a lookup takes.
bool roomFor(const MapDataStore* s, int64_t need)
{
    return (int64_t)s->arena->gapSize >= need && s->arena->used + 2 <= s->arena->capacity && hasFreeEntry(s);
}

void sortByAge(MapDataStore* s)
{
    uint32_t now = s->useClock;
    int n = 0;
    for (int i = 0; i < s->cacheCapacity; i++) {
        CacheEntry* e = &s->cache[i];
        if (!e->block) continue;
        e->age = e->freed ? 0x7FFFFFFFu : now - e->lastUse;
        s->cacheOrder[n++] = (uint16_t)i;
    }
    s->cacheCount = (uint16_t)n;
    std::stable_sort(s->cacheOrder, s->cacheOrder + n,
                     [s](uint16_t a, uint16_t b) { return s->cache[a].age > s->cache[b].age; });
}

void markFreed(CacheEntry* e)
{
    e->freed = 1;
    e->tile = -1;
}

}  // namespace

void qdx_mdb_CacheCompact(MapDataStore* s)
{
    Arena* a = s->arena;
    // Entries with a block, in address order.
    uint16_t order[MDB_CACHE_CAPACITY];
    int n = 0;
    for (int i = 0; i < s->cacheCapacity; i++)
        if (s->cache[i].block) order[n++] = (uint16_t)i;
    std::sort(order, order + n, [s](uint16_t x, uint16_t y) { return s->cache[x].block < s->cache[y].block; });
    // Bubble the freed blocks up past the unlocked live blocks that follow them directly,
    // pass after pass, until a locked block or the gap stops each of them.
    for (bool moved = true; moved;) {
        moved = false;
        for (int i = 0; i + 1 < n; i++) {
            CacheEntry* f = &s->cache[order[i]];
            CacheEntry* l = &s->cache[order[i + 1]];
            if (!f->freed || l->freed || l->locks > 0) continue;
            if (f->block + f->blockBytes != l->block) continue;
            void* joined = nullptr;
            uint32_t joinedSize = 0;
            if (qdx_mdb_ArenaResizeBlock(a, f->block, l->block, MDB_OWNER_COMPACT, &joined, &joinedSize) != MDB_OK)
                continue;
            uint8_t* base = (uint8_t*)joined;
            std::memmove(base, l->block, l->blockBytes);
            uint8_t* tail = (uint8_t*)qdx_mdb_ArenaSplitBlock(a, base, l->blockBytes, MDB_OWNER_COMPACT);
            l->block = base;
            f->block = tail;  // the split cannot fail: the join just gave back a descriptor
            std::swap(order[i], order[i + 1]);
            s->relocations++;
            moved = true;
        }
    }
    // The freed blocks at the end, next to the gap, go back to the arena and join it; a freed
    // block below a live one stays with its entry for a later split.
    for (int i = n - 1; i >= 0; i--) {
        CacheEntry* e = &s->cache[order[i]];
        if (!e->freed) break;
        qdx_mdb_ArenaFree(a, e->block, MDB_OWNER_COMPACT);
        std::memset(e, 0, sizeof *e);
        e->tile = -1;
        s->relocations++;
    }
}

namespace {

// A freed entry kept from the gap by a locked block, at least as large as the inflated
// block (the smallest such, so large holes stay whole): its head is to take the new block,
// its tail becomes a freed entry of its own. The stored bytes need a fresh top block, so
// the gap must hold them. The entry stays marked freed until the caller fills it.
CacheEntry* splitFreedEntry(MapDataStore* s, int64_t inflated, int64_t stored)
{
    Arena* a = s->arena;
    if ((int64_t)a->gapSize < stored || a->used + 2 > a->capacity) return nullptr;
    CacheEntry* best = nullptr;
    for (int i = 0; i < s->cacheCapacity; i++) {
        CacheEntry* e = &s->cache[i];
        if (e->block && e->freed && e->locks == 0 && (int64_t)e->blockBytes >= inflated &&
            (!best || e->blockBytes < best->blockBytes))
            best = e;
    }
    if (!best || best->blockBytes == inflated) return best;
    CacheEntry* rest = freeEntry(s);
    if (!rest) return best;  // no entry for the tail: the head keeps it
    uint8_t* tail = (uint8_t*)qdx_mdb_ArenaSplitBlock(a, best->block, (uint32_t)inflated, MDB_OWNER_CACHE);
    if (!tail) return best;
    *rest = CacheEntry{};
    rest->tile = -1;
    rest->freed = 1;
    rest->block = tail;
    rest->blockBytes = best->blockBytes - (uint32_t)inflated;
    best->blockBytes = (uint32_t)inflated;
    return best;
}

// Room for a block: MDB_OK with *reuse null when the gap holds it, or with the freed entry
// whose block is to take it.
int32_t makeRoom(MapDataStore* s, int32_t inflated, int32_t stored, CacheEntry** reuse)
{
    *reuse = nullptr;
    int64_t a = rounded((uint32_t)inflated), b = rounded((uint32_t)stored);
    int64_t need = a + b;
    if (inflated <= 0 || stored <= 0 || need <= 0) return MDB_OK;
    if (need >= (int64_t)s->arenaSize) return MDB_ERR_NO_MEMORY;
    int64_t startGap = s->arena->gapSize;
    for (int round = 0; round < 9; round++) {
        if (roomFor(s, need)) return MDB_OK;
        sortByAge(s);
        int64_t target = need + 65536 + (round * need) / 8;
        if (startGap < need * 81 / 100) target += startGap;
        bool fullTable = !hasFreeEntry(s);
        int64_t freedBytes = 0;
        int freedCount = 0;
        for (int i = 0; i < s->cacheCount; i++) {
            CacheEntry* e = &s->cache[s->cacheOrder[i]];
            if (fullTable ? freedCount >= 4 : (int64_t)s->arena->gapSize + freedBytes >= target) break;
            if (e->locks > 0) continue;
            if (!e->freed) {
                markFreed(e);
                freedCount++;
            }
            freedBytes += e->blockBytes;
        }
        qdx_mdb_CacheCompact(s);
        qdx_mdb_ArenaCompact(MDB_OWNER_COMPACT, s->arena);
        if (roomFor(s, need)) return MDB_OK;
        if ((*reuse = splitFreedEntry(s, a, b))) return MDB_OK;
    }
    return MDB_ERR_NO_MEMORY;
}

}  // namespace

int32_t qdx_mdb_CacheMakeRoom(MapDataStore* s, int32_t inflated, int32_t stored)
{
    CacheEntry* reuse;
    return makeRoom(s, inflated, stored, &reuse);
}

int32_t qdx_mdb_CacheGetBlockLocked(MapDataStore* s, TileId tile, int32_t type, CacheEntry** out)
{
    *out = nullptr;
    uint32_t stamp = ++s->useClock;
    if (tile == 0 || tile == -1) return MDB_ERR_NOT_FOUND;
    if (!s->mainFile) return MDB_ERR_NOT_FOUND;
    auto hit = [&](TileId t) -> CacheEntry* {
        for (int i = 0; i < s->cacheCapacity; i++) {
            CacheEntry* e = &s->cache[i];
            if (e->block && !e->freed && e->tile == t && e->type == (uint8_t)type) {
                e->locks++;
                e->uses++;
                e->lastUse = stamp;
                return e;
            }
        }
        return nullptr;
    };
    if ((*out = hit(tile))) return MDB_OK;
    MdbBlockPlace place;
    int32_t rc = qdx_mdb_FindBlockPlace(s, tile, type, &place);
    if (rc != MDB_OK) return rc;
    if (place.tile != tile && (*out = hit(place.tile))) return MDB_OK;
    if (place.inflated > 0x7FFFFFF0u || place.stored > 0x7FFFFFF0u) return MDB_ERR_NO_MEMORY;
    // The sizes come from the index: a stored block must lie inside its file (else the file
    // was cut), and no zlib stream inflates beyond 1032 times its length. Checked before room
    // is made, so a damaged entry never empties the cache for a block that cannot be.
    if ((uint64_t)place.inflated > (uint64_t)place.stored * MDB_INFLATE_RATIO_MAX + 64) return MDB_ERR_BAD_INDEX;
    if (place.offset < 0 || place.offset + (int64_t)place.stored > qdx_plat_FileSize(place.file))
        return MDB_ERR_SHORT_READ;
    CacheEntry* reuse = nullptr;
    if ((rc = makeRoom(s, (int32_t)place.inflated, (int32_t)place.stored, &reuse)) != MDB_OK) return rc;
    CacheEntry* e = reuse ? reuse : freeEntry(s);
    if (!e) return MDB_ERR_NO_MEMORY;
    int32_t err = 0;
    uint8_t* block = reuse ? reuse->block
                           : (uint8_t*)qdx_mdb_ArenaAlloc(s->arena, place.inflated, false, MDB_OWNER_CACHE, &err);
    if (!block) return MDB_ERR_NO_MEMORY;
    uint32_t blockBytes = reuse ? reuse->blockBytes : rounded(place.inflated);
    // A reused block stays its entry's until the read succeeds: on failure the entry is freed
    // again, keeping the block; a fresh block goes back to the arena.
    auto drop = [&]() {
        if (reuse) {
            markFreed(e);
            e->locks = 0;
            return;
        }
        qdx_mdb_ArenaFree(s->arena, block, MDB_OWNER_CACHE);
        *e = CacheEntry{};
        e->tile = -1;
    };
    uint8_t* temp = (uint8_t*)qdx_mdb_ArenaAlloc(s->arena, place.stored, true, MDB_OWNER_CACHE, &err);
    if (!temp) {
        drop();
        return MDB_ERR_NO_MEMORY;
    }
    *e = CacheEntry{};
    e->tile = place.tile;
    e->type = (uint8_t)type;
    e->block = block;
    e->blockBytes = blockBytes;
    e->length = place.inflated;
    e->firstUse = e->lastUse = stamp;
    rc = qdx_mdb_ReadBlock(s, place.file, place.offset, block, place.inflated, temp, place.stored);
    qdx_mdb_ArenaFree(s->arena, temp, MDB_OWNER_CACHE);
    if (rc != MDB_OK) {
        // A failed read leaves nothing behind that could be taken for a cached block.
        drop();
        return rc;
    }
    e->locks = 1;
    e->uses = 1;
    *out = e;
    return MDB_OK;
}

int32_t qdx_mdb_CacheGetBlock(MapDataStore* s, TileId tile, int32_t type, CacheEntry** entry)
{
    CacheEntry* dummy;
    if (!entry) entry = &dummy;
    *entry = nullptr;
    if (!s) return MDB_ERR_NOT_FOUND;
    int32_t rc = qdx_mdb_Lock(s);
    if (rc != MDB_OK) return rc;
    rc = qdx_mdb_CacheGetBlockLocked(s, tile, type, entry);
    qdx_mdb_Unlock(s);
    return rc;
}

void qdx_mdb_CacheUnlockBlock(MapDataStore* s, CacheEntry* e)
{
    if (!s || !e) return;
    if (qdx_mdb_Lock(s) != MDB_OK) return;
    if (e->locks > 0) e->locks--;
    qdx_mdb_Unlock(s);
}

namespace {
std::atomic<uint32_t> g_refuseFrom{0};
}  // namespace

void qdx_mdb_RefuseAllocationsFrom(uint32_t bytes) { g_refuseFrom.store(bytes); }

void* qdx_mdb_Alloc(MapDataStore* s, uint32_t n)
{
    if (!s || !s->arena || n == 0) return nullptr;
    if (uint32_t from = g_refuseFrom.load(); from != 0 && n >= from) return nullptr;
    if (qdx_mdb_Lock(s) != MDB_OK) return nullptr;
    uint32_t want = rounded(n);
    if (s->arena->gapSize < want) {
        sortByAge(s);
        int64_t freed = 0;
        for (int i = 0; i < s->cacheCount && (int64_t)s->arena->gapSize + freed < want; i++) {
            CacheEntry* e = &s->cache[s->cacheOrder[i]];
            if (e->locks > 0) continue;
            if (!e->freed) markFreed(e);
            freed += e->blockBytes;
        }
        qdx_mdb_CacheCompact(s);
        qdx_mdb_ArenaCompact(MDB_OWNER_ANY, s->arena);
    }
    int32_t err = 0;
    void* p = qdx_mdb_ArenaAlloc(s->arena, n, true, MDB_OWNER_ANY, &err);
    qdx_mdb_Unlock(s);
    return p;
}

void qdx_mdb_Free(MapDataStore* s, void* p)
{
    if (!s || !s->arena || !p) return;
    // The cache weighs the arena's gap under the store's lock, and a free moves the gap: it
    // takes that lock too, as an allocation does. Should the lock not come, the block is
    // still given back under the arena's own guard rather than lost.
    bool held = qdx_mdb_Lock(s) == MDB_OK;
    qdx_mdb_ArenaFree(s->arena, p, MDB_OWNER_ANY);
    if (held) qdx_mdb_Unlock(s);
}
