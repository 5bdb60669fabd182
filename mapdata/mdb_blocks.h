// Byte layouts of the inflated map blocks: the one definition shared by the map compiler
// (tools/mapc), which writes them, and the readers in mapdata/, which read them.
//
// Every block starts with the same 52-byte header (rectangle, table offsets, counts); blocks
// with a road topology carry a 64-byte topology header right after it. Offsets inside a
// block are relative to the block start and 0 means "table absent". All values are
// little-endian and are read and written with the core byte helpers at the offsets named
// here; nothing is ever cast onto block bytes.
//
// Block types and the layer views that read them:
//   0 areas and lines (view 0)     1 point features (view 1)     2 roads with names (view 2)
//   3 road topology (view 4)       4 connectivity (view 6)        5 road network tables (view 5
//                                                                   together with types 2 and 3)
//
// Packed points are unsigned 16-bit offsets from the tile origin, packed with the level
// packing of mapdata/mdb_format.h.
#pragma once

#include <cstdint>

#include "base/qdx_bytes.h"

// ---- block types ------------------------------------------------------------------------
inline constexpr uint8_t MDB_BLOCK_AREAS = 0;
inline constexpr uint8_t MDB_BLOCK_POINTS = 1;
inline constexpr uint8_t MDB_BLOCK_ROADS = 2;
inline constexpr uint8_t MDB_BLOCK_TOPOLOGY = 3;
inline constexpr uint8_t MDB_BLOCK_CONNECT = 4;
inline constexpr uint8_t MDB_BLOCK_NETWORK = 5;

// ---- common block header (52 bytes) -----------------------------------------------------
inline constexpr uint32_t MDB_BH_TILE = 0;          // u32 tile id the block belongs to
inline constexpr uint32_t MDB_BH_RECT = 4;          // 4 x s32 x0, y0, x1, y1 (the tile rectangle)
inline constexpr uint32_t MDB_BH_BLOCK_TYPE = 20;   // u8 block type
inline constexpr uint32_t MDB_BH_VERSION = 21;      // u8 layout version (MDB_BLOCK_VERSION)
inline constexpr uint32_t MDB_BH_LEVEL = 22;        // u16 tile level
inline constexpr uint32_t MDB_BH_SIZE = 24;         // u32 whole inflated length
inline constexpr uint32_t MDB_BH_TABLE = 28;        // s32 offset of the record table
inline constexpr uint32_t MDB_BH_POINTS = 32;       // s32 offset of the packed point pairs
inline constexpr uint32_t MDB_BH_TEXTS = 36;        // s32 offset of the text block (UTF-16LE, NUL-ended names)
inline constexpr uint32_t MDB_BH_COUNT = 40;        // u16 record (item) count
inline constexpr uint32_t MDB_BH_COUNT2 = 42;       // u16 second count (points, entries; by block type)
inline constexpr uint32_t MDB_BH_KIND = 44;         // u8 object kind of the block's records
inline constexpr uint32_t MDB_BH_HAS_TOPO = 45;     // u8 non-zero when a topology header follows at 52
inline constexpr uint32_t MDB_BH_DIRECTORY = 46;    // u16 offset of the 20-byte item directory
inline constexpr uint32_t MDB_BH_DIR_COUNT = 48;    // u16 item directory entries
inline constexpr uint32_t MDB_BLOCK_HEADER_BYTES = 52;
inline constexpr uint8_t MDB_BLOCK_VERSION = 1;

// ---- item directory entry (20 bytes) ----------------------------------------------------
inline constexpr uint32_t MDB_ITEM_OFFSET = 0;       // s32 offset of the first part
inline constexpr uint32_t MDB_ITEM_KIND = 4;         // u16 record kind (object kind)
inline constexpr uint32_t MDB_ITEM_FLAGS = 6;        // u16 flags
inline constexpr uint32_t MDB_ITEM_PARTS = 8;        // u32 part count
inline constexpr uint32_t MDB_ITEM_CLASS = 12;       // u32 class code of the item's style
inline constexpr uint32_t MDB_ITEM_EXTRA = 16;       // u32 scale band bits (points) or 0
inline constexpr uint32_t MDB_ITEM_BYTES = 20;

// Object kinds as the display filters them.
inline constexpr uint16_t MDB_KIND_AREA = 1;        // filled polygon part (stride 12 + 4 x points [+ 8])
inline constexpr uint16_t MDB_KIND_LINE = 2;        // polyline part, same form
inline constexpr uint16_t MDB_KIND_NAMED_POINT = 4; // named point (stride 12 + name bytes)
inline constexpr uint16_t MDB_KIND_ROAD = 5;        // road record (stride 24)

// ---- area / line part (kinds 1, 2) ------------------------------------------------------
inline constexpr uint32_t MDB_AP_COUNT = 0;         // u16 point count
inline constexpr uint32_t MDB_AP_EXTRA = 2;         // u8 non-zero when 8 more bytes follow the points
inline constexpr uint32_t MDB_AP_BBOX = 4;          // 4 x u16 packed min x, min y, max x, max y
inline constexpr uint32_t MDB_AP_POINTS = 12;       // count x (u16 x, u16 y)
inline constexpr uint32_t MDB_AP_HEADER_BYTES = 12;

// ---- named point part (kind 4) ----------------------------------------------------------
inline constexpr uint32_t MDB_NP_POS = 0;           // u16 x, u16 y packed
inline constexpr uint32_t MDB_NP_CLASS = 4;         // u32 class code
inline constexpr uint32_t MDB_NP_NAME_BYTES = 8;    // u16 name length in bytes (UTF-16LE, no terminator)
inline constexpr uint32_t MDB_NP_NAME = 12;
inline constexpr uint32_t MDB_NP_HEADER_BYTES = 12;

// ---- point-of-interest and warning point records (block types 6 and 8, layer views 3 and 7)
// Items of kind 11 (points of interest) and 12 (warning points); the rest of their layout
// belongs to the search data (search/sch_format.h), which takes these from here.
inline constexpr uint16_t MDB_KIND_POI = 11;
inline constexpr uint16_t MDB_KIND_WARNING = 12;
inline constexpr uint32_t MDB_POI_CATEGORY = 0;     // u32 category (class) code
inline constexpr uint32_t MDB_POI_X = 4;            // s32 exact position
inline constexpr uint32_t MDB_POI_Y = 8;
inline constexpr uint32_t MDB_POI_TEXT_OFFSET = 16;  // s32 the item's text area, from the layer's text base
inline constexpr uint32_t MDB_POI_NAME_OFFSET = 24;  // s16 the UTF-16 name within the text area
inline constexpr uint32_t MDB_POI_NAME_BYTES = 32;   // u8 byte length of the name
inline constexpr uint32_t MDB_POI_RECORD_BYTES = 40;
inline constexpr uint32_t MDB_WARN_X = 4;            // s32 exact position
inline constexpr uint32_t MDB_WARN_Y = 8;
inline constexpr uint32_t MDB_WARN_NAME_OFFSET = 20; // s32 the zero-ended UTF-16 name, from the block base
inline constexpr uint32_t MDB_WARN_RECORD_BYTES = 24;

// ---- road record (24 bytes; the road table of block type 2, numbered 1..count) ----------
inline constexpr uint32_t MDB_RR_ID = 0;            // u16 road id (its position in the table on level 1)
inline constexpr uint32_t MDB_RR_POINTS = 2;        // u16 point count
inline constexpr uint32_t MDB_RR_BBOX = 4;          // 4 x u16 packed min x, min y, max x, max y
inline constexpr uint32_t MDB_RR_FLAGS = 12;        // u32 flag word (below)
inline constexpr uint32_t MDB_RR_CLASS_K = 16;      // u8 class code mod 100
inline constexpr uint32_t MDB_RR_NAME_LEN = 17;     // u8 name length in characters
inline constexpr uint32_t MDB_RR_POINT_OFS = 18;    // u32 byte offset of the first point in the point array
inline constexpr uint32_t MDB_RR_NAME_OFS = 22;     // s16 byte offset of the name in the text block, -1 none
inline constexpr uint32_t MDB_ROAD_RECORD_BYTES = 24;

// Road flag word. The one-way code doubles as the "kind" that the nearest-road search skips
// when it is 3 (closed to cars).
inline constexpr uint32_t MDB_RF_NAME_KIND_MASK = 0x000F;   // bits 0-3: way kind, 0 plain, 3 elevated, 6 side road;
                                                            // only kinds below 3 get a name label
inline constexpr uint32_t MDB_RF_ONEWAY_SHIFT = 4;          // bits 4-5: 0 both, 1 forward, 2 backward, 3 closed
inline constexpr uint32_t MDB_RF_SPECIAL_SHIFT = 6;         // bits 6-7: 1 not a car road (path, footway, steps)
inline constexpr uint32_t MDB_RF_CLASS_SHIFT = 8;           // bits 8-11: road class 0 motorway .. 7 service
inline constexpr uint32_t MDB_RF_FORM_SHIFT = 12;           // bits 12-15: road form, 1 = not drawn

// Road classes (also bits 0-2 of the topology link attribute word).
inline constexpr uint8_t MDB_CLASS_MOTORWAY = 0;
inline constexpr uint8_t MDB_CLASS_TRUNK = 1;
inline constexpr uint8_t MDB_CLASS_PRIMARY = 2;
inline constexpr uint8_t MDB_CLASS_SECONDARY = 3;
inline constexpr uint8_t MDB_CLASS_TERTIARY = 4;
inline constexpr uint8_t MDB_CLASS_MINOR = 5;       // unclassified
inline constexpr uint8_t MDB_CLASS_RESIDENTIAL = 6;
inline constexpr uint8_t MDB_CLASS_SERVICE = 7;     // service, living street, tracks and paths

inline constexpr uint8_t MDB_ONEWAY_BOTH = 0;
inline constexpr uint8_t MDB_ONEWAY_FORWARD = 1;
inline constexpr uint8_t MDB_ONEWAY_BACKWARD = 2;
inline constexpr uint8_t MDB_ONEWAY_CLOSED = 3;

// Road style class codes are 1600 + k; the display's scale filters read k = code mod 100.
inline constexpr uint32_t MDB_ROAD_CLASS_CODE_BASE = 1600;

// ---- topology header (64 bytes at block offset 52 of a type-3 block) --------------------
inline constexpr uint32_t MDB_TH_NODES = 0;          // s32 offset of the node table (16-byte records, from index 0)
inline constexpr uint32_t MDB_TH_LINKS = 4;          // s32 offset of the link table (12-byte records, numbered 1..)
inline constexpr uint32_t MDB_TH_LINKLIST = 8;       // s32 offset of the link-list table (8-byte entries, from 1)
inline constexpr uint32_t MDB_TH_TURNS = 12;         // s32 offset of the turn-restriction table (8-byte entries)
inline constexpr uint32_t MDB_TH_SIDES = 20;         // s32 offset of the four side records (12 bytes each)
inline constexpr uint32_t MDB_TH_TWINS = 24;         // s32 offset of the twin entries (8 bytes each)
inline constexpr uint32_t MDB_TH_NODE_COUNT = 28;    // u16
inline constexpr uint32_t MDB_TH_LINK_COUNT = 30;    // u16
inline constexpr uint32_t MDB_TH_LIST_COUNT = 32;    // u16 link-list entries (at most MDB_MAX_LIST_ENTRIES)
inline constexpr uint32_t MDB_TH_TURN_COUNT = 34;    // u16
inline constexpr uint32_t MDB_TH_FLAGS = 36;         // u8 topology flag word (bit 0: keep only crossing entries)
// Topology flag bit 0: the tile is only crossed. Every node of its network lies on its edge
// with a twin beyond, so a path through it is one link from edge to edge, and route
// planning keeps just that entry for it instead of a list of steps.
inline constexpr uint8_t MDB_TOPO_CROSSING_ONLY = 0x01;
inline constexpr uint32_t MDB_TH_ADJACENT = 40;      // 4 x u32 tile ids of the adjacent tiles, sides 0..3
inline constexpr uint32_t MDB_TH_TWIN_COUNT = 56;    // u16
inline constexpr uint32_t MDB_TOPO_HEADER_BYTES = 64;

// The route planner keeps link-list entry indices in 14 bits.
inline constexpr uint32_t MDB_MAX_LIST_ENTRIES = 16383;

// Tile sides, in the order route planning maps them to neighbour directions 0, 2, 4, 6.
inline constexpr uint8_t MDB_SIDE_NORTH = 0;
inline constexpr uint8_t MDB_SIDE_EAST = 1;
inline constexpr uint8_t MDB_SIDE_SOUTH = 2;
inline constexpr uint8_t MDB_SIDE_WEST = 3;

// Node record (16 bytes).
inline constexpr uint32_t MDB_NODE_X = 0;            // s32 exact x
inline constexpr uint32_t MDB_NODE_Y = 4;            // s32 exact y
inline constexpr uint32_t MDB_NODE_FLAGS = 8;        // u32 flag word (below)
inline constexpr uint32_t MDB_NODE_FIRST_ENTRY = 12; // u16 first link-list entry (1-based)
inline constexpr uint32_t MDB_NODE_FIRST_TURN = 14;  // u16 first turn restriction (0-based)
inline constexpr uint32_t MDB_NODE_BYTES = 16;
inline constexpr uint32_t MDB_NF_SIDE_MASK = 0x3;          // bits 0-1: side of a boundary node
inline constexpr uint32_t MDB_NF_KIND_SHIFT = 2;           // bits 2-5: node kind (below)
inline constexpr uint32_t MDB_NF_LINKS_SHIFT = 6;          // bits 6-10: link-list entry count
inline constexpr uint32_t MDB_NF_TURNS_SHIFT = 11;         // bits 11-15: turn-restriction count
inline constexpr uint32_t MDB_NF_BOUNDARY = 1u << 16;      // bit 16: lies on the tile edge, has a twin
inline constexpr uint32_t MDB_NF_ID_SHIFT = 17;            // bits 17-31: node id; a boundary node's twin slot
// Node kinds: a toll station (a planner that avoids tolls leaves no such node), and an
// interchange of a motorway (where its exits leave; guidance names it).
inline constexpr uint8_t MDB_NODE_KIND_TOLL = 4;
inline constexpr uint8_t MDB_NODE_KIND_INTERCHANGE = 7;
inline constexpr uint32_t MDB_NODE_MAX_LINKS = 31;
inline constexpr uint32_t MDB_NODE_MAX_TURNS = 31;

// Link record (12 bytes, three words).
inline constexpr uint32_t MDB_LINK_ATTR = 0;         // bits 0-2 class, 3-5 link kind, 6-9 class again, bit 14 toll,
// bits 17-31 link id
inline constexpr uint32_t MDB_LINK_LENGTH = 4;       // bits 0-3 link kind, bit 4 fast road, 5-23 metres, 24-31 km/h
inline constexpr uint32_t MDB_LINK_DIR = 8;          // bits 0-1 one-way code, 16-23 heading at the first end,
// 24-31 heading at the second end (2-degree units, pointing
// along the stored direction)
inline constexpr uint32_t MDB_LINK_BYTES = 12;
// Attribute bit 14: the link is a toll road (avoided or made dearer by the planner's toll choices).
inline constexpr uint32_t MDB_LINK_ATTR_TOLL = 0x4000;

// Link-list entry (8 bytes, numbered from 1): one per link at each of its end nodes.
inline constexpr uint32_t MDB_LL_STATE = 0;          // u16 state index (the entry's own number)
inline constexpr uint32_t MDB_LL_TO_NODE = 2;        // u16 node at the link's other end
inline constexpr uint32_t MDB_LL_FROM = 4;           // u16 this node x 2 + direction bit (1: the link is stored
// arriving at this node)
inline constexpr uint32_t MDB_LL_LINK = 6;           // u16 link index
inline constexpr uint32_t MDB_LINKLIST_BYTES = 8;

// Turn restriction (8 bytes): at the node that lists it, going from the link that ends at
// from-node into the link that ends at to-node is forbidden.
inline constexpr uint32_t MDB_TR_FROM_NODE = 0;      // u16
inline constexpr uint32_t MDB_TR_TO_NODE = 2;        // s16
inline constexpr uint32_t MDB_TR_FROM_LINK = 4;      // u16
inline constexpr uint32_t MDB_TR_TO_LINK = 6;        // u16
inline constexpr uint32_t MDB_TURN_BYTES = 8;

// Side record (12 bytes each, sides 0..3): flag 1 when a twin table exists.
inline constexpr uint32_t MDB_SR_FLAG = 0;           // u32
inline constexpr uint32_t MDB_SR_FIRST = 4;          // u32 first twin entry index
inline constexpr uint32_t MDB_SR_COUNT = 8;          // u32 twin entries of the side
inline constexpr uint32_t MDB_SIDE_BYTES = 12;
// Twin entry (8 bytes): the same place in the adjacent tile.
inline constexpr uint32_t MDB_TW_NODE = 0;           // u16 node index in the adjacent tile
inline constexpr uint32_t MDB_TW_TILE = 4;           // u32 adjacent tile id
inline constexpr uint32_t MDB_TWIN_BYTES = 8;

// ---- road network tables (block type 5) -------------------------------------------------
// Header table: link extra records (24 bytes, numbered 1..count, count at MDB_BH_COUNT);
// header points: the link class table (12 bytes per link, same numbering).
inline constexpr uint32_t MDB_LX_START_NODE = 0;     // u16
inline constexpr uint32_t MDB_LX_END_NODE = 2;       // u16
inline constexpr uint32_t MDB_LX_LEVEL3 = 4;         // u16 link number on the level-3 tile (0 none)
inline constexpr uint32_t MDB_LX_LEVEL2 = 6;         // u16 link number on the level-2 tile (0 none)
inline constexpr uint32_t MDB_LX_LEVEL4 = 8;         // u16
inline constexpr uint32_t MDB_LX_LEVEL5 = 10;        // u16
inline constexpr uint32_t MDB_LX_FLAGS = 12;         // u32 bits 0-3 road class nibble
inline constexpr uint32_t MDB_LX_UPPER_TILE = 16;    // u32 tile of the level-2 link (0 none)
inline constexpr uint32_t MDB_LX_LEVEL1 = 20;        // u16 link number on level 1 (level-2 tiles' own links: 0)
inline constexpr uint32_t MDB_LINK_EXTRA_BYTES = 24;
inline constexpr uint32_t MDB_LC_CLASS = 0;          // u32 class code
inline constexpr uint32_t MDB_LC_LENGTH = 4;         // u32 bits 5-23 length in metres
inline constexpr uint32_t MDB_LC_SPEED = 8;          // u32 speed in km/h
inline constexpr uint32_t MDB_LINK_CLASS_BYTES = 12;

// ---- connectivity (block type 4, tiles of level 3 and above) ----------------------------
// Header table: one (u32 count, u32 first) pair per road of the tile's road block (1..count);
// header points: the entries (u32 tile, u16 item index, u16 item type) of the roads of the
// level below that make each road up, in driving order.
inline constexpr uint32_t MDB_CP_COUNT = 0;
inline constexpr uint32_t MDB_CP_FIRST = 4;
inline constexpr uint32_t MDB_CONNECT_PAIR_BYTES = 8;
inline constexpr uint32_t MDB_CE_TILE = 0;
inline constexpr uint32_t MDB_CE_ITEM = 4;
inline constexpr uint32_t MDB_CE_TYPE = 6;
inline constexpr uint32_t MDB_CONNECT_ENTRY_BYTES = 8;

// ---- external location codes -------------------------------------------------------------
// A location code is 22 hexadecimal digits in groups of 6, 8 and 8: a salt, then x and y
// each XORed with a 32-bit mask. The mask mixes the salt with a key (the caller's, or one
// folded from nine 32-bit words of the map header) and three 16-bit words of the header,
// so a code made for one map file does not decode on another.
inline constexpr uint32_t MDB_LOC_KEY_WORDS = 1920;   // nine u32 from here (index locations)
inline constexpr uint32_t MDB_LOC_MIX_WORDS[3] = {366, 2040, 2044};

inline uint32_t qdx_mdb_LocationKeyOfHeader(const uint8_t* header)
{
    uint32_t k = 0x6C0DE5A1u;
    for (uint32_t i = 0; i < 9; i++) k = ((k << 5) | (k >> 27)) ^ qdx_core_GetLeU32(header + MDB_LOC_KEY_WORDS + 4 * i);
    return k;
}

inline uint32_t qdx_mdb_LocationMask(uint32_t salt, uint32_t key, const uint8_t* header)
{
    uint32_t h = key ^ (salt * 2654435761u);
    for (uint32_t at : MDB_LOC_MIX_WORDS) {
        h = (h ^ qdx_core_GetLeU16(header + at)) * 16777619u;
        h ^= h >> 15;
    }
    return h;
}
