// Bitmap fonts and text drawing: the 1-bit 12, 14 and 16 pixel fonts of "QDXFONT.BIN" (also
// doubled to 24, 28 and 32 pixels) and the anti-aliased 24 and 28 pixel ".PRF" fonts, whose
// most used glyphs are kept in memory (from the ".PCH" subset, or read from the ".PRF" in the
// order of its code table) and whose other glyphs are read from the open file on use.
//
// Everything read from a font file is checked against the file before it is used: a short
// file, a header whose range or glyph size cannot be right, a ".PCH" whose glyph size or
// codes do not fit its ".PRF" give a result code and leave that font (or that subset) out.
// Each ".PRF" font keeps its own preload list, so the two fonts never look their glyphs up
// in the other's list. Text drawing works on a copy of the caller's text.
#include "gfx/gfx_fontfile.h"
#include "gfx/gfx_internal.h"
#include "base/qdx_bytes.h"
#include "platform/qdx_plat.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

GfxFonts* Fonts()
{
    GfxPort* p = qdx_gfx_Port();
    return p ? &p->fonts : nullptr;
}

const char* const kPrfNames[2] = {"QDXFNT24.PRF", "QDXFNT28.PRF"};

// Latin letters with marks that code page 936 does not hold are drawn as their base letter
// (ç as c, Ñ as N), never dropped: U+00C0..U+017F, then U+01CD..U+01DC. A space marks a
// character that is not a letter (× and ÷).
const char kFoldLatin1Ext[] = "AAAAAAACEEEEIIIIDNOOOOO OUUUUYTsaaaaaaaceeeeiiiidnooooo ouuuuyty"
                              "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRr"
                              "SsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
const char kFoldPinyinCaps[] = "AaIiOoUuUuUuUuUu";
static_assert(sizeof kFoldLatin1Ext == 0x180 - 0xC0 + 1 && sizeof kFoldPinyinCaps == 17);

}  // namespace

uint16_t qdx_gfx_HalfWidthCell(uint16_t c)
{
    if (c < 32) return c == 0 ? 0 : (uint16_t)' ';
    if (c < 128) return c;
    for (int i = 0; i < QDX_ACCENT_CELL_COUNT; ++i)
        if (kQdxAccentCells[i] == c) return (uint16_t)(i + 1);
    if (c >= 0xC0 && c < 0x180) return (uint16_t)kFoldLatin1Ext[c - 0xC0];
    if (c >= 0x1CD && c <= 0x1DC) return (uint16_t)kFoldPinyinCaps[c - 0x1CD];
    return (uint16_t)' ';
}

namespace {

bool ReadAt(QdxFile* f, int64_t offset, void* buf, uint32_t n)
{
    return qdx_plat_FileSeek(f, offset, QDX_SEEK_SET) == 0 && qdx_plat_FileRead(f, buf, n) == (int32_t)n;
}

void ClosePrf(PrfFont* font)
{
    if (font->file) qdx_plat_FileClose(font->file);
    std::free(font->halfWidth);
    std::free(font->codes);
    std::free(font->store);
    std::memset(font, 0, sizeof *font);
}

// The ".PCH" subset: 0 when it was taken, an error code when it is absent or does not fit.
int LoadPch(PrfFont* font, const char* path)
{
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return 1;
    int rc = QDX_GFX_ERR_PCH_INVALID;
    uint8_t h[QDX_PCH_HEADER_BYTES];
    int64_t size = qdx_plat_FileSize(f);
    uint16_t* codes = nullptr;
    if (qdx_plat_FileRead(f, h, sizeof h) == (int32_t)sizeof h) {
        uint32_t n = qdx_core_GetLeU16(h + QDX_PCH_OFF_COUNT);
        uint32_t glyphBytes = (uint32_t)qdx_core_GetLeU16(h + QDX_PCH_OFF_DIM1) * qdx_core_GetLeU16(h + QDX_PCH_OFF_DIM2);
        bool fits = n > 0 && n <= QDX_GFX_CJK_COUNT && glyphBytes == font->glyphBytes &&
                    size >= (int64_t)QDX_PCH_HEADER_BYTES + 2 * (int64_t)n + (int64_t)n * glyphBytes;
        std::vector<uint8_t> raw;
        if (fits) {
            raw.resize(2 * (size_t)n);
            codes = static_cast<uint16_t*>(std::malloc(2 * (size_t)n));
            fits = codes && qdx_plat_FileRead(f, raw.data(), 2 * n) == (int32_t)(2 * n);
        }
        // The lookup is a binary search: the codes must rise strictly and lie in the font.
        for (uint32_t i = 0; fits && i < n; ++i) {
            codes[i] = qdx_core_GetLeU16(raw.data() + 2 * i);
            if (codes[i] < font->firstCode || codes[i] > font->lastCode || (i && codes[i] <= codes[i - 1])) fits = false;
        }
        if (fits) {
            uint8_t* store = static_cast<uint8_t*>(std::malloc((size_t)n * glyphBytes));
            if (!store) {
                rc = QDX_GFX_ERR_PCH_MEMORY;
            } else if (qdx_plat_FileRead(f, store, n * glyphBytes) == (int32_t)(n * glyphBytes)) {
                std::free(font->codes);
                std::free(font->store);
                font->codes = codes;
                font->store = store;
                font->preloadCount = n;
                codes = nullptr;
                rc = 0;
            } else {
                std::free(store);
            }
        }
    }
    std::free(codes);
    qdx_plat_FileClose(f);
    return rc;
}

int LoadPrf(PrfFont* font, const char* folder, int index, uint32_t preload)
{
    // The record keeps the path in 128 bytes; a longer one is not opened rather than cut.
    int len = std::snprintf(font->path, sizeof font->path, "%s%s", folder, kPrfNames[index]);
    if (len < 0 || len >= (int)sizeof font->path) {
        font->path[0] = 0;
        return QDX_GFX_ERR_FONT_OPEN;
    }
    QdxFile* f = qdx_plat_FileOpen(font->path, QDX_FILE_READ);
    if (!f) return QDX_GFX_ERR_FONT_OPEN;
    font->file = f;
    font->fileSize = qdx_plat_FileSize(f);
    if (qdx_plat_FileRead(f, font->header, sizeof font->header) != (int32_t)sizeof font->header) {
        ClosePrf(font);
        return QDX_GFX_ERR_FONT_SHORT;
    }
    const uint8_t* h = font->header;
    font->firstCode = qdx_core_GetLeU16(h + QDX_PRF_OFF_FIRST);
    font->lastCode = qdx_core_GetLeU16(h + QDX_PRF_OFF_LAST);
    font->glyphWidth = qdx_core_GetLeU16(h + QDX_PRF_OFF_WIDTH);
    font->glyphHeight = qdx_core_GetLeU16(h + QDX_PRF_OFF_HEIGHT);
    const bool hasHalf = h[QDX_PRF_OFF_HAS_HALF] != 0, hasTable = h[QDX_PRF_OFF_HAS_TABLE] != 0;
    if (font->lastCode < font->firstCode || font->glyphWidth < 2 || font->glyphWidth % 2 ||
        font->glyphWidth > QDX_GFX_PRF_MAX_GLYPH || font->glyphHeight < 1 || font->glyphHeight > QDX_GFX_PRF_MAX_GLYPH) {
        ClosePrf(font);
        return QDX_GFX_ERR_FONT_HEADER;
    }
    const uint32_t count = (uint32_t)font->lastCode - font->firstCode + 1;
    font->glyphBytes = (uint32_t)font->glyphWidth * font->glyphHeight;
    const uint32_t tableBytes = hasTable ? 2 * count : 0;
    const uint32_t halfBytes = hasHalf ? QDX_FONT_HALF_GLYPHS * (font->glyphWidth / 2) * font->glyphHeight : 0;
    font->glyphBase = QDX_PRF_HEADER_BYTES + tableBytes + halfBytes;
    // A header that claims more codes than the file holds is refused whole.
    if (font->fileSize < (int64_t)font->glyphBase + (int64_t)count * font->glyphBytes) {
        ClosePrf(font);
        return QDX_GFX_ERR_FONT_SHORT;
    }
    uint32_t n = 0;
    if (hasTable) {
        uint32_t want = std::min(preload, count);
        std::vector<uint8_t> raw(2 * (size_t)want);
        font->codes = static_cast<uint16_t*>(std::malloc(2 * (size_t)std::max(want, 1u)));
        if (font->codes && want && ReadAt(f, QDX_PRF_HEADER_BYTES, raw.data(), 2 * want)) {
            for (uint32_t i = 0; i < want; ++i) {
                uint16_t c = qdx_core_GetLeU16(raw.data() + 2 * i);
                if (c >= font->firstCode && c <= font->lastCode) font->codes[n++] = c;
            }
            std::sort(font->codes, font->codes + n);
            n = (uint32_t)(std::unique(font->codes, font->codes + n) - font->codes);
        }
    }
    if (hasHalf) {
        font->halfWidth = static_cast<uint8_t*>(std::malloc(halfBytes));
        if (font->halfWidth && !ReadAt(f, QDX_PRF_HEADER_BYTES + tableBytes, font->halfWidth, halfBytes)) {
            std::free(font->halfWidth);
            font->halfWidth = nullptr;
        }
    }
    font->present = true;
    char pch[sizeof font->path];
    // The companion has the same name with "CH" in place of the last two letters.
    std::memcpy(pch, font->path, (size_t)len + 1);
    pch[len - 2] = 'C';
    pch[len - 1] = 'H';
    int pchRc = LoadPch(font, pch);
    if (pchRc == 0) return 0;
    // No usable subset: preload the table's most used glyphs straight from the ".PRF".
    font->preloadCount = 0;
    if (n && font->codes) {
        font->store = static_cast<uint8_t*>(std::malloc((size_t)n * font->glyphBytes));
        bool ok = font->store != nullptr;
        for (uint32_t i = 0; ok && i < n; ++i)
            ok = ReadAt(f, font->glyphBase + (int64_t)(font->codes[i] - font->firstCode) * font->glyphBytes,
                        font->store + (size_t)i * font->glyphBytes, font->glyphBytes);
        if (ok) {
            font->preloadCount = n;
        } else {
            std::free(font->store);
            font->store = nullptr;
        }
    }
    return pchRc == 1 ? 0 : pchRc;
}

// The glyph of a code inside the font's range: preloaded, else read from the file. A read
// that fails leaves a blank glyph.
const uint8_t* PrfGlyph(PrfFont* font, uint16_t code, uint8_t* buf)
{
    if (qdx_gfx_FindPrfGlyph(code, font == &Fonts()->prf[0] ? 0 : 1, buf) == 0) return buf;
    if (!ReadAt(font->file, font->glyphBase + (int64_t)(code - font->firstCode) * font->glyphBytes, buf,
                font->glyphBytes))
        std::memset(buf, 0, font->glyphBytes);
    return buf;
}

inline uint16_t BlendCoverage(uint16_t B, uint16_t T, int A)
{
    int r = (((int)(B & 0xF800)) + ((((int)(T & 0xF800)) - (int)(B & 0xF800)) * A >> 8)) & 0xF800;
    int g = (((int)(B & 0x07E0)) + ((((int)(T & 0x07E0)) - (int)(B & 0x07E0)) * A >> 8)) & 0x07E0;
    int b = ((int)B - ((A * ((int)(B & 0x1F) - (int)(T & 0x1F)) + 255) >> 8)) & 0x1F;
    return (uint16_t)(r | g | b);
}

// Every bit of a byte doubled: bit 7 becomes bits 15 and 14, and so on.
struct DoubledBitsTable {
    uint16_t of[256];
    constexpr DoubledBitsTable() : of()
    {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                if (b & (1 << i)) of[b] |= (uint16_t)(3u << (2 * i));
    }
};
constexpr DoubledBitsTable kDoubledBits;

// ORs a glyph row placed in a word (its pixels from bit 63 down, spanBytes bytes of them)
// into the bitmap at dst: as one 8-byte word where the bitmap holds one there (the bytes past
// the span get zeros and keep what they hold), else byte by byte.
inline void OrPlacedRow(uint8_t* dst, const uint8_t* end, uint64_t placed, int spanBytes)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (end - dst >= 8) {
            uint64_t word;
            std::memcpy(&word, dst, 8);
            word |= __builtin_bswap64(placed);
            std::memcpy(dst, &word, 8);
            return;
        }
    }
    for (int b = 0; b < spanBytes; ++b) dst[b] |= (uint8_t)(placed >> (56 - 8 * b));
}

// One glyph's rows ORed into the text's bitmap at base (its first row's byte), the pen
// shift bits into that byte; a half-width cell has one byte a row, a full-width cell two.
// Scale 2 doubles every bit and every row.
template <bool Half, int Scale>
void PlaceGlyphRows(const uint8_t* g, int fh, uint8_t* base, const uint8_t* end, int stride, int shift)
{
    const int gw = Half ? fh / 2 : fh, rowBytes = Half ? 1 : 2;
    // The glyph's bits past its width are not part of it.
    const uint32_t keep = ~0u << (32 - gw * Scale);
    // The bytes the cell's pixels reach: all inside the text's row.
    const int spanBytes = (shift + gw * Scale + 7) >> 3;
    for (int r = 0; r < fh; ++r, g += rowBytes) {
        uint32_t bits;  // the row's pixels from bit 31 down
        if (Scale == 1)
            bits = ((uint32_t)g[0] << 24) | (Half ? 0u : (uint32_t)g[1] << 16);
        else
            bits = ((uint32_t)kDoubledBits.of[g[0]] << 16) | (Half ? 0u : (uint32_t)kDoubledBits.of[g[1]]);
        bits &= keep;
        if (!bits) continue;
        // Up to 32 pixels moved right by up to 7 span at most five bytes.
        const uint64_t placed = ((uint64_t)bits << 32) >> shift;
        uint8_t* dst = base + (size_t)(r * Scale) * stride;
        OrPlacedRow(dst, end, placed, spanBytes);
        if (Scale == 2) OrPlacedRow(dst + stride, end, placed, spanBytes);
    }
}

// The text's 1-bit picture in fo->textBitmap from the glyph cells in fo->textCopy: each glyph
// row is shifted into place whole, 8 pixels at a time, rather than bit by bit.
void BuildTextBitmap(GfxFonts* fo, const uint8_t* font, int fh, int scale, size_t n, int stride)
{
    const int h = fh * scale;
    // Only the rows the text covers are cleared: clearing the whole 32 KB bitmap cost more
    // than drawing a short label.
    const size_t bytes = std::min(sizeof fo->textBitmap, (size_t)stride * (size_t)h);
    std::memset(fo->textBitmap, 0, bytes);
    const uint8_t* const end = fo->textBitmap + sizeof fo->textBitmap;
    int pen = 0;
    for (size_t k = 0; k < n; ++k) {
        const uint16_t c = fo->textCopy[k];
        const bool halfCell = c < 128;
        uint8_t* base = fo->textBitmap + (pen >> 3);
        const int shift = pen & 7;
        if (halfCell) {
            const uint8_t* g = font + (size_t)c * fh;
            if (scale == 1) PlaceGlyphRows<true, 1>(g, fh, base, end, stride, shift);
            else PlaceGlyphRows<true, 2>(g, fh, base, end, stride, shift);
        } else {
            const uint8_t* g = font + 128 * (size_t)fh + 2 * (size_t)fh * (c - QDX_GFX_CJK_FIRST);
            if (scale == 1) PlaceGlyphRows<false, 1>(g, fh, base, end, stride, shift);
            else PlaceGlyphRows<false, 2>(g, fh, base, end, stride, shift);
        }
        pen += (halfCell ? fh / 2 : fh) * scale;
    }
}

}  // namespace

int qdx_gfx_LoadBuiltinFont(const char* path)
{
    GfxFonts* fo = Fonts();
    if (!fo) return QDX_GFX_ERR_FONT_OPEN;
    qdx_gfx_FreeBuiltinFont();
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return QDX_GFX_ERR_FONT_OPEN;
    int missing = 0;
    bool shortFile = false;
    for (int i = 0; i < (int)QDX_FONT_BLOCK_COUNT; ++i) {
        uint32_t bytes = qdx_font_BuiltinBlockBytes(kQdxBuiltinHeights[i]);
        bool wanted = i == 1 || !fo->lowMemory;
        if (wanted) fo->builtin[i] = static_cast<uint8_t*>(std::malloc(bytes));
        if (!fo->builtin[i]) {
            if (wanted) missing |= 1 << i;
            if (qdx_plat_FileSeek(f, bytes, QDX_SEEK_CUR) != 0) shortFile = true;
            continue;
        }
        // A block cut short is not used: its glyphs would be half garbage.
        if (shortFile || qdx_plat_FileRead(f, fo->builtin[i], bytes) != (int32_t)bytes) {
            std::free(fo->builtin[i]);
            fo->builtin[i] = nullptr;
            shortFile = true;
        }
    }
    qdx_plat_FileClose(f);
    if (shortFile) return QDX_GFX_ERR_FONT_SHORT;
    return -missing;
}

void qdx_gfx_FreeBuiltinFont()
{
    GfxFonts* fo = Fonts();
    if (!fo) return;
    fo->textBuilt = false;  // the bitmap and the kept pictures were built from glyphs about to go
    for (auto& set : fo->textPictures)
        for (GfxTextPicture& pic : set) pic.used = false;
    for (uint8_t*& b : fo->builtin) {
        std::free(b);
        b = nullptr;
    }
}

int qdx_gfx_LoadPrfFonts(const char* folder)
{
    GfxFonts* fo = Fonts();
    if (!fo || !folder) return QDX_GFX_ERR_FONT_OPEN;
    qdx_gfx_FreeFonts();
    int first = 0;
    for (int i = 0; i < 2; ++i) {
        int rc = LoadPrf(&fo->prf[i], folder, i, fo->preloadCount);
        if (rc != 0 && rc != QDX_GFX_ERR_FONT_OPEN && first == 0) first = rc;
    }
    return first;
}

void qdx_gfx_FreeFonts()
{
    GfxFonts* fo = Fonts();
    if (!fo) return;
    for (PrfFont& f : fo->prf) ClosePrf(&f);
}

int qdx_gfx_FindPrfGlyph(uint16_t code, int font, uint8_t* glyph)
{
    GfxFonts* fo = Fonts();
    if (!fo || font < 0 || font > 1) return -1;
    const PrfFont& f = fo->prf[font];
    if (!f.present || !f.store || !f.codes || f.preloadCount == 0) return -1;
    int lo = 0, hi = (int)f.preloadCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (f.codes[mid] == code) {
            if (glyph) std::memcpy(glyph, f.store + (size_t)mid * f.glyphBytes, f.glyphBytes);
            return 0;
        }
        if (f.codes[mid] < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

void qdx_gfx_DrawPrfText(int x, int y, const uint16_t* text, int font, int32_t colour, int32_t background, int id)
{
    GfxFonts* fo = Fonts();
    if (!fo || !text || font < 0 || font > 1 || !fo->prf[font].present) return;
    PrfFont* f = &fo->prf[font];
    GfxTarget t;
    if (!gfx_BeginDraw(id, &t)) return;
    const RasterView& v = t.view;
    const uint16_t T = qdx_gfx_KeyColour565((uint32_t)colour);
    const uint16_t Bg = qdx_gfx_DrawColour565((uint32_t)background);
    const int W = f->glyphWidth, H = f->glyphHeight, half = W / 2;
    static const uint8_t kBlank[QDX_GFX_PRF_MAX_GLYPH * QDX_GFX_PRF_MAX_GLYPH] = {};
    int penX = x;
    for (size_t k = 0; text[k] && penX < v.width; ++k) {
        uint16_t code = text[k];
        const uint8_t* glyph;
        int cw, stride;
        if (code < f->firstCode || code > f->lastCode) {
            cw = half;
            stride = half;
            // Accented letters take their cells and control characters the space's (cells 1..30
            // hold accented letters); a code without a glyph stays a blank cell.
            const uint16_t cell = qdx_gfx_HalfWidthCell(code);
            const bool blank = code >= 128 && cell == ' ';
            glyph = (!blank && f->halfWidth) ? f->halfWidth + (size_t)cell * half * H : kBlank;
        } else {
            cw = W;
            stride = W;
            glyph = PrfGlyph(f, code, fo->glyph);
        }
        for (int j = 0; j < H; ++j) {
            int Y = y + j;
            if (Y < 0 || Y >= v.height) continue;
            uint16_t* row = gfx_Row(&v, Y);
            for (int i = 0; i < cw; ++i) {
                int X = penX + i;
                if (X < 0 || X >= v.width) continue;
                int A = glyph[j * stride + i];
                if (A >= 254) {
                    row[X] = T;
                    continue;
                }
                if (background >= 0) row[X] = Bg;
                if (A < 2) continue;
                row[X] = BlendCoverage(row[X], T, A);
            }
        }
        penX += cw;
    }
    gfx_EndDraw(&t);
}

namespace {

// How a size code is drawn: by a ".PRF" font (its index in *prf, 0 or 1) where that font is
// present, else by a 1-bit block (*block) at *scale 1 or 2.
void ResolveSize(const GfxFonts* fo, int sizeCode, int* prf, int* block, int* scale)
{
    *prf = -1;
    *block = 1;
    *scale = 1;
    switch (sizeCode) {
    case 1: *block = 0; break;
    case 2: *block = 1; break;
    case 3: *block = 2; break;
    case 10:
        if (fo->prf[0].present) *prf = 0;
        *block = 0;
        *scale = 2;
        break;
    case 20:
        if (fo->prf[1].present) *prf = 1;
        *block = 1;
        *scale = 2;
        break;
    case 30: *block = 2; *scale = 2; break;
    default: *block = 1; break;
    }
    if (fo->lowMemory) *block = 1;
}

// The 1-bit picture of a text (w x h pixels, rows of the stride the mono blit takes) in
// *rows: a kept picture of the same cells, block and scale, else fo->textBitmap, built unless
// it already holds this text (a short text's picture is then kept); false without the block's
// glyphs.
bool BuildText(GfxFonts* fo, const uint16_t* text, int block, int scale, int* width, int* height, const uint8_t** rows)
{
    const uint8_t* font = fo->builtin[block];
    if (!font) return false;
    const int fh = kQdxBuiltinHeights[block];
    // A copy of at most 256 characters in glyph cells (qdx_gfx_HalfWidthCell for all but the
    // CJK block): accented letters get their cells, characters without a glyph become spaces.
    uint16_t cells[257];
    size_t n = 0;
    int w = 0;
    uint32_t hash = (uint32_t)(block * 2 + scale);
    for (; n < 256 && text[n]; ++n) {
        const uint16_t c = text[n];
        const uint16_t cell = (c >= 32 && c < 128) ? c
                              : (c >= QDX_GFX_CJK_FIRST && c <= QDX_GFX_CJK_LAST) ? c
                                                                                   : qdx_gfx_HalfWidthCell(c);
        cells[n] = cell;
        w += cell < 128 ? fh / 2 : fh;
        hash = std::rotl(hash, 5) ^ cell;
    }
    cells[n] = 0;
    w *= scale;
    int stride = (w + 7) / 8;
    stride += stride & 1;
    *width = w;
    *height = fh * scale;
    const size_t bytes = (size_t)stride * (size_t)(fh * scale);
    GfxTextPicture* keep = nullptr;  // the slot a newly built short text goes to
    if (n <= (size_t)GFX_TEXT_PICTURE_CELLS && bytes <= sizeof keep->rows) {
        static_assert(GFX_TEXT_PICTURE_SETS == 16);
        GfxTextPicture* set = fo->textPictures[(hash * 0x9E3779B1u) >> 28];
        const uint32_t now = ++fo->textPictureClock;
        keep = &set[0];
        for (int way = 0; way < GFX_TEXT_PICTURE_WAYS; ++way) {
            GfxTextPicture& pic = set[way];
            if (pic.used && pic.hash == hash && pic.block == block && pic.scale == scale && pic.length == n &&
                std::memcmp(pic.cells, cells, n * sizeof cells[0]) == 0) {
                pic.lastUse = now;
                *rows = pic.rows;
                return true;
            }
            // An empty slot first, else the least lately used (the clock's wrap costs at most
            // one rebuild a picture).
            if (keep->used && (!pic.used || now - pic.lastUse > now - keep->lastUse)) keep = &pic;
        }
    }
    const bool built = fo->textBuilt && fo->textBlock == block && fo->textScale == scale && fo->textLength == n &&
                       std::memcmp(fo->textCopy, cells, n * sizeof cells[0]) == 0;
    if (!built) {
        std::memcpy(fo->textCopy, cells, (n + 1) * sizeof cells[0]);
        BuildTextBitmap(fo, font, fh, scale, n, stride);
        fo->textBuilt = true;
        fo->textBlock = (int8_t)block;
        fo->textScale = (int8_t)scale;
        fo->textLength = (uint16_t)n;
    }
    *rows = fo->textBitmap;
    if (keep) {
        keep->used = true;
        keep->block = (int8_t)block;
        keep->scale = (int8_t)scale;
        keep->length = (uint8_t)n;
        keep->hash = hash;
        keep->lastUse = fo->textPictureClock;
        std::memcpy(keep->cells, cells, n * sizeof cells[0]);
        std::memcpy(keep->rows, fo->textBitmap, bytes);
    }
    return true;
}

// The halo's offsets, in the order they are drawn where each is drawn on its own.
const int kHaloOffsets[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};

// The text's picture grown by one pixel on every side (each pixel set where the text has a
// pixel in the 3 x 3 square around it) into fo->haloBitmap, for a picture one pixel up and
// left of the text's: (w + 2) x (h + 2) in the mono blit's stride. False when that does not
// fit the buffer.
bool BuildHalo(GfxFonts* fo, const uint8_t* text, int w, int h)
{
    const int ts = ((w + 7) / 8 + 1) & ~1, hw = w + 2, hs = ((hw + 7) / 8 + 1) & ~1;
    if ((size_t)hs * (size_t)(h + 2) > sizeof fo->haloBitmap) return false;
    for (int j = 0; j < h + 2; ++j) {
        // Text rows j - 2 .. j lie over and under halo row j.
        const uint8_t* rows[3];
        int m = 0;
        for (int r = j - 2; r <= j; ++r)
            if (r >= 0 && r < h) rows[m++] = text + (size_t)r * ts;
        uint8_t* out = fo->haloBitmap + (size_t)j * hs;
        unsigned prev = 0;  // the column OR of the byte before
        for (int k = 0; k < hs; ++k) {
            unsigned v = 0;
            if (k < ts)
                for (int i = 0; i < m; ++i) v |= rows[i][k];
            // Halo pixel i covers text pixels i - 2 .. i: the byte moved right by 0, 1 and 2.
            out[k] = (uint8_t)(v | (v >> 1) | (v >> 2) | (prev << 7) | (prev << 6));
            prev = v;
        }
    }
    return true;
}

}  // namespace

void qdx_gfx_DrawText(int x, int y, const uint16_t* text, int32_t colour, int32_t background, int sizeCode, int id)
{
    GfxFonts* fo = Fonts();
    if (!fo || !text || !gfx_ValidId(id)) return;
    int prf, block, scale;
    ResolveSize(fo, sizeCode, &prf, &block, &scale);
    if (prf >= 0) return qdx_gfx_DrawPrfText(x, y, text, prf, colour, background, id);
    int w, h;
    const uint8_t* rows;
    if (!BuildText(fo, text, block, scale, &w, &h, &rows)) return;
    qdx_gfx_DrawMonoBitmap(x, y, w, h, rows, colour, background, id);
}

void qdx_gfx_DrawHaloText(int x, int y, const uint16_t* text, int32_t colour, int32_t halo, int sizeCode, int id)
{
    GfxFonts* fo = Fonts();
    if (!fo || !text || !gfx_ValidId(id)) return;
    int prf, block, scale, w = 0, h = 0;
    ResolveSize(fo, sizeCode, &prf, &block, &scale);
    // The eight halo copies of a 1-bit text all paint one colour, so painting their union
    // once leaves the same pixels; the union may take in the text's own pixels too, as the
    // text is painted over them last. Anti-aliased text blends, and goes copy by copy.
    if (prf < 0) {
        const uint8_t* rows;
        if (!BuildText(fo, text, block, scale, &w, &h, &rows)) return;
        if (BuildHalo(fo, rows, w, h)) {
            qdx_gfx_DrawMonoBitmap(x - 1, y - 1, w + 2, h + 2, fo->haloBitmap, halo, -1, id);
            qdx_gfx_DrawMonoBitmap(x, y, w, h, rows, colour, -1, id);
            return;
        }
    }
    for (const auto& o : kHaloOffsets) qdx_gfx_DrawText(x + o[0], y + o[1], text, halo, -1, sizeCode, id);
    qdx_gfx_DrawText(x, y, text, colour, -1, sizeCode, id);
}

void qdx_gfx_DrawTextGbk(int x, int y, const char* gbk, int32_t colour, int32_t background, int sizeCode, int id)
{
    if (!gbk) return;
    char cut[257];
    size_t n = 0;
    for (; n < 256 && gbk[n]; ++n) cut[n] = gbk[n];
    cut[n] = 0;
    uint16_t wide[258];
    qdx_gfx_GbkToUnicode(cut, wide);
    qdx_gfx_DrawText(x, y, wide, colour, background, sizeCode, id);
}
