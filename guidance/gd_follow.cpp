// Route following: places the vehicle on the planned route, keeps the window of the next
// maneuvers ahead of it and counts the remaining distance and time to the destination.
//
// Beside the window lie the junction lists: the route links from the vehicle to the end of
// the window, one list per leg. On each fix the vehicle is looked for in them; the
// maneuvers whose incoming link it went past are dropped and the window is walked on from
// the lists' end, link by link, until three are held again, and everything held is counted
// down by what was driven since the last fix. The window is built again from the vehicle
// only where it cannot be counted down: after a reset, a jump, or when the vehicle left the
// lists or passed more maneuvers than the window holds.
//
// Two turns close together (a turn over a dual carriageway's two junctions) merge into one;
// the first turn of a window built again at the vehicle may merge into the junction just
// behind it, so that the second half of a turn made is not told as a turn of its own.
//
// The vehicle's own link is measured along its shape and scaled to the link's stored length,
// so that the remaining distance falls without a jump where one link hands over to the
// next. A leg whose point list is shorter than its links (a damaged saved route) is walked
// only as far as its count says, and no list grows past its 200 entries.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/navi_context.h"
#include "base/navi_display.h"
#include "guidance/gd_internal.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "routing/rp.h"

static_assert((int)GD_LEGS == (int)RP_MAX_LEGS, "one junction list per route leg");

namespace {
int32_t PointTime(const RoutePoint* p) { return (int32_t)(p->flags & 0xFFFFu); }  // tenths of a second
int32_t RoundedSeconds(int32_t tenths) { return (tenths + 5) / 10; }

const RoutePoint* PointAt(const PlannedRoute* r, int32_t leg, int32_t point)
{
    if (!r || leg < 0 || leg >= r->legCount || leg >= (int32_t)RP_MAX_LEGS) return nullptr;
    const RouteLeg* g = &r->legs[leg];
    if (!g->points || point < 0 || point >= qdx_rp_LegPointCount(g)) return nullptr;
    return &g->points[point];
}

bool IsDestination(const Maneuver& m) { return m.node == -1 && m.type == GD_MANEUVER_ROUTE_POINT && m.subType == 0; }
bool IsRoutePoint(const Maneuver& m) { return m.node == -1 && m.type == GD_MANEUVER_ROUTE_POINT; }

// Metres per second of an entry (its length over its time), 60 km/h without either.
double EntrySpeed(const JunctionEntry& e)
{
    return e.length > 0 && e.time > 0 ? 10.0 * e.length / e.time : 16.6667;
}
int32_t SecondsOn(int32_t metres, const JunctionEntry& e) { return (int32_t)(metres / EntrySpeed(e) + 0.5); }

void ClearLists(JunctionLists* j)
{
    j->count = 0;
    for (LegJunctionList& l : j->legs) {
        l.entryCount = 0;
        l.leg = -1;
    }
}

void BeginList(LegJunctionList* l, const RouteLeg* g, int32_t leg, GdPoint start, int32_t startSegment)
{
    l->startPoint = start;
    l->startSegment = startSegment;
    l->endFoot = GdPoint{g->endFoot.x, g->endFoot.y};
    l->endSegment = g->endSegment;
    l->startNode = (int16_t)(g->word & 0xFFFFu);
    l->leg = (int16_t)leg;
    l->entryCount = 0;
}

// The entry of route point i of a leg, `used` metres of its link: the time is the link's
// length over its speed (60 km/h when the map gives none), in tenths of a second.
int32_t MakeEntry(MapDataStore* store, const RoutePoint* p, int32_t i, int32_t used, RoadLinkInfo* scratch,
                  JunctionEntry* e)
{
    if (qdx_gd_ReadRoadLink(store, p->tile, p->link, scratch) != 0) return -1;
    const int32_t kmh = scratch->speedKmh ? (int32_t)scratch->speedKmh : 60;
    e->link = p->link;
    e->direction = qdx_rp_PointReversed(p) ? 1 : 0;
    e->point = (int16_t)i;
    e->endNode = p->node;
    e->tile = p->tile;
    e->length = used;
    e->time = used * 36 / kmh;
    return 0;
}

// The last entry of the junction lists: its leg, or -1 when they are empty.
int32_t LastListLeg(const JunctionLists* j)
{
    for (int32_t l = j->count - 1; l >= 0; l--)
        if (j->legs[l].entryCount > 0) return l;
    return -1;
}

// Drops the lists' entries up to and including maneuver m's incoming link; the legs before
// its leg are left entirely behind.
void DropThrough(JunctionLists* j, const Maneuver& m)
{
    if (m.leg < 0 || m.leg >= j->count) return;
    LegJunctionList& l = j->legs[m.leg];
    int32_t at = -1;
    for (int32_t e = 0; e < l.entryCount && at < 0; e++)
        if (l.entries[e].point == m.routePoint && l.entries[e].link == (uint16_t)m.incomingLink &&
            l.entries[e].tile == m.incomingTile)
            at = e;
    if (at < 0) return;
    for (int32_t a = 0; a < m.leg; a++) j->legs[a].entryCount = 0;
    std::memmove(&l.entries[0], &l.entries[at + 1], sizeof(JunctionEntry) * (size_t)(l.entryCount - at - 1));
    l.entryCount = (int16_t)(l.entryCount - at - 1);
}

// Where a window built again at the vehicle begins: the junction just behind it, for the
// merging of the first turn ahead, and whether it starts on a roundabout's ring.
struct WindowStart {
    Maneuver behind;
    bool haveBehind;
    bool onRing;
};

// Adds maneuver m behind `prev` (the work list's last, else the window's last, else the
// junction behind a fresh window): merged into it when the two read as one turn.
void Append(MapDataStore* store, const PlannedRoute* route, Maneuver* work, int32_t* workCount, int32_t cap,
            Maneuver* prev, const Maneuver& m, bool first, WindowStart* ws)
{
    if (*workCount >= cap) return;
    if (prev && qdx_gd_MergeCloseManeuvers(store, route, prev, &m)) return;
    // On the ring: its exit was told with the entry (its number), not again.
    if (first && ws && ws->onRing && m.type == 5 && (m.subType & 0xFu) == 4) return;
    // Leaving a roundabout just entered is told by the entry already (its exit number).
    if (prev && !(ws && prev == &ws->behind) && m.type == 5 && (m.subType & 0xFu) == 4 && prev->type == 4 &&
        (prev->subType & 0xFu) == 4) {
        prev->outgoingLink = m.outgoingLink;
        prev->outgoingTile = m.outgoingTile;
        std::memcpy(prev->nameAhead, m.nameAhead, sizeof prev->nameAhead);
        return;
    }
    Maneuver& slot = work[(*workCount)++];
    slot = m;
    slot.spacing = prev && !(ws && prev == &ws->behind) ? m.distance - prev->distance : m.distance;
}

// The step of a junction that carries its maneuver: the first that really turns, else the
// one that deviates most from straight on (the first of equals).
int32_t TurningStep(const JunctionStep* steps, int32_t count)
{
    for (int32_t k = 0; k < count; k++)
        if (steps[k].turnAngle >= 61 && steps[k].turnAngle <= 299) return k;
    int32_t best = 0, most = -1;
    for (int32_t k = 0; k < count; k++) {
        const int32_t a = steps[k].turnAngle, off = a > 180 ? 360 - a : a;
        if (off > most) {
            most = off;
            best = k;
        }
    }
    return best;
}

// A route-point maneuver at the end of leg l (route point i, its last), `metres` and
// `seconds` from the vehicle.
Maneuver RoutePointManeuver(const PlannedRoute* route, int32_t l, int32_t i, int32_t metres, int32_t seconds)
{
    const RouteLeg* leg = &route->legs[l];
    const RoutePoint* p = &leg->points[i];
    Maneuver m{};
    m.node = -1;
    m.type = GD_MANEUVER_ROUTE_POINT;
    m.subType = (uint16_t)(l == route->legCount - 1 ? 0 : l + 1);
    m.exitClass = m.turnCode = 7;
    m.point = GdPoint{leg->endFoot.x, leg->endFoot.y};
    m.incomingLink = m.outgoingLink = p->link;
    m.incomingTile = m.outgoingTile = p->tile;
    m.announce = 1;
    m.leg = (int16_t)l;
    m.routePoint = (int16_t)i;
    m.distance = metres;
    m.time = (int16_t)std::min(seconds, 32767);
    return m;
}

// The window's walk: drops `drop` passed maneuvers and walks on from the end of the junction
// lists until three are held, then counts the rest of the route. The new links go into the
// work copy of the lists and join them only when the walk succeeded. `ws` is given for a
// window built again at the vehicle.
int32_t ExtendWindow(GuidanceState* gd, MapDataStore* store, const PlannedRoute* route, int32_t drop,
                     WindowStart* ws)
{
    GuidanceOutput& out = gd->output;
    JunctionLists& lists = gd->junctions;
    // What the route-point pass added beyond the lists is made again below.
    if (out.count > gd->windowCount) {
        for (int32_t k = gd->windowCount; k < GD_MAX_MANEUVERS; k++) out.maneuvers[k] = Maneuver{};
        out.count = gd->windowCount;
    }
    if (drop > gd->windowCount) return GD_FAILED;
    if (gd->windowCount > 0 && IsDestination(out.maneuvers[gd->windowCount - 1])) {
        if (drop >= gd->windowCount) return 4;
        if (drop <= 0) return GD_FOLLOWED;
        DropThrough(&lists, out.maneuvers[drop - 1]);
        std::memmove(&out.maneuvers[0], &out.maneuvers[drop], sizeof(Maneuver) * (size_t)(gd->windowCount - drop));
        for (int32_t k = gd->windowCount - drop; k < GD_MAX_MANEUVERS; k++) out.maneuvers[k] = Maneuver{};
        gd->windowCount -= drop;
        out.count = gd->windowCount;
        return GD_FOLLOWED;
    }
    int32_t L = LastListLeg(&lists);
    if (L < 0) return GD_FAILED;
    const LegJunctionList& tail = lists.legs[L];
    int32_t i = tail.entries[tail.entryCount - 1].point;
    if (!PointAt(route, L, i)) return GD_FAILED;
    const NaviContext* ctx = qdx_md_GetNaviContext();
    // The reach of the walk is counted from the vehicle while it is on the route, else from
    // where the lists begin (the route's start after a reset).
    const CurrentPosition* pos = ctx ? ctx->position : nullptr;
    const bool placed = pos && qdx_loc_MatchClass(pos) == LOC_CLASS_MATCHED && qdx_loc_RouteRelation(pos) == 1;
    const int32_t v = gd->vehicle.leg >= 0 && gd->vehicle.leg < GD_LEGS ? gd->vehicle.leg : L;
    const GdPoint vehicle = placed ? GdPoint{pos->x, pos->y} : lists.legs[v].startPoint;
    RoadLinkInfo* scratch = &gd->scratch[3];
    if (qdx_gd_ReadRoadLink(store, PointAt(route, L, i)->tile, PointAt(route, L, i)->link, scratch) != 0)
        return GD_FAILED;
    const bool fastRoad = qdx_gd_LinkSpeedClass(scratch->speedKmh, scratch->fast) == 3;

    JunctionLists& built = gd->building;
    ClearLists(&built);
    built.count = (int16_t)route->legCount;
    built.legs[L].leg = (int16_t)L;
    Maneuver work[GD_MAX_MANEUVERS];
    int32_t made = 0;
    const int32_t kept = gd->windowCount - drop;
    const int32_t need = GD_WINDOW - kept;
    Maneuver* last = gd->windowCount > 0 ? &out.maneuvers[gd->windowCount - 1]
                     : ws && ws->haveBehind ? &ws->behind
                                            : nullptr;
    auto prev = [&]() { return made > 0 ? &work[made - 1] : last; };
    int32_t D = gd->trackedDistance, T = gd->trackedTime;
    int32_t endOffset = gd->endOffset;
    bool routeEnd = false;
    gd->stepCount = 0;
    auto full = [&](int32_t leg) {
        return lists.legs[leg].entryCount + built.legs[leg].entryCount >= GD_JUNCTION_ENTRIES;
    };
    while (made < need) {
        const RouteLeg* g = &route->legs[L];
        const int32_t n = qdx_rp_LegPointCount(g);
        const RoutePoint* p = &g->points[i];
        if (i == n - 1) {
            // The leg's end: a via point or the destination.
            const RoutePoint* q = PointAt(route, L + 1, 0);
            if (q && (q->link != p->link || q->tile != p->tile)) {
                // The legs meet at a node (a via point on a junction): the junction there is
                // judged as any other, or its turn would go untold. It comes before the via
                // point, so that its prompts are the ones given and name the via point after
                // the turn; both are passed on the same link, and are made here together so
                // that a walk resumed at this link never judges the junction twice.
                Maneuver turn;
                if (qdx_gd_ClassifyJunctionAcross(store, route, L, i, i, &turn) == 0) {
                    turn.distance = D;
                    turn.time = (int16_t)std::min(T, 32767);
                    Append(store, route, work, &made, GD_MAX_MANEUVERS, prev(), turn, made == 0, ws);
                }
            }
            Maneuver m = RoutePointManeuver(route, L, i, D, T);
            gd->legRemainingDistance[L] = D;
            gd->legRemainingTime[L] = T;
            Append(store, route, work, &made, GD_MAX_MANEUVERS, prev(), m, made == 0, ws);
            if (L + 1 >= route->legCount || !q) {
                if (L + 1 >= route->legCount) {
                    out.remainingDistance = D;
                    out.remainingTime = T;
                }
                routeEnd = true;
                break;
            }
            L++;
            i = 0;
            gd->stepCount = 0;
            const RouteLeg* h = &route->legs[L];
            BeginList(&built.legs[L], h, L, GdPoint{h->startFoot.x, h->startFoot.y}, h->startSegment);
            JunctionEntry e{};
            const int32_t used = qdx_gd_LegPointUsedMetres(h, 0, qdx_rp_LegPointCount(h));
            if (MakeEntry(store, q, 0, used, scratch, &e) != 0) return GD_FAILED;
            built.legs[L].entries[built.legs[L].entryCount++] = e;
            D += used;
            T += RoundedSeconds(e.time);
            endOffset = 0;
            continue;
        }
        // Far from the vehicle the window reads no more junctions (it finishes one it is
        // crossing); a full list stops it too.
        const bool far = std::abs(p->nodeX - vehicle.x) >= GD_WINDOW_REACH_X ||
                         std::abs(p->nodeY - vehicle.y) >= GD_WINDOW_REACH_Y;
        if ((gd->stepCount == 0 && far && qdx_rp_PointLengthMetres(p) > 30) || full(L)) break;
        // This link's step: the link is at hand from the step before (the next link read
        // there), else it is read; the next link is read into `scratch` with its entry.
        RoadLinkInfo* here = &gd->scratch[2];
        if (scratch->tile == p->tile && scratch->link == p->link)
            *here = *scratch;
        else if (qdx_gd_ReadRoadLink(store, p->tile, p->link, here) != 0)
            return GD_FAILED;
        const RoutePoint* q = &g->points[i + 1];
        JunctionEntry e{};
        const int32_t used = qdx_gd_LegPointUsedMetres(g, i + 1, n);
        if (MakeEntry(store, q, i + 1, used, scratch, &e) != 0) return GD_FAILED;
        JunctionStep& step = gd->steps[gd->stepCount++];
        step = JunctionStep{};
        step.node = p->node;
        step.link = (int16_t)p->link;
        step.tile = p->tile;
        step.nextLink = q->link;
        int32_t angle = 0;
        qdx_gd_TurnAngle(here, qdx_rp_PointReversed(p), scratch, qdx_rp_PointReversed(q), &angle, &step.turnClass,
                         nullptr);
        step.turnAngle = (int16_t)angle;
        step.distance = D;
        step.time = T;
        step.nodePosition = GdPoint{p->nodeX, p->nodeY};
        step.leg = (int16_t)L;
        step.point = (int16_t)i;
        // A junction of ten links with no way out found ends the walk, its links unlisted.
        if (gd->stepCount >= GD_JUNCTION_STEPS) break;
        // Links inside a junction carry the turn on: it is told where the route leaves them.
        bool internal = scratch->kind == GD_LINK_KIND_INTERNAL;
        if (!internal) {
            Maneuver m;
            const int32_t rc = qdx_gd_ClassifyJunctionAcross(store, route, L, gd->steps[0].point, i, &m);
            if (rc == 9 && qdx_rp_PointLengthMetres(q) <= GD_INTERNAL_METRES) {
                // The route's way on is not among the node's exits: a short link is taken as
                // part of the junction, so that the next node decides.
                internal = true;
            } else if (rc == 0) {
                const JunctionStep& at = gd->steps[TurningStep(gd->steps, gd->stepCount)];
                m.node = at.node;
                m.point = at.nodePosition;
                m.incomingLink = at.link;
                m.incomingTile = at.tile;
                m.outgoingLink = at.nextLink;
                m.outgoingTile = g->points[at.point + 1].tile;
                m.distance = at.distance;
                m.time = (int16_t)std::min(at.time, 32767);
                m.leg = at.leg;
                m.routePoint = at.point;
                Append(store, route, work, &made, GD_MAX_MANEUVERS, prev(), m, made == 0, ws);
            }
        }
        if (!internal) gd->stepCount = 0;
        built.legs[L].entries[built.legs[L].entryCount++] = e;
        D += used;
        T += RoundedSeconds(e.time);
        endOffset += used;
        i++;
    }
    gd->trackedDistance = D;
    gd->trackedTime = T;
    gd->endOffset = endOffset;

    // The work copy joins the lists, and the passed maneuvers make way for the new ones.
    lists.count = (int16_t)route->legCount;
    for (int32_t l = 0; l < lists.count && l < GD_LEGS; l++) {
        LegJunctionList& to = lists.legs[l];
        const LegJunctionList& from = built.legs[l];
        if (from.entryCount == 0) continue;
        if (to.entryCount == 0) {
            const int16_t keepCount = 0;
            to = from;
            to.entryCount = keepCount;
        }
        std::memcpy(&to.entries[to.entryCount], &from.entries[0], sizeof(JunctionEntry) * (size_t)from.entryCount);
        to.entryCount = (int16_t)(to.entryCount + from.entryCount);
    }
    for (int32_t l = lists.count; l < GD_LEGS; l++) lists.legs[l].entryCount = 0;
    if (drop > 0) {
        DropThrough(&lists, out.maneuvers[drop - 1]);
        std::memmove(&out.maneuvers[0], &out.maneuvers[drop], sizeof(Maneuver) * (size_t)kept);
    }
    for (int32_t k = 0; k < made && kept + k < GD_MAX_MANEUVERS; k++) out.maneuvers[kept + k] = work[k];
    gd->windowCount = std::min(kept + made, (int32_t)GD_MAX_MANEUVERS);
    for (int32_t k = gd->windowCount; k < GD_MAX_MANEUVERS; k++) out.maneuvers[k] = Maneuver{};
    out.count = gd->windowCount;
    if (routeEnd) {
        // A leg cut short (a damaged saved route): the route ends with the last leg read.
        if (L + 1 < route->legCount) {
            out.remainingDistance = D;
            out.remainingTime = T;
        }
        return GD_FOLLOWED;
    }

    // The rest of the route beyond the lists: its route points while the window is short,
    // on a fast road the next interchange for the look-ahead slot (and the destination
    // there when none comes first), and the remaining distance and time to the end.
    enum { LOOK_IDLE, LOOK_ON, LOOK_FOUND, LOOK_DONE } look = LOOK_IDLE;
    auto armLook = [&]() {
        if (look != LOOK_IDLE || out.count < GD_WINDOW) return;
        bool six = false;
        for (int32_t k = 0; k < out.count; k++) six = six || out.maneuvers[k].type == 6;
        look = fastRoad && !six ? LOOK_ON : LOOK_DONE;
    };
    armLook();
    Maneuver ahead6{};
    int32_t D2 = D, T2 = T;
    for (;;) {
        const RouteLeg* g = &route->legs[L];
        const int32_t n = qdx_rp_LegPointCount(g);
        if (!g->points || i >= n) break;
        const RoutePoint* p = &g->points[i];
        if (i == n - 1) {
            if (look == LOOK_ON) look = LOOK_DONE;
            gd->legRemainingDistance[L] = D2;
            gd->legRemainingTime[L] = T2;
            const bool lastLeg = L == route->legCount - 1;
            if (out.count < GD_WINDOW || (lastLeg && out.count < GD_MAX_MANEUVERS && look != LOOK_FOUND)) {
                Maneuver m = RoutePointManeuver(route, L, i, D2, T2);
                m.spacing = out.count > 0 ? D2 - out.maneuvers[out.count - 1].distance : D2;
                out.maneuvers[out.count++] = m;
                armLook();
            }
            if (lastLeg || !PointAt(route, L + 1, 0)) break;
            L++;
            i = 0;
            const RouteLeg* h = &route->legs[L];
            const int32_t used = qdx_gd_LegPointUsedMetres(h, 0, qdx_rp_LegPointCount(h));
            const RoutePoint* q = &h->points[0];
            const int32_t len = (int32_t)qdx_rp_PointLengthMetres(q);
            D2 += used;
            T2 += RoundedSeconds(len > 0 ? PointTime(q) * used / len : 0);
            continue;
        }
        if (look == LOOK_ON) {
            RoadLinkInfo* k = &gd->scratch[3];
            const bool far = std::abs(p->nodeX - vehicle.x) >= GD_WINDOW_REACH_X ||
                             std::abs(p->nodeY - vehicle.y) >= GD_WINDOW_REACH_Y;
            if (far || qdx_gd_ReadRoadLink(store, p->tile, p->link, k) != 0 ||
                qdx_gd_LinkSpeedClass(k->speedKmh, k->fast) != 3) {
                look = LOOK_DONE;
            } else if (((p->flags >> RP_POINT_NODE_KIND_SHIFT) & 0xFu) == MDB_NODE_KIND_INTERCHANGE) {
                Maneuver m;
                if (qdx_gd_ClassifyJunction(store, route, L, i, &m) == 0 && m.type == 6) {
                    m.distance = D2;
                    m.time = (int16_t)std::min(T2, 32767);
                    m.spacing = m.distance - out.maneuvers[out.count - 1].distance;
                    ahead6 = m;
                    look = LOOK_FOUND;
                }
            }
        }
        const RoutePoint* q = &g->points[i + 1];
        const int32_t used = qdx_gd_LegPointUsedMetres(g, i + 1, n);
        const int32_t len = (int32_t)qdx_rp_PointLengthMetres(q);
        D2 += used;
        T2 += RoundedSeconds(len > 0 ? PointTime(q) * used / len : 0);
        i++;
    }
    if (look == LOOK_FOUND && out.count == GD_WINDOW) out.maneuvers[GD_LOOK_AHEAD_SLOT] = ahead6;
    out.remainingDistance = D2;
    out.remainingTime = T2;
    return GD_FOLLOWED;
}

// Metres of the vehicle's link ahead of the position, scaled to the link's stored length.
int32_t AheadOnLink(MapDataStore* store, const CurrentPosition* pos, const RoutePoint* p, GuidanceState* gd)
{
    RoadLinkInfo* l = &gd->scratch[3];
    if (qdx_gd_ReadRoadLink(store, p->tile, p->link, l) != 0) return -1;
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

// Whether the vehicle drives route link (tile, link) in the route's direction: its own
// link, or on a route planned on level 2 the level-2 link that matching names for it.
bool VehicleOn(const CurrentPosition* pos, int32_t tile, uint16_t link, bool reversed, int32_t level, int32_t upperTile,
               int32_t upperLink)
{
    const bool forward = (pos->flags & LOC_POS_FORWARD) != 0;
    const bool forward2 = (pos->flags & LOC_POS_FORWARD_L2) != 0;
    if (tile == pos->tile && link == pos->link && reversed != forward) return true;
    return level == 2 && upperLink > 0 && tile == upperTile && link == upperLink && reversed != forward2;
}

void UpperLink(const CurrentPosition* pos, int32_t* tile, int32_t* link)
{
    *link = pos->linkLevel2 > 0 ? pos->linkLevel2 : -1;
    *tile = *link > 0 && qdx_mdb_TileLevelOfId(pos->tile) == 1 ? qdx_mdb_TileAtLevel(2, pos->tile, nullptr) : -1;
}

// The route point the vehicle drives, from leg `from` on: its leg and point; false when the
// vehicle is on none of them.
bool qdx_gd_LocateOnRoute(const CurrentPosition* pos, const PlannedRoute* route, int32_t from, int32_t* leg,
                          int32_t* point)
{
    int32_t upperTile = -1, upperLink = -1;
    UpperLink(pos, &upperTile, &upperLink);
    for (int32_t a = from; a < route->legCount && a < (int32_t)RP_MAX_LEGS; a++) {
        const RouteLeg* g = &route->legs[a];
        int32_t c = qdx_rp_LegPointCount(g);
        for (int32_t i = 0; g->points && i < c; i++) {
            const RoutePoint* p = &g->points[i];
            if (VehicleOn(pos, p->tile, p->link, qdx_rp_PointReversed(p), qdx_rp_PointLevel(p), upperTile, upperLink)) {
                *leg = a;
                *point = i;
                return true;
            }
        }
    }
    return false;
}
// Arrival at a via point (its leg is passed) or at the destination (the window is cleared
// and the route finished): GD_ARRIVED, else GD_FOLLOWED.
int32_t Arrive(GuidanceState* gd, NaviContext* ctx, PlannedRoute* route)
{
    GuidanceOutput& out = gd->output;
    if (out.count > 0 && IsRoutePoint(out.maneuvers[0])) {
        const Maneuver& m = out.maneuvers[0];
        if (m.subType != 0 && m.distance < 10 && qdx_rp_LegPassed(&route->legs[m.leg]) == 0) {
            qdx_rp_MarkLegPassed(m.leg);
            RequestRedraw(gd, false);
        }
        if (m.subType == 0 && m.distance < qdx_gd_ArrivalMetres(ctx)) {
            gd->arrival = m;
            gd->arrivalPending = true;
            gd->arrivalReinits = gd->reinits;
            ClearOutput(&out);
            ClearLists(&gd->junctions);
            gd->windowCount = 0;
            // The route is finished, except for the demonstration drive, which may repeat it;
            // the settings, which hold the route state, are saved with the redraw.
            bool demo = ctx->displayOptions && ctx->displayOptions->demoState == 2;
            if (!demo) route->present = 0;
            RequestRedraw(gd, true);
            return GD_ARRIVED;
        }
    }
    return GD_FOLLOWED;
}
}  // namespace

int32_t qdx_gd_RebuildGuidance(int32_t mode)
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd || !ctx) return 1;
    const PlannedRoute* route = qdx_rp_Route();
    if (!route || route->present != 1 || route->legCount < 1) {
        ClearOutput(&gd->output);
        ClearLists(&gd->junctions);
        gd->windowCount = 0;
        return GD_NO_ROUTE;
    }
    int32_t leg = FirstOpenLeg(route);
    if (leg < 0) return GD_FAILED;
    MapDataStore* store = ctx->mapDataStore;
    int32_t point = 0, ahead = 0;
    const RouteLeg* l = &route->legs[leg];
    int32_t n = qdx_rp_LegPointCount(l);
    if (!l->points || n < 1) return GD_FAILED;
    GdPoint start{l->startFoot.x, l->startFoot.y};
    int32_t startSegment = l->startSegment;
    if (mode == 0 && ctx->position) {
        // From the vehicle: its link, from the first open leg on.
        const CurrentPosition* pos = ctx->position;
        if (!qdx_gd_LocateOnRoute(pos, route, leg, &leg, &point)) return GD_FAILED;
        ahead = AheadOnLink(store, pos, &route->legs[leg].points[point], gd);
        if (ahead < 0) return GD_FAILED;
        start = GdPoint{pos->x, pos->y};
        startSegment = pos->segment;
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
    const RouteLeg* g = &route->legs[leg];
    const int32_t count = qdx_rp_LegPointCount(g);
    const RoutePoint* p = &g->points[point];
    const int32_t len = (int32_t)qdx_rp_PointLengthMetres(p);
    // What lies beyond the leg's end foot on its last link is not the route's.
    const int32_t cut = (point == count - 1 && g->endPart > 0 && g->endPart <= len) ? len - g->endPart : 0;
    const int32_t used = std::max(ahead - cut, 0);

    WindowStart ws{};
    ws.haveBehind = point > 0 && qdx_gd_ClassifyJunction(store, route, leg, point - 1, &ws.behind) == 0;
    if (ws.haveBehind) ws.behind.distance = ahead - len;
    RoadLinkInfo* k = &gd->scratch[3];
    JunctionEntry e{};
    if (MakeEntry(store, p, point, used, k, &e) != 0) return GD_FAILED;
    ws.onRing = k->kind == 2;

    ClearOutput(&gd->output);
    ClearLists(&gd->junctions);
    gd->junctions.count = (int16_t)route->legCount;
    BeginList(&gd->junctions.legs[leg], g, leg, start, startSegment);
    gd->junctions.legs[leg].entries[0] = e;
    gd->junctions.legs[leg].entryCount = 1;
    gd->windowCount = 0;
    gd->trackedDistance = used;
    gd->trackedTime = SecondsOn(used, e);
    gd->endOffset = len - used;
    gd->vehicle = GdRoutePlace{(int16_t)leg, (int16_t)point, ahead};
    int32_t rc = ExtendWindow(gd, store, route, 0, &ws);
    if (rc != 0) {
        // Nothing half built is followed: the next fix builds again.
        ClearLists(&gd->junctions);
        gd->windowCount = 0;
        return rc;
    }
    if (mode != 0) {
        gd->publishedDistance = gd->output.remainingDistance;
        gd->publishedTime = gd->output.remainingTime;
    }
    return rc;
}

int32_t qdx_gd_BuildManeuverList(int32_t n)
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd || !ctx) return GD_FAILED;
    if (n <= 0) return 0;
    if (n > GD_WINDOW) n = GD_WINDOW;
    const PlannedRoute* route = qdx_rp_Route();
    if (!route || route->legCount < 1) return GD_NO_ROUTE;
    if (gd->windowCount < n) return GD_FAILED;
    return ExtendWindow(gd, ctx->mapDataStore, route, n, nullptr);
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
        if (out.count > 0 && IsDestination(out.maneuvers[0]) && out.maneuvers[0].distance < qdx_gd_ArrivalMetres(ctx))
            ClearOutput(&out);
        return GD_NOT_ON_ROUTE;
    }
    if (gd->haveLastUpdate && pos->x == gd->lastUpdate.x && pos->y == gd->lastUpdate.y) return GD_FOLLOWED;
    PlannedRoute* route = qdx_rp_Route();
    if (!route || route->present != 1 || route->legCount < 1) return GD_NO_ROUTE;
    MapDataStore* store = ctx->mapDataStore;

    // Place the vehicle in the junction lists, counting the maneuvers whose incoming link
    // it went past.
    JunctionLists& lists = gd->junctions;
    int32_t upperTile = -1, upperLink = -1;
    UpperLink(pos, &upperTile, &upperLink);
    int32_t fromLeg = out.count > 0 ? out.maneuvers[0].leg : 0;
    int32_t k = 0, atLeg = -1, atEntry = -1;
    for (int32_t l = std::max(fromLeg, 0); l < lists.count && l < GD_LEGS && atLeg < 0; l++) {
        const LegJunctionList& j = lists.legs[l];
        const bool passed = l < route->legCount && qdx_rp_LegPassed(&route->legs[l]) != 0;
        for (int32_t e = 0; e < j.entryCount; e++) {
            const JunctionEntry& je = j.entries[e];
            const RoutePoint* p = PointAt(route, l, je.point);
            if (!passed && p &&
                VehicleOn(pos, je.tile, je.link, je.direction == 1, qdx_rp_PointLevel(p), upperTile, upperLink)) {
                atLeg = l;
                atEntry = e;
                break;
            }
            // A turn at a via point's node and the via point arrive over the same link.
            while (k < gd->windowCount) {
                const Maneuver& m = out.maneuvers[k];
                if (!(m.leg == l && m.routePoint == je.point && m.incomingLink == je.link && m.incomingTile == je.tile))
                    break;
                k++;
            }
        }
    }
    if (atLeg < 0 || k > GD_WINDOW || (gd->trackedDistance < 1000 && gd->windowCount < 1)) {
        // Keep the previous output when the vehicle's link or a junction cannot be read.
        GuidanceOutput before = out;
        GdRoutePlace place = gd->vehicle;
        int32_t rc = qdx_gd_RebuildGuidance(0);
        if (rc != 0) {
            out = before;
            gd->vehicle = place;
            return rc;
        }
        // Built again within the arrival distance (a demonstration drive that goes on at
        // the destination): arrived still, rather than the destination shown again.
        return Arrive(gd, ctx, route);
    }
    const JunctionEntry je = lists.legs[atLeg].entries[atEntry];
    const RoutePoint* p = PointAt(route, atLeg, je.point);
    gd->vehicle.leg = (int16_t)atLeg;
    gd->vehicle.point = je.point;

    // What is left of the vehicle's link, less what lies beyond the leg's end foot.
    RoadLinkInfo* link = &gd->scratch[3];
    int32_t ahead = AheadOnLink(store, pos, p, gd);
    if (ahead < 0) return GD_FAILED;
    if (link->kind == 0) std::memcpy(gd->currentRoad, link->name, sizeof gd->currentRoad);
    const RouteLeg* g = &route->legs[atLeg];
    const int32_t len = (int32_t)qdx_rp_PointLengthMetres(p);
    gd->vehicle.metresOnLink = ahead;
    // Just into the first link of the next leg: the via point is told as reached first.
    if (out.count > 0 && atLeg > out.maneuvers[0].leg && len >= 16 && len - ahead >= 0 && len - ahead <= 9)
        return GD_FAILED;
    for (int32_t a = 0; a < atLeg; a++)
        if (qdx_rp_LegPassed(&route->legs[a]) == 0) {
            qdx_rp_MarkLegPassed(a);
            RequestRedraw(gd, false);
        }
    const int32_t n = qdx_rp_LegPointCount(g);
    int32_t metres = ahead;
    if (je.point == n - 1 && g->endPart > 0 && g->endPart <= len) metres = std::max(ahead - (len - g->endPart), 0);
    int32_t seconds = SecondsOn(metres, je);
    const bool destinationHere = k < out.count && IsDestination(out.maneuvers[k]) &&
                                 out.maneuvers[k].incomingLink == je.link && out.maneuvers[k].incomingTile == je.tile;
    if (!destinationHere) {
        for (int32_t l = atLeg; l < lists.count && l < GD_LEGS; l++) {
            const LegJunctionList& j = lists.legs[l];
            for (int32_t e = l == atLeg ? atEntry + 1 : 0; e < j.entryCount; e++) {
                metres += j.entries[e].length;
                seconds += RoundedSeconds(j.entries[e].time);
            }
        }
    }
    const int32_t drivenMetres = gd->trackedDistance - metres;
    const int32_t drivenSeconds = gd->trackedTime - seconds;
    int32_t rc = k > 0 ? ExtendWindow(gd, store, route, k, nullptr) : 0;
    if (rc < 0) return rc;
    for (int32_t m = 0; m < out.count; m++) {
        out.maneuvers[m].distance -= drivenMetres;
        out.maneuvers[m].time = (int16_t)std::max(out.maneuvers[m].time - drivenSeconds, 0);
    }
    if (out.count == GD_WINDOW && out.maneuvers[GD_LOOK_AHEAD_SLOT].type == 6) {
        out.maneuvers[GD_LOOK_AHEAD_SLOT].distance -= drivenMetres;
        out.maneuvers[GD_LOOK_AHEAD_SLOT].time =
            (int16_t)std::max(out.maneuvers[GD_LOOK_AHEAD_SLOT].time - drivenSeconds, 0);
    }
    out.remainingDistance -= drivenMetres;
    out.remainingTime = std::max(out.remainingTime - drivenSeconds, 0);
    gd->trackedDistance -= drivenMetres;
    gd->trackedTime -= drivenSeconds;
    return Arrive(gd, ctx, route);
}

bool qdx_gd_IsArrivalPending()
{
    const GuidanceState* gd = qdx_gd_State();
    return gd && gd->arrivalPending && gd->arrivalReinits == gd->reinits;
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
