// Transit point database: the stops and lines of public transport near a point.
//
// The index file "ptdata.tlf" (in the folder "PT_DATA" of the data path) names data sets,
// one per city; a selected data set's stops, member platforms and names are read through a
// 16 KB read-ahead buffer taken from the map data arena. Layout: mapdata/pt_format.h.
// Results: 0 or a count; -1 a file is missing or a read came short; -2 no data set is open
// (or no buffer could be had at initialisation); -5 bad output arguments.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"
#include "platform/plat_file.h"

// Bytes of the module's state record; start-up allocates exactly this much, zeroed, and the
// settings file's size stamp adds it in, so the value stays fixed whatever the record holds.
uint32_t qdx_pt_StateSize();

enum : uint32_t { TRANSIT_READ_AHEAD_BYTES = 0x4000, TRANSIT_MAX_RESULTS = 32, TRANSIT_GROUP_BYTES = 956 };
enum : int32_t { PT_ERR_FILE = -1, PT_ERR_NOT_OPEN = -2, PT_ERR_ARG = -5 };

// The reader's state; it lives in the engine context's 560-byte block.
struct TransitPointDb {
    int16_t selected;        // data set index
    int16_t open;            // 1 once a data set is selected
    int16_t littleEndian;    // host byte order
    uint8_t entry[84];       // copy of the selected directory entry
    uint8_t* buffer;         // read-ahead buffer (map data arena)
    uint32_t bufferSize;
    uint32_t valid;          // bytes in the buffer
    int32_t bufferPos;       // file position of its first byte, -1 none
    uint32_t readPos;        // read position inside it
    uint8_t setHeader[264];  // copy of the selected data set header
    uint16_t recordSizes[10];
    uint32_t setCount;       // from the index header
    uint32_t directory;
    QdxFile* indexFile;
    QdxFile* dataFile;
    MapDataStore* store;     // owner of the buffer
    char folder[96];         // folder of the index file, where the data set files are too
};
static_assert(sizeof(TransitPointDb) <= 560, "the transit state must fit the context block");

struct TransitDataSetInfo {
    uint32_t code;
    uint8_t text[40];
};

// A stop with its members, in the 956-byte form the search and the screens read: kind at 0,
// member count at 2, stop index at 4, member slot i at i x 56 (x at +8, y at +12, member
// index at +16, kind at +18), the stop's x and y at 904 and 908.
struct TransitStopGroup {
    uint8_t bytes[TRANSIT_GROUP_BYTES];
};
int16_t qdx_pt_GroupKind(const TransitStopGroup* g);
int32_t qdx_pt_GroupMemberCount(const TransitStopGroup* g);
int32_t qdx_pt_GroupStopIndex(const TransitStopGroup* g);
void qdx_pt_GroupStopPos(const TransitStopGroup* g, int32_t* x, int32_t* y);
void qdx_pt_GroupMemberPos(const TransitStopGroup* g, int32_t i, int32_t* x, int32_t* y);

int32_t qdx_pt_Init(TransitPointDb* db, MapDataStore* store, const char* dataPath);
int32_t qdx_pt_OpenFile(TransitPointDb* db, const char* dataPath);
int32_t qdx_pt_SelectDataSet(TransitPointDb* db, int32_t n);
int32_t qdx_pt_Close(TransitPointDb* db);
int32_t qdx_pt_GetDataSetInfo(TransitPointDb* db, int32_t n, TransitDataSetInfo* out);
int32_t qdx_pt_DataSetCount(const TransitPointDb* db);
int32_t qdx_pt_StopCount(const TransitPointDb* db);
// The 44-byte UTF-16 name of stop n; min(length, 44) bytes are copied.
int32_t qdx_pt_GetItemName(TransitPointDb* db, int32_t n, uint8_t* buffer, int32_t length);
int32_t qdx_pt_GetStopGroup(TransitPointDb* db, int32_t n, TransitStopGroup* group);
// Stops within radius metres (strictly inside the square), nearest first; kind 0 any.
int32_t qdx_pt_FindStopsNear(TransitPointDb* db, int32_t x, int32_t y, int32_t radius, TransitStopGroup* groups,
                             int32_t capacity, int32_t kind);

// Lower level. Record reads give -2 when no data set is open and -1 when the read fails.
int32_t qdx_pt_Seek(TransitPointDb* db, int32_t offset, int32_t origin);
int32_t qdx_pt_Read(TransitPointDb* db, void* dst, int32_t n);
// A 16-bit and a 32-bit little-endian value at the current position; 0 or -1.
int32_t qdx_pt_ReadU16(TransitPointDb* db, uint16_t* out);
int32_t qdx_pt_ReadI32(TransitPointDb* db, int32_t* out);
// True while no data set is open.
bool qdx_pt_IsClosed(const TransitPointDb* db);
// Directory entry n of the index file (84 bytes); false when it cannot be read.
bool qdx_pt_ReadDirEntry(TransitPointDb* db, int32_t n, uint8_t* out);

// A stop record of the selected data set.
struct TransitStopRecord {
    int16_t kind;
    uint16_t memberCount;  // of the 8 member slots, only the first count are used
    uint16_t members[8];
    uint16_t next;         // continuation record, 0xFFFF none
    int32_t x, y, third;
};
int32_t qdx_pt_ReadStop(TransitPointDb* db, int32_t n, TransitStopRecord* record);
int32_t qdx_pt_ReadStopPos(TransitPointDb* db, int32_t n, int32_t* x, int32_t* y);
int32_t qdx_pt_ReadStopKind(TransitPointDb* db, int32_t n, int16_t* kind);
// Member (platform or line) record m: its position.
int32_t qdx_pt_ReadLine(TransitPointDb* db, int32_t m, int32_t* x, int32_t* y);
// The 44 bytes at a data set offset; min(length, 44) of them are copied.
int32_t qdx_pt_ReadName(TransitPointDb* db, uint32_t offset, uint8_t* buffer, int32_t length);
// Stop n with its members and its continuation record's members as a group.
int32_t qdx_pt_ReadStopGroup(TransitPointDb* db, int32_t n, TransitStopGroup* group);

// A candidate of the nearest-stop search and its order (ascending distance).
struct TransitCandidate {
    int32_t stop;
    int32_t distance;
};
int qdx_pt_CompareDistance(const void* a, const void* b);
int32_t qdx_pt_FindNearest(TransitPointDb* db, int32_t x, int32_t y, int32_t half, TransitStopGroup* groups,
                           int32_t capacity, int32_t kind);
