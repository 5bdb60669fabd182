// The two kinds of route piece the per-tile drawing of the route overlay leaves out: the
// first and last link of each leg, cut at the leg's requested start and end points, and the
// vehicle's own link from the vehicle's position on, when the vehicle is on the route and
// the display options ask to leave out the part behind it.
#include <cstring>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_roadnet.h"
#include "mapview/md_internal.h"
#include "mapview/md_route_internal.h"
#include "base/navi_position.h"
#include "routing/rp.h"

namespace {

const int32_t kPieceCapacity = MD_MAX_PART_POINTS;  // points of one end piece or vehicle link

// A work buffer of one piece from the map data arena, returned when the piece is done.
struct PieceBuffer {
    const MdMapSource* src;
    int32_t* xy;
    explicit PieceBuffer(const MapViewState* mv) : src(&mv->env.source), xy(nullptr)
    {
        if (src->ops && src->ops->alloc)
            xy = static_cast<int32_t*>(src->ops->alloc(src->user, 8u * (kPieceCapacity + 1)));
    }
    ~PieceBuffer()
    {
        if (xy && src->ops->release) src->ops->release(src->user, xy);
    }
};

bool InTiles(const RouteRun& run, int32_t tile)
{
    for (int32_t i = 0; i < run.tileCount; i++)
        if (run.tiles[i] == tile) return true;
    return false;
}

void ReverseInPlace(int32_t* xy, int32_t n)
{
    for (int32_t i = 0, j = n - 1; i < j; i++, j--) {
        std::swap(xy[2 * i], xy[2 * j]);
        std::swap(xy[2 * i + 1], xy[2 * j + 1]);
    }
}

// The route point's link in travel order: its own shape, or for a link coarser than the
// data level the chain of detail links that makes it up. The point count (0: none).
int32_t TravelShape(RouteRun& run, const RoutePoint& p, int32_t* xy)
{
    int32_t f = qdx_rp_PointLevel(&p);
    bool rev = qdx_rp_PointReversed(&p);
    if (f <= run.dataLevel || f <= 2) {
        int32_t n = qdx_md_RouteLinkShape(run, p.tile, p.link, xy, kPieceCapacity);
        if (n >= 2 && rev) ReverseInPlace(xy, n);
        return n;
    }
    LinkRef chain[16];
    int32_t count = 0;
    if (qdx_mdb_FindCorrespondingLink(run.store, p.tile, p.link, chain, 16, &count) != 0) return 0;
    int32_t total = 0;
    for (int32_t k = 0; k < count; k++) {
        const LinkRef& r = chain[rev ? count - 1 - k : k];
        if (r.link == 0 || total >= kPieceCapacity) continue;
        int32_t* at = xy + 2 * total;
        int32_t n = qdx_md_RouteLinkShape(run, r.tile, r.link, at, kPieceCapacity - total);
        if (n < 1) continue;
        if ((r.reversed != 0) != rev) ReverseInPlace(at, n);
        // The element starts where the one before ended: that point is kept once.
        if (total > 0 && at[0] == xy[2 * total - 2] && at[1] == xy[2 * total - 1]) {
            std::memmove(at, at + 2, sizeof(int32_t) * 2 * (size_t)(n - 1));
            n--;
        }
        total += n;
    }
    return total;
}

bool FootOnShape(const int32_t* xy, int32_t n, int32_t px, int32_t py, int32_t* seg, int32_t* fx, int32_t* fy)
{
    int32_t best = -1;
    double bd = 0;
    for (int32_t i = 0; i + 1 < n; i++) {
        double d = qdx_geo_PointSegmentDistance(px, py, xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]);
        if (best < 0 || d < bd) bd = d, best = i;
    }
    if (best < 0) return false;
    *seg = best;
    qdx_geo_NearestPointOnSegment(xy[2 * best], xy[2 * best + 1], xy[2 * best + 2], xy[2 * best + 3], px, py, fx, fy);
    return true;
}

// A one-link leg: the part of the link between the two cut points, in travel order.
int32_t CutBothEnds(const RouteLeg& leg, int32_t* xy, int32_t n)
{
    int32_t s0, x0, y0, s1, x1, y1;
    if (leg.startsAtNode) {
        s0 = 0, x0 = leg.startFoot.x, y0 = leg.startFoot.y;
    } else if (!FootOnShape(xy, n, leg.start.x, leg.start.y, &s0, &x0, &y0)) {
        return -1;
    }
    if (leg.endsAtNode) {
        s1 = n - 2, x1 = leg.endFoot.x, y1 = leg.endFoot.y;
    } else if (!FootOnShape(xy, n, leg.end.x, leg.end.y, &s1, &x1, &y1)) {
        return -1;
    }
    if (s0 == s1) {
        xy[0] = x0, xy[1] = y0, xy[2] = x1, xy[3] = y1;
        return 2;
    }
    bool forward = s0 < s1;
    int32_t a = forward ? s0 : s1, b = forward ? s1 : s0;
    int32_t m = 0;
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return -1;
    int32_t* out = sc->legCut;
    out[m++] = forward ? x0 : x1, out[m++] = forward ? y0 : y1;
    for (int32_t i = a + 1; i <= b; i++) out[m++] = xy[2 * i], out[m++] = xy[2 * i + 1];
    out[m++] = forward ? x1 : x0, out[m++] = forward ? y1 : y0;
    int32_t k = m / 2;
    if (!forward) ReverseInPlace(out, k);  // from the start cut point to the end cut point
    std::memcpy(xy, out, sizeof(int32_t) * (size_t)m);
    return k;
}

}  // namespace

int32_t qdx_md_DrawLegEndLink(RouteRun& run, int32_t legIndex, int pieceMode)
{
    if (pieceMode != 0 && pieceMode != 1 && pieceMode != 3) return 0;
    PieceBuffer buf(run.mv);
    if (!buf.xy) return 3;
    const RouteLeg& leg = run.route->legs[legIndex];
    int32_t n = qdx_rp_LegPointCount(&leg);
    if (n < 1 || !leg.points) return 0;
    const RoutePoint& p = pieceMode == 1 ? leg.points[n - 1] : leg.points[0];
    int32_t e = run.dataLevel, f = qdx_rp_PointLevel(&p);
    int32_t* xy = buf.xy;
    if (f < e && !(e == 2 && f == 1)) {
        // The displayed level does not show this link: a straight piece between its ends.
        TileId cover = 0;
        qdx_mdb_TileAtLevel(e, p.tile, &cover);
        if (!InTiles(run, cover)) return 0;
        if (pieceMode == 0) {
            xy[0] = leg.startFoot.x, xy[1] = leg.startFoot.y;
            xy[2] = n == 1 ? leg.endFoot.x : leg.points[0].nodeX;
            xy[3] = n == 1 ? leg.endFoot.y : leg.points[0].nodeY;
        } else if (pieceMode == 1) {
            xy[0] = n == 1 ? leg.startFoot.x : leg.points[n - 2].nodeX;
            xy[1] = n == 1 ? leg.startFoot.y : leg.points[n - 2].nodeY;
            xy[2] = leg.endFoot.x, xy[3] = leg.endFoot.y;
        } else {
            xy[0] = leg.startFoot.x, xy[1] = leg.startFoot.y, xy[2] = leg.endFoot.x, xy[3] = leg.endFoot.y;
        }
        return qdx_md_RouteEmit(run, xy, 2, 0);
    }
    if (e == f && !InTiles(run, p.tile)) return 0;
    if (f > e) {
        // A coarse link: some view tile must lie under it.
        bool under = false;
        for (int32_t i = 0; i < run.tileCount && !under; i++) {
            TileId t2 = 0;
            qdx_mdb_TileAtLevel(2, run.tiles[i], &t2);
            under = t2 == p.tile || run.tiles[i] == p.tile;
        }
        if (!under) return 0;
    }
    int32_t count = TravelShape(run, p, xy);
    if (count < 2) return 0;
    if (pieceMode == 0 && !leg.startsAtNode)
        count = qdx_md_CutShapeAtPoint(xy, count, leg.start.x, leg.start.y, 1, xy, nullptr);
    else if (pieceMode == 1 && !leg.endsAtNode)
        count = qdx_md_CutShapeAtPoint(xy, count, leg.end.x, leg.end.y, 0, xy, nullptr);
    else if (pieceMode == 3)
        count = CutBothEnds(leg, xy, count);
    if (count < 1) return count < 0 ? -1 : 0;
    return qdx_md_RouteEmit(run, xy, count, 0);
}

namespace {

// True when a tile of the view lies under the level-2 tile (or is the tile itself).
bool Level2UnderView(const RouteRun& run, TileId tile2)
{
    for (int32_t i = 0; i < run.tileCount; i++) {
        TileId t = 0;
        qdx_mdb_TileAtLevel(2, run.tiles[i], &t);
        if (t == tile2 || run.tiles[i] == tile2) return true;
    }
    return false;
}

// Appends n points, dropping one equal to the point before it, within the piece's capacity.
int32_t AppendPoints(int32_t* xy, int32_t have, const int32_t* from, int32_t n)
{
    int32_t m = have;
    for (int32_t i = 0; i < n && m < kPieceCapacity; i++) {
        if (m > 0 && xy[2 * m - 2] == from[2 * i] && xy[2 * m - 1] == from[2 * i + 1]) continue;
        xy[2 * m] = from[2 * i], xy[2 * m + 1] = from[2 * i + 1];
        m++;
    }
    return m - have;
}

}  // namespace

int32_t qdx_md_LinkShapeInRect(RouteRun& run, TileId tile, int32_t link, const VehicleOnLink& v, bool vehicleLink,
                               bool reversed, int32_t* xy, int32_t have)
{
    int32_t n = qdx_md_RouteLinkShape(run, tile, link, run.shape, MD_MAX_PART_POINTS);
    if (n < 1 || !qdx_md_BoxMeetsView(run.view, run.shape, n)) return -1;
    if (have >= kPieceCapacity) return 0;
    int32_t m = have;
    auto put = [&](int32_t x, int32_t y, bool first) {
        if (m >= kPieceCapacity) return;
        // A point equal to the one before it in this call is dropped; the link's first stays.
        if (!first && m > have && xy[2 * m - 2] == x && xy[2 * m - 1] == y) return;
        xy[2 * m] = x, xy[2 * m + 1] = y;
        m++;
    };
    int32_t* p = run.shape;
    if (vehicleLink && !v.noSegment && v.segment >= n - 1) {
        // A segment the shape does not have (a stale index): the part ahead of the vehicle's
        // foot point, found by position.
        if (reversed) ReverseInPlace(p, n);
        n = qdx_md_CutShapeAtPoint(p, n, v.x, v.y, 1, p, nullptr);
        for (int32_t i = 0; i < n; i++) put(p[2 * i], p[2 * i + 1], i == 0);
    } else if (vehicleLink && !v.noSegment) {
        put(v.x, v.y, true);
        if (!reversed)
            for (int32_t i = v.segment + 1; i < n; i++) put(p[2 * i], p[2 * i + 1], false);
        else
            for (int32_t i = v.segment; i >= 0; i--) put(p[2 * i], p[2 * i + 1], false);
    } else {
        for (int32_t k = 0; k < n; k++) {
            int32_t i = reversed ? n - 1 - k : k;
            put(p[2 * i], p[2 * i + 1], k == 0);
        }
    }
    return m - have;
}

int32_t qdx_md_CollectLinkPoints(RouteRun& run, const RouteLeg& leg, int32_t pointIndex, const VehicleOnLink& v,
                                 int32_t* xy)
{
    const RoutePoint& p = leg.points[pointIndex];
    if (run.dataLevel != 2) {
        // The displayed level does not show the link: from the vehicle's foot point on the
        // straight line between the link's nodes to its far node. At the leg's first link the
        // line starts at the leg's start foot point.
        int32_t line[4] = {pointIndex > 0 ? leg.points[pointIndex - 1].nodeX : leg.startFoot.x,
                           pointIndex > 0 ? leg.points[pointIndex - 1].nodeY : leg.startFoot.y, p.nodeX, p.nodeY};
        int32_t seg, fx, fy;
        if (!FootOnShape(line, 2, v.x, v.y, &seg, &fx, &fy)) return -1;
        xy[0] = fx, xy[1] = fy, xy[2] = p.nodeX, xy[3] = p.nodeY;
        return 2;
    }
    // A level-1 link on a level-2 frame: its own shape from the vehicle on.
    int32_t n = qdx_md_RouteLinkShape(run, p.tile, p.link, xy, kPieceCapacity);
    if (n < 2) return -1;
    const bool rev = qdx_rp_PointReversed(&p);
    if (!v.noSegment && v.segment + 1 < n) {
        int32_t s = v.segment, m = 0;
        if (!rev) {
            std::memmove(xy, xy + 2 * s, sizeof(int32_t) * 2 * (size_t)(n - s));
            m = n - s;
        } else {
            m = s + 2;
            ReverseInPlace(xy, m);  // points s + 1 down to 0
        }
        xy[0] = v.x, xy[1] = v.y;
        return m;
    }
    // Without a segment the part ahead of the vehicle's foot point, in travel order.
    if (rev) ReverseInPlace(xy, n);
    n = qdx_md_CutShapeAtPoint(xy, n, v.x, v.y, 1, xy, nullptr);
    return n < 1 ? -1 : n;
}

int32_t qdx_md_VehicleLinkAtLevel3(RouteRun& run, const RoutePoint& p, const VehicleOnLink& v, const AdjEntry* entry,
                                   int32_t* xy)
{
    TileId t2 = 0;
    qdx_mdb_TileAtLevel(2, v.tile, &t2);
    MdbNetworkLink own;
    if (qdx_mdb_ReadNetworkLink(run.store, v.tile, v.link, &own, nullptr, nullptr, nullptr, 0) != MDB_OK) return -1;
    const bool rev = qdx_rp_PointReversed(&p);
    // The route link's level-3 links in travel order.
    int32_t collected = 0;
    const int32_t items = qdx_md_CacheEntryCount(4, entry);
    const bool kind5 = qdx_md_CacheEntryCount(5, entry) == 1;
    const int32_t walks = kind5 ? items : 1;
    for (int32_t k = 0; k < walks; k++) {
        int32_t idx = rev ? walks - 1 - k : k;
        LinkRef item = kind5 ? entry->items[idx].link4 : LinkRef{p.link, 0, (uint8_t)qdx_rp_PointLevel(&p), p.tile};
        const bool self = !kind5;
        int32_t n = 0;
        LinkRef* at = run.links + collected;
        int32_t rc = qdx_mdb_NetworkLinksOfLink(run.store, item.tile, item.link, at, 256 - collected, &n);
        if (rc != MDB_OK) return rc;
        const bool against = rev != (!self && item.reversed != 0);
        if (against) {
            for (int32_t i = 0, j = n - 1; i < j; i++, j--) std::swap(at[i], at[j]);
            for (int32_t i = 0; i < n; i++) at[i].reversed ^= 1;
        }
        collected += n;
        if (collected >= 256) break;
    }
    // The first of them that carries the vehicle's network link starts the piece.
    int32_t start = -1;
    for (int32_t i = 0; i < collected && start < 0; i++) {
        LinkRef below[32];
        int32_t n = 0;
        int32_t rc = qdx_mdb_NetworkLinksOfLink(run.store, run.links[i].tile, run.links[i].link, below, 32, &n);
        if (rc != MDB_OK) return rc;
        for (int32_t j = 0; j < n; j++)
            if (below[j].tile == t2 && below[j].link == own.linkLevel2) start = i;
    }
    if (start < 0) return -1;
    int32_t total = 0;
    for (int32_t i = start; i < collected && total < kPieceCapacity; i++) {
        const LinkRef r = run.links[i];
        if (!InTiles(run, r.tile) || r.link < 1) continue;
        int32_t got = qdx_md_RouteLinkShape(run, r.tile, r.link, run.shape, MD_MAX_PART_POINTS);
        if (got < 2 || !qdx_md_BoxMeetsView(run.view, run.shape, got)) continue;
        if (r.reversed) ReverseInPlace(run.shape, got);
        total += AppendPoints(xy, total, run.shape, got);
    }
    if (total > 0) {
        total = qdx_md_CutShapeAtPoint(xy, total, v.x, v.y, 1, xy, nullptr);
        if (total < 1) return -1;
    }
    return total;
}

int32_t qdx_md_VehicleLinkAtLevel1(RouteRun& run, const RoutePoint& p, const VehicleOnLink& v, const AdjEntry* entry,
                                   int32_t* xy)
{
    const bool rev = qdx_rp_PointReversed(&p);
    const int32_t refs = qdx_md_CacheEntryCount(2, entry);
    int32_t total = 0;
    bool met = false;
    for (int32_t j = 0; j < refs && total < kPieceCapacity; j++) {
        const LinkRef* found = qdx_md_CacheEntryRef(entry, rev ? refs - 1 - j : j);
        if (!found) continue;
        const LinkRef r = *found;
        LinkRef chain[16];
        int32_t n = 0;
        if (qdx_mdb_FindCorrespondingLink(run.store, r.tile, r.link, chain, 16, &n) != 0 || n == 0) return -1;
        const bool backward = (r.reversed != 0) != rev;
        const bool ownLink = qdx_rp_PointLevel(&p) == 2 && r.tile == p.tile && r.link == p.link;
        for (int32_t k = 0; k < n && total < kPieceCapacity; k++) {
            const LinkRef c = chain[backward ? n - 1 - k : k];
            const bool vehicle = c.tile == v.tile && c.link == v.link;
            if (!met && !vehicle) continue;
            met = true;
            if (!Level2UnderView(run, r.tile) && r.tile != v.tile) continue;
            if (c.link < 1) continue;
            bool reversed = (c.reversed != 0) != rev;
            if (r.reversed && !ownLink) reversed = !reversed;
            int32_t got = qdx_md_LinkShapeInRect(run, c.tile, c.link, v, vehicle, reversed, xy, total);
            if (got > 0) total += got;
        }
    }
    return total;
}

int32_t qdx_md_VehicleLinkAtNetworkLevel(RouteRun& run, const RoutePoint& p, const VehicleOnLink& v,
                                         const AdjEntry* entry, int32_t* xy)
{
    const int32_t level = run.dataLevel;
    TileId t = 0;
    qdx_mdb_TileAtLevel(level, v.tile, &t);
    int32_t l2 = 0, l4 = 0, l5 = 0;
    if (qdx_mdb_UpperLinkNumbers(run.store, v.tile, v.link, &l2, &l4, &l5) != 0) return -1;
    const int32_t upper = level == 2 ? l2 : level == 4 ? l4 : level == 5 ? l5 : -1;
    if (upper < 0) return -1;
    const bool rev = qdx_rp_PointReversed(&p);
    // The candidates: the entry's references on level 2, the level-4 links of a level-5 route
    // link on level 4, else the route link itself.
    const bool byRefs = level == 2;
    const bool byItems = level == 4 && qdx_rp_PointLevel(&p) == 5 && qdx_md_CacheEntryCount(5, entry) == 1;
    const int32_t count = byRefs ? qdx_md_CacheEntryCount(2, entry) : byItems ? qdx_md_CacheEntryCount(4, entry) : 1;
    int32_t total = 0;
    bool met = false;
    for (int32_t j = 0; j < count && total < kPieceCapacity; j++) {
        int32_t idx = rev ? count - 1 - j : j;
        LinkRef c{p.link, 0, (uint8_t)qdx_rp_PointLevel(&p), p.tile};
        if (byRefs) {
            const LinkRef* r = qdx_md_CacheEntryRef(entry, idx);
            if (!r) continue;
            c = *r;
        } else if (byItems) {
            c = entry->items[idx].link4;
        }
        if (!met && !(c.tile == t && c.link == upper)) continue;
        met = true;
        if (!InTiles(run, c.tile) || c.link < 1) continue;
        int32_t got = qdx_md_RouteLinkShape(run, c.tile, c.link, run.shape, MD_MAX_PART_POINTS);
        if (got < 2 || !qdx_md_BoxMeetsView(run.view, run.shape, got)) continue;
        const bool own = c.tile == p.tile && c.link == p.link;
        if (own ? rev : rev != (c.reversed != 0)) ReverseInPlace(run.shape, got);
        total += AppendPoints(xy, total, run.shape, got);
    }
    return total;
}

int32_t qdx_md_MapLinkToLevel(RouteRun& run, const RoutePoint& p, const VehicleOnLink& v, int32_t* xy)
{
    MapViewScratch* sc = qdx_md_Scratch();
    AdjEntry* entry = nullptr;
    if (!sc || qdx_mdb_GetCachedNetworkLinks(&sc->linkCache, run.store, p.tile, p.link, true, v.tile, v.link, &entry) != 0 ||
        !entry)
        return -1;
    if (run.dataLevel == 3) return qdx_md_VehicleLinkAtLevel3(run, p, v, entry, xy);
    int32_t n;
    bool cut;
    if (run.dataLevel == 1) {
        n = qdx_md_VehicleLinkAtLevel1(run, p, v, entry, xy);
        cut = v.noSegment;
    } else {
        n = qdx_md_VehicleLinkAtNetworkLevel(run, p, v, entry, xy);
        cut = true;
    }
    if (n > 0 && cut) {
        n = qdx_md_CutShapeAtPoint(xy, n, v.x, v.y, 1, xy, nullptr);
        if (n < 1) return -1;
    }
    return n;
}

int32_t qdx_md_DrawVehicleLinkAhead(RouteRun& run, int32_t vehicleLeg, int32_t vehiclePoint)
{
    const CurrentPosition* pos = run.position;
    if (!pos || vehicleLeg < 0 || vehicleLeg >= run.route->legCount) return -1;
    const RouteLeg& leg = run.route->legs[vehicleLeg];
    int32_t n = qdx_rp_LegPointCount(&leg);
    if (vehiclePoint < 0 || vehiclePoint >= n || !leg.points) return -1;
    const bool onRoute = qdx_loc_RouteRelation(pos) == 1;
    VehicleOnLink v{};
    v.x = onRoute ? pos->x : pos->departureX;
    v.y = onRoute ? pos->y : pos->departureY;
    v.segment = onRoute ? pos->segment : -1;
    v.noSegment = v.segment < 0;
    if (v.noSegment) v.segment = 0;
    v.tile = pos->tile;
    v.link = pos->link;
    if (v.tile <= 0) return -1;
    PieceBuffer buf(run.mv);
    if (!buf.xy) return 3;
    int32_t* xy = buf.xy;
    const RoutePoint& p = leg.points[vehiclePoint];
    int32_t count = qdx_rp_PointLevel(&p) < run.dataLevel ? qdx_md_CollectLinkPoints(run, leg, vehiclePoint, v, xy)
                                                         : qdx_md_MapLinkToLevel(run, p, v, xy);
    if (count < 0) return -1;
    if (count < 1) return 0;
    if (vehiclePoint == n - 1 && !leg.endsAtNode) {
        count = qdx_md_CutShapeAtPoint(xy, count, leg.end.x, leg.end.y, 0, xy, nullptr);
        if (count < 1) return -1;
    }
    return qdx_md_RouteEmit(run, xy, count, 0);
}

int32_t qdx_md_DrawLegEnds(RouteRun& run, int32_t legIndex, int callMode, int32_t* vehicleLeg, int32_t* vehiclePoint)
{
    *vehicleLeg = -1;
    *vehiclePoint = -1;
    const RouteLeg& leg = run.route->legs[legIndex];
    int32_t n = qdx_rp_LegPointCount(&leg);
    bool here = false;
    const CurrentPosition* pos = run.position;
    const bool atStart = pos && run.request && pos->x == run.request->start.x && pos->y == run.request->start.y;
    if (run.options->continuousRedraw == 1 && pos && !atStart) {
        bool onRoute = qdx_loc_RouteRelation(pos) == 1;
        int32_t tile = onRoute ? pos->tile : pos->departureTile;
        int32_t link = onRoute ? pos->link : pos->departureLink;
        int16_t l = -1, i = -1;
        const int32_t forward = (pos->flags & LOC_POS_FORWARD) ? 1 : 0;
        // A vehicle whose link the route does not hold is not on it: the leg is drawn whole
        // rather than the route's drawing ending there.
        if (tile >= 1 && link >= 0 && qdx_mdb_LocateLinkOnRoute(tile, link, forward, &l, &i) == 0 && l == legIndex) {
            here = true;
            *vehicleLeg = l;
            *vehiclePoint = i;
        }
    }
    if (here) {
        bool endPiece = n > 1 && *vehiclePoint != n - 1;
        if (callMode == 3) {
            int32_t rc = qdx_md_DrawVehicleLinkAhead(run, *vehicleLeg, *vehiclePoint);
            if (rc == 0 && endPiece) rc = qdx_md_DrawLegEndLink(run, legIndex, 1);
            return rc;
        }
        if (callMode == 0) return qdx_md_DrawVehicleLinkAhead(run, *vehicleLeg, *vehiclePoint);
        return endPiece ? qdx_md_DrawLegEndLink(run, legIndex, 1) : 0;
    }
    if (callMode == 3) {
        if (n == 1) return qdx_md_DrawLegEndLink(run, legIndex, 3);
        int32_t rc = qdx_md_DrawLegEndLink(run, legIndex, 0);
        return rc == 0 ? qdx_md_DrawLegEndLink(run, legIndex, 1) : rc;
    }
    if (callMode == 0) return qdx_md_DrawLegEndLink(run, legIndex, n == 1 ? 3 : 0);
    return n == 1 ? 0 : qdx_md_DrawLegEndLink(run, legIndex, 1);
}
