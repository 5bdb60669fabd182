// The synthetic province network (see synthnet.h). Every road node lies on a whole
// kilometre of the province's grid or inside a town, and roads that meet at a grid point
// share its node, so crossings are junctions.
#include "tools/synthnet/synthnet.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <queue>
#include <set>
#include <unordered_map>

#include "mapdata/mdb_blocks.h"
#include "tools/mapwriter/mapwriter.h"

namespace {

struct Builder {
    const SynthParams& p;
    SynthNetwork* s;
    double kmPerDegLat = 111.2, kmPerDegLon;
    std::map<std::pair<long, long>, uint32_t> nodeAt;  // metres grid -> node

    explicit Builder(const SynthParams& params, SynthNetwork* out) : p(params), s(out)
    {
        kmPerDegLon = 111.2 * std::cos(p.originLat * M_PI / 180.0);
    }
    uint32_t Node(double xKm, double yKm)
    {
        std::pair<long, long> key{std::lround(xKm * 1000.0), std::lround(yKm * 1000.0)};
        auto it = nodeAt.find(key);
        if (it != nodeAt.end()) return it->second;
        double lon = p.originLon + xKm / kmPerDegLon, lat = p.originLat + yKm / kmPerDegLat;
        uint32_t id = (uint32_t)s->model.nodes.size();
        s->model.nodes.push_back(MapcPoint{(int32_t)std::lround(lon * 3600000.0), (int32_t)std::lround(lat * 3600000.0)});
        s->model.nodeOsmIds.push_back((int64_t)id + 1);
        nodeAt[key] = id;
        return id;
    }
    int64_t Road(std::vector<uint32_t> nodes, uint8_t cls, uint8_t classK, uint8_t speed, uint8_t oneway = MDB_ONEWAY_BOTH)
    {
        MapcRoad r{};
        r.osmId = (int64_t)s->model.roads.size() + 1;
        r.nodes = std::move(nodes);
        r.roadClass = cls;
        r.classK = classK;
        r.speed = speed;
        r.oneway = oneway;
        s->model.roads.push_back(r);
        return r.osmId;
    }
    // A straight road from a to b (km) with a node on every whole kilometre between.
    std::vector<uint32_t> Line(double ax, double ay, double bx, double by)
    {
        std::vector<uint32_t> ns{Node(ax, ay)};
        bool horizontal = ay == by;
        double a = horizontal ? ax : ay, b = horizontal ? bx : by;
        double step = b > a ? 1 : -1;
        for (double k = (step > 0 ? std::floor(a) + 1 : std::ceil(a) - 1); step > 0 ? k < b : k > b; k += step)
            ns.push_back(horizontal ? Node(k, ay) : Node(ax, k));
        ns.push_back(Node(bx, by));
        return ns;
    }
};

}  // namespace

int qdx_syn_Build(const SynthParams& p, SynthNetwork* s, std::string* error)
{
    *s = SynthNetwork{};
    Builder b(p, s);
    const int towns = p.sizeKm / p.townKm;
    s->townsPerRow = towns;
    const double half = 0.8, street = 0.4;
    for (int j = 0; j < towns; j++) {
        for (int i = 0; i < towns; i++) {
            const double cx = i * p.townKm + p.townKm / 2.0, cy = j * p.townKm + p.townKm / 2.0;
            auto at = [&](int r, int c) { return b.Node(cx - half + c * street, cy - half + r * street); };
            s->towns.push_back(s->model.nodes[at(2, 2)]);
            // Streets: rows and columns of five nodes. The centre row and column are the main
            // streets the roads between towns continue on (trunk where those are, else primary),
            // split at the centre for the restriction; rows 1 and 3 are a pair of one-way
            // streets, west and east.
            const bool trunkRow = j % 4 == 0, trunkCol = i % 4 == 0;
            int64_t eastHalf = 0, south = 0;
            for (int r = 0; r < 5; r++) {
                if (r == 2) {
                    uint8_t cls = trunkRow ? MDB_CLASS_TRUNK : MDB_CLASS_PRIMARY, k = trunkRow ? 52 : 54;
                    b.Road({at(r, 0), at(r, 1), at(r, 2)}, cls, k, 50);
                    eastHalf = b.Road({at(r, 2), at(r, 3), at(r, 4)}, cls, k, 50);
                } else {
                    uint8_t ow = r == 1 ? MDB_ONEWAY_BACKWARD : r == 3 ? MDB_ONEWAY_FORWARD : MDB_ONEWAY_BOTH;
                    b.Road({at(r, 0), at(r, 1), at(r, 2), at(r, 3), at(r, 4)}, MDB_CLASS_RESIDENTIAL, 57, 30, ow);
                }
            }
            for (int c = 0; c < 5; c++) {
                if (c == 2) {
                    uint8_t cls = trunkCol ? MDB_CLASS_TRUNK : MDB_CLASS_PRIMARY, k = trunkCol ? 52 : 54;
                    south = b.Road({at(0, c), at(1, c), at(2, c)}, cls, k, 50);
                    b.Road({at(2, c), at(3, c), at(4, c)}, cls, k, 50);
                } else {
                    b.Road({at(0, c), at(1, c), at(2, c), at(3, c), at(4, c)}, MDB_CLASS_RESIDENTIAL, 57, 30);
                }
            }
            // From the south half of the centre column no right turn into the east half of row 2.
            s->model.restrictions.push_back(MapcRestriction{(int64_t)s->model.restrictions.size() + 1, south,
                                                            s->model.nodeOsmIds[at(2, 2)], eastHalf, false});
            // Roads to the east and north neighbours: trunk on every fourth row / column.
            if (i + 1 < towns) {
                bool trunk = j % 4 == 0;
                b.Road(b.Line(cx + half, cy, cx + p.townKm - half, cy), trunk ? MDB_CLASS_TRUNK : MDB_CLASS_PRIMARY,
                       trunk ? 52 : 54, trunk ? 90 : 70);
            }
            if (j + 1 < towns) {
                bool trunk = i % 4 == 0;
                b.Road(b.Line(cx, cy + half, cx, cy + p.townKm - half), trunk ? MDB_CLASS_TRUNK : MDB_CLASS_PRIMARY,
                       trunk ? 52 : 54, trunk ? 90 : 70);
            }
        }
    }
    // The motorway mesh, on whole kilometres, so it meets the roads it crosses at their nodes.
    for (int k = 1; k * p.motorwayKm < p.sizeKm; k++) {
        double at = k * p.motorwayKm;
        b.Road(b.Line(at, 1, at, p.sizeKm - 1), MDB_CLASS_MOTORWAY, 51, 120);
        b.Road(b.Line(1, at, p.sizeKm - 1, at), MDB_CLASS_MOTORWAY, 51, 120);
    }
    return qdx_mapc_BuildNetwork(s->model, &s->net, error);
}

int qdx_syn_WriteMap(const SynthNetwork& s, const std::string& folder, std::string* error)
{
    std::vector<MapcBlock> blocks;
    std::vector<std::string> warnings;
    if (qdx_mapc_EncodeTiles(s.model, s.net, &blocks, &warnings, error) != 0) return 1;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    MapWriter* w = qdx_mw_Create();
    int32_t rc = qdx_mw_SetVersionText(w, "QDX synthetic province");
    if (rc == MW_OK) rc = qdx_mw_AddSubFile(w, 1, "NAVIBG.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetIndexSubFile(w, 0, 1);
    if (rc == MW_OK) rc = qdx_mw_AddSubFile(w, 2, "NAVIROAD.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetIndexSubFile(w, 1, 2);
    for (size_t i = 0; rc == MW_OK && i < blocks.size(); i++)
        rc = qdx_mw_AddBlock(w, blocks[i].tile, blocks[i].type, blocks[i].bytes.data(), blocks[i].bytes.size());
    if (rc == MW_OK) rc = qdx_mw_WriteMap(w, folder.c_str());
    qdx_mw_Destroy(w);
    if (rc != MW_OK) *error = "the map writer gave code " + std::to_string(rc);
    return rc == MW_OK ? 0 : 1;
}

double qdx_syn_ShortestMetres(const SynthNetwork& s, MapcPoint from, MapcPoint to)
{
    // Edge-based Dijkstra over the directed level-1 links, so that turn restrictions (from a
    // link into a link at their common vertex) are part of it.
    const MapcLevelNet& L = s.net.levels[1];
    std::unordered_map<uint32_t, std::vector<uint32_t>> leaving;  // vertex -> directed link (2 l + reversed)
    for (uint32_t l = 0; l < L.links.size(); l++) {
        if (!L.links[l].tile) continue;
        uint8_t ow = s.model.roads[L.links[l].road].oneway;
        if (ow == MDB_ONEWAY_CLOSED) continue;
        if (ow != MDB_ONEWAY_BACKWARD) leaving[L.links[l].verts.front()].push_back(2 * l);
        if (ow != MDB_ONEWAY_FORWARD) leaving[L.links[l].verts.back()].push_back(2 * l + 1);
    }
    std::unordered_map<uint32_t, uint32_t> vertOfOsm;
    for (uint32_t v = 0; v < s.net.vertOsm.size(); v++)
        if (s.net.vertOsm[v]) vertOfOsm[(uint32_t)s.net.vertOsm[v]] = v;
    std::set<std::pair<uint32_t, uint32_t>> forbidden;  // (from link, to link)
    for (const MapcRestriction& r : s.model.restrictions) {
        auto vi = vertOfOsm.find((uint32_t)r.viaNode);
        if (vi == vertOfOsm.end()) continue;
        std::vector<uint32_t> fromL, toL;
        for (uint32_t l = 0; l < L.links.size(); l++) {
            const MapcLink& k = L.links[l];
            if (k.verts.front() != vi->second && k.verts.back() != vi->second) continue;
            if (s.model.roads[k.road].osmId == r.fromWay) fromL.push_back(l);
            if (s.model.roads[k.road].osmId == r.toWay) toL.push_back(l);
        }
        for (uint32_t f : fromL)
            for (uint32_t t : toL) forbidden.insert({f, t});
    }
    auto vertexAt = [&](MapcPoint p) -> int64_t {
        for (uint32_t v = 0; v < s.net.verts.size(); v++)
            if (s.net.verts[v].x == p.x && s.net.verts[v].y == p.y) return v;
        return -1;
    };
    int64_t a = vertexAt(from), z = vertexAt(to);
    if (a < 0 || z < 0) return -1;
    if (a == z) return 0;
    std::vector<double> dist(L.links.size() * 2, INFINITY);
    typedef std::pair<double, uint32_t> Item;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (uint32_t d : leaving[(uint32_t)a]) {
        dist[d] = L.links[d / 2].lengthM;
        open.push({dist[d], d});
    }
    while (!open.empty()) {
        auto [c, d] = open.top();
        open.pop();
        if (c > dist[d]) continue;
        const MapcLink& k = L.links[d / 2];
        uint32_t end = (d & 1) ? k.verts.front() : k.verts.back();
        if (end == (uint32_t)z) return c;
        for (uint32_t e : leaving[end]) {
            if (forbidden.count({d / 2, e / 2})) continue;
            double nc = c + L.links[e / 2].lengthM;
            if (nc < dist[e]) {
                dist[e] = nc;
                open.push({nc, e});
            }
        }
    }
    return -1;
}
