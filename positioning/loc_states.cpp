// The matching states and the commit. Matching searches for a road near the fix, follows the
// link it took, passes through a junction state in which the links at the node compete, and
// is lost when nothing fits; every state writes the matched road only through the commit,
// which also keeps the route relation and the distance driven off the route.
//
// A candidate whose link cannot be read is not committed: the previous match stays and the
// failure is counted (an error code must never end up as a link index).
#include <cmath>

#include "mapdata/mdb_query.h"
#include "positioning/loc_internal.h"

namespace {

// There is no range check: the candidate must lie between 0 and lastCandidate.
const LinkPiece& pieceOf(const MatchState* m, int32_t candidate) { return m->pieces[m->candidates[candidate].piece]; }

// The links near the last fix position into the slot table; false when none were found.
bool fetchLinksAround(MatchState* m, int32_t half, int32_t limit)
{
    NodeLinkEntry list[LOC_SLOTS];
    int32_t count = 0;
    // Cleared before the query, so a failed read leaves an empty table and not the links of an
    // earlier place.
    m->slotCount = 0;
    int32_t rc = qdx_mdb_RoadsInRadius(m->env.store, m->lastFix.x, m->lastFix.y, half, limit, &count, list);
    if (rc != 0 || count < 1 || count > LOC_SLOTS) return false;
    for (int32_t i = 0; i < count; i++)
        m->slots[i] = LinkSlot{(int16_t)list[i].link, 0, list[i].dirBits, list[i].tile};
    m->slotCount = count;
    return true;
}

GeoRect squareAtFix(const MatchState* m) { return qdx_loc_SquareAround(m->lastFix.x, m->lastFix.y, m->p.searchRadius); }

void rebuildSearch(MatchState* m)
{
    qdx_loc_RefreshCandidates(m, squareAtFix(m));
    qdx_loc_CollectSearchCandidates(m, m->fixHeading, m->lastFix.x, m->lastFix.y);
}

// Search and reacquire with candidates: take one and follow its link. When none can be taken,
// a reacquiring match is lost (the search runs on the next fix); it never stays reacquiring,
// a state no step runs.
void takeSearchCandidate(MatchState* m)
{
    // A single candidate is taken without a contest. A negative choice means that none was
    // acceptable.
    int32_t c = m->lastCandidate == 0 ? 0 : qdx_loc_ChooseCandidate(m);
    if (c < 0 || qdx_loc_ApplyCandidateLink(m, c) != 0) {
        // The raw position is committed only when the choice rejected all candidates. If the link
        // could not be read or the move was refused, the previous match stays.
        if (c < 0) qdx_loc_CommitRaw(m);
        if (m->state == MATCH_REACQUIRE) m->state = MATCH_LOST;
        return;
    }
    // Must follow the commit, because it copies the point that was just matched.
    qdx_loc_RememberMatchState(m, c);
    qdx_loc_MakeCandidateCurrent(m, c);
    m->state = MATCH_ON_LINK;
}

// Reads just the first and the last of the n shape points, so callers may pass the two ends alone.
// If the link cannot be read, the state becomes reacquire and the junction fields keep their old
// values.
void enterJunction(MatchState* m, bool atEnd, const GeoPoint* shape, int32_t n)
{
    LinkGeometry g;
    if (qdx_loc_ReadLinkGeometry(m->env.store, m->current.link, m->current.tile, &g, 0, nullptr, nullptr) != 0) {
        m->state = MATCH_REACQUIRE;
        return;
    }
    // Node and point must come from the same end of the link: qdx_loc_MatchOnRoad fetches links by
    // the node and orients their shapes by the point.
    m->junctionNode = atEnd ? g.endNode : g.startNode;
    m->junctionPoint = atEnd ? shape[n - 1] : shape[0];
    m->junctionTile = m->current.tile;
    m->state = MATCH_AT_JUNCTION;
}

}  // namespace

// Keeps the departure point and the off-route distance for a match about to move to x, y. It must
// run before the new match is written, since it compares with the old relation and measures from
// the old point.
void qdx_loc_StoreMatchCandidate(MatchState* m, int32_t relation, int32_t x, int32_t y)
{
    bool leaving = relation == ROUTE_REL_OFF || relation == ROUTE_REL_NONE;
    if (m->relation == ROUTE_REL_ON || m->relation == ROUTE_REL_UNDETERMINED) {
        if (!leaving) return;
        // Leaving the route: the last match on it becomes the departure, and the distance starts
        // with this first stretch.
        m->departureSegment = m->matchedSegment;
        m->departureTile = m->matchedTile;
        m->departureLink = m->matchedLink;
        m->departure = m->matched;
        m->offRouteDistance = qdx_loc_PointDistance(m->departure.x, m->departure.y, x, y);
        return;
    }
    if (!leaving) {
        m->departure = GeoPoint{0, 0};
        m->departureLink = -1;
        m->departureSegment = -1;
        m->offRouteDistance = 0;
        return;
    }
    // Still off the route: each commit adds its stretch, so 40 followed by 25 gives 65. Without a
    // route nothing is added.
    if (qdx_loc_RoutePresent(m)) m->offRouteDistance += qdx_loc_PointDistance(m->matched.x, m->matched.y, x, y);
}

// The one place where a whole match is written. Returns LOC_REFUSED with the match untouched, or
// the road class passed in.
int32_t qdx_loc_AcceptMatchCandidate(MatchState* m, int16_t link, uint16_t linkLevel2, int16_t segment,
                                     int16_t direction, int16_t routeCode, int32_t relation, int32_t heading, int32_t x,
                                     int32_t y, TileId tile, int16_t roadClass)
{
    // The start position was never committed: the first commit is not compared with it.
    if (m->committed && link == m->matchedLink && tile == m->matchedTile) {
        int32_t h = (int32_t)(qdx_loc_VectorHeading((double)x - m->matched.x, (double)y - m->matched.y) * LOC_DEG);
        // The plain difference of two headings, hence the two limits: 350 against 10 gives 340,
        // really 20 degrees apart, and passes; 190 against 10 gives 180 and is refused.
        int32_t d = std::abs(h - heading);
        // Moving backwards on the same link is receiver noise, not driving.
        if (d > 70 && d < 290 && (x != m->matched.x || y != m->matched.y)) return LOC_REFUSED;
    }
    // Comes before the assignments below, which overwrite the relation and the point it needs.
    qdx_loc_StoreMatchCandidate(m, relation, x, y);
    m->matchedLink = link;
    m->matchedLinkLevel2 = linkLevel2;
    m->matchedSegment = segment;
    m->direction = direction;
    m->routeCode = routeCode;
    m->matched = GeoPoint{x, y};
    m->matchedHeading = heading;
    m->relation = relation;
    m->zero = 0;
    m->matchedTile = tile;
    m->roadClass = roadClass;
    m->committed = 1;
    return roadClass;
}

// Commits the last fix position with no road: link -1, tile 0 and no route relation. A match that
// was on the route is thereby recorded as having left it.
void qdx_loc_CommitRaw(MatchState* m)
{
    qdx_loc_AcceptMatchCandidate(m, -1, 0, -1, 1, 0, ROUTE_REL_NONE, m->fixHeading, m->lastFix.x, m->lastFix.y, 0, -1);
}

// Returns 0 when committed, 1 when the commit refused a backward move, and -1 for a bad index or a
// link that cannot be read. Callers go on to follow the link only on 0.
int32_t qdx_loc_ApplyCandidateLink(MatchState* m, int32_t candidate)
{
    if (candidate < 0 || candidate > m->lastCandidate) return -1;
    const MatchCandidate& c = m->candidates[candidate];
    const LinkPiece& piece = m->pieces[c.piece];
    const LinkSlot* s = qdx_loc_Slot(m, piece.slot);
    LinkGeometry g;
    if (!s || qdx_loc_ReadLinkGeometry(m->env.store, s->link, s->tile, &g, 0, nullptr, nullptr) != 0) {
        m->shapeFailures++;
        return -1;
    }
    // A piece's heading runs along the link's shape; a candidate driven against it gets the
    // heading turned by 180 degrees.
    int32_t heading = c.direction == 1 ? piece.heading : qdx_loc_NormaliseAngle(piece.heading + 180);
    // A route code of -1 marks a candidate that is not on the route.
    int32_t relation = c.routeCode != -1 ? ROUTE_REL_ON : ROUTE_REL_OFF;
    int32_t rc = qdx_loc_AcceptMatchCandidate(m, s->link, (uint16_t)g.linkLevel2, c.vertex, c.direction, c.routeCode,
                                              relation, heading, c.foot.x, c.foot.y, s->tile,
                                              (int16_t)qdx_loc_ClassNibble(g.attributes));
    return rc == LOC_REFUSED ? 1 : 0;
}

// Stores what the fallback in qdx_loc_MatchCandidates needs when no candidate is found later. The
// candidate and its piece range are copied, because the tables they come from are rebuilt in later
// steps.
void qdx_loc_RememberMatchState(MatchState* m, int32_t candidate)
{
    m->rememberedGpsCount = m->gpsCount;
    m->rememberedDrCount = m->drCount;
    m->rememberedCandidate = (int16_t)candidate;
    m->rememberedPoint = m->matched;
    if (candidate < 0 || candidate > m->lastCandidate) return;
    m->remembered = m->candidates[candidate];
    m->rememberedFirst = pieceOf(m, candidate).first;
    m->rememberedLast = pieceOf(m, candidate).last;
}

// Moves the match along the link it already has: link, tile, direction, heading and relation stay,
// and the backward test of the full commit is not made. The distance is updated first, from the
// old point.
void qdx_loc_SetMatchedPoint(MatchState* m, int16_t segment, int32_t x, int32_t y)
{
    qdx_loc_StoreMatchCandidate(m, m->relation, x, y);
    m->matchedSegment = segment;
    m->matched = GeoPoint{x, y};
    m->zero = 0;
}

void qdx_loc_MakeCandidateCurrent(MatchState* m, int32_t candidate)
{
    const LinkSlot* s = qdx_loc_Slot(m, pieceOf(m, candidate).slot);
    if (!s) return;
    // Copied because slot -1 yields a pointer to m->current itself, the link that is about to be
    // replaced.
    LinkSlot slot = *s;
    qdx_loc_SetCurrentLink(m, slot);
}

// Tries a fitting candidate first, then the nearest projection, then the raw position. Only a
// taken candidate changes the state to following a link.
void qdx_loc_MatchSearch(MatchState* m)
{
    if (!fetchLinksAround(m, m->p.searchRadius, LOC_SLOTS)) {
        qdx_loc_CommitRaw(m);
        return;
    }
    rebuildSearch(m);
    if (m->lastCandidate >= 0) {
        takeSearchCandidate(m);
        return;
    }
    NearestProjection np;
    if (qdx_loc_ProjectFixOnCandidates(m, m->lastFix.x, m->lastFix.y, &np)) {
        // In the search state the nearest road is shown as off the route while the search goes on
        // with the next fix. In the lost state nothing is committed here and the previous match
        // stays.
        if (m->state == MATCH_SEARCH)
            qdx_loc_AcceptMatchCandidate(m, np.link, np.linkLevel2, np.vertex, 1, -1, ROUTE_REL_OFF, m->fixHeading,
                                         np.foot.x, np.foot.y, np.tile, np.roadClass);
        return;
    }
    qdx_loc_CommitRaw(m);
}

// Searches around the fix first; if that gives no candidate, the current link gets one more try
// with looser limits. With no links nearby the match is lost without a commit.
void qdx_loc_MatchReacquire(MatchState* m)
{
    if (!fetchLinksAround(m, m->p.searchRadius, LOC_SLOTS)) {
        m->state = MATCH_LOST;
        return;
    }
    rebuildSearch(m);
    if (m->lastCandidate >= 0) {
        takeSearchCandidate(m);
        return;
    }
    // Set before the call so that a reacquire state afterwards can only mean that the link was
    // given up again.
    m->state = MATCH_ON_LINK;
    m->p.headingTolerance = 90;
    m->p.candidateDistance = m->p.reacquireCandidateDistance;
    qdx_loc_MatchCandidates(m);
    // The loosened limits hold for this one call; left in place, they would affect the following
    // of links in later steps.
    m->p.headingTolerance = 60;
    m->p.candidateDistance = m->p.defaultCandidateDistance;
    if (m->state == MATCH_ON_LINK) {
        m->relation = ROUTE_REL_OFF;
    } else if (m->state == MATCH_REACQUIRE) {
        qdx_loc_CommitRaw(m);
        m->state = MATCH_LOST;
    }
}

// Follows the current link. A found candidate is committed, or opens a junction when the car has
// passed the link's end. Without one, the nearness of the link's ends, then the remembered match,
// and last the reacquire state decide.
void qdx_loc_MatchCandidates(MatchState* m)
{
    m->slotCount = 0;
    bool currentAmong = false;
    if (m->source == FIX_SOURCE_DR) {
        NodeLinkEntry list[LOC_SLOTS];
        int32_t count = 0;
        // On dead reckoning the neighbouring links compete too. One slot is left free so that the
        // current link can be added below if the query did not return it.
        qdx_mdb_RoadsInRadius(m->env.store, m->lastFix.x, m->lastFix.y, m->p.drLinkRadius, LOC_SLOTS - 1, &count, list);
        for (int32_t i = 0; i < count && i < LOC_SLOTS - 1; i++) {
            m->slots[m->slotCount++] = LinkSlot{(int16_t)list[i].link, 0, list[i].dirBits, list[i].tile};
            currentAmong = currentAmong || (list[i].link == (uint16_t)m->current.link && list[i].tile == m->current.tile);
        }
    }
    if (!currentAmong) m->slots[m->slotCount++] = m->current;
    GeoRect square = squareAtFix(m);
    qdx_loc_RefreshCandidates(m, square);
    int32_t before = m->lastCandidate;
    int32_t found = 0;
    qdx_loc_CollectOnLinkCandidates(m, m->fixHeading, m->lastFix.x, m->lastFix.y, square, &found);
    int32_t n = qdx_loc_ReadShape(m, m->current.link, m->current.tile);
    if (n <= 0) return;  // the current link cannot be read: nothing changes this step
    GeoPoint first = m->shape[0], last = m->shape[n - 1];
    // Both ends are copied out, so reading another link into the shared shape buffer cannot change
    // them.
    GeoPoint shapeEnds[2] = {first, last};
    if (m->lastCandidate >= 0 && found) {
        int32_t c = qdx_loc_ChooseOnLinkCandidate(m);
        if (c < 0) {
            qdx_loc_CommitRaw(m);
            m->state = MATCH_LOST;
            return;
        }
        const MatchCandidate& mc = m->candidates[c];
        const LinkSlot* s = qdx_loc_Slot(m, pieceOf(m, c).slot);
        bool onCurrent = s && s->link == m->current.link && s->tile == m->current.tile;
        // The foot sits on the last point in the link's direction, or on the first against it, and
        // the fix is farther away than the end test allows: the car has driven off that end. With
        // six points, vertex 5 is the last.
        if (onCurrent && mc.side != 3 && mc.distance > m->p.endTestDistance) {
            if (mc.vertex == n - 1 && mc.direction == 1) {
                m->commitsWithoutJunction = 0;
                enterJunction(m, true, shapeEnds, 2);
                return;
            }
            if (mc.vertex == 0 && mc.direction == 0) {
                m->commitsWithoutJunction = 0;
                enterJunction(m, false, shapeEnds, 2);
                return;
            }
        }
        m->commitsWithoutJunction++;
        if (qdx_loc_ApplyCandidateLink(m, c) == 0) {
            qdx_loc_RememberMatchState(m, c);
            if (!onCurrent) qdx_loc_MakeCandidateCurrent(m, c);
        }
        return;
    }
    // Puts back the index from before the collection, dropping what it added without a find.
    m->lastCandidate = before;
    m->commitsWithoutJunction = 0;
    m->junctionTile = m->current.tile;
    double s = qdx_loc_PointDistance(m->lastFix.x, m->lastFix.y, first.x, first.y);
    double e = qdx_loc_PointDistance(m->lastFix.x, m->lastFix.y, last.x, last.y);
    double jd = m->p.junctionDistance;
    // On a short link both ends can be near, say 300 and 700 with a limit of 800. The remembered
    // direction then picks the end, or the start if nothing is remembered.
    if (s < jd && e < jd) {
        bool forward = m->rememberedCandidate >= 0 && m->remembered.direction == 1;
        enterJunction(m, forward, shapeEnds, 2);
        return;
    }
    if (s < jd || e < jd) {
        enterJunction(m, e < jd, shapeEnds, 2);
        return;
    }
    GeoPoint h;
    bool gps = m->source == FIX_SOURCE_GPS;
    int32_t count = gps ? m->rememberedGpsCount : m->rememberedDrCount;
    // The history position belonging to the remembered match, or the remembered point itself if no
    // count was stored.
    h = count >= 0 ? qdx_loc_HistoryPoint(m, gps, count) : m->rememberedPoint;
    if (m->rememberedCandidate >= 0 &&
        qdx_loc_PointDistance(m->lastFix.x, m->lastFix.y, h.x, h.y) <= m->p.fallbackHistoryDistance &&
        qdx_loc_PointDistance(m->lastFix.x, m->lastFix.y, m->rememberedPoint.x, m->rememberedPoint.y) <=
            m->p.fallbackMatchedDistance) {
        // Updated in place, but the remembered point and counts are not renewed. The two distance
        // limits above therefore end this fallback once the car has moved on far enough.
        MatchCandidate& c = m->remembered;
        LinkProjection lp;
        if (!qdx_loc_NearestPointOnLink(n, m->shape, m->rememberedFirst, m->rememberedLast, m->lastFix, &lp)) return;
        if (lp.distance <= m->p.candidateDistance) {
            c.vertex = (int16_t)lp.vertex;
            c.side = (int16_t)lp.side;
            c.foot = lp.foot;
            qdx_loc_SetMatchedPoint(m, c.vertex, lp.foot.x, lp.foot.y);
            return;
        }
    }
    m->state = MATCH_REACQUIRE;
}

// Lets the links at the junction node compete for the fix. The winner is committed, but the state
// stays at the junction until the car is clearly on that link, so a later fix can still choose
// another one.
void qdx_loc_MatchOnRoad(MatchState* m)
{
    NodeLinkEntry list[LOC_SLOTS];
    int32_t count = 0;
    m->slotCount = 0;
    int32_t rc = qdx_mdb_GetNodeLinks(m->env.store, m->junctionTile, m->junctionNode, LOC_SLOTS, &count, list);
    if (rc != 0 || count < 1) {
        m->state = MATCH_REACQUIRE;
        return;
    }
    for (int32_t i = 0; i < count; i++) m->slots[i] = LinkSlot{(int16_t)list[i].link, 0, list[i].dirBits, list[i].tile};
    m->slotCount = count;
    if (qdx_loc_RoutePresent(m)) qdx_loc_ExpandCandidates(m, m->junctionPoint);
    qdx_loc_RefreshCandidates(m, squareAtFix(m));
    qdx_loc_CollectJunctionCandidates(m, m->lastFix.x, m->lastFix.y, m->fixHeading, m->junctionPoint);
    if (m->lastCandidate < 0) {
        m->state = MATCH_REACQUIRE;
        return;
    }
    // One candidate wins outright. Among several, the choice takes the route into account when
    // there is one.
    int32_t c = m->lastCandidate == 0           ? 0
                : qdx_loc_RoutePresent(m) ? qdx_loc_ChooseCandidateOnRoute(m)
                                          : qdx_loc_DedupeCandidates(m);
    if (c < 0) {
        qdx_loc_CommitRaw(m);
        m->state = MATCH_LOST;
        return;
    }
    const OnRoadRecord& road = m->source == FIX_SOURCE_GPS ? m->gpsRoad : m->drRoad;
    double z = qdx_loc_PointDistance(road.entry.x, road.entry.y, road.newest.x, road.newest.y);
    int32_t n = qdx_loc_ReadSlotShape(m, pieceOf(m, c).slot);
    if (n <= 0) {
        m->shapeFailures++;
        return;
    }
    const MatchCandidate& mc = m->candidates[c];
    // The link may start or end at the node. An exact match of its first point with the junction
    // tells which; otherwise the last point is taken as the near end.
    bool firstIsJunction = m->shape[0].x == m->junctionPoint.x && m->shape[0].y == m->junctionPoint.y;
    GeoPoint near = firstIsJunction ? m->shape[0] : m->shape[n - 1];
    GeoPoint far = firstIsJunction ? m->shape[n - 1] : m->shape[0];
    double u = qdx_loc_PointDistance(mc.foot.x, mc.foot.y, near.x, near.y);
    double w = qdx_loc_PointDistance(mc.foot.x, mc.foot.y, far.x, far.y);
    // Still in the junction's half of the link and within the junction distance since entry: the
    // point is published, but the link does not become the current one.
    if (u <= w && z <= m->p.junctionDistance) {
        qdx_loc_ApplyCandidateLink(m, c);
        return;
    }
    // On a refused move or an unreadable link the state stays at the junction, and the links
    // compete again on the next fix.
    if (qdx_loc_ApplyCandidateLink(m, c) != 0) return;
    qdx_loc_RememberMatchState(m, c);
    qdx_loc_MakeCandidateCurrent(m, c);
    m->state = MATCH_ON_LINK;
}
