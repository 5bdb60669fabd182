// Sound and the wait cursor of the port layer. A wave image is played on a thread of its
// own through the platform's wave output, block by block so that a new sound or a stop is
// heard within one block.
#include "gfx/gfx_internal.h"
#include "base/qdx_bytes.h"
#include "platform/qdx_plat.h"

#include <atomic>
#include <cstring>
#include <vector>

struct GfxSound {
    QdxThread* thread;
    std::atomic<bool> stop;
    std::atomic<bool> playing;
    QdxWaveFormat format;
    std::vector<uint8_t> pcm;
};

namespace {

constexpr size_t kBlockBytes = 4096;

// The PCM format and samples of a RIFF/WAVE image. Chunks are walked with their sizes
// checked against the image, so a damaged header cannot point outside it.
bool ParseWave(const uint8_t* image, size_t size, QdxWaveFormat* fmt, const uint8_t** data, size_t* dataBytes)
{
    if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    uint32_t riff = qdx_core_GetLeU32(image + 4);
    size_t end = riff >= size - 8 ? size : (size_t)riff + 8;  // a short image plays what it has
    bool haveFmt = false;
    size_t at = 12;
    while (at + 8 <= end) {
        const uint8_t* c = image + at;
        size_t len = qdx_core_GetLeU32(c + 4);
        size_t body = at + 8;
        size_t avail = end - body;
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (len < 16 || len > avail) return false;
            if (qdx_core_GetLeU16(c + 8) != 1) return false;  // PCM only
            fmt->channels = qdx_core_GetLeU16(c + 10);
            fmt->sampleRate = qdx_core_GetLeU32(c + 12);
            fmt->bitsPerSample = qdx_core_GetLeU16(c + 22);
            haveFmt = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!haveFmt) return false;
            *data = image + body;
            *dataBytes = len > avail ? avail : len;
            return true;
        }
        if (len > avail) return false;
        at = body + len + (len & 1);
    }
    return false;
}

uint32_t PlayThread(void* arg)
{
    auto* s = static_cast<GfxSound*>(arg);
    int rc = 0;
    QdxWaveOut* out = qdx_plat_WaveOutOpen(&s->format, &rc);
    if (out) {
        for (size_t at = 0; at < s->pcm.size() && !s->stop.load(); at += kBlockBytes) {
            size_t n = s->pcm.size() - at < kBlockBytes ? s->pcm.size() - at : kBlockBytes;
            if (qdx_plat_WaveOutWrite(out, s->pcm.data() + at, n) != QDX_AUDIO_OK) break;
        }
        if (s->stop.load()) qdx_plat_WaveOutReset(out);
        qdx_plat_WaveOutClose(out);
    }
    s->playing.store(false);
    return 0;
}

}  // namespace

void qdx_gfx_StopWave()
{
    GfxPort* p = qdx_gfx_Port();
    if (!p || !p->sound || !p->sound->thread) return;
    p->sound->stop.store(true);
    qdx_plat_ThreadJoin(p->sound->thread, QDX_INFINITE, nullptr);
    qdx_plat_ThreadClose(p->sound->thread);
    p->sound->thread = nullptr;
}

bool qdx_gfx_PlayWaveMemory(const uint8_t* image, size_t size)
{
    GfxPort* p = qdx_gfx_Port();
    if (!p) return false;
    qdx_gfx_StopWave();
    if (!image) return true;
    QdxWaveFormat fmt{};
    const uint8_t* data = nullptr;
    size_t bytes = 0;
    if (!ParseWave(image, size, &fmt, &data, &bytes)) return false;
    if (!p->sound) p->sound = new GfxSound{};
    GfxSound* s = p->sound;
    s->format = fmt;
    s->pcm.assign(data, data + bytes);
    s->stop.store(false);
    s->playing.store(true);
    s->thread = qdx_plat_ThreadCreate(PlayThread, s);
    if (!s->thread) s->playing.store(false);
    return s->thread != nullptr;
}

bool qdx_gfx_IsWavePlaying()
{
    GfxPort* p = qdx_gfx_Port();
    return p && p->sound && p->sound->playing.load();
}

void gfx_ReleaseSound(GfxPort* p)
{
    qdx_gfx_StopWave();
    delete p->sound;
    p->sound = nullptr;
}

void qdx_gfx_SetWaveVolume(uint32_t volume) { qdx_plat_WaveOutSetVolume(volume); }

uint32_t qdx_gfx_GetWaveVolume() { return qdx_plat_WaveOutGetNumDevs() > 0 ? qdx_plat_WaveOutGetVolume() : 0; }

void qdx_gfx_ShowWaitCursor()
{
    if (GfxPort* p = qdx_gfx_Port()) p->waitCursor = true;
    qdx_plat_SetWaitCursor(true);
}

void qdx_gfx_HideCursor()
{
    if (GfxPort* p = qdx_gfx_Port()) p->waitCursor = false;
    qdx_plat_SetWaitCursor(false);
}
