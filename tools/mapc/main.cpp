// qdx-mapc: compiles an OpenStreetMap extract into the navigator's map files.
//
//   qdx-mapc EXTRACT OUTPUT_FOLDER
//
// EXTRACT is .osm, .osm.gz, .osm.bz2 or .osm.pbf. OUTPUT_FOLDER receives "NAVIMAP.TLF",
// its companions and "PT_DATA/ptdata.tlf". Data that cannot be used (a relation naming a
// way the extract does not hold, a way with missing nodes) is reported and left out; a file
// that cannot be read at all is an error, and then nothing in the folder changes.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/tool_options.h"
#include "tools/mapc/mapc.h"

int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs("usage: qdx-mapc EXTRACT OUTPUT_FOLDER\n"
                   "Compiles an OpenStreetMap extract (.osm.pbf or .osm) into the program's map files.\n"
                   "  EXTRACT         the extract to read (required)\n"
                   "  OUTPUT_FOLDER   folder for the map files and PT_DATA (required; made when missing)\n"
                   "  --help          this text\n",
                   stdout);
        return 0;
    }
    if (int at = qdx_tools_FirstOptionWord(argc, argv))
        return qdx_tools_Fail("qdx-mapc", std::string("unknown option '") + argv[at] + "'");
    if (argc != 3) return qdx_tools_Fail("qdx-mapc", "expected EXTRACT and OUTPUT_FOLDER");
    MapcStats st{};
    std::vector<std::string> warnings;
    std::string error;
    int rc = qdx_mapc_Compile(argv[1], argv[2], &st, &warnings, &error);
    size_t shown = 0;
    for (const std::string& w : warnings) {
        if (shown++ < 20) std::fprintf(stderr, "qdx-mapc: warning: %s\n", w.c_str());
    }
    if (warnings.size() > 20) std::fprintf(stderr, "qdx-mapc: %zu more warnings\n", warnings.size() - 20);
    if (rc != 0) {
        std::fprintf(stderr, "qdx-mapc: error: %s\n", error.c_str());
        return 1;
    }
    std::printf("qdx-mapc: %u roads, links by level 1..5: %u %u %u %u %u, %u level-1 tiles, %u blocks, "
                "%u turn restrictions, %u areas and lines, %u named points, %u transit stops\n",
                st.roads, st.links[1], st.links[2], st.links[3], st.links[4], st.links[5], st.tiles, st.blocks,
                st.restrictions, st.shapes, st.points, st.stops);
    return 0;
}
