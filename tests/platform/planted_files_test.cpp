// Names planted where the program reads and writes its files: a symbolic link under the
// temporary name of a save, links, FIFOs and devices in the place of a file it opens, a link or
// a second name at a log's foreseeable name, links among the snapshots, and folders that
// another user owns or may write to. Each victim is a file outside the program's folder that
// must come out untouched.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/plat_host.h"
#include "platform/qdx_plat.h"
#include "tests/platform/other_user.h"

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Planted : ::testing::Test {
    fs::path top, root, victim;
    void SetUp() override
    {
        top = fs::current_path() / ("planted-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(top);
        root = top / "program";
        fs::create_directories(root);
        fs::permissions(top, fs::perms::owner_all, fs::perm_options::replace);
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace);
        victim = top / "victim";
        std::ofstream(victim) << "someone else's file";
        qdx_plat_SetFileRoot(root.c_str());
    }
    void TearDown() override { qdx_plat_SetFileRoot(nullptr); }
};

TEST_F(Planted, SaveNeverWritesThroughALinkAtItsTemporaryName)
{
    fs::create_symlink(victim, root / "NaviParams.tlf.tmp");
    ASSERT_EQ(qdx_plat_WriteFileAtomic("\\NaviParams.tlf", "settings", 8), 0);
    EXPECT_EQ(contents(victim), "someone else's file");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / "NaviParams.tlf")));
    EXPECT_EQ(contents(root / "NaviParams.tlf"), "settings");
    // A link in the place of the file itself is replaced by the saved file, not written through.
    fs::remove(root / "NaviParams.tlf");
    fs::create_symlink(victim, root / "NaviParams.tlf");
    ASSERT_EQ(qdx_plat_WriteFileAtomic("\\NaviParams.tlf", "again", 5), 0);
    EXPECT_EQ(contents(victim), "someone else's file");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / "NaviParams.tlf")));
    int temporaries = 0;
    for (auto& e : fs::directory_iterator(root))
        temporaries += e.path().filename().string().rfind("NaviParams.tlf.tmp.", 0) == 0;
    EXPECT_EQ(temporaries, 0) << "each save's own temporary is gone";
}

TEST_F(Planted, OnlyRegularFilesOpenAndNothingWaitsOnAFifo)
{
    fs::create_symlink(victim, root / "dest.tlf");
    ASSERT_EQ(::mkfifo((root / "fifo.tlf").c_str(), 0600), 0);
    fs::create_directories(root / "folder.tlf");
    struct Case {
        const char* path;
        uint32_t mode;
    } cases[] = {
        {"\\dest.tlf", QDX_FILE_READ},
        {"\\dest.tlf", QDX_FILE_READ | QDX_FILE_WRITE},
        {"\\dest.tlf", QDX_FILE_WRITE | QDX_FILE_CREATE},
        {"\\fifo.tlf", QDX_FILE_READ},
        {"\\fifo.tlf", QDX_FILE_READ | QDX_FILE_WRITE},
        {"\\fifo.tlf", QDX_FILE_WRITE},
        {"\\folder.tlf", QDX_FILE_READ},
        {"/dev/zero", QDX_FILE_READ},
    };
    for (const Case& c : cases) {
        // In a child with an alarm: an open or a read that waits forever ends the child.
        pid_t child = ::fork();
        if (child == 0) {
            ::alarm(5);
            QdxFile* f = qdx_plat_FileOpen(c.path, c.mode);
            char b[4];
            if (f && (c.mode & QDX_FILE_READ)) qdx_plat_FileRead(f, b, 4);
            ::_exit(f ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << c.path << " " << c.mode << ": still waiting after 5 s";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << c.path << " " << c.mode << ": opened";
    }
    EXPECT_EQ(contents(victim), "someone else's file");
    std::ofstream(root / "plain.tlf") << "data";
    QdxFile* f = qdx_plat_FileOpen("\\PLAIN.TLF", QDX_FILE_READ | QDX_FILE_WRITE);
    ASSERT_NE(f, nullptr) << "a regular file still opens";
    char b[8] = {};
    EXPECT_EQ(qdx_plat_FileRead(f, b, 8), 4) << "and reads as it did";
    qdx_plat_FileClose(f);
}

TEST_F(Planted, LogIsCreatedNewOrContinuesOnlyAPlainFileOfOurs)
{
    QdxFile* f = qdx_plat_FileOpenLog("\\GPS_LOG_1.LOG");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(qdx_plat_FileWrite(f, "$GP", 3), 3);
    qdx_plat_FileClose(f);
    f = qdx_plat_FileOpenLog("\\GPS_LOG_1.LOG");  // the same second again: appended
    ASSERT_NE(f, nullptr);
    qdx_plat_FileWrite(f, "RMC", 3);
    qdx_plat_FileClose(f);
    EXPECT_EQ(contents(root / "GPS_LOG_1.LOG"), "$GPRMC");

    fs::create_symlink(victim, root / "GPS_LOG_2.LOG");
    fs::create_hard_link(victim, root / "GPS_LOG_3.LOG");
    ASSERT_EQ(::mkfifo((root / "GPS_LOG_4.LOG").c_str(), 0600), 0);
    for (const char* planted : {"\\GPS_LOG_2.LOG", "\\GPS_LOG_3.LOG", "\\GPS_LOG_4.LOG"}) {
        f = qdx_plat_FileOpenLog(planted);
        EXPECT_EQ(f, nullptr) << planted;
        qdx_plat_FileClose(f);
    }
    EXPECT_EQ(contents(victim), "someone else's file");

    // A folder others may write to holds no log of ours.
    fs::permissions(root, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    f = qdx_plat_FileOpenLog("\\GPS_LOG_5.LOG");
    EXPECT_EQ(f, nullptr);
    qdx_plat_FileClose(f);
    EXPECT_FALSE(fs::exists(root / "GPS_LOG_5.LOG"));
}

TEST_F(Planted, FramesFolderMustBeOursAndItsSnapshotsReplaceLinks)
{
    // Our own frames folder with a link planted at a snapshot's name: the link is replaced.
    fs::path frames = top / "frames";
    fs::create_directories(frames);
    fs::create_symlink(victim, frames / "start.png");
    QdxHostConfig cfg{root.c_str(), 320, 240, "none", nullptr, frames.c_str()};
    char err[512] = "";
    ASSERT_EQ(qdx_plat_ConfigureHost(&cfg, err, sizeof err), 0) << err;
    ASSERT_EQ(qdx_plat_RegisterClass("Shot", [](QdxWindow*, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }),
              0);
    QdxWindow* w = qdx_plat_CreateWindow("Shot", "Shot", 0, 0, 8, 8);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(qdx_plat_SaveWindowPng(w, (frames / "start.png").c_str()), 0);
    EXPECT_EQ(contents(victim), "someone else's file");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(frames / "start.png")));
    EXPECT_EQ(contents(frames / "start.png").substr(1, 3), "PNG");
    // A folder others may write into takes no snapshot.
    fs::permissions(frames, fs::perms::all, fs::perm_options::replace);
    EXPECT_EQ(qdx_plat_SaveWindowPng(w, (frames / "second.png").c_str()), -1);
    EXPECT_FALSE(fs::exists(frames / "second.png"));
    qdx_plat_DestroyWindow(w);
    QdxMsg m;
    while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) {
    }

    // The host refuses a frames folder that another user made or that is open to others.
    EXPECT_EQ(qdx_plat_ConfigureHost(&cfg, err, sizeof err), -1);
    EXPECT_NE(std::string(err).find("frames folder refused: other users may write into the folder"), std::string::npos)
        << err;
    OtherUserReachableDir reachable;
    const bool stranger = canBecomeOtherUser() && reachable.strangerCanEnter();
    if (stranger) {
        fs::permissions(top, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
        fs::path shared = reachable.path / "shared";
        fs::create_directories(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
        ASSERT_EQ(runAsOtherUser([&] { return ::mkdir((shared / "frames").c_str(), 0755) == 0 ? 0 : 1; }), 0);
        fs::path theirFrames = shared / "frames";
        QdxHostConfig theirs{root.c_str(), 320, 240, "none", nullptr, theirFrames.c_str()};
        EXPECT_EQ(qdx_plat_ConfigureHost(&theirs, err, sizeof err), -1);
        EXPECT_NE(std::string(err).find("belongs to user 65534"), std::string::npos) << err;
    }
    qdx_plat_SetFramesDir(nullptr);
    qdx_plat_SetScreenSize(800, 480);
    if (canBecomeOtherUser() && !stranger) GTEST_SKIP() << "the other user's frames folder was not tried: it cannot enter " << reachable.path;
}

}  // namespace
