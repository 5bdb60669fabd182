// Fix processing before matching: the sensor mode of the receiver, the plausibility tests of
// a GPS fix, the GPS history and the straight-piece fit of the driven track that gives a
// steady heading. Dead reckoning and the sensor calibrations are in loc_deadreckon.cpp.
//
// Step times are times of day: the difference of two of them rolls over at midnight, and a
// difference of 0 or less (two fixes stamped in the same second) is a repeated fix, refused
// like a step too short to measure, never divided by.
#include <cmath>

#include "positioning/gps.h"
#include "positioning/loc_internal.h"

namespace {

constexpr int32_t DAY_MS = 86400000;
// Longer than this without a usable fix is a gap in the track, not a late fix.
constexpr int32_t LOC_FIX_GAP_MS = 3000;

int32_t slotOf(int32_t count) { return ((count % LOC_HISTORY) + LOC_HISTORY) % LOC_HISTORY; }

// Accepts the fix into the history, its speed into the state and the track fit.
void takeFix(MatchState* m, const GpsFix* fix)
{
    int32_t speed = qdx_loc_FixSpeed(fix);
    qdx_loc_AddGpsHistory(m, fix->x, fix->y, speed);
    m->speed = speed;
    m->speedTime = m->stepTime;
    qdx_loc_FitTrack(m, true);
}

// A slow fix far from where the car stands is the receiver drifting, not the car moving.
// A receiver that stands reports a speed of a few decimetres a second: where it stands is
// the last position taken into the history, since the reference sample follows every fix,
// refused ones too, so a drift that creeps on by less than the limit each second would never
// be told from driving and would carry the car off its road at a light. A car creeping on in
// a queue reports its walking pace, and each of its steps is measured from the fix before,
// or it would be held where it slowed down until it drove faster again.
constexpr int32_t LOC_STANDING_SPEED = 2000;  // metres an hour
bool qdx_loc_IsGpsJump(const MatchState* m, const GpsFix* fix)
{
    const int32_t speed = qdx_loc_FixSpeed(fix);
    if (speed >= 5000) return false;
    GeoPoint at{m->reference.x, m->reference.y};
    if (speed < LOC_STANDING_SPEED) qdx_loc_NewestHistoryPoint(m, true, &at);
    double d = qdx_loc_PointDistance(fix->x, fix->y, at.x, at.y);
    return d >= 70.0;
}

// 1 accepted, 0 refused (the fix may still have gone into the history).
int32_t qdx_loc_AcceptGpsFix(MatchState* m, const GpsFix* fix)
{
    if (qdx_loc_DemoState(m) == 2) {
        takeFix(m, fix);
        return 1;
    }
    if (qdx_loc_FixSpeed(fix) <= 100) return 0;
    if (m->gpsCount >= 0) {
        const GpsHistoryEntry& newest = m->gpsHistory[slotOf(m->gpsCount)];
        double s = qdx_loc_PointDistance(fix->x, fix->y, newest.x, newest.y);
        if (!m->env.shortStepsAllowed && s < 100.0) return 0;
        int32_t dt = qdx_loc_ElapsedMs(m->stepTime, newest.time);
        if (dt <= 0) return 0;  // the same second again: a repeat, not a step
        if (s * 1000.0 / dt > 3000.0) {
            m->goodFixCount = 0;
        } else if (m->goodFixCount != 0 && m->gpsCount >= 1) {
            const GpsHistoryEntry& prev = m->gpsHistory[slotOf(m->gpsCount - 1)];
            int32_t h1 = (int32_t)(qdx_loc_VectorHeading((double)fix->x - newest.x, (double)fix->y - newest.y) * LOC_DEG);
            int32_t h0 = (int32_t)(qdx_loc_VectorHeading((double)newest.x - prev.x, (double)newest.y - prev.y) * LOC_DEG);
            int32_t d = std::abs(h1 - h0);
            if (d > m->p.turnPlausibilityAngle && 360 - d > m->p.turnPlausibilityAngle) {
                if (fix->satellites < 4) return 0;
                m->goodFixCount = 0;
            }
        }
    }
    m->goodFixCount++;
    takeFix(m, fix);
    return m->goodFixCount >= 3 ? 1 : 0;
}

}  // namespace

int32_t qdx_loc_ElapsedMs(int32_t later, int32_t earlier)
{
    int32_t d = later - earlier;
    if (d < -DAY_MS / 2) d += DAY_MS;
    return d;
}

int32_t qdx_loc_GetSensorMode(const GpsFix* fix)
{
    if (fix->flags & GPS_FIX_SENSOR) return (fix->flags & GPS_FIX_ODOMETER) ? SENSOR_GPS_DR : SENSOR_GPS;
    return (fix->flags & GPS_FIX_SOURCE_OPEN) ? SENSOR_GPS : SENSOR_UNKNOWN;
}

int32_t qdx_loc_FixSpeed(const GpsFix* fix)
{
    if (fix->flags & GPS_FIX_SENSOR) return fix->speed;
    return (int32_t)(fix->speed * 0.5144444444444444);
}

void qdx_loc_AddGpsHistory(MatchState* m, int32_t x, int32_t y, int32_t speed)
{
    if (m->gpsCount > 1000) m->gpsCount = (int16_t)(m->gpsCount - 800);
    m->gpsCount++;
    m->gpsHistory[slotOf(m->gpsCount)] = GpsHistoryEntry{x, y, m->stepTime, speed};
    if (m->gpsCount == 0) m->gpsOrigin = GeoPoint{x, y};
}

void qdx_loc_SetTraceValues(MatchState* m, int32_t x, int32_t y, int32_t time, int32_t pulse, int32_t gyro)
{
    m->reference = ReferenceSample{x, y, time, pulse, gyro};
}

void qdx_loc_AddDrHistory(MatchState* m, int32_t x, int32_t y)
{
    if (m->drCount > 1000) m->drCount = (int16_t)(m->drCount - 800);
    m->drCount++;
    m->drHistory[slotOf(m->drCount)] = GeoPoint{x, y};
}

GeoPoint qdx_loc_HistoryPoint(const MatchState* m, bool gps, int32_t count)
{
    if (gps) {
        const GpsHistoryEntry& e = m->gpsHistory[slotOf(count)];
        return GeoPoint{e.x, e.y};
    }
    return m->drHistory[slotOf(count)];
}

bool qdx_loc_NewestHistoryPoint(const MatchState* m, bool gps, GeoPoint* out)
{
    int32_t count = gps ? m->gpsCount : m->drCount;
    if (count < 0) return false;
    *out = qdx_loc_HistoryPoint(m, gps, count);
    return true;
}

namespace {
GeoPoint historyPoint(const MatchState* m, bool gps, int32_t count) { return qdx_loc_HistoryPoint(m, gps, count); }
}  // namespace

void qdx_loc_FitTrack(MatchState* m, bool gps)
{
    int32_t count = gps ? m->gpsCount : m->drCount;
    if (count < 0) return;
    TrackFit& f = gps ? m->gpsFit : m->drFit;
    GeoPoint origin = gps ? m->gpsOrigin : m->drHistory[0];
    GeoPoint newest = historyPoint(m, gps, count);
    double px = ((double)newest.x - origin.x) * 0.001, py = ((double)newest.y - origin.y) * 0.001;
    TrackLineFit p{px, py, px * px, py * py, px * py};
    if (count == 0) {
        f.sums = p;
        f.last = p;
        f.n = 1;
        f.hasPiece = 0;
        return;
    }
    f.sums.sx += p.sx, f.sums.sy += p.sy, f.sums.sxx += p.sxx, f.sums.syy += p.syy, f.sums.sxy += p.sxy;
    f.n++;
    if (m->state == MATCH_AT_JUNCTION) {
        OnRoadRecord& r = gps ? m->gpsRoad : m->drRoad;
        r.newestIndex = (int16_t)count;
        r.newest = newest;
    }
    GeoPoint lastPoint = historyPoint(m, gps, count - 1);
    double dx = px - f.last.sx, dy = py - f.last.sy;
    int32_t h = qdx_loc_HeadingBetweenPoints(2, f.last.sx + p.sx, f.last.sy + p.sy, f.last.sxx + p.sxx,
                                             f.last.sxy + p.sxy, f.last.syy + p.syy, dx, dy);
    int16_t& pieceCount = gps ? m->gpsPieceCount : m->drPieceCount;
    TrackPiece* ring = gps ? m->gpsPieces : m->drPieces;
    auto startPiece = [&] {
        f.piece = TrackPiece{(int16_t)(count - 1), (int16_t)count, lastPoint, newest, h};
        f.hasPiece = 1;
    };
    if (!f.hasPiece) {
        startPiece();
        m->fixHeading = (int16_t)h;
    } else if (std::abs(f.piece.heading - h) > m->p.pieceBreakAngle) {
        if (pieceCount > 100) pieceCount = (int16_t)(pieceCount - 80);
        pieceCount++;
        ring[pieceCount % LOC_TRACK_PIECES] = f.piece;
        startPiece();
        f.sums = TrackLineFit{f.last.sx + p.sx, f.last.sy + p.sy, f.last.sxx + p.sxx, f.last.syy + p.syy,
                              f.last.sxy + p.sxy};
        f.n = 2;
        m->fixHeading = (int16_t)h;
    } else {
        f.piece.heading = qdx_loc_HeadingBetweenPoints(f.n, f.sums.sx, f.sums.sy, f.sums.sxx, f.sums.sxy, f.sums.syy,
                                                       dx, dy);
        f.piece.last = newest;
        f.piece.lastIndex = (int16_t)count;
        m->fixHeading = (int16_t)f.piece.heading;
    }
    f.last = p;
}

void qdx_loc_ClearTrackFits(MatchState* m)
{
    m->gpsFit = TrackFit{};
    m->drFit = TrackFit{};
    m->gpsFit.piece.firstIndex = m->drFit.piece.firstIndex = -1;
}

void qdx_loc_RestartGpsRoadFit(MatchState* m)
{
    if (m->gpsCount < 1) return;
    m->gpsRoad = OnRoadRecord{(int16_t)(m->gpsCount - 1), m->gpsCount, historyPoint(m, true, m->gpsCount - 1),
                              historyPoint(m, true, m->gpsCount)};
}

void qdx_loc_RestartDrRoadFit(MatchState* m)
{
    if (m->drCount < 1) return;
    m->drRoad = OnRoadRecord{(int16_t)(m->drCount - 1), m->drCount, historyPoint(m, false, m->drCount - 1),
                             historyPoint(m, false, m->drCount)};
}

int32_t qdx_loc_StartCandidateSearch(MatchState* m, GpsFix* fix)
{
    if ((fix->flags & GPS_FIX_NO_POSITION) || fix->satellites < 3 || m->started) return 0;
    takeFix(m, fix);
    m->state = MATCH_SEARCH;
    m->started = 1;
    if (m->sensorMode == SENSOR_GPS) m->fixHeading = fix->course;
    if (m->sensorMode == SENSOR_GPS_DR) m->integratedHeading = fix->course;
    return 1;
}

int32_t qdx_loc_GpsOnlyStep(MatchState* m, GpsFix* fix)
{
    if ((fix->flags & GPS_FIX_NO_POSITION) || fix->satellites < 3) return 0;
    if (qdx_loc_IsGpsJump(m, fix)) return 2;
    bool afterGap = m->reference.time != 0 && qdx_loc_ElapsedMs(m->stepTime, m->reference.time) > LOC_FIX_GAP_MS;
    if (!qdx_loc_AcceptGpsFix(m, fix)) return 2;
    // The first fix after a gap (a tunnel) ends a straight chord from the last one before
    // it, whose heading is no heading the car drove: its own course is the heading, as on
    // the first fix of all.
    if (afterGap) m->fixHeading = fix->course;
    return 1;
}

int32_t qdx_loc_ProcessFixBySensorMode(MatchState* m, GpsFix* fix)
{
    switch (m->sensorMode) {
    case SENSOR_GPS: {
        int32_t r = qdx_loc_GpsOnlyStep(m, fix);
        if (r != 0) {
            m->lastFix = GeoPoint{fix->x, fix->y};
            qdx_loc_SetTraceValues(m, fix->x, fix->y, m->stepTime, fix->pulseSpeed, fix->gyroValue);
        }
        if (r == 2) return 0;
        m->source = FIX_SOURCE_GPS;
        return r;
    }
    case SENSOR_GPS_DR: {
        int32_t ret = qdx_loc_DeadReckon(m, fix);
        if (!m->odometerCalibrated) {
            int32_t r = qdx_loc_GpsOnlyStep(m, fix);
            if (r == 0) return 0;
            m->p.headingTolerance = 60;
            if (r == 1) {
                int32_t pulse = fix->pulseSpeed == -1 ? m->reference.pulse : fix->pulseSpeed;
                qdx_loc_SetTraceValues(m, fix->x, fix->y, m->stepTime, pulse, fix->gyroValue);
                qdx_loc_NewestHistoryPoint(m, true, &m->lastFix);
            }
            // A fix the plausibility tests refused still runs the matching step, at the last
            // position taken, which only an accepted fix moves.
            m->source = FIX_SOURCE_GPS;
            return r;
        }
        m->p.turnPlausibilityAngle = 15;
        m->p.reserved = 1500;
        if (fix->pulseSpeed == 0) {
            qdx_loc_SetTraceValues(m, m->lastFix.x, m->lastFix.y, m->stepTime, 0, fix->gyroValue);
            return 0;
        }
        int32_t g = qdx_loc_GpsOnlyStep(m, fix);
        m->fixHeading = (int16_t)qdx_loc_RoundToInt(m->integratedHeading);
        if (ret == 0) return 0;
        m->p.headingTolerance = 45;
        m->source = FIX_SOURCE_DR;
        qdx_loc_NewestHistoryPoint(m, false, &m->lastFix);
        qdx_loc_SetTraceValues(m, m->lastFix.x, m->lastFix.y, m->stepTime, fix->pulseSpeed, fix->gyroValue);
        if (g == 1) {
            // A good fix far from the dead-reckoned position starts that history again.
            if (std::abs(m->reference.x - fix->x) > 1000 || std::abs(m->reference.y - fix->y) > 1000) {
                if (std::abs(m->reference.x - fix->x) > 1000) m->reference.x = fix->x;
                if (std::abs(m->reference.y - fix->y) > 1000) m->reference.y = fix->y;
                m->drCount = -1;
                m->drPieceCount = -1;
            }
            if (m->gpsFit.hasPiece) {
                int32_t d = std::abs((int32_t)m->integratedHeading - m->gpsFit.piece.heading);
                if (d > 30 && 360 - d > 30) m->integratedHeading = m->gpsFit.piece.heading;
            }
        }
        return ret;
    }
    case SENSOR_GPS_HEADING:
        return qdx_loc_IntegrateHeading(m, fix);
    default:
        return 0;
    }
}
