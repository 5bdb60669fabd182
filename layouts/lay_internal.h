// Shared by the set files: the values every block 1 writes.
#pragma once

#include "layouts/lay.h"

// Block 1's base values: W, H and the title band.
void qdx_lay_WriteCommonGeometry(int16_t width, int16_t height, int16_t titleBarHeight);
