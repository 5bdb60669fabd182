// The program's clock: the real steady clock, or a driven clock that only tests move.
// The driven state is a handful of atomics so that reading the tick never takes a lock;
// timed waits elsewhere in the platform layer poll the driven tick (see plat_internal.h).
#include "platform/plat_time.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

std::atomic<bool> g_driven{false};
std::atomic<uint32_t> g_drivenTick{0};

// Local time of the driven clock: seconds since 1970 (as UTC fields) at tick g_localBaseTick.
std::mutex g_localLock;
int64_t g_localBaseSeconds = 1767254400;  // 2026-01-01 08:00:00
uint32_t g_localBaseTick = 0;

uint32_t realTick()
{
    using namespace std::chrono;
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void fillFromTm(const std::tm& tm, uint32_t ms, QdxLocalTime* out)
{
    out->year = (uint16_t)(tm.tm_year + 1900);
    out->month = (uint16_t)(tm.tm_mon + 1);
    out->dayOfWeek = (uint16_t)tm.tm_wday;
    out->day = (uint16_t)tm.tm_mday;
    out->hour = (uint16_t)tm.tm_hour;
    out->minute = (uint16_t)tm.tm_min;
    out->second = (uint16_t)tm.tm_sec;
    out->milliseconds = (uint16_t)ms;
}

}  // namespace

uint32_t qdx_plat_GetTickCount() { return g_driven.load() ? g_drivenTick.load() : realTick(); }

void qdx_plat_Sleep(uint32_t ms)
{
    if (g_driven.load()) {
        g_drivenTick.fetch_add(ms);
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void qdx_plat_GetLocalTime(QdxLocalTime* out)
{
    if (!out) return;
    if (g_driven.load()) {
        std::lock_guard<std::mutex> g(g_localLock);
        uint32_t elapsed = g_drivenTick.load() - g_localBaseTick;
        int64_t totalMs = g_localBaseSeconds * 1000 + elapsed;
        std::time_t t = (std::time_t)(totalMs / 1000);
        std::tm tm{};
        gmtime_r(&t, &tm);
        fillFromTm(tm, (uint32_t)(totalMs % 1000), out);
        return;
    }
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    fillFromTm(tm, (uint32_t)(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000), out);
}

void qdx_plat_ClockUseDriven(uint32_t startTick)
{
    {
        std::lock_guard<std::mutex> g(g_localLock);
        g_localBaseTick = startTick;
    }
    g_drivenTick.store(startTick);
    g_driven.store(true);
}

void qdx_plat_ClockUseReal() { g_driven.store(false); }

bool qdx_plat_ClockIsDriven() { return g_driven.load(); }

void qdx_plat_ClockAdvance(uint32_t ms)
{
    if (g_driven.load()) g_drivenTick.fetch_add(ms);
}

void qdx_plat_ClockAdvanceTo(uint32_t tick)
{
    if (!g_driven.load()) return;
    uint32_t cur = g_drivenTick.load();
    // Only forward: a deadline already passed (by wrap-around arithmetic) leaves the clock.
    while ((int32_t)(tick - cur) > 0 && !g_drivenTick.compare_exchange_weak(cur, tick)) {
    }
}

void qdx_plat_ClockSetLocalTime(const QdxLocalTime* t)
{
    if (!t) return;
    std::tm tm{};
    tm.tm_year = t->year - 1900;
    tm.tm_mon = t->month - 1;
    tm.tm_mday = t->day;
    tm.tm_hour = t->hour;
    tm.tm_min = t->minute;
    tm.tm_sec = t->second;
    std::lock_guard<std::mutex> g(g_localLock);
    g_localBaseSeconds = (int64_t)timegm(&tm);
    g_localBaseTick = g_drivenTick.load() - t->milliseconds;
}
