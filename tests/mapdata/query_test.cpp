// Map object queries on the compiled hand-made extract: nearest road and its match class,
// links near a point, walking node to node, connected items and named points.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_items.h"
#include "mapdata/mdb_query.h"
#include "tests/mapdata/mapc_fixture.h"

namespace {

struct NearCase {
    const char* what;
    double lon, lat;
    int32_t radius;
    int32_t rc;
    int64_t way;  // expected road, 0 for none
};

// Radii are in units (1 m is about 32 units north-south here).
TEST(QueryNearestRoad, PicksTheRoadUnderThePoint)
{
    const NearCase cases[] = {
        {"on Avenue Alpha west of n2", 7.4320, 43.74001, 3200, 0, 100},
        {"on Rue Beta", 7.43501, 43.7410, 3200, 0, 101},
        {"east of the tile edge", 7.4390, 43.73999, 3200, 0, 100},
        {"far from every road", 7.4200, 43.7300, 3200, 1, 0},
    };
    CompiledFixture& f = Fixture();
    for (const NearCase& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t id = 0;
        TileId tile = 0;
        int32_t rc = qdx_mdb_FindNearestRoad(f.store, 1, Deg(c.lon), Deg(c.lat), c.radius, &id, &tile);
        EXPECT_EQ(rc, c.rc);
        if (!c.way) {
            EXPECT_EQ(id, -1);
            continue;
        }
        bool match = false;
        for (const MapcLink* l : LinksOfWay(1, c.way)) match = match || (l->tile == tile && l->number == id);
        EXPECT_TRUE(match) << "got link " << id << " of tile " << tile;
    }
}

// Only the footway is near: it comes back as a special road, near or far.
TEST(QueryNearestRoad, SpecialRoadMatchClass)
{
    CompiledFixture& f = Fixture();
    const MapcLink* foot = LinksOfWay(1, 103)[0];
    int32_t id, cls;
    TileId tile;
    // On the footway, half-way between n4 and n6 (Rue Beta ends 250 m east).
    ASSERT_EQ(qdx_mdb_FindRoadsNearPoint(f.store, 1, Deg(7.4335), Deg(43.74201), 1600, &id, &tile, &cls), MDB_OK);
    EXPECT_EQ(id, foot->number);
    EXPECT_EQ(cls, ROAD_MATCH_ORDINARY);  // within 10 m a special road is a candidate
    ASSERT_EQ(qdx_mdb_FindRoadsNearPoint(f.store, 1, Deg(7.4330), Deg(43.7425), 3200, &id, &tile, &cls), MDB_OK);
    EXPECT_EQ(id, foot->number);
    EXPECT_EQ(cls, ROAD_MATCH_SPECIAL_FAR);  // 55 m away
    EXPECT_EQ(qdx_mdb_FindRoadsNearPoint(f.store, 1, Deg(7.4330), Deg(43.7425), -1, &id, &tile, &cls), MDB_ERR_BAD_ARG);
}

TEST(QueryRoadName, CutAtTheBufferAndMissingNames)
{
    CompiledFixture& f = Fixture();
    const MapcLink* alpha = LinksOfWay(1, 100)[0];
    uint16_t name[8];
    std::memset(name, 0xAA, sizeof name);
    // 6 bytes: three characters, no room for more.
    ASSERT_EQ(qdx_mdb_GetRoadName(f.store, alpha->tile, alpha->number, name, 6), MDB_OK);
    EXPECT_EQ(name[0], 'A');
    EXPECT_EQ(name[2], 'e');
    EXPECT_EQ(name[3], 0xAAAA);
    EXPECT_EQ(qdx_mdb_GetRoadName(f.store, alpha->tile, 0, name, 16), MDB_ERR_BAD_ARG);
    EXPECT_EQ(qdx_mdb_GetRoadName(f.store, alpha->tile, 999, name, 16), MDB_QUERY_NOT_FOUND);
}

TEST(QueryLinks, RoadsInRadiusAndEnumeration)
{
    CompiledFixture& f = Fixture();
    NodeLinkEntry list[32];
    int32_t n = 0;
    // 100 m around n2: Alpha (two links), Beta, Gamma.
    ASSERT_EQ(qdx_mdb_RoadsInRadius(f.store, Deg(7.435), Deg(43.74), 3200, 32, &n, list), MDB_OK);
    const MapcLink* gamma = LinksOfWay(1, 102)[0];
    bool haveGamma = false;
    for (int32_t i = 0; i < n; i++)
        if (list[i].link == gamma->number && list[i].tile == gamma->tile) {
            haveGamma = true;
            EXPECT_EQ(list[i].dirBits, MDB_ONEWAY_BACKWARD);
        }
    EXPECT_TRUE(haveGamma);
    EXPECT_GE(n, 4);
    // A capacity of 2 stops at 2.
    ASSERT_EQ(qdx_mdb_RoadsInRadius(f.store, Deg(7.435), Deg(43.74), 3200, 2, &n, list), MDB_OK);
    EXPECT_EQ(n, 2);

    // Walk east along Avenue Alpha from n2: across the tile edge, then on to n3 and the
    // service road, taking the first other link at every node.
    std::vector<const MapcLink*> alpha = LinksOfWay(1, 100);
    auto any = [](const TileLayerView*, const uint8_t*, const uint8_t*, const uint8_t*, void*) -> int32_t { return 1; };
    auto none = [](const TileLayerView*, const uint8_t*, const uint8_t*, const uint8_t*, void*) -> int32_t { return 0; };
    ASSERT_EQ(qdx_mdb_EnumNodeLinks(f.store, alpha[1]->tile, alpha[1]->number, alpha[1]->endNode, any, 8, &n, list,
                                    nullptr),
              MDB_OK);
    ASSERT_GE(n, 2);
    EXPECT_EQ(list[0].tile, alpha[2]->tile);
    EXPECT_EQ(list[0].link, alpha[2]->number);
    EXPECT_EQ(list[1].link, LinksOfWay(1, 104)[0]->number);
    // Nothing accepted at an inner node: nothing found.
    ASSERT_EQ(qdx_mdb_EnumNodeLinks(f.store, alpha[0]->tile, alpha[0]->number, alpha[0]->endNode, none, 8, &n, list,
                                    nullptr),
              MDB_OK);
    EXPECT_EQ(n, 0);
    // The arriving link must be at the node.
    EXPECT_EQ(qdx_mdb_EnumNodeLinks(f.store, alpha[0]->tile, gamma->number + 50, alpha[0]->endNode, any, 8, &n, list,
                                    nullptr),
              MDB_ERR_BAD_ARG);
}

TEST(QueryConnected, ItemsOfTheLevelBelow)
{
    CompiledFixture& f = Fixture();
    const MapcLink* l3 = LinksOfWay(3, 100)[0];
    const std::vector<const MapcLink*> l2 = LinksOfWay(2, 100);
    ConnectedItem items[4];
    int32_t n = 0;
    ASSERT_EQ(qdx_mdb_GetConnectedItems(f.store, l3->tile, l3->number, items, 4, &n), MDB_OK);
    ASSERT_EQ((size_t)n, l2.size());
    for (size_t i = 0; i < l2.size(); i++) {
        EXPECT_EQ(items[i].tile, l2[i]->tile);
        EXPECT_EQ(items[i].item, l2[i]->number);
        EXPECT_EQ(items[i].type, MDB_BLOCK_ROADS);
    }
    EXPECT_EQ(qdx_mdb_GetConnectedItems(f.store, l3->tile, l3->number, items, 0, &n), MDB_ERR_NO_MEMORY);
    EXPECT_EQ(qdx_mdb_GetConnectedItems(f.store, l3->tile, 0, items, 4, &n), MDB_ERR_BAD_ARG);
}

// The village is found at its own place on level 1 and on level 3.
TEST(QueryNamed, NearestNamedPointAndItsPlace)
{
    CompiledFixture& f = Fixture();
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        uint16_t name[32];
        int32_t x = 0, y = 0;
        ASSERT_EQ(qdx_mdb_NearestNamedItem(f.store, level, Deg(7.4331), Deg(43.7411), 500, name, sizeof name, &x, &y),
                  MDB_OK);
        EXPECT_EQ(std::u16string((const char16_t*)name), u"Testville");
        // Packed points step by tile side / 65535: 7 units on level 2, whose tile serves
        // level 1, and 28 on level 3.
        int32_t step = level == 1 ? 7 : 28;
        EXPECT_NEAR(x, Deg(7.4330), step);
        EXPECT_NEAR(y, Deg(43.7410), step);
    }
    uint16_t name[32];
    int32_t d = 0;
    EXPECT_EQ(qdx_mdb_NearestNamedObject(f.store, Deg(7.4331), Deg(43.7411), 20001, 32, name, &d), MDB_ERR_BAD_ARG);
    ASSERT_EQ(qdx_mdb_NearestNamedObject(f.store, Deg(7.4331), Deg(43.7411), 500, 32, name, &d), MDB_OK);
    EXPECT_NEAR(d, 509, 3);  // sqrt(360^2 + 360^2) units
    EXPECT_EQ(qdx_mdb_NearestNamedObject(f.store, Deg(7.4200), Deg(43.7300), 100, 32, name, &d), MDB_QUERY_NOT_FOUND);
}

// A triangle over the fixture: on level 1 the two data tiles either side of the edge; a
// thin sliver along the west tile only; bad polygons give -1.
TEST(QueryTiles, TilesOnPolygon)
{
    CompiledFixture& f = Fixture();
    TileId west = TileAt(1, 7.436, 43.74), east = TileAt(1, 7.439, 43.74);
    GeoPoint tri[3] = {{Deg(7.430), Deg(43.738)}, {Deg(7.442), Deg(43.738)}, {Deg(7.436), Deg(43.742)}};
    TileId tiles[8];
    int32_t n = 8;
    ASSERT_EQ(qdx_mdb_TilesOnPolygon(f.store, 1, 1, 3, tri, &n, tiles), 2);
    EXPECT_EQ(tiles[0], std::min(west, east));
    EXPECT_EQ(tiles[1], std::max(west, east));
    EXPECT_EQ(qdx_mdb_TilesOnPolygon(f.store, 1, 1, 3, tri, nullptr, nullptr), 2);
    GeoPoint sliver[3] = {{Deg(7.430), Deg(43.738)}, {Deg(7.431), Deg(43.738)}, {Deg(7.4305), Deg(43.742)}};
    n = 8;
    ASSERT_EQ(qdx_mdb_TilesOnPolygon(f.store, 1, 1, 3, sliver, &n, tiles), 1);
    EXPECT_EQ(tiles[0], west);
    // Level 4: the cell's own tile id.
    n = 8;
    ASSERT_EQ(qdx_mdb_TilesOnPolygon(f.store, 1, 4, 3, tri, &n, tiles), 1);
    EXPECT_EQ(tiles[0], TileAt(4, 7.436, 43.74));
    GeoPoint flat[3] = {{Deg(7.43), Deg(43.74)}, {Deg(7.44), Deg(43.74)}, {Deg(7.435), Deg(43.74)}};
    n = 8;
    EXPECT_EQ(qdx_mdb_TilesOnPolygon(f.store, 1, 1, 3, flat, &n, tiles), -1);
    EXPECT_EQ(qdx_mdb_TilesOnPolygon(f.store, 1, 1, 2, tri, &n, tiles), -1);
    n = 0;
    EXPECT_EQ(qdx_mdb_TilesOnPolygon(f.store, 1, 1, 3, tri, &n, tiles), -1);
}

// A code made with the map's key decodes to its point; another key gives another point.
TEST(QueryLocationCode, RoundTripWithTheMapKey)
{
    CompiledFixture& f = Fixture();
    uint32_t salt = 0x12A4F0, key = qdx_mdb_LocationKeyOfHeader(f.store->header);
    uint32_t mask = qdx_mdb_LocationMask(salt, key, f.store->header);
    char code[23];
    std::snprintf(code, sizeof code, "%06X%08X%08X", salt, (uint32_t)Deg(7.4350) ^ mask, (uint32_t)Deg(43.7400) ^ mask);
    int32_t x, y;
    qdx_mdb_DecodeLocationCode(f.store, 0, code, &x, &y);
    EXPECT_EQ(x, Deg(7.4350));
    EXPECT_EQ(y, Deg(43.7400));
    qdx_mdb_DecodeLocationCode(f.store, key ^ 1, code, &x, &y);
    EXPECT_NE(x, Deg(7.4350));
    qdx_mdb_DecodeLocationCode(f.store, 0, "12A4F0", &x, &y);
    EXPECT_EQ(x, -1);
}

TEST(QueryHex, DigitsAndSkippedCharacters)
{
    struct {
        const char* text;
        int32_t n;
        int32_t value;
    } cases[] = {{"1g2", 3, 0x12}, {"ff", 2, 0xFF}, {"A0b", 3, 0xA0B}, {"123", 2, 0x12}, {"", 4, 0}};
    for (auto& c : cases) EXPECT_EQ(qdx_mdb_HexToInt(c.text, c.n), c.value) << c.text;
}

}  // namespace

// The decoded walk of a road layer agrees with the road queries on every road part: link,
// points and name; a visitor's stop ends the walk with its value; a layer of more items than
// the caller's bound is skipped whole.
namespace {

struct PartLog {
    std::vector<MdbLayerPart> parts;
    std::vector<std::vector<int32_t>> xy;
    std::vector<std::u16string> names;
    size_t stopAfter = SIZE_MAX;
};

int32_t LogPart(void* user, const MdbLayerPart* p)
{
    PartLog* log = static_cast<PartLog*>(user);
    log->parts.push_back(*p);
    log->xy.emplace_back(p->xy ? std::vector<int32_t>(p->xy, p->xy + 2 * p->count) : std::vector<int32_t>{});
    log->names.emplace_back(p->name ? reinterpret_cast<const char16_t*>(p->name) : u"");
    return log->parts.size() >= log->stopAfter ? 7 : 0;
}

TEST(QueryLayerParts, RoadPartsMatchTheRoadQueries)
{
    CompiledFixture& f = Fixture();
    const MapcLink* alpha = LinksOfWay(1, 100)[0];
    static MdbPartBuffers buffers;
    PartLog log;
    ASSERT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 3000, &buffers, LogPart, &log), 0);
    int roads = 0;
    bool sawAlpha = false;
    for (size_t i = 0; i < log.parts.size(); i++) {
        const MdbLayerPart& p = log.parts[i];
        if (p.kind != MDB_KIND_ROAD) continue;
        roads++;
        SCOPED_TRACE(p.link);
        EXPECT_EQ(p.tile, alpha->tile);
        GeoPoint shape[64];
        int32_t n = 64;
        ASSERT_GT(qdx_mdb_GetRoadShape(f.store, p.tile, p.link, &n, shape), 0);
        ASSERT_EQ(p.count, n);
        for (int32_t k = 0; k < n; k++) {
            EXPECT_EQ(log.xy[i][2 * k], shape[k].x);
            EXPECT_EQ(log.xy[i][2 * k + 1], shape[k].y);
            EXPECT_TRUE(p.minX <= shape[k].x && shape[k].x <= p.maxX && p.minY <= shape[k].y && shape[k].y <= p.maxY);
        }
        uint16_t name[64] = {};
        if (qdx_mdb_GetRoadName(f.store, p.tile, p.link, name, sizeof name) == MDB_OK) {
            EXPECT_EQ(log.names[i], std::u16string(reinterpret_cast<const char16_t*>(name)));
        }
        if (p.link == alpha->number) sawAlpha = true;
    }
    EXPECT_GT(roads, 1);
    EXPECT_TRUE(sawAlpha);

    PartLog stopped;
    stopped.stopAfter = 2;
    EXPECT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 3000, &buffers, LogPart, &stopped), 7);
    EXPECT_EQ(stopped.parts.size(), 2u);

    PartLog bounded;
    int32_t items = (int32_t)log.parts.size();  // at least as many parts as items
    EXPECT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 0, &buffers, LogPart, &bounded), 0);
    EXPECT_TRUE(bounded.parts.empty());
    EXPECT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, items, &buffers, LogPart, &bounded), 0);
    EXPECT_EQ(bounded.parts.size(), log.parts.size());
}

// A walk that leaves the road names in the block hands out no copied name, and for every
// part the text that the copying walk makes the part's name of.
TEST(QueryLayerParts, RoadNamesLeftInTheBlockAreTheNamesAWalkCopies)
{
    CompiledFixture& f = Fixture();
    const MapcLink* alpha = LinksOfWay(1, 100)[0];
    static MdbPartBuffers buffers;
    PartLog copied;
    ASSERT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 3000, &buffers, LogPart, &copied), 0);
    struct Left {
        std::vector<std::u16string> names;
        int withText = 0, copiedNames = 0;
    } left;
    MdbPartVisitor logLeft = [](void* user, const MdbLayerPart* p) -> int32_t {
        Left* l = static_cast<Left*>(user);
        uint16_t name[MDB_PART_NAME_CHARS + 1];
        l->copiedNames += p->name != nullptr;
        l->withText += p->nameText != nullptr;
        l->names.emplace_back(
            p->nameText ? reinterpret_cast<const char16_t*>(qdx_mdb_CopyPartName(p->nameText, p->nameChars, name)) : u"");
        return 0;
    };
    buffers.roadNamesInBlock = true;
    const int32_t rc = qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 3000, &buffers, logLeft, &left);
    buffers.roadNamesInBlock = false;
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(left.copiedNames, 0);
    EXPECT_GT(left.withText, 0);
    EXPECT_EQ(left.names, copied.names);
}

// A road block counts its road records as its items but holds one directory item per class,
// whose parts are the records: the walk gives every record once and reads nothing of the
// road table as directory entries.
TEST(QueryLayerParts, ARoadLayerWalkGivesEachRoadRecordOnce)
{
    CompiledFixture& f = Fixture();
    const MapcLink* alpha = LinksOfWay(1, 100)[0];
    TileLayerView v;
    ASSERT_EQ(qdx_mdb_LockTileLayer(f.store, alpha->tile, 2, &v), MDB_OK);
    const int32_t records = v.itemCount;
    int32_t items = 0;
    qdx_mdb_LayerItemCount(&v, &items);
    EXPECT_EQ(qdx_mdb_LayerItemAt(items, &v), MDB_ERR_BAD_ARG);
    qdx_mdb_ReleaseTileLayer(f.store, &v);
    ASSERT_GT(records, items);  // several roads share a class

    static MdbPartBuffers buffers;
    PartLog log;
    ASSERT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 3000, &buffers, LogPart, &log), 0);
    std::vector<int32_t> offsets;
    for (const MdbLayerPart& p : log.parts) {
        EXPECT_EQ(p.kind, MDB_KIND_ROAD);
        offsets.push_back(p.offset);
    }
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(std::adjacent_find(offsets.begin(), offsets.end()), offsets.end());
    EXPECT_EQ((int32_t)offsets.size(), records);
}

TEST(QueryLayerParts, ARectWalkGivesExactlyThePartsWhoseBoxMeetsTheRect)
{
    CompiledFixture& f = Fixture();
    const MapcLink* alpha = LinksOfWay(1, 100)[0];
    static MdbPartBuffers buffers;
    PartLog all;
    ASSERT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 3000, &buffers, LogPart, &all), 0);
    ASSERT_GT(all.parts.size(), 2u);
    const MdbLayerPart& mid = all.parts[all.parts.size() / 2];
    // Rects that meet the parts at a corner, an edge line or not at all, on either axis.
    const GeoRect rects[] = {
        {mid.minX, mid.minY, mid.maxX, mid.maxY},
        {mid.maxX, mid.maxY, mid.maxX + 1000, mid.maxY + 1000},
        {mid.minX - 1000, mid.minY, mid.minX, mid.maxY},
        {mid.maxX + 1, INT32_MIN, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MAX, mid.minY - 1},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (const GeoRect& r : rects) {
        SCOPED_TRACE(testing::Message() << r.xMin << " " << r.yMin << " " << r.xMax << " " << r.yMax);
        PartLog want;
        for (size_t i = 0; i < all.parts.size(); i++) {
            const MdbLayerPart& p = all.parts[i];
            if (p.maxX < r.xMin || r.xMax < p.minX || p.maxY < r.yMin || r.yMax < p.minY) continue;
            want.parts.push_back(p);
            want.xy.push_back(all.xy[i]);
            want.names.push_back(all.names[i]);
        }
        PartLog got;
        ASSERT_EQ(qdx_mdb_VisitLayerPartsInRect(f.store, alpha->tile, 2, 3000, &r, nullptr, &buffers, LogPart, &got), 0);
        ASSERT_EQ(got.parts.size(), want.parts.size());
        for (size_t i = 0; i < got.parts.size(); i++) {
            EXPECT_EQ(got.parts[i].offset, want.parts[i].offset);
            EXPECT_EQ(got.parts[i].kind, want.parts[i].kind);
            EXPECT_EQ(got.parts[i].link, want.parts[i].link);
            EXPECT_EQ(got.xy[i], want.xy[i]);
            EXPECT_EQ(got.names[i], want.names[i]);
        }
    }
}

TEST(QueryLayerParts, AnAreaWalkPassesOverThePartsWhollyOutsideAnEdge)
{
    CompiledFixture& f = Fixture();
    const MapcLink* alpha = LinksOfWay(1, 100)[0];
    static MdbPartBuffers buffers;
    PartLog all;
    ASSERT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 3000, &buffers, LogPart, &all), 0);
    ASSERT_GT(all.parts.size(), 2u);
    const MdbLayerPart& mid = all.parts[all.parts.size() / 2];
    const double x0 = mid.minX, x1 = mid.maxX, y1 = mid.maxY;
    // Half-planes a x + b y + c >= 0 whose edge touches the middle part's box (which keeps it) or
    // passes one unit beyond it (which does not), along an axis or slanted, and two at once.
    const struct {
        const char* what;
        std::vector<MdbKeepEdge> edges;
        bool keepsMid;
    } cases[] = {
        {"west of its west edge", {{-1, 0, x0}}, true},
        {"west of the line one unit further west", {{-1, 0, x0 - 1}}, false},
        {"east of its east edge", {{1, 0, -x1}}, true},
        {"north-east of a slant through its north-east corner", {{1, 2, -(x1 + 2 * y1)}}, true},
        {"north-east of the slant one unit further", {{1, 2, -(x1 + 2 * y1) - 1}}, false},
        {"both sides of its east edge", {{-1, 0, x1}, {1, 0, -x1}}, true},
        {"none", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> want, seen;
        for (const MdbLayerPart& p : all.parts) {
            bool outside = false;
            for (const MdbKeepEdge& e : c.edges)
                outside = outside || e.a * (e.a > 0 ? p.maxX : p.minX) + e.b * (e.b > 0 ? p.maxY : p.minY) + e.c < 0;
            if (!outside) want.push_back(p.offset);
        }
        PartLog got;
        ASSERT_EQ(qdx_mdb_VisitLayerPartsInArea(f.store, alpha->tile, 2, 3000, nullptr, c.edges.data(),
                                                (int)c.edges.size(), nullptr, &buffers, LogPart, &got),
                  0);
        for (const MdbLayerPart& p : got.parts) seen.push_back(p.offset);
        EXPECT_EQ(seen, want);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), mid.offset), c.keepsMid ? 1 : 0);
    }
}

TEST(QueryLayerParts, AnItemFilterPassesOverWholeItems)
{
    CompiledFixture& f = Fixture();
    const MapcLink* alpha = LinksOfWay(1, 100)[0];
    static MdbPartBuffers buffers;
    PartLog all;
    ASSERT_EQ(qdx_mdb_VisitLayerParts(f.store, alpha->tile, 2, 3000, &buffers, LogPart, &all), 0);
    ASSERT_FALSE(all.parts.empty());
    struct Filter {
        PartLog log;
        int32_t kind, classCode;  // the one item kind and class kept
        int32_t asked = 0;
    };
    MdbItemFilter keepOne = [](void* user, int32_t kind, int32_t classCode) {
        Filter* f = static_cast<Filter*>(user);
        f->asked++;
        return kind == f->kind && classCode == f->classCode;
    };
    MdbPartVisitor log = [](void* user, const MdbLayerPart* p) { return LogPart(&static_cast<Filter*>(user)->log, p); };
    const MdbLayerPart& last = all.parts.back();
    for (int32_t classCode : {all.parts[0].classCode, last.classCode, -1}) {
        SCOPED_TRACE(classCode);
        Filter got{{}, MDB_KIND_ROAD, classCode};
        ASSERT_EQ(qdx_mdb_VisitLayerPartsInRect(f.store, alpha->tile, 2, 3000, nullptr, keepOne, &buffers, log, &got),
                  0);
        std::vector<int32_t> want, seen;
        for (const MdbLayerPart& p : all.parts)
            if (p.kind == MDB_KIND_ROAD && p.classCode == classCode) want.push_back(p.offset);
        for (const MdbLayerPart& p : got.log.parts) seen.push_back(p.offset);
        EXPECT_EQ(seen, want);
        EXPECT_GT(got.asked, 0);
    }
}

}  // namespace
