// GBK (code page 936), UTF-16 and UTF-8 conversion without the system's code-page services.
// The two tables come from the build (qdx-gbkgen writes them from the C library's CP936
// converter): U2G covers exactly the CJK block U+4E00..U+9FA5, G2U the two-byte codes with
// lead and trail bytes 0xA1..0xFF. Everything else is handled by the rules below, which
// keep ASCII and Latin-1 units as single bytes and turn full-width forms back into ASCII.
#include "gfx/gfx.h"

#include "gfx_cp936_tables.inc"

size_t qdx_gfx_WideStrLen(const uint16_t* text)
{
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

char* qdx_gfx_UnicodeToGbk(const uint16_t* text, char* out)
{
    size_t k = 0;
    for (; text && *text; ++text) {
        uint16_t u = *text;
        if (u >= QDX_GFX_CJK_FIRST && u <= QDX_GFX_CJK_LAST) {
            out[k++] = (char)kCp936U2G[2 * (u - QDX_GFX_CJK_FIRST)];
            out[k++] = (char)kCp936U2G[2 * (u - QDX_GFX_CJK_FIRST) + 1];
        } else if (u < 256) {
            out[k++] = (char)u;
        }
        // Any other unit has no single-table GBK code here and is dropped.
    }
    out[k] = 0;
    return out;
}

uint16_t* qdx_gfx_GbkToUnicode(const char* gbk, uint16_t* out)
{
    size_t k = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(gbk);
    while (p && *p) {
        uint8_t b = *p++;
        uint16_t u;
        if (b < 0x80) {
            u = b;
        } else if (b < 0xA1) {
            u = '?';  // lead bytes 0x81..0xA0 are outside the table: only this byte is used
        } else {
            uint8_t t = *p;
            if (!t) {
                out[k++] = '?';
                break;
            }
            ++p;
            u = t < 0xA1 ? (uint16_t)'?' : kCp936G2U[(b - 0xA1) * 95 + (t - 0xA1)];
        }
        // Full-width forms U+FF01..U+FF5E become ASCII; the screens' texts rely on it.
        if (u > 0xFF00) u = (uint16_t)((u & 0xFF) + 0x20);
        if (!u) break;
        out[k++] = u;
    }
    out[k] = 0;
    return out;
}

uint16_t* qdx_gfx_Utf8ToUtf16(const char* utf8, int capacity, uint16_t* out)
{
    if (!out || capacity <= 0) return out;
    int k = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8);
    while (p && *p && k < capacity - 1) {
        uint8_t b = p[0];
        if (b < 0x80) {
            out[k++] = b;
            p += 1;
        } else if (b >= 0xC0 && b <= 0xDF) {
            if (!p[1]) break;
            out[k++] = (uint16_t)(((b << 6) & 0x7FF) | (p[1] & 0x3F));
            p += 2;
        } else {
            if (!p[1] || !p[2]) break;
            out[k++] = (uint16_t)((b << 12) | ((p[1] << 6) & 0xFFF) | (p[2] & 0x3F));
            p += 3;
        }
    }
    out[k] = 0;
    return out;
}
