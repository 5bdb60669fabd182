// The map compiler: reads an OpenStreetMap extract into an in-memory model, builds the road
// network on the levels the planner and the display use, cuts everything into tiles and
// encodes the blocks the readers in mapdata/ take apart (layouts in mapdata/mdb_blocks.h).
// The container around the blocks is the map writer's (tools/mapwriter).
//
// The stages are separate so that tests can drive them on a small hand-made extract:
//   qdx_mapc_ReadOsm      extract -> MapcModel (roads, restrictions, areas, points, stops)
//   qdx_mapc_BuildNetwork model -> MapcNetwork (links per level and tile, nodes, twins)
//   qdx_mapc_EncodeTiles  model + network -> MapcBlock list (inflated block bytes)
//   qdx_mapc_EncodeTransit model -> the transit index and data set files
//   qdx_mapc_Compile      all of it, written into a temporary folder and moved into place.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MapcPoint {
    int32_t x;  // 1/3,600,000 degree
    int32_t y;
};

// One road way of the extract.
struct MapcRoad {
    int64_t osmId;
    std::vector<uint32_t> nodes;  // indices into MapcModel::nodes
    uint8_t roadClass;            // MDB_CLASS_*
    uint8_t classK;               // style class code mod 100
    uint8_t oneway;               // MDB_ONEWAY_* relative to the node order
    uint8_t special;              // 1: not a car road
    uint8_t speed;                // km/h
    uint8_t linkKind;             // 0 road, 1 ramp, 2 roundabout
    uint8_t toll;                 // 1: a toll road, its links flagged for the least-toll preference
    uint8_t wayKind;              // MAPC_WAY_*: bits 0-3 of the road record's flag word
    std::u16string name;
};

// Way kinds of the road record (the road choice prompt asks about elevated and side roads;
// the display labels only kinds below 3). 0 when the tags say nothing about it.
inline constexpr uint8_t MAPC_WAY_PLAIN = 0;
inline constexpr uint8_t MAPC_WAY_ELEVATED = 3;
inline constexpr uint8_t MAPC_WAY_SIDE_ROAD = 6;

// A turn restriction relation, resolved to way and node ids of the extract.
struct MapcRestriction {
    int64_t osmId;
    int64_t fromWay;
    int64_t viaNode;
    int64_t toWay;
    bool only;  // only_*: every other turn from the from-way is forbidden
};

// An area or line feature.
struct MapcShape {
    uint32_t classCode;
    bool area;
    uint8_t minLevel;  // shown on display levels 1..maxLevel
    uint8_t maxLevel;
    std::vector<MapcPoint> pts;
};

// A named point feature.
struct MapcNamedPoint {
    uint32_t classCode;
    uint8_t maxLevel;
    MapcPoint p;
    std::u16string name;
};

// A transit stop (a stop area with its platforms, or a lone stop).
struct MapcStop {
    int16_t kind;  // 1 bus and tram, 2 rail and subway
    MapcPoint p;
    std::u16string name;
    std::vector<MapcPoint> members;
    bool lightRail = false;  // a rail stop served by light rail, named as such
};

struct MapcModel {
    std::vector<MapcPoint> nodes;          // road nodes
    std::vector<int64_t> nodeOsmIds;       // same indices
    std::vector<uint8_t> nodeKinds;        // same indices (MDB_NODE_KIND_*, 0 none); may be shorter
    std::vector<MapcRoad> roads;
    std::vector<MapcRestriction> restrictions;
    std::vector<MapcShape> shapes;
    std::vector<MapcNamedPoint> points;
    std::vector<MapcStop> stops;
    std::vector<std::string> warnings;     // clear messages for data that was left out
};

// ---- road network ----
// The most vertices a level-1 link gets. Map matching reads at most 128 shape points of a
// link and the planner 1024 when it places a route's ends; a link with more points than they
// take would be matched and measured on a piece of itself, so longer runs are cut into links.
inline constexpr size_t MAPC_MAX_LINK_POINTS = 128;
// The planner leaves a route's end on level 1 for a level-2 node where more than two roads
// meet, within a window of about 6 by 4.6 km round the end. So that a village street off a
// long level-2 road between its junctions finds one, a street's junction with such a road
// becomes a level-2 node when the last one along the road is at least this many metres back
// (or there is none since the road began at a dead end).
inline constexpr double MAPC_LEVEL2_JOIN_SPACING_M = 1000;
// The most level-1 links one level-2 link is made of. The route overlay resolves a level-2
// link into at most 16 level-1 links when it draws the vehicle's link ahead at street scale;
// a longer chain would lose the route line past its 16th piece, so longer runs are cut.
inline constexpr size_t MAPC_MAX_LINKS_BELOW_LEVEL2 = 16;

// One link of a level: a run of vertices along one road between break vertices.
struct MapcLink {
    uint32_t road;                  // index into MapcModel::roads
    std::vector<uint32_t> verts;    // indices into MapcNetwork::verts
    int32_t tile;                   // tile of its level
    uint16_t number;                // 1-based number in its tile
    uint32_t lengthM;
    uint16_t startNode, endNode;    // node indices in its tile
    uint32_t up[6];                 // link index (into the level's links) on levels 2..5, ~0 none
};

struct MapcTileNodes {
    std::vector<uint32_t> verts;             // node index -> vertex
    std::map<uint32_t, uint16_t> index;      // vertex -> node index
    std::vector<uint32_t> links;             // link indices of the level, in number order
};

struct MapcLevelNet {
    int level;
    std::vector<MapcLink> links;
    std::map<int32_t, MapcTileNodes> tiles;
};

struct MapcNetwork {
    std::vector<MapcPoint> verts;            // road nodes, then inserted tile-edge points
    std::vector<int64_t> vertOsm;            // OSM node id, 0 for inserted points
    std::vector<std::vector<uint32_t>> roadVerts;  // per road: its vertices with edge points
    MapcLevelNet levels[6];                  // 1..5 used
    std::vector<std::string> warnings;       // roads left out of a full tile
};

// ---- encoded output ----
struct MapcBlock {
    int32_t tile;
    int32_t type;
    std::vector<uint8_t> bytes;
};

struct MapcTransitFiles {
    std::vector<uint8_t> index;  // "ptdata.tlf"
    std::vector<uint8_t> data;   // the data set file
    std::string dataName;
};

struct MapcStats {
    uint32_t roads, links[6], nodes, tiles, blocks, restrictions, stops, shapes, points;
};

// Reads an extract (.osm, .osm.pbf, .osm.gz ...). 0, or non-zero with a message.
int qdx_mapc_ReadOsm(const std::string& path, MapcModel* model, std::string* error);

// The worst road class on each network level 0..5 for this model: the usual class of the
// level, or the best class the model has when it has none of that class or better.
void qdx_mapc_LevelClassLimits(const MapcModel& model, uint8_t limits[6]);
// Whether a road belongs on a network level by its class, given the model's limits. The
// network build adds to level 2 the streets that join its pieces up (mapc_net.cpp).
bool qdx_mapc_RoadOnLevel(const MapcRoad& r, int level, const uint8_t limits[6]);

int qdx_mapc_BuildNetwork(const MapcModel& model, MapcNetwork* net, std::string* error);

int qdx_mapc_EncodeTiles(const MapcModel& model, const MapcNetwork& net, std::vector<MapcBlock>* blocks,
                         std::vector<std::string>* warnings, std::string* error);

// One data set coded 1 with all of the model's stops.
int qdx_mapc_EncodeTransit(const MapcModel& model, MapcTransitFiles* out);
// A data set per city: the district code the screens and searches know it by.
struct MapcTransitSet {
    uint32_t code;
    std::string text;  // up to 40 bytes, handed back with the code
    std::vector<MapcStop> stops;
};
int qdx_mapc_EncodeTransitSets(const std::vector<MapcTransitSet>& sets, MapcTransitFiles* out);
// The name a stop is stored under: the program lists a stop as a bus stop or a rail station
// only when its name ends with the word of its kind, so the plain map name gets "公交站",
// "地铁站" or "轻轨站" unless it already ends with a word of that kind. The base name is cut
// so that name and word fit in the 19 characters a picked point keeps of its name (and so
// in the stored name field with its terminator).
std::u16string qdx_mapc_TransitStopName(const MapcStop& stop);

// The whole run: extract in, map folder out. The folder gets "NAVIMAP.TLF" and its
// companions and "PT_DATA/ptdata.tlf"; nothing in it changes unless everything was written.
int qdx_mapc_Compile(const std::string& osmPath, const std::string& outFolder, MapcStats* stats,
                     std::vector<std::string>* warnings, std::string* error);

// Geometry helpers shared by the stages.
double qdx_mapc_DistanceM(MapcPoint a, MapcPoint b);
int qdx_mapc_BearingDeg(MapcPoint a, MapcPoint b);  // compass degrees 0..359, 0 north
