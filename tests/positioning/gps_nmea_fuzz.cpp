// Fuzz driver of the NMEA parser and the stream feed on raw byte streams.
//
// With libFuzzer (clang, QDX_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput. Without it
// the same function runs in a deterministic mutation loop over seed files for a bounded
// time, under whatever sanitizers the build has: usage gps_nmea_fuzz_loop SECONDS SEED...
//
// The first bytes of an input choose the satellite table mode, the void limit and the block
// size, so the fuzzer reaches every branch; the rest goes through the stream feed in blocks,
// line by line straight into the parser, and into the pattern search.
#include "positioning/gps.h"
#include "tests/positioning/gps_test_context.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

GpsFix g_fix;
int16_t g_status;

void Bind(uint8_t modeByte, uint8_t limitByte)
{
    static const int32_t modes[] = {5, 1, 2, 3, 4, 6, 0};
    GpsTestContext();
    qdx_gps_ResetParser();
    qdx_gps_ResetStreamFeed();
    GpsDeviceConfig cfg{};
    cfg.voidFixLimit = (int8_t)limitByte;
    cfg.clockSync = 1;
    qdx_gps_SetDeviceConfig(&cfg);
    qdx_gps_SetSatelliteTableMode(modes[modeByte % (sizeof modes / sizeof modes[0])]);
    g_fix = GpsFix{};
    g_fix.satellites = (int16_t)(limitByte & 7);
    g_fix.referenceX = (limitByte & 0x80) ? 41460000 : 0;  // lets the void rescue run too
    g_fix.referenceY = (limitByte & 0x80) ? 173222280 : 0;
    qdx_gps_BindFix(&g_fix, &g_status);
}

void Check()
{
    const SatelliteTable* t = qdx_gps_GetSatelliteTable();
    if (t->count < 0 || t->count > GPS_MAX_SATELLITES) __builtin_trap();
    if (g_fix.satellites < 0 || g_fix.satellites > GPS_MAX_SATELLITES) __builtin_trap();
    if (g_status < GPS_STATUS_FIX || g_status > GPS_STATUS_NO_DATA) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    Bind(data[0], data[1]);
    size_t block = 1 + data[2] % 600;
    const char* text = reinterpret_cast<const char*>(data + 3);
    size_t n = size - 3;

    // Through the stream feed, as the receiver thread hands blocks over (each a copy that
    // ends exactly at its length, so a read past it is seen by the sanitizers).
    for (size_t at = 0; at < n; at += block) {
        size_t len = n - at < block ? n - at : block;
        std::vector<char> piece(text + at, text + at + len);
        qdx_gps_FeedNmea(piece.data(), (int32_t)len);
    }
    Check();

    // Line by line straight into the parser, as the serial reader does.
    Bind(data[1], data[0]);
    size_t start = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i == n || text[i] == '\n') {
            std::vector<char> line(text + start, text + i);
            line.push_back('\0');
            qdx_gps_ParseNmeaSentence(line.data(), (int32_t)(i - start));
            start = i + 1;
        }
    }
    Check();

    // The pattern search with a pattern taken from the input.
    size_t plen = n < 30 ? n : 30;
    std::vector<char> pattern(text, text + plen);
    pattern.push_back('\0');
    qdx_gps_FindPattern(pattern.data(), text, (int32_t)n, data[2] % 8);
    int32_t y, m, d;
    qdx_gps_GetFixDate(&y, &m, &d);
    return 0;
}

#ifndef QDX_LIBFUZZER

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

uint64_t g_rng = 0x9E3779B97F4A7C15ull;
uint32_t Next()
{
    g_rng ^= g_rng << 13;
    g_rng ^= g_rng >> 7;
    g_rng ^= g_rng << 17;
    return (uint32_t)g_rng;
}

std::vector<uint8_t> Mutate(const std::vector<std::vector<uint8_t>>& seeds)
{
    std::vector<uint8_t> s = seeds[Next() % seeds.size()];
    static const char* tokens[] = {"$GPRMC,", "$GNRMC,", "$GPGGA,", "$GPGSA,", "$GPGSV,", "*", ",", ",,", "\r\n", "A", "V", "$"};
    int edits = 1 + (int)(Next() % 8);
    for (int e = 0; e < edits; ++e) {
        size_t at = s.empty() ? 0 : Next() % (s.size() + 1);
        switch (Next() % 6) {
        case 0:
            if (!s.empty() && at < s.size()) s[at] = (uint8_t)Next();
            break;
        case 1:
            if (!s.empty() && at < s.size()) s.erase(s.begin() + (long)at, s.begin() + (long)std::min(s.size(), at + Next() % 16));
            break;
        case 2: {
            const char* t = tokens[Next() % (sizeof tokens / sizeof tokens[0])];
            s.insert(s.begin() + (long)at, t, t + std::strlen(t));
            break;
        }
        case 3:
            for (uint32_t k = Next() % 8; k > 0; --k) s.insert(s.begin() + (long)at, (uint8_t)('0' + Next() % 10));
            break;
        case 4: {
            const std::vector<uint8_t>& other = seeds[Next() % seeds.size()];
            if (!other.empty()) {
                size_t from = Next() % other.size();
                size_t len = std::min<size_t>(other.size() - from, Next() % 300);
                s.insert(s.begin() + (long)at, other.begin() + (long)from, other.begin() + (long)(from + len));
            }
            break;
        }
        default:
            s.resize(at);
            break;
        }
    }
    if (s.size() > 8192) s.resize(8192);
    for (int k = 0; k < 3; ++k) s.insert(s.begin(), (uint8_t)Next());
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
    if (seeds.empty()) {
        const char* s = "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6A\r\n";
        seeds.emplace_back(s, s + std::strlen(s));
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    unsigned long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<uint8_t> input = Mutate(seeds);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    std::printf("gps fuzz loop: %lu inputs in %d s, no fault\n", runs, seconds);
    return 0;
}

#endif
