// Map matching steps on a compiled map: a drive along a road and through its junctions, the
// link end test, the commit's refusal of backward moves, the off-route bookkeeping, the
// choosers (route preference, GPS-only shape scores, duplicates), a failed link read, the
// publication (start, demonstration, reset, calibration in hundredths) and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "routing/rp.h"
#include "tests/mapdata/map_fixture.h"
#include "tests/positioning/loc_fixture.h"

using namespace loctest;

namespace {

// Distance in coordinate units from a point to a polyline.
double DistanceTo(const std::vector<GeoPoint>& line, GeoPoint p)
{
    LinkProjection lp;
    if (!qdx_loc_NearestPointOnLink((int32_t)line.size(), line.data(), 0, (int32_t)line.size() - 1, p, &lp)) return 1e9;
    return lp.distance;
}

bool OnNamedRoad(MapDataStore* store, const CurrentPosition& p, const char16_t* name)
{
    if (!(p.flags & LOC_POS_ON_ROAD)) return false;
    LinkGeometry g;
    if (qdx_loc_ReadLinkGeometry(store, (int16_t)p.link, p.tile, &g, 1, nullptr, nullptr) != 0) return false;
    return std::u16string(reinterpret_cast<const char16_t*>(g.name)) == name;
}

struct DriveResult {
    int32_t fixes = 0, published = 0, onRoad = 0;
    double largestOff = 0;
};

// Runs fixes through matching; counts the published steps on the named road and the largest
// distance of a published position from the driven line.
DriveResult RunDrive(Matcher& mt, const std::vector<GpsFix>& fixes, const std::vector<GeoPoint>& line, const char16_t* road,
                size_t from = 0, size_t to = SIZE_MAX)
{
    DriveResult r;
    MapDataStore* store = mt->env.store;
    for (size_t i = 0; i < fixes.size(); i++) {
        CurrentPosition before = mt.position;
        qdx_loc_MatchStep(mt.m.get(), &fixes[i]);
        if (i < from || i >= to) continue;
        r.fixes++;
        if (std::memcmp(&before, &mt.position, sizeof before) != 0) r.published++;
        if (road && OnNamedRoad(store, mt.position, road)) r.onRoad++;
        r.largestOff = std::max(r.largestOff, DistanceTo(line, GeoPoint{mt.position.x, mt.position.y}));
    }
    return r;
}

}  // namespace

TEST(LocMatch, ADriveAlongTheBoulevardIsMatchedToItThroughItsJunctionAndIntoTheSideStreet)
{
    ASSERT_NE(Roads().store, nullptr);
    Matcher mt(Roads().store);
    std::vector<GeoPoint> line = {At(N1), At(N2), At(N3), At(N7)};
    std::vector<GpsFix> fixes = Drive(line, 12.0, 8 * 3600);
    ASSERT_GT(fixes.size(), 100u);
    // Along the boulevard (about 1.6 km): every fix after the first four is on it.
    size_t turn = 0;
    while (turn < fixes.size() && fixes[turn].x < At(N3).x - 2000) turn++;
    DriveResult a = RunDrive(mt, std::vector<GpsFix>(fixes.begin(), fixes.begin() + turn), line, u"Boulevard Main", 4);
    ASSERT_GT(a.fixes, 100);
    EXPECT_EQ(a.onRoad, a.fixes) << "on Boulevard Main";
    EXPECT_LT(a.largestOff, 5.0) << "the published point lies on the road";
    EXPECT_EQ(qdx_loc_MatchClass(&mt.position), LOC_CLASS_MATCHED);
    EXPECT_EQ(qdx_loc_RouteRelation(&mt.position), 3) << "no route: off the route";
    EXPECT_NE(mt.position.flags & LOC_POS_FORWARD, 0u) << "driven in point order";
    EXPECT_LT(std::abs(mt.position.heading - 0), 3) << "east";

    // Round the corner into Avenue Cross: matched to it within a few fixes.
    std::vector<GpsFix> rest(fixes.begin() + turn, fixes.end());
    DriveResult b = RunDrive(mt, rest, line, u"Avenue Cross", 12);
    ASSERT_GT(b.fixes, 30);
    EXPECT_EQ(b.onRoad, b.fixes);
    EXPECT_LT(b.largestOff, 5.0);
    EXPECT_NEAR(mt.position.heading, 90, 3) << "north";
    EXPECT_GE(mt.position.heading, 0);
    EXPECT_LT(mt.position.heading, 360);
}

TEST(LocMatch, ACandidateClampedAtTheLinkEndMoreThan150UnitsAwayMeansTheJunction)
{
    for (int32_t beyond : {150, 151}) {
        Matcher mt(Roads().store);
        std::vector<GeoPoint> line = {At(N1), At(N2)};
        std::vector<GpsFix> fixes = Drive(line, 12.0, 9 * 3600);
        fixes.pop_back();
        RunDrive(mt, fixes, line, nullptr);
        ASSERT_EQ(mt->state, MATCH_ON_LINK);
        int16_t link = mt->current.link;
        // The fix lies straight on beyond the link's last point (its node n2).
        mt->lastFix = GeoPoint{At(N2).x + beyond, At(N2).y};
        mt->fixHeading = 0;
        qdx_loc_MatchCandidates(mt.m.get());
        if (beyond == 150) {
            EXPECT_EQ(mt->state, MATCH_ON_LINK) << "still following the link";
            EXPECT_EQ(mt->current.link, link);
        } else {
            EXPECT_EQ(mt->state, MATCH_AT_JUNCTION);
            EXPECT_EQ(mt->junctionPoint.x, At(N2).x);
            EXPECT_EQ(mt->junctionTile, mt->current.tile);
        }
    }
}

TEST(LocMatch, TheCommitRefusesBackwardMovesOnTheSameLink)
{
    Matcher mt(nullptr);
    MatchState* m = mt.m.get();
    ASSERT_EQ(qdx_loc_AcceptMatchCandidate(m, 5, 0, 0, 1, -1, ROUTE_REL_OFF, 0, 1000, 0, 77, 2), 2);
    EXPECT_EQ(qdx_loc_AcceptMatchCandidate(m, 5, 0, 0, 1, -1, ROUTE_REL_OFF, 0, 990, 0, 77, 2), LOC_REFUSED);
    EXPECT_EQ(m->matched.x, 1000) << "the matched point stays";
    EXPECT_EQ(qdx_loc_AcceptMatchCandidate(m, 5, 0, 0, 1, -1, ROUTE_REL_OFF, 0, 1010, 0, 77, 2), 2);
    EXPECT_EQ(m->matched.x, 1010);
    // Another link may lie behind: no refusal.
    EXPECT_EQ(qdx_loc_AcceptMatchCandidate(m, 6, 0, 0, 1, -1, ROUTE_REL_OFF, 0, 900, 0, 77, 3), 3);
    // The first raw commit is never compared with the start position.
    Matcher fresh(nullptr, GeoPoint{1000, 0}, 0);
    fresh->lastFix = GeoPoint{0, 0};
    qdx_loc_CommitRaw(fresh.m.get());
    EXPECT_EQ(fresh->matched.x, 0);
}

TEST(LocMatch, LeavingAndRejoiningTheRouteKeepsTheDepartureAndTheDistanceOff)
{
    Matcher mt(nullptr);
    MatchState* m = mt.m.get();
    static PlannedRoute route{};
    route.present = 1;
    m->env.route = &route;
    qdx_loc_AcceptMatchCandidate(m, 5, 0, 3, 1, 2, ROUTE_REL_ON, 0, 1000, 0, 77, 2);
    qdx_loc_AcceptMatchCandidate(m, 5, 0, 4, 1, 2, ROUTE_REL_ON, 0, 1200, 0, 77, 2);
    qdx_loc_AcceptMatchCandidate(m, 9, 0, 0, 1, -1, ROUTE_REL_OFF, 90, 1200, 300, 78, 2);
    EXPECT_EQ(m->departure.x, 1200);
    EXPECT_EQ(m->departureLink, 5);
    EXPECT_EQ(m->departureSegment, 4);
    EXPECT_EQ(m->departureTile, 77);
    EXPECT_DOUBLE_EQ(m->offRouteDistance, 300);
    qdx_loc_AcceptMatchCandidate(m, 9, 0, 0, 1, -1, ROUTE_REL_OFF, 90, 1200, 700, 78, 2);
    EXPECT_DOUBLE_EQ(m->offRouteDistance, 700) << "each off-route commit adds its step";
    qdx_loc_PublishPosition(m);
    EXPECT_EQ(mt.position.offRouteDistance, 700);
    EXPECT_EQ(mt.position.departureX, 1200);
    qdx_loc_AcceptMatchCandidate(m, 5, 0, 5, 1, 2, ROUTE_REL_ON, 0, 1300, 0, 77, 2);
    EXPECT_EQ(m->departure.x, 0);
    EXPECT_EQ(m->departureLink, -1);
    EXPECT_DOUBLE_EQ(m->offRouteDistance, 0);
}

namespace {

// A candidate table of two pieces on two links (slots 0 and 1).
void TwoCandidates(MatchState* m, double d0, int16_t h0, int16_t route0, double d1, int16_t h1, int16_t route1)
{
    m->slotCount = 2;
    m->slots[0] = LinkSlot{1, 0, 0, 100};
    m->slots[1] = LinkSlot{2, 0, 0, 100};
    m->lastPiece = 1;
    m->pieces[0] = LinkPiece{0, 0, 0, 1, {0, 0}, {100, 0}};
    m->pieces[1] = LinkPiece{0, 1, 0, 1, {0, 50}, {100, 50}};
    m->lastCandidate = 1;
    m->candidates[0] = MatchCandidate{};
    m->candidates[0].piece = 0, m->candidates[0].distance = d0, m->candidates[0].headingDiff = h0;
    m->candidates[0].routeCode = route0, m->candidates[0].direction = 1;
    m->candidates[1] = MatchCandidate{};
    m->candidates[1].piece = 1, m->candidates[1].distance = d1, m->candidates[1].headingDiff = h1;
    m->candidates[1].routeCode = route1, m->candidates[1].direction = 1;
}

}  // namespace

TEST(LocChoose, TheRouteIsPreferredWhenItIsNotClearlyWorse)
{
    struct Case {
        int32_t source;
        double dOn;
        int16_t hOn;
        double dOff;
        int16_t hOff;
        int32_t chosen;  // 0 the on-route candidate, 1 the off-route one
    };
    const Case cases[] = {
        {FIX_SOURCE_GPS, 1200, 20, 1000, 5, 0},   // 5 + 30 is at least 20
        {FIX_SOURCE_GPS, 1200, 40, 1000, 5, 1},
        {FIX_SOURCE_DR, 1200, 20, 1000, 5, 0},    // 5 + 15 is at least 20
        {FIX_SOURCE_DR, 1200, 21, 1000, 5, 1},
        {FIX_SOURCE_GPS, 1450, 10, 1000, 5, 0},   // second band: 5 + 15
        {FIX_SOURCE_GPS, 1450, 25, 1000, 5, 1},
        {FIX_SOURCE_GPS, 1600, 0, 1000, 5, 1},    // beyond 500: off the route
    };
    for (const Case& c : cases) {
        Matcher mt(nullptr);
        mt->source = c.source;
        TwoCandidates(mt.m.get(), c.dOn, c.hOn, 2, c.dOff, c.hOff, -1);
        EXPECT_EQ(qdx_loc_ChooseCandidateOnRoute(mt.m.get()), c.chosen) << c.dOn << " " << c.hOn << " " << c.source;
    }
    // Dead reckoning compares two near candidates by heading, GPS by distance.
    Matcher dr(nullptr);
    dr->source = FIX_SOURCE_DR;
    TwoCandidates(dr.m.get(), 500, 20, -1, 600, 5, -1);
    EXPECT_EQ(qdx_loc_ChooseCandidateOnRoute(dr.m.get()), 1);
    dr->source = FIX_SOURCE_GPS;
    EXPECT_EQ(qdx_loc_ChooseCandidateOnRoute(dr.m.get()), 0);
    // Outside the heading tolerance or the candidate distance nothing is acceptable.
    TwoCandidates(dr.m.get(), 2500, 5, -1, 100, 70, -1);
    EXPECT_EQ(qdx_loc_ChooseCandidateOnRoute(dr.m.get()), -1);
    // A single candidate is taken without a test.
    dr->lastCandidate = 0;
    EXPECT_EQ(qdx_loc_ChooseCandidate(dr.m.get()), 0);
}

TEST(LocChoose, WithoutDeadReckoningTheShapeScoresAreZeroAndTheSearchChoosesByDistanceHeadingAndRoute)
{
    // GPS-only matching must not get worse unseen: with no dead-reckoning track every score
    // is 0 and the search chooser agrees with the plain chooser on every table.
    const double ds[] = {300, 900, 1500};
    const int16_t hs[] = {0, 20, 45};
    const int16_t routes[] = {-1, 2};
    int32_t compared = 0;
    for (double d0 : ds)
        for (double d1 : ds)
            for (int16_t h0 : hs)
                for (int16_t h1 : hs)
                    for (int16_t r0 : routes) {
                        Matcher mt(nullptr);
                        mt->source = FIX_SOURCE_GPS;
                        TwoCandidates(mt.m.get(), d0, h0, r0, d1, h1, -1);
                        int32_t plain = qdx_loc_ChooseCandidateOnRoute(mt.m.get());
                        int32_t search = qdx_loc_ChooseCandidate(mt.m.get());
                        EXPECT_EQ(mt->candidates[0].shapeScore, 0);
                        EXPECT_EQ(mt->candidates[1].shapeScore, 0);
                        EXPECT_EQ(search, plain) << d0 << " " << d1 << " " << h0 << " " << h1 << " " << r0;
                        compared++;
                    }
    EXPECT_EQ(compared, 3 * 3 * 3 * 3 * 2);
}

TEST(LocChoose, AtAJunctionWithoutARouteDuplicatesOfOneLinkGiveWayToTheNearer)
{
    Matcher mt(nullptr);
    MatchState* m = mt.m.get();
    TwoCandidates(m, 800, 10, -1, 400, 10, -1);
    m->pieces[1].slot = 0;  // both pieces on link 1
    m->lastCandidate = 2;
    m->lastPiece = 2;
    m->pieces[2] = LinkPiece{0, 1, 0, 1, {0, 50}, {100, 50}};
    m->candidates[2] = m->candidates[0];
    m->candidates[2].piece = 2, m->candidates[2].distance = 600, m->candidates[2].headingDiff = 2;
    EXPECT_EQ(qdx_loc_DedupeCandidates(m), 2) << "link 2 turns better within 300 of the reference";
    EXPECT_EQ(m->candidates[0].removed, -1);
    EXPECT_EQ(m->candidates[1].removed, 0);
}

TEST(LocCommit, ACandidateWhoseLinkCannotBeReadKeepsThePreviousMatchAndIsCounted)
{
    Matcher mt(Roads().store);
    MatchState* m = mt.m.get();
    qdx_loc_AcceptMatchCandidate(m, 5, 0, 1, 1, -1, ROUTE_REL_OFF, 0, 1000, 0, 77, 2);
    TwoCandidates(m, 100, 0, -1, 200, 0, -1);
    m->slots[0].tile = 12345;  // no such tile
    EXPECT_NE(qdx_loc_ApplyCandidateLink(m, 0), 0);
    EXPECT_EQ(m->matchedLink, 5) << "not an error code";
    EXPECT_EQ(m->matchedTile, 77);
    EXPECT_EQ(m->shapeFailures, 1);
}

TEST(LocPublish, StartDemonstrationResetAndCalibrationInHundredths)
{
    CurrentPosition pos{};
    pos.gyroBias100 = 3;
    pos.gyroScale100 = 250;
    MatchEnv env{};
    env.position = &pos;
    std::unique_ptr<MatchState> m(new MatchState);
    qdx_loc_InitMatchState(m.get(), &env, GeoPoint{1000, 2000}, 90, 0);
    EXPECT_DOUBLE_EQ(m->gyroBias, 0.03);
    EXPECT_DOUBLE_EQ(m->gyroScale, 2.5);
    EXPECT_EQ(pos.x, 1000);
    EXPECT_EQ(qdx_loc_MatchClass(&pos), LOC_CLASS_SEARCHING);
    EXPECT_EQ(qdx_loc_RouteRelation(&pos), 0);
    m->gyroBias = 0.037;
    qdx_loc_PublishPosition(m.get());
    EXPECT_EQ(pos.gyroBias100, 3) << "truncated hundredths";

    // Before a fix with three satellites nothing is published.
    GpsFix f = MakeFix(GeoPoint{500000, 600000}, 0, 10, 100, 2);
    CurrentPosition before = pos;
    qdx_loc_MatchStep(m.get(), &f);
    EXPECT_EQ(std::memcmp(&before, &pos, sizeof pos), 0);
    EXPECT_EQ(m->started, 0);

    // While a demonstration runs the simulated position is published as it is.
    m->env.demoState = 2;
    f = MakeFix(GeoPoint{500000, 600000}, 0, 10, 101);
    qdx_loc_MatchStep(m.get(), &f);
    EXPECT_EQ(pos.x, 500000);
    EXPECT_EQ(qdx_loc_RouteRelation(&pos), 0);
    EXPECT_EQ(pos.flags & LOC_POS_ON_ROAD, 0u);
}

TEST(LocFix, BadInputNeverDividesByZeroAndKeepsTheStateConsistent)
{
    struct Case {
        const char* what;
        std::vector<GpsFix> fixes;
        int32_t publishedAfterStart;  // publications after the starting fix
    };
    GeoPoint p0 = At(LonLat{7.4150, 43.7300});
    auto east = [&](int32_t k) { return GeoPoint{p0.x + 600 * k, p0.y}; };
    std::vector<Case> cases;
    {
        std::vector<GpsFix> f;
        for (int k = 0; k < 8; k++) f.push_back(MakeFix(east(k), 90, 13, 3600 + k / 2));  // two per second
        cases.push_back({"identical time stamps", f, -1});
    }
    {
        std::vector<GpsFix> f;
        for (int k = 0; k < 8; k++) f.push_back(MakeFix(east(k), 90, 13, 86396 + k));  // over midnight
        cases.push_back({"midnight", f, 5});
    }
    {
        std::vector<GpsFix> f;
        for (int k = 0; k < 8; k++) f.push_back(MakeFix(east(k), 90, 0, 7200 + k));
        cases.push_back({"speed 0", f, 0});
    }
    {
        std::vector<GpsFix> f;
        for (int k = 0; k < 8; k++) f.push_back(MakeFix(east(k), 90, 13, 7200 + k, 2));
        cases.push_back({"two satellites", f, 0});
    }
    for (const Case& c : cases) {
        Matcher mt(Roads().store);
        int32_t published = 0;
        for (size_t i = 0; i < c.fixes.size(); i++) {
            CurrentPosition before = mt.position;
            qdx_loc_MatchStep(mt.m.get(), &c.fixes[i]);
            if (i > 0 && std::memcmp(&before, &mt.position, sizeof before) != 0) published++;
            EXPECT_TRUE(std::isfinite(mt->offRouteDistance)) << c.what;
        }
        if (c.publishedAfterStart >= 0) EXPECT_EQ(published, c.publishedAfterStart) << c.what;
        else EXPECT_LE(published, 3) << c.what << ": a fix repeated in its second is no step";
        int32_t cls = qdx_loc_MatchClass(&mt.position);
        EXPECT_TRUE(cls == 1 || cls == 2) << c.what;
    }
}

TEST(LocFix, OutsideTheMapAndOnDamagedBlocksTheRawPositionIsPublished)
{
    // The Atlantic, far from the compiled roads: searching, the raw point, no road.
    Matcher sea(Roads().store);
    std::vector<GeoPoint> line = {At(LonLat{-20.0, 40.0}), At(LonLat{-20.0, 40.02})};
    std::vector<GpsFix> fixes = Drive(line, 15, 1000);
    RunDrive(sea, fixes, line, nullptr);
    EXPECT_EQ(qdx_loc_MatchClass(&sea.position), LOC_CLASS_SEARCHING);
    EXPECT_EQ(sea.position.flags & LOC_POS_ON_ROAD, 0u);
    EXPECT_EQ(sea.position.x, fixes.back().x);
    EXPECT_EQ(qdx_loc_RouteRelation(&sea.position), 0);

    // A map whose road blocks hold arbitrary bytes: whatever is read, the state stays sane.
    MapFixture fx = qdx_test_WriteSmallMap("loc_damaged_map");
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (2u << 20)) / 8);
    MapDataStore* store = nullptr;
    std::string abs = (std::filesystem::current_path() / fx.folder).string();
    qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, abs.c_str(), MDB_CHECK_NONE, &store);
    ASSERT_NE(store, nullptr);
    for (int32_t tile : fx.level1Tiles) {
        int32_t x0, y0, x1, y1;
        qdx_mdb_TileRectOfId(tile, &x0, &y0, &x1, &y1);
        Matcher mt(store);
        std::vector<GeoPoint> across = {GeoPoint{x0 + 100, (y0 + y1) / 2}, GeoPoint{x1 - 100, (y0 + y1) / 2}};
        DriveResult r = RunDrive(mt, Drive(across, 20, 5000), across, nullptr);
        EXPECT_GT(r.fixes, 10);
        int32_t cls = qdx_loc_MatchClass(&mt.position);
        EXPECT_TRUE(cls >= 1 && cls <= 3) << tile;
        EXPECT_LE(mt->lastCandidate, LOC_CANDIDATES - 1);
        EXPECT_LE(mt->lastPiece, LOC_PIECES - 1);
        EXPECT_LT(r.largestOff, 2100.0) << "never a road far from the fix";
    }
    qdx_mdb_CloseMapData(store);
}

TEST(LocFix, WithOdometerAndGyroTheCarIsDeadReckonedAlongTheRoadThroughAGap)
{
    Matcher mt(Roads().store);
    MatchEnv env = mt->env;
    // A calibrated odometer: a pulse speed of 12 gives 12 m in a second.
    qdx_loc_InitMatchState(mt.m.get(), &env, At(N1), 0, 1000);
    std::vector<GeoPoint> line = {At(N1), At(N3)};
    std::vector<GpsFix> fixes = Drive(line, 12.0, 11 * 3600);
    for (size_t i = 0; i < fixes.size(); i++) {
        GpsFix& f = fixes[i];
        f.flags = GPS_FIX_SOURCE_OPEN | GPS_FIX_SENSOR | GPS_FIX_ODOMETER;
        f.speed = 12 * 3600;  // metres per hour on a sensor record
        f.pulseSpeed = 12;
        f.gyroValue = 0;
        if (i >= 40 && i < 70) f.flags |= GPS_FIX_NO_POSITION;  // 30 s without a position
    }
    int32_t lastX = 0;
    for (size_t i = 0; i < fixes.size(); i++) {
        qdx_loc_MatchStep(mt.m.get(), &fixes[i]);
        if (i >= 45 && i < 70) {
            EXPECT_EQ(mt->source, FIX_SOURCE_DR) << i;
            EXPECT_GT(mt.position.x, lastX) << "the dead-reckoned position moves on at " << i;
            EXPECT_NEAR(mt.position.y, At(N1).y, 30) << "on the boulevard at " << i;
            // About 12 m a second: the dead-reckoned point keeps up with the car.
            EXPECT_NEAR(mt.position.x, fixes[i].x, 12 * 45 * 3) << i;
        }
        lastX = mt.position.x;
    }
    EXPECT_EQ(mt->sensorMode, SENSOR_GPS_DR);
    EXPECT_EQ(qdx_loc_MatchClass(&mt.position), LOC_CLASS_MATCHED);
}

TEST(LocFix, AStepNeverEndsInTheReacquireStateThatNoStepRuns)
{
    Matcher mt(Roads().store);
    std::vector<GeoPoint> line = {At(N1), At(N2)};
    std::vector<GpsFix> fixes = Drive(line, 12.0, 12 * 3600);
    for (size_t i = 0; i < 10; i++) qdx_loc_MatchStep(mt.m.get(), &fixes[i]);
    mt->state = MATCH_REACQUIRE;
    qdx_loc_MatchStep(mt.m.get(), &fixes[10]);
    EXPECT_NE(mt->state, MATCH_REACQUIRE);
    for (size_t i = 11; i < 20; i++) qdx_loc_MatchStep(mt.m.get(), &fixes[i]);
    EXPECT_EQ(mt->state, MATCH_ON_LINK) << "found again";
}

TEST(LocMatch, AlongAPlannedRouteTheRelationIsOnAndTheRouteLinksAheadAreOffered)
{
    MapDataStore* store = Roads().store;
    LinkGeometry main1, link, side2;
    ASSERT_TRUE(FindLink(store, LonLat{7.4150, 43.7300}, u"Boulevard Main", &main1));
    ASSERT_TRUE(FindLink(store, LonLat{7.4200, 43.73012}, u"Rue Link", &link));
    ASSERT_TRUE(FindLink(store, LonLat{7.4240, 43.73025}, u"Rue Side", &side2));
    std::vector<RoutePoint> points;
    for (const LinkGeometry* g : {&main1, &link, &side2}) {
        RoutePoint p{};
        p.link = (uint16_t)g->link;
        p.flags = 1u << RP_POINT_LEVEL_SHIFT;
        p.tile = g->tile;
        points.push_back(p);
    }
    PlannedRoute route{};
    route.present = 1;
    route.legCount = 1;
    route.legs[0].points = points.data();
    qdx_rp_SetLegPointCount(&route.legs[0], 3);
    Matcher mt(store);
    mt->env.route = &route;
    // Along the boulevard to n2, up Rue Link, then east on Rue Side: the route's way.
    std::vector<GeoPoint> line = {At(N1), At(N2), At(N5), At(N6)};
    std::vector<GpsFix> fixes = Drive(line, 8.0, 13 * 3600);
    int32_t onRoute = 0, counted = 0;
    for (size_t i = 0; i < fixes.size(); i++) {
        qdx_loc_MatchStep(mt.m.get(), &fixes[i]);
        if (i < 4) continue;
        counted++;
        if (qdx_loc_RouteRelation(&mt.position) == 1) onRoute++;
    }
    EXPECT_GE(onRoute, counted * 95 / 100);
    EXPECT_TRUE(OnNamedRoad(store, mt.position, u"Rue Side"));
    EXPECT_EQ(mt->routeCode, 2);
    // At the junction n2 the look-ahead adds the route's next links beyond the node.
    mt->current = LinkSlot{main1.link, 0, 0, main1.tile};
    mt->slotCount = 1;
    mt->slots[0] = LinkSlot{link.link, 0, 0, link.tile};
    qdx_loc_ExpandCandidates(mt.m.get(), At(N2));
    ASSERT_EQ(mt->slotCount, 2);
    EXPECT_EQ(mt->slots[1].link, side2.link);
    EXPECT_EQ(mt->slots[1].kind, 3) << "entered at its first point (n5)";
}

// A receiver standing at a light reports a speed of a few decimetres a second and positions
// that wander off slowly, each a little beyond the one before. The car has not moved: the
// published position stays on the road where it stopped, whichever way the wander goes.
TEST(LocFix, AStandingReceiverWhoseFixesCreepAwayLeavesThePositionWhereTheCarStopped)
{
    struct Creep {
        const char* towards;
        int32_t dx, dy;  // units a second
    };
    const Creep creeps[] = {{"back and up Rue Link", -30, 40}, {"back along the boulevard", -45, 0}, {"sideways", 0, 45}};
    for (const Creep& c : creeps) {
        SCOPED_TRACE(c.towards);
        Matcher mt(Roads().store);
        // East along the boulevard, stopping 15 m past its junction with Rue Link.
        std::vector<GeoPoint> line = {At(N1), GeoPoint{At(N2).x + 680, At(N2).y}};
        std::vector<GpsFix> fixes = Drive(line, 12.0, 8 * 3600);
        RunDrive(mt, fixes, line, nullptr);
        ASSERT_TRUE(OnNamedRoad(mt->env.store, mt.position, u"Boulevard Main"));
        const CurrentPosition stopped = mt.position;
        int32_t t = 8 * 3600 + (int32_t)fixes.size();
        GeoPoint p{fixes.back().x, fixes.back().y};
        for (int32_t i = 0; i < 40; i++) {
            p.x += c.dx, p.y += c.dy;
            GpsFix f = MakeFix(p, (i * 97) % 360, 0.3, t++);
            qdx_loc_MatchStep(mt.m.get(), &f);
            ASSERT_EQ(mt.position.link, stopped.link) << "second " << i;
            ASSERT_EQ(mt.position.x, stopped.x) << "second " << i;
            ASSERT_EQ(mt.position.y, stopped.y) << "second " << i;
        }
    }
}

// A car creeping on in a queue at walking pace (a reported speed under 5 km/h that matches
// how far its fixes go) is followed along its road, not held where it slowed down.
TEST(LocFix, ACarCreepingOnInAQueueIsFollowedAlongItsRoad)
{
    Matcher mt(Roads().store);
    const GeoPoint slowFrom{Deg(7.4150), At(N1).y};
    std::vector<GeoPoint> fast = {At(N1), slowFrom};
    RunDrive(mt, Drive(fast, 12.0, 8 * 3600), fast, nullptr);
    ASSERT_TRUE(OnNamedRoad(mt->env.store, mt.position, u"Boulevard Main"));
    const int32_t slowedAt = mt.position.x;
    // 60 s at 1.2 m/s: 72 m further east.
    std::vector<GeoPoint> slow = {slowFrom, GeoPoint{slowFrom.x + Deg(72.0 / 80500.0), slowFrom.y}};
    std::vector<GpsFix> creep = Drive(slow, 1.2, 8 * 3600 + 100);
    RunDrive(mt, creep, slow, nullptr);
    EXPECT_TRUE(OnNamedRoad(mt->env.store, mt.position, u"Boulevard Main"));
    const double metresOn = (mt.position.x - slowedAt) / 3600000.0 * 80500.0;
    EXPECT_GT(metresOn, 40.0) << "the creep was 72 m";
}

// A sensor receiver whose odometer is not calibrated yet is matched on its GPS fixes, and a
// fix the plausibility tests refuse (here the drift of a standing receiver) still runs the
// matching step on the last position taken: a match that was lost is found again there at
// once. A GPS-only receiver's refused fix never reaches the matching states.
TEST(LocFix, ARefusedFixOfAnUncalibratedSensorReceiverIsMatchedAtTheLastPosition)
{
    struct Case {
        const char* receiver;
        int32_t flags;
        int32_t speedOf1mps;  // the speed field of 1 m/s: knots x 3600, or m/h on a sensor record
        bool matchedAgain;
    };
    const Case cases[] = {
        {"GPS only", GPS_FIX_SOURCE_OPEN, (int32_t)(3600 / 0.514444), false},
        {"gyro and odometer", GPS_FIX_SOURCE_OPEN | GPS_FIX_SENSOR | GPS_FIX_ODOMETER, 3600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver);
        Matcher mt(Roads().store);
        std::vector<GeoPoint> line = {At(N1), GeoPoint{Deg(7.4150), At(N1).y}};
        std::vector<GpsFix> fixes = Drive(line, 12.0, 9 * 3600);
        for (GpsFix& f : fixes) {
            f.flags = c.flags;
            f.speed = 12 * c.speedOf1mps;
            f.pulseSpeed = 12;
        }
        RunDrive(mt, fixes, line, nullptr);
        ASSERT_TRUE(OnNamedRoad(mt->env.store, mt.position, u"Boulevard Main"));
        const GeoPoint stoppedAt = mt->lastFix;
        mt->state = MATCH_LOST;  // as a reset of matching leaves it
        // Standing: a slow fix 80 units beside the last one is the receiver drifting.
        GpsFix drift = fixes.back();
        drift.y += 80;
        drift.time = Hhmmss(9 * 3600 + (int32_t)fixes.size() + 1);
        drift.speed = c.speedOf1mps / 4;
        drift.pulseSpeed = 0;
        qdx_loc_MatchStep(mt.m.get(), &drift);
        EXPECT_EQ(mt->state == MATCH_ON_LINK, c.matchedAgain);
        if (c.matchedAgain) {
            EXPECT_EQ(mt->lastFix.x, stoppedAt.x);
            EXPECT_EQ(mt->lastFix.y, stoppedAt.y);
            EXPECT_TRUE(OnNamedRoad(mt->env.store, mt.position, u"Boulevard Main"));
        }
    }
}
