// The planner state: set-up, the memory mode, the three blocks taken from the map data arena
// (work memory, candidate buffer, point pool), the topology cache of a search run and the
// small operations on the planned route.
//
// The work memory is a bump allocator: every tile that enters the cache gets its search
// words at the end of what is in use, and the whole block is cleared when the next search
// run starts, so the search never allocates per node.
#include <algorithm>
#include <cstring>

#include "base/navi_context.h"
#include "routing/rp_internal.h"

namespace {

// Speeds in km/h by road class, used for a link that has no speed of its own. The index is masked
// with 7, so there must be eight entries, and qdx_rp_TravelTime divides by them, so none may be
// zero.
const int32_t kClassSpeed[8] = {100, 80, 60, 50, 40, 20, 10, 8};

}  // namespace

// Forgets which tiles are cached and nothing more: the work memory stays as it is, and tile locks
// held in a SearchRun are released by rp_ReleaseRunTiles.
static void qdx_rp_ClearTopologyCache(RoutePlannerState* st)
{
    st->cachedCount = st->overflowCount = 0;
    for (TopoCacheEntry& e : st->cache) e = TopoCacheEntry{};
}

NaviContext* rp_Context() { return qdx_md_GetNaviContext(); }

RoutePlannerState* rp_State(NaviContext* ctx)
{
    return ctx ? ctx->routePlanner : nullptr;
}

const RouteRequest* rp_Request(NaviContext* ctx) { return ctx ? ctx->routeRequest : nullptr; }

// An index outside the table gives null, so -1 serves as "no list" and callers have to test the
// result.
CandidateList* rp_List(RoutePlannerState* st, int32_t i)
{
    return (st && i >= 0 && i < RP_LIST_COUNT) ? &st->lists[i] : nullptr;
}

uint32_t qdx_rp_StateSize() { return RP_STATE_SIZE; }

// The result is in tenths of a second: 1000 m at 60 km/h gives 1000 * 3600 / 60 / 100 = 600, one
// minute. Very short links may round down to 0, and anything above 65535 (about 109 minutes) is
// held at 65535.
uint32_t qdx_rp_TravelTime(uint32_t metres, uint32_t speedKmh, uint32_t roadClass)
{
    uint32_t speed = speedKmh ? speedKmh : (uint32_t)kClassSpeed[roadClass & 7u];
    // In 32 bits the product would overflow from about 1193 km on.
    uint64_t t = (uint64_t)metres * 3600u / speed / 100u;
    return t > 0xFFFFu ? 0xFFFFu : (uint32_t)t;
}

// Has to run again after each change of memoryMode, because the half sizes for types 1, 5 and 6
// depend on it; mode 2 halves them.
void qdx_rp_InitLevelWindows(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return;
    const int32_t W = st->memoryMode == 2 ? 3600000 : 7200000;
    const int32_t H = st->memoryMode == 2 ? 2400000 : 4800000;
    const WindowSlot table[10] = {
        {7, 112500, 75000}, {8, 112500, 75000}, {3, 450000, 300000}, {4, 450000, 300000}, {5, W, H},
        {6, W, H},          {0, 450000, 300000}, {1, 2 * W, 2 * H},  {2, 57600000, 38400000}, {9, 112500, 112500},
    };
    // qdx_rp_SetupSearchWindow finds a slot by its type, not its position, so the table order is
    // free. Spare slots get type -1, which matches no search type.
    for (int i = 0; i < RP_WINDOW_SLOTS; i++) st->windows[i] = i < 10 ? table[i] : WindowSlot{-1, 0, 0};
}

// Zeroes the whole state without freeing anything, so blocks from an earlier set-up must be given
// back first. When the pool cannot be had, the route is already published in the context but ready
// stays 0.
int32_t qdx_rp_Init(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return RP_ERR_ARG;
    std::memset(static_cast<void*>(st), 0, sizeof *st);
    st->ctx = ctx;
    ctx->plannedRoute = &st->route;
    ctx->plannedRouteSize = sizeof(PlannedRoute);
    qdx_rp_HeapInit(&st->heap, RP_HEAP_CAPACITY);
    st->strategies[0] = 2, st->strategies[1] = 4, st->strategies[2] = 5;
    st->candidateLimit = RP_CANDIDATES_MAX;
    int16_t option = ctx->routePoolOption;
    st->poolCapacity = option <= 0 ? 2048 : option == 1 ? 4096 : 8192;
    // Zero would be a valid list index, so the memset alone is not enough here.
    st->start.list = st->end.list = -1;
    // memoryMode is still 0 at this point, which gives the large windows; qdx_rp_AllocWorkMemory
    // sets them again once it has chosen a mode.
    qdx_rp_InitLevelWindows(ctx);
    st->pool = ctx->mapDataStore
                   ? static_cast<RoutePoint*>(qdx_mdb_Alloc(ctx->mapDataStore, (uint32_t)st->poolCapacity * sizeof(RoutePoint)))
                   : nullptr;
    if (!st->pool) return RP_ERR_NO_MEMORY;
    std::memset(st->pool, 0, (size_t)st->poolCapacity * sizeof(RoutePoint));
    st->ready = 1;
    return 0;
}

PlannedRoute* qdx_rp_Route()
{
    // Before start-up (and in programs without a planner) an empty route stands in.
    static const PlannedRoute kNone{};
    RoutePlannerState* st = rp_State(rp_Context());
    return st ? &st->route : const_cast<PlannedRoute*>(&kNone);
}

void qdx_rp_FreePointPool(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return;
    if (st->pool && ctx->mapDataStore) qdx_mdb_Free(ctx->mapDataStore, st->pool);
    st->pool = nullptr;
    st->ready = 0;
}

// Any mode other than 1 or 2 becomes 0, the roomiest. The setting lasts until
// qdx_rp_AllocWorkMemory chooses the mode afresh from the store size.
void qdx_rp_SetMemoryMode(int32_t mode)
{
    NaviContext* ctx = rp_Context();
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return;
    st->memoryMode = (uint8_t)(mode == 1 ? 1 : mode == 2 ? 2 : 0);
    st->candidateLimit = (int16_t)(mode == 1 ? 24 : mode == 2 ? 16 : 32);
    qdx_rp_InitLevelWindows(ctx);
}

// Empties the route but keeps the pool block, so the next plan can fill it again without an
// allocation.
int32_t qdx_rp_ClearRoute(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return RP_ERR_ARG;
    st->route = PlannedRoute{};
    if (st->pool) std::memset(st->pool, 0, (size_t)st->poolCapacity * sizeof(RoutePoint));
    st->poolUsed = 0;
    st->gathered = 0;
    return 0;
}

int32_t qdx_rp_MarkLegPassed(int32_t n)
{
    RoutePlannerState* st = rp_State(rp_Context());
    if (!st || n < 0 || n >= st->route.legCount || n >= (int32_t)RP_MAX_LEGS) return 0;
    RouteLeg& leg = st->route.legs[n];
    // The mark is a two-bit field: both bits are cleared before 1 is written, so an older value
    // cannot mix with it.
    leg.word = (leg.word & ~(3u << RP_LEG_PASSED_SHIFT)) | (1u << RP_LEG_PASSED_SHIFT);
    return 0;
}

// Returns -1 for a leg or point that does not exist, where qdx_rp_MarkLegPassed returns 0 in
// either case. Only the low two bits of mark count: 5 is stored as 1.
int32_t qdx_rp_MarkRoutePoint(int32_t n, int32_t point, uint32_t mark)
{
    RoutePlannerState* st = rp_State(rp_Context());
    if (!st || n < 0 || n >= st->route.legCount || n >= (int32_t)RP_MAX_LEGS) return -1;
    RouteLeg& leg = st->route.legs[n];
    if (!leg.points || point < 0 || point >= qdx_rp_LegPointCount(&leg)) return -1;
    RoutePoint& p = leg.points[point];
    p.flags = (p.flags & ~(3u << RP_POINT_MARK_SHIFT)) | ((mark & 3u) << RP_POINT_MARK_SHIFT);
    return 0;
}

void qdx_rp_ClearPassedLegsAndMarks()
{
    RoutePlannerState* st = rp_State(rp_Context());
    if (!st) return;
    for (int32_t n = 0; n < st->route.legCount && n < (int32_t)RP_MAX_LEGS; n++) {
        RouteLeg& leg = st->route.legs[n];
        leg.word &= ~(3u << RP_LEG_PASSED_SHIFT);
        for (int32_t i = 0; leg.points && i < qdx_rp_LegPointCount(&leg); i++)
            leg.points[i].flags &= ~(3u << RP_POINT_MARK_SHIFT);
    }
}

// Without a route it reports how much of the planner's own pool is in use; with one it adds up the
// legs.
int32_t qdx_rp_RoutePointCount(const PlannedRoute* route)
{
    if (!route) {
        RoutePlannerState* st = rp_State(rp_Context());
        return st ? st->poolUsed : 0;
    }
    // Keeps a negative or too large legCount from running the loop outside the legs array.
    int32_t n = std::clamp(route->legCount, 0, (int32_t)RP_MAX_LEGS);
    int32_t total = 0;
    for (int32_t i = 0; i < n; i++) total += qdx_rp_LegPointCount(&route->legs[i]);
    return total;
}

int32_t qdx_rp_SetTurnCostMode(NaviContext* ctx, int16_t mode)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return -1;
    st->turnCostMode = mode;
    return 0;
}

void qdx_rp_RequestCancel(NaviContext* ctx)
{
    if (RoutePlannerState* st = rp_State(ctx)) st->cancelRequest = 1;
}

void qdx_rp_StartFromMatchedRoad(NaviContext* ctx, int16_t on)
{
    if (RoutePlannerState* st = rp_State(ctx)) st->startFromMatchedRoad = on;
}

void qdx_rp_SetProgressHook(NaviContext* ctx, RpProgressHook hook)
{
    if (RoutePlannerState* st = rp_State(ctx)) st->progressHook = hook;
}

void qdx_rp_SetSearchProgressHook(NaviContext* ctx, RpSearchProgressHook hook)
{
    if (RoutePlannerState* st = rp_State(ctx)) st->searchProgressHook = hook;
}

void rp_Progress(RoutePlannerState* st, int32_t code)
{
    if (st && st->progressHook) st->progressHook(code);
}

void qdx_rp_GetPlanStats(const NaviContext* ctx, RoutePlanStats* out)
{
    const RoutePlannerState* st = ctx ? ctx->routePlanner : nullptr;
    *out = st ? st->stats : RoutePlanStats{};
}

uint32_t qdx_rp_PlanCount()
{
    RoutePlannerState* st = rp_State(rp_Context());
    return st ? st->planCount : 0;
}

// Never returns null: without a request the caller gets an empty one.
const RouteRequest* qdx_rp_LastRequest()
{
    static const RouteRequest kNone{};
    const RouteRequest* r = rp_Request(rp_Context());
    return r ? r : &kNone;
}

// ---- memory blocks ----

int32_t qdx_rp_AllocWorkMemory(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !ctx->mapDataStore) return 0;
    // The old block goes back first, so its room is available to the new one.
    rp_FreeWorkMemory(ctx);
    // Four twentieths, a fifth of the store; dividing first keeps the product within 32 bits. A
    // store of 3000000 bytes gives 600000, which selects mode 1 below.
    uint32_t budget = ctx->mapDataStoreSize / 20 * 4;
    st->memoryMode = (uint8_t)(budget <= 450560 ? 2 : budget > 614400 ? 0 : 1);
    qdx_rp_InitLevelWindows(ctx);
    // Rounded down to a multiple of 8, the unit in which qdx_rp_WorkAlloc hands out memory.
    uint32_t size = std::min<uint32_t>(budget, RP_WORK_MAX) & ~7u;
    void* p = size ? qdx_mdb_Alloc(ctx->mapDataStore, size) : nullptr;
    if (!p) return 0;
    // The whole block must start at zero, because qdx_rp_ResetSearch later clears only the part in
    // use and relies on the rest being zero still.
    std::memset(p, 0, size);
    st->work = static_cast<uint32_t*>(p);
    st->workSize = (int32_t)size;
    st->workUsed = 0;
    st->stats.workSize = size;
    st->stats.memoryMode = st->memoryMode;
    return (int32_t)size;
}

void rp_FreeWorkMemory(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return;
    if (st->work && ctx->mapDataStore) qdx_mdb_Free(ctx->mapDataStore, st->work);
    st->work = nullptr;
    st->workSize = st->workUsed = 0;
    // Cached entries hold offsets into the block just freed, so they must not outlive it.
    qdx_rp_ClearTopologyCache(st);
}

// The size follows memoryMode, so qdx_rp_AllocWorkMemory, which chooses the mode, has to run
// before this.
int32_t qdx_rp_AllocNodeBuffer(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !ctx->mapDataStore) return 0;
    rp_FreeNodeBuffer(ctx);
    uint32_t size = st->memoryMode == 0 ? 204800u : 131072u;
    void* p = qdx_mdb_Alloc(ctx->mapDataStore, size);
    if (!p) return 0;
    std::memset(p, 0, size);
    st->candidateBuffer = static_cast<uint8_t*>(p);
    st->candidateBufferSize = (int32_t)size;
    PathStore* ps = reinterpret_cast<PathStore*>(p);
    for (PathTable& t : ps->startTables) t.type = -1;
    for (PathTable& t : ps->endTables) t.type = -1;
    ps->middle.type = -1;
    // The buffer begins with the PathStore header itself; free room starts behind it, rounded up
    // to 8 bytes (a header of 100 bytes would give 104).
    ps->bytesUsed = (int32_t)((sizeof(PathStore) + 7u) & ~7u);
    return (int32_t)size;
}

void rp_FreeNodeBuffer(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return;
    if (st->candidateBuffer && ctx->mapDataStore) qdx_mdb_Free(ctx->mapDataStore, st->candidateBuffer);
    st->candidateBuffer = nullptr;
    st->candidateBufferSize = 0;
}

// Hands out n units of 8 bytes, and the offset counts units, not bytes: with 800 bytes used, n =
// 50 gives offset 100 and leaves 1200 used. On failure neither the offset nor the state changes.
// Single pieces cannot be given back.
int32_t qdx_rp_WorkAlloc(NaviContext* ctx, int32_t n, uint32_t* offset)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || n <= 0) return RP_ERR_ARG;
    int64_t bytes = (int64_t)n * 8;
    if (!st->work || st->workUsed + bytes > st->workSize) return RP_ERR_NO_ROOM;
    *offset = (uint32_t)(st->workUsed / 8);
    st->workUsed += (int32_t)bytes;
    if ((uint32_t)st->workUsed > st->stats.workPeak) st->stats.workPeak = (uint32_t)st->workUsed;
    return 0;
}

void qdx_rp_ResetSearch(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return;
    // Must come before workUsed is set to 0, since that is the length to clear. Everything beyond
    // it has not been handed out and is still zero.
    if (st->work) std::memset(st->work, 0, (size_t)st->workUsed);
    st->workUsed = 0;
    qdx_rp_HeapInit(&st->heap, st->heapLimit > 0 ? st->heapLimit : RP_HEAP_CAPACITY);
    qdx_rp_ClearTopologyCache(st);
}

// ---- topology cache ----

int32_t qdx_rp_TopologyCacheLimit(const RoutePlannerState* st, int32_t type)
{
    const int32_t m = st ? st->memoryMode : 0;
    switch (type) {
    case 0:
    case 3:
    case 4: return m == 1 ? 24 : m == 2 ? 16 : 32;
    case 1: return m == 1 ? 24 : m == 2 ? 16 : 48;
    // qdx_rp_CacheTopology takes no more than RP_CACHE_SLOTS tiles, so a higher limit would have
    // no effect.
    case 2: return 64 > RP_CACHE_SLOTS ? RP_CACHE_SLOTS : 64;
    case 5:
    case 6: return m == 0 ? 16 : 12;
    case 7:
    case 8: return 9;
    default: return 16;
    }
}

// The cast to unsigned keeps the slot in range for a negative tile id too.
uint32_t qdx_rp_TileHashSlot(TileId tile) { return (uint32_t)tile % RP_CACHE_SLOTS; }

int32_t qdx_rp_FindCachedTopology(const RoutePlannerState* st, TileId tile)
{
    // Tile 0 marks a free slot, so looking it up would wrongly match an empty entry.
    if (!st || tile == 0 || tile == -1) return -1;
    uint32_t slot = qdx_rp_TileHashSlot(tile);
    if (st->cache[slot].tile == tile) return (int32_t)slot;
    // Tiles whose hash slot was taken lie behind the hashed slots in order of arrival, so they are
    // searched one by one.
    for (int32_t i = 0; i < st->overflowCount; i++)
        if (st->cache[RP_CACHE_SLOTS + i].tile == tile) return RP_CACHE_SLOTS + i;
    return -1;
}

int32_t qdx_rp_CacheTopology(NaviContext* ctx, TileId tile, int32_t states, bool* added)
{
    RoutePlannerState* st = rp_State(ctx);
    *added = false;
    int32_t found = qdx_rp_FindCachedTopology(st, tile);
    if (found >= 0) {
        st->cache[found].used = 1;
        return found;
    }
    // cachedCount covers hashed and overflow entries together. The first tile always gets its own
    // slot, so the overflow part stays below RP_CACHE_SLOTS entries.
    if (st->cachedCount >= RP_CACHE_SLOTS) return -1;
    uint32_t base = 0;
    // Taken before a slot is chosen, so running out of work memory leaves the cache unchanged.
    if (qdx_rp_WorkAlloc(ctx, states, &base) != 0) return -1;
    uint32_t slot = qdx_rp_TileHashSlot(tile);
    // Tile ids that differ by RP_CACHE_SLOTS share a slot: the first takes it, the second goes to
    // the next overflow place.
    int32_t at = st->cache[slot].tile == 0 ? (int32_t)slot : RP_CACHE_SLOTS + st->overflowCount++;
    st->cache[at] = TopoCacheEntry{tile, (int16_t)states, 0, 0, base};
    st->cachedCount++;
    *added = true;
    return at;
}

// Cache entry and run->tiles share one index: the cache holds the tile's work memory, the run its
// lock and parsed view. Returns 0 on success, otherwise an RP_ERR code or the map store's own
// code, so callers should test for non-zero.
int32_t qdx_rp_GetTileTopology(SearchRun* run, TileId tile, int32_t* entry)
{
    RoutePlannerState* st = run->st;
    *entry = -1;
    int32_t found = qdx_rp_FindCachedTopology(st, tile);
    if (found >= 0) {
        st->cache[found].used = 1;
        *entry = found;
        // A tile may be cached without this run holding its lock; its view must not be read then.
        return run->tiles[found].locked ? 0 : RP_ERR_NO_TOPOLOGY;
    }
    if (st->cachedCount >= run->limit) return RP_ERR_NO_ROOM;
    LoadedTile lt{};
    int32_t rc = qdx_mdb_LockTileLayer(run->store, tile, MDB_KIND_TOPOLOGY, &lt.view);
    if (rc != MDB_OK) return rc;
    if (!qdx_mdb_ReadRoadTopology(&lt.view, tile, &lt.topo)) {
        if (lt.view.block) qdx_mdb_ReleaseTileLayer(run->store, &lt.view);
        return RP_ERR_NO_TOPOLOGY;
    }
    // The planner keeps entry indices in 14 bits; the map compiler never writes more.
    if (lt.topo.listCount > MDB_MAX_LIST_ENTRIES) {
        qdx_mdb_ReleaseTileLayer(run->store, &lt.view);
        return RP_ERR_NO_TOPOLOGY;
    }
    bool added = false;
    // List entries are numbered from 1, so one unit more than listCount is needed for the last
    // index to fit: 200 entries take 201 units, 1608 bytes.
    int32_t at = qdx_rp_CacheTopology(run->ctx, tile, (int32_t)lt.topo.listCount + 1, &added);
    if (at < 0) {
        // The lock is not yet recorded in run->tiles, so rp_ReleaseRunTiles would not find it.
        qdx_mdb_ReleaseTileLayer(run->store, &lt.view);
        return RP_ERR_NO_ROOM;
    }
    lt.locked = true;
    run->tiles[at] = lt;
    // Remembers the first tile loaded since newlyLoaded was last 0, so the test has to come before
    // the increment.
    if (run->newlyLoaded == 0) run->firstEntry = at;
    run->newlyLoaded++;
    st->stats.tilesLoaded++;
    // Gets the address of the copy in run->tiles, so that copy must be in place by now.
    if (added) qdx_rp_MarkAvoidedLinks(run->ctx, &run->tiles[at].topo, at, run->params.level);
    *entry = at;
    return 0;
}

// The cache keeps its entries, so asking the same run for one of these tiles again gives
// RP_ERR_NO_TOPOLOGY until qdx_rp_ResetSearch empties the cache. A second call releases nothing
// twice, because locked is cleared.
void rp_ReleaseRunTiles(SearchRun* run)
{
    for (int32_t i = 0; i < RP_CACHE_ENTRIES; i++) {
        if (!run->tiles[i].locked) continue;
        qdx_mdb_ReleaseTileLayer(run->store, &run->tiles[i].view);
        run->tiles[i].locked = false;
    }
}
