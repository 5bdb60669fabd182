// The driven clock and the waits that measure their time-outs on it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/qdx_plat.h"
#include "tests/platform/driven_wait.h"

namespace {

// Cases built on the fixture run on a driven clock that starts at tick 1000 and is handed back to
// the real one afterwards, so long time-outs cost little real time. Timed waits go through
// qdx_test_DriveWait, which runs the wait on a worker thread while the test thread moves the
// clock. Waits with a zero time-out are called directly, as no time has to pass for them. The
// closing case does without the fixture and checks a real sleep.
struct DrivenClock : ::testing::Test {
    void SetUp() override { qdx_plat_ClockUseDriven(1000); }
    void TearDown() override { qdx_plat_ClockUseReal(); }
};

TEST_F(DrivenClock, StandsStillUntilMovedAndSleepsSpendDrivenTime)
{
    EXPECT_EQ(qdx_plat_GetTickCount(), 1000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(qdx_plat_GetTickCount(), 1000u);
    qdx_plat_ClockAdvance(250);
    EXPECT_EQ(qdx_plat_GetTickCount(), 1250u);
    // No other thread moves the clock here, so the sleep itself has to add its 200 to 1250.
    qdx_plat_Sleep(200);
    EXPECT_EQ(qdx_plat_GetTickCount(), 1450u);
    qdx_plat_ClockAdvanceTo(1400);  // behind: the clock never goes back
    EXPECT_EQ(qdx_plat_GetTickCount(), 1450u);
    qdx_plat_ClockAdvanceTo(2000);
    EXPECT_EQ(qdx_plat_GetTickCount(), 2000u);
}

TEST_F(DrivenClock, TickWrapsLikeA32BitCounter)
{
    // Starts again 0x100 ticks short of the wrap, so advancing by 0x200 ends at 0x100.
    qdx_plat_ClockUseDriven(0xFFFFFF00u);
    qdx_plat_ClockAdvance(0x200);
    EXPECT_EQ(qdx_plat_GetTickCount(), 0x100u);
    qdx_plat_ClockAdvanceTo(0x180);  // ahead across the wrap still counts as ahead
    EXPECT_EQ(qdx_plat_GetTickCount(), 0x180u);
}

TEST_F(DrivenClock, LocalTimeFollowsTheDrivenTicks)
{
    // The weekday goes in as 0 although 31 December 2026 is a Thursday, so the 5 expected below
    // must come from the date.
    QdxLocalTime set{2026, 12, 0, 31, 23, 59, 59, 500, };
    qdx_plat_ClockSetLocalTime(&set);
    qdx_plat_ClockAdvance(700);  // crosses midnight into the new year
    QdxLocalTime t;
    qdx_plat_GetLocalTime(&t);
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    // 500 + 700 gives 1200 ms: one second carries over midnight and 200 remain.
    EXPECT_EQ(t.milliseconds, 200);
    EXPECT_EQ(t.dayOfWeek, 5);  // 2027-01-01 is a Friday
}

TEST_F(DrivenClock, EventWaitEndsOnlyWhenTheDrivenTimeOutHasPassed)
{
    QdxEvent* e = qdx_plat_EventCreate(false, false);
    uint32_t rc = 0;
    // The helper joins its worker before returning, so rc can be read without a lock.
    DrivenWaitResult r = qdx_test_DriveWait(1000, [&] { rc = qdx_plat_EventWait(e, 1000); });
    EXPECT_EQ(rc, QDX_WAIT_TIMEOUT);
    EXPECT_FALSE(r.endedEarly);
    EXPECT_GE(r.waited, 1000u);
    // After a late start the helper moves the clock on in steps of 10, and then only the lower
    // bound holds.
    if (r.exact) {
        EXPECT_EQ(r.waited, 1000u);
    }
    qdx_plat_EventDestroy(e);
}

TEST_F(DrivenClock, AutoResetEventReleasesOneWaitManualResetStaysSet)
{
    QdxEvent* autoEv = qdx_plat_EventCreate(false, true);
    EXPECT_EQ(qdx_plat_EventWait(autoEv, 0), QDX_WAIT_OBJECT_0);
    EXPECT_EQ(qdx_plat_EventWait(autoEv, 0), QDX_WAIT_TIMEOUT);
    QdxEvent* manual = qdx_plat_EventCreate(true, false);
    qdx_plat_EventSet(manual);
    EXPECT_EQ(qdx_plat_EventWait(manual, 0), QDX_WAIT_OBJECT_0);
    EXPECT_EQ(qdx_plat_EventWait(manual, 0), QDX_WAIT_OBJECT_0);
    qdx_plat_EventReset(manual);
    EXPECT_EQ(qdx_plat_EventWait(manual, 0), QDX_WAIT_TIMEOUT);
    EXPECT_EQ(qdx_plat_EventWait(nullptr, 0), QDX_WAIT_FAILED);
    qdx_plat_EventDestroy(autoEv);
    qdx_plat_EventDestroy(manual);
}

TEST_F(DrivenClock, MutexIsReentrantForItsOwnerAndTimesOutForOthers)
{
    QdxMutex* m = qdx_plat_MutexCreate();
    ASSERT_EQ(qdx_plat_MutexLock(m, 0), QDX_WAIT_OBJECT_0);
    ASSERT_EQ(qdx_plat_MutexLock(m, 0), QDX_WAIT_OBJECT_0);
    uint32_t other = 1;
    // Tried on the helper's worker thread, because the owning thread would simply get the lock
    // again.
    DrivenWaitResult r = qdx_test_DriveWait(500, [&] { other = qdx_plat_MutexLock(m, 500); });
    EXPECT_EQ(other, QDX_WAIT_TIMEOUT);
    EXPECT_FALSE(r.endedEarly);
    EXPECT_GE(r.waited, 500u);
    // One unlock for each of the two locks above; with one missing, t2 could not take the mutex.
    qdx_plat_MutexUnlock(m);
    qdx_plat_MutexUnlock(m);
    std::thread t2([&] {
        other = qdx_plat_MutexLock(m, 0);
        qdx_plat_MutexUnlock(m);
    });
    t2.join();
    EXPECT_EQ(other, QDX_WAIT_OBJECT_0);
    qdx_plat_MutexDestroy(m);
}

uint32_t workerBody(void* arg)
{
    auto* stop = static_cast<QdxEvent*>(arg);
    return qdx_plat_EventWait(stop, QDX_INFINITE) == QDX_WAIT_OBJECT_0 ? 7 : 8;
}

TEST_F(DrivenClock, ThreadJoinWaitsForTheWorkerOrItsTimeOut)
{
    QdxEvent* stop = qdx_plat_EventCreate(true, false);
    QdxThread* t = qdx_plat_ThreadCreate(workerBody, stop);
    ASSERT_NE(t, nullptr);
    uint32_t join = 0;
    DrivenWaitResult r = qdx_test_DriveWait(300, [&] { join = qdx_plat_ThreadJoin(t, 300, nullptr); });
    EXPECT_EQ(join, QDX_WAIT_TIMEOUT);
    EXPECT_FALSE(r.endedEarly);
    EXPECT_GE(r.waited, 300u);
    EXPECT_TRUE(qdx_plat_ThreadIsRunning(t));
    // Must come before the infinite join, since the worker's own wait has no time-out.
    qdx_plat_EventSet(stop);
    uint32_t code = 0;
    EXPECT_EQ(qdx_plat_ThreadJoin(t, QDX_INFINITE, &code), QDX_WAIT_OBJECT_0);
    EXPECT_EQ(code, 7u);
    EXPECT_FALSE(qdx_plat_ThreadIsRunning(t));
    qdx_plat_ThreadClose(t);
    qdx_plat_EventDestroy(stop);
}

TEST(Clock, RealClockSleepsForReal)
{
    uint32_t t0 = qdx_plat_GetTickCount();
    qdx_plat_Sleep(20);
    // Unsigned subtraction stays right even if the tick wraps during the sleep.
    EXPECT_GE(qdx_plat_GetTickCount() - t0, 19u);
}

}  // namespace
