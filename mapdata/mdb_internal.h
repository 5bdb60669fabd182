// Internals shared by the files of the map data store; nothing outside mapdata/ includes it.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"

// Tile rectangle on any level 0..7 (the public qdx_mdb_TileRectOfId gives the world for
// level 0, whose ids are never handed out; the index needs the real rectangle).
int32_t qdx_mdb_TileRectAnyLevel(TileId id, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
TileId qdx_mdb_TileIdOfPointAnyLevel(int32_t level, int32_t x, int32_t y);

// Where a tile's block of a type lies: its sub-file, offset, stored and inflated sizes, and the
// tile whose entry was used (the level-2 tile when it stands in for a level-0/1 tile).
struct MdbBlockPlace {
    QdxFile* file;
    int64_t offset;
    uint32_t stored;
    uint32_t inflated;
    TileId tile;
};
// A tile's entry in the current cell's block table: its first pair, the file offset of its
// first block and the pairs per tile. The tile is given by its lower-left corner (x, y) at
// the index's level key; 210 outside the cell, 211 when the cell's blocks per tile is not
// 1..3 or its block table is shorter than its rows.
struct MdbTileEntry {
    const uint8_t* pairs;
    int64_t offset;
    int32_t blocksPerTile;
};
int32_t qdx_mdb_GetTileIndexEntry(const LevelIndexTable* index, int32_t keyLevel, int32_t x, int32_t y,
                                  MdbTileEntry* entry);
// Under the store lock.
int32_t qdx_mdb_FindBlockPlace(MapDataStore* store, TileId tile, int32_t type, MdbBlockPlace* place);
int32_t qdx_mdb_LoadTileIndex(MapDataStore* store, LevelIndexTable* index, int32_t level, int32_t x, int32_t y);
void qdx_mdb_ResetIndexKeys(LevelIndexTable* index);

// Cache lookup under the store lock (qdx_mdb_CacheGetBlock takes it).
int32_t qdx_mdb_CacheGetBlockLocked(MapDataStore* store, TileId tile, int32_t type, CacheEntry** entry);
