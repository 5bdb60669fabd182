// String helpers: comparison, whole-character cutting of GBK and UTF-16 texts, formatting
// and punctuation folding.
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/hmi_texts.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "tests/core/button_fake_port.h"

namespace {

TEST(StringCompare, WideAndByteTexts)
{
    struct Case {
        const char16_t *a, *b;
        int expect;
    } cases[] = {
        {u"ab", u"abc", -1}, {u"abc", u"ab", 1}, {u"", u"", 0}, {u"\u554a", u"a", 1},
        {u"\uffff", u"\u0001", 1},  // units compare unsigned
        {nullptr, u"a", -1}, {u"a", nullptr, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qdx_hmi_WideCompare(reinterpret_cast<const uint16_t*>(c.a), reinterpret_cast<const uint16_t*>(c.b)),
                  c.expect);
    }
    EXPECT_EQ(qdx_hmi_StrCompare("\xB0\xA1", "a"), 1);  // bytes compare unsigned
    EXPECT_EQ(qdx_hmi_StrCompare("ab", "ab"), 0);
    EXPECT_TRUE(qdx_hmi_WideIsEmpty(nullptr));
    EXPECT_TRUE(qdx_hmi_StrIsEmpty(""));
    EXPECT_EQ(qdx_hmi_WideLength(nullptr), 0);
}

TEST(StringCut, GbkCopiesNeverSplitAPair)
{
    // "a" then the GBK pairs of 啊 and 阿, then "b".
    const char* text = "a\xB0\xA1\xB0\xA2" "b";
    struct Case {
        size_t cap;
        const char* expect;
    } cases[] = {
        {1, ""}, {2, "a"}, {3, "a"}, {4, "a\xB0\xA1"}, {5, "a\xB0\xA1"}, {6, "a\xB0\xA1\xB0\xA2"},
        {7, "a\xB0\xA1\xB0\xA2" "b"}, {40, "a\xB0\xA1\xB0\xA2" "b"},
    };
    for (const Case& c : cases) {
        char buf[48];
        std::memset(buf, 0x55, sizeof buf);
        qdx_hmi_StrCopy(buf, c.cap, text);
        EXPECT_STREQ(buf, c.expect) << c.cap;
        EXPECT_EQ((unsigned char)buf[c.cap], 0x55) << "written past the buffer at cap " << c.cap;
    }
    char joined[6] = "ab";
    EXPECT_EQ(qdx_hmi_StrAppend(joined, sizeof joined, "\xB0\xA1\xB0\xA2"), 4);
    EXPECT_STREQ(joined, "ab\xB0\xA1");
    // A lead byte at the very end counts as one character.
    EXPECT_EQ(qdx_hmi_GbkCutLength("ab\xB0", 8), 3);
}

TEST(StringCut, WideCopiesStopAtTheCapacity)
{
    uint16_t buf[8];
    for (uint16_t& u : buf) u = 0x5555;
    qdx_hmi_WideCopy(buf, 4, W16(u"\u5317\u4eac\u5e02\u671d\u9633"));
    EXPECT_EQ(U(buf), u"\u5317\u4eac\u5e02");
    EXPECT_EQ(buf[4], 0x5555);
    qdx_hmi_WideAppend(buf, 6, W16(u"xyz"));
    EXPECT_EQ(U(buf), u"\u5317\u4eac\u5e02xy");
    qdx_hmi_WideCopySwapped(W16(u"ok"), buf, 8);
    EXPECT_EQ(U(buf), u"ok");

    EXPECT_EQ(qdx_hmi_WideCopyLimited(buf, W16(u"abcdef"), 3), 3);
    EXPECT_EQ(U(buf), u"abc");
    EXPECT_EQ(qdx_hmi_WideCopyLimited(buf, W16(u""), 3), 0);  // empty source: untouched
    EXPECT_EQ(U(buf), u"abc");
    EXPECT_EQ(qdx_hmi_WideCopyLimited(buf, W16(u"x"), 0), 0);

    char narrow[4];
    qdx_hmi_WideToNarrowCopy(narrow, W16(u"abcdef"), 4);
    EXPECT_STREQ(narrow, "abc");
    qdx_hmi_NarrowToWideCopy(buf, "\x80z", 8);
    EXPECT_EQ(buf[0], 0xFF80);  // widened with its sign: the helper is for ASCII texts
    EXPECT_EQ(buf[1], 'z');
}

TEST(StringCase, AsciiOnlyForWideTexts)
{
    uint16_t t[8];
    qdx_hmi_WideCopy(t, 8, W16(u"aZ\u00e9\u554a"));
    qdx_hmi_WideToUpper(t);
    EXPECT_EQ(U(t), u"AZ\u00e9\u554a");
    qdx_hmi_WideToLower(t);
    EXPECT_EQ(U(t), u"az\u00e9\u554a");
    EXPECT_EQ(U(qdx_hmi_UpperCaseCopy(W16(u"poi-7"))), u"POI-7");
}

TEST(StringFormat, NumbersDistancesAndTimes)
{
    InstallFakes();
    uint16_t out[64];
    struct Case {
        std::u16string expect;
        int n;
    };
    qdx_hmi_FormatWide(out, 64, W16(u"%d"), -42);
    EXPECT_EQ(U(out), u"-42");
    qdx_hmi_FormatWide(out, 64, W16(u"%.1f\u516c\u91cc"), 12.345);
    EXPECT_EQ(U(out), u"12.3\u516c\u91cc");
    qdx_hmi_FormatWide(out, 64, W16(u"%d\u7c73"), 850);
    EXPECT_EQ(U(out), u"850\u7c73");
    qdx_hmi_FormatWide(out, 64, W16(u"%02d:%02d"), 7, 5);
    EXPECT_EQ(U(out), u"07:05");
    qdx_hmi_FormatWide(out, 64, W16(u"%d\u5c0f\u65f6%d\u5206"), 1, 30);
    EXPECT_EQ(U(out), u"1\u5c0f\u65f630\u5206");
    qdx_hmi_FormatWide(out, 64, W16(u"[%-4d|%4d|%x|%5.2f|%%]"), 12, 34, 255, 3.14159);
    EXPECT_EQ(U(out), u"[12  |  34|ff| 3.14|%]");
    qdx_hmi_FormatWide(out, 64, W16(u"%s(%s)"), W16(u"\u957f\u5b89\u8857"), W16(u"\u5317\u4eac"));
    EXPECT_EQ(U(out), u"\u957f\u5b89\u8857(\u5317\u4eac)");
    qdx_hmi_FormatWide(out, 64, W16(u"%S-%c-%.2s"), "abc", 0x554A, W16(u"xyz"));
    EXPECT_EQ(U(out), u"abc-\u554a-xy");
    qdx_hmi_FormatWide(out, 64, W16(u"%ld/%lu"), 100000L, 7UL);
    EXPECT_EQ(U(out), u"100000/7");
    // A long run of flags still leaves room for the width and the conversion.
    qdx_hmi_FormatWide(out, 64, W16(u"[%------------------------------5d|%-------------------------*d]"), 42, 4, 7);
    EXPECT_EQ(U(out), u"[42   |7   ]");

    // Cut at the capacity, always terminated.
    uint16_t small[5];
    EXPECT_EQ(qdx_hmi_FormatWide(small, 5, W16(u"%s"), W16(u"\u5317\u4eac\u5e02\u671d\u9633\u533a")), 4);
    EXPECT_EQ(U(small), u"\u5317\u4eac\u5e02\u671d");

    // A GBK format through the drawing layer's converter: "%d" then 啊.
    EXPECT_EQ(qdx_hmi_FormatWideFromGbk(out, 64, "%d\xB0\xA1", 3), 1);
    EXPECT_EQ(U(out), u"3\u554a");
    EXPECT_EQ(qdx_hmi_FormatWideFromGbk(out, 64, nullptr), 0);

    char bytes[6];
    EXPECT_EQ(qdx_hmi_FormatText(bytes, sizeof bytes, "%s", "ab\xB0\xA1\xB0\xA2"), 4);  // not half a pair
    EXPECT_STREQ(bytes, "ab\xB0\xA1");
}

TEST(StringPunctuation, FullWidthAndChinesePunctuationBecomeAscii)
{
    struct Case {
        char16_t in, out;
    } cases[] = {
        {u'\uff10', u'0'}, {u'\uff21', u'A'}, {u'\uff5e', u'~'}, {u'\uff01', u'!'}, {u'\uff40', u'\''},
        {u'\uff0a', u'\uff0a'},  // the full-width asterisk stays
        {u'\u3002', u'.'}, {u'\u00b7', u'.'}, {u'\u201c', u'"'}, {u'\u2014', u'-'}, {u'\ufe6b', u'@'},
        {u'\ufe67', u'\ufe67'}, {u'\ufe51', u'\ufe51'}, {u'\u554a', u'\u554a'}, {u'a', u'a'},
    };
    for (const Case& c : cases) {
        uint16_t t[2] = {(uint16_t)c.in, 0};
        qdx_hmi_NormalisePunctuation(t);
        EXPECT_EQ(t[0], (uint16_t)c.out) << std::hex << (int)c.in;
    }
}

TEST(StringMisc, PointNearVersionAndEdition)
{
    EXPECT_TRUE(qdx_hmi_IsPointNear(0, 0, 1500, -1500));
    EXPECT_FALSE(qdx_hmi_IsPointNear(0, 0, 1501, 0));
    EXPECT_FALSE(qdx_hmi_IsPointNear(0, 2000000000, 0, -2000000000));  // no overflow
    char v[8] = {};
    qdx_hmi_BuildVersionText("V12-xx-2026QX", v);
    EXPECT_STREQ(v, "V122026");
    qdx_hmi_BuildVersionText("V1", v);
    EXPECT_STREQ(v, "V1");
    EXPECT_TRUE(qdx_hmi_IsEditionTagged("V12-xx-QX01"));
    EXPECT_FALSE(qdx_hmi_IsEditionTagged("V12-xx-2026QX"));  // the tag must sit at index 7..10
    EXPECT_FALSE(qdx_hmi_IsEditionTagged(nullptr));
}

}  // namespace

namespace {

HmiDistrict D(int32_t code, int32_t parent, const char16_t* name)
{
    HmiDistrict d{};
    d.code = code, d.parentCode = parent;
    qdx_hmi_WideCopy(d.name, DISTRICT_NAME_UNITS, W16(name));
    return d;
}

// Beijing (province and city of the same name) with two districts, and Hong Kong under a
// top-level code.
class PlaceNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakes();
        Fake().districts = {D(110000, 10000, u"\u5317\u4eac\u5e02"), D(110100, 110000, u"\u5317\u4eac\u5e02"),
                            D(110105, 110100, u"\u671d\u9633\u533a"), D(110108, 110100, u"\u6d77\u6dc0\u533a"),
                            D(810001, 852000, u"\u4e2d\u897f\u533a"), D(852000, 0, u"\u9999\u6e2f")};
        Fake().districtAt = [](int32_t x, int32_t) -> int32_t {
            if (x < 100000) return 110105;
            if (x < 200000) return 110108;
            if (x < 300000) return 810001;
            return 0;
        };
    }
};

TEST_F(PlaceNames, DistrictNamesByLevel)
{
    uint16_t p[DISTRICT_NAME_UNITS] = {}, c[DISTRICT_NAME_UNITS] = {}, d[DISTRICT_NAME_UNITS] = {};
    int level = 0;
    EXPECT_EQ(qdx_hmi_GetDistrictNames(1000, 0, p, c, d, &level), 110105);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(U(d), u"\u671d\u9633\u533a");
    EXPECT_EQ(U(p), u"\u5317\u4eac\u5e02");
    level = -2;
    EXPECT_EQ(qdx_hmi_GetDistrictNames(1000, 0, p, c, d, &level), 110100);  // stop at the city
    level = -2;
    EXPECT_EQ(qdx_hmi_GetDistrictNames(250000, 0, p, c, d, &level), 852000);
    EXPECT_EQ(level, 2);
    // Under a top-level parent the lookup still ends at level 3, with the parent as the city.
    level = 0;
    std::fill(std::begin(p), std::end(p), 0);
    EXPECT_EQ(qdx_hmi_GetDistrictNames(250000, 0, p, c, d, &level), 810001);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(U(c), u"\u9999\u6e2f");
    EXPECT_EQ(U(p), u"");
    EXPECT_EQ(qdx_hmi_GetDistrictNames(400000, 0, p, c, d, &level), -1);
    Fake().vehicleX = 150000;
    EXPECT_EQ(qdx_hmi_GetCurrentDistrictNames(p, c, d, &level), -1);  // no usable fix
    Fake().gpsUsable = true;
    level = 0;
    EXPECT_EQ(qdx_hmi_GetCurrentDistrictNames(p, c, d, &level), 110108);
}

TEST_F(PlaceNames, PlaceNameIsCachedWithin3000Units)
{
    PlaceNameRecord r;
    EXPECT_EQ(qdx_hmi_GetPlaceNameNear(98000, 0, &r), 1);
    EXPECT_EQ(U(r.text), u"\u5317\u4eac\u5e02\u671d\u9633\u533a");
    int lookups = Fake().districtLookups;
    qdx_hmi_GetPlaceNameNear(98000 + 2999, -3000, &r);  // across the district border, still cached
    EXPECT_EQ(Fake().districtLookups, lookups);
    EXPECT_EQ(U(r.text), u"\u5317\u4eac\u5e02\u671d\u9633\u533a");
    qdx_hmi_GetPlaceNameNear(98000 + 3001, 0, &r);
    EXPECT_EQ(Fake().districtLookups, lookups + 1);
    EXPECT_EQ(U(r.text), u"\u5317\u4eac\u5e02\u6d77\u6dc0\u533a");
    EXPECT_EQ(qdx_hmi_GetPlaceNameNear(400000, 0, &r), 0);
}

TEST_F(PlaceNames, RegionChangeAnnouncesOnlyWhatIsNew)
{
    int changed = -1;
    // The first lookup compares with the empty text: the whole region is new.
    EXPECT_EQ(qdx_hmi_GetRegionNameChange(1000, 0, 1, &changed), qdx_hmi_Widgets()->regionText);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(U(qdx_hmi_Widgets()->regionText), u"\u5317\u4eac\u5e02\u671d\u9633\u533a");
    EXPECT_EQ(qdx_hmi_GetRegionNameChange(150000, 0, 1, &changed), qdx_hmi_Widgets()->regionText);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(U(qdx_hmi_Widgets()->regionText), u"\u6d77\u6dc0\u533a");
    EXPECT_EQ(qdx_hmi_GetRegionNameChange(157000, 0, 1, &changed), nullptr);  // inside the box
    EXPECT_EQ(changed, 0);
    // After a reset the first lookup reports again, its text differing from the emptied one.
    qdx_hmi_ResetPlaceNameCache();
    EXPECT_NE(qdx_hmi_GetRegionNameChange(150000, 0, 1, &changed), nullptr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(U(qdx_hmi_Widgets()->regionText), u"\u5317\u4eac\u5e02\u6d77\u6dc0\u533a");
}

TEST_F(PlaceNames, PageTitleKeepsItsEnd)
{
    int32_t code = 110105;
    EXPECT_EQ(U(qdx_hmi_GetPageTitle(&code, 20)), u"\u5317\u4eac\u5e02\u5317\u4eac\u5e02\u671d\u9633\u533a");
    EXPECT_EQ(U(qdx_hmi_GetPageTitle(&code, 5)), u"..\u671d\u9633\u533a");
    code = -1;
    qdx_hmi_GetPageTitle(&code, 20);
    EXPECT_EQ(code, 10000);
}

TEST_F(PlaceNames, MessageBoxesRememberTheCallerAndCutTheText)
{
    std::u16string longText(200, u'\u554a');
    EXPECT_EQ(qdx_hmi_ShowMessage(W16(longText.c_str())), 800002);
    EXPECT_EQ(Fake().boxButtons, 1);
    EXPECT_EQ(Fake().boxText.size(), 79u);
    EXPECT_EQ(Fake().boxCaller, 1000);
    qdx_hmi_ShowMessageWithCallback(W16(u"ok?"), nullptr, 7);
    EXPECT_EQ(Fake().boxButtons, 2);
    EXPECT_EQ(Fake().boxValue, 7);
    // The standard title comes from the text table once it is built.
    qdx_hmi_InitMessageTexts();
    qdx_hmi_SyncWidgetConfig();
    qdx_hmi_ShowMessage(W16(u"x"));
    EXPECT_EQ(Fake().boxTitle, u"\u63d0\u793a");
}

}  // namespace

namespace {

// Whether a GBK byte text ends on a whole character.
bool EndsWhole(const char* s)
{
    size_t i = 0, n = std::strlen(s);
    while (i < n) i += ((unsigned char)s[i] >= 0x81 && i + 1 < n) ? 2 : 1;
    // A lone lead byte at the end is only whole when the source ended there too.
    return i == n && !(n > 0 && (unsigned char)s[n - 1] >= 0x81 && (n == 1 || (unsigned char)s[n - 2] < 0x81));
}

TEST(StringBadInput, RandomTextsAreCutWholeAndNeverPastTheBuffer)
{
    InstallFakes();
    uint32_t seed = 12345;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 2000; ++round) {
        // Pairs of GBK bytes and ASCII mixed; never a lone lead byte inside.
        std::string src;
        int len = (int)(rnd() % 40);
        for (int i = 0; i < len; ++i) {
            if (rnd() % 2) src += (char)(0xB0 + rnd() % 0x40), src += (char)(0xA1 + rnd() % 0x5E);
            else src += (char)('a' + rnd() % 26);
        }
        size_t cap = (round % 3 == 2 ? 2 : 1) + rnd() % 24;  // an append starts from "x"

        char buf[64];
        std::memset(buf, 0x7E, sizeof buf);
        int n = round % 3 == 0 ? qdx_hmi_StrCopy(buf, cap, src.c_str())
              : round % 3 == 1 ? qdx_hmi_FormatText(buf, cap, "%s", src.c_str())
                               : (buf[0] = 'x', buf[1] = 0, qdx_hmi_StrAppend(buf, cap, src.c_str()));
        ASSERT_LT((size_t)n, cap);
        ASSERT_EQ(buf[n], 0);
        ASSERT_EQ(buf[cap], 0x7E) << "written past the buffer";
        ASSERT_TRUE(EndsWhole(buf)) << round;

        std::u16string wsrc;
        for (int i = 0; i < len; ++i) wsrc += (char16_t)(rnd() % 2 ? 0x4E00 + rnd() % 0x5000 : 'a' + rnd() % 26);
        uint16_t wbuf[64];
        for (uint16_t& u : wbuf) u = 0x7E7E;
        n = qdx_hmi_FormatWide(wbuf, cap, W16(u"%s"), W16(wsrc.c_str()));
        ASSERT_LT((size_t)n, cap);
        ASSERT_EQ(wbuf[cap], 0x7E7E);
        // Wrapping and cutting a random text into a random box stays inside its buffers.
        qdx_hmi_DrawWrappedText(2, W16(wsrc.c_str()), (int)(rnd() % 4), 0, -1, (int)(rnd() % 3) - 1, 0, 0,
                                (int)(rnd() % 300) - 20, (int)(rnd() % 200) - 20);
    }
}

}  // namespace
