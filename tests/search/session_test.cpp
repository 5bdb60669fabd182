// The point-of-interest and road-crossing sessions on the Chinese fixture: opening and
// closing, the incremental step as the user types (narrowing from memory, resuming a full
// list), region and category restrictions, folding in Hong Kong, the name index, crossings
// of a road, and reading hits out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "base/qdx_bytes.h"
#include "search/sch_format.h"
#include "tests/search/search_fixture.h"

namespace {

std::vector<std::string> PoiNames(MapDataStore* s, int32_t count)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; i++) {
        SearchResult r;
        EXPECT_EQ(SCH_OK, qdx_sch_GetPoiResult(s, i, &r));
        out.push_back(qdx_sc_Utf8(qdx_test_Name(r)));
    }
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

int g_blocksRead = 0;
void CountProgress(int32_t, int32_t) { g_blocksRead++; }

struct Typing {
    const char16_t* keyword;
    int32_t hits;
    bool readsFile;
};

TEST(SearchSession, OpenAndCloseAnswerWithTheirCodes)
{
    SearchMap m("session_open");
    ASSERT_EQ(MDB_OK, m.rc);
    MapDataStore* s = m.store;
    EXPECT_EQ(SCH_OK, qdx_sch_CloseSearchSession(s));  // nothing open
    SearchSessionParams p = qdx_test_Params(110000, 0);
    EXPECT_EQ(SCH_BAD_ARG, qdx_sch_OpenPoiSession(s, &p));
    p = qdx_test_Params(120000);
    EXPECT_EQ(SCH_NO_DATA, qdx_sch_OpenPoiSession(s, &p));  // no POI12.TLF
    p = qdx_test_Params(852000);
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(s, &p));  // opens POI85.TLF
    EXPECT_EQ(SCH_BAD_STATE, qdx_sch_OpenPoiSession(s, &p));
    EXPECT_EQ(SCH_BAD_STATE, qdx_sch_OpenCrossingSession(s, &p));
    EXPECT_EQ(SCH_STEP_WRONG_KIND, qdx_sch_CrossingSearchStep(s, u"", 0, 0, nullptr));
    int32_t n = qdx_sch_PoiSearchStep(s, u"", 0, 0, nullptr, 0, nullptr);
    EXPECT_EQ(3, n);
    SearchResult r;
    EXPECT_EQ(SCH_BAD_ARG, qdx_sch_GetPoiResult(s, n, &r));
    EXPECT_EQ(SCH_BAD_ARG, qdx_sch_GetPoiResult(s, -1, &r));
    EXPECT_EQ(SCH_OK, qdx_sch_GetPoiResult(s, 0, &r));
    EXPECT_EQ(SCH_KIND_POI_SESSION, r.kindWord & 0xF);
    EXPECT_EQ(852002, r.district);
    int32_t regions[129] = {0};
    EXPECT_EQ(SCH_STEP_TOO_MANY_CODES, qdx_sch_PoiSearchStep(s, u"", 0, 129, regions, 0, nullptr));
    EXPECT_EQ(SCH_OK, qdx_sch_CloseSearchSession(s));
    EXPECT_EQ(SCH_STEP_NO_SESSION, qdx_sch_PoiSearchStep(s, u"", 0, 0, nullptr, 0, nullptr));
    EXPECT_EQ(SCH_NO_DATA, qdx_sch_GetPoiResult(s, 0, &r));
    // The session's block went back to the arena: it opens again.
    EXPECT_EQ(SCH_OK, qdx_sch_OpenCrossingSession(s, &p));
    EXPECT_EQ(SCH_STEP_WRONG_KIND, qdx_sch_PoiSearchStep(s, u"", 0, 0, nullptr, 0, nullptr));
}

TEST(SearchSession, TypingOneCharacterAtATimeNarrowsFromMemory)
{
    SearchMap m("session_typing");
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams p = qdx_test_Params(110000);
    p.onProgress = CountProgress;
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &p));
    const Typing steps[] = {
        {u"北", 5, true},      // a new keyword scans the file
        {u"北京", 4, false},   // a longer keyword narrows the saved complete answer
        {u"北京饭", 1, false},
        {u"北京", 4, false},   // the answers from memory keep the last scan's query
        {u"北", 5, false},     // which is this one: its saved list answers
        {u"加油站", 3, true},  // anything else scans again
        {u"加油", 3, true},    // shorter than the last scan's keyword: a new scan
    };
    for (const Typing& t : steps) {
        g_blocksRead = 0;
        EXPECT_EQ(t.hits, qdx_sch_PoiSearchStep(m.store, t.keyword, 0, 0, nullptr, 0, nullptr))
            << qdx_sc_Utf8(t.keyword);
        EXPECT_EQ(t.readsFile, g_blocksRead > 0) << qdx_sc_Utf8(t.keyword);
    }
    EXPECT_EQ(Sorted({"中国石化东直门加油站", "中国石油北新桥加油站", "西单加油站"}), Sorted(PoiNames(m.store, 3)));
    // The initials keyword matches the 8-bit texts: bjfd is 北京饭店.
    EXPECT_EQ(1, qdx_sch_PoiSearchStep(m.store, "bjfd", 1, 0, nullptr, 0, nullptr));
    EXPECT_EQ(std::vector<std::string>{"北京饭店"}, PoiNames(m.store, 1));
}

TEST(SearchSession, RegionAndCategoryListsNarrowTheScan)
{
    SearchMap m("session_regions");
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams p = qdx_test_Params(440000);
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &p));
    EXPECT_EQ(9, qdx_sch_PoiSearchStep(m.store, u"", 0, 0, nullptr, 0, nullptr));
    struct Case {
        std::vector<int32_t> regions, categories;
        int32_t hits;
    } cases[] = {
        {{440000}, {}, 9},          // a province code: every group of the file
        {{440100}, {}, 5},          // a city: the groups sharing its first four digits
        {{440104}, {}, 3},          // a county: only that county
        {{440104, 440304}, {}, 5},  // several codes: any of them
        {{}, {1401}, 4},            // hotels
        {{}, {1201}, 2},            // a group of 1210 would not pass a list of 1201
        {{440300}, {1401, 1201}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hits, qdx_sch_PoiSearchStep(m.store, u"", 0, (int32_t)c.regions.size(), c.regions.data(),
                                                (int32_t)c.categories.size(), c.categories.data()))
            << c.regions.size() << " regions, " << c.categories.size() << " categories";
    }
    // A region narrows a keyword's answer: 北京路酒家 lies in Guangzhou.
    EXPECT_EQ(1, qdx_sch_PoiSearchStep(m.store, u"北京", 0, 0, nullptr, 0, nullptr));
    int32_t shenzhen = 440300;
    EXPECT_EQ(0, qdx_sch_PoiSearchStep(m.store, u"北京", 0, 1, &shenzhen, 0, nullptr));
}

TEST(SearchSession, HongKongNamesMatchSimplifiedAndTraditionalKeywords)
{
    SearchMap m("session_folding");
    ASSERT_EQ(MDB_OK, m.rc);
    // With the name index asked for too: it holds the stored traditional characters, which
    // a folded keyword cannot be looked up by.
    for (uint8_t useIndex : {0, 1}) {
        SearchSessionParams p = qdx_test_Params(852000);
        p.useIndex = useIndex;
        ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &p));
        for (const char16_t* key : {u"铜锣湾", u"銅鑼灣", u"龙门", u"龍門"}) {
            EXPECT_EQ(1, qdx_sch_PoiSearchStep(m.store, key, 0, 0, nullptr, 0, nullptr))
                << qdx_sc_Utf8(key) << " index " << (int)useIndex;
            SearchResult r;
            ASSERT_EQ(SCH_OK, qdx_sch_GetPoiResult(m.store, 0, &r));
            // The hit keeps its stored traditional name.
            EXPECT_TRUE(qdx_test_Name(r) == u"銅鑼灣廣場" || qdx_test_Name(r) == u"龍門酒樓");
        }
        EXPECT_EQ(1, m.store->search.folding);
        EXPECT_EQ(SCH_OK, qdx_sch_CloseSearchSession(m.store));
    }
}

TEST(SearchSession, AFullListResumesWhereItStopped)
{
    SearchMap m("session_resume");
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams p = qdx_test_Params(110000, 3);
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &p));
    // 北 has 5 hits in the file; three slots fill.
    EXPECT_EQ(3, qdx_sch_PoiSearchStep(m.store, u"北", 0, 0, nullptr, 0, nullptr));
    std::vector<std::string> first = PoiNames(m.store, 3);
    // The same query on a list that stopped early answers the same list.
    EXPECT_EQ(3, qdx_sch_PoiSearchStep(m.store, u"北", 0, 0, nullptr, 0, nullptr));
    // A longer keyword narrows in place and then continues the scan.
    int32_t n = qdx_sch_PoiSearchStep(m.store, u"北京", 0, 0, nullptr, 0, nullptr);
    EXPECT_EQ(3, n);
    std::set<std::string> names;
    for (const std::string& s : PoiNames(m.store, n)) {
        EXPECT_NE(std::string::npos, s.find("北京")) << s;
        names.insert(s);
    }
    EXPECT_EQ(3u, names.size());  // no name twice
}

TEST(SearchSession, TheNameIndexAnswersInLocationOrder)
{
    SearchMap m("session_index");
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams scan = qdx_test_Params(110000);
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &scan));
    int32_t bySan = qdx_sch_PoiSearchStep(m.store, u"北京", 0, 0, nullptr, 0, nullptr);
    std::vector<std::string> scanned = Sorted(PoiNames(m.store, bySan));
    qdx_sch_CloseSearchSession(m.store);

    SearchSessionParams ix = qdx_test_Params(110000);
    ix.useIndex = 1;
    g_blocksRead = 0;
    ix.onProgress = CountProgress;
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &ix));
    int32_t n = qdx_sch_PoiSearchStep(m.store, u"北京", 0, 0, nullptr, 0, nullptr);
    EXPECT_EQ(0, g_blocksRead);  // no block scan
    EXPECT_EQ(bySan, n);
    EXPECT_EQ(scanned, Sorted(PoiNames(m.store, n)));
    int32_t lastBlock = 0, lastItem = -1;
    for (int32_t i = 0; i < n; i++) {
        SearchResult r;
        qdx_sch_GetPoiResult(m.store, i, &r);
        int32_t item = r.kindWord >> 4;
        EXPECT_TRUE(r.location > lastBlock || (r.location == lastBlock && item > lastItem));
        lastBlock = r.location;
        lastItem = item;
        EXPECT_NE(0, r.x);  // completed from the item part
    }
    // Two characters that never stand next to each other: 京饭 is in 北京饭店, 北饭 in none.
    EXPECT_EQ(1, qdx_sch_PoiSearchStep(m.store, u"京饭", 0, 0, nullptr, 0, nullptr));
    EXPECT_EQ(0, qdx_sch_PoiSearchStep(m.store, u"北饭", 0, 0, nullptr, 0, nullptr));
    EXPECT_EQ(0, qdx_sch_PoiSearchStep(m.store, u"鑫", 0, 0, nullptr, 0, nullptr));
    EXPECT_EQ(0, qdx_sch_LastStepCapped(m.store));
}

TEST(SearchSession, PostingsPastTheIndexCapacityGiveTheCappedHits)
{
    // The file claims room for only two postings per character: 北 has six in Beijing.
    ScFileOptions o;
    o.patch = [](const std::string& name, std::vector<uint8_t>* b) {
        if (name != "POI11.TLF") return;
        uint32_t base = qdx_core_GetLeU32(b->data() + SCH_POI_INDEX_OFFSET);
        qdx_core_PutLeU32(b->data() + base + SCH_IX_POSTING_CAPACITY, 2);
    };
    SearchMap m("session_capped", o);
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams ix = qdx_test_Params(110000);
    ix.useIndex = 1;
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &ix));
    EXPECT_EQ(2, qdx_sch_PoiSearchStep(m.store, u"北", 0, 0, nullptr, 0, nullptr));
    EXPECT_EQ(1, qdx_sch_LastStepCapped(m.store));
    for (const std::string& s : PoiNames(m.store, 2)) EXPECT_NE(std::string::npos, s.find("北")) << s;
    EXPECT_EQ(1, qdx_sch_PoiSearchStep(m.store, u"饭庄", 0, 0, nullptr, 0, nullptr));
    EXPECT_EQ(0, qdx_sch_LastStepCapped(m.store));
}

TEST(SearchSession, CrossingsOfANamedRoad)
{
    SearchMap m("session_crossings");
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams p = qdx_test_Params(110000);
    ASSERT_EQ(SCH_OK, qdx_sch_OpenCrossingSession(m.store, &p));
    ASSERT_EQ(1, qdx_sch_CrossingSearchStep(m.store, u"东直门", 0, 0, nullptr));
    SearchResult road;
    ASSERT_EQ(SCH_OK, qdx_sch_GetCrossingRoad(m.store, 0, &road));
    EXPECT_EQ(u"东直门内大街", qdx_test_Name(road));
    EXPECT_EQ(-1, road.category);
    EXPECT_EQ(SCH_KIND_CROSSING_ROAD, road.kindWord & 0xF);
    EXPECT_EQ(3, qdx_sch_FindCrossingsOfRoad(m.store, 0, nullptr, 0));
    EXPECT_EQ(2, qdx_sch_FindCrossingsOfRoad(m.store, 0, u"北", 0));
    EXPECT_EQ(1, qdx_sch_FindCrossingsOfRoad(m.store, 0, "bxq", 1));  // 北新桥路 by its initials
    SearchResult c;
    ASSERT_EQ(SCH_OK, qdx_sch_GetCrossingItem(m.store, 0, &c));
    EXPECT_EQ(u"北新桥路", qdx_test_Name(c));
    EXPECT_EQ(SCH_KIND_CROSSING, c.kindWord);
    EXPECT_EQ(-1, c.district);
    EXPECT_EQ(-1, c.location);
    EXPECT_EQ(SCH_BAD_ARG, qdx_sch_GetCrossingItem(m.store, 1, &c));
    EXPECT_EQ(SCH_STEP_BUSY, qdx_sch_FindCrossingsOfRoad(m.store, 1, nullptr, 0));
    EXPECT_EQ(2, qdx_sch_CrossingSearchStep(m.store, u"", 0, 0, nullptr));
    SearchResult r;
    EXPECT_EQ(SCH_BAD_STATE, qdx_sch_GetPoiResult(m.store, 0, &r));
}

TEST(SearchSession, ReadingHitsOutCarriesTheirDetails)
{
    SearchMap m("session_details");
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams p = qdx_test_Params(110000);
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &p));
    ASSERT_EQ(1, qdx_sch_PoiSearchStep(m.store, u"北京饭店", 0, 0, nullptr, 0, nullptr));
    SearchResult r;
    ASSERT_EQ(SCH_OK, qdx_sch_GetPoiResult(m.store, 0, &r));
    EXPECT_EQ(1401, r.category);
    EXPECT_EQ(110101, r.district);
    int32_t size = qdx_sch_GetResultDetailSize(m.store, &r);
    ASSERT_GT(size, 0);
    std::vector<uint8_t> buffer((size_t)size + 16);
    ResultDetail d;
    ASSERT_EQ(SCH_OK, qdx_sch_GetResultDetail(m.store, &r, &d, buffer.data()));
    ASSERT_NE(nullptr, d.telephone);
    EXPECT_EQ("010-65137766", qdx_test_Utf8(d.telephone));
    ASSERT_NE(nullptr, d.address);
    EXPECT_EQ("东长安街33号", qdx_test_Utf8(d.address));
    // A road of a crossing session is no point of interest.
    SearchResult roadHit{};
    roadHit.kindWord = (1 << 4) | SCH_KIND_CROSSING_ROAD;
    EXPECT_EQ(-1, qdx_sch_GetResultDetailSize(m.store, &roadHit));
    EXPECT_EQ(SCH_BAD_STATE, qdx_sch_GetResultDetail(m.store, &roadHit, &d, buffer.data()));
    // A hit without a telephone gets none.
    ASSERT_EQ(1, qdx_sch_PoiSearchStep(m.store, u"西单超市", 0, 0, nullptr, 0, nullptr));
    ASSERT_EQ(SCH_OK, qdx_sch_GetPoiResult(m.store, 0, &r));
    ASSERT_EQ(SCH_OK, qdx_sch_GetResultDetail(m.store, &r, &d, buffer.data()));
    EXPECT_EQ(nullptr, d.telephone);
}

// An address may run to 500 characters in the file; one of more than 127 must not lose its
// length to a byte (140 characters were told as 26 bytes: the address showed 13 of them).
TEST(SearchSession, ALongAddressKeepsItsWholeLength)
{
    ScData data = qdx_test_SearchFixture();
    std::u16string address;
    for (int i = 0; i < 14; i++) address += u"东长安街三十三号大院";
    ASSERT_EQ(140u, address.size());
    bool found = false;
    for (ScPoi& poi : data.pois)
        if (poi.name == u"北京饭店") {
            poi.address = address;
            found = true;
        }
    ASSERT_TRUE(found);
    SearchMap m("session_long_address", data);
    ASSERT_EQ(MDB_OK, m.rc);
    auto check = [&](const SearchResult& r, const char* where) {
        int32_t size = qdx_sch_GetResultDetailSize(m.store, &r);
        ASSERT_GT(size, 280) << where;
        std::vector<uint8_t> buffer((size_t)size + 16);
        ResultDetail d;
        ASSERT_EQ(SCH_OK, qdx_sch_GetResultDetail(m.store, &r, &d, buffer.data())) << where;
        ASSERT_NE(nullptr, d.address) << where;
        EXPECT_GE((int)d.addressLength, 280) << where;
        std::u16string shown;
        for (int i = 0; i < d.addressLength / 2 && d.address[i]; i++) shown.push_back((char16_t)d.address[i]);
        EXPECT_EQ(address, shown) << where;
    };
    // From the tiles around it, and from a session.
    SearchResult near[4];
    int32_t n = 4;
    ASSERT_EQ(SCH_OK, qdx_sch_FindPoisNear(m.store, 419080000, 143730000, 100, 0, nullptr, u"北京饭店", 2, 1, &n, near));
    ASSERT_EQ(1, n);
    check(near[0], "map object");
    SearchSessionParams p = qdx_test_Params(110000);
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &p));
    ASSERT_EQ(1, qdx_sch_PoiSearchStep(m.store, u"北京饭店", 0, 0, nullptr, 0, nullptr));
    SearchResult r;
    ASSERT_EQ(SCH_OK, qdx_sch_GetPoiResult(m.store, 0, &r));
    check(r, "session hit");
}

}  // namespace

namespace {

// Damages applied to the Beijing files before they go into the map.
struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>*)> poi;
    int32_t openRc;
    bool losesNames;  // a block's names can no longer be read
};

uint32_t blockEntry(const std::vector<uint8_t>& b, int32_t n)
{
    return qdx_core_GetLeU32(b.data() + SCH_POI_BLOCK_TABLE) + (uint32_t)n * SCH_POI_BLOCK_SIZE;
}

TEST(SearchSession, DamagedFilesGiveCodesNeverAReadPastABuffer)
{
    const Damage damages[] = {
        {"group count past the file", [](std::vector<uint8_t>* b) { qdx_core_PutLeU32(b->data() + SCH_POI_GROUP_COUNT, 100000); }, SCH_BAD_STATE, false},
        {"block table past the file", [](std::vector<uint8_t>* b) { qdx_core_PutLeU32(b->data() + SCH_POI_BLOCK_TABLE, (uint32_t)b->size() - 8); }, SCH_BAD_STATE, false},
        {"negative buffer", [](std::vector<uint8_t>* b) { qdx_core_PutLeU32(b->data() + SCH_POI_BUFFER_TERM1, 0xFFFFFF00u); }, SCH_BAD_STATE, false},
        {"index past the file", [](std::vector<uint8_t>* b) { qdx_core_PutLeU32(b->data() + SCH_POI_INDEX_OFFSET, (uint32_t)b->size()); }, SCH_BAD_STATE, false},
        // Block 1: its name part claims to inflate past the session's buffer.
        {"inflated length past the buffer", [](std::vector<uint8_t>* b) { qdx_core_PutLeU16(b->data() + blockEntry(*b, 1) + SCH_BLK_NAME_LENGTH, 0xFFFF); }, SCH_OK, true},
        // Block 2: its stored name part runs past the end of the file.
        {"stored part past the file", [](std::vector<uint8_t>* b) { qdx_core_PutLeU32(b->data() + blockEntry(*b, 2) + SCH_BLK_NAME_OFFSET, (uint32_t)b->size() - 4); }, SCH_OK, true},
        // Block 3: a group pointing at blocks beyond the table.
        {"group blocks past the table", [](std::vector<uint8_t>* b) { qdx_core_PutLeU32(b->data() + qdx_core_GetLeU32(b->data() + SCH_POI_GROUP_TABLE) + SCH_GROUP_FIRST, 60000); }, SCH_OK, true},
        // The item part of block 4 claims more records than it holds.
        {"record count past the part", [](std::vector<uint8_t>* b) { qdx_core_PutLeU32(b->data() + blockEntry(*b, 4) + SCH_BLK_RECORDS, 200); }, SCH_OK, false},
    };
    for (const Damage& d : damages) {
        ScFileOptions o;
        o.patch = [&](const std::string& name, std::vector<uint8_t>* b) {
            if (name == "POI11.TLF") d.poi(b);
        };
        SearchMap m("session_damaged", o);
        ASSERT_EQ(MDB_OK, m.rc) << d.what;
        SearchSessionParams p = qdx_test_Params(110000);
        p.useIndex = 1;
        ASSERT_EQ(d.openRc, qdx_sch_OpenPoiSession(m.store, &p)) << d.what;
        if (d.openRc != SCH_OK) {
            EXPECT_EQ(nullptr, m.store->search.sessionFile) << d.what;
            continue;
        }
        // The damaged block is passed over; the others still answer.
        int32_t n = qdx_sch_PoiSearchStep(m.store, "", 1, 0, nullptr, 0, nullptr);
        EXPECT_GT(n, 0) << d.what;
        EXPECT_EQ(d.losesNames, n < 19) << d.what;  // 19 points of interest in province 11
        for (int32_t i = 0; i < n; i++) {
            SearchResult r;
            EXPECT_EQ(SCH_OK, qdx_sch_GetPoiResult(m.store, i, &r)) << d.what;
            int32_t size = qdx_sch_GetResultDetailSize(m.store, &r);
            std::vector<uint8_t> buffer((size_t)(size > 0 ? size : 1));
            ResultDetail detail;
            qdx_sch_GetResultDetail(m.store, &r, &detail, buffer.data());
        }
        // Index hits are completed from item parts, damaged or not.
        int32_t k = qdx_sch_PoiSearchStep(m.store, u"京", 0, 0, nullptr, 0, nullptr);
        for (int32_t i = 0; i < k; i++) {
            SearchResult r;
            EXPECT_EQ(SCH_OK, qdx_sch_GetPoiResult(m.store, i, &r)) << d.what;
        }
    }
}

TEST(SearchSession, ADamagedCrossingListLeavesTheHitsAsTheyWere)
{
    ScFileOptions o;
    o.patch = [](const std::string& name, std::vector<uint8_t>* b) {
        if (name != "RDCRS11.TLF") return;
        // The list area is sized to the longest list; claim less room than the lists need.
        qdx_core_PutLeU32(b->data() + SCH_CRS_LIST_AREA, 20);
    };
    SearchMap m("session_damaged_crossings", o);
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams p = qdx_test_Params(110000);
    ASSERT_EQ(SCH_OK, qdx_sch_OpenCrossingSession(m.store, &p));
    ASSERT_EQ(2, qdx_sch_CrossingSearchStep(m.store, u"", 0, 0, nullptr));
    EXPECT_EQ(SCH_STEP_LIST_FAILED, qdx_sch_FindCrossingsOfRoad(m.store, 0, nullptr, 0));
    SearchResult c;
    EXPECT_EQ(SCH_BAD_ARG, qdx_sch_GetCrossingItem(m.store, 0, &c));
}

}  // namespace

namespace {

MapDataStore* g_reentryStore = nullptr;
int32_t g_reentryStep = 0, g_reentryClose = 0;
void StepFromCallback(int32_t, int32_t, int32_t)
{
    if (g_reentryStep) return;
    g_reentryStep = qdx_sch_PoiSearchStep(g_reentryStore, u"京", 0, 0, nullptr, 0, nullptr);
    g_reentryClose = qdx_sch_CloseSearchSession(g_reentryStore);
}

TEST(SearchSession, AStepFromInsideAStepIsRefusedAndCloseWaitsThenGivesUp)
{
    SearchMap m("session_reentry");
    ASSERT_EQ(MDB_OK, m.rc);
    SearchSessionParams p = qdx_test_Params(110000);
    p.onResult = StepFromCallback;
    ASSERT_EQ(SCH_OK, qdx_sch_OpenPoiSession(m.store, &p));
    g_reentryStore = m.store;
    g_reentryStep = 0;
    // The callback's step is refused and its close times out with the session left open;
    // the stop request it set ends the running scan early.
    int32_t n = qdx_sch_PoiSearchStep(m.store, u"北", 0, 0, nullptr, 0, nullptr);
    EXPECT_EQ(SCH_STEP_BUSY, g_reentryStep);
    EXPECT_EQ(SCH_BUSY, g_reentryClose);
    EXPECT_GE(n, 1);
    EXPECT_LT(n, 5);
    EXPECT_EQ(0, m.store->search.busyCount);
    // The next step (the callback now stays quiet) finds the stop request, clears it and
    // scans afresh.
    EXPECT_EQ(5, qdx_sch_PoiSearchStep(m.store, u"北", 0, 0, nullptr, 0, nullptr));
    EXPECT_EQ(0, m.store->search.stopRequest);
    EXPECT_EQ(SCH_OK, qdx_sch_CloseSearchSession(m.store));
}

}  // namespace
