// Edit buffer: limits, insertion at the caret, deletion and character messages.
#include <gtest/gtest.h>

#include <vector>

#include "core/widgets/hmi_edit.h"
#include "core/widgets/hmi_string.h"
#include "tests/core/button_fake_port.h"

namespace {

// The tests drive the edit functions on one EditLine and check the text it holds, the caret's
// pixel position and the drawing calls recorded by the fake port. The caret is a single record
// shared through qdx_hmi_Widgets(), not part of the line, so tests move it by pixel x to choose
// where the next insertion or deletion acts. The EditJoin tests need no line and work on plain
// buffers.
int g_changes = 0;
int32_t g_changeValue = 0;
void OnChange(int32_t v)
{
    ++g_changes;
    g_changeValue = v;
}

// A line at (10, 10), 300 x 30, 12-pixel text: ASCII 6 pixels, Chinese 12.
class Edit : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakes();
        // CaretCreate keeps a caret that already exists, so one left by an earlier test would
        // otherwise carry over into this one.
        qdx_hmi_CaretDestroy();
        line = EditLine{};
        line.left = 10, line.top = 10, line.width = 300, line.height = 30, line.active = 1;
        line.onChange = OnChange;
        qdx_hmi_EditReset(&line);
        qdx_hmi_EditSetText(&line, W16(u""));
        // Cleared last, so any notification raised by the reset or the empty text above is not
        // counted in a test.
        g_changes = 0;
    }
    std::u16string Text() const { return U(line.text); }
    // The caret's x is absolute: the line's left edge, plus 2 pixels, plus the width of the text
    // before it.
    int CaretX() const
    {
        int x = -1, y = -1;
        qdx_hmi_CaretGetPos(&x, &y);
        return x;
    }
    EditLine line{};
};

TEST_F(Edit, LimitsCutAndBound)
{
    qdx_hmi_EditSetLimit(&line, 5);
    qdx_hmi_EditInsert(&line, W16(u"abcdefg"));
    EXPECT_EQ(Text(), u"abcde");
    qdx_hmi_EditSetLimit(&line, 69);  // beyond the buffer: no limit
    EXPECT_EQ(line.limit, 0);
    qdx_hmi_EditSetText(&line, W16(u"abcdef"));
    // Lowering the limit also cuts text already in the line, here from six characters to three.
    qdx_hmi_EditSetLimit(&line, 3);
    EXPECT_EQ(Text(), u"abc");
    qdx_hmi_EditSetLimit(&line, 68);  // the largest limit still leaves the terminator
    qdx_hmi_EditSetText(&line, W16(u"0123456789012345678901234567890123456789012345678901234567890123456789"));
    EXPECT_EQ(Text().size(), (size_t)EDIT_MAX_CHARS);
}

TEST_F(Edit, SetTextCountsWhatStartsInsideTheBox)
{
    line.width = 20;  // 3 ASCII characters start inside (0, 6, 12 < 20), the 4th at 18 too
    qdx_hmi_EditSetText(&line, W16(u"abcdefg"));
    EXPECT_EQ(Text(), u"abcd");
    // Four characters of 6 pixels put the caret at 36, past the box's right edge at 30, because
    // the last character only has to start inside.
    EXPECT_EQ(CaretX(), 10 + 24 + 2);
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(g_changeValue, 1);
}

TEST_F(Edit, InsertWiderThanTheBoxIsRefusedWhole)
{
    line.width = 30;
    qdx_hmi_EditInsert(&line, W16(u"abcd"));
    qdx_hmi_EditInsert(&line, W16(u"\u554a"));  // 24 + 12 > 30
    EXPECT_EQ(Text(), u"abcd");
    // 24 + 6 is exactly 30, so an insertion may fill the box to its last pixel. Unlike
    // EditSetText, the insertion is measured by where it ends.
    qdx_hmi_EditInsert(&line, W16(u"e"));
    EXPECT_EQ(Text(), u"abcde");
}

TEST_F(Edit, InsertAtTheCaretMovesItByTheAddedWidth)
{
    qdx_hmi_EditInsert(&line, W16(u"abcd"));
    EXPECT_EQ(CaretX(), 10 + 24 + 2);
    // Text starts at x 12, so a covers 12 to 18 and b 18 to 24.
    qdx_hmi_CaretSetPos(24, 0);  // between b and c
    qdx_hmi_EditInsert(&line, W16(u"\u5317X"));
    EXPECT_EQ(Text(), u"ab\u5317Xcd");
    // The added width is 12 for the Chinese character and 6 for X, which moves the caret from 24
    // to 42.
    EXPECT_EQ(CaretX(), 24 + 18);
    qdx_hmi_EditBackspace(&line);
    EXPECT_EQ(Text(), u"ab\u5317cd");
    EXPECT_EQ(CaretX(), 10 + 2 + 24);
    qdx_hmi_CaretSetPos(10, 0);  // before the first character
    qdx_hmi_EditBackspace(&line);
    EXPECT_EQ(Text(), u"ab\u5317cd");
}

TEST_F(Edit, CharacterMessagesAreCharacterCodes)
{
    // The steps run in order on one line, so each expected text builds on the step before. 0x12345
    // does not fit a 16-bit unit and must be ignored, not cut down to 0x2345.
    struct Step {
        uint32_t msg;
        uintptr_t param;
        std::u16string after;
    } steps[] = {
        {EDIT_MSG_CHAR, 'A', u"A"},
        {EDIT_MSG_CHAR, '.', u"A."},  // a full stop is typed, not taken for Delete
        {EDIT_MSG_CHAR, ' ', u"A. "},
        {EDIT_MSG_CHAR, 0x554A, u"A. \u554a"},
        {EDIT_MSG_CHAR, 13, u"A. \u554a"},  // control codes type nothing
        {EDIT_MSG_CHAR, 0x12345, u"A. \u554a"},
        {EDIT_MSG_CHAR, 8, u"A. "},
        {EDIT_MSG_LIMIT_TEXT, 2, u"A."},
    };
    for (const Step& s : steps) {
        qdx_hmi_EditOnKey(&line, s.msg, s.param);
        EXPECT_EQ(Text(), s.after) << s.msg << " " << s.param;
    }
    // Lifts the limit of 2 set by the last step, which would leave no room for the word inserted
    // next.
    qdx_hmi_EditOnKey(&line, EDIT_MSG_LIMIT_TEXT, 0);
    static const char16_t word[] = u"\u5317\u4eac";
    qdx_hmi_EditOnKey(&line, 0x401, reinterpret_cast<uintptr_t>(word));  // a whole text by address
    EXPECT_EQ(Text(), u"A.\u5317\u4eac");
    EXPECT_EQ(qdx_hmi_EditOnKey(&line, 0x401, 0), 0);
    // Delete removes the character after the caret and leaves the caret.
    qdx_hmi_CaretSetPos(17, 0);  // after 'A'
    qdx_hmi_EditOnKey(&line, EDIT_MSG_KEYDOWN, EDIT_VK_DELETE);
    EXPECT_EQ(Text(), u"A\u5317\u4eac");
    EXPECT_EQ(CaretX(), 17);
}

TEST_F(Edit, CharIndexAtX)
{
    EXPECT_EQ(qdx_hmi_EditCharIndexAtX(&line, 50), -1);  // empty text
    qdx_hmi_EditSetText(&line, W16(u"ab\u5317"));
    // The characters start at 12, 18 and 24. An x exactly on a boundary gives the character to its
    // right (18 gives 1), while one pixel further already gives the next index (19 gives 2). Left
    // of the text gives 0, and far right gives the length, 3.
    struct Case {
        int x, index;
    } cases[] = {{0, 0}, {10, 0}, {15, 0}, {18, 1}, {19, 2}, {24, 2}, {25, 3}, {36, 3}, {200, 3}};
    for (const Case& c : cases) EXPECT_EQ(qdx_hmi_EditCharIndexAtX(&line, c.x), c.index) << c.x;
}

TEST(EditJoin, NeverLeavesTheResultUnterminated)
{
    uint16_t out[4];
    // The last two arguments are the character limit, where 0 means none, and the capacity in
    // units including the terminator. Four units therefore hold "abc" and its zero.
    EXPECT_EQ(qdx_hmi_EditJoinText(out, W16(u"ab"), W16(u"cdef"), 0, 4), 3);
    EXPECT_EQ(U(out), u"abc");
    EXPECT_EQ(qdx_hmi_EditJoinText(out, W16(u"ab"), W16(u"cdef"), 2, 4), 2);
    EXPECT_EQ(U(out), u"ab");
    EXPECT_EQ(qdx_hmi_EditJoinText(out, W16(u"a"), W16(u"b"), 9, 4), 2);
    EXPECT_EQ(U(out), u"ab");
}

// A capacity beyond any scratch size the join might keep: the whole join comes back, in
// place over its own head.
TEST(EditJoin, LongJoinInPlaceKeepsEveryUnit)
{
    // Zero-filled, so the 600 letters written next are already terminated when the buffer is read
    // as the head.
    std::vector<uint16_t> buf(1000, 0);
    for (int i = 0; i < 600; ++i) buf[(size_t)i] = (uint16_t)('a' + i % 26);
    std::vector<uint16_t> tail(300, u'z');
    tail.push_back(0);
    EXPECT_EQ(qdx_hmi_EditJoinText(buf.data(), buf.data(), tail.data(), 0, buf.size()), 900);
    EXPECT_EQ(buf[599], (uint16_t)('a' + 599 % 26));
    EXPECT_EQ(buf[899], u'z');
    EXPECT_EQ(buf[900], 0);
}

TEST_F(Edit, CaretRecordAndDrawing)
{
    qdx_hmi_CaretDestroy();
    EXPECT_EQ(qdx_hmi_CaretSetPos(1, 1), 0);
    EXPECT_EQ(qdx_hmi_CaretHide(), 0);
    EXPECT_EQ(qdx_hmi_CaretCreate(7, 1, 15), 1);
    EXPECT_EQ(qdx_hmi_CaretCreate(8, 2, 20), 1);  // the first caret is kept
    EXPECT_EQ(qdx_hmi_Widgets()->caret.owner, 7);
    qdx_hmi_CaretShow();
    EXPECT_EQ(qdx_hmi_Widgets()->caret.hideCount, 0);  // not below 0

    // A line that needs to be active and is not gets no caret and draws nothing, yet EditDraw
    // still returns 1, so its result does not tell whether anything was drawn.
    line.needsActive = 1, line.active = 0;
    EXPECT_EQ(qdx_hmi_EditPlaceCaretAtEnd(&line), 0);
    EXPECT_EQ(qdx_hmi_EditDraw(&line), 1);
    EXPECT_TRUE(Fake().calls.empty());
    line.active = 1;
    qdx_hmi_EditSetText(&line, W16(u"abc"));
    Fake().calls.clear();
    qdx_hmi_EditDraw(&line);
    auto rects = Fake().Ops("rect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].background, 0xC8C8C8);
    auto texts = Fake().Ops("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"abc");
    EXPECT_EQ(texts[0].x, 14);  // the text box starts 2 pixels in, the text 2 more
    // The count was 0 above, so the line's calls since then leave one hide that no show has
    // balanced.
    EXPECT_EQ(qdx_hmi_Widgets()->caret.hideCount, 1);
    // With the traditional switch the line shows traditional characters and keeps its text.
    HmiWidgetConfig c = qdx_hmi_Widgets()->config;
    c.traditionalText = 1;
    qdx_hmi_SetWidgetConfig(&c);
    qdx_hmi_EditSetText(&line, W16(u"\u56fd"));
    Fake().calls.clear();
    qdx_hmi_EditDraw(&line);
    EXPECT_EQ(Fake().Ops("text").at(0).text, u"\u570b");
    EXPECT_EQ(Text(), u"\u56fd");
    qdx_hmi_EditDestroyCaret(&line);
    EXPECT_EQ(qdx_hmi_CaretGetPos(nullptr, nullptr), 0);
}

}  // namespace

namespace {

TEST_F(Edit, RandomMessagesKeepTheLineTerminatedAndWithinItsLimit)
{
    // Wide enough that the box never binds: 68 characters of 12 pixels take 816, so only the limit
    // and the buffer bound the text.
    line.width = 2000;
    uint32_t seed = 99;
    // A linear congruential generator with a fixed seed, so a failure repeats exactly. The low 16
    // bits are dropped because they have short periods.
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    static const char16_t words[][4] = {u"\u5317\u4eac", u"ab", u"x", u"\u8def88"};
    for (int i = 0; i < 5000; ++i) {
        switch (rnd() % 6) {
        case 0: qdx_hmi_EditOnKey(&line, EDIT_MSG_CHAR, rnd() % 0x9FFF); break;
        case 1: qdx_hmi_EditOnKey(&line, EDIT_MSG_CHAR, 8); break;
        case 2: qdx_hmi_EditOnKey(&line, EDIT_MSG_KEYDOWN, EDIT_VK_DELETE); break;
        // Values run from 0 to 79, so the limit is sometimes lifted by 0 or by a value above the
        // buffer's size.
        case 3: qdx_hmi_EditOnKey(&line, EDIT_MSG_LIMIT_TEXT, rnd() % 80); break;
        case 4: qdx_hmi_EditOnKey(&line, 0x401, reinterpret_cast<uintptr_t>(words[rnd() % 4])); break;
        // Positions up to 899 also place the caret left of the text and beyond its end.
        default: qdx_hmi_CaretSetPos((int)(rnd() % 900), 0); break;
        }
        int len = qdx_hmi_WideLength(line.text);
        ASSERT_LE(len, EDIT_MAX_CHARS);
        // A limit of 0 means none, which leaves only the buffer bound checked above.
        if (line.limit > 0) {
            ASSERT_LE(len, line.limit < EDIT_MAX_CHARS ? line.limit : EDIT_MAX_CHARS);
        }
    }
}

}  // namespace
