// Map object queries: the shape and name of a road, the nearest road to a point, the links
// near a point and the nearest named point. The road network's topology (the links that
// meet at a node, twins, link ends) is declared in mdb_topology.h, included here for the
// callers of these queries; the roads of the level below that make up a road belong to the
// hierarchy (mdb_roadnet.cpp) and stay declared here.
//
// Every query reads tiles only through the layer views of the map data store: it locks a
// layer, reads it and releases it before returning, also on failure; temporary arrays come
// from the store's arena and go back before return. Block layouts: mapdata/mdb_blocks.h.
#pragma once

#include <cstdint>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_topology.h"

// One road of the level below that makes up a road (connectivity layer).
struct ConnectedItem {
    TileId tile;
    uint16_t item;
    uint16_t type;
};

enum ROAD_MATCH_CLASS : int32_t {
    ROAD_MATCH_ORDINARY = 0,     // an ordinary road was found
    ROAD_MATCH_SPECIAL_FAR = 1,  // only a special road, more than 10 m away
    ROAD_MATCH_SPECIAL_NEAR = 2, // only a special road, within 10 m
};

enum : int32_t { MDB_QUERY_NOT_FOUND = 1 };

// Points of road id on a tile's road layer, at most *count (in: capacity, out: points read).
// Returns the number of points; 0 when the layer cannot be locked or the id is not there.
int32_t qdx_mdb_GetRoadShape(MapDataStore* store, TileId tile, int32_t roadId, int32_t* count, GeoPoint* points);

// The road's name as UTF-16 into buffer (bytes given); 0, 210 bad id, 1 not found, 205 no name.
int32_t qdx_mdb_GetRoadName(MapDataStore* store, TileId tile, int32_t roadId, uint16_t* buffer, int32_t bytes);

// The nearest road within radius units of (x, y) on a level. 0 found, 1 not found,
// 210 negative radius, 208 no memory.
int32_t qdx_mdb_FindRoadsNearPoint(MapDataStore* store, int32_t level, int32_t x, int32_t y, int32_t radius,
                                   int32_t* roadId, TileId* tile, int32_t* matchClass);
// The same with growing radii r/32 .. r, preferring an ordinary road.
int32_t qdx_mdb_FindNearestRoad(MapDataStore* store, int32_t level, int32_t x, int32_t y, int32_t radius,
                                int32_t* roadId, TileId* tile);

// Links of the level-1 tiles whose bounding box meets the square x +- h, y +- h.
int32_t qdx_mdb_RoadsInRadius(MapDataStore* store, int32_t x, int32_t y, int32_t halfSize, int32_t capacity,
                              int32_t* count, NodeLinkEntry* list);

// The roads of the level below that make up road item (1-based) of a tile of level 3..5.
int32_t qdx_mdb_GetConnectedItems(MapDataStore* store, TileId tile, int32_t item, ConnectedItem* list,
                                  int32_t capacity, int32_t* count);

// Nearest named point of a level within radius metres: its name (UTF-16) and position.
int32_t qdx_mdb_NearestNamedItem(MapDataStore* store, int32_t level, int32_t x, int32_t y, int32_t radius,
                                 uint16_t* buffer, int32_t bytes, int32_t* outX, int32_t* outY);
// Level 1, then level 2; radius 0..20000 metres (else 210); distance in units, optional.
int32_t qdx_mdb_NearestNamedObject(MapDataStore* store, int32_t x, int32_t y, int32_t radius, int32_t chars,
                                   uint16_t* buffer, int32_t* distance);

// Tiles of a data category and level that a polygon (3..4000 points) touches, in id order
// without duplicates; with a null list only counted. The number of tiles, or -1.
int32_t qdx_mdb_TilesOnPolygon(MapDataStore* store, int32_t category, int32_t level, int32_t count,
                               const GeoPoint* points, int32_t* capacityCount, TileId* tiles);

int32_t qdx_mdb_HexToInt(const char* text, int32_t n);

// Turns a 22-digit location code (salt, x, y in 6 + 8 + 8 hexadecimal digits) into
// coordinates with the key (0: the map's own); both outputs -1 when the map is not open or
// the code is short.
void qdx_mdb_DecodeLocationCode(const MapDataStore* store, uint32_t key, const char* code, int32_t* x, int32_t* y);

// Search helpers the queries share with the search engine's definitions of distance.
void qdx_mdb_SortTilesByDistance(int32_t x, int32_t y, int32_t count, TileId* tiles);
double qdx_mdb_DistancePointPolyline(int32_t x, int32_t y, int32_t halfSize, int32_t radiusM, const GeoPoint* points,
                                     int32_t count, int32_t ux1024, int32_t uy1024);
int32_t qdx_mdb_ScaledDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t ux1024, int32_t uy1024);
