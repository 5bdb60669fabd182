// The list widget: a page of row buttons with a previous-page and a next-page button and a
// scroll bar between them. The widget owns no data; it asks the screen for an item's text,
// an optional mark and the action of a chosen item. Rows are ordinary buttons of the shared
// store, so hit tests, focus and row pictures work as for every other button.
#pragma once

#include "core/widgets/hmi_widgets.h"

// Words of a `ListStyle`.
enum : int {
    LS_PAGE_W = 0,
    LS_PAGE_H = 1,
    LS_PREV_PICS = 2,   // normal, pressed, focused, disabled
    LS_NEXT_PICS = 6,   // normal, pressed, focused, disabled
    LS_ROW_PICS = 10,   // normal, pressed, focused
    LS_MARK_PICS = 13,  // normal, pressed, focused of a marked row
    LS_ROW_W = 16,
    LS_ROW_H = 17,
    LS_TRACK_COLOUR = 18,
    LS_TRACK_W = 19,
    LS_THUMB_COLOUR = 20,
    LS_THUMB_W = 21,
    LS_TEXT_COLOUR = 22,
    LS_TEXT_KIND = 23,
};

enum : int {
    LIST_STYLE_DEFAULT = 0,
    LIST_STYLE_1 = 1,
    LIST_STYLE_2 = 2,
    LIST_STYLE_3 = 3,
    LIST_STYLE_TITLE = 4,
};

// Row texts are at most this many UTF-16 units, terminator included.
constexpr int LIST_ROW_TEXT_UNITS = 256;

struct ListView {
    const ListStyle* style;
    int32_t x, y, width, height;
    int32_t spreadHeight;
    int32_t rowsPerPage;
    int32_t visibleRows;
    int32_t textOffset;
    int32_t buttonsLeft;
    int32_t gapTop, gapBottom;
    int32_t textFlags;
    int32_t firstButton;
    int32_t itemCount;
    int32_t firstItem;
    // (item, buffer, capacity in units) -> the text, or null to use the buffer.
    const uint16_t* (*rowText)(int item, uint16_t* buffer, int capacity);
    int (*onItem)(int item);
    int (*rowMark)(int item);
    int32_t lastResult;
};

// Fills the five styles from the layout (through the screen hooks) when not done yet;
// the rebuild runs again whenever a layout is loaded.
void qdx_hmi_ListStylesInit();
void qdx_hmi_ListStylesRebuild();
// The layout's five styles (default, 1, 2, 3, title) from the skin pictures and the shared
// list values of the layout store (hmi_liststyle.cpp).
void qdx_hmi_FillListStyles(ListStyle* styles, int count);
const ListStyle* qdx_hmi_ListStyleById(int id);
const ListStyle* qdx_hmi_ListStyleForOrientation();
// The style of a list beside the handwriting pad, `width` wide: the default style where its
// rows and page buttons fit side by side, else the pad-side style with its narrower rows. In
// landscape this is the orientation's choice; a portrait set whose default rows fill its
// full-width lists gets the pad-side rows in the lists it narrows or shifts for the pad.
const ListStyle* qdx_hmi_ListStyleBesidePad(int width);
const ListStyle* qdx_hmi_ListStyleTitle();
const ListStyle* qdx_hmi_ListStyleDefault();

void qdx_hmi_ListInit(ListView* list, int x, int y, int width, int height, int buttonsLeft, int rows,
                      const ListStyle* style);
void qdx_hmi_ListInitDefault(ListView* list, int x, int y, int width, int height, int buttonsLeft, int rows);
void qdx_hmi_ListSetOffsets(ListView* list, int textOffset, int gapTop, int gapBottom);
void qdx_hmi_ListSetTextFlags(ListView* list, int flags);
void qdx_hmi_ListSetCallbacks(ListView* list, const uint16_t* (*rowText)(int, uint16_t*, int),
                              int (*onItem)(int), int (*rowMark)(int));
int qdx_hmi_ListLayout(ListView* list, int firstButton);
int qdx_hmi_ListRelayout(ListView* list, int x, int y, int width, int height, int buttonsLeft);
int qdx_hmi_ListResume(ListView* list, int x, int y, int width, int height, int buttonsLeft,
                       const ListStyle* style);
void qdx_hmi_ListSetCount(ListView* list, int count);
bool qdx_hmi_ListSetRows(ListView* list, int rows, int spreadHeight);
void qdx_hmi_ListSetFirst(ListView* list, int item);
int qdx_hmi_ListScrollTo(ListView* list, int item);
void qdx_hmi_ListUpdateButtons(ListView* list);
int qdx_hmi_ListAction(ListView* list, int button);
int qdx_hmi_ListOnKey(ListView* list, int* focus, int keyKind);
// Scroll-bar part under (x, y): -1 outside, -2 both page buttons disabled, 1 track above
// the thumb, 2 below it, 3 previous-page, 4 next-page button, 5 thumb, 0 elsewhere.
int qdx_hmi_ListScrollHit(const ListView* list, int x, int y);
// Thumb of the list's scroll bar (top and bottom y), false without items.
bool qdx_hmi_ListThumb(const ListView* list, int16_t* top, int16_t* bottom);
int qdx_hmi_ListOnPen(int* focus, const InputEvent* event, ButtonSet* set, ListView* list, void (*redraw)());
// True when a pen-down at the event's point lies on a page button that the list's pen
// handling turns the page for: the release must then run no action of that button, or one
// tap would turn two pages.
bool qdx_hmi_ListPenTurnsPage(const ListView* list, const InputEvent* event);
void qdx_hmi_ListDraw(ListView* list);
void qdx_hmi_ListDrawRows(ListView* list);
void qdx_hmi_ListDrawRowsFrom(ListView* list, int flags);
// A focus on a row that shows no item moves to the first row, or before the list when empty.
int qdx_hmi_ListFixFocusRow(const ListView* list, int focus);
