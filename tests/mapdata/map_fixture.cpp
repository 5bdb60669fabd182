// Builds the small test maps with the map writer (see map_fixture.h).
#include "tests/mapdata/map_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "tools/mapwriter/mapwriter.h"

// Builds a small map in a folder through the map writer and returns the tiles and blocks put in
// it, so that a test can compare what a store reads with what was written. Block contents come
// from a seeded generator, so the same seed and size give the same bytes on each run. The other
// helpers damage or alter a finished map: they load a file whole, change its bytes in memory, and
// for the main header add a new check block before saving.
std::vector<uint8_t> qdx_test_BlockBytes(uint32_t seed, size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < n; i++) {
        // x moves on once per seven bytes. Bytes 0 to 2 of a group are equal, and bytes 3 to 6 add
        // their full index, cut to eight bits: if the first group starts at 40, it reads 40 40 40
        // 43 44 45 46.
        if (i % 7 == 0) x = x * 1103515245u + 12345u;
        v[i] = (uint8_t)((x >> 16) + (i % 7 < 3 ? 0 : i));
    }
    return v;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> qdx_test_ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void qdx_test_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

void qdx_test_ResignHeader(const std::string& folder, void (*fn)(uint8_t* header))
{
    std::string path = folder + "/NAVIMAP.TLF";
    std::vector<uint8_t> f = qdx_test_ReadFile(path);
    fn(f.data());
    uint8_t check[64] = {0};
    // Mixed after fn has run, so the check value belongs to the changed header. It fills the first
    // four bytes of the block and the other 60 stay zero.
    qdx_core_PutLeU32(check, qdx_mdb_MixHeader(f.data()));
    uint8_t* stored = nullptr;
    size_t n = 0;
    if (qdx_mw_EncodeBlock(check, sizeof check, MDB_FILE_VARIANT, &stored, &n) != MW_OK)
        throw std::runtime_error("encode");
    // Taken before the insert, because the new check block starts at the old end of the file. The
    // earlier check block stays where it was, but the header no longer points to it.
    uint32_t at = (uint32_t)f.size();
    f.insert(f.end(), stored, stored + n);
    qdx_mw_FreeBuffer(stored);
    // Written last, since length and offset are known only after encoding; whatever fn put in
    // these two fields is replaced. f.data() is fetched again because the insert may have moved
    // the buffer.
    qdx_core_PutLeU32(f.data() + MDB_HDR_CHECK_LENGTH, (uint32_t)n);
    qdx_core_PutLeU32(f.data() + MDB_HDR_CHECK_OFFSET, at);
    qdx_test_WriteFile(path, f);
}

namespace {

// Units are degrees times 3,600,000: 7.42 * 3,600,000 = 26,712,000.
const int32_t MONACO_X = 26712000, MONACO_Y = 157428000;  // 7.42 E, 43.73 N
const int32_t BEIJING_X = 418320000, BEIJING_Y = 143640000;  // 116.2 E, 39.9 N

// Turns a writer error code into an exception that names the failed step.
void must(int32_t rc, const char* what)
{
    if (rc != MW_OK) throw std::runtime_error(std::string("map writer: ") + what + " " + std::to_string(rc));
}

}  // namespace

MapFixture qdx_test_WriteSmallMap(const std::string& name, uint32_t blockScale, const std::vector<FixtureBlock>* extra)
{
    MapFixture fx;
    std::filesystem::path dir = std::filesystem::path(name).is_absolute() ? std::filesystem::path(name)
                                                                     : std::filesystem::current_path() / name;
    // Deletes everything already in the folder, so name must not point at files worth keeping.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    fx.folder = dir.string();

    MapWriter* w = qdx_mw_Create();
    must(qdx_mw_SetVersionText(w, "QDX test map 1"), "version");
    must(qdx_mw_SetHeaderInts(w, 7, -9), "ints");
    const char* names[5] = {"NAVIBG.TLF", "NAVIROAD.TLF", "NAVIPOI.TLF", "NAVICODE.TLF", "NaviWarn.tlf"};
    for (int i = 0; i < 5; i++) {
        must(qdx_mw_AddSubFile(w, (uint16_t)(i + 1), names[i]), "sub-file");
        must(qdx_mw_SetIndexSubFile(w, i, (uint16_t)(i + 1)), "index");
    }

    int32_t t2s = qdx_mdb_TileIdOfPoint(2, MONACO_X, MONACO_Y);
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(t2s, &x0, &y0, &x1, &y1);
    // Ten units past the east edge and ten above y0 lands in the neighbouring tile of the same
    // row.
    int32_t t2p = qdx_mdb_TileIdOfPoint(2, x1 + 10, y0 + 10);
    fx.subdividedTile = t2s;
    fx.plainTile = t2p;
    int32_t l1a = qdx_mdb_TileIdOfPoint(1, x0 + 10, y0 + 10);          // grid (0, 0)
    int32_t l1b = qdx_mdb_TileIdOfPoint(1, x0 + 200000, y0 + 160000);  // grid (1, 2)
    int32_t l1c = qdx_mdb_TileIdOfPoint(1, x1 - 10, y1 - 10);          // grid (3, 3)
    fx.level1Tiles[0] = l1a, fx.level1Tiles[1] = l1b, fx.level1Tiles[2] = l1c;
    int32_t far2 = qdx_mdb_TileIdOfPoint(2, BEIJING_X, BEIJING_Y);

    // Block types per tile, with gaps: l1c has neither 0 nor 2, and the subdivided tile lacks type
    // 1, which its plain neighbour has.
    std::vector<std::pair<int32_t, std::vector<int32_t>>> plan = {
        {l1a, {0, 1, 2, 3, 5}},
        {l1b, {0, 2, 5}},
        {l1c, {1, 3}},
        {t2s, {0, 2, 3}},
        {t2p, {0, 1, 2, 3, 5, 6, 7, 8}},
        {far2, {0, 2}},
        {qdx_mdb_TileIdOfPoint(3, MONACO_X, MONACO_Y), {0, 1, 2, 3, 4, 6, 7, 8}},
        {qdx_mdb_TileIdOfPoint(4, MONACO_X, MONACO_Y), {0, 2, 4}},
        {qdx_mdb_TileIdOfPoint(5, MONACO_X, MONACO_Y), {0, 2}},
        {qdx_mdb_TileIdOfPoint(6, MONACO_X, MONACO_Y), {0, 2}},
        {qdx_mdb_TileIdOfPoint(7, MONACO_X, MONACO_Y), {0}},
        {qdx_mdb_TileIdOfPoint(3, BEIJING_X, BEIJING_Y), {2}},
    };
    uint32_t seed = 1;
    for (auto& p : plan) {
        for (int32_t type : p.second) {
            // Sizes run from 200 to 5999 bytes before scaling: seed 1 gives 1177, seed 6 wraps
            // round to 262.
            size_t n = (200 + (seed * 977) % 5800) * blockScale;
            FixtureBlock b{p.first, type, qdx_test_BlockBytes(seed++, n)};
            must(qdx_mw_AddBlock(w, b.tile, b.type, b.bytes.data(), b.bytes.size()), "block");
            // Moved only after the writer call, which still needs b.bytes.
            fx.blocks.push_back(std::move(b));
        }
    }
    // Extra blocks are not added to fx.blocks, so the caller keeps its own list to compare with.
    for (size_t i = 0; extra && i < extra->size(); i++)
        must(qdx_mw_AddBlock(w, (*extra)[i].tile, (*extra)[i].type, (*extra)[i].bytes.data(), (*extra)[i].bytes.size()),
             "extra block");

    // District file: record table at 52; records start one record further on.
    std::vector<uint8_t> district(52 + 124 * 4, 0);
    qdx_core_PutLeU32(district.data() + 4, 52);
    qdx_core_PutLeU16(district.data() + 8, 3);
    const int32_t codes[3] = {10000, 20000, 30000};
    const uint8_t kinds[3] = {1, 1, 0};
    for (int i = 0; i < 3; i++) {
        // Slot 0 stays zero; the three records start at 176, 300 and 424, and the last ends at
        // 548, the size of the buffer.
        uint8_t* r = district.data() + 52 + 124 * (i + 1);
        qdx_core_PutLeS32(r, codes[i]);
        r[72] = kinds[i];
    }
    must(qdx_mw_AddSubFile(w, 7, "NAVIDIST.TLF"), "district");
    must(qdx_mw_SetSubFileBytes(w, 7, district.data(), district.size()), "district bytes");
    must(qdx_mw_SetRoleSubFile(w, MW_ROLE_DISTRICT, 7, 0), "district role");

    std::vector<uint8_t> cat = qdx_test_BlockBytes(99, 56);
    must(qdx_mw_AddSubFile(w, 8, "POICAT.TLF"), "category");
    must(qdx_mw_SetSubFileBytes(w, 8, cat.data(), cat.size()), "category bytes");
    // The length is set to 40 although 56 bytes were supplied; the difference of 16 is also the
    // last argument of the role call.
    must(qdx_mw_SetSubFileLength(w, 8, 40), "category length");
    must(qdx_mw_SetRoleSubFile(w, MW_ROLE_POI_CATEGORY, 8, 16), "category role");

    std::vector<uint8_t> poi = qdx_test_BlockBytes(5, 3000);
    must(qdx_mw_AddDataFile(w, "POI01.TLF", poi.data(), poi.size()), "data file");

    must(qdx_mw_WriteMap(w, fx.folder.c_str()), "write");
    qdx_mw_Destroy(w);
    return fx;
}

// Walks from the directory to the cells to their block tables. The bytes must be a well-formed
// index file, as directory and cell offsets are followed as they stand.
void qdx_test_PatchBlockPairs(std::vector<uint8_t>& f, int level, void (*patch)(uint8_t* pair))
{
    for (uint32_t i = 0; i < qdx_core_GetLeU32(f.data()); i++) {
        const uint8_t* d = f.data() + 4 + 32 * i;
        if (qdx_core_GetLeU16(d) != (uint32_t)level) continue;
        uint32_t off = qdx_core_GetLeU32(d + MDB_DIR_OFFSET), len = qdx_core_GetLeU32(d + MDB_DIR_LENGTH);
        // One directory entry covers a run of cell entries; an incomplete one at the end is
        // skipped.
        for (uint32_t at = off; at + MDB_CELL_ENTRY_SIZE <= off + len; at += MDB_CELL_ENTRY_SIZE) {
            const uint8_t* cell = f.data() + at;
            uint32_t cols = qdx_core_GetLeU16(cell + MDB_CELL_COLUMNS), rows = qdx_core_GetLeU16(cell + MDB_CELL_ROWS);
            uint32_t bpt = (uint32_t)(int8_t)cell[MDB_CELL_BLOCKS_PER_TILE];
            uint32_t table = qdx_core_GetLeU32(cell + MDB_CELL_OFFSET);
            for (uint32_t r = 0; r < rows; r++)
                for (uint32_t k = 1; k <= cols * bpt; k++) {
                    // Each row is one head pair followed by cols * bpt block pairs, and k starts
                    // at 1 to pass over the head. With 2 columns and 3 blocks per tile a row is 7
                    // pairs long, so row 1 patches pairs 8 to 13.
                    size_t at2 = table + (size_t)(r * (1 + cols * bpt) + k) * MDB_PAIR_SIZE;
                    if (at2 + MDB_PAIR_SIZE <= f.size()) patch(f.data() + at2);
                }
        }
    }
}
