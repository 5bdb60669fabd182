// Wave output: one PCM stream at a time per handle, opened on a format, fed with blocks of
// samples and closed (which plays out what is queued). The device volume is one word as the
// device keeps it: left channel in the low 16 bits, right in the high 16 bits, 0..0xFFFF
// each; it scales every block written after it is set.
//
// Where the samples go is the sink: SDL audio when the program runs in a window, nothing
// (the null sink) without a display, or a WAV file on the host that tests and headless runs
// can read back. The sink is chosen once before the first open.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int {
    QDX_AUDIO_OK = 0,
    QDX_AUDIO_ERR_FORMAT = -1,  // channels, rate or sample size the output cannot take
    QDX_AUDIO_ERR_DEVICE = -2,  // the sink could not be opened
    QDX_AUDIO_ERR_ARG = -3,     // a null handle or block
};

enum QdxAudioSink : int {
    // SDL audio when a window is shown; without one the file sink when the run keeps a
    // frames folder (each stream as "wave-001.wav", "wave-002.wav", ... there), else null.
    QDX_AUDIO_SINK_AUTO = 0,
    QDX_AUDIO_SINK_NULL = 1,
    QDX_AUDIO_SINK_FILE = 2,
    QDX_AUDIO_SINK_SDL = 3,
};

struct QdxWaveFormat {
    uint16_t channels;       // 1 or 2
    uint32_t sampleRate;     // 1000 .. 192000
    uint16_t bitsPerSample;  // 8 (unsigned) or 16 (signed little-endian)
};

struct QdxWaveOut;

// File sink: every opened stream is written as a complete WAV file at hostPath (the last
// one stays). The path is the host's own, not a program path.
void qdx_plat_AudioSelectSink(QdxAudioSink sink, const char* hostPath);
QdxAudioSink qdx_plat_AudioActiveSink();

// Number of output devices: 1 when any sink is usable (the null sink always is).
int qdx_plat_WaveOutGetNumDevs();
QdxWaveOut* qdx_plat_WaveOutOpen(const QdxWaveFormat* format, int* result);
// Queues a block (whole sample frames; a trailing part frame is dropped). It may wait
// while the device still holds more than a short stretch of sound, so that a long wave
// does not sit in memory twice. QDX_AUDIO_OK or an error code.
int qdx_plat_WaveOutWrite(QdxWaveOut* out, const void* pcm, size_t bytes);
// Milliseconds of written sound the device has not played yet (0 for the null and file sinks).
uint32_t qdx_plat_WaveOutPendingMs(QdxWaveOut* out);
// Drops what is queued and not yet played.
void qdx_plat_WaveOutReset(QdxWaveOut* out);
// Plays out what is queued (unless reset) and releases the handle.
void qdx_plat_WaveOutClose(QdxWaveOut* out);

// The device volume (low word left, high word right), kept in the registry (plat_thread.h)
// so that it outlives the program as a unit's system volume does.
void qdx_plat_WaveOutSetVolume(uint32_t volume);
uint32_t qdx_plat_WaveOutGetVolume();
