// The voice pack and prompt playback: a pack written by qdx-voicepack loads each voice and
// speaks clips joined into one wave image; damaged packs (sizes, counts and offsets that
// pass the file, a cut file) load as no pack and stay silent without a read past a buffer;
// a clip that does not fit the host's buffer is left out; the lead-in silence stays inside
// the buffer; warnings and the program's own texts are spoken in the loaded voice's
// language; priorities decide which prompt may cut in; wave files are read by their chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "guidance/gd.h"
#include "guidance/vc.h"
#include "guidance/vc_internal.h"
#include "platform/qdx_plat.h"
#include "search/sch.h"
#include "tests/guidance/voice_fixture.h"

using namespace voicetest;

namespace {

// The program folder our builder writes (once per test program).
const std::string& BuiltFolder()
{
    static std::string folder = [] {
        std::string f = std::filesystem::absolute("voice_built").string();
        std::string cmd = std::string(QDX_VOICEPACK) + " --table '" + QDX_SOURCE_DIR + "/data/voice/prompts.txt' --out '" +
                          f + "' > voice_built.log 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "see voice_built.log";
        return f;
    }();
    return folder;
}

std::u16string Text(VoiceValue v) { return qdx_vc_IsText(v) ? std::u16string(qdx_vc_ValueText(v)) : u"<id>"; }

// Root mean square of 16-bit samples.
double Level(const std::vector<uint8_t>& img)
{
    int64_t n = DataBytes(img) / 2;
    double sum = 0;
    for (int64_t i = 0; i < n; i++) {
        double s = qdx_core_GetLeS16(&img[44 + 2 * i]);
        sum += s * s;
    }
    return n ? std::sqrt(sum / (double)n) : 0;
}

}  // namespace

TEST(VoicePack, BuiltPackLoadsEachVoiceAndSpeaksItsClipsAsOneImage)
{
    Rig r(BuiltFolder());
    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, VPK_VOICE_MANDARIN), 1);
    EXPECT_EQ(qdx_vc_GetPromptText(244), VC_EMPTY);
    EXPECT_EQ(qdx_vc_GetPromptText(-1), VC_EMPTY);
    EXPECT_EQ(qdx_vc_GetPromptText(136), 136) << "a clip record gives its id in clip mode";
    EXPECT_EQ(Text(qdx_vc_GetPromptText(11)), u"进入") << "a text record gives its text";
    EXPECT_EQ(qdx_vc_GetPromptText(3), 3) << "an empty record gives its id in clip mode";
    r.speechMode(true);
    EXPECT_EQ(qdx_vc_GetPromptText(136), 136) << "clips stay clips in speech mode";
    EXPECT_EQ(Text(qdx_vc_GetPromptText(3)), u"") << "an empty record gives its empty text in speech mode";
    r.speechMode(false);

    int64_t single[2];
    const VoiceValue ids[2] = {136, 96};
    for (int i = 0; i < 2; i++) {
        qdx_vc_SpeakPrompt(1, &ids[i]);
        ASSERT_EQ(r.played.size(), (size_t)i + 1);
        single[i] = DataBytes(r.played.back().image);
        EXPECT_GT(single[i], 16000) << "more than half a second of speech";
    }
    qdx_vc_SpeakPrompt(2, ids);
    ASSERT_EQ(r.played.size(), 3u);
    const std::vector<uint8_t>& both = r.played.back().image;
    EXPECT_EQ(DataBytes(both), single[0] + single[1]);
    EXPECT_EQ(both.size(), (size_t)DataBytes(both) + 44);
    EXPECT_EQ(qdx_core_GetLeU32(&both[WAV_RIFF_SIZE]), DataBytes(both) + 36);
    EXPECT_EQ(qdx_core_GetLeU32(&both[WAV_SAMPLE_RATE]), 16000u);
    EXPECT_GT(Level(both), 500) << "speech, not silence";

    const VoiceValue texts[2] = {qdx_vc_TextValue(u"左转"), VC_EMPTY};
    qdx_vc_SpeakPrompt(2, texts);
    EXPECT_EQ(r.played.size(), 3u) << "clip mode plays no texts";

    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, VPK_VOICE_ENGLISH), 1);
    EXPECT_EQ(Text(qdx_vc_GetPromptText(11)), u"onto ");
    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, VPK_VOICE_CANTONESE), 1);
    EXPECT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 9), 0) << "no such voice";
    EXPECT_EQ(qdx_vc_GetPromptText(136), 136);
    qdx_vc_SpeakPrompt(1, &ids[0]);
    EXPECT_EQ(r.played.size(), 3u) << "after a failed load the table is empty";
}

// The prompts the program speaks by id without a sentence around them: an id the pack has no
// record for would be silence where the driver is told the route was planned again, that
// guidance starts or that the vehicle has left the route or track, and where a stored place's
// alert prompt (its sample in the place editor's choice, and near the place) should sound.
TEST(VoicePack, EveryPromptTheProgramSpeaksByItselfHasSpeech)
{
    Rig r(BuiltFolder());
    qdx_plat_ClockUseDriven(1000);  // each prompt is let finish before the next
    const int32_t ids[] = {2,   165, 166, 174, 178, 180, 181, 184,                      // guidance
                           1,   201, 202, 199, 200, 196, 198, 4, 5, 6, 7, 8, 207, 206};  // place alerts
    for (int32_t voice : {VPK_VOICE_MANDARIN, VPK_VOICE_CANTONESE, VPK_VOICE_ENGLISH}) {
        ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, voice), 1);
        for (int32_t id : ids) {
            SCOPED_TRACE(testing::Message() << "voice " << voice << ", prompt " << id);
            const VoiceValue v = qdx_vc_GetPromptText(id);
            r.played.clear();
            qdx_vc_SpeakPrompt(1, &v);
            ASSERT_EQ(r.played.size(), 1u);
            EXPECT_GT(DataBytes(r.played[0].image), 8000) << "a quarter of a second of speech at least";
            EXPECT_GT(Level(r.played[0].image), 500) << "speech, not silence";
            qdx_plat_ClockAdvance(60000);
        }
    }
    qdx_plat_ClockUseReal();
}

// A route point's sentence follows every distance prompt on the way to it ("in 500 metres
// ..."): its words may say the point is near, never that it is reached.
TEST(VoicePack, ARoutePointsSentenceAheadOfItDoesNotTellItReached)
{
    Rig r(BuiltFolder());
    for (int32_t voice : {VPK_VOICE_MANDARIN, VPK_VOICE_CANTONESE, VPK_VOICE_ENGLISH}) {
        ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, voice), 1);
        for (uint16_t sub : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "voice " << voice << ", route point " << sub);
            Maneuver m{};
            m.node = -1;
            m.type = 7;
            m.subType = sub;
            m.distance = 500;
            VoiceItem items[4];
            const int32_t n = qdx_gd_ComposeManeuverPrompt(&r.ctx, &m, 0, 0, items, 4);
            ASSERT_GE(n, 1);
            for (int32_t i = 0; i < n; i++) {
                const std::u16string words = qdx_vc_PromptRecordText((int32_t)items[i].value);
                EXPECT_FALSE(words.empty()) << items[i].value;
                EXPECT_EQ(words.find(u"已到达"), std::u16string::npos) << items[i].value;
                EXPECT_EQ(words.find(u"reached"), std::u16string::npos) << items[i].value;
            }
        }
    }
}

// Arrived at a via point, the driver hears it reached: in speech mode the sentence with its
// name says so, and nothing after it says the point is still to come; in clip mode the via
// point's one prompt says it is near, which it is within the arrival distance.
TEST(VoicePack, ArrivalAtAViaPointIsToldOnceWithoutTakingItBack)
{
    Rig r(BuiltFolder());
    const struct {
        int32_t voice;
        const char16_t *reached, *near;
    } voices[] = {{VPK_VOICE_MANDARIN, u"已到达", u"即将"},
                  {VPK_VOICE_CANTONESE, u"已到达", u"即将"},
                  {VPK_VOICE_ENGLISH, u"reached", u"near"}};
    for (const auto& voice : voices) {
        ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, voice.voice), 1);
        for (bool speech : {true, false}) {
            SCOPED_TRACE(testing::Message() << "voice " << voice.voice << (speech ? ", speech" : ", clips"));
            r.speechMode(speech);
            Maneuver m{};
            m.node = -1;
            m.type = 7;
            m.subType = 1;
            m.distance = 60;  // inside the arrival distance
            VoiceItem items[4];
            const int32_t n = qdx_gd_ComposeManeuverPrompt(&r.ctx, &m, 0, 0, items, 4);
            std::u16string words;
            for (int32_t i = 0; i < n; i++) {
                const VoiceValue v = items[i].value;
                words += qdx_vc_IsText(v) ? std::u16string(qdx_vc_ValueText(v)) : qdx_vc_PromptRecordText((int32_t)v);
                words += u' ';
            }
            if (speech) {
                EXPECT_NE(words.find(voice.reached), std::u16string::npos);
                EXPECT_EQ(words.find(voice.near), std::u16string::npos) << "the arrival taken back";
            } else {
                ASSERT_EQ(n, 1);
                EXPECT_EQ(items[0].value, 166);
                EXPECT_NE(words.find(voice.near), std::u16string::npos);
            }
        }
    }
    r.speechMode(false);
}

TEST(VoiceSpeech, TextsAndClipsJoinInOneImageAndTheEngineOpensAgain)
{
    Rig r(BuiltFolder());
    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, VPK_VOICE_MANDARIN), 1);
    r.speechMode(true);
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        qdx_vc_OpenTts(0);
        qdx_vc_SwapPromptBuffer();
        uint32_t bytes = qdx_vc_SynthesizeIntoBuffer(u"前方三百米左转");
        ASSERT_GT(bytes, 44u + 32000u) << "more than a second of speech";
        EXPECT_EQ(qdx_core_GetLeU32(qdx_vc_CurrentPromptBuffer() + WAV_SAMPLE_RATE), 16000u);
        qdx_vc_CloseWaveOut(1);  // releases the engine; the next round opens it again
    }
    qdx_vc_OpenTts(0);
    const VoiceValue clip[1] = {96};
    qdx_vc_SpeakPrompt(1, clip);
    ASSERT_EQ(r.played.size(), 1u);
    int64_t clipBytes = DataBytes(r.played[0].image);
    const VoiceValue mixed[3] = {qdx_vc_TextValue(u"前方"), 96, qdx_vc_TextValue(u"进入林荫大道")};
    qdx_vc_SpeakPrompt(3, mixed);
    ASSERT_EQ(r.played.size(), 2u) << "one prompt, one image";
    EXPECT_GT(DataBytes(r.played[1].image), clipBytes + 32000);
    EXPECT_GT(Level(r.played[1].image), 500);
    r.muted = 1;
    qdx_vc_SwapPromptBuffer();
    EXPECT_EQ(qdx_vc_SynthesizeIntoBuffer(u"前方"), 0u) << "muted";
}

// Speech mode reads a warning in the loaded voice's language: English from the English
// voice's text records, Cantonese and Mandarin in Chinese; without a pack, in Mandarin.
TEST(VoiceSpeech, WarningTextsFollowTheVoicesLanguage)
{
    struct Case {
        uint32_t type;
        int32_t limit;
        int32_t voice;  // 0: no pack
        int16_t dialect;
        std::u16string text;  // empty: not spoken
    };
    const Case cases[] = {
        {1, 0, VPK_VOICE_ENGLISH, 2, u"approaching a speed camera zone"},
        {9, 0, VPK_VOICE_ENGLISH, 2, u"approaching a speed camera zone"},
        {2, 0, VPK_VOICE_ENGLISH, 2, u"camera ahead, obey the rules"},
        {3, 0, VPK_VOICE_ENGLISH, 2, u"lane change camera ahead"},
        {10, 65, VPK_VOICE_ENGLISH, 2, u"red light camera ahead, speed limit 60 kilometres"},
        {11, 169, VPK_VOICE_ENGLISH, 2, u"fixed speed camera ahead, speed limit 160 kilometres"},
        {11, 39, VPK_VOICE_ENGLISH, 2, u"fixed speed camera ahead"},
        {12, 0, VPK_VOICE_ENGLISH, 2, u"camera ahead, obey the rules"},
        {13, 80, VPK_VOICE_ENGLISH, 2, u"radar speed camera ahead"},
        {7, 0, VPK_VOICE_ENGLISH, 2, u""},
        {14, 0, VPK_VOICE_ENGLISH, 2, u""},
        {10, 40, VPK_VOICE_CANTONESE, 1, u"前方有闯红灯照相,限速, 四十公里"},
        {2, 0, VPK_VOICE_CANTONESE, 1, u"前方有监控[w]请遵守交通规则"},
        {13, 0, VPK_VOICE_MANDARIN, 0, u"前方有雷达测速照相,请小心驾驶"},
        {11, 100, VPK_VOICE_MANDARIN, 0, u"前方有固定测速照相,限速, 一百公里"},
        {3, 0, 0, 2, u"前方有变道压线照相[w]请谨慎驾驶"},
        {10, 150, 0, 2, u"前方有闯红灯照相,限速, 一百五十公里"},
    };
    Rig r(BuiltFolder());
    r.speechMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " limit " << c.limit << " voice " << c.voice);
        // The dialect first: a change of it after the load would load its own voice.
        r.dialect = c.dialect;
        if (c.voice) {
            ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, c.voice), 1);
        } else {
            EXPECT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 9), 0);  // no such voice: an empty table
        }
        WarningPointResult w{};
        w.kindWord = c.type;
        w.attribute2 = c.limit;
        char16_t text[64];
        bool spoken = qdx_vc_WarningSpeechText(&w, text, 64);
        EXPECT_EQ(spoken, !c.text.empty());
        if (spoken) {
            EXPECT_EQ(std::u16string(text), c.text);
        }
    }

    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, VPK_VOICE_ENGLISH), 1);
    r.dialect = 2;
    qdx_vc_OpenTts(2);
    qdx_vc_SwapPromptBuffer();
    WarningPointResult w{};
    w.kindWord = 11;
    w.attribute2 = 80;
    EXPECT_GT(qdx_vc_ComposeWarningPrompt(&w), 44u + 16000u) << "the English voice speaks it";
}

// The texts the program says by itself (the volume sample, the GPS signal back, the lead of
// a new region's name, the road choice's question) are said in the voice's language in speech mode. In clip mode the
// Mandarin speaker reads every text, so it gets the Mandarin one, and without a pack too.
TEST(VoiceSpeech, TheProgramsOwnTextsFollowTheVoicesLanguage)
{
    const char16_t* mandarin = u"这是当前音量";
    struct Case {
        int32_t voice;  // 0: no pack
        int16_t dialect;
        bool speech;
        int32_t id;
        std::u16string text;
    } const cases[] = {
        {VPK_VOICE_ENGLISH, 2, true, VC_TEXT_VOLUME_SAMPLE, u"This is the current volume"},
        {VPK_VOICE_ENGLISH, 2, true, VC_TEXT_GPS_SIGNAL_BACK, u"GPS signal found"},
        {VPK_VOICE_ENGLISH, 2, true, VC_TEXT_REGION_LEAD, u"entering "},
        {VPK_VOICE_ENGLISH, 2, true, VC_TEXT_ROAD_QUESTION_FIRST + 3, u"are you on the side road?"},
        {VPK_VOICE_CANTONESE, 1, true, VC_TEXT_ROAD_QUESTION_FIRST, u"您是否在高架路上?"},
        {VPK_VOICE_CANTONESE, 1, true, VC_TEXT_GPS_SIGNAL_BACK, u"GPS信号正常"},
        {VPK_VOICE_MANDARIN, 0, true, VC_TEXT_REGION_LEAD, u"您已进入"},
        {VPK_VOICE_MANDARIN, 0, true, VC_TEXT_VOLUME_SAMPLE, mandarin},
        {VPK_VOICE_ENGLISH, 2, false, VC_TEXT_VOLUME_SAMPLE, mandarin},
        {0, 2, true, VC_TEXT_VOLUME_SAMPLE, mandarin},
    };
    Rig r(BuiltFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "voice " << c.voice << " speech " << c.speech << " id " << c.id);
        r.dialect = c.dialect;
        r.speechMode(c.speech);
        if (c.voice) {
            ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, c.voice), 1);
        } else {
            EXPECT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 9), 0);
        }
        EXPECT_EQ(std::u16string(qdx_vc_VoiceText(c.id, mandarin)), c.text);
    }
}

// A text is prepared for the speaker that reads it: the English speaker is given no Chinese
// characters (it would call each one "Chinese letter"), and in clip mode, where the Mandarin
// speaker reads texts whatever the dialect, a Chinese text is spoken whole.
TEST(VoiceSpeech, ATextIsPreparedForTheSpeakerThatReadsIt)
{
    Rig r(BuiltFolder());
    r.dialect = 2;
    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, VPK_VOICE_ENGLISH), 1);
    qdx_plat_ClockUseDriven(1000);
    for (bool speech : {true, false}) {
        SCOPED_TRACE(speech ? "speech" : "clips");
        r.speechMode(speech);
        qdx_vc_OpenTts(2);
        r.played.clear();
        qdx_vc_SpeakText(u"GPS信号正常");
        EXPECT_EQ(std::u16string(qdx_vc_State()->tts.text), speech ? u"GPS    " : u"GPS信号正常");
        ASSERT_EQ(r.played.size(), 1u);
        EXPECT_GT(Level(r.played[0].image), 500);
        qdx_plat_ClockAdvance(60000);
    }
    qdx_plat_ClockUseReal();
}

TEST(VoiceSpeech, AMissingVoiceLeavesSpeechSilent)
{
    {
        Rig r("voice_missing");
        WriteBytes(r.folder + "/Resource4_8.irf", {'3', ' ', 'x', 'x', '-', 'n', 'o', 'n', 'e', '\n'});
        r.speechMode(true);
        qdx_vc_OpenTts(0);
        qdx_vc_SwapPromptBuffer();
        EXPECT_EQ(qdx_vc_SynthesizeIntoBuffer(u"前方"), 0u);
    }
    Rig none("voice_no_resource");
    none.speechMode(true);
    qdx_vc_OpenTts(0);
    qdx_vc_SwapPromptBuffer();
    EXPECT_EQ(qdx_vc_SynthesizeIntoBuffer(u"前方"), 0u);
}

TEST(VoicePack, DamagedPacksLoadAsNoPackAndStaySilent)
{
    const std::vector<PackRecord> recs = {{5, VPK_KIND_CLIP, ToneImage(800), u"五"},
                                          {6, VPK_KIND_CLIP, ToneImage(600, 660), u"六"}};
    const std::vector<uint8_t> good = MakePack(1, recs);
    const uint32_t recordsAt = VPK_DIRECTORY_OFFSET + VPK_ENTRY_BYTES;
    const uint32_t rec5 = recordsAt + 5 * VPK_RECORD_BYTES, entry = VPK_DIRECTORY_OFFSET;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        int32_t loads;
    } const cases[] = {
        {"sound", [](std::vector<uint8_t>&) {}, 1},
        {"flag word 0", [](std::vector<uint8_t>& p) { qdx_core_PutLeS32(&p[VPK_FLAG_OFFSET], 0); }, 0},
        {"no entries", [](std::vector<uint8_t>& p) { qdx_core_PutLeS32(&p[VPK_COUNT_OFFSET], 0); }, 0},
        {"huge entry count", [](std::vector<uint8_t>& p) { qdx_core_PutLeS32(&p[VPK_COUNT_OFFSET], 0x7FFFFFFF); }, 0},
        {"records past the end", [&](std::vector<uint8_t>& p) { qdx_core_PutLeU32(&p[entry + VPK_ENTRY_OFFSET], 0xFFFFFFF0u); }, 0},
        {"records inside the header", [&](std::vector<uint8_t>& p) { qdx_core_PutLeU32(&p[entry + VPK_ENTRY_OFFSET], 8); }, 0},
        {"huge record count", [&](std::vector<uint8_t>& p) { qdx_core_PutLeS32(&p[entry + VPK_ENTRY_COUNT], 0x7FFFFFFF); }, 0},
        {"no records", [&](std::vector<uint8_t>& p) { qdx_core_PutLeS32(&p[entry + VPK_ENTRY_COUNT], 0); }, 0},
        {"clip past the end", [&](std::vector<uint8_t>& p) { qdx_core_PutLeU32(&p[rec5 + VPK_RECORD_CLIP_OFFSET], (uint32_t)p.size() - 100); }, 0},
        {"huge clip", [&](std::vector<uint8_t>& p) { qdx_core_PutLeU32(&p[rec5 + VPK_RECORD_CLIP_SIZE], 0xFFFFFFFFu); }, 0},
        {"clip shorter than a header", [&](std::vector<uint8_t>& p) { qdx_core_PutLeU32(&p[rec5 + VPK_RECORD_CLIP_SIZE], 20); }, 0},
        {"cut in the header", [](std::vector<uint8_t>& p) { p.resize(30); }, 0},
        {"cut in the directory", [](std::vector<uint8_t>& p) { p.resize(VPK_DIRECTORY_OFFSET + 10); }, 0},
        {"cut in the records", [&](std::vector<uint8_t>& p) { p.resize(rec5 + 10); }, 0},
        {"cut in the last clip", [](std::vector<uint8_t>& p) { p.pop_back(); }, 0},
        {"empty file", [](std::vector<uint8_t>& p) { p.clear(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pack = good;
        c.damage(pack);
        Rig r("voice_damaged");
        WriteBytes(r.folder + "/VOICEWAVE.VPK", pack);
        EXPECT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 1), c.loads);
        const VoiceValue ids[2] = {5, 6};
        qdx_vc_SpeakPrompt(2, ids);
        EXPECT_EQ(r.played.size(), (size_t)c.loads);
        if (c.loads) {
            EXPECT_EQ(DataBytes(r.played[0].image), 2800);
        }
    }
}

TEST(VoicePack, ClipsWhoseOwnHeaderLiesOrWhoseFormatDiffersAreLeftOut)
{
    std::vector<uint8_t> lying = ToneImage(400);
    qdx_core_PutLeU32(&lying[WAV_DATA_SIZE], 0x7FFFFFF0u);  // more samples than the clip holds
    std::vector<uint8_t> notWave = ToneImage(400);
    std::memcpy(&notWave[0], "JUNK", 4);
    const std::vector<PackRecord> recs = {{5, VPK_KIND_CLIP, ToneImage(800), u""},
                                          {6, VPK_KIND_CLIP, lying, u""},
                                          {7, VPK_KIND_CLIP, ToneImage(500, 440, 8000), u""},
                                          {8, VPK_KIND_CLIP, notWave, u""},
                                          {9, VPK_KIND_CLIP, ToneImage(300), u""}};
    Rig r("voice_lying");
    WriteBytes(r.folder + "/VOICEWAVE.VPK", MakePack(1, recs));
    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 1), 1);
    const VoiceValue ids[5] = {5, 6, 7, 8, 9};
    qdx_vc_SpeakPrompt(5, ids);
    ASSERT_EQ(r.played.size(), 1u);
    EXPECT_EQ(DataBytes(r.played[0].image), (800 + 300) * 2) << "only the sound clips of the first one's format";
    const VoiceValue first[1] = {6};
    qdx_vc_SpeakPrompt(1, first);
    EXPECT_EQ(r.played.size(), 1u) << "a lying first clip plays nothing";
}

TEST(VoicePack, HostBufferSizeBoundsTheClipsAndTheLeadInSilence)
{
    const std::vector<PackRecord> recs = {{5, VPK_KIND_CLIP, ToneImage(1000), u""},
                                          {6, VPK_KIND_CLIP, ToneImage(1000, 660), u""}};
    struct Case {
        uint32_t bufferBytes;
        int32_t outputMode, leadIn;
        int64_t data;
    } const cases[] = {
        {VC_PROMPT_BUFFER_BYTES, 3, 0, 4000},
        {4080, 3, 0, 2000},                          // the second clip does not fit: left out
        {1000, 3, 0, -1},                            // no clip fits: nothing plays
        {VC_PROMPT_BUFFER_BYTES, 1, 2, 4000 + 20480},
        {VC_PROMPT_BUFFER_BYTES, 2, 2, 4000 + 5120},
        {4044 + 3000, 1, 2, 4000 + 3000},            // the silence gets the room that is left
        {4090, 1, 2, 4000 + 44},                     // whole frames of silence in the last bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bufferBytes << " bytes, output " << c.outputMode << ", lead-in " << c.leadIn);
        Rig r("voice_bounds", c.bufferBytes, c.outputMode, c.leadIn);
        qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_NULL, nullptr);
        WriteBytes(r.folder + "/VOICEWAVE.VPK", MakePack(1, recs));
        ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 1), 1);
        const VoiceValue ids[2] = {5, 6};
        qdx_vc_SpeakPrompt(2, ids);
        if (c.data < 0) {
            EXPECT_TRUE(r.played.empty());
            continue;
        }
        ASSERT_EQ(r.played.size(), 1u);
        EXPECT_EQ(DataBytes(r.played[0].image), c.data);
        EXPECT_LE(r.played[0].image.size(), c.bufferBytes);
        qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_AUTO, nullptr);
    }
}

TEST(VoicePlay, TheKeptOpenDeviceGetsEachPromptForItsOwnLength)
{
    std::string wav = std::filesystem::absolute("voice_double.wav").string();
    std::filesystem::remove(wav);
    {
        Rig r("voice_double", VC_PROMPT_BUFFER_BYTES, 2, 0);
        qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_FILE, wav.c_str());
        WriteBytes(r.folder + "/VOICEWAVE.VPK", MakePack(1, {{5, VPK_KIND_CLIP, ToneImage(1600), u""}}));
        ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 1), 1);
        const VoiceValue ids[1] = {5};
        qdx_vc_SpeakPrompt(1, ids);
        qdx_vc_CloseWaveOut(1);  // the device writes out what it was given
    }
    qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_AUTO, nullptr);
    std::ifstream f(wav, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(DataBytes(b), 3200) << "the prompt's samples, not a whole buffer of them and silence";
}

TEST(VoicePlay, PrioritiesDecideWhoMayCutIn)
{
    Rig r("voice_priority");
    WriteBytes(r.folder + "/VOICEWAVE.VPK", MakePack(1, {{5, VPK_KIND_CLIP, ToneImage(16000), u""},
                                                         {162, VPK_KIND_CLIP, ToneImage(800), u""},
                                                         {184, VPK_KIND_CLIP, ToneImage(800), u""}}));
    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 1), 1);
    const VoiceValue far[1] = {184}, speed[1] = {162}, guide[2] = {5, VC_EMPTY};
    const VoiceValue next1[1] = {qdx_vc_TextValue(u"请听到下一条语音提示后")};
    const VoiceValue next2[2] = {next1[0], VC_EMPTY};
    const VoiceValue over[1] = {qdx_vc_TextValue(u"您已严重超速")};
    EXPECT_EQ(qdx_vc_RatePromptPriority(1, far), 7);
    EXPECT_EQ(qdx_vc_RatePromptPriority(1, speed), 4);
    EXPECT_EQ(qdx_vc_RatePromptPriority(2, guide), 1);
    EXPECT_EQ(qdx_vc_RatePromptPriority(1, next1), 7);
    EXPECT_EQ(qdx_vc_RatePromptPriority(2, next2), 1) << "a text is looked at only alone";
    EXPECT_EQ(qdx_vc_RatePromptPriority(1, over), 4);
    qdx_vc_SetPromptKind(1);
    EXPECT_EQ(qdx_vc_RatePromptPriority(1, far), 5);
    EXPECT_EQ(qdx_vc_GetPromptKind(), 0);

    qdx_plat_ClockUseDriven(1000);
    qdx_vc_SpeakPrompt(2, guide);  // one second of sound at level 1
    ASSERT_EQ(r.played.size(), 1u);
    EXPECT_EQ(qdx_vc_IsPromptPlaying(), 1);
    qdx_vc_SpeakPrompt(1, speed);
    EXPECT_EQ(r.played.size(), 1u) << "an over-speed warning waits for a guidance prompt";
    qdx_vc_SpeakPrompt(2, guide);
    EXPECT_EQ(r.played.size(), 2u) << "a guidance prompt cuts a guidance prompt";
    qdx_plat_ClockAdvance(1001);
    EXPECT_EQ(qdx_vc_IsPromptPlaying(), 0);
    qdx_vc_SpeakPrompt(1, far);
    ASSERT_EQ(r.played.size(), 3u);
    EXPECT_EQ(r.played.back().level, 7);
    qdx_vc_SpeakPrompt(1, speed);
    EXPECT_EQ(r.played.size(), 4u) << "an over-speed warning cuts the far announcement";
    int16_t before = 0;
    (void)before;
    qdx_plat_ClockUseReal();
}

TEST(VoicePlay, WaveFilesAreReadByTheirChunks)
{
    Rig r("voice_wavefiles");
    std::vector<uint8_t> canonical = ToneImage(500);
    // An 18-byte fmt chunk and a LIST chunk before the samples.
    std::vector<uint8_t> extended;
    auto append = [&](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; i++) extended.push_back(p[i]);
    };
    append(canonical.data(), 36);
    qdx_core_PutLeU32(&extended[16], 18);
    const uint8_t pad[2] = {0, 0};
    append(pad, 2);
    const uint8_t list[14] = {'L', 'I', 'S', 'T', 6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f'};
    append(list, 14);
    append(canonical.data() + 36, canonical.size() - 36);
    std::vector<uint8_t> hugeFmt = canonical;
    qdx_core_PutLeU32(&hugeFmt[16], 0xFFFFFFF0u);
    std::vector<uint8_t> dataFirst = canonical;
    std::memcpy(&dataFirst[12], "data", 4);
    std::vector<uint8_t> cut = canonical;
    cut.resize(44 + 300);
    std::vector<uint8_t> other = ToneImage(500, 440, 22050);
    struct Case {
        const char* name;
        const std::vector<uint8_t>* file;
        uint32_t alone, behind;  // data bytes read on their own, and behind a canonical file
    } const cases[] = {
        {"canonical", &canonical, 1000, 1000},
        {"extended fmt and a LIST chunk", &extended, 1000, 1000},
        {"fmt chunk passing the file", &hugeFmt, 0, 0},
        {"data before fmt", &dataFirst, 0, 0},
        {"cut in the samples", &cut, 300, 300},
        {"another sample rate", &other, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(r.folder + "/w.wav", *c.file);
        WriteBytes(r.folder + "/base.wav", canonical);
        std::string path = r.folder + "/w.wav", base = r.folder + "/base.wav";
        qdx_vc_SwapPromptBuffer();
        uint32_t alone = qdx_vc_AppendWaveFile(path.c_str(), 0);
        EXPECT_EQ(alone, c.alone ? c.alone + 44 : 0);
        qdx_vc_SwapPromptBuffer();
        uint32_t u = qdx_vc_AppendWaveFile(base.c_str(), 0);
        ASSERT_EQ(u, 1044u);
        uint32_t both = qdx_vc_AppendWaveFile(path.c_str(), u);
        EXPECT_EQ(both, u + c.behind);
        EXPECT_EQ(qdx_core_GetLeU32(qdx_vc_CurrentPromptBuffer() + WAV_DATA_SIZE), 1000 + c.behind);
    }
    EXPECT_EQ(qdx_vc_AppendWaveFile((r.folder + "/missing.wav").c_str(), 0), 0u);
}

namespace {

// Data bytes of a wave file of the program folder, 0 when it is missing.
uint32_t FileDataBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int64_t n = DataBytes(b);
    return n > 0 ? (uint32_t)n : 0;
}

}  // namespace

// The dialect setting picks the pack's voice: a change of it loads that voice before the
// next prompt, in clip and in speech mode; switching to clips (speaker 0) keeps it; and the
// clip-mode warning files are those of that voice's language.
TEST(VoicePack, ADialectChangeLoadsItsVoiceAndItsWarningFiles)
{
    Rig r(BuiltFolder());
    ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, VPK_VOICE_MANDARIN), 1);
    struct Case {
        int16_t dialect;
        int32_t voice;
        std::u16string text11;  // the text record 11 in that voice
    } const cases[] = {
        {2, VPK_VOICE_ENGLISH, u"onto "},   {1, VPK_VOICE_CANTONESE, u"进入"}, {3, VPK_VOICE_MANDARIN, u"进入"},
        {2, VPK_VOICE_ENGLISH, u"onto "},   {0, VPK_VOICE_MANDARIN, u"进入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialect " << c.dialect);
        r.dialect = c.dialect;
        EXPECT_EQ(Text(qdx_vc_GetPromptText(11)), c.text11);
        EXPECT_EQ(qdx_vc_LoadedVoice(), c.voice);
    }
    r.dialect = 2;
    qdx_vc_SetTtsSpeaker(0);  // the sound settings switching to clips
    EXPECT_EQ(qdx_vc_LoadedVoice(), VPK_VOICE_ENGLISH) << "the speaker argument does not choose the clips";

    // Clip mode: the English warning files from "Voice\3", the Mandarin ones from "Voice".
    for (int32_t voice : {VPK_VOICE_ENGLISH, VPK_VOICE_CANTONESE, VPK_VOICE_MANDARIN}) {
        SCOPED_TRACE(testing::Message() << "voice " << voice);
        r.dialect = (int16_t)(voice - 1);
        std::string dir = r.folder + "/Voice/" + (voice == VPK_VOICE_MANDARIN ? "" : std::to_string(voice) + "/");
        uint32_t want = FileDataBytes(dir + "T11.WAV") + FileDataBytes(dir + "LIMITSPEED.WAV") + FileDataBytes(dir + "S060.WAV");
        ASSERT_GT(FileDataBytes(dir + "T11.WAV"), 0u);
        ASSERT_GT(FileDataBytes(dir + "S060.WAV"), 0u);
        qdx_vc_SwapPromptBuffer();
        WarningPointResult w{};
        w.kindWord = 11;
        w.attribute2 = 65;
        EXPECT_EQ(qdx_vc_ComposeWarningPrompt(&w), want + 44);
        EXPECT_EQ(qdx_vc_LoadedVoice(), voice);
    }
    EXPECT_NE(FileDataBytes(r.folder + "/Voice/3/T11.WAV"), FileDataBytes(r.folder + "/Voice/T11.WAV"))
        << "the English file is another recording";

    // A folder with only the first voice's warning files still announces in another voice.
    Rig only("voice_first_files");
    WriteBytes(only.folder + "/VOICEWAVE.VPK", MakePack(VPK_VOICE_ENGLISH, {}));
    WriteBytes(only.folder + "/Voice/T02.WAV", ToneImage(800));
    only.dialect = 2;
    ASSERT_EQ(qdx_vc_LoadVoicePack(&only.ctx, VPK_VOICE_ENGLISH), 1);
    qdx_vc_SwapPromptBuffer();
    WarningPointResult w{};
    w.kindWord = 2;
    EXPECT_EQ(qdx_vc_ComposeWarningPrompt(&w), 44u + 1600u);
}

// The wave-out-once path plays from its own copy on a thread of its own: the prompt buffer
// can be composed again at once, and the next prompt cuts the one before.
TEST(VoicePlay, TheOncePathPlaysACopyAndTheNextPromptCutsIt)
{
    std::string wav = std::filesystem::absolute("voice_once.wav").string();
    std::filesystem::remove(wav);
    {
        Rig r("voice_once", VC_PROMPT_BUFFER_BYTES, 1, 0);
        qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_FILE, wav.c_str());
        WriteBytes(r.folder + "/VOICEWAVE.VPK", MakePack(1, {{5, VPK_KIND_CLIP, ToneImage(1600), u""},
                                                             {6, VPK_KIND_CLIP, ToneImage(160000, 330), u""}}));
        ASSERT_EQ(qdx_vc_LoadVoicePack(&r.ctx, 1), 1);
        const VoiceValue longPrompt[1] = {6}, shortPrompt[1] = {5};
        qdx_vc_SpeakPrompt(1, longPrompt);
        qdx_vc_SpeakPrompt(1, shortPrompt);
        for (auto& b : r.buffers) std::fill(b.begin(), b.end(), 0);  // composing the next prompts
        for (int i = 0; i < 5000 && qdx_vc_OncePlayerRunning(); i++) qdx_plat_Sleep(1);
        EXPECT_FALSE(qdx_vc_OncePlayerRunning());
        qdx_vc_CloseWaveOut(1);
    }
    qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_AUTO, nullptr);
    std::ifstream f(wav, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(DataBytes(b), 3200) << "the last prompt, whole";
    std::vector<uint8_t> want = ToneImage(1600);
    EXPECT_TRUE(std::equal(want.begin() + 44, want.end(), b.begin() + 44)) << "its samples, not the buffer cleared behind it";
}
