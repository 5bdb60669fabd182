// Bitmap fonts and text drawing from small font files written here in the exact layouts:
// glyph placement of half-width and full-width cells, every size code, doubled fonts when
// the large fonts are missing, anti-aliased coverage, the ".PCH" subset, and damaged files.
#include "gfx/gfx_fontfile.h"
#include "gfx_test_util.h"
#include "base/qdx_bytes.h"
#include "platform/qdx_plat.h"

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>

namespace {

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes, size_t keep = SIZE_MAX)
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)std::min(keep, bytes.size()));
}

// Each half-width glyph marks its top-left and bottom-right used pixels, each full-width glyph
// likewise, so a cell's place and size show in the drawn pixels.
std::vector<uint8_t> BuiltinFontFile()
{
    std::vector<uint8_t> out;
    for (int h : kQdxBuiltinHeights) {
        std::vector<uint8_t> block(qdx_font_BuiltinBlockBytes(h), 0);
        for (int c = 0; c < 128; ++c) {
            block[(size_t)c * h] = 0x80;
            block[(size_t)c * h + h - 1] |= (uint8_t)(0x80 >> (h / 2 - 1));
        }
        for (int k = 0; k < QDX_GFX_CJK_COUNT; ++k) {
            uint8_t* g = &block[128 * (size_t)h + 2 * (size_t)h * k];
            g[0] = 0x80;
            g[2 * (h - 1) + (h - 1) / 8] |= (uint8_t)(0x80 >> ((h - 1) % 8));
        }
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

constexpr uint16_t kFirst = 0x4E00, kLast = 0x4E09;

// A ".PRF" of ten codes: glyph k has one full pixel at (k, 0) and a half pixel at (k + 1, 0).
std::vector<uint8_t> PrfFile(int side, std::vector<uint16_t> order)
{
    std::vector<uint8_t> f(QDX_PRF_HEADER_BYTES, 0);
    qdx_core_PutLeU16(&f[QDX_PRF_OFF_FIRST], kFirst);
    qdx_core_PutLeU16(&f[QDX_PRF_OFF_LAST], kLast);
    qdx_core_PutLeU16(&f[QDX_PRF_OFF_WIDTH], (uint16_t)side);
    qdx_core_PutLeU16(&f[QDX_PRF_OFF_HEIGHT], (uint16_t)side);
    f[QDX_PRF_OFF_HAS_HALF] = 1;
    f[QDX_PRF_OFF_HAS_TABLE] = 1;
    for (uint16_t c : order) {
        f.push_back((uint8_t)c);
        f.push_back((uint8_t)(c >> 8));
    }
    std::vector<uint8_t> half((size_t)128 * (side / 2) * side, 0);
    for (int c = 0; c < 128; ++c) half[(size_t)c * (side / 2) * side] = 255;
    f.insert(f.end(), half.begin(), half.end());
    for (int k = 0; k <= kLast - kFirst; ++k) {
        std::vector<uint8_t> g((size_t)side * side, 0);
        g[k] = 255;
        g[k + 1] = 128;
        f.insert(f.end(), g.begin(), g.end());
    }
    return f;
}

// A ".PCH" whose glyphs mark (side - 1, side - 1) instead, so its glyphs can be told apart.
std::vector<uint8_t> PchFile(int dim1, int dim2, std::vector<uint16_t> codes, int count = -1)
{
    std::vector<uint8_t> f(QDX_PCH_HEADER_BYTES, 0);
    qdx_core_PutLeU16(&f[QDX_PCH_OFF_COUNT], (uint16_t)(count < 0 ? codes.size() : count));
    qdx_core_PutLeU16(&f[QDX_PCH_OFF_DIM1], (uint16_t)dim1);
    qdx_core_PutLeU16(&f[QDX_PCH_OFF_DIM2], (uint16_t)dim2);
    for (uint16_t c : codes) {
        f.push_back((uint8_t)c);
        f.push_back((uint8_t)(c >> 8));
    }
    for (size_t i = 0; i < codes.size(); ++i) {
        std::vector<uint8_t> g((size_t)dim1 * dim2, 0);
        g.back() = 255;
        f.insert(f.end(), g.begin(), g.end());
    }
    return f;
}

const std::vector<uint16_t> kOrder{0x4E05, 0x4E00, 0x4E01, 0x4E02, 0x4E03, 0x4E04, 0x4E06, 0x4E07, 0x4E08, 0x4E09};

using Pixels = std::set<std::pair<int, int>>;

struct Fonts : PortFixture {
    void SetUp() override
    {
        std::filesystem::path dir = std::filesystem::current_path() / "fonts";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        qdx_plat_SetFileRoot(dir.c_str());
        Start(96, 72);
    }
    void TearDown() override
    {
        PortFixture::TearDown();
        std::filesystem::current_path(std::filesystem::current_path().parent_path());
    }
    void Clear()
    {
        uint16_t* p = qdx_gfx_GetSurfaceBuffer(2);
        std::fill(p, p + W * H, 0);
    }
    Pixels Lit(uint16_t v = 0xFFDF)
    {
        Pixels s;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (px(2, x, y) == v) s.insert({x, y});
        return s;
    }
};

const uint16_t kAOne[] = {'A', 0x4E00, 0};

TEST_F(Fonts, HalfAndFullWidthCellsAtSize2)
{
    WriteFile("QDXFONT.BIN", BuiltinFontFile());
    ASSERT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), 0);
    Clear();
    qdx_gfx_DrawText(1, 2, kAOne, 0xFFFFFF, -1, 2, 2);
    // 'A' is 7 pixels wide, the CJK cell 14; 14 rows.
    EXPECT_EQ(Lit(), (Pixels{{1, 2}, {1 + 6, 2 + 13}, {8, 2}, {8 + 13, 2 + 13}}));
    Clear();
    qdx_gfx_DrawText(1, 2, kAOne, 0xFFFFFF, 0x0000FF, 2, 2);
    EXPECT_EQ(Lit(0xF800).size() + Lit().size(), 21u * 14u);
    EXPECT_EQ(px(2, 22, 2), 0);
    // GBK text from constant data (it must not be edited in place).
    Clear();
    qdx_gfx_DrawTextGbk(0, 0, "A\xD2\xBB", 0xFFFFFF, -1, 2, 2);
    EXPECT_EQ(Lit(), (Pixels{{0, 0}, {6, 13}, {7, 0}, {20, 13}}));
}

TEST_F(Fonts, EverySizeCodeWithoutTheLargeFonts)
{
    WriteFile("QDXFONT.BIN", BuiltinFontFile());
    ASSERT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), 0);
    struct Case {
        int code, cell, height, dot;
    } cases[] = {
        {1, 6, 12, 1}, {2, 7, 14, 1}, {3, 8, 16, 1},
        {10, 12, 24, 2}, {20, 14, 28, 2}, {30, 16, 32, 2},  // doubled: every pixel 2 x 2
        {0, 7, 14, 1}, {99, 7, 14, 1},
    };
    const uint16_t a[] = {'A', 0};
    for (const Case& c : cases) {
        Clear();
        qdx_gfx_DrawText(0, 0, a, 0xFFFFFF, 0x0000FF, c.code, 2);
        Pixels fg = Lit(), bg = Lit(0xF800);
        EXPECT_EQ(fg.size() + bg.size(), (size_t)(c.cell * c.height)) << c.code;
        EXPECT_EQ(fg.size(), (size_t)(2 * c.dot * c.dot)) << c.code;
        EXPECT_TRUE(fg.count({c.dot - 1, c.dot - 1})) << c.code;
        EXPECT_TRUE(fg.count({c.cell - 1, c.height - 1})) << c.code;
    }
}

TEST_F(Fonts, CharactersWithoutGlyphsAreSpacesInACopy)
{
    WriteFile("QDXFONT.BIN", BuiltinFontFile());
    ASSERT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), 0);
    uint16_t text[] = {0xE9, 'A', 0};
    Clear();
    qdx_gfx_DrawText(0, 0, text, 0xFFFFFF, -1, 2, 2);
    EXPECT_EQ(text[0], 0xE9);  // the caller's text is untouched
    EXPECT_EQ(Lit(), (Pixels{{7, 0}, {13, 13}, {0, 0}, {6, 13}}));  // the space has a glyph too
    const uint16_t empty[] = {0};
    Clear();
    qdx_gfx_DrawText(0, 0, empty, 0xFFFFFF, 0x0000FF, 2, 2);
    EXPECT_TRUE(Lit(0xF800).empty());
}

// Which half-width cell a character is drawn with: in this font the top row of cell c holds
// the seven bits of c, so the drawn row names the cell.
TEST_F(Fonts, AccentedLettersTheirCellsOtherLatinLettersTheirBase)
{
    std::vector<uint8_t> file = BuiltinFontFile();
    size_t at = qdx_font_BuiltinBlockBytes(12);  // the 14-pixel block
    for (int c = 0; c < 128; ++c) file[at + (size_t)c * 14] = (uint8_t)(c << 1);
    WriteFile("QDXFONT.BIN", file);
    ASSERT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), 0);
    struct Case {
        uint16_t in;
        int cell;
    } cases[] = {
        {'A', 'A'},   {'-', '-'},   {0x00E9, 4},  {0x00E0, 1},  {0x00FC, 12}, {0x01DC, 28}, {0x0261, 30},
        {0x00E7, 'c'}, {0x00D1, 'N'}, {0x00C9, 'E'}, {0x00F6, 'o'}, {0x0153, 'o'}, {0x01D9, 'U'}, {0x00D7, ' '},
        {0x000A, ' '}, {0x2603, ' '},
    };
    for (const Case& c : cases) {
        const uint16_t text[] = {c.in, 0};
        Clear();
        qdx_gfx_DrawText(0, 0, text, 0xFFFFFF, -1, 2, 2);
        int bits = 0;
        for (int x = 0; x < 7; ++x)
            if (px(2, x, 0) == 0xFFDF) bits |= 0x40 >> x;
        EXPECT_EQ(bits, c.cell) << std::hex << c.in;
        EXPECT_EQ(px(2, 7, 0), px(2, 8, 0)) << std::hex << c.in;  // one half-width cell
    }
    EXPECT_EQ(qdx_gfx_HalfWidthCell(0), 0);
}

// The pixels a text's glyph bits set in a font file's block at a scale, its first cell at x0
// and its top row at 1; *end gets the pen's place after the last cell.
Pixels GlyphPixels(const std::vector<uint8_t>& file, const uint16_t* text, int block, int scale, int x0, int W,
                   int H, int* end = nullptr)
{
    const int fh = kQdxBuiltinHeights[block];
    size_t at = 0;
    for (int b = 0; b < block; ++b) at += qdx_font_BuiltinBlockBytes(kQdxBuiltinHeights[b]);
    Pixels want;
    int pen = x0;
    for (const uint16_t* t = text; *t; ++t) {
        const bool half = *t < 128;
        const int gw = half ? fh / 2 : fh, rowBytes = half ? 1 : 2;
        const uint8_t* g = &file[at + (half ? (size_t)*t * fh : 128 * (size_t)fh + 2 * (size_t)fh * (*t - 0x4E00))];
        for (int r = 0; r < fh; ++r)
            for (int i = 0; i < gw; ++i)
                if (g[r * rowBytes + i / 8] & (0x80 >> (i % 8)))
                    for (int d = 0; d < scale * scale; ++d) {
                        int X = pen + i * scale + d % scale, Y = 1 + r * scale + d / scale;
                        if (X >= 0 && X < W && Y < H) want.insert({X, Y});
                    }
        pen += gw * scale;
    }
    if (end) *end = pen;
    return want;
}

// Glyphs of random bits (also past each cell's width, which are not part of the glyph) drawn
// in every built-in size at every pen offset, cut at both sides of the surface, against the
// glyph bits read straight from the font; the same text drawn again after another font was
// loaded shows the new glyphs.
TEST_F(Fonts, TextPixelsAreTheGlyphBitsInEverySize)
{
    auto randomFont = [](unsigned seed) {
        std::vector<uint8_t> f = BuiltinFontFile();
        std::mt19937 rng(seed);
        for (uint8_t& b : f) b = (uint8_t)rng();
        return f;
    };
    const uint16_t shortText[] = {'A', 0x4E01, 'g', 'q', 0x4E02, 'Z', 0};
    // The longest text there is (256 full-width cells) fills the text's bitmap to its last
    // byte; it is drawn with its end in view.
    uint16_t longText[257] = {};
    for (int i = 0; i < 256; ++i) longText[i] = (uint16_t)(0x4E00 + (i * 7) % 64);
    struct Draw {
        int code, block, scale, x0;
        const uint16_t* text;
    };
    std::vector<Draw> draws;
    for (Draw d : {Draw{1, 0, 1}, Draw{2, 1, 1}, Draw{3, 2, 1}, Draw{10, 0, 2}, Draw{20, 1, 2}, Draw{30, 2, 2}})
        for (int x0 : {-3, 5}) draws.push_back(Draw{d.code, d.block, d.scale, x0, shortText});
    draws.push_back(Draw{30, 2, 2, W - 256 * 32 - 4, longText});
    draws.push_back(Draw{3, 2, 1, W - 256 * 16 - 4, longText});
    for (unsigned seed : {1u, 2u}) {
        const std::vector<uint8_t> file = randomFont(seed);
        WriteFile("QDXFONT.BIN", file);
        ASSERT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), 0);
        // The second font starts with the text, size and place the first ended with.
        if (seed == 2) std::reverse(draws.begin(), draws.end());
        for (const Draw& c : draws) {
            const int fh = kQdxBuiltinHeights[c.block], x0 = c.x0;
            const uint16_t* text = c.text;
            int pen = 0;
            const Pixels want = GlyphPixels(file, text, c.block, c.scale, x0, W, H, &pen);
            // Drawn over a background, every other pixel of the text's box is the background.
            Clear();
            qdx_gfx_DrawText(x0, 1, text, 0xFFFFFF, 0x0000FF, c.code, 2);
            EXPECT_EQ(Lit(), want) << "size " << c.code << " at " << x0 << " font " << seed;
            const size_t box = (size_t)(std::min(W, pen) - std::max(0, x0)) * (size_t)std::min(H - 1, fh * c.scale);
            EXPECT_EQ(Lit().size() + Lit(0xF800).size(), box) << "size " << c.code << " at " << x0;
            Clear();
            qdx_gfx_DrawText(x0, 1, text, 0xFFFFFF, -1, c.code, 2);
            EXPECT_EQ(Lit(), want) << "size " << c.code << " at " << x0 << " font " << seed;
        }
    }
}

// Short texts' pictures are kept between calls: many texts of one length, the same cells in
// other sizes and texts one cell longer than a kept picture holds, drawn twice in another
// order, each time show their own glyphs, never a kept picture of another text.
TEST_F(Fonts, KeptTextPicturesAreEachTextsOwn)
{
    std::vector<uint8_t> file = BuiltinFontFile();
    std::mt19937 rng(9);
    for (uint8_t& b : file) b = (uint8_t)rng();
    WriteFile("QDXFONT.BIN", file);
    ASSERT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), 0);
    struct Draw {
        std::vector<uint16_t> text;
        int code, block, scale;
    };
    std::vector<Draw> draws;
    for (int k = 0; k < 300; ++k) {
        const size_t n = k % 3 == 0 ? 6 : 1 + rng() % 25;
        std::vector<uint16_t> text(n + 1, 0);
        for (size_t i = 0; i < n; ++i) text[i] = rng() % 4 ? (uint16_t)('A' + rng() % 4) : (uint16_t)(0x4E00 + rng() % 3);
        draws.push_back(Draw{text, 1, 0, 1});
        if (k % 10 == 0) {
            draws.push_back(Draw{text, 2, 1, 1});
            draws.push_back(Draw{text, 10, 0, 2});
        }
    }
    for (int round = 0; round < 2; ++round) {
        if (round == 1) std::shuffle(draws.begin(), draws.end(), rng);
        for (const Draw& d : draws) {
            Clear();
            qdx_gfx_DrawText(0, 1, d.text.data(), 0xFFFFFF, 0x0000FF, d.code, 2);
            ASSERT_EQ(Lit(), GlyphPixels(file, d.text.data(), d.block, d.scale, 0, W, H))
                << "round " << round << " size " << d.code << " length " << d.text.size() - 1;
        }
    }
}

// A halo drawn in one go leaves the pixels of the text drawn in the halo colour at its eight
// neighbouring places and then in its own: over a noisy background, cut at every side, in
// every size, for the longest text whose grown picture fits its buffer and the next longer
// (drawn copy by copy), and for anti-aliased text (always copy by copy).
TEST_F(Fonts, HaloTextIsTheEightCopiesAndTheText)
{
    std::vector<uint8_t> file = BuiltinFontFile();
    std::mt19937 rng(5);
    for (uint8_t& b : file) b = (uint8_t)rng();
    WriteFile("QDXFONT.BIN", file);
    ASSERT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), 0);
    const int offsets[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};
    const int32_t colour = 0xFFFFFF, halo = 0x0000FF;
    std::vector<uint16_t> noise((size_t)W * H);
    for (uint16_t& p : noise) p = (uint16_t)rng();
    uint16_t* px2 = qdx_gfx_GetSurfaceBuffer(2);
    auto compare = [&](int x, int y, const uint16_t* text, int code, const char* what) {
        std::copy(noise.begin(), noise.end(), px2);
        for (const auto& o : offsets) qdx_gfx_DrawText(x + o[0], y + o[1], text, halo, -1, code, 2);
        qdx_gfx_DrawText(x, y, text, colour, -1, code, 2);
        const std::vector<uint16_t> want(px2, px2 + (size_t)W * H);
        std::copy(noise.begin(), noise.end(), px2);
        qdx_gfx_DrawHaloText(x, y, text, colour, halo, code, 2);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), px2)) << what << " size " << code << " at " << x << "," << y;
    };
    const uint16_t mixed[] = {'A', 0x4E01, 'g', 'q', 0x4E02, 'Z', 0}, empty[] = {0};
    for (int code : {1, 2, 3, 10, 20, 30}) {
        const int fh = code == 1 || code == 10 ? 12 : code == 2 || code == 20 ? 14 : 16, s = code >= 10 ? 2 : 1;
        const int w = (4 * fh / 2 + 2 * fh) * s, h = fh * s;
        for (int x : {-2, 0, 1, 7, W - w, W - w + 2})
            for (int y : {-1, 0, 3, H - h, H - h + 1}) compare(x, y, mixed, code, "mixed");
        compare(3, 3, empty, code, "empty");
    }
    // At size 30 the grown picture of 34 rows fits its 8192 bytes up to 240 bytes a row, a
    // text of 1918 pixels: 59 full-width cells and a half-width one (1904) fit, 60 full-width
    // ones (1920) are the least that do not.
    for (int n : {59, 60}) {
        std::vector<uint16_t> text((size_t)n + 2, 0);
        for (int i = 0; i < n; ++i) text[i] = (uint16_t)(0x4E00 + (i * 5) % 64);
        if (n == 59) text[59] = 'W';
        const int w = n == 59 ? 1904 : 1920;
        for (int x : {1, W - w + 1}) compare(x, 2, text.data(), 30, n == 59 ? "fits" : "just too long");
    }
    WriteFile("QDXFNT24.PRF", PrfFile(24, kOrder));
    ASSERT_EQ(qdx_gfx_LoadPrfFonts("\\"), 0);
    const uint16_t prfText[] = {0x4E00, 'A', 0x4E03, 0};
    for (int x : {-1, 0, 5}) compare(x, 2, prfText, 10, "anti-aliased");
}

TEST_F(Fonts, DamagedOrMissingBuiltinFont)
{
    EXPECT_EQ(qdx_gfx_LoadBuiltinFont("\\NOFONT.BIN"), QDX_GFX_ERR_FONT_OPEN);
    // Block 1 whole, block 2 cut short: size 1 draws, sizes 2 and 3 do not.
    WriteFile("QDXFONT.BIN", BuiltinFontFile(), qdx_font_BuiltinBlockBytes(12) + 1000);
    EXPECT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), QDX_GFX_ERR_FONT_SHORT);
    const uint16_t a[] = {'A', 0};
    Clear();
    qdx_gfx_DrawText(0, 0, a, 0xFFFFFF, -1, 2, 2);
    qdx_gfx_DrawText(20, 0, a, 0xFFFFFF, -1, 3, 2);
    EXPECT_TRUE(Lit().empty());
    qdx_gfx_DrawText(0, 0, a, 0xFFFFFF, -1, 1, 2);
    EXPECT_EQ(Lit().size(), 2u);
}

TEST_F(Fonts, PrfTextCellsCoverageAndFileReads)
{
    WriteFile("QDXFNT24.PRF", PrfFile(24, kOrder));
    port->fonts.preloadCount = 2;  // 0x4E05 and 0x4E00 in memory, the rest read on use
    ASSERT_EQ(qdx_gfx_LoadPrfFonts("\\"), 0);
    uint8_t g[24 * 24];
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E00, 0, g), 0);
    EXPECT_EQ(g[0], 255);
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E05, 0, g), 0);
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E01, 0, g), -1);
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E00, 1, g), -1);  // no 28-pixel font
    // 'A' (half cell 12), U+4E01 read from the file, U+4E20 beyond the range (blank half
    // cell), then U+4E00 from memory.
    const uint16_t text[] = {'A', 0x4E01, 0x4E20, 0x4E00, 0};
    Clear();
    qdx_gfx_DrawText(0, 0, text, 0xFFFFFF, -1, 10, 2);
    EXPECT_EQ(Lit(0xFFFF), (Pixels{{0, 0}, {12 + 1, 0}, {12 + 24 + 12, 0}}));
    // Coverage 128 toward white from black, per channel.
    EXPECT_EQ(px(2, 12 + 2, 0), 0x7BEF);
    EXPECT_EQ(px(2, 12 + 24 + 12 + 1, 0), 0x7BEF);
    // With a background every pixel of the cells is painted first.
    Clear();
    qdx_gfx_DrawText(0, 0, text, 0xFFFFFF, 0x0000FF, 10, 2);
    EXPECT_EQ(px(2, 5, 5), 0xF800);
    EXPECT_EQ(px(2, 71, 23), 0xF800);
    EXPECT_EQ(px(2, 72, 23), 0);
    // Size 20 has no 28-pixel font: the 14-pixel font doubled, which is not loaded either.
    Clear();
    qdx_gfx_DrawText(0, 0, text, 0xFFFFFF, -1, 20, 2);
    EXPECT_TRUE(Lit(0xFFFF).empty());
}

// The half-width cells 1..30 hold accented letters: a control character (a line feed, a tab)
// is a space in the anti-aliased fonts as in the 1-bit ones, never the letter of its cell.
TEST_F(Fonts, PrfControlCharactersAreSpaces)
{
    std::vector<uint8_t> file = PrfFile(24, kOrder);
    const size_t half = QDX_PRF_HEADER_BYTES + 2 * kOrder.size(), cell = 12 * 24;
    for (uint16_t c : {0x09, 0x0A, 0x04}) file[half + c * cell + 5 * 12 + 5] = 255;  // (5, 5) of its cell
    WriteFile("QDXFNT24.PRF", file);
    ASSERT_EQ(qdx_gfx_LoadPrfFonts("\\"), 0);
    const uint16_t space[] = {' ', 'A', 0};
    Clear();
    qdx_gfx_DrawText(0, 0, space, 0xFFFFFF, -1, 10, 2);
    const Pixels spaceThenA = Lit(0xFFFF);
    ASSERT_EQ(spaceThenA, (Pixels{{0, 0}, {12, 0}}));
    for (uint16_t c : {0x09, 0x0A}) {
        const uint16_t text[] = {c, 'A', 0};
        Clear();
        qdx_gfx_DrawText(0, 0, text, 0xFFFFFF, -1, 10, 2);
        EXPECT_EQ(Lit(0xFFFF), spaceThenA) << c;
    }
    // The accented letter of cell 4 is still drawn from it.
    const uint16_t accented[] = {0x00E9, 0};
    Clear();
    qdx_gfx_DrawText(0, 0, accented, 0xFFFFFF, -1, 10, 2);
    EXPECT_EQ(Lit(0xFFFF), (Pixels{{0, 0}, {5, 5}}));
}

TEST_F(Fonts, PchSubsetIsCheckedAgainstItsPrf)
{
    WriteFile("QDXFNT24.PRF", PrfFile(24, kOrder));
    WriteFile("QDXFNT28.PRF", PrfFile(28, kOrder));
    WriteFile("QDXFNT24.PCH", PchFile(24, 24, {0x4E01, 0x4E03}));
    WriteFile("QDXFNT28.PCH", PchFile(28, 28, {0x4E09}));
    ASSERT_EQ(qdx_gfx_LoadPrfFonts("\\"), 0);
    uint8_t g[28 * 28];
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E01, 0, g), 0);
    EXPECT_EQ(g[24 * 24 - 1], 255);                      // the subset's own glyph
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E00, 0, g), -1);   // not in the subset
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E09, 1, g), 0);    // each font keeps its own list
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E01, 1, g), -1);
    EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E09, 0, g), -1);

    struct Bad {
        const char* what;
        std::vector<uint8_t> pch;
        size_t keep;
    } bad[] = {
        {"glyph size of another font", PchFile(20, 20, {0x4E01}), SIZE_MAX},
        {"count beyond the file", PchFile(24, 24, {0x4E01}, 500), SIZE_MAX},
        {"cut short", PchFile(24, 24, {0x4E01, 0x4E02}), 32 + 4 + 24 * 24 + 10},
        {"codes not ascending", PchFile(24, 24, {0x4E02, 0x4E01}), SIZE_MAX},
        {"code outside the font", PchFile(24, 24, {0x4E01, 0x5000}), SIZE_MAX},
    };
    std::filesystem::remove("QDXFNT28.PCH");
    for (const Bad& b : bad) {
        WriteFile("QDXFNT24.PCH", b.pch, b.keep);
        EXPECT_EQ(qdx_gfx_LoadPrfFonts("\\"), QDX_GFX_ERR_PCH_INVALID) << b.what;
        // The table's glyphs are preloaded from the ".PRF" instead.
        EXPECT_EQ(qdx_gfx_FindPrfGlyph(0x4E01, 0, g), 0) << b.what;
        EXPECT_EQ(g[1], 255) << b.what;
    }
}

TEST_F(Fonts, DamagedPrfIsRefusedAndTheDoubledFontTakesOver)
{
    WriteFile("QDXFONT.BIN", BuiltinFontFile());
    ASSERT_EQ(qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN"), 0);
    std::vector<uint8_t> prf = PrfFile(24, kOrder);
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t keep;
        int rc;
    } bad[] = {
        {"more codes than the file holds", prf, prf.size() - 1, QDX_GFX_ERR_FONT_SHORT},
        {"short header", prf, 20, QDX_GFX_ERR_FONT_SHORT},
        {"odd width", prf, SIZE_MAX, QDX_GFX_ERR_FONT_HEADER},
        {"last before first", prf, SIZE_MAX, QDX_GFX_ERR_FONT_HEADER},
        {"glyph too large", prf, SIZE_MAX, QDX_GFX_ERR_FONT_HEADER},
    };
    qdx_core_PutLeU16(&bad[2].bytes[QDX_PRF_OFF_WIDTH], 23);
    qdx_core_PutLeU16(&bad[3].bytes[QDX_PRF_OFF_LAST], kFirst - 1);
    qdx_core_PutLeU16(&bad[4].bytes[QDX_PRF_OFF_HEIGHT], 200);
    const uint16_t a[] = {'A', 0};
    for (const Bad& b : bad) {
        WriteFile("QDXFNT24.PRF", b.bytes, b.keep);
        EXPECT_EQ(qdx_gfx_LoadPrfFonts("\\"), b.rc) << b.what;
        EXPECT_FALSE(port->fonts.prf[0].present) << b.what;
        Clear();
        qdx_gfx_DrawText(0, 0, a, 0xFFFFFF, -1, 10, 2);
        EXPECT_EQ(Lit().size(), 8u) << b.what;  // two doubled pixels of the 12-pixel 'A'
    }
}

}  // namespace
