// qdx-render: draws the compiled map to a PNG through the map view, the way a map screen
// asks for a frame (the double-size render surface, the copy onto the screen surface and
// the label overlay), for a given centre, scale, heading, view and screen size.
//
//   qdx-render --map DIR --out FILE.png [--centre LON,LAT] [--scale N] [--heading DEG]
//              [--view north|heading|3d] [--pitch DEG] [--size WxH] [--night] [--style N]
//              [--pan DX,DY] [--times N]
//              [--route LINKS] [--legs N] [--vehicle POINT] [--collect] [--junction POINT,FILE.png]
//              [--fit] [--track] [--places] [--markers] [--plan LAT,LON:LAT,LON[:...]] [--preference N]
//
// DIR is the program folder with "NAVIMAP.TLF", the style files and the fonts. --style 1 or
// 2 loads that numbered style set. --pan draws once more after moving the centre by DX, DY
// pixels (the frame is reused when the move stays inside it). --times repeats the draw and
// prints the time of each, for a quick look at speed (the benchmarks measure it properly).
// --route builds a planned route of that many real links from the road nearest the centre
// (in --legs legs) and draws it over the map; --vehicle puts the vehicle on the route at
// that route point of the first leg, with the part behind it left out; --collect draws the
// route as one line with direction arrows. --junction draws the junction view of the node
// where that route point's link ends (first leg) into a PNG of its own. --fit takes the
// centre and scale that show the whole route; --track shows a recorded track that runs
// beside the route (with a gap in the recording half way); --places stores three places
// along the route and draws them as user points; --markers publishes the route's next four
// nodes as the guidance output's maneuvers, which the map marks. --plan plans a route with
// the route planner from the first point through the others (preference 8, shortest, unless
// --preference says otherwise) and draws it in place of --route.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "tools/common/surface_png.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_query.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "guidance/gd.h"
#include "base/qdx_text.h"
#include "base/navi_context.h"
#include "mapview/md.h"
#include "routing/rp.h"
#include "positioning/loc.h"
#include "tools/render/route_demo.h"
#include "platform/qdx_plat.h"

namespace {

struct Options {
    std::string map, out;
    double lon = 7.4246, lat = 43.7384;
    int32_t scale = 10000;
    int heading = 0;
    std::string view = "north";
    int pitch = 32;
    int width = 800, height = 480;
    bool night = false;
    int style = 0;
    int panX = 0, panY = 0;
    bool pan = false;
    int times = 1;
    int routeLinks = 0, legs = 1, vehiclePoint = -1;
    std::vector<RoutePlacePoint> plan;
    uint32_t preference = 0x8;
    bool collect = false;
    int junctionPoint = -1;
    bool fit = false, track = false, places = false, markers = false;
    std::string junctionOut;
};

const char* const HELP =
    "usage: qdx-render --map DIR --out FILE.png [options]\n"
    "Draws the compiled map of a program folder to a PNG through the map view.\n"
    "\n"
    "options (default in brackets):\n"
    "  --map DIR              program folder with NAVIMAP.TLF, the style files and fonts (required)\n"
    "  --out FILE.png         the picture to write (required)\n"
    "  --centre LON,LAT       centre in degrees [7.4246,43.7384]\n"
    "  --scale N              map scale 1:N, N above 0 [10000]\n"
    "  --heading DEG          heading of the heading-up and 3D views [0]\n"
    "  --view KIND            north, heading or 3d [north]\n"
    "  --pitch DEG            pitch of the 3D view [32]\n"
    "  --size WxH             screen size, 64..2048 each [800x480]\n"
    "  --night                the night colours [off]\n"
    "  --style N              numbered style set to load, 0 for the plain one [0]\n"
    "  --pan DX,DY            draw once more after moving the centre by DX, DY pixels [none]\n"
    "  --times N              draw N times and print each time [1]\n"
    "  --route LINKS          plan a route of LINKS real links from the road nearest the centre [none]\n"
    "  --legs N               legs of that route [1]\n"
    "  --vehicle POINT        put the vehicle at that route point of the first leg [none]\n"
    "  --collect              draw the route as one line with direction arrows [off]\n"
    "  --plan LAT,LON:LAT,LON[:...]  plan with the route planner from the first point through the others,\n"
    "                         drawn in place of --route [none]\n"
    "  --preference N         the planner's route preference for --plan [8, shortest]\n"
    "  --junction POINT,FILE  the junction view at that route point into FILE (a PNG) [none]\n"
    "  --fit                  centre and scale that show the whole route [off]\n"
    "  --track                a recorded track beside the route [off]\n"
    "  --places               three stored places along the route [off]\n"
    "  --markers              the route's next four nodes as guidance markers (with --plan: the real guidance window) [off]\n"
    "  --help                 this text\n"
    "\n"
    "exit code: 0, 1 when drawing failed, 2 for bad options.\n";

// 0 on success, 2 after printing what was wrong (a bad value names its option and value).
int Fail(const std::string& why)
{
    std::fprintf(stderr, "qdx-render: %s (qdx-render --help lists the options)\n", why.c_str());
    return 2;
}

bool WholeNumber(const char* v, int lo, int hi, int* out)
{
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (!*v || *end || n < lo || n > hi) return false;
    *out = (int)n;
    return true;
}

// 0, 1 for --help (printed), or 2 after an error.
int Parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto bad = [&](const char* v, const char* expected) {
            return Fail("bad value for " + a + ": '" + v + "' (" + expected + ")");
        };
        if (a == "--help" || a == "-h") {
            std::fputs(HELP, stdout);
            return 1;
        }
        if (a == "--night" || a == "--fit" || a == "--track" || a == "--places" || a == "--markers" || a == "--collect") {
            (a == "--night" ? o->night : a == "--fit" ? o->fit : a == "--track" ? o->track : a == "--places" ? o->places
                                     : a == "--markers" ? o->markers : o->collect) = true;
            continue;
        }
        static const char* const valued[] = {"--map", "--out", "--centre", "--scale", "--heading", "--view",
                                             "--pitch", "--size", "--style", "--pan", "--times", "--route",
                                             "--legs", "--vehicle", "--junction", "--plan", "--preference"};
        bool known = false;
        for (const char* k : valued) known |= a == k;
        if (!known) return Fail("unknown option '" + a + "'");
        if (i + 1 >= argc) return Fail(a + " needs a value");
        const char* v = argv[++i];
        char tail = 0;
        int n = 0;
        if (a == "--map") o->map = v;
        else if (a == "--out") o->out = v;
        else if (a == "--centre") {
            if (std::sscanf(v, "%lf,%lf%c", &o->lon, &o->lat, &tail) != 2 || o->lon < -180 || o->lon > 180 ||
                o->lat < -90 || o->lat > 90)
                return bad(v, "LON,LAT in degrees");
        } else if (a == "--scale") {
            if (!WholeNumber(v, 1, 100000000, &n)) return bad(v, "a whole number above 0");
            o->scale = n;
        } else if (a == "--heading") {
            if (!WholeNumber(v, -360, 360, &o->heading)) return bad(v, "degrees, -360..360");
        } else if (a == "--view") {
            o->view = v;
            if (o->view != "north" && o->view != "heading" && o->view != "3d") return bad(v, "north, heading or 3d");
        } else if (a == "--pitch") {
            if (!WholeNumber(v, 0, 90, &o->pitch)) return bad(v, "degrees, 0..90");
        } else if (a == "--size") {
            if (std::sscanf(v, "%dx%d%c", &o->width, &o->height, &tail) != 2 || o->width < 64 || o->height < 64 ||
                o->width > 2048 || o->height > 2048)
                return bad(v, "WxH, 64..2048 each");
        } else if (a == "--style") {
            if (!WholeNumber(v, 0, 10, &o->style)) return bad(v, "0..10");
        } else if (a == "--pan") {
            if (std::sscanf(v, "%d,%d%c", &o->panX, &o->panY, &tail) != 2) return bad(v, "DX,DY in pixels");
            o->pan = true;
        } else if (a == "--times") {
            if (!WholeNumber(v, 1, 100000, &o->times)) return bad(v, "a whole number above 0");
        } else if (a == "--route") {
            if (!WholeNumber(v, 1, 100000, &o->routeLinks)) return bad(v, "a whole number of links above 0");
        } else if (a == "--legs") {
            if (!WholeNumber(v, 1, 11, &o->legs)) return bad(v, "1..11");
        } else if (a == "--vehicle") {
            if (!WholeNumber(v, 0, 1000000, &o->vehiclePoint)) return bad(v, "a route point number, 0 or more");
        } else if (a == "--plan") {
            // LAT,LON:LAT,LON[:...]: the start, then the targets.
            o->plan.clear();
            std::string all = v;
            size_t at = 0;
            while (at <= all.size()) {
                size_t end = all.find(':', at);
                std::string one = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
                double lat = 0, lon = 0;
                char extra = 0;
                if (std::sscanf(one.c_str(), "%lf,%lf%c", &lat, &lon, &extra) != 2 || lat < -90 || lat > 90 ||
                    lon < -180 || lon > 180)
                    return bad(v, "LAT,LON:LAT,LON[:...] in degrees");
                o->plan.push_back(RoutePlacePoint{(int32_t)std::lround(lon * 3600000.0), (int32_t)std::lround(lat * 3600000.0)});
                if (end == std::string::npos) break;
                at = end + 1;
            }
            if (o->plan.size() < 2 || o->plan.size() > 12) return bad(v, "a start and 1..11 targets");
        } else if (a == "--preference") {
            int32_t pref = 0;
            if (!WholeNumber(v, 0, 0xFFFF, &pref)) return bad(v, "a whole number");
            o->preference = (uint32_t)pref;
        } else if (a == "--junction") {
            const char* comma = std::strchr(v, ',');
            std::string point = comma ? std::string(v, comma) : std::string();
            if (!comma || !comma[1] || !WholeNumber(point.c_str(), 0, 1000000, &o->junctionPoint))
                return bad(v, "POINT,FILE.png");
            o->junctionOut = comma + 1;
        }
    }
    if (o->map.empty()) return Fail("--map DIR is required");
    if (o->out.empty()) return Fail("--out FILE.png is required");
    return 0;
}

int WritePng(const char* path, int surface)
{
    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
    return v && v->pixels && qdx_tools_WriteSurfacePng(path, v) ? 0 : 1;
}

// The stored places of the demonstration, handed to the map view the way the program's own
// records are: a count and one place by index.
AddressBook g_book;
int32_t BookCount() { return g_book.count; }
void BookPlace(int32_t i, MdUserPoint* out)
{
    const StoredPlace& p = g_book.places[i];
    *out = MdUserPoint{p.x, p.y, p.iconIndex};
}
}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (int rc = Parse(argc, argv, &o)) return rc == 1 ? 0 : rc;
    qdx_plat_SetFileRoot(o.map.c_str());

    static GfxPort port;
    qdx_gfx_AttachPort(&port);
    // What the drawing holds, let go on every way out, the error exits too.
    struct Held {
        void* block = nullptr;
        MapDataStore* store = nullptr;
        MapViewState* mv = nullptr;
        ~Held()
        {
            if (store) qdx_mdb_CloseMapData(store);
            qdx_gfx_PortShutdown();
            std::free(block);
            std::free(mv);
        }
    } held;
    qdx_gfx_SetScreen(o.width, o.height, nullptr);
    // The navigator parks the bitmap font as "NEW_QDXFONT.BIN" while a large screen uses
    // the anti-aliased set, so a folder the program has run on may hold it under that name.
    if (qdx_gfx_PortInit() != 0 && qdx_gfx_LoadBuiltinFont("\\NEW_QDXFONT.BIN") != 0)
        std::fprintf(stderr, "qdx-render: no bitmap font in %s; names are not drawn\n", o.map.c_str());

    const size_t arena = 12u << 20;
    size_t blockSize = qdx_mdb_StoreFixedSize() + arena;
    void* block = held.block = std::aligned_alloc(8, (blockSize + 7) & ~(size_t)7);
    MapDataStore* store = nullptr;
    int32_t rc = qdx_mdb_OpenMapData(block, blockSize, "\\", MDB_CHECK_ALL, &store);
    held.store = rc == MDB_OK ? store : nullptr;
    if (rc != MDB_OK) {
        std::fprintf(stderr, "qdx-render: cannot open the map in %s (code %d)\n", o.map.c_str(), rc);
        return 1;
    }

    static MapDisplayOptions display{};
    display.roadNames = 1;
    display.noGrid3D = 0;
    MapViewEnv env{};
    env.dpiX = env.dpiY = 90;
    env.screenWidth = (int16_t)o.width;
    env.screenHeight = (int16_t)o.height;
    env.renderSurface = 1;
    env.screenSurface = 2;
    env.junctionSurface = 4;
    env.dataPath = "";
    env.options = &display;
    static std::vector<uint8_t> scratch(qdx_md_GetMapViewScratchSize());
    env.scratch = scratch.data();
    static const int32_t levels[12] = {2500,   5000,   10000,   20000,   40000,    80000,
                                       200000, 500000, 1000000, 5000000, 15000000, 102400000};
    env.scaleLevelCount = 12;
    std::memcpy(env.scaleLevels, levels, sizeof(levels));
    static int32_t junctionScale = 0;
    env.junctionViewScale = &junctionScale;
    env.source = qdx_md_MapDataSource(store);
    env.store = store;
    int32_t cx = (int32_t)(o.lon * 3600000.0), cy = (int32_t)(o.lat * 3600000.0);
    static PlannedRoute route;
    static RoutePoint pool[512];
    static CurrentPosition position;
    static RouteRequest request;
    static GuidanceOutput guidanceAtStart;
    bool haveGuidance = false;
    if (!o.plan.empty()) {
        // The planner works in an engine context of its own over the same map store.
        static NaviContext ctx{};
        static RouteRequest planned{};
        static RouteAvoidItem avoid[64];
        static std::vector<uint64_t> plannerBlock(qdx_rp_StateSize() / 8 + 1);
        ctx.routePlanner = reinterpret_cast<RoutePlannerState*>(plannerBlock.data());
        ctx.mapDataStore = store;
        ctx.mapDataStoreSize = 8u << 20;
        ctx.routeRequest = &planned;
        ctx.position = &position;
        planned.avoidItems = avoid;
        qdx_md_SetNaviContext(&ctx);
        rc = qdx_rp_Init(&ctx);
        planned.start = o.plan[0];
        planned.targetCount = (int16_t)(o.plan.size() - 1);
        for (size_t i = 1; i < o.plan.size(); i++) planned.targets[i - 1] = o.plan[i];
        planned.preference = o.preference;
        if (rc == 0) rc = qdx_rp_PlanRoute(&planned);
        const PlannedRoute* r = qdx_rp_Route();
        if (rc != 0 || qdx_rp_RoutePointCount(r) > 512) {
            std::fprintf(stderr, "qdx-render: the route planner gave %d (0x%08x)\n", (int)rc, (unsigned)rc);
            return 1;
        }
        // Copied into this tool's own route record so that the options below treat it as
        // they treat a built one.
        route = *r;
        int32_t at = 0;
        for (int32_t l = 0; l < route.legCount; l++) {
            int32_t n = qdx_rp_LegPointCount(&r->legs[l]);
            std::memcpy(pool + at, r->legs[l].points, (size_t)n * sizeof(RoutePoint));
            route.legs[l].points = pool + at;
            at += n;
        }
        if (o.markers) {
            // Real guidance on the planned route: the window at the start is what the markers
            // show; a simulated drive lists every maneuver of the route on the way.
            static std::vector<uint64_t> guidanceBlock(qdx_gd_GuidanceStateSize() / 8 + 1);
            ctx.guidance = reinterpret_cast<GuidanceState*>(guidanceBlock.data());
            qdx_gd_InitGuidance(&ctx);
            qdx_gd_UpdateGuidance(1);
            guidanceAtStart = *qdx_gd_Output();
            haveGuidance = true;
            if (qdx_gd_StartSimulation() == 0) {
                GdPoint last{0, 0};
                int32_t cls = 0, rc2 = 0;
                for (int i = 0; i < 20000 && rc2 == 0; i++) {
                    rc2 = qdx_gd_StepSimulation(10, &cls);
                    const GuidanceOutput* g = qdx_gd_Output();
                    if (g->count < 1) continue;
                    const Maneuver& m = g->maneuvers[0];
                    if (m.point.x == last.x && m.point.y == last.y) continue;
                    last = m.point;
                    std::printf("maneuver: type %d sub 0x%x code %d at %.5f,%.5f %s -> %s\n", (int)m.type,
                                (unsigned)m.subType, (int)m.turnCode, m.point.x / 3600000.0, m.point.y / 3600000.0,
                                qdx_base_Utf16ToUtf8(m.nameBehind, GD_TEXT_CHARS).c_str(),
                                qdx_base_Utf16ToUtf8(m.nameAhead, GD_TEXT_CHARS).c_str());
                }
                qdx_gd_StopSimulation();
            }
        }
        qdx_rp_FreePointPool(&ctx);
        qdx_md_SetNaviContext(nullptr);
        std::printf("route: planned, %d points in %d legs\n", at, route.legCount);
    }
    if (o.routeLinks > 0 || !o.plan.empty()) {
        if (o.plan.empty()) {
            int32_t n = qdx_render_BuildRoute(store, cx, cy, o.routeLinks < 512 ? o.routeLinks : 512, o.legs, &route, pool, 512);
            std::printf("route: %d links in %d legs\n", n, route.legCount);
        }
        request.start = route.legs[0].start;
        env.plannedRoute = &route;
        env.routeRequest = &request;
        env.position = &position;
        display.reserved14 = o.collect ? 1 : 0;
        const RouteLeg& first = route.legs[0];
        if (qdx_rp_RoutePointCount(&route) > 0 && o.vehiclePoint >= 0 && o.vehiclePoint < qdx_rp_LegPointCount(&first)) {
            // On the route: at the middle of the link's first segment, the part behind left out.
            const RoutePoint& p = first.points[o.vehiclePoint];
            GeoPoint s[2000];
            int32_t k = 2000;
            k = qdx_mdb_GetRoadShape(store, p.tile, p.link, &k, s);
            if (k >= 2) {
                bool rev = qdx_rp_PointReversed(&p);
                GeoPoint a = rev ? s[k - 1] : s[0], b = rev ? s[k - 2] : s[1];
                position.x = (a.x + b.x) / 2;
                position.y = (a.y + b.y) / 2;
                position.link = p.link;
                position.tile = p.tile;
                position.flags = (1u << LOC_POS_ROUTE_SHIFT) | (rev ? 0u : LOC_POS_FORWARD) | LOC_POS_ON_ROAD;
                position.segment = (int16_t)(rev ? k - 2 : 0);  // the stored segment, as matching gives it
                display.continuousRedraw = 1;
                std::printf("vehicle: on route point %d at %d,%d\n", o.vehiclePoint, position.x, position.y);
            }
        }
    }
    static TrackStore tracks;
    if (o.track && route.legCount > 0) {
        // North of the route by about 25 m, a point per route node, with a piece missing.
        TrackRecord& t = tracks.slots[0];
        t.followed = 1;
        int32_t n = 0;
        for (int32_t i = 0; i < qdx_rp_RoutePointCount(&route) && n < TRACK_POINT_CAPACITY; i++) {
            if (i == qdx_rp_RoutePointCount(&route) / 2) t.points[n++] = TrackPoint{pool[i].nodeX, pool[i].nodeY + 36000000};
            t.points[n++] = TrackPoint{pool[i].nodeX, pool[i].nodeY + 800};
        }
        t.pointCount = (int16_t)n;
        env.records.tracks[0] = MdTrackView{&t.pointCount, &t.followed, t.points};
    }
    if (o.places && route.legCount > 0) {
        int32_t n = qdx_rp_RoutePointCount(&route);
        for (int32_t i = 0; i < 3; i++) {
            const RoutePoint& p = pool[(n - 1) * (i + 1) / 4];
            g_book.places[i].x = p.nodeX + 300;
            g_book.places[i].y = p.nodeY - 300;
        }
        g_book.count = 3;
        env.records.placeCount = BookCount;
        env.records.placeAt = BookPlace;
        // The route's start and destination as the settings record keeps them.
        static NaviParamRecord params;
        params.start = RouteWaypoint{route.legs[0].start.x, route.legs[0].start.y, {}, 1};
        const RouteLeg& last = route.legs[route.legCount - 1];
        params.destination = RouteWaypoint{last.end.x, last.end.y, {}, 1};
        for (int32_t l = 1; l < route.legCount && l <= 3; l++)
            params.viaPoints[l - 1] = RouteWaypoint{route.legs[l].start.x, route.legs[l].start.y, {}, 1};
        env.records.routeStart = &params.start;
        env.records.routeDestination = &params.destination;
        env.records.routeVias = params.viaPoints;
    }
    static GuidanceOutput guidance;
    if (o.markers && haveGuidance) {
        guidance = guidanceAtStart;
        env.guidance = &guidance;
        std::printf("guidance: %d maneuvers marked\n", guidance.count);
    } else if (o.markers && route.legCount > 0) {
        // The next four nodes of the first leg as a turn, a road entered, a road left and a
        // through junction, the way guidance publishes its window of maneuvers.
        const RouteLeg& leg = route.legs[0];
        static const int32_t types[4] = {0, 4, 5, 13};
        int32_t n = qdx_rp_LegPointCount(&leg);
        guidance = GuidanceOutput{};
        for (int32_t i = 0; i < 4 && i + 1 < n; i++) {
            Maneuver& m = guidance.maneuvers[guidance.count++];
            m.node = leg.points[i + 1].node;
            m.type = types[i];
            m.subType = types[i] == 13 ? 0x8004 : 0;
            m.point = GdPoint{leg.points[i + 1].nodeX, leg.points[i + 1].nodeY};
            m.distance = 100 * (i + 1);
        }
        env.guidance = &guidance;
        std::printf("guidance: %d maneuvers marked\n", guidance.count);
    }
    // The program's start-up registers the area fill hook; the demonstration does the same.
    env.areaHook = qdx_md_DrawIconCallback;
    MapViewState* mv = held.mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
    qdx_md_MapViewInitEnv(mv, &env);
    if (o.fit && route.legCount > 0 && qdx_md_GetRouteBounds(&cx, &cy, &o.scale))
        std::printf("zoom to fit: centre %d,%d scale 1:%d\n", cx, cy, o.scale);
    if (o.style > 0) {
        std::string sym = o.map + "/wendmarknavisymbol_" + std::to_string(o.style) + ".dll";
        std::string ren = o.map + "/wendmarknavirender_" + std::to_string(o.style) + ".dll";
        if (qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()) != 0)
            std::fprintf(stderr, "qdx-render: style set %d refused; the built-in set is in force\n", o.style);
    }
    qdx_md_SetColorScheme(o.night ? 1 : 0);
    bool is3D = o.view == "3d";
    qdx_md_Set3DViewParam(200);
    qdx_md_Set3DMode(is3D ? 1 : 0, o.pitch);

    MapViewport vp{};
    vp.left = 0;
    vp.top = 0;
    vp.right = o.width - 1;
    vp.bottom = o.height - 1;
    vp.anchorX = o.width / 2;
    // The 3D map screens show the vehicle lower, with more of the road ahead.
    vp.anchorY = is3D ? (o.height * 3) / 4 : o.height / 2;
    vp.scale = o.scale;
    vp.heading = (int16_t)(o.view == "north" ? 0 : o.heading);
    for (int i = 0; i < (o.times > 0 ? o.times : 1); i++) {
        vp.force = (int16_t)(o.times > 1 ? 1 : 0);
        auto t0 = std::chrono::steady_clock::now();
        rc = qdx_md_DrawMap(cx, cy, vp);
        auto t1 = std::chrono::steady_clock::now();
        if (o.times > 1)
            std::printf("draw %d: %.2f ms\n", i, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    if (rc == 0 && o.pan) {
        int32_t dx = o.panX * mv->mainView.unitsPerPixelX, dy = o.panY * mv->mainView.unitsPerPixelY;
        uint32_t before = mv->framesRendered;
        vp.force = 0;
        rc = qdx_md_DrawMap(cx + dx, cy - dy, vp);
        std::printf("pan by %d,%d px: %s\n", o.panX, o.panY, mv->framesRendered == before ? "frame reused" : "new frame");
    }
    if (rc != 0) {
        std::fprintf(stderr, "qdx-render: the draw returned 0x%08X\n", (unsigned)rc);
        return 1;
    }
    std::printf("%s: %dx%d, scale 1:%d, heading %d, view %s, %d point and %d road labels\n", o.out.c_str(), o.width,
                o.height, o.scale, vp.heading, o.view.c_str(), mv->labelCount[0], mv->labelCount[1]);
    if (o.places) {
        // The map screens draw the user points over the copied map in the screen's view.
        ViewportRecord rec = qdx_md_MakeViewportRecord(vp.left, vp.top, vp.right, vp.bottom, vp.anchorX, vp.anchorY);
        ViewTransform sv{};
        qdx_md_SetupView(cx, cy, &rec, vp.scale, vp.heading, is3D ? 1 : 0, o.pitch, &sv, nullptr);
        MdRect geo{sv.geoMinX, sv.geoMinY, sv.geoMaxX, sv.geoMaxY}, scr{vp.left, vp.top, vp.right, vp.bottom};
        qdx_md_DrawUserPoints(&sv, &geo, &scr, 0, 0, 2);
        qdx_md_DrawRouteMarkers(&sv, &geo, 0, 0, 2);
    }
    int w = WritePng(o.out.c_str(), 2);
    if (w == 0 && !o.junctionOut.empty() && route.legCount > 0 && o.junctionPoint >= 0 &&
        o.junctionPoint < qdx_rp_LegPointCount(&route.legs[0])) {
        // The junction view of the node where the route point's link ends, approached along
        // the link's last segment.
        const RoutePoint& p = route.legs[0].points[o.junctionPoint];
        GeoPoint s[2000];
        int32_t k = 2000;
        k = qdx_mdb_GetRoadShape(store, p.tile, p.link, &k, s);
        if (k < 2) k = 0;  // no shape to approach along: no junction view
        bool rev = qdx_rp_PointReversed(&p);
        GeoPoint a = k < 2 ? GeoPoint{} : rev ? s[1] : s[k - 2], b = k < 2 ? GeoPoint{} : rev ? s[0] : s[k - 1];
        JunctionViewInput in{};
        in.node = p.node;
        in.x = p.nodeX;
        in.y = p.nodeY;
        in.approachAngle = (int32_t)std::lround(std::atan2((double)(b.y - a.y), (double)(b.x - a.x)) * 180.0 / 3.14159265359);
        if (in.approachAngle < 0) in.approachAngle += 360;
        in.leg = 0;
        in.point = o.junctionPoint;
        const RasterView* jv = qdx_gfx_SurfaceRecord(4);
        int jw = jv ? jv->width : o.width, jh = jv ? jv->height : o.height;
        ViewportRecord jr = qdx_md_MakeViewportRecord(0, 0, jw - 1, jh - 1, jw / 2, jh / 2);
        int32_t jrc = k >= 2 ? qdx_md_DrawJunctionView(&in, &jr, 1, 4) : -1;
        std::printf("junction view of node %d (approach %d degrees): %d, %dx%d\n", p.node, in.approachAngle, jrc, jw, jh);
        if (jrc == 0) w = WritePng(o.junctionOut.c_str(), 4);
    }
    return w;
}
