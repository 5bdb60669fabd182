// The text-to-speech engine: created over a resource file, given parameters, asked to
// synthesise UTF-16 text into 16-bit mono PCM that it hands out through a callback, and
// destroyed. Here it is espeak-ng. The resource file is the engine's own: one line per
// speaker number, "SPEAKER VOICE" (an espeak-ng voice name, optionally with "+variant");
// '#' starts a comment.
//
// The text may carry the pronunciation markup "[=pinyin]" behind a character (the reading
// of that character, pinyin with a tone digit, as in 左[=zuo2]). For a voice that reads
// pinyin the character is replaced by its syllable; other voices keep the character and drop
// the markup. Any other bracketed markup is dropped and its contents kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct QdxTtsEngine;

// The output callback: formatCode has the sample rate in kHz in its low byte and 2 in its
// high byte for 16-bit samples. Returns 0 to go on.
typedef int (*QdxTtsOutput)(void* user, uint16_t formatCode, const void* samples, uint32_t bytes);

enum : uint32_t {
    QDX_TTS_PARAM_SPEAKER = 0x500,
    QDX_TTS_PARAM_SPEED = 0x501,   // 1 normal
    QDX_TTS_PARAM_VOLUME = 0x504,  // 0..0x7FFF
};

enum : int {
    QDX_TTS_OK = 0,
    QDX_TTS_ERR_RESOURCE = -1,  // the resource file is missing or names no speaker
    QDX_TTS_ERR_ENGINE = -2,    // espeak-ng (or its data) could not be initialised
    QDX_TTS_ERR_VOICE = -3,     // the speaker names a voice that is not installed
    QDX_TTS_ERR_ARG = -4,
};

// The samples the engine hands out are 16 kHz, 16-bit, mono (format code 0x210).
enum : uint16_t { QDX_TTS_FORMAT_CODE = 0x210 };

// One engine per process (espeak-ng keeps global state); a second create fails.
QdxTtsEngine* qdx_plat_TtsCreate(const char* resourcePath, int* result);
int qdx_plat_TtsSetParam(QdxTtsEngine* e, uint32_t id, int32_t value);
// Synthesises the whole text (zero-terminated). QDX_TTS_OK, or an error code (a speaker
// without an installed voice is reported once in the debug output and stays silent).
int qdx_plat_TtsSynthesize(QdxTtsEngine* e, const char16_t* text, QdxTtsOutput out, void* user);
void qdx_plat_TtsDestroy(QdxTtsEngine* e);

// The markup rewrite as the engine applies it, as UTF-8 (for tests).
std::string qdx_plat_TtsRewriteMarkup(const char16_t* text, bool pinyinVoice);
// Whether the voice of a speaker reads pinyin; -1 for a speaker the resource does not name.
int qdx_plat_TtsSpeakerReadsPinyin(QdxTtsEngine* e, int32_t speaker);
