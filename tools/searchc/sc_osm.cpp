// The search data of an OpenStreetMap extract, through libosmium: named points of interest
// (nodes, and closed ways at the mean of their nodes) classed by the category table's
// tags, warning points (speed cameras, traffic signals, level crossings), named roads with
// the named roads that cross them (ways of another name sharing a node), and the
// administrative boundaries as districts.
//
// District codes for an extract follow the six-digit scheme: the extract is one province,
// number 99 (990000, named after its largest boundary); the boundaries of the next level
// down become its cities (990100, 990200 ... in name order) and those below them its
// counties. An object takes the code of the deepest boundary that contains it. Names are
// the Chinese name (name:zh) where the extract has one, else the plain name.
#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm.hpp>
#include <osmium/relations/relations_manager.hpp>
#include <osmium/tags/tags_filter.hpp>
#include <osmium/visitor.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "mapdata/geo.h"
#include "tools/searchc/searchc.h"

namespace {

const int32_t kProvince = 990000;

int32_t toUnits(double deg) { return (int32_t)std::lround(deg * 3600000.0); }

std::u16string nameOf(const osmium::TagList& t)
{
    const char* zh = t.get_value_by_key("name:zh");
    const char* n = zh ? zh : t.get_value_by_key("name");
    return n ? qdx_sc_Utf16(n) : std::u16string();
}

const char* kCarRoads[] = {"motorway", "trunk", "primary", "secondary", "tertiary", "unclassified", "residential",
                           "living_street", "motorway_link", "trunk_link", "primary_link", "secondary_link",
                           "tertiary_link", "service", "pedestrian"};

bool isNamedRoad(const osmium::TagList& t)
{
    const char* h = t.get_value_by_key("highway");
    if (!h || !t.get_value_by_key("name")) return false;
    for (const char* r : kCarRoads)
        if (std::strcmp(h, r) == 0) return true;
    return false;
}

struct Boundary {
    int level;
    std::u16string name;
    std::vector<std::vector<ScPoint>> rings;
    int32_t code = 0;
};

struct Reader : osmium::handler::Handler {
    ScData* data;
    std::map<int64_t, ScPoint> roadNodes;                     // nodes of named roads
    std::map<std::u16string, std::vector<std::vector<int64_t>>> roads;  // name -> its ways' nodes

    void addPoi(const osmium::TagList& t, ScPoint p)
    {
        std::vector<std::pair<std::string, std::string>> tags;
        for (const osmium::Tag& tag : t) tags.push_back({tag.key(), tag.value()});
        int32_t code = qdx_sc_CategoryOfTags(tags);
        std::u16string name = nameOf(t);
        if (!code || name.empty()) return;
        ScPoi poi{};
        poi.category = code;
        poi.p = p;
        poi.name = name;
        if (const char* phone = t.get_value_by_key("phone")) poi.phone = qdx_sc_Utf16(phone);
        const char* street = t.get_value_by_key("addr:street");
        const char* number = t.get_value_by_key("addr:housenumber");
        if (street) poi.address = qdx_sc_Utf16(std::string(number ? number : "") + (number ? " " : "") + street);
        data->pois.push_back(poi);
    }

    void node(const osmium::Node& n)
    {
        if (!n.location().valid()) return;
        ScPoint p{toUnits(n.location().lon()), toUnits(n.location().lat())};
        const osmium::TagList& t = n.tags();
        const char* h = t.get_value_by_key("highway");
        const char* rail = t.get_value_by_key("railway");
        uint32_t kind = h && !std::strcmp(h, "speed_camera")       ? 1
                        : h && !std::strcmp(h, "traffic_signals") ? 2
                        : rail && !std::strcmp(rail, "level_crossing") ? 3
                                                                       : 0;
        if (kind) {
            ScWarning w{};
            w.kind = kind;
            w.p = p;
            // The first attribute is the direction the point faces (degrees clockwise from
            // north, -1 any), the second the speed limit in km/h: what the warning scan and
            // the warning prompts read.
            const char* dir = t.get_value_by_key("direction");
            w.attribute1 = dir && *dir >= '0' && *dir <= '9' ? (int16_t)(std::atoi(dir) % 360) : (int16_t)-1;
            if (const char* max = t.get_value_by_key("maxspeed")) w.attribute2 = (int16_t)std::atoi(max);
            w.name = nameOf(t);
            data->warnings.push_back(w);
        }
        if (!t.empty()) addPoi(t, p);
    }

    void way(const osmium::Way& w)
    {
        const osmium::TagList& t = w.tags();
        if (isNamedRoad(t)) {
            std::vector<int64_t> ids;
            for (const osmium::NodeRef& nr : w.nodes()) {
                if (!nr.location().valid()) continue;
                roadNodes[nr.ref()] = {toUnits(nr.location().lon()), toUnits(nr.location().lat())};
                ids.push_back(nr.ref());
            }
            if (ids.size() >= 2) roads[nameOf(t)].push_back(ids);
            return;
        }
        if (!w.is_closed() || w.nodes().size() < 4) return;
        int64_t sx = 0, sy = 0, n = 0;
        for (const osmium::NodeRef& nr : w.nodes()) {
            if (!nr.location().valid()) return;
            if (n > 0 && &nr == &w.nodes().back()) break;
            sx += toUnits(nr.location().lon());
            sy += toUnits(nr.location().lat());
            n++;
        }
        if (n) addPoi(t, {(int32_t)(sx / n), (int32_t)(sy / n)});
    }
};

struct BoundarySink {
    std::vector<Boundary>* out;
    void Take(const osmium::Area& a)
    {
        const char* level = a.tags().get_value_by_key("admin_level");
        if (!level) return;
        Boundary b;
        b.level = std::atoi(level);
        b.name = nameOf(a.tags());
        // The largest outer ring and its holes.
        const osmium::OuterRing* best = nullptr;
        size_t most = 0;
        for (const osmium::OuterRing& ring : a.outer_rings())
            if (ring.size() > most) {
                most = ring.size();
                best = &ring;
            }
        if (!best || b.name.empty()) return;
        auto take = [](const osmium::NodeRefList& ring) {
            std::vector<ScPoint> pts;
            for (const osmium::NodeRef& nr : ring)
                if (nr.location().valid()) pts.push_back({toUnits(nr.location().lon()), toUnits(nr.location().lat())});
            return pts;
        };
        b.rings.push_back(take(*best));
        for (const osmium::InnerRing& inner : a.inner_rings(*best))
            if (b.rings.size() < 16) b.rings.push_back(take(inner));
        out->push_back(std::move(b));
    }
};

bool inside(const Boundary& b, ScPoint p)
{
    std::vector<GeoPoint> ring;
    for (const ScPoint& q : b.rings[0]) ring.push_back({q.x, q.y});
    if (!qdx_geo_PointInPolygon(p.x, p.y, (int32_t)ring.size(), ring.data())) return false;
    for (size_t r = 1; r < b.rings.size(); r++) {
        std::vector<GeoPoint> hole;
        for (const ScPoint& q : b.rings[r]) hole.push_back({q.x, q.y});
        if (hole.size() > 3 && qdx_geo_PointInPolygon(p.x, p.y, (int32_t)hole.size(), hole.data())) return false;
    }
    return true;
}

ScPoint centreOf(const std::vector<ScPoint>& pts)
{
    int64_t sx = 0, sy = 0;
    for (const ScPoint& p : pts) {
        sx += p.x;
        sy += p.y;
    }
    return pts.empty() ? ScPoint{-1, -1} : ScPoint{(int32_t)(sx / (int64_t)pts.size()), (int32_t)(sy / (int64_t)pts.size())};
}

}  // namespace

int qdx_sc_ReadOsm(const std::string& path, ScData* data, std::vector<std::string>* notes, std::string* error)
{
    *data = ScData{};
    data->categories = qdx_sc_CategoryTable();
    std::vector<Boundary> boundaries;
    Reader reader;
    reader.data = data;
    try {
        osmium::area::Assembler::config_type config;
        config.create_way_polygons = false;
        osmium::TagsFilter wanted{false};
        wanted.add_rule(true, osmium::TagMatcher{"boundary", "administrative"});
        osmium::area::MultipolygonManager<osmium::area::Assembler> areas{config, wanted};
        osmium::relations::read_relations(osmium::io::File{path}, areas);
        BoundarySink sink{&boundaries};
        using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
        Index index;
        osmium::handler::NodeLocationsForWays<Index> locations{index};
        locations.ignore_errors();
        osmium::io::Reader in{path, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way};
        osmium::apply(in, locations, reader, areas.handler([&sink](osmium::memory::Buffer&& buffer) {
                          for (const osmium::Area& a : buffer.select<osmium::Area>()) sink.Take(a);
                      }));
        in.close();
    } catch (const std::exception& e) {
        *error = "cannot read " + path + ": " + e.what();
        return 1;
    }

    // Districts: the lowest admin level is the province, the next two its cities and counties.
    std::set<int> levels;
    for (const Boundary& b : boundaries) levels.insert(b.level);
    std::vector<int> order(levels.begin(), levels.end());
    ScCode root{10000, 0, 0, u"全国", "", {-1, -1}, 0, 0, {}};
    data->districts.push_back(root);
    std::u16string provinceName = u"OSM";
    std::vector<ScPoint> all;
    for (const Boundary& b : boundaries)
        if (!order.empty() && b.level == order[0]) {
            provinceName = b.name;
            all = b.rings[0];
        }
    ScCode province{kProvince, 10000, 1, provinceName, "", centreOf(all), 0, 0, {}};
    std::vector<Boundary*> cities, counties;
    for (Boundary& b : boundaries) {
        if (order.size() > 1 && b.level == order[1]) cities.push_back(&b);
        if (order.size() > 2 && b.level == order[2]) counties.push_back(&b);
    }
    auto byName = [](const Boundary* a, const Boundary* b) { return a->name < b->name; };
    std::sort(cities.begin(), cities.end(), byName);
    std::sort(counties.begin(), counties.end(), byName);
    if (cities.size() > 99) cities.resize(99);
    data->districts.push_back(province);
    for (size_t i = 0; i < cities.size(); i++) {
        cities[i]->code = kProvince + (int32_t)(i + 1) * 100;
        data->districts.push_back({cities[i]->code, kProvince, 2, cities[i]->name, "", centreOf(cities[i]->rings[0]), 0,
                                   0, cities[i]->rings});
    }
    std::map<int32_t, int32_t> perCity;
    for (Boundary* c : counties) {
        ScPoint centre = centreOf(c->rings[0]);
        int32_t city = 0;
        for (Boundary* ct : cities)
            if (inside(*ct, centre)) city = ct->code;
        if (!city || perCity[city] >= 99) continue;
        c->code = city + ++perCity[city];
        data->districts.push_back({c->code, city, 3, c->name, "", centre, 0, 0, c->rings});
    }
    auto districtAt = [&](ScPoint p) {
        for (Boundary* c : counties)
            if (c->code && inside(*c, p)) return c->code;
        for (Boundary* c : cities)
            if (c->code && inside(*c, p)) return c->code;
        return kProvince;
    };
    for (ScPoi& p : data->pois) p.district = districtAt(p.p);

    // Roads: the ways of one name in one district are one road (a way belongs to the
    // district of its middle node), so that the 人民路 of each town, and each town's part of
    // a road through several, is found in that town with its own crossings. A node a road
    // shares with a road of another name is a crossing (one per crossing road, at the first
    // node met).
    std::map<int64_t, std::set<std::u16string>> namesAtNode;
    for (const auto& [name, ways] : reader.roads)
        for (const auto& w : ways)
            for (int64_t id : w) namesAtNode[id].insert(name);
    for (const auto& [name, ways] : reader.roads) {
        std::map<int32_t, std::vector<const std::vector<int64_t>*>> byDistrict;
        for (const auto& w : ways) byDistrict[districtAt(reader.roadNodes[w[w.size() / 2]])].push_back(&w);
        for (const auto& [district, list] : byDistrict) {
            ScRoad r{};
            r.name = name;
            const std::vector<int64_t>& first = *list[0];
            r.p = reader.roadNodes[first[first.size() / 2]];
            r.district = district;
            std::set<std::u16string> seen;
            for (const std::vector<int64_t>* w : list)
                for (int64_t id : *w)
                    for (const std::u16string& other : namesAtNode[id]) {
                        if (other == name || !seen.insert(other).second) continue;
                        ScCrossing c{};
                        c.p = reader.roadNodes[id];
                        c.name = other;
                        r.crossings.push_back(c);
                    }
            data->roads.push_back(r);
        }
    }
    if (notes) {
        notes->push_back("search data: " + std::to_string(data->pois.size()) + " points of interest, " +
                         std::to_string(data->roads.size()) + " named roads, " + std::to_string(data->warnings.size()) +
                         " warning points, " + std::to_string(data->districts.size()) + " districts");
    }
    return 0;
}
