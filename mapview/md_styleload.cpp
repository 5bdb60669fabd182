// Loading the two style files into the style tables, with the built-in set as the
// fallback. Every field is read at its offset with the little-endian helpers; nothing is
// read past the end of the file or of the tables.
//
// Counts above a table's capacity are capped; a section's size field only says whether it
// is there (greater than 0), it does not bound the rows. A section cut short by the end of
// the file keeps what was read: a symbol table keeps its rows with zeros after them, a
// render table keeps the count 0, so none of its rules applies (the rest of the file
// still loads). Only a file whose header or directory cannot be read, or of the wrong
// magic, is refused, and the caller then puts the whole built-in set in force.
#include <cstdio>
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapview/md_internal.h"
#include "mapview/md_stylefile.h"
#include "platform/qdx_plat.h"

namespace {

enum {
    LOAD_OK = 0,
    LOAD_NO_CONTEXT = -1,
    LOAD_NO_FILE = -2,
    LOAD_BAD_MAGIC = -3,
    LOAD_BAD_DIRECTORY = -4,
};

// Bytes of a style file, in memory or behind an open file.
struct StyleSource {
    const uint8_t* mem;
    size_t memSize;
    QdxFile* file;
    int64_t fileSize;
};

int64_t SourceSize(const StyleSource* s) { return s->file ? s->fileSize : (int64_t)s->memSize; }

// Bytes copied to buf from offset (fewer at the end), 0 when the offset is outside.
size_t ReadAt(const StyleSource* s, int64_t offset, void* buf, size_t n)
{
    int64_t size = SourceSize(s);
    if (offset < 0 || offset > size) return 0;
    size_t avail = (size_t)(size - offset);
    if (n > avail) n = avail;
    if (n == 0) return 0;
    if (!s->file) {
        std::memcpy(buf, s->mem + offset, n);
        return n;
    }
    if (qdx_plat_FileSeek(s->file, offset, QDX_SEEK_SET) != 0) return 0;
    int32_t got = qdx_plat_FileRead(s->file, buf, (uint32_t)n);
    return got > 0 ? (size_t)got : 0;
}

using DirEntry = StyleDirectoryEntry;

void DecodeDirectory(const uint8_t* raw, StyleDirectoryEntry* dir, int entries)
{
    for (int i = 0; i < entries; i++) {
        const uint8_t* e = raw + i * STYLE_DIR_ENTRY_BYTES;
        dir[i].size = qdx_core_GetLeS32(e + STYLE_DIR_SIZE);
        dir[i].count = qdx_core_GetLeS32(e + STYLE_DIR_COUNT);
        dir[i].offset = qdx_core_GetLeS32(e + STYLE_DIR_OFFSET_FIELD);
    }
}

bool ReadDirectory(const StyleSource* s, DirEntry* dir, int entries)
{
    uint8_t raw[(int)STYLE_DIR_ENTRY_BYTES * (int)SYMBOL_DIR_ENTRIES];
    size_t want = (size_t)entries * STYLE_DIR_ENTRY_BYTES;
    if (ReadAt(s, STYLE_DIR_OFFSET, raw, want) != want) return false;
    if (entries == SYMBOL_DIR_ENTRIES)
        qdx_md_SwapSymbolDirectory(raw, dir);
    else
        qdx_md_SwapRenderDirectory(raw, dir);
    return true;
}

bool Reachable(const StyleSource* s, int32_t offset) { return offset >= 0 && offset <= SourceSize(s); }

int32_t Capped(int32_t count, int32_t capacity)
{
    if (count < 0) return 0;
    return count > capacity ? capacity : count;
}

// Reads rows of rowBytes into scratch; the number of whole rows that were there before the
// end of the file.
int32_t ReadRows(const StyleSource* s, const DirEntry& e, int32_t rows, int32_t rowBytes, uint8_t* scratch)
{
    size_t want = (size_t)rows * rowBytes;
    size_t got = ReadAt(s, e.offset, scratch, want);
    return (int32_t)(got / (size_t)rowBytes);
}

static_assert((int)MD_RENDER_ROWS * (int)STYLE_RECORD_ROW_BYTES <= MD_STYLE_ROW_BYTES,
              "the style row buffer holds the biggest section");

bool SectionPresent(const StyleSource* s, const DirEntry& e) { return e.size > 0 && e.count > 0 && Reachable(s, e.offset); }

// One section of fixed-size rows into its table: the table is cleared, each whole row that is
// there is decoded, and the result says whether every declared row (up to the table's room)
// was read; *rowsRead is the count of rows now in the table.
template <typename Row, size_t N, typename Decode>
bool ReadSection(const StyleSource* s, const DirEntry& e, Row (&table)[N], int32_t rowBytes, Decode decode,
                 int32_t* rowsRead)
{
    std::memset(table, 0, sizeof table);
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) {
        *rowsRead = 0;
        return false;
    }
    int32_t rows = Capped(e.count, (int32_t)N);
    int32_t got = ReadRows(s, e, rows, rowBytes, sc->styleRows);
    for (int32_t i = 0; i < got; i++) table[i] = decode(sc->styleRows + i * rowBytes);
    *rowsRead = got;
    return got == rows;
}

int32_t ReadSymbolSections(MapStyleTables* t, const StyleSource* s)
{
    DirEntry dir[SYMBOL_DIR_ENTRIES];
    if (!ReadDirectory(s, dir, SYMBOL_DIR_ENTRIES)) return LOAD_BAD_DIRECTORY;
    const DirEntry& c = dir[SYMBOL_SECTION_COLOURS];
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return LOAD_NO_CONTEXT;
    if (c.size > 0 && Reachable(s, c.offset)) {
        std::memset(t->dayColours, 0, sizeof(t->dayColours));
        std::memset(t->nightColours, 0, sizeof(t->nightColours));
        int32_t n = Capped(c.count, STYLE_COLOUR_MAX_COUNT) / 2;
        static_assert(STYLE_COLOUR_MAX_COUNT * STYLE_COLOUR_ROW_BYTES <= MD_STYLE_ROW_BYTES, "the colours fit the row buffer");
        int32_t got = ReadRows(s, c, 2 * n, STYLE_COLOUR_ROW_BYTES, sc->styleRows);
        qdx_md_SwapColorTables(sc->styleRows, got, n, t);
    }
    int32_t got = 0;
    if (SectionPresent(s, dir[SYMBOL_SECTION_PENS]))
        ReadSection(s, dir[SYMBOL_SECTION_PENS], t->pens, STYLE_PEN_ROW_BYTES, qdx_md_SwapPointStyles, &got);
    if (SectionPresent(s, dir[SYMBOL_SECTION_FILLS]))
        ReadSection(s, dir[SYMBOL_SECTION_FILLS], t->fills, STYLE_FILL_ROW_BYTES, qdx_md_SwapLineStyles, &got);
    if (SectionPresent(s, dir[SYMBOL_SECTION_TEXTS]))
        ReadSection(s, dir[SYMBOL_SECTION_TEXTS], t->texts, STYLE_TEXT_ROW_BYTES, qdx_md_SwapAreaStyles, &got);
    return LOAD_OK;
}

int32_t ReadRenderSections(MapStyleTables* t, const StyleSource* s)
{
    DirEntry dir[RENDER_DIR_ENTRIES];
    if (!ReadDirectory(s, dir, RENDER_DIR_ENTRIES)) return LOAD_BAD_DIRECTORY;
    // A count is set only for a section read whole; a cut section keeps the count 0.
    int32_t got = 0;
    if (SectionPresent(s, dir[RENDER_SECTION_RECORDS])) {
        t->recordCount = 0;
        if (ReadSection(s, dir[RENDER_SECTION_RECORDS], t->records, STYLE_RECORD_ROW_BYTES, qdx_md_SwapRenderRecords,
                        &got))
            t->recordCount = (int16_t)got;
    }
    if (SectionPresent(s, dir[RENDER_SECTION_SPECIALS])) {
        t->specialCount = 0;
        if (ReadSection(s, dir[RENDER_SECTION_SPECIALS], t->specials, STYLE_SPECIAL_ROW_BYTES, qdx_md_SwapSpecialStyles,
                        &got))
            t->specialCount = (int16_t)got;
    }
    if (SectionPresent(s, dir[RENDER_SECTION_TEXT_RULES])) {
        t->textRuleCount = 0;
        if (ReadSection(s, dir[RENDER_SECTION_TEXT_RULES], t->textRules, STYLE_TEXT_RULE_ROW_BYTES, qdx_md_SwapLevelTable,
                        &got))
            t->textRuleCount = (int16_t)got;
    }
    return LOAD_OK;
}

QdxFile* OpenStyleFile(const MapViewState* mv, const char* path, const char* name, const char* altName)
{
    if (path) return qdx_plat_FileOpen(path, QDX_FILE_READ);
    const char* folder = mv->env.dataPath ? mv->env.dataPath : "";
    const char* names[2] = {name, altName};
    for (const char* n : names) {
        char full[512];
        int len = std::snprintf(full, sizeof(full), "%s%s%s", folder, "\\", n);
        // A folder too long for the buffer names no file rather than a cut-off one.
        if (len < 0 || (size_t)len >= sizeof(full)) continue;
        QdxFile* f = qdx_plat_FileOpen(full, QDX_FILE_READ);
        if (f) return f;
    }
    return nullptr;
}

int32_t LoadOne(const char* path, bool symbol)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return LOAD_NO_CONTEXT;
    QdxFile* f = symbol ? OpenStyleFile(mv, path, STYLE_SYMBOL_FILE_NAME, STYLE_SYMBOL_FILE_NAME_ALT)
                        : OpenStyleFile(mv, path, STYLE_RENDER_FILE_NAME, STYLE_RENDER_FILE_NAME_ALT);
    if (!f) return LOAD_NO_FILE;
    StyleSource src{nullptr, 0, f, qdx_plat_FileSize(f)};
    if (src.fileSize < 0) src.fileSize = 0;
    uint8_t header[STYLE_HEADER_BYTES] = {};
    ReadAt(&src, 0, header, sizeof(header));  // a short file leaves the rest zero
    uint32_t magic = qdx_md_SwapStyleHeader(header);
    int32_t rc = LOAD_BAD_MAGIC;
    if (magic == STYLE_FILE_MAGIC || magic == RES_CONTAINER_MAGIC) {
        int32_t read = symbol ? ReadSymbolSections(&mv->styles, &src) : ReadRenderSections(&mv->styles, &src);
        rc = magic == STYLE_FILE_MAGIC ? read : LOAD_BAD_MAGIC;
    }
    qdx_plat_FileClose(f);
    return rc;
}

int32_t LoadPair(const char* symbolPath, const char* renderPath)
{
    int32_t rc = qdx_md_LoadSymbolFile(symbolPath);
    if (rc == 0) rc = qdx_md_LoadRenderFile(renderPath);
    if (rc != 0) {
        // Whatever either file put into the tables is replaced: the set stays consistent.
        qdx_md_LoadDefaultSymbolStyles();
        qdx_md_LoadDefaultRenderStyles();
    }
    qdx_md_IndexRenderRecords();
    return rc;
}

}  // namespace

// The file keeps every field little-endian; each of these takes one header, directory, table
// or row from file order into the host's records (on a little-endian host plain loads).

uint32_t qdx_md_SwapStyleHeader(const uint8_t* header) { return qdx_core_GetLeU32(header + STYLE_MAGIC_OFFSET); }

void qdx_md_SwapSymbolDirectory(const uint8_t* raw, StyleDirectoryEntry* dir) { DecodeDirectory(raw, dir, SYMBOL_DIR_ENTRIES); }

void qdx_md_SwapRenderDirectory(const uint8_t* raw, StyleDirectoryEntry* dir) { DecodeDirectory(raw, dir, RENDER_DIR_ENTRIES); }

void qdx_md_SwapColorTables(const uint8_t* rows, int32_t rowCount, int32_t perScheme, MapStyleTables* t)
{
    for (int32_t i = 0; i < rowCount && i < 2 * perScheme; i++) {
        uint32_t v = qdx_core_GetLeU32(rows + STYLE_COLOUR_ROW_BYTES * i);
        if (i < perScheme)
            t->dayColours[i] = v;
        else
            t->nightColours[i - perScheme] = v;
    }
}

PenStyle qdx_md_SwapPointStyles(const uint8_t* r)
{
    return PenStyle{qdx_core_GetLeS16(r), qdx_core_GetLeS16(r + 2), qdx_core_GetLeS16(r + 4), qdx_core_GetLeS16(r + 6)};
}

FillStyle qdx_md_SwapLineStyles(const uint8_t* r)
{
    return FillStyle{qdx_core_GetLeS16(r), qdx_core_GetLeS16(r + 2), qdx_core_GetLeS16(r + 4), qdx_core_GetLeS16(r + 6),
                     qdx_core_GetLeS32(r + 8)};
}

TextStyle qdx_md_SwapAreaStyles(const uint8_t* r)
{
    return TextStyle{qdx_core_GetLeS16(r), qdx_core_GetLeS16(r + 2), qdx_core_GetLeS16(r + 4), qdx_core_GetLeS16(r + 6)};
}

RenderRecord qdx_md_SwapRenderRecords(const uint8_t* p)
{
    return RenderRecord{qdx_core_GetLeS32(p),      qdx_core_GetLeS32(p + 4),  qdx_core_GetLeS16(p + 8),
                        qdx_core_GetLeS16(p + 10), qdx_core_GetLeS16(p + 12), qdx_core_GetLeS16(p + 14)};
}

SpecialStyle qdx_md_SwapSpecialStyles(const uint8_t* p)
{
    return SpecialStyle{qdx_core_GetLeS32(p), qdx_core_GetLeS16(p + 4), qdx_core_GetLeS16(p + 6)};
}

TextStyleRule qdx_md_SwapLevelTable(const uint8_t* p)
{
    return TextStyleRule{qdx_core_GetLeS32(p), qdx_core_GetLeS16(p + 4), qdx_core_GetLeS16(p + 6)};
}

int32_t qdx_md_LoadSymbolFile(const char* path) { return LoadOne(path, true); }
int32_t qdx_md_LoadRenderFile(const char* path) { return LoadOne(path, false); }

int32_t qdx_md_LoadStyles()
{
    if (!qdx_md_GetMapView()) return 0;
    LoadPair(nullptr, nullptr);
    return 0;
}

int32_t qdx_md_LoadStylesFrom(const char* symbolPath, const char* renderPath)
{
    if (!symbolPath || !renderPath) return -1;
    if (!qdx_md_GetMapView()) return -1;
    return LoadPair(symbolPath, renderPath) == 0 ? 0 : -1;
}

int32_t qdx_md_ReadSymbolTables(const uint8_t* file, size_t size)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return LOAD_NO_CONTEXT;
    if (!file) return LOAD_NO_FILE;
    StyleSource src{file, size, nullptr, 0};
    return ReadSymbolSections(&mv->styles, &src);
}

int32_t qdx_md_ReadRenderTables(const uint8_t* file, size_t size)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return LOAD_NO_CONTEXT;
    if (!file) return LOAD_NO_FILE;
    StyleSource src{file, size, nullptr, 0};
    return ReadRenderSections(&mv->styles, &src);
}
