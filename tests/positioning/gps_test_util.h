// Helpers shared by the GPS tests: a bound fix record, a notification counter and a wait
// for what a reader thread does.
#pragma once

#include "platform/plat_time.h"
#include "positioning/gps.h"
#include "tests/positioning/gps_test_context.h"

#include <atomic>

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

struct GpsTestSink {
    GpsFix fix;
    int16_t status;
    int notifications;
    GpsFix lastNotified;
};

inline GpsTestSink g_sink;

// A running reader writes the bound records under the records' lock: what a test reads of
// them meanwhile it reads as the screens do, under that lock.
template <class T>
T GpsTestLocked(const T& record)
{
    qdx_gps_LockRecords();
    T copy = record;
    qdx_gps_UnlockRecords();
    return copy;
}

inline int GpsTestOnFix()
{
    g_sink.notifications++;
    g_sink.lastNotified = g_sink.fix;
    return 1;
}

// Fresh parser, services that count notifications, the given void limit; mode 5 as start-up sets.
inline void GpsTestReset(int32_t voidLimit = 0)
{
    GpsTestContext();
    g_sink = GpsTestSink{};
    g_sink.status = GPS_STATUS_NO_FIX;
    qdx_gps_ResetParser();
    GpsHostServices host{};
    host.sendFixToUi = GpsTestOnFix;
    qdx_gps_SetHostServices(&host);
    GpsDeviceConfig cfg{};
    cfg.voidFixLimit = voidLimit;
    qdx_gps_SetDeviceConfig(&cfg);
    qdx_gps_SetSatelliteTableMode(5);
    qdx_gps_BindFix(&g_sink.fix, &g_sink.status);
}

inline void GpsTestFeed(const std::string& s) { qdx_gps_ParseNmeaSentence(s.c_str(), (int32_t)s.size()); }

// The sentence with its checksum appended ("$...*hh").
inline std::string GpsWithChecksum(const std::string& body)
{
    unsigned sum = 0;
    for (size_t i = 1; i < body.size(); ++i) sum ^= (unsigned char)body[i];
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return body + "*" + hex;
}

// Polls until cond holds or ms have passed (the bound is generous for the sanitizer build);
// the last answer of cond. Each answer is taken under the guard the reader writes the fix
// record and status word under, as a screen reads them.
inline bool GpsTestWaitFor(const std::function<bool()>& cond, int ms = 20000)
{
    auto held = [&] {
        qdx_gps_LockRecords();
        bool ok = cond();
        qdx_gps_UnlockRecords();
        return ok;
    };
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (held()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return held();
}

// Runs body on a thread with the program's clock driven and held still, and waits for it
// (in real time, generously). True when it ended with the clock unmoved: no timed wait of the
// program ran out on the way, so what ended it was the event under test. Otherwise the clock
// is moved on until the body ends, and the answer is false. The clock is driven afterwards.
inline bool GpsTestEndsBeforeAnyTimeOut(const std::function<void()>& body, int ms = 20000)
{
    if (!qdx_plat_ClockIsDriven()) qdx_plat_ClockUseDriven(1000);
    uint32_t start = qdx_plat_GetTickCount();
    std::atomic<bool> ended{false};
    std::thread runner([&] {
        body();
        ended = true;
    });
    bool inTime = GpsTestWaitFor([&] { return ended.load(); }, ms);
    bool unmoved = qdx_plat_GetTickCount() == start;
    while (!ended.load()) {
        qdx_plat_ClockAdvance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runner.join();
    return inTime && unmoved;
}

// Hands NMEA text to the parser a sentence at a time, as the reader does: line ends
// stripped; empty lines and '#' comment lines are not sentences.
inline void GpsTestFeedLines(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        qdx_gps_ParseNmeaSentence(line.c_str(), (int32_t)line.size());
    }
}
