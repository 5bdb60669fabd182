// The demonstration route: from a start link the walk goes node to node, taking at every
// node the first other link that has a shape and is not on the route yet.
#include "tools/render/route_demo.h"

#include <cmath>
#include <vector>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"

namespace {

int32_t ShapeOf(MapDataStore* store, TileId tile, int32_t link, GeoPoint* pts, int32_t cap)
{
    int32_t n = cap;
    n = qdx_mdb_GetRoadShape(store, tile, link, &n, pts);
    return n > 0 ? n : 0;
}

}  // namespace

int32_t qdx_render_BuildRoute(MapDataStore* store, int32_t x, int32_t y, int32_t links, int32_t legs,
                              PlannedRoute* route, RoutePoint* pool, int32_t cap)
{
    *route = PlannedRoute{};
    std::vector<GeoPoint> pts(2000);
    int32_t id = 0;
    TileId tile = 0;
    if (qdx_mdb_FindNearestRoad(store, 1, x, y, 20000, &id, &tile) != 0) return 0;
    bool reversed = false;
    int32_t count = 0;
    while (count < links && count < cap) {
        uint8_t ends[2][16];
        if (ShapeOf(store, tile, id, pts.data(), 2000) < 2 || qdx_mdb_GetLinkEndNodes(store, tile, id, ends[0], ends[1]) != 0)
            break;
        const uint8_t* e = ends[reversed ? 0 : 1];
        int32_t nx = qdx_core_GetLeS32(e), ny = qdx_core_GetLeS32(e + 4);
        TileId nodeTile = 0;
        int32_t node = 0;
        if (qdx_mdb_FindLinkEndAtPoint(store, tile, id, nx, ny, &nodeTile, &node) != 0) break;
        RoutePoint& p = pool[count++];
        p = RoutePoint{};
        p.link = (uint16_t)id;
        p.node = (int16_t)node;
        p.flags = (reversed ? RP_POINT_REVERSED : 0u) | (1u << RP_POINT_LEVEL_SHIFT);
        p.nodeX = nx;
        p.nodeY = ny;
        p.tile = tile;
        NodeLinkEntry at[40];
        int32_t n = 0;
        if (qdx_mdb_GetNodeLinks(store, nodeTile, node, 40, &n, at) != 0) break;
        // The link that goes on most nearly straight, so the route reads like a drive.
        GeoPoint before = reversed ? pts[1] : pts[ShapeOf(store, tile, id, pts.data(), 2000) - 2];
        double inAngle = std::atan2((double)ny - before.y, (double)nx - before.x);
        bool moved = false;
        double bestTurn = 10;
        for (int32_t i = 0; i < n; i++) {
            bool seen = false;
            for (int32_t k = 0; k < count; k++) seen |= pool[k].link == at[i].link && pool[k].tile == at[i].tile;
            int32_t k = seen || at[i].dirBits == MDB_ONEWAY_CLOSED ? 0 : ShapeOf(store, at[i].tile, at[i].link, pts.data(), 2000);
            uint8_t a[16], b[16];
            if (k < 2 || qdx_mdb_GetLinkEndNodes(store, at[i].tile, at[i].link, a, b) != 0) continue;
            // Stored arriving at this node: the link is left against its stored order.
            bool rev = qdx_core_GetLeS32(b) == nx && qdx_core_GetLeS32(b + 4) == ny;
            GeoPoint next = rev ? pts[k - 2] : pts[1];
            double turn = std::fabs(std::remainder(std::atan2((double)next.y - ny, (double)next.x - nx) - inAngle, 2 * 3.14159265359));
            if (turn >= bestTurn) continue;
            bestTurn = turn;
            reversed = rev;
            id = at[i].link;
            tile = at[i].tile;
            moved = true;
        }
        if (!moved) break;
    }
    if (count == 0) return 0;
    if (legs < 1) legs = 1;
    if (legs > count) legs = count;
    if (legs > (int32_t)RP_MAX_LEGS) legs = RP_MAX_LEGS;
    route->present = 1;
    route->legCount = legs;
    // A via point lies on a link: the leg that ends there and the one that starts there both
    // hold that link, the first up to the via point and the second from it on.
    int32_t at = 0;
    for (int32_t l = 0; l < legs; l++) {
        int32_t first = l == 0 ? 0 : at - 1;
        int32_t last = l == legs - 1 ? count - 1 : at + count / legs - 1;
        if (last < first) last = first;
        RouteLeg& leg = route->legs[l];
        leg.points = pool + first;
        qdx_rp_SetLegPointCount(&leg, last - first + 1);
        int32_t k = ShapeOf(store, pool[last].tile, pool[last].link, pts.data(), 2000);
        GeoPoint b = pts[k / 2];
        leg.end = RoutePlacePoint{b.x - 60, b.y + 60};
        leg.endFoot = RoutePlacePoint{b.x, b.y};
        if (l == 0) {
            // Start near the middle of the first link.
            k = ShapeOf(store, pool[0].tile, pool[0].link, pts.data(), 2000);
            GeoPoint a = pts[k / 2];
            leg.start = RoutePlacePoint{a.x + 60, a.y + 60};
            leg.startFoot = RoutePlacePoint{a.x, a.y};
        } else {
            leg.start = route->legs[l - 1].end;
            leg.startFoot = route->legs[l - 1].endFoot;
        }
        at = last + 1;
    }
    return count;
}
