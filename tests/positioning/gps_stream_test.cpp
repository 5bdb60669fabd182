// The stream feed: sentences cut across blocks are put together again, whatever the cut.
#include "positioning/gps.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kRmc = "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6A\r\n";
const std::string kGga = "$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000*7D\r\n";

void Feed(const std::string& block) { qdx_gps_FeedNmea(block.c_str(), (int32_t)block.size()); }

void ResetFeed()
{
    GpsTestReset();
    qdx_gps_ResetStreamFeed();
}

// Every cut of a two-sentence stream into two blocks gives both sentences exactly once.
TEST(GpsStreamFeed, EverySplitPointReassembles)
{
    const std::string stream = kGga + kRmc;
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        ResetFeed();
        Feed(stream.substr(0, cut));
        Feed(stream.substr(cut));
        SCOPED_TRACE(cut);
        EXPECT_EQ(g_sink.notifications, 1);
        EXPECT_EQ(g_sink.fix.y, 173222280);
        EXPECT_EQ(g_sink.fix.satellites, 8);
    }
}

// Sentences without line ends between them (each checksum followed at once by the next
// '$') give the same sentences whatever the block size of the feed.
TEST(GpsStreamFeed, ChecksumThenDollarSplitsTheSameForEveryBlockSize)
{
    const std::string rmc2 = "$GPRMC,123520,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*60";
    std::string glued = kGga.substr(0, kGga.size() - 2) + kRmc.substr(0, kRmc.size() - 2) + rmc2 + "\r\n";
    for (size_t block = 1; block <= glued.size(); ++block) {
        ResetFeed();
        for (size_t at = 0; at < glued.size(); at += block) Feed(glued.substr(at, block));
        SCOPED_TRACE(block);
        EXPECT_EQ(g_sink.notifications, 2);
        EXPECT_EQ(g_sink.fix.satellites, 8);
        EXPECT_EQ(g_sink.fix.time, 123520);
        EXPECT_EQ(qdx_gps_GetNmeaCounters().badChecksum, 0u);
        EXPECT_EQ(qdx_gps_GetNmeaCounters().sentences, 3u);
    }
}

TEST(GpsStreamFeed, CompleteLastLineWithoutLineFeedIsParsedAtOnce)
{
    ResetFeed();
    Feed(kRmc.substr(0, kRmc.size() - 2));
    EXPECT_EQ(g_sink.notifications, 1);
}

TEST(GpsStreamFeed, SentenceWithoutChecksumDoesNotSwallowTheNext)
{
    ResetFeed();
    Feed("$POLYN,12,34\r\n" + kRmc.substr(0, 20));
    Feed(kRmc.substr(20));
    EXPECT_EQ(g_sink.notifications, 1);
    EXPECT_EQ(g_sink.fix.y, 173222280);
}

TEST(GpsStreamFeed, NoiseAndOversizedBlocksLoseNoSentence)
{
    ResetFeed();
    Feed("\x01\x02garbage without marks\r\n$GPR");
    Feed(kRmc.substr(4));
    EXPECT_EQ(g_sink.notifications, 1);
    std::string big;
    for (int i = 0; i < 60; ++i) big += kRmc;  // 4.5 KB in one block
    Feed(big);
    EXPECT_EQ(g_sink.notifications, 61);
    Feed(std::string(3000, 'x'));  // an endless line without marks
    Feed(kRmc);
    EXPECT_EQ(g_sink.notifications, 62);
}

TEST(GpsStreamFeed, FirstBlockEndsTheExternalSourceOnce)
{
    static int ended;
    ended = 0;
    ResetFeed();
    GpsHostServices host{};
    host.markExternalSourceEnded = [] { ++ended; };
    qdx_gps_SetHostServices(&host);
    g_sink.status = GPS_STATUS_NO_DATA;
    qdx_gps_PrepareExternalSource(&g_sink.fix, &g_sink.status);
    Feed("");
    EXPECT_EQ(g_sink.status, GPS_STATUS_NO_FIX);
    Feed("");
    EXPECT_EQ(ended, 1);
}

}  // namespace
