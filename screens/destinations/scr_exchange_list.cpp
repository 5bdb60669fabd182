// The tick lists of the exchange screens that show their records in the list widget (the
// route import and export, the track export): the layout of the transfer and select-all
// buttons, the list and its tick boxes, the button states and the drawing of the ticks.
//
// A tick belongs to a record, never to a row: paging moves the rows over the records and
// leaves every tick where it was.
#include "screens/destinations/scr_exchange_list.h"

#include <cstring>

#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

constexpr int32_t TRANSFER_FAMILY = 552, TICK_ALL_FAMILY = 556, CLEAR_ALL_FAMILY = 560;
constexpr int32_t BACK_FAMILY = 907, MAP_FAMILY = 903;
constexpr int32_t BOX_TICKED = 1287, BOX_EMPTY = 1288;  // the check picture on and off
constexpr int MAX_BOXES = 6;

ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }

void setEnabled(int index, bool on)
{
    ScreenButton& b = *slot(index);
    if (on) {
        if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
    } else {
        b.state = BUTTON_DISABLED;
    }
}

int rowsOf(const TickListScreen* t)
{
    int rows = t->geometry()->rowsPerPage;
    return rows > 0 ? rows : 4;
}

int boxCount(const TickListScreen* t)
{
    int rows = rowsOf(t);
    // The fifth and sixth boxes exist only on screens 400 pixels high.
    int most = qdx_lay_Sources()->screenHeight == 400 ? 6 : 4;
    return rows < most ? rows : most;
}

}  // namespace

int16_t qdx_scr_TickListLayout(const TickListScreen* t)
{
    const TickListGeometry& g = *t->geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(TICK_TRANSFER, g.transferButtonX, g.transferButtonY, TRANSFER_FAMILY);
    qdx_scr_PlaceArea(TICK_SPARE, 0, 0, 0, 0, false)->enabled = 0;
    qdx_scr_PlaceFamily3(TICK_BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(TICK_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily(TICK_SELECT_ALL, g.selectAllButtonX, g.selectAllButtonY,
                        *t->tickAll ? TICK_ALL_FAMILY : CLEAR_ALL_FAMILY);
    ListView* l = t->list;
    int32_t first = l->firstItem;
    qdx_hmi_ListInit(l, g.listX, g.listY, g.listWidth, g.listHeight, 0, rowsOf(t), qdx_hmi_ListStyleById(LIST_STYLE_2));
    qdx_hmi_ListSetCallbacks(l, t->rowText, t->onItem, t->rowMark);
    qdx_hmi_ListSetOffsets(l, g.rowTextIndent, 0, 0);
    int end = qdx_hmi_ListLayout(l, TICK_LIST_FIRST);
    qdx_hmi_ListSetCount(l, t->count());
    if (first > 0) qdx_hmi_ListSetFirst(l, first);
    // The boxes only show the ticks; a tap on the row under a box toggles its record.
    const int16_t boxX[MAX_BOXES] = {g.checkBox1X, g.checkBox2X, g.checkBox3X, g.checkBox4X, g.checkBox5X, g.checkBox6X};
    const int16_t boxY[MAX_BOXES] = {g.checkBox1Y, g.checkBox2Y, g.checkBox3Y, g.checkBox4Y, g.checkBox5Y, g.checkBox6Y};
    int boxes = boxCount(t);
    for (int k = 0; k < boxes; ++k) qdx_scr_PlaceStill(end + k, boxX[k], boxY[k], BOX_EMPTY)->enabled = 0;
    if (t->count() == 0) {
        setEnabled(TICK_TRANSFER, false);
        setEnabled(TICK_SPARE, false);
        setEnabled(TICK_SELECT_ALL, false);
    }
    return (int16_t)(end + boxes);
}

void qdx_scr_TickListUpdateButtons(const TickListScreen* t)
{
    const uint8_t* ticks = t->ticks();
    int32_t n = t->count();
    bool any = false;
    for (int32_t i = 0; i < n && i < t->capacity && !any; ++i) any = ticks[i] != 0;
    setEnabled(TICK_TRANSFER, any);
    int32_t family = *t->tickAll ? TICK_ALL_FAMILY : CLEAR_ALL_FAMILY;
    qdx_hmi_SetButtonPictures(slot(TICK_SELECT_ALL), qdx_scr_Picture(family), qdx_scr_Picture(family + 2),
                              qdx_scr_Picture(family + 1), qdx_scr_Picture(family + 3));
    if (n == 0) setEnabled(TICK_SELECT_ALL, false);
    qdx_hmi_ListUpdateButtons(t->list);
}

void qdx_scr_TickListToggle(const TickListScreen* t, int32_t item)
{
    if (item < 0 || item >= t->count() || item >= t->capacity) return;
    uint8_t* ticks = t->ticks();
    ticks[item] = ticks[item] ? 0 : 1;
}

void qdx_scr_TickListSelectAll(const TickListScreen* t)
{
    std::memset(t->ticks(), *t->tickAll ? 1 : 0, (size_t)t->capacity);
    *t->tickAll = !*t->tickAll;
}

int32_t qdx_scr_TickListTicked(const TickListScreen* t)
{
    const uint8_t* ticks = t->ticks();
    int32_t n = 0;
    for (int32_t i = 0; i < t->count() && i < t->capacity; ++i) n += ticks[i] ? 1 : 0;
    return n;
}

void qdx_scr_TickListDrawTicks(const TickListScreen* t)
{
    const ListView& l = *t->list;
    const uint8_t* ticks = t->ticks();
    int surface = qdx_scr_Surface();
    int boxes = boxCount(t);
    int first = t->screen->buttons.count - boxes;
    for (int k = 0; k < boxes; ++k) {
        const ScreenButton& b = *slot(first + k);
        int32_t item = l.firstItem + k;
        bool ticked = item >= 0 && item < t->count() && item < t->capacity && ticks[item];
        qdx_scr_DrawPicture(ticked ? BOX_TICKED : BOX_EMPTY, b.x1, b.y1, surface);
    }
}
