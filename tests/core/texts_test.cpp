// The message-text table after start-up: UTF-16 slots, byte-string paths, the empty
// slots, exact texts of several groups, the version and notice slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/hmi_texts.h"
#include "gfx/gfx.h"

namespace {

std::u16string wide(const TextSlot& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.w)); }

TEST(MessageTexts, SlotsAreUtf16AndPathsStayByteStrings)
{
    ASSERT_EQ(qdx_hmi_InitMessageTexts(), 1);
    const MessageTextTable* t = qdx_hmi_MessageTexts();
    EXPECT_EQ(sizeof(TextSlot), 160u);
    EXPECT_EQ(wide(t->transitStopKind[0]), u"公交站");
    const char* paths[] = {"WendmarkNaviMain", "NAVICONFIG.txt", "\\", "\\Storage Card", "\\Storage Card\\Maps",
                           "\\storage Card\\Dunvex_PRC", "\\Dunvex\\Dunvex_PRC", "\\VOICEWAVE.VPK"};
    for (int i = 0; i < 8; i++) EXPECT_STREQ(qdx_hmi_TextBytes(&t->paths[i]), paths[i]) << i;
}

TEST(MessageTexts, TextsAreExactlyAsGiven)
{
    qdx_hmi_InitMessageTexts();
    const MessageTextTable* t = qdx_hmi_MessageTexts();
    struct { const TextSlot* slot; const char16_t* text; } cases[] = {
        {&t->startupError[0], u"Invalid  Version!"},
        {&t->importConflict[0], u"\"已经存在,是否覆盖?"},
        {&t->confirm[3], u"地址簿已满,请先删除一些地址!"},  // full-width comma folded
        {&t->voicePromptChoice[0], u"无声"},
        {&t->voicePromptChoice[12], u"地址簿声音5"},
        {&t->warningPoint[2], u"播放当前地址"},
        {&t->settingsLabel[3], u"未设定"},
        {&t->about[1], u"5.0 版"},
        {&t->about[2], u"逸维图移动导航系统"},
        {&t->regionAnnounce[0], u"您已进入%s%s%s"},
        {&t->placeGroup[10], u"全部"},
        {&t->allCategories[0], u"[全部分类]"},
        {&t->portScan2[2], u"扫描结束,没找到有效的GPS端口!"},
        {&t->poiDetail[0], u"电话: "},
        {&t->systemError[1], u"System don't support the operation!(100)"},
        {&t->settingsMenuHint[13], u"屏幕方向设置"},
        {&t->routeCalc[17], u"正在更新路况信息,是否关闭TMC?"},
    };
    for (auto& c : cases) EXPECT_EQ(wide(*c.slot), c.text);
    EXPECT_EQ(wide(t->about[8]).rfind(u"客服电话: ", 0), 0u);
}

// The fonts hold ASCII, the accented pinyin letters and the CJK block; a full-width comma or
// question mark left in a text would be drawn as a blank cell.
TEST(MessageTexts, EveryConvertedTextHasGlyphs)
{
    qdx_hmi_InitMessageTexts();
    const MessageTextTable* t = qdx_hmi_MessageTexts();
    EXPECT_EQ(wide(t->listAction[23]), u"文件不存在,历史轨迹导入失败!");
    EXPECT_EQ(wide(t->confirm[14]), u"优先搜索兴趣点类别未设置,请重新设置!");
    const TextSlot* first = reinterpret_cast<const TextSlot*>(t);
    for (size_t i = 0; i < sizeof *t / sizeof(TextSlot); i++) {
        if (&first[i] >= t->paths && &first[i] < t->paths + 8) continue;  // byte strings
        for (int k = 0; k < 80 && first[i].w[k]; k++) {
            uint16_t u = first[i].w[k];
            bool drawn = u < 128 || (u >= QDX_GFX_CJK_FIRST && u <= QDX_GFX_CJK_LAST) || qdx_gfx_HalfWidthCell(u) != ' ';
            EXPECT_TRUE(drawn) << "slot " << i << " unit " << k << " U+" << std::hex << u;
        }
    }
}

TEST(MessageTexts, FiveSlotsAreEmptyAndSpecialSlotsAreFilled)
{
    qdx_hmi_InitMessageTexts();
    const MessageTextTable* t = qdx_hmi_MessageTexts();
    const TextSlot* first = reinterpret_cast<const TextSlot*>(t);
    size_t n = sizeof *t / sizeof(TextSlot), empty = 0;
    for (size_t i = 0; i < n; i++) {
        if (first[i].w[0] == 0) empty++;
        // Every converted text ends inside its slot.
        bool terminated = false;
        for (int k = 0; k < 80; k++) terminated |= first[i].w[k] == 0;
        EXPECT_TRUE(terminated) << i;
    }
    EXPECT_EQ(empty, 5u);
    std::u16string version = wide(t->about[ABOUT_VERSION]);
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(version.find(u'*'), std::u16string::npos);
    EXPECT_LE(version.size(), 20u);
    EXPECT_FALSE(wide(t->about[ABOUT_NOTICE]).empty());
}

TEST(MessageTexts, ConversionNeverRunsPastTheSlot)
{
    // Slots without a terminator, full of lead bytes or of ASCII: at most 79 characters.
    for (uint8_t fill : {0xE4, 0xFF, 0x41, 0xC3}) {
        TextSlot s;
        std::memset(&s, fill, sizeof s);
        qdx_hmi_ConvertTextSlot(&s);
        EXPECT_EQ(s.w[79], 0) << (int)fill;
    }
}

}  // namespace
