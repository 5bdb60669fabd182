// The 480x234 layout set: block 1 writes the base values (the 3D pitch where this size
// has its own, the screen size and the title band) that later blocks read; the screens'
// geometry follows block by block, in the order the set runs them.
#include "layouts/lay_internal.h"

void qdx_lay_Set480x234Block1()
{
    qdx_lay_WriteCommonGeometry(480, 234, 40);
}

// Settings, status, track, stored-place and message screens.
void qdx_lay_Set480x234Block2() {}

// Search field, input panel, port page, place editing, itinerary, name editor.
void qdx_lay_Set480x234Block3()
{
    // The text-entry screens of this size test the mirror word here: with
    // qdx_lay_Sources()->mirrorTextEntry == 1 their two halves change places.
}

// Help screens, popups, option pages, point-of-interest screens.
void qdx_lay_Set480x234Block4() {}

// The values block 4 writes in the taller sets, as this short screen needs them.
void qdx_lay_Set480x234Block5() {}

void qdx_lay_Set480x234()
{
    qdx_lay_Set480x234Block1();
    qdx_lay_Set480x234Block2();
    qdx_lay_Set480x234Block3();
    qdx_lay_Set480x234Block4();
    qdx_lay_Set480x234Block5();
}
