// The data tools on the inputs a user gets wrong: an empty list, a folder named as the input
// file, an output folder that cannot be made, and a write that fails half-way (a full disk,
// here a file size limit). Each ends non-zero with a message naming what is wrong, and a
// failed write leaves the file from before as it was, with no temporary beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demo_data.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::absolute(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        if (!HasFailure()) fs::remove_all(dir);
    }
    fs::path write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // Runs the command line through the shell; blocks > 0 limits every file it writes to
    // that many 512-byte blocks, a write past it failing as on a full disk.
    int run(const std::string& cmd, std::string* out, int blocks = 0)
    {
        std::string log = (dir / "tool.log").string();
        std::string limit = blocks > 0 ? "ulimit -f " + std::to_string(blocks) + "; trap '' XFSZ; " : "";
        int status = std::system((limit + cmd + " > '" + log + "' 2>&1").c_str());
        std::stringstream ss;
        ss << std::ifstream(log).rdbuf();
        *out = ss.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    static std::string read(const fs::path& p)
    {
        std::stringstream ss;
        ss << std::ifstream(p, std::ios::binary).rdbuf();
        return ss.str();
    }
    // Every file under the folder with its bytes, temporaries included.
    std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder)
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) files.emplace_back(fs::relative(e.path(), folder).string(), read(e.path()));
        std::sort(files.begin(), files.end());
        return files;
    }
};

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

TEST_F(ToolRun, EmptyListsAndFoldersAsInputAreRefusedAndWriteNothing)
{
    std::string demo = qdx_test_DemoFolder();
    fs::path empty = write("empty.txt", "");
    fs::path comments = write("comments.txt", "# nothing but a comment\n\n");
    fs::path row = write("one.txt", "0\ttext\ta\t=\ta\n");
    write("blocker", "a file where a folder should be");
    struct Case {
        std::string args;
        int rc;
        std::string message;
        std::string notWritten;  // under dir
    } cases[] = {
        // Before, each of these wrote its output and ended with 0.
        {std::string(QDX_CONFIGBUILD) + " --in " + q(empty) + " --out " + q(dir / "a.dll"), 1,
         "holds no slot=value line", "a.dll"},
        {std::string(QDX_CONFIGBUILD) + " --in " + q(comments) + " --out " + q(dir / "a.dll"), 1,
         "holds no slot=value line", "a.dll"},
        {std::string(QDX_CONFIGBUILD) + " --in " + q(dir) + " --out " + q(dir / "a.dll"), 1, "is a folder, not a file",
         "a.dll"},
        {std::string(QDX_VOICEPACK) + " --table " + q(empty) + " --out " + q(dir / "v"), 1, "lists no prompt", "v"},
        {std::string(QDX_VOICEPACK) + " --table " + q(dir) + " --out " + q(dir / "v"), 1, "it is a folder", "v"},
        {std::string(QDX_RESBUILD) + " --pictures " + q(comments) + " --out " + q(dir / "r") + " --size 320x240", 1,
         "qdx-resbuild: " + comments.string() + " lists no picture", "r"},
        {std::string(QDX_RESBUILD) + " --pictures " + q(dir) + " --out " + q(dir / "r") + " --size 320x240", 1,
         "is a folder, not a file", "r"},
        {std::string(QDX_ROUTEPLAN) + " " + q(demo) + " --pairs " + q(comments), 2, "lists no route", ""},
        {std::string(QDX_ROUTEPLAN) + " " + q(demo) + " --pairs " + q(dir), 2, "is a folder, not a file", ""},
        // Before, the voice pack's folder that cannot be made ended in an uncaught exception.
        {std::string(QDX_VOICEPACK) + " --table " + q(row) + " --out " + q(dir / "blocker" / "v"), 1,
         "cannot make the folder", ""},
        // Before, the truth file that cannot be written was left out without a word.
        {std::string(QDX_DRIVEGEN) + " --map " + q(demo) + " --start 7.42,43.73 --out " + q(dir / "d.nmea") +
             " --truth " + q(dir / "no-such-folder" / "t.csv"),
         1, "cannot write " + (dir / "no-such-folder" / "t.csv").string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(run(c.args, &out), c.rc) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        if (!c.notWritten.empty()) {
            EXPECT_FALSE(fs::exists(dir / c.notWritten));
        }
    }
}

// A tool that gives up after it opened the map (or took its memory) ends with its message,
// having let go of what it held: in the sanitizer build a file or block left behind is a
// leak, which changes the exit code.
TEST_F(ToolRun, AFailureAfterTheMapOpenedLetsGoOfWhatTheToolHeld)
{
    std::string demo = qdx_test_DemoFolder();
    ASSERT_FALSE(demo.empty());
    fs::create_directories(dir / "no-map");
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {std::string(QDX_RENDER) + " --map " + q(dir / "no-map") + " --out " + q(dir / "a.png"), "cannot open the map"},
        {std::string(QDX_SEARCH) + " " + q(demo) + " poi abc --district 123", "the session of district 123 does not open"},
        {std::string(QDX_SEARCH) + " " + q(demo) + " crossings abc --district 123",
         "the session of district 123 does not open"},
        {std::string(QDX_DRIVEGEN) + " --map " + q(demo) + " --start 120.1,30.1 --out " + q(dir / "d.nmea"),
         "no road within 300 m"},
        {std::string(QDX_VOICEDRIVE) + " --map " + q(demo) + " --from 7.42,43.73 --to 120.1,30.1 --out " + q(dir / "v"),
         "no route"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(run(c.args, &out), 1) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(ToolRun, AWriteThatFailsHalfWayLeavesTheFilesFromBefore)
{
    std::string demo = qdx_test_DemoFolder();
    ASSERT_FALSE(demo.empty());
    fs::path slots = write("unit.slots", "6=5\n31=4\n");
    struct Case {
        std::string args;
        fs::path folder;  // what the tool writes, compared file by file
        int blocks;
    } cases[] = {
        {std::string(QDX_CONFIGBUILD) + " --in " + q(slots) + " --out " + q(dir / "cfg" / "NaviConfig.dll"), dir / "cfg",
         40},
        {std::string(QDX_DRIVEGEN) + " --map " + q(demo) + " --start 7.42,43.73 --out " + q(dir / "drive" / "d.nmea"),
         dir / "drive", 20},
        {std::string(QDX_FONTBUILD) + " --font /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc --freq "
                                      "/usr/share/rime-data/pinyin_simp.dict.yaml --preload 100 --last 0x5200 --out " +
             q(dir / "fonts"),
         dir / "fonts", 1000},
        {std::string(QDX_RESBUILD) + " --pictures " + q(fs::path(QDX_SOURCE_DIR) / "data/resbuild/pictures.txt") +
             " --size 320x240 --out " + q(dir / "res"),
         dir / "res", 200},
        {std::string(QDX_STYLEBUILD) + " " + q(dir / "styles"), dir / "styles", 4},
        // Before, the package's temporary folder stayed behind.
        {std::string(QDX_POIPACK) + " --osm " + q(fs::path(QDX_SOURCE_DIR) / "data/monaco.osm.pbf") + " --out " +
             q(dir / "poi"),
         dir / "poi", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path& folder = c.folder;
        fs::create_directories(folder);
        std::string out;
        ASSERT_EQ(run(c.args, &out), 0) << out;
        auto before = snapshot(folder);
        // Before, the file being written when the limit struck stood cut short under its name.
        EXPECT_NE(run(c.args, &out, c.blocks), 0) << out;
        EXPECT_NE(out.find("cannot write"), std::string::npos) << out;
        auto after = snapshot(folder);
        ASSERT_EQ(after.size(), before.size()) << out;
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].first, before[i].first);
            EXPECT_TRUE(after[i].second == before[i].second) << after[i].first << " changed";
        }
    }
}

}  // namespace
