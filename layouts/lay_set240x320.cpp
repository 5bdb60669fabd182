// The 240x320 layout set: each block runs its rows of the geometry tables (layouts/tables/)
// for this size, in table order; block 1 also sets the 3D pitch where this size has its own.
#include "layouts/lay_internal.h"

void qdx_lay_Set240x320Block1()
{
    qdx_lay_RunSetTables(LAYOUT_SET_240x320, 1);
}

// Settings, status, track, stored-place and message screens.
void qdx_lay_Set240x320Block2() { qdx_lay_RunSetTables(LAYOUT_SET_240x320, 2); }

// Search field, input panel, port page, place editing, itinerary, name editor.
void qdx_lay_Set240x320Block3()
{
    qdx_lay_RunSetTables(LAYOUT_SET_240x320, 3);
}

// Help screens, popups, option pages, point-of-interest screens.
void qdx_lay_Set240x320Block4() { qdx_lay_RunSetTables(LAYOUT_SET_240x320, 4); }

void qdx_lay_Set240x320()
{
    qdx_lay_Set240x320Block1();
    qdx_lay_Set240x320Block2();
    qdx_lay_Set240x320Block3();
    qdx_lay_Set240x320Block4();
}
