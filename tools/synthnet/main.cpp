// qdx-synthnet: writes the synthetic province network into a map folder.
//
//   qdx-synthnet OUTPUT_FOLDER [SIZE_KM]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/synthnet/synthnet.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: qdx-synthnet OUTPUT_FOLDER [SIZE_KM]\n");
        return argc < 2 || argc > 3 ? 2 : 0;
    }
    SynthParams p;
    if (argc == 3) p.sizeKm = std::atoi(argv[2]);
    if (p.sizeKm < 20 || p.sizeKm > 1000) {
        std::fprintf(stderr, "qdx-synthnet: SIZE_KM is 20..1000\n");
        return 2;
    }
    SynthNetwork s;
    std::string error;
    if (qdx_syn_Build(p, &s, &error) != 0 || qdx_syn_WriteMap(s, argv[1], &error) != 0) {
        std::fprintf(stderr, "qdx-synthnet: %s\n", error.c_str());
        return 1;
    }
    std::printf("qdx-synthnet: %zu roads, %zu nodes, %zu towns, links by level 1..5: %zu %zu %zu %zu %zu\n",
                s.model.roads.size(), s.model.nodes.size(), s.towns.size(), s.net.levels[1].links.size(),
                s.net.levels[2].links.size(), s.net.levels[3].links.size(), s.net.levels[4].links.size(),
                s.net.levels[5].links.size());
    return 0;
}
