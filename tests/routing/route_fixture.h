// A hand-made road map for the planner tests, written through the map compiler's stages and
// the map writer, and an engine context with the planner's state block around it.
//
// The map straddles the level-1 tile edge x = 7.4375 E (two level-1 tiles, and the level-2
// network above them). Nodes N(row, column), rows south to north at 43.730, 43.735 and
// 43.745 N, columns at 7.430, 7.434 and 7.440 E; every segment between neighbours is its
// own way ("H" east-west, "V" north-south), all residential and two-way except:
//   H10 (N10-N11) is one-way eastbound;
//   there is no V00 (N00-N10), so N00 is a dead end;
//   going straight on from H10 into H11 at N11 is forbidden (no_straight_on).
// H01, H11 and H21 cross the tile edge, so each is two links with a boundary node between.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "tools/mapc/mapc.h"
#include "tools/mapwriter/mapwriter.h"

namespace rptest {

inline int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

constexpr double kRows[3] = {43.730, 43.735, 43.745};
constexpr double kCols[3] = {7.430, 7.434, 7.440};
constexpr double kEdge = 7.4375;

inline RoutePlacePoint N(int r, int c) { return RoutePlacePoint{Deg(kCols[c]), Deg(kRows[r])}; }
inline RoutePlacePoint EdgeOnRow(int r) { return RoutePlacePoint{Deg(kEdge), Deg(kRows[r])}; }

inline MapcModel GridModel()
{
    MapcModel m;
    uint32_t id[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            id[r][c] = (uint32_t)m.nodes.size();
            m.nodes.push_back(MapcPoint{N(r, c).x, N(r, c).y});
            m.nodeOsmIds.push_back(10 * r + c + 1);
        }
    auto way = [&](int64_t osm, uint32_t a, uint32_t b, uint8_t oneway) {
        MapcRoad rd{};
        rd.osmId = osm;
        rd.nodes = {a, b};
        rd.roadClass = MDB_CLASS_RESIDENTIAL;
        rd.classK = 57;
        rd.oneway = oneway;
        m.roads.push_back(rd);
    };
    // Way ids: 100 + 10 r + c for H(r, c), 200 + 10 r + c for V(r, c).
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 2; c++)
            way(100 + 10 * r + c, id[r][c], id[r][c + 1], (r == 1 && c == 0) ? MDB_ONEWAY_FORWARD : MDB_ONEWAY_BOTH);
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++)
            if (!(r == 0 && c == 0)) way(200 + 10 * r + c, id[r][c], id[r + 1][c], MDB_ONEWAY_BOTH);
    m.restrictions.push_back(MapcRestriction{900, 110, 12, 111, false});
    return m;
}

// Writes a model's map into folder; "" on success, else a message.
inline std::string WriteModelMap(const MapcModel& m, const std::string& folder)
{
    MapcNetwork net;
    std::vector<MapcBlock> blocks;
    std::vector<std::string> warnings;
    std::string error;
    if (qdx_mapc_BuildNetwork(m, &net, &error) != 0) return error;
    if (qdx_mapc_EncodeTiles(m, net, &blocks, &warnings, &error) != 0) return error;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    MapWriter* w = qdx_mw_Create();
    int32_t rc = qdx_mw_SetVersionText(w, "QDX planner test grid");
    if (rc == MW_OK) rc = qdx_mw_AddSubFile(w, 1, "NAVIBG.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetIndexSubFile(w, 0, 1);
    if (rc == MW_OK) rc = qdx_mw_AddSubFile(w, 2, "NAVIROAD.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetIndexSubFile(w, 1, 2);
    for (size_t i = 0; rc == MW_OK && i < blocks.size(); i++)
        rc = qdx_mw_AddBlock(w, blocks[i].tile, blocks[i].type, blocks[i].bytes.data(), blocks[i].bytes.size());
    if (rc == MW_OK) rc = qdx_mw_WriteMap(w, folder.c_str());
    qdx_mw_Destroy(w);
    return rc == MW_OK ? "" : "map writer code " + std::to_string(rc);
}

inline std::string WriteGridMap(const std::string& folder) { return WriteModelMap(GridModel(), folder); }

// Compiles the demo's Monaco extract into folder; "" on success, else the compiler's message.
inline std::string CompileDemoMonaco(const std::string& folder)
{
    MapcStats st{};
    std::vector<std::string> warnings;
    std::string error;
    if (qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", folder, &st, &warnings, &error) != 0)
        return error.empty() ? "map compiler failed" : error;
    return "";
}

// An engine context with a map store, the planner's state block, a route request and a
// position, made current for the planner.
struct PlannerContext {
    std::vector<uint64_t> storeBlock;
    std::vector<uint64_t> plannerBlock;
    MapDataStore* store = nullptr;
    NaviContext ctx{};
    RouteRequest request{};
    CurrentPosition position{};
    RouteAvoidItem avoid[64]{};

    // 0 when the map opened and the planner started.
    int32_t Open(const std::string& folder, uint32_t arenaBytes = 4u << 20)
    {
        storeBlock.assign((qdx_mdb_StoreFixedSize() + arenaBytes) / 8 + 1, 0);
        std::string abs = std::filesystem::absolute(folder).string();
        int32_t rc = qdx_mdb_OpenMapData(storeBlock.data(), storeBlock.size() * 8, abs.c_str(), MDB_CHECK_ALL, &store);
        if (rc != MDB_OK) return rc;
        plannerBlock.assign(qdx_rp_StateSize() / 8 + 1, 0);
        std::memset(static_cast<void*>(&ctx), 0, sizeof ctx);
        ctx.routePlanner = reinterpret_cast<RoutePlannerState*>(plannerBlock.data());
        ctx.mapDataStore = store;
        ctx.mapDataStoreSize = arenaBytes;
        ctx.routeRequest = &request;
        ctx.position = &position;
        request.avoidItems = avoid;
        qdx_md_SetNaviContext(&ctx);
        return qdx_rp_Init(&ctx);
    }
    ~PlannerContext()
    {
        if (store) {
            qdx_rp_FreePointPool(&ctx);
            qdx_mdb_CloseMapData(store);
        }
        qdx_md_SetNaviContext(nullptr);
    }
    int32_t Plan(RoutePlacePoint from, std::vector<RoutePlacePoint> to, uint32_t preference = 0x8)
    {
        request.start = from;
        request.targetCount = (int16_t)to.size();
        for (size_t i = 0; i < to.size() && i < RP_MAX_TARGETS; i++) request.targets[i] = to[i];
        request.preference = preference;
        return qdx_rp_PlanRoute(&request);
    }
};

// The route's points as the nodes where each link is left, in driving order.
inline std::vector<RoutePlacePoint> RouteNodes(const PlannedRoute* r)
{
    std::vector<RoutePlacePoint> out;
    for (int32_t l = 0; l < r->legCount; l++)
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++)
            out.push_back(RoutePlacePoint{r->legs[l].points[i].nodeX, r->legs[l].points[i].nodeY});
    return out;
}

}  // namespace rptest

inline bool operator==(RoutePlacePoint a, RoutePlacePoint b) { return a.x == b.x && a.y == b.y; }
