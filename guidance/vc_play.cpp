// Speaking and playing: the priority claim, the speak entries that fill a prompt buffer
// from clips and synthesised text, the lead-in, and the three output paths (sound from
// memory, wave-out once, the kept-open "double" device).
//
// In speech mode the texts and clips of one prompt are assembled into one buffer in their
// order and played once, so that the parts of a prompt never cut each other off. The double
// device plays each prompt for its own length: a short prompt no longer holds the device for
// a whole buffer of silence. The wave-out-once path plays on a thread of its own from a copy
// of the samples: a window's sound device would otherwise hold the user-interface thread
// while it takes the prompt, and the next prompt stops that thread within one block.
#include <cstring>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "gfx/gfx.h"
#include "guidance/vc_internal.h"
#include "platform/qdx_plat.h"

uint32_t qdx_vc_TtsSpeakAt(const char16_t* text, uint32_t used);
void qdx_vc_TtsRelease();

namespace {

bool Contains(const char16_t* t, const char16_t* part)
{
    size_t n = qdx_gd_WideLength(part), len = qdx_gd_WideLength(t);
    for (size_t i = 0; i + n <= len; i++)
        if (std::memcmp(t + i, part, n * sizeof(char16_t)) == 0) return true;
    return false;
}

// The prompt id a value stands for: the id itself, the id of a prompt record whose text it
// is, or 0 for another text.
int32_t PromptIdOf(const VoiceState* v, VoiceValue x)
{
    if (!qdx_vc_IsText(x)) return (int32_t)x;
    const char16_t* t = qdx_vc_ValueText(x);
    for (uint32_t i = 0; i < VPK_PROMPTS; i++)
        if (t == v->prompts[i].text) return (int32_t)i;
    return 0;
}

QdxWaveFormat FormatOf(const uint8_t* b)
{
    QdxWaveFormat f{};
    f.channels = qdx_core_GetLeU16(b + WAV_CHANNELS);
    f.sampleRate = qdx_core_GetLeU32(b + WAV_SAMPLE_RATE);
    f.bitsPerSample = qdx_core_GetLeU16(b + WAV_BITS);
    return f;
}

uint32_t CapacityOf(VoiceState* v, const uint8_t* b)
{
    return b == v->waveFile ? (uint32_t)sizeof v->waveFile : qdx_vc_BufferCapacity(v);
}

void CloseDouble(VoiceState* v)
{
    if (!v->doubleOut) return;
    qdx_plat_WaveOutReset(v->doubleOut);
    qdx_plat_WaveOutClose(v->doubleOut);
    v->doubleOut = nullptr;
}

uint32_t OncePlayerThread(void* arg)
{
    auto* p = static_cast<OncePlayer*>(arg);
    int rc = 0;
    QdxWaveOut* out = qdx_plat_WaveOutOpen(&p->format, &rc);
    if (!out) return 0;
    // Written in blocks and waited for with the stop looked at, so that a stop is heard
    // within a block and the joining thread never waits for the sound to end.
    constexpr uint32_t kBlock = 4096;
    for (uint32_t at = 0; at < p->bytes && !p->stop.load(); at += kBlock) {
        // The device's own wait for room does not look at the stop: it is kept short.
        while (!p->stop.load() && qdx_plat_WaveOutPendingMs(out) > 200) qdx_plat_Sleep(10);
        if (p->stop.load()) break;
        uint32_t n = p->bytes - at < kBlock ? p->bytes - at : kBlock;
        if (qdx_plat_WaveOutWrite(out, p->samples + at, n) != QDX_AUDIO_OK) break;
    }
    while (!p->stop.load() && qdx_plat_WaveOutPendingMs(out) > 0) qdx_plat_Sleep(10);
    if (p->stop.load()) qdx_plat_WaveOutReset(out);
    qdx_plat_WaveOutClose(out);
    return 0;
}

void StopOnce(VoiceState* v)
{
    OncePlayer& p = v->once;
    if (!p.thread) return;
    p.stop.store(true);
    qdx_plat_ThreadJoin(p.thread, QDX_INFINITE, nullptr);
    qdx_plat_ThreadClose(p.thread);
    p.thread = nullptr;
}

void CloseOnceDirect(VoiceState* v)
{
    if (!v->onceOut) return;
    qdx_plat_WaveOutReset(v->onceOut);
    qdx_plat_WaveOutClose(v->onceOut);
    v->onceOut = nullptr;
}

void CloseOnce(VoiceState* v)
{
    StopOnce(v);
    CloseOnceDirect(v);
}

// One prompt on a device opened for it, which cuts the one before. The samples are copied,
// so the buffer may be filled again at once; where no thread can be had the device is fed
// from here and stays open until the next prompt.
void qdx_vc_WaveOutPlayOnce(VoiceState* v, const uint8_t* b, uint32_t data)
{
    CloseOnce(v);
    OncePlayer& p = v->once;
    if (!p.samples) p.samples = static_cast<uint8_t*>(qdx_plat_BigAlloc(VC_ONCE_PLAYER_BYTES));
    QdxWaveFormat f = FormatOf(b);
    if (p.samples) {
        p.format = f;
        p.bytes = data < VC_ONCE_PLAYER_BYTES ? data : VC_ONCE_PLAYER_BYTES;
        std::memcpy(p.samples, b + WAV_HEADER_BYTES, p.bytes);
        p.stop.store(false);
        p.thread = qdx_plat_ThreadCreate(OncePlayerThread, &p);
        if (p.thread) return;
    }
    int rc = 0;
    v->onceOut = qdx_plat_WaveOutOpen(&f, &rc);
    if (v->onceOut) qdx_plat_WaveOutWrite(v->onceOut, b + WAV_HEADER_BYTES, data);
}

// The kept-open device: reopened only for another sample format; each prompt resets what
// is queued and writes its own samples.
void qdx_vc_WaveOutPlayDouble(VoiceState* v, const uint8_t* b, uint32_t data)
{
    QdxWaveFormat f = FormatOf(b);
    uint16_t key[3] = {f.channels, (uint16_t)(f.sampleRate / 10), f.bitsPerSample};
    if (v->doubleOut && std::memcmp(key, v->doubleFormat, sizeof key) != 0) CloseDouble(v);
    if (!v->doubleOut) {
        int rc = 0;
        v->doubleOut = qdx_plat_WaveOutOpen(&f, &rc);
        std::memcpy(v->doubleFormat, key, sizeof key);
    }
    if (!v->doubleOut) return;
    qdx_plat_WaveOutReset(v->doubleOut);
    qdx_plat_WaveOutWrite(v->doubleOut, b + WAV_HEADER_BYTES, data);
}

// Sound from memory plays on its own thread; without the drawing port (tools, tests) the
// wave-out path stands in.
void PlayMemory(VoiceState* v, const uint8_t* b, uint32_t length, uint32_t data)
{
    if (!qdx_gfx_PlayWaveMemory(b, length)) qdx_vc_WaveOutPlayOnce(v, b, data);
}

// Plays the program folder's wave file NAME through its own wave-out device and returns when
// it has played out, reading at most CAPACITY bytes of it into IMAGE.
void qdx_vc_PlaySoundFile(VoiceState* v, const char* name, uint8_t* image, size_t capacity)
{
    char path[300];
    if (!qdx_vc_DataPath(v->ctx, name, path, sizeof path)) return;
    int64_t n = qdx_plat_ReadFileBytes(path, image, capacity);
    if (n < (int64_t)WAV_HEADER_BYTES) return;
    int64_t data = qdx_vc_CheckWaveHeader(image, (uint32_t)n);
    if (data <= 0) return;
    QdxWaveFormat f = FormatOf(image);
    int rc = 0;
    QdxWaveOut* out = qdx_plat_WaveOutOpen(&f, &rc);
    if (!out) return;
    qdx_plat_WaveOutWrite(out, image + WAV_HEADER_BYTES, (size_t)data);
    qdx_plat_WaveOutClose(out);  // plays it out first
}

void qdx_vc_PlayLeadInWave(VoiceState* v)
{
    static_assert(sizeof(VoiceState::waveFile) >= 4096, "room for the lead-in file");
    uint8_t image[4096];
    qdx_vc_PlaySoundFile(v, "empty.wav", image, sizeof image);  // synchronous: the lead-in ends first
}

}  // namespace

// ---- priorities ----

void qdx_vc_SetPromptKind(int16_t kind)
{
    if (VoiceState* v = qdx_vc_State()) v->kind = kind;
}
int16_t qdx_vc_GetPromptKind()
{
    VoiceState* v = qdx_vc_State();
    return v ? v->kind : 0;
}
void qdx_vc_SetPromptPriority(int32_t level)
{
    if (VoiceState* v = qdx_vc_State()) v->level = level;
}
int32_t qdx_vc_GetPromptPriority()
{
    VoiceState* v = qdx_vc_State();
    return v ? v->level : 10;
}

int32_t qdx_vc_IsPromptPlaying()
{
    VoiceState* v = qdx_vc_State();
    if (!v || v->playing.load() != 1) return 0;
    uint32_t start = v->startTick.load();
    if (start == 0) return 0;
    return (int32_t)(qdx_plat_GetTickCount() - start) < v->playLength.load() ? 1 : 0;
}

int32_t qdx_vc_RatePromptPriority(int32_t count, const VoiceValue* values)
{
    VoiceState* v = qdx_vc_State();
    if (v && v->kind == 1) {
        v->kind = 0;
        return 5;
    }
    for (int32_t i = 0; values && i < count; i++) {
        VoiceValue x = values[i];
        if (x == VC_EMPTY) continue;
        if (!qdx_vc_IsText(x)) {
            if (x == GD_PROMPT_FAR) return 7;
            if (x == 162 || x == 163) return 4;
            continue;
        }
        if (count != 1) continue;
        const char16_t* t = qdx_vc_ValueText(x);
        if (Contains(t, u"听到下一条语音提示")) return 7;
        if (Contains(t, u"您已超速") || Contains(t, u"您已严重超速")) return 4;
    }
    return 1;
}

int32_t qdx_vc_ClaimPromptPriority(int32_t count, const VoiceValue* values)
{
    VoiceState* v = qdx_vc_State();
    if (!v) return 0;
    int32_t rate = qdx_vc_RatePromptPriority(count, values);
    if (qdx_vc_IsPromptPlaying() && rate > v->level) return 0;
    v->level = rate;
    return 1;
}

// ---- buffers ----

uint8_t* qdx_vc_SwapPromptBuffer()
{
    VoiceState* v = qdx_vc_State();
    if (!v) return nullptr;
    v->current = qdx_vc_HostBuffer(v, v->nextIndex);
    if (v->current) std::memset(v->current, 0, qdx_vc_BufferCapacity(v));
    v->nextIndex = (int16_t)((v->nextIndex + 1) % 2);
    return v->current;
}

uint8_t* qdx_vc_CurrentPromptBuffer()
{
    VoiceState* v = qdx_vc_State();
    return v ? v->current : nullptr;
}

// Takes the buffer of the next index as the current one and clears it (the index moves on
// when the buffer is played).
static uint8_t* TakeNext(VoiceState* v)
{
    v->current = qdx_vc_HostBuffer(v, v->nextIndex);
    if (v->current) std::memset(v->current, 0, qdx_vc_BufferCapacity(v));
    return v->current;
}

uint32_t qdx_vc_PrependSilence(uint8_t* b, uint32_t capacity, uint32_t silence)
{
    if (!b || capacity < WAV_HEADER_BYTES) return 0;
    int64_t data = qdx_vc_CheckWaveHeader(b, capacity);
    if (data < 0) return 0;
    uint32_t room = capacity - WAV_HEADER_BYTES - (uint32_t)data;
    uint32_t gap = silence < room ? silence : room;
    gap -= gap % 4;  // whole frames of any format we play
    std::memmove(b + WAV_HEADER_BYTES + gap, b + WAV_HEADER_BYTES, (size_t)data);
    std::memset(b + WAV_HEADER_BYTES, 0, gap);
    qdx_core_PutLeU32(b + WAV_DATA_SIZE, (uint32_t)data + gap);
    qdx_core_PutLeU32(b + WAV_RIFF_SIZE, (uint32_t)data + gap + 36);
    return WAV_HEADER_BYTES + (uint32_t)data + gap;
}

void qdx_vc_PlayPromptBuffer(uint8_t* b, int32_t advance, int32_t id, uint32_t length)
{
    VoiceState* v = qdx_vc_State();
    if (!v) return;
    int64_t data = b && length >= WAV_HEADER_BYTES ? qdx_vc_CheckWaveHeader(b, length) : -1;
    if (id > 0 && length > 0 && data > 0) {
        int32_t mode = v->host.outputMode;
        if (v->host.leadInMode == 2) {
            length = qdx_vc_PrependSilence(b, CapacityOf(v, b), mode == 2 ? 5120 : 20480);
            data = qdx_core_GetLeU32(b + WAV_DATA_SIZE);
        }
        uint32_t rate = qdx_core_GetLeU32(b + WAV_SAMPLE_RATE);
        if (id != VC_WAVE_FILE_ID) {
            v->startTick.store(qdx_plat_GetTickCount() | 1u);
            v->playLength.store(rate ? (int32_t)((uint64_t)data * 500 / rate) : 0);
            if (v->host.promptStarted) v->host.promptStarted((uint32_t)data, rate);
            v->playing.store(1);
            if (v->host.leadInMode == 1) qdx_vc_PlayLeadInWave(v);
        }
        bool wave = id == VC_WAVE_FILE_ID;
        switch (mode) {
        case 0:
            if (wave) qdx_vc_WaveOutPlayOnce(v, b, (uint32_t)data);
            else PlayMemory(v, b, length, (uint32_t)data);
            break;
        case 1:
            if (wave) PlayMemory(v, b, length, (uint32_t)data);
            else qdx_vc_WaveOutPlayOnce(v, b, (uint32_t)data);
            break;
        case 2:
            // Wave files (the alert sounds) go the other way, so that they sound over a prompt.
            if (wave) PlayMemory(v, b, length, (uint32_t)data);
            else qdx_vc_WaveOutPlayDouble(v, b, (uint32_t)data);
            break;
        default:
            break;
        }
        if (v->playHook) v->playHook(b, length, id, v->level, v->playUser);
    }
    if (advance == 1) v->nextIndex = (int16_t)((v->nextIndex + 1) % 2);
}

// ---- speaking ----

void qdx_vc_SpeakPrompt(int32_t count, const VoiceValue* values)
{
    VoiceState* v = qdx_vc_State();
    if (!v || count < 1 || !values) return;
    if (!qdx_vc_ClaimPromptPriority(count, values)) return;
    qdx_vc_FollowDialect(v);
    v->lastPrompt = PromptIdOf(v, values[0]);
    v->spoken++;
    if (!TakeNext(v)) {
        qdx_vc_PlayPromptBuffer(nullptr, 1, count, 0);
        return;
    }
    uint32_t used = 0;
    if (!qdx_vc_UsesTtsVoice()) {
        for (int32_t i = 0; i < count; i++)
            if (values[i] >= 0 && !qdx_vc_IsText(values[i])) used = qdx_vc_AppendVoiceClip((int32_t)values[i], used);
        qdx_vc_PlayPromptBuffer(v->current, 1, count, used);
        return;
    }
    // Speech: texts are collected until a clip comes, then spoken in front of it.
    char16_t* text = v->tts.work;
    size_t held = 0;
    text[0] = 0;
    for (int32_t i = 0; i < count; i++) {
        VoiceValue x = values[i];
        if (x == VC_EMPTY) continue;
        if (qdx_vc_IsText(x)) {
            const char16_t* t = qdx_vc_ValueText(x);
            for (size_t k = 0; t[k] && held < VC_TTS_TEXT_UNITS - 1; k++) text[held++] = t[k];
            text[held] = 0;
            continue;
        }
        if (held) used = qdx_vc_TtsSpeakAt(text, used);
        held = 0;
        text[0] = 0;
        if (x >= 0) used = qdx_vc_AppendVoiceClip((int32_t)x, used);
    }
    if (held) used = qdx_vc_TtsSpeakAt(text, used);
    qdx_vc_PlayPromptBuffer(v->current, 1, count, used);
}

void qdx_vc_SpeakTexts(int32_t count, const VoiceValue* values)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !TakeNext(v)) return;
    char16_t* text = v->tts.work;
    size_t held = 0;
    for (int32_t i = 0; values && i < count; i++) {
        if (!qdx_vc_IsText(values[i])) continue;
        const char16_t* t = qdx_vc_ValueText(values[i]);
        for (size_t k = 0; t[k] && held < VC_TTS_TEXT_UNITS - 1; k++) text[held++] = t[k];
    }
    text[held] = 0;
    v->lastPrompt = 0;
    v->spoken++;
    uint32_t used = held ? qdx_vc_TtsSpeakAt(text, 0) : 0;
    qdx_vc_PlayPromptBuffer(v->current, 1, 1, used);
}

void qdx_vc_SpeakText(const char16_t* text)
{
    VoiceValue x = qdx_vc_TextValue(text);
    if (!text) return;
    qdx_vc_SpeakTexts(1, &x);
}

void qdx_vc_SpeakTextIfIdle(int32_t count, const VoiceValue* texts)
{
    VoiceState* v = qdx_vc_State();
    if (!v) return;
    if (qdx_vc_IsPromptPlaying() && v->level < 5) return;
    v->level = 5;
    qdx_vc_SpeakTexts(count, texts);
}

void qdx_vc_SpeakTextDeferred(int32_t announce, int32_t count, const VoiceValue* texts, int32_t viewChanged)
{
    VoiceState* v = qdx_vc_State();
    if (!v) return;
    if (announce == 0 && !v->deferred) return;
    if (!viewChanged) return;
    if (qdx_vc_IsPromptPlaying() && v->level < 3) {
        if (announce == 1 && count > 0 && texts && qdx_vc_IsText(texts[0])) {
            qdx_gd_WideCopy(v->deferredText, sizeof v->deferredText / sizeof(char16_t), qdx_vc_ValueText(texts[0]));
            v->deferred = 1;
        }
        return;
    }
    if (announce != 0) {
        v->level = 3;
        qdx_vc_SpeakTexts(count, texts);
    } else if (v->deferred) {
        v->level = 3;
        VoiceValue x = qdx_vc_TextValue(v->deferredText);
        qdx_vc_SpeakTexts(1, &x);
    }
    v->deferred = 0;
}

void qdx_vc_PlayWaveFile(const char* path)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !path) return;
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return;
    std::memset(v->waveFile, 0, WAV_HEADER_BYTES + VC_WAVE_FILE_MAX);
    int32_t n = qdx_plat_FileRead(f, v->waveFile, VC_WAVE_FILE_MAX);
    qdx_plat_FileClose(f);
    if (n < (int32_t)WAV_HEADER_BYTES) return;
    // A file longer than the buffer plays cut: its header is made to say so.
    uint32_t data = qdx_core_GetLeU32(v->waveFile + WAV_DATA_SIZE);
    if (data > (uint32_t)n - WAV_HEADER_BYTES) {
        qdx_core_PutLeU32(v->waveFile + WAV_DATA_SIZE, (uint32_t)n - WAV_HEADER_BYTES);
        qdx_core_PutLeU32(v->waveFile + WAV_RIFF_SIZE, (uint32_t)n - 8);
    }
    qdx_vc_PlayPromptBuffer(v->waveFile, 0, VC_WAVE_FILE_ID, (uint32_t)n);
}

void qdx_vc_PlayStartupSound()
{
    VoiceState* v = qdx_vc_State();
    if (!v) return;
    uint8_t image[WAV_HEADER_BYTES + 65536];
    qdx_vc_PlaySoundFile(v, "wav\\dcv1001.wav", image, sizeof image);
}

int32_t qdx_vc_CloseWaveOut(int32_t full)
{
    VoiceState* v = qdx_vc_State();
    if (!v) return 0;
    if (v->ttsAvailable) qdx_vc_TtsRelease();
    if (full == 1) {
        CloseOnce(v);
        if (v->once.samples) qdx_plat_BigFree(v->once.samples);
        v->once.samples = nullptr;
        CloseDouble(v);
        if (v->pack) {
            qdx_plat_FileClose(v->pack);
            v->pack = nullptr;
        }
    }
    return 0;
}

int32_t qdx_vc_ReleaseVoiceHook(int32_t value) { return value; }

bool qdx_vc_OncePlayerRunning()
{
    VoiceState* v = qdx_vc_State();
    return v && v->once.thread && qdx_plat_ThreadIsRunning(v->once.thread);
}
