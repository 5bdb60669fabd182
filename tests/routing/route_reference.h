// An answer to check the planner against: the compiled map's level-1 road network read
// whole into memory, a plain Dijkstra over its directed links with the planner's link and
// turn costs written out again here (anywhere, inside search windows, or in the three
// phases of a leg over level 2), and a checker that lays a planned route onto that network
// (a level-2 point becomes the level-1 links its road is made of) and says whether it is a
// drivable path and what it costs.
//
// The costs follow the planner's rules, not its code: the cost rows by road class, the toll
// factor of the least-toll request, 180 (160) for turning back, 90 (80) for a turn across
// the oncoming traffic between roads not both of the two top classes, nothing with the
// shortest-route preference. Turn restrictions are the compiled map's. The ends of a route
// count only the part of the first and last link from and to the feet of the asked points.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"
#include "mapdata/mdb_topology.h"
#include "routing/rp.h"

namespace rpref {

struct Edge {                  // one link driven one way
    int32_t from, to;          // graph nodes
    TileId tile;
    uint16_t link;
    uint8_t reversed;          // driven against the link's stored direction
    uint8_t drivable;          // the one-way code allows it and the link is open
    uint32_t attr, lengthWord, dir;
    uint32_t metres;
    uint16_t fromIndex;        // node index in the tile where the edge starts
};

struct Graph {
    std::vector<Edge> edges;
    std::vector<std::vector<int32_t>> out;          // by graph node: edges leaving it
    std::vector<GeoPoint> pos;                      // by graph node
    std::map<std::tuple<TileId, uint16_t, uint8_t>, int32_t> edgeOf;  // (tile, link, reversed)
    std::set<std::tuple<TileId, uint16_t, uint16_t, uint16_t>> bans;  // (tile, node, from link, to link)
    // level-2 (tile, link) -> the level-1 (tile, link)s its road is made of
    std::map<std::pair<TileId, int32_t>, std::set<std::pair<TileId, uint16_t>>> upper;
    std::map<std::pair<TileId, uint16_t>, std::pair<TileId, int32_t>> up;  // level-1 link -> its level-2 link
    std::vector<uint8_t> boundary;                  // by graph node: on a tile edge
    std::vector<uint8_t> junction2;                 // by graph node: a level-2 node where level-1 roads meet it
    int32_t tiles = 0;
};

inline int32_t Find(std::vector<int32_t>& p, int32_t a)
{
    while (p[a] != a) a = p[a] = p[p[a]];
    return a;
}

// Reads every level-1 tile with a road topology in the rectangle.
inline bool Load(MapDataStore* store, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Graph* g, std::string* why)
{
    std::vector<TileId> tiles(8192);
    int32_t count = (int32_t)tiles.size();
    if (qdx_mdb_CollectTilesInRect(store, 1, 1, x0, y0, x1, y1, &count, tiles.data()) != 0 && count == 0) {
        *why = "no tiles";
        return false;
    }
    tiles.resize((size_t)count);
    std::map<std::pair<TileId, uint32_t>, int32_t> raw;  // (tile, node) -> raw id
    std::vector<std::pair<TileId, uint32_t>> rawKey;
    std::vector<GeoPoint> rawPos;
    std::vector<std::tuple<int32_t, TileId, int32_t>> twins;  // raw id, twin tile, twin node
    struct RawEdge {
        TileId tile;
        uint32_t from, to;
        Edge e;
    };
    std::vector<RawEdge> rawEdges;
    std::vector<uint8_t> rawBoundary;
    auto rawId = [&](TileId t, uint32_t n, const TopoNode& node) {
        auto it = raw.find({t, n});
        if (it != raw.end()) return it->second;
        int32_t id = (int32_t)rawKey.size();
        raw[{t, n}] = id;
        rawKey.push_back({t, n});
        rawPos.push_back(GeoPoint{node.x, node.y});
        return id;
    };
    for (TileId t : tiles) {
        if (qdx_mdb_TileLevelOfId(t) != 1) continue;
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(store, t, MDB_KIND_TOPOLOGY, &v) != MDB_OK) continue;
        RoadTopology topo;
        if (qdx_mdb_ReadRoadTopology(&v, t, &topo)) {
            g->tiles++;
            for (uint32_t n = 0; n < topo.nodeCount; n++) {
                TopoNode node;
                qdx_mdb_TopoNodeAt(&topo, n, &node);
                int32_t id = rawId(t, n, node);
                if (rawBoundary.size() <= (size_t)id) rawBoundary.resize((size_t)id + 1, 0);
                if (node.flags & MDB_NF_BOUNDARY) rawBoundary[(size_t)id] = 1;
                if (node.flags & MDB_NF_BOUNDARY) {
                    TileId tt;
                    int32_t tn;
                    if (qdx_mdb_TopoTwin(&topo, n, &tt, &tn)) twins.push_back({id, tt, tn});
                }
                const uint32_t turns = (node.flags >> MDB_NF_TURNS_SHIFT) & 0x1Fu;
                for (uint32_t k = 0; k < turns; k++) {
                    TopoTurn tr;
                    if (qdx_mdb_TopoTurnAt(&topo, (uint32_t)node.firstTurn + k, &tr))
                        g->bans.insert({t, (uint16_t)n, tr.fromLink, tr.toLink});
                }
            }
            for (uint32_t i = 1; i <= topo.listCount; i++) {
                TopoEntry e;
                TopoLink l;
                if (!qdx_mdb_TopoEntryAt(&topo, i, &e) || !qdx_mdb_TopoLinkAt(&topo, e.link, &l)) continue;
                Edge ed{};
                ed.tile = t;
                ed.link = e.link;
                ed.reversed = e.reversed;
                ed.attr = l.attr;
                ed.lengthWord = l.length;
                ed.dir = l.dir;
                ed.metres = (l.length >> 5) & 0x7FFFFu;
                ed.fromIndex = e.fromNode;
                const uint32_t ow = l.dir & 3u;
                ed.drivable = ow == MDB_ONEWAY_BOTH || (ow == MDB_ONEWAY_FORWARD && !e.reversed) ||
                              (ow == MDB_ONEWAY_BACKWARD && e.reversed);
                rawEdges.push_back(RawEdge{t, e.fromNode, e.toNode, ed});
                if (!e.reversed) {
                    int32_t l2 = 0, l4 = 0, l5 = 0;
                    if (qdx_mdb_UpperLinkNumbers(store, t, e.link, &l2, &l4, &l5) == 0 && l2 > 0) {
                        const TileId t2 = qdx_mdb_TileAtLevel(2, t, nullptr);
                        g->upper[{t2, l2}].insert({t, e.link});
                        g->up[{t, e.link}] = {t2, l2};
                    }
                }
            }
        }
        qdx_mdb_ReleaseTileLayer(store, &v);
    }
    // Boundary nodes and their twins are one node of the network.
    std::vector<int32_t> parent(rawKey.size());
    for (size_t i = 0; i < parent.size(); i++) parent[i] = (int32_t)i;
    for (auto& [id, tt, tn] : twins) {
        auto it = raw.find({tt, (uint32_t)tn});
        if (it != raw.end()) parent[Find(parent, id)] = Find(parent, it->second);
    }
    std::map<int32_t, int32_t> dense;
    for (size_t i = 0; i < parent.size(); i++) {
        int32_t r = Find(parent, (int32_t)i);
        if (!dense.count(r)) {
            dense[r] = (int32_t)g->pos.size();
            g->pos.push_back(rawPos[(size_t)r]);
        }
    }
    g->out.assign(g->pos.size(), {});
    g->boundary.assign(g->pos.size(), 0);
    for (size_t i = 0; i < rawBoundary.size(); i++)
        if (rawBoundary[i]) g->boundary[(size_t)dense[Find(parent, (int32_t)i)]] = 1;
    for (RawEdge& re : rawEdges) {
        auto a = raw.find({re.tile, re.from}), b = raw.find({re.tile, re.to});
        if (a == raw.end() || b == raw.end()) continue;
        re.e.from = dense[Find(parent, a->second)];
        re.e.to = dense[Find(parent, b->second)];
        int32_t id = (int32_t)g->edges.size();
        g->edges.push_back(re.e);
        g->edgeOf[{re.e.tile, re.e.link, re.e.reversed}] = id;
        g->out[(size_t)re.e.from].push_back(id);
    }
    // The nodes of the level-2 network are the ends of its links; those where more than two
    // level-1 roads meet are where a level-1 search hands over to level 2.
    g->junction2.assign(g->pos.size(), 0);
    for (const auto& [key, members] : g->upper) {
        std::map<int32_t, int> degree;
        for (const auto& m : members) {
            auto e = g->edgeOf.find({m.first, m.second, 0});
            if (e == g->edgeOf.end()) continue;
            degree[g->edges[(size_t)e->second].from]++;
            degree[g->edges[(size_t)e->second].to]++;
        }
        for (auto& [n, k] : degree)
            if (k == 1 && !g->boundary[(size_t)n] && g->out[(size_t)n].size() > 2) g->junction2[(size_t)n] = 1;
    }
    return !g->edges.empty();
}

// ---- costs ----
inline int32_t Row(uint32_t p)
{
    if (p & 0x1) return 0;
    if (p & 0x2) return 1;
    if (p & 0x4) return 2;
    if (p & 0x8) return 3;
    if (p & 0x10) return 4;
    return 0;
}

inline double LinkCost(const Edge& e, uint32_t pref, bool tollSwitch)
{
    static const int kF[5][9] = {
        {-38, -26, 0, 38, 88, 153, 230, 1280, 12800}, {-64, -26, 0, 38, 88, 153, 230, 1280, 12800},
        {13, 0, 0, 0, 0, 0, 0, 128, 1280},            {0, 0, 0, 0, 0, 0, 0, 128, 1280},
        {18, 23, 30, 36, 46, 61, 93, 1000, 10000},
    };
    const int row = Row(pref);
    const int col = ((e.attr >> 3) & 7u) == 5 ? 8 : (int)(e.attr & 7u);
    const double L = e.metres;
    double c = row == 4 ? std::floor(L * kF[row][col] / 32.0) : L + std::floor(L * kF[row][col] / 128.0);
    if (tollSwitch && (e.attr & MDB_LINK_ATTR_TOLL)) c *= 3;
    return c;
}

// Travel heading (compass degrees) of an edge where it starts and where it ends.
inline int32_t HeadingOut(const Edge& e)
{
    const int32_t a = (int32_t)((e.dir >> 16) & 0xFFu) * 2, b = (int32_t)((e.dir >> 24) & 0xFFu) * 2;
    return e.reversed ? (b + 180) % 360 : a % 360;
}
inline int32_t HeadingIn(const Edge& e)
{
    const int32_t a = (int32_t)((e.dir >> 16) & 0xFFu) * 2, b = (int32_t)((e.dir >> 24) & 0xFFu) * 2;
    return e.reversed ? (a + 180) % 360 : b % 360;
}

// Right-hand traffic: a left turn (counter-clockwise 45..135 degrees) crosses the oncoming
// traffic; turning back (135..225) costs most.
inline double TurnCost(const Edge& in, const Edge& out, uint32_t pref)
{
    if (pref & 0x8) return 0;
    int32_t cw = HeadingOut(out) - HeadingIn(in);
    cw = ((cw % 360) + 360) % 360;
    const int32_t t = (360 - cw) % 360;
    const bool fast = pref & 0x10;
    if (t >= 135 && t < 225) return fast ? 160 : 180;
    if (t > 45 && t < 135) return ((in.attr & 7u) <= 1 && (out.attr & 7u) <= 1) ? 0 : fast ? 80 : 90;
    return 0;
}

inline bool Banned(const Graph& g, const Edge& in, const Edge& out)
{
    // The restriction lives at the via node in the tile of the link driven into it.
    if (in.tile != out.tile) return false;
    return g.bans.count({out.tile, out.fromIndex, in.link, out.link}) > 0;
}

// ---- the ends of a leg ----
struct End {
    int32_t edgeAB = -1, edgeBA = -1;   // the link's two directed edges (stored direction first)
    double partAB = 0;                  // metres from the foot to the link's stored far end
    std::vector<int32_t> nodes;         // end nodes of the link that count as the end itself
};

// An end on a level-1 link (tile, link) with its foot: metres from the foot to the far end.
// The end nodes of a level-1 link, or with lifted those of the level-2 link it is part of
// (a leg beyond the short-leg distance takes its ends on level 2). False when not known.
inline bool LinkEnds(const Graph& g, TileId tile, int32_t link, bool lifted, int32_t* A, int32_t* B)
{
    auto ab = g.edgeOf.find({tile, (uint16_t)link, 0});
    if (ab == g.edgeOf.end()) return false;
    *A = g.edges[(size_t)ab->second].from, *B = g.edges[(size_t)ab->second].to;
    auto u = g.up.find({tile, (uint16_t)link});
    if (!lifted || u == g.up.end()) return true;
    std::map<int32_t, int> degree;
    for (const auto& m : g.upper.at(u->second)) {
        auto e = g.edgeOf.find({m.first, m.second, 0});
        if (e == g.edgeOf.end()) continue;
        degree[g.edges[(size_t)e->second].from]++;
        degree[g.edges[(size_t)e->second].to]++;
    }
    std::vector<int32_t> ends;
    for (auto& [n, k] : degree)
        if (k == 1) ends.push_back(n);
    if (ends.size() == 2) *A = ends[0], *B = ends[1];
    return true;
}

// Cost of driving the whole link (lifted: the whole level-2 link it is part of).
inline double WholeLinkCost(const Graph& g, TileId tile, int32_t link, bool lifted, uint32_t pref, bool toll)
{
    auto u = g.up.find({tile, (uint16_t)link});
    double c = 0;
    if (lifted && u != g.up.end()) {
        for (const auto& m : g.upper.at(u->second)) {
            auto e = g.edgeOf.find({m.first, m.second, 0});
            if (e != g.edgeOf.end()) c += LinkCost(g.edges[(size_t)e->second], pref, toll);
        }
        return c;
    }
    auto e = g.edgeOf.find({tile, (uint16_t)link, 0});
    return e == g.edgeOf.end() ? 0 : LinkCost(g.edges[(size_t)e->second], pref, toll);
}

// A foot near an end node of its link lies at that node: a start there may leave over any
// link of the node, a destination there is reached on arriving at it. Near means within
// 1000 units (about 30 m); a start takes the node nearer to it (on a one-way link its first
// node when that is near, else the second), a destination the nearer node.
inline End EndOn(const Graph& g, TileId tile, int32_t link, double toFarEnd, GeoPoint foot, bool start,
                 bool lifted = false)
{
    End e;
    auto a = g.edgeOf.find({tile, (uint16_t)link, 0}), b = g.edgeOf.find({tile, (uint16_t)link, 1});
    if (a != g.edgeOf.end()) e.edgeAB = a->second;
    if (b != g.edgeOf.end()) e.edgeBA = b->second;
    e.partAB = toFarEnd;
    int32_t A, B;
    if (!LinkEnds(g, tile, link, lifted, &A, &B)) return e;
    const int32_t dA = qdx_geo_PlanarDistance(foot.x, foot.y, g.pos[(size_t)A].x, g.pos[(size_t)A].y);
    const int32_t dB = qdx_geo_PlanarDistance(foot.x, foot.y, g.pos[(size_t)B].x, g.pos[(size_t)B].y);
    auto up = g.up.find({tile, (uint16_t)link});
    if (start && lifted && up != g.up.end()) {
        // The level-2 link's own ends: on a one-way link its first node is the one it is
        // driven away from.
        auto leaves = [&](int32_t node) {
            for (int32_t f : g.out[(size_t)node]) {
                const Edge& o = g.edges[(size_t)f];
                if (o.drivable && g.upper.at(up->second).count({o.tile, o.link})) return true;
            }
            return false;
        };
        const bool fromA = leaves(A), fromB = leaves(B);
        if (fromA != fromB) {
            const int32_t first = fromA ? A : B, second = fromA ? B : A;
            const int32_t d1 = fromA ? dA : dB, d2 = fromA ? dB : dA;
            if (d1 < 1000) e.nodes.push_back(first);
            else if (d2 < d1 && d2 < 1000) e.nodes.push_back(second);
            return e;
        }
    }
    if (!start || (lifted && up != g.up.end())) {
        if (dA < 1000 && dA <= dB) e.nodes.push_back(A);
        else if (dB < 1000) e.nodes.push_back(B);
        return e;
    }
    const bool backward = e.edgeBA >= 0 && g.edges[(size_t)e.edgeBA].drivable;
    if (backward) {
        if ((dA < 1000 || dB < dA) && dB >= dA) e.nodes.push_back(A);
        else if ((dA < 1000 || dB < dA) && dB < 1000) e.nodes.push_back(B);
    } else {
        if (dA < 1000) e.nodes.push_back(A);
        else if (dB < dA && dB < 1000) e.nodes.push_back(B);
    }
    return e;
}

// Where a search may go: nowhere outside these rectangles (x0, y0, x1, y1), except on
// level-2 roads when level2 is set. No rectangles: anywhere.
struct Reach {
    std::vector<std::array<int32_t, 4>> windows;
    bool level2 = false;
};

inline bool MayEnter(const Graph& g, const Reach& r, const Edge& e)
{
    if (r.windows.empty()) return true;
    if (r.level2 && g.up.count({e.tile, e.link})) return true;
    const GeoPoint p = g.pos[(size_t)e.to];
    for (const auto& w : r.windows)
        if (p.x >= w[0] && p.x <= w[2] && p.y >= w[1] && p.y <= w[3]) return true;
    return false;
}

struct Result {
    double cost = -1;  // -1: no path
    std::vector<int32_t> path;
};

// The cheapest drive from the start's foot to the destination's foot (edge-based Dijkstra:
// a state is a link driven one way, so turns and their restrictions are part of moving on).
inline Result Cheapest(const Graph& g, const End& s, const End& d, uint32_t pref, bool tollSwitch,
                       const Reach& reach = Reach{})
{
    const double inf = 1e30;
    std::vector<double> dist(g.edges.size(), inf);
    std::vector<int32_t> prev(g.edges.size(), -1);
    using Item = std::pair<double, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> pq;
    auto part = [&](int32_t e, bool fromStart) {
        // Metres of edge e that are driven: from the start foot to its end, or from its start
        // to the destination foot.
        const Edge& ed = g.edges[(size_t)e];
        const End& end = fromStart ? s : d;
        double ab = end.partAB, ba = ed.metres - end.partAB;
        if (fromStart) return ed.reversed ? ba : ab;
        return ed.reversed ? ab : ba;
    };
    auto cost = [&](int32_t e, double metres) {
        const Edge& ed = g.edges[(size_t)e];
        return ed.metres ? LinkCost(ed, pref, tollSwitch) * std::clamp(metres, 0.0, (double)ed.metres) / ed.metres : 0.0;
    };
    Result best;
    double bestCost = inf;
    int32_t bestLast = -1;
    for (int32_t e : {s.edgeAB, s.edgeBA}) {
        if (e < 0 || !g.edges[(size_t)e].drivable || !s.nodes.empty()) continue;
        dist[(size_t)e] = cost(e, part(e, true));
        pq.push({dist[(size_t)e], e});
        // Start and destination on one link, the destination ahead.
        if ((e == d.edgeAB || e == d.edgeBA)) {
            const double ahead = part(e, true) - (g.edges[(size_t)e].metres - part(e, false));
            if (ahead >= 0 && cost(e, ahead) < bestCost) bestCost = cost(e, ahead), bestLast = -2 - e;
        }
    }
    for (int32_t n : s.nodes)
        for (int32_t e : g.out[(size_t)n]) {
            if (!g.edges[(size_t)e].drivable) continue;
            const double c = LinkCost(g.edges[(size_t)e], pref, tollSwitch);
            if (c < dist[(size_t)e]) dist[(size_t)e] = c, pq.push({c, e});
        }
    while (!pq.empty()) {
        auto [c, e] = pq.top();
        pq.pop();
        if (c > dist[(size_t)e] || c >= bestCost) continue;
        const Edge& in = g.edges[(size_t)e];
        if (std::find(d.nodes.begin(), d.nodes.end(), in.to) != d.nodes.end() && c < bestCost) bestCost = c, bestLast = e;
        for (int32_t f : g.out[(size_t)in.to]) {
            const Edge& o = g.edges[(size_t)f];
            if (!o.drivable || Banned(g, in, o) || !MayEnter(g, reach, o)) continue;
            const double turn = TurnCost(in, o, pref);
            if (f == d.edgeAB || f == d.edgeBA) {
                const double total = c + turn + cost(f, part(f, false));
                if (total < bestCost) bestCost = total, bestLast = e;
            }
            const double nc = c + turn + LinkCost(o, pref, tollSwitch);
            if (nc < dist[(size_t)f]) {
                dist[(size_t)f] = nc;
                prev[(size_t)f] = e;
                pq.push({nc, f});
            }
        }
    }
    if (bestLast == -1) return best;
    best.cost = bestCost;
    if (bestLast <= -2) {
        best.path = {-2 - bestLast};
        return best;
    }
    for (int32_t e = bestLast; e >= 0; e = prev[(size_t)e]) best.path.push_back(e);
    std::reverse(best.path.begin(), best.path.end());
    return best;
}

// The cheapest drive of a leg beyond the short-leg distance as the planner may search it: from
// the start over level-1 roads inside the start's window up to the first level-2 junction
// it meets (or at once on level 2 when the start's road is a level-2 road), on level 2 to a
// level-2 junction, and over level-1 roads inside the destination's window to the
// destination without passing another level-2 junction (or on level 2 to the end when the
// destination's road is a level-2 road). Phases 0, 1, 2: start side, level 2, destination side.
inline Result CheapestOverLevel2(const Graph& g, const End& s, const End& d, bool startOn2, bool destOn2,
                                 const std::array<int32_t, 4>& startWindow, const std::array<int32_t, 4>& destWindow,
                                 uint32_t pref, bool tollSwitch)
{
    const double inf = 1e30;
    const size_t E = g.edges.size();
    std::vector<double> dist(3 * E, inf);
    std::vector<int64_t> prev(3 * E, -1);
    using Item = std::pair<double, int64_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> pq;
    auto inside = [&](const std::array<int32_t, 4>& w, int32_t node) {
        const GeoPoint p = g.pos[(size_t)node];
        return p.x >= w[0] && p.x <= w[2] && p.y >= w[1] && p.y <= w[3];
    };
    auto on2 = [&](const Edge& e) { return g.up.count({e.tile, e.link}) > 0; };
    // May edge f be driven in phase q?
    auto allowed = [&](const Edge& f, int q) {
        if (!f.drivable) return false;
        if (q == 1) return on2(f);
        return inside(q == 0 ? startWindow : destWindow, f.to);
    };
    auto part = [&](int32_t e, bool fromStart) {
        const Edge& ed = g.edges[(size_t)e];
        const End& end = fromStart ? s : d;
        const double ab = end.partAB, ba = ed.metres - end.partAB;
        if (fromStart) return ed.reversed ? ba : ab;
        return ed.reversed ? ab : ba;
    };
    auto cost = [&](int32_t e, double metres) {
        const Edge& ed = g.edges[(size_t)e];
        return ed.metres ? LinkCost(ed, pref, tollSwitch) * std::clamp(metres, 0.0, (double)ed.metres) / ed.metres : 0.0;
    };
    const int first = startOn2 ? 1 : 0, last = destOn2 ? 1 : 2;
    auto push = [&](int64_t st, double c, int64_t from) {
        if (c < dist[(size_t)st]) dist[(size_t)st] = c, prev[(size_t)st] = from, pq.push({c, st});
    };
    for (int32_t n : s.nodes)
        for (int32_t e : g.out[(size_t)n])
            if (allowed(g.edges[(size_t)e], first)) push(first * (int64_t)E + e, LinkCost(g.edges[(size_t)e], pref, tollSwitch), -1);
    if (s.nodes.empty())
        for (int32_t e : {s.edgeAB, s.edgeBA})
            if (e >= 0 && g.edges[(size_t)e].drivable) push(first * (int64_t)E + e, cost(e, part(e, true)), -1);
    double bestCost = inf;
    int64_t bestLast = -1;
    while (!pq.empty()) {
        auto [c, st] = pq.top();
        pq.pop();
        if (c > dist[(size_t)st] || c >= bestCost) continue;
        const int p = (int)(st / (int64_t)E);
        const Edge& in = g.edges[(size_t)(st % (int64_t)E)];
        const int32_t v = in.to;
        if (p == last && std::find(d.nodes.begin(), d.nodes.end(), v) != d.nodes.end()) {
            bestCost = c, bestLast = st;
            continue;
        }
        int next[2] = {-1, -1};
        if (p == 0) next[0] = g.junction2[(size_t)v] ? 1 : 0;
        if (p == 1) next[0] = 1, next[1] = (!destOn2 && g.junction2[(size_t)v]) ? 2 : -1;
        if (p == 2 && !g.junction2[(size_t)v]) next[0] = 2;
        for (int q : next) {
            if (q < 0) continue;
            for (int32_t f : g.out[(size_t)v]) {
                const Edge& o = g.edges[(size_t)f];
                if (!allowed(o, q) || Banned(g, in, o)) continue;
                const double turn = TurnCost(in, o, pref);
                if (q == last && (f == d.edgeAB || f == d.edgeBA) && d.nodes.empty()) {
                    const double total = c + turn + cost(f, part(f, false));
                    if (total < bestCost) bestCost = total, bestLast = st;
                }
                push(q * (int64_t)E + f, c + turn + LinkCost(o, pref, tollSwitch), st);
            }
        }
    }
    Result best;
    if (bestLast < 0) return best;
    best.cost = bestCost;
    for (int64_t st = bestLast; st >= 0; st = prev[(size_t)st]) best.path.push_back((int32_t)(st % (int64_t)E));
    std::reverse(best.path.begin(), best.path.end());
    return best;
}

// ---- a planned route laid onto the network ----
struct Laid {
    std::vector<int32_t> edges;    // level-1 edges in driving order
    std::string fault;             // empty: a drivable path
    double cost = 0;               // in the metric of Cheapest
};

// The level-1 edges of one route point, ending at its node position.
inline bool PointEdges(const Graph& g, const RoutePoint& p, int32_t startNode, std::vector<int32_t>* out,
                       std::string* why)
{
    const int32_t level = qdx_rp_PointLevel(&p);
    if (level == 1) {
        auto it = g.edgeOf.find({p.tile, p.link, (uint8_t)(qdx_rp_PointReversed(&p) ? 1 : 0)});
        if (it == g.edgeOf.end()) {
            *why = "level-1 link not in the network";
            return false;
        }
        out->push_back(it->second);
        return true;
    }
    if (level != 2) {
        *why = "point of level " + std::to_string(level);
        return false;
    }
    auto grp = g.upper.find({p.tile, (int32_t)p.link});
    if (grp == g.upper.end()) {
        *why = "level-2 link without level-1 links";
        return false;
    }
    // Walk from the node the previous point ended at along the group's links to this
    // point's node.
    const std::set<std::pair<TileId, uint16_t>>& members = grp->second;
    int32_t cur = startNode;
    std::set<int32_t> used;
    for (int guard = 0; guard < 4096; guard++) {
        if (g.pos[(size_t)cur].x == p.nodeX && g.pos[(size_t)cur].y == p.nodeY && !used.empty()) return true;
        int32_t next = -1;
        for (int32_t f : g.out[(size_t)cur]) {
            const Edge& o = g.edges[(size_t)f];
            if (used.count(f) || !members.count({o.tile, o.link})) continue;
            const auto rev = g.edgeOf.find({o.tile, o.link, (uint8_t)(1 - o.reversed)});
            if (rev != g.edgeOf.end() && used.count(rev->second)) continue;
            next = f;
            break;
        }
        if (next < 0) {
            *why = "level-2 link not walkable from the previous node";
            return false;
        }
        used.insert(next);
        out->push_back(next);
        cur = g.edges[(size_t)next].to;
    }
    *why = "level-2 walk too long";
    return false;
}

// Nearest graph node to a position (exact match expected).
inline int32_t NodeAt(const Graph& g, int32_t x, int32_t y)
{
    for (size_t i = 0; i < g.pos.size(); i++)
        if (g.pos[i].x == x && g.pos[i].y == y) return (int32_t)i;
    return -1;
}

inline Laid Lay(const Graph& g, const PlannedRoute* r, uint32_t pref, bool tollSwitch)
{
    Laid out;
    for (int32_t l = 0; l < r->legCount; l++) {
        const RouteLeg& leg = r->legs[l];
        const int32_t n = qdx_rp_LegPointCount(&leg);
        const size_t legFirst = out.edges.size();
        int32_t cur = NodeAt(g, leg.startNode.x, leg.startNode.y);
        for (int32_t i = 0; i < n; i++) {
            const RoutePoint& p = leg.points[i];
            std::string why;
            std::vector<int32_t> es;
            if (qdx_rp_PointLevel(&p) == 2 && cur < 0) {
                out.fault = "leg " + std::to_string(l) + " point " + std::to_string(i) + ": no start node";
                return out;
            }
            if (!PointEdges(g, p, cur, &es, &why)) {
                out.fault = "leg " + std::to_string(l) + " point " + std::to_string(i) + ": " + why;
                return out;
            }
            for (int32_t e : es) {
                const Edge& ed = g.edges[(size_t)e];
                if (cur >= 0 && ed.from != cur) {
                    out.fault = "leg " + std::to_string(l) + " point " + std::to_string(i) + ": not connected";
                    return out;
                }
                if (!ed.drivable) {
                    out.fault = "leg " + std::to_string(l) + " point " + std::to_string(i) + ": driven the wrong way or closed";
                    return out;
                }
                if (!out.edges.empty() && out.edges.size() > legFirst) {
                    const Edge& in = g.edges[(size_t)out.edges.back()];
                    if (Banned(g, in, ed)) {
                        out.fault = "leg " + std::to_string(l) + " point " + std::to_string(i) + ": forbidden turn";
                        return out;
                    }
                    out.cost += TurnCost(in, ed, pref);
                }
                out.edges.push_back(e);
                out.cost += LinkCost(ed, pref, tollSwitch);
                cur = ed.to;
            }
        }
        if (out.edges.size() == legFirst) {
            out.fault = "leg " + std::to_string(l) + " without points";
            return out;
        }
        // Only the used parts of the first and last links count.
        const Edge& first = g.edges[(size_t)out.edges[legFirst]];
        const Edge& last = g.edges[(size_t)out.edges.back()];
        auto c = [&](const Edge& e) { return LinkCost(e, pref, tollSwitch); };
        if (out.edges.size() - legFirst == 1) {
            const double m = std::clamp((double)leg.startPart + leg.endPart - first.metres, 0.0, (double)first.metres);
            out.cost += first.metres ? c(first) * (m / first.metres - 1) : 0;
        } else {
            if (first.metres) out.cost -= c(first) * (1 - std::clamp((double)leg.startPart / first.metres, 0.0, 1.0));
            if (last.metres) out.cost -= c(last) * (1 - std::clamp((double)leg.endPart / last.metres, 0.0, 1.0));
        }
    }
    return out;
}

}  // namespace rpref
