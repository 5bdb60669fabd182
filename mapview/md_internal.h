// Internals shared by the files of the map view; nothing outside mapview/ includes this.
#pragma once

#include "mapdata/geo.h"
#include "mapdata/mdb_items.h"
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

// ---------------------------------------------------------------------------------------
// The working buffers of the map view (the block MapViewEnv::scratch points to). Each
// buffer serves one step, so steps that nest use different ones.
constexpr int MD_SCREEN_CAP = MD_MAX_PART_POINTS + 2 * MD_MAX_CLIP_PARTS + 2;  // a part, two crossings per cut part, a closing point
constexpr int MD_STYLE_ROW_BYTES = 16 * 1024;  // the largest style section: 1024 render records of 16 bytes

struct MapViewScratch {
    MdbPartBuffers parts;  // the part of the layer walk, as the map data decoded it
    // Drawing primitives: a part's screen points, its near-row cut, its ground points in 3D,
    // the ring and result of the polygon cut, the arrows of a one-way road and of a plain line.
    GfxPoint screen[MD_SCREEN_CAP];
    int32_t clipXY[2 * MD_SCREEN_CAP];
    int32_t ground[2 * MD_SCREEN_CAP];
    GeoPoint ring[MD_SCREEN_CAP + 1];
    GeoPoint clipped[2 * MD_SCREEN_CAP + 4];
    int32_t arrowXY[2 * MD_SCREEN_CAP];
    int32_t plainXY[2 * MD_SCREEN_CAP];
    // The frame passes' patterned lines: flat screen points, or the cut parts in 3D.
    int32_t patternXY[2 * (MD_MAX_PART_POINTS + 1)];
    int32_t patternClipped[2 * 4 * (MD_MAX_PART_POINTS + 1)];
    // The junction view's maneuver arrow: the link's points, screen points and a run of them.
    int32_t arrowLink[2 * (MD_MAX_PART_POINTS + 1)];
    GfxPoint arrowScreen[MD_MAX_PART_POINTS + 1];
    GfxPoint arrowRun[MD_MAX_PART_POINTS + 1];
    // The route overlay: a leg's shape cut at both of its ends.
    int32_t legCut[2 * (MD_MAX_PART_POINTS + 2)];
    // The style files: the rows of the section being read.
    uint8_t styleRows[MD_STYLE_ROW_BYTES];
};

// The current map view's working buffers, or null (no map view, or none given).
MapViewScratch* qdx_md_Scratch();
