// Follow-on characters: our phrase library gives common followers, most frequent first, never
// more than the buffer or 50; the follow-on buffer is filled safely whatever count a phrase
// library claims.
#include "input/ime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(PhraseLibrary, GivesLikelyFollowersWithinTheCapacity)
{
    uint16_t buf[200];
    std::fill(std::begin(buf), std::end(buf), 0xFFFF);
    int n = qdx_ime_PhraseNextChars(0x4E2D, 200, buf, 1);  // 中
    ASSERT_EQ(n, IME_FOLLOW_ON_MAX);                         // a common character has many
    EXPECT_EQ(buf[n], 0xFFFF);                               // nothing written past the count
    EXPECT_NE(std::find(buf, buf + 10, 0x56FD), buf + 10);   // 国 among the first ten
    EXPECT_EQ(std::count(buf, buf + n, buf[0]), 1);          // distinct

    uint16_t small[3] = {0, 0, 0};
    EXPECT_EQ(qdx_ime_PhraseNextChars(0x4E2D, 2, small, 1), 2);
    EXPECT_EQ(small[0], buf[0]);
    EXPECT_EQ(small[2], 0);
    EXPECT_EQ(qdx_ime_PhraseNextChars(0x4E2D, 0, small, 1), 0);
    EXPECT_EQ(qdx_ime_PhraseNextChars(0x4E2D, -5, small, 1), 0);
    EXPECT_EQ(qdx_ime_PhraseNextChars('A', 50, buf, 1), 0);  // no word starts with it
    EXPECT_EQ(qdx_ime_PhraseNextChars(0xFFFF, 50, buf, 1), 0);
}

int ClaimsTooMany(uint16_t, int capacity, uint16_t* buffer, int) { return 5000; }
int ClaimsNegative(uint16_t, int, uint16_t*, int) { return -7; }

TEST(PhraseLibrary, FollowOnCountIsClampedToTheBuffer)
{
    uint16_t buf[IME_FOLLOW_ON_MAX];
    EXPECT_EQ(qdx_ime_GetFollowOnChars(ClaimsTooMany, 0x4E2D, buf), IME_FOLLOW_ON_MAX);
    EXPECT_EQ(qdx_ime_GetFollowOnChars(ClaimsNegative, 0x4E2D, buf), 0);
    EXPECT_EQ(qdx_ime_GetFollowOnChars(nullptr, 0x4E2D, buf), 0);
    int n = qdx_ime_GetFollowOnChars(qdx_ime_PhraseNextChars, 0x4E2D, buf);
    EXPECT_EQ(n, IME_FOLLOW_ON_MAX);
}

}  // namespace
