// Choosing one road among the candidates: four choosers for the matching states, all trading
// distance against heading difference and preferring a road on the planned route when it is
// not clearly worse, and the shape scores that compare the driven track with the road behind
// each candidate.
//
// The driven track of the shape scores is the dead-reckoning track. With GPS alone that
// track is empty, every score stays 0 and the search chooser decides by distance, heading and
// route exactly as the on-route chooser does; the tests hold that.
#include <cmath>

#include "positioning/loc_internal.h"

namespace {

// Indices into candidates of the best road so far on and off the planned route; -1 means that none
// has been seen.
struct Best {
    int32_t onRoute = -1, offRoute = -1;
};

// Puts candidate i up against the holder of its own slot only, so a route road never competes with
// an off-route one here; preferRoute settles that later. A tie leaves the earlier candidate in
// place.
void consider(const MatchState* m, Best* b, int32_t i)
{
    const MatchCandidate& c = m->candidates[i];
    int32_t& slot = c.routeCode != -1 ? b->onRoute : b->offRoute;
    if (slot < 0) {
        slot = i;
        return;
    }
    const MatchCandidate& k = m->candidates[slot];
    if (m->source == FIX_SOURCE_GPS) {
        if (c.distance < k.distance) slot = i;
        return;
    }
    // For other sources, distances this close count as equal and the heading decides. With a
    // compare distance of 10, a road at 18 with heading difference 5 replaces one at 12 with 20;
    // at 25 it would lose on distance.
    if (std::fabs(c.distance - k.distance) <= m->p.headingCompareDistance) {
        if (c.headingDiff < k.headingDiff) slot = i;
    } else if (c.distance < k.distance) {
        slot = i;
    }
}

int32_t preferRoute(const MatchState* m, const Best& b)
{
    // With one slot empty the other wins unopposed; with both empty this yields -1, which callers
    // must take as no choice.
    if (b.onRoute < 0 || b.offRoute < 0) return b.onRoute >= 0 ? b.onRoute : b.offRoute;
    const MatchCandidate& r = m->candidates[b.onRoute];
    const MatchCandidate& o = m->candidates[b.offRoute];
    int32_t angle = m->source == FIX_SOURCE_GPS ? m->p.routeAngleGps : m->p.routeAngle;
    // The route road may be farther by routeDistance and worse in heading by angle, both limits
    // included, and still win. With 15 and 30, a route road at 40 with heading difference 35 beats
    // an off-route one at 28 with 10, since 40 <= 43 and 10 + 30 >= 35. Failing the angle goes
    // straight to the off-route road; the band below is not tried.
    if (r.distance <= o.distance + m->p.routeDistance) return o.headingDiff + angle >= r.headingDiff ? b.onRoute : b.offRoute;
    // The angle allowed in this second band is routeAngle for GPS fixes as well, not
    // routeAngleGps.
    if (r.distance <= o.distance + m->p.routeDistance2)
        return o.headingDiff + m->p.routeAngle >= r.headingDiff ? b.onRoute : b.offRoute;
    return b.offRoute;
}

bool withinLimits(const MatchState* m, const MatchCandidate& c)
{
    // The distance limit is inclusive, the heading limit is not.
    return c.distance <= m->p.candidateDistance && c.headingDiff < m->p.headingTolerance;
}

const LinkSlot* slotOfCandidate(const MatchState* m, const MatchCandidate& c)
{
    return qdx_loc_Slot(m, m->pieces[c.piece].slot);
}

// Compares link and tile instead of slot addresses, so two slots holding the same road count as
// one. A null slot matches nothing, not even another null.
bool sameLinkSlot(const LinkSlot* a, const LinkSlot* b)
{
    return a && b && a->link == b->link && a->tile == b->tile;
}

// ---- shape scores ----
struct ShapePiece {
    double length;
    int32_t heading;
};
// Both shape arrays have this size. The list builders test n against it before each further piece,
// and a new loop must do the same or it writes past the end.
enum { SHAPE_PIECES = 5 };
constexpr double SHAPE_LENGTH = 2000.0;
constexpr double SHAPE_WINDOW = 600.0;

double pieceLength(GeoPoint a, GeoPoint b) { return qdx_loc_PointDistance(a.x, a.y, b.x, b.y); }

int32_t drivenTrack(const MatchState* m, ShapePiece* out)
{
    if (!m->drFit.hasPiece) return 0;
    int32_t n = 0;
    const TrackPiece& cur = m->drFit.piece;
    out[n++] = ShapePiece{pieceLength(cur.first, cur.last), cur.heading};
    double total = out[0].length;
    // drPieceCount serves as the index of the newest stored piece, and indices older than
    // LOC_TRACK_PIECES have been overwritten in the ring. The length is tested before a piece is
    // added, so the total may pass SHAPE_LENGTH: 1500 + 800 gives 2300 and ends the list.
    for (int32_t k = m->drPieceCount; k >= 0 && k > m->drPieceCount - LOC_TRACK_PIECES && n < SHAPE_PIECES &&
                                      total < SHAPE_LENGTH;
         k--) {
        const TrackPiece& p = m->drPieces[k % LOC_TRACK_PIECES];
        out[n++] = ShapePiece{pieceLength(p.first, p.last), p.heading};
        total += out[n - 1].length;
    }
    return n;
}

// The one link slot other than slot whose first or last shape point is end (atFirst: its
// first); -1 when none, or when two links continue there (no single way on).
int32_t qdx_loc_ConnectedPieces(MatchState* m, int32_t slot, GeoPoint end, bool* atFirst)
{
    int32_t next = -1;
    for (int32_t s = 0; s < m->slotCount; s++) {
        if (s == slot) continue;
        // Each read overwrites m->shape, so a caller must not expect its own shape to survive this
        // call.
        int32_t k = qdx_loc_ReadSlotShape(m, s);
        if (k < 1) continue;
        bool f = m->shape[0].x == end.x && m->shape[0].y == end.y;
        bool l = m->shape[k - 1].x == end.x && m->shape[k - 1].y == end.y;
        if (!f && !l) continue;
        // A second link makes the way on ambiguous. atFirst has been written by then, so it has a
        // meaning only when the result is not -1.
        if (next >= 0) return -1;
        next = s;
        *atFirst = f;
    }
    return next;
}

// The road behind a candidate, measured back from its foot.
int32_t roadBehind(MatchState* m, const MatchCandidate& c, ShapePiece* out)
{
    const LinkPiece& piece = m->pieces[c.piece];
    int32_t n = 0;
    double total = 0;
    auto push = [&](double len, int32_t h) {
        out[n++] = ShapePiece{len, qdx_loc_NormaliseAngle(h)};
        total += len;
    };
    // Driven along the shape order, the road behind the foot runs towards lower piece indices and
    // keeps the piece headings.
    if (c.direction == 1) {
        push(pieceLength(c.foot, piece.firstPos), piece.heading);
        for (int32_t i = c.piece - 1; i >= 0 && n < SHAPE_PIECES && total < SHAPE_LENGTH; i--) {
            const LinkPiece& p = m->pieces[i];
            if (p.slot != piece.slot) continue;
            push(pieceLength(p.firstPos, p.lastPos), p.heading);
        }
        return n;
    }
    if (c.direction != 0) return 0;
    // Driven against the shape order, the road behind lies at higher indices, and adding 180 turns
    // each heading into the driving direction.
    push(pieceLength(c.foot, piece.lastPos), piece.heading + 180);
    for (int32_t i = c.piece + 1; i <= m->lastPiece && n < SHAPE_PIECES && total < SHAPE_LENGTH; i++) {
        const LinkPiece& p = m->pieces[i];
        if (p.slot != piece.slot) continue;
        push(pieceLength(p.firstPos, p.lastPos), p.heading + 180);
    }
    if (total >= SHAPE_LENGTH || n >= SHAPE_PIECES) return n;
    // On along the one link that continues this one at its last shape point.
    int32_t len = qdx_loc_ReadSlotShape(m, piece.slot);
    if (len < 1) return n;
    // Copied before the search below, which reads other links into the same buffer.
    GeoPoint end = m->shape[len - 1];
    bool atFirst = false;
    const int32_t next = qdx_loc_ConnectedPieces(m, piece.slot, end, &atFirst);
    if (next < 0) return n;
    if (atFirst) {
        for (int32_t i = 0; i <= m->lastPiece && n < SHAPE_PIECES; i++)
            if (m->pieces[i].slot == next)
                push(pieceLength(m->pieces[i].firstPos, m->pieces[i].lastPos), m->pieces[i].heading);
    } else {
        for (int32_t i = m->lastPiece; i >= 0 && n < SHAPE_PIECES; i--)
            if (m->pieces[i].slot == next)
                push(pieceLength(m->pieces[i].firstPos, m->pieces[i].lastPos), m->pieces[i].heading + 180);
    }
    return n;
}

int32_t qdx_loc_CompareShapes(const MatchState* m, const ShapePiece* driven, int32_t nd, const ShapePiece* road,
                              int32_t nr)
{
    if (nd < 1 || nr < 1) return 0;
    int32_t tol = m->p.shapeHeadingTolerance;
    // Headings are relative to the newest piece on each side, so only the shape counts; agreement
    // with the vehicle's own direction is left to headingDiff.
    auto rel = [](const ShapePiece* list, int32_t i) { return qdx_loc_NormaliseAngle(list[i].heading - list[0].heading); };
    int32_t score = 0, from = 0;
    double T = 0;
    for (int32_t k = 0; k < nd; k++) {
        T += driven[k].length;
        int32_t dh = rel(driven, k);
        bool matched = false;
        double S = 0;
        for (int32_t j = from; j < nr; j++) {
            S += road[j].length;
            bool near = std::fabs(S - T) < SHAPE_WINDOW;
            bool fits = qdx_loc_HeadingDifference(rel(road, j), dh) < tol;
            // A bend may come slightly earlier on one side, so the next road piece may supply the
            // heading. Driven 500 at 90 then 400 at 0, road 600 at 90 then 350 at 0, tolerance 30:
            // for the second driven piece T = 900 and S = 600 are near, its relative heading 270
            // misses road piece 0 but fits piece 1, and the score becomes 2.
            if (near && !fits && j + 1 < nr) fits = qdx_loc_HeadingDifference(rel(road, j + 1), dh) < tol;
            if (fits && (near || S > T)) {
                matched = true;
                from = j;
                break;
            }
            if (S > T) break;
        }
        // The first miss ends the count, so the score is the number of driven pieces matched in a
        // row from the newest back.
        if (!matched) break;
        score++;
    }
    return score;
}

}  // namespace

void qdx_loc_ScoreCandidateShapes(MatchState* m)
{
    ShapePiece driven[SHAPE_PIECES];
    int32_t nd = drivenTrack(m, driven);
    for (int32_t i = 0; i <= m->lastCandidate; i++) {
        MatchCandidate& c = m->candidates[i];
        // Cleared first so that a candidate skipped below does not keep an older score.
        c.shapeScore = 0;
        if (nd == 0 || !slotOfCandidate(m, c)) continue;
        ShapePiece road[SHAPE_PIECES];
        int32_t nr = roadBehind(m, c, road);
        c.shapeScore = (int16_t)qdx_loc_CompareShapes(m, driven, nd, road, nr);
    }
}

int32_t qdx_loc_ChooseCandidateOnRoute(MatchState* m)
{
    // lastCandidate is an index, so 0 means exactly one candidate, which is returned without the
    // limit test.
    if (m->lastCandidate == 0) return 0;
    Best b;
    for (int32_t i = 0; i <= m->lastCandidate; i++)
        if (withinLimits(m, m->candidates[i])) consider(m, &b, i);
    return preferRoute(m, b);
}

int32_t qdx_loc_ChooseCandidate(MatchState* m)
{
    if (m->lastCandidate == 0) return 0;
    const LinkSlot* first = slotOfCandidate(m, m->candidates[0]);
    bool oneLink = true;
    for (int32_t i = 1; i <= m->lastCandidate && oneLink; i++)
        oneLink = sameLinkSlot(first, slotOfCandidate(m, m->candidates[i]));
    if (oneLink) return qdx_loc_ChooseCandidateOnRoute(m);
    qdx_loc_ScoreCandidateShapes(m);
    bool any = false, two = false, three = false;
    for (int32_t i = 0; i <= m->lastCandidate; i++) {
        const MatchCandidate& c = m->candidates[i];
        if (!withinLimits(m, c)) continue;
        any = any || c.shapeScore >= 1;
        two = two || c.shapeScore == 2;
        three = three || c.shapeScore >= 3;
    }
    // Only the best score class present stays in the running, with 3 and above as one class:
    // scores 0, 2 and 4 give threshold 3 and leave the 4. The flags come from candidates within
    // the limits, so the threshold never empties the choice.
    int32_t threshold = !any ? 0 : three ? 3 : two ? 2 : 1;
    Best b;
    for (int32_t i = 0; i <= m->lastCandidate; i++) {
        const MatchCandidate& c = m->candidates[i];
        if (withinLimits(m, c) && c.shapeScore >= threshold) consider(m, &b, i);
    }
    return preferRoute(m, b);
}

int32_t qdx_loc_DedupeCandidates(MatchState* m)
{
    if (m->lastCandidate == 0) return 0;
    for (int32_t i = 0; i <= m->lastCandidate; i++) {
        MatchCandidate& a = m->candidates[i];
        if (a.removed) continue;
        for (int32_t j = i + 1; j <= m->lastCandidate; j++) {
            MatchCandidate& b = m->candidates[j];
            if (b.removed || !sameLinkSlot(slotOfCandidate(m, a), slotOfCandidate(m, b))) continue;
            // The nearer of two candidates on one link survives; at equal distance the later one
            // does. Once a is removed the inner loop must stop, or a dropped candidate would go on
            // removing others.
            if (a.distance < b.distance) {
                b.removed = -1;
            } else {
                a.removed = -1;
                break;
            }
        }
    }
    int32_t choice = -1;
    double reference = 0;
    for (int32_t i = 0; i <= m->lastCandidate; i++) {
        const MatchCandidate& c = m->candidates[i];
        if (c.removed) continue;
        if (choice < 0) {
            choice = i;
            reference = c.distance;
            continue;
        }
        const MatchCandidate& k = m->candidates[choice];
        bool cOn = c.routeCode != -1, kOn = k.routeCode != -1;
        // A route road displaces an off-route one at any distance. Between equals the better
        // heading wins, but only up to 300 beyond the first survivor, as reference does not move
        // with choice: with the first at 100, a road at 350 can win and one at 450 cannot.
        if (cOn && !kOn) choice = i;
        else if (cOn == kOn && c.headingDiff < k.headingDiff && c.distance - reference <= 300.0) choice = i;
    }
    return choice;
}

int32_t qdx_loc_ChooseOnLinkCandidate(MatchState* m)
{
    if (m->lastCandidate == 0) return 0;
    int32_t best = -1;
    for (int32_t i = 0; i <= m->lastCandidate; i++) {
        const MatchCandidate& c = m->candidates[i];
        if (!withinLimits(m, c)) continue;
        // Unless the fix comes from GPS, only candidates on m->current count, so the result is -1
        // when none of them is within the limits.
        if (m->source != FIX_SOURCE_GPS && !sameLinkSlot(slotOfCandidate(m, c), &m->current)) continue;
        if (best < 0 || c.distance < m->candidates[best].distance) best = i;
    }
    return best;
}
