// The five-stroke table: the generated table is well formed and classifies characters by the
// five stroke classes (not by a shape code), the prefix search finds the right run at every
// boundary, a damaged table gives no list, and every character of the table has its stroke
// count.
#include "base/qdx_bytes.h"
#include "input/ime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint8_t* EntryAt(const StrokeTable& t, uint32_t i) { return t.data + 8 + i * 10; }

TEST(StrokeTable, BuiltinTableCoversGb2312InSortedContiguousEntries)
{
    StrokeTable t = qdx_ime_BuiltinStrokeTable();
    ASSERT_GE(t.size, 8u);
    uint32_t n = qdx_core_GetLeU32(t.data), chars = qdx_core_GetLeU32(t.data + 4);
    EXPECT_EQ(chars, 6763u);
    ASSERT_EQ(t.size, 8u + n * 10u + chars * 2u);
    uint32_t next = 0;
    std::string prev;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = EntryAt(t, i);
        std::string codes(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), 6));
        ASSERT_GE(codes.size(), 1u);
        ASSERT_LE(codes.size(), 5u);
        EXPECT_EQ(codes.find_first_not_of("hijkl"), std::string::npos) << codes;
        if (i > 0) {
            EXPECT_LT(prev, codes);
        }
        EXPECT_EQ(qdx_core_GetLeU16(e + 6), next) << codes;
        next += qdx_core_GetLeU16(e + 8);
        prev = codes;
    }
    EXPECT_EQ(next, chars);
    const uint8_t* bytes = t.data + 8 + n * 10;
    for (uint32_t i = 0; i < chars; ++i) ASSERT_EQ(qdx_core_GetLeU16(bytes + 2 * i), t.chars[i]);
    // Every character begins with one of the five strokes.
    int total = 0;
    for (const char* c : {"h", "i", "j", "k", "l"}) {
        int count = 0;
        ASSERT_NE(qdx_ime_LookupStrokeCandidates(&t, c, &count), nullptr);
        total += count;
    }
    EXPECT_EQ(total, 6763);
}

TEST(StrokeTable, StrokeCountsOfTheTablesCharactersOnly)
{
    struct {
        uint16_t code;
        int strokes;
    } cases[] = {
        {0x4E00, 1},   // 一
        {0x5C71, 3},   // 山
        {0x9053, 12},  // 道: the mainland count, one less than the Taiwanese glyph's
        {0x5317, 5},   // 北
        {0x9F49, 0},   // 齉, outside GB 2312
        {0x9580, 0},   // 門, the traditional form
        {'A', 0},
        {0, 0},
    };
    for (auto c : cases) EXPECT_EQ(qdx_ime_StrokeCount(c.code), c.strokes) << std::hex << c.code;
    // Every character of the table has a count, and the first of the codes equals it in length
    // where the codes are short enough to be whole.
    StrokeTable t = qdx_ime_BuiltinStrokeTable();
    uint32_t n = qdx_core_GetLeU32(t.data);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = EntryAt(t, i);
        size_t len = strnlen(reinterpret_cast<const char*>(e), 6);
        for (uint32_t k = 0; k < qdx_core_GetLeU16(e + 8); ++k) {
            int count = qdx_ime_StrokeCount(t.chars[qdx_core_GetLeU16(e + 6) + k]);
            if (len < 5) ASSERT_EQ(count, (int)len);
            else ASSERT_GE(count, 5);
        }
    }
}

bool Contains(const uint16_t* list, int count, uint16_t ch)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == ch) return true;
    return false;
}

TEST(StrokeTable, CharactersAreFoundByTheirStrokeClassesInMainlandOrder)
{
    struct Case {
        uint16_t ch;
        const char* codes;
    } cases[] = {
        {0x4E00, "h"},      // 一
        {0x4E8C, "hh"},     // 二
        {0x4E09, "hhh"},    // 三
        {0x4E30, "hhhi"},   // 丰, mainland order (the Taiwanese one starts with the left-falling stroke)
        {0x4EBA, "jk"},     // 人: left-falling, then the right-falling stroke in the dot class
        {0x53E3, "ilh"},    // 口: vertical, turning, horizontal
        {0x4E2D, "ilhi"},   // 中
        {0x6211, "jhihl"},  // 我: only the first five strokes count
        {0x7684, "jilhh"},  // 的
    };
    StrokeTable t = qdx_ime_BuiltinStrokeTable();
    for (const Case& c : cases) {
        int count = 0;
        const uint16_t* list = qdx_ime_LookupStrokeCandidates(&t, c.codes, &count);
        ASSERT_NE(list, nullptr) << c.codes;
        EXPECT_TRUE(Contains(list, count, c.ch)) << c.codes;
        // Each shorter prefix lists it too; the list of "h" exceeds a page of 26 keys.
        std::string codes = c.codes;
        int wider = 0;
        const uint16_t* all = qdx_ime_LookupStrokeCandidates(&t, codes.substr(0, 1).c_str(), &wider);
        EXPECT_TRUE(Contains(all, wider, c.ch));
        EXPECT_GT(wider, 26);
    }
    // Common characters come first in their entry: 一 is the first of "h".
    int count = 0;
    EXPECT_EQ(qdx_ime_LookupStrokeCandidates(&t, "h", &count)[0], 0x4E00);
}

// A table of seven entries built by hand: h, hh, hi, hih, hihhh, ii, l.
struct Fixture {
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> chars;
    StrokeTable table() const { return StrokeTable{bytes.data(), bytes.size(), chars.data()}; }
};

Fixture MakeFixture()
{
    const char* codes[] = {"h", "hh", "hi", "hih", "hihhh", "ii", "l"};
    const uint16_t counts[] = {1, 2, 1, 3, 2, 1, 2};
    Fixture f;
    f.bytes.resize(8 + 7 * 10);
    uint16_t at = 0;
    for (int i = 0; i < 7; ++i) {
        uint8_t* e = f.bytes.data() + 8 + i * 10;
        std::memcpy(e, codes[i], std::strlen(codes[i]));
        qdx_core_PutLeU16(e + 6, at);
        qdx_core_PutLeU16(e + 8, counts[i]);
        at = (uint16_t)(at + counts[i]);
    }
    qdx_core_PutLeU32(f.bytes.data(), 7);
    qdx_core_PutLeU32(f.bytes.data() + 4, at);
    for (uint16_t i = 0; i < at; ++i) {
        f.chars.push_back((uint16_t)(0x4E00 + i));
        f.bytes.push_back((uint8_t)i);
        f.bytes.push_back(0x4E);
    }
    return f;
}

TEST(StrokeTable, PrefixSearchFindsTheRunAtEveryBoundary)
{
    Fixture f = MakeFixture();
    StrokeTable t = f.table();
    struct Case {
        const char* codes;
        int entry;  // what the search reaches
        int first;  // first character index of the run, -1 for no list
        int count;
    } cases[] = {
        {"h", 0, 0, 9},       // every entry from "h" to "hihhh"
        {"hi", 2, 3, 6},      // "hi", "hih", "hihhh"
        {"hih", 3, 4, 5},
        {"hihh", 4, 7, 2},    // no exact entry: the search moves on to "hihhh"
        {"hihhh", 4, 7, 2},
        {"hj", 5, -1, 0},     // between entries, nothing begins with it
        {"i", 5, 9, 1},
        {"ij", 6, -1, 0},
        {"l", 6, 10, 2},
        {"ll", 7, -1, 0},     // past the last entry
        {"", -2, -1, 0},      // never looked up: no list
        {"hhhhhh", -2, -1, 0},  // six codes
    };
    for (const Case& c : cases) {
        if (c.entry != -2) {
            EXPECT_EQ(qdx_ime_FindStrokeEntry(&t, c.codes), c.entry) << c.codes;
        }
        int count = -1;
        const uint16_t* list = qdx_ime_LookupStrokeCandidates(&t, c.codes, &count);
        EXPECT_EQ(count, c.count) << c.codes;
        const uint16_t* want = c.first < 0 ? nullptr : f.chars.data() + c.first;
        EXPECT_EQ(list, want) << c.codes;
    }
}

TEST(StrokeTable, DamagedTablesGiveNoList)
{
    int count = -1;
    {
        Fixture f = MakeFixture();
        qdx_core_PutLeU32(f.bytes.data(), 1000);  // more entries than the bytes hold
        StrokeTable t = f.table();
        EXPECT_EQ(qdx_ime_LookupStrokeCandidates(&t, "h", &count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(qdx_ime_FindStrokeEntry(&t, "h"), -1);
    }
    {
        Fixture f = MakeFixture();
        qdx_core_PutLeU16(f.bytes.data() + 8 + 6 * 10 + 8, 500);  // "l" runs past the characters
        StrokeTable t = f.table();
        EXPECT_EQ(qdx_ime_LookupStrokeCandidates(&t, "l", &count), nullptr);
        EXPECT_EQ(count, 0);
    }
    {
        Fixture f = MakeFixture();
        qdx_core_PutLeU16(f.bytes.data() + 8 + 3 * 10 + 6, 0);  // "hih" starts where "h" does
        StrokeTable t = f.table();
        EXPECT_EQ(qdx_ime_LookupStrokeCandidates(&t, "hi", &count), nullptr);
        EXPECT_EQ(count, 0);
    }
    {
        Fixture f = MakeFixture();
        std::memset(f.bytes.data() + 8, 'h', 6);  // an unterminated code field
        StrokeTable t = f.table();
        EXPECT_GE(qdx_ime_FindStrokeEntry(&t, "hh"), 0);
        StrokeTable shortHeader{f.bytes.data(), 4, f.chars.data()};
        EXPECT_EQ(qdx_ime_LookupStrokeCandidates(&shortHeader, "h", &count), nullptr);
    }
}

}  // namespace
