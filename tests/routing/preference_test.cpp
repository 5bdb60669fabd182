// Each route preference the route screens offer, planned on a map where it must matter
// (data/toll_choice.osm): three ways join the same two junctions, a short residential
// lane, a longer primary road and a still longer toll motorway. Recommended takes the
// primary road, highways first the motorway, shortest the lane, and least toll (row 4 with
// the flagged-link switch the screens set with it) leaves the toll motorway that row 4
// alone would take.
#include <gtest/gtest.h>

#include <string>

#include "mapdata/mdb_query.h"
#include "tests/routing/route_fixture.h"

using namespace rptest;

namespace {

// The names of the roads the route drives, in order, each once per run of links.
std::string RoadsDriven(MapDataStore* store, const PlannedRoute* r)
{
    std::string out, last;
    for (int32_t l = 0; l < r->legCount; l++)
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++) {
            const RoutePoint& pt = r->legs[l].points[i];
            uint16_t name[64] = {0};
            qdx_mdb_GetRoadName(store, pt.tile, pt.link, name, sizeof name);
            std::string ascii;
            for (int k = 0; k < 63 && name[k]; k++) ascii += (char)name[k];
            if (ascii == last) continue;
            out += (out.empty() ? "" : ", ") + ascii;
            last = ascii;
        }
    return out;
}

TEST(RoutePreference, EachPreferenceTakesItsWayBetweenTheSameJunctions)
{
    static const std::string compiled = [] {
        MapcStats st{};
        std::vector<std::string> warnings;
        std::string error;
        int rc = qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/tests/routing/data/toll_choice.osm", "toll_choice_map",
                                  &st, &warnings, &error);
        return rc == 0 ? std::string() : "mapc " + std::to_string(rc) + ": " + error;
    }();
    ASSERT_EQ(compiled, "");
    PlannerContext p;
    ASSERT_EQ(p.Open("toll_choice_map"), 0);
    const RoutePlacePoint from{Deg(7.3987585), Deg(43.7)}, to{Deg(7.4136565), Deg(43.7)};
    struct Case {
        const char* name;
        uint32_t preference;
        int32_t flaggedLinkSwitch;
        const char* roads;
    };
    const Case cases[] = {
        {"recommended", 1, 0, "Start Street, Hill Road, End Street"},
        {"highways first", 2, 0, "Start Street, Toll Motorway, End Street"},
        {"shortest", 8, 0, "Start Street, Short Lane, End Street"},
        {"least toll", 16, 1, "Start Street, Hill Road, End Street"},
        {"row 4 without the switch", 16, 0, "Start Street, Toll Motorway, End Street"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.request.flaggedLinkSwitch = c.flaggedLinkSwitch;
        ASSERT_EQ(p.Plan(from, {to}, c.preference), 0);
        EXPECT_EQ(RoadsDriven(p.store, qdx_rp_Route()), c.roads);
    }
}

}  // namespace
