// Geometry and geodesy: the coordinate unit every subsystem uses, whole-degree
// trigonometry from fixed-point tables, three grades of distance, segment clipping, foot
// points, rotation, intersection tests, and the small utilities beside them (byte swaps,
// display unit factors, a record sort, polygon clipping and point-in-polygon tests).
//
// All functions are pure: plain integers or doubles in, results through output pointers,
// no state and no allocation. Fixed-point values use 1024 as 1.0. Coordinates are GeoPoint
// units of 1/3,600,000 degree unless a function says otherwise.
#pragma once

#include <cstdint>

// 32 bits hold about +-596 degrees, so the difference of two valid points, at most 360 degrees or
// 1,296,000,000 units, still fits.
struct GeoPoint {
    int32_t x, y;  // longitude, latitude
};

// Minimum must not exceed maximum; the rectangle tests do not swap them. With equal bounds the
// rectangle holds a single line or point.
struct GeoRect {
    int32_t xMin, yMin, xMax, yMax;  // both bounds inside
};

// A thousand units make one arc second; one unit of latitude is about 3 cm.
constexpr int32_t GEO_UNITS_PER_DEGREE = 3600000;

// Rectangles.
bool qdx_geo_PointInRect(GeoPoint p, GeoRect r);
// A point on an edge is outside here, unlike in qdx_geo_PointInRect.
bool qdx_geo_PointInRectStrict(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Rectangles that only touch do overlap.
bool qdx_geo_RectsOverlap(GeoRect a, GeoRect b);
bool qdx_geo_RectInsideRect(GeoRect inner, GeoRect outer);

// Whole-degree trigonometry, results x 1024.
int32_t qdx_geo_SinDeg(int32_t angle);
int32_t qdx_geo_CosDeg(int32_t angle);
int32_t qdx_geo_TanDeg(int32_t angle);  // 0x80000000 for 90
int32_t qdx_geo_Atan2Deg(int32_t dy, int32_t dx);  // 0..360 (360: callers map to 0)
// The angle whose tangent is b / a, for lengths that are not negative; 0..90.
int32_t qdx_geo_AtanRatioDeg(int32_t a, int32_t b);
int32_t qdx_geo_ISqrt(int32_t n);

// Distances.
int32_t qdx_geo_PlanarDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
double qdx_geo_DistanceD(double x1, double y1, double x2, double y2);
int32_t qdx_geo_VectorLengthByAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Whole metres, from arguments in GeoPoint units.
int32_t qdx_geo_DistanceFast(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
double qdx_geo_Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
double qdx_geo_GeodesicDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Returns 0, or 1 when the metre factor table has no row for the latitude; the outputs then keep
// their old values. Either output may be null.
int32_t qdx_geo_UnitsPerMetre(int32_t x, int32_t y, int32_t* ux, int32_t* uy);
int32_t qdx_geo_MetresPerUnitD(int32_t x, int32_t y, double* mx, double* my);
// Factors are metres per unit x 131072.
int32_t qdx_geo_MetreFactorsAt(int32_t x, int32_t y, int32_t* fx, int32_t* fy);
// Takes degrees and gives metres. Easting is counted from the central meridian with no false
// offset, so it is negative to the west.
void qdx_geo_GaussKruegerForward(double longitude, double latitude, double centralMeridian, double* easting,
                                 double* northing);
void qdx_geo_InchScaleToMetres(int32_t dpiX, int32_t dpiY, int32_t pixelsX, int32_t pixelsY, double* metresX,
                               double* metresY);

// Segments and polylines.
int32_t qdx_geo_ClipSegmentToRect(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t xMin, int32_t yMin,
                                  int32_t xMax, int32_t yMax);
// Returns 1 and moves the ends onto the part inside, or 0 and leaves them untouched.
int32_t qdx_geo_ClipSegmentToRectD(double* x0, double* y0, double* x1, double* y1, double xMin, double yMin,
                                   double xMax, double yMax);
int32_t qdx_geo_ClipTest(int32_t p, int32_t q, int32_t* t0, int32_t* t1);
int32_t qdx_geo_ClipTestD(double p, double q, double* t0, double* t1);
// capacity holds the room in out on entry and the number of points written on return. The result
// is 0 when the line is finished, the index to go on from, or -1 when a clip fails.
int32_t qdx_geo_ClipPolylineRun(const GeoPoint* points, int32_t count, GeoRect rect, GeoPoint* out,
                                int32_t* capacity);
int32_t qdx_geo_NearestPointOnSegment(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t px, int32_t py,
                                      int32_t* outX, int32_t* outY);
// Returns 1 or 2 when the nearest point is the a or b end, 3 when it lies between.
int32_t qdx_geo_SegmentFootPoint(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by,
                                 int32_t* outX, int32_t* outY, double* distance);
double qdx_geo_PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by);
int32_t qdx_geo_NearestPointOnPolyline(int32_t count, const GeoPoint* points, GeoPoint point, GeoPoint* out,
                                       int32_t* segment);
// threshold ends the search early: the result is then the first distance found below it, not the
// smallest.
int32_t qdx_geo_PolylineDistance(int32_t px, int32_t py, int32_t threshold, const GeoPoint* points, int32_t count);
// Starts at (x1, y1); a negative distance goes away from the second point, and a long one runs
// past it.
void qdx_geo_PointAlongLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t distance, int32_t* outX,
                            int32_t* outY);
void qdx_geo_RotatePointFixed(int32_t cx, int32_t cy, int32_t sine, int32_t cosine, int32_t x, int32_t y,
                              int32_t* outX, int32_t* outY);
// rect is both input and result.
void qdx_geo_RotatedRectBounds(int32_t cx, int32_t cy, int32_t sine, int32_t cosine, GeoRect* rect);
// Shared end points count as a hit, unlike in qdx_geo_SegmentsCrossD.
bool qdx_geo_SegmentsIntersect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                               int32_t y4);
bool qdx_geo_SegmentsCrossD(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
bool qdx_geo_SegmentIntersectsRect(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int32_t x1, int32_t y1,
                                   int32_t x2, int32_t y2);
// Radians in -pi..pi.
double qdx_geo_Atan2D(double y, double x);

// Byte order, unit factors, sorting, polygons.
int32_t qdx_geo_HostIsLittleEndian();
void qdx_geo_Swap16(void* p);
void qdx_geo_Swap32(void* p);

enum : int16_t {
    DISPLAY_UNIT_INCH = 1,
    DISPLAY_UNIT_PIXEL = 2,
    DISPLAY_UNIT_MILE = 3,
    DISPLAY_UNIT_MILLIMETRE = 4,
    DISPLAY_UNIT_CENTIMETRE = 5,
    DISPLAY_UNIT_FOOT = 6,
    DISPLAY_UNIT_KILOMETRE = 7,
    DISPLAY_UNIT_YARD = 8,
};
double qdx_geo_UnitFactor(int32_t dpi, int32_t unit);

typedef int (*GeoCompareFn)(const void* a, const void* b);
void qdx_geo_SortRecords(void* base, int32_t count, int32_t size, GeoCompareFn compare);
void qdx_geo_ShortSortRecords(uint8_t* first, uint8_t* last, int32_t size, GeoCompareFn compare);
void qdx_geo_SwapBytes(uint8_t* a, uint8_t* b, int32_t size);

int32_t qdx_geo_ClipPolylineEdge(int32_t boundaryY, int32_t count, const GeoPoint* points, GeoPoint* out);
void qdx_geo_CrossHorizontalLine(int32_t boundaryY, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* x,
                                 int32_t* y);
int32_t qdx_geo_EdgeSideCode(int32_t boundaryY, int32_t y0, int32_t y1, int32_t flag);
bool qdx_geo_OnKeptSide(int32_t boundary, int32_t value, int32_t flag);
int32_t qdx_geo_PointInPolygon(int32_t x, int32_t y, int32_t count, const GeoPoint* points);
int32_t qdx_geo_RectPolygonRelation(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int32_t count,
                                    const GeoPoint* points);
