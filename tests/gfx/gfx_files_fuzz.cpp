// Fuzz driver of the files the drawing module and the device configuration read: ".PRF"
// fonts with their ".PCH" subsets, configuration containers and in-memory wave images
// (played through the null sink), each loaded and then used to draw. Under the sanitizers
// any read past the data or any undefined behaviour ends the run. With libFuzzer
// (QDX_LIBFUZZER) the engine feeds FuzzOne; otherwise a mutation loop does (bytes flipped,
// header fields set to edge values, cut short or lengthened):
//   gfx_files_fuzz_loop SECONDS | --seeds FOLDER
#include "base/qdx_bytes.h"
#include "core/hmi_devconfig.h"
#include "gfx/gfx.h"
#include "gfx/gfx_fontfile.h"
#include "platform/qdx_plat.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> SeedPrf()
{
    std::vector<uint8_t> f(QDX_PRF_HEADER_BYTES, 0);
    qdx_core_PutLeU16(&f[QDX_PRF_OFF_FIRST], 0x4E00);
    qdx_core_PutLeU16(&f[QDX_PRF_OFF_LAST], 0x4E0F);
    qdx_core_PutLeU16(&f[QDX_PRF_OFF_WIDTH], 24);
    qdx_core_PutLeU16(&f[QDX_PRF_OFF_HEIGHT], 24);
    f[QDX_PRF_OFF_HAS_HALF] = 1;
    f[QDX_PRF_OFF_HAS_TABLE] = 1;
    for (int k = 15; k >= 0; --k) {
        f.push_back((uint8_t)(0x00 + k));
        f.push_back(0x4E);
    }
    f.resize(f.size() + 128 * 12 * 24 + 16 * 24 * 24, 0x80);
    return f;
}

std::vector<uint8_t> SeedPch()
{
    std::vector<uint8_t> f(QDX_PCH_HEADER_BYTES, 0);
    qdx_core_PutLeU16(&f[QDX_PCH_OFF_COUNT], 4);
    qdx_core_PutLeU16(&f[QDX_PCH_OFF_DIM1], 24);
    qdx_core_PutLeU16(&f[QDX_PCH_OFF_DIM2], 24);
    for (int k = 0; k < 4; ++k) {
        f.push_back((uint8_t)(2 * k));
        f.push_back(0x4E);
    }
    f.resize(f.size() + 4 * 24 * 24, 0xFF);
    return f;
}

// A PCM wave: the format chunk, an odd-sized extra chunk and 200 samples.
std::vector<uint8_t> SeedWave()
{
    std::vector<uint8_t> f(12 + 24 + 9 + 1 + 8 + 400, 0);
    std::memcpy(&f[0], "RIFF", 4);
    qdx_core_PutLeU32(&f[4], (uint32_t)f.size() - 8);
    std::memcpy(&f[8], "WAVEfmt ", 8);
    qdx_core_PutLeU32(&f[16], 16);
    qdx_core_PutLeU16(&f[20], 1);
    qdx_core_PutLeU16(&f[22], 1);
    qdx_core_PutLeU32(&f[24], 8000);
    qdx_core_PutLeU32(&f[28], 16000);
    qdx_core_PutLeU16(&f[32], 2);
    qdx_core_PutLeU16(&f[34], 16);
    std::memcpy(&f[36], "LIST", 4);
    qdx_core_PutLeU32(&f[40], 1);
    std::memcpy(&f[46], "data", 4);
    qdx_core_PutLeU32(&f[50], 400);
    return f;
}

std::vector<uint8_t> SeedConfig()
{
    std::vector<uint8_t> table(QDX_DEVCONFIG_TABLE_BYTES, 0);
    const char* slots[][2] = {{"4", "COM1:"}, {"5", "4801"}, {"6", "5"}, {"21", "\xB1\xB1"}, {"38", "\\SD"}};
    for (auto& s : slots)
        std::memcpy(&table[220 + 300 * std::atoi(s[0])], s[1], std::strlen(s[1]));
    qdx_hmi_CipherDeviceTable(table.data(), table.size(), QDX_DEVCONFIG_DEFAULT_KEY);
    std::vector<uint8_t> f(QDX_DEVCONFIG_FILE_BYTES, 0);
    qdx_core_PutLeS32(&f[QDX_DEVCONFIG_OFF_VERSION], 130);
    for (size_t i = 0; i < table.size(); ++i) std::snprintf((char*)&f[48 + 2 * i], 3, "%02X", table[i]);
    return f;
}

[[maybe_unused]] void Mutate(std::vector<uint8_t>& v, std::mt19937& rng, size_t headerBytes)
{
    int ops = 1 + (int)(rng() % 6);
    for (int i = 0; i < ops && !v.empty(); ++i) {
        switch (rng() % 5) {
        case 0: v[rng() % std::min(v.size(), headerBytes)] = (uint8_t)rng(); break;  // header byte
        case 1: v[rng() % v.size()] ^= (uint8_t)(1u << (rng() % 8)); break;
        case 2: {  // a header field at an edge value
            size_t at = (rng() % (headerBytes / 2)) * 2;
            static const uint16_t edges[] = {0, 1, 2, 0x7F, 0xFF, 0x4DFF, 0x4E00, 0x9FA5, 0xFFFF, 64, 65};
            if (at + 1 < v.size()) qdx_core_PutLeU16(&v[at], edges[rng() % 11]);
            break;
        }
        case 3: v.resize(rng() % (v.size() + 1)); break;
        default: v.resize(v.size() + rng() % 4096, (uint8_t)rng()); break;
        }
    }
}

void Write(const std::filesystem::path& p, const uint8_t* bytes, size_t n)
{
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return;
    if (n) std::fwrite(bytes, 1, n, f);
    std::fclose(f);
}

void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) { Write(p, bytes.data(), bytes.size()); }

enum Input { INPUT_FONT, INPUT_SUBSET, INPUT_CONFIG, INPUT_WAVE, INPUT_KINDS };

// The drawing port on a folder of its own, made once for the whole run.
struct GfxFuzzWorld {
    std::filesystem::path dir;
    std::unique_ptr<GfxPort> port{new GfxPort()};
    std::unique_ptr<DeviceConfig> cfg{new DeviceConfig()};
    std::vector<uint8_t> prf0 = SeedPrf(), pch0 = SeedPch(), cfg0 = SeedConfig(), wave0 = SeedWave();
};

GfxFuzzWorld* g_world = nullptr;

void EndWorld()
{
    if (!g_world) return;
    qdx_gfx_StopWave();
    qdx_gfx_PortShutdown();
    qdx_gfx_AttachPort(nullptr);
    std::filesystem::remove_all(g_world->dir);
    delete g_world;
    g_world = nullptr;
}

GfxFuzzWorld* World()
{
    if (g_world) return g_world;
    g_world = new GfxFuzzWorld();
    g_world->dir = std::filesystem::temp_directory_path() / ("qdx_gfx_fuzz_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(g_world->dir);
    qdx_gfx_AttachPort(g_world->port.get());
    qdx_plat_SetFileRoot(g_world->dir.c_str());
    qdx_gfx_SetScreen(64, 48, nullptr);
    qdx_gfx_PortInit();
    qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_NULL, nullptr);
    std::atexit(EndWorld);
    return g_world;
}

// One input: the first byte chooses what the rest is (a font, its subset beside the seed
// font, a configuration container or a wave image) and how the fonts are preloaded; the
// file is loaded and then used (text drawn, glyphs found, the configuration applied, the
// wave played, its bytes converted as text).
void FuzzOne(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    GfxFuzzWorld* w = World();
    int kind = data[0] % INPUT_KINDS;
    const uint8_t* body = data + 1;
    size_t n = size - 1;
    static const uint16_t text[] = {'A', 0x4E00, 0x4E03, 0x4E0F, 0x4E10, 0xE9, 0x9FA5, 0};
    if (kind == INPUT_FONT || kind == INPUT_SUBSET) {
        if (kind == INPUT_FONT) Write(w->dir / "QDXFNT24.PRF", body, n);
        else Write(w->dir / "QDXFNT24.PRF", w->prf0);
        Write(w->dir / "QDXFNT28.PRF", data[0] & 0x10 ? w->prf0 : std::vector<uint8_t>(body, body + n));
        if (kind == INPUT_SUBSET) Write(w->dir / "QDXFNT24.PCH", body, n);
        else Write(w->dir / "QDXFNT24.PCH", w->pch0);
        w->port->fonts.preloadCount = data[0] & 0x20 ? 2000 : (data[0] >> 6) * 5;
        qdx_gfx_LoadPrfFonts("\\");
        qdx_gfx_DrawText((int)(data[0] % 80) - 16, (int)(data[0] % 60) - 12, text, 0xFFFFFF, data[0] & 0x40 ? -1 : 0, 10, 2);
        qdx_gfx_DrawText(0, 0, text, 0xFFFFFF, -1, 20, 3);
        uint8_t glyph[QDX_GFX_PRF_MAX_GLYPH * QDX_GFX_PRF_MAX_GLYPH];
        qdx_gfx_FindPrfGlyph(0x4E02, 0, glyph);
    } else if (kind == INPUT_CONFIG) {
        qdx_hmi_InitDeviceConfig(w->cfg.get());
        qdx_hmi_ParseDeviceConfig(w->cfg.get(), body, n);
        qdx_hmi_ApplyDeviceConfig(w->cfg.get());
        std::vector<uint8_t> gbk(body, body + std::min<size_t>(n, 300));
        gbk.push_back(0);
        std::vector<uint16_t> wide(gbk.size() + 1);
        qdx_gfx_GbkToUnicode(reinterpret_cast<const char*>(gbk.data()), wide.data());
        std::vector<uint16_t> u8(64);
        qdx_gfx_Utf8ToUtf16(reinterpret_cast<const char*>(gbk.data()), (int)u8.size(), u8.data());
    } else {
        qdx_gfx_PlayWaveMemory(body, n);  // copied: the image may go at once
    }
}

[[maybe_unused]] std::vector<uint8_t> WithKind(int kind, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> v(1 + body.size());
    v[0] = (uint8_t)kind;
    std::copy(body.begin(), body.end(), v.begin() + 1);
    return v;
}

}  // namespace

#ifdef QDX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzOne(data, size);
    return 0;
}
#else
// gfx_files_fuzz_loop SECONDS: the mutation loop; gfx_files_fuzz_loop --seeds FOLDER writes
// the seed inputs (for a libFuzzer corpus).
int main(int argc, char** argv)
{
    GfxFuzzWorld* w = World();
    const size_t headers[INPUT_KINDS] = {QDX_PRF_HEADER_BYTES, QDX_PCH_HEADER_BYTES + 8, QDX_DEVCONFIG_HEADER_BYTES + 64, 56};
    const std::vector<uint8_t> seeds[INPUT_KINDS] = {w->prf0, w->pch0, w->cfg0, w->wave0};
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
        std::filesystem::create_directories(argv[2]);
        for (int k = 0; k < INPUT_KINDS; ++k)
            Write(std::filesystem::path(argv[2]) / ("seed" + std::to_string(k)), WithKind(k, seeds[k]));
        return 0;
    }
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    std::mt19937 rng(12345);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long rounds = 0;
    while (std::chrono::steady_clock::now() < end) {
        int kind = (int)(rng() % INPUT_KINDS);
        std::vector<uint8_t> body = seeds[kind];
        Mutate(body, rng, headers[kind]);
        std::vector<uint8_t> in = WithKind(kind | (int)(rng() % 64) << 2, body);
        in[0] = (uint8_t)((in[0] & ~3u) | (uint8_t)kind);
        FuzzOne(in.data(), in.size());
        ++rounds;
    }
    std::printf("gfx file fuzz loop: %ld rounds, no fault\n", rounds);
    return 0;
}
#endif
