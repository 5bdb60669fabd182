// The 480x272 layout set: each block runs its rows of the geometry tables (layouts/tables/)
// for this size, in table order; block 1 also sets the 3D pitch where this size has its own.
#include "layouts/lay_internal.h"

void qdx_lay_Set480x272Block1()
{
    qdx_lay_RunSetTables(LAYOUT_SET_480x272, 1);
}

// Settings, status, track, stored-place and message screens.
void qdx_lay_Set480x272Block2() { qdx_lay_RunSetTables(LAYOUT_SET_480x272, 2); }

// Search field, input panel, port page, place editing, itinerary, name editor.
void qdx_lay_Set480x272Block3()
{
    qdx_lay_RunSetTables(LAYOUT_SET_480x272, 3);
    // The text-entry screens of this size test the mirror word here: with
    // qdx_lay_Sources()->mirrorTextEntry == 1 their two halves change places.
}

// Help screens, popups, option pages, point-of-interest screens.
void qdx_lay_Set480x272Block4() { qdx_lay_RunSetTables(LAYOUT_SET_480x272, 4); }

// The values block 4 writes in the taller sets, as this short screen needs them.
void qdx_lay_Set480x272Block5() { qdx_lay_RunSetTables(LAYOUT_SET_480x272, 5); }

void qdx_lay_Set480x272()
{
    qdx_lay_Set480x272Block1();
    qdx_lay_Set480x272Block2();
    qdx_lay_Set480x272Block3();
    qdx_lay_Set480x272Block4();
    qdx_lay_Set480x272Block5();
}
