// Junction analysis and classification: reads the links that meet at a route node, measures
// each exit's angle against the direction of arrival, and decides whether the route makes a
// maneuver there and of which type.
//
// Angles come from the simplified road shapes (about 30 m from the node), not from the
// stored end headings: those are taken over the first segment only, which at a junction is
// often a metre long and points anywhere. A road that bends hard within its first 20 m (a
// street that hooks into the road it meets) is taken by where it points over those 20 m
// instead: that is the way the driver faces at the junction. Roundabouts (link kind 2) are walked along the
// ring so that the exit number counts the exits the driver passes, and the exit count the
// ring's exits in all.
#include <cstring>

#include "base/navi_context.h"
#include "guidance/gd_internal.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_netlink.h"
#include "mapdata/mdb_topology.h"
#include "routing/rp.h"

namespace {
constexpr double kHeadingUnits = 1050.0;  // about 30 m of shape
// A road whose first 20 m point more than this off its heading over the longer stretch
// bends hard at the junction.
constexpr double kChordMetres = 20.0;
constexpr int32_t kBendDegrees = 40;
constexpr int32_t kTurnBackDegrees = 25;  // a route exit this close to 180 turns back
constexpr int32_t kMaxExits = 16;
constexpr int32_t kRingSteps = 40;

struct JunctionExit {
    int32_t tile, link;
    int32_t angle;       // relative to the direction of arrival, clockwise
    bool drivable;
    bool atEnd;          // the link leaves the node at its second end
    uint8_t kind;
};

int32_t Relative(int32_t heading, int32_t travel) { return ((heading - travel) % 360 + 360) % 360; }

// Travel direction when arriving at the node over route point p.
int32_t ArrivalHeading(const RoadLinkInfo* l, const RoutePoint* p)
{
    // Driven against the stored order, the link is left at its first end.
    bool reversed = qdx_rp_PointReversed(p);
    return (qdx_gd_HeadingOut(l, !reversed) + 180) % 360;
}
int32_t DepartureHeading(const RoadLinkInfo* l, const RoutePoint* p)
{
    return qdx_gd_HeadingOut(l, qdx_rp_PointReversed(p));
}

// The exits at a node, the arriving link among them; count or -1.
int32_t qdx_gd_CollectJunctionExits(MapDataStore* store, int32_t tile, int32_t node, int32_t travel, JunctionExit* out,
                                    RoadLinkInfo* scratch)
{
    NodeLinkEntry list[kMaxExits];
    int32_t n = 0;
    if (qdx_mdb_GetNodeLinks(store, tile, node, kMaxExits, &n, list) != MDB_OK) return -1;
    int32_t k = 0;
    for (int32_t i = 0; i < n; i++) {
        if (qdx_gd_ReadRoadLink(store, list[i].tile, list[i].link, scratch) != 0) return -1;
        bool atEnd = list[i].entryFlag == 1;
        JunctionExit& e = out[k++];
        e.tile = list[i].tile;
        e.link = list[i].link;
        e.kind = scratch->kind;
        e.atEnd = atEnd;
        e.angle = Relative(qdx_gd_HeadingOut(scratch, atEnd), travel);
        uint8_t ow = list[i].dirBits;
        e.drivable = ow == MDB_ONEWAY_BOTH || (atEnd ? ow == MDB_ONEWAY_BACKWARD : ow == MDB_ONEWAY_FORWARD);
    }
    return k;
}

// Heading from the node to the point `metres` along a link's shape (its far end when the link
// is shorter), the link leaving the node at its first end (atEnd false) or its second.
int32_t ChordHeading(const RoadLinkInfo* l, bool atEnd, double metres)
{
    const int32_t n = l->pointCount;
    if (n < 2) return 0;
    auto at = [&](int32_t k) { return l->points[atEnd ? n - 1 - k : k]; };
    const GdPoint node = at(0);
    GdPoint to = at(n - 1);
    double walked = 0;
    for (int32_t k = 1; k < n; k++) {
        const GdPoint a = at(k - 1), b = at(k);
        const double d = qdx_geo_Distance(a.x, a.y, b.x, b.y);
        if (walked + d >= metres && d > 0) {
            const double t = (metres - walked) / d;
            to = GdPoint{(int32_t)(a.x + (b.x - a.x) * t), (int32_t)(a.y + (b.y - a.y) * t)};
            break;
        }
        walked += d;
    }
    return qdx_gd_HeadingOf(to.x - node.x, to.y - node.y);
}

// Which of two branches of a fork lies on the right: 1 when the route's, 0 when the other's,
// -1 when their first metres cannot tell. Two branches that part and then run on side by side
// have nearly the same heading over their first tens of metres; where they lie, left or
// right of each other, shows in how they leave the node. Branches whose headings differ by
// kForkSideDegrees or more lie as their headings say.
constexpr double kForkSideMetres = 15.0;
constexpr int32_t kForkSideDegrees = 30;
int32_t RouteBranchOnTheRight(const RoadLinkInfo* route, bool routeAtEnd, const RoadLinkInfo* other, bool otherAtEnd)
{
    const int32_t r = ChordHeading(route, routeAtEnd, kForkSideMetres);
    const int32_t o = ChordHeading(other, otherAtEnd, kForkSideMetres);
    const int32_t d = ((r - o) % 360 + 540) % 360 - 180;  // clockwise from the other branch
    return d > 0 ? 1 : d < 0 ? 0 : -1;
}

void qdx_gd_CopyName(uint16_t* to, const uint16_t* from) { std::memcpy(to, from, sizeof(uint16_t) * GD_TEXT_CHARS); }

// The links at a ring node that leave the ring and can be driven away from it; -1 when the
// node's links cannot be read.
int32_t OffRingExits(MapDataStore* store, int32_t tile, int32_t node, RoadLinkInfo* scratch)
{
    NodeLinkEntry list[kMaxExits];
    int32_t c = 0, exits = 0;
    if (qdx_mdb_GetNodeLinks(store, tile, node, kMaxExits, &c, list) != MDB_OK) return -1;
    for (int32_t i = 0; i < c; i++) {
        if (qdx_gd_ReadRoadLink(store, list[i].tile, list[i].link, scratch) != 0) return -1;
        bool atEnd = list[i].entryFlag == 1;
        uint8_t ow = list[i].dirBits;
        bool out = ow == MDB_ONEWAY_BOTH || (atEnd ? ow == MDB_ONEWAY_BACKWARD : ow == MDB_ONEWAY_FORWARD);
        if (scratch->kind != 2 && out) exits++;
    }
    return exits;
}

// Walks the roundabout from the route point entering it: the exit the route takes (1..),
// the ring's exits in all (at most 13) and the route point that leaves it.
// `arrival` is the route point that arrives at the ring: the one before `enter`, or the
// previous leg's last where a via point lies on the ring's entry node.
bool qdx_gd_CountRoundaboutExits(MapDataStore* store, const RouteLeg* leg, int32_t enter, const RoutePoint* arrival,
                                 int32_t* number, int32_t* total, int32_t* leave, RoadLinkInfo* scratch)
{
    int32_t n = qdx_rp_LegPointCount(leg), exits = 0;
    int32_t j = enter;
    for (; j < n; j++) {
        if (qdx_gd_ReadRoadLink(store, leg->points[j].tile, leg->points[j].link, scratch) != 0) return false;
        if (scratch->kind != 2) break;
        // Off-ring drivable links at the node where this ring link is left.
        const int32_t k = OffRingExits(store, leg->points[j].tile, leg->points[j].node, scratch);
        if (k < 0) return false;
        exits += k;
    }
    if (j >= n) return false;  // the leg ends on the ring: no exit to name
    *number = exits;
    *leave = j;
    // On round the rest of the ring back to the entry, over ring links only.
    int32_t entryNodeTile = arrival ? arrival->tile : leg->points[enter].tile;
    int32_t entryNode = arrival ? arrival->node : -1;
    int32_t tile = leg->points[j - 1].tile, node = leg->points[j - 1].node;
    int32_t fromLink = leg->points[j - 1].link, more = 0;
    // The road the route came in by is an exit of the ring too (when it can be driven away
    // from it), counted on arriving back at its node, unless the route leaves there.
    const bool leavesAtEntry = tile == entryNodeTile && node == entryNode;
    for (int32_t step = 0; step < kRingSteps && exits + more < 13; step++) {
        NodeLinkEntry list[kMaxExits];
        int32_t c = 0;
        if (qdx_mdb_GetNodeLinks(store, tile, node, kMaxExits, &c, list) != MDB_OK) break;
        int32_t next = -1;
        for (int32_t i = 0; i < c; i++) {
            if (qdx_gd_ReadRoadLink(store, list[i].tile, list[i].link, scratch) != 0) return false;
            bool atEnd = list[i].entryFlag == 1;
            uint8_t ow = list[i].dirBits;
            bool out = ow == MDB_ONEWAY_BOTH || (atEnd ? ow == MDB_ONEWAY_BACKWARD : ow == MDB_ONEWAY_FORWARD);
            if (scratch->kind == 2 && out && list[i].link != (uint16_t)fromLink) next = i;
            if (step > 0 && scratch->kind != 2 && out) more++;
        }
        if (next < 0) break;
        if (qdx_gd_ReadRoadLink(store, list[next].tile, list[next].link, scratch) != 0) return false;
        fromLink = list[next].link;
        tile = list[next].tile;
        node = list[next].entryFlag == 1 ? scratch->startNode : scratch->endNode;
        if (tile == entryNodeTile && node == entryNode) {
            const int32_t k = leavesAtEntry ? 0 : OffRingExits(store, tile, node, scratch);
            if (k > 0) more += k;
            break;
        }
    }
    *total = exits + more;
    if (*total > 13) *total = 13;
    return true;
}
}  // namespace

int32_t qdx_gd_ReadRoadLink(MapDataStore* store, int32_t tile, int32_t link, RoadLinkInfo* out)
{
    if (!store || !out || link < 1) return -1;
    MdbNetworkLink info{};
    int32_t count = GD_SHAPE_POINTS;
    GeoPoint pts[GD_SHAPE_POINTS];
    uint16_t name[GD_TEXT_CHARS]{};
    if (qdx_mdb_ReadNetworkLink(store, tile, link, &info, pts, &count, name, GD_TEXT_CHARS - 1) != 0) return -1;
    if (count < 1) return -1;
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(store, tile, MDB_KIND_TOPOLOGY, &v) != MDB_OK) return -1;
    RoadTopology topo;
    TopoLink tl{};
    bool ok = v.block && qdx_mdb_ReadRoadTopology(&v, tile, &topo) && qdx_mdb_TopoLinkAt(&topo, (uint32_t)link, &tl);
    qdx_mdb_ReleaseTileLayer(store, &v);
    if (!ok) return -1;
    out->tile = tile;
    out->link = link;
    out->roadClass = (uint8_t)(tl.attr & 7u);
    out->kind = (uint8_t)(tl.length & 0xFu);
    out->fast = (tl.length & 0x10u) != 0 && out->roadClass == MDB_CLASS_MOTORWAY;
    out->classNibble = (uint8_t)(info.extraFlags & 0xFu);
    out->speedKmh = tl.length >> 24;
    out->lengthM = (tl.length >> 5) & 0x7FFFFu;
    out->oneway = (uint8_t)(tl.dir & 3u);
    out->startNode = info.startNode;
    out->endNode = info.endNode;
    std::memcpy(out->name, name, sizeof name);
    out->name[GD_TEXT_CHARS - 1] = 0;
    out->pointCount = count;
    for (int32_t i = 0; i < count; i++) out->points[i] = GdPoint{pts[i].x, pts[i].y};
    return 0;
}

int32_t qdx_gd_HeadingOut(const RoadLinkInfo* l, bool atEnd)
{
    const int32_t along = qdx_gd_ShapeHeading(l->points, l->pointCount, atEnd ? 1 : 0, kHeadingUnits);
    const int32_t chord = ChordHeading(l, atEnd, kChordMetres);
    int32_t d = along - chord;
    if (d < 0) d = -d;
    if (d > 180) d = 360 - d;
    return d > kBendDegrees ? chord : along;
}

void qdx_gd_TurnAngle(const RoadLinkInfo* in, bool inReversed, const RoadLinkInfo* out, bool outReversed,
                      int32_t* angle, int32_t* cls, int32_t* overHalf)
{
    const int32_t travel = (qdx_gd_HeadingOut(in, !inReversed) + 180) % 360;
    const int32_t a = Relative(qdx_gd_HeadingOut(out, outReversed), travel);
    if (angle) *angle = a;
    if (cls) *cls = qdx_gd_TurnClass(a);
    if (overHalf) *overHalf = a > 180 ? 1 : 0;
}

int32_t qdx_gd_ClassifyJunction(MapDataStore* store, const PlannedRoute* route, int32_t legIndex, int32_t point,
                                Maneuver* m)
{
    return qdx_gd_ClassifyJunctionAcross(store, route, legIndex, point, point, m);
}

int32_t qdx_gd_ClassifyJunctionAcross(MapDataStore* store, const PlannedRoute* route, int32_t legIndex,
                                      int32_t from, int32_t point, Maneuver* m)
{
    const RouteLeg* leg = &route->legs[legIndex];
    const int32_t count = qdx_rp_LegPointCount(leg);
    if (from < 0 || from > point || point >= count) return -1;
    // The route leaves the junction on the leg's next point, or, at the leg's last point (a
    // via point on the junction's node), on the next leg's first: `ahead` is the leg it goes
    // on in, from point `first`.
    const RouteLeg* ahead = leg;
    int32_t first = point + 1;
    if (first >= count) {
        if (legIndex + 1 >= route->legCount || legIndex + 1 >= (int32_t)RP_MAX_LEGS) return -1;
        ahead = &route->legs[legIndex + 1];
        if (!ahead->points || qdx_rp_LegPointCount(ahead) < 1) return -1;
        first = 0;
    }
    // `in` arrived at the junction; `last` reaches the node where the route leaves it, whose
    // exits are read (the same link when the junction is one node).
    const RoutePoint* in = &leg->points[from];
    const RoutePoint* last = &leg->points[point];
    const RoutePoint* out = &ahead->points[first];
    // Three links and a dozen exits' shapes: kept off the stack, they are 1.6 kB each.
    GuidanceState* gd = qdx_gd_State();
    if (!gd) return -1;
    RoadLinkInfo* a = &gd->scratch[0];
    RoadLinkInfo* b = &gd->scratch[1];
    RoadLinkInfo* s = &gd->scratch[2];
    if (qdx_gd_ReadRoadLink(store, in->tile, in->link, a) != 0 ||
        qdx_gd_ReadRoadLink(store, out->tile, out->link, b) != 0)
        return -1;
    *m = Maneuver{};
    m->node = last->node;
    m->point = GdPoint{last->nodeX, last->nodeY};
    m->incomingLink = in->link;
    m->incomingTile = in->tile;
    m->outgoingLink = out->link;
    m->outgoingTile = out->tile;
    m->announce = 1;
    m->leg = (int16_t)legIndex;
    m->routePoint = (int16_t)from;
    qdx_gd_CopyName(m->nameBehind, a->name);
    qdx_gd_CopyName(m->nameAhead, b->name);
    int32_t travel = ArrivalHeading(a, in);
    int32_t angle = Relative(DepartureHeading(b, out), travel);
    // A turn back: over tens of metres the road may run back the way the driver came, on
    // either side of it; the side it lies on shows in its first metres.
    if (angle >= 180 - kTurnBackDegrees && angle <= 180 + kTurnBackDegrees) {
        const int32_t first = Relative(ChordHeading(b, qdx_rp_PointReversed(out), kChordMetres), travel);
        if (first >= 100 && first <= 260 && (first > 180) != (angle > 180)) angle = first;
    }
    const uint32_t nodeKind = (last->flags >> RP_POINT_NODE_KIND_SHIFT) & 0xFu;

    // Options of the route state, tested before the junction's shape: a road that changes
    // into or out of road class 1 is told as such, and only with that option a toll station
    // on the way is too (its name is the node's; our maps name no nodes).
    const uint32_t options = qdx_gd_GuidanceOptions(qdx_md_GetNaviContext());
    if (options & GD_OPTION_CLASS1_CHANGE) {
        const bool inOne = a->classNibble == MDB_CLASS_TRUNK, outOne = b->classNibble == MDB_CLASS_TRUNK;
        if (inOne != outOne) {
            m->type = 3;
            m->subType = outOne ? 1 : 0;
            m->exitClass = m->turnCode = qdx_gd_TurnClass(angle);
            return 0;
        }
        if (nodeKind == MDB_NODE_KIND_TOLL && (options & GD_OPTION_TOLL)) {
            m->type = 13;
            m->subType = 0x8004;
            m->exitClass = m->turnCode = qdx_gd_TurnClass(angle);
            return 0;
        }
    }

    if (a->kind == 2 && b->kind == 2) return -1;  // going round the ring
    if (b->kind == 2) {
        int32_t number = 0, total = 0, leave = 0;
        if (!qdx_gd_CountRoundaboutExits(store, ahead, first, last, &number, &total, &leave, s)) return -1;
        RoadLinkInfo* after = s;
        if (qdx_gd_ReadRoadLink(store, ahead->points[leave].tile, ahead->points[leave].link, after) != 0) return -1;
        m->type = 4;
        m->subType = (uint16_t)((((number * 16 + total) & 0xFF) << 8) | 4);
        int32_t change = Relative(DepartureHeading(after, &ahead->points[leave]), travel);
        m->exitClass = m->turnCode = qdx_gd_TurnClass(change);
        qdx_gd_CopyName(m->nameAhead, after->name);
        return 0;
    }
    if (a->kind == 2) {
        m->type = 5;
        m->subType = 4;
        m->exitClass = m->turnCode = qdx_gd_TurnClass(angle);
        return 0;
    }
    JunctionExit exits[kMaxExits];
    int32_t n = qdx_gd_CollectJunctionExits(store, last->tile, last->node, travel, exits, s);
    if (n < 0) return -1;
    const int32_t inSpeed = qdx_gd_LinkSpeedClass(a->speedKmh, a->fast);
    const int32_t outSpeed = qdx_gd_LinkSpeedClass(b->speedKmh, b->fast);
    // A motorway's slip road carries the motorway's fast flag; joining from it still enters.
    const bool entersFastRoad = outSpeed == 3 && b->kind == 0 && (inSpeed != 3 || a->kind == 1);
    if (n <= 2) {
        // Where a slip road simply runs on into the motorway the driver still joins a fast
        // road: told as straight on, there is nothing else to take.
        if (entersFastRoad) {
            m->type = 4;
            m->subType = 0;
            m->exitClass = m->turnCode = 0;
            return 0;
        }
        if (last->link == out->link && last->tile == out->tile &&
            qdx_rp_PointReversed(last) != qdx_rp_PointReversed(out)) {
            m->type = 0;
            m->exitClass = m->turnCode = (angle >= 180) ? 3 : 4;
            return 0;
        }
        return -1;
    }
    int32_t routeExit = -1, drivable = 0;
    for (int32_t i = 0; i < n; i++) {
        bool incoming = exits[i].tile == last->tile && exits[i].link == last->link;
        if (exits[i].tile == out->tile && exits[i].link == out->link && !(incoming && last->link != out->link))
            routeExit = i;
        if (!incoming && exits[i].drivable) drivable++;
    }
    if (routeExit < 0) return 9;
    // Leaving the motorway (onto a ramp or a slower road) and joining one are told as such,
    // before any fork or turn reading of the junction: bit 15 marks the exit as announced.
    if (inSpeed == 3 && a->kind == 0 && (b->kind == 1 || outSpeed != 3)) {
        m->type = 5;
        m->subType = 0x8000;
        m->exitClass = m->turnCode = qdx_gd_TurnClass(angle);
        return 0;
    }
    if (entersFastRoad) {
        m->type = 4;
        m->subType = 0;
        m->exitClass = m->turnCode = qdx_gd_TurnClass(angle);
        // Merging straight on with no other branch close by reads as straight on.
        bool close = false;
        for (int32_t i = 0; i < n; i++) {
            if (i == routeExit || (exits[i].tile == last->tile && exits[i].link == last->link)) continue;
            int32_t d = exits[i].angle - angle;
            if (d < 0) d = -d;
            if (d > 180) d = 360 - d;
            if (d <= 20) close = true;
        }
        if ((angle < 30 || angle > 330) && !close) m->exitClass = m->turnCode = 0;
        return 0;
    }
    // Passing an interchange of the motorway on the motorway itself: the exits there are
    // not taken, but the interchange is told as a landmark ahead.
    const bool onMotorway = inSpeed == 3 && a->kind == 0 && outSpeed == 3 && b->kind == 0;
    if (nodeKind == MDB_NODE_KIND_INTERCHANGE && onMotorway) {
        m->type = 6;
        m->subType = 0;
        m->exitClass = m->turnCode = qdx_gd_TurnClass(angle);
        return 0;
    }
    // The nearest other drivable exit to the route's, in degrees.
    int32_t nearest = 360, nearestAngle = -1;
    for (int32_t i = 0; i < n; i++) {
        if (i == routeExit || !exits[i].drivable) continue;
        if (exits[i].tile == last->tile && exits[i].link == last->link) continue;
        int32_t d = exits[i].angle - angle;
        if (d < 0) d = -d;
        if (d > 180) d = 360 - d;
        if (d < nearest) {
            nearest = d;
            nearestAngle = exits[i].angle;
        }
    }
    bool straight = angle < 30 || angle > 330;
    if (drivable <= 1 && straight) return -1;  // nothing to choose and no turn to speak of
    // Following one named street through a bend or past a side road is no maneuver.
    bool sameName = a->name[0] != 0 && std::memcmp(a->name, b->name, sizeof a->name) == 0;
    if (sameName && straight) return -1;
    // Straight on past branches well off the way (more than 25 degrees) is no maneuver at a
    // crossing. Where one other road meets the route at the node (three exits), the driver
    // is told even when the road runs on nearly straight: its name changes here, and the
    // way on is the one to pick out of two.
    if (straight && nearest > 25 && n > 3) {
        // A fork: the other branch also runs ahead, a little to the other side.
        bool otherAhead = nearestAngle >= 0 && (nearestAngle < 60 || nearestAngle > 300);
        if (!otherAhead || nearest > 60) return -1;
    }
    bool otherAhead = nearestAngle >= 0 && (nearestAngle < 60 || nearestAngle > 300);
    // The other branch nearest the route's, and on which side of it the route's lies.
    int32_t other = -1;
    for (int32_t i = 0; i < n && other < 0; i++)
        if (i != routeExit && exits[i].drivable && exits[i].angle == nearestAngle &&
            !(exits[i].tile == last->tile && exits[i].link == last->link))
            other = i;
    auto signed180 = [](int32_t v) { return v > 180 ? v - 360 : v; };
    bool routeRight = signed180(angle) > signed180(nearestAngle);
    if (other >= 0 && nearest < kForkSideDegrees &&
        qdx_gd_ReadRoadLink(store, exits[other].tile, exits[other].link, s) == 0) {
        const int32_t side = RouteBranchOnTheRight(b, qdx_rp_PointReversed(out), s, exits[other].atEnd);
        if (side >= 0) routeRight = side == 1;
    }
    // Two branches, one of them straight on and the other at least 21 degrees off it: the
    // sign over such a fork names both, the left-hand one first.
    const bool namedFork = drivable == 2 && nearestAngle >= 0 && nearest >= 21 &&
                           (angle <= 10 || angle >= 350 || nearestAngle <= 10 || nearestAngle >= 350);
    auto nameFork = [&]() {
        if (other < 0 || qdx_gd_ReadRoadLink(store, exits[other].tile, exits[other].link, s) != 0) return;
        qdx_gd_CopyName(m->signTexts[0], routeRight ? s->name : b->name);
        qdx_gd_CopyName(m->signTexts[1], routeRight ? b->name : s->name);
        m->forkNames = 2;
        // Bits 8..14 say the arrangement (0x400: one branch runs straight on; 0x100: the
        // route takes the right-hand one), bit 15 that the fork is announced.
        m->subType = (uint16_t)((m->subType & 0xFFu) | 0x8000u | 0x400u | (routeRight ? 0x100u : 0u));
    };
    if ((angle < 45 || angle > 315) && otherAhead && nearest < 60) {
        m->type = 2;
        // Which side the route's branch keeps, against the other branch.
        m->exitClass = routeRight ? 6 : 1;
        m->turnCode = routeRight ? 20 : 21;
        m->subType = 0;
        if (namedFork) nameFork();
        return 0;
    }
    m->type = 0;
    m->subType = (uint16_t)((n << 8) | drivable);
    m->exitClass = m->turnCode = qdx_gd_TurnClass(angle);
    if (namedFork) nameFork();
    return 0;
}

int32_t qdx_gd_MergeCloseManeuvers(MapDataStore* store, const PlannedRoute* route, Maneuver* prev, const Maneuver* next)
{
    if (!store || !route || !prev || !next) return 0;
    if (next->distance - prev->distance >= GD_MERGE_METRES) return 0;
    uint32_t low = next->subType & 0xFu;
    bool flagged = (next->subType & 0x8000u) != 0;
    if (next->type == 5 && low == 0) return 0;
    if (flagged && (low == 3 || low == 5)) return 0;
    if (next->type == 0 && flagged && next->forkNames > 0) return 0;
    if ((prev->type == 4 && (prev->subType & 0xFu) == 3) || (next->type == 4 && low == 3)) return 0;
    // The two turns as one: from the previous maneuver's way in to the next one's way out.
    auto pointOf = [&](int32_t leg, int32_t point) -> const RoutePoint* {
        if (leg < 0 || leg >= route->legCount || leg >= (int32_t)RP_MAX_LEGS || !route->legs[leg].points) return nullptr;
        if (point < 0 || point >= qdx_rp_LegPointCount(&route->legs[leg])) return nullptr;
        return &route->legs[leg].points[point];
    };
    const RoutePoint* in = pointOf(prev->leg, prev->routePoint);
    const RoutePoint* nextIn = pointOf(next->leg, next->routePoint);
    const RoutePoint* out = pointOf(next->leg, next->routePoint + 1);
    GuidanceState* gd = qdx_gd_State();
    if (!in || !out || !nextIn || !gd) return 0;
    RoadLinkInfo* a = &gd->scratch[0];
    RoadLinkInfo* b = &gd->scratch[1];
    RoadLinkInfo* mid = &gd->scratch[2];
    if (qdx_gd_ReadRoadLink(store, in->tile, in->link, a) != 0 ||
        qdx_gd_ReadRoadLink(store, out->tile, out->link, b) != 0 ||
        qdx_gd_ReadRoadLink(store, nextIn->tile, nextIn->link, mid) != 0)
        return 0;
    int32_t c = qdx_gd_TurnClass(Relative(DepartureHeading(b, out), ArrivalHeading(a, in)));
    int32_t cls = prev->exitClass;
    if (c == 4) {
        if (a->name[0] == 0 || std::memcmp(a->name, b->name, sizeof a->name) != 0) return 0;
        cls = 4;
    } else {
        if (next->subType != 0x301 && mid->kind != 4) return 0;
        switch (prev->exitClass) {
        case 0: cls = c; break;
        case 1:
        case 6:
            if (c >= 2 && c <= 5) cls = c;
            break;
        case 2:
        case 5:
            if (c == 3 || c == 4) cls = c;
            break;
        case 3:
        case 4: break;
        default: return 0;
        }
    }
    // A fork keeps its fork code: its prompt is composed from it, and a turn class there
    // would leave it with nothing to say. Its exit class shows the turn of the two together.
    prev->exitClass = cls;
    if (prev->type != 2) prev->turnCode = cls;
    prev->outgoingLink = next->outgoingLink;
    prev->outgoingTile = next->outgoingTile;
    prev->carried = next->carried;
    std::memcpy(prev->nameAhead, next->nameAhead, sizeof prev->nameAhead);
    return 1;
}
