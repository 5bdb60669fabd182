// What the session files of the search module share: the session record that heads the
// one arena block of an open point-of-interest or road-crossing session, its posting sets,
// and the helpers that read checked parts of the open file. Nothing outside search/
// includes this.
//
// The session block is laid out at opening and never grows: the record below, then the
// group and block tables, the block buffer, the result and saved lists, the score order,
// the two 64 KB stream windows, and, by kind, the name index (directory and four posting
// sets) or the crossing list area and its hit list. Every size that comes from the file
// is checked against the file's length and the block buffer before anything is read or
// inflated, so a damaged file gives a result code, never a read past a buffer.
#pragma once

#include <cstdint>

#include "search/sch.h"
#include "search/sch_format.h"

struct PoiIndexEntry {
    uint32_t word;   // low 8 bits position, bits 8-31 posting count
    int32_t first;   // index of the first posting (in the set: from 0)
};

struct PoiPosting {
    uint16_t block;
    uint8_t item;
    uint8_t position;
};

struct PostingSet {
    PoiIndexEntry* entries;
    PoiPosting* postings;
    int32_t* scores;
    int32_t entryCapacity, postingCapacity;
    int32_t entryCount, postingCount;
};

enum : uint32_t { SCH_STREAM_WINDOW = 65536, SCH_INDEX_SETS = 4 };

enum : int32_t { SCH_SET_CHAR = 0, SCH_SET_RESULT = 1, SCH_SET_WORD = 2, SCH_SET_WORK = 3 };

struct SearchSession {
    int32_t kind;                 // SCH_SESSION_POI or SCH_SESSION_CROSSING
    uint8_t header[SCH_POI_HEADER_SIZE];
    int64_t fileSize;
    int32_t variant;              // block scrambling of the map
    SearchSessionParams params;
    SearchQuery current, previous;
    int32_t slots;
    int32_t resultCount, savedCount;
    int32_t completed;
    int32_t searched;             // a scan or an index search has run
    int32_t resumeGroup, resumeBlock, resumeRecord;  // -1: none
    int32_t currentGroup, currentBlock;
    int32_t groupCount, blockCount;
    uint32_t bufferSize;
    uint8_t* groups;
    uint8_t* blocks;
    uint8_t* buffer;
    SessionItem* results;
    SessionItem* saved;
    int32_t* scoreOrder;
    MdbStream scan, detail;
    int32_t* folding;             // the store's folding flag
    // Point-of-interest details: the block whose item part is in the buffer (0: none).
    int32_t itemBlock;
    uint8_t* textPart;
    int32_t textLength;
    // Name index.
    int32_t indexInUse;
    int64_t indexBase;
    uint8_t indexHeader[SCH_INDEX_HEADER_SIZE];
    uint8_t* directory;           // 65536 x 4 bytes as stored
    PostingSet sets[SCH_INDEX_SETS];
    int32_t indexCapped;          // the last index search cut a character's postings to fit
    // Road crossings: the block whose road part is in the buffer, the road whose list is
    // loaded (-1: none), the list and the hits of the last crossing search.
    int32_t roadBlock;
    int32_t listBlock, listRoad;
    uint8_t* listArea;
    uint32_t listAreaSize;
    uint32_t listLength;
    int32_t* crossingHits;
    int32_t crossingHitCount;
};

// Opens the province file of the params' district and lays out the session of a kind;
// the common part of both openers.
int32_t qdx_sch_OpenSession(MapDataStore* store, const SearchSessionParams* params, int32_t kind);
SearchSession* qdx_sch_Session(MapDataStore* store);

// Reads a part stored in block form at a file offset into the start of the buffer (the
// stored bytes placed at its end); checks the lengths against the file and the buffer.
int32_t qdx_sch_ReadPart(MapDataStore* store, SearchSession* s, MdbStream* stream, uint32_t offset, uint32_t stored,
                         uint32_t inflated, uint8_t* dst, uint32_t room);

// One name record of a name part, bounds-checked; false ends the block.
struct PoiNameRecord {
    int32_t x, y;
    uint32_t location;
    const char* text;             // NUL-ended inside the part
    uint16_t name[1025];          // copied out (the part holds it unaligned)
    uint32_t next;                // offset of the next record
};
bool qdx_sch_ReadNameRecord(const uint8_t* part, uint32_t length, uint32_t at, PoiNameRecord* out);

// The step scan shared by both session kinds (the point-of-interest step without the
// index path); returns the hit count.
int32_t qdx_sch_RunStep(MapDataStore* store, SearchSession* s, const void* keyword, int32_t mode,
                        int32_t regionCount, const int32_t* regions, int32_t categoryCount, const int32_t* categories);

// Name index.
int32_t qdx_sch_PostingSetSize(int32_t e, int32_t p);
void qdx_sch_InitPostingSet(uint8_t* memory, int32_t e, int32_t p, PostingSet* set);
int32_t qdx_sch_SearchPoiIndex(SearchSession* s, const uint16_t* keyword);
int32_t qdx_sch_LoadCharPostings(SearchSession* s, uint16_t character);
void qdx_sch_CopyPostingSet(const PostingSet* from, PostingSet* to);
void qdx_sch_InitPostingScores(PostingSet* set);
void qdx_sch_KeepAdjacent(PostingSet* result, const PostingSet* character);
void qdx_sch_KeepOrdered(const PostingSet* result, const PostingSet* character, PostingSet* out);
void qdx_sch_KeepAnyOrder(const PostingSet* earlier, const PostingSet* later, PostingSet* out);
int32_t qdx_sch_FindPosting(const PoiPosting* postings, int32_t count, int32_t block, int32_t item, int32_t* index);
int32_t qdx_sch_FindPostingInEntries(const PoiIndexEntry* entries, int32_t count, const PoiPosting* postings,
                                     int32_t block, int32_t item, int32_t* entry, int32_t* index);
int32_t qdx_sch_FindResultByLocation(const SearchSession* s, int32_t block, int32_t item, int32_t* position);
int32_t qdx_sch_CollectIndexHits(SearchSession* s);
int32_t qdx_sch_CollectIndexHitsByScore(SearchSession* s);
void qdx_sch_SortResultsByScore(SearchSession* s);

// Road-crossing blocks and lists.
int32_t qdx_sch_LoadCrossingBlock(MapDataStore* store, SearchSession* s, int32_t block);
int32_t qdx_sch_LoadCrossingList(MapDataStore* store, SearchSession* s, int32_t block, int32_t road);

// Point-of-interest blocks for details.
int32_t qdx_sch_LoadPoiBlock(MapDataStore* store, SearchSession* s, int32_t block);
int32_t qdx_sch_LoadPoiItem(MapDataStore* store, SearchSession* s, int32_t block, int32_t item, SessionItem* out);
