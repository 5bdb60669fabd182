// Byte layouts of the search data: the point-of-interest file "POI%02d.TLF" with its name
// index, the road-crossing file "RDCRS%02d.TLF", the district and category tables (two
// sub-files of the main map file) and the point-of-interest and warning items of the map
// tiles. The one definition shared by the readers in search/ and the writers in tools/.
//
// Every value is little-endian at the offset named here, read and written with the core
// byte helpers; nothing is cast onto file bytes. Parts of a block (names, items, texts,
// roads) are stored in the map file's block form: zlib-compressed, then scrambled with the
// map's variant (mapdata/mdb_format.h).
#pragma once

#include <cstdint>

#include "mapdata/mdb_blocks.h"

// ---- point-of-interest file ----
inline constexpr uint32_t SCH_POI_HEADER_SIZE = 112;
inline constexpr uint32_t SCH_POI_GROUP_TABLE = 68;   // s32 file offset of the group table
inline constexpr uint32_t SCH_POI_GROUP_COUNT = 72;
inline constexpr uint32_t SCH_POI_BLOCK_TABLE = 76;   // s32 file offset of the block table
inline constexpr uint32_t SCH_POI_BLOCK_COUNT = 80;   // entries, entry 0 unused
inline constexpr uint32_t SCH_POI_BUFFER_TERM1 = 84;
inline constexpr uint32_t SCH_POI_BUFFER_TERM2 = 88;
inline constexpr uint32_t SCH_POI_BUFFER_TERM3 = 92;
inline constexpr uint32_t SCH_POI_INDEX_OFFSET = 96;
inline constexpr uint32_t SCH_POI_INDEX_PRESENT = 100;

inline constexpr uint32_t SCH_POI_GROUP_SIZE = 20;    // district, category, 4 unread, first block, block count
inline constexpr uint32_t SCH_GROUP_DISTRICT = 0;
inline constexpr uint32_t SCH_GROUP_CATEGORY = 4;
inline constexpr uint32_t SCH_GROUP_FIRST = 12;
inline constexpr uint32_t SCH_GROUP_COUNT = 16;

inline constexpr uint32_t SCH_POI_BLOCK_SIZE = 32;
inline constexpr uint32_t SCH_BLK_RECORDS = 0;
inline constexpr uint32_t SCH_BLK_NAME_OFFSET = 4;     // u32
inline constexpr uint32_t SCH_BLK_NAME_STORED = 8;     // u16
inline constexpr uint32_t SCH_BLK_NAME_LENGTH = 10;    // u16 inflated
inline constexpr uint32_t SCH_BLK_ITEM_OFFSET = 12;    // u32
inline constexpr uint32_t SCH_BLK_ITEM_STORED = 16;    // u16
inline constexpr uint32_t SCH_BLK_ITEM_LENGTH = 18;    // u16
inline constexpr uint32_t SCH_BLK_TEXT_OFFSET = 20;    // u32
inline constexpr uint32_t SCH_BLK_TEXT_STORED = 24;    // s32, 0 none
inline constexpr uint32_t SCH_BLK_TEXT_LENGTH = 28;    // s32, 0 none

// Name record: 16-byte head, then the 8-bit initials text and the UCS-2 name, each
// zero-terminated; both lengths include the terminator and are 1..2048.
inline constexpr uint32_t SCH_NAME_HEAD_SIZE = 16;
inline constexpr uint32_t SCH_NAME_X = 0;
inline constexpr uint32_t SCH_NAME_Y = 4;
inline constexpr uint32_t SCH_NAME_TEXT_BYTES = 8;     // s16
inline constexpr uint32_t SCH_NAME_WIDE_BYTES = 10;    // s16
inline constexpr uint32_t SCH_NAME_LOCATION = 12;      // u32: low byte, bits 8-23 block, bits 24-31 item index
inline constexpr uint32_t SCH_NAME_MAX_BYTES = 2048;

// Item record (40 bytes): the map's point-of-interest item; in the file the text area
// offset counts from the item part's start.
inline constexpr uint32_t SCH_ITEM_SIZE = MDB_POI_RECORD_BYTES;  // 40
inline constexpr uint32_t SCH_ITEM_CATEGORY = MDB_POI_CATEGORY;  // 0: u32
inline constexpr uint32_t SCH_ITEM_X = MDB_POI_X;  // 4
inline constexpr uint32_t SCH_ITEM_Y = MDB_POI_Y;  // 8
inline constexpr uint32_t SCH_ITEM_DISTRICT = 12;
inline constexpr uint32_t SCH_ITEM_TEXT_OFFSET = MDB_POI_TEXT_OFFSET;   // 16: s32 text area offset
inline constexpr uint32_t SCH_ITEM_TEXT_LENGTH = 20;   // s32 text area length
inline constexpr uint32_t SCH_ITEM_NAME_OFFSET = MDB_POI_NAME_OFFSET;   // 24: s16 within the text area
inline constexpr uint32_t SCH_ITEM_PHONE_OFFSET = 28;  // s16
inline constexpr uint32_t SCH_ITEM_ADDRESS_OFFSET = 30;// s16
inline constexpr uint32_t SCH_ITEM_NAME_BYTES = MDB_POI_NAME_BYTES;     // 32: u8
inline constexpr uint32_t SCH_ITEM_PHONE_BYTES = 33;   // u8
inline constexpr uint32_t SCH_ITEM_INITIALS_BYTES = 34;// s16 (map items only): the 8-bit text after the name
inline constexpr uint32_t SCH_ITEM_FLAGS = 36;         // u32 detail flags

// Detail flags.
inline constexpr uint32_t SCH_DF_ADDRESS_MASK = 0xFFF;
inline constexpr uint32_t SCH_DF_VALUE_SHIFT = 12;
inline constexpr uint32_t SCH_DF_REFERENCE_SHIFT = 16;
inline constexpr uint32_t SCH_DF_EXTRA2_SHIFT = 20;
inline constexpr uint32_t SCH_DF_EXTRA1_SHIFT = 24;

// ---- name index ----
inline constexpr uint32_t SCH_INDEX_HEADER_SIZE = 48;
inline constexpr uint32_t SCH_IX_USABLE = 4;           // s16, 0: must not be used
inline constexpr uint32_t SCH_IX_DIR_ENTRIES = 12;     // overwritten in memory with 65536
inline constexpr uint32_t SCH_IX_DIRECTORY = 16;       // offsets from the index base
inline constexpr uint32_t SCH_IX_ENTRIES = 24;
inline constexpr uint32_t SCH_IX_POSTINGS = 32;
inline constexpr uint32_t SCH_IX_ENTRY_CAPACITY = 36;
inline constexpr uint32_t SCH_IX_POSTING_CAPACITY = 40;
inline constexpr uint32_t SCH_INDEX_DIR_COUNT = 65536;
inline constexpr uint32_t SCH_INDEX_DIR_ENTRY = 4;     // u16 entries of the character, u16 first entry
inline constexpr uint32_t SCH_INDEX_ENTRY_SIZE = 8;    // u32 (position | postings << 8), s32 first posting
inline constexpr uint32_t SCH_POSTING_SIZE = 4;        // u16 block, u8 item, u8 position

// ---- road-crossing file ----
inline constexpr uint32_t SCH_CRS_HEADER_SIZE = 100;
inline constexpr uint32_t SCH_CRS_GROUP_TABLE = 68;
inline constexpr uint32_t SCH_CRS_GROUP_COUNT = 72;
inline constexpr uint32_t SCH_CRS_BLOCK_TABLE = 76;
inline constexpr uint32_t SCH_CRS_BLOCK_COUNT = 80;
inline constexpr uint32_t SCH_CRS_BUFFER_TERM1 = 84;
inline constexpr uint32_t SCH_CRS_BUFFER_TERM2 = 88;
inline constexpr uint32_t SCH_CRS_LIST_AREA = 92;

inline constexpr uint32_t SCH_CRS_GROUP_SIZE = 16;     // district, 4 unread, first block, block count
inline constexpr uint32_t SCH_CGROUP_DISTRICT = 0;
inline constexpr uint32_t SCH_CGROUP_FIRST = 8;
inline constexpr uint32_t SCH_CGROUP_COUNT = 12;

inline constexpr uint32_t SCH_CRS_BLOCK_SIZE = 44;
inline constexpr uint32_t SCH_CBLK_ROADS = 0;
inline constexpr uint32_t SCH_CBLK_NAME_OFFSET = 4;
inline constexpr uint32_t SCH_CBLK_NAME_STORED = 8;
inline constexpr uint32_t SCH_CBLK_NAME_LENGTH = 10;
inline constexpr uint32_t SCH_CBLK_ROAD_OFFSET = 12;
inline constexpr uint32_t SCH_CBLK_ROAD_STORED = 16;   // u16; the road part inflates to roads x 36 bytes

inline constexpr uint32_t SCH_ROAD_RECORD_SIZE = 36;
inline constexpr uint32_t SCH_ROAD_CROSSINGS = 10;     // s16
inline constexpr uint32_t SCH_ROAD_LIST_OFFSET = 16;   // u32 file offset
inline constexpr uint32_t SCH_ROAD_LIST_BYTES = 20;    // u32

inline constexpr uint32_t SCH_CROSSING_SIZE = 16;      // x, y, name offset, initials offset (from the list start)

// ---- district and category tables ----
inline constexpr uint32_t SCH_CODE_HEADER_SIZE = 52;
inline constexpr uint32_t SCH_CT_RECORDS = 4;          // s32 offset of record 0
inline constexpr uint32_t SCH_CT_COUNT = 8;            // s16 records after record 0
inline constexpr uint32_t SCH_CT_RECORD_SIZE = 10;     // s16, 124
inline constexpr uint32_t SCH_CT_INDEX = 12;           // s32 offset of the code index
inline constexpr uint32_t SCH_CT_INDEX_BYTES = 16;
inline constexpr uint32_t SCH_CT_BOUNDARIES = 44;      // s32 offset of the boundary table (district file)
inline constexpr uint32_t SCH_CT_BOUNDARY_BYTES = 48;

inline constexpr uint32_t SCH_CODE_RECORD_SIZE = 124;
inline constexpr uint32_t SCH_CR_CODE = 0;
inline constexpr uint32_t SCH_CR_PARENT = 4;
inline constexpr uint32_t SCH_CR_NAME = 8;             // 64 bytes UCS-2
inline constexpr uint32_t SCH_CR_LEVEL = 72;           // u8
inline constexpr uint32_t SCH_CR_TEXT_OUTSIDE = 73;    // u8, 0: the 8-bit text is inside the record
inline constexpr uint32_t SCH_CR_CHILDREN = 74;        // u16
inline constexpr uint32_t SCH_CR_TEXT_INSIDE = 78;     // u16 offset from the name field
inline constexpr uint32_t SCH_CR_CENTRE_X = 80;
inline constexpr uint32_t SCH_CR_CENTRE_Y = 84;
inline constexpr uint32_t SCH_CR_TEXT_OFFSET = 88;     // s32 outside text offset
inline constexpr uint32_t SCH_CR_TEXT_BYTES = 92;      // s32 outside text length (district file)
inline constexpr uint32_t SCH_CR_FIRST_CHILD = 106;    // u16 record index
inline constexpr uint32_t SCH_CR_HIDDEN_USE1 = 116;    // s16
inline constexpr uint32_t SCH_CR_HIDDEN_USE2 = 118;    // s16

inline constexpr uint32_t SCH_CODE_INDEX_ENTRY = 8;    // s32 code, u32 record index

inline constexpr uint32_t SCH_BOUNDARY_ENTRY_SIZE = 28;  // code, x min, y min, x max, y max, ring offset, ring bytes
inline constexpr uint32_t SCH_RING_COUNT = 2;            // s16 in the ring data
inline constexpr uint32_t SCH_RING_POINTS = 8;           // s16 per ring from here
inline constexpr uint32_t SCH_RING_DATA = 40;            // points from here
inline constexpr uint32_t SCH_MAX_RINGS = 16;

// ---- map tile layers the nearby searches read ----
inline constexpr uint32_t SCH_LAYER_POI = 3;           // layer kind of the point-of-interest items (block type 6)
inline constexpr uint32_t SCH_LAYER_WARNING = 7;       // layer kind of the warning points (block type 8)
inline constexpr uint32_t SCH_GROUP_KIND_POI = MDB_KIND_POI;          // 11
inline constexpr uint32_t SCH_GROUP_KIND_WARNING = MDB_KIND_WARNING;  // 12

// Warning item (24 bytes): kind word, x, y, attribute word, two s16, s32 name offset.
inline constexpr uint32_t SCH_WARN_KIND = 0;
inline constexpr uint32_t SCH_WARN_X = MDB_WARN_X;  // 4
inline constexpr uint32_t SCH_WARN_Y = MDB_WARN_Y;  // 8
inline constexpr uint32_t SCH_WARN_ATTRIBUTES = 12;
inline constexpr uint32_t SCH_WARN_ATTRIBUTE1 = 16;    // s16
inline constexpr uint32_t SCH_WARN_ATTRIBUTE2 = 18;    // s16
inline constexpr uint32_t SCH_WARN_NAME_OFFSET = MDB_WARN_NAME_OFFSET;  // 20: s32 from the layer's block base
inline constexpr uint32_t SCH_WARN_ITEM_BYTES = MDB_WARN_RECORD_BYTES;  // 24

// ---- the session request as the settings record stores it (36 bytes at its byte 1876) ----
inline constexpr uint32_t SCH_REQ_SIZE = 36;
inline constexpr uint32_t SCH_REQ_DISTRICT = 0;    // s32
inline constexpr uint32_t SCH_REQ_SLOTS = 4;       // s32
inline constexpr uint32_t SCH_REQ_OPTIONS = 8;     // 3 bytes
inline constexpr uint32_t SCH_REQ_FALLBACK = 11;   // u8
inline constexpr uint32_t SCH_REQ_SEPARATOR = 12;  // 5 bytes, zero-terminated
inline constexpr uint32_t SCH_REQ_USE_INDEX = 17;  // u8
inline constexpr uint32_t SCH_REQ_BY_SCORE = 18;   // u8
inline constexpr uint32_t SCH_REQ_CALLBACKS = 20;  // three 32-bit callback slots: stored as 0
inline constexpr uint32_t SCH_REQ_PAUSE = 32;      // s32 milliseconds
