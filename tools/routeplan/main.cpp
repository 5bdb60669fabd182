// qdx-routeplan: plans routes on a compiled map and prints their length, points and time.
//
//   qdx-routeplan MAP_FOLDER [--preference N] [--arena-mb N] FROM [VIA...] TO
//   qdx-routeplan MAP_FOLDER [--preference N] [--arena-mb N] --pairs FILE
//
// Points are "lat,lon" in degrees (FROM, then the via points, the destination last). A pairs
// file has one route a line: a name, then its points, separated by blanks; '#' starts a
// comment. For each route it prints the result code, the metres driven, the route points,
// the travel time and the plan time; --list also prints every route point with its road. Exit code 0, 1 when a route failed, 2 for bad input.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapdata/mdb_query.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_options.h"
#include "tools/routeplan/planner_session.h"

namespace {

// Turns "lat,lon" into a map point, which holds the longitude first. On a malformed or
// out-of-range text it returns false and leaves *p as it was.
bool ParsePoint(const std::string& s, RoutePlacePoint* p)
{
    double d[2];
    // One range serves both numbers of the list, so the narrower latitude limit is tested
    // afterwards: "95,10" passes the list check and fails on 95 > 90.
    if (!qdx_tools_DecimalList(s.c_str(), 2, -180, 180, d) || d[0] < -90 || d[0] > 90) return false;
    // Map units are 1/3600000 of a degree, so 180 degrees is 648,000,000 and fits an int32_t. The
    // cast cuts towards zero, hence the half added with the number's own sign: -1.8 units becomes
    // -2.3 and is stored as -2, where a bare cast would give -1.
    double lat = d[0], lon = d[1];
    *p = RoutePlacePoint{(int32_t)(lon * 3600000.0 + (lon < 0 ? -0.5 : 0.5)), (int32_t)(lat * 3600000.0 + (lat < 0 ? -0.5 : 0.5))};
    return true;
}

constexpr const char* TOOL = "qdx-routeplan";

// Hands rc back, so that a caller can print the text and return in one statement.
int Usage(FILE* f, int rc)
{
    std::fprintf(f,
                 "usage: qdx-routeplan MAP_FOLDER [options] FROM [VIA...] TO\n"
                 "       qdx-routeplan MAP_FOLDER [options] --pairs FILE\n"
                 "  plans a route on the compiled map in MAP_FOLDER and prints its length, points,\n"
                 "  driving time and the planner's statistics; points are lat,lon in degrees\n"
                 "  --preference N      route preference bits: 8 shortest, 1 recommended, 2 highways first,\n"
                 "                      16 least toll [8]\n"
                 "  --arena-mb N        megabytes of map memory, 1..64 [6]\n"
                 "  --pairs FILE        one route a line: NAME FROM [VIA...] TO, # starts a comment [none]\n"
                 "  --list              also print the points of each route [off]\n");
    return rc;
}

}  // namespace

// Works in three stages: the arguments or the pairs file become a list of named routes, every
// point of that list is checked, and then the map is opened once and all routes are planned in the
// same session.
int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) return Usage(stdout, 0);
    if (argc < 2) return qdx_tools_Fail(TOOL, "expected MAP_FOLDER");
    // The folder has to come first; an option in its place is refused here instead of being taken
    // for a folder name.
    if (qdx_tools_IsOptionWord(argv[1])) return qdx_tools_Fail(TOOL, std::string("unknown option ") + argv[1]);
    std::string folder = argv[1];
    uint32_t preference = 0x8, arenaMb = 6;
    std::string pairsFile;
    bool listPoints = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> routes;
    std::vector<std::string> loose;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        long long n = 0;
        if (a == "--preference" || a == "--arena-mb" || a == "--pairs") {
            if (i + 1 >= argc) return qdx_tools_Fail(TOOL, a + " needs a value");
            // Stepping i takes the value out of the loop, so it is not looked at again as an
            // option or a point.
            const char* v = argv[++i];
            if (a == "--pairs") {
                pairsFile = v;
            } else if (a == "--preference") {
                if (!qdx_tools_Number(v, 1, 0xFFFF, &n)) return qdx_tools_BadValue(TOOL, a, v, "bits of 1..0xFFFF");
                preference = (uint32_t)n;
            } else {
                if (!qdx_tools_Number(v, 1, 64, &n)) return qdx_tools_BadValue(TOOL, a, v, "megabytes, 1..64");
                arenaMb = (uint32_t)n;
            }
        } else if (a == "--list") {
            listPoints = true;
        } else if (a.rfind("--", 0) == 0) {
            return qdx_tools_Fail(TOOL, "unknown option " + a);
        } else {
            // Only words with two leading dashes are refused above, so a southern latitude such as
            // "-33.9,151.2" arrives here as a point.
            loose.push_back(a);
        }
    }
    // Routes come either from the pairs file or from the command line, where the single route gets
    // the name "route".
    if (!pairsFile.empty()) {
        std::string why;
        std::ifstream in;
        if (qdx_tools_InputFile(pairsFile, &why)) in.open(pairsFile);
        if (!in.is_open()) {
            // An empty reason means that the file passed the check but could not be opened. The
            // joined message is a temporary that lives until the end of this statement, long
            // enough for the print.
            std::fprintf(stderr, "qdx-routeplan: %s\n", why.empty() ? ("cannot read " + pairsFile).c_str() : why.c_str());
            return 2;
        }
        std::string line;
        while (std::getline(in, line)) {
            // The comment is cut off before the line is split, so '#' ends the line wherever it
            // stands, even inside a name.
            if (auto h = line.find('#'); h != std::string::npos) line.resize(h);
            std::istringstream ls(line);
            std::string name, pt;
            // Blank lines and lines holding just a comment have no name left and are skipped.
            if (!(ls >> name)) continue;
            std::vector<std::string> pts;
            while (ls >> pt) pts.push_back(pt);
            routes.push_back({name, pts});
        }
        if (routes.empty()) return qdx_tools_Fail(TOOL, pairsFile + " lists no route");
    } else {
        routes.push_back({"route", loose});
    }
    // Every point is checked before the map is opened.
    for (const auto& [name, pts] : routes) {
        if (pts.size() < 2) return qdx_tools_Fail(TOOL, name + ": expected FROM and TO as lat,lon");
        RoutePlacePoint p;
        // The message names a point by its place: of three points, index 0 is FROM, 1 is VIA and 2
        // is TO.
        for (size_t i = 0; i < pts.size(); i++)
            if (!ParsePoint(pts[i], &p))
                return qdx_tools_BadValue(TOOL, i == 0 ? "FROM" : i + 1 == pts.size() ? "TO" : "VIA", pts[i].c_str(), "lat,lon in degrees");
    }
    PlannerSession s;
    // The shift turns megabytes into bytes: 6 gives 6,291,456, and the upper limit of 64 gives
    // 67,108,864, well inside 32 bits.
    int32_t rc = qdx_rps_Open(&s, folder, arenaMb << 20);
    if (rc != 0) {
        std::fprintf(stderr, "qdx-routeplan: cannot open the map in %s (code %d)\n", folder.c_str(), (int)rc);
        return 1;
    }
    int failures = 0;
    std::printf("%-10s %8s %10s %7s %9s %9s\n", "route", "result", "metres", "points", "drive s", "plan ms");
    for (const auto& [name, pts] : routes) {
        std::vector<RoutePlacePoint> p(pts.size());
        for (size_t i = 0; i < pts.size(); i++) ParsePoint(pts[i], &p[i]);  // checked above
        auto t0 = std::chrono::steady_clock::now();
        // The start is passed apart from the rest, whose last element is the destination. The
        // check for two points above guarantees that this list is not empty.
        rc = qdx_rps_Plan(&s, p[0], std::vector<RoutePlacePoint>(p.begin() + 1, p.end()), preference);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // The route is fetched without naming the session, so everything needed from it is printed
        // in this pass, before the next plan runs.
        const PlannedRoute* r = qdx_rp_Route();
        RoutePlanStats stats;
        qdx_rp_GetPlanStats(&s.ctx, &stats);
        // A failed route is counted and the loop goes on, so one bad pair does not hide the
        // results of the others.
        if (rc != 0) failures++;
        // For a failed route the metres, points and seconds are printed as 0 without reading the
        // route; the plan time and the planner's statistics are shown either way.
        std::printf("%-10s %8d %10.0f %7d %9.0f %9.2f   tiles %u, open-list drops %u, work peak %u of %u bytes\n",
                    name.c_str(), (int)rc, rc == 0 ? qdx_rps_RouteMetres(r) : 0.0, rc == 0 ? qdx_rp_RoutePointCount(r) : 0,
                    rc == 0 ? qdx_rps_RouteSeconds(r) : 0.0, ms, stats.tilesLoaded, stats.heapDrops, stats.workPeak,
                    stats.workSize);
        // The result code is tested first, so that the route is not touched after a failed plan.
        for (int32_t l = 0; rc == 0 && listPoints && l < r->legCount; l++) {
            for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++) {
                const RoutePoint& pt = r->legs[l].points[i];
                // The size handed over is in bytes, 128 for these 64 units. The buffer starts
                // zeroed, so a lookup that writes nothing prints as an empty name.
                uint16_t name[64] = {0};
                qdx_mdb_GetRoadName(s.store, pt.tile, pt.link, name, sizeof name);
                std::string ascii;
                // Each unit outside ASCII becomes one '?', which keeps the listing plain ASCII;
                // the limit of 63 ends the loop even when no zero is found.
                for (int k = 0; k < 63 && name[k]; k++) ascii += name[k] < 128 ? (char)name[k] : '?';
                // Dividing by 3600000 undoes the scaling of ParsePoint, and Y goes first to print
                // latitude before longitude, as on the command line.
                std::printf("    leg %d point %3d: tile %d link %5u level %d %s %5u m to %.6f,%.6f  %s\n", (int)l, (int)i,
                            (int)pt.tile, pt.link, (int)qdx_rp_PointLevel(&pt), qdx_rp_PointReversed(&pt) ? "rev" : "fwd",
                            qdx_rp_PointLengthMetres(&pt), pt.nodeY / 3600000.0, pt.nodeX / 3600000.0, ascii.c_str());
            }
        }
    }
    qdx_rps_Close(&s);
    // One failed route is enough for exit code 1, whatever the others gave.
    return failures ? 1 : 0;
}
