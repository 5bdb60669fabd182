// The area fill hook of the map view: three area types (10, 11 and 12) are filled with a
// small tiled picture instead of a plain colour, so that they read as texture over the map
// (finer tiles when zoomed far out). Every other type goes back to the plain fill.
#include "gfx/gfx.h"
#include "mapview/md_internal.h"

namespace {

const int kMaxTile = 32;
const int kMaxPoints = 64;  // what the frame passes offer the hook

uint16_t ToRgb565(uint32_t rgb)
{
    uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The tile of a type: a base tone with a mark per type (dots, diagonal hatch, cross hatch)
// in a darker tone, drawn at the tile's size so that a smaller tile gives a finer texture.
void MakeTile(int32_t type, int size, uint32_t base, uint16_t* out)
{
    uint32_t dark = ((base & 0xFEFEFE) >> 1);
    uint16_t b = ToRgb565(base), d = ToRgb565(dark);
    int step = size / 4 > 2 ? size / 4 : 2;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            bool mark;
            if (type == 10)
                mark = x % step == 0 && y % step == 0;
            else if (type == 11)
                mark = (x + y) % step == 0;
            else
                mark = (x + y) % step == 0 || (x - y + size) % step == 0;
            out[y * size + x] = mark ? d : b;
        }
}

// The index of the scale level a scale falls in (the first level at least as large).
int ScaleLevelIndex(const MapViewState* mv, int32_t scale)
{
    int n = mv->env.scaleLevelCount;
    for (int i = 0; i < n; i++)
        if (scale <= mv->env.scaleLevels[i]) return i;
    return n > 0 ? n - 1 : 0;
}

}  // namespace

int qdx_md_PatternTileSize(int32_t type, int level)
{
    if (type != 10 && type != 11 && type != 12) return 0;
    if (level < 8) return type == 10 ? 16 : 32;
    return type == 10 ? 8 : 16;
}

int qdx_md_DrawIconCallback(const int32_t* screenXY, int count, int32_t type, int surface)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !screenXY || count < 3 || count > kMaxPoints) return 0;
    int size = qdx_md_PatternTileSize(type, ScaleLevelIndex(mv, mv->mainView.scale));
    if (size <= 0 || size > kMaxTile) return 0;
    // The tile's base tone is the type's own fill colour when the styles give one.
    const FillStyle* fill = qdx_md_GetSpecialFillStyle(type, mv->mainView.displayLevel);
    uint32_t base = fill ? qdx_md_GetPaletteColor(fill->fillColour) : (type == 10 ? 0x9CD3A6u : 0xD7E8C8u);
    uint16_t tile[kMaxTile * kMaxTile];
    MakeTile(type, size, base, tile);
    GfxPoint pts[kMaxPoints];
    for (int i = 0; i < count; i++) pts[i] = GfxPoint{screenXY[2 * i], screenXY[2 * i + 1]};
    qdx_gfx_SetPenBrush(-1, -1, 0, surface);  // no outline around the texture
    qdx_gfx_FillPolygonRaster(pts, count, size, size, tile, surface);
    return 1;
}
