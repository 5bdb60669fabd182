// Reading an OpenStreetMap extract into the compiler's model, through libosmium.
//
// Two passes over the file: the first collects the relations (turn restrictions, stop areas)
// so that the second, over nodes and ways with a node location index, knows which nodes it
// must keep. libosmium reports a damaged or truncated file by throwing; that is caught here
// and turned into a message, so nothing above this file sees an exception.
//
// Tag choices: roads come from highway=*, classed as the display's style codes want them
// (class code mod 100: 66 motorway down to 50 paths); paths, footways and steps are kept as
// "special" roads closed to cars, so that the nearest-road search can still report them.
// A way tagged toll=yes is a toll road: its links carry the flagged bit that the least-toll
// preference steers around. The way kind comes only from tags that say it outright: a
// frontage or side road (frontage_road=yes, side_road=yes), else an elevated road (a bridge,
// or a way on a layer above the ground that is not a tunnel); any other road is plain.
// Areas and lines are water, parks, built-up land, railways, rivers and the coastline;
// named points are places, stations and named tourist and public buildings.
#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/relations/relations_manager.hpp>
#include <osmium/tags/tags_filter.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm.hpp>
#include <osmium/visitor.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>

#include "mapdata/mdb_blocks.h"
#include "tools/common/tool_text.h"
#include "tools/mapc/mapc.h"

namespace {

// Style class codes of areas, lines and points (the style tables key on them).
enum : uint32_t {
    CODE_AREA_WATER = 2001,
    CODE_AREA_PARK = 2002,
    CODE_AREA_BUILTUP = 2003,
    CODE_LINE_RAIL = 3001,
    CODE_LINE_RIVER = 3002,
    CODE_LINE_COAST = 3003,
    CODE_POINT_PLACE = 4001,  // a city (or a country)
    CODE_POINT_STATION = 4002,
    CODE_POINT_SIGHT = 4003,
    CODE_POINT_TOWN = 4004,
    CODE_POINT_VILLAGE = 4005,
    CODE_POINT_HAMLET = 4006,  // hamlets, localities, suburbs and single farms
};

// Places by rank: the class code the labels are ranked by, and the coarsest display level
// (1 up to 1:10,000, 2 up to 1:50,000, 3 up to 1:200,000, 5 up to 1:5,000,000) that still
// shows the name, so that the smaller places are dropped first as the map zooms out.
void PlaceRank(const char* place, uint32_t* code, uint8_t* maxLevel)
{
    struct Rank {
        const char* tag;
        uint32_t code;
        uint8_t maxLevel;
    };
    static const Rank kRanks[] = {
        {"country", CODE_POINT_PLACE, 5}, {"city", CODE_POINT_PLACE, 5},     {"town", CODE_POINT_TOWN, 4},
        {"village", CODE_POINT_VILLAGE, 3}, {"suburb", CODE_POINT_HAMLET, 2}, {"hamlet", CODE_POINT_HAMLET, 2},
    };
    for (const Rank& r : kRanks)
        if (std::strcmp(place, r.tag) == 0) {
            *code = r.code;
            *maxLevel = r.maxLevel;
            return;
        }
    *code = CODE_POINT_HAMLET;
    *maxLevel = 1;
}

struct HighwayClass {
    const char* tag;
    uint8_t roadClass;
    uint8_t classK;
    uint8_t special;
    uint8_t speed;
    uint8_t linkKind;
};

const HighwayClass kHighways[] = {
    {"motorway", MDB_CLASS_MOTORWAY, 66, 0, 110, 0},
    {"motorway_link", MDB_CLASS_MOTORWAY, 62, 0, 60, 1},
    {"trunk", MDB_CLASS_TRUNK, 65, 0, 90, 0},
    {"trunk_link", MDB_CLASS_TRUNK, 62, 0, 50, 1},
    {"primary", MDB_CLASS_PRIMARY, 63, 0, 60, 0},
    {"primary_link", MDB_CLASS_PRIMARY, 61, 0, 40, 1},
    {"secondary", MDB_CLASS_SECONDARY, 60, 0, 50, 0},
    {"secondary_link", MDB_CLASS_SECONDARY, 61, 0, 40, 1},
    {"tertiary", MDB_CLASS_TERTIARY, 59, 0, 40, 0},
    {"tertiary_link", MDB_CLASS_TERTIARY, 61, 0, 30, 1},
    {"unclassified", MDB_CLASS_MINOR, 58, 0, 30, 0},
    {"road", MDB_CLASS_MINOR, 58, 0, 30, 0},
    {"residential", MDB_CLASS_RESIDENTIAL, 57, 0, 30, 0},
    {"living_street", MDB_CLASS_SERVICE, 56, 0, 10, 0},
    {"service", MDB_CLASS_SERVICE, 55, 0, 15, 0},
    {"track", MDB_CLASS_SERVICE, 50, 1, 10, 0},
    {"pedestrian", MDB_CLASS_SERVICE, 50, 1, 5, 0},
    {"footway", MDB_CLASS_SERVICE, 50, 1, 5, 0},
    {"path", MDB_CLASS_SERVICE, 50, 1, 5, 0},
    {"cycleway", MDB_CLASS_SERVICE, 50, 1, 5, 0},
    {"steps", MDB_CLASS_SERVICE, 50, 1, 5, 0},
    {"bridleway", MDB_CLASS_SERVICE, 50, 1, 5, 0},
};

const HighwayClass* FindHighway(const char* v)
{
    if (!v) return nullptr;
    for (const HighwayClass& h : kHighways)
        if (std::strcmp(h.tag, v) == 0) return &h;
    return nullptr;
}

int32_t ToUnits(double deg) { return (int32_t)std::lround(deg * 3600000.0); }

bool TagIs(const osmium::TagList& t, const char* k, const char* v)
{
    const char* x = t.get_value_by_key(k);
    return x && std::strcmp(x, v) == 0;
}

// A tag present and not denied ("no").
bool TagSet(const osmium::TagList& t, const char* k)
{
    const char* x = t.get_value_by_key(k);
    return x && std::strcmp(x, "no") != 0;
}

// Whether a car may drive the way: the most specific of the access tags the way carries
// decides (motorcar, then motor_vehicle, vehicle, access), so that "access=no" with
// "motor_vehicle=yes" stays open and "access=yes" with "vehicle=no" does not; "no" and
// "private" close it. A private road is not for a route through it, and an end placed on
// one is taken to the nearest road open to all.
bool CarsMayDrive(const osmium::TagList& t)
{
    for (const char* k : {"motorcar", "motor_vehicle", "vehicle", "access"}) {
        const char* v = t.get_value_by_key(k);
        if (v) return std::strcmp(v, "no") != 0 && std::strcmp(v, "private") != 0;
    }
    return true;
}

uint8_t WayKind(const osmium::TagList& t)
{
    if (TagIs(t, "frontage_road", "yes") || TagIs(t, "side_road", "yes")) return MAPC_WAY_SIDE_ROAD;
    if (TagSet(t, "bridge")) return MAPC_WAY_ELEVATED;
    const char* layer = t.get_value_by_key("layer");
    if (layer && std::strtol(layer, nullptr, 10) > 0 && !TagSet(t, "tunnel")) return MAPC_WAY_ELEVATED;
    return MAPC_WAY_PLAIN;
}

// Pass 1: relations.
struct RelationPass : osmium::handler::Handler {
    MapcModel* model;
    std::set<int64_t>* wantedNodes;
    std::vector<std::pair<std::u16string, std::vector<int64_t>>>* stopAreas;

    void relation(const osmium::Relation& r)
    {
        const osmium::TagList& t = r.tags();
        const char* type = t.get_value_by_key("type");
        if (!type) return;
        if (std::strcmp(type, "restriction") == 0) {
            const char* kind = t.get_value_by_key("restriction");
            if (!kind) kind = t.get_value_by_key("restriction:motorcar");
            if (!kind) return;
            MapcRestriction res{r.id(), 0, 0, 0, std::strncmp(kind, "only_", 5) == 0};
            if (!res.only && std::strncmp(kind, "no_", 3) != 0) return;
            int vias = 0;
            for (const osmium::RelationMember& m : r.members()) {
                if (std::strcmp(m.role(), "from") == 0 && m.type() == osmium::item_type::way) res.fromWay = m.ref();
                if (std::strcmp(m.role(), "to") == 0 && m.type() == osmium::item_type::way) res.toWay = m.ref();
                if (std::strcmp(m.role(), "via") == 0) {
                    vias++;
                    if (m.type() == osmium::item_type::node) res.viaNode = m.ref();
                }
            }
            if (vias != 1 || res.viaNode == 0) {
                model->warnings.push_back("restriction " + std::to_string(r.id()) +
                                          ": only a single via node is supported; left out");
                return;
            }
            if (res.fromWay == 0 || res.toWay == 0) {
                model->warnings.push_back("restriction " + std::to_string(r.id()) +
                                          ": no from or to way; left out");
                return;
            }
            model->restrictions.push_back(res);
        } else if (std::strcmp(type, "public_transport") == 0 && TagIs(t, "public_transport", "stop_area")) {
            std::vector<int64_t> members;
            for (const osmium::RelationMember& m : r.members())
                if (m.type() == osmium::item_type::node) {
                    members.push_back(m.ref());
                    wantedNodes->insert(m.ref());
                }
            const char* name = t.get_value_by_key("name");
            stopAreas->push_back({qdx_tools_Utf8ToUtf16(name ? name : ""), members});
        }
    }
};

struct TransitNode {
    MapcPoint p;
    int16_t kind;
    std::u16string name;
    bool lightRail;
};

// A rail stop of a light rail line rather than a subway or train.
bool IsLightRailStop(const osmium::TagList& t)
{
    return TagIs(t, "station", "light_rail") || TagIs(t, "light_rail", "yes");
}

int16_t TransitKind(const osmium::TagList& t)
{
    if (TagIs(t, "highway", "bus_stop") || TagIs(t, "railway", "tram_stop") || TagIs(t, "amenity", "bus_station"))
        return 1;
    if (TagIs(t, "railway", "station") || TagIs(t, "railway", "halt") || TagIs(t, "station", "subway") ||
        TagIs(t, "train", "yes") || TagIs(t, "subway", "yes"))
        return 2;
    if (TagIs(t, "public_transport", "platform") || TagIs(t, "public_transport", "stop_position") ||
        TagIs(t, "public_transport", "station"))
        return 1;
    return 0;
}

// Style class of an area or line feature from its tags; code 0 when it is none.
void ClassifyFeature(const osmium::TagList& t, uint32_t* codeOut, bool* areaOut, uint8_t* maxLevelOut)
{
    uint32_t code = 0;
    bool area = false;
    uint8_t maxLevel = 3;
    const char* landuse = t.get_value_by_key("landuse");
    const char* natural = t.get_value_by_key("natural");
    const char* leisure = t.get_value_by_key("leisure");
    const char* waterway = t.get_value_by_key("waterway");
    const char* railway = t.get_value_by_key("railway");
    if ((natural && std::strcmp(natural, "water") == 0) || (waterway && std::strcmp(waterway, "riverbank") == 0) ||
        (landuse && std::strcmp(landuse, "reservoir") == 0) || (landuse && std::strcmp(landuse, "basin") == 0)) {
        code = CODE_AREA_WATER, area = true, maxLevel = 5;
    } else if ((leisure && (std::strcmp(leisure, "park") == 0 || std::strcmp(leisure, "garden") == 0)) ||
               (landuse && (std::strcmp(landuse, "grass") == 0 || std::strcmp(landuse, "forest") == 0 ||
                            std::strcmp(landuse, "recreation_ground") == 0)) ||
               (natural && std::strcmp(natural, "wood") == 0)) {
        code = CODE_AREA_PARK, area = true, maxLevel = 3;
    } else if (landuse && (std::strcmp(landuse, "residential") == 0 || std::strcmp(landuse, "commercial") == 0 ||
                           std::strcmp(landuse, "industrial") == 0 || std::strcmp(landuse, "retail") == 0)) {
        code = CODE_AREA_BUILTUP, area = true, maxLevel = 4;
    } else if (railway && (std::strcmp(railway, "rail") == 0 || std::strcmp(railway, "light_rail") == 0 ||
                           std::strcmp(railway, "subway") == 0 || std::strcmp(railway, "tram") == 0 ||
                           std::strcmp(railway, "narrow_gauge") == 0)) {
        code = CODE_LINE_RAIL, maxLevel = 4;
    } else if (waterway && (std::strcmp(waterway, "river") == 0 || std::strcmp(waterway, "stream") == 0 ||
                            std::strcmp(waterway, "canal") == 0)) {
        code = CODE_LINE_RIVER, maxLevel = 3;
    } else if (natural && std::strcmp(natural, "coastline") == 0) {
        code = CODE_LINE_COAST, maxLevel = 5;
    }
    *codeOut = code, *areaOut = area, *maxLevelOut = maxLevel;
}

// Pass 2: nodes and ways, with locations.
struct GeometryPass : osmium::handler::Handler {
    MapcModel* model;
    std::unordered_map<int64_t, uint32_t> roadNode;   // OSM node id -> model node index
    std::unordered_map<int64_t, uint8_t> nodeKind;    // OSM node id -> node kind (tolls, interchanges)
    std::unordered_map<int64_t, TransitNode> transit;
    uint64_t missingNodes = 0;
    uint64_t missingWays = 0;

    void node(const osmium::Node& n)
    {
        const osmium::TagList& t = n.tags();
        if (t.empty() || !n.location().valid()) return;
        MapcPoint p{ToUnits(n.location().lon()), ToUnits(n.location().lat())};
        if (TagIs(t, "highway", "motorway_junction")) nodeKind[n.id()] = MDB_NODE_KIND_INTERCHANGE;
        else if (TagIs(t, "barrier", "toll_booth") || TagIs(t, "highway", "toll_gantry")) nodeKind[n.id()] = MDB_NODE_KIND_TOLL;
        const char* name = t.get_value_by_key("name");
        int16_t tk = TransitKind(t);
        if (tk) transit[n.id()] = TransitNode{p, tk, qdx_tools_Utf8ToUtf16(name ? name : ""), tk == 2 && IsLightRailStop(t)};
        if (!name || !*name) return;
        uint32_t code = 0;
        uint8_t maxLevel = 1;
        const char* place = t.get_value_by_key("place");
        if (place) {
            PlaceRank(place, &code, &maxLevel);
        } else if (TagIs(t, "railway", "station")) {
            code = CODE_POINT_STATION;
            maxLevel = 2;
        } else if (t.has_key("tourism") || t.has_key("amenity") || t.has_key("historic")) {
            code = CODE_POINT_SIGHT;
        }
        if (code) model->points.push_back(MapcNamedPoint{code, maxLevel, p, qdx_tools_Utf8ToUtf16(name)});
    }

    bool WayPoints(const osmium::Way& w, std::vector<MapcPoint>* pts)
    {
        for (const osmium::NodeRef& nr : w.nodes()) {
            if (!nr.location().valid()) {
                missingNodes++;
                return false;
            }
            pts->push_back(MapcPoint{ToUnits(nr.location().lon()), ToUnits(nr.location().lat())});
        }
        return pts->size() >= 2;
    }

    void Road(const osmium::Way& w, const HighwayClass& hc)
    {
        const osmium::TagList& t = w.tags();
        MapcRoad r{};
        r.osmId = w.id();
        r.roadClass = hc.roadClass;
        r.classK = hc.classK;
        r.special = hc.special;
        r.speed = hc.speed;
        r.linkKind = TagIs(t, "junction", "roundabout") ? 2 : hc.linkKind;
        r.toll = TagIs(t, "toll", "yes") ? 1 : 0;
        r.wayKind = WayKind(t);
        const char* ow = t.get_value_by_key("oneway");
        if (ow && (std::strcmp(ow, "yes") == 0 || std::strcmp(ow, "true") == 0 || std::strcmp(ow, "1") == 0))
            r.oneway = MDB_ONEWAY_FORWARD;
        else if (ow && std::strcmp(ow, "-1") == 0)
            r.oneway = MDB_ONEWAY_BACKWARD;
        else if (r.linkKind == 2 || (hc.classK == 66 || (hc.classK == 62 && hc.roadClass == MDB_CLASS_MOTORWAY)))
            r.oneway = (ow && std::strcmp(ow, "no") == 0) ? MDB_ONEWAY_BOTH : MDB_ONEWAY_FORWARD;
        if (hc.special || !CarsMayDrive(t)) r.oneway = MDB_ONEWAY_CLOSED;
        const char* ms = t.get_value_by_key("maxspeed");
        if (ms) {
            long v = std::strtol(ms, nullptr, 10);
            if (v > 0 && v < 250) r.speed = (uint8_t)v;
        }
        const char* name = t.get_value_by_key("name");
        if (!name) name = t.get_value_by_key("ref");
        if (name) r.name = qdx_tools_Utf8ToUtf16(name);
        int64_t prev = 0;
        for (const osmium::NodeRef& nr : w.nodes()) {
            if (!nr.location().valid()) {
                missingNodes++;
                continue;
            }
            if (nr.ref() == prev) continue;  // a repeated node adds no segment
            prev = nr.ref();
            auto it = roadNode.find(nr.ref());
            uint32_t idx;
            if (it == roadNode.end()) {
                idx = (uint32_t)model->nodes.size();
                model->nodes.push_back(MapcPoint{ToUnits(nr.location().lon()), ToUnits(nr.location().lat())});
                model->nodeOsmIds.push_back(nr.ref());
                auto kind = nodeKind.find(nr.ref());
                if (kind != nodeKind.end()) {
                    model->nodeKinds.resize(model->nodes.size(), 0);
                    model->nodeKinds[idx] = kind->second;
                }
                roadNode.emplace(nr.ref(), idx);
            } else {
                idx = it->second;
            }
            r.nodes.push_back(idx);
        }
        if (r.nodes.size() < 2) return;
        model->roads.push_back(std::move(r));
    }

    void way(const osmium::Way& w)
    {
        const osmium::TagList& t = w.tags();
        const HighwayClass* hc = FindHighway(t.get_value_by_key("highway"));
        if (hc && !TagIs(t, "area", "yes")) {
            Road(w, *hc);
            return;
        }
        uint32_t code = 0;
        bool area = false;
        uint8_t maxLevel = 3;
        ClassifyFeature(t, &code, &area, &maxLevel);
        if (!code) return;
        std::vector<MapcPoint> pts;
        if (!WayPoints(w, &pts)) {
            missingWays++;
            return;
        }
        if (area && (pts.size() < 4 || pts.front().x != pts.back().x || pts.front().y != pts.back().y)) return;
        if (area) pts.pop_back();  // rings are stored open
        model->shapes.push_back(MapcShape{code, area, 1, maxLevel, std::move(pts)});
    }
};

// Areas of multipolygon relations, assembled by libosmium: each outer ring becomes one
// area (inner rings are not cut out; the display fills the outer outline).
struct AreaSink {
    MapcModel* model;
    void Take(const osmium::Area& a)
    {
        if (a.from_way()) return;  // closed ways are read as ways
        uint32_t code;
        bool area;
        uint8_t maxLevel;
        ClassifyFeature(a.tags(), &code, &area, &maxLevel);
        if (!code || !area) return;
        for (const osmium::OuterRing& ring : a.outer_rings()) {
            std::vector<MapcPoint> pts;
            for (const osmium::NodeRef& nr : ring) {
                if (!nr.location().valid()) {
                    pts.clear();
                    break;
                }
                pts.push_back(MapcPoint{ToUnits(nr.location().lon()), ToUnits(nr.location().lat())});
            }
            if (pts.size() < 4) continue;
            pts.pop_back();
            model->shapes.push_back(MapcShape{code, true, 1, maxLevel, std::move(pts)});
        }
    }
};

bool IsRailKind(int16_t k) { return k == 2; }

void BuildStops(const std::vector<std::pair<std::u16string, std::vector<int64_t>>>& areas,
                const std::unordered_map<int64_t, TransitNode>& transit, MapcModel* model)
{
    std::set<int64_t> used;
    for (const auto& a : areas) {
        MapcStop s{};
        s.kind = 1;
        bool havePos = false;
        for (int64_t id : a.second) {
            auto it = transit.find(id);
            if (it == transit.end()) continue;
            used.insert(id);
            if (!havePos) s.p = it->second.p, havePos = true;
            if (IsRailKind(it->second.kind)) s.kind = 2;
            if (it->second.lightRail) s.lightRail = true;
            if (s.members.size() < 16) s.members.push_back(it->second.p);
            if (s.name.empty()) s.name = it->second.name;
        }
        if (!havePos) {
            model->warnings.push_back("stop area without any stop node in the extract; left out");
            continue;
        }
        if (!a.first.empty()) s.name = a.first;
        model->stops.push_back(std::move(s));
    }
    // Lone stops, in id order so that the output does not depend on hashing.
    std::map<int64_t, const TransitNode*> lone;
    for (const auto& kv : transit)
        if (!used.count(kv.first)) lone[kv.first] = &kv.second;
    for (const auto& kv : lone) {
        const TransitNode& n = *kv.second;
        model->stops.push_back(MapcStop{n.kind, n.p, n.name, {n.p}, n.lightRail});
    }
    // A stop without a name cannot be found by name and would list as the bare word of its kind.
    size_t before = model->stops.size();
    std::erase_if(model->stops, [](const MapcStop& s) { return s.name.empty(); });
    if (size_t unnamed = before - model->stops.size())
        model->warnings.push_back(std::to_string(unnamed) + " transit stops without a name; left out");
}

}  // namespace

int qdx_mapc_ReadOsm(const std::string& path, MapcModel* model, std::string* error)
{
    std::set<int64_t> wantedNodes;
    std::vector<std::pair<std::u16string, std::vector<int64_t>>> stopAreas;
    try {
        {
            osmium::io::Reader reader{path, osmium::osm_entity_bits::relation};
            RelationPass pass;
            pass.model = model;
            pass.wantedNodes = &wantedNodes;
            pass.stopAreas = &stopAreas;
            osmium::apply(reader, pass);
            reader.close();
        }
        osmium::area::Assembler::config_type config;
        config.create_way_polygons = false;
        osmium::TagsFilter wanted{false};
        for (const char* k : {"natural", "landuse", "leisure", "waterway"}) wanted.add_rule(true, osmium::TagMatcher{k});
        osmium::area::MultipolygonManager<osmium::area::Assembler> areas{config, wanted};
        osmium::relations::read_relations(osmium::io::File{path}, areas);
        AreaSink sink{model};
        using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
        Index index;
        osmium::handler::NodeLocationsForWays<Index> locations{index};
        locations.ignore_errors();
        GeometryPass geo;
        geo.model = model;
        osmium::io::Reader reader{path, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way};
        osmium::apply(reader, locations, geo, areas.handler([&sink](osmium::memory::Buffer&& buffer) {
                          for (const osmium::Area& a : buffer.select<osmium::Area>()) sink.Take(a);
                      }));
        reader.close();
        if (geo.missingNodes)
            model->warnings.push_back(std::to_string(geo.missingNodes) +
                                      " way nodes are missing from the extract; their ways were shortened or left out");
        BuildStops(stopAreas, geo.transit, model);
    } catch (const std::exception& e) {
        *error = "cannot read " + path + ": " + e.what();
        return 1;
    }
    // Restrictions must name roads and a node of the extract.
    std::set<int64_t> roadIds;
    for (const MapcRoad& r : model->roads) roadIds.insert(r.osmId);
    std::vector<MapcRestriction> kept;
    for (const MapcRestriction& r : model->restrictions) {
        if (!roadIds.count(r.fromWay) || !roadIds.count(r.toWay)) {
            model->warnings.push_back("restriction " + std::to_string(r.osmId) +
                                      " points at a way that is not a road of the extract; left out");
            continue;
        }
        kept.push_back(r);
    }
    model->restrictions.swap(kept);
    if (model->roads.empty()) {
        *error = path + ": the extract holds no roads";
        return 2;
    }
    return 0;
}

double qdx_mapc_DistanceM(MapcPoint a, MapcPoint b)
{
    // Equirectangular at the mean latitude: exact enough for the short segments of a road.
    const double kRad = 3.14159265359 / (180.0 * 3600000.0);
    double lat = (a.y + b.y) * 0.5 * kRad;
    double dx = (double)(b.x - a.x) * kRad * std::cos(lat);
    double dy = (double)(b.y - a.y) * kRad;
    return 6371000.0 * std::sqrt(dx * dx + dy * dy);
}

int qdx_mapc_BearingDeg(MapcPoint a, MapcPoint b)
{
    const double kRad = 3.14159265359 / (180.0 * 3600000.0);
    double lat = (a.y + b.y) * 0.5 * kRad;
    double dx = (double)(b.x - a.x) * std::cos(lat);
    double dy = (double)(b.y - a.y);
    if (dx == 0 && dy == 0) return 0;
    int d = (int)std::lround(std::atan2(dx, dy) * 180.0 / 3.14159265359);
    return (d % 360 + 360) % 360;
}
