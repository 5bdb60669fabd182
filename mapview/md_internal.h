// Internals shared by the files of the map view; nothing outside mapview/ includes this.
#pragma once

#include "mapview/md.h"

// Whole-degree sine and cosine x 1024, from the fixed tables of the geometry layer.
int16_t qdx_md_SinDeg(int degrees);
int16_t qdx_md_CosDeg(int degrees);
// Metre factors at a latitude (metres per map unit in x and y); 1 when y is off the table.
int qdx_md_MetresPerUnit(int32_t y, double* mx, double* my);
// Rotation about a centre with factors x 1024, counter-clockwise in a y-up frame.
void qdx_md_RotateFixed(int32_t cx, int32_t cy, int32_t sine, int32_t cosine, int32_t x, int32_t y,
                        int32_t* ox, int32_t* oy);
// Rectangles that touch overlap.
inline bool qdx_md_RectsMeet(int32_t al, int32_t at, int32_t ar, int32_t ab, int32_t bl, int32_t bt,
                             int32_t br, int32_t bb)
{
    return !(ar < bl || br < al || ab < bt || bb < at);
}

inline int qdx_md_ReduceHeading(int heading)
{
    int h = heading % 360;
    return h < 0 ? h + 360 : h;
}

// The display options in force, or an all-zero block when the context gave none.
const MapDisplayOptions* qdx_md_Options(const MapViewState* mv);

// A part the map data decoded, as a map object (its points and name stay in the buffers the
// part was decoded into).
void qdx_md_MapObjectOfPart(const MdbLayerPart* part, MdMapObject* obj);
