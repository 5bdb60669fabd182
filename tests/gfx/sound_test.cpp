// Wave playback of the port layer (recorded through the platform's file sink), the wait
// cursor.
#include "gfx/gfx.h"
#include "platform/qdx_plat.h"

#include "gfx_test_util.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Appends the low 16 bits of v, low byte first as RIFF stores numbers; higher bits are dropped, so
// 0x12345 gives 45 23.
void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Writes the four id characters without their terminating zero. The caller appends the body
// itself, plus a pad byte when len is odd.
void Chunk(std::vector<uint8_t>& b, const char* id, uint32_t len) { b.insert(b.end(), id, id + 4), Put32(b, len); }

// A PCM wave of the given 16-bit mono samples, with an odd extra chunk before the data.
std::vector<uint8_t> Wave(const std::vector<int16_t>& samples, uint16_t formatTag = 1)
{
    std::vector<uint8_t> b;
    Chunk(b, "RIFF", 0);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    Chunk(b, "fmt ", 16);
    Put16(b, formatTag);
    Put16(b, 1);
    Put32(b, 8000);
    Put32(b, 16000);
    Put16(b, 2);
    Put16(b, 16);
    // The length excludes the pad byte: a reader that skips 3 bytes instead of 4 looks for the
    // data chunk one byte early.
    Chunk(b, "LIST", 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to an even length
    Chunk(b, "data", (uint32_t)samples.size() * 2);
    for (int16_t s : samples) Put16(b, (uint16_t)s);
    // The total is known only now, so the 0 written at the start is replaced. The length leaves
    // out the first 8 bytes: four samples make 64 bytes and store 56.
    uint32_t riff = (uint32_t)b.size() - 8;
    std::memcpy(&b[4], &riff, 4);
    return b;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

struct SoundTest : PortFixture {
    std::string path = "gfx_sound.wav";
    void SetUp() override
    {
        PortFixture::SetUp();
        // Otherwise a recording left by an earlier test could be read as this one's.
        std::remove(path.c_str());
        qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_FILE, path.c_str());
    }
    void TearDown() override
    {
        // The sound is stopped before its sink is changed. Sink and volume outlive the fixture, so
        // both are put back for the next test.
        qdx_gfx_StopWave();
        qdx_plat_AudioSelectSink(QDX_AUDIO_SINK_AUTO, nullptr);
        qdx_plat_WaveOutSetVolume(0xFFFFFFFFu);
        PortFixture::TearDown();
    }
    void WaitEnd()
    {
        // Waits about a second at most (500 times 2 ms), so a stuck sound fails instead of
        // hanging. A failed ASSERT leaves only this helper, not the calling test.
        for (int i = 0; i < 500 && qdx_gfx_IsWavePlaying(); ++i) qdx_plat_Sleep(2);
        ASSERT_FALSE(qdx_gfx_IsWavePlaying());
    }
};

TEST_F(SoundTest, PlaysTheSamplesOfACopiedImageAtTheSetVolume)
{
    std::vector<int16_t> samples(5000);
    // A ramp over nearly the whole 16-bit range: -30000 at 0, 32764 at 4828, then wrapping to
    // -32759 at 4829.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int16_t)(i * 13 - 30000);
    std::vector<uint8_t> image = Wave(samples);
    qdx_gfx_SetWaveVolume(0x80008000u);
    EXPECT_EQ(qdx_gfx_GetWaveVolume(), 0x80008000u);
    ASSERT_TRUE(qdx_gfx_PlayWaveMemory(image.data(), image.size()));
    std::fill(image.begin(), image.end(), 0);  // the caller's image may go at once
    WaitEnd();
    std::vector<uint8_t> f = ReadAll(path);
    // The recording has a plain 44-byte header; the LIST chunk of the image is not carried over.
    ASSERT_EQ(f.size(), 44 + samples.size() * 2);
    for (size_t i = 0; i < samples.size(); i += 499) {
        int16_t got = (int16_t)(f[44 + 2 * i] | (f[45 + 2 * i] << 8));
        EXPECT_NEAR(got, samples[i] / 2, 1) << i;
    }
}

TEST_F(SoundTest, RefusesImagesThatAreNotPcmWavesAndReadsNothingOutsideThem)
{
    std::vector<uint8_t> good = Wave({1, 2, 3, 4});
    // Tag 2 is not PCM, and 30 bytes end in the middle of the fmt body, which runs from offset 20
    // to 36.
    std::vector<uint8_t> notRiff = good, adpcm = Wave({1, 2}, 2), shortFmt(good.begin(), good.begin() + 30);
    std::memcpy(notRiff.data(), "RIFX", 4);
    // The extra chunk claims more bytes than the image holds.
    std::vector<uint8_t> hugeChunk = good;
    uint32_t huge = 0x7FFFFFF0u;
    // Offset 40 is the LIST length: 12 bytes of RIFF header, 24 of fmt chunk, 4 of id. Added to
    // the body's offset 44, this value no longer fits a signed 32-bit integer.
    std::memcpy(&hugeChunk[40], &huge, 4);
    const std::vector<uint8_t>* bad[] = {&notRiff, &adpcm, &shortFmt, &hugeChunk};
    for (const auto* b : bad) EXPECT_FALSE(qdx_gfx_PlayWaveMemory(b->data(), b->size()));
    EXPECT_FALSE(qdx_gfx_PlayWaveMemory(good.data(), 8));
    EXPECT_FALSE(qdx_gfx_IsWavePlaying());

    // A data chunk cut short plays the samples that are there.
    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    // Of the 8 sample bytes 5 are left: two whole samples play and the odd byte is dropped, hence
    // 4 bytes recorded.
    ASSERT_TRUE(qdx_gfx_PlayWaveMemory(cut.data(), cut.size()));
    WaitEnd();
    EXPECT_EQ(ReadAll(path).size(), 44u + 4u);
}

TEST_F(SoundTest, NullStopsTheSoundAndShutDownReleasesIt)
{
    std::vector<uint8_t> image = Wave(std::vector<int16_t>(200000, 100));
    ASSERT_TRUE(qdx_gfx_PlayWaveMemory(image.data(), image.size()));
    EXPECT_TRUE(qdx_gfx_PlayWaveMemory(nullptr, 0));
    EXPECT_FALSE(qdx_gfx_IsWavePlaying());
    ASSERT_TRUE(qdx_gfx_PlayWaveMemory(image.data(), image.size()));
    // Shuts down without stopping the sound first. TearDown still calls qdx_gfx_StopWave
    // afterwards, which must cope with a port already shut down.
    qdx_gfx_PortShutdown();
    EXPECT_EQ(port->sound, nullptr);
}

TEST_F(SoundTest, WaitCursorShowsAndHides)
{
    qdx_gfx_ShowWaitCursor();
    EXPECT_TRUE(qdx_plat_IsWaitCursor());
    qdx_gfx_HideCursor();
    EXPECT_FALSE(qdx_plat_IsWaitCursor());
}

}  // namespace
