// The hand-made extract of mapc_data/mapc_fixture.osm compiled once per test program, with
// the map opened in a store, for the compiler, query, hierarchy and transit tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/mdb.h"
#include "tools/mapc/mapc.h"

struct CompiledFixture {
    std::string folder;
    MapcModel model;
    MapcNetwork net;
    std::vector<std::string> warnings;
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
};

inline std::string MapcDataPath(const char* name) { return std::string(QDX_SOURCE_DIR) + "/tests/mapdata/mapc_data/" + name; }

inline int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

// Compiled and opened on first use; lives until the program ends.
inline CompiledFixture& Fixture()
{
    static CompiledFixture* f = [] {
        CompiledFixture* c = new CompiledFixture;
        c->folder = "mapc_fixture_map";
        std::string error;
        qdx_mapc_ReadOsm(MapcDataPath("mapc_fixture.osm"), &c->model, &error);
        qdx_mapc_BuildNetwork(c->model, &c->net, &error);
        MapcStats st;
        qdx_mapc_Compile(MapcDataPath("mapc_fixture.osm"), c->folder, &st, &c->warnings, &error);
        c->memory.resize((qdx_mdb_StoreFixedSize() + (4u << 20)) / 8);
        std::string abs = (std::filesystem::current_path() / c->folder).string();
        qdx_mdb_OpenMapData(c->memory.data(), c->memory.size() * 8, abs.c_str(), MDB_CHECK_ALL, &c->store);
        return c;
    }();
    return *f;
}

// Level-1 tile of a point and the link of an OSM way in it that has a vertex at that point.
inline TileId TileAt(int level, double lon, double lat) { return qdx_mdb_TileIdOfPoint(level, Deg(lon), Deg(lat)); }

// The links of an OSM way on a level, in order along the way.
inline std::vector<const MapcLink*> LinksOfWay(int level, int64_t osmWay)
{
    std::vector<const MapcLink*> out;
    const CompiledFixture& f = Fixture();
    for (const MapcLink& l : f.net.levels[level].links)
        if (f.model.roads[l.road].osmId == osmWay) out.push_back(&l);
    return out;
}
