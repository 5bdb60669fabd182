// Writes the navigator's font files from a free CJK TrueType font through FreeType:
//   "QDXFONT.BIN"                 1-bit 12, 14 and 16 pixel glyphs (ASCII and the accented
//                                 letters of code page 936 half width, the CJK block
//                                 U+4E00..U+9FA5 full width);
//   "QDXFNT24.PRF", "QDXFNT28.PRF" anti-aliased 24 and 28 pixel glyphs with their code table;
//   "QDXFNT24.PCH", "QDXFNT28.PCH" the most used glyphs, preloaded at start-up.
// The code table lists the codes by use, most used first; the use counts come from a
// character-frequency list (an input-method dictionary of "word<TAB>reading<TAB>weight"
// lines, whose single-character rows are summed per character), never a typed-in list.
//
// Usage: qdx-fontbuild --font FONT.ttc --freq DICT.yaml --out DIR [--latin MONO.ttf] [--preload N]
//                      [--last 0xXXXX]
// --latin draws the half-width cells (ASCII and the accented letters) from a monospaced Latin
// face designed for small sizes: the CJK face's Latin letters squeezed into a half-width cell
// lose M from N and W from V, and its thin "-" falls between the rows of a 12-pixel cell.
// --last ends the ".PRF" range early (small fonts for tests); "QDXFONT.BIN" is always whole.
#include "tools/common/tool_files.h"
#include "tools/common/tool_options.h"
#include "base/qdx_bytes.h"
#include "gfx/gfx_fontfile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kFirst = 0x4E00, kLast = 0x9FA5, kCount = 20902;

struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

// A rendered glyph's bitmap (1-bit or 8-bit grey) laid into a cw x ch cell with its top left
// corner at (ox, oy); what falls outside the cell is cut.
void PlaceBitmap(const FT_Bitmap& bm, int ox, int oy, int cw, int ch, std::vector<uint8_t>* cell)
{
    for (unsigned r = 0; r < bm.rows; ++r) {
        int y = oy + (int)r;
        if (y < 0 || y >= ch) continue;
        const uint8_t* src = bm.buffer + (ptrdiff_t)r * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c) {
            int x = ox + (int)c;
            if (x < 0 || x >= cw) continue;
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0) : src[c];
            (*cell)[(size_t)y * cw + x] = v;
        }
    }
}

// The baseline of the ideographs in a cell ch high: the row that leaves the most of them
// whole. The face's own ascender and descender span more than the em (a CJK face keeps room
// for the line gap there), so a baseline placed by their ratio sits too high and cuts the top
// strokes of nearly every ideograph (the dot of 音, the tip of 白). Kept per face and size.
int IdeographBaseline(FT_Face face, int ch, bool mono, FT_Int32 flags)
{
    static std::map<std::tuple<FT_Face, int, bool>, int> known;
    auto it = known.find({face, ch, mono});
    if (it != known.end()) return it->second;
    // How many ideographs rise to each top row and reach down to each depth.
    std::map<std::pair<int, int>, int> extents;
    for (uint32_t c = kFirst; c <= kLast; ++c) {
        if (FT_Load_Char(face, c, flags) != 0 || face->glyph->bitmap.rows == 0) continue;
        const FT_GlyphSlot g = face->glyph;
        ++extents[{g->bitmap_top, (int)g->bitmap.rows - g->bitmap_top}];
    }
    int best = ch - 1, bestWhole = -1;
    for (int b = 0; b <= ch; ++b) {
        int whole = 0;
        for (const auto& [e, n] : extents)
            if (e.first <= b && b + e.second <= ch) whole += n;
        if (whole > bestWhole) best = b, bestWhole = whole;
    }
    known[{face, ch, mono}] = best;
    return best;
}

// One glyph rendered into a cell of cw x ch coverage bytes (0..255), the baseline placed so
// that the font's ascender fits the cell (the ideographs' own baseline for them); a glyph that
// would fit the cell but reaches past an edge is moved inside, the rest of a larger one is cut.
std::vector<uint8_t> RenderCell(FT_Face face, uint32_t code, int cw, int ch, bool mono)
{
    std::vector<uint8_t> cell((size_t)cw * ch, 0);
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)ch) != 0) return cell;
    FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_BITMAP);
    // The face's own hints drop whole horizontal strokes of the ideographs in 1-bit cells
    // (白 and 日 lose the top and middle of their box at 14 pixels); the auto-hinter keeps
    // every stroke on a row of its own.
    if (mono && code >= kFirst) flags |= FT_LOAD_FORCE_AUTOHINT;
    const int ideographBaseline = code >= kFirst ? IdeographBaseline(face, ch, mono, flags) : 0;
    if (FT_Load_Char(face, code, flags) != 0) return cell;
    // Wide Latin letters (M, W, m, w) do not fit a half-width cell at the full height; cut at
    // the cell's edge an M reads as an N. Such a glyph is drawn a little smaller until it fits.
    for (int size = ch - 1; code < kFirst && (int)face->glyph->bitmap.width > cw && size >= ch / 2; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size) != 0 || FT_Load_Char(face, code, flags) != 0) return cell;
    }
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    const FT_Size_Metrics& m = face->size->metrics;
    int asc = (int)(m.ascender >> 6), desc = (int)(-m.descender >> 6);
    int baseline = asc + desc > 0 ? (ch * asc + (asc + desc) / 2) / (asc + desc) : ch - 1;
    int ox = std::max(0, (cw - (int)bm.width) / 2);
    int oy = baseline - g->bitmap_top;
    if (code >= kFirst) {
        ox = std::max(0, (int)g->bitmap_left);
        if ((int)bm.width <= cw) ox = std::min(ox, cw - (int)bm.width);
        oy = ideographBaseline - g->bitmap_top;
        if ((int)bm.rows <= ch) oy = std::clamp(oy, 0, ch - (int)bm.rows);
    }
    PlaceBitmap(bm, ox, oy, cw, ch, &cell);
    return cell;
}

// A half-width cell from a monospaced Latin face (--latin): drawn at the largest pixel size
// whose advance fits the cell, so that M, W, m and w keep their strokes apart and "-" its
// row, with the face's own hinting for 1-bit output; the baseline as in RenderCell.
std::vector<uint8_t> RenderLatinCell(FT_Face face, uint32_t code, int cw, int ch, bool mono)
{
    std::vector<uint8_t> cell((size_t)cw * ch, 0);
    int size = ch;
    for (; size > ch / 2; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size) != 0 || FT_Load_Char(face, 'M', FT_LOAD_DEFAULT) != 0)
            return cell;
        if ((face->glyph->advance.x + 32) >> 6 <= cw) break;
    }
    FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size) != 0 || FT_Load_Char(face, code, flags) != 0) return cell;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    const FT_Size_Metrics& m = face->size->metrics;
    int asc = (int)(m.ascender >> 6), desc = (int)(-m.descender >> 6);
    // The smaller face sits on the cell's baseline with its descent kept inside the cell.
    int baseline = std::min(ch - desc, (ch * 4 + 2) / 5 + 1);
    if (asc + desc <= 0) baseline = ch - 1;
    int ox = (cw - (int)((g->advance.x + 32) >> 6)) / 2 + g->bitmap_left;
    int oy = baseline - g->bitmap_top;
    // Ink wholly under the baseline (the underscore) goes one row under it: at the face's
    // underline depth it reaches the last row of the 24 and 28 pixel cells, is cut there and
    // reads as a line over the next line of wrapped text rather than under this one.
    if (g->bitmap_top <= 0) oy = std::min(oy, baseline + 1);
    PlaceBitmap(bm, ox, oy, cw, ch, &cell);
    return cell;
}

bool HasGlyph(uint32_t code) { return (code > 32 && code != 127) || (code >= 1 && code <= QDX_ACCENT_CELL_COUNT); }

// The character a half-width cell shows: ASCII, or an accented letter in cells 1..30.
uint32_t CellCharacter(uint32_t cell) { return cell >= 1 && cell <= QDX_ACCENT_CELL_COUNT ? kQdxAccentCells[cell - 1] : cell; }

// The half-width cell of code c: from the Latin face when there is one.
std::vector<uint8_t> HalfCell(FT_Face face, FT_Face latin, uint32_t c, int cw, int ch, bool mono)
{
    return latin ? RenderLatinCell(latin, c, cw, ch, mono) : RenderCell(face, c, cw, ch, mono);
}

std::vector<uint8_t> BuiltinBlock(FT_Face face, FT_Face latin, int h)
{
    std::vector<uint8_t> block(qdx_font_BuiltinBlockBytes(h), 0);
    for (uint32_t c = 0; c < 128; ++c) {
        if (!HasGlyph(c)) continue;
        std::vector<uint8_t> cell = HalfCell(face, latin, CellCharacter(c), h / 2, h, true);
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < h / 2; ++x)
                if (cell[(size_t)r * (h / 2) + x] >= 128) block[c * h + r] |= (uint8_t)(0x80 >> x);
    }
    for (uint32_t k = 0; k < kCount; ++k) {
        std::vector<uint8_t> cell = RenderCell(face, kFirst + k, h, h, true);
        uint8_t* g = &block[128 * (size_t)h + 2 * (size_t)h * k];
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < h; ++x)
                if (cell[(size_t)r * h + x] >= 128) g[2 * r + x / 8] |= (uint8_t)(0x80 >> (x % 8));
    }
    return block;
}

// Use counts per code of the CJK block from the dictionary's single-character rows.
std::map<uint32_t, double> ReadFrequencies(const char* path)
{
    std::map<uint32_t, double> freq;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t t1 = line.find('\t');
        if (t1 == std::string::npos) continue;
        size_t t2 = line.find('\t', t1 + 1);
        if (t2 == std::string::npos) continue;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data());
        // One three-byte UTF-8 character before the first tab.
        if (t1 != 3 || (p[0] & 0xF0) != 0xE0) continue;
        uint32_t cp = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (cp < kFirst || cp > kLast) continue;
        freq[cp] += std::atof(line.c_str() + t2 + 1);
    }
    return freq;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) { return qdx_tools_WriteWholeFile(path, bytes); }

void PutU16(std::vector<uint8_t>& v, uint16_t x)
{
    uint8_t b[2];
    qdx_core_PutLeU16(b, x);
    v.insert(v.end(), b, b + 2);
}

bool WritePrfAndPch(FT_Face face, FT_Face latin, int side, uint32_t last, const std::vector<uint16_t>& order, uint32_t preload,
                    const std::string& prfPath, const std::string& pchPath)
{
    std::vector<uint8_t> prf(QDX_PRF_HEADER_BYTES, 0);
    std::memcpy(prf.data(), "QDXPRF01", 8);
    qdx_core_PutLeU16(&prf[QDX_PRF_OFF_FIRST], (uint16_t)kFirst);
    qdx_core_PutLeU16(&prf[QDX_PRF_OFF_LAST], (uint16_t)last);
    qdx_core_PutLeU16(&prf[QDX_PRF_OFF_WIDTH], (uint16_t)side);
    qdx_core_PutLeU16(&prf[QDX_PRF_OFF_HEIGHT], (uint16_t)side);
    prf[QDX_PRF_OFF_HAS_HALF] = 1;
    prf[QDX_PRF_OFF_HAS_TABLE] = 1;
    for (uint16_t c : order) PutU16(prf, c);
    for (uint32_t c = 0; c < 128; ++c) {
        std::vector<uint8_t> cell = HasGlyph(c) ? HalfCell(face, latin, CellCharacter(c), side / 2, side, false)
                                                : std::vector<uint8_t>((size_t)(side / 2) * side, 0);
        prf.insert(prf.end(), cell.begin(), cell.end());
    }
    std::vector<std::vector<uint8_t>> glyphs;
    for (uint32_t c = kFirst; c <= last; ++c) glyphs.push_back(RenderCell(face, c, side, side, false));
    for (const auto& g : glyphs) prf.insert(prf.end(), g.begin(), g.end());
    // The subset: the most used codes, in ascending order for the binary search.
    std::vector<uint16_t> subset(order.begin(), order.begin() + std::min<size_t>(preload, order.size()));
    std::sort(subset.begin(), subset.end());
    std::vector<uint8_t> pch(QDX_PCH_HEADER_BYTES, 0);
    std::memcpy(pch.data(), "QDXPCH01", 8);
    qdx_core_PutLeU16(&pch[QDX_PCH_OFF_COUNT], (uint16_t)subset.size());
    qdx_core_PutLeU16(&pch[QDX_PCH_OFF_DIM1], (uint16_t)side);
    qdx_core_PutLeU16(&pch[QDX_PCH_OFF_DIM2], (uint16_t)side);
    for (uint16_t c : subset) PutU16(pch, c);
    for (uint16_t c : subset) pch.insert(pch.end(), glyphs[c - kFirst].begin(), glyphs[c - kFirst].end());
    return WriteAll(prfPath, prf) && WriteAll(pchPath, pch);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* fontPath = nullptr;
    const char* freqPath = nullptr;
    const char* latinPath = nullptr;
    std::string out;
    uint32_t preload = 2000, last = kLast;
    char help[1024];
    std::snprintf(help, sizeof help,
                  "usage: qdx-fontbuild --font FONT --freq DICT --out DIR [options]\n"
                  "Renders the program's font files (QDXFONT.BIN, QDXFNT24/28.PRF and .PCH) from a font.\n"
                  "  --font FONT     TrueType or collection of the Chinese letters (required)\n"
                  "  --freq DICT     character frequency dictionary (rime YAML) for the preload order (required)\n"
                  "  --out DIR       folder for the font files (required)\n"
                  "  --latin FONT    font for the Latin letters [the --font font]\n"
                  "  --preload N     glyphs in each .PCH subset, 0..%u [2000]\n"
                  "  --last CODE     last code of the .PRF range, 0x%04X..0x%04X [0x%04X]\n"
                  "  --help          this text\n",
                  kLast - kFirst + 1, kFirst, kLast, kLast);
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs(help, stdout);
        return 0;
    }
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        if (i + 1 >= argc) return qdx_tools_NoValue("qdx-fontbuild", a, {"--font", "--freq", "--latin", "--out", "--preload", "--last"});
        const char* v = argv[i + 1];
        long long n = 0;
        if (a == "--font") fontPath = v;
        else if (a == "--freq") freqPath = v;
        else if (a == "--latin") latinPath = v;
        else if (a == "--out") out = v;
        else if (a == "--preload") {
            if (!qdx_tools_Number(v, 0, kLast - kFirst + 1, &n)) return qdx_tools_BadValue("qdx-fontbuild", a, v, "a glyph count");
            preload = (uint32_t)n;
        } else if (a == "--last") {
            if (!qdx_tools_Number(v, kFirst, kLast, &n)) return qdx_tools_BadValue("qdx-fontbuild", a, v, "a code in the font's range");
            last = (uint32_t)n;
        } else
            return qdx_tools_Fail("qdx-fontbuild", "unknown option '" + a + "'");
    }
    if (!fontPath || !freqPath || out.empty()) return qdx_tools_Fail("qdx-fontbuild", "--font, --freq and --out are required");
    Face f;
    if (FT_Init_FreeType(&f.lib) != 0 || FT_New_Face(f.lib, fontPath, 0, &f.face) != 0) {
        std::fprintf(stderr, "qdx-fontbuild: cannot open %s\n", fontPath);
        return 1;
    }
    FT_Face latin = nullptr;
    if (latinPath && FT_New_Face(f.lib, latinPath, 0, &latin) != 0) {
        std::fprintf(stderr, "qdx-fontbuild: cannot open %s\n", latinPath);
        return 1;
    }
    std::map<uint32_t, double> freq = ReadFrequencies(freqPath);
    if (freq.empty()) {
        std::fprintf(stderr, "qdx-fontbuild: no character frequencies in %s\n", freqPath);
        return 1;
    }
    std::vector<uint16_t> order;
    for (uint32_t c = kFirst; c <= last; ++c) order.push_back((uint16_t)c);
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
        auto fa = freq.find(a), fb = freq.find(b);
        double va = fa == freq.end() ? 0 : fa->second, vb = fb == freq.end() ? 0 : fb->second;
        return va > vb;
    });
    std::vector<uint8_t> bin;
    for (int h : kQdxBuiltinHeights) {
        std::vector<uint8_t> b = BuiltinBlock(f.face, latin, h);
        bin.insert(bin.end(), b.begin(), b.end());
    }
    std::string dir = out + "/";
    bool ok = WriteAll(dir + "QDXFONT.BIN", bin) &&
              WritePrfAndPch(f.face, latin, 24, last, order, preload, dir + "QDXFNT24.PRF", dir + "QDXFNT24.PCH") &&
              WritePrfAndPch(f.face, latin, 28, last, order, preload, dir + "QDXFNT28.PRF", dir + "QDXFNT28.PCH");
    if (latin) FT_Done_Face(latin);
    FT_Done_Face(f.face);
    FT_Done_FreeType(f.lib);
    if (!ok) {
        std::fprintf(stderr, "qdx-fontbuild: cannot write the font files into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
