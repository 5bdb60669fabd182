// The one clock of the program: tick count, sleeps and local time. Tests can switch it to
// a driven clock so that the program's waits keep their real values while a test spends
// no real time on them.
//
// Driven mode: the tick count stands still until a test moves it on with
// qdx_plat_ClockAdvance, and a thread that sleeps spends driven time (the clock moves on by
// the sleep at once). Every timed wait of the platform layer (events, mutexes, blocking
// sends, timers, the message loop) measures its time-out on this same clock, so a wait of
// 3500 ms ends when the driven clock has moved 3500 ms on, however little real time passed.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start; wraps like a 32-bit tick counter.
uint32_t qdx_plat_GetTickCount();
void qdx_plat_Sleep(uint32_t ms);

struct QdxLocalTime {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
// The host's local time (driven mode: the time set with qdx_plat_ClockSetLocalTime plus
// the driven milliseconds since).
void qdx_plat_GetLocalTime(QdxLocalTime* out);

// Switches to the driven clock, starting at the given tick.
void qdx_plat_ClockUseDriven(uint32_t startTick);
// Back to the real clock.
void qdx_plat_ClockUseReal();
bool qdx_plat_ClockIsDriven();
// Driven mode only: moves the clock on and wakes every timed wait; ignored on the real clock.
void qdx_plat_ClockAdvance(uint32_t ms);
// Driven mode only: moves the clock on to the given tick when that lies ahead (timer and
// script deadlines of the message loop).
void qdx_plat_ClockAdvanceTo(uint32_t tick);
// Driven mode only: the local time at the current driven tick (default 2026-01-01 08:00:00).
void qdx_plat_ClockSetLocalTime(const QdxLocalTime* t);
