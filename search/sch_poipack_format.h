// Byte layout of the point-of-interest package: the index "NSI.POC" and the record files
// "*.POI" in the folder "POI_DATA" of the data folder, and the optional list of the record
// files "POICAT.TLF" in the data folder itself. All fields little-endian; positions are
// stored in units of ten 1/3,600,000 degree. Shared by the reader (search/sch_poipack.cpp)
// and the writer (tools/poipack).
//
// NSI.POC: a 96-byte header, N entries of 40 bytes, N cell tables (36,864 int16 item counts
// each, one per grid cell), then per entry its items grouped by cell in cell order, then
// the records of those items. A .POI file: a 104-byte header, A entries of 40 bytes, C
// category entries of 40 bytes (codes ascending), an area of length L0, then (length L1)
// the C item counts and the items grouped by category, then the name index (length L2),
// three further areas (L3..L5), then the records.
//
// Records are scrambled with the value of their file's header; the transform is its own
// inverse and touches only the 56 bytes the reader takes.
#pragma once

#include <cstdint>

// ---- grid ----
inline constexpr int32_t SCH_PP_GRID_COLUMNS = 192;
inline constexpr int32_t SCH_PP_GRID_ROWS = 192;
inline constexpr int32_t SCH_PP_CELLS = SCH_PP_GRID_COLUMNS * SCH_PP_GRID_ROWS;
inline constexpr int32_t SCH_PP_GRID_X0 = 216000000;      // 60 degrees east
inline constexpr int32_t SCH_PP_GRID_Y0 = 4800000;        // 1 degree 20 minutes north
inline constexpr int32_t SCH_PP_CELL_WIDTH = 1800000;     // 30 minutes
inline constexpr int32_t SCH_PP_CELL_HEIGHT = 1200000;    // 20 minutes
inline constexpr int32_t SCH_PP_POSITION_SCALE = 10;      // stored positions are x / 10

// ---- NSI.POC ----
inline constexpr uint32_t SCH_PP_NSI_HEADER = 96;
inline constexpr uint32_t SCH_PP_NSI_KIND = 25;           // 'R': 56-byte records, else 208
inline constexpr uint32_t SCH_PP_NSI_COUNT = 32;          // int32 entry count
inline constexpr uint32_t SCH_PP_NSI_SCRAMBLE = 36;
inline constexpr uint32_t SCH_PP_NSI_TEXT_FLAG = 40;      // non-zero: names as stored (UTF-8)
inline constexpr uint32_t SCH_PP_NSI_ENTRY = 40;
inline constexpr uint32_t SCH_PP_NSI_ENTRY_ITEMS = 0;     // int32 item count
inline constexpr uint32_t SCH_PP_NSI_ENTRY_NAME = 4;      // 32 bytes
inline constexpr uint32_t SCH_PP_NSI_ENTRY_NAME_BYTES = 32;
inline constexpr uint32_t SCH_PP_NSI_ENTRY_VALUE = 36;    // int32 handed out with the results
inline constexpr uint32_t SCH_PP_CELL_TABLE = SCH_PP_CELLS * 2;

// ---- items and records ----
inline constexpr uint32_t SCH_PP_ITEM = 12;               // int32 x/10, int32 y/10, int32 record
inline constexpr uint32_t SCH_PP_RECORD_SHORT = 56;
inline constexpr uint32_t SCH_PP_RECORD_LONG = 208;
inline constexpr uint8_t SCH_PP_SHORT_MARK = 'R';
inline constexpr uint32_t SCH_PP_REC_NAME = 0;            // 40 bytes
inline constexpr uint32_t SCH_PP_REC_NAME_BYTES = 40;
inline constexpr uint32_t SCH_PP_REC_X = 40;
inline constexpr uint32_t SCH_PP_REC_Y = 44;
inline constexpr uint32_t SCH_PP_REC_CODE = 48;           // low 16 bits: category code

// ---- .POI ----
inline constexpr uint32_t SCH_PP_POI_HEADER = 104;
inline constexpr uint32_t SCH_PP_POI_KIND = 30;
inline constexpr uint32_t SCH_PP_POI_NAME = 32;           // 31 bytes
inline constexpr uint32_t SCH_PP_POI_NAME_BYTES = 31;
inline constexpr uint32_t SCH_PP_POI_TEXT_FLAG = 54;
inline constexpr uint32_t SCH_PP_POI_FIRST_COUNT = 56;    // uint16 A
inline constexpr uint32_t SCH_PP_POI_CATEGORY_COUNT = 58; // uint16 C
inline constexpr uint32_t SCH_PP_POI_LENGTHS = 60;        // six int32 area lengths
inline constexpr uint32_t SCH_PP_POI_AREAS = 6;
inline constexpr uint32_t SCH_PP_POI_SCRAMBLE = 92;
inline constexpr uint32_t SCH_PP_POI_ENTRY = 40;
inline constexpr uint32_t SCH_PP_CAT_CODE = 0;            // uint32
inline constexpr uint32_t SCH_PP_CAT_NAME = 4;            // 36 bytes
inline constexpr uint32_t SCH_PP_CAT_NAME_BYTES = 36;
inline constexpr uint32_t SCH_PP_INDEX_TAIL = 8;          // after a name's terminator; odd bytes: record number
inline constexpr uint32_t SCH_PP_INDEX_NAME_MAX = 255;    // longest name of an index entry

// ---- POICAT.TLF ----
inline constexpr uint32_t SCH_PP_LIST_ENTRY = 292;
inline constexpr uint32_t SCH_PP_LIST_FILE_BYTES = 260;   // file name at +0
inline constexpr uint32_t SCH_PP_LIST_DISPLAY = 260;      // display name at +260
inline constexpr uint32_t SCH_PP_LIST_MAX = 400;

// The scrambling of a record's first 56 bytes with its file's value (its own inverse).
inline void qdx_sch_PoiPackScramble(uint8_t* record, int32_t value)
{
    uint32_t v = (uint32_t)value;
    for (uint32_t i = 0; i < SCH_PP_RECORD_SHORT; i++)
        record[i] ^= (uint8_t)((v >> ((i & 3) * 8)) ^ (i * 0x9Du));
}

// The record number of a name index entry from the 8 bytes after the name's terminator:
// the 1st, 3rd, 5th and 7th of them, least significant first.
inline uint32_t qdx_sch_PoiPackIndexRecord(const uint8_t* tail)
{
    return (uint32_t)tail[0] | ((uint32_t)tail[2] << 8) | ((uint32_t)tail[4] << 16) | ((uint32_t)tail[6] << 24);
}
