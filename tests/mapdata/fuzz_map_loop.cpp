// Mutation loop driver for the map file fuzz target where libFuzzer is not at hand: it
// takes the small map's own files as seeds and feeds the target deterministic mutations
// of them (bit flips, bytes and 32-bit fields set to boundary values, cuts, splices) for
// a given number of seconds. Usage: fuzz_map_loop SECONDS [SEED], or fuzz_map_loop --seeds
// DIR to write the seed inputs as a corpus for libFuzzer.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/mapdata/fuzz_map_file.h"

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--seeds") == 0) {
        const auto& files = qdx_fuzz_MapSeeds();
        for (size_t i = 0; i < files.size(); i++) {
            std::string name = std::string(argv[2]) + "/seed" + std::to_string(i);
            FILE* f = std::fopen(name.c_str(), "wb");
            if (!f) return 1;
            uint8_t head = (uint8_t)(i | (2u << 3));
            std::fwrite(&head, 1, 1, f);
            if (!files[i].empty()) std::fwrite(files[i].data(), 1, files[i].size(), f);
            std::fclose(f);
        }
        return 0;
    }
    double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    std::mt19937 rng(argc > 2 ? (uint32_t)std::atoi(argv[2]) : 1u);
    const auto& seeds = qdx_fuzz_MapSeeds();
    const uint32_t boundary[] = {0, 1, 2, 3, 4, 7, 8, 48, 49, 255, 256, 1024, 1025, 2047, 2048, 13824, 13825,
                                 24832, 24833, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u,
                                 0xFFFFFFFFu};
    auto start = std::chrono::steady_clock::now();
    long runs = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        size_t which = rng() % seeds.size();
        std::vector<uint8_t> in;
        in.push_back((uint8_t)(which | ((rng() % 4) << 3)));
        in.insert(in.end(), seeds[which].begin(), seeds[which].end());
        int edits = 1 + (int)(rng() % 8);
        for (int e = 0; e < edits && in.size() > 1; e++) {
            size_t at = 1 + rng() % (in.size() - 1);
            switch (rng() % 6) {
            case 0: in[at] ^= (uint8_t)(1u << (rng() % 8)); break;
            case 1: in[at] = (uint8_t)rng(); break;
            case 2:
                if (at + 4 <= in.size()) {
                    uint32_t v = boundary[rng() % (sizeof boundary / sizeof boundary[0])];
                    std::memcpy(&in[at], &v, 4);
                }
                break;
            case 3: in.resize(at); break;  // cut
            case 4: {
                size_t n = rng() % 64;
                for (size_t i = 0; i < n && at + i < in.size(); i++) in[at + i] = (uint8_t)rng();
                break;
            }
            default: {
                // Splice a piece of another seed in.
                const auto& other = seeds[rng() % seeds.size()];
                if (other.empty()) break;
                size_t from = rng() % other.size(), n = rng() % 256;
                for (size_t i = 0; i < n && from + i < other.size() && at + i < in.size(); i++)
                    in[at + i] = other[from + i];
                break;
            }
            }
        }
        qdx_fuzz_MapFileInput(in.data(), in.size());
        runs++;
    }
    std::printf("map file fuzz loop: %ld inputs in %.0f s, no fault\n", runs, seconds);
    return 0;
}
