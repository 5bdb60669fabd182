// The words of a prompt: the sentence composers per maneuver type in clip and text mode,
// the distance bands and step profiles of the schedule, the speech text preparation
// (digits, cleaning, the pinyin markup bounded by its buffer, Latin letters by dialect), the
// markup as the engine reads it, the wave header of synthesised speech and the bounded
// wide-string appends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guidance/gd.h"
#include "guidance/vc.h"
#include "platform/plat_tts.h"
#include "tests/guidance/voice_fixture.h"

using namespace voicetest;

namespace {

// A pack with the texts the composers build on (ids 9..21, 30) and nothing else.
void LoadTexts(Rig& r)
{
    // Id 30 is the only record here with both a tone clip and a text, so a fork can come out as
    // the number 30 in clip mode and as 岔路口 joined to a verb text in text mode.
    std::vector<PackRecord> recs = {
        {9, VPK_KIND_TEXT, {}, u"路口"},   {10, VPK_KIND_TEXT, {}, u"前方是"}, {11, VPK_KIND_TEXT, {}, u"进入"},
        {12, VPK_KIND_TEXT, {}, u"进入"},  {13, VPK_KIND_TEXT, {}, u"左转进入"}, {14, VPK_KIND_TEXT, {}, u"右转进入"},
        {15, VPK_KIND_TEXT, {}, u"主路"},  {16, VPK_KIND_TEXT, {}, u"立交桥"}, {17, VPK_KIND_TEXT, {}, u"附近"},
        {18, VPK_KIND_TEXT, {}, u"目的地"}, {19, VPK_KIND_TEXT, {}, u"途经点"}, {20, VPK_KIND_TEXT, {}, u"已到达"},
        {21, VPK_KIND_TEXT, {}, u"附近"},  {30, VPK_KIND_CLIP, ToneImage(10), u"岔路口"}};
    // Clip prompts keep their ids in text mode too.
    for (int32_t id : {51, 95, 96, 129, 166, 229}) recs.push_back({id, VPK_KIND_CLIP, ToneImage(10), u""});
    WriteBytes(r.folder + "/VOICEWAVE.VPK", MakePack(1, recs));
    // A failed ASSERT returns from this helper only; the calling test goes on without its pack, so
    // the first failure reported is the one to read.
    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 1), 1);
}

// Fills the whole field, zeros after the name, so nothing of an earlier name survives. A name of
// GD_TEXT_CHARS units or more would be cut and left without a terminator; callers keep theirs
// shorter.
void SetName(uint16_t* field, const std::u16string& s)
{
    for (size_t i = 0; i < GD_TEXT_CHARS; i++) field[i] = i < s.size() ? s[i] : 0;
}

// Items as text: ids as numbers, texts in quotes, -1 as "-".
std::string Show(const VoiceItem* items, int32_t n)
{
    // No items give an empty string, which differs from "-": the first means the composer returned
    // nothing, the second that it returned an item holding no value.
    std::string out;
    for (int32_t i = 0; i < n; i++) {
        if (i) out += " ";
        VoiceValue v = items[i].value;
        if (v == VC_EMPTY) {
            out += "-";
        } else if (qdx_vc_IsText(v)) {
            out += "'";
            for (const char16_t* t = qdx_vc_ValueText(v); *t; t++) {
                char16_t c = *t;
                if (c < 0x80) {
                    out += (char)c;
                } else {  // UTF-8 of a BMP character
                    // The expected strings are narrow literals, so UTF-16 has to become bytes: 进
                    // (U+8FDB) turns into E8 BF 9B. Each unit is encoded alone, so a surrogate
                    // pair would not give valid UTF-8; the names shown here have none.
                    if (c < 0x800) {
                        out += (char)(0xC0 | (c >> 6));
                    } else {
                        out += (char)(0xE0 | (c >> 12));
                        out += (char)(0x80 | ((c >> 6) & 0x3F));
                    }
                    out += (char)(0x80 | (c & 0x3F));
                }
            }
            out += "'";
        } else {
            out += std::to_string((long long)v);
        }
    }
    return out;
}

// Runs the preparation in place on a zeroed buffer. Input is cut at capacity - 1 units so a
// terminator remains, and the result ends at the first zero. The default of 512 is larger than the
// longest input below, so a shorter result comes from the preparation itself.
std::u16string Prepared(const std::u16string& in, int32_t dialect, size_t capacity = 512)
{
    std::vector<char16_t> buf(capacity, 0);
    for (size_t i = 0; i < in.size() && i + 1 < capacity; i++) buf[i] = in[i];
    qdx_vc_PrepareSpeechText(buf.data(), capacity, dialect);
    return std::u16string(buf.data());
}

}  // namespace

TEST(VoiceCompose, SentencesByTypeSubTypeAndCode)
{
    Rig r("voice_compose");
    LoadTexts(r);
    // Gives the case "the road it is on already" its match: a name ahead equal to this one is not
    // spoken and its item stays empty.
    SetName(r.ctx.guidance->currentRoad, u"Rue Grimaldi");
    struct Case {
        const char* name;
        int32_t type;
        // For roundabouts 0x5704 reads as exit 5 of 7 and expects 89, 0x9D04 as exit 9 of 13 and
        // expects 93; both are 84 plus the exit. Exit 10 (0xAC04) has no such clip, so clip mode
        // returns nothing while text mode still names the road.
        uint16_t sub;
        int32_t code;
        const char16_t* ahead;
        // Matters for type 7: at 60 m the destination prompt is 165 174 and the via point text
        // begins with 已到达, while at 500 m the text begins with 前方是.
        int32_t distance;
        // nearFlag silences the interchange, which otherwise gives 38; chained drops the trailing
        // 174 from the destination prompt.
        bool text, nearFlag, chained;
        const char* expect;
    } const cases[] = {
        {"turn left, clips", 0, 0, 2, u"Quai Albert", 500, false, false, false, "96"},
        {"turn left, text", 0, 0, 2, u"Quai Albert", 500, true, false, false, "96 '进入Quai Albert'"},
        {"sharp turn says no name", 0, 0, 4, u"Quai Albert", 500, true, false, false, "129 -"},
        {"the road it is on already", 0, 0, 2, u"Rue Grimaldi", 500, true, false, false, "96 -"},
        {"no words for code 7", 0, 0, 7, u"", 500, false, false, false, ""},
        {"straight on, near", 0, 0, 0, u"", 500, false, true, false, ""},
        {"type 1 with a code of no words", 1, 0, 5, u"", 500, false, false, false, "22 -"},
        {"type 1 second road", 1, 0, 9, u"", 500, false, false, false, "22 40"},
        {"fork with an empty name", 2, 0, 17, u"", 500, true, false, false, "'右转进入岔路口' -"},
        {"fork, clips", 2, 0, 18, u"", 500, false, false, false, "96 76"},
        {"fork keep left", 2, 0, 21, u"", 500, false, false, false, "30 75"},
        {"toll", 3, 0, 0, u"", 500, false, false, false, "123"},
        // Roundabouts: the exit taken in bits 12-15, the ring's exits in bits 8-11.
        {"roundabout exit 5 of 7", 4, 0x5704, 2, u"", 500, false, false, false, "32 89"},
        {"roundabout exit 9 of 13", 4, 0x9D04, 2, u"", 500, false, false, false, "32 93"},
        {"roundabout exit 10, clips", 4, 0xAC04, 2, u"", 500, false, false, false, ""},
        {"roundabout exit 10, text", 4, 0xAC04, 2, u"Avenue", 500, true, false, false, "'进入Avenue'"},
        {"roundabout exit 4 of 9 by its direction", 4, 0x4904, 2, u"", 500, false, false, false, "107"},
        {"roundabout turn right", 4, 0x2304, 5, u"", 500, false, false, false, "106"},
        {"enter a road", 4, 0, 1, u"", 500, false, false, false, "230 125 27"},
        {"leave onto a road, text", 5, 0, 5, u"Boulevard", 500, true, false, false, "95 229 '主路' '进入Boulevard'"},
        {"leave by an exit straight on, clips", 5, 0, 0, u"", 500, false, false, false, "51 229 27"},
        {"leave by an exit straight on, text", 5, 0, 0, u"Boulevard", 500, true, false, false,
         "51 229 '主路' '进入Boulevard'"},
        {"interchange", 6, 0, 0, u"", 500, false, false, false, "38"},
        {"interchange, near", 6, 0, 0, u"", 500, false, true, false, ""},
        {"destination close by", 7, 0, 0, u"", 60, false, false, false, "165 174"},
        {"destination close by, chained", 7, 0, 0, u"", 60, false, false, true, "165"},
        {"destination far, text", 7, 0, 0, u"", 500, true, false, false, "'前方是目的地' -"},
        {"via point reached, text", 7, 1, 0, u"", 60, true, false, false, "'已到达途经点附近' -"},
        {"type 9", 9, 0, 0, u"", 500, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode lives in the rig and outlasts an iteration, so it is set for every case before
        // composing.
        r.speechMode(c.text);
        Maneuver m{};
        m.type = c.type;
        m.subType = c.sub;
        m.turnCode = c.code;
        m.distance = c.distance;
        SetName(m.nameAhead, c.ahead);
        VoiceItem items[8];
        int32_t n = qdx_gd_ComposeManeuverPrompt(&r.ctx, &m, c.nearFlag, c.chained, items, 8);
        EXPECT_EQ(Show(items, n), c.expect);
        // The flag follows the mode and not the kind of value: in text mode a plain id such as 96
        // carries it too.
        for (int32_t i = 0; i < n; i++) EXPECT_EQ(items[i].textFlag, c.text ? 1 : 0);
    }
}

TEST(VoiceCompose, CapacityAndSlotsAreRespected)
{
    Rig r("voice_compose_bounds");
    LoadTexts(r);
    Maneuver m{};
    m.type = 5;
    m.turnCode = 5;
    SetName(m.nameAhead, u"Boulevard");
    r.speechMode(true);
    VoiceItem items[2] = {{7, 7}, {7, 7}};
    // The same type and code give four items in the table above, where there is room for eight.
    // The return value counts what was stored, not what the sentence would need.
    EXPECT_EQ(qdx_gd_ComposeManeuverPrompt(&r.ctx, &m, 0, 0, items, 2), 2) << "stops at its capacity";
    // A junction name of 20 characters behind a prompt text: the slot keeps 39 units and its end.
    m = Maneuver{};
    m.type = 13;
    m.subType = 4;
    SetName(m.junctionName, u"ABCDEFGHIJKLMNOPQRST");
    VoiceItem one[4];
    ASSERT_EQ(qdx_gd_ComposeManeuverPrompt(&r.ctx, &m, 0, 0, one, 4), 2);
    // 前方是 takes 3 units and the name 20, so the 23 fit in the slot and the name must appear uncut.
    EXPECT_EQ(Show(one, 1), "'前方是ABCDEFGHIJKLMNOPQRST'");

    // The capacity includes the terminator: 6 units hold "ab", three more characters and the zero.
    char16_t slot[6] = u"ab";
    qdx_gd_WideAppend(slot, 6, u"cdefgh");
    EXPECT_EQ(std::u16string(slot), u"abcde");
    // After "ab" one unit is still free before the terminator. The high surrogate alone would fit
    // there, but half a pair is not valid UTF-16, so both halves are left out.
    char16_t pair[4] = u"a";
    qdx_gd_WideAppend(pair, 4, u"b\xD83D\xDE97");  // a surrogate pair that does not fit whole
    EXPECT_EQ(std::u16string(pair), u"ab");
}

TEST(VoiceSchedule, DistanceBandsStepsAndMutes)
{
    Rig r("voice_schedule");
    ASSERT_EQ(qdx_gd_ResetPromptState(&r.ctx), 0);
    struct Case {
        // The upper edge belongs to its band: 100 m is row 0 and 101 m row 1. Unit 6 uses other
        // rows (350 m is row 11, not 3), and unit 3 has none, which gives -1 for prompt and row
        // alike.
        int32_t unit, distance, prompt, row;
    } const bands[] = {
        {0, 0, -1, -1}, {0, 100, 131, 0}, {0, 101, 132, 1}, {0, 350, 134, 3}, {0, 2300, 151, 21},
        {0, 2301, 184, 22}, {6, 350, 142, 11}, {8, 350, 134, 3}, {7, 350, 134, 3}, {3, 350, -1, -1},
    };
    for (const Case& c : bands) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", " << c.distance << " m");
        r.display.distanceUnit = (uint8_t)c.unit;
        // Starts at a value no case expects, so the -1 rows pass only if the function writes the
        // row even when it finds no prompt.
        int32_t row = 99;
        EXPECT_EQ(qdx_gd_PromptStepForDistance(&r.ctx, c.distance, &row), c.prompt);
        EXPECT_EQ(row, c.row);
    }
    // The last band left unit 3 in place, which has no prompts; without this reset the checks
    // below would find no schedule.
    r.display.distanceUnit = 0;
    EXPECT_EQ(qdx_gd_FirstPromptDistance(&r.ctx), 2300);
    struct Due {
        // Rows differ by one input to show what mutes a step: at 350 m classes 1 and 3 both speak,
        // at 150 m only class 1 does. Flag 0x4000 silences class 1 at 350 m yet leaves 550 m and
        // 1050 m, while 0x8000 silences 1050 m and 0x2000 150 m.
        int32_t speedClass, distance, flags, prompt;
    } const dues[] = {
        {1, 350, 0, 134}, {1, 250, 0, -1}, {3, 350, 0, 134}, {1, 150, 0, 132}, {3, 150, 0, -1},
        {1, 1050, 0x8000, -1}, {1, 1050, 0x4000, 141}, {1, 350, 0x4000, -1}, {1, 550, 0x4000, 136}, {1, 150, 0x2000, -1}, {2, 2050, 0, 151}, {4, 350, 0, -1},
    };
    for (const Due& d : dues) {
        SCOPED_TRACE(testing::Message() << "class " << d.speedClass << ", " << d.distance << " m, flags " << d.flags);
        // Flags stay in the rig as well. The last row sets them to 0, and the checks after the
        // loop rely on that.
        r.promptFlags(d.flags);
        EXPECT_EQ(qdx_gd_IsPromptDue(&r.ctx, d.speedClass, d.distance, 50), d.prompt);
    }
    EXPECT_EQ(qdx_gd_IsDistanceStepDue(&r.ctx, 350, 50), 1);
    EXPECT_EQ(qdx_gd_IsDistanceStepDue(&r.ctx, 351, 50), 0);
    EXPECT_EQ(qdx_gd_IsDistanceStepDue(&r.ctx, 400, 50), 0);
    // Stays set for the three checks that follow. Class 1 at 350 m gave 134 with a step of 50
    // before; with the demonstration on and a step of 360 it gives -1.
    r.display.demoState = 2;
    EXPECT_EQ(qdx_gd_IsDistanceStepDue(&r.ctx, 390, 180), 1) << "a fast demonstration step takes the whole band";
    EXPECT_EQ(qdx_gd_IsPromptDue(&r.ctx, 1, 350, 360), -1);
    EXPECT_EQ(qdx_gd_IsPromptDue(&r.ctx, 1, 550, 120), 136) << "fast demonstration steps count as class 3";
}

TEST(VoiceSpeechText, PreparationForTheEngine)
{
    struct Case {
        const char16_t* in;
        // Dialects 1 and 3 replace each Latin letter outside the markup with a space, and 0 keeps
        // them. Dialect 2 does the reverse: the seven characters of 您已进入摩纳哥 become seven spaces,
        // and the digits of A8 stay digits instead of being spelt out as 幺零七 is.
        int32_t dialect;
        const char16_t* out;
    } const cases[] = {
        {u"左转", 0, u"左[=zuo2]转[=zhuan3]"},
        {u"G107(北段)", 0, u"G幺零七"},
        {u"G107(北段)", 1, u" 幺零七"},
        // The readings are the engine's instructions: blanking their letters for a dialect
        // would have a pinyin speaker say the tone digits in place of 左转.
        {u"左转G1", 3, u"左[=zuo2]转[=zhuan3] 幺"},
        {u"左转", 1, u"左[=zuo2]转[=zhuan3]"},
        {u"前方有监控[w]请遵守", 0, u"前方有监控[,]请遵守"},
        {u"west[W]", 0, u"west[,]"},
        {u"(a)b", 0, u"b"},
        {u"A8 2km", 2, u"A8 2km"},
        // English keeps its words: only a "w" of the engine's markup is a pause there.
        {u"Newton Way, follow the signs[w]", 2, u"Newton Way, follow the signs[,]"},
        {u"您已进入摩纳哥Monaco-Ville，", 2, u"       Monaco-Ville，"},
        {u"路口)x(", 0, u"路口)x("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialect " << c.dialect);
        EXPECT_EQ(Prepared(c.in, c.dialect), c.out);
    }
    std::u16string longText(300, u'前');
    EXPECT_EQ(Prepared(longText, 0).size(), 250u) << "about 250 characters are spoken";
    // A marked character near the end of the rewrite buffer goes in whole or not at all.
    std::u16string nearEnd = std::u16string(249, u'前') + u"转";
    // 转 with its reading takes 10 units, which would pass the limit of 250 after 249 characters,
    // so the character is dropped together with its markup.
    EXPECT_EQ(Prepared(nearEnd, 0), std::u16string(249, u'前'));
    // 左[=zuo2] is 8 units and the terminator makes 9, an exact fit; one unit less would leave no
    // room for even the first character.
    char16_t small[9] = u"左转";
    qdx_vc_ReplaceByPinyinA(small, 9);
    EXPECT_EQ(std::u16string(small), u"左[=zuo2]") << "cut at a whole marked character";

    // With true the reading stands in for its character, set between spaces; with false the
    // reading is removed and the character stays.
    EXPECT_EQ(qdx_plat_TtsRewriteMarkup(u"左[=zuo2]转[=zhuan3]", true), " zuo2  zhuan3 ");
    EXPECT_EQ(qdx_plat_TtsRewriteMarkup(u"左[=zuo2]转[=zhuan3]", false), "左转");
    EXPECT_EQ(qdx_plat_TtsRewriteMarkup(Prepared(u"左转", 3).c_str(), true), " zuo2  zhuan3 ")
        << "the fourth dialect's pinyin speaker reads 左转, not two digits";
    EXPECT_EQ(qdx_plat_TtsRewriteMarkup(u"监控[,]请", true), "监控,请");
    // An opening bracket that is never closed must end the scan at the terminator and yield
    // nothing.
    EXPECT_EQ(qdx_plat_TtsRewriteMarkup(u"[=", true), "");

    EXPECT_EQ(qdx_vc_TtsSpeakerForDialect(0, 1), 3);
    EXPECT_EQ(qdx_vc_TtsSpeakerForDialect(1, 1), 15);
    EXPECT_EQ(qdx_vc_TtsSpeakerForDialect(2, 1), 14);
    EXPECT_EQ(qdx_vc_TtsSpeakerForDialect(3, 1), 22);
    // Dialect 2 has speaker 14 when the second argument is 1; with 0 it falls back to the speaker
    // of dialect 0.
    EXPECT_EQ(qdx_vc_TtsSpeakerForDialect(2, 0), 3) << "clip mode keeps speaker 3";

    uint8_t h[44];
    // The low byte of the format matches the bits per sample (0x10 is 16, 0x08 is 8), and the high
    // byte 2 or 1 goes with 16000 or 8000 Hz. The byte rate follows as 16000 times the 2 bytes of
    // a block, 32000.
    qdx_vc_TtsWriteWaveHeader(h, 1000, 0x210);
    EXPECT_EQ(qdx_core_GetLeU32(h + WAV_SAMPLE_RATE), 16000u);
    EXPECT_EQ(qdx_core_GetLeU16(h + WAV_BITS), 16);
    EXPECT_EQ(qdx_core_GetLeU16(h + WAV_BLOCK_ALIGN), 2);
    EXPECT_EQ(qdx_core_GetLeU32(h + WAV_BYTE_RATE), 32000u);
    qdx_vc_TtsWriteWaveHeader(h, 1000, 0x108);
    EXPECT_EQ(qdx_core_GetLeU32(h + WAV_SAMPLE_RATE), 8000u);
    EXPECT_EQ(qdx_core_GetLeU16(h + WAV_BITS), 8);
    // The RIFF size leaves out the first 8 bytes of the file: 1000 bytes of data plus 44 - 8 = 36
    // of header.
    EXPECT_EQ(qdx_core_GetLeU32(h + WAV_RIFF_SIZE), 1036u);
}
