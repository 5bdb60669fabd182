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

int32_t qdx_md_DrawVehicleLinkAhead(RouteRun& run, int32_t vehicleLeg, int32_t vehiclePoint)
{
    const CurrentPosition* pos = run.position;
    if (!pos || vehicleLeg < 0 || vehicleLeg >= run.route->legCount) return -1;
    const RouteLeg& leg = run.route->legs[vehicleLeg];
    int32_t n = qdx_rp_LegPointCount(&leg);
    if (vehiclePoint < 0 || vehiclePoint >= n || !leg.points) return -1;
    bool onRoute = qdx_loc_RouteRelation(pos) == 1;
    int32_t px = onRoute ? pos->x : pos->departureX, py = onRoute ? pos->y : pos->departureY;
    if (pos->tile <= 0) return -1;
    PieceBuffer buf(run.mv);
    if (!buf.xy) return 3;
    int32_t* xy = buf.xy;
    const RoutePoint& p = leg.points[vehiclePoint];
    int32_t e = run.dataLevel, f = qdx_rp_PointLevel(&p);
    int32_t count;
    if (f < e && e != 2) {
        // The displayed level does not show the link: from the vehicle's foot point on the
        // straight line between the link's nodes to its far node. At the leg's first link the
        // line starts at the leg's start foot point.
        int32_t line[4] = {vehiclePoint > 0 ? leg.points[vehiclePoint - 1].nodeX : leg.startFoot.x,
                           vehiclePoint > 0 ? leg.points[vehiclePoint - 1].nodeY : leg.startFoot.y, p.nodeX, p.nodeY};
        int32_t seg, fx, fy;
        if (!FootOnShape(line, 2, px, py, &seg, &fx, &fy)) return -1;
        xy[0] = fx, xy[1] = fy, xy[2] = p.nodeX, xy[3] = p.nodeY;
        count = 2;
    } else {
        // The link in travel order, from the vehicle's foot point on.
        count = TravelShape(run, p, xy);
        if (count < 2) return -1;
        // Matching knows on which stored segment of its own link the vehicle is: where the
        // displayed link is that link, the part ahead starts at the vehicle on that segment.
        // A segment the shape does not have (a stale index) is cut by position instead.
        int32_t seg = onRoute ? pos->segment : -1;
        if (seg >= 0 && e == f && seg + 1 < count) {
            int32_t from = qdx_rp_PointReversed(&p) ? count - 2 - seg : seg;
            std::memmove(xy, xy + 2 * from, sizeof(int32_t) * 2 * (size_t)(count - from));
            count -= from;
            xy[0] = px, xy[1] = py;
        } else {
            count = qdx_md_CutShapeAtPoint(xy, count, px, py, 1, xy, nullptr);
            if (count < 1) return -1;
        }
    }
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
        int32_t l = -1, i = -1;
        // A vehicle whose link the route does not hold is not on it: the leg is drawn whole.
        if (tile >= 1 && link >= 0 && qdx_mdb_FindRouteLegPoint(run.route, tile, link, &l, &i) == 0 && l == legIndex) {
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
