// qdx-routeplan: plans routes on a compiled map and prints their length, points and time.
//
//   qdx-routeplan MAP_FOLDER [--preference N] [--arena-mb N] FROM TO [VIA...]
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
#include "tools/routeplan/planner_session.h"

namespace {

bool ParsePoint(const std::string& s, RoutePlacePoint* p)
{
    double lat, lon;
    char comma;
    std::istringstream in(s);
    if (!(in >> lat >> comma >> lon) || comma != ',') return false;
    *p = RoutePlacePoint{(int32_t)(lon * 3600000.0 + (lon < 0 ? -0.5 : 0.5)), (int32_t)(lat * 3600000.0 + (lat < 0 ? -0.5 : 0.5))};
    return true;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: qdx-routeplan MAP_FOLDER [--preference N] [--arena-mb N] FROM TO [VIA...]\n"
                 "       qdx-routeplan MAP_FOLDER [--preference N] [--arena-mb N] --pairs FILE\n"
                 "points are lat,lon in degrees; preference 8 shortest (default), 1 fastest; --list prints the points\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help")) return argc < 2 ? Usage() : (Usage(), 0);
    std::string folder = argv[1];
    uint32_t preference = 0x8, arenaMb = 6;
    std::string pairsFile;
    bool listPoints = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> routes;
    std::vector<std::string> loose;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--preference" && i + 1 < argc) preference = (uint32_t)std::strtoul(argv[++i], nullptr, 0);
        else if (a == "--arena-mb" && i + 1 < argc) arenaMb = (uint32_t)std::strtoul(argv[++i], nullptr, 0);
        else if (a == "--pairs" && i + 1 < argc) pairsFile = argv[++i];
        else if (a == "--list") listPoints = true;
        else if (a.rfind("--", 0) == 0) return Usage();
        else loose.push_back(a);
    }
    if (!pairsFile.empty()) {
        std::ifstream in(pairsFile);
        if (!in) {
            std::fprintf(stderr, "qdx-routeplan: cannot read %s\n", pairsFile.c_str());
            return 2;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (auto h = line.find('#'); h != std::string::npos) line.resize(h);
            std::istringstream ls(line);
            std::string name, pt;
            if (!(ls >> name)) continue;
            std::vector<std::string> pts;
            while (ls >> pt) pts.push_back(pt);
            routes.push_back({name, pts});
        }
    } else {
        routes.push_back({"route", loose});
    }
    if (arenaMb < 1 || arenaMb > 64) return Usage();
    PlannerSession s;
    int32_t rc = qdx_rps_Open(&s, folder, arenaMb << 20);
    if (rc != 0) {
        std::fprintf(stderr, "qdx-routeplan: cannot open the map in %s (code %d)\n", folder.c_str(), (int)rc);
        return 1;
    }
    int failures = 0;
    std::printf("%-10s %8s %10s %7s %9s %9s\n", "route", "result", "metres", "points", "drive s", "plan ms");
    for (const auto& [name, pts] : routes) {
        std::vector<RoutePlacePoint> p(pts.size());
        bool ok = pts.size() >= 2;
        for (size_t i = 0; ok && i < pts.size(); i++) ok = ParsePoint(pts[i], &p[i]);
        if (!ok) {
            std::fprintf(stderr, "qdx-routeplan: %s: give at least two points as lat,lon\n", name.c_str());
            qdx_rps_Close(&s);
            return 2;
        }
        auto t0 = std::chrono::steady_clock::now();
        rc = qdx_rps_Plan(&s, p[0], std::vector<RoutePlacePoint>(p.begin() + 1, p.end()), preference);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const PlannedRoute* r = qdx_rp_Route();
        RoutePlanStats stats;
        qdx_rp_GetPlanStats(&s.ctx, &stats);
        if (rc != 0) failures++;
        std::printf("%-10s %8d %10.0f %7d %9.0f %9.2f   tiles %u, open-list drops %u, work peak %u of %u bytes\n",
                    name.c_str(), (int)rc, rc == 0 ? qdx_rps_RouteMetres(r) : 0.0, rc == 0 ? qdx_rp_RoutePointCount(r) : 0,
                    rc == 0 ? qdx_rps_RouteSeconds(r) : 0.0, ms, stats.tilesLoaded, stats.heapDrops, stats.workPeak,
                    stats.workSize);
        for (int32_t l = 0; rc == 0 && listPoints && l < r->legCount; l++) {
            for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++) {
                const RoutePoint& pt = r->legs[l].points[i];
                uint16_t name[64] = {0};
                qdx_mdb_GetRoadName(s.store, pt.tile, pt.link, name, sizeof name);
                std::string ascii;
                for (int k = 0; k < 63 && name[k]; k++) ascii += name[k] < 128 ? (char)name[k] : '?';
                std::printf("    leg %d point %3d: tile %d link %5u level %d %s %5u m to %.6f,%.6f  %s\n", (int)l, (int)i,
                            (int)pt.tile, pt.link, (int)qdx_rp_PointLevel(&pt), qdx_rp_PointReversed(&pt) ? "rev" : "fwd",
                            qdx_rp_PointLengthMetres(&pt), pt.nodeY / 3600000.0, pt.nodeX / 3600000.0, ascii.c_str());
            }
        }
    }
    qdx_rps_Close(&s);
    return failures ? 1 : 0;
}
