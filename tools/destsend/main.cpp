// qdx-dest: what another program on the device does to hand the navigator a destination.
//
//   qdx-dest code MAP_FOLDER LONGITUDE LATITUDE   prints the location code of a point
//   qdx-dest send CLASS TITLE TEXT                 WM_COPYDATA with the sentence (UTF-16)
//   qdx-dest file FOLDER TEXT [LENGTH]             writes FOLDER/dest.tlf (length word, text);
//                                                  LENGTH overrides the length word
//
// The run-time folder of the navigator's windows is QDX_RUNTIME_DIR (as for the navigator);
// the copy data goes only to a navigator that runs as the same user.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/tool_options.h"
#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "platform/qdx_plat.h"

namespace {

const char* const HELP =
    "usage: qdx-dest code MAP_FOLDER LONGITUDE LATITUDE\n"
    "       qdx-dest send CLASS TITLE TEXT\n"
    "       qdx-dest file FOLDER TEXT [LENGTH]\n"
    "External destinations for a running navigator.\n"
    "  code   prints the location code of a point (degrees) on the map in MAP_FOLDER\n"
    "  send   sends the destination sentence TEXT to the window CLASS / TITLE (copy data)\n"
    "  file   writes TEXT as FOLDER/dest.tlf; LENGTH is its length word [the length of TEXT]\n"
    "  --help this text\n";

int code(const char* folder, double lon, double lat)
{
    qdx_plat_SetFileRoot(folder);
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (4u << 20)) / 8);
    MapDataStore* s = nullptr;
    int32_t rc = qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, "", MDB_CHECK_ALL, &s);
    if (rc != 0) {
        std::fprintf(stderr, "qdx-dest: the map in %s does not open (%d)\n", folder, (int)rc);
        return 1;
    }
    int32_t x = (int32_t)std::lround(lon * 3600000.0), y = (int32_t)std::lround(lat * 3600000.0);
    uint32_t salt = ((uint32_t)x * 2654435761u ^ (uint32_t)y) & 0xFFFFFF;
    uint32_t mask = qdx_mdb_LocationMask(salt, qdx_mdb_LocationKeyOfHeader(s->header), s->header);
    std::printf("%06X%08X%08X\n", salt, (uint32_t)x ^ mask, (uint32_t)y ^ mask);
    qdx_mdb_CloseMapData(s);
    return 0;
}

int send(const char* className, const char* title, const char* text)
{
    QdxWindowRef ref{};
    if (!qdx_plat_FindWindow(className, title, &ref)) {
        std::fprintf(stderr, "qdx-dest: no window %s / %s\n", className, title);
        return 1;
    }
    // The sentence is ASCII; UTF-16 little-endian with its zero, as the copy-data record holds it.
    std::vector<uint8_t> bytes;
    for (const char* p = text; *p; ++p) {
        bytes.push_back((uint8_t)*p);
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    // The platform hands the data over only to a window whose process runs as this user.
    if (qdx_plat_SendCopyData(&ref, 1, bytes.data(), (uint32_t)bytes.size()) != 0) {
        std::fprintf(stderr, "qdx-dest: the copy data was not delivered (%zu bytes)\n", bytes.size());
        return 1;
    }
    return 0;
}

int file(const char* folder, const char* text, const char* lengthText)
{
    std::string path = std::string(folder) + "/dest.tlf";
    std::vector<uint8_t> bytes(4);
    uint32_t length = lengthText ? (uint32_t)std::strtoul(lengthText, nullptr, 0) : (uint32_t)std::strlen(text);
    qdx_core_PutLeU32(bytes.data(), length);
    bytes.insert(bytes.end(), text, text + std::strlen(text));
    // A new file renamed into place: a link or FIFO planted under the name is replaced, not followed.
    if (qdx_plat_WriteFileAtomic(path.c_str(), bytes.data(), bytes.size()) != 0) {
        std::fprintf(stderr, "qdx-dest: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "code" && argc == 5) {
        char* end = nullptr;
        double lon = std::strtod(argv[3], &end);
        if (!*argv[3] || *end || lon < -180 || lon > 180) return qdx_tools_BadValue("qdx-dest", "LONGITUDE", argv[3], "degrees, -180..180");
        double lat = std::strtod(argv[4], &end);
        if (!*argv[4] || *end || lat < -90 || lat > 90) return qdx_tools_BadValue("qdx-dest", "LATITUDE", argv[4], "degrees, -90..90");
        return code(argv[2], lon, lat);
    }
    if (cmd == "send" && argc == 5) return send(argv[2], argv[3], argv[4]);
    if (cmd == "file" && (argc == 4 || argc == 5)) {
        long long n = 0;
        if (argc == 5 && !qdx_tools_Number(argv[4], 0, UINT32_MAX, &n))
            return qdx_tools_BadValue("qdx-dest", "LENGTH", argv[4], "a 32-bit length");
        return file(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    }
    return qdx_tools_Fail("qdx-dest", cmd.empty() ? "expected code, send or file" : "wrong arguments for '" + cmd + "'");
}
