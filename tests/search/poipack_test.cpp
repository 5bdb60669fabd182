// The point-of-interest package: written by the package writer from the Chinese fixture,
// read back by the reader (nearby by grid cell against a direct scan of the fixture, names,
// categories, the file list with and without POICAT.TLF), and damaged files that must give
// result codes without a read past a buffer (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "gfx/gfx.h"
#include "search/sch.h"
#include "search/sch_poipack_format.h"
#include "tools/poipack/poipack.h"

namespace {

namespace fs = std::filesystem;

// A failed read is recorded with EXPECT, so the caller still gets a ScData and goes on; the later
// checks then fail as well.
ScData Fixture()
{
    ScData d;
    std::string error;
    EXPECT_EQ(0, qdx_sc_ReadFixture(std::string(QDX_SOURCE_DIR) + "/data/search-fixture", &d, &error)) << error;
    return d;
}

// Builds the package in memory only, which lets a test change the bytes of single files before
// Write puts them on disk. Names are encoded as GBK unless utf8 is set, and Utf8Of can only read
// back the GBK form.
std::vector<PpFile> Encode(const ScData& d, bool utf8 = false)
{
    std::vector<PpFile> files;
    std::string error;
    PpOptions o;
    o.utf8 = utf8;
    EXPECT_EQ(0, qdx_pp_EncodePackage(d, o, &files, &error)) << error;
    return files;
}

// The folder is removed first, so a file left by an earlier run or an earlier damage case under
// the same name cannot be read by mistake. The path is absolute, below the working directory.
std::string Write(const std::string& name, const std::vector<PpFile>& files)
{
    std::string folder = fs::absolute("poipack_" + name).string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string error;
    EXPECT_EQ(0, qdx_pp_WritePackage(files, folder, &error)) << error;
    return folder;
}

// The pointer leads into the vector and holds only while the vector is not resized. An unknown
// name gives null, and the callers use the result unchecked, so they must ask for files the
// encoder writes.
PpFile* Find(std::vector<PpFile>& files, const std::string& name)
{
    for (PpFile& f : files)
        if (f.name == name) return &f;
    return nullptr;
}

// Each call gives a separate work area, freed with its pointer, so no state passes from one test
// or damage case to the next.
std::unique_ptr<PoiPackWork> NewWork() { return std::make_unique<PoiPackWork>(); }

// Goes from GBK through UTF-16 to UTF-8 so that results compare with the literals of this source.
// The text must end in a zero and decode to at most 63 units, as the buffer also holds the
// terminator.
std::string Utf8Of(const char* gbk)
{
    uint16_t wide[64];
    qdx_gfx_GbkToUnicode(gbk, wide);
    std::u16string u;
    for (int i = 0; wide[i]; i++) u.push_back((char16_t)wide[i]);
    return qdx_sc_Utf8(u);
}

// The pointer lives as long as the string. A temporary lasts until the end of the full expression,
// so W(u"...") works as a call argument but must not be kept in a variable.
const uint16_t* W(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

// A cell is column + row * 192, with the column (x - 216000000) / 1800000 and the row (y -
// 4800000) / 1200000. For 419097600, 143740800 that is column 112 and row 115, so 115 * 192 + 112
// = 22192. The last cell is 192 * 192 - 1 = 36863, and a point beyond any edge gives -1.
TEST(PoiPack, GridCells)
{
    struct Case {
        int32_t x, y, cell;
    } cases[] = {
        {216000000, 4800000, 0},
        {216000000 + 1800000 - 1, 4800000 + 1200000 - 1, 0},
        {216000000 + 1800000, 4800000, 1},
        {216000000, 4800000 + 1200000, 192},
        {419097600, 143740800, (419097600 - 216000000) / 1800000 + (143740800 - 4800000) / 1200000 * 192},
        {216000000 + 192 * 1800000 - 1, 4800000 + 192 * 1200000 - 1, 36863},
        {215999999, 4800000, -1}, {216000000, 4799999, -1},            // west and south of the grid
        {216000000 + 192 * 1800000, 4800000, -1}, {7 * 3600000, 43 * 3600000, -1},
    };
    for (const Case& k : cases) EXPECT_EQ(qdx_sch_PoiPackGridCell(k.x, k.y), k.cell) << k.x << " " << k.y;
}

TEST(PoiPack, NearbyMatchesADirectScanOfTheFixture)
{
    ScData d = Fixture();
    std::string folder = Write("near", Encode(d));
    auto w = NewWork();
    ASSERT_EQ(0, qdx_sch_PoiPackOpen(w.get(), folder.c_str()));
    ASSERT_EQ(7, qdx_sch_PoiPackEntryCount(w.get()));
    EXPECT_EQ("住宿", Utf8Of(qdx_sch_PoiPackEntryName(w.get(), 3)));
    // Entries are numbered from 0, so 7 is one past the last and gives the placeholder name, not a
    // null pointer.
    EXPECT_STREQ("UNKNOWN", qdx_sch_PoiPackEntryName(w.get(), 7));
    // Opening sets the radius; a test that wants another must assign it after the open.
    EXPECT_EQ(SCH_PP_DEFAULT_RADIUS, w->radius);
    // Static, so the large result array stays off the stack.
    static PoiPackResult r[SCH_PP_MAX_RESULTS];
    const int32_t x = 419097600, y = 143740800;
    for (int32_t radius : {500, 2000, 20000}) {
        w->radius = radius;
        for (int32_t e = 0; e < qdx_sch_PoiPackEntryCount(w.get()); e++) {
            int32_t n = -1;
            ASSERT_EQ(SCH_OK, qdx_sch_PoiPackFindNear(w.get(), e, x, y, r, SCH_PP_MAX_RESULTS, &n));
            // What the fixture holds of the entry's top category in the 3 x 3 cells.
            int32_t top = r[0].value;
            std::vector<std::string> expect, got;
            // Splits the cell number back into column and row: 22192 % 192 = 112 and 22192 / 192 =
            // 115.
            int32_t cx = qdx_sch_PoiPackGridCell(x, y) % 192, cy = qdx_sch_PoiPackGridCell(x, y) / 192;
            for (const ScPoi& p : d.pois) {
                // Drops the last digit before the cell and the distance are worked out, as the
                // scan expects positions held in steps of ten: 419080004 would count as 419080000.
                int32_t px = p.p.x / 10 * 10, py = p.p.y / 10 * 10;
                int32_t c = qdx_sch_PoiPackGridCell(px, py);
                // The test for a negative cell must come first: -1 would otherwise split into
                // column -1 and row 0 and could pass for a neighbour near the grid's corner.
                if (c < 0 || std::abs(c % 192 - cx) > 1 || std::abs(c / 192 - cy) > 1) continue;
                // Reduces a category to its top one, 1401 / 100 * 100 = 1400, which is what the
                // results carry in value. With no hits r[0] may still hold an earlier entry's
                // result, so top is used only when n is above 0.
                if (n > 0 && p.category / 100 * 100 != top) continue;
                // Uses the reader's own distance function, so this compares the choice of records
                // and not the formula. A point exactly on the radius counts as inside.
                if (qdx_sch_PoiPackGaussKrugerDistance(x, y, px, py) > radius) continue;
                expect.push_back(qdx_sc_Utf8(p.name));
            }
            for (int32_t i = 0; i < n; i++) {
                got.push_back(Utf8Of(r[i].name));
                if (i) {
                    // Equal distances are allowed, and their order is left open; that is why both
                    // name lists are sorted before they are compared.
                    EXPECT_LE(r[i - 1].distance, r[i].distance);
                }
                EXPECT_EQ(r[i].value, top);
            }
            // Without a hit there is no top category to scan for, so the entry is not compared.
            if (n == 0) continue;
            std::sort(expect.begin(), expect.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expect) << "entry " << e << " radius " << radius;
        }
    }
    // A capacity below the hits keeps the nearest.
    w->radius = 20000;
    int32_t all = 0, two = 0;
    ASSERT_EQ(SCH_OK, qdx_sch_PoiPackFindNear(w.get(), 3, x, y, r, SCH_PP_MAX_RESULTS, &all));
    ASSERT_GE(all, 3);
    // Both distances are saved here because the next search writes into the same array.
    int32_t third = r[2].distance, first = r[0].distance;
    ASSERT_EQ(SCH_OK, qdx_sch_PoiPackFindNear(w.get(), 3, x, y, r, 2, &two));
    EXPECT_EQ(2, two);
    EXPECT_EQ(first, r[0].distance);
    EXPECT_LE(r[1].distance, third);
    // Bad arguments and a point outside the grid.
    int32_t n = -1;
    EXPECT_EQ(SCH_BAD_ARG, qdx_sch_PoiPackFindNear(w.get(), 7, x, y, r, 10, &n));
    // A point outside the grid is no error: the search succeeds and sets the count to 0.
    EXPECT_EQ(SCH_OK, qdx_sch_PoiPackFindNear(w.get(), 0, 0, 0, r, 10, &n));
    EXPECT_EQ(0, n);
    qdx_sch_PoiPackClose(w.get());
    EXPECT_EQ(SCH_NO_DATA, qdx_sch_PoiPackFindNear(w.get(), 0, x, y, r, 10, &n));
}

TEST(PoiPack, NamesCategoriesAndTheFileList)
{
    ScData d = Fixture();
    std::vector<PpFile> files = Encode(d);
    std::string folder = Write("names", files);
    auto w = NewWork();
    ASSERT_EQ(0, qdx_sch_PoiPackOpen(w.get(), folder.c_str()));
    ASSERT_EQ(3, qdx_sch_PoiPackFileCount(w.get()));
    EXPECT_EQ("北京市", Utf8Of(qdx_sch_PoiPackFileName(w.get(), 0)));
    EXPECT_STREQ("UNKNOWN", qdx_sch_PoiPackFileName(w.get(), 3));
    // The category calls and the name search below work on the opened record file, so this must
    // come before them.
    ASSERT_EQ(SCH_OK, qdx_sch_PoiPackOpenFile(w.get(), 0));
    ASSERT_EQ(12, qdx_sch_PoiPackCategoryCount(w.get()));
    EXPECT_EQ(1101, qdx_sch_PoiPackCategoryCode(w.get(), 0));
    EXPECT_EQ("酒店", Utf8Of(qdx_sch_PoiPackCategoryName(w.get(), 1401)));
    EXPECT_STREQ("UNKNOWN", qdx_sch_PoiPackCategoryName(w.get(), 1402));
    // The code is asked for by position and the name by code: position 12 is past the end and
    // gives -1, while the unlisted code 1402 above gives the placeholder name.
    EXPECT_EQ(-1, qdx_sch_PoiPackCategoryCode(w.get(), 12));

    static PoiPackResult r[SCH_PP_MAX_HITS];
    // One Chinese character is enough to search by, but a single Latin letter or an empty text is
    // refused. Text that no name holds is a success with 0 hits.
    struct Case {
        const char16_t* text;
        int32_t rc, hits;
    } cases[] = {
        {u"酒店", SCH_OK, 3}, {u"北京", SCH_OK, 4}, {u"北", SCH_OK, 5}, {u"麦当劳东直门店", SCH_OK, 1},
        {u"没有", SCH_OK, 0}, {u"a", SCH_BAD_ARG, 0}, {u"", SCH_BAD_ARG, 0},
    };
    for (const Case& k : cases) {
        // Starts at -1 so that the check for 0 hits proves the reader sets the count even when it
        // refuses the text.
        int32_t n = -1;
        EXPECT_EQ(k.rc, qdx_sch_PoiPackFindByName(w.get(), W(k.text), r, SCH_PP_MAX_HITS, &n));
        EXPECT_EQ(k.hits, n) << qdx_sc_Utf8(k.text);
    }
    int32_t n = 0;
    ASSERT_EQ(SCH_OK, qdx_sch_PoiPackFindByName(w.get(), W(u"北京饭店"), r, SCH_PP_MAX_HITS, &n));
    ASSERT_EQ(1, n);
    EXPECT_EQ(1401, r[0].code);
    EXPECT_EQ(419080000, r[0].x);
    EXPECT_EQ(143730000, r[0].y);

    // Without POICAT.TLF the record files of the folder are listed by their own names.
    fs::remove(fs::path(folder) / "POICAT.TLF");
    // Opens again on the same work area; the count below must come from the folder itself and not
    // from the list read before.
    ASSERT_EQ(0, qdx_sch_PoiPackOpen(w.get(), folder.c_str()));
    EXPECT_EQ(3, qdx_sch_PoiPackFileCount(w.get()));
    qdx_sch_PoiPackClose(w.get());
    EXPECT_EQ(-1, qdx_sch_PoiPackOpen(w.get(), (folder + "/none").c_str()));
}

TEST(PoiPack, Utf8NamesAndLatinSearch)
{
    ScData d;
    d.districts.push_back({990000, 10000, 1, u"Monaco", "", {0, 0}, 0, 0, {}});
    d.categories.push_back({1100, 0, 1, u"Food", "", {0, 0}, 0, 0, {}});
    d.categories.push_back({1101, 1100, 2, u"Restaurant", "", {0, 0}, 0, 0, {}});
    ScPoi p;
    p.district = 990100;
    p.category = 1101;
    // Longitude 7.4 lies west of the grid, which starts at 216000000 / 3600000 = 60 degrees, so
    // this place has no grid cell and the test reaches it by name only.
    p.p = {(int32_t)(7.4246 * 3600000), (int32_t)(43.7384 * 3600000)};
    p.name = u"Café de Paris Monte-Carlo, au bord très";  // "è" takes bytes 39 and 40
    d.pois.push_back(p);
    std::string folder = Write("utf8", Encode(d, true));
    auto w = NewWork();
    ASSERT_EQ(0, qdx_sch_PoiPackOpen(w.get(), folder.c_str()));
    ASSERT_EQ(SCH_OK, qdx_sch_PoiPackOpenFile(w.get(), 0));
    static PoiPackResult r[4];
    int32_t n = 0;
    // The typed text is lower case and the stored name starts with a capital, so the match must
    // ignore the case of Latin letters.
    ASSERT_EQ(SCH_OK, qdx_sch_PoiPackFindByName(w.get(), W(u"café"), r, 4, &n));
    ASSERT_EQ(1, n);
    // Cut to 39 bytes at a character boundary: "è" does not fit whole and is dropped.
    EXPECT_STREQ("Café de Paris Monte-Carlo, au bord tr", r[0].name);
    qdx_sch_PoiPackClose(w.get());
}

// A damaged file gives a code, never a crash or a read past a buffer.
TEST(PoiPack, DamagedPackages)
{
    ScData d = Fixture();
    // Each case changes the encoded files and names the code expected from opening the package,
    // opening its first record file, the nearby search and the name search. The nearby search
    // reads NSI.POC and the name search P11.POI, so damage to one leaves the other search working,
    // unless the package does not open at all.
    struct Damage {
        const char* what;
        std::function<void(std::vector<PpFile>*)> apply;
        int32_t open, file, near, name;
    };
    auto nsi = [](std::vector<PpFile>* f) { return &Find(*f, "POI_DATA/NSI.POC")->bytes; };
    auto poi = [](std::vector<PpFile>* f) { return &Find(*f, "POI_DATA/P11.POI")->bytes; };
    const Damage damages[] = {
        {"intact", [](std::vector<PpFile>*) {}, 0, SCH_OK, SCH_OK, SCH_OK},
        {"index cut inside its header", [&](std::vector<PpFile>* f) { nsi(f)->resize(50); }, -1, SCH_NO_DATA, SCH_NO_DATA, SCH_NO_DATA},
        {"entry count above 60", [&](std::vector<PpFile>* f) { qdx_core_PutLeS32(nsi(f)->data() + 32, 61); }, -1, SCH_NO_DATA, SCH_NO_DATA, SCH_NO_DATA},
        {"negative entry count", [&](std::vector<PpFile>* f) { qdx_core_PutLeS32(nsi(f)->data() + 32, -1); }, -1, SCH_NO_DATA, SCH_NO_DATA, SCH_NO_DATA},
        {"item count past the file", [&](std::vector<PpFile>* f) { qdx_core_PutLeS32(nsi(f)->data() + 96 + 3 * 40, 0x7FFFFFFF); }, -1, SCH_NO_DATA, SCH_NO_DATA, SCH_NO_DATA},
        {"cells disagree with the entry", [&](std::vector<PpFile>* f) { qdx_core_PutLeS32(nsi(f)->data() + 96 + 3 * 40, 1); }, 0, SCH_OK, SCH_BAD_STATE, SCH_OK},
        {"negative cell count", [&](std::vector<PpFile>* f) {
             // After the 96-byte header come seven entries of 40 bytes, then one cell table for
             // each entry; this is the table of entry 3.
             uint8_t* cells = nsi(f)->data() + 96 + 7 * 40 + 3 * SCH_PP_CELL_TABLE;
             // Counts take two bytes each, hence the cell number times 2. The chosen place lies in
             // cell 22192, the same cell as the search point below, so the search is sure to meet
             // the bad count.
             qdx_core_PutLeS16(cells + 2 * qdx_sch_PoiPackGridCell(419080000, 143730000), -5);
         }, 0, SCH_OK, SCH_BAD_STATE, SCH_OK},
        {"records cut off", [&](std::vector<PpFile>* f) { nsi(f)->resize(nsi(f)->size() - 56 * 8); }, 0, SCH_OK, SCH_BAD_STATE, SCH_OK},
        {"record file cut inside its header", [&](std::vector<PpFile>* f) { poi(f)->resize(60); }, 0, SCH_BAD_STATE, SCH_OK, SCH_NO_DATA},
        {"category count past the file", [&](std::vector<PpFile>* f) { qdx_core_PutLeU16(poi(f)->data() + 58, 4000); }, 0, SCH_BAD_STATE, SCH_OK, SCH_NO_DATA},
        {"negative area length", [&](std::vector<PpFile>* f) { qdx_core_PutLeS32(poi(f)->data() + 64, -12); }, 0, SCH_BAD_STATE, SCH_OK, SCH_NO_DATA},
        {"name index above the work area", [&](std::vector<PpFile>* f) { qdx_core_PutLeS32(poi(f)->data() + 68, (5 << 20)); }, 0, SCH_BAD_STATE, SCH_OK, SCH_NO_DATA},
        {"record numbers past the file", [&](std::vector<PpFile>* f) {
             std::vector<uint8_t>& b = *poi(f);
             int32_t c = qdx_core_GetLeU16(b.data() + 58);
             // The name index follows the 104-byte header, 40 bytes for each category and two
             // areas whose lengths stand at offsets 60 and 64; its own length is at 68.
             size_t index = 104 + 40 * c + qdx_core_GetLeS32(b.data() + 60) + qdx_core_GetLeS32(b.data() + 64);
             size_t end = index + qdx_core_GetLeS32(b.data() + 68);
             for (size_t at = index; at < end;) {  // every entry's record number
                 while (b[at]) at++;
                 b[at + 7] = 0x7F;
                 // An entry is a name, its zero and eight more bytes. With at on the zero, the
                 // next entry starts 9 bytes on.
                 at += 9;
             }
         }, 0, SCH_OK, SCH_OK, SCH_BAD_STATE},
        {"list file of one short entry", [&](std::vector<PpFile>* f) { Find(*f, "POICAT.TLF")->bytes.resize(100); }, 0, SCH_BAD_ARG, SCH_OK, SCH_NO_DATA},
        {"list names without terminators", [&](std::vector<PpFile>* f) {
             for (uint8_t& c : Find(*f, "POICAT.TLF")->bytes) c = 'A';
         }, 0, SCH_NO_DATA, SCH_OK, SCH_NO_DATA},
    };
    static PoiPackResult r[SCH_PP_MAX_HITS];
    for (const Damage& k : damages) {
        // Encoded afresh for each case, so that damages do not add up.
        std::vector<PpFile> files = Encode(d);
        k.apply(&files);
        std::string folder = Write("damaged", files);
        auto w = NewWork();
        // EXPECT lets the case go on after a failed open: the calls below must also return codes
        // on a package that did not open.
        EXPECT_EQ(k.open, qdx_sch_PoiPackOpen(w.get(), folder.c_str())) << k.what;
        EXPECT_EQ(k.file, qdx_sch_PoiPackOpenFile(w.get(), 0)) << k.what;
        int32_t n = -1, rc = SCH_OK;
        // Every entry near a point of the fixture; the first code that is not OK.
        w->radius = 20000;
        // With no entries the search is still called once, so that a package that failed to open
        // shows its code instead of leaving rc at SCH_OK.
        for (int32_t e = 0; e < std::max(1, qdx_sch_PoiPackEntryCount(w.get())); e++) {
            int32_t one = qdx_sch_PoiPackFindNear(w.get(), e, 419097600, 143740800, r, SCH_PP_MAX_RESULTS, &n);
            // Keeps the first failure; damage to entry 3 alone would otherwise be hidden by the
            // success of the entries after it.
            if (rc == SCH_OK) rc = one;
            EXPECT_GE(n, 0) << k.what;
        }
        EXPECT_EQ(k.near, rc) << k.what;
        rc = qdx_sch_PoiPackFindByName(w.get(), W(u"北京"), r, SCH_PP_MAX_HITS, &n);
        EXPECT_EQ(k.name, rc) << k.what;
        // Looks for the terminator within the name field itself, so a name that fills the field
        // without one fails here.
        for (int32_t i = 0; i < n; i++) EXPECT_TRUE(std::memchr(r[i].name, 0, sizeof r[i].name)) << k.what;
        qdx_sch_PoiPackClose(w.get());
    }
}

// An index entry longer than any name is refused and the search goes on past it.
TEST(PoiPack, OverlongIndexEntryIsRefusedAndTheSearchGoesOn)
{
    ScData d = Fixture();
    std::vector<PpFile> files = Encode(d);
    std::vector<uint8_t>& b = Find(files, "POI_DATA/P11.POI")->bytes;
    int32_t c = qdx_core_GetLeU16(b.data() + 58);
    // Found from the untouched lengths, before the insertion below changes the one at offset 68.
    size_t index = 104 + 40 * c + qdx_core_GetLeS32(b.data() + 60) + qdx_core_GetLeS32(b.data() + 64);
    // A new first entry of 300 bytes ("北京" inside) pointing at record 0.
    std::vector<uint8_t> entry(300, 'X');
    entry[10] = 0xB1, entry[11] = 0xB1, entry[12] = 0xBE, entry[13] = 0xA9;  // 北京 in GBK
    entry.push_back(0);
    // Completes the entry to 300 + 1 + 8 = 309 bytes.
    entry.insert(entry.end(), 8, 0);
    b.insert(b.begin() + (ptrdiff_t)index, entry.begin(), entry.end());
    // The index length must grow by the same 309 bytes; otherwise the real entries at the end
    // would fall outside the index and their hits could be lost.
    qdx_core_PutLeS32(b.data() + 68, qdx_core_GetLeS32(b.data() + 68) + (int32_t)entry.size());
    std::string folder = Write("overlong", files);
    auto w = NewWork();
    ASSERT_EQ(0, qdx_sch_PoiPackOpen(w.get(), folder.c_str()));
    ASSERT_EQ(SCH_OK, qdx_sch_PoiPackOpenFile(w.get(), 0));
    static PoiPackResult r[SCH_PP_MAX_HITS];
    int32_t n = 0;
    EXPECT_EQ(SCH_OK, qdx_sch_PoiPackFindByName(w.get(), W(u"北京"), r, SCH_PP_MAX_HITS, &n));
    // The same count as for the undamaged package: the long entry holds the searched text but adds
    // no hit.
    EXPECT_EQ(4, n);  // the four real entries
    EXPECT_EQ(1, w->refusedEntries);
    qdx_sch_PoiPackClose(w.get());
}

}  // namespace
