// Road shape geometry and the turn classes guidance builds its maneuvers from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guidance/gd.h"

TEST(GdGeometry, TurnClassesAtTheirBounds)
{
    // The pairs sit on both sides of each bound: 10 is still class 0 and 11 already class 6. The
    // classes mirror around 180, so 11 to 45 gives 6 and 315 to 349 gives 1. 350 to 360 is class 0
    // again, and an angle outside the circle, such as 361 or -1, gives 7.
    struct Case {
        int32_t angle, expected;
    } const cases[] = {{10, 0},  {11, 6},  {45, 6},  {46, 5},  {155, 5}, {156, 4}, {180, 4}, {181, 3},
                       {204, 3}, {205, 2}, {314, 2}, {315, 1}, {349, 1}, {350, 0}, {360, 0}, {361, 7}, {-1, 7}};
    for (const Case& c : cases) EXPECT_EQ(qdx_gd_TurnClass(c.angle), c.expected) << c.angle;
}

TEST(GdGeometry, HeadingsAreClockwiseFromNorth)
{
    // The arguments are the x and y differences, with y growing northwards. A zero difference has
    // no direction and gives 0, the same as due north.
    EXPECT_EQ(qdx_gd_HeadingOf(0, 100), 0);
    EXPECT_EQ(qdx_gd_HeadingOf(100, 0), 90);
    EXPECT_EQ(qdx_gd_HeadingOf(0, -100), 180);
    EXPECT_EQ(qdx_gd_HeadingOf(-100, 0), 270);
    EXPECT_EQ(qdx_gd_HeadingOf(0, 0), 0);
}

TEST(GdGeometry, SimplificationDropsStraightPointsAndKeepsCorners)
{
    std::vector<GdPoint> line;
    for (int i = 0; i < 50; i++) line.push_back(GdPoint{i * 1000, 0});
    int32_t n = (int32_t)line.size();
    // The indexes name the first and last point, both included. The points kept are moved to the
    // front and n becomes their number. The vector keeps its size of 50, so only the first n
    // entries count afterwards.
    qdx_gd_SimplifyPolyline(200.0, 0, n - 1, line.data(), &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(line[1].x, 49000);

    // The corner (2000, 0) lies about 1414 units off the straight line between the ends, while the
    // other two inner points lie on the legs and can go.
    std::vector<GdPoint> ell = {{0, 0}, {1000, 0}, {2000, 0}, {2000, 1000}, {2000, 2000}};
    n = (int32_t)ell.size();
    qdx_gd_SimplifyPolyline(200.0, 0, n - 1, ell.data(), &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(ell[1].x, 2000);
    EXPECT_EQ(ell[1].y, 0);
}

TEST(GdGeometry, TailSegmentIsTheLongestWithinTheLengthOfTheChosenEnd)
{
    // A 1-unit stub at each end, as maps have at junctions, then long segments.
    std::vector<GdPoint> s = {{0, 0}, {0, 1}, {0, 2001}, {3000, 2001}, {3000, 2002}};
    int32_t x1, y1, x2, y2;
    // The result is the index of the segment: 0 is the stub, 1 the 2000 units north, 2 the 3000
    // units east and 3 the last stub.
    EXPECT_EQ(qdx_gd_LocateTailSegment(1500, s.data(), 5, 0, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(qdx_gd_HeadingOf(x2 - x1, y2 - y1), 0) << "leaving the start northwards, not the stub";
    // With 1 as the side argument the length is measured back from the last point, and the two
    // points come out in that direction too. An eastward segment therefore reads as 270, not 90.
    EXPECT_EQ(qdx_gd_LocateTailSegment(1500, s.data(), 5, 1, &x1, &y1, &x2, &y2), 2);
    EXPECT_EQ(qdx_gd_HeadingOf(x2 - x1, y2 - y1), 270) << "from the end into the road: westwards";
    // A length shorter than the last segment gives that segment itself.
    EXPECT_EQ(qdx_gd_LocateTailSegment(0.5, s.data(), 5, 1, &x1, &y1, &x2, &y2), 3);
    EXPECT_EQ(qdx_gd_LocateTailSegment(10, s.data(), 1, 1, &x1, &y1, &x2, &y2), -1) << "one point has no segment";
}

TEST(GdGeometry, PolylineLengthRoundsUpFromNinetyNineHundredths)
{
    // About 0.0309 m per unit of latitude: 324 units north are 10.02 m.
    std::vector<GdPoint> s = {{0, 0}, {0, 324}};
    EXPECT_EQ(qdx_gd_PolylineLength(2, s.data(), 0, 0), 0);
    // An end index of -1 stands for the last point, whereas 0 to 0 above spans nothing.
    int32_t m = qdx_gd_PolylineLength(2, s.data(), 0, -1);
    EXPECT_GE(m, 10);
    EXPECT_LE(m, 11);
}

TEST(GdGeometry, ForkTestTellsOppositeBranchesApart)
{
    EXPECT_EQ(qdx_gd_IsSharpOrOpposite(90, 0), 1);    // a turn, not near straight
    EXPECT_EQ(qdx_gd_IsSharpOrOpposite(10, 180), 0);  // the other branch points back
    EXPECT_EQ(qdx_gd_IsSharpOrOpposite(10, 30), 1);   // both ahead: a fork
    // 350 is ten degrees left of straight, so it is near straight just as 10 is.
    EXPECT_EQ(qdx_gd_IsSharpOrOpposite(350, 170), 0);
}

TEST(GdGeometry, SpeedClasses)
{
    EXPECT_EQ(qdx_gd_LinkSpeedClass(0, false), 1);
    EXPECT_EQ(qdx_gd_LinkSpeedClass(79, false), 1);
    EXPECT_EQ(qdx_gd_LinkSpeedClass(80, false), 2);
    EXPECT_EQ(qdx_gd_LinkSpeedClass(99, false), 2);
    EXPECT_EQ(qdx_gd_LinkSpeedClass(100, false), 3);
    // The flag alone gives class 3, whatever the speed: 30 would otherwise be class 1.
    EXPECT_EQ(qdx_gd_LinkSpeedClass(30, true), 3);
}

TEST(GdNames, NamesAreCutIntoMainPartsAndTail)
{
    // Reads up to the zero, so the main name, the parts and the tail must each end in one.
    auto text = [](const uint16_t* t) { return std::u16string(reinterpret_cast<const char16_t*>(t)); };
    // In the first name the text before the bracket is the main name, the comma splits the bracket
    // into two parts, and the tail runs from the semicolon to the star. The last name shows that
    // the star may be missing and that an empty bracket gives no part.
    const struct {
        std::u16string name;
        std::u16string main;
        std::vector<std::u16string> parts;
        std::u16string tail;
    } cases[] = {
        {u"深南大道(东段,西段);福田*", u"深南大道", {u"东段", u"西段"}, u"福田"},
        {u"Avenue du Port", u"Avenue du Port", {}, u""},
        {u"(Quai Antoine 1er)", u"", {u"Quai Antoine 1er"}, u""},
        {u"A(1,2,3,4,5,6,7)", u"A", {u"1", u"2", u"3", u"4", u"5"}, u""},  // five parts at most
        {u"Boulevard Albert Premier Nord", u"Boulevard Albert Pr", {}, u""},  // 19 characters
        {u"B;no star", u"B;no star", {}, u""},                              // a tail only after a bracket
        {u"C();T", u"C", {}, u"T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        NameParts p;
        // The length passed counts the terminating zero as well.
        ASSERT_EQ(qdx_gd_CutNameAtSeparator(reinterpret_cast<const uint16_t*>(c.name.c_str()),
                                            (int32_t)c.name.size() + 1, &p),
                  0);
        EXPECT_TRUE(text(p.main) == c.main);
        // A wrong count ends the test here, before the loop reads parts that were not filled.
        ASSERT_EQ(p.count, (int16_t)c.parts.size());
        for (size_t i = 0; i < c.parts.size(); i++) EXPECT_TRUE(text(p.parts[i]) == c.parts[i]) << i;
        EXPECT_TRUE(text(p.tail) == c.tail);
    }
    NameParts p;
    const uint16_t empty[1] = {0};
    EXPECT_EQ(qdx_gd_CutNameAtSeparator(empty, 1, &p), -1);
    EXPECT_EQ(qdx_gd_CutNameAtSeparator(nullptr, 5, &p), -1);
    // A name field without its zero is read only as far as its length.
    const uint16_t field[4] = {u'X', u'(', u'Y', u'Z'};
    // The bracket is never closed, so its one part runs to the end of the field.
    ASSERT_EQ(qdx_gd_CutNameAtSeparator(field, 4, &p), 0);
    EXPECT_TRUE(text(p.main) == u"X");
    ASSERT_EQ(p.count, 1);
    EXPECT_TRUE(text(p.parts[0]) == u"YZ");
}
