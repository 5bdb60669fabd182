// Shared inside gfx/: reaching a surface's pixels for one drawing call, and the small
// pixel helpers the rasterisers, blits and fonts all use.
#pragma once

#include "gfx/gfx.h"

// A surface's pixels for the length of one drawing call. For surface 0 with a window
// attached this is the window's back buffer, locked in gfx_BeginDraw and shown again in
// gfx_EndDraw; otherwise it is the surface's own buffer.
struct GfxTarget {
    RasterView view;
    bool window;
};

// False for a bad id, no attached port, or a surface without pixels.
bool gfx_BeginDraw(int id, GfxTarget* t);
void gfx_EndDraw(GfxTarget* t);

inline uint16_t* gfx_Row(const RasterView* v, int y)
{
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(v->pixels) + (ptrdiff_t)y * v->pitch);
}

inline bool gfx_ValidId(int id) { return id >= 0 && id < QDX_GFX_SURFACES; }

// A COLORREF (0x00BBGGRR) as RGB565 (qdx_gfx_KeyColour565), inline for the map pens, which
// convert two palette entries for every road.
inline uint16_t gfx_Colour565(uint32_t c)
{
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Packed RGB565 arithmetic of the blits: red and blue stay in the low half, green moves up.
inline uint32_t gfx_Widen(uint16_t v) { return ((uint32_t)v | ((uint32_t)v << 16)) & 0x07E0F81Fu; }
inline uint16_t gfx_Narrow(uint32_t w) { return (uint16_t)((w | (w >> 16)) & 0xFFFFu); }
inline uint32_t gfx_BlendPacked(uint32_t d, uint32_t s, uint32_t a)
{
    return (d + ((a * (s - d)) >> 5)) & 0x07E0F81Fu;
}

// Stops the sound and frees its record (port shut-down).
void gfx_ReleaseSound(GfxPort* p);
// Frees the port's polygon scratch (made again on the next polygon).
void gfx_ReleasePolygonScratch(GfxPort* p);
