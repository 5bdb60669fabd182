// The host program as a user starts it: option and script errors, a missing program folder,
// a second instance while the first runs, and the font files after runs on two screen sizes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/program_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string HOST = std::string(QDX_BINARY_DIR) + "/host/qdxhost";

struct Host : ::testing::Test {
    fs::path dir, program, runtime;
    void SetUp() override
    {
        dir = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        program = dir / "prog";
        runtime = dir / "run";
        fs::create_directories(program);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        std::string error;
        ASSERT_TRUE(qdx_test_WriteProgramFolder(program.string(), {{800, 480}, {320, 240}}, &error)) << error;
    }
    // A program folder holds the picture containers of two screen sizes (some 190 MB): a case
    // that passed takes its folder away, one that failed leaves it to be looked at.
    void TearDown() override
    {
        if (HasFailure()) return;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path writeScript(const std::string& name, const std::string& text)
    {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }
    // Starts the host with its output and error output going to a file, without a display
    // (or with DISPLAY set to `display`); returns the process id.
    pid_t start(const std::vector<std::string>& args, const fs::path& errFile, const char* display = nullptr)
    {
        pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv{const_cast<char*>(HOST.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            FILE* f = std::fopen(errFile.c_str(), "w");
            if (f) ::dup2(fileno(f), 2), ::dup2(fileno(f), 1);
            ::setenv("QDX_RUNTIME_DIR", runtime.c_str(), 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
            if (display) ::setenv("DISPLAY", display, 1);
            ::execv(HOST.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }
    int wait(pid_t pid)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int run(const std::vector<std::string>& args, std::string* err)
    {
        fs::path e = dir / "stderr.txt";
        int rc = wait(start(args, e));
        std::stringstream ss;
        ss << std::ifstream(e).rdbuf();
        *err = ss.str();
        return rc;
    }
};

TEST_F(Host, BadInputIsAClearErrorNeverACrash)
{
    fs::path bad = writeScript("bad.script", "key ENTER\nwait 10\nkey NOSUCHKEY\n");
    fs::path bad2 = writeScript("bad2.script", "pen down 10\n");
    fs::path afterClose = writeScript("after.script", "wait 10\nclose\nsnapshot late\n");
    fs::path good = writeScript("good.script", "wait 10\nsnapshot s\nclose\n");
    std::string comments;
    for (int i = 0; i < 50000; ++i) comments += "# " + std::string(97, '-') + "\n";
    fs::path huge = writeScript("huge.script", comments + "key NOSUCHKEY\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--program", program.string(), "--display", "headless", "--script", bad.string()},
         "bad.script:3: unknown key name 'NOSUCHKEY'"},
        {{"--program", program.string(), "--display", "headless", "--script", bad2.string()},
         "bad2.script:1: expected: pen down|move|up X Y"},
        {{"--program", (dir / "missing").string(), "--display", "headless"}, "program folder '"},
        {{"--program", program.string(), "--size", "801x480"}, "bad value for --size: '801x480'"},
        {{"--program", program.string(), "--size", "800x480x"}, "bad value for --size: '800x480x'"},
        {{"--program", program.string(), "--display", "tv"}, "bad value for --display: 'tv' (window or headless)"},
        {{"--program", program.string(), "--display", "window"}, "--display window needs a display"},
        {{"--display", "headless"}, "--program is required"},
        {{"--program", program.string(), "--display", "headless"}, "the headless display needs --script FILE"},
        {{"--program", program.string(), "--script", (dir / "none.script").string(), "--display", "headless"},
         "cannot read the input script"},
        // A folder opens as an empty file: it ran as an empty script and ended with 0.
        {{"--program", program.string(), "--script", dir.string(), "--display", "headless"},
         "cannot read the input script (it is a folder)"},
        {{"--program", program.string(), "--script", afterClose.string(), "--display", "headless"},
         "after.script:3: 'snapshot' after close (line 2), which ends the run"},
        {{"--program", good.string(), "--display", "headless"}, "program folder '" + good.string() + "' is not a folder"},
        // Before, the script was cut at 4 MB and its first part ran as if it were the whole.
        {{"--program", program.string(), "--script", huge.string(), "--display", "headless"},
         "the input script is larger than 4194304 bytes"},
        // Snapshots that could not be written were only logged, and the run ended with 0.
        {{"--program", program.string(), "--script", good.string(), "--display", "headless", "--frames", "/proc/self"},
         "cannot be written"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run(c.args, &err), 2) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// --help: exit 0, every option with its default, and the script commands.
TEST_F(Host, HelpListsEveryOptionWithItsDefaultAndTheScriptCommands)
{
    std::string out;
    EXPECT_EQ(run({"--help"}, &out), 0);
    for (const char* want : {"--program DIR", "--size WxH", "[800x480]", "--display KIND", "else headless]", "--script FILE",
                             "--frames DIR", "[the current folder]", "--library PATH", "key NAME", "pen down|move|up X Y",
                             "wait MS", "snapshot NAME", "close"})
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
}

TEST_F(Host, HeadlessRunSavesSnapshotsAndEndsWithTheScript)
{
    fs::path s = writeScript("ok.script", "wait 50\nsnapshot first\npen down 5 5\npen up 5 5\nkey ESCAPE\nclose\n");
    std::string err;
    EXPECT_EQ(run({"--program", program.string(), "--display", "headless", "--size", "320x240", "--script",
                   s.string(), "--frames", (dir / "frames").string()},
                  &err),
              0)
        << err;
    EXPECT_TRUE(fs::exists(dir / "frames" / "first.png"));
    EXPECT_NE(err.find("navigator returned 0"), std::string::npos) << err;
}

TEST_F(Host, SecondInstanceReturnsAtOnceAndBringsTheFirstToTheFront)
{
    fs::path longRun = writeScript("long.script", "wait 1500\nclose\n");
    fs::path firstErr = dir / "first.txt";
    pid_t first = start({"--program", program.string(), "--display", "headless", "--script", longRun.string()},
                        firstErr);
    // Wait (real time, bounded) until the first instance's window is registered.
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        for (auto& e : fs::directory_iterator(runtime))
            if (e.path().filename().string().rfind("win.", 0) == 0) up = true;
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(up);
    fs::path quick = writeScript("quick.script", "close\n");
    std::string err;
    EXPECT_EQ(run({"--program", program.string(), "--display", "headless", "--script", quick.string()}, &err), 0)
        << err;
    EXPECT_NE(err.find("navigator returned 0"), std::string::npos) << err;
    EXPECT_EQ(wait(first), 0);
    std::stringstream ss;
    ss << std::ifstream(firstErr).rdbuf();
    EXPECT_NE(ss.str().find("window \"WENDMARK NAVI\" brought to the front"), std::string::npos) << ss.str();
}

// DISPLAY names a display no server answers at: SDL would draw into memory instead, and the
// navigator ran on in a window nobody could see or close.
TEST_F(Host, AWindowOnADisplayNobodyAnswersAtIsAFailureThatSaysSo)
{
    if (::access("/dev/dri", F_OK) == 0) GTEST_SKIP() << "a console display may answer here";
    fs::path e = dir / "stderr.txt";
    pid_t pid = start({"--program", program.string(), "--display", "window"}, e, ":9999");
    int status = 0;
    // Bounded, so that a window opened after all ends the case instead of hanging it.
    for (int i = 0; i < 600 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the navigator still ran after a minute with no display to show it";
    }
    std::stringstream ss;
    ss << std::ifstream(e).rdbuf();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << ss.str();
    EXPECT_NE(ss.str().find("window could not be opened: cannot open the display"), std::string::npos) << ss.str();
}

TEST_F(Host, FontFilesFollowTheScreenSizeAcrossRuns)
{
    // A folder as delivered: the small set under the plain names, the large set parked (and
    // not also under its plain names, which a move never replaces).
    std::ofstream(program / "QDXFONT.BIN") << "small";
    for (const char* n : {"QDXFNT24.PRF", "QDXFNT28.PRF", "QDXFNT24.PCH", "QDXFNT28.PCH"}) {
        fs::remove(program / n);
        std::ofstream(program / (std::string("NEW_") + n)) << "large";
    }
    fs::path s = writeScript("close.script", "close\n");
    std::string err;
    ASSERT_EQ(run({"--program", program.string(), "--display", "headless", "--size", "800x480", "--script",
                   s.string()},
                  &err),
              0)
        << err;
    for (const char* n : {"QDXFNT24.PRF", "QDXFNT28.PRF", "QDXFNT24.PCH", "QDXFNT28.PCH", "NEW_QDXFONT.BIN"})
        EXPECT_TRUE(fs::exists(program / n)) << "after 800x480: " << n;
    EXPECT_FALSE(fs::exists(program / "QDXFONT.BIN"));
    ASSERT_EQ(run({"--program", program.string(), "--display", "headless", "--size", "320x240", "--script",
                   s.string()},
                  &err),
              0)
        << err;
    for (const char* n : {"NEW_QDXFNT24.PRF", "NEW_QDXFNT28.PRF", "NEW_QDXFNT24.PCH", "NEW_QDXFNT28.PCH", "QDXFONT.BIN"})
        EXPECT_TRUE(fs::exists(program / n)) << "after 320x240: " << n;
    EXPECT_FALSE(fs::exists(program / "QDXFNT24.PRF"));
    EXPECT_FALSE(fs::exists(program / "NEW_QDXFONT.BIN"));
    std::string content;
    std::ifstream(program / "QDXFONT.BIN") >> content;
    EXPECT_EQ(content, "small");
}

}  // namespace
