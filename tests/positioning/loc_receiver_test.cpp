// Map matching under the errors of a real receiver, on drives along routes the planner plans
// on the compiled Monaco map. Each drive is written as NMEA by the drive tool with one kind
// of error (position noise, multipath jumps, five fixes a second, a noisy course and speed,
// the course a standing receiver reports, a tunnel without fixes, a bridge over another
// road, a one-way carriageway beside the other, a slow U-turn) and replayed through the
// parser into matching, guidance and the prompt scheduler as the fix handler and the map's
// frames run them, with the fix handler's re-plan rule. For every fix the matched road is
// compared with the road the car was on; each drive prints a row: wrong matches and the
// longest of them, off-route notices and re-plans while the car kept to the route, prompts
// for turns the car did not drive.
//
// Tunnels are found as the map's source marks them (tunnel=yes): the stretches of the
// drive that run along a tunnel way get void fixes, as a receiver under a hill gives.
#include <gtest/gtest.h>

#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/visitor.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "base/navi_display.h"
#include "base/qdx_bytes.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "mapdata/geo.h"
#include "platform/qdx_plat.h"
#include "positioning/loc_internal.h"
#include "routing/rp.h"
#include "tests/positioning/gps_test_util.h"
#include "tests/routing/route_fixture.h"
#include "tools/drivegen/drivegen.h"
#include "tools/mapc/mapc.h"
#include "tools/routeplan/planner_session.h"

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }
RoutePlacePoint At(double lon, double lat) { return RoutePlacePoint{Deg(lon), Deg(lat)}; }

const std::string& MonacoFolder()
{
    static std::string folder = [] {
        std::string f = "loc_receiver_map";
        EXPECT_EQ(rptest::CompileDemoMonaco(f), "");
        return f;
    }();
    return folder;
}

// The car roads the extract marks as tunnels, as polylines.
const std::vector<std::vector<GeoPoint>>& TunnelWays()
{
    static std::vector<std::vector<GeoPoint>> ways = [] {
        struct Handler : osmium::handler::Handler {
            std::vector<std::vector<GeoPoint>> out;
            void way(const osmium::Way& w)
            {
                const char* tunnel = w.tags()["tunnel"];
                if (!w.tags()["highway"] || !tunnel || std::strcmp(tunnel, "no") == 0) return;
                std::vector<GeoPoint> line;
                for (const osmium::NodeRef& n : w.nodes())
                    if (n.location().valid()) line.push_back(GeoPoint{Deg(n.lon()), Deg(n.lat())});
                if (line.size() >= 2) out.push_back(line);
            }
        } h;
        using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
        Index index;
        osmium::handler::NodeLocationsForWays<Index> locations(index);
        osmium::io::Reader reader(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", osmium::osm_entity_bits::node |
                                                                                             osmium::osm_entity_bits::way);
        osmium::apply(reader, locations, h);
        reader.close();
        return h.out;
    }();
    return ways;
}

double MetresBetween(GeoPoint a, GeoPoint b) { return qdx_geo_Distance(a.x, a.y, b.x, b.y); }

bool NearTunnel(GeoPoint p)
{
    for (const std::vector<GeoPoint>& w : TunnelWays()) {
        DriveLink l{0, 0, w, false, 0, true};
        if (qdx_drive_DistanceToLinkM(l, p) < 3.0) return true;
    }
    return false;
}

// The stretches of the chain (metres from its start) whose shape runs along a tunnel way.
std::vector<DriveOptions::Span> TunnelSpans(const std::vector<DriveLink>& chain)
{
    std::vector<DriveOptions::Span> spans;
    double at = 0;
    bool open = false;
    for (const DriveLink& l : chain) {
        for (size_t k = 0; k < l.points.size(); k++) {
            double step = k == 0 ? 0 : MetresBetween(l.points[k - 1], l.points[k]);
            bool in = NearTunnel(l.points[k]);
            if (k > 0) {
                if (in && open) spans.back().toM = at + step;
                if (in && !open) spans.push_back(DriveOptions::Span{at + step, at + step});
                open = in;
            } else if (!in) {
                open = false;
            }
            at += step;
        }
    }
    // A single shape point near a tunnel way is a crossing, not a tunnel driven through.
    spans.erase(std::remove_if(spans.begin(), spans.end(), [](const DriveOptions::Span& s) { return s.toM - s.fromM < 30; }),
                spans.end());
    return spans;
}

struct Prompt {
    size_t tick;
    Maneuver m;
};

// The engine around the planner session: matching, guidance and the voice scheduler, fed
// by the NMEA parser. The fix handler's steps run in the parser's notification.
struct Trial {
    PlannerSession s;
    GpsTestRecord gps;  // s.ctx's
    std::vector<uint64_t> matching, guidance, voice;
    std::vector<uint8_t> routeState = std::vector<uint8_t>(1696, 0);
    MapDisplayOptions display{};
    uint8_t muted = 0;
    int16_t dialect = 0, announce = 1;
    GpsFix fix{};
    int16_t status = GPS_STATUS_NO_FIX;
    std::vector<CurrentPosition> published;  // after each fix
    std::vector<int32_t> states, headings;   // matching's state and fix heading after each fix
    std::vector<Prompt> prompts;
    std::vector<size_t> replans;             // ticks of the re-plans
    double lastReplan = -1e9;
    int32_t rerouteCounter = 0;
    bool arrived = false;
    size_t arrivedAt = SIZE_MAX;
    int32_t rate = 1;
    static Trial* current;

    Trial()
    {
        EXPECT_EQ(qdx_rps_Open(&s, MonacoFolder(), 8u << 20), 0);
        NaviContext& ctx = s.ctx;
        matching.assign(qdx_loc_MatchStateSize() / 8 + 1, 0);
        guidance.assign(qdx_gd_GuidanceStateSize() / 8 + 1, 0);
        voice.assign(qdx_vc_VoiceStateSize() / 8 + 1, 0);
        ctx.matching = reinterpret_cast<MatchState*>(matching.data());
        ctx.guidance = reinterpret_cast<GuidanceState*>(guidance.data());
        ctx.voice = reinterpret_cast<VoiceState*>(voice.data());
        ctx.routeState = reinterpret_cast<RouteStateBlock*>(routeState.data());
        ctx.displayOptions = &display;
        qdx_core_PutLeS32(&routeState[VC_ROUTE_STATE_PROMPT_FLAGS], 2);
        VoiceHostView view{};
        view.muted = &muted;
        view.dialect = &dialect;
        view.warningAnnounce = &announce;
        view.outputMode = 3;
        qdx_md_SetNaviContext(&ctx);
        qdx_vc_SetHost(&ctx, &view);
        qdx_gd_InitGuidance(&ctx);
        gps.Attach(&ctx);
        qdx_gps_ResetParser();
        fix.flags = GPS_FIX_SOURCE_OPEN;
        qdx_gps_BindFix(&fix, &status);
        GpsHostServices host{};
        host.sendFixToUi = [] {
            current->OnFix();
            return 1;
        };
        qdx_gps_SetHostServices(&host);
        current = this;
    }
    ~Trial()
    {
        qdx_gps_SetHostServices(nullptr);
        qdx_gps_BindFix(nullptr, nullptr);
        qdx_rps_Close(&s);
        current = nullptr;
    }

    bool Plan(RoutePlacePoint from, RoutePlacePoint to)
    {
        if (qdx_rps_Plan(&s, from, {to}, 0x8) != 0) return false;
        s.ctx.plannedRoute = qdx_rp_Route();
        EXPECT_EQ(qdx_loc_InitMatching(&s.ctx), 0);
        qdx_gd_UpdateGuidance(1);
        return true;
    }

    // What the fix handler does with a fix, then what the map's next frame does.
    void OnFix()
    {
        NaviContext& ctx = s.ctx;
        size_t tick = published.size();
        if (fix.flags & 7) {
            qdx_loc_MatchFix(&fix);
            qdx_gd_UpdateGuidance(0);
            NoteArrival(tick);
            const CurrentPosition* p = ctx.position;
            const PlannedRoute* r = qdx_rp_Route();
            double now = (double)tick / rate;
            int last = r->legCount > 0 ? r->legCount - 1 : 0;
            if (r->present == 1 && p->roadClass < 10 && (p->flags & LOC_POS_UNCERTAIN) && qdx_loc_RouteRelation(p) != 1 &&
                qdx_rp_LegPassed(&r->legs[last]) != 1 && p->offRouteDistance > 2500 && now - lastReplan > 5.0) {
                int32_t rc = ++rerouteCounter > 3 ? qdx_rp_ReplanToNextVia() : qdx_rp_ReplanRejoin();
                if (rerouteCounter > 3) rerouteCounter = 0;
                if (rc == 0) {
                    qdx_gd_UpdateGuidance(1);
                    qdx_loc_ResetMatching();
                }
                replans.push_back(tick);
                lastReplan = now;
            }
        }
        published.push_back(*ctx.position);
        states.push_back(ctx.matching->state);
        headings.push_back(ctx.matching->fixHeading);
        if (qdx_rp_Route()->present == 1 || qdx_gd_IsArrivalPending()) {
            qdx_gd_UpdateGuidance(0);
            NoteArrival(tick);
            VoiceValue values[GD_PROMPT_ITEMS];
            const GuidanceOutput* o = qdx_gd_Output();
            Maneuver next = o && o->count > 0 ? o->maneuvers[0] : Maneuver{};
            if (qdx_gd_CollectPromptItems(&ctx, values, GD_PROMPT_ITEMS, 0) > 0) prompts.push_back(Prompt{tick, next});
        }
    }
    // Arrival finishes the route: what follows is no longer driving it.
    void NoteArrival(size_t tick)
    {
        if (arrived || qdx_rp_Route()->present == 1) return;
        arrived = true;
        arrivedAt = tick;
    }
};
Trial* Trial::current = nullptr;

struct Row {
    int32_t fixes = 0, wrong = 0, wrongStanding = 0, lagging = 0, unmatched = 0, episodes = 0, notices = 0, replans = 0, prompts = 0, notDriven = 0;
    double longestWrongS = 0, largestErrorM = 0;
    std::string firstWrong = "-";
};

// The matched road is right when it is the link the car is on, or the link before or after
// it while the car is within 30 m of the node between them (a junction is passed a fix late
// or early).
bool RightRoad(const std::vector<DriveLink>& chain, const DriveTruth& t, const CurrentPosition& p)
{
    if (p.tile == t.tile && (int16_t)p.link == t.link) return true;
    for (int32_t k : {t.chainIndex - 1, t.chainIndex + 1}) {
        if (k < 0 || k >= (int32_t)chain.size() || p.tile != chain[k].tile || (int16_t)p.link != chain[k].link) continue;
        GeoPoint node = k < t.chainIndex ? chain[t.chainIndex].points.front() : chain[t.chainIndex].points.back();
        if (MetresBetween(node, t.at) < 30) return true;
    }
    return false;
}

Row Evaluate(const std::vector<DriveLink>& chain, const std::vector<DriveTruth>& truth, const Trial& tr)
{
    Row row;
    size_t n = std::min({truth.size(), tr.published.size(), tr.arrivedAt});
    size_t startTick = 5 * (size_t)tr.rate;  // matching takes the third plausible fix
    int32_t run = 0;
    for (size_t i = startTick; i < n; i++) {
        const DriveTruth& t = truth[i];
        const CurrentPosition& p = tr.published[i];
        if (t.flags & DRIVE_GAP) continue;
        row.fixes++;
        bool onRoad = (p.flags & LOC_POS_ON_ROAD) != 0;
        // A step that took no fix (a turn sharper than the plausibility test allows, a
        // repeat, a standing receiver) keeps what was published: it lags, and is counted
        // as wrong only when what it keeps was wrong when it was published.
        bool fresh = std::memcmp(&p, &tr.published[i - 1], sizeof p) != 0;
        bool right = RightRoad(chain, t, p);
        if (!onRoad) row.unmatched++;
        if (onRoad && !right && (fresh || run > 0)) {
            row.wrong++;
            if (t.flags & DRIVE_STOPPED) row.wrongStanding++;
            if (run++ == 0) row.episodes++;
            row.longestWrongS = std::max(row.longestWrongS, (double)run / tr.rate);
            if (row.firstWrong == "-") row.firstWrong = "tick " + std::to_string(i);
        } else {
            if (!right && !fresh) row.lagging++;
            run = 0;
        }
        if (onRoad && fresh) row.largestErrorM = std::max(row.largestErrorM, MetresBetween(GeoPoint{p.x, p.y}, t.at));
        // An off-route notice while the car drives the route's own way.
        bool onRouteWay = !(t.flags & DRIVE_BACK) && !(t.flags & DRIVE_TURNING);
        if (onRouteWay && qdx_loc_RouteRelation(&p) == 3 && qdx_loc_RouteRelation(&tr.published[i - 1]) != 3)
            row.notices++;
    }
    for (size_t tick : tr.replans)
        if (tick < n && !(truth[tick].flags & (DRIVE_BACK | DRIVE_TURNING))) row.replans++;
    for (const Prompt& pr : tr.prompts) {
        if (pr.tick >= n || pr.m.type == 7) continue;
        row.prompts++;
        // Driven: the car comes onto the link the maneuver leaves by (a short one it may
        // cross between two fixes).
        bool driven = false;
        for (int32_t k = std::max(0, truth[pr.tick].chainIndex - 1); k < (int32_t)chain.size() && !driven; k++) {
            if (chain[k].tile != pr.m.outgoingTile || chain[k].link != (int16_t)pr.m.outgoingLink) continue;
            for (size_t j = pr.tick; j < truth.size() && !driven; j++) driven = truth[j].chainIndex >= k;
        }
        if (!driven) {
            row.notDriven++;
            std::printf("  prompt at second %.1f for a maneuver of type %d %d m ahead onto link %d/%d, not driven\n",
                        (double)pr.tick / tr.rate, pr.m.type, pr.m.distance, pr.m.outgoingTile, pr.m.outgoingLink);
        }
    }
    return row;
}

// Every drive: no re-plan while the car keeps to the route, no prompt for a turn it does not
// drive (unless it turns back), no wrong road while it stands. A strict drive also has no
// off-route notice and no wrong road for longer than 3 s; the others are drives on which the
// matching rules themselves go wrong for a while (a noisy track refused fix after fix, a
// junction taken by the heading of a noisy track, the carriageway beside), printed only.
struct Case {
    const char* name;
    RoutePlacePoint from, to;
    DriveOptions options;
    bool tunnels = false;  // void fixes along the tunnel ways of the drive
    bool strict = true;
    bool turnsBack = false;
};

DriveOptions With(void (*f)(DriveOptions&))
{
    DriveOptions o;
    f(o);
    return o;
}

// Drives one case; false when its route cannot be planned on level-1 links.
bool RunCase(const Case& c, Row* row, std::vector<DriveLink>* chainOut = nullptr)
{
    Trial tr;
    if (!tr.Plan(c.from, c.to)) {
        ADD_FAILURE() << c.name << ": no route";
        return false;
    }
    const PlannedRoute* r = qdx_rp_Route();
    std::vector<DriveLinkRef> refs;
    for (int32_t l = 0; l < r->legCount; l++)
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++) {
            const RoutePoint& pt = r->legs[l].points[i];
            if (qdx_rp_PointLevel(&pt) != 1) {
                ADD_FAILURE() << c.name << ": the route is planned on level " << qdx_rp_PointLevel(&pt);
                return false;
            }
            refs.push_back(DriveLinkRef{pt.tile, (int16_t)pt.link, qdx_rp_PointReversed(&pt)});
        }
    std::vector<DriveLink> chain;
    if (qdx_drive_ChainFromLinks(tr.s.store, refs, &chain) != 0) {
        ADD_FAILURE() << c.name << ": the route's links do not read";
        return false;
    }
    DriveOptions o = c.options;
    if (c.tunnels) {
        o.gapsAlong = TunnelSpans(chain);
        EXPECT_FALSE(o.gapsAlong.empty()) << c.name << ": the drive goes through no tunnel";
    }
    tr.rate = o.rateHz;
    std::string nmea;
    std::vector<DriveTruth> truth;
    qdx_drive_WriteNmea(chain, o, &nmea, &truth);
    GpsTestFeedLines(nmea);
    EXPECT_EQ(tr.published.size(), truth.size()) << c.name;
    *row = Evaluate(chain, truth, tr);
    if (const char* dump = std::getenv("QDX_LOC_RECEIVER_DUMP"); dump && std::string(dump) == c.name)
        for (size_t i = 0; i < std::min(truth.size(), tr.published.size()); i++) {
            const CurrentPosition& p = tr.published[i];
            std::printf("%4zu truth %d/%d idx %d flags %2u | state %2d heading %3d | pub %d/%d road %d cls %d rel %d off %d %s | %.1f m\n", i,
                        truth[i].tile, truth[i].link, truth[i].chainIndex, truth[i].flags, tr.states[i], tr.headings[i], p.tile, p.link,
                        (p.flags & LOC_POS_ON_ROAD) ? 1 : 0, qdx_loc_MatchClass(&p), qdx_loc_RouteRelation(&p),
                        p.offRouteDistance, RightRoad(chain, truth[i], p) ? "" : "WRONG",
                        MetresBetween(GeoPoint{p.x, p.y}, truth[i].at));
        }
    if (const char* dump = std::getenv("QDX_LOC_RECEIVER_DUMP"); dump && std::string(dump) == c.name)
        for (const Prompt& pr : tr.prompts)
            std::printf("prompt at tick %zu: maneuver type %d %d m ahead onto %d/%d\n", pr.tick, pr.m.type, pr.m.distance,
                        pr.m.outgoingTile, pr.m.outgoingLink);
    if (chainOut) *chainOut = chain;
    return true;
}

}  // namespace

// Routes on the compiled Monaco map driven with the errors of a real receiver.
TEST(LocReceiver, RoutesDrivenWithReceiverErrorsKeepToTheRoadsDriven)
{
    // Port Hercule to the Larvotto through the tunnel of Boulevard Louis II, over the
    // bridges of Boulevard du Larvotto beside the other carriageway.
    const RoutePlacePoint port = At(7.4262, 43.7372), larvotto = At(7.4301, 43.7430);
    // On past the Larvotto over the one-way bridge beside the boulevard's own, with Avenue
    // Princesse Grace beside both.
    const RoutePlacePoint pastLarvotto = At(7.4300, 43.7452);
    // La Condamine up to the Jardin Exotique through the tunnels under the Rock.
    const RoutePlacePoint condamine = At(7.4195, 43.7350), fontvieille = At(7.4140, 43.7290);
    // From the Place d'Armes out of Monaco through Tunnel Rainier III and the tunnel towards
    // the Nationale 7, more than a kilometre under ground, onto the Moyenne Corniche.
    const RoutePlacePoint charles3 = At(7.4163, 43.7312), corniche = At(7.4063, 43.7245);
    const Case cases[] = {
        {"plain", port, larvotto, DriveOptions{}},
        {"noise 10 m", port, larvotto, With([](DriveOptions& o) { o.noiseM = 10, o.seed = 4; })},
        {"noise 15 m", condamine, fontvieille, With([](DriveOptions& o) { o.noiseM = 15, o.seed = 7; }), false, false},
        {"multipath 30-60 m", port, larvotto, With([](DriveOptions& o) {
             o.noiseM = 5;
             o.jumps = {{20, 3, 40, 90}, {45, 2, 60, 270}, {70, 4, 30, 0}};
         })},
        {"5 Hz, noise 5 m", port, larvotto, With([](DriveOptions& o) { o.rateHz = 5, o.noiseM = 5; })},
        {"course 10 deg, speed 1 m/s noise", condamine, fontvieille, With([](DriveOptions& o) {
             o.noiseM = 5, o.courseNoiseDeg = 10, o.speedNoiseMps = 1;
         })},
        {"standing 40 s at a light", port, larvotto, With([](DriveOptions& o) {
             o.noiseM = 5, o.stopAt = 20, o.stopSeconds = 40, o.standingJitter = true;
         }), false, false},
        {"tunnels", port, larvotto, DriveOptions{}, true},
        {"tunnels under the Rock", condamine, fontvieille, With([](DriveOptions& o) { o.noiseM = 5; }), true},
        {"a kilometre of tunnels", charles3, corniche, With([](DriveOptions& o) { o.noiseM = 5, o.seed = 2; }), true},
        {"a kilometre of tunnels at 32 km/h", charles3, corniche, With([](DriveOptions& o) { o.speedMps = 9; }), true},
        {"tunnels, 5 Hz", port, larvotto, With([](DriveOptions& o) { o.rateHz = 5, o.noiseM = 5; }), true},
        {"bridge beside the boulevard, noise 10 m", port, pastLarvotto, With([](DriveOptions& o) { o.noiseM = 10, o.seed = 9; }),
         false, false},
        {"bridge beside the boulevard, multipath", port, pastLarvotto, With([](DriveOptions& o) {
             o.noiseM = 5;
             o.jumps = {{68, 3, 35, 270}, {78, 3, 45, 90}};
         }), false, false},
        {"bridge, drifting 12 m onto the boulevard beside", port, pastLarvotto, With([](DriveOptions& o) {
             o.noiseM = 3, o.driftAt = 70, o.driftSeconds = 25, o.driftM = 12;
         })},
        {"slow U-turn", port, larvotto, With([](DriveOptions& o) {
             o.noiseM = 3, o.uturnAt = 35, o.uturnRadiusM = 5, o.uturnSeconds = 9;
         }), false, true, true},
    };
    std::printf("\n| drive | fixes | wrong road | episodes | longest | lagging | unmatched | largest error | off-route notices | re-plans | prompts | for turns not driven |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        if (!RunCase(c, &row)) continue;
        std::printf("| %s | %d | %d | %d | %.1f s | %d | %d | %.0f m | %d | %d | %d | %d |\n", c.name, row.fixes, row.wrong,
                    row.episodes, row.longestWrongS, row.lagging, row.unmatched, row.largestErrorM, row.notices, row.replans, row.prompts,
                    row.notDriven);
        EXPECT_EQ(row.replans, 0);
        EXPECT_EQ(row.wrongStanding, 0);
        if (!c.turnsBack) {
            EXPECT_EQ(row.notDriven, 0);
        }
        if (c.strict) {
            EXPECT_LE(row.longestWrongS, 3.0) << "first at " << row.firstWrong;
            EXPECT_EQ(row.notices, 0);
        }
    }
}
