// Opens a test map in a block of memory sized for a given arena.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapdata/mdb.h"

struct StoreBlock {
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
    int32_t rc = -1;

    StoreBlock(const std::string& folder, size_t arenaBytes, int32_t checkMode = MDB_CHECK_ALL)
    {
        memory.resize((qdx_mdb_StoreFixedSize() + arenaBytes) / 8 + 1);
        rc = qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, folder.c_str(), checkMode, &store);
    }
    ~StoreBlock()
    {
        if (store) qdx_mdb_CloseMapData(store);
    }
    StoreBlock(const StoreBlock&) = delete;
    StoreBlock& operator=(const StoreBlock&) = delete;
};
