// Drives one timed wait on the driven clock. The wait runs on a worker thread that notes the
// tick before it starts; the clock is moved to one millisecond before the time-out (the wait
// must still be going on), then to the time-out itself. When the worker ended promptly after
// that, its driven duration is exact; on a very busy machine the worker may have started its
// wait late, and the clock is then moved on in small steps until it ends, so the case never
// hangs and still checks the lower bound.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/plat_time.h"

struct DrivenWaitResult {
    bool endedEarly;  // ended before the time-out had passed
    bool exact;       // ended right after the clock reached the time-out
    uint32_t waited;  // driven milliseconds the worker's body took
};

template <class Body>
DrivenWaitResult qdx_test_DriveWait(uint32_t timeoutMs, Body body)
{
    using namespace std::chrono_literals;
    std::atomic<int> phase{0};
    uint32_t waited = 0;
    std::thread worker([&] {
        uint32_t t0 = qdx_plat_GetTickCount();
        phase = 1;
        body();
        waited = qdx_plat_GetTickCount() - t0;
        phase = 2;
    });
    while (phase.load() == 0) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(10ms);
    qdx_plat_ClockAdvance(timeoutMs - 1);
    std::this_thread::sleep_for(10ms);
    bool early = phase.load() == 2;
    qdx_plat_ClockAdvance(1);
    for (int i = 0; i < 2000 && phase.load() != 2; ++i) std::this_thread::sleep_for(1ms);
    bool exact = phase.load() == 2;
    while (phase.load() != 2) {
        qdx_plat_ClockAdvance(10);
        std::this_thread::sleep_for(1ms);
    }
    worker.join();
    return {early, exact, waited};
}
