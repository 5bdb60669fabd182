// Real-time clock of the program.
#include "platform/plat_time.h"

#include <chrono>
#include <ctime>
#include <thread>

uint32_t qdx_plat_GetTickCount()
{
    using namespace std::chrono;
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void qdx_plat_Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void qdx_plat_GetLocalTime(QdxLocalTime* out)
{
    if (!out) return;
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    out->year = (uint16_t)(tm.tm_year + 1900);
    out->month = (uint16_t)(tm.tm_mon + 1);
    out->dayOfWeek = (uint16_t)tm.tm_wday;
    out->day = (uint16_t)tm.tm_mday;
    out->hour = (uint16_t)tm.tm_hour;
    out->minute = (uint16_t)tm.tm_min;
    out->second = (uint16_t)tm.tm_sec;
    out->milliseconds = (uint16_t)(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
}
