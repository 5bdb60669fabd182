// Drives along real roads of the compiled Monaco map, written by the drive tool and replayed
// line by line through the NMEA parser; every notification the parser sends after a $GPRMC
// runs the matching step on the engine context as the fix handler does. One scenario per
// disturbance (noise, a tunnel gap, a drift towards a parallel road, a U-turn, a stop at a
// light, leaving the planned route), each printed as a table row. Then the real receiver logs,
// whose roads are not in the map: matching must stay searching or lost and never publish a
// road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "base/navi_context.h"
#include "routing/rp.h"
#include "tests/positioning/gps_test_util.h"
#include "tests/positioning/loc_fixture.h"
#include "tools/drivegen/drivegen.h"

using namespace loctest;

namespace {

CompiledMap& Monaco()
{
    static CompiledMap* m = CompileMap(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", "loc_monaco_map");
    return *m;
}

// The engine context of a replay: the matching block, the position, the map and a route.
struct Replay {
    NaviContext ctx{};
    GpsTestRecord gps;
    std::vector<uint64_t> block;
    CurrentPosition position{};
    PlannedRoute route{};
    std::vector<RoutePoint> points;
    GpsFix fix{};
    int16_t status = GPS_STATUS_NO_FIX;
    std::vector<CurrentPosition> published;  // after each notification
    std::vector<int32_t> states;
    static Replay* current;

    explicit Replay(MapDataStore* store) : block(qdx_loc_MatchStateSize() / 8 + 1)
    {
        ctx.matching = reinterpret_cast<MatchState*>(block.data());
        ctx.position = &position;
        ctx.mapDataStore = store;
        ctx.plannedRoute = &route;
        qdx_md_SetNaviContext(&ctx);
        gps.Attach(&ctx);
        EXPECT_EQ(qdx_loc_InitMatching(&ctx), 0);
        qdx_gps_ResetParser();
        fix.flags = GPS_FIX_SOURCE_OPEN;  // the source is open
        qdx_gps_BindFix(&fix, &status);
        GpsHostServices host{};
        host.sendFixToUi = [] {
            // The fix handler's matching: a fix with a fix mode is matched.
            if (current->fix.flags & 7) qdx_loc_MatchFix(&current->fix);
            current->published.push_back(current->position);
            current->states.push_back(current->ctx.matching->state);
            return 1;
        };
        qdx_gps_SetHostServices(&host);
        current = this;
    }
    ~Replay()
    {
        qdx_gps_SetHostServices(nullptr);
        qdx_gps_BindFix(nullptr, nullptr);
        qdx_md_SetNaviContext(nullptr);
        current = nullptr;
    }
    // A planned route over the chain's links first..last-1 (level 1, in driving order).
    void PlanAlong(const std::vector<DriveLink>& chain, size_t first, size_t last)
    {
        points.clear();
        for (size_t i = first; i < last && i < chain.size(); i++) {
            RoutePoint p{};
            p.link = (uint16_t)chain[i].link;
            p.flags = (1u << RP_POINT_LEVEL_SHIFT) | (chain[i].reversed ? RP_POINT_REVERSED : 0u);
            p.nodeX = chain[i].points.back().x;
            p.nodeY = chain[i].points.back().y;
            p.tile = chain[i].tile;
            points.push_back(p);
        }
        route = PlannedRoute{};
        route.present = 1;
        route.legCount = 1;
        route.legs[0].points = points.data();
        route.legs[0].startFoot = RoutePlacePoint{chain[first].points[0].x, chain[first].points[0].y};
        qdx_rp_SetLegPointCount(&route.legs[0], (int32_t)points.size());
    }
    void Feed(const std::string& text) { GpsTestFeedLines(text); }
};
Replay* Replay::current = nullptr;

struct Scenario {
    const char* name;
    DriveOptions options;
    bool leaveRoute;  // the route covers only the first half of the chain
};

struct Row {
    int32_t fixes = 0, exact = 0, onChain = 0, stale = 0;
    double largestM = 0;
    std::string gap = "-", left = "-";
};

double MetresBetween(GeoPoint a, GeoPoint b) { return qdx_geo_Distance(a.x, a.y, b.x, b.y); }

Row Evaluate(const std::vector<DriveLink>& chain, const std::vector<DriveTruth>& truth, const Replay& r,
             const Scenario& sc, size_t routeLinks)
{
    Row row;
    size_t n = std::min(truth.size(), r.published.size());
    int32_t gapEnd = -1;
    for (size_t i = 0; i < n; i++) {
        const DriveTruth& t = truth[i];
        const CurrentPosition& p = r.published[i];
        if (t.flags & DRIVE_GAP) {
            gapEnd = (int32_t)i + 1;
            continue;
        }
        if (i < 5) continue;  // matching starts on the third plausible fix
        row.fixes++;
        bool onRoad = (p.flags & LOC_POS_ON_ROAD) != 0;
        if (onRoad && p.tile == t.tile && (int16_t)p.link == t.link) row.exact++;
        for (int32_t k = std::max(0, t.chainIndex - 1); k <= std::min((int32_t)chain.size() - 1, t.chainIndex + 1); k++)
            if (onRoad && p.tile == chain[k].tile && (int16_t)p.link == chain[k].link) {
                row.onChain++;
                break;
            }
        // The distance counts where a step published; a step that refused its fix keeps the
        // previous position, counted as stale.
        if (i > 0 && std::memcmp(&p, &r.published[i - 1], sizeof p) == 0) {
            row.stale++;
            continue;
        }
        double d = qdx_drive_DistanceToLinkM(chain[t.chainIndex], GeoPoint{p.x, p.y});
        if (t.chainIndex > 0) d = std::min(d, qdx_drive_DistanceToLinkM(chain[t.chainIndex - 1], GeoPoint{p.x, p.y}));
        if (t.chainIndex + 1 < (int32_t)chain.size())
            d = std::min(d, qdx_drive_DistanceToLinkM(chain[t.chainIndex + 1], GeoPoint{p.x, p.y}));
        row.largestM = std::max(row.largestM, d);
    }
    if (gapEnd > 0) {
        // Bridged: every position published in the 20 s after the gap lies within 30 m of the
        // road driven (no jump to another place), and 10 s after the gap within 30 m of the car.
        double worst = 0;
        for (size_t i = gapEnd; i < n && i < (size_t)gapEnd + 20; i++) {
            if (std::memcmp(&r.published[i], &r.published[i - 1], sizeof r.published[i]) == 0) continue;
            GeoPoint p{r.published[i].x, r.published[i].y};
            double d = 1e9;
            for (int32_t k = std::max(0, truth[i].chainIndex - 2); k <= std::min((int32_t)chain.size() - 1, truth[i].chainIndex + 2); k++)
                d = std::min(d, qdx_drive_DistanceToLinkM(chain[k], p));
            worst = std::max(worst, d);
        }
        size_t after = std::min(n - 1, (size_t)gapEnd + 10);
        double off = MetresBetween(GeoPoint{r.published[after].x, r.published[after].y}, truth[after].at);
        char text[96];
        std::snprintf(text, sizeof text, "%s (%.0f m from the road at most, %.0f m from the car 10 s later)",
                      worst <= 30 && off <= 30 ? "yes" : "no", worst, off);
        row.gap = text;
    }
    if (sc.leaveRoute) {
        int32_t departed = -1, noticed = -1;
        for (size_t i = 0; i < n; i++) {
            if (departed < 0 && truth[i].chainIndex >= (int32_t)routeLinks) departed = (int32_t)i;
            if (departed >= 0 && qdx_loc_RouteRelation(&r.published[i]) == 3) {
                noticed = (int32_t)i;
                break;
            }
        }
        char text[64];
        if (noticed < 0) std::snprintf(text, sizeof text, "not noticed");
        else std::snprintf(text, sizeof text, "%.0f m after the turn-off (%d s)",
                           MetresBetween(truth[departed].at, truth[noticed].at), noticed - departed);
        row.left = text;
    } else {
        for (size_t i = 5; i < n; i++)
            if (qdx_loc_RouteRelation(&r.published[i]) == 3) {
                row.left = "off the route at second " + std::to_string(i);
                break;
            }
        if (row.left == "-") row.left = "stayed on the route";
    }
    return row;
}

}  // namespace

TEST(LocDrive, MonacoDrivesStayOnTheRoadsDriven)
{
    ASSERT_NE(Monaco().store, nullptr);
    const GeoPoint start = At(LonLat{7.4197, 43.7351});  // La Condamine, the densest streets
    std::vector<DriveLink> chain;
    ASSERT_EQ(qdx_drive_BuildChain(Monaco().store, start, 4000, 1, &chain), 0);
    ASSERT_GT(chain.size(), 20u);
    auto with = [](auto f) {
        DriveOptions o;
        f(o);
        return o;
    };
    const Scenario scenarios[] = {
        {"plain", with([](DriveOptions&) {}), false},
        {"noise 5 m", with([](DriveOptions& o) { o.noiseM = 5, o.seed = 3; }), false},
        {"tunnel gap 45 s", with([](DriveOptions& o) { o.gapAt = 50, o.gapSeconds = 45; }), false},
        {"drift 20 m for 25 s", with([](DriveOptions& o) { o.driftAt = 40, o.driftSeconds = 25, o.driftM = 20; }), false},
        {"U-turn at 80 s", with([](DriveOptions& o) { o.uturnAt = 80; }), false},
        {"stop 30 s at a light", with([](DriveOptions& o) { o.stopAt = 60, o.stopSeconds = 30, o.noiseM = 2; }), false},
        {"leaves the route", with([](DriveOptions&) {}), true},
    };
    std::printf("\n| scenario | fixes | on the link driven | on the road driven | steps without a new position | largest distance to the road | gap bridged | leaving the route |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Scenario& sc : scenarios) {
        std::string nmea;
        std::vector<DriveTruth> truth;
        qdx_drive_WriteNmea(chain, sc.options, &nmea, &truth);
        Replay r(Monaco().store);
        size_t routeLinks = sc.leaveRoute ? chain.size() / 2 : chain.size();
        r.PlanAlong(chain, 0, routeLinks);
        r.Feed(nmea);
        ASSERT_EQ(r.published.size(), truth.size()) << sc.name;
        Row row = Evaluate(chain, truth, r, sc, routeLinks);
        if (const char* dump = std::getenv("QDX_LOC_DRIVE_DUMP"); dump && std::string(dump) == sc.name)
            for (size_t i = 0; i < truth.size(); i++) {
                const CurrentPosition& p = r.published[i];
                std::printf("%3zu truth %d/%d idx %d flags %u | pub %d/%d on %d cls %d rel %d state %d d %.1f m\n", i,
                            truth[i].tile, truth[i].link, truth[i].chainIndex, truth[i].flags, p.tile, p.link,
                            (p.flags & LOC_POS_ON_ROAD) ? 1 : 0, qdx_loc_MatchClass(&p), qdx_loc_RouteRelation(&p),
                            r.states[i], qdx_drive_DistanceToLinkM(chain[truth[i].chainIndex], GeoPoint{p.x, p.y}));
            }
        std::printf("| %s | %d | %.0f%% | %.0f%% | %d | %.1f m | %s | %s |\n", sc.name, row.fixes, 100.0 * row.exact / row.fixes,
                    100.0 * row.onChain / row.fixes, row.stale, row.largestM, row.gap.c_str(), row.left.c_str());
        SCOPED_TRACE(sc.name);
        EXPECT_GE(row.onChain, row.fixes * 80 / 100);
        if (sc.options.driftM == 0 && sc.options.noiseM == 0) {
            EXPECT_LT(row.largestM, 15.0);
        }
        if (sc.options.gapSeconds > 0) {
            EXPECT_EQ(row.gap.substr(0, 3), "yes");
        }
        if (sc.leaveRoute) {
            EXPECT_NE(row.left, "not noticed");
        }
        if (sc.options.uturnAt >= 0) {
            // Driving the route's own roads back towards the start is driving off the route.
            const std::string off = "off the route at second ";
            ASSERT_EQ(row.left.substr(0, off.size()), off) << row.left;
            EXPECT_GE(std::stoi(row.left.substr(off.size())), sc.options.uturnAt);
        }
    }
}

TEST(LocDrive, RealLogsFarFromTheMapStaySearchingOrLostAndNeverPublishARoad)
{
    ASSERT_NE(Monaco().store, nullptr);
    const char* logs[] = {"bu353s4.log", "gp-320fw-2019-04-07-coldboot.log", "holux-gm-210.log", "magellan-ec10.log",
                          "mtk-3301.log", "myguide-3100.log", "nl2008u.log", "tn204.log"};
    for (const char* name : logs) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(QDX_SOURCE_DIR) + "/tests/positioning/data/nmea/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "missing test data";
        std::stringstream text;
        text << in.rdbuf();
        Replay r(Monaco().store);
        r.Feed(text.str());
        EXPECT_GT(r.published.size(), 0u);
        for (size_t i = 0; i < r.published.size(); i++) {
            const CurrentPosition& p = r.published[i];
            int32_t cls = qdx_loc_MatchClass(&p);
            EXPECT_TRUE(cls == LOC_CLASS_SEARCHING || cls == LOC_CLASS_LOST) << i;
            EXPECT_EQ(p.flags & LOC_POS_ON_ROAD, 0u) << i;
            EXPECT_TRUE(r.states[i] == MATCH_SEARCH || r.states[i] == MATCH_LOST) << i;
            EXPECT_GE(p.heading, 0);
            EXPECT_LT(p.heading, 360);
        }
        std::printf("%s: %zu fixes, %u matching steps, last class %d\n", name, r.published.size(),
                    qdx_loc_MatchCount(), qdx_loc_MatchClass(&r.position));
    }
}

// The drive's receiver reports a sky with it: after every second the satellite table holds
// the satellites in view with their places, and as many of them have a signal as the fix
// counts, both in the start-up table mode (signals counted from $GPGSV) and in the mode
// that takes the used ones from $GPGSA. In a tunnel gap none is heard.
TEST(LocDrive, DriveLogReportsASkyThatAgreesWithTheFixCount)
{
    ASSERT_NE(Monaco().store, nullptr);
    std::vector<DriveLink> chain;
    ASSERT_EQ(qdx_drive_BuildChain(Monaco().store, At(LonLat{7.4197, 43.7351}), 300, 1, &chain), 0);
    DriveOptions o;
    o.gapAt = 10, o.gapSeconds = 4;
    std::string nmea;
    std::vector<DriveTruth> truth;
    qdx_drive_WriteNmea(chain, o, &nmea, &truth);
    ASSERT_GT(truth.size(), 20u);
    for (int32_t mode : {5, 3}) {
        SCOPED_TRACE("table mode " + std::to_string(mode));
        GpsTestReset();
        qdx_gps_SetSatelliteTableMode(mode);
        std::istringstream in(nmea);
        std::string line;
        size_t second = 0;
        while (std::getline(in, line)) {
            while (!line.empty() && line.back() == '\r') line.pop_back();
            qdx_gps_ParseNmeaSentence(line.c_str(), (int32_t)line.size());
            if (line.size() < 6 || line.compare(3, 3, "RMC") != 0) continue;
            ASSERT_LT(second, truth.size());
            bool gap = (truth[second].flags & DRIVE_GAP) != 0;
            const SatelliteTable* t = qdx_gps_GetSatelliteTable();
            ASSERT_EQ(t->count, GPS_MAX_SATELLITES) << "second " << second;
            int heard = 0;
            for (int i = 0; i < t->count; i++) {
                const SatelliteInfo& s = t->sat[i];
                EXPECT_TRUE(s.prn >= 1 && s.prn <= 32 && s.elevation >= 0 && s.elevation <= 90 && s.azimuth >= 0 && s.azimuth < 360)
                    << "satellite " << i << " second " << second;
                for (int k = 0; k < i; k++) EXPECT_NE(s.prn, t->sat[k].prn);
                if (s.snr > 0) heard++;
            }
            EXPECT_EQ(g_sink.fix.satellites, gap ? 0 : 8) << "second " << second;
            EXPECT_EQ(heard, g_sink.fix.satellites) << "second " << second;
            EXPECT_EQ(qdx_gps_GetUsedSatelliteCount(), g_sink.fix.satellites) << "second " << second;
            second++;
        }
        EXPECT_EQ(second, truth.size());
    }
}

// A drive along given links (a planned route's) follows exactly the chain it names: the links
// of a built chain handed back with their directions give the same points in the same order,
// and a link that is no car road of the map is refused.
TEST(LocDrive, DriveAlongListedLinksRetracesTheirChain)
{
    ASSERT_NE(Monaco().store, nullptr);
    std::vector<DriveLink> built;
    ASSERT_EQ(qdx_drive_BuildChain(Monaco().store, At(LonLat{7.4215, 43.7300}), 1500, 1, &built), 0);
    bool someReversed = false;
    std::vector<DriveLinkRef> refs;
    for (const DriveLink& l : built) {
        refs.push_back(DriveLinkRef{l.tile, l.link, l.reversed});
        someReversed |= l.reversed;
    }
    ASSERT_TRUE(someReversed) << "the drive should take a link against its point order";
    std::vector<DriveLink> again;
    ASSERT_EQ(qdx_drive_ChainFromLinks(Monaco().store, refs, &again), 0);
    ASSERT_EQ(again.size(), built.size());
    for (size_t i = 0; i < built.size(); i++) {
        SCOPED_TRACE("link " + std::to_string(i));
        ASSERT_EQ(again[i].points.size(), built[i].points.size());
        EXPECT_EQ(again[i].points.front().x, built[i].points.front().x);
        EXPECT_EQ(again[i].points.front().y, built[i].points.front().y);
        EXPECT_EQ(again[i].points.back().x, built[i].points.back().x);
        EXPECT_NEAR(again[i].lengthM, built[i].lengthM, 1e-6);
    }
    refs.push_back(DriveLinkRef{built.back().tile, 32000, false});
    EXPECT_EQ(qdx_drive_ChainFromLinks(Monaco().store, refs, &again), 1);
}

// The receiver errors of the drive tool, read back through the parser: five fixes a second
// stamped in fifths of it, void fixes exactly while the car is on a tunnel's stretch, a
// multipath jump by its distance and bearing, a slow U-turn whose course turns round through
// the half circle, and a standing receiver's course that wanders while the car stands.
TEST(LocDrive, DriveToolErrorsReachTheFixesAsAReceiverSendsThem)
{
    ASSERT_NE(Monaco().store, nullptr);
    std::vector<DriveLink> chain;
    ASSERT_EQ(qdx_drive_BuildChain(Monaco().store, At(LonLat{7.4197, 43.7351}), 600, 1, &chain), 0);
    struct Read {
        std::vector<GpsFix> fixes;
        std::vector<DriveTruth> truth;
    };
    auto drive = [&](const DriveOptions& o) {
        Read r;
        std::string nmea;
        qdx_drive_WriteNmea(chain, o, &nmea, &r.truth);
        GpsTestReset();
        std::istringstream in(nmea);
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && line.back() == '\r') line.pop_back();
            qdx_gps_ParseNmeaSentence(line.c_str(), (int32_t)line.size());
            if (line.compare(3, 3, "RMC") == 0) r.fixes.push_back(g_sink.fix);
        }
        EXPECT_EQ(r.fixes.size(), r.truth.size());
        return r;
    };
    {
        SCOPED_TRACE("5 Hz with a tunnel stretch");
        DriveOptions o;
        o.rateHz = 5;
        o.gapsAlong = {{100, 160}};
        Read r = drive(o);
        ASSERT_GT(r.fixes.size(), 100u);
        int voids = 0;
        for (size_t i = 0; i < r.fixes.size(); i++) {
            EXPECT_EQ(r.truth[i].hundredths, (int32_t)(i % 5) * 20);
            EXPECT_EQ(r.truth[i].second, 8 * 3600 + (int32_t)(i / 5));
            double along = 12.0 * (double)i / 5;
            bool gap = (r.truth[i].flags & DRIVE_GAP) != 0;
            EXPECT_EQ(gap, along >= 100 && along <= 160) << i;
            EXPECT_EQ((r.fixes[i].flags & GPS_FIX_NO_POSITION) != 0, gap) << i;
            voids += gap;
        }
        EXPECT_NEAR(voids, 60 / 12.0 * 5, 1);
    }
    {
        SCOPED_TRACE("multipath");
        DriveOptions o;
        o.jumps = {{10, 3, 50, 90}};
        Read r = drive(o);
        for (size_t i = 9; i < 14; i++) {
            double east = (r.fixes[i].x - r.truth[i].at.x) * qdx_geo_Distance(0, r.truth[i].at.y, 1000, r.truth[i].at.y) / 1000;
            bool jumped = i >= 10 && i < 13;
            EXPECT_EQ((r.truth[i].flags & DRIVE_JUMP) != 0, jumped) << i;
            EXPECT_NEAR(east, jumped ? 50 : 0, 1.5) << i;
        }
    }
    {
        SCOPED_TRACE("slow U-turn and a standing receiver");
        DriveOptions o;
        o.uturnAt = 20, o.uturnRadiusM = 5, o.uturnSeconds = 8;
        o.stopAt = 5, o.stopSeconds = 6, o.standingJitter = true;
        Read r = drive(o);
        size_t first = 0;
        while (first < r.truth.size() && !(r.truth[first].flags & DRIVE_TURNING)) first++;
        ASSERT_LT(first + 9, r.fixes.size());
        int32_t before = r.fixes[first].course, after = r.fixes[first + 8].course;
        EXPECT_NEAR(std::abs(((after - before) % 360 + 540) % 360 - 180), 180, 3) << "facing back after the turn";
        EXPECT_NE(r.truth[first + 8].flags & DRIVE_BACK, 0u);
        for (size_t i = first + 1; i < first + 8; i++) {
            int32_t d = ((r.fixes[i - 1].course - r.fixes[i].course) % 360 + 360) % 360;
            EXPECT_NEAR(d, 180 / 8, 2) << "turning left, a step a second " << i;
            EXPECT_LT(MetresBetween(r.truth[i].at, r.truth[first].at), 11.0) << "within the road's width";
        }
        std::set<int32_t> courses;
        for (size_t i = 5; i < 11; i++) {
            EXPECT_NE(r.truth[i].flags & DRIVE_STOPPED, 0u);
            EXPECT_GT(r.fixes[i].speed, 0);
            EXPECT_LT(qdx_loc_FixSpeed(&r.fixes[i]), 5000) << "below the speed the jump test trusts";
            courses.insert(r.fixes[i].course);
        }
        EXPECT_GE(courses.size(), 4u) << "the course wanders";
    }
}
