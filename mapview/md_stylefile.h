// Layout of the two style files, the symbol file (colours, pens, fills, text styles) and
// the render file (render rules, special styles, text style rules). The reader in this
// folder and the writer in tools/stylebuild both take every offset and size from here.
//
// Both files: a 48-byte header (bytes 0..43 are not interpreted; the magic is the uint32
// at 44), then at offset 48 a directory of 12-byte entries (int32 size, int32 row count,
// int32 file offset of the section): 5 entries in the symbol file, 4 in the render file.
// Every number is little-endian. A section is read only when its size is above 0.
#pragma once

#include <cstdint>

enum : uint32_t {
    STYLE_FILE_MAGIC = 0x0BF69393u,
    RES_CONTAINER_MAGIC = 0x0BF4EE53u,  // a resource container: read, then refused
};

enum {
    STYLE_HEADER_BYTES = 48,
    STYLE_MAGIC_OFFSET = 44,
    STYLE_DIR_OFFSET = 48,
    STYLE_DIR_ENTRY_BYTES = 12,
    STYLE_DIR_SIZE = 0,    // within an entry
    STYLE_DIR_COUNT = 4,
    STYLE_DIR_OFFSET_FIELD = 8,
    SYMBOL_DIR_ENTRIES = 5,
    RENDER_DIR_ENTRIES = 4,

    // Symbol file sections (directory entry index)
    SYMBOL_SECTION_COLOURS = 0,  // count/2 day COLORREFs, then count/2 night ones
    SYMBOL_SECTION_UNUSED = 1,
    SYMBOL_SECTION_PENS = 2,
    SYMBOL_SECTION_FILLS = 3,
    SYMBOL_SECTION_TEXTS = 4,
    // Render file sections
    RENDER_SECTION_UNUSED = 0,
    RENDER_SECTION_RECORDS = 1,
    RENDER_SECTION_SPECIALS = 2,
    RENDER_SECTION_TEXT_RULES = 3,

    STYLE_COLOUR_ROW_BYTES = 4,
    STYLE_COLOUR_MAX_COUNT = 512,  // day and night together
    STYLE_PEN_ROW_BYTES = 8,       // int16 colour, width, pattern, fourth
    STYLE_FILL_ROW_BYTES = 12,     // int16 fill, outline, outline width, reserved; int32 reserved
    STYLE_TEXT_ROW_BYTES = 8,      // int16 size code, colour, halo, reserved
    STYLE_RECORD_ROW_BYTES = 16,   // int32 class, int32 group, int16 main, second, flag, outline
    STYLE_SPECIAL_ROW_BYTES = 8,   // int32 code, int16 fill style, int16 reserved
    STYLE_TEXT_RULE_ROW_BYTES = 8, // int32 code, int16 text style, int16 reserved
};

// The names looked up in the data folder, first name first.
#define STYLE_SYMBOL_FILE_NAME "wendmarknavisymbol.dll"
#define STYLE_SYMBOL_FILE_NAME_ALT "symbol.dll"
#define STYLE_RENDER_FILE_NAME "wendmarknavirender.dll"
#define STYLE_RENDER_FILE_NAME_ALT "render.dll"

// One directory entry as read.
struct StyleDirectoryEntry {
    int32_t size, count, offset;
};

struct MapStyleTables;
struct PenStyle;
struct FillStyle;
struct TextStyle;
struct RenderRecord;
struct SpecialStyle;
struct TextStyleRule;

// From file order (little-endian) into the host's records: the header's magic; the symbol
// file's five and the render file's four directory entries; the day then night colour rows
// (rowCount rows read, perScheme of each scheme); one row of the pen, fill, text style,
// render record, special style and text style rule tables.
uint32_t qdx_md_SwapStyleHeader(const uint8_t* header);
void qdx_md_SwapSymbolDirectory(const uint8_t* raw, StyleDirectoryEntry* dir);
void qdx_md_SwapRenderDirectory(const uint8_t* raw, StyleDirectoryEntry* dir);
void qdx_md_SwapColorTables(const uint8_t* rows, int32_t rowCount, int32_t perScheme, MapStyleTables* t);
PenStyle qdx_md_SwapPointStyles(const uint8_t* row);
FillStyle qdx_md_SwapLineStyles(const uint8_t* row);
TextStyle qdx_md_SwapAreaStyles(const uint8_t* row);
RenderRecord qdx_md_SwapRenderRecords(const uint8_t* row);
SpecialStyle qdx_md_SwapSpecialStyles(const uint8_t* row);
TextStyleRule qdx_md_SwapLevelTable(const uint8_t* row);
