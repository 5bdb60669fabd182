// A drawing surface saved as an 8-bit RGB PNG, for the tools that let a person look at what
// the drawing code made.
#pragma once

#include "gfx/gfx.h"

// Writes the surface's pixels (RGB565 widened as the window shows them); false when the file
// cannot be made or written whole.
bool qdx_tools_WriteSurfacePng(const char* path, const RasterView* v);
