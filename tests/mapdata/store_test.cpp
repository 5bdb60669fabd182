// Opening the main map file: the header and its check block, sub-file checks per check
// mode, the search tables, and the error code each kind of damaged input gives.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "tests/mapdata/map_fixture.h"
#include "tests/mapdata/store_helpers.h"

namespace {

const size_t ARENA = 4 << 20;

std::string fresh(const char* name) { return qdx_test_WriteSmallMap(name).folder; }

void patchFile(const std::string& path, size_t at, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> f = qdx_test_ReadFile(path);
    ASSERT_LE(at + bytes.size(), f.size());
    std::memcpy(f.data() + at, bytes.data(), bytes.size());
    qdx_test_WriteFile(path, f);
}

std::vector<uint8_t> le32(uint32_t v)
{
    std::vector<uint8_t> b(4);
    qdx_core_PutLeU32(b.data(), v);
    return b;
}

}  // namespace

TEST(MapOpen, WrittenMapOpensWithItsHeaderValuesAndSearchTables)
{
    std::string folder = fresh("open_ok");
    StoreBlock sb(folder, ARENA);
    ASSERT_EQ(sb.rc, MDB_OK);
    const char* text = nullptr;
    EXPECT_EQ(qdx_mdb_GetVersionText(sb.store, &text), MDB_OK);
    EXPECT_STREQ(text, "QDX test map 1");
    int32_t a = 0, b = 0;
    EXPECT_EQ(qdx_mdb_GetHeaderInts(sb.store, &a, &b), MDB_OK);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -9);
    EXPECT_NE(sb.store->districtFile, nullptr);
    EXPECT_EQ(qdx_core_GetLeU32(sb.store->districtHeader + 4), 52u);

    // The category table is 40 bytes at offset 16 of its sub-file; POI01 exists, POI02 not.
    EXPECT_EQ(qdx_mdb_LoadSearchTables(sb.store, folder.c_str()), MDB_OK);
    ASSERT_NE(sb.store->poiCategoryTable, nullptr);
    std::vector<uint8_t> cat = qdx_test_BlockBytes(99, 56);
    EXPECT_EQ(0, std::memcmp(sb.store->poiCategoryTable, cat.data() + 16, 40));
    EXPECT_EQ(sb.store->poiFileMasks[0], 1u);
    EXPECT_EQ(sb.store->poiFileMasks[1], 0u);

    // The data-file table vouches for POI01 as written, and refuses it once it changes.
    QdxFile* f = qdx_mdb_OpenCheckedDataFile(sb.store, "POI01.TLF", QDX_FILE_READ, 1);
    EXPECT_NE(f, nullptr);
    qdx_mdb_CloseFile(f);
    EXPECT_EQ(qdx_mdb_OpenCheckedDataFile(sb.store, "NAVIROAD.TLF", QDX_FILE_READ, 1), nullptr);
    patchFile(folder + "/POI01.TLF", 0, {0xEE, 0xEE});
    EXPECT_EQ(qdx_mdb_OpenCheckedDataFile(sb.store, "POI01.TLF", QDX_FILE_READ, 1), nullptr);

    qdx_mdb_CloseMapData(sb.store);
    EXPECT_EQ(qdx_mdb_GetVersionText(sb.store, &text), MDB_ERR_NOT_FOUND);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(qdx_mdb_GetHeaderInts(sb.store, &a, &b), MDB_ERR_NOT_FOUND);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(sb.store->poiCategoryTable, nullptr);
}

TEST(MapOpen, FindsFilesWhoseNamesDifferInCase)
{
    std::string folder = fresh("open_case");
    std::filesystem::rename(folder + "/NAVIMAP.TLF", folder + "/navimap.tlf");
    std::filesystem::rename(folder + "/NAVIROAD.TLF", folder + "/naviroad.tlf");
    StoreBlock sb(folder, ARENA);
    EXPECT_EQ(sb.rc, MDB_OK);
    EXPECT_TRUE(sb.store->index[1].loaded);
}

struct BadHeaderCase {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
    int32_t expected;
};

TEST(MapOpen, DamagedHeadersGiveTheirCodes)
{
    const BadHeaderCase cases[] = {
        {"version text changed", MDB_HDR_VERSION_TEXT, {'X'}, MDB_ERR_CHECK},
        {"sub-file table changed", MDB_HDR_SUBFILE_TABLE + 2, {0x12, 0x34}, MDB_ERR_CHECK},
        {"check block length 0", MDB_HDR_CHECK_LENGTH, le32(0), MDB_ERR_CHECK},
        {"check block length 1025", MDB_HDR_CHECK_LENGTH, le32(1025), MDB_ERR_CHECK},
        {"check block offset 2047", MDB_HDR_CHECK_OFFSET, le32(2047), MDB_ERR_CHECK},
        {"check block past the end", MDB_HDR_CHECK_OFFSET, le32(0x7FFFFF00), MDB_ERR_CHECK},
    };
    for (const BadHeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = fresh("bad_header");
        patchFile(folder + "/NAVIMAP.TLF", c.at, c.bytes);
        StoreBlock sb(folder, ARENA);
        EXPECT_EQ(sb.rc, c.expected);
        // The main file stays open, but no tile can be found.
        ASSERT_NE(sb.store, nullptr);
        CacheEntry* e = nullptr;
        EXPECT_EQ(qdx_mdb_CacheGetBlock(sb.store, qdx_mdb_TileIdOfPoint(2, 26712000, 157428000), 0, &e),
                  MDB_ERR_NOT_FOUND);
    }
}

TEST(MapOpen, SignedHeadersWithBadFieldsAreRefused)
{
    struct Case {
        const char* name;
        void (*fn)(uint8_t*);
        int32_t expected;
    };
    const Case cases[] = {
        {"format byte 2", [](uint8_t* h) { h[MDB_HDR_FORMAT] = 2; }, MDB_ERR_FORMAT},
        {"scrambling variant 3", [](uint8_t* h) { h[MDB_HDR_SCRAMBLE_VARIANT] = 3; }, MDB_ERR_CHECK},
        // 48 entries fill the header's table exactly: the most it takes, and still a map.
        {"48 sub-files", [](uint8_t* h) { qdx_core_PutLeU16(h + MDB_HDR_SUBFILE_COUNT, 48); }, MDB_OK},
        {"49 sub-files", [](uint8_t* h) { qdx_core_PutLeU16(h + MDB_HDR_SUBFILE_COUNT, 49); }, MDB_ERR_CHECK},
        {"65535 sub-files", [](uint8_t* h) { qdx_core_PutLeU16(h + MDB_HDR_SUBFILE_COUNT, 0xFFFF); }, MDB_ERR_CHECK},
        {"huge data-file count", [](uint8_t* h) { qdx_core_PutLeU32(h + MDB_HDR_DATAFILE_COUNT, 0x10000000); },
         MDB_ERR_CHECK},
        {"negative data-file count", [](uint8_t* h) { qdx_core_PutLeU32(h + MDB_HDR_DATAFILE_COUNT, 0xFFFFFFFF); },
         MDB_ERR_CHECK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = fresh("signed_header");
        qdx_test_ResignHeader(folder, c.fn);
        StoreBlock sb(folder, ARENA);
        EXPECT_EQ(sb.rc, c.expected);
    }
}

TEST(MapOpen, MissingOrShortMainFile)
{
    std::string folder = fresh("short_main");
    {
        StoreBlock sb(folder + "/nowhere", ARENA);
        EXPECT_EQ(sb.rc, MDB_ERR_OPEN);
        const char* text = "x";
        EXPECT_EQ(qdx_mdb_GetVersionText(sb.store, &text), MDB_ERR_NOT_FOUND);
        EXPECT_EQ(text, nullptr);
    }
    std::vector<uint8_t> f = qdx_test_ReadFile(folder + "/NAVIMAP.TLF");
    f.resize(2047);
    qdx_test_WriteFile(folder + "/NAVIMAP.TLF", f);
    StoreBlock sb(folder, ARENA);
    EXPECT_EQ(sb.rc, MDB_ERR_SHORT_READ);
}

TEST(MapOpen, SubFileChecksFollowTheCheckMode)
{
    struct Case {
        const char* damaged;
        int32_t mode;
        int32_t expected;
    };
    const Case cases[] = {
        {"POICAT.TLF", MDB_CHECK_ALL, MDB_ERR_CHECK},
        {"POICAT.TLF", MDB_CHECK_ROAD_ONLY, MDB_OK},
        {"POICAT.TLF", 0, MDB_OK},
        {"POICAT.TLF", -1, MDB_OK},
        {"NAVIROAD.TLF", MDB_CHECK_ROAD_ONLY, MDB_ERR_CHECK},
        {"NAVIROAD.TLF", 5, MDB_ERR_CHECK},
        {"NAVIROAD.TLF", 0, MDB_OK},
        {"NAVIBG.TLF", MDB_CHECK_ROAD_ONLY, MDB_OK},
        {"NAVIBG.TLF", MDB_CHECK_ALL, MDB_ERR_CHECK},
        {"NAVIDIST.TLF", MDB_CHECK_ALL, MDB_ERR_CHECK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.damaged) + " mode " + std::to_string(c.mode));
        std::string folder = fresh("subfile_check");
        patchFile(folder + "/" + c.damaged, 0, {0x5A});
        StoreBlock sb(folder, ARENA, c.mode);
        EXPECT_EQ(sb.rc, c.expected);
    }
    // A sub-file cut shorter than its entry's length fails; a missing one is not checked.
    std::string folder = fresh("subfile_short");
    std::vector<uint8_t> road = qdx_test_ReadFile(folder + "/NAVIROAD.TLF");
    road.resize(road.size() - 1);
    qdx_test_WriteFile(folder + "/NAVIROAD.TLF", road);
    std::filesystem::remove(folder + "/NAVICODE.TLF");
    StoreBlock sb(folder, ARENA, MDB_CHECK_ALL);
    EXPECT_EQ(sb.rc, MDB_ERR_CHECK);
    std::filesystem::remove(folder + "/NAVIROAD.TLF");
    StoreBlock sb2(folder, ARENA, MDB_CHECK_ALL);
    EXPECT_EQ(sb2.rc, MDB_OK);
    EXPECT_FALSE(sb2.store->index[1].loaded);
}

TEST(MapOpen, SubFileNamesCannotLeaveTheMapFolder)
{
    std::string folder = fresh("subfile_names");
    std::filesystem::create_directories(folder + "/sub");
    std::filesystem::copy_file(folder + "/NAVIROAD.TLF", folder + "/sub/NAVIROAD.TLF");
    // Entry 1 (NAVIROAD.TLF) renamed to a path into a sub-folder.
    qdx_test_ResignHeader(folder, [](uint8_t* h) {
        std::memcpy(h + MDB_HDR_SUBFILE_TABLE + 32 + MDB_ENTRY_NAME, "sub/NAVIROAD.TLF", 17);
    });
    StoreBlock sb(folder, ARENA, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    EXPECT_FALSE(sb.store->index[1].loaded);
    EXPECT_EQ(qdx_mdb_OpenSubFile(sb.store, 2, nullptr), nullptr);
    EXPECT_NE(qdx_mdb_OpenSubFile(sb.store, 1, nullptr), nullptr);
}

TEST(MapOpen, BlockTooSmallForTheStore)
{
    std::vector<uint64_t> mem(16);
    MapDataStore* s = (MapDataStore*)1;
    EXPECT_EQ(qdx_mdb_OpenMapData(mem.data(), mem.size() * 8, "x", 0, &s), MDB_ERR_ARENA_INIT);
    EXPECT_EQ(s, nullptr);
}

TEST(MapOpen, ScaleAndLevel)
{
    const int32_t scales[][2] = {{1, 1},        {10000, 1},    {10001, 2},    {50000, 2},   {200000, 3},
                                 {1000000, 4},  {5000000, 5},  {20000000, 6}, {20000001, 7}};
    for (auto& c : scales) {
        int32_t level = 0;
        qdx_mdb_ScaleToLevel(c[0], &level);
        EXPECT_EQ(level, c[1]) << c[0];
    }
    const int32_t levels[][2] = {{0, 1000}, {1, 10000}, {4, 1000000}, {7, 50000000}, {8, 1000}};
    for (auto& c : levels) {
        int32_t scale = 0;
        qdx_mdb_LevelToScale(c[0], &scale);
        EXPECT_EQ(scale, c[1]) << c[0];
    }
}

TEST(MapOpen, DataPathsAndTheSeparator)
{
    std::string folder = fresh("data_paths");
    {
        StoreBlock sb(folder, ARENA);  // a host path: "/" composes every path
        ASSERT_EQ(sb.rc, MDB_OK);
        EXPECT_STREQ(sb.store->separator, "/");
        EXPECT_EQ(sb.store->mapFolder, folder);
    }
    // Too long (256 bytes) or empty: the folder stays empty and nothing is found.
    for (const std::string& path : {std::string(256, 'a'), std::string()}) {
        StoreBlock sb(path, ARENA);
        EXPECT_EQ(sb.rc, MDB_ERR_OPEN);
        EXPECT_STREQ(sb.store->mapFolder, "");
        EXPECT_STREQ(sb.store->separator, "\\");
    }
}

TEST(MapOpen, DistrictScanStopsAtTheFirstRecordNotADistrict)
{
    std::string folder = fresh("district_kind");
    std::vector<uint8_t> d = qdx_test_ReadFile(folder + "/NAVIDIST.TLF");
    d[52 + 124 + 72] = 2;  // the first record's kind
    qdx_test_WriteFile(folder + "/NAVIDIST.TLF", d);
    StoreBlock sb(folder, ARENA, 0);
    ASSERT_EQ(sb.rc, MDB_OK);
    EXPECT_EQ(qdx_mdb_LoadSearchTables(sb.store, folder.c_str()), MDB_OK);
    EXPECT_EQ(sb.store->poiFileMasks[0], 0u);
    EXPECT_EQ(sb.store->poiFileMasks[1], 0u);
}
