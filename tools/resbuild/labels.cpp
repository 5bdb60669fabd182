// Text on the resource builder's pictures: the captions that tell a button's role and the
// titles and lines of the help pages, rendered through FreeType from the WQY font that the
// program's own bitmap font is made from. A caption that does not fit is drawn smaller, and
// nothing is drawn outside the picture.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "tools/resbuild/resbuild.h"

struct LabelFont {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~LabelFont()
    {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

namespace {

std::u32string decode(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            ++i;
            continue;
        }
        char32_t v = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) v = (v << 6) | ((unsigned char)s[i + k] & 0x3F);
        out += v;
        i += n;
    }
    return out;
}

int advanceOf(FT_Face f, const std::u32string& text)
{
    int w = 0;
    for (char32_t ch : text)
        if (FT_Load_Char(f, ch, FT_LOAD_DEFAULT) == 0) w += int(f->glyph->advance.x >> 6);
    return w;
}

uint16_t blend(uint16_t under, int r, int g, int b, int a)
{
    int ur = (under >> 11) << 3, ug = ((under >> 5) & 63) << 2, ub = (under & 31) << 3;
    r = (r * a + ur * (255 - a)) / 255;
    g = (g * a + ug * (255 - a)) / 255;
    b = (b * a + ub * (255 - a)) / 255;
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace

bool qdx_res_OpenLabelFont(const std::string& path, PictureTable* t, std::string* error)
{
    auto f = std::make_shared<LabelFont>();
    if (FT_Init_FreeType(&f->lib) != 0 || FT_New_Face(f->lib, path.c_str(), 0, &f->face) != 0) {
        *error = "cannot open the label font " + path;
        return false;
    }
    t->font = f;
    return true;
}

void qdx_res_DrawText(LabelFont* font, const std::string& utf8, int pixels, int boxX, int boxY, int boxW, int boxH,
                      int r, int g, int b, int w, int h, uint16_t* out)
{
    if (!font || !font->face || utf8.empty() || boxW <= 0 || boxH <= 0) return;
    FT_Face f = font->face;
    std::u32string text = decode(utf8);
    // Measured once at the wanted size; a caption too wide is scaled down in proportion
    // (advances grow with the size), then measured again to be sure it fits.
    int size = std::min(pixels, boxH);
    if (size < 6) return;
    FT_Set_Pixel_Sizes(f, 0, (FT_UInt)size);
    int width = advanceOf(f, text);
    while (width > boxW && size >= 6) {
        size = std::min(size - 1, size * boxW / std::max(width, 1));
        if (size < 6) return;  // too small to read: leave the picture plain
        FT_Set_Pixel_Sizes(f, 0, (FT_UInt)size);
        width = advanceOf(f, text);
    }
    int penX = boxX + (boxW - width) / 2;
    int ascender = int(f->size->metrics.ascender >> 6), descender = int(f->size->metrics.descender >> 6);
    int baseline = boxY + (boxH - (ascender - descender)) / 2 + ascender;
    for (char32_t ch : text) {
        if (FT_Load_Char(f, ch, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = f->glyph->bitmap;
        int gx = penX + f->glyph->bitmap_left, gy = baseline - f->glyph->bitmap_top;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                int px = gx + int(x), py = gy + int(y);
                int a = bm.buffer[y * bm.pitch + x];
                if (a == 0 || px < 0 || py < 0 || px >= w || py >= h) continue;
                uint16_t& d = out[py * w + px];
                if (d == 0x001F) continue;  // keyed corners stay see-through
                d = blend(d, r, g, b, a);
            }
        penX += int(f->glyph->advance.x >> 6);
    }
}
