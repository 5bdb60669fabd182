// NMEA parsing: the fix record, the satellite table, the status word and the notification,
// on hand-made sentences that each show one rule or one fault a real receiver line can have.
#include "positioning/gps.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* kWorkedRmc = "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6A";

TEST(GpsRmc, WorkedExampleGivesExactUnitsAndDate)
{
    GpsTestReset();
    GpsTestFeed(kWorkedRmc);
    EXPECT_EQ(g_sink.fix.x, 41460000);
    EXPECT_EQ(g_sink.fix.y, 173222280);
    EXPECT_EQ(g_sink.fix.speed, 80640);
    EXPECT_EQ(g_sink.fix.course, 84);
    EXPECT_EQ(g_sink.fix.time, 123519);
    EXPECT_EQ(g_sink.fix.flags & GPS_FIX_NO_POSITION, 0);
    EXPECT_EQ(g_sink.status, GPS_STATUS_FIX);
    EXPECT_EQ(g_sink.notifications, 1);
    int32_t y, m, d;
    EXPECT_EQ(qdx_gps_GetFixDate(&y, &m, &d), 1);
    EXPECT_EQ(y, 2094);  // every two-digit year is taken as 20yy
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 23);
}

// Latitude and longitude whatever the number of minute decimals, and the hemisphere signs.
TEST(GpsRmc, PositionFromFieldsOfAnyPrecision)
{
    struct Case {
        const char* lat;
        const char* ns;
        const char* lon;
        const char* ew;
        int32_t y, x;
    } cases[] = {
        {"4807.0380", "N", "01131.0000", "E", 173222280, 41460000},
        {"4807.038", "N", "01131.000", "E", 173222280, 41460000},     // 3 decimals
        {"4807.03800", "N", "01131.00000", "E", 173222280, 41460000}, // 5 decimals
        {"4807.03801", "N", "01131.00001", "E", 173222281, 41460001}, // 0.6 unit rounds up
        {"4807", "N", "01131", "E", 172800000 + 7 * 60000, 41460000},  // whole minutes
        {"3747.0873", "S", "17518.8938", "E", -(37 * 3600000 + 470873 * 6), 175 * 3600000 + 188938 * 6},
        {"3348.605", "N", "11754.378", "W", 33 * 3600000 + 48605 * 60, -(117 * 3600000 + 54378 * 60)},
        {"0000.0000", "N", "00000.0000", "W", 0, 0},
        {"9000.0000", "S", "18000.0000", "W", -324000000, -648000000},
    };
    for (const Case& c : cases) {
        GpsTestReset();
        std::string s = std::string("$GPRMC,010203,A,") + c.lat + "," + c.ns + "," + c.lon + "," + c.ew +
                        ",0.5,12.9,010120,,,A";
        GpsTestFeed(GpsWithChecksum(s));
        SCOPED_TRACE(s);
        EXPECT_EQ(g_sink.status, GPS_STATUS_FIX);
        EXPECT_EQ(g_sink.fix.y, c.y);
        EXPECT_EQ(g_sink.fix.x, c.x);
        EXPECT_EQ(g_sink.fix.course, 12);
        EXPECT_EQ(g_sink.fix.speed, 1800);
    }
}

TEST(GpsRmc, VoidFixClearsPositionAndStillNotifies)
{
    GpsTestReset();
    GpsTestFeed(kWorkedRmc);
    GpsTestFeed(GpsWithChecksum("$GPRMC,123520,V,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W"));
    EXPECT_EQ(g_sink.fix.x, 0);
    EXPECT_EQ(g_sink.fix.y, 0);
    EXPECT_EQ(g_sink.fix.speed, 0);
    EXPECT_EQ(g_sink.fix.time, 123520);
    EXPECT_NE(g_sink.fix.flags & GPS_FIX_NO_POSITION, 0);
    EXPECT_EQ(g_sink.notifications, 2);
    EXPECT_EQ(g_sink.status, GPS_STATUS_NO_FIX);  // limit 0: the first void one
}

TEST(GpsRmc, VoidLimitCountsVoidFixesInARow)
{
    const std::string voidRmc = GpsWithChecksum("$GPRMC,000001,V,,,,,,,010120,,,N");
    for (int limit : {0, 5}) {
        GpsTestReset(limit);
        GpsTestFeed(kWorkedRmc);
        for (int i = 1; i <= limit + 1; ++i) {
            GpsTestFeed(voidRmc);
            EXPECT_EQ(g_sink.status, i > limit ? GPS_STATUS_NO_FIX : GPS_STATUS_FIX) << "limit " << limit << " void " << i;
        }
        GpsTestFeed(kWorkedRmc);
        EXPECT_EQ(g_sink.status, GPS_STATUS_FIX);
        EXPECT_EQ(qdx_gps_GetVoidFixCount(), 0);
    }
    // A negative limit: the rescue needs a reference position, which is 0, so every void
    // fix drops the status at once.
    GpsTestReset(-100);
    GpsTestFeed(kWorkedRmc);
    GpsTestFeed(voidRmc);
    EXPECT_EQ(g_sink.status, GPS_STATUS_NO_FIX);
}

// With a negative limit, a reference position and 3 satellites, a void sentence close to the
// reference is taken as valid with the last speed; one far from it is not.
TEST(GpsRmc, VoidRescueNearTheReferencePosition)
{
    GpsTestReset(-1000);
    GpsTestFeed(kWorkedRmc);
    g_sink.fix.satellites = 5;
    g_sink.fix.referenceX = 41460000;
    g_sink.fix.referenceY = 173222280;
    GpsTestFeed(GpsWithChecksum("$GPRMC,123520,V,4807.0390,N,01131.0010,E,,084.4,230394,003.1,W"));
    EXPECT_EQ(g_sink.status, GPS_STATUS_FIX);
    EXPECT_EQ(g_sink.fix.y, 173222280 + 60);
    EXPECT_EQ(g_sink.fix.x, 41460000 + 60);
    EXPECT_EQ(g_sink.fix.speed, 80640);  // the last speed, written into the empty field
    EXPECT_EQ(g_sink.fix.time, 123520);
    GpsTestFeed(GpsWithChecksum("$GPRMC,123521,V,4817.0390,N,01131.0010,E,,084.4,230394,003.1,W"));
    EXPECT_EQ(g_sink.status, GPS_STATUS_NO_FIX);
    EXPECT_EQ(g_sink.fix.y, 0);
}

// The clock follows valid fixes once a date is known, and only when switched on.
TEST(GpsRmc, ClockSyncOnValidFixesOnceADateIsKnown)
{
    static int syncs;
    for (int on : {0, 1}) {
        GpsTestReset();
        GpsHostServices host{};
        host.sendFixToUi = GpsTestOnFix;
        host.syncClockFromGps = [] { ++syncs; };
        qdx_gps_SetHostServices(&host);
        GpsDeviceConfig cfg{};
        cfg.clockSync = on;
        qdx_gps_SetDeviceConfig(&cfg);
        syncs = 0;
        GpsTestFeed(GpsWithChecksum("$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,,003.1,W"));  // no date yet
        EXPECT_EQ(syncs, 0);
        GpsTestFeed(kWorkedRmc);
        GpsTestFeed(GpsWithChecksum("$GPRMC,123520,V,,,,,,,230394,,,N"));
        GpsTestFeed(kWorkedRmc);
        EXPECT_EQ(syncs, on ? 2 : 0);
    }
}

// Lines a receiver really sends when a sentence is cut or damaged, and fields that are no
// sound numbers: nothing of them may become a position, the earlier fix stays as it was, and
// no notification goes out (the handler would take the unchanged, still valid record for a
// new fix).
TEST(GpsRmc, RefusedSentencesWriteNothingAndNotifyNobody)
{
    const char* lines[] = {
        "$GPRMC,1,A,4807.0,N",                                           // 20 characters
        "$GPRMC,123520,A,4807",                                          // cut short, 20 characters
        "$GPRMC,000346.03,A,4808                              ",       // cut, padded with blanks
        "$GPRMC,000344.03,A,4808.9992,N,4,02.3",                      // fields lost in the middle
        "$GPRMC,123519,,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // no status
        "$GPRMC,123519.0000000000000",                                  // no second comma
        "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394",  // ends in the date
        "$GPRMC,123519,A,4807.0380,N,01131.0000,,022.4,084.4,230394,003.1,W",  // no E/W
        "$GPRMC,123519,A,48O7.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // letter O in digits
        "$GPRMC,123519,A,4867.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // 67 minutes
        "$GPRMC,123519,A,4860.0000,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // 60 minutes
        "$GPRMC,123519,A,4807.0380,N,01160.0000,E,022.4,084.4,230394,003.1,W",  // 60 minutes east
        "$GPRMC,123519,A,9000.0001,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // past the pole
        "$GPRMC,123519,A,9100.0000,S,01131.0000,E,022.4,084.4,230394,003.1,W",  // 91 degrees
        "$GPRMC,123519,A,4807.0380,N,18000.0001,E,022.4,084.4,230394,003.1,W",  // past 180
        "$GPRMC,123519,A,,N,,E,022.4,084.4,230394,003.1,W",                     // empty position
        "$GPRMC,123520,A,9999.9999,N,01131.000,E,022.4,084.4,230394,003.1,W*50",  // bad latitude
        "$GPRMC,123520,A,,,,,,,230394,,*2E",                                      // empty fields
        "$GPRMC,ABCDEF,A,4807.038,N,01131.000,E,xyz,abc,230394,,*0C",             // garbage, right checksum
        "$GPRMC,12a519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // letter in the time
        "$GPRMC,243519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // hour 24
        "$GPRMC,126019,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // minute 60
        "$GPRMC,999999,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W",  // 99:99:99
        "$GPRMC,1235190,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W", // seven digits
        "$GPRMC,123519,A,4807.0380,N,01131.0000,E,22.4.1,084.4,230394,003.1,W", // two points
        "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,-84.4,230394,003.1,W",  // negative course
        "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,360.1,230394,003.1,W",  // course past 360
        "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,8440,230394,003.1,W",   // course 8440
        "$GPRMC,123519,A,4807.0380,N,01131.0000,E,1000.1,084.4,230394,003.1,W", // past 1000 knots
        "$GPRMC,123519,A,4807.0380,N,01131.0000,E,99999999,084.4,230394,003.1,W",
        "$GPRMC,123519,V,4807.0380,N,01131.0000,E,xyz,084.4,230394,003.1,W",    // void, garbage speed
    };
    for (const char* line : lines) {
        GpsTestReset();
        GpsTestFeed(kWorkedRmc);
        g_sink.fix.flags |= GPS_FIX_SENSOR;
        GpsFix before = g_sink.fix;
        GpsNmeaCounters c0 = qdx_gps_GetNmeaCounters();
        GpsTestFeed(line);
        SCOPED_TRACE(line);
        EXPECT_EQ(qdx_gps_GetNmeaCounters().refusedRmc, c0.refusedRmc + 1);
        EXPECT_EQ(qdx_gps_GetNmeaCounters().badChecksum, c0.badChecksum);
        EXPECT_EQ(0, std::memcmp(&g_sink.fix, &before, sizeof before));
        EXPECT_EQ(g_sink.status, GPS_STATUS_FIX);
        EXPECT_EQ(g_sink.notifications, 1);
    }
}

// The limits themselves are taken: course 0 and 360, speeds up to 1000 knots, decimals in
// the time, a point with nothing behind it.
TEST(GpsRmc, NumbersAtTheirLimitsAreTaken)
{
    struct Case {
        const char* time;
        const char* speed;
        const char* course;
        int32_t t, v, c;
    } cases[] = {
        {"235959.999", "0.0", "0", 235959, 0, 0},
        {"235960", "0.0", "0", 235960, 0, 0},  // a leap second
        {"000000", "1000", "360", 0, 3600000, 360},
        {"120000.", "999.99", "359.99", 120000, 3599964, 359},
        {"", "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        GpsTestReset();
        std::string s = std::string("$GPRMC,") + c.time + ",A,4807.0380,N,01131.0000,E," + c.speed + "," + c.course +
                        ",230394,,";
        GpsTestFeed(GpsWithChecksum(s));
        SCOPED_TRACE(s);
        EXPECT_EQ(g_sink.notifications, 1);
        EXPECT_EQ(g_sink.status, GPS_STATUS_FIX);
        EXPECT_EQ(g_sink.fix.time, c.t);
        EXPECT_EQ(g_sink.fix.speed, c.v);
        EXPECT_EQ(g_sink.fix.course, c.c);
    }
}

TEST(GpsRmc, EmptyCourseAndSpeedReadAsZero)
{
    GpsTestReset();
    GpsTestFeed(GpsWithChecksum("$GPRMC,101010,A,4807.0380,N,01131.0000,E,,,230394,,"));
    EXPECT_EQ(g_sink.status, GPS_STATUS_FIX);
    EXPECT_EQ(g_sink.fix.course, 0);
    EXPECT_EQ(g_sink.fix.speed, 0);
    EXPECT_EQ(g_sink.fix.y, 173222280);
}

// The checksum: either hex case accepted, a wrong or broken one drops the sentence whole
// (no fix change, no notification), none at all is accepted.
TEST(GpsChecksum, DropsOnlyPresentAndWrongChecksums)
{
    struct Case {
        std::string line;
        bool used;
    } cases[] = {
        {kWorkedRmc, true},
        {"$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6a", true},
        {"$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W", true},
        {"$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6B", false},
        {"$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6", false},
        {"$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*", false},
        {"$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*G0", false},
        {"$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.5,230394,003.1,W*6A", false},  // one digit changed
    };
    for (const Case& c : cases) {
        GpsTestReset();
        GpsTestFeed(c.line);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(g_sink.notifications, c.used ? 1 : 0);
        EXPECT_EQ(g_sink.fix.y, c.used ? 173222280 : 0);
        EXPECT_EQ(qdx_gps_GetNmeaCounters().badChecksum, c.used ? 0u : 1u);
    }
}

// A receiver that leaves out the line end between sentences: each checksum followed at once
// by a '$' ends its sentence, so a line of GGA then RMC gives both, and a line of two RMC
// notifies twice with the second's fix.
TEST(GpsChecksum, NextDollarRightAfterTheChecksumStartsANewSentence)
{
    const std::string gga = "$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000*7D";
    const std::string second = GpsWithChecksum("$GPRMC,123520,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W");
    GpsTestReset();
    GpsTestFeed(gga + kWorkedRmc);
    EXPECT_EQ(g_sink.fix.satellites, 8);
    EXPECT_EQ(g_sink.fix.y, 173222280);
    EXPECT_EQ(g_sink.notifications, 1);
    GpsTestFeed(std::string(kWorkedRmc) + second);
    EXPECT_EQ(g_sink.notifications, 3);
    EXPECT_EQ(g_sink.fix.time, 123520);
    EXPECT_EQ(qdx_gps_GetNmeaCounters().sentences, 4u);
    EXPECT_EQ(qdx_gps_GetNmeaCounters().badChecksum, 0u);
}

TEST(GpsTalker, GnSentencesReadLikeGp)
{
    GpsTestReset();
    GpsTestFeed(GpsWithChecksum("$GNGGA,093452.000,4813.2480,N,00825.3129,E,1,14,0.9,712.6,M,47.9,M,,"));
    EXPECT_EQ(g_sink.fix.satellites, 12);
    EXPECT_EQ(g_sink.fix.altitude, 712);
    GpsTestFeed(GpsWithChecksum("$GNGSA,A,3,10,16,26,,,,,,,,,,1.6,0.9,1.3"));
    EXPECT_EQ(qdx_gps_GetUsedSatelliteList()[1], 16);
    GpsTestFeed(GpsWithChecksum("$GNRMC,093452.000,A,4813.2480,N,00825.3129,E,12.5,270.1,101015,,,A"));
    EXPECT_EQ(g_sink.status, GPS_STATUS_FIX);
    EXPECT_EQ(g_sink.fix.y, 48 * 3600000 + 132480 * 6);
    EXPECT_EQ(g_sink.fix.x, 8 * 3600000 + 253129 * 6);
    EXPECT_EQ(g_sink.fix.course, 270);
}

TEST(GpsGga, SatelliteCountKeptWithinTheTable)
{
    struct Case {
        const char* quality;
        const char* used;
        int16_t satellites;
    } cases[] = {
        {"1", "08", 8}, {"6", "03", 5}, {"1", "14", 12}, {"1", "200", 12}, {"1", "-3", 0}, {"1", "", 0}, {"1", "x", 0},
    };
    for (const Case& c : cases) {
        GpsTestReset();
        GpsTestFeed(std::string("$GPGGA,030719.000,3747.0873,S,17518.8938,E,") + c.quality + "," + c.used +
                    ",1.1,-59.9,M,23.7,M,,0000");
        SCOPED_TRACE(c.used);
        EXPECT_EQ(g_sink.fix.satellites, c.satellites);
        EXPECT_EQ(g_sink.fix.altitude, -59);
        EXPECT_EQ(g_sink.fix.time, 30719);
        EXPECT_EQ(g_sink.fix.x, 0);  // GGA never writes the position
        EXPECT_EQ(g_sink.notifications, 0);
    }
}

std::vector<std::string> GsvCycle(int announced, int sentences)
{
    std::vector<std::string> out;
    int prn = 1;
    for (int s = 1; s <= sentences; ++s) {
        std::string body = "$GPGSV," + std::to_string(sentences) + "," + std::to_string(s) + "," + std::to_string(announced);
        for (int k = 0; k < 4 && prn <= announced; ++k, ++prn)
            body += "," + std::to_string(prn) + "," + std::to_string(10 + prn) + "," + std::to_string(100 + prn) + "," +
                    std::to_string(prn % 3 == 0 ? 0 : 30 + prn);
        out.push_back(GpsWithChecksum(body));
    }
    return out;
}

TEST(GpsGsv, BatchFillsTableWhenTheCycleEnds)
{
    GpsTestReset();
    for (const std::string& s : GsvCycle(14, 4)) GpsTestFeed(s);
    EXPECT_EQ(qdx_gps_GetSatelliteTable()->count, 0);  // not before the next other sentence
    GpsTestFeed(GpsWithChecksum("$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000"));
    const SatelliteTable* t = qdx_gps_GetSatelliteTable();
    ASSERT_EQ(t->count, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(t->sat[i].prn, i + 1);
        EXPECT_EQ(t->sat[i].elevation, 11 + i);
        EXPECT_EQ(t->sat[i].azimuth, 101 + i);
    }
    // Mode 5: the used count is the number of satellites with a signal (every third has none).
    EXPECT_EQ(qdx_gps_GetUsedSatelliteCount(), 8);
}

TEST(GpsGsv, MissingThirdSentenceKeepsAtMostEight)
{
    GpsTestReset();
    std::vector<std::string> cycle = GsvCycle(12, 3);
    GpsTestFeed(cycle[0]);
    GpsTestFeed(cycle[1]);
    GpsTestFeed(GpsWithChecksum("$GPGSA,A,3,1,2,4,,,,,,,,,,1.8,1.1,1.5"));
    EXPECT_EQ(qdx_gps_GetSatelliteTable()->count, 8);
}

TEST(GpsGsv, UsedMarksInModesOneToThree)
{
    GpsTestReset();
    qdx_gps_SetSatelliteTableMode(2);
    GpsTestFeed(GpsWithChecksum("$GPGSA,A,3,2,3,,,,,,,,,,,1.8,1.1,1.5"));
    for (const std::string& s : GsvCycle(4, 1)) GpsTestFeed(s);
    GpsTestFeed(kWorkedRmc);
    const SatelliteTable* t = qdx_gps_GetSatelliteTable();
    ASSERT_EQ(t->count, 4);
    EXPECT_EQ(t->sat[0].snr, 0);   // prn 1 not used: cleared
    EXPECT_EQ(t->sat[1].snr, 32);  // prn 2 used, has a signal
    EXPECT_EQ(t->sat[2].snr, 1);   // prn 3 used without a signal: at least 1
    EXPECT_EQ(qdx_gps_GetUsedSatelliteCount(), 2);
}

TEST(GpsGsv, SentenceShorterThanAnnouncedReadsZeros)
{
    GpsTestReset();
    // Announces 12 in 3 sentences, but the second holds only two satellites' fields.
    GpsTestFeed(GpsWithChecksum("$GPGSV,3,1,12,1,10,100,30,2,10,100,30,3,10,100,30,4,10,100,30"));
    GpsTestFeed(GpsWithChecksum("$GPGSV,3,2,12,5,10,100,30,6,10,100,30"));
    GpsTestFeed(GpsWithChecksum("$GPGSV,3,3,12,9,10,100,30,10,10,100,30,11,10,100,30,12,10,100,30"));
    GpsTestFeed(kWorkedRmc);
    const SatelliteTable* t = qdx_gps_GetSatelliteTable();
    ASSERT_EQ(t->count, 12);
    EXPECT_EQ(t->sat[6].prn, 0);  // not the third sentence's fields
    EXPECT_EQ(t->sat[8].prn, 9);
}

TEST(GpsGsv, LineCutInsideItsSatellitesCountsOnlyThoseItNames)
{
    // A receiver's cold start (the satellites' lines broken off mid-way, without checksums):
    // the slots the cut line never reached are no satellites numbered 0.
    struct Case {
        std::vector<std::string> lines;
        int16_t count;
        int16_t lastPrn;
    } cases[] = {
        {{"$GPGSV,3,2,11,25,32,097"}, 1, 25},
        {{"$GPGSV,3,1,12,23,86,270,,13,70,270,40,24"}, 3, 24},
        {{"$GPGSV,2,1,08,1,10,100,30,2,10,100,30,3,10,100,30,4,10,100,30", "$GPGSV,2,2,08,5,10,100,30,6"}, 6, 6},
        // a satellite named with its other fields empty is still one
        {{GpsWithChecksum("$GPGSV,1,1,02,7,,,,8,,,")}, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        GpsTestReset();
        for (const std::string& l : c.lines) GpsTestFeed(l);
        GpsTestFeed(kWorkedRmc);
        const SatelliteTable* t = qdx_gps_GetSatelliteTable();
        ASSERT_EQ(t->count, c.count);
        EXPECT_EQ(t->sat[c.count - 1].prn, c.lastPrn);
    }
}

TEST(GpsDate, OnlyPlausibleDigitDatesOfValidFixes)
{
    struct Case {
        const char* status;
        const char* date;
        int read;
        int32_t y, m, d;
    } cases[] = {
        {"A", "311214", 1, 2014, 12, 31},
        {"A", "10515", 1, 2015, 5, 1},   // five characters: one day digit
        {"A", "2208-1", 0, 1900, 1, 1},  // garbage
        {"A", "000000", 0, 1900, 1, 1},  // receiver without a date
        {"A", "1314", 0, 1900, 1, 1},    // too short
        {"A", "", 0, 1900, 1, 1},
        {"V", "050180", 0, 1900, 1, 1},  // void fixes never set the date
    };
    for (const Case& c : cases) {
        GpsTestReset();
        GpsTestFeed(std::string("$GPRMC,030719.000,") + c.status + ",3747.0873,S,17518.8938,E,0.69,181.39," + c.date + ",,,A");
        if (c.status[0] == 'V') GpsTestFeed(kWorkedRmc);  // status 0 so the date can be asked
        SCOPED_TRACE(c.date);
        int32_t y, m, d;
        int known = qdx_gps_GetFixDate(&y, &m, &d);
        if (c.status[0] == 'V') {
            EXPECT_EQ(y, 2094);  // the later valid one read its date
            continue;
        }
        EXPECT_EQ(known, c.read);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
    // The date follows the receiver across midnight (and a year's end).
    GpsTestReset();
    GpsTestFeed(GpsWithChecksum("$GPRMC,235959,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A"));
    GpsTestFeed(GpsWithChecksum("$GPRMC,000001,A,3747.0873,S,17518.8938,E,0.69,181.39,010115,,,A"));
    {
        int32_t y, m, d;
        EXPECT_EQ(qdx_gps_GetFixDate(&y, &m, &d), 1);
        EXPECT_EQ(y * 10000 + m * 100 + d, 20150101);
    }
    // While the status is not 0 the date reads as unknown.
    GpsTestReset();
    GpsTestFeed(kWorkedRmc);
    GpsTestFeed(GpsWithChecksum("$GPRMC,000001,V,,,,,,,010120,,,N"));
    int32_t y, m, d;
    EXPECT_EQ(qdx_gps_GetFixDate(&y, &m, &d), 0);
    EXPECT_EQ(y, 1900);
}

TEST(GpsFields, EmptyAndAbsentFieldsReadAsZeroAndLengthsAreBounded)
{
    char out[150];
    qdx_gps_GetSentenceField("$GPRMC,1,,3", 2, out);
    EXPECT_STREQ(out, "0");
    qdx_gps_GetSentenceField("$GPRMC,1,,3", 9, out);
    EXPECT_STREQ(out, "0");
    qdx_gps_GetSentenceField("$GPXXX,1,2,77*4F", 3, out);
    EXPECT_STREQ(out, "77*4F");  // '*' does not end a field
    std::string longField = "$GPXXX," + std::string(200, '7');
    qdx_gps_GetSentenceField(longField.c_str(), 1, out);
    EXPECT_EQ(std::string(out).size(), 49u);
    qdx_gps_CopyNmeaField(longField.c_str(), 1, out);
    EXPECT_EQ(std::string(out).size(), 149u);
}

TEST(GpsFindPattern, KmpSearchFromAnOffset)
{
    const char text[] = "$GPGSV,3,1*7B$GPGSV,3,2*7C";
    int32_t len = (int32_t)sizeof text - 1;
    EXPECT_EQ(qdx_gps_FindPattern("$GPGSV", text, len, 0), 0);  // a match at the very first byte
    EXPECT_EQ(qdx_gps_FindPattern("$GPGSV", text, len, 5), 13);
    EXPECT_EQ(qdx_gps_FindPattern("$GPGSV", text, 18, 5), -1);  // the length bounds the search
    EXPECT_EQ(qdx_gps_FindPattern("aab", "aaab", 4, 0), 1);     // the failure table backs up
    EXPECT_EQ(qdx_gps_FindPattern("abab", "abaababab", 9, 0), 3);
    EXPECT_EQ(qdx_gps_FindPattern("", text, len, 0), -1);
    EXPECT_EQ(qdx_gps_FindPattern("$GPGSV", text, len, 40), -1);
    // Patterns of more than 20 characters match on their first 20.
    std::string hay = "xx" + std::string("ABCDEFGHIJKLMNOPQRST") + "!!!!!";
    EXPECT_EQ(qdx_gps_FindPattern("ABCDEFGHIJKLMNOPQRSTUVWXY", hay.c_str(), (int32_t)hay.size(), 0), 2);
}

// Bytes past the given length must not be looked at: here they would complete a valid
// sentence if they were.
TEST(GpsRobustness, NothingPastTheLengthIsRead)
{
    GpsTestReset();
    std::string full = kWorkedRmc;
    GpsTestFeed(full);
    GpsFix good = g_sink.fix;
    GpsTestReset();
    qdx_gps_ParseNmeaSentence(full.c_str(), (int32_t)full.size() - 30);
    EXPECT_NE(g_sink.fix.y, good.y);
    EXPECT_EQ(g_sink.status, GPS_STATUS_NO_FIX);
}

TEST(GpsRobustness, GarbageOverlongAndOddLinesDoNotCrash)
{
    GpsTestReset();
    std::vector<std::string> lines = {
        std::string(5000, '$'),
        std::string(5000, ','),
        "$GPRMC" + std::string(3000, ','),
        "$GPGSV,9,9,99" + std::string(2000, '1'),
        "$GPGSV,-5,1,-12,1,2,3,4",
        "$GPGGA,aa,bb,cc,dd,ee,ff,gg,hh,ii,jj",
        "$GPGSA,A,3,x,y,z,99999999999999999999,,,,,,,,,",
        "$GPRMC,99999999999999999999,A,4807.0380,N,01131.0000,E,99999999999999999999.9,99999999,230394,,",
        std::string("$GPRMC,1,A,\0\0\0", 15),
        "*$*$*$*$",
        "\x01\xff\xfe$GP",
    };
    for (int i = 0; i < 300; ++i) lines.push_back(GsvCycle(12, 3)[i % 3]);  // overflow the batch
    for (const std::string& s : lines) GpsTestFeed(s);
    GpsTestFeed(kWorkedRmc);
    EXPECT_EQ(g_sink.fix.y, 173222280);
    EXPECT_GE(qdx_gps_GetSatelliteTable()->count, 0);
    EXPECT_LE(qdx_gps_GetSatelliteTable()->count, 12);
}

}  // namespace
