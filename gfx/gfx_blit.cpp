// Alpha, keyed and shadow blits of the resource pictures onto an off-screen surface. The
// pictures are RGB565 with a colour key (the callers use pure blue); the key is converted
// with the key conversion (six green bits) because it is compared with the picture's own
// pixels, not drawn. Every blend works on one packed 32-bit word per pixel, and the key test
// comes first so that keyed pixels cost one comparison.
#include "gfx/gfx_internal.h"

#include <algorithm>

GfxClipRect qdx_gfx_ClipRectCorners(const GfxClipRect& s, const GfxClipRect& i)
{
    return GfxClipRect{std::max(s.left, i.left), std::max(s.top, i.top), std::min(s.right, i.right),
                       std::min(s.bottom, i.bottom)};
}

namespace {

struct BlitArea {
    RasterView view;
    GfxClipRect r;  // visible rectangle in surface pixels
};

// Off-screen surfaces only: these routines write straight into the RGB565 buffer.
bool Prepare(int x, int y, int w, int h, const uint16_t* image, int id, BlitArea* a)
{
    if (!image || w <= 0 || h <= 0 || id < 1 || id > 4) return false;
    const RasterView* v = qdx_gfx_SurfaceRecord(id);
    if (!v || !v->pixels) return false;
    a->view = *v;
    a->r = qdx_gfx_ClipRectCorners(GfxClipRect{0, 0, v->width - 1, v->height - 1},
                                   GfxClipRect{x, y, x + w - 1, y + h - 1});
    return a->r.left <= a->r.right && a->r.top <= a->r.bottom;
}

int Level(int opacity) { return (32 * opacity + 50) / 100; }

// Soft keyed edge: count of neighbours (the pixel itself included) that are outside the
// image or keyed, over rows -rr..rr and columns -2..2.
int KeyNeighbours(const uint16_t* image, int w, int h, int ix, int iy, uint16_t key, int rr, bool surfaceTest,
                  int sx, int sy, const RasterView& v)
{
    int n = 0;
    for (int dy = -rr; dy <= rr; ++dy) {
        if (surfaceTest && (sy + dy < 0 || sy + dy >= v.height)) continue;
        for (int dx = -2; dx <= 2; ++dx) {
            if (surfaceTest && (sx + dx < 0 || sx + dx >= v.width)) continue;
            int jx = ix + dx, jy = iy + dy;
            if (jx < 0 || jy < 0 || jx >= w || jy >= h || image[(size_t)jy * w + jx] == key) ++n;
        }
    }
    return n;
}

}  // namespace

void qdx_gfx_BlitAlpha(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id, int opacity)
{
    opacity = std::clamp(opacity, 0, 100);
    int level = Level(opacity);
    if (level == 0) return;
    if (level == 32) {
        qdx_gfx_SurfaceBlitImage(x, y, w, h, image, key, id);
        return;
    }
    BlitArea a;
    if (!Prepare(x, y, w, h, image, id, &a)) return;
    const bool keyed = key >= 0;
    const uint16_t k = qdx_gfx_KeyColour565((uint32_t)key);
    for (int Y = a.r.top; Y <= a.r.bottom; ++Y) {
        uint16_t* row = gfx_Row(&a.view, Y);
        const uint16_t* src = image + (size_t)(Y - y) * w;
        for (int X = a.r.left; X <= a.r.right; ++X) {
            uint16_t s = src[X - x];
            if (keyed && s == k) continue;
            row[X] = gfx_Narrow(gfx_BlendPacked(gfx_Widen(row[X]), gfx_Widen(s), (uint32_t)level));
        }
    }
}

namespace {

// The soft-edged keyed blit: a pixel with key pixels (or the image's edge) near it is blended
// less, the more of them there are. The plain keyed blit is the one at full level with a
// three-row neighbourhood that stops at the surface's edge; the weight formula gives it
// 32 - 2 x n' exactly.
void BlitSoftKeyed(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id, int level, int rows,
                   bool surfaceTest)
{
    BlitArea a;
    if (!Prepare(x, y, w, h, image, id, &a)) return;
    const uint16_t k = qdx_gfx_KeyColour565((uint32_t)key);
    for (int Y = a.r.top; Y <= a.r.bottom; ++Y) {
        uint16_t* row = gfx_Row(&a.view, Y);
        for (int X = a.r.left; X <= a.r.right; ++X) {
            int ix = X - x, iy = Y - y;
            uint16_t s = image[(size_t)iy * w + ix];
            if (s == k) continue;
            int n = KeyNeighbours(image, w, h, ix, iy, k, rows, surfaceTest, X, Y, a.view);
            int n2 = n == 0 ? 0 : std::min(n + 2, 15);
            int weight = (2 * level * (16 - n2)) / 32;
            if (weight <= 0) continue;
            row[X] = gfx_Narrow(gfx_BlendPacked(gfx_Widen(row[X]), gfx_Widen(s), (uint32_t)weight));
        }
    }
}

}  // namespace

void qdx_gfx_BlitKeyed(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id)
{
    if (key < 0) {
        qdx_gfx_SurfaceBlitImage(x, y, w, h, image, key, id);
        return;
    }
    BlitSoftKeyed(x, y, w, h, image, key, id, 32, 1, true);
}

void qdx_gfx_BlitKeyedAlpha(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id, int opacity)
{
    int level = Level(opacity);
    if (level <= 0) level = 32;  // opacity 0 or 1 has always meant "fully opaque" here
    if (key < 0) {
        qdx_gfx_SurfaceBlitImage(x, y, w, h, image, key, id);
        return;
    }
    BlitSoftKeyed(x, y, w, h, image, key, id, level, 2, false);
}

void qdx_gfx_DrawDropShadow(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id, int opacity,
                            int offset, int radius)
{
    int level = Level(std::clamp(opacity, 0, 100));
    if (level == 0) return;
    const int r = std::clamp(radius, 0, 5);
    const bool keyed = key >= 0;
    const uint16_t k = qdx_gfx_KeyColour565((uint32_t)key);
    BlitArea a;
    if (!Prepare(x + offset - r, y + offset - r, w + 2 * r, h + 2 * r, image, id, &a)) return;
    const int N = ((r + 1) * (r + 1) + r * r) * (2 * r + 1);
    auto opaque = [&](int ix, int iy) {
        return ix >= 0 && iy >= 0 && ix < w && iy < h && !(keyed && image[(size_t)iy * w + ix] == k);
    };
    for (int Y = a.r.top; Y <= a.r.bottom; ++Y) {
        uint16_t* row = gfx_Row(&a.view, Y);
        for (int X = a.r.left; X <= a.r.right; ++X) {
            int u = X - a.r.left, v = Y - a.r.top;
            if (opaque(offset + u, offset + v)) continue;
            int coverage = 0;
            for (int i = -r; i <= r; ++i)
                for (int j = -r; j <= r; ++j)
                    if (opaque(u - r + j, v - r + i)) coverage += 2 * r + 1 - std::abs(i) - std::abs(j);
            uint32_t shade = (uint32_t)((coverage * level) / N);
            if (!shade) continue;
            uint32_t d = gfx_Widen(row[X]);
            row[X] = gfx_Narrow((d + ((0u - shade * d) >> 5)) & 0x07E0F81Fu);
        }
    }
}

void qdx_gfx_TintImage(const uint16_t* image, size_t count, uint32_t tint, int32_t key, uint16_t* out)
{
    if (!image || !out) return;
    const uint32_t tr = tint & 0xFF, tg = (tint >> 8) & 0xFF, tb = (tint >> 16) & 0xFF;
    const bool keyed = key >= 0;
    const uint16_t k = qdx_gfx_KeyColour565((uint32_t)key);
    for (size_t i = 0; i < count; ++i) {
        uint16_t p = image[i];
        if (keyed && p == k) {
            out[i] = p;
            continue;
        }
        // Channel x tint / 255, rounded, on the 5, 6 and 5 bit channels.
        uint32_t r = ((p >> 11) * tr + 127) / 255, g = (((p >> 5) & 0x3F) * tg + 127) / 255, b = ((p & 0x1F) * tb + 127) / 255;
        out[i] = (uint16_t)((r << 11) | (g << 5) | b);
    }
}
