// The nearest-road search on the compiled Monaco map, checked against a brute force over
// every road of every level-1 tile: for a grid of points and a row of radii the search must
// return the nearest road it may match (an ordinary road; a minor or special road only
// within 10 m; else the nearest special road), or nothing when none lies within the radius.
// The map is compiled from the committed extract when the build has no demo map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "tools/mapc/mapc.h"

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

struct Road {
    TileId tile;
    int32_t id;
    bool special, minor, closed;
    std::vector<GeoPoint> points;
};

struct MonacoMap {
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
    std::vector<Road> roads;
};

MonacoMap& Monaco()
{
    static MonacoMap* m = [] {
        MonacoMap* c = new MonacoMap;
        std::string folder = std::string(QDX_BINARY_DIR) + "/demo";
        if (!std::filesystem::exists(folder + "/NAVIMAP.TLF")) {
            folder = (std::filesystem::current_path() / "nearest_monaco_map").string();
            MapcStats st{};
            std::vector<std::string> warnings;
            std::string error;
            if (!std::filesystem::exists(folder + "/NAVIMAP.TLF") &&
                qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", folder, &st, &warnings, &error) != 0)
                return c;
        }
        c->memory.resize((qdx_mdb_StoreFixedSize() + (8u << 20)) / 8);
        if (qdx_mdb_OpenMapData(c->memory.data(), c->memory.size() * 8, folder.c_str(), MDB_CHECK_ALL, &c->store) != MDB_OK)
            return c;
        // Every road part of the road layer of every level-1 tile.
        std::vector<TileId> tiles(4096);
        int32_t nt = (int32_t)tiles.size();
        qdx_mdb_CollectTilesInRect(c->store, 1, 1, Deg(7.3), Deg(43.6), Deg(7.6), Deg(43.9), &nt, tiles.data());
        for (int32_t ti = 0; ti < nt; ti++) {
            TileLayerView v;
            if (qdx_mdb_LockTileLayer(c->store, tiles[ti], 2, &v) != MDB_OK || !v.block) continue;
            int32_t items = 0;
            qdx_mdb_LayerItemCount(&v, &items);
            for (int32_t i = 0; i < items; i++) {
                if (qdx_mdb_LayerItemAt(i, &v) != MDB_OK || v.itemKind != MDB_KIND_ROAD) continue;
                while (const uint8_t* rec = qdx_mdb_LayerNextPart(&v)) {
                    uint32_t flags = qdx_core_GetLeU32(rec + MDB_RR_FLAGS);
                    Road r{v.tile, (int32_t)qdx_core_GetLeU16(rec + MDB_RR_ID), false, false, false, {}};
                    r.special = ((flags >> MDB_RF_SPECIAL_SHIFT) & 3) != 0;
                    r.minor = ((flags >> MDB_RF_CLASS_SHIFT) & 0xF) >= 3;
                    r.closed = ((flags >> MDB_RF_ONEWAY_SHIFT) & 3) == 3 && !r.special;
                    c->roads.push_back(r);
                }
            }
            qdx_mdb_ReleaseTileLayer(c->store, &v);
        }
        for (Road& r : c->roads) {
            r.points.resize(4000);
            int32_t n = (int32_t)r.points.size();
            qdx_mdb_GetRoadShape(c->store, r.tile, r.id, &n, r.points.data());
            r.points.resize((size_t)n);
        }
        return c;
    }();
    return *m;
}

// Metres from the point to the polyline, in the plane of the metre factors at the point.
double Distance(int32_t x, int32_t y, const std::vector<GeoPoint>& pts, double mx, double my)
{
    double best = 1e18;
    for (size_t i = 0; i + 1 < pts.size(); i++) {
        double ax = (pts[i].x - (double)x) * mx, ay = (pts[i].y - (double)y) * my;
        double bx = (pts[i + 1].x - (double)x) * mx, by = (pts[i + 1].y - (double)y) * my;
        double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
        double t = len2 > 0 ? std::clamp(-(ax * ex + ay * ey) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(ax + t * ex, ay + t * ey));
    }
    return best;
}

TEST(NearestRoadOnMonaco, MatchesBruteForceOverAllRoads)
{
    MonacoMap& m = Monaco();
    ASSERT_NE(m.store, nullptr) << "the Monaco map could not be compiled or opened";
    ASSERT_GT(m.roads.size(), 500u);

    std::vector<std::pair<double, double>> points = {{7.4246, 43.7384}};  // the reported point
    for (int i = 0; i < 7; i++)
        for (int j = 0; j < 6; j++) points.push_back({7.410 + 0.0045 * i + 0.0003 * j, 43.726 + 0.0042 * j});
    const int32_t radiiMetres[] = {5, 10, 20, 30, 50, 100, 200, 500};

    int checked = 0;
    for (auto [lon, lat] : points) {
        int32_t x = Deg(lon), y = Deg(lat);
        double mx = 0, my = 0;
        qdx_geo_MetresPerUnitD(x, y, &mx, &my);
        std::vector<double> d(m.roads.size());
        for (size_t k = 0; k < m.roads.size(); k++) d[k] = Distance(x, y, m.roads[k].points, mx, my);
        bool foundBefore = false;
        for (int32_t metres : radiiMetres) {
            int32_t r = (int32_t)(metres / mx);
            int32_t R = (int32_t)(r * mx);
            // The road the search may match: the nearest ordinary candidate, else the
            // nearest special road.
            double bestOrd = 1e18, bestSpecial = 1e18;
            for (size_t k = 0; k < m.roads.size(); k++) {
                const Road& rd = m.roads[k];
                if (rd.closed || rd.points.size() < 2) continue;
                if (d[k] <= 10.0 || (!rd.special && !rd.minor)) bestOrd = std::min(bestOrd, d[k]);
                if (rd.special) bestSpecial = std::min(bestSpecial, d[k]);
            }
            double want = bestOrd <= R ? bestOrd : bestSpecial <= R ? bestSpecial : -1;
            // Distances within a few centimetres of the radius or of 10 m may fall either way
            // with the search's integer metre factors: those rows say nothing.
            auto near = [](double a, double b) { return std::fabs(a - b) < 0.05; };
            if (near(bestOrd, R) || near(bestSpecial, R) || near(bestOrd, 10.0)) continue;
            SCOPED_TRACE(testing::Message() << lon << ", " << lat << " within " << metres << " m");
            int32_t id = -1;
            TileId tile = -1;
            int32_t rc = qdx_mdb_FindNearestRoad(m.store, 1, x, y, r, &id, &tile);
            checked++;
            if (want < 0) {
                EXPECT_EQ(rc, MDB_QUERY_NOT_FOUND) << "found link " << id << " of tile " << tile;
                EXPECT_FALSE(foundBefore) << "a smaller radius found a road";
                continue;
            }
            ASSERT_EQ(rc, MDB_OK) << "expected a road " << want << " m away";
            foundBefore = true;
            double got = -1;
            for (size_t k = 0; k < m.roads.size(); k++)
                if (m.roads[k].tile == tile && m.roads[k].id == id) got = d[k];
            EXPECT_NEAR(got, want, 0.05) << "link " << id << " of tile " << tile;
        }
    }
    EXPECT_GT(checked, 300);
}

}  // namespace
