// Draws one test card on each of the five drawing surfaces and saves each as a PNG:
// lines of several widths, polygons (convex, concave, self-touching, pattern-filled),
// bordered rectangles, thick roads with outlines, round joins and one-way arrows, pictures
// put down with alpha, soft colour keys and a drop shadow, Chinese text in every size code
// and rotated TrueType text. Surface 0 is drawn the way the window is; surface 1 (twice the
// screen) carries a second card in its lower right quarter.
//
// Usage: qdx-testcard --fonts DIR --out DIR [--ttf FONT] [--size WxH]
#include "tools/common/tool_options.h"
#include "gfx/gfx.h"
#include "platform/qdx_plat.h"
#include "tools/common/surface_png.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text calls in Card receive only data() and no length, so the end of the text has to be found
// from its content. The vector starts as 256 zero units, far more than the 12 units of the Chinese
// address, so zeros follow the text, and they must stay when the size is changed.
std::vector<uint16_t> Wide(const char* utf8)
{
    std::vector<uint16_t> w(256);
    qdx_gfx_Utf8ToUtf16(utf8, (int)w.size(), w.data());
    return w;
}

// A 48 x 48 picture: a shaded disc with a white ring on the pictures' blue key.
std::vector<uint16_t> Picture()
{
    // Every pixel starts as full blue in 5-6-5 bits, the value the blits in Card name as key
    // 0xFF0000. Pixels the disc and ring don't reach keep it and so count as background.
    std::vector<uint16_t> img(48 * 48, 0x001F);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // 23.5 is the middle of the pixel range 0..47, which keeps the disc symmetric.
            double d = std::hypot(x - 23.5, y - 23.5);
            // The shading stays inside its bit fields without clamping: at the centre d is about
            // 0.7, giving red 31 and green 61, and just below 18 it gives red 14 and green 27.
            // Blue is fixed at 4, so no disc pixel can equal the key.
            if (d < 18) img[y * 48 + x] = (uint16_t)((31 - (int)d) << 11 | (int)(63 - d * 2) << 5 | 4);
            else if (d < 22) img[y * 48 + x] = 0xFFFF;
        }
    return img;
}

// Draws one whole card with its top left corner at (ox, oy) of surface id. Pen and brush are set
// per surface and stay in force for the drawing calls after them, so each SetPenBrush has to stay
// in front of its shape. The map state is shared by all cards; its surface, size, clip and pens
// are therefore set again here, while lineMode is left as main chose it.
void Card(int id, int ox, int oy, MapRasterState* map, const uint32_t* palette)
{
    // Lines of widths 1..9 and a fan of single-pixel lines.
    for (int w = 1; w <= 9; ++w) {
        qdx_gfx_SetPenBrush(0x202020, 0xFFFFFF, w, id);
        qdx_gfx_DrawPolyline(ox + 20, oy + 20 + 14 * w, ox + 220, oy + 40 + 14 * w, id);
    }
    qdx_gfx_SetPenBrush(0x0000C0, 0xFFFFFF, 1, id);
    for (int a = 0; a <= 90; a += 10) {
        double r = a * 3.14159265359 / 180;
        // The fan has ten lines of length 120 from one point, turning from horizontal at 0 degrees
        // to vertical at 90.
        qdx_gfx_DrawPolyline(ox + 240, oy + 20, ox + 240 + (int)(120 * std::cos(r)), oy + 20 + (int)(120 * std::sin(r)), id);
    }
    // Rectangles: pen widths 1, 3 and 9 (drawn as 7).
    qdx_gfx_DrawRect(ox + 380, oy + 20, ox + 460, oy + 80, 1, 0x000000, 0x80FFFF, id);
    qdx_gfx_DrawRect(ox + 470, oy + 20, ox + 550, oy + 80, 3, 0x800000, 0xFFC080, id);
    qdx_gfx_DrawRect(ox + 560, oy + 20, ox + 640, oy + 80, 9, 0x008000, 0xC0FFC0, id);
    // Polygons: convex, concave (a star), self-touching (two squares sharing a corner).
    GfxPoint hex[6];
    for (int i = 0; i < 6; ++i)
        hex[i] = {ox + 60 + (int)(40 * std::cos(i * 3.14159265359 / 3)), oy + 220 + (int)(40 * std::sin(i * 3.14159265359 / 3))};
    qdx_gfx_SetPenBrush(0x000080, 0x4080FF, 2, id);
    qdx_gfx_DrawPolygon(hex, 6, id);
    GfxPoint star[10];
    for (int i = 0; i < 10; ++i) {
        // Odd corners lie on radius 18 and even ones on 45, 36 degrees apart. The quarter turn
        // taken off makes the first corner a tip pointing up: i = 0 gives (ox + 170, oy + 175).
        double r = i % 2 ? 18 : 45, a = i * 3.14159265359 / 5 - 3.14159265359 / 2;
        star[i] = {ox + 170 + (int)(r * std::cos(a)), oy + 220 + (int)(r * std::sin(a))};
    }
    qdx_gfx_SetPenBrush(0x004000, 0x40C040, 1, id);
    qdx_gfx_DrawPolygon(star, 10, id);
    // The shared corner (ox + 270, oy + 220) is visited twice, as third and seventh point, which
    // makes this one outline touch itself rather than two polygons.
    GfxPoint touch[8] = {{ox + 230, oy + 180}, {ox + 270, oy + 180}, {ox + 270, oy + 220}, {ox + 310, oy + 220},
                         {ox + 310, oy + 260}, {ox + 270, oy + 260}, {ox + 270, oy + 220}, {ox + 230, oy + 220}};
    qdx_gfx_SetPenBrush(0x400040, 0xC040C0, 1, id);
    qdx_gfx_DrawPolygon(touch, 8, id);
    uint16_t pattern[8 * 8];
    // Diagonal stripes two pixels wide: in the first row i = 0 and 1 give 0x8410, 2 and 3 give
    // 0xFE60, 4 and 5 give 0x8410 again. The period of 4 divides the tile size of 8, so the
    // stripes run on across tile borders.
    for (int i = 0; i < 64; ++i) pattern[i] = ((i / 8 + i % 8) / 2) % 2 ? 0xFE60 : 0x8410;
    GfxPoint tri[3] = {{ox + 340, oy + 260}, {ox + 400, oy + 170}, {ox + 460, oy + 260}};
    qdx_gfx_SetPenBrush(0x000000, 0xFFFFFF, 1, id);
    qdx_gfx_FillPolygonRaster(tri, 3, 8, 8, pattern, id);

    // Roads: an area, then three roads with outlines, a joint, and one-way arrows.
    map->surfaceId = id;
    // The size comes from the surface's own record because surface 1 is larger than the others.
    // The clip rectangle below reads frameWidth and frameHeight, so this call goes first.
    qdx_gfx_SetMapRasterSize(map, qdx_gfx_SurfaceRecord(id)->width, qdx_gfx_SurfaceRecord(id)->height);
    qdx_gfx_SetMapClipRect(map, 0, 0, map->frameWidth, map->frameHeight);
    qdx_gfx_SetMapAreaColours(map, id, 0xB0E0B0, 0xB0E0B0, 1);
    GfxPoint park[4] = {{ox + 480, oy + 110}, {ox + 780, oy + 110}, {ox + 780, oy + 290}, {ox + 480, oy + 290}};
    qdx_gfx_DrawPolygon(park, 4, id);
    const GfxPoint road1[] = {{ox + 490, oy + 270}, {ox + 560, oy + 150}, {ox + 680, oy + 150}, {ox + 770, oy + 260}};
    const GfxPoint road2[] = {{ox + 500, oy + 130}, {ox + 760, oy + 280}};
    const GfxPoint road3[] = {{ox + 490, oy + 200}, {ox + 770, oy + 200}};
    // In each of the three map pens the last number is the second plus twice the outline number
    // before it: 11 + 2 * 2 = 15 here, then 7 + 4 = 11 and 9 + 4 = 13. Change them together.
    qdx_gfx_SetMapPen(map, 1, 11, 0, 2, 15);
    qdx_gfx_DrawMapPolyline(map, id, road1, 4, 0);
    qdx_gfx_SetMapPen(map, 3, 7, 0, 2, 11);
    qdx_gfx_DrawMapPolyline(map, id, road2, 2, 0);
    qdx_gfx_SetPenBrush(0x404040, 0x404040, 1, id);  // the arrows are solid
    qdx_gfx_SetMapPen(map, 4, 9, 0, 2, 13);
    // The final 1 asks for the one-way arrows; the two roads above pass 0.
    qdx_gfx_DrawMapPolyline(map, id, road3, 2, 1);
    (void)palette;

    // Pictures: plain, 50 % alpha, soft key edges, with drop shadow.
    static const std::vector<uint16_t> pic = Picture();
    qdx_gfx_FillSurface(0, 0, 0, -1);
    qdx_gfx_DrawRect(ox + 20, oy + 300, ox + 420, oy + 370, 1, 0x808080, 0xE0E0E0, id);
    qdx_gfx_BlitAlpha(ox + 30, oy + 310, 48, 48, pic.data(), 0xFF0000, id, 100);
    qdx_gfx_BlitAlpha(ox + 110, oy + 310, 48, 48, pic.data(), 0xFF0000, id, 50);
    qdx_gfx_BlitKeyed(ox + 190, oy + 310, 48, 48, pic.data(), 0xFF0000, id);
    qdx_gfx_BlitKeyedAlpha(ox + 270, oy + 310, 48, 48, pic.data(), 0xFF0000, id, 70);
    // The shadow goes down first and the picture on the same spot after it, so that the picture
    // covers the part of the shadow beneath it.
    qdx_gfx_DrawDropShadow(ox + 350, oy + 310, 48, 48, pic.data(), 0xFF0000, id, 80, 5, 4);
    qdx_gfx_BlitAlpha(ox + 350, oy + 310, 48, 48, pic.data(), 0xFF0000, id, 100);

    // Text in every size code, then rotated TrueType text.
    const std::vector<uint16_t> text = Wide("北京市朝阳区建国路88号");
    const int sizes[6] = {1, 2, 3, 10, 20, 30};
    int y = oy + 380;
    for (int k = 0; k < 3; ++k) {
        qdx_gfx_DrawText(ox + 20 + 190 * k, y, text.data(), 0x000000, -1, sizes[k], id);
    }
    qdx_gfx_DrawText(ox + 20, y + 20, text.data(), 0x000000, -1, 10, id);
    // This text alone passes a background colour, 0x804000; the other DrawText calls pass -1 in
    // that place.
    qdx_gfx_DrawText(ox + 300, y + 20, text.data(), 0xFFFFFF, 0x804000, 20, id);
    qdx_gfx_DrawText(ox + 20, y + 50, text.data(), 0x0000A0, -1, 30, id);
    const std::vector<uint16_t> tt = Wide("北京市朝阳区 TrueType");
    // The number before the surface id is the rotation, 0, 30 and 90 in the three calls. They use
    // the font image that main hands over before the first card.
    qdx_gfx_TtDrawTextRotated(ox + 560, oy + 440, tt.data(), 0, 0x800000, 0, 130, 0, id);
    qdx_gfx_TtDrawTextRotated(ox + 600, oy + 420, tt.data(), 0, 0x008000, 0, 110, 30, id);
    qdx_gfx_TtDrawTextRotated(ox + 780, oy + 470, tt.data(), 0, 0x000080, 0, 100, 90, id);
}

}  // namespace

int main(int argc, char** argv)
{
    static const char* const HELP =
        "usage: qdx-testcard --fonts DIR [options]\n"
        "Draws a test card of the program's fonts into PNG files.\n"
        "  --fonts DIR   folder with the font files (QDXFONT.BIN, .PRF, .PCH) (required)\n"
        "  --out DIR     folder for the pictures [.]\n"
        "  --ttf FONT    TrueType font for the anti-aliased rows [/usr/share/fonts/truetype/wqy/wqy-microhei.ttc]\n"
        "  --size WxH    card size, at least 320x240 [800x480]\n"
        "  --help        this text\n";
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    std::string fonts, out = ".", ttf = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    int W = 800, H = 480;
    // Apart from the help request every option takes a value, so the loop moves in pairs. A last
    // argument without a partner is reported as lacking its value before its name is looked at.
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        if (i + 1 >= argc) return qdx_tools_NoValue("qdx-testcard", a, {"--fonts", "--out", "--ttf", "--size"});
        const char* v = argv[i + 1];
        char tail = 0;
        if (a == "--fonts") fonts = v;
        else if (a == "--out") out = v;
        else if (a == "--ttf") ttf = v;
        else if (a == "--size") {
            // The extra %c catches trailing text: "800x480" converts two items and passes,
            // "800x480p" converts three and is refused.
            if (std::sscanf(v, "%dx%d%c", &W, &H, &tail) != 2 || W < 320 || H < 240 || W > 4096 || H > 4096)
                return qdx_tools_BadValue("qdx-testcard", a, v, "WxH, at least 320x240");
        } else
            return qdx_tools_Fail("qdx-testcard", "unknown option '" + a + "'");
    }
    if (fonts.empty()) return qdx_tools_Fail("qdx-testcard", "--fonts DIR is required");
    // The port has to outlive all drawing. It is declared before the font image and the map state,
    // so it is destroyed after them, and it is detached before main returns.
    std::unique_ptr<GfxPort> port(new GfxPort());
    qdx_gfx_AttachPort(port.get());
    qdx_plat_SetFileRoot(fonts.c_str());
    qdx_gfx_SetScreen(W, H, nullptr);
    int rc = qdx_gfx_PortInit();
    // A failed font setup is only reported; the run goes on and the shapes are still drawn.
    if (rc != 0) std::fprintf(stderr, "qdx-testcard: built-in font: result %d\n", rc);
    std::vector<uint8_t> ttImage;
    if (FILE* f = std::fopen(ttf.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        ttImage.resize((size_t)std::ftell(f));
        std::fseek(f, 0, SEEK_SET);
        // A short read empties the image, so a partly read font is never handed on. A file that
        // can't be opened leaves it empty as well, and neither case stops the run.
        if (std::fread(ttImage.data(), 1, ttImage.size(), f) != ttImage.size()) ttImage.clear();
        std::fclose(f);
    }
    // Only pointer and size are passed; ttImage lives until main returns, past PortShutdown, so
    // the bytes stay valid for as long as they may be read.
    if (!ttImage.empty()) qdx_gfx_TtSetFontImage(ttImage.data(), ttImage.size());

    static const uint32_t palette[5] = {0x000000, 0x40A0FF, 0x305080, 0x80F0FF, 0xFFFFFF};
    std::unique_ptr<MapRasterState> map(new MapRasterState());
    map->palette = palette;
    // Must equal the number of entries in the palette array, as the state holds just a pointer to
    // it.
    map->paletteCount = 5;
    qdx_gfx_MapRasterInit(map.get());
    const uint8_t bg[5][3] = {{255, 255, 255}, {245, 240, 230}, {255, 255, 240}, {235, 245, 255}, {250, 235, 245}};
    bool ok = true;
    for (int id = 0; id < 5; ++id) {
        qdx_gfx_FillSurface(bg[id][0], bg[id][1], bg[id][2], id);
        // Surfaces 0 to 2 use line mode 0, surface 3 mode 1 and surface 4 mode 2. The one state
        // serves all cards, so the mode is set anew for each surface.
        map->lineMode = id == 4 ? 2 : (id == 3 ? 1 : 0);
        Card(id, 0, 0, map.get(), palette);
        // Shifting by the card size moves everything into the lower right quarter: at 800x480 the
        // park's corner (480, 110) lands on (1280, 590).
        if (id == 1) Card(id, W, H, map.get(), palette);
        std::string path = out + "/surface" + std::to_string(id) + ".png";
        if (!qdx_tools_WriteSurfacePng(path.c_str(), qdx_gfx_SurfaceRecord(id))) {
            std::fprintf(stderr, "qdx-testcard: cannot write %s\n", path.c_str());
            // A failed write is remembered for the exit code, and the remaining surfaces are still
            // drawn and saved.
            ok = false;
        }
    }
    qdx_gfx_PortShutdown();
    qdx_gfx_AttachPort(nullptr);
    return ok ? 0 : 1;
}
