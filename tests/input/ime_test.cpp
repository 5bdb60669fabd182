// The region name dictionary: written by our writer and read back (selection, followers of
// one, two and three characters, the capacity), and damaged files that must give a clear
// result and no read outside the file or the buffers.
#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "input/ime.h"
#include "platform/qdx_plat.h"
#include "tools/namedict/namedict.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A context with its input block, current for the test's life.
class DictTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx_.input = static_cast<InputState*>(std::calloc(1, qdx_ime_InputStateSize()));
        qdx_md_SetNaviContext(&ctx_);
        root_ = fs::temp_directory_path() / ("qdx-ime-dict-" + std::to_string(::getpid()));
        fs::create_directories(root_);
        qdx_plat_SetFileRoot(root_.c_str());
    }
    void TearDown() override
    {
        qdx_ime_CloseNameDictionary();
        qdx_plat_SetFileRoot(nullptr);
        qdx_md_SetNaviContext(nullptr);
        std::free(ctx_.input);
        fs::remove_all(root_);
    }
    void write(const std::vector<uint8_t>& b)
    {
        std::ofstream(root_ / "TATOTBLX.PAK", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
    }
    int open() { return qdx_ime_OpenNameDictionary("\\tatotblx.pak"); }
    // The followers of text, as a string, with capacity 50.
    std::u16string next(const std::u16string& text, int* found = nullptr, int capacity = 50)
    {
        uint16_t out[64] = {};
        int count = -1;
        int n = qdx_ime_GetNextCharCandidates(reinterpret_cast<const uint16_t*>(text.c_str()), capacity, out, &count);
        if (found) *found = count;
        std::u16string r(reinterpret_cast<const char16_t*>(out));
        EXPECT_EQ((int)r.size(), n);
        return r;
    }

    NaviContext ctx_{};
    fs::path root_;
};

// Two districts; Beijing's names give 北 -> 京 (three continuations) before 海 (one).
std::vector<uint8_t> sample()
{
    std::vector<NdDistrict> d = {
        {110000, u"北京市", {u"北京饭店", u"北京站", u"北海公园", u"北京", u"北京饭馆"}},
        {440100, u"广州市", {u"广州塔", u"广州站"}},
    };
    std::vector<uint8_t> b;
    std::string error;
    EXPECT_EQ(qdx_nd_Encode(d, &b, &error), 0) << error;
    return b;
}

// The offset of district i's block.
uint32_t blockOf(const std::vector<uint8_t>& b, int i)
{
    return qdx_core_GetLeU32(b.data() + IME_DICT_HEADER_SIZE + (size_t)i * IME_DICT_INDEX_ENTRY_SIZE +
                             IME_DICT_IX_OFFSET);
}

TEST_F(DictTest, SelectsADistrictAndListsFollowersOfOneTwoAndThreeCharacters)
{
    write(sample());
    ASSERT_EQ(open(), IME_DICT_OK);
    EXPECT_EQ(qdx_ime_Dictionary()->indexCount, 2);
    // No district selected yet: nothing.
    EXPECT_EQ(next(u"北"), u"");
    const uint8_t* region = qdx_ime_SelectDictionaryRegion(110000);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(qdx_core_GetLeU16(region), u'北');
    int found = 0;
    EXPECT_EQ(next(u"北", &found), u"京海");  // most frequent first
    EXPECT_EQ(found, 2);
    // Two characters: the third characters in file order; the name that ends at 京 adds none.
    EXPECT_EQ(next(u"北京"), u"饭站");
    EXPECT_EQ(next(u"北京饭"), u"店馆");
    EXPECT_EQ(next(u"北京站"), u"");
    EXPECT_EQ(next(u"北京饭店"), u"");  // more than three characters
    EXPECT_EQ(next(u"南"), u"");
    // The capacity bounds what is written, not what is counted.
    EXPECT_EQ(next(u"北", &found, 2), u"京");
    EXPECT_EQ(found, 2);
    EXPECT_EQ(next(u"北", &found, 1), u"");
    // Another district, another table; an unknown code selects nothing.
    ASSERT_NE(qdx_ime_SelectDictionaryRegion(440100), nullptr);
    EXPECT_EQ(next(u"广州"), u"塔站");
    EXPECT_EQ(next(u"北"), u"");
    EXPECT_EQ(qdx_ime_SelectDictionaryRegion(110001), nullptr);
    EXPECT_EQ(next(u"广"), u"");
}

TEST_F(DictTest, OpeningGivesACodeForEachFailure)
{
    EXPECT_EQ(open(), IME_DICT_CANNOT_OPEN);
    write({'d', 'i', 'c', 't', 'i', 'o', 'n', 'a', 'r', 'y'});
    EXPECT_EQ(open(), IME_DICT_BAD_HEADER);
    EXPECT_EQ(qdx_ime_Dictionary()->file, nullptr);
    std::vector<uint8_t> b = sample();
    qdx_core_PutLeS32(b.data() + IME_DICT_HDR_COUNT, 1000000);  // an index past the end of the file
    write(b);
    EXPECT_EQ(open(), IME_DICT_BAD_HEADER);
    qdx_core_PutLeS32(b.data() + IME_DICT_HDR_COUNT, -1);
    write(b);
    EXPECT_EQ(open(), IME_DICT_BAD_HEADER);
    write(sample());
    qdx_md_SetNaviContext(nullptr);  // before the engine context exists
    EXPECT_EQ(open(), IME_DICT_NO_MEMORY);
    EXPECT_EQ(qdx_ime_Dictionary()->file, nullptr);
    qdx_md_SetNaviContext(&ctx_);
    EXPECT_EQ(open(), IME_DICT_OK);
    EXPECT_NE(qdx_ime_Dictionary()->file, nullptr);
}

TEST_F(DictTest, DamagedBlocksGiveNoFollowers)
{
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>& b);
        bool stillOpen;
    };
    const Case cases[] = {
        {"block offset past the file",
         [](std::vector<uint8_t>& b) {
             qdx_core_PutLeU32(b.data() + IME_DICT_HEADER_SIZE + IME_DICT_IX_OFFSET, (uint32_t)b.size() - 4);
         },
         true},
        {"block header not MKFTL2", [](std::vector<uint8_t>& b) { b[blockOf(b, 0)] = 'X'; }, false},
        {"entry size not 12", [](std::vector<uint8_t>& b) { qdx_core_PutLeU16(b.data() + blockOf(b, 0) + IME_DICT_BLK_ENTRY_SIZE, 10); },
         true},
        {"character table past the file",
         [](std::vector<uint8_t>& b) { qdx_core_PutLeU16(b.data() + blockOf(b, 0) + IME_DICT_BLK_COUNT, 60000); }, true},
        {"character data past the file",
         [](std::vector<uint8_t>& b) {
             for (int e = 0; e < 8; e++)
                 qdx_core_PutLeS32(b.data() + blockOf(b, 0) + IME_DICT_BLOCK_HEADER_SIZE + 12 * e + IME_DICT_CH_DATA,
                                   0x7FFFFFF0);
         },
         true},
        {"pair and list counts past the data",
         [](std::vector<uint8_t>& b) {
             for (int e = 0; e < 8; e++) {
                 uint8_t* en = b.data() + blockOf(b, 0) + IME_DICT_BLOCK_HEADER_SIZE + 12 * e;
                 qdx_core_PutLeU16(en + IME_DICT_CH_PAIRS, 0xFFFF);
                 qdx_core_PutLeU16(en + IME_DICT_CH_LISTPOS, 0xFFFF);
             }
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = sample();
        c.damage(b);
        write(b);
        ASSERT_EQ(open(), IME_DICT_OK);
        qdx_ime_SelectDictionaryRegion(110000);
        for (const char16_t* t : {u"北", u"北京", u"北京饭", u"京", u"海公"}) {
            std::u16string r = next(t);
            for (char16_t ch : r) EXPECT_NE(ch, 0);
        }
        EXPECT_EQ(qdx_ime_Dictionary()->file != nullptr, c.stillOpen);
        // The other district is read as before while the file is open.
        if (c.stillOpen && std::string(c.what) != "block offset past the file") {
            ASSERT_NE(qdx_ime_SelectDictionaryRegion(440100), nullptr);
            EXPECT_EQ(next(u"广州"), u"塔站");
        }
    }
}

TEST(NameDictWriter, CollectsTheNamesOfEachDistrictAndThoseBelowIt)
{
    ScData data;
    std::string error;
    ASSERT_EQ(qdx_nd_ReadDivisions(std::string(QDX_SOURCE_DIR) + "/data/districts", &data, &error), 0) << error;
    ScPoi poi{};
    poi.district = 110101;
    poi.name = u"故宫博物院";
    data.pois.push_back(poi);
    std::vector<NdDistrict> d = qdx_nd_CollectNames(data);
    auto find = [&](int32_t code) -> const NdDistrict* {
        for (const NdDistrict& x : d)
            if (x.code == code) return &x;
        return nullptr;
    };
    const NdDistrict* province = find(110000);
    const NdDistrict* city = find(110100);
    const NdDistrict* county = find(110101);
    ASSERT_TRUE(province && city && county);
    EXPECT_EQ(province->region, u"北京市");
    EXPECT_EQ(county->region, u"东城区");
    for (const NdDistrict* x : {province, city, county}) {
        EXPECT_NE(std::find(x->names.begin(), x->names.end(), u"东城区"), x->names.end());
        EXPECT_NE(std::find(x->names.begin(), x->names.end(), u"故宫博物院"), x->names.end());
    }
    const NdDistrict* other = find(440100);
    ASSERT_TRUE(other);
    EXPECT_EQ(std::find(other->names.begin(), other->names.end(), u"故宫博物院"), other->names.end());
    std::vector<uint8_t> bytes;
    ASSERT_EQ(qdx_nd_Encode(d, &bytes, &error), 0) << error;
    // A district twice is refused.
    d.push_back(d.front());
    EXPECT_NE(qdx_nd_Encode(d, &bytes, &error), 0);
}

}  // namespace
