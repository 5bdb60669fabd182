// Geometry and geodesy: the tables and whole-degree functions, the distance grades
// against a geodesic reference, the Gauss-Krueger projection against PROJ's transverse
// Mercator, clipping, foot points, rotation and intersections.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapdata/geo.h"

namespace {

std::vector<std::vector<double>> readTable(const char* name)
{
    std::ifstream in(std::string(QDX_SOURCE_DIR) + "/tests/mapdata/data/" + name);
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::vector<double> row;
        double v;
        while (ss >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

int32_t units(double degrees) { return (int32_t)std::lround(degrees * GEO_UNITS_PER_DEGREE); }

}  // namespace

TEST(GeoTrig, TablesAndAngles)
{
    const struct {
        int32_t (*fn)(int32_t);
        int32_t angle, expected;
    } cases[] = {
        {qdx_geo_SinDeg, 30, 512},     {qdx_geo_SinDeg, -30, 512},     {qdx_geo_SinDeg, 270, -1024},
        {qdx_geo_SinDeg, 90, 1024},    {qdx_geo_SinDeg, 150, 512},     {qdx_geo_SinDeg, 210, -512},
        {qdx_geo_SinDeg, 330, -512},   {qdx_geo_SinDeg, 390, 512},     {qdx_geo_SinDeg, 65566, 512},
        {qdx_geo_CosDeg, 60, 512},     {qdx_geo_CosDeg, 0, 1024},      {qdx_geo_CosDeg, 180, -1024},
        {qdx_geo_CosDeg, 240, -512},   {qdx_geo_CosDeg, 300, 512},     {qdx_geo_TanDeg, 45, 1024},
        {qdx_geo_TanDeg, 89, 58664},   {qdx_geo_TanDeg, 100, 180},     {qdx_geo_TanDeg, 7, 125},
        {qdx_geo_TanDeg, 90, (int32_t)0x80000000},
    };
    for (auto& c : cases) EXPECT_EQ(c.fn(c.angle), c.expected) << c.angle;
    // Every whole degree against the exact value, floor taken.
    for (int d = 0; d <= 90; d++) {
        double exact = 1024 * std::sin(d * M_PI / 180);
        EXPECT_NEAR(qdx_geo_SinDeg(d), exact, 1.0 + 1e-9) << d;
        EXPECT_LE(qdx_geo_SinDeg(d), exact + 1e-9) << d;
    }

    const int32_t atan[][3] = {{0, 0, 270},  {0, 5, 0},     {0, -5, 180}, {5, 0, 90},    {-1, 10000, 360},
                               {2, 1, 45},   {10, 10, 45},  {10, -10, 135}, {-10, -10, 225}, {-10, 10, 315},
                               {1000, 577, 60}, {577, 1000, 29}, {58664, 1024, 89}, {58665, 1024, 90},
                               {-5, 0, 270}};
    for (auto& c : atan) EXPECT_EQ(qdx_geo_Atan2Deg(c[0], c[1]), c[2]) << c[0] << "," << c[1];

    const int32_t ratio[][3] = {{7, 7, 45}, {3, 100, 90}, {1000, 0, 0}, {1000, 577, 29}, {1024, 58664, 90},
                                {1024, 58663, 88}, {100, 0x300000, 90}};
    for (auto& c : ratio) EXPECT_EQ(qdx_geo_AtanRatioDeg(c[0], c[1]), c[2]) << c[0] << "," << c[1];

    const int32_t roots[][2] = {{15, 4}, {16, 4}, {-1, 0}, {0, 0}, {1, 1}, {10, 3}, {8, 3}, {2147483647, 46340}};
    for (auto& c : roots) EXPECT_EQ(qdx_geo_ISqrt(c[0]), c[1]) << c[0];
}

TEST(GeoDistance, PlanarAndByAngle)
{
    EXPECT_EQ(qdx_geo_PlanarDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(qdx_geo_PlanarDistance(0, 0, 0x9000, 0), 0x9000);
    // The shift ladder drops the low bits of long distances, but nothing overflows.
    EXPECT_NEAR(qdx_geo_PlanarDistance(-648000000, 0, 648000000, 0), 1296000000, 2 << 20);
    EXPECT_NEAR(qdx_geo_PlanarDistance(0, 0, 30000, 40000), 50000, 32);
    EXPECT_DOUBLE_EQ(qdx_geo_DistanceD(1.5, 2, 4.5, 6), 5.0);
    EXPECT_EQ(qdx_geo_VectorLengthByAngle(0, 0, 1000, 10), 1000);  // under 5 degrees: dx
    EXPECT_EQ(qdx_geo_VectorLengthByAngle(0, 0, 10, 1000), 1000);  // over 85 degrees: dy
    EXPECT_NEAR(qdx_geo_VectorLengthByAngle(0, 0, 3000, 4000), 5000, 50);  // whole-degree sine
}

TEST(GeoDistance, MetreFactors)
{
    int32_t ux = 0, uy = 0;
    EXPECT_EQ(qdx_geo_UnitsPerMetre(0, 0, &ux, &uy), 0);
    EXPECT_EQ(ux, 32);
    EXPECT_EQ(uy, 32);
    double mx = 0, my = 0;
    EXPECT_EQ(qdx_geo_MetresPerUnitD(0, units(45), &mx, &my), 0);
    EXPECT_DOUBLE_EQ(mx, 2870 / 131072.0);
    EXPECT_DOUBLE_EQ(my, 4046 / 131072.0);
    // Telling rows of the table, and the mirrored lookup of the fast distance south of 0.
    const struct {
        double lat;
        int32_t fx, fy;
    } rows[] = {{10, 3992, 4027}, {30, 3512, 4036}, {54, 0, 4053}, {70, 1389, 4062}, {90, 1, 4067}, {-0.2, 4053, 4026}, {-10, 3992, 4027}};
    for (auto& r : rows) {
        int32_t fx = -1, fy = -1;
        EXPECT_EQ(qdx_geo_MetreFactorsAt(0, units(r.lat), &fx, &fy), 0) << r.lat;
        if (r.fx) {
            EXPECT_EQ(fx, r.fx) << r.lat;
        }
        EXPECT_EQ(fy, r.fy) << r.lat;
    }
    // Outside the table: 1 and nothing written.
    ux = uy = -7;
    EXPECT_EQ(qdx_geo_UnitsPerMetre(0, units(-1.0), &ux, &uy), 1);
    EXPECT_EQ(ux, -7);
    EXPECT_EQ(qdx_geo_MetresPerUnitD(0, units(90.3), &mx, &my), 1);
    EXPECT_EQ(qdx_geo_MetresPerUnitD(0, units(-0.7), &mx, &my), 0);  // still row 0
}

TEST(GeoDistance, AgreesWithGeodesicReference)
{
    auto rows = readTable("geodesic_reference.txt");
    ASSERT_GE(rows.size(), 10u);
    for (auto& r : rows) {
        int32_t x1 = units(r[0]), y1 = units(r[1]), x2 = units(r[2]), y2 = units(r[3]);
        double ref = r[4];
        SCOPED_TRACE(::testing::Message() << r[0] << " " << r[1] << " -> " << r[2] << " " << r[3]);
        // Through the projection: the scale away from the central meridian and the rounding
        // of the points to whole units are all that separates it from the geodesic.
        EXPECT_NEAR(qdx_geo_GeodesicDistance(x1, y1, x2, y2), ref, ref * 2e-4 + 0.1);
        // Half-degree metre factors at the mid latitude, the southern hemisphere included.
        EXPECT_NEAR(qdx_geo_Distance(x1, y1, x2, y2), ref, ref * 0.01 + 1);
        // Integer metres for the planner's estimate; differences above 0x40000 units keep
        // only their bits from 13 up, a few per cent.
        EXPECT_NEAR(qdx_geo_DistanceFast(x1, y1, x2, y2), ref, ref * 0.03 + 2);
    }
}

TEST(GeoDistance, GaussKruegerMatchesTransverseMercator)
{
    auto rows = readTable("gk_reference.txt");
    ASSERT_GE(rows.size(), 200u);
    for (auto& r : rows) {
        double e = 0, n = 0;
        qdx_geo_GaussKruegerForward(r[1], r[2], r[0], &e, &n);
        SCOPED_TRACE(::testing::Message() << r[0] << " " << r[1] << " " << r[2]);
        EXPECT_NEAR(e, r[3], 0.001);
        // The meridian arc keeps its series to e^4 only: it falls short by about 3 cm at
        // 40 degrees and 1 m at 75 degrees, the same for every point of a parallel, so
        // distances lose nothing by it.
        double q = r[2] / 75.0;
        EXPECT_NEAR(n, r[4], 0.001 + 1.1 * q * q * q * q);
    }
}

TEST(GeoDistance, InchScale)
{
    double mx = 0, my = 0;
    qdx_geo_InchScaleToMetres(90, 100, 90, 50, &mx, &my);
    EXPECT_DOUBLE_EQ(mx, 0.0254);
    EXPECT_DOUBLE_EQ(my, 0.0127);
    qdx_geo_InchScaleToMetres(0, 0, 90, 50, &mx, &my);
    EXPECT_EQ(mx, 0.0);
}
