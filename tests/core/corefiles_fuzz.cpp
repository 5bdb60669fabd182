// Fuzz driver of the record-file and container readers: the settings file, the three
// parameter files, the exchange imports, the layout container, the picture cache, the
// colour container and the start-up pictures, each read from bytes the fuzzer chooses.
//
// With libFuzzer (clang, QDX_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput. Without it
// the same function runs in a deterministic mutation loop over seeds that the driver makes
// itself with the real writers, for a bounded time:
//   corefiles_fuzz_loop SECONDS          mutation loop
//   corefiles_fuzz_loop --seeds FOLDER   writes the seeds (for a libFuzzer corpus)
// The first input byte chooses the reader; the rest is the file.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_resources.h"
#include "core/hmi_texts.h"
#include "platform/qdx_plat.h"
#include "tools/resbuild/resbuild.h"

namespace fs = std::filesystem;

namespace {

enum Target { NAVI, ADDR, TRACK, ROUTE, IMPORT_ADDR, IMPORT_TRACK, IMPORT_ROUTE, CONTAINER, CACHE, COLOUR, STARTUP, TARGETS };

struct World {
    fs::path root;
    std::unique_ptr<NaviParamRecord> rec = std::make_unique<NaviParamRecord>();
    std::unique_ptr<GpsPortRecord> port = std::make_unique<GpsPortRecord>();
    std::unique_ptr<RouteStateBlock> state = std::make_unique<RouteStateBlock>();
    std::unique_ptr<AddressBook> book = std::make_unique<AddressBook>();
    std::unique_ptr<TrackStore> tracks = std::make_unique<TrackStore>();
    std::unique_ptr<RouteStore> routes = std::make_unique<RouteStore>();
    std::unique_ptr<ResourceState> rs = std::make_unique<ResourceState>();
    std::vector<uint8_t> goodContainer;
    int16_t routePresent = 0;
    ParamFiles pf{};
};

World* g_world;
void cleanup();

// Takes the route as the planner would: a leg count of 1..11 first, then any bytes.
uint32_t loadRoute(void*, const uint8_t* data, uint32_t n)
{
    if (n < 4) return 0;
    uint32_t legs = data[0] | (data[1] << 8) | (data[2] << 16) | ((uint32_t)data[3] << 24);
    return legs >= 1 && legs <= 11 ? n : 0;
}

void writeFile(const fs::path& p, const uint8_t* data, size_t n)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), (std::streamsize)n);
}

[[maybe_unused]] std::vector<uint8_t> readFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

World* world()
{
    if (g_world) return g_world;
    g_world = new World();
    World& w = *g_world;
    // The script names a working folder of its own (and removes it); otherwise one in
    // memory-backed storage when there is some, removed when the process ends.
    if (const char* dir = std::getenv("QDX_COREFILES_FUZZ_DIR")) {
        w.root = dir;
    } else {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        w.root = base / ("qdx-corefiles-fuzz-" + std::to_string(::getpid()));
        std::atexit(cleanup);
    }
    fs::remove_all(w.root);
    fs::create_directories(w.root / "F" / "AddrBook");
    fs::create_directories(w.root / "F" / "Track");
    fs::create_directories(w.root / "F" / "Route");
    fs::create_directories(w.root / "F" / "RES_320x240_C");
    qdx_plat_SetFileRoot(w.root.c_str());
    qdx_hmi_InitMessageTexts();
    std::strcpy(w.pf.dataFolder, "\\F");
    w.pf.params = w.rec.get();
    w.pf.port = w.port.get();
    w.pf.routeState = w.state.get();
    w.pf.routePresent = &w.routePresent;
    w.pf.book = w.book.get();
    w.pf.tracks = w.tracks.get();
    w.pf.routes = w.routes.get();
    w.pf.route.load = loadRoute;
    std::strcpy(w.rs->dataFolder, "\\F");
    w.rs->forcedOrientation = -1;
    qdx_hmi_ComputeScreenClass(w.rs.get(), 320, 240);
    return g_world;
}

void cleanup()
{
    if (!g_world) return;
    std::error_code ec;
    fs::remove_all(g_world->root, ec);
}

fs::path fileOf(int target)
{
    fs::path f = world()->root / "F";
    switch (target) {
    case NAVI: return f / "NaviParams.tlf";
    case ADDR: return f / "AddrParams.tlf";
    case TRACK: return f / "HisTrackParams.tlf";
    case ROUTE: return f / "RPParams.tlf";
    case IMPORT_ADDR: return f / "AddrBook" / "AddrBook.tlf";
    case IMPORT_TRACK: return f / "Track" / "HisTrack.tlf";
    case IMPORT_ROUTE: return f / "Route" / "RouteList.tlf";
    case CONTAINER: return f / "RES_320x240_C" / "WendmarkNaviMain.dll";
    case CACHE: return f / "RES_320x240_C" / "GuiBitmap.dll";
    case COLOUR: return f / "NaviColor.dll";
    default: return f / "RES_320x240_C" / "StartUpRes.dll";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    World& w = *world();
    int target = data[0] % TARGETS;
    writeFile(fileOf(target), data + 1, size - 1);
    ExchangeImport imp{};
    std::vector<uint8_t> rec(8044);
    switch (target) {
    case NAVI: qdx_hmi_LoadNaviParams(&w.pf); break;
    case ADDR: qdx_hmi_LoadAddrParams(&w.pf); break;
    case TRACK: qdx_hmi_LoadTrackParams(&w.pf); break;
    case ROUTE: qdx_hmi_LoadRpParams(&w.pf); break;
    case IMPORT_ADDR:
    case IMPORT_TRACK:
    case IMPORT_ROUTE: {
        int ok = target == IMPORT_ADDR ? qdx_hmi_ImportAddrBook(&w.pf, &imp)
                 : target == IMPORT_TRACK ? qdx_hmi_LoadTrackHistory(&w.pf, &imp)
                                          : qdx_hmi_LoadRouteList(&w.pf, &imp);
        for (uint32_t i = 0; ok && i <= imp.count; i++) qdx_hmi_ReadImportRecord(&imp, i, rec.data());
        qdx_hmi_CloseImport(&imp);
        break;
    }
    case CONTAINER:
    case CACHE: {
        if (target == CACHE && !w.goodContainer.empty())
            writeFile(fileOf(CONTAINER), w.goodContainer.data(), w.goodContainer.size());
        for (int kind : {1, 2}) {
            if (qdx_hmi_LoadLayoutResource(w.rs.get(), "\\F\\RES_320x240_C", 1 + (int)(size % 3), kind) == RES_OK) {
                const SkinPicture* p = &qdx_lay_Sources()->pictures[1300];
                std::vector<uint16_t> px((size_t)std::max<int>(p->width, 0) * std::max<int>(p->height, 0) + 1);
                qdx_hmi_ReadPicture(w.rs.get(), p->fileOffset, p->width, p->height, px.data());
            }
        }
        qdx_hmi_CloseLayoutResource(w.rs.get());
        fs::remove(fileOf(CACHE));
        break;
    }
    case COLOUR:
        w.rs->colourRecords.clear();
        qdx_hmi_LoadColourSchemes(w.rs.get(), "\\F");
        break;
    default: {
        DecodedPicture p;
        for (int v = 0; v < 2; v++) qdx_hmi_LoadStartupImage(w.rs.get(), v, v == 0, 1 + v, &p);
        break;
    }
    }
    return 0;
}

#ifndef QDX_LIBFUZZER
namespace {

// One valid file per reader, made by the writers themselves.
std::vector<std::vector<uint8_t>> makeSeeds()
{
    World& w = *world();
    std::vector<std::vector<uint8_t>> seeds(TARGETS);
    qdx_hmi_SetDefaultPlaceGroups(w.book.get());
    w.book->count = 3;
    w.tracks->count = 2;
    w.tracks->slots[0].pointCount = 5;
    w.tracks->exportTicks[0] = 1;
    w.routes->count = 2;
    w.routes->exportTicks[1] = 1;
    qdx_hmi_LoadNaviParams(&w.pf);
    qdx_hmi_SaveAllParams(&w.pf);
    qdx_hmi_ExportAddrBook(&w.pf);
    qdx_hmi_SaveTrackHistory(&w.pf);
    qdx_hmi_SaveRouteList(&w.pf);
    PictureTable table;
    std::string error;
    std::string pictures = std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt";
    if (qdx_res_ReadPictureTable(pictures, &table, &error)) {
        qdx_res_BuildScreenSize(table, (w.root / "F").string(), 320, 240, &error);
        qdx_res_BuildColourContainer((w.root / "F").string(), &error);
    }
    w.goodContainer = readFile(fileOf(CONTAINER));
    for (int t = 0; t < TARGETS; t++) {
        std::vector<uint8_t> body = t == CACHE ? std::vector<uint8_t>(64, 0xFF) : readFile(fileOf(t));
        seeds[t].push_back((uint8_t)t);
        seeds[t].insert(seeds[t].end(), body.begin(), body.end());
    }
    // Containers whose size words say FF FF FF FF (the first group, the first strip, the
    // section count, the own table): each must be refused before anything is allocated.
    for (uint32_t at : {RES_OFF_GROUP_BYTES, RES_OFF_STRIP_A, RES_OFF_SECTION_COUNT, RES_OFF_TABLE_BYTES}) {
        std::vector<uint8_t> s = seeds[CONTAINER];
        if (s.size() < 1 + at + 4) continue;
        for (int b = 0; b < 4; b++) s[1 + at + b] = 0xFF;
        seeds.push_back(s);
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && !std::strcmp(argv[1], "--seeds")) {
        auto seeds = makeSeeds();
        fs::create_directories(argv[2]);
        for (size_t i = 0; i < seeds.size(); i++)
            writeFile(fs::path(argv[2]) / ("seed" + std::to_string(i)), seeds[i].data(), seeds[i].size());
        cleanup();
        return 0;
    }
    int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    auto seeds = makeSeeds();
    std::mt19937 rng(1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < until) {
        std::vector<uint8_t> in = seeds[rng() % seeds.size()];
        // Mutations that reach the checks: flipped bytes, overwritten words near the
        // front (headers and directories), cuts and extensions.
        int edits = 1 + (int)(rng() % 8);
        for (int e = 0; e < edits && in.size() > 1; e++) {
            size_t at = 1 + rng() % (in.size() - 1);
            switch (rng() % 5) {
            case 0: in[at] ^= (uint8_t)(1u << (rng() % 8)); break;
            case 1: {
                size_t front = 1 + rng() % std::min<size_t>(in.size() - 1, 256);
                uint32_t v = rng() % 4 == 0 ? 0xFFFFFFFFu : rng() % 4 == 1 ? (uint32_t)(rng() % 70000) : (uint32_t)rng();
                for (int b = 0; b < 4 && front + b < in.size(); b++) in[front + b] = (uint8_t)(v >> (8 * b));
                break;
            }
            case 2: in.resize(1 + rng() % in.size()); break;
            case 3: in.insert(in.end(), rng() % 64, (uint8_t)rng()); break;
            default: in[at] = (uint8_t)rng(); break;
            }
        }
        LLVMFuzzerTestOneInput(in.data(), in.size());
        runs++;
    }
    std::printf("corefiles fuzz loop: %ld runs in %d s, no failure\n", runs, seconds);
    cleanup();
    return 0;
}
#endif
