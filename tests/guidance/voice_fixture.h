// A voice output without the application: an engine context with the voice and guidance
// blocks, a route state block, display options, the settings the voice reads and two prompt
// buffers, over a data folder of the test's own; a recorder of every played prompt; and a
// writer of small voice packs (one voice, tone clips) for the damaged-file cases.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "base/navi_display.h"
#include "base/navi_position.h"
#include "base/qdx_bytes.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "guidance/vc_format.h"

namespace voicetest {

struct Played {
    std::vector<uint8_t> image;
    int32_t id, level;
};

struct Rig {
    NaviContext ctx{};
    std::vector<uint64_t> voiceBlock = std::vector<uint64_t>(qdx_vc_VoiceStateSize() / 8, 0);
    std::vector<uint64_t> guidanceBlock = std::vector<uint64_t>(qdx_gd_GuidanceStateSize() / 8, 0);
    std::vector<uint8_t> routeState = std::vector<uint8_t>(1696, 0);
    MapDisplayOptions display{};
    CurrentPosition position{};
    uint8_t muted = 0;
    int16_t dialect = 0, warningAnnounce = 1;
    std::vector<uint8_t> buffers[2];
    std::vector<Played> played;
    std::string folder;

    explicit Rig(const std::string& dir, uint32_t bufferBytes = VC_PROMPT_BUFFER_BYTES, int32_t outputMode = 3,
                 int32_t leadIn = 0)
    {
        folder = std::filesystem::absolute(dir).string();
        std::filesystem::create_directories(folder);
        std::snprintf(ctx.dataPath, sizeof ctx.dataPath, "%s", folder.c_str());
        ctx.voice = reinterpret_cast<VoiceState*>(voiceBlock.data());
        ctx.guidance = reinterpret_cast<GuidanceState*>(guidanceBlock.data());
        ctx.routeState = reinterpret_cast<RouteStateBlock*>(routeState.data());
        ctx.displayOptions = &display;
        ctx.position = &position;
        qdx_md_SetNaviContext(&ctx);
        for (auto& b : buffers) b.assign(bufferBytes, 0);
        VoiceHostView view{};
        view.muted = &muted;
        view.dialect = &dialect;
        view.warningAnnounce = &warningAnnounce;
        view.enginePresent = 1;
        view.outputMode = outputMode;  // 3 plays nothing: the recorder below sees each prompt
        view.leadInMode = leadIn;
        view.pcmBuffers[0] = buffers[0].data();
        view.pcmBuffers[1] = buffers[1].data();
        view.pcmBufferBytes = bufferBytes;
        qdx_vc_SetHost(&ctx, &view);
        qdx_vc_SetPlayHook(
            [](const uint8_t* image, uint32_t length, int32_t id, int32_t level, void* user) {
                static_cast<Rig*>(user)->played.push_back(Played{std::vector<uint8_t>(image, image + length), id, level});
            },
            this);
    }
    ~Rig()
    {
        qdx_vc_CloseWaveOut(1);
        if (qdx_md_GetNaviContext() == &ctx) qdx_md_SetNaviContext(nullptr);
    }
    void speechMode(bool on) { qdx_core_PutLeS16(routeState.data() + VC_ROUTE_STATE_TTS_VOICE, on ? 1 : 0); }
    void promptFlags(int32_t f) { qdx_core_PutLeS32(routeState.data() + VC_ROUTE_STATE_PROMPT_FLAGS, f); }
};

// Data bytes of a played wave image (its header's data size), -1 when it is no canonical image.
inline int64_t DataBytes(const std::vector<uint8_t>& img)
{
    if (img.size() < WAV_HEADER_BYTES || std::memcmp(img.data(), "RIFF", 4) || std::memcmp(img.data() + 36, "data", 4))
        return -1;
    return qdx_core_GetLeU32(img.data() + WAV_DATA_SIZE);
}

// A canonical 16 kHz 16-bit mono wave image of n samples of a tone.
inline std::vector<uint8_t> ToneImage(uint32_t samples, double hz = 440, uint32_t rate = 16000)
{
    std::vector<uint8_t> img(WAV_HEADER_BYTES + samples * 2, 0);
    std::memcpy(img.data(), "RIFF", 4);
    qdx_core_PutLeU32(&img[4], samples * 2 + 36);
    std::memcpy(&img[8], "WAVEfmt ", 8);
    qdx_core_PutLeU32(&img[16], 16);
    qdx_core_PutLeU16(&img[20], 1);
    qdx_core_PutLeU16(&img[22], 1);
    qdx_core_PutLeU32(&img[24], rate);
    qdx_core_PutLeU32(&img[28], rate * 2);
    qdx_core_PutLeU16(&img[32], 2);
    qdx_core_PutLeU16(&img[34], 16);
    std::memcpy(&img[36], "data", 4);
    qdx_core_PutLeU32(&img[40], samples * 2);
    for (uint32_t i = 0; i < samples; i++)
        qdx_core_PutLeS16(&img[44 + 2 * i], (int16_t)(8000 * std::sin(2 * M_PI * hz * i / rate)));
    return img;
}

struct PackRecord {
    int32_t id, kind;
    std::vector<uint8_t> clip;
    std::u16string text;
};

// A pack of one voice whose records are the given ones (others empty); `records` is the
// record count written in the entry.
inline std::vector<uint8_t> MakePack(int32_t voiceId, const std::vector<PackRecord>& recs, int32_t records = 244)
{
    uint32_t recordsAt = VPK_DIRECTORY_OFFSET + VPK_ENTRY_BYTES;
    std::vector<uint8_t> p(recordsAt + (size_t)records * VPK_RECORD_BYTES, 0);
    qdx_core_PutLeS32(&p[VPK_FLAG_OFFSET], 1);
    qdx_core_PutLeS32(&p[VPK_COUNT_OFFSET], 1);
    qdx_core_PutLeS32(&p[VPK_DIRECTORY_OFFSET + VPK_ENTRY_KEY], voiceId);
    qdx_core_PutLeS32(&p[VPK_DIRECTORY_OFFSET + VPK_ENTRY_COUNT], records);
    qdx_core_PutLeU32(&p[VPK_DIRECTORY_OFFSET + VPK_ENTRY_OFFSET], recordsAt);
    for (const PackRecord& r : recs) {
        size_t at = recordsAt + (size_t)r.id * VPK_RECORD_BYTES;
        qdx_core_PutLeS32(&p[at + VPK_RECORD_KIND], r.kind);
        for (size_t k = 0; k < r.text.size() && k < 31; k++) qdx_core_PutLeU16(&p[at + VPK_RECORD_TEXT + 2 * k], r.text[k]);
        if (!r.clip.empty()) {
            uint32_t off = (uint32_t)p.size();
            p.insert(p.end(), r.clip.begin(), r.clip.end());
            qdx_core_PutLeU32(&p[at + VPK_RECORD_CLIP_OFFSET], off);
            qdx_core_PutLeU32(&p[at + VPK_RECORD_CLIP_SIZE], (uint32_t)r.clip.size());
        }
    }
    return p;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& b)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
}

}  // namespace voicetest
