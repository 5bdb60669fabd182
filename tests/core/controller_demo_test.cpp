// The program started on the compiled Monaco extract (the demo map, far from the region the
// navigator was designed for): fixes driven along a planned route pass the plausibility box,
// which follows the loaded map, and reach matching and guidance through the fix handler; the
// demonstration drive paces the route simulation through the worker commands, holds while
// its screen is covered, and its end or a stop puts the vehicle back where it was.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "base/navi_display.h"
#include "core/hmi_context.h"
#include "core/hmi_controller.h"
#include "core/hmi_state.h"
#include "guidance/gd.h"
#include "platform/plat_window.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "tests/positioning/gps_test_util.h"
#include "routing/rp.h"
#include "tests/core/startup_fixture.h"
#include "tools/drivegen/drivegen.h"
#include "tools/mapc/mapc.h"

namespace {

namespace fs = std::filesystem;

// Converts degrees to the map's integer unit, 1/3600000 of a degree: 7.4215 becomes 26717400.
// Rounding matters because a decimal fraction may be held slightly too small, and a plain cast
// would then lose one unit. Even 180 degrees gives 648000000, which fits in 32 bits.
int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

const fs::path& MonacoMap()
{
    // The map is compiled on the first call and the folder is kept for the rest of the process, so
    // later tests reuse it. The path is made absolute at that moment and does not depend on a
    // later change of the working directory.
    static fs::path folder = [] {
        fs::path f = fs::absolute("controller_monaco_map");
        MapcStats st{};
        std::vector<std::string> warnings;
        std::string error;
        // EXPECT is used because ASSERT needs a function returning void, and this lambda returns
        // the folder. After a failed compilation the path is still handed out, and later calls do
        // not compile again.
        EXPECT_EQ(qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/data/monaco.osm.pbf", f.string(), &st, &warnings,
                                   &error),
                  0)
            << error;
        return f;
    }();
    return folder;
}

// The worker commands the drive sent, in order, with the remaining distance and the display
// options' demonstration state after each.
struct SentCommand {
    int code;
    int32_t result;
    int32_t remaining;
    // -1 stands for a context without display options.
    int32_t demoState;
};
// Guards g_sent, which the drive's thread appends to while the test's thread clears and copies it.
std::mutex g_sentLock;
std::vector<SentCommand> g_sent;
// The started program has no window of its own here: the drive sends to one made on the
// test's thread with the program's window procedure.
QdxWindow* g_window = nullptr;

// The program's own blocking send (a stop of the worker ends it), noting each command.
int RecordingSend(int code, void* record)
{
    intptr_t result = 0;
    // The window belongs to the test's thread, so this returns when that thread has run its
    // messages or when a stop is asked of the calling drive. There is no time limit, so a test
    // that waits for the drive must keep pumping messages.
    qdx_plat_SendMessageTimeoutUnless(g_window, QDX_HMI_WORKER_COMMAND, (uintptr_t)code,
                                      (intptr_t)record, QDX_INFINITE, qdx_gps_IsStopAskedOfCaller, &result);
    // Read after the send, so the distance is the one the command left behind.
    int32_t metres = 0, seconds = 0;
    qdx_gd_GetTrackedRemainingDistanceTime(&metres, &seconds);
    // The lock is taken only once the send is over. Held across it, the lock would block the
    // test's thread in Sent(), which pumpUntil calls in its condition; that thread would then
    // dispatch no messages and the send could not finish.
    std::lock_guard<std::mutex> g(g_sentLock);
    const MapDisplayOptions* o = qdx_hmi_Context()->displayOptions;
    g_sent.push_back(SentCommand{code, static_cast<DemoCommandRecord*>(record)->result, metres, o ? o->demoState : -1});
    return (int)result;
}
std::vector<SentCommand> Sent()
{
    // Returns a copy, so callers can walk the list without the lock while the drive goes on
    // appending.
    std::lock_guard<std::mutex> g(g_sentLock);
    return g_sent;
}

const ScreenEntry* DemoScreens()
{
    using frametest::drawAny;
    using frametest::enterAny;
    using frametest::inputAny;
    // Static, so the pointer stays valid after the return. No count goes with it: the row with id
    // -1 marks the end.
    static const ScreenEntry rows[] = {
        {870000, drawAny, inputAny, enterAny, nullptr, nullptr, nullptr, nullptr, nullptr},
        {650100, drawAny, inputAny, enterAny, nullptr, nullptr, nullptr, nullptr, nullptr},
        {650500, drawAny, inputAny, enterAny, nullptr, nullptr, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return rows;
}

struct DemoMapProgram : startuptest::Program {
    void SetUp() override
    {
        startuptest::Program::SetUp();
        // The map must be in the program folder before start() so that the program opens it.
        // Copying keeps the compiled folder unchanged for the next test, and files the base
        // fixture has already placed under the same names are replaced.
        for (const auto& e : fs::directory_iterator(MonacoMap()))
            fs::copy(e.path(), program / e.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Set before start(), because start-up already enters and draws the first screen.
        qdx_hmi_UseScreenTable(DemoScreens());
        ASSERT_EQ(start(), 0) << output;
        qdx_hmi_SetCurrentScreenId(QDX_SCREEN_MAIN_MAP);
        // The result is not checked, since an earlier test in the same process may have registered
        // the class; the window created next shows whether it is usable.
        qdx_plat_RegisterClass("QdxDemoDriveTest", qdx_hmi_MainWndProc);
        g_window = qdx_plat_CreateWindow("QdxDemoDriveTest", "demo drive", 0, 0, 64, 64);
        ASSERT_NE(g_window, nullptr);
        std::lock_guard<std::mutex> g(g_sentLock);
        // The list is global and would otherwise still hold the commands of the test before.
        g_sent.clear();
    }
    void TearDown() override
    {
        // The drive's thread ends first, because it sends to the window and uses the host services
        // that are taken away next. This also covers a test that an assertion left while its drive
        // was running.
        qdx_loc_EndDemoDriveThread();
        if (g_window) qdx_plat_DestroyWindow(g_window);
        g_window = nullptr;
        // The fix test's callback writes through pointers to vectors local to that test, so it
        // must not stay installed once the test body has returned.
        qdx_gps_SetHostServices(nullptr);
        qdx_gps_BindFix(nullptr, nullptr);
        startuptest::Program::TearDown();
    }
    // Plans from `from` to `to` with the program's planner; 0 when planned.
    int32_t plan(GeoPoint from, GeoPoint to)
    {
        RouteRequest* r = qdx_hmi_Context()->routeRequest;
        r->start = RoutePlacePoint{from.x, from.y};
        r->targetCount = 1;
        r->targets[0] = RoutePlacePoint{to.x, to.y};
        r->avoidCount = 0;
        r->preference = 0x8;
        int32_t rc = qdx_rp_PlanRoute(r);
        // Guidance is brought up to date with the new route only after a successful plan; a
        // failure code goes straight back to the caller.
        if (rc == 0) qdx_gd_UpdateGuidance(1);
        return rc;
    }
    // Runs this thread's messages (the sends of the drive among them) until cond holds.
    bool pumpUntil(const std::function<bool()>& cond, int ms = 60000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The condition is tested before each message, so dispatching stops as soon as it holds. A
        // condition that stays false turns this into a timed wait that still serves the drive's
        // sends, and the result is then false by design.
        while (!cond()) {
            if (std::chrono::steady_clock::now() > until) return false;
            QdxMsg m;
            if (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void installRecordingSend()
    {
        // The other services stay null. This has to be called before the drive starts, or its
        // first command would be missing from the list.
        GpsHostServices host{};
        host.sendWorkerCommand = RecordingSend;
        qdx_gps_SetHostServices(&host);
    }
};

const GeoPoint kFrom{Deg(7.4215), Deg(43.7300)};  // Fontvieille
const GeoPoint kTo{Deg(7.4190), Deg(43.7360)};    // La Condamine

// The route's links in driving order, as the drive tool drives them.
std::vector<DriveLink> RouteChain(MapDataStore* store)
{
    std::vector<DriveLink> chain;
    const PlannedRoute* r = qdx_rp_Route();
    for (int32_t l = 0; l < r->legCount; l++)
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); i++) {
            const RoutePoint& p = r->legs[l].points[i];
            GeoPoint pts[2000];
            // Goes in as the capacity of pts and comes back as the number of points read, so it is
            // set afresh for each link. A link that cannot be read or has fewer than two points is
            // left out, and the chain can be shorter than the route.
            int32_t n = 2000;
            LinkGeometry g{};
            if (qdx_loc_ReadLinkGeometry(store, (int16_t)p.link, p.tile, &g, 0, pts, &n) != 0 || n < 2) continue;
            DriveLink d;
            d.tile = p.tile;
            d.link = (int16_t)p.link;
            d.reversed = qdx_rp_PointReversed(&p);
            d.points.assign(pts, pts + n);
            // The points are read in the link's own direction; a link the route takes backwards is
            // turned round so that it continues from the link before it.
            if (d.reversed) std::reverse(d.points.begin(), d.points.end());
            d.lengthM = 0;
            // Adds up the n - 1 segments between neighbouring points, so three points give two
            // distances.
            for (int32_t k = 0; k + 1 < n; k++)
                d.lengthM += qdx_geo_Distance(d.points[k].x, d.points[k].y, d.points[k + 1].x, d.points[k + 1].y);
            d.twoWay = false;
            chain.push_back(d);
        }
    return chain;
}

}  // namespace

TEST_F(DemoMapProgram, ThePlausibilityBoxFollowsTheLoadedMap)
{
    EXPECT_TRUE(qdx_hmi_InPlausibilityBox(Deg(7.4200), Deg(43.7350))) << "Monaco, on the loaded map";
    EXPECT_FALSE(qdx_hmi_InPlausibilityBox(QDX_CTX_DEFAULT_START_X, QDX_CTX_DEFAULT_START_Y))
        << "inside the designed box, but not on this map";
    EXPECT_FALSE(qdx_hmi_InPlausibilityBox(Deg(8.5), Deg(43.7350))) << "a degree east of the extract";
    // Without a map the designed box holds: 60 to 156 degrees east, 1.333 to 65.333 north.
    NaviContext* ctx = qdx_hmi_Context();
    // The store is put back at the end because the running program still uses it. The checks in
    // between are EXPECTs, so a failing one cannot skip that.
    MapDataStore* store = ctx->mapDataStore;
    ctx->mapDataStore = nullptr;
    // The box includes its edges: 60 degrees is 216000000 units, which passes, while 215999999
    // does not.
    EXPECT_TRUE(qdx_hmi_InPlausibilityBox(QDX_BOX_MIN_X, QDX_BOX_MAX_Y));
    EXPECT_FALSE(qdx_hmi_InPlausibilityBox(Deg(7.4200), Deg(43.7350)));
    EXPECT_FALSE(qdx_hmi_InPlausibilityBox(QDX_BOX_MIN_X - 1, QDX_BOX_MIN_Y));
    ctx->mapDataStore = store;
    EXPECT_TRUE(qdx_hmi_InPlausibilityBox(Deg(7.4200), Deg(43.7350)));
}

TEST_F(DemoMapProgram, FixesOnTheDemoMapAreMatchedAndGuidedThroughTheFixHandler)
{
    ASSERT_EQ(plan(kFrom, kTo), 0);
    std::vector<DriveLink> chain = RouteChain(qdx_hmi_Context()->mapDataStore);
    ASSERT_GE(chain.size(), 5u);
    std::string nmea;
    std::vector<DriveTruth> truth;
    DriveOptions o;
    o.noiseM = 3;
    o.speedMps = 10;
    qdx_drive_WriteNmea(chain, o, &nmea, &truth);

    qdx_gps_ResetParser();
    qdx_hmi_Fix()->flags = GPS_FIX_SOURCE_OPEN;
    qdx_gps_BindFix(qdx_hmi_Fix(), qdx_hmi_GpsStatusWord());
    // The host service is a plain function pointer, so its lambda cannot capture anything and
    // reaches this test's vectors through static pointers.
    static std::vector<CurrentPosition>* seen;
    static std::vector<int32_t>* remaining;
    std::vector<CurrentPosition> published;
    std::vector<int32_t> left;
    seen = &published;
    remaining = &left;
    GpsHostServices host{};
    host.sendFixToUi = [] {
        // The parser runs on this thread, so the window procedure is called directly. The handler
        // has finished when the call returns, and the position copied next belongs to this very
        // fix.
        qdx_hmi_MainWndProc(nullptr, WM_COMMAND, QDX_HMI_GPS_FIX_COMMAND, 0);
        seen->push_back(*qdx_hmi_Context()->position);
        int32_t m = 0, s = 0;
        qdx_gd_GetTrackedRemainingDistanceTime(&m, &s);
        remaining->push_back(m);
        return 1;
    };
    qdx_gps_SetHostServices(&host);
    // Both counters are running totals, so the checks below compare differences.
    uint32_t matched = qdx_loc_MatchCount(), guided = qdx_gd_UpdateCount();
    GpsTestFeedLines(nmea);
    ASSERT_EQ(published.size(), truth.size());
    EXPECT_EQ(qdx_loc_MatchCount() - matched, truth.size() - 1) << "every fix but the first, which only redraws";
    EXPECT_EQ(qdx_gd_UpdateCount() - guided, truth.size() - 1);
    int32_t onRoute = 0, guidedFixes = 0;
    // The first ten fixes are left out of the count, as matching and guidance begin there.
    for (size_t i = 10; i < published.size(); i++) {
        if (qdx_loc_RouteRelation(&published[i]) == 1) onRoute++;
        if (left[i] > 0) guidedFixes++;
    }
    int32_t counted = (int32_t)published.size() - 10;
    std::printf("demo map drive: %zu route links, %zu fixes, %d of %d on the route, remaining %d m after fix 10, "
                "%d m at the end\n",
                chain.size(), truth.size(), onRoute, counted, left[10], left.back());
    // The limits are whole-number percentages: of 200 counted fixes at least 170 must be on the
    // route and 160 must have a distance left.
    EXPECT_GE(onRoute, counted * 85 / 100);
    EXPECT_GE(guidedFixes, counted * 80 / 100) << "guidance counts the route down on the demo map";
    // With 800 m left at index 10, fewer than 200 m may remain at the end.
    EXPECT_LT(left.back(), left[10] / 4);
}

TEST_F(DemoMapProgram, TheDemonstrationDriveStepsTheRouteAndPutsTheVehicleBack)
{
    ASSERT_EQ(plan(kFrom, kTo), 0);
    installRecordingSend();
    NaviContext* ctx = qdx_hmi_Context();
    ctx->params->demoStepInterval = 1;
    ctx->params->demoLoop = 0;
    // A copy, because the drive moves the position that ctx points to.
    CurrentPosition before = *ctx->position;
    // The demonstration screen must be current, since the drive holds while another one is.
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_ROUTE_DEMO);
    ASSERT_EQ(qdx_loc_StartDemoDrive(), 0);
    // The drive's commands are carried out on this thread, so simply waiting for the drive without
    // pumping would stall it.
    ASSERT_TRUE(pumpUntil([] { return !qdx_loc_IsDemoDriveRunning(); }));
    std::vector<SentCommand> sent = Sent();
    ASSERT_GE(sent.size(), 10u);
    EXPECT_EQ(sent.front().code, LOC_DEMO_START);
    EXPECT_EQ(sent.front().result, 0);
    EXPECT_EQ(sent.front().demoState, LOC_DEMO_RUNNING);
    EXPECT_EQ(sent.back().code, LOC_DEMO_END);
    int32_t steps = 0;
    for (size_t i = 1; i + 1 < sent.size(); i++) {
        EXPECT_EQ(sent[i].code, LOC_DEMO_STEP) << i;
        steps++;
        // Index 1 is the first step and has only the start command before it, so the distances are
        // compared from the second step on.
        if (i >= 2) {
            EXPECT_LE(sent[i].remaining, sent[i - 1].remaining) << "step " << i;
        }
    }
    EXPECT_EQ(sent[sent.size() - 2].result, 1) << "the last step reached the route end";
    std::printf("demonstration drive: %d steps of 18 m, remaining %d m after the first\n", steps, sent[1].remaining);
    EXPECT_EQ(ctx->position->x, before.x);
    EXPECT_EQ(ctx->position->y, before.y);
    EXPECT_EQ(ctx->displayOptions->demoState, 0);
    EXPECT_EQ(qdx_hmi_GetCurrentScreenId(), QDX_SCREEN_MAIN_MAP);
    EXPECT_EQ(ctx->params->gpsState, 1);
}

TEST_F(DemoMapProgram, WithNoRouteTheDriveFailsToStartAndEndsAtOnce)
{
    installRecordingSend();
    NaviContext* ctx = qdx_hmi_Context();
    ctx->params->demoStepInterval = 1;
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_ROUTE_DEMO);
    // Starting succeeds even without a route, because this result covers only the launch of the
    // drive. The missing route shows up in the result of the start command.
    ASSERT_EQ(qdx_loc_StartDemoDrive(), 0);
    ASSERT_TRUE(pumpUntil([] { return !qdx_loc_IsDemoDriveRunning(); }));
    std::vector<SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, LOC_DEMO_START);
    EXPECT_NE(sent[0].result, 0);
    EXPECT_EQ(sent[0].demoState, LOC_DEMO_FAILED) << "the failed start is shown until the end";
    EXPECT_EQ(sent[1].code, LOC_DEMO_END);
    EXPECT_EQ(ctx->displayOptions->demoState, 0);
    EXPECT_EQ(qdx_hmi_GetCurrentScreenId(), QDX_SCREEN_MAIN_MAP);
}

TEST_F(DemoMapProgram, TheDriveHoldsWhileCoveredAndAStopEndsItAtOnce)
{
    ASSERT_EQ(plan(kFrom, kTo), 0);
    installRecordingSend();
    NaviContext* ctx = qdx_hmi_Context();
    ctx->params->demoStepInterval = 1;
    CurrentPosition before = *ctx->position;
    // Another screen is current: after the start and one step the drive waits.
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_MAIN_MAP);
    ASSERT_EQ(qdx_loc_StartDemoDrive(), 0);
    ASSERT_TRUE(pumpUntil([] { return Sent().size() >= 2; }));
    // The result is ignored: the condition cannot become true, and the call just gives the drive
    // 200 ms in which a wrong step could arrive.
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(Sent().size(), 2u) << "no step while the demonstration screen is covered";
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_ROUTE_DEMO);
    // Eight commands are the two from before plus six more, so the drive has really resumed.
    ASSERT_TRUE(pumpUntil([] { return Sent().size() >= 8; }));
    // The screen's stop, on the user-interface thread, while the drive sleeps or sends.
    qdx_loc_StopDemoDrive();
    // The stop came from the thread the drive's sends wait for, which works because a stop also
    // ends a send in progress. The drive must already be over when the call returns.
    EXPECT_FALSE(qdx_loc_IsDemoDriveRunning());
    size_t after = Sent().size();
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(Sent().size(), after) << "nothing is sent after the stop";
    EXPECT_EQ(ctx->position->x, before.x);
    EXPECT_EQ(ctx->position->y, before.y);
    EXPECT_EQ(ctx->displayOptions->demoState, 0);
}

TEST_F(DemoMapProgram, WithRepeatOnTheDriveStartsAgainAfterTheRouteEnd)
{
    ASSERT_EQ(plan(kFrom, kTo), 0);
    installRecordingSend();
    NaviContext* ctx = qdx_hmi_Context();
    ctx->params->demoStepInterval = 1;
    ctx->params->demoLoop = 1;
    // Set on the program's system state, outside this test's own objects, and therefore cleared
    // again at the end.
    qdx_hmi_System()->demoFastest = true;
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_ROUTE_DEMO);
    ASSERT_EQ(qdx_loc_StartDemoDrive(), 0);
    auto startedTwice = [] {
        int starts = 0;
        for (const SentCommand& c : Sent()) starts += c.code == LOC_DEMO_START;
        return starts >= 2;
    };
    ASSERT_TRUE(pumpUntil(startedTwice));
    // With repeat on the drive does not finish by itself, so it has to be stopped.
    qdx_loc_StopDemoDrive();
    std::vector<SentCommand> sent = Sent();
    // Ends up as the index of the last start after the first command; 0 would mean there was no
    // repeat. The check for at least 3 also keeps again - 2 past the opening start: start, step,
    // before-repeat, start is the shortest valid list.
    size_t again = 0;
    for (size_t i = 1; i < sent.size(); i++)
        if (sent[i].code == LOC_DEMO_START) again = i;
    ASSERT_GE(again, 3u);
    EXPECT_EQ(sent[again - 1].code, LOC_DEMO_BEFORE_REPEAT);
    EXPECT_EQ(sent[again - 2].code, LOC_DEMO_STEP);
    EXPECT_EQ(sent[again - 2].result, 1) << "the route end came before the repeat";
    EXPECT_EQ(sent[again].result, 0);
    qdx_hmi_System()->demoFastest = false;
}
