// The thick-line map rasteriser: the disc table, joins of a given width and outline, the
// skipping of near points, one-way arrows, marker pixels on a second drawing, the row width
// table of the 3D view, the pen set-up, joins and spans cut at the frame's edges, and the
// choice of a vertex span or a join at a bend.
#include "gfx_test_util.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace {

const uint32_t kPalette[4] = {0x000000, 0x0000FF, 0x00FF00, 0xFFFFFF};  // black, red, green, white
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kWhite = 0xFFFF;
constexpr uint16_t kGround = 0xFFDF;  // the white the surface is filled with (drawing conversion)

struct MapRaster : PortFixture {
    std::unique_ptr<MapRasterState> s{new MapRasterState()};
    void SetUp() override
    {
        Start(96, 64);
        s->palette = kPalette;
        s->paletteCount = 4;
        qdx_gfx_MapRasterInit(s.get());
        qdx_gfx_SetMapRasterSize(s.get(), W, H);
        qdx_gfx_SetMapClipRect(s.get(), 0, 0, W, H);
        qdx_gfx_SetViewRasterMode(s.get(), false, 2);
        qdx_gfx_FillSurface(255, 255, 255, 2);
    }
    RasterView Frame() { return *qdx_gfx_SurfaceRecord(2); }
    int Count(uint16_t colour)
    {
        int n = 0;
        for (int i = 0; i < W * H; ++i) n += qdx_gfx_GetSurfaceBuffer(2)[i] == colour;
        return n;
    }
    // Largest distance from (cx, cy) of a pixel with the colour.
    double Reach(int cx, int cy, uint16_t colour)
    {
        double r = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (px(2, x, y) == colour) r = std::max(r, std::hypot(x - cx, y - cy));
        return r;
    }
};

TEST_F(MapRaster, DiscTableHasNoGaps)
{
    EXPECT_EQ(s->disc[64][64], 1);
    EXPECT_EQ(s->disc[0][0], 0);
    for (int row = 0; row < 128; ++row)
        for (int col = 0; col < 128; ++col) {
            double d = std::hypot(row - 64, col - 64);
            int v = s->disc[row][col];
            if (d < 62) {
                ASSERT_GT(v, 0) << row << "," << col;
                ASSERT_LE(std::abs(v - d), 1.5) << row << "," << col;
            }
            if (d > 64.5) {
                ASSERT_EQ(v, 0) << row << "," << col;
            }
        }
}

TEST_F(MapRaster, JoinWidthOutlineAndLimit)
{
    qdx_gfx_SetMapPen(s.get(), 1, 5, 0, 2, 9);  // outline width (9 - 5 + 1) >> 1 = 2
    EXPECT_EQ(s->outlineWidth, 2);
    RasterView f = Frame();
    qdx_gfx_DrawJoinDisc(s.get(), &f, 30, 30, 6, false, 0);  // 6 draws as 5: radius 2
    EXPECT_LE(Reach(30, 30, kRed), 2.3);
    EXPECT_GE(Reach(30, 30, kRed), 2.0);
    // The ring reaches radius 4, its outermost pixels blended into the ground as the outer
    // edge of a diagonal band is, so that a vertex shows no darker ring than its bands.
    EXPECT_LE(Reach(30, 30, kGreen), 3.7);
    EXPECT_GE(Reach(30, 30, kGreen), 2.9);
    EXPECT_NE(px(2, 34, 30), kGround);
    EXPECT_NE(px(2, 34, 30), kGreen);
    EXPECT_EQ(px(2, 35, 30), kGround);
    // A ring never covers pen pixels: a second join beside the first keeps its core whole.
    int core = Count(kRed);
    qdx_gfx_DrawJoinDisc(s.get(), &f, 33, 30, 5, false, 0);
    EXPECT_EQ(px(2, 31, 30), kRed);
    EXPECT_GT(Count(kRed), core);
    // An outer radius above 64 draws nothing.
    qdx_gfx_FillSurface(255, 255, 255, 2);
    qdx_gfx_SetMapPen(s.get(), 1, 121, 0, 2, 131);
    qdx_gfx_DrawJoinDisc(s.get(), &f, 30, 30, 121, false, 0);
    EXPECT_EQ(Count(kRed), 0);
}

// Outlines look the same along the bands and at the vertices. One pixel wide, they are solid
// everywhere (no pixel is a blend); wider, only their outermost pixels are blended, so every
// solid outline pixel lies next to the core, at the corner too.
TEST_F(MapRaster, OutlinedCornerHasNoDarkMark)
{
    const GfxPoint pts[3] = {{10, 10}, {40, 30}, {70, 12}};
    qdx_gfx_SetMapPen(s.get(), 1, 3, 0, 2, 5);  // outline (5 - 3 + 1) >> 1 = 1
    qdx_gfx_DrawMapPolyline(s.get(), 2, pts, 3, 0);
    EXPECT_GT(Count(kGreen), 40);
    EXPECT_EQ(Count(kGround) + Count(kRed) + Count(kGreen), W * H);
    qdx_gfx_FillSurface(255, 255, 255, 2);
    qdx_gfx_SetMapPen(s.get(), 1, 3, 0, 2, 7);  // outline 2
    qdx_gfx_DrawMapPolyline(s.get(), 2, pts, 3, 0);
    int solid = 0, lonely = 0;
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            if (px(2, x, y) != kGreen) continue;
            solid++;
            bool nearCore = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) nearCore = nearCore || px(2, x + dx, y + dy) == kRed;
            lonely += !nearCore;
        }
    EXPECT_GT(solid, 40);
    EXPECT_EQ(lonely, 0);
}

// Cut at the frame's edges, a join or a band span paints exactly the pixels it paints when
// drawn whole in a larger frame: the same cells, in every plain and shaded kind, at every
// width up to the largest join.
TEST_F(MapRaster, JoinsAndSpansCutAtTheFrameEdgesMatchWholeOnes)
{
    constexpr int kSmall = 24, kMargin = 70, kBig = kSmall + 2 * kMargin;
    const int widths[] = {3, 5, 9, 15, 31, 61, 65, 121};
    const int outlines[] = {0, 1, 2, 4};
    const int corners[][2] = {{1, 2}, {20, 0}, {-3, 12}, {22, 23}, {12, -5}};
    for (int lineMode = 0; lineMode <= 3; ++lineMode)
        for (int w : widths)
            for (int o : outlines)
                for (const auto& c : corners) {
                    s->lineMode = lineMode;
                    qdx_gfx_SetMapPen(s.get(), 1, w, 0, o ? 2 : -1, w + 2 * o);
                    std::vector<uint16_t> small(kSmall * kSmall, kGround), big(kBig * kBig, kGround);
                    RasterView fs{kSmall, kSmall, kSmall * 2, small.data()};
                    RasterView fb{kBig, kBig, kBig * 2, big.data()};
                    qdx_gfx_DrawJoinDisc(s.get(), &fs, c[0], c[1], w, lineMode == 1, lineMode);
                    qdx_gfx_DrawJoinDisc(s.get(), &fb, c[0] + kMargin, c[1] + kMargin, w, lineMode == 1, lineMode);
                    // Whole, the join paints exactly the cells of its rings: the core's, and the
                    // outline's when it has one.
                    const int r = w >> 1, reach = (o || lineMode >= 2) ? r + s->outlineWidth : r;
                    for (int row = 0; row < 128 && r + s->outlineWidth <= 64; ++row)
                        for (int col = 0; col < 128; ++col) {
                            const int v = s->disc[row][col];
                            const int X = c[0] + kMargin + col - 64, Y = c[1] + kMargin + row - 64;
                            if (X < 0 || Y < 0 || X >= kBig || Y >= kBig) continue;
                            ASSERT_EQ(big[(size_t)Y * kBig + X] != kGround, v > 0 && v <= reach)
                                << "mode " << lineMode << " width " << w << " outline " << o << " cell " << col
                                << "," << row;
                        }
                    // A span is drawn only from a centre inside the frame.
                    auto span = [&](int x, int y, bool vertical) {
                        if (x < 0 || y < 0 || x >= kSmall || y >= kSmall) return;
                        qdx_gfx_DrawBandSpan(s.get(), &fs, x, y, vertical, w);
                        qdx_gfx_DrawBandSpan(s.get(), &fb, x + kMargin, y + kMargin, vertical, w);
                    };
                    span(c[0], c[1] + 3, false);
                    span(c[0] + 3, c[1], true);
                    for (int y = 0; y < kSmall; ++y)
                        for (int x = 0; x < kSmall; ++x)
                            ASSERT_EQ(small[(size_t)y * kSmall + x],
                                      big[(size_t)(y + kMargin) * kBig + x + kMargin])
                                << "mode " << lineMode << " width " << w << " outline " << o << " at " << c[0]
                                << "," << c[1] << " pixel " << x << "," << y;
                }
    s->lineMode = 0;
}

// The widest join the table allows (outer radius 64) reads only the table: a row or column
// behind it would be the neighbouring tables' bytes, drawn as stray pixels 64 away.
TEST_F(MapRaster, WidestJoinStaysInsideItsRings)
{
    constexpr int kSide = 160, kCentre = 70;
    std::vector<uint16_t> big(kSide * kSide, kGround);
    RasterView f{kSide, kSide, kSide * 2, big.data()};
    qdx_gfx_SetMapPen(s.get(), 1, 129, 0, -1, 129);  // radius 64, no outline
    qdx_gfx_DrawJoinDisc(s.get(), &f, kCentre, kCentre, 129, false, 0);
    int drawn = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (big[(size_t)y * kSide + x] == kGround) continue;
            ++drawn;
            ASSERT_LE(std::hypot(x - kCentre, y - kCentre), 63.5) << x << "," << y;
        }
    EXPECT_GT(drawn, 12000);  // the disc itself is drawn
}

// Lines wholly inside the frame and lines reaching its edges are drawn by different code
// (the first without any frame test): a set of crossing polylines near the edges of a small
// frame must paint exactly what the same polylines paint far from the edges of a larger one,
// for every band part, width, outline and in 3D, and nothing outside the small frame. A
// one-pixel line of the same colour follows each set, over the marks its joins left.
TEST_F(MapRaster, LinesNearTheFrameEdgesMatchLinesInsideIt)
{
    const int bigW = 2 * W, bigH = 2 * H, ox = W / 2, oy = H / 2;  // the small frame: W x H at the top left
    std::mt19937 rng(11);
    std::vector<std::vector<GfxPoint>> lines;
    for (int i = 0; i < 14; ++i) {
        std::vector<GfxPoint> line;
        GfxPoint p{(int)(rng() % (unsigned)W), (int)(rng() % (unsigned)H)};
        for (int n = 2 + (int)(rng() % 5); n > 0; --n) {
            line.push_back(p);
            p.x = std::clamp(p.x + (int)(rng() % 41) - 20, 0, W - 1);
            p.y = std::clamp(p.y + (int)(rng() % 41) - 20, 0, H - 1);
        }
        lines.push_back(line);
    }
    auto draw = [&](int fw, int fh, int dx, int dy, bool is3d, int width) {
        qdx_gfx_FillSurface(255, 255, 255, 1);
        qdx_gfx_SetMapRasterSize(s.get(), fw, fh);
        qdx_gfx_SetMapClipRect(s.get(), 0, 0, fw, fh);
        qdx_gfx_SetViewRasterMode(s.get(), is3d, 1);
        if (is3d) qdx_gfx_BuildRowWidthTable(s.get(), true, dy + 8, dy + H - 1, width);
        for (int thin = 0; thin < 2; ++thin) {
            if (thin) qdx_gfx_SetMapPen(s.get(), 1, 1, 0, -1, 1);
            for (const auto& line : lines) {
                std::vector<GfxPoint> moved = line;
                for (GfxPoint& p : moved) p = GfxPoint{p.x + dx, p.y + dy};
                qdx_gfx_DrawMapPolyline(s.get(), 1, moved.data(), (int)moved.size(), 0);
            }
        }
    };
    const int widths[] = {1, 3, 5, 9};
    const int outlines[] = {0, 1, 2, 3};
    const int parts[] = {GFX_BAND_WHOLE, GFX_BAND_RING, GFX_BAND_CORE};
    for (bool is3d : {false, true})
        for (int w : widths)
            for (int o : outlines)
                for (int part : parts) {
                    s->bandPart = part;
                    qdx_gfx_SetMapPen(s.get(), 1, w, 0, o ? 2 : -1, w + 2 * o);
                    draw(bigW, bigH, ox, oy, is3d, w);
                    std::vector<uint16_t> whole;
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x) whole.push_back(px(1, x + ox, y + oy));
                    qdx_gfx_SetMapPen(s.get(), 1, w, 0, o ? 2 : -1, w + 2 * o);
                    draw(W, H, 0, 0, is3d, w);
                    for (int y = 0; y < bigH; ++y)
                        for (int x = 0; x < bigW; ++x) {
                            const uint16_t want = x < W && y < H ? whole[(size_t)y * W + x] : kGround;
                            ASSERT_EQ(px(1, x, y), want) << (is3d ? "3D" : "flat") << " width " << w << " outline "
                                                         << o << " part " << part << " at " << x << "," << y;
                        }
                }
    s->bandPart = GFX_BAND_WHOLE;
}

// Bands inside the frame step their minor coordinate without the frame tests of the general
// path, by a quotient worked out for each step up to a length of 127 and by a remainder beyond:
// a single segment of every length on both sides of that bound, at slopes across the octant,
// flat and steep, paints what the general path paints for it when the frame's edge runs just
// past its end (the end then lies too near the edge for the plain path), for a one-pixel
// line, a core and an outlined band.
TEST_F(MapRaster, LongBandsMatchTheGeneralPath)
{
    const int bigW = 2 * W, bigH = 2 * H;
    struct Pen {
        int width, outline, part;
    };
    const Pen pens[] = {{1, 0, GFX_BAND_CORE}, {3, 0, GFX_BAND_CORE}, {5, 2, GFX_BAND_WHOLE}};
    qdx_gfx_SetViewRasterMode(s.get(), false, 1);
    for (const Pen& pen : pens)
        for (bool steep : {false, true})
            for (int major = 2; major < (steep ? bigH : bigW) - 20; ++major)
                for (int minor : {0, 1, major / 3, major / 2 + 1, major - 1}) {
                    const GfxPoint line[2] = {{10, 10}, steep ? GfxPoint{10 + minor, 10 + major} : GfxPoint{10 + major, 10 + minor}};
                    const int fw = line[1].x + 2, fh = line[1].y + 2;  // the end one pixel in from the edges
                    if (fw > bigW - 8 || fh > bigH - 8) continue;
                    std::vector<uint16_t> frames[2];
                    for (int cut = 0; cut < 2; ++cut) {
                        qdx_gfx_FillSurface(255, 255, 255, 1);
                        qdx_gfx_SetMapRasterSize(s.get(), cut ? fw : bigW, cut ? fh : bigH);
                        qdx_gfx_SetMapClipRect(s.get(), 0, 0, cut ? fw : bigW, cut ? fh : bigH);
                        s->bandPart = pen.part;
                        qdx_gfx_SetMapPen(s.get(), 1, pen.width, 0, pen.outline ? 2 : -1, pen.width + 2 * pen.outline);
                        qdx_gfx_DrawMapPolyline(s.get(), 1, line, 2, 0);
                        for (int y = 0; y < fh; ++y)
                            for (int x = 0; x < fw; ++x) frames[cut].push_back(px(1, x, y));
                    }
                    ASSERT_EQ(frames[0], frames[1]) << "width " << pen.width << (steep ? " steep" : " flat")
                                                    << " major " << major << " minor " << minor;
                    ASSERT_GT(std::count(frames[0].begin(), frames[0].end(), kRed), major);
                }
    s->bandPart = GFX_BAND_WHOLE;
}

// A 3D band whose rows all have one width is drawn as the flat view draws a band of that
// width: a long line of small steps, many of its points near enough to the last kept one to
// be skipped, paints the same pixels in both views, for every band part and outline (the 3D
// view gathers the kept points a batch at a time, the line runs over several batches).
TEST_F(MapRaster, LongLineOfNearPointsIn3dMatchesTheFlatView)
{
    const int fw = 2 * W, fh = 2 * H;
    std::mt19937 rng(5);
    std::vector<GfxPoint> line;
    GfxPoint p{fw / 2, fh / 2};
    for (int i = 0; i < 700; ++i) {
        line.push_back(p);
        p.x = std::clamp(p.x + (int)(rng() % 7) - 3, 20, fw - 21);
        p.y = std::clamp(p.y + (int)(rng() % 7) - 3, 20, fh - 21);
    }
    auto draw = [&](bool is3d, int w, int o, int part) {
        qdx_gfx_FillSurface(255, 255, 255, 1);
        qdx_gfx_SetMapRasterSize(s.get(), fw, fh);
        qdx_gfx_SetMapClipRect(s.get(), 0, 0, fw, fh);
        qdx_gfx_SetViewRasterMode(s.get(), is3d, 1);
        std::fill(std::begin(s->rowWidth), std::end(s->rowWidth), (uint8_t)w);
        s->rowWidthWidest = (uint8_t)w;
        s->bandPart = part;
        qdx_gfx_SetMapPen(s.get(), 1, w, 0, o ? 2 : -1, w + 2 * o);
        qdx_gfx_DrawMapPolyline(s.get(), 1, line.data(), (int)line.size(), 0);
        std::vector<uint16_t> pixels;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) pixels.push_back(px(1, x, y));
        return pixels;
    };
    for (int w : {3, 5, 7})
        for (int o : {0, 2})
            for (int part : {GFX_BAND_WHOLE, GFX_BAND_RING, GFX_BAND_CORE}) {
                if (part == GFX_BAND_RING && o == 0) continue;  // no ring to draw
                const std::vector<uint16_t> flat = draw(false, w, o, part), in3d = draw(true, w, o, part);
                ASSERT_NE(std::count(flat.begin(), flat.end(), kGround), fw * fh);
                ASSERT_EQ(in3d, flat) << "width " << w << " outline " << o << " part " << part;
            }
    s->bandPart = GFX_BAND_WHOLE;
}

// A bend within one major axis takes a vertex span while the sliver by which the two bands
// stand out beyond its round join, R (1 / cos(turn / 2) - 1) for the outer radius R, stays
// under half a pixel; else it takes the join, whose centre the core pass marks. Each width and
// outline (and in 3D each row width) has its own bound, for bends of every angle.
TEST_F(MapRaster, GentleBendsTakeASpanAndSharpOnesAJoin)
{
    const int fw = 2 * W, fh = 2 * H;
    const GfxPoint b{fw / 2, fh / 2};
    qdx_gfx_SetMapRasterSize(s.get(), fw, fh);
    qdx_gfx_SetMapClipRect(s.get(), 0, 0, fw, fh);
    int joins = 0, spans = 0;
    for (bool is3d : {false, true})
        for (int w : {7, 9, 13, 17, 25})
            for (int o : {-1, 0, 1, 2, 3}) {  // -1: an outline width without an outline colour
                qdx_gfx_SetViewRasterMode(s.get(), is3d, 1);
                qdx_gfx_BuildRowWidthTable(s.get(), is3d, 0, fh - 1, w);
                const int width = is3d ? s->rowWidth[b.y] | 1 : w;
                if (width >> 1 <= 2) continue;  // no mark to see
                const double R = (width >> 1) + std::max(o, 0);
                for (int k = 1; k < 20; ++k) {
                    qdx_gfx_SetMapPen(s.get(), 1, w, 0, o >= 0 ? 2 : -1, w + 2 * std::abs(o));
                    qdx_gfx_FillSurface(255, 255, 255, 1);
                    const GfxPoint line[] = {{b.x - 20, b.y}, b, {b.x + 20, b.y + k}};
                    qdx_gfx_DrawMapPolyline(s.get(), 1, line, 3, 0);
                    const double sliver = R * (1 / std::cos(std::atan2(k, 20) / 2) - 1);
                    if (std::abs(sliver - 0.5) < 1e-9) continue;
                    const bool join = sliver >= 0.5;
                    (join ? joins : spans)++;
                    EXPECT_EQ(px(1, b.x, b.y), join ? (kRed ^ 0x20) : kRed)
                        << (is3d ? "3D" : "flat") << " width " << width << " outline " << o << " bend " << k << "/20";
                }
            }
    EXPECT_GT(joins, 0);  // the cases reach both sides of every bound
    EXPECT_GT(spans, 0);
}

// The span at a gentle bend takes the stretch of the segment after it, which may run far
// beyond the frame: pointing the same way, a far end and a near one give the same span.
TEST_F(MapRaster, BendSpanBeforeAFarPoint)
{
    qdx_gfx_SetMapPen(s.get(), 1, 5, 0, 2, 9);
    auto columns = [&](const GfxPoint* line) {
        qdx_gfx_FillSurface(255, 255, 255, 2);
        qdx_gfx_DrawMapPolyline(s.get(), 2, line, 3, 0);
        std::vector<uint16_t> v;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x <= 40; ++x) v.push_back(px(2, x, y));
        return v;
    };
    const GfxPoint nearEnd[] = {{10, 30}, {40, 31}, {72, 47}};
    const GfxPoint farEnd[] = {{10, 30}, {40, 31}, {40 + (1 << 30), 31 + (1 << 29)}};
    const std::vector<uint16_t> want = columns(nearEnd);
    EXPECT_EQ(columns(farEnd), want);
    EXPECT_EQ(px(2, 40, 31), kRed);  // a span, not a marked join
}

TEST_F(MapRaster, NearPointsAreSkippedButNotTheLastSegment)
{
    qdx_gfx_SetMapPen(s.get(), 1, 1, 0, -1, 1);
    // (12, 12) is within 2 pixels of (11, 10), the last drawn point: skipped.
    const GfxPoint line[] = {{10, 10}, {11, 10}, {12, 12}, {40, 10}, {60, 10}};
    qdx_gfx_DrawMapPolyline(s.get(), 2, line, 5, 0);
    EXPECT_EQ(px(2, 12, 12), kGround);
    EXPECT_EQ(px(2, 30, 10), kRed);
    // With four points the third is the start of the last segment and is always drawn.
    qdx_gfx_FillSurface(255, 255, 255, 2);
    const GfxPoint shortLine[] = {{10, 30}, {30, 30}, {31, 32}, {50, 30}};
    qdx_gfx_DrawMapPolyline(s.get(), 2, shortLine, 4, 0);
    EXPECT_EQ(px(2, 31, 32), kRed);
}

TEST_F(MapRaster, OneWayArrows)
{
    qdx_gfx_SetPenBrush(0x00FF00, 0x00FF00, 1, 2);  // arrows in green on a red road
    struct Case {
        int width, length;
        std::vector<int> arrows;  // distances from the start
    } cases[] = {
        {4, 100, {}},
        {6, 60, {}},
        {6, 62, {30}},
        {6, 100, {30}},
        {6, 160, {30, 90}},
    };
    for (const Case& c : cases) {
        qdx_gfx_FillSurface(255, 255, 255, 1);
        qdx_gfx_SetMapRasterSize(s.get(), 2 * W, 2 * H);
        qdx_gfx_SetMapClipRect(s.get(), 0, 0, 2 * W, 2 * H);
        qdx_gfx_SetViewRasterMode(s.get(), false, 1);
        qdx_gfx_SetPenBrush(0x00FF00, 0x00FF00, 1, 1);
        qdx_gfx_SetMapPen(s.get(), 1, c.width, 0, -1, c.width);
        const GfxPoint road[] = {{10, 40}, {10 + c.length, 40}};
        qdx_gfx_DrawMapPolyline(s.get(), 1, road, 2, 1);
        std::vector<int> found;
        bool inArrow = false;
        for (int x = 0; x < 2 * W; ++x) {
            bool green = false;
            for (int y = 30; y < 50; ++y) green |= px(1, x, y) == 0x07C0;
            if (green && !inArrow) found.push_back(x - 10);
            inArrow = green;
        }
        // The wings lie on the arrow's base point; its fill starts within one column of it.
        ASSERT_EQ(found.size(), c.arrows.size()) << c.width << " x " << c.length;
        for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.arrows[i], 1) << c.width << " x " << c.length;
    }
}

TEST_F(MapRaster, SecondDrawingLeavesJoinsUnchanged)
{
    s->lineMode = 1;  // blended rings: a join drawn twice would change
    qdx_gfx_SetMapPen(s.get(), 1, 9, 0, 2, 13);
    const GfxPoint line[] = {{10, 10}, {50, 10}, {50, 50}, {75, 50}};
    qdx_gfx_DrawMapPolyline(s.get(), 2, line, 4, 0);
    EXPECT_EQ(px(2, 50, 10), kRed ^ 0x20);  // the marker of a drawn join: one green step off the pen
    auto capPixels = [&] {  // the round cap beyond the line's last point, where no band reaches
        std::vector<uint16_t> v;
        for (int y = 40; y <= 60; ++y)
            for (int x = 76; x <= 84; ++x) v.push_back(px(2, x, y));
        return v;
    };
    std::vector<uint16_t> first = capPixels();
    EXPECT_NE(std::count(first.begin(), first.end(), kRed), 0);
    qdx_gfx_DrawMapPolyline(s.get(), 2, line, 4, 0);
    EXPECT_EQ(capPixels(), first);
    // A join whose centre holds the marker is not drawn at all.
    RasterView f = Frame();
    qdx_gfx_GetSurfaceBuffer(2)[20 * W + 20] = kRed ^ 0x20;
    qdx_gfx_DrawJoinDisc(s.get(), &f, 20, 20, 9, false, 1);
    EXPECT_EQ(px(2, 21, 20), kGround);
}

TEST_F(MapRaster, ClippedAndOutsideLinesStayInTheFrame)
{
    qdx_gfx_SetMapPen(s.get(), 1, 15, 0, 2, 21);
    const GfxPoint away[] = {{-500, -500}, {-300, -200}, {-100, -400}};
    qdx_gfx_DrawMapPolyline(s.get(), 2, away, 3, 1);
    EXPECT_EQ(Count(kGround), W * H);
    const GfxPoint across[] = {{-50, 20}, {W + 50, 40}, {W / 2, H + 80}, {-20, -30}};
    qdx_gfx_DrawMapPolyline(s.get(), 2, across, 4, 1);
    EXPECT_GT(Count(kRed), 100);
    // The spare rows around surface 2 belong to its work buffer: they stay clear.
    const uint8_t* buf = port->workBuffers[2];
    for (int i = 0; i < 4 * W; ++i) ASSERT_EQ(buf[i], 0) << i;
}

// Only a segment with both ends beyond one side of the clip is passed over: one that leaves
// through any side, in either direction, reaches that side's edge.
TEST_F(MapRaster, SegmentsLeavingThroughEachSideReachItsEdge)
{
    const GfxPoint centre{W / 2, H / 2};
    struct Side {
        const char* name;
        GfxPoint beyond;
        int x, y;  // the edge column (x >= 0) or row (y >= 0) the segment must reach
    };
    const Side sides[] = {{"left", {-40, H / 2 + 3}, 0, -1},
                          {"right", {W + 40, H / 2 - 3}, W - 1, -1},
                          {"top", {W / 2 + 3, -40}, -1, 0},
                          {"bottom", {W / 2 - 3, H + 40}, -1, H - 1}};
    for (int width : {1, 5})
        for (const Side& side : sides)
            for (bool outward : {true, false}) {
                qdx_gfx_FillSurface(255, 255, 255, 2);
                qdx_gfx_SetMapPen(s.get(), 1, width, 0, -1, width);
                const GfxPoint line[2] = {outward ? centre : side.beyond, outward ? side.beyond : centre};
                qdx_gfx_DrawMapPolyline(s.get(), 2, line, 2, 0);
                int reached = 0;
                for (int i = 0; i < (side.x >= 0 ? H : W); ++i)
                    reached += px(2, side.x >= 0 ? side.x : i, side.y >= 0 ? side.y : i) == kRed;
                EXPECT_GT(reached, 0) << side.name << " width " << width << (outward ? " outward" : " inward");
            }
}

TEST_F(MapRaster, BandSpanAndRowWidthsIn3d)
{
    qdx_gfx_SetMapPen(s.get(), 1, 4, 0, 2, 8);  // outline (8 - 4 + 1) >> 1 = 2
    RasterView f = Frame();
    qdx_gfx_GetSurfaceBuffer(2)[12 * W + 10] = kRed;  // already pen: the outline keeps off it
    qdx_gfx_DrawBandSpan(s.get(), &f, 10, 10, true, 4);
    for (int y = 4; y <= 16; ++y) {
        uint16_t want = (y >= 8 && y <= 12) ? kRed : (y == 6 || y == 7 || y == 13) ? kGreen : kGround;
        EXPECT_EQ(px(2, 10, y), want) << y;
    }
    EXPECT_EQ(px(2, 11, 10), kGround);
    qdx_gfx_DrawBandSpan(s.get(), &f, -1, 10, true, 4);  // centre outside the frame: nothing
    EXPECT_EQ(px(2, 0, 10), kGround);
    // In the 3D view a join takes the width of its row, not the pen's.
    qdx_gfx_FillSurface(255, 255, 255, 2);
    qdx_gfx_BuildRowWidthTable(s.get(), true, 0, 63, 3);  // widths grow down the frame
    qdx_gfx_SetMapPen(s.get(), 1, 3, 0, -1, 3);
    qdx_gfx_DrawJoinDisc(s.get(), &f, 20, 8, 3, false, 0);  // row 8 is 1 wide: one pixel
    EXPECT_EQ(Count(kRed), 1);
    qdx_gfx_FillSurface(255, 255, 255, 2);
    qdx_gfx_DrawJoinDisc(s.get(), &f, 60, 56, 3, false, 0);  // row 56 is 7 wide: radius 3
    EXPECT_GE(Reach(60, 56, kRed), 3.0);
    EXPECT_LT(Reach(60, 56, kRed), 3.7);
}

TEST_F(MapRaster, RowWidthTableAndPenSetUp)
{
    qdx_gfx_BuildRowWidthTable(s.get(), false, 0, 0, 5);
    EXPECT_FALSE(s->is3d);
    EXPECT_EQ(s->rowWidth[0], 5);
    EXPECT_EQ(s->rowWidth[1023], 5);
    qdx_gfx_BuildRowWidthTable(s.get(), true, 100, 479, 4);
    EXPECT_TRUE(s->is3d);
    EXPECT_EQ(s->rowWidth[99], 1);   // above the horizon
    EXPECT_EQ(s->rowWidth[100], 1);  // 10 x 380 / (41 x 380) rounds to 0, taken as 1
    EXPECT_EQ(s->rowWidth[479], 9);  // 10 x (380 + 40 x 379) / (41 x 380)
    qdx_gfx_BuildRowWidthTable(s.get(), true, 300, 200, 4);  // negative height: unchanged
    EXPECT_EQ(s->rowWidth[479], 9);
    // Tables kept from earlier calls come back exactly as built, whatever was built between,
    // also after more widths than are kept and after a flat-view table.
    std::vector<uint8_t> four(s->rowWidth, s->rowWidth + 1024);
    for (int w : {2, 3, 5, 6, 7, 8, 9, 10, 11, 12}) {
        qdx_gfx_BuildRowWidthTable(s.get(), true, 100, 479, w);
        EXPECT_EQ(s->rowWidth[479], (w + 6) * (380 + 40 * 379) / (41 * 380)) << w;
        qdx_gfx_BuildRowWidthTable(s.get(), false, 0, 0, 1);
        qdx_gfx_BuildRowWidthTable(s.get(), true, 100, 479, 4);
        EXPECT_EQ(std::vector<uint8_t>(s->rowWidth, s->rowWidth + 1024), four) << w;
    }
    qdx_gfx_BuildRowWidthTable(s.get(), true, 0, 479, 4);  // another viewport, another table
    EXPECT_EQ(s->rowWidth[100], 10 * (480 + 40 * 100) / (41 * 480));
    EXPECT_EQ(s->rowWidth[1023], s->rowWidth[479]);  // rows below the viewport repeat its last

    struct Case {
        int mode, inner, outer, outline;
    } pens[] = {{0, 5, 9, 2}, {0, 9, 5, 0}, {1, 5, 7, 3}, {1, 5, 15, 5}, {2, 5, 5, 3}};
    for (const Case& c : pens) {
        s->lineMode = c.mode;
        qdx_gfx_SetMapPen(s.get(), 3, c.inner, 7, 2, c.outer);
        EXPECT_EQ(s->outlineWidth, c.outline) << c.mode << " " << c.inner << " " << c.outer;
        EXPECT_EQ(s->penColour, kWhite);
        EXPECT_EQ(s->innerWidthOdd, c.inner | 1);
    }
    qdx_gfx_SetMapPen(s.get(), 9, 5, 0, -1, 5);  // outside the palette: black, no outline
    EXPECT_EQ(s->penColour, 0);
    EXPECT_EQ(s->outlineColour, -1);
    qdx_gfx_SetMapClipRect(s.get(), -5, -5, 500, 30);
    EXPECT_EQ(s->clipLeft, 0);
    EXPECT_EQ(s->clipRight, W - 1);
    EXPECT_EQ(s->clipBottom, 29);
    qdx_gfx_SetMapAreaColours(s.get(), 2, 0x808080, 0x808080, 1);
    EXPECT_EQ(s->areaOutline, 0x80807Fu);
    qdx_gfx_SetMapAreaColours(s.get(), 2, 1, 1, 1);
    EXPECT_EQ(s->areaOutline, 2u);
}

// The polyline calls keep the pen's set-up from one call to the next: whatever changes between
// two calls (pen, pass, line mode, clip, frame, view, surface) draws the second one as a state
// that never drew before draws it. The line runs to the frame's edges, where a stale reach or
// clip would let spans out of the frame (the render surface is larger than the frame).
TEST_F(MapRaster, ChangesBetweenPolylineCallsTakeEffect)
{
    // (60, 54) .. (86, 54) stays in the box of a narrow 3D band but not a wide one's.
    const GfxPoint line[] = {{1, 30}, {40, 12}, {70, 44}, {60, 54}, {86, 54}, {W - 2, H - 3}};
    const int n = (int)std::size(line);
    using Step = void (*)(MapRasterState*);
    auto flat = [](MapRasterState*) {};
    struct Case {
        const char* what;
        Step before;  // applied to both states before the first call
        Step change;  // between the calls (the fresh state: before its only call)
        int firstSurface;
    };
    const Case cases[] = {
        {"pen colour", flat, [](MapRasterState* m) { qdx_gfx_SetMapPen(m, 3, 5, 0, 2, 9); }, 1},
        {"pen width", flat, [](MapRasterState* m) { qdx_gfx_SetMapPen(m, 1, 11, 0, 2, 15); }, 1},
        {"thin pen", flat, [](MapRasterState* m) { qdx_gfx_SetMapPen(m, 1, 1, 0, -1, 1); }, 1},
        {"no outline", flat, [](MapRasterState* m) { qdx_gfx_SetMapPen(m, 1, 5, 0, -1, 9); }, 1},
        {"ring pass", flat, [](MapRasterState* m) { m->bandPart = GFX_BAND_RING; }, 1},
        {"core pass", flat, [](MapRasterState* m) { m->bandPart = GFX_BAND_CORE; }, 1},
        {"shaded bands", flat, [](MapRasterState* m) { m->lineMode = 2; }, 1},
        {"clip", flat, [](MapRasterState* m) { qdx_gfx_SetMapClipRect(m, 20, 16, 60, 40); }, 1},
        {"frame", flat, [](MapRasterState* m) { qdx_gfx_SetMapRasterSize(m, 48, 32); }, 1},
        {"3D view",
         flat,
         [](MapRasterState* m) {
             qdx_gfx_SetViewRasterMode(m, true, 1);
             qdx_gfx_BuildRowWidthTable(m, true, 8, 63, 5);
         },
         1},
        {"wider 3D rows",
         [](MapRasterState* m) {
             qdx_gfx_SetViewRasterMode(m, true, 1);
             qdx_gfx_BuildRowWidthTable(m, true, 8, 63, 1);
         },
         [](MapRasterState* m) { qdx_gfx_BuildRowWidthTable(m, true, 8, 63, 14); }, 1},
        {"other surface", flat, flat, 2},
    };
    auto start = [&](MapRasterState* m, Step before) {
        m->palette = kPalette;
        m->paletteCount = 4;
        m->lineMode = 0;
        qdx_gfx_MapRasterInit(m);
        qdx_gfx_SetMapRasterSize(m, W, H);
        qdx_gfx_SetMapClipRect(m, 0, 0, W, H);
        qdx_gfx_SetViewRasterMode(m, false, 1);
        qdx_gfx_BuildRowWidthTable(m, false, 0, 0, 5);
        qdx_gfx_SetMapPen(m, 1, 5, 0, 2, 9);
        before(m);
    };
    const RasterView render = *qdx_gfx_SurfaceRecord(1);
    ASSERT_GE(render.width, W + 8);
    ASSERT_GE(render.height, H + 8);
    auto drawn = [&] {
        std::vector<uint16_t> v;
        for (int y = 0; y < render.height; ++y)
            for (int x = 0; x < render.width; ++x) v.push_back(px(1, x, y));
        return v;
    };
    std::unique_ptr<MapRasterState> fresh(new MapRasterState());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(fresh.get(), c.before);
        c.change(fresh.get());
        qdx_gfx_FillSurface(255, 255, 255, 1);
        qdx_gfx_DrawMapPolyline(fresh.get(), 1, line, n, 0);
        const std::vector<uint16_t> want = drawn();

        start(s.get(), c.before);
        qdx_gfx_DrawMapPolyline(s.get(), c.firstSurface, line, n, 0);
        c.change(s.get());
        qdx_gfx_FillSurface(255, 255, 255, 1);
        qdx_gfx_DrawMapPolyline(s.get(), 1, line, n, 0);
        EXPECT_TRUE(drawn() == want);
    }
}

// A pen set again keeps what the rasteriser worked out for it only while nothing of it
// changed: its outline's colour, its outline's width, or the colour a palette entry stands for.
TEST_F(MapRaster, APenSetAgainDrawsInItsNewColoursAndWidths)
{
    const GfxPoint line[] = {{10, 20}, {50, 24}, {80, 40}};
    auto draw = [&](int outlineIndex, int outerWidth) {
        qdx_gfx_FillSurface(255, 255, 255, 2);
        qdx_gfx_SetMapPen(s.get(), 1, 5, 0, outlineIndex, outerWidth);
        qdx_gfx_DrawMapPolyline(s.get(), 2, line, 3, 0);
    };
    draw(2, 9);
    const int greenRing = Count(kGreen);
    ASSERT_GT(greenRing, 0);
    draw(2, 9);
    EXPECT_EQ(Count(kGreen), greenRing);  // the same pen again draws the same
    draw(2, 13);
    EXPECT_GT(Count(kGreen), greenRing);
    const int wideRing = Count(kGreen);
    draw(0, 13);
    EXPECT_EQ(Count(kGreen), 0);
    EXPECT_EQ(Count(0x0000), wideRing);
    // The pen's entry turns green: the core, red so far, is drawn green too.
    ASSERT_GT(Count(kRed), 0);
    const uint32_t other[4] = {0x000000, 0x00FF00, 0x00FF00, 0xFFFFFF};
    s->palette = other;
    draw(0, 13);
    EXPECT_EQ(Count(kRed), 0);
    EXPECT_GT(Count(kGreen), 0);
}

// A 3D band whose two end rows have one width is drawn in that width throughout, which
// holds only while no table narrows from a row to the one below it, whatever its viewport.
TEST_F(MapRaster, RowWidthsNeverNarrowDownwards)
{
    struct Case {
        int top, bottom, w;
    } cases[] = {{100, 479, 4}, {0, 479, 250}, {-50, 200, 9}, {900, 1500, 5}, {2000, 2100, 5},
                 {-30, -10, 5}, {0, 0, 1},     {0, 1023, -4}, {5, 6, 0}};
    for (const Case& c : cases) {
        qdx_gfx_BuildRowWidthTable(s.get(), true, c.top, c.bottom, c.w);
        for (int y = 1; y < 1024; ++y)
            ASSERT_LE(s->rowWidth[y - 1], s->rowWidth[y]) << c.top << " " << c.bottom << " " << c.w << " row " << y;
    }
}

TEST_F(MapRaster, ShadedBandsCarryTheProfileOfTheirJoins)
{
    // Across a flat and a steep band of each shaded mode, the pixels must be those of a
    // lone join's profile across the same direction: core, pen-blended inner ring, the side's
    // edge colour and the outermost ring blended into the ground.
    struct { int mode; bool steep; } cases[] = {{1, false}, {1, true}, {2, false}, {2, true}, {3, false}, {3, true}};
    for (const auto& c : cases) {
        s->lineMode = c.mode;
        qdx_gfx_SetMapPen(s.get(), 1, 9, 0, 2, 13);
        RasterView f = Frame();
        auto profile = [&] {
            std::vector<uint16_t> v;
            for (int d = -9; d <= 9; ++d) v.push_back(c.steep ? px(2, 48 + d, 32) : px(2, 48, 32 + d));
            return v;
        };
        qdx_gfx_FillSurface(255, 255, 255, 2);
        qdx_gfx_DrawJoinDisc(s.get(), &f, 48, 32, 9, !c.steep, c.mode);
        std::vector<uint16_t> join = profile();
        qdx_gfx_FillSurface(255, 255, 255, 2);
        const GfxPoint flat[] = {{10, 32}, {86, 32}}, steep[] = {{48, 2}, {48, 62}};
        qdx_gfx_DrawMapPolyline(s.get(), 2, c.steep ? steep : flat, 2, 0);
        EXPECT_EQ(profile(), join) << "mode " << c.mode << (c.steep ? " steep" : " flat");
        if (c.mode >= 2) {
            EXPECT_NE(join[9 - 5], join[9 + 5]) << "lighter and black sides, mode " << c.mode;
        }
        EXPECT_EQ(join[0], kGround);
        EXPECT_EQ(join[18], kGround);
    }
    // A diagonal shaded band covers its centre line with the core and stays in the frame.
    s->lineMode = 2;
    qdx_gfx_SetMapPen(s.get(), 1, 9, 0, 2, 13);
    qdx_gfx_FillSurface(255, 255, 255, 2);
    const GfxPoint diag[] = {{-20, -10}, {120, 60}};
    qdx_gfx_DrawMapPolyline(s.get(), 2, diag, 2, 0);
    for (int x = 2; x < W - 2; x += 7) EXPECT_EQ(px(2, x, (x + 20) / 2 - 10), kRed) << x;
    const uint8_t* buf = port->workBuffers[2];
    for (int i = 0; i < 4 * W; ++i) ASSERT_EQ(buf[i], 0) << i;
}

// The cores of a queued road class go to the rasteriser as one run: the run must leave the
// pixels the same polylines drawn one call each leave, for both passes and in 3D, where
// later polylines meet the marks and rings of earlier ones, one crosses the frame's edge,
// one has too few points and one carries one-way arrows.
TEST_F(MapRaster, RunOfPolylinesDrawsWhatSeparateCallsDraw)
{
    const GfxPoint points[] = {{8, 8},   {40, 20}, {70, 10}, {88, 40},  // three bends
                               {20, 50}, {50, 30}, {80, 56},            // crossing the first
                               {60, 4},                                 // a single point
                               {-30, 40}, {30, 44},                     // in from beyond the edge
                               {10, 58}, {90, 58}};                     // long, one-way
    const MapPolylinePart parts[] = {{0, 4, 0}, {4, 3, 0}, {7, 1, 0}, {8, 2, 0}, {10, 2, 1}};
    const int n = (int)std::size(parts);
    const int bandParts[] = {GFX_BAND_RING, GFX_BAND_CORE, GFX_BAND_WHOLE};
    for (bool in3d : {false, true})
        for (int part : bandParts) {
            qdx_gfx_SetViewRasterMode(s.get(), in3d, 2);
            if (in3d) qdx_gfx_BuildRowWidthTable(s.get(), true, 0, H - 1, 7);
            qdx_gfx_SetMapPen(s.get(), 1, 7, 0, 2, 11);
            s->bandPart = part;
            qdx_gfx_FillSurface(255, 255, 255, 2);
            qdx_gfx_DrawMapPolylines(s.get(), 2, points, parts, n);
            const uint16_t* buf = qdx_gfx_GetSurfaceBuffer(2);
            const std::vector<uint16_t> run(buf, buf + W * H);
            qdx_gfx_FillSurface(255, 255, 255, 2);
            for (const MapPolylinePart& p : parts)
                qdx_gfx_DrawMapPolyline(s.get(), 2, points + p.first, p.count, p.oneWay);
            const std::vector<uint16_t> separate(buf, buf + W * H);
            EXPECT_EQ(run, separate) << (in3d ? "3D" : "flat") << " band part " << part;
            EXPECT_GT(std::count(run.begin(), run.end(), part == GFX_BAND_RING ? kGreen : kRed), 100);
        }
}

}  // namespace
