// The search data the map compiler writes from an OpenStreetMap extract with Chinese names:
// the keyword search by pinyin initials finds them, through the block scan and the name
// index alike, and agrees with the narrowing of a list by the same typed letters; the
// crossing search finds the roads and their crossings by their initials, in each town its
// own road of a name that several towns share; the bus stops of
// a town's transit data are narrowed by typed letters of either case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/mdb.h"
#include "mapdata/pt.h"
#include "search/sch.h"
#include "tools/mapc/mapc.h"
#include "tools/searchc/searchc.h"

namespace {

struct CompiledTown {
    std::string folder;
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
    int rc = -1;
};

// Compiled and opened once per test program.
CompiledTown& Town()
{
    static CompiledTown* t = [] {
        CompiledTown* c = new CompiledTown;
        c->folder = std::filesystem::absolute("chinese_town_map").string();
        std::filesystem::remove_all(c->folder);
        MapcStats st;
        std::vector<std::string> warnings;
        std::string error;
        c->rc = qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/tests/search/data/chinese_town.osm", c->folder, &st,
                                 &warnings, &error);
        EXPECT_EQ(0, c->rc) << error;
        c->memory.resize((qdx_mdb_StoreFixedSize() + (4u << 20)) / 8);
        if (c->rc == 0) c->rc = qdx_mdb_OpenMapData(c->memory.data(), c->memory.size() * 8, c->folder.c_str(), MDB_CHECK_ALL, &c->store);
        if (c->rc == MDB_OK) qdx_mdb_LoadSearchTables(c->store, c->folder.c_str());
        return c;
    }();
    return *t;
}

std::vector<std::string> Names(MapDataStore* s, int32_t n)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < n; i++) {
        SearchResult r;
        if (qdx_sch_GetPoiResult(s, i, &r) != SCH_OK) continue;
        std::u16string u;
        for (int k = 0; r.name[k]; k++) u.push_back((char16_t)r.name[k]);
        out.push_back(qdx_sc_Utf8(u));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ChineseExtract, KeywordInitialsFindTheNames)
{
    CompiledTown& t = Town();
    ASSERT_EQ(MDB_OK, t.rc);
    struct Case {
        const char* typed;
        std::vector<std::string> names;  // sorted
    } const cases[] = {
        {"zsl", {"中山路88号停车场", "中山路口"}},
        {"lzmg", {"老张面馆"}},
        {"xbkszsd", {"星巴克Starbucks中山店"}},  // a Latin word gives its first letter
        {"zsl88", {"中山路88号停车场"}},           // digits stand for themselves
        {"cafd", {"长安饭店"}},                    // either reading of 长
        {"zafd", {"长安饭店"}},
        {"qq", {}},
    };
    for (int index = 0; index < 2; index++) {
        SearchSessionParams p;
        qdx_sch_SetDefaultParams(&p);
        p.district = 990000;
        p.useIndex = index;
        ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(t.store, &p));
        for (const Case& c : cases) {
            int32_t n = qdx_sch_PoiSearchStep(t.store, c.typed, 1, 0, nullptr, 0, nullptr);
            EXPECT_EQ(c.names, Names(t.store, n)) << c.typed << (index ? " through the index" : " by the scan");
        }
        qdx_sch_CloseSearchSession(t.store);
    }
}

TEST(ChineseExtract, CrossingInitialsFindTheRoadsAndTheirCrossings)
{
    CompiledTown& t = Town();
    ASSERT_EQ(MDB_OK, t.rc);
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    p.district = 990000;
    ASSERT_EQ(SCH_OK, qdx_sch_OpenCrossingSession(t.store, &p));
    ASSERT_EQ(1, qdx_sch_CrossingSearchStep(t.store, "zsl", 1, 0, nullptr));
    SearchResult road;
    ASSERT_EQ(SCH_OK, qdx_sch_GetCrossingRoad(t.store, 0, &road));
    std::u16string name;
    for (int k = 0; road.name[k]; k++) name.push_back((char16_t)road.name[k]);
    EXPECT_EQ(u"中山路", name);
    EXPECT_EQ(2, qdx_sch_FindCrossingsOfRoad(t.store, 0, nullptr, 0));
    EXPECT_EQ(1, qdx_sch_FindCrossingsOfRoad(t.store, 0, "caj", 1));  // 长安街 by the reading chang
    EXPECT_EQ(1, qdx_sch_FindCrossingsOfRoad(t.store, 0, "jfl", 1));
    qdx_sch_CloseCrossingSession(t.store);
}

// Two towns of one province (data/two_towns.osm), each with its own 人民路 crossed by its own
// 解放路: the crossing search in either town finds that town's 人民路 with the crossings it has
// there, at their own places, as a driver looking for a crossing in the town he is in expects.
TEST(ChineseExtract, EachTownFindsItsOwnRoadOfACommonNameWithItsCrossings)
{
    const std::string folder = std::filesystem::absolute("two_towns_map").string();
    std::filesystem::remove_all(folder);
    MapcStats st;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_EQ(0, qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/tests/search/data/two_towns.osm", folder, &st, &warnings,
                                  &error))
        << error;
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (4u << 20)) / 8);
    MapDataStore* store = nullptr;
    ASSERT_EQ(MDB_OK, qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, folder.c_str(), MDB_CHECK_ALL, &store));
    qdx_mdb_LoadSearchTables(store, folder.c_str());
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    p.district = 990000;
    ASSERT_EQ(SCH_OK, qdx_sch_OpenCrossingSession(store, &p));
    struct Case {
        const char* town;
        int32_t region;
        int32_t crossings;
        double crossingLon;  // where 人民路 meets 解放路
    } const cases[] = {{"东镇", 990100, 1, 113.030}, {"西镇", 990200, 2, 113.010}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.town);
        ASSERT_EQ(1, qdx_sch_CrossingSearchStep(store, "rml", 1, 1, &c.region));
        SearchResult road;
        ASSERT_EQ(SCH_OK, qdx_sch_GetCrossingRoad(store, 0, &road));
        EXPECT_EQ(c.region, road.district);
        EXPECT_EQ(c.crossings, qdx_sch_FindCrossingsOfRoad(store, 0, nullptr, 0));
        ASSERT_EQ(1, qdx_sch_FindCrossingsOfRoad(store, 0, "jfl", 1));
        SearchResult crossing;
        ASSERT_EQ(SCH_OK, qdx_sch_GetCrossingItem(store, 0, &crossing));
        EXPECT_EQ((int32_t)std::lround(c.crossingLon * 3600000.0), crossing.x);
        EXPECT_EQ((int32_t)std::lround(28.005 * 3600000.0), crossing.y);
    }
    qdx_sch_CloseCrossingSession(store);
    qdx_mdb_CloseMapData(store);
}

// The nearby search of bus stops reads the typed letters as the other nearby searches do,
// whatever their case: the stops' names are matched against upper-case initials.
TEST(ChineseExtract, BusStopsNearAPointNarrowedByTypedLettersOfEitherCase)
{
    std::string folder = std::filesystem::absolute("transit_town_map").string();
    std::filesystem::remove_all(folder);
    MapcStats st;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_EQ(0, qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/tests/search/data/transit_town.osm", folder, &st,
                                  &warnings, &error))
        << error;
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (4u << 20)) / 8);
    MapDataStore* store = nullptr;
    ASSERT_EQ(MDB_OK, qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, folder.c_str(), MDB_CHECK_ALL, &store));
    qdx_mdb_LoadSearchTables(store, folder.c_str());
    static TransitPointDb db;
    ASSERT_EQ(0, qdx_pt_Init(&db, store, (folder + "/PT_DATA").c_str()));
    static SchListState list;
    list = SchListState{};
    list.category = SCH_CODE_BUS;
    list.centreX = (int32_t)std::lround(120.1565 * 3600000.0);
    list.centreY = (int32_t)std::lround(30.2765 * 3600000.0);
    list.radius = 1000;
    static SearchResult results[SCH_NEARBY_RESULTS];
    struct Case {
        const char16_t* typed;
        int32_t stops;
    } const cases[] = {{u"", 2}, {u"ALPHA", 1}, {u"alpha", 1}, {u"ZSLK", 1}, {u"zslk", 1}, {u"中山", 1}, {u"QQ", 0},
                       // letters typed after a longer text: what is left of that text past the end is not read
                       {u"中山路口", 1}, {u"zs", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.stops, qdx_sch_RunNearbyCategorySearch(&list, store, &db, reinterpret_cast<const uint16_t*>(c.typed),
                                                           results, SCH_NEARBY_RESULTS))
            << qdx_sc_Utf8(c.typed);
    qdx_pt_Close(&db);
    qdx_mdb_CloseMapData(store);
}

}  // namespace
