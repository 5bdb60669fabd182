// Text on the resource builder's pictures: the captions that tell a button's role and the
// titles and lines of the help pages, rendered through FreeType from the WQY font that the
// program's own bitmap font is made from. A caption that does not fit is drawn smaller, and
// nothing is drawn outside the picture.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string_view>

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


// Draws one line of text with its pen starting at (penX, baseline).
void drawRun(FT_Face f, const std::u32string& text, int penX, int baseline, int r, int g, int b, int w, int h,
             uint16_t* out)
{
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

// Smaller than this a block's text is not readable on the device's screen.
constexpr int MIN_BLOCK_PIXELS = 9;

bool latin(char32_t c) { return c < 0x80 && c != U' '; }
// Punctuation that never starts a line, and that never ends one.
bool closing(char32_t c) { return std::u32string_view(U"，。、；：！？）」』”’,.;:!?)").find(c) != std::u32string_view::npos; }
bool opening(char32_t c) { return std::u32string_view(U"（「『“‘(").find(c) != std::u32string_view::npos; }

// Breaks text into lines no wider than boxW at the face's current size: between any two
// Chinese characters or at a space, never inside a run of Latin letters and digits, never
// before closing or after opening punctuation. False when one unbreakable piece is too wide.
bool wrapText(FT_Face f, const std::u32string& text, int boxW, std::vector<std::u32string>* lines)
{
    std::vector<std::u32string> pieces;
    for (size_t i = 0; i < text.size();) {
        size_t j = i + 1;
        if (latin(text[i]) && !closing(text[i]))
            while (j < text.size() && latin(text[j]) && !opening(text[j])) j++;
        while (j < text.size() && closing(text[j])) j++;
        if (opening(text[j - 1]) && j < text.size()) {
            // An opening mark goes with what follows it: a short quoted name whole, up to
            // its closing mark, else the next character or Latin word.
            size_t k = j;
            while (k < text.size() && k < j + 8 && !closing(text[k])) k++;
            if (k == text.size() || !closing(text[k])) {
                k = j + 1;
                if (latin(text[j]))
                    while (k < text.size() && latin(text[k]) && !opening(text[k])) k++;
            }
            while (k < text.size() && closing(text[k])) k++;
            j = k;
        }
        pieces.push_back(text.substr(i, j - i));
        i = j;
    }
    std::u32string line;
    int width = 0;
    for (const std::u32string& p : pieces) {
        int pw = advanceOf(f, p);
        if (pw > boxW) return false;
        if (!line.empty() && width + pw > boxW) {
            while (!line.empty() && line.back() == U' ') line.pop_back();
            lines->push_back(line);
            line.clear();
            width = 0;
        }
        if (line.empty() && p == U" ") continue;
        line += p;
        width += pw;
    }
    if (!line.empty()) lines->push_back(line);
    return true;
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

namespace {

// The size a line of text is drawn at to fit a box: measured once at the wanted size; a
// line too wide is scaled down in proportion (advances grow with the size), then measured
// again to be sure it fits. Below 6 pixels: too small to read.
int fitSize(FT_Face f, const std::u32string& text, int pixels, int boxW, int boxH)
{
    int size = std::min(pixels, boxH);
    if (size < 6) return 0;
    FT_Set_Pixel_Sizes(f, 0, (FT_UInt)size);
    int width = advanceOf(f, text);
    while (width > boxW && size >= 6) {
        size = std::min(size - 1, size * boxW / std::max(width, 1));
        if (size < 6) return 0;
        FT_Set_Pixel_Sizes(f, 0, (FT_UInt)size);
        width = advanceOf(f, text);
    }
    return size;
}

}  // namespace

int qdx_res_TextFitSize(LabelFont* font, const std::string& utf8, int pixels, int boxW, int boxH)
{
    if (!font || !font->face || utf8.empty() || boxW <= 0 || boxH <= 0) return 0;
    return fitSize(font->face, decode(utf8), pixels, boxW, boxH);
}

void qdx_res_DrawText(LabelFont* font, const std::string& utf8, int pixels, int boxX, int boxY, int boxW, int boxH,
                      int r, int g, int b, int w, int h, uint16_t* out)
{
    if (!font || !font->face || utf8.empty() || boxW <= 0 || boxH <= 0) return;
    FT_Face f = font->face;
    std::u32string text = decode(utf8);
    int size = fitSize(f, text, pixels, boxW, boxH);
    if (size < 6) return;  // too small to read: leave the picture plain
    FT_Set_Pixel_Sizes(f, 0, (FT_UInt)size);
    int width = advanceOf(f, text);
    int ascender = int(f->size->metrics.ascender >> 6), descender = int(f->size->metrics.descender >> 6);
    int baseline = boxY + (boxH - (ascender - descender)) / 2 + ascender;
    drawRun(f, text, boxX + (boxW - width) / 2, baseline, r, g, b, w, h, out);
}

int qdx_res_DrawTextBlock(LabelFont* font, const std::vector<std::string>& paragraphs, int pixels, int boxX,
                          int boxY, int boxW, int boxH, uint32_t titleRgb, uint32_t bodyRgb, int w, int h,
                          uint16_t* out)
{
    if (!font || !font->face || paragraphs.empty() || boxW <= 0 || boxH <= 0) return 0;
    FT_Face f = font->face;
    std::vector<std::u32string> texts;
    for (const std::string& p : paragraphs) texts.push_back(decode(p));
    struct Line {
        std::u32string text;
        int size;
        bool title, startsParagraph;
    };
    for (int size = std::min(pixels, boxH); size >= MIN_BLOCK_PIXELS; size--) {
        // The title a fifth larger; a line's height a quarter more than its text, a third of
        // a line more between paragraphs.
        int titleSize = size + size / 5, lineH = size + (size + 3) / 4, gap = size / 3, height = 0;
        std::vector<Line> lines;
        bool fits = true;
        for (size_t i = 0; i < texts.size() && fits; i++) {
            int s = i == 0 ? titleSize : size;
            FT_Set_Pixel_Sizes(f, 0, (FT_UInt)s);
            std::vector<std::u32string> wrapped;
            fits = wrapText(f, texts[i], boxW, &wrapped);
            for (size_t k = 0; k < wrapped.size(); k++) lines.push_back({wrapped[k], s, i == 0, i > 0 && k == 0});
            height += int(wrapped.size()) * (i == 0 ? titleSize + (titleSize + 3) / 4 : lineH) + (i > 0 ? gap : 0);
        }
        if (!fits || height > boxH) continue;
        int y = boxY + (boxH - height) / 2;
        for (size_t i = 0; i < lines.size(); i++) {
            const Line& l = lines[i];
            if (l.startsParagraph) y += gap;
            FT_Set_Pixel_Sizes(f, 0, (FT_UInt)l.size);
            int ascender = int(f->size->metrics.ascender >> 6), descender = int(f->size->metrics.descender >> 6);
            int lh = l.size + (l.size + 3) / 4;
            int baseline = y + (lh - (ascender - descender)) / 2 + ascender;
            uint32_t c = l.title ? titleRgb : bodyRgb;
            // The title stands centred over the text, the text at the box's left edge.
            int x = l.title ? boxX + (boxW - advanceOf(f, l.text)) / 2 : boxX;
            drawRun(f, l.text, x, baseline, int(c >> 16) & 255, int(c >> 8) & 255, int(c) & 255, w, h, out);
            y += lh;
        }
        return size;
    }
    return 0;
}
