// Fuzz target of the region name dictionary reader: the input is the whole "tatotblx.pak";
// it is opened, every district of its index (the first 16) is selected, and the followers of
// the characters its tables name are looked up with one, two and three characters.
//
// Built with libFuzzer (QDX_LIBFUZZER) by scripts/fuzz.d/input.sh, or as a mutation loop:
//   input_dict_fuzz_loop SECONDS [SEED...]     input_dict_fuzz_loop --seeds DIR
// The file is written in the folder the driver runs in.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "input/ime.h"
#include "platform/qdx_plat.h"
#include "tests/fuzz_files.h"
#include "tools/namedict/namedict.h"

namespace {

// Shared by all inputs of a run: the context and the folder are made once, so only the dictionary
// file changes between inputs.
struct Harness {
    NaviContext ctx{};
    std::string folder;
};

Harness& harness()
{
    // Built on the first call only. The input block is zeroed, and the copy returned by the lambda
    // keeps the same pointer to it, so the block lives until the process ends.
    static Harness h = [] {
        Harness x;
        x.ctx.input = static_cast<InputState*>(std::calloc(1, qdx_ime_InputStateSize()));
        x.folder = std::filesystem::absolute("input-dict-fuzz").string();
        std::filesystem::create_directories(x.folder);
        return x;
    }();
    return h;
}

// Takes one to three characters: the fourth element of text stays zero and ends the string.
void lookup(std::initializer_list<uint16_t> chars)
{
    uint16_t text[4] = {};
    size_t n = 0;
    for (uint16_t c : chars) text[n++] = c;
    uint16_t out[50];
    int count = 0;
    int written = qdx_ime_GetNextCharCandidates(text, 50, out, &count);
    // The capacity of 50 includes the terminator, so at most 49 followers fit. The range is tested
    // first, so out[written] stays inside the array; out is not cleared, so the terminator has to
    // come from the call even when nothing was found. A trap ends the run just as a sanitizer
    // report does.
    if (written < 0 || written > 49 || out[written] != 0) __builtin_trap();
    for (int i = 0; i < written; i++)
        if (out[i] == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Harness& h = harness();
    qdx_md_SetNaviContext(&h.ctx);
    qdx_plat_SetFileRoot(h.folder.c_str());
    if (!qdx_fuzz_WriteFile(h.folder + "/TATOTBLX.PAK", data, size)) return 0;
    if (qdx_ime_OpenNameDictionary("\\tatotblx.pak") == IME_DICT_OK) {
        const ImeDictionary* d = qdx_ime_Dictionary();
        int districts = d->indexCount < 16 ? d->indexCount : 16;
        // The index is tested again each round because selecting a district can close the
        // dictionary, as a block with a wrong header does.
        for (int i = 0; i < districts && d->index; i++) {
            int32_t code = qdx_core_GetLeS32(d->index + (size_t)i * IME_DICT_INDEX_ENTRY_SIZE);
            if (!qdx_ime_SelectDictionaryRegion(code)) continue;
            uint32_t chars = d->charCount < 24 ? d->charCount : 24;
            for (uint32_t e = 0; e < chars; e++) {
                uint16_t c = qdx_core_GetLeU16(d->charTable + 12 * e + IME_DICT_CH_CHAR);
                // This lookup must come first: it brings in the character's data that the loop
                // below walks. With 10 cached bytes the loop takes pairs 0 and 1 and stops at pair
                // 2, which would need 12.
                lookup({c});
                // The pairs of the character's data, as far as it was read.
                for (uint32_t p = 0; p < 4 && 4 * p + 4 <= d->cachedBytes && d->cachedChar == c; p++) {
                    // Both values are read before the lookups, which may replace the cached data.
                    uint16_t s = qdx_core_GetLeU16(d->charData + 4 * p);
                    uint16_t t = qdx_core_GetLeU16(d->charData + 4 * p + 2);
                    lookup({c, s});
                    lookup({c, s, t});
                }
            }
        }
        // With a code the index normally lacks, the lookup runs with no district selected and must
        // still give a terminated result.
        qdx_ime_SelectDictionaryRegion(-1);
        lookup({0x5317});
    }
    qdx_ime_CloseNameDictionary();
    qdx_plat_SetFileRoot(nullptr);
    return 0;
}

#ifndef QDX_LIBFUZZER
#include <chrono>
#include <fstream>
#include <iterator>

namespace {

// A fixed, nonzero start: runs with the same seeds try the same inputs in the same order, and a
// zero state would yield only zeros.
uint64_t g_rng = 0x9E3779B97F4A7C15ull;
uint32_t next()
{
    g_rng ^= g_rng << 13;
    g_rng ^= g_rng >> 7;
    g_rng ^= g_rng << 17;
    return (uint32_t)g_rng;
}

std::vector<uint8_t> fixtureDictionary()
{
    ScData data;
    std::string error;
    std::string src = QDX_SOURCE_DIR;
    if (qdx_sc_ReadFixture(src + "/data/search-fixture", &data, &error) != 0) {
        std::fprintf(stderr, "input_dict_fuzz: %s\n", error.c_str());
        std::abort();
    }
    std::vector<uint8_t> b;
    if (qdx_nd_Encode(qdx_nd_CollectNames(data), &b, &error) != 0) {
        std::fprintf(stderr, "input_dict_fuzz: %s\n", error.c_str());
        std::abort();
    }
    return b;
}

// Byte flips, 16- and 32-bit overwrites with edge values, cuts and splices.
std::vector<uint8_t> mutate(const std::vector<std::vector<uint8_t>>& seeds)
{
    std::vector<uint8_t> s = seeds[next() % seeds.size()];
    // The modulus 11 below is the length of this table. A 16-bit write keeps the low half, so
    // 131072 becomes 0 and 0x7FFFFFFF becomes 0xFFFF.
    static const uint32_t edges[] = {0, 1, 12, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 131072, 262144};
    for (int k = 1 + (int)(next() % 6); k > 0 && !s.empty(); --k) {
        size_t at = next() % s.size();
        switch (next() % 4) {
        case 0: s[at] ^= (uint8_t)(1u << (next() % 8)); break;
        case 1:
            if (at + 2 <= s.size()) qdx_core_PutLeU16(&s[at], (uint16_t)edges[next() % 11]);
            break;
        case 2:
            if (at + 4 <= s.size()) qdx_core_PutLeU32(&s[at], edges[next() % 11]);
            break;
        // A cut at 0 empties the input; the loop condition then stops before the size is used as a
        // modulus.
        default: s.resize(at); break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
        qdx_fuzz_WriteFile(std::string(argv[2]) + "/fixture.pak", fixtureDictionary());
        std::printf("input_dict_fuzz: 1 seed written\n");
        return 0;
    }
    int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    std::vector<std::vector<uint8_t>> seeds{fixtureDictionary()};
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Unreadable or empty files are skipped; the fixture keeps the seed list from being empty.
        if (!bytes.empty()) seeds.push_back(bytes);
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    unsigned long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<uint8_t> input = mutate(seeds);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    // Reached only when no input trapped; after a trap the folder still holds the input that
    // caused it.
    std::filesystem::remove_all(harness().folder);
    std::printf("region name dictionary fuzz loop: %lu inputs in %d s, no fault\n", runs, seconds);
    return 0;
}
#endif
