// The resource builder's sign pictures: turn arrows, the motorway symbols of the guidance
// panel's rows, the map's corner mark and the message boxes' notice and question signs. A
// sign is a few thick strokes and arrow heads in a unit square (y down, the driver coming
// from the bottom), scaled into the picture's largest centred square and drawn with 4 x 4
// samples a pixel, so that the shape stays recognisable from 24 pixels up and its edges
// blend into the plate under it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/resbuild/resbuild.h"

namespace {

struct Pt {
    double x, y;
};

struct Stroke {
    std::vector<Pt> points;  // a polyline
    double width;            // in unit-square lengths
};

struct Head {
    Pt tip, a, b;  // a filled triangle
};

struct Sign {
    std::vector<Stroke> strokes;
    std::vector<Head> heads;
    std::vector<std::pair<Pt, double>> rings;  // centre, radius: a stroked circle
};

constexpr double STEM = 0.17;  // arrow stem width

// An arrow head at `tip` pointing along (dx, dy) (normalised here).
Head headAt(Pt tip, double dx, double dy, double len = 0.3, double half = 0.2)
{
    double n = std::hypot(dx, dy);
    dx /= n, dy /= n;
    Pt base{tip.x - dx * len, tip.y - dy * len};
    return {tip, {base.x - dy * half, base.y + dx * half}, {base.x + dy * half, base.y - dx * half}};
}

// An arrow along a polyline whose last point is where the head's base stands.
void arrow(Sign& s, std::vector<Pt> path, double width = STEM)
{
    Pt a = path[path.size() - 2], b = path.back();
    double dx = b.x - a.x, dy = b.y - a.y, n = std::hypot(dx, dy);
    Pt tip{b.x + dx / n * 0.28, b.y + dy / n * 0.28};
    s.strokes.push_back({path, width});
    s.heads.push_back(headAt(tip, dx, dy));
}

std::vector<Pt> arc(Pt c, double r, double from, double to, int steps = 12)
{
    std::vector<Pt> p;
    for (int i = 0; i <= steps; i++) {
        double a = (from + (to - from) * i / steps) * M_PI / 180.0;
        p.push_back({c.x + r * std::cos(a), c.y - r * std::sin(a)});
    }
    return p;
}

Sign mirrored(Sign s)
{
    auto flip = [](Pt& p) { p.x = 1.0 - p.x; };
    for (Stroke& st : s.strokes)
        for (Pt& p : st.points) flip(p);
    for (Head& h : s.heads) flip(h.tip), flip(h.a), flip(h.b);
    for (auto& r : s.rings) flip(r.first);
    return s;
}

bool makeSign(const std::string& name, Sign* out)
{
    Sign s;
    if (name == "straight") {
        arrow(s, {{0.5, 0.95}, {0.5, 0.32}});
    } else if (name == "left") {
        arrow(s, {{0.62, 0.95}, {0.62, 0.5}, {0.36, 0.5}});
    } else if (name == "slight-left") {
        arrow(s, {{0.6, 0.95}, {0.6, 0.6}, {0.4, 0.4}});
    } else if (name == "uturn-left") {
        // Up, round to the left and back down beside the way in.
        std::vector<Pt> p{{0.7, 0.95}, {0.7, 0.42}};
        for (const Pt& q : arc({0.48, 0.42}, 0.22, 0, 180)) p.push_back(q);
        p.push_back({0.26, 0.55});
        arrow(s, p);
    } else if (name == "roundabout") {
        // In from the bottom, round the ring and out to the upper right.
        s.strokes.push_back({{{0.5, 0.95}, {0.5, 0.7}}, STEM});
        s.rings.push_back({{0.5, 0.5}, 0.2});
        arrow(s, {{0.62, 0.38}, {0.69, 0.3}});
    } else if (name == "exit") {
        // The motorway runs on; the route leaves it to the right.
        s.strokes.push_back({{{0.32, 0.98}, {0.32, 0.05}}, 0.13});
        arrow(s, {{0.32, 0.8}, {0.32, 0.62}, {0.55, 0.42}});
    } else if (name == "fork") {
        // A road splits; the route keeps to the right branch.
        s.strokes.push_back({{{0.5, 0.98}, {0.5, 0.6}, {0.25, 0.25}, {0.22, 0.1}}, 0.11});
        arrow(s, {{0.5, 0.98}, {0.5, 0.6}, {0.7, 0.34}});
    } else if (name == "interchange") {
        // Two roads crossing with a loop ramp in one quarter.
        s.strokes.push_back({{{0.5, 0.98}, {0.5, 0.02}}, 0.12});
        s.strokes.push_back({{{0.02, 0.5}, {0.98, 0.5}}, 0.12});
        s.rings.push_back({{0.72, 0.72}, 0.2});
    } else if (name == "info") {
        // The message boxes' signs stand inside a disc: they keep to its middle.
        s.strokes.push_back({{{0.5, 0.27}, {0.5, 0.27}}, 0.17});
        s.strokes.push_back({{{0.5, 0.44}, {0.5, 0.76}}, 0.15});
    } else if (name == "question") {
        std::vector<Pt> hook = arc({0.5, 0.36}, 0.14, 160, -60);
        hook.push_back({0.5, 0.55});
        hook.push_back({0.5, 0.62});
        s.strokes.push_back({hook, 0.13});
        s.strokes.push_back({{{0.5, 0.77}, {0.5, 0.77}}, 0.16});
    } else if (name == "warning") {
        s.strokes.push_back({{{0.5, 0.23}, {0.5, 0.6}}, 0.15});
        s.strokes.push_back({{{0.5, 0.77}, {0.5, 0.77}}, 0.16});
    } else if (name == "tick") {
        // A tick box's tick keeps clear of the box's rim.
        s.strokes.push_back({{{0.27, 0.52}, {0.44, 0.7}, {0.75, 0.31}}, 0.14});
    } else if (name == "corner") {
        // The folded corner of a map sheet (the picture stands at the screen's corner).
        s.heads.push_back({{1.0, 1.0}, {1.0, 0.2}, {0.2, 1.0}});
    } else if (name.rfind("right", 0) == 0 || name.find("-right") != std::string::npos) {
        std::string left = name;
        left.replace(left.find("right"), 5, "left");
        Sign l;
        if (!makeSign(left, &l)) return false;
        s = mirrored(l);
    } else {
        return false;
    }
    *out = s;
    return true;
}

double segmentDistance(Pt p, Pt a, Pt b)
{
    double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool inTriangle(Pt p, const Head& h)
{
    auto side = [](Pt a, Pt b, Pt c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    double d1 = side(h.tip, h.a, p), d2 = side(h.a, h.b, p), d3 = side(h.b, h.tip, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

bool inside(const Sign& s, Pt p)
{
    for (const Stroke& st : s.strokes)
        for (size_t i = 0; i + 1 < st.points.size(); i++)
            if (segmentDistance(p, st.points[i], st.points[i + 1]) <= st.width / 2) return true;
    for (const Head& h : s.heads)
        if (inTriangle(p, h)) return true;
    for (const auto& [c, r] : s.rings)
        if (std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) <= 0.06) return true;
    return false;
}

uint16_t blend(uint16_t under, int r, int g, int b, double cover)
{
    int ur = (under >> 11) << 3, ug = ((under >> 5) & 63) << 2, ub = (under & 31) << 3;
    int nr = (int)std::lround(ur + (r - ur) * cover), ng = (int)std::lround(ug + (g - ug) * cover);
    int nb = (int)std::lround(ub + (b - ub) * cover);
    return (uint16_t)(((nr >> 3) << 11) | ((ng >> 2) << 5) | (nb >> 3));
}

}  // namespace

bool qdx_res_IsSign(const std::string& name)
{
    Sign s;
    return makeSign(name, &s);
}

void qdx_res_DrawSign(const std::string& name, int boxX, int boxY, int boxW, int boxH, int r, int g, int b, int w,
                      int h, uint16_t* out, uint16_t keyColour)
{
    Sign s;
    if (!makeSign(name, &s) || boxW <= 0 || boxH <= 0) return;
    // The largest centred square of the box, with a margin of a tenth.
    double side = std::min(boxW, boxH) * 0.9;
    double ox = boxX + (boxW - side) / 2.0, oy = boxY + (boxH - side) / 2.0;
    if (name == "corner") side = std::min(boxW, boxH), ox = boxX + boxW - side, oy = boxY + boxH - side;
    constexpr int N = 4;
    for (int y = std::max(0, boxY); y < std::min(h, boxY + boxH); y++)
        for (int x = std::max(0, boxX); x < std::min(w, boxX + boxW); x++) {
            int hits = 0;
            for (int sy = 0; sy < N; sy++)
                for (int sx = 0; sx < N; sx++) {
                    Pt p{(x + (sx + 0.5) / N - ox) / side, (y + (sy + 0.5) / N - oy) / side};
                    hits += inside(s, p) ? 1 : 0;
                }
            if (!hits) continue;
            uint16_t& px = out[y * w + x];
            // On a keyed pixel a sign has no colour to blend with: it is drawn whole from half cover.
            if (px == keyColour) {
                if (hits * 2 >= N * N) px = blend(0, r, g, b, 1.0);
            } else {
                px = blend(px, r, g, b, (double)hits / (N * N));
            }
        }
}
