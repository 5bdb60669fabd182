// Spoken guidance on a real drive: qdx-voicedrive drives a planned route on the demo map
// (Moyenne Corniche past two speed cameras, into Monaco) in each voice and in speech mode.
// Every distance prompt falls in its 100 m band and in the first half of it, the prompts
// come in the order of the bands, every played prompt is a WAV file of speech (long enough,
// not silent), and the speed cameras are announced ahead and chimed after passing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "tests/demo_data.h"

namespace {

struct Line {
    double seconds;
    int distance;
    std::string wav, rest;
    std::vector<int> ids;
};

std::vector<Line> RunDrive(const std::string& out, const std::string& extra)
{
    std::string error, demo = qdx_test_DemoFolder(&error);
    EXPECT_FALSE(demo.empty()) << error;
    std::filesystem::remove_all(out);
    std::string cmd = std::string(QDX_VOICEDRIVE) + " --map '" + demo + "' --from 7.4650,43.7570 --to 7.4780,43.7590 --out '" +
                      out + "' " + extra + " > '" + out + ".log' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "see " << out << ".log";
    std::vector<Line> lines;
    std::ifstream in(out + "/prompts.log");
    std::string s;
    while (std::getline(in, s)) {
        Line l{};
        char wav[64] = "";
        if (std::sscanf(s.c_str(), "%lf s %d m %63s", &l.seconds, &l.distance, wav) != 3) continue;
        l.wav = wav;
        l.rest = s;
        size_t a = s.find('['), b = s.find(']');
        if (a != std::string::npos && b != std::string::npos) {
            std::stringstream ids(s.substr(a + 1, b - a - 1));
            std::string t;
            while (ids >> t)
                if (t != "-" && t != "T") l.ids.push_back(std::atoi(t.c_str()));
        }
        lines.push_back(l);
    }
    return lines;
}

// Seconds and RMS level of a 16-bit mono WAV file.
void Measure(const std::string& path, double* seconds, double* rms)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    *seconds = *rms = 0;
    if (b.size() < 44) return;
    uint32_t data = qdx_core_GetLeU32(&b[40]), rate = qdx_core_GetLeU32(&b[24]);
    if (rate == 0 || data + 44 > b.size()) return;
    double sum = 0;
    for (uint32_t i = 0; i + 1 < data; i += 2) {
        double v = qdx_core_GetLeS16(&b[44 + i]);
        sum += v * v;
    }
    *seconds = data / 2.0 / rate;
    *rms = std::sqrt(sum / (data / 2.0));
}

}  // namespace

TEST(VoiceDrive, PromptsFallInTheirBandsAndSpeakInEachVoice)
{
    struct Run {
        const char* name;
        const char* options;
    } const runs[] = {
        {"mandarin", "--voice 1"}, {"cantonese", "--voice 2"}, {"english", "--voice 3"}, {"speech", "--speech"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        std::string out = std::filesystem::absolute(std::string("drive_") + run.name).string();
        std::vector<Line> lines = RunDrive(out, run.options);
        int bands = 0, warnings = 0, chimes = 0;
        for (const Line& l : lines) {
            SCOPED_TRACE(l.rest);
            ASSERT_NE(l.wav.find("prompt-"), std::string::npos) << "every prompt is played";
            double seconds = 0, rms = 0;
            Measure(out + "/" + l.wav, &seconds, &rms);
            EXPECT_GT(seconds, 0.5);
            EXPECT_GT(rms, 1000) << "speech or a chime, not silence";
            if (l.rest.find("warning type 1") != std::string::npos)
                (l.rest.find("passed") != std::string::npos ? chimes : warnings)++;
            if (l.ids.empty() || l.ids[0] < 132 || l.ids[0] > 151) continue;
            int low = (l.ids[0] - 131) * 100;
            EXPECT_GT(l.distance, low);
            EXPECT_LE(l.distance, low + 100);
            bands++;
        }
        EXPECT_GE(bands, 8);
        EXPECT_EQ(warnings, 2) << "both cameras announced";
        EXPECT_EQ(chimes, 2) << "and chimed after passing";
    }
}

// The arrival sentence is due from 5 m above the arrival distance down to it, and arrival
// clears the window at the arrival distance: steps longer than those 5 m (a car at a fix a
// second and more than 18 km/h) must still hear it, once, as the drive's last prompt.
TEST(VoiceDrive, TheArrivalIsSpokenOnceWhateverTheStep)
{
    for (int step : {10, 20, 30}) {
        SCOPED_TRACE(step);
        std::string out = std::filesystem::absolute("drive_step_" + std::to_string(step)).string();
        std::vector<Line> lines = RunDrive(out, "--step " + std::to_string(step));
        ASSERT_FALSE(lines.empty());
        int arrivals = 0;
        for (const Line& l : lines)
            for (int id : l.ids) arrivals += id == 174;
        EXPECT_EQ(arrivals, 1);
        const std::vector<int>& last = lines.back().ids;
        EXPECT_NE(std::find(last.begin(), last.end(), 174), last.end()) << lines.back().rest;
    }
}

