// The saved route: round trip byte for byte, the sizes, damaged and short saved routes
// refused with the route in memory kept; re-planning after a deviation rejoins the old leg,
// and a re-plan that fails gives the old route back.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/plat_file.h"

#include "routing/rp_internal.h"
#include "tests/routing/route_fixture.h"

using namespace rptest;

namespace {

struct Saved : ::testing::Test {
    PlannerContext p;
    void SetUp() override
    {
        static const std::string error = WriteGridMap("grid_map_save");
        ASSERT_EQ(error, "");
        ASSERT_EQ(p.Open("grid_map_save"), 0);
    }
    // A file with these bytes, opened for reading and writing (the program's path form).
    static QdxFile* FileWith(const std::vector<uint8_t>& bytes)
    {
        std::ofstream("rp_stream.tlf", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        return qdx_plat_FileOpen("\\rp_stream.tlf", QDX_FILE_READ | QDX_FILE_WRITE);
    }
    static std::vector<uint8_t> FileBytes()
    {
        std::ifstream in("rp_stream.tlf", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<uint8_t> Save()
    {
        std::vector<uint8_t> out(qdx_rp_RouteSaveSize(&p.ctx));
        uint32_t n = 0;
        EXPECT_EQ(qdx_rp_WriteRouteBuffer(&p.ctx, out.data(), (uint32_t)out.size(), &n), 0);
        out.resize(n);
        return out;
    }
};

}  // namespace

TEST_F(Saved, RoundTripIsByteIdentical)
{
    ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2), N(1, 2)}), 0);
    std::vector<uint8_t> first = Save();
    // 756 + per leg 4 + 24 per point: legs of 3 and 1 points.
    EXPECT_EQ(first.size(), 756u + 4 + 72 + 4 + 24);
    std::vector<RoutePlacePoint> nodes = RouteNodes(qdx_rp_Route());
    qdx_rp_ClearRoute(&p.ctx);
    EXPECT_EQ(qdx_rp_LoadRouteFromBuffer(&p.ctx, first.data(), (uint32_t)first.size()), first.size());
    EXPECT_EQ(qdx_rp_Route()->present, 1);
    EXPECT_TRUE(RouteNodes(qdx_rp_Route()) == nodes);
    std::vector<uint8_t> second = Save();
    // The 4 bytes of each leg's in-memory point reference are not part of the data; the pool
    // did not move, so even they agree.
    EXPECT_EQ(first, second);
    EXPECT_EQ(qdx_rp_SaveRouteToBuffer(&p.ctx, second.data(), (uint32_t)second.size() - 1), 0u)
        << "a buffer one byte short is refused before anything is written";

    // The stream forms work at the file's position: written after 10 bytes of something
    // else, the same bytes as the buffer form; read back from there, the same route.
    QdxFile* f = FileWith(std::vector<uint8_t>(10, 0xEE));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(qdx_plat_FileSeek(f, 10, QDX_SEEK_SET), 0);
    EXPECT_EQ(qdx_rp_SaveRoute(f), first.size());
    qdx_plat_FileClose(f);
    std::vector<uint8_t> file = FileBytes();
    ASSERT_EQ(file.size(), 10 + first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), file.begin() + 10));
    qdx_rp_ClearRoute(&p.ctx);
    f = FileWith(file);
    ASSERT_EQ(qdx_plat_FileSeek(f, 10, QDX_SEEK_SET), 0);
    EXPECT_EQ(qdx_rp_LoadRoute(f), first.size());
    EXPECT_EQ(qdx_plat_FileTell(f), (int64_t)file.size()) << "left after the route";
    qdx_plat_FileClose(f);
    EXPECT_EQ(Save(), first);
    qdx_rp_ClearRoute(&p.ctx);
    uint32_t n = 0;
    EXPECT_EQ(qdx_rp_WriteRoute(&p.ctx, 1, f = FileWith({}), 0, &n), RP_ERR_ARG) << "no route to write";
    qdx_plat_FileClose(f);
}

TEST_F(Saved, DamagedOrShortSavedRoutesAreRefusedAndTheRouteStays)
{
    ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2), N(1, 2)}), 0);
    const std::vector<uint8_t> good = Save();
    ASSERT_EQ(p.Plan(N(1, 1), {N(1, 0)}), 0);
    const std::vector<uint8_t> current = Save();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated in the points", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"truncated in the legs", std::vector<uint8_t>(good.begin(), good.begin() + 700)});
    std::vector<uint8_t> b = good;
    qdx_core_PutLeS32(b.data(), 12);
    cases.push_back({"leg count 12", b});
    b = good;
    qdx_core_PutLeS32(b.data(), 0);
    cases.push_back({"leg count 0", b});
    b = good;
    qdx_core_PutLeU32(b.data() + 756, 2);  // leg 0 says 3 points in its leg word
    cases.push_back({"point count against the leg word", b});
    b = good;
    qdx_core_PutLeU32(b.data() + 756, 0x80000003u);
    cases.push_back({"point count with the top bit", b});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qdx_rp_LoadRouteFromBuffer(&p.ctx, c.bytes.data(), (uint32_t)c.bytes.size()), 0u);
        EXPECT_EQ(qdx_rp_Route()->present, 1);
        EXPECT_EQ(Save(), current);
        // The same bytes from a file: a short read is refused like a short buffer.
        QdxFile* f = FileWith(c.bytes);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(qdx_rp_LoadRoute(f), 0u);
        qdx_plat_FileClose(f);
        EXPECT_EQ(qdx_rp_Route()->present, 1);
        EXPECT_EQ(Save(), current);
    }
    // More points than the pool holds.
    std::vector<uint8_t> big(756 + 4 + 24 * 2049, 0);
    qdx_core_PutLeS32(big.data(), 1);
    qdx_core_PutLeU32(big.data() + 8 + 60, 2049u << 18);
    qdx_core_PutLeU32(big.data() + 756, 2049);
    uint32_t n = 0;
    EXPECT_EQ(qdx_rp_ReadRouteBuffer(&p.ctx, -1, big.data(), (uint32_t)big.size(), &n), RP_ERR_NO_ROOM);
    EXPECT_EQ(Save(), current);
    QdxFile* f = FileWith(big);
    EXPECT_EQ(qdx_rp_ReadRoute(&p.ctx, 1, -1, f, 0, &n), RP_ERR_NO_ROOM);
    qdx_plat_FileClose(f);
    EXPECT_EQ(Save(), current);
}

// The route N10 -> N12 goes round by row 0 (N11 N01 edge N02 N12). The vehicle stands 300 m
// north of N11 on V11: the re-plan (this small map's target lies within the rejoin distance,
// so the rejoining form plans to the target) comes back onto the old leg and ends where it
// ended; a re-plan from where no road is near fails and gives the old route back.
TEST_F(Saved, ReplanRejoinsAndAFailedReplanKeepsTheOldRoute)
{
    ASSERT_EQ(p.Plan(N(1, 0), {N(1, 2)}), 0);
    const std::vector<RoutePlacePoint> old = RouteNodes(qdx_rp_Route());
    ASSERT_EQ(old.size(), 5u);  // N11 N01 edge N02 N12
    // 300 m north of N11, on V11 (N11-N21): off the route.
    p.position = CurrentPosition{};
    p.position.x = N(1, 1).x;
    p.position.y = N(1, 1).y + Deg(0.0027);
    p.position.flags = 3u << LOC_POS_ROUTE_SHIFT;
    ASSERT_EQ(qdx_rp_ReplanRejoin(), 0);
    const PlannedRoute* r = qdx_rp_Route();
    ASSERT_EQ(r->present, 1);
    ASSERT_EQ(r->legCount, 1);
    std::vector<RoutePlacePoint> now = RouteNodes(r);
    ASSERT_GE(now.size(), 2u);
    EXPECT_TRUE(now.back() == N(1, 2)) << "the leg still ends where the old one ended";
    EXPECT_TRUE(r->legs[0].end == N(1, 2));
    // The new part rejoins at a node of the old leg; what follows it is the old leg's tail.
    size_t join = 0;
    while (join < now.size() && !(now[join] == N(1, 1)) && !(now[join] == N(0, 1))) join++;
    ASSERT_LT(join, now.size()) << "rejoins the old leg";
    EXPECT_EQ(qdx_rp_RoutePointCount(nullptr), (int32_t)now.size());

    // From a place with no road near: the re-plan fails and the route is the old one again.
    const std::vector<uint8_t> before = [&] {
        std::vector<uint8_t> v(qdx_rp_RouteSaveSize(&p.ctx));
        uint32_t n = 0;
        qdx_rp_WriteRouteBuffer(&p.ctx, v.data(), (uint32_t)v.size(), &n);
        return v;
    }();
    p.position.x = Deg(8.5);
    p.position.y = Deg(44.5);
    EXPECT_EQ(qdx_rp_ReplanToNextVia(), RP_ERR_NO_ROAD_AT_START);
    EXPECT_EQ(qdx_rp_Route()->present, 1);
    std::vector<uint8_t> after(qdx_rp_RouteSaveSize(&p.ctx));
    uint32_t n = 0;
    qdx_rp_WriteRouteBuffer(&p.ctx, after.data(), (uint32_t)after.size(), &n);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(RouteNodes(qdx_rp_Route()) == now);

    // The same in memory mode 2, where the old route waits in the swap file meanwhile.
    p.ctx.mapDataStoreSize = 2000000;
    std::filesystem::remove("BkRoute.tlf");
    EXPECT_EQ(qdx_rp_ReplanToNextVia(), RP_ERR_NO_ROAD_AT_START);
    EXPECT_TRUE(std::filesystem::exists("BkRoute.tlf"));
    EXPECT_EQ(std::filesystem::file_size("BkRoute.tlf"), before.size());
    EXPECT_TRUE(RouteNodes(qdx_rp_Route()) == now);
    p.ctx.mapDataStoreSize = 4u << 20;

    // On the route: nothing to do.
    p.position.flags = 1u << LOC_POS_ROUTE_SHIFT;
    uint32_t plans = qdx_rp_PlanCount();
    EXPECT_EQ(qdx_rp_ReplanRejoin(), 0);
    EXPECT_EQ(qdx_rp_PlanCount(), plans);
}

// Re-planning a route through a via point (N00 -> N02 -> N12): off the route before the via
// point, the new first leg runs to it and the old second leg follows unchanged; once the first
// leg is passed it is dropped with its target, and the new leg runs to the destination.
TEST_F(Saved, ReplanThroughAViaPointKeepsTheLaterLegAndDropsThePassedOne)
{
    // The old route waits in a block of the arena, or in memory mode 2 in the swap file.
    for (const uint32_t storeSize : {4u << 20, 2000000u}) {
        SCOPED_TRACE(storeSize);
        p.ctx.mapDataStoreSize = storeSize;
        ASSERT_EQ(p.Plan(N(0, 0), {N(0, 2), N(1, 2)}), 0);
        const PlannedRoute* r = qdx_rp_Route();
        ASSERT_EQ(r->legCount, 2);
        const std::vector<RoutePoint> second(r->legs[1].points, r->legs[1].points + qdx_rp_LegPointCount(&r->legs[1]));
        p.position = CurrentPosition{};
        p.position.x = N(1, 1).x;
        p.position.y = N(1, 1).y + Deg(0.0027);  // on V11, off the route
        p.position.flags = 3u << LOC_POS_ROUTE_SHIFT;

        ASSERT_EQ(qdx_rp_ReplanToNextVia(), 0);
        ASSERT_EQ(r->legCount, 2);
        EXPECT_EQ(p.request.targetCount, 2);
        EXPECT_TRUE(r->legs[0].start == (RoutePlacePoint{p.position.x, p.position.y}));
        EXPECT_TRUE(r->legs[0].end == N(0, 2));
        const int32_t n0 = qdx_rp_LegPointCount(&r->legs[0]);
        ASSERT_GT(n0, 0);
        EXPECT_TRUE((RoutePlacePoint{r->legs[0].points[n0 - 1].nodeX, r->legs[0].points[n0 - 1].nodeY}) == N(0, 2));
        ASSERT_EQ(qdx_rp_LegPointCount(&r->legs[1]), (int32_t)second.size());
        EXPECT_EQ(r->legs[1].points, r->legs[0].points + n0) << "the legs' points lie one after the other";
        EXPECT_EQ(std::memcmp(r->legs[1].points, second.data(), sizeof(RoutePoint) * second.size()), 0);
        EXPECT_EQ(qdx_rp_RoutePointCount(nullptr), n0 + (int32_t)second.size());

        qdx_rp_MarkLegPassed(0);
        ASSERT_EQ(qdx_rp_ReplanToNextVia(), 0);
        ASSERT_EQ(r->legCount, 1);
        EXPECT_EQ(p.request.targetCount, 1);
        EXPECT_TRUE(p.request.targets[0] == N(1, 2));
        EXPECT_TRUE(r->legs[0].end == N(1, 2));
        EXPECT_EQ(qdx_rp_LegPassed(&r->legs[0]), 0);
        EXPECT_EQ(qdx_rp_RoutePointCount(nullptr), qdx_rp_LegPointCount(&r->legs[0]));
        EXPECT_TRUE(RouteNodes(r).back() == N(1, 2));

        qdx_rp_MarkLegPassed(0);
        EXPECT_EQ(qdx_rp_ReplanToNextVia(), RP_ERR_ARG) << "every leg passed";
    }
    p.ctx.mapDataStoreSize = 4u << 20;
}
