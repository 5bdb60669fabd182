// Byte layout of the transit point database: the index file "ptdata.tlf" in the folder
// "PT_DATA" and the data set files it names. Shared by the reader (mapdata/pt_*.cpp) and
// the map compiler (tools/mapc), which writes them. All values are little-endian.
#pragma once

#include <cstdint>

// Index file header (160 bytes).
inline constexpr uint32_t PT_HEADER_BYTES = 160;
inline constexpr uint32_t PT_HDR_SET_COUNT = 148;      // u32 number of data sets
inline constexpr uint32_t PT_HDR_DIRECTORY = 152;      // u32 file offset of the directory

// Directory entry (84 bytes each).
inline constexpr uint32_t PT_DIR_ENTRY_BYTES = 84;
inline constexpr uint32_t PT_DIR_CODE = 0;             // u32 data set (city) code
inline constexpr uint32_t PT_DIR_OFFSET = 4;           // u32 offset of the data set in its file
inline constexpr uint32_t PT_DIR_TEXT = 12;            // 40 bytes of text returned with the code
inline constexpr uint32_t PT_DIR_TEXT_BYTES = 40;
inline constexpr uint32_t PT_DIR_FILE = 52;            // NUL-ended file name, same folder
inline constexpr uint32_t PT_DIR_FILE_BYTES = 32;

// Data set header (264 bytes at the data set's offset).
inline constexpr uint32_t PT_SET_HEADER_BYTES = 264;
inline constexpr uint32_t PT_SET_STOP_COUNT = 154;     // u16
inline constexpr uint32_t PT_SET_STOP_TABLE = 184;     // u32 offsets relative to the data set
inline constexpr uint32_t PT_SET_NAME_TABLE = 188;
inline constexpr uint32_t PT_SET_MEMBER_TABLE = 192;

// Stop record (48 bytes).
inline constexpr uint32_t PT_STOP_BYTES = 48;
inline constexpr uint32_t PT_STOP_KIND = 0;            // s16; -1 and -2 mark an empty record
inline constexpr uint32_t PT_STOP_MEMBER_COUNT = 2;    // u16, up to 8 used
inline constexpr uint32_t PT_STOP_MEMBERS = 4;         // 8 x u16 member record indices
inline constexpr uint32_t PT_STOP_MAX_MEMBERS = 8;
inline constexpr uint32_t PT_STOP_NEXT = 20;           // u16 continuation stop record, 0xFFFF none
inline constexpr uint32_t PT_STOP_X = 24;              // s32
inline constexpr uint32_t PT_STOP_Y = 28;              // s32
inline constexpr uint32_t PT_STOP_THIRD = 32;          // s32

// Member record (32 bytes).
inline constexpr uint32_t PT_MEMBER_BYTES = 32;
inline constexpr uint32_t PT_MEMBER_A = 0;             // u16 kind of the member
inline constexpr uint32_t PT_MEMBER_B = 2;             // u16 stop record it belongs to
inline constexpr uint32_t PT_MEMBER_X = 4;             // s32
inline constexpr uint32_t PT_MEMBER_Y = 8;             // s32

// Name record: 44 bytes of UTF-16LE text per stop, NUL-filled.
inline constexpr uint32_t PT_NAME_BYTES = 44;

// The words a stop's name ends with, by which the stop lists tell a bus stop from a rail
// station; the writer gives every stored name one of them.
inline constexpr const char16_t* PT_BUS_NAME_WORDS[] = {u"公交站",     u"公交客运站", u"公交中心站", u"公交基地",
                                                         u"公交接驳站", u"公交枢纽站", u"公交调度站", u"公交首末站",
                                                         u"公交场站",   u"公交场"};
inline constexpr const char16_t* PT_RAIL_NAME_WORDS[] = {u"地铁站", u"轻轨站"};

inline constexpr int16_t PT_KIND_BUS = 1;
inline constexpr int16_t PT_KIND_RAIL = 2;
inline constexpr int16_t PT_KIND_EMPTY = -1;
inline constexpr int16_t PT_KIND_EMPTY2 = -2;
inline constexpr uint16_t PT_NO_NEXT = 0xFFFF;
