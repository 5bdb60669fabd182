// Blocks through the level indexes and the cache: every written block comes back byte for
// byte, through hits, evictions and compaction in a small arena; level-1 tiles stand in
// through their level-2 tile; damaged blocks and index pages, a full arena, locked entries
// and a held lock give their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <filesystem>
#include <set>
#include <thread>
#include <atomic>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "platform/plat_time.h"
#include "tests/mapdata/map_fixture.h"
#include "tests/mapdata/store_helpers.h"
#include "tools/mapwriter/mapwriter.h"

namespace {

int32_t expectBlock(MapDataStore* s, const FixtureBlock& b)
{
    CacheEntry* e = nullptr;
    int32_t rc = qdx_mdb_CacheGetBlock(s, b.tile, b.type, &e);
    if (rc != MDB_OK) return rc;
    EXPECT_EQ(e->tile, b.tile);
    EXPECT_EQ(e->length, b.bytes.size());
    EXPECT_EQ(0, std::memcmp(e->block, b.bytes.data(), b.bytes.size())) << b.tile << "/" << b.type;
    qdx_mdb_CacheUnlockBlock(s, e);
    return MDB_OK;
}

int32_t lockedCount(const MapDataStore* s)
{
    int32_t n = 0;
    for (const CacheEntry& e : s->cache) n += e.locks;
    return n;
}

const FixtureBlock* findBlock(const MapFixture& fx, int32_t tile, int32_t type)
{
    for (const FixtureBlock& b : fx.blocks)
        if (b.tile == tile && b.type == type) return &b;
    return nullptr;
}

// Offset of a stored block in its sub-file, found by its bytes.
size_t storedOffset(const std::vector<uint8_t>& file, const FixtureBlock& b, size_t* storedSize)
{
    uint8_t* stored = nullptr;
    size_t n = 0;
    EXPECT_EQ(qdx_mw_EncodeBlock(b.bytes.data(), b.bytes.size(), MDB_FILE_VARIANT, &stored, &n), MW_OK);
    auto it = std::search(file.begin(), file.end(), stored, stored + n);
    qdx_mw_FreeBuffer(stored);
    *storedSize = n;
    return it == file.end() ? SIZE_MAX : (size_t)(it - file.begin());
}

}  // namespace

TEST(BlockCache, EveryBlockComesBackThroughHitsEvictionsAndCompaction)
{
    MapFixture fx = qdx_test_WriteSmallMap("round_trip", 4);
    size_t largest = 0, total = 0;
    for (auto& b : fx.blocks) {
        largest = std::max(largest, b.bytes.size());
        total += b.bytes.size();
    }
    // A roomy arena holds everything: the second pass is all hits.
    {
        StoreBlock sb(fx.folder, 8 << 20);
        ASSERT_EQ(sb.rc, MDB_OK);
        for (auto& b : fx.blocks) ASSERT_EQ(expectBlock(sb.store, b), MDB_OK);
        uint32_t clock = sb.store->useClock;
        for (auto& b : fx.blocks) ASSERT_EQ(expectBlock(sb.store, b), MDB_OK);
        for (const CacheEntry& e : sb.store->cache)
            if (e.block) {
                EXPECT_EQ(e.uses, 2u);
            }
        EXPECT_EQ(sb.store->useClock, clock + fx.blocks.size());
        EXPECT_EQ(lockedCount(sb.store), 0);
    }
    // A small arena (room for a few blocks beside the 64 KiB slack) must evict and compact,
    // with some blocks held locked across the churn.
    ASSERT_LT(3 * largest + 65536 + 32768, total);
    StoreBlock sb(fx.folder, 3 * largest + 65536 + 32768);
    ASSERT_EQ(sb.rc, MDB_OK);
    std::mt19937 rng(7);
    std::vector<const FixtureBlock*> order;
    for (auto& b : fx.blocks) order.push_back(&b);
    uint32_t moved = 0;
    CacheEntry* held = nullptr;
    std::vector<uint8_t> heldCopy;
    for (int pass = 0; pass < 6; pass++) {
        std::shuffle(order.begin(), order.end(), rng);
        for (size_t i = 0; i < order.size(); i++) {
            const FixtureBlock& b = *order[i];
            if (i == 3 && !held) {
                ASSERT_EQ(qdx_mdb_CacheGetBlock(sb.store, b.tile, b.type, &held), MDB_OK);
                heldCopy.assign(held->block, held->block + held->length);
                continue;
            }
            ASSERT_EQ(expectBlock(sb.store, b), MDB_OK) << "pass " << pass;
            moved += sb.store->relocations;
            sb.store->relocations = 0;
        }
        // The held block neither moved nor changed while others came and went.
        ASSERT_EQ(0, std::memcmp(held->block, heldCopy.data(), heldCopy.size()));
        if (pass == 2) {
            qdx_mdb_CacheUnlockBlock(sb.store, held);
            held = nullptr;
        }
    }
    EXPECT_GT(moved, 0u);
    EXPECT_LE(lockedCount(sb.store), 1);
}

TEST(BlockCache, LevelOneTilesAndTheirLevelTwoTile)
{
    MapFixture fx = qdx_test_WriteSmallMap("stand_in");
    StoreBlock sb(fx.folder, 4 << 20);
    ASSERT_EQ(sb.rc, MDB_OK);
    int32_t x0, y0, x1, y1;
    // A level-1 tile under the plain level-2 tile gets the level-2 block in its place.
    qdx_mdb_TileRectOfId(fx.plainTile, &x0, &y0, &x1, &y1);
    TileId under = qdx_mdb_TileIdOfPoint(1, x0 + 200000, y0 + 100000);
    CacheEntry* e = nullptr;
    ASSERT_EQ(qdx_mdb_CacheGetBlock(sb.store, under, 2, &e), MDB_OK);
    EXPECT_EQ(e->tile, fx.plainTile);
    const FixtureBlock* own = findBlock(fx, fx.plainTile, 2);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(0, std::memcmp(e->block, own->bytes.data(), own->bytes.size()));
    CacheEntry* again = nullptr;
    ASSERT_EQ(qdx_mdb_CacheGetBlock(sb.store, fx.plainTile, 2, &again), MDB_OK);
    EXPECT_EQ(again, e);  // one cached copy serves both
    EXPECT_EQ(e->locks, 2);
    qdx_mdb_CacheUnlockBlock(sb.store, e);
    qdx_mdb_CacheUnlockBlock(sb.store, again);

    // Under the subdivided tile, a level-1 tile has only its own blocks; the level-2 tile
    // cannot have a block in the slot the sub-tile record takes.
    qdx_mdb_TileRectOfId(fx.subdividedTile, &x0, &y0, &x1, &y1);
    TileId none = qdx_mdb_TileIdOfPoint(1, x0 + 300000, y0 + 10);
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, none, 0, &e), MDB_ERR_NOT_FOUND);
    TileId a = qdx_mdb_TileIdOfPoint(1, x0 + 10, y0 + 10);
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, a, 4, &e), MDB_ERR_NOT_FOUND);  // type 4 needs level 3
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, fx.subdividedTile, 1, &e), MDB_ERR_NOT_FOUND);
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, fx.subdividedTile, 5, &e), MDB_ERR_NOT_FOUND);
    EXPECT_EQ(expectBlock(sb.store, *findBlock(fx, fx.subdividedTile, 3)), MDB_OK);
    // Level 0 tiles read their level-1 tile's block.
    TileId l0 = 94371806 + (TileId)(((int64_t)y0 + 288000000) / 18750 * 46080 + ((int64_t)x0 + 648000000) / 28125);
    ASSERT_EQ(qdx_mdb_TileLevelOfId(l0), 0);
    ASSERT_EQ(qdx_mdb_CacheGetBlock(sb.store, l0, 2, &e), MDB_OK);
    EXPECT_EQ(e->tile, a);
    qdx_mdb_CacheUnlockBlock(sb.store, e);
}

TEST(BlockCache, MissingTilesAndBadArguments)
{
    MapFixture fx = qdx_test_WriteSmallMap("missing");
    StoreBlock sb(fx.folder, 4 << 20);
    ASSERT_EQ(sb.rc, MDB_OK);
    CacheEntry* e = nullptr;
    const struct {
        TileId tile;
        int32_t type;
        int32_t expected;
    } cases[] = {
        {0, 0, MDB_ERR_NOT_FOUND},
        {-1, 0, MDB_ERR_NOT_FOUND},
        {fx.plainTile, 9, MDB_ERR_BAD_ARG},
        {fx.plainTile, 4, MDB_ERR_NOT_FOUND},                       // type 4 below level 3
        {fx.plainTile + 1, 0, MDB_ERR_NOT_FOUND},                   // same cell, no data
        {qdx_mdb_TileIdOfPoint(2, -600000000, 0), 0, MDB_ERR_NOT_FOUND},  // no such top cell
        {qdx_mdb_TileIdOfPoint(3, 0, 0), 0, MDB_ERR_NOT_FOUND},     // no such cell
        {qdx_mdb_TileIdOfPoint(5, 0, 0), 6, MDB_ERR_NOT_FOUND},     // level not in the index
        {1509949406, 0, MDB_ERR_BAD_ARG},
    };
    for (auto& c : cases) EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, c.tile, c.type, &e), c.expected) << c.tile;
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(lockedCount(sb.store), 0);
}

TEST(BlockCache, CorruptStoredBlockGives209AndLeavesNothingCached)
{
    MapFixture fx = qdx_test_WriteSmallMap("corrupt_block");
    const FixtureBlock* b = findBlock(fx, fx.plainTile, 3);
    std::string road = fx.folder + "/NAVIROAD.TLF";
    std::vector<uint8_t> file = qdx_test_ReadFile(road);
    size_t n = 0;
    size_t at = storedOffset(file, *b, &n);
    ASSERT_NE(at, SIZE_MAX);
    for (size_t i = n / 3; i < n / 3 + 16; i++) file[at + i] ^= 0x55;
    qdx_test_WriteFile(road, file);
    StoreBlock sb(fx.folder, 4 << 20, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    int32_t gap = qdx_mdb_ArenaFreeBytes(sb.store->arena);
    CacheEntry* e = nullptr;
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, fx.plainTile, 3, &e), MDB_ERR_INFLATE);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(qdx_mdb_ArenaFreeBytes(sb.store->arena), gap);
    for (const CacheEntry& c : sb.store->cache) EXPECT_EQ(c.block, nullptr);
    // The blocks beside it still read.
    EXPECT_EQ(expectBlock(sb.store, *findBlock(fx, fx.plainTile, 2)), MDB_OK);
    EXPECT_EQ(expectBlock(sb.store, *findBlock(fx, fx.plainTile, 5)), MDB_OK);

    // A block cut off by the end of its file is a short read.
    file.resize(at + n / 2);
    qdx_test_WriteFile(road, file);
    StoreBlock cut(fx.folder, 4 << 20, 0);
    ASSERT_EQ(cut.rc, MDB_OK);
    EXPECT_EQ(qdx_mdb_CacheGetBlock(cut.store, fx.plainTile, 3, &e), MDB_ERR_SHORT_READ);
}


TEST(BlockCache, DamagedIndexPagesGive211)
{
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        int32_t expected;
    };
    const Case cases[] = {
        {"directory page longer than 13824",
         [](std::vector<uint8_t>& f) {
             for (uint32_t i = 0; i < qdx_core_GetLeU32(f.data()); i++)
                 qdx_core_PutLeU32(f.data() + 4 + 32 * i + MDB_DIR_LENGTH, 13828);
         },
         MDB_ERR_BAD_INDEX},
        {"cell blocks per tile 4",
         [](std::vector<uint8_t>& f) {
             // The level-3 directory page's cells (every cell entry of the file is patched).
             for (uint32_t i = 0; i < qdx_core_GetLeU32(f.data()); i++) {
                 const uint8_t* d = f.data() + 4 + 32 * i;
                 if (qdx_core_GetLeU16(d) != 3) continue;
                 uint32_t off = qdx_core_GetLeU32(d + MDB_DIR_OFFSET), len = qdx_core_GetLeU32(d + MDB_DIR_LENGTH);
                 for (uint32_t at = off; at < off + len; at += 36) f[at + MDB_CELL_BLOCKS_PER_TILE] = 4;
             }
         },
         MDB_ERR_BAD_INDEX},
        {"block table shorter than its grid",
         [](std::vector<uint8_t>& f) {
             for (uint32_t i = 0; i < qdx_core_GetLeU32(f.data()); i++) {
                 const uint8_t* d = f.data() + 4 + 32 * i;
                 if (qdx_core_GetLeU16(d) != 3) continue;
                 uint32_t off = qdx_core_GetLeU32(d + MDB_DIR_OFFSET), len = qdx_core_GetLeU32(d + MDB_DIR_LENGTH);
                 for (uint32_t at = off; at < off + len; at += 36) qdx_core_PutLeU32(f.data() + at + 32, 800);
             }
         },
         MDB_ERR_BAD_INDEX},
        {"directory count 8 is taken as none",
         [](std::vector<uint8_t>& f) { qdx_core_PutLeU32(f.data(), 8); }, MDB_ERR_NOT_FOUND},
        {"page past the end of the file",
         [](std::vector<uint8_t>& f) {
             for (uint32_t i = 0; i < qdx_core_GetLeU32(f.data()); i++)
                 qdx_core_PutLeU32(f.data() + 4 + 32 * i + MDB_DIR_OFFSET, 0x7FFFFF00);
         },
         MDB_ERR_SHORT_READ},
        {"block table past the end of the file",
         [](std::vector<uint8_t>& f) {
             for (uint32_t i = 0; i < qdx_core_GetLeU32(f.data()); i++) {
                 const uint8_t* d = f.data() + 4 + 32 * i;
                 if (qdx_core_GetLeU16(d) != 3) continue;
                 uint32_t off = qdx_core_GetLeU32(d + MDB_DIR_OFFSET), len = qdx_core_GetLeU32(d + MDB_DIR_LENGTH);
                 for (uint32_t at = off; at < off + len; at += 36) qdx_core_PutLeU32(f.data() + at + 28, 0x7FFFFF00);
             }
         },
         MDB_ERR_SHORT_READ},
        // Sizes the cache would make room for: checked against the file first, so a damaged
        // pair neither empties the cache nor reads as a lack of memory (208).
        {"inflated size beyond what its stored bytes can give",
         [](std::vector<uint8_t>& f) {
             qdx_test_PatchBlockPairs(f, 3, [](uint8_t* pair) {
                 if (qdx_core_GetLeU32(pair + 4)) qdx_core_PutLeU32(pair + 4, 0x7FFFFF00);
             });
         },
         MDB_ERR_BAD_INDEX},
        {"stored size past the end of the file",
         [](std::vector<uint8_t>& f) {
             qdx_test_PatchBlockPairs(f, 3, [](uint8_t* pair) {
                 uint32_t v = qdx_core_GetLeU32(pair);
                 if (v & ~MDB_PAIR_SUBDIVIDED) qdx_core_PutLeU32(pair, (v & MDB_PAIR_SUBDIVIDED) | 0x3FFFFF00);
             });
         },
         MDB_ERR_SHORT_READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture fx = qdx_test_WriteSmallMap("bad_index");
        std::vector<uint8_t> f = qdx_test_ReadFile(fx.folder + "/NAVIROAD.TLF");
        c.damage(f);
        qdx_test_WriteFile(fx.folder + "/NAVIROAD.TLF", f);
        StoreBlock sb(fx.folder, 4 << 20, 0);
        ASSERT_EQ(sb.rc, MDB_OK);
        CacheEntry* e = nullptr;
        // Asked twice: a failed read must not leave the index believing it holds the page.
        for (int again = 0; again < 2; again++)
            EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, qdx_mdb_TileIdOfPoint(3, 26712000, 157428000), 2, &e),
                      c.expected);
        // The other indexes are untouched.
        EXPECT_EQ(expectBlock(sb.store, *findBlock(fx, qdx_mdb_TileIdOfPoint(3, 26712000, 157428000), 6)), MDB_OK);
    }
}

// A level-2 tile whose third pair gives equal stored and inflated sizes has no road network
// block: type 5 is not found (rather than read and failed in the inflate), while the level-1
// tiles under the subdivided tile, whose pairs live in its sub-tile record, keep theirs.
TEST(BlockCache, LevelTwoNetworkPairOfEqualSizesHoldsNoBlock)
{
    MapFixture fx = qdx_test_WriteSmallMap("equal_pair");
    std::vector<uint8_t> f = qdx_test_ReadFile(fx.folder + "/NAVIROAD.TLF");
    // Level 2 is reached through a page of second-stage lists, each naming a cell table.
    int patched = 0;
    for (uint32_t i = 0; i < qdx_core_GetLeU32(f.data()); i++) {
        const uint8_t* d = f.data() + 4 + 32 * i;
        if (qdx_core_GetLeU16(d) != 2) continue;
        uint32_t page = qdx_core_GetLeU32(d + MDB_DIR_OFFSET), pageLen = qdx_core_GetLeU32(d + MDB_DIR_LENGTH);
        for (uint32_t st = page; st + MDB_STAGE2_ENTRY_SIZE <= page + pageLen; st += MDB_STAGE2_ENTRY_SIZE) {
            uint32_t off = qdx_core_GetLeU32(f.data() + st + MDB_STAGE2_OFFSET);
            uint32_t len = qdx_core_GetLeU32(f.data() + st + MDB_STAGE2_LENGTH);
            for (uint32_t at = off; at + MDB_CELL_ENTRY_SIZE <= off + len && at + MDB_CELL_ENTRY_SIZE <= f.size();
                 at += MDB_CELL_ENTRY_SIZE) {
                const uint8_t* cell = f.data() + at;
                uint32_t cols = qdx_core_GetLeU16(cell + MDB_CELL_COLUMNS), rows = qdx_core_GetLeU16(cell + MDB_CELL_ROWS);
                uint32_t bpt = (uint32_t)(int8_t)cell[MDB_CELL_BLOCKS_PER_TILE];
                uint32_t table = qdx_core_GetLeU32(cell + MDB_CELL_OFFSET);
                if (bpt != 3) continue;
                for (uint32_t r = 0; r < rows; r++)
                    for (uint32_t c = 0; c < cols; c++) {
                        size_t third = table + (size_t)(r * (1 + cols * 3) + 1 + c * 3 + 2) * MDB_PAIR_SIZE;
                        if (third + MDB_PAIR_SIZE > f.size()) continue;
                        uint32_t stored = qdx_core_GetLeU32(f.data() + third);
                        if (!stored || (stored & MDB_PAIR_SUBDIVIDED)) continue;
                        qdx_core_PutLeU32(f.data() + third + 4, stored);
                        patched++;
                    }
            }
        }
    }
    ASSERT_GT(patched, 0);
    qdx_test_WriteFile(fx.folder + "/NAVIROAD.TLF", f);
    StoreBlock sb(fx.folder, 4 << 20, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    CacheEntry* e = nullptr;
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, fx.plainTile, 5, &e), MDB_ERR_NOT_FOUND);
    EXPECT_EQ(expectBlock(sb.store, *findBlock(fx, fx.plainTile, 2)), MDB_OK);  // its other pairs stand
    EXPECT_EQ(expectBlock(sb.store, *findBlock(fx, fx.level1Tiles[0], 5)), MDB_OK);
}

TEST(BlockCache, NoRoomGives208)
{
    MapFixture fx = qdx_test_WriteSmallMap("no_room", 8);
    const FixtureBlock* big = &fx.blocks[0];
    for (auto& b : fx.blocks)
        if (b.bytes.size() > big->bytes.size()) big = &b;
    // A block larger than the whole arena: refused before the cache is touched.
    StoreBlock tiny(fx.folder, big->bytes.size() / 2 + 16384, 0);
    ASSERT_EQ(tiny.rc, MDB_OK);
    CacheEntry* e = nullptr;
    EXPECT_EQ(qdx_mdb_CacheGetBlock(tiny.store, big->tile, big->type, &e), MDB_ERR_NO_MEMORY);
    for (const CacheEntry& c : tiny.store->cache) EXPECT_EQ(c.block, nullptr);

    // Every block held locked: the arena fills and the next one cannot be had.
    StoreBlock sb(fx.folder, 5 * big->bytes.size(), 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    int32_t last = MDB_OK;
    std::vector<CacheEntry*> held;
    for (auto& b : fx.blocks) {
        last = qdx_mdb_CacheGetBlock(sb.store, b.tile, b.type, &e);
        if (last != MDB_OK) break;
        held.push_back(e);
    }
    EXPECT_EQ(last, MDB_ERR_NO_MEMORY);
    EXPECT_FALSE(held.empty());
    // Released, they make room again.
    for (CacheEntry* h : held) qdx_mdb_CacheUnlockBlock(sb.store, h);
    EXPECT_EQ(expectBlock(sb.store, fx.blocks.back()), MDB_OK);
}

TEST(BlockCache, AllEntriesLockedGives208)
{
    // 300 tiny blocks on level-3 tiles of one cell: more than the 256 entries.
    std::string folder = (std::filesystem::current_path() / "many").string();
    std::filesystem::create_directories(folder);
    MapWriter* w = qdx_mw_Create();
    ASSERT_EQ(qdx_mw_AddSubFile(w, 1, "NAVIBG.TLF"), MW_OK);
    ASSERT_EQ(qdx_mw_SetIndexSubFile(w, 0, 1), MW_OK);
    std::vector<TileId> tiles;
    TileId base = qdx_mdb_TileIdOfPoint(3, 0, 0);
    for (int r = 0; r < 20; r++)
        for (int c = 0; c < 15; c++) tiles.push_back(base + r * 720 + c);
    std::vector<uint8_t> bytes = qdx_test_BlockBytes(3, 64);
    for (TileId t : tiles) ASSERT_EQ(qdx_mw_AddBlock(w, t, 0, bytes.data(), bytes.size()), MW_OK);
    ASSERT_EQ(qdx_mw_WriteMap(w, folder.c_str()), MW_OK);
    qdx_mw_Destroy(w);

    StoreBlock sb(folder, 4 << 20, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    CacheEntry* e = nullptr;
    for (int i = 0; i < 256; i++) ASSERT_EQ(qdx_mdb_CacheGetBlock(sb.store, tiles[i], 0, &e), MDB_OK) << i;
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, tiles[256], 0, &e), MDB_ERR_NO_MEMORY);
    qdx_mdb_CacheUnlockBlock(sb.store, e == nullptr ? &sb.store->cache[0] : e);
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, tiles[256], 0, &e), MDB_OK);
    EXPECT_EQ(0, std::memcmp(e->block, bytes.data(), bytes.size()));
}

TEST(BlockCache, FreedBlockHeldFromTheGapIsSplitForTheNextBlock)
{
    // Three blocks on level-3 tiles: a large one, a small one kept locked right above it, and
    // one half the size of the first. With the gap too small for the third, the freed first
    // block is the only room there is: its head must take the new block.
    std::string folder = (std::filesystem::current_path() / "split").string();
    std::filesystem::create_directories(folder);
    MapWriter* w = qdx_mw_Create();
    ASSERT_EQ(qdx_mw_AddSubFile(w, 1, "NAVIBG.TLF"), MW_OK);
    ASSERT_EQ(qdx_mw_SetIndexSubFile(w, 0, 1), MW_OK);
    TileId base = qdx_mdb_TileIdOfPoint(3, 0, 0);
    std::vector<uint8_t> large = qdx_test_BlockBytes(1, 40000), small = qdx_test_BlockBytes(2, 2000);
    std::vector<uint8_t> half(20000, 0x5A);  // compresses well, so its stored bytes fit the gap
    for (size_t i = 0; i < half.size(); i += 97) half[i] = (uint8_t)i;
    ASSERT_EQ(qdx_mw_AddBlock(w, base, 0, large.data(), large.size()), MW_OK);
    ASSERT_EQ(qdx_mw_AddBlock(w, base + 1, 0, small.data(), small.size()), MW_OK);
    ASSERT_EQ(qdx_mw_AddBlock(w, base + 2, 0, half.data(), half.size()), MW_OK);
    ASSERT_EQ(qdx_mw_WriteMap(w, folder.c_str()), MW_OK);
    qdx_mw_Destroy(w);

    StoreBlock sb(folder, 1 << 20, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    CacheEntry* first = nullptr;
    CacheEntry* pin = nullptr;
    ASSERT_EQ(qdx_mdb_CacheGetBlock(sb.store, base, 0, &first), MDB_OK);
    uint8_t* firstAt = first->block;
    qdx_mdb_CacheUnlockBlock(sb.store, first);
    ASSERT_EQ(qdx_mdb_CacheGetBlock(sb.store, base + 1, 0, &pin), MDB_OK);
    ASSERT_EQ(pin->block, firstAt + 40000);
    // A foreign buffer from the top leaves a gap that holds the new block's inflated bytes
    // but not those and its stored bytes together.
    int32_t gap = qdx_mdb_ArenaFreeBytes(sb.store->arena);
    int32_t err = 0;
    void* foreign = qdx_mdb_ArenaAlloc(sb.store->arena, (uint32_t)gap - 20000, true, -1, &err);
    ASSERT_NE(foreign, nullptr);
    ASSERT_EQ(qdx_mdb_ArenaFreeBytes(sb.store->arena), 20000);

    CacheEntry* e = nullptr;
    ASSERT_EQ(qdx_mdb_CacheGetBlock(sb.store, base + 2, 0, &e), MDB_OK);
    EXPECT_EQ(e->block, firstAt);
    EXPECT_EQ(0, std::memcmp(e->block, half.data(), half.size()));
    EXPECT_EQ(0, std::memcmp(pin->block, small.data(), small.size()));
    // The tail stays a freed entry and is used in turn.
    const CacheEntry* tail = nullptr;
    for (const CacheEntry& c : sb.store->cache)
        if (c.block == firstAt + 20000) tail = &c;
    ASSERT_NE(tail, nullptr);
    EXPECT_TRUE(tail->freed);
    EXPECT_EQ(tail->blockBytes, 20000u);
    qdx_mdb_CacheUnlockBlock(sb.store, e);
    qdx_mdb_CacheUnlockBlock(sb.store, pin);
    qdx_mdb_ArenaFree(sb.store->arena, foreign, -1);
    EXPECT_EQ(expectBlock(sb.store, FixtureBlock{base, 0, large}), MDB_OK);
}

TEST(BlockCache, MissingTilesAreReadAheadUnlockedOnce)
{
    MapFixture fx = qdx_test_WriteSmallMap("read_ahead");
    StoreBlock sb(fx.folder, 4 << 20, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    std::vector<TileId> roads;
    for (const FixtureBlock& b : fx.blocks)
        if (b.type == 2) roads.push_back(b.tile);
    ASSERT_FALSE(roads.empty());
    roads.push_back(qdx_mdb_TileIdOfPoint(2, -600000000, 0));  // no data there: skipped
    int32_t read = -1;
    ASSERT_EQ(qdx_mdb_CacheMissingTiles(sb.store, 1, (int32_t)roads.size(), roads.data(), &read), MDB_OK);
    EXPECT_EQ(read, (int32_t)roads.size() - 1);
    EXPECT_EQ(lockedCount(sb.store), 0);
    ASSERT_EQ(qdx_mdb_CacheMissingTiles(sb.store, 1, (int32_t)roads.size(), roads.data(), &read), MDB_OK);
    EXPECT_EQ(read, 0);
    // What was read ahead is a hit, byte for byte.
    uint32_t clock = sb.store->useClock;
    for (const FixtureBlock& b : fx.blocks) {
        if (b.type == 2) {
            ASSERT_EQ(expectBlock(sb.store, b), MDB_OK);
        }
    }
    for (const CacheEntry& c : sb.store->cache) {
        if (c.block && c.type == 2) {
            EXPECT_EQ(c.uses, 2u);
        }
    }
    EXPECT_GT(sb.store->useClock, clock);
    EXPECT_EQ(qdx_mdb_CacheMissingTiles(sb.store, 9, 0, nullptr, &read), MDB_ERR_BAD_ARG);
}

TEST(BlockCache, HeldLockGivesUpWith212)
{
    MapFixture fx = qdx_test_WriteSmallMap("held_lock");
    StoreBlock sb(fx.folder, 4 << 20, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    ASSERT_EQ(qdx_mdb_Lock(sb.store), MDB_OK);
    qdx_plat_ClockUseDriven(5000);  // the 2000 ms pass on the driven clock, not in real time
    CacheEntry* e = nullptr;
    EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, fx.blocks[0].tile, fx.blocks[0].type, &e), MDB_ERR_LOCK_TIMEOUT);
    uint32_t waited = qdx_plat_GetTickCount() - 5000;
    EXPECT_GT(waited, 2000u);
    EXPECT_LT(waited, 2300u);
    EXPECT_EQ(qdx_mdb_Alloc(sb.store, 16), nullptr);
    qdx_plat_ClockUseReal();
    for (const CacheEntry& c : sb.store->cache) EXPECT_EQ(c.block, nullptr);
    qdx_mdb_Unlock(sb.store);
    EXPECT_EQ(expectBlock(sb.store, fx.blocks[0]), MDB_OK);
}

TEST(BlockCache, AllocEvictsUnlockedBlocks)
{
    MapFixture fx = qdx_test_WriteSmallMap("alloc", 4);
    StoreBlock sb(fx.folder, 1 << 20, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    for (auto& b : fx.blocks) ASSERT_EQ(expectBlock(sb.store, b), MDB_OK);
    int32_t gap = qdx_mdb_ArenaFreeBytes(sb.store->arena);
    uint32_t want = (uint32_t)gap + 100000;
    uint8_t* p = (uint8_t*)qdx_mdb_Alloc(sb.store, want);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, want);
    // Blocks still cached read correctly; evicted ones come back from the file.
    for (auto& b : fx.blocks) ASSERT_EQ(expectBlock(sb.store, b), MDB_OK);
    qdx_mdb_Free(sb.store, p);
    EXPECT_EQ(qdx_mdb_Alloc(sb.store, 2u << 20), nullptr);
}

TEST(BlockCache, TwoThreadsShareTheCacheAndTheArena)
{
    // The planner's thread and the UI thread both read blocks and take working buffers; the
    // busy flags keep the cache and the arena whole between them.
    MapFixture fx = qdx_test_WriteSmallMap("threads", 4);
    StoreBlock sb(fx.folder, 1 << 20, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    std::atomic<int> failures{0};
    auto reader = [&](uint32_t seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 300; i++) {
            const FixtureBlock& b = fx.blocks[rng() % fx.blocks.size()];
            CacheEntry* e = nullptr;
            if (qdx_mdb_CacheGetBlock(sb.store, b.tile, b.type, &e) != MDB_OK) {
                failures++;
                continue;
            }
            if (e->length != b.bytes.size() || std::memcmp(e->block, b.bytes.data(), b.bytes.size()) != 0) failures++;
            qdx_mdb_CacheUnlockBlock(sb.store, e);
        }
    };
    auto allocator = [&] {
        for (int i = 0; i < 300; i++) {
            uint8_t* p = (uint8_t*)qdx_mdb_Alloc(sb.store, 10000);
            if (!p) {
                failures++;
                continue;
            }
            std::memset(p, i & 0xFF, 10000);
            for (int k = 0; k < 10000; k += 997)
                if (p[k] != (uint8_t)(i & 0xFF)) failures++;
            qdx_mdb_Free(sb.store, p);
        }
    };
    std::thread a(reader, 1u), b(reader, 2u), c(allocator);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(sb.store->busy.load(), 0);
    EXPECT_EQ(sb.store->arena->busy.load(), 0);
    for (const CacheEntry& e : sb.store->cache) EXPECT_EQ(e.locks, 0);
}
