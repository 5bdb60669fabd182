// The host's position conversion of a GPS fix: the host program may map the receiver's
// position into the map's own frame (a datum shift) through the engine context's callback.
//
// The callback works in units 1.024 times the fix's and answers in units of 1/1.024 of the
// map's, offset by (333700, 237300). It is started with mode 0; once a mode-0 call has
// succeeded the host is asked in mode 1 until a call fails, and then in mode 0 again. The
// mode is the module's state, as the host keeps its own between calls.
#include "positioning/gps_internal.h"

#include "base/navi_context.h"
#include "base/qdx_calendar.h"

namespace {

int32_t CallHost(QdxHostCallback host, int mode, const GpsHostFix* fix, int32_t week, int32_t* o1, int32_t* o2)
{
    *o1 = *o2 = 0;
    return host(mode, (int32_t)(fix->x * 1.024), (int32_t)(fix->y * 1.024), fix->word3, week, fix->word4, o1, o2);
}

}  // namespace

int32_t qdx_gps_WeekOfDate(int32_t year, int32_t month, int32_t day)
{
    if (year < 1980 || day < 1 || day > qdx_base_DaysInMonth(year, month)) return 0;
    int64_t days = 0;
    for (int32_t y = 1980; y < year; y++) days += qdx_base_IsLeapYear(y) ? 366 : 365;
    for (int32_t m = 1; m < month; m++) days += qdx_base_DaysInMonth(year, m);
    int64_t total = days + day - 6;
    if (total < 0) return 0;  // 1 to 5 January 1980 lie before the first GPS week
    return (int32_t)(total / 7 + 1);
}

int32_t qdx_gps_ConvertFixByHost(int enabled, GpsHostFix* fix)
{
    if (!fix) return -1;
    fix->savedX = fix->x;
    fix->savedY = fix->y;
    fix->savedWord3 = fix->word3;
    const NaviContext* ctx = qdx_md_GetNaviContext();
    QdxHostCallback host = ctx ? ctx->hostCallback : nullptr;
    if (!enabled || !host) return 0;
    uint8_t& mode = qdx_gps_Module()->hostConversionMode;
    int32_t week = qdx_gps_WeekOfDate(fix->year, fix->month, fix->day);
    int32_t o1 = 0, o2 = 0;
    if (mode == 0) {
        bool started = CallHost(host, 0, fix, week, &o1, &o2) == 0 || CallHost(host, 0, fix, week, &o1, &o2) == 0;
        if (!started) return -1;
        mode = 1;
    }
    if (CallHost(host, 1, fix, week, &o1, &o2) != 0) {
        mode = 0;
        return -1;
    }
    fix->x = (int32_t)(o1 * 0.9765625 + 333700.0);
    fix->y = (int32_t)(o2 * 0.9765625 + 237300.0);
    return 0;
}

void qdx_gps_ResetHostConversion() { qdx_gps_Module()->hostConversionMode = 0; }
