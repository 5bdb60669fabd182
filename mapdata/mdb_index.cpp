// The level indexes: from a tile and a block type to the place of the stored block in the
// index's sub-file. An index is a first page of up to seven directory entries, one per
// level key (the tile's level, 2 for levels 0 to 2); level key 2 goes through a second
// stage of one cell table per top cell; a cell table names the cells of a level, and a
// cell's block table gives, row by row, each tile's pairs {stored size, inflated size}.
// Tiles of levels 0 and 1 are found through the level-2 tile above them: a subdivided
// level-2 tile carries a sub-tile record with the pairs of its 4 x 4 level-1 tiles.
//
// Each page read is skipped when the cached key already matches. Every length and count
// from the file is checked against the table it fills before it is used.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_internal.h"

void qdx_mdb_ResetIndexKeys(LevelIndexTable* t)
{
    t->keyLevel = -1;
    t->keyStage2 = -1;
    t->keyCell = -1;
    t->keySubtile = -1;
    t->currentCell = nullptr;
    t->stage2Length = t->cellsLength = t->blocksLength = t->subtileLength = 0;
    t->tileStartCount = 0;
}

namespace {

// Reads a page named by a 32-bit offset and length into dst (capacity cap).
int32_t readPage(LevelIndexTable* t, const uint8_t* offsetField, const uint8_t* lengthField, uint8_t* dst,
                 uint32_t cap, uint32_t* gotLength)
{
    uint32_t off = qdx_core_GetLeU32(offsetField);
    int32_t len = qdx_core_GetLeS32(lengthField);
    if (len <= 0 || (uint32_t)len > cap) return MDB_ERR_BAD_INDEX;
    if (!qdx_mdb_FileReadAt(dst, t->file, off, (uint32_t)len)) return MDB_ERR_SHORT_READ;
    *gotLength = (uint32_t)len;
    return MDB_OK;
}

uint32_t storedOf(const uint8_t* pair) { return qdx_core_GetLeU32(pair) & ~MDB_PAIR_SUBDIVIDED; }

// A tile's blocks follow the stored bytes of all earlier pairs of its row: summed once per
// table read, a look-up need not walk its row (a frame looks up every tile several times).
void fillTileStarts(LevelIndexTable* t, const uint8_t* cell)
{
    t->tileStartCount = 0;
    const int32_t cols = qdx_core_GetLeU16(cell + MDB_CELL_COLUMNS), rows = qdx_core_GetLeU16(cell + MDB_CELL_ROWS);
    const int32_t bpt = (int8_t)cell[MDB_CELL_BLOCKS_PER_TILE];
    if (bpt < 1 || bpt > 3) return;
    const uint64_t rowPairs = 1 + (uint64_t)cols * bpt;
    // A table that holds its shape has a pair for each tile, so tileStart has room for them.
    if ((uint64_t)rows * rowPairs * MDB_PAIR_SIZE > t->blocksLength) return;
    for (int32_t r = 0; r < rows; r++) {
        const uint8_t* rowAt = t->blocks + r * rowPairs * MDB_PAIR_SIZE;
        int64_t offset = qdx_core_GetLeU32(rowAt + 4);
        const uint8_t* pairs = rowAt + MDB_PAIR_SIZE;
        for (int32_t c = 0; c < cols; c++) {
            t->tileStart[r * cols + c] = offset;
            for (int32_t k = 0; k < bpt; k++) offset += storedOf(pairs + ((uint64_t)c * bpt + k) * MDB_PAIR_SIZE);
        }
    }
    t->tileStartCount = (uint32_t)(rows * cols);
}

}  // namespace

int32_t qdx_mdb_LoadTileIndex(MapDataStore* s, LevelIndexTable* t, int32_t keyLevel, int32_t x, int32_t y)
{
    if (!t->loaded || !t->file) return MDB_ERR_NOT_FOUND;
    int32_t rc;
    if (t->keyLevel != keyLevel) {
        qdx_mdb_ResetIndexKeys(t);
        const uint8_t* dir = nullptr;
        for (uint32_t i = 0; i < t->dirCount; i++) {
            const uint8_t* e = t->page + 4 + MDB_DIR_ENTRY_SIZE * i;
            if (qdx_core_GetLeU16(e + MDB_DIR_LEVEL_KEY) == (uint32_t)keyLevel) {
                dir = e;
                break;
            }
        }
        if (!dir) return MDB_ERR_NOT_FOUND;
        uint8_t* dst = keyLevel <= 2 ? t->stage2 : t->cells;
        uint32_t* len = keyLevel <= 2 ? &t->stage2Length : &t->cellsLength;
        if ((rc = readPage(t, dir + MDB_DIR_OFFSET, dir + MDB_DIR_LENGTH, dst, MDB_DIR_PAGE_MAX, len)) != MDB_OK)
            return rc;
        t->keyLevel = keyLevel;
    }
    if (keyLevel <= 2) {
        int32_t col, row;
        if (qdx_mdb_TopCellOfPoint(x, y, &col, &row) != 0) return MDB_ERR_BAD_ARG;
        int32_t id = col + MDB_TOP_CELL_COLUMNS * row + 1;
        if (t->keyStage2 != id) {
            // Keys are cleared before each read, so a failed read never leaves a key that
            // names a table it did not fill.
            t->keyStage2 = -1;
            t->keyCell = -1;
            t->currentCell = nullptr;
            t->cellsLength = 0;
            const uint8_t* hit = nullptr;
            for (uint32_t at = 0; at + MDB_STAGE2_ENTRY_SIZE <= t->stage2Length; at += MDB_STAGE2_ENTRY_SIZE) {
                if (qdx_core_GetLeS32(t->stage2 + at + MDB_STAGE2_ID) == id) {
                    hit = t->stage2 + at;
                    break;
                }
            }
            if (!hit) return MDB_ERR_NOT_FOUND;
            if ((rc = readPage(t, hit + MDB_STAGE2_OFFSET, hit + MDB_STAGE2_LENGTH, t->cells, MDB_CELL_TABLE_MAX,
                               &t->cellsLength)) != MDB_OK)
                return rc;
            t->keyStage2 = id;
        }
    }
    int64_t code = (uint32_t)qdx_mdb_CellCodeOfPoint(keyLevel, x, y);
    if (t->keyCell != code) {
        t->keyCell = -1;
        t->currentCell = nullptr;
        t->keySubtile = -1;
        t->blocksLength = 0;
        t->tileStartCount = 0;
        const uint8_t* hit = nullptr;
        for (uint32_t at = 0; at + MDB_CELL_ENTRY_SIZE <= t->cellsLength; at += MDB_CELL_ENTRY_SIZE) {
            if (qdx_core_GetLeU32(t->cells + at + MDB_CELL_CODE) == (uint32_t)code) {
                hit = t->cells + at;
                break;
            }
        }
        if (!hit) return MDB_ERR_NOT_FOUND;
        if ((rc = readPage(t, hit + MDB_CELL_OFFSET, hit + MDB_CELL_LENGTH, t->blocks, MDB_BLOCK_TABLE_MAX,
                           &t->blocksLength)) != MDB_OK)
            return rc;
        fillTileStarts(t, hit);
        t->keyCell = code;
        t->currentCell = hit;
    }
    return MDB_OK;
}

int32_t qdx_mdb_GetTileIndexEntry(const LevelIndexTable* t, int32_t keyLevel, int32_t x, int32_t y, MdbTileEntry* out)
{
    const uint8_t* cell = t->currentCell;
    if (!cell) return MDB_ERR_NOT_FOUND;
    int32_t cx0 = qdx_core_GetLeS32(cell + MDB_CELL_X0), cy0 = qdx_core_GetLeS32(cell + MDB_CELL_Y0);
    int32_t cols = qdx_core_GetLeU16(cell + MDB_CELL_COLUMNS), rows = qdx_core_GetLeU16(cell + MDB_CELL_ROWS);
    int32_t bpt = (int8_t)cell[MDB_CELL_BLOCKS_PER_TILE];
    if (bpt < 1 || bpt > 3) return MDB_ERR_BAD_INDEX;
    const MdbLevelGrid& g = MDB_LEVEL_GRID(keyLevel);
    int64_t dx = (int64_t)x - cx0, dy = (int64_t)y - cy0;
    if (dx < 0 || dy < 0) return MDB_ERR_BAD_ARG;
    int64_t col = dx / g.tileWidth, row = dy / g.tileHeight;
    if (col >= cols || row >= rows) return MDB_ERR_BAD_ARG;
    // A row is its {tag, base offset} pair and then each column's pairs. The tile starts
    // were filled as the table was read, unless it is too short for its shape.
    const uint64_t tile = (uint64_t)row * cols + col;
    if (tile >= t->tileStartCount) return MDB_ERR_BAD_INDEX;
    uint64_t rowPairs = 1 + (uint64_t)cols * bpt;
    out->pairs = t->blocks + (row * rowPairs + 1 + col * bpt) * MDB_PAIR_SIZE;
    out->offset = t->tileStart[tile];
    out->blocksPerTile = bpt;
    return MDB_OK;
}

int32_t qdx_mdb_FindBlockPlace(MapDataStore* s, TileId tile, int32_t type, MdbBlockPlace* place)
{
    if (tile == 0 || tile == -1) return MDB_ERR_NOT_FOUND;
    if (type < 0 || type >= MDB_BLOCK_TYPE_COUNT) return MDB_ERR_BAD_ARG;
    int32_t tx0, ty0, tx1, ty1;
    int32_t level = qdx_mdb_TileRectAnyLevel(tile, &tx0, &ty0, &tx1, &ty1);
    if (level < 0) return MDB_ERR_BAD_ARG;
    if (type == 4 && level < 3) return MDB_ERR_NOT_FOUND;
    LevelIndexTable* t = &s->index[MDB_INDEX_OF_TYPE(type)];
    if (!t->loaded || !t->file) return MDB_ERR_NOT_FOUND;

    int32_t keyLevel = level < 2 ? 2 : level;
    TileId keyTile = level < 2 ? qdx_mdb_TileIdOfPoint(2, tx0, ty0) : tile;
    int32_t kx0, ky0, kx1, ky1;
    qdx_mdb_TileRectAnyLevel(keyTile, &kx0, &ky0, &kx1, &ky1);
    int32_t rc = qdx_mdb_LoadTileIndex(s, t, keyLevel, kx0, ky0);
    if (rc != MDB_OK) return rc;

    MdbTileEntry entry;
    if ((rc = qdx_mdb_GetTileIndexEntry(t, keyLevel, kx0, ky0, &entry)) != MDB_OK) return rc;
    int32_t bpt = entry.blocksPerTile;
    int64_t offset = entry.offset;
    const uint8_t* own = entry.pairs;
    const uint8_t* last = own + (bpt - 1) * MDB_PAIR_SIZE;
    bool subdivided = (qdx_core_GetLeU32(last) & MDB_PAIR_SUBDIVIDED) != 0;
    int32_t slot = MDB_PAIR_OF_TYPE(type);
    if (slot >= bpt) return MDB_ERR_NOT_FOUND;

    place->file = t->file;
    place->tile = keyTile;
    const uint8_t* pair = own;
    uint8_t subPairs[MDB_PAIR_SIZE];
    if (level < 2 && subdivided) {
        // The tile's own pairs are in the sub-tile record behind the level-2 tile's other blocks.
        int64_t recordAt = offset;
        for (int32_t i = 0; i < bpt - 1; i++) recordAt += storedOf(own + i * MDB_PAIR_SIZE);
        uint32_t recordLen = qdx_core_GetLeU32(last + 4);
        if (recordLen != MDB_SUBTILE_RECORD_SIZE((uint32_t)bpt)) return MDB_ERR_BAD_INDEX;
        if (t->keySubtile != recordAt) {
            t->keySubtile = -1;
            if (!qdx_mdb_FileReadAt(t->subtile, t->file, recordAt, recordLen)) return MDB_ERR_SHORT_READ;
            t->subtileLength = recordLen;
            t->keySubtile = recordAt;
        }
        const MdbLevelGrid& g1 = MDB_LEVEL_GRID(1);
        int64_t sc = ((int64_t)tx0 - kx0) / g1.tileWidth, sr = ((int64_t)ty0 - ky0) / g1.tileHeight;
        if (sc < 0 || sr < 0 || sc >= MDB_SUBTILE_GRID || sr >= MDB_SUBTILE_GRID) return MDB_ERR_BAD_INDEX;
        int64_t cellIndex = sr * MDB_SUBTILE_GRID + sc;
        const uint8_t* grid = t->subtile + MDB_SUBTILE_HEAD;
        offset = recordAt + recordLen;
        for (int64_t i = 0; i < cellIndex * bpt + slot; i++) offset += storedOf(grid + i * MDB_PAIR_SIZE);
        std::memcpy(subPairs, grid + (cellIndex * bpt + slot) * MDB_PAIR_SIZE, MDB_PAIR_SIZE);
        pair = subPairs;
        place->tile = level == 1 ? tile : qdx_mdb_TileIdOfPoint(1, tx0, ty0);
        slot = 0;
    } else {
        // The last slot of a subdivided level-2 tile holds the sub-tile record, not a block.
        if (subdivided && slot == bpt - 1) return MDB_ERR_NOT_FOUND;
        for (int32_t i = 0; i < slot; i++) offset += storedOf(own + i * MDB_PAIR_SIZE);
    }
    place->offset = offset;
    place->stored = storedOf(pair + slot * MDB_PAIR_SIZE);
    place->inflated = qdx_core_GetLeU32(pair + slot * MDB_PAIR_SIZE + 4);
    if (place->stored == 0 || place->inflated == 0) return MDB_ERR_NOT_FOUND;
    // Types 4 and 5 share the third pair; on a level-2 tile a pair whose stored and inflated
    // sizes are equal holds no road network block (type 4 is refused below level 3 above).
    if (type == 5 && level == 2 && place->stored == place->inflated) return MDB_ERR_NOT_FOUND;
    return MDB_OK;
}

int32_t qdx_mdb_GetRoadDataExtent(MapDataStore* s, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    if (!s || !x0 || !y0 || !x1 || !y1) return MDB_ERR_BAD_ARG;
    LevelIndexTable* t = &s->index[MDB_INDEX_OF_TYPE(2)];
    if (!t->loaded || !t->file) return MDB_ERR_NOT_FOUND;
    int32_t rc = qdx_mdb_Lock(s);
    if (rc != MDB_OK) return rc;
    // The walk reads every table of level key 2 into the index's caches; their keys are
    // cleared before and after, so no lookup takes a table for one it does not hold.
    qdx_mdb_ResetIndexKeys(t);
    const uint8_t* dir = nullptr;
    for (uint32_t i = 0; i < t->dirCount; i++)
        if (qdx_core_GetLeU16(t->page + 4 + MDB_DIR_ENTRY_SIZE * i + MDB_DIR_LEVEL_KEY) == 2)
            dir = t->page + 4 + MDB_DIR_ENTRY_SIZE * i;
    const MdbLevelGrid& g = MDB_LEVEL_GRID(2);
    int64_t ex0 = INT64_MAX, ey0 = INT64_MAX, ex1 = INT64_MIN, ey1 = INT64_MIN;
    rc = dir ? readPage(t, dir + MDB_DIR_OFFSET, dir + MDB_DIR_LENGTH, t->stage2, MDB_DIR_PAGE_MAX, &t->stage2Length)
             : MDB_ERR_NOT_FOUND;
    for (uint32_t a = 0; rc == MDB_OK && a + MDB_STAGE2_ENTRY_SIZE <= t->stage2Length; a += MDB_STAGE2_ENTRY_SIZE) {
        const uint8_t* top = t->stage2 + a;
        rc = readPage(t, top + MDB_STAGE2_OFFSET, top + MDB_STAGE2_LENGTH, t->cells, MDB_CELL_TABLE_MAX,
                      &t->cellsLength);
        for (uint32_t b = 0; rc == MDB_OK && b + MDB_CELL_ENTRY_SIZE <= t->cellsLength; b += MDB_CELL_ENTRY_SIZE) {
            const uint8_t* cell = t->cells + b;
            int32_t cx0 = qdx_core_GetLeS32(cell + MDB_CELL_X0), cy0 = qdx_core_GetLeS32(cell + MDB_CELL_Y0);
            int32_t cols = qdx_core_GetLeU16(cell + MDB_CELL_COLUMNS), rows = qdx_core_GetLeU16(cell + MDB_CELL_ROWS);
            int32_t bpt = (int8_t)cell[MDB_CELL_BLOCKS_PER_TILE];
            if (bpt < 1 || bpt > 3) {
                rc = MDB_ERR_BAD_INDEX;
                break;
            }
            rc = readPage(t, cell + MDB_CELL_OFFSET, cell + MDB_CELL_LENGTH, t->blocks, MDB_BLOCK_TABLE_MAX,
                          &t->blocksLength);
            uint64_t rowPairs = 1 + (uint64_t)cols * bpt;
            if (rc == MDB_OK && (uint64_t)rows * rowPairs * MDB_PAIR_SIZE > t->blocksLength) rc = MDB_ERR_BAD_INDEX;
            // A tile counts when any of its pairs names stored bytes (a subdivided tile's
            // last pair names its sub-tiles' blocks).
            for (int32_t r = 0; rc == MDB_OK && r < rows; r++)
                for (int32_t c = 0; c < cols; c++) {
                    const uint8_t* own = t->blocks + (r * rowPairs + 1 + (uint64_t)c * bpt) * MDB_PAIR_SIZE;
                    bool data = false;
                    for (int32_t k = 0; k < bpt; k++) data = data || storedOf(own + k * MDB_PAIR_SIZE) != 0;
                    if (!data) continue;
                    int64_t tx = (int64_t)cx0 + (int64_t)c * g.tileWidth, ty = (int64_t)cy0 + (int64_t)r * g.tileHeight;
                    if (tx < ex0) ex0 = tx;
                    if (ty < ey0) ey0 = ty;
                    if (tx + g.tileWidth > ex1) ex1 = tx + g.tileWidth;
                    if (ty + g.tileHeight > ey1) ey1 = ty + g.tileHeight;
                }
        }
    }
    qdx_mdb_ResetIndexKeys(t);
    qdx_mdb_Unlock(s);
    if (rc != MDB_OK) return rc;
    if (ex0 > ex1 || ey0 > ey1) return MDB_ERR_NOT_FOUND;
    *x0 = (int32_t)std::max<int64_t>(ex0, MDB_WORLD_X0);
    *y0 = (int32_t)std::max<int64_t>(ey0, MDB_WORLD_Y0);
    *x1 = (int32_t)std::min<int64_t>(ex1, MDB_WORLD_X1);
    *y1 = (int32_t)std::min<int64_t>(ey1, MDB_WORLD_Y1);
    return MDB_OK;
}
