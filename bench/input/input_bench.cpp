// Text input speed: recognition of one handwritten character (a 10-stroke character of about
// 200 points, the size of ink a pad collects; the pads recognise after every stroke, so also
// the whole writing, one recognition per stroke), the follow-on lookup after a pick, and a
// stroke prefix lookup, and the region name dictionary's followers (the whole country's
// division names in one file, the followers of one character read from the cache and of a
// character whose data is read from the file).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "input/ime.h"
#include "platform/qdx_plat.h"
#include "tools/namedict/namedict.h"

namespace {

// Ten strokes alternating horizontal and vertical lines over a 256-pixel pad, 20 points each.
std::vector<InkPoint> SyntheticInk()
{
    std::vector<InkPoint> ink;
    for (int s = 0; s < 10; ++s) {
        for (int i = 0; i < 20; ++i) {
            int along = 30 + i * 10, across = 30 + s * 20;
            ink.push_back(s % 2 ? InkPoint{(int16_t)across, (int16_t)along} : InkPoint{(int16_t)along, (int16_t)across});
        }
        ink.push_back(InkPoint{-1, -1});
    }
    ink.push_back(InkPoint{-2, -2});
    return ink;
}

void BM_RecognizeCharacter(benchmark::State& state)
{
    struct alignas(8) Work {
        unsigned char bytes[IME_RECOGNIZER_WORK_SIZE];
    };
    auto work = std::make_unique<Work>();
    if (IME_ZINNIA_RECOGNIZER.HWRInitialize(work->bytes, 0, 0, 0) != 0) {
        state.SkipWithError("the zinnia model cannot be opened");
        return;
    }
    std::vector<InkPoint> ink = SyntheticInk();
    for (auto _ : state) benchmark::DoNotOptimize(IME_ZINNIA_RECOGNIZER.SUB(work->bytes, 511, 17, ink.data()));
    IME_ZINNIA_RECOGNIZER.HWRRelease(work->bytes);
}
BENCHMARK(BM_RecognizeCharacter)->Unit(benchmark::kMillisecond);

// The pads' pattern: the ink so far recognised after each of the ten strokes.
void BM_RecognizeAfterEveryStroke(benchmark::State& state)
{
    struct alignas(8) Work {
        unsigned char bytes[IME_RECOGNIZER_WORK_SIZE];
    };
    auto work = std::make_unique<Work>();
    if (IME_ZINNIA_RECOGNIZER.HWRInitialize(work->bytes, 0, 0, 0) != 0) {
        state.SkipWithError("the zinnia model cannot be opened");
        return;
    }
    std::vector<InkPoint> ink = SyntheticInk();
    std::vector<std::vector<InkPoint>> prefixes;
    for (size_t i = 0; i < ink.size(); ++i)
        if (ink[i].x == -1) {
            prefixes.emplace_back(ink.begin(), ink.begin() + (long)i + 1);
            prefixes.back().push_back(InkPoint{-2, -2});
        }
    for (auto _ : state)
        for (const std::vector<InkPoint>& p : prefixes)
            benchmark::DoNotOptimize(IME_ZINNIA_RECOGNIZER.SUB(work->bytes, 511, 17, p.data()));
    IME_ZINNIA_RECOGNIZER.HWRRelease(work->bytes);
}
BENCHMARK(BM_RecognizeAfterEveryStroke)->Unit(benchmark::kMillisecond);

void BM_FollowOnLookup(benchmark::State& state)
{
    const uint16_t chars[] = {0x4E2D, 0x5927, 0x4EBA, 0x5317, 0x516C, 0x5E02};  // 中 大 人 北 公 市
    uint16_t buf[IME_FOLLOW_ON_MAX];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qdx_ime_GetFollowOnChars(qdx_ime_PhraseNextChars, chars[i++ % 6], buf));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FollowOnLookup);

void BM_StrokeLookup(benchmark::State& state)
{
    StrokeTable t = qdx_ime_BuiltinStrokeTable();
    const char* codes[] = {"h", "ilhi", "jhihl", "kkl", "l"};
    size_t i = 0;
    int count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(qdx_ime_LookupStrokeCandidates(&t, codes[i++ % 5], &count));
}
BENCHMARK(BM_StrokeLookup);

// The dictionary of the national divisions, open with Guangdong selected.
struct DictionaryFixture {
    NaviContext ctx{};
    std::filesystem::path root;
    DictionaryFixture()
    {
        ctx.input = static_cast<InputState*>(std::calloc(1, qdx_ime_InputStateSize()));
        qdx_md_SetNaviContext(&ctx);
        ScData data;
        std::string error;
        std::vector<uint8_t> bytes;
        qdx_nd_ReadDivisions(std::string(QDX_SOURCE_DIR) + "/data/districts", &data, &error);
        qdx_nd_Encode(qdx_nd_CollectNames(data), &bytes, &error);
        root = std::filesystem::temp_directory_path() / "qdx-ime-bench";
        std::filesystem::create_directories(root);
        std::ofstream(root / "tatotblx.pak", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        qdx_plat_SetFileRoot(root.c_str());
        qdx_ime_OpenNameDictionary("\\tatotblx.pak");
        qdx_ime_SelectDictionaryRegion(440000);
    }
    ~DictionaryFixture()
    {
        qdx_ime_CloseNameDictionary();
        qdx_plat_SetFileRoot(nullptr);
        qdx_md_SetNaviContext(nullptr);
        std::free(ctx.input);
        std::filesystem::remove_all(root);
    }
};

void BM_DictionaryFollowers(benchmark::State& state)
{
    DictionaryFixture fx;
    // Alternating first characters (0) make every lookup read the character's data; the same
    // one (1) is served from the cache.
    const uint16_t texts[2][2] = {{u'广', 0}, {u'东', 0}};
    uint16_t out[IME_FOLLOW_ON_MAX];
    int count = 0;
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qdx_ime_GetNextCharCandidates(texts[state.range(0) ? 0 : i++ % 2], IME_FOLLOW_ON_MAX, out, &count));
}
BENCHMARK(BM_DictionaryFollowers)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
