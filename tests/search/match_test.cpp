// Keyword matching in its three kinds and three fallback modes, word splitting, folding of
// simplified and traditional characters, and the bounded UCS-2 copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/sch.h"
#include "search/sch_format.h"

namespace {

std::u16string W(const char16_t* s) { return std::u16string(s); }
// The pointer leads into the string itself, so the string must outlive it. Calling this on a
// temporary is good only within the same expression.
const uint16_t* P(const std::u16string& s) { return (const uint16_t*)s.c_str(); }

// Everything but the fallback mode and the separator stays at the defaults, so a test shows the
// effect of these two alone.
SearchSessionParams Params(uint8_t mode, const char* sep = "")
{
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    p.fallbackMode = mode;
    std::strncpy(p.separator, sep, sizeof p.separator - 1);
    return p;
}

// Kinds 0 and 1 take 8-bit text and kind 2 takes 16-bit text, hence the switch of name and
// keyword. The score starts at 7 to prove that -1 is really written. A null keyword counts as an
// empty one.
TEST(SearchMatch, EmptyKeywordMatchesEveryNameOfEveryKind)
{
    std::u16string name = u"北京站";
    int32_t score = 7;
    for (int kind = 0; kind <= 2; kind++) {
        const void* n = kind == 2 ? (const void*)P(name) : (const void*)"bjz";
        EXPECT_EQ(1, qdx_sch_MatchKeyword(kind, n, kind == 2 ? (const void*)u"" : (const void*)"", nullptr, nullptr,
                                          nullptr, &score));
        EXPECT_EQ(-1, score);
        EXPECT_EQ(1, qdx_sch_MatchKeyword(kind, n, nullptr, nullptr, nullptr, nullptr, &score));
    }
}

// In kind 0 the keyword is a set of letters, not a sequence. The parts \"zg\" and \"bj\" begin
// with z and b, so \"bq\" matches through b, while \"gj\" holds only second letters and fails.
TEST(SearchMatch, LetterSetTestsTheFirstLetterOfEachPart)
{
    char letter = 0;
    const char* name = "zg\tbj";
    EXPECT_EQ(1, qdx_sch_MatchKeyword(0, name, "bq", nullptr, nullptr, &letter, nullptr));
    EXPECT_EQ('b', letter);
    EXPECT_EQ(1, qdx_sch_MatchKeyword(0, name, "z", nullptr, nullptr, &letter, nullptr));
    EXPECT_EQ('z', letter);
    EXPECT_EQ(0, qdx_sch_MatchKeyword(0, name, "gj", nullptr, nullptr, &letter, nullptr));
    // A doubled tab does not open an empty part that would match the terminator.
    EXPECT_EQ(0, qdx_sch_MatchKeyword(0, "ab\t\t", "x", nullptr, nullptr, &letter, nullptr));
}

TEST(SearchMatch, SubstringScoresTheStartPosition)
{
    struct Case {
        const char* name;
        const char* key;
        int32_t match, score;
    } cases[] = {
        {"bjxz", "xz", 1, 2},
        {"bjxz", "bj", 1, 0},
        {"bjxz", "zx", 0, -1},
        // Only the first 20 bytes of a long keyword are the pattern.
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrstXYZ", 1, 0},
    };
    for (const Case& c : cases) {
        // Starting at 9 shows that a miss writes -1 and does not leave the old score.
        int32_t score = 9;
        EXPECT_EQ(c.match, qdx_sch_MatchKeyword(1, c.name, c.key, nullptr, nullptr, nullptr, &score)) << c.key;
        EXPECT_EQ(c.score, score) << c.key;
    }
    std::u16string name = u"天安门广场";
    int32_t score = 0;
    EXPECT_EQ(1, qdx_sch_MatchKeyword(2, P(name), u"广场", nullptr, nullptr, nullptr, &score));
    // The position counts characters, not bytes: 广 is the fourth character, at 3.
    EXPECT_EQ(3, score);
    // With default params a wide keyword matches only as a contiguous substring.
    SearchSessionParams d = Params(0);
    EXPECT_EQ(0, qdx_sch_MatchKeyword(2, P(name), u"天场", &d, nullptr, nullptr, &score));
}

TEST(SearchMatch, FallbackModesScoreAsDocumented)
{
    // Fallback mode 1 wants the characters in order and mode 2 takes them in any order. The last
    // flag of qdx_sch_ScoreKeywordMatch makes the same choice with 0 and 1, and the flag before it
    // tells 16-bit from 8-bit text.
    SearchSessionParams ordered = Params(1), any = Params(2);
    std::u16string xaxb = u"xaxb", ab = u"ab", bxa = u"bxa";
    int32_t score = 0;
    EXPECT_EQ(1, qdx_sch_MatchKeyword(2, P(xaxb), u"ab", &ordered, nullptr, nullptr, &score));
    // The a at 1 adds 2 and the b at 3 adds 4. The 100 comes on top because the two are not next
    // to each other.
    EXPECT_EQ(2 + 4 + 100, score);
    // A plain substring hit scores its position first, before any fallback.
    EXPECT_EQ(1, qdx_sch_MatchKeyword(2, P(ab), u"ab", &ordered, nullptr, nullptr, &score));
    EXPECT_EQ(0, score);
    EXPECT_EQ(1, qdx_sch_ScoreKeywordMatch(P(ab), u"ab", 1, 0, &score));
    // Scored directly, without the substring test first: a at 0 adds 1, b at 1 adds 2, and there
    // is no gap to add 100 for.
    EXPECT_EQ(3, score);
    EXPECT_EQ(0, qdx_sch_MatchKeyword(2, P(bxa), u"ab", &ordered, nullptr, nullptr, &score));
    // The only a stands behind the b, so the ordered attempt fails. A failed fallback leaves this
    // value, not the -1 of a plain substring miss.
    EXPECT_EQ(SCH_NO_MATCH_SCORE, score);
    EXPECT_EQ(1, qdx_sch_MatchKeyword(2, P(bxa), u"ab", &any, nullptr, nullptr, &score));
    EXPECT_EQ(200, score);

    // 8-bit, ordered: a tab restarts the attempt, and what it added stays.
    EXPECT_EQ(1, qdx_sch_ScoreKeywordMatch("axc\tbac", "ac", 0, 0, &score));
    // "a" at 0 adds 1, "c" at 2 adds 3 + 100: a match in the first part.
    EXPECT_EQ(104, score);
    EXPECT_EQ(1, qdx_sch_ScoreKeywordMatch("ab\tcd", "cd", 0, 0, &score));
    // The first part has no c: restart after the tab at 2; c at 3 adds 3 + 1 - 2, d adds 5 - 2.
    EXPECT_EQ(2 + 3, score);
    EXPECT_EQ(1, qdx_sch_ScoreKeywordMatch("ab\tcd", "cd", 0, 1, &score));
    EXPECT_EQ(1 + 1 + 200, score);
    // The a is in the first part and the d in the second; an ordered match cannot be put together
    // across a tab.
    EXPECT_EQ(0, qdx_sch_ScoreKeywordMatch("ab\tcd", "ad", 0, 0, &score));
    EXPECT_EQ(SCH_NO_MATCH_SCORE, score);
}

TEST(SearchMatch, AllWordsModeNeedsEverySeparatedWord)
{
    // A separator in the parameters is what turns this matching on, here with fallback mode 0.
    SearchSessionParams words = Params(0, " ");
    std::u16string name = u"北京 西站 南广场";
    // The words may stand in another order than in the name.
    EXPECT_EQ(1, qdx_sch_MatchKeyword(2, P(name), u"西站 北京", &words, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, qdx_sch_MatchKeyword(2, P(name), u"西站 东", &words, nullptr, nullptr, nullptr));
    // The doubled space does not create an empty word.
    EXPECT_EQ(1, qdx_sch_MatchKeyword(1, "bj xz ngc", "ngc  bj", &words, nullptr, nullptr, nullptr));

    struct Case {
        const char* text;
        int32_t words;
        const char* second;
    } cases[] = {
        {"a b", 2, "b"}, {"a bc", 2, "bc"}, {"  a   b ", 2, "b"}, {"\"a b\" c", 2, "c"}, {"", 0, ""}, {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.words, qdx_sch_CountWords(c.text, ' ')) << c.text;
        char out[16];
        // Index 1 asks for the second word. If there is none, the result is -1 and the buffer
        // holds an empty string.
        int32_t n = qdx_sch_GetWord(c.text, ' ', 1, out, sizeof out);
        EXPECT_STREQ(c.second, out) << c.text;
        EXPECT_EQ(c.words >= 2 ? (int32_t)std::strlen(c.second) : -1, n) << c.text;
    }
    char first[16];
    qdx_sch_GetWord("\"a b\" c", ' ', 0, first, sizeof first);
    // Quotes keep the space inside the word and are not part of the result.
    EXPECT_STREQ("a b", first);
}

TEST(SearchMatch, FoldingTablesHoldTheTellingRows)
{
    struct Row {
        char16_t from, to;
        bool toTraditional;
    } rows[] = {
        {u'万', u'萬', true}, {u'与', u'與', true}, {u'专', u'專', true}, {u'业', u'業', true},
        {u'丟', u'丢', false}, {u'並', u'并', false}, {u'乾', u'干', false}, {u'龍', u'龙', false},
    };
    for (const Row& r : rows) {
        const SchCharPair* t = r.toTraditional ? kSchSimplifiedToTraditional : kSchTraditionalToSimplified;
        int32_t n = r.toTraditional ? kSchSimplifiedToTraditionalCount : kSchTraditionalToSimplifiedCount;
        EXPECT_EQ((uint16_t)r.to, qdx_sch_LookupCharPair(r.from, t, n));
    }
    // Strictly rising order also rules out two rows for the same character.
    for (int i = 1; i < kSchTraditionalToSimplifiedCount; i++)
        ASSERT_LT(kSchTraditionalToSimplified[i - 1].from, kSchTraditionalToSimplified[i].from);
    std::u16string text = u"香港龍門業";
    // The text is changed in place and the result counts the changed characters: 龍, 門 and 業, while
    // 香 and 港 stay.
    EXPECT_EQ(3, qdx_sch_ToSimplified((uint16_t*)text.data()));
    EXPECT_EQ(W(u"香港龙门业"), text);
    std::u16string plain = u"abc";
    EXPECT_EQ(0, qdx_sch_ToSimplified((uint16_t*)plain.data()));
    EXPECT_EQ(W(u"abc"), plain);
}

TEST(SearchMatch, FoldingFlagFoldsTheNameNotTheCaller)
{
    std::u16string name = u"灣仔龍門", key = u"龙门";
    int32_t on = 1, off = 0, score = 0;
    EXPECT_EQ(1, qdx_sch_MatchKeyword(2, P(name), P(key), nullptr, &on, nullptr, &score));
    // The keyword is already simplified, so it is found at 2 only once the name has been folded.
    // With the flag off, the same pair does not match.
    EXPECT_EQ(2, score);
    EXPECT_EQ(W(u"灣仔龍門"), name);
    EXPECT_EQ(0, qdx_sch_MatchKeyword(2, P(name), P(key), nullptr, &off, nullptr, &score));
}

TEST(SearchMatch, BoundedWideCopy)
{
    std::u16string src = u"abcdef";
    uint16_t dst[8];
    // The fill pattern differs from anything the copy writes, so the zero at dst[3] must come from
    // the copy.
    std::memset(dst, 0xAA, sizeof dst);
    // Both the size given and the result are bytes: of 8 bytes, 2 go to the terminator and 6 are
    // reported.
    EXPECT_EQ(6, qdx_sch_CopyWideText(P(src), dst, 8));  // three characters and the terminator
    EXPECT_EQ(0, dst[3]);
    EXPECT_EQ('c', dst[2]);
    EXPECT_EQ(0, qdx_sch_CopyWideText(P(src), dst, 0));
    // A size of 2050 is refused with 0, as are a null source and, below, a destination at an odd
    // address.
    EXPECT_EQ(0, qdx_sch_CopyWideText(P(src), dst, 2050));
    EXPECT_EQ(0, qdx_sch_CopyWideText(nullptr, dst, 8));
    EXPECT_EQ(0, qdx_sch_CopyWideText(P(src), (uint16_t*)((char*)dst + 1), 8));
    EXPECT_EQ(12, qdx_sch_WideTextBytes(P(src)));
}

TEST(SearchMatch, SessionRequestRoundTripsThroughTheSettingsRecordLayout)
{
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    uint8_t record[SCH_REQ_SIZE];
    qdx_sch_ParamsToRecord(&p, record);
    // The defaults as start-up writes them: district 10000, 200 slots, option bytes 1.
    const uint8_t expect[12] = {0x10, 0x27, 0, 0, 200, 0, 0, 0, 1, 1, 1, 0};
    // The district is stored with its low byte first: 0x10, 0x27 is 0x2710, or 10000.
    EXPECT_EQ(0, std::memcmp(expect, record, sizeof expect));
    p.district = 852000;
    p.fallbackMode = 2;
    std::strcpy(p.separator, " ");
    p.useIndex = 1;
    p.pauseMs = 5;
    p.onStepDone = [](int32_t, int32_t) {};
    qdx_sch_ParamsToRecord(&p, record);
    // A callback is set, yet the record must not carry its address. The first byte of each of the
    // three fields is looked at, and reading the record back gives a null callback.
    EXPECT_EQ(0u, (unsigned)(record[SCH_REQ_CALLBACKS] | record[SCH_REQ_CALLBACKS + 4] | record[SCH_REQ_CALLBACKS + 8]));
    SearchSessionParams back;
    qdx_sch_ParamsFromRecord(record, &back);
    EXPECT_EQ(852000, back.district);
    EXPECT_EQ(2, back.fallbackMode);
    EXPECT_STREQ(" ", back.separator);
    EXPECT_EQ(1, back.useIndex);
    EXPECT_EQ(5, back.pauseMs);
    EXPECT_EQ(nullptr, back.onStepDone);
    // A separator field with no terminator is cut, not read on.
    std::memset(record + SCH_REQ_SEPARATOR, 'x', 5);
    qdx_sch_ParamsFromRecord(record, &back);
    // Of the five x written, four remain, and the terminator takes the last place.
    EXPECT_STREQ("xxxx", back.separator);
}

}  // namespace
