// District and category tables, the district at a point, and the searches around a point
// over the tiles' point-of-interest and warning layers, on the Chinese fixture.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/qdx_bytes.h"
#include "search/sch_format.h"
#include "tests/search/search_fixture.h"
#include "tools/resbuild/resbuild.h"

namespace {

TEST(SearchTables, CategoriesByCodeLevelAndParent)
{
    SearchMap m("tables_categories");
    ASSERT_EQ(MDB_OK, m.rc);
    CodeInfo c;
    ASSERT_EQ(SCH_OK, qdx_sch_GetCategory(m.store, 1401, &c));
    EXPECT_EQ(u"酒店", std::u16string((const char16_t*)c.name));
    EXPECT_EQ(1400, c.parent);
    EXPECT_EQ(2, c.level);
    EXPECT_EQ(SCH_NOT_FOUND, qdx_sch_GetCategory(m.store, 1499, &c));
    ASSERT_EQ(SCH_OK, qdx_sch_GetCategory(m.store, 2408, &c));  // the largest code of the index
    CodeInfo list[100];
    int32_t n = 100;
    ASSERT_EQ(SCH_OK, qdx_sch_FindCategoriesUnder(m.store, 1200, nullptr, 2, 0, &n, list));
    EXPECT_EQ(6, n);
    EXPECT_EQ(1201, list[0].code);
    n = 100;
    ASSERT_EQ(SCH_OK, qdx_sch_FindCategoriesUnder(m.store, -1, nullptr, 2, 0, &n, list));
    EXPECT_EQ(10, n);  // the top categories
    n = 100;
    ASSERT_EQ(SCH_OK, qdx_sch_FindCategoriesUnder(m.store, 1200, "jyz", 1, 0, &n, list));
    ASSERT_EQ(1, n);
    EXPECT_EQ(1201, list[0].code);  // 加油站 by its initials
    n = 3;
    EXPECT_EQ(SCH_NO_MEMORY, qdx_sch_FindCategoriesUnder(m.store, 1200, nullptr, 2, 0, &n, list));
    EXPECT_EQ(3, n);  // the hits found so far stay
    n = 100;
    EXPECT_EQ(SCH_NOT_FOUND, qdx_sch_FindCategoriesUnder(m.store, 1250, nullptr, 2, 0, &n, list));
}

TEST(SearchTables, DistrictsTreeAncestorsCentresAndPoints)
{
    SearchMap m("tables_districts");
    ASSERT_EQ(MDB_OK, m.rc);
    CodeInfo d;
    ASSERT_EQ(SCH_OK, qdx_sch_GetDistrict(m.store, 110101, &d));
    EXPECT_EQ(u"东城区", std::u16string((const char16_t*)d.name));
    EXPECT_EQ(110100, d.parent);
    EXPECT_EQ(3, d.level);
    EXPECT_EQ(SCH_NOT_FOUND, qdx_sch_GetDistrict(m.store, 110199, &d));
    EXPECT_EQ(110000, qdx_sch_GetDistrictAncestor(m.store, 110101, 1, nullptr));
    EXPECT_EQ(110100, qdx_sch_GetDistrictAncestor(m.store, 110101, 2, nullptr));
    EXPECT_EQ(-1, qdx_sch_GetDistrictAncestor(m.store, 110101, 255, nullptr));
    int32_t x = 0, y = 0;
    ASSERT_EQ(SCH_OK, qdx_sch_GetDistrictCentre(m.store, 440104, &x, &y));
    EXPECT_EQ(407761200, x);
    EXPECT_EQ(83260800, y);

    CodeInfo list[20];
    int32_t n = 20;
    ASSERT_EQ(SCH_OK, qdx_sch_FindDistricts(m.store, -1, nullptr, 2, 0, &n, list));
    ASSERT_EQ(3, n);  // provinces with a point-of-interest file, in file order
    EXPECT_EQ(110000, list[0].code);
    EXPECT_EQ(440000, list[1].code);
    EXPECT_EQ(852000, list[2].code);
    n = 20;
    ASSERT_EQ(SCH_OK, qdx_sch_FindDistricts(m.store, 440000, nullptr, 2, 0, &n, list));
    EXPECT_EQ(2, n);
    n = 20;
    ASSERT_EQ(SCH_OK, qdx_sch_FindDistricts(m.store, 440100, "ty", 0, 0, &n, list));
    // Letter-set keyword: 越秀区 (y) and 天河区 (t), ordered by the letter that matched.
    ASSERT_EQ(2, n);
    EXPECT_EQ(440106, list[0].code);
    EXPECT_EQ('t', list[0].sortKey);
    EXPECT_EQ(440104, list[1].code);
    n = 20;
    ASSERT_EQ(SCH_OK, qdx_sch_FindDistricts(m.store, -3, nullptr, 2, 0, &n, list));
    EXPECT_EQ(8, n);  // the seven counties and Wan Chai

    struct Point {
        int32_t x, y, code;
    } points[] = {
        {419097600, 143740800, 110101},        // 东城区's centre
        {419097600 + 54000, 143740800, 110101},  // on the edge of its box
        {407761200, 83260800, 440104},
        {411048000, 80208000, 852002},
        {400000000, 100000000, -1},            // in no district
    };
    for (const Point& p : points) {
        int32_t code = 0;
        EXPECT_EQ(SCH_OK, qdx_sch_FindDistrictAtPoint(m.store, p.x, p.y, &code));
        EXPECT_EQ(p.code, code) << p.x << "," << p.y;
    }
}

// The screens show a district's name up to its first blank; the names of an extract's
// districts ("La Condamine", "Les Moneghetti") must reach them whole, with blanks that draw.
TEST(SearchTables, DistrictNamesWithBlanksShowWholeUpToTheFirstBlank)
{
    const std::vector<ScCode> input = {{10000, 0, 0, u"全国", "", {-1, -1}, 0, 0, {}},
                                       {990000, 10000, 1, u"摩纳哥", "", {1, 1}, 0, 0, {}},
                                       {990100, 990000, 2, u"La Condamine", "", {1, 1}, 0, 0, {}},
                                       {990200, 990000, 2, u"Les  Moneghetti ", "", {1, 1}, 0, 0, {}}};
    std::vector<uint8_t> table;
    std::string error;
    ASSERT_EQ(0, qdx_sc_EncodeCodeTable(input, true, &table, &error)) << error;
    auto shown = [&](size_t record) {
        const uint8_t* r = table.data() + SCH_CODE_HEADER_SIZE + record * SCH_CODE_RECORD_SIZE;
        std::u16string name;
        for (size_t i = 0; i < 32; ++i) {
            char16_t c = (char16_t)qdx_core_GetLeU16(r + SCH_CR_NAME + 2 * i);
            if (c == 0 || c == u' ') break;
            name += c;
        }
        return name;
    };
    EXPECT_EQ(u"摩纳哥", shown(1));
    EXPECT_EQ(u"La\u00A0Condamine", shown(2));
    EXPECT_EQ(u"Les\u00A0\u00A0Moneghetti\u00A0", shown(3));
}

// The quick nearby page searches fixed category codes; the caption our resource builder
// draws on each button must name what that code finds in the category table the map data
// carries (its own name or its group's), so that "加油站" lists fuel stations.
TEST(SearchTables, QuickNearbyCaptionsNameTheCategoryTheirButtonSearches)
{
    PictureTable pictures;
    std::string error;
    ASSERT_TRUE(qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &pictures, &error))
        << error;
    std::map<int, std::string> captions;  // a run's first picture -> its caption
    for (const PictureRun& r : pictures.runs)
        if (!r.labels.empty()) captions[r.first] = r.labels[0];
    std::map<int32_t, std::pair<int32_t, std::string>> table;  // code -> parent, name
    for (const ScCode& c : qdx_sc_CategoryTable()) table[c.code] = {c.parent, qdx_sc_Utf8(c.name)};
    // The first picture of each button's family and the code the button searches (2407: the
    // toilet search of the second search mode).
    const std::pair<int, int32_t> buttons[] = {{424, 1920}, {428, 1921}, {432, 1101}, {436, 2407},
                                               {440, 1201}, {444, 1401}, {448, 2101}};
    for (const auto& [picture, code] : buttons) {
        SCOPED_TRACE(picture);
        ASSERT_TRUE(table.count(code)) << code;
        const std::string& caption = captions[picture];
        const auto& [parent, name] = table[code];
        EXPECT_TRUE(caption == name || (table.count(parent) && caption == table[parent].second))
            << "caption " << caption << " for " << code << " " << name;
    }
}

TEST(SearchTables, DamagedTablesAnswerWithoutReadingPastThem)
{
    // A district index that claims more records than the file holds, and a category table
    // whose record size is wrong.
    ScFileOptions o;
    o.patch = [](const std::string& name, std::vector<uint8_t>* b) {
        if (name == "NAVIDIST.TLF") qdx_core_PutLeU16(b->data() + SCH_CT_COUNT, 30000);
        if (name == "NAVICODE.TLF") qdx_core_PutLeU16(b->data() + SCH_CT_RECORD_SIZE, 120);
    };
    SearchMap m("tables_damaged", o);
    ASSERT_EQ(MDB_OK, m.rc);
    CodeInfo c;
    EXPECT_EQ(SCH_BAD_STATE, qdx_sch_GetCategory(m.store, 1401, &c));
    int32_t rc = qdx_sch_GetDistrict(m.store, 110101, &c);
    EXPECT_TRUE(rc == SCH_NOT_FOUND || rc == SCH_OK) << rc;
    CodeInfo list[20];
    int32_t n = 20;
    EXPECT_NE(SCH_NO_DATA, qdx_sch_FindDistricts(m.store, -2, nullptr, 2, 0, &n, list));
    EXPECT_LE(n, 20);
}

TEST(SearchNearby, PointsOfInterestNearAPointInDistanceOrder)
{
    SearchMap m("nearby_pois");
    ASSERT_EQ(MDB_OK, m.rc);
    const int32_t x = 419097600, y = 143740800;  // 东城区
    SearchResult r[50];
    int32_t n = 50;
    ASSERT_EQ(SCH_OK, qdx_sch_FindPoisNear(m.store, x, y, 5000, 0, nullptr, nullptr, 2, 1, &n, r));
    ASSERT_GE(n, 9);
    for (int32_t i = 1; i < n; i++) EXPECT_LE(r[i - 1].distance, r[i].distance);
    EXPECT_EQ(SCH_KIND_MAP_OBJECT, r[0].kindWord & 0xF);
    int32_t cat = 1401;
    n = 50;
    ASSERT_EQ(SCH_OK, qdx_sch_FindPoisNear(m.store, x, y, 20000, 1, &cat, nullptr, 2, 1, &n, r));
    for (int32_t i = 0; i < n; i++) EXPECT_EQ(1401, r[i].category);
    EXPECT_GE(n, 3);
    n = 50;
    ASSERT_EQ(SCH_OK, qdx_sch_FindPoisNear(m.store, x, y, 20000, 0, nullptr, u"加油站", 2, 1, &n, r));
    EXPECT_EQ(3, n);
    n = 50;
    ASSERT_EQ(SCH_OK, qdx_sch_FindPoisNear(m.store, x, y, 20000, 0, nullptr, "bjfd", 1, 1, &n, r));
    ASSERT_EQ(1, n);
    // Its details from the tile layer.
    int32_t size = qdx_sch_GetResultDetailSize(m.store, &r[0]);
    ASSERT_GT(size, 0);
    std::vector<uint8_t> buffer((size_t)size);
    ResultDetail d;
    ASSERT_EQ(SCH_OK, qdx_sch_GetResultDetail(m.store, &r[0], &d, buffer.data()));
    ASSERT_NE(nullptr, d.telephone);
    EXPECT_EQ("010-65137766", qdx_test_Utf8(d.telephone));

    // A full sorted list keeps the nearest; a full unsorted list is a valid answer too.
    SearchResult all[50], three[3];
    int32_t na = 50, n3 = 3;
    qdx_sch_FindPoisNear(m.store, x, y, 20000, 0, nullptr, nullptr, 2, 1, &na, all);
    ASSERT_EQ(SCH_OK, qdx_sch_FindPoisNear(m.store, x, y, 20000, 0, nullptr, nullptr, 2, 1, &n3, three));
    ASSERT_EQ(3, n3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(all[i].distance, three[i].distance);
    n3 = 3;
    EXPECT_EQ(SCH_OK, qdx_sch_FindPoisNear(m.store, x, y, 20000, 0, nullptr, nullptr, 2, 0, &n3, three));
    EXPECT_EQ(3, n3);
    n = 50;
    EXPECT_EQ(SCH_BAD_ARG, qdx_sch_FindPoisNear(m.store, x, y, 20001, 0, nullptr, nullptr, 2, 1, &n, r));
    n = 50;
    EXPECT_EQ(SCH_NOT_FOUND, qdx_sch_FindPoisNear(m.store, 0, 0, 1000, 0, nullptr, nullptr, 2, 1, &n, r));

    int32_t codes[40];
    int32_t nc = 40;
    ASSERT_EQ(SCH_OK, qdx_sch_FindCategoriesNear(m.store, x, y, 20000, &nc, codes));
    ASSERT_GE(nc, 5);
    for (int32_t i = 1; i < nc; i++) EXPECT_LT(codes[i - 1], codes[i]);
    nc = 2;
    EXPECT_EQ(SCH_NO_MEMORY, qdx_sch_FindCategoriesNear(m.store, x, y, 20000, &nc, codes));
}

TEST(SearchNearby, WarningPointsNearTheVehicle)
{
    SearchMap m("nearby_warnings");
    ASSERT_EQ(MDB_OK, m.rc);
    WarningPointResult w[4];
    int32_t n = qdx_sch_FindWarningPointsNear(m.store, 419100000, 143749000, 500, w, 4);
    ASSERT_EQ(1, n);
    EXPECT_EQ(1u, w[0].kindWord);
    EXPECT_EQ(60, w[0].attribute1);
    EXPECT_EQ("东直门内大街测速", qdx_test_Utf8(w[0].name));
    EXPECT_GT(w[0].distance, 0);
    EXPECT_LT(w[0].distance, 100);
    // Radius 0 searches 1 metre.
    EXPECT_EQ(0, qdx_sch_FindWarningPointsNear(m.store, 419100000, 143749000, 0, w, 4));
}

}  // namespace
