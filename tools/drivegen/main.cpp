// qdx-drivegen: writes an NMEA drive along real roads of a compiled map (see drivegen.h).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/tool_files.h"
#include "tools/common/tool_options.h"
#include "tools/drivegen/drivegen.h"

namespace {

// Reads the command line into a DriveOptions, opens the compiled map, builds a chain of links from
// a start point or a link file, and writes the resulting NMEA text and, if asked, a truth file.
// Arguments are checked completely before the map is opened. A failure ends the program at once
// with a message, and output is written only after the whole drive exists in memory. The usage
// text repeats the ranges and defaults that main and DriveOptions hold, so a change there has to
// be made here as well.
void Usage(FILE* f)
{
    std::fprintf(f,
                 "usage: qdx-drivegen --map FOLDER (--start LON,LAT | --links FILE) --out FILE [options]\n"
                 "  writes $GPGGA, $GPGSA, $GPGSV and $GPRMC at one or five fixes a second along a chain of\n"
                 "  roads of the compiled map in FOLDER (\"NAVIMAP.TLF\"), starting at the car road\n"
                 "  nearest to LON,LAT, or along the links listed in a file\n"
                 "  --map FOLDER        the compiled map (required)\n"
                 "  --start LON,LAT     degrees (this or --links)\n"
                 "  --links FILE        one link a line, TILE LINK fwd|rev, driven in that order, as\n"
                 "                      qdx-routeplan --list prints a route's points [none]\n"
                 "  --out FILE          the NMEA text written (required)\n"
                 "  --length M          metres of road to drive, 1..1000000 [2000]\n"
                 "  --speed MPS         metres per second, 0.1..100 [12]\n"
                 "  --noise M           position noise, standard deviation in metres, 0..1000 [0]\n"
                 "  --gap AT,S          void fixes for S seconds from second AT, a tunnel [none]\n"
                 "  --drift AT,S,M      positions M metres left of the road for S seconds from AT [none]\n"
                 "  --uturn AT          turn at second AT and drive back [none]\n"
                 "  --slow-uturn R,S    the U-turn a half circle of R metres driven in S seconds [at once]\n"
                 "  --rate HZ           fixes a second, 1 or 5 [1]\n"
                 "  --course-noise D    standard deviation of the reported course, degrees, 0..180 [0]\n"
                 "  --speed-noise MPS   standard deviation of the reported speed, 0..50 [0]\n"
                 "  --jump AT,S,M,B     multipath: positions M metres towards bearing B for S seconds\n"
                 "                      from AT; may be given again [none]\n"
                 "  --tunnel FROM,TO    void fixes between these metres along the roads; may be given\n"
                 "                      again [none]\n"
                 "  --standing-jitter on|off  a standing receiver reports a random course [off]\n"
                 "  --stop AT,S         stand still for S seconds from second AT, a light [none]\n"
                 "  --seed N            choice of ways at nodes and the noise [1]\n"
                 "  --truth FILE        per fix: time of day (with hundredths at 5 fixes a second), true\n"
                 "                      x, y, tile, link, flags [none]\n");
}

constexpr const char* TOOL = "qdx-drivegen";
// One day, the upper bound for the times given in seconds on the command line.
constexpr double MAX_SECONDS = 86400;

}  // namespace

int main(int argc, char** argv)
{
    // Asked before parsing, so that help works without the required options.
    if (qdx_tools_HelpAsked(argc, argv)) {
        Usage(stdout);
        return 0;
    }
    std::string map, out, truthPath, linksPath;
    double lonLat[2] = {0, 0}, length = 2000;
    bool haveStart = false;
    DriveOptions o;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a.rfind("--", 0) != 0) return qdx_tools_Fail(TOOL, "unexpected argument '" + a + "'");
        // Every option takes a value, --standing-jitter included, so a name in last place is an
        // error whichever option it is.
        if (i + 1 >= argc) return qdx_tools_NoValue(TOOL, a, {"--map", "--out", "--truth", "--links", "--start", "--length", "--speed", "--noise",
                                               "--gap", "--stop", "--drift", "--uturn", "--slow-uturn", "--rate",
                                               "--course-noise", "--speed-noise", "--jump", "--tunnel",
                                               "--standing-jitter", "--seed"});
        // Steps past the value, so the loop meets option names only.
        const char* v = argv[++i];
        double d[3];
        long long n = 0;
        bool ok = true;
        const char* expected = "";
        if (a == "--map") map = v;
        else if (a == "--out") out = v;
        else if (a == "--truth") truthPath = v;
        else if (a == "--links") linksPath = v;
        else if (a == "--start") {
            expected = "LON,LAT in degrees";
            // The list check has one range for both numbers; latitude is then narrowed to 90
            // either way.
            ok = haveStart = qdx_tools_DecimalList(v, 2, -180, 180, lonLat) && lonLat[1] >= -90 && lonLat[1] <= 90;
        } else if (a == "--length") {
            expected = "metres, 1..1000000";
            ok = qdx_tools_Decimal(v, 1, 1e6, &length);
        } else if (a == "--speed") {
            expected = "metres per second, 0.1..100";
            ok = qdx_tools_Decimal(v, 0.1, 100, &o.speedMps);
        } else if (a == "--noise") {
            expected = "metres, 0..1000";
            ok = qdx_tools_Decimal(v, 0, 1000, &o.noiseM);
        } else if (a == "--gap" || a == "--stop") {
            expected = "AT,S in whole seconds";
            // Comparing with the truncated number refuses fractions: 12.5 is not 12. The
            // comparison runs only when both numbers were read and lie in range, so the conversion
            // cannot overflow.
            ok = qdx_tools_DecimalList(v, 2, 0, MAX_SECONDS, d) && d[0] == (int32_t)d[0] && d[1] == (int32_t)d[1];
            (a == "--gap" ? o.gapAt : o.stopAt) = (int32_t)d[0];
            (a == "--gap" ? o.gapSeconds : o.stopSeconds) = (int32_t)d[1];
        } else if (a == "--drift") {
            expected = "AT,S in whole seconds and M metres";
            // The common range has to let a negative M through, so the times get their own test
            // against 0 here. A negative M moves the positions to the right.
            ok = qdx_tools_DecimalList(v, 3, -MAX_SECONDS, MAX_SECONDS, d) && d[0] >= 0 && d[1] >= 0 &&
                 d[0] == (int32_t)d[0] && d[1] == (int32_t)d[1] && d[2] >= -1000 && d[2] <= 1000;
            o.driftAt = (int32_t)d[0], o.driftSeconds = (int32_t)d[1], o.driftM = d[2];
        } else if (a == "--uturn") {
            expected = "a second of the drive";
            ok = qdx_tools_Number(v, 0, (long long)MAX_SECONDS, &n);
            o.uturnAt = (int32_t)n;
        } else if (a == "--slow-uturn") {
            expected = "R,S: metres 1..50 and seconds 1..120";
            // 1..120 is the range of the seconds; the radius is held to 50 separately.
            ok = qdx_tools_DecimalList(v, 2, 1, 120, d) && d[0] <= 50;
            o.uturnRadiusM = d[0], o.uturnSeconds = d[1];
        } else if (a == "--rate") {
            expected = "1 or 5";
            // The range alone would let 2, 3 and 4 pass.
            ok = qdx_tools_Number(v, 1, 5, &n) && (n == 1 || n == 5);
            o.rateHz = (int32_t)n;
        } else if (a == "--course-noise") {
            expected = "degrees, 0..180";
            ok = qdx_tools_Decimal(v, 0, 180, &o.courseNoiseDeg);
        } else if (a == "--speed-noise") {
            expected = "metres per second, 0..50";
            ok = qdx_tools_Decimal(v, 0, 50, &o.speedNoiseMps);
        } else if (a == "--jump") {
            double j[4];
            expected = "AT,S in seconds, M metres 0..1000 and a bearing 0..360";
            ok = qdx_tools_DecimalList(v, 4, 0, MAX_SECONDS, j) && j[2] <= 1000 && j[3] <= 360;
            // Added to the list, so a repeated --jump or --tunnel accumulates, while repeating a
            // single-valued option replaces the earlier value.
            o.jumps.push_back(DriveOptions::Jump{j[0], j[1], j[2], j[3]});
        } else if (a == "--tunnel") {
            expected = "FROM,TO in metres, FROM not above TO";
            ok = qdx_tools_DecimalList(v, 2, 0, 1e6, d) && d[0] <= d[1];
            o.gapsAlong.push_back(DriveOptions::Span{d[0], d[1]});
        } else if (a == "--standing-jitter") {
            expected = "on or off";
            ok = std::strcmp(v, "on") == 0 || std::strcmp(v, "off") == 0;
            o.standingJitter = std::strcmp(v, "on") == 0;
        } else if (a == "--seed") {
            expected = "0..4294967295";
            // The upper bound is the largest 32-bit value, so the conversion below loses nothing.
            ok = qdx_tools_Number(v, 0, 4294967295LL, &n);
            o.seed = (uint32_t)n;
        } else {
            return qdx_tools_Fail(TOOL, "unknown option " + a);
        }
        // The one check for all branches. A refused value may already stand in o, which does no
        // harm because the program ends here.
        if (!ok) return qdx_tools_BadValue(TOOL, a, v, expected);
    }
    // The two sides are equal when both --start and --links are given or neither is, and both
    // cases are refused.
    if (map.empty() || out.empty() || haveStart == !linksPath.empty())
        return qdx_tools_Fail(TOOL, "expected --map FOLDER, one of --start LON,LAT and --links FILE, and --out FILE");
    std::vector<DriveLinkRef> refs;
    if (!linksPath.empty()) {
        std::string why;
        std::ifstream in;
        // The file is opened only if the check accepts it; otherwise the stream stays closed and
        // the next line reports the reason in why, or a general message if that is empty.
        if (qdx_tools_InputFile(linksPath, &why)) in.open(linksPath);
        if (!in.is_open()) return qdx_tools_Fail(TOOL, why.empty() ? "cannot read " + linksPath : why);
        std::string line;
        for (int lineNo = 1; std::getline(in, line); lineNo++) {
            long long tile = 0;
            int link = 0;
            char dir[8] = "";
            // Blank lines are skipped but still counted, so the number in an error message matches
            // the file.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            // %7s leaves room for the terminator in dir. The numbers are read into wider types and
            // tested against the limits first, so narrowing them below cannot change them.
            if (std::sscanf(line.c_str(), "%lld %d %7s", &tile, &link, dir) != 3 || tile < 0 || tile > INT32_MAX ||
                link < 0 || link > INT16_MAX || (std::strcmp(dir, "fwd") != 0 && std::strcmp(dir, "rev") != 0))
                return qdx_tools_Fail(TOOL, linksPath + ":" + std::to_string(lineNo) + ": expected TILE LINK fwd|rev");
            // Only fwd and rev get this far, so the first letter decides.
            refs.push_back(DriveLinkRef{(TileId)tile, (int16_t)link, dir[0] == 'r'});
        }
        if (refs.empty()) return qdx_tools_Fail(TOOL, linksPath + " lists no link");
    }
    double lon = lonLat[0], lat = lonLat[1];
    // Working memory for the store: its fixed size plus 8 MiB. Elements of uint64_t give 8-byte
    // alignment, and the size is passed on in bytes, hence the division here and the
    // multiplication below. It must live as long as the store.
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (8u << 20)) / 8);
    MapDataStore* store = nullptr;
    std::string abs = std::filesystem::absolute(map).string();
    if (qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, abs.c_str(), MDB_CHECK_NONE, &store) != 0) {
        std::fprintf(stderr, "qdx-drivegen: %s holds no map that opens\n", map.c_str());
        return 1;
    }
    // Closed on every way out, the error exits too: the open map holds its files.
    struct CloseMap {
        void operator()(MapDataStore* s) const { qdx_mdb_CloseMapData(s); }
    };
    // Declared after memory and therefore destroyed before it, so the map is closed while its
    // memory still exists.
    std::unique_ptr<MapDataStore, CloseMap> openMap(store);
    std::vector<DriveLink> chain;
    // Degrees to map units: 48.5 becomes 174600000, and 180 becomes 648000000, which fits an
    // int32_t. With --links these are zeros and go unused.
    GeoPoint start{(int32_t)(lon * 3600000), (int32_t)(lat * 3600000)};
    // A link list fixes the route by itself, so --length has no effect on it. The seed then acts
    // on the noise alone.
    if (!refs.empty()) {
        if (qdx_drive_ChainFromLinks(store, refs, &chain) != 0) {
            std::fprintf(stderr, "qdx-drivegen: a link of %s is no car road of the map\n", linksPath.c_str());
            return 1;
        }
    } else if (qdx_drive_BuildChain(store, start, length, o.seed, &chain) != 0) {
        std::fprintf(stderr, "qdx-drivegen: no road within 300 m of %f,%f\n", lon, lat);
        return 1;
    }
    std::string nmea;
    std::vector<DriveTruth> truth;
    qdx_drive_WriteNmea(chain, o, &nmea, &truth);
    // Written before the truth file, so the NMEA file remains if writing the truth fails.
    if (!qdx_tools_WriteWholeFile(out, nmea)) {
        std::fprintf(stderr, "qdx-drivegen: cannot write %s\n", out.c_str());
        return 1;
    }
    if (!truthPath.empty()) {
        std::ostringstream t;
        // Adding 100 and cutting the first digit keeps two places: 0 becomes .00 and 40 becomes
        // .40. At one fix a second the time stays a plain integer.
        for (const DriveTruth& d : truth)
            t << d.second << (o.rateHz == 5 ? "." + std::to_string(100 + d.hundredths).substr(1) : "") << "," << d.at.x << "," << d.at.y << "," << d.tile << "," << d.link << "," << d.flags << "\n";
        if (!qdx_tools_WriteWholeFile(truthPath, t.str())) {
            std::fprintf(stderr, "qdx-drivegen: cannot write %s\n", truthPath.c_str());
            return 1;
        }
    }
    double total = 0;
    // The length of the chain, not the distance driven: it can differ from --length, and a way
    // back after a U-turn is not counted.
    for (const DriveLink& l : chain) total += l.lengthM;
    std::printf("qdx-drivegen: %zu links, %.0f m, %zu fixes -> %s\n", chain.size(), total, truth.size(), out.c_str());
    return 0;
}
