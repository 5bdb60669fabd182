// Fuzz target for the map file reader: each input replaces one file of a small written
// map (the main file, an index sub-file, the district or category sub-file) and the map is
// then opened and every block, layer view, item and part that can be reached is read.
// Input: byte 0 chooses the file (low 3 bits) and the check mode (next bits), the rest is
// the file's new contents. Run under AddressSanitizer: nothing may be read outside a file
// or a buffer, whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_items.h"
#include "tests/mapdata/fuzz_map_file.h"
#include "tests/mapdata/map_fixture.h"

namespace {

const char* const FILES[] = {"NAVIMAP.TLF", "NAVIROAD.TLF", "NAVIBG.TLF", "NAVIPOI.TLF",
                             "NAVIDIST.TLF", "POICAT.TLF", "NAVICODE.TLF", "POI01.TLF"};
const int FILE_COUNT = 8;

struct FuzzMap {
    MapFixture fx;
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<uint64_t> block;
};

FuzzMap& fuzzMap()
{
    static FuzzMap* m = nullptr;
    if (!m) {
        m = new FuzzMap();
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qdx-fuzz-map-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        m->fx = qdx_test_WriteSmallMap((dir / "map").string());
        for (const char* f : FILES) m->seeds.push_back(qdx_test_ReadFile(m->fx.folder + "/" + f));
        // Sizes that would be allocated, damaged: seed i stands for file i % FILE_COUNT, so
        // these two are the main file with a check block of FF FF FF FF bytes and the road
        // index with block pairs that ask for 2 GiB.
        std::vector<uint8_t> main = m->seeds[0];
        qdx_core_PutLeU32(main.data() + MDB_HDR_CHECK_LENGTH, 0xFFFFFFFFu);
        m->seeds.push_back(main);
        std::vector<uint8_t> road = m->seeds[1];
        qdx_test_PatchBlockPairs(road, 3, [](uint8_t* pair) { qdx_core_PutLeU32(pair + 4, 0x7FFFFF00u); });
        m->seeds.push_back(road);
        m->block.resize((qdx_mdb_StoreFixedSize() + (1u << 20)) / 8);
        static std::filesystem::path made = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
    }
    return *m;
}

void walkView(MapDataStore* s, TileId tile, int32_t kind)
{
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(s, tile, kind, &v) != MDB_OK) return;
    volatile uint32_t sink = 0;
    for (int32_t i = 0; i < v.itemCount && i < 64; i++) {
        if (qdx_mdb_LayerItemAt(i, &v) != MDB_OK) continue;
        for (int n = 0; n < 256; n++) {
            const uint8_t* p = qdx_mdb_LayerNextPart(&v);
            if (!p) break;
            sink = sink + p[0];
            GeoPoint pts[16];
            int32_t got = 16;
            sink = sink + (uint32_t)qdx_mdb_GetItemPoints(&v, &got, pts);
        }
    }
    int32_t x, y;
    qdx_mdb_DecodeBlockPoint(&v, 0x1234, 0xFFFF, &x, &y);
    qdx_mdb_ReleaseTileLayer(s, &v);
}

// The decoded walk the frames use, whole and kept to the west half of the tile and its
// odd classes.
void walkParts(MapDataStore* s, TileId tile, int32_t kind)
{
    static MdbPartBuffers buffers;
    volatile int64_t sink = 0;
    MdbPartVisitor visit = [](void* user, const MdbLayerPart* p) -> int32_t {
        int64_t sum = p->count + (p->name ? p->name[0] : 0);
        for (int32_t i = 0; p->xy && i < p->count; i++) sum += p->xy[2 * i] ^ p->xy[2 * i + 1];
        *static_cast<volatile int64_t*>(user) = *static_cast<volatile int64_t*>(user) + sum;
        return 0;
    };
    qdx_mdb_VisitLayerParts(s, tile, kind, 3000, &buffers, visit, (void*)&sink);
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(tile, &x0, &y0, &x1, &y1);
    GeoRect west{x0, y0, x0 + (x1 - x0) / 2, y1};
    MdbItemFilter odd = [](void*, int32_t, int32_t classCode) { return (classCode & 1) != 0; };
    qdx_mdb_VisitLayerPartsInRect(s, tile, kind, 3000, &west, odd, &buffers, visit, (void*)&sink);
}

}  // namespace

const std::vector<std::vector<uint8_t>>& qdx_fuzz_MapSeeds() { return fuzzMap().seeds; }

int qdx_fuzz_MapFileInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    FuzzMap& m = fuzzMap();
    int which = data[0] % FILE_COUNT;
    const int32_t modes[4] = {MDB_CHECK_NONE, MDB_CHECK_ROAD_ONLY, MDB_CHECK_ALL, -1};
    int32_t mode = modes[(data[0] >> 3) % 4];
    std::string path = m.fx.folder + "/" + FILES[which];
    qdx_test_WriteFile(path, std::vector<uint8_t>(data + 1, data + size));

    MapDataStore* s = nullptr;
    if (qdx_mdb_OpenMapData(m.block.data(), m.block.size() * 8, m.fx.folder.c_str(), mode, &s) == MDB_OK || s) {
        const char* text = nullptr;
        qdx_mdb_GetVersionText(s, &text);
        qdx_mdb_LoadSearchTables(s, m.fx.folder.c_str());
        QdxFile* f = qdx_mdb_OpenCheckedDataFile(s, "POI01.TLF", QDX_FILE_READ, 1);
        qdx_mdb_CloseFile(f);
        for (const FixtureBlock& b : m.fx.blocks) {
            CacheEntry* e = nullptr;
            if (qdx_mdb_CacheGetBlock(s, b.tile, b.type, &e) == MDB_OK) qdx_mdb_CacheUnlockBlock(s, e);
            for (int32_t kind = 0; kind < MDB_KIND_COUNT; kind++) walkView(s, b.tile, kind);
            for (int32_t kind : {0, 1, 2, 3, 7}) walkParts(s, b.tile, kind);
        }
        TileId tiles[64];
        int32_t n = 64;
        qdx_mdb_CollectTilesInRect(s, 1, 2, 20000000, 150000000, 30000000, 160000000, &n, tiles);
        n = 64;
        qdx_mdb_CollectTilesInRect(s, 0, 1, 26000000, 157000000, 27500000, 158000000, &n, tiles);
        qdx_mdb_CloseMapData(s);
    }
    qdx_test_WriteFile(path, m.seeds[which]);
    return 0;
}

#ifdef QDX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return qdx_fuzz_MapFileInput(data, size); }
#endif
