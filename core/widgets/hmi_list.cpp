// List widget: layout of the row and page buttons, paging, the scroll bar and row texts.
//
// Layout spreads the rows over the list height: the remainder after R rows is divided into
// R - 1 equal gaps (integer division), so the last row ends near the list bottom on every
// screen size. Button states are recomputed from the item count before each draw; a pressed
// or focused button keeps its mark so the user's finger or focus is not lost while paging.
//
// Row texts are fetched into a buffer of LIST_ROW_TEXT_UNITS UTF-16 units whose capacity is
// given in units, and its last unit is forced to 0 after the provider ran, so a provider
// that fills it to the brim cannot make the drawing read past it.
#include "core/widgets/hmi_list.h"

#include <cstring>

#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_textdraw.h"

// A list without a style reads every width, height, colour and picture word as 0 instead of going
// through a null pointer.
static const ListStyle* StyleOf(const ListView* l)
{
    static const ListStyle none = {};
    return l->style ? l->style : &none;
}

static intptr_t W(const ListView* l, int word) { return StyleOf(l)->w[word]; }

// The table is cleared first, so a style the hook leaves out reads as zeros. It is marked ready
// even when no hook is installed, and qdx_hmi_ListStylesInit then does nothing more; a hook that
// arrives later needs an explicit rebuild. Lists point into this table, so a rebuild changes them
// in place.
void qdx_hmi_ListStylesRebuild()
{
    HmiWidgetState* w = qdx_hmi_Widgets();
    std::memset(w->listStyles, 0, sizeof w->listStyles);
    if (w->hooks && w->hooks->fillListStyles) w->hooks->fillListStyles(w->listStyles, LIST_STYLE_COUNT);
    w->listStylesReady = 1;
}

void qdx_hmi_ListStylesInit()
{
    if (!qdx_hmi_Widgets()->listStylesReady) qdx_hmi_ListStylesRebuild();
}

const ListStyle* qdx_hmi_ListStyleById(int id)
{
    HmiWidgetState* w = qdx_hmi_Widgets();
    if (id >= LIST_STYLE_1 && id <= LIST_STYLE_3) return &w->listStyles[id];
    return &w->listStyles[LIST_STYLE_DEFAULT];
}

// A square screen counts as upright and takes the default style.
const ListStyle* qdx_hmi_ListStyleForOrientation()
{
    const HmiWidgetConfig* c = &qdx_hmi_Widgets()->config;
    return qdx_hmi_ListStyleById(c->screenHeight >= c->screenWidth ? LIST_STYLE_DEFAULT : LIST_STYLE_1);
}

// The default style stays as long as a row and a page button fit side by side: a row of 400 and a
// page button of 60 fit in 460, while 459 switches to LIST_STYLE_1.
const ListStyle* qdx_hmi_ListStyleBesidePad(int width)
{
    const ListStyle* d = qdx_hmi_ListStyleDefault();
    if (d->w[LS_ROW_W] + d->w[LS_PAGE_W] <= width) return d;
    return qdx_hmi_ListStyleById(LIST_STYLE_1);
}

const ListStyle* qdx_hmi_ListStyleTitle() { return &qdx_hmi_Widgets()->listStyles[LIST_STYLE_TITLE]; }

const ListStyle* qdx_hmi_ListStyleDefault() { return &qdx_hmi_Widgets()->listStyles[LIST_STYLE_DEFAULT]; }

// Has to come before the setters and the layout, because it zeroes the callbacks, offsets, item
// count and first button.
void qdx_hmi_ListInit(ListView* list, int x, int y, int width, int height, int buttonsLeft, int rows,
                      const ListStyle* style)
{
    if (!list) return;
    qdx_hmi_ListStylesInit();
    if (rows <= 0) {
        // Only this field is written on a bad row count. The -1 makes qdx_hmi_ListLayout and
        // Placed refuse the list, so it reserves no buttons and takes no input.
        list->rowsPerPage = -1;
        return;
    }
    std::memset(list, 0, sizeof *list);
    list->style = style;
    list->x = x;
    list->y = y;
    list->width = width;
    list->height = height;
    list->buttonsLeft = buttonsLeft;
    // rowsPerPage stays the number of button slots reserved; visibleRows may later change through
    // qdx_hmi_ListSetRows.
    list->rowsPerPage = list->visibleRows = rows;
    list->textFlags = TEXT_CENTRE_H | TEXT_CENTRE_V;
}

void qdx_hmi_ListInitDefault(ListView* list, int x, int y, int width, int height, int buttonsLeft, int rows)
{
    qdx_hmi_ListStylesInit();
    qdx_hmi_ListInit(list, x, y, width, height, buttonsLeft, rows, qdx_hmi_ListStyleDefault());
}

// The text offset moves only the left edge of the row texts. The gaps shift the previous and next
// page buttons and show after the next layout.
void qdx_hmi_ListSetOffsets(ListView* list, int textOffset, int gapTop, int gapBottom)
{
    if (!list) return;
    list->textOffset = textOffset;
    list->gapTop = gapTop;
    list->gapBottom = gapBottom;
}

void qdx_hmi_ListSetTextFlags(ListView* list, int flags)
{
    if (list) list->textFlags = flags;
}

// rowText may return its own string, or null when it wrote into the buffer. onItem's result is
// compared with the current screen id in qdx_hmi_ListAction, and a nonzero rowMark selects the
// marked row pictures.
void qdx_hmi_ListSetCallbacks(ListView* list, const uint16_t* (*rowText)(int, uint16_t*, int), int (*onItem)(int),
                              int (*rowMark)(int))
{
    if (!list) return;
    list->rowText = rowText;
    list->onItem = onItem;
    list->rowMark = rowMark;
}

// The rows actually backed by buttons of the store.
static int ShownRows(const ListView* l)
{
    // qdx_hmi_ListSetRows stores whatever it is given, so both ends are bounded here: 8 visible
    // rows over 6 slots give 6, and -1 gives 0.
    int n = l->visibleRows < l->rowsPerPage ? l->visibleRows : l->rowsPerPage;
    return n > 0 ? n : 0;
}

// Slot offsets within a list: 0 is the previous page button, 1 the next page button, and 2 onwards
// the rows.
static ScreenButton* Button(const ListView* l, int offset)
{
    int i = l->firstButton + offset;
    if (i < 0 || i >= MAX_SCREEN_BUTTONS) return nullptr;
    return &qdx_hmi_ButtonStore()[i];
}

// A list whose buttons do not all lie in the store was refused by the layout; it takes no
// action, key or pen.
static bool Placed(const ListView* l)
{
    // The 2 stands for the page buttons. A list refused by qdx_hmi_ListInit fails on its
    // rowsPerPage of -1.
    return l->firstButton >= 0 && l->rowsPerPage >= 0 && l->firstButton + l->rowsPerPage + 2 <= MAX_SCREEN_BUTTONS;
}

// Multiplying before dividing keeps rounding from adding up over the rows. For height 300 and five
// rows of 50, the spare 50 over 4 gaps puts them at 0, 62, 125, 187 and 250 below the list top.
// With spreadHeight set, the visible rows share that height; otherwise rows keep the positions of
// a full page.
static int RowY(const ListView* l, int r)
{
    intptr_t h = W(l, LS_ROW_H);
    if (l->visibleRows == 1) return l->y;
    if (l->spreadHeight) {
        int gaps = l->visibleRows - 1;
        return (int)(l->y + r * h + (gaps ? r * (l->spreadHeight - l->visibleRows * h) / gaps : 0));
    }
    int gaps = l->rowsPerPage - 1;
    return (int)(l->y + r * h + (gaps ? r * (l->height - l->rowsPerPage * h) / gaps : 0));
}

static void Place(ScreenButton* b, int x, int y, int w, int h)
{
    // Corners are inclusive: x 10 with width 100 ends at 109.
    b->x1 = (int16_t)x;
    b->y1 = (int16_t)y;
    b->x2 = (int16_t)(x + w - 1);
    b->y2 = (int16_t)(y + h - 1);
}

static int PageX(const ListView* l) { return (int)(l->buttonsLeft ? l->x : l->x + l->width - W(l, LS_PAGE_W)); }

// Returns the next free button index, so layouts can be chained. With firstButton 10 and 6 rows,
// the page buttons are 10 and 11, the rows 12 to 17, and the result is 18. Slots of rows not on
// show stay reserved but disabled. A refused list returns firstButton unchanged.
int qdx_hmi_ListLayout(ListView* list, int firstButton)
{
    if (!list) return firstButton;
    // Stored before the range check, so that Placed also refuses a list the layout turned down.
    list->firstButton = firstButton;
    if (list->rowsPerPage < 0 || firstButton < 0 || firstButton + list->rowsPerPage + 2 > MAX_SCREEN_BUTTONS)
        return firstButton;
    int pw = (int)W(list, LS_PAGE_W), ph = (int)W(list, LS_PAGE_H);
    int rw = (int)W(list, LS_ROW_W), rh = (int)W(list, LS_ROW_H);
    ScreenButton* prev = Button(list, 0);
    Place(prev, PageX(list), list->y + list->gapTop, pw, ph);
    prev->enabled = list->visibleRows != 0;
    // Style words 1 and 2 are handed over crosswise; passing them in their stored order would
    // exchange two of the button's pictures.
    qdx_hmi_SetButtonPictures(prev, W(list, LS_PREV_PICS), W(list, LS_PREV_PICS + 2), W(list, LS_PREV_PICS + 1),
                              W(list, LS_PREV_PICS + 3));
    // Layout drops any press or focus mark. The states must be plain here, because the update at
    // the end leaves pressed and focused buttons alone.
    prev->state = BUTTON_NORMAL;
    prev->alwaysRedraw = 1;
    int rowX = (int)(list->buttonsLeft ? list->x + list->width - rw : list->x);
    for (int r = 0; r < list->rowsPerPage; ++r) {
        ScreenButton* b = Button(list, 2 + r);
        Place(b, rowX, RowY(list, r), rw, rh);
        b->enabled = r < list->visibleRows;
        PictureRef pressed = W(list, LS_ROW_PICS + 2);
        qdx_hmi_SetButtonPictures(b, W(list, LS_ROW_PICS), pressed, pressed, 0);
        b->state = BUTTON_NORMAL;
        b->alwaysRedraw = 1;
    }
    ScreenButton* next = Button(list, 1);
    int lastRowY = list->visibleRows > 0 ? RowY(list, ShownRows(list) - 1) : list->y;
    // The lower edge of the next button lines up with that of the last shown row, plus gapBottom.
    // A last row at 250 of height 50 and a page button of height 40 give 260, so both end at 300.
    Place(next, PageX(list), lastRowY + list->gapBottom + rh - ph, pw, ph);
    next->enabled = list->visibleRows != 0;
    qdx_hmi_SetButtonPictures(next, W(list, LS_NEXT_PICS), W(list, LS_NEXT_PICS + 2), W(list, LS_NEXT_PICS + 1),
                              W(list, LS_NEXT_PICS + 3));
    next->state = BUTTON_NORMAL;
    next->alwaysRedraw = 1;
    qdx_hmi_ListUpdateButtons(list);
    return firstButton + list->rowsPerPage + 2;
}

// Item count, scroll position and callbacks survive, and the list keeps its slots in the button
// store.
int qdx_hmi_ListRelayout(ListView* list, int x, int y, int width, int height, int buttonsLeft)
{
    if (!list) return 0;
    list->x = x;
    list->y = y;
    list->width = width;
    list->height = height;
    list->buttonsLeft = buttonsLeft;
    return qdx_hmi_ListLayout(list, list->firstButton);
}

int qdx_hmi_ListResume(ListView* list, int x, int y, int width, int height, int buttonsLeft, const ListStyle* style)
{
    if (!list) return 0;
    // The style must be replaced before the layout, which takes all its sizes from it.
    list->style = style;
    return qdx_hmi_ListRelayout(list, x, y, width, height, buttonsLeft);
}

// Sets a computed state unless the button carries the user's press or focus.
static void SetComputed(ScreenButton* b, uint8_t state)
{
    // A page button that is pressed or focused therefore stays marked even when no page is left.
    // Code that has to disable such a button writes its state directly.
    if (b && b->state != BUTTON_PRESSED && b->state != BUTTON_FOCUSED) b->state = state;
}

static void RefreshRows(ListView* l)
{
    for (int r = 0; r < l->rowsPerPage; ++r) {
        ScreenButton* b = Button(l, 2 + r);
        if (!b) return;
        b->enabled = r < l->visibleRows;
        // A shown row without an item stays enabled as a button but gets the disabled state; rows
        // beyond visibleRows are switched off altogether.
        if (b->enabled) SetComputed(b, l->firstItem + r < l->itemCount ? BUTTON_NORMAL : BUTTON_DISABLED);
    }
}

static bool HasPrev(const ListView* l) { return l->itemCount > 0 && l->firstItem > 0; }

// With 10 items and 4 visible rows, first item 5 still has a next page, while 6 shows items 6 to 9
// and has none.
static bool HasNext(const ListView* l) { return l->itemCount > 0 && l->firstItem + l->visibleRows < l->itemCount; }

void qdx_hmi_ListUpdateButtons(ListView* list)
{
    if (!list || !Placed(list)) return;
    ScreenButton* prev = Button(list, 0);
    ScreenButton* next = Button(list, 1);
    SetComputed(prev, HasPrev(list) ? BUTTON_NORMAL : BUTTON_DISABLED);
    next->enabled = list->visibleRows > 0;
    SetComputed(next, HasNext(list) ? BUTTON_NORMAL : BUTTON_DISABLED);
    RefreshRows(list);
}

// A new count returns the list to its top; a caller that wants to keep the position has to set it
// again afterwards.
void qdx_hmi_ListSetCount(ListView* list, int count)
{
    if (!list) return;
    list->itemCount = count < 0 ? 0 : count;
    list->firstItem = 0;
    qdx_hmi_ListUpdateButtons(list);
}

// True when fewer rows are shown than the list has slots. rowsPerPage does not change, so buttons
// laid out after the list keep their indexes and the layout's result can be dropped.
bool qdx_hmi_ListSetRows(ListView* list, int rows, int spreadHeight)
{
    if (!list) return false;
    list->visibleRows = rows;
    list->spreadHeight = spreadHeight;
    qdx_hmi_ListLayout(list, list->firstButton);
    return rows >= 0 && rows < list->rowsPerPage;
}

void qdx_hmi_ListSetFirst(ListView* list, int item)
{
    if (!list) return;
    if (item > list->itemCount - 1) item = list->itemCount - 1;
    // An empty list ends at -1, which stops drawing and row presses. With 10 items, 12 becomes 9;
    // the position is not aligned to a page.
    list->firstItem = item < 0 ? -1 : item;
}

// Goes to the start of the page that holds the item: item 10 with 4 visible rows sets the first
// item to 8. Item 0 and items out of range return 0 and leave the position as it was.
int qdx_hmi_ListScrollTo(ListView* list, int item)
{
    if (!list || item <= 0 || item >= list->itemCount || list->visibleRows <= 0) return 0;
    list->firstItem = list->visibleRows * (item / list->visibleRows);
    return 1;
}

// Also true at the top of a filled list, where the position stays 0. A short step stops there too:
// first item 2 with 4 visible rows goes to 0.
static bool PageUp(ListView* l)
{
    if (l->itemCount <= 0 || l->firstItem < 0) return false;
    // With listPagingSwitch set the press still counts as taken, but the list does not move
    // itself.
    if (!qdx_hmi_Widgets()->config.listPagingSwitch) {
        int first = l->firstItem - l->visibleRows;
        qdx_hmi_ListSetFirst(l, first < 0 ? 0 : first);
    }
    RefreshRows(l);
    return true;
}

// Steps by a whole page, so the last one may be partly empty: 10 items at 4 per page start at 0, 4
// and 8, the last showing two items.
static bool PageDown(ListView* l)
{
    if (l->firstItem >= l->itemCount - l->visibleRows) return false;
    if (!qdx_hmi_Widgets()->config.listPagingSwitch) qdx_hmi_ListSetFirst(l, l->firstItem + l->visibleRows);
    RefreshRows(l);
    return true;
}

static int CurrentScreen()
{
    const HmiScreenHooks* h = qdx_hmi_Widgets()->hooks;
    return h && h->currentScreenId ? h->currentScreenId() : 0;
}

// Takes an absolute button index and turns it into a slot offset. The return value says whether
// the list used the press; what onItem returned is left in lastResult.
int qdx_hmi_ListAction(ListView* list, int a)
{
    if (!list) return 0;
    // Cleared before any early return, so a result from an earlier press cannot be read as this
    // one's.
    list->lastResult = 0;
    if (!Placed(list)) return 0;
    int rel = a - list->firstButton;
    // Only the page buttons and the rows on show belong to the list; the button after the
    // last shown row is the screen's own.
    if (rel < 0 || rel >= 2 + ShownRows(list) || !Button(list, rel)) return 0;
    ScreenButton* prev = Button(list, 0);
    ScreenButton* next = Button(list, 1);
    if (rel == 0) {
        if (PageUp(list)) {
            // At the top there is no way back; a page below now always exists.
            if (list->firstItem == 0) prev->state = BUTTON_DISABLED;
            if (HasNext(list) && next->state == BUTTON_DISABLED) next->state = BUTTON_NORMAL;
            return 1;
        }
        if (list->firstItem < 1) prev->state = BUTTON_DISABLED;
        return 0;
    }
    if (rel == 1) {
        if (PageDown(list)) {
            // Back is always possible after a step down; forward only while items remain.
            if (prev->state == BUTTON_DISABLED) prev->state = BUTTON_NORMAL;
            // Written directly, because the button that was just pressed carries a mark
            // SetComputed would respect.
            if (!HasNext(list)) next->state = BUTTON_DISABLED;
            return 1;
        }
        if (list->itemCount <= 0 || list->firstItem + list->visibleRows >= list->itemCount)
            next->state = BUTTON_DISABLED;
        return 0;
    }
    // Skips the two page buttons: first item 8 and offset 3 give item 9.
    int item = list->firstItem + rel - 2;
    if (list->firstItem < 0 || item >= list->itemCount) return 0;
    // Without a handler the press on a filled row is still consumed.
    if (!list->onItem) return 1;
    // The rows are refreshed only when the screen stays. An item that opened another screen
    // made it current and laid its buttons into the shared store: the rows' slots are that
    // screen's buttons now, and a short list's empty rows would disable them.
    int screen = CurrentScreen();
    list->lastResult = list->onItem(item);
    // Both tests are needed: the handler's result must name this screen or be 0, and the current
    // screen must really be unchanged.
    if ((list->lastResult == screen || list->lastResult == 0) && CurrentScreen() == screen) {
        for (int r = 0; r < ShownRows(list); ++r) {
            ScreenButton* b = Button(list, 2 + r);
            // Clears the pressed or focused mark from the rows as well, unlike RefreshRows.
            b->state = list->firstItem + r < list->itemCount ? BUTTON_NORMAL : BUTTON_DISABLED;
        }
    }
    return 1;
}

// Scrolls by one item while the focus stays on the edge row. With 10 items, 4 visible rows and
// first item 2, down on the last row makes the first item 3. Any other key or row returns 0 and
// changes nothing. Button states are not updated here; qdx_hmi_ListDraw does that.
int qdx_hmi_ListOnKey(ListView* list, int* focus, int keyKind)
{
    if (!list || !focus) return 0;
    int firstRow = list->firstButton + 2;
    if (keyKind == KEYOP_UP && list->firstItem > 0 && *focus == firstRow) {
        list->firstItem -= 1;
        return 1;
    }
    if (keyKind == KEYOP_DOWN && list->firstItem + list->visibleRows < list->itemCount &&
        *focus == firstRow + list->visibleRows - 1) {
        list->firstItem += 1;
        return 1;
    }
    return 0;
}

// Geometry of the scroll bar between the page buttons.
struct ListBar {
    // The bottoms are one past the last pixel of a button, so the thumb's range runs from
    // prevBottom to nextTop.
    int prevTop, prevBottom, nextTop, nextBottom;
    int pageX, pageW, pageH;
    int trackX, trackW;
};

static ListBar BarOf(const ListView* l)
{
    ListBar g;
    const ScreenButton* prev = Button(l, 0);
    const ScreenButton* next = Button(l, 1);
    g.pageH = (int)W(l, LS_PAGE_H);
    g.pageW = (int)W(l, LS_PAGE_W);
    // Positions come from the laid-out buttons, so the offsets given to the list are included; the
    // list's own box only serves when a slot is outside the store.
    g.pageX = prev ? prev->x1 : PageX(l);
    g.prevTop = prev ? prev->y1 : l->y;
    g.prevBottom = g.prevTop + g.pageH;
    g.nextTop = next ? next->y1 : l->y;
    g.nextBottom = g.nextTop + g.pageH;
    g.trackW = (int)W(l, LS_TRACK_W);
    g.trackX = g.pageX + (g.pageW - g.trackW) / 2;
    return g;
}

// Top and length are the item position and page size scaled to the range. A range of 200 with 20
// items, 5 visible rows and first item 10 gives a top 100 below prevBottom and a length of 50.
// Returns false for an empty list and leaves the outputs untouched.
bool qdx_hmi_ListThumb(const ListView* l, int16_t* top, int16_t* bottom)
{
    if (!l || l->itemCount <= 0) return false;
    ListBar g = BarOf(l);
    int n = l->visibleRows < l->itemCount ? l->visibleRows : l->itemCount;
    if (n < 0) n = 0;
    int range = g.nextTop - g.prevBottom;
    // A partly filled last page would push the thumb past its track. In a list of 20 with 5
    // visible rows, first item 18 is drawn as 15, which ends exactly at the track's end.
    int f = l->firstItem < l->itemCount - n ? l->firstItem : l->itemCount - n;
    if (f < 0) f = 0;
    int t = g.prevBottom + (int)((int64_t)range * f / l->itemCount);
    int len = (int)((int64_t)range * n / l->itemCount);
    // A very long list would otherwise round the thumb down to nothing.
    if (len < 1) len = 1;
    int16_t tt = (int16_t)t, tb = (int16_t)(t + len);
    qdx_hmi_ClampScrollThumb(&tt, &tb, nullptr, (int16_t)g.nextTop);
    if (top) *top = tt;
    if (bottom) *bottom = tb;
    return true;
}

// Returns -1 outside the bar, -2 when both page buttons are disabled, 1 and 2 for the track above
// and below the thumb, 3 and 4 for the previous and next buttons, 5 for the thumb and 0 for
// anything else inside. Only the strip as wide as the track counts, even on the page buttons.
int qdx_hmi_ListScrollHit(const ListView* l, int x, int y)
{
    if (!l || !Placed(l)) return -1;
    ListBar g = BarOf(l);
    if (!(g.trackX < x && x < g.trackX + g.trackW)) return -1;
    if (!(g.prevTop < y && y < g.nextBottom)) return -1;
    const ScreenButton* prev = Button(l, 0);
    const ScreenButton* next = Button(l, 1);
    if (prev->state == BUTTON_DISABLED && next->state == BUTTON_DISABLED) return -2;
    int16_t tt = 0, tb = 0;
    bool thumb = qdx_hmi_ListThumb(l, &tt, &tb);
    if (thumb && g.prevBottom < y && y < tt) return 1;
    if (thumb && tb < y && y < g.nextTop) return 2;
    bool inPageX = g.pageX < x && x < g.pageX + g.pageW;
    if (inPageX && y < g.prevBottom && prev->state != BUTTON_DISABLED) return 3;
    if (inPageX && y > g.nextTop && next->state != BUTTON_DISABLED) return 4;
    if (thumb && tt <= y && y <= tb) return 5;
    return 0;
}

// Page buttons after a move; a pressed one that must now be disabled is shown pressed once.
static void RefreshPageButtons(ListView* l, void (*redraw)())
{
    ScreenButton* pb[2] = {Button(l, 0), Button(l, 1)};
    bool live[2] = {HasPrev(l), HasNext(l)};
    for (int k = 0; k < 2; ++k) {
        if (!pb[k]) continue;
        if (!live[k]) {
            // The redraw has to come before the state changes, or the press would never be seen.
            if (pb[k]->state == BUTTON_PRESSED && redraw) redraw();
            pb[k]->state = BUTTON_DISABLED;
        } else if (pb[k]->state == BUTTON_DISABLED) {
            // Only the disabled mark is lifted, so a button still held down keeps its pressed
            // look.
            pb[k]->state = BUTTON_NORMAL;
        }
    }
    RefreshRows(l);
}

bool qdx_hmi_ListPenTurnsPage(const ListView* list, const InputEvent* event)
{
    if (!list || !event) return false;
    int part = qdx_hmi_ListScrollHit(list, event->x, (uint16_t)event->y);
    return part == 3 || part == 4;
}

// Moves the position without looking at listPagingSwitch. Upward it stops at 0; downward it moves
// only while items remain below the page.
static void PenPage(ListView* l, int part)
{
    if (part == 1 || part == 3) {
        int first = l->firstItem - l->visibleRows;
        l->firstItem = first < 0 ? 0 : first;
    } else if ((part == 2 || part == 4) && l->firstItem + l->visibleRows < l->itemCount) {
        l->firstItem += l->visibleRows;
    }
}

// Runs its own loop until the pen is released. A hold repeats after SCROLL_REPEAT_DELAY_MS and
// then about every SCROLL_REPEAT_PERIOD_MS; a shorter tap acts once, after the release. Returns 0
// without changing anything when the pen is on no usable part.
int qdx_hmi_ListOnPen(int* focus, const InputEvent* event, ButtonSet* set, ListView* list, void (*redraw)())
{
    if (!event || !list) return 0;
    const HmiWidgetPort* p = qdx_hmi_Widgets()->port;
    uint32_t t0 = p && p->tickCount ? p->tickCount() : 0;
    int part = qdx_hmi_ListScrollHit(list, event->x, (uint16_t)event->y);
    if (part <= 0) return 0;
    int firstRow = list->firstButton + 2;
    // Scrolling puts other items under a focused row, so its focus is dropped. The page buttons
    // are left out because they take the focus themselves at the end.
    if (focus && (part == 1 || part == 2 || part == 5) && *focus >= firstRow && *focus < firstRow + list->rowsPerPage) {
        if (ScreenButton* b = Button(list, *focus - list->firstButton)) b->state = BUTTON_NORMAL;
        *focus = -1;
    }
    ListBar g = BarOf(list);
    bool thumb = part == 5, repeated = false;
    int touched = -1;  // page button offset touched during the gesture
    int32_t base = list->firstItem;
    uint16_t penX = event->x, penY = (uint16_t)event->y;
    int baseY = penY;
    // A page part takes effect; a held page button shows pressed while it repeats.
    auto pressPart = [&](int which) {
        if (which >= 3) {
            // Parts 3 and 4 map to slot offsets 0 and 1.
            touched = which - 3;
            if (set) qdx_hmi_MarkButtonPressedQuiet(list->firstButton + touched, set);
        }
        PenPage(list, which);
    };
    for (;;) {
        // Without a way to poll the pen the loop ends at once and the event is treated as a tap.
        if (!p || !p->pollInput || qdx_hmi_DrainPenInput(&penX, &penY)) break;
        uint32_t now = p->tickCount ? p->tickCount() : 0;
        // The unsigned difference stays right when the tick counter wraps. Without a tick source
        // it stays 0, so a hold never repeats and acts once on release.
        if (now - t0 < SCROLL_REPEAT_DELAY_MS) {
            if (p->sleepMs) p->sleepMs(10);
            continue;
        }
        int hit = qdx_hmi_ListScrollHit(list, penX, penY);
        // Paging can bring the thumb under the held pen. From then on the gesture is a drag,
        // measured from this point so the list does not jump, and it stays a drag until release.
        if (hit == 5 && !thumb) {
            thumb = true;
            base = list->firstItem;
            baseY = penY;
        }
        if (thumb) {
            int range = g.nextTop - g.prevBottom;
            // Pixels become items by the same scale as the thumb: 10 pixels on a range of 200 with
            // 40 items are 2 items. The distance counts from the start of the drag, so rounding
            // does not add up between passes.
            int32_t delta = range > 0 ? (int32_t)(penY - baseY) * list->itemCount / range : 0;
            list->firstItem = qdx_hmi_ThumbDragFirst(base, delta, list->visibleRows, list->itemCount);
        } else if (hit >= 1 && hit <= 4) {
            part = hit;
            pressPart(part);
        }
        RefreshPageButtons(list, redraw);
        if (redraw) redraw();
        repeated = true;
        if (p->sleepMs) p->sleepMs(SCROLL_REPEAT_PERIOD_MS);
    }
    // A short tap on the thumb moves nothing.
    if (!repeated && part != 5) {
        pressPart(part);
        RefreshPageButtons(list, redraw);
        if (redraw) redraw();
    }
    if (touched >= 0 && set) {
        qdx_hmi_MarkButtonFocused(list->firstButton + touched, set);
        ScreenButton* b = Button(list, touched);
        // The caller's focus follows only if the button really took the focused mark.
        if (focus && b && b->state == BUTTON_FOCUSED) *focus = list->firstButton + touched;
    }
    return 1;
}

// Halves each colour channel for the border; the mask removes the bit shifted in from the channel
// above, so 0xFF8040 becomes 0x7F4020.
static int32_t Half(intptr_t colour) { return (int32_t)((colour >> 1) & 0x7F7F7F); }

// Draws only the track and the thumb; states and pictures of the buttons are just prepared here,
// so it belongs before the buttons are painted. The texts come from qdx_hmi_ListDrawRows.
void qdx_hmi_ListDraw(ListView* list)
{
    if (!list || list->firstItem < 0) return;
    qdx_hmi_ListUpdateButtons(list);
    if (list->rowMark) {
        for (int r = 0; r < ShownRows(list); ++r) {
            ScreenButton* b = Button(list, 2 + r);
            int item = list->firstItem + r;
            if (!b) continue;
            // A row without an item takes the plain pictures: one that showed a marked item
            // before the list shrank or paged would still look marked.
            int w0 = item < list->itemCount && list->rowMark(item) ? LS_MARK_PICS : LS_ROW_PICS;
            qdx_hmi_SetButtonPictures(b, W(list, w0), W(list, w0 + 2), W(list, w0 + 1), W(list, w0));
        }
    }
    HmiWidgetState* w = qdx_hmi_Widgets();
    if (!w->port || !w->port->drawRect) return;
    ListBar g = BarOf(list);
    int surface = w->config.surface;
    intptr_t track = W(list, LS_TRACK_COLOUR);
    // The track reaches from the middle of one page button to the middle of the other, further
    // than the thumb travels.
    w->port->drawRect(g.trackX, g.prevTop + g.pageH / 2, g.trackX + g.trackW - 1, g.nextTop + g.pageH / 2, 1,
                      Half(track), (int32_t)track, surface);
    int16_t tt, tb;
    // An empty list shows its track without a thumb.
    if (!qdx_hmi_ListThumb(list, &tt, &tb)) return;
    int thumbW = (int)W(list, LS_THUMB_W);
    int thumbX = g.pageX + (g.pageW - thumbW) / 2;
    intptr_t thumbColour = W(list, LS_THUMB_COLOUR);
    w->port->drawRect(thumbX, tt, thumbX + thumbW - 1, tb, 1, Half(thumbColour), (int32_t)thumbColour, surface);
}

void qdx_hmi_ListDrawRows(ListView* list)
{
    if (list) qdx_hmi_ListDrawRowsFrom(list, list->textFlags);
}

// The track lists draw their focused row plainly: their rows carry a recording mark the
// scrolling label would shift.
static bool PlainFocusedRows(int screen) { return screen == 770602 || screen == 770603 || screen == 770621; }

void qdx_hmi_ListDrawRowsFrom(ListView* list, int flags)
{
    if (!list || !list->rowText || list->firstItem < 0) return;
    const HmiWidgetConfig* c = &qdx_hmi_Widgets()->config;
    int narrow = (c->deviceType == 4 || c->deviceType == 5) ? 12 : 0;
    int screen = CurrentScreen();
    for (int r = 0; r < ShownRows(list); ++r) {
        int item = list->firstItem + r;
        const ScreenButton* b = Button(list, 2 + r);
        // Items are consecutive, so the first row without one ends the drawing.
        if (!b || item >= list->itemCount) break;
        uint16_t buffer[LIST_ROW_TEXT_UNITS];
        std::memset(buffer, 0, sizeof buffer);
        const uint16_t* text = list->rowText(item, buffer, LIST_ROW_TEXT_UNITS);
        buffer[LIST_ROW_TEXT_UNITS - 1] = 0;
        if (!text) text = buffer;
        int x1 = b->x1 + list->textOffset, y1 = b->y1;
        // The right edge comes from the style's row width, less 12 on device types 4 and 5;
        // textOffset narrows the text from the left only.
        int x2 = b->x1 + (int)W(list, LS_ROW_W) - narrow, y2 = b->y1 + (int)W(list, LS_ROW_H);
        int32_t colour = (int32_t)W(list, LS_TEXT_COLOUR);
        int kind = (int)W(list, LS_TEXT_KIND);
        if (b->state == BUTTON_FOCUSED && !PlainFocusedRows(screen))
            qdx_hmi_DrawScrollingTextWrap(flags, x1, y1, x2, y2, text, colour, -1, kind, c->surface);
        else
            qdx_hmi_DrawTextInRect(flags, x1, y1, x2, y2, text, colour, -1, kind, c->surface);
    }
}

// For use after paging or a shorter count, when the focused row may have lost its item. With
// firstButton 10, 6 rows, 10 items and first item 8, focus 13 is item 9 and stays, while 15 would
// be item 11 and moves to row button 12. A focus outside the rows is returned as it is.
int qdx_hmi_ListFixFocusRow(const ListView* list, int focus)
{
    if (!list) return focus;
    int firstRow = list->firstButton + 2;
    if (focus < firstRow || focus >= firstRow + list->rowsPerPage) return focus;
    if (list->firstItem >= 0 && list->firstItem + (focus - firstRow) < list->itemCount) return focus;
    // An empty list hands the focus to the button laid out just before it, or gives -1 when the
    // list starts at button 0.
    return list->itemCount > 0 ? firstRow : list->firstButton - 1;
}
