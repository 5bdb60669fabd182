// The 400x234 layout set: each block runs its rows of the geometry tables (layouts/tables/)
// for this size, in table order; block 1 also sets the 3D pitch where this size has its own.
#include "layouts/lay_internal.h"

void qdx_lay_Set400x234Block1()
{
    qdx_lay_RunSetTables(LAYOUT_SET_400x234, 1);
}

// Settings, status, track, stored-place and message screens.
void qdx_lay_Set400x234Block2() { qdx_lay_RunSetTables(LAYOUT_SET_400x234, 2); }

// Search field, input panel, port page, place editing, itinerary, name editor.
void qdx_lay_Set400x234Block3()
{
    qdx_lay_RunSetTables(LAYOUT_SET_400x234, 3);
    // The text-entry screens of this size test the mirror word here: with
    // qdx_lay_Sources()->mirrorTextEntry == 1 their two halves change places.
}

// Help screens, popups, option pages, point-of-interest screens.
void qdx_lay_Set400x234Block4() { qdx_lay_RunSetTables(LAYOUT_SET_400x234, 4); }

// The values block 4 writes in the taller sets, as this short screen needs them.
void qdx_lay_Set400x234Block5() { qdx_lay_RunSetTables(LAYOUT_SET_400x234, 5); }

void qdx_lay_Set400x234()
{
    qdx_lay_Set400x234Block1();
    qdx_lay_Set400x234Block2();
    qdx_lay_Set400x234Block3();
    qdx_lay_Set400x234Block4();
    qdx_lay_Set400x234Block5();
}
