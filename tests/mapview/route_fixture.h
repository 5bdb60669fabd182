// The compiled demo map with a map view over it, and planned routes built from chains of
// real links of that map: from a start link the walk goes node to node, taking at every
// node the first other link that has a shape, so the route follows the roads as a planned
// one would. Tests using it are skipped when the demo data has not been made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "tests/demo_data.h"
#include "mapdata/mdb.h"
#include "base/qdx_bytes.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"
#include "mapview/md_internal.h"
#include "mv_fixture.h"
#include "platform/qdx_plat.h"
#include "positioning/loc.h"
#include "routing/rp.h"

struct DemoMapFixture : MapViewFixture {
    GfxPort* port = nullptr;
    void* block = nullptr;
    MapDataStore* store = nullptr;
    std::string folder;
    PlannedRoute route{};
    RouteRequest request{};
    CurrentPosition position{};
    std::vector<RoutePoint> pool = std::vector<RoutePoint>(512);

    void SetUp() override
    {
        std::string error;
        folder = qdx_test_DemoFolder(&error);
        ASSERT_FALSE(folder.empty()) << error;
        qdx_plat_SetFileRoot(folder.c_str());
        port = static_cast<GfxPort*>(std::calloc(1, sizeof(GfxPort)));
        qdx_gfx_AttachPort(port);
        qdx_gfx_SetScreen(800, 480, nullptr);
        qdx_gfx_PortInit();
        size_t size = qdx_mdb_StoreFixedSize() + (12u << 20);
        block = std::aligned_alloc(8, (size + 7) & ~(size_t)7);
        ASSERT_EQ(qdx_mdb_OpenMapData(block, size, "\\", MDB_CHECK_ALL, &store), MDB_OK);
        mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
        MapViewEnv env = MakeEnv("");
        env.source = qdx_md_MapDataSource(store);
        env.store = store;
        env.plannedRoute = &route;
        env.position = &position;
        env.routeRequest = &request;
        ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
        options.roadNames = 1;
    }
    void TearDown() override
    {
        if (!port) return;
        qdx_mdb_CloseMapData(store);
        std::free(block);
        MapViewFixture::TearDown();
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
        std::free(port);
        qdx_plat_SetFileRoot("");
    }

    std::vector<GeoPoint> Shape(TileId tile, int32_t link)
    {
        std::vector<GeoPoint> pts(2000);
        int32_t n = 2000;
        n = qdx_mdb_GetRoadShape(store, tile, link, &n, pts.data());
        pts.resize(n > 0 ? (size_t)n : 0);
        return pts;
    }

    // A chain of up to `links` level-1 links from the car road nearest to (x, y).
    std::vector<RoutePoint> WalkLinks(int32_t x, int32_t y, int links)
    {
        std::vector<RoutePoint> out;
        int32_t id = 0;
        TileId tile = 0;
        if (qdx_mdb_FindNearestRoad(store, 1, x, y, 20000, &id, &tile) != 0) return out;
        bool reversed = false;
        for (int k = 0; k < links; k++) {
            uint8_t ends[2][16];
            if (Shape(tile, id).size() < 2 || qdx_mdb_GetLinkEndNodes(store, tile, id, ends[0], ends[1]) != 0) break;
            // The node records hold the exact position; the shape's packed points may not.
            const uint8_t* e = ends[reversed ? 0 : 1];
            GeoPoint endP{qdx_core_GetLeS32(e), qdx_core_GetLeS32(e + 4)};
            TileId nodeTile = 0;
            int32_t node = 0;
            if (qdx_mdb_FindLinkEndAtPoint(store, tile, id, endP.x, endP.y, &nodeTile, &node) != 0) break;
            RoutePoint p{};
            p.link = (uint16_t)id;
            p.node = (int16_t)node;
            p.flags = (reversed ? RP_POINT_REVERSED : 0u) | (1u << RP_POINT_LEVEL_SHIFT);
            p.nodeX = endP.x;
            p.nodeY = endP.y;
            p.tile = tile;
            out.push_back(p);
            NodeLinkEntry at[40];
            int32_t n = 0;
            if (qdx_mdb_GetNodeLinks(store, nodeTile, node, 40, &n, at) != 0) break;
            bool moved = false;
            for (int32_t i = 0; i < n && !moved; i++) {
                if (at[i].link == id && at[i].tile == tile) continue;
                bool seen = false;
                for (const RoutePoint& q : out) seen |= q.link == at[i].link && q.tile == at[i].tile;
                std::vector<GeoPoint> next = Shape(at[i].tile, at[i].link);
                if (seen || next.size() < 2) continue;
                // Leaving the node: the link runs against its stored order when it is
                // stored arriving here.
                uint8_t a[16], b[16];
                if (qdx_mdb_GetLinkEndNodes(store, at[i].tile, at[i].link, a, b) != 0) continue;
                reversed = qdx_core_GetLeS32(b) == endP.x && qdx_core_GetLeS32(b + 4) == endP.y;
                id = at[i].link;
                tile = at[i].tile;
                moved = true;
            }
            if (!moved) break;
        }
        return out;
    }

    // One leg per chain; each leg starts and ends a little off its first and last link.
    void MakeRoute(const std::vector<std::vector<RoutePoint>>& chains)
    {
        route = PlannedRoute{};
        route.present = 1;
        route.legCount = (int32_t)chains.size();
        size_t at = 0;
        for (size_t l = 0; l < chains.size(); l++) {
            RouteLeg& leg = route.legs[l];
            leg.points = pool.data() + at;
            for (const RoutePoint& p : chains[l]) pool[at++] = p;
            qdx_rp_SetLegPointCount(&leg, (int32_t)chains[l].size());
            if (chains[l].empty()) continue;
            std::vector<GeoPoint> first = Shape(chains[l].front().tile, chains[l].front().link);
            std::vector<GeoPoint> last = Shape(chains[l].back().tile, chains[l].back().link);
            GeoPoint a = first[first.size() / 2], b = last[last.size() / 2];
            leg.start = RoutePlacePoint{a.x + 40, a.y + 40};
            leg.end = RoutePlacePoint{b.x - 40, b.y + 40};
            leg.startFoot = RoutePlacePoint{a.x, a.y};
            leg.endFoot = RoutePlacePoint{b.x, b.y};
        }
        request.start = route.legs[0].start;
    }
};
