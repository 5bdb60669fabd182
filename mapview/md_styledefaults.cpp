// The built-in style set: the colours, pens, fills, text styles and render rules in force
// whenever the style files are missing or refused. Rows not written here stay zero.
//
// Road pens come in three series of twelve blocks (one block per scale group, one row per
// road kind 51..66): main pens from row 32, second pens from row 224, outline pens from
// row 416. The render rules of the road kinds point into them.
#include <cstring>

#include "mapview/md_internal.h"

namespace {

struct ColourRange {
    int first, last;
    uint32_t day, night;
};

const ColourRange kColourRanges[] = {
    {0, 0, 0x000000, 0x000000},
    {1, 1, 0x000000, 0xFFFFFF},
    {2, 2, 0xFF0000, 0x00FFFF},
    {3, 3, 0x00FF00, 0xFF00FF},
    {4, 4, 0xFFFF00, 0x0000FF},
    {5, 5, 0x0000FF, 0xFFFF00},
    {6, 6, 0xFF00FF, 0x00FF00},
    {7, 7, 0x00FFFF, 0xFF0000},
    {8, 8, 0x808080, 0x7F7F7F},
    {9, 9, 0x404040, 0xBFBFBF},
    {10, 10, 0x000000, 0x353535},
    {11, 12, 0x000000, 0xFFFFFF},
    {13, 15, 0x886677, 0x4C7F99},
    {16, 16, 0x000000, 0xFFFFFF},
    {17, 17, 0x0088DD, 0x005599},
    {18, 18, 0x227700, 0x32B054},
    {19, 19, 0x0000CC, 0x2222BB},
    {20, 20, 0x932800, 0x861022},
    {21, 21, 0x978400, 0x8A6222},
    {22, 22, 0xEE4400, 0xE12222},
    {23, 33, 0x000000, 0xFFFFFF},
    {34, 34, 0x770000, 0xFFE095},
    {35, 35, 0x110055, 0xBBBBFF},
    {36, 36, 0x0000FF, 0xFFFF00},
    {37, 41, 0x000000, 0xFFFFFF},
    {42, 42, 0x88CCAA, 0x004422},
    {43, 43, 0xCCBB77, 0x442411},
    {44, 44, 0x000000, 0xFFFFFF},
    {45, 45, 0xCCBB77, 0x442411},
    {46, 46, 0xA7DFE6, 0x002937},
    {47, 47, 0x666666, 0x787878},
    {48, 48, 0x878787, 0x353535},
    {49, 51, 0x464646, 0x464646},
    {52, 52, 0x878787, 0x353535},
    {53, 53, 0x0000CC, 0x0000B2},
    {54, 54, 0xBB8899, 0x233030},
    {55, 55, 0xBBCCDD, 0x353030},
    {56, 56, 0x1478FF, 0x18317C},
    {57, 57, 0xBB8899, 0x233030},
    {58, 59, 0x000000, 0xFFFFFF},
    {60, 60, 0xFFFFE1, 0x8B3333},
    {61, 61, 0x000000, 0xFFFFFF},
    {62, 67, 0x2593FF, 0x000C2D},
    {68, 69, 0x878787, 0x353535},
    {70, 70, 0xBBCCDD, 0x353030},
    {71, 71, 0x1478FF, 0x18317C},
    {72, 72, 0xAFAFAF, 0x353535},
    {73, 73, 0xFFFFFF, 0x8B3333},
    {74, 74, 0xCCFFFF, 0x000000},
    {75, 75, 0x000000, 0x000000},
    {76, 76, 0x550000, 0x550000},
    {77, 77, 0x800000, 0x800000},
    {78, 78, 0xAA0000, 0xAA0000},
    {79, 79, 0xFF0000, 0xFF0000},
    {80, 80, 0x005500, 0x005500},
    {81, 81, 0xFF5500, 0xFF5500},
    {82, 82, 0x008000, 0x008000},
    {83, 83, 0x808000, 0x808000},
    {84, 84, 0xFF8000, 0xFF8000},
    {85, 85, 0x2C9A00, 0x2C9A00},
    {86, 86, 0x55AA00, 0x55AA00},
    {87, 87, 0xFFAA00, 0xFFAA00},
    {88, 88, 0x00DE00, 0x00DE00},
    {89, 89, 0x00FF00, 0x00FF00},
    {90, 90, 0xFFFF00, 0xFFFF00},
    {91, 91, 0xFF8020, 0xFF8020},
    {92, 92, 0x3B3333, 0x3B3333},
    {93, 93, 0x000040, 0x000040},
    {94, 94, 0x000054, 0x000054},
    {95, 95, 0x005454, 0x005454},
    {96, 96, 0x000055, 0x000055},
    {97, 97, 0x550055, 0x550055},
    {98, 98, 0xAA0055, 0xAA0055},
    {99, 99, 0xFF0055, 0xFF0055},
    {100, 100, 0x555555, 0x555555},
    {101, 101, 0xFF5555, 0xFF5555},
    {102, 102, 0x00AA55, 0x00AA55},
    {103, 103, 0x55AA52, 0x55AA55},
    {104, 104, 0x002060, 0x002060},
    {105, 105, 0x406060, 0x406060},
    {106, 106, 0x00006B, 0x00006B},
    {107, 107, 0x000080, 0x000080},
    {108, 108, 0x006080, 0x006080},
    {109, 109, 0x808080, 0x808080},
    {110, 110, 0x00FF80, 0x00FF80},
    {111, 111, 0x002984, 0x002984},
    {112, 112, 0x80A0A0, 0x80A0A0},
    {113, 113, 0xA4A0A0, 0xA4A0A0},
    {114, 114, 0x0066A1, 0x0066A1},
    {115, 115, 0xCC9900, 0xCC9900},
    {116, 116, 0xFF3333, 0xFF3333},
    {117, 117, 0x0000CC, 0x0000CC},
    {118, 118, 0x990066, 0x990066},
    {119, 119, 0xC0C0C0, 0xC0C0C0},
    {120, 120, 0xFFC0C0, 0xFFC0C0},
    {121, 121, 0xCCCCCC, 0xCCCCCC},
    {122, 122, 0x0000E8, 0x0000E8},
    {123, 123, 0xFFFBF0, 0xFFFBF0},
    {124, 124, 0xE0E8F8, 0xE0E8F8},
    {125, 125, 0x0000FF, 0x0000FF},
    {126, 126, 0x5500FF, 0x5500FF},
    {127, 127, 0xAA00FF, 0xAA00FF},
    {128, 128, 0x8020FF, 0x8020FF},
    {129, 129, 0x0055FF, 0x0055FF},
    {130, 130, 0x5555FF, 0x5555FF},
    {131, 131, 0x0060FF, 0x0060FF},
    {132, 132, 0x0080FF, 0x0080FF},
    {133, 133, 0xFF80FF, 0xFF80FF},
    {134, 134, 0xFF96FF, 0xFF96FF},
    {135, 135, 0x004AFF, 0x004AFF},
    {136, 136, 0x00AAFF, 0x00AAFF},
    {137, 137, 0x55AAFF, 0x55AAFF},
    {138, 138, 0xFFAAFF, 0xFFAAFF},
    {139, 139, 0x55B9FF, 0x55B9FF},
    {140, 140, 0x55BCFF, 0x55BCFF},
    {141, 141, 0x40C0FF, 0x40C0FF},
    {142, 142, 0xF0FBFF, 0xF0FBFF},
    {143, 143, 0x00FFFF, 0x00FFFF},
    {144, 144, 0x80FFFF, 0x80FFFF},
    {145, 145, 0xAAFFFF, 0xAAFFFF},
    {146, 146, 0xFFFFFF, 0xFFFFFF},
    {147, 147, 0x202020, 0x202020},
    {148, 148, 0xAA55FF, 0xAA55FF},
    {149, 149, 0xAA5555, 0xAA5555},
    {150, 150, 0xCCE1E1, 0x000000},
    {151, 151, 0x606361, 0x606361},
    {152, 152, 0xFF00FF, 0xFF00FF},
    {153, 153, 0xFF0000, 0xFF0000},
    {154, 154, 0x010000, 0x010000},
    {155, 155, 0xFF00FF, 0xFF00FF},
    {156, 156, 0x0000FF, 0x0000FF},
    {157, 169, 0x000000, 0x000000},
    {170, 170, 0xF8D88E, 0xF8D88E},
    {171, 171, 0xCE8D00, 0xCE8D00},
    {172, 172, 0x39CEA6, 0x39CEA6},
    {173, 173, 0x0C931D, 0x0C931D},
    {174, 174, 0xDB074F, 0x00F5FF},
    {175, 175, 0x6D031D, 0x1D25DA},
    {176, 176, 0x171A1F, 0x171A1F},
    {177, 179, 0x000000, 0x000000},
    {180, 180, 0xCDCCCE, 0xCDCCCE},
    {181, 181, 0x000000, 0x000000},
    {182, 182, 0xC8C800, 0xC8C800},
    {183, 183, 0x80C880, 0x80C880},
    {184, 184, 0xFFFFFFFF, 0xFFFFFFFF},
    {185, 185, 0xFFFFFF, 0x000000},
    {186, 186, 0xCCC89D, 0xCCC89D},
    {187, 187, 0xE1B5AA, 0xE1B5AA},
    {188, 188, 0xE4E4BC, 0xE4E4BC},
    {189, 189, 0xFFFFFF, 0x818B56},
    {190, 255, 0x000000, 0x000000},
};

struct PenRow {
    int row;
    int16_t colour, width, pattern;
};
const PenRow kFixedPens[] = {
    {0, 45, 2, 0},    {1, 49, 3, 20},   {2, 50, 3, 0},    {3, 47, 1, 0},    {4, 121, 2, 1},
    {5, 188, 1, 0},   {10, 152, 6, 0},  {11, 115, 4, 0},  {12, 116, 4, 0},  {13, 117, 4, 0},
    {14, 118, 4, 0},  {15, 4, 2, 0},    {16, 63, 2, 0},   {17, 152, 6, 0},  {20, 153, 4, 0},
    {21, 154, 4, 0},  {22, 155, 4, 0},  {23, 156, 4, 0},  {24, 118, 4, 0},  {25, 151, 13, 0},
    {26, 151, 13, 0}, {27, 151, 13, 0},
};

const int32_t kRoadGroups[12] = {2500,   5000,    10000,   20000,    50000,    100000,
                                 200000, 500000, 1000000, 5000000, 15000000, 102400000};
// Hundreds digit of the road class codes of each group.
const int kRoadHundreds[12] = {1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};

// Road pens by importance. The map compiler writes motorways as kind 66, trunk roads 65,
// primary 63, secondary 60, tertiary 59, unclassified 58, residential 57, living streets 56,
// service roads 55, motorway and trunk ramps 62 and the other ramps 61. At every scale a
// class is at least as wide as the class below it and the national roads keep their
// outline longest, so that a region's main roads stay the strongest lines on the map down
// to the coarsest scale. Per road kind 51..66: core colour, then per scale band the core
// width and the outline's total width (0: no outline).
struct RoadPen {
    int16_t colour, outlineColour;
    int8_t width[5], outer[5];  // bands: groups 0-2, 3-4, 5-6, 7-8, 9-11
};
const RoadPen kRoadPens[16] = {
    {13, 121, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 51 (not written by the compiler)
    {13, 121, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 52
    {13, 121, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 53
    {13, 121, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 54
    {13, 121, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 55 service
    {13, 121, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 56 living street
    {13, 121, {2, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 57 residential
    {14, 121, {2, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 58 unclassified
    {18, 121, {3, 2, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 59 tertiary
    {141, 19, {3, 2, 2, 1, 1}, {6, 4, 0, 0, 0}},   // 60 secondary
    {13, 121, {2, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},   // 61 ramps
    {17, 19, {3, 2, 1, 1, 1}, {0, 0, 0, 0, 0}},    // 62 motorway and trunk ramps
    {17, 19, {4, 3, 2, 2, 1}, {8, 6, 4, 0, 0}},    // 63 primary
    {17, 19, {4, 3, 2, 2, 1}, {8, 6, 4, 0, 0}},    // 64 (not written by the compiler)
    {45, 20, {5, 4, 3, 2, 1}, {9, 7, 5, 4, 0}},    // 65 trunk
    {17, 78, {5, 4, 3, 2, 2}, {9, 7, 6, 4, 0}},    // 66 motorway
};

int RoadBand(int g) { return g <= 2 ? 0 : g <= 4 ? 1 : g <= 6 ? 2 : g <= 8 ? 3 : 4; }

struct FixedRecord {
    int32_t code;
    int16_t mainPen, secondPen, outlineFlag, outlinePen;
};
const FixedRecord kFixedRecords[21] = {
    {1, 0, 0, 0, -1},       {2, 1, 1, 0, -1},       {3, 2, 2, 0, -1},       {4, 3, 3, 3, -1},
    {5, 4, 4, 4, -1},       {10001, 10, 10, 0, -1}, {10002, 11, 11, 0, -1}, {10003, 12, 12, 0, -1},
    {10004, 13, 13, 0, -1}, {10005, 14, 14, 0, -1}, {10006, 15, 15, 0, -1}, {10007, 16, 16, 0, -1},
    {10008, 17, 17, 0, -1}, {10011, 20, 20, 0, -1}, {10012, 21, 21, 0, -1}, {10013, 22, 22, 0, -1},
    {10014, 23, 23, 0, -1}, {10019, 5, 5, 0, -1},   {10016, 25, 25, 0, -1}, {10017, 26, 26, 0, -1},
    {10018, 27, 27, 0, -1},
};

const int16_t kFills[14][3] = {{46, 0, 1}, {43, 0, 1}, {42, 0, 1}, {42, 0, 1}, {48, 0, 1},
                               {42, 0, 1}, {43, 0, 1}, {48, 0, 1}, {48, 0, 1}, {52, 0, 1},
                               {55, 0, 1}, {185, 0, 1}, {186, 0, 1}, {187, 187, 1}};

struct TextRow {
    int row;
    int16_t size, colour, halo;
};
const TextRow kTexts[] = {{0, 1, 181, 182}, {1, 2, 183, -1}, {2, 1, 26, -1},
                          {3, 1, 189, -1},  {10, 1, 26, -1}, {11, 1, 27, -1}};

const int32_t kSpecials[13][2] = {{1, 0}, {2, 1},  {3, 2},   {4, 3},     {5, 4},    {6, 5},  {7, 6},
                                  {8, 7}, {9, 8}, {10, 9}, {11, 10}, {20001, 11}, {20002, 12}};
const int32_t kTextRules[6][2] = {{71, 10}, {72, 11}, {0, 2}, {5000, 0}, {5001, 1}, {5002, 3}};

// The large screens park the built-in 12, 14 and 16 pixel fonts and load the 24 pixel one in
// their place: there every text takes the 24 pixel size, as the style files written for those
// screens do, since a label in a size without a loaded font is never drawn.
bool OnlyLargeFontsLoaded()
{
    const GfxPort* port = qdx_gfx_Port();
    if (!port || !port->fonts.prf[0].present) return false;
    for (const uint8_t* block : port->fonts.builtin)
        if (block) return false;
    return true;
}

}  // namespace

void qdx_md_LoadDefaultSymbolStyles()
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return;
    MapStyleTables* s = &mv->styles;
    std::memset(s->dayColours, 0, sizeof(s->dayColours));
    std::memset(s->nightColours, 0, sizeof(s->nightColours));
    std::memset(s->pens, 0, sizeof(s->pens));
    std::memset(s->fills, 0, sizeof(s->fills));
    std::memset(s->texts, 0, sizeof(s->texts));
    for (const ColourRange& r : kColourRanges)
        for (int i = r.first; i <= r.last; i++) {
            s->dayColours[i] = r.day;
            s->nightColours[i] = r.night;
        }
    for (int i = 0; i < 28; i++) s->pens[i] = PenStyle{0, 0, 0, -1};
    for (const PenRow& p : kFixedPens) s->pens[p.row] = PenStyle{p.colour, p.width, p.pattern, -1};
    for (int g = 0; g < 12; g++)
        for (int k = 0; k < 16; k++) {
            const RoadPen& rp = kRoadPens[k];
            const int b = RoadBand(g);
            PenStyle main{rp.colour, rp.width[b], 0, -1};
            s->pens[32 + 16 * g + k] = main;
            s->pens[224 + 16 * g + k] = main;
            s->pens[416 + 16 * g + k] = rp.outer[b] ? PenStyle{rp.outlineColour, rp.outer[b], 0, -1} : main;
        }
    for (int i = 0; i < 14; i++) s->fills[i] = FillStyle{kFills[i][0], kFills[i][1], kFills[i][2], 0, -1};
    const bool large = OnlyLargeFontsLoaded();
    for (const TextRow& t : kTexts) s->texts[t.row] = TextStyle{large ? int16_t(10) : t.size, t.colour, t.halo, -1};
}

void qdx_md_LoadDefaultRenderStyles()
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return;
    MapStyleTables* s = &mv->styles;
    std::memset(s->records, 0, sizeof(s->records));
    std::memset(s->specials, 0, sizeof(s->specials));
    std::memset(s->textRules, 0, sizeof(s->textRules));
    int n = 0;
    for (const FixedRecord& r : kFixedRecords)
        s->records[n++] = RenderRecord{r.code, 0, r.mainPen, r.secondPen, r.outlineFlag, r.outlinePen};
    for (int g = 0; g < 12; g++)
        for (int k = 0; k < 16; k++) {
            int kind = 51 + k;
            bool outlined = kRoadPens[k].outer[RoadBand(g)] != 0;
            RenderRecord r{};
            r.classCode = 100 * kRoadHundreds[g] + kind;
            r.groupCode = kRoadGroups[g];
            r.mainPen = (int16_t)(32 + 16 * g + k);
            r.secondPen = (int16_t)(224 + 16 * g + k);
            r.outlineFlag = outlined ? 1 : 0;
            r.outlinePen = outlined ? (int16_t)(416 + 16 * g + k) : (int16_t)-1;
            s->records[n++] = r;
        }
    s->recordCount = (int16_t)n;
    for (int i = 0; i < 13; i++) s->specials[i] = SpecialStyle{kSpecials[i][0], (int16_t)kSpecials[i][1], 0};
    s->specialCount = 13;
    for (int i = 0; i < 6; i++) s->textRules[i] = TextStyleRule{kTextRules[i][0], (int16_t)kTextRules[i][1], 0};
    s->textRuleCount = 6;
}
