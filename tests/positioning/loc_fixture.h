// Map matching on a compiled map: the hand-made extract of data/loc_roads.osm compiled once
// per test program and opened in a store, a matching state bound to it, and drives: fixes
// at one second intervals along a polyline at a speed, with the course of each segment.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/mdb.h"
#include "mapdata/mdb_query.h"
#include "positioning/gps.h"
#include "positioning/loc_internal.h"
#include "tools/mapc/mapc.h"

namespace loctest {

inline int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

struct CompiledMap {
    std::string folder;
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
};

// Compiles an extract into a folder of the working folder and opens it; lives until exit.
inline CompiledMap* CompileMap(const std::string& osm, const std::string& folder)
{
    CompiledMap* c = new CompiledMap;
    c->folder = folder;
    MapcStats st{};
    std::vector<std::string> warnings;
    std::string error;
    if (qdx_mapc_Compile(osm, folder, &st, &warnings, &error) != 0) return c;
    c->memory.resize((qdx_mdb_StoreFixedSize() + (4u << 20)) / 8);
    std::string abs = (std::filesystem::current_path() / folder).string();
    qdx_mdb_OpenMapData(c->memory.data(), c->memory.size() * 8, abs.c_str(), MDB_CHECK_ALL, &c->store);
    return c;
}

inline CompiledMap& Roads()
{
    static CompiledMap* m =
        CompileMap(std::string(QDX_SOURCE_DIR) + "/tests/positioning/data/loc_roads.osm", "loc_roads_map");
    return *m;
}

// Named places of the fixture (degrees).
struct LonLat {
    double lon, lat;
};
inline GeoPoint At(LonLat p) { return GeoPoint{Deg(p.lon), Deg(p.lat)}; }
constexpr LonLat N1{7.4100, 43.7300}, N2{7.4200, 43.7300}, N3{7.4300, 43.7300};
constexpr LonLat N4{7.4120, 43.73025}, N5{7.4200, 43.73025}, N6{7.4280, 43.73025};
constexpr LonLat N7{7.4300, 43.7350}, N8{7.4100, 43.7330}, N9{7.4200, 43.7330};

// A matching state (heap: it is too large for a test's stack frame) on a store.
struct Matcher {
    std::unique_ptr<MatchState> m{new MatchState};
    CurrentPosition position{};
    explicit Matcher(MapDataStore* store, GeoPoint start = GeoPoint{0, 0}, int32_t heading = 0)
    {
        MatchEnv env{};
        env.store = store;
        env.position = &position;
        qdx_loc_InitMatchState(m.get(), &env, start, heading, 0);
    }
    MatchState* operator->() { return m.get(); }
};

inline int32_t Hhmmss(int32_t seconds)
{
    seconds %= 86400;
    return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
}

// A fix as the NMEA parser leaves it: knots x 3600, compass course, time of day hhmmss.
inline GpsFix MakeFix(GeoPoint p, double courseDeg, double metresPerSecond, int32_t seconds, int16_t satellites = 7)
{
    GpsFix f{};
    f.x = p.x;
    f.y = p.y;
    f.time = Hhmmss(seconds);
    f.speed = (int32_t)(metresPerSecond / 0.514444 * 3600);
    f.course = (int16_t)std::lround(courseDeg) % 360;
    f.satellites = satellites;
    f.flags = GPS_FIX_SOURCE_OPEN;
    return f;
}

// Compass course from a to b (degrees clockwise from north) at this latitude.
inline double CourseDeg(GeoPoint a, GeoPoint b)
{
    double c = std::cos(a.y / 3600000.0 * M_PI / 180);
    double d = std::atan2((b.x - (double)a.x) * c, (double)b.y - a.y) * 180 / M_PI;
    return d < 0 ? d + 360 : d;
}

// Fixes every second along a polyline at a speed, starting at a time of day (seconds).
inline std::vector<GpsFix> Drive(const std::vector<GeoPoint>& line, double mps, int32_t startSecond)
{
    std::vector<GpsFix> out;
    double c = std::cos(line[0].y / 3600000.0 * M_PI / 180);
    const double unitsPerMetreY = 3600000.0 / 111320.0, unitsPerMetreX = unitsPerMetreY / c;
    size_t seg = 0;
    double along = 0;  // metres into the segment
    int32_t t = startSecond;
    while (seg + 1 < line.size()) {
        GeoPoint a = line[seg], b = line[seg + 1];
        double dx = (b.x - (double)a.x) / unitsPerMetreX, dy = (b.y - (double)a.y) / unitsPerMetreY;
        double len = std::sqrt(dx * dx + dy * dy);
        if (along > len) {
            along -= len;
            seg++;
            continue;
        }
        double f = len > 0 ? along / len : 0;
        GeoPoint p{(int32_t)std::lround(a.x + (b.x - a.x) * f), (int32_t)std::lround(a.y + (b.y - a.y) * f)};
        out.push_back(MakeFix(p, CourseDeg(a, b), mps, t++));
        along += mps;
    }
    return out;
}

}  // namespace loctest

namespace loctest {

// The link of a named road whose shape passes within 50 units of a point.
inline bool FindLink(MapDataStore* store, LonLat near, const char16_t* name, LinkGeometry* g,
                     std::vector<GeoPoint>* shape = nullptr)
{
    GeoPoint p = At(near);
    NodeLinkEntry list[100];
    int32_t n = 0;
    qdx_mdb_RoadsInRadius(store, p.x, p.y, 300, 100, &n, list);
    for (int32_t i = 0; i < n; i++) {
        GeoPoint pts[128];
        int32_t k = 128;
        if (qdx_loc_ReadLinkGeometry(store, (int16_t)list[i].link, list[i].tile, g, 1, pts, &k) != 0) continue;
        if (std::u16string(reinterpret_cast<const char16_t*>(g->name)).substr(0, 19) !=
            std::u16string(name).substr(0, 19))
            continue;
        LinkProjection lp;
        if (k < 2 || !qdx_loc_NearestPointOnLink(k, pts, 0, k - 1, p, &lp) || lp.distance > 50) continue;
        if (shape) shape->assign(pts, pts + k);
        return true;
    }
    return false;
}

}  // namespace loctest
