// Guidance: maneuvers, route following, prompts and voice output.
#pragma once

#include <cstdint>

// Bytes of the module's state record; start-up allocates exactly this much, zeroed, and the
// settings file's size stamp adds it in, so the value stays fixed whatever the record holds.
uint32_t qdx_gd_GuidanceStateSize();
enum : uint32_t { GD_STATE_SIZE = 106416 };

struct NaviContext;

// ---- published output ---------------------------------------------------------------------
// In-memory records (texts are 40-byte UTF-16 fields ending with a zero character).
enum {
    GD_TEXT_CHARS = 20,
    GD_SIGN_TEXTS = 8,
    GD_MAX_MANEUVERS = 4,
    GD_MANEUVER_ROUTE_POINT = 7,  // type of a via point or the destination
};

struct GdPoint {
    int32_t x, y;
};

// One upcoming maneuver or route point.
struct Maneuver {
    int32_t node;              // junction node index in its tile; -1 for a route point
    int32_t type;              // maneuver type (0 turn, 2 fork, 4 enter, 5 leave, 7 route point, 13 ...)
    uint16_t subType;          // per type; bit 15 is a flag of the type
    int16_t time;              // seconds from the vehicle
    GdPoint point;             // the junction node, or the route point's foot on its link
    int32_t exitClass;
    int32_t turnCode;
    int32_t distance;          // metres along the route from the vehicle
    int32_t spacing;           // metres from the previous maneuver
    uint16_t junctionName[GD_TEXT_CHARS];
    uint16_t nameAhead[GD_TEXT_CHARS];
    uint16_t nameBehind[GD_TEXT_CHARS];
    uint16_t signTexts[GD_SIGN_TEXTS][GD_TEXT_CHARS];
    int32_t incomingLink, incomingTile;
    int32_t outgoingLink, outgoingTile;
    uint8_t announce;
    int8_t forkNames;
    int16_t routePoint;        // RoutePoint index of the maneuver in its leg
    int16_t carried;
    int16_t leg;
};

// The next junction event for the junction view.
struct GuidanceEvent {
    int32_t node;
    GdPoint point;
    int32_t heading;
    int32_t outgoingLink;
    uint16_t name[GD_TEXT_CHARS];
    int16_t signKind;          // 2 for a sign event
    uint16_t signTexts[GD_SIGN_TEXTS][GD_TEXT_CHARS];
    int32_t category;
};

struct GuidanceOutput {
    int32_t count;             // maneuvers in use (0..4), nearest first
    Maneuver maneuvers[GD_MAX_MANEUVERS];
    int32_t remainingDistance; // metres to the destination
    int32_t remainingTime;     // seconds
    GuidanceEvent event;
};

// The guidance module's state: one record in the block the engine context allocates for it
// (ctx->guidance, qdx_gd_GuidanceStateSize bytes); route following fills it in.
struct GuidanceState {
    uint32_t updates;  // guidance updates since the initialisation
    uint32_t reinits;  // those of them with mode 1
    bool simulating;   // the route demonstration drives
};

// Clears the guidance state and publishes the guidance output in the context.
void qdx_gd_InitGuidance(NaviContext* ctx);
// One guidance update; mode 1 re-initialises from the planned route and the position.
void qdx_gd_UpdateGuidance(int32_t mode);
// Guidance updates run since start (diagnostics and tests), and those with mode 1.
uint32_t qdx_gd_UpdateCount();
uint32_t qdx_gd_ReinitCount();
// Route progress for the position continuation: mode 1 locates (x, y) on the route within
// the distance, mode 0 advances it by the distance. 0 done, 1 no route guidance data, -1
// not on the route or at its end. Until route following comes there is no guidance data.
int32_t qdx_gd_TrackRouteProgress(int32_t distance, int32_t mode, int32_t* x, int32_t* y, int32_t reserved,
                                  int (*accept)(int32_t kind));
// Simulated driving along the planned route (the route demonstration).
int32_t qdx_gd_StartSimulation();
int32_t qdx_gd_StepSimulation(int32_t speed, int32_t* out);
int32_t qdx_gd_StopSimulation();
