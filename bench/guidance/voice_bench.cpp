// The voice work on the user-interface thread: synthesising one spoken prompt through
// espeak-ng into a prompt buffer (a distance, a turn and a road name in each voice), and
// joining the clips of a prompt from the voice pack into one wave image. The program folder
// is written once by qdx-voicepack.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/guidance/voice_fixture.h"

namespace {

const std::string& Folder()
{
    static std::string f = [] {
        std::string dir = std::filesystem::absolute("voice_bench_data").string();
        std::string cmd = std::string(QDX_VOICEPACK) + " --table '" + QDX_SOURCE_DIR + "/data/voice/prompts.txt' --out '" +
                          dir + "' > /dev/null";
        if (std::system(cmd.c_str()) != 0) std::abort();
        return dir;
    }();
    return f;
}

void BM_SynthesisePrompt(benchmark::State& state)
{
    voicetest::Rig r(Folder());
    r.dialect = (int16_t)state.range(0);
    r.speechMode(true);
    qdx_vc_OpenTts(r.dialect);
    static const char16_t* texts[3] = {u"前方三百米左转进入林荫大道", u"前方三百米左轉進入林蔭大道",
                                       u"in 300 metres turn left onto Avenue Princesse Grace"};
    const char16_t* text = texts[r.dialect == 0 ? 0 : r.dialect == 1 ? 1 : 2];
    uint32_t bytes = 0;
    for (auto _ : state) {
        qdx_vc_SwapPromptBuffer();
        bytes = qdx_vc_SynthesizeIntoBuffer(text);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["audio_s"] = bytes / 32000.0;
}
BENCHMARK(BM_SynthesisePrompt)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_AssembleClips(benchmark::State& state)
{
    voicetest::Rig r(Folder());
    if (qdx_vc_LoadVoicePack(&r.ctx, (int32_t)state.range(0)) != 1) std::abort();
    const VoiceValue ids[5] = {132, 107, 152, 100, 156};
    uint32_t used = 0;
    for (auto _ : state) {
        qdx_vc_SwapPromptBuffer();
        used = 0;
        for (VoiceValue id : ids) used = qdx_vc_AppendVoiceClip((int32_t)id, used);
        benchmark::DoNotOptimize(used);
    }
    state.counters["bytes"] = used;
}
BENCHMARK(BM_AssembleClips)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
