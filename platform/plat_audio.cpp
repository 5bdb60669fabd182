// Wave output over three sinks. The volume is applied to the samples here, the same way for
// every sink, so that a recorded file sounds as the device would have played it.
#include "platform/plat_audio.h"

#include "platform/plat_internal.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#ifdef QDX_HAVE_SDL2
#include <SDL.h>
#endif

struct QdxWaveOut {
    QdxAudioSink sink;
    QdxWaveFormat format;
    uint32_t frameBytes;
    std::FILE* file;        // file sink
    uint64_t dataBytes;     // file sink: PCM bytes written so far
    uint32_t device;        // SDL audio device id
    std::vector<uint8_t> scaled;
};

namespace {

std::mutex g_lock;
QdxAudioSink g_sink = QDX_AUDIO_SINK_AUTO;
std::string g_filePath;
std::atomic<uint32_t> g_volume{0xFFFFFFFFu};
unsigned g_framesWaveCount = 0;  // numbered waves of a headless run with a frames folder

// The device should hold no more than this much sound ahead of the player.
constexpr uint32_t kQueueAheadMs = 250;

void PutLe16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v)
{
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}

// The 44-byte header of a PCM WAV file holding dataBytes of samples.
void WavHeader(const QdxWaveFormat& f, uint32_t dataBytes, uint8_t h[44])
{
    uint32_t block = (uint32_t)f.channels * (f.bitsPerSample / 8);
    std::memcpy(h, "RIFF", 4);
    PutLe32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, f.channels);
    PutLe32(h + 24, f.sampleRate);
    PutLe32(h + 28, f.sampleRate * block);
    PutLe16(h + 32, block);
    PutLe16(h + 34, f.bitsPerSample);
    std::memcpy(h + 36, "data", 4);
    PutLe32(h + 40, dataBytes);
}

bool SdlUsable()
{
#ifdef QDX_HAVE_SDL2
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
#else
    return false;
#endif
}

// A headless run that keeps frames keeps its sounds beside them ("wave-001.wav", ...).
bool FramesFolderSink()
{
    const char* dir = qdx_plat_GetFramesDir();
    return dir && *dir;
}

QdxAudioSink Resolve(QdxAudioSink s)
{
    if (s != QDX_AUDIO_SINK_AUTO) return s;
    if (SdlUsable()) return QDX_AUDIO_SINK_SDL;
    return FramesFolderSink() ? QDX_AUDIO_SINK_FILE : QDX_AUDIO_SINK_NULL;
}

// Scales one block by the channel volumes into out->scaled.
const uint8_t* Scale(QdxWaveOut* out, const uint8_t* pcm, size_t bytes)
{
    uint32_t vol = g_volume.load();
    uint32_t left = vol & 0xFFFF, right = vol >> 16;
    if (left == 0xFFFF && right == 0xFFFF) return pcm;
    out->scaled.resize(bytes);
    uint8_t* d = out->scaled.data();
    bool stereo = out->format.channels == 2;
    if (out->format.bitsPerSample == 16) {
        for (size_t i = 0; i + 1 < bytes; i += 2) {
            int32_t s = (int16_t)(pcm[i] | (pcm[i + 1] << 8));
            uint32_t v = (stereo && (i / 2) % 2 == 1) ? right : left;
            int32_t r = (int32_t)(((int64_t)s * v) / 0xFFFF);
            d[i] = (uint8_t)(r & 0xFF);
            d[i + 1] = (uint8_t)((r >> 8) & 0xFF);
        }
    } else {
        for (size_t i = 0; i < bytes; ++i) {
            uint32_t v = (stereo && i % 2 == 1) ? right : left;
            int32_t r = (int32_t)(((int64_t)((int32_t)pcm[i] - 128) * v) / 0xFFFF) + 128;
            d[i] = (uint8_t)r;
        }
    }
    return d;
}

}  // namespace

void qdx_plat_AudioSelectSink(QdxAudioSink sink, const char* hostPath)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_sink = sink;
    g_filePath = hostPath ? hostPath : "";
}

QdxAudioSink qdx_plat_AudioActiveSink()
{
    std::lock_guard<std::mutex> g(g_lock);
    return Resolve(g_sink);
}

int qdx_plat_WaveOutGetNumDevs() { return 1; }

QdxWaveOut* qdx_plat_WaveOutOpen(const QdxWaveFormat* f, int* result)
{
    int dummy;
    if (!result) result = &dummy;
    if (!f || (f->channels != 1 && f->channels != 2) || (f->bitsPerSample != 8 && f->bitsPerSample != 16) ||
        f->sampleRate < 1000 || f->sampleRate > 192000) {
        *result = QDX_AUDIO_ERR_FORMAT;
        return nullptr;
    }
    QdxAudioSink sink;
    std::string path;
    {
        std::lock_guard<std::mutex> g(g_lock);
        sink = Resolve(g_sink);
        path = g_filePath;
        if (g_sink == QDX_AUDIO_SINK_AUTO && sink == QDX_AUDIO_SINK_FILE) {
            char name[32];
            std::snprintf(name, sizeof name, "/wave-%03u.wav", ++g_framesWaveCount);
            path = std::string(qdx_plat_GetFramesDir()) + name;
        }
    }
    auto* out = new QdxWaveOut{};
    out->sink = sink;
    out->format = *f;
    out->frameBytes = (uint32_t)f->channels * (f->bitsPerSample / 8);
    if (sink == QDX_AUDIO_SINK_FILE) {
        int fd = path.empty() ? -1 : qdx_plat_CreateFreshFile(path.c_str());
        out->file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (fd >= 0 && !out->file) ::close(fd);
        uint8_t h[44];
        WavHeader(*f, 0, h);
        if (!out->file || std::fwrite(h, 1, sizeof h, out->file) != sizeof h) {
            if (out->file) std::fclose(out->file);
            delete out;
            *result = QDX_AUDIO_ERR_DEVICE;
            return nullptr;
        }
    }
#ifdef QDX_HAVE_SDL2
    if (sink == QDX_AUDIO_SINK_SDL) {
        SDL_AudioSpec want{}, have{};
        want.freq = (int)f->sampleRate;
        want.format = f->bitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8;
        want.channels = (Uint8)f->channels;
        want.samples = 1024;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            (out->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) == 0) {
            // No sound device behind the window: the sound is dropped, not an error of the program.
            out->sink = QDX_AUDIO_SINK_NULL;
        } else {
            SDL_PauseAudioDevice(out->device, 0);
        }
    }
#else
    if (sink == QDX_AUDIO_SINK_SDL) out->sink = QDX_AUDIO_SINK_NULL;
#endif
    *result = QDX_AUDIO_OK;
    return out;
}

int qdx_plat_WaveOutWrite(QdxWaveOut* out, const void* pcm, size_t bytes)
{
    if (!out || (!pcm && bytes)) return QDX_AUDIO_ERR_ARG;
    bytes -= bytes % out->frameBytes;
    if (!bytes) return QDX_AUDIO_OK;
    const uint8_t* data = Scale(out, static_cast<const uint8_t*>(pcm), bytes);
    switch (out->sink) {
    case QDX_AUDIO_SINK_FILE:
        if (std::fwrite(data, 1, bytes, out->file) != bytes) return QDX_AUDIO_ERR_DEVICE;
        out->dataBytes += bytes;
        return QDX_AUDIO_OK;
#ifdef QDX_HAVE_SDL2
    case QDX_AUDIO_SINK_SDL:
        while (qdx_plat_WaveOutPendingMs(out) > kQueueAheadMs) qdx_plat_Sleep(20);
        return SDL_QueueAudio(out->device, data, (Uint32)bytes) == 0 ? QDX_AUDIO_OK : QDX_AUDIO_ERR_DEVICE;
#endif
    default:
        return QDX_AUDIO_OK;
    }
}

uint32_t qdx_plat_WaveOutPendingMs(QdxWaveOut* out)
{
#ifdef QDX_HAVE_SDL2
    if (out && out->sink == QDX_AUDIO_SINK_SDL) {
        uint64_t queued = SDL_GetQueuedAudioSize(out->device);
        return (uint32_t)(queued * 1000 / ((uint64_t)out->frameBytes * out->format.sampleRate));
    }
#else
    (void)out;
#endif
    return 0;
}

void qdx_plat_WaveOutReset(QdxWaveOut* out)
{
#ifdef QDX_HAVE_SDL2
    if (out && out->sink == QDX_AUDIO_SINK_SDL) SDL_ClearQueuedAudio(out->device);
#else
    (void)out;
#endif
}

void qdx_plat_WaveOutClose(QdxWaveOut* out)
{
    if (!out) return;
    if (out->sink == QDX_AUDIO_SINK_FILE && out->file) {
        // The sizes in the header are known only now; a file past 4 GB keeps the largest.
        uint8_t h[44];
        WavHeader(out->format, out->dataBytes > 0xFFFFFFD0u ? 0xFFFFFFD0u : (uint32_t)out->dataBytes, h);
        std::fseek(out->file, 0, SEEK_SET);
        std::fwrite(h, 1, sizeof h, out->file);
        std::fclose(out->file);
    }
#ifdef QDX_HAVE_SDL2
    if (out->sink == QDX_AUDIO_SINK_SDL) {
        uint32_t left = qdx_plat_WaveOutPendingMs(out);
        uint32_t start = qdx_plat_GetTickCount();
        while (qdx_plat_WaveOutPendingMs(out) > 0 && qdx_plat_GetTickCount() - start < left + 500) qdx_plat_Sleep(10);
        SDL_CloseAudioDevice(out->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
#endif
    delete out;
}

// The device volume outlives the program, as a unit's system volume does: it is kept in the
// registry, where the next run (and the settings loaded with it) finds it. Until a volume
// could not be written there, the registry's value is the device's.
namespace {
constexpr const char* kVolumeHive = "HKCU";
constexpr const char* kVolumeKey = "ControlPanel\\Volume";
constexpr const char* kVolumeValue = "Volume";
std::atomic<bool> g_volumeUnsaved{false};
}  // namespace

void qdx_plat_WaveOutSetVolume(uint32_t volume)
{
    g_volume.store(volume);
    g_volumeUnsaved.store(qdx_plat_RegSetDword(kVolumeHive, kVolumeKey, kVolumeValue, volume) != QDX_REG_OK);
}

uint32_t qdx_plat_WaveOutGetVolume()
{
    uint32_t kept = 0;
    if (!g_volumeUnsaved.load() && qdx_plat_RegGetDword(kVolumeHive, kVolumeKey, kVolumeValue, &kept) == QDX_REG_OK)
        g_volume.store(kept);
    return g_volume.load();
}
