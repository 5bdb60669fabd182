// The route overlay on the compiled demo map, with routes built from chains of real links:
// the line covers the route's nodes, starts at the requested start (not at the first link's
// far end), leaves out passed legs and, with the vehicle on the route, the part behind it;
// bad routes draw what they can and never read past their data.
#include "route_fixture.h"

struct RouteTest : DemoMapFixture {
    ViewTransform view{};
    std::vector<RoutePoint> chain;

    void SetUp() override
    {
        DemoMapFixture::SetUp();
        if (!port) return;
        chain = WalkLinks(kMonacoX, kMonacoY, 12);
        ASSERT_GE(chain.size(), 8u);
    }
    // A frame of the map view's own kind centred on a point, cleared to black.
    void Frame(int32_t x, int32_t y, int32_t scale)
    {
        ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 1599, 959, 800, 480);
        qdx_md_SetupViewFromDisplay(1, x, y, &vp, scale, 0, &options, 1, &view);
        qdx_gfx_FillSurface(0, 0, 0, 1);
    }
    int32_t Draw(const PlannedRoute* r = nullptr)
    {
        return qdx_md_DrawRouteOverlay(r, &view, 1, 10001);
    }
    // Lit pixels within 2 pixels of a map point.
    int LitNear(int32_t x, int32_t y)
    {
        int32_t sx = 0, sy = 0;
        qdx_md_WorldToScreen(&view, x, y, &sx, &sy);
        const RasterView* s = qdx_gfx_SurfaceRecord(1);
        int lit = 0;
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++) {
                int px = sx + dx, py = sy + dy;
                if (px >= 0 && py >= 0 && px < s->width && py < s->height)
                    lit += s->pixels[(size_t)py * s->pitch / 2 + px] != 0;
            }
        return lit;
    }
    int LitAt(const RoutePoint& p) { return LitNear(p.nodeX, p.nodeY); }
};

TEST_F(RouteTest, OneLegCoversItsNodesFromTheRequestedStartAtEveryDrawMode)
{
    MakeRoute({chain});
    const RouteLeg& leg = route.legs[0];
    // The first link's end behind the start point: where the leg does not go.
    std::vector<GeoPoint> first = Shape(chain[0].tile, chain[0].link);
    GeoPoint behind = qdx_rp_PointReversed(&chain[0]) ? first.back() : first.front();
    for (int collect : {0, 1})
        for (int32_t scale : {2500, 5000}) {
            options.reserved14 = (uint8_t)collect;
            Frame(chain[4].nodeX, chain[4].nodeY, scale);
            ASSERT_EQ(Draw(), 0);
            for (size_t i = 0; i + 1 < chain.size(); i++)
                EXPECT_GT(LitAt(chain[i]), 0) << "node " << i << " collect " << collect << " scale " << scale;
            EXPECT_GT(LitNear(leg.startFoot.x, leg.startFoot.y), 0);
            EXPECT_GT(LitNear(leg.endFoot.x, leg.endFoot.y), 0);
            if (first.size() > 2) {
                EXPECT_EQ(LitNear(behind.x, behind.y), 0) << collect;
            }
        }
}

TEST_F(RouteTest, PassedLegsAreLeftOutAndLaterLegsDrawn)
{
    std::vector<RoutePoint> a(chain.begin(), chain.begin() + 4), b(chain.begin() + 4, chain.end());
    MakeRoute({a, b});
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    ASSERT_EQ(Draw(), 0);
    EXPECT_GT(LitAt(chain[1]), 0);
    EXPECT_GT(LitAt(chain[6]), 0);
    route.legs[0].word |= 1u << RP_LEG_PASSED_SHIFT;
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(LitAt(chain[1]), 0);
    EXPECT_GT(LitAt(chain[6]), 0);
}

TEST_F(RouteTest, WithTheVehicleOnTheRouteThePartBehindItIsLeftOut)
{
    std::vector<RoutePoint> a(chain.begin(), chain.begin() + 5), b(chain.begin() + 5, chain.end());
    MakeRoute({a, b});
    options.continuousRedraw = 1;
    // On the third link of the first leg, at the middle of that link's first segment.
    const RoutePoint& p = chain[2];
    std::vector<GeoPoint> s = Shape(p.tile, p.link);
    bool rev = qdx_rp_PointReversed(&p);
    GeoPoint u = rev ? s[s.size() - 1] : s[0], v = rev ? s[s.size() - 2] : s[1];
    position.x = (u.x + v.x) / 2;
    position.y = (u.y + v.y) / 2;
    position.link = p.link;
    position.tile = p.tile;
    position.segment = -1;
    position.flags = 1u << LOC_POS_ROUTE_SHIFT;
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(LitAt(chain[0]), 0);
    // The link before the vehicle's, at the middle of its middle segment.
    std::vector<GeoPoint> prev = Shape(chain[1].tile, chain[1].link);
    size_t m = (prev.size() - 1) / 2;
    GeoPoint mid{(prev[m].x + prev[m + 1].x) / 2, (prev[m].y + prev[m + 1].y) / 2};
    EXPECT_EQ(LitNear(mid.x, mid.y), 0);
    EXPECT_GT(LitNear(position.x, position.y), 0);
    for (size_t i = 2; i + 1 < chain.size(); i++) EXPECT_GT(LitAt(chain[i]), 0) << i;
    // At the request's start the vehicle has not set out: every leg is drawn whole.
    request.start = RoutePlacePoint{position.x, position.y};
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    ASSERT_EQ(Draw(), 0);
    EXPECT_GT(LitAt(chain[0]), 0);
    // On the last link of the first leg the vehicle's link ends at the leg's end foot point;
    // the second leg is drawn whole.
    request.start = route.legs[0].start;
    const RoutePoint& q = chain[4];
    position.link = q.link;
    position.tile = q.tile;
    position.x = q.nodeX;
    position.y = q.nodeY;
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(LitAt(chain[2]), 0);
    EXPECT_GT(LitNear(route.legs[0].endFoot.x, route.legs[0].endFoot.y), 0);
    EXPECT_GT(LitAt(chain[6]), 0);
    // A vehicle on a link the route does not hold is not on it.
    position.link = 0x7FFF;
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    ASSERT_EQ(Draw(), 0);
    EXPECT_GT(LitAt(chain[0]), 0);
}

TEST_F(RouteTest, TheVehiclesStoredSegmentStartsTheLineAheadAndOptionTenIsKept)
{
    MakeRoute({chain});
    options.continuousRedraw = 1;
    options.warningMarks = 3;
    options.reserved11 = 7;
    // A link of the leg with at least four stored points, away from the leg's ends.
    size_t k = 1;
    while (k + 1 < chain.size() && Shape(chain[k].tile, chain[k].link).size() < 4) k++;
    if (k + 1 >= chain.size()) GTEST_SKIP() << "no link with four points on the walk";
    const RoutePoint& p = chain[k];
    std::vector<GeoPoint> s = Shape(p.tile, p.link);
    const bool rev = qdx_rp_PointReversed(&p);
    // Travel order: the vehicle stands on the middle of the second segment it drives.
    auto travel = [&](size_t i) { return rev ? s[s.size() - 1 - i] : s[i]; };
    GeoPoint a = travel(1), b = travel(2);
    position.x = (a.x + b.x) / 2;
    position.y = (a.y + b.y) / 2;
    position.link = p.link;
    position.tile = p.tile;
    position.flags = 1u << LOC_POS_ROUTE_SHIFT;
    // Stored segment of that travel segment: travel i..i+1 is stored i (forward) or n-2-i.
    const int16_t stored = (int16_t)(rev ? s.size() - 3 : 1);
    struct Case {
        int16_t segment;
        const char* what;
    } cases[] = {{stored, "stored segment"}, {-1, "no segment"}, {(int16_t)(s.size() + 5), "stale segment"}};
    for (const Case& c : cases) {
        position.segment = c.segment;
        Frame(position.x, position.y, 2500);
        ASSERT_EQ(Draw(), 0) << c.what;
        EXPECT_EQ(options.warningMarks, 3) << c.what;
        EXPECT_EQ(LitNear(travel(0).x, travel(0).y), 0) << c.what;  // behind the vehicle
        EXPECT_GT(LitNear(position.x, position.y), 0) << c.what;
        EXPECT_GT(LitNear(b.x, b.y), 0) << c.what;
        EXPECT_GT(LitAt(p), 0) << c.what;
    }
}

TEST_F(RouteTest, BadRoutesDrawWhatTheyCanAndNeverCrash)
{
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    EXPECT_EQ(Draw(), -1);  // no route at all
    MakeRoute({{}});
    EXPECT_EQ(Draw(), -1);  // a leg without points
    MakeRoute({chain});
    route.legCount = 0;
    EXPECT_EQ(Draw(), -1);
    route.legCount = 1;
    route.legs[0].points = nullptr;
    EXPECT_EQ(Draw(), -1);  // points counted but not there
    // A route point whose tile the map does not have: the others are still drawn.
    MakeRoute({chain});
    pool[3].tile = 0x12345;
    pool[0].tile = 0x12345;  // the start piece too
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    EXPECT_EQ(Draw(), 0);
    EXPECT_GT(LitAt(chain[6]), 0);
    // A route of one leg with one point has nothing to draw.
    MakeRoute({{chain[5]}});
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    EXPECT_EQ(Draw(), -1);
    EXPECT_EQ(LitNear(route.legs[0].startFoot.x, route.legs[0].startFoot.y), 0);
    // A one-point leg after another leg is its only link, cut at both ends.
    MakeRoute({{chain[0], chain[1]}, {chain[5]}});
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    EXPECT_EQ(Draw(), 0);
    EXPECT_GT(LitNear(route.legs[1].startFoot.x, route.legs[1].startFoot.y), 0);
    // A route far from the view draws nothing and fails nothing.
    MakeRoute({chain});
    Frame(chain[4].nodeX + 3600000, chain[4].nodeY, 2500);
    int32_t rc = Draw();
    EXPECT_TRUE(rc == 0 || rc == MD_ERR_NO_TILES) << rc;
}

TEST_F(RouteTest, RoutePointsOfAnyValueAreDrawnWithoutReadingPastTheMap)
{
    // Real links with damaged fields: links beyond the tile's tables, tiles of other levels
    // and of nowhere, level kinds the map does not have, both directions.
    uint32_t seed = 12345;
    auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 20; round++) {
        std::vector<RoutePoint> bad = chain;
        for (RoutePoint& p : bad) {
            switch (next() % 5) {
            case 0: p.link = (uint16_t)next(); break;
            case 1: p.tile = (int32_t)next(); break;
            case 2: p.flags = next(); break;
            case 3: qdx_mdb_TileAtLevel(1 + (int32_t)(next() % 5), p.tile, &p.tile); break;
            default: break;
            }
        }
        MakeRoute({bad});
        route.legs[0].startsAtNode = (int16_t)(next() & 1);
        route.legs[0].endsAtNode = (int16_t)(next() & 1);
        options.reserved14 = (uint8_t)(next() & 1);
        options.continuousRedraw = 1;
        position.tile = bad[next() % bad.size()].tile;
        position.link = bad[next() % bad.size()].link;
        position.flags = 1u << LOC_POS_ROUTE_SHIFT;
        for (int32_t scale : {2500, 20000, 200000}) {
            Frame(chain[3].nodeX, chain[3].nodeY, scale);
            int32_t rc = Draw();
            EXPECT_TRUE(rc == 0 || rc == -1 || rc == MD_ERR_NO_TILES) << rc;
        }
    }
}

TEST(RouteEntryOfLink, ALevelOneLinkBelongsToTheFirstEntryThatCarriesIt)
{
    const TileId t1 = 1001, t2 = 2002, t4 = 4004, t5 = 5005;
    const RouteLinkEntry entries[] = {
        {0, 0, 2, t2},   // link number 0 is no link: an upper number of 0 never matches it
        {7, 0, 1, t1},
        {3, 1, 2, t2},
        {9, 0, 4, t4},
        {5, 0, 5, t5},
        {3, 0, 2, 9999},  // the same number in another tile
    };
    const struct {
        const char* what;
        int32_t link;
        uint16_t l2, l4, l5;
        TileId tile2;
        int32_t expected;
    } cases[] = {
        {"own number", 7, 0, 0, 0, t2, 2},
        {"own number before its upper one", 7, 3, 0, 0, t2, 2},
        {"level-2 number", 8, 3, 0, 0, t2, 3},
        {"level-2 number in another tile", 8, 3, 0, 0, 9999, 6},
        {"level-4 number", 8, 0, 9, 0, t2, 4},
        {"level-5 number", 8, 0, 0, 5, t2, 5},
        {"on no level of the route", 8, 0, 0, 0, t2, 0},
        {"upper numbers of other links", 8, 4, 8, 6, t2, 0},
    };
    for (const auto& c : cases) {
        MdbNetworkLink row{};
        row.linkLevel2 = c.l2;
        row.linkLevel4 = c.l4;
        row.linkLevel5 = c.l5;
        EXPECT_EQ(qdx_md_FindEntryOfLink(entries, 6, t1, c.tile2, t4, t5, c.link, &row), c.expected) << c.what;
    }
    uint16_t a = 3, b = 12;
    EXPECT_LT(qdx_md_CompareIndex(&a, &b), 0);
    EXPECT_GT(qdx_md_CompareIndex(&b, &a), 0);
    EXPECT_EQ(qdx_md_CompareIndex(&a, &a), 0);
}

TEST_F(RouteTest, ARouteLinkOfLevelTwoIsDrawnAlongTheLevelOneLinksThatCarryIt)
{
    // The level-2 link of one of the chain's roads stands in the route for its level-1 links.
    size_t k = 0;
    int32_t l2 = 0, l4 = 0, l5 = 0;
    for (; k + 1 < chain.size(); k++)
        if (qdx_mdb_UpperLinkNumbers(store, chain[k].tile, chain[k].link, &l2, &l4, &l5) == 0 && l2 > 0) break;
    ASSERT_LT(k + 1, chain.size()) << "no chain road on level 2";
    RoutePoint coarse = chain[k];
    qdx_mdb_TileAtLevel(2, chain[k].tile, &coarse.tile);
    coarse.link = (uint16_t)l2;
    coarse.flags = (chain[k].flags & RP_POINT_REVERSED) | (2u << RP_POINT_LEVEL_SHIFT);
    std::vector<RoutePoint> route3 = {chain[0], coarse, chain.back()};
    std::vector<GeoPoint> shape = Shape(chain[k].tile, chain[k].link);
    GeoPoint mid = shape[shape.size() / 2];
    for (int collect : {0, 1}) {
        MakeRoute({route3});
        options.reserved14 = (uint8_t)collect;
        Frame(mid.x, mid.y, 2500);
        ASSERT_EQ(qdx_mdb_ScaleToLevel(view.scale, nullptr), 1);
        ASSERT_EQ(Draw(), 0);
        EXPECT_GT(LitNear(mid.x, mid.y), 0) << "collect " << collect;
    }

    // The vehicle on one of its level-1 links: the route is drawn from the vehicle on, the
    // part of that link behind it left out, with the segment known or found by position.
    if (shape.size() < 4) return;
    const bool rev = qdx_rp_PointReversed(&chain[k]);
    auto travel = [&](size_t i) { return rev ? shape[shape.size() - 1 - i] : shape[i]; };
    GeoPoint a = travel(1), b = travel(2);
    MakeRoute({route3});
    options.reserved14 = 0;
    options.continuousRedraw = 1;
    position.x = (a.x + b.x) / 2;
    position.y = (a.y + b.y) / 2;
    position.link = chain[k].link;
    position.tile = chain[k].tile;
    position.flags = (1u << LOC_POS_ROUTE_SHIFT) | (rev ? 0u : LOC_POS_FORWARD);
    for (int16_t segment : {(int16_t)(rev ? shape.size() - 3 : 1), (int16_t)-1}) {
        position.segment = segment;
        Frame(position.x, position.y, 2500);
        ASSERT_EQ(Draw(), 0) << segment;
        EXPECT_GT(LitNear(position.x, position.y), 0) << segment;
        EXPECT_GT(LitNear(b.x, b.y), 0) << segment;
        EXPECT_EQ(LitNear(travel(0).x, travel(0).y), 0) << segment;  // behind the vehicle
    }
}

TEST_F(RouteTest, TheRoutesFillStyleGivesThePenAndBrush)
{
    MakeRoute({chain});
    Frame(chain[4].nodeX, chain[4].nodeY, 2500);
    const FillStyle* fill = qdx_md_GetSpecialFillStyle(20004, view.displayLevel);
    ASSERT_NE(fill, nullptr);
    qdx_gfx_SetPenBrush(0x123456, 0x654321, 1, 1);
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(port->surfaces[1].penColour, qdx_md_GetPaletteColor(fill->outlineColour));
    EXPECT_EQ(port->surfaces[1].brushColour, qdx_md_GetPaletteColor(fill->fillColour));
    EXPECT_EQ(port->surfaces[1].penWidth, fill->outlineWidth);
}

// A hand-made two-leg route: the same link twice in the first leg and once in the second.
TEST(RouteLegPoints, TheFirstPointFromTheStartThatCarriesTheLinkIsFound)
{
    RoutePoint first[4] = {}, second[2] = {};
    const int32_t links1[4][2] = {{100, 1}, {100, 2}, {200, 1}, {100, 2}};
    for (int i = 0; i < 4; ++i) first[i].tile = links1[i][0], first[i].link = (uint16_t)links1[i][1];
    second[0].tile = 300, second[0].link = 5;
    second[1].tile = 100, second[1].link = 2;
    PlannedRoute route{};
    route.present = 1;
    route.legCount = 2;
    route.legs[0].points = first;
    qdx_rp_SetLegPointCount(&route.legs[0], 4);
    route.legs[1].points = second;
    qdx_rp_SetLegPointCount(&route.legs[1], 2);

    const struct {
        int32_t tile, link, start, expected;
    } inLeg[] = {{100, 2, 0, 1}, {100, 2, 2, 3}, {100, 2, 4, -1}, {100, 2, -3, 1}, {200, 2, 0, -1}, {200, 1, 0, 2}};
    for (const auto& c : inLeg) {
        int32_t index = 77;
        EXPECT_EQ(qdx_mdb_FindRoutePointOfLink(&route.legs[0], c.tile, c.link, c.start, &index), c.expected)
            << c.tile << "/" << c.link << " from " << c.start;
        EXPECT_EQ(index, c.expected < 0 ? 77 : c.expected) << "an index is written only when found";
    }
    EXPECT_EQ(qdx_mdb_FindRoutePointOfLink(nullptr, 100, 2, 0, nullptr), -1);

    const struct {
        int32_t tile, link, rc, leg, point;
    } onRoute[] = {{100, 2, 0, 0, 1}, {300, 5, 0, 1, 0}, {300, 6, -1, -1, -1}};
    for (const auto& c : onRoute) {
        int32_t leg = 9, point = 9;
        EXPECT_EQ(qdx_mdb_FindRouteLegPoint(&route, c.tile, c.link, &leg, &point), c.rc);
        EXPECT_EQ(leg, c.leg);
        EXPECT_EQ(point, c.point);
    }

    // Nearer: b at least as far from the point as a; the second point plays no part.
    const GeoPoint p{0, 0}, near{30, 40}, far{60, 80}, anywhere{1 << 20, 1 << 20};
    EXPECT_TRUE(qdx_mdb_FirstIsNearer(p, anywhere, near, far));
    EXPECT_TRUE(qdx_mdb_FirstIsNearer(p, anywhere, near, GeoPoint{40, 30}));  // as far: still true
    EXPECT_FALSE(qdx_mdb_FirstIsNearer(p, anywhere, far, near));
}

// Where the vehicle is on a route that drives its link twice, along a passed leg, on a
// level-2 route point and beside a via point that lies on its link.
TEST_F(RouteTest, TheVehiclesLinkIsPlacedOnTheRouteByLevelDirectionAndViaPoint)
{
    // A link with at least four stored points (three segments).
    size_t k = 0;
    while (k < chain.size() && Shape(chain[k].tile, chain[k].link).size() < 4) k++;
    if (k >= chain.size()) GTEST_SKIP() << "no link with four points on the walk";
    RoutePoint a = chain[k], other = chain[k == 0 ? 1 : 0];
    a.flags = 1u << RP_POINT_LEVEL_SHIFT;  // driven in stored order
    RoutePoint back = a;
    back.flags |= RP_POINT_REVERSED;
    const int32_t forward = 1, against = 0;
    int16_t leg = 7, point = 7;

    // Driven out and back: the direction picks the occurrence.
    MakeRoute({{a, other, back}});
    EXPECT_EQ(qdx_mdb_LocateLinkOnRoute(a.tile, a.link, forward, &leg, &point), 0);
    EXPECT_EQ(leg, 0);
    EXPECT_EQ(point, 0);
    EXPECT_EQ(qdx_mdb_LocateLinkOnRoute(a.tile, a.link, against, &leg, &point), 0);
    EXPECT_EQ(point, 2);
    EXPECT_EQ(qdx_mdb_LocateLinkOnRoute(other.tile, 0x7FFF, forward, &leg, &point), -1);
    EXPECT_EQ(leg, -1);
    EXPECT_EQ(point, -1);

    // A passed leg is not looked at.
    MakeRoute({{a}, {other, a}});
    route.legs[0].word |= 1u << RP_LEG_PASSED_SHIFT;
    EXPECT_EQ(qdx_mdb_LocateLinkOnRoute(a.tile, a.link, forward, &leg, &point), 0);
    EXPECT_EQ(leg, 1);
    EXPECT_EQ(point, 1);

    // A route point of level 2 carries the vehicle's link through its level-2 link.
    int32_t l2 = 0, l4 = 0, l5 = 0;
    ASSERT_EQ(qdx_mdb_UpperLinkNumbers(store, a.tile, a.link, &l2, &l4, &l5), 0);
    if (l2 > 0) {
        RoutePoint up = a;
        qdx_mdb_TileAtLevel(2, a.tile, &up.tile);
        up.link = (uint16_t)l2;
        up.flags = 2u << RP_POINT_LEVEL_SHIFT;
        MakeRoute({{other, up}});
        EXPECT_EQ(qdx_mdb_LocateLinkOnRoute(a.tile, a.link, forward, &leg, &point), 0);
        EXPECT_EQ(leg, 0);
        EXPECT_EQ(point, 1);
    }

    // A via point on the link's second segment: before it the vehicle is on the first leg,
    // past it on the second.
    std::vector<GeoPoint> s = Shape(a.tile, a.link);
    MakeRoute({{other, a}, {a, other}});
    route.legs[0].endSegment = 1;
    GeoPoint s1 = s[1], s2 = s[2];
    route.legs[0].endFoot = RoutePlacePoint{(s1.x + s2.x) / 2, (s1.y + s2.y) / 2};
    const struct {
        GeoPoint at;
        int16_t leg, point;
    } sides[] = {
        {{(s[0].x + s1.x) / 2, (s[0].y + s1.y) / 2}, 0, 1},                 // first segment
        {{(3 * s1.x + s2.x) / 4, (3 * s1.y + s2.y) / 4}, 0, 1},             // before the foot
        {{(s1.x + 3 * s2.x) / 4, (s1.y + 3 * s2.y) / 4}, 1, 0},             // past the foot
        {{(s2.x + s[3].x) / 2, (s2.y + s[3].y) / 2}, 1, 0},                 // third segment
    };
    for (const auto& c : sides) {
        position.x = c.at.x, position.y = c.at.y;
        EXPECT_EQ(qdx_mdb_LocateLinkOnRoute(a.tile, a.link, forward, &leg, &point), 0);
        EXPECT_EQ(leg, c.leg) << c.at.x << "," << c.at.y;
        EXPECT_EQ(point, c.point) << c.at.x << "," << c.at.y;
    }

    // Without a route nothing is found.
    route.present = 0;
    route.legCount = 0;
    EXPECT_EQ(qdx_mdb_LocateLinkOnRoute(a.tile, a.link, forward, &leg, &point), -1);
}
