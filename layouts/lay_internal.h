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
    LayoutTableError lastTableError;  // first faulty row of the last set run
};
LayoutModule* qdx_lay_Module();

// Runs one block's rows of the built-in tables for a set; keeps the first fault.
void qdx_lay_RunSetTables(LayoutSetId set, int block);
