// The port layer's system wrappers: polling input from the main window's queue with the
// key table, and listing files by pattern.
#include "gfx_test_util.h"
#include "platform/qdx_plat.h"

#include <filesystem>
#include <fstream>

namespace {

struct System : PortFixture {
    QdxWindow* win = nullptr;
    static intptr_t Proc(QdxWindow* w, uint32_t m, uintptr_t wp, intptr_t lp) { return qdx_plat_DefWindowProc(w, m, wp, lp); }
    // The row number is the index that polling reports: key code 0x28 stands in row 2, so it gives
    // key 2. A code found in no row gives -1.
    const int16_t keys[4] = {-1, 0x26, 0x28, 0x0D};
    void SetUp() override
    {
        PortFixture::SetUp();
        ASSERT_EQ(qdx_plat_RegisterClass("gfxsys", Proc), 0);
        win = qdx_plat_CreateWindow("gfxsys", "gfxsys", 0, 0, 16, 12);
        ASSERT_NE(win, nullptr);
        port->window = win;
        port->keyTable = keys;
        port->keyRows = 4;
    }
    void TearDown() override
    {
        // The port must let go of the window before it is destroyed, or its own teardown would
        // still hold a pointer to a dead one.
        port->window = nullptr;
        qdx_plat_DestroyWindow(win);
        PortFixture::TearDown();
    }
};

TEST_F(System, PollInputTakesKeysAndPen)
{
    GfxPolledInput in{};
    EXPECT_EQ(qdx_gfx_PollInput(&in), 0);  // empty queue
    EXPECT_EQ(in.kind, -1);
    EXPECT_EQ(in.key, -1);
    qdx_plat_PostMessage(win, WM_KEYUP, 0x28, 0);
    qdx_plat_PostMessage(win, WM_LBUTTONDOWN, 0, qdx_plat_MakeLParam(7, 9));
    qdx_plat_PostMessage(win, WM_MOUSEMOVE, 0, qdx_plat_MakeLParam(3, 4));
    qdx_plat_PostMessage(win, WM_KEYUP, 0x41, 0);  // not in the table
    // Messages come out in the order posted, one for each poll here, so the expectations below
    // depend on the order of the posts above.
    EXPECT_EQ(qdx_gfx_PollInput(&in), 1);
    EXPECT_EQ(in.kind, 0);
    EXPECT_EQ(in.key, 2);
    EXPECT_EQ(qdx_gfx_PollInput(&in), 1);
    EXPECT_EQ(in.kind, 1);
    EXPECT_EQ(std::make_pair(in.x, in.y), std::make_pair(7, 9));
    EXPECT_EQ(qdx_gfx_PollInput(&in), 0);  // a move fills the point but does not count
    EXPECT_EQ(std::make_pair(in.x, in.y), std::make_pair(3, 4));
    // The key outside the table still counts as input: the call returns 1, and only the index
    // tells that no row matched.
    EXPECT_EQ(qdx_gfx_PollInput(&in), 1);
    EXPECT_EQ(in.key, -1);
    EXPECT_EQ(qdx_gfx_KeyIndex(0xFFFF), 0);  // -1 rows compare as 16-bit values
    EXPECT_TRUE(qdx_gfx_IsDirectionKeyIndex(24));
    EXPECT_FALSE(qdx_gfx_IsDirectionKeyIndex(32));
}

TEST_F(System, ListFilesByPattern)
{
    std::filesystem::path dir = std::filesystem::current_path() / "list";
    // Files left from an earlier run would change the counts below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* n : {"a.prf", "B.PRF", "c.pch", "prf"}) std::ofstream(dir / n) << "x";
    // The patterns below start with a backslash and are looked up under this root, so it must be
    // set before listing.
    qdx_plat_SetFileRoot(dir.c_str());
    // Each record takes 261 bytes. The 'z' filling shows that the listing terminates each name
    // itself, since the strings below are read up to a zero.
    std::vector<char> recs(261 * 4, 'z');
    int n = qdx_gfx_ListFiles("\\*.PRF", recs.data(), 4);
    ASSERT_EQ(n, 2);
    // A set, because the order of the files is not fixed. Case is ignored in matching, and the
    // file named just "prf" has no extension to match.
    std::set<std::string> names{recs.data(), recs.data() + 261};
    EXPECT_EQ(names, (std::set<std::string>{"a.prf", "B.PRF"}));
    EXPECT_EQ(qdx_gfx_ListFiles("\\*.*", recs.data(), 3), 3);  // capacity reached
    EXPECT_EQ(qdx_gfx_ListFiles("\\*.bmp", recs.data(), 3), 0);
}

}  // namespace
