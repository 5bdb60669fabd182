// What each screen places where, as the layout store gives it: for every screen a list of
// items (its button slots, and the areas it draws such as the guidance panel's rows or the
// volume bar), each with its position as an expression over the store in the layout
// tables' notation and the picture it shows. The layout sheet tool draws these lists and
// the layout checker tests them in every set; the screens themselves read the store.
#pragma once

#include <string>
#include <vector>

#include "layouts/lay.h"
#include "tools/resbuild/resbuild.h"

enum SheetItemFlags {
    SHEET_BUTTON = 0,
    SHEET_AREA = 1,         // drawn or tested by the screen, but no button slot
    SHEET_INACTIVE = 2,     // a slot that never answers the pen (the corner indicator)
    SHEET_ALTERNATIVE = 4,  // stands in place of other slots in some uses of the screen
    SHEET_OVERHANG = 8,     // a text box whose text starts at its x: only its corner need be on screen
};

struct SheetItem {
    int slot;       // button slot, or -1 for an area
    const char* x;  // expressions; a bare field name is one of the screen's record
    const char* y;
    const char* w;  // null: the picture's width and height
    const char* h;
    int picture;  // shown picture (-1: none, an outline only)
    int flags;
};

// The list styles of the list widget (their row and page-button pictures), the style a
// text field screen takes beside the handwriting pad (the default style where its rows fit
// beside the page buttons, else the pad-side style), and rows a screen places itself.
enum SheetListStyle {
    SHEET_LIST_DEFAULT = 0,
    SHEET_LIST_PAD_SIDE = 1,
    SHEET_LIST_EXCHANGE = 2,
    SHEET_LIST_FOURTH = 3,
    SHEET_LIST_TITLE = 4,
    SHEET_LIST_BESIDE_PAD = 5,
    SHEET_LIST_OWN_ROWS = 6,
};

// A list: the rectangle its rows must keep inside and the rows of a page. The list widget
// lays out its previous-page button at `slot`, its next-page button after it and a row per
// slot from `slot` + 2; rows fewer than a page abut at the top, a full page spreads over the
// rectangle's height. Rows a screen places itself stand from `slot` at (rowX, firstRowY +
// i * (h(rowPicture) + rowGap)), their page buttons being items of the screen; a grid of
// `rowsPerPage` items takes `columns` to a row.
struct SheetList {
    const char* slot;
    const char* x;
    const char* y;
    const char* w;
    const char* h;
    const char* rowsPerPage;
    const char* rowsShown;  // null: a full page
    int style;
    const char* rowX = nullptr;
    const char* firstRowY = nullptr;
    const char* rowGap = nullptr;
    int rowPicture = -1;
    // Own rows in a grid: item i in column i % columns, row i / columns.
    const char* columns = nullptr;
    const char* columnGap = nullptr;
};

// The input panel's first slot right after the first list's slots.
constexpr int SHEET_PANEL_AFTER_LIST = -2;

struct SheetScreen {
    const char* name;    // "mainMap"
    const char* record;  // "MainMapGeometry"
    int commonFirstSlot;  // where the nine common map buttons start, -1 for none
    const SheetItem* items;
    int itemCount;
    // Pairs of slots the layout places over each other on purpose, in some sets.
    const int (*overlaps)[2];
    int overlapCount;
    // The input panel after the screen's own slots: its first slot (-1 for none) and the
    // mode it is shown in (SheetPanelMode).
    int panelFirstSlot = -1;  // or SHEET_PANEL_AFTER_LIST
    int panelMode = 0;
    const SheetList* lists = nullptr;
    int listCount = 0;
    // The screen places the panel's text field itself (one of its items).
    bool ownField = false;
};

// The input panel's modes as a sheet shows them: the four panel types, and the panel
// hidden while it was in the handwriting mode.
enum SheetPanelMode {
    SHEET_PANEL_HANDWRITING = 0,
    SHEET_PANEL_LETTERS = 1,
    SHEET_PANEL_DIGITS = 2,
    SHEET_PANEL_STROKES = 3,
    SHEET_PANEL_HIDDEN = 4,
};

extern const SheetScreen kSheetScreens[];
extern const int kSheetScreenCount;
const SheetScreen* qdx_sheet_FindScreen(const char* name);

struct SheetRect {
    int slot;
    int x, y, w, h;
    int picture;
    int flags;
};

// The screen's items for the set last run (the common map buttons and the input panel
// included), or false with the expression that could not be evaluated.
bool qdx_sheet_ScreenRects(const SheetScreen& screen, LayoutSetId set, std::vector<SheetRect>* out,
                           std::string* error);
// One list of a screen as the set last run places it: its rectangle (an area) and the
// page buttons and rows the list widget lays out, or the rows the screen places.
struct SheetListRects {
    SheetRect area;
    std::vector<SheetRect> pageButtons;
    std::vector<SheetRect> rows;
};
bool qdx_sheet_ListRects(const SheetScreen& screen, LayoutSetId set, std::vector<SheetListRects>* out,
                         std::string* error);
// Fills the layout sources' picture sizes for a set from the resource builder's table.
void qdx_sheet_LoadPictureSizes(const PictureTable& table, LayoutSetId set);
// The input panel's shown slots in a mode, from its first slot, with the text field the
// search screens centre under the title band.
void qdx_sheet_PanelRects(int firstSlot, int mode, std::vector<SheetRect>* out, bool withField = true);
// True when the two slots are listed as placed over each other on purpose.
bool qdx_sheet_OverlapAllowed(const SheetScreen& screen, int slotA, int slotB);
