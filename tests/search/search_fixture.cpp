/*
 * Builds a map folder on disk from search data and opens it in a store placed in the object's own
 * memory. The constructor writes the files, opens the map, then loads the search tables; the
 * destructor closes the session before the store.
 */
#include "tests/search/search_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

ScData qdx_test_SearchFixture()
{
    ScData data;
    std::string error;
    int rc = qdx_sc_ReadFixture(std::string(QDX_SOURCE_DIR) + "/data/search-fixture", &data, &error);
    EXPECT_EQ(0, rc) << error;
    return data;
}

SearchMap::SearchMap(const std::string& name, const ScFileOptions& options, size_t arenaBytes)
    : SearchMap(name, qdx_test_SearchFixture(), options, arenaBytes)
{
}

SearchMap::SearchMap(const std::string& name, const ScData& data, const ScFileOptions& options, size_t arenaBytes)
{
    folder = std::filesystem::absolute(name).string();
    // Clears files left by an earlier run; tests running at once need different names.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string error;
    std::vector<std::string> notes;
    int w = qdx_sc_WriteSearchMap(data, options, folder, &notes, &error);
    EXPECT_EQ(0, w) << error;
    // Division truncates, so one extra word covers the remainder: 17 bytes give 3 words, 24 bytes.
    memory.resize((qdx_mdb_StoreFixedSize() + arenaBytes) / 8 + 1);
    rc = qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, folder.c_str(), MDB_CHECK_ALL, &store);
    if (rc == MDB_OK) qdx_mdb_LoadSearchTables(store, folder.c_str());
}

SearchMap::~SearchMap()
{
    if (store) {
        // Answers SCH_OK even when the test has already closed its session.
        qdx_sch_CloseSearchSession(store);
        qdx_mdb_CloseMapData(store);
    }
}

SearchSessionParams qdx_test_Params(int32_t district, int32_t slots)
{
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    p.district = district;
    p.slots = slots;
    return p;
}

std::string qdx_test_Utf8(const uint16_t* s)
{
    std::u16string u;
    // Stops at the first zero unit, so the text must be terminated.
    for (int i = 0; s[i]; i++) u.push_back((char16_t)s[i]);
    return qdx_sc_Utf8(u);
}

std::u16string qdx_test_Name(const SearchResult& r)
{
    std::u16string u;
    for (int i = 0; r.name[i]; i++) u.push_back((char16_t)r.name[i]);
    return u;
}
