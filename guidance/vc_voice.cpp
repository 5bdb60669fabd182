// The voice output's entry points as far as start-up, shut-down and the controller call
// them. Until the speech engine and the voice pack come, a prompt or a text is written to
// the debug output instead of being spoken.
#include <string>

#include "base/qdx_text.h"
#include "guidance/vc.h"
#include "platform/qdx_plat.h"

namespace {
// The voice output's one static record: the program has one voice and one speaker.
struct VoiceState {
    int32_t lastPrompt;
    uint32_t spoken;
};
VoiceState g_voice;
}  // namespace

int32_t qdx_vc_OpenTts(int32_t voiceChoice)
{
    (void)voiceChoice;
    return 0;
}

int32_t qdx_vc_LoadVoicePack(NaviContext* ctx, int32_t flag)
{
    (void)ctx;
    (void)flag;
    return 0;
}

void qdx_vc_PlayStartupSound() {}

int32_t qdx_vc_CloseWaveOut(int32_t flag)
{
    (void)flag;
    return 0;
}

int32_t qdx_vc_ReleaseVoiceHook(int32_t value) { return value; }

int32_t qdx_vc_ReopenTts() { return 0; }

VoicePromptItem qdx_vc_GetPromptText(int32_t promptId) { return VoicePromptItem{promptId}; }

void qdx_vc_SpeakPrompt(int32_t count, const VoicePromptItem* items)
{
    if (count < 1 || !items) return;
    g_voice.lastPrompt = items[0].promptId;
    ++g_voice.spoken;
    qdx_plat_DebugPrint("voice: prompt %d", (int)g_voice.lastPrompt);
}

void qdx_vc_SpeakText(const char16_t* text)
{
    if (!text) return;
    g_voice.lastPrompt = 0;
    ++g_voice.spoken;
    qdx_plat_DebugPrint("voice: %s", qdx_base_Utf16ToUtf8(text).c_str());
}

int32_t qdx_vc_LastPrompt() { return g_voice.lastPrompt; }
uint32_t qdx_vc_SpokenCount() { return g_voice.spoken; }
