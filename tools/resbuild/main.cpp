// qdx-resbuild: writes the resource containers of the navigator into a data folder.
//   qdx-resbuild --pictures data/resbuild/pictures.txt --out DATA [--size WxH]...
// Without --size every screen size that has a layout set is written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/tool_options.h"
#include "tools/resbuild/resbuild.h"

// Gathers the options into two paths and a list of sizes, reads the picture table once, builds the
// containers of each size from it, and last writes the one colour container. The first failure
// ends the run with its message, and the files of sizes already built stay on disk.
int main(int argc, char** argv)
{
    std::string pictures, out;
    std::vector<std::pair<int, int>> sizes;
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs("usage: qdx-resbuild --pictures FILE --out FOLDER [--size WxH]...\n"
                   "Draws every picture and writes the layout containers, skins and colour container.\n"
                   "  --pictures FILE   the picture table (data/resbuild/pictures.txt) (required)\n"
                   "  --out FOLDER      the program folder (required)\n"
                   "  --size WxH        a screen size to write, repeatable [every size of the layouts]\n"
                   "  --help            this text\n",
                   stdout);
        return 0;
    }
    // Options come in name and value pairs, hence the step of two; a repeated path replaces the
    // earlier one, while sizes add up.
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        if (i + 1 >= argc) return qdx_tools_NoValue("qdx-resbuild", a, {"--pictures", "--out", "--size"});
        const char* v = argv[i + 1];
        if (a == "--pictures") pictures = v;
        else if (a == "--out") out = v;
        else if (a == "--size") {
            int w = 0, h = 0;
            char tail = 0;
            // The %c catches anything after the height: "480x272" converts two fields and passes,
            // "480x272p" converts three and "480" one, so both are refused.
            if (std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1)
                return qdx_tools_BadValue("qdx-resbuild", a, v, "WxH");
            sizes.emplace_back(w, h);
        } else
            return qdx_tools_Fail("qdx-resbuild", "unknown option '" + a + "'");
    }
    if (pictures.empty() || out.empty()) return qdx_tools_Fail("qdx-resbuild", "--pictures and --out are required");
    // One screen per container folder: the landscape size stands for its portrait twin.
    if (sizes.empty())
        sizes = {{320, 240}, {400, 234}, {400, 240}, {480, 234}, {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};
    PictureTable table;
    std::string error;
    // Reading also opens the label font and keeps it in the table, so a font that does not open
    // stops the run before anything is written.
    if (!qdx_res_ReadPictureTable(pictures, &table, &error)) {
        std::fprintf(stderr, "qdx-resbuild: %s\n", error.c_str());
        return 1;
    }
    for (auto [w, h] : sizes) {
        // A size for which no layout set is found fails here, and the sizes after it are not
        // built.
        if (!qdx_res_BuildScreenSize(table, out, w, h, &error)) {
            std::fprintf(stderr, "qdx-resbuild: %s\n", error.c_str());
            return 1;
        }
        std::printf("resources %dx%d written\n", w, h);
    }
    // The colours depend on the skin and not on the screen size, so one container in the data
    // folder itself is enough.
    if (!qdx_res_BuildColourContainer(out, &error)) {
        std::fprintf(stderr, "qdx-resbuild: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
