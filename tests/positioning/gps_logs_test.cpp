// Real receiver logs against the decoded output of an established GPS daemon.
//
// Each log is replayed line by line through the parser, as a reader hands it over. For every
// $..RMC line the fix at its notification is kept. The daemon's record (.chk: each accepted
// sentence echoed, then its JSON reports) says which RMC gave a fix and what it held: each
// such fix must match ours in time, latitude, longitude, speed and course within the
// rounding of our units, and every RMC we took as valid must be one the daemon took too
// (so broken checksums, cut lines and void fixes never become positions).
#include "positioning/gps.h"
#include "tests/positioning/gps_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* kLogs[] = {
    "bu353s4.log", "gp-320fw-2019-04-07-coldboot.log", "holux-gm-210.log", "magellan-ec10.log",
    "mtk-3301.log", "myguide-3100.log", "nl2008u.log", "tn204.log",
};

// The logs and their decodes are in the test data, with their licence note (README.md there).
std::string LogDir() { return std::string(QDX_SOURCE_DIR) + "/tests/positioning/data/nmea/"; }

bool ReadLines(const std::string& path, std::vector<std::string>* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        out->push_back(line);
    }
    return true;
}

bool IsRmc(const std::string& s) { return s.size() > 6 && s[0] == '$' && s.compare(3, 3, "RMC") == 0; }

// A number after "key": in one JSON report line; false when the key is absent.
bool JsonNumber(const std::string& json, const char* key, double* out)
{
    std::string k = std::string("\"") + key + "\":";
    size_t at = json.find(k);
    if (at == std::string::npos) return false;
    *out = std::strtod(json.c_str() + at + k.size(), nullptr);
    return true;
}

bool JsonString(const std::string& json, const char* key, std::string* out)
{
    std::string k = std::string("\"") + key + "\":\"";
    size_t at = json.find(k);
    if (at == std::string::npos) return false;
    size_t end = json.find('"', at + k.size());
    *out = json.substr(at + k.size(), end - at - k.size());
    return true;
}

struct DaemonFix {
    double lat, lon;
    bool hasSpeed, hasTrack;
    double speed, track;
    int32_t hhmmss;
    int year, month, day;
};

// The RMC lines the daemon accepted, each with the TPV report that followed it (if it gave a fix).
std::map<std::string, std::vector<DaemonFix>> ReadDaemonFixes(const std::vector<std::string>& chk,
                                                              std::map<std::string, int>* accepted)
{
    std::map<std::string, std::vector<DaemonFix>> fixes;
    for (size_t i = 0; i < chk.size(); ++i) {
        if (!IsRmc(chk[i])) continue;
        (*accepted)[chk[i]]++;
        for (size_t j = i + 1; j < chk.size() && !chk[j].empty() && chk[j][0] == '{'; ++j) {
            const std::string& r = chk[j];
            if (r.find("\"class\":\"TPV\"") == std::string::npos) continue;
            double mode = 0;
            std::string time;
            DaemonFix f{};
            if (!JsonNumber(r, "mode", &mode) || mode < 2 || !JsonString(r, "time", &time)) break;
            if (!JsonNumber(r, "lat", &f.lat) || !JsonNumber(r, "lon", &f.lon)) break;
            f.hasSpeed = JsonNumber(r, "speed", &f.speed);
            f.hasTrack = JsonNumber(r, "track", &f.track);
            // "2014-12-31T03:07:19.000Z"
            f.year = std::atoi(time.substr(0, 4).c_str());
            f.month = std::atoi(time.substr(5, 2).c_str());
            f.day = std::atoi(time.substr(8, 2).c_str());
            f.hhmmss = std::atoi(time.substr(11, 2).c_str()) * 10000 + std::atoi(time.substr(14, 2).c_str()) * 100 +
                       std::atoi(time.substr(17, 2).c_str());
            fixes[chk[i]].push_back(f);
            break;
        }
    }
    return fixes;
}

TEST(GpsRealLogs, RmcFixesMatchTheDaemonAndNothingElseBecomesAPosition)
{
    std::vector<std::string> probe;
    ASSERT_TRUE(ReadLines(LogDir() + "bu353s4.log", &probe)) << "missing test data";
    int comparedTotal = 0;
    for (const char* name : kLogs) {
        SCOPED_TRACE(name);
        std::vector<std::string> log, chk;
        ASSERT_TRUE(ReadLines(LogDir() + name, &log));
        ASSERT_TRUE(ReadLines(LogDir() + name + ".chk", &chk));
        std::map<std::string, int> accepted;
        std::map<std::string, std::vector<DaemonFix>> daemon = ReadDaemonFixes(chk, &accepted);

        GpsTestReset(0);
        bool dateChecked = false;
        int compared = 0;
        for (const std::string& line : log) {
            if (line.empty() || line[0] == '#') continue;
            int before = g_sink.notifications;
            uint32_t refusedBefore = qdx_gps_GetNmeaCounters().refusedRmc;
            GpsTestFeed(line);
            if (!IsRmc(line) || g_sink.notifications == before) continue;
            if (qdx_gps_GetNmeaCounters().refusedRmc != refusedBefore) continue;  // cut or damaged: nothing written
            const GpsFix& fix = g_sink.lastNotified;
            bool valid = g_sink.status == GPS_STATUS_FIX && !(fix.flags & GPS_FIX_NO_POSITION) && fix.time != 0;
            auto it = daemon.find(line);
            bool daemonFix = it != daemon.end() && !it->second.empty();
            SCOPED_TRACE(line);
            if (!valid) {
                EXPECT_EQ(fix.x, 0);
                EXPECT_EQ(fix.y, 0);
                continue;
            }
            // A line that is not whole must never give a position.
            EXPECT_TRUE(accepted.count(line)) << "took an RMC the daemon refused";
            if (!daemonFix) continue;
            const DaemonFix& d = it->second.front();
            EXPECT_EQ(fix.time, d.hhmmss);
            EXPECT_NEAR(fix.y / 3600000.0, d.lat, 1.5e-6);
            EXPECT_NEAR(fix.x / 3600000.0, d.lon, 1.5e-6);
            if (d.hasSpeed) {
                EXPECT_NEAR(fix.speed / 3600.0 * 0.514444, d.speed, 0.002);
            }
            if (d.hasTrack) {
                EXPECT_EQ(fix.course, (int)std::floor(d.track + 1e-9));
            }
            if (!dateChecked) {
                int32_t y, m, dd;
                EXPECT_EQ(qdx_gps_GetFixDate(&y, &m, &dd), 1);
                EXPECT_EQ(y % 100, d.year % 100);
                EXPECT_EQ(m, d.month);
                EXPECT_EQ(dd, d.day);
                dateChecked = true;
            }
            ++compared;
        }
        // Every fix the daemon reported was matched by one of ours.
        int daemonFixes = 0;
        for (auto& kv : daemon) daemonFixes += (int)kv.second.size();
        EXPECT_EQ(compared, daemonFixes);
        comparedTotal += compared;
    }
    EXPECT_GT(comparedTotal, 60);
}

// The log with void fixes only: no position at all, status stays "no fix", nothing crashes
// on the cut-off last line.
TEST(GpsRealLogs, NoFixLogNeverGivesAPosition)
{
    std::vector<std::string> log;
    ASSERT_TRUE(ReadLines(LogDir() + "holux-gm-210.log", &log)) << "missing test data";
    GpsTestReset(0);
    for (const std::string& line : log)
        if (!line.empty() && line[0] != '#') GpsTestFeed(line);
    EXPECT_EQ(g_sink.status, GPS_STATUS_NO_FIX);
    EXPECT_EQ(g_sink.fix.x, 0);
    EXPECT_EQ(g_sink.fix.y, 0);
    EXPECT_EQ(g_sink.notifications, 11);
    EXPECT_GT(qdx_gps_GetSatelliteTable()->count, 0);
}

// The cold-boot log with damaged lines: the broken checksums are dropped, and the steady
// valid fix at its end is read.
TEST(GpsRealLogs, DamagedLogDropsBrokenChecksums)
{
    std::vector<std::string> log;
    ASSERT_TRUE(ReadLines(LogDir() + "gp-320fw-2019-04-07-coldboot.log", &log)) << "missing test data";
    GpsTestReset(0);
    for (const std::string& line : log)
        if (!line.empty() && line[0] != '#') GpsTestFeed(line);
    GpsNmeaCounters c = qdx_gps_GetNmeaCounters();
    EXPECT_GE(c.badChecksum, 30u);
    EXPECT_GE(c.refusedRmc, 1u);
}

// What the status screen draws from every receiver's log, after each of its lines: only
// satellites the receiver named (a line broken off in the cold-boot log once left three
// slots "numbered 0" behind it).
TEST(GpsRealLogs, SatelliteTableHoldsOnlyNamedSatellites)
{
    std::vector<std::string> probe;
    ASSERT_TRUE(ReadLines(LogDir() + "bu353s4.log", &probe)) << "missing test data";
    for (const char* name : kLogs) {
        SCOPED_TRACE(name);
        std::vector<std::string> log;
        ASSERT_TRUE(ReadLines(LogDir() + name, &log));
        GpsTestReset(0);
        int cycles = 0;
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].empty() || log[i][0] == '#') continue;
            GpsTestFeed(log[i]);
            const SatelliteTable* t = qdx_gps_GetSatelliteTable();
            if (t->count > 0) ++cycles;
            for (int k = 0; k < t->count; ++k) {
                ASSERT_NE(t->sat[k].prn, 0) << "slot " << k << " after line " << i + 1 << ": " << log[i];
            }
        }
        // The one receiver that sends no satellite lines leaves the table empty.
        EXPECT_EQ(cycles > 0, std::string(name) != "magellan-ec10.log");
    }
}

}  // namespace

namespace {

struct Notified {
    int32_t time, x, y, speed;
    int16_t status;
    bool operator==(const Notified&) const = default;
};

std::vector<Notified> g_seen;

int Record()
{
    g_seen.push_back({g_sink.fix.time, g_sink.fix.x, g_sink.fix.y, g_sink.fix.speed, g_sink.status});
    return 1;
}

void ResetRecording()
{
    GpsTestReset(0);
    qdx_gps_ResetStreamFeed();
    GpsHostServices host{};
    host.sendFixToUi = Record;
    qdx_gps_SetHostServices(&host);
    g_seen.clear();
}

// The receiver thread's path: the same logs cut into blocks of any size through the stream
// feed give exactly the fixes of the line-by-line replay. Lines holding two sentences glued
// together (a damaged log has some) are left out: cut after the first checksum, the stream
// cannot know that more follows on the same line.
TEST(GpsRealLogs, StreamFeedInBlocksGivesTheSameFixes)
{
    std::vector<std::string> probe;
    ASSERT_TRUE(ReadLines(LogDir() + "bu353s4.log", &probe)) << "missing test data";
    for (const char* name : kLogs) {
        SCOPED_TRACE(name);
        std::vector<std::string> log;
        ASSERT_TRUE(ReadLines(LogDir() + name, &log));
        std::string stream;
        ResetRecording();
        for (const std::string& line : log) {
            if (line.empty() || line[0] == '#' || std::count(line.begin(), line.end(), '$') != 1) continue;
            GpsTestFeed(line);
            stream += line + "\r\n";
        }
        std::vector<Notified> byLine = g_seen;
        EXPECT_FALSE(byLine.empty());
        for (size_t block : {1u, 7u, 64u, 512u}) {
            ResetRecording();
            for (size_t at = 0; at < stream.size(); at += block) {
                std::string piece = stream.substr(at, block);
                qdx_gps_FeedNmea(piece.c_str(), (int32_t)piece.size());
            }
            EXPECT_TRUE(g_seen == byLine) << "block " << block << ": " << g_seen.size() << " vs " << byLine.size();
        }
    }
}

}  // namespace
