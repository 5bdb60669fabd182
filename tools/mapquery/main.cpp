// qdx-mapquery: asks the compiled map a few questions about a point, the way the navigator
// does: the nearest road, the roads near it, the links at the nearest road's end node with
// their headings, and the transit stops near it.
//
//   qdx-mapquery MAP_FOLDER LONGITUDE LATITUDE [RADIUS_METRES]
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tools/common/tool_options.h"
#include "base/qdx_bytes.h"
#include "base/qdx_text.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"
#include "mapdata/pt.h"

namespace {

// Falls back to the text "(no name)" when the lookup fails, so callers can print the result
// directly. The lookup is given the buffer size in bytes (128), the conversion the same buffer in
// 16-bit units (64).
std::string RoadName(MapDataStore* s, TileId tile, int32_t id)
{
    uint16_t name[64];
    if (qdx_mdb_GetRoadName(s, tile, id, name, sizeof name) != MDB_OK) return "(no name)";
    return qdx_base_Utf16ToUtf8(name, 64);
}

// Heading in degrees of a link leaving a node: the stored heading at the link's first end,
// or the reverse of the one at its second end when the link arrives there.
int LeavingHeading(MapDataStore* s, TileId tile, uint16_t link, bool arrives)
{
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(s, tile, MDB_KIND_TOPOLOGY, &v) != MDB_OK || !v.block) return -1;
    int h = -1;
    const uint8_t* links = v.topoTables[1];
    if (links && link >= 1 && link <= v.linkCount) {
        uint32_t dir = qdx_core_GetLeU32(links + (link - 1) * MDB_LINK_BYTES + MDB_LINK_DIR);
        // The two headings are single bytes in steps of 2 degrees: bits 16 to 23 for the first
        // end, bits 24 to 31 for the second. An arriving link with byte 100 gives 200 + 180 = 380,
        // and modulo 360 that is 20 degrees.
        h = arrives ? (((dir >> 24) & 0xFF) * 2 + 180) % 360 : ((dir >> 16) & 0xFF) * 2;
    }
    qdx_mdb_ReleaseTileLayer(s, &v);
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs("usage: qdx-mapquery MAP_FOLDER LONGITUDE LATITUDE [RADIUS_METRES]\n"
                   "Prints the nearest road and objects of the compiled map around a point.\n"
                   "  MAP_FOLDER      folder with NAVIMAP.TLF (required)\n"
                   "  LONGITUDE       degrees, -180..180 (required)\n"
                   "  LATITUDE        degrees, -90..90 (required)\n"
                   "  RADIUS_METRES   search radius, 1..100000 [200]\n"
                   "  --help          this text\n",
                   stdout);
        return 0;
    }
    if (argc < 4 || argc > 5) return qdx_tools_Fail("qdx-mapquery", "expected MAP_FOLDER LONGITUDE LATITUDE [RADIUS_METRES]");
    std::string folder = argv[1];
    char* end = nullptr;
    double lon = std::strtod(argv[2], &end);
    // The text must be non-empty and be consumed to its end: "12.5x" leaves end at the x and is
    // refused.
    if (!*argv[2] || *end || lon < -180 || lon > 180) return qdx_tools_BadValue("qdx-mapquery", "LONGITUDE", argv[2], "degrees, -180..180");
    double lat = std::strtod(argv[3], &end);
    if (!*argv[3] || *end || lat < -90 || lat > 90) return qdx_tools_BadValue("qdx-mapquery", "LATITUDE", argv[3], "degrees, -90..90");
    long long radiusArg = 200;
    if (argc > 4 && !qdx_tools_Number(argv[4], 1, 100000, &radiusArg))
        return qdx_tools_BadValue("qdx-mapquery", "RADIUS_METRES", argv[4], "metres, 1..100000");
    // Map coordinates are whole numbers of 1/3600000 degree. Longitude 13.4 becomes 48240000, and
    // 180 degrees becomes 648000000, which still fits 32 bits.
    int32_t x = (int32_t)std::lround(lon * 3600000.0);
    int32_t y = (int32_t)std::lround(lat * 3600000.0);
    int32_t metres = (int32_t)radiusArg;
    // Units per metre along y (x units are shorter by cos(latitude)).
    const double unitsPerMetre = 3600000.0 * 180.0 / (3.14159265359 * 6371000.0);
    // Dividing by the cosine widens the radius so that it covers the requested metres along x;
    // along y it then reaches further. 200 m is 6475 units at the equator and 12950 at latitude
    // 60.
    int32_t radius = (int32_t)(metres * unitsPerMetre / std::cos(y / 3600000.0 * 3.14159265359 / 180.0));

    // The store works in memory supplied here: its fixed size plus 8 MiB. The 64-bit elements give
    // 8-byte alignment, and the vector has to outlive the store.
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (8u << 20)) / 8);
    MapDataStore* s = nullptr;
    int32_t rc = qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, folder.c_str(), MDB_CHECK_ALL, &s);
    if (rc != MDB_OK) {
        std::fprintf(stderr, "qdx-mapquery: cannot open the map in %s (code %d)\n", folder.c_str(), rc);
        return 1;
    }
    std::printf("point %.6f, %.6f\n", x / 3600000.0, y / 3600000.0);

    int32_t road = -1;
    TileId tile = -1;
    rc = qdx_mdb_FindNearestRoad(s, 1, x, y, radius, &road, &tile);
    if (rc == MDB_OK) {
        std::printf("nearest road: %s (link %d of tile %d)\n", RoadName(s, tile, road).c_str(), road, tile);
    } else {
        std::printf("nearest road: none within %d m (code %d)\n", metres, rc);
    }

    // The count n starts at 0, so a search that writes nothing leaves the loop below with no work.
    NodeLinkEntry near[512];
    int32_t n = 0;
    qdx_mdb_RoadsInRadius(s, x, y, radius, 512, &n, near);
    // The set merges links that share a name and sorts the names: five links of one street count
    // as five links but one name. Unnamed links share a single "(no name)" entry.
    std::set<std::string> names;
    for (int32_t i = 0; i < n; i++) names.insert(RoadName(s, near[i].tile, near[i].link));
    std::printf("roads within %d m: %d links, %zu names\n", metres, n, names.size());
    for (const std::string& nm : names) std::printf("  %s\n", nm.c_str());

    // The initial -1 is still here if no road was found, and the part about the end node is then
    // skipped.
    if (road > 0) {
        uint8_t a[16], b[16];
        if (qdx_mdb_GetLinkEndNodes(s, tile, road, a, b) == MDB_OK) {
            // Of the road's two end nodes, the one where more links meet.
            NodeLinkEntry links[32], best[32];
            // Starting at -1 lets a node with zero links still be chosen. The strict comparison
            // below keeps the first end on a tie, so counts of 3 and 3 select the node from a.
            int32_t bestCount = -1, bestNode = -1;
            TileId bestTile = -1;
            int32_t bx = 0, by = 0;
            for (const uint8_t* rec : {a, b}) {
                int32_t nx = qdx_core_GetLeS32(rec), ny = qdx_core_GetLeS32(rec + 4);
                TileId nt;
                int32_t node, k = 0;
                // An end that cannot be matched to a node is passed over. If this happens for both
                // ends, bestCount stays -1 and no link list is printed.
                if (qdx_mdb_FindLinkEndAtPoint(s, tile, road, nx, ny, &nt, &node) != MDB_OK) continue;
                qdx_mdb_GetNodeLinks(s, nt, node, 32, &k, links);
                if (k > bestCount) {
                    bestCount = k, bestNode = node, bestTile = nt, bx = nx, by = ny;
                    // The list has to be copied because the next pass reuses links for the other
                    // end.
                    std::copy(links, links + k, best);
                }
            }
            if (bestCount >= 0) {
                std::printf("links at node %d of tile %d (%.6f, %.6f):\n", bestNode, bestTile, bx / 3600000.0,
                            by / 3600000.0);
                for (int32_t i = 0; i < bestCount; i++) {
                    // Indexed by the low two bits of dirBits; the mask keeps the index within
                    // these four texts.
                    static const char* kOneway[4] = {"both ways", "one-way forward", "one-way backward", "closed"};
                    std::printf("  link %d of tile %d: %s, heading %d deg, %s\n", best[i].link, best[i].tile,
                                RoadName(s, best[i].tile, best[i].link).c_str(),
                                LeavingHeading(s, best[i].tile, best[i].link, best[i].entryFlag != 0),
                                kOneway[best[i].dirBits & 3]);
                }
            }
        }
    }

    uint16_t place[64] = {0};
    int32_t dist = 0;
    // This search takes its radius in metres, not in map units, but the distance it hands back is
    // in map units and is converted for printing. The limit of 63 leaves the last zero of the
    // 64-unit buffer in place.
    if (qdx_mdb_NearestNamedObject(s, x, y, metres, 63, place, &dist) == MDB_OK)
        std::printf("nearest named place: %s, %.0f m\n", qdx_base_Utf16ToUtf8(place, 64).c_str(), dist / unitsPerMetre);
    else
        std::printf("nearest named place: none within %d m\n", metres);

    TransitPointDb db{};
    std::string pt = folder + "/PT_DATA";
    if (qdx_pt_Init(&db, s, pt.c_str()) == 0 && db.open) {
        static TransitStopGroup groups[8];
        // Stops are searched in twice the requested radius, with room for 8 groups. A negative
        // result is printed as 0 and skips the loop.
        int32_t found = qdx_pt_FindStopsNear(&db, x, y, metres * 2, groups, 8, 0);
        std::printf("transit stops within %d m: %d\n", metres * 2, found < 0 ? 0 : found);
        for (int32_t i = 0; i < found; i++) {
            // Zero-filled so that a name that is not found reads as empty and prints as "(no
            // name)". The 44 passed below is the size of these 22 units in bytes.
            uint16_t name[22] = {0};
            qdx_pt_GetItemName(&db, qdx_pt_GroupStopIndex(&groups[i]), (uint8_t*)name, 44);
            int32_t sx, sy;
            qdx_pt_GroupStopPos(&groups[i], &sx, &sy);
            // East-west distance shrinks with the cosine of the latitude. At latitude 60, 3238
            // units along x are about 50 m, while along y they are about 100 m.
            double dx = (sx - x) / unitsPerMetre * std::cos(y / 3600000.0 * 3.14159265359 / 180.0), dy = (sy - y) / unitsPerMetre;
            std::printf("  %s (%s, %d members), %.0f m\n", name[0] ? qdx_base_Utf16ToUtf8(name, 22).c_str() : "(no name)",
                        qdx_pt_GroupKind(&groups[i]) == 2 ? "rail" : "bus", qdx_pt_GroupMemberCount(&groups[i]),
                        std::sqrt(dx * dx + dy * dy));
        }
        // The transit database was set up with the map store s, so it is closed before the store.
        qdx_pt_Close(&db);
    } else {
        std::printf("transit stops: no transit database in %s\n", pt.c_str());
    }
    qdx_mdb_CloseMapData(s);
    return 0;
}
