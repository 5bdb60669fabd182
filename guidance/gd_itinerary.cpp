// The itinerary cursor: the route as a list of stretches for the route screens, built on
// demand into a sliding window of 24 entries instead of all at once. A stretch ends where
// the route leaves the named road it followed (the names of the two links differ), at a
// roundabout's entry, at a via point or at the destination.
//
// Entry 0 stands for the start itself, so that a list of the itinerary shows where the
// route begins before its first stretch.
//
// Asking for an index behind the window builds again from the itinerary's start: the walk
// is over the route points only (and two link names per point), so a rebuild is cheap, and
// paging forward and back gives the same entries because both come from the same walk.
#include <cstring>

#include "base/navi_context.h"
#include "guidance/gd_internal.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_roadnet.h"
#include "routing/rp.h"

namespace {

void Restart(ItineraryCursor* c)
{
    c->firstIndex = 0;
    c->count = 0;
    c->nextLeg = c->leg;
    c->nextPoint = c->point;
    c->nextMetres = 0;
    c->nextTenths = 0;
    c->done = 0;
    c->startBuilt = 0;
}

// Builds the next stretch from the cursor's walk state; 0, 1 after the destination, -1.
int32_t BuildNext(ItineraryCursor* c, ItineraryEntry* e)
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    GuidanceState* gd = qdx_gd_State();
    const PlannedRoute* r = qdx_rp_Route();
    if (!ctx || !gd || !r || r->present != 1) return -1;
    if (c->done) return 1;
    if (!c->startBuilt) {
        // The start: no stretch ends here; its end point -1 says it has no link of its own.
        *e = ItineraryEntry{};
        e->m.routePoint = -1;
        e->m.kind = 7;
        e->m.point = c->position;
        e->startLeg = e->endLeg = c->leg;
        e->startPoint = e->endPoint = -1;
        c->startBuilt = 1;
        return 0;
    }
    RoadLinkInfo* a = &gd->scratch[0];
    RoadLinkInfo* b = &gd->scratch[1];
    *e = ItineraryEntry{};
    e->startLeg = c->nextLeg;
    e->startPoint = c->nextPoint;
    for (int32_t l = c->nextLeg; l < r->legCount && l < (int32_t)RP_MAX_LEGS; l++) {
        const RouteLeg* leg = &r->legs[l];
        int32_t n = qdx_rp_LegPointCount(leg);
        for (int32_t i = (l == c->nextLeg ? c->nextPoint : 0); leg->points && i < n; i++) {
            const RoutePoint* p = &leg->points[i];
            int32_t used = qdx_gd_LegPointUsedMetres(leg, i, n);
            int32_t len = (int32_t)qdx_rp_PointLengthMetres(p);
            c->nextMetres += used;
            c->nextTenths += len > 0 ? (int32_t)((int64_t)(p->flags & 0xFFFFu) * used / len) : 0;
            if (qdx_gd_ReadRoadLink(ctx->mapDataStore, p->tile, p->link, a) != 0) return -1;
            if (i == n - 1) {
                bool last = l == r->legCount - 1;
                std::memcpy(e->m.name, a->name, sizeof e->m.name);
                e->m.routePoint = (int16_t)(last ? 0 : l + 1);
                e->m.point = GdPoint{leg->endFoot.x, leg->endFoot.y};
                e->m.kind = 7;
                e->m.distance = c->nextMetres;
                e->m.time = c->nextTenths / 10;
                e->endLeg = (int16_t)l;
                e->endPoint = (int16_t)i;
                c->nextLeg = (int16_t)(l + 1);
                c->nextPoint = 0;
                if (last) c->done = 1;
                return 0;
            }
            const RoutePoint* q = &leg->points[i + 1];
            if (qdx_gd_ReadRoadLink(ctx->mapDataStore, q->tile, q->link, b) != 0) return -1;
            bool roundabout = b->kind == 2 && a->kind != 2;
            bool otherRoad = a->kind != 2 && b->kind != 2 && std::memcmp(a->name, b->name, sizeof a->name) != 0;
            if (!roundabout && !otherRoad) continue;
            std::memcpy(e->m.name, a->name, sizeof e->m.name);
            e->m.routePoint = (int16_t)(roundabout ? 4 : 0);
            e->m.nextRoadKind = b->kind;
            e->m.point = GdPoint{p->nodeX, p->nodeY};
            e->m.kind = roundabout ? 4 : 0;
            e->m.distance = c->nextMetres;
            e->m.time = c->nextTenths / 10;
            Maneuver m;
            if (qdx_gd_ClassifyJunction(ctx->mapDataStore, r, l, i, &m) == 0) e->m.turnClass = m.exitClass;
            e->endLeg = (int16_t)l;
            e->endPoint = (int16_t)i;
            c->nextLeg = (int16_t)l;
            c->nextPoint = (int16_t)(i + 1);
            return 0;
        }
    }
    // A route whose legs end early (a damaged saved route): the last stretch has no end.
    c->done = 1;
    return 1;
}
}  // namespace

int32_t qdx_gd_BeginItinerary(NaviContext* ctx, int32_t fromStart, ItineraryCursor* cursor)
{
    if (!ctx || !cursor) return -1;
    *cursor = ItineraryCursor{};
    const PlannedRoute* r = qdx_rp_Route();
    if (!r || r->present != 1 || r->legCount < 1) return 2;
    int32_t leg = -1;
    for (int32_t l = 0; l < r->legCount && l < (int32_t)RP_MAX_LEGS; l++)
        if (qdx_rp_LegPassed(&r->legs[l]) == 0) {
            leg = l;
            break;
        }
    if (leg < 0 || qdx_rp_LegPointCount(&r->legs[leg]) < 1 || !r->legs[leg].points) return -1;
    cursor->fromStart = fromStart ? 1 : 0;
    // From the start the itinerary is the whole route's, also once legs of it are passed:
    // its rows keep their numbers and their distances from the route's start.
    cursor->leg = 0;
    cursor->point = 0;
    cursor->position = GdPoint{r->legs[0].startFoot.x, r->legs[0].startFoot.y};
    const GuidanceState* gd = qdx_gd_State();
    if (!fromStart && gd && gd->vehicle.leg >= leg && gd->vehicle.leg < r->legCount) {
        cursor->leg = gd->vehicle.leg;
        cursor->point = gd->vehicle.point;
        if (ctx->position) cursor->position = GdPoint{ctx->position->x, ctx->position->y};
    }
    Restart(cursor);
    cursor->active = 1;
    return 0;
}

int32_t qdx_gd_GetItineraryManeuver(ItineraryCursor* c, int32_t n, ItineraryManeuver* m)
{
    if (m) *m = ItineraryManeuver{};
    if (!c || !m || !c->active || n < 0 || n > 0x7FFF) return -1;
    if (n < c->firstIndex) Restart(c);
    while (n >= c->firstIndex + c->count) {
        ItineraryEntry e;
        int32_t rc = BuildNext(c, &e);
        if (rc != 0) return -1;
        if (c->count == GD_ITINERARY_HELD) {
            std::memmove(&c->entries[0], &c->entries[1], sizeof(ItineraryEntry) * (GD_ITINERARY_HELD - 1));
            c->count--;
            c->firstIndex++;
        }
        c->entries[c->count++] = e;
    }
    const ItineraryEntry& e = c->entries[n - c->firstIndex];
    *m = e.m;
    return e.m.kind == 7 && e.m.routePoint == 0 ? 4 : 0;
}

void qdx_gd_ClearItinerary(ItineraryCursor* c)
{
    if (c) *c = ItineraryCursor{};
}

int32_t qdx_gd_GetItineraryManeuverPoint(ItineraryCursor* c, int32_t n, int32_t* tile, int32_t* link)
{
    if (!c || !c->active || n < c->firstIndex || n >= c->firstIndex + c->count) return -1;
    const ItineraryEntry& e = c->entries[n - c->firstIndex];
    return qdx_gd_GetRouteLegPoint(e.endLeg, e.endPoint, tile, link);
}

int32_t qdx_gd_GetRouteLegPoint(int32_t legIndex, int32_t point, int32_t* tile, int32_t* link)
{
    const PlannedRoute* r = qdx_rp_Route();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!r || r->present != 1 || !ctx || point < 0 || legIndex < 0 || legIndex >= r->legCount ||
        legIndex >= (int32_t)RP_MAX_LEGS)
        return -1;
    const RouteLeg* leg = &r->legs[legIndex];
    if (!leg->points || point >= qdx_rp_LegPointCount(leg)) return -1;
    const RoutePoint* p = &leg->points[point];
    int32_t level = qdx_mdb_TileLevelOfId(p->tile);
    if (level == 1 || level == 2) {
        if (tile) *tile = p->tile;
        if (link) *link = p->link;
        return 0;
    }
    // A link planned on a higher level stands for a run of level-2 links; the one driven
    // last is the road at the junction.
    LinkRef refs[256];
    int32_t count = 0;
    int32_t rc = level == 4   ? qdx_mdb_NetworkLinksFromLevel4(ctx->mapDataStore, p->tile, p->link, refs, 256, &count)
                 : level == 5 ? qdx_mdb_NetworkLinksFromLevel5(ctx->mapDataStore, p->tile, p->link, refs, 256, &count)
                              : -1;
    if (rc != 0 || count < 1) return -1;
    if (count > 256) count = 256;
    const LinkRef& last = refs[qdx_rp_PointReversed(p) ? 0 : count - 1];
    if (tile) *tile = last.tile;
    if (link) *link = last.link;
    return 0;
}
