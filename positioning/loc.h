// Map matching: every GPS fix becomes one matching step that snaps the position to a road of
// the map, follows roads through junctions, finds the road again after a loss, dead-reckons
// when the receiver delivers gyro and odometer values, and publishes CurrentPosition in one
// copy. The road-choice list lets the map screen ask the driver which nearby road he is on.
//
// The module's state is one record (MatchState, positioning/loc_internal.h) in the block the
// engine context allocates for matching (ctx->matching); everything a step needs lives in its
// fixed tables, so nothing is allocated while matching. The link reader below is also used
// by other modules to read one road link of the road network with its shape.
#pragma once

#include <cstdint>

#include "base/navi_position.h"  // CurrentPosition, the record matching publishes
#include "mapdata/geo.h"
#include "mapdata/mdb.h"

// Bytes of the module's state record; start-up allocates exactly this much, zeroed, and the
// settings file's size stamp adds it in, so the value stays fixed whatever the record holds.
uint32_t qdx_loc_MatchStateSize();

struct GpsFix;
struct GpsSourceOps;
struct NaviContext;

// The published position of the current engine context (a block the context allocates
// beside matching's state), null without a context.
CurrentPosition* qdx_loc_Position();
// Clears the matching state of the context and sets its defaults; 0, or -1 when the context
// or its matching block is missing. Start-up calls it, and so does the end of a demonstration.
int32_t qdx_loc_InitMatching(NaviContext* ctx);
// Matching becomes lost and the published position undetermined; returns 1.
int32_t qdx_loc_ResetMatching();
// One matching step for a fix; returns 1. Publishes the position unless the fix was unusable.
int32_t qdx_loc_MatchFix(const GpsFix* fix);
// True when the published position lies on the planned route.
bool qdx_loc_IsOnRoute(const NaviContext* ctx);
// Matching steps run since the last initialisation (diagnostics and tests).
uint32_t qdx_loc_MatchCount();

// ---- the demonstration drive ----
// The vehicle drives the planned route by itself while the route demonstration is shown: a
// thread of its own paces the route simulation, which runs on the user-interface thread
// through the application's worker commands (synchronous sends; the thread sleeps between
// them). Starting saves the vehicle's place and stops the GPS source; stopping puts the
// place back, re-initialises matching and starts the source that was stopped.
enum : int32_t {
    LOC_DEMO_START = 2025,          // reset guidance and start the simulation; result 0 when started
    LOC_DEMO_STEP = 2026,           // one step; result 0 moved, 1 the route end, any other value: stop
    LOC_DEMO_END = 4025,            // end the demonstration (its handler calls qdx_loc_StopDemoDrive)
    LOC_DEMO_BEFORE_REPEAT = 4030,  // stop the simulation before the drive starts again
    LOC_DEMO_REPEAT_PAUSE_MS = 2000,
    LOC_DEMO_RUNNING = 2,           // the display options' demonstration state while it runs
    LOC_DEMO_FAILED = 255,          // ... when the simulation did not start
};
// The record the thread and the worker-command handler share; the handler writes result.
// It lives in the module's state, never on the thread's stack: a stop may end a send while
// the handler still runs. state: with the start command, the demonstration state the handler
// sets before it starts the simulation (LOC_DEMO_RUNNING), 0 with the others: the screens read
// that byte on the user-interface thread, so the drive's thread never writes it itself.
struct DemoCommandRecord {
    int32_t x, y, word3, result;
    int32_t state;
};
// What the drive needs of the application; any slot may be null.
struct DemoDriveServices {
    uint32_t (*stepIntervalMs)();
    bool (*repeatDrive)();  // drive the route again after its end
    bool (*holdSteps)();    // the pause flag is set or another screen covers the demonstration
    // The vehicle's heading and position kept in the application record over the drive.
    void (*saveVehicle)(int32_t heading, int32_t x, int32_t y);
    void (*savedVehicle)(int32_t* heading, int32_t* x, int32_t* y);
    // The application's part of a start: the position continuation ends, the map screens'
    // zoom flag is cleared.
    void (*started)();
    // ... of a stop: the user's zoom back (unless keepStatus), the route points' flags
    // cleared, the warning point ahead reset.
    void (*stopped)(bool keepStatus);
};
void qdx_loc_SetDemoDriveServices(const DemoDriveServices* services);
// 0 when the thread runs (a drive that runs is stopped first), -1 when it cannot be made.
int32_t qdx_loc_StartDemoDrive();
// Ends the drive: GPS status 1 and no satellites, the thread stopped and joined, the saved
// place back in the start position and the published position, matching re-initialised,
// the stopped GPS source started again. Harmless when no drive was started.
void qdx_loc_StopDemoDrive();
// The same without the zoom, the GPS status and the satellites.
void qdx_loc_StopDemoDriveKeepStatus();
// Only stops and joins the thread (shut-down).
void qdx_loc_EndDemoDriveThread();
// The thread routine (started by qdx_loc_StartDemoDrive).
uint32_t qdx_loc_DemoDriveThread(void* arg);
bool qdx_loc_IsDemoDriveRunning();
// From a drive's start to its stop the GPS input stays stopped, and the stop starts the
// source the start stopped. A receiver page that starts or stops the input meanwhile
// changes that source instead (null: none), so that no fix moves the demonstration's
// vehicle: true when a drive took it, false when none was started (the caller starts or
// stops the source itself).
bool qdx_loc_HandSourceToDemoDrive(const GpsSourceOps* source);
// The command record of the drive (the handler's tests).
DemoCommandRecord* qdx_loc_DemoCommandRecord();

// ---- one road link of the road network ----
enum : int32_t { LOC_NAME_BYTES = 38 };

struct LinkGeometry {
    TileId tile;
    int16_t link;            // index in the tile's road network, from 1
    int16_t linkLevel2;      // the same road on level 2, 4 and 5 (0 none)
    int16_t linkLevel4;
    int16_t linkLevel5;
    int16_t startNode;       // node indices of the first and last shape point
    int16_t endNode;
    int16_t pointCount;      // points copied, or the link's point count without a buffer
    uint32_t attributes;     // bits 0-11 road flags, 12-15 class nibble, 16-23 class byte,
                             // 24-31 name length in bytes (at most 38)
    int32_t lengthM;
    GeoPoint boxMin, boxMax;
    GeoPoint* points;        // the caller's buffer, null when none
    uint16_t name[LOC_NAME_BYTES / 2];  // the stored name (UTF-16), only on request
};

inline int32_t qdx_loc_ClassNibble(uint32_t attributes) { return (int32_t)((attributes >> 12) & 0xF); }

// Reads link `link` of a tile's road network: the record (cleared first) and, with a buffer
// and a count (capacity in, points copied out), its shape with the exact node positions at
// both ends. 0, -1 for a link index outside the layer, or the map layer's error.
int32_t qdx_loc_ReadLinkGeometry(MapDataStore* store, int16_t link, TileId tile, LinkGeometry* geometry,
                                 int32_t copyName, GeoPoint* points, int32_t* count);
// Only the shape; the number of points copied (0 when the link cannot be read).
int32_t qdx_loc_ReadLinkGeometryBrief(MapDataStore* store, int16_t link, TileId tile, GeoPoint* points,
                                      int32_t capacity);

// ---- road-choice list for the map screen ----
struct RoadCandidate {
    int32_t tile;
    uint16_t name[20];       // the 38-byte road name, then a zero character
    uint8_t reserved1[24];
    int16_t link;
    uint8_t reserved2[2];
    uint8_t classNibble;     // attribute bits 12-15
    uint8_t roadClass;       // attribute bits 0-3
    uint8_t oneway;          // attribute bits 4-5
    uint8_t attributeBits8;  // attribute bits 8-11
    int16_t position;        // place in the list, 0 the current road
};

enum : int32_t { LOC_ROAD_CHOICES = 5 };

struct RoadChoiceList {
    RoadCandidate items[LOC_ROAD_CHOICES];
    int16_t count;
};

// Distinct roads near the vehicle, the current one first; the number of items (0 when
// matching has nothing to offer: not following a link off the route for more than two steps).
int32_t qdx_loc_GetCandidateRoadsForUi(NaviContext* ctx, RoadChoiceList* list);
// answered 0 restores the default search radii; 1 applies the driver's answer (the chosen
// item or null): the radii grow by half for the next search, and a road other than the
// current one moves the published position onto it. 1, or 0 for an answer without an item.
int32_t qdx_loc_WidenMatchRadius(NaviContext* ctx, int32_t answered, const RoadCandidate* chosen);
