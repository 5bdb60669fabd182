// The Gregorian calendar rules the program needs in several places: leap years and month
// lengths. Callers that must answer something for a month outside 1..12 decide that
// themselves; here such a month has no days.
#pragma once

#include <cstdint>

inline bool qdx_base_IsLeapYear(int32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// 28..31 for a month 1..12; 0 for any other month.
inline int32_t qdx_base_DaysInMonth(int32_t year, int32_t month)
{
    if (month < 1 || month > 12) return 0;
    if (month == 2) return qdx_base_IsLeapYear(year) ? 29 : 28;
    // From August on even months have 31 days, before August the odd ones.
    return (month >= 8) == (month % 2 == 0) ? 31 : 30;
}
