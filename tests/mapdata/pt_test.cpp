// Transit point database: stops written by the compiler and read back through the 16 KB
// read-ahead buffer; the nearest-stop search, kinds, groups with continuation records,
// records straddling the buffer's end, and refused files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/qdx_bytes.h"
#include "mapdata/pt.h"
#include "mapdata/pt_format.h"
#include "tests/mapdata/mapc_fixture.h"

namespace fs = std::filesystem;

namespace {

// Writes a model's transit files into a folder of the test's working directory.
std::string WriteTransit(const MapcModel& model, const std::string& name, MapcTransitFiles* files = nullptr)
{
    MapcTransitFiles pt;
    qdx_mapc_EncodeTransit(model, &pt);
    fs::path dir = fs::current_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "ptdata.tlf", std::ios::binary).write((const char*)pt.index.data(), (std::streamsize)pt.index.size());
    std::ofstream(dir / pt.dataName, std::ios::binary).write((const char*)pt.data.data(), (std::streamsize)pt.data.size());
    if (files) *files = pt;
    return dir.string();
}

struct OpenDb {
    TransitPointDb db{};
    int32_t rc;
    explicit OpenDb(const std::string& folder) { rc = qdx_pt_Init(&db, Fixture().store, folder.c_str()); }
    ~OpenDb() { qdx_pt_Close(&db); }
};

MapcStop Stop(int16_t kind, double lon, double lat, const char16_t* name, int members = 1)
{
    MapcStop s{kind, MapcPoint{Deg(lon), Deg(lat)}, name, {}};
    for (int i = 0; i < members; i++) s.members.push_back(MapcPoint{Deg(lon) + i, Deg(lat) + i});
    return s;
}

std::u16string NameOf(TransitPointDb* db, int32_t stop)
{
    uint16_t name[23] = {0};
    EXPECT_EQ(qdx_pt_GetItemName(db, stop, (uint8_t*)name, 44), 0);
    return std::u16string((const char16_t*)name);
}

// The fixture's stop area (two platforms) and its railway station, from the compiled map, each
// stored with the word of its kind.
TEST(PtStops, FixtureStopsNearAPointByKind)
{
    OpenDb o(Fixture().folder.empty() ? "" : (fs::current_path() / Fixture().folder / "PT_DATA").string());
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(qdx_pt_DataSetCount(&o.db), 1);
    ASSERT_EQ(qdx_pt_StopCount(&o.db), 2);
    TransitStopGroup g[4];
    int32_t n = qdx_pt_FindStopsNear(&o.db, Deg(7.4345), Deg(43.7400), 1000, g, 4, 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(NameOf(&o.db, qdx_pt_GroupStopIndex(&g[0])), u"Alpha公交站");
    EXPECT_EQ(qdx_pt_GroupMemberCount(&g[0]), 2);
    EXPECT_EQ(qdx_pt_GroupKind(&g[0]), PT_KIND_BUS);
    EXPECT_EQ(NameOf(&o.db, qdx_pt_GroupStopIndex(&g[1])), u"Gare Test地铁站");
    EXPECT_EQ(qdx_pt_GroupKind(&g[1]), PT_KIND_RAIL);
    // Kind 2 only: the station.
    ASSERT_EQ(qdx_pt_FindStopsNear(&o.db, Deg(7.4345), Deg(43.7400), 1000, g, 4, PT_KIND_RAIL), 1);
    EXPECT_EQ(NameOf(&o.db, qdx_pt_GroupStopIndex(&g[0])), u"Gare Test地铁站");
    // 50 m reaches the stop area only.
    EXPECT_EQ(qdx_pt_FindStopsNear(&o.db, Deg(7.4345), Deg(43.7400), 50, g, 4, 0), 1);
}

// Several cities in one data file: each set is read at its own offset, a stop with more
// than eight platforms keeps its continuation inside its own set.
TEST(PtStops, DataSetsOfSeveralCitiesShareOneFile)
{
    std::vector<MapcTransitSet> sets = {
        {990100, "first", {Stop(1, 7.41, 43.73, u"One"), Stop(2, 7.412, 43.731, u"Two")}},
        {990800, "second", {Stop(1, 7.43, 43.74, u"Wide", 10), Stop(1, 7.431, 43.741, u"Small")}},
    };
    MapcTransitFiles pt;
    ASSERT_EQ(qdx_mapc_EncodeTransitSets(sets, &pt), 0);
    fs::path dir = fs::current_path() / "pt_cities";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "ptdata.tlf", std::ios::binary).write((const char*)pt.index.data(), (std::streamsize)pt.index.size());
    std::ofstream(dir / pt.dataName, std::ios::binary).write((const char*)pt.data.data(), (std::streamsize)pt.data.size());
    OpenDb o(dir.string());
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(qdx_pt_DataSetCount(&o.db), 2);
    TransitDataSetInfo info{};
    ASSERT_EQ(qdx_pt_GetDataSetInfo(&o.db, 1, &info), 0);
    EXPECT_EQ(info.code, 990800u);
    ASSERT_EQ(qdx_pt_SelectDataSet(&o.db, 1), 0);
    EXPECT_EQ(qdx_pt_StopCount(&o.db), 3);  // two stops and the wide one's continuation
    EXPECT_EQ(NameOf(&o.db, 1), u"Small");
    TransitStopGroup g[4];
    ASSERT_EQ(qdx_pt_FindStopsNear(&o.db, Deg(7.43), Deg(43.74), 50, g, 4, 0), 1);
    EXPECT_EQ(NameOf(&o.db, qdx_pt_GroupStopIndex(&g[0])), u"Wide");
    EXPECT_EQ(qdx_pt_GroupMemberCount(&g[0]), 10);
    ASSERT_EQ(qdx_pt_SelectDataSet(&o.db, 0), 0);
    EXPECT_EQ(qdx_pt_StopCount(&o.db), 2);
    EXPECT_EQ(NameOf(&o.db, 1), u"Two");
    ASSERT_EQ(qdx_pt_FindStopsNear(&o.db, Deg(7.412), Deg(43.731), 50, g, 4, PT_KIND_RAIL), 1);
    EXPECT_EQ(NameOf(&o.db, qdx_pt_GroupStopIndex(&g[0])), u"Two");
}

TEST(PtStops, SearchSquareEdgeAndResultLimit)
{
    MapcModel m;
    // 40 stops on a line east of the point, 100 units apart; one exactly at +h.
    for (int i = 1; i <= 40; i++) m.stops.push_back(MapcStop{1, MapcPoint{Deg(7.43) + 100 * i, Deg(43.74)}, u"s", {}});
    OpenDb o(WriteTransit(m, "pt_line"));
    ASSERT_EQ(o.rc, 0);
    TransitStopGroup g[40];
    // Half size 300: stops at +100 and +200 inside, +300 on the edge is not.
    EXPECT_EQ(qdx_pt_FindNearest(&o.db, Deg(7.43), Deg(43.74), 300, g, 40, 0), 2);
    // Everything inside: at most 32, nearest first.
    ASSERT_EQ(qdx_pt_FindNearest(&o.db, Deg(7.43), Deg(43.74), 100000, g, 40, 0), 32);
    for (int i = 0; i < 32; i++) EXPECT_EQ(qdx_pt_GroupStopIndex(&g[i]), i) << i;
    EXPECT_EQ(qdx_pt_FindNearest(&o.db, Deg(7.43), Deg(43.74), 100000, g, 0, 0), PT_ERR_ARG);
    // A half size or radius that reaches past the coordinate range takes every stop; it
    // must not wrap into an empty square.
    EXPECT_EQ(qdx_pt_FindNearest(&o.db, Deg(7.43), Deg(43.74), INT32_MAX, g, 40, 0), 32);
    EXPECT_EQ(qdx_pt_FindStopsNear(&o.db, Deg(7.43), Deg(43.74), INT32_MAX, g, 40, 0), 32);
}

// 20 members: 8 in the stop record, 8 in its continuation, the rest dropped; the
// continuation record itself is never a result.
TEST(PtStops, GroupOfSixteenThroughTheContinuation)
{
    MapcModel m;
    m.stops.push_back(Stop(1, 7.43, 43.74, u"Big", 16));
    m.stops.push_back(Stop(1, 7.4301, 43.74, u"Small", 1));
    OpenDb o(WriteTransit(m, "pt_big"));
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(qdx_pt_StopCount(&o.db), 3);  // two stops and one continuation
    TransitStopGroup g[8];
    ASSERT_EQ(qdx_pt_FindNearest(&o.db, Deg(7.43), Deg(43.74), 100000, g, 8, 0), 2);
    EXPECT_EQ(qdx_pt_GroupMemberCount(&g[0]), 16);
    int32_t x, y;
    qdx_pt_GroupMemberPos(&g[0], 15, &x, &y);
    EXPECT_EQ(x, Deg(7.43) + 15);
    EXPECT_EQ(qdx_pt_GetStopGroup(&o.db, 2, &g[0]), PT_ERR_FILE);  // the continuation alone
}

// A name whose 44 bytes start 40 bytes before the end of the buffered window comes back
// whole: the read refills the window instead of cutting the record.
TEST(PtStops, RecordStraddlingTheBufferEndComesBackWhole)
{
    MapcModel m;
    for (int i = 0; i < 400; i++) m.stops.push_back(Stop(1, 7.43, 43.74, u"twenty-one characters"));
    MapcTransitFiles files;
    OpenDb o(WriteTransit(m, "pt_window", &files));
    ASSERT_EQ(o.rc, 0);
    uint32_t names = qdx_core_GetLeU32(&files.data[PT_SET_NAME_TABLE]);
    ASSERT_GT(names, TRANSIT_READ_AHEAD_BYTES);
    ASSERT_EQ(qdx_pt_Seek(&o.db, (int32_t)(names + 40 - TRANSIT_READ_AHEAD_BYTES), QDX_SEEK_SET), 0);
    EXPECT_EQ(NameOf(&o.db, 0), u"twenty-one characters");
}

TEST(PtFiles, MissingAndForeignFilesAreRefused)
{
    TransitPointDb db{};
    EXPECT_EQ(qdx_pt_Init(&db, Fixture().store, (fs::current_path() / "pt_nothing_here").string().c_str()), PT_ERR_FILE);
    TransitStopGroup g;
    EXPECT_EQ(qdx_pt_FindStopsNear(&db, 0, 0, 100, &g, 1, 0), PT_ERR_NOT_OPEN);
    qdx_pt_Close(&db);

    // A directory entry naming a file outside the folder is not followed.
    MapcModel m;
    m.stops.push_back(Stop(1, 7.43, 43.74, u"x"));
    std::string dir = WriteTransit(m, "pt_escape");
    std::vector<uint8_t> index;
    {
        std::ifstream in(dir + "/ptdata.tlf", std::ios::binary);
        index.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::memset(&index[PT_HEADER_BYTES + PT_DIR_FILE], 0, PT_DIR_FILE_BYTES);
    std::memcpy(&index[PT_HEADER_BYTES + PT_DIR_FILE], "../PT0001.TLF", 13);
    std::ofstream(dir + "/ptdata.tlf", std::ios::binary).write((const char*)index.data(), (std::streamsize)index.size());
    OpenDb o(dir);
    EXPECT_EQ(o.db.open, 0);
    EXPECT_EQ(qdx_pt_SelectDataSet(&o.db, 0), PT_ERR_FILE);
    EXPECT_EQ(qdx_pt_SelectDataSet(&o.db, 1), PT_ERR_FILE);  // only one data set
}

}  // namespace

// The field readers agree with the whole stop record, and refuse what is not there.
TEST(PtStops, StopFieldsReadAloneMatchTheRecord)
{
    MapcModel m;
    m.stops.push_back(Stop(PT_KIND_BUS, 7.41, 43.73, u"Un", 2));
    m.stops.push_back(Stop(PT_KIND_RAIL, 7.42, 43.74, u"Deux"));
    OpenDb o(WriteTransit(m, "pt_fields"));
    ASSERT_EQ(o.rc, 0);
    ASSERT_FALSE(qdx_pt_IsClosed(&o.db));
    ASSERT_EQ(qdx_pt_StopCount(&o.db), 2);
    for (int32_t n = 0; n < 2; n++) {
        TransitStopRecord r;
        ASSERT_EQ(qdx_pt_ReadStop(&o.db, n, &r), 0);
        int32_t x = 0, y = 0;
        int16_t kind = 0;
        ASSERT_EQ(qdx_pt_ReadStopPos(&o.db, n, &x, &y), 0);
        ASSERT_EQ(qdx_pt_ReadStopKind(&o.db, n, &kind), 0);
        EXPECT_EQ(x, r.x);
        EXPECT_EQ(y, r.y);
        EXPECT_EQ(kind, r.kind);
        EXPECT_EQ(kind, n == 0 ? PT_KIND_BUS : PT_KIND_RAIL);
        int32_t mx = 0, my = 0;
        ASSERT_EQ(qdx_pt_ReadLine(&o.db, r.members[0], &mx, &my), 0);
        EXPECT_EQ(mx, Deg(n == 0 ? 7.41 : 7.42));
    }
    EXPECT_EQ(qdx_pt_ReadStopPos(&o.db, 2, nullptr, nullptr), PT_ERR_FILE);
    int16_t kind;
    EXPECT_EQ(qdx_pt_ReadStopKind(&o.db, -1, &kind), PT_ERR_FILE);
    qdx_pt_Close(&o.db);
    EXPECT_TRUE(qdx_pt_IsClosed(&o.db));
    EXPECT_EQ(qdx_pt_ReadStopKind(&o.db, 0, &kind), PT_ERR_NOT_OPEN);
}

// The stored name carries the word of its stop's kind, which the stop lists go by; a long
// base name is cut so that the whole word still fits the 19 characters a picked stop keeps
// as the chosen point (a cut there left "...公" on the map), also where the name came with it.
TEST(TransitStopNames, KindWordAddedOnceAndKeptInTheField)
{
    const std::u16string longBase = u"Boulevard Princesse Charlotte Nord";  // 34 characters
    struct Case {
        int16_t kind;
        bool lightRail;
        std::u16string name, stored;
    } cases[] = {
        {PT_KIND_BUS, false, u"Place d'Armes", u"Place d'Armes公交站"},
        {PT_KIND_RAIL, false, u"Monaco", u"Monaco地铁站"},
        {PT_KIND_RAIL, true, u"Nice Gare", u"Nice Gare轻轨站"},
        {PT_KIND_BUS, false, u"东直门公交站", u"东直门公交站"},
        {PT_KIND_BUS, false, u"东四十条公交场", u"东四十条公交场"},
        {PT_KIND_RAIL, false, u"西站轻轨站", u"西站轻轨站"},
        {PT_KIND_RAIL, true, u"东直门地铁站", u"东直门地铁站"},
        // A bus word on a rail stop is no rail word.
        {PT_KIND_RAIL, false, u"北京公交站", u"北京公交站地铁站"},
        {PT_KIND_BUS, false, longBase, longBase.substr(0, 16) + u"公交站"},
        {PT_KIND_RAIL, true, longBase, longBase.substr(0, 16) + u"轻轨站"},
        {PT_KIND_BUS, false, u"Princesse Stéphanie", u"Princesse Stépha公交站"},
        {PT_KIND_BUS, false, longBase + u"公交场站", longBase.substr(0, 15) + u"公交场站"},
        {PT_KIND_RAIL, false, longBase + u"地铁站", longBase.substr(0, 16) + u"地铁站"},
        // A cut never splits a surrogate pair: the pair before the cut goes whole.
        {PT_KIND_BUS, false, std::u16string(15, u'a') + u"\U00020000" + u"bb", std::u16string(15, u'a') + u"公交站"},
        {PT_KIND_EMPTY, false, u"", u""},
    };
    for (const Case& c : cases) {
        MapcStop s{c.kind, MapcPoint{0, 0}, c.name, {}, c.lightRail};
        std::u16string stored = qdx_mapc_TransitStopName(s);
        EXPECT_EQ(stored, c.stored) << c.kind << " " << c.name.size();
        EXPECT_LE(stored.size(), 19u);
    }
}
