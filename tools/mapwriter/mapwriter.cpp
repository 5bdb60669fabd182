// The map file writer. It collects sub-files, blocks and data files in memory and then
// lays out each level index sub-file in one pass:
//
//   first page (256) | directory pages | level-2 cell tables (one per top cell)
//   | block tables (one per cell) | blocks, cell by cell, row by row, tile by tile
//
// Every cell is written with its full tile grid, so any tile of a cell that has data gets
// an entry (sizes 0 when the tile has none). A level-2 tile with level-1 blocks under it is
// subdivided: its last pair names a sub-tile record that follows the tile's other blocks,
// and the level-1 blocks follow the record in grid order.
//
// The main file is the header, the data-file table right after it (the table's offset is
// covered by the header check, so it cannot depend on the check block's length), then the
// check block. All layouts and shared choices come from mapdata/mdb_format.h.
#include "tools/mapwriter/mapwriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <zlib.h>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "platform/plat_file.h"

namespace {

// A file named in the main header's sub-file table. Its bytes come either from the caller or, when
// index is 0 or higher, from buildIndex during WriteMap; the setters keep the two sources apart.
struct SubFile {
    uint16_t id = 0;
    std::string name;
    std::vector<uint8_t> bytes;
    int32_t index = -1;  // level index it holds, or -1
    // When set, length replaces the byte count in the header entry. It may be shorter than bytes
    // but not longer.
    bool lengthSet = false;
    uint32_t length = 0;
};

struct DataFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A block as it goes into the index: compressed and scrambled, with the size it had before. Both
// sizes end up in the block's pair, stored size first.
struct StoredBlock {
    std::vector<uint8_t> stored;
    uint32_t inflated = 0;
};

}  // namespace

// Collects what the Add and Set calls supply; no file is written until WriteMap. The block map is
// ordered by index, tile and slot, so the output does not depend on the order in which blocks were
// added.
struct MapWriter {
    std::string version;
    int32_t headerA = 0, headerB = 0;
    std::vector<SubFile> subFiles;
    // Sub-file id per index. 0 means none, which works because AddSubFile refuses id 0.
    int32_t indexSubFile[MDB_INDEX_COUNT] = {0, 0, 0, 0, 0};
    uint16_t roleId[3] = {0, 0, 0};
    uint32_t categoryOffset = 0;
    // (index, tile, slot) -> block
    std::map<std::tuple<int32_t, int32_t, int32_t>, StoredBlock> blocks;
    std::vector<DataFile> dataFiles;
};

namespace {

// Returns null for an unknown id. The pointer goes into the subFiles vector, so it must not be
// kept across an AddSubFile call, which can move the elements.
SubFile* findSubFile(MapWriter* w, uint16_t id)
{
    for (SubFile& f : w->subFiles)
        if (f.id == id) return &f;
    return nullptr;
}

// Accepts a bare file name. Separators, colons, "." and ".." are refused because the name is later
// joined to the output folder. The length limit leaves at least one zero after the name in its
// table entry.
bool plainName(const char* name)
{
    if (!name) return false;
    size_t n = std::strlen(name);
    if (n == 0 || n >= MDB_ENTRY_NAME_SIZE) return false;
    if (std::strpbrk(name, "\\/:")) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Computes the entry check from samples at fixed positions derived from length, not from the whole
// content. The length must not exceed bytes.size(), as the samples are read straight from the
// buffer; WriteMap tests this before calling.
uint16_t sampleCheck(const std::vector<uint8_t>& bytes, uint32_t length)
{
    MdbSampleSum sum;
    qdx_mdb_SampleSumInit(&sum, length);
    uint32_t n = MDB_SAMPLE_LENGTH(length);
    for (uint32_t i = 0; i < MDB_SAMPLE_COUNT; i++) {
        uint32_t at = MDB_SAMPLE_OFFSET(length, i);
        qdx_mdb_SampleSumAdd(&sum, at, bytes.data() + at, n);
    }
    return qdx_mdb_SampleSumValue(&sum);
}

// Compresses first and scrambles the compressed bytes afterwards, so a reader has to undo the
// steps in the opposite order. The buffer starts at zlib's worst-case size and is cut to the real
// size before scrambling.
int32_t encode(const uint8_t* data, size_t n, int32_t variant, std::vector<uint8_t>* out)
{
    uLongf cap = compressBound((uLong)n);
    out->resize(cap);
    if (compress2(out->data(), &cap, data, (uLong)n, 9) != Z_OK) return MW_ERR_ZLIB;
    out->resize(cap);
    qdx_mdb_DescrambleBlock(out->data(), (uint32_t)out->size(), variant);  // XOR: its own inverse
    return MW_OK;
}

// Clears the entry first, so the bytes after the name are zero. The name has no length test here
// and relies on plainName having accepted it.
void putEntry(uint8_t* e, uint16_t id, uint16_t check, uint32_t length, const std::string& name)
{
    std::memset(e, 0, MDB_ENTRY_SIZE);
    qdx_core_PutLeU16(e + MDB_ENTRY_ID, id);
    qdx_core_PutLeU16(e + MDB_ENTRY_CHECK, check);
    qdx_core_PutLeU32(e + MDB_ENTRY_LENGTH, length);
    std::memcpy(e + MDB_ENTRY_NAME, name.data(), name.size());
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); }

// Overwrites four bytes that already exist; the space must have been made by an earlier resize or
// reserve.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { qdx_core_PutLeU32(out.data() + at, v); }

// Pads to a multiple of 4, then adds n zero bytes and returns where they start. With 10 bytes
// present and n = 8, it returns 12 and the size becomes 20. It returns an offset because growing
// the vector can move its data and make pointers stale.
size_t reserve(std::vector<uint8_t>& out, size_t n)
{
    while (out.size() % 4) out.push_back(0);
    size_t at = out.size();
    out.resize(at + n, 0);
    return at;
}

// One cell to be written: its origin, its grid of tiles and, once space is reserved, the offset of
// its block table.
struct CellPlan {
    int32_t level;
    uint32_t code;
    int32_t x0, y0, cols, rows;
    size_t tableAt = 0;
};

// Lays out one level index with its blocks into a sub-file's bytes.
int32_t buildIndex(MapWriter* w, int32_t index, std::vector<uint8_t>& out)
{
    // Number of pairs, and so of block slots, that each tile has in this index.
    const int32_t bpt = MDB_PAIRS_OF_INDEX(index);
    // Blocks of this index per tile: slot -> block.
    std::map<int32_t, std::map<int32_t, const StoredBlock*>> tiles;
    for (auto& kv : w->blocks) {
        if (std::get<0>(kv.first) != index) continue;
        tiles[std::get<1>(kv.first)][std::get<2>(kv.first)] = &kv.second;
    }
    // Level-1 tiles hang under their level-2 tile.
    std::map<int32_t, std::set<int32_t>> children;  // level-2 tile -> level-1 tiles
    std::set<int32_t> keyTiles[8];                  // per level key 2..7
    for (auto& kv : tiles) {
        int32_t level = qdx_mdb_TileLevelOfId(kv.first);
        if (level == 1) {
            int32_t x0, y0;
            qdx_mdb_TileRectOfId(kv.first, &x0, &y0, nullptr, nullptr);
            // A level-1 tile is filed under the level-2 tile that contains its origin. The parent
            // is added to the level-2 tiles even if it has no blocks itself, since its cell must
            // exist to lead to the children.
            int32_t parent = qdx_mdb_TileIdOfPoint(2, x0, y0);
            children[parent].insert(kv.first);
            keyTiles[2].insert(parent);
        } else {
            keyTiles[level].insert(kv.first);
        }
    }
    for (auto& kv : children) {
        auto it = tiles.find(kv.first);
        // The last slot of a subdivided tile has to hold the sub-tile record, so a block of the
        // tile's own in that slot cannot be stored as well.
        if (it != tiles.end() && it->second.count(bpt - 1)) return MW_ERR_CONFLICT;
    }

    out.clear();
    // The directory goes at the front but its offsets are known only later, so the page is left as
    // zeros and filled at the end.
    out.resize(MDB_INDEX_PAGE_SIZE, 0);
    // Cells per level key, in code order.
    std::map<uint32_t, CellPlan> cells[8];
    for (int32_t key = 2; key <= 7; key++) {
        const MdbLevelGrid& g = MDB_LEVEL_GRID(key);
        for (int32_t t : keyTiles[key]) {
            int32_t x0, y0;
            qdx_mdb_TileRectOfId(t, &x0, &y0, nullptr, nullptr);
            uint32_t code = (uint32_t)qdx_mdb_CellCodeOfPoint(key, x0, y0);
            // Several tiles usually fall in one cell; the first one creates the plan and the
            // others add nothing.
            if (cells[key].count(code)) continue;
            CellPlan c;
            c.level = key;
            c.code = code;
            // The whole-number division counts cells from the world's corner, and multiplying back
            // gives the origin of the cell rather than of the tile. A tile 2.5 cell widths from
            // the corner gives cc = 2. The 64-bit type keeps the differences and products from
            // overflowing.
            int64_t cc = ((int64_t)x0 - MDB_WORLD_X0) / g.cellWidth, cr = ((int64_t)y0 - MDB_WORLD_Y0) / g.cellHeight;
            c.x0 = (int32_t)(MDB_WORLD_X0 + cc * g.cellWidth);
            c.y0 = (int32_t)(MDB_WORLD_Y0 + cr * g.cellHeight);
            c.cols = g.cellWidth / g.tileWidth;
            c.rows = g.cellHeight / g.tileHeight;
            cells[key][code] = c;
        }
    }
    // Directory pages, and for level key 2 one cell table per top cell.
    int32_t dirCount = 0;
    size_t dirPageAt[8] = {0};
    std::map<int32_t, std::vector<uint32_t>> topCells;  // stage-2 id -> cell codes
    std::map<int32_t, size_t> topTableAt;
    for (int32_t key = 2; key <= 7; key++) {
        if (cells[key].empty()) continue;
        dirCount++;
        if (key == 2) {
            for (auto& kv : cells[2]) {
                int32_t col, row;
                qdx_mdb_TopCellOfPoint(kv.second.x0, kv.second.y0, &col, &row);
                // The id counts top cells row by row from 1, so column 0 of row 0 is 1 and column
                // 3 of row 0 is 4. Codes arrive in ascending order from the map, so each top
                // cell's list is sorted too.
                topCells[col + MDB_TOP_CELL_COLUMNS * row + 1].push_back(kv.first);
            }
            dirPageAt[2] = reserve(out, topCells.size() * MDB_STAGE2_ENTRY_SIZE);
        } else {
            if (cells[key].size() * MDB_CELL_ENTRY_SIZE > MDB_DIR_PAGE_MAX) return MW_ERR_TOO_LARGE;
            dirPageAt[key] = reserve(out, cells[key].size() * MDB_CELL_ENTRY_SIZE);
        }
    }
    for (auto& kv : topCells) topTableAt[kv.first] = reserve(out, kv.second.size() * MDB_CELL_ENTRY_SIZE);
    // A table has, per row, one row pair followed by bpt pairs for each column. With 2 rows, 3
    // columns and bpt = 2 that is 2 * (1 + 6) = 14 pairs. Reserving the tables before writing
    // blocks keeps them together in front of the block data.
    for (int32_t key = 2; key <= 7; key++)
        for (auto& kv : cells[key])
            kv.second.tableAt = reserve(out, (size_t)kv.second.rows * (1 + kv.second.cols * bpt) * MDB_PAIR_SIZE);

    // Blocks, and the block tables that describe them.
    auto storedOf = [&](int32_t tile, int32_t slot) -> const StoredBlock* {
        auto it = tiles.find(tile);
        if (it == tiles.end()) return nullptr;
        auto jt = it->second.find(slot);
        return jt == it->second.end() ? nullptr : jt->second;
    };
    for (int32_t key = 2; key <= 7; key++) {
        const MdbLevelGrid& g = MDB_LEVEL_GRID(key);
        for (auto& kv : cells[key]) {
            CellPlan& c = kv.second;
            size_t pairAt = c.tableAt;
            for (int32_t r = 0; r < c.rows; r++) {
                while (out.size() % 4) out.push_back(0);
                // The row pair holds the row number and the offset where the row's blocks begin.
                // Blocks within a row are not padded, so a block starts at that offset plus the
                // stored sizes before it: with a row at 4096 and sizes 100, 0 and 60, the third
                // slot starts at 4196.
                put32(out, pairAt, (uint32_t)r);
                put32(out, pairAt + 4, (uint32_t)out.size());
                pairAt += MDB_PAIR_SIZE;
                for (int32_t col = 0; col < c.cols; col++) {
                    int32_t tile = qdx_mdb_TileIdOfPoint(key, c.x0 + col * g.tileWidth, c.y0 + r * g.tileHeight);
                    bool subdivided = key == 2 && children.count(tile);
                    for (int32_t slot = 0; slot < bpt; slot++, pairAt += MDB_PAIR_SIZE) {
                        if (subdivided && slot == bpt - 1) {
                            size_t recordAt = out.size();
                            uint32_t recordLen = MDB_SUBTILE_RECORD_SIZE((uint32_t)bpt);
                            // The record's space is added before the children's blocks, so its
                            // pairs can be filled in while the blocks are appended behind it.
                            out.resize(recordAt + recordLen, 0);
                            put32(out, recordAt, (uint32_t)tile);
                            put32(out, recordAt + 4, (uint32_t)bpt);
                            int32_t x0, y0;
                            qdx_mdb_TileRectOfId(tile, &x0, &y0, nullptr, nullptr);
                            const MdbLevelGrid& g1 = MDB_LEVEL_GRID(1);
                            size_t subPair = recordAt + MDB_SUBTILE_HEAD;
                            for (int32_t sr = 0; sr < (int32_t)MDB_SUBTILE_GRID; sr++) {
                                for (int32_t sc = 0; sc < (int32_t)MDB_SUBTILE_GRID; sc++) {
                                    int32_t child = qdx_mdb_TileIdOfPoint(1, x0 + sc * g1.tileWidth,
                                                                          y0 + sr * g1.tileHeight);
                                    for (int32_t s2 = 0; s2 < bpt; s2++, subPair += MDB_PAIR_SIZE) {
                                        const StoredBlock* b = storedOf(child, s2);
                                        // The pair stays zero for a missing block, but subPair
                                        // still moves on in the loop header, which keeps the
                                        // position of a pair tied to its tile and slot.
                                        if (!b) continue;
                                        put32(out, subPair, (uint32_t)b->stored.size());
                                        put32(out, subPair + 4, b->inflated);
                                        append(out, b->stored);
                                    }
                                }
                            }
                            // The span covers the record and the children's blocks, so adding it
                            // to the row position still reaches the next tile's data. It must stay
                            // below the flag value, because the two are combined in one field.
                            uint64_t span = out.size() - recordAt;
                            if (span >= MDB_PAIR_SUBDIVIDED) return MW_ERR_TOO_LARGE;
                            put32(out, pairAt, (uint32_t)span | MDB_PAIR_SUBDIVIDED);
                            // For a subdivided pair the second value is the length of the record
                            // alone, not an inflated size.
                            put32(out, pairAt + 4, recordLen);
                            continue;
                        }
                        const StoredBlock* b = storedOf(tile, slot);
                        if (!b) continue;
                        put32(out, pairAt, (uint32_t)b->stored.size());
                        put32(out, pairAt + 4, b->inflated);
                        append(out, b->stored);
                    }
                }
            }
            // Offsets are stored in 32 bits; this limits the file to 2 GiB less one byte, tested
            // after each cell.
            if (out.size() > 0x7FFFFFFFu) return MW_ERR_TOO_LARGE;
        }
    }

    // Cell entries: in the directory page (levels 3..7) or the top cell's table (level 2).
    auto putCell = [&](size_t at, const CellPlan& c) {
        uint8_t* e = out.data() + at;
        qdx_core_PutLeU32(e + MDB_CELL_CODE, c.code);
        qdx_core_PutLeS32(e + MDB_CELL_X0, c.x0);
        qdx_core_PutLeS32(e + MDB_CELL_Y0, c.y0);
        qdx_core_PutLeU16(e + MDB_CELL_COLUMNS, (uint16_t)c.cols);
        qdx_core_PutLeU16(e + MDB_CELL_ROWS, (uint16_t)c.rows);
        e[MDB_CELL_BLOCKS_PER_TILE] = (uint8_t)bpt;
        qdx_core_PutLeU32(e + MDB_CELL_OFFSET, (uint32_t)c.tableAt);
        qdx_core_PutLeU32(e + MDB_CELL_LENGTH, (uint32_t)((size_t)c.rows * (1 + c.cols * bpt) * MDB_PAIR_SIZE));
    };
    int32_t dirIndex = 0;
    // From here on the file no longer grows, so pointers taken from out stay valid. An index
    // without blocks ends up as a single page with a directory count of 0.
    qdx_core_PutLeU32(out.data(), (uint32_t)dirCount);
    for (int32_t key = 2; key <= 7; key++) {
        if (cells[key].empty()) continue;
        // Entries follow the 4-byte count without gaps; dirIndex moves on only for level keys that
        // have cells.
        uint8_t* d = out.data() + 4 + MDB_DIR_ENTRY_SIZE * dirIndex++;
        qdx_core_PutLeU16(d + MDB_DIR_LEVEL_KEY, (uint16_t)key);
        // For level key 2 the directory counts top cells, not cells: its page lists top cells, and
        // these in turn point to tables of cell entries.
        size_t count = key == 2 ? topCells.size() : cells[key].size();
        size_t entry = key == 2 ? MDB_STAGE2_ENTRY_SIZE : MDB_CELL_ENTRY_SIZE;
        qdx_core_PutLeU16(d + MDB_DIR_CELL_COUNT, (uint16_t)count);
        qdx_core_PutLeU32(d + MDB_DIR_OFFSET, (uint32_t)dirPageAt[key]);
        qdx_core_PutLeU32(d + MDB_DIR_LENGTH, (uint32_t)(count * entry));
        if (key == 2) {
            size_t at = dirPageAt[2];
            for (auto& kv : topCells) {
                uint8_t* e = out.data() + at;
                qdx_core_PutLeS32(e + MDB_STAGE2_ID, kv.first);
                qdx_core_PutLeU32(e + MDB_STAGE2_OFFSET, (uint32_t)topTableAt[kv.first]);
                qdx_core_PutLeU32(e + MDB_STAGE2_LENGTH, (uint32_t)(kv.second.size() * MDB_CELL_ENTRY_SIZE));
                size_t cellAt = topTableAt[kv.first];
                for (uint32_t code : kv.second) {
                    putCell(cellAt, cells[2][code]);
                    cellAt += MDB_CELL_ENTRY_SIZE;
                }
                at += MDB_STAGE2_ENTRY_SIZE;
            }
        } else {
            size_t at = dirPageAt[key];
            for (auto& kv : cells[key]) {
                putCell(at, kv.second);
                at += MDB_CELL_ENTRY_SIZE;
            }
        }
    }
    return MW_OK;
}

// Adds a separator unless the folder is empty or already ends in one. It follows the folder's own
// style: "out/map" is extended with a forward slash, a path without one with a backslash.
std::string joinPath(const char* folder, const std::string& name)
{
    std::string p = folder ? folder : "";
    if (!p.empty() && p.back() != '/' && p.back() != '\\') p += (p.find('/') != std::string::npos ? '/' : '\\');
    return p + name;
}

}  // namespace

MapWriter* qdx_mw_Create() { return new MapWriter(); }
void qdx_mw_Destroy(MapWriter* w) { delete w; }

// The text must be shorter than the field, so the zeroed header leaves a terminator behind it.
int32_t qdx_mw_SetVersionText(MapWriter* w, const char* text)
{
    if (!w || !text || std::strlen(text) >= MDB_HDR_VERSION_TEXT_MAX) return MW_ERR_ARG;
    w->version = text;
    return MW_OK;
}

int32_t qdx_mw_SetHeaderInts(MapWriter* w, int32_t a, int32_t b)
{
    if (!w) return MW_ERR_ARG;
    w->headerA = a;
    w->headerB = b;
    return MW_OK;
}

// Ids and names must be unique, and names are compared without regard to case. The new sub-file is
// empty until bytes are set or an index is assigned to it.
int32_t qdx_mw_AddSubFile(MapWriter* w, uint16_t id, const char* name)
{
    if (!w || id == 0 || !plainName(name)) return MW_ERR_ARG;
    if (w->subFiles.size() >= (size_t)MDB_MAX_SUBFILES) return MW_ERR_CONFLICT;
    for (const SubFile& f : w->subFiles)
        if (f.id == id || qdx_mdb_CompareNoCase(f.name.c_str(), name) == 0) return MW_ERR_DUPLICATE;
    SubFile f;
    f.id = id;
    f.name = name;
    w->subFiles.push_back(f);
    return MW_OK;
}

// Replaces earlier content. A sub-file that holds an index is refused, because WriteMap generates
// its bytes. Null data is accepted when n is 0.
int32_t qdx_mw_SetSubFileBytes(MapWriter* w, uint16_t id, const uint8_t* data, size_t n)
{
    SubFile* f = w ? findSubFile(w, id) : nullptr;
    if (!f || f->index >= 0 || (!data && n) || n > 0x7FFFFFFFu) return MW_ERR_ARG;
    f->bytes.assign(data, data + n);
    return MW_OK;
}

// The sub-file must exist and still be empty. One sub-file can hold one index; assigning the same
// index again is accepted while it stays empty.
int32_t qdx_mw_SetIndexSubFile(MapWriter* w, int32_t index, uint16_t id)
{
    if (!w || index < 0 || index >= MDB_INDEX_COUNT) return MW_ERR_ARG;
    SubFile* f = findSubFile(w, id);
    if (!f || !f->bytes.empty()) return MW_ERR_ARG;
    if (f->index >= 0 && f->index != index) return MW_ERR_CONFLICT;
    f->index = index;
    w->indexSubFile[index] = id;
    return MW_OK;
}

// Records which sub-file serves a role. The range test keeps role a valid position in roleId, and
// offset is used for the category role alone.
int32_t qdx_mw_SetRoleSubFile(MapWriter* w, int32_t role, uint16_t id, uint32_t offset)
{
    if (!w || role < MW_ROLE_FURTHER || role > MW_ROLE_POI_CATEGORY || !findSubFile(w, id)) return MW_ERR_ARG;
    w->roleId[role] = id;
    if (role == MW_ROLE_POI_CATEGORY) w->categoryOffset = offset;
    return MW_OK;
}

// Declares a length for the header entry that differs from the byte count. With 1000 bytes and a
// length of 800, the entry and its check use 800 while the file is written with 1000. A length
// beyond the content is refused later, in WriteMap.
int32_t qdx_mw_SetSubFileLength(MapWriter* w, uint16_t id, uint32_t length)
{
    SubFile* f = w ? findSubFile(w, id) : nullptr;
    if (!f || f->index >= 0) return MW_ERR_ARG;
    f->lengthSet = true;
    f->length = length;
    return MW_OK;
}

// Compresses the block at once, so the caller's data is not needed afterwards. Whether the block's
// index has a sub-file is tested in WriteMap, so blocks may be added before the index is assigned.
int32_t qdx_mw_AddBlock(MapWriter* w, int32_t tile, int32_t type, const uint8_t* data, size_t n)
{
    if (!w || !data || n == 0 || n > 0x7FFFFFF0u || type < 0 || type >= MDB_BLOCK_TYPE_COUNT) return MW_ERR_ARG;
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    if (level < 1) return MW_ERR_ARG;
    // Types 4 and 5 share a slot; each belongs to its own levels.
    if ((type == 4 && level < 3) || (type == 5 && level > 2)) return MW_ERR_ARG;
    int32_t index = MDB_INDEX_OF_TYPE(type);
    auto key = std::make_tuple(index, tile, (int32_t)MDB_PAIR_OF_TYPE(type));
    // Tested before compressing. The key uses the slot rather than the type, and the level rule
    // above keeps types 4 and 5 from meeting in one slot.
    if (w->blocks.count(key)) return MW_ERR_DUPLICATE;
    StoredBlock b;
    b.inflated = (uint32_t)n;
    int32_t rc = encode(data, n, MDB_FILE_VARIANT, &b.stored);
    if (rc != MW_OK) return rc;
    w->blocks[key] = std::move(b);
    return MW_OK;
}

// Copies the data. The order of the calls matters: WriteMap numbers the data files from 1 in the
// order they were added.
int32_t qdx_mw_AddDataFile(MapWriter* w, const char* name, const uint8_t* data, size_t n)
{
    if (!w || !plainName(name) || (!data && n) || n > 0x7FFFFFFFu) return MW_ERR_ARG;
    if (w->dataFiles.size() >= (size_t)MDB_MAX_DATAFILES) return MW_ERR_CONFLICT;
    for (const DataFile& d : w->dataFiles)
        if (d.name == name) return MW_ERR_DUPLICATE;
    DataFile d;
    d.name = name;
    d.bytes.assign(data, data + n);
    w->dataFiles.push_back(std::move(d));
    return MW_OK;
}

// Gives callers the same encoding as stored blocks, with a variant of their choice. On success the
// caller owns the buffer and returns it through qdx_mw_FreeBuffer; on failure the outputs are left
// unchanged.
int32_t qdx_mw_EncodeBlock(const uint8_t* data, size_t n, int32_t variant, uint8_t** out, size_t* outSize)
{
    if (!data || !out || !outSize) return MW_ERR_ARG;
    std::vector<uint8_t> v;
    int32_t rc = encode(data, n, variant, &v);
    if (rc != MW_OK) return rc;
    *out = new uint8_t[v.size()];
    std::memcpy(*out, v.data(), v.size());
    *outSize = v.size();
    return MW_OK;
}

void qdx_mw_FreeBuffer(uint8_t* p) { delete[] p; }

// Builds the index sub-files first, since the header needs their lengths and checks, then the main
// file in memory, and writes to disk last. An error before the first write leaves the folder
// untouched.
int32_t qdx_mw_WriteMap(MapWriter* w, const char* folder)
{
    if (!w || !folder) return MW_ERR_ARG;
    // Every block's index needs a sub-file.
    for (auto& kv : w->blocks)
        if (!w->indexSubFile[std::get<0>(kv.first)]) return MW_ERR_ARG;
    for (SubFile& f : w->subFiles) {
        if (f.index < 0) continue;
        int32_t rc = buildIndex(w, f.index, f.bytes);
        if (rc != MW_OK) return rc;
    }

    std::vector<uint8_t> main(MDB_HEADER_SIZE, 0);
    uint8_t* h = main.data();
    std::memcpy(h + MDB_HDR_VERSION_TEXT, w->version.data(), w->version.size());
    h[MDB_HDR_SCRAMBLE_VARIANT] = (uint8_t)MDB_FILE_VARIANT;
    h[MDB_HDR_FORMAT] = (uint8_t)MDB_FORMAT_BYTE;
    qdx_core_PutLeS32(h + MDB_HDR_SETTINGS_A, w->headerA);
    qdx_core_PutLeS32(h + MDB_HDR_SETTINGS_B, w->headerB);
    qdx_core_PutLeU16(h + MDB_HDR_SUBFILE_COUNT, (uint16_t)w->subFiles.size());
    for (size_t i = 0; i < w->subFiles.size(); i++) {
        const SubFile& f = w->subFiles[i];
        uint32_t length = f.lengthSet ? f.length : (uint32_t)f.bytes.size();
        // Must come before sampleCheck, which reads up to this length from the buffer.
        if (length > f.bytes.size()) return MW_ERR_ARG;
        putEntry(h + MDB_HDR_SUBFILE_TABLE + MDB_ENTRY_SIZE * i, f.id, sampleCheck(f.bytes, length), length, f.name);
    }
    for (int i = 0; i < MDB_INDEX_COUNT; i++) {
        qdx_core_PutLeS32(h + MDB_INDEX_LOCATION(i), w->indexSubFile[i]);
        qdx_core_PutLeU32(h + MDB_INDEX_LOCATION(i) + 4, 0);
    }
    qdx_core_PutLeU32(h + MDB_HDR_FURTHER_SUBFILE, w->roleId[MW_ROLE_FURTHER]);
    qdx_core_PutLeU32(h + MDB_HDR_DISTRICT_SUBFILE, w->roleId[MW_ROLE_DISTRICT]);
    qdx_core_PutLeU32(h + MDB_HDR_CATEGORY_SUBFILE, w->roleId[MW_ROLE_POI_CATEGORY]);
    qdx_core_PutLeU32(h + MDB_HDR_CATEGORY_OFFSET, w->categoryOffset);
    qdx_core_PutLeU32(h + MDB_HDR_DATAFILE_COUNT, (uint32_t)w->dataFiles.size());
    qdx_core_PutLeU32(h + MDB_HDR_DATAFILE_TABLE, MDB_HEADER_SIZE);
    main.resize(MDB_HEADER_SIZE + MDB_ENTRY_SIZE * w->dataFiles.size(), 0);
    // The resize can move the data, so the header pointer has to be taken again.
    h = main.data();
    for (size_t i = 0; i < w->dataFiles.size(); i++) {
        const DataFile& d = w->dataFiles[i];
        putEntry(h + MDB_HEADER_SIZE + MDB_ENTRY_SIZE * i, (uint16_t)(i + 1),
                 sampleCheck(d.bytes, (uint32_t)d.bytes.size()), (uint32_t)d.bytes.size(), d.name);
    }
    // The check block: the header's four check bytes, then a short note, stored like a block.
    uint8_t check[64] = {0};
    // The check value is taken after the fields above are final but before the check block's
    // length and offset are filled in, since these are known only once the block is encoded.
    // Fields set after this point are not part of the value.
    qdx_core_PutLeU32(check, qdx_mdb_MixHeader(h));
    // Copies the 16 letters without a terminator; the rest of the 64 bytes stays zero.
    std::memcpy(check + 4, "map header check", 16);
    std::vector<uint8_t> stored;
    int32_t rc = encode(check, sizeof check, MDB_FILE_VARIANT, &stored);
    if (rc != MW_OK) return rc;
    if (stored.empty() || stored.size() > (size_t)MDB_CHECK_BLOCK_MAX) return MW_ERR_TOO_LARGE;
    qdx_core_PutLeU32(h + MDB_HDR_CHECK_LENGTH, (uint32_t)stored.size());
    // The offset is the size before appending, so the check block directly follows the data-file
    // table.
    qdx_core_PutLeU32(h + MDB_HDR_CHECK_OFFSET, (uint32_t)main.size());
    append(main, stored);

    // The main file goes first, then the sub-files, then the data files. The first failure ends
    // the call, and files written before it stay in the folder.
    if (qdx_plat_WriteFileAtomic(joinPath(folder, "NAVIMAP.TLF").c_str(), main.data(), main.size()) != 0)
        return MW_ERR_IO;
    for (const SubFile& f : w->subFiles)
        if (qdx_plat_WriteFileAtomic(joinPath(folder, f.name).c_str(), f.bytes.data(), f.bytes.size()) != 0)
            return MW_ERR_IO;
    for (const DataFile& d : w->dataFiles)
        if (qdx_plat_WriteFileAtomic(joinPath(folder, d.name).c_str(), d.bytes.data(), d.bytes.size()) != 0)
            return MW_ERR_IO;
    return MW_OK;
}
