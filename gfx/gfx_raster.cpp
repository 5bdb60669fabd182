// The software rasteriser on RGB565 surfaces: clipped lines with a pen width, thick bands,
// square dots, bordered rectangles, surface fill, polygon fill (solid or tiled pattern) with
// outline, image and 1-bit bitmap blits and surface copies. Colours arrive as COLORREF and
// are turned into RGB565 with the drawing conversion.
//
// Polygons are clipped to one pixel beyond the surface (Sutherland-Hodgman), then scan
// converted with an edge table and an active list of integer edges. The clip rings and the
// edge pool are fixed scratch space: they hold nothing between calls, and a ring that would
// outgrow them makes the polygon draw nothing rather than overrun them. The scratch belongs
// to the attached port (made on first use, released with the port); a drawing on a bare
// raster view with no port attached (tools, tests) gets a scratch of its own for the call.
#include "gfx/gfx_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRingCap = 32768;
constexpr int kMaxPolygonPoints = 16384;

struct Edge {
    int x, yTop, xStep, xDir, error, remainder, dy, remaining;
};

}  // namespace

// Scratch for one polygon at a time; every drawing call runs on the user-interface thread.
struct GfxPolygonScratch {
    GfxPoint ringA[kRingCap];
    // The clip's second ring; once the clip is done (its result is in ring A) the scan
    // conversion counts the edges of each top row in the same memory.
    union {
        GfxPoint ringB[kRingCap];
        int32_t rowStarts[2 * kRingCap];
    };
    Edge edges[kRingCap];  // one per edge of the largest clipped ring
};

void gfx_ReleasePolygonScratch(GfxPort* p)
{
    if (!p) return;
    std::free(p->polygonScratch);
    p->polygonScratch = nullptr;
}

namespace {

using PolygonScratch = GfxPolygonScratch;

// The scratch of one polygon call: the port's, else one owned by the call.
struct ScratchLease {
    PolygonScratch* s = nullptr;
    bool owned = false;
    ScratchLease()
    {
        GfxPort* port = qdx_gfx_Port();
        if (port && !port->polygonScratch)
            port->polygonScratch = static_cast<PolygonScratch*>(std::calloc(1, sizeof(PolygonScratch)));
        if (port) {
            s = port->polygonScratch;
        } else {
            s = static_cast<PolygonScratch*>(std::calloc(1, sizeof(PolygonScratch)));
            owned = true;
        }
    }
    ~ScratchLease()
    {
        if (owned) std::free(s);
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
};

// A run of one colour. The compiler keeps a loop of 16-bit stores as it is, so runs are
// written eight pixels a store, the last store overlapping the one before where the run is
// not a multiple of eight; short runs take two overlapping 4-pixel stores. A whole surface
// is filled by copying its first 16 KB, still in the nearest cache, over the rest: the
// library's copy uses the widest stores the processor has.
typedef uint16_t Pixels8 __attribute__((vector_size(16)));
typedef uint16_t Pixels4 __attribute__((vector_size(8)));

constexpr size_t kFillChunk = 8192;

inline void FillRun(uint16_t* p, size_t n, uint16_t c)
{
    if (n >= 2 * kFillChunk) {
        const Pixels8 v = {c, c, c, c, c, c, c, c};
        for (size_t i = 0; i < kFillChunk; i += 8) std::memcpy(p + i, &v, 16);
        for (size_t done = kFillChunk; done < n; done += kFillChunk)
            std::memcpy(p + done, p, std::min(kFillChunk, n - done) * 2);
        return;
    }
    if (n >= 8) {
        const Pixels8 v = {c, c, c, c, c, c, c, c};
        uint16_t* end = p + n;
        for (; p + 16 <= end; p += 16) {
            std::memcpy(p, &v, 16);
            std::memcpy(p + 8, &v, 16);
        }
        if (p + 8 <= end) {
            std::memcpy(p, &v, 16);
            p += 8;
        }
        if (p < end) std::memcpy(end - 8, &v, 16);
        return;
    }
    if (n >= 4) {
        const Pixels4 v = {c, c, c, c};
        std::memcpy(p, &v, 8);
        std::memcpy(p + n - 4, &v, 8);
        return;
    }
    for (size_t i = 0; i < n; ++i) p[i] = c;
}

int Outcode(int x, int y, const RasterView* v)
{
    int c = 0;
    if (x < 0) c |= 1;
    if (x > v->width - 1) c |= 2;
    if (y < 0) c |= 4;
    if (y > v->height - 1) c |= 8;
    return c;
}

void SolidSpan(int xl, int xr, int y, uint16_t c, const RasterView* v)
{
    if (y < 0 || y >= v->height || xr < 0 || xl >= v->width) return;
    xl = std::max(xl, 0);
    xr = std::min(xr, v->width - 1);
    FillRun(gfx_Row(v, y) + xl, (size_t)(xr - xl + 1), c);
}

struct PatternFill {
    int w, h;
    const uint16_t* pixels;
};

void PatternSpan(int xl, int xr, int y, const PatternFill& p, const RasterView* v)
{
    if (y < 0 || y >= v->height || xr < 0 || xl >= v->width) return;
    xl = std::max(xl, 0);
    xr = std::min(xr, v->width - 1);
    uint16_t* row = gfx_Row(v, y);
    const uint16_t* prow = p.pixels + (size_t)p.w * (size_t)(y % p.h);
    for (int x = xl; x <= xr; ++x) row[x] = prow[x % p.w];
}

// Scan conversion of a closed ring (first point = last point). Spans are handed to fn.
//
// The edges are placed in order of their top row as they are made: a first pass counts the
// edges of each top row in rowStarts (rowCap entries), a second puts each edge after those
// of the rows above (a ring taller than rowCap rows is sorted instead). The active edges
// live at the front of the same pool: an edge is moved there from the ordered part when its
// top row comes, and since every edge moved came from at or beyond the next unread slot, the
// two parts never meet. The spans of a row pair up the active edges in order of x, so only
// that order matters, never which of two edges at the same x comes first; the order is
// restored by an insertion sort each row, which costs one pass while the edges keep their
// order (the common case).
template <typename SpanFn>
void ScanRing(const GfxPoint* ring, int n, Edge* pool, int32_t* rowStarts, int rowCap, SpanFn fn)
{
    auto makeEdge = [](GfxPoint top, GfxPoint bot, Edge* e) {
        int dy = bot.y - top.y;
        e->xDir = bot.x - top.x >= 1 ? 1 : -1;
        e->error = bot.x < top.x ? 1 - dy : 0;
        int h = std::abs(bot.x - top.x);
        if (dy < h) {
            e->xStep = e->xDir * (h / dy);
            e->remainder = h % dy;
        } else {
            e->xStep = 0;
            e->remainder = h;
        }
        e->x = top.x;
        e->yTop = top.y;
        e->dy = dy;
        e->remaining = dy;
    };
    // The next point wraps by a compare, not a remainder: the three passes over the ring below
    // take each point's next one, and a division per point cost more than the rest of a pass.
    int used = 0, minTop = 0, maxTop = 0;
    for (int i = 0; i < n; ++i) {
        GfxPoint a = ring[i], b = ring[i + 1 < n ? i + 1 : 0];
        if (a.y == b.y) continue;
        int top = std::min(a.y, b.y);
        minTop = used ? std::min(minTop, top) : top;
        maxTop = used ? std::max(maxTop, top) : top;
        ++used;
    }
    if (used == 0) return;
    const int64_t rows = (int64_t)maxTop - minTop + 1;
    if (rows < rowCap) {
        std::fill(rowStarts, rowStarts + rows + 1, 0);
        for (int i = 0; i < n; ++i) {
            GfxPoint a = ring[i], b = ring[i + 1 < n ? i + 1 : 0];
            if (a.y != b.y) rowStarts[std::min(a.y, b.y) - minTop + 1]++;
        }
        for (int64_t r = 1; r <= rows; ++r) rowStarts[r] += rowStarts[r - 1];
        for (int i = 0; i < n; ++i) {
            GfxPoint a = ring[i], b = ring[i + 1 < n ? i + 1 : 0];
            if (a.y == b.y) continue;
            GfxPoint top = a.y < b.y ? a : b, bot = a.y < b.y ? b : a;
            makeEdge(top, bot, &pool[rowStarts[top.y - minTop]++]);
        }
    } else {
        int k = 0;
        for (int i = 0; i < n; ++i) {
            GfxPoint a = ring[i], b = ring[i + 1 < n ? i + 1 : 0];
            if (a.y == b.y) continue;
            makeEdge(a.y < b.y ? a : b, a.y < b.y ? b : a, &pool[k++]);
        }
        std::sort(pool, pool + used, [](const Edge& x, const Edge& y) { return x.yTop < y.yTop; });
    }
    int active = 0, next = 0;
    for (int y = pool[0].yTop; next < used || active > 0; ++y) {
        if (active == 0) y = pool[next].yTop;  // rows between two parts of the ring hold nothing
        while (next < used && pool[next].yTop == y) pool[active++] = pool[next++];
        for (int i = 1; i < active; ++i) {
            if (pool[i].x >= pool[i - 1].x) continue;
            const Edge e = pool[i];
            int j = i;
            for (; j > 0 && pool[j - 1].x > e.x; --j) pool[j] = pool[j - 1];
            pool[j] = e;
        }
        for (int i = 0; i + 1 < active; i += 2)
            if (pool[i + 1].x > pool[i].x) fn(pool[i].x, pool[i + 1].x, y);
        // Edges step where they lie; only those after an edge that ended are moved down
        // (most rows end none, and a whole edge copied back cost more than its step).
        int kept = 0;
        for (int i = 0; i < active; ++i) {
            Edge& e = pool[i];
            if (e.remaining == 1) continue;
            e.remaining--;
            e.x += e.xStep;
            e.error += e.remainder;
            // Whether the edge takes its extra step is as random as its slope: worked out
            // without a branch.
            const int extra = -(int)(e.error > 0);
            e.x += e.xDir & extra;
            e.error -= e.dy & extra;
            if (kept != i) pool[kept] = e;
            ++kept;
        }
        active = kept;
    }
}

// One Sutherland-Hodgman pass. Returns the new count (slot 0 = last emitted point) or -1.
template <typename InFn, typename CrossFn>
int ClipPass(const GfxPoint* in, int n, GfxPoint* out, int cap, InFn inside, CrossFn cross)
{
    int k = 1;
    for (int i = 0; i + 1 < n; ++i) {
        GfxPoint p0 = in[i], p1 = in[i + 1];
        bool i0 = inside(p0), i1 = inside(p1);
        if (i0 != i1 || i1) {
            if (k + 2 > cap) return -1;
        }
        if (i0 && i1) {
            out[k++] = p1;
        } else if (i0) {
            out[k++] = cross(p0, p1);
        } else if (i1) {
            out[k++] = cross(p0, p1);
            out[k++] = p1;
        }
    }
    if (k == 1) return 0;
    out[0] = out[k - 1];
    return k;
}

GfxPoint CrossY(GfxPoint a, GfxPoint b, int Y)
{
    double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    return GfxPoint{(int32_t)((x1 * y2 - y1 * x2 + Y * (x2 - x1)) / (y2 - y1)), Y};
}

GfxPoint CrossX(GfxPoint a, GfxPoint b, int X)
{
    double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    return GfxPoint{X, (int32_t)((y1 * x2 - x1 * y2 + X * (y2 - y1)) / (x2 - x1))};
}

// Clips into the scratch ring A; returns the clipped count (0 nothing left, -1 too large).
// A ring wholly inside the clip rectangle comes out of the four passes as it went in, and one
// wholly beyond one of its sides comes out empty: most areas of a frame are one or the other.
int ClipIntoScratch(const GfxPoint* points, int n, const RasterView* v, PolygonScratch* s)
{
    int32_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    if (maxX < -1 || maxY < -1 || minX > v->width || minY > v->height) return 0;
    if (minX >= -1 && minY >= -1 && maxX <= v->width && maxY <= v->height) {
        std::memcpy(s->ringA, points, (size_t)n * sizeof(GfxPoint));
        bool closed = points[0].x == points[n - 1].x && points[0].y == points[n - 1].y;
        if (closed) return n;
        s->ringA[n] = points[0];
        return n + 1;
    }
    return qdx_gfx_ClipPolygonToRect(points, n, s->ringA, s->ringB, kRingCap, v);
}

}  // namespace

bool qdx_gfx_RasterClipLine(int* x1, int* y1, int* x2, int* y2, const RasterView* v)
{
    int c1 = Outcode(*x1, *y1, v), c2 = Outcode(*x2, *y2, v);
    if (!c1 && !c2) return true;
    if (c1 & c2) return false;
    const int64_t ax = *x1, ay = *y1, bx = *x2, by = *y2;
    const int64_t minx = std::min(ax, bx), maxx = std::max(ax, bx), miny = std::min(ay, by), maxy = std::max(ay, by);
    const int W = v->width - 1, H = v->height - 1;
    int cx[4], cy[4], n = 0;
    auto tryY = [&](int Y) {
        if (ay == by) return;
        int64_t x = bx + (bx - ax) * (Y - by) / (by - ay);
        if (x >= 0 && x <= W && x >= minx && x <= maxx && Y >= miny && Y <= maxy) {
            cx[n] = (int)x;
            cy[n++] = Y;
        }
    };
    auto tryX = [&](int X) {
        if (ax == bx) return;
        int64_t y = by + (by - ay) * (X - bx) / (bx - ax);
        if (y >= 0 && y <= H && y >= miny && y <= maxy && X >= minx && X <= maxx) {
            cx[n] = X;
            cy[n++] = (int)y;
        }
    };
    tryY(0);
    tryX(W);
    tryX(0);
    tryY(H);
    if (n == 0) return false;
    // A line through a corner of the surface crosses two edges there, at one point, which
    // must not stand for both ends (the line drew as that corner's pixel alone). With both
    // ends outside the line runs from the first crossing to the next one that differs from
    // it; else the end on the surface stays and the other moves to the first crossing that
    // is not that end (an end on an edge is a crossing itself).
    auto differs = [&](int i, int x, int y) { return cx[i] != x || cy[i] != y; };
    if (c1 && c2) {
        if (n == 1) return false;
        int j = 1;
        while (j < n - 1 && !differs(j, cx[0], cy[0])) ++j;
        *x1 = cx[0];
        *y1 = cy[0];
        *x2 = cx[j];
        *y2 = cy[j];
        return true;
    }
    int* ox = c1 ? x1 : x2;
    int* oy = c1 ? y1 : y2;
    const int px = c1 ? *x2 : *x1, py = c1 ? *y2 : *y1;
    int j = 0;
    while (j < n - 1 && !differs(j, px, py)) ++j;
    *ox = cx[j];
    *oy = cy[j];
    return true;
}

void qdx_gfx_RasterDrawLine(int x1, int y1, int x2, int y2, int32_t colour, int width, const RasterView* v)
{
    if (!v || !v->pixels) return;
    if ((x1 == x2 && y1 == y2) || width <= 0) return;
    if (!qdx_gfx_RasterClipLine(&x1, &y1, &x2, &y2, v)) return;
    if (width > 17) width = 17;
    if (x1 == x2) {
        qdx_gfx_RasterVLine(std::min(y1, y2), std::max(y1, y2), x1, colour, width, v);
        return;
    }
    if (y1 == y2) {
        qdx_gfx_RasterHLine(std::min(x1, x2), std::max(x1, x2), y1, colour, width, v);
        return;
    }
    const uint16_t c = qdx_gfx_DrawColour565((uint32_t)colour);
    int dx = x2 - x1, dy = y2 - y1;
    bool steep = std::abs(dx) < std::abs(dy);
    // Start at the end with the smaller major coordinate; the far end is not drawn.
    if ((steep && y1 > y2) || (!steep && x1 > x2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int major = steep ? y2 - y1 : x2 - x1;
    int minor = steep ? std::abs(x2 - x1) : std::abs(y2 - y1);
    int minorDir = steep ? (x2 > x1 ? 1 : -1) : (y2 > y1 ? 1 : -1);
    int error = -major;
    int x = x1, y = y1;
    if (width == 1) {
        // Both ends are on the surface after the clip, so every pixel between them is too:
        // the walk steps a pointer, a row or a pixel at a time.
        const ptrdiff_t rowStep = v->pitch / 2;
        const ptrdiff_t majorStep = steep ? rowStep : 1, minorStep = steep ? minorDir : minorDir * rowStep;
        uint16_t* p = gfx_Row(v, y) + x;
        for (int i = 0; i < major; ++i) {
            *p = c;
            p += majorStep;
            error += 2 * minor;
            if (error >= 0) {
                p += minorStep;
                error -= 2 * major;
            }
        }
        return;
    }
    int q = width >> 2;  // a quarter of the width, as the dots have always been placed
    for (int i = 0; i < major; ++i) {
        qdx_gfx_RasterWideDot(x - q, y - q, width, colour, v);
        if (steep) ++y; else ++x;
        error += 2 * minor;
        if (error >= 0) {
            if (steep) x += minorDir; else y += minorDir;
            error -= 2 * major;
        }
    }
}

void qdx_gfx_RasterPolylinePoints(const GfxPoint* points, int count, int32_t colour, int width, const RasterView* v)
{
    if (!points || count < 2) return;
    for (int i = 0; i + 1 < count; ++i)
        qdx_gfx_RasterDrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, colour, width, v);
}

void qdx_gfx_RasterHLine(int x1, int x2, int y, int32_t colour, int w, const RasterView* v)
{
    if (!v || !v->pixels) return;
    int xl = std::min(x1, x2), xr = std::max(x1, x2);
    // A band wholly left of the surface draws nothing (clamping it would leave a pixel at 0).
    if (xl >= v->width || xr < 0 || y < 0 || y > v->height - 1) return;
    xl = std::max(xl, 0);
    xr = std::min(xr, v->width - 1);
    uint16_t* row = gfx_Row(v, y);
    FillRun(row + xl, (size_t)(xr - xl + 1), qdx_gfx_DrawColour565((uint32_t)colour));
    for (int i = -(w / 2); i <= w / 2 + w % 2 - 1; ++i) {
        if (i == 0 || y + i < 0 || y + i > v->height - 1) continue;
        std::memcpy(gfx_Row(v, y + i) + xl, row + xl, (size_t)(xr - xl + 1) * 2);
    }
}

void qdx_gfx_RasterVLine(int y1, int y2, int x, int32_t colour, int w, const RasterView* v)
{
    if (!v || !v->pixels || x < 0 || x > v->width - 1) return;
    if (y1 > y2) std::swap(y1, y2);
    y2 = std::min(y2, v->height - 1);
    y1 = std::max(y1, 0);
    const uint16_t c = qdx_gfx_DrawColour565((uint32_t)colour);
    int xl = std::max(x - w / 2, 0), xr = std::min(x - w / 2 + w - 1, v->width - 1);
    if (xr < xl) return;
    for (int y = y1; y <= y2; ++y) FillRun(gfx_Row(v, y) + xl, (size_t)(xr - xl + 1), c);
}

void qdx_gfx_RasterWideDot(int x, int y, int side, int32_t colour, const RasterView* v)
{
    if (!v || !v->pixels || side < 2 || side > 19 || x < 0 || y < 0) return;
    if (x + side - 1 >= v->width || y + side - 1 >= v->height) return;
    uint16_t* first = gfx_Row(v, y) + x;
    FillRun(first, (size_t)side, qdx_gfx_DrawColour565((uint32_t)colour));
    for (int i = 1; i < side; ++i) std::memcpy(gfx_Row(v, y + i) + x, first, (size_t)side * 2);
}

// Rows and columns outside the rectangle are never written, even when it is thinner than
// two borders (the border rows then simply cover it).
void qdx_gfx_RasterRect(int left, int top, int right, int bottom, int penWidth, int32_t pen, int32_t fill,
                        const RasterView* v)
{
    if (!v || !v->pixels) return;
    int w = penWidth > 7 ? 7 : (penWidth <= 0 ? 1 : penWidth);
    if (left < 0 || top < 0 || right >= v->width || bottom >= v->height) return;
    if (right < left || bottom < top) return;
    const uint16_t pc = qdx_gfx_DrawColour565((uint32_t)pen), fc = qdx_gfx_DrawColour565((uint32_t)fill);
    const size_t n = (size_t)(right - left + 1);
    uint16_t* penRow = gfx_Row(v, top) + left;
    FillRun(penRow, n, pc);
    bool hasMid = top + w <= bottom - w;
    uint16_t* midRow = hasMid ? gfx_Row(v, top + w) + left : nullptr;
    if (midRow) {
        for (int x = left; x <= right; ++x) {
            bool border = x < left + w || x > right - w;
            midRow[x - left] = border ? pc : fc;
        }
    }
    for (int y = top + 1; y <= bottom; ++y) {
        if (y == top + w && midRow) continue;
        bool border = y < top + w || y > bottom - w;
        if (!border && !midRow) continue;
        std::memcpy(gfx_Row(v, y) + left, border ? penRow : midRow, n * 2);
    }
}

void qdx_gfx_RasterFill(uint8_t r, uint8_t g, uint8_t b, const RasterView* v)
{
    if (!v || !v->pixels || v->width <= 0 || v->height <= 0) return;
    uint16_t c = (uint16_t)(((r >> 3) << 11) | ((g >> 3) << 6) | (b >> 3));
    // Rows that follow each other without a gap are one run, filled by block moves of its
    // first part; else the first row is built and copied.
    if (v->pitch == 2 * v->width) {
        FillRun(v->pixels, (size_t)v->width * (size_t)v->height, c);
        return;
    }
    uint16_t* first = gfx_Row(v, 0);
    FillRun(first, (size_t)v->width, c);
    for (int y = 1; y < v->height; ++y) std::memcpy(gfx_Row(v, y), first, (size_t)v->width * 2);
}

int qdx_gfx_ClipPolygonToRect(const GfxPoint* points, int n, GfxPoint* out, GfxPoint* work, int cap,
                              const RasterView* v)
{
    if (!points || n < 1 || cap < 2) return 0;
    bool closed = points[0].x == points[n - 1].x && points[0].y == points[n - 1].y;
    int m = closed ? n : n + 1;
    if (m > cap) return -1;
    std::memcpy(work, points, (size_t)n * sizeof(GfxPoint));
    if (!closed) work[n] = points[0];
    const int W = v->width, H = v->height;
    // Bottom, right, top, left, alternating between the two rings.
    m = ClipPass(work, m, out, cap, [&](GfxPoint p) { return p.y <= H; },
                 [&](GfxPoint a, GfxPoint b) { return CrossY(a, b, H); });
    if (m <= 0) return m;
    m = ClipPass(out, m, work, cap, [&](GfxPoint p) { return p.x <= W; },
                 [&](GfxPoint a, GfxPoint b) { return CrossX(a, b, W); });
    if (m <= 0) return m;
    m = ClipPass(work, m, out, cap, [&](GfxPoint p) { return p.y >= -1; },
                 [&](GfxPoint a, GfxPoint b) { return CrossY(a, b, -1); });
    if (m <= 0) return m;
    m = ClipPass(out, m, work, cap, [&](GfxPoint p) { return p.x >= -1; },
                 [&](GfxPoint a, GfxPoint b) { return CrossX(a, b, -1); });
    if (m <= 0) return m;
    std::memcpy(out, work, (size_t)m * sizeof(GfxPoint));
    return m;
}

namespace {

void PolygonImpl(const GfxPoint* points, int n, int32_t pen, int penWidth, int32_t fill, const PolygonSeams* seams,
                 const RasterView* v)
{
    if (!v || !v->pixels || !points || n < 3 || n > kMaxPolygonPoints) return;
    ScratchLease lease;
    PolygonScratch* s = lease.s;
    if (!s) return;
    int m = ClipIntoScratch(points, n, v, s);
    if (m < 4) return;
    if (fill >= 0) {
        const uint16_t c = qdx_gfx_DrawColour565((uint32_t)fill);
        ScanRing(s->ringA, m, s->edges, s->rowStarts, 2 * kRingCap,
                 [&](int xl, int xr, int y) { SolidSpan(xl, xr, y, c, v); });
    }
    if (pen < 0 || pen == fill) return;
    if (seams) {
        int32_t colour = pen;
        for (int i = 0; i + 1 < n; ++i) {
            GfxPoint a = points[i], b = points[i + 1];
            bool seam = (a.x == b.x && (a.x == seams->xa || a.x == seams->xb)) ||
                        (a.y == b.y && (a.y == seams->ya || a.y == seams->yb));
            colour = seam ? fill : pen;
            qdx_gfx_RasterDrawLine(a.x, a.y, b.x, b.y, colour, penWidth, v);
        }
        qdx_gfx_RasterDrawLine(points[0].x, points[0].y, points[n - 1].x, points[n - 1].y, colour, penWidth, v);
        return;
    }
    for (int i = 0; i + 1 < m; ++i)
        qdx_gfx_RasterDrawLine(s->ringA[i].x, s->ringA[i].y, s->ringA[i + 1].x, s->ringA[i + 1].y, pen, penWidth, v);
}

}  // namespace

void qdx_gfx_RasterPolygon(const GfxPoint* points, int n, int32_t pen, int penWidth, int32_t fill, const RasterView* v)
{
    PolygonImpl(points, n, pen, penWidth, fill, nullptr, v);
}

void qdx_gfx_RasterPolygonSeams(const GfxPoint* points, int n, int32_t pen, int penWidth, int32_t fill,
                                const PolygonSeams* seams, const RasterView* v)
{
    PolygonImpl(points, n, pen, penWidth, fill, seams, v);
}

void qdx_gfx_RasterFillPolygon(const GfxPoint* points, int n, int32_t pen, int penWidth, int patW, int patH,
                               const uint16_t* pattern, const RasterView* v)
{
    if (!v || !v->pixels || !points || n < 3 || n > kMaxPolygonPoints) return;
    if (patW <= 0 || patH <= 0 || !pattern) return;
    ScratchLease lease;
    PolygonScratch* s = lease.s;
    if (!s) return;
    int m = ClipIntoScratch(points, n, v, s);
    if (m < 4) return;
    PatternFill p{patW, patH, pattern};
    ScanRing(s->ringA, m, s->edges, s->rowStarts, 2 * kRingCap,
             [&](int xl, int xr, int y) { PatternSpan(xl, xr, y, p, v); });
    if (pen >= 0)
        for (int i = 0; i + 1 < m; ++i)
            qdx_gfx_RasterDrawLine(s->ringA[i].x, s->ringA[i].y, s->ringA[i + 1].x, s->ringA[i + 1].y, pen, penWidth, v);
}

void qdx_gfx_RasterBlitImage(int x, int y, int w, int h, const uint16_t* pixels, int32_t transparent,
                             const RasterView* v)
{
    if (!v || !v->pixels || !pixels || w <= 0 || h <= 0) return;
    int c0 = std::max(0, -x), c1 = std::min(w, v->width - x);
    int r0 = std::max(0, -y), r1 = std::min(h, v->height - y);
    if (c0 >= c1 || r0 >= r1) return;
    const bool keyed = transparent >= 0;
    const uint16_t key = qdx_gfx_DrawColour565((uint32_t)transparent);
    for (int r = r0; r < r1; ++r) {
        const uint16_t* src = pixels + (size_t)r * (size_t)w;
        uint16_t* dst = gfx_Row(v, y + r) + x;
        if (!keyed) {
            std::memcpy(dst + c0, src + c0, (size_t)(c1 - c0) * 2);
            continue;
        }
        for (int c = c0; c < c1; ++c)
            if (src[c] != key) dst[c] = src[c];
    }
}

namespace {

// Each byte of a 1-bit row as the masks of its eight pixels (all ones where the bit is set),
// the first pixel from bit 7.
struct PixelMaskTable {
    uint16_t of[256][8];
    constexpr PixelMaskTable() : of()
    {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i) of[b][i] = (b & (0x80 >> i)) ? 0xFFFF : 0;
    }
};
constexpr PixelMaskTable kPixelMasks;

}  // namespace

void qdx_gfx_RasterDrawMonoBitmap(int x, int y, int w, int h, const uint8_t* rows, int32_t colour, int32_t background,
                                  const RasterView* v)
{
    if (!v || !v->pixels || !rows || w <= 0 || h <= 0) return;
    int stride = (w + 7) / 8;
    stride += stride & 1;
    int c0 = std::max(0, -x), c1 = std::min(w, v->width - x);
    int r0 = std::max(0, -y), r1 = std::min(h, v->height - y);
    if (c0 >= c1 || r0 >= r1) return;
    const uint16_t fg = qdx_gfx_DrawColour565((uint32_t)colour), bg = qdx_gfx_DrawColour565((uint32_t)background);
    const bool opaque = background >= 0;
    // Whole bytes of a row go eight pixels at a time through their masks; the pixels of the
    // bytes the clipping cuts go one at a time.
    const int wholeFrom = std::min((c0 + 7) & ~7, c1), wholeTo = std::max(c1 & ~7, wholeFrom);
    for (int r = r0; r < r1; ++r) {
        const uint8_t* src = rows + (size_t)r * (size_t)stride;
        uint16_t* dst = gfx_Row(v, y + r) + x;
        auto one = [&](int c) {
            if (src[c >> 3] & (0x80 >> (c & 7))) dst[c] = fg;
            else if (opaque) dst[c] = bg;
        };
        for (int c = c0; c < wholeFrom; ++c) one(c);
        for (int k = wholeFrom >> 3; k < wholeTo >> 3; ++k) {
            const unsigned b = src[k];
            const uint16_t* m = kPixelMasks.of[b];
            uint16_t* d = dst + 8 * k;
            if (opaque) {
                for (int i = 0; i < 8; ++i) d[i] = (uint16_t)((m[i] & fg) | (~m[i] & bg));
            } else if (b) {
                for (int i = 0; i < 8; ++i) d[i] = (uint16_t)((m[i] & fg) | (~m[i] & d[i]));
            }
        }
        for (int c = wholeTo; c < c1; ++c) one(c);
    }
}

void qdx_gfx_RasterCopySurface(const RasterView* source, const RasterView* target)
{
    if (!source || !target || !source->pixels || !target->pixels) return;
    int h = std::min(source->height, target->height), w = std::min(source->width, target->width);
    if (w <= 0) return;
    for (int y = 0; y < h; ++y) std::memcpy(gfx_Row(target, y), gfx_Row(source, y), (size_t)w * 2);
}
