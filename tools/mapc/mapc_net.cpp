// Building the road network of every level from the roads of the model.
//
// Roads are first cut where they cross a level-1 tile edge: an exact point on the edge is
// inserted, so that a link never leaves its tile and the two tiles share that point as a
// boundary node (its twin). The grids of levels 2 to 5 are made of level-1 edges (each
// level's tile is four times the one below, from the same origin), so those cuts serve every
// level.
//
// A level's links run along one road between its break vertices: road ends, vertices where
// the level's roads do not simply continue (degree other than 2), tile edges of the level,
// and every break vertex of the level above. Taking the breaks of the level above makes each
// link of a level a run of whole links of the level below, which is what lets the readers
// map a link up and down the hierarchy. A long winding level-1 run is cut into links of at
// most MAPC_MAX_LINK_POINTS vertices, and a street that joins a long level-2 road between its
// junctions makes a level-2 node there (MAPC_LEVEL2_JOIN_SPACING_M). A level-2 link is cut
// where it would be made of more than MAPC_MAX_LINKS_BELOW_LEVEL2 level-1 links. A road node
// exactly on a tile edge is moved one unit off it, so that every junction lies inside a tile.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "tools/mapc/mapc.h"

namespace {

const int32_t kWorldX0 = -648000000;
const int32_t kWorldY0 = -288000000;

bool OnGridX(int level, int32_t x)
{
    int32_t w, h;
    qdx_mdb_TileSizeOfLevel(level, &w, &h);
    return ((int64_t)x - kWorldX0) % w == 0;
}
bool OnGridY(int level, int32_t y)
{
    int32_t w, h;
    qdx_mdb_TileSizeOfLevel(level, &w, &h);
    return ((int64_t)y - kWorldY0) % h == 0;
}

// Points where segment a-b crosses level-1 tile edges, in order from a, ends excluded.
void EdgeCrossings(MapcPoint a, MapcPoint b, std::vector<MapcPoint>* out)
{
    int32_t w, h;
    qdx_mdb_TileSizeOfLevel(1, &w, &h);
    struct Cut {
        double t;
        MapcPoint p;
    };
    std::vector<Cut> cuts;
    if (a.x != b.x) {
        int64_t lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        int64_t k = (lo - kWorldX0) / w + 1;
        for (int64_t X = kWorldX0 + k * w; X < hi; X += w) {
            if (X <= lo) continue;
            double t = (double)(X - a.x) / (double)(b.x - a.x);
            cuts.push_back({t, MapcPoint{(int32_t)X, (int32_t)std::llround(a.y + t * (b.y - a.y))}});
        }
    }
    if (a.y != b.y) {
        int64_t lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        int64_t k = (lo - kWorldY0) / h + 1;
        for (int64_t Y = kWorldY0 + k * h; Y < hi; Y += h) {
            if (Y <= lo) continue;
            double t = (double)(Y - a.y) / (double)(b.y - a.y);
            cuts.push_back({t, MapcPoint{(int32_t)std::llround(a.x + t * (b.x - a.x)), (int32_t)Y}});
        }
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& l, const Cut& r) { return l.t < r.t; });
    for (size_t i = 0; i < cuts.size(); i++) {
        if (!out->empty() && i > 0 && cuts[i].t - cuts[i - 1].t < 1e-12) {
            // Through a tile corner: one point on both edges.
            int64_t X = OnGridX(1, cuts[i].p.x) ? cuts[i].p.x : out->back().x;
            int64_t Y = OnGridY(1, cuts[i].p.y) ? cuts[i].p.y : out->back().y;
            out->back() = MapcPoint{(int32_t)X, (int32_t)Y};
            continue;
        }
        out->push_back(cuts[i].p);
    }
}

struct RoadRun {
    uint32_t link;   // index in the level's links
    uint32_t first;  // vertex positions along the road
    uint32_t last;
};

}  // namespace

// Levels 2..5 hold the roads up to a class: unclassified, tertiary, primary, trunk. A region
// without roads of a level's class (a mountain valley with no trunk road or motorway) would
// leave that level empty and the planner without its top network, so such a level takes
// the best class the region has instead: each level then holds the region's most important
// roads, and a level never holds fewer roads than the level above it.
void qdx_mapc_LevelClassLimits(const MapcModel& model, uint8_t limits[6])
{
    static const uint8_t kNominal[6] = {MDB_CLASS_SERVICE, MDB_CLASS_SERVICE, MDB_CLASS_MINOR,
                                        MDB_CLASS_TERTIARY, MDB_CLASS_PRIMARY, MDB_CLASS_TRUNK};
    uint8_t best = MDB_CLASS_SERVICE;
    for (const MapcRoad& r : model.roads)
        if (!r.special && r.oneway != MDB_ONEWAY_CLOSED && r.roadClass < best) best = r.roadClass;
    for (int l = 0; l < 6; l++) limits[l] = std::max(kNominal[l], best);
}

bool qdx_mapc_RoadOnLevel(const MapcRoad& r, int level, const uint8_t limits[6])
{
    if (level <= 1) return true;
    if (level > 5 || r.special || r.oneway == MDB_ONEWAY_CLOSED) return false;
    return r.roadClass <= limits[level];
}

// ---- joining the level-2 network up ----
//
// The route planner reaches level 2 from a leg's ends over level 1 and stops at the first
// level-2 junctions it meets; the rest of the leg runs on level 2. A stretch of level-2 road
// that meets the rest of level 2 only over residential streets is a piece of its own there:
// an end beside it reaches its junctions and no further, and the leg finds no route although
// the streets lead on. So the streets that join each such piece to the main network (the
// largest part of level 2 in which every node reaches every other) are taken onto level 2:
// the cheapest way by length from the main network into the piece and the cheapest way back,
// over any road open to cars. A piece that no road joins (a one-way stub cut off at the edge
// of the extract) stays as it is.
namespace {

struct Segment {
    uint32_t from, to, road;
    double metres;
};

// Strongly connected components of the vertices touched by the level's segments (Kosaraju,
// iterative); the component index of every vertex (-1 when untouched) and their sizes.
void LevelComponents(size_t nv, const std::vector<Segment>& segs, const std::vector<uint8_t>& on,
                     std::vector<int32_t>* comp, std::vector<uint32_t>* sizes)
{
    std::vector<std::vector<uint32_t>> out(nv), in(nv);
    std::vector<uint8_t> touched(nv, 0);
    for (const Segment& s : segs) {
        if (!on[s.road]) continue;
        out[s.from].push_back(s.to);
        in[s.to].push_back(s.from);
        touched[s.from] = touched[s.to] = 1;
    }
    std::vector<uint32_t> order;
    std::vector<uint8_t> seen(nv, 0);
    for (uint32_t r = 0; r < nv; r++) {
        if (!touched[r] || seen[r]) continue;
        std::vector<std::pair<uint32_t, size_t>> stack{{r, 0}};
        seen[r] = 1;
        while (!stack.empty()) {
            auto& [v, i] = stack.back();
            if (i < out[v].size()) {
                uint32_t u = out[v][i++];
                if (!seen[u]) seen[u] = 1, stack.push_back({u, 0});
            } else {
                order.push_back(v);
                stack.pop_back();
            }
        }
    }
    comp->assign(nv, -1);
    sizes->clear();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if ((*comp)[*it] >= 0) continue;
        const int32_t c = (int32_t)sizes->size();
        sizes->push_back(0);
        std::vector<uint32_t> q{*it};
        (*comp)[*it] = c;
        while (!q.empty()) {
            uint32_t v = q.back();
            q.pop_back();
            (*sizes)[(size_t)c]++;
            for (uint32_t u : in[v])
                if ((*comp)[u] < 0) (*comp)[u] = c, q.push_back(u);
        }
    }
}

// Dijkstra over the car roads from every vertex of the main component, forwards (reverse
// false) or backwards; the segment each vertex was reached over (-1: none or a source).
std::vector<int64_t> WaysFromMain(size_t nv, const std::vector<Segment>& segs, const std::vector<int32_t>& comp,
                                  int32_t main, bool reverse, std::vector<double>* dist)
{
    std::vector<std::vector<uint32_t>> adj(nv);
    for (uint32_t i = 0; i < segs.size(); i++) adj[reverse ? segs[i].to : segs[i].from].push_back(i);
    dist->assign(nv, 1e300);
    std::vector<int64_t> via(nv, -1);
    using Item = std::pair<double, uint32_t>;
    std::vector<Item> heap;
    auto cmp = [](const Item& a, const Item& b) { return a.first > b.first; };
    for (uint32_t v = 0; v < nv; v++)
        if (comp[v] == main) (*dist)[v] = 0, heap.push_back({0.0, v});
    std::make_heap(heap.begin(), heap.end(), cmp);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), cmp);
        auto [d, v] = heap.back();
        heap.pop_back();
        if (d > (*dist)[v]) continue;
        for (uint32_t i : adj[v]) {
            const uint32_t u = reverse ? segs[i].from : segs[i].to;
            const double nd = d + segs[i].metres;
            if (nd < (*dist)[u]) {
                (*dist)[u] = nd, via[u] = i;
                heap.push_back({nd, u});
                std::push_heap(heap.begin(), heap.end(), cmp);
            }
        }
    }
    return via;
}

void JoinLevel2Pieces(const MapcModel& model, const MapcNetwork& net, std::vector<uint8_t>* on2)
{
    const size_t nv = net.verts.size();
    std::vector<Segment> segs;
    for (uint32_t r = 0; r < model.roads.size(); r++) {
        const MapcRoad& road = model.roads[r];
        if (road.special || road.oneway == MDB_ONEWAY_CLOSED) continue;
        const std::vector<uint32_t>& vs = net.roadVerts[r];
        for (size_t i = 0; i + 1 < vs.size(); i++) {
            const double m = qdx_mapc_DistanceM(net.verts[vs[i]], net.verts[vs[i + 1]]);
            if (road.oneway != MDB_ONEWAY_BACKWARD) segs.push_back(Segment{vs[i], vs[i + 1], r, m});
            if (road.oneway != MDB_ONEWAY_FORWARD) segs.push_back(Segment{vs[i + 1], vs[i], r, m});
        }
    }
    for (int round = 0; round < 4; round++) {
        std::vector<int32_t> comp;
        std::vector<uint32_t> sizes;
        LevelComponents(nv, segs, *on2, &comp, &sizes);
        if (sizes.size() < 2) return;
        const int32_t main = (int32_t)(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
        bool added = false;
        for (bool reverse : {false, true}) {
            std::vector<double> dist;
            const std::vector<int64_t> via = WaysFromMain(nv, segs, comp, main, reverse, &dist);
            // The nearest vertex of every other piece, and the way from (to) the main one.
            std::unordered_map<int32_t, uint32_t> nearest;
            for (uint32_t v = 0; v < nv; v++) {
                if (comp[v] < 0 || comp[v] == main || via[v] < 0) continue;
                auto it = nearest.find(comp[v]);
                if (it == nearest.end() || dist[v] < dist[it->second]) nearest[comp[v]] = v;
            }
            for (const auto& kv : nearest) {
                for (uint32_t v = kv.second; via[v] >= 0;) {
                    const Segment& s = segs[(size_t)via[v]];
                    if (!(*on2)[s.road]) (*on2)[s.road] = 1, added = true;
                    v = reverse ? s.to : s.from;
                }
            }
        }
        if (!added) return;
    }
}

}  // namespace

int qdx_mapc_BuildNetwork(const MapcModel& model, MapcNetwork* net, std::string* error)
{
    net->verts = model.nodes;
    net->vertOsm = model.nodeOsmIds;
    // A road node exactly on a tile edge would be a boundary node, and the planner never
    // climbs from level 1 to level 2 at a boundary node: a lane joining a main road there, or
    // every junction of a road running along the edge, would give no route. Such a node is
    // moved one unit (a few centimetres) east or north, into the tile beside the edge; the
    // roads through it then cross the edge at an inserted point as anywhere else.
    for (MapcPoint& p : net->verts) {
        if (OnGridX(1, p.x)) p.x += 1;
        if (OnGridY(1, p.y)) p.y += 1;
    }
    net->roadVerts.assign(model.roads.size(), {});
    for (size_t r = 0; r < model.roads.size(); r++) {
        const std::vector<uint32_t>& ns = model.roads[r].nodes;
        std::vector<uint32_t>& vs = net->roadVerts[r];
        for (size_t i = 0; i < ns.size(); i++) {
            if (i > 0) {
                std::vector<MapcPoint> cuts;
                EdgeCrossings(net->verts[ns[i - 1]], net->verts[ns[i]], &cuts);
                for (MapcPoint p : cuts) {
                    vs.push_back((uint32_t)net->verts.size());
                    net->verts.push_back(p);
                    net->vertOsm.push_back(0);
                }
            }
            vs.push_back(ns[i]);
        }
    }
    const size_t nv = net->verts.size();

    uint8_t limits[6];
    qdx_mapc_LevelClassLimits(model, limits);
    std::vector<uint8_t> onLevel[6];
    for (int level = 1; level <= 5; level++) {
        onLevel[level].resize(model.roads.size());
        for (size_t r = 0; r < model.roads.size(); r++)
            onLevel[level][r] = qdx_mapc_RoadOnLevel(model.roads[r], level, limits) ? 1 : 0;
    }
    JoinLevel2Pieces(model, *net, &onLevel[2]);
    // Car roads meeting at each vertex on level 1: where more than two meet on a level-2 road,
    // a street joins it there.
    std::vector<uint16_t> carDegree(nv, 0);
    for (size_t r = 0; r < model.roads.size(); r++) {
        const MapcRoad& road = model.roads[r];
        if (!onLevel[1][r] || road.special || road.oneway == MDB_ONEWAY_CLOSED) continue;
        const std::vector<uint32_t>& vs = net->roadVerts[r];
        for (size_t i = 0; i + 1 < vs.size(); i++) {
            carDegree[vs[i]]++;
            carDegree[vs[i + 1]]++;
        }
    }
    // Level-1 vertices that end a level-1 link whatever the levels above do: the level-2 walk
    // counts the level-1 links a level-2 link is made of by them.
    std::vector<uint8_t> level1Break(nv, 0);
    {
        std::vector<uint16_t> degree(nv, 0);
        for (size_t r = 0; r < model.roads.size(); r++) {
            if (!onLevel[1][r]) continue;
            const std::vector<uint32_t>& vs = net->roadVerts[r];
            for (size_t i = 0; i + 1 < vs.size(); i++) {
                degree[vs[i]]++;
                degree[vs[i + 1]]++;
            }
            level1Break[vs.front()] = level1Break[vs.back()] = 1;
        }
        for (size_t v = 0; v < nv; v++) {
            const bool kind = v < model.nodeKinds.size() && model.nodeKinds[v] != 0;
            if (degree[v] != 2 || kind || OnGridX(1, net->verts[v].x) || OnGridY(1, net->verts[v].y))
                level1Break[v] = 1;
        }
    }
    // Breaks, from the top level down.
    std::vector<uint8_t> breakAbove(nv, 0);
    std::vector<std::vector<RoadRun>> runs[6];
    for (int level = 5; level >= 1; level--) {
        std::vector<uint16_t> degree(nv, 0);
        std::vector<uint8_t> isEnd(nv, 0);
        for (size_t r = 0; r < model.roads.size(); r++) {
            if (!onLevel[level][r]) continue;
            const std::vector<uint32_t>& vs = net->roadVerts[r];
            for (size_t i = 0; i + 1 < vs.size(); i++) {
                degree[vs[i]]++;
                degree[vs[i + 1]]++;
            }
            isEnd[vs.front()] = isEnd[vs.back()] = 1;
        }
        std::vector<uint8_t> brk(nv, 0);
        for (size_t v = 0; v < nv; v++) {
            if (!degree[v]) continue;
            // A node of a kind (a toll station on a plain stretch of road) is a node of
            // the network, so that the planner and guidance meet it.
            const bool kind = v < model.nodeKinds.size() && model.nodeKinds[v] != 0;
            brk[v] = degree[v] != 2 || isEnd[v] || breakAbove[v] || kind || OnGridX(level, net->verts[v].x) ||
                     OnGridY(level, net->verts[v].y);
        }
        MapcLevelNet& L = net->levels[level];
        L.level = level;
        runs[level].assign(model.roads.size(), {});
        for (size_t r = 0; r < model.roads.size(); r++) {
            if (!onLevel[level][r]) continue;
            const std::vector<uint32_t>& vs = net->roadVerts[r];
            size_t start = 0;
            // Metres along the road since its last level-2 node where a street joins. Only a
            // way that starts at a junction counts from its start; one that goes on from
            // another way of the road (or round to its own start) or from a dead end counts
            // from the first street that joins it. A dead end is no node to climb at: a lane
            // joining near it with no other junction for kilometres would get no route.
            double sinceJoin = carDegree[vs[0]] > 2 ? 0 : MAPC_LEVEL2_JOIN_SPACING_M;
            // Level-1 links of the level-2 link being built, and where the level-1 link under
            // way began (level 1 cuts the same vertices of the road, as below).
            size_t linksBelow = 0, start1 = 0;
            for (size_t i = 1; i < vs.size(); i++) {
                // A level-1 link also ends where its shape would outgrow what the readers take
                // of one link (MAPC_MAX_LINK_POINTS); the levels above only join whole links.
                const bool full = level == 1 && i - start + 1 >= MAPC_MAX_LINK_POINTS;
                if (level == 2) {
                    // The planner climbs from a route's end on level 1 to level 2 only at a
                    // level-2 node where streets join, within a few kilometres of the end: on a
                    // long level-2 road between its junctions, a street's junction at least
                    // MAPC_LEVEL2_JOIN_SPACING_M past the last such node becomes one too (it is
                    // a break of level 1 already).
                    sinceJoin += qdx_mapc_DistanceM(net->verts[vs[i - 1]], net->verts[vs[i]]);
                    if (carDegree[vs[i]] > 2 && sinceJoin >= MAPC_LEVEL2_JOIN_SPACING_M) brk[vs[i]] = 1;
                    if (brk[vs[i]] && carDegree[vs[i]] > 2) sinceJoin = 0;
                    // The route overlay takes at most MAPC_MAX_LINKS_BELOW_LEVEL2 level-1 links
                    // of a level-2 link: the level-2 link ends with the level-1 link that fills it.
                    if (brk[vs[i]] || level1Break[vs[i]] || i - start1 + 1 >= MAPC_MAX_LINK_POINTS) {
                        start1 = i;
                        if (++linksBelow >= MAPC_MAX_LINKS_BELOW_LEVEL2) brk[vs[i]] = 1;
                    }
                    if (brk[vs[i]]) linksBelow = 0;
                }
                if (!brk[vs[i]] && !full && i + 1 < vs.size()) continue;
                MapcLink link{};
                link.road = (uint32_t)r;
                link.verts.assign(vs.begin() + start, vs.begin() + i + 1);
                MapcPoint a = net->verts[link.verts[0]], b = net->verts[link.verts[1]];
                link.tile = qdx_mdb_TileIdOfPoint(level, (int32_t)(((int64_t)a.x + b.x) / 2),
                                                  (int32_t)(((int64_t)a.y + b.y) / 2));
                double len = 0;
                for (size_t k = 1; k < link.verts.size(); k++)
                    len += qdx_mapc_DistanceM(net->verts[link.verts[k - 1]], net->verts[link.verts[k]]);
                link.lengthM = (uint32_t)(len + 0.5);
                for (uint32_t& u : link.up) u = ~0u;
                runs[level][r].push_back(RoadRun{(uint32_t)L.links.size(), (uint32_t)start, (uint32_t)i});
                L.links.push_back(std::move(link));
                start = i;
            }
        }
        for (size_t v = 0; v < nv; v++) breakAbove[v] = breakAbove[v] || brk[v];
    }

    // Per tile: numbering (by class code, highest first, so that one item per class code
    // covers a contiguous run of the road table) and node tables.
    for (int level = 1; level <= 5; level++) {
        MapcLevelNet& L = net->levels[level];
        std::map<int32_t, std::vector<uint32_t>> byTile;
        for (uint32_t i = 0; i < L.links.size(); i++) byTile[L.links[i].tile].push_back(i);
        for (auto& kv : byTile) {
            std::vector<uint32_t>& ids = kv.second;
            std::stable_sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
                return model.roads[L.links[a].road].classK > model.roads[L.links[b].road].classK;
            });
            // The planner indexes link-list entries in 14 bits: two entries per link. Paths
            // and other roads closed to cars go first; car roads that still do not fit are an
            // error (the tile grid is fixed, so the map cannot be cut finer).
            size_t dropped = 0;
            while (ids.size() * 2 > MDB_MAX_LIST_ENTRIES) {
                const MapcRoad& last = model.roads[L.links[ids.back()].road];
                if (!last.special && last.oneway != MDB_ONEWAY_CLOSED) {
                    *error = "tile " + std::to_string(kv.first) + " of level " + std::to_string(level) +
                             " holds more car roads than the planner can index";
                    return 3;
                }
                L.links[ids.back()].tile = 0;  // dropped
                ids.pop_back();
                dropped++;
            }
            if (dropped)
                net->warnings.push_back("tile " + std::to_string(kv.first) + " of level " + std::to_string(level) + ": " +
                                        std::to_string(dropped) + " paths left out to stay within 16383 link entries");
            MapcTileNodes& tn = L.tiles[kv.first];
            tn.links = ids;
            for (size_t n = 0; n < ids.size(); n++) {
                MapcLink& link = L.links[ids[n]];
                link.number = (uint16_t)(n + 1);
                for (uint32_t v : {link.verts.front(), link.verts.back()}) {
                    if (!tn.index.count(v)) {
                        tn.index[v] = (uint16_t)tn.verts.size();
                        tn.verts.push_back(v);
                    }
                }
                link.startNode = tn.index[link.verts.front()];
                link.endNode = tn.index[link.verts.back()];
            }
            if (tn.verts.size() > 0xFFFF) {
                *error = "tile " + std::to_string(kv.first) + " holds more than 65535 road nodes";
                return 3;
            }
        }
    }

    // Upper-level links: the run of the level above on the same road that contains a link.
    for (int level = 1; level <= 4; level++) {
        for (size_t r = 0; r < model.roads.size(); r++) {
            for (const RoadRun& run : runs[level][r]) {
                MapcLink& link = net->levels[level].links[run.link];
                for (int up = level + 1; up <= 5; up++) {
                    for (const RoadRun& u : runs[up][r]) {
                        if (u.first <= run.first && run.last <= u.last) {
                            link.up[up] = u.link;
                            break;
                        }
                    }
                }
            }
        }
    }
    return 0;
}
