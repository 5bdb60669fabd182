// Route simulation: drives a virtual vehicle along the planned route's links without GPS
// and puts each place into the published vehicle position in place of map matching,
// followed by a guidance update. The route demonstration steps it, and the application's
// position continuation carries the position on along the route while the GPS is lost.
//
// The vehicle's place is a route point and the metres driven into its link, measured in the
// link's stored length; a walk goes from link to link of guidance's junction lists, which
// guidance keeps from the vehicle to the end of its window, and on along the route's own
// points where a step goes beyond them; the published point is found along the link's
// shape scaled to that length, so that the guidance countdown, which counts stored lengths,
// falls evenly.
//
// Steps below 100 m walk the links (a step that passes a via point stops at the next leg's
// start: the via point is a place to stop at); steps from 100 m jump from itinerary point to
// itinerary point, the junctions where the route changes road, and publish the place as not
// matched, without a guidance update, the way a preview leafs through the route. The next
// walking step goes on from where the jump landed. The walk never reads past a leg's point
// list, whatever the list's count says of its links.
#include <algorithm>
#include <cstring>

#include "base/navi_context.h"
#include "guidance/gd_internal.h"
#include "mapdata/geo.h"
#include "routing/rp.h"

namespace {
constexpr int32_t kMaxStep = 600;          // metres: a longer step would skip whole stretches
constexpr int32_t kContinuationSpeed = 60; // km/h published by the position continuation

int32_t ToMathHeading(int32_t compass) { return ((90 - compass) % 360 + 360) % 360; }

const RoutePoint* PointAt(const PlannedRoute* r, int32_t leg, int32_t point)
{
    if (!r || leg < 0 || leg >= r->legCount || leg >= (int32_t)RP_MAX_LEGS) return nullptr;
    const RouteLeg* g = &r->legs[leg];
    if (!g->points || point < 0 || point >= qdx_rp_LegPointCount(g)) return nullptr;
    return &g->points[point];
}

// Metres into route point `point`'s link at which the leg's use of it ends (the end foot on
// the leg's last link) and at which it begins (the start foot on the first).
int32_t StopOf(const PlannedRoute* r, int32_t leg, int32_t point)
{
    const RouteLeg* g = &r->legs[leg];
    int32_t len = (int32_t)qdx_rp_PointLengthMetres(&g->points[point]);
    if (point == qdx_rp_LegPointCount(g) - 1 && g->endPart > 0 && g->endPart <= len) return g->endPart;
    return len;
}
int32_t StartOf(const PlannedRoute* r, int32_t leg)
{
    const RouteLeg* g = &r->legs[leg];
    int32_t len = (int32_t)qdx_rp_PointLengthMetres(&g->points[0]);
    return g->startPart > 0 && g->startPart <= len ? len - g->startPart : 0;
}

int32_t FirstOpenLeg(const PlannedRoute* r)
{
    for (int32_t l = 0; l < r->legCount && l < (int32_t)RP_MAX_LEGS; l++)
        if (qdx_rp_LegPassed(&r->legs[l]) == 0 && PointAt(r, l, 0)) return l;
    return -1;
}

enum { WALKED = 0, ROUTE_END = 1, AT_NEXT_LEG = 2 };

// Marks of the route points a simulated drive went over: the point it started or landed on,
// and the points it drove into.
constexpr uint32_t GD_MARK_HERE = 1, GD_MARK_DRIVEN = 2;

// Within this many units of the leg's end foot the continuation takes the foot itself (about
// 15 m north-south), so that a via point is not passed by a hair and left behind.
constexpr double kSnapUnits = 500.0;

// The place's entry in the junction lists: the one of its leg's list that names its route
// point, or -1 where the lists do not reach (before guidance followed a jump's landing).
int32_t EntryOf(const JunctionLists* j, const PlannedRoute* r, const GdSimulation* s)
{
    const RoutePoint* p = PointAt(r, s->leg, s->point);
    if (!j || !p || s->leg >= j->count || s->leg >= GD_LEGS) return -1;
    const LegJunctionList& l = j->legs[s->leg];
    for (int32_t e = 0; e < l.entryCount; e++)
        if (l.entries[e].point == s->point && l.entries[e].link == p->link && l.entries[e].tile == p->tile) return e;
    return -1;
}

// Moves the place d metres on along the route: from link to link of its leg's junction
// list, and beyond the list's end (the window's end, which the next guidance update moves
// on) along the leg's own points, never past the leg's count. At the route's end foot it
// stays there (ROUTE_END); past a via point it goes on at the next leg's start, with the
// rest of the step when carryOver, else without it (AT_NEXT_LEG). -1 for a place off the
// point lists.
int32_t qdx_gd_PositionAheadOnRoute(const PlannedRoute* r, const JunctionLists* j, GdSimulation* s, int32_t d,
                                    bool carryOver)
{
    const RoutePoint* p = PointAt(r, s->leg, s->point);
    if (!p) return -1;
    int32_t e = EntryOf(j, r, s);
    int32_t result = WALKED;
    s->metresIn += d;
    for (;;) {
        int32_t n = qdx_rp_LegPointCount(&r->legs[s->leg]);
        int32_t stop = StopOf(r, s->leg, s->point);
        if (s->metresIn <= stop) break;
        int32_t next = s->point + 1;
        if (e >= 0 && e + 1 < j->legs[s->leg].entryCount) {
            next = j->legs[s->leg].entries[++e].point;
        } else {
            e = -1;
        }
        if (next < n) {
            s->metresIn -= (int32_t)qdx_rp_PointLengthMetres(p);
            s->point = (int16_t)next;
            p = &r->legs[s->leg].points[s->point];
            qdx_rp_MarkRoutePoint(s->leg, s->point, GD_MARK_DRIVEN);
            continue;
        }
        int32_t over = s->metresIn - stop;
        const RoutePoint* q = PointAt(r, s->leg + 1, 0);
        if (!q) {
            s->metresIn = stop;
            result = ROUTE_END;
            break;
        }
        s->leg++;
        s->point = 0;
        s->metresIn = StartOf(r, s->leg) + (carryOver ? over : 0);
        p = q;
        e = EntryOf(j, r, s);
        if (!carryOver) {
            result = AT_NEXT_LEG;
            break;
        }
    }
    s->entry = (int16_t)e;
    return result;
}

struct Spot {
    int32_t x, y, segment, compass;
};

// The point metresIn metres (of the stored length) into the link in the direction of travel.
Spot SpotOnLink(const RoutePoint* p, const RoadLinkInfo* l, int32_t metresIn)
{
    bool reversed = qdx_rp_PointReversed(p);
    int32_t n = l->pointCount;
    Spot out{l->points[reversed ? n - 1 : 0].x, l->points[reversed ? n - 1 : 0].y, 0, 0};
    if (n < 2) return out;
    double total = 0;
    for (int32_t i = 0; i + 1 < n; i++)
        total += qdx_geo_Distance(l->points[i].x, l->points[i].y, l->points[i + 1].x, l->points[i + 1].y);
    double len = qdx_rp_PointLengthMetres(p);
    double want = len > 0 && total > 0 ? metresIn * total / len : 0;
    for (int32_t k = 0; k + 1 < n; k++) {
        int32_t a = reversed ? n - 1 - k : k, b = reversed ? a - 1 : a + 1;
        double d = qdx_geo_Distance(l->points[a].x, l->points[a].y, l->points[b].x, l->points[b].y);
        out.segment = reversed ? b : a;
        out.compass = qdx_gd_HeadingOf(l->points[b].x - l->points[a].x, l->points[b].y - l->points[a].y);
        if (want <= d || k + 2 == n) {
            double f = d > 0 ? std::min(want / d, 1.0) : 0;
            out.x = l->points[a].x + (int32_t)((l->points[b].x - l->points[a].x) * f);
            out.y = l->points[a].y + (int32_t)((l->points[b].y - l->points[a].y) * f);
            break;
        }
        want -= d;
    }
    return out;
}

void SetRelation(CurrentPosition* pos, int32_t matchClass, int32_t relation)
{
    uint32_t f = pos->flags & ~((3u << LOC_POS_ROUTE_SHIFT) | (3u << LOC_POS_CLASS_SHIFT));
    pos->flags = f | ((uint32_t)relation << LOC_POS_ROUTE_SHIFT) | ((uint32_t)matchClass << LOC_POS_CLASS_SHIFT);
}

bool Guided(const PlannedRoute* r) { return r && r->present == 1 && r->legCount > 0; }

// Publishes the place on the link; walking places are on the route and guided, a jump's
// place is not matched and not guided.
void Publish(NaviContext* ctx, const RoutePoint* p, const RoadLinkInfo* l, int32_t metresIn, int32_t speed, bool jump)
{
    Spot at = SpotOnLink(p, l, metresIn);
    qdx_gd_InjectPosition(at.x, at.y, at.compass, speed);
    CurrentPosition* pos = ctx->position;
    if (jump) {
        SetRelation(pos, LOC_CLASS_LOST, 0);
        return;
    }
    pos->link = p->link;
    pos->tile = p->tile;
    pos->segment = (int16_t)at.segment;
    pos->roadClass = l->classNibble;
    pos->flags &= ~LOC_POS_FORWARD;
    if (!qdx_rp_PointReversed(p)) pos->flags |= LOC_POS_FORWARD;
    pos->flags |= LOC_POS_ON_ROAD;
    qdx_gd_UpdateGuidance(0);
}

bool Ahead(const ItineraryEntry& e, const GdSimulation& s, int32_t stop)
{
    if (e.endLeg != s.leg) return e.endLeg > s.leg;
    if (e.endPoint != s.point) return e.endPoint > s.point;
    return s.metresIn < stop;
}

// The jump: the place becomes the end of the first itinerary entry that ends ahead of it.
// 0, or -1 when the itinerary cannot be read; *end for the destination entry.
int32_t qdx_gd_JumpToNextItineraryPoint(NaviContext* ctx, GuidanceState* gd, const PlannedRoute* r,
                                        GdSimulation* s, bool* end)
{
    ItineraryCursor* c = &gd->itinerary;
    if (!c->active && qdx_gd_BeginItinerary(ctx, 1, c) != 0) return -1;
    for (int32_t n = std::max(0, s->itineraryIndex); n < 0x7FFF; n++) {
        ItineraryManeuver m;
        int32_t rc = qdx_gd_GetItineraryManeuver(c, n, &m);
        if (rc < 0) return -1;
        const ItineraryEntry& e = c->entries[n - c->firstIndex];
        if (e.endPoint < 0) continue;  // the start entry: nothing to jump to
        if (!PointAt(r, e.endLeg, e.endPoint)) return -1;
        int32_t stop = StopOf(r, e.endLeg, e.endPoint);
        s->itineraryIndex = n;
        *end = rc == 4;
        if (!Ahead(e, *s, stop) && rc != 4) continue;
        s->leg = e.endLeg;
        s->point = e.endPoint;
        s->metresIn = stop;
        // Jumps are not guided, so the legs they pass are marked here, and the points
        // passed over as driven.
        for (int32_t l = 0; l <= e.endLeg; l++) {
            if (l < e.endLeg && qdx_rp_LegPassed(&r->legs[l]) == 0) qdx_rp_MarkLegPassed(l);
            const int32_t n = l < e.endLeg ? qdx_rp_LegPointCount(&r->legs[l]) : e.endPoint;
            for (int32_t i = 0; i < n && PointAt(r, l, i); i++) qdx_rp_MarkRoutePoint(l, i, GD_MARK_DRIVEN);
        }
        qdx_rp_MarkRoutePoint(e.endLeg, e.endPoint, GD_MARK_HERE);
        return 0;
    }
    return -1;
}

// Whether the place on the leg's last link lies within the snap distance of the leg's end
// foot. (Measured to the foot, not to the shape segment that ends there: on a long last
// segment any place is on that segment, and the continuation would jump to the foot from
// far away.)
bool NearEndFoot(const PlannedRoute* r, const GdSimulation& s, const RoutePoint* p, const RoadLinkInfo* l)
{
    const RouteLeg* g = &r->legs[s.leg];
    if (l->pointCount < 2) return false;
    Spot at = SpotOnLink(p, l, s.metresIn);
    const double dx = (double)at.x - g->endFoot.x, dy = (double)at.y - g->endFoot.y;
    return dx * dx + dy * dy < kSnapUnits * kSnapUnits;
}

// Metres of the stored length from the start of the vehicle's link (in the direction of
// travel) to the published position's foot on its segment.
int32_t MetresInto(const CurrentPosition* pos, const RoutePoint* p, const RoadLinkInfo* l)
{
    int32_t n = l->pointCount;
    if (n < 2) return 0;
    int32_t seg = std::clamp<int32_t>(pos->segment, 0, n - 2);
    double total = 0, before = 0;
    for (int32_t i = 0; i + 1 < n; i++) {
        double d = qdx_geo_Distance(l->points[i].x, l->points[i].y, l->points[i + 1].x, l->points[i + 1].y);
        total += d;
        if (i < seg) before += d;
    }
    before += qdx_geo_Distance(l->points[seg].x, l->points[seg].y, pos->x, pos->y);
    if (qdx_rp_PointReversed(p)) before = total - before;
    double len = qdx_rp_PointLengthMetres(p);
    if (total <= 0) return 0;
    return std::clamp<int32_t>((int32_t)(before / total * len + 0.5), 0, (int32_t)len);
}

// The continuation's distances come in coordinate units (its step is the distance covered in
// a second at the fix speed, 35 units a metre per second); the walk counts metres. Units of
// latitude at the vehicle, as the simulation's own walk converts the other way; at least one
// metre, so that a step always moves.
int32_t UnitsAsMetres(int32_t units, int32_t x, int32_t y)
{
    double mx = 0, my = 0;
    if (qdx_geo_MetresPerUnitD(x, y, &mx, &my) != 0 || my <= 0) return -1;
    return std::max<int32_t>(1, (int32_t)(units * my + 0.5));
}
}  // namespace

int32_t qdx_gd_StepSpeedClass(int32_t d)
{
    if (d < 1 || d > kMaxStep) return -1;
    return d < 30 ? 0 : d < 50 ? 1 : d < 100 ? 2 : GD_SIM_JUMP;
}

int32_t qdx_gd_InjectPosition(int32_t x, int32_t y, int32_t heading, int32_t speed)
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!ctx || !ctx->position) return 1;
    CurrentPosition* pos = ctx->position;
    pos->x = x;
    pos->y = y;
    pos->heading = (int16_t)ToMathHeading(((heading % 360) + 360) % 360);
    pos->speed = speed;
    pos->roadClass = -1;
    bool guided = Guided(qdx_rp_Route());
    SetRelation(pos, guided ? LOC_CLASS_MATCHED : LOC_CLASS_LOST, guided ? 1 : 0);
    return 0;
}

int32_t qdx_gd_StartSimulation()
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd || !ctx || !ctx->position) return -1;
    const PlannedRoute* r = qdx_rp_Route();
    if (!Guided(r)) return 1;
    // A demonstration drives the whole route: what an earlier drive passed starts over.
    if (!gd->simulating) qdx_gd_ResetSimulationState();
    int32_t leg = FirstOpenLeg(r);
    if (leg < 0) return 1;
    if (!gd->simulating) gd->savedPosition = *ctx->position;
    gd->simulating = true;
    gd->sim = GdSimulation{};
    gd->sim.running = true;
    gd->sim.speedClass = -1;
    gd->sim.leg = (int16_t)leg;
    gd->sim.metresIn = StartOf(r, leg);
    qdx_rp_MarkRoutePoint(leg, 0, GD_MARK_HERE);
    qdx_gd_ClearItinerary(&gd->itinerary);
    if (qdx_gd_BeginItinerary(ctx, 1, &gd->itinerary) != 0) return -1;
    return qdx_gd_StepSimulation(1, nullptr) < 0 ? -1 : 0;
}

int32_t qdx_gd_StepSimulation(int32_t distance, int32_t* speedClass)
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    int32_t cls = qdx_gd_StepSpeedClass(distance);
    if (speedClass) *speedClass = cls < 0 ? 0 : cls;
    if (!gd || !ctx || !ctx->position || cls < 0) return -1;
    if (!gd->sim.running) return 1;
    const PlannedRoute* r = qdx_rp_Route();
    if (!r) return -1;
    GdSimulation s = gd->sim;
    bool end = false;
    if (cls == GD_SIM_JUMP) {
        if (qdx_gd_JumpToNextItineraryPoint(ctx, gd, r, &s, &end) != 0) return -1;
    } else {
        int32_t a = qdx_gd_PositionAheadOnRoute(r, &gd->junctions, &s, distance, false);
        if (a < 0) return -1;
        end = a == ROUTE_END;
    }
    const RoutePoint* p = PointAt(r, s.leg, s.point);
    RoadLinkInfo* l = &gd->scratch[3];
    if (!p || qdx_gd_ReadRoadLink(ctx->mapDataStore, p->tile, p->link, l) != 0) return -1;
    s.speedClass = cls;
    s.steps++;
    gd->sim = s;
    Publish(ctx, p, l, s.metresIn, distance * 36 / 10, cls == GD_SIM_JUMP);
    // Guidance has followed the new place: its entry in the lists as they are now.
    gd->sim.entry = (int16_t)EntryOf(&gd->junctions, r, &gd->sim);
    if (end) gd->sim.running = false;
    return end ? 1 : 0;
}

int32_t qdx_gd_StopSimulation()
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd) return 0;
    if (gd->simulating && ctx && ctx->position) {
        *ctx->position = gd->savedPosition;
        ctx->position->speed = 0;
        SetRelation(ctx->position, LOC_CLASS_LOST, 0);
    }
    const bool wasSimulating = gd->simulating;
    gd->simulating = false;
    if (wasSimulating) qdx_gd_ResetSimulationState();
    gd->sim = GdSimulation{};
    gd->sim.speedClass = -1;
    gd->sim.leg = gd->sim.point = -1;
    qdx_gd_ClearItinerary(&gd->itinerary);
    return 0;
}

void qdx_gd_ResetSimulationState()
{
    GuidanceState* gd = qdx_gd_State();
    if (gd) {
        const bool simulating = gd->simulating;
        gd->sim = GdSimulation{};
        gd->sim.speedClass = -1;
        gd->sim.leg = gd->sim.point = -1;
        gd->simulating = simulating;
    }
    qdx_rp_ClearPassedLegsAndMarks();
}

int32_t qdx_gd_GetSimulationState(const NaviContext* ctx, int32_t* speedClass, int32_t* leg, int32_t* point)
{
    if (!ctx || !ctx->guidance || !speedClass || !leg || !point) return -1;
    const GdSimulation& s = ctx->guidance->sim;
    bool on = s.running || s.seated;
    *speedClass = on ? s.speedClass : -1;
    *leg = on ? s.leg : -1;
    *point = on ? s.point : -1;
    return 0;
}

int32_t qdx_gd_TrackRouteProgress(int32_t distance, int32_t mode, int32_t* x, int32_t* y, int32_t reserved,
                                  int (*accept)(int32_t kind))
{
    (void)reserved;  // a marker of the caller's, no input
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    const PlannedRoute* r = qdx_rp_Route();
    if (!gd || !ctx || !ctx->position || !Guided(r)) return 1;
    if (!x || !y || distance <= 0) return -1;
    const int32_t metres = UnitsAsMetres(distance, ctx->position->x, ctx->position->y);
    if (metres < 0) return -1;
    RoadLinkInfo* l = &gd->scratch[3];
    MapDataStore* store = ctx->mapDataStore;
    GdSimulation s = gd->sim;
    if (mode == 1) {
        // The matched link among guidance's junction entries (from the vehicle on to the
        // window's end) of the legs not yet passed.
        const CurrentPosition* pos = ctx->position;
        const bool forward = (pos->flags & LOC_POS_FORWARD) != 0;
        const JunctionLists& j = gd->junctions;
        int32_t first = FirstOpenLeg(r);
        bool found = false;
        for (int32_t a = std::max(first, (int32_t)gd->vehicle.leg); first >= 0 && a < j.count && a < GD_LEGS && !found;
             a++) {
            if (qdx_rp_LegPassed(&r->legs[a]) != 0) continue;
            for (int32_t e = 0; e < j.legs[a].entryCount; e++) {
                const JunctionEntry& x = j.legs[a].entries[e];
                if (x.tile == pos->tile && x.link == pos->link && (x.direction == 1) != forward && PointAt(r, a, x.point)) {
                    s = GdSimulation{};
                    s.leg = (int16_t)a;
                    s.point = x.point;
                    s.entry = (int16_t)e;
                    found = true;
                    break;
                }
            }
        }
        if (!found) return -1;
        const RoutePoint* p = PointAt(r, s.leg, s.point);
        if (qdx_gd_ReadRoadLink(store, p->tile, p->link, l) != 0) return -1;
        s.metresIn = std::min(MetresInto(pos, p, l), StopOf(r, s.leg, s.point));
        // On along the route to the first link the road test accepts.
        int32_t driven = 0;
        while (accept && !accept(l->classNibble)) {
            driven += StopOf(r, s.leg, s.point) - s.metresIn;
            if (driven > metres) return -1;
            GdSimulation next = s;
            next.metresIn = StopOf(r, s.leg, s.point);
            if (qdx_gd_PositionAheadOnRoute(r, &gd->junctions, &next, 1, true) != WALKED) return -1;
            next.metresIn = next.point == 0 ? StartOf(r, next.leg) : 0;
            s = next;
            p = PointAt(r, s.leg, s.point);
            if (qdx_gd_ReadRoadLink(store, p->tile, p->link, l) != 0) return -1;
        }
        s.seated = true;
        s.accepted = false;
        s.speedClass = 1;
        gd->sim = s;
        Publish(ctx, p, l, s.metresIn, kContinuationSpeed, false);
        *x = ctx->position->x;
        *y = ctx->position->y;
        return 0;
    }
    if (!s.seated) return -1;
    // A leg passed meanwhile (by guidance at a via point): on from the next leg's start.
    if (qdx_rp_LegPassed(&r->legs[s.leg]) != 0) {
        if (!PointAt(r, s.leg + 1, 0)) return -1;
        s.leg++;
        s.point = 0;
        s.metresIn = StartOf(r, s.leg);
    }
    const RoutePoint* p = PointAt(r, s.leg, s.point);
    if (!p || qdx_gd_ReadRoadLink(store, p->tile, p->link, l) != 0) return -1;
    if (accept) {
        bool ok = accept(l->classNibble) != 0;
        if (!ok && s.accepted) {
            gd->sim.seated = false;
            return 1;
        }
        if (ok) s.accepted = true;
    }
    int32_t a = qdx_gd_PositionAheadOnRoute(r, &gd->junctions, &s, metres, true);
    if (a < 0) return -1;
    p = PointAt(r, s.leg, s.point);
    if (qdx_gd_ReadRoadLink(store, p->tile, p->link, l) != 0) return -1;
    if (a == WALKED && s.point == qdx_rp_LegPointCount(&r->legs[s.leg]) - 1 && NearEndFoot(r, s, p, l)) {
        // The leg's end is as good as reached: the end foot itself, and past a via point
        // on from the next leg's start.
        const RouteLeg* g = &r->legs[s.leg];
        const GeoPoint foot{g->endFoot.x, g->endFoot.y};
        if (!PointAt(r, s.leg + 1, 0)) {
            s.metresIn = StopOf(r, s.leg, s.point);
            gd->sim = s;
            Publish(ctx, p, l, s.metresIn, kContinuationSpeed, false);
            *x = foot.x;
            *y = foot.y;
            return 0;
        }
        s.leg++;
        s.point = 0;
        s.metresIn = StartOf(r, s.leg);
        p = PointAt(r, s.leg, 0);
        if (qdx_gd_ReadRoadLink(store, p->tile, p->link, l) != 0) return -1;
        gd->sim = s;
        Publish(ctx, p, l, s.metresIn, kContinuationSpeed, false);
        *x = foot.x;
        *y = foot.y;
        return 0;
    }
    gd->sim = s;
    if (a == ROUTE_END) {
        // The destination is nearer than the step: the end foot, and the continuation ends.
        const RouteLeg* g = &r->legs[s.leg];
        *x = g->endFoot.x;
        *y = g->endFoot.y;
        gd->sim.seated = false;
        return 1;
    }
    Publish(ctx, p, l, s.metresIn, kContinuationSpeed, false);
    *x = ctx->position->x;
    *y = ctx->position->y;
    return 0;
}
