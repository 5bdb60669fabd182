// Process services: the named mutex, large blocks and the file-backed registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/qdx_plat.h"
#include "tests/platform/other_user.h"

namespace fs = std::filesystem;

namespace {

struct RunDir : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::current_path() / ("rt-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an earlier run would change results: an old registry.ini supplies values,
        // and old .bad copies shift the names given to new ones.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The umask decides the mode of a new folder, and one that the group can read is refused
        // as run-time folder, so the mode is set outright.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        qdx_plat_SetRuntimeDir(dir.c_str());
        // No test here names a registry file, so the registry is registry.ini under this root.
        qdx_plat_SetFileRoot(dir.c_str());
    }
    void TearDown() override
    {
        qdx_plat_SetRuntimeDir(nullptr);
        qdx_plat_SetFileRoot(nullptr);
        qdx_plat_SetRegistryFile(nullptr);
    }
};

TEST_F(RunDir, NamedMutexTellsTheSecondOpenerThatItExists)
{
    // Starts as the opposite of the expected answer, so the check below proves that the call wrote
    // it.
    bool existed = true;
    QdxNamedMutex* first = qdx_plat_NamedMutexCreate("_TEMPLATEDLG_EXE_MUTEX_NAVI", &existed);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(existed);
    // The second open succeeds too, even within one process; only the flag tells a caller that it
    // is not the first.
    QdxNamedMutex* second = qdx_plat_NamedMutexCreate("_TEMPLATEDLG_EXE_MUTEX_NAVI", &existed);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(existed);
    QdxNamedMutex* other = qdx_plat_NamedMutexCreate("another", &existed);
    EXPECT_FALSE(existed);
    // The name is held until both of its handles are closed. The handle on "another" stays open
    // meanwhile and must not matter.
    qdx_plat_NamedMutexClose(second);
    qdx_plat_NamedMutexClose(first);
    // With every holder gone the name is free again.
    QdxNamedMutex* again = qdx_plat_NamedMutexCreate("_TEMPLATEDLG_EXE_MUTEX_NAVI", &existed);
    EXPECT_FALSE(existed);
    qdx_plat_NamedMutexClose(again);
    qdx_plat_NamedMutexClose(other);
}

TEST_F(RunDir, NamedMutexNameCannotLeaveTheRunTimeFolder)
{
    bool existed = true;
    QdxNamedMutex* m = qdx_plat_NamedMutexCreate("../../escape/x", &existed);
    ASSERT_NE(m, nullptr);
    // Two levels above the run-time folder is where the name would lead if its dots and slashes
    // were followed as a path.
    EXPECT_FALSE(fs::exists(dir.parent_path().parent_path() / "escape"));
    // The name is accepted but must end up as a single file directly in the folder; the iterator
    // does not descend, so a file in a subfolder would not be counted.
    int inside = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("mutex.", 0) == 0) ++inside;
    EXPECT_EQ(inside, 1);
    qdx_plat_NamedMutexClose(m);
}

TEST_F(RunDir, RunTimeFolderMustBeThisUsersAndPrivate)
{
    // What another user could have prepared under the folder's name, or an open mode of our own.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    OtherUserReachableDir reachable;
    fs::path shared = reachable.path / "shared";
    fs::create_directories(shared);
    // Mode 1777, as on a shared temporary folder: the other user can make a folder of its own
    // here.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    fs::create_directories(dir / "open");
    fs::permissions(dir / "open", fs::perms::all, fs::perm_options::replace);
    fs::create_directories(dir / "groupread");
    fs::permissions(dir / "groupread", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    fs::create_directories(dir / "private");
    fs::permissions(dir / "private", fs::perms::owner_all, fs::perm_options::replace);
    // The target is the folder accepted on its own, so a refusal can come only from the link, not
    // from owner or mode.
    fs::create_directory_symlink(dir / "private", dir / "link");
    const bool stranger = canBecomeOtherUser() && reachable.strangerCanEnter();
    if (stranger) {
        // Made by the other user so that the owner really differs. The mode asked for is open as
        // well, yet the reason expected below is the owner.
        ASSERT_EQ(runAsOtherUser([&] { return ::mkdir((shared / "qdxnavi").c_str(), 0777) == 0 ? 0 : 1; }), 0);
    }
    struct Case {
        fs::path folder;
        const char* why;  // null: accepted
    } cases[] = {
        {dir / "private", nullptr},
        {dir / "fresh", nullptr},  // made here, 0700
        {dir / "open", "is open to other users (mode 0777); it must be 0700"},
        {dir / "groupread", "is open to other users (mode 0750)"},
        {dir / "link", "is not a folder"},
        {shared / "qdxnavi", "belongs to user 65534, not to this user"},
    };
    for (const Case& c : cases) {
        if (!stranger && c.folder.parent_path() == shared) continue;
        qdx_plat_SetRuntimeDir(c.folder.c_str());
        char why[400] = "";
        // The check and the mutex must agree on a folder: the check supplies the reason, and the
        // mutex gives no handle where the check fails.
        int rc = qdx_plat_CheckRuntimeDir(why, sizeof why);
        bool existed = false;
        QdxNamedMutex* m = qdx_plat_NamedMutexCreate("_TEMPLATEDLG_EXE_MUTEX_NAVI", &existed);
        if (!c.why) {
            EXPECT_EQ(rc, 0) << c.folder << ": " << why;
            EXPECT_NE(m, nullptr) << c.folder;
            // For "fresh" this shows that the folder was created with 0700, since nothing in the
            // test makes it.
            EXPECT_EQ(fs::status(c.folder).permissions(), fs::perms::owner_all) << c.folder;
        } else {
            EXPECT_EQ(rc, -1) << c.folder;
            EXPECT_NE(std::string(why).find(c.why), std::string::npos) << why;
            EXPECT_EQ(m, nullptr) << c.folder << ": no lock in a folder that is not private";
        }
        qdx_plat_NamedMutexClose(m);
    }
    // Skipping last lets the other folders be tested first; only the case under the shared folder
    // depends on the other user.
    if (canBecomeOtherUser() && !stranger) GTEST_SKIP() << "the other user's folder case was not run: it cannot enter " << reachable.path;
}

TEST_F(RunDir, AnotherUserCannotHoldTheLockInAnOpenFolder)
{
    SKIP_UNLESS_ROOT();
    // Before the mode was checked a stranger could create the lock file in an open folder of
    // ours and hold it: the navigator then took itself for the second instance and ended.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    OtherUserReachableDir reachable;
    SKIP_UNLESS_STRANGER_CAN_ENTER(reachable);
    fs::path open = reachable.path / "open";
    fs::create_directories(open);
    fs::permissions(open, fs::perms::all, fs::perm_options::replace);
    // The holder sends one byte once it has the lock, so the mutex below is not tried too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = startAsOtherUser([&] {
        int fd = ::open((open / "mutex._TEMPLATEDLG_EXE_MUTEX_NAVI").c_str(), O_RDWR | O_CREAT, 0666);
        // The lock lasts as long as the descriptor is open, so the holder then sleeps until it is
        // killed.
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 1;
        ::write(ready[1], "r", 1);
        ::pause();
        return 0;
    });
    ::close(ready[1]);
    char r = 0;
    // With the parent's write end closed, a holder that fails and exits gives end of file: read
    // returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &r, 1), 1) << "the stranger could not take the lock";
    qdx_plat_SetRuntimeDir(open.c_str());
    bool existed = false;
    // Null is the only right answer: a handle with existed set would make the program believe that
    // a first instance is running.
    QdxNamedMutex* m = qdx_plat_NamedMutexCreate("_TEMPLATEDLG_EXE_MUTEX_NAVI", &existed);
    EXPECT_EQ(m, nullptr) << (existed ? "taken for a running first instance" : "lock taken");
    qdx_plat_NamedMutexClose(m);
    ::kill(holder, SIGKILL);
    waitOtherUser(holder);
    ::close(ready[0]);
}

TEST(BigAlloc, GivesZeroedPageAlignedBlocksAndIgnoresForeignPointers)
{
    // 21888 is 5 * 4096 + 1408, so the block ends inside a sixth page; the zero check and the
    // write below reach its last byte.
    auto* p = static_cast<uint8_t*>(qdx_plat_BigAlloc(21888));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((uintptr_t)p % 4096, 0u);
    for (size_t i = 0; i < 21888; ++i) ASSERT_EQ(p[i], 0) << i;
    p[21887] = 1;
    int local = 0;
    qdx_plat_BigFree(&local);  // not ours: nothing happens
    qdx_plat_BigFree(p);
    EXPECT_EQ(qdx_plat_BigAlloc(0), nullptr);
}

TEST_F(RunDir, RegistryKeepsValuesInATextFileUnderTheProgramFolder)
{
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", 3), QDX_REG_OK);
    EXPECT_EQ(qdx_plat_RegSetString("HKLM", "Drivers\\BuiltIn\\GPS", "Prefix", "COM"), QDX_REG_OK);
    EXPECT_EQ(qdx_plat_RegSetDword("HKCU", "ControlPanel\\Backlight", "BatteryTimeout", 60), QDX_REG_OK);
    // Key and value name differ from the first call only in case, so this replaces the 3; the read
    // below, in yet another case, gets 4.
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "drivers\\builtin\\gps", "INDEX", 4), QDX_REG_OK);  // same value
    uint32_t v = 0;
    EXPECT_EQ(qdx_plat_RegGetDword("hklm", "DRIVERS\\BUILTIN\\GPS", "index", &v), QDX_REG_OK);
    EXPECT_EQ(v, 4u);
    char text[8];
    EXPECT_EQ(qdx_plat_RegGetString("HKLM", "Drivers\\BuiltIn\\GPS", "Prefix", text, sizeof text), QDX_REG_OK);
    EXPECT_STREQ(text, "COM");
    EXPECT_EQ(qdx_plat_RegGetDword("HKCU", "ControlPanel\\Backlight", "BatteryTimeout", &v), QDX_REG_OK);
    EXPECT_EQ(v, 60u);

    // Read without any closing or flushing call, so a set must have reached the disk when it
    // returns.
    std::ifstream f(dir / "registry.ini");
    std::stringstream all;
    all << f.rdbuf();
    EXPECT_NE(all.str().find("[HKLM\\Drivers\\BuiltIn\\GPS]"), std::string::npos);
    EXPECT_EQ(all.str().find("INDEX"), std::string::npos) << "a value keeps the name it was first stored under";
}

TEST_F(RunDir, RegistryErrors)
{
    // A failed read must leave the caller's variable alone, so a default put there beforehand
    // survives.
    uint32_t v = 99;
    char text[4];
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", &v), QDX_REG_MISSING);
    EXPECT_EQ(v, 99u);
    ASSERT_EQ(qdx_plat_RegSetString("HKLM", "K", "S", "long text"), QDX_REG_OK);
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "K", "S", &v), QDX_REG_MISSING) << "a text is not a number";
    // "long text" needs 10 bytes with its terminator and the buffer has 4: the call refuses rather
    // than cutting the text.
    EXPECT_EQ(qdx_plat_RegGetString("HKLM", "K", "S", text, sizeof text), QDX_REG_BAD_ARGUMENT) << "too long";
    // Names and texts cannot add lines or sections to the file.
    EXPECT_EQ(qdx_plat_RegSetString("HKLM", "K", "S", "a\n[HKLM\\X]\nY=dword:1"), QDX_REG_BAD_ARGUMENT);
    // Written as it stands, this key would end its header early and open a second section, [X].
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "K]\n[X", "V", 1), QDX_REG_BAD_ARGUMENT);
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "K", "V=dword:2", 1), QDX_REG_BAD_ARGUMENT);
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "K", "", 1), QDX_REG_BAD_ARGUMENT);
}

TEST_F(RunDir, RegistrySkipsDamagedLinesAndKeepsTheRest)
{
    // Three kinds of damage: a number that is not hexadecimal, lines without an equals sign, and a
    // header without its closing bracket.
    const std::string damaged = "garbage line\n[HKLM\\Drivers\\BuiltIn\\GPS]\nIndex=dword:zz\n"
                                "Broken\nIndex2=dword:0000000a\n[unterminated\nX=sz:y\n";
    std::ofstream(dir / "registry.ini") << damaged;
    uint32_t v = 0;
    // An unreadable number counts as missing, not as 0, and the lines after it are still read:
    // 0000000a gives 10.
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", &v), QDX_REG_MISSING);
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index2", &v), QDX_REG_OK);
    EXPECT_EQ(v, 10u);
    // A write keeps the readable values.
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", 2), QDX_REG_OK);
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index2", &v), QDX_REG_OK);
    EXPECT_EQ(v, 10u);
    // The lines it leaves out (X under the damaged section header is still legible) are kept
    // beside it, once: the file written is whole again.
    auto read = [&](const char* name) {
        std::ifstream f(dir / name, std::ios::binary);
        std::stringstream all;
        all << f.rdbuf();
        return all.str();
    };
    EXPECT_EQ(read("registry.ini.bad"), damaged);
    // The first set left a file without damage, so this one has nothing to set aside.
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", 3), QDX_REG_OK);
    EXPECT_EQ(read("registry.ini.bad"), damaged);
}

// Each damage found at a save is kept under a name of its own, so a later damage never
// replaces the first copy (the one most likely to hold the user's settings); past the last
// name the newest copy is the one replaced, and a folder under a name is stepped over.
TEST_F(RunDir, RegistryDamagedAgainKeepsEveryEarlierCopy)
{
    auto read = [&](const std::string& name) {
        std::ifstream f(dir / name, std::ios::binary);
        std::stringstream all;
        all << f.rdbuf();
        return all.str();
    };
    // Writes a file with one broken line and saves through the registry. The number in the text
    // tells the copies apart, and V must survive the save.
    auto damageAndSave = [&](int n) {
        const std::string damaged = "[HKLM\\K]\nV=dword:00000001\nbroken " + std::to_string(n) + "\n";
        std::ofstream(dir / "registry.ini", std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "K", "W", 2), QDX_REG_OK) << "damage " << n;
        uint32_t v = 0;
        EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "K", "V", &v), QDX_REG_OK);
        EXPECT_EQ(v, 1u);
        return damaged;
    };
    const std::string first = damageAndSave(1);
    // Occupies the third name before it is needed: the second damage goes to bad2, the third
    // passes over bad3 to bad4.
    fs::create_directory(dir / "registry.ini.bad3");
    const std::string second = damageAndSave(2), third = damageAndSave(3);
    EXPECT_EQ(read("registry.ini.bad"), first);
    EXPECT_EQ(read("registry.ini.bad2"), second);
    EXPECT_TRUE(fs::is_directory(dir / "registry.ini.bad3"));
    EXPECT_EQ(read("registry.ini.bad4"), third);
    // Index is slot number minus one; the empty entry stands for the folder at bad3 and is not
    // compared.
    std::vector<std::string> kept{first, second, "", third};
    // Damages 4 to 7 fill bad5 to bad8 and damage 8 takes bad9, which 9 to 12 then replace in
    // turn.
    for (int n = 4; n <= 12; ++n) kept.push_back(damageAndSave(n));
    for (int slot = 5; slot <= 8; ++slot)
        EXPECT_EQ(read("registry.ini.bad" + std::to_string(slot)), kept[slot - 1]) << slot;
    EXPECT_EQ(read("registry.ini.bad9"), kept.back()) << "the newest copy is the one replaced";
    EXPECT_FALSE(fs::exists(dir / "registry.ini.bad10"));
    EXPECT_EQ(read("registry.ini.bad"), first);
}

// A registry that is there but cannot be read whole (here one that damage made larger than
// a registry grows) holds values nobody knows: a write fails rather than replace the file
// with the one value written, and the file stays as it was.
TEST_F(RunDir, RegistryThatCannotBeReadIsNotWrittenOver)
{
    std::string body = "[HKLM\\Drivers\\BuiltIn\\GPS]\nIndex=dword:00000003\n";
    // One byte more than 1 MiB after a valid section, so the file is refused although its
    // beginning is legible.
    body.append((1u << 20) + 1, '\xff');
    std::ofstream(dir / "registry.ini", std::ios::binary) << body;
    EXPECT_EQ(qdx_plat_RegSetDword("HKCU", "ControlPanel\\Volume", "Volume", 0x1234u), QDX_REG_WRITE_FAILED);
    std::ifstream f(dir / "registry.ini", std::ios::binary);
    std::stringstream all;
    all << f.rdbuf();
    // Compared as a bool so that a failure prints two sizes instead of a megabyte of text.
    EXPECT_TRUE(all.str() == body) << "the file has " << all.str().size() << " bytes, not " << body.size();
    // A file nobody has written yet is an empty registry, which a write starts.
    fs::remove(dir / "registry.ini");
    EXPECT_EQ(qdx_plat_RegSetDword("HKCU", "ControlPanel\\Volume", "Volume", 0x1234u), QDX_REG_OK);
    uint32_t v = 0;
    EXPECT_EQ(qdx_plat_RegGetDword("HKCU", "ControlPanel\\Volume", "Volume", &v), QDX_REG_OK);
    EXPECT_EQ(v, 0x1234u);
}

}  // namespace
