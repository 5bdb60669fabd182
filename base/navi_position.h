// The published vehicle position: the record map matching writes as a whole and the route
// planner, the map view, guidance and the application read. It lives here, below all of
// them, so that a reader of the position needs none of the matching (positioning/loc.h).
#pragma once

#include <cstdint>

// The published vehicle position, written as a whole by map matching.
struct CurrentPosition {
    int32_t x, y;               // matched position
    uint16_t link;              // matched link (index in its tile's road network)
    uint16_t linkLevel2;        // the same road in the level-2 network
    int32_t tile;               // tile id of the matched link (0 or -1: none)
    int16_t roadClass;          // road class nibble, -1 none
    int16_t heading;            // degrees counter-clockwise from east, 0..359
    uint32_t flags;             // LOC_POS_* bits
    int32_t zero;
    int32_t speed;              // metres per hour
    int32_t speedTime;          // ms
    int16_t segment;            // shape segment of the foot point, negative none
    int32_t departureX, departureY;  // where the vehicle last left the route
    int32_t departureLink;
    int32_t departureSegment;
    int32_t departureTile;
    int32_t offRouteDistance;   // coordinate units driven since leaving the route
    int32_t odometerFactor;     // thousandths
    int32_t gyroBias100;        // gyro bias and scale in truncated hundredths, so that they
    int32_t gyroScale100;       // survive a new initialisation of matching
};

enum : uint32_t {
    LOC_POS_UNCERTAIN = 1u << 24,  // followed a link off the route for a while: ask the driver
    LOC_POS_ROUTE_SHIFT = 25,      // bits 25-26: 1 on the route, 2 undetermined, 3 off, 0 no road
    LOC_POS_CLASS_SHIFT = 27,      // bits 27-28: 1 searching, 2 matched, 3 lost
    LOC_POS_FORWARD = 1u << 29,    // travelling in the link's stored point order
    LOC_POS_ON_ROAD = 1u << 30,
    LOC_POS_FORWARD_L2 = 1u << 31, // the same along the level-2 counterpart link
};

enum : int32_t { LOC_CLASS_SEARCHING = 1, LOC_CLASS_MATCHED = 2, LOC_CLASS_LOST = 3 };

inline int32_t qdx_loc_RouteRelation(const CurrentPosition* p) { return (int32_t)((p->flags >> LOC_POS_ROUTE_SHIFT) & 3u); }
inline int32_t qdx_loc_MatchClass(const CurrentPosition* p) { return (int32_t)((p->flags >> LOC_POS_CLASS_SHIFT) & 3u); }
