// Program paths against host files: backslashes, case-insensitive matching, atomic saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/qdx_plat.h"

namespace fs = std::filesystem;

namespace {

struct FileRoot : ::testing::Test {
    fs::path root;
    void SetUp() override
    {
        root = fs::current_path() / "fileroot";
        fs::remove_all(root);
        fs::create_directories(root / "NaviOne" / "PT_DATA");
        std::ofstream(root / "NaviOne" / "NAVIMAP.TLF") << "map";
        std::ofstream(root / "NaviOne" / "PT_DATA" / "ptdata.tlf") << "pt";
        qdx_plat_SetFileRoot(root.c_str());
    }
    void TearDown() override { qdx_plat_SetFileRoot(nullptr); }
};

TEST_F(FileRoot, ResolvesBackslashPathsWithoutRegardToCase)
{
    struct Case {
        const char* in;
        int rc;
        const char* tail;
    } cases[] = {
        {"\\NaviOne\\NAVIMAP.TLF", 0, "NaviOne/NAVIMAP.TLF"},
        {"\\naviONE\\navimap.tlf", 0, "NaviOne/NAVIMAP.TLF"},
        {"\\NAVIONE\\pt_data\\PTDATA.TLF", 0, "NaviOne/PT_DATA/ptdata.tlf"},
        {"\\naviONE\\New\\File.tlf", 1, "NaviOne/New/File.tlf"},
    };
    for (const Case& c : cases) {
        char out[1024];
        EXPECT_EQ(qdx_plat_ResolvePath(c.in, out, sizeof out), c.rc) << c.in;
        EXPECT_EQ(std::string(out), (root / c.tail).string()) << c.in;
    }
    char tiny[4];
    EXPECT_EQ(qdx_plat_ResolvePath("\\NaviOne\\NAVIMAP.TLF", tiny, sizeof tiny), -1);
}

TEST_F(FileRoot, OpenReadWriteMoveDelete)
{
    QdxFile* f = qdx_plat_FileOpen("\\navione\\navimap.TLF", QDX_FILE_READ);
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(qdx_plat_FileRead(f, buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf), "map");
    EXPECT_EQ(qdx_plat_FileSize(f), 3);
    qdx_plat_FileClose(f);

    EXPECT_EQ(qdx_plat_FileOpen("\\NaviOne\\missing.tlf", QDX_FILE_READ), nullptr);
    EXPECT_EQ(qdx_plat_FileOpen("\\NaviOne", QDX_FILE_READ), nullptr);  // a folder is no file

    EXPECT_EQ(qdx_plat_FileMove("\\NAVIONE\\NAVIMAP.TLF", "\\NaviOne\\NEW_NAVIMAP.TLF"), 0);
    EXPECT_FALSE(qdx_plat_FileExists("\\NaviOne\\NAVIMAP.TLF"));
    EXPECT_TRUE(qdx_plat_FileExists("\\naviOne\\new_navimap.tlf"));
    EXPECT_EQ(qdx_plat_FileMove("\\NaviOne\\absent", "\\NaviOne\\x"), -1);
    EXPECT_EQ(qdx_plat_FileDelete("\\NaviOne\\NEW_NAVIMAP.TLF"), 0);
    EXPECT_EQ(qdx_plat_GetFileSize("\\NaviOne\\NEW_NAVIMAP.TLF"), -1);
}

TEST_F(FileRoot, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    const char* p = "\\NaviOne\\NaviParams.tlf";
    ASSERT_EQ(qdx_plat_WriteFileAtomic(p, "old", 3), 0);
    ASSERT_EQ(qdx_plat_WriteFileAtomic(p, "newer", 5), 0);
    char buf[16] = {};
    EXPECT_EQ(qdx_plat_ReadFileBytes(p, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf), "newer");
    int n = 0;
    qdx_plat_ListDir("\\NaviOne", [](const char*, bool, void* u) { ++*static_cast<int*>(u); return true; }, &n);
    EXPECT_EQ(n, 3);  // NAVIMAP.TLF, PT_DATA, NaviParams.tlf
    EXPECT_EQ(qdx_plat_WriteFileAtomic("\\NoSuchFolder\\x.tlf", "a", 1), -1);
}

// The stand-in for a full card that other tests save on: writes fail, the file from before
// stays whole and no temporary is left, while reading and removing go on.
TEST_F(FileRoot, AFullCardFailsWritesAndKeepsTheOldFile)
{
    const char* p = "\\NaviOne\\NaviParams.tlf";
    ASSERT_EQ(qdx_plat_WriteFileAtomic(p, "old", 3), 0);
    qdx_plat_SetCardFull(true);
    EXPECT_EQ(qdx_plat_WriteFileAtomic(p, "newer", 5), -1);
    QdxFile* f = qdx_plat_FileOpen(p, QDX_FILE_READ | QDX_FILE_WRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(qdx_plat_FileWrite(f, "x", 1), -1);
    char buf[16] = {};
    EXPECT_EQ(qdx_plat_FileRead(f, buf, sizeof buf), 3);
    qdx_plat_FileClose(f);
    qdx_plat_SetCardFull(false);
    EXPECT_EQ(std::string(buf), "old");
    int n = 0;
    qdx_plat_ListDir("\\NaviOne", [](const char*, bool, void* u) { ++*static_cast<int*>(u); return true; }, &n);
    EXPECT_EQ(n, 3);  // NAVIMAP.TLF, PT_DATA, NaviParams.tlf
}

// What a save cut between its temporary file and the rename leaves is removed; nothing else
// beside the file is, whatever its name looks like.
TEST_F(FileRoot, LeftoversOfCutSavesAreRemovedAndNothingElse)
{
    const fs::path dir = root / "NaviOne";
    ASSERT_EQ(qdx_plat_WriteFileAtomic("\\NaviOne\\RPParams.tlf", "routes", 6), 0);
    for (const char* name : {"RPParams.tlf.tmp.0123456789ab", "RPParams.tlf.tmp.ffffffffffff"})
        std::ofstream(dir / name) << "cut";
    const char* kept[] = {"RPParams.tlf.tmp.0123456789AB",  // not a suffix the save makes
                          "RPParams.tlf.tmp.0123456789a", "RPParams.tlf.tmp.0123456789abc", "AddrParams.tlf.tmp.0123456789ab",
                          "RPParams.tlf.bad"};
    for (const char* name : kept) std::ofstream(dir / name) << "other";
    fs::create_directory(dir / "RPParams.tlf.tmp.aaaaaaaaaaaa");
    fs::create_symlink(dir / "NAVIMAP.TLF", dir / "RPParams.tlf.tmp.bbbbbbbbbbbb");

    EXPECT_EQ(qdx_plat_RemoveCutWriteLeftovers("\\naviONE\\rpparams.TLF"), 2);
    EXPECT_FALSE(fs::exists(dir / "RPParams.tlf.tmp.0123456789ab"));
    EXPECT_FALSE(fs::exists(dir / "RPParams.tlf.tmp.ffffffffffff"));
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / "RPParams.tlf.tmp.aaaaaaaaaaaa"));
    EXPECT_TRUE(fs::is_symlink(dir / "RPParams.tlf.tmp.bbbbbbbbbbbb"));
    EXPECT_TRUE(fs::exists(dir / "NAVIMAP.TLF"));
    EXPECT_EQ(qdx_plat_GetFileSize("\\NaviOne\\RPParams.tlf"), 6);
    EXPECT_EQ(qdx_plat_RemoveCutWriteLeftovers("\\NoSuchFolder\\x.tlf"), -1);
}

// Copies of a damaged file take the first free name: a name there in another case, or a
// link (never written through), is taken; the same bytes again are the copy already kept.
TEST_F(FileRoot, DamagedCopiesTakeTheFirstFreeNameAndAreKeptOnce)
{
    const fs::path dir = root / "NaviOne";
    auto read = [&](const char* name) {
        std::ifstream f(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    std::ofstream(dir / "RPPARAMS.TLF.BAD") << "older";
    fs::create_symlink(dir / "NAVIMAP.TLF", dir / "RPParams.tlf.bad2");
    char name[256];
    ASSERT_EQ(qdx_plat_NextDamagedCopyName("\\NaviOne\\RPParams.tlf", name, sizeof name), 0);
    EXPECT_EQ(std::string(name), "\\NaviOne\\RPParams.tlf.bad3");
    ASSERT_EQ(qdx_plat_KeepDamagedCopy("\\NaviOne\\RPParams.tlf", "damage", 6, name, sizeof name), 0);
    EXPECT_EQ(std::string(name), "\\NaviOne\\RPParams.tlf.bad3");
    EXPECT_EQ(read("RPParams.tlf.bad3"), "damage");
    EXPECT_EQ(read("RPPARAMS.TLF.BAD"), "older");
    EXPECT_EQ(read("NAVIMAP.TLF"), "map");
    // Found again, the same damage names the copy that holds it.
    ASSERT_EQ(qdx_plat_KeepDamagedCopy("\\NaviOne\\RPParams.tlf", "older", 5, name, sizeof name), 0);
    EXPECT_EQ(std::string(name), "\\NaviOne\\RPParams.tlf.bad");
    EXPECT_FALSE(fs::exists(dir / "RPParams.tlf.bad4"));
    char tiny[8];
    EXPECT_EQ(qdx_plat_NextDamagedCopyName("\\NaviOne\\RPParams.tlf", tiny, sizeof tiny), -1);
}

}  // namespace
