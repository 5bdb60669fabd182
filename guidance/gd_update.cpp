// The guidance entry points: initialisation, the per-fix update with its policy (reset on
// a jump, nothing on a tiny step), the next junction event for the junction view.
//
// The state is the record in the guidance block of the engine context; before start-up has
// allocated it, every entry point does nothing.
#include <cstring>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "guidance/gd_internal.h"
#include "routing/rp.h"

static_assert(sizeof(GuidanceState) <= GD_STATE_SIZE, "the guidance record must fit its fixed block");
static_assert(sizeof(GuidanceOutput) <= 2416, "the published output keeps its size");

namespace {
constexpr int32_t kJump = 10500;   // units (about 300 m): farther is a new start
constexpr int32_t kSmallStep = 50; // units: nearer needs no new walk

// The vehicle's link speed class sets how far ahead the junction view opens.
int32_t ShowDistance(MapDataStore* store, const CurrentPosition* pos, RoadLinkInfo* scratch)
{
    if (!pos || qdx_gd_ReadRoadLink(store, pos->tile, pos->link, scratch) != 0) return 300;
    return qdx_gd_LinkSpeedClass(scratch->speedKmh, scratch->fast) == 1 ? 300 : 500;
}
}  // namespace

GuidanceState* qdx_gd_State()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    return ctx ? ctx->guidance : nullptr;
}

const GuidanceOutput* qdx_gd_Output()
{
    const GuidanceState* gd = qdx_gd_State();
    return gd ? &gd->output : nullptr;
}

uint32_t qdx_gd_GuidanceOptions(const NaviContext* ctx)
{
    if (!ctx || !ctx->routeState) return 0;
    return qdx_core_GetLeU32(reinterpret_cast<const uint8_t*>(ctx->routeState) + GD_ROUTE_STATE_OPTIONS);
}

int32_t qdx_gd_ArrivalMetres(const NaviContext* ctx)
{
    if (!ctx || !ctx->routeState) return GD_ARRIVAL_METRES;
    uint8_t m = reinterpret_cast<const uint8_t*>(ctx->routeState)[GD_ROUTE_STATE_ARRIVAL];
    return m ? (int32_t)m : (int32_t)GD_ARRIVAL_METRES;
}

void qdx_gd_InitGuidance(NaviContext* ctx)
{
    if (!ctx || !ctx->guidance) return;
    if (ctx->routeState) {
        uint8_t* arrival = reinterpret_cast<uint8_t*>(ctx->routeState) + GD_ROUTE_STATE_ARRIVAL;
        if (*arrival == 0) *arrival = GD_ARRIVAL_METRES;
    }
    GuidanceState* gd = ctx->guidance;
    // The mode, the published totals, the itinerary cursor and the counters survive a reset.
    // A fast simulated drive goes on through the cursor by the index of its entries, and its
    // jumps set guidance up anew: begun again past a via point, the cursor would number its
    // entries from there and the drive would lose its place.
    int16_t mode = gd->mode;
    ItineraryCursor itinerary = gd->itinerary;
    int32_t dist = gd->publishedDistance, time = gd->publishedTime;
    uint32_t updates = gd->updates, reinits = gd->reinits, inits = gd->inits + 1;
    bool simulating = gd->simulating;
    GdSimulation sim = gd->sim;
    CurrentPosition saved = gd->savedPosition;
    GuidanceHostView host = gd->host;
    std::memset(static_cast<void*>(gd), 0, sizeof *gd);
    gd->host = host;
    gd->mode = mode;
    gd->publishedDistance = dist;
    gd->publishedTime = time;
    gd->updates = updates;
    gd->reinits = reinits;
    gd->inits = inits;
    gd->simulating = simulating;
    gd->sim = sim;
    gd->savedPosition = saved;
    gd->itinerary = itinerary;
    ctx->guidanceOutput = &gd->output;
    ctx->guidanceOutputSize = 2416;
    // A warning reached or given up on the way before belongs to that way: kept, it would be
    // reported passed, or never found again, wherever the vehicle now is.
    qdx_gd_ResetWarningScan(ctx);
}

void qdx_gd_SetHost(NaviContext* ctx, const GuidanceHostView* view)
{
    if (!ctx || !ctx->guidance) return;
    ctx->guidance->host = view ? *view : GuidanceHostView{};
}

namespace {

// Which event a maneuver raises: 1 a sign (the named branches of a fork), 0 the junction
// view, -1 none. A fork's branch names are on its sign only while it counts as announced
// (bit 15). A motorway fork of two through branches (type 13, low bits 3 or 5) has a sign
// of its own; other type-13 and type-6 maneuvers (a toll station, an interchange passed
// on the motorway) raise nothing. (A named fork may be a turn, our fork type or an
// interchange exit: all three keep their sign, as the branch names are made for them.)
int32_t SignEventKind(const Maneuver* m)
{
    const bool announced = (m->subType & 0x8000u) != 0;
    const uint32_t low = m->subType & 0xFu;
    if (m->forkNames > 0 && announced && (m->type == 0 || m->type == 2 || m->type == 6)) return 1;
    if (m->forkNames > 0 && m->type == 5 && low == 0) return 1;
    if (m->type == 13 && announced && (low == 3 || low == 5)) return 1;
    if (m->type == 13 || m->type == 6) return -1;
    return 0;
}

// The skin's value for the sign's arrangement (bits 8..14 of the sub-type); 0 without one.
int32_t SignCategory(const GuidanceState* gd, const Maneuver* m)
{
    return gd->host.skinValue ? gd->host.skinValue((int32_t)((m->subType >> 8) & 0x7Fu)) : 0;
}

// The incoming road's heading at the node, turned round: the direction of approach,
// counter-clockwise from east as the junction view and the split view's marker turn it up.
// Road shapes give headings clockwise from north, pointing back into the link. 0 when the
// link cannot be read.
int32_t qdx_gd_OppositeRoadHeading(GuidanceState* gd, NaviContext* ctx, const Maneuver* m)
{
    RoadLinkInfo* l = &gd->scratch[0];
    if (qdx_gd_ReadRoadLink(ctx->mapDataStore, m->incomingTile, m->incomingLink, l) != 0) return 0;
    const PlannedRoute* route = qdx_rp_Route();
    bool reversed = false;
    if (route && m->leg >= 0 && m->leg < route->legCount && m->routePoint >= 0 &&
        m->routePoint < qdx_rp_LegPointCount(&route->legs[m->leg]) && route->legs[m->leg].points)
        reversed = qdx_rp_PointReversed(&route->legs[m->leg].points[m->routePoint]);
    return (270 - qdx_gd_HeadingOut(l, !reversed) + 360) % 360;
}

}  // namespace

void qdx_gd_SetSkinValueSource(NaviContext* ctx, int32_t (*skinValue)(int32_t index))
{
    if (ctx && ctx->guidance) ctx->guidance->host.skinValue = skinValue;
}

int32_t qdx_gd_RefreshEventCategory()
{
    GuidanceState* gd = qdx_gd_State();
    if (!gd || gd->output.count <= 0) return -1;
    if (gd->output.event.category != 0) gd->output.event.category = SignCategory(gd, &gd->output.maneuvers[0]);
    return 0;
}

int32_t qdx_gd_BuildNextEvent()
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd || !ctx) return -1;
    GuidanceOutput& out = gd->output;
    if (out.count <= 0) return -1;
    const CurrentPosition* pos = ctx->position;
    if (!pos || qdx_loc_MatchClass(pos) != LOC_CLASS_MATCHED || qdx_loc_RouteRelation(pos) != 1) return 3;
    const Maneuver* m = &out.maneuvers[out.count - 1];
    for (int32_t i = 0; i < out.count; i++)
        if (out.maneuvers[i].announce && (out.maneuvers[i].type != 13 || (out.maneuvers[i].subType & 0x8000u))) {
            m = &out.maneuvers[i];
            break;
        }
    if (m->node == -1 && m->type == GD_MANEUVER_ROUTE_POINT) return -1;
    if (m->distance > ShowDistance(ctx->mapDataStore, pos, &gd->scratch[0])) return -1;
    if (m->distance > 0 && m->node == out.event.node && m->point.x == out.event.point.x &&
        m->point.y == out.event.point.y)
        return 0;
    const int32_t sign = SignEventKind(m);
    if (sign < 0) return -1;
    out.event = GuidanceEvent{};
    out.event.node = m->node;
    out.event.point = m->point;
    out.event.outgoingLink = m->outgoingLink;
    // A sign event has the heading too: with no sign picture to show, its view draws the roads.
    out.event.heading = qdx_gd_OppositeRoadHeading(gd, ctx, m);
    if (sign == 1) {
        out.event.signKind = 2;
        std::memcpy(out.event.signTexts, m->signTexts, sizeof out.event.signTexts);
        out.event.category = SignCategory(gd, m);
        return 0;
    }
    std::memcpy(out.event.name, m->junctionName, sizeof out.event.name);
    return 0;
}

int32_t qdx_gd_UpdateGuidance(int32_t mode)
{
    GuidanceState* gd = qdx_gd_State();
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!gd || !ctx) return 0;
    ++gd->updates;
    if (mode == 1) ++gd->reinits;
    gd->mode = (int16_t)mode;
    if (mode != 0) gd->publishedDistance = gd->publishedTime = 0;
    const CurrentPosition* pos = ctx->position;
    int32_t x = pos ? pos->x : 0, y = pos ? pos->y : 0;
    int32_t dx = x - gd->lastUpdate.x, dy = y - gd->lastUpdate.y;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    if (mode != 0 || dx > kJump || dy > kJump) {
        qdx_gd_InitGuidance(ctx);
        gd->mode = (int16_t)mode;
    }
    bool small = mode == 0 && gd->haveLastUpdate && dx <= kSmallStep && dy <= kSmallStep;
    if (!small) {
        qdx_gd_FollowRoute(mode);
        gd->lastUpdate = GdPoint{x, y};
        gd->haveLastUpdate = true;
    }
    return qdx_gd_BuildNextEvent() == 0 ? 1 : 0;
}

uint32_t qdx_gd_UpdateCount()
{
    const GuidanceState* gd = qdx_gd_State();
    return gd ? gd->updates : 0;
}
uint32_t qdx_gd_ReinitCount()
{
    const GuidanceState* gd = qdx_gd_State();
    return gd ? gd->reinits : 0;
}
