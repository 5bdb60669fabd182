// Text size model, cutting, placement, wrapping, highlighting, the scrolling label and the
// checked file read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "tests/core/button_fake_port.h"

namespace {

void SetDeviceType(int type)
{
    HmiWidgetConfig c = qdx_hmi_Widgets()->config;
    c.deviceType = type;
    qdx_hmi_SetWidgetConfig(&c);
}

TEST(TextSize, KindsAndDeviceTypes)
{
    InstallFakes();
    struct Case {
        int type, kind, size, glyphArg;
    } cases[] = {
        {0, 0, 12, 0},  {0, 1, 12, 1},  {0, 2, 14, 2},  {0, 3, 16, 3},  {0, 10, 12, 10},
        {4, 1, 24, 10}, {4, 3, 28, 20}, {5, 2, 28, 20}, {10, 0, 24, 0}, {4, 10, 48, 20},
        {9, 10, 24, 10}, {9, 3, 16, 3},
    };
    for (const Case& c : cases) {
        SetDeviceType(c.type);
        EXPECT_EQ(qdx_hmi_FontSizeForKind(c.kind), c.size) << c.type << "/" << c.kind;
        EXPECT_EQ(qdx_hmi_GlyphSizeArg(c.kind), c.glyphArg) << c.type << "/" << c.kind;
    }
}

TEST(TextSize, HalfWidthUnitsExtentAndCapacities)
{
    InstallFakes();
    const uint16_t* t = W16(u"abc\u5317\u4eac");
    EXPECT_EQ(qdx_hmi_HalfWidthUnits(t), 7);
    int w, h;
    qdx_hmi_TextExtent(t, 0, &w, &h);
    EXPECT_EQ(w, 42);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(qdx_hmi_HalfWidthUnits(W16(u"\u00ff\u0100")), 3);  // U+0100 is the first wide unit
    EXPECT_EQ(qdx_hmi_UnitsPerLine(100, 12), 15);
    EXPECT_EQ(qdx_hmi_UnitsPerLine(4, 12), 0);
    EXPECT_EQ(qdx_hmi_UnitsPerLine(-5, 12), 0);
    EXPECT_EQ(qdx_hmi_LinesPerBox(80, 12), 6);
    EXPECT_EQ(qdx_hmi_LinesPerBox(0, 12), 0);
}

TEST(TextCut, CutTextAndCutLine)
{
    uint16_t out[16];
    const uint16_t* four = W16(u"\u5317\u4eac\u5e02\u533a");
    EXPECT_EQ(qdx_hmi_CutText(four, out, 5), 2);
    EXPECT_EQ(U(out), u"\u5317\u4eac");
    EXPECT_EQ(qdx_hmi_CutText(four, out, 8), 4);
    const uint16_t* rest = qdx_hmi_CutLine(four, out, 5, 0);
    EXPECT_EQ(U(out), u"\u5317\u4eac");
    EXPECT_EQ(rest, four + 2);
    EXPECT_EQ(qdx_hmi_CutLine(four, out, 8, 1), nullptr);  // all the rest fitted
    EXPECT_EQ(U(out), u"\u4eac\u5e02\u533a");
    // Above U+0080 a unit counts two when cutting.
    rest = qdx_hmi_CutLine(W16(u"\u00e9\u00e9x"), out, 3, 0);
    EXPECT_EQ(U(out), u"\u00e9");
    EXPECT_EQ(U(rest), u"\u00e9x");
    EXPECT_EQ(qdx_hmi_CutLine(nullptr, out, 3, 0), nullptr);
}

TEST(TextPlace, RectangleAlignmentAndTooNarrowBoxes)
{
    InstallFakes();
    // A line one unit wide takes no wide character: the text ends there instead of coming
    // back unchanged (a caller drawing line after line would never stop).
    EXPECT_EQ(qdx_hmi_DrawTextInRect(0, 0, 0, 18, 40, W16(u"\u5317\u4eac"), 0xFF, -1, 0, 2), nullptr);
    const uint16_t* mixed = W16(u"a\u5317");
    EXPECT_EQ(qdx_hmi_DrawTextInRect(0, 0, 0, 18, 40, mixed, 0xFF, -1, 0, 2), mixed + 1);
    struct Case {
        int flags, x, y;
    } cases[] = {{0, 12, 11}, {1, 51, 11}, {2, 12, 19}, {3, 51, 19}};
    for (const Case& c : cases) {
        Fake().calls.clear();
        EXPECT_EQ(qdx_hmi_DrawTextInRect(c.flags, 10, 10, 110, 40, W16(u"abc"), 0xFF, -1, 0, 2), nullptr);
        ASSERT_EQ(Fake().calls.size(), 1u);
        EXPECT_EQ(Fake().calls[0].x, c.x) << c.flags;
        EXPECT_EQ(Fake().calls[0].y, c.y) << c.flags;
    }
    Fake().calls.clear();
    const uint16_t* text = W16(u"0123456789abcdefghij");
    const uint16_t* rest = qdx_hmi_DrawTextInRect(0, 0, 0, 100, 20, text, 0, -1, 0, 2);
    EXPECT_EQ(Fake().calls[0].text, u"0123456789abcde");
    EXPECT_EQ(U(rest), u"fghij");
    EXPECT_EQ(U(text), u"0123456789abcdefghij");  // the caller's text is not cut in place

    Fake().calls.clear();
    EXPECT_EQ(qdx_hmi_DrawTextInRect(0, 0, 0, 4, 20, text, 0, -1, 0, 2), nullptr);
    EXPECT_TRUE(Fake().calls.empty());
}

TEST(TextWrap, ChineseWithAsciiWordsBreaksByWidthOnly)
{
    InstallFakes();
    // Box 100 wide at 12 pixels: 15 half-width units a line, no word boundaries.
    const uint16_t* text = W16(u"\u5317\u4eac\u5e02\u671d\u9633\u533a\u5efa\u56fd\u8def88\u53f7 Jianguo Road "
                               u"\u5317\u4eac\u56fd\u9645\u996d\u5e97");
    const std::u16string lines[] = {
        u"\u5317\u4eac\u5e02\u671d\u9633\u533a\u5efa",
        u"\u56fd\u8def88\u53f7 Jiangu",
        u"o Road \u5317\u4eac\u56fd\u9645",
        u"\u996d\u5e97",
    };
    EXPECT_EQ(qdx_hmi_DrawWrappedText(2, text, 0, 0, -1, 0, 10, 20, 110, 100), 4);
    auto calls = Fake().Ops("text");
    ASSERT_EQ(calls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].text, lines[i]) << i;
        EXPECT_EQ(calls[i].x, 10);
        EXPECT_EQ(calls[i].y, 20 + i * 13);
    }
    // Starting at line 1: three lines drawn from the top of the box.
    Fake().calls.clear();
    EXPECT_EQ(qdx_hmi_DrawWrappedText(2, text, 0, 0, -1, 1, 10, 20, 110, 100), 3);
    calls = Fake().Ops("text");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, lines[1]);
    EXPECT_EQ(calls[0].y, 20);
    // A box of three lines is full: one more than the lines drawn says text remains.
    Fake().calls.clear();
    EXPECT_EQ(qdx_hmi_DrawWrappedText(2, text, 0, 0, -1, 0, 10, 20, 110, 60), 4);
    EXPECT_EQ(Fake().Ops("text").size(), 3u);
    EXPECT_EQ(qdx_hmi_DrawWrappedText(2, text, 0, 0, -1, 4, 10, 20, 110, 60), 0);  // s past the box
    EXPECT_EQ(qdx_hmi_DrawWrappedText(2, text, 0, 0, -1, 0, 10, 20, 14, 60), 0);   // no units
    // A paragraph with its own line height.
    Fake().calls.clear();
    EXPECT_EQ(qdx_hmi_DrawTextParagraph(2, text, 0, 0, -1, 0, 10, 20, 110, 100, 20), 4);
    EXPECT_EQ(Fake().Ops("text")[3].y, 80);
}

TEST(TextHighlight, KeywordInItsColourOnlyWhenShown)
{
    InstallFakes();
    qdx_hmi_DrawTextHighlighted(0, 0, 0, 200, 20, W16(u"Beijing Hotel Lobby"), W16(u"hotel"), 1, -1, 2, 0, 2);
    auto c = Fake().Ops("text");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].text, u"Beijing ");
    EXPECT_EQ(c[1].text, u"Hotel");
    EXPECT_EQ(c[1].colour, 2);
    EXPECT_EQ(c[1].x, c[0].x + 8 * 6);
    EXPECT_EQ(c[2].text, u" Lobby");
    EXPECT_EQ(c[2].colour, 1);

    // Found beyond the shown part: drawn plainly.
    Fake().calls.clear();
    qdx_hmi_DrawTextHighlighted(0, 0, 0, 60, 20, W16(u"Beijing Hotel"), W16(u"hotel"), 1, -1, 2, 0, 2);
    c = Fake().Ops("text");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].text, u"Beijing ");
    EXPECT_EQ(c[0].colour, 1);
}

TEST(TextScroll, LongFocusedTextScrollsAfterThreeSeconds)
{
    InstallFakes();
    const uint16_t* text = W16(u"\u5317\u4eac\u5e02\u671d\u9633\u533a\u5efa\u56fd\u8def88\u53f7");  // 22 units
    auto draw = [&] { qdx_hmi_DrawScrollingTextWrap(0, 0, 0, 100, 20, text, 1, -1, 0, 2); };
    Fake().onRedraw = draw;
    draw();
    ASSERT_EQ(Fake().timersSet.size(), 1u);
    EXPECT_EQ(Fake().timersSet[0], SCROLL_TIMER_ID);
    // Until the text has shown 3 s it stands cut at its place and a tick redraws nothing.
    Fake().now = 2999;
    Fake().calls.clear();
    qdx_hmi_OnScrollTimer();
    EXPECT_TRUE(Fake().Ops("text").empty());
    draw();
    EXPECT_EQ(Fake().Ops("text").at(0).x, 2);
    EXPECT_EQ(Fake().timersSet.size(), 1u);
    Fake().now = 3000;
    std::vector<int> xs;
    for (int tick = 0; tick < 20; ++tick) {
        Fake().calls.clear();
        qdx_hmi_OnScrollTimer();
        xs.push_back(Fake().Ops("text").at(0).x);
    }
    // 3 pixels a step (a quarter of 12) until the end is in, three ticks of rest, then back.
    std::vector<int> expect = {-1, -4, -7, -10, -13, -16, -19, -22, -25, -28, -31, -34, -34, -34, -34, -31, -28, -25, -22, -19};
    EXPECT_EQ(xs, expect);
    // Another text (the focus moved on): it rests 3 s again before it moves.
    const uint16_t* other = W16(u"\u4e1c\u57ce\u533a\u738b\u5e9c\u4e95\u5927\u8857\u4e00\u53f7\u9662");
    Fake().onRedraw = [&] { qdx_hmi_DrawScrollingTextWrap(0, 0, 0, 100, 20, other, 1, -1, 0, 2); };
    Fake().calls.clear();
    qdx_hmi_DrawScrollingTextWrap(0, 0, 0, 100, 20, other, 1, -1, 0, 2);
    EXPECT_EQ(Fake().timersKilled.size(), 1u);
    EXPECT_EQ(Fake().Ops("text").at(0).x, 2);
    Fake().timersKilled.clear();
    // Another screen current: the timer goes.
    Fake().now += 3000;
    qdx_hmi_DrawScrollingTextWrap(0, 0, 0, 100, 20, other, 1, -1, 0, 2);
    Fake().screenId = 2000;
    qdx_hmi_OnScrollTimer();
    ASSERT_EQ(Fake().timersKilled.size(), 1u);
    // A text that fits is drawn once at its place and never scrolls.
    Fake().calls.clear();
    qdx_hmi_DrawScrollingTextWrap(0, 0, 0, 100, 20, W16(u"short"), 1, -1, 0, 2);
    EXPECT_EQ(Fake().Ops("text").at(0).x, 2);
}

// A focused row on a list that nothing else redraws: the timer alone brings the text into
// motion once it has shown 3 s.
TEST(TextScroll, ALongTextDrawnOnceStartsMovingOnItsOwn)
{
    InstallFakes();
    const uint16_t* text = W16(u"\u5317\u4eac\u5e02\u671d\u9633\u533a\u5efa\u56fd\u8def88\u53f7");
    Fake().onRedraw = [&] { qdx_hmi_DrawScrollingTextWrap(0, 0, 0, 100, 20, text, 1, -1, 0, 2); };
    Fake().now = 10000;
    qdx_hmi_DrawScrollingTextWrap(0, 0, 0, 100, 20, text, 1, -1, 0, 2);
    ASSERT_FALSE(Fake().timersSet.empty()) << "no timer: the text never moves";
    std::vector<int> xs;
    for (int tick = 1; tick <= 8; ++tick) {
        Fake().now = 10000 + 500 * tick;
        Fake().calls.clear();
        qdx_hmi_OnScrollTimer();
        auto drawn = Fake().Ops("text");
        xs.push_back(drawn.empty() ? 99 : drawn.at(0).x);
    }
    EXPECT_EQ(xs, (std::vector<int>{99, 99, 99, 99, 99, -1, -4, -7}));
}

TEST(TextScroll, ShiftedTextIsClippedToItsBox)
{
    InstallFakes();
    Fake().surfaceW = 200, Fake().surfaceH = 40;
    Fake().surfacePixels.assign(200 * 40, 0x1234);
    const uint16_t* text = W16(u"\u5317\u4eac\u5e02\u671d\u9633\u533a\u5efa\u56fd\u8def88\u53f7");
    // The fake text drawing paints its whole row band: the box must keep only its inside.
    Fake().onRedraw = [&] {
        qdx_hmi_DrawScrollingTextWrap(0, 50, 0, 150, 20, text, 1, -1, 0, 2);
        for (const FakeCall& k : Fake().Ops("text"))
            for (int x = k.x < 0 ? 0 : k.x; x < 200 && x < k.x + 132; ++x) Fake().surfacePixels[5 * 200 + x] = 0xFFFF;
    };
    qdx_hmi_DrawScrollingTextWrap(0, 50, 0, 150, 20, text, 1, -1, 0, 2);
    Fake().now = 3000;
    qdx_hmi_DrawScrollingTextWrap(0, 50, 0, 150, 20, text, 1, -1, 0, 2);
    Fake().calls.clear();
    qdx_hmi_OnScrollTimer();
    EXPECT_EQ(Fake().surfacePixels[5 * 200 + 10], 0x1234);
}

TEST(TextStyles, OutlinedShadowedBoxedAndCallout)
{
    InstallFakes();
    const uint16_t* t = W16(u"abc");
    qdx_hmi_DrawTextOutlined(0, 10, 10, 110, 40, t, 0xFF, -1, 0, 2);
    auto c = Fake().Ops("text");
    ASSERT_EQ(c.size(), 5u);
    const int shifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // left, right, up, down, in black
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(c[k].x, 12 + shifts[k][0]);
        EXPECT_EQ(c[k].y, 11 + shifts[k][1]);
        EXPECT_EQ(c[k].colour, 0);
    }
    EXPECT_EQ(c[4].colour, 0xFF);  // the text on top, in place
    EXPECT_EQ(c[4].x, 12);

    struct Case {
        int level;
        std::vector<int> xs;  // x of each shadow copy, then the text
    } cases[] = {{4, {11, 13, 12, 12, 12}}, {3, {13, 12, 12, 12}}, {1, {12, 12}}, {0, {12}}};
    for (const Case& k : cases) {
        Fake().calls.clear();
        qdx_hmi_DrawTextShadowed(k.level, 0, 10, 10, 110, 40, t, 0xFF, 0x80, 0, 2);
        std::vector<int> xs;
        for (const FakeCall& d : Fake().Ops("text")) xs.push_back(d.x);
        EXPECT_EQ(xs, k.xs) << k.level;
        EXPECT_EQ(Fake().Ops("text").back().colour, 0xFF);
    }

    Fake().calls.clear();
    qdx_hmi_DrawTextBoxed(0, 10, 10, 110, 40, t, 0xFF, 0x00FFFF, 0x10, 0, 2);
    ASSERT_EQ(Fake().calls.size(), 10u);
    EXPECT_EQ(Fake().calls[0].op, "rect");
    EXPECT_EQ(Fake().calls[0].background, 0x00FFFF);
    EXPECT_EQ(Fake().calls[1].colour, 0x10);  // eight outline copies
    EXPECT_EQ(Fake().calls[9].colour, 0xFF);
    Fake().calls.clear();
    qdx_hmi_DrawTextBoxed(0, 10, 10, 110, 40, t, 0xFF, -1, 0x10, 0, 2);  // no fill
    EXPECT_EQ(Fake().Ops("rect").size(), 0u);

    // Callout above its anchor: box 20 pixels above, pointer tip at the anchor.
    Fake().calls.clear();
    qdx_hmi_DrawCallout(0, 400, 300, t, 0, 0xFFFFFF, 0x202020, 0, 0, 2);
    auto poly = Fake().Ops("poly");
    ASSERT_EQ(poly.size(), 1u);
    EXPECT_EQ(poly[0].w, 8);
    int w = 18 + 12, h = 12 + 5;
    EXPECT_EQ(poly[0].x, 400 - w / 2 - 12);
    EXPECT_EQ(poly[0].y, 300 - 20 - h);
    auto text = Fake().Ops("text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_LT(text[0].y, 300 - 20);
}

TEST(TextFold, SimplifiedAndTraditionalCharacters)
{
    InstallFakes();
    uint16_t t[8];
    qdx_hmi_WideCopy(t, 8, W16(u"\u5efa\u56fd\u95e8"));  // 建国门
    qdx_hmi_FoldTextA(t);
    EXPECT_EQ(U(t), u"\u5efa\u570b\u9580");  // 建國門
    qdx_hmi_FoldTextB(t);
    EXPECT_EQ(U(t), u"\u5efa\u56fd\u95e8");
    // A keyword typed in traditional characters finds the simplified name and stays as typed.
    uint16_t keyword[4];
    qdx_hmi_WideCopy(keyword, 4, W16(u"\u570b\u9580"));
    qdx_hmi_DrawTextHighlighted(0, 0, 0, 200, 20, W16(u"\u5efa\u56fd\u95e8\u5317"), keyword, 1, -1, 2, 0, 2);
    auto c = Fake().Ops("text");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[1].text, u"\u56fd\u95e8");
    EXPECT_EQ(c[1].colour, 2);
    EXPECT_EQ(U(keyword), u"\u570b\u9580");
    // The drawing layer's port folds through the search's character tables.
    qdx_hmi_SetWidgetPort(qdx_hmi_DrawingLayerPort());
    qdx_hmi_FoldTextA(t);
    EXPECT_EQ(U(t), u"\u5efa\u570b\u9580");
    qdx_hmi_FoldTextB(t);
    EXPECT_EQ(U(t), u"\u5efa\u56fd\u95e8");
    InstallFakes();
}

TEST(TextMisc, FindEndsWithAndStripBrackets)
{
    EXPECT_EQ(qdx_hmi_FindIgnoreCase(W16(u"Beijing HOTEL"), W16(u"hotel")), 8);
    EXPECT_EQ(qdx_hmi_FindIgnoreCase(W16(u"Beijing"), W16(u"x")), -1);
    EXPECT_TRUE(qdx_hmi_WideEndsWith(W16(u"\u5317\u4eac\u5e02"), W16(u"\u5e02")));
    EXPECT_FALSE(qdx_hmi_WideEndsWith(W16(u"\u5e02"), W16(u"\u4eac\u5e02")));
    uint16_t t[32];
    qdx_hmi_WideCopy(t, 32, W16(u"\u540d\u79f0(x);\u5c3e\u5df4"));
    qdx_hmi_StripBrackets(t);
    EXPECT_EQ(U(t), u"\u540d\u79f0x");
    InstallFakes();
    uint16_t out[8];
    qdx_hmi_GbkToWideByEncoding("a\xB0\xA1", 1, out);
    EXPECT_EQ(U(out), u"a\u554a");
    qdx_hmi_MapTextToWide(W16(u"\u554a"), 0, out);
    EXPECT_EQ(U(out), u"\u554a");
}

TEST(TextFile, ShortReadIsAnErrorNotTheEnd)
{
    const char* path = "short.bin";
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite("0123456789", 1, 10, f);
    std::fclose(f);
    QdxFile* file = nullptr;
    ASSERT_EQ(qdx_hmi_OpenFile(path, "rb", &file), 0);
    char buf[16];
    EXPECT_EQ(qdx_hmi_ReadFileChecked(buf, 4, 2, file), 2);
    EXPECT_EQ(qdx_hmi_ReadFileChecked(buf, 4, 2, file), HMI_FILE_SHORT_READ);
    qdx_plat_FileClose(file);
    EXPECT_EQ(qdx_hmi_ReadFileChecked(buf, 4, 2, nullptr), 0);
    EXPECT_NE(qdx_hmi_OpenFile("missing.bin", "rb", &file), 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(qdx_hmi_CreateFolder("made"), 0);
    EXPECT_TRUE(qdx_plat_DirExists("made"));
}

}  // namespace
