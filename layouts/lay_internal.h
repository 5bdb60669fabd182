// Shared by the set files: the values every block 1 writes.
#pragma once

#include "layouts/lay.h"

// The module's state in one record: the layout store (statically allocated, never saved,
// zero before the first set), the inputs of the sets (filled by the resource loader), the
// post-layout tables and the 3D pitch of the map screens.
struct LayoutModule {
    LayoutStore store;
    LayoutSources sources;
    PostLayoutTables tables;
    int16_t mapPitch3D;
};
LayoutModule* qdx_lay_Module();

// Block 1's base values: W, H and the title band.
void qdx_lay_WriteCommonGeometry(int16_t width, int16_t height, int16_t titleBarHeight);
