// Fuzz driver of the voice files: the voice pack "VOICEWAVE.VPK" (loaded, its prompts looked
// up and spoken, clips joined into the prompt buffer) and single wave files (read by their
// chunks alone and behind a sound file, and played). Under the sanitizers any read past a
// buffer ends the run. With libFuzzer (QDX_LIBFUZZER) the engine feeds FuzzOne; otherwise
// a mutation loop does (bytes flipped, fields set to edge values, cut short or lengthened):
//   voice_fuzz_loop SECONDS | --seeds FOLDER
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "platform/qdx_plat.h"
#include "tests/fuzz_files.h"
#include "tests/guidance/voice_fixture.h"

namespace {

using namespace voicetest;

enum Input { INPUT_PACK, INPUT_WAVE, INPUT_KINDS };

std::vector<uint8_t> SeedPack()
{
    return MakePack(1, {{1, VPK_KIND_CLIP, ToneImage(200), u"一"},
                        {2, VPK_KIND_CLIP, ToneImage(100, 660), u"二"},
                        {3, VPK_KIND_TEXT, {}, u"三"}},
                    8);
}

// A wave with an 18-byte format chunk and an odd-sized chunk before its 100 samples.
std::vector<uint8_t> SeedWave()
{
    std::vector<uint8_t> tone = ToneImage(100), f;
    for (size_t i = 0; i < 36; i++) f.push_back(tone[i]);
    qdx_core_PutLeU32(&f[16], 18);
    const uint8_t extra[2 + 8 + 3 + 1] = {0, 0, 'J', 'U', 'N', 'K', 3, 0, 0, 0, 1, 2, 3, 0};
    for (uint8_t b : extra) f.push_back(b);
    for (size_t i = 36; i < tone.size(); i++) f.push_back(tone[i]);
    return f;
}

struct World {
    std::filesystem::path dir;
    std::unique_ptr<Rig> rig;
    std::vector<uint8_t> pack0 = SeedPack(), wave0 = SeedWave();
};

World* g_world = nullptr;

void EndWorld()
{
    if (!g_world) return;
    g_world->rig.reset();
    std::filesystem::remove_all(g_world->dir);
    delete g_world;
    g_world = nullptr;
}

World* TheWorld()
{
    if (g_world) return g_world;
    g_world = new World();
    g_world->dir = std::filesystem::temp_directory_path() / ("qdx_voice_fuzz_" + std::to_string(std::random_device{}()));
    g_world->rig = std::make_unique<Rig>(g_world->dir.string(), 8192, 3, 2);
    qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_NULL, nullptr);
    WriteBytes((g_world->dir / "base.wav").string(), ToneImage(50));
    std::atexit(EndWorld);
    return g_world;
}

void FuzzOne(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    World* w = TheWorld();
    Rig& r = *w->rig;
    r.played.clear();
    std::vector<uint8_t> body(data + 1, data + size);
    if (data[0] % INPUT_KINDS == INPUT_PACK) {
        WriteBytes(r.folder + "/VOICEWAVE.VPK", body);
        qdx_vc_CloseWaveOut(1);  // the kept-open pack is read again
        qdx_vc_LoadVoicePack(&r.ctx, 1);
        r.speechMode((data[0] & 0x10) != 0);
        VoiceValue ids[8];
        for (int i = 0; i < 8; i++) ids[i] = qdx_vc_GetPromptText(i);
        r.speechMode(false);
        qdx_vc_SpeakPrompt(8, ids);
        const VoiceValue raw[4] = {1, 2, 1, 243};
        qdx_vc_SpeakPrompt(4, raw);
    } else {
        std::string path = r.folder + "/w.wav", base = r.folder + "/base.wav";
        WriteBytes(path, body);
        qdx_vc_SwapPromptBuffer();
        uint32_t u = qdx_vc_AppendWaveFile(path.c_str(), 0);
        if (u) qdx_vc_PlayPromptBuffer(qdx_vc_CurrentPromptBuffer(), 0, 1, u);
        qdx_vc_SwapPromptBuffer();
        u = qdx_vc_AppendWaveFile(base.c_str(), 0);
        u = qdx_vc_AppendWaveFile(path.c_str(), u);
        qdx_vc_PlayPromptBuffer(qdx_vc_CurrentPromptBuffer(), 0, 1, u);
        qdx_vc_PlayWaveFile(path.c_str());
    }
}

[[maybe_unused]] void Mutate(std::vector<uint8_t>& v, std::mt19937& rng)
{
    int ops = 1 + (int)(rng() % 6);
    for (int i = 0; i < ops && !v.empty(); ++i) {
        switch (rng() % 5) {
        case 0: v[rng() % std::min<size_t>(v.size(), 128)] = (uint8_t)rng(); break;
        case 1: v[rng() % v.size()] ^= (uint8_t)(1u << (rng() % 8)); break;
        case 2: {  // a 32-bit field at an edge value
            size_t at = (rng() % (v.size() / 4 + 1)) * 4;
            static const uint32_t edges[] = {0, 1, 16, 18, 43, 44, 76, 244, 0x5FFFF, 0x60000, 0x7FFFFFFF, 0xFFFFFFFF};
            if (at + 4 <= v.size()) qdx_core_PutLeU32(&v[at], edges[rng() % 12]);
            break;
        }
        case 3: v.resize(rng() % (v.size() + 1)); break;
        default: v.resize(v.size() + rng() % 4096, (uint8_t)rng()); break;
        }
    }
}

}  // namespace

#ifdef QDX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzOne(data, size);
    return 0;
}
#else
int main(int argc, char** argv)
{
    World* w = TheWorld();
    const std::vector<uint8_t> seeds[INPUT_KINDS] = {w->pack0, w->wave0};
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
        std::filesystem::create_directories(argv[2]);
        for (int k = 0; k < INPUT_KINDS; ++k) {
            std::filesystem::path seed = std::filesystem::path(argv[2]) / ("seed" + std::to_string(k));
            if (!qdx_fuzz_WriteFile(seed.string(), qdx_fuzz_WithKind(k, seeds[k]))) return 1;
        }
        return 0;
    }
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    std::mt19937 rng(2026);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long rounds = 0;
    while (std::chrono::steady_clock::now() < end) {
        int kind = (int)(rng() % INPUT_KINDS);
        std::vector<uint8_t> body = seeds[kind];
        Mutate(body, rng);
        std::vector<uint8_t> in = qdx_fuzz_WithKind(kind | (int)((rng() % 64) << 1), body);
        in[0] = (uint8_t)((in[0] & ~1u) | (uint8_t)kind);
        FuzzOne(in.data(), in.size());
        ++rounds;
    }
    std::printf("voice file fuzz loop: %ld rounds, no fault\n", rounds);
    return 0;
}
#endif
