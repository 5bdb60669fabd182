// The satellite table modes that rework what the receiver sent: the table aligned with the
// fix's satellite count and the made-up sky, directly and through the sentence reader.
#include "positioning/gps.h"
#include "positioning/gps_internal.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <string>

namespace {

SatelliteTable TableOf(std::initializer_list<int16_t> snrs)
{
    SatelliteTable t{};
    int16_t prn = 1;
    for (int16_t snr : snrs) {
        t.sat[t.count] = SatelliteInfo{prn, 10, 100, snr};
        ++prn;
        ++t.count;
    }
    return t;
}

int WithSignal(const SatelliteTable& t)
{
    int n = 0;
    for (int i = 0; i < t.count; ++i)
        if (t.sat[i].snr > 0) ++n;
    return n;
}

TEST(GpsAlignTable, AgreesWithTheFixCount)
{
    struct Case {
        const char* what;
        SatelliteTable table;
        int32_t fix;
        int expectCount, expectSignal;
    } cases[] = {
        {"surplus cleared from the end", TableOf({30, 31, 32, 33}), 2, 4, 2},
        {"a silent entry takes a signal first", TableOf({30, 0, 32, 0}), 3, 4, 3},
        {"placeholders appended", TableOf({30, 31}), 5, 5, 5},
        {"a count past the table stops at 12", TableOf({30}), 40, 12, 12},
        {"a negative count clears every signal", TableOf({30, 31}), -3, 2, 0},
        {"already agreeing: untouched", TableOf({30, 0, 31}), 2, 3, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        SatelliteTable before = c.table;
        EXPECT_EQ(qdx_gps_AlignSatelliteTable(&c.table, c.fix), c.expectSignal);
        EXPECT_EQ(c.table.count, c.expectCount);
        EXPECT_EQ(WithSignal(c.table), c.expectSignal);
        for (int i = 0; i < before.count; ++i) EXPECT_EQ(c.table.sat[i].prn, before.sat[i].prn);
    }
    SatelliteTable t = TableOf({30, 31, 32, 33});
    qdx_gps_AlignSatelliteTable(&t, 2);
    EXPECT_EQ(t.sat[0].snr, 30);  // the first entries keep their signals
    EXPECT_EQ(t.sat[1].snr, 31);
    EXPECT_EQ(t.sat[3].snr, 0);
}

TEST(GpsAlignTable, PlaceholdersTakeUnusedPrnsAndPositionsInTheSky)
{
    SatelliteTable t = TableOf({30, 31});  // PRNs 1 and 2
    t.sat[1].prn = 4;
    qdx_gps_AlignSatelliteTable(&t, 12);
    ASSERT_EQ(t.count, 12);
    std::set<int> prns;
    for (int i = 0; i < t.count; ++i) {
        prns.insert(t.sat[i].prn);
        EXPECT_GT(t.sat[i].prn, 0);
        EXPECT_LT(t.sat[i].prn, 32);
        EXPECT_GE(t.sat[i].elevation, 0);
        EXPECT_LT(t.sat[i].elevation, 90);
        EXPECT_GE(t.sat[i].azimuth, 0);
        EXPECT_LT(t.sat[i].azimuth, 360);
    }
    EXPECT_EQ(prns.size(), 12u);
    // The first placeholder is entry 2 with the lowest free PRN, 2: 20 x 3 + 2, 60 x 3 + 2.
    EXPECT_EQ(t.sat[2].prn, 2);
    EXPECT_EQ(t.sat[2].elevation, 62);
    EXPECT_EQ(t.sat[2].azimuth, 182);
    EXPECT_EQ(t.sat[3].prn, 3);
    EXPECT_EQ(t.sat[4].prn, 5);  // 4 is taken
}

TEST(GpsAlignTable, ModeSixAlignsTheReadBatchWithTheLastFix)
{
    GpsTestReset();
    qdx_gps_SetSatelliteTableMode(6);
    const std::string gga7 = GpsWithChecksum("$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,07,1.1,59.9,M,23.7,M,,0000");
    GpsTestFeed(gga7);
    // Four satellites in view, three with a signal (PRN 3's is 0).
    GpsTestFeed(GpsWithChecksum("$GPGSV,1,1,04,1,11,101,31,2,12,102,32,3,13,103,0,4,14,104,34"));
    GpsTestFeed(gga7);
    const SatelliteTable* t = qdx_gps_GetSatelliteTable();
    EXPECT_EQ(t->count, 7);
    EXPECT_EQ(qdx_gps_GetUsedSatelliteCount(), 7);

    GpsTestReset();
    qdx_gps_SetSatelliteTableMode(5);  // the mode start-up selects: the batch as read
    GpsTestFeed(gga7);
    GpsTestFeed(GpsWithChecksum("$GPGSV,1,1,04,1,11,101,31,2,12,102,32,3,13,103,0,4,14,104,34"));
    GpsTestFeed(gga7);
    EXPECT_EQ(qdx_gps_GetSatelliteTable()->count, 4);
    EXPECT_EQ(qdx_gps_GetUsedSatelliteCount(), 3);
}

// The sky the status screen draws is copied while the reader's thread parses the next
// batch: every copy is one whole batch, never the count of one with the entries of the other
// (ThreadSanitizer reports the unguarded copy as a race as well).
TEST(GpsSatelliteCopy, ACopyTakenWhileTheReaderParsesIsOneWholeBatch)
{
    GpsTestReset();
    qdx_gps_SetSatelliteTableMode(5);
    const std::string four = GpsWithChecksum("$GPGSV,1,1,04,1,11,101,31,2,12,102,32,3,13,103,33,4,14,104,34");
    const std::string eight = GpsWithChecksum("$GPGSV,2,1,08,11,11,101,31,12,12,102,32,13,13,103,33,14,14,104,34") +
                              "\r\n" +
                              GpsWithChecksum("$GPGSV,2,2,08,15,15,105,35,16,16,106,36,17,17,107,37,18,18,108,38");
    const std::string gga = GpsWithChecksum("$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000");
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i) {
            GpsTestFeedLines((i % 2 ? eight : four) + "\r\n" + gga + "\r\n");
        }
        done = true;
    });
    int torn = 0, copies = 0;
    while (!done.load()) {
        SatelliteTable t;
        qdx_gps_CopySatelliteTable(&t);
        ++copies;
        int first = t.count == 4 ? 1 : t.count == 8 ? 11 : 0;
        if (t.count != 0 && first == 0) ++torn;
        for (int i = 0; first && i < t.count; ++i)
            if (t.sat[i].prn != first + i) ++torn;
    }
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << copies << " copies";
}

TEST(GpsPickUnused, DrawsOnlyFreeValues)
{
    uint32_t r = 0;
    const int16_t all[] = {0, 1, 2, 3};
    EXPECT_EQ(qdx_gps_PickUnusedRandom(&r, 4, all, 4), -1);
    EXPECT_EQ(qdx_gps_PickUnusedRandom(&r, 4, all, 3), 3);
    EXPECT_EQ(qdx_gps_PickUnusedRandom(&r, 0, all, 0), -1);
    for (int i = 0; i < 200; ++i) {
        int32_t v = qdx_gps_PickUnusedRandom(&r, 10, all, 4);
        EXPECT_GE(v, 4);
        EXPECT_LT(v, 10);
    }
}

// The made-up sky through the reader: GSV sentences are ignored and every GGA redraws it.
TEST(GpsEmulatedSky, DistinctSatellitesThatDriftOverTheCalls)
{
    GpsTestReset();
    qdx_gps_SetSatelliteTableMode(10);
    const std::string gga = GpsWithChecksum("$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000");
    GpsTestFeed(GpsWithChecksum("$GPGSV,1,1,01,7,11,101,31"));
    GpsTestFeed(gga);
    const SatelliteTable* t = qdx_gps_GetSatelliteTable();
    ASSERT_EQ(t->count, 12);
    std::set<int> prns, elevations, azimuths;
    for (int i = 0; i < 12; ++i) {
        prns.insert(t->sat[i].prn);
        elevations.insert(t->sat[i].elevation);
        azimuths.insert(t->sat[i].azimuth);
        EXPECT_GE(t->sat[i].prn, 1);
        EXPECT_LE(t->sat[i].prn, 32);
        EXPECT_GE(t->sat[i].elevation, 0);
        EXPECT_LT(t->sat[i].elevation, 90);
        EXPECT_GE(t->sat[i].azimuth, 0);
        EXPECT_LT(t->sat[i].azimuth, 360);
        EXPECT_GE(t->sat[i].snr, 39);
        EXPECT_LE(t->sat[i].snr, 48);
    }
    EXPECT_EQ(prns.size(), 12u);
    EXPECT_EQ(elevations.size(), 12u);
    EXPECT_EQ(azimuths.size(), 12u);
    EXPECT_EQ(qdx_gps_GetUsedSatelliteCount(), 12);

    // Calls 2..99 leave the sky as it is; call 100 moves exactly the first satellite.
    SatelliteTable first = *t;
    for (int call = 2; call < 100; ++call) GpsTestFeed(gga);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t->sat[i].azimuth, first.sat[i].azimuth);
    GpsTestFeed(gga);
    int moved = 0;
    for (int i = 0; i < 12; ++i)
        if (t->sat[i].azimuth != first.sat[i].azimuth || t->sat[i].elevation != first.sat[i].elevation) ++moved;
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(t->sat[0].prn, first.sat[0].prn);

    // Over many calls the used count shown changes, always 8..12, and matches the signals.
    std::set<int> usedCounts;
    for (int call = 0; call < 201 * 12; ++call) {
        GpsTestFeed(gga);
        int used = qdx_gps_GetUsedSatelliteCount();
        usedCounts.insert(used);
        ASSERT_EQ(used, WithSignal(*t));
    }
    EXPECT_GT(usedCounts.size(), 1u);
    EXPECT_GE(*usedCounts.begin(), 8);
    EXPECT_LE(*usedCounts.rbegin(), 12);
}

}  // namespace
