// What the route overlay's pieces share while one overlay runs; only the route overlay's
// files include this.
#pragma once

#include "mapview/md.h"

struct LinkRef;
struct AdjEntry;

struct RouteRun {
    MapViewState* mv;
    const PlannedRoute* route;
    const ViewTransform* view;
    int surface;
    int width;                       // outline width of the route's fill style
    MapDataStore* store;
    const CurrentPosition* position;
    const RouteRequest* request;
    const MapDisplayOptions* options;
    int32_t dataLevel;               // data level of the view's scale
    int32_t* tiles;                  // the view's road tiles
    int32_t tileCount;
    LinkRef* links;                  // 256 links of the level mapping
    int32_t* shape;                  // one piece, 2001 points
    int32_t* scratch;                // 2001 points
    RoutePointCollector* collector;  // null: every piece is drawn at once
};

// Appends a piece to the collector, or draws it at once; 0 or -1.
int32_t qdx_md_RouteEmit(RouteRun& run, const int32_t* xy, int32_t n, int reverse);
// The shape of a link by number in a tile's road layer, in stored order; the point count.
int32_t qdx_md_RouteLinkShape(RouteRun& run, int32_t tile, int32_t link, int32_t* xy, int32_t capacity);
// One displayed tile's entries of a leg, for tiles of levels other than 1: each entry in
// order along the links of the tile that carry it, its own link, or a straight piece.
int32_t qdx_md_DrawRouteLeg(RouteRun& run, int32_t legIndex, int32_t tile, const RouteLinkEntry* entries, int32_t count);
// The same for a tile of level 1: the tile's links matched to their entries, drawn at once,
// or collected entry by entry in route order through the network link cache. 0, -1 when the
// tile's road network cannot be had, or the first failing result.
int32_t qdx_md_DrawRouteLegSorted(RouteRun& run, int32_t tile, const RouteLinkEntry* entries, int32_t count);
// What a network link cache entry holds: 2 its link references (a level-5 entry: summed
// over its items), 4 its items, 5 whether it is a level-5 entry; -1 for anything else.
int32_t qdx_md_CacheEntryCount(int32_t what, const AdjEntry* entry);
// Reference i of a cache entry, counted across its items for a level-5 entry; null past them.
const LinkRef* qdx_md_CacheEntryRef(const AdjEntry* entry, int32_t i);
// Call mode 3 (pieces drawn at once), 0 (first call while collecting), 1 (second call).
int32_t qdx_md_DrawLegEnds(RouteRun& run, int32_t legIndex, int callMode, int32_t* vehicleLeg, int32_t* vehiclePoint);
// Piece mode 0 start, 1 end, 3 the only link.
int32_t qdx_md_DrawLegEndLink(RouteRun& run, int32_t legIndex, int pieceMode);
int32_t qdx_md_DrawVehicleLinkAhead(RouteRun& run, int32_t vehicleLeg, int32_t vehiclePoint);

// Where the vehicle is on its link for the piece ahead of it: the position, the matched
// link and the stored segment of its foot point (noSegment: not known, segment 0).
struct VehicleOnLink {
    int32_t x, y;
    int32_t segment;
    bool noSegment;
    int32_t tile;
    int32_t link;
};
// The points of the vehicle's link ahead of it, for a route link finer than the displayed
// level (a straight piece between its nodes, or on level 2 its own shape): count or -1.
int32_t qdx_md_CollectLinkPoints(RouteRun& run, const RouteLeg& leg, int32_t pointIndex, const VehicleOnLink& v,
                                 int32_t* xy);
// The same for a route link at or above the displayed level, through its network link cache
// entry mapped onto the displayed level's links: count or -1.
int32_t qdx_md_MapLinkToLevel(RouteRun& run, const RoutePoint& p, const VehicleOnLink& v, int32_t* xy);
int32_t qdx_md_VehicleLinkAtLevel3(RouteRun& run, const RoutePoint& p, const VehicleOnLink& v, const AdjEntry* entry,
                                   int32_t* xy);
int32_t qdx_md_VehicleLinkAtLevel1(RouteRun& run, const RoutePoint& p, const VehicleOnLink& v, const AdjEntry* entry,
                                   int32_t* xy);
int32_t qdx_md_VehicleLinkAtNetworkLevel(RouteRun& run, const RoutePoint& p, const VehicleOnLink& v,
                                         const AdjEntry* entry, int32_t* xy);
// Appends one link's shape after the `have` points already in xy: the vehicle's link with
// a known segment from the vehicle on, any other link whole, last point first when
// reversed. The number appended; -1 when the link's box misses the view.
int32_t qdx_md_LinkShapeInRect(RouteRun& run, int32_t tile, int32_t link, const VehicleOnLink& v, bool vehicleLink,
                               bool reversed, int32_t* xy, int32_t have);
// True when the points' bounding box meets the view's geographic rectangle.
bool qdx_md_BoxMeetsView(const ViewTransform* view, const int32_t* xy, int32_t n);
