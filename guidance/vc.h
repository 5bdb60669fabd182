// Voice output: the text-to-speech resource, the voice pack's prompts, the wave output.
#pragma once

#include <cstdint>

struct NaviContext;

// One element of a prompt list.
struct VoicePromptItem {
    int32_t promptId;
};

int32_t qdx_vc_OpenTts(int32_t voiceChoice);
int32_t qdx_vc_LoadVoicePack(NaviContext* ctx, int32_t flag);
void qdx_vc_PlayStartupSound();
int32_t qdx_vc_CloseWaveOut(int32_t flag);
int32_t qdx_vc_ReleaseVoiceHook(int32_t value);  // returns its argument
int32_t qdx_vc_ReopenTts();
VoicePromptItem qdx_vc_GetPromptText(int32_t promptId);
void qdx_vc_SpeakPrompt(int32_t count, const VoicePromptItem* items);
void qdx_vc_SpeakText(const char16_t* text);
// What was asked to be spoken last (prompt id, or 0 after a text) and how often.
int32_t qdx_vc_LastPrompt();
uint32_t qdx_vc_SpokenCount();
