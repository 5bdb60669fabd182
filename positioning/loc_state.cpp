// The matching state's life: initialisation with the defaults, the per-fix step that runs
// the fix processing and then the step of the current matching state, and the publication
// of CurrentPosition, which is built whole and copied in one assignment so that no reader
// ever sees half a step.
//
// The step works on a copy of the fix: the course becomes a matching heading and refused
// odometer values are replaced, and none of that may leak into the shared fix record that the
// screens and the track recorder read after matching.
#include <cstring>

#include "mapdata/mdb_roadnet.h"
#include "positioning/gps.h"
#include "positioning/loc_internal.h"
#include "routing/rp.h"

namespace {

constexpr int64_t DAY_MS = 86400000;

// Splits the decimal digits: 123456 is 12:34:56, or 45296000 ms. A negative time counts as
// midnight, and 240000 wraps to 0. The 64-bit product keeps large inputs from overflowing before
// the remainder is taken.
int32_t timeOfDayMs(int32_t hhmmss)
{
    int64_t t = hhmmss < 0 ? 0 : hhmmss;
    int64_t ms = ((t / 10000) * 3600 + (t / 100 % 100) * 60 + t % 100) * 1000;
    return (int32_t)(ms % DAY_MS);
}

// Fields not named here are zero. Some values are repeated elsewhere and must be changed together:
// the route distances in qdx_loc_RestoreRadii, and the heading tolerance of 60 in
// qdx_loc_MatchReacquire.
MatchParams defaults()
{
    MatchParams p{};
    p.pieceBreakAngle = 10;
    p.linkPieceTolerance = 5;
    p.fallbackHistoryDistance = 300;
    p.fallbackMatchedDistance = 600;
    p.searchRadius = 2500;
    p.drLinkRadius = 1200;
    p.headingTolerance = 60;
    p.shapeHeadingTolerance = 5;
    p.junctionDistance = 800;
    p.endTestDistance = 150;
    p.candidateDistance = 2000;
    p.turnPlausibilityAngle = 45;
    p.reserved = 500;
    p.lookAheadHalfSize = 3000;
    p.routeAngleGps = 30;
    p.routeAngle = 15;
    p.headingCompareDistance = 160;
    p.drSpeedLimit = 3000;
    p.pulseSpeedLimit = 1000;
    p.routeDistance = 350;
    p.routeDistance2 = 500;
    p.defaultSearchRadius = 2500;
    p.defaultCandidateDistance = 2000;
    p.reacquireCandidateDistance = 3200;
    return p;
}

// Being at a junction or reacquiring is still published as matched, so readers see no gap while
// the links at a node compete.
int32_t matchClassOf(int32_t state)
{
    switch (state) {
    case MATCH_SEARCH:
        return LOC_CLASS_SEARCHING;
    case MATCH_LOST:
        return LOC_CLASS_LOST;
    case MATCH_REACQUIRE:
    case MATCH_AT_JUNCTION:
    case MATCH_ON_LINK:
        return LOC_CLASS_MATCHED;
    default:
        return 0;
    }
}

// The two-bit code of the relation in the published flags; a relation of none, like an unknown
// value, gives 0.
uint32_t relationBits(int32_t relation)
{
    switch (relation) {
    case ROUTE_REL_ON:
        return 1;
    case ROUTE_REL_UNDETERMINED:
        return 2;
    case ROUTE_REL_OFF:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

bool qdx_loc_RoutePresent(const MatchState* m) { return m->env.route && m->env.route->present == 1; }
int32_t qdx_loc_DemoState(const MatchState* m) { return m->env.demoState; }

// Sets up the state from nothing and publishes the start point with no road. Indexes and counts
// start at -1 because 0 is a usable index.
void qdx_loc_InitMatchState(MatchState* m, const MatchEnv* env, GeoPoint start, int32_t startHeading,
                            uint32_t odometerFactor)
{
    std::memset(static_cast<void*>(m), 0, sizeof *m);
    m->env = *env;
    m->commitsWithoutJunction = -1;
    m->unused = -1;
    m->gpsCount = m->drCount = -1;
    m->gpsPieceCount = m->drPieceCount = -1;
    m->lastPiece = m->lastCandidate = -1;
    m->rememberedCandidate = -1;
    m->matchedLink = -1;
    m->matchedSegment = -1;
    m->departureLink = -1;
    m->departureSegment = -1;
    m->roadClass = -1;
    m->odometerFactor = odometerFactor;
    m->gpsOrigin = m->matched = start;
    m->matchedHeading = startHeading;
    m->state = MATCH_SEARCH;
    m->p = defaults();
    // The gyro values are kept in hundredths in the published record. They must be read before the
    // publication below, which replaces that record with values from the state.
    if (const CurrentPosition* pos = m->env.position) {
        m->gyroBias = pos->gyroBias100 * 0.01;
        m->gyroScale = pos->gyroScale100 * 0.01;
    }
    qdx_loc_ClearTrackFits(m);
    qdx_loc_PublishPosition(m);
    m->sensorMode = SENSOR_UNKNOWN;
    m->integratedHeading = startHeading;
    m->lastFix = m->matched;
    m->odometerCalibrated = odometerFactor != 0;
    m->firstBias = m->odometerCalibrated ? 0 : 1;
    // A scale of 1 stands until qdx_loc_SetReferenceTile obtains a positive one.
    m->unitsPerMetreX = m->unitsPerMetreY = 1;
}

// Without a position record nothing is done. A match without a road has link -1, which is
// published as 65535.
void qdx_loc_PublishPosition(MatchState* m)
{
    CurrentPosition* pos = m->env.position;
    if (!pos) return;
    // Looks at the class published last time, so it must run before the record is replaced. When a
    // match is newly gained on a link, the off-route distance is raised to at least the distance
    // from the start of the first leg; a larger value stays.
    if (qdx_loc_MatchClass(pos) != LOC_CLASS_MATCHED && m->state == MATCH_ON_LINK && qdx_loc_RoutePresent(m) &&
        m->env.route->legCount > 0) {
        const RoutePlacePoint& f = m->env.route->legs[0].startFoot;
        double d = (double)(int64_t)qdx_loc_PointDistance(m->matched.x, m->matched.y, f.x, f.y);
        if (m->offRouteDistance < d) m->offRouteDistance = d;
    }
    CurrentPosition c{};
    c.x = m->matched.x;
    c.y = m->matched.y;
    c.link = (uint16_t)m->matchedLink;
    c.linkLevel2 = m->matchedLinkLevel2;
    c.tile = m->matchedTile;
    c.roadClass = m->roadClass;
    c.heading = (int16_t)qdx_loc_Heading360(m->matchedHeading);
    uint32_t flags = 0;
    bool forward = m->direction == 1;
    if (forward) flags |= LOC_POS_FORWARD;
    if (m->routeCode != 0) flags |= LOC_POS_ON_ROAD;
    bool forward2 = forward;
    if (m->matchedLink >= 1 && m->matchedLinkLevel2 >= 1 && m->env.store) {
        TileId t2 = qdx_mdb_TileAtLevel(2, m->matchedTile, nullptr);
        // The level 2 link can run against the matched link; when the chain test fails, the
        // direction is reversed for that level.
        if (!qdx_mdb_IsSameLinkChain(m->env.store, m->matchedTile, m->matchedLink, t2, m->matchedLinkLevel2))
            forward2 = !forward;
    }
    if (forward2) flags |= LOC_POS_FORWARD_L2;
    flags |= (uint32_t)matchClassOf(m->state) << LOC_POS_CLASS_SHIFT;
    flags |= relationBits(m->relation) << LOC_POS_ROUTE_SHIFT;
    // The counter is 0 at a junction and grows with each followed candidate, so the third one
    // after a junction, still off the route, sets the flag.
    if (m->state == MATCH_ON_LINK && m->relation == ROUTE_REL_OFF && m->commitsWithoutJunction > 2)
        flags |= LOC_POS_UNCERTAIN;
    c.flags = flags;
    c.zero = m->zero;
    c.speed = m->speed;
    c.speedTime = m->speedTime;
    c.segment = m->matchedSegment;
    c.departureX = m->departure.x;
    c.departureY = m->departure.y;
    c.departureLink = m->departureLink;
    c.departureSegment = m->departureSegment;
    c.departureTile = m->departureTile;
    c.offRouteDistance = (int32_t)m->offRouteDistance;
    c.odometerFactor = (int32_t)m->odometerFactor;
    c.gyroBias100 = (int32_t)(m->gyroBias * 100);
    c.gyroScale100 = (int32_t)(m->gyroScale * 100);
    *pos = c;
}

// The coordinate units per metre where the car is, for the metre measures of the step.
static void qdx_loc_SetReferenceTile(MatchState* m, int32_t x, int32_t y)
{
    // When no usable scale is found, the one from the earlier position stays in force.
    int32_t ux = 0, uy = 0;
    if (qdx_geo_UnitsPerMetre(x, y, &ux, &uy) == 0 && ux > 0 && uy > 0) {
        m->unitsPerMetreX = ux;
        m->unitsPerMetreY = uy;
    }
}

// A valid fix's course becomes a matching heading: 1, or 0 when the fix has no position.
static int32_t qdx_loc_NormaliseFixHeading(GpsFix* fix)
{
    // The course is converted in place, so this must run once per fix, on the copy.
    if (fix->flags & GPS_FIX_NO_POSITION) return 0;
    fix->course = (int16_t)qdx_loc_CompassToMath(fix->course);
    return 1;
}

// One fix is processed, then the handler of the current state runs, and a state change can start
// another handler in the same step: from link to junction to reacquire. The result is 1 on each
// path.
int32_t qdx_loc_MatchStep(MatchState* m, const GpsFix* in)
{
    m->stepCount++;
    // Cleared directly in the published record, because the early returns below publish nothing
    // and would leave the flag from the previous step.
    if (m->env.position) m->env.position->flags &= ~LOC_POS_UNCERTAIN;
    m->shapeTile = 0;  // a shape read in an earlier step is not trusted
    GpsFix fix = *in;
    m->stepTime = timeOfDayMs(fix.time);
    if (m->sensorMode == SENSOR_UNKNOWN) m->sensorMode = qdx_loc_GetSensorMode(&fix);
    bool valid = !(fix.flags & GPS_FIX_NO_POSITION);
    m->fixValid = valid ? 1 : 0;
    GeoPoint work = valid ? GeoPoint{fix.x, fix.y} : m->lastFix;
    qdx_loc_SetReferenceTile(m, work.x, work.y);
    qdx_loc_NormaliseFixHeading(&fix);
    m->previousReference = m->reference;
    // On the starting step the fix becomes the last fix before it is processed, and the processing
    // result is not asked. On later steps a result of 0 ends the step with the previous
    // publication in place.
    if (!m->started) {
        int32_t startedNow = qdx_loc_StartCandidateSearch(m, &fix);
        if (startedNow) m->lastFix = GeoPoint{fix.x, fix.y};
        qdx_loc_ProcessFixBySensorMode(m, &fix);
        if (!startedNow) return 1;
    } else if (qdx_loc_ProcessFixBySensorMode(m, &fix) == 0) {
        return 1;
    }
    // In demo states 1 and 2 the position is committed as it comes, without a road.
    if (m->env.demoState == 1 || m->env.demoState == 2) {
        qdx_loc_CommitRaw(m);
        qdx_loc_PublishPosition(m);
        return 1;
    }
    switch (m->state) {
    case MATCH_AT_JUNCTION:
        qdx_loc_RestoreRadii(m);
        qdx_loc_MatchOnRoad(m);
        if (m->state == MATCH_REACQUIRE) qdx_loc_MatchReacquire(m);
        break;
    case MATCH_SEARCH:
    case MATCH_LOST:
        // After a road answer the widened radii last for one search. The mark is cleared here, so
        // the following search step restores the defaults.
        if (!m->radiusWidenedOnce) qdx_loc_RestoreRadii(m);
        m->radiusWidenedOnce = 0;
        qdx_loc_MatchSearch(m);
        break;
    case MATCH_ON_LINK:
        qdx_loc_MatchCandidates(m);
        // The junction was reached in this very step: the road fits are restarted first, then the
        // links at the node compete for the same fix.
        if (m->state == MATCH_AT_JUNCTION) {
            if (m->sensorMode != SENSOR_GPS) qdx_loc_RestartDrRoadFit(m);
            qdx_loc_RestartGpsRoadFit(m);
            qdx_loc_RestoreRadii(m);
            qdx_loc_MatchOnRoad(m);
        }
        // Reached both when the link was lost directly and when the junction handler found
        // nothing.
        if (m->state == MATCH_REACQUIRE) {
            qdx_loc_RestoreRadii(m);
            qdx_loc_MatchReacquire(m);
        }
        break;
    default:
        break;
    }
    // No step runs in the reacquire state, so a step never ends in it.
    if (m->state == MATCH_REACQUIRE) m->state = MATCH_LOST;
    qdx_loc_PublishPosition(m);
    return 1;
}
