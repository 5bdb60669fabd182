// Road candidates near the position: the link slot table (links near the fix, at a junction
// node, or along the planned route ahead), the piece table (nearly straight runs of those
// links' shapes that lie near the fix) and the candidate table (pieces the fix projects onto
// closely enough, in a direction the heading and the one-way code allow), with the route code
// that tells whether a candidate's link is on the planned route.
//
// Every builder reads link shapes through the state's shape buffer; a link that cannot be
// read is skipped, and full tables silently drop what does not fit.
#include <cmath>
#include <cstring>

#include "mapdata/mdb_query.h"
#include "positioning/loc_internal.h"
#include "routing/rp.h"

namespace {

bool touches(const GeoRect& r, GeoPoint a, GeoPoint b)
{
    return qdx_geo_SegmentIntersectsRect(r.xMin, r.yMin, r.xMax, r.yMax, a.x, a.y, b.x, b.y);
}

void qdx_loc_AddPiece(MatchState* m, const LinkPiece& p)
{
    if (m->lastPiece + 1 >= LOC_PIECES) return;
    m->pieces[++m->lastPiece] = p;
}

int32_t segmentHeading(GeoPoint a, GeoPoint b)
{
    return (int32_t)(qdx_loc_VectorHeading((double)b.x - a.x, (double)b.y - a.y) * LOC_DEG);
}

// Cuts points first..last of a shape into pieces whose segments keep within the link piece
// tolerance of the piece's fitted heading.
void qdx_loc_SplitLinkIntoPieces(MatchState* m, const GeoPoint* pts, int32_t first, int32_t last, int16_t slot,
                                 bool all, const GeoRect& square)
{
    if (last - first < 1) return;
    GeoPoint o = pts[first];
    auto rel = [&](int32_t i, double* x, double* y) {
        *x = ((double)pts[i].x - o.x) * 0.001;
        *y = ((double)pts[i].y - o.y) * 0.001;
    };
    TrackLineFit s{};
    int32_t n = 0;
    auto add = [&](int32_t i) {
        double x, y;
        rel(i, &x, &y);
        s.sx += x, s.sy += y, s.sxx += x * x, s.syy += y * y, s.sxy += x * y;
        n++;
    };
    auto emit = [&](int32_t a, int32_t b, int32_t heading) {
        LinkPiece p{(int16_t)heading, slot, (int16_t)a, (int16_t)b, pts[a], pts[b]};
        if (all || touches(square, p.firstPos, p.lastPos)) qdx_loc_AddPiece(m, p);
    };
    int32_t start = first;
    add(first);
    add(first + 1);
    int32_t heading = segmentHeading(pts[first], pts[first + 1]);
    for (int32_t i = first + 1; i < last; i++) {
        int32_t h = segmentHeading(pts[i], pts[i + 1]);
        if (qdx_loc_HeadingDifference(h, heading) <= m->p.linkPieceTolerance) {
            add(i + 1);
            heading = qdx_loc_HeadingBetweenPoints(n, s.sx, s.sy, s.sxx, s.sxy, s.syy, (double)pts[i + 1].x - pts[i].x,
                                                   (double)pts[i + 1].y - pts[i].y);
            continue;
        }
        emit(start, i, heading);
        start = i;
        s = TrackLineFit{};
        n = 0;
        add(i);
        add(i + 1);
        heading = h;
    }
    emit(start, last, heading);
}

bool sameLink(const LinkSlot& a, const LinkSlot& b) { return a.link == b.link && a.tile == b.tile; }

// The route code of a candidate's link; reads the link's upper numbers only with a route.
int16_t routeCodeOf(MatchState* m, const LinkSlot& s, int32_t direction)
{
    if (!qdx_loc_RoutePresent(m)) return -1;
    LinkGeometry g;
    if (qdx_loc_ReadLinkGeometry(m->env.store, s.link, s.tile, &g, 0, nullptr, nullptr) != 0) return -1;
    return (int16_t)qdx_loc_LinkOnRoute(m, g, direction);
}

// Heading test at a junction: a link leaving the junction is driven in point order, one
// arriving there against it.
int32_t qdx_loc_JunctionHeadingFit(const MatchState* m, int32_t heading, const LinkPiece& piece, const LinkSlot& s,
                                   bool starts, bool ends, int32_t* diff)
{
    int32_t f = qdx_loc_HeadingDifference(heading, piece.heading);
    int32_t b = qdx_loc_HeadingDifference(heading, qdx_loc_NormaliseAngle(piece.heading + 180));
    int32_t tol = m->p.headingTolerance;
    if (starts) {
        if (f < tol && (s.oneway == 0 || s.oneway == 1)) return *diff = f, 1;
        return -1;
    }
    if (ends && b < tol && (s.oneway == 0 || s.oneway == 2)) return *diff = b, 0;
    return -1;
}


bool hasTrackPiece(const MatchState* m) { return m->source == FIX_SOURCE_GPS ? m->gpsFit.hasPiece : m->drFit.hasPiece; }

// Whether route point rp names the link (level by level, see qdx_loc_LinkOnRoute).
bool pointNamesLink(const RoutePoint& rp, const LinkGeometry& g)
{
    int32_t level = qdx_rp_PointLevel(&rp);
    if (level == 1 || level == 0) return rp.link == (uint16_t)g.link && rp.tile == g.tile;
    int16_t id = level == 2 ? g.linkLevel2 : level == 4 ? g.linkLevel4 : level == 5 ? g.linkLevel5 : 0;
    if (id <= 0 || rp.link != (uint16_t)id) return false;
    return rp.tile == qdx_mdb_TileAtLevel(level, g.tile, nullptr);
}

// Whether a link driven in direction (1 in point order, 0 against it) is driven the way route
// point rp drives it. A car that turned round on a two-way route road drives away from the
// destination: it has left the route, and a new route is planned; taken by the link alone it
// would stay on the route and the guidance would stand still. A level-1 point says the way of
// the link under the car; an upper-level point that of its own link, which need not run the
// same way, so those count either way.
bool drivesPointsWay(const RoutePoint& rp, int32_t direction)
{
    int32_t level = qdx_rp_PointLevel(&rp);
    if (level != 1 && level != 0) return true;
    return (direction == 1) != qdx_rp_PointReversed(&rp);
}

// Whether one of the route points names the link.
bool namedByAny(const RoutePoint* const* points, int32_t count, const LinkGeometry& g)
{
    for (int32_t k = 0; k < count; k++)
        if (pointNamesLink(*points[k], g)) return true;
    return false;
}

// The up to five route links after the one that names the current link; their count.
int32_t qdx_loc_NextRouteLinks(const PlannedRoute* r, const LinkGeometry& current, const RoutePoint* ahead[5])
{
    int32_t aheadCount = 0;
    bool after = false;
    for (int32_t l = 0; l < r->legCount && l < (int32_t)RP_MAX_LEGS && aheadCount < 5; l++) {
        const RouteLeg& leg = r->legs[l];
        if (!leg.points) continue;
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&leg) && aheadCount < 5; i++) {
            if (after) ahead[aheadCount++] = &leg.points[i];
            else if (pointNamesLink(leg.points[i], current)) after = true;
        }
    }
    return aheadCount;
}

// The first link slot that is one of the route links ahead, read into g and pts; -1 when none.
int32_t qdx_loc_FindRouteLinkAmong(const MatchState* m, const RoutePoint* const* ahead, int32_t aheadCount,
                                   LinkGeometry* g, GeoPoint* pts)
{
    for (int32_t i = 0; i < m->slotCount; i++) {
        int32_t n = LOC_SHAPE_POINTS;
        if (qdx_loc_ReadLinkGeometry(m->env.store, m->slots[i].link, m->slots[i].tile, g, 0, pts, &n) == 0 && n > 0 &&
            namedByAny(ahead, aheadCount, *g))
            return i;
    }
    return -1;
}

}  // namespace

MatchCandidate qdx_loc_MakeCandidate(int32_t piece, int32_t diff, const LinkProjection& lp, int32_t dir, int16_t routeCode)
{
    MatchCandidate c{};
    c.piece = (int16_t)piece;
    c.headingDiff = (int16_t)diff;
    c.foot = lp.foot;
    c.vertex = (int16_t)lp.vertex;
    c.side = (int16_t)lp.side;
    c.distance = lp.distance;
    c.direction = (int16_t)dir;
    c.routeCode = routeCode;
    return c;
}

GeoRect qdx_loc_SquareAround(int32_t x, int32_t y, int32_t half)
{
    return GeoRect{x - half, y - half, x + half, y + half};
}

int32_t qdx_loc_AddMatchCandidate(MatchState* m, const MatchCandidate& c)
{
    if (m->lastCandidate + 1 >= LOC_CANDIDATES) return -1;
    m->candidates[++m->lastCandidate] = c;
    return m->lastCandidate;
}

void qdx_loc_RefreshCandidates(MatchState* m, const GeoRect& square)
{
    m->lastPiece = -1;
    for (int32_t i = 0; i < m->slotCount; i++) {
        int32_t n = qdx_loc_ReadSlotShape(m, i);
        if (n < 2) continue;
        int32_t first = -1, lastSeg = -1;
        for (int32_t k = 0; k + 1 < n; k++) {
            if (!touches(square, m->shape[k], m->shape[k + 1])) continue;
            if (first < 0) first = k;
            lastSeg = k;
        }
        if (first < 0) continue;
        qdx_loc_SplitLinkIntoPieces(m, m->shape, first, lastSeg + 1, (int16_t)i, false, square);
    }
}

void qdx_loc_SetCurrentLink(MatchState* m, const LinkSlot& slot)
{
    m->current = slot;
    int32_t n = qdx_loc_ReadShape(m, slot.link, slot.tile);
    m->lastPiece = -1;
    if (n >= 2) qdx_loc_SplitLinkIntoPieces(m, m->shape, 0, n - 1, -1, true, GeoRect{});
}

int32_t qdx_loc_CandidateHeadingFit(const MatchState* m, int32_t fixHeading, const LinkPiece& piece, int32_t oneway,
                                    int32_t* diff)
{
    int32_t f = qdx_loc_HeadingDifference(fixHeading, piece.heading);
    int32_t b = qdx_loc_HeadingDifference(fixHeading, qdx_loc_NormaliseAngle(piece.heading + 180));
    int32_t tol = m->p.headingTolerance;
    switch (oneway) {
    case 1:
        if (f < tol) return *diff = f, 1;
        return -1;
    case 2:
        if (b < tol) return *diff = b, 0;
        return -1;
    case 0:
        if (m->lastCandidate >= LOC_CANDIDATES - 1) return -1;
        if (m->lastCandidate < 0) {
            if (f <= b) return f < tol ? (*diff = f, 1) : -1;
            return b < tol ? (*diff = b, 0) : -1;
        }
        if (m->candidates[m->lastCandidate].direction == 1) {
            if (f < tol) return *diff = f, 1;
            if (b < tol) return *diff = b, 0;
        } else {
            if (b < tol) return *diff = b, 0;
            if (f < tol) return *diff = f, 1;
        }
        return -1;
    default:
        return -1;
    }
}

void qdx_loc_CollectSearchCandidates(MatchState* m, int32_t heading, int32_t x, int32_t y)
{
    m->lastCandidate = -1;
    GeoPoint p{x, y};
    for (int32_t i = 0; i <= m->lastPiece; i++) {
        const LinkPiece& piece = m->pieces[i];
        const LinkSlot* s = qdx_loc_Slot(m, piece.slot);
        if (!s) continue;
        int32_t diff = 0;
        int32_t dir = qdx_loc_CandidateHeadingFit(m, heading, piece, s->oneway, &diff);
        if (dir < 0) continue;
        int32_t n = qdx_loc_ReadSlotShape(m, piece.slot);
        LinkProjection lp;
        if (n <= 0 || !qdx_loc_NearestPointOnLink(n, m->shape, piece.first, piece.last, p, &lp)) continue;
        if (lp.distance > m->p.candidateDistance) continue;
        LinkSlot copy = *s;
        qdx_loc_AddMatchCandidate(m, qdx_loc_MakeCandidate(i, diff, lp, dir, routeCodeOf(m, copy, dir)));
    }
}

void qdx_loc_CollectOnLinkCandidates(MatchState* m, int32_t heading, int32_t x, int32_t y, const GeoRect& square,
                                     int32_t* found)
{
    *found = 0;
    m->lastCandidate = -1;
    if (m->lastPiece < 0 || !hasTrackPiece(m)) return;
    GeoPoint p{x, y};
    for (int32_t i = 0; i <= m->lastPiece; i++) {
        const LinkPiece& piece = m->pieces[i];
        const LinkSlot* s = qdx_loc_Slot(m, piece.slot);
        if (!s) continue;
        LinkSlot slot = *s;
        int32_t n = qdx_loc_ReadSlotShape(m, piece.slot);
        if (n <= 0 || !touches(square, piece.firstPos, piece.lastPos)) continue;
        int32_t diff = 0;
        int32_t dir = qdx_loc_CandidateHeadingFit(m, heading, piece, slot.oneway, &diff);
        if (dir < 0) continue;
        LinkProjection lp;
        if (!qdx_loc_NearestPointOnLink(n, m->shape, piece.first, piece.last, p, &lp)) continue;
        if (!sameLink(slot, m->current)) {
            if (lp.distance <= m->p.candidateDistance)
                qdx_loc_AddMatchCandidate(m, qdx_loc_MakeCandidate(i, diff, lp, dir, routeCodeOf(m, slot, dir)));
            continue;
        }
        bool otherMatched = m->matchedLink != m->current.link || m->matchedTile != m->current.tile;
        if (!otherMatched && dir != m->direction) continue;
        double limit = m->p.candidateDistance;
        if (m->source == FIX_SOURCE_DR && !lp.inside) limit = m->drStep / 2;
        if (lp.distance > limit) continue;
        if (qdx_loc_AddMatchCandidate(m, qdx_loc_MakeCandidate(i, diff, lp, dir, routeCodeOf(m, slot, dir))) >= 0) *found = 1;
    }
}

void qdx_loc_CollectJunctionCandidates(MatchState* m, int32_t x, int32_t y, int32_t heading, GeoPoint junction)
{
    m->lastCandidate = -1;
    heading = qdx_loc_NormaliseAngle(heading);
    if (m->lastPiece < 0 || !hasTrackPiece(m)) return;
    GeoPoint p{x, y};
    for (int32_t i = 0; i <= m->lastPiece; i++) {
        const LinkPiece& piece = m->pieces[i];
        const LinkSlot* s = qdx_loc_Slot(m, piece.slot);
        if (!s) break;
        LinkSlot slot = *s;
        int32_t n = qdx_loc_ReadSlotShape(m, piece.slot);
        if (n < 2) continue;
        bool starts = (m->shape[0].x == junction.x && m->shape[0].y == junction.y) || slot.kind == 3;
        bool ends = slot.kind == 2 || (m->shape[n - 1].x == junction.x && m->shape[n - 1].y == junction.y);
        int32_t diff = 0;
        int32_t dir = qdx_loc_JunctionHeadingFit(m, heading, piece, slot, starts, ends, &diff);
        if (dir < 0) continue;
        LinkProjection lp;
        if (!qdx_loc_NearestPointOnLink(n, m->shape, piece.first, piece.last, p, &lp)) continue;
        if (lp.distance > m->p.candidateDistance) continue;
        qdx_loc_AddMatchCandidate(m, qdx_loc_MakeCandidate(i, diff, lp, dir, routeCodeOf(m, slot, dir)));
    }
}

int32_t qdx_loc_ProjectFixOnCandidates(MatchState* m, int32_t x, int32_t y, NearestProjection* out)
{
    GeoPoint p{x, y};
    int32_t best = -1;
    LinkProjection kept{};
    for (int32_t i = 0; i <= m->lastPiece; i++) {
        const LinkPiece& piece = m->pieces[i];
        int32_t n = qdx_loc_ReadSlotShape(m, piece.slot);
        LinkProjection lp;
        if (n <= 0 || !qdx_loc_NearestPointOnLink(n, m->shape, piece.first, piece.last, p, &lp)) continue;
        if (!(lp.distance < m->p.candidateDistance)) continue;
        if (best >= 0 && !(lp.distance < kept.distance)) continue;
        best = i;
        kept = lp;
    }
    if (best < 0) return 0;
    const LinkSlot* s = qdx_loc_Slot(m, m->pieces[best].slot);
    LinkGeometry g;
    if (!s || qdx_loc_ReadLinkGeometry(m->env.store, s->link, s->tile, &g, 0, nullptr, nullptr) != 0) return 0;
    out->foot = kept.foot;
    out->link = s->link;
    out->linkLevel2 = (uint16_t)g.linkLevel2;
    out->vertex = (int16_t)kept.vertex;
    out->roadClass = (int16_t)qdx_loc_ClassNibble(g.attributes);
    out->tile = s->tile;
    return 1;
}

int32_t qdx_loc_LinkOnRoute(const MatchState* m, const LinkGeometry& g, int32_t direction)
{
    if (direction == -1 || g.link < 1 || !qdx_loc_RoutePresent(m)) return -1;
    const PlannedRoute* r = m->env.route;
    for (int32_t l = 0; l < r->legCount && l < (int32_t)RP_MAX_LEGS; l++) {
        const RouteLeg& leg = r->legs[l];
        int32_t n = qdx_rp_LegPointCount(&leg);
        if (!leg.points) continue;
        for (int32_t i = 0; i < n; i++)
            if (pointNamesLink(leg.points[i], g) && drivesPointsWay(leg.points[i], direction)) return 2;
    }
    return -1;
}

void qdx_loc_ExpandCandidates(MatchState* m, GeoPoint junction)
{
    if (m->slotCount > 98 || !qdx_loc_RoutePresent(m)) return;
    LinkGeometry current;
    if (qdx_loc_ReadLinkGeometry(m->env.store, m->current.link, m->current.tile, &current, 0, nullptr, nullptr) != 0)
        return;
    const RoutePoint* ahead[5];
    const int32_t aheadCount = qdx_loc_NextRouteLinks(m->env.route, current, ahead);
    if (aheadCount == 0) return;
    auto isAhead = [&](const LinkGeometry& g) { return namedByAny(ahead, aheadCount, g); };
    GeoRect square = qdx_loc_SquareAround(junction.x, junction.y, m->p.lookAheadHalfSize);
    auto inside = [&](const LinkGeometry& g) {
        return g.boxMin.x > square.xMin && g.boxMax.x < square.xMax && g.boxMin.y > square.yMin &&
               g.boxMax.y < square.yMax;
    };
    GeoPoint pts[LOC_SHAPE_POINTS];
    LinkGeometry g;
    const int32_t found = qdx_loc_FindRouteLinkAmong(m, ahead, aheadCount, &g, pts);
    if (found < 0 || !inside(g)) return;
    GeoPoint at = junction;
    for (int32_t guard = 0; guard < LOC_SLOTS && m->slotCount < 99; guard++) {
        int32_t n = g.pointCount;
        if (n < 1) return;
        bool startsHere = pts[0].x == at.x && pts[0].y == at.y;
        int32_t farNode = startsHere ? g.endNode : g.startNode;
        GeoPoint farPoint = startsHere ? pts[n - 1] : pts[0];
        NodeLinkEntry links[10];
        int32_t count = 0;
        qdx_mdb_GetNodeLinks(m->env.store, g.tile, farNode, 10, &count, links);
        bool next = false;
        for (int32_t k = 0; k < count && !next; k++) {
            if (links[k].link == (uint16_t)g.link && links[k].tile == g.tile) continue;
            LinkGeometry c;
            int32_t cn = LOC_SHAPE_POINTS;
            if (qdx_loc_ReadLinkGeometry(m->env.store, (int16_t)links[k].link, links[k].tile, &c, 0, pts, &cn) != 0 ||
                cn < 1 || !isAhead(c))
                continue;
            uint8_t kind = pts[0].x == farPoint.x && pts[0].y == farPoint.y ? 3 : 2;
            m->slots[m->slotCount++] = LinkSlot{c.link, kind, links[k].dirBits, c.tile};
            g = c;
            next = true;
        }
        if (!next || !inside(g)) return;
        at = farPoint;
    }
}
