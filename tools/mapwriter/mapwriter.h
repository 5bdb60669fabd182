// The map file writer: builds "NAVIMAP.TLF" and its sub-files in the exact layout the map
// data store reads (mapdata/mdb_format.h). The writer is the container only; what a block
// holds (roads, areas, points) is its caller's business. A caller:
//
//   MapWriter* w = qdx_mw_Create();
//   qdx_mw_SetVersionText(w, "QDX map 2026.12");
//   // one sub-file per level index in use; the index and all its blocks go into it
//   qdx_mw_AddSubFile(w, 1, "NAVIROAD.TLF");
//   qdx_mw_SetIndexSubFile(w, 1, 1);            // level index 1 (block types 2..5) -> sub-file 1
//   qdx_mw_AddBlock(w, tile, 2, bytes, n);      // the inflated bytes of block type 2 of a tile
//   // sub-files with plain contents (district file, category table, ...)
//   qdx_mw_AddSubFile(w, 4, "NAVIDIST.TLF");
//   qdx_mw_SetSubFileBytes(w, 4, bytes, n);
//   qdx_mw_SetRoleSubFile(w, MW_ROLE_DISTRICT, 4, 0);
//   qdx_mw_WriteMap(w, "/host/folder");        // writes every file into that folder
//   qdx_mw_Destroy(w);
//
// Block types and their level index: 0 and 1 in index 0; 2, 3, 4 and 5 in index 1 (4 and 5
// share one slot: type 4 on tiles of level 3 and up, type 5 on levels 1 and 2); 6 in
// index 2; 8 in index 3; 7 in index 4. Blocks may be added for tiles of levels 1 to 7
// (qdx_mdb_TileIdOfPoint gives the ids). A level-1 block makes the level-2 tile above it
// subdivided: that level-2 tile's last slot of the index (type 1, types 4/5, or the only
// slot of indexes 2 to 4) then holds the sub-tile record, so the writer refuses a block of
// that slot for the level-2 tile itself (MW_ERR_CONFLICT). Where a level-1 tile has no
// block of its own, the reader hands out the level-2 tile's block in its place.
//
// Each stored block is compressed with zlib, then scrambled with the file's variant (4).
// Results are 0 or an MW_ERR_* code.
#pragma once

#include <cstddef>
#include <cstdint>

struct MapWriter;

enum : int32_t {
    MW_OK = 0,
    MW_ERR_ARG = 1,       // bad id, type, tile, name or size
    MW_ERR_DUPLICATE = 2, // the same sub-file id, name or block given twice
    MW_ERR_CONFLICT = 3,  // a block in the slot of a subdivided level-2 tile, or a full table
    MW_ERR_IO = 4,        // a file could not be written
    MW_ERR_ZLIB = 5,
    MW_ERR_TOO_LARGE = 6, // a page or table outgrows what the reader accepts
};

// Sub-files named by single header fields.
enum : int32_t {
    MW_ROLE_FURTHER = 0,       // header 1992: opened and kept by the reader
    MW_ROLE_DISTRICT = 1,      // header 2000: district file (52-byte header at offset 0)
    MW_ROLE_POI_CATEGORY = 2,  // header 2016/2020: category table at an offset in the sub-file
};

MapWriter* qdx_mw_Create();
void qdx_mw_Destroy(MapWriter* w);

int32_t qdx_mw_SetVersionText(MapWriter* w, const char* text);  // at most 157 bytes
int32_t qdx_mw_SetHeaderInts(MapWriter* w, int32_t a, int32_t b);

// A sub-file of the table: id 1..65535, a plain file name of at most 19 bytes (no folder).
// At most 48 sub-files.
int32_t qdx_mw_AddSubFile(MapWriter* w, uint16_t id, const char* name);
// The whole contents of a sub-file that holds no level index.
int32_t qdx_mw_SetSubFileBytes(MapWriter* w, uint16_t id, const uint8_t* data, size_t n);
// Level index 0..4 and its blocks go into this sub-file (one index per sub-file).
int32_t qdx_mw_SetIndexSubFile(MapWriter* w, int32_t index, uint16_t id);
int32_t qdx_mw_SetRoleSubFile(MapWriter* w, int32_t role, uint16_t id, uint32_t offset);
// The length the table entry states for a plain sub-file (the bytes its check covers; for
// the category sub-file the table's length). Defaults to the whole file.
int32_t qdx_mw_SetSubFileLength(MapWriter* w, uint16_t id, uint32_t length);

// The inflated bytes of one block of a tile. The bytes are copied.
int32_t qdx_mw_AddBlock(MapWriter* w, int32_t tile, int32_t type, const uint8_t* data, size_t n);

// A data file beside the map (e.g. "POI01.TLF") with an entry in the main file's data-file
// table, so that the reader can verify it. The writer writes the file too.
int32_t qdx_mw_AddDataFile(MapWriter* w, const char* name, const uint8_t* data, size_t n);

// Writes the main file, every sub-file and every data file into a host folder.
int32_t qdx_mw_WriteMap(MapWriter* w, const char* folder);

// Compresses and scrambles one block as the writer stores it (for tests and tools that
// place a block by hand).
int32_t qdx_mw_EncodeBlock(const uint8_t* data, size_t n, int32_t variant, uint8_t** out, size_t* outSize);
void qdx_mw_FreeBuffer(uint8_t* p);
