// Drive files for trying map matching: a chain of real roads of a compiled map, followed
// node to node, and the NMEA a receiver would send while driving it at one or five fixes a
// second, with speed and course from the road geometry. Options disturb the drive the ways
// real drives are disturbed: position noise, multipath jumps, noise on the reported course
// and speed, a gap as in a tunnel (void fixes, by time or by the stretch of road the tunnel
// covers), a drift onto a parallel road, a U-turn (at once, or slowly across the road), a
// stop at a light with the course a standing receiver reports. Each fix comes with its
// truth: where the car really was and on which link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"

struct DriveLink {
    TileId tile;
    int16_t link;
    std::vector<GeoPoint> points;  // in driving order
    bool reversed;                 // driven against the stored point order
    double lengthM;
    bool twoWay;
};

struct DriveOptions {
    double speedMps = 12.0;
    double noiseM = 0;          // standard deviation of the position noise, metres; the noise
                                // wanders with a time constant of 10 s, as a receiver's does
    int32_t gapAt = -1;         // second of the drive at which the gap starts (-1 none)
    int32_t gapSeconds = 0;     // void fixes for this long
    int32_t driftAt = -1;       // second at which the positions drift sideways
    int32_t driftSeconds = 0;
    double driftM = 0;          // to the left of the road, metres
    int32_t uturnAt = -1;       // second from which the car turns on the first two-way link and
                                // drives back as far as the roads are two-way
    int32_t stopAt = -1;        // second at which the car stops (speed 0)
    int32_t stopSeconds = 0;
    uint32_t seed = 1;
    int32_t startSecond = 8 * 3600;  // time of day of the first fix
    int32_t rateHz = 1;              // fixes a second, 1 or 5; at 5 the times carry hundredths
    double courseNoiseDeg = 0;       // standard deviation of the reported course while moving
    double speedNoiseMps = 0;        // of the reported speed
    bool standingJitter = false;     // while stopped the receiver reports a course that turns
                                     // at random and a speed of a few decimetres a second
    struct Jump {
        double at, seconds;  // from this second of the drive, for this long (multipath)
        double metres, bearingDeg;
    };
    std::vector<Jump> jumps;  // positions moved by metres towards the bearing
    struct Span {
        double fromM, toM;  // along the chain
    };
    std::vector<Span> gapsAlong;  // void fixes while the car is on these stretches (tunnels)
    double uturnRadiusM = 0;      // > 0: the U-turn is a half circle of this radius to the left
    double uturnSeconds = 0;      // driven in this time, then the car drifts back onto the road
};

enum : uint32_t { DRIVE_GAP = 1, DRIVE_DRIFT = 2, DRIVE_STOPPED = 4, DRIVE_BACK = 8, DRIVE_JUMP = 16, DRIVE_TURNING = 32 };

struct DriveTruth {
    int32_t second;  // time of day
    int32_t hundredths;  // of the second (5 fixes a second)
    GeoPoint at;     // where the car was
    int32_t chainIndex;
    TileId tile;
    int16_t link;
    uint32_t flags;  // DRIVE_*
};

// Roads from the car road nearest to start (within 300 m) on, always taking the straightest
// way on at a node (ties by the seed), never a link twice, until lengthM is driven or no way
// goes on. 0, or 1 when no road is near the start.
int32_t qdx_drive_BuildChain(MapDataStore* store, GeoPoint start, double lengthM, uint32_t seed,
                             std::vector<DriveLink>* chain);
// The given links in the given order, each driven along or against its stored point order
// (a planned route's links, to drive it). 0, or 1 when a link does not read or is not a car
// road.
struct DriveLinkRef {
    TileId tile;
    int16_t link;
    bool reversed;
};
int32_t qdx_drive_ChainFromLinks(MapDataStore* store, const std::vector<DriveLinkRef>& links,
                                 std::vector<DriveLink>* chain);
// The NMEA lines (each fix $GPGGA and $GPRMC, once a second before them $GPGSA and three
// $GPGSV, CR LF) and the truth of each fix.
void qdx_drive_WriteNmea(const std::vector<DriveLink>& chain, const DriveOptions& options, std::string* nmea,
                         std::vector<DriveTruth>* truth);
// Metres from a point to the nearest point of a link of the chain.
double qdx_drive_DistanceToLinkM(const DriveLink& link, GeoPoint p);
// Metres along the chain from its start to the point of link `index` nearest to p.
double qdx_drive_MetresAlong(const std::vector<DriveLink>& chain, int32_t index, GeoPoint p);
