// Map matching: snapping GPS fixes to roads and publishing the current position.
#pragma once

#include <cstdint>

// Bytes of the module's state record; start-up allocates exactly this much, zeroed, and the
// settings file's size stamp adds it in, so the value stays fixed whatever the record holds.
uint32_t qdx_loc_MatchStateSize();

// The published vehicle position, written as a whole by map matching.
struct CurrentPosition {
    int32_t x, y;               // matched position
    uint16_t link;              // matched link (index in its tile's road network)
    uint16_t linkLevel2;        // the same road in the level-2 network
    int32_t tile;               // tile id of the matched link (0 or -1: none)
    int16_t roadClass;          // road class nibble, -1 none
    int16_t heading;            // degrees counter-clockwise from east
    uint32_t flags;             // LOC_POS_* bits
    int32_t zero;
    int32_t speed;              // metres per hour
    int32_t speedTime;          // ms
    int16_t segment;            // shape segment of the foot point, negative none
    int32_t departureX, departureY;  // where the vehicle last left the route
    int32_t departureLink;
    int32_t departureSegment;
    int32_t departureTile;
    int32_t offRouteDistance;
    int32_t odometerFactor;
    int32_t gyroBias100;
    int32_t gyroScale100;
};

enum : uint32_t {
    LOC_POS_UNCERTAIN = 1u << 24,
    LOC_POS_ROUTE_SHIFT = 25,    // bits 25-26: 1 on the route, 2 undetermined, 3 off, 0 no road
    LOC_POS_CLASS_SHIFT = 27,    // bits 27-28: 1 searching, 2 matched, 3 lost
    LOC_POS_FORWARD = 1u << 29,  // travelling in the link's stored point order
    LOC_POS_ON_ROAD = 1u << 30,
    LOC_POS_FORWARD_L2 = 1u << 31,
};

inline int32_t qdx_loc_RouteRelation(const CurrentPosition* p) { return (int32_t)((p->flags >> LOC_POS_ROUTE_SHIFT) & 3u); }

struct GpsFix;
struct NaviContext;

// The process-wide position record.
CurrentPosition* qdx_loc_Position();
// Clears the matching state and sets its defaults (start-up, after the layout).
void qdx_loc_InitMatching(NaviContext* ctx);
// Sets the matching state to lost and the position off the route.
void qdx_loc_ResetMatching();
// One matching step for a fix; publishes the position. Until the road matcher comes, the
// position is the fix's own point and course, on no road.
void qdx_loc_MatchFix(const GpsFix* fix);
// Matching steps run since start (diagnostics and tests).
uint32_t qdx_loc_MatchCount();
