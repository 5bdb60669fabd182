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
    int panelFirstSlot = -1;
    int panelMode = 0;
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
// Fills the layout sources' picture sizes for a set from the resource builder's table.
void qdx_sheet_LoadPictureSizes(const PictureTable& table, LayoutSetId set);
// The input panel's shown slots in a mode, from its first slot, with the text field the
// search screens centre under the title band.
void qdx_sheet_PanelRects(int firstSlot, int mode, std::vector<SheetRect>* out);
// True when the two slots are listed as placed over each other on purpose.
bool qdx_sheet_OverlapAllowed(const SheetScreen& screen, int slotA, int slotB);
