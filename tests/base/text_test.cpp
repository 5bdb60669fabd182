// The small shared helpers of the base: month lengths and leap years, and UTF-16 to UTF-8
// with surrogates, lone surrogates and the unit limit.
#include "base/qdx_calendar.h"
#include "base/qdx_text.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseCalendar, MonthLengthsAndLeapYears)
{
    struct {
        int32_t y, m, days;
    } cases[] = {{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2023, 1, 31}, {2023, 4, 30},
                 {2023, 7, 31}, {2023, 8, 31}, {2023, 9, 30}, {2023, 11, 30}, {2023, 12, 31},
                 {2023, 0, 0},  {2023, 13, 0}, {2023, -1, 0}};
    for (const auto& c : cases) EXPECT_EQ(qdx_base_DaysInMonth(c.y, c.m), c.days) << c.y << "-" << c.m;
}

TEST(BaseText, Utf16ToUtf8)
{
    struct {
        std::u16string in;
        size_t max;
        std::string want;
    } cases[] = {
        {u"COM3:", SIZE_MAX, "COM3:"},
        {u"é中", SIZE_MAX, "\xC3\xA9\xE4\xB8\xAD"},
        {u"\U0001F600", SIZE_MAX, "\xF0\x9F\x98\x80"},                      // a pair is one character
        {std::u16string(1, (char16_t)0xD83D) + u"a", SIZE_MAX, "\xEF\xBF\xBD" "a"},  // lone high half
        {std::u16string(1, (char16_t)0xDE00), SIZE_MAX, "\xEF\xBF\xBD"},    // lone low half
        {u"\U0001F600", 1, "\xEF\xBF\xBD"},  // the limit cuts the pair: its first half stands alone
        {u"abc", 2, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(qdx_base_Utf16ToUtf8(c.in.c_str(), c.max), c.want);
    EXPECT_EQ(qdx_base_Utf16ToUtf8(static_cast<const uint16_t*>(nullptr)), "");
}

}  // namespace
