// Internals shared by the files of the map data store; nothing outside mapdata/ includes it.
#pragma once

#include <cstdint>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"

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

// The view's item cursor on an item (qdx_mdb_LayerItemAt), and the next part of its current
// item (qdx_mdb_LayerNextPart), inline for the walks that step through every part of a tile.
inline int32_t qdx_mdb_SelectItem(int32_t index, TileLayerView* v)
{
    if (!v || !v->block || !v->itemDir || index < 0 || index >= v->groupCount) return MDB_ERR_BAD_ARG;
    uint64_t at = (uint64_t)(v->itemDir - v->block) + (uint64_t)index * MDB_ITEM_DIR_ENTRY;
    if (at + MDB_ITEM_DIR_ENTRY > v->length) return MDB_ERR_BAD_ARG;
    const uint8_t* e = v->block + at;
    v->itemOffset = qdx_core_GetLeU32(e);
    v->itemKind = qdx_core_GetLeU16(e + 4);
    v->itemFlags = qdx_core_GetLeU16(e + 6);
    v->partCount = qdx_core_GetLeU32(e + 8);
    v->itemMore[0] = qdx_core_GetLeU32(e + 12);
    v->itemMore[1] = qdx_core_GetLeU32(e + 16);
    v->firstPart = v->itemOffset;
    v->partIndex = -1;
    v->part = nullptr;
    return MDB_OK;
}

inline const uint8_t* qdx_mdb_StepPart(TileLayerView* v)
{
    if (!v || !v->block) return nullptr;
    if ((int64_t)v->partIndex + 1 >= (int64_t)v->partCount) return nullptr;
    uint64_t pos;
    if (v->partIndex < 0) {
        pos = v->firstPart;
    } else {
        pos = (uint64_t)(v->part - v->block);
        const uint8_t* p = v->part;
        uint64_t left = v->length - pos;
        uint64_t stride = 0;
        switch (v->itemKind) {
        case 1: case 2:
            if (left < 3) return nullptr;
            stride = 12 + 4ull * qdx_core_GetLeU16(p) + (p[2] ? 8 : 0);
            break;
        case 3: stride = 8; break;
        case 4:
            if (left < 10) return nullptr;
            stride = 12ull + qdx_core_GetLeU16(p + 8);
            break;
        case 5: case 12: stride = 24; break;
        case 6: stride = 16; break;
        case 11: stride = 40; break;
        default: stride = 0; break;  // other kinds stay on the same part
        }
        pos += stride;
    }
    if (pos >= v->length) return nullptr;
    v->partIndex++;
    v->part = v->block + pos;
    return v->part;
}
