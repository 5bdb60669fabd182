// The thick-line map rasteriser: roads and route lines written straight into the RGB565
// frame of the map's surface, as bands of the pen width with an outline ring, round joins
// and caps from a precomputed disc table, blended outer edges, optional bevel shading
// (display line modes 1..3), per-row widths in the 3D view, and one-way arrows.
//
// A frame pixel holding the pen with its lowest green bit flipped marks a vertex whose join
// is already drawn, so that a join shared by two segments (or a line drawn twice) is drawn
// once; a gentle bend between two bands of one major axis takes one span in place of its
// join, which it would not show (VertexSpanStretch). A band is drawn as one
// cross-section span per step along the segment's major axis; for a diagonal the span is
// lengthened by length / major so that it covers the pen width measured across the line.
// Outline pixels never overwrite pen-coloured ones, so crossings and joins stay clean.
#include "gfx/gfx_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int R8(uint16_t p) { return (p >> 8) & 0xF8; }
constexpr int G8(uint16_t p) { return (p >> 3) & 0xFC; }
constexpr int B8(uint16_t p) { return (p & 0x1F) << 3; }
constexpr uint16_t Pack(int r, int g, int b)
{
    return (uint16_t)(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3));
}

uint16_t Shade(uint16_t p, int s)
{
    auto ch = [&](int c) { return std::clamp(c * (s + 128) / 128, 0, 255); };
    return Pack(ch(R8(p)), ch(G8(p)), ch(B8(p)));
}
uint16_t Lighter(uint16_t p) { return Shade(p, 50); }
uint16_t Darker(uint16_t p) { return Shade(p, -30); }
uint16_t SlopeShade(uint16_t p, int d, int e) { return e == 0 ? p : Shade(p, -30 * e / (d == 0 ? 1 : d)); }

// Inlined: it runs for every outer ring and band-edge pixel of every road.
[[gnu::always_inline]] constexpr uint16_t Blend(uint16_t a, uint16_t b, int w)
{
    auto ch = [&](int x, int y) { return (x * (128 - w) + y * w) >> 7; };
    return Pack(ch(R8(a), R8(b)), ch(G8(a), G8(b)), ch(B8(a), B8(b)));
}

// The even blend (w = 64), which every blended outer edge uses: each channel the floor of the
// two channels' mean, worked on the packed pixels, the lowest bit of each channel dropped
// before halving so that no channel spills into the next.
[[gnu::always_inline]] constexpr uint16_t Half(uint16_t a, uint16_t b)
{
    return (uint16_t)((a & b) + (((a ^ b) & 0xF7DE) >> 1));
}
constexpr bool HalfIsTheEvenBlend()
{
    for (uint32_t a = 0; a < 65536; a += 1031)
        for (uint32_t b = 0; b < 65536; b += 1033)
            if (Half((uint16_t)a, (uint16_t)b) != Blend((uint16_t)a, (uint16_t)b, 64)) return false;
    return Half(0xFFFF, 0x0000) == Blend(0xFFFF, 0x0000, 64) && Half(0xF81F, 0x07E0) == Blend(0xF81F, 0x07E0, 64);
}
static_assert(HalfIsTheEvenBlend(), "the packed halving must equal the even blend");

uint16_t Palette(const MapRasterState* s, int index)
{
    if (!s->palette || index < 0 || index >= s->paletteCount) return 0;
    return gfx_Colour565(s->palette[index]);
}

// The mark is the pen with its lowest green bit flipped: one step of green, which no eye
// sees. The pen less one, which it was, borrows from green whenever the pen's blue is 0
// and left a bright blue or pink dot at the joins of wide orange roads in 3D.
inline uint16_t Marker(const MapRasterState* s) { return (uint16_t)(s->penColour ^ 0x0020); }
// The ring pass neither writes nor heeds the marks: they are pixels of the core, which the
// core pass draws, and rings of one colour come in several widths.
inline bool Marks(const MapRasterState* s) { return s->bandPart != GFX_BAND_RING; }

inline bool InFrame(const RasterView* f, int x, int y) { return x >= 0 && y >= 0 && x < f->width && y < f->height; }

// The join disc: rings of radius 1..63 around the centre cell (64, 64) by the midpoint
// circle, the gaps between rings taking the ring outside them (from above in the upper half,
// from below in the lower half). Built at compile time; each raster state holds a copy.
struct DiscCells {
    uint8_t v[128][128];
};
constexpr DiscCells BuildDisc()
{
    DiscCells d{};
    d.v[64][64] = 1;
    for (int r = 1; r <= 63; ++r) {
        int x = 0, y = r, e = 1 - r;
        while (true) {
            const int pts[8][2] = {{x, y}, {y, x}, {-x, y}, {-y, x}, {x, -y}, {y, -x}, {-x, -y}, {-y, -x}};
            for (const auto& p : pts) {
                uint8_t& cell = d.v[64 + p[1]][64 + p[0]];
                if (!cell) cell = (uint8_t)r;
            }
            if (x >= y) break;
            if (e < 0) {
                e += 2 * x + 3;
            } else {
                e += 2 * x + 5 - 2 * y;
                --y;
            }
            ++x;
        }
    }
    for (int row = 1; row < 64; ++row)
        for (int col = 1; col <= 126; ++col)
            if (!d.v[row][col]) d.v[row][col] = d.v[row - 1][col];
    for (int row = 126; row >= 64; --row)
        for (int col = 1; col <= 126; ++col)
            if (!d.v[row][col]) d.v[row][col] = d.v[row + 1][col];
    return d;
}
constexpr DiscCells kDisc = BuildDisc();

// Per ring limit R (1..64) and table row: the half-width h of the row's cells whose ring is
// 1..R, which are exactly the columns 64 - h .. 64 + h (-1: none), so that a plain join
// fills its core and finds its ring as runs of a row instead of testing every cell.
struct DiscReach {
    int8_t h[65][128];
};
constexpr DiscReach BuildReach()
{
    DiscReach t{};
    for (int row = 0; row < 128; ++row) {
        int far[65] = {};  // far[v]: largest |col - 64| of ring v in this row, -1 none
        for (int v = 0; v <= 64; ++v) far[v] = -1;
        for (int col = 0; col < 128; ++col) {
            const int v = kDisc.v[row][col], dist = col < 64 ? 64 - col : col - 64;
            if (v >= 1 && dist > far[v]) far[v] = dist;
        }
        int h = -1;
        t.h[0][row] = -1;
        for (int R = 1; R <= 64; ++R) {
            if (far[R] > h) h = far[R];
            t.h[R][row] = (int8_t)h;
        }
    }
    return t;
}
constexpr DiscReach kReach = BuildReach();

// The runs above hold only because each row is symmetric about the centre column and its
// rings never fall moving out from it, with no empty cell before the outermost ring.
constexpr bool RingsRunOutwards()
{
    for (int row = 0; row < 128; ++row) {
        if (kDisc.v[row][0] != 0) return false;
        int last = kDisc.v[row][64];
        for (int k = 1; k <= 63; ++k) {
            const int v = kDisc.v[row][64 + k];
            if (v != kDisc.v[row][64 - k]) return false;
            if (v != 0 && (last == 0 || v < last)) return false;
            last = v;
        }
    }
    return true;
}
static_assert(RingsRunOutwards(), "join disc rows must be runs of rising rings");

inline int RowWidth(const MapRasterState* s, int y, int width)
{
    if (!s->is3d) return width;
    return s->rowWidth[std::clamp(y, 0, 1023)];
}

// Cohen-Sutherland against the inclusive clip rectangle.
bool ClipSegment(const MapRasterState* s, int* x1, int* y1, int* x2, int* y2)
{
    auto code = [&](int x, int y) {
        return (x < s->clipLeft ? 1 : 0) | (x > s->clipRight ? 2 : 0) | (y < s->clipTop ? 4 : 0) |
               (y > s->clipBottom ? 8 : 0);
    };
    const int c1 = code(*x1, *y1), c2 = code(*x2, *y2);
    if (!(c1 | c2)) return true;  // the usual case: the whole segment inside
    if (c1 & c2) return false;
    double ax = *x1, ay = *y1, bx = *x2, by = *y2;
    for (int iter = 0; iter < 8; ++iter) {
        int ca = code((int)std::lround(ax), (int)std::lround(ay)), cb = code((int)std::lround(bx), (int)std::lround(by));
        if (!(ca | cb)) {
            *x1 = (int)std::lround(ax);
            *y1 = (int)std::lround(ay);
            *x2 = (int)std::lround(bx);
            *y2 = (int)std::lround(by);
            return true;
        }
        if (ca & cb) return false;
        int c = ca ? ca : cb;
        double x = 0, y = 0;
        if (c & 8) {
            x = ax + (bx - ax) * (s->clipBottom - ay) / (by - ay);
            y = s->clipBottom;
        } else if (c & 4) {
            x = ax + (bx - ax) * (s->clipTop - ay) / (by - ay);
            y = s->clipTop;
        } else if (c & 2) {
            y = ay + (by - ay) * (s->clipRight - ax) / (bx - ax);
            x = s->clipRight;
        } else {
            y = ay + (by - ay) * (s->clipLeft - ax) / (bx - ax);
            x = s->clipLeft;
        }
        if (c == ca) {
            ax = x;
            ay = y;
        } else {
            bx = x;
            by = y;
        }
    }
    return false;
}

// One cross-section of a band: core pixels of the pen, then the outline on both sides, the
// outermost outline pixel blended into the frame when blendEdge is set. Inlined into the
// band's step loop: it runs once per pixel step of every road, and the call cost as much as
// the few pixels it writes.
[[gnu::always_inline]] inline void Span(MapRasterState* s, const RasterView* f, int x, int y, bool vertical, int core, int outline, bool blendEdge,
          uint16_t lightEdge, uint16_t darkEdge)
{
    // Offsets k along the span run from lo to hi for the core, then outline pixels beyond both
    // ends. The span's row (or column) must be in the frame; its offsets are cut to the frame.
    if (vertical ? (x < 0 || x >= f->width) : (y < 0 || y >= f->height)) return;
    const int lo = -(core / 2), hi = (core + 1) / 2 - 1;
    const int centre = vertical ? y : x, limit = (vertical ? f->height : f->width) - 1;
    const int kMin = -centre, kMax = limit - centre;  // offsets inside the frame
    const ptrdiff_t stride = f->pitch / (ptrdiff_t)sizeof(uint16_t);
    const ptrdiff_t step = vertical ? stride : 1;
    uint16_t* const pixels = f->pixels;
    const ptrdiff_t at = (ptrdiff_t)y * stride + x;  // index of the centre, maybe outside
    const uint16_t pen = s->penColour;
    if (s->bandPart != GFX_BAND_RING)
        for (int k = std::max(lo, kMin), end = std::min(hi, kMax); k <= end; ++k) pixels[at + k * step] = pen;
    if (outline <= 0 || s->bandPart == GFX_BAND_CORE || (s->outlineColour < 0 && s->lineMode < 2)) return;
    for (int j = 1; j <= outline; ++j) {
        for (int side = 0; side < 2; ++side) {
            const int k = side ? hi + j : lo - j;
            if (k < kMin || k > kMax) continue;
            uint16_t& p = pixels[at + k * step];
            if (p == pen) continue;
            uint16_t edge = side ? darkEdge : lightEdge;
            if (blendEdge && j == outline) edge = Half(p, edge);
            p = edge;
        }
    }
}

// One cross-section of a shaded band (display line modes 1..3). Each pixel takes the colour
// the round join gives the ring at the same distance from the centre line, so that the band
// and its joins carry one profile: the core (slope-shaded in mode 3), the ring next to it
// blended with the pen, the edge colour of its side, and the outermost ring blended into the
// frame. Distances are measured across the segment (stretch undoes the span's slant), and
// positive offsets are the side that gets the second edge colour.
void ShadedSpan(MapRasterState* s, const RasterView* f, int x, int y, bool vertical, int width, double stretch, int type,
                uint16_t first, uint16_t second)
{
    if (width > 1 && width % 2 == 0) width -= 1;
    if (width <= 1) {
        if (InFrame(f, x, y)) gfx_Row(f, y)[x] = s->penColour;
        return;
    }
    const int r = width >> 1, outline = s->outlineWidth, outer = r + outline;
    const bool ring = s->outlineColour >= 0 || type == 2 || type == 3;
    const int reach = ring ? outer : r;
    const int K = (int)std::lround((reach + 0.5) * stretch);
    for (int k = -K; k <= K; ++k) {
        const int v = std::max(1, (int)std::floor(std::abs(k) / stretch + 0.5));
        if (v > reach) continue;
        const int px = vertical ? x : x + k, py = vertical ? y + k : y;
        if (!InFrame(f, px, py)) continue;
        uint16_t& p = gfx_Row(f, py)[px];
        if (v <= r) {
            p = type == 3 ? SlopeShade(s->penColour, (width + 1) / 2, v) : s->penColour;
            continue;
        }
        if (p == s->penColour) continue;
        uint16_t edge = k > 0 ? second : first;
        if (type == 3 && outline == 1) edge = Blend(p, s->penColour, 32);
        else if (v == r + 1 && v != outer) edge = Half(edge, s->penColour);
        else if (v == outer) edge = Blend(p, edge, 32);
        p = edge;
    }
}

void EdgeColours(const MapRasterState* s, uint16_t* a, uint16_t* b)
{
    switch (s->lineMode) {
    case 2: *a = Lighter(s->penColour); *b = 0; break;
    case 3: *a = Darker(s->penColour); *b = 0; break;
    default: *a = *b = (uint16_t)s->outlineColour; break;
    }
}

void Arrows(MapRasterState* s, int x1, int y1, int x2, int y2, int oneWay)
{
    if (!s->is3d && s->innerWidth < 5) return;  // no arrow inside a pen this thin
    if (oneWay == 2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    // The arrows stand 30 pixels in from both ends, 60 apart: a shorter segment has none.
    if (!(len > 60)) return;
    const int c = (int)std::lround(dx / len * 1024), sn = (int)std::lround(dy / len * 1024);
    // Products with the unit direction (x 1024) are rounded away from zero.
    auto mul = [](int a, int b) {
        long long p = (long long)a * b;
        return (int)(p >= 0 ? (p + 512) / 1024 : -((-p + 512) / 1024));
    };
    for (double d = 30; d < len - 30; d += 60) {
        int px = x1 + (int)std::lround(dx * d / len), py = y1 + (int)std::lround(dy * d / len);
        int w = s->is3d ? RowWidth(s, py, s->innerWidth) : s->innerWidth;
        if (w < 5) continue;
        // Arrows of a long road's unseen parts are left out (an arrow reaches 2w from its base).
        if (px < s->clipLeft - 2 * w || px > s->clipRight + 2 * w || py < s->clipTop - 2 * w ||
            py > s->clipBottom + 2 * w)
            continue;
        int L = 2 * w;
        GfxPoint pts[5] = {
            {px + mul(L, c), py + mul(L, sn)},
            {px + mul(w / 2, -sn), py + mul(w / 2, c)},
            {px + mul(L / 4, c), py + mul(L / 4, sn)},
            {px - mul(w / 2, -sn), py - mul(w / 2, c)},
            {px + mul(L, c), py + mul(L, sn)},
        };
        qdx_gfx_DrawPolygon(pts, 5, s->surfaceId);
    }
}

// Whether the vertex b between segments a-b and b-c needs its round join. Both bands are
// cut square to their major axis; when the two share that axis, their spans and one span at
// the vertex cover all of the round join and stand out beyond its rim only at the outer
// corner, by R (1 / cos(turn / 2) - 1) for the outer radius R. While that stays under half a
// pixel the vertex span stands in for the join (most vertices of a curving road): the
// answer is the next segment's span stretch, else 0 (draw the join). Shaded bands keep
// their joins, which carry their profile.
// 2 q^2 - 1 for q = R / (R + 0.5) by outer radius R, the bound of the test below, worked out
// once for the radii a pen can have.
struct SliverBounds {
    double t[1024];
};
constexpr SliverBounds BuildSliverBounds()
{
    SliverBounds b{};
    for (int outer = 0; outer < 1024; ++outer) {
        const double q = outer / (outer + 0.5);
        b.t[outer] = 2 * q * q - 1;
    }
    return b;
}
constexpr SliverBounds kSliver = BuildSliverBounds();

inline double BendBound(int outer)
{
    if (outer < 1024) return kSliver.t[outer];
    const double q = outer / (outer + 0.5);
    return 2 * q * q - 1;
}

// The corner a-b-c as the bend test of a vertex span takes it: false where its two segments
// are not both steep or both flat, or turn by a right angle or more (no vertex span there);
// else the dot product of the two and their squared lengths. The differences of two
// coordinates are exact both as 64-bit integers and as doubles, so the steepness is compared
// in integers and each difference converted once.
[[gnu::always_inline]] inline bool GentleCorner(GfxPoint a, GfxPoint b, GfxPoint c, double* dot, double* la2,
                                                double* lc2)
{
    const int64_t iax = (int64_t)b.x - a.x, iay = (int64_t)b.y - a.y, icx = (int64_t)c.x - b.x,
                  icy = (int64_t)c.y - b.y;
    if ((std::abs(iay) > std::abs(iax)) != (std::abs(icy) > std::abs(icx))) return false;
    const double ax = (double)iax, ay = (double)iay, cx = (double)icx, cy = (double)icy;
    *dot = ax * cx + ay * cy;
    if (*dot <= 0) return false;
    *la2 = ax * ax + ay * ay;
    *lc2 = cx * cx + cy * cy;
    return true;
}

// True where a vertex span stands in for the join (VertexSpanStretch would answer above 0).
bool VertexSpan(const MapRasterState* s, GfxPoint a, GfxPoint b, GfxPoint c)
{
    if (s->lineMode >= 1 && s->lineMode <= 3) return false;
    double dot, la2, lc2;
    if (!GentleCorner(a, b, c, &dot, &la2, &lc2)) return false;
    // The sliver stays under half a pixel while cos(turn / 2) > q = R / (R + 0.5), that is
    // while cos(turn) = dot / (|ab| |bc|) > 2 q^2 - 1, tested on squares without a root.
    const int r = RowWidth(s, b.y, s->innerWidthOdd) >> 1;
    const double t = BendBound(r + (s->outlineColour >= 0 ? s->outlineWidth : 0));
    return !(t > 0 && dot * dot <= t * t * la2 * lc2);
}

// The span stretch of the segment b-c, as the vertex span at b takes it.
double NextStretch(GfxPoint b, GfxPoint c)
{
    const double cx = (double)c.x - b.x, cy = (double)c.y - b.y, lc2 = cx * cx + cy * cy;
    return std::sqrt(lc2) / std::max(std::abs(cx), std::abs(cy));
}

double VertexSpanStretch(const MapRasterState* s, GfxPoint a, GfxPoint b, GfxPoint c)
{
    return VertexSpan(s, a, b, c) ? NextStretch(b, c) : 0;
}

// At the end of a segment: a round join, or (joinStretch above 0) one more span at the vertex,
// as long as the longer of the two segments' spans (joinStretch is the next one's).
void ThickSegment(MapRasterState* s, const RasterView* f, int x1, int y1, int x2, int y2, bool start, double joinStretch,
                  int oneWay)
{
    int ox1 = x1, oy1 = y1, ox2 = x2, oy2 = y2;
    if (!ClipSegment(s, &x1, &y1, &x2, &y2)) return;
    const int dx = x2 - x1, dy = y2 - y1;
    const int adx = std::abs(dx), ady = std::abs(dy);
    const bool steep = ady > adx;
    const int major = std::max(adx, ady);
    const double stretch = major ? std::sqrt((double)dx * dx + (double)dy * dy) / major : 1.0;
    // A diagonal band's outermost outline pixel is blended into the frame, unless the outline
    // is a single pixel: blended it would fade in and out with the segments' directions.
    const bool blendEdge = adx != 0 && ady != 0 && s->outlineWidth >= 2;
    uint16_t ea, eb;
    EdgeColours(s, &ea, &eb);
    const int type = s->lineMode;
    const bool shaded = type >= 1 && type <= 3;
    // The joins split their edge colours the way the band's spans do: a steep band's second
    // colour is on its right, a flat band's below it.
    const bool side = !steep;
    if (start) qdx_gfx_DrawJoinDisc(s, f, x1, y1, RowWidth(s, y1, s->innerWidthOdd), side, type);
    // The minor coordinate steps in integers: it is the start plus |minor| * i / major rounded
    // half away from zero, kept as a quotient and a remainder against 2 * major.
    const int minorDelta = steep ? dx : dy, minorAbs = std::abs(minorDelta), minorDir = minorDelta < 0 ? -1 : 1;
    const int majorDir = (steep ? dy : dx) > 0 ? 1 : -1;
    int minorOffset = 0, rem = major;  // rem = (2 * |minor| * i + major) mod (2 * major)
    // Span lengths depend on the row width only, which changes from row to row in 3D alone.
    const int out = (int)(s->outlineWidth * stretch + 0.5);
    int lastW = -1, core = 0;
    for (int i = 1; i < major; ++i) {
        rem += 2 * minorAbs;
        while (rem >= 2 * major) {
            rem -= 2 * major;
            ++minorOffset;
        }
        int x, y;
        if (steep) {
            y = y1 + majorDir * i;
            x = x1 + minorDir * minorOffset;
        } else {
            x = x1 + majorDir * i;
            y = y1 + minorDir * minorOffset;
        }
        int w = RowWidth(s, y, s->innerWidthOdd);
        if (shaded) {
            ShadedSpan(s, f, x, y, !steep, w, stretch, type, ea, eb);
            continue;
        }
        if (w != lastW) {
            core = (int)(w * stretch + 0.5);
            lastW = w;
        }
        Span(s, f, x, y, !steep, core, out, blendEdge, ea, eb);
    }
    const bool endJoin = joinStretch <= 0;
    if (endJoin) {
        qdx_gfx_DrawJoinDisc(s, f, x2, y2, RowWidth(s, y2, s->innerWidthOdd), side, type);
    } else {
        const double k = std::max(stretch, joinStretch);
        const int w = RowWidth(s, y2, s->innerWidthOdd);
        Span(s, f, x2, y2, !steep, (int)(w * k + 0.5), (int)(s->outlineWidth * k + 0.5), blendEdge, ea, eb);
    }
    // A drawn join is marked, so that another line through its vertex does not draw it again.
    int r = RowWidth(s, y1, s->innerWidthOdd) >> 1;
    if (r > 2 && Marks(s)) {
        if (start && InFrame(f, x1, y1)) gfx_Row(f, y1)[x1] = Marker(s);
        if (endJoin && InFrame(f, x2, y2)) gfx_Row(f, y2)[x2] = Marker(s);
    }
    if (oneWay == 1 || oneWay == 2) Arrows(s, ox1, oy1, ox2, oy2, oneWay);
}

// ---- Plain bands wholly inside the frame ----------------------------------------------------
// Most segments of a frame are a few pixels long, of a plain (unshaded) pen, and lie well
// inside the frame: for them the band and its joins are drawn without any per-pixel frame
// test, walking one pixel pointer, with what the polyline's segments share worked out once
// and the parts the pass does not draw compiled out. They paint exactly what the general
// path above paints: every pixel of a band or join is written once, so only the order of
// the bands and joins matters, which stays.

// The cells of the join disc out to ring kListRings, sorted by ring, as offsets from the
// centre: a join's core is the cells of rings 1..r, its ring those of r + 1..outer, each a
// plain run through the list (no row or run bounds to work out per join).
constexpr int kListRings = 32;
struct DiscCellList {
    static constexpr int kCap = 3400;
    int8_t dy[kCap], dx[kCap];
    int16_t start[kListRings + 2];  // start[v]: the first cell of ring v; start[kListRings + 1]: the end
};
constexpr DiscCellList BuildCellList()
{
    DiscCellList l{};
    int count[kListRings + 2] = {};
    for (int row = 64 - kListRings - 1; row <= 64 + kListRings + 1; ++row)
        for (int col = 64 - kListRings - 1; col <= 64 + kListRings + 1; ++col)
            if (const int v = kDisc.v[row][col]; v >= 1 && v <= kListRings) ++count[v];
    l.start[1] = 0;
    for (int v = 1; v <= kListRings; ++v) l.start[v + 1] = (int16_t)(l.start[v] + count[v]);
    int at[kListRings + 2] = {};
    for (int v = 1; v <= kListRings + 1; ++v) at[v] = l.start[v];
    for (int row = 64 - kListRings - 1; row <= 64 + kListRings + 1; ++row)
        for (int col = 64 - kListRings - 1; col <= 64 + kListRings + 1; ++col)
            if (const int v = kDisc.v[row][col]; v >= 1 && v <= kListRings) {
                l.dy[at[v]] = (int8_t)(row - 64);
                l.dx[at[v]] = (int8_t)(col - 64);
                ++at[v];
            }
    return l;
}
constexpr DiscCellList kCells = BuildCellList();
static_assert(kCells.start[kListRings + 1] <= DiscCellList::kCap, "the disc's cell list outgrew its array");

// A span's length (int)(w * stretch + 0.5) for the stretch sqrt(S) / M of a segment of squared
// length S and major extent M, found in integers: the largest n from w up with (2n - 1) M at
// most 2 w sqrt(S), compared squared. Off an exact half the double formula rounds to the
// same n (its error is far below the gap to the next half for any frame's segment); on one,
// which only a segment of whole length can give, the double formula itself decides. For w
// and the outline within a frame and M up to 2^16 every product fits.
inline int SpanLength(int w, int64_t S, int64_t M)
{
    if (M == 0) return w;  // a point: the stretch is 1
    const int64_t rhs = 4 * (int64_t)w * w * S, m2 = M * M;
    for (int n = w;; ++n) {
        const int64_t lhs = (int64_t)(2 * n + 1) * (2 * n + 1) * m2;
        if (lhs > rhs) return n;
        if (lhs == rhs) return (int)(w * (std::sqrt((double)S) / (double)M) + 0.5);
    }
}

// The segment b-c that follows a vertex span, measured once for its span lengths: its squared
// length (wrapped, and so of no use, beyond the integer range) and its major extent.
struct NextMeasure {
    int64_t squared, major;
    bool integer;  // within the range where SpanLength's products fit
};
inline NextMeasure MeasureNext(GfxPoint b, GfxPoint c)
{
    const int64_t dx = (int64_t)c.x - b.x, dy = (int64_t)c.y - b.y, major = std::max(std::abs(dx), std::abs(dy));
    return {(int64_t)((uint64_t)dx * (uint64_t)dx + (uint64_t)dy * (uint64_t)dy), major, major <= (1 << 16)};
}

// The span length by the stretch of the segment b-c (measured as m) that follows a vertex span,
// which may reach far beyond the frame, where the squares would not fit: there the double
// formula.
inline int NextSpanLength(int w, GfxPoint b, GfxPoint c, const NextMeasure& m)
{
    if (!m.integer) return (int)(w * NextStretch(b, c) + 0.5);
    return SpanLength(w, m.squared, m.major);
}

// The minor offset of a band's step i is floor(T / wrap) for T = major + i * inc (the
// remainder of the stepping below, wrapped by wrap = 2 * major), which the steps can work out
// each on their own by a multiply with ceil(2^64 / wrap): exact for every dividend and divisor
// below 2^32. Stepped by its remainder instead, each step waits for the compare, mask and
// subtract of the one before, and a band's few steps cost that wait in full. Kept for the
// wraps of the bands most segments have; longer ones step by the remainder.
constexpr int kStepWraps = 256;
struct StepMagics {
    uint64_t m[kStepWraps];
};
constexpr StepMagics BuildStepMagics()
{
    StepMagics t{};
    for (int d = 2; d < kStepWraps; ++d) t.m[d] = ~0ull / (uint64_t)d + 1;
    return t;
}
constexpr StepMagics kStepMagics = BuildStepMagics();
inline int64_t StepQuotient(uint64_t magic, uint32_t t) { return (int64_t)(((unsigned __int128)magic * t) >> 64); }

// The step directions without a branch (a segment's direction is as random as its map):
// -1 for a negative value, else 1; and 1 for a positive value, else -1.
inline int SignOr1(int v) { return (v >> 31) | 1; }
inline int PositiveOrMinus1(int v) { return 2 * (int)(v > 0) - 1; }

// The joins compiled for their radius and outline (SmallDisc).
constexpr int kSmallRadii = 6, kSmallOutlines = GFX_SMALL_JOIN_OUTLINES;  // radius 1..5, outline 0..3

using PlainPen = MapPlainPen;

// Farthest offset from a band's centre line that a span or join of width w reaches: a span's
// lengths are w and the outline times a stretch of at most the square root of 2 (1.5 leaves
// room for rounding), its core's half is the larger half.
inline int PlainReach(int w, int outline) { return (3 * w + 1) / 2 / 2 + (3 * outline + 1) / 2 + 1; }

// What a small join does to one cell: the core's pen, the ring's edge colour, or the outermost
// ring's blend, the last two leaving pen pixels alone. Forced inline: as called functions
// (which the compiler chose for the longer rings) each cell cost a call.
struct CorePenCell {
    [[gnu::always_inline]] static void Apply(uint16_t& p, uint16_t pen, uint16_t) { p = pen; }
};
struct RingEdgeCell {
    [[gnu::always_inline]] static void Apply(uint16_t& p, uint16_t pen, uint16_t edge)
    {
        if (p != pen) p = edge;
    }
};
struct RingBlendCell {
    [[gnu::always_inline]] static void Apply(uint16_t& p, uint16_t pen, uint16_t edge)
    {
        if (p != pen) p = Half(p, edge);
    }
};

// The cells kFirst .. kEnd - 1 of the list, unrolled when compiled: Cell::Apply on each.
template <int kFirst, int kEnd, class Cell, int... I>
[[gnu::always_inline]] inline void EachCellOf([[maybe_unused]] uint16_t* centre, [[maybe_unused]] ptrdiff_t stride,
                                              [[maybe_unused]] uint16_t pen, [[maybe_unused]] uint16_t edge,
                                              std::integer_sequence<int, I...>)
{
    (Cell::Apply(centre[kCells.dy[kFirst + I] * stride + kCells.dx[kFirst + I]], pen, edge), ...);
}
template <int kFirst, int kEnd, class Cell>
[[gnu::always_inline]] inline void EachCell(uint16_t* centre, ptrdiff_t stride, uint16_t pen, uint16_t edge)
{
    EachCellOf<kFirst, kEnd, Cell>(centre, stride, pen, edge, std::make_integer_sequence<int, kEnd - kFirst>{});
}

// A join of core radius kR and outline kOutline as straight stores, every cell's offset known
// when compiled (most joins of a frame are one of a few small ones).
template <int kR, int kOutline, bool kCore, bool kRing>
void SmallDisc(uint16_t* centre, ptrdiff_t stride, uint16_t pen, uint16_t edge)
{
    constexpr int outer = kR + kOutline;
    if constexpr (kCore) EachCell<kCells.start[1], kCells.start[kR + 1], CorePenCell>(centre, stride, pen, edge);
    if constexpr (kRing) {
        constexpr bool blend = kOutline >= 2;
        constexpr int solid = blend ? outer - 1 : outer;
        EachCell<kCells.start[kR + 1], kCells.start[solid + 1], RingEdgeCell>(centre, stride, pen, edge);
        if constexpr (blend)
            EachCell<kCells.start[outer], kCells.start[outer + 1], RingBlendCell>(centre, stride, pen, edge);
    }
}

using SmallDiscFn = void (*)(uint16_t*, ptrdiff_t, uint16_t, uint16_t);
template <bool kCore, bool kRing>
struct SmallDiscs {
    SmallDiscFn fn[kSmallRadii][kSmallOutlines];
};
template <bool kCore, bool kRing, int... I>
constexpr SmallDiscs<kCore, kRing> BuildSmallDiscs(std::integer_sequence<int, I...>)
{
    // A pass without the ring draws the same join whatever the outline.
    constexpr int kOutlineOf[] = {(kRing ? I % kSmallOutlines : 0)...};
    SmallDiscs<kCore, kRing> t{};
    ((t.fn[I / kSmallOutlines][I % kSmallOutlines] =
          I / kSmallOutlines == 0 ? nullptr
                                  : SmallDisc<I / kSmallOutlines, kOutlineOf[I], kCore, kRing>),
     ...);
    return t;
}
template <bool kCore, bool kRing>
constexpr SmallDiscs<kCore, kRing> kSmallDiscs =
    BuildSmallDiscs<kCore, kRing>(std::make_integer_sequence<int, kSmallRadii * kSmallOutlines>{});

// The small joins' tables by the pass's part: 1 the core, 2 the ring.
constexpr const SmallDiscFn (*kSmallDiscsOf[4])[kSmallOutlines] = {
    kSmallDiscs<false, false>.fn, kSmallDiscs<true, false>.fn, kSmallDiscs<false, true>.fn, kSmallDiscs<true, true>.fn};

// Which of the plain pass kinds draws this pen: 0 none (the general path draws it), else
// 1 + core + 2 ring + 4 in 3D, less one.
int SetUpPlainPen(const MapRasterState* s, const RasterView* f, PlainPen* L)
{
    if (s->lineMode >= 1 && s->lineMode <= 3) return 0;
    // Without an outline colour, modes 2 and up would draw a ring of the colour -1 makes.
    if (s->outlineColour < 0 && s->lineMode >= 2) return 0;
    if (s->is3d && f->height > 1024) return 0;
    // Widths no pen has (below one pixel or beyond a row width) keep to the general path.
    if (s->innerWidthOdd < 1 || s->innerWidthOdd > 255) return 0;
    const int outline = s->outlineWidth;
    const bool core = s->bandPart != GFX_BAND_RING, ring = s->outlineColour >= 0 && s->bandPart != GFX_BAND_CORE;
    const int part = (core ? 1 : 0) + (ring ? 2 : 0);
    L->pixels = f->pixels;
    L->stride = f->pitch / (ptrdiff_t)sizeof(uint16_t);
    L->pen = s->penColour;
    L->edge = (uint16_t)s->outlineColour;
    L->marker = Marker(s);
    L->blendOuter = outline >= 2;
    L->outline = outline;
    L->width2d = s->innerWidthOdd;
    L->rows = s->rowWidth;
    L->bendOutline = s->outlineColour >= 0 ? outline : 0;
    L->disc2d = nullptr;
    L->discs3d = nullptr;
    int reach;
    if (s->is3d) {
        reach = PlainReach(s->rowWidthWidest, outline);
        if (outline < kSmallOutlines) L->discs3d = kSmallDiscsOf[part];
    } else {
        reach = PlainReach(s->innerWidthOdd, outline);
        // innerWidthOdd is odd, so its join has the radius of its half.
        const int r = s->innerWidthOdd >> 1;
        if (r < kSmallRadii && outline < kSmallOutlines) L->disc2d = kSmallDiscsOf[part][r][outline];
        L->bend2d = BendBound(r + L->bendOutline);
        L->bend2dSquared = L->bend2d * L->bend2d;
    }
    L->left = std::max(s->clipLeft, reach);
    L->top = std::max(s->clipTop, reach);
    const int right = std::min(s->clipRight, f->width - 1 - reach);
    const int bottom = std::min(s->clipBottom, f->height - 1 - reach);
    L->boxColumns = right >= L->left ? (uint32_t)(right - L->left + 1) : 0;
    L->boxRows = bottom >= L->top ? (uint32_t)(bottom - L->top + 1) : 0;
    return 1 + part + (s->is3d ? 4 : 0);
}


// A plain join at a segment's end, which lies in the pen's box, so that its outer ring lies
// inside the frame (a join's reach is below the band's). Rings beyond the cell list take the
// general join. The marks belong to the passes that draw the core.
template <bool kCore, bool kRing>
void PlainDisc(MapRasterState* s, const RasterView* f, const PlainPen& L, int x, int y, int width, bool side)
{
    uint16_t* const centre = L.pixels + (ptrdiff_t)y * L.stride + x;
    if (kCore && *centre == L.marker) return;
    if (width > 1 && width % 2 == 0) width -= 1;
    const int r = width >> 1, outer = r + L.outline;
    if (outer > kListRings) {
        qdx_gfx_DrawJoinDisc(s, f, x, y, width, side, s->lineMode);
        return;
    }
    if (width <= 1) {
        if (kCore) *centre = L.pen;
        return;
    }
    if (r < kSmallRadii && L.outline < kSmallOutlines) {
        kSmallDiscs<kCore, kRing>.fn[r][L.outline](centre, L.stride, L.pen, L.edge);
        return;
    }
    const uint16_t pen = L.pen;
    const ptrdiff_t stride = L.stride;
    auto cell = [&](int i) -> uint16_t& { return centre[kCells.dy[i] * stride + kCells.dx[i]]; };
    if (kCore)
        for (int i = kCells.start[1], end = kCells.start[r + 1]; i < end; ++i) cell(i) = pen;
    if (kRing) {
        // The outermost ring of a wide outline is blended into the frame, as a diagonal band's
        // outer edge is.
        const uint16_t edge = L.edge;
        const int solid = L.blendOuter ? outer - 1 : outer;
        for (int i = kCells.start[r + 1], end = kCells.start[solid + 1]; i < end; ++i)
            if (uint16_t& p = cell(i); p != pen) p = edge;
        if (L.blendOuter)
            for (int i = kCells.start[outer], end = kCells.start[outer + 1]; i < end; ++i)
                if (uint16_t& p = cell(i); p != pen) p = Half(p, edge);
    }
}

// One cross-section of a plain band whose pixels all lie in the frame: the core from c + lo
// steps on, core pixels long, then the outline's out pixels beyond both ends, the outermost
// blended when blendEdge is set. kCoreN and kOut, when not 0, are the core and out known when
// compiled, so that the short runs of most spans are straight stores.
//
// The pen's two colours come as values: read from the pen record, they would be read again
// after every pixel stored, which the compiler must take as a store that may change them.
struct SpanColours {
    uint16_t pen, edge;
};
template <bool kCore, bool kRing, int kCoreN, int kOut>
[[gnu::always_inline]] inline void PlainSpan(SpanColours L, uint16_t* c, ptrdiff_t step, int lo, int core, int out,
                                             bool blendEdge)
{
    if (kCoreN) core = kCoreN;
    if (kOut) out = kOut;
    const uint16_t pen = L.pen;
    uint16_t* first = c + lo * step;
    if (kCore) {
        // Short cores as straight stores entered by their length (one jump, which repeats
        // along a band), longer ones as a loop.
        uint16_t* q = first;
        switch (core) {
        case 8: q[7 * step] = pen; [[fallthrough]];
        case 7: q[6 * step] = pen; [[fallthrough]];
        case 6: q[5 * step] = pen; [[fallthrough]];
        case 5: q[4 * step] = pen; [[fallthrough]];
        case 4: q[3 * step] = pen; [[fallthrough]];
        case 3: q[2 * step] = pen; [[fallthrough]];
        case 2: q[step] = pen; [[fallthrough]];
        case 1: q[0] = pen; [[fallthrough]];
        case 0: break;
        default:
            for (int n = core; n > 0; --n, q += step) *q = pen;
        }
    }
    if (kRing && out > 0) {
        const uint16_t edge = L.edge;
        uint16_t* a = first;
        uint16_t* b = first + (core - 1) * step;
        for (int j = 1; j < out; ++j) {
            a -= step;
            b += step;
            if (*a != pen) *a = edge;
            if (*b != pen) *b = edge;
        }
        a -= step;
        b += step;
        if (*a != pen) *a = blendEdge ? Half(*a, edge) : edge;
        if (*b != pen) *b = blendEdge ? Half(*b, edge) : edge;
    }
}

// The spans of steps 1 .. major - 1 of a band, its minor coordinate stepping when the
// remainder wraps, without a branch.
struct BandWalk {
    uint16_t* p;
    ptrdiff_t majorStep, minorStep, spanStep;
    int major, inc, y, yMajor, yMinor;
    int64_t squared;  // the segment's squared length
};
template <bool kCore, bool kRing, int kCoreN, int kOut>
void WalkBand(const PlainPen& L, BandWalk w, int core, int out, bool blendEdge)
{
    const int lo = -((kCoreN ? kCoreN : core) / 2), wrap = 2 * w.major;
    const SpanColours colours{L.pen, L.edge};
    if (wrap < kStepWraps) {
        const uint64_t magic = kStepMagics.m[wrap];
        uint32_t t = (uint32_t)w.major;
        for (int i = 1; i < w.major; ++i) {
            w.p += w.majorStep;
            t += (uint32_t)w.inc;
            PlainSpan<kCore, kRing, kCoreN, kOut>(colours, w.p + StepQuotient(magic, t) * w.minorStep, w.spanStep, lo,
                                                  core, out, blendEdge);
        }
        return;
    }
    int rem = w.major;
    for (int i = 1; i < w.major; ++i) {
        rem += w.inc;
        const int carry = -(int)(rem >= wrap);
        rem -= wrap & carry;
        w.p += w.majorStep + (w.minorStep & (ptrdiff_t)carry);
        PlainSpan<kCore, kRing, kCoreN, kOut>(colours, w.p, w.spanStep, lo, core, out, blendEdge);
    }
}

// 3D: the steps from i on while their row keeps the width rw (the caller sets the core anew
// for the next width), at least one, as the first step's row has that width.
template <bool kCore, bool kRing, int kCoreN, int kOut>
void WalkRun3d(const PlainPen& L, BandWalk& w, int& i, int& rem, int rw, int core, int out, bool blendEdge)
{
    const int wrap = 2 * w.major, lo = -((kCoreN ? kCoreN : core) / 2);
    const SpanColours colours{L.pen, L.edge};
    for (; i < w.major; ++i) {
        int next = rem + w.inc;
        const int carry = -(int)(next >= wrap);
        next -= wrap & carry;
        const int y = w.y + w.yMajor + (w.yMinor & carry);
        if (L.rows[y] != rw) return;
        rem = next;
        w.y = y;
        w.p += w.majorStep + (w.minorStep & (ptrdiff_t)carry);
        PlainSpan<kCore, kRing, kCoreN, kOut>(colours, w.p, w.spanStep, lo, core, out, blendEdge);
    }
}

template <bool kCore, bool kRing>
void WalkBand3d(const PlainPen& L, BandWalk w, int out, bool blendEdge)
{
    int i = 1, rem = w.major;
    const int wrap = 2 * w.major;
    while (i < w.major) {
        const int carry = -(int)(rem + w.inc >= wrap);
        const int rw = L.rows[w.y + w.yMajor + (w.yMinor & carry)];  // the next step's row
        const int core = SpanLength(rw, w.squared, w.major);
        if (kCore && !kRing) {
            switch (core) {
            case 1: WalkRun3d<kCore, kRing, 1, 0>(L, w, i, rem, rw, core, out, blendEdge); continue;
            case 2: WalkRun3d<kCore, kRing, 2, 0>(L, w, i, rem, rw, core, out, blendEdge); continue;
            case 3: WalkRun3d<kCore, kRing, 3, 0>(L, w, i, rem, rw, core, out, blendEdge); continue;
            case 4: WalkRun3d<kCore, kRing, 4, 0>(L, w, i, rem, rw, core, out, blendEdge); continue;
            case 5: WalkRun3d<kCore, kRing, 5, 0>(L, w, i, rem, rw, core, out, blendEdge); continue;
            case 6: WalkRun3d<kCore, kRing, 6, 0>(L, w, i, rem, rw, core, out, blendEdge); continue;
            case 7: WalkRun3d<kCore, kRing, 7, 0>(L, w, i, rem, rw, core, out, blendEdge); continue;
            default: break;
            }
        }
        if (!kCore && kRing) {
            switch (out) {
            case 1: WalkRun3d<kCore, kRing, 0, 1>(L, w, i, rem, rw, core, out, blendEdge); continue;
            case 2: WalkRun3d<kCore, kRing, 0, 2>(L, w, i, rem, rw, core, out, blendEdge); continue;
            case 3: WalkRun3d<kCore, kRing, 0, 3>(L, w, i, rem, rw, core, out, blendEdge); continue;
            default: break;
            }
        }
        WalkRun3d<kCore, kRing, 0, 0>(L, w, i, rem, rw, core, out, blendEdge);
    }
}

template <bool kCore, bool kRing, bool k3d>
[[gnu::always_inline]] inline void WalkBandAny(const PlainPen& L, const BandWalk& w, int core, int out, bool blendEdge)
{
    if constexpr (k3d) {
        WalkBand3d<kCore, kRing>(L, w, out, blendEdge);
        return;
    }
    if (kCore && !kRing) {
        switch (core) {
        case 1: return WalkBand<kCore, kRing, 1, 0>(L, w, core, out, blendEdge);
        case 2: return WalkBand<kCore, kRing, 2, 0>(L, w, core, out, blendEdge);
        case 3: return WalkBand<kCore, kRing, 3, 0>(L, w, core, out, blendEdge);
        case 4: return WalkBand<kCore, kRing, 4, 0>(L, w, core, out, blendEdge);
        case 5: return WalkBand<kCore, kRing, 5, 0>(L, w, core, out, blendEdge);
        case 6: return WalkBand<kCore, kRing, 6, 0>(L, w, core, out, blendEdge);
        case 7: return WalkBand<kCore, kRing, 7, 0>(L, w, core, out, blendEdge);
        default: break;
        }
    }
    if (!kCore && kRing) {
        switch (out) {
        case 1: return WalkBand<kCore, kRing, 0, 1>(L, w, core, out, blendEdge);
        case 2: return WalkBand<kCore, kRing, 0, 2>(L, w, core, out, blendEdge);
        case 3: return WalkBand<kCore, kRing, 0, 3>(L, w, core, out, blendEdge);
        default: break;
        }
    }
    WalkBand<kCore, kRing, 0, 0>(L, w, core, out, blendEdge);
}

// The span lengths of a polyline's next segment, as the vertex span at its start found them
// (its stretch is the next segment's): the segment takes them in place of working them out
// again. Set by each segment for the one after it, so that it holds only while every
// segment takes the plain path with a vertex span at its end.
struct SpanCarry {
    int core = 0, out = 0;  // core: for the width of the row at the segment's start
    bool set = false;
};

// Whether a point lies in the pen's box: in the clip rectangle and far enough from the
// frame's edges for every span and join of a band from it. A polyline tests each point once,
// each segment taking its start's answer from the segment before.
// The corner lies in the frame (at or beyond the reach from its edges), so a coordinate before
// it wraps, as an unsigned difference, far beyond any frame's count.
[[gnu::always_inline]] inline bool InPlainBox(const PlainPen& L, GfxPoint p)
{
    return ((uint32_t)p.x - (uint32_t)L.left < L.boxColumns) & ((uint32_t)p.y - (uint32_t)L.top < L.boxRows);
}

// The segment as ThickSegment draws it, when both ends lie in the pen's box (inBox), which
// keeps them inside the clip rectangle and the band around them inside the frame; false
// (nothing drawn) otherwise. after is the end of the
// next segment where a vertex span stands in for the end join, else null. Span lengths are
// found in integers (SpanLength), and the vertex span's, taken by ThickSegment from the
// larger of the two stretches, is the larger of the two lengths.
template <bool kCore, bool kRing, bool k3d>
[[gnu::always_inline]] inline bool PlainSegment(MapRasterState* s, const RasterView* f, const PlainPen& L, int x1,
                                                int y1, int x2, int y2, bool inBox, bool start,
                                                const GfxPoint* after, int oneWay, SpanCarry& carry)
{
    if (!inBox) {
        carry.set = false;
        return false;
    }
    auto rowWidth = [&](int y) { return k3d ? (int)L.rows[y] : L.width2d; };
    const int dx = x2 - x1, dy = y2 - y1;
    const int adx = std::abs(dx), ady = std::abs(dy);
    const bool steep = ady > adx;
    const int major = std::max(adx, ady);
    const int64_t squared = (int64_t)dx * dx + (int64_t)dy * dy;
    const bool blendEdge = kRing && adx != 0 && ady != 0 && L.outline >= 2;
    // Small joins are one call: the flat view's worked out with the pen, the 3D view's by the
    // radius of the row.
    auto disc = [&](int x, int y) {
        uint16_t* const centre = L.pixels + (ptrdiff_t)y * L.stride + x;
        if (!k3d && L.disc2d) {
            if (!(kCore && *centre == L.marker)) L.disc2d(centre, L.stride, L.pen, L.edge);
        } else if (const int r = (rowWidth(y) - 1) >> 1; k3d && L.discs3d && r >= 1 && r < kSmallRadii) {
            if (!(kCore && *centre == L.marker)) L.discs3d[r][L.outline](centre, L.stride, L.pen, L.edge);
        } else if (k3d && rowWidth(y) <= 2) {
            // The far rows' joins, a quarter of a 3D frame's: a join this narrow is its centre
            // pixel alone, of the core, whatever the outline (PlainDisc draws the same).
            if (kCore && *centre != L.marker) *centre = L.pen;
        } else {
            PlainDisc<kCore, kRing>(s, f, L, x, y, rowWidth(y), !steep);
        }
    };
    if (start) disc(x1, y1);
    const int minorDelta = steep ? dx : dy, minorDir = SignOr1(minorDelta);
    const int majorDir = PositiveOrMinus1(steep ? dy : dx);
    BandWalk w;
    w.p = L.pixels + (ptrdiff_t)y1 * L.stride + x1;
    w.majorStep = steep ? majorDir * L.stride : majorDir;
    w.minorStep = steep ? minorDir : minorDir * L.stride;
    w.spanStep = steep ? 1 : L.stride;
    w.major = major;
    w.inc = 2 * std::abs(minorDelta);
    w.y = y1;
    w.yMajor = steep ? majorDir : 0;
    w.yMinor = steep ? 0 : minorDir;
    w.squared = squared;
    const bool carried = carry.set;
    const int out = kRing ? (carried ? carry.out : SpanLength(L.outline, squared, major)) : 0;
    // 3D: a band whose end rows have one width has it in every row between (a row table never
    // narrows downwards), so it is walked as a flat-view band of that width. Most are: a
    // segment spans a few rows and a width holds for tens of them.
    const bool uniform = !k3d || L.rows[y1] == L.rows[y2];
    const int core = !uniform ? 0 : carried ? carry.core : SpanLength(rowWidth(y1), squared, major);
    if (major > 1) {
        if (uniform) WalkBandAny<kCore, kRing, false>(L, w, core, out, blendEdge);
        else WalkBandAny<kCore, kRing, true>(L, w, core, out, blendEdge);
    }
    if (!after) {
        disc(x2, y2);
        carry.set = false;
    } else {
        const int w2 = rowWidth(y2);
        // In a band of one width every span has the width w2, so this segment's own length is core.
        const NextMeasure m = MeasureNext({x2, y2}, *after);
        const int nextCore = NextSpanLength(w2, {x2, y2}, *after, m);
        const int endCore = std::max(uniform ? core : SpanLength(w2, squared, major), nextCore);
        const int nextOut = kRing ? NextSpanLength(L.outline, {x2, y2}, *after, m) : 0;
        const int endOut = kRing ? std::max(out, nextOut) : 0;
        carry.core = nextCore;
        carry.out = nextOut;
        // A next segment beyond the integer range took the double formula, which its own
        // spans do not.
        carry.set = m.integer;
        uint16_t* end = L.pixels + (ptrdiff_t)y2 * L.stride + x2;
        PlainSpan<kCore, kRing, 0, 0>(SpanColours{L.pen, L.edge}, end, w.spanStep, -(endCore / 2), endCore, endOut,
                                      blendEdge);
    }
    if (kCore && (rowWidth(y1) >> 1) > 2) {
        if (start) L.pixels[(ptrdiff_t)y1 * L.stride + x1] = L.marker;
        if (!after) L.pixels[(ptrdiff_t)y2 * L.stride + x2] = L.marker;
    }
    if (oneWay == 1 || oneWay == 2) Arrows(s, x1, y1, x2, y2, oneWay);
    return true;
}

// A one-pixel core: its band is the centre line, its joins and vertex spans the end pixels
// (a stretch never reaches the 1.5 that would make a span two pixels long). Whether the end
// is a join or a vertex span matters only where the end pixel holds a mark, which a join
// heeds and a span does not; only then is the join decided (vertexSpan, called then).
template <class VertexSpanAsked>
bool ThinSegment(const PlainPen& L, int x1, int y1, int x2, int y2, bool inBox, bool start,
                 VertexSpanAsked vertexSpan)
{
    if (!inBox) return false;
    const int dx = x2 - x1, dy = y2 - y1;
    const int adx = std::abs(dx), ady = std::abs(dy);
    const bool steep = ady > adx;
    const int major = std::max(adx, ady), minorAbs = steep ? adx : ady;
    const int minorDir = SignOr1(steep ? dx : dy), majorDir = PositiveOrMinus1(steep ? dy : dx);
    const ptrdiff_t majorStep = steep ? majorDir * L.stride : majorDir;
    const ptrdiff_t minorStep = steep ? minorDir : minorDir * L.stride;
    const uint16_t pen = L.pen;
    uint16_t* p = L.pixels + (ptrdiff_t)y1 * L.stride + x1;
    if (start && *p != L.marker) *p = pen;
    const int inc = 2 * minorAbs, wrap = 2 * major;
    if (wrap < kStepWraps) {
        const uint64_t magic = kStepMagics.m[wrap];
        uint32_t t = (uint32_t)major;
        for (int i = 1; i < major; ++i) {
            p += majorStep;
            t += (uint32_t)inc;
            p[StepQuotient(magic, t) * minorStep] = pen;
        }
    } else {
        int rem = major;
        for (int i = 1; i < major; ++i) {
            rem += inc;
            const int carry = -(int)(rem >= wrap);
            rem -= wrap & carry;
            p += majorStep + (minorStep & (ptrdiff_t)carry);
            *p = pen;
        }
    }
    uint16_t* end = L.pixels + (ptrdiff_t)y2 * L.stride + x2;
    if (*end != L.marker || vertexSpan()) *end = pen;
    return true;
}

// VertexSpan for a plain pen, its bend bound taken from the pen in the flat view (the same
// values and the same products, so the same answers).
template <bool k3d>
[[gnu::always_inline]] inline bool PlainVertexSpan(const PlainPen& L, GfxPoint a, GfxPoint b, GfxPoint c)
{
    double dot, la2, lc2;
    if (!GentleCorner(a, b, c, &dot, &la2, &lc2)) return false;
    double t, tt;
    if constexpr (k3d) {
        t = BendBound((L.rows[std::clamp(b.y, 0, 1023)] >> 1) + L.bendOutline);
        tt = t * t;
    } else {
        t = L.bend2d;
        tt = L.bend2dSquared;
    }
    return !(t > 0 && dot * dot <= tt * la2 * lc2);
}

// The kept points of a polyline: points 2 .. count - 3 that stay within 2 pixels of the last
// drawn point are skipped. The answer is the next kept point after i.
inline int NextKept(const GfxPoint* points, int count, int i, GfxPoint last)
{
    for (++i; i < count; ++i) {
        const int64_t dx = (int64_t)points[i].x - last.x, dy = (int64_t)points[i].y - last.y;
        const bool skip = (i >= 2) & (i <= count - 3) & ((uint64_t)(dx + 2) <= 4) & ((uint64_t)(dy + 2) <= 4);
        if (!skip) break;
    }
    return i;
}

// The polyline's segments between its kept points: segment(a, b, start, next) with next the
// point after b, or null at the last one.
//
// kBatched (the 3D view): the kept points are gathered a batch at a time into a small buffer,
// each point written and the count moved on by whether it is kept, so that no branch waits on
// the test: in the distance of a 3D view a point is skipped as often as not, by no pattern. In
// the flat view few points are skipped and the copy would cost more than the branches.
template <bool kBatched, class Segment>
[[gnu::always_inline]] inline void EachSegment(const GfxPoint* points, int count, Segment segment)
{
    if constexpr (!kBatched) {
        GfxPoint last = points[0];
        bool start = true;
        for (int i = NextKept(points, count, 0, last); i < count;) {
            const GfxPoint p = points[i];
            const int next = NextKept(points, count, i, p);
            segment(last, p, start, next < count ? &points[next] : nullptr);
            start = false;
            last = p;
            i = next;
        }
        return;
    }
    constexpr int kBatch = 128;
    GfxPoint kept[kBatch];
    kept[0] = points[0];
    int n = 1, i = 1;
    bool start = true;
    while (true) {
        GfxPoint last = kept[n - 1];
        for (; i < count && n < kBatch; ++i) {
            const GfxPoint p = points[i];
            const int64_t dx = (int64_t)p.x - last.x, dy = (int64_t)p.y - last.y;
            const bool skip = (i >= 2) & (i <= count - 3) & ((uint64_t)(dx + 2) <= 4) & ((uint64_t)(dy + 2) <= 4);
            kept[n] = p;
            n += !skip;
            last = skip ? last : p;
        }
        // Each segment needs the kept point after it: before the last batch the final two
        // kept points wait for the next batch, which starts with them.
        const bool done = i >= count;
        const int segments = done ? n - 1 : n - 2;
        for (int j = 0; j < segments; ++j) {
            segment(kept[j], kept[j + 1], start, j + 2 < n ? &kept[j + 2] : nullptr);
            start = false;
        }
        if (done) return;
        kept[0] = kept[n - 2];
        kept[1] = kept[n - 1];
        n = 2;
    }
}

// Whether both ends of a segment lie beyond one side of the clip rectangle, where ThickSegment
// draws nothing (ClipSegment's first rejection). Most segments that miss a pen's box miss the
// frame this way; tested before the call, they cost neither the call nor the stretch of the
// next segment that its arguments need.
[[gnu::always_inline]] inline bool ClippedAway(const MapRasterState* s, GfxPoint a, GfxPoint b)
{
    return ((a.x < s->clipLeft) & (b.x < s->clipLeft)) | ((a.x > s->clipRight) & (b.x > s->clipRight)) |
           ((a.y < s->clipTop) & (b.y < s->clipTop)) | ((a.y > s->clipBottom) & (b.y > s->clipBottom));
}

void GeneralPolyline(MapRasterState* s, const RasterView* f, const PlainPen&, const GfxPoint* points, int count,
                     int oneWay)
{
    EachSegment<false>(points, count, [&](GfxPoint a, GfxPoint b, bool start, const GfxPoint* next) {
        if (ClippedAway(s, a, b)) return;
        ThickSegment(s, f, a.x, a.y, b.x, b.y, start, next ? VertexSpanStretch(s, a, b, *next) : 0, oneWay);
    });
}

template <bool kCore, bool kRing, bool k3d>
void PlainPolyline(MapRasterState* s, const RasterView* f, const PlainPen& L, const GfxPoint* points, int count,
                   int oneWay)
{
    SpanCarry carry;
    bool aIn = InPlainBox(L, points[0]);
    EachSegment<k3d>(points, count, [&](GfxPoint a, GfxPoint b, bool start, const GfxPoint* next) {
        const bool bIn = InPlainBox(L, b), inBox = aIn & bIn;
        aIn = bIn;
        const GfxPoint* after = next && PlainVertexSpan<k3d>(L, a, b, *next) ? next : nullptr;
        if (!PlainSegment<kCore, kRing, k3d>(s, f, L, a.x, a.y, b.x, b.y, inBox, start, after, oneWay, carry) &&
            !ClippedAway(s, a, b))
            ThickSegment(s, f, a.x, a.y, b.x, b.y, start, after ? NextStretch(b, *after) : 0, oneWay);
    });
}

// A one-pixel core of the flat view. It has no one-way arrows: none fits inside a pen this
// thin (Arrows would draw nothing).
void ThinPolyline(MapRasterState* s, const RasterView* f, const PlainPen& L, const GfxPoint* points, int count, int)
{
    bool aIn = InPlainBox(L, points[0]);
    EachSegment<false>(points, count, [&](GfxPoint a, GfxPoint b, bool start, const GfxPoint* next) {
        const bool bIn = InPlainBox(L, b), inBox = aIn & bIn;
        aIn = bIn;
        auto vertexSpan = [&] { return next && PlainVertexSpan<false>(L, a, b, *next); };
        if (!ThinSegment(L, a.x, a.y, b.x, b.y, inBox, start, vertexSpan) && !ClippedAway(s, a, b))
            ThickSegment(s, f, a.x, a.y, b.x, b.y, start, vertexSpan() ? NextStretch(b, *next) : 0, 0);
    });
}

using PolylineFn = void (*)(MapRasterState*, const RasterView*, const PlainPen&, const GfxPoint*, int, int);
// Indexed by SetUpPlainPen's answer: none, then core, ring and 3D bits.
constexpr PolylineFn kPolylines[9] = {
    GeneralPolyline,
    PlainPolyline<false, false, false>, PlainPolyline<true, false, false>, PlainPolyline<false, true, false>,
    PlainPolyline<true, true, false>,   PlainPolyline<false, false, true>, PlainPolyline<true, false, true>,
    PlainPolyline<false, true, true>,   PlainPolyline<true, true, true>,
};

}  // namespace

void qdx_gfx_MapRasterInit(MapRasterState* s)
{
    const uint32_t* palette = s->palette;
    int paletteCount = s->paletteCount, lineMode = s->lineMode;
    std::memset(s, 0, sizeof *s);
    s->palette = palette;
    s->paletteCount = paletteCount;
    s->lineMode = lineMode;
    s->clipLeft = 0;
    s->clipTop = 0;
    s->clipRight = 240;
    s->clipBottom = 320;
    s->outlineColour = -1;
    s->rowWidthActive = -1;
    s->areaFill = 0xDFFFFE;
    s->areaOutline = 0;
    static_assert(sizeof s->disc == sizeof kDisc.v, "the state holds the whole disc table");
    std::memcpy(s->disc, kDisc.v, sizeof s->disc);
    for (int a = 1; a <= 89; ++a) {
        int tanFixed = (int)std::lround(std::tan(a * 3.14159265359 / 180.0) * 1024);
        for (int j = 0; j < 64; ++j) s->slope[a - 1][j] = (int16_t)(tanFixed ? (j * 1024) / tanFixed : 64);
    }
}

void qdx_gfx_SetMapRasterSize(MapRasterState* s, int width, int height)
{
    s->frameWidth = width;
    s->frameHeight = height;
    s->penSetUpValid = false;
}

void qdx_gfx_SetMapClipRect(MapRasterState* s, int left, int top, int right, int bottom)
{
    s->clipLeft = std::max(left, 0);
    s->clipTop = std::max(top, 0);
    s->clipRight = std::min(s->frameWidth - 1, right - 1);
    s->clipBottom = std::min(s->frameHeight - 1, bottom - 1);
    s->penSetUpValid = false;
}

void qdx_gfx_SetViewRasterMode(MapRasterState* s, bool projection3d, int surfaceId)
{
    s->is3d = projection3d;
    s->surfaceId = surfaceId;
    s->penSetUpValid = false;
}

namespace {
void BuildRows(MapRasterState* s, int viewportTop, int viewportBottom, int w);
void SelectRowWidths(MapRasterState* s, bool projection3d, int viewportTop, int viewportBottom, int w);
}

void qdx_gfx_BuildRowWidthTable(MapRasterState* s, bool projection3d, int viewportTop, int viewportBottom, int w)
{
    // A 3D frame asks for its table once per road: the pen's set-up stays unless the view's
    // widest band or its mode moved (the rows themselves are read where they lie).
    const bool was3d = s->is3d;
    const uint8_t widest = s->rowWidthWidest;
    SelectRowWidths(s, projection3d, viewportTop, viewportBottom, w);
    if (s->is3d != was3d || s->rowWidthWidest != widest) s->penSetUpValid = false;
}

namespace {

void SelectRowWidths(MapRasterState* s, bool projection3d, int viewportTop, int viewportBottom, int w)
{
    if (!projection3d) {
        std::memset(s->rowWidth, std::clamp(w, 0, 255), sizeof s->rowWidth);
        s->rowWidthWidest = (uint8_t)std::clamp(w, 0, 255);
        s->is3d = false;
        s->rowWidthActive = -1;
        return;
    }
    if (viewportBottom < viewportTop) return;
    s->is3d = true;
    const int count = std::min(s->rowWidthSlotCount, GFX_ROW_WIDTH_SLOTS);
    // Roads of one width come in runs: the table in use is the likeliest (no two slots share
    // their inputs, so it is the one the search below would find).
    if (s->rowWidthActive >= 0 && s->rowWidthActive < count) {
        const RowWidthSlot& slot = s->rowWidthSlots[s->rowWidthActive];
        if (slot.top == viewportTop && slot.bottom == viewportBottom && slot.width == w) return;
    }
    for (int i = 0; i < count; ++i) {
        const RowWidthSlot& slot = s->rowWidthSlots[i];
        if (slot.top != viewportTop || slot.bottom != viewportBottom || slot.width != w) continue;
        if (s->rowWidthActive != i) std::memcpy(s->rowWidth, slot.rows, sizeof s->rowWidth);
        s->rowWidthWidest = slot.widest;
        s->rowWidthActive = i;
        return;
    }
    BuildRows(s, viewportTop, viewportBottom, w);
    s->rowWidthWidest = *std::max_element(s->rowWidth, s->rowWidth + 1024);
    const int at = s->rowWidthNextSlot % GFX_ROW_WIDTH_SLOTS;
    RowWidthSlot& slot = s->rowWidthSlots[at];
    slot.top = viewportTop;
    slot.bottom = viewportBottom;
    slot.width = w;
    std::memcpy(slot.rows, s->rowWidth, sizeof slot.rows);
    slot.widest = s->rowWidthWidest;
    s->rowWidthNextSlot = at + 1;
    s->rowWidthSlotCount = std::max(s->rowWidthSlotCount, at + 1);
    s->rowWidthActive = at;
}

void BuildRows(MapRasterState* s, int viewportTop, int viewportBottom, int w)
{
    const int n = std::min(viewportBottom + 1, 1024), b = std::max(viewportTop, 0), k = w + 6;
    if (k <= 2) {
        std::memset(s->rowWidth, std::clamp(k, 0, 255), sizeof s->rowWidth);
        return;
    }
    for (int i = 0; i < b && i < 1024; ++i) s->rowWidth[i] = 1;
    for (int i = 0; b + i < n; ++i) {
        int v = k * ((n - b) + 40 * i) / (41 * (n - b));
        s->rowWidth[b + i] = (uint8_t)std::clamp(v == 0 ? 1 : v, 1, 255);
    }
    // Rows below the viewport are not drawn; they repeat its last row so that a table depends
    // on its inputs alone and can be kept.
    if (n > 0 && n < 1024) std::memset(s->rowWidth + n, s->rowWidth[n - 1], (size_t)(1024 - n));
}

}  // namespace

void qdx_gfx_SetMapPen(MapRasterState* s, int colourIndex, int innerWidth, int penAux, int outlineIndex, int outerWidth)
{
    const int16_t index = (int16_t)colourIndex, inner = (int16_t)innerWidth, aux = (int16_t)penAux;
    const uint16_t colour = Palette(s, colourIndex);
    int16_t outline = (int16_t)std::max(0, (outerWidth - innerWidth + 1) >> 1);
    const int32_t outlineColour = outlineIndex < 0 ? -1 : (int32_t)Palette(s, outlineIndex);
    if (s->lineMode == 2) outline = 3;
    if (s->lineMode == 1 && (outline == 1 || outline == 2)) outline = 3;
    // Roads of one class come one after the other: the same pen again keeps its plain set-up.
    if (s->penIndex == index && s->penColour == colour && s->innerWidth == inner &&
        s->innerWidthOdd == (int16_t)(innerWidth | 1) && s->penAux == aux && s->outlineWidth == outline &&
        s->outlineColour == outlineColour)
        return;
    s->penIndex = index;
    s->penColour = colour;
    s->innerWidth = inner;
    s->innerWidthOdd = (int16_t)(innerWidth | 1);
    s->penAux = aux;
    s->outlineWidth = outline;
    s->outlineColour = outlineColour;
    s->penSetUpValid = false;
}

void qdx_gfx_SetMapAreaColours(MapRasterState* s, int surfaceId, uint32_t fill, uint32_t outline, int width)
{
    s->areaFill = fill;
    // An outline equal to the fill would be skipped by the polygon fill; keep it one step off.
    s->areaOutline = outline != fill ? outline : (fill <= 1 ? fill + 1 : fill - 1);
    qdx_gfx_SetPenBrush((int32_t)s->areaOutline, (int32_t)fill, width, surfaceId);
}

void qdx_gfx_DrawJoinDisc(MapRasterState* s, const RasterView* f, int x, int y, int width, bool side, int type)
{
    if (!f || !f->pixels) return;
    if (Marks(s) && InFrame(f, x, y) && gfx_Row(f, y)[x] == Marker(s)) return;
    if (s->is3d) width = RowWidth(s, y, width);
    if (width > 1 && width % 2 == 0) width -= 1;
    const int r = width >> 1, outer = r + s->outlineWidth;
    if (outer > 64) return;
    if (width <= 1) {
        if (InFrame(f, x, y) && s->bandPart != GFX_BAND_RING)
            gfx_Row(f, y)[x] = type == 3 ? SlopeShade(s->penColour, 1, 0) : s->penColour;
        return;
    }
    uint16_t first, second;
    if (type == 2) {
        first = Lighter(s->penColour);
        second = 0;
    } else if (type == 3) {
        first = Darker(s->penColour);
        second = 0;
    } else {
        first = second = (uint16_t)s->outlineColour;
    }
    const bool ring = (s->outlineColour >= 0 || type == 2 || type == 3) && s->bandPart != GFX_BAND_CORE;
    const bool core = s->bandPart != GFX_BAND_RING;
    // The table holds rings up to radius 63 in cells 0..127: an outer radius of 64 walks one
    // cell past its last row and column, which hold nothing, and must not be read. The cell
    // range is cut to the frame first, so the loop below touches only pixels it may write.
    const int rowLo = std::max({64 - outer, 0, 64 - y}), rowHi = std::min({64 + outer, 127, f->height - 1 - y + 64});
    const int colLo = std::max({64 - outer, 0, 64 - x}), colHi = std::min({64 + outer, 127, f->width - 1 - x + 64});
    const uint16_t pen = s->penColour;
    // Plain joins: the outermost ring of a wide outline is blended into the frame as a
    // diagonal band's outer edge is; drawn solid it left a dark ring at every vertex of an
    // outlined road.
    const bool blendOuter = s->outlineWidth >= 2;
    if (type < 1 || type > 3) {
        // Plain joins take their rows as runs: the core a run of the pen, the ring the runs
        // on either side of it (their cells are the same ones the loop below would pick).
        const int dx = x - 64;
        for (int row = rowLo; row <= rowHi; ++row) {
            const int ho = kReach.h[outer][row];
            if (ho < 0) continue;
            const int hc = kReach.h[r][row];
            uint16_t* line = gfx_Row(f, y + row - 64) + dx;
            if (core)
                for (int col = std::max(64 - hc, colLo), end = std::min(64 + hc, colHi); col <= end; ++col) line[col] = pen;
            if (!ring) continue;
            const uint8_t* cells = s->disc[row];
            const bool below = row > 64;
            auto ringRun = [&](int a, int b) {
                for (int col = std::max(a, colLo), end = std::min(b, colHi); col <= end; ++col) {
                    uint16_t& p = line[col];
                    if (p == pen) continue;
                    uint16_t edge = (side ? below : col > 64) ? second : first;
                    if (blendOuter && cells[col] == outer) edge = Half(p, edge);
                    p = edge;
                }
            };
            if (hc < 0) {
                ringRun(64 - ho, 64 + ho);
            } else {
                ringRun(64 - ho, 63 - hc);
                ringRun(65 + hc, 64 + ho);
            }
        }
        return;
    }
    for (int row = rowLo; row <= rowHi; ++row) {
        const uint8_t* cells = s->disc[row];
        uint16_t* line = gfx_Row(f, y + row - 64);
        const int dx = x - 64;  // frame column of cell column 0
        const bool below = row > 64;
        for (int col = colLo; col <= colHi; ++col) {
            const int v = cells[col];
            if ((unsigned)(v - 1) >= (unsigned)outer) continue;  // 0 or beyond the outer ring
            uint16_t& p = line[dx + col];
            if (v <= r) {
                p = type == 3 ? SlopeShade(pen, (width + 1) / 2, v) : pen;
                continue;
            }
            if (!ring || p == pen) continue;
            uint16_t edge = (side ? below : col > 64) ? second : first;
            if (type >= 1 && type <= 3) {
                if (type == 3 && s->outlineWidth == 1) edge = Blend(p, pen, 32);
                else if (v == r + 1 && v != outer) edge = Half(edge, pen);
                else if (v == outer) edge = Blend(p, edge, 32);
            } else if (v == outer && blendOuter) {
                edge = Half(p, edge);
            }
            p = edge;
        }
    }
}

void qdx_gfx_DrawBandSpan(MapRasterState* s, const RasterView* f, int x, int y, bool vertical, int width)
{
    if (!f || !f->pixels || !InFrame(f, x, y)) return;
    uint16_t a, b;
    EdgeColours(s, &a, &b);
    Span(s, f, x, y, vertical, RowWidth(s, y, width), s->outlineWidth, false, a, b);
}

bool qdx_gfx_MapSegmentClippedAway(const MapRasterState* s, int surfaceId, int x1, int y1, int x2, int y2)
{
    // The other surfaces take the port's polyline, which clips to the surface instead.
    if (!s || surfaceId < 1 || surfaceId > 4) return false;
    const RasterView* view = qdx_gfx_SurfaceRecord(surfaceId);
    return view && view->pixels && ClippedAway(s, GfxPoint{x1, y1}, GfxPoint{x2, y2});
}

namespace {

// The frame of a surface the rasteriser writes itself (1..4), cut to the size the map view
// set, with the plain set-up of the current pen for it worked out when something it depends
// on changed: the polyline function to draw with, or null for a surface the port draws.
PolylineFn PreparePolyline(MapRasterState* s, int surfaceId, RasterView* f)
{
    const RasterView* view = surfaceId >= 1 && surfaceId <= 4 ? qdx_gfx_SurfaceRecord(surfaceId) : nullptr;
    if (!view || !view->pixels) return nullptr;
    *f = *view;
    if (s->frameWidth > 0) f->width = std::min(f->width, s->frameWidth);
    if (s->frameHeight > 0) f->height = std::min(f->height, s->frameHeight);
    const RasterView& was = s->penSetUpFrame;
    if (!s->penSetUpValid || s->penSetUpBandPart != s->bandPart || s->penSetUpLineMode != s->lineMode ||
        was.pixels != f->pixels || was.pitch != f->pitch || was.width != f->width || was.height != f->height) {
        s->penSetUpKind = SetUpPlainPen(s, f, &s->penSetUp);
        s->penSetUpBandPart = s->bandPart;
        s->penSetUpLineMode = s->lineMode;
        s->penSetUpFrame = *f;
        s->penSetUpValid = true;
    }
    const int kind = s->penSetUpKind;
    return kind == 2 && s->penSetUp.width2d == 1 ? ThinPolyline : kPolylines[kind];
}

}  // namespace

void qdx_gfx_DrawMapPolyline(MapRasterState* s, int surfaceId, const GfxPoint* points, int count, int oneWay)
{
    if (!s || !points || count < 2) return;
    RasterView f;
    if (const PolylineFn draw = PreparePolyline(s, surfaceId, &f))
        draw(s, &f, s->penSetUp, points, count, oneWay);
    else
        qdx_gfx_DrawPolylinePoints(points, count, surfaceId);
}

void qdx_gfx_DrawMapPolylines(MapRasterState* s, int surfaceId, const GfxPoint* points, const MapPolylinePart* parts,
                              int partCount)
{
    if (!s || !points || !parts || partCount <= 0) return;
    // Nothing a polyline draws touches the pen or its set-up: one set-up serves the run.
    RasterView f;
    const PolylineFn draw = PreparePolyline(s, surfaceId, &f);
    for (int i = 0; i < partCount; ++i) {
        const MapPolylinePart& p = parts[i];
        if (p.count < 2) continue;
        if (draw)
            draw(s, &f, s->penSetUp, points + p.first, p.count, p.oneWay);
        else
            qdx_gfx_DrawPolylinePoints(points + p.first, p.count, surfaceId);
    }
}
