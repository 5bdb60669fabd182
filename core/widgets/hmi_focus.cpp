// Focus navigation by geometry and the scroll bar of list screens.
//
// Directions are sectors of the angle between button centres (screen y grows downwards, so
// 90 degrees points down). Up and down first look at horizontal overlap, so a wide button
// below a narrow one still counts as "down" although its centre lies off to one side. Left
// and right stay within one row (the same top edge) and wrap to the row above or below at
// the ends, which lets a key-only user reach every button.
//
// The scroll bar runs a small polling loop of its own while the pen is held: the first
// repeat comes 400 ms after the pen-down, then one page every 300 ms.
#include "core/widgets/hmi_focus.h"

#include <cmath>

#include "core/widgets/hmi_button.h"

// Codes without a direction give DIR_NONE. The eight codes handled here are the same ones
// qdx_hmi_CommonKeyHandler forwards to map panning, so the two lists have to change together.
uint16_t qdx_hmi_KeyToDirection(int keyOp)
{
    switch (keyOp) {
    case 2: return DIR_UP;
    case 3: return DIR_DOWN;
    case 4: return DIR_LEFT;
    case 5: return DIR_RIGHT;
    case 15: return DIR_UP_LEFT;
    case 16: return DIR_DOWN_LEFT;
    case 17: return DIR_UP_RIGHT;
    case 18: return DIR_DOWN_RIGHT;
    default: return DIR_NONE;
    }
}

// The halving is done in integers before the cast, so a half pixel is dropped: edges 10 and 21
// give a centre of 15, not 15.5.
static double CentreX(const ScreenButton* b) { return (double)((b->x1 + b->x2) / 2); }
static double CentreY(const ScreenButton* b) { return (double)((b->y1 + b->y2) / 2); }

static double CentreDistance(const ScreenButton* p, const ScreenButton* q, double* dx, double* dy)
{
    *dx = CentreX(q) - CentreX(p);
    *dy = CentreY(q) - CentreY(p);
    return std::sqrt(*dx * *dx + *dy * *dy);
}

// The sectors are uneven on purpose of the bounds below: each straight direction gets 14 degrees,
// each diagonal 76. A centre 100 to the right and 10 lower lies at about 5.7 degrees and counts as
// right; 100 and 100 gives 45 degrees, down-right. Coinciding centres give angle 0 and so also
// count as right.
static uint16_t SectorOf(double dx, double dy)
{
    double a = std::atan2(dy, dx);
    // atan2 answers from -pi to pi; adding a full turn to negative angles brings them into the 0
    // to 360 range the comparisons expect.
    if (a < 0) a += 6.28318530718;
    double deg = a * 57.29577951307855;
    if (deg <= 7 || deg > 353) return DIR_RIGHT;
    if (deg <= 83) return DIR_DOWN_RIGHT;
    if (deg <= 97) return DIR_DOWN;
    if (deg <= 173) return DIR_DOWN_LEFT;
    if (deg <= 187) return DIR_LEFT;
    if (deg <= 263) return DIR_UP_LEFT;
    if (deg <= 277) return DIR_UP;
    return DIR_UP_RIGHT;
}

// Judges by the angle between centres alone, with no regard to overlap.
// qdx_hmi_FindButtonInDirection uses it for the diagonal directions and takes the four-way variant
// for the others.
uint16_t qdx_hmi_ClassifyDirection8(const ScreenButton* from, const ScreenButton* to, double* distance)
{
    double dx, dy;
    double d = CentreDistance(from, to, &dx, &dy);
    if (distance) *distance = d;
    return SectorOf(dx, dy);
}

// Despite the 4 in its name this can return a diagonal: buttons that overlap neither sideways nor
// in height are passed to SectorOf. A search for a straight direction then passes over such a
// button, which is why qdx_hmi_MoveFocus has diagonal fallbacks.
uint16_t qdx_hmi_ClassifyDirection4(const ScreenButton* p, const ScreenButton* q, double* distance)
{
    double dx, dy;
    double d = CentreDistance(p, q, &dx, &dy);
    if (distance) *distance = d;
    // More than 5 pixels of horizontal overlap: the other button is above or below.
    if (q->x2 - 5 >= p->x1 && p->x2 - 5 >= q->x1) return p->y1 < q->y2 ? DIR_DOWN : DIR_UP;
    // From here on the buttons are not stacked. With a vertical gap between them the angle
    // decides; otherwise they stand side by side and the left edge settles left or right.
    if (q->y2 < p->y1 || p->y2 < q->y1) return SectorOf(dx, dy);
    return q->x1 < p->x2 - 5 ? DIR_LEFT : DIR_RIGHT;
}

// A button can receive the focus only if it is enabled and its state lies below the disabled one;
// both fields are tested because either can rule it out.
static bool Takes(const ScreenButton* b) { return b->enabled && b->state < BUTTON_DISABLED; }

// Scans the set for the nearest usable button that classifies as dir when seen from cur. It
// returns -1 for a missing set, a cur outside the set or no match, and distance then receives
// FOCUS_NO_DISTANCE, so callers can compare distances without a separate flag.
int qdx_hmi_FindButtonInDirection(int cur, uint16_t dir, const ButtonSet* set, double* distance)
{
    double best = FOCUS_NO_DISTANCE;
    int found = -1;
    if (set && set->buttons && cur >= 0 && cur < set->count) {
        const ScreenButton* p = &set->buttons[cur];
        bool sameRow = dir == DIR_LEFT || dir == DIR_RIGHT;
        // This range test needs the four diagonal constants to be numbered next to each other,
        // with up-left first and down-right last.
        bool diagonal = dir >= DIR_UP_LEFT && dir <= DIR_DOWN_RIGHT;
        for (int i = 0; i < set->count && i < MAX_SCREEN_BUTTONS; ++i) {
            const ScreenButton* q = &set->buttons[i];
            // Records of zero width or height are skipped: they have nothing on screen to show a
            // focus on.
            if (i == cur || !Takes(q) || q->x2 == q->x1 || q->y1 == q->y2) continue;
            // Left and right demand an identical top edge, so a neighbour even one pixel higher or
            // lower is not a candidate.
            if (sameRow && q->y1 != p->y1) continue;
            double d;
            uint16_t got = diagonal ? qdx_hmi_ClassifyDirection8(p, q, &d) : qdx_hmi_ClassifyDirection4(p, q, &d);
            // Strictly nearer only: on equal distances the lower index keeps the focus.
            if (got == dir && d < best) {
                best = d;
                found = i;
            }
        }
    }
    if (distance) *distance = best;
    return found;
}

// The nearer of the hits in the given directions; the first tried wins a tie.
static int NearestOf(int cur, const uint16_t* dirs, int n, const ButtonSet* set)
{
    int best = -1;
    double bestD = FOCUS_NO_DISTANCE;
    for (int k = 0; k < n; ++k) {
        double d;
        int hit = qdx_hmi_FindButtonInDirection(cur, dirs[k], set, &d);
        if (hit >= 0 && (best < 0 || d < bestD)) {
            best = hit;
            bestD = d;
        }
    }
    return best;
}

// Tries the exact direction first and falls back only when that finds nothing: up and down go to
// the nearer of their two diagonals, left and right to row wrapping. A diagonal request has no
// fallback and returns -1. The function only computes an index; marking the button is left to the
// caller.
int qdx_hmi_MoveFocus(int cur, uint16_t dir, const ButtonSet* set)
{
    int hit = qdx_hmi_FindButtonInDirection(cur, dir, set, nullptr);
    if (hit >= 0) return hit;
    if (dir == DIR_UP) {
        const uint16_t alt[] = {DIR_UP_LEFT, DIR_UP_RIGHT};
        return NearestOf(cur, alt, 2, set);
    }
    if (dir == DIR_DOWN) {
        const uint16_t alt[] = {DIR_DOWN_LEFT, DIR_DOWN_RIGHT};
        return NearestOf(cur, alt, 2, set);
    }
    if (dir == DIR_LEFT || dir == DIR_RIGHT) return qdx_hmi_WrapFocusRow(cur, dir, set);
    return -1;
}

// Works in two passes: the first picks the top edge of the target row, the second the button
// within it. Left takes the nearest row above and its rightmost button, right the nearest row
// below and its leftmost. The current button is not excluded, so when it is the only usable one
// its own index comes back.
int qdx_hmi_WrapFocusRow(int cur, uint16_t dir, const ButtonSet* set)
{
    if (!set || !set->buttons || cur < 0 || cur >= set->count) return -1;
    if (dir != DIR_LEFT && dir != DIR_RIGHT) return -1;
    const HmiWidgetConfig* c = &qdx_hmi_Widgets()->config;
    int curTop = set->buttons[cur].y1;
    int n = set->count < MAX_SCREEN_BUTTONS ? set->count : MAX_SCREEN_BUTTONS;
    bool any = false, haveNext = false;
    int next = 0, wrap = 0;
    for (int i = 0; i < n; ++i) {
        const ScreenButton* b = &set->buttons[i];
        if (!Takes(b)) continue;
        int t = b->y1;
        if (dir == DIR_LEFT) {
            // Two candidates are tracked at once: next is the closest row above, wrap the lowest
            // row of all. With rows at 40, 80 and 120, left from 80 finds 40, while left from 40
            // finds no row above and wraps to 120.
            if (t < curTop && (!haveNext || t > next)) next = t, haveNext = true;
            if (!any || t > wrap) wrap = t;
            any = true;
        } else {
            if (t > c->screenHeight) continue;  // rows below the screen are not reachable
            if (t > curTop && (!haveNext || t < next)) next = t, haveNext = true;
            if (!any || t < wrap) wrap = t;
            any = true;
        }
    }
    if (!any) return -1;
    int row = haveNext ? next : wrap;
    int best = -1;
    for (int i = 0; i < n; ++i) {
        const ScreenButton* b = &set->buttons[i];
        if (!Takes(b) || b->y1 != row) continue;
        if (dir == DIR_LEFT) {
            if (best < 0 || b->x1 > set->buttons[best].x1) best = i;
        } else {
            // A button that starts beyond the right screen edge is passed over; if the whole
            // chosen row lies there, the result is -1.
            if (b->x1 > c->screenWidth) continue;
            if (best < 0 || b->x1 < set->buttons[best].x1) best = i;
        }
    }
    return best;
}

// Three fallbacks compete by distance, and on a tie the diagonals win because they are tried
// before the vertical. preferUp selects which vertical neighbour takes part. Directions other than
// left and right get no fallback.
int qdx_hmi_MoveFocusFromListEdge(int cur, uint16_t dir, int preferUp, const ButtonSet* set)
{
    int hit = qdx_hmi_FindButtonInDirection(cur, dir, set, nullptr);
    if (hit >= 0) return hit;
    uint16_t vertical = preferUp ? DIR_UP : DIR_DOWN;
    if (dir == DIR_LEFT) {
        const uint16_t alt[] = {DIR_UP_LEFT, DIR_DOWN_LEFT, vertical};
        return NearestOf(cur, alt, 3, set);
    }
    if (dir == DIR_RIGHT) {
        const uint16_t alt[] = {DIR_UP_RIGHT, DIR_DOWN_RIGHT, vertical};
        return NearestOf(cur, alt, 3, set);
    }
    return -1;
}

// Handles the keys that act differently at the edge of a list page: up on the first row and down
// on the last scroll by one item while the focus index stays put, so the highlight holds its place
// as the items move beneath it. A result of 1 means the key was used; 0 leaves it, ordinary focus
// moves included, to the caller.
int qdx_hmi_ListKeyFocus(int firstRow, int rowsPerPage, int itemCount, int* focus, int32_t* top,
                         const InputEvent* event, const ButtonSet* set)
{
    if (!focus || !top || !event || event->kind != QDX_INPUT_KEY) return 0;
    int keyOp = event->keyCode;
    if (keyOp < KEYOP_UP || keyOp > KEYOP_RIGHT) return 0;
    int f = *focus;
    bool onFirst = f == firstRow;
    // The list's rows are taken to be consecutive button indexes: with firstRow 10 and 5 rows per
    // page, 14 is the last.
    bool onLast = f == firstRow + rowsPerPage - 1;
    if (keyOp == KEYOP_UP && onFirst && *top > 0) {
        *top -= 1;
        return 1;
    }
    // Scrolling stops once the last item shows: with 12 items and 5 rows, top 6 still moves to 7,
    // but at 7 the sum is 12 and the key is not used here.
    if (keyOp == KEYOP_DOWN && onLast && *top + rowsPerPage < itemCount) {
        *top += 1;
        return 1;
    }
    if ((keyOp == KEYOP_LEFT || keyOp == KEYOP_RIGHT) && (onFirst || onLast)) {
        uint16_t dir = qdx_hmi_KeyToDirection(keyOp);
        if (qdx_hmi_MoveFocus(f, dir, set) < 0) {
            // With one row per page the focus is on the first and last row at once; the first then
            // decides and the search prefers up.
            int hit = qdx_hmi_MoveFocusFromListEdge(f, dir, onFirst ? 1 : 0, set);
            if (hit >= 0) *focus = hit;
            return 1;
        }
    }
    return 0;
}

// Runs the same logic on a widened copy of the 16-bit position, since the 32-bit version cannot
// write through an int16_t pointer.
int qdx_hmi_ListKeyFocus16(int firstRow, int rowsPerPage, int itemCount, int* focus, int16_t* top,
                           const InputEvent* event, const ButtonSet* set)
{
    if (!top) return 0;
    int32_t wide = *top;
    int r = qdx_hmi_ListKeyFocus(firstRow, rowsPerPage, itemCount, focus, &wide, event, set);
    *top = (int16_t)wide;
    return r;
}

// Corrects the thumb in place through the caller's pointers. A thumb from 100 to 103 becomes 100
// to 106 if the track reaches that far. length may be null when the caller needs only the edges.
void qdx_hmi_ClampScrollThumb(int16_t* thumbTop, int16_t* thumbBottom, int16_t* length, int16_t trackBottom)
{
    if (!thumbTop || !thumbBottom) return;
    // Six pixels is the least a finger can still find on a long list.
    if (*thumbBottom - *thumbTop <= 5) *thumbBottom = (int16_t)(*thumbTop + 6);
    if (*thumbBottom > trackBottom) {
        *thumbBottom = trackBottom;
        *thumbTop = (int16_t)(trackBottom - 6);
    }
    if (length) *length = (int16_t)(*thumbBottom - *thumbTop);
}

// Not a pure query: although the geometry is const, the thumb values it points to are clamped
// first, so the part reported matches the corrected thumb. The bounds are exclusive, so a pen
// exactly on an edge hits no part.
int qdx_hmi_ScrollBarHitTest(uint16_t x, uint16_t y, const ScrollBarGeometry* g)
{
    if (!g || !g->thumbTop || !g->thumbBottom) return SCROLL_PART_NONE;
    if (!(g->x < x && x < g->x + g->w)) return SCROLL_PART_NONE;
    qdx_hmi_ClampScrollThumb(g->thumbTop, g->thumbBottom, nullptr, g->bottom);
    int tt = *g->thumbTop, tb = *g->thumbBottom, yy = y;
    if (tt < yy && yy < tb) return SCROLL_PART_THUMB;
    if (g->top < yy && yy < tt) return SCROLL_PART_TRACK_ABOVE;
    if (tb < yy && yy < g->bottom) return SCROLL_PART_TRACK_BELOW;
    if (g->top - g->arrowH < yy && yy < g->top) return SCROLL_PART_UP_ARROW;
    if (g->bottom < yy && yy < g->bottom + g->arrowH) return SCROLL_PART_DOWN_ARROW;
    return SCROLL_PART_NONE;
}

// Turns a drag, measured in items from the starting position, into a new first item, moving by
// whole pages. With page 5, a delta of 3 moves 5 items, and 7 moves 5 * (7 / 5 + 1) = 10; negative
// deltas mirror this. A page of zero or less returns base, which also keeps the divisions below
// valid.
int32_t qdx_hmi_ThumbDragFirst(int32_t base, int32_t delta, int page, int itemCount)
{
    if (page <= 0) return base;
    int32_t move;
    if (delta == 0) move = 0;
    else if (delta >= 1 && delta <= page) move = page;
    else if (delta <= -1 && delta >= -page) move = -page;
    else if (delta > 0) move = page * (delta / page + 1);
    else move = page * (delta / page - 1);
    int32_t first = base + move;
    // Past the end the list shows its last page, beginning on a page boundary.
    if (first >= itemCount) first = (itemCount % page) ? page * (itemCount / page) : page * (itemCount / page - 1);
    // Also catches the empty list: with 0 items and page 5 the line above yields -5, which becomes
    // 0 here.
    if (first < 1) first = 0;
    return first;
}

// Reads the waiting input, keeps the latest pen position in x and y and reports whether the pen
// was lifted. Without pen events the coordinates keep their old values, so callers must initialise
// them. Key events read here are dropped.
bool qdx_hmi_DrainPenInput(uint16_t* x, uint16_t* y)
{
    const HmiWidgetPort* p = qdx_hmi_Widgets()->port;
    if (!p || !p->pollInput) return false;
    bool released = false;
    // Bounded: a flood of input cannot keep the caller here for ever.
    for (int n = 0; n < 1000; ++n) {
        // The filler values are not one of the pen kinds tested below, so an event the port leaves
        // untouched is not taken for pen input.
        InputEvent e{-1, 0xFFFF, 0, 0};
        int got = p->pollInput(&e);
        bool pen = e.kind == 1 || e.kind == 3;
        if (pen) *x = e.x, *y = (uint16_t)e.y;
        if (got && e.kind == 2) {
            *x = e.x, *y = (uint16_t)e.y;
            released = true;
            break;  // what follows the release is the screen's again
        }
        if (!got && !pen) break;
    }
    return released;
}

// Without a clock this stays 0, so the wait in qdx_hmi_ScrollBarDrag never elapses and the bar
// makes a single step when the pen is lifted.
static uint32_t Ticks(const HmiWidgetPort* p) { return p && p->tickCount ? p->tickCount() : 0; }

static void SleepMs(const HmiWidgetPort* p, uint32_t ms)
{
    if (p && p->sleepMs) p->sleepMs(ms);
}

// One paging step of the scroll bar for a part; true when an arrow made it.
static bool PageStep(int part, int page, int itemCount, int32_t* first)
{
    if (part == SCROLL_PART_TRACK_ABOVE || part == SCROLL_PART_UP_ARROW) {
        *first -= page;
        if (*first < 0) *first = 0;
    } else if (part == SCROLL_PART_TRACK_BELOW || part == SCROLL_PART_DOWN_ARROW) {
        // The step is made only if an item exists at the new position: with 12 items and page 5,
        // first goes 0, 5, 10 and then stays.
        if (*first + page < itemCount) *first += page;
    }
    return part == SCROLL_PART_UP_ARROW || part == SCROLL_PART_DOWN_ARROW;
}

// Blocks until the pen is lifted and updates *first along the way, calling redraw after each
// repeat so the list follows. The result is 1 if an arrow was operated at any point, otherwise 0,
// which also covers a pen-down outside the bar.
int qdx_hmi_ScrollBarDrag(int* focus, int firstRow, const InputEvent* down, const ScrollBarGeometry* g,
                          int rowsPerPage, int itemCount, int32_t* first, void (*redraw)())
{
    const HmiWidgetPort* p = qdx_hmi_Widgets()->port;
    if (!down || !g || !first) return 0;
    uint32_t t0 = Ticks(p);
    int part = qdx_hmi_ScrollBarHitTest(down->x, (uint16_t)down->y, g);
    if (part < 0) return 0;
    if (focus && part <= SCROLL_PART_TRACK_BELOW && *focus >= firstRow && *focus <= firstRow + rowsPerPage) {
        if (*focus < MAX_SCREEN_BUTTONS) qdx_hmi_ButtonStore()[*focus].state = BUTTON_NORMAL;
        *focus = -1;
    }
    bool arrow = false, repeated = false, thumb = part == SCROLL_PART_THUMB;
    int32_t base = *first;
    uint16_t penX = down->x, penY = (uint16_t)down->y;
    const int baseY = penY;
    for (;;) {
        // Without a polling function the loop ends at once and the pen-down is treated as a short
        // tap below.
        if (!p || !p->pollInput || qdx_hmi_DrainPenInput(&penX, &penY)) break;
        // Unsigned subtraction keeps the elapsed time right when the tick counter wraps: from
        // 0xFFFFFF00 to 0x100 is still 512 ms.
        if (Ticks(p) - t0 < SCROLL_REPEAT_DELAY_MS) {
            SleepMs(p, 10);  // only waiting for the repeat to begin
            continue;
        }
        int now = qdx_hmi_ScrollBarHitTest(penX, penY, g);
        // A pen that moves onto the thumb drags it from there on; the drag still counts
        // from where the pen went down.
        if (now == SCROLL_PART_THUMB && !thumb) {
            thumb = true;
            base = *first;
        }
        if (thumb) {
            int span = g->bottom - g->top;
            // Scales pixels to items: 10 pixels on a 200-pixel track with 100 items is a delta of
            // 5. Since base and baseY stay fixed during the drag, each pass computes the position
            // afresh instead of adding up earlier moves.
            int32_t delta = span > 0 ? (int32_t)(penY - baseY) * itemCount / span : 0;
            *first = qdx_hmi_ThumbDragFirst(base, delta, rowsPerPage, itemCount);
        } else if (now > 0) {
            part = now;
            arrow |= PageStep(part, rowsPerPage, itemCount, first);
        }
        if (redraw) redraw();
        repeated = true;
        SleepMs(p, SCROLL_REPEAT_PERIOD_MS);
    }
    // The pen was lifted before the first repeat, so the step is made now. After a repeat no
    // further step follows, or a long press would move one page too many. A tap on the thumb
    // changes nothing and needs no redraw.
    if (!repeated) {
        arrow |= PageStep(part, rowsPerPage, itemCount, first);
        if (part != SCROLL_PART_THUMB && redraw) redraw();
    }
    return arrow ? 1 : 0;
}

// Shows either a picture centred on the surface, shifted 8 pixels left, or the wait cursor. Only
// the cursor path sets busyMark, so qdx_hmi_HideBusy does nothing after the picture path.
void qdx_hmi_ShowBusy()
{
    HmiWidgetState* w = qdx_hmi_Widgets();
    const HmiWidgetPort* p = w->port;
    const HmiWidgetConfig* c = &w->config;
    if (c->drawnBusyIndicator && c->busyPicture) {
        if (p && p->blitKeyed)
            p->blitKeyed((c->screenWidth - 13) / 2 - 8, (c->screenHeight - 22) / 2, 13, 22, c->busyPicture,
                         BUTTON_COLOUR_KEY, c->surface);
        if (p && p->copySurface) p->copySurface(c->surface, 0);
        return;
    }
    if (p && p->showWaitCursor) p->showWaitCursor();
    w->busyMark = 1;
}

void qdx_hmi_HideBusy()
{
    HmiWidgetState* w = qdx_hmi_Widgets();
    // The mark is a flag, not a count: after several calls to show the cursor, the first hide ends
    // them all.
    if (!w->busyMark) return;
    if (w->port && w->port->hideCursor) w->port->hideCursor();
    w->busyMark = 0;
}

// ---- Keys every screen shares --------------------------------------------------------------

void qdx_hmi_SetKeyServices(const HmiKeyServices* services)
{
    // Only the pointer is kept, so the table must outlive its use by the widgets. Null is ignored
    // and leaves the installed table in place.
    if (services) qdx_hmi_Widgets()->keys = services;
}

// Substitutes a table of null functions when none is installed, so the key handlers test the
// individual entries but never the table itself.
static const HmiKeyServices* Keys()
{
    static const HmiKeyServices none = {};
    const HmiKeyServices* k = qdx_hmi_Widgets()->keys;
    return k ? k : &none;
}

static bool DemoRunning(const HmiKeyServices* k) { return k->routeDemoRunning && k->routeDemoRunning(); }

// Leaving the keyword search releases the search databases it holds open.
static void LeaveKeywordSearch(const HmiKeyServices* k, int screen)
{
    if (screen == KEYWORD_SEARCH_SCREEN && k->searchCloseDatabases) k->searchCloseDatabases(5);
}

// Returns the id of the screen to show next: s itself when the key leaves the screen unchanged,
// otherwise the screen just opened. Each service is optional, and a missing one skips its call.
int qdx_hmi_CommonKeyHandler(int s, int a, int k, void (*redraw)())
{
    const HmiKeyServices* ks = Keys();
    switch (k) {
    case 2: case 3: case 4: case 5: case 15: case 16: case 17: case 18:
        if (ks->panMapByDirection) ks->panMapByDirection(qdx_hmi_KeyToDirection(k), redraw);
        return s;
    case 6:
        if (DemoRunning(ks)) return s;
        LeaveKeywordSearch(ks, s);
        if (ks->mainMenuOpen) ks->mainMenuOpen(MAIN_MAP_SCREEN_ID, a);
        return MAIN_MENU_SCREEN;
    case 7:
    case 8:
        if (ks->zoomStep) ks->zoomStep(k == 7 ? 1 : 0);
        return s;
    case 9: {
        if (s == ROUTE_DEMO_SCREEN && ks->stopRouteDemo) ks->stopRouteDemo();
        // Returns before the context is reset, so pressing the key inside the search does not
        // restart it.
        if (s == KEYWORD_SEARCH_SCREEN) return KEYWORD_SEARCH_SCREEN;
        // These two screens are passed on as the caller together with a; from others the search
        // gets the main map and 0. From 770400 with a = 3 it is opened with (770400, 3), from
        // 650200 with (650100, 0).
        bool keepCaller = s == 660001 || s == 770400;
        if (ks->setSearchContext) ks->setSearchContext(0);
        if (ks->keywordSearchOpen) ks->keywordSearchOpen(keepCaller ? s : MAIN_MAP_SCREEN_ID, keepCaller ? a : 0);
        return KEYWORD_SEARCH_SCREEN;
    }
    case 10:
        if (ks->isMapViewScreen && ks->isMapViewScreen() && ks->cycleMapViewMode) ks->cycleMapViewMode();
        return s;
    case 11:
        if (s == KEYWORD_SEARCH_SCREEN) {
            LeaveKeywordSearch(ks, s);
            if (ks->settingsMenuOpen) ks->settingsMenuOpen(MAIN_MENU_SCREEN, 0);
        } else if (s == ROUTE_DEMO_SCREEN) {
            if (ks->settingsMenuOpen) ks->settingsMenuOpen(s, a);
        } else if (ks->settingsMenuOpen) {
            ks->settingsMenuOpen(MAIN_MENU_SCREEN, 0);
        }
        return SETTINGS_MENU_SCREEN;
    case 12: case 61: case 13: case 62:
        if (ks->touchVolumeBar) ks->touchVolumeBar(k == 12 || k == 61 ? 1 : 0);
        return s;
    case 14: {
        // The scheme is switched before the full redraw is requested, so that drawing done on that
        // request already finds the new one.
        if (ks->toggleColourScheme) ks->toggleColourScheme();
        const HmiScreenHooks* h = qdx_hmi_Widgets()->hooks;
        if (h && h->requestFullRedraw) h->requestFullRedraw(1);
        return s;
    }
    case 20:
        if (DemoRunning(ks)) return s;
        LeaveKeywordSearch(ks, s);
        if (ks->closeTextField) ks->closeTextField();
        return ks->returnToMap ? ks->returnToMap() : MAIN_MAP_SCREEN_ID;
    default:
        return s;
    }
}

// Returns 1 when the key has been dealt with here, and 0 when it should go on to normal handling.
int qdx_hmi_PreDispatchKey(const InputEvent* e)
{
    if (!e) return 0;
    const HmiKeyServices* ks = Keys();
    if (e->keyCode == 58 && e->kind == 0) {
        int muted = ks->toggleMute ? ks->toggleMute() : 0;
        if (ks->soundSetMuteCopy) ks->soundSetMuteCopy(muted);
        return 1;
    }
    // A refused opening (-1) becomes 0, so on screens where the nearby search is not available the
    // key is still passed on.
    if (e->keyCode == 59 || e->keyCode == 60) return qdx_hmi_OpenNearbyFromKey(e->keyCode == 59 ? 1920 : 1921, e) == 0 ? 1 : 0;
    return 0;
}

// Every refusal is checked before the first side effect, so a result of -1 means no database or
// text field was closed. 0 means the request went through.
int qdx_hmi_OpenNearbyFromKey(int category, const InputEvent* event)
{
    const HmiKeyServices* ks = Keys();
    const HmiScreenHooks* h = qdx_hmi_Widgets()->hooks;
    int screen = h && h->currentScreenId ? h->currentScreenId() : 0;
    if (ks->mapDisplayMode && ks->mapDisplayMode() == 2) return -1;
    if (!ks->isMapViewScreen || !ks->isMapViewScreen()) return -1;
    // Screens where the map is only a backdrop for something the user is busy with.
    static const int excluded[] = {660400, 660500, 660700, 660800, 661200, 661300, 661400, 661500, 870000};
    for (int id : excluded)
        if (screen == id) return -1;
    LeaveKeywordSearch(ks, screen);
    if (ks->closeTextField) ks->closeTextField();
    int32_t x = 0, y = 0;
    if (ks->searchCentre) ks->searchCentre(&x, &y);
    // Screen 650200 is kept as the caller; from elsewhere the results get the main map as theirs.
    if (ks->nearbyPoiResultsOpen) ks->nearbyPoiResultsOpen(category, x, y, screen == 650200 ? 650200 : MAIN_MAP_SCREEN_ID);
    // The result carries no screen id, unlike that of qdx_hmi_CommonKeyHandler, so the change of
    // screen has to be recorded here.
    if (ks->setCurrentScreenId) ks->setCurrentScreenId(NEARBY_RESULTS_SCREEN);
    return 0;
}
