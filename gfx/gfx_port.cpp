// The port layer: the five drawing surfaces, their work buffers, the colour conversions and
// the surface-level drawing calls that pick a surface by id and hand its pixels to the
// software rasteriser.
//
// Surface 0 is the window. There is no GDI here: a call on surface 0 locks the window's
// back buffer through the port's window hooks, draws into it with the same rasterisers and
// shows it again. Where the window behaved differently from the off-screen surfaces (a mono
// bitmap's background of 0 means "none", the copy source must be off screen) that is kept.
// Without a window surface 0 draws into work buffer 0, which is sized for the 24-bit staging
// copy and therefore also holds one RGB565 screen.
#include "gfx/gfx_internal.h"
#include "platform/qdx_plat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
GfxPort* g_port = nullptr;  // the engine context's port, attached once at start-up

int LockPlatformWindow(QdxWindow* w, GfxWindowPixels* out)
{
    QdxPixels p{};
    int rc = qdx_plat_LockWindowPixels(w, &p);
    *out = GfxWindowPixels{p.pixels, p.width, p.height, p.pitch};
    return rc;
}

void UnlockPlatformWindow(QdxWindow* w, int x, int y, int cx, int cy) { qdx_plat_UnlockWindowPixels(w, x, y, cx, cy); }

// With 24-bit window output an image reaches the window as three bytes a pixel: the
// presented rectangle is widened into the staging buffer (rows packed at 3 x width) and the
// window's pixels are taken from there. The widening keeps all 16 bits, so the picture is the
// same; the staging buffer holds what a 24-bit display is given.
void Present24(GfxTarget* t, int x, int y, int w, int h)
{
    if (!t->window || !g_port->output24 || !g_port->workBuffers[0]) return;
    const RasterView& v = t->view;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, v.width), y1 = std::min(y + h, v.height);
    // The staging buffer holds one screen of the port's size.
    x1 = std::min(x1, x0 + g_port->screenWidth);
    y1 = std::min(y1, y0 + g_port->screenHeight);
    if (x1 <= x0 || y1 <= y0) return;
    int cw = x1 - x0;
    uint8_t* staging = g_port->workBuffers[0] + 4 * (size_t)g_port->screenWidth;
    for (int r = y0; r < y1; ++r) {
        uint8_t* bgr = staging + (size_t)(r - y0) * 3 * cw;
        uint16_t* row = gfx_Row(&v, r) + x0;
        qdx_gfx_WidenRgb565(row, cw, bgr);
        for (int i = 0; i < cw; ++i)
            row[i] = (uint16_t)(((bgr[3 * i + 2] >> 3) << 11) | ((bgr[3 * i + 1] >> 2) << 5) | (bgr[3 * i] >> 3));
    }
}
}  // namespace

void qdx_gfx_SetWindowOutput24(bool on)
{
    if (g_port) g_port->output24 = on;
}

const uint8_t* qdx_gfx_WindowStaging24()
{
    if (!g_port || !g_port->workBuffers[0]) return nullptr;
    return g_port->workBuffers[0] + 4 * (size_t)g_port->screenWidth;
}

void qdx_gfx_AttachPort(GfxPort* port) { g_port = port; }
GfxPort* qdx_gfx_Port() { return g_port; }

uint16_t qdx_gfx_DrawColour565(uint32_t c)
{
    uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return (uint16_t)(((r >> 3) << 11) | ((g >> 3) << 6) | (b >> 3));
}

uint16_t qdx_gfx_KeyColour565(uint32_t c) { return gfx_Colour565(c); }

void qdx_gfx_WidenRgb565(const uint16_t* src, int count, uint8_t* bgr)
{
    for (int i = 0; i < count; ++i) {
        uint16_t p = src[i];
        bgr[3 * i + 0] = (uint8_t)((p << 3) & 0xFF);
        bgr[3 * i + 1] = (uint8_t)((p >> 3) & 0xFC);
        bgr[3 * i + 2] = (uint8_t)((p >> 8) & 0xF8);
    }
}

bool gfx_BeginDraw(int id, GfxTarget* t)
{
    t->window = false;
    if (!g_port || !gfx_ValidId(id)) return false;
    if (id == 0 && g_port->window && g_port->windowOps.lock) {
        GfxWindowPixels wp{};
        if (g_port->windowOps.lock(g_port->window, &wp) != 0 || !wp.pixels) return false;
        t->view = RasterView{wp.width, wp.height, wp.pitch * 2, wp.pixels};
        t->window = true;
        return true;
    }
    t->view = g_port->surfaces[id].view;
    return t->view.pixels != nullptr;
}

void gfx_EndDraw(GfxTarget* t)
{
    if (t->window && g_port->windowOps.unlock)
        g_port->windowOps.unlock(g_port->window, 0, 0, t->view.width, t->view.height);
    t->window = false;
}

void qdx_gfx_SetScreen(int width, int height, QdxWindow* window)
{
    if (!g_port) return;
    g_port->screenWidth = width;
    g_port->screenHeight = height;
    g_port->window = window;
    if (window && !g_port->windowOps.lock) g_port->windowOps = GfxWindowOps{LockPlatformWindow, UnlockPlatformWindow};
    // The large screens keep fewer glyphs in memory: their fonts are the 24 and 28 pixel ones.
    bool large = (width == 800 && height == 480) || (width == 640 && height == 480) || (width == 480 && height == 640);
    g_port->fonts.preloadCount = large ? 1200 : 2000;
    g_port->fonts.prfEnabled = true;
}

int qdx_gfx_AllocWorkBuffers(int w, int h, int factor)
{
    if (!g_port || w <= 0 || h <= 0 || factor <= 0) return -1;
    size_t W = (size_t)w, H = (size_t)h, F = (size_t)factor;
    // Two spare rows above and below every surface: a dot or band that reaches one row past
    // an edge lands in memory of its own block.
    size_t sizes[QDX_GFX_SURFACES] = {
        (3 * W + (3 * W) % 2) * (H + 4),
        2 * W * F * F * (H + 2),
        (H + 4) * 2 * W,
        (H + 4) * 2 * W,
        (H + 4) * 2 * W,
    };
    int rc = 0;
    for (int i = 0; i < QDX_GFX_SURFACES; ++i) {
        if (g_port->workBuffers[i]) continue;
        g_port->workBuffers[i] = static_cast<uint8_t*>(std::calloc(sizes[i], 1));
        if (!g_port->workBuffers[i]) rc = -1;
    }
    return rc;
}

int qdx_gfx_PortInit()
{
    if (!g_port) return -1;
    int W = g_port->screenWidth, H = g_port->screenHeight;
    qdx_gfx_AllocWorkBuffers(W, H, 2);
    for (int i = 0; i < QDX_GFX_SURFACES; ++i) {
        DrawSurface* s = &g_port->surfaces[i];
        s->penColour = 0;
        s->brushColour = 0xFFFFFF;
        s->penWidth = 1;
        s->reserved = 0;
        int sw = i == 1 ? 2 * W : W, sh = i == 1 ? 2 * H : H;
        uint8_t* buf = g_port->workBuffers[i];
        size_t skip = i == 1 ? 8 * (size_t)W : 4 * (size_t)W;
        s->view = RasterView{sw, sh, 2 * sw, buf ? reinterpret_cast<uint16_t*>(buf + skip) : nullptr};
    }
    g_port->initialised = true;
    // Device paths that start with a backslash resolve under the program folder.
    if (g_port->fonts.prfEnabled) qdx_gfx_LoadPrfFonts("\\");
    return qdx_gfx_LoadBuiltinFont("\\QDXFONT.BIN");
}

void qdx_gfx_PortShutdown()
{
    if (!g_port) return;
    gfx_ReleaseSound(g_port);
    gfx_ReleasePolygonScratch(g_port);
    qdx_gfx_FreeFonts();
    qdx_gfx_FreeBuiltinFont();
    qdx_gfx_TtRelease();
    for (int i = 0; i < QDX_GFX_SURFACES; ++i) {
        std::free(g_port->workBuffers[i]);
        g_port->workBuffers[i] = nullptr;
        g_port->surfaces[i].view.pixels = nullptr;
    }
    g_port->initialised = false;
}

DrawSurface* qdx_gfx_SetPenBrush(int32_t pen, int32_t fill, int penWidth, int id)
{
    if (!g_port || !gfx_ValidId(id)) return nullptr;
    DrawSurface* s = &g_port->surfaces[id];
    s->penColour = (uint32_t)pen;
    s->brushColour = (uint32_t)fill;
    s->penWidth = (int16_t)penWidth;
    return s;
}

void qdx_gfx_DrawRect(int left, int top, int right, int bottom, int penWidth, int32_t pen, int32_t fill, int id)
{
    GfxTarget t;
    if (!gfx_BeginDraw(id, &t)) return;
    qdx_gfx_RasterRect(left, top, right, bottom, penWidth, pen, fill, &t.view);
    gfx_EndDraw(&t);
}

void qdx_gfx_DrawPolyline(int x1, int y1, int x2, int y2, int id)
{
    GfxTarget t;
    if (!gfx_BeginDraw(id, &t)) return;
    const DrawSurface* s = &g_port->surfaces[id];
    qdx_gfx_RasterDrawLine(x1, y1, x2, y2, (int32_t)s->penColour, s->penWidth, &t.view);
    gfx_EndDraw(&t);
}

void qdx_gfx_DrawPolylinePoints(const GfxPoint* points, int count, int id)
{
    GfxTarget t;
    if (!points || !gfx_BeginDraw(id, &t)) return;
    const DrawSurface* s = &g_port->surfaces[id];
    qdx_gfx_RasterPolylinePoints(points, count, (int32_t)s->penColour, s->penWidth, &t.view);
    gfx_EndDraw(&t);
}

void qdx_gfx_DrawPolygon(const GfxPoint* points, int count, int id)
{
    GfxTarget t;
    if (!points || !gfx_BeginDraw(id, &t)) return;
    const DrawSurface* s = &g_port->surfaces[id];
    qdx_gfx_RasterPolygon(points, count, (int32_t)s->penColour, s->penWidth, (int32_t)s->brushColour, &t.view);
    gfx_EndDraw(&t);
}

void qdx_gfx_FillPolygonRaster(const GfxPoint* points, int count, int patW, int patH, const uint16_t* pattern, int id)
{
    if (id < 1 || id > 4 || patW <= 0 || patH <= 0 || !pattern || !points) return;
    GfxTarget t;
    if (!gfx_BeginDraw(id, &t)) return;
    const DrawSurface* s = &g_port->surfaces[id];
    qdx_gfx_RasterFillPolygon(points, count, (int32_t)s->penColour, s->penWidth, patW, patH, pattern, &t.view);
    gfx_EndDraw(&t);
}

void qdx_gfx_DrawMonoBitmap(int x, int y, int w, int h, const uint8_t* rows, int32_t colour, int32_t background, int id)
{
    GfxTarget t;
    if (!rows || !gfx_BeginDraw(id, &t)) return;
    // The window painted a background only for a value above 0: black there means "none".
    if (id == 0 && background <= 0) background = -1;
    qdx_gfx_RasterDrawMonoBitmap(x, y, w, h, rows, colour, background, &t.view);
    gfx_EndDraw(&t);
}

void qdx_gfx_FillSurface(uint8_t r, uint8_t g, uint8_t b, int id)
{
    GfxTarget t;
    if (!gfx_BeginDraw(id, &t)) return;
    if (id == 0) g_port->surfaces[0].brushColour = (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16);
    qdx_gfx_RasterFill(r, g, b, &t.view);
    gfx_EndDraw(&t);
}

void qdx_gfx_SurfaceBlitImage(int x, int y, int w, int h, const uint16_t* pixels, int32_t transparent, int id)
{
    GfxTarget t;
    if (!pixels || !gfx_BeginDraw(id, &t)) return;
    qdx_gfx_RasterBlitImage(x, y, w, h, pixels, transparent, &t.view);
    Present24(&t, x, y, w, h);
    gfx_EndDraw(&t);
}

void qdx_gfx_CopySurface(int source, int target)
{
    if (!g_port || source < 1 || source > 4 || !gfx_ValidId(target) || source == target) return;
    const RasterView* src = &g_port->surfaces[source].view;
    if (!src->pixels) return;
    GfxTarget t;
    if (!gfx_BeginDraw(target, &t)) return;
    qdx_gfx_RasterCopySurface(src, &t.view);
    Present24(&t, 0, 0, src->width, src->height);
    gfx_EndDraw(&t);
}

// The rectangle is cut to what both surfaces hold. Copies between rows of the same surface
// go in the order that never reads a row already overwritten.
void qdx_gfx_CopySurfaceRect(int source, int sx, int sy, int w, int h, int tx, int ty, int target)
{
    if (!g_port || source < 1 || source > 4 || !gfx_ValidId(target)) return;
    const RasterView src = g_port->surfaces[source].view;
    if (!src.pixels || tx < 0 || ty < 0 || w <= 0 || h <= 0) return;
    if (sx < 0 || sx >= src.width || sy < 0 || sy >= src.height) return;
    GfxTarget t;
    if (!gfx_BeginDraw(target, &t)) return;
    const RasterView& dst = t.view;
    w = std::min({w, src.width - sx, dst.width - tx});
    h = std::min({h, src.height - sy, dst.height - ty});
    if (w > 0 && h > 0) {
        bool upward = source == target && ty > sy;
        for (int k = 0; k < h; ++k) {
            int i = upward ? h - 1 - k : k;
            std::memmove(gfx_Row(&dst, ty + i) + tx, gfx_Row(&src, sy + i) + sx, (size_t)w * 2);
        }
        Present24(&t, tx, ty, w, h);
    }
    gfx_EndDraw(&t);
}

void qdx_gfx_RotateSurfaces(bool landscape)
{
    if (!g_port) return;
    const RasterView& win = g_port->surfaces[0].view;
    if (landscape && win.width > win.height) return;
    if (!landscape && win.width < win.height) return;
    for (int i = 0; i < QDX_GFX_SURFACES; ++i) {
        RasterView& v = g_port->surfaces[i].view;
        std::swap(v.width, v.height);
        v.pitch = 2 * v.width;
    }
    std::swap(g_port->screenWidth, g_port->screenHeight);
    if (g_port->window) qdx_plat_MoveWindow(g_port->window, 0, 0, g_port->screenWidth, g_port->screenHeight, false);
}

void qdx_gfx_GetSurfaceRect(GfxRect16* out, int id)
{
    if (!g_port || !out || !gfx_ValidId(id)) return;
    const RasterView& v = g_port->surfaces[id].view;
    *out = GfxRect16{0, 0, (int16_t)(v.width - 1), (int16_t)(v.height - 1)};
}

uint16_t* qdx_gfx_GetSurfaceBuffer(int id)
{
    if (!g_port || id < 1 || id > 4) return nullptr;
    return g_port->surfaces[id].view.pixels;
}

const RasterView* qdx_gfx_SurfaceRecord(int id)
{
    if (!g_port || !gfx_ValidId(id)) return nullptr;
    return &g_port->surfaces[id].view;
}

intptr_t qdx_gfx_SurfaceNoOp(intptr_t value) { return value; }

uint32_t qdx_gfx_GetTickCount() { return qdx_plat_GetTickCount(); }
void qdx_gfx_Sleep(uint32_t ms) { qdx_plat_Sleep(ms); }

void qdx_gfx_GetLocalTime(uint16_t out[8])
{
    QdxLocalTime t{};
    qdx_plat_GetLocalTime(&t);
    const uint16_t v[8] = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
    std::memcpy(out, v, sizeof v);
}

// Large blocks are zeroed on commit and live until the process ends.
void* qdx_gfx_VirtualAlloc(size_t bytes) { return bytes ? std::calloc(bytes, 1) : nullptr; }
void* qdx_gfx_VirtualFree(void* block) { return block; }
