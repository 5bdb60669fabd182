// Style tables: the built-in set, the lookups, class priority, and loading style files
// written by our style writer, including files that are missing or refused (which leave
// the built-in set in force) and files whose sections are cut short or claim more rows than
// they hold (which keep what was read).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/qdx_bytes.h"
#include "mapview/md_stylefile.h"
#include "mv_fixture.h"
#include "tools/stylebuild/stylewriter.h"

namespace {

std::string TempPath(const char* name) { return (std::filesystem::current_path() / name).string(); }

// A style set that differs from the built-in one where the tests look.
void MakeCustomTables(MapStyleTables* t)
{
    t->dayColours[5] = 0x123456;
    t->nightColours[5] = 0x654321;
    t->pens[3] = PenStyle{7, 9, 0, -1};
    t->fills[2] = FillStyle{8, 1, 2, 0, -1};
    t->texts[4] = TextStyle{2, 3, -1, -1};
}

}  // namespace

struct StyleTest : MapViewFixture {
    std::string sym, ren;
    MapStyleTables custom;

    void SetUp() override
    {
        MapViewFixture::SetUp();
        custom = mv->styles;
        MakeCustomTables(&custom);
        sym = TempPath("sym.dll");
        ren = TempPath("ren.dll");
        WritePair(custom);
    }
    void WritePair(const MapStyleTables& t)
    {
        StyleWriteCounts c = qdx_stylebuild_CountsOf(&t);
        ASSERT_EQ(qdx_stylebuild_WriteFile(sym.c_str(), qdx_stylebuild_SymbolFile(&t, &c)), 0);
        ASSERT_EQ(qdx_stylebuild_WriteFile(ren.c_str(), qdx_stylebuild_RenderFile(&t, &c)), 0);
    }
    bool DefaultsInForce() const
    {
        return mv->styles.dayColours[5] == 0x0000FF && mv->styles.pens[3].colour == 47 &&
               mv->styles.recordCount == 213 && mv->styles.levelGroups[0] == 2500;
    }
    bool CustomInForce() const { return mv->styles.dayColours[5] == 0x123456 && mv->styles.pens[3].width == 9; }
};

TEST_F(StyleTest, BuiltInSetHasItsCountsAndTelltaleRows)
{
    EXPECT_TRUE(DefaultsInForce());
    EXPECT_EQ(mv->styles.specialCount, 13);
    EXPECT_EQ(mv->styles.textRuleCount, 6);
    struct {
        int index;
        uint32_t day, night;
    } colours[] = {{0, 0, 0}, {2, 0xFF0000, 0x00FFFF}, {14, 0x886677, 0x4C7F99}, {184, 0xFFFFFFFF, 0xFFFFFFFF},
                   {187, 0xE1B5AA, 0xE1B5AA}, {189, 0xFFFFFF, 0x818B56}, {255, 0, 0}};
    for (const auto& c : colours) {
        qdx_md_SetColorScheme(0);
        EXPECT_EQ(qdx_md_GetPaletteColor(c.index), c.day) << c.index;
        qdx_md_SetColorScheme(1);
        EXPECT_EQ(qdx_md_GetPaletteColor(c.index), c.night) << c.index;
    }
    qdx_md_SetColorScheme(0);
    EXPECT_EQ(qdx_md_GetPaletteColor(256), 0x000000u);
    EXPECT_EQ(qdx_md_GetPaletteColor(-1), 0x000000u);
    qdx_md_SetColorScheme(1);
    EXPECT_EQ(qdx_md_GetPaletteColor(256), 0xFFFFFFu);
    // Road pens: kind 66 (k 15) of group 0 is colour 17 width 5; its outline 78 width 9.
    EXPECT_EQ(mv->styles.pens[32 + 15].width, 5);
    EXPECT_EQ(mv->styles.pens[416 + 15].colour, 78);
    EXPECT_EQ(mv->styles.pens[416 + 15].width, 9);
    EXPECT_EQ(mv->styles.records[20].classCode, 10018);
    EXPECT_EQ(mv->styles.records[212].classCode, 666);
    EXPECT_EQ(mv->styles.records[212].groupCode, 102400000);
}

TEST_F(StyleTest, GetStyleServesEachKindWithinItsTable)
{
    EXPECT_EQ(qdx_md_GetStyle(MD_STYLE_TEXT, 128), nullptr);
    EXPECT_EQ(qdx_md_GetStyle(6, 0), nullptr);
    EXPECT_EQ(qdx_md_GetStyle(MD_STYLE_PEN, -1), nullptr);
    EXPECT_EQ(qdx_md_GetStyle(MD_STYLE_PEN_ROAD_ALT, 639), &mv->styles.pens[639]);
    EXPECT_EQ(qdx_md_GetStyle(MD_STYLE_PEN_ROAD, 640), nullptr);
    EXPECT_EQ(qdx_md_GetStyle(MD_STYLE_FILL, 127), &mv->styles.fills[127]);
    EXPECT_EQ(qdx_md_GetStyle(MD_STYLE_FILL, 128), nullptr);
}

TEST_F(StyleTest, RenderRecordLookupByLevelGroup)
{
    int start = qdx_md_LevelGroupIndex(0);
    EXPECT_EQ(start, 21);
    struct {
        int32_t code;
        int kind;
        int32_t wantClass;
        int16_t wantPen;
    } cases[] = {
        {157, MD_STYLE_PEN_ROAD, 157, 38}, {257, MD_STYLE_PEN_ROAD, 157, 38}, {99, MD_STYLE_PEN_ROAD, 151, 32},
        {10019, MD_STYLE_PEN, 10019, 5},   {12345, MD_STYLE_PEN, 1, 0},
    };
    for (const auto& c : cases) {
        const RenderRecord* r = qdx_md_GetRenderRecord(start, c.code, 0, c.kind);
        ASSERT_NE(r, nullptr) << c.code;
        EXPECT_EQ(r->classCode, c.wantClass) << c.code;
        EXPECT_EQ(r->mainPen, c.wantPen) << c.code;
    }
    EXPECT_EQ(qdx_md_GetRenderRecord(start, 157, 0, MD_STYLE_FILL), nullptr);
    EXPECT_EQ(qdx_md_GetRenderRecord(213, 157, 0, MD_STYLE_PEN_ROAD), nullptr);
    int16_t mainPen, outlinePen, secondPen;
    EXPECT_EQ(qdx_md_GetRenderStyleIndices(start, 160, 0, MD_STYLE_PEN_ROAD, &mainPen, &outlinePen, &secondPen), 0);
    EXPECT_EQ(mainPen, 41);
    EXPECT_EQ(outlinePen, 416 + 9);
    EXPECT_EQ(secondPen, 224 + 9);
    EXPECT_EQ(qdx_md_GetRenderStyleIndices(start, 160, 12, MD_STYLE_PEN_ROAD, &mainPen, &outlinePen, &secondPen), -1);
}

TEST_F(StyleTest, LevelGroupsFollowTheScaleThresholds)
{
    const int32_t groupsA[12] = {2500,   5000,   10000,   20000,   50000,    100000,
                                 200000, 500000, 1000000, 5000000, 15000000, 102400000};
    for (int j = 0; j < 12; j++) EXPECT_EQ(qdx_md_GetLevelGroup(j), groupsA[j]) << j;
    EXPECT_EQ(qdx_md_GetLevelGroup(-1), 0);
    EXPECT_EQ(qdx_md_GetLevelGroup(12), 0);
    const int32_t levelsB[12] = {2000,   4000,   6000,    12000,   40000,    80000,
                                 120000, 500000, 1000000, 5000000, 15000000, 102400000};
    std::memcpy(mv->env.scaleLevels, levelsB, sizeof(levelsB));
    qdx_md_IndexRenderRecords();
    const int32_t groupsB[12] = {2500,   5000,   10000,   20000,   50000,    100000,
                                 200000, 500000, 1000000, 5000000, 15000000, 102400000};
    for (int j = 0; j < 12; j++) EXPECT_EQ(qdx_md_GetLevelGroup(j), groupsB[j]) << j;
}

TEST_F(StyleTest, SpecialAndTextStyleLookupsFallBack)
{
    int16_t idx = -5;
    EXPECT_EQ(qdx_md_GetSpecialStyleIndex(20001, 0, &idx), 0);
    EXPECT_EQ(idx, 11);
    EXPECT_EQ(qdx_md_GetSpecialStyleIndex(20003, 0, &idx), -1);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(qdx_md_GetSpecialFillStyle(20003, 0), &mv->styles.fills[0]);
    EXPECT_EQ(qdx_md_GetSpecialStyleParam(5000, 0, &idx), 0);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(qdx_md_GetSpecialStyleParam(5004, 0, &idx), -1);
    EXPECT_EQ(idx, 2);
}

TEST_F(StyleTest, ClassPriorityUsesTheUsersListFirst)
{
    struct {
        int32_t a, b;
        int want;
    } cases[] = {{1605, 1611, 1}, {1611, 1605, -1}, {2201, 1804, -1}, {1605, 1804, 1},
                 {7, 8, 0},       {-1, -1, -1},     {-1, 7, 1},       {7, -1, -1},
                 // place names by rank, after the listed classes: city, town, village, hamlet
                 {4006, 4004, 1}, {4004, 4006, -1}, {4001, 4005, -1}, {4005, 4004, 1}, {1605, 4001, -1}};
    for (const auto& c : cases) EXPECT_EQ(qdx_md_CompareClassPriority(c.a, c.b), c.want) << c.a << " " << c.b;
    options.classCount = 1;
    options.classCodes[0] = 1605;
    EXPECT_EQ(qdx_md_CompareClassPriority(1605, 1611), -1);
}

// The fixed classes are ranked through a table over their codes' range: every pair of them,
// of codes just outside the range and of others, with and without a list of the user's,
// compares as walking the lists would.
TEST_F(StyleTest, ClassPriorityIsTheListsOrderForEveryPair)
{
    const std::vector<int32_t> fixed = {2201, 2202, 2203, 2204, 2205, 2001, 2002, 2003, 2004, 1807, 1801,
                                        1802, 1803, 1804, 1805, 1806, 1601, 1602, 1603, 1604, 1606, 1607,
                                        1608, 1609, 1610, 1611, 1605, 4001, 4004, 4005, 4006};
    std::vector<int32_t> codes = fixed;
    for (int32_t c : {-1, 0, 7, 1600, 1612, 2000, 4002, 4003, 4007, INT32_MIN, INT32_MAX, 1601 - 65536, 4006 + 65536})
        codes.push_back(c);
    auto walk = [&](int32_t a, int32_t b) {
        if (b == -1) return -1;
        if (a == -1) return 1;
        for (int i = 0; i < options.classCount; i++) {
            if (a == options.classCodes[i]) return -1;
            if (b == options.classCodes[i]) return 1;
        }
        for (int32_t c : fixed) {
            if (a == c) return -1;
            if (b == c) return 1;
        }
        return 0;
    };
    for (int users : {0, 3}) {
        options.classCount = (int16_t)users;
        const int32_t listed[3] = {4005, 7, 1605};
        for (int i = 0; i < users; i++) options.classCodes[i] = listed[i];
        for (int32_t a : codes)
            for (int32_t b : codes) ASSERT_EQ(qdx_md_CompareClassPriority(a, b), walk(a, b)) << a << " " << b << " " << users;
    }
}

TEST_F(StyleTest, WrittenFilesLoadAndRoundTrip)
{
    ASSERT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), 0);
    EXPECT_TRUE(CustomInForce());
    EXPECT_EQ(std::memcmp(mv->styles.dayColours, custom.dayColours, sizeof(custom.dayColours)), 0);
    EXPECT_EQ(std::memcmp(mv->styles.nightColours, custom.nightColours, sizeof(custom.nightColours)), 0);
    EXPECT_EQ(std::memcmp(mv->styles.pens, custom.pens, sizeof(custom.pens)), 0);
    EXPECT_EQ(std::memcmp(mv->styles.fills, custom.fills, sizeof(custom.fills)), 0);
    EXPECT_EQ(std::memcmp(mv->styles.texts, custom.texts, sizeof(custom.texts)), 0);
    EXPECT_EQ(std::memcmp(mv->styles.records, custom.records, sizeof(custom.records)), 0);
    EXPECT_EQ(mv->styles.recordCount, 213);
    EXPECT_EQ(mv->styles.levelGroups[4], 50000);
}

TEST_F(StyleTest, DataFolderNamesAreFoundWithoutRegardToCase)
{
    std::filesystem::path dir = std::filesystem::current_path() / "Data";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(sym, dir / "WendMarkNaviSymbol.DLL", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(ren, dir / "render.dll", std::filesystem::copy_options::overwrite_existing);
    std::string folder = dir.string();
    mv->env.dataPath = folder.c_str();
    EXPECT_EQ(qdx_md_LoadStyles(), 0);
    EXPECT_TRUE(CustomInForce());
    mv->env.dataPath = "\\no-styles-here";
}

TEST_F(StyleTest, NullPathLeavesTheCurrentSetUnchanged)
{
    ASSERT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), 0);
    EXPECT_EQ(qdx_md_LoadStylesFrom(nullptr, ren.c_str()), -1);
    EXPECT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), nullptr), -1);
    EXPECT_TRUE(CustomInForce());
}

// Each damaged pair must leave the complete built-in set in force.
TEST_F(StyleTest, DamagedOrRefusedFilesFallBackToTheBuiltInSet)
{
    std::vector<uint8_t> goodSym, goodRen;
    {
        StyleWriteCounts c = qdx_stylebuild_CountsOf(&custom);
        goodSym = qdx_stylebuild_SymbolFile(&custom, &c);
        goodRen = qdx_stylebuild_RenderFile(&custom, &c);
    }
    auto count = [](std::vector<uint8_t>& f, int entry) {
        return f.data() + STYLE_DIR_OFFSET + entry * STYLE_DIR_ENTRY_BYTES + STYLE_DIR_COUNT;
    };
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>& s, std::vector<uint8_t>& r, decltype(count)& at);
    } cases[] = {
        {"symbol cut inside the header", [](auto& s, auto&, auto&) { s.resize(40); }},
        {"symbol cut inside the directory", [](auto& s, auto&, auto&) { s.resize(70); }},
        {"resource container magic", [](auto& s, auto&, auto&) { qdx_core_PutLeU32(s.data() + 44, RES_CONTAINER_MAGIC); }},
        {"wrong magic in the render file", [](auto&, auto& r, auto&) { r[44] ^= 1; }},
        {"empty render file", [](auto&, auto& r, auto&) { r.clear(); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> s = goodSym, r = goodRen;
        c.damage(s, r, count);
        ASSERT_EQ(qdx_stylebuild_WriteFile(sym.c_str(), s), 0);
        ASSERT_EQ(qdx_stylebuild_WriteFile(ren.c_str(), r), 0);
        mv->styles.dayColours[5] = 1;  // anything but the built-in value
        EXPECT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), -1) << c.what;
        EXPECT_TRUE(DefaultsInForce()) << c.what;
    }
    EXPECT_EQ(qdx_md_LoadStylesFrom(TempPath("missing.dll").c_str(), ren.c_str()), -1);
    EXPECT_TRUE(DefaultsInForce());
}

// A section cut short by the end of the file, or claiming more rows than it holds, keeps
// what was read and the load goes on: a symbol table keeps its rows (zeros after them), a
// render table keeps the count 0. The section's size field does not bound the rows.
TEST_F(StyleTest, SectionsCutShortKeepWhatWasRead)
{
    StyleWriteCounts wc = qdx_stylebuild_CountsOf(&custom);
    const std::vector<uint8_t> goodSym = qdx_stylebuild_SymbolFile(&custom, &wc);
    const std::vector<uint8_t> goodRen = qdx_stylebuild_RenderFile(&custom, &wc);
    auto entry = [](std::vector<uint8_t>& f, int e) { return f.data() + STYLE_DIR_OFFSET + e * STYLE_DIR_ENTRY_BYTES; };
    auto sectionEnd = [&](const std::vector<uint8_t>& f, int e) {
        const uint8_t* d = f.data() + STYLE_DIR_OFFSET + e * STYLE_DIR_ENTRY_BYTES;
        return (size_t)qdx_core_GetLeS32(d + STYLE_DIR_OFFSET_FIELD) + (size_t)qdx_core_GetLeS32(d + STYLE_DIR_SIZE);
    };

    // The last text style row cut in half: the rows before it stay, it is zero.
    std::vector<uint8_t> s = goodSym, r = goodRen;
    const int texts = qdx_core_GetLeS32(entry(s, SYMBOL_SECTION_TEXTS) + STYLE_DIR_COUNT);
    ASSERT_GT(texts, 4);
    ASSERT_EQ(sectionEnd(s, SYMBOL_SECTION_TEXTS), s.size()) << "the text styles end the file";
    s.resize(s.size() - 3);
    ASSERT_EQ(qdx_stylebuild_WriteFile(sym.c_str(), s), 0);
    ASSERT_EQ(qdx_stylebuild_WriteFile(ren.c_str(), r), 0);
    EXPECT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), 0);
    EXPECT_TRUE(CustomInForce());
    EXPECT_EQ(mv->styles.texts[4].textColour, 3);
    EXPECT_EQ(mv->styles.texts[texts - 1].sizeCode, 0);
    EXPECT_EQ(mv->styles.recordCount, custom.recordCount) << "the render file loads whole";

    // The text rules end the render file: cut, their table holds no rule, the records stay.
    s = goodSym;
    ASSERT_EQ(sectionEnd(r, RENDER_SECTION_TEXT_RULES), r.size());
    r.resize(r.size() - 5);
    ASSERT_EQ(qdx_stylebuild_WriteFile(sym.c_str(), s), 0);
    ASSERT_EQ(qdx_stylebuild_WriteFile(ren.c_str(), r), 0);
    EXPECT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), 0);
    EXPECT_EQ(mv->styles.textRuleCount, 0);
    EXPECT_EQ(mv->styles.recordCount, custom.recordCount);

    // More records than the file holds: the count stays 0, the other tables load.
    r = goodRen;
    qdx_core_PutLeS32(entry(r, RENDER_SECTION_RECORDS) + STYLE_DIR_COUNT, 1000);
    ASSERT_EQ(qdx_stylebuild_WriteFile(ren.c_str(), r), 0);
    EXPECT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), 0);
    EXPECT_EQ(mv->styles.recordCount, 0);
    EXPECT_EQ(mv->styles.textRuleCount, custom.textRuleCount);

    // A pen count past its section's size reads on into the bytes after it, as the count
    // says; a size of 1 still marks the section present.
    s = goodSym;
    const int pens = qdx_core_GetLeS32(entry(s, SYMBOL_SECTION_PENS) + STYLE_DIR_COUNT);
    qdx_core_PutLeS32(entry(s, SYMBOL_SECTION_PENS) + STYLE_DIR_COUNT, pens + 1);
    qdx_core_PutLeS32(entry(s, SYMBOL_SECTION_PENS) + STYLE_DIR_SIZE, 1);
    const size_t after = sectionEnd(goodSym, SYMBOL_SECTION_PENS);
    ASSERT_LT(after + 2, s.size());
    ASSERT_EQ(qdx_stylebuild_WriteFile(sym.c_str(), s), 0);
    ASSERT_EQ(qdx_stylebuild_WriteFile(ren.c_str(), goodRen), 0);
    EXPECT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), 0);
    EXPECT_EQ(mv->styles.pens[3].width, 9);
    EXPECT_EQ(mv->styles.pens[pens].colour, qdx_core_GetLeS16(goodSym.data() + after));
}

TEST_F(StyleTest, ResourceContainerSymbolFileIsReadButRefused)
{
    std::vector<uint8_t> s(60 + 48, 0);
    qdx_core_PutLeU32(s.data() + 44, RES_CONTAINER_MAGIC);
    ASSERT_EQ(qdx_stylebuild_WriteFile(sym.c_str(), s), 0);
    EXPECT_EQ(qdx_md_LoadSymbolFile(sym.c_str()), -3);
    EXPECT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), -1);
    EXPECT_TRUE(DefaultsInForce());
}

TEST_F(StyleTest, CountsAreCappedAtTheTableCapacities)
{
    struct {
        int32_t colourCount;
        int dayRows, nightRows;
    } cases[] = {{3, 1, 1}, {600, 256, 256}, {0, 0, 0}};
    for (const auto& c : cases) {
        MapStyleTables t = custom;
        for (int i = 0; i < 256; i++) t.dayColours[i] = t.nightColours[i] = 0x10000u + (uint32_t)i;
        StyleWriteCounts wc = qdx_stylebuild_CountsOf(&t);
        std::vector<uint8_t> s = qdx_stylebuild_SymbolFile(&t, &wc);
        // The colour section holds 512 entries; declare another count over the same bytes.
        qdx_core_PutLeS32(s.data() + STYLE_DIR_OFFSET + STYLE_DIR_COUNT, c.colourCount);
        ASSERT_EQ(qdx_md_ReadSymbolTables(s.data(), s.size()), 0) << c.colourCount;
        int day = 0, night = 0;
        for (int i = 0; i < 256; i++) {
            day += mv->styles.dayColours[i] != 0;
            night += mv->styles.nightColours[i] != 0;
        }
        EXPECT_EQ(day, c.dayRows) << c.colourCount;
        EXPECT_EQ(night, c.nightRows) << c.colourCount;
    }
    // 1500 render records in the file: 1024 are loaded.
    MapStyleTables t = custom;
    std::vector<RenderRecord> many(1500, RenderRecord{151, 2500, 32, 224, 0, -1});
    StyleWriteCounts wc = qdx_stylebuild_CountsOf(&t);
    wc.records = 0;
    std::vector<uint8_t> r = qdx_stylebuild_RenderFile(&t, &wc);
    // Append a records section by hand so that it can hold more rows than the tables.
    size_t at = r.size();
    for (const RenderRecord& rec : many) {
        uint8_t row[16];
        qdx_core_PutLeS32(row, rec.classCode);
        qdx_core_PutLeS32(row + 4, rec.groupCode);
        qdx_core_PutLeS16(row + 8, rec.mainPen);
        qdx_core_PutLeS16(row + 10, rec.secondPen);
        qdx_core_PutLeS16(row + 12, rec.outlineFlag);
        qdx_core_PutLeS16(row + 14, rec.outlinePen);
        r.insert(r.end(), row, row + 16);
    }
    uint8_t* e = r.data() + STYLE_DIR_OFFSET + RENDER_SECTION_RECORDS * STYLE_DIR_ENTRY_BYTES;
    qdx_core_PutLeS32(e + STYLE_DIR_SIZE, 1500 * 16);
    qdx_core_PutLeS32(e + STYLE_DIR_COUNT, 1500);
    qdx_core_PutLeS32(e + STYLE_DIR_OFFSET_FIELD, (int32_t)at);
    ASSERT_EQ(qdx_md_ReadRenderTables(r.data(), r.size()), 0);
    EXPECT_EQ(mv->styles.recordCount, 1024);
}

// Road importance over every style set a user can be drawn with: the built-in rows and the
// three sets the style builder writes. In each scale group a road class is at least as wide
// as the class below it (core and outer width), and it is outlined whenever the class below
// is, so national roads never look weaker than the side roads around them.
namespace {

struct RoadLook {
    int core, outer;
    bool outlined;
};

RoadLook LookOf(const MapStyleTables& t, int32_t group, int kind)
{
    for (int i = 0; i < t.recordCount; i++) {
        const RenderRecord& r = t.records[i];
        if (r.groupCode != group || r.classCode % 100 != kind) continue;
        const PenStyle& main = t.pens[r.mainPen];
        RoadLook l{main.width, main.width, false};
        if (r.outlinePen >= 0 && t.pens[r.outlinePen].width > main.width) {
            l.outer = t.pens[r.outlinePen].width;
            l.outlined = true;
        }
        return l;
    }
    return RoadLook{-1, -1, false};
}

void ExpectImportanceOrder(const MapStyleTables& t, const std::string& set)
{
    // Motorway, trunk, primary, secondary, tertiary, unclassified, residential, living street.
    const int kOrder[] = {66, 65, 63, 60, 59, 58, 57, 56};
    const char* kNames[] = {"motorway", "trunk", "primary", "secondary", "tertiary", "unclassified", "residential",
                            "living street"};
    const int32_t kGroups[] = {2500, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000, 5000000, 15000000,
                               102400000};
    for (int32_t g : kGroups)
        for (size_t i = 0; i + 1 < std::size(kOrder); i++) {
            RoadLook hi = LookOf(t, g, kOrder[i]), lo = LookOf(t, g, kOrder[i + 1]);
            std::string where = set + ", group " + std::to_string(g) + ": " + kNames[i] + " vs " + kNames[i + 1];
            ASSERT_GT(hi.core, 0) << where;
            ASSERT_GT(lo.core, 0) << where;
            EXPECT_GE(hi.core, lo.core) << where;
            EXPECT_GE(hi.outer, lo.outer) << where;
            EXPECT_TRUE(hi.outlined || !lo.outlined) << where;
        }
    // At 1:50,000 and 1:100,000 the primary road is plainly stronger than the secondary.
    for (int32_t g : {50000, 100000}) {
        RoadLook p = LookOf(t, g, 63), s = LookOf(t, g, 60);
        EXPECT_GT(p.outer, s.outer) << set << ", group " << g;
    }
}

}  // namespace

TEST_F(StyleTest, RoadClassesAreDrawnByImportanceInEverySet)
{
    ExpectImportanceOrder(mv->styles, "built-in");
    std::filesystem::path dir = std::filesystem::current_path() / "built_styles";
    std::filesystem::create_directories(dir);
    std::string cmd = std::string(QDX_STYLEBUILD) + " " + dir.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* suffix : {"", "_1", "_2"}) {
        std::string s = (dir / (std::string("wendmarknavisymbol") + suffix + ".dll")).string();
        std::string r = (dir / (std::string("wendmarknavirender") + suffix + ".dll")).string();
        ASSERT_EQ(qdx_md_LoadStylesFrom(s.c_str(), r.c_str()), 0) << s;
        ExpectImportanceOrder(mv->styles, std::string("set '") + suffix + "'");
    }
}

namespace {

// Relative luminance and contrast ratio of two COLORREF colours (0x00BBGGRR), as readability
// guidelines for text define them.
double Luminance(uint32_t c)
{
    auto lin = [](uint32_t v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c & 0xFF) + 0.7152 * lin((c >> 8) & 0xFF) + 0.0722 * lin((c >> 16) & 0xFF);
}

double Contrast(uint32_t a, uint32_t b)
{
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every night text of the map against every colour it is drawn on: a name without a box on
// the map background, water, parks and built-up land and on the point names' halo; a name
// with a box on its box; the road names on theirs and on their halo.
void ExpectNightTextsReadable(const MapStyleTables& t, const std::string& set)
{
    const uint32_t* night = t.nightColours;
    auto fillOf = [&](int32_t code) {
        for (int i = 0; i < t.specialCount; i++)
            if (t.specials[i].code == code) return night[t.fills[t.specials[i].fillStyle].fillColour];
        ADD_FAILURE() << set << ": no fill for area " << code;
        return 0u;
    };
    auto textOf = [&](int32_t code) {
        for (int i = 0; i < t.textRuleCount; i++)
            if (t.textRules[i].code == code) return t.texts[t.textRules[i].textStyle];
        return t.texts[2];
    };
    std::vector<std::pair<std::string, uint32_t>> grounds;
    for (int32_t code : {20001, 2001, 2002, 2003}) grounds.push_back({"area " + std::to_string(code), fillOf(code)});
    grounds.push_back({"point halo", night[textOf(5002).textColour]});
    const double kReadable = 4.5;
    for (int i = 0; i < t.textRuleCount; i++) {
        const int32_t code = t.textRules[i].code;
        if (code >= 5000 && code <= 5004) continue;
        const TextStyle& s = t.texts[t.textRules[i].textStyle];
        const uint32_t ink = night[s.textColour];
        if (s.haloColour >= 0) {
            EXPECT_GE(Contrast(ink, night[s.haloColour]), kReadable) << set << ": names of class " << code << " on their box";
            continue;
        }
        for (const auto& g : grounds)
            EXPECT_GE(Contrast(ink, g.second), kReadable) << set << ": names of class " << code << " (colour "
                                                           << s.textColour << ") on " << g.first;
    }
    const TextStyle road = textOf(5000);
    uint32_t roadInk = night[road.textColour], roadHalo = night[textOf(5004).textColour];
    if (roadHalo == roadInk) roadHalo = ~roadInk & 0xFFFFFF;  // the label pass takes the complement
    ASSERT_GE(road.haloColour, 0) << set;
    EXPECT_GE(Contrast(roadInk, night[road.haloColour]), kReadable) << set << ": road names on their box";
    EXPECT_GE(Contrast(roadInk, roadHalo), kReadable) << set << ": road names on their halo";
}

}  // namespace

TEST_F(StyleTest, NightNamesAreReadableOnWhatTheyAreDrawnOnInEverySet)
{
    std::filesystem::path dir = std::filesystem::current_path() / "night_styles";
    std::filesystem::create_directories(dir);
    for (const char* option : {"", "--large-text "}) {
        std::string cmd = std::string(QDX_STYLEBUILD) + " " + option + dir.string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        for (const char* suffix : {"", "_1", "_2"}) {
            std::string s = (dir / (std::string("wendmarknavisymbol") + suffix + ".dll")).string();
            std::string r = (dir / (std::string("wendmarknavirender") + suffix + ".dll")).string();
            ASSERT_EQ(qdx_md_LoadStylesFrom(s.c_str(), r.c_str()), 0) << s;
            ExpectNightTextsReadable(mv->styles, std::string(option) + "set '" + suffix + "'");
        }
    }
}

// Every field of the file is little-endian: each row decoder reads its fields at their
// offsets with their signs, whatever the host's order. The bytes are written out by hand.
TEST(StyleRowOrder, EachTableRowIsReadLittleEndianFieldByField)
{
    const uint8_t pen[8] = {0x34, 0x12, 0xFE, 0xFF, 0x14, 0x00, 0x00, 0x80};
    PenStyle p = qdx_md_SwapPointStyles(pen);
    EXPECT_EQ(p.colour, 0x1234);
    EXPECT_EQ(p.width, -2);
    EXPECT_EQ(p.pattern, 20);
    EXPECT_EQ(p.fourth, -32768);

    const uint8_t fill[12] = {0x07, 0x00, 0x08, 0x01, 0x03, 0x00, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12};
    FillStyle f = qdx_md_SwapLineStyles(fill);
    EXPECT_EQ(f.fillColour, 7);
    EXPECT_EQ(f.outlineColour, 0x108);
    EXPECT_EQ(f.outlineWidth, 3);
    EXPECT_EQ(f.reserved, -1);
    EXPECT_EQ(f.reserved2, 0x12345678);

    const uint8_t text[8] = {0x0A, 0x00, 0xC8, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    TextStyle t = qdx_md_SwapAreaStyles(text);
    EXPECT_EQ(t.sizeCode, 10);
    EXPECT_EQ(t.textColour, 200);
    EXPECT_EQ(t.haloColour, -1);

    // Class 1210 (0x04BA), group 20004 (0x4E24), pens 5 and 6, flag 1, no outline.
    const uint8_t record[16] = {0xBA, 0x04, 0, 0, 0x24, 0x4E, 0, 0, 5, 0, 6, 0, 1, 0, 0xFF, 0xFF};
    RenderRecord r = qdx_md_SwapRenderRecords(record);
    EXPECT_EQ(r.classCode, 1210);
    EXPECT_EQ(r.groupCode, 20004);
    EXPECT_EQ(r.mainPen, 5);
    EXPECT_EQ(r.secondPen, 6);
    EXPECT_EQ(r.outlineFlag, 1);
    EXPECT_EQ(r.outlinePen, -1);

    const uint8_t special[8] = {0x00, 0x00, 0x01, 0x00, 0x2A, 0x00, 0, 0};  // code 65536, fill 42
    SpecialStyle s = qdx_md_SwapSpecialStyles(special);
    EXPECT_EQ(s.code, 65536);
    EXPECT_EQ(s.fillStyle, 42);
    const uint8_t rule[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0, 0};  // code -1, text style 3
    TextStyleRule tr = qdx_md_SwapLevelTable(rule);
    EXPECT_EQ(tr.code, -1);
    EXPECT_EQ(tr.textStyle, 3);

    // The header's magic sits at byte 44; a directory entry is size, count, offset.
    uint8_t header[48] = {};
    header[44] = 0x93, header[45] = 0x93, header[46] = 0xF6, header[47] = 0x0B;
    EXPECT_EQ(qdx_md_SwapStyleHeader(header), STYLE_FILE_MAGIC);
    uint8_t dir[5 * 12] = {};
    dir[12 * 4 + 0] = 0x10, dir[12 * 4 + 5] = 0x01, dir[12 * 4 + 8] = 0x40;  // entry 4: 16 bytes, 256 rows, at 64
    StyleDirectoryEntry entries[5];
    qdx_md_SwapSymbolDirectory(dir, entries);
    EXPECT_EQ(entries[4].size, 16);
    EXPECT_EQ(entries[4].count, 256);
    EXPECT_EQ(entries[4].offset, 64);
    EXPECT_EQ(entries[0].count, 0);

    // Colour rows: the first half day, the second night; rows past what was read stay.
    MapStyleTables tables{};
    tables.nightColours[1] = 0xABCDEF;
    const uint8_t colours[12] = {0x01, 0x02, 0x03, 0x00, 0x0A, 0x0B, 0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0x00};
    qdx_md_SwapColorTables(colours, 3, 2, &tables);
    EXPECT_EQ(tables.dayColours[0], 0x030201u);
    EXPECT_EQ(tables.dayColours[1], 0x0C0B0Au);
    EXPECT_EQ(tables.nightColours[0], 0xFFFFFFu);
    EXPECT_EQ(tables.nightColours[1], 0xABCDEFu);
}

// The built-in set draws its labels in a size whose font is loaded: with only the 24 pixel
// font (the large screens park the built-in ones) every text takes that size, with the
// built-in fonts the texts keep their own sizes.
TEST_F(StyleTest, BuiltInTextsTakeTheLargeSizeWhenOnlyTheLargeFontIsLoaded)
{
    static uint8_t block[1];
    struct {
        bool builtin, large;
        std::vector<int> sizes;  // of text rows 0, 1, 2, 3, 10, 11
    } cases[] = {{false, true, {10, 10, 10, 10, 10, 10}}, {true, true, {1, 2, 1, 1, 1, 1}}, {true, false, {1, 2, 1, 1, 1, 1}}};
    for (const auto& c : cases) {
        auto port = std::make_unique<GfxPort>();
        port->fonts.prf[0].present = c.large;
        port->fonts.builtin[0] = c.builtin ? block : nullptr;
        qdx_gfx_AttachPort(port.get());
        qdx_md_LoadDefaultSymbolStyles();
        qdx_gfx_AttachPort(nullptr);
        std::vector<int> got;
        for (int row : {0, 1, 2, 3, 10, 11}) got.push_back(mv->styles.texts[row].sizeCode);
        EXPECT_EQ(got, c.sizes) << "built-in fonts " << c.builtin << ", large font " << c.large;
        EXPECT_EQ(mv->styles.texts[4].sizeCode, 0) << "rows not written stay empty";
    }
}
