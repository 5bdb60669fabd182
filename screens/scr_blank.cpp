// The blank screen: a skeleton to copy when a screen of the table gets its handlers. It is
// built with the program so that it keeps compiling, but it is not in the program's table
// (scr_list.cpp); a copy takes its screen's id and name, goes to the folder of its kind
// (map/, destinations/, settings/) and replaces that screen's row there.
//
// A row names its handlers with designated initialisers, in the order of ScreenEntry; a
// handler left out is absent and the framework skips it. What each slot is for:
//   draw      draws the whole screen and shows it
//   input     a key or pen event; answers the id to show next (its own id: stay, -1: end)
//   enter     the screen becomes current without a caller (a switch from another screen)
//   open      another screen opens it with an argument
//   relayout  it becomes current knowing the screen it came from (then enter is not run)
//   penDown, penUp, penMove
//             offered the pen first; non-zero: consumed, the input handler is not run
// Screens keep their state in a record of their own file and take every position and size
// from the layout store (layouts/lay.h), never from numbers of their own.
#include "base/navi_context.h"
#include "gfx/gfx.h"
#include "screens/scr.h"

namespace {

constexpr int32_t BLANK_SCREEN_ID = 999999;  // a copy uses its screen's id

int32_t BlankDraw(const ScreenEntry* row)
{
    (void)row;
    const NaviContext* ctx = qdx_md_GetNaviContext();
    const int surface = ctx && ctx->screenSurface ? (int)ctx->screenSurface : (int)QDX_CTX_SCREEN_SURFACE;
    qdx_hmi_DrawScreenBackground();
    qdx_hmi_DrawBottomBar();
    // Shown in one copy, so the screen never appears half drawn.
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

int32_t BlankInput(const InputEvent* event)
{
    // A real screen maps its buttons and keys to the screens they open; the skeleton goes
    // back to the main map when the pen is lifted and stays for everything else.
    if (event && event->kind == QDX_INPUT_PEN_UP) return QDX_SCREEN_MAIN_MAP;
    return BLANK_SCREEN_ID;
}

int32_t BlankEnter()
{
    // The next draw paints the whole screen, background included.
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

}  // namespace

const ScreenEntry qdx_scr_BlankScreen = {
    .id = BLANK_SCREEN_ID,
    .draw = BlankDraw,
    .input = BlankInput,
    .enter = BlankEnter,
};
