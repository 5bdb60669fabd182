// qdx-voicepack: writes the voice data of the program folder.
//   "Resource4_8.irf"   the speech engine's speaker table (speaker number, espeak-ng voice)
//   "VOICEWAVE.VPK"     three voices (1 Mandarin, 2 Cantonese, 3 English), each 244 prompt
//                       records; clip prompts carry a wave image synthesised by espeak-ng
//   "Voice\T01.WAV".."T13.WAV", "LIMITSPEED.WAV", "S040.WAV".."S160.WAV"   warning prompts
//                       of the first voice; those of voices 2 and 3 in "Voice\2" and "Voice\3"
//   "Voice\DINGDONG.wav", "voice\FEDOG.wav", "empty.wav", "wav\dcv1001.wav"   generated sounds
// Every wave image is canonical PCM (44-byte header), 16 kHz, 16-bit, mono: what the engine
// gives, so that clips and speech join in one prompt buffer.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "guidance/vc.h"
#include "guidance/vc_format.h"
#include "platform/plat_tts.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_options.h"
#include "tools/common/tool_text.h"

namespace fs = std::filesystem;

namespace {

const char* kTool = "qdx-voicepack";
// Must be the rate of the speech engine's output: WaveImage writes the same format code into the
// header of spoken and generated sounds alike.
constexpr uint32_t kRate = 16000;

// One voice of the pack. The id is its key in the pack directory and, for all but the first voice,
// its folder name under "Voice"; speaker selects a line of kResource, and dialect steers how a
// text is prepared for speaking.
struct Voice {
    int32_t id;
    int32_t speaker;
    int32_t dialect;
    const char* name;
};
// The position in this table is also the index into Row::text and the place in the pack directory,
// so the order must match the table's text columns. Each speaker number needs a line in kResource.
const Voice kVoices[3] = {{VPK_VOICE_MANDARIN, 3, 0, "Mandarin"},
                          {VPK_VOICE_CANTONESE, 15, 1, "Cantonese"},
                          {VPK_VOICE_ENGLISH, 14, 2, "English"}};

// Written into the program folder first and then read back from there by the engine that
// synthesises the clips, so the pack is made with the same table the program gets.
const char kResource[] =
    "# Speaker table of the speech engine: speaker number, espeak-ng voice.\n"
    "3 cmn-latn-pinyin\n"
    "15 yue\n"
    "14 en\n"
    "22 cmn-latn-pinyin\n";

// One line of the prompt table. The id is the record's position in each voice's block; clip tells
// whether audio is stored with the record or the text alone.
struct Row {
    int32_t id;
    bool clip;
    std::string text[3];  // Mandarin, Cantonese, English (UTF-8)
};

// Reads lines of five fields, namely id, kind and the three texts, skipping empty lines and those
// starting with #. Stops at the first bad line with its number in the message. What it checks
// here, the id range and the text length, main relies on when it writes into the pack without
// checking again.
bool ReadTable(const std::string& path, std::vector<Row>* rows, std::string* error)
{
    std::ifstream in;
    std::string why;
    // The stream is opened only if the path passes as an input file; otherwise it stays closed and
    // the next test reports it.
    if (qdx_tools_InputFile(path, &why)) in.open(path);
    if (!in.is_open()) {
        *error = "cannot read the prompt table " + path + (fs::is_directory(path) ? ": it is a folder" : "");
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        n++;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell);
        // Splitting with getline keeps an empty field in the middle but drops one at the end of
        // the line, so a row with an empty English text has four fields and is refused.
        if (f.size() != 5) {
            *error = path + ":" + std::to_string(n) + ": five tab-separated fields expected";
            return false;
        }
        Row r{};
        long long id = 0;
        // The id is later multiplied into an offset inside the pack, so one beyond the last record
        // would write into the next voice's block or into the clips.
        if (!qdx_tools_Number(f[0].c_str(), 0, VPK_PROMPTS - 1, &id) || (f[1] != "clip" && f[1] != "text")) {
            *error = path + ":" + std::to_string(n) + ": an id 0..243 and the kind clip or text expected";
            return false;
        }
        r.id = (int32_t)id;
        r.clip = f[1] == "clip";
        r.text[0] = f[2];
        // A lone "=" lets Cantonese reuse the Mandarin text.
        r.text[1] = f[3] == "=" ? f[2] : f[3];
        r.text[2] = f[4];
        // The limit counts UTF-16 units, so a character outside the basic plane takes two. One
        // unit of the field stays free for the closing zero.
        for (const std::string& t : r.text)
            if (qdx_tools_Utf8ToUtf16(t.c_str()).size() > VPK_RECORD_TEXT_UNITS - 1) {
                *error = path + ":" + std::to_string(n) + ": a text longer than 31 characters";
                return false;
            }
        rows->push_back(r);
    }
    // A pack without prompts would leave the navigator silent on every turn.
    if (rows->empty()) {
        *error = "the prompt table " + path + " lists no prompt";
        return false;
    }
    return true;
}

// Receives the sound of one text in pieces and appends them to the vector passed as user. The size
// is in bytes, not samples.
int OnSamples(void* user, uint16_t, const void* samples, uint32_t bytes)
{
    auto* out = static_cast<std::vector<uint8_t>*>(user);
    const uint8_t* p = static_cast<const uint8_t*>(samples);
    out->insert(out->end(), p, p + bytes);
    return 0;
}

// Puts the wave header in front of raw samples. With no samples the result is the header alone,
// and the copy is skipped because data() of an empty vector may be null.
std::vector<uint8_t> WaveImage(const std::vector<uint8_t>& pcm)
{
    std::vector<uint8_t> img(WAV_HEADER_BYTES + pcm.size());
    qdx_vc_TtsWriteWaveHeader(img.data(), (uint32_t)pcm.size(), QDX_TTS_FORMAT_CODE);
    if (!pcm.empty()) std::memcpy(img.data() + WAV_HEADER_BYTES, pcm.data(), pcm.size());
    return img;
}

// One text spoken by a speaker, prepared as the program prepares its texts.
bool Speak(QdxTtsEngine* e, const Voice& v, const std::string& text, std::vector<uint8_t>* pcm)
{
    char16_t buf[512];
    std::u16string t = qdx_tools_Utf8ToUtf16(text.c_str());
    // At most 511 units are taken, so the closing zero fits: for a longer text n is 511 and
    // buf[511], the last element, gets the zero.
    size_t n = t.size() < 511 ? t.size() : 511;
    std::memcpy(buf, t.data(), n * sizeof(char16_t));
    buf[n] = 0;
    // Rewrites the text in place, which is why it is copied into a buffer with the full 512 units
    // of room first.
    qdx_vc_PrepareSpeechText(buf, 512, v.dialect);
    // One engine serves all three voices, so the speaker is set again before each text.
    qdx_plat_TtsSetParam(e, QDX_TTS_PARAM_SPEAKER, v.speaker);
    // OnSamples only appends, so the vector has to start empty.
    pcm->clear();
    // An engine that reports success but delivers no sound counts as a failure, so no silent clip
    // enters the pack.
    return qdx_plat_TtsSynthesize(e, buf, OnSamples, pcm) == QDX_TTS_OK && !pcm->empty();
}

// Appends a generated sound, so several calls on one vector play one after the other. Time starts
// at 0 in each call, which lets each tone decay afresh. 0.5 s gives 8000 samples, 16000 bytes.
void PutSamples(std::vector<uint8_t>* pcm, double seconds, double (*shape)(double t))
{
    uint32_t n = (uint32_t)(seconds * kRate);
    for (uint32_t i = 0; i < n; i++) {
        double s = shape((double)i / kRate);
        // Scales to 60 percent of full range: a shape value of 1 becomes 19660. The clamp on the
        // next line matters only for shapes that go beyond about 1.67 either way.
        int32_t v = (int32_t)std::lround(s * 32767 * 0.6);
        v = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
        // Low byte first, as wave data requires: 19660 is 0x4CCC and is stored as CC 4C.
        pcm->push_back((uint8_t)(v & 0xFF));
        pcm->push_back((uint8_t)((v >> 8) & 0xFF));
    }
}

// A sine that fades exponentially from the start: with decay 6 the level after 0.35 s is
// exp(-2.1), about 12 percent. A larger decay gives a shorter, drier sound.
double Tone(double t, double hz, double decay) { return std::sin(2 * M_PI * hz * t) * std::exp(-t * decay); }

bool MakeFolder(const fs::path& dir, std::string* error)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The return value of create_directories is false for a folder that already exists, so success
    // is judged by the error code and by what is there afterwards.
    if (ec || !fs::is_directory(dir)) {
        *error = "cannot make the folder " + dir.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// Makes the parent folder first, so callers can name paths such as "Voice/2/T01.WAV" without
// preparing the folders.
bool WriteFile(const fs::path& p, const std::vector<uint8_t>& b, std::string* error)
{
    if (!MakeFolder(p.parent_path(), error)) return false;
    if (qdx_tools_WriteWholeFile(p.string(), b)) return true;
    *error = "cannot write " + p.string();
    return false;
}

void Help()
{
    std::printf(
        "usage: %s --table FILE --out DIR\n"
        "Writes the voice pack VOICEWAVE.VPK (Mandarin, Cantonese, English), the warning and chime wave files\n"
        "and the speech engine's resource Resource4_8.irf into DIR, synthesising the prompt texts with espeak-ng.\n"
        "  --table FILE   the prompt-text table (no default; the repository's is data/voice/prompts.txt)\n"
        "  --out DIR      the program folder to write into (no default)\n",
        kTool);
}

}  // namespace

// Checks the table before it writes anything, then writes the speaker table, starts the engine
// with it, builds the pack in memory and saves it, speaks the warning files and finally computes
// the generated sounds. Any failure ends the run with a message; files already written stay, and
// once the engine exists the failing paths destroy it first.
int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        Help();
        return 0;
    }
    std::string table, outDir;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if ((a == "--table" || a == "--out") && i + 1 < argc) {
            (a == "--table" ? table : outDir) = argv[++i];
        } else {
            return qdx_tools_Fail(kTool, "unknown option or missing value: " + a);
        }
    }
    if (table.empty() || outDir.empty()) return qdx_tools_Fail(kTool, "--table and --out are both needed");
    std::vector<Row> rows;
    std::string error;
    if (!ReadTable(table, &rows, &error)) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    fs::path out(outDir);
    if (!MakeFolder(out, &error)) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    // strlen leaves out the closing zero, so the file holds text only.
    std::vector<uint8_t> res(kResource, kResource + std::strlen(kResource));
    if (!WriteFile(out / "Resource4_8.irf", res, &error)) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    int rc = 0;
    QdxTtsEngine* e = qdx_plat_TtsCreate((out / "Resource4_8.irf").c_str(), &rc);
    if (!e) {
        std::fprintf(stderr, "%s: the speech engine could not be set up (%d)\n", kTool, rc);
        return 1;
    }

    // The pack: header, directory, the records of each voice, then the clips.
    std::vector<uint8_t> pack(VPK_DIRECTORY_OFFSET + 3 * VPK_ENTRY_BYTES + 3 * VPK_PROMPTS * VPK_RECORD_BYTES, 0);
    const char head[] = "qdxnavi voice pack: Mandarin, Cantonese, English";
    // Copies the title without its closing zero and no more than the header has room for; the rest
    // of the field keeps the zeros the pack was filled with.
    std::memcpy(pack.data(), head, std::min(sizeof head - 1, (size_t)VPK_HEAD_BYTES));
    qdx_core_PutLeS32(&pack[VPK_FLAG_OFFSET], 1);
    qdx_core_PutLeS32(&pack[VPK_COUNT_OFFSET], 3);
    uint32_t clips = 0, bytes = 0;
    for (int vi = 0; vi < 3; vi++) {
        const Voice& v = kVoices[vi];
        // Points into the pack, which may move as soon as a clip is appended. The entry is
        // therefore filled in completely before the loop over the rows and taken anew for each
        // voice.
        uint8_t* entry = &pack[VPK_DIRECTORY_OFFSET + vi * VPK_ENTRY_BYTES];
        // The record blocks follow the three directory entries, 244 records per voice: the second
        // voice starts 244 records into that area, the third 488.
        uint32_t recordsAt = VPK_DIRECTORY_OFFSET + 3 * VPK_ENTRY_BYTES + vi * VPK_PROMPTS * VPK_RECORD_BYTES;
        qdx_core_PutLeS32(entry + VPK_ENTRY_KEY, v.id);
        qdx_core_PutLeS32(entry + VPK_ENTRY_COUNT, (int32_t)VPK_PROMPTS);
        qdx_core_PutLeU32(entry + VPK_ENTRY_OFFSET, recordsAt);
        for (const Row& r : rows) {
            // Records are placed by id, so the order of the table doesn't matter, and an id that
            // isn't listed keeps an all-zero record.
            uint8_t* rec = &pack[recordsAt + r.id * VPK_RECORD_BYTES];
            std::u16string text = qdx_tools_Utf8ToUtf16(r.text[vi].c_str());
            // No closing zero is written; it comes from the zero-filled pack and the length limit
            // in ReadTable.
            for (size_t k = 0; k < text.size(); k++) qdx_core_PutLeU16(rec + VPK_RECORD_TEXT + 2 * k, text[k]);
            qdx_core_PutLeS32(rec + VPK_RECORD_KIND, r.clip ? VPK_KIND_CLIP : VPK_KIND_TEXT);
            // A text prompt is finished here, and its clip offset and size stay 0.
            if (!r.clip) continue;
            std::vector<uint8_t> pcm;
            // One clip that can't be spoken ends the run. The pack has not been saved at that
            // point, so no half-filled VOICEWAVE.VPK is written.
            if (!Speak(e, v, r.text[vi], &pcm)) {
                std::fprintf(stderr, "%s: %s prompt %d could not be synthesised\n", kTool, v.name, r.id);
                qdx_plat_TtsDestroy(e);
                return 1;
            }
            std::vector<uint8_t> img = WaveImage(pcm);
            // Reborrow: the vector may move when the clip is appended.
            uint32_t at = (uint32_t)pack.size();
            pack.insert(pack.end(), img.begin(), img.end());
            rec = &pack[recordsAt + r.id * VPK_RECORD_BYTES];
            qdx_core_PutLeU32(rec + VPK_RECORD_CLIP_OFFSET, at);
            // The size includes the 44-byte header: one second of sound is 32000 + 44 = 32044
            // bytes.
            qdx_core_PutLeU32(rec + VPK_RECORD_CLIP_SIZE, (uint32_t)img.size());
            clips++;
            bytes += (uint32_t)img.size();
        }
    }
    if (!WriteFile(out / "VOICEWAVE.VPK", pack, &error)) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        qdx_plat_TtsDestroy(e);
        return 1;
    }

    // The warning prompts, as the program's speech texts say them: the first voice's in
    // "Voice", each other voice's in "Voice\<voice id>" (Cantonese reads the Mandarin texts).
    static const char* kWarnings[13] = {"接近测速照相区", "前方有监控,请遵守交通规则", "前方有变道压线照相,请谨慎驾驶",
                                        "接近测速照相区", "接近测速照相区", "接近测速照相区", "前方有测速照相",
                                        "接近测速照相区", "接近测速照相区", "前方有闯红灯照相", "前方有固定测速照相",
                                        "前方有监控,请遵守交通规则", "前方有雷达测速照相,请小心驾驶"};
    // Spoken forms of 40 to 160 in steps of ten; entry d must match the number 40 + 10 * d that
    // names the file below.
    static const char* kTens[13] = {"四十", "五十", "六十", "七十", "八十", "九十", "一百", "一百一十",
                                    "一百二十", "一百三十", "一百四十", "一百五十", "一百六十"};
    // Same order as the Chinese list: entry t - 1 belongs to file T<t>, so T10 is the red light
    // camera in both.
    static const char* kEnglishWarnings[13] = {
        "approaching a speed camera zone", "camera ahead, obey the rules", "lane change camera ahead",
        "approaching a speed camera zone", "approaching a speed camera zone", "approaching a speed camera zone",
        "speed camera ahead", "approaching a speed camera zone", "approaching a speed camera zone",
        "red light camera ahead", "fixed speed camera ahead", "camera ahead, obey the rules", "radar speed camera ahead"};
    // One warning file still to be spoken. All voices are gathered in one list first, so a single
    // loop does the speaking, the writing and the error handling. The voice pointer refers to an
    // element of kVoices.
    struct Fixed {
        fs::path path;
        std::string text;
        const Voice* voice;
    };
    std::vector<Fixed> fixed;
    for (const Voice& v : kVoices) {
        bool english = v.id == VPK_VOICE_ENGLISH;
        fs::path dir = out / "Voice";
        // Compares addresses to recognise the first voice. This and the stored &v work only
        // because the loop variable is a reference into kVoices; a copy would match nothing and
        // leave the pointers dangling.
        if (&v != &kVoices[0]) dir /= std::to_string(v.id);
        for (int t = 1; t <= 13; t++) {
            char n[16];
            std::snprintf(n, sizeof n, "T%02d.WAV", t);
            fixed.push_back({dir / n, english ? kEnglishWarnings[t - 1] : kWarnings[t - 1], &v});
        }
        fixed.push_back({dir / "LIMITSPEED.WAV", english ? "speed limit" : "限速", &v});
        for (int d = 0; d < 13; d++) {
            char n[16];
            // d = 0 gives S040.WAV and d = 12 gives S160.WAV.
            std::snprintf(n, sizeof n, "S%03d.WAV", 40 + 10 * d);
            fixed.push_back({dir / n, english ? std::to_string(40 + 10 * d) + " kilometres" : std::string(kTens[d]) + "公里",
                             &v});
        }
    }
    for (const Fixed& f : fixed) {
        std::vector<uint8_t> pcm;
        // Writing is tried only after the text was spoken. An error that is still empty therefore
        // means that the speech failed, and the message is chosen by that.
        if (!Speak(e, *f.voice, f.text, &pcm) || !WriteFile(f.path, WaveImage(pcm), &error)) {
            std::fprintf(stderr, "%s: %s\n", kTool,
                         error.empty() ? ("cannot synthesise " + f.path.string()).c_str() : error.c_str());
            qdx_plat_TtsDestroy(e);
            return 1;
        }
    }
    // The remaining sounds are computed, not spoken, so the engine can go now and the last failure
    // path has nothing to release.
    qdx_plat_TtsDestroy(e);

    // Generated sounds: a falling two-tone chime, a short double beep, silence, a rising start chime.
    std::vector<uint8_t> ding, fedog, empty, start;
    PutSamples(&ding, 0.35, [](double t) { return Tone(t, 988, 6); });
    PutSamples(&ding, 0.6, [](double t) { return Tone(t, 784, 4); });
    PutSamples(&fedog, 0.1, [](double t) { return Tone(t, 1400, 10); });
    // A gap of 0.05 s of zeros keeps the two beeps apart; the whole sound lasts 0.25 s.
    PutSamples(&fedog, 0.05, [](double) { return 0.0; });
    PutSamples(&fedog, 0.1, [](double t) { return Tone(t, 1400, 10); });
    PutSamples(&empty, 0.3, [](double) { return 0.0; });
    PutSamples(&start, 0.18, [](double t) { return Tone(t, 523, 5); });
    PutSamples(&start, 0.18, [](double t) { return Tone(t, 659, 5); });
    PutSamples(&start, 0.5, [](double t) { return Tone(t, 784, 4); });
    // The chain stops at the first file that fails, so error names that one.
    if (!WriteFile(out / "Voice" / "DINGDONG.wav", WaveImage(ding), &error) ||
        !WriteFile(out / "Voice" / "FEDOG.wav", WaveImage(fedog), &error) ||
        !WriteFile(out / "empty.wav", WaveImage(empty), &error) ||
        !WriteFile(out / "wav" / "dcv1001.wav", WaveImage(start), &error)) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    std::printf("%s: VOICEWAVE.VPK with 3 voices, %u clips (%u bytes), %zu warning files, 4 generated sounds\n",
                kTool, clips, bytes, fixed.size());
    return 0;
}
