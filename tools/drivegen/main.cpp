// qdx-drivegen: writes an NMEA drive along real roads of a compiled map (see drivegen.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/drivegen/drivegen.h"

namespace {

void Usage(FILE* f)
{
    std::fprintf(f,
                 "usage: qdx-drivegen --map FOLDER --start LON,LAT --out FILE [options]\n"
                 "  writes $GPGGA/$GPRMC at one fix a second along a chain of roads of the compiled\n"
                 "  map in FOLDER (\"NAVIMAP.TLF\"), starting at the car road nearest to LON,LAT\n"
                 "  --length M          metres of road to drive (default 2000)\n"
                 "  --speed MPS         metres per second (default 12)\n"
                 "  --noise M           position noise, standard deviation in metres\n"
                 "  --gap AT,S          void fixes for S seconds from second AT (a tunnel)\n"
                 "  --drift AT,S,M      positions M metres left of the road for S seconds from AT\n"
                 "  --uturn AT          turn at second AT and drive back\n"
                 "  --stop AT,S         stand still for S seconds from second AT (a light)\n"
                 "  --seed N            choice of ways at nodes and the noise (default 1)\n"
                 "  --truth FILE        per fix: time of day, true x, y, tile, link, flags\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string map, out, truthPath;
    double lon = 0, lat = 0, length = 2000;
    bool haveStart = false;
    DriveOptions o;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qdx-drivegen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (a == "--map") map = value();
        else if (a == "--out") out = value();
        else if (a == "--truth") truthPath = value();
        else if (a == "--start") haveStart = std::sscanf(value(), "%lf,%lf", &lon, &lat) == 2;
        else if (a == "--length") length = std::atof(value());
        else if (a == "--speed") o.speedMps = std::atof(value());
        else if (a == "--noise") o.noiseM = std::atof(value());
        else if (a == "--gap") std::sscanf(value(), "%d,%d", &o.gapAt, &o.gapSeconds);
        else if (a == "--drift") std::sscanf(value(), "%d,%d,%lf", &o.driftAt, &o.driftSeconds, &o.driftM);
        else if (a == "--uturn") o.uturnAt = std::atoi(value());
        else if (a == "--stop") std::sscanf(value(), "%d,%d", &o.stopAt, &o.stopSeconds);
        else if (a == "--seed") o.seed = (uint32_t)std::strtoul(value(), nullptr, 10);
        else {
            std::fprintf(stderr, "qdx-drivegen: unknown option %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    if (map.empty() || out.empty() || !haveStart || o.speedMps <= 0) {
        Usage(stderr);
        return 2;
    }
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (8u << 20)) / 8);
    MapDataStore* store = nullptr;
    std::string abs = std::filesystem::absolute(map).string();
    if (qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, abs.c_str(), MDB_CHECK_NONE, &store) != 0) {
        std::fprintf(stderr, "qdx-drivegen: %s holds no map that opens\n", map.c_str());
        return 1;
    }
    std::vector<DriveLink> chain;
    GeoPoint start{(int32_t)(lon * 3600000), (int32_t)(lat * 3600000)};
    if (qdx_drive_BuildChain(store, start, length, o.seed, &chain) != 0) {
        std::fprintf(stderr, "qdx-drivegen: no road within 300 m of %f,%f\n", lon, lat);
        return 1;
    }
    std::string nmea;
    std::vector<DriveTruth> truth;
    qdx_drive_WriteNmea(chain, o, &nmea, &truth);
    std::ofstream f(out, std::ios::binary);
    f << nmea;
    if (!f) {
        std::fprintf(stderr, "qdx-drivegen: cannot write %s\n", out.c_str());
        return 1;
    }
    if (!truthPath.empty()) {
        std::ofstream t(truthPath);
        for (const DriveTruth& d : truth)
            t << d.second << "," << d.at.x << "," << d.at.y << "," << d.tile << "," << d.link << "," << d.flags << "\n";
    }
    double total = 0;
    for (const DriveLink& l : chain) total += l.lengthM;
    std::printf("qdx-drivegen: %zu links, %.0f m, %zu fixes -> %s\n", chain.size(), total, truth.size(), out.c_str());
    qdx_mdb_CloseMapData(store);
    return 0;
}
