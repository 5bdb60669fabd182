// The text-to-speech engine over espeak-ng. espeak-ng keeps its state in the library, so
// there is one engine per process; the library is set up with the first engine and kept
// until the process ends. It synthesises at its own rate (22,050 Hz); the samples are
// resampled here to 16 kHz so that spoken prompts share one format with the voice pack's
// clips.
//
// Mandarin is read by espeak-ng's "cmn-latn-pinyin" voice, which reads Chinese characters
// and also pinyin syllables with tone digits; that is what the "[=pinyin]" markup becomes.
#include "platform/plat_tts.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/plat_file.h"
#include "platform/plat_thread.h"

namespace {

constexpr int kSpeakers = 16;
constexpr uint32_t kOutRate = 16000;

struct SpeakerVoice {
    int32_t speaker;
    char voice[64];
    bool missingReported;
};

}  // namespace

struct QdxTtsEngine {
    SpeakerVoice voices[kSpeakers];
    int voiceCount;
    int32_t speaker;
    int32_t volume;        // 0..0x7FFF
    int32_t selected;      // speaker whose voice espeak-ng has set, -1 none
    int engineRate;
    std::vector<int16_t> raw;  // samples of one text at the engine's rate
};

namespace {

std::mutex g_ttsLock;
QdxTtsEngine* g_engine = nullptr;  // espeak-ng is one per process
bool g_espeakReady = false;

int OnSynth(short* wav, int count, espeak_EVENT* events)
{
    auto* e = static_cast<QdxTtsEngine*>(events ? events->user_data : nullptr);
    if (e && wav && count > 0) e->raw.insert(e->raw.end(), wav, wav + count);
    return 0;
}

void AppendUtf8(std::string* out, uint32_t c)
{
    if (c < 0x80) {
        out->push_back((char)c);
    } else if (c < 0x800) {
        out->push_back((char)(0xC0 | (c >> 6)));
        out->push_back((char)(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back((char)(0xE0 | (c >> 12)));
        out->push_back((char)(0x80 | ((c >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (c & 0x3F)));
    } else {
        out->push_back((char)(0xF0 | (c >> 18)));
        out->push_back((char)(0x80 | ((c >> 12) & 0x3F)));
        out->push_back((char)(0x80 | ((c >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (c & 0x3F)));
    }
}

// Reads "SPEAKER VOICE" lines; the count of speakers named.
int ReadResource(const char* path, QdxTtsEngine* e)
{
    char text[4096];
    int64_t n = qdx_plat_ReadFileBytes(path, text, sizeof text - 1);
    if (n <= 0) return 0;
    text[n] = 0;
    e->voiceCount = 0;
    char* save = nullptr;
    for (char* line = strtok_r(text, "\r\n", &save); line; line = strtok_r(nullptr, "\r\n", &save)) {
        if (char* hash = std::strchr(line, '#')) *hash = 0;
        int speaker = 0;
        char voice[64];
        if (std::sscanf(line, "%d %63s", &speaker, voice) != 2 || e->voiceCount >= kSpeakers) continue;
        SpeakerVoice& v = e->voices[e->voiceCount++];
        v.speaker = speaker;
        std::snprintf(v.voice, sizeof v.voice, "%s", voice);
        v.missingReported = false;
    }
    return e->voiceCount;
}

SpeakerVoice* Find(QdxTtsEngine* e, int32_t speaker)
{
    for (int i = 0; i < e->voiceCount; i++)
        if (e->voices[i].speaker == speaker) return &e->voices[i];
    return nullptr;
}

bool ReadsPinyin(const SpeakerVoice* v) { return v && std::strncmp(v->voice, "cmn", 3) == 0; }

}  // namespace

std::string qdx_plat_TtsRewriteMarkup(const char16_t* text, bool pinyinVoice)
{
    std::string out;
    if (!text) return out;
    // Code points first, so that a character with its markup is one unit of the rewrite.
    std::vector<uint32_t> cps;
    for (size_t i = 0; text[i]; i++) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            i++;
        }
        cps.push_back(c);
    }
    for (size_t i = 0; i < cps.size(); i++) {
        uint32_t c = cps[i];
        if (c == '[') {
            size_t close = i + 1;
            while (close < cps.size() && cps[close] != ']') close++;
            if (close >= cps.size()) break;  // markup that never closes ends the text
            bool reading = close > i + 1 && cps[i + 1] == '=';
            if (!reading) {
                for (size_t k = i + 1; k < close; k++) AppendUtf8(&out, cps[k]);
            }
            i = close;
            continue;
        }
        // A character followed by its reading: the syllable in its place for a pinyin voice.
        if (pinyinVoice && i + 2 < cps.size() && cps[i + 1] == '[' && cps[i + 2] == '=') {
            size_t close = i + 3;
            while (close < cps.size() && cps[close] != ']') close++;
            if (close < cps.size() && close > i + 3) {
                out.push_back(' ');
                for (size_t k = i + 3; k < close; k++) AppendUtf8(&out, cps[k]);
                out.push_back(' ');
                i = close;
                continue;
            }
        }
        AppendUtf8(&out, c);
    }
    return out;
}

QdxTtsEngine* qdx_plat_TtsCreate(const char* resourcePath, int* result)
{
    int dummy;
    if (!result) result = &dummy;
    std::lock_guard<std::mutex> g(g_ttsLock);
    if (g_engine || !resourcePath) {
        *result = QDX_TTS_ERR_ARG;
        return nullptr;
    }
    auto* e = new QdxTtsEngine{};
    e->selected = -1;
    e->volume = 0x7FFF;
    if (ReadResource(resourcePath, e) == 0) {
        qdx_plat_DebugPrint("text-to-speech: resource %s is missing or names no speaker", resourcePath);
        delete e;
        *result = QDX_TTS_ERR_RESOURCE;
        return nullptr;
    }
    // espeak-ng is set up once per process and kept: after its clean-up a second set-up
    // leaves the next clean-up waiting for a thread that never ends.
    if (!g_espeakReady) {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        if (espeak_ng_Initialize(&context) != ENS_OK ||
            espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) {
            espeak_ng_ClearErrorContext(&context);
            qdx_plat_DebugPrint("text-to-speech: espeak-ng could not be initialised (is espeak-ng-data installed?)");
            delete e;
            *result = QDX_TTS_ERR_ENGINE;
            return nullptr;
        }
        espeak_SetSynthCallback(OnSynth);
        g_espeakReady = true;
    }
    e->engineRate = espeak_ng_GetSampleRate();
    e->speaker = e->voices[0].speaker;
    g_engine = e;
    *result = QDX_TTS_OK;
    return e;
}

int qdx_plat_TtsSetParam(QdxTtsEngine* e, uint32_t id, int32_t value)
{
    if (!e) return QDX_TTS_ERR_ARG;
    if (id == QDX_TTS_PARAM_SPEAKER) e->speaker = value;
    if (id == QDX_TTS_PARAM_VOLUME) e->volume = value < 0 ? 0 : value > 0x7FFF ? 0x7FFF : value;
    return QDX_TTS_OK;
}

int qdx_plat_TtsSpeakerReadsPinyin(QdxTtsEngine* e, int32_t speaker)
{
    SpeakerVoice* v = e ? Find(e, speaker) : nullptr;
    return v ? (ReadsPinyin(v) ? 1 : 0) : -1;
}

int qdx_plat_TtsSynthesize(QdxTtsEngine* e, const char16_t* text, QdxTtsOutput out, void* user)
{
    if (!e || !text || !out) return QDX_TTS_ERR_ARG;
    std::lock_guard<std::mutex> g(g_ttsLock);
    SpeakerVoice* v = Find(e, e->speaker);
    if (!v) {
        qdx_plat_DebugPrint("text-to-speech: speaker %d is not in the resource; speech stays silent", (int)e->speaker);
        return QDX_TTS_ERR_VOICE;
    }
    if (e->selected != e->speaker) {
        if (espeak_ng_SetVoiceByName(v->voice) != ENS_OK) {
            if (!v->missingReported)
                qdx_plat_DebugPrint("text-to-speech: voice '%s' of speaker %d is not installed; speech stays silent",
                                    v->voice, (int)v->speaker);
            v->missingReported = true;
            e->selected = -1;
            return QDX_TTS_ERR_VOICE;
        }
        e->selected = e->speaker;
    }
    std::string utf8 = qdx_plat_TtsRewriteMarkup(text, ReadsPinyin(v));
    if (utf8.empty()) return QDX_TTS_OK;
    e->raw.clear();
    espeak_ng_SetParameter(espeakVOLUME, 100 * e->volume / 0x7FFF, 0);
    espeak_ng_Synthesize(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE,
                         nullptr, e);
    if (e->raw.empty() || e->engineRate <= 0) return QDX_TTS_OK;
    // Linear resampling to 16 kHz, handed out in pieces of about a tenth of a second.
    uint64_t outCount = (uint64_t)e->raw.size() * kOutRate / (uint32_t)e->engineRate;
    int16_t piece[1600];
    size_t k = 0;
    for (uint64_t i = 0; i < outCount; i++) {
        double pos = (double)i * e->engineRate / kOutRate;
        size_t a = (size_t)pos;
        double f = pos - (double)a;
        int32_t s0 = e->raw[a], s1 = a + 1 < e->raw.size() ? e->raw[a + 1] : s0;
        piece[k++] = (int16_t)(s0 + (s1 - s0) * f);
        if (k == 1600 || i + 1 == outCount) {
            if (out(user, QDX_TTS_FORMAT_CODE, piece, (uint32_t)(k * 2)) != 0) break;
            k = 0;
        }
    }
    e->raw.clear();
    return QDX_TTS_OK;
}

void qdx_plat_TtsDestroy(QdxTtsEngine* e)
{
    if (!e) return;
    std::lock_guard<std::mutex> g(g_ttsLock);
    if (g_engine == e) g_engine = nullptr;
    delete e;
}
