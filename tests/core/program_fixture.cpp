#include "tests/core/program_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/mapdata/map_fixture.h"
#include "core/hmi_resources.h"
#include "mapdata/mdb_blocks.h"
#include "tools/mapc/mapc.h"
#include "tools/resbuild/resbuild.h"

namespace fs = std::filesystem;

const std::vector<std::string>& qdx_test_CheckedDataFiles()
{
    static const std::vector<std::string> names = {
        "NAVIDIST.TLF", "QDXFONT.BIN", "QDXFNT24.PCH", "QDXFNT28.PCH", "QDXFNT24.PRF", "QDXFNT28.PRF",
        "VOICEWAVE.VPK", "WendMarkRWRS.dll", "Resource4_8.irf", "Phrase2.dll"};
    return names;
}

// A small grid of primary roads round the test positions and the default start (113.87..114.07 E,
// 22.49..22.56 N, one road every 0.01 degree), compiled by the map compiler, so that the
// route planner finds real routes where the tests put their positions.
static std::vector<FixtureBlock> RoadGridBlocks()
{
    MapcModel m;
    auto node = [&](double lon, double lat) {
        m.nodes.push_back(MapcPoint{(int32_t)std::lround(lon * 3600000.0), (int32_t)std::lround(lat * 3600000.0)});
        m.nodeOsmIds.push_back((int64_t)m.nodes.size());
        return (uint32_t)(m.nodes.size() - 1);
    };
    const int cols = 21, rows = 8;
    std::vector<uint32_t> grid(cols * rows);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) grid[r * cols + c] = node(113.87 + 0.01 * c, 22.49 + 0.01 * r);
    auto road = [&](std::vector<uint32_t> nodes) {
        MapcRoad rd{};
        rd.osmId = (int64_t)m.roads.size() + 1;
        rd.nodes = std::move(nodes);
        rd.roadClass = MDB_CLASS_PRIMARY;
        rd.classK = 54;
        rd.speed = 60;
        m.roads.push_back(rd);
    };
    for (int r = 0; r < rows; r++) {
        std::vector<uint32_t> ns;
        for (int c = 0; c < cols; c++) ns.push_back(grid[r * cols + c]);
        road(ns);
    }
    for (int c = 0; c < cols; c++) {
        std::vector<uint32_t> ns;
        for (int r = 0; r < rows; r++) ns.push_back(grid[r * cols + c]);
        road(ns);
    }
    MapcNetwork net;
    std::vector<MapcBlock> blocks;
    std::vector<std::string> warnings;
    std::string error;
    std::vector<FixtureBlock> out;
    if (qdx_mapc_BuildNetwork(m, &net, &error) != 0 || qdx_mapc_EncodeTiles(m, net, &blocks, &warnings, &error) != 0)
        return out;
    for (MapcBlock& b : blocks) out.push_back(FixtureBlock{b.tile, b.type, std::move(b.bytes)});
    return out;
}

bool qdx_test_WriteProgramFolder(const std::string& hostFolder, const std::vector<std::pair<int, int>>& sizes,
                                 std::string* error)
{
    // The map writer starts from an empty folder; everything else goes in after it.
    std::vector<std::pair<fs::path, std::string>> kept;
    std::error_code ec;
    if (fs::exists(hostFolder))
        for (const auto& e : fs::directory_iterator(hostFolder, ec))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                kept.emplace_back(e.path(), std::string(std::istreambuf_iterator<char>(in), {}));
            }
    static const std::vector<FixtureBlock> roads = RoadGridBlocks();
    qdx_test_WriteSmallMap(hostFolder, 1, &roads);
    for (const auto& [path, bytes] : kept)
        if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << bytes;
    fs::create_directories(fs::path(hostFolder) / "POI_DATA");
    // The fonts are the demo folder's own, copied (a case may write into its folder's files);
    // a font a case has put there already stays.
    for (const char* n : {"QDXFONT.BIN", "QDXFNT24.PRF", "QDXFNT28.PRF", "QDXFNT24.PCH", "QDXFNT28.PCH"})
        if (!fs::exists(fs::path(hostFolder) / n) &&
            !fs::copy_file(fs::path(QDX_TEST_FONT_DIR) / n, fs::path(hostFolder) / n, ec)) {
            if (error) *error = std::string("font ") + n + ": " + ec.message();
            return false;
        }
    for (const std::string& n : qdx_test_CheckedDataFiles())
        if (!fs::exists(fs::path(hostFolder) / n)) std::ofstream(fs::path(hostFolder) / n, std::ios::binary);
    PictureTable table;
    if (!qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &table, error))
        return false;
    for (const auto& [w, h] : sizes) {
        // The build's containers of this size, when it has them, are the ones this would
        // draw (the same writer, the same table); copied into a container folder not yet
        // written (two sizes of one call may share a folder).
        char res[260];
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        fs::path drawn = fs::path(QDX_TEST_SCREEN_DIR) / size;
        if (qdx_hmi_ResourceFolder(hostFolder.c_str(), w, h, res, sizeof res) == 0 &&
            fs::exists(fs::path(QDX_TEST_SCREEN_DIR) / (size + ".done"))) {
            std::string dir = res;
            std::replace(dir.begin(), dir.end(), '\\', '/');
            fs::path from = drawn / fs::path(dir).filename();
            if (!fs::exists(dir) && fs::is_directory(from)) {
                fs::copy(from, dir, fs::copy_options::recursive, ec);
                if (!ec) continue;
                fs::remove_all(dir, ec);
            }
        }
        if (!qdx_res_BuildScreenSize(table, hostFolder, w, h, error)) return false;
    }
    return qdx_res_BuildColourContainer(hostFolder, error);
}
