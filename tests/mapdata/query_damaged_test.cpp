// Damaged map blocks: the fixture's blocks with bytes overwritten at random (a fixed seed)
// are written into a map and every query runs over them. The queries must answer with a
// code or an empty result and never read outside a block (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"
#include "tests/mapdata/mapc_fixture.h"
#include "tools/mapwriter/mapwriter.h"

namespace fs = std::filesystem;

namespace {

// Return codes and results are dropped on purpose: with random damage any code may be right, so
// the check is that every call comes back. The blocks lend only their tile ids; the queries read
// the damaged bytes through the store.
void RunEveryQuery(MapDataStore* s, const std::vector<MapcBlock>& blocks)
{
    int32_t id, cls, n;
    TileId tile;
    qdx_mdb_FindNearestRoad(s, 1, Deg(7.435), Deg(43.74), 6400, &id, &tile);
    qdx_mdb_FindRoadsNearPoint(s, 1, Deg(7.439), Deg(43.74), 6400, &id, &tile, &cls);
    NodeLinkEntry links[64];
    qdx_mdb_RoadsInRadius(s, Deg(7.435), Deg(43.74), 6400, 64, &n, links);
    uint16_t name[32];
    int32_t x, y;
    // The size argument here counts characters (32), but in the next call it counts bytes (64 for
    // the same array). This call's distance lands in x, which the next call reuses.
    qdx_mdb_NearestNamedObject(s, Deg(7.433), Deg(43.741), 2000, 32, name, &x);
    qdx_mdb_NearestNamedItem(s, 3, Deg(7.433), Deg(43.741), 2000, name, sizeof name, &x, &y);
    auto any = [](const TileLayerView*, const uint8_t*, const uint8_t*, const uint8_t*, void*) -> int32_t { return 1; };
    for (const MapcBlock& b : blocks) {
        // One counter serves as link number, node number and index alike, so it also passes values
        // that fit no record, such as link 0.
        for (int32_t k = 0; k < 12; k++) {
            GeoPoint pts[64];
            // Set anew on each pass because the shape query overwrites the capacity with its point
            // count.
            int32_t cap = 64;
            qdx_mdb_GetRoadShape(s, b.tile, k, &cap, pts);
            qdx_mdb_GetRoadName(s, b.tile, k, name, sizeof name);
            qdx_mdb_GetNodeLinks(s, b.tile, k, 64, &n, links);
            qdx_mdb_EnumNodeLinks(s, b.tile, k, k, any, 16, &n, links, nullptr);
            qdx_mdb_EnumNodeLinks(s, b.tile, 0, k, any, 16, &n, links, nullptr);
            TileId t2;
            int32_t n2;
            // The mask keeps this argument within 0 to 3 while k runs on to 11: k = 6 asks for 2.
            qdx_mdb_GetBoundaryTwin(s, b.tile, k & 3, k, &t2, &n2);
            ConnectedItem items[16];
            qdx_mdb_GetConnectedItems(s, b.tile, k, items, 16, &n);
            LinkRef refs[32];
            qdx_mdb_NetworkLinksOfAnyLevel(s, b.tile, k, refs, 32, &n);
            qdx_mdb_FindCorrespondingLink(s, b.tile, k, refs, 32, &n);
            qdx_mdb_UpperLevelLinks(s, b.tile, k, refs, 32, &n);
            qdx_mdb_MapLinkToTileLevel(s, TileAt(1, 7.43, 43.74), b.tile, k, refs, 32);
            uint8_t a[16], c[16];
            qdx_mdb_GetLinkEndNodes(s, b.tile, k, a, c);
        }
    }
}

TEST(QueryDamaged, CorruptBlocksGiveCodesNotCrashes)
{
    const CompiledFixture& f = Fixture();
    std::vector<MapcBlock> clean;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_EQ(qdx_mapc_EncodeTiles(f.model, f.net, &clean, &warnings, &error), 0);
    // The generator runs on through all rounds, so the damage of round 5 depends on the draws of
    // rounds 0 to 4 and cannot be had by running that round alone.
    std::mt19937 rng(20261231);
    for (int round = 0; round < 12; round++) {
        SCOPED_TRACE(round);
        // Each round starts from the clean blocks, so damage does not pile up.
        std::vector<MapcBlock> blocks = clean;
        for (MapcBlock& b : blocks) {
            // Header fields in early rounds, anything later.
            size_t span = round < 4 ? std::min<size_t>(b.bytes.size(), 120) : b.bytes.size();
            // The right side is evaluated first since C++17: the value is drawn before the
            // position. A block must hold at least one byte, or the remainder has a zero divisor.
            for (int k = 0; k < 6; k++) b.bytes[rng() % span] = (uint8_t)rng();
        }
        fs::path dir = fs::current_path() / ("query_damaged_" + std::to_string(round));
        fs::remove_all(dir);
        fs::create_directories(dir);
        MapWriter* w = qdx_mw_Create();
        qdx_mw_AddSubFile(w, 1, "NAVIBG.TLF");
        qdx_mw_SetIndexSubFile(w, 0, 1);
        qdx_mw_AddSubFile(w, 2, "NAVIROAD.TLF");
        qdx_mw_SetIndexSubFile(w, 1, 2);
        for (const MapcBlock& b : blocks) qdx_mw_AddBlock(w, b.tile, b.type, b.bytes.data(), b.bytes.size());
        ASSERT_EQ(qdx_mw_WriteMap(w, dir.c_str()), MW_OK);
        qdx_mw_Destroy(w);
        // Elements of 8 bytes keep the memory aligned for the store, which lives in it until
        // closed.
        std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (2u << 20)) / 8);
        MapDataStore* s = nullptr;
        // Opened without checks so that the damage reaches the queries.
        ASSERT_EQ(qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, dir.c_str(), MDB_CHECK_NONE, &s), MDB_OK);
        RunEveryQuery(s, blocks);
        qdx_mdb_CloseMapData(s);
    }
}

}  // namespace
