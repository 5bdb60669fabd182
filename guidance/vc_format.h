// The voice files' byte layouts, shared by the voice output's readers and the voice pack
// builder (tools/voicepack): the voice pack "VOICEWAVE.VPK" with its directory of voices and
// their prompt records, and the canonical PCM wave image that every clip, every fixed wave
// file and every prompt buffer holds (a 44-byte RIFF/WAVE header with a 16-byte fmt chunk,
// then the samples). All fields are little-endian and read at these offsets.
#pragma once

#include <cstdint>

// ---- "VOICEWAVE.VPK" ----
constexpr uint32_t VPK_HEAD_BYTES = 48;        // free text, not read
constexpr uint32_t VPK_FLAG_OFFSET = 48;       // int32, must be non-zero
constexpr uint32_t VPK_COUNT_OFFSET = 52;      // int32 number of directory entries, at least 1
constexpr uint32_t VPK_DIRECTORY_OFFSET = 56;  // the entries follow
constexpr uint32_t VPK_ENTRY_BYTES = 24;
constexpr uint32_t VPK_ENTRY_KEY = 0;          // int32 voice id, compared as a sign-extended 16-bit value
constexpr uint32_t VPK_ENTRY_COUNT = 8;        // int32 record count
constexpr uint32_t VPK_ENTRY_OFFSET = 12;      // int32 file offset of the first record
constexpr uint32_t VPK_RECORD_BYTES = 76;
constexpr uint32_t VPK_RECORD_KIND = 0;        // int32: 1 clip, 2 text
constexpr uint32_t VPK_RECORD_CLIP_OFFSET = 4;
constexpr uint32_t VPK_RECORD_CLIP_SIZE = 8;
constexpr uint32_t VPK_RECORD_TEXT = 12;       // 32 UTF-16 units, zero-terminated (at most 31 characters)
constexpr uint32_t VPK_RECORD_TEXT_UNITS = 32;
constexpr uint32_t VPK_PROMPTS = 244;          // prompt ids 0..243 index the prompt table

constexpr int32_t VPK_KIND_CLIP = 1;
constexpr int32_t VPK_KIND_TEXT = 2;

// The voices a pack built by our builder holds (the program loads voice 1 at start-up).
constexpr int32_t VPK_VOICE_MANDARIN = 1;
constexpr int32_t VPK_VOICE_CANTONESE = 2;
constexpr int32_t VPK_VOICE_ENGLISH = 3;

// ---- canonical wave image ----
constexpr uint32_t WAV_HEADER_BYTES = 44;
constexpr uint32_t WAV_RIFF_SIZE = 4;          // data size + 36
constexpr uint32_t WAV_FMT_SIZE = 16;          // 16 for the canonical image
constexpr uint32_t WAV_FMT = 20;               // format tag, channels, rate, byte rate, block align, bits
constexpr uint32_t WAV_FORMAT_TAG = 20;
constexpr uint32_t WAV_CHANNELS = 22;
constexpr uint32_t WAV_SAMPLE_RATE = 24;
constexpr uint32_t WAV_BYTE_RATE = 28;
constexpr uint32_t WAV_BLOCK_ALIGN = 32;
constexpr uint32_t WAV_BITS = 34;
constexpr uint32_t WAV_DATA_SIZE = 40;
constexpr uint32_t WAV_FMT_CHUNK_BYTES = 16;

// ---- prompt buffers ----
constexpr uint32_t VC_PROMPT_BUFFER_BYTES = 0x60000;  // each of the two host buffers
constexpr uint32_t VC_WAVE_FILE_MAX = 61440;          // bytes of one wave file read for playing
constexpr uint32_t VC_ONCE_PLAYER_BYTES = VC_PROMPT_BUFFER_BYTES;  // samples the once path holds
