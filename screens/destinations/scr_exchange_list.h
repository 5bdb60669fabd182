// The tick list the route import and export and the track export share (slots: 0 transfer,
// 1 empty, 2 back, 3 map, 4 select all, from 5 the list's page buttons and rows, then one
// tick box per row of the page).
#pragma once

#include <cstdint>

#include "core/widgets/hmi_list.h"
#include "layouts/lay.h"
#include "screens/scr_template.h"

enum : int16_t { TICK_TRANSFER = 0, TICK_SPARE = 1, TICK_BACK = 2, TICK_MAP = 3, TICK_SELECT_ALL = 4, TICK_LIST_FIRST = 5 };

// The three screens' layout records have the same fields.
using TickListGeometry = RouteImportGeometry;

struct TickListScreen {
    ScreenState* screen;
    ListView* list;
    bool* tickAll;  // the next press of select-all ticks all
    int32_t capacity;  // ticks kept
    const TickListGeometry* (*geometry)();
    uint8_t* (*ticks)();
    int32_t (*count)();  // records listed
    const uint16_t* (*rowText)(int item, uint16_t* buffer, int capacity);
    int (*onItem)(int item);
    int (*rowMark)(int item);
};

// Clears the store and lays out the buttons, the list and the boxes; with no record the
// transfer, empty and select-all buttons are disabled. The button count.
int16_t qdx_scr_TickListLayout(const TickListScreen* t);
// Transfer enabled while a listed record is ticked; the select-all pictures by the toggle.
void qdx_scr_TickListUpdateButtons(const TickListScreen* t);
void qdx_scr_TickListToggle(const TickListScreen* t, int32_t item);
void qdx_scr_TickListSelectAll(const TickListScreen* t);
int32_t qdx_scr_TickListTicked(const TickListScreen* t);  // ticked among the listed records
void qdx_scr_TickListDrawTicks(const TickListScreen* t);
