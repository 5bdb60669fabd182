// Decoding the parts of a tile layer: good parts come out whole, and a part, point run or
// name that reaches past the block is refused (or the name dropped) without a byte read
// outside it. The block buffers are exactly as long as the block, so the sanitizer build
// sees any stray read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <string>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_items.h"

namespace {

struct Block {
    std::vector<uint8_t> bytes;
    TileLayerView view{};

    explicit Block(size_t n) : bytes(n, 0)
    {
        view.block = bytes.data();
        view.length = (uint32_t)n;
        view.x0 = 1000000;
        view.y0 = 2000000;
        view.x1 = 1065535;
        view.y1 = 2065535;
        view.xUnit = view.yUnit = 1;
        view.shift = 0;
    }
};

MdbPartBuffers g_buffers;

}  // namespace

TEST(LayerPart, RoadRecordsKeepToTheirBlock)
{
    // Road table at 0 (one 24-byte record), points at 64, names at 128.
    struct Case {
        const char* what;
        uint32_t pointOfs;
        int16_t nameOfs;
        uint8_t nameLen;
        uint16_t points;
        size_t blockBytes;
        bool ok;
        bool named;
    } cases[] = {
        {"whole", 0, 0, 4, 3, 140, true, true},
        {"points past the block", 70, 0, 4, 3, 140, false, false},
        {"name past the block", 0, 10, 4, 3, 140, true, false},
        {"no name", 0, -1, 0, 3, 140, true, false},
        {"more points than the block holds", 0, 0, 4, 40, 140, false, false},
    };
    for (const Case& c : cases) {
        Block b(c.blockBytes);
        uint8_t* r = b.bytes.data();
        qdx_core_PutLeU16(r + MDB_RR_POINTS, c.points);
        qdx_core_PutLeU32(r + MDB_RR_FLAGS, 0x1000u | (1u << MDB_RF_ONEWAY_SHIFT) | 2u);
        r[MDB_RR_CLASS_K] = 57;
        r[MDB_RR_NAME_LEN] = c.nameLen;
        qdx_core_PutLeU32(r + MDB_RR_POINT_OFS, c.pointOfs);
        qdx_core_PutLeS16(r + MDB_RR_NAME_OFS, c.nameOfs);
        b.view.points = b.bytes.data() + 64;
        b.view.texts = b.bytes.data() + 128;
        for (int i = 0; i < 3; i++) {
            qdx_core_PutLeU16(b.bytes.data() + 64 + 4 * i, (uint16_t)(100 * i));
            qdx_core_PutLeU16(b.bytes.data() + 66 + 4 * i, (uint16_t)(50 * i));
        }
        const char16_t name[] = u"Quai";
        for (int i = 0; i < 4; i++) qdx_core_PutLeU16(b.bytes.data() + 128 + 2 * i, (uint16_t)name[i]);
        b.view.itemKind = MDB_KIND_ROAD;
        MdbLayerPart o{};
        EXPECT_EQ(qdx_mdb_DecodeLayerPart(&b.view, r, &g_buffers, &o), c.ok) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(o.count, 3) << c.what;
        EXPECT_EQ(o.xy[2], 1000100) << c.what;
        EXPECT_EQ(o.xy[5], 2000100) << c.what;
        EXPECT_EQ(o.oneWay, 1) << c.what;
        EXPECT_EQ((o.attr >> 12) & 0xF, 1u) << c.what;
        EXPECT_EQ(o.roadFlags & 3u, 2u) << c.what;
        EXPECT_EQ(o.offset, 0) << c.what;
        EXPECT_EQ(o.name != nullptr, c.named) << c.what;
        if (c.named) {
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(o.name)), u"Quai");
        }
    }
    // A record cut by the end of the block is refused before any field is read.
    Block cut(20);
    cut.view.itemKind = MDB_KIND_ROAD;
    cut.view.points = cut.bytes.data();
    MdbLayerPart o{};
    EXPECT_FALSE(qdx_mdb_DecodeLayerPart(&cut.view, cut.bytes.data(), &g_buffers, &o));
}

TEST(LayerPart, AreaAndPointPartsKeepToTheirBlock)
{
    struct Case {
        const char* what;
        uint16_t kind;
        uint16_t count;  // points, or name bytes for a named point
        size_t blockBytes;
        bool ok;
    } cases[] = {
        {"area whole", MDB_KIND_AREA, 4, 12 + 16, true},
        {"area points cut", MDB_KIND_AREA, 4, 12 + 15, false},
        {"area header cut", MDB_KIND_LINE, 4, 11, false},
        {"named point whole", MDB_KIND_NAMED_POINT, 6, 12 + 6, true},
        {"named point name cut", MDB_KIND_NAMED_POINT, 6, 12 + 5, false},
    };
    for (const Case& c : cases) {
        Block b(c.blockBytes);
        b.view.itemKind = c.kind;
        uint8_t* p = b.bytes.data();
        if (c.kind == MDB_KIND_NAMED_POINT) {
            if (b.bytes.size() >= 12) qdx_core_PutLeU16(p + MDB_NP_NAME_BYTES, c.count);
            if (b.bytes.size() >= 12) qdx_core_PutLeU32(p + MDB_NP_CLASS, 4001);
        } else if (b.bytes.size() >= 2) {
            qdx_core_PutLeU16(p + MDB_AP_COUNT, c.count);
        }
        MdbLayerPart o{};
        EXPECT_EQ(qdx_mdb_DecodeLayerPart(&b.view, p, &g_buffers, &o), c.ok) << c.what;
        if (c.ok && c.kind == MDB_KIND_NAMED_POINT) {
            EXPECT_EQ(o.classCode, 4001);
            ASSERT_NE(o.name, nullptr);
            EXPECT_EQ(o.name[3], 0);  // 6 bytes: three characters and the end
        }
    }
    // A part of more than 2000 points is handed out by its count and box, without points,
    // for the drawer to refuse.
    Block big(12);
    big.view.itemKind = MDB_KIND_AREA;
    qdx_core_PutLeU16(big.bytes.data() + MDB_AP_COUNT, 2001);
    MdbLayerPart o{};
    ASSERT_TRUE(qdx_mdb_DecodeLayerPart(&big.view, big.bytes.data(), &g_buffers, &o));
    EXPECT_EQ(o.count, 2001);
    EXPECT_EQ(o.xy, nullptr);
}

TEST(LayerPart, ItemTextsComeFromWhereEachRecordKindKeepsThem)
{
    // One 320-byte block: road records at 0, 24 and 48, a named point at 72, points of
    // interest at 96 and 136, a warning point at 176 and the text area at 200.
    Block b(320);
    uint8_t* p = b.bytes.data();
    auto put = [&](uint32_t at, const char16_t* s) {
        for (int i = 0; s[i]; i++) qdx_core_PutLeU16(p + at + 2 * i, (uint16_t)s[i]);
    };
    b.view.texts = p + 200;
    put(200, u"AB");  // zero follows
    auto road = [&](uint32_t at, int16_t ofs, uint8_t len) {
        qdx_core_PutLeS16(p + at + MDB_RR_NAME_OFS, ofs);
        p[at + MDB_RR_NAME_LEN] = len;
    };
    road(0, 0, 2);
    road(24, -1, 0);
    road(48, 112, 10);  // text area + 112 = 312: four characters before the block ends
    put(312, u"wxyz");
    qdx_core_PutLeU16(p + 72 + MDB_NP_NAME_BYTES, 6);
    put(72 + MDB_NP_NAME, u"XYZ");
    qdx_core_PutLeS32(p + 96 + MDB_POI_TEXT_OFFSET, 8);
    qdx_core_PutLeS16(p + 96 + MDB_POI_NAME_OFFSET, 4);
    p[96 + MDB_POI_NAME_BYTES] = 4;
    put(212, u"PQ");
    qdx_core_PutLeS32(p + 136 + MDB_POI_TEXT_OFFSET, -5000);  // a text area before the block
    p[136 + MDB_POI_NAME_BYTES] = 4;
    qdx_core_PutLeS32(p + 176 + MDB_WARN_NAME_OFFSET, 230);
    put(230, u"W1");

    const struct {
        const char* what;
        uint16_t kind;
        uint32_t part;
        int32_t capacity;
        const char16_t* text;
    } cases[] = {
        {"road name", MDB_KIND_ROAD, 0, 16, u"AB"},
        {"road name cut by the buffer", MDB_KIND_ROAD, 0, 2, u"A"},
        {"road without a name", MDB_KIND_ROAD, 24, 16, u""},
        {"road name cut by the block", MDB_KIND_ROAD, 48, 16, u"wxyz"},
        {"named point", MDB_KIND_NAMED_POINT, 72, 16, u"XYZ"},
        {"point of interest", MDB_KIND_POI, 96, 16, u"PQ"},
        {"point of interest outside the block", MDB_KIND_POI, 136, 16, u""},
        {"warning point", MDB_KIND_WARNING, 176, 16, u"W1"},
        {"area parts carry no text", MDB_KIND_AREA, 0, 16, u""},
    };
    for (const auto& c : cases) {
        b.view.itemKind = c.kind;
        b.view.part = p + c.part;
        uint16_t text[16];
        std::memset(text, 0xEE, sizeof text);
        int32_t n = qdx_mdb_GetItemText(&b.view, text, c.capacity);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), std::u16string(c.text)) << c.what;
        EXPECT_EQ(n, (int32_t)std::char_traits<char16_t>::length(c.text)) << c.what;
    }
    // Without a current part there is nothing to read.
    b.view.part = nullptr;
    uint16_t text[4] = {1, 1, 1, 1};
    EXPECT_EQ(qdx_mdb_GetItemText(&b.view, text, 4), 0);
    EXPECT_EQ(text[0], 0);
}

TEST(LayerPart, PointsOfInterestAndWarningPointsKeepTheirExactPlace)
{
    // A point of interest at 0 with its text area at 64, a warning point at 40; a record
    // cut by the block's end is refused.
    Block b(80);
    uint8_t* p = b.bytes.data();
    b.view.texts = p + 64;
    qdx_core_PutLeU32(p + MDB_POI_CATEGORY, 1210);
    qdx_core_PutLeS32(p + MDB_POI_X, 1234567);
    qdx_core_PutLeS32(p + MDB_POI_Y, 2345678);
    qdx_core_PutLeS32(p + MDB_POI_TEXT_OFFSET, 0);
    qdx_core_PutLeS16(p + MDB_POI_NAME_OFFSET, 2);
    p[MDB_POI_NAME_BYTES] = 4;
    qdx_core_PutLeU16(p + 66, u'O');
    qdx_core_PutLeU16(p + 68, u'K');
    qdx_core_PutLeS32(p + 40 + MDB_WARN_X, -7);
    qdx_core_PutLeS32(p + 40 + MDB_WARN_Y, 99);
    MdbLayerPart o{};
    b.view.itemKind = MDB_KIND_POI;
    ASSERT_TRUE(qdx_mdb_DecodeLayerPart(&b.view, p, &g_buffers, &o));
    EXPECT_EQ(o.count, 1);
    EXPECT_EQ(o.xy[0], 1234567);
    EXPECT_EQ(o.xy[1], 2345678);
    EXPECT_EQ(o.classCode, 1210);
    ASSERT_NE(o.name, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(o.name)), u"OK");
    b.view.itemKind = MDB_KIND_WARNING;
    ASSERT_TRUE(qdx_mdb_DecodeLayerPart(&b.view, p + 40, &g_buffers, &o));
    EXPECT_EQ(o.xy[0], -7);
    EXPECT_EQ(o.maxY, 99);
    EXPECT_FALSE(qdx_mdb_DecodeLayerPart(&b.view, p + 60, &g_buffers, &o));  // 24 bytes past 60 leave the block
    b.view.itemKind = MDB_KIND_POI;
    EXPECT_FALSE(qdx_mdb_DecodeLayerPart(&b.view, p + 41, &g_buffers, &o));
}
