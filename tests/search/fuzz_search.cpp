// Fuzz target of the search engine's file readers: the point-of-interest file (with its
// name index), the road-crossing file, the district table, the category table and the
// three files of the point-of-interest package (index, record file, file list). The
// first input byte picks the file, the rest replaces it in the fixture map (the map's check
// value of a data file is updated so that the damaged file is read, not refused), and then
// every reader runs over it: sessions with and without the index, steps, hits, details,
// crossings, table lookups, the district at points, and the package's nearby, name and
// category reading.
//
// Built with libFuzzer (QDX_LIBFUZZER) by scripts/fuzz.d/search.sh, or as a mutation loop:
//   fuzz_search_loop SECONDS [SEED]     fuzz_search_loop --seeds DIR
// The working map is built in $QDX_SEARCH_FUZZ_DIR, else in a temporary folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "search/sch.h"
#include "tests/fuzz_files.h"
#include "tools/poipack/poipack.h"
#include "tools/searchc/searchc.h"

namespace {

// The position of a name here has meaning. qdx_fuzz_Search updates the main file's entry for
// positions 0 and 1, reads positions 4 to 6 through the package functions and positions 2 and 3
// through the map store. The number is also the first byte of an input and the number in a seed's
// name, so a new file has to go into the right range and the tests on it have to be adapted.
const int kFileCount = 7;
const char* kFiles[kFileCount] = {"POI11.TLF", "RDCRS11.TLF", "NAVIDIST.TLF", "NAVICODE.TLF",
                                  "POI_DATA/NSI.POC", "POI_DATA/P11.POI", "POICAT.TLF"};

// The bytes of the fixture map as built, held in memory so that a run can put back what it
// replaced without building the map again.
struct Fixture {
    std::string folder;
    std::vector<uint8_t> original[kFileCount];
    std::vector<uint8_t> mainFile;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> readAll(const std::string& p)
{
    std::vector<uint8_t> b;
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return b;
}

// Builds the map on the first call and hands out the same object afterwards, so the cost of
// building is paid once per process.
Fixture& fixture()
{
    static Fixture fx = [] {
        Fixture f;
        const char* dir = std::getenv("QDX_SEARCH_FUZZ_DIR");
        // The working map goes where the caller says; else the libFuzzer driver keeps it
        // beside itself (its script gives it a folder of its own), and the loop, which runs
        // wherever it is started, in a temporary folder that it removes at the end.
#ifdef QDX_LIBFUZZER
        std::filesystem::path fallback = "fuzz-search-map";
#else
        std::filesystem::path fallback = std::filesystem::temp_directory_path() /
            ("qdx-search-fuzz-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
#endif
        // The path is made absolute so that it stays valid if the working directory changes.
        // Whatever the folder held is deleted next, also when the caller named it.
        f.folder = std::filesystem::absolute(dir ? std::filesystem::path(dir) : fallback).string();
        std::filesystem::remove_all(f.folder);
        std::filesystem::create_directories(f.folder);

        ScData data;
        std::string error;
        std::vector<PpFile> package;
        // Each step uses the result of the one before, and the first failure ends the chain, so
        // the error text belongs to that step. Map and package go into the same folder, which then
        // serves both kinds of reader.
        if (qdx_sc_ReadFixture(std::string(QDX_SOURCE_DIR) + "/data/search-fixture", &data, &error) != 0 ||
            qdx_sc_WriteSearchMap(data, ScFileOptions{}, f.folder, nullptr, &error) != 0 ||
            qdx_pp_EncodePackage(data, PpOptions{}, &package, &error) != 0 ||
            qdx_pp_WritePackage(package, f.folder, &error) != 0) {
            std::fprintf(stderr, "fuzz_search: cannot build the fixture map: %s\n", error.c_str());
            std::abort();
        }
        // The originals are read here, before the first input overwrites a file.
        for (int i = 0; i < kFileCount; i++) f.original[i] = readAll(f.folder + "/" + kFiles[i]);
        f.mainFile = readAll(f.folder + "/NAVIMAP.TLF");
        return f;
    }();
    return fx;
}

// The sampled check value of a byte string, as the map's data-file table keeps it.
uint16_t checkValue(const std::vector<uint8_t>& b)
{
    uint32_t length = (uint32_t)b.size();
    MdbSampleSum sum;
    qdx_mdb_SampleSumInit(&sum, length);
    uint32_t n = MDB_SAMPLE_LENGTH(length);
    for (uint32_t i = 0; i < MDB_SAMPLE_COUNT; i++) {
        uint32_t at = MDB_SAMPLE_OFFSET(length, i);
        // A sample that would reach past the end gives the check value 0 instead of reading beyond
        // the bytes, which matters for very short inputs.
        if (at + n > length) return 0;
        qdx_mdb_SampleSumAdd(&sum, at, b.data() + at, n);
    }
    return qdx_mdb_SampleSumValue(&sum);
}

// Writes the main file with the check value and length of the replaced data file. It starts from
// the kept original, so changes of earlier runs do not add up. The search goes on after a match,
// so a name that occurs twice is updated twice, and an unknown name leaves the content as it was.
void updateEntry(Fixture& f, const char* name, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> m = f.mainFile;
    uint32_t table = qdx_core_GetLeU32(m.data() + MDB_HDR_DATAFILE_TABLE);
    uint32_t count = qdx_core_GetLeU32(m.data() + MDB_HDR_DATAFILE_COUNT);
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* e = m.data() + table + 32 * i;
        if (std::strncmp((const char*)e + MDB_ENTRY_NAME, name, MDB_ENTRY_NAME_SIZE) != 0) continue;
        qdx_core_PutLeU16(e + MDB_ENTRY_CHECK, checkValue(bytes));
        qdx_core_PutLeU32(e + MDB_ENTRY_LENGTH, (uint32_t)bytes.size());
    }
    qdx_fuzz_WriteFile(f.folder + "/NAVIMAP.TLF", m.data(), m.size());
}

// Results are mostly dropped, because a run is about the readers getting through damaged data and
// not about what they find. A session that does not open is skipped and the remaining readers
// still run.
void exercise(MapDataStore* s)
{
    // The first round works without the index and with fallback mode 0, the second with the index
    // and mode 1.
    for (int useIndex = 0; useIndex < 2; useIndex++) {
        SearchSessionParams p;
        qdx_sch_SetDefaultParams(&p);
        p.district = 110000;
        p.slots = 4;
        p.useIndex = (uint8_t)useIndex;
        p.fallbackMode = (uint8_t)(useIndex ? 1 : 0);
        if (qdx_sch_OpenPoiSession(s, &p) == SCH_OK) {
            const char16_t* keys[] = {u"北", u"北京", u"京饭", u"", u"站"};
            for (const char16_t* k : keys) {
                int32_t n = qdx_sch_PoiSearchStep(s, k, 0, 0, nullptr, 0, nullptr);
                for (int32_t i = 0; i < n; i++) {
                    SearchResult r;
                    if (qdx_sch_GetPoiResult(s, i, &r) != SCH_OK) continue;
                    int32_t size = qdx_sch_GetResultDetailSize(s, &r);
                    // The size comes from data that may be damaged. The limit of 1 MiB keeps a
                    // senseless value from turning into a huge allocation, which would stop the
                    // run for a reason outside the readers.
                    if (size > 0 && size < (1 << 20)) {
                        std::vector<uint8_t> buffer((size_t)size);
                        ResultDetail d;
                        qdx_sch_GetResultDetail(s, &r, &d, buffer.data());
                    }
                }
            }
            int32_t region = 110100, category = 1401;
            // The flag 1 goes with the 8-bit key, and one region and one category are given where
            // the searches above pass none.
            qdx_sch_PoiSearchStep(s, "bj", 1, 1, &region, 1, &category);
            qdx_sch_CloseSearchSession(s);
        }
    }
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    p.district = 110000;
    if (qdx_sch_OpenCrossingSession(s, &p) == SCH_OK) {
        int32_t roads = qdx_sch_CrossingSearchStep(s, u"", 0, 0, nullptr);
        for (int32_t i = 0; i < roads; i++) {
            SearchResult road;
            qdx_sch_GetCrossingRoad(s, i, &road);
            // Roads with an odd number are searched with a keyword and even ones without, so both
            // ways are taken within one input.
            int32_t n = qdx_sch_FindCrossingsOfRoad(s, i, i % 2 ? (const void*)u"北" : nullptr, 0);
            for (int32_t k = 0; k < n; k++) {
                SearchResult c;
                qdx_sch_GetCrossingItem(s, k, &c);
            }
        }
        qdx_sch_CloseCrossingSession(s);
    }
    CodeInfo info, list[40];
    // The calls get n by pointer, so it is set back to 40, the room in list, before each of them.
    int32_t n = 40;
    qdx_sch_GetCategory(s, 1401, &info);
    qdx_sch_FindCategoriesUnder(s, -2, nullptr, 2, 0, &n, list);
    n = 40;
    qdx_sch_FindCategoriesUnder(s, 1200, "jy", 1, 1, &n, list);
    n = 40;
    qdx_sch_FindCategoriesAtLevel(s, 2, u"酒", 2, &n, list);
    qdx_sch_GetDistrict(s, 110101, &info);
    for (int32_t parent : {-1, -2, -3, 110000, 440100}) {
        n = 40;
        qdx_sch_FindDistricts(s, parent, "bd", 0, 0, &n, list);
    }
    qdx_sch_GetDistrictAncestor(s, 110101, 1, nullptr);
    int32_t code, x, y;
    qdx_sch_GetDistrictCentre(s, 440104, &x, &y);
    // Coordinates are degrees times 3,600,000: this point is 116.416 east and 39.928 north, the
    // next one 113.267 east and 23.128 north.
    qdx_sch_FindDistrictAtPoint(s, 419097600, 143740800, &code);
    qdx_sch_FindDistrictAtPoint(s, 407761200, 83260800, &code);
}

// The work record has to be opened before anything else, and a file of the package has to be
// opened before its categories and names are read. One that does not open is passed over and the
// next is tried. The static records are used again by each run.
void exercisePackage(const std::string& folder)
{
    static PoiPackWork w;
    static PoiPackResult r[SCH_PP_MAX_HITS];
    if (qdx_sch_PoiPackOpen(&w, folder.c_str()) != 0) return;
    w.radius = 20000;
    int32_t n;
    for (int32_t e = 0; e < qdx_sch_PoiPackEntryCount(&w); e++) {
        qdx_sch_PoiPackEntryName(&w, e);
        qdx_sch_PoiPackFindNear(&w, e, 419097600, 143740800, r, SCH_PP_MAX_RESULTS, &n);
    }
    for (int32_t i = 0; i < qdx_sch_PoiPackFileCount(&w); i++) {
        qdx_sch_PoiPackFileName(&w, i);
        if (qdx_sch_PoiPackOpenFile(&w, i) != SCH_OK) continue;
        for (int32_t k = 0; k < qdx_sch_PoiPackCategoryCount(&w); k++)
            qdx_sch_PoiPackCategoryName(&w, qdx_sch_PoiPackCategoryCode(&w, k));
        qdx_sch_PoiPackFindByName(&w, reinterpret_cast<const uint16_t*>(u"北京"), r, SCH_PP_MAX_HITS, &n);
        qdx_sch_PoiPackFindByName(&w, reinterpret_cast<const uint16_t*>(u"ab"), r, SCH_PP_MAX_HITS, &n);
    }
    qdx_sch_PoiPackClose(&w);
}

std::vector<uint64_t>& storeMemory()
{
    // The size is in bytes and is divided by 8 for the elements; the caller multiplies it back.
    // Elements of 64 bits give the store memory aligned to 8 bytes.
    static std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (8u << 20)) / 8);
    return memory;
}

}  // namespace

// Replaces one file, reads it and puts it back. The order matters: the main file's entry must
// match the new bytes before the map is opened, and the map is closed before the originals return.
int qdx_fuzz_Search(const uint8_t* data, size_t size)
{
    // Without a first byte there is nothing to pick a file with.
    if (size < 1) return 0;
    Fixture& f = fixture();
    // Any byte value is accepted: 9 % 7 is 2 and picks NAVIDIST.TLF.
    int which = data[0] % kFileCount;
    std::vector<uint8_t> bytes(data + 1, data + size);
    qdx_fuzz_WriteFile(f.folder + "/" + kFiles[which], bytes.data(), bytes.size());
    if (which < 2) updateEntry(f, kFiles[which], bytes);
    MapDataStore* s = nullptr;
    std::vector<uint64_t>& memory = storeMemory();
    if (which >= 4) {
        exercisePackage(f.folder);
    } else if (qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, f.folder.c_str(), MDB_CHECK_NONE, &s) == MDB_OK) {
        qdx_mdb_LoadSearchTables(s, f.folder.c_str());
        exercise(s);
    }
    // The pointer is still null after the package branch, which does not use the store.
    if (s) qdx_mdb_CloseMapData(s);
    // Without this the next input would meet the damage of this one, and a failure could not be
    // repeated from its input alone.
    qdx_fuzz_WriteFile(f.folder + "/" + kFiles[which], f.original[which].data(), f.original[which].size());
    if (which < 2) qdx_fuzz_WriteFile(f.folder + "/NAVIMAP.TLF", f.mainFile.data(), f.mainFile.size());
    return 0;
}

#ifdef QDX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return qdx_fuzz_Search(data, size); }
#else
int main(int argc, char** argv)
{
    Fixture& f = fixture();
    if (argc > 2 && std::strcmp(argv[1], "--seeds") == 0) {
        for (int i = 0; i < kFileCount; i++) {
            qdx_fuzz_WriteFile(std::string(argv[2]) + "/seed" + std::to_string(i), qdx_fuzz_WithKind(i, f.original[i]));
        }
        if (!std::getenv("QDX_SEARCH_FUZZ_DIR")) {
            // The form with an error code does not throw when the folder cannot be removed.
            std::error_code ec;
            std::filesystem::remove_all(f.folder, ec);
        }
        return 0;
    }
    double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    // The same seed gives the same sequence of inputs, but how many of them are reached depends on
    // the speed of the machine.
    std::mt19937 rng(argc > 2 ? (uint32_t)std::atoi(argv[2]) : 1u);
    const uint32_t boundary[] = {0, 1, 2, 4, 16, 36, 44, 100, 112, 124, 255, 256, 2048, 2049, 0x7FFF, 0x8000, 0xFFFF,
                                 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    auto start = std::chrono::steady_clock::now();
    long runs = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        int which = (int)(rng() % kFileCount);
        std::vector<uint8_t> in{(uint8_t)which};
        const std::vector<uint8_t>& seed = f.original[which];
        // Most damage goes into the headers and tables at the front, where the sizes are.
        in.insert(in.end(), seed.begin(), seed.end());
        int edits = 1 + (int)(rng() % 6);
        // A cut can leave only the first byte. The span would then be 0 and the remainder below a
        // division by zero, so the edits end there.
        for (int e = 0; e < edits && in.size() > 1; e++) {
            size_t span = rng() % 2 ? std::min<size_t>(in.size() - 1, 4096) : in.size() - 1;
            // Counting from 1 spares the byte that picks the file. With 10 bytes the span is at
            // most 9, so at runs from 1 to 9.
            size_t at = 1 + rng() % span;
            switch (rng() % 5) {
            case 0: in[at] ^= (uint8_t)(1u << (rng() % 8)); break;
            case 1: in[at] = (uint8_t)rng(); break;
            case 2:
                if (at + 4 <= in.size()) {
                    uint32_t v = boundary[rng() % (sizeof boundary / sizeof boundary[0])];
                    qdx_core_PutLeU32(&in[at], v);
                }
                break;
            case 3:
                // Only the first 17 values fit into 16 bits. A new value must keep that order, and
                // this number must follow it.
                if (at + 2 <= in.size()) qdx_core_PutLeU16(&in[at], (uint16_t)boundary[rng() % 17]);
                break;
            // Cutting at 1 leaves an empty file.
            case 4: in.resize(at); break;
            }
        }
        qdx_fuzz_Search(in.data(), in.size());
        runs++;
    }
    // A crash ends the process earlier, so this line is printed only when every run has returned.
    std::printf("search fuzz loop: %ld runs in %.0f s, no fault\n", runs, seconds);
    if (!std::getenv("QDX_SEARCH_FUZZ_DIR")) {
        std::error_code ec;
        std::filesystem::remove_all(f.folder, ec);
    }
    return 0;
}
#endif
