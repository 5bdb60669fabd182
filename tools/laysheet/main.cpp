// qdx-laysheet: draws one screen's layout for one set as a PNG: every button slot with its
// picture (as the resource builder draws it), framed, with its slot number, and the areas
// the screen draws or tests framed in another colour. The picture sizes come from the
// resource builder's table, so the sheet shows what the built containers will give.
//   qdx-laysheet [--pictures FILE] [--skin N] [--mirror] SET SCREEN OUT.png
//   qdx-laysheet --list
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/surface_png.h"
#include "tools/common/tool_options.h"
#include "tools/laysheet/laysheet.h"

namespace {

// A picture pixel of exactly this value is skipped when pictures are copied, so the ground or an
// area already drawn there stays visible.
constexpr uint16_t KEY = 0x001F;  // the resource builder's transparent colour

// Packs 8-bit channels into 5-6-5 bits by dropping the low bits: rgb(200, 0, 0) gives 200 >> 3 =
// 25, and 25 << 11 = 0xC800. Nothing is clamped, so each channel must be 0..255.
uint16_t rgb(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// Pixels lie row by row. put() checks against w and h, not the size of px, so px must hold w * h
// pixels before anything is drawn.
struct Canvas {
    int w, h;
    std::vector<uint16_t> px;
    // Drops points off the canvas, so an item reaching past the right edge is cut there instead of
    // running on into the next row.
    void put(int x, int y, uint16_t c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    }
    // The frame lies inside the rectangle: x = 10 with fw = 5 paints columns 10 to 14.
    void frame(int x, int y, int fw, int fh, uint16_t c)
    {
        for (int i = 0; i < fw; i++) put(x + i, y, c), put(x + i, y + fh - 1, c);
        for (int j = 0; j < fh; j++) put(x, y + j, c), put(x + fw - 1, y + j, c);
    }
};

// 3x5 digits, one row of three bits per line, drawn twice the size.
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Draws n in red on a white plate so it reads over any picture. n must not be negative: each
// character indexes kDigits, and a minus sign has no entry there.
void number(Canvas& c, int x, int y, int n)
{
    std::string s = std::to_string(n);
    // Each digit takes an 8 pixel cell (6 drawn, 2 of gap) after a 2 pixel margin, so 12 gets a
    // plate 18 wide. The height of 14 is five doubled rows with 2 pixels above and below.
    int bw = int(s.size()) * 8 + 2;
    for (int j = 0; j < 14; j++)
        for (int i = 0; i < bw; i++) c.put(x + i, y + j, rgb(255, 255, 255));
    for (size_t k = 0; k < s.size(); k++) {
        const uint8_t* g = kDigits[s[k] - '0'];
        // The highest of a row's three bits is the left column, hence 4 >> col.
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (g[row] & (4 >> col))
                    for (int dy = 0; dy < 2; dy++)
                        for (int dx = 0; dx < 2; dx++)
                            c.put(x + 2 + int(k) * 8 + col * 2 + dx, y + 2 + row * 2 + dy, rgb(200, 0, 0));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs("usage: qdx-laysheet [--pictures FILE] [--skin N] [--mirror] SET SCREEN OUT.png\n"
                   "       qdx-laysheet --list\n"
                   "Draws a screen's button slots and areas of one layout set into a PNG.\n"
                   "  --pictures FILE  the resource builder's picture table (default data/resbuild/pictures.txt)\n"
                   "  --skin N         skin whose look the pictures take, 1..9 (default 1)\n"
                   "  --mirror         run the set with the text entry mirrored\n"
                   "  --list           the screens and sets this tool knows\n"
                   "  SET              a layout set such as 800x480 (required)\n"
                   "  SCREEN           a screen name from --list (required)\n"
                   "  OUT.png          the sheet to write (required)\n"
                   "  --help           this text\n",
                   stdout);
        return 0;
    }
    std::string pictures = "data/resbuild/pictures.txt";
    long long skin = 1;
    bool mirror = false;
    std::vector<const char*> args;
    // Options may stand before, between or after the three plain arguments. --list answers as soon
    // as it is reached, without looking at the words after it.
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--list") == 0) {
            for (int k = 0; k < kSheetScreenCount; k++) std::printf("%s\n", kSheetScreens[k].name);
            for (int k = 0; k < LAYOUT_SET_COUNT; k++) std::printf("%s%s", k ? " " : "sets: ", kLayoutSets[k].name);
            std::printf("\n");
            return 0;
        } else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
            pictures = argv[++i];
        } else if (std::strcmp(argv[i], "--skin") == 0 && i + 1 < argc) {
            // ++i has already moved on to the value, so argv[i] in the error is the rejected
            // value, not the option.
            if (!qdx_tools_Number(argv[++i], 1, 9, &skin)) return qdx_tools_BadValue("qdx-laysheet", "--skin", argv[i], "1..9");
        } else if (std::strcmp(argv[i], "--mirror") == 0) {
            mirror = true;
        } else if (qdx_tools_IsOptionWord(argv[i])) {
            // --pictures or --skin as the last word fails its i + 1 < argc test and ends up here
            // too, hence the list of options that take a value.
            return qdx_tools_NoValue("qdx-laysheet", argv[i], {"--pictures", "--skin"});
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.size() != 3) return qdx_tools_Fail("qdx-laysheet", "expected SET SCREEN OUT.png");
    LayoutSetId set = LAYOUT_SET_NONE;
    for (int k = 0; k < LAYOUT_SET_COUNT; k++)
        if (std::strcmp(kLayoutSets[k].name, args[0]) == 0) set = LayoutSetId(k);
    if (set == LAYOUT_SET_NONE) return qdx_tools_BadValue("qdx-laysheet", "SET", args[0], "a set from --list");
    const SheetScreen* screen = qdx_sheet_FindScreen(args[1]);
    if (!screen) return qdx_tools_BadValue("qdx-laysheet", "SCREEN", args[1], "a screen from --list");
    PictureTable table;
    std::string error;
    if (!qdx_res_ReadPictureTable(pictures, &table, &error)) return qdx_tools_Fail("qdx-laysheet", error.c_str());

    // Picture sizes, colours and the mirror flag go into the shared layout sources before the set
    // is run, because the run works from them. The rectangles are then read from the set last run,
    // so this order must hold.
    qdx_sheet_LoadPictureSizes(table, set);
    qdx_res_SkinColours(int(skin), qdx_lay_Sources()->colours);
    qdx_lay_Sources()->mirrorTextEntry = mirror ? 1 : 0;
    qdx_lay_RunSet(set);
    LayoutTableError e = qdx_lay_LastTableError();
    if (e.result != LAYOUT_TABLE_OK) {
        std::fprintf(stderr, "qdx-laysheet: layout table line %d: error %d\n", e.line, e.result);
        return 1;
    }
    std::vector<SheetRect> rects;
    if (!qdx_sheet_ScreenRects(*screen, set, &rects, &error)) return qdx_tools_Fail("qdx-laysheet", error.c_str());

    Canvas c = {kLayoutSets[set].width, kLayoutSets[set].height, {}};
    c.px.assign(size_t(c.w) * c.h, rgb(196, 214, 180));  // a map-like ground
    for (int y = 0; y < c.h; y += 40)
        for (int x = 0; x < c.w; x++) c.put(x, y, rgb(170, 190, 160));
    // Areas first, buttons over them, numbers last so none hides another's.
    for (int pass = 0; pass < 2; pass++)
        for (const SheetRect& r : rects) {
            // Pass 0 lets only areas through and pass 1 only the rest: a button is skipped in pass
            // 0 (true != false) and drawn in pass 1 (false != false).
            if ((pass == 0) != ((r.flags & SHEET_AREA) != 0)) continue;
            if (r.picture >= 0) {
                const SkinPicture& p = qdx_lay_Sources()->pictures[r.picture];
                if (p.width > 0 && p.height > 0) {
                    // The picture is drawn at its own size, not at r.w by r.h, so a difference
                    // between the two shows against the frame.
                    std::vector<uint16_t> pix(size_t(p.width) * p.height);
                    qdx_res_DrawPicture(table, r.picture, int(skin), p.width, p.height, pix.data());
                    for (int y = 0; y < p.height; y++)
                        for (int x = 0; x < p.width; x++)
                            if (pix[size_t(y) * p.width + x] != KEY) c.put(r.x + x, r.y + y, pix[size_t(y) * p.width + x]);
                }
            }
            // The area test comes first, so an area that is also marked inactive or alternative is
            // still framed in blue.
            uint16_t colour = (r.flags & SHEET_AREA) ? rgb(0, 60, 220)
                              : (r.flags & (SHEET_INACTIVE | SHEET_ALTERNATIVE)) ? rgb(230, 140, 0)
                                                                               : rgb(220, 0, 0);
            // Framed after its picture, which would otherwise cover the lines.
            c.frame(r.x, r.y, r.w, r.h, colour);
        }
    // Areas with slot -1 get no number. The offset of 1 keeps the frame's top and left lines
    // visible.
    for (const SheetRect& r : rects)
        if (r.slot >= 0) number(c, r.x + 1, r.y + 1, r.slot);
    // A row is c.w * 2 bytes, two per pixel: 1600 for a width of 800. The view points into c.px,
    // which must stay unchanged until the PNG is written.
    RasterView v = {c.w, c.h, c.w * 2, c.px.data()};
    if (!qdx_tools_WriteSurfacePng(args[2], &v)) return qdx_tools_Fail("qdx-laysheet", "cannot write the PNG");
    std::printf("%s: %s %s, %zu items\n", args[2], kLayoutSets[set].name, screen->name, rects.size());
    for (const SheetRect& r : rects)
        std::printf("  %3d  %4d,%4d  %4dx%-4d picture %d%s\n", r.slot, r.x, r.y, r.w, r.h, r.picture,
                    (r.flags & SHEET_AREA) ? " (area)" : (r.flags & SHEET_INACTIVE) ? " (inactive)"
                                                     : (r.flags & SHEET_ALTERNATIVE) ? " (alternative)" : "");
    return 0;
}
