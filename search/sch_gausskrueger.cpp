// The plane distance of two points through the Gauss-Krueger projection on the Krassovsky
// 1940 ellipsoid, with the central meridian halfway between the two longitudes: within a
// few kilometres this is the ground distance to well under a metre at any longitude, which
// the transit stop lists and the point-of-interest package use for their metres.
// Northing terms go to the sixth power of the longitude difference, easting terms to the
// fifth; the result is truncated to whole metres.
#include <cmath>

#include "search/sch.h"

namespace {

constexpr double kUnitToRadian = 4.84813681109536e-9;  // 1/3,600,000 degree
constexpr double kPolarRadius = 6399698.9017828;       // c = a^2 / b
constexpr double kSecondEcc2 = 0.0067385254146986;     // e'^2

struct Plane {
    double x, y;  // northing, easting from the central meridian
};

Plane project(double b, double l)
{
    double sinB = std::sin(b), cosB = std::cos(b);
    double t = std::tan(b), t2 = t * t;
    double eta2 = kSecondEcc2 * cosB * cosB;
    double n = kPolarRadius / std::sqrt(1 + eta2);
    double arc = 6335552.7170003 *
                 (1.0050515675483 * b - 0.0025310339959723 * std::sin(2 * b) + 2.6251109193157e-6 * std::sin(4 * b));
    double l2 = l * l, c2 = cosB * cosB;
    Plane p;
    p.x = arc + n * sinB * cosB * l2 / 2 * (1 + c2 * l2 / 12 * (5 - t2 + 9 * eta2 + 4 * eta2 * eta2) +
                                             c2 * c2 * l2 * l2 / 360 * (61 - 58 * t2 + t2 * t2));
    p.y = n * cosB * l * (1 + c2 * l2 / 6 * (1 - t2 + eta2) +
                          c2 * c2 * l2 * l2 / 120 * (5 - 18 * t2 + t2 * t2 + 14 * eta2 - 58 * eta2 * t2));
    return p;
}

}  // namespace

int32_t qdx_sch_PoiPackGaussKrugerDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    double centre = ((double)x1 + (double)x2) / 2;
    Plane a = project(y1 * kUnitToRadian, (x1 - centre) * kUnitToRadian);
    Plane b = project(y2 * kUnitToRadian, (x2 - centre) * kUnitToRadian);
    double d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    return d >= 2147483647.0 ? 2147483647 : (int32_t)d;
}
