// Sentences parsed per second over the concatenated real receiver logs of the test data (or
// a built-in cycle if they were missing), line by line and through the stream feed.
#include "positioning/gps.h"
#include "tests/positioning/gps_test_context.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A log that cannot be opened yields no lines and is passed over without a message, so the
// workload, and with it the rate, depends on which logs are present.
std::vector<std::string> LoadLines()
{
    static const char* logs[] = {"bu353s4.log", "gp-320fw-2019-04-07-coldboot.log", "holux-gm-210.log",
                                 "magellan-ec10.log", "mtk-3301.log", "myguide-3100.log", "nl2008u.log", "tn204.log"};
    std::vector<std::string> lines;
    for (const char* name : logs) {
        std::ifstream in(std::string(QDX_SOURCE_DIR) + "/tests/positioning/data/nmea/" + name, std::ios::binary);
        std::string line;
        // Binary mode keeps the '\r' of CRLF logs, so line ends are stripped before the test for
        // empty lines; a line holding only "\r" is dropped too.
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
            if (!line.empty() && line[0] != '#') lines.push_back(line);
        }
    }
    // One usable line from any log is enough to keep the built-in cycle out.
    if (lines.empty()) {
        lines = {"$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000*7D",
                 "$GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5*33",
                 "$GPGSV,3,1,12,17,72,207,32,28,59,095,31,06,35,347,25,01,29,132,23*7B",
                 "$GPGSV,3,2,12,30,23,011,29,20,17,069,20,26,09,293,23,13,07,304,10*7C",
                 "$GPGSV,3,3,12,11,12,132,04,08,38,008,,02,35,348,,03,14,091,*73",
                 "$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A*7D"};
    }
    return lines;
}

// The parser is given the addresses of these two, so they have static storage and outlive each
// benchmark run.
GpsFix g_fix;
int16_t g_status;

// Runs before each timed loop, so that no parser or stream state from an earlier run carries over.
void Prepare()
{
    GpsTestContext();
    qdx_gps_ResetParser();
    qdx_gps_ResetStreamFeed();
    qdx_gps_SetHostServices(nullptr);
    qdx_gps_SetSatelliteTableMode(5);
    qdx_gps_BindFix(&g_fix, &g_status);
}

void BM_ParseSentences(benchmark::State& state)
{
    std::vector<std::string> lines = LoadLines();
    Prepare();
    for (auto _ : state)
        for (const std::string& l : lines) qdx_gps_ParseNmeaSentence(l.c_str(), (int32_t)l.size());
    benchmark::DoNotOptimize(g_fix);
    // One iteration parses the whole set: with the 6 built-in lines, 1000 iterations count as 6000
    // items.
    state.SetItemsProcessed(state.iterations() * (int64_t)lines.size());
    state.SetLabel("sentences");
}
BENCHMARK(BM_ParseSentences);

void BM_StreamFeed512(benchmark::State& state)
{
    std::vector<std::string> lines = LoadLines();
    std::string stream;
    // Puts back the line ends that LoadLines stripped, outside the timed loop.
    for (const std::string& l : lines) stream += l + "\r\n";
    Prepare();
    for (auto _ : state)
        for (size_t at = 0; at < stream.size(); at += 512) {
            // The last piece may be shorter: 1200 bytes go in as 512, 512 and 176. Cuts ignore
            // sentence borders.
            size_t n = stream.size() - at < 512 ? stream.size() - at : 512;
            qdx_gps_FeedNmea(stream.data() + at, (int32_t)n);
        }
    benchmark::DoNotOptimize(g_fix);
    // Counts sentences, not pieces, so the rate compares directly with BM_ParseSentences.
    state.SetItemsProcessed(state.iterations() * (int64_t)lines.size());
    state.SetLabel("sentences");
}
BENCHMARK(BM_StreamFeed512);

}  // namespace

BENCHMARK_MAIN();
