// qdx-ressheet: loads the layout container of a screen size through the program's own
// resource loader and draws its pictures onto a drawing surface as a contact sheet, saved
// as PNG, so that what the loader decodes can be looked at.
//   qdx-ressheet DATA_FOLDER WIDTHxHEIGHT SKIN OUT.png
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/tool_options.h"
#include "core/hmi_resources.h"
#include "core/hmi_texts.h"
#include "gfx/gfx.h"
#include "platform/qdx_plat.h"
#include "tools/common/surface_png.h"

// The order of the calls matters: the file root and screen class are set before the layout is
// loaded, the layout's answer on orientation fixes the sheet's size, and the drawing port has that
// size before it starts.
int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs("usage: qdx-ressheet DATA_FOLDER WIDTHxHEIGHT SKIN OUT.png\n"
                   "Draws every picture of one skin of a screen size's layout container onto a sheet.\n"
                   "  DATA_FOLDER     the program folder (required)\n"
                   "  WIDTHxHEIGHT    the screen size whose container is read (required)\n"
                   "  SKIN            skin number, 1..9 (required)\n"
                   "  OUT.png         the sheet to write (required)\n"
                   "  --help          this text\n",
                   stdout);
        return 0;
    }
    // The helper's result indexes argv, and 0 stands for no option word, which is free because
    // argv[0] is the program itself.
    if (int at = qdx_tools_FirstOptionWord(argc, argv))
        return qdx_tools_Fail("qdx-ressheet", std::string("unknown option '") + argv[at] + "'");
    if (argc != 5) return qdx_tools_Fail("qdx-ressheet", "expected DATA_FOLDER WIDTHxHEIGHT SKIN OUT.png");
    int w = 0, h = 0;
    char tail = 0;
    long long skinNumber = 0;
    // The extra %c catches trailing characters: "800x480" fills two fields and passes, "800x480p"
    // fills three and is refused, and "800x" fills only one.
    if (std::sscanf(argv[2], "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1)
        return qdx_tools_BadValue("qdx-ressheet", "WIDTHxHEIGHT", argv[2], "a screen size such as 800x480");
    if (!qdx_tools_Number(argv[3], 1, 9, &skinNumber)) return qdx_tools_BadValue("qdx-ressheet", "SKIN", argv[3], "1..9");
    int skin = (int)skinNumber;
    qdx_plat_SetFileRoot(argv[1]);
    qdx_hmi_InitMessageTexts();
    static ResourceState rs;
    rs.dataFolder[0] = 0;  // paths start with "\\": the file root is the data folder
    rs.forcedOrientation = -1;
    qdx_hmi_ComputeScreenClass(&rs, w, h);
    qdx_hmi_LoadColourSchemes(&rs, "");
    bool portrait = false;
    const char* fail = nullptr;
    if (qdx_hmi_LoadStartupLayout(&rs, skin, 0, &portrait, &fail) != 0) {
        std::fprintf(stderr, "%s\n", fail);
        return 1;
    }
    static GfxPort port;
    qdx_gfx_AttachPort(&port);
    // The sheet follows the layout's orientation, not the order the sides were typed in: 480x800
    // with a landscape layout gives a sheet of 800 by 480.
    int sw = portrait ? std::min(w, h) : std::max(w, h), sh = portrait ? std::max(w, h) : std::min(w, h);
    qdx_gfx_SetScreen(sw, sh, nullptr);
    qdx_gfx_PortInit();
    const int surface = 2;
    const SkinPicture* pics = qdx_lay_Sources()->pictures;
    // Background, bottom bar, then rows of pictures left to right.
    qdx_hmi_DrawResourceImage(&rs, 0, 0, pics[1300].width, pics[1300].height, &pics[1300], -1, surface, false);
    // Placed by its own height, so that its lower edge meets the sheet's bottom. The rows drawn
    // later go over both backdrops.
    qdx_hmi_DrawResourceImage(&rs, 0, sh - pics[391].height, pics[391].width, pics[391].height, &pics[391], -1, surface, false);
    // Indexes into the layout's picture table, drawn in the order written here.
    const int order[] = {1004, 1005, 1006, 1007, 484, 485, 486, 487, 293, 294, 295, 296, 836, 837, 838, 10, 11, 12, 13,
                         218, 219, 220, 221, 222, 223, 224, 225, 247, 248, 249, 1284, 1285, 1287, 1288, 1289, 1290, 1291, 0, 1, 2, 3,
                         4, 5, 6, 7, 8, 9, 150, 1904, 2021, 2024, 2027, 1012, 1013, 1014, 546, 547};
    int x = 4, y = 4, rowH = 0;
    for (int i : order) {
        const SkinPicture& p = pics[i];
        // An entry without a width is passed over before the position moves, so it leaves no gap
        // in the row.
        if (p.width <= 0) continue;
        // A picture that would cross the right edge starts a new row below the tallest one of the
        // row just ended. On a sheet 800 wide, a picture of 120 at x 700 would reach 820, so it
        // goes to x 4.
        if (x + p.width > sw) {
            x = 4;
            y += rowH + 4;
            rowH = 0;
        }
        qdx_hmi_DrawResourceImage(&rs, x, y, p.width, p.height, &p, 0xFF0000, surface, false);
        x += p.width + 4;
        rowH = std::max<int>(rowH, p.height);
    }
    // The surface is saved while the port is still running. The outcome is kept instead of
    // returned at once, so that the port and the layout are closed after a failed write too.
    int rc = qdx_tools_WriteSurfacePng(argv[4], qdx_gfx_SurfaceRecord(surface)) ? 0 : -1;
    qdx_gfx_PortShutdown();
    qdx_hmi_CloseLayoutResource(&rs);
    std::printf("%s: %dx%d skin %d, %s\n", argv[4], sw, sh, skin, rc == 0 ? "written" : "not written");
    return rc == 0 ? 0 : 1;
}
