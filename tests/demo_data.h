// The demo program folder for the tests that draw the real map or real fonts: the build's
// "demo" folder when scripts/make-demo-data.sh has made it, else one made here, in the test
// program's own working folder, by the same script (a few seconds), so no test goes without
// it. Made at most once per test program.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder (absolute), or empty when it could not be made (the reason in *error).
inline std::string qdx_test_DemoFolder(std::string* error = nullptr)
{
    namespace fs = std::filesystem;
    auto complete = [](const fs::path& d) {
        return fs::exists(d / "NAVIMAP.TLF") && fs::exists(d / "QDXFONT.BIN") && fs::exists(d / "wendmarknavirender.dll");
    };
    fs::path built = fs::path(QDX_BINARY_DIR) / "demo";
    if (complete(built)) return built.string();
    static std::string made;
    if (!made.empty()) return made;
    fs::path own = fs::absolute("demo");
    if (!complete(own)) {
        std::string cmd = "bash '" + std::string(QDX_SOURCE_DIR) + "/scripts/make-demo-data.sh' '" +
                          std::string(QDX_BINARY_DIR) + "' '" + own.string() + "' > '" + own.string() + ".log' 2>&1";
        if (std::system(cmd.c_str()) != 0 || !complete(own)) {
            if (error) *error = "the demo data could not be made (see " + own.string() + ".log)";
            return {};
        }
    }
    made = own.string();
    return made;
}
