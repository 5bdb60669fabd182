// The program's side of the text-to-speech engine: the engine is opened over its resource
// file "Resource4_8.irf" in the data folder, the speaker follows the dialect, a text is
// prepared for reading (digits spelt, markup cleaned, the pinyin readings of 转 and 左
// marked, Latin letters outside those readings blanked for the Chinese dialects that cannot
// read them) and its samples are written into the current prompt buffer behind what it
// holds already.
//
// Every rewrite is bounded by its buffer and cuts before a character whose text (or markup)
// would not fit whole, so a long text is spoken shorter, never written past its buffer.
// English (dialect 2) keeps its Latin letters and digits, which its speaker reads (a "w" is a
// pause only inside the markup), and has its Chinese characters blanked instead.
#include <cstring>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "guidance/vc_internal.h"
#include "platform/qdx_plat.h"

namespace {

const char kResourceName[] = "Resource4_8.irf";
constexpr int32_t kDialectEnglish = 2;
constexpr size_t kMarkupUnits = 256;  // the rewrite buffer of the pinyin markup
constexpr size_t kMarkupCopyLimit = 250;
constexpr size_t kLatinBlankLimit = 300;

struct SynthSink {
    VoiceState* v;
    uint8_t* buffer;
    uint32_t capacity;
    uint32_t used;  // bytes of the buffer in use (header included once written)
    uint16_t format;
    bool refused;
};

int OnSamples(void* user, uint16_t formatCode, const void* samples, uint32_t bytes)
{
    auto* s = static_cast<SynthSink*>(user);
    if (s->refused) return 1;
    s->format = formatCode;
    // Samples past the buffer are not stored; synthesis is told to stop there.
    uint32_t room = s->capacity > s->used ? s->capacity - s->used : 0;
    uint32_t n = bytes < room ? bytes : room;
    n -= n % 2;
    std::memcpy(s->buffer + s->used, samples, n);
    s->used += n;
    return n < bytes ? 1 : 0;
}

size_t Length(const char16_t* t, size_t cap)
{
    size_t n = 0;
    while (n < cap && t[n]) n++;
    return n;
}

}  // namespace

int32_t qdx_vc_TtsSpeakerForDialect(int32_t dialect, int32_t speechMode)
{
    if (!speechMode) return 3;
    switch (dialect) {
    case 1: return 15;
    case 2: return 14;
    case 3: return 22;
    default: return 3;
    }
}

void qdx_vc_SetTtsSpeaker(int32_t dialect)
{
    VoiceState* v = qdx_vc_State();
    if (!v) return;
    // The speaker is set here from the argument, but the pack's voice follows the stored
    // setting: switching to clips passes 0 and must not take the clips of another language.
    qdx_vc_FollowDialect(v);
    qdx_vc_TtsSetSpeaker(qdx_vc_TtsSpeakerForDialect(dialect, qdx_vc_UsesTtsVoice()));
}

int32_t qdx_vc_TtsInit(const char* path)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !path) return -1;
    int rc = 0;
    v->tts.engine = qdx_plat_TtsCreate(path, &rc);
    if (v->tts.engine) {
        qdx_plat_TtsSetParam(v->tts.engine, QDX_TTS_PARAM_SPEED, 1);
        qdx_plat_TtsSetParam(v->tts.engine, QDX_TTS_PARAM_VOLUME, 0x7FFF);
    }
    return 1;
}

void qdx_vc_TtsSetSpeaker(int32_t speaker)
{
    VoiceState* v = qdx_vc_State();
    if (!v) return;
    v->tts.speaker = speaker;
    if (v->tts.engine) qdx_plat_TtsSetParam(v->tts.engine, QDX_TTS_PARAM_SPEAKER, v->tts.speaker);
}

int32_t qdx_vc_OpenTts(int32_t voiceChoice)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !v->ttsAvailable) return 1;
    if (v->tts.engine) {
        qdx_plat_TtsDestroy(v->tts.engine);
        v->tts.engine = nullptr;
    }
    char path[300];
    if (qdx_vc_DataPath(v->ctx, kResourceName, path, sizeof path)) qdx_vc_TtsInit(path);
    int32_t dialect = v->hostSet ? qdx_vc_Dialect(v) : voiceChoice;
    qdx_vc_SetTtsSpeaker(qdx_vc_UsesTtsVoice() ? dialect : 0);
    return 1;
}

int32_t qdx_vc_ReopenTts()
{
    VoiceState* v = qdx_vc_State();
    if (!v || !v->ttsAvailable) return 0;
    qdx_vc_CloseWaveOut(0);
    return qdx_vc_OpenTts(qdx_vc_Dialect(v));
}

void qdx_vc_TtsRelease()
{
    VoiceState* v = qdx_vc_State();
    if (!v) return;
    if (v->tts.engine) qdx_plat_TtsDestroy(v->tts.engine);
    v->tts = TtsAdapter{};
}

namespace {

// A "w" (after the first character) and a "W" of the engine's bracketed markup become the
// pause ","; with the words kept (English, whose speaker reads Latin letters) a lowercase
// "w" outside the markup is a letter of a word and stays.
void CleanSpeech(char16_t* t, bool wordsKept)
{
    if (!t) return;
    bool inBracket = false;
    for (size_t i = 0; t[i]; i++) {
        if (t[i] == u'[') inBracket = true;
        else if (t[i] == u']') inBracket = false;
        if ((t[i] == u'w' && i > 0 && (!wordsKept || inBracket)) || (t[i] == u'W' && inBracket)) t[i] = u',';
    }
    ptrdiff_t open = -1, close = -1;
    for (size_t i = 0; t[i]; i++) {
        if (t[i] == u'(') open = (ptrdiff_t)i;
        if (t[i] == u')') close = (ptrdiff_t)i;
    }
    if (open >= 0 && close > open) {
        size_t n = qdx_gd_WideLength(t);
        std::memmove(t + open, t + close + 1, (n - (size_t)close) * sizeof(char16_t));
    }
}

}  // namespace

void qdx_vc_CleanSpeechText(char16_t* t) { CleanSpeech(t, false); }

void qdx_vc_SpellDigits(char16_t* t)
{
    static const char16_t kDigits[] = u"零幺二三四五六七八九";
    if (!t) return;
    for (size_t i = 0; t[i]; i++)
        if (t[i] >= u'0' && t[i] <= u'9') t[i] = kDigits[t[i] - u'0'];
}

void qdx_vc_ReplaceByPinyinA(char16_t* t, size_t capacity)
{
    if (!t || capacity == 0) return;
    char16_t out[kMarkupUnits];
    size_t w = 0, fits = 0;  // fits: units of whole characters (with markup) within capacity
    for (size_t i = 0; t[i] && w < kMarkupCopyLimit; i++) {
        const char16_t* mark = t[i] == u'转' ? u"[=zhuan3]" : t[i] == u'左' ? u"[=zuo2]" : nullptr;
        // A character goes in only with its whole markup, and a surrogate pair only whole.
        bool pair = t[i] >= 0xD800 && t[i] < 0xDC00 && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000;
        size_t need = (pair ? 2 : 1) + (mark ? qdx_gd_WideLength(mark) : 0);
        if (w + need > kMarkupUnits - 1) break;
        out[w++] = t[i];
        if (pair) out[w++] = t[++i];
        if (mark)
            for (size_t k = 0; mark[k]; k++) out[w++] = mark[k];
        if (w <= capacity - 1) fits = w;
    }
    std::memcpy(t, out, fits * sizeof(char16_t));
    t[fits] = 0;
}

void qdx_vc_PrepareSpeechText(char16_t* t, size_t capacity, int32_t dialect)
{
    if (!t || capacity == 0) return;
    t[capacity - 1] = 0;
    CleanSpeech(t, dialect == kDialectEnglish);
    if (dialect == kDialectEnglish) {
        // The English speaker reads no Chinese: it would name each character "Chinese letter".
        for (size_t i = 0; t[i]; i++)
            if ((t[i] >= 0x3400 && t[i] <= 0x9FFF) || (t[i] >= 0xF900 && t[i] <= 0xFAFF)) t[i] = u' ';
        return;
    }
    qdx_vc_SpellDigits(t);
    qdx_vc_ReplaceByPinyinA(t, capacity);
    if (dialect != 0) {
        // A "[=pinyin]" reading is an instruction to the engine, not text: blanked, it would
        // leave a pinyin speaker the tone digits to say in place of the character.
        bool reading = false;
        for (size_t i = 0; t[i] && i < kLatinBlankLimit; i++) {
            if (t[i] == u'[' && t[i + 1] == u'=') reading = true;
            else if (t[i] == u']') reading = false;
            else if (!reading && ((t[i] >= u'A' && t[i] <= u'Z') || (t[i] >= u'a' && t[i] <= u'z'))) t[i] = u' ';
        }
    }
}

void qdx_vc_TtsWriteWaveHeader(uint8_t* b, uint32_t sampleBytes, uint16_t formatCode)
{
    uint32_t rate = (uint32_t)(formatCode & 0xFF) * 1000;
    uint16_t bits = (formatCode >> 8) == 2 ? 16 : 8;
    uint16_t align = (uint16_t)((bits + 7) / 8);
    std::memcpy(b, "RIFF", 4);
    qdx_core_PutLeU32(b + WAV_RIFF_SIZE, sampleBytes + 36);
    std::memcpy(b + 8, "WAVEfmt ", 8);
    qdx_core_PutLeU32(b + WAV_FMT_SIZE, WAV_FMT_CHUNK_BYTES);
    qdx_core_PutLeU16(b + WAV_FORMAT_TAG, 1);
    qdx_core_PutLeU16(b + WAV_CHANNELS, 1);
    qdx_core_PutLeU32(b + WAV_SAMPLE_RATE, rate);
    qdx_core_PutLeU32(b + WAV_BYTE_RATE, rate * align);
    qdx_core_PutLeU16(b + WAV_BLOCK_ALIGN, align);
    qdx_core_PutLeU16(b + WAV_BITS, bits);
    std::memcpy(b + 36, "data", 4);
    qdx_core_PutLeU32(b + WAV_DATA_SIZE, sampleBytes);
}

// Synthesises a text into the current buffer behind `used` bytes; the new used bytes.
uint32_t qdx_vc_TtsSpeakAt(const char16_t* text, uint32_t used)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !text || !v->current) return used;
    if ((!v->host.enginePresent && !v->ttsAvailable) || qdx_vc_Muted(v) || !v->tts.engine) return used;
    size_t n = Length(text, VC_TTS_TEXT_UNITS - 1);
    std::memcpy(v->tts.text, text, n * sizeof(char16_t));
    v->tts.text[n] = 0;
    // Prepared for the speaker that reads it: in clip mode that is the Mandarin one.
    qdx_vc_PrepareSpeechText(v->tts.text, VC_TTS_TEXT_UNITS, qdx_vc_UsesTtsVoice() ? qdx_vc_Dialect(v) : 0);
    if (!v->tts.text[0]) return used;
    uint32_t cap = qdx_vc_BufferCapacity(v);
    if (used != 0 && (used < WAV_HEADER_BYTES || used >= cap)) return used;
    // Behind earlier sound the samples must have its format: 16 kHz, 16-bit, mono.
    if (used != 0 && (qdx_core_GetLeU32(v->current + WAV_SAMPLE_RATE) != 16000 ||
                      qdx_core_GetLeU16(v->current + WAV_BITS) != 16 ||
                      qdx_core_GetLeU16(v->current + WAV_CHANNELS) != 1))
        return used;
    SynthSink sink{v, v->current, cap, used ? used : (uint32_t)WAV_HEADER_BYTES, 0, false};
    uint32_t start = sink.used;
    qdx_plat_TtsSynthesize(v->tts.engine, v->tts.text, OnSamples, &sink);
    uint32_t added = sink.used - start;
    if (added == 0) return used;
    if (used == 0) {
        qdx_vc_TtsWriteWaveHeader(v->current, added, sink.format);
    } else {
        qdx_core_PutLeU32(v->current + WAV_RIFF_SIZE, qdx_core_GetLeU32(v->current + WAV_RIFF_SIZE) + added);
        qdx_core_PutLeU32(v->current + WAV_DATA_SIZE, qdx_core_GetLeU32(v->current + WAV_DATA_SIZE) + added);
    }
    return sink.used;
}

uint32_t qdx_vc_SynthesizeText()
{
    VoiceState* v = qdx_vc_State();
    if (!v || !v->current) return 0;
    char16_t text[VC_TTS_TEXT_UNITS];
    size_t n = 0;
    uint32_t cap = qdx_vc_BufferCapacity(v);
    for (; n < VC_TTS_TEXT_UNITS - 1 && 2 * n + 1 < cap; n++) {
        text[n] = (char16_t)qdx_core_GetLeU16(v->current + 2 * n);
        if (!text[n]) break;
    }
    text[n] = 0;
    std::memset(v->current, 0, cap);
    return text[0] ? qdx_vc_TtsSpeakAt(text, 0) : 0;
}

uint32_t qdx_vc_SynthesizeIntoBuffer(const char16_t* text)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !v->current) return 0;
    std::memset(v->current, 0, qdx_vc_BufferCapacity(v));
    return text && text[0] ? qdx_vc_TtsSpeakAt(text, 0) : 0;
}
