// The nearby category list and its searches on the Chinese fixture: the list in code order
// with the preferred category first, the insert position, the transit and toilet rows, the
// category searches (fuel with gas, the toilet group with chain fast food, initials and
// characters), the distance sort and the Gauss-Krueger metres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "search/sch.h"
#include "tests/search/search_fixture.h"

namespace {

const int32_t kX = 419097600, kY = 143740800;  // 东城区

void SetRows(SchListState* st, const std::vector<int32_t>& codes)
{
    st->categoryCount = 0;
    for (int32_t c : codes) {
        std::memset(&st->categories[st->categoryCount], 0, sizeof(SchCategoryRow));
        st->categories[st->categoryCount++].code = c;
    }
}

std::vector<int32_t> Codes(const SchListState* st)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < st->categoryCount; i++) out.push_back(st->categories[i].code);
    return out;
}

std::string RowName(const SchListState* st, int32_t row) { return qdx_test_Utf8(qdx_sch_GetCategoryName(st, row)); }

TEST(NearbyLists, InsertPositionAndToiletRow)
{
    static SchListState st;
    struct Insert {
        std::vector<int32_t> rows;
        int32_t code, at;
    } inserts[] = {
        {{}, 1919, 0}, {{1401}, 1201, 0}, {{1401}, 1912, 1}, {{1201, 1401, 1912, 1920}, 1919, 3},
        {{1201, 1401, 1401, 1912}, 1401, 3},  // equal codes go behind
    };
    for (const Insert& k : inserts) {
        SetRows(&st, k.rows);
        EXPECT_EQ(qdx_sch_CategoryInsertPos(&st, k.code), k.at) << k.code;
    }
    struct Toilet {
        std::vector<int32_t> rows;
        int32_t found;
        std::vector<int32_t> after;
    } toilets[] = {
        {{1201, 2407}, -1, {1201, 2407}},             // already there: no second row
        {{1101, 1912}, 1, {1101, 1912, 2407}},        // only the last group code
        {{1401, 1920, 3000}, 0, {1401, 1920, 2407, 3000}},
        {{1101, 2202}, -2, {1101, 2202}},             // no group category nearby
    };
    for (const Toilet& k : toilets) {
        SetRows(&st, k.rows);
        EXPECT_EQ(qdx_sch_FindToiletGroupCode(&st), k.found);
        qdx_sch_AddToiletCategory(&st);
        EXPECT_EQ(Codes(&st), k.after);
    }
    EXPECT_EQ(qdx_sch_GetCategoryName(&st, -1), nullptr);
    SetRows(&st, {1912});
    qdx_sch_AddToiletCategory(&st);
    EXPECT_EQ(RowName(&st, 1), "公厕");
    EXPECT_EQ(qdx_sch_GetCategoryName(&st, 2), nullptr);
}

TEST(NearbyLists, CategoryListAroundAPointWithThePreferredFirst)
{
    SearchMap m("nearby_lists");
    ASSERT_EQ(MDB_OK, m.rc);
    static SchListState st;
    ASSERT_GE(qdx_sch_BuildNearbyCategoryList(&st, m.store, kX, kY, 5000, nullptr), 6);
    std::vector<int32_t> codes = Codes(&st);
    for (size_t i = 1; i < codes.size(); i++) EXPECT_LT(codes[i - 1], codes[i]);
    EXPECT_EQ(codes.front(), 1101);
    EXPECT_EQ(RowName(&st, 0), "餐厅");

    SchPreferredCategory pref = {1, 1401, {}};
    std::u16string own = u"住宿首选";
    std::memcpy(pref.name, own.c_str(), (own.size() + 1) * 2);
    int32_t n = qdx_sch_BuildNearbyCategoryList(&st, m.store, kX, kY, 5000, &pref);
    EXPECT_EQ(n, (int32_t)codes.size());
    EXPECT_EQ(st.categories[0].code, 1401);
    EXPECT_EQ(RowName(&st, 0), "住宿首选");
    std::vector<int32_t> rest = Codes(&st);
    rest.erase(rest.begin());
    for (size_t i = 1; i < rest.size(); i++) EXPECT_LT(rest[i - 1], rest[i]);
    pref.name[0] = 0;  // no configured name: the table's
    qdx_sch_BuildNearbyCategoryList(&st, m.store, kX, kY, 5000, &pref);
    CodeInfo info;
    ASSERT_EQ(SCH_OK, qdx_sch_GetCategory(m.store, 1401, &info));
    EXPECT_EQ(RowName(&st, 0), qdx_test_Utf8(info.name));
    pref.flag = 0;  // not in force
    qdx_sch_BuildNearbyCategoryList(&st, m.store, kX, kY, 5000, &pref);
    EXPECT_EQ(Codes(&st), codes);

    // A point far from every object: an empty list.
    EXPECT_EQ(qdx_sch_BuildNearbyCategoryList(&st, m.store, kX + 3000000, kY, 1000, nullptr), 0);
    // Without a transit database no transit rows, and the map's own bus stops (1919) leave
    // the list: their search asks the transit data, which has nothing there.
    ASSERT_NE(std::find(codes.begin(), codes.end(), 1919), codes.end());
    qdx_sch_BuildNearbyCategoryList(&st, m.store, kX, kY, 5000, nullptr);
    qdx_sch_AddTransitCategories(&st, m.store, nullptr, kX, kY);
    codes.erase(std::find(codes.begin(), codes.end(), 1919));
    EXPECT_EQ(Codes(&st), codes);
    // The same for subway stations (1905).
    SetRows(&st, {1401, 1905, 1912, 1919});
    qdx_sch_AddTransitCategories(&st, m.store, nullptr, kX, kY);
    EXPECT_EQ(Codes(&st), (std::vector<int32_t>{1401, 1912}));
}

TEST(NearbyLists, CategorySearchesNearestFirst)
{
    SearchMap m("nearby_searches");
    ASSERT_EQ(MDB_OK, m.rc);
    static SchListState st;
    static SearchResult results[SCH_NEARBY_RESULTS];
    st.centreX = kX;
    st.centreY = kY;
    st.radius = 5000;
    st.toiletGroup = 0;
    auto run = [&](int32_t category, const char16_t* typed) {
        st.category = category;
        std::u16string t = typed ? typed : u"";
        int32_t n = qdx_sch_RunNearbyCategorySearch(&st, m.store, nullptr, reinterpret_cast<const uint16_t*>(t.c_str()),
                                                    results, SCH_NEARBY_RESULTS);
        std::vector<std::string> names;
        for (int32_t i = 0; i < n; i++) {
            names.push_back(qdx_test_Utf8(results[i].name));
            if (i) {
                EXPECT_LE(results[i - 1].distance, results[i].distance);
            }
        }
        return names;
    };
    // Fuel is searched with gas stations.
    std::vector<std::string> fuel = run(1201, nullptr);
    EXPECT_EQ(fuel.size(), 4u);
    EXPECT_NE(std::find(fuel.begin(), fuel.end(), "东直门加气站"), fuel.end());
    // Initials in either case and characters.
    EXPECT_EQ(run(1201, u"DZMJQ"), (std::vector<std::string>{"东直门加气站"}));
    EXPECT_EQ(run(1201, u"DZM").size(), 2u);
    EXPECT_EQ(run(1401, u"bjfd"), (std::vector<std::string>{"北京饭店"}));
    EXPECT_EQ(run(1401, u"酒店"), (std::vector<std::string>{"王府井大酒店", "北京国贸大酒店", "北京西单酒店"}));
    EXPECT_EQ(st.typed[0], u'酒');
    // The toilet group: toilets, fuel with gas, hotels, railway stations, and the chain
    // fast food only, nearest first.
    std::vector<std::string> toilet = run(2407, nullptr);
    EXPECT_NE(std::find(toilet.begin(), toilet.end(), "东直门公厕"), toilet.end());
    EXPECT_NE(std::find(toilet.begin(), toilet.end(), "麦当劳东直门店"), toilet.end());
    EXPECT_EQ(std::find(toilet.begin(), toilet.end(), "老字号炸酱面馆"), toilet.end());
    EXPECT_NE(std::find(toilet.begin(), toilet.end(), "北京站"), toilet.end());
    EXPECT_NE(std::find(toilet.begin(), toilet.end(), "东直门加气站"), toilet.end());
    EXPECT_EQ(std::find(toilet.begin(), toilet.end(), "东来顺饭庄"), toilet.end());
    st.toiletGroup = 1;  // the flag makes every search the group search
    EXPECT_EQ(run(1101, nullptr), toilet);
    st.toiletGroup = 0;
    // Bus stops come from the transit data only: none without it.
    EXPECT_TRUE(run(1919, nullptr).empty());
}

TEST(NearbyLists, PrepareKeywordAndSort)
{
    alignas(4) uint8_t out[2 * SCH_TYPED_CHARS];
    EXPECT_EQ(qdx_sch_PrepareKeyword(reinterpret_cast<const uint16_t*>(u"KFC"), out), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(out), "kfc");
    EXPECT_EQ(qdx_sch_PrepareKeyword(reinterpret_cast<const uint16_t*>(u"肯德"), out), 0);
    EXPECT_EQ(qdx_test_Utf8(reinterpret_cast<const uint16_t*>(out)), "肯德");
    // 19 characters are kept.
    EXPECT_EQ(qdx_sch_PrepareKeyword(reinterpret_cast<const uint16_t*>(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"), out), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(out), "abcdefghijklmnopqrs");

    SearchResult a[9] = {};
    const int32_t d[8] = {500, 20, 999, 20, 0, 7000, 1, 300};
    for (int i = 0; i < 8; i++) a[i + 1].distance = d[i];
    qdx_sch_SortResultsByDistance(a, 8);
    for (int i = 2; i <= 8; i++) EXPECT_LE(a[i - 1].distance, a[i].distance);
    EXPECT_EQ(a[1].distance, 0);
    EXPECT_EQ(a[8].distance, 7000);
    qdx_sch_SortResultsByDistance(a, 0);
    qdx_sch_SortResultsByDistance(a, 1);
}

// 1,000 m north and 1,000 m east of a point, from the Krassovsky ellipsoid's radii of
// curvature directly (not through the projection's series).
TEST(GaussKrueger, KilometreStepsAtAnyLongitude)
{
    const double a = 6378245.0, f = 1 / 298.3, e2 = f * (2 - f);
    const double unitsPerRadian = 3600000.0 * 180 / M_PI;
    for (double lat : {1.5, 22.5, 39.9, 53.0}) {
        for (double lon : {73.5, 114.05, 135.0}) {
            double b = lat * M_PI / 180, s = std::sin(b);
            double meridian = a * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
            double normal = a / std::sqrt(1 - e2 * s * s);
            int32_t x = (int32_t)(lon * 3600000), y = (int32_t)(lat * 3600000);
            int32_t north = y + (int32_t)std::lround(1000 / meridian * unitsPerRadian);
            int32_t east = x + (int32_t)std::lround(1000 / (normal * std::cos(b)) * unitsPerRadian);
            EXPECT_NEAR(qdx_sch_PoiPackGaussKrugerDistance(x, y, x, north), 1000, 1) << lat << " " << lon;
            EXPECT_NEAR(qdx_sch_PoiPackGaussKrugerDistance(x, y, east, y), 1000, 1) << lat << " " << lon;
        }
    }
    EXPECT_EQ(qdx_sch_PoiPackGaussKrugerDistance(410600000, 81160000, 410600000, 81160000), 0);
}

}  // namespace
