// Voice output: the voice pack's prompts, clip assembly into the two host prompt buffers,
// speech through the text-to-speech engine, priorities, the three wave output paths, the
// warning-point prompts; and, on the guidance side, the prompt scheduler with its sentence
// composers and the warning points ahead (qdx_gd_*, in the vc_* files of this folder).
//
// A list of voice item values is what every speak entry takes. A value is pointer-sized:
// -1 is an empty item, 0..65535 a prompt id (0..243 name pack prompts), anything larger the
// address of a zero-terminated UTF-16 text.
//
// The state lives in the block the engine context allocates for it (ctx->voice,
// qdx_vc_VoiceStateSize bytes). What the voice reads of the application (mute flag, dialect,
// device configuration, the host's buffers and the voice-notify words) reaches it through
// the VoiceHostView the application hands over once at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

struct NaviContext;
struct Maneuver;
struct WarningPointResult;

typedef intptr_t VoiceValue;
enum : intptr_t {
    VC_EMPTY = -1,
    VC_LAST_ID = 65535,  // values above this are texts
};
inline bool qdx_vc_IsText(VoiceValue v) { return v > VC_LAST_ID; }
inline VoiceValue qdx_vc_TextValue(const char16_t* t) { return reinterpret_cast<VoiceValue>(t); }
inline const char16_t* qdx_vc_ValueText(VoiceValue v) { return reinterpret_cast<const char16_t*>(v); }

// What the voice reads of the application. Pointers stay valid for the whole run; a null
// pointer reads as 0.
struct VoiceHostView {
    const uint8_t* muted;              // settings record: 1 = silent
    const int16_t* dialect;            // settings record: 0..3
    const int16_t* warningAnnounce;    // settings record: speed cameras announced when 1
    int32_t enginePresent;             // device configuration: 0 = no text-to-speech engine
    int32_t outputMode;                // device configuration: 0, 1 or 2
    int32_t leadInMode;                // device configuration: 0 none, 1 "empty.wav", 2 silence
    uint8_t* pcmBuffers[2];            // the host's two prompt buffers
    uint32_t pcmBufferBytes;           // bytes of each (at most 0x60000 are used)
    // The voice-notify words of the application: a prompt of this many data bytes at this
    // sample rate starts now.
    void (*promptStarted)(uint32_t dataBytes, uint32_t sampleRate);
    // The current-address voice choice's text (prompt ids 999 and 1000); may be null.
    const char16_t* (*currentAddressText)();
};

// Offsets in the route state block (saved with the settings) of the words read here.
enum : uint32_t {
    VC_ROUTE_STATE_PROMPT_FLAGS = 124,  // int32: low byte far interval in km, bits 13..15 level mutes
    VC_ROUTE_STATE_TTS_VOICE = 128,     // int16: 1 speak prompts as text
};

// ---- state, set-up ----
uint32_t qdx_vc_VoiceStateSize();
enum : uint32_t { VC_STATE_SIZE = 262144 };
void qdx_vc_SetHost(NaviContext* ctx, const VoiceHostView* view);

// ---- voice pack and prompt table ----
// 1 loaded, 0 missing or damaged (the table is then empty: every kind reads 0).
int32_t qdx_vc_LoadVoicePack(NaviContext* ctx, int32_t voiceId);
// The pack voice that speaks a dialect setting: 1 Mandarin (dialects 0 and 3, both read
// by a Mandarin speaker), 2 Cantonese, 3 English.
int32_t qdx_vc_VoiceOfDialect(int32_t dialect);
// The voice asked for last (0 before any load).
int32_t qdx_vc_LoadedVoice();
VoiceValue qdx_vc_GetPromptText(int32_t promptId);
// What the program speaks by itself as a text (the volume sample, the GPS signal back, a new
// region, the road choice's question): in speech mode the loaded voice's text of record `promptId`, so that it is said
// in the voice's language; `fallback` (Mandarin) in clip mode, where the Mandarin speaker
// reads texts, and where the voice has no such text.
const char16_t* qdx_vc_VoiceText(int32_t promptId, const char16_t* fallback);
enum : int32_t {
    VC_TEXT_VOLUME_SAMPLE = 0,
    VC_TEXT_GPS_SIGNAL_BACK = 232,
    VC_TEXT_REGION_LEAD = 233,
    VC_TEXT_ROAD_QUESTION_FIRST = 234,  // four: elevated road, main road, expressway, side road
};
int32_t qdx_vc_UsesTtsVoice();
// New used bytes of the current buffer (header included); u unchanged when the clip is
// missing, damaged or does not fit.
uint32_t qdx_vc_AppendVoiceClip(int32_t promptId, uint32_t used);

// ---- speaking ----
void qdx_vc_SpeakPrompt(int32_t count, const VoiceValue* values);
void qdx_vc_SpeakTexts(int32_t count, const VoiceValue* values);
void qdx_vc_SpeakText(const char16_t* text);
void qdx_vc_SpeakTextDeferred(int32_t announce, int32_t count, const VoiceValue* texts, int32_t viewChanged);
void qdx_vc_SpeakTextIfIdle(int32_t count, const VoiceValue* texts);
void qdx_vc_SetPromptKind(int16_t kind);
int16_t qdx_vc_GetPromptKind();
void qdx_vc_SetPromptPriority(int32_t level);
int32_t qdx_vc_GetPromptPriority();
int32_t qdx_vc_IsPromptPlaying();
int32_t qdx_vc_RatePromptPriority(int32_t count, const VoiceValue* values);
int32_t qdx_vc_ClaimPromptPriority(int32_t count, const VoiceValue* values);

// ---- buffers and output ----
enum : int32_t { VC_WAVE_FILE_ID = 3000 };
uint8_t* qdx_vc_SwapPromptBuffer();
uint8_t* qdx_vc_CurrentPromptBuffer();
void qdx_vc_PlayPromptBuffer(uint8_t* buffer, int32_t advance, int32_t id, uint32_t length);
void qdx_vc_PlayWaveFile(const char* path);
// Inserts the lead-in silence in front of the samples, within the buffer's capacity (the
// prompt is kept whole and the silence takes what room is left). New total length.
uint32_t qdx_vc_PrependSilence(uint8_t* buffer, uint32_t capacity, uint32_t silenceBytes);
void qdx_vc_PlayStartupSound();
int32_t qdx_vc_CloseWaveOut(int32_t full);
int32_t qdx_vc_ReleaseVoiceHook(int32_t value);  // returns its argument

// ---- text-to-speech ----
int32_t qdx_vc_OpenTts(int32_t voiceChoice);
int32_t qdx_vc_ReopenTts();
// 1 when the device has a text-to-speech engine to speak with (0 without one).
int32_t qdx_vc_TtsAvailable();
void qdx_vc_SetTtsSpeaker(int32_t dialect);
// Creates the engine over the resource at `path`: -1 without a path, else 1 (also when the
// engine cannot be created); sets the speaker on the engine.
int32_t qdx_vc_TtsInit(const char* path);
void qdx_vc_TtsSetSpeaker(int32_t speaker);
int32_t qdx_vc_TtsSpeakerForDialect(int32_t dialect, int32_t speechMode);
// Synthesises the text held in the current prompt buffer; bytes of the finished image.
uint32_t qdx_vc_SynthesizeText();
uint32_t qdx_vc_SynthesizeIntoBuffer(const char16_t* text);
// The pronunciation steps, in place on a zero-terminated text of `capacity` units.
void qdx_vc_CleanSpeechText(char16_t* text);
void qdx_vc_SpellDigits(char16_t* text);
void qdx_vc_ReplaceByPinyinA(char16_t* text, size_t capacity);
// The whole preparation for the speaker of a dialect (cleaning, digits, markup, Latin letters
// for the Chinese speakers but Mandarin's, Chinese characters for the English one).
void qdx_vc_PrepareSpeechText(char16_t* text, size_t capacity, int32_t dialect);
void qdx_vc_TtsWriteWaveHeader(uint8_t* buffer, uint32_t sampleBytes, uint16_t formatCode);

// ---- warning-point prompts ----
void qdx_vc_AnnounceWarningPoint(const WarningPointResult* warning, int32_t state);
uint32_t qdx_vc_ComposeWarningPrompt(const WarningPointResult* warning);
// The speech-mode text of a warning (with the speed limit of the camera types that carry
// one), from the loaded voice's text records, else in Mandarin; false for a type not spoken.
bool qdx_vc_WarningSpeechText(const WarningPointResult* warning, char16_t* out, size_t capacity);
uint32_t qdx_vc_AppendWaveFile(const char* path, uint32_t used);

// ---- diagnostics (tests, the demonstration tool) ----
// The text of a prompt record (an empty text for an id outside the table).
const char16_t* qdx_vc_PromptRecordText(int32_t id);
// What was spoken last (first value of the list, 0 after a text) and how many lists.
int32_t qdx_vc_LastPrompt();
uint32_t qdx_vc_SpokenCount();
// True while the wave-out-once path's thread still plays a prompt.
bool qdx_vc_OncePlayerRunning();
// Called after each prompt buffer that is played, with its image (header and samples).
typedef void (*VoicePlayHook)(const uint8_t* image, uint32_t length, int32_t id, int32_t level, void* user);
void qdx_vc_SetPlayHook(VoicePlayHook hook, void* user);

// ---- prompt scheduling and sentences (guidance side) ----
enum : int32_t {
    GD_PROMPT_FAR = 184,       // the far announcement
    GD_PROMPT_LINK = 152,      // the word before a following maneuver
    GD_PROMPT_AFTER_500 = 156, // added after the 500-600 m band prompt
    GD_PROMPT_ITEMS = 16,
};
struct VoiceItem {
    int32_t textFlag;  // 1 built in text mode
    VoiceValue value;
};
int32_t qdx_gd_ResetPromptState(NaviContext* ctx);
int32_t qdx_gd_PromptStepForDistance(NaviContext* ctx, int32_t distance, int32_t* row);
int32_t qdx_gd_IsPromptDue(NaviContext* ctx, int32_t speedClass, int32_t distance, int32_t speed);
int32_t qdx_gd_FirstPromptDistance(NaviContext* ctx);
int32_t qdx_gd_IsDistanceStepDue(NaviContext* ctx, int32_t distance, int32_t speed);
int32_t qdx_gd_SchedulePrompts(NaviContext* ctx, VoiceItem* items, int32_t capacity, int32_t force);
int32_t qdx_gd_ComposeManeuverPrompt(NaviContext* ctx, const Maneuver* m, int32_t nearFlag, int32_t chained,
                                     VoiceItem* items, int32_t capacity);
// The collector: schedules and hands the values on; the number of values.
int32_t qdx_gd_CollectPromptItems(NaviContext* ctx, VoiceValue* values, int32_t capacity, int32_t force);

// Wide-string helpers of the composers; every append is bounded by the destination's
// capacity in units (terminator included) and cuts at a whole character.
size_t qdx_gd_WideLength(const char16_t* text);
char16_t* qdx_gd_WideCopy(char16_t* dst, size_t capacity, const char16_t* text);
char16_t* qdx_gd_WideAppend(char16_t* dst, size_t capacity, const char16_t* text);

// ---- warning points ahead ----
int32_t qdx_gd_ScanRouteWarnings(NaviContext* ctx, WarningPointResult* warning);
int32_t qdx_gd_AngleInSector(int32_t a, int32_t b, int32_t c);
int32_t qdx_gd_DirectionInSector(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t b, int32_t c);
