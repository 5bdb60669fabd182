// The TrueType text path: UTF-16 text from an in-memory TrueType font through FreeType,
// optionally rotated, with kerning, its coverage blended onto an RGB565 surface. Nothing in
// the navigator's screens uses it (their text is the bitmap fonts'); it is kept complete for
// rotated labels and for the test card. The library and the face are opened on first use
// and kept; the pen works in FreeType's y-up space, hence the surface height - y.
#include "gfx/gfx_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>

// Draws or measures one line of text per call, using a font face held in the port's state. Setting
// a font image only stores it; the draw and measure calls open the face when they first need it
// and reuse it afterwards. Both draw entry points end in one render routine, which walks the text
// with a pen, lets FreeType place each glyph at that pen and blends its coverage into the target.
// An image must be set first, otherwise drawing returns 0.
struct GfxTrueType {
    const uint8_t* image;
    size_t size;
    FT_Library lib;
    FT_Face face;
};

namespace {

// Null without a port, or when nothing exists yet and create is false. The zeroed allocation
// matters: Open reads a null lib or face as not opened yet.
GfxTrueType* Tt(bool create)
{
    GfxPort* p = qdx_gfx_Port();
    if (!p) return nullptr;
    if (!p->tt && create) p->tt = static_cast<GfxTrueType*>(std::calloc(1, sizeof(GfxTrueType)));
    return p->tt;
}

bool Open(GfxTrueType* t)
{
    if (!t || !t->image) return false;
    if (t->face) return true;
    if (!t->lib && FT_Init_FreeType(&t->lib) != 0) {
        t->lib = nullptr;
        return false;
    }
    // FreeType reads the image in place for as long as the face lives. On failure the library is
    // closed too, so the next call starts again from a clean state.
    if (FT_New_Memory_Face(t->lib, t->image, (FT_Long)t->size, 0, &t->face) != 0) {
        FT_Done_FreeType(t->lib);
        t->lib = nullptr;
        t->face = nullptr;
        return false;
    }
    return true;
}

// floor(size x 0.18) in integers, as the sizes have always been computed.
FT_UInt PixelSize(int size) { return (FT_UInt)(((int64_t)size * 24739011630LL) >> 37); }

int qdx_gfx_TtRenderText(int x, int y, const uint16_t* text, int32_t colour, int size, int sin1024, int cos1024, int flags,
                         int id)
{
    GfxTrueType* t = Tt(false);
    if (!t || !t->face || !text || size <= 0) return 0;
    GfxTarget tg;
    if (!gfx_BeginDraw(id, &tg)) return 0;
    const RasterView& v = tg.view;
    FT_Face face = t->face;
    // Size 100 gives 18 pixels.
    FT_Set_Pixel_Sizes(face, PixelSize(size), 0);
    FT_Matrix m;
    // 1024 stands for 1.0 and becomes 65536 in FreeType's 16.16 format. A positive angle turns the
    // text anticlockwise.
    m.xx = (FT_Fixed)cos1024 << 6;
    m.xy = -((FT_Fixed)sin1024 << 6);
    m.yx = (FT_Fixed)sin1024 << 6;
    m.yy = (FT_Fixed)cos1024 << 6;
    FT_Vector pen{(FT_Pos)x * 64, (FT_Pos)(v.height - y) * 64};
    const uint16_t T = qdx_gfx_KeyColour565((uint32_t)colour);
    size_t n = qdx_gfx_WideStrLen(text);
    FT_UInt prev = 0;
    for (size_t k = 0; k < n; ++k) {
        uint16_t ch = (flags & 0x8000) ? text[n - 1 - k] : text[k];
        FT_UInt gi = FT_Get_Char_Index(face, ch);
        if (FT_HAS_KERNING(face) && prev && gi) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &kern) == 0) pen.x += kern.x;
        }
        prev = gi;
        // The pen goes in as the translation, so bitmap_left and bitmap_top come back as surface
        // positions, and the advance comes back already rotated.
        FT_Set_Transform(face, &m, &pen);
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row) {
            // With height 480 and y 100 the baseline is at 380; a glyph top of 390 lands on row
            // 90.
            int Y = v.height - g->bitmap_top + (int)row;
            if (Y < 0 || Y >= v.height) continue;
            uint16_t* dst = gfx_Row(&v, Y);
            const uint8_t* src = bm.buffer + (ptrdiff_t)row * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                int X = g->bitmap_left + (int)col;
                if (X < 0 || X >= v.width) continue;
                int A = src[col];
                if (A < 2) continue;
                // Near-full coverage is written directly, because the shift by 8 falls short: blue
                // 31 over 0 at 255 would give 30.
                if (A >= 254) {
                    dst[X] = T;
                    continue;
                }
                int B = dst[X];
                // Each channel is blended in its place within the word, and the mask drops bits
                // that spill below it.
                int r = ((B & 0xF800) + (((T & 0xF800) - (B & 0xF800)) * A >> 8)) & 0xF800;
                int gg = ((B & 0x07E0) + (((T & 0x07E0) - (B & 0x07E0)) * A >> 8)) & 0x07E0;
                int b = (B + (A * ((T & 0x1F) - (B & 0x1F)) >> 8)) & 0x1F;
                dst[X] = (uint16_t)(r | gg | b);
            }
        }
        pen.x += g->advance.x;
        pen.y += g->advance.y;
    }
    // The face is shared between calls, so no rotation or offset may stay behind.
    FT_Set_Transform(face, nullptr, nullptr);
    gfx_EndDraw(&tg);
    return 1;
}

}  // namespace

// Only the pointer is kept: the caller's bytes must outlive the face. The old face is released
// first because it still reads the old image.
void qdx_gfx_TtSetFontImage(const uint8_t* image, size_t size)
{
    qdx_gfx_TtRelease();
    GfxTrueType* t = Tt(true);
    if (!t) return;
    t->image = image;
    t->size = size;
}

int qdx_gfx_TtDrawText(int x, int y, const uint16_t* text, int, int32_t colour, int, int size, int sin1024, int cos1024,
                       int flags, int id)
{
    if (!Open(Tt(false))) return 0;
    return qdx_gfx_TtRenderText(x, y, text, colour, size, sin1024, cos1024, flags, id);
}

int qdx_gfx_TtDrawTextRotated(int x, int y, const uint16_t* text, int, int32_t colour, int, int size, int angle, int id)
{
    if (!Open(Tt(false))) return 0;
    angle %= 360;
    // -90 becomes 270. An angle of 30 passes sine 512 and cosine 886.
    if (angle < 0) angle += 360;
    double rad = angle * 3.1415927 / 180.0;
    return qdx_gfx_TtRenderText(x, y, text, colour, size, (int)(std::sin(rad) * 1024), (int)(std::cos(rad) * 1024), 1, id);
}

int qdx_gfx_TtMeasureText(const uint16_t* text, int size, int* width, int* height)
{
    if (!text || !width || !height) return 0;
    size_t n = qdx_gfx_WideStrLen(text);
    // Both outputs at -1 ask for an estimate that needs no font: five characters at size 100 give
    // 60 by 18.
    if (*width == -1 && *height == -1) {
        *width = (int)n * (int)(size * 0.12);
        *height = (int)PixelSize(size);
        return 1;
    }
    GfxTrueType* t = Tt(false);
    if (!Open(t)) return 0;
    FT_Face face = t->face;
    FT_Set_Pixel_Sizes(face, PixelSize(size), 0);
    FT_Vector pen{0, 0};
    FT_Set_Transform(face, nullptr, &pen);
    int right = 0;
    FT_UInt prev = 0;
    FT_Pos penX = 0;
    for (size_t k = 0; k < n; ++k) {
        FT_UInt gi = FT_Get_Char_Index(face, text[k]);
        if (FT_HAS_KERNING(face) && prev && gi) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &kern) == 0) penX += kern.x;
        }
        prev = gi;
        pen.x = penX;
        pen.y = 0;
        FT_Set_Transform(face, nullptr, &pen);
        if (FT_Load_Char(face, text[k], FT_LOAD_RENDER) != 0) continue;
        // The right edge of the last glyph with ink, so trailing spaces add no width.
        if (face->glyph->bitmap.width) right = face->glyph->bitmap_left + (int)face->glyph->bitmap.width;
        penX += face->glyph->advance.x;
    }
    FT_Set_Transform(face, nullptr, nullptr);
    *width = right;
    *height = (int)PixelSize(size);
    return 1;
}

void qdx_gfx_TtRelease()
{
    GfxPort* p = qdx_gfx_Port();
    if (!p || !p->tt) return;
    // The face goes before its library, since closing the library also destroys its faces.
    if (p->tt->face) FT_Done_Face(p->tt->face);
    if (p->tt->lib) FT_Done_FreeType(p->tt->lib);
    std::free(p->tt);
    p->tt = nullptr;
}
