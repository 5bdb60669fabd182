// The table of GPS sources: every source complete and found by its name, the choice from
// the device configuration, and one source at a time (starting one stops the one before,
// the demonstration drive starts only when its worker is installed).
#include "positioning/gps.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(GpsSources, EveryListedSourceIsCompleteAndFoundByItsName)
{
    std::set<std::string> names;
    for (const GpsSourceOps* s : GPS_SOURCES) {
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->name);
        EXPECT_TRUE(s->start && s->stop);
        // A source either has all three worker calls or none (it makes its fixes itself).
        bool any = s->open || s->read || s->close, all = s->open && s->read && s->close;
        EXPECT_EQ(any, all);
        EXPECT_TRUE(names.insert(s->name).second) << "name used twice";
        EXPECT_EQ(qdx_gps_FindSource(s->name), s);
    }
    EXPECT_EQ(qdx_gps_FindSource("nothing"), nullptr);
    EXPECT_EQ(qdx_gps_FindSource(nullptr), nullptr);
}

TEST(GpsSources, TheDeviceConfigurationChoosesOne)
{
    struct Case {
        int32_t emulation, useReceiverThread;
        const GpsSourceOps* want;
    } cases[] = {
        {0, 0, &GPS_SOURCE_SERIAL},
        {1, 0, &GPS_SOURCE_EMULATION},
        {2, 0, &GPS_SOURCE_SERIAL},  // only 1 switches emulation on
        {0, 1, &GPS_SOURCE_RECEIVER},
        {1, 1, &GPS_SOURCE_RECEIVER},  // the receiver thread wins over emulation
    };
    for (const Case& c : cases) {
        GpsDeviceConfig cfg{};
        cfg.emulation = c.emulation;
        cfg.useReceiverThread = c.useReceiverThread;
        EXPECT_EQ(qdx_gps_ChooseSource(&cfg), c.want) << c.emulation << " " << c.useReceiverThread;
    }
    EXPECT_EQ(qdx_gps_ChooseSource(nullptr), &GPS_SOURCE_SERIAL);
}

struct DemoRecorder {
    int starts = 0, stops = 0;
};

TEST(GpsSources, OneSourceAtATimeDemonstrationOrReplay)
{
    GpsTestReset();
    GpsPortRecord port{};
    qdx_gps_BindPortRecord(&port);
    DemoRecorder rec;
    GpsDemoDriveOps demo{
        [](void* u) { return ++static_cast<DemoRecorder*>(u)->starts, true; },
        [](void* u) { ++static_cast<DemoRecorder*>(u)->stops; },
        &rec,
    };
    qdx_gps_SetDemoDrive(&demo);
    ASSERT_TRUE(qdx_gps_StartSource(&GPS_SOURCE_DEMONSTRATION, &g_sink.fix, &g_sink.status));
    EXPECT_EQ(rec.starts, 1);
    EXPECT_EQ(qdx_gps_GetActiveSource(), &GPS_SOURCE_DEMONSTRATION);

    // The replay receiver replaces the demonstration drive.
    ASSERT_TRUE(qdx_gps_StartSource(&GPS_SOURCE_STREAM, &g_sink.fix, &g_sink.status));
    EXPECT_EQ(rec.stops, 1);
    EXPECT_EQ(qdx_gps_GetActiveSource(), &GPS_SOURCE_STREAM);
    EXPECT_TRUE(qdx_gps_IsReceiverThreadRunning());
    qdx_gps_StopSource();
    EXPECT_FALSE(qdx_gps_IsReceiverThreadRunning());
    EXPECT_EQ(qdx_gps_GetActiveSource(), nullptr);
    qdx_gps_StopSource();  // nothing runs: harmless
    EXPECT_EQ(rec.stops, 1);

    // Without a demonstration drive installed the demonstration does not start, and the
    // source that ran before it is stopped all the same.
    ASSERT_TRUE(qdx_gps_StartSource(&GPS_SOURCE_STREAM, &g_sink.fix, &g_sink.status));
    qdx_gps_SetDemoDrive(nullptr);
    EXPECT_FALSE(qdx_gps_StartSource(&GPS_SOURCE_DEMONSTRATION, &g_sink.fix, &g_sink.status));
    EXPECT_FALSE(qdx_gps_IsReceiverThreadRunning());
    EXPECT_EQ(qdx_gps_GetActiveSource(), nullptr);
    qdx_gps_BindPortRecord(nullptr);
}

// The drawing port's names for the worker: the flag picks the demonstration drive or the
// replay receiver, the stop ends only the receiver, the kill only what its flag names.
TEST(GpsSources, TheReceiverThreadCallsOfTheDrawingPortStartAndStopTheirOwnWorker)
{
    GpsTestReset();
    GpsPortRecord port{};
    qdx_gps_BindPortRecord(&port);
    DemoRecorder rec;
    GpsDemoDriveOps demo{
        [](void* u) { return ++static_cast<DemoRecorder*>(u)->starts, true; },
        [](void* u) { ++static_cast<DemoRecorder*>(u)->stops; },
        &rec,
    };
    qdx_gps_SetDemoDrive(&demo);

    ASSERT_TRUE(qdx_gfx_StartDemoOrReceiverThread(&g_sink.fix, &g_sink.status, 1));
    EXPECT_EQ(qdx_gps_GetActiveSource(), &GPS_SOURCE_DEMONSTRATION);
    qdx_gfx_StopReceiverThread();  // not the demonstration's stop
    EXPECT_EQ(rec.stops, 0);
    qdx_gfx_KillReceiverThread(1);
    EXPECT_EQ(rec.stops, 1);
    EXPECT_EQ(qdx_gps_GetActiveSource(), nullptr);

    ASSERT_TRUE(qdx_gfx_StartDemoOrReceiverThread(&g_sink.fix, &g_sink.status, 0));
    EXPECT_EQ(qdx_gps_GetActiveSource(), &GPS_SOURCE_STREAM);
    EXPECT_TRUE(qdx_gps_IsReceiverThreadRunning());
    qdx_gfx_KillReceiverThread(1);  // names the demonstration: the receiver runs on
    EXPECT_TRUE(qdx_gps_IsReceiverThreadRunning());
    qdx_gfx_StopReceiverThread();
    EXPECT_FALSE(qdx_gps_IsReceiverThreadRunning());

    ASSERT_TRUE(qdx_gfx_StartReceiverThread(&g_sink.fix, &g_sink.status));
    EXPECT_EQ(qdx_gps_GetActiveSource(), &GPS_SOURCE_RECEIVER);
    qdx_gfx_KillReceiverThread(0);
    EXPECT_FALSE(qdx_gps_IsReceiverThreadRunning());
    EXPECT_EQ(qdx_gps_GetActiveSource(), nullptr);
    qdx_gps_SetDemoDrive(nullptr);
    qdx_gps_BindPortRecord(nullptr);
}

}  // namespace
