// The route planner's state record and the helpers its files share. Nothing outside
// routing/ includes this header.
//
// All planner data lives in one RoutePlannerState inside the block the engine context
// allocates for it (fixed size, qdx_rp_StateSize). Three larger blocks come from the map
// data arena only while needed: the work memory (two 32-bit search words per link-list entry
// of every cached tile, handed out by a bump allocator and cleared at every search run), the
// candidate buffer (the path store of one leg plan) and the swap block of a re-plan.
//
// References into the work memory are 32-bit word-pair indices, not pointers, so that the
// open list items stay 12 bytes and the whole record keeps within its fixed size.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"
#include "mapdata/mdb_topology.h"
#include "routing/rp.h"

struct NaviContext;

enum : int32_t {
    RP_STATE_SIZE = 37896,
    RP_HEAP_CAPACITY = 2000,
    RP_CACHE_SLOTS = 48,
    RP_CACHE_ENTRIES = 96,   // 48 hash slots, then 48 overflow places
    RP_CANDIDATES_MAX = 32,
    RP_WINDOW_SLOTS = 16,
    RP_WORK_MAX = 2097152,
    RP_COST_MAX = 0x7FFFFF,  // costs are 23-bit in the search word
    RP_SHAPE_MAX = 1024,
    RP_PATH_TABLES = 4,
    RP_PATH_RECORDS = 32,
};

// The eight candidate lists, in the state's order.
enum : int32_t {
    RP_LIST_START_OWN = 0,
    RP_LIST_DEST_OWN = 1,
    RP_LIST_START_L1 = 2,
    RP_LIST_EXITS3 = 3,
    RP_LIST_EXITS5 = 4,
    RP_LIST_ENTRIES6 = 5,
    RP_LIST_ENTRIES4 = 6,
    RP_LIST_DEST_L1 = 7,
    RP_LIST_COUNT = 8,
};

struct EndCandidate {
    TileId tile;
    int32_t x, y;
    int16_t nodeId;          // node index in its tile
    int16_t nodeId2;         // node index found in the second tile
    uint32_t costWord;       // bits 0-29 cost, 30-31 reached (1)
    int16_t via;             // entry over which it was reached
    int16_t atNode;
    int16_t borderEntry;     // link-list entry of its border link
    int16_t link;            // its link index
    int16_t entryAtNode;     // entry found at the node of the second tile
    int16_t linkBelow;       // id of its link's road on the level searched below (0 none)
    TileId tile2;            // second tile (see the search types)
    int32_t baseCost;
};

struct CandidateList {
    int16_t count;
    int16_t reached;
    int16_t atNode;          // the end lies at a node
    int16_t pad;
    EndCandidate items[RP_CANDIDATES_MAX];
};

inline uint32_t rp_CandCost(const EndCandidate* c) { return c->costWord & 0x3FFFFFFFu; }
inline bool rp_CandReached(const EndCandidate* c) { return (c->costWord >> 30) == 1u; }
inline void rp_CandSet(EndCandidate* c, uint32_t cost, bool reached)
{
    c->costWord = (cost & 0x3FFFFFFFu) | (reached ? (1u << 30) : 0u);
}

struct SearchEnd {
    int32_t x0, y0, x1, y1;  // window of the run (inclusive); x0 > x1: none
    int32_t x, y;            // the end's point
    int32_t footX, footY;    // its foot on the end link
    int32_t offset;          // metres from the foot to the link's far end
    int16_t link;            // end link index (-1 none)
    uint8_t leg;
    uint8_t level1;          // connected through level-1 transition candidates
    int32_t list;            // index of this side's candidate list, -1 none
    int32_t type;            // search type of the run
    TileId tile;             // tile of the end link
};

struct HeapItem {
    uint32_t state;          // word-pair index in the work memory
    uint32_t key;            // estimate + cost
    int16_t cache;           // cache entry of the tile the state belongs to
    int16_t pad;
};

struct RouteHeap {
    int32_t count;
    int32_t capacity;
    HeapItem items[RP_HEAP_CAPACITY];
};

struct TopoCacheEntry {
    TileId tile;             // 0: free
    int16_t states;          // link-list count + 1
    uint8_t used;            // 0 new in this run, 1 met again
    uint8_t pad;
    uint32_t base;           // first word pair in the work memory
};

struct WindowSlot {
    int32_t type, halfWidth, halfHeight;
};

// Level-1 links (tile, link pairs) that a probe found cut off from the network; the ends of
// a leg are snapped to other roads. The pairs live in a block of the map data arena.
struct CutOffLinks {
    int32_t count;
    int32_t capacity;
    int32_t* pairs;          // tile, link, tile, link, ...
};

struct RoutePlannerState {
    uint8_t ready;
    uint8_t memoryMode;
    uint8_t cancelRequest;
    int32_t replanMode;
    SearchEnd start;
    SearchEnd end;
    int16_t gathered;
    int16_t poolCapacity;
    int16_t poolUsed;
    RoutePoint* pool;
    PlannedRoute route;
    int16_t candidateLimit;
    int32_t candidateBufferSize;
    uint8_t* candidateBuffer;
    CandidateList lists[RP_LIST_COUNT];
    int32_t strategies[3];
    TopoCacheEntry cache[RP_CACHE_ENTRIES];
    int16_t cachedCount;
    int16_t overflowCount;
    int32_t workUsed;
    int32_t workSize;
    uint32_t* work;          // two words per state
    RouteHeap heap;
    WindowSlot windows[RP_WINDOW_SLOTS];
    void (*exploredHook)(int32_t x, int32_t y, int32_t zero, int32_t direction);
    RpSearchProgressHook searchProgressHook;
    RpProgressHook progressHook;
    int32_t routeCost;
    int16_t startFromMatchedRoad;
    int16_t turnCostMode;
    // Our own bookkeeping.
    TileId startTile;        // start link and tile handed to the leg planner
    int32_t startLink;
    TileId destTile;
    int32_t destLink;
    RoutePlanStats stats;
    uint32_t planCount;
    int32_t heapLimit;       // open-list capacity of the next runs; 0: the full 2000 (tests lower it)
    TileId snapTile[2];      // the level-1 road each end of the leg snapped to (start, destination)
    int32_t snapLink[2];
    int16_t snapFree[2];     // 1: that end was snapped by distance (not given by the position or leg)
    CutOffLinks* cutOff[2];  // roads not to snap that end to (none: null)
    NaviContext* ctx;
};

static_assert(sizeof(RoutePlannerState) <= (size_t)RP_STATE_SIZE, "the planner state fits its fixed size");

// ---- path store (in the candidate buffer) ----
struct PathRecord {
    int16_t type;
    int16_t runs;
    int32_t offset;          // byte offset of its step data in the buffer
};
struct PathTable {
    int16_t type;            // -1 unused
    int16_t count;
    PathRecord records[RP_PATH_RECORDS];
};
struct PathStore {
    PathTable startTables[RP_PATH_TABLES];
    PathTable endTables[RP_PATH_TABLES];
    PathTable middle;
    int16_t startUsed;
    int16_t endUsed;
    int32_t bytesUsed;       // step data begins after this record
};

// ---- the run of one search, on the caller's stack ----
// Every topology entering the cache stays locked for the run, so that a state's tile can be
// read without locking again; the locks are given back when the run ends.
struct LoadedTile {
    TileLayerView view;
    RoadTopology topo;
    bool locked;
};

struct SearchParams {
    uint32_t preference;
    uint32_t exclusion;
    int32_t hookArgument;
    int32_t useEstimate;
    int32_t direction;       // 1 forward, 0 backward
    int32_t level;
};

struct SearchRun {
    NaviContext* ctx;
    RoutePlannerState* st;
    MapDataStore* store;
    const RouteRequest* request;
    SearchParams params;
    int32_t type;
    int32_t limit;           // topology cache limit of the type
    int32_t newlyLoaded;
    int32_t firstEntry;      // cache entry of the first tile loaded in the run (-1 none)
    LoadedTile* tiles;       // by cache entry
};

// ---- shared helpers ----
RoutePlannerState* rp_State(NaviContext* ctx);
NaviContext* rp_Context();
const RouteRequest* rp_Request(NaviContext* ctx);
CandidateList* rp_List(RoutePlannerState* st, int32_t i);

// Cache and work memory.
int32_t qdx_rp_TopologyCacheLimit(const RoutePlannerState* st, int32_t type);
void qdx_rp_ResetSearch(NaviContext* ctx);
int32_t qdx_rp_WorkAlloc(NaviContext* ctx, int32_t n, uint32_t* offset);
int32_t qdx_rp_AllocWorkMemory(NaviContext* ctx);
void rp_FreeWorkMemory(NaviContext* ctx);
int32_t qdx_rp_AllocNodeBuffer(NaviContext* ctx);
void rp_FreeNodeBuffer(NaviContext* ctx);
uint32_t qdx_rp_TileHashSlot(TileId tile);
int32_t qdx_rp_FindCachedTopology(const RoutePlannerState* st, TileId tile);
int32_t qdx_rp_CacheTopology(NaviContext* ctx, TileId tile, int32_t states, bool* added);
// Loads (or finds) a tile's topology for the run; the cache entry, or an error (< 0 as code).
int32_t qdx_rp_GetTileTopology(SearchRun* run, TileId tile, int32_t* entry);
void rp_ReleaseRunTiles(SearchRun* run);
void qdx_rp_InitLevelWindows(NaviContext* ctx);

// Search words of a state.
inline uint32_t* rp_Words(RoutePlannerState* st, uint32_t pair) { return st->work + (size_t)pair * 2; }
inline uint32_t rp_StateCost(const uint32_t* w) { return w[0] >> 9; }
inline uint32_t rp_StateFlag(const uint32_t* w) { return w[0] & 3u; }
inline uint32_t rp_StatePred(const uint32_t* w) { return (w[1] >> 1) & 0x3FFFu; }
inline uint32_t rp_StateOwn(const uint32_t* w) { return (w[1] >> 15) & 0x3FFFu; }
inline uint32_t rp_StateAvoid(const uint32_t* w) { return w[1] >> 29; }
enum : uint32_t { RP_S_UNTOUCHED = 0, RP_S_OPEN = 1, RP_S_CLOSED = 2 };
enum : uint32_t {
    RP_W0_TO_BOUNDARY = 1u << 2,
    RP_W0_TO_SIDE_SHIFT = 3,
    RP_W0_FROM_BOUNDARY = 1u << 5,
    RP_W0_FROM_SIDE_SHIFT = 6,
    RP_W0_TOPO_FLAG = 1u << 8,
};

// Costs and admission.
int32_t qdx_rp_LinkCost(const RouteRequest* req, const TopoLink* link, const uint32_t* state, uint32_t preference);
int32_t qdx_rp_TurnCost(const TopoEntry* inEntry, const TopoLink* inLink, const TopoEntry* outEntry,
                        const TopoLink* outLink, uint32_t preference, int32_t mode);
int32_t qdx_rp_RemainingEstimate(NaviContext* ctx, const RoadTopology* topo, const TopoEntry* entry, uint32_t preference);
bool qdx_rp_CanTraverse(const RoadTopology* topo, int32_t direction, uint32_t exclusion, uint32_t preference,
                        const TopoEntry* out, const uint32_t* state, uint32_t node, const TopoEntry* arrived);
// At a node: is going from the arrival entry into out forbidden (in the search's direction)?
bool qdx_rp_TurnForbidden(const RoadTopology* topo, uint32_t node, const TopoEntry* arrived, const TopoEntry* out,
                          int32_t direction);
bool qdx_rp_LinkAllowsDirection(uint32_t dirWord, uint32_t reversedBit, int32_t direction);
void qdx_rp_MarkAvoidedLinks(NaviContext* ctx, const RoadTopology* topo, int32_t entry, int32_t level);
int32_t qdx_rp_PreferenceRow(uint32_t preference);

// Heap.
void qdx_rp_HeapInit(RouteHeap* h, int32_t capacity);
int32_t qdx_rp_HeapPush(RouteHeap* h, uint32_t state, uint32_t key, int16_t cache);
int32_t qdx_rp_HeapPopMin(RouteHeap* h, HeapItem* out);
void qdx_rp_HeapDecreaseKey(RouteHeap* h, uint32_t state, uint32_t key);

// Search.
int32_t qdx_rp_SearchLevel(NaviContext* ctx, int32_t level, SearchEnd* start, SearchEnd* end);
int32_t qdx_rp_RelaxLink(SearchRun* run, int32_t cache, uint32_t entry, uint32_t predPair, int32_t predCache,
                         uint32_t node, const TopoEntry* arrived, uint32_t given);
int32_t qdx_rp_ExpandNodeLinks(SearchRun* run, int32_t cache, uint32_t node, uint32_t predPair, int32_t predCache,
                               const TopoEntry* arrived, uint32_t given);
int32_t qdx_rp_ExpandAcrossBorder(SearchRun* run, int32_t cache, uint32_t node, uint32_t predPair, uint32_t given);
// Walks the level-1 network from a link (forwards from a start, backwards to a destination)
// and gathers the links it drives into set. 1 when the walk ran out within bound entries (the
// link lies in a small piece of road cut off from the network in that direction), 0 when it
// went on (or could not tell), or an error.
int32_t qdx_rp_ProbeCutOff(NaviContext* ctx, TileId tile, int32_t link, int32_t forward, int32_t bound,
                           CutOffLinks* set);
bool rp_CutOffHas(const CutOffLinks* set, TileId tile, int32_t link);
// Seeds every link at a node, on both sides of the tile edge when it is a boundary node.
int32_t qdx_rp_SeedNodeLinks(SearchRun* run, int32_t cache, uint32_t node, const TopoEntry* arrived, uint32_t given);
int32_t qdx_rp_SeedSearch(SearchRun* run, SearchEnd* start, SearchEnd* end);
int32_t qdx_rp_CheckEndReached(SearchRun* run, int32_t cache, uint32_t node, const TopoEntry* popped, uint32_t pair,
                               uint32_t cost, SearchEnd* start, SearchEnd* end, bool* refuse);
int32_t qdx_rp_SetupSearchWindow(NaviContext* ctx, int32_t purpose, int32_t type, SearchEnd* start, SearchEnd* end);
int32_t qdx_rp_CollectWindowExits(NaviContext* ctx, int32_t level, int32_t type, CandidateList* list);
void qdx_rp_InsertCandidateSorted(RoutePlannerState* st, CandidateList* list, const EndCandidate* c, int32_t key);

// Legs.
int32_t qdx_rp_PlanLeg(NaviContext* ctx, const RouteRequest* request, int32_t leg, RoutePlacePoint from,
                       RoutePlacePoint to);
int32_t qdx_rp_ChooseStrategy(NaviContext* ctx, int32_t distance);
int32_t qdx_rp_SnapPointToRoad(NaviContext* ctx, TileId tile, int32_t link, int32_t x, int32_t y, int32_t* footX,
                               int32_t* footY, int32_t* segment, int32_t* remaining);
int32_t qdx_rp_RecordSearchResult(NaviContext* ctx, SearchRun* run, SearchEnd* end, int32_t type);
int32_t qdx_rp_BuildRouteLeg(NaviContext* ctx);
int32_t qdx_rp_SetLegEnds(NaviContext* ctx, int32_t leg);
void qdx_rp_ReverseSingleLinkLeg(NaviContext* ctx);
void rp_Progress(RoutePlannerState* st, int32_t code);

// Save and load.
int32_t rp_ReadRouteInto(NaviContext* ctx, int32_t keepLeg, const uint8_t* buffer, uint32_t size, uint32_t* bytes);
int32_t qdx_rp_RestoreRouteLegs(NaviContext* ctx, int32_t leg, int32_t point, const uint8_t* buffer, uint32_t size);
// Re-planning: the rejoin distance of the memory mode (planar units), and the rejoin point
// of a leg: from its last point back, the first whose node lies within the distance.
int32_t qdx_rp_RejoinDistance(const NaviContext* ctx);
int32_t qdx_rp_FindRejoinPoint(const RouteLeg* leg, int32_t x, int32_t y, int32_t distance, int32_t* index);
int32_t qdx_rp_RestoreRouteLegsStream(NaviContext* ctx, int32_t leg, int32_t point, QdxFile* file);
