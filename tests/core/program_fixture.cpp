#include "tests/core/program_fixture.h"

#include <filesystem>
#include <fstream>

#include "tests/mapdata/map_fixture.h"
#include "tools/resbuild/resbuild.h"

namespace fs = std::filesystem;

const std::vector<std::string>& qdx_test_CheckedDataFiles()
{
    static const std::vector<std::string> names = {
        "NAVIDIST.TLF", "QDXFONT.BIN", "QDXFNT24.PCH", "QDXFNT28.PCH", "QDXFNT24.PRF", "QDXFNT28.PRF",
        "VOICEWAVE.VPK", "WendMarkRWRS.dll", "Resource4_8.irf", "Phrase2.dll"};
    return names;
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
    qdx_test_WriteSmallMap(hostFolder);
    for (const auto& [path, bytes] : kept)
        if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << bytes;
    fs::create_directories(fs::path(hostFolder) / "POI_DATA");
    for (const std::string& n : qdx_test_CheckedDataFiles())
        if (!fs::exists(fs::path(hostFolder) / n)) std::ofstream(fs::path(hostFolder) / n, std::ios::binary);
    PictureTable table;
    if (!qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &table, error))
        return false;
    for (const auto& [w, h] : sizes)
        if (!qdx_res_BuildScreenSize(table, hostFolder, w, h, error)) return false;
    return qdx_res_BuildColourContainer(hostFolder, error);
}
