// The map data store: the main map file "NAVIMAP.TLF" and its sub-files, the level
// indexes that turn a tile and a block type into a place in a file, the block cache that
// keeps inflated blocks in one arena with lock counts and use stamps, the tile numbering of
// the world grid, and the layer views through which other subsystems read a tile's blocks.
//
// Everything lives in one caller-sized block: the MapDataStore's fixed fields first, the
// arena in all the rest. Map data functions return 0 or a small positive code (MDB_ERR_*).
// The store is guarded by one busy flag (qdx_mdb_Lock); a caller keeps a block valid by its
// lock count (a locked view), not by the flag.
//
// File layouts and the choices shared with the map writer are in mapdata/mdb_format.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/plat_file.h"

// ---- result codes ----
enum : int32_t {
    MDB_OK = 0,
    MDB_ERR_ARENA_INIT = 101,     // init: no room for header and table; join: no neighbour
    MDB_ERR_ARENA_UNKNOWN = 102,  // pointer is not a block of this arena
    MDB_ERR_ARENA_FULL = 103,     // no room after compaction, or no free descriptor
    MDB_ERR_ARENA_BUSY = 104,     // arena busy for more than 2000 ms
    MDB_ERR_OPEN = 201,           // the main map file cannot be opened
    MDB_ERR_SHORT_READ = 202,
    MDB_ERR_CHECK = 203,          // a header or file check failed
    MDB_ERR_NOT_FOUND = 205,      // no such index entry, tile or block, or map not open
    MDB_ERR_FORMAT = 207,         // wrong format byte
    MDB_ERR_NO_MEMORY = 208,      // out of arena memory
    MDB_ERR_INFLATE = 209,
    MDB_ERR_BAD_ARG = 210,        // tile id 0 or -1, item out of range, tile of the wrong level
    MDB_ERR_BAD_INDEX = 211,      // bad index page or compression type
    MDB_ERR_LOCK_TIMEOUT = 212,   // the map data lock could not be had within 2000 ms
};

// Arena owner tags.
enum : int32_t {
    MDB_OWNER_ANY = -1,
    MDB_OWNER_CHECK_READ = 20081,
    MDB_OWNER_HEADER_CHECK = 20082,
    MDB_OWNER_CACHE = 20083,
    MDB_OWNER_CATEGORY = 20085,
    MDB_OWNER_COMPACT = 20086,
};

// Map check modes of the opener: 0 and -1 check no sub-file, -2 only the road data sub-file,
// anything else all of them.
enum : int32_t { MDB_CHECK_NONE = 0, MDB_CHECK_ROAD_ONLY = -2, MDB_CHECK_ALL = 1 };

typedef int32_t TileId;
struct GeoPoint;  // mapdata/geo.h

// ---- arena (two-ended allocator over a caller's buffer) ----
enum : uint16_t { MDB_BLOCK_GAP = 0, MDB_BLOCK_USED = 1, MDB_BLOCK_FREED = 2 };

struct ArenaBlock {
    uint8_t* ptr;
    uint32_t size;
    int16_t owner;
    uint16_t state;  // MDB_BLOCK_*
};

struct Arena {
    uint8_t* buffer;
    uint32_t total;
    uint16_t capacity;  // descriptors
    uint16_t used;      // descriptors in use
    ArenaBlock* blocks;
    uint16_t gap;       // index of the gap descriptor = number of bottom blocks
    std::atomic<uint16_t> busy;
    uint32_t holder;    // owner tag of the last holder
    uint8_t* gapStart;
    uint8_t* gapEnd;
    uint32_t gapSize;
};

int32_t qdx_mdb_ArenaInit(void* buffer, uint32_t size, int32_t capacity);
void* qdx_mdb_ArenaAlloc(Arena* arena, uint32_t n, bool fromTop, int32_t owner, int32_t* error);
int32_t qdx_mdb_ArenaFree(Arena* arena, void* p, int32_t owner);
int32_t qdx_mdb_ArenaFreeBytes(const Arena* arena);
void* qdx_mdb_ArenaSplitBlock(Arena* arena, void* p, uint32_t n, int32_t owner);
int32_t qdx_mdb_ArenaResizeBlock(Arena* arena, void* p, void* neighbour, int32_t owner, void** outPtr,
                                 uint32_t* outSize);
int32_t qdx_mdb_ArenaEnter(int32_t owner, Arena* arena);
void qdx_mdb_ArenaLeave(int32_t owner, Arena* arena);
int32_t qdx_mdb_ArenaFindBlock(const Arena* arena, const void* p);
void qdx_mdb_ArenaCompact(int32_t owner, Arena* arena);

// ---- tile numbering (pure) ----
void qdx_mdb_WorldRect(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
int32_t qdx_mdb_TileLevelCount();  // 7, the highest level
void qdx_mdb_TileSizeOfLevel(int32_t level, int32_t* width, int32_t* height);
void qdx_mdb_CellSizeOfLevel(int32_t level, int32_t* width, int32_t* height);
void qdx_mdb_TopCellSize(int32_t* width, int32_t* height);
TileId qdx_mdb_TileIdOfPoint(int32_t level, int32_t x, int32_t y);
int32_t qdx_mdb_TileLevelOfId(TileId id);
// Returns the level; levels outside 1..7 give the world rectangle.
int32_t qdx_mdb_TileRectOfId(TileId id, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
int32_t qdx_mdb_CellCodeOfPoint(int32_t level, int32_t x, int32_t y);
// 0, or non-zero with -1, -1 for a point outside the world.
int32_t qdx_mdb_TopCellOfPoint(int32_t x, int32_t y, int32_t* column, int32_t* row);
TileId qdx_mdb_NeighbourTile(TileId tile, int32_t direction);
TileId qdx_mdb_TilesNearPoint(int32_t level, int32_t x, int32_t y, TileId* tile, TileId* a, TileId* b, TileId* c);
TileId qdx_mdb_TileIdAtPoint(int32_t level, int32_t x, int32_t y, TileId* out);
// The tile of the given level that covers a tile (the tile itself at its own level).
TileId qdx_mdb_TileAtLevel(int32_t level, TileId tile, TileId* out);

// Per-level packing of block coordinates: v stands for origin + (v x unit >> shift).
struct LevelPacking {
    int32_t xUnit, yUnit, shift;
};
void qdx_mdb_FillLevelPacking(LevelPacking* table);  // 8 records, levels 0..7

int32_t qdx_mdb_ScaleToLevel(int32_t scale, int32_t* level);
int32_t qdx_mdb_LevelToScale(int32_t level, int32_t* scale);

// ---- streams ----
// A windowed read stream over an open file (the search engine's reader).
struct MdbStream {
    QdxFile* file;
    uint32_t windowSize;
    uint8_t* window;
    int64_t windowStart;  // -1: the window holds nothing
    uint32_t windowBytes;
    int64_t windowEnd;
};

bool qdx_mdb_FileReadAt(void* buffer, QdxFile* file, int64_t offset, uint32_t n);
int32_t qdx_mdb_StreamInit(uint8_t* buffer, QdxFile* file, uint32_t size, MdbStream* stream);
bool qdx_mdb_StreamFill(MdbStream* stream, int64_t offset, uint32_t n);
bool qdx_mdb_StreamRead(void* dst, MdbStream* stream, int64_t offset, uint32_t n);
const uint8_t* qdx_mdb_StreamPeek(MdbStream* stream, int64_t offset, uint32_t n);

// Undoes (and, being an XOR, also applies) the block scrambling of variants 1..4; any
// other variant leaves the bytes unchanged.
void qdx_mdb_DescrambleBlock(uint8_t* buffer, uint32_t n, int32_t variant);
// Reads n stored bytes at offset into temp, descrambles them with the variant and inflates
// them with zlib into dst, which must come out exactly dstSize bytes long.
int32_t qdx_mdb_ReadBlockWithVariant(QdxFile* file, int64_t offset, uint8_t* dst, uint32_t dstSize,
                                     uint8_t* temp, uint32_t n, int32_t variant);
int32_t qdx_mdb_StreamReadBlock(int32_t variant, MdbStream* stream, int64_t offset, uint8_t* dst,
                                uint32_t dstSize, uint8_t* temp, uint32_t n);
// The sampled check value over the first length bytes of a file; false when they cannot be read.
bool qdx_mdb_FileSampleChecksum(QdxFile* file, uint32_t length, uint16_t* value);

void qdx_mdb_PathToLower(char* path);
void qdx_mdb_PathToUpper(char* path);
int32_t qdx_mdb_CompareNoCase(const char* a, const char* b);
int32_t qdx_mdb_CompareFileName(const char* a, const char* b, bool exact);

// ---- the store ----
enum : int32_t { MDB_CACHE_CAPACITY = 256, MDB_ARENA_DESCRIPTORS = 512 };

struct CacheEntry {
    TileId tile;  // -1 once freed
    uint8_t type;
    uint8_t freed;
    uint16_t locks;
    uint32_t length;  // inflated
    uint8_t* block;   // arena block, owner MDB_OWNER_CACHE
    uint32_t blockBytes;  // size of the arena block (the length rounded up)
    uint32_t firstUse;
    uint32_t lastUse;
    uint32_t uses;
    uint32_t age;
};

struct LevelIndexTable {
    QdxFile* file;         // the index's sub-file, where its blocks are too
    int32_t loaded;        // first page read
    uint8_t page[256];
    uint32_t dirCount;
    uint8_t stage2[13824];   // second-stage cell lists of level key 2
    uint32_t stage2Length;
    uint8_t cells[13824];    // cell table of the current level key or top cell
    uint32_t cellsLength;
    uint8_t blocks[24832];   // block table of the current cell
    uint32_t blocksLength;
    int64_t tileStart[24832 / 8];  // where each tile's blocks start, row by row, as the table is read
    uint32_t tileStartCount;       // 0 while the table does not check out
    uint8_t subtile[392];    // current sub-tile record
    uint32_t subtileLength;
    int32_t keyLevel;        // cached keys; -1 for none
    int32_t keyStage2;
    int64_t keyCell;
    int64_t keySubtile;
    const uint8_t* currentCell;  // into cells
};

// Fields of the search engine (subsystem 8); opened and closed with the map data.
struct MdbSearchFields {
    QdxFile* sessionFile;
    void* sessionBuffer;
    int32_t sessionKind;
    int16_t busyCount;
    int16_t stopRequest;
    int32_t folding;
};

// A category's last tile list of a rectangle's tiles, kept for the next look-up of the same
// tiles (a frame looks up the same ones for each of its layers, and again the next frame).
struct TileListMemo {
    int32_t valid;
    int32_t level;
    int32_t capacity;
    int32_t count;
    TileId first, last;  // the rectangle's first and last tile
    TileId tiles[256];
};

struct MapDataStore {
    Arena* arena;
    uint32_t arenaSize;
    CacheEntry cache[MDB_CACHE_CAPACITY];
    uint16_t cacheCapacity;
    uint16_t cacheCount;
    uint16_t cacheOrder[MDB_CACHE_CAPACITY];
    LevelPacking levelPacking[8];
    QdxFile* mainFile;
    uint8_t header[2048];
    char versionText[160];  // the header's version text, always NUL-ended
    QdxFile* fileSlots[50];
    LevelIndexTable index[5];
    TileListMemo tileLists[5];  // by category
    QdxFile* furtherFile;  // the sub-file at header 1992, opened and kept
    MdbSearchFields search;
    std::atomic<uint16_t> busy;  // the map data lock
    uint16_t relocations;        // cache entries moved since last cleared
    uint32_t useClock;
    char mapFolder[256];
    char dataFolder[256];
    char separator[4];
    char pathBuffer[316];
    uint8_t* poiCategoryTable;
    uint32_t poiCategoryLength;
    QdxFile* districtFile;
    uint8_t districtHeader[52];
    uint32_t poiFileMasks[2];
};

// Bytes of the store's fixed part; a block of this plus the arena's size is given to the opener.
size_t qdx_mdb_StoreFixedSize();

// Opens the map database in a block of blockSize bytes (aligned for pointers): sets up the
// store and its arena at the block's start, opens "NAVIMAP.TLF" in dataPath (a program
// path), checks the header and, by checkMode, the sub-files, and loads the level indexes.
// *store is set whenever the block could hold the store, also when opening fails.
int32_t qdx_mdb_OpenMapData(void* block, size_t blockSize, const char* dataPath, int32_t checkMode,
                            MapDataStore** store);
void qdx_mdb_CloseMapData(MapDataStore* store);
// Copies the data folder, loads the category table and finds the point-of-interest files.
int32_t qdx_mdb_LoadSearchTables(MapDataStore* store, const char* dataPath);
// The category table into an arena block (owner MDB_OWNER_CATEGORY), once.
int32_t qdx_mdb_LoadPoiCategoryTable(MapDataStore* store);
// Sets bit i of the point-of-interest masks when "POI%02d.TLF" of district record i opens.
int32_t qdx_mdb_FindPoiFiles(MapDataStore* store);

QdxFile* qdx_mdb_OpenSubFile(MapDataStore* store, int32_t id, uint32_t* length);
int32_t qdx_mdb_ReadIndexBlock(MapDataStore* store, int32_t subFileId, uint32_t offset, uint8_t* page);
bool qdx_mdb_ReadSubFile(void* buffer, MapDataStore* store, int32_t id, int64_t offset, uint32_t n);
int32_t qdx_mdb_CheckMapHeader(MapDataStore* store);
int32_t qdx_mdb_ReadCheckBlock(MapDataStore* store, uint8_t* out1024);
int32_t qdx_mdb_CheckSubFile(MapDataStore* store, int32_t id);
int32_t qdx_mdb_ReadBlock(MapDataStore* store, QdxFile* file, int64_t offset, uint8_t* dst, uint32_t dstSize,
                          uint8_t* temp, uint32_t n);

QdxFile* qdx_mdb_OpenDataFile(MapDataStore* store, const char* name, uint32_t mode, int32_t folder);
QdxFile* qdx_mdb_OpenCheckedDataFile(MapDataStore* store, const char* name, uint32_t mode, int32_t check);
void qdx_mdb_CloseFile(QdxFile* file);

int32_t qdx_mdb_GetVersionText(const MapDataStore* store, const char** text);
int32_t qdx_mdb_GetHeaderInts(const MapDataStore* store, int32_t* a, int32_t* b);
int32_t qdx_mdb_GetTextEncoding(const MapDataStore* store, int32_t unused);  // 0: UCS-2
int32_t qdx_mdb_GetTextScript();                                            // 1

int32_t qdx_mdb_Lock(MapDataStore* store);
int32_t qdx_mdb_Unlock(MapDataStore* store);
void* qdx_mdb_Alloc(MapDataStore* store, uint32_t n);
void qdx_mdb_Free(MapDataStore* store, void* p);
// Tests only: blocks of at least `bytes` asked of qdx_mdb_Alloc are refused (0: none are).
// The configured store sizes always leave room for what start-up takes, so the callers'
// out-of-memory paths are reached only this way.
void qdx_mdb_RefuseAllocationsFrom(uint32_t bytes);

// ---- block cache ----
// Finds or reads the block of a type for a tile and locks it (lock count + 1). For a tile of
// level 0 or 1 without its own entry the level-2 tile's block stands in; *entry then names
// the level-2 tile. qdx_mdb_CacheUnlockBlock gives the lock back.
int32_t qdx_mdb_CacheGetBlock(MapDataStore* store, TileId tile, int32_t type, CacheEntry** entry);
void qdx_mdb_CacheUnlockBlock(MapDataStore* store, CacheEntry* entry);
int32_t qdx_mdb_CacheMakeRoom(MapDataStore* store, int32_t inflated, int32_t stored);
void qdx_mdb_CacheCompact(MapDataStore* store);

// ---- layer views ----
enum : int32_t { MDB_KIND_ROAD_NETWORK = 5, MDB_KIND_TOPOLOGY = 4, MDB_KIND_COUNT = 9 };

struct TileLayerView {
    TileId tile;  // tile of the block actually locked
    int32_t kind;
    const uint8_t* block;
    uint32_t length;
    int32_t x0, y0, x1, y1;  // the tile's rectangle, then the block header's own
    int32_t xUnit, yUnit;
    uint16_t itemCount;   // the header's item count (a road block's road records)
    uint16_t groupCount;  // the item directory's entries, which the item cursor runs over
    uint16_t secondCount;
    uint16_t nodeCount, linkCount, extraCount, extraCount2;
    uint8_t topoFlags;
    const uint8_t* topoTables[6];  // the topology header's tables at its offsets 0, 4, 8, 12, 20, 24
    const uint8_t* points;
    const uint8_t* texts;
    const uint8_t* table;          // directory or table area
    const uint8_t* itemDir;        // 20-byte item directory
    int32_t shift;
    CacheEntry* entries[3];  // the locked blocks (kind 5 holds three)
    // Kind 5 (road network) holds three blocks: the header fields above come from the type-3
    // topology block; these are its type-2 block (road lines) and type-5 block (the network).
    const uint8_t* lineBlock;
    uint32_t lineLength;
    const uint8_t* netBlock;
    uint32_t netLength;
    // item cursor
    uint32_t itemOffset;
    uint16_t itemKind;
    uint16_t itemFlags;
    uint32_t partCount;
    uint32_t itemMore[2];
    uint32_t firstPart;
    int32_t partIndex;
    const uint8_t* part;
};

// Locks the block(s) of a layer kind and fills the view: kinds 0, 1, 2 block types 0, 1, 2;
// 3 type 6; 4 type 3 (road topology); 5 the road network of a level-1/2 tile (types 3, 2, 5);
// 6 type 4; 7 type 8; 8 type 7. 210 for tile 0 or -1 or a bad kind; a block without the
// header its kind needs gives 0 and an empty view (block null, nothing held). Locked blocks
// never move in the arena, so the three blocks of kind 5 stay valid together.
int32_t qdx_mdb_LockTileLayer(MapDataStore* store, TileId tile, int32_t kind, TileLayerView* view);
void qdx_mdb_ReleaseTileLayer(MapDataStore* store, TileLayerView* view);
// The items of the view's directory (qdx_mdb_LayerItemAt takes 0 .. count - 1).
int32_t qdx_mdb_LayerItemCount(const TileLayerView* view, int32_t* count);
int32_t qdx_mdb_LayerItemAt(int32_t index, TileLayerView* view);
const uint8_t* qdx_mdb_LayerNextPart(TileLayerView* view);
void qdx_mdb_DecodeBlockPoint(const TileLayerView* view, uint16_t x, uint16_t y, int32_t* outX, int32_t* outY);
// Decodes the points of the view's current part (after qdx_mdb_LayerNextPart) into
// geographic points: an area or line part's points, a road's shape, a named point's place.
// *count is the capacity in and the number decoded out, which is also returned; 0 without a
// current part, for other kinds, or when the part's points would reach past the block.
int32_t qdx_mdb_GetItemPoints(const TileLayerView* view, int32_t* count, GeoPoint* points);
// The text of the view's current part, copied as UTF-16 into text (capacity characters with
// the ending zero, which is always written): a road's name at its record's name offset in
// the block's text area (the block header's text offset; in the road network view the road
// block's), at most its stored length; a named point's name from byte 12 of its record; a
// point of interest's name inside its text area (the layer's text base plus the item's text
// offset, plus the name offset); a warning point's zero-ended name at the block base plus its
// offset. Returns the characters copied: 0 for a part without a text, for other kinds, or
// when the text would begin outside the block; a text running past the block is cut there.
int32_t qdx_mdb_GetItemText(const TileLayerView* view, uint16_t* text, int32_t capacity);

// ---- tile lists over the index ----
// Tiles of a level covering a rectangle that have data in level index `category` (0..4;
// category 0 by its areas and lines or its named points): each tile of the level whose
// block can be had, listed as the tile that holds the block, so at levels 0 and 1 the
// level-2 tile standing in for its tiles comes once in their place. Capacity in, count out.
int32_t qdx_mdb_CollectTilesInRect(MapDataStore* store, int32_t category, int32_t level, int32_t x0, int32_t y0,
                                   int32_t x1, int32_t y1, int32_t* count, TileId* tiles);
int32_t qdx_mdb_AddUniqueTile(TileId tile, int32_t capacity, int32_t* count, TileId* tiles);
// The tiles that hold a tile's blocks of a category, added to the list once each: the tile
// itself, or the level-2 tile standing in for a level-0/1 tile without blocks of its own.
// Under the store lock. 205 when the tile has no such block, 208 when the list is full.
int32_t qdx_mdb_CollectTilesOfCategory(MapDataStore* store, int32_t category, TileId tile, int32_t capacity,
                                       int32_t* count, TileId* tiles);
// Reads into the block cache, unlocked, the blocks of a category of the listed tiles that it
// does not hold yet (a tile list from qdx_mdb_CollectTilesInRect, say, before a frame walks
// it), and counts them in *read. A block that cannot be had is skipped, except that a cache
// full of locked blocks ends the walk with 208.
int32_t qdx_mdb_CacheMissingTiles(MapDataStore* store, int32_t category, int32_t count, const TileId* tiles,
                                  int32_t* read);
// The rectangle of the level-2 tiles that hold road data (level index 1): where the map has
// roads. MDB_ERR_NOT_FOUND without a road index or road tiles; a damaged index gives its
// code. The index's cached tables are read again by the next lookup.
int32_t qdx_mdb_GetRoadDataExtent(MapDataStore* store, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
// The summed inflated bytes of the road data (level index 1) of the road tiles of a level (1,
// 2, 4 or 5) that cover a rectangle, at most 256 of them, and how many of them have data; 210
// for another level, 211 when the rectangle covers no road tile.
int32_t qdx_mdb_DataAmountInRect(MapDataStore* store, int32_t level, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                 int32_t* amount, int32_t* tilesWithData);
// Stores 1 when a level-1 or level-2 tile has its own road network block (type 5).
int32_t qdx_mdb_TileHasNetwork(MapDataStore* store, TileId tile, int32_t* flag);
TileId qdx_mdb_TileIdAtScale(int32_t x, int32_t y, int32_t scale, TileId* out);
