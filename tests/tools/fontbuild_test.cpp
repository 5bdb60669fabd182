// The font builder's files read back by the program's font loader: every file loads, text
// draws in each size, the code table puts common characters first and the ".PCH" subset
// holds the most used ones. The builder renders from the WQY font and the character
// frequencies of an input-method dictionary, both Debian packages of our set-up.
#include "gfx/gfx.h"
#include "gfx/gfx_fontfile.h"
#include "base/qdx_bytes.h"
#include "platform/qdx_plat.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const char* kFreq = "/usr/share/rime-data/pinyin_simp.dict.yaml";
const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct FontTool : testing::Test {
    static std::filesystem::path dir;
    std::unique_ptr<GfxPort> port{new GfxPort()};
    static void SetUpTestSuite()
    {
        dir = std::filesystem::current_path() / "built";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A short ".PRF" range keeps the test quick; "QDXFONT.BIN" is always whole.
        std::string cmd = std::string(QDX_FONTBUILD) + " --font " + kFont + " --freq " + kFreq + " --out " +
                          dir.string() + " --latin " + kLatin + " --last 0x4E60 --preload 8";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    void SetUp() override
    {
        if (!std::filesystem::exists(kFont) || !std::filesystem::exists(kFreq) || !std::filesystem::exists(kLatin))
            GTEST_SKIP() << "fonts not installed";
        qdx_gfx_AttachPort(port.get());
        qdx_plat_SetFileRoot(dir.c_str());
        qdx_gfx_SetScreen(320, 240, nullptr);
        ASSERT_EQ(qdx_gfx_PortInit(), 0);
    }
    void TearDown() override
    {
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
    }
    // Lit pixels in the box of one cell after drawing text at the origin.
    int LitIn(int x0, int x1, int y0, int y1)
    {
        const RasterView* v = qdx_gfx_SurfaceRecord(2);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += qdx_gfx_GetSurfaceBuffer(2)[y * v->width + x] != 0xFFDF;  // anything not the white ground
        return n;
    }
};
std::filesystem::path FontTool::dir;

TEST_F(FontTool, FilesHaveTheirExactSizes)
{
    EXPECT_EQ(std::filesystem::file_size(dir / "QDXFONT.BIN"),
              (uintmax_t)qdx_font_BuiltinBlockBytes(12) + qdx_font_BuiltinBlockBytes(14) + qdx_font_BuiltinBlockBytes(16));
    const uintmax_t codes = 0x4E60 - 0x4E00 + 1;
    EXPECT_EQ(std::filesystem::file_size(dir / "QDXFNT24.PRF"), 32 + 2 * codes + 128 * 12 * 24 + codes * 24 * 24);
    EXPECT_EQ(std::filesystem::file_size(dir / "QDXFNT28.PCH"), 32 + 8 * 2 + 8 * 28 * 28u);
}

TEST_F(FontTool, TextDrawsInEverySize)
{
    const uint16_t text[] = {'A', 0x4E00, 0x4E2D, 0};  // A, 一, 中
    struct Case {
        int code, half, full;
    } cases[] = {{1, 6, 12}, {2, 7, 14}, {3, 8, 16}, {10, 12, 24}, {20, 14, 28}, {30, 16, 32}};
    for (const Case& c : cases) {
        qdx_gfx_FillSurface(255, 255, 255, 2);
        qdx_gfx_DrawText(0, 0, text, 0x000000, -1, c.code, 2);
        EXPECT_GT(LitIn(0, c.half, 0, c.full), 3) << c.code;
        EXPECT_GT(LitIn(c.half, c.half + c.full, 0, c.full), 3) << c.code;
        EXPECT_GT(LitIn(c.half + c.full, c.half + 2 * c.full, 0, c.full), 10) << c.code;
        EXPECT_EQ(LitIn(c.half + 2 * c.full, 320, 0, 40), 0) << c.code;
    }
}

// Latin letters stay legible in every size: letters that differ in one stroke draw differently,
// "-" draws, an accented letter of code page 936 shows its mark and one outside it its base.
TEST_F(FontTool, LatinLettersKeepTheirShapesAndMarks)
{
    auto pixels = [&](uint16_t c, int code) {
        const uint16_t text[] = {c, 0};
        qdx_gfx_FillSurface(255, 255, 255, 2);
        qdx_gfx_DrawText(0, 0, text, 0x000000, -1, code, 2);
        const RasterView* v = qdx_gfx_SurfaceRecord(2);
        std::vector<bool> lit;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16; ++x) lit.push_back(qdx_gfx_GetSurfaceBuffer(2)[y * v->width + x] != 0xFFDF);
        return lit;
    };
    for (int code : {1, 2, 3, 10, 20}) {
        SCOPED_TRACE(code);
        const std::pair<uint16_t, uint16_t> differ[] = {{'M', 'N'}, {'W', 'V'}, {'m', 'n'}, {'w', 'v'},
                                                        {0x00E9, 'e'}, {0x00FC, 'u'}, {0x01DC, 0x00FC}, {'-', ' '}};
        for (auto [a, b] : differ) EXPECT_NE(pixels(a, code), pixels(b, code)) << a << " " << b;
        EXPECT_EQ(pixels(0x00E7, code), pixels('c', code));  // c-cedilla drawn as c
        EXPECT_EQ(pixels(0x00D1, code), pixels('N', code));  // N-tilde drawn as N
    }
}

// The underscore sits just under the digits' baseline in every size: placed at the face's
// underline depth it fell on the last row of the larger cells, cut, and read as a line over
// the next line of wrapped text ("2026_12_31" looked like "2026 12 31").
TEST_F(FontTool, UnderscoreSitsJustUnderTheBaseline)
{
    struct Case {
        int code, half, height;
    } cases[] = {{1, 6, 12}, {2, 7, 14}, {3, 8, 16}, {10, 12, 24}, {20, 14, 28}, {30, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const uint16_t text[] = {'0', '_', 0};
        qdx_gfx_FillSurface(255, 255, 255, 2);
        qdx_gfx_DrawText(0, 0, text, 0x000000, -1, c.code, 2);
        int digitBottom = -1, lineTop = -1, lineBottom = -1;
        for (int y = 0; y < c.height; ++y) {
            if (LitIn(0, c.half, y, y + 1)) digitBottom = y;
            if (LitIn(c.half, 2 * c.half, y, y + 1)) {
                if (lineTop < 0) lineTop = y;
                lineBottom = y;
            }
        }
        ASSERT_GE(digitBottom, 0);
        ASSERT_GE(lineTop, 0);
        EXPECT_GT(lineTop, digitBottom);
        EXPECT_LE(lineTop - digitBottom, c.code == 30 ? 4 : 2);
        EXPECT_LT(lineBottom, c.height - 1);
    }
}

// Every ideograph keeps all its ink in its cell, in the bitmap sizes and the anti-aliased
// ones alike: placed by the face's ascender, which leaves room for the line gap, nearly all of
// them lost their top rows (音 without its dot, 白 without its tip on the small screens' hint
// lines). Only a glyph larger than its cell may lose some. And in the bitmap sizes the three
// strokes across 日 and 白 are each drawn: the face's own hints dropped two of them.
TEST_F(FontTool, IdeographsKeepAllTheirInkInTheirCells)
{
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, kFont, 0, &face), 0);
    auto fileBytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The ink FreeType gives a glyph at a size, or -1 when the glyph is larger than the cell.
    auto ink = [&](uint32_t code, int side, bool mono) -> int64_t {
        FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT : FT_LOAD_NO_BITMAP);
        if (FT_Load_Char(face, code, flags) != 0) return -1;
        const FT_Bitmap& bm = face->glyph->bitmap;
        if ((int)bm.rows > side || (int)bm.width > side) return -1;
        int64_t sum = 0;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c) {
                const uint8_t* row = bm.buffer + (ptrdiff_t)r * bm.pitch;
                sum += mono ? (row[c >> 3] >> (7 - (c & 7))) & 1 : row[c];
            }
        return sum;
    };
    std::vector<uint8_t> bin = fileBytes(dir / "QDXFONT.BIN");
    size_t block = 0;
    for (int h : {12, 14, 16}) {
        ASSERT_GE(bin.size(), block + qdx_font_BuiltinBlockBytes(h));
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, (FT_UInt)h), 0);
        int cut = 0;
        uint32_t first = 0;
        for (uint32_t code = 0x4E00; code <= 0x9FA5; ++code) {
            int64_t want = ink(code, h, true);
            if (want < 0) continue;
            const uint8_t* g = &bin[block + 128 * (size_t)h + 2 * (size_t)h * (code - 0x4E00)];
            int64_t got = 0;
            for (int r = 0; r < h; ++r) got += __builtin_popcount(g[2 * r]) + __builtin_popcount(g[2 * r + 1]);
            if (got != want && cut++ == 0) first = code;
        }
        EXPECT_EQ(cut, 0) << h << " pixels, the first at U+" << std::hex << first;
        for (uint32_t code : {0x65E5u, 0x767Du}) {
            const uint8_t* g = &bin[block + 128 * (size_t)h + 2 * (size_t)h * (code - 0x4E00)];
            int across = 0;  // rows inked over most of the cell's width
            for (int r = 0; r < h; ++r) across += __builtin_popcount(g[2 * r]) + __builtin_popcount(g[2 * r + 1]) >= h / 2;
            EXPECT_EQ(across, 3) << h << " pixels, U+" << std::hex << code;
        }
        block += qdx_font_BuiltinBlockBytes(h);
    }
    for (int side : {24, 28}) {
        std::vector<uint8_t> prf = fileBytes(dir / ("QDXFNT" + std::to_string(side) + ".PRF"));
        const size_t codes = 0x4E60 - 0x4E00 + 1, glyphs = 32 + 2 * codes + 128 * (size_t)(side / 2) * side;
        ASSERT_EQ(prf.size(), glyphs + codes * side * side);
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, (FT_UInt)side), 0);
        for (uint32_t code = 0x4E00; code <= 0x4E60; ++code) {
            int64_t want = ink(code, side, false);
            if (want < 0) continue;
            const uint8_t* g = &prf[glyphs + (size_t)(code - 0x4E00) * side * side];
            int64_t got = 0;
            for (int i = 0; i < side * side; ++i) got += g[i];
            EXPECT_EQ(got, want) << side << " pixels, U+" << std::hex << code;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

TEST_F(FontTool, CommonCharactersComeFirstAndArePreloaded)
{
    std::ifstream f(dir / "QDXFNT24.PRF", std::ios::binary);
    std::vector<uint8_t> head(32 + 2 * 0x61);
    f.read(reinterpret_cast<char*>(head.data()), (std::streamsize)head.size());
    std::vector<uint16_t> order;
    for (int i = 0; i < 0x61; ++i) order.push_back(qdx_core_GetLeU16(&head[32 + 2 * i]));
    std::vector<uint16_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 0x61; ++i) ASSERT_EQ(sorted[i], 0x4E00 + i);  // a permutation of the range
    auto pos = [&](uint16_t c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    EXPECT_LT(pos(0x4E0D), pos(0x4E02));  // 不 before 丂
    EXPECT_LT(pos(0x4E2D), pos(0x4E10));  // 中 before 丐
    EXPECT_LT(pos(0x4E2D), 8);            // 中 among the first eight
    uint8_t glyph[28 * 28];
    for (int font = 0; font < 2; ++font) {
        EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E2D, font, glyph), 0) << font;
        EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E02, font, glyph), -1) << font;
    }
}

}  // namespace
