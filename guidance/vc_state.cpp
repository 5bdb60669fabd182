// The voice module's record in the engine context's voice block, the application's view it
// reads settings through, and the helpers every voice file shares (paths, the wave header
// check, the host buffers).
#include <cstdio>
#include <cstring>
#include <new>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "guidance/vc_internal.h"

static_assert(sizeof(VoiceState) <= VC_STATE_SIZE, "the voice record must fit its fixed block");

uint32_t qdx_vc_VoiceStateSize() { return VC_STATE_SIZE; }

VoiceState* qdx_vc_State()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!ctx || !ctx->voice) return nullptr;
    VoiceState* v = ctx->voice;
    // The block arrives zeroed; the record is made in it at the first use, so that its
    // atomic words are constructed before anyone touches them.
    if (v->ctx != ctx) {
        new (v) VoiceState{};
        v->ctx = ctx;
        v->level = 10;
        v->ttsAvailable = 1;
        v->scan.pendingDistance = 0x0FFFFFFF;
    }
    return v;
}

void qdx_vc_SetHost(NaviContext* ctx, const VoiceHostView* view)
{
    if (!ctx || !ctx->voice) return;
    NaviContext* was = qdx_md_GetNaviContext();
    qdx_md_SetNaviContext(ctx);
    VoiceState* v = qdx_vc_State();
    qdx_md_SetNaviContext(was ? was : ctx);
    if (!v) return;
    v->host = view ? *view : VoiceHostView{};
    v->hostSet = view != nullptr;
    // No engine in the device: neither speech mode nor the engine are to be had.
    if (view && view->enginePresent == 0) {
        v->ttsAvailable = 0;
        if (ctx->routeState) qdx_core_PutLeS16(reinterpret_cast<uint8_t*>(ctx->routeState) + VC_ROUTE_STATE_TTS_VOICE, 0);
    }
}

bool qdx_vc_Muted(const VoiceState* v) { return v->host.muted && *v->host.muted != 0; }
int32_t qdx_vc_Dialect(const VoiceState* v) { return v->host.dialect ? *v->host.dialect : 0; }

int32_t qdx_vc_PromptFlags(const NaviContext* ctx)
{
    if (!ctx || !ctx->routeState) return 0;
    return qdx_core_GetLeS32(reinterpret_cast<const uint8_t*>(ctx->routeState) + VC_ROUTE_STATE_PROMPT_FLAGS);
}

int32_t qdx_vc_UsesTtsVoice()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!ctx || !ctx->routeState) return 0;
    return qdx_core_GetLeS16(reinterpret_cast<const uint8_t*>(ctx->routeState) + VC_ROUTE_STATE_TTS_VOICE) != 0 ? 1 : 0;
}

int32_t qdx_vc_TtsAvailable()
{
    const VoiceState* v = qdx_vc_State();
    return v && v->ttsAvailable ? 1 : 0;
}

uint8_t* qdx_vc_HostBuffer(VoiceState* v, int i) { return v->host.pcmBuffers[i & 1]; }

uint32_t qdx_vc_BufferCapacity(const VoiceState* v)
{
    uint32_t n = v->host.pcmBufferBytes;
    return n > VC_PROMPT_BUFFER_BYTES ? VC_PROMPT_BUFFER_BYTES : n;
}

int64_t qdx_vc_CheckWaveHeader(const uint8_t* p, uint32_t available)
{
    if (!p || available < WAV_HEADER_BYTES) return -1;
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVEfmt ", 8) != 0 ||
        qdx_core_GetLeU32(p + WAV_FMT_SIZE) != WAV_FMT_CHUNK_BYTES || std::memcmp(p + 36, "data", 4) != 0)
        return -1;
    uint16_t tag = qdx_core_GetLeU16(p + WAV_FORMAT_TAG), ch = qdx_core_GetLeU16(p + WAV_CHANNELS);
    uint16_t bits = qdx_core_GetLeU16(p + WAV_BITS);
    uint32_t rate = qdx_core_GetLeU32(p + WAV_SAMPLE_RATE);
    if (tag != 1 || (ch != 1 && ch != 2) || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000) return -1;
    uint32_t data = qdx_core_GetLeU32(p + WAV_DATA_SIZE);
    if (data > available - WAV_HEADER_BYTES) return -1;
    return data;
}

bool qdx_vc_DataPath(const NaviContext* ctx, const char* name, char* out, size_t cap)
{
    if (!ctx || !name) return false;
    int n = std::snprintf(out, cap, "%s\\%s", ctx->dataPath, name);
    return n > 0 && (size_t)n < cap;
}

int32_t qdx_vc_LastPrompt()
{
    VoiceState* v = qdx_vc_State();
    return v ? v->lastPrompt : 0;
}

uint32_t qdx_vc_SpokenCount()
{
    VoiceState* v = qdx_vc_State();
    return v ? v->spoken : 0;
}

void qdx_vc_SetPlayHook(VoicePlayHook hook, void* user)
{
    if (VoiceState* v = qdx_vc_State()) {
        v->playHook = hook;
        v->playUser = user;
    }
}
