// Process services: the named mutex, large blocks and the file-backed registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/qdx_plat.h"

namespace fs = std::filesystem;

namespace {

struct RunDir : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::current_path() / ("rt-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        qdx_plat_SetRuntimeDir(dir.c_str());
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
    bool existed = true;
    QdxNamedMutex* first = qdx_plat_NamedMutexCreate("_TEMPLATEDLG_EXE_MUTEX_NAVI", &existed);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(existed);
    QdxNamedMutex* second = qdx_plat_NamedMutexCreate("_TEMPLATEDLG_EXE_MUTEX_NAVI", &existed);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(existed);
    QdxNamedMutex* other = qdx_plat_NamedMutexCreate("another", &existed);
    EXPECT_FALSE(existed);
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
    EXPECT_FALSE(fs::exists(dir.parent_path().parent_path() / "escape"));
    int inside = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("mutex.", 0) == 0) ++inside;
    EXPECT_EQ(inside, 1);
    qdx_plat_NamedMutexClose(m);
}

TEST(BigAlloc, GivesZeroedPageAlignedBlocksAndIgnoresForeignPointers)
{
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
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "drivers\\builtin\\gps", "INDEX", 4), QDX_REG_OK);  // same value
    uint32_t v = 0;
    EXPECT_EQ(qdx_plat_RegGetDword("hklm", "DRIVERS\\BUILTIN\\GPS", "index", &v), QDX_REG_OK);
    EXPECT_EQ(v, 4u);
    char text[8];
    EXPECT_EQ(qdx_plat_RegGetString("HKLM", "Drivers\\BuiltIn\\GPS", "Prefix", text, sizeof text), QDX_REG_OK);
    EXPECT_STREQ(text, "COM");
    EXPECT_EQ(qdx_plat_RegGetDword("HKCU", "ControlPanel\\Backlight", "BatteryTimeout", &v), QDX_REG_OK);
    EXPECT_EQ(v, 60u);

    std::ifstream f(dir / "registry.ini");
    std::stringstream all;
    all << f.rdbuf();
    EXPECT_NE(all.str().find("[HKLM\\Drivers\\BuiltIn\\GPS]"), std::string::npos);
    EXPECT_EQ(all.str().find("INDEX"), std::string::npos) << "a value keeps the name it was first stored under";
}

TEST_F(RunDir, RegistryErrors)
{
    uint32_t v = 99;
    char text[4];
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", &v), QDX_REG_MISSING);
    EXPECT_EQ(v, 99u);
    ASSERT_EQ(qdx_plat_RegSetString("HKLM", "K", "S", "long text"), QDX_REG_OK);
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "K", "S", &v), QDX_REG_MISSING) << "a text is not a number";
    EXPECT_EQ(qdx_plat_RegGetString("HKLM", "K", "S", text, sizeof text), QDX_REG_BAD_ARGUMENT) << "too long";
    // Names and texts cannot add lines or sections to the file.
    EXPECT_EQ(qdx_plat_RegSetString("HKLM", "K", "S", "a\n[HKLM\\X]\nY=dword:1"), QDX_REG_BAD_ARGUMENT);
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "K]\n[X", "V", 1), QDX_REG_BAD_ARGUMENT);
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "K", "V=dword:2", 1), QDX_REG_BAD_ARGUMENT);
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "K", "", 1), QDX_REG_BAD_ARGUMENT);
}

TEST_F(RunDir, RegistrySkipsDamagedLinesAndKeepsTheRest)
{
    std::ofstream(dir / "registry.ini") << "garbage line\n[HKLM\\Drivers\\BuiltIn\\GPS]\nIndex=dword:zz\n"
                                           "Broken\nIndex2=dword:0000000a\n[unterminated\nX=sz:y\n";
    uint32_t v = 0;
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", &v), QDX_REG_MISSING);
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index2", &v), QDX_REG_OK);
    EXPECT_EQ(v, 10u);
    // A write keeps the readable values.
    EXPECT_EQ(qdx_plat_RegSetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", 2), QDX_REG_OK);
    EXPECT_EQ(qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index2", &v), QDX_REG_OK);
    EXPECT_EQ(v, 10u);
}

}  // namespace
