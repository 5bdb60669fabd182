// Distances of the nearby searches: scaled point distances, rectangles, the far value,
// the tile order and the polyline distance.
#include <gtest/gtest.h>

#include "mapdata/geo.h"
#include "search/sch.h"

namespace {

// Monaco, where one unit is about 0.031 m along x and 0.031 m along y.
const int32_t kX = 26100000, kY = 157500000;

TEST(SearchGeometry, ScaledDistanceInMetres)
{
    int32_t sx = 0, sy = 0;
    qdx_sch_ScaleFactors(kX, kY, &sx, &sy);
    ASSERT_GT(sx, 0);
    ASSERT_GT(sy, 0);
    // 1000 m north and 1000 m east are the scales themselves (units per 1024 m) scaled.
    int32_t dy = (int32_t)(1000LL * sy / 1024), dx = (int32_t)(1000LL * sx / 1024);
    EXPECT_NEAR(1000, qdx_sch_ScaledDistance(kX, kY, kX, kY + dy, sx, sy), 1);
    EXPECT_NEAR(1414, qdx_sch_ScaledDistance(kX, kY, kX + dx, kY + dy, sx, sy), 2);
    double real = qdx_geo_Distance(kX, kY, kX + dx, kY + dy);
    EXPECT_NEAR(real, qdx_sch_ScaledDistance(kX, kY, kX + dx, kY + dy, sx, sy), real * 0.02);
    // 40 km along one axis is past the 31600 m limit; a zero scale is always far.
    EXPECT_EQ(SCH_FAR, qdx_sch_ScaledDistance(kX, kY, kX + 40 * dx, kY, sx, sy));
    EXPECT_EQ(SCH_FAR, qdx_sch_ScaledDistance(kX, kY, kX + 1, kY, 0, sy));
    EXPECT_EQ(SCH_FAR, qdx_sch_ScaledDistance(kX, kY, kX, kY + 1, sx, 0));
}

TEST(SearchGeometry, RectangleDistanceAndRadius)
{
    const int32_t s = 1024;  // one unit per metre keeps the expected values plain
    struct Case {
        int32_t x, y, expect;
    } cases[] = {
        {50, 50, 0},       // inside
        {100, 100, 0},     // on the corner
        {-30, 50, 30},     // left
        {130, 50, 30},     // right
        {50, -40, 40},     // below
        {50, 140, 40},     // above
        {-30, -40, 50},    // below left: the corner
        {130, 140, 50},    // above right
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expect, qdx_sch_RectDistance(c.x, c.y, 0, 0, 100, 100, s, s)) << c.x << "," << c.y;
        EXPECT_EQ(c.expect < 45 ? 1 : 0, qdx_sch_RectInRadius(c.x, c.y, 45, 0, 0, 100, 100, s, s)) << c.x;
    }
    EXPECT_EQ(1, qdx_sch_RectInRadius(50, 50, 1, 0, 0, 100, 100, s, s));
}

TEST(SearchGeometry, UnitDistanceHalvesLargeDifferences)
{
    EXPECT_EQ(5, qdx_sch_UnitDistance(0, 0, 3, 4));
    int32_t d = qdx_sch_UnitDistance(0, 0, 300000000, 400000000);
    EXPECT_NEAR(500000000, d, 500000000 / 1000);
}

TEST(SearchGeometry, TilesSortNearestFirstAndTiesKeepTheirOrder)
{
    int32_t x = kX, y = kY;
    TileId here = qdx_mdb_TileIdOfPoint(1, x, y);
    TileId east = qdx_mdb_NeighbourTile(here, 2), west = qdx_mdb_NeighbourTile(here, 6);
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(here, &x0, &y0, &x1, &y1);
    // From the centre of the middle tile, its east and west neighbours are equally far.
    int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    TileId tiles[3] = {west, east, here};
    qdx_sch_SortTilesByDistance(cx, cy, 3, tiles);
    EXPECT_EQ(here, tiles[0]);
    EXPECT_EQ(west, tiles[1]);
    EXPECT_EQ(east, tiles[2]);
    TileId swapped[3] = {east, west, here};
    qdx_sch_SortTilesByDistance(cx, cy, 3, swapped);
    EXPECT_EQ(east, swapped[1]);
}

TEST(SearchGeometry, PolylineDistance)
{
    const int32_t s = 1024;
    GeoPoint line[3] = {{0, 0}, {100, 0}, {100, 100}};
    EXPECT_NEAR(10.0, qdx_sch_DistancePointPolyline(50, 10, 20, 500, line, 3, s, s), 1e-9);
    EXPECT_NEAR(5.0, qdx_sch_DistancePointPolyline(105, 50, 20, 500, line, 3, s, s), 1e-9);
    // Outside every grown box, and with fewer than two points: twice the radius.
    EXPECT_DOUBLE_EQ(1000.0, qdx_sch_DistancePointPolyline(50, 90, 20, 500, line, 2, s, s));
    EXPECT_DOUBLE_EQ(1000.0, qdx_sch_DistancePointPolyline(50, 10, 20, 500, line, 1, s, s));
    EXPECT_DOUBLE_EQ(1000.0, qdx_sch_DistancePointPolyline(50, 10, 20, 500, line, 3, 0, s));
}

}  // namespace
