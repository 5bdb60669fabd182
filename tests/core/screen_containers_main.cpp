// Writes the containers of one screen size (what qdx_res_BuildScreenSize leaves under a
// program folder) into a folder of the build, once per build, so that the test programs
// copy them instead of drawing every picture again for each case.
// Usage: qdx-testscreens PICTURES OUT WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/resbuild/resbuild.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PICTURES OUT WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    std::error_code ec;
    std::filesystem::remove_all(argv[2], ec);
    std::filesystem::create_directories(argv[2], ec);
    PictureTable table;
    std::string error;
    bool ok = w > 0 && h > 0 && qdx_res_ReadPictureTable(argv[1], &table, &error) &&
              qdx_res_BuildScreenSize(table, argv[2], w, h, &error);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.empty() ? "bad size" : error.c_str());
        return 1;
    }
    return 0;
}
