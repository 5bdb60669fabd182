// Dead reckoning for receivers that deliver a gyro value and an odometer pulse speed with
// each sample: the position advances along the gyro-integrated heading by the odometer
// distance, and the gyro bias, gyro scale and odometer factor calibrate themselves against
// the GPS track while the vehicle drives straight.
//
// The odometer distance is the trapezoid rule over the interval, with the factor in
// thousandths. An interval of no time is no step: nothing is integrated or divided by it.
#include <cmath>

#include "positioning/gps.h"
#include "positioning/loc_internal.h"

namespace {

// The result is in metres. The factor 0.0005 joins the half of the trapezoid rule with
// milliseconds to seconds: pulse speeds 20 and 22 over 1000 ms make 21 pulses, and an odometer
// factor of 500 turns them into 10.5.
double qdx_loc_OdometerDistance(const MatchState* m, const GpsFix* fix, int32_t elapsedMs)
{
    return ((double)fix->pulseSpeed + m->reference.pulse) * elapsedMs * 0.0005 * m->odometerFactor * 0.001;
}

// Divides the GPS path length in metres by the pulses integrated over the same samples, in
// thousandths: 200 m over 400 pulses gives 500.
void qdx_loc_OdometerFactor(MatchState* m)
{
    if (m->odometerCount < 8) return;
    double gps = 0, pulses = 0;
    for (int32_t i = 0; i + 1 < m->odometerCount; i++) {
        const OdometerSample& a = m->odometer[i];
        const OdometerSample& b = m->odometer[i + 1];
        double dx = m->unitsPerMetreX > 0 ? ((double)b.x - a.x) / m->unitsPerMetreX : 0;
        double dy = m->unitsPerMetreY > 0 ? ((double)b.y - a.y) / m->unitsPerMetreY : 0;
        gps += std::sqrt(dx * dx + dy * dy);
        int32_t dt = qdx_loc_ElapsedMs(b.time, a.time);
        if (dt > 0) pulses += ((double)a.pulse + b.pulse) * dt * 0.0005;
    }
    // Short tracks are rejected, and the pulse test also guards the division. A factor already
    // known is averaged with the new one, so 520 and 500 become 510.
    if (gps < 150.0 || pulses <= 0) return;
    double f = gps / pulses * 1000.0;
    if (m->odometerFactor != 0) f = (f + m->odometerFactor) / 2;
    m->odometerFactor = (uint32_t)f;
}

void qdx_loc_CalibrateGyroBias(MatchState* m, const GpsFix* fix)
{
    // At standstill the gyro output is taken as pure bias, so it is summed until the wheels turn
    // again.
    if (fix->pulseSpeed == 0) {
        m->gyroBiasSum += fix->gyroValue;
        m->gyroBiasCount++;
        m->gyroStanding = 1;
        return;
    }
    if (!m->gyroStanding) return;
    // The bias is settled on the first moving sample, and only after at least ten standing ones. A
    // sum of 250 over 10 samples gives 0.25; the first result replaces gyroBias, later ones are
    // averaged in. The sums are cleared either way, so short stops do not add up.
    if (m->gyroBiasCount > 9) {
        double bias = m->gyroBiasSum / m->gyroBiasCount * 0.01;
        if (m->firstBias) {
            m->gyroBias = bias;
            m->firstBias = 0;
        } else {
            m->gyroBias = (bias + m->gyroBias) / 2;
        }
    }
    m->gyroBiasSum = 0;
    m->gyroBiasCount = 0;
    m->gyroStanding = 0;
}

void qdx_loc_CalibrateGyroScale(MatchState* m, const GpsFix* fix)
{
    double turn = fix->gyroValue * 0.01 - m->gyroBias;
    // A run needs a valid fix, forward pulses and a fitted GPS piece throughout. Losing one of
    // them drops the integral, and the next usable sample starts a new run from its own heading.
    if (!m->fixValid || fix->pulseSpeed <= 0 || !m->gpsFit.hasPiece) {
        m->gyroRunning = 0;
        m->gyroIntegral = 0;
        return;
    }
    int32_t heading = m->gpsFit.piece.heading;
    if (!m->gyroRunning) {
        m->gyroRunning = 1;
        m->gyroStartHeading = heading;
        m->gyroIntegral = -turn;
        return;
    }
    m->gyroIntegral -= turn;
    int32_t b = m->gyroIntegral < 0 ? heading - m->gyroStartHeading : m->gyroStartHeading - heading + 360;
    if (std::abs(b) >= 81 && std::abs(b) <= 99 && m->gyroIntegral != 0) {
        m->gyroScale = b / m->gyroIntegral;
        m->gyroRunning = 0;
        m->gyroIntegral = 0;
    }
}

void qdx_loc_CollectOdometerSample(MatchState* m, const GpsFix* fix)
{
    int32_t heading = m->gpsFit.hasPiece ? m->gpsFit.piece.heading : -1;
    // A changed piece heading means the straight has ended. The samples so far are evaluated if
    // there are ten or more, and the present one is not stored.
    if (m->odometerCount > 0 && heading != m->odometerPieceHeading) {
        if (m->odometerCount > 9) qdx_loc_OdometerFactor(m);
        m->odometerCount = 0;
        m->odometerPieceHeading = heading;
        return;
    }
    int32_t speed = qdx_loc_FixSpeed(fix);
    // Speeds are in metres per hour, so samples count only between 30 and 150 km/h, both ends
    // excluded.
    if (m->fixValid && fix->pulseSpeed > 0 && speed > 30000 && speed < 150000) {
        if (m->odometerCount == 0) m->odometerPieceHeading = heading;
        m->odometer[m->odometerCount++] =
            OdometerSample{fix->x, fix->y, m->stepTime, fix->pulseSpeed, fix->gyroValue, speed};
        // Emptying the buffer as soon as it is full keeps the index of the next store in range.
        if (m->odometerCount >= LOC_ODOMETER_SAMPLES) {
            qdx_loc_OdometerFactor(m);
            m->odometerCount = 0;
        }
        return;
    }
    if (m->odometerCount >= 10) qdx_loc_OdometerFactor(m);
    m->odometerCount = 0;
}

}  // namespace

int32_t qdx_loc_DeadReckon(MatchState* m, GpsFix* fix)
{
    // Taken before the calibration calls, so a factor first found in this step is used from the
    // next step on.
    m->odometerCalibrated = m->odometerFactor != 0;
    qdx_loc_CalibrateGyroBias(m, fix);
    qdx_loc_CalibrateGyroScale(m, fix);
    qdx_loc_CollectOdometerSample(m, fix);
    // Standstill may leave only after the calibrations, since the bias is gathered from exactly
    // these samples.
    if (fix->pulseSpeed == 0) return 0;
    int32_t elapsed = m->reference.time != 0 ? qdx_loc_ElapsedMs(m->stepTime, m->reference.time) : 0;
    if (m->reference.time != 0 && elapsed > 0)
        m->integratedHeading = qdx_loc_NormaliseAngleD(m->integratedHeading - (fix->gyroValue * 0.01 - m->gyroBias));
    if (!m->odometerCalibrated) return 0;
    double x, y;
    if (m->drCount < 0) {
        // Pulse speed times factor over 1000 is metres per second. A first sample above the limit
        // must not start the track; it is marked with -1 in the caller's fix.
        if ((double)fix->pulseSpeed * m->odometerFactor / 1000 > m->p.pulseSpeedLimit) {
            m->odometerCount = 0;
            fix->pulseSpeed = -1;
            return 0;
        }
        bool own = !(fix->flags & GPS_FIX_NO_POSITION) && (fix->flags & GPS_FIX_SOURCE_OPEN);
        // The track starts at the receiver's position only when the flags allow it, otherwise at
        // the last matched position.
        x = own ? fix->x : m->matched.x;
        y = own ? fix->y : m->matched.y;
    } else {
        if (elapsed <= 0) return 0;  // no time passed: no distance driven
        double seconds = elapsed / 1000.0;
        double d = qdx_loc_OdometerDistance(m, fix, elapsed);
        double change = std::fabs((double)fix->pulseSpeed - m->reference.pulse) * m->odometerFactor / 1000;
        // Both limits grow with the interval: the first bounds the change of speed, the second the
        // distance. A rejected sample takes over the reference pulse speed, and the position
        // stays, though the heading has already been integrated.
        if (change > m->p.pulseSpeedLimit * seconds || d > m->p.drSpeedLimit * seconds) {
            m->odometerCount = 0;
            fix->pulseSpeed = m->reference.pulse;
            return 0;
        }
        m->drStep = d;
        double a = m->integratedHeading / LOC_DEG;
        // Heading 0 points along x and 90 along y; the metres are scaled separately for each axis.
        x = qdx_loc_RoundToInt(m->reference.x + std::cos(a) * m->unitsPerMetreX * d);
        y = qdx_loc_RoundToInt(m->reference.y + std::sin(a) * m->unitsPerMetreY * d);
    }
    m->speed = qdx_loc_FixSpeed(fix);
    m->speedTime = m->stepTime;
    qdx_loc_AddDrHistory(m, (int32_t)x, (int32_t)y);
    qdx_loc_FitTrack(m, false);
    return 1;
}

// Returns 3 when the GPS step gave a position, 1 when one was extrapolated from the last match,
// and 0 when no time has passed for that.
int32_t qdx_loc_IntegrateHeading(MatchState* m, GpsFix* fix)
{
    int32_t r = qdx_loc_GpsOnlyStep(m, fix);
    int32_t elapsed = m->reference.time != 0 ? qdx_loc_ElapsedMs(m->stepTime, m->reference.time) : 0;
    if (elapsed > 0)
        m->integratedHeading = qdx_loc_NormaliseAngleD(m->integratedHeading - (fix->gyroValue * 0.01 - m->gyroBias));
    // The integrated heading is kept while it stays within 45 degrees of the GPS course; from 45
    // on the course replaces it.
    if (qdx_loc_HeadingDifference((int32_t)m->integratedHeading, fix->course) >= 45) m->integratedHeading = fix->course;
    m->fixHeading = fix->course;
    m->source = FIX_SOURCE_GPS;
    if (r == 1) {
        qdx_loc_SetTraceValues(m, fix->x, fix->y, m->stepTime, fix->pulseSpeed, fix->gyroValue);
        m->lastFix = GeoPoint{fix->x, fix->y};
        return 3;
    }
    if (elapsed <= 0) return 0;
    // The last known speed carries the position on: 72000 metres per hour is 20 m/s, so 500 ms
    // gives 10 m from the matched point.
    double d = m->speed / 3600.0 * (elapsed / 1000.0);
    double a = m->integratedHeading / LOC_DEG;
    m->lastFix = GeoPoint{qdx_loc_RoundToInt(m->matched.x + std::cos(a) * m->unitsPerMetreX * d),
                          qdx_loc_RoundToInt(m->matched.y + std::sin(a) * m->unitsPerMetreY * d)};
    qdx_loc_SetTraceValues(m, m->lastFix.x, m->lastFix.y, m->stepTime, fix->pulseSpeed, fix->gyroValue);
    return 1;
}
