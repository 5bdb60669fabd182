// qdx-stylebuild OUTDIR: writes the style sets the navigator offers. The plain names carry
// the standard set, the numbered pairs the sets the skin settings choose from: set 1
// standard, set 2 a high-contrast variant for bright daylight with darker roads, stronger
// area colours and wider main roads.
//
// The standard set is the map view's built-in tables plus the rows for the classes our map
// compiler writes: water, parks and built-up land (2001-2003), railways, rivers and the
// coastline (3001-3003), city, station and sight names (4001-4003), town, village and
// hamlet names (4004-4006), the larger places in larger letters.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/common/tool_options.h"
#include "tools/stylebuild/stylewriter.h"

static void AddMapClasses(MapStyleTables* t)
{
    // Fills whose outline is their own colour, so pieces of one area cut at tile edges join.
    t->fills[14] = FillStyle{43, 43, 1, 0, -1};  // water
    t->fills[15] = FillStyle{42, 42, 1, 0, -1};  // parks
    t->fills[16] = FillStyle{55, 55, 1, 0, -1};  // built-up land
    const int32_t areas[3][2] = {{2001, 14}, {2002, 15}, {2003, 16}};
    for (const auto& a : areas) t->specials[t->specialCount++] = SpecialStyle{a[0], (int16_t)a[1], 0};
    t->pens[28] = PenStyle{47, 2, 1, -1};  // railway, dashed
    t->pens[29] = PenStyle{43, 3, 0, -1};  // river
    t->pens[30] = PenStyle{20, 2, 0, -1};  // coastline
    // Fixed-element rules come first and stay contiguous: insert after the last group-0 row.
    int at = 0;
    while (at < t->recordCount && t->records[at].groupCode == 0) at++;
    const RenderRecord lines[3] = {{3001, 0, 28, 28, 0, -1}, {3002, 0, 29, 29, 0, -1}, {3003, 0, 30, 30, 0, -1}};
    for (int i = t->recordCount - 1; i >= at; i--) t->records[i + 3] = t->records[i];
    for (int i = 0; i < 3; i++) t->records[at + i] = lines[i];
    t->recordCount = (int16_t)(t->recordCount + 3);
    // Paths, footways and steps (kind 50): a thin grey dash in every scale group, first in
    // its group so that it is also what an unknown kind falls back to.
    for (int i = 0; i < t->recordCount; i++) {
        const RenderRecord& r = t->records[i];
        if (r.groupCode == 0 || (i > 0 && t->records[i - 1].groupCode == r.groupCode)) continue;
        if (t->recordCount >= MD_RENDER_ROWS) break;
        int g = 0;
        while (g < 12 && t->records[i].mainPen != 32 + 16 * g) g++;
        int16_t pen = (int16_t)(608 + (g < 12 ? g : 11));
        t->pens[pen] = PenStyle{47, 1, 1, -1};
        for (int j = t->recordCount - 1; j >= i; j--) t->records[j + 1] = t->records[j];
        t->records[i] = RenderRecord{r.classCode / 100 * 100 + 50, t->records[i + 1].groupCode, pen, pen, 0, -1};
        t->recordCount++;
        i++;
    }
    // Names have no box of their own: at night they stand on near-black land, dark water and
    // parks, so their night colours are light enough to read there (and on the dark halo of
    // the point names). The day colours stay as they were.
    t->nightColours[22] = 0xFFC080;  // sights: light blue at night
    // Stations: the red of the road outlines by day; light red at night, where the outlines
    // keep their dark red.
    t->dayColours[190] = t->dayColours[19];
    t->nightColours[190] = 0xA0A0FF;
    t->nightColours[189] = 0x202020;  // the halo of point names at night: near-black
    t->texts[12] = TextStyle{3, 26, -1, -1};  // cities (16 px)
    t->texts[13] = TextStyle{1, 190, -1, -1};  // stations
    t->texts[14] = TextStyle{1, 22, -1, -1};  // sights
    t->texts[15] = TextStyle{2, 26, -1, -1};  // towns (14 px)
    t->texts[16] = TextStyle{1, 26, -1, -1};  // villages
    t->texts[17] = TextStyle{1, 26, -1, -1};  // hamlets
    const int32_t names[6][2] = {{4001, 12}, {4002, 13}, {4003, 14}, {4004, 15}, {4005, 16}, {4006, 17}};
    for (const auto& n : names) t->textRules[t->textRuleCount++] = TextStyleRule{n[0], (int16_t)n[1], 0};
    // Road names in black on a white box by day, white on black at night.
    t->texts[0] = TextStyle{1, 1, 185, -1};
}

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

// The large screens (800x480, 640x480, 480x640) load the 24 and 28 pixel fonts in place of
// the built-in 12, 14 and 16 pixel ones, so their style sets give every text the 24 pixel
// size: a label in a size whose font is not loaded is never drawn.
static void UseLargeTexts(MapStyleTables* t)
{
    for (TextStyle& x : t->texts)
        if (x.sizeCode != 0) x.sizeCode = 10;
}

int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs("usage: qdx-stylebuild [--large-text] OUTDIR\n"
                   "Writes the symbol and render style files of the three style sets into OUTDIR.\n"
                   "  OUTDIR        the program folder (required)\n"
                   "  --large-text  every text in the 24 pixel size of the large screens (default off)\n"
                   "  --help        this text\n",
                   stdout);
        return 0;
    }
    bool large = argc == 3 && std::string(argv[1]) == "--large-text";
    bool plain = argc == 2 && argv[1][0] != '-';
    if (!plain && !large) return qdx_tools_Fail("qdx-stylebuild", "expected [--large-text] OUTDIR");
    MapViewState* mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
    if (!mv) return 1;
    qdx_md_SetMapView(mv);
    qdx_md_LoadDefaultSymbolStyles();
    qdx_md_LoadDefaultRenderStyles();
    AddMapClasses(&mv->styles);
    if (large) UseLargeTexts(&mv->styles);
    std::string dir = argv[argc - 1];
    int rc = WriteSet(dir, "", &mv->styles) | WriteSet(dir, "_1", &mv->styles);
    MakeContrastSet(&mv->styles);
    rc |= WriteSet(dir, "_2", &mv->styles);
    qdx_md_SetMapView(nullptr);
    std::free(mv);
    return rc;
}
