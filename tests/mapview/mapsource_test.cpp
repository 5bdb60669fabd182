// Map objects from the map data source: a part longer than the drawer takes is refused with
// its code.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mapview/md_internal.h"

TEST(LayerPart, PartsOfMoreThan2000PointsAreRefusedByTheDrawers)
{
    MdMapObject o{};
    o.kind = 1;
    o.count = 2001;
    ViewTransform v{};
    v.geoMaxX = v.geoMaxY = INT32_MAX;
    v.geoMinX = v.geoMinY = -INT32_MAX;
    EXPECT_EQ(qdx_md_DrawTilePolygons(1, &v, &o, nullptr), MD_ERR_PART_TOO_LARGE);
    EXPECT_EQ(qdx_md_DrawAreaObject(1, &v, &o, nullptr), MD_ERR_PART_TOO_LARGE);
}
