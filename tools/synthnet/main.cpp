// qdx-synthnet: writes the synthetic province network into a map folder.
//
//   qdx-synthnet OUTPUT_FOLDER [SIZE_KM]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/common/tool_options.h"
#include "tools/synthnet/synthnet.h"

// Checks the command line, builds the network in memory, writes it as a map and prints a summary
// of its size. Bad arguments end the run before anything is built, and a failed build or write
// prints its error and returns 1.
int main(int argc, char** argv)
{
    const char* tool = "qdx-synthnet";
    SynthParams p;
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::printf("usage: qdx-synthnet OUTPUT_FOLDER [SIZE_KM]\n"
                    "  writes a synthetic province road network (towns on a grid, motorways, trunk,\n"
                    "  primary and local roads) through the map writer into OUTPUT_FOLDER\n"
                    "  SIZE_KM             the side of the square province, 20..1000 [%d]\n",
                    (int)p.sizeKm);
        return 0;
    }
    // The result is an index into argv, where 0 can mean none because argv[0] is the program
    // itself. Tested before the argument count, so a mistyped option is named in the message.
    if (int at = qdx_tools_FirstOptionWord(argc, argv)) return qdx_tools_Fail(tool, std::string("unknown option '") + argv[at] + "'");
    if (argc < 2 || argc > 3) return qdx_tools_Fail(tool, "expected OUTPUT_FOLDER [SIZE_KM]");
    // Holds the default unless SIZE_KM is given.
    long long km = p.sizeKm;
    if (argc == 3 && !qdx_tools_Number(argv[2], 20, 1000, &km))
        return qdx_tools_BadValue(tool, "SIZE_KM", argv[2], "kilometres, 20..1000");
    p.sizeKm = (int32_t)km;
    SynthNetwork s;
    std::string error;
    // The write runs only after a successful build. It deletes OUTPUT_FOLDER with everything in it
    // before creating it again.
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
