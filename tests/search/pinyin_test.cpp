// Narrowing by typed text: the reading table's initials (polyphonic characters keep every
// reading's initial), the initials matcher with its start positions and blanks, the
// substring rule for non-ASCII text, and the three filters with their row tables.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "search/sch.h"
#include "tools/searchc/searchc.h"

namespace {

std::u16string U(const char16_t* s) { return std::u16string(s); }
const uint16_t* W(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

std::string Initials(char16_t c)
{
    char out[SCH_INITIALS_MAX + 1];
    std::memset(out, '#', sizeof out);
    int32_t n = qdx_sch_GetPinyinInitials((uint16_t)c, out);
    EXPECT_EQ((size_t)n, std::strlen(out));
    return out;
}

TEST(PinyinInitials, ReadingTable)
{
    struct Case {
        char16_t c;
        const char* initials;
    } cases[] = {
        {u'北', "B"}, {u'京', "J"},
        {u'长', "CZ"},   // chang, zhang
        {u'行', "HX"},   // hang, heng, xing: two distinct initials
        {u'重', "CZ"},   // chong, zhong
        {u'〇', "L"},
        {u'a', "A"}, {u'Z', "Z"}, {u' ', " "}, {u'3', "3"}, {u'~', "~"},
        {u'\t', ""}, {0x7F, ""}, {0xE9, ""},  // control and upper half of the first 256: no initial
        {u'，', ""}, {0x3400, ""}, {0xFFFF, ""},  // outside the covered codes
    };
    for (const Case& k : cases) EXPECT_EQ(Initials(k.c), k.initials) << (int)k.c;
}

TEST(PinyinInitials, NameMatchesTyped)
{
    struct Case {
        const char16_t* name;
        const char16_t* typed;
        int32_t match;
    } cases[] = {
        {u"北京", u"BJ", 1}, {u"首都北京", u"BJ", 1}, {u"北京路", u"BJ", 1},
        {u"北 京", u"BJ", 0}, {u"北 京", u"B J", 1},  // a blank is its own initial
        {u"长沙", u"CS", 1}, {u"长沙", u"ZS", 1}, {u"行李", u"XL", 1}, {u"行李", u"HL", 1},
        {u"北京", u"bj", 0},                          // initials are upper case
        {u"3号楼", u"3", 1}, {u"3号楼", u"3HL", 1}, {u"Shell加油站", u"SHELLJ", 1},
        {u"北", u"BJ", 0},                            // shorter than the typed text
        {u"北京", u"", 1}, {u"", u"", 1}, {u"", u"B", 0},
        {u"北京饭店", u"京饭", 1}, {u"北京饭店", u"北店", 0},  // characters: a substring
        {u"北京饭店", u"B京", 0},                     // mixed text is a substring too
        {u"北京", u"BJ\u00e9", 0},                    // a Latin-1 letter has no initial
    };
    for (const Case& k : cases)
        EXPECT_EQ(qdx_sch_NameMatchesTyped(W(U(k.name)), W(U(k.typed))), k.match)
            << std::string(k.typed, k.typed + std::char_traits<char16_t>::length(k.typed)).size();
    EXPECT_EQ(qdx_sch_NameMatchesTyped(W(U(u"北京")), nullptr), 1);
}

TEST(PinyinInitials, LongTypedTextMatchesNothing)
{
    // 39 initials still fit the matcher's buffer; 40 do not and match no name, not even
    // one that holds the first 39.
    std::u16string name(45, u'北'), typed39(39, u'B'), typed40(40, u'B');
    EXPECT_EQ(qdx_sch_MatchPinyinInitials(W(name), W(typed39)), 1);
    EXPECT_EQ(qdx_sch_MatchPinyinInitials(W(name), W(typed40)), 0);
}

TEST(PinyinInitials, GroupsMatchAt)
{
    const uint8_t groups[] = {1, 'B', 2, 'C', 'Z', 0, 1, 'J'};
    EXPECT_EQ(qdx_sch_InitialsMatchAt(groups, (const uint8_t*)"BZ", 2), 1);
    EXPECT_EQ(qdx_sch_InitialsMatchAt(groups, (const uint8_t*)"BC", 2), 1);
    EXPECT_EQ(qdx_sch_InitialsMatchAt(groups, (const uint8_t*)"BX", 2), 0);
    EXPECT_EQ(qdx_sch_InitialsMatchAt(groups, (const uint8_t*)"BZ ", 3), 0);  // no initials: never
}

struct Place {
    std::u16string name;
    int32_t group;
};

const uint16_t* PlaceName(const void* owner, int32_t i)
{
    return W(static_cast<const std::vector<Place>*>(owner)->at((size_t)i).name);
}
int32_t PlaceGroup(const void* owner, int32_t i) { return static_cast<const std::vector<Place>*>(owner)->at((size_t)i).group; }

TEST(PinyinFilters, StoredPlacesByGroupAndText)
{
    static SchListState state;
    std::vector<Place> places = {{u"北京站", 0}, {u"长沙站", 1}, {u"北京西站", 1}, {u"家", 0}};
    SchPlaceListView view{&places, (int32_t)places.size(), PlaceName, PlaceGroup};
    struct Case {
        int32_t group;
        const char16_t* typed;
        std::vector<int32_t> rows;
    } cases[] = {
        {-1, u"", {0, 1, 2, 3}}, {0, u"", {0, 3}}, {1, nullptr, {1, 2}},
        {-1, u"BJ", {0, 2}}, {1, u"BJ", {2}}, {-1, u"站", {0, 1, 2}}, {-1, u"ZSZ", {1}}, {-1, u"ZZ", {}}, {0, u"Q", {}},
    };
    for (const Case& k : cases) {
        std::u16string typed = k.typed ? k.typed : u"";
        int32_t n = qdx_sch_FilterStoredPlaces(&state, &view, k.group, k.typed ? W(typed) : nullptr);
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < n; r++) rows.push_back(qdx_sch_FilteredPlaceIndex(&state, r));
        EXPECT_EQ(rows, k.rows) << k.group;
        EXPECT_EQ(qdx_sch_FilteredPlaceIndex(&state, n), -1);  // the rest of the table is cleared
        EXPECT_EQ(state.placeGroup, k.group);
    }
    EXPECT_EQ(qdx_sch_FilteredPlaceIndex(&state, -1), -1);
    EXPECT_EQ(qdx_sch_FilteredPlaceIndex(&state, SCH_PLACE_ROWS), -1);
}

TEST(PinyinFilters, CategoriesAndResults)
{
    static SchListState state;
    const char16_t* names[] = {u"加油站", u"公交站点", u"地铁站", u"公厕"};
    for (int i = 0; i < 4; i++) {
        std::u16string n = names[i];
        std::memcpy(state.categories[i].name, n.c_str(), (n.size() + 1) * 2);
        state.categories[i].code = 1000 + i;
    }
    state.categoryCount = 4;
    EXPECT_EQ(qdx_sch_FilterCategories(&state, nullptr), 4);
    EXPECT_EQ(qdx_sch_FilteredCategoryIndex(&state, 3), 3);
    EXPECT_EQ(qdx_sch_FilterCategories(&state, W(U(u"G"))), 2);
    EXPECT_EQ(qdx_sch_FilteredCategoryIndex(&state, 0), 1);
    EXPECT_EQ(qdx_sch_FilteredCategoryIndex(&state, 1), 3);
    EXPECT_EQ(qdx_sch_FilteredCategoryIndex(&state, 2), -1);
    EXPECT_EQ(qdx_sch_FilterCategories(&state, W(U(u"站"))), 3);
    EXPECT_EQ(qdx_sch_FilterCategories(&state, W(U(u"X"))), 0);
    EXPECT_EQ(qdx_sch_FilteredCategoryIndex(&state, SCH_CATEGORY_ROWS), -1);

    // Results: compacted in place, order kept; a name filling all 32 units is read as 31.
    SearchResult r[4] = {};
    const char16_t* rn[] = {u"北京饭店", u"王府井大酒店", u"北京站", u"东来顺饭庄"};
    for (int i = 0; i < 4; i++) {
        std::u16string n = rn[i];
        std::memcpy(r[i].name, n.c_str(), (n.size() + 1) * 2);
        r[i].distance = i;
    }
    EXPECT_EQ(qdx_sch_FilterResultsByName(nullptr, r, 4), 4);
    EXPECT_EQ(qdx_sch_FilterResultsByName(W(U(u"")), r, 4), 4);
    EXPECT_EQ(qdx_sch_FilterResultsByName(W(U(u"BJ")), r, 4), 2);
    EXPECT_EQ(r[0].distance, 0);
    EXPECT_EQ(r[1].distance, 2);
    SearchResult full = {};
    for (uint16_t& c : full.name) c = u'北';
    EXPECT_EQ(qdx_sch_FilterResultsByName(W(std::u16string(31, u'B')), &full, 1), 1);
    EXPECT_EQ(qdx_sch_FilterResultsByName(W(std::u16string(32, u'B')), &full, 1), 0);
}

}  // namespace

namespace {

// The fixture's own reading table (data/search-fixture/pinyin.txt, extracted separately by
// the search data builder) names each character's initials; the generated table must hold
// every one of them.
TEST(PinyinInitials, AgreesWithTheFixtureReadings)
{
    std::ifstream in(std::string(QDX_SOURCE_DIR) + "/data/search-fixture/pinyin.txt");
    ASSERT_TRUE(in);
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::u16string c = qdx_sc_Utf16(line.substr(0, tab));
        ASSERT_EQ(c.size(), 1u) << line;
        std::string ours = Initials(c[0]);
        for (char letter : line.substr(tab + 1)) {
            char upper = (char)(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
            EXPECT_NE(ours.find(upper), std::string::npos) << line << " ours: " << ours;
        }
        checked++;
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
