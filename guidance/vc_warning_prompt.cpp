// The announcement of a warning point (speed camera and the like): in clip mode from the
// numbered wave files of the "Voice" folder, with the speed limit for camera types that
// carry one; in speech mode as a text in the loaded voice's language. After an announced
// warning is passed a chime plays; while a guidance prompt plays, a new warning sounds only
// a short alert.
//
// A wave file is read by walking its chunks: the fmt chunk may be longer than 16 bytes and
// other chunks may stand before the samples; its sizes are checked against the file and the
// buffer, and a file whose samples differ in format from the prompt's is left out.
#include <cstdio>
#include <cstring>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "guidance/vc_internal.h"
#include "platform/qdx_plat.h"

namespace {

// The spoken warning of a type: the voice pack's text record (in the loaded voice's
// language), else the Mandarin text built in here.
constexpr int32_t kWarningTextId = 185;  // one text per group of types, by WarningTextIndex
constexpr int32_t kLimitTextId = 208;    // 40..160 km/h by tens

int32_t WarningTextIndex(uint32_t type)
{
    switch (type) {
    case 1: case 4: case 5: case 6: case 8: case 9: return 0;
    case 2: return 1;
    case 3: return 2;
    case 10: return 3;
    case 11: return 4;
    case 12: return 5;
    case 13: return 6;
    default: return -1;
    }
}

const char16_t* const kWarningTexts[7] = {u"接近测速照相区",     u"前方有监控[w]请遵守交通规则",
                                          u"前方有变道压线照相[w]请谨慎驾驶", u"前方有闯红灯照相",
                                          u"前方有固定测速照相", u"前方有监控,请遵守交通规则",
                                          u"前方有雷达测速照相,请小心驾驶"};

const char16_t* const kLimitTexts[13] = {
    u",限速, 四十公里", u",限速, 五十公里", u",限速, 六十公里", u",限速, 七十公里", u",限速, 八十公里",
    u",限速, 九十公里", u",限速, 一百公里", u",限速, 一百一十公里", u",限速, 一百二十公里", u",限速, 一百三十公里",
    u",限速, 一百四十公里", u",限速, 一百五十公里", u",限速, 一百六十公里"};

const char16_t* PackTextOr(const VoiceState* v, int32_t id, const char16_t* fallback)
{
    if (id < v->promptCount && v->prompts[id].kind == VPK_KIND_TEXT && v->prompts[id].text[0])
        return v->prompts[id].text;
    return fallback;
}

bool VoicePath(const NaviContext* ctx, const char* name, char* out, size_t cap)
{
    char rel[64];
    std::snprintf(rel, sizeof rel, "Voice\\%s", name);
    return qdx_vc_DataPath(ctx, rel, out, cap);
}

// A spoken warning file in the loaded voice's language: voices other than the first keep
// theirs in a folder named by the voice id ("Voice\\3\\T11.WAV"); where that file is
// missing, as in a folder with only the first voice's files, the "Voice" folder's own is
// taken, so a warning is still announced.
bool SpokenVoicePath(const VoiceState* v, const char* name, char* out, size_t cap)
{
    if (v->voiceAsked && v->voiceId > 1 && v->voiceId < 100) {
        char rel[64];
        std::snprintf(rel, sizeof rel, "Voice\\%d\\%s", (int)v->voiceId, name);
        if (qdx_vc_DataPath(v->ctx, rel, out, cap) && qdx_plat_FileExists(out)) return true;
    }
    return VoicePath(v->ctx, name, out, cap);
}

bool ReadExact(QdxFile* f, void* out, uint32_t n) { return qdx_plat_FileRead(f, out, n) == (int32_t)n; }

// The warning type of a record, its speed limit (km/h, 0 none).
uint32_t TypeOf(const WarningPointResult* w) { return w->kindWord & 0xFFFF; }
int32_t LimitOf(const WarningPointResult* w) { return w->attribute2; }

}  // namespace

uint32_t qdx_vc_AppendWaveFile(const char* path, uint32_t used)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !v->current || !path) return 0;
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return 0;
    int64_t size = qdx_plat_FileSize(f);
    uint32_t cap = qdx_vc_BufferCapacity(v);
    uint32_t result = used;
    uint8_t riff[12];
    uint8_t fmt[16];
    bool haveFmt = false;
    int64_t at = 12;
    if (size >= 12 && ReadExact(f, riff, 12) && !std::memcmp(riff, "RIFF", 4) && !std::memcmp(riff + 8, "WAVE", 4)) {
        while (at + 8 <= size) {
            uint8_t h[8];
            if (qdx_plat_FileSeek(f, at, QDX_SEEK_SET) != 0 || !ReadExact(f, h, 8)) break;
            int64_t len = qdx_core_GetLeU32(h + 4), body = at + 8;
            if (len > size - body) len = size - body;  // a chunk cut short holds what the file has
            if (!std::memcmp(h, "fmt ", 4)) {
                if (len < 16 || !ReadExact(f, fmt, 16)) break;
                uint16_t ch = qdx_core_GetLeU16(fmt + 2), bits = qdx_core_GetLeU16(fmt + 14);
                uint32_t rate = qdx_core_GetLeU32(fmt + 4);
                if (qdx_core_GetLeU16(fmt) != 1 || (ch != 1 && ch != 2) || (bits != 8 && bits != 16) || rate < 1000 ||
                    rate > 192000)
                    break;
                haveFmt = true;
            } else if (!std::memcmp(h, "data", 4)) {
                if (!haveFmt) break;
                uint32_t s = (uint32_t)len;
                uint32_t base = used ? used : WAV_HEADER_BYTES;
                if (used != 0 && (used < WAV_HEADER_BYTES || std::memcmp(v->current + WAV_CHANNELS, fmt + 2, 2) ||
                                  std::memcmp(v->current + WAV_SAMPLE_RATE, fmt + 4, 4) ||
                                  std::memcmp(v->current + WAV_BITS, fmt + 14, 2)))
                    break;  // another sample format cannot join the prompt
                if ((uint64_t)base + s >= cap) break;
                if (!ReadExact(f, v->current + base, s)) {
                    std::memset(v->current + base, 0, s);
                    break;
                }
                if (used == 0) {
                    std::memcpy(v->current, "RIFF", 4);
                    std::memcpy(v->current + 8, "WAVEfmt ", 8);
                    qdx_core_PutLeU32(v->current + WAV_FMT_SIZE, WAV_FMT_CHUNK_BYTES);
                    std::memcpy(v->current + WAV_FMT, fmt, 16);
                    std::memcpy(v->current + 36, "data", 4);
                    qdx_core_PutLeU32(v->current + WAV_DATA_SIZE, s);
                    qdx_core_PutLeU32(v->current + WAV_RIFF_SIZE, s + 36);
                } else {
                    qdx_core_PutLeU32(v->current + WAV_DATA_SIZE, qdx_core_GetLeU32(v->current + WAV_DATA_SIZE) + s);
                    qdx_core_PutLeU32(v->current + WAV_RIFF_SIZE, qdx_core_GetLeU32(v->current + WAV_RIFF_SIZE) + s);
                }
                result = base + s;
                break;
            }
            at = body + len + (len & 1);
        }
    }
    qdx_plat_FileClose(f);
    return result == used && used == 0 ? 0 : result;
}

bool qdx_vc_WarningSpeechText(const WarningPointResult* w, char16_t* out, size_t capacity)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !w || !out || capacity == 0) return false;
    out[0] = 0;
    uint32_t type = TypeOf(w);
    int32_t i = WarningTextIndex(type);
    if (i < 0) return false;
    qdx_gd_WideCopy(out, capacity < 40 ? capacity : 40, PackTextOr(v, kWarningTextId + i, kWarningTexts[i]));
    int32_t limit = LimitOf(w);
    if ((type == 10 || type == 11) && limit >= 40 && limit <= 169) {
        int32_t d = limit / 10 * 10;
        if (d > 160) d = 160;
        int32_t k = (d - 40) / 10;
        qdx_gd_WideAppend(out, capacity, PackTextOr(v, kLimitTextId + k, kLimitTexts[k]));
    }
    return true;
}

uint32_t qdx_vc_ComposeWarningPrompt(const WarningPointResult* w)
{
    VoiceState* v = qdx_vc_State();
    if (!v || !w) return 0;
    qdx_vc_FollowDialect(v);
    uint32_t type = TypeOf(w);
    if (type < 1 || type > 99) return 0;
    bool speech = qdx_vc_UsesTtsVoice() == 1;
    char16_t text[64];
    uint32_t used = 0;
    if (speech) {
        if (!qdx_vc_WarningSpeechText(w, text, sizeof text / sizeof text[0])) return 0;
    } else {
        char name[16], path[300];
        std::snprintf(name, sizeof name, "T%02u.WAV", (unsigned)type);
        if (!SpokenVoicePath(v, name, path, sizeof path)) return 0;
        used = qdx_vc_AppendWaveFile(path, 0);
        if (used == 0) return 0;
    }
    v->warningAnnounced = 1;
    int32_t limit = LimitOf(w);
    if ((type == 10 || type == 11) && limit >= 40 && limit <= 169) {
        int32_t d = limit / 10 * 10;
        if (d > 160) d = 160;
        if (!speech) {
            char name[16], path[300];
            uint32_t u = 0;
            if (SpokenVoicePath(v, "LIMITSPEED.WAV", path, sizeof path) && (u = qdx_vc_AppendWaveFile(path, used)) > used) {
                used = u;
                std::snprintf(name, sizeof name, "S%03d.WAV", (int)d);
                if (SpokenVoicePath(v, name, path, sizeof path) && (u = qdx_vc_AppendWaveFile(path, used)) > used) used = u;
            }
        }
    }
    return speech ? qdx_vc_SynthesizeIntoBuffer(text) : used;
}

int32_t qdx_vc_PlayAlertWave(uint32_t composed, int32_t state)
{
    VoiceState* v = qdx_vc_State();
    if (!v) return 0;
    char path[300];
    if (state == 1 && v->chime) {
        if (VoicePath(v->ctx, "DINGDONG.wav", path, sizeof path)) qdx_vc_PlayWaveFile(path);
        return 0;
    }
    if (qdx_vc_IsPromptPlaying() && v->level < 2) {
        if (state == 0 && composed > 0 && qdx_vc_DataPath(v->ctx, "voice\\FEDOG.wav", path, sizeof path))
            qdx_vc_PlayWaveFile(path);
        return 0;
    }
    v->level = 2;
    return 1;
}

void qdx_vc_PlayAlertOrPrompt(uint32_t composed, int32_t state)
{
    VoiceState* v = qdx_vc_State();
    if (v && qdx_vc_PlayAlertWave(composed, state)) qdx_vc_PlayPromptBuffer(v->current, 0, 1, composed);
}

void qdx_vc_AnnounceWarningPoint(const WarningPointResult* w, int32_t state)
{
    VoiceState* v = qdx_vc_State();
    if (!v || qdx_vc_Muted(v) || !v->host.warningAnnounce || *v->host.warningAnnounce == 0) return;
    if (state == -1) return;
    if (state == 0) {
        v->chime = 0;
        qdx_vc_SwapPromptBuffer();
        uint32_t composed = qdx_vc_ComposeWarningPrompt(w);
        if (composed == 0) v->warningAnnounced = 0;
        qdx_vc_PlayAlertOrPrompt(composed, 0);
        return;
    }
    if (state == 1) {
        v->chime = 1;
        if (!v->warningAnnounced) {
            v->chime = 0;
            return;
        }
        v->warningAnnounced = 0;
        qdx_vc_PlayAlertOrPrompt(0, 1);
        return;
    }
    qdx_vc_PlayAlertOrPrompt(0, state);
}
