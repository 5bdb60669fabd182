// Tile numbering of the world grid: eight levels of tiles, ids per level counted row by row
// from the south-west corner, the coarse index cells, neighbours and the per-level packing
// of block coordinates. Pure functions over the grid table of mdb_format.h.
//
// Packed block coordinates use a unit with 16 fraction bits (see mdb_format.h).
//
// Ids start at the beginning of each level's id range (MDB_LEVEL_GRID firstId), so the
// level of an id and the tile of a point always agree, at the corner tiles as well.
#include <cstdint>

#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_internal.h"

namespace {

// All four edges count as inside, so a point on the east or north edge passes, and its division
// result can be one past the last column or row. Callers clamp for that.
bool inWorld(int32_t x, int32_t y)
{
    return x >= MDB_WORLD_X0 && x <= MDB_WORLD_X1 && y >= MDB_WORLD_Y0 && y <= MDB_WORLD_Y1;
}

// Ids above this bound have no level. TileLevelOfId needs it because its search sets no upper end
// for level 0.
const int64_t LAST_LEVEL0_ID = 1509949405;

}  // namespace

// Any of the four outputs may be null, here and in the size getters below.
void qdx_mdb_WorldRect(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    if (x0) *x0 = MDB_WORLD_X0;
    if (y0) *y0 = MDB_WORLD_Y0;
    if (x1) *x1 = MDB_WORLD_X1;
    if (y1) *y1 = MDB_WORLD_Y1;
}

int32_t qdx_mdb_TileLevelCount() { return MDB_TOP_LEVEL; }

void qdx_mdb_TileSizeOfLevel(int32_t level, int32_t* width, int32_t* height)
{
    // Level 0 is treated as out of range and gets level 7's size, whereas CellSizeOfLevel accepts
    // level 0.
    const MdbLevelGrid& g = MDB_LEVEL_GRID(level >= 1 && level <= 7 ? level : 7);
    if (width) *width = g.tileWidth;
    if (height) *height = g.tileHeight;
}

void qdx_mdb_CellSizeOfLevel(int32_t level, int32_t* width, int32_t* height)
{
    const MdbLevelGrid& g = MDB_LEVEL_GRID(level >= 0 && level <= 7 ? level : 7);
    if (width) *width = g.cellWidth;
    if (height) *height = g.cellHeight;
}

void qdx_mdb_TopCellSize(int32_t* width, int32_t* height)
{
    if (width) *width = MDB_TOP_CELL_WIDTH;
    if (height) *height = MDB_TOP_CELL_HEIGHT;
}

TileId qdx_mdb_TileIdOfPointAnyLevel(int32_t level, int32_t x, int32_t y)
{
    if (level < 0 || level > 7 || !inWorld(x, y)) return -1;
    const MdbLevelGrid& g = MDB_LEVEL_GRID(level);
    // The subtraction is done in 64 bits because the distance from the west edge can exceed the
    // int32 range when the two coordinates have opposite signs.
    int64_t col = ((int64_t)x - MDB_WORLD_X0) / g.tileWidth;
    int64_t row = ((int64_t)y - MDB_WORLD_Y0) / g.tileHeight;
    // The east and north world edges belong to the last column and row.
    if (col >= g.columns) col = g.columns - 1;
    if (row >= g.rows) row = g.rows - 1;
    // With firstId 100 and 8 columns, column 3 of row 2 gets id 100 + 2 * 8 + 3 = 119.
    return (TileId)(g.firstId + row * g.columns + col);
}

TileId qdx_mdb_TileIdOfPoint(int32_t level, int32_t x, int32_t y)
{
    // Level 0 is refused here, so code that must also handle level 0 calls the AnyLevel variant
    // directly.
    if (level < 1 || level > 7) return -1;
    return qdx_mdb_TileIdOfPointAnyLevel(level, x, y);
}

int32_t qdx_mdb_TileLevelOfId(TileId id)
{
    if (id < 1) return -1;
    if ((int64_t)id > LAST_LEVEL0_ID) return -1;
    // Only the end of each range is tested, so the order matters: level 7 must hold the lowest ids
    // and each finer level must follow it. If level 7 held ids 1 to 4, id 4 would stop at level 7
    // and id 5 would go on to level 6. Whatever lies past level 1's range is level 0.
    for (int level = 7; level >= 1; level--) {
        const MdbLevelGrid& g = MDB_LEVEL_GRID(level);
        if ((int64_t)id < (int64_t)g.firstId + (int64_t)g.columns * g.rows) return level;
    }
    return 0;
}

// Inverse of TileIdOfPointAnyLevel. An id without a level returns -1 but still fills the outputs,
// with the world rectangle, so callers must check the return value before using them.
int32_t qdx_mdb_TileRectAnyLevel(TileId id, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    int32_t level = qdx_mdb_TileLevelOfId(id);
    if (level < 0) {
        qdx_mdb_WorldRect(x0, y0, x1, y1);
        return level;
    }
    const MdbLevelGrid& g = MDB_LEVEL_GRID(level);
    // Undoes the row-by-row count: with 8 columns, offset 19 gives row 19 / 8 = 2 and column 19 -
    // 16 = 3.
    int64_t d = (int64_t)id - g.firstId;
    int64_t row = d / g.columns;
    int64_t col = d - row * g.columns;
    int32_t ax = (int32_t)(col * g.tileWidth + MDB_WORLD_X0);
    int32_t ay = (int32_t)(row * g.tileHeight + MDB_WORLD_Y0);
    if (x0) *x0 = ax;
    if (y0) *y0 = ay;
    // The east and north edges have the same coordinates as the next tile's west and south edges.
    // A point on them is numbered into that next tile, except at the world's edge.
    if (x1) *x1 = ax + g.tileWidth;
    if (y1) *y1 = ay + g.tileHeight;
    return level;
}

int32_t qdx_mdb_TileRectOfId(TileId id, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    int32_t level = qdx_mdb_TileLevelOfId(id);
    // A level 0 id returns 0 together with the world rectangle, so success here means a result of
    // at least 1, not merely a non-negative one.
    if (level < 1) {
        qdx_mdb_WorldRect(x0, y0, x1, y1);
        return level;
    }
    return qdx_mdb_TileRectAnyLevel(id, x0, y0, x1, y1);
}

int32_t qdx_mdb_CellCodeOfPoint(int32_t level, int32_t x, int32_t y)
{
    if (!inWorld(x, y)) return -1;
    // An unknown level falls back to 7 instead of failing; -1 is kept for points outside the
    // world.
    if (level < 0 || level > 7) level = 7;
    const MdbLevelGrid& g = MDB_LEVEL_GRID(level);
    int64_t col = ((int64_t)x - MDB_WORLD_X0) / g.cellWidth;
    int64_t row = ((int64_t)y - MDB_WORLD_Y0) / g.cellHeight;
    int64_t cols = ((int64_t)MDB_WORLD_X1 - MDB_WORLD_X0) / g.cellWidth;
    int64_t rows = ((int64_t)MDB_WORLD_Y1 - MDB_WORLD_Y0) / g.cellHeight;
    // The counts cover whole cells only. If the cell size does not divide the world evenly, the
    // leftover strip joins the last column or row.
    if (col >= cols) col = cols - 1;
    if (row >= rows) row = rows - 1;
    // The code is made of decimal fields: level 3, column 12, row 45 gives 300120045. Column and
    // row must each stay below 10000 or the fields run into each other.
    return (int32_t)(level * 100000000LL + col * 10000 + row);
}

// Returns 0 on success and 1 for a point outside the world, unlike the functions that return -1.
int32_t qdx_mdb_TopCellOfPoint(int32_t x, int32_t y, int32_t* column, int32_t* row)
{
    if (!inWorld(x, y)) {
        if (column) *column = -1;
        if (row) *row = -1;
        return 1;
    }
    int64_t c = ((int64_t)x - MDB_WORLD_X0) / MDB_TOP_CELL_WIDTH;
    int64_t r = ((int64_t)y - MDB_WORLD_Y0) / MDB_TOP_CELL_HEIGHT;
    // The top grid is 9 columns by 6 rows; the clamp puts the east and north edges into column 8
    // and row 5.
    if (c > 8) c = 8;
    if (r > 5) r = 5;
    if (column) *column = (int32_t)c;
    if (row) *row = (int32_t)r;
    return 0;
}

// Finds the neighbour by probing a point just outside the tile and numbering it on the same level.
// Directions run clockwise from 0 = north through 2 = east, 4 = south and 6 = west to 7 =
// north-west; 8 returns the tile itself. There is no wrap-around at the world's edges.
TileId qdx_mdb_NeighbourTile(TileId tile, int32_t direction)
{
    int32_t x0, y0, x1, y1;
    int32_t level = qdx_mdb_TileRectOfId(tile, &x0, &y0, &x1, &y1);
    if (level < 1) return -1;
    if (direction == 8) return tile;
    int64_t px, py;
    switch (direction) {
    // Three units past an edge is clear of the shared border. For a tile spanning x 1000 to 2000,
    // the east probe is at 2003 and the west probe at 997. The LL constants keep the sums in 64
    // bits, so they cannot overflow before the world check.
    case 0: px = x0 + 3LL; py = y1 + 3LL; break;
    case 1: px = x1 + 3LL; py = y1 + 3LL; break;
    case 2: px = x1 + 3LL; py = y0 + 3LL; break;
    case 3: px = x1 + 3LL; py = y0 - 3LL; break;
    case 4: px = x0 + 3LL; py = y0 - 3LL; break;
    case 5: px = x0 - 3LL; py = y0 - 3LL; break;
    case 6: px = x0 - 3LL; py = y0 + 3LL; break;
    case 7: px = x0 - 3LL; py = y1 + 3LL; break;
    default: return -1;
    }
    if (px < MDB_WORLD_X0 || px > MDB_WORLD_X1 || py < MDB_WORLD_Y0 || py > MDB_WORLD_Y1) return -1;
    // A probe on the world's east or north edge lies beyond the last tile: no neighbour.
    if (px == MDB_WORLD_X1 || py == MDB_WORLD_Y1) return -1;
    return qdx_mdb_TileIdOfPoint(level, (int32_t)px, (int32_t)py);
}

// Finds the tile of a point plus the tiles across a nearby border. Only the south and west edges
// are checked, because a point exactly on a north or east edge is already numbered into the next
// tile. Near a corner a, b and c are the south, south-west and west tiles; near one edge only a is
// set. Unused outputs are -1, as are neighbours outside the world.
TileId qdx_mdb_TilesNearPoint(int32_t level, int32_t x, int32_t y, TileId* tile, TileId* a, TileId* b, TileId* c)
{
    TileId t = qdx_mdb_TileIdOfPoint(level, x, y);
    TileId ra = -1, rb = -1, rc = -1;
    int32_t x0, y0, x1, y1;
    if (t > 0 && qdx_mdb_TileRectOfId(t, &x0, &y0, &x1, &y1) >= 1) {
        bool south = (int64_t)y - y0 <= 2;
        bool west = (int64_t)x - x0 <= 2;
        if (south && west) {
            ra = qdx_mdb_TileIdOfPoint(level, x0 + 3, y0 - 3);
            rb = qdx_mdb_TileIdOfPoint(level, x0 - 3, y0 - 3);
            rc = qdx_mdb_TileIdOfPoint(level, x0 - 3, y0 + 3);
        } else if (south) {
            ra = qdx_mdb_TileIdOfPoint(level, x, y0 - 3);
        } else if (west) {
            ra = qdx_mdb_TileIdOfPoint(level, x0 - 3, y);
        }
    }
    if (tile) *tile = t;
    if (a) *a = ra;
    if (b) *b = rb;
    if (c) *c = rc;
    return t;
}

TileId qdx_mdb_TileIdAtPoint(int32_t level, int32_t x, int32_t y, TileId* out)
{
    TileId t = qdx_mdb_TileIdOfPoint(level, x, y);
    if (out) *out = t;
    return t;
}

TileId qdx_mdb_TileAtLevel(int32_t level, TileId tile, TileId* out)
{
    int32_t x0, y0, x1, y1;
    int32_t own = qdx_mdb_TileRectAnyLevel(tile, &x0, &y0, &x1, &y1);
    TileId t = -1;
    // The tile's south-west corner stands for the whole tile: a coarser level gives the tile
    // containing that corner, a finer one the tile at it. The own >= 0 test matters because a bad
    // id yields the world rectangle, whose corner would map to a real tile.
    if (own >= 0) t = own == level ? tile : qdx_mdb_TileIdOfPoint(level, x0, y0);
    if (out) *out = t;
    return t;
}

// The caller's table must have room for 8 entries, indexed by level from 0.
void qdx_mdb_FillLevelPacking(LevelPacking* table)
{
    for (int level = 0; level < 8; level++) {
        const MdbLevelGrid& g = MDB_LEVEL_GRID(level);
        table[level].shift = MDB_PACK_SHIFT;
        table[level].xUnit = qdx_mdb_PackUnit(g.tileWidth);
        table[level].yUnit = qdx_mdb_PackUnit(g.tileHeight);
    }
}

int32_t qdx_mdb_ScaleToLevel(int32_t scale, int32_t* level)
{
    static const int32_t limits[6] = {10000, 50000, 200000, 1000000, 5000000, 20000000};
    int32_t l = 7;
    for (int i = 0; i < 6; i++) {
        // The limits are inclusive: 10000 gives level 1 and 10001 level 2. Anything above 20000000
        // keeps level 7, and zero or negative scales give level 1.
        if (scale <= limits[i]) {
            l = i + 1;
            break;
        }
    }
    if (level) *level = l;
    return l;
}

int32_t qdx_mdb_LevelToScale(int32_t level, int32_t* scale)
{
    static const int32_t scales[8] = {1000, 10000, 50000, 200000, 1000000, 5000000, 20000000, 50000000};
    // For levels 1 to 6 this is the upper limit used by ScaleToLevel, so converting back returns
    // the same level. Level 0 and unknown levels give 1000.
    int32_t s = (level >= 1 && level <= 7) ? scales[level] : 1000;
    if (scale) *scale = s;
    return s;
}

TileId qdx_mdb_TileIdAtScale(int32_t x, int32_t y, int32_t scale, TileId* out)
{
    int32_t level = qdx_mdb_ScaleToLevel(scale, nullptr);
    return qdx_mdb_TileIdAtPoint(level, x, y, out);
}
