// Layer views: the block header's tables and counts, the item cursor and its part
// strides, packed points, the road network's three blocks, a damaged header that must not
// lead a reader outside its block, and the tile lists over the indexes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_items.h"
#include "tests/mapdata/map_fixture.h"
#include "tests/mapdata/store_helpers.h"
#include "tools/mapwriter/mapwriter.h"

namespace {

const int32_t X = 26712000, Y = 157428000;

// A block with a header, an item directory of two items and their parts.
std::vector<uint8_t> layerBlock(TileId tile, bool topology)
{
    std::vector<uint8_t> b(400, 0);
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(tile, &x0, &y0, &x1, &y1);
    uint8_t* p = b.data();
    qdx_core_PutLeS32(p + MDB_BLK_RECT, x0);
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 4, y0);
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 8, x1);
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 12, y1);
    qdx_core_PutLeS32(p + MDB_BLK_TABLE_OFFSET, 100);
    qdx_core_PutLeS32(p + MDB_BLK_POINTS_OFFSET, 0);      // absent
    qdx_core_PutLeS32(p + MDB_BLK_TEXTS_OFFSET, 5000);    // past the block: absent
    qdx_core_PutLeU16(p + MDB_BLK_ITEM_COUNT, 3);
    qdx_core_PutLeU16(p + MDB_BLK_SECOND_COUNT, 9);
    qdx_core_PutLeU16(p + MDB_BLK_DIR_OFFSET, 160);
    qdx_core_PutLeU16(p + MDB_BH_DIR_COUNT, 3);
    if (topology) {
        p[MDB_BLK_HAS_TOPOLOGY] = 1;
        qdx_core_PutLeS32(p + MDB_BLK_TOPOLOGY, 120);
        qdx_core_PutLeU16(p + MDB_BLK_TOPOLOGY + MDB_TOPO_NODE_COUNT, 11);
        qdx_core_PutLeU16(p + MDB_BLK_TOPOLOGY + MDB_TOPO_LINK_COUNT, 12);
    }
    // Item 0: kind 1, three parts at 240 with strides from their point counts.
    uint8_t* d = p + 160;
    qdx_core_PutLeU32(d, 240);
    qdx_core_PutLeU16(d + 4, 1);
    qdx_core_PutLeU32(d + 8, 3);
    qdx_core_PutLeU16(p + 240, 2);  // 12 + 4 x 2 = 20
    p[242] = 0;
    qdx_core_PutLeU16(p + 260, 1);  // 12 + 4 + 8 (byte 2 set) = 24
    p[262] = 1;
    // Item 1: kind 11, parts of 40 bytes, more parts than the block holds.
    d += 20;
    qdx_core_PutLeU32(d, 300);
    qdx_core_PutLeU16(d + 4, 11);
    qdx_core_PutLeU32(d + 8, 100);
    // Item 2: its first part lies past the block's end.
    d += 20;
    qdx_core_PutLeU32(d, 100000);
    qdx_core_PutLeU16(d + 4, 3);
    qdx_core_PutLeU32(d + 8, 2);
    return b;
}

// A block whose parts name points beyond its end: an area part with too many points and a
// road whose point run starts past the block.
std::vector<uint8_t> runOffBlock(TileId tile)
{
    std::vector<uint8_t> b(200, 0);
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(tile, &x0, &y0, &x1, &y1);
    uint8_t* p = b.data();
    qdx_core_PutLeS32(p + MDB_BLK_RECT, x0);
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 4, y0);
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 8, x1);
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 12, y1);
    qdx_core_PutLeS32(p + MDB_BLK_POINTS_OFFSET, 188);
    qdx_core_PutLeU16(p + MDB_BLK_ITEM_COUNT, 2);
    qdx_core_PutLeU16(p + MDB_BLK_DIR_OFFSET, 52);
    qdx_core_PutLeU16(p + MDB_BH_DIR_COUNT, 2);
    qdx_core_PutLeU32(p + 52, 100);       // item 0: kind 1, two parts
    qdx_core_PutLeU16(p + 56, 1);
    qdx_core_PutLeU32(p + 60, 2);
    qdx_core_PutLeU32(p + 72, 160);       // item 1: kind 5, one road record
    qdx_core_PutLeU16(p + 76, 5);
    qdx_core_PutLeU32(p + 80, 1);
    qdx_core_PutLeU16(p + 100, 2);        // fits: 12 + 2 x 4 bytes
    qdx_core_PutLeU16(p + 112, 0xFFFF);   // first point on the far corner
    qdx_core_PutLeU16(p + 114, 0xFFFF);
    qdx_core_PutLeU16(p + 120, 100);      // 400 bytes of points in a 200-byte block
    qdx_core_PutLeU16(p + 160 + 2, 3);            // road: 3 points ...
    qdx_core_PutLeU32(p + 160 + 18, 0xFFFFFFF0u);  // ... far past the point table
    return b;
}

struct ViewMap {
    std::string folder;
    TileId l1, l2, l3;
};

ViewMap writeViewMap()
{
    ViewMap m;
    m.folder = (std::filesystem::current_path() / "views").string();
    std::filesystem::remove_all(m.folder);
    std::filesystem::create_directories(m.folder);
    m.l1 = qdx_mdb_TileIdOfPoint(1, X, Y);
    m.l2 = qdx_mdb_TileIdOfPoint(2, X + 500000, Y);
    m.l3 = qdx_mdb_TileIdOfPoint(3, X, Y);
    MapWriter* w = qdx_mw_Create();
    EXPECT_EQ(qdx_mw_AddSubFile(w, 1, "NAVIBG.TLF"), MW_OK);
    EXPECT_EQ(qdx_mw_SetIndexSubFile(w, 0, 1), MW_OK);
    EXPECT_EQ(qdx_mw_AddSubFile(w, 2, "NAVIROAD.TLF"), MW_OK);
    EXPECT_EQ(qdx_mw_SetIndexSubFile(w, 1, 2), MW_OK);
    auto add = [&](TileId t, int type, std::vector<uint8_t> bytes) {
        EXPECT_EQ(qdx_mw_AddBlock(w, t, type, bytes.data(), bytes.size()), MW_OK);
    };
    add(m.l1, 0, layerBlock(m.l1, false));
    add(m.l1, 2, layerBlock(m.l1, false));
    add(m.l1, 3, layerBlock(m.l1, true));
    add(m.l1, 5, layerBlock(m.l1, false));
    add(m.l2, 3, layerBlock(m.l2, false));  // topology kind without its header
    add(m.l2, 2, std::vector<uint8_t>(20, 7));  // shorter than a header
    add(m.l3, 0, layerBlock(m.l3, false));
    add(m.l3, 2, runOffBlock(m.l3));
    EXPECT_EQ(qdx_mw_WriteMap(w, m.folder.c_str()), MW_OK);
    qdx_mw_Destroy(w);
    return m;
}

}  // namespace

TEST(LayerView, HeaderItemsAndParts)
{
    ViewMap m = writeViewMap();
    StoreBlock sb(m.folder, 2 << 20);
    ASSERT_EQ(sb.rc, MDB_OK);
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l1, 0, &v), MDB_OK);
    EXPECT_EQ(v.tile, m.l1);
    EXPECT_EQ(v.itemCount, 3);
    EXPECT_EQ(v.secondCount, 9);
    EXPECT_EQ(v.table, v.block + 100);
    EXPECT_EQ(v.points, nullptr);
    EXPECT_EQ(v.texts, nullptr);
    int32_t count = 0;
    EXPECT_EQ(qdx_mdb_LayerItemCount(&v, &count), MDB_OK);
    EXPECT_EQ(count, 3);

    ASSERT_EQ(qdx_mdb_LayerItemAt(0, &v), MDB_OK);
    EXPECT_EQ(v.itemKind, 1);
    EXPECT_EQ(qdx_mdb_LayerNextPart(&v), v.block + 240);
    EXPECT_EQ(qdx_mdb_LayerNextPart(&v), v.block + 260);
    EXPECT_EQ(qdx_mdb_LayerNextPart(&v), v.block + 284);
    EXPECT_EQ(qdx_mdb_LayerNextPart(&v), nullptr);
    // Parts stepping past the block's end stop there.
    ASSERT_EQ(qdx_mdb_LayerItemAt(1, &v), MDB_OK);
    int parts = 0;
    while (const uint8_t* p = qdx_mdb_LayerNextPart(&v)) {
        EXPECT_LT(p, v.block + v.length);
        parts++;
    }
    EXPECT_EQ(parts, 3);  // 300, 340, 380
    ASSERT_EQ(qdx_mdb_LayerItemAt(2, &v), MDB_OK);
    EXPECT_EQ(qdx_mdb_LayerNextPart(&v), nullptr);
    EXPECT_EQ(qdx_mdb_LayerItemAt(3, &v), MDB_ERR_BAD_ARG);
    EXPECT_EQ(qdx_mdb_LayerItemAt(-1, &v), MDB_ERR_BAD_ARG);

    int32_t px, py;
    qdx_mdb_DecodeBlockPoint(&v, 0, 0, &px, &py);
    EXPECT_EQ(px, v.x0);
    EXPECT_EQ(py, v.y0);
    qdx_mdb_DecodeBlockPoint(&v, 0xFFFF, 32768, &px, &py);
    EXPECT_EQ(px, v.x1);
    EXPECT_NEAR(py, v.y0 + 75000 / 2, 2);
    EXPECT_EQ(sb.store->cache[0].locks + sb.store->cache[1].locks, 1);
    qdx_mdb_ReleaseTileLayer(sb.store, &v);
    for (const CacheEntry& e : sb.store->cache) EXPECT_EQ(e.locks, 0);
}

TEST(LayerView, KindsAndTheirBlocks)
{
    ViewMap m = writeViewMap();
    StoreBlock sb(m.folder, 2 << 20);
    ASSERT_EQ(sb.rc, MDB_OK);
    TileLayerView v;
    // Topology (kind 4, type 3) with its header.
    ASSERT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l1, MDB_KIND_TOPOLOGY, &v), MDB_OK);
    EXPECT_EQ(v.nodeCount, 11);
    EXPECT_EQ(v.linkCount, 12);
    EXPECT_EQ(v.topoTables[0], v.block + 120);
    qdx_mdb_ReleaseTileLayer(sb.store, &v);
    // The road network locks three blocks and gives them back together.
    int32_t has = 0;
    EXPECT_EQ(qdx_mdb_TileHasNetwork(sb.store, m.l1, &has), MDB_OK);
    EXPECT_EQ(has, 1);
    ASSERT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l1, MDB_KIND_ROAD_NETWORK, &v), MDB_OK);
    EXPECT_NE(v.lineBlock, nullptr);
    EXPECT_NE(v.netBlock, nullptr);
    int32_t locks = 0;
    for (const CacheEntry& e : sb.store->cache) locks += e.locks;
    EXPECT_EQ(locks, 3);
    qdx_mdb_ReleaseTileLayer(sb.store, &v);
    locks = 0;
    for (const CacheEntry& e : sb.store->cache) locks += e.locks;
    EXPECT_EQ(locks, 0);
    // No network of its own, or above level 2.
    TileId other = qdx_mdb_TileIdOfPoint(1, X + 500000, Y);
    EXPECT_EQ(qdx_mdb_LockTileLayer(sb.store, other, MDB_KIND_ROAD_NETWORK, &v), MDB_ERR_NOT_FOUND);
    EXPECT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l3, MDB_KIND_ROAD_NETWORK, &v), MDB_ERR_BAD_ARG);
    // Headers missing or short: an empty view and nothing held.
    EXPECT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l2, MDB_KIND_TOPOLOGY, &v), MDB_OK);
    EXPECT_EQ(v.block, nullptr);
    EXPECT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l2, 2, &v), MDB_OK);
    EXPECT_EQ(v.block, nullptr);
    EXPECT_EQ(qdx_mdb_LayerItemAt(0, &v), MDB_ERR_BAD_ARG);
    EXPECT_EQ(qdx_mdb_LayerNextPart(&v), nullptr);
    locks = 0;
    for (const CacheEntry& e : sb.store->cache) locks += e.locks;
    EXPECT_EQ(locks, 0);
    // Bad tiles and kinds.
    EXPECT_EQ(qdx_mdb_LockTileLayer(sb.store, 0, 0, &v), MDB_ERR_BAD_ARG);
    EXPECT_EQ(qdx_mdb_LockTileLayer(sb.store, -1, 0, &v), MDB_ERR_BAD_ARG);
    EXPECT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l1, 9, &v), MDB_ERR_BAD_ARG);
    EXPECT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l3, 1, &v), MDB_ERR_NOT_FOUND);
}

// Points of the current part are decoded only when the whole run lies inside the block.
TEST(LayerView, ItemPointsStayInsideTheBlock)
{
    ViewMap m = writeViewMap();
    StoreBlock sb(m.folder, 2 << 20);
    ASSERT_EQ(sb.rc, MDB_OK);
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(sb.store, m.l3, 2, &v), MDB_OK);
    ASSERT_NE(v.block, nullptr);
    GeoPoint pts[8];
    int32_t n = 8;
    ASSERT_EQ(qdx_mdb_LayerItemAt(0, &v), MDB_OK);
    ASSERT_NE(qdx_mdb_LayerNextPart(&v), nullptr);
    EXPECT_EQ(qdx_mdb_GetItemPoints(&v, &n, pts), 2);
    EXPECT_EQ(pts[0].x, v.x1);
    EXPECT_EQ(pts[0].y, v.y1);
    ASSERT_NE(qdx_mdb_LayerNextPart(&v), nullptr);
    n = 8;
    EXPECT_EQ(qdx_mdb_GetItemPoints(&v, &n, pts), 0);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(qdx_mdb_LayerItemAt(1, &v), MDB_OK);
    ASSERT_NE(qdx_mdb_LayerNextPart(&v), nullptr);
    n = 8;
    EXPECT_EQ(qdx_mdb_GetItemPoints(&v, &n, pts), 0);
    EXPECT_EQ(qdx_mdb_GetItemPoints(nullptr, &n, pts), 0);
    qdx_mdb_ReleaseTileLayer(sb.store, &v);
}

// A rect walk tests a part's stored box in packed values only where they unpack in order; a
// block whose header puts its far edge below its origin has its boxes unpacked first, so
// the walk still gives exactly the parts whose unpacked box meets the rect.
TEST(LayerView, ARectWalkOverADamagedRectangleTestsUnpackedBoxes)
{
    const std::string folder = (std::filesystem::current_path() / "views-inverted").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const TileId tile = qdx_mdb_TileIdOfPoint(1, X, Y);
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(tile, &x0, &y0, &x1, &y1);
    std::vector<uint8_t> b(200, 0);
    uint8_t* p = b.data();
    qdx_core_PutLeS32(p + MDB_BLK_RECT, x0);
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 4, y0);
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 8, x0 - 1000);  // far edge west of the origin
    qdx_core_PutLeS32(p + MDB_BLK_RECT + 12, y1);
    qdx_core_PutLeU16(p + MDB_BLK_ITEM_COUNT, 1);
    qdx_core_PutLeU16(p + MDB_BLK_DIR_OFFSET, 52);
    qdx_core_PutLeU16(p + MDB_BH_DIR_COUNT, 1);
    qdx_core_PutLeU32(p + 52, 100);  // one area item of two parts at 100
    qdx_core_PutLeU16(p + 56, MDB_KIND_AREA);
    qdx_core_PutLeU32(p + 60, 2);
    auto part = [&](uint32_t at, uint16_t x) {  // one point, its box that point
        qdx_core_PutLeU16(p + at + MDB_AP_COUNT, 1);
        for (uint32_t k : {MDB_AP_BBOX, MDB_AP_BBOX + 4, MDB_AP_POINTS}) {
            qdx_core_PutLeU16(p + at + k, x);
            qdx_core_PutLeU16(p + at + k + 2, 100);
        }
    };
    part(100, 10);      // unpacks just east of the origin
    part(116, 0xFFFF);  // unpacks on the far edge, west of the origin
    MapWriter* w = qdx_mw_Create();
    EXPECT_EQ(qdx_mw_AddSubFile(w, 1, "NAVIBG.TLF"), MW_OK);
    EXPECT_EQ(qdx_mw_SetIndexSubFile(w, 0, 1), MW_OK);
    EXPECT_EQ(qdx_mw_AddBlock(w, tile, 0, b.data(), b.size()), MW_OK);
    ASSERT_EQ(qdx_mw_WriteMap(w, folder.c_str()), MW_OK);
    qdx_mw_Destroy(w);
    StoreBlock sb(folder, 2 << 20);
    ASSERT_EQ(sb.rc, MDB_OK);

    struct Seen {
        std::vector<int32_t> offsets;
    };
    MdbPartVisitor log = [](void* user, const MdbLayerPart* part) {
        static_cast<Seen*>(user)->offsets.push_back(part->offset);
        return 0;
    };
    static MdbPartBuffers buffers;
    const struct {
        const char* what;
        GeoRect keep;
        std::vector<int32_t> offsets;
    } cases[] = {
        {"around the far edge", {x0 - 1005, INT32_MIN, x0 - 995, INT32_MAX}, {116}},
        {"around the origin", {x0, INT32_MIN, x0 + 100, INT32_MAX}, {100}},
        {"between them", {x0 - 500, INT32_MIN, x0 - 1, INT32_MAX}, {}},
    };
    for (const auto& c : cases) {
        Seen seen;
        EXPECT_EQ(qdx_mdb_VisitLayerPartsInRect(sb.store, tile, 0, 3000, &c.keep, nullptr, &buffers, log, &seen), 0);
        EXPECT_EQ(seen.offsets, c.offsets) << c.what;
    }
}

TEST(LayerView, TileLists)
{
    ViewMap m = writeViewMap();
    StoreBlock sb(m.folder, 2 << 20);
    ASSERT_EQ(sb.rc, MDB_OK);
    TileId tiles[16];
    int32_t n = 16;
    EXPECT_EQ(qdx_mdb_CollectTilesInRect(sb.store, 1, 1, X - 1000000, Y - 1000000, X + 1000000, Y + 1000000, &n,
                                         tiles),
              MDB_OK);
    // The level-1 tile with its own blocks, and the level-2 tile with road display standing in
    // for the level-1 tiles under it, listed once in their place.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::set<TileId>(tiles, tiles + n), (std::set<TileId>{m.l1, m.l2}));
    n = 16;
    EXPECT_EQ(qdx_mdb_CollectTilesInRect(sb.store, 1, 2, X - 1000000, Y - 1000000, X + 1000000, Y + 1000000, &n,
                                         tiles),
              MDB_OK);
    EXPECT_EQ(n, 1);  // the level-2 tile with a type-2 block
    n = 16;
    EXPECT_EQ(qdx_mdb_CollectTilesInRect(sb.store, 2, 1, X, Y, X, Y, &n, tiles), MDB_OK);
    EXPECT_EQ(n, 0);
    n = 16;
    EXPECT_EQ(qdx_mdb_CollectTilesInRect(sb.store, 5, 1, X, Y, X, Y, &n, tiles), MDB_ERR_BAD_ARG);
    // A box wholly beyond the world's north or east edge covers no tile (a view panned past
    // the edge): it must not be clamped into a box that spans the world.
    int32_t wx0, wy0, wx1, wy1;
    qdx_mdb_WorldRect(&wx0, &wy0, &wx1, &wy1);
    const struct {
        int32_t x0, y0, x1, y1;
    } outside[] = {{X - 1000000, wy1 + 1000, X + 1000000, wy1 + 900000}, {wx1 + 1000, Y - 1000000, wx1 + 900000, Y + 1000000}};
    for (const auto& b : outside) {
        n = 16;
        EXPECT_EQ(qdx_mdb_CollectTilesInRect(sb.store, 1, 2, b.x0, b.y0, b.x1, b.y1, &n, tiles), MDB_OK);
        EXPECT_EQ(n, 0) << b.x0 << "," << b.y0;
    }
    // Road data amount: the level-1 tile's blocks of types 2, 3 and 5 (400 bytes each).
    int32_t amount = -1, withData = -1;
    EXPECT_EQ(qdx_mdb_DataAmountInRect(sb.store, 1, X - 200000, Y - 200000, X + 200000, Y + 200000, &amount,
                                       &withData),
              MDB_OK);
    EXPECT_EQ(amount, 1200);
    EXPECT_EQ(withData, 1);
    EXPECT_EQ(qdx_mdb_DataAmountInRect(sb.store, 3, X, Y, X, Y, &amount, &withData), MDB_ERR_BAD_ARG);
    EXPECT_EQ(qdx_mdb_DataAmountInRect(sb.store, 1, 700000000, 0, 800000000, 10, &amount, &withData),
              MDB_ERR_BAD_INDEX);
    // Inside the world but over no road tile: no tile, not an amount of 0 (a planner would
    // take that for sparse roads and widen its search).
    EXPECT_EQ(qdx_mdb_DataAmountInRect(sb.store, 2, X + 5000000, Y + 5000000, X + 5100000, Y + 5100000, &amount,
                                       &withData),
              MDB_ERR_BAD_INDEX);
    EXPECT_EQ(amount, 0);
    EXPECT_EQ(withData, 0);
    int32_t count = 0;
    EXPECT_EQ(qdx_mdb_AddUniqueTile(5, 2, &count, tiles), MDB_OK);
    EXPECT_EQ(qdx_mdb_AddUniqueTile(5, 2, &count, tiles), MDB_OK);
    EXPECT_EQ(qdx_mdb_AddUniqueTile(6, 2, &count, tiles), MDB_OK);
    EXPECT_EQ(qdx_mdb_AddUniqueTile(7, 2, &count, tiles), MDB_ERR_NO_MEMORY);
    EXPECT_EQ(count, 2);
}

// A level-2 tile that is not subdivided serves its level-1 tiles: the tile lists of level 1
// name it once in their place, beside the level-1 tiles of a subdivided neighbour.
TEST(LayerView, LevelOneListsTheLevelTwoTileStandingIn)
{
    MapFixture fx = qdx_test_WriteSmallMap("stand_in_lists");
    StoreBlock sb(fx.folder, 2 << 20);
    ASSERT_EQ(sb.rc, MDB_OK);
    int32_t x0, y0, x1, y1, px0, py0, px1, py1;
    qdx_mdb_TileRectOfId(fx.subdividedTile, &x0, &y0, &x1, &y1);
    qdx_mdb_TileRectOfId(fx.plainTile, &px0, &py0, &px1, &py1);
    const TileId a = fx.level1Tiles[0], b = fx.level1Tiles[1], c = fx.level1Tiles[2];
    struct Case {
        int32_t category, level;
        std::set<TileId> want;
    } cases[] = {
        {0, 1, {a, b, c, fx.plainTile}},  // c holds named points only
        {0, 2, {fx.subdividedTile, fx.plainTile}},
        {1, 1, {a, b, fx.plainTile}},     // c has no road display
        {2, 1, {fx.plainTile}},
    };
    for (const Case& k : cases) {
        TileId tiles[64];
        int32_t n = 64;
        ASSERT_EQ(qdx_mdb_CollectTilesInRect(sb.store, k.category, k.level, x0 + 1, y0 + 1, px1 - 1, py1 - 1, &n,
                                             tiles),
                  MDB_OK);
        EXPECT_EQ(std::set<TileId>(tiles, tiles + n), k.want) << "category " << k.category << " level " << k.level;
        EXPECT_EQ((size_t)n, k.want.size()) << "category " << k.category << " level " << k.level;
    }
    // A full list stops at its capacity without repeating a tile.
    TileId two[2];
    int32_t n = 2;
    ASSERT_EQ(qdx_mdb_CollectTilesInRect(sb.store, 0, 1, x0 + 1, y0 + 1, px1 - 1, py1 - 1, &n, two), MDB_OK);
    EXPECT_EQ(n, 2);
    EXPECT_NE(two[0], two[1]);

    // A list that a failed read cut short is not kept: once the index reads again, the same
    // look-up lists its tiles.
    {
        StoreBlock fresh(fx.folder, 2 << 20);
        ASSERT_EQ(fresh.rc, MDB_OK);
        const std::string road = fx.folder + "/NAVIROAD.TLF";
        const std::vector<uint8_t> whole = qdx_test_ReadFile(road);
        qdx_test_WriteFile(road, std::vector<uint8_t>(whole.begin(), whole.begin() + 64));
        TileId listed[64];
        n = 64;
        ASSERT_EQ(qdx_mdb_CollectTilesInRect(fresh.store, 1, 1, x0 + 1, y0 + 1, px1 - 1, py1 - 1, &n, listed), MDB_OK);
        EXPECT_EQ(n, 0);
        qdx_test_WriteFile(road, whole);
        n = 64;
        ASSERT_EQ(qdx_mdb_CollectTilesInRect(fresh.store, 1, 1, x0 + 1, y0 + 1, px1 - 1, py1 - 1, &n, listed), MDB_OK);
        EXPECT_EQ(std::set<TileId>(listed, listed + n), (std::set<TileId>{a, b, fx.plainTile}));
    }

    // A level-1 tile under the plain tile reads the plain tile's block, decoded against the
    // plain tile: its rectangle and the packing of level 2.
    TileId under = qdx_mdb_TileIdOfPoint(1, px0 + 200000, py0 + 100000);
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(sb.store, under, 0, &v), MDB_OK);
    ASSERT_NE(v.block, nullptr);
    EXPECT_EQ(v.tile, fx.plainTile);
    EXPECT_EQ(v.xUnit, sb.store->levelPacking[2].xUnit);
    EXPECT_EQ(v.yUnit, sb.store->levelPacking[2].yUnit);
    qdx_mdb_ReleaseTileLayer(sb.store, &v);
}

TEST(MapWriter, RefusesWhatTheReaderCouldNotRead)
{
    MapWriter* w = qdx_mw_Create();
    std::vector<uint8_t> b(10, 1);
    EXPECT_EQ(qdx_mw_AddSubFile(w, 0, "A.TLF"), MW_ERR_ARG);
    EXPECT_EQ(qdx_mw_AddSubFile(w, 1, "sub\\A.TLF"), MW_ERR_ARG);
    EXPECT_EQ(qdx_mw_AddSubFile(w, 1, "ABCDEFGHIJKLMNOPQRST"), MW_ERR_ARG);  // 20 bytes: no room for the NUL
    EXPECT_EQ(qdx_mw_AddSubFile(w, 1, "A.TLF"), MW_OK);
    EXPECT_EQ(qdx_mw_AddSubFile(w, 1, "B.TLF"), MW_ERR_DUPLICATE);
    EXPECT_EQ(qdx_mw_AddSubFile(w, 2, "a.tlf"), MW_ERR_DUPLICATE);
    for (int i = 2; i <= 48; i++) EXPECT_EQ(qdx_mw_AddSubFile(w, (uint16_t)i, ("S" + std::to_string(i)).c_str()), MW_OK);
    EXPECT_EQ(qdx_mw_AddSubFile(w, 49, "S49"), MW_ERR_CONFLICT);  // the header holds 48
    EXPECT_EQ(qdx_mw_SetIndexSubFile(w, 1, 1), MW_OK);
    TileId l1 = qdx_mdb_TileIdOfPoint(1, X, Y), l2 = qdx_mdb_TileIdOfPoint(2, X, Y);
    EXPECT_EQ(qdx_mw_AddBlock(w, l1, 4, b.data(), b.size()), MW_ERR_ARG);   // type 4 below level 3
    EXPECT_EQ(qdx_mw_AddBlock(w, qdx_mdb_TileIdOfPoint(3, X, Y), 5, b.data(), b.size()), MW_ERR_ARG);
    EXPECT_EQ(qdx_mw_AddBlock(w, 0, 2, b.data(), b.size()), MW_ERR_ARG);
    EXPECT_EQ(qdx_mw_AddBlock(w, l1, 2, b.data(), b.size()), MW_OK);
    EXPECT_EQ(qdx_mw_AddBlock(w, l1, 2, b.data(), b.size()), MW_ERR_DUPLICATE);
    // The level-2 tile above a level-1 block keeps its last slot for the sub-tile record.
    EXPECT_EQ(qdx_mw_AddBlock(w, l2, 5, b.data(), b.size()), MW_OK);
    std::string folder = (std::filesystem::current_path() / "refused").string();
    std::filesystem::create_directories(folder);
    EXPECT_EQ(qdx_mw_WriteMap(w, folder.c_str()), MW_ERR_CONFLICT);
    qdx_mw_Destroy(w);
    // A block of an index without a sub-file.
    w = qdx_mw_Create();
    EXPECT_EQ(qdx_mw_AddBlock(w, l2, 6, b.data(), b.size()), MW_OK);
    EXPECT_EQ(qdx_mw_WriteMap(w, folder.c_str()), MW_ERR_ARG);
    qdx_mw_Destroy(w);
}
