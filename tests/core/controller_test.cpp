// The application controller on a started program: the GPS fix handler (first fix,
// plausibility box, matching and guidance, re-planning at most once in 5000 ms and its prompts), a fix sent
// from a reader thread through the window, worker commands, the application timer and
// storage-card changes.
#include <atomic>
#include <thread>

#include "core/hmi_context.h"
#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "positioning/loc_internal.h"
#include "routing/rp.h"
#include "tests/core/startup_fixture.h"
#include "tests/guidance/voice_fixture.h"

namespace {


struct Controller : startuptest::Program {
    void SetUp() override
    {
        startuptest::Program::SetUp();
        qdx_hmi_UseScreenTable(startuptest::MapScreenTable());
        ASSERT_EQ(start(), 0) << output;
        qdx_hmi_SetCurrentScreenId(QDX_SCREEN_MAIN_MAP);
        qdx_hmi_Context()->params->gpsState = 0;
        frametest::log().clear();
    }
    // A valid fix at (x, y) in the fix record, handed to the handler as WM_COMMAND 777 does.
    void fix(int32_t x, int32_t y)
    {
        GpsFix* f = qdx_hmi_Fix();
        f->x = x;
        f->y = y;
        f->flags = 1;
        f->satellites = 6;
        f->speed = 60000;
        qdx_hmi_MainWndProc(nullptr, WM_COMMAND, QDX_HMI_GPS_FIX_COMMAND, 0);
    }
    static constexpr int32_t IN_X = 410000000, IN_Y = 81000000;  // inside the box
};

TEST_F(Controller, FirstFixOnlyRedrawsThenFixesInsideTheBoxAreMatchedAndGuided)
{
    uint32_t matched = qdx_loc_MatchCount(), guided = qdx_gd_UpdateCount();
    fix(IN_X, IN_Y);
    EXPECT_EQ(qdx_loc_MatchCount(), matched) << "the first fix only redraws";
    EXPECT_EQ(frametest::only("draw").size(), 1u);

    struct Case {
        int32_t x, y;
        bool matched;
    };
    // Without a map the designed box holds, edges included.
    const Case cases[] = {
        {216000000, IN_Y, true},  {561600000, IN_Y, true},  {215999999, IN_Y, false}, {561600001, IN_Y, false},
        {IN_X, 4800000, true},    {IN_X, 235200000, true},  {IN_X, 4799999, false},   {IN_X, 235200001, false},
        {26000000, 157000000, false},  // a fix in Europe lies outside the box
    };
    NaviContext* ctx = qdx_hmi_Context();
    MapDataStore* store = ctx->mapDataStore;
    ctx->mapDataStore = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        matched = qdx_loc_MatchCount();
        guided = qdx_gd_UpdateCount();
        fix(c.x, c.y);
        EXPECT_EQ(qdx_loc_MatchCount() - matched, c.matched ? 1u : 0u);
        EXPECT_EQ(qdx_gd_UpdateCount() - guided, c.matched ? 1u : 0u);
        // The fix reached matching (which may refuse to publish a jump across the box).
        if (c.matched) {
            EXPECT_EQ(qdx_loc_State()->lastFix.x, c.x);
        }
        EXPECT_NE(qdx_hmi_System()->speeds.samples[4], -1) << "a fix with a position is a speed sample";
    }
    // With the map the box is where its roads are (here from Monaco to Beijing, from the
    // grid at 22.49 N northward).
    ctx->mapDataStore = store;
    const Case onMap[] = {
        {IN_X, IN_Y, true},
        {561600000, IN_Y, false},  // on the designed box's edge, east of the map's roads
        {IN_X, 4800000, false},
    };
    for (const Case& c : onMap) {
        SCOPED_TRACE("with the map: " + std::to_string(c.x) + "," + std::to_string(c.y));
        matched = qdx_loc_MatchCount();
        fix(c.x, c.y);
        EXPECT_EQ(qdx_loc_MatchCount() - matched, c.matched ? 1u : 0u);
    }
    // A fix without a fix mode is not handled: nothing is matched and the speed sample is -1.
    matched = qdx_loc_MatchCount();
    qdx_hmi_Fix()->flags = 0;
    qdx_hmi_MainWndProc(nullptr, WM_COMMAND, QDX_HMI_GPS_FIX_COMMAND, 0);
    EXPECT_EQ(qdx_loc_MatchCount(), matched);
    EXPECT_EQ(qdx_hmi_System()->speeds.samples[4], -1);
}

int32_t hostRefuses = 0;
int32_t hostConvert(int32_t mode, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t* o1, int32_t* o2)
{
    (void)mode;
    if (hostRefuses) return -1;
    *o1 = 419500000;
    *o2 = 83000000;
    return 0;
}

TEST_F(Controller, FixesPassTheHostsPositionConversionBeforeTheBox)
{
    qdx_hmi_SystemShutdown();
    qdx_hmi_State()->hostCallback = hostConvert;
    ASSERT_EQ(start(), 0) << output;
    qdx_hmi_State()->hostCallback = nullptr;
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_MAIN_MAP);
    qdx_hmi_Context()->params->gpsState = 0;
    fix(26728560, 157458240);  // the first fix
    hostRefuses = 0;
    fix(26728560, 157458240);  // Monaco: outside the box until the host converts it
    EXPECT_EQ(qdx_hmi_Context()->position->x, (int32_t)(419500000 * 0.9765625 + 333700.0));
    EXPECT_EQ(qdx_hmi_Context()->position->y, (int32_t)(83000000 * 0.9765625 + 237300.0));
    EXPECT_EQ(qdx_hmi_System()->receivedX, 26728560) << "the received position is kept";
    uint32_t matched = qdx_loc_MatchCount();
    hostRefuses = 1;
    fix(IN_X, IN_Y);
    EXPECT_EQ(qdx_loc_MatchCount(), matched) << "a refused conversion is not matched";
}

TEST_F(Controller, OffRouteFixesReplanAtMostOnceIn5000msAndEveryFourthIsTheFullVariant)
{
    RouteRequest r{};
    r.start = RoutePlacePoint{IN_X, IN_Y};
    r.targetCount = 1;
    r.targets[0] = RoutePlacePoint{IN_X + 100000, IN_Y + 100000};
    ASSERT_EQ(qdx_rp_PlanRoute(&r), 0);
    fix(IN_X, IN_Y);  // the first fix
    // Fixes 300 units and one second apart, the first of them starting the matching.
    int32_t x = IN_X, t = 120000;
    auto next = [&] {
        x += 300;
        GpsFix* f = qdx_hmi_Fix();
        f->time = ++t;
        fix(x, IN_Y);
    };
    next();
    // Matching follows a link off the route for a while; the link is not in the test map,
    // so every step keeps it, and each accepted fix publishes the uncertain-road bit.
    MatchState* m = qdx_loc_State();
    auto offRoute = [&] {
        m->state = MATCH_ON_LINK;
        m->relation = ROUTE_REL_OFF;
        m->commitsWithoutJunction = 3;
        m->goodFixCount = 5;
        m->current = LinkSlot{1, 0, 0, 1};
        m->offRouteDistance = 3000;
        m->roadClass = 2;
    };
    CurrentPosition* p = qdx_hmi_Context()->position;
    uint32_t plans = qdx_rp_PlanCount();
    offRoute();
    next();
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 1u);
    qdx_plat_ClockAdvance(5000);
    offRoute();
    next();
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 1u) << "5000 ms after the last attempt is not enough";
    qdx_plat_ClockAdvance(1);
    offRoute();
    next();
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 2u);
    EXPECT_EQ(qdx_hmi_Context()->params->start.x, x) << "the start becomes the received position";

    // On the route (relation 1) or close to it: no re-plan.
    qdx_plat_ClockAdvance(6000);
    offRoute();
    m->relation = ROUTE_REL_ON;
    next();
    EXPECT_EQ(qdx_loc_RouteRelation(p), 1);
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 2u);

    HmiSystem* s = qdx_hmi_System();
    s->rerouteCounter = 0;
    for (int i = 1; i <= 5; ++i) {
        qdx_hmi_Reroute();
        EXPECT_EQ(s->rerouteCounter, i == 4 ? 0 : i == 5 ? 1 : i) << "re-plan " << i;
    }
}

// What a driver hears of the prompts played: each one until the next one starts (the next
// prompt cuts it), as the tone samples heard in order.
struct Heard {
    std::vector<int16_t> samples;
    std::vector<uint32_t> ends;  // the tick at which each played prompt's sound ends
    static void played(const uint8_t* image, uint32_t length, int32_t, int32_t, void* user)
    {
        auto* h = static_cast<Heard*>(user);
        uint32_t now = qdx_plat_GetTickCount();
        uint32_t data = length > WAV_HEADER_BYTES ? qdx_core_GetLeU32(image + WAV_DATA_SIZE) : 0;
        uint32_t rate = qdx_core_GetLeU32(image + WAV_SAMPLE_RATE);
        // The prompt before is cut at this start: only what it played until now is kept.
        if (!h->ends.empty() && h->ends.back() > now) {
            size_t cut = (h->ends.back() - now) * (size_t)h->lastRate / 1000;
            h->samples.resize(h->samples.size() - std::min(cut, h->samples.size() - h->lastStart));
        }
        h->lastStart = h->samples.size();
        h->lastRate = rate;
        for (uint32_t i = 0; i + 1 < data; i += 2) h->samples.push_back(qdx_core_GetLeS16(image + WAV_HEADER_BYTES + i));
        h->ends.push_back(now + (uint32_t)((uint64_t)data * 500 / (rate ? rate : 1)));
    }
    size_t lastStart = 0;
    uint32_t lastRate = 16000;
};

TEST_F(Controller, OffRouteNoticeAndTheReplannedPromptAreBothHeardInOrder)
{
    // Tones for the off-route notice (0.5 s) and the re-planned prompt (0.25 s).
    const std::vector<uint8_t> notice = voicetest::ToneImage(8000, 440), replanned = voicetest::ToneImage(4000, 880);
    std::vector<int16_t> both;
    for (const auto* img : {&notice, &replanned})
        for (size_t i = WAV_HEADER_BYTES; i + 1 < img->size(); i += 2) both.push_back(qdx_core_GetLeS16(img->data() + i));
    const std::vector<int16_t> onlyReplanned(both.begin() + 8000, both.end());
    qdx_hmi_SystemShutdown();
    voicetest::WriteBytes((program / "VOICEWAVE.VPK").string(),
                          voicetest::MakePack(VPK_VOICE_MANDARIN, {{181, 1, notice, u""}, {2, 1, replanned, u""}}));
    std::vector<int16_t> pcm1(VC_PROMPT_BUFFER_BYTES / 2), pcm2(VC_PROMPT_BUFFER_BYTES / 2);
    qdx_hmi_State()->pcmBuffer1 = pcm1.data();
    qdx_hmi_State()->pcmBuffer2 = pcm2.data();
    qdx_hmi_State()->pcmBufferBytes = VC_PROMPT_BUFFER_BYTES;
    struct Release {
        bool& started;
        ~Release()
        {
            qdx_vc_SetPlayHook(nullptr, nullptr);
            qdx_hmi_SystemShutdown();  // the voice holds the buffers until then
            qdx_hmi_State()->pcmBuffer1 = qdx_hmi_State()->pcmBuffer2 = nullptr;
            qdx_hmi_State()->pcmBufferBytes = 0;
            started = false;
        }
    } release{started};
    ASSERT_EQ(start(), 0) << output;
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_MAIN_MAP);
    NaviContext* ctx = qdx_hmi_Context();
    ctx->params->gpsState = 0;
    ctx->params->muted = 0;
    HmiMapScreenServices hooks{};
    hooks.playPromptTwo = [] {
        VoiceValue v = qdx_vc_GetPromptText(2);
        qdx_vc_SpeakPrompt(1, &v);
    };
    qdx_hmi_SetMapScreenServices(&hooks);
    Heard heard;
    qdx_vc_SetPlayHook(Heard::played, &heard);

    RouteRequest& r = *ctx->routeRequest;  // the request a re-plan starts from
    r = RouteRequest{};
    r.start = RoutePlacePoint{IN_X, IN_Y};
    r.targetCount = 1;
    r.targets[0] = RoutePlacePoint{IN_X + 100000, IN_Y + 100000};
    ASSERT_EQ(qdx_rp_PlanRoute(&r), 0);
    int32_t x = IN_X, t = 120000;
    auto next = [&] {
        x += 300;
        qdx_hmi_Fix()->time = ++t;
        fix(x, IN_Y);
    };
    fix(IN_X, IN_Y);
    next();
    MatchState* m = qdx_loc_State();
    auto leaveRoute = [&] {
        qdx_plat_ClockAdvance(6000);
        m->state = MATCH_ON_LINK;
        m->relation = ROUTE_REL_OFF;
        m->commitsWithoutJunction = 3;
        m->goodFixCount = 5;
        m->current = LinkSlot{1, 0, 0, 1};
        m->offRouteDistance = 3000;
        m->roadClass = 2;
        next();
    };
    struct Case {
        const char* what;
        int32_t announce;
        const std::vector<int16_t>& expected;
    };
    const Case cases[] = {
        {"notice on: the notice, then the re-planned prompt", 1, both},
        {"notice off: the re-planned prompt alone", 0, onlyReplanned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qdx_hmi_DeviceConfig()->rerouteAnnounce = c.announce;
        heard = Heard{};
        uint32_t plans = qdx_rp_PlanCount();
        leaveRoute();
        ASSERT_EQ(qdx_rp_PlanCount() - plans, 1u);
        EXPECT_TRUE(heard.samples == c.expected) << heard.samples.size() << " samples heard of " << c.expected.size();
    }
}

TEST_F(Controller, FixFromAReaderThreadRunsTheHandlerOnceWithinTheSendTimeOut)
{
    QdxWindow* w = qdx_plat_CreateWindow("QdxNaviTest", "fix", 0, 0, 8, 8);
    if (!w) {
        ASSERT_EQ(qdx_plat_RegisterClass("QdxNaviTest", qdx_hmi_MainWndProc), 0);
        w = qdx_plat_CreateWindow("QdxNaviTest", "fix", 0, 0, 8, 8);
    }
    ASSERT_NE(w, nullptr);
    qdx_hmi_State()->mainWindow = w;
    fix(IN_X, IN_Y);  // the first fix only redraws
    uint32_t handled = qdx_hmi_System()->fixesHandled, matched = qdx_loc_MatchCount();
    uint32_t t0 = qdx_plat_GetTickCount();
    std::atomic<int> ok{-1};
    std::thread reader([&] { ok = qdx_hmi_SendGpsFixToUi(); });
    QdxMsg m;
    while (ok.load() < 0)
        if (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
    reader.join();
    EXPECT_EQ(ok.load(), 1);
    EXPECT_EQ(qdx_hmi_System()->fixesHandled - handled, 1u);
    EXPECT_EQ(qdx_loc_MatchCount() - matched, 1u);
    EXPECT_LT(qdx_plat_GetTickCount() - t0, (uint32_t)QDX_HMI_GPS_SEND_TIMEOUT_MS);
    qdx_hmi_State()->mainWindow = nullptr;
    qdx_plat_DestroyWindow(w);
}

TEST_F(Controller, WorkerCommandRunsOnlyWhenSentFromThisProcess)
{
    // Its record lives on the waiting sender's stack; a posted command could point anywhere.
    QdxWindow* w = qdx_plat_CreateWindow("QdxNaviTest", "worker", 0, 0, 8, 8);
    if (!w) {
        ASSERT_EQ(qdx_plat_RegisterClass("QdxNaviTest", qdx_hmi_MainWndProc), 0);
        w = qdx_plat_CreateWindow("QdxNaviTest", "worker", 0, 0, 8, 8);
    }
    ASSERT_NE(w, nullptr);
    qdx_hmi_State()->mainWindow = w;
    WorkerCommandRecord rec{0, 0, 0, 77};
    ASSERT_TRUE(qdx_plat_PostMessage(w, QDX_HMI_WORKER_COMMAND, 4030, (intptr_t)&rec));
    QdxMsg m;
    while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
    EXPECT_EQ(rec.result, 77) << "a posted worker command is dropped";
    std::atomic<bool> done{false};
    std::thread worker([&] {
        qdx_hmi_SendWorkerCommand(4030, &rec);
        done = true;
    });
    while (!done.load())
        if (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
    worker.join();
    EXPECT_EQ(rec.result, 0) << "sent by a worker thread, it runs";
    qdx_hmi_State()->mainWindow = nullptr;
    qdx_plat_DestroyWindow(w);
}

TEST_F(Controller, WorkerCommandsNeedTheirRecordAndARunningDemonstration)
{
    WorkerCommandRecord rec{0, 0, 0, 77};
    EXPECT_EQ(qdx_hmi_SendWorkerCommand(2025, &rec), 0);  // no window: nothing is sent
    qdx_hmi_OnWorkerCommand(2025, (intptr_t)&rec);
    EXPECT_EQ(rec.result, 77) << "no demonstration runs: nothing changes";
    qdx_hmi_Context()->displayOptions->demoState = 2;
    qdx_hmi_OnWorkerCommand(2025, 0);  // without its record: nothing
    qdx_hmi_OnWorkerCommand(2025, (intptr_t)&rec);
    EXPECT_EQ(rec.result, qdx_gd_StartSimulation());
    EXPECT_EQ(qdx_rp_Route()->present, 1);
    rec.result = 5;
    qdx_hmi_OnWorkerCommand(2026, (intptr_t)&rec);
    EXPECT_EQ(rec.result, 1) << "a step's result goes back in the record (1: the route's end)";
    qdx_hmi_Context()->params->demoSavedX = 410123456;
    rec.result = 5;
    qdx_hmi_OnWorkerCommand(4030, (intptr_t)&rec);
    EXPECT_EQ(rec.result, 0);
    EXPECT_EQ(qdx_hmi_Context()->startX, 410123456) << "the position saved at the demonstration's start";
    frametest::log().clear();
    qdx_hmi_OnWorkerCommand(2028, 0);
    EXPECT_EQ(frametest::only("draw").size(), 1u) << "the port search's status redraws";
    qdx_hmi_OnWorkerCommand(4025, 0);
    EXPECT_EQ(qdx_hmi_Context()->displayOptions->demoState, 0);
    EXPECT_EQ(qdx_hmi_Context()->params->gpsState, 1);
    EXPECT_EQ(frametest::current(), QDX_SCREEN_MAIN_MAP);
}

TEST_F(Controller, WhileTheCardIsAwayOnlyItsReturnAndTheCloseGetThrough)
{
    HmiState* st = qdx_hmi_State();
    st->cardRemovalCount = 1;
    frametest::log().clear();
    qdx_hmi_MainWndProc(nullptr, WM_KEYDOWN, 13, 0);
    fix(IN_X, IN_Y);
    EXPECT_TRUE(frametest::log().empty()) << "keys and fixes are ignored";
    qdx_hmi_MainWndProc(nullptr, WM_DEVICECHANGE, QDX_DBT_DEVICEARRIVAL, 0);
    EXPECT_EQ(st->cardRemovalCount, 0) << "the card's return gets through";
    qdx_hmi_MainWndProc(nullptr, WM_KEYDOWN, 13, 0);
    EXPECT_EQ(frametest::only("input").size(), 1u);

    // A removal with the mode set to ignore (units digit 0) changes nothing.
    qdx_hmi_DeviceConfig()->cardRemovalMode = 10;
    qdx_hmi_MainWndProc(nullptr, WM_DEVICECHANGE, QDX_DBT_DEVICEREMOVECOMPLETE, 0);
    EXPECT_EQ(st->cardRemovalCount, 0);
    // Mode 31 waits and goes on when the map file is there again, with the files opened
    // before the removal closed.
    qdx_hmi_DeviceConfig()->cardRemovalMode = 31;
    QdxFile* open = qdx_plat_FileOpen("\\opened-before.bin", QDX_FILE_WRITE | QDX_FILE_CREATE);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(qdx_hmi_TrackOpenFile(open), 0);
    uint32_t t0 = qdx_plat_GetTickCount();
    qdx_hmi_MainWndProc(nullptr, WM_DEVICECHANGE, QDX_DBT_DEVICEREMOVECOMPLETE, 0);
    EXPECT_EQ(qdx_plat_GetTickCount() - t0, 4000u);
    EXPECT_EQ(st->cardRemovalCount, 0);
    for (QdxFile* f : st->openFiles) EXPECT_NE(f, open) << "a handle from before the removal is closed";

    // The close is let through while the card is away: the program can always end.
    st->cardRemovalCount = 1;
    qdx_hmi_MainWndProc(nullptr, WM_CLOSE, 0, 0);
    started = false;
    EXPECT_EQ(qdx_hmi_System()->shutdownSteps.size(), 10u);
    st->cardRemovalCount = 0;
}

TEST_F(Controller, CardRemovalThatEndsTheProgramSavesTheSettingsFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qdx_hmi_Context()->params->volume = 42;  // changed, not yet saved
    EXPECT_EXIT(
        {
            qdx_hmi_MainWndProc(nullptr, WM_DEVICECHANGE, QDX_DBT_DEVICEREMOVECOMPLETE, 0);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "存储卡被弹出,导航系统将关闭。");
    std::vector<uint8_t> file(NAVI_PARAMS_HEADER_SIZE + NAVI_PARAM_RECORD_SIZE);
    FILE* f = std::fopen((program / "NaviParams.tlf").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(file.data(), 1, file.size(), f), file.size());
    std::fclose(f);
    NaviParamRecord r{};
    qdx_hmi_DecodeParamRecord(file.data() + NAVI_PARAMS_RECORD_OFFSET, &r);
    EXPECT_EQ(r.volume, 42);
}

TEST_F(Controller, ApplicationTimerSwitchesDayAndNightOnce)
{
    NaviParamRecord* p = qdx_hmi_Context()->params;
    p->dayNightAuto = 1;
    p->dayStartHour = 7;
    p->dayStartMinute = 0;
    p->dayEndHour = 19;
    p->dayEndMinute = 0;
    p->colorScheme = 0;
    qdx_hmi_Fix()->time = 150000;  // 23:00 local: night
    frametest::log().clear();
    qdx_hmi_MainWndProc(nullptr, WM_TIMER, QDX_APP_TIMER_ID, 0);
    EXPECT_EQ(p->colorScheme, 1);
    EXPECT_EQ(frametest::only("draw").size(), 1u);
    qdx_hmi_MainWndProc(nullptr, WM_TIMER, QDX_APP_TIMER_ID, 0);
    EXPECT_EQ(frametest::only("draw").size(), 1u) << "no second switch";
}

// The recorded track on a started program: points at least 50 m apart, a stored
// recording restarts, 1000 points store the recording and start a new one.
std::vector<std::u16string>& storedNames()
{
    static std::vector<std::u16string> names;
    return names;
}

TEST_F(Controller, TrackRecordingKeepsPointsFiftyMetresApartAndStoresAFullRecording)
{
    storedNames().clear();
    HmiMapScreenServices hooks{};
    hooks.trackStoreRecorded = [](const char16_t* name) { storedNames().push_back(name ? name : u""); };
    qdx_hmi_SetMapScreenServices(&hooks);
    ASSERT_NE(qdx_hmi_System()->tracks, nullptr);
    TrackRecord& r = qdx_hmi_System()->tracks->recording;
    r.followed = 1;
    CurrentPosition* p = qdx_hmi_Context()->position;
    auto at = [&](int32_t x, int32_t y) {
        p->x = x;
        p->y = y;
        qdx_hmi_TrackAddPoint();
    };
    at(IN_X, IN_Y);
    EXPECT_EQ(r.pointCount, 1);
    at(IN_X + 500, IN_Y);  // 500 units: about 4 m
    EXPECT_EQ(r.pointCount, 1) << "closer than 50 m";
    at(IN_X + 36000, IN_Y);  // about 300 m
    EXPECT_EQ(r.pointCount, 2);
    qdx_hmi_Context()->params->gpsState = 1;
    at(IN_X + 72000, IN_Y);
    EXPECT_EQ(r.pointCount, 2) << "no point without a valid fix";
    qdx_hmi_Context()->params->gpsState = 0;
    r.pointCount = TRACK_POINT_CAPACITY;
    at(IN_X + 108000, IN_Y);
    ASSERT_EQ(storedNames().size(), 1u) << "a full recording is stored";
    EXPECT_EQ(r.pointCount, 1) << "and a new one starts at the position";
    EXPECT_EQ(r.points[0].x, IN_X + 108000);
    // Switched off with more than one point: stored under the generated name, then cleared.
    at(IN_X + 144000, IN_Y);
    r.followed = 0;
    at(IN_X + 180000, IN_Y);
    ASSERT_EQ(storedNames().size(), 2u);
    EXPECT_EQ(storedNames()[1], std::u16string(qdx_hmi_TrackTimeStamp()));
    EXPECT_EQ(r.pointCount, 0);
}

TEST_F(Controller, OverSpeedAlertNeedsAPlausibleHistoryAboveTheLimit)
{
    HmiMapScreenServices hooks{};
    hooks.roadClassSpeedLimit = [](int32_t* kmh, int32_t* on) {
        *kmh = 60;
        *on = 1;
    };
    qdx_hmi_SetMapScreenServices(&hooks);
    qdx_hmi_Context()->params->muted = 0;
    GpsFix* f = qdx_hmi_Fix();
    f->flags = 1;
    f->satellites = 6;
    auto drive = [&](double kmh) {
        f->speed = (int32_t)(kmh / 0.000514444);
        qdx_plat_ClockAdvance(1000);
        qdx_hmi_CheckOverSpeed();
    };
    uint32_t spoken = qdx_vc_SpokenCount();
    for (int i = 0; i < 5; ++i) drive(i == 2 ? 20 : 70);  // one sample of 20: implausible
    EXPECT_EQ(qdx_vc_SpokenCount(), spoken);
    for (int i = 0; i < 3; ++i) drive(70);  // five plausible samples above 1.03 x 60
    EXPECT_EQ(qdx_vc_SpokenCount() - spoken, 1u);
    EXPECT_EQ(qdx_vc_LastPrompt(), 162);
    drive(100);
    EXPECT_EQ(qdx_vc_SpokenCount() - spoken, 1u) << "no second alert within 60 s";
    qdx_plat_ClockAdvance(60000);
    // After a gap of more than 3000 ms the history is broken for the next five fixes.
    for (int i = 0; i < 4; ++i) drive(100);
    EXPECT_EQ(qdx_vc_SpokenCount() - spoken, 1u);
    for (int i = 0; i < 2; ++i) drive(100);
    EXPECT_EQ(qdx_vc_SpokenCount() - spoken, 2u);
    EXPECT_EQ(qdx_vc_LastPrompt(), 163) << "1.5 times the limit";
}

}  // namespace
