// Fuzz driver of the external destination input, the text another program controls:
// destination sentences mutated from valid ones, copy-data records of any bytes and length,
// and "dest.tlf" files of any length word and content, on a started program whose map
// decodes location codes. Nothing may be read past a buffer (the sanitizer build checks);
// every sentence refused leaves the route request as it was (checked here).
//
// With libFuzzer (QDX_LIBFUZZER) the engine feeds FuzzOne; otherwise:
//   extdest_fuzz_loop SECONDS    a deterministic mutation loop for a bounded time
//   extdest_fuzz_loop --seeds FOLDER   writes the seed inputs (for a libFuzzer corpus)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "core/hmi_system.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "platform/qdx_plat.h"
#include "tests/core/program_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string code(int32_t x, int32_t y, uint32_t salt)
{
    const MapDataStore* s = qdx_hmi_MapStore();
    uint32_t mask = qdx_mdb_LocationMask(salt, qdx_mdb_LocationKeyOfHeader(s->header), s->header);
    char out[32];
    std::snprintf(out, sizeof out, "%06X%08X%08X", salt & 0xFFFFFF, (uint32_t)x ^ mask, (uint32_t)y ^ mask);
    return out;
}

std::vector<uint8_t> snapshot()
{
    RouteRequestSnapshot snap;
    std::memset(&snap, 0, sizeof snap);
    qdx_hmi_SaveRouteRequestSnapshot(&snap);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&snap);
    return std::vector<uint8_t>(b, b + sizeof snap);
}

[[maybe_unused]] void mutate(std::mt19937& rng, std::string* s)
{
    static const char alphabet[] = "(),TNC0123456789ABCDEFGHx-";
    int edits = 1 + (int)(rng() % 4);
    for (int i = 0; i < edits; ++i) {
        size_t at = s->empty() ? 0 : rng() % s->size();
        switch (rng() % 5) {
        case 0: if (!s->empty()) s->erase(at, 1 + rng() % 3); break;
        case 1: s->insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
        case 2: if (!s->empty()) (*s)[at] = (char)(rng() % 256); break;
        case 3: s->insert(at, std::string(rng() % 700, alphabet[rng() % (sizeof alphabet - 1)])); break;
        default: if (!s->empty()) s->resize(at); break;
        }
    }
}

// The started program on a folder of its own, made once for the whole run.
struct ExtDestWorld {
    fs::path dir;
    std::vector<std::string> seeds;
};

ExtDestWorld* g_world = nullptr;

void EndWorld()
{
    if (!g_world) return;
    qdx_hmi_SystemShutdown();
    fs::remove_all(g_world->dir);
    delete g_world;
    g_world = nullptr;
}

ExtDestWorld* World()
{
    if (g_world) return g_world;
    ExtDestWorld* w = new ExtDestWorld();
    w->dir = fs::temp_directory_path() / ("qdx-extdest-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(w->dir);
    std::string error;
    if (!qdx_test_WriteProgramFolder(w->dir.string(), {{800, 480}}, &error)) {
        std::fprintf(stderr, "extdest fuzz: %s\n", error.c_str());
        std::exit(1);
    }
    qdx_plat_SetFileRoot(w->dir.c_str());
    qdx_plat_SetScreenSize(800, 480);
    qdx_plat_ClockUseDriven(1000);
    qdx_hmi_SetStartGpsReader(false);
    if (qdx_hmi_SystemInit() != 0) {
        std::fprintf(stderr, "extdest fuzz: the program did not start\n");
        std::exit(1);
    }
    qdx_hmi_System()->startupAccepted = true;
    w->seeds = {
        "(TNC,002,1," + code(26728560, 157458240, 0x1234) + ",x,A0,,,,,B0,,,H)",
        "(TNC,002,2," + code(26728560, 157458240, 7) + ",x,A2," + code(26700000, 157400000, 9) + ",x," +
            code(26710000, 157410000, 11) + ",x,B1," + code(26720000, 157420000, 13) + ",x,H1)",
        "(TNC,002,-1," + code(26728560, 157458240, 99) + ",x,A0,,,,,B0,,,H)",
    };
    g_world = w;
    std::atexit(EndWorld);
    return w;
}

// One input: byte 0 chooses the path (a sentence, a copy-data record, a "dest.tlf" file)
// and its oddities (the record's kind, a cut byte count, a length word of its own); the
// rest is the text. A refused sentence must leave the route request as it was.
void FuzzOne(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    World();
    uint8_t how = data[0];
    std::string s(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<uint8_t> before = snapshot();
    std::u16string wide(s.begin(), s.end());
    int path = how % 3;
    if (path == 0) {
        qdx_hmi_ApplyExternalDestination(wide.c_str());
    } else if (path == 1) {
        // A record whose byte count may be odd, cut, or run past the text's zero.
        std::vector<uint8_t> bytes;
        for (char16_t c : wide) {
            bytes.push_back((uint8_t)c);
            bytes.push_back((uint8_t)(c >> 8));
        }
        if (how & 0x04) bytes.push_back(0), bytes.push_back(0);
        uint32_t n = (uint32_t)bytes.size();
        if ((how & 0x18) == 0x18 && n) n = (uint32_t)(how * 7u) % (n + 1);
        QdxCopyData cd{how & 0x20 ? 2u : 1u, n, bytes.data()};
        qdx_hmi_ReceiveCopyData(0, &cd);
    } else {
        uint32_t length = (how & 0x0C) == 0x0C ? 0xFFFFFFF0u - how : (uint32_t)s.size();
        std::string file(4, '\0');
        qdx_core_PutLeU32(reinterpret_cast<uint8_t*>(file.data()), length);
        file += s;
        qdx_plat_WriteFileAtomic("\\dest.tlf", file.data(), file.size());
        qdx_hmi_ReadDestFile("");
    }
    // A refused sentence changes nothing; an accepted one may change the request.
    if (std::strcmp(qdx_hmi_LastDestMessage(), "无效格式") == 0 && snapshot() != before) {
        std::fprintf(stderr, "extdest fuzz: a refused sentence changed the request: %s\n", s.c_str());
        std::abort();
    }
}

}  // namespace

#ifdef QDX_LIBFUZZER
// The program folder and the start-up are made before the first input, so the time they
// take never counts against one input's time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    World();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzOne(data, size);
    return 0;
}
#else
int main(int argc, char** argv)
{
    ExtDestWorld* w = World();
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
        fs::create_directories(argv[2]);
        for (size_t i = 0; i < w->seeds.size() * 3; ++i) {
            std::string in = std::string(1, (char)i) + w->seeds[i / 3];
            FILE* f = std::fopen((fs::path(argv[2]) / ("seed" + std::to_string(i))).c_str(), "wb");
            if (!f) return 1;
            std::fwrite(in.data(), 1, in.size(), f);
            std::fclose(f);
        }
        return 0;
    }
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    std::mt19937 rng(12345);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::string s = w->seeds[rng() % w->seeds.size()];
        mutate(rng, &s);
        std::string in = std::string(1, (char)(rng() % 256)) + s;
        FuzzOne(reinterpret_cast<const uint8_t*>(in.data()), in.size());
        ++runs;
    }
    std::printf("extdest_fuzz_loop: %llu inputs\n", (unsigned long long)runs);
    return 0;
}
#endif
