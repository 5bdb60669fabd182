// The route overlay: draws the planned route over the roads of a frame. The route is kept
// as links of the levels it was planned on, while the frame shows the road tiles of one data
// level; for every displayed tile the route links that fall in it are found and drawn along
// the links of that level (the route link's own shape where the level shows it, the links
// that carry it where the displayed level is finer, a straight piece between the route's
// nodes where it is coarser). The first and last link of each leg are cut at the requested
// start and end points, and with the vehicle on the route the part behind it is left out.
//
// A displayed tile of level 1 is drawn the other way round: its own links are walked once,
// each is matched to the route entry it carries, and the entries found are drawn in route
// order through the network link cache of the working buffers, so a coarse route link
// comes out as one run of the tile's links in travel order rather than link by link.
#include <cstring>

#include "gfx/gfx.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_netlink.h"
#include "mapdata/mdb_roadnet.h"
#include "mapview/md_internal.h"
#include "mapview/md_route_internal.h"
#include "base/navi_position.h"
#include "routing/rp.h"

namespace {

const int kTileCapacity = MD_TILE_LIST_BYTES / 4;
const int kLinkBufferEntries = 256;

}  // namespace

bool qdx_md_BoxMeetsView(const ViewTransform* v, const int32_t* xy, int32_t n)
{
    if (n <= 0) return false;
    int32_t x0 = xy[0], y0 = xy[1], x1 = xy[0], y1 = xy[1];
    for (int32_t i = 1; i < n; i++) {
        x0 = xy[2 * i] < x0 ? xy[2 * i] : x0;
        x1 = xy[2 * i] > x1 ? xy[2 * i] : x1;
        y0 = xy[2 * i + 1] < y0 ? xy[2 * i + 1] : y0;
        y1 = xy[2 * i + 1] > y1 ? xy[2 * i + 1] : y1;
    }
    return qdx_md_RectsMeet(x0, y0, x1, y1, v->geoMinX, v->geoMinY, v->geoMaxX, v->geoMaxY);
}

namespace {

// Draws one piece of geographic points on the route pen.
void DrawPieceAtOnce(const RouteRun& run, const int32_t* xy, int32_t n)
{
    if (n >= 2) qdx_md_DrawWorldPolyline(run.surface, run.view, xy, n, 0);
}

void FlushCollector(const RouteRun& run, RoutePointCollector* c)
{
    if (c->count >= 2) qdx_md_DrawWorldPolylinePlain(run.surface, run.view, c->xy, c->count, run.width);
    c->count = 0;
}

int32_t LegCountOf(const PlannedRoute* r)
{
    return r->legCount < 0 ? 0 : r->legCount > (int32_t)RP_MAX_LEGS ? (int32_t)RP_MAX_LEGS : r->legCount;
}

// Keeps display option byte 10 while byte 11 stands in for it.
struct RouteOptionSwap {
    MapDisplayOptions* options;
    uint8_t saved;
    explicit RouteOptionSwap(MapViewState* mv) : options(nullptr), saved(0)
    {
        // The options are the context's own record (written by the settings screens); the
        // map view keeps a read-only pointer to it because nothing else here writes it.
        if (!mv->env.options) return;
        options = const_cast<MapDisplayOptions*>(mv->env.options);
        saved = options->warningMarks;
        options->warningMarks = options->reserved11;
    }
    ~RouteOptionSwap()
    {
        if (options) options->warningMarks = saved;
    }
    RouteOptionSwap(const RouteOptionSwap&) = delete;
    RouteOptionSwap& operator=(const RouteOptionSwap&) = delete;
};

}  // namespace

int32_t qdx_md_RouteEmit(RouteRun& run, const int32_t* xy, int32_t n, int reverse)
{
    if (!xy || n < 1) return 0;
    if (!run.collector) {
        if (!reverse) {
            DrawPieceAtOnce(run, xy, n);
            return 0;
        }
        int32_t* tmp = run.scratch;
        if (!tmp || n > MD_MAX_PART_POINTS) return -1;
        for (int32_t i = 0; i < n; i++) {
            tmp[2 * i] = xy[2 * (n - 1 - i)];
            tmp[2 * i + 1] = xy[2 * (n - 1 - i) + 1];
        }
        DrawPieceAtOnce(run, tmp, n);
        return 0;
    }
    return qdx_md_DrawRouteLinkShape(run.surface, run.view, xy, n, run.collector, reverse, run.width);
}

int32_t qdx_md_DrawRouteLinkShape(int surface, const ViewTransform* view, const int32_t* xy, int32_t count,
                                  RoutePointCollector* c, int reverse, int width)
{
    if (!c || !c->xy || c->mode != 1 || !c->screen || !xy || count < 1) return -1;
    if (count > c->capacity) return -1;
    RouteRun run{};
    run.surface = surface;
    run.view = view;
    run.width = width;
    if (c->capacity - c->count < count) FlushCollector(run, c);
    for (int32_t k = 0; k < count; k++) {
        int32_t i = reverse ? count - 1 - k : k;
        int32_t x = xy[2 * i], y = xy[2 * i + 1];
        if (k == 0 && c->count > 0) {
            const int32_t* last = &c->xy[2 * (c->count - 1)];
            if (last[0] == x && last[1] == y) continue;
            // A gap between pieces: what was collected is one line of its own.
            FlushCollector(run, c);
        }
        c->xy[2 * c->count] = x;
        c->xy[2 * c->count + 1] = y;
        c->count++;
    }
    return 0;
}

int32_t qdx_md_CutShapeAtPoint(const int32_t* xy, int32_t n, int32_t px, int32_t py, int head, int32_t* out,
                               int32_t* segment)
{
    if (!xy || !out || n < 2) return -1;
    // The nearest segment by the true point-to-segment distance, so a shape that bends back
    // near the point is cut where the point really lies.
    int32_t s = -1;
    double best = 0;
    for (int32_t i = 0; i + 1 < n; i++) {
        double d = qdx_geo_PointSegmentDistance(px, py, xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]);
        if (s < 0 || d < best) {
            best = d;
            s = i;
        }
    }
    if (s < 0 || s > n - 2) return -1;
    int32_t fx = 0, fy = 0;
    qdx_geo_NearestPointOnSegment(xy[2 * s], xy[2 * s + 1], xy[2 * s + 2], xy[2 * s + 3], px, py, &fx, &fy);
    if (segment) *segment = s;
    int32_t m = 0;
    if (head) {
        out[m++] = fx, out[m++] = fy;
        for (int32_t i = s + 1; i < n; i++) out[m++] = xy[2 * i], out[m++] = xy[2 * i + 1];
    } else {
        int32_t tmpX = fx, tmpY = fy;  // out may be xy itself: the foot goes in last
        for (int32_t i = 0; i <= s; i++) out[m++] = xy[2 * i], out[m++] = xy[2 * i + 1];
        out[m++] = tmpX, out[m++] = tmpY;
    }
    return m / 2;
}

int32_t qdx_mdb_FindRoutePointOfLink(const RouteLeg* leg, int32_t tile, int32_t link, int32_t start, int32_t* index)
{
    if (!leg || !leg->points) return -1;
    for (int32_t i = start < 0 ? 0 : start; i < qdx_rp_LegPointCount(leg); i++)
        if (leg->points[i].tile == tile && leg->points[i].link == link) {
            if (index) *index = i;
            return i;
        }
    return -1;
}

int32_t qdx_mdb_FindRouteLegPoint(const PlannedRoute* route, int32_t tile, int32_t link, int32_t* leg, int32_t* point)
{
    if (leg) *leg = -1;
    if (point) *point = -1;
    if (!route) return -1;
    for (int32_t l = 0; l < LegCountOf(route); l++) {
        int32_t i = -1;
        if (qdx_mdb_FindRoutePointOfLink(&route->legs[l], tile, link, 0, &i) < 0) continue;
        if (leg) *leg = l;
        if (point) *point = i;
        return 0;
    }
    return -1;
}

namespace {

// The network link cache entry's reference to (tile, link): in the item of the level-4 pair
// for an entry with items, else among the entry's own references; null when it holds none.
const LinkRef* EntryRefOf(const AdjEntry* e, TileId tile4, int32_t link4, TileId tile2, int32_t link2)
{
    if (e->items) {
        for (uint32_t k = 0; k < qdx_mdb_AdjEntryRefCount(e); k++) {
            const AdjItem& it = e->items[k];
            if (it.link4.tile != tile4 || it.link4.link != link4 || !it.refs) continue;
            for (int32_t r = 0; r < it.count; r++)
                if (it.refs[r].tile == tile2 && it.refs[r].link == link2) return &it.refs[r];
            return nullptr;
        }
        return nullptr;
    }
    int32_t n = qdx_md_CacheEntryCount(2, e);
    for (int32_t r = 0; e->refs && r < n; r++)
        if (e->refs[r].tile == tile2 && e->refs[r].link == link2) return &e->refs[r];
    return nullptr;
}

}  // namespace

int32_t qdx_mdb_LocateLinkOnRoute(TileId tile, int32_t link, int32_t directionBit, int16_t* legOut, int16_t* pointOut)
{
    if (legOut) *legOut = -1;
    if (pointOut) *pointOut = -1;
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return -1;
    const PlannedRoute* route = mv->env.plannedRoute;
    MapDataStore* store = mv->env.store;
    if (!route || LegCountOf(route) < 1 || !store) return -1;
    // F: the vehicle drives against the link's stored point order.
    const bool against = directionBit != 1;
    TileId t2 = 0, t4 = 0, t5 = 0;
    qdx_mdb_TileAtLevel(2, tile, &t2);
    qdx_mdb_TileAtLevel(4, tile, &t4);
    qdx_mdb_TileAtLevel(5, tile, &t5);
    int32_t l2 = 0, l4 = 0, l5 = 0;
    int32_t rc = qdx_mdb_UpperLinkNumbers(store, tile, link, &l2, &l4, &l5);
    if (rc != 0) return rc;

    // The entry point: the first route point of a leg not yet passed that carries the link
    // on the level its kind names.
    int32_t li = -1, pj = -1;
    TileId mt = 0;
    int32_t ml = 0;
    bool chosen = false;
    for (int32_t l = 0; l < LegCountOf(route) && li < 0; l++) {
        const RouteLeg& leg = route->legs[l];
        if (qdx_rp_LegPassed(&leg) != 0 || !leg.points) continue;
        for (int32_t j = 0; j < qdx_rp_LegPointCount(&leg); j++) {
            switch (qdx_rp_PointLevel(&leg.points[j])) {
            case 1: mt = tile, ml = link, chosen = true; break;
            case 2: mt = t2, ml = l2, chosen = true; break;
            case 4: mt = t4, ml = l4, chosen = true; break;
            case 5: mt = t5, ml = l5, chosen = true; break;
            default: break;  // the pair of the point before it
            }
            if (chosen && ml > 0 && leg.points[j].tile == mt && leg.points[j].link == ml) {
                li = l, pj = j;
                break;
            }
        }
    }
    if (li < 0) return -1;
    if (legOut) *legOut = (int16_t)li;
    if (pointOut) *pointOut = (int16_t)pj;

    // A second route point with the same link: further on in the leg, or the next leg's
    // first when a via point lies on the link.
    const RouteLeg& leg = route->legs[li];
    const RoutePoint& entry = leg.points[pj];
    int32_t sl = li, sk = -1;
    if (qdx_mdb_FindRoutePointOfLink(&leg, mt, ml, pj + 1, &sk) < 0) {
        sk = -1;
        const RouteLeg* next = li + 1 < LegCountOf(route) ? &route->legs[li + 1] : nullptr;
        if (next && next->points && qdx_rp_LegPointCount(next) > 0 && next->points[0].tile == mt &&
            next->points[0].link == ml)
            sl = li + 1, sk = 0;
    }
    if (sk < 0) return 0;
    const int32_t kind = qdx_rp_PointLevel(&entry);
    auto second = [&]() {
        if (legOut) *legOut = (int16_t)sl;
        if (pointOut) *pointOut = (int16_t)sk;
    };

    if (sl == li + 1 && (kind == 1 || kind == 2)) {
        // The via point lies on the link: which side of it the vehicle is decides the leg.
        MapViewScratch* sc = qdx_md_Scratch();
        const CurrentPosition* pos = mv->env.position;
        if (!sc || !pos) return 0;
        GeoPoint* pts = reinterpret_cast<GeoPoint*>(sc->locateShape);
        int32_t n = MD_LOCATE_SHAPE_POINTS;
        n = qdx_mdb_GetRoadShape(store, entry.tile, entry.link, &n, pts);
        if (n < 2) return 0;
        GeoPoint foot{0, 0};
        int32_t s = -1;
        qdx_geo_NearestPointOnPolyline(n, pts, GeoPoint{pos->x, pos->y}, &foot, &s);
        if (s < 0 || s > n - 2) return 0;
        if (s > leg.endSegment) {
            second();
        } else if (s == leg.endSegment) {
            GeoPoint endFoot{leg.endFoot.x, leg.endFoot.y};
            if (!qdx_mdb_FirstIsNearer(pts[s], pts[s], foot, endFoot)) second();
        }
        return 0;
    }

    // The travel direction the entry point should have if the vehicle were on it.
    bool expected;
    if (kind == 1) {
        expected = against;
    } else if (kind == 2) {
        expected = qdx_mdb_IsSameLinkChain(store, tile, link, entry.tile, entry.link) ? against : !against;
    } else {
        MapViewScratch* sc = qdx_md_Scratch();
        AdjEntry* ae = nullptr;
        if (!sc || qdx_mdb_GetCachedNetworkLinks(&sc->linkCache, store, entry.tile, entry.link, false, tile, link, &ae) != 0 ||
            !ae)
            return -1;
        const LinkRef* ref = EntryRefOf(ae, t4, l4, t2, l2);
        if (!ref) return 0;
        expected = qdx_mdb_IsSameLinkChain(store, tile, link, t2, l2) ? against : !against;
        if (!ref->reversed) expected = !expected;
    }
    if (expected != qdx_rp_PointReversed(&entry)) second();
    return 0;
}

bool qdx_mdb_FirstIsNearer(GeoPoint point, GeoPoint ignored, GeoPoint a, GeoPoint b)
{
    (void)ignored;
    return qdx_geo_Distance(point.x, point.y, b.x, b.y) >= qdx_geo_Distance(point.x, point.y, a.x, a.y);
}

int32_t qdx_md_RouteLegTiles(const PlannedRoute* route, int32_t legIndex, int32_t tile, RouteLinkEntry* entries,
                             int32_t capacity, int vehicleFlag, int32_t vehiclePoint)
{
    if (!route || !entries || legIndex < 0 || legIndex >= LegCountOf(route)) return 0;
    const RouteLeg& leg = route->legs[legIndex];
    int32_t n = qdx_rp_LegPointCount(&leg);
    if (!leg.points) return 0;
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    TileId cand[4];
    int nc = 0;
    auto up = [&](int32_t l) {
        TileId t = 0;
        qdx_mdb_TileAtLevel(l, tile, &t);
        cand[nc++] = t;
    };
    switch (level) {
    case 1: cand[nc++] = tile, up(2), up(4), up(5); break;
    case 2: cand[nc++] = tile, up(4), up(5); break;
    case 3: up(4), up(5); break;
    case 4: cand[nc++] = tile, up(5); break;
    case 5: cand[nc++] = tile; break;
    default: return 0;
    }
    int32_t count = 0;
    int32_t first = vehicleFlag ? vehiclePoint + 1 : 1;
    if (first < 1) first = 1;
    for (int32_t i = first; i < n - 1 && count < capacity; i++) {
        const RoutePoint& p = leg.points[i];
        bool take = false;
        for (int k = 0; k < nc && !take; k++) take = cand[k] == p.tile;
        if (!take && qdx_rp_PointLevel(&p) < level) {
            TileId cover = 0;
            qdx_mdb_TileAtLevel(level, p.tile, &cover);
            take = cover == tile;
        }
        if (!take) continue;
        entries[count++] = RouteLinkEntry{p.link, (uint8_t)(qdx_rp_PointReversed(&p) ? 1 : 0),
                                          (uint8_t)qdx_rp_PointLevel(&p), p.tile};
    }
    return count;
}

int32_t qdx_md_RouteLinkShape(RouteRun& run, int32_t tile, int32_t link, int32_t* xy, int32_t capacity)
{
    if (!run.store || link < 1 || capacity < 1) return 0;
    GeoPoint* pts = reinterpret_cast<GeoPoint*>(xy);  // (x, y) pairs of int32 in the same order
    int32_t n = capacity;
    n = qdx_mdb_GetRoadShape(run.store, tile, link, &n, pts);
    return n > 0 ? n : 0;
}

namespace {

// The straight piece from the node before a route point to its own node.
int32_t StraightPiece(RouteRun& run, int32_t legIndex, int32_t pointIndex)
{
    const RouteLeg& leg = run.route->legs[legIndex];
    const RoutePoint& p = leg.points[pointIndex];
    int32_t xy[4];
    if (pointIndex > 0) {
        xy[0] = leg.points[pointIndex - 1].nodeX, xy[1] = leg.points[pointIndex - 1].nodeY;
    } else {
        if (legIndex == 0) return 0;
        const RouteLeg& prev = run.route->legs[legIndex - 1];
        int32_t pn = qdx_rp_LegPointCount(&prev);
        if (pn < 1 || !prev.points) return 0;
        xy[0] = prev.points[pn - 1].nodeX, xy[1] = prev.points[pn - 1].nodeY;
    }
    xy[2] = p.nodeX, xy[3] = p.nodeY;
    if (!qdx_md_BoxMeetsView(run.view, xy, 2)) return 0;
    return qdx_md_RouteEmit(run, xy, 2, 0);
}

int32_t FindPointOfEntry(const RouteRun& run, int32_t legIndex, const RouteLinkEntry& e)
{
    const RouteLeg& leg = run.route->legs[legIndex];
    for (int32_t i = 0; i < qdx_rp_LegPointCount(&leg); i++)
        if (leg.points[i].link == e.link && leg.points[i].tile == e.tile) return i;
    return -1;
}

}  // namespace

int32_t qdx_md_DrawRouteLeg(RouteRun& run, int32_t legIndex, int32_t tile, const RouteLinkEntry* entries, int32_t count)
{
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    for (int32_t k = 0; k < count; k++) {
        const RouteLinkEntry& e = entries[k];
        int32_t rc = 0;
        if (e.levelKind >= level && e.levelKind == qdx_mdb_TileLevelOfId(e.tile) && e.tile == tile) {
            // The route link is a link of the displayed tile itself.
            int32_t n = qdx_md_RouteLinkShape(run, tile, e.link, run.shape, MD_MAX_PART_POINTS);
            if (n >= 2 && qdx_md_BoxMeetsView(run.view, run.shape, n)) rc = qdx_md_RouteEmit(run, run.shape, n, e.reversed);
        } else if (e.levelKind > level) {
            // A coarse route link: the links of the displayed tile that carry it.
            int32_t found = qdx_mdb_MapLinkToTileLevel(run.store, tile, e.tile, e.link, run.links, kLinkBufferEntries);
            for (int32_t j = 0; j < found && rc == 0; j++) {
                const LinkRef& r = run.links[e.reversed ? found - 1 - j : j];
                if (r.tile != tile) continue;
                int32_t n = qdx_md_RouteLinkShape(run, tile, r.link, run.shape, MD_MAX_PART_POINTS);
                if (n >= 2 && qdx_md_BoxMeetsView(run.view, run.shape, n))
                    rc = qdx_md_RouteEmit(run, run.shape, n, (r.reversed ? 1 : 0) ^ e.reversed);
            }
        } else if (level == 2) {
            // A finer link on a level-2 frame: its own shape is still worth drawing.
            int32_t n = qdx_md_RouteLinkShape(run, e.tile, e.link, run.shape, MD_MAX_PART_POINTS);
            if (n >= 2 && qdx_md_BoxMeetsView(run.view, run.shape, n)) rc = qdx_md_RouteEmit(run, run.shape, n, e.reversed);
        } else {
            int32_t i = FindPointOfEntry(run, legIndex, e);
            if (i >= 0) rc = StraightPiece(run, legIndex, i);
        }
        if (rc != 0) return rc;
    }
    return 0;
}

int qdx_md_CompareIndex(const void* a, const void* b)
{
    uint16_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : x > y ? 1 : 0;
}

int32_t qdx_md_FindEntryOfLink(const RouteLinkEntry* entries, int32_t count, TileId tile, TileId tile2, TileId tile4,
                               TileId tile5, int32_t link, const MdbNetworkLink* upper)
{
    if (!entries) return 0;
    for (int32_t i = 0; i < count; i++) {
        const RouteLinkEntry& e = entries[i];
        bool hit = false;
        switch (e.levelKind) {
        case 1: hit = e.link == link && e.tile == tile; break;
        case 2: hit = upper && upper->linkLevel2 > 0 && e.link == upper->linkLevel2 && e.tile == tile2; break;
        case 4: hit = upper && upper->linkLevel4 > 0 && e.link == upper->linkLevel4 && e.tile == tile4; break;
        case 5: hit = upper && upper->linkLevel5 > 0 && e.link == upper->linkLevel5 && e.tile == tile5; break;
        default: break;
        }
        if (hit) return i + 1;
    }
    return 0;
}

int32_t qdx_md_CacheEntryCount(int32_t what, const AdjEntry* e)
{
    if (!e) return -1;
    uint32_t kind = qdx_mdb_AdjEntryKind(e);
    switch (what) {
    case 2:
        if (kind == 5) {
            int32_t n = 0;
            for (uint32_t i = 0; e->items && i < qdx_mdb_AdjEntryRefCount(e); i++) n += e->items[i].count;
            return n;
        }
        return kind == 4 ? (int32_t)qdx_mdb_AdjEntryRefCount(e) : 1;
    case 4: return kind == 5 ? (int32_t)qdx_mdb_AdjEntryRefCount(e) : kind == 4 ? 1 : 0;
    case 5: return kind == 5 ? 1 : 0;
    default: return -1;
    }
}

// Reference i of a cache entry, counted across its items for a level-5 entry.
const LinkRef* qdx_md_CacheEntryRef(const AdjEntry* e, int32_t i)
{
    if (qdx_mdb_AdjEntryKind(e) != 5) return e->refs && i < qdx_md_CacheEntryCount(2, e) ? &e->refs[i] : nullptr;
    for (uint32_t k = 0; e->items && k < qdx_mdb_AdjEntryRefCount(e); k++) {
        const AdjItem& it = e->items[k];
        if (i < it.count) return it.refs ? &it.refs[i] : nullptr;
        i -= it.count;
    }
    return nullptr;
}

namespace {

const int32_t kSortedEntries = 128;  // entries one level-1 tile draws in route order
const int32_t kChainLinks = 128;     // detail links of one network reference


// The shape of a link of the displayed tile when its box meets the view; the point count.
int32_t TileLinkShape(RouteRun& run, TileId tile, int32_t link)
{
    MdbNetworkLink info;
    int32_t n = MD_MAX_PART_POINTS;
    // (x, y) pairs of int32 in the same order as GeoPoint
    if (qdx_mdb_ReadNetworkLink(run.store, tile, link, &info, reinterpret_cast<GeoPoint*>(run.shape), &n, nullptr, 0) !=
        MDB_OK)
        return 0;
    if (!qdx_md_RectsMeet(info.boxMin.x, info.boxMin.y, info.boxMax.x, info.boxMax.y, run.view->geoMinX,
                          run.view->geoMinY, run.view->geoMaxX, run.view->geoMaxY))
        return 0;
    return n;
}

// One entry of a level-1 tile through its network link cache entry: its references in
// travel order, each resolved into its chain of detail links, the chain's links of this
// tile appended. *stop is set when a chain comes back empty (the tile's drawing ends).
int32_t DrawSortedEntry(RouteRun& run, TileId tile, TileId tile2, int32_t links, const RouteLinkEntry& e, bool* stop)
{
    MapViewScratch* sc = qdx_md_Scratch();
    AdjEntry* ae = nullptr;
    if (!sc || qdx_mdb_GetCachedNetworkLinks(&sc->linkCache, run.store, e.tile, e.link, true, tile, 0, &ae) != 0 || !ae)
        return 0;
    int32_t refs = qdx_md_CacheEntryCount(2, ae);
    for (int32_t j = 0; j < refs; j++) {
        const LinkRef* found = qdx_md_CacheEntryRef(ae, e.reversed ? refs - 1 - j : j);
        if (!found) continue;
        const LinkRef r = *found;  // the cache may move its references on a later lookup
        if (!(r.level == 2 && r.tile == tile2) && !(r.level == 1 && r.tile == tile)) continue;
        int32_t n = 0;
        int32_t rc = qdx_mdb_FindCorrespondingLink(run.store, r.tile, r.link, run.links, kChainLinks, &n);
        if (rc != 0) return rc;
        if (n == 0) {
            *stop = true;
            return 0;
        }
        bool backward = (e.reversed != 0) != (r.reversed != 0);
        // A level-2 entry that is the reference itself keeps the element's own sense.
        bool invert = r.reversed && !(e.levelKind == 2 && r.link == e.link && r.tile == e.tile);
        for (int32_t k = 0; k < n; k++) {
            const LinkRef c = run.links[backward ? n - 1 - k : k];
            if (c.tile != tile || c.link < 1 || c.link > links) continue;
            int32_t np = TileLinkShape(run, tile, c.link);
            if (np < 2) continue;
            int reverse = (e.reversed ? 1 : 0) ^ (c.reversed ? 1 : 0) ^ (invert ? 1 : 0);
            if ((rc = qdx_md_RouteEmit(run, run.shape, np, reverse)) != 0) return rc;
        }
    }
    return 0;
}

}  // namespace

int32_t qdx_md_DrawRouteLegSorted(RouteRun& run, int32_t tile, const RouteLinkEntry* entries, int32_t count)
{
    TileId tile2 = 0, tile4 = 0, tile5 = 0;
    qdx_mdb_TileAtLevel(2, tile, &tile2);
    qdx_mdb_TileAtLevel(4, tile, &tile4);
    qdx_mdb_TileAtLevel(5, tile, &tile5);
    // The layer is held while its links are read one by one, so its blocks stay cached.
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(run.store, tile, MDB_KIND_ROAD_NETWORK, &v) != MDB_OK) return -1;
    if (!v.block) return -1;
    const int32_t links = v.linkCount;
    uint16_t found[kSortedEntries];
    int32_t nf = 0;
    int32_t rc = 0;
    bool anyRow = false;
    for (int32_t k = 1; k <= links && rc == 0; k++) {
        MdbNetworkLink info;
        if (qdx_mdb_ReadNetworkLink(run.store, tile, k, &info, nullptr, nullptr, nullptr, 0) != MDB_OK) continue;
        anyRow = true;
        if (!qdx_md_RectsMeet(info.boxMin.x, info.boxMin.y, info.boxMax.x, info.boxMax.y, run.view->geoMinX,
                              run.view->geoMinY, run.view->geoMaxX, run.view->geoMaxY))
            continue;
        int32_t at = qdx_md_FindEntryOfLink(entries, count, tile, tile2, tile4, tile5, k, &info);
        if (at == 0) continue;
        if (!run.collector) {
            int32_t np = TileLinkShape(run, tile, k);
            if (np >= 2) rc = qdx_md_RouteEmit(run, run.shape, np, 0);
            continue;
        }
        if (nf < kSortedEntries) found[nf++] = (uint16_t)(at - 1);
    }
    qdx_mdb_ReleaseTileLayer(run.store, &v);
    if (!anyRow && links > 0) return -1;  // no link could be read: no upper references either
    if (rc != 0 || !run.collector) return rc;
    qdx_md_SortRecords(found, nf, (int)sizeof found[0], qdx_md_CompareIndex);
    bool stop = false;
    for (int32_t i = 0; i < nf && !stop; i++) {
        if (i > 0 && found[i] == found[i - 1]) continue;
        if ((rc = DrawSortedEntry(run, tile, tile2, links, entries[found[i]], &stop)) != 0) return rc;
    }
    return 0;
}

int32_t qdx_md_DrawRouteOverlay(const PlannedRoute* route, const ViewTransform* view, int surface, int32_t styleCode)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !view) return MD_ERR_NOT_READY;
    if (!route) route = mv->env.plannedRoute;
    if (!route || !route->present) return -1;
    int32_t legs = LegCountOf(route);
    if (legs < 1 || qdx_rp_LegPointCount(&route->legs[0]) < 1 || qdx_rp_LegPointCount(&route->legs[legs - 1]) < 1)
        return -1;
    int32_t total = qdx_rp_RoutePointCount(route);
    if (total < 1) return -1;
    // One leg of a single point has no link to draw between its ends.
    if (legs == 1 && qdx_rp_LegPointCount(&route->legs[0]) == 1) return -1;
    for (int32_t l = 0; l < legs; l++)
        if (qdx_rp_LegPointCount(&route->legs[l]) > 0 && !route->legs[l].points) return -1;
    const MdMapSource& src = mv->env.source;
    if (!src.ops || !src.ops->alloc || !mv->env.store) return 3;
    RouteRun run{};
    run.mv = mv;
    run.route = route;
    run.view = view;
    run.surface = surface;
    run.store = mv->env.store;
    run.position = mv->env.position;
    run.request = mv->env.routeRequest;
    run.options = qdx_md_Options(mv);
    run.dataLevel = qdx_mdb_ScaleToLevel(view->scale, nullptr);

    // One block: the tile's entries, the link buffer of the level mapping, the tile list,
    // the shape and scratch buffers of one piece and the collected line.
    const uint32_t entryBytes = (uint32_t)(total + kLinkBufferEntries) * 8;
    const uint32_t shapeBytes = 8u * (MD_MAX_PART_POINTS + 1);
    const uint32_t bytes = entryBytes + kLinkBufferEntries * (uint32_t)sizeof(LinkRef) + MD_TILE_LIST_BYTES +
                           3 * shapeBytes;
    uint8_t* block = static_cast<uint8_t*>(src.ops->alloc(src.user, bytes));
    if (!block) return 3;
    RouteLinkEntry* entries = reinterpret_cast<RouteLinkEntry*>(block);
    run.links = reinterpret_cast<LinkRef*>(block + entryBytes);
    run.tiles = reinterpret_cast<int32_t*>(block + entryBytes + kLinkBufferEntries * sizeof(LinkRef));
    run.shape = reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(run.tiles) + MD_TILE_LIST_BYTES);
    run.scratch = run.shape + 2 * (MD_MAX_PART_POINTS + 1);
    int32_t* collected = run.scratch + 2 * (MD_MAX_PART_POINTS + 1);

    run.tileCount = kTileCapacity;
    int32_t rc = qdx_md_FetchViewTiles(1, view, run.tiles, &run.tileCount);
    if (rc != MD_OK) {
        src.ops->release(src.user, block);
        return rc;
    }
    // The route's fill style gives the pen and brush of the pieces and, as its outline
    // width, the width of every later drawing call.
    const FillStyle* fill = qdx_md_GetSpecialFillStyle(20004, view->displayLevel);
    qdx_md_ApplyFillStyle(surface, fill);
    run.width = fill && fill->outlineWidth > 0 ? fill->outlineWidth : 4;
    // Display option byte 10 takes byte 11's value while the route is drawn and gets its own
    // back on the way out, so what the overlay draws follows the route's setting.
    RouteOptionSwap swap(mv);
    qdx_md_SetRouteLineStyle(view, styleCode);
    // Display option byte 14 gathers the whole route into one line drawn with arrows.
    const bool collect = run.options->reserved14 != 0;
    RoutePointCollector collector{collected, 1, 0, MD_MAX_PART_POINTS, view->points ? view->points : run.scratch};
    run.collector = collect ? &collector : nullptr;
    for (int32_t l = 0; l < legs; l++) {
        const RouteLeg& leg = route->legs[l];
        if (qdx_rp_LegPassed(&leg) != 0 || qdx_rp_LegPointCount(&leg) < 1) continue;
        int32_t vehicleLeg = -1, vehiclePoint = -1;
        if (qdx_md_DrawLegEnds(run, l, collect ? 0 : 3, &vehicleLeg, &vehiclePoint) != 0) break;
        bool behind = vehicleLeg == l && run.options->continuousRedraw == 1;
        for (int32_t t = 0; t < run.tileCount; t++) {
            int32_t n = qdx_md_RouteLegTiles(route, l, run.tiles[t], entries, total + kLinkBufferEntries, behind,
                                             vehiclePoint);
            if (n <= 0) continue;
            int32_t drawn = qdx_mdb_TileLevelOfId(run.tiles[t]) == 1
                                ? qdx_md_DrawRouteLegSorted(run, run.tiles[t], entries, n)
                                : qdx_md_DrawRouteLeg(run, l, run.tiles[t], entries, n);
            if (drawn != 0) break;
        }
        if (collect && qdx_md_DrawLegEnds(run, l, 1, &vehicleLeg, &vehiclePoint) != 0) break;
    }
    if (collect) FlushCollector(run, &collector);
    src.ops->release(src.user, block);
    return 0;
}
