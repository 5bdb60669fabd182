// Fuzz driver for the two text inputs of the platform layer that come from outside the
// program: the headless input script and the registry file. Any input must give a clean
// result (parsed, or an error naming a line; values found or missing), never a crash, and a
// registry rewritten from damaged text must read back what was set.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qdx_plat.h"

namespace {

std::string registryPath()
{
    // A memory file system when there is one: the registry is rewritten for many inputs.
    static std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                              "/qdx-fuzz-registry-" + std::to_string(::getpid()) + ".ini";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    char err[512];
    if (qdx_plat_SetInputScriptText(text.c_str(), "fuzz.script", err, sizeof err) != 0) {
        if (std::strncmp(err, "fuzz.script:", 12) != 0) __builtin_trap();  // every error names the line
    }
    qdx_plat_SetInputScriptText(nullptr, nullptr, nullptr, 0);

    std::string reg = registryPath();
    FILE* f = std::fopen(reg.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    qdx_plat_SetRegistryFile(reg.c_str());
    uint32_t v = 0;
    char s[64];
    qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", &v);
    qdx_plat_RegGetString("HKLM", "Drivers\\BuiltIn\\GPS", "Name", s, sizeof s);
    // A write ends in a flushed rename; one input in 64 also writes, to keep the run fast.
    if (size % 64 == 0 && qdx_plat_RegSetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", 7) == QDX_REG_OK) {
        if (qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", &v) != QDX_REG_OK || v != 7)
            __builtin_trap();
    }
    qdx_plat_SetRegistryFile(nullptr);
    return 0;
}

#ifndef QDX_LIBFUZZER

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

uint64_t g_rng = 0x2545F4914F6CDD1Dull;
uint32_t next()
{
    g_rng ^= g_rng << 13;
    g_rng ^= g_rng >> 7;
    g_rng ^= g_rng << 17;
    return (uint32_t)g_rng;
}

std::vector<uint8_t> mutate(const std::vector<std::vector<uint8_t>>& seeds)
{
    static const char* tokens[] = {"key ", "pen down ", "pen move ", "pen up ", "wait ", "snapshot ", "close",
                                   "\n",   "#",         "VK",        "F",       "[HKLM\\", "]",        "=dword:",
                                   "=sz:", "-",         "99999999999", " ",     "\r\n"};
    std::vector<uint8_t> s = seeds[next() % seeds.size()];
    for (int e = 1 + (int)(next() % 8); e > 0; --e) {
        size_t at = s.empty() ? 0 : next() % (s.size() + 1);
        switch (next() % 5) {
        case 0:
            if (at < s.size()) s[at] = (uint8_t)next();
            break;
        case 1:
            if (at < s.size()) s.erase(s.begin() + (long)at, s.begin() + (long)std::min(s.size(), at + next() % 16));
            break;
        case 2: {
            const char* t = tokens[next() % (sizeof tokens / sizeof tokens[0])];
            s.insert(s.begin() + (long)at, t, t + std::strlen(t));
            break;
        }
        case 3:
            for (uint32_t k = next() % 8; k > 0; --k) s.insert(s.begin() + (long)at, (uint8_t)('0' + next() % 10));
            break;
        default:
            s.resize(at);
            break;
        }
    }
    if (s.size() > 8192) s.resize(8192);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!bytes.empty()) seeds.push_back(bytes);
    }
    const char* builtIn[] = {"wait 100\nkey ENTER\npen down 1 2\npen up 1 2\nsnapshot a\nclose\n",
                             "[HKLM\\Drivers\\BuiltIn\\GPS]\nIndex=dword:00000003\nName=sz:COM\n"};
    for (const char* s : builtIn) seeds.emplace_back(s, s + std::strlen(s));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    unsigned long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<uint8_t> input = mutate(seeds);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    std::remove(registryPath().c_str());
    std::printf("script and registry fuzz loop: %lu inputs in %d s, no fault\n", runs, seconds);
    return 0;
}

#endif
