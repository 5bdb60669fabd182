// The map compiler on the hand-made extract: what it reads from the tags, how it cuts roads
// at tile edges and joins them by twins, how links map up and down the road hierarchy, and
// how it refuses bad input without touching an existing map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_items.h"
#include "mapdata/mdb_netlink.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"
#include "mapdata/mdb_topology.h"
#include "tests/mapdata/mapc_fixture.h"
#include "tools/common/tool_text.h"

namespace fs = std::filesystem;

namespace {

struct RoadCase {
    int64_t way;
    const char* name;
    uint8_t roadClass;
    uint8_t oneway;
    uint8_t special;
};

// Road records as the display and the queries see them, one per way of the fixture.
TEST(MapcRoads, ClassOneWayAndNameFromTags)
{
    const RoadCase cases[] = {
        {100, "Avenue Alpha", MDB_CLASS_PRIMARY, MDB_ONEWAY_BOTH, 0},
        {101, "Rue Beta", MDB_CLASS_RESIDENTIAL, MDB_ONEWAY_FORWARD, 0},
        {102, "Rue Gamma", MDB_CLASS_RESIDENTIAL, MDB_ONEWAY_BACKWARD, 0},
        {103, "", MDB_CLASS_SERVICE, MDB_ONEWAY_CLOSED, 1},
        {104, "", MDB_CLASS_SERVICE, MDB_ONEWAY_BOTH, 0},
    };
    CompiledFixture& f = Fixture();
    ASSERT_NE(f.store, nullptr);
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.way);
        std::vector<const MapcLink*> links = LinksOfWay(1, c.way);
        ASSERT_FALSE(links.empty());
        TileLayerView v;
        ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, links[0]->tile, 2, &v), MDB_OK);
        ASSERT_NE(v.table, nullptr);
        const uint8_t* rec = v.table + (links[0]->number - 1) * MDB_ROAD_RECORD_BYTES;
        uint32_t flags = qdx_core_GetLeU32(rec + MDB_RR_FLAGS);
        EXPECT_EQ(qdx_core_GetLeU16(rec + MDB_RR_ID), links[0]->number);
        EXPECT_EQ((flags >> MDB_RF_CLASS_SHIFT) & 0xF, c.roadClass);
        EXPECT_EQ((flags >> MDB_RF_ONEWAY_SHIFT) & 3, c.oneway);
        EXPECT_EQ((flags >> MDB_RF_SPECIAL_SHIFT) & 3, c.special);
        qdx_mdb_ReleaseTileLayer(f.store, &v);
        uint16_t name[32];
        int32_t rc = qdx_mdb_GetRoadName(f.store, links[0]->tile, links[0]->number, name, sizeof name);
        if (*c.name) {
            ASSERT_EQ(rc, MDB_OK);
            EXPECT_EQ(std::u16string((const char16_t*)name), qdx_tools_Utf8ToUtf16(c.name));
        } else {
            EXPECT_EQ(rc, MDB_ERR_NOT_FOUND);
            EXPECT_EQ(name[0], 0);
        }
    }
}

// The way kind in bits 0-3 of the road record, as map matching hands it to the road choice
// prompt: only what the tags say outright, and the name stays whatever the kind.
TEST(MapcRoads, WayKindFromTheTagsNameKept)
{
    const struct {
        int64_t way;
        uint32_t kind;
        const char* name;
    } cases[] = {
        {200, MAPC_WAY_ELEVATED, "Viaduc Nord"},     // bridge=viaduct
        {201, MAPC_WAY_PLAIN, "Boulevard Est"},      // the surface road beside it
        {202, MAPC_WAY_SIDE_ROAD, "Boulevard Est"},  // frontage_road=yes
        {203, MAPC_WAY_SIDE_ROAD, "Rue Laterale"},   // side_road=yes over bridge=yes
        {204, MAPC_WAY_ELEVATED, ""},                // layer=2, no name
        {205, MAPC_WAY_PLAIN, "Tunnel Ouest"},       // tunnel, layer=-1
        {206, MAPC_WAY_PLAIN, "Rue du Gue"},         // bridge=no
        {207, MAPC_WAY_PLAIN, ""},                   // no name, nothing known: not "elevated"
    };
    const std::string folder = "mapc_way_kinds_map";
    fs::remove_all(folder);
    MapcModel model;
    MapcNetwork net;
    MapcStats st;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_EQ(qdx_mapc_ReadOsm(MapcDataPath("way_kinds.osm"), &model, &error), 0) << error;
    ASSERT_EQ(qdx_mapc_BuildNetwork(model, &net, &error), 0) << error;
    ASSERT_EQ(qdx_mapc_Compile(MapcDataPath("way_kinds.osm"), folder, &st, &warnings, &error), 0) << error;
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (4u << 20)) / 8);
    MapDataStore* store = nullptr;
    ASSERT_EQ(qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, (fs::current_path() / folder).string().c_str(),
                                  MDB_CHECK_ALL, &store),
              MDB_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const MapcLink* link = nullptr;
        for (const MapcLink& l : net.levels[1].links)
            if (model.roads[l.road].osmId == c.way) link = &l;
        ASSERT_NE(link, nullptr);
        MdbNetworkLink info{};
        uint16_t name[32] = {};
        ASSERT_EQ(qdx_mdb_ReadNetworkLink(store, link->tile, link->number, &info, nullptr, nullptr, name, 32), 0);
        EXPECT_EQ(info.roadFlags & MDB_RF_NAME_KIND_MASK, c.kind);
        EXPECT_EQ(std::u16string((const char16_t*)name), qdx_tools_Utf8ToUtf16(c.name));
    }
    qdx_mdb_CloseMapData(store);
}

// Which streets a car may drive: the most specific access tag decides, and private closes a
// street as no does.
TEST(MapcRoads, CarAccessByTheMostSpecificTag)
{
    const struct {
        int64_t way;
        uint8_t oneway;
    } cases[] = {
        {300, MDB_ONEWAY_CLOSED},   // access=private
        {301, MDB_ONEWAY_CLOSED},   // access=no
        {302, MDB_ONEWAY_BOTH},     // access=private, motor_vehicle=permissive
        {303, MDB_ONEWAY_BOTH},     // access=no, motorcar=yes
        {304, MDB_ONEWAY_CLOSED},   // vehicle=no
        {305, MDB_ONEWAY_CLOSED},   // motor_vehicle=private
        {306, MDB_ONEWAY_BOTH},     // access=destination
        {307, MDB_ONEWAY_CLOSED},   // access=private, oneway=yes
        {308, MDB_ONEWAY_BOTH},     // no access tags
        {309, MDB_ONEWAY_BOTH},     // motor_vehicle=no, motorcar=yes
    };
    MapcModel model;
    std::string error;
    ASSERT_EQ(qdx_mapc_ReadOsm(MapcDataPath("car_access.osm"), &model, &error), 0) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const MapcRoad* road = nullptr;
        for (const MapcRoad& r : model.roads)
            if (r.osmId == c.way) road = &r;
        ASSERT_NE(road, nullptr);
        EXPECT_EQ(road->oneway, c.oneway);
    }
}

// The topology word of each link carries the same one-way code and class for the planner.
TEST(MapcRoads, TopologyLinkWordsMatchTheRoads)
{
    CompiledFixture& f = Fixture();
    for (int64_t way : {100, 101, 102}) {
        const MapcLink* l = LinksOfWay(1, way)[0];
        TileLayerView v;
        ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, l->tile, MDB_KIND_TOPOLOGY, &v), MDB_OK);
        ASSERT_NE(v.topoTables[1], nullptr);
        const uint8_t* rec = v.topoTables[1] + (l->number - 1) * MDB_LINK_BYTES;
        const MapcRoad& road = f.model.roads[l->road];
        EXPECT_EQ(qdx_core_GetLeU32(rec + MDB_LINK_DIR) & 3, road.oneway);
        EXPECT_EQ(qdx_core_GetLeU32(rec + MDB_LINK_ATTR) & 7, road.roadClass);
        EXPECT_EQ(qdx_core_GetLeU32(rec + MDB_LINK_ATTR) >> 17, l->number);
        uint32_t metres = (qdx_core_GetLeU32(rec + MDB_LINK_LENGTH) >> 5) & 0x7FFFF;
        EXPECT_NEAR(metres, l->lengthM, 1u);
        qdx_mdb_ReleaseTileLayer(f.store, &v);
    }
    // Rue Beta runs north from n2: its heading at the first end is 0 degrees.
    const MapcLink* beta = LinksOfWay(1, 101)[0];
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, beta->tile, MDB_KIND_TOPOLOGY, &v), MDB_OK);
    uint32_t dir = qdx_core_GetLeU32(v.topoTables[1] + (beta->number - 1) * MDB_LINK_BYTES + MDB_LINK_DIR);
    EXPECT_EQ((dir >> 16) & 0xFF, 0u);
    EXPECT_EQ((dir >> 24) & 0xFF, 0u);
    qdx_mdb_ReleaseTileLayer(f.store, &v);
}

// Gamma -> Beta at n2 is forbidden; the relation naming a missing way is reported.
TEST(MapcRoads, TurnRestrictionAtTheViaNode)
{
    CompiledFixture& f = Fixture();
    const MapcLink* gamma = LinksOfWay(1, 102)[0];
    const MapcLink* beta = LinksOfWay(1, 101)[0];
    ASSERT_EQ(gamma->tile, beta->tile);
    uint16_t via = gamma->endNode;  // Rue Gamma is drawn n5 -> n2
    ASSERT_EQ(via, beta->startNode);
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, gamma->tile, MDB_KIND_TOPOLOGY, &v), MDB_OK);
    const uint8_t* node = v.topoTables[0] + via * MDB_NODE_BYTES;
    uint32_t flags = qdx_core_GetLeU32(node + MDB_NODE_FLAGS);
    ASSERT_EQ((flags >> MDB_NF_TURNS_SHIFT) & 0x1F, 1u);
    ASSERT_NE(v.topoTables[3], nullptr);
    const uint8_t* turn = v.topoTables[3] + qdx_core_GetLeU16(node + MDB_NODE_FIRST_TURN) * MDB_TURN_BYTES;
    EXPECT_EQ(qdx_core_GetLeU16(turn + MDB_TR_FROM_LINK), gamma->number);
    EXPECT_EQ(qdx_core_GetLeU16(turn + MDB_TR_TO_LINK), beta->number);
    EXPECT_EQ(qdx_core_GetLeU16(turn + MDB_TR_FROM_NODE), gamma->startNode);
    EXPECT_EQ(qdx_core_GetLeS16(turn + MDB_TR_TO_NODE), beta->endNode);
    qdx_mdb_ReleaseTileLayer(f.store, &v);
    bool reported = false;
    for (const std::string& w : f.warnings) reported = reported || w.find("restriction 301") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Avenue Alpha crosses x = 7.4375: the compiler inserts a node exactly on the edge, the
// links on both sides end there, and each tile's node names the other as its twin.
TEST(MapcTiles, RoadAcrossTileEdgeJoinedByTwins)
{
    CompiledFixture& f = Fixture();
    std::vector<const MapcLink*> alpha = LinksOfWay(1, 100);
    ASSERT_EQ(alpha.size(), 3u);  // n1-n2, n2-edge, edge-n3
    TileId west = TileAt(1, 7.436, 43.74), east = TileAt(1, 7.439, 43.74);
    ASSERT_NE(west, east);
    EXPECT_EQ(alpha[1]->tile, west);
    EXPECT_EQ(alpha[2]->tile, east);
    MapcPoint edge = f.net.verts[alpha[1]->verts.back()];
    EXPECT_EQ(edge.x, Deg(7.4375));
    EXPECT_EQ(alpha[2]->verts.front(), alpha[1]->verts.back());

    // West side: the node is on the east edge (side 1); its twin is the east tile's node.
    TileId tt = 0;
    int32_t tn = -1;
    ASSERT_EQ(qdx_mdb_GetBoundaryTwin(f.store, west, MDB_SIDE_EAST, alpha[1]->endNode, &tt, &tn), MDB_OK);
    EXPECT_EQ(tt, east);
    EXPECT_EQ(tn, alpha[2]->startNode);
    ASSERT_EQ(qdx_mdb_GetBoundaryTwin(f.store, east, MDB_SIDE_WEST, alpha[2]->startNode, &tt, &tn), MDB_OK);
    EXPECT_EQ(tt, west);
    EXPECT_EQ(tn, alpha[1]->endNode);
    // A node that is not on that side has no twin there.
    EXPECT_EQ(qdx_mdb_GetBoundaryTwin(f.store, west, MDB_SIDE_NORTH, alpha[1]->endNode, &tt, &tn), MDB_ERR_NOT_FOUND);

    // The node's links come from both tiles.
    NodeLinkEntry links[8];
    int32_t n = 0;
    ASSERT_EQ(qdx_mdb_GetNodeLinks(f.store, west, alpha[1]->endNode, 8, &n, links), MDB_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(links[0].tile, west);
    EXPECT_EQ(links[0].link, alpha[1]->number);
    EXPECT_EQ(links[0].entryFlag, 1);  // arrives at the edge
    EXPECT_EQ(links[1].tile, east);
    EXPECT_EQ(links[1].link, alpha[2]->number);
    EXPECT_EQ(links[1].entryFlag, 0);  // leaves from it
}

// Every road point lands inside its tile and decodes back to within two units.
TEST(MapcTiles, ShapesDecodeToTheSourcePoints)
{
    CompiledFixture& f = Fixture();
    for (const MapcLink* l : LinksOfWay(1, 100)) {
        GeoPoint pts[16];
        int32_t n = 16;
        ASSERT_EQ(qdx_mdb_GetRoadShape(f.store, l->tile, l->number, &n, pts), (int32_t)l->verts.size());
        for (size_t i = 0; i < l->verts.size(); i++) {
            EXPECT_NEAR(pts[i].x, f.net.verts[l->verts[i]].x, 2);
            EXPECT_NEAR(pts[i].y, f.net.verts[l->verts[i]].y, 2);
        }
    }
}

struct NamedPointSeen {
    int32_t x, y;
    uint32_t bands;
};

// Named points of a tile's point layer by name, with their positions and scale bands.
std::map<std::u16string, NamedPointSeen> NamedPointsOf(MapDataStore* s, TileId tile)
{
    std::map<std::u16string, NamedPointSeen> out;
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(s, tile, 1, &v) != MDB_OK || !v.block) return out;
    for (int32_t i = 0; i < v.itemCount; i++) {
        if (qdx_mdb_LayerItemAt(i, &v) != MDB_OK || v.itemKind != MDB_KIND_NAMED_POINT) continue;
        while (const uint8_t* p = qdx_mdb_LayerNextPart(&v)) {
            std::u16string name;
            for (uint32_t k = 0; k < qdx_core_GetLeU16(p + MDB_NP_NAME_BYTES) / 2u; k++)
                name += (char16_t)qdx_core_GetLeU16(p + MDB_NP_NAME + 2 * k);
            GeoPoint at[2];
            int32_t n = 2;
            if (qdx_mdb_GetItemPoints(&v, &n, at) != 1 || n != 1) continue;
            out[name] = NamedPointSeen{at[0].x, at[0].y, v.itemMore[1]};
        }
    }
    qdx_mdb_ReleaseTileLayer(s, &v);
    return out;
}

// Display levels 1 (to 1:10,000) and 2 (to 1:50,000) both read the level-2 tile's areas and
// named points: level 1 finds it standing in for its level-1 tiles. The village and the
// station keep their places and show at 1:5,000 and at 1:20,000 (scale band bits 2 and 4).
TEST(MapcTiles, NamedPointsOnDisplayLevelsOneAndTwo)
{
    CompiledFixture& f = Fixture();
    const TileId level2 = TileAt(2, 7.435, 43.74);
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        TileId tiles[16];
        int32_t n = 16;
        ASSERT_EQ(qdx_mdb_CollectTilesInRect(f.store, 0, level, Deg(7.427), Deg(43.738), Deg(7.442), Deg(43.745), &n,
                                             tiles),
                  MDB_OK);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(tiles[0], level2);
    }
    std::map<std::u16string, NamedPointSeen> seen = NamedPointsOf(f.store, level2);
    struct Want {
        const char16_t* name;
        double lon, lat;
    } wants[] = {{u"Testville", 7.4330, 43.7410}, {u"Gare Test", 7.4415, 43.7385}};
    ASSERT_EQ(seen.size(), 2u);
    for (const Want& w : wants) {
        SCOPED_TRACE(std::string(w.name, w.name + std::char_traits<char16_t>::length(w.name)));
        ASSERT_EQ(seen.count(w.name), 1u);
        const NamedPointSeen& p = seen[w.name];
        EXPECT_NEAR(p.x, Deg(w.lon), 7);
        EXPECT_NEAR(p.y, Deg(w.lat), 7);
        EXPECT_TRUE(p.bands & (1u << 2));
        EXPECT_TRUE(p.bands & (1u << 4));
    }
    // The station is a level-2 name, the village goes on to 1:200,000 (bit 7).
    EXPECT_FALSE(seen[u"Gare Test"].bands & (1u << 6));
    EXPECT_TRUE(seen[u"Testville"].bands & (1u << 7));
    // The lake is there too, and no level-1 tile has area or point blocks of its own.
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, TileAt(1, 7.429, 43.744), 0, &v), MDB_OK);
    EXPECT_EQ(v.tile, level2);
    EXPECT_GT(v.itemCount, 0);
    qdx_mdb_ReleaseTileLayer(f.store, &v);
}

// A level-2 tile whose full-detail lines would make too large a block is subdivided: its
// level-1 tiles carry the lines and the named point, it keeps generalised lines only, and
// the compiler says so.
TEST(MapcTiles, CrowdedLevelTwoTileGoesToItsLevelOneTiles)
{
    MapcModel model;
    const TileId level2 = TileAt(2, 7.44, 43.72);
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(level2, &x0, &y0, &x1, &y1);
    // 800 zigzag lines of 100 points, far above every tolerance: some 320 KB of points.
    for (int i = 0; i < 800; i++) {
        MapcShape line{1234, false, 1, 3, {}};
        for (int k = 0; k < 100; k++)
            line.pts.push_back(MapcPoint{x0 + 1000 + (i / 20) * 11000 + k * 100, y0 + 2000 + (i % 20) * 14000 + (k % 2) * 1000});
        model.shapes.push_back(std::move(line));
    }
    model.points.push_back(MapcNamedPoint{7, 3, MapcPoint{x0 + 5000, y0 + 5000}, u"Crowded"});
    MapcNetwork net;
    std::vector<MapcBlock> blocks;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_EQ(qdx_mapc_EncodeTiles(model, net, &blocks, &warnings, &error), 0) << error;
    std::set<std::pair<int32_t, int32_t>> have;  // (level, type)
    std::set<int32_t> level1Areas;
    TileId pointTile = 0;
    for (const MapcBlock& b : blocks) {
        int32_t level = qdx_mdb_TileLevelOfId(b.tile);
        have.insert({level, b.type});
        if (level == 1 && b.type == MDB_BLOCK_AREAS) level1Areas.insert(b.tile);
        if (level == 1 && b.type == MDB_BLOCK_POINTS) pointTile = b.tile;
        if (level <= 2) {
            TileId above = -1;
            EXPECT_EQ(qdx_mdb_TileAtLevel(2, b.tile, &above), level2);
        }
    }
    EXPECT_TRUE(have.count({2, MDB_BLOCK_AREAS}));
    EXPECT_FALSE(have.count({2, MDB_BLOCK_POINTS}));  // that slot holds the sub-tile record
    EXPECT_GE(level1Areas.size(), 4u);
    EXPECT_EQ(pointTile, qdx_mdb_TileIdOfPoint(1, x0 + 5000, y0 + 5000));
    bool said = false;
    for (const std::string& w : warnings) said |= w.find(std::to_string(level2)) != std::string::npos;
    EXPECT_TRUE(said);
}

// The current part's points through the view: a road's shape whole and cut at the capacity,
// an area's ring, nothing before the first part.
TEST(MapcTiles, ItemPointsOfRoadsAndAreas)
{
    CompiledFixture& f = Fixture();
    GeoPoint pts[64];
    for (const MapcLink* l : LinksOfWay(1, 100)) {
        TileLayerView v;
        ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, l->tile, 2, &v), MDB_OK);
        bool found = false;
        for (int32_t i = 0; i < v.itemCount && !found; i++) {
            ASSERT_EQ(qdx_mdb_LayerItemAt(i, &v), MDB_OK);
            int32_t n = 64;
            EXPECT_EQ(qdx_mdb_GetItemPoints(&v, &n, pts), 0);  // no current part yet
            while (const uint8_t* p = qdx_mdb_LayerNextPart(&v)) {
                if (qdx_core_GetLeU16(p + MDB_RR_ID) != l->number) continue;
                found = true;
                n = 64;
                ASSERT_EQ(qdx_mdb_GetItemPoints(&v, &n, pts), (int32_t)l->verts.size());
                EXPECT_EQ(n, (int32_t)l->verts.size());
                for (size_t k = 0; k < l->verts.size(); k++) {
                    EXPECT_NEAR(pts[k].x, f.net.verts[l->verts[k]].x, 2);
                    EXPECT_NEAR(pts[k].y, f.net.verts[l->verts[k]].y, 2);
                }
                n = 1;
                EXPECT_EQ(qdx_mdb_GetItemPoints(&v, &n, pts), 1);
                EXPECT_NEAR(pts[0].x, f.net.verts[l->verts[0]].x, 2);
                break;
            }
        }
        EXPECT_TRUE(found) << "link " << l->number;
        qdx_mdb_ReleaseTileLayer(f.store, &v);
    }
    // The lake: a closed ring of its four corners within the packing step of level 2.
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, TileAt(2, 7.435, 43.74), 0, &v), MDB_OK);
    ASSERT_EQ(qdx_mdb_LayerItemAt(0, &v), MDB_OK);
    ASSERT_NE(qdx_mdb_LayerNextPart(&v), nullptr);
    int32_t n = 64;
    ASSERT_GE(qdx_mdb_GetItemPoints(&v, &n, pts), 4);
    for (int32_t k = 0; k < n; k++) {
        EXPECT_GE(pts[k].x, Deg(7.4280) - 7);
        EXPECT_LE(pts[k].x, Deg(7.4300) + 7);
        EXPECT_GE(pts[k].y, Deg(43.7430) - 7);
        EXPECT_LE(pts[k].y, Deg(43.7445) + 7);
    }
    qdx_mdb_ReleaseTileLayer(f.store, &v);
}

// Avenue Alpha (primary) is one link on levels 3 to 5 (the extract has no trunk road, so the
// primary road is its top network too) and two on level 2, cut at n2 where Rue Beta and Rue
// Gamma join it 400 m from its dead-end start: a node where a route from those streets
// climbs to level 2. Its three level-1 links name them, and they map back down to them in
// driving order.
TEST(MapcHierarchy, LinkMapsUpAndDownTheLevels)
{
    CompiledFixture& f = Fixture();
    std::vector<const MapcLink*> l1 = LinksOfWay(1, 100);
    ASSERT_EQ(l1.size(), 3u);
    ASSERT_EQ(LinksOfWay(2, 100).size(), 2u);
    for (int level = 3; level <= 5; level++) ASSERT_EQ(LinksOfWay(level, 100).size(), 1u) << level;
    EXPECT_TRUE(LinksOfWay(2, 101).empty());  // a residential road is not on level 2
    const MapcLink* l2a = LinksOfWay(2, 100)[0];
    const MapcLink* l2 = LinksOfWay(2, 100)[1];
    const MapcLink* l4 = LinksOfWay(4, 100)[0];
    const MapcLink* l5 = LinksOfWay(5, 100)[0];
    EXPECT_EQ(l2a->verts.back(), l1[0]->verts.back());

    // Up: each level-1 link names its level-2 link and the level-4 and level-5 links.
    for (size_t i = 0; i < l1.size(); i++) {
        SCOPED_TRACE(i);
        const MapcLink* l = l1[i];
        int32_t a = -1, b = -1, c = -1;
        ASSERT_EQ(qdx_mdb_UpperLinkNumbers(f.store, l->tile, l->number, &a, &b, &c), 0);
        EXPECT_EQ(a, (i == 0 ? l2a : l2)->number);
        EXPECT_EQ(b, l4->number);
        EXPECT_EQ(c, l5->number);
    }
    // Down from level 2: the chain of level-1 links, across the tile edge.
    LinkRef refs[16];
    int32_t n = 0;
    ASSERT_EQ(qdx_mdb_FindCorrespondingLink(f.store, l2->tile, l2->number, refs, 16, &n), MDB_OK);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(refs[i].tile, l1[i + 1]->tile);
        EXPECT_EQ(refs[i].link, l1[i + 1]->number);
        EXPECT_EQ(refs[i].reversed, 0);
    }
    EXPECT_NE(l1[1]->tile, l1[2]->tile);
    // Down from level 4: level 3, then level 2.
    ASSERT_EQ(qdx_mdb_NetworkLinksFromLevel4(f.store, l4->tile, l4->number, refs, 16, &n), MDB_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(refs[0].tile, l2a->tile);
    EXPECT_EQ(refs[0].link, l2a->number);
    EXPECT_EQ(refs[0].level, 2);
    EXPECT_EQ(refs[1].tile, l2->tile);
    EXPECT_EQ(refs[1].link, l2->number);
    EXPECT_EQ(refs[1].level, 2);
    // From the level-4 route link to the level-1 display tile's links.
    EXPECT_EQ(qdx_mdb_MapLinkToTileLevel(f.store, l1[0]->tile, l4->tile, l4->number, refs, 16), 3);
    EXPECT_EQ(refs[2].link, l1[2]->number);
    // A route tile below the display's level gives nothing.
    EXPECT_EQ(qdx_mdb_MapLinkToTileLevel(f.store, l4->tile, l1[0]->tile, l1[0]->number, refs, 16), 0);
    // The level-1 links of one level-2 link form one chain; those of two do not.
    EXPECT_TRUE(qdx_mdb_IsSameLinkChain(f.store, l1[2]->tile, l1[2]->number, l1[1]->tile, l1[1]->number));
    EXPECT_FALSE(qdx_mdb_IsSameLinkChain(f.store, l1[1]->tile, l1[1]->number, l1[0]->tile, l1[0]->number));
    ASSERT_EQ(qdx_mdb_UpperLevelLinks(f.store, l1[2]->tile, l1[2]->number, refs, 16, &n), MDB_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(refs[0].link, l1[1]->number);
    EXPECT_EQ(refs[1].link, l1[2]->number);
    EXPECT_EQ(refs[1].tile, l1[2]->tile);
}

// A mountain road winding for 1000 vertices between its two ends in one level-1 tile: map
// matching reads at most 128 shape points of a link and the planner 1024, so the road is
// cut into level-1 links of at most MAPC_MAX_LINK_POINTS vertices that follow one another
// end to end, while the level above still takes the whole road as one link made of them.
TEST(MapcHierarchy, AWindingRoadIsCutIntoLinksTheReadersTakeWhole)
{
    MapcModel m;
    MapcRoad road{};
    road.osmId = 1;
    road.roadClass = MDB_CLASS_SECONDARY;
    road.classK = 61;
    for (int k = 0; k < 1000; k++) {
        road.nodes.push_back((uint32_t)m.nodes.size());
        m.nodes.push_back(MapcPoint{Deg(7.430 + 0.0003 * std::sin(k * 0.3)), Deg(43.7300 + k * 0.00001)});
        m.nodeOsmIds.push_back(k + 1);
    }
    m.roads.push_back(road);
    MapcNetwork net;
    std::string error;
    ASSERT_EQ(qdx_mapc_BuildNetwork(m, &net, &error), 0) << error;
    const std::vector<MapcLink>& l1 = net.levels[1].links;
    ASSERT_GT(l1.size(), 1000u / MAPC_MAX_LINK_POINTS);
    EXPECT_EQ(l1.front().verts.front(), net.roadVerts[0].front());
    EXPECT_EQ(l1.back().verts.back(), net.roadVerts[0].back());
    for (size_t i = 0; i < l1.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_LE(l1[i].verts.size(), MAPC_MAX_LINK_POINTS);
        if (i > 0) {
            EXPECT_EQ(l1[i].verts.front(), l1[i - 1].verts.back());
        }
        EXPECT_EQ(l1[i].up[2], 0u);
    }
    EXPECT_EQ(net.levels[2].links.size(), 1u);
}

// Every road link of every level reads alike through each block that describes it: its
// shape ends at the end nodes of the topology, the links at those nodes list it, the network
// tables give the same ends and length on level 1 and 2, and on levels 3 to 5 the links
// below it join end to end from its first point to its last. A header field read in
// another meaning than the compiler's (a count for a size, one count for another's table)
// breaks one of these somewhere in the map.
TEST(MapcTiles, EveryRoadLinkAgreesAcrossItsBlocks)
{
    CompiledFixture& f = Fixture();
    auto near = [](GeoPoint a, GeoPoint b, int32_t tolerance) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
    };
    static GeoPoint shape[4000], other[4000];
    int checked = 0;
    for (int level = 1; level <= 5; level++) {
        // Packed points lie within one packing step (tile side / 65535) of the exact nodes.
        int32_t w = 0, h = 0;
        qdx_mdb_TileSizeOfLevel(level, &w, &h);
        const int32_t tol = w / 65535 + 2;
        for (const auto& [tile, nodes] : f.net.levels[level].tiles) {
            TileLayerView v;
            ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, tile, 2, &v), MDB_OK);
            const int32_t records = v.itemCount;
            qdx_mdb_ReleaseTileLayer(f.store, &v);
            ASSERT_EQ(records, (int32_t)nodes.links.size()) << tile;
            // The layer walk hands out each road record once, as the part of its link.
            static MdbPartBuffers buffers;
            std::set<int32_t> walked;
            qdx_mdb_VisitLayerParts(f.store, tile, 2, 100000, &buffers, [](void* user, const MdbLayerPart* p) -> int32_t {
                static_cast<std::set<int32_t>*>(user)->insert(p->kind == MDB_KIND_ROAD ? p->link : -1);
                return 0;
            }, &walked);
            EXPECT_EQ((int32_t)walked.size(), records) << tile;
            EXPECT_TRUE(walked.empty() || (*walked.begin() == 1 && *walked.rbegin() == records)) << tile;
            for (int32_t link = 1; link <= records; link++) {
                SCOPED_TRACE("level " + std::to_string(level) + " tile " + std::to_string(tile) + " link " +
                             std::to_string(link));
                int32_t n = 4000;
                ASSERT_GE(qdx_mdb_GetRoadShape(f.store, tile, link, &n, shape), 2);
                const GeoPoint first = shape[0], last = shape[n - 1];
                checked++;
                if (level == 3) {
                    // Level 3 carries no topology; its links are made of level-2 links.
                } else {
                    uint8_t a[16], b[16];
                    ASSERT_EQ(qdx_mdb_GetLinkEndNodes(f.store, tile, link, a, b), 0);
                    EXPECT_TRUE(near(GeoPoint{qdx_core_GetLeS32(a), qdx_core_GetLeS32(a + 4)}, first, tol));
                    EXPECT_TRUE(near(GeoPoint{qdx_core_GetLeS32(b), qdx_core_GetLeS32(b + 4)}, last, tol));
                }
                if (level <= 2) {
                    MdbNetworkLink info;
                    int32_t m = 4000;
                    ASSERT_EQ(qdx_mdb_ReadNetworkLink(f.store, tile, link, &info, other, &m, nullptr, 0), 0);
                    ASSERT_EQ(m, n);
                    EXPECT_TRUE(near(other[0], first, tol) && near(other[m - 1], last, tol));
                    const MapcLink& l = f.net.levels[level].links[nodes.links[link - 1]];
                    EXPECT_NEAR(info.lengthM, l.lengthM, 1u);
                    for (int32_t node : {info.startNode, info.endNode}) {
                        NodeLinkEntry at[64];
                        int32_t count = 0;
                        ASSERT_EQ(qdx_mdb_GetNodeLinks(f.store, tile, node, 64, &count, at), MDB_OK);
                        bool listed = false;
                        for (int32_t k = 0; k < count; k++) listed = listed || (at[k].tile == tile && at[k].link == link);
                        EXPECT_TRUE(listed) << "node " << node;
                    }
                }
                if (level >= 3) {
                    ConnectedItem below[256];
                    int32_t count = 0;
                    ASSERT_EQ(qdx_mdb_GetConnectedItems(f.store, tile, link, below, 256, &count), MDB_OK);
                    ASSERT_GT(count, 0);
                    GeoPoint at = first;
                    for (int32_t k = 0; k < count; k++) {
                        EXPECT_EQ(qdx_mdb_TileLevelOfId(below[k].tile), level - 1);
                        int32_t m = 4000;
                        ASSERT_GE(qdx_mdb_GetRoadShape(f.store, below[k].tile, below[k].item, &m, other), 2);
                        EXPECT_TRUE(near(other[0], at, tol)) << "item " << k;
                        at = other[m - 1];
                    }
                    EXPECT_TRUE(near(at, last, tol));
                }
            }
        }
    }
    EXPECT_GT(checked, 10);
}

// A tile holds at most 16383 link-list entries (two per link): paths beyond that are left
// out with a warning, car roads beyond it stop the run with a message.
TEST(MapcTiles, LinkEntriesOfATileStayWithinFourteenBits)
{
    for (bool paths : {true, false}) {
        SCOPED_TRACE(paths);
        MapcModel m;
        const int kRoads = 8200;  // 16400 entries
        for (int i = 0; i < kRoads; i++) {
            // Short separate segments inside one level-1 tile.
            int32_t x = Deg(7.4400) + (i % 100) * 200, y = Deg(43.7300) + (i / 100) * 200;
            m.nodes.push_back(MapcPoint{x, y});
            m.nodes.push_back(MapcPoint{x + 100, y});
            m.nodeOsmIds.push_back(2 * i + 1);
            m.nodeOsmIds.push_back(2 * i + 2);
            MapcRoad r{};
            r.osmId = i + 1;
            r.nodes = {(uint32_t)(2 * i), (uint32_t)(2 * i + 1)};
            bool path = paths && i % 2;
            r.roadClass = path ? MDB_CLASS_SERVICE : MDB_CLASS_RESIDENTIAL;
            r.classK = path ? 50 : 57;
            r.special = path;
            r.oneway = path ? MDB_ONEWAY_CLOSED : MDB_ONEWAY_BOTH;
            m.roads.push_back(r);
        }
        MapcNetwork net;
        std::string error;
        int rc = qdx_mapc_BuildNetwork(m, &net, &error);
        if (paths) {
            ASSERT_EQ(rc, 0) << error;
            ASSERT_EQ(net.levels[1].tiles.size(), 1u);
            EXPECT_EQ(net.levels[1].tiles.begin()->second.links.size(), 8191u);
            ASSERT_EQ(net.warnings.size(), 1u);
            EXPECT_NE(net.warnings[0].find("9 paths left out"), std::string::npos) << net.warnings[0];
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_NE(error.find("more car roads than the planner can index"), std::string::npos) << error;
        }
    }
}

std::vector<uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A run that fails leaves the folder as it was: no map, or the previous map untouched.
TEST(MapcInput, BadExtractsLeaveTheOutputAlone)
{
    fs::path out = "mapc_bad_out";
    fs::remove_all(out);
    fs::create_directories(out);
    {
        std::ofstream old(out / "NAVIMAP.TLF", std::ios::binary);
        old << "previous map";
    }
    // A truncated PBF: the first 300 KB of the real extract.
    std::vector<uint8_t> pbf = ReadAll(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf");
    ASSERT_GT(pbf.size(), 300000u);
    {
        std::ofstream cut("mapc_truncated.osm.pbf", std::ios::binary);
        cut.write((const char*)pbf.data(), 300000);
    }
    struct Case {
        std::string path;
        const char* words;
    } cases[] = {
        {"mapc_truncated.osm.pbf", "cannot read"},
        {MapcDataPath("mapc_damaged.osm"), "cannot read"},
        {MapcDataPath("mapc_empty.osm"), "no roads"},
        {"mapc_no_such_file.osm", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MapcStats st;
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_NE(qdx_mapc_Compile(c.path, out.string(), &st, &warnings, &error), 0);
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        std::vector<uint8_t> kept = ReadAll(out / "NAVIMAP.TLF");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous map");
        size_t entries = 0;
        for (auto& e : fs::directory_iterator(out)) entries += e.path().filename() != "NAVIMAP.TLF";
        EXPECT_EQ(entries, 0u);
    }
}

}  // namespace

// A mountain valley without trunk roads or motorways (mapc_data/mountain_valley.osm): the top
// levels take the best class present, the primary valley road, as one connected network, and
// places are ranked so that hamlets drop out of the map before the town among them.
TEST(MapcLevels, TopLevelsTakeTheBestClassPresent)
{
    MapcModel m;
    MapcNetwork net;
    std::string error;
    ASSERT_EQ(qdx_mapc_ReadOsm(MapcDataPath("mountain_valley.osm"), &m, &error), 0) << error;
    ASSERT_EQ(qdx_mapc_BuildNetwork(m, &net, &error), 0) << error;
    uint8_t limits[6];
    qdx_mapc_LevelClassLimits(m, limits);
    EXPECT_EQ(limits[5], MDB_CLASS_PRIMARY);
    EXPECT_EQ(limits[4], MDB_CLASS_PRIMARY);
    EXPECT_EQ(limits[3], MDB_CLASS_TERTIARY);
    for (int level = 1; level <= 5; level++) {
        SCOPED_TRACE(level);
        const std::vector<MapcLink>& links = net.levels[level].links;
        ASSERT_FALSE(links.empty());
        // Every link of a level is one of its classes, and the links form one network: a walk
        // over shared end vertices from the first link reaches them all.
        std::map<uint32_t, std::vector<size_t>> at;
        for (size_t i = 0; i < links.size(); i++) {
            EXPECT_LE(m.roads[links[i].road].roadClass, limits[level]);
            at[links[i].verts.front()].push_back(i);
            at[links[i].verts.back()].push_back(i);
        }
        if (level < 4) continue;  // the lower levels also hold the side roads' dead ends
        std::vector<bool> seen(links.size(), false);
        std::vector<size_t> todo{0};
        seen[0] = true;
        size_t reached = 1;
        while (!todo.empty()) {
            size_t i = todo.back();
            todo.pop_back();
            for (uint32_t v : {links[i].verts.front(), links[i].verts.back()})
                for (size_t j : at[v])
                    if (!seen[j]) seen[j] = true, reached++, todo.push_back(j);
        }
        EXPECT_EQ(reached, links.size());
    }
    // Models that have the usual classes keep the usual limits.
    MapcModel trunk;
    trunk.roads.push_back(MapcRoad{});
    trunk.roads[0].roadClass = MDB_CLASS_MOTORWAY;
    qdx_mapc_LevelClassLimits(trunk, limits);
    EXPECT_EQ(limits[5], MDB_CLASS_TRUNK);
    EXPECT_EQ(limits[4], MDB_CLASS_PRIMARY);
    EXPECT_EQ(limits[2], MDB_CLASS_MINOR);
}

TEST(MapcLevels, PlacesCarryTheirRank)
{
    MapcModel m;
    std::string error;
    ASSERT_EQ(qdx_mapc_ReadOsm(MapcDataPath("mountain_valley.osm"), &m, &error), 0) << error;
    struct {
        const char16_t* name;
        uint32_t code;
        uint8_t maxLevel;
    } cases[] = {{u"Città Nuova", 4001, 5}, {u"Sainte-Thérèse", 4004, 4}, {u"Lüsen", 4005, 3}, {u"Wimmerwald", 4006, 2}};
    for (const auto& c : cases) {
        const MapcNamedPoint* p = nullptr;
        for (const MapcNamedPoint& q : m.points)
            if (q.name == c.name) p = &q;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->classCode, c.code);
        EXPECT_EQ(p->maxLevel, c.maxLevel);
    }
}

// The short data version the program shows (characters 1..3 and 8..11 of the header's text)
// reads "QDXv1.0" and holds no "T" or "t", which would mark the data a test edition and put a
// notice on every map screen.
TEST(MapcHeader, VersionTextGivesAnUnmarkedShortVersion)
{
    CompiledFixture& f = Fixture();
    ASSERT_NE(f.store, nullptr);
    const char* text = nullptr;
    ASSERT_EQ(qdx_mdb_GetVersionText(f.store, &text), MDB_OK);
    ASSERT_NE(text, nullptr);
    const std::string v = text;
    ASSERT_GE(v.size(), 11u);
    const std::string shortText = v.substr(0, 3) + v.substr(7, 4);
    EXPECT_EQ(shortText, "QDXv1.0");
    EXPECT_EQ(shortText.find_first_of("Tt"), std::string::npos);
}
