// Route planner: best-first search over the road hierarchy, route save and load.
#pragma once

#include <cstdint>

typedef int32_t TileId;

// Bytes of the module's state record; start-up allocates exactly this much, zeroed, and the
// settings file's size stamp adds it in, so the value stays fixed whatever the record holds.
uint32_t qdx_rp_StateSize();

// ---- route request and planned route ------------------------------------------------------
// Positions are GeoPoint units (1/3,600,000 degree). These are in-memory records; the save
// format writes them field by field.
struct RoutePoint {           // one road link driven by a leg, in driving order (24 bytes)
    uint16_t link;            // link index in the tile's topology
    int16_t node;             // node at which the link is left (its end in driving direction)
    uint32_t lengthWord;      // bits 0-4 links at that node, 5-23 length in metres
    uint32_t flags;           // bits 0-15 travel time, 16 against the stored direction, 19-21 level
    int32_t nodeX, nodeY;     // position of that node
    int32_t tile;             // tile id of the tile that holds the link
};
static_assert(sizeof(RoutePoint) == 24, "route point layout");

enum : uint32_t {
    RP_POINT_REVERSED = 1u << 16,
    RP_POINT_LEVEL_SHIFT = 19,
    RP_POINT_MARK_SHIFT = 17,
    RP_POINT_NODE_KIND_SHIFT = 27,  // bits 27-30: the kind of the node at which the link is left   // bits 17-18 of a point's flags: 1 where a simulated drive is, 2 driven
    RP_LEG_PASSED_SHIFT = 16,
    RP_LEG_COUNT_SHIFT = 18,
    RP_MAX_LEGS = 11,
    RP_MAX_TARGETS = 11,
};

inline bool qdx_rp_PointReversed(const RoutePoint* p) { return (p->flags & RP_POINT_REVERSED) != 0; }
inline int32_t qdx_rp_PointLevel(const RoutePoint* p) { return (int32_t)((p->flags >> RP_POINT_LEVEL_SHIFT) & 7u); }
inline uint32_t qdx_rp_PointLengthMetres(const RoutePoint* p) { return (p->lengthWord >> 5) & 0x7FFFFu; }

struct RoutePlacePoint {
    int32_t x, y;
};

struct RouteLeg {
    RoutePlacePoint start;      // where the leg was asked to begin
    RoutePlacePoint end;        // the leg's target
    RoutePlacePoint startFoot;  // the start projected onto the leg's first link
    int32_t startSegment;
    RoutePlacePoint endFoot;    // the end projected onto the leg's last link
    int32_t endSegment;
    int32_t startPart, endPart; // metres of the first and last link the leg uses
    RoutePlacePoint startNode;
    int16_t startsAtNode;       // the start foot is the start node (the start flag)
    int16_t endsAtNode;         // the end flag
    uint32_t word;              // bits 0-15 start node id, 16-17 passed state, 18-31 point count
    RoutePoint* points;         // the leg's first point in the point pool
};

inline int32_t qdx_rp_LegPointCount(const RouteLeg* leg) { return (int32_t)(leg->word >> RP_LEG_COUNT_SHIFT); }
inline int32_t qdx_rp_LegPassed(const RouteLeg* leg) { return (int32_t)((leg->word >> RP_LEG_PASSED_SHIFT) & 3u); }
inline void qdx_rp_SetLegPointCount(RouteLeg* leg, int32_t n)
{
    leg->word = (leg->word & 0x3FFFFu) | ((uint32_t)n << RP_LEG_COUNT_SHIFT);
}

struct PlannedRoute {
    int16_t present;            // 1 while a planned or loaded route is held
    int32_t legCount;           // 1..11
    uint32_t preference;
    RouteLeg legs[RP_MAX_LEGS];
};

enum { RP_POINT_NAME_CHARS = 20 };

// A named route point as the route screens keep it (52 bytes): the name is UTF-16, ending
// with a zero character when shorter than the field.
struct RouteNamedPoint {
    int32_t x, y;
    uint16_t name[RP_POINT_NAME_CHARS];
    int16_t set;
    int16_t reserved;
};
static_assert(sizeof(RouteNamedPoint) == 52, "named route point layout");

// A point of the route request as the settings and the saved routes keep it: position,
// 40-byte name (as the screens write it), flag. The map view marks the set ones.
struct RouteWaypoint {
    int32_t x, y;
    uint8_t name[40];
    int16_t flag;  // 1 set; for avoid slots the kind 0 none, 1 point, 2 road
};
constexpr uint32_t ROUTE_WAYPOINT_SIZE = 52;

// One road link to avoid, known at every routing level.
struct RouteAvoidItem {
    int32_t tile[4];            // tile ids at levels 1, 2, 4, 5 (levels 4 and 5: 0 or -1 until needed)
    int16_t link[4];            // the link's index in the topology of each of those tiles
    char text[40];              // a name for the screens; the planner does not read it
    int16_t avoidLevel;         // 0..7: cost times 2 to this power; 7 closes the link
    int16_t direction;          // 0 or 1: only entries of this direction bit; 2 both
};

struct RouteRequest {
    RoutePlacePoint start;
    int16_t targetCount;        // 1..11
    int16_t avoidCount;
    RouteAvoidItem* avoidItems;
    RoutePlacePoint targets[RP_MAX_TARGETS];
    uint32_t preference;
    uint32_t exclusion;
    int32_t flaggedLinkSwitch;
    int32_t hookArgument;
    // The names of the route's points, for the map view's route point names.
    int32_t state;              // 1 while a route is asked for
    int32_t namedPointCount;    // route points named, the destination last
    RouteNamedPoint namedPoints[RP_MAX_TARGETS + 1];
    uint16_t destinationName[RP_POINT_NAME_CHARS];
};

// Route points of all legs in use (legs from the leg count on are not counted); 0 for null.
// With null: the planner's used point count (0 without an engine context).
int32_t qdx_rp_RoutePointCount(const PlannedRoute* route);

struct NaviContext;
struct RoutePlannerState;

// Result codes of route planning.
enum : int32_t {
    RP_OK = 0,
    RP_ERR_ARG = -1,                           // data missing, nothing to do, a bad argument
    RP_ERR_NO_MEMORY = 3,                      // pool, work memory, candidate buffer, swap store
    RP_ERR_NO_ROAD_AT_DESTINATION = 4,
    RP_ERR_NO_ROAD_AT_START = 5,
    RP_CANCELLED = 26,
    RP_ERR_NO_TOPOLOGY = (int32_t)0x80041101,
    RP_ERR_NO_ROOM = (int32_t)0x80041102,
    RP_ERR_NO_REQUEST = (int32_t)0x80041103,
    RP_ERR_NO_ROUTE = (int32_t)0x80041104,
    RP_ERR_HEAP_FULL = (int32_t)0x80041105,
    RP_ERR_NO_REJOIN = (int32_t)0x80041106,
    RP_ERR_FEW_EXITS = (int32_t)0x80041107,
    RP_ERR_NO_WORK_MEMORY = RP_ERR_NO_MEMORY,
};

// Travel time in tenths of a second of a link (length in metres, speed byte, road class),
// saturated at 0xFFFF so that a long or slow link never wraps to a short time.
uint32_t qdx_rp_TravelTime(uint32_t metres, uint32_t speedKmh, uint32_t roadClass);

// ---- set-up ----
// Clears the planner state of the context and publishes the planned route and its size.
// 0; -1 without a planner state; 3 when the point pool cannot be had.
int32_t qdx_rp_Init(NaviContext* ctx);
PlannedRoute* qdx_rp_Route();
void qdx_rp_SetMemoryMode(int32_t mode);
void qdx_rp_FreePointPool(NaviContext* ctx);
int32_t qdx_rp_ClearRoute(NaviContext* ctx);
int32_t qdx_rp_MarkLegPassed(int32_t leg);
// Marks route point `point` of leg `leg` (1 or 2, 0 clears); 0, -1 for a point outside the
// leg's list.
int32_t qdx_rp_MarkRoutePoint(int32_t leg, int32_t point, uint32_t mark);
inline uint32_t qdx_rp_PointMark(const RoutePoint* p) { return (p->flags >> RP_POINT_MARK_SHIFT) & 3u; }
// Every leg back to not passed and every point's mark cleared (a simulated drive is over).
void qdx_rp_ClearPassedLegsAndMarks();
int32_t qdx_rp_SetTurnCostMode(NaviContext* ctx, int16_t mode);
// The turn-cost mode for route points in these districts (a code below 0: not known): 1 when
// all lie in Hong Kong or Macau (852xxx, 853xxx; left-hand traffic), 3 when only some do,
// else 0. qdx_rp_PlanRoute sets it from the request's points when the map has districts.
int32_t qdx_rp_TurnCostModeOfDistricts(const int32_t* codes, int32_t count);
// Builds an avoid item for a road link of a level-1 or level-2 tile; 0 or -1.
int32_t qdx_rp_DescribeLink(TileId tile, int32_t link, RouteAvoidItem* item);

// ---- planning ----
// Plans the start to each target leg by leg into the planned route; 0 on success. Runs on
// the calling thread until done; the cancel request (qdx_rp_RequestCancel, e.g. from the
// progress hook) stops it with RP_CANCELLED.
int32_t qdx_rp_PlanRoute(const RouteRequest* request);
// Re-plans from the current position (mode 1: to the next via point, mode 2: to rejoin)
// unless the position is on the route; 0 on success, the old route stays on failure.
int32_t qdx_rp_ReplanToNextVia();
int32_t qdx_rp_ReplanRejoin();
int32_t qdx_rp_Replan(int32_t mode);
void qdx_rp_RequestCancel(NaviContext* ctx);
// Sets the start-from-matched-road flag for the next qdx_rp_PlanRoute.
void qdx_rp_StartFromMatchedRoad(NaviContext* ctx, int16_t on);
typedef void (*RpProgressHook)(int32_t code);
void qdx_rp_SetProgressHook(NaviContext* ctx, RpProgressHook hook);
// Told by every search run when it starts on its first tile (loaded 0) and whenever it moves
// on to the items of another tile: the run's topology cache limit, the tiles loaded so far in
// the run, that tile's node count + 1 and its cache entry. Empty unless a caller sets it.
typedef void (*RpSearchProgressHook)(int32_t limit, int32_t loaded, int32_t nodes, int32_t entry);
void qdx_rp_SetSearchProgressHook(NaviContext* ctx, RpSearchProgressHook hook);

// What the last plan cost: the open list refuses entries when full (the search goes on
// without them, so a route may be missed or a worse one found); those drops are counted
// here, with the tiles loaded and the peak of the work memory, for callers and benchmarks.
struct RoutePlanStats {
    uint32_t heapDrops;         // entries the full open list refused, whole plan
    uint32_t tilesLoaded;       // topologies entering the cache, whole plan
    uint32_t workPeak;          // bytes of work memory handed out at most in one search
    uint32_t workSize;          // bytes of work memory taken
    uint32_t searches;          // search runs
    int32_t routeCost;          // cost of the last leg built
    int32_t memoryMode;
};
void qdx_rp_GetPlanStats(const NaviContext* ctx, RoutePlanStats* out);

// ---- save and load (the settings file's route section) ----
uint32_t qdx_rp_RouteSaveSize(NaviContext* ctx);
// Buffer forms: 0, -1 (no buffer, no route) or RP_ERR_NO_ROOM; *bytes the byte count.
int32_t qdx_rp_WriteRouteBuffer(NaviContext* ctx, uint8_t* buffer, uint32_t size, uint32_t* bytes);
// Reads a saved route; on any failure the route in memory stays as it was.
int32_t qdx_rp_ReadRouteBuffer(NaviContext* ctx, int32_t keepLeg, const uint8_t* buffer, uint32_t size, uint32_t* bytes);
// Stream forms, at the file's current position: the same results; a short read is refused
// like a damaged count (RP_ERR_NO_ROOM) and the route stays.
struct QdxFile;
int32_t qdx_rp_WriteRouteStream(NaviContext* ctx, QdxFile* file, uint32_t* bytes);
int32_t qdx_rp_ReadRouteStream(NaviContext* ctx, int32_t keepLeg, QdxFile* file, uint32_t* bytes);
// Either form by the stream flag (non-zero: fileOrBuffer is an open file, size unused).
int32_t qdx_rp_WriteRoute(NaviContext* ctx, int32_t stream, void* fileOrBuffer, uint32_t size, uint32_t* bytes);
int32_t qdx_rp_ReadRoute(NaviContext* ctx, int32_t stream, int32_t keepLeg, void* fileOrBuffer, uint32_t size,
                         uint32_t* bytes);
// The current context's route to or from an open file: bytes written or read, 0 on failure.
uint32_t qdx_rp_SaveRoute(QdxFile* file);
uint32_t qdx_rp_LoadRoute(QdxFile* file);
// The settings file's hooks: bytes written or read, 0 on failure.
uint32_t qdx_rp_SaveRouteToBuffer(void* user, uint8_t* out, uint32_t cap);
uint32_t qdx_rp_LoadRouteFromBuffer(void* user, const uint8_t* data, uint32_t n);

// Plans run since start (diagnostics and tests) and the last request planned.
uint32_t qdx_rp_PlanCount();
const RouteRequest* qdx_rp_LastRequest();
