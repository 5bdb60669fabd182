// Picking queries on the compiled demo map: screen and map points convert both ways, a
// picked screen point names the road drawn there, the distance to a route is zero on it and
// grows off it.
#include <cmath>
#include <cstring>

#include "route_fixture.h"

struct PickTest : DemoMapFixture {
    void DrawAt(int32_t x, int32_t y, int32_t scale)
    {
        MapViewport vp{0, 0, 799, 479, 400, 240, scale, 0, 1};
        ASSERT_EQ(qdx_md_DrawMap(x, y, vp), 0);
    }
};

TEST_F(PickTest, ScreenAndMapPointsConvertBothWaysInEveryViewMode)
{
    for (int heading : {0, 40})
        for (int pitchFlag : {0, 1}) {
            int32_t x = 0, y = 0;
            ASSERT_EQ(qdx_md_ScreenToGeo(kMonacoX, kMonacoY, 0, 0, 799, 479, 400, 300, 10000, pitchFlag, 32, heading,
                                         500, 200, &x, &y),
                      0);
            int16_t sx = 0, sy = 0;
            qdx_md_GeoToScreenPrecise(kMonacoX, kMonacoY, 0, 0, 799, 479, 400, 300, 10000, pitchFlag, 32, heading, x,
                                      y, &sx, &sy);
            EXPECT_NEAR(sx, 500, 2) << heading << " " << pitchFlag;
            EXPECT_NEAR(sy, 200, 2) << heading << " " << pitchFlag;
            // The anchor shows the centre.
            qdx_md_GeoToScreen(kMonacoX, kMonacoY, 0, 0, 799, 479, 400, 300, 10000, pitchFlag, 32, heading, kMonacoX,
                               kMonacoY, &sx, &sy);
            EXPECT_NEAR(sx, 400, 1);
            EXPECT_NEAR(sy, 300, 1);
        }
}

TEST_F(PickTest, PickingAScreenPointOnARoadGivesThatRoad)
{
    std::vector<RoutePoint> chain = WalkLinks(kMonacoX, kMonacoY, 1);
    ASSERT_EQ(chain.size(), 1u);
    std::vector<GeoPoint> s = Shape(chain[0].tile, chain[0].link);
    GeoPoint mid{(s[0].x + s[1].x) / 2, (s[0].y + s[1].y) / 2};
    DrawAt(mid.x, mid.y, 2500);
    // Back from the frame: its anchor shows the road's point.
    int32_t gx = 0, gy = 0;
    ASSERT_EQ(qdx_md_ScreenToWorld(&mv->mainView, mv->mainView.anchorX, mv->mainView.anchorY, &gx, &gy), 0);
    PickResult r;
    ASSERT_EQ(qdx_md_PickNearestRoad(gx, gy, 5, 0, nullptr, &r), 1);
    EXPECT_EQ(r.kind, 2);
    EXPECT_LT(r.distance, 3 * mv->mainView.unitsPerPixelX);
    std::vector<GeoPoint> picked = Shape(r.tile, r.link);
    EXPECT_LT(qdx_geo_PolylineDistance(mid.x, mid.y, 0, picked.data(), (int32_t)picked.size()),
              3 * mv->mainView.unitsPerPixelX);
    // The roads near the point hold it; a filter of no class there finds nothing.
    PickResult near[8];
    int32_t n = qdx_md_PickNearestRoadGeo(mid.x, mid.y, 30, near, 8);
    ASSERT_GE(n, 1);
    bool has = false;
    for (int32_t i = 0; i < n; i++) has |= near[i].link == chain[0].link && near[i].tile == chain[0].tile;
    EXPECT_TRUE(has);
    const int32_t noClass[] = {-5};
    EXPECT_EQ(qdx_md_PickNearestRoad(gx, gy, 5, 1, noClass, &r), 0);
    EXPECT_EQ(qdx_md_PickNearestRoadGeo(mid.x, mid.y, 30, near, 0), 0);
    uint8_t name[40];
    int32_t d = 0;
    EXPECT_EQ(qdx_md_PickNearestObject(gx, gy, 5, name, &d), 1);
    EXPECT_LT(d, 3 * mv->mainView.unitsPerPixelX);
}

// The map cursor's road name asks within 50 pixels, where a town has several roads: the
// name is that of the named road under the point, not of the first one met within the
// tolerance.
TEST_F(PickTest, NamingAPointOnANamedRoadGivesThatRoadAmongItsNeighbours)
{
    std::vector<RoutePoint> chain = WalkLinks(kMonacoX, kMonacoY, 12);
    ASSERT_GE(chain.size(), 3u);
    int named = 0, same = 0;
    for (int32_t scale : {2500, 10000})
        for (const RoutePoint& p : chain) {
            std::vector<GeoPoint> s = Shape(p.tile, p.link);
            ASSERT_GE(s.size(), 2u);
            GeoPoint mid{(s[0].x + s[1].x) / 2, (s[0].y + s[1].y) / 2};
            DrawAt(mid.x, mid.y, scale);
            // The road's own name, from the roads at the point.
            PickResult near[16];
            int32_t n = qdx_md_PickNearestRoadGeo(mid.x, mid.y, 2, near, 16);
            const PickResult* own = nullptr;
            for (int32_t i = 0; i < n; i++)
                if (near[i].link == p.link && near[i].tile == p.tile) own = &near[i];
            ASSERT_NE(own, nullptr) << p.link;
            if (own->name[0] == 0 && own->name[1] == 0) continue;
            named++;
            uint8_t name[40];
            int32_t d = -1;
            ASSERT_EQ(qdx_md_PickNearestObject(mid.x, mid.y, 50, name, &d), 1) << scale << " " << p.link;
            // Within 4 pixels of the point (where another named road may cross it).
            EXPECT_LT(d, 4 * mv->mainView.unitsPerPixelX) << scale << " " << p.link;
            EXPECT_TRUE(name[0] || name[1]) << scale << " " << p.link;
            same += std::memcmp(name, own->name, sizeof own->name) == 0;
        }
    EXPECT_GE(named, 4);
    EXPECT_GE(2 * same, named);
    // Nothing within the tolerance: no name and the far distance.
    uint8_t name[40];
    int32_t d = 0;
    DrawAt(kMonacoX, kMonacoY, 2500);
    EXPECT_EQ(qdx_md_PickNearestObject(kMonacoX + 3000000, kMonacoY + 3000000, 5, name, &d), 0);
    EXPECT_EQ(d, 2147483647);
    EXPECT_EQ(name[0], 0);
}

// A road tapped for an avoid point is the road under the pen: another road within the
// tolerance (10 pixels, where a town has several) is not taken for it.
TEST_F(PickTest, PickingARoadWithinATolerantPenGivesTheRoadUnderIt)
{
    std::vector<RoutePoint> chain = WalkLinks(kMonacoX, kMonacoY, 12);
    ASSERT_GE(chain.size(), 3u);
    for (int32_t scale : {2500, 10000})
        for (const RoutePoint& p : chain) {
            std::vector<GeoPoint> s = Shape(p.tile, p.link);
            ASSERT_GE(s.size(), 2u);
            GeoPoint mid{(s[0].x + s[1].x) / 2, (s[0].y + s[1].y) / 2};
            DrawAt(mid.x, mid.y, scale);
            PickResult r;
            ASSERT_EQ(qdx_md_PickNearestRoad(mid.x, mid.y, 10, 0, nullptr, &r), 1) << scale << " " << p.link;
            EXPECT_LT(r.distance, mv->mainView.unitsPerPixelX) << scale << " " << p.link;
        }
}

TEST_F(PickTest, DistanceToTheRouteIsZeroOnItAndGrowsOffIt)
{
    EXPECT_EQ(qdx_md_DistanceToRoute(kMonacoX, kMonacoY, 0), 99999999999.0);  // no route yet
    std::vector<RoutePoint> chain = WalkLinks(kMonacoX, kMonacoY, 6);
    ASSERT_GE(chain.size(), 3u);
    MakeRoute({chain});
    const RoutePoint& p = chain[1];
    EXPECT_LT(qdx_md_DistanceToRoute(p.nodeX, p.nodeY, 0), 1.0);
    double prev = 0;
    for (int32_t off : {500, 2000, 8000}) {
        double d = qdx_md_DistanceToRoute(p.nodeX + off, p.nodeY + off, 0);
        EXPECT_GT(d, prev) << off;
        prev = d;
    }
    // A distance within nearEnough answers at once, and is no more than nearEnough.
    EXPECT_LE(qdx_md_DistanceToRoute(p.nodeX + 500, p.nodeY, 1e9), 1e9);
    // An empty route, and a route with a one-point leg only, have no distance.
    MakeRoute({{}});
    EXPECT_EQ(qdx_md_DistanceToRoute(p.nodeX, p.nodeY, 0), 99999999999.0);
    MakeRoute({{chain[0]}});
    EXPECT_EQ(qdx_md_DistanceToRoute(p.nodeX, p.nodeY, 0), 99999999999.0);
}

TEST_F(PickTest, ObjectRectanglesHoldTheirPointsAndAShortBufferKeepsToItsRoom)
{
    TileId tiles[200];
    int32_t n = 200;
    ASSERT_EQ(qdx_mdb_CollectTilesInRect(store, 1, 1, kMonacoX - 20000, kMonacoY - 20000, kMonacoX + 20000,
                                         kMonacoY + 20000, &n, tiles),
              0);
    ASSERT_GT(n, 0);
    TileLayerView layer{};
    ASSERT_EQ(qdx_mdb_LockTileLayer(store, tiles[0], 2, &layer), 0);
    MdRect r{};
    std::vector<GeoPoint> pts(2000);
    EXPECT_EQ(qdx_md_GetObjectLabelRect(&layer, pts.data(), 2000, &r), 0);  // no current part yet
    int32_t items = 0, checked = 0;
    qdx_mdb_LayerItemCount(&layer, &items);
    for (int32_t i = 0; i < items && checked < 50; i++) {
        if (qdx_mdb_LayerItemAt(i, &layer) != 0) continue;
        while (qdx_mdb_LayerNextPart(&layer)) {
            int32_t k = qdx_md_GetObjectLabelRect(&layer, pts.data(), 2000, &r);
            if (k < 2) continue;
            checked++;
            for (int32_t j = 0; j < k; j++) {
                EXPECT_GE(pts[j].x, r.left - 1);
                EXPECT_LE(pts[j].x, r.right + 1);
                EXPECT_GE(pts[j].y, r.top - 1);
                EXPECT_LE(pts[j].y, r.bottom + 1);
            }
            GeoPoint two[2];
            EXPECT_EQ(qdx_md_GetObjectLabelRect(&layer, two, 2, &r), 2);
            EXPECT_EQ(two[0].x, pts[0].x);
        }
    }
    EXPECT_GT(checked, 0);
    qdx_mdb_ReleaseTileLayer(store, &layer);
}

// North-up at 1:10,000: a segment from the centre to a point far east of the view ends at
// the view's right edge; one wholly north of the view is not there.
TEST_F(PickTest, ASegmentClippedToTheViewEndsAtItsEdge)
{
    int32_t eastX = 0, eastY = 0, northX = 0, northY = 0, north2X = 0, north2Y = 0;
    ASSERT_EQ(qdx_md_ScreenToGeo(kMonacoX, kMonacoY, 0, 0, 799, 479, 400, 300, 10000, 0, 0, 0, 3000, 300, &eastX, &eastY), 0);
    ASSERT_EQ(qdx_md_ScreenToGeo(kMonacoX, kMonacoY, 0, 0, 799, 479, 400, 300, 10000, 0, 0, 0, 100, -900, &northX, &northY), 0);
    ASSERT_EQ(qdx_md_ScreenToGeo(kMonacoX, kMonacoY, 0, 0, 799, 479, 400, 300, 10000, 0, 0, 0, 700, -600, &north2X, &north2Y),
              0);
    int16_t sx0 = -1, sy0 = -1, sx1 = -1, sy1 = -1;
    ASSERT_EQ(qdx_md_ClipSegmentToView(kMonacoX, kMonacoY, 0, 0, 799, 479, 400, 300, 10000, 0, 0, 0, kMonacoX, kMonacoY,
                                       eastX, eastY, &sx0, &sy0, &sx1, &sy1),
              1);
    EXPECT_NEAR(sx0, 400, 1);
    EXPECT_NEAR(sy0, 300, 1);
    EXPECT_NEAR(sx1, 799, 3);
    EXPECT_NEAR(sy1, 300, 1);
    sx0 = 77;
    EXPECT_EQ(qdx_md_ClipSegmentToView(kMonacoX, kMonacoY, 0, 0, 799, 479, 400, 300, 10000, 0, 0, 0, northX, northY,
                                       north2X, north2Y, &sx0, &sy0, &sx1, &sy1),
              0);
    EXPECT_EQ(sx0, 77) << "nothing is written for a segment outside";
}
