// Rows a screen lays out and draws itself, a page at a time, with a scroll bar between the
// page buttons: the paging, the bar and its drag, and the row pictures that follow a mark.
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

int32_t halfIntensity(uint32_t colour) { return (int32_t)((colour >> 1) & 0x7F7F7F); }

void redraw() { qdx_hmi_RedrawCurrentScreen(); }

}  // namespace

bool qdx_scr_PagedRowsTurn(PagedRows* rows, int direction)
{
    int page = rows->rowsPerPage > 0 ? rows->rowsPerPage : 1;
    if (direction < 0) {
        if (rows->first <= 0) return false;
        rows->first = (int16_t)(rows->first > page ? rows->first - page : 0);
        return true;
    }
    if (rows->first + page >= rows->count) return false;
    rows->first = (int16_t)(rows->first + page);
    return true;
}

void qdx_scr_PagedRowsDrawBar(PagedRows* rows, const PagedRowsBar* bar)
{
    int surface = qdx_scr_Surface();
    int page = rows->rowsPerPage > 0 ? rows->rowsPerPage : 1;
    int span = bar->bottom - bar->top;
    if (span <= 0) return;
    qdx_gfx_DrawRect(bar->x, bar->top, bar->x + bar->width, bar->bottom, 1, halfIntensity(bar->trackColour),
                     halfIntensity(bar->trackColour), surface);
    int pages = (rows->count + page - 1) / page;
    int length = pages > 1 ? span * page / rows->count : span;
    int top = bar->top + rows->first * length / page;
    int bottom = top + length;
    // On the last page the thumb ends with the track.
    if (bottom > bar->bottom || rows->first + page >= rows->count) {
        bottom = bar->bottom;
        top = bottom - length;
    }
    rows->thumbStart = (int16_t)top;
    rows->thumbEnd = (int16_t)bottom;
    qdx_hmi_ClampScrollThumb(&rows->thumbStart, &rows->thumbEnd, nullptr, bar->bottom);
    qdx_gfx_DrawRect(bar->x, rows->thumbStart, bar->x + bar->width, rows->thumbEnd - 1, 1,
                     halfIntensity(bar->thumbColour), halfIntensity(bar->thumbColour), surface);
}

bool qdx_scr_PagedRowsPen(PagedRows* rows, const PagedRowsBar* bar, const InputEvent* down, int* focus,
                          int firstRowSlot)
{
    // The page buttons above and below the track are buttons of their own, not arrows.
    ScrollBarGeometry g{bar->x, bar->width, bar->top, bar->bottom, &rows->thumbStart, &rows->thumbEnd, 0};
    if (qdx_hmi_ScrollBarHitTest(down->x, (uint16_t)down->y, &g) == SCROLL_PART_NONE) return false;
    int32_t first = rows->first;
    qdx_hmi_ScrollBarDrag(focus, firstRowSlot, down, &g, rows->rowsPerPage, rows->count, &first, redraw);
    if (first < 0) first = 0;
    if (rows->count > 0 && first >= rows->count) first = rows->count - 1;
    rows->first = (int16_t)first;
    return true;
}

void qdx_scr_SetRectByFlag(int slot, int flag, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g)
{
    if (slot < 0 || slot >= MAX_SCREEN_BUTTONS) return;
    ScreenButton& button = qdx_hmi_ButtonStore()[slot];
    int32_t normal = flag ? e : b, focused = flag ? f : c, pressed = flag ? g : d;
    button.picNormal = qdx_scr_Picture(normal);
    button.picPressed = qdx_scr_Picture(pressed);
    button.picFocused = qdx_scr_Picture(focused);
    button.picDisabled = qdx_scr_Picture(normal);
}
