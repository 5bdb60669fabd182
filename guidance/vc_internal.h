// What the voice files share: the voice module's record, which lives in the engine
// context's voice block, with the prompt table, the wave-file buffer, the output devices,
// the speech adapter and the guidance prompt scheduler's and warning scan's memory.
#pragma once

#include <atomic>
#include <cstdint>

#include "guidance/gd.h"
#include "guidance/vc.h"
#include "guidance/vc_format.h"
#include "platform/plat_audio.h"
#include "search/sch.h"

struct QdxFile;
struct QdxWaveOut;
struct QdxTtsEngine;

struct VoicePromptRecord {
    int32_t kind;  // 1 clip, 2 text, 0 neither
    uint32_t clipOffset, clipSize;
    char16_t text[VPK_RECORD_TEXT_UNITS];
};

// The prompt scheduler's memory (kept across position updates).
struct PromptDistanceRow {
    int16_t from, to;
    int32_t prompt;
};
struct PromptDistanceTable {
    int16_t unit;
    int16_t count;
    PromptDistanceRow rows[32];
};
struct PromptStepProfile {
    int16_t id;
    int16_t count;
    int16_t steps[8];
    int16_t levels[8];
};
enum { GD_SLOT_UNITS = 40 };
struct PromptState {
    char16_t slots[3][GD_SLOT_UNITS];  // two text slots, and the chained road name of type 5
    int16_t slotIndex;
    uint8_t nearDone;
    int16_t nearEnable;
    PromptDistanceTable tables[3];
    PromptStepProfile profiles[3];
    int32_t lastNode, lastTile, mark;
    uint32_t lastType;
    uint16_t lastSubType;
    // Guidance is seen to have been set up anew (new route, reset, jump) when its counters moved.
    uint32_t seenUpdates, seenInits;
    int32_t lastX, lastY;  // where the last prompted junction is
    bool initialised;
};

// The warning scan's memory.
enum { GD_WARNINGS_HELD = 100 };
struct WarningScanState {
    WarningPointResult list[GD_WARNINGS_HELD];
    int16_t count;
    WarningPointResult pending;
    bool havePending;
    int16_t announced;
    int32_t pendingDistance;  // metres, 0x0FFFFFFF none
    int32_t lastX, lastY;
    uint8_t reached, passed;
    int32_t cacheX, cacheY, cacheRadius;
    // The warning last given up (passed or left behind), kept out of the collected list so
    // that it is not announced twice; a search made for a new neighbourhood brings it back,
    // so the next pass announces it again. 2 just given up, 1 out of the list, 0 none.
    WarningPointResult givenUp;
    int8_t givenUpState;
};

// The speech adapter.
enum { VC_TTS_TEXT_UNITS = 512 };
struct TtsAdapter {
    QdxTtsEngine* engine;
    uint8_t* output;         // the prompt buffer receiving samples
    uint32_t capacity;       // bytes of it
    uint32_t sampleBytes;
    uint16_t formatCode;
    int32_t speaker;
    char16_t text[VC_TTS_TEXT_UNITS];
    char16_t work[VC_TTS_TEXT_UNITS];
};

// The wave-out-once path's player: a prompt's samples are copied into its own block and
// written to a device by a thread of its own, so the user-interface thread never waits for
// a prompt to play out; the next prompt stops it (cutting the sound, as opening the device
// again would).
struct QdxThread;
struct OncePlayer {
    QdxThread* thread;
    std::atomic<bool> stop;
    QdxWaveFormat format;
    uint8_t* samples;  // VC_ONCE_PLAYER_BYTES, taken on first use
    uint32_t bytes;
};

struct VoiceState {
    NaviContext* ctx;
    VoiceHostView host;
    bool hostSet;
    // The pack and its prompt table.
    QdxFile* pack;
    int64_t packSize;
    VoicePromptRecord prompts[VPK_PROMPTS];
    int32_t promptCount;
    // The voice asked for last (loaded or not) and the dialect setting it was asked under:
    // when the setting moves, the voice of the new dialect is loaded.
    int32_t voiceId;
    int32_t voiceDialect;
    bool voiceAsked;
    // Prompt buffers: the one filled or played last, and which host buffer comes next.
    uint8_t* current;
    int16_t nextIndex;
    int32_t level;
    int16_t kind;
    // Shared with the voice-notify thread.
    std::atomic<int32_t> playing;
    std::atomic<uint32_t> startTick;
    std::atomic<int32_t> playLength;
    uint8_t deferred;
    char16_t deferredText[406];
    // Whole wave files, with room for the lead-in silence.
    uint8_t waveFile[WAV_HEADER_BYTES + VC_WAVE_FILE_MAX + 20480];
    QdxWaveOut* onceOut;
    OncePlayer once;
    QdxWaveOut* doubleOut;
    uint16_t doubleFormat[3];  // channels, rate / 10, bits of the open double device
    TtsAdapter tts;
    int16_t ttsAvailable;
    // Warning-point prompts.
    uint8_t warningAnnounced, chime;
    // Guidance side.
    PromptState prompt;
    WarningScanState scan;
    RoadLinkInfo link;  // the vehicle's link as the scheduler and the scan read it
    // Diagnostics.
    int32_t lastPrompt;
    uint32_t spoken;
    VoicePlayHook playHook;
    void* playUser;
};

// The voice record of the current context; null before set-up.
VoiceState* qdx_vc_State();
// Settings as the voice reads them.
bool qdx_vc_Muted(const VoiceState* v);
int32_t qdx_vc_Dialect(const VoiceState* v);
// Loads the voice of the dialect setting when the setting changed since the last load.
void qdx_vc_FollowDialect(VoiceState* v);
int32_t qdx_vc_PromptFlags(const NaviContext* ctx);
// Host buffer i (0 or 1) and the usable size of each.
uint8_t* qdx_vc_HostBuffer(VoiceState* v, int i);
uint32_t qdx_vc_BufferCapacity(const VoiceState* v);
// Checks a canonical wave image's header: the data size, or -1 when it is not one of the
// forms we play (PCM, 1 or 2 channels, 8 or 16 bits) or claims more than `available` bytes.
int64_t qdx_vc_CheckWaveHeader(const uint8_t* image, uint32_t available);
// Data folder path + "\" + name.
bool qdx_vc_DataPath(const NaviContext* ctx, const char* name, char* out, size_t cap);
