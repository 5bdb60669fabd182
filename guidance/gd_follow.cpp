// Route following: places the vehicle on the planned route, builds the window of the next
// maneuvers ahead of it and counts the remaining distance and time to the destination.
//
// Two turns close together (a turn over a dual carriageway's two junctions) merge into one;
// since the window starts again at the vehicle, the junction just passed is classified too,
// so that the second half of a turn made is not told as a turn of its own.
//
// The window is rebuilt from the vehicle's place on every followed fix: the route points
// carry each link's length and time, so a walk to the route end is a sum over at most a few
// thousand points, and junction analysis runs only until three maneuvers are held. The
// vehicle's own link is measured along its shape and scaled to the link's stored length,
// so that the remaining distance falls without a jump where one link hands over to the
// next. A leg whose point list is shorter than its links (a damaged saved route) is walked
// only as far as its count says.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/navi_context.h"
#include "base/navi_display.h"
#include "guidance/gd_internal.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "routing/rp.h"

namespace {
int32_t PointTime(const RoutePoint* p) { return (int32_t)(p->flags & 0xFFFFu); }  // tenths of a second

// `behind` is the maneuver at the junction the vehicle passed last (its distance negative),
// or null: a maneuver that merges into it is part of the turn already made.
void Append(MapDataStore* store, const PlannedRoute* route, GuidanceOutput* out, const Maneuver& m, Maneuver* behind,
            bool onRing)
{
    if (out->count >= GD_MAX_MANEUVERS) return;
    if (out->count > 0 && qdx_gd_MergeCloseManeuvers(store, route, &out->maneuvers[out->count - 1], &m)) return;
    if (out->count == 0 && behind && qdx_gd_MergeCloseManeuvers(store, route, behind, &m)) return;
    // On the ring: its exit was told with the entry (its number), not again.
    if (out->count == 0 && onRing && m.type == 5 && (m.subType & 0xFu) == 4) return;
    // Leaving a roundabout just entered is told by the entry already (its exit number).
    if (out->count > 0 && m.type == 5 && (m.subType & 0xFu) == 4) {
        Maneuver& prev = out->maneuvers[out->count - 1];
        if (prev.type == 4 && (prev.subType & 0xFu) == 4) {
            prev.outgoingLink = m.outgoingLink;
            prev.outgoingTile = m.outgoingTile;
            std::memcpy(prev.nameAhead, m.nameAhead, sizeof prev.nameAhead);
            return;
        }
    }
    Maneuver& slot = out->maneuvers[out->count];
    slot = m;
    slot.spacing = out->count > 0 ? m.distance - out->maneuvers[out->count - 1].distance : m.distance;
    out->count++;
}

// Builds the output from (leg, point) with `ahead` metres of that link before its end node.
int32_t BuildWindow(GuidanceState* gd, MapDataStore* store, const PlannedRoute* route, int32_t leg0, int32_t point0,
                    int32_t ahead)
{
    GuidanceOutput& out = gd->output;
    GuidanceEvent keep = out.event;
    out = GuidanceOutput{};
    out.event = keep;
    double metres = 0, tenths = 0;
    // The junction just behind the vehicle, for the merging of the first maneuver ahead.
    Maneuver behind{};
    bool haveBehind = point0 > 0 && qdx_gd_ClassifyJunction(store, route, leg0, point0 - 1, &behind) == 0;
    bool onRing = false, onFastRoad = false;
    GdPoint from{};
    if (const RouteLeg* g = &route->legs[leg0]; g->points && point0 < qdx_rp_LegPointCount(g)) {
        GdLink* l = &gd->scratch[3];
        const RoutePoint& p = g->points[point0];
        if (qdx_gd_ReadLink(store, p.tile, p.link, l) == 0) {
            onRing = l->kind == 2;
            onFastRoad = qdx_gd_LinkSpeedClass(l->speedKmh, l->fast) == 3;
        }
        from = GdPoint{p.nodeX, p.nodeY};
    }
    // On a fast road the output's last slot shows the next interchange beyond a full window
    // that holds none: the walk looks on along the fast road, to the first link of another
    // speed class, the leg's end or the edge of the stretch the window may reach.
    enum { LOOK_IDLE, LOOK_ON, LOOK_FOUND, LOOK_DONE } look = LOOK_IDLE;
    Maneuver ahead6{};
    auto armLook = [&]() {
        if (look != LOOK_IDLE || out.count < GD_WINDOW) return;
        bool six = false;
        for (int32_t k = 0; k < out.count; k++) six = six || out.maneuvers[k].type == 6;
        look = onFastRoad && !six ? LOOK_ON : LOOK_DONE;
    };
    if (haveBehind) {
        const RouteLeg* g = &route->legs[leg0];
        int32_t len = (int32_t)qdx_rp_PointLengthMetres(&g->points[point0]);
        behind.distance = ahead - len;
    }
    for (int32_t l = leg0; l < route->legCount && l < (int32_t)RP_MAX_LEGS; l++) {
        const RouteLeg* leg = &route->legs[l];
        int32_t n = qdx_rp_LegPointCount(leg);
        if (!leg->points || n <= 0) continue;
        for (int32_t i = (l == leg0 ? point0 : 0); i < n; i++) {
            const RoutePoint* p = &leg->points[i];
            int32_t len = (int32_t)qdx_rp_PointLengthMetres(p);
            int32_t used = qdx_gd_LegPointUsedMetres(leg, i, n);
            if (l == leg0 && i == point0) {
                // The vehicle's link: what is left of it, less what lies beyond the leg's end.
                int32_t cut = (i == n - 1 && leg->endPart > 0 && leg->endPart <= len) ? len - leg->endPart : 0;
                used = ahead - cut;
                if (used < 0) used = 0;
            }
            metres += used;
            tenths += len > 0 ? (double)PointTime(p) * used / len : 0;
            if (i + 1 < n) {
                if (out.count < GD_WINDOW) {
                    Maneuver m;
                    if (qdx_gd_ClassifyJunction(store, route, l, i, &m) == 0) {
                        m.distance = (int32_t)metres;
                        m.time = (int16_t)std::min(tenths / 10 + 0.5, 32767.0);
                        Append(store, route, &out, m, haveBehind ? &behind : nullptr, onRing);
                    }
                    armLook();
                } else if (look == LOOK_ON) {
                    GdLink* k = &gd->scratch[3];
                    const bool far = std::abs(p->nodeX - from.x) >= GD_WINDOW_REACH_X ||
                                     std::abs(p->nodeY - from.y) >= GD_WINDOW_REACH_Y;
                    if (far || qdx_gd_ReadLink(store, p->tile, p->link, k) != 0 ||
                        qdx_gd_LinkSpeedClass(k->speedKmh, k->fast) != 3) {
                        look = LOOK_DONE;
                    } else if (((p->flags >> RP_POINT_NODE_KIND_SHIFT) & 0xFu) == MDB_NODE_KIND_INTERCHANGE) {
                        Maneuver m;
                        if (qdx_gd_ClassifyJunction(store, route, l, i, &m) == 0 && m.type == 6) {
                            m.distance = (int32_t)metres;
                            m.time = (int16_t)std::min(tenths / 10 + 0.5, 32767.0);
                            m.spacing = m.distance - out.maneuvers[out.count - 1].distance;
                            ahead6 = m;
                            look = LOOK_FOUND;
                        }
                    }
                }
                continue;
            }
            if (look == LOOK_ON) look = LOOK_DONE;
            // The leg's end: a via point or the destination.
            bool last = l == route->legCount - 1;
            if (out.count < GD_WINDOW || last) {
                Maneuver m{};
                m.node = -1;
                m.type = GD_MANEUVER_ROUTE_POINT;
                m.subType = (uint16_t)(last ? 0 : l + 1);
                m.exitClass = m.turnCode = 7;
                m.point = GdPoint{leg->endFoot.x, leg->endFoot.y};
                m.incomingLink = m.outgoingLink = p->link;
                m.incomingTile = m.outgoingTile = p->tile;
                m.announce = 1;
                m.leg = (int16_t)l;
                m.routePoint = (int16_t)i;
                m.distance = (int32_t)metres;
                m.time = (int16_t)std::min(tenths / 10 + 0.5, 32767.0);
                // The last slot goes to an interchange found ahead rather than to the destination.
                if (out.count < GD_MAX_MANEUVERS && !(look == LOOK_FOUND && out.count >= GD_WINDOW))
                    Append(store, route, &out, m, haveBehind ? &behind : nullptr, onRing);
                armLook();
            }
        }
    }
    if (look == LOOK_FOUND && out.count == GD_WINDOW) out.maneuvers[GD_LOOK_AHEAD_SLOT] = ahead6;
    out.remainingDistance = (int32_t)metres;
    out.remainingTime = (int32_t)(tenths / 10 + 0.5);
    return 0;
}

// Metres of the vehicle's link ahead of the position, scaled to the link's stored length.
int32_t AheadOnLink(MapDataStore* store, const CurrentPosition* pos, const RoutePoint* p, GuidanceState* gd)
{
    GdLink* l = &gd->scratch[3];
    if (qdx_gd_ReadLink(store, p->tile, p->link, l) != 0) return -1;
    int32_t n = l->pointCount;
    int32_t seg = pos->segment;
    if (n < 2) return 0;
    if (p->tile != pos->tile || p->link != pos->link) {
        // The position's segment is one of its own link's: on the longer link of the level
        // above, the nearest segment holds it.
        double best = -1;
        for (int32_t i = 0; i + 1 < n; i++) {
            double d = qdx_geo_PointSegmentDistance(pos->x, pos->y, l->points[i].x, l->points[i].y, l->points[i + 1].x,
                                                    l->points[i + 1].y);
            if (best < 0 || d < best) {
                best = d;
                seg = i;
            }
        }
    }
    if (seg < 0) seg = 0;
    if (seg > n - 2) seg = n - 2;
    double total = 0, ahead = 0;
    for (int32_t i = 0; i + 1 < n; i++) total += qdx_geo_Distance(l->points[i].x, l->points[i].y, l->points[i + 1].x, l->points[i + 1].y);
    bool reversed = qdx_rp_PointReversed(p);
    if (!reversed) {
        ahead = qdx_geo_Distance(pos->x, pos->y, l->points[seg + 1].x, l->points[seg + 1].y);
        for (int32_t i = seg + 1; i + 1 < n; i++)
            ahead += qdx_geo_Distance(l->points[i].x, l->points[i].y, l->points[i + 1].x, l->points[i + 1].y);
    } else {
        ahead = qdx_geo_Distance(pos->x, pos->y, l->points[seg].x, l->points[seg].y);
        for (int32_t i = 0; i < seg; i++)
            ahead += qdx_geo_Distance(l->points[i].x, l->points[i].y, l->points[i + 1].x, l->points[i + 1].y);
    }
    double len = qdx_rp_PointLengthMetres(p);
    if (total <= 0) return 0;
    double v = ahead / total * len;
    if (v > len) v = len;
    return (int32_t)(v + 0.5);
}

int32_t FirstOpenLeg(const PlannedRoute* route)
{
    for (int32_t l = 0; l < route->legCount && l < (int32_t)RP_MAX_LEGS; l++)
        if (qdx_rp_LegPassed(&route->legs[l]) == 0) return l;
    return -1;
}

void RequestRedraw(const GuidanceState* gd, bool save)
{
    void (*f)() = save ? gd->host.requestMapRedrawAndSave : gd->host.requestMapRedraw;
    if (f) f();
}

void ClearOutput(GuidanceOutput* out)
{
    GuidanceEvent keep = out->event;
    *out = GuidanceOutput{};
    out->event = keep;
}
}  // namespace

int32_t qdx_gd_RebuildGuidance(int32_t mode)
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd || !ctx) return 1;
    ClearOutput(&gd->output);
    const PlannedRoute* route = qdx_rp_Route();
    if (!route || route->present != 1 || route->legCount < 1) return GD_NO_ROUTE;
    int32_t leg = FirstOpenLeg(route);
    if (leg < 0) return GD_FAILED;
    MapDataStore* store = ctx->mapDataStore;
    int32_t point = 0, ahead = 0;
    const RouteLeg* l = &route->legs[leg];
    int32_t n = qdx_rp_LegPointCount(l);
    if (!l->points || n < 1) return GD_FAILED;
    if (mode == 0 && ctx->position) {
        // From the vehicle: its link, from the first open leg on. A route planned on level 2
        // names the level-2 link that the vehicle's level-1 link is part of.
        const CurrentPosition* pos = ctx->position;
        bool forward = (pos->flags & LOC_POS_FORWARD) != 0;
        bool found = false;
        // Matching publishes the level-2 counterpart of the vehicle's link with its direction.
        const bool forward2 = (pos->flags & LOC_POS_FORWARD_L2) != 0;
        const int32_t upperLink = pos->linkLevel2 > 0 ? pos->linkLevel2 : -1;
        const TileId upperTile =
            upperLink > 0 && qdx_mdb_TileLevelOfId(pos->tile) == 1 ? qdx_mdb_TileAtLevel(2, pos->tile, nullptr) : -1;
        for (int32_t a = leg; a < route->legCount && a < (int32_t)RP_MAX_LEGS && !found; a++) {
            const RouteLeg* g = &route->legs[a];
            int32_t c = qdx_rp_LegPointCount(g);
            for (int32_t i = 0; g->points && i < c; i++) {
                const RoutePoint* p = &g->points[i];
                bool same = p->tile == pos->tile && p->link == pos->link && qdx_rp_PointReversed(p) != forward;
                bool upper = qdx_rp_PointLevel(p) == 2 && p->tile == upperTile && p->link == upperLink &&
                             qdx_rp_PointReversed(p) != forward2;
                if (same || upper) {
                    leg = a;
                    point = i;
                    found = true;
                    break;
                }
            }
        }
        if (!found) return GD_FAILED;
        ahead = AheadOnLink(store, pos, &route->legs[leg].points[point], gd);
        if (ahead < 0) return GD_FAILED;
        // Legs left behind are passed; the map draws a passed leg differently.
        for (int32_t a = 0; a < leg; a++)
            if (qdx_rp_LegPassed(&route->legs[a]) == 0) {
                qdx_rp_MarkLegPassed(a);
                RequestRedraw(gd, false);
            }
    } else {
        // From the leg's start foot: the first link only from there on.
        ahead = (int32_t)qdx_rp_PointLengthMetres(&l->points[0]);
        if (l->startPart > 0 && l->startPart <= ahead) ahead = l->startPart;
    }
    gd->vehicle = GdRoutePlace{(int16_t)leg, (int16_t)point, ahead};
    int32_t rc = BuildWindow(gd, store, route, leg, point, ahead);
    if (rc == 0 && mode != 0) {
        gd->publishedDistance = gd->output.remainingDistance;
        gd->publishedTime = gd->output.remainingTime;
    }
    return rc;
}

int32_t qdx_gd_FollowRoute(int32_t mode)
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd || !ctx) return GD_FAILED;
    if (mode != 0) return qdx_gd_RebuildGuidance(1);
    const CurrentPosition* pos = ctx->position;
    if (!pos) return GD_NOT_ON_ROUTE;
    GuidanceOutput& out = gd->output;
    bool onRoute = qdx_loc_MatchClass(pos) == LOC_CLASS_MATCHED && qdx_loc_RouteRelation(pos) == 1;
    if (!onRoute) {
        if (out.count > 0 && out.maneuvers[0].node == -1 && out.maneuvers[0].type == GD_MANEUVER_ROUTE_POINT &&
            out.maneuvers[0].subType == 0 && out.maneuvers[0].distance < qdx_gd_ArrivalMetres(ctx))
            ClearOutput(&out);
        return GD_NOT_ON_ROUTE;
    }
    if (gd->haveLastUpdate && pos->x == gd->lastUpdate.x && pos->y == gd->lastUpdate.y) return GD_FOLLOWED;
    // Keep the previous output when the vehicle's link or a junction cannot be read.
    GuidanceOutput before = out;
    GdRoutePlace place = gd->vehicle;
    int32_t rc = qdx_gd_RebuildGuidance(0);
    if (rc != 0) {
        out = before;
        gd->vehicle = place;
        return rc;
    }
    if (out.count > 0 && out.maneuvers[0].type == GD_MANEUVER_ROUTE_POINT) {
        const Maneuver& m = out.maneuvers[0];
        if (m.subType != 0 && m.distance < 10) {
            qdx_rp_MarkLegPassed(m.leg);
            RequestRedraw(gd, false);
        }
        if (m.subType == 0 && m.distance < qdx_gd_ArrivalMetres(ctx)) {
            ClearOutput(&out);
            // The route is finished, except for the demonstration drive, which may repeat it;
            // the settings, which hold the route state, are saved with the redraw.
            PlannedRoute* r = qdx_rp_Route();
            bool demo = ctx->displayOptions && ctx->displayOptions->demoState == 2;
            if (r && !demo) r->present = 0;
            RequestRedraw(gd, true);
            return GD_ARRIVED;
        }
    }
    return GD_FOLLOWED;
}

int32_t qdx_gd_GetRemainingDistanceTime(int32_t* metres, int32_t* seconds)
{
    const GuidanceState* gd = qdx_gd_State();
    if (!gd) return -1;
    if (metres) *metres = gd->publishedDistance;
    if (seconds) *seconds = gd->publishedTime;
    return 0;
}

int32_t qdx_gd_GetTrackedRemainingDistanceTime(int32_t* metres, int32_t* seconds)
{
    const GuidanceState* gd = qdx_gd_State();
    if (!gd) return -1;
    if (metres) *metres = gd->output.remainingDistance;
    if (seconds) *seconds = gd->output.remainingTime;
    return 0;
}

int32_t qdx_gd_LegPointUsedMetres(const RouteLeg* leg, int32_t i, int32_t n)
{
    int32_t len = (int32_t)qdx_rp_PointLengthMetres(&leg->points[i]);
    int32_t used = len;
    if (i == 0 && leg->startPart > 0 && leg->startPart <= len) used = leg->startPart;
    if (i == n - 1 && leg->endPart > 0 && leg->endPart <= len) used -= len - leg->endPart;
    return used < 0 ? 0 : used;
}
