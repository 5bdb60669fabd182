// Warning points ahead: once per position the scan decides whether a warning point (speed
// camera and the like, from the map's warning layer) lies ahead and is due to be announced.
// Along a planned route it walks the route's links from the vehicle, segment by segment, and
// takes the first warning that lies on a segment and faces its direction (off the route it
// looks for none); without a route it looks in a 60-degree sector ahead of the vehicle's
// heading.
//
// Distances of the look-ahead are in map units (1/3,600,000 degree, about 32 to the metre
// north-south); the announce distance is in metres. The pending distance is measured again
// at each scan (straight-line), so it falls as the vehicle comes nearer.
#include <cmath>
#include <cstring>

#include "base/navi_context.h"
#include "base/navi_position.h"
#include "guidance/gd_internal.h"
#include "guidance/vc_internal.h"
#include "mapdata/geo.h"
#include "routing/rp.h"

namespace {

constexpr int32_t kNone = 0x0FFFFFFF;
constexpr int32_t kMinUnits = 1225;    // nearer than this a warning is too close to announce
constexpr int32_t kSegmentSlack = 875;
constexpr int32_t kPassedSquare = 1050;

int32_t LookAhead(int32_t speedClass)
{
    return speedClass == 1 ? 8750 : speedClass == 2 ? 15750 : speedClass == 3 ? 31500 : -1;
}

bool InSquare(int32_t cx, int32_t cy, int32_t half, int32_t x, int32_t y)
{
    return std::llabs((int64_t)x - cx) < half && std::llabs((int64_t)y - cy) < half;
}

double MetresPerUnit(int32_t x, int32_t y)
{
    double mx = 0, my = 0;
    qdx_geo_MetresPerUnitD(x, y, &mx, &my);
    return (mx + my) / 2;
}

int32_t Direction(const WarningPointResult& w) { return w.attribute1; }

bool Same(const WarningPointResult& a, const WarningPointResult& b)
{
    return a.x == b.x && a.y == b.y && a.kindWord == b.kindWord;
}

int32_t qdx_gd_CollectWarnings(NaviContext* ctx, WarningScanState* s, int32_t x, int32_t y, int32_t h)
{
    // The neighbourhood of the list is the square of the cached radius round the place of the
    // last search for a new one; an empty list is searched again at every scan, within it.
    const bool moved = h > s->cacheRadius || !InSquare(s->cacheX, s->cacheY, s->cacheRadius, x, y);
    if (moved || s->count == 0) {
        if (moved) {
            s->cacheX = x;
            s->cacheY = y;
            s->cacheRadius = h;
            // A new neighbourhood's list holds the warning given up before it again, unless
            // it was given up just now.
            if (s->givenUpState == 1) s->givenUpState = 0;
        }
        int32_t n = ctx->mapDataStore ? qdx_sch_FindWarningPointsNear(ctx->mapDataStore, x, y, 2 * h / 35, s->list,
                                                                      GD_WARNINGS_HELD)
                                      : 0;
        s->count = (int16_t)(n < 0 ? 0 : n > GD_WARNINGS_HELD ? GD_WARNINGS_HELD : n);
    }
    // The warning just given up is not announced again while it stays in the list.
    if (!s->havePending && s->givenUpState != 0) {
        int16_t k = 0;
        for (int16_t i = 0; i < s->count; i++)
            if (!Same(s->list[i], s->givenUp)) s->list[k++] = s->list[i];
        s->count = k;
        s->givenUpState = 1;
    }
    return s->count > 0 ? 0 : -1;
}

// The pending warning is given up (passed, or left behind outside the look-ahead).
void GiveUpPending(WarningScanState* s)
{
    if (s->havePending) {
        s->givenUp = s->pending;
        s->givenUpState = 2;
    }
    s->reached = 0;
    s->havePending = false;
    s->pendingDistance = kNone;
    s->announced = 0;
}

bool qdx_gd_WarningAheadOfSegment(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    double dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return false;
    double qx = px - ax, qy = py - ay;
    double bound = len + kSegmentSlack;
    if (std::sqrt(qx * qx + qy * qy) > bound) return false;
    double along = (qx * dx + qy * dy) / len, across = (qx * dy - qy * dx) / len;
    return along > 0 && along < bound && across > -kSegmentSlack && across <= kSegmentSlack;
}

int32_t qdx_gd_FindWarningOnSegment(const WarningScanState* s, int32_t vx, int32_t vy, int32_t h, int32_t ax,
                                    int32_t ay, int32_t bx, int32_t by)
{
    int64_t x0 = std::min(ax, bx) - kSegmentSlack, x1 = std::max(ax, bx) + kSegmentSlack;
    int64_t y0 = std::min(ay, by) - kSegmentSlack, y1 = std::max(ay, by) + kSegmentSlack;
    x0 = std::max<int64_t>(x0, (int64_t)vx - h);
    x1 = std::min<int64_t>(x1, (int64_t)vx + h);
    y0 = std::max<int64_t>(y0, (int64_t)vy - h);
    y1 = std::min<int64_t>(y1, (int64_t)vy + h);
    int32_t heading = qdx_gd_HeadingOf(bx - ax, by - ay);
    for (int16_t i = 0; i < s->count; i++) {
        const WarningPointResult& w = s->list[i];
        if (w.x < x0 || w.x > x1 || w.y < y0 || w.y > y1) continue;
        if (!qdx_gd_AngleInSector(Direction(w), heading, 45)) continue;
        if (qdx_gd_WarningAheadOfSegment(w.x, w.y, ax, ay, bx, by)) return i;
    }
    return -1;
}

// Makes warning i pending at `units` along the way; 0 when it is to be announced now.
int32_t MakePending(WarningScanState* s, int32_t i, double units, int32_t h, int32_t vx, int32_t vy,
                    WarningPointResult* out)
{
    s->pending = s->list[i];
    s->havePending = true;
    s->pendingDistance = (int32_t)(units * MetresPerUnit(vx, vy));
    if (units >= h) return -1;
    s->announced = 1;
    *out = s->pending;
    out->distance = s->pendingDistance;
    return 0;
}

}  // namespace

void qdx_gd_ResetWarningScan(NaviContext* ctx)
{
    VoiceState* v = ctx && ctx->voice ? qdx_vc_State() : nullptr;
    if (!v || v->ctx != ctx) return;
    v->scan = WarningScanState{};
    v->scan.pendingDistance = kNone;
}

int32_t qdx_gd_AngleInSector(int32_t a, int32_t b, int32_t c)
{
    if (a == -1) return 1;
    int32_t d = ((a - b) % 360 + 360) % 360;
    if (d > 180) d = 360 - d;
    return d <= c ? 1 : 0;
}

int32_t qdx_gd_DirectionInSector(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t b, int32_t c)
{
    return qdx_gd_AngleInSector(qdx_gd_HeadingOf(toX - fromX, toY - fromY), b, c);
}

int32_t qdx_gd_ScanRouteWarnings(NaviContext* ctx, WarningPointResult* out)
{
    VoiceState* v = qdx_vc_State();
    if (!ctx || !out || !v || !ctx->position) return -1;
    WarningScanState* s = &v->scan;
    const CurrentPosition* pos = ctx->position;
    if (qdx_loc_MatchClass(pos) != 2 || qdx_loc_RouteRelation(pos) == 0) return -1;
    if (pos->x == s->lastX && pos->y == s->lastY) return -1;
    s->lastX = pos->x;
    s->lastY = pos->y;
    RoadLinkInfo* link = &v->link;
    if (!ctx->mapDataStore || qdx_gd_ReadRoadLink(ctx->mapDataStore, pos->tile, pos->link, link) != 0) return -1;
    int32_t h = LookAhead(qdx_gd_LinkSpeedClass(link->speedKmh, link->fast));
    if (h < 0) return -1;

    if (s->havePending) {
        double units = std::sqrt(std::pow((double)s->pending.x - pos->x, 2) + std::pow((double)s->pending.y - pos->y, 2));
        s->pendingDistance = (int32_t)(units * MetresPerUnit(pos->x, pos->y));
    }
    if (s->reached) {
        if (InSquare(s->pending.x, s->pending.y, kPassedSquare, pos->x, pos->y)) {
            out->distance = s->pendingDistance;
            return -1;
        }
        *out = s->pending;
        out->distance = s->pendingDistance;
        s->passed = 1;
        GiveUpPending(s);
        return 1;
    }
    if (s->havePending && InSquare(pos->x, pos->y, h, s->pending.x, s->pending.y)) {
        out->distance = s->pendingDistance;
        if (s->announced) {
            if (InSquare(pos->x, pos->y, kSegmentSlack, s->pending.x, s->pending.y)) {
                s->reached = 1;
                s->passed = 0;
            }
            return -1;
        }
        if (s->pendingDistance < h / 35) {
            s->announced = 1;
            *out = s->pending;
            out->distance = s->pendingDistance;
            return 0;
        }
        return -1;
    }
    GiveUpPending(s);

    const PlannedRoute* r = ctx->plannedRoute;
    GuidanceState* gd = ctx->guidance;
    bool forward = (pos->flags & LOC_POS_FORWARD) != 0;
    if (r && r->present == 1 && gd && qdx_loc_RouteRelation(pos) == 1) {
        int32_t leg = gd->vehicle.leg, point = gd->vehicle.point;
        if (leg < 0 || leg >= r->legCount || leg >= (int32_t)RP_MAX_LEGS) return -1;
        if (qdx_gd_CollectWarnings(ctx, s, pos->x, pos->y, h) != 0) return -1;
        double walked = 0;
        int32_t ax = pos->x, ay = pos->y;
        // The vehicle's own link from its segment on, then the route's following links.
        int32_t seg = pos->segment < 0 ? 0 : pos->segment;
        bool first = true;
        for (int32_t l = leg; l < r->legCount && l < (int32_t)RP_MAX_LEGS; l++) {
            const RouteLeg& lg = r->legs[l];
            int32_t n = qdx_rp_LegPointCount(&lg);
            for (int32_t i = (l == leg ? point : 0); i < n && lg.points; i++) {
                const RoutePoint& p = lg.points[i];
                bool rev;
                if (first) {
                    rev = !forward;
                } else {
                    if (qdx_gd_ReadRoadLink(ctx->mapDataStore, p.tile, p.link, link) != 0) return -1;
                    rev = qdx_rp_PointReversed(&p);
                }
                int32_t count = link->pointCount;
                int32_t k = first ? (rev ? seg : seg + 1) : (rev ? count - 1 : 0);
                first = false;
                for (; k >= 0 && k < count; k += rev ? -1 : 1) {
                    int32_t bx = link->points[k].x, by = link->points[k].y;
                    if (bx == ax && by == ay) continue;
                    int32_t w = qdx_gd_FindWarningOnSegment(s, pos->x, pos->y, h, ax, ay, bx, by);
                    if (w >= 0) {
                        double along = walked + std::sqrt(std::pow((double)s->list[w].x - ax, 2) +
                                                          std::pow((double)s->list[w].y - ay, 2));
                        if (along > kMinUnits) return MakePending(s, w, along, h, pos->x, pos->y, out);
                    }
                    walked += std::sqrt(std::pow((double)bx - ax, 2) + std::pow((double)by - ay, 2));
                    ax = bx;
                    ay = by;
                    if (walked > h) return -1;
                }
            }
        }
        return -1;
    }
    // With a route the warnings ahead are those on it: off it (until it is planned again)
    // none is looked for.
    if (r && r->present == 1) return -1;
    // No route: the nearest warning in the sector ahead that faces the same way.
    if (qdx_gd_CollectWarnings(ctx, s, pos->x, pos->y, h) != 0) return -1;
    int32_t heading = ((450 - pos->heading) % 360 + 360) % 360;  // clockwise from north
    int32_t best = -1;
    double bestUnits = 0;
    for (int16_t i = 0; i < s->count; i++) {
        const WarningPointResult& w = s->list[i];
        if (!InSquare(pos->x, pos->y, h, w.x, w.y)) continue;
        if (!qdx_gd_DirectionInSector(pos->x, pos->y, w.x, w.y, heading, 60)) continue;
        if (!qdx_gd_AngleInSector(Direction(w), heading, 60)) continue;
        double units = std::sqrt(std::pow((double)w.x - pos->x, 2) + std::pow((double)w.y - pos->y, 2));
        if (best < 0 || units < bestUnits) {
            best = i;
            bestUnits = units;
        }
    }
    if (best < 0 || bestUnits <= kMinUnits || bestUnits >= h) return -1;
    MakePending(s, best, bestUnits, h + 1, pos->x, pos->y, out);
    return 0;
}
