// The road-choice list: when matching has followed a link off the route for a while without
// reaching a junction, the map screen may ask the driver which of the nearby roads he is on.
// The list holds at most five distinct roads (two links of one road count once, the nearer),
// the current road first; the answer moves the published position onto the chosen road and
// widens the search radii for the next search step.
#include <cstring>

#include "mapdata/mdb_query.h"
#include "positioning/loc_internal.h"

namespace {

// Returns -1, 0 or 1. Two texts that fill the whole buffer without a zero and agree in each unit
// count as equal; the loop ends at the buffer size.
int32_t qdx_loc_CompareRoadName(const uint16_t* a, const uint16_t* b)
{
    // Map texts are UTF-16 here: compared in code unit order up to the first zero.
    for (int32_t i = 0; i < LOC_NAME_BYTES / 2; i++) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) return 0;
    }
    return 0;
}

// The low four bits of the attribute word, which qdx_loc_ReadLinkGeometry fills from the low bits
// of roadFlags.
int32_t roadClassBits(uint32_t attributes) { return (int32_t)(attributes & 0xF); }

// The first entry of the same road or the same link absorbs the new one, and the nearer of the two
// is kept. Links without a name count as one road when their class bits agree. In a full list a
// new road takes the place of the farthest entry, or is dropped if it is not strictly nearer than
// that one.
void merge(MatchState* m, const RoadChoiceEntry& e)
{
    if (m->choiceCount == 0) {
        m->choices[m->choiceCount++] = e;
        return;
    }
    for (int32_t i = 0; i < m->choiceCount; i++) {
        RoadChoiceEntry& k = m->choices[i];
        bool sameRoad = roadClassBits(k.attributes) == roadClassBits(e.attributes) &&
                        qdx_loc_CompareRoadName(k.name, e.name) == 0;
        bool sameLink = k.link == e.link && k.tile == e.tile;
        if (!sameRoad && !sameLink) continue;
        if (k.distance > e.distance) k = e;
        return;
    }
    if (m->choiceCount < LOC_ROAD_CHOICES) {
        m->choices[m->choiceCount++] = e;
        return;
    }
    int32_t far = 0;
    for (int32_t i = 1; i < m->choiceCount; i++)
        if (m->choices[i].distance > m->choices[far].distance) far = i;
    if (m->choices[far].distance > e.distance) m->choices[far] = e;
}

}  // namespace

// Undoes the widening done by qdx_loc_ApplyRoadAnswer. The two route distances are plain numbers
// here and must stay equal to those in defaults() of the matching state. Clearing radiusWidened
// lets the next answer widen again.
void qdx_loc_RestoreRadii(MatchState* m)
{
    m->p.searchRadius = m->p.defaultSearchRadius;
    m->p.candidateDistance = m->p.defaultCandidateDistance;
    m->p.routeDistance = 350;
    m->p.routeDistance2 = 500;
    m->radiusWidened = 0;
}

// Works on the pieces the caller has refreshed and returns the number of entries in m->choices.
// Shapes are read into a local buffer, so the shape remembered in the state is not disturbed.
int32_t qdx_loc_ScoreRoadCandidates(MatchState* m, int32_t heading, int32_t x, int32_t y)
{
    m->lastCandidate = -1;
    m->choiceCount = 0;
    GeoPoint p{x, y};
    GeoPoint pts[LOC_SHAPE_POINTS];
    for (int32_t i = 0; i <= m->lastPiece; i++) {
        const LinkPiece& piece = m->pieces[i];
        const LinkSlot* s = qdx_loc_Slot(m, piece.slot);
        if (!s) continue;
        int32_t diff = 0;
        int32_t dir = qdx_loc_CandidateHeadingFit(m, heading, piece, s->oneway, &diff);
        if (dir < 0) continue;
        LinkGeometry g;
        int32_t n = LOC_SHAPE_POINTS;
        if (qdx_loc_ReadLinkGeometry(m->env.store, s->link, s->tile, &g, 1, pts, &n) != 0 || n < 2) continue;
        LinkProjection lp;
        if (!qdx_loc_NearestPointOnLink(n, pts, piece.first, piece.last, p, &lp)) continue;
        if (lp.distance > m->p.candidateDistance) continue;
        // The candidate is recorded before the way kind is tested, so a link of a kind that is not
        // offered still stands in the candidate list.
        int32_t index =
            qdx_loc_AddMatchCandidate(m, qdx_loc_MakeCandidate(i, diff, lp, dir, (int16_t)qdx_loc_LinkOnRoute(m, g, dir)));
        int32_t cls = roadClassBits(g.attributes);
        // Way kinds 3 (elevated), 4 and 5 are not offered as another road; the current road
        // heads the list whatever its kind.
        if (cls == 3 || cls == 4 || cls == 5) continue;
        RoadChoiceEntry e{};
        e.tile = s->tile;
        e.link = s->link;
        e.candidate = (int16_t)index;
        e.attributes = g.attributes;
        e.foot = lp.foot;
        e.distance = lp.distance;
        std::memcpy(e.name, g.name, sizeof e.name);
        merge(m, e);
    }
    return m->choiceCount;
}

// Returns 1 with the current road at index 0, or 0 with a count of 0. It needs more than two
// commits since the last junction, and it refills the slots and candidates of the state, so
// earlier candidate indexes lose their meaning.
int32_t qdx_loc_CollectRoadCandidates(MatchState* m, int16_t* count)
{
    *count = 0;
    if (m->state != MATCH_ON_LINK || m->relation == ROUTE_REL_NONE || m->commitsWithoutJunction <= 2) return 0;
    NodeLinkEntry list[LOC_SLOTS];
    int32_t n = 0;
    m->slotCount = 0;
    if (qdx_mdb_RoadsInRadius(m->env.store, m->lastFix.x, m->lastFix.y, m->p.searchRadius, LOC_SLOTS, &n, list) != 0 ||
        n < 1 || n > LOC_SLOTS)
        return 0;
    for (int32_t i = 0; i < n; i++) m->slots[i] = LinkSlot{(int16_t)list[i].link, 0, list[i].dirBits, list[i].tile};
    m->slotCount = n;
    qdx_loc_RefreshCandidates(m, qdx_loc_SquareAround(m->lastFix.x, m->lastFix.y, m->p.searchRadius));
    if (qdx_loc_ScoreRoadCandidates(m, m->fixHeading, m->lastFix.x, m->lastFix.y) == 0) return 0;
    // Nearest first; equal distances keep their order.
    for (int32_t i = 1; i < m->choiceCount; i++)
        for (int32_t j = i; j > 0 && m->choices[j].distance < m->choices[j - 1].distance; j--) {
            RoadChoiceEntry t = m->choices[j];
            m->choices[j] = m->choices[j - 1];
            m->choices[j - 1] = t;
        }
    int32_t at = -1;
    for (int32_t i = 0; i < m->choiceCount && at < 0; i++)
        if (m->choices[i].link == m->current.link && m->choices[i].tile == m->current.tile) at = i;
    if (at < 0) {
        // Makes room at the front. With three entries they move to places 1 to 3; with a full list
        // of five the last one, the farthest after the sort, falls out.
        for (int32_t i = (m->choiceCount < LOC_ROAD_CHOICES ? m->choiceCount : LOC_ROAD_CHOICES - 1); i > 0; i--)
            m->choices[i] = m->choices[i - 1];
        RoadChoiceEntry& first = m->choices[0];
        LinkGeometry g;
        if (qdx_loc_ReadLinkGeometry(m->env.store, m->current.link, m->current.tile, &g, 1, nullptr, nullptr) == 0) {
            first = RoadChoiceEntry{};
            first.tile = m->current.tile;
            first.link = m->current.link;
            first.attributes = g.attributes;
            first.foot = m->matched;
            std::memcpy(first.name, g.name, sizeof first.name);
        }
        first.distance = 0;
        first.candidate = -1;
        if (m->choiceCount < LOC_ROAD_CHOICES) m->choiceCount++;
    } else if (at > 0) {
        // Moves the current road to the front and keeps the others in distance order: with at = 2,
        // entries 0 and 1 go to 1 and 2.
        RoadChoiceEntry cur = m->choices[at];
        for (int32_t i = at; i > 0; i--) m->choices[i] = m->choices[i - 1];
        m->choices[0] = cur;
    }
    *count = m->choiceCount;
    return 1;
}

// Runs the collection with tighter limits than matching uses: half the default candidate distance
// (2000 becomes 1000) and a heading tolerance of 30 instead of 60. Returns the number of roads
// offered.
int32_t qdx_loc_OfferRoadChoices(MatchState* m, RoadChoiceList* list)
{
    std::memset(static_cast<void*>(list), 0, sizeof *list);
    int16_t candidateDistance = m->p.candidateDistance, tolerance = m->p.headingTolerance;
    m->p.candidateDistance = (int16_t)(m->p.defaultCandidateDistance / 2);
    m->p.headingTolerance = 30;
    int16_t count = 0;
    int32_t ok = qdx_loc_CollectRoadCandidates(m, &count);
    // Put back before the result is tested, so that the early return below cannot leave matching
    // with the tight limits.
    m->p.candidateDistance = candidateDistance;
    m->p.headingTolerance = tolerance;
    if (!ok || count <= 0) return 0;
    int16_t items = 0;
    for (int32_t i = 0; i < count && i < LOC_ROAD_CHOICES; i++) {
        const RoadChoiceEntry& e = m->choices[i];
        LinkGeometry g;
        if (qdx_loc_ReadLinkGeometry(m->env.store, e.link, e.tile, &g, 1, nullptr, nullptr) != 0) continue;
        RoadCandidate& c = list->items[items];
        c.tile = e.tile;
        std::memcpy(c.name, g.name, sizeof g.name);
        c.link = e.link;
        c.classNibble = (uint8_t)((g.attributes >> 12) & 0xF);
        c.roadClass = (uint8_t)(g.attributes & 0xF);
        c.oneway = (uint8_t)((g.attributes >> 4) & 3);
        c.attributeBits8 = (uint8_t)((g.attributes >> 8) & 0xF);
        // The index in m->choices, not in the list: when choice 1 cannot be read, choice 2 becomes
        // item 1 but keeps position 2, and qdx_loc_ApplyRoadAnswer looks it up by that.
        c.position = (int16_t)i;
        items++;
    }
    list->count = items;
    return items;
}

// An answer of 0 restores the default radii. Any other answer needs a chosen road, otherwise 0 is
// returned and nothing changes.
int32_t qdx_loc_ApplyRoadAnswer(MatchState* m, int32_t answered, const RoadCandidate* chosen)
{
    if (answered == 0) {
        qdx_loc_RestoreRadii(m);
        return 1;
    }
    if (!chosen) return 0;
    // Widening happens once until the radii are restored. From the defaults, 2500 becomes 3750;
    // without this test a second answer would make it 5625.
    if (!m->radiusWidened) {
        m->p.searchRadius = (int16_t)(m->p.searchRadius * 3 / 2);
        m->p.candidateDistance = (int16_t)(m->p.candidateDistance * 3 / 2);
        m->p.routeDistance = m->p.routeDistance * 3 / 2;
        m->p.routeDistance2 = m->p.routeDistance2 * 3 / 2;
    }
    // Makes the next search step skip its restoring of the radii, which would otherwise undo the
    // widening before it was used.
    m->radiusWidenedOnce = 1;
    int32_t k = chosen->position;
    // Position 0 is the current road, so there is nothing to move. The test against choiceCount
    // refuses a position beyond the present list.
    if (k >= 1 && k <= 4 && k < m->choiceCount && m->env.position) {
        const RoadChoiceEntry& e = m->choices[k];
        m->env.position->x = e.foot.x;
        m->env.position->y = e.foot.y;
        m->env.position->tile = e.tile;  // the tile the link was read from, so link and tile agree
        m->env.position->link = (uint16_t)e.link;
    }
    m->radiusWidened = 1;
    return 1;
}
