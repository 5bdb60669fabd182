// GBK, UTF-16 and UTF-8 conversion with the code page 936 tables generated at build time.
#include "gfx/gfx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint16_t> FromGbk(const std::string& s)
{
    std::vector<uint16_t> out(s.size() + 1);
    qdx_gfx_GbkToUnicode(s.c_str(), out.data());
    out.resize(qdx_gfx_WideStrLen(out.data()));
    return out;
}

TEST(Charset, GbkToUnicode)
{
    struct Case {
        std::string gbk;
        std::vector<uint16_t> want;
    } cases[] = {
        {"\xB0\xA1", {0x554A}},
        {"\xA3\xA1", {'!'}},            // full-width '!' comes back as ASCII
        {"\xA3\xA4", {0x0105}},         // U+FFE5 by the same rule: its low byte plus 0x20
        {"\x81\x40", {'?', 0x40}},      // lead byte outside the table: only it is consumed
        {"A\xB0", {'A', '?'}},          // a lead byte at the very end
        {"\xB0\x41", {'?'}},            // trail byte below 0xA1 is consumed with the lead
        {"\x80", {'?'}},
        {"\xAA\xA1\xF8\xA1", {0xE000, 0xE234}},  // user-defined cells: private use
        {"\xA2\xAB", {0xE766}},         // an unassigned cell of the code page
        {"\xFF\xA1\xB0\xFF", {0xF8F5, '?'}},
        {"\xD6\xD0\xCE\xC4", {0x4E2D, 0x6587}},
    };
    for (const Case& c : cases) EXPECT_EQ(FromGbk(c.gbk), c.want) << c.gbk;
}

TEST(Charset, UnicodeToGbk)
{
    const uint16_t text[] = {'A', 0x554A, 0x3000, 0xE9, 0x4E00, 0};
    char out[16];
    qdx_gfx_UnicodeToGbk(text, out);
    EXPECT_EQ(std::string(out), std::string("A\xB0\xA1\xE9\xD2\xBB"));  // U+3000 dropped
}

TEST(Charset, EveryCjkCharacterHasACodeAndTheTableOnesComeBack)
{
    // Every character of the block has a two-byte code; those whose bytes both lie in
    // 0xA1..0xFE (the GB2312 characters, 6763 of them) convert back through table G2U.
    int viaTable = 0;
    for (uint32_t u = QDX_GFX_CJK_FIRST; u <= QDX_GFX_CJK_LAST; ++u) {
        const uint16_t one[2] = {(uint16_t)u, 0};
        char gbk[4];
        qdx_gfx_UnicodeToGbk(one, gbk);
        ASSERT_EQ(std::string(gbk).size(), 2u) << std::hex << u;
        if ((uint8_t)gbk[0] < 0xA1 || (uint8_t)gbk[1] < 0xA1) continue;
        uint16_t back[4];
        qdx_gfx_GbkToUnicode(gbk, back);
        ASSERT_EQ(back[0], u) << std::hex << u;
        ++viaTable;
    }
    EXPECT_EQ(viaTable, 6763);
}

TEST(Charset, Utf8ToUtf16)
{
    uint16_t out[8];
    qdx_gfx_Utf8ToUtf16("\xE4\xB8\x80" "a\xC3\xA9", 8, out);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 4), (std::vector<uint16_t>{0x4E00, 'a', 0xE9, 0}));
    out[0] = 0x7777;
    qdx_gfx_Utf8ToUtf16("\xE4\xB8\x80", 1, out);
    EXPECT_EQ(out[0], 0);
    qdx_gfx_Utf8ToUtf16("abcdef", 3, out);  // two units, then the terminator
    EXPECT_EQ(std::vector<uint16_t>(out, out + 3), (std::vector<uint16_t>{'a', 'b', 0}));
    qdx_gfx_Utf8ToUtf16("x\xE4\xB8", 8, out);  // cut short: ends before the broken sequence
    EXPECT_EQ(std::vector<uint16_t>(out, out + 2), (std::vector<uint16_t>{'x', 0}));
    out[0] = 0x7777;
    qdx_gfx_Utf8ToUtf16("abc", 0, out);  // no room at all: nothing written
    EXPECT_EQ(out[0], 0x7777);
}

}  // namespace
