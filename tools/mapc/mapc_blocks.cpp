// Encoding the inflated blocks of every tile (layouts in mapdata/mdb_blocks.h).
//
// Which blocks exist where follows from how the store finds them: a level-2 tile whose
// level-1 tiles have blocks of an index is subdivided, and its last slot of that index then
// holds the sub-tile record; a level-2 tile that is not subdivided stands in for its level-1
// tiles. So the level-1 tiles carry the road index (road display, road topology, road
// network tables) and the level-2 tiles above them only road display and topology. Areas,
// lines and named points go the other way: the level-2 tile carries them at full detail for
// display levels 1 and 2 and stands in for its level-1 tiles, which keeps a named points
// block on level 2 (see EncodeFeatures). Levels 3 to 5 carry road display with the
// connectivity block that names the links of the level below making up each road, and
// areas, lines and named points; levels 4 and 5 also the road topology the route planner
// climbs to for long routes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_format.h"
#include "tools/mapc/mapc.h"

namespace {

struct Bytes {
    std::vector<uint8_t> b;
    size_t Grow(size_t n)
    {
        size_t at = b.size();
        b.resize(at + n, 0);
        return at;
    }
    void U8(size_t at, uint8_t v) { b[at] = v; }
    void U16(size_t at, uint16_t v) { qdx_core_PutLeU16(&b[at], v); }
    void S16(size_t at, int16_t v) { qdx_core_PutLeS16(&b[at], v); }
    void U32(size_t at, uint32_t v) { qdx_core_PutLeU32(&b[at], v); }
    void S32(size_t at, int32_t v) { qdx_core_PutLeS32(&b[at], v); }
};

struct TileFrame {
    int32_t tile, level;
    int32_t x0, y0, x1, y1;
    int32_t xunit, yunit;
};

TileFrame FrameOf(int32_t tile)
{
    TileFrame f{};
    f.tile = tile;
    f.level = qdx_mdb_TileRectOfId(tile, &f.x0, &f.y0, &f.x1, &f.y1);
    f.xunit = qdx_mdb_PackUnit(f.x1 - f.x0);
    f.yunit = qdx_mdb_PackUnit(f.y1 - f.y0);
    return f;
}

uint16_t PackX(const TileFrame& f, int32_t x) { return qdx_mdb_PackCoord((int64_t)x - f.x0, f.x1 - f.x0, f.xunit, MDB_PACK_SHIFT); }
uint16_t PackY(const TileFrame& f, int32_t y) { return qdx_mdb_PackCoord((int64_t)y - f.y0, f.y1 - f.y0, f.yunit, MDB_PACK_SHIFT); }

void Header(Bytes* o, const TileFrame& f, uint8_t type)
{
    o->Grow(MDB_BLOCK_HEADER_BYTES);
    o->U32(MDB_BH_TILE, (uint32_t)f.tile);
    o->S32(MDB_BH_RECT, f.x0);
    o->S32(MDB_BH_RECT + 4, f.y0);
    o->S32(MDB_BH_RECT + 8, f.x1);
    o->S32(MDB_BH_RECT + 12, f.y1);
    o->U8(MDB_BH_BLOCK_TYPE, type);
    o->U8(MDB_BH_VERSION, MDB_BLOCK_VERSION);
    o->U16(MDB_BH_LEVEL, (uint16_t)f.level);
}

void Finish(Bytes* o) { o->U32(MDB_BH_SIZE, (uint32_t)o->b.size()); }

void Align4(Bytes* o)
{
    while (o->b.size() % 4) o->b.push_back(0);
}

// Douglas-Peucker on a run of points; keeps both ends.
void Simplify(const std::vector<MapcPoint>& in, double tol, std::vector<MapcPoint>* out)
{
    if (in.size() <= 2 || tol <= 0) {
        *out = in;
        return;
    }
    std::vector<uint8_t> keep(in.size(), 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<size_t, size_t>> stack{{0, in.size() - 1}};
    while (!stack.empty()) {
        auto [a, b] = stack.back();
        stack.pop_back();
        double ax = in[a].x, ay = in[a].y, dx = in[b].x - ax, dy = in[b].y - ay;
        double len2 = dx * dx + dy * dy;
        double best = -1;
        size_t bi = a;
        for (size_t i = a + 1; i < b; i++) {
            double px = in[i].x - ax, py = in[i].y - ay, d;
            if (len2 == 0) {
                d = std::sqrt(px * px + py * py);
            } else {
                double t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
                double ex = px - t * dx, ey = py - t * dy;
                d = std::sqrt(ex * ex + ey * ey);
            }
            if (d > best) best = d, bi = i;
        }
        if (best > tol) {
            keep[bi] = 1;
            stack.push_back({a, bi});
            stack.push_back({bi, b});
        }
    }
    out->clear();
    for (size_t i = 0; i < in.size(); i++)
        if (keep[i]) out->push_back(in[i]);
}

// Sutherland-Hodgman clip of an open ring against the rectangle.
std::vector<MapcPoint> ClipRing(const std::vector<MapcPoint>& ring, const TileFrame& f)
{
    std::vector<MapcPoint> cur = ring;
    for (int edge = 0; edge < 4 && !cur.empty(); edge++) {
        auto inside = [&](MapcPoint p) {
            switch (edge) {
            case 0: return p.x >= f.x0;
            case 1: return p.x <= f.x1;
            case 2: return p.y >= f.y0;
            default: return p.y <= f.y1;
            }
        };
        auto cross = [&](MapcPoint a, MapcPoint b) {
            double t;
            if (edge < 2) {
                double X = edge == 0 ? f.x0 : f.x1;
                t = (X - a.x) / (double)(b.x - a.x);
                return MapcPoint{(int32_t)X, (int32_t)std::llround(a.y + t * (b.y - a.y))};
            }
            double Y = edge == 2 ? f.y0 : f.y1;
            t = (Y - a.y) / (double)(b.y - a.y);
            return MapcPoint{(int32_t)std::llround(a.x + t * (b.x - a.x)), (int32_t)Y};
        };
        std::vector<MapcPoint> next;
        for (size_t i = 0; i < cur.size(); i++) {
            MapcPoint a = cur[(i + cur.size() - 1) % cur.size()], b = cur[i];
            bool ia = inside(a), ib = inside(b);
            if (ib) {
                if (!ia) next.push_back(cross(a, b));
                next.push_back(b);
            } else if (ia) {
                next.push_back(cross(a, b));
            }
        }
        cur.swap(next);
    }
    return cur;
}

// Pieces of a polyline inside the rectangle (Liang-Barsky per segment).
void ClipLine(const std::vector<MapcPoint>& line, const TileFrame& f, std::vector<std::vector<MapcPoint>>* out)
{
    std::vector<MapcPoint> piece;
    for (size_t i = 1; i < line.size(); i++) {
        double x0 = line[i - 1].x, y0 = line[i - 1].y, dx = line[i].x - x0, dy = line[i].y - y0;
        double t0 = 0, t1 = 1;
        double p[4] = {-dx, dx, -dy, dy};
        double q[4] = {x0 - f.x0, f.x1 - x0, y0 - f.y0, f.y1 - y0};
        bool visible = true;
        for (int k = 0; k < 4 && visible; k++) {
            if (p[k] == 0) {
                if (q[k] < 0) visible = false;
            } else {
                double t = q[k] / p[k];
                if (p[k] < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
                if (t0 > t1) visible = false;
            }
        }
        if (!visible) {
            if (piece.size() >= 2) out->push_back(piece);
            piece.clear();
            continue;
        }
        MapcPoint a{(int32_t)std::llround(x0 + t0 * dx), (int32_t)std::llround(y0 + t0 * dy)};
        MapcPoint b{(int32_t)std::llround(x0 + t1 * dx), (int32_t)std::llround(y0 + t1 * dy)};
        if (piece.empty() || piece.back().x != a.x || piece.back().y != a.y) {
            if (piece.size() >= 2) out->push_back(piece);
            piece.assign(1, a);
        }
        piece.push_back(b);
        if (t1 < 1) {
            out->push_back(piece);
            piece.clear();
        }
    }
    if (piece.size() >= 2) out->push_back(piece);
}

const double kTolerance[6] = {0, 30, 150, 600, 3000, 15000};

// Largest inflated feature block a level-2 tile takes while it stands in for its level-1
// tiles: the block cache must hold it beside the road blocks of a view.
const size_t kStandInBlockMax = 256 * 1024;

// Scale band bits of the display levels a point is shown on (bit n as in the display's
// scale bands: 1-3 up to 1:10,000, 4-5 up to 1:50,000, and so on).
uint32_t BandBits(int maxLevel)
{
    static const uint32_t kLevelBits[6] = {0, 0xE, 0x30, 0xC0, 0x300, 0xC00};
    uint32_t bits = 0;
    for (int l = 1; l <= maxLevel && l <= 5; l++) bits |= kLevelBits[l];
    return bits;
}

struct Part {
    std::vector<MapcPoint> pts;
};

// Items of one class and kind, each with its parts.
struct ItemGroup {
    uint16_t kind;
    uint32_t code;
    uint32_t extra;
    std::vector<Part> parts;
    std::vector<const MapcNamedPoint*> points;
};

void PutBBox(Bytes* o, size_t at, const TileFrame& f, const std::vector<MapcPoint>& pts)
{
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (MapcPoint p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    o->U16(at, PackX(f, x0));
    o->U16(at + 2, PackY(f, y0));
    o->U16(at + 4, PackX(f, x1));
    o->U16(at + 6, PackY(f, y1));
}

// Item directory at 52, then the parts of each item.
std::vector<uint8_t> EncodeItems(const TileFrame& f, uint8_t type, const std::vector<ItemGroup>& groups)
{
    Bytes o;
    Header(&o, f, type);
    size_t dir = o.Grow(groups.size() * MDB_ITEM_BYTES);
    o.U16(MDB_BH_DIRECTORY, (uint16_t)MDB_BLOCK_HEADER_BYTES);
    o.U16(MDB_BH_DIR_COUNT, (uint16_t)groups.size());
    o.U16(MDB_BH_COUNT, (uint16_t)groups.size());
    o.S32(MDB_BH_TABLE, (int32_t)MDB_BLOCK_HEADER_BYTES);
    for (size_t g = 0; g < groups.size(); g++) {
        const ItemGroup& ig = groups[g];
        Align4(&o);
        size_t e = dir + g * MDB_ITEM_BYTES;
        o.S32(e + MDB_ITEM_OFFSET, (int32_t)o.b.size());
        o.U16(e + MDB_ITEM_KIND, ig.kind);
        o.U32(e + MDB_ITEM_CLASS, ig.code);
        o.U32(e + MDB_ITEM_EXTRA, ig.extra);
        if (ig.kind == MDB_KIND_NAMED_POINT) {
            o.U32(e + MDB_ITEM_PARTS, (uint32_t)ig.points.size());
            for (const MapcNamedPoint* p : ig.points) {
                size_t nb = std::min<size_t>(p->name.size(), 200) * 2;
                size_t at = o.Grow(MDB_NP_HEADER_BYTES + nb);
                o.U16(at + MDB_NP_POS, PackX(f, p->p.x));
                o.U16(at + MDB_NP_POS + 2, PackY(f, p->p.y));
                o.U32(at + MDB_NP_CLASS, p->classCode);
                o.U16(at + MDB_NP_NAME_BYTES, (uint16_t)nb);
                for (size_t i = 0; i < nb / 2; i++) o.U16(at + MDB_NP_NAME + 2 * i, (uint16_t)p->name[i]);
            }
        } else {
            o.U32(e + MDB_ITEM_PARTS, (uint32_t)ig.parts.size());
            for (const Part& p : ig.parts) {
                size_t at = o.Grow(MDB_AP_HEADER_BYTES + 4 * p.pts.size());
                o.U16(at + MDB_AP_COUNT, (uint16_t)p.pts.size());
                PutBBox(&o, at + MDB_AP_BBOX, f, p.pts);
                for (size_t i = 0; i < p.pts.size(); i++) {
                    o.U16(at + MDB_AP_POINTS + 4 * i, PackX(f, p.pts[i].x));
                    o.U16(at + MDB_AP_POINTS + 4 * i + 2, PackY(f, p.pts[i].y));
                }
            }
        }
    }
    Finish(&o);
    return o.b;
}

// Which tiles of a level the features shown from display level `from` on meet: shapes by
// their bounding box, named points by their position.
struct FeatureTiles {
    std::map<int32_t, std::vector<uint32_t>> shapes, points;
};

FeatureTiles TilesOfFeatures(const MapcModel& model, int level, int from)
{
    FeatureTiles out;
    for (uint32_t i = 0; i < model.shapes.size(); i++) {
        const MapcShape& s = model.shapes[i];
        if (s.maxLevel < from) continue;
        int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (MapcPoint p : s.pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        // Features smaller than the level's tolerance vanish at its scale.
        if (from > 2 && std::max(x1 - x0, y1 - y0) < 2 * kTolerance[from]) continue;
        int32_t w, h;
        qdx_mdb_TileSizeOfLevel(level, &w, &h);
        std::set<int32_t> ts;
        for (int64_t y = y0; y <= (int64_t)y1 + h; y += h)
            for (int64_t x = x0; x <= (int64_t)x1 + w; x += w) {
                int32_t t = qdx_mdb_TileIdOfPoint(level, (int32_t)std::min<int64_t>(x, x1), (int32_t)std::min<int64_t>(y, y1));
                if (t > 0) ts.insert(t);
            }
        for (int32_t t : ts) out.shapes[t].push_back(i);
    }
    for (uint32_t i = 0; i < model.points.size(); i++) {
        if (model.points[i].maxLevel < from) continue;
        int32_t t = qdx_mdb_TileIdOfPoint(level, model.points[i].p.x, model.points[i].p.y);
        if (t > 0) out.points[t].push_back(i);
    }
    return out;
}

// Areas and lines (type 0) of one tile, simplified with a tolerance; empty when no part is left.
std::vector<uint8_t> EncodeShapeBlock(const MapcModel& model, const TileFrame& f, const std::vector<uint32_t>& shapes,
                                      double tolerance)
{
    std::map<std::pair<uint16_t, uint32_t>, ItemGroup> groups;
    for (uint32_t i : shapes) {
        const MapcShape& s = model.shapes[i];
        uint16_t kind = s.area ? MDB_KIND_AREA : MDB_KIND_LINE;
        ItemGroup& g = groups[{kind, s.classCode}];
        g.kind = kind, g.code = s.classCode, g.extra = BandBits(s.maxLevel);
        double tol = tolerance;
        if (s.area) {
            std::vector<MapcPoint> ring = ClipRing(s.pts, f), simple;
            if (ring.size() < 3) continue;
            // Too many points for one part: coarser until it fits.
            for (;;) {
                Simplify(ring, tol, &simple);
                if (simple.size() <= 2000) break;
                tol = tol * 2 + 1;
            }
            if (simple.size() >= 3) g.parts.push_back(Part{simple});
        } else {
            std::vector<std::vector<MapcPoint>> pieces;
            ClipLine(s.pts, f, &pieces);
            for (auto& piece : pieces) {
                std::vector<MapcPoint> simple;
                Simplify(piece, tol, &simple);
                for (size_t at = 0; at + 1 < simple.size(); at += 1999) {
                    size_t end = std::min(simple.size(), at + 2000);
                    g.parts.push_back(Part{std::vector<MapcPoint>(simple.begin() + at, simple.begin() + end)});
                }
            }
        }
    }
    std::vector<ItemGroup> list;
    for (auto& g : groups)
        if (!g.second.parts.empty()) list.push_back(std::move(g.second));
    if (list.empty()) return {};
    return EncodeItems(f, MDB_BLOCK_AREAS, list);
}

// Named points (type 1) of one tile that serves display levels `from` and up. Points are
// grouped by class and by the scale bands they show in, so each keeps its own bands.
std::vector<uint8_t> EncodePointBlock(const MapcModel& model, const TileFrame& f, const std::vector<uint32_t>& points,
                                      int from)
{
    std::map<std::pair<uint32_t, uint32_t>, ItemGroup> groups;
    for (uint32_t i : points) {
        const MapcNamedPoint& p = model.points[i];
        uint32_t bands = BandBits(p.maxLevel) & ~BandBits(from - 1);
        ItemGroup& g = groups[{p.classCode, bands}];
        g.kind = MDB_KIND_NAMED_POINT, g.code = p.classCode, g.extra = bands;
        g.points.push_back(&p);
    }
    std::vector<ItemGroup> list;
    for (auto& g : groups) list.push_back(std::move(g.second));
    if (list.empty()) return {};
    return EncodeItems(f, MDB_BLOCK_POINTS, list);
}

void PushBlock(int32_t tile, int32_t type, std::vector<uint8_t> bytes, std::vector<MapcBlock>* blocks)
{
    if (!bytes.empty()) blocks->push_back(MapcBlock{tile, type, std::move(bytes)});
}

// Areas, lines and named points of every level. Below level 3 a level-2 tile carries them
// at full detail for display levels 1 and 2 and stands in for its level-1 tiles, so both
// display levels read the same named points (their scale bands choose where each shows).
// Only when one of those blocks would outgrow kStandInBlockMax do the level-1 tiles get
// their own blocks: the level-2 tile is then subdivided, its named points slot holds their
// sub-tile record, and it keeps generalised areas and lines for display level 2.
void EncodeFeatures(const MapcModel& model, std::vector<MapcBlock>* blocks, std::vector<std::string>* warnings)
{
    FeatureTiles low = TilesOfFeatures(model, 2, 1);
    std::set<int32_t> level2;
    for (const auto& kv : low.shapes) level2.insert(kv.first);
    for (const auto& kv : low.points) level2.insert(kv.first);
    std::set<int32_t> subdivided;
    static const std::vector<uint32_t> kNone;
    auto of = [](const std::map<int32_t, std::vector<uint32_t>>& m, int32_t t) -> const std::vector<uint32_t>& {
        auto it = m.find(t);
        return it == m.end() ? kNone : it->second;
    };
    for (int32_t t : level2) {
        TileFrame f = FrameOf(t);
        std::vector<uint8_t> areas = EncodeShapeBlock(model, f, of(low.shapes, t), kTolerance[1]);
        std::vector<uint8_t> points = EncodePointBlock(model, f, of(low.points, t), 1);
        if (areas.size() <= kStandInBlockMax && points.size() <= kStandInBlockMax) {
            PushBlock(t, MDB_BLOCK_AREAS, std::move(areas), blocks);
            PushBlock(t, MDB_BLOCK_POINTS, std::move(points), blocks);
            continue;
        }
        subdivided.insert(t);
        warnings->push_back("tile " + std::to_string(t) +
                            ": its areas, lines and named points are too many for one block; its level-1 tiles "
                            "take them, and between 1:10,000 and 1:50,000 it shows areas and lines without names");
    }
    if (!subdivided.empty()) {
        FeatureTiles l1 = TilesOfFeatures(model, 1, 1);
        std::set<int32_t> level1;
        for (const auto& kv : l1.shapes) level1.insert(kv.first);
        for (const auto& kv : l1.points) level1.insert(kv.first);
        for (int32_t t : level1) {
            TileId above = -1;
            if (!subdivided.count(qdx_mdb_TileAtLevel(2, t, &above))) continue;
            TileFrame f = FrameOf(t);
            PushBlock(t, MDB_BLOCK_AREAS, EncodeShapeBlock(model, f, of(l1.shapes, t), kTolerance[1]), blocks);
            PushBlock(t, MDB_BLOCK_POINTS, EncodePointBlock(model, f, of(l1.points, t), 1), blocks);
        }
        FeatureTiles l2 = TilesOfFeatures(model, 2, 2);
        for (int32_t t : subdivided)
            PushBlock(t, MDB_BLOCK_AREAS, EncodeShapeBlock(model, FrameOf(t), of(l2.shapes, t), kTolerance[2]), blocks);
    }
    for (int level = 3; level <= 5; level++) {
        FeatureTiles ft = TilesOfFeatures(model, level, level);
        for (const auto& kv : ft.shapes)
            PushBlock(kv.first, MDB_BLOCK_AREAS, EncodeShapeBlock(model, FrameOf(kv.first), kv.second, kTolerance[level]),
                      blocks);
        for (const auto& kv : ft.points)
            PushBlock(kv.first, MDB_BLOCK_POINTS, EncodePointBlock(model, FrameOf(kv.first), kv.second, level), blocks);
    }
}

uint32_t RoadFlags(const MapcRoad& r)
{
    return (uint32_t)(r.wayKind & 0xF) | ((uint32_t)r.oneway << MDB_RF_ONEWAY_SHIFT) | ((uint32_t)r.special << MDB_RF_SPECIAL_SHIFT) |
           ((uint32_t)r.roadClass << MDB_RF_CLASS_SHIFT);
}

// Road display block (type 2) of a tile: items of kind 5, one per class code, whose parts
// are the runs of the road table; the table is ordered by class code.
std::vector<uint8_t> EncodeRoads(const MapcModel& model, const MapcNetwork& net, const MapcLevelNet& L,
                                 const MapcTileNodes& tn, const TileFrame& f, std::vector<std::string>* warnings)
{
    struct Run {
        uint8_t k;
        uint32_t first, count;
    };
    std::vector<Run> runs;
    for (uint32_t n = 0; n < tn.links.size(); n++) {
        uint8_t k = model.roads[L.links[tn.links[n]].road].classK;
        if (runs.empty() || runs.back().k != k) runs.push_back(Run{k, n, 0});
        runs.back().count++;
    }
    Bytes o;
    Header(&o, f, MDB_BLOCK_ROADS);
    size_t dir = o.Grow(runs.size() * MDB_ITEM_BYTES);
    o.U16(MDB_BH_DIRECTORY, (uint16_t)MDB_BLOCK_HEADER_BYTES);
    o.U16(MDB_BH_DIR_COUNT, (uint16_t)runs.size());
    o.U8(MDB_BH_KIND, MDB_KIND_ROAD);
    size_t table = o.Grow(tn.links.size() * MDB_ROAD_RECORD_BYTES);
    o.S32(MDB_BH_TABLE, (int32_t)table);
    o.U16(MDB_BH_COUNT, (uint16_t)tn.links.size());
    for (size_t i = 0; i < runs.size(); i++) {
        size_t e = dir + i * MDB_ITEM_BYTES;
        o.S32(e + MDB_ITEM_OFFSET, (int32_t)(table + runs[i].first * MDB_ROAD_RECORD_BYTES));
        o.U16(e + MDB_ITEM_KIND, MDB_KIND_ROAD);
        o.U32(e + MDB_ITEM_PARTS, runs[i].count);
        o.U32(e + MDB_ITEM_CLASS, MDB_ROAD_CLASS_CODE_BASE + runs[i].k);
    }
    // Shapes: level 3 and up are generalised; ends stay exact.
    std::vector<std::vector<MapcPoint>> shapes(tn.links.size());
    uint32_t totalPoints = 0;
    for (size_t n = 0; n < tn.links.size(); n++) {
        std::vector<MapcPoint> pts;
        for (uint32_t v : L.links[tn.links[n]].verts) pts.push_back(net.verts[v]);
        if (L.level >= 3) Simplify(pts, kTolerance[L.level], &shapes[n]);
        else shapes[n] = pts;
        if (shapes[n].size() > 0xFFFF) shapes[n].resize(0xFFFF);
        totalPoints += (uint32_t)shapes[n].size();
    }
    size_t points = o.Grow((size_t)totalPoints * 4);
    o.S32(MDB_BH_POINTS, (int32_t)points);
    o.U16(MDB_BH_COUNT2, (uint16_t)std::min<uint32_t>(totalPoints, 0xFFFF));
    // Names once per tile.
    std::map<std::u16string, int32_t> nameAt;
    std::vector<char16_t> texts;
    size_t pointAt = 0;
    for (size_t n = 0; n < tn.links.size(); n++) {
        const MapcLink& link = L.links[tn.links[n]];
        const MapcRoad& road = model.roads[link.road];
        int32_t nameOfs = -1;
        if (!road.name.empty()) {
            auto it = nameAt.find(road.name);
            if (it != nameAt.end()) {
                nameOfs = it->second;
            } else if ((texts.size() + road.name.size() + 1) * 2 <= 32767) {
                nameOfs = (int32_t)texts.size() * 2;
                nameAt[road.name] = nameOfs;
                texts.insert(texts.end(), road.name.begin(), road.name.end());
                texts.push_back(0);
            } else if (warnings) {
                warnings->push_back("tile " + std::to_string(f.tile) + ": name table full, a road name was left out");
            }
        }
        size_t r = table + n * MDB_ROAD_RECORD_BYTES;
        o.U16(r + MDB_RR_ID, link.number);
        o.U16(r + MDB_RR_POINTS, (uint16_t)shapes[n].size());
        PutBBox(&o, r + MDB_RR_BBOX, f, shapes[n]);
        o.U32(r + MDB_RR_FLAGS, RoadFlags(road));
        o.U8(r + MDB_RR_CLASS_K, road.classK);
        o.U8(r + MDB_RR_NAME_LEN, (uint8_t)std::min<size_t>(nameOfs >= 0 ? road.name.size() : 0, 255));
        o.U32(r + MDB_RR_POINT_OFS, (uint32_t)(pointAt * 4));
        o.S16(r + MDB_RR_NAME_OFS, (int16_t)nameOfs);
        for (MapcPoint p : shapes[n]) {
            o.U16(points + pointAt * 4, PackX(f, p.x));
            o.U16(points + pointAt * 4 + 2, PackY(f, p.y));
            pointAt++;
        }
    }
    size_t tx = o.Grow(texts.size() * 2);
    o.S32(MDB_BH_TEXTS, texts.empty() ? 0 : (int32_t)tx);
    for (size_t i = 0; i < texts.size(); i++) o.U16(tx + 2 * i, (uint16_t)texts[i]);
    Finish(&o);
    return o.b;
}

struct TurnBan {
    uint16_t fromLink, toLink;
};

// Topology block (type 3): nodes, links, link lists, turn restrictions and twins.
std::vector<uint8_t> EncodeTopology(const MapcModel& model, const MapcNetwork& net, const MapcLevelNet& L,
                                    int32_t tile, const MapcTileNodes& tn, const TileFrame& f,
                                    const std::map<uint16_t, std::vector<TurnBan>>& bans)
{
    const size_t nn = tn.verts.size(), nl = tn.links.size();
    // Link lists grouped by node.
    std::vector<std::vector<std::pair<uint16_t, uint8_t>>> at(nn);  // (link number, dir bit)
    for (size_t n = 0; n < nl; n++) {
        const MapcLink& link = L.links[tn.links[n]];
        at[link.startNode].push_back({link.number, 0});
        at[link.endNode].push_back({link.number, 1});
    }
    // Twins by side.
    struct Twin {
        uint16_t node;
        int32_t tile;
        uint16_t own;
    };
    std::vector<Twin> sides[4];
    std::vector<int> nodeSide(nn, -1), nodeSlot(nn, 0);
    int32_t adjacent[4];
    static const int kDir[4] = {0, 2, 4, 6};
    for (int s = 0; s < 4; s++) adjacent[s] = qdx_mdb_NeighbourTile(tile, kDir[s]);
    for (size_t v = 0; v < nn; v++) {
        MapcPoint p = net.verts[tn.verts[v]];
        for (int s = 0; s < 4; s++) {
            bool on = (s == 0 && p.y == f.y1) || (s == 1 && p.x == f.x1) || (s == 2 && p.y == f.y0) || (s == 3 && p.x == f.x0);
            if (!on || nodeSide[v] >= 0) continue;
            auto ot = L.tiles.find(adjacent[s]);
            if (ot == L.tiles.end()) continue;
            auto oi = ot->second.index.find(tn.verts[v]);
            if (oi == ot->second.index.end()) continue;
            nodeSide[v] = s;
            nodeSlot[v] = (int)sides[s].size();
            sides[s].push_back(Twin{oi->second, adjacent[s], (uint16_t)v});
        }
    }
    size_t twinCount = sides[0].size() + sides[1].size() + sides[2].size() + sides[3].size();
    size_t listCount = nl * 2, turnCount = 0;
    for (auto& kv : bans) turnCount += std::min<size_t>(kv.second.size(), MDB_NODE_MAX_TURNS);

    Bytes o;
    Header(&o, f, MDB_BLOCK_TOPOLOGY);
    o.U8(MDB_BH_HAS_TOPO, 1);
    o.U16(MDB_BH_COUNT, (uint16_t)nl);
    o.U16(MDB_BH_COUNT2, (uint16_t)nn);
    const size_t th = o.Grow(MDB_TOPO_HEADER_BYTES);
    size_t nodes = o.Grow(nn * MDB_NODE_BYTES);
    size_t links = o.Grow(nl * MDB_LINK_BYTES);
    size_t list = o.Grow(listCount * MDB_LINKLIST_BYTES);
    size_t turns = o.Grow(turnCount * MDB_TURN_BYTES);
    size_t sideRec = o.Grow(4 * MDB_SIDE_BYTES);
    size_t twins = o.Grow(twinCount * MDB_TWIN_BYTES);
    o.S32(th + MDB_TH_NODES, (int32_t)nodes);
    o.S32(th + MDB_TH_LINKS, (int32_t)links);
    o.S32(th + MDB_TH_LINKLIST, (int32_t)list);
    o.S32(th + MDB_TH_TURNS, turnCount ? (int32_t)turns : 0);
    o.S32(th + MDB_TH_SIDES, (int32_t)sideRec);
    o.S32(th + MDB_TH_TWINS, twinCount ? (int32_t)twins : 0);
    o.U16(th + MDB_TH_NODE_COUNT, (uint16_t)nn);
    o.U16(th + MDB_TH_LINK_COUNT, (uint16_t)nl);
    o.U16(th + MDB_TH_LIST_COUNT, (uint16_t)listCount);
    o.U16(th + MDB_TH_TURN_COUNT, (uint16_t)turnCount);
    const bool crossingOnly = nn > 0 && std::all_of(nodeSide.begin(), nodeSide.end(), [](int side) { return side >= 0; });
    o.U8(th + MDB_TH_FLAGS, crossingOnly ? MDB_TOPO_CROSSING_ONLY : 0);
    for (int s = 0; s < 4; s++) o.U32(th + MDB_TH_ADJACENT + 4 * s, (uint32_t)adjacent[s]);
    o.U16(th + MDB_TH_TWIN_COUNT, (uint16_t)twinCount);

    size_t entry = 1, turn = 0;
    for (size_t v = 0; v < nn; v++) {
        size_t r = nodes + v * MDB_NODE_BYTES;
        MapcPoint p = net.verts[tn.verts[v]];
        o.S32(r + MDB_NODE_X, p.x);
        o.S32(r + MDB_NODE_Y, p.y);
        size_t nlinks = std::min<size_t>(at[v].size(), MDB_NODE_MAX_LINKS);
        auto bi = bans.find((uint16_t)v);
        size_t nturns = bi == bans.end() ? 0 : std::min<size_t>(bi->second.size(), MDB_NODE_MAX_TURNS);
        uint32_t flags = ((uint32_t)nlinks << MDB_NF_LINKS_SHIFT) | ((uint32_t)nturns << MDB_NF_TURNS_SHIFT);
        if (tn.verts[v] < model.nodeKinds.size()) flags |= (uint32_t)(model.nodeKinds[tn.verts[v]] & 0xFu) << MDB_NF_KIND_SHIFT;
        if (nodeSide[v] >= 0)
            flags |= (uint32_t)nodeSide[v] | MDB_NF_BOUNDARY | ((uint32_t)nodeSlot[v] << MDB_NF_ID_SHIFT);
        else
            flags |= ((uint32_t)(v & 0x7FFF) << MDB_NF_ID_SHIFT);
        o.U32(r + MDB_NODE_FLAGS, flags);
        o.U16(r + MDB_NODE_FIRST_ENTRY, (uint16_t)entry);
        o.U16(r + MDB_NODE_FIRST_TURN, (uint16_t)turn);
        for (size_t k = 0; k < at[v].size(); k++, entry++) {
            const MapcLink& link = L.links[tn.links[at[v][k].first - 1]];
            size_t e = list + (entry - 1) * MDB_LINKLIST_BYTES;
            uint16_t other = at[v][k].second ? link.startNode : link.endNode;
            o.U16(e + MDB_LL_STATE, (uint16_t)entry);
            o.U16(e + MDB_LL_TO_NODE, other);
            o.U16(e + MDB_LL_FROM, (uint16_t)(v * 2 + at[v][k].second));
            o.U16(e + MDB_LL_LINK, at[v][k].first);
        }
        for (size_t k = 0; k < nturns; k++, turn++) {
            const TurnBan& b = bi->second[k];
            const MapcLink& fl = L.links[tn.links[b.fromLink - 1]];
            const MapcLink& tl = L.links[tn.links[b.toLink - 1]];
            size_t e = turns + turn * MDB_TURN_BYTES;
            o.U16(e + MDB_TR_FROM_NODE, fl.startNode == v ? fl.endNode : fl.startNode);
            o.S16(e + MDB_TR_TO_NODE, (int16_t)(tl.startNode == v ? tl.endNode : tl.startNode));
            o.U16(e + MDB_TR_FROM_LINK, b.fromLink);
            o.U16(e + MDB_TR_TO_LINK, b.toLink);
        }
    }
    size_t first = 0;
    for (int s = 0; s < 4; s++) {
        size_t r = sideRec + s * MDB_SIDE_BYTES;
        o.U32(r + MDB_SR_FLAG, sides[s].empty() ? 0 : 1);
        o.U32(r + MDB_SR_FIRST, (uint32_t)first);
        o.U32(r + MDB_SR_COUNT, (uint32_t)sides[s].size());
        for (size_t k = 0; k < sides[s].size(); k++) {
            size_t e = twins + (first + k) * MDB_TWIN_BYTES;
            o.U16(e + MDB_TW_NODE, sides[s][k].node);
            o.U32(e + MDB_TW_TILE, (uint32_t)sides[s][k].tile);
        }
        first += sides[s].size();
    }
    // Link records.
    for (size_t n = 0; n < nl; n++) {
        const MapcLink& link = L.links[tn.links[n]];
        const MapcRoad& road = model.roads[link.road];
        size_t r = links + n * MDB_LINK_BYTES;
        // The flagged bit (bit 14) marks a toll road: the least-toll preference makes the
        // planner's flagged links cost three times as much.
        uint32_t attr = (uint32_t)(road.roadClass & 7) | ((uint32_t)(road.linkKind & 7) << 3) |
                        ((uint32_t)(road.roadClass & 0xF) << 6) | (road.toll ? MDB_LINK_ATTR_TOLL : 0u) |
                        ((uint32_t)(link.number & 0x7FFF) << 17);
        uint32_t len = (uint32_t)(road.linkKind & 0xF) | (road.roadClass <= MDB_CLASS_TRUNK ? 0x10u : 0u) |
                       ((std::min<uint32_t>(link.lengthM, 0x7FFFF)) << 5) | ((uint32_t)road.speed << 24);
        MapcPoint a = net.verts[link.verts[0]], b = net.verts[link.verts[1]];
        MapcPoint y = net.verts[link.verts[link.verts.size() - 2]], z = net.verts[link.verts.back()];
        uint32_t dir = (uint32_t)road.oneway | ((uint32_t)(qdx_mapc_BearingDeg(a, b) / 2) << 16) |
                       ((uint32_t)(qdx_mapc_BearingDeg(y, z) / 2) << 24);
        o.U32(r + MDB_LINK_ATTR, attr);
        o.U32(r + MDB_LINK_LENGTH, len);
        o.U32(r + MDB_LINK_DIR, dir);
    }
    Finish(&o);
    return o.b;
}

// Number of the upper link in its own tile, 0 when the road is not on that level.
uint16_t UpperNumber(const MapcNetwork& net, const MapcLink& link, int level)
{
    if (link.up[level] == ~0u) return 0;
    return net.levels[level].links[link.up[level]].number;
}

// Road network tables (type 5) of a level-1 tile.
std::vector<uint8_t> EncodeNetwork(const MapcModel& model, const MapcNetwork& net, const MapcLevelNet& L,
                                   const MapcTileNodes& tn, const TileFrame& f)
{
    const size_t nl = tn.links.size();
    Bytes o;
    Header(&o, f, MDB_BLOCK_NETWORK);
    size_t extra = o.Grow(nl * MDB_LINK_EXTRA_BYTES);
    size_t cls = o.Grow(nl * MDB_LINK_CLASS_BYTES);
    o.S32(MDB_BH_TABLE, (int32_t)extra);
    o.S32(MDB_BH_POINTS, (int32_t)cls);
    o.U16(MDB_BH_COUNT, (uint16_t)nl);
    for (size_t n = 0; n < nl; n++) {
        const MapcLink& link = L.links[tn.links[n]];
        const MapcRoad& road = model.roads[link.road];
        size_t r = extra + n * MDB_LINK_EXTRA_BYTES;
        o.U16(r + MDB_LX_START_NODE, link.startNode);
        o.U16(r + MDB_LX_END_NODE, link.endNode);
        o.U16(r + MDB_LX_LEVEL3, UpperNumber(net, link, 3));
        o.U16(r + MDB_LX_LEVEL2, UpperNumber(net, link, 2));
        o.U16(r + MDB_LX_LEVEL4, UpperNumber(net, link, 4));
        o.U16(r + MDB_LX_LEVEL5, UpperNumber(net, link, 5));
        o.U32(r + MDB_LX_FLAGS, road.roadClass & 0xF);
        o.U32(r + MDB_LX_UPPER_TILE, link.up[2] == ~0u ? 0u : (uint32_t)net.levels[2].links[link.up[2]].tile);
        o.U16(r + MDB_LX_LEVEL1, link.number);
        size_t c = cls + n * MDB_LINK_CLASS_BYTES;
        o.U32(c + MDB_LC_CLASS, MDB_ROAD_CLASS_CODE_BASE + road.classK);
        o.U32(c + MDB_LC_LENGTH, std::min<uint32_t>(link.lengthM, 0x7FFFF) << 5);
        o.U32(c + MDB_LC_SPEED, road.speed);
    }
    Finish(&o);
    return o.b;
}

// Connectivity (type 4) of a tile of level 3..5: the links of the level below in each road.
std::vector<uint8_t> EncodeConnect(const MapcNetwork& net, int level, const MapcTileNodes& tn, const TileFrame& f)
{
    const MapcLevelNet& L = net.levels[level];
    const MapcLevelNet& below = net.levels[level - 1];
    // The links below each link of this tile, in driving order along the road.
    std::map<uint32_t, std::vector<uint32_t>> parts;
    for (uint32_t i = 0; i < below.links.size(); i++) {
        uint32_t u = below.links[i].up[level];
        if (u != ~0u && L.links[u].tile == f.tile && below.links[i].tile != 0) parts[u].push_back(i);
    }
    size_t total = 0;
    for (auto& kv : parts) total += kv.second.size();
    Bytes o;
    Header(&o, f, MDB_BLOCK_CONNECT);
    size_t pairs = o.Grow(tn.links.size() * MDB_CONNECT_PAIR_BYTES);
    size_t entries = o.Grow(total * MDB_CONNECT_ENTRY_BYTES);
    o.S32(MDB_BH_TABLE, (int32_t)pairs);
    o.S32(MDB_BH_POINTS, (int32_t)entries);
    o.U16(MDB_BH_COUNT, (uint16_t)tn.links.size());
    o.U16(MDB_BH_COUNT2, (uint16_t)std::min<size_t>(total, 0xFFFF));
    size_t e = 0;
    for (size_t n = 0; n < tn.links.size(); n++) {
        auto it = parts.find(tn.links[n]);
        size_t count = it == parts.end() ? 0 : it->second.size();
        o.U32(pairs + n * MDB_CONNECT_PAIR_BYTES + MDB_CP_COUNT, (uint32_t)count);
        o.U32(pairs + n * MDB_CONNECT_PAIR_BYTES + MDB_CP_FIRST, (uint32_t)e);
        for (size_t k = 0; k < count; k++, e++) {
            const MapcLink& b = below.links[it->second[k]];
            size_t at = entries + e * MDB_CONNECT_ENTRY_BYTES;
            o.U32(at + MDB_CE_TILE, (uint32_t)b.tile);
            o.U16(at + MDB_CE_ITEM, b.number);
            o.U16(at + MDB_CE_TYPE, MDB_BLOCK_ROADS);
        }
    }
    Finish(&o);
    return o.b;
}

// Turn restrictions of one level by tile and via node. Every level's links lie on one road
// each, so a restriction's ways are found on the upper levels as on level 1; there it holds
// wherever both ways are on the level and meet at the via node (a via node inside an upper
// link is no junction there). Only level 1 warns about what it cannot place.
std::map<int32_t, std::map<uint16_t, std::vector<TurnBan>>> ResolveTurns(const MapcModel& model, const MapcNetwork& net,
                                                                         int level, std::vector<std::string>* warnings)
{
    std::map<int32_t, std::map<uint16_t, std::vector<TurnBan>>> out;
    const MapcLevelNet& L = net.levels[level];
    const bool warn = level == 1;
    std::unordered_map<int64_t, uint32_t> vertOfOsm;
    for (uint32_t v = 0; v < net.vertOsm.size(); v++)
        if (net.vertOsm[v]) vertOfOsm[net.vertOsm[v]] = v;
    // Links at each vertex.
    std::unordered_map<uint32_t, std::vector<uint32_t>> at;
    for (uint32_t i = 0; i < L.links.size(); i++) {
        if (!L.links[i].tile) continue;
        at[L.links[i].verts.front()].push_back(i);
        at[L.links[i].verts.back()].push_back(i);
    }
    for (const MapcRestriction& r : model.restrictions) {
        auto vi = vertOfOsm.find(r.viaNode);
        if (vi == vertOfOsm.end() || !at.count(vi->second)) {
            if (warn) warnings->push_back("restriction " + std::to_string(r.osmId) + ": via node is not on a road; left out");
            continue;
        }
        const std::vector<uint32_t>& links = at[vi->second];
        int64_t fromLink = -1, toLink = -1;
        for (uint32_t i : links) {
            int64_t way = model.roads[L.links[i].road].osmId;
            if (way == r.fromWay && fromLink < 0) fromLink = i;
            if (way == r.toWay && (toLink < 0 || (int64_t)i != fromLink)) toLink = i;
        }
        if (fromLink < 0 || toLink < 0) {
            if (warn)
                warnings->push_back("restriction " + std::to_string(r.osmId) + ": ways do not meet at the via node; left out");
            continue;
        }
        if (r.fromWay == r.toWay && !r.only) {
            // No turning back on the way: onto the same link it arrived by, on either side
            // of the via node when the way goes on through it.
            for (uint32_t i : links) {
                if (model.roads[L.links[i].road].osmId != r.fromWay) continue;
                const MapcLink& l = L.links[i];
                out[l.tile][L.tiles.find(l.tile)->second.index.at(vi->second)].push_back(TurnBan{l.number, l.number});
            }
            continue;
        }
        const MapcLink& fl = L.links[fromLink];
        int32_t tile = fl.tile;
        auto ti = L.tiles.find(tile);
        uint16_t node = ti->second.index.at(vi->second);
        std::vector<TurnBan>& list = out[tile][node];
        auto add = [&](uint32_t to) {
            if (L.links[to].tile != tile) return;  // leaves the tile: the twin node has no entry for it
            list.push_back(TurnBan{fl.number, L.links[to].number});
        };
        if (r.only) {
            for (uint32_t i : links)
                if ((int64_t)i != toLink) add(i);
        } else {
            add((uint32_t)toLink);
        }
    }
    return out;
}

}  // namespace

int qdx_mapc_EncodeTiles(const MapcModel& model, const MapcNetwork& net, std::vector<MapcBlock>* blocks,
                         std::vector<std::string>* warnings, std::string* error)
{
    for (int level = 1; level <= 5; level++) {
        const MapcLevelNet& L = net.levels[level];
        std::map<int32_t, std::map<uint16_t, std::vector<TurnBan>>> turns;
        if (level != 3) turns = ResolveTurns(model, net, level, warnings);
        for (const auto& kv : L.tiles) {
            TileFrame f = FrameOf(kv.first);
            if (f.level != level) {
                *error = "internal: tile " + std::to_string(kv.first) + " is not of level " + std::to_string(level);
                return 4;
            }
            blocks->push_back(MapcBlock{kv.first, MDB_BLOCK_ROADS, EncodeRoads(model, net, L, kv.second, f, warnings)});
            // Road topology on the levels the route planner searches: 1 and 2, and 4 and 5
            // for the long routes.
            if (level != 3) {
                static const std::map<uint16_t, std::vector<TurnBan>> kNone;
                auto ti = turns.find(kv.first);
                const auto& bans = ti != turns.end() ? ti->second : kNone;
                blocks->push_back(MapcBlock{kv.first, MDB_BLOCK_TOPOLOGY,
                                            EncodeTopology(model, net, L, kv.first, kv.second, f, bans)});
            }
            if (level == 1)
                blocks->push_back(MapcBlock{kv.first, MDB_BLOCK_NETWORK, EncodeNetwork(model, net, L, kv.second, f)});
            if (level >= 3)
                blocks->push_back(MapcBlock{kv.first, MDB_BLOCK_CONNECT, EncodeConnect(net, level, kv.second, f)});
        }
    }
    EncodeFeatures(model, blocks, warnings);
    return 0;
}
