// The Chinese search fixture (data/search-fixture: two provinces with real district names,
// made-up places and a Hong Kong district in traditional characters) built into a map
// folder with the search data builder and opened in a store, optionally with files damaged
// on the way (the map's own check of each file still passes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapdata/mdb.h"
#include "search/sch.h"
#include "tools/searchc/searchc.h"

struct SearchMap {
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
    int32_t rc = -1;
    std::string folder;

    explicit SearchMap(const std::string& name, const ScFileOptions& options = ScFileOptions{},
                       size_t arenaBytes = 8u << 20);
    // The map of the given data (the fixture changed by a test) instead of the fixture's.
    SearchMap(const std::string& name, const ScData& data, const ScFileOptions& options = ScFileOptions{},
              size_t arenaBytes = 8u << 20);
    ~SearchMap();
    SearchMap(const SearchMap&) = delete;
    SearchMap& operator=(const SearchMap&) = delete;
};

ScData qdx_test_SearchFixture();
SearchSessionParams qdx_test_Params(int32_t district, int32_t slots = 200);
std::string qdx_test_Utf8(const uint16_t* s);
std::u16string qdx_test_Name(const SearchResult& r);
