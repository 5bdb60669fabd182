// qdx-resbuild: writes the resource containers of the navigator into a data folder.
//   qdx-resbuild --pictures data/resbuild/pictures.txt --out DATA [--size WxH]...
// Without --size every screen size that has a layout set is written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/resbuild/resbuild.h"

int main(int argc, char** argv)
{
    std::string pictures, out;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--pictures") && i + 1 < argc) pictures = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2) {
                std::fprintf(stderr, "bad size %s\n", argv[i]);
                return 2;
            }
            sizes.emplace_back(w, h);
        } else {
            std::fprintf(stderr, "usage: %s --pictures FILE --out FOLDER [--size WxH]...\n", argv[0]);
            return 2;
        }
    }
    if (pictures.empty() || out.empty()) {
        std::fprintf(stderr, "usage: %s --pictures FILE --out FOLDER [--size WxH]...\n", argv[0]);
        return 2;
    }
    // One screen per container folder: the landscape size stands for its portrait twin.
    if (sizes.empty())
        sizes = {{320, 240}, {400, 234}, {400, 240}, {480, 234}, {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};
    PictureTable table;
    std::string error;
    if (!qdx_res_ReadPictureTable(pictures, &table, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (auto [w, h] : sizes) {
        if (!qdx_res_BuildScreenSize(table, out, w, h, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("resources %dx%d written\n", w, h);
    }
    if (!qdx_res_BuildColourContainer(out, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
