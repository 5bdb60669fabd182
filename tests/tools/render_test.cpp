// qdx-render from outside, as a new user meets it: --help lists every option with its
// default, a bad value names the option and the value, and the map is drawn with its names
// whether the bitmap font has its own name or the name the navigator parks it under.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/demo_data.h"

namespace fs = std::filesystem;

namespace {

// Runs the tool with the arguments; its output and error output in *out; the exit code.
int Render(const std::string& args, std::string* out)
{
    fs::path log = fs::absolute("render.log");
    std::string cmd = std::string(QDX_RENDER) + " " + args + " > '" + log.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::stringstream ss;
    ss << std::ifstream(log).rdbuf();
    *out = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RenderTool, HelpListsEveryOptionWithItsDefault)
{
    std::string out;
    ASSERT_EQ(Render("--help", &out), 0) << out;
    for (const char* want : {"--map DIR", "--out FILE.png", "--centre LON,LAT", "[7.4246,43.7384]", "--scale N",
                             "[10000]", "--heading DEG", "--view KIND", "[north]", "--pitch DEG", "[32]", "--size WxH",
                             "[800x480]", "--night", "--style N", "--pan DX,DY", "--times N", "--route LINKS",
                             "--legs N", "--vehicle POINT", "--collect", "--junction POINT,FILE", "--fit", "--track",
                             "--places", "--markers", "--help"})
        EXPECT_NE(out.find(want), std::string::npos) << want;
}

TEST(RenderTool, BadValuesNameTheOptionAndTheValue)
{
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--map m --out o.png --scale abc", "bad value for --scale: 'abc'"},
        {"--map m --out o.png --scale 0", "bad value for --scale: '0'"},
        {"--map m --out o.png --view tilt", "bad value for --view: 'tilt'"},
        {"--map m --out o.png --size 800x48", "bad value for --size: '800x48'"},
        {"--map m --out o.png --centre 7.4", "bad value for --centre: '7.4'"},
        {"--map m --out o.png --legs 12", "bad value for --legs: '12'"},
        {"--map m --out o.png --junction 3", "bad value for --junction: '3'"},
        {"--map m --out o.png --pitch", "--pitch needs a value"},
        {"--map m --out o.png --colour red", "unknown option '--colour'"},
        {"--out o.png", "--map DIR is required"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Render(c.args, &out), 2) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    }
}

TEST(RenderTool, FontUnderEitherNameDrawsTheNames)
{
    std::string error, demo = qdx_test_DemoFolder(&error);
    ASSERT_FALSE(demo.empty()) << error;
    // The program folder's files (not its screen-size folders), the bitmap font parked as
    // the navigator leaves it on a large screen.
    fs::path parked = fs::absolute("parked");
    fs::remove_all(parked);
    fs::create_directories(parked);
    for (const auto& e : fs::directory_iterator(demo))
        if (e.is_regular_file()) fs::copy_file(e.path(), parked / e.path().filename());
    fs::rename(parked / "QDXFONT.BIN", parked / "NEW_QDXFONT.BIN");
    std::string plain, moved;
    ASSERT_EQ(Render("--map '" + demo + "' --out plain.png", &plain), 0) << plain;
    ASSERT_EQ(Render("--map '" + parked.string() + "' --out parked.png", &moved), 0) << moved;
    EXPECT_EQ(moved.find("no bitmap font"), std::string::npos) << moved;
    EXPECT_NE(plain.find(" road labels"), std::string::npos) << plain;
    // The same labels either way.
    EXPECT_EQ(moved.substr(moved.find(": ") + 2), plain.substr(plain.find(": ") + 2));
}

}  // namespace
