// The settings file "NaviParams.tlf": creation with defaults, round trips, saving by mask,
// the size-stamp reset, short files, the saved route and the route state block.
#include "base/navi_context.h"
#include "tests/core/params_fixture.h"

#include "guidance/gd.h"
#include "mapdata/pt.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "tests/routing/route_fixture.h"

namespace {

using Settings = ParamsFixture;

// A route planner stand-in: saves and takes back a fixed byte pattern.
struct FakeRoute {
    std::vector<uint8_t> saved{1, 0, 0, 0, 9, 8, 7, 6, 5};
    std::vector<uint8_t> loaded;
    bool refuse = false;
    static uint32_t save(void* u, uint8_t* out, uint32_t cap)
    {
        auto* r = static_cast<FakeRoute*>(u);
        std::memcpy(out, r->saved.data(), r->saved.size());
        return (uint32_t)r->saved.size();
    }
    static uint32_t load(void* u, const uint8_t* data, uint32_t n)
    {
        auto* r = static_cast<FakeRoute*>(u);
        if (r->refuse || n < 4) return 0;
        r->loaded.assign(data, data + n);
        return n;
    }
};

TEST_F(Settings, RecordSizeAndStampComeFromFixedSizes)
{
    EXPECT_EQ(qdx_hmi_ParamRecordSize(), 21888u);
    uint32_t sum = qdx_md_GetMapViewStateSize() + qdx_rp_StateSize() + qdx_loc_MatchStateSize() +
                   qdx_gd_GuidanceStateSize() + qdx_pt_StateSize() + 23584;
    EXPECT_EQ((uint32_t)qdx_hmi_ParamsSizeStamp(), sum);
    // The stamp other builds' files carry: map view 114,388, planner 37,896, matching
    // 12,552, guidance 106,416 and transit 560 bytes, plus 23,584. A module whose reported
    // size drifted would make every stored settings file foreign.
    EXPECT_EQ(qdx_hmi_ParamsSizeStamp(), 114388 + 37896 + 12552 + 106416 + 560 + 23584);
    EXPECT_EQ(qdx_hmi_ParamsSizeStamp(), 295396);
}

TEST_F(Settings, MissingFileIsCreatedWithHeaderAndDefaults)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    ASSERT_EQ(b.size(), 23972u);
    EXPECT_EQ(std::string((const char*)b.data()), "20080830");
    EXPECT_EQ(std::string((const char*)b.data() + 76), "20081103");
    EXPECT_EQ(leS16(b, 40), '5');
    EXPECT_EQ(leS16(b, 48), 0x7248);  // "版"
    EXPECT_EQ(leS32(b, 72), qdx_hmi_ParamsSizeStamp());
    // Defaults at their file offsets.
    struct { size_t off; int width; int32_t value; } cases[] = {
        {0, 1, 1}, {7, 1, 1}, {12, 1, 3}, {13, 1, 1}, {26, 2, 1}, {34, 2, 60}, {42, 2, 60}, {44, 2, 120},
        {46, 2, 90}, {48, 2, 200}, {58, 2, 100}, {64, 2, 1}, {66, 2, 1}, {92, 4, 10000}, {96, 4, 10000},
        {124, 4, 52428}, {128, 2, 7}, {132, 2, 19}, {144, 2, 2}, {156, 2, 2}, {20988, 4, 1}, {20992, 4, 1},
        {20996, 4, 1210}, {20996 + 4, 4, 0}, {21796, 4, 1},
        // default start position as map centre and start point
        {136, 4, 410848720}, {140, 4, 81360220}, {680, 4, 410848720}, {684, 4, 81360220},
    };
    for (auto& c : cases) {
        size_t at = 128 + c.off;
        int32_t got = c.width == 1 ? b[at] : c.width == 2 ? leS16(b, at) : leS32(b, at);
        EXPECT_EQ(got, c.value) << "record offset " << c.off;
    }
    // Route state defaults: flags low byte 2, preference 1, one category 1210.
    EXPECT_EQ(b[22276 + 124], 2);
    EXPECT_EQ(leS16(b, 22276 + 128), 1);
    EXPECT_EQ(leS16(b, 22276 + 380), 1);
    EXPECT_EQ(b[22276 + 384], 1);
    EXPECT_EQ(b[22276 + 385], 3);
    EXPECT_EQ(leS16(b, 22276 + 384 + 18), 1);
    EXPECT_EQ(leS32(b, 22276 + 384 + 20), 1210);
}

TEST_F(Settings, StartPositionComesFromConfigurationThenMapThenFallback)
{
    struct { int32_t cx, cy, mx, my, wantX, wantY; } cases[] = {
        {100, 200, 300, 400, 100, 200},
        {0, 0, 300, 400, 300, 400},
        {0, 0, 0, 0, 410848720, 81360220},
        {0, 0, -1, 5, 410848720, 81360220},
    };
    for (auto& c : cases) {
        pf.env.configStartX = c.cx;
        pf.env.configStartY = c.cy;
        pf.env.mapStartX = c.mx;
        pf.env.mapStartY = c.my;
        qdx_hmi_DefaultStartPosition(&pf);
        EXPECT_EQ(pf.startPos.x, c.wantX);
        EXPECT_EQ(pf.startPos.y, c.wantY);
        EXPECT_EQ(rec->start.x, c.wantX);
        EXPECT_EQ(rec->chosenY, c.wantY);
        EXPECT_EQ(leS32(std::vector<uint8_t>(state->bytes, state->bytes + 1696), 304), c.wantX);
    }
}

// Warning-point announcements are offered (on the sound page) only for tagged map data, and
// only there do they start switched on: untagged data must not announce what its driver has
// no switch to silence.
TEST_F(Settings, WarningPointDefaultFollowsTheEdition)
{
    for (bool tagged : {false, true}) {
        pf.env.taggedEdition = tagged;
        rec->warningPointAnnounce = 7;
        qdx_hmi_ApplyParamDefaults(&pf);
        EXPECT_EQ(rec->warningPointAnnounce, tagged ? 1 : 0) << "tagged " << tagged;
    }
}

TEST_F(Settings, RoundTripIsByteIdentical)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    rec->skin = 3;
    rec->volume = 1234;
    rec->viaPoints[9].x = -77;
    rec->avoidEntries[20].flag = 2;
    rec->routeHistory[99].kind = 'G';
    rec->routeHistory[99].name[35] = 'z';
    rec->poiClasses[199] = 4242;
    rec->reserved[39] = 0xEE;
    rec->reminderSwitch = -5;
    port->bytes[8] = 3;
    state->bytes[1695] = 0x5A;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x107), 0);
    std::vector<uint8_t> first = bytes(file("NaviParams.tlf"));

    qdx_plat_SetFileRoot(nullptr);
    auto rec2 = std::make_unique<NaviParamRecord>();
    auto port2 = std::make_unique<GpsPortRecord>();
    auto state2 = std::make_unique<RouteStateBlock>();
    qdx_plat_SetFileRoot(root.c_str());
    ParamFiles p2 = pf;
    p2.params = rec2.get();
    p2.port = port2.get();
    p2.routeState = state2.get();
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&p2), 0);
    EXPECT_EQ(rec2->skin, 3);
    EXPECT_EQ(rec2->routeHistory[99].kind, 'G');
    EXPECT_EQ(port2->bytes[8], 3);
    ASSERT_EQ(qdx_hmi_SaveParams(&p2, 0x107), 0);
    EXPECT_EQ(bytes(file("NaviParams.tlf")), first);
}

TEST_F(Settings, SavingByMaskTouchesOnlyTheMaskedParts)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    std::vector<uint8_t> before = bytes(file("NaviParams.tlf"));
    struct { uint32_t mask; size_t from, to; } cases[] = {
        {0x100, 22016, 22276},  // port record only
        {0x1, 128, 22016},      // record (with the route word) ...
        {0x2, 128, 22016},
    };
    for (auto& c : cases) {
        rec->volume += 1;
        port->bytes[100] += 1;
        state->bytes[600] += 1;
        ASSERT_EQ(qdx_hmi_SaveParams(&pf, c.mask), 0);
        std::vector<uint8_t> after = bytes(file("NaviParams.tlf"));
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); i++) {
            bool inPart = i >= c.from && i < c.to;
            bool inState = (c.mask & 1) && i >= 22276 && i < 23972;
            if (!inPart && !inState) {
                ASSERT_EQ(after[i], before[i]) << "mask " << c.mask << " byte " << i;
            }
        }
        EXPECT_NE(after, before) << "mask " << c.mask;
        before = after;
    }
}

TEST_F(Settings, ForeignSizeStampResetsToDefaults)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    rec->skin = 3;
    routePresent = 1;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x2), 0);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    putS32(b, 72, qdx_hmi_ParamsSizeStamp() + 4);
    writeBytes(file("NaviParams.tlf"), b);
    rec->skin = 2;
    EXPECT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(rec->skin, 1);
    EXPECT_EQ(routePresent, 0);
    std::vector<uint8_t> now = bytes(file("NaviParams.tlf"));
    EXPECT_EQ(leS32(now, 72), qdx_hmi_ParamsSizeStamp());
}

TEST_F(Settings, ShortFileKeepsTheRestOfTheRecord)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    b.resize(128 + 100);  // header and the first 100 bytes of the record
    b[128 + 64] = 2;      // skin
    writeBytes(file("NaviParams.tlf"), b);
    rec->skin = 3;
    rec->volume = 777;        // beyond the cut: stays
    port->bytes[0] = 0x42;    // the port record is not in the file: stays
    EXPECT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(rec->skin, 2);
    EXPECT_EQ(rec->volume, 777);
    EXPECT_EQ(port->bytes[0], 0x42);
}

// A record cut inside the route history: the entries the file lacks are not counted unless
// memory holds them (a load during a run), so that recent destinations never lists empty
// entries at 0, 0 that the file never had.
TEST_F(Settings, ACutRecordCountsOnlyTheHistoryEntriesThatAreThere)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    auto fill = [&](int16_t n) {
        std::memset(rec->routeHistory, 0, sizeof rec->routeHistory);
        for (int i = 0; i < n; i++) rec->routeHistory[i] = RouteHistoryEntry{0, 100 + i, 200 + i, {'P'}, 'G'};
        rec->historyCount = n;
    };
    fill(30);
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, PARAMS_PART_RECORD), 0);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    b.resize(128 + 1912 + 52 * 10 + 7);  // ten whole entries and a piece of the eleventh
    writeBytes(file("NaviParams.tlf"), b);
    struct Case {
        int16_t inMemory, want;
    } cases[] = {{0, 10}, {30, 30}, {12, 12}};
    for (const Case& c : cases) {
        fill(c.inMemory);
        ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
        EXPECT_EQ(rec->historyCount, c.want) << c.inMemory;
        EXPECT_EQ(rec->routeHistory[c.want - 1].x, 100 + c.want - 1) << c.inMemory;
    }
}

TEST_F(Settings, CountsBeyondTheRecordArraysAreCut)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    struct { size_t off; int width; int32_t value; int32_t NaviParamRecord::*f32; int16_t NaviParamRecord::*f16; int32_t want; } cases[] = {
        {22, 2, 30000, nullptr, &NaviParamRecord::historyCount, 100},
        {52, 2, -4, nullptr, &NaviParamRecord::viaCount, 0},
        {54, 2, 99, nullptr, &NaviParamRecord::avoidCount, 21},
        {20988, 4, 1 << 30, &NaviParamRecord::poiClassCount, nullptr, 200},
    };
    for (auto& c : cases) {
        if (c.width == 2) { b[128 + c.off] = (uint8_t)c.value; b[128 + c.off + 1] = (uint8_t)(c.value >> 8); }
        else putS32(b, 128 + c.off, c.value);
    }
    writeBytes(file("NaviParams.tlf"), b);
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    for (auto& c : cases) EXPECT_EQ(c.f32 ? rec.get()->*c.f32 : rec.get()->*c.f16, c.want) << c.off;
}

// Earlier saves could hold the device's word of both channels (0xCCCCCCCC for 52428 on
// each) as the volume; it loads as the one channel's volume the screens step and the device
// is given on a unit that takes its volume from the settings.
TEST_F(Settings, AVolumeSavedWithBothChannelsLoadsAsOneChannelsVolume)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    putS32(b, 128 + 124, (int32_t)0xCCCCCCCCu);
    writeBytes(file("NaviParams.tlf"), b);
    static uint32_t given;
    given = 0;
    pf.env.voiceOutputMode = 1;
    pf.env.setWaveVolume = [](void*, uint32_t v) { given = v; };
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(rec->volume, 0xCCCC);
    EXPECT_EQ(given, 0xCCCCu);
}

TEST_F(Settings, GarbageAndTinyFilesLoadAsDefaults)
{
    for (size_t n : {0, 5, 127, 128, 30000}) {
        std::vector<uint8_t> b(n, 0xA5);
        writeBytes(file("NaviParams.tlf"), b);
        rec->skin = 9;
        EXPECT_EQ(qdx_hmi_LoadNaviParams(&pf), 0) << n;
        EXPECT_EQ(rec->skin, 1) << n;
        EXPECT_EQ(bytes(file("NaviParams.tlf")).size(), 23972u) << n;
    }
}

TEST_F(Settings, SavedRouteIsWrittenAndRestoredThroughThePlanner)
{
    FakeRoute fr;
    pf.route = RouteSaveHooks{&FakeRoute::save, &FakeRoute::load, &fr};
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    // No route: 0x4 writes the record and no route section.
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x4), 0);
    EXPECT_EQ(bytes(file("NaviParams.tlf")).size(), 23972u);
    routePresent = 1;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x4), 0);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    ASSERT_EQ(b.size(), 23972u + fr.saved.size());
    EXPECT_EQ(leS16(b, 128 + 20984), 1);
    routePresent = 0;
    EXPECT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(routePresent, 1);
    EXPECT_EQ(fr.loaded, fr.saved);
    // The planner refuses the data: the route is not restored and the word becomes 0.
    fr.refuse = true;
    EXPECT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(routePresent, 0);
    EXPECT_EQ(rec->routePresent, 0);
    // Present word 1 with an empty route section.
    fr.refuse = false;
    b.resize(23972);
    writeBytes(file("NaviParams.tlf"), b);
    EXPECT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(routePresent, 0);
}

// The route request is a record of the block: its points and counts are saved at their
// offsets and come back, but the address of its avoid list never reaches the file and a
// file that holds one there is never taken for it.
TEST_F(Settings, RouteStateNeverPersistsAnAddressAndKeepsTheLiveOne)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    RouteAvoidItem avoid[4]{};
    RouteRequest* r = &state->request;
    r->avoidItems = avoid;
    r->avoidCount = 3;
    r->start = {410000001, 81000002};
    r->targetCount = 2;
    r->targets[1] = {410000011, 81000022};
    r->flaggedLinkSwitch = 1;
    ASSERT_EQ(qdx_hmi_WriteRouteState(&pf), 0);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    const size_t q = 22276 + RSB_ROUTE_REQUEST;
    EXPECT_EQ(leS32(b, q + 12), 0);
    EXPECT_EQ(leS32(b, q + 0), 410000001);
    EXPECT_EQ(leS16(b, q + 8), 2);
    EXPECT_EQ(leS16(b, q + 10), 3);
    EXPECT_EQ(leS32(b, q + 16 + 8 + 4), 81000022);
    EXPECT_EQ(leS32(b, q + 112), 1);
    // A file that holds an address there, and counts past the request's arrays.
    putS32(b, q + 12, 0x0BADF00D);
    putS16(b, q + 8, 500);
    writeBytes(file("NaviParams.tlf"), b);
    *r = RouteRequest{};
    r->avoidItems = avoid;
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(r->avoidItems, avoid);
    EXPECT_EQ(r->start.x, 410000001);
    EXPECT_EQ(r->targets[1].y, 81000022);
    EXPECT_EQ(r->targetCount, RP_MAX_TARGETS);
    EXPECT_EQ(r->avoidCount, 3);
    EXPECT_EQ(r->flaggedLinkSwitch, 1);
}

TEST_F(Settings, DemonstrationSavesThePositionFromBeforeIt)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    state->display.demoState = 2;  // a route demonstration runs
    state->position.x = 555;
    state->position.y = 666;
    rec->demoSavedX = 1000;
    rec->demoSavedY = 2000;
    rec->demoSavedPositionWord = 7;
    auto ctx = std::make_unique<NaviContext>();
    pf.context = ctx.get();
    ASSERT_EQ(qdx_hmi_WriteRouteState(&pf), 0);
    EXPECT_EQ(ctx->startX, 1000) << "the context starts from the position before the demonstration";
    EXPECT_EQ(ctx->startY, 2000);
    EXPECT_EQ(ctx->startPositionWord, 7u);
    std::vector<uint8_t> b = bytes(file("NaviParams.tlf"));
    EXPECT_EQ(leS32(b, 22276 + RSB_CURRENT_POSITION), 1000);
    EXPECT_EQ(leS32(b, 22276 + RSB_CURRENT_POSITION + 4), 2000);
    EXPECT_EQ(leS32(b, 22276 + RSB_CURRENT_POSITION + 64), 7);
    EXPECT_EQ(state->position.x, 555) << "the live position is untouched";
    EXPECT_EQ(state->position.y, 666);
    EXPECT_EQ(pf.startPos.x, 1000);
}

TEST_F(Settings, SaveToAMissingFileKeepsTheChange)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    rec->skin = 3;
    std::filesystem::remove(file("NaviParams.tlf"));
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x2), 0);
    EXPECT_EQ(rec->skin, 3);
    EXPECT_EQ(leS16(bytes(file("NaviParams.tlf")), 128 + 64), 3);
}

TEST_F(Settings, PortRecordFromTheConfigurationFileWins)
{
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    port->bytes[8] = 1;
    port->bytes[0] = 'A';
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x100), 0);
    port->bytes[0] = 'B';
    pf.portFromConfig = true;
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(port->bytes[0], 'B');
    pf.portFromConfig = false;
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(port->bytes[0], 'A');
}

}  // namespace

// The real planner's route through "NaviParams.tlf": planned on the hand-made grid map,
// saved with the settings, read back at the next load, saved again byte for byte the same;
// a saved route cut short is refused and the route in the planner stays as it was.
TEST_F(Settings, PlannedRouteRoundTripsThroughTheSettingsFile)
{
    static const std::string error = rptest::WriteGridMap("params_grid_map");
    ASSERT_EQ(error, "");
    rptest::PlannerContext planner;
    ASSERT_EQ(planner.Open("params_grid_map"), 0);
    ASSERT_EQ(planner.Plan(rptest::N(0, 0), {rptest::N(0, 2), rptest::N(1, 2)}), 0);
    pf.route = RouteSaveHooks{&qdx_rp_SaveRouteToBuffer, &qdx_rp_LoadRouteFromBuffer, &planner.ctx};
    pf.routePresent = &qdx_rp_Route()->present;
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    qdx_rp_Route()->present = 1;  // the load found no route in the new file
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x4), 0);
    std::vector<uint8_t> first = bytes(file("NaviParams.tlf"));
    std::vector<uint8_t> route(qdx_rp_RouteSaveSize(&planner.ctx));
    uint32_t n = 0;
    ASSERT_EQ(qdx_rp_WriteRouteBuffer(&planner.ctx, route.data(), (uint32_t)route.size(), &n), 0);
    ASSERT_EQ(first.size(), 23972u + n);
    EXPECT_TRUE(std::equal(route.begin(), route.end(), first.begin() + 23972)) << "the route section is the saved route";

    const std::vector<RoutePlacePoint> nodes = rptest::RouteNodes(qdx_rp_Route());
    qdx_rp_ClearRoute(&planner.ctx);
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(qdx_rp_Route()->present, 1);
    EXPECT_TRUE(rptest::RouteNodes(qdx_rp_Route()) == nodes);
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x4), 0);
    EXPECT_EQ(bytes(file("NaviParams.tlf")), first) << "saved again byte for byte";

    // Cut short by one byte: refused; the settings code clears the present word, the planner
    // keeps the route it had.
    std::vector<uint8_t> cut(first.begin(), first.end() - 1);
    writeBytes(file("NaviParams.tlf"), cut);
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_EQ(qdx_rp_Route()->present, 0);
    EXPECT_TRUE(rptest::RouteNodes(qdx_rp_Route()) == nodes);
    pf.routePresent = &routePresent;
}
