// The file layer: the windowed read stream, block scrambling of every variant, block
// reads through a stream, the sampled file check, and the path case helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "tests/mapdata/map_fixture.h"
#include "tools/mapwriter/mapwriter.h"

namespace {

std::string writeBytes(const char* name, const std::vector<uint8_t>& bytes)
{
    std::string path = (std::filesystem::current_path() / name).string();
    qdx_test_WriteFile(path, bytes);
    return path;
}

}  // namespace

TEST(FileLayer, WindowedStream)
{
    std::vector<uint8_t> bytes = qdx_test_BlockBytes(11, 1000);
    std::string path = writeBytes("stream.bin", bytes);
    QdxFile* f = qdx_plat_FileOpen(path.c_str(), QDX_FILE_READ);
    ASSERT_NE(f, nullptr);
    uint8_t window[64];
    MdbStream s;
    EXPECT_EQ(qdx_mdb_StreamInit(window, nullptr, 64, &s), 0);
    ASSERT_EQ(qdx_mdb_StreamInit(window, f, 64, &s), 1);
    EXPECT_EQ(s.windowStart, -1);
    // A request inside one window reads the aligned window; one crossing its end starts at
    // the offset itself.
    const uint8_t* p = qdx_mdb_StreamPeek(&s, 70, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.windowStart, 64);
    EXPECT_EQ(0, std::memcmp(p, bytes.data() + 70, 10));
    p = qdx_mdb_StreamPeek(&s, 120, 20);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.windowStart, 120);
    EXPECT_EQ(0, std::memcmp(p, bytes.data() + 120, 20));
    // Larger than the window: copied in pieces.
    std::vector<uint8_t> out(300);
    EXPECT_TRUE(qdx_mdb_StreamRead(out.data(), &s, 500, 300));
    EXPECT_EQ(0, std::memcmp(out.data(), bytes.data() + 500, 300));
    // Past the end, and more than a window to peek: nothing.
    EXPECT_FALSE(qdx_mdb_StreamRead(out.data(), &s, 990, 20));
    EXPECT_EQ(qdx_mdb_StreamPeek(&s, 995, 10), nullptr);
    EXPECT_EQ(qdx_mdb_StreamPeek(&s, 0, 65), nullptr);
    EXPECT_EQ(qdx_mdb_StreamPeek(&s, -1, 4), nullptr);
    uint8_t four[4];
    EXPECT_TRUE(qdx_mdb_FileReadAt(four, f, 996, 4));
    EXPECT_FALSE(qdx_mdb_FileReadAt(four, f, 997, 4));
    qdx_plat_FileClose(f);
}

TEST(FileLayer, ScramblingVariantsAndBlockReads)
{
    std::vector<uint8_t> plain = qdx_test_BlockBytes(21, 5000);
    for (int32_t variant = 0; variant <= 5; variant++) {
        SCOPED_TRACE(variant);
        uint8_t* stored = nullptr;
        size_t n = 0;
        ASSERT_EQ(qdx_mw_EncodeBlock(plain.data(), plain.size(), variant, &stored, &n), MW_OK);
        std::vector<uint8_t> s(stored, stored + n);
        qdx_mw_FreeBuffer(stored);
        // Scrambling changes the stored bytes for variants 1..4 only, and undoes itself.
        std::vector<uint8_t> again = s;
        qdx_mdb_DescrambleBlock(again.data(), (uint32_t)again.size(), variant);
        EXPECT_EQ(again != s, variant >= 1 && variant <= 4);
        qdx_mdb_DescrambleBlock(again.data(), (uint32_t)again.size(), variant);
        EXPECT_EQ(again, s);

        std::vector<uint8_t> file(17 + s.size(), 0xEE);
        std::memcpy(file.data() + 17, s.data(), s.size());
        std::string path = writeBytes("block.bin", file);
        QdxFile* f = qdx_plat_FileOpen(path.c_str(), QDX_FILE_READ);
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> dst(plain.size()), temp(n);
        EXPECT_EQ(qdx_mdb_ReadBlockWithVariant(f, 17, dst.data(), (uint32_t)dst.size(), temp.data(), (uint32_t)n,
                                               variant),
                  MDB_OK);
        EXPECT_EQ(dst, plain);
        // The wrong variant, a wrong inflated size, a read past the end.
        if (variant >= 1 && variant <= 4) {
            EXPECT_EQ(qdx_mdb_ReadBlockWithVariant(f, 17, dst.data(), (uint32_t)dst.size(), temp.data(),
                                                   (uint32_t)n, variant % 4 + 1),
                      MDB_ERR_INFLATE);
        }
        EXPECT_EQ(qdx_mdb_ReadBlockWithVariant(f, 17, dst.data(), (uint32_t)dst.size() - 1, temp.data(), (uint32_t)n,
                                               variant),
                  MDB_ERR_INFLATE);
        EXPECT_EQ(qdx_mdb_ReadBlockWithVariant(f, 18, dst.data(), (uint32_t)dst.size(), temp.data(), (uint32_t)n,
                                               variant),
                  MDB_ERR_SHORT_READ);
        uint8_t window[256];
        MdbStream st;
        ASSERT_EQ(qdx_mdb_StreamInit(window, f, sizeof window, &st), 1);
        std::fill(dst.begin(), dst.end(), 0);
        EXPECT_EQ(qdx_mdb_StreamReadBlock(variant, &st, 17, dst.data(), (uint32_t)dst.size(), temp.data(),
                                          (uint32_t)n),
                  MDB_OK);
        EXPECT_EQ(dst, plain);
        qdx_plat_FileClose(f);
    }
    // Fewer than four bytes: nothing to scramble.
    uint8_t three[3] = {1, 2, 3};
    qdx_mdb_DescrambleBlock(three, 3, 4);
    EXPECT_EQ(three[0], 1);
}

TEST(FileLayer, SampledCheckSeesEveryRegionOfTheFile)
{
    std::vector<uint8_t> bytes = qdx_test_BlockBytes(31, 100000);
    std::string path = writeBytes("sampled.bin", bytes);
    QdxFile* f = qdx_plat_FileOpen(path.c_str(), QDX_FILE_READ);
    uint16_t base = 0, v = 0;
    ASSERT_TRUE(qdx_mdb_FileSampleChecksum(f, 100000, &base));
    qdx_plat_FileClose(f);
    // A change in any sample changes the value; so does the stated length.
    for (uint32_t i = 0; i < MDB_SAMPLE_COUNT; i++) {
        std::vector<uint8_t> changed = bytes;
        changed[MDB_SAMPLE_OFFSET(100000, i) + 5] ^= 1;
        writeBytes("sampled.bin", changed);
        f = qdx_plat_FileOpen(path.c_str(), QDX_FILE_READ);
        ASSERT_TRUE(qdx_mdb_FileSampleChecksum(f, 100000, &v));
        EXPECT_NE(v, base) << i;
        qdx_plat_FileClose(f);
    }
    writeBytes("sampled.bin", bytes);
    f = qdx_plat_FileOpen(path.c_str(), QDX_FILE_READ);
    ASSERT_TRUE(qdx_mdb_FileSampleChecksum(f, 99999, &v));
    EXPECT_NE(v, base);
    EXPECT_TRUE(qdx_mdb_FileSampleChecksum(f, 10, &v));       // shorter than a sample
    EXPECT_FALSE(qdx_mdb_FileSampleChecksum(f, 100001, &v));  // longer than the file
    qdx_plat_FileClose(f);
}

TEST(FileLayer, PathCaseAndNameComparison)
{
    // ASCII letters change; both bytes of a GBK character stay as they are ("\xB5\x41" keeps its A).
    char path[] = "Map\\\xB5\x41Road\\NaviRoad.tlf";
    qdx_mdb_PathToUpper(path);
    EXPECT_STREQ(path, "MAP\\\xB5\x41ROAD\\NAVIROAD.TLF");
    char lower[] = "Map\\\xB5\x61X.TLF";
    qdx_mdb_PathToLower(lower);
    EXPECT_STREQ(lower, "map\\\xB5\x61x.tlf");
    const struct {
        const char *a, *b;
        bool exact;
        int expected;
    } cases[] = {
        {"NAVIMAP.TLF", "navimap.tlf", false, 0}, {"NAVIMAP.TLF", "navimap.tlf", true, -1},
        {"POI01", "POI012", false, -1},           {"POI02", "POI01", false, 1},
        {"", "", true, 0},
    };
    for (auto& c : cases) {
        int r = qdx_mdb_CompareFileName(c.a, c.b, c.exact);
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " " << c.b;
    }
    EXPECT_EQ(qdx_mdb_CompareNoCase("abc", "ABD"), -1);
}
