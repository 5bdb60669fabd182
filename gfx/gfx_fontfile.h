// Byte layouts of the font files, shared by the font reader and by the font builder tool.
//
// "QDXFONT.BIN": three 1-bit blocks back to back, no header, for glyph heights 12, 14, 16.
// A block of height h holds 128 half-width glyphs (codes 0..127, one byte a row, h rows),
// then 20,902 full-width glyphs for U+4E00..U+9FA5 (two bytes a row, h rows). The leftmost
// pixel is the highest bit; a half-width glyph is h/2 pixels wide, a full-width one h.
//
// ".PRF": a 32-byte header, then optionally the code table (last - first + 1 u16 codes,
// the most used first: the first N are preloaded), then optionally 128 half-width glyphs
// of (width / 2) x height coverage bytes, then one glyph of width x height coverage bytes
// for every code first..last in code order.
//
// ".PCH": a 32-byte header with the glyph count at 20 and the glyph's two sides at 22 and
// 24, then the count's u16 codes in ascending order, then their glyphs in the same order.
#pragma once

#include <cstdint>

enum : uint32_t {
    QDX_FONT_BLOCK_COUNT = 3,
    QDX_FONT_HALF_GLYPHS = 128,
    QDX_PRF_HEADER_BYTES = 32,
    QDX_PRF_OFF_FIRST = 8,
    QDX_PRF_OFF_LAST = 10,
    QDX_PRF_OFF_WIDTH = 12,
    QDX_PRF_OFF_HEIGHT = 14,
    QDX_PRF_OFF_HAS_HALF = 17,
    QDX_PRF_OFF_HAS_TABLE = 18,
    QDX_PCH_HEADER_BYTES = 32,
    QDX_PCH_OFF_COUNT = 20,
    QDX_PCH_OFF_DIM1 = 22,
    QDX_PCH_OFF_DIM2 = 24,
};

// The accented Latin letters of code page 936 (the letters of pinyin, as in "lǜ" or "Xī'ān")
// are drawn from the half-width cells 1..30, which hold nothing else: cell i holds the
// letter kQdxAccentCells[i - 1]. Text never draws those cells for their own codes (control
// characters are drawn as spaces), so the layout of every font file stays as it was.
inline constexpr int QDX_ACCENT_CELL_COUNT = 30;
inline constexpr uint16_t kQdxAccentCells[QDX_ACCENT_CELL_COUNT] = {
    0x00E0, 0x00E1, 0x00E8, 0x00E9, 0x00EA, 0x00EC, 0x00ED, 0x00F2, 0x00F3, 0x00F9,
    0x00FA, 0x00FC, 0x0101, 0x0113, 0x011B, 0x012B, 0x0144, 0x0148, 0x014D, 0x016B,
    0x01CE, 0x01D0, 0x01D2, 0x01D4, 0x01D6, 0x01D8, 0x01DA, 0x01DC, 0x0251, 0x0261,
};

// Glyph heights of the three blocks of "QDXFONT.BIN".
inline constexpr int kQdxBuiltinHeights[QDX_FONT_BLOCK_COUNT] = {12, 14, 16};

// Bytes of one block of height h: 128 x h half-width rows, 20,902 x 2h full-width rows.
constexpr uint32_t qdx_font_BuiltinBlockBytes(int h) { return 128u * (uint32_t)h + 20902u * 2u * (uint32_t)h; }

static_assert(qdx_font_BuiltinBlockBytes(12) == 503184 && qdx_font_BuiltinBlockBytes(14) == 587048 &&
              qdx_font_BuiltinBlockBytes(16) == 670912);
