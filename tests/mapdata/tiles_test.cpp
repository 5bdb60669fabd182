// Tile numbering: ids, levels and rectangles agree on every level (the corner tiles
// included), cells, neighbours, tiles near a point and the packing of block points.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"

TEST(Tiles, IdsLevelsAndRectanglesAgreeOnEveryLevel)
{
    // Points across the world, its corners and edges among them.
    const int32_t xs[] = {-648000000, -647999999, -1, 0, 26712000, 418320000, 647999999, 648000000};
    const int32_t ys[] = {-288000000, -287999999, -1, 0, 157428000, 287999999, 288000000};
    for (int32_t level = 1; level <= 7; level++) {
        for (int32_t x : xs) {
            for (int32_t y : ys) {
                TileId id = qdx_mdb_TileIdOfPoint(level, x, y);
                ASSERT_GT(id, 0);
                EXPECT_EQ(qdx_mdb_TileLevelOfId(id), level) << level << " " << x << " " << y;
                int32_t x0, y0, x1, y1;
                EXPECT_EQ(qdx_mdb_TileRectOfId(id, &x0, &y0, &x1, &y1), level);
                EXPECT_LE(x0, x);
                EXPECT_LE(y0, y);
                // The east and north world edges belong to the last column and row.
                EXPECT_TRUE(x < x1 || x == 648000000);
                EXPECT_TRUE(y < y1 || y == 288000000);
                EXPECT_EQ(qdx_mdb_TileIdOfPoint(level, x0, y0), id);
            }
        }
    }
}

TEST(Tiles, IdRangesOfTheLevels)
{
    // The south-west tile of each level is the first id of that level's range.
    const struct {
        int32_t level;
        TileId first, last;
    } ranges[] = {{7, 1, 1},           {6, 2, 55},           {5, 56, 1405},          {4, 1406, 23005},
                  {3, 23006, 368605},  {2, 368606, 5898205}, {1, 5898206, 94371805}};
    for (auto& r : ranges) {
        EXPECT_EQ(qdx_mdb_TileIdOfPoint(r.level, -648000000, -288000000), r.first);
        EXPECT_EQ(qdx_mdb_TileIdOfPoint(r.level, 648000000, 288000000), r.last);
        EXPECT_EQ(qdx_mdb_TileLevelOfId(r.first), r.level);
        EXPECT_EQ(qdx_mdb_TileLevelOfId(r.last), r.level);
    }
    EXPECT_EQ(qdx_mdb_TileLevelOfId(0), -1);
    EXPECT_EQ(qdx_mdb_TileLevelOfId(-1), -1);
    EXPECT_EQ(qdx_mdb_TileLevelOfId(94371806), 0);
    EXPECT_EQ(qdx_mdb_TileLevelOfId(1509949405), 0);
    EXPECT_EQ(qdx_mdb_TileLevelOfId(1509949406), -1);
    // Level 0 has no ids to hand out; outside the world there is no tile.
    EXPECT_EQ(qdx_mdb_TileIdOfPoint(0, 0, 0), -1);
    EXPECT_EQ(qdx_mdb_TileIdOfPoint(8, 0, 0), -1);
    EXPECT_EQ(qdx_mdb_TileIdOfPoint(3, 648000001, 0), -1);
    EXPECT_EQ(qdx_mdb_TileIdOfPoint(3, 0, -288000001), -1);
    int32_t x0, y0, x1, y1;
    EXPECT_EQ(qdx_mdb_TileRectOfId(94371806, &x0, &y0, &x1, &y1), 0);
    EXPECT_EQ(x0, -648000000);
    EXPECT_EQ(y1, 288000000);
}

TEST(Tiles, SizesAndCells)
{
    int32_t w, h;
    qdx_mdb_TileSizeOfLevel(1, &w, &h);
    EXPECT_EQ(w, 112500);
    EXPECT_EQ(h, 75000);
    qdx_mdb_TileSizeOfLevel(0, &w, &h);  // outside 1..7: level 7
    EXPECT_EQ(w, 1296000000);
    qdx_mdb_CellSizeOfLevel(3, &w, &h);
    EXPECT_EQ(w, 54000000);
    EXPECT_EQ(h, 36000000);
    EXPECT_EQ(qdx_mdb_CellCodeOfPoint(2, -648000000, -288000000), 200000000);
    EXPECT_EQ(qdx_mdb_CellCodeOfPoint(3, 26712000, 157428000), 300000000 + 12 * 10000 + 12);
    int32_t c, r;
    EXPECT_EQ(qdx_mdb_TopCellOfPoint(26712000, 157428000, &c, &r), 0);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(r, 4);
    EXPECT_NE(qdx_mdb_TopCellOfPoint(648000001, 0, &c, &r), 0);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, -1);
}

TEST(Tiles, NeighboursInEveryDirection)
{
    TileId t = qdx_mdb_TileIdOfPoint(3, 26712000, 157428000);
    const int32_t cols = 720;
    const TileId expected[9] = {t + cols, t + cols + 1, t + 1, t - cols + 1, t - cols, t - cols - 1, t - 1,
                                t + cols - 1, t};
    for (int d = 0; d <= 8; d++) EXPECT_EQ(qdx_mdb_NeighbourTile(t, d), expected[d]) << d;
    EXPECT_EQ(qdx_mdb_NeighbourTile(t, 9), -1);
    EXPECT_EQ(qdx_mdb_NeighbourTile(0, 2), -1);
    // Nothing lies beyond the world's edge.
    TileId corner = qdx_mdb_TileIdOfPoint(3, -648000000, -288000000);
    EXPECT_EQ(qdx_mdb_NeighbourTile(corner, 5), -1);
    EXPECT_EQ(qdx_mdb_NeighbourTile(corner, 0), corner + cols);
}

TEST(Tiles, TilesNearPoint)
{
    TileId t = qdx_mdb_TileIdOfPoint(4, 26712000, 157428000);
    int32_t x0, y0;
    qdx_mdb_TileRectOfId(t, &x0, &y0, nullptr, nullptr);
    const int32_t cols = 180;
    const struct {
        int32_t dx, dy;
        TileId a, b, c;
    } cases[] = {
        {100, 100, -1, -1, -1},
        {100, 2, t - cols, -1, -1},
        {2, 100, t - 1, -1, -1},
        {1, 0, t - cols, t - cols - 1, t - 1},
        {100, 3, -1, -1, -1},
    };
    for (auto& c : cases) {
        TileId tile, a, b, cc;
        EXPECT_EQ(qdx_mdb_TilesNearPoint(4, x0 + c.dx, y0 + c.dy, &tile, &a, &b, &cc), t);
        EXPECT_EQ(a, c.a) << c.dx << "," << c.dy;
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(cc, c.c);
    }
}

TEST(Tiles, TileAtLevelAndScale)
{
    TileId t1 = qdx_mdb_TileIdOfPoint(1, 26712000, 157428000);
    EXPECT_EQ(qdx_mdb_TileAtLevel(3, t1, nullptr), qdx_mdb_TileIdOfPoint(3, 26712000, 157428000));
    EXPECT_EQ(qdx_mdb_TileAtLevel(1, t1, nullptr), t1);
    TileId out = 0;
    EXPECT_EQ(qdx_mdb_TileIdAtScale(26712000, 157428000, 150000, &out), qdx_mdb_TileIdOfPoint(3, 26712000, 157428000));
    EXPECT_EQ(out, qdx_mdb_TileIdOfPoint(3, 26712000, 157428000));
}

TEST(Tiles, PackedPointsSpanTheTile)
{
    LevelPacking pk[8];
    qdx_mdb_FillLevelPacking(pk);
    const int32_t widths[8] = {28125, 112500, 450000, 1800000, 7200000, 28800000, 144000000, 1296000000};
    const int32_t heights[8] = {18750, 75000, 300000, 1200000, 4800000, 19200000, 96000000, 576000000};
    for (int level = 0; level < 8; level++) {
        SCOPED_TRACE(level);
        // Every packed step lands within two units of its share of the side, the last one too.
        for (int32_t v : {1, 32768, 65534}) {
            int64_t x = qdx_mdb_UnpackCoord(0, widths[level], pk[level].xUnit, pk[level].shift, (uint16_t)v);
            int64_t y = qdx_mdb_UnpackCoord(0, heights[level], pk[level].yUnit, pk[level].shift, (uint16_t)v);
            EXPECT_NEAR((double)x, (double)widths[level] * v / 65535.0, 2.0);
            EXPECT_NEAR((double)y, (double)heights[level] * v / 65535.0, 2.0);
        }
        EXPECT_EQ(qdx_mdb_UnpackCoord(5, 77, pk[level].xUnit, pk[level].shift, 0xFFFF), 77);
        // Packing and unpacking come back to within half a step.
        for (int64_t off : {(int64_t)0, (int64_t)1, (int64_t)12345, (int64_t)widths[level] / 3, (int64_t)widths[level] - 1}) {
            uint16_t v = qdx_mdb_PackCoord(off, widths[level], pk[level].xUnit, pk[level].shift);
            int64_t back = qdx_mdb_UnpackCoord(0, widths[level], pk[level].xUnit, pk[level].shift, v);
            EXPECT_LE(std::llabs(back - off), widths[level] / 65535 + 1) << off;
        }
        EXPECT_EQ(qdx_mdb_PackCoord(widths[level], widths[level], pk[level].xUnit, pk[level].shift), 0xFFFF);
    }
}
