// Maps compiled from the source tree's extracts for the screen tests that drive on a real map.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/frame_fixture.h"
#include "tools/mapc/mapc.h"

namespace screentest {

// The extract at `source` (a path in the source tree) compiled into folder; false, with the
// test failed, when it could not be.
inline bool compileMap(const std::string& source, const frametest::fs::path& folder)
{
    MapcStats st{};
    std::vector<std::string> warnings;
    std::string error;
    int result = qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/" + source, folder.string(), &st, &warnings, &error);
    EXPECT_EQ(result, 0) << source << ": " << error;
    return result == 0;
}

// The Monaco map compiled into `folder` of the test program's working folder (each program
// names its own, as the programs run side by side); the folder's absolute path.
inline frametest::fs::path compileMonacoMap(const char* folder)
{
    frametest::fs::path f = frametest::fs::absolute(folder);
    compileMap("data/monaco.osm.pbf", f);
    return f;
}

}  // namespace screentest
