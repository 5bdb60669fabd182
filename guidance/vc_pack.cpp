// The voice pack "VOICEWAVE.VPK": its directory is read at start-up into the prompt table
// (one voice, at most 244 prompt records), and clips are read from the kept-open file into
// the prompt buffer one after another, the first keeping its wave header and each further
// one giving only its samples.
//
// Nothing the pack says is trusted: the directory and the chosen voice's records must lie
// inside the file, every clip of the table must too, and a clip's own header must describe
// samples that it holds, in the format of the buffer it joins. A pack that fails any of
// this loads as no pack (the table stays empty and clip prompts are silent).
#include <cstring>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "guidance/vc_internal.h"
#include "platform/qdx_plat.h"

namespace {

const char kPackName[] = "VOICEWAVE.VPK";

QdxFile* OpenPack(const NaviContext* ctx, int64_t* size)
{
    char path[300];
    if (!qdx_vc_DataPath(ctx, kPackName, path, sizeof path)) return nullptr;
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (f) *size = qdx_plat_FileSize(f);
    return f;
}

bool ReadAt(QdxFile* f, int64_t offset, void* out, uint32_t n)
{
    return qdx_plat_FileSeek(f, offset, QDX_SEEK_SET) == 0 && qdx_plat_FileRead(f, out, n) == (int32_t)n;
}

// Why a pack is refused, for the debug output; null when it is sound.
const char* ReadTable(QdxFile* f, int64_t size, int32_t voiceId, VoiceState* v)
{
    uint8_t head[VPK_DIRECTORY_OFFSET];
    if (size < (int64_t)sizeof head || !ReadAt(f, 0, head, sizeof head)) return "shorter than its header";
    if (qdx_core_GetLeS32(head + VPK_FLAG_OFFSET) == 0) return "its flag word is 0";
    int64_t entries = qdx_core_GetLeS32(head + VPK_COUNT_OFFSET);
    if (entries < 1) return "no directory entries";
    if (VPK_DIRECTORY_OFFSET + entries * VPK_ENTRY_BYTES > size) return "the directory passes the end of the file";
    uint8_t e[VPK_ENTRY_BYTES];
    int64_t i = 0;
    for (; i < entries; i++) {
        if (!ReadAt(f, VPK_DIRECTORY_OFFSET + i * VPK_ENTRY_BYTES, e, sizeof e)) return "cut short in the directory";
        if ((int16_t)qdx_core_GetLeU16(e + VPK_ENTRY_KEY) == (int16_t)voiceId) break;
    }
    if (i == entries) return "no entry for the voice";
    int64_t records = qdx_core_GetLeS32(e + VPK_ENTRY_COUNT);
    int64_t offset = qdx_core_GetLeU32(e + VPK_ENTRY_OFFSET);
    if (records < 1) return "the voice has no records";
    if (offset < VPK_DIRECTORY_OFFSET || offset + records * VPK_RECORD_BYTES > size)
        return "the voice's records lie outside the file";
    int32_t keep = records > VPK_PROMPTS ? (int32_t)VPK_PROMPTS : (int32_t)records;
    for (int32_t r = 0; r < keep; r++) {
        uint8_t b[VPK_RECORD_BYTES];
        if (!ReadAt(f, offset + (int64_t)r * VPK_RECORD_BYTES, b, sizeof b)) return "cut short in the records";
        VoicePromptRecord& p = v->prompts[r];
        p.kind = qdx_core_GetLeS32(b + VPK_RECORD_KIND);
        p.clipOffset = qdx_core_GetLeU32(b + VPK_RECORD_CLIP_OFFSET);
        p.clipSize = qdx_core_GetLeU32(b + VPK_RECORD_CLIP_SIZE);
        for (uint32_t k = 0; k < VPK_RECORD_TEXT_UNITS; k++)
            p.text[k] = (char16_t)qdx_core_GetLeU16(b + VPK_RECORD_TEXT + 2 * k);
        p.text[VPK_RECORD_TEXT_UNITS - 1] = 0;
        if (p.kind == VPK_KIND_CLIP &&
            (p.clipSize < WAV_HEADER_BYTES || p.clipSize >= VC_PROMPT_BUFFER_BYTES ||
             (int64_t)p.clipOffset + p.clipSize > size))
            return "a clip lies outside the file or has an impossible size";
    }
    v->promptCount = keep;
    return nullptr;
}

}  // namespace

int32_t qdx_vc_LoadVoicePack(NaviContext* ctx, int32_t voiceId)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !ctx) return 0;
    v->voiceId = voiceId;
    v->voiceDialect = v->hostSet ? qdx_vc_Dialect(v) : 0;
    v->voiceAsked = true;
    std::memset(v->prompts, 0, sizeof v->prompts);
    v->promptCount = 0;
    if (v->pack) {
        qdx_plat_FileClose(v->pack);
        v->pack = nullptr;
    }
    int64_t size = 0;
    QdxFile* f = OpenPack(ctx, &size);
    if (!f) {
        qdx_plat_DebugPrint("voice: no voice pack %s in %s", kPackName, ctx->dataPath);
        return 0;
    }
    const char* why = ReadTable(f, size, voiceId, v);
    qdx_plat_FileClose(f);
    if (why) {
        std::memset(v->prompts, 0, sizeof v->prompts);
        v->promptCount = 0;
        qdx_plat_DebugPrint("voice: voice pack %s refused: %s", kPackName, why);
        return 0;
    }
    return 1;
}

int32_t qdx_vc_VoiceOfDialect(int32_t dialect)
{
    switch (dialect) {
    case 1: return VPK_VOICE_CANTONESE;
    case 2: return VPK_VOICE_ENGLISH;
    default: return VPK_VOICE_MANDARIN;
    }
}

int32_t qdx_vc_LoadedVoice()
{
    VoiceState* v = qdx_vc_State();
    return v && v->voiceAsked ? v->voiceId : 0;
}

void qdx_vc_FollowDialect(VoiceState* v)
{
    // Only a voice once asked for is followed: a run without a pack stays without one.
    if (!v || !v->hostSet || !v->voiceAsked) return;
    int32_t d = qdx_vc_Dialect(v);
    if (d == v->voiceDialect) return;
    qdx_vc_LoadVoicePack(v->ctx, qdx_vc_VoiceOfDialect(d));
}

VoiceValue qdx_vc_GetPromptText(int32_t id)
{
    VoiceState* v = qdx_vc_State();
    qdx_vc_FollowDialect(v);
    if (id == 999 || id == 1000) {
        const char16_t* t = v && v->host.currentAddressText ? v->host.currentAddressText() : nullptr;
        return t ? qdx_vc_TextValue(t) : VC_EMPTY;
    }
    if (id < 0 || id >= (int32_t)VPK_PROMPTS) return VC_EMPTY;
    if (!v) return id;
    const VoicePromptRecord& r = v->prompts[id];
    if (qdx_vc_UsesTtsVoice()) return r.kind == VPK_KIND_CLIP ? id : qdx_vc_TextValue(r.text);
    return r.kind == VPK_KIND_TEXT ? qdx_vc_TextValue(r.text) : id;
}

const char16_t* qdx_vc_VoiceText(int32_t id, const char16_t* fallback)
{
    VoiceState* v = qdx_vc_State();
    qdx_vc_FollowDialect(v);
    if (!v || !qdx_vc_UsesTtsVoice() || id < 0 || id >= v->promptCount) return fallback;
    const VoicePromptRecord& r = v->prompts[id];
    return (r.kind == VPK_KIND_CLIP || r.kind == VPK_KIND_TEXT) && r.text[0] ? r.text : fallback;
}

const char16_t* qdx_vc_PromptRecordText(int32_t id)
{
    VoiceState* v = qdx_vc_State();
    if (!v || id < 0 || id >= (int32_t)VPK_PROMPTS) return u"";
    return v->prompts[id].text;
}

uint32_t qdx_vc_AppendVoiceClip(int32_t id, uint32_t used)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !v->current) return 0;
    if (!v->pack) v->pack = OpenPack(v->ctx, &v->packSize);
    if (!v->pack) return 0;
    uint32_t cap = qdx_vc_BufferCapacity(v);
    if (id < 0 || id >= v->promptCount || used > cap) return used;
    const VoicePromptRecord& r = v->prompts[id];
    if (r.kind != VPK_KIND_CLIP || (uint64_t)r.clipSize + used >= cap) return used;
    if ((int64_t)r.clipOffset + r.clipSize > v->packSize) return used;
    uint8_t* at = v->current + used;
    if (!ReadAt(v->pack, r.clipOffset, at, r.clipSize)) {
        std::memset(at, 0, r.clipSize);
        return used;
    }
    int64_t data = qdx_vc_CheckWaveHeader(at, r.clipSize);
    uint8_t* b = v->current;
    // A further clip must have the first one's sample format (rate, channels, bits).
    if (data < 0 || (used > 0 && (used < WAV_HEADER_BYTES || std::memcmp(at + WAV_CHANNELS, b + WAV_CHANNELS, 2) ||
                                  std::memcmp(at + WAV_SAMPLE_RATE, b + WAV_SAMPLE_RATE, 4) ||
                                  std::memcmp(at + WAV_BITS, b + WAV_BITS, 2)))) {
        std::memset(at, 0, r.clipSize);
        return used;
    }
    uint32_t n = (uint32_t)data;
    if (used == 0) {
        qdx_core_PutLeU32(b + WAV_RIFF_SIZE, n + 36);
        std::memset(b + WAV_HEADER_BYTES + n, 0, r.clipSize - WAV_HEADER_BYTES - n);
        return n + WAV_HEADER_BYTES;
    }
    std::memmove(at, at + WAV_HEADER_BYTES, n);
    std::memset(at + n, 0, r.clipSize - n);
    qdx_core_PutLeU32(b + WAV_RIFF_SIZE, qdx_core_GetLeU32(b + WAV_RIFF_SIZE) + n);
    qdx_core_PutLeU32(b + WAV_DATA_SIZE, qdx_core_GetLeU32(b + WAV_DATA_SIZE) + n);
    return used + n;
}
