// qdx-stylebuild OUTDIR: writes the style sets the navigator offers. The plain names carry
// the standard set (the map view's built-in tables), the numbered pairs the sets the skin
// settings choose from: set 1 standard, set 2 a high-contrast variant for bright daylight
// with darker roads, stronger area colours and wider main roads.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/stylebuild/stylewriter.h"

static void MakeContrastSet(MapStyleTables* t)
{
    struct Swap {
        int index;
        uint32_t day, night;
    };
    // COLORREF values 0x00BBGGRR.
    static const Swap kColours[] = {
        {11, 0x1F1FB0, 0x6A6AFF},  // motorway
        {12, 0x0060D0, 0x40A0FF},  // trunk
        {13, 0x303030, 0xE0E0E0},  // ordinary roads
        {14, 0x004080, 0x60A0E0},  // primary
        {17, 0x2020A0, 0x8080FF},
        {18, 0x505050, 0xC0C0C0},
        {42, 0x60B080, 0x204830},  // parks and greens
        {43, 0xB0A060, 0x403018},  // built-up
        {46, 0xE0B070, 0x503010},  // water
        {48, 0xA0A0A0, 0x303030},
        {185, 0xF4F4F4, 0x101010},  // background
        {187, 0xC0C0C0, 0x404040},
    };
    for (const Swap& s : kColours) {
        t->dayColours[s.index] = s.day;
        t->nightColours[s.index] = s.night;
    }
    for (int g = 0; g < 12; g++)
        for (int k = 0; k < 16; k++) {
            PenStyle& p = t->pens[32 + 16 * g + k];
            if (g <= 4 && p.width < 3) p.width = (int16_t)(p.width + 1);
        }
}

static int WriteSet(const std::string& dir, const char* suffix, const MapStyleTables* t)
{
    StyleWriteCounts c = qdx_stylebuild_CountsOf(t);
    std::string sym = dir + "/wendmarknavisymbol" + suffix + ".dll";
    std::string ren = dir + "/wendmarknavirender" + suffix + ".dll";
    if (qdx_stylebuild_WriteFile(sym.c_str(), qdx_stylebuild_SymbolFile(t, &c)) != 0 ||
        qdx_stylebuild_WriteFile(ren.c_str(), qdx_stylebuild_RenderFile(t, &c)) != 0) {
        std::fprintf(stderr, "qdx-stylebuild: cannot write %s or %s\n", sym.c_str(), ren.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qdx-stylebuild OUTDIR\n");
        return 2;
    }
    MapViewState* mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
    if (!mv) return 1;
    qdx_md_SetMapView(mv);
    qdx_md_LoadDefaultSymbolStyles();
    qdx_md_LoadDefaultRenderStyles();
    std::string dir = argv[1];
    int rc = WriteSet(dir, "", &mv->styles) | WriteSet(dir, "_1", &mv->styles);
    MakeContrastSet(&mv->styles);
    rc |= WriteSet(dir, "_2", &mv->styles);
    qdx_md_SetMapView(nullptr);
    std::free(mv);
    return rc;
}
