// The input-method dictionary: held open with its size known, and an empty or missing one
// not held open.
#include "input/ime.h"
#include "platform/qdx_plat.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(ImeDictionary, OpensAFileWithContentsAndRefusesAnEmptyOrMissingOne)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("qdx-ime-dict-" + std::to_string(::getpid()));
    fs::create_directories(root);
    qdx_plat_SetFileRoot(root.c_str());
    { std::ofstream(root / "TATOTBLX.PAK", std::ios::binary) << "dictionary"; }
    EXPECT_EQ(qdx_ime_OpenNameDictionary("\\tatotblx.pak"), 1);
    EXPECT_NE(qdx_ime_Dictionary()->file, nullptr);
    EXPECT_EQ(qdx_ime_Dictionary()->size, 10);
    qdx_ime_CloseNameDictionary();
    EXPECT_EQ(qdx_ime_Dictionary()->file, nullptr);
    { std::ofstream(root / "TATOTBLX.PAK", std::ios::binary | std::ios::trunc); }
    EXPECT_EQ(qdx_ime_OpenNameDictionary("\\tatotblx.pak"), 0);
    fs::remove(root / "TATOTBLX.PAK");
    EXPECT_EQ(qdx_ime_OpenNameDictionary("\\tatotblx.pak"), 0);
    EXPECT_EQ(qdx_ime_Dictionary()->file, nullptr);
    qdx_plat_SetFileRoot(nullptr);
    fs::remove_all(root);
}

}  // namespace
