// The 240x320 layout set: block 1 writes the base values (the 3D pitch where this size
// has its own, the screen size and the title band) that later blocks read; the screens'
// geometry follows block by block, in the order the set runs them.
#include "layouts/lay_internal.h"

void qdx_lay_Set240x320Block1()
{
    qdx_lay_WriteCommonGeometry(240, 320, 40);
}

// Settings, status, track, stored-place and message screens.
void qdx_lay_Set240x320Block2() {}

// Search field, input panel, port page, place editing, itinerary, name editor.
void qdx_lay_Set240x320Block3()
{
}

// Help screens, popups, option pages, point-of-interest screens.
void qdx_lay_Set240x320Block4() {}

void qdx_lay_Set240x320()
{
    qdx_lay_Set240x320Block1();
    qdx_lay_Set240x320Block2();
    qdx_lay_Set240x320Block3();
    qdx_lay_Set240x320Block4();
}
