// What driving a link costs, what a turn costs, how far the destination still is, and
// whether a link may be driven out of a node at all; plus marking the avoided links in the
// search words when a tile's topology enters the cache.
//
// Costs are computed in 64 bits and saturated at the 23-bit cost field of the search word:
// a long link with a large factor (or shifted by its avoid level) must never wrap round to
// look cheap.
//
// Turn angles: the topology's headings are compass bearings (clockwise). The turn rule's
// side band is meant for turns across the oncoming traffic, which for right-hand traffic are
// left turns; the angle is therefore taken counter-clockwise (45 < t < 135 is a left turn),
// and mode 1 mirrors the band for left-hand traffic.
#include <algorithm>

#include "base/navi_context.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "routing/rp_internal.h"

namespace {

const int16_t kFactor[5][9] = {
    {-38, -26, 0, 38, 88, 153, 230, 1280, 12800},
    {-64, -26, 0, 38, 88, 153, 230, 1280, 12800},
    {13, 0, 0, 0, 0, 0, 0, 128, 1280},
    {0, 0, 0, 0, 0, 0, 0, 128, 1280},
    {18, 23, 30, 36, 46, 61, 93, 1000, 10000},
};

int32_t Saturate(int64_t v) { return v < 0 ? 0 : v > RP_COST_MAX ? RP_COST_MAX : (int32_t)v; }

// Arithmetic shift right that rounds towards minus infinity, also for negative values.
int64_t Shr(int64_t v, int s) { return v >= 0 ? v >> s : -((-v + ((1ll << s) - 1)) >> s); }

}  // namespace

int32_t qdx_rp_PreferenceRow(uint32_t p)
{
    if (p & 0x1) return 0;
    if (p & 0x2) return 1;
    if (p & 0x4) return 2;
    if (p & 0x8) return 3;
    if (p & 0x10) return 4;
    if (p & 0x20) return 3;
    return 0;
}

int32_t qdx_rp_LinkCost(const RouteRequest* req, const TopoLink* link, const uint32_t* state, uint32_t preference)
{
    if (!link) return 0;
    int64_t L = (link->length >> 5) & 0x7FFFFu;
    if (state) {
        uint32_t k = rp_StateAvoid(state);
        if (k) L <<= k;
    }
    int32_t row = qdx_rp_PreferenceRow(preference);
    int32_t col = ((link->attr >> 3) & 7u) == 5 ? 8 : (int32_t)(link->attr & 7u);
    int64_t f = kFactor[row][col];
    int64_t cost = row == 4 ? Shr(L * f, 5) : L + Shr(L * f, 7);
    if (req && req->flaggedLinkSwitch && !(preference & 0x20) && (link->attr & MDB_LINK_ATTR_TOLL)) cost *= 3;
    return Saturate(cost);
}

int32_t qdx_rp_TurnCost(const TopoEntry* inEntry, const TopoLink* inLink, const TopoEntry* outEntry,
                        const TopoLink* outLink, uint32_t preference, int32_t mode)
{
    if ((preference & 0x8) || (preference & 0x20) || mode == 3) return 0;
    if (!inEntry || !inLink || !outEntry || !outLink) return 0;
    // Heading of the incoming link at the end where it arrives, pointing back into the link;
    // of the outgoing link at the end where it leaves, pointing into it. The incoming entry
    // lists the link at its far node, so its reversed bit says which end it arrives at.
    int32_t hIn = qdx_mdb_TopoHeadingInto(inLink, inEntry->reversed ? 0 : 1);
    int32_t hOut = qdx_mdb_TopoHeadingInto(outLink, outEntry->reversed ? 1 : 0);
    int32_t a = hIn - 180;
    if (a < 0) a += 360;
    int32_t cw = hOut - a;
    if (cw < 0) cw += 360;
    int32_t t = (360 - cw) % 360;  // counter-clockwise
    const bool fast = preference & 0x10;
    if (t >= 135 && t < 225) return fast ? 160 : 180;
    bool band = (mode == 0 && t > 45 && t < 135) || (mode == 1 && t > 225 && t < 315);
    if (!band) return 0;
    bool bothMajor = (inLink->attr & 7u) <= 1 && (outLink->attr & 7u) <= 1;
    return bothMajor ? 0 : fast ? 80 : 90;
}

int32_t qdx_rp_RemainingEstimate(NaviContext* ctx, const RoadTopology* topo, const TopoEntry* e, uint32_t p)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !topo || !e) return 0;
    TopoNode n;
    if (!qdx_mdb_TopoNodeAt(topo, e->toNode, &n)) return 0;
    const CandidateList* dest = &st->lists[RP_LIST_DEST_OWN];
    if (dest->count > 0 && e->link == st->destLink && topo->tile == dest->items[0].tile) return 0;
    int64_t a = qdx_geo_DistanceFast(n.x, n.y, st->end.x, st->end.y);
    if (p & 0x10) a = (a * 18) >> 5;
    else if (p & 0x1) a = a + Shr(a * -38, 7);
    else if (p & 0x2) a = a + Shr(a * -64, 7);
    return Saturate(a);
}

bool qdx_rp_LinkAllowsDirection(uint32_t dirWord, uint32_t reversed, int32_t direction)
{
    switch (dirWord & 3u) {
    case MDB_ONEWAY_BOTH: return true;
    case MDB_ONEWAY_FORWARD: return direction == 1 ? reversed == 0 : reversed == 1;
    case MDB_ONEWAY_BACKWARD: return direction == 1 ? reversed == 1 : reversed == 0;
    default: return false;
    }
}

// Turn restrictions name the links (the topology keeps the from-link and to-link of each
// entry besides the far nodes); comparing links also tells apart two links that join the
// same pair of nodes.
bool qdx_rp_TurnForbidden(const RoadTopology* topo, uint32_t node, const TopoEntry* arrived, const TopoEntry* out,
                          int32_t direction)
{
    if (!arrived) return false;
    TopoNode n;
    if (!qdx_mdb_TopoNodeAt(topo, node, &n)) return false;
    uint32_t count = (n.flags >> MDB_NF_TURNS_SHIFT) & 0x1Fu;
    // Forward: from the arrival link into the outgoing one. Backward: the search runs
    // against the driving direction, so the outgoing link is the one driven into the node.
    uint16_t from = direction == 1 ? arrived->link : out->link;
    uint16_t to = direction == 1 ? out->link : arrived->link;
    for (uint32_t i = 0; i < count; i++) {
        TopoTurn tr;
        if (!qdx_mdb_TopoTurnAt(topo, (uint32_t)n.firstTurn + i, &tr)) break;
        if (tr.fromLink == from && tr.toLink == to) return true;
    }
    return false;
}

static bool qdx_rp_LinkExcludedByPreference(const RoadTopology* topo, uint32_t exclusion, const TopoLink* link,
                                            uint32_t node)
{
    if ((exclusion & 0x1) && (link->attr & MDB_LINK_ATTR_TOLL)) return true;
    if (exclusion & 0x2) {
        TopoNode n;
        if (qdx_mdb_TopoNodeAt(topo, node, &n) && ((n.flags >> MDB_NF_KIND_SHIFT) & 0xFu) == 4) return true;
    }
    return false;
}

// An entry whose avoid level is 7 is not driven at all.
static bool qdx_rp_NodeIsBlocked(const uint32_t* state) { return state && rp_StateAvoid(state) == 7; }

bool qdx_rp_CanTraverse(const RoadTopology* topo, int32_t direction, uint32_t exclusion, uint32_t preference,
                        const TopoEntry* out, const uint32_t* state, uint32_t node, const TopoEntry* arrived)
{
    if (!topo || !out) return false;
    TopoLink link;
    if (!qdx_mdb_TopoLinkAt(topo, out->link, &link)) return false;
    if (preference & 0x20) return !(link.length & 0x10u) && ((link.attr >> 6) & 0xFu) != 3;
    if (qdx_rp_LinkExcludedByPreference(topo, exclusion, &link, node)) return false;
    if (!qdx_rp_LinkAllowsDirection(link.dir, out->reversed, direction)) return false;
    if (qdx_rp_TurnForbidden(topo, node, arrived, out, direction)) return false;
    if (qdx_rp_NodeIsBlocked(state)) return false;
    return true;
}

static TileId qdx_rp_TileAtLevelOfCentre(int32_t level, TileId tile)
{
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(tile, &x0, &y0, &x1, &y1);
    return qdx_mdb_TileIdAtPoint(level, (int32_t)(((int64_t)x0 + x1) / 2), (int32_t)(((int64_t)y0 + y1) / 2), nullptr);
}

void qdx_rp_MarkAvoidedLinks(NaviContext* ctx, const RoadTopology* topo, int32_t entry, int32_t level)
{
    RoutePlannerState* st = rp_State(ctx);
    RouteRequest* req = ctx ? ctx->routeRequest : nullptr;
    if (!st || !req || !req->avoidItems || req->avoidCount <= 0 || entry < 0) return;
    const int li = level == 1 ? 0 : level == 2 ? 1 : level == 4 ? 2 : level == 5 ? 3 : -1;
    if (li < 0) return;
    const TopoCacheEntry& ce = st->cache[entry];
    for (int32_t i = 0; i < req->avoidCount && i < 64; i++) {
        RouteAvoidItem& item = req->avoidItems[i];
        if (li >= 2 && (item.tile[li] == 0 || item.tile[li] == -1))
            item.tile[li] = qdx_rp_TileAtLevelOfCentre(level, item.tile[1]);
        if (item.tile[li] != topo->tile) continue;
        uint32_t k = (uint32_t)std::clamp<int16_t>(item.avoidLevel, 0, 7);
        for (uint32_t e = 1; e <= topo->listCount && e < (uint32_t)ce.states; e++) {
            TopoEntry te;
            if (!qdx_mdb_TopoEntryAt(topo, e, &te) || te.link != (uint16_t)item.link[li]) continue;
            if (item.direction != 2 && te.reversed != item.direction) continue;
            uint32_t* w = rp_Words(st, ce.base + te.state);
            w[1] = (w[1] & 0x1FFFFFFFu) | (k << 29);
        }
    }
}
