// The road-choice list on the fixture where Rue Side runs 28 m beside Boulevard Main: who is
// offered (the current road first, one entry per road), when nothing is offered, the limits
// put back after an offer, and the driver's answer.
#include <gtest/gtest.h>

#include <string>

#include "tests/positioning/loc_fixture.h"

using namespace loctest;

namespace {

std::u16string NameOf(const RoadCandidate& c) { return std::u16string(reinterpret_cast<const char16_t*>(c.name)); }

// Drives east along the boulevard from n1 to just before n2 (180 units short of it), where
// both links of Rue Side lie within the list's 1000 units.
void DriveBesideTheSideStreet(Matcher& mt)
{
    std::vector<GeoPoint> line = {At(N1), GeoPoint{At(N2).x - 180, At(N2).y}};
    for (const GpsFix& f : Drive(line, 12.0, 10 * 3600)) qdx_loc_MatchStep(mt.m.get(), &f);
}

}  // namespace

TEST(LocRoadChoice, TheCurrentRoadComesFirstAndEachNearbyRoadOnce)
{
    Matcher mt(Roads().store);
    DriveBesideTheSideStreet(mt);
    ASSERT_EQ(mt->state, MATCH_ON_LINK);
    ASSERT_GT(mt->commitsWithoutJunction, 2);
    EXPECT_NE(mt.position.flags & LOC_POS_UNCERTAIN, 0u) << "off the route for a while: the screen may ask";
    int16_t tolerance = mt->p.headingTolerance, distance = mt->p.candidateDistance;

    RoadChoiceList list;
    ASSERT_EQ(qdx_loc_OfferRoadChoices(mt.m.get(), &list), 2);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(NameOf(list.items[0]), u"Boulevard Main");
    EXPECT_EQ(list.items[0].link, mt->current.link) << "the current link, not the boulevard's next one";
    EXPECT_EQ(list.items[0].position, 0);
    EXPECT_EQ(NameOf(list.items[1]), u"Rue Side") << "both of its links, as one road";
    EXPECT_EQ(list.items[1].position, 1);
    EXPECT_EQ(list.items[1].roadClass, 0) << "a named road";
    EXPECT_EQ(mt->choices[1].distance, 900.0) << "the nearer of Rue Side's two links";
    EXPECT_EQ(mt->p.headingTolerance, tolerance) << "the limits are put back";
    EXPECT_EQ(mt->p.candidateDistance, distance);

    // The driver says he is on Rue Side: the published position moves onto it, the radii
    // widen by half for the next search, matching itself is unchanged.
    int32_t state = mt->state;
    ASSERT_EQ(qdx_loc_ApplyRoadAnswer(mt.m.get(), 1, &list.items[1]), 1);
    EXPECT_EQ(mt.position.y, At(N5).y);
    EXPECT_EQ(mt.position.link, (uint16_t)list.items[1].link);
    EXPECT_EQ(mt.position.tile, list.items[1].tile);
    EXPECT_EQ(mt->p.searchRadius, 3750);
    EXPECT_EQ(mt->p.candidateDistance, 3000);
    EXPECT_EQ(mt->p.routeDistance, 525);
    EXPECT_EQ(mt->radiusWidenedOnce, 1);
    EXPECT_EQ(mt->state, state);
    ASSERT_EQ(qdx_loc_ApplyRoadAnswer(mt.m.get(), 1, &list.items[0]), 1);
    EXPECT_EQ(mt->p.searchRadius, 3750) << "widened once only";
    EXPECT_EQ(qdx_loc_ApplyRoadAnswer(mt.m.get(), 1, nullptr), 0);
    ASSERT_EQ(qdx_loc_ApplyRoadAnswer(mt.m.get(), 0, nullptr), 1);
    EXPECT_EQ(mt->p.searchRadius, 2500);
    EXPECT_EQ(mt->p.candidateDistance, 2000);
    EXPECT_EQ(mt->p.routeDistance2, 500);
}

TEST(LocRoadChoice, NothingIsOfferedOutsideALinkOrSoonAfterAJunction)
{
    Matcher mt(Roads().store);
    RoadChoiceList list;
    EXPECT_EQ(qdx_loc_OfferRoadChoices(mt.m.get(), &list), 0) << "still searching";
    DriveBesideTheSideStreet(mt);
    int16_t tolerance = mt->p.headingTolerance;
    mt->commitsWithoutJunction = 2;
    EXPECT_EQ(qdx_loc_OfferRoadChoices(mt.m.get(), &list), 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(mt->p.headingTolerance, tolerance) << "put back also without a list";
    mt->commitsWithoutJunction = 3;
    mt->relation = ROUTE_REL_NONE;
    EXPECT_EQ(qdx_loc_OfferRoadChoices(mt.m.get(), &list), 0) << "no road matched";
}
