// Route simulation: drives a virtual vehicle along the planned route's links without GPS,
// step by step, and puts each position into the published vehicle position in place of map
// matching, followed by a guidance update. The route demonstration and the application's
// position continuation use it.
//
// A step walks the link shapes in the direction of travel, vertex by vertex; a step that
// passes a leg's end stops at the next leg's start (the via point is a place to stop at),
// and the route's end foot ends the drive. The position before the start is saved and put
// back by the stop.
#include <cstring>

#include "base/navi_context.h"
#include "guidance/gd_internal.h"
#include "mapdata/geo.h"
#include "routing/rp.h"

namespace {
constexpr int32_t kMaxStep = 600;  // metres: a longer step would skip whole junctions

int32_t ToMathHeading(int32_t compass) { return ((90 - compass) % 360 + 360) % 360; }

// Places the published position on link `l` at shape point index `seg` plus `into` metres
// along the direction of travel; heading from that segment.
void Place(NaviContext* ctx, GuidanceState* gd, const RoutePoint* p, const GdLink* l, int32_t metresIn, int32_t speed)
{
    bool reversed = qdx_rp_PointReversed(p);
    int32_t n = l->pointCount;
    double total = 0;
    for (int32_t i = 0; i + 1 < n; i++)
        total += qdx_geo_Distance(l->points[i].x, l->points[i].y, l->points[i + 1].x, l->points[i + 1].y);
    double len = qdx_rp_PointLengthMetres(p);
    // Metres of the stored length, walked along the shape's own measure.
    double want = len > 0 && total > 0 ? metresIn * total / len : 0;
    int32_t x = l->points[reversed ? n - 1 : 0].x, y = l->points[reversed ? n - 1 : 0].y;
    int32_t seg = reversed ? n - 2 : 0, heading = 0;
    for (int32_t k = 0; k + 1 < n; k++) {
        int32_t a = reversed ? n - 1 - k : k, b = reversed ? a - 1 : a + 1;
        double d = qdx_geo_Distance(l->points[a].x, l->points[a].y, l->points[b].x, l->points[b].y);
        seg = reversed ? b : a;
        heading = qdx_gd_HeadingOf(l->points[b].x - l->points[a].x, l->points[b].y - l->points[a].y);
        if (want <= d || k + 2 == n) {
            double f = d > 0 ? want / d : 0;
            if (f > 1) f = 1;
            x = l->points[a].x + (int32_t)((l->points[b].x - l->points[a].x) * f);
            y = l->points[a].y + (int32_t)((l->points[b].y - l->points[a].y) * f);
            break;
        }
        want -= d;
    }
    CurrentPosition* pos = ctx->position;
    pos->x = x;
    pos->y = y;
    pos->link = p->link;
    pos->tile = p->tile;
    pos->segment = (int16_t)seg;
    pos->heading = (int16_t)ToMathHeading(heading);
    pos->speed = speed;
    pos->roadClass = l->roadClass;
    uint32_t f = pos->flags & ~((3u << LOC_POS_ROUTE_SHIFT) | (3u << LOC_POS_CLASS_SHIFT) | LOC_POS_FORWARD | LOC_POS_ON_ROAD);
    f |= (1u << LOC_POS_ROUTE_SHIFT) | ((uint32_t)LOC_CLASS_MATCHED << LOC_POS_CLASS_SHIFT) | LOC_POS_ON_ROAD;
    if (!reversed) f |= LOC_POS_FORWARD;
    pos->flags = f;
    (void)gd;
}

const RoutePoint* PointAt(const PlannedRoute* r, int32_t leg, int32_t point)
{
    if (!r || leg < 0 || leg >= r->legCount || leg >= (int32_t)RP_MAX_LEGS) return nullptr;
    const RouteLeg* g = &r->legs[leg];
    if (!g->points || point < 0 || point >= qdx_rp_LegPointCount(g)) return nullptr;
    return &g->points[point];
}
}  // namespace

int32_t qdx_gd_StartSimulation()
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd || !ctx || !ctx->position) return -1;
    const PlannedRoute* r = qdx_rp_Route();
    if (!r || r->present != 1 || r->legCount < 1) return 1;
    int32_t leg = -1;
    for (int32_t l = 0; l < r->legCount && l < (int32_t)RP_MAX_LEGS; l++)
        if (qdx_rp_LegPassed(&r->legs[l]) == 0 && qdx_rp_LegPointCount(&r->legs[l]) > 0 && r->legs[l].points) {
            leg = l;
            break;
        }
    if (leg < 0) return 1;
    if (!gd->simulating) gd->savedPosition = *ctx->position;
    gd->simulating = true;
    const RouteLeg* g = &r->legs[leg];
    int32_t len = (int32_t)qdx_rp_PointLengthMetres(&g->points[0]);
    int32_t startIn = g->startPart > 0 && g->startPart <= len ? len - g->startPart : 0;
    gd->sim = GdSimulation{true, (int16_t)leg, 0, startIn, 0};
    return qdx_gd_StepSimulation(1, nullptr) < 0 ? -1 : 0;
}

int32_t qdx_gd_StepSimulation(int32_t distance, int32_t* out)
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (out) *out = 0;
    if (!gd || !ctx || !ctx->position) return -1;
    if (distance < 1 || distance > kMaxStep) return -1;
    if (!gd->sim.running) return 1;
    const PlannedRoute* r = qdx_rp_Route();
    GdSimulation s = gd->sim;
    const RoutePoint* p = PointAt(r, s.leg, s.point);
    if (!p) return -1;
    s.metresIn += distance;
    bool end = false;
    for (;;) {
        const RouteLeg* g = &r->legs[s.leg];
        int32_t n = qdx_rp_LegPointCount(g);
        int32_t len = (int32_t)qdx_rp_PointLengthMetres(p);
        bool lastOfLeg = s.point == n - 1;
        int32_t stop = lastOfLeg && g->endPart > 0 && g->endPart <= len ? g->endPart : len;
        if (s.metresIn <= stop) break;
        if (!lastOfLeg) {
            s.metresIn -= len;
            s.point++;
            p = &g->points[s.point];
            continue;
        }
        if (s.leg + 1 >= r->legCount) {
            s.metresIn = stop;
            end = true;
            break;
        }
        // A via point: the walk stops at the next leg's start and drops the rest.
        int32_t next = s.leg + 1;
        const RoutePoint* q = PointAt(r, next, 0);
        if (!q) {
            s.metresIn = stop;
            end = true;
            break;
        }
        const RouteLeg* h = &r->legs[next];
        int32_t ql = (int32_t)qdx_rp_PointLengthMetres(q);
        s.leg = (int16_t)next;
        s.point = 0;
        s.metresIn = h->startPart > 0 && h->startPart <= ql ? ql - h->startPart : 0;
        p = q;
        break;
    }
    GdLink* l = &gd->scratch[3];
    if (qdx_gd_ReadLink(ctx->mapDataStore, p->tile, p->link, l) != 0) return -1;
    s.steps++;
    gd->sim = s;
    Place(ctx, gd, p, l, s.metresIn, distance * 36 / 10);
    qdx_gd_UpdateGuidance(0);
    if (end) gd->sim.running = false;
    if (out) *out = distance < 30 ? 0 : distance < 50 ? 1 : distance < 100 ? 2 : 3;
    return end ? 1 : 0;
}

int32_t qdx_gd_StopSimulation()
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd) return 0;
    if (gd->simulating && ctx && ctx->position) {
        *ctx->position = gd->savedPosition;
        CurrentPosition* pos = ctx->position;
        pos->speed = 0;
        pos->flags = (pos->flags & ~((3u << LOC_POS_ROUTE_SHIFT) | (3u << LOC_POS_CLASS_SHIFT))) |
                     ((uint32_t)LOC_CLASS_LOST << LOC_POS_CLASS_SHIFT);
    }
    gd->simulating = false;
    gd->sim = GdSimulation{};
    return 0;
}

int32_t qdx_gd_TrackRouteProgress(int32_t distance, int32_t mode, int32_t* x, int32_t* y, int32_t reserved,
                                  int (*accept)(int32_t kind))
{
    // The position continuation after a GPS loss is not carried along the route yet: it
    // reports no route guidance data, and the caller keeps its own dead reckoning.
    (void)distance;
    (void)mode;
    (void)x;
    (void)y;
    (void)reserved;
    (void)accept;
    return 1;
}
