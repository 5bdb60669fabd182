// The software rasteriser on small canvases: exact pixels of lines, bands, dots, rectangles
// and polygons, clipping at every edge, and no write outside the surface whatever the input.
#include "gfx_test_util.h"

#include <random>

namespace {

using Pixels = std::set<std::pair<int, int>>;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr uint16_t kWhite565 = 0xFFDF;  // drawing conversion: green bit 5 stays 0

TEST(RasterLine, DegenerateAndCappedWidths)
{
    Canvas a(40, 40), b(40, 40);
    qdx_gfx_RasterDrawLine(5, 5, 5, 5, kWhite, 1, &a.view);
    qdx_gfx_RasterDrawLine(1, 1, 30, 20, kWhite, 0, &a.view);
    EXPECT_TRUE(a.changed().empty());
    qdx_gfx_RasterDrawLine(2, 20, 38, 20, kWhite, 30, &a.view);
    qdx_gfx_RasterDrawLine(2, 20, 38, 20, kWhite, 17, &b.view);
    EXPECT_EQ(a.buf, b.buf);
    EXPECT_EQ(a.changed().size(), 37u * 17u);
}

TEST(RasterLine, BresenhamLeavesFarEndUndrawn)
{
    Canvas c(8, 8);
    qdx_gfx_RasterDrawLine(4, 2, 0, 0, kWhite, 1, &c.view);  // drawn from the end with smaller x
    EXPECT_EQ(c.changed(), (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
    Canvas s(8, 8);
    qdx_gfx_RasterDrawLine(1, 0, 2, 3, kWhite, 1, &s.view);  // steep
    EXPECT_EQ(s.changed(), (Pixels{{1, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(s.at(1, 0), kWhite565);
}

TEST(RasterLine, WideDotsOnlyWhenWhollyInside)
{
    // Every dot of this short diagonal would start above or left of the surface.
    Canvas c(10, 10);
    qdx_gfx_RasterDrawLine(0, 1, 2, 0, kWhite, 4, &c.view);
    EXPECT_TRUE(c.changed().empty());
    // Further in, the dot's corner is a quarter of the width up and left of the point.
    qdx_gfx_RasterDrawLine(4, 4, 6, 5, kWhite, 4, &c.view);
    Pixels want;
    for (int y = 3; y <= 7; ++y)
        for (int x = 3; x <= 7; ++x)
            if ((x <= 6 && y <= 6) || (x >= 4 && y >= 4)) want.insert({x, y});
    EXPECT_EQ(c.changed(), want);
}

TEST(RasterLine, ClipAtEveryEdge)
{
    Canvas c(10, 10);
    struct Case {
        int x1, y1, x2, y2;
        bool visible;
        int cx1, cy1, cx2, cy2;
    } cases[] = {
        {-5, 5, 5, 5, true, 0, 5, 5, 5},         // left edge replaces the start
        {5, 5, 15, 5, true, 5, 5, 9, 5},         // right edge replaces the end
        {5, -5, 5, 5, true, 5, 0, 5, 5},         // top
        {5, 5, 5, 15, true, 5, 5, 5, 9},         // bottom
        {-5, -5, 15, 15, true, 0, 0, 9, 9},      // both ends outside: first two crossings
        {3, 3, 4, 6, true, 3, 3, 4, 6},          // inside: unchanged
        {-5, -5, -1, 20, false, 0, 0, 0, 0},     // both left
        {-5, 3, 3, -5, false, 0, 0, 0, 0},       // passes the corner outside
        {12, 2, 20, 8, false, 0, 0, 0, 0},       // both right
        // Through a corner, where two edges meet in one crossing.
        {-5, -5, 5, 5, true, 0, 0, 5, 5},        // into the surface: only the start moves
        {5, 5, 15, 15, true, 5, 5, 9, 9},        // out of it: only the end moves
        {-2, -4, 12, 24, true, 0, 0, 5, 9},      // across it: the corner, then the bottom edge
        {-1, 1, 1, -1, true, 0, 0, 0, 0},        // touching it: the corner pixel
        {-5, 5, 5, 0, true, 0, 2, 5, 0},         // to a point on an edge, itself a crossing
    };
    for (const Case& k : cases) {
        int x1 = k.x1, y1 = k.y1, x2 = k.x2, y2 = k.y2;
        bool vis = qdx_gfx_RasterClipLine(&x1, &y1, &x2, &y2, &c.view);
        EXPECT_EQ(vis, k.visible) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
        if (vis && k.visible) {
            EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{k.cx1, k.cy1, k.cx2, k.cy2}))
                << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
        }
    }
}

TEST(RasterBands, HorizontalVerticalAndDots)
{
    Canvas c(10, 10);
    qdx_gfx_RasterHLine(2, 5, 0, kWhite, 3, &c.view);  // rows -1..1: row -1 is outside
    EXPECT_EQ(c.changed(), (Pixels{{2, 0}, {3, 0}, {4, 0}, {5, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    Canvas l(10, 10);
    qdx_gfx_RasterHLine(-8, -2, 4, kWhite, 1, &l.view);  // wholly left: nothing, not a pixel at 0
    EXPECT_TRUE(l.changed().empty());
    Canvas v(10, 10);
    qdx_gfx_RasterVLine(8, -3, 0, kWhite, 2, &v.view);  // columns -1..0, rows 0..8
    EXPECT_EQ(v.changed().size(), 9u);
    EXPECT_NE(v.at(0, 8), 0);
    Canvas d(10, 10);
    qdx_gfx_RasterWideDot(8, 7, 3, kWhite, &d.view);  // would reach column 10
    qdx_gfx_RasterWideDot(0, 0, 20, kWhite, &d.view); // side above 19
    EXPECT_TRUE(d.changed().empty());
    qdx_gfx_RasterWideDot(7, 7, 2, kWhite, &d.view);
    EXPECT_EQ(d.changed(), (Pixels{{7, 7}, {8, 7}, {7, 8}, {8, 8}}));
}

// Runs are written several pixels a store with an overlapping last store: every length
// must cover exactly its pixels.
TEST(RasterBands, RunsOfEveryLengthCoverExactlyTheirPixels)
{
    for (int n = 1; n <= 70; ++n) {
        Canvas c(80, 3);
        qdx_gfx_RasterHLine(5, 5 + n - 1, 1, kWhite, 1, &c.view);
        Pixels want;
        for (int x = 5; x < 5 + n; ++x) want.insert({x, 1});
        EXPECT_EQ(c.changed(), want) << "run of " << n;
        EXPECT_TRUE(c.guardIntact()) << "run of " << n;
    }
}

// A surface whose rows follow each other without a gap is filled as one run, large ones by
// copying the first part over the rest: every pixel, and nothing before or after.
TEST(RasterBands, FillCoversContiguousAndPaddedSurfaces)
{
    const uint16_t guard = 0xA5A5, want = 0xF81F;  // full red and blue
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {7, 3}, {128, 128}, {129, 131}, {800, 480}}) {
        std::vector<uint16_t> buf((size_t)w * h + 64, guard);
        RasterView v{w, h, 2 * w, buf.data() + 32};
        qdx_gfx_RasterFill(0xFF, 0, 0xFF, &v);
        size_t wrong = 0;
        for (size_t i = 0; i < buf.size(); ++i) {
            bool inside = i >= 32 && i < 32 + (size_t)w * h;
            wrong += buf[i] != (inside ? want : guard);
        }
        EXPECT_EQ(wrong, 0u) << w << "x" << h;
    }
    Canvas c(300, 70);
    qdx_gfx_RasterFill(0xFF, 0, 0xFF, &c.view);
    EXPECT_EQ(c.changed().size(), 300u * 70u);
    EXPECT_EQ(c.at(299, 69), want);
    EXPECT_TRUE(c.guardIntact());
}

TEST(RasterRect, BorderFillAndLimits)
{
    Canvas c(10, 10);
    qdx_gfx_RasterRect(1, 1, 6, 5, 2, 0x0000FF, 0x00FF00, &c.view);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 6; ++x) {
            bool border = x < 3 || x > 4 || y < 3 || y > 3;
            EXPECT_EQ(c.at(x, y), border ? 0xF800 : 0x07C0) << x << "," << y;
        }
    EXPECT_EQ(c.changed().size(), 30u);
    Canvas r(10, 10);
    qdx_gfx_RasterRect(0, 0, 10, 5, 1, kWhite, kWhite, &r.view);  // right = width
    qdx_gfx_RasterRect(5, 5, 2, 2, 1, kWhite, kWhite, &r.view);   // inverted
    EXPECT_TRUE(r.changed().empty());
    Canvas p(20, 20);
    qdx_gfx_RasterRect(0, 0, 19, 19, 9, kWhite, 0, &p.view);  // 9 draws a 7-pixel border
    EXPECT_EQ(p.at(6, 10), kWhite565);
    EXPECT_EQ(p.at(7, 10), 0);
    EXPECT_EQ(p.at(10, 12), 0);
    EXPECT_EQ(p.at(10, 13), kWhite565);
}

TEST(RasterRect, ThinnerThanTwoBordersStaysInside)
{
    Canvas c(10, 10);
    qdx_gfx_RasterRect(2, 8, 5, 9, 7, kWhite, 0x00FF00, &c.view);
    Pixels want;
    for (int y = 8; y <= 9; ++y)
        for (int x = 2; x <= 5; ++x) want.insert({x, y});
    EXPECT_EQ(c.changed(), want);
    EXPECT_TRUE(c.guardIntact());
}

Pixels FillOf(std::vector<GfxPoint> pts, int w = 12, int h = 12)
{
    Canvas c(w, h);
    qdx_gfx_RasterPolygon(pts.data(), (int)pts.size(), -1, 1, kWhite, &c.view);
    EXPECT_TRUE(c.guardIntact());
    return c.changed();
}

Pixels Box(int x0, int y0, int x1, int y1)
{
    Pixels s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

TEST(RasterPolygon, SpansAndScanlines)
{
    // Both span ends are filled; the bottom scanline of each edge is not.
    EXPECT_EQ(FillOf({{1, 1}, {4, 1}, {4, 4}, {1, 4}}), Box(1, 1, 4, 3));
    // Closing the ring ourselves changes nothing.
    EXPECT_EQ(FillOf({{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}}), Box(1, 1, 4, 3));
    EXPECT_TRUE(FillOf({{1, 5}, {4, 5}, {8, 5}}).empty());          // all on one row
    EXPECT_TRUE(FillOf({{-20, -20}, {-10, -20}, {-15, -5}}).empty()); // wholly outside
    EXPECT_TRUE(FillOf({{1, 1}, {4, 1}}).empty());                   // too few points
    // No area, no pixels: a ring that runs up and back down one column, and one whose
    // two sides meet in a zero-width span on every row (a sliver of width 0).
    EXPECT_TRUE(FillOf({{3, 1}, {3, 8}, {3, 4}}).empty());
    EXPECT_TRUE(FillOf({{5, 1}, {5, 9}, {5, 9}, {5, 1}}).empty());
    EXPECT_TRUE(FillOf({{2, 2}, {6, 6}, {2, 2}, {6, 6}}).empty());   // a diagonal there and back
}

TEST(RasterPolygon, ConcaveAndSelfTouching)
{
    // A U shape: the notch between the arms stays empty.
    Pixels u = FillOf({{0, 0}, {9, 0}, {9, 8}, {6, 8}, {6, 3}, {3, 3}, {3, 8}, {0, 8}});
    EXPECT_TRUE(u.count({1, 6}) && u.count({8, 6}) && u.count({5, 1}));
    EXPECT_FALSE(u.count({4, 6}));
    // Two squares touching at one corner, drawn as one ring.
    Pixels t = FillOf({{1, 1}, {5, 1}, {5, 5}, {9, 5}, {9, 9}, {5, 9}, {5, 5}, {1, 5}});
    EXPECT_TRUE(t.count({2, 2}) && t.count({7, 7}));
    EXPECT_FALSE(t.count({7, 2}));
    EXPECT_FALSE(t.count({2, 7}));
}

// The left side turns at (0, 4): its upper edge ends there while the right edge goes on,
// so the edges still running must keep their places in order beside the one that starts.
TEST(RasterPolygon, AnEdgeEndsWhileOthersGoOn)
{
    Pixels p = FillOf({{0, 0}, {8, 0}, {8, 9}, {0, 4}});
    for (int y = 0; y <= 8; ++y) EXPECT_TRUE(p.count({8, y})) << y;
    for (int y = 0; y <= 4; ++y) EXPECT_TRUE(p.count({0, y})) << y;
    EXPECT_FALSE(p.count({0, 8}));
    EXPECT_FALSE(p.count({8, 9}));
}

// A slanted edge crosses each row at the ceiling of its exact x, whichever way it leans and
// however steep it is; the span runs between the two crossings, both filled, when they differ.
TEST(RasterPolygon, SlantedEdgesCrossEachRowAtTheCeilingOfTheirX)
{
    auto ceilDiv = [](int n, int d) { return n >= 0 ? (n + d - 1) / d : -(-n / d); };
    auto crossing = [&](GfxPoint top, GfxPoint bot, int y) {
        return top.x + ceilDiv((bot.x - top.x) * (y - top.y), bot.y - top.y);
    };
    // Two points on the top row and one below: the edges a-c and b-c with a left of b.
    const GfxPoint kTriangles[][3] = {
        {{0, 0}, {18, 0}, {9, 7}},    // both shallow, leaning in from either side
        {{2, 0}, {5, 0}, {4, 19}},    // both steep
        {{0, 0}, {3, 0}, {19, 5}},    // both lean right, at different slopes
        {{16, 0}, {19, 0}, {0, 13}},  // both lean left
        {{5, 1}, {6, 1}, {5, 18}},    // one upright edge beside a steep one
    };
    for (const auto& t : kTriangles) {
        Pixels want;
        for (int y = t[0].y; y < t[2].y; ++y) {
            const int l = crossing(t[0], t[2], y), r = crossing(t[1], t[2], y);
            for (int x = std::min(l, r); r != l && x <= std::max(l, r); ++x) want.insert({x, y});
        }
        EXPECT_EQ(FillOf({t[0], t[1], t[2]}, 20, 20), want) << t[2].x << "," << t[2].y;
    }
}

TEST(RasterPolygon, ClippedToTheSurface)
{
    // A square reaching past every edge fills the whole surface and nothing else.
    EXPECT_EQ(FillOf({{-50, -50}, {60, -50}, {60, 60}, {-50, 60}}), Box(0, 0, 11, 11));
    EXPECT_EQ(FillOf({{-5, 2}, {6, 2}, {6, 7}, {-5, 7}}), Box(0, 2, 6, 6));
}

// Edges are ordered by counting the top rows; a ring whose edges start more rows apart
// than that count holds is sorted instead. Either way each edge starts on its own row.
TEST(RasterPolygon, EdgesStartOnTheirTopRowsHoweverFarApart)
{
    for (int bottom : {1000, 70010}) {
        Canvas c(3, bottom + 1, 0, 2);
        std::vector<GfxPoint> pts = {{0, 0}, {2, 0}, {2, bottom - 10}, {2, bottom}, {0, bottom}};
        qdx_gfx_RasterPolygon(pts.data(), (int)pts.size(), -1, 1, kWhite, &c.view);
        EXPECT_EQ(c.changed().size(), 3u * (size_t)bottom) << bottom;
        EXPECT_EQ(c.at(2, bottom - 5), kWhite565) << bottom;
        EXPECT_EQ(c.at(1, bottom), 0) << bottom;
        EXPECT_TRUE(c.guardIntact()) << bottom;
    }
}

TEST(RasterPolygon, PointLimits)
{
    std::vector<GfxPoint> big(16385);
    for (size_t i = 0; i < big.size(); ++i) big[i] = GfxPoint{(int)(i % 3) * 5, (int)(i % 2) * 5};
    big[0] = {0, 0};
    EXPECT_TRUE(FillOf(big).empty());
}

TEST(RasterPolygon, RingsNeverOutgrowTheirBuffers)
{
    // Every edge runs from far left to far right across the surface: the right pass turns
    // each right point into two crossings, the left pass each left point, so 16,384 points
    // would need 32,769 slots. The clip refuses instead of running past its rings.
    std::vector<GfxPoint> pts(16384);
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = GfxPoint{i % 2 ? 400 : -400, (int)(i % 11)};
    Canvas c(12, 12);
    std::vector<GfxPoint> out(32768), work(32768);
    EXPECT_EQ(qdx_gfx_ClipPolygonToRect(pts.data(), (int)pts.size(), out.data(), work.data(), 32768, &c.view), -1);
    qdx_gfx_RasterPolygon(pts.data(), (int)pts.size(), 0xFFFFFF, 3, 0x00FF00, &c.view);
    EXPECT_TRUE(c.changed().empty());
    EXPECT_TRUE(c.guardIntact());
    // A smaller zigzag of the same kind still clips and fills inside the surface.
    pts.resize(1000);
    EXPECT_GT(qdx_gfx_ClipPolygonToRect(pts.data(), (int)pts.size(), out.data(), work.data(), 32768, &c.view), 1000);
    qdx_gfx_RasterPolygon(pts.data(), (int)pts.size(), 0xFFFFFF, 3, 0x00FF00, &c.view);
    EXPECT_FALSE(c.changed().empty());
    EXPECT_TRUE(c.guardIntact());
}

TEST(RasterPolygon, OutlineAndSeams)
{
    std::vector<GfxPoint> sq{{1, 1}, {8, 1}, {8, 8}, {1, 8}};
    Canvas c(10, 10);
    qdx_gfx_RasterPolygon(sq.data(), 4, 0x0000FF, 1, 0x00FF00, &c.view);
    EXPECT_EQ(c.at(1, 1), 0xF800);
    EXPECT_EQ(c.at(4, 4), 0x07C0);
    // Seam on x = 8: that edge takes the fill colour, the others keep the pen.
    Canvas s(10, 10);
    PolygonSeams seams{8, -100, -100, -100};
    qdx_gfx_RasterPolygonSeams(sq.data(), 4, 0x0000FF, 1, 0x00FF00, &seams, &s.view);
    EXPECT_EQ(s.at(8, 4), 0x07C0);
    EXPECT_EQ(s.at(1, 4), 0xF800);
    EXPECT_EQ(s.at(4, 1), 0xF800);
}

TEST(RasterPolygon, PatternTiledFromSurfaceOrigin)
{
    const uint16_t pat[6] = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 high
    std::vector<GfxPoint> sq{{2, 1}, {9, 1}, {9, 7}, {2, 7}};
    Canvas c(12, 12);
    qdx_gfx_RasterFillPolygon(sq.data(), 4, -1, 1, 3, 2, pat, &c.view);
    for (int y = 1; y < 7; ++y)
        for (int x = 2; x <= 9; ++x) EXPECT_EQ(c.at(x, y), pat[3 * (y % 2) + x % 3]) << x << "," << y;
    EXPECT_EQ(c.at(5, 7), 0);
}

TEST(RasterBlit, ClippedImageAndTransparentColour)
{
    std::vector<uint16_t> img(30 * 3);
    for (size_t i = 0; i < img.size(); ++i) img[i] = (uint16_t)(i + 1);
    img[30 + 12] = 0x07C0;  // the drawing conversion of pure green
    Canvas c(10, 10);
    qdx_gfx_RasterBlitImage(-10, 2, 30, 3, img.data(), 0x00FF00, &c.view);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(c.at(x, 2), img[x + 10]);
    EXPECT_EQ(c.at(2, 3), 0);  // the transparent pixel left the surface alone
    EXPECT_EQ(c.at(3, 3), img[30 + 13]);
    EXPECT_TRUE(c.guardIntact());
}

TEST(RasterBlit, MonoBitmapRowsAreEvenBytes)
{
    // 9 pixels wide: two bytes a row. Row 0 = 1000 0000 1, row 1 = 0100 0000 0.
    const uint8_t rows[4] = {0x80, 0x80, 0x40, 0x00};
    Canvas c(12, 4, 0x1234);
    qdx_gfx_RasterDrawMonoBitmap(1, 1, 9, 2, rows, kWhite, -1, &c.view);
    EXPECT_EQ(c.changed(0x1234), (Pixels{{1, 1}, {9, 1}, {2, 2}}));
    qdx_gfx_RasterDrawMonoBitmap(1, 1, 9, 2, rows, kWhite, 0, &c.view);  // background 0 paints black
    EXPECT_EQ(c.at(3, 1), 0);
    EXPECT_EQ(c.at(10, 1), 0x1234);
}

// A random 1-bit picture at places where the surface cuts it inside a byte, between bytes
// or within one byte: each pixel is the colour where its bit is set, else the background
// or what was there, and nothing past the surface is written.
TEST(RasterBlit, MonoBitmapPixelsAreItsBitsWhereverItIsCut)
{
    std::mt19937 rng(5);
    std::vector<uint8_t> rows(6 * 4);
    for (uint8_t& b : rows) b = (uint8_t)rng();
    const int w = 43, h = 4, stride = 6;
    struct {
        int x, canvasWidth;
    } cases[] = {{0, 50}, {3, 50}, {-5, 50}, {-13, 20}, {-38, 20}, {-3, 6}, {2, 7}, {9, 30}};
    for (const auto& c : cases)
        for (int32_t background : {-1, 0x0000FF}) {
            Canvas cv(c.canvasWidth, h + 2, 0x1234);
            qdx_gfx_RasterDrawMonoBitmap(c.x, 1, w, h, rows.data(), kWhite, background, &cv.view);
            for (int y = 0; y < h + 2; ++y)
                for (int X = 0; X < c.canvasWidth; ++X) {
                    const int i = X - c.x, r = y - 1;
                    uint16_t want = 0x1234;
                    if (i >= 0 && i < w && r >= 0 && r < h)
                        want = (rows[r * stride + i / 8] & (0x80 >> (i % 8))) ? kWhite565
                               : background >= 0                              ? (uint16_t)0xF800
                                                                              : (uint16_t)0x1234;
                    ASSERT_EQ(cv.at(X, y), want) << "at " << c.x << " on " << c.canvasWidth << ", pixel " << X << ","
                                                 << y << ", background " << background;
                }
            EXPECT_TRUE(cv.guardIntact()) << c.x;
        }
}

TEST(RasterClip, NothingWrittenOutsideTheSurface)
{
    std::mt19937 rng(42);
    auto r = [&](int lo, int hi) { return lo + (int)(rng() % (unsigned)(hi - lo + 1)); };
    Canvas c(31, 17);
    for (int i = 0; i < 3000; ++i) {
        int x1 = r(-60, 90), y1 = r(-60, 80), x2 = r(-60, 90), y2 = r(-60, 80), w = r(-2, 25);
        switch (i % 6) {
        case 0: qdx_gfx_RasterDrawLine(x1, y1, x2, y2, kWhite, w, &c.view); break;
        case 1: qdx_gfx_RasterHLine(x1, x2, y1, kWhite, w, &c.view); break;
        case 2: qdx_gfx_RasterVLine(y1, y2, x1, kWhite, w, &c.view); break;
        case 3: qdx_gfx_RasterRect(x1, y1, x2, y2, w, kWhite, 0x00FF00, &c.view); break;
        case 4: qdx_gfx_RasterWideDot(x1, y1, w, kWhite, &c.view); break;
        default: {
            GfxPoint p[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {r(-60, 90), r(-60, 80)}, {x1, y2}};
            qdx_gfx_RasterPolygon(p, 5, kWhite, w, 0x00FF00, &c.view);
        }
        }
    }
    EXPECT_TRUE(c.guardIntact());
}

}  // namespace
