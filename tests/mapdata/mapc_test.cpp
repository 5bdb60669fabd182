// The map compiler on the hand-made extract: what it reads from the tags, how it cuts roads
// at tile edges and joins them by twins, how links map up and down the road hierarchy, and
// how it refuses bad input without touching an existing map.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/qdx_bytes.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"
#include "tests/mapdata/mapc_fixture.h"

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
            EXPECT_EQ(std::u16string((const char16_t*)name), qdx_mapc_Utf8ToUtf16(c.name));
        } else {
            EXPECT_EQ(rc, MDB_ERR_NOT_FOUND);
            EXPECT_EQ(name[0], 0);
        }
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

// Avenue Alpha (primary) is one link on levels 2 to 4; its three level-1 links name it,
// and it maps back down to them in driving order.
TEST(MapcHierarchy, LinkMapsUpAndDownTheLevels)
{
    CompiledFixture& f = Fixture();
    std::vector<const MapcLink*> l1 = LinksOfWay(1, 100);
    ASSERT_EQ(l1.size(), 3u);
    for (int level = 2; level <= 4; level++) ASSERT_EQ(LinksOfWay(level, 100).size(), 1u) << level;
    EXPECT_TRUE(LinksOfWay(5, 100).empty());  // a primary road is not on level 5
    EXPECT_TRUE(LinksOfWay(2, 101).empty());  // nor a residential one on level 2
    const MapcLink* l2 = LinksOfWay(2, 100)[0];
    const MapcLink* l4 = LinksOfWay(4, 100)[0];

    // Up: each level-1 link names the level-2 and level-4 links.
    for (const MapcLink* l : l1) {
        int32_t a = -1, b = -1, c = -1;
        ASSERT_EQ(qdx_mdb_UpperLinkNumbers(f.store, l->tile, l->number, &a, &b, &c), 0);
        EXPECT_EQ(a, l2->number);
        EXPECT_EQ(b, l4->number);
        EXPECT_EQ(c, 0);
    }
    // Down from level 2: the chain of level-1 links, across the tile edge.
    LinkRef refs[16];
    int32_t n = 0;
    ASSERT_EQ(qdx_mdb_FindCorrespondingLink(f.store, l2->tile, l2->number, refs, 16, &n), MDB_OK);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(refs[i].tile, l1[i]->tile);
        EXPECT_EQ(refs[i].link, l1[i]->number);
        EXPECT_EQ(refs[i].reversed, 0);
    }
    // Down from level 4: level 3, then level 2.
    ASSERT_EQ(qdx_mdb_NetworkLinksFromLevel4(f.store, l4->tile, l4->number, refs, 16, &n), MDB_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(refs[0].tile, l2->tile);
    EXPECT_EQ(refs[0].link, l2->number);
    EXPECT_EQ(refs[0].level, 2);
    // From the level-4 route link to the level-1 display tile's links.
    EXPECT_EQ(qdx_mdb_MapLinkToTileLevel(f.store, l1[0]->tile, l4->tile, l4->number, refs, 16), 3);
    EXPECT_EQ(refs[2].link, l1[2]->number);
    // A route tile below the display's level gives nothing.
    EXPECT_EQ(qdx_mdb_MapLinkToTileLevel(f.store, l4->tile, l1[0]->tile, l1[0]->number, refs, 16), 0);
    // The level-1 links of one level-2 link form one chain.
    EXPECT_TRUE(qdx_mdb_IsSameLinkChain(f.store, l1[1]->tile, l1[1]->number, l1[0]->tile, l1[0]->number));
    ASSERT_EQ(qdx_mdb_UpperLevelLinks(f.store, l1[1]->tile, l1[1]->number, refs, 16, &n), MDB_OK);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(refs[0].link, l1[0]->number);
    EXPECT_EQ(refs[2].link, l1[2]->number);
    EXPECT_EQ(refs[2].tile, l1[2]->tile);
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
