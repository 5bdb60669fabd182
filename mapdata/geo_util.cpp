// Small utilities beside the geometry: host byte order and swaps, display unit factors, a
// non-recursive in-place record sort, one polygon clipping step against a horizontal line,
// and the point-in-polygon and rectangle-polygon tests.
//
// The sort is a quicksort with an explicit stack of 30 ranges (always pushing the larger
// part, so 30 levels cover any count), finishing ranges of 8 records or fewer with a
// selection pass; it is not stable.
#include <cstring>

#include "mapdata/geo.h"

// Copies the byte at the lowest address of a 16-bit 1: it is 1 on a little-endian host and 0 on a
// big-endian one.
int32_t qdx_geo_HostIsLittleEndian()
{
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 1 ? 1 : 0;
}

// Works on single bytes, so p needs no alignment; a second call restores the value.
void qdx_geo_Swap16(void* p)
{
    uint8_t* b = (uint8_t*)p;
    uint8_t t = b[0];
    b[0] = b[1];
    b[1] = t;
}

void qdx_geo_Swap32(void* p)
{
    uint8_t* b = (uint8_t*)p;
    uint8_t t0 = b[0], t1 = b[1];
    b[0] = b[3];
    b[1] = b[2];
    b[2] = t1;
    b[3] = t0;
}

double qdx_geo_UnitFactor(int32_t dpi, int32_t unit)
{
    switch ((int16_t)unit) {
    case DISPLAY_UNIT_INCH: return 39.37007874015748;
    case DISPLAY_UNIT_PIXEL: return (int16_t)dpi * 39.37007874015748;
    case DISPLAY_UNIT_MILE: return 0.0006213711922373339;
    case DISPLAY_UNIT_MILLIMETRE: return 1000.0;
    case DISPLAY_UNIT_CENTIMETRE: return 100.0;
    case DISPLAY_UNIT_FOOT: return 3.280839895013123;
    case DISPLAY_UNIT_KILOMETRE: return 0.001;
    case DISPLAY_UNIT_YARD: return 1.0936132983377078;
    default: return 1.0;
    }
}

void qdx_geo_SwapBytes(uint8_t* a, uint8_t* b, int32_t size)
{
    if (a == b) return;
    for (int32_t i = 0; i < size; i++) {
        uint8_t t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// Moves the largest record to the end of the range, then shortens the range by one. last is the
// address of the last record itself, not one past it.
void qdx_geo_ShortSortRecords(uint8_t* first, uint8_t* last, int32_t size, GeoCompareFn compare)
{
    while (last > first) {
        uint8_t* max = first;
        for (uint8_t* p = first + size; p <= last; p += size)
            if (compare(p, max) > 0) max = p;
        qdx_geo_SwapBytes(max, last, size);
        last -= size;
    }
}

void qdx_geo_SortRecords(void* base, int32_t count, int32_t size, GeoCompareFn compare)
{
    if (!base || !compare || count <= 1 || size <= 0) return;
    uint8_t* loStack[30];
    uint8_t* hiStack[30];
    int top = 0;
    uint8_t* lo = (uint8_t*)base;
    // hi is inclusive as well. The product is formed in size_t so that large arrays do not
    // overflow 32 bits.
    uint8_t* hi = lo + (size_t)size * (count - 1);
    for (;;) {
        size_t n = (size_t)(hi - lo) / size + 1;
        if (n <= 8) {
            qdx_geo_ShortSortRecords(lo, hi, size, compare);
        } else {
            // Median of three: afterwards lo <= mid <= hi, so 9, 5, 7 becomes 5, 7, 9 and the
            // pivot 7 sits at mid.
            uint8_t* mid = lo + (n / 2) * size;
            if (compare(lo, mid) > 0) qdx_geo_SwapBytes(lo, mid, size);
            if (compare(lo, hi) > 0) qdx_geo_SwapBytes(lo, hi, size);
            if (compare(mid, hi) > 0) qdx_geo_SwapBytes(mid, hi, size);
            uint8_t* left = lo;
            uint8_t* right = hi;
            for (;;) {
                // The left scan runs in two stages so that the pivot is never compared with
                // itself: first up to mid, then from the record after it.
                if (mid > left) {
                    do left += size;
                    while (left < mid && compare(left, mid) <= 0);
                }
                if (mid <= left) {
                    do left += size;
                    while (left <= hi && compare(left, mid) <= 0);
                }
                do right -= size;
                while (right > mid && compare(right, mid) > 0);
                if (right < left) break;
                qdx_geo_SwapBytes(left, right, size);
                if (mid == right) mid = left;  // the pivot moved: follow it
            }
            // Steps back over records equal to the pivot, which are already in place. What is left
            // to sort is lo..right and left..hi.
            right += size;
            if (mid < right) {
                do right -= size;
                while (right > mid && compare(right, mid) == 0);
            }
            if (mid >= right) {
                do right -= size;
                while (right > lo && compare(right, mid) == 0);
            }
            // Push the larger part, go on with the smaller.
            if (right - lo >= hi - left) {
                if (lo < right) {
                    loStack[top] = lo;
                    hiStack[top] = right;
                    top++;
                }
                if (left < hi) {
                    lo = left;
                    continue;
                }
            } else {
                if (left < hi) {
                    loStack[top] = left;
                    hiStack[top] = hi;
                    top++;
                }
                if (lo < right) {
                    hi = right;
                    continue;
                }
            }
        }
        // Reached after a short range, or when the smaller part has at most one record; a larger
        // part just pushed then comes straight back. An empty stack ends the sort.
        if (--top < 0) return;
        lo = loStack[top];
        hi = hiStack[top];
    }
}

// The boundary itself counts as kept for either flag.
bool qdx_geo_OnKeptSide(int32_t boundary, int32_t value, int32_t flag)
{
    return flag == 0 ? value >= boundary : value <= boundary;
}

// Bit 2 stands for the start point, bit 1 for the end: 0 both cut away, 1 entering, 2 leaving, 3
// both kept. With boundary 10 and flag 0, y going from 4 to 12 gives 1.
int32_t qdx_geo_EdgeSideCode(int32_t boundaryY, int32_t y0, int32_t y1, int32_t flag)
{
    return 2 * (qdx_geo_OnKeptSide(boundaryY, y0, flag) ? 1 : 0) + (qdx_geo_OnKeptSide(boundaryY, y1, flag) ? 1 : 0);
}

// Interpolates x in 64 bits, as the product can exceed 32. The division truncates toward zero:
// from (0,0) to (-5,4) at boundary 2, -10 / 4 gives x = -2. A horizontal edge returns x0 instead
// of dividing by zero.
void qdx_geo_CrossHorizontalLine(int32_t boundaryY, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* x,
                                 int32_t* y)
{
    int64_t dy = (int64_t)y1 - y0;
    *x = dy == 0 ? x0 : (int32_t)(x0 + ((int64_t)boundaryY - y0) * ((int64_t)x1 - x0) / dy);
    *y = boundaryY;
}

// Keeps the part with y >= boundaryY. p must repeat its first point at the end, since only
// consecutive points form edges. An edge adds at most two points, so 2 * (count - 1) + 1 slots
// suffice; out must not be p, because an entering edge writes ahead of the point it reads. The
// square (0,0), (0,10), (10,10), (10,0), (0,0) cut at 5 returns 5 points, from (10,5) round to
// (10,5). A result of 1 means nothing was kept.
int32_t qdx_geo_ClipPolylineEdge(int32_t boundaryY, int32_t count, const GeoPoint* p, GeoPoint* out)
{
    int32_t k = 1;
    for (int32_t i = 0; i + 1 < count; i++) {
        GeoPoint c;
        switch (qdx_geo_EdgeSideCode(boundaryY, p[i].y, p[i + 1].y, 0)) {
        case 1:
            qdx_geo_CrossHorizontalLine(boundaryY, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, &c.x, &c.y);
            out[k++] = c;
            out[k++] = p[i + 1];
            break;
        case 2:
            qdx_geo_CrossHorizontalLine(boundaryY, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, &c.x, &c.y);
            out[k++] = c;
            break;
        case 3: out[k++] = p[i + 1]; break;
        default: break;
        }
    }
    out[0] = out[k - 1];  // the ring is closed by a copy of its last point in front
    return k;
}

// Counts the edges at greater y than the point; an odd number means inside. Returns 0 outside, 1
// inside, 2 on a vertical edge. The ring must be closed. Points on other edges get no code of
// their own: in an upright square the lower edge gives 1, the upper 0.
int32_t qdx_geo_PointInPolygon(int32_t x, int32_t y, int32_t count, const GeoPoint* p)
{
    int32_t inside = 0;
    for (int32_t i = 1; i < count; i++) {
        double x0 = p[i - 1].x, y0 = p[i - 1].y, x1 = p[i].x, y1 = p[i].y;
        if (x1 != x0) {
            // Half-open in x, so a vertex shared by two edges running on in the same direction is
            // counted once, not twice.
            if ((x0 <= x && x < x1) || (x1 <= x && x < x0)) {
                double ye = y1 + (y1 - y0) * (x - x1) / (x1 - x0);
                if (y < ye) inside ^= 1;
            }
        } else if (((y0 <= y && y < y1) || (y1 <= y && y < y0)) && x == x1) {
            return 2;
        }
    }
    return inside;
}

// Returns -1 for bad input, 0 apart, 1 polygon within the rectangle, 2 rectangle within the
// polygon, 3 edges crossing. A closed triangle already takes 4 points, hence the minimum.
int32_t qdx_geo_RectPolygonRelation(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int32_t count,
                                    const GeoPoint* p)
{
    if (count < 4 || !p) return -1;
    const double edges[4][4] = {{(double)xMin, (double)yMin, (double)xMax, (double)yMin},
                                {(double)xMax, (double)yMin, (double)xMax, (double)yMax},
                                {(double)xMax, (double)yMax, (double)xMin, (double)yMax},
                                {(double)xMin, (double)yMax, (double)xMin, (double)yMin}};
    for (auto& e : edges)
        for (int32_t i = 1; i < count; i++)
            if (qdx_geo_SegmentsCrossD(e[0], e[1], e[2], e[3], p[i - 1].x, p[i - 1].y, p[i].x, p[i].y)) return 3;
    // Has to precede the corner test: the corners around an enclosed polygon lie outside it and
    // would give 0.
    bool allInside = true;
    GeoRect r{xMin, yMin, xMax, yMax};
    for (int32_t i = 0; i < count; i++)
        if (!qdx_geo_PointInRect(p[i], r)) allInside = false;
    if (allInside) return 1;
    // With no edges crossing, one corner outside settles it as apart. A corner on a vertical edge
    // (2) counts as within.
    const int32_t cx[4] = {xMin, xMax, xMax, xMin}, cy[4] = {yMin, yMin, yMax, yMax};
    for (int i = 0; i < 4; i++)
        if (qdx_geo_PointInPolygon(cx[i], cy[i], count, p) == 0) return 0;
    return 2;
}
