// Style file writer: a 48-byte header with the magic, the section directory, then each
// section's rows, all little-endian at the offsets the directory gives.
#include "tools/stylebuild/stylewriter.h"

#include <cstdio>
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapview/md_stylefile.h"
#include "tools/common/tool_files.h"

namespace {

// Turns style tables into the two binary style files, held in memory until they are written out
// whole. CountsOf decides how many rows each section carries, then SymbolFile and RenderFile
// append the fields one by one to a Section per directory slot. Assemble joins those sections
// behind the header and directory. The field order in the two builders is the file's row layout,
// so a reader has to take the fields in the same order and widths.
struct Section {
    int32_t count;
    int32_t rowBytes;
    std::vector<uint8_t> bytes;
};

// Sections are laid out in index order, so a section's position in the vector is also its
// directory slot.
std::vector<uint8_t> Assemble(const char* title, std::vector<Section>& sections)
{
    size_t dirBytes = sections.size() * STYLE_DIR_ENTRY_BYTES;
    // Header and directory are reserved as zeros first, so the first section's rows start right
    // behind them.
    std::vector<uint8_t> out(STYLE_HEADER_BYTES + dirBytes, 0);
    // At most 39 characters of the title are stored, plus the terminating zero.
    std::snprintf(reinterpret_cast<char*>(out.data()), 40, "%s", title);
    qdx_core_PutLeU32(out.data() + STYLE_MAGIC_OFFSET, STYLE_FILE_MAGIC);
    for (size_t i = 0; i < sections.size(); i++) {
        // Taken afresh for each section, because the insert below can reallocate the buffer and
        // leave an older pointer dangling.
        uint8_t* e = out.data() + STYLE_DIR_OFFSET + i * STYLE_DIR_ENTRY_BYTES;
        const Section& s = sections[i];
        qdx_core_PutLeS32(e + STYLE_DIR_SIZE, (int32_t)s.bytes.size());
        qdx_core_PutLeS32(e + STYLE_DIR_COUNT, s.count);
        // The offset counts from the start of the file and must be read before the insert, while
        // the size of the buffer is still where this section begins. An empty section gets 0.
        qdx_core_PutLeS32(e + STYLE_DIR_OFFSET_FIELD, s.bytes.empty() ? 0 : (int32_t)out.size());
        out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    }
    return out;
}

void PutS16(std::vector<uint8_t>& v, int16_t x)
{
    uint8_t b[2];
    qdx_core_PutLeS16(b, x);
    v.insert(v.end(), b, b + 2);
}
void PutS32(std::vector<uint8_t>& v, int32_t x)
{
    uint8_t b[4];
    qdx_core_PutLeS32(b, x);
    v.insert(v.end(), b, b + 4);
}

// Limits how many table rows the builders read. The directory still receives the count as the
// caller gave it.
int32_t Clamp(int32_t n, int32_t cap) { return n < 0 ? 0 : (n > cap ? cap : n); }

}  // namespace

StyleWriteCounts qdx_stylebuild_CountsOf(const MapStyleTables* t)
{
    StyleWriteCounts c{};
    c.colours = 2 * MD_COLOR_ROWS;
    // Keeps the last used index plus one, not the number of used rows: if row 30 is the last one
    // set, the count is 31. Unused rows below it are written too, since other rows refer to a pen
    // by its index.
    for (int i = 0; i < MD_PEN_ROWS; i++)
        if (t->pens[i].colour || t->pens[i].width || t->pens[i].pattern) c.pens = i + 1;
    for (int i = 0; i < MD_FILL_ROWS; i++)
        if (t->fills[i].fillColour || t->fills[i].outlineColour || t->fills[i].outlineWidth) c.fills = i + 1;
    for (int i = 0; i < MD_TEXT_ROWS; i++)
        if (t->texts[i].sizeCode || t->texts[i].textColour || t->texts[i].haloColour) c.texts = i + 1;
    c.records = t->recordCount;
    c.specials = t->specialCount;
    c.textRules = t->textRuleCount;
    return c;
}

std::vector<uint8_t> qdx_stylebuild_SymbolFile(const MapStyleTables* t, const StyleWriteCounts* c)
{
    std::vector<Section> s(SYMBOL_DIR_ENTRIES);
    // The count spans both tables, so 380 gives 190 day colours followed by 190 night colours, and
    // the night value of colour i is entry half + i.
    int32_t half = Clamp(c->colours, 2 * MD_COLOR_ROWS) / 2;
    s[SYMBOL_SECTION_COLOURS].count = c->colours;
    for (int i = 0; i < half; i++) PutS32(s[SYMBOL_SECTION_COLOURS].bytes, (int32_t)t->dayColours[i]);
    for (int i = 0; i < half; i++) PutS32(s[SYMBOL_SECTION_COLOURS].bytes, (int32_t)t->nightColours[i]);
    s[SYMBOL_SECTION_PENS].count = c->pens;
    // Four 16-bit fields, 8 bytes a row.
    for (int i = 0; i < Clamp(c->pens, MD_PEN_ROWS); i++) {
        const PenStyle& p = t->pens[i];
        PutS16(s[SYMBOL_SECTION_PENS].bytes, p.colour);
        PutS16(s[SYMBOL_SECTION_PENS].bytes, p.width);
        PutS16(s[SYMBOL_SECTION_PENS].bytes, p.pattern);
        PutS16(s[SYMBOL_SECTION_PENS].bytes, p.fourth);
    }
    s[SYMBOL_SECTION_FILLS].count = c->fills;
    for (int i = 0; i < Clamp(c->fills, MD_FILL_ROWS); i++) {
        const FillStyle& f = t->fills[i];
        PutS16(s[SYMBOL_SECTION_FILLS].bytes, f.fillColour);
        PutS16(s[SYMBOL_SECTION_FILLS].bytes, f.outlineColour);
        PutS16(s[SYMBOL_SECTION_FILLS].bytes, f.outlineWidth);
        PutS16(s[SYMBOL_SECTION_FILLS].bytes, f.reserved);
        // The one 32-bit field of a fill, which makes its row 12 bytes.
        PutS32(s[SYMBOL_SECTION_FILLS].bytes, f.reserved2);
    }
    s[SYMBOL_SECTION_TEXTS].count = c->texts;
    for (int i = 0; i < Clamp(c->texts, MD_TEXT_ROWS); i++) {
        const TextStyle& x = t->texts[i];
        PutS16(s[SYMBOL_SECTION_TEXTS].bytes, x.sizeCode);
        PutS16(s[SYMBOL_SECTION_TEXTS].bytes, x.textColour);
        PutS16(s[SYMBOL_SECTION_TEXTS].bytes, x.haloColour);
        PutS16(s[SYMBOL_SECTION_TEXTS].bytes, x.reserved);
    }
    return Assemble("map symbol styles", s);
}

std::vector<uint8_t> qdx_stylebuild_RenderFile(const MapStyleTables* t, const StyleWriteCounts* c)
{
    std::vector<Section> s(RENDER_DIR_ENTRIES);
    s[RENDER_SECTION_RECORDS].count = c->records;
    // Rows of 16 bytes, kept in table order because the order carries meaning: the first row of a
    // group is the fallback for unknown kinds.
    for (int i = 0; i < Clamp(c->records, MD_RENDER_ROWS); i++) {
        const RenderRecord& r = t->records[i];
        std::vector<uint8_t>& b = s[RENDER_SECTION_RECORDS].bytes;
        PutS32(b, r.classCode);
        PutS32(b, r.groupCode);
        PutS16(b, r.mainPen);
        PutS16(b, r.secondPen);
        PutS16(b, r.outlineFlag);
        PutS16(b, r.outlinePen);
    }
    s[RENDER_SECTION_SPECIALS].count = c->specials;
    for (int i = 0; i < Clamp(c->specials, MD_SPECIAL_ROWS); i++) {
        PutS32(s[RENDER_SECTION_SPECIALS].bytes, t->specials[i].code);
        PutS16(s[RENDER_SECTION_SPECIALS].bytes, t->specials[i].fillStyle);
        PutS16(s[RENDER_SECTION_SPECIALS].bytes, t->specials[i].reserved);
    }
    s[RENDER_SECTION_TEXT_RULES].count = c->textRules;
    for (int i = 0; i < Clamp(c->textRules, MD_TEXT_RULE_ROWS); i++) {
        PutS32(s[RENDER_SECTION_TEXT_RULES].bytes, t->textRules[i].code);
        PutS16(s[RENDER_SECTION_TEXT_RULES].bytes, t->textRules[i].textStyle);
        PutS16(s[RENDER_SECTION_TEXT_RULES].bytes, t->textRules[i].reserved);
    }
    return Assemble("map render rules", s);
}

int qdx_stylebuild_WriteFile(const char* path, const std::vector<uint8_t>& bytes)
{
    // Turns the helper's true for success into the 0 that callers test for.
    return qdx_tools_WriteWholeFile(path, bytes) ? 0 : -1;
}
