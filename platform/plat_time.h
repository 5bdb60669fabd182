// The one clock of the program: tick count, sleeps and local time. Tests can switch it to
// a driven clock so that the program's waits keep their real values while a test spends
// no real time on them.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start; wraps like a 32-bit tick counter.
uint32_t qdx_plat_GetTickCount();
void qdx_plat_Sleep(uint32_t ms);

struct QdxLocalTime {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
// The host's local time.
void qdx_plat_GetLocalTime(QdxLocalTime* out);
