// The byte layout of the main map file "NAVIMAP.TLF", its sub-files and its blocks, and the
// few choices of our own that the reader in mapdata/ and the writer in tools/mapwriter/
// must make identically: the header mixing function, the sampled file check, the block
// scrambling keys and divisors, and the tile numbering at the corner tiles.
//
// Every offset here is a byte offset; every integer is little-endian and is read and
// written with the helpers of base/qdx_bytes.h. Nothing is ever cast onto file bytes.
//
// Tile numbering. Within a level the ids run row by row from the world's south-west
// corner. The id ranges that tell a level from an id (level 7 is id 1, level 6 ids 2..55,
// level 5 ids 56..1405 and so on) are the authority: the first id of a level is the start
// of its range, so every id belongs to exactly one level, the south-west corner tiles
// included. MDB_LEVEL_FIRST_ID holds those starts.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- main file header (2048 bytes at offset 0) ----
enum : uint32_t {
    MDB_HEADER_SIZE = 2048,
    MDB_HDR_VERSION_TEXT = 164,  // NUL-ended text
    MDB_HDR_VERSION_TEXT_MAX = 158,  // bytes up to the scrambling variant field
    MDB_HDR_SCRAMBLE_VARIANT = 322,  // signed byte; the header check requires 4
    MDB_HDR_FORMAT = 328,            // signed byte; must be 3
    MDB_HDR_SETTINGS_A = 352,        // two 32-bit values handed to the settings code
    MDB_HDR_SETTINGS_B = 356,
    MDB_HDR_SUBFILE_COUNT = 366,    // 16-bit
    MDB_HDR_DATAFILE_COUNT = 372,   // 32-bit
    MDB_HDR_SUBFILE_TABLE = 384,    // 32 bytes per entry
    MDB_HDR_INDEX_LOCATIONS = 1920, // five (sub-file id, offset) pairs, see MDB_INDEX_LOCATION
    MDB_HDR_FURTHER_SUBFILE = 1992, // id of a sub-file that is opened and kept
    MDB_HDR_DISTRICT_SUBFILE = 2000,
    MDB_HDR_CATEGORY_SUBFILE = 2016,
    MDB_HDR_CATEGORY_OFFSET = 2020,
    MDB_HDR_DATAFILE_TABLE = 2036,  // offset of the data-file table in the main file
    MDB_HDR_CHECK_LENGTH = 2040,    // stored length of the check block, 1..1024
    MDB_HDR_CHECK_OFFSET = 2044,    // at least 2048
    MDB_HDR_MIXED_BYTES = 2040,     // the header check covers bytes 0..2039
};

enum : int32_t {
    MDB_FORMAT_BYTE = 3,
    MDB_FILE_VARIANT = 4,  // the only scrambling variant the header check accepts
    MDB_CHECK_BLOCK_MAX = 1024,
    MDB_MAX_SUBFILES = 48,   // room in the header before the location block
    MDB_MAX_DATAFILES = 1024,  // our own bound on the data-file table
    MDB_FILE_SLOTS = 50,
    MDB_INDEX_COUNT = 5,
    MDB_DISTRICT_HEADER_SIZE = 52,
    MDB_DISTRICT_RECORD_SIZE = 124,
    MDB_DISTRICT_RECORD_KIND = 72,  // byte; records of kind 1 are districts
    MDB_DISTRICT_MAX_RECORDS = 64,
};

// Header offset of the location of level index i. The order in the header is 0, 1, 2, 4, 3.
inline uint32_t MDB_INDEX_LOCATION(int index)
{
    static const uint32_t at[MDB_INDEX_COUNT] = {1920, 1928, 1936, 1952, 1944};
    return at[index];
}

// ---- sub-file and data-file table entries (32 bytes) ----
enum : uint32_t {
    MDB_ENTRY_SIZE = 32,
    MDB_ENTRY_ID = 0,      // unsigned 16-bit; 0 means none
    MDB_ENTRY_CHECK = 2,   // unsigned 16-bit sampled check value
    MDB_ENTRY_LENGTH = 8,  // 32-bit: bytes covered by the check
    MDB_ENTRY_NAME = 12,   // char[20], NUL-ended
    MDB_ENTRY_NAME_SIZE = 20,
};

// ---- level index ----
// First page (256 bytes at the index location): 32-bit directory count (< 8), then 32-byte
// directory entries. Every offset inside an index is a file offset in the index's sub-file,
// and the blocks of the index live in that same sub-file.
enum : uint32_t {
    MDB_INDEX_PAGE_SIZE = 256,
    MDB_INDEX_MAX_DIR = 7,
    MDB_DIR_ENTRY_SIZE = 32,
    MDB_DIR_LEVEL_KEY = 0,   // 16-bit: max(level, 2)
    MDB_DIR_CELL_COUNT = 4,  // 16-bit: entries in the page it names
    MDB_DIR_OFFSET = 8,
    MDB_DIR_LENGTH = 12,
    MDB_DIR_PAGE_MAX = 13824,  // a longer page is taken as damaged

    // Second-stage list (level key 2): one 36-byte entry per top cell that has data.
    MDB_STAGE2_ENTRY_SIZE = 36,
    MDB_STAGE2_ID = 0,  // top-cell column + 9 x top-cell row + 1
    MDB_STAGE2_OFFSET = 28,
    MDB_STAGE2_LENGTH = 32,

    // Cell table: 36-byte entries.
    MDB_CELL_ENTRY_SIZE = 36,
    MDB_CELL_CODE = 0,
    MDB_CELL_X0 = 4,
    MDB_CELL_Y0 = 8,
    MDB_CELL_COLUMNS = 20,
    MDB_CELL_ROWS = 22,
    MDB_CELL_BLOCKS_PER_TILE = 24,  // signed byte, 1..3
    MDB_CELL_OFFSET = 28,           // of the cell's block table
    MDB_CELL_LENGTH = 32,
    MDB_CELL_TABLE_MAX = 13824,
    MDB_BLOCK_TABLE_MAX = 24832,

    // Block table: per row {row tag, row base offset}, then per column blocks-per-tile pairs
    // {stored size, bit 31 = subdivided on the last pair; inflated size}.
    MDB_PAIR_SIZE = 8,
    MDB_PAIR_SUBDIVIDED = 0x80000000u,

    // Sub-tile record of a subdivided level-2 tile: {32-bit level-2 tile id, 32-bit pairs per
    // cell}, then a 4 x 4 grid (row by row from the south-west) of pairs; the level-1 blocks
    // follow the record directly, in grid order. The last pair of the level-2 tile holds
    // {record bytes + all its blocks | MDB_PAIR_SUBDIVIDED, record length}.
    MDB_SUBTILE_GRID = 4,
    MDB_SUBTILE_HEAD = 8,
};

inline uint32_t MDB_SUBTILE_RECORD_SIZE(uint32_t pairsPerTile)
{
    return MDB_SUBTILE_HEAD + MDB_SUBTILE_GRID * MDB_SUBTILE_GRID * pairsPerTile * MDB_PAIR_SIZE;
}

// Block types and the level index that holds them, and the pair of a tile's entry each uses.
enum : int32_t { MDB_BLOCK_TYPE_COUNT = 9 };
inline int MDB_INDEX_OF_TYPE(int type)
{
    switch (type) {
    case 0: case 1: return 0;
    case 6: return 2;
    case 7: return 4;
    case 8: return 3;
    default: return 1;
    }
}
// Pair of a tile's entry: types 1 and 3 the second, 4 and 5 the third (they share it: type 4
// on tiles of level 3 and up, type 5, the road network, on levels 1 and 2), others the first.
inline int MDB_PAIR_OF_TYPE(int type)
{
    if (type == 1 || type == 3) return 1;
    if (type == 4 || type == 5) return 2;
    return 0;
}
// Pairs per tile the writer gives each index (index 0: types 0, 1; index 1: 2, 3, 4/5).
inline int MDB_PAIRS_OF_INDEX(int index) { return index == 0 ? 2 : index == 1 ? 3 : 1; }

// ---- block header (start of every inflated block) ----
enum : uint32_t {
    MDB_BLK_RECT = 4,          // x0, y0, x1, y1 (32-bit each)
    MDB_BLK_TABLE_OFFSET = 28,  // directory or table area
    MDB_BLK_POINTS_OFFSET = 32,
    MDB_BLK_TEXTS_OFFSET = 36,
    MDB_BLK_ITEM_COUNT = 40,    // 16-bit
    MDB_BLK_SECOND_COUNT = 42,  // 16-bit
    MDB_BLK_HAS_TOPOLOGY = 45,  // byte, non-zero when a topology header follows at 52
    MDB_BLK_DIR_OFFSET = 46,    // 16-bit offset of the 20-byte item directory
    MDB_BLK_TOPOLOGY = 52,
    MDB_BLK_HEADER_SIZE = 52,
    MDB_TOPO_NODE_COUNT = 28,   // 16-bit, within the topology header
    MDB_TOPO_LINK_COUNT = 30,   // 16-bit
    MDB_TOPO_EXTRA_COUNT = 32,  // 16-bit
    MDB_TOPO_EXTRA_COUNT2 = 34, // 16-bit
    MDB_TOPO_FLAGS = 36,        // byte
    MDB_TOPO_HEADER_SIZE = 40,
    MDB_ITEM_DIR_ENTRY = 20,    // {32-bit offset, 16-bit kind, 16-bit flags, 32-bit parts, 2 x 32-bit}
};

// ---- tile grid ----
enum : int32_t {
    MDB_WORLD_X0 = -648000000,
    MDB_WORLD_X1 = 648000000,
    MDB_WORLD_Y0 = -288000000,
    MDB_WORLD_Y1 = 288000000,
    MDB_LEVEL_COUNT = 8,  // levels 0..7
    MDB_TOP_LEVEL = 7,
};

struct MdbLevelGrid {
    int32_t tileWidth, tileHeight, columns, rows;
    int32_t firstId;  // id of the south-west tile; level 0's ids are never handed out
    int32_t cellWidth, cellHeight;
};

inline const MdbLevelGrid& MDB_LEVEL_GRID(int level)
{
    static const MdbLevelGrid grid[MDB_LEVEL_COUNT] = {
        {28125, 18750, 46080, 30720, 94371806, 900000, 600000},
        {112500, 75000, 11520, 7680, 5898206, 3600000, 2400000},
        {450000, 300000, 2880, 1920, 368606, 14400000, 9600000},
        {1800000, 1200000, 720, 480, 23006, 54000000, 36000000},
        {7200000, 4800000, 180, 120, 1406, 216000000, 144000000},
        {28800000, 19200000, 45, 30, 56, 432000000, 288000000},
        {144000000, 96000000, 9, 6, 2, 1296000000, 576000000},
        {1296000000, 576000000, 1, 1, 1, 1296000000, 576000000},
    };
    return grid[(level >= 0 && level < MDB_LEVEL_COUNT) ? level : MDB_TOP_LEVEL];
}

// Packed block coordinates: an unsigned 16-bit v stands for origin + (v x unit >> shift) along
// a tile side, 0xFFFF for the far edge. The unit carries 16 fraction bits on every level, so
// 0..65534 spans the whole side to within two coordinate units (an integer unit of
// side / 65535 would leave up to two fifths of a tile unreachable).
enum : int32_t { MDB_PACK_SHIFT = 16, MDB_PACK_FAR_EDGE = 0xFFFF };
inline int32_t qdx_mdb_PackUnit(int32_t side) { return (int32_t)(((int64_t)side << MDB_PACK_SHIFT) / 65535); }
inline int32_t qdx_mdb_UnpackCoord(int32_t origin, int32_t far, int32_t unit, int32_t shift, uint16_t v)
{
    if (v == MDB_PACK_FAR_EDGE) return far;
    return (int32_t)(origin + (((int64_t)v * unit) >> shift));
}
// The packed value nearest to an offset from the origin (0 .. side), for writers.
inline uint16_t qdx_mdb_PackCoord(int64_t offset, int32_t side, int32_t unit, int32_t shift)
{
    if (offset <= 0) return 0;
    if (offset >= side) return MDB_PACK_FAR_EDGE;
    int64_t v = ((offset << shift) + unit / 2) / unit;
    return (uint16_t)(v > 65534 ? 65534 : v);
}

enum : int32_t { MDB_TOP_CELL_WIDTH = 144000000, MDB_TOP_CELL_HEIGHT = 96000000, MDB_TOP_CELL_COLUMNS = 9 };

// ---- choices shared by reader and writer ----

// The four check bytes of a header: FNV-1a over bytes 0..2039, stored little-endian.
inline uint32_t qdx_mdb_MixHeader(const uint8_t* header)
{
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < MDB_HDR_MIXED_BYTES; i++) {
        h ^= header[i];
        h *= 16777619u;
    }
    return h;
}

// The sampled file check: the first 64 bytes and seven 64-byte samples at (length - 64) x i / 7,
// i = 1..7 (shorter when the length is below 64), run through a two-sum check that also takes in
// each sample's place, folded to 16 bits. Callers fetch the samples; this says where and how.
enum : uint32_t { MDB_SAMPLE_SIZE = 64, MDB_SAMPLE_COUNT = 8 };

inline uint32_t MDB_SAMPLE_OFFSET(uint32_t length, uint32_t i)
{
    if (length <= MDB_SAMPLE_SIZE) return 0;
    return (uint32_t)(((uint64_t)(length - MDB_SAMPLE_SIZE) * i) / 7u);
}
inline uint32_t MDB_SAMPLE_LENGTH(uint32_t length) { return length < MDB_SAMPLE_SIZE ? length : MDB_SAMPLE_SIZE; }

struct MdbSampleSum {
    uint32_t a, b;
};
inline void qdx_mdb_SampleSumInit(MdbSampleSum* s, uint32_t length)
{
    s->a = 0x2F1Bu ^ length;
    s->b = length * 31u;
}
inline void qdx_mdb_SampleSumAdd(MdbSampleSum* s, uint32_t offset, const uint8_t* p, uint32_t n)
{
    s->a += offset * 2654435761u;
    for (uint32_t i = 0; i < n; i++) {
        s->a = s->a * 33u + p[i] + 1u;
        s->b += s->a;
    }
}
inline uint16_t qdx_mdb_SampleSumValue(const MdbSampleSum* s)
{
    uint32_t v = s->a ^ (s->b * 40503u);
    return (uint16_t)(v ^ (v >> 16));
}

// Block scrambling. The stored block is taken as length / 4 whole words; every k-th word,
// from word 0, is XORed (k = words / divisor, at least 1). Variants 1 and 2 XOR a 32-bit key
// into the whole word, variants 3 and 4 an 8-bit key folded from the length's four bytes into
// the word's first byte. XOR makes scrambling and descrambling the same operation.
inline uint32_t MDB_SCRAMBLE_DIVISOR(int variant)
{
    static const uint32_t div[5] = {1, 16, 7, 32, 11};
    return div[(variant >= 1 && variant <= 4) ? variant : 0];
}
inline uint32_t MDB_SCRAMBLE_KEY32(int variant, uint32_t length)
{
    uint32_t k = length * 2654435761u;
    return variant == 1 ? (k ^ 0x5A3C96E1u) : (k ^ 0xC3A5F00Fu) + 0x1234567u;
}
inline uint8_t MDB_SCRAMBLE_KEY8(int variant, uint32_t length)
{
    uint8_t f = (uint8_t)(length ^ (length >> 8) ^ (length >> 16) ^ (length >> 24));
    return (uint8_t)(variant == 3 ? (f ^ 0x3Cu) : ((f * 7u) ^ 0xA5u));
}
