// The sound-choice and place-icon tables rebuilt after every layout.
#include <gtest/gtest.h>

#include <string>

#include "layouts/lay.h"

namespace {

// Fills the shared sources, dirties the output table, then rebuilds it, so each checked value must
// come from this build.
TEST(PostLayout, SoundChoicesTakeIdsCaptionsAndRowPictures)
{
    static const char16_t* captions[VOICE_PROMPT_CHOICE_COUNT] = {
        u"无声", u"警告", u"请注意", u"您辛苦了", u"已到您家附近", u"已到公司附近", u"接近检查站", u"到达休息地附近",
        u"地址簿声音1", u"地址簿声音2", u"地址簿声音3", u"地址簿声音4", u"地址簿声音5", u"前方有监控", u"前方是测速区域",
        u"一二三四五六七八九十一二三四五六七八九十一",  // 21 characters: cut to 19
    };
    LayoutSources* src = qdx_lay_Sources();
    // Only pointers are stored; they stay valid after the test because string literals live as
    // long as the program.
    for (int i = 0; i < VOICE_PROMPT_CHOICE_COUNT; i++) src->promptCaptions[i] = reinterpret_cast<const uint16_t*>(captions[i]);
    PostLayoutTables* t = qdx_lay_PostLayoutTables();
    for (auto& c : t->voicePromptChoices)
        for (auto& ch : c.caption) ch = 0xAAAA;  // what a previous speaker left
    qdx_lay_BuildVoicePromptChoices();
    // Paired by index with the captions above: row 4, for example, must carry id 199.
    const int32_t ids[] = {-1, 1, 201, 202, 199, 200, 196, 198, 4, 5, 6, 7, 8, 207, 206, 999};
    for (int i = 0; i < VOICE_PROMPT_CHOICE_COUNT; i++) {
        const VoicePromptChoice& c = t->voicePromptChoices[i];
        EXPECT_EQ(c.promptId, ids[i]);
        EXPECT_EQ(c.rowPicture, &src->pictures[546]);
        EXPECT_EQ(c.rowPictureFocused, &src->pictures[547]);
        // Index 19 is the terminator's place, so at most 19 characters (0..18) of a caption
        // survive.
        EXPECT_EQ(c.caption[19], 0);
    }
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t->voicePromptChoices[4].caption)), u"已到您家附近");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t->voicePromptChoices[15].caption)).size(), 19u);
    EXPECT_EQ(t->voicePromptChoices[0].caption[2], 0);  // zero-filled behind a short caption
}

TEST(PostLayout, PlaceIconsFollowTheirPictures)
{
    PostLayoutTables* t = qdx_lay_PostLayoutTables();
    // Cleared first so that pointers from an earlier layout run cannot satisfy the checks.
    for (auto& p : t->placeIcons) p = nullptr;
    qdx_lay_CopyIconSlots();
    const SkinPicture* pics = qdx_lay_Sources()->pictures;
    // The pictures are not one run: icon 20 is 218 + 20 = 238, but 21 jumps to 247. Icons 24 and
    // 63 are in range yet have no picture, while values outside 0..63 fall back to icon 0's.
    struct { int32_t icon; const SkinPicture* want; } cases[] = {
        {0, &pics[218]}, {20, &pics[238]}, {21, &pics[247]}, {23, &pics[249]},
        {24, nullptr}, {63, nullptr}, {-1, &pics[218]}, {64, &pics[218]}, {100000, &pics[218]},
    };
    for (auto& c : cases) EXPECT_EQ(qdx_lay_PlaceIcon(c.icon), c.want) << c.icon;
    EXPECT_EQ(qdx_lay_TakeLayoutResult(-7), -7);
}

}  // namespace
