// Decoded layer items: the parts of a tile's layer handed out as geographic points, a box,
// a name and the attributes that styles and filters read, so that no module above the map
// data reads block bytes.
//
// The decoded points and name go into buffers the caller owns (part of its module state)
// and stay valid until the next part is decoded into the same buffers.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"

struct GeoRect;  // mapdata/geo.h

enum : int32_t {
    MDB_MAX_PART_POINTS = 2000,  // a longer part is handed out with its count and box, no points
    MDB_PART_NAME_CHARS = 200,   // longer names are cut
};

struct MdbPartBuffers {
    int32_t xy[2 * (MDB_MAX_PART_POINTS + 1)];
    uint16_t name[MDB_PART_NAME_CHARS + 1];
    // Set: a road's name is left where its block keeps it (nameText) and not copied into
    // name, for a walk that reads few of its parts' names (they lie apart from the records,
    // and most of a frame's roads carry no label).
    bool roadNamesInBlock;
};

// One part of a layer item.
struct MdbLayerPart {
    int32_t kind;       // the item's kind: 1 area, 2 line, 4 named point, 5 and 8 roads, ...
    int32_t classCode;  // the item's class; a named point's own class
    uint32_t attr;      // roads: bits 12-15 form (1 = not drawn), 4-5 line style, 0-3 name kind;
                        // named points: the item's scale band bits
    int32_t oneWay;     // roads: 0 both, 1 forward, 2 backward, 3 closed
    uint32_t roadFlags; // roads: the whole flag word
    uint16_t link;      // roads: the link number in the tile
    TileId tile;        // the tile whose block holds the part
    int32_t offset;     // the part's offset in its block
    const int32_t* xy;  // count x (x, y) in the buffers; null for a part longer than the maximum
    int32_t count;
    int32_t minX, minY, maxX, maxY;
    const uint16_t* name;  // UTF-16, NUL-ended; null for none
    // A road's name as its block keeps it, nameChars little-endian UTF-16 characters (at most
    // MDB_PART_NAME_CHARS) checked to lie in the block; null for none. Valid while the walk
    // holds the block. qdx_mdb_CopyPartName makes the name of it.
    const uint8_t* nameText;
    int32_t nameChars;
};

// The name kept at text (chars little-endian UTF-16 characters, cut to MDB_PART_NAME_CHARS)
// as a NUL-ended string in out, which holds MDB_PART_NAME_CHARS + 1 characters; out.
const uint16_t* qdx_mdb_CopyPartName(const uint8_t* text, int32_t chars, uint16_t* out);

// Decodes one part of the view's current item (after qdx_mdb_LayerItemAt) into out: kind,
// class, box, points and name. False when the part, its point run or its header would reach
// past the block; a name that would is left out.
bool qdx_mdb_DecodeLayerPart(const TileLayerView* view, const uint8_t* part, MdbPartBuffers* buffers,
                             MdbLayerPart* out);

// Returns non-zero to stop the walk; that value is then the walk's result.
typedef int32_t (*MdbPartVisitor)(void* user, const MdbLayerPart* part);
// Every part of every item of a tile's layer, decoded in turn; an item ends at its first
// part that does not fit its block. A layer with no items or more than maxItems is skipped
// whole (the caller's bound on the work of one tile). 0 when the walk ran to its end (or
// the layer could not be had), else the visitor's value.
int32_t qdx_mdb_VisitLayerParts(MapDataStore* store, TileId tile, int32_t layer, int32_t maxItems,
                                MdbPartBuffers* buffers, MdbPartVisitor visit, void* user);
// Asked with the user of the walk before an item's parts are read: the item's kind and class
// (every part's own class for areas, lines and roads). False passes over the whole item. Its
// answer must depend on the kind and class alone: a walk may ask once for all the items of a
// tile that share them.
typedef bool (*MdbItemFilter)(void* user, int32_t kind, int32_t classCode);
// The same walk over only the parts whose stored box meets keep (both bounds inside) of the
// items keepItem takes (null for all): the others are passed over before their points and
// name are decoded, which is what a frame needs, since it draws nothing of a part whose box
// misses its view. A part is still checked against its block first, so a damaged one ends
// its item's walk in view or not.
int32_t qdx_mdb_VisitLayerPartsInRect(MapDataStore* store, TileId tile, int32_t layer, int32_t maxItems,
                                      const GeoRect* keep, MdbItemFilter keepItem, MdbPartBuffers* buffers,
                                      MdbPartVisitor visit, void* user);

// A half-plane a x + b y + c >= 0 of the map plane, in map units.
struct MdbKeepEdge {
    double a, b, c;
};
// Whether a box lies wholly outside the half-plane: the corner furthest into it, which the
// coefficients' signs choose, is outside.
inline bool qdx_mdb_BoxOutsideEdge(const MdbKeepEdge& e, double minX, double minY, double maxX, double maxY)
{
    return e.a * (e.a > 0 ? maxX : minX) + e.b * (e.b > 0 ? maxY : minY) + e.c < 0;
}
// Whether a box lies wholly inside it: the corner least into it is inside.
inline bool qdx_mdb_BoxInsideEdge(const MdbKeepEdge& e, double minX, double minY, double maxX, double maxY)
{
    return e.a * (e.a > 0 ? minX : maxX) + e.b * (e.b > 0 ? minY : maxY) + e.c >= 0;
}
// The walk of qdx_mdb_VisitLayerPartsInRect that also passes over every part whose box lies
// wholly outside one of the edgeCount half-planes (before its points and name are decoded):
// for a view whose visible ground is narrower than its box, such as a perspective.
int32_t qdx_mdb_VisitLayerPartsInArea(MapDataStore* store, TileId tile, int32_t layer, int32_t maxItems,
                                      const GeoRect* keep, const MdbKeepEdge* edges, int edgeCount,
                                      MdbItemFilter keepItem, MdbPartBuffers* buffers, MdbPartVisitor visit,
                                      void* user);

// The stored box of the view's current part (roads, areas and lines) as map coordinates; a
// named point's box is its own place. False without a current part or when the part does
// not fit its block.
bool qdx_mdb_GetPartBox(const TileLayerView* view, int32_t* minX, int32_t* minY, int32_t* maxX, int32_t* maxY);
