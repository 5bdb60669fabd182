// Wave output through the file sink: the recorded WAV must carry the format, every whole
// frame written, and the samples scaled by the device volume per channel.
#include "platform/plat_audio.h"
#include "platform/plat_thread.h"
#include "platform/plat_window.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the bytes unformatted, so values that look like whitespace or line ends survive. A file
// that cannot be opened gives an empty vector, which the size assertions catch before anything is
// indexed.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is widened to unsigned before its shift; as a promoted int, a value of 128 or
    // more would be shifted into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}
// The narrowing cast restores the sign: bytes E0 B1 make 45536, which becomes -20000.
int16_t Le16s(const std::vector<uint8_t>& b, size_t at) { return (int16_t)(b[at] | (b[at + 1] << 8)); }

// Sink choice and volume are process-wide, so both are set before each test and put back after it.
// The old recording is deleted first, so a stale file cannot pass for a new one.
struct AudioFile : testing::Test {
    std::string path = "audio_sink.wav";
    void SetUp() override
    {
        std::remove(path.c_str());
        qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_FILE, path.c_str());
        qdx_plat_WaveOutSetVolume(0xFFFFFFFFu);
    }
    void TearDown() override
    {
        qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_AUTO, nullptr);
        qdx_plat_WaveOutSetVolume(0xFFFFFFFFu);
    }
};

TEST_F(AudioFile, RecordsFormatAndWholeFramesScaledByChannelVolume)
{
    QdxWaveFormat fmt{2, 22050, 16};
    int rc = 1;
    QdxWaveOut* out = qdx_plat_WaveOutOpen(&fmt, &rc);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(rc, QDX_AUDIO_OK);
    // Left at full volume, right at half.
    qdx_plat_WaveOutSetVolume(0x8000FFFFu);
    // The low word is the left channel and the high word the right. The volume is changed after
    // the open, so it must reach a stream that is already running.
    EXPECT_EQ(qdx_plat_WaveOutGetVolume(), 0x8000FFFFu);
    const int16_t frames[] = {1000, 1000, -20000, -20000, 32767, 32767};
    // Two frames and one stray byte of a third: the part frame is dropped.
    EXPECT_EQ(qdx_plat_WaveOutWrite(out, frames, 9), QDX_AUDIO_OK);
    // Sample 4 begins the third frame. Had the stray byte been kept, this frame would land one
    // byte late and the data would be 13 bytes instead of 12.
    EXPECT_EQ(qdx_plat_WaveOutWrite(out, frames + 4, 4), QDX_AUDIO_OK);
    qdx_plat_WaveOutClose(out);

    std::vector<uint8_t> f = ReadAll(path);
    // A 44-byte header, then three frames of two 16-bit samples. This has to be an assertion
    // because the reads below index up to byte 55 unchecked.
    ASSERT_EQ(f.size(), 44u + 12u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 56 - 8 = 48.
    EXPECT_EQ(Le32(f, 4), 36u + 12u);
    EXPECT_EQ(f[22], 2);
    EXPECT_EQ(Le32(f, 24), 22050u);
    EXPECT_EQ(f[34], 16);
    EXPECT_EQ(Le32(f, 40), 12u);
    const int16_t want[] = {1000, 500, -20000, -10000, 32767, 16384};
    // The tolerance of 1 allows for rounding: 32767 * 0x8000 / 0xFFFF is 16383.75, so 16383 and
    // 16384 both pass.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(Le16s(f, 44 + 2 * i), want[i], 1) << i;
}

TEST_F(AudioFile, EightBitSamplesScaleAroundTheirMidpoint)
{
    QdxWaveFormat fmt{1, 8000, 8};
    QdxWaveOut* out = qdx_plat_WaveOutOpen(&fmt, nullptr);
    ASSERT_NE(out, nullptr);
    qdx_plat_WaveOutSetVolume(0);
    // Eight-bit samples are unsigned with silence at 128. At volume 0 each must land there;
    // scaling the raw byte would give 0, the lowest extreme.
    const uint8_t s[] = {0, 128, 255};
    qdx_plat_WaveOutWrite(out, s, sizeof s);
    qdx_plat_WaveOutClose(out);
    std::vector<uint8_t> f = ReadAll(path);
    ASSERT_EQ(f.size(), 47u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f[44 + i], 128) << i;
}

TEST_F(AudioFile, RefusesFormatsAndArgumentsItCannotTake)
{
    // Each entry has one bad field: channel counts 0 and 3, a 12-bit sample, then rates 999 and
    // 192001.
    const QdxWaveFormat bad[] = {{0, 8000, 16}, {3, 8000, 16}, {1, 8000, 12}, {1, 999, 8}, {2, 192001, 16}};
    for (const QdxWaveFormat& f : bad) {
        int rc = 0;
        EXPECT_EQ(qdx_plat_WaveOutOpen(&f, &rc), nullptr);
        EXPECT_EQ(rc, QDX_AUDIO_ERR_FORMAT);
    }
    EXPECT_EQ(qdx_plat_WaveOutWrite(nullptr, "ab", 2), QDX_AUDIO_ERR_ARG);
    // A file sink whose file cannot be made is a device error, not a silent success.
    qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_FILE, "no-such-folder/x.wav");
    // The same format opens in the eight-bit test, so the refusal here comes from the path alone.
    QdxWaveFormat ok{1, 8000, 8};
    int rc = 0;
    EXPECT_EQ(qdx_plat_WaveOutOpen(&ok, &rc), nullptr);
    EXPECT_EQ(rc, QDX_AUDIO_ERR_DEVICE);
}

TEST(AudioNull, WithoutADisplayTheNullSinkTakesEverything)
{
    qdx_plat_SetFramesDir(nullptr);  // no frames kept: nothing to keep the sound beside
    qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_AUTO, nullptr);
    EXPECT_EQ(qdx_plat_AudioActiveSink(), QDX_AUDIO_SINK_NULL);
    EXPECT_EQ(qdx_plat_WaveOutGetNumDevs(), 1);
    QdxWaveFormat fmt{1, 11025, 16};
    QdxWaveOut* out = qdx_plat_WaveOutOpen(&fmt, nullptr);
    ASSERT_NE(out, nullptr);
    // About 4.5 seconds of sound at 22050 bytes a second, yet nothing may be pending after the
    // write: the null sink does not play in real time.
    std::vector<uint8_t> pcm(100000, 7);
    EXPECT_EQ(qdx_plat_WaveOutWrite(out, pcm.data(), pcm.size()), QDX_AUDIO_OK);
    EXPECT_EQ(qdx_plat_WaveOutPendingMs(out), 0u);
    qdx_plat_WaveOutClose(out);
}

TEST(AudioFrames, AHeadlessRunWithAFramesFolderKeepsEachStreamThere)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::current_path() / "audio_frames";
    // Files left by an earlier run would spoil the count below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_AUTO, nullptr);
    // The automatic choice is already in force, so setting the folder alone must turn it from the
    // null sink to the file sink.
    qdx_plat_SetFramesDir(dir.c_str());
    EXPECT_EQ(qdx_plat_AudioActiveSink(), QDX_AUDIO_SINK_FILE);
    QdxWaveFormat fmt{1, 8000, 8};
    // Two streams opened in turn must give two files; reusing one name would leave a single file.
    for (int i = 0; i < 2; ++i) {
        QdxWaveOut* out = qdx_plat_WaveOutOpen(&fmt, nullptr);
        ASSERT_NE(out, nullptr);
        qdx_plat_WaveOutWrite(out, "abc", 3);
        qdx_plat_WaveOutClose(out);
    }
    qdx_plat_SetFramesDir(nullptr);
    int waves = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        EXPECT_EQ(e.path().extension(), ".wav");
        EXPECT_EQ(fs::file_size(e.path()), 47u);
        ++waves;
    }
    EXPECT_EQ(waves, 2);
    EXPECT_EQ(qdx_plat_AudioActiveSink(), QDX_AUDIO_SINK_NULL);
    fs::remove_all(dir);
}

// The device volume outlives the program: a volume set is in the registry for the next run,
// and what the registry holds (an earlier run's, or another program's) is the device's.
TEST(DeviceVolume, IsKeptInTheRegistryForTheNextRun)
{
    // The process id keeps test runs going on at the same time out of each other's registry file.
    const std::string reg = (std::filesystem::temp_directory_path() / ("qdx-volume-" + std::to_string(::getpid()) + ".ini")).string();
    std::remove(reg.c_str());
    qdx_plat_SetRegistryFile(reg.c_str());
    qdx_plat_WaveOutSetVolume(0x40004000u);
    uint32_t kept = 0;
    ASSERT_EQ(qdx_plat_RegGetDword("HKCU", "ControlPanel\\Volume", "Volume", &kept), QDX_REG_OK);
    EXPECT_EQ(kept, 0x40004000u);
    // Written past the audio calls, so the next read passes only if the volume comes from the
    // registry and not from a remembered value.
    ASSERT_EQ(qdx_plat_RegSetDword("HKCU", "ControlPanel\\Volume", "Volume", 0x1234u), QDX_REG_OK);
    EXPECT_EQ(qdx_plat_WaveOutGetVolume(), 0x1234u);
    // Full volume is restored while the temporary registry is still selected, so this write goes
    // into the file about to be deleted.
    qdx_plat_WaveOutSetVolume(0xFFFFFFFFu);
    qdx_plat_SetRegistryFile(nullptr);
    std::remove(reg.c_str());
}

}  // namespace
