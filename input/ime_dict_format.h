// Byte layout of the region name dictionary "tatotblx.pak", shared by its reader (ime_dict.cpp)
// and its writer (tools/namedict). Little-endian throughout.
//
// The file: a 32-byte header, an index of districts sorted by code, then one block per
// district. A block holds, for every character that starts a name or follows inside one (the
// "first" character), the distinct pairs of the two characters after it, and for each pair
// the list of characters that come after those three. A pair whose third character is 0 marks
// a name that ends after the second character: it counts for the followers of one character
// but adds no third character.
#pragma once

#include <cstddef>
#include <cstdint>

// File header.
constexpr char IME_DICT_MAGIC[] = "MKFPV1";  // compared with its terminator: 7 bytes
constexpr size_t IME_DICT_MAGIC_SIZE = 7;
constexpr size_t IME_DICT_HDR_COUNT = 8;  // int32: index entries
constexpr size_t IME_DICT_HEADER_SIZE = 32;

// Index entry, IME_DICT_HEADER_SIZE + i x IME_DICT_INDEX_ENTRY_SIZE.
constexpr size_t IME_DICT_IX_CODE = 0;    // int32 district code, ascending
constexpr size_t IME_DICT_IX_REGION = 4;  // 64 bytes: the district name, UTF-16, zero-padded
constexpr size_t IME_DICT_IX_REGION_SIZE = 64;
constexpr size_t IME_DICT_IX_OFFSET = 68;  // uint32 absolute offset of the district's block
constexpr size_t IME_DICT_INDEX_ENTRY_SIZE = 88;

// Block header.
constexpr char IME_DICT_BLOCK_MAGIC[] = "MKFTL2";
constexpr size_t IME_DICT_BLK_COUNT = 8;       // uint16 M: character entries
constexpr size_t IME_DICT_BLK_ENTRY_SIZE = 10;  // uint16 S: size of one entry
constexpr size_t IME_DICT_BLOCK_HEADER_SIZE = 32;

// Character entry, after the block header; the data area follows the M entries.
constexpr size_t IME_DICT_CH_DATA = 0;     // int32 offset of the character's data in the data area
constexpr size_t IME_DICT_CH_CHAR = 4;     // uint16 first character, ascending
constexpr size_t IME_DICT_CH_LISTPOS = 6;  // uint16 D: list offsets at byte 4 x D of the data
constexpr size_t IME_DICT_CH_PAIRS = 8;    // uint16 Q: pairs
constexpr size_t IME_DICT_CHAR_ENTRY_SIZE = 12;

// One character's data: Q pairs (second, third; uint16 each), at byte 4 x D the Q uint16 list
// offsets padded to 4 bytes, then from byte 4 x (D + ceil(Q / 2)) the zero-terminated uint16
// lists, pair p's list starting at uint16 index (list offset p) of that area.
constexpr size_t IME_DICT_CHAR_DATA_MAX = 262144;  // the reader reads this much at once
constexpr size_t IME_DICT_CHAR_TABLE_MAX = 131072;  // bytes of character entries kept per district
constexpr int IME_DICT_DISTINCT_MAX = 21000;        // distinct second characters of one first character
