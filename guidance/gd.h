// Guidance: maneuvers, route following, prompts and voice output.
#pragma once

#include <cstdint>

#include "base/navi_position.h"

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

// Guidance results.
enum : int32_t {
    GD_FOLLOWED = 0,
    GD_NOT_ON_ROUTE = 3,
    GD_NO_ROUTE = 2,
    GD_ARRIVED = 8,
    GD_FAILED = -1,
    GD_ARRIVAL_METRES = 75,      // the destination counts as reached this close, unless the route state says
    GD_WINDOW = 3,               // maneuvers the window keeps ahead of the vehicle
    GD_LOOK_AHEAD_SLOT = 3,      // the output slot of the next interchange further ahead on a fast road
    // How far from the vehicle the window's walk reads junctions (about 62 by 41 km).
    GD_WINDOW_REACH_X = 225000,
    GD_WINDOW_REACH_Y = 150000,
};

// The guidance options of the route state block: they share its state word with the voice's
// far interval (low byte) and step mutes (bits 13..15); bits 16..23 are the arrival distance.
enum : uint32_t {
    GD_ROUTE_STATE_OPTIONS = 124,     // uint32
    GD_ROUTE_STATE_ARRIVAL = 126,     // uint8, metres; 0 reads as GD_ARRIVAL_METRES
    GD_OPTION_CLASS1_CHANGE = 0x100,  // a change into or out of road class 1 is a maneuver (type 3)
    GD_OPTION_TOLL = 0x200,           // with GD_OPTION_CLASS1_CHANGE: a toll station is one (type 13)
    GD_OPTION_SIGN_KIND7 = 0x800,
};
uint32_t qdx_gd_GuidanceOptions(const NaviContext* ctx);
int32_t qdx_gd_ArrivalMetres(const NaviContext* ctx);

// Where route following found the vehicle, and the route walk it was built from.
struct GdRoutePlace {
    int16_t leg;                 // route leg
    int16_t point;               // route point index in the leg
    int32_t metresOnLink;        // metres of that link still ahead of the vehicle
};

// The simulated vehicle: where along the route it is, and how it moves.
enum : int32_t { GD_SIM_JUMP = 3 };  // speed class of steps from 100 m: itinerary point to point
struct GdSimulation {
    bool running;
    int32_t speedClass;          // -1 none yet, 0..2 walking along the links, GD_SIM_JUMP
    int16_t leg, point;          // route point driven now: its leg's junction list and the entry's point
    int16_t entry = -1;          // that entry in the list, -1 where the lists do not reach
    int32_t metresIn;            // metres driven into that point's link
    int32_t steps;
    int32_t itineraryIndex;      // the itinerary entry the vehicle is in (the next jump's target)
    bool seated;                 // seated on the route for the position continuation
    bool accepted;               // the continuation's road test accepted a link since seating
};

enum { GD_SHAPE_POINTS = 200 };
// A link inside a junction (between a dual carriageway's two halves); a link up to
// GD_INTERNAL_METRES long where the route's way on is not among a node's exits counts as one.
enum : int32_t { GD_LINK_KIND_INTERNAL = 4, GD_INTERNAL_METRES = 100 };

// One road link as guidance reads it: topology attributes, name and shape (stored order).
struct RoadLinkInfo {
    int32_t tile;
    int32_t link;
    uint8_t roadClass;           // 0 motorway .. 7 service
    uint8_t kind;                // 0 road, 1 ramp, 2 roundabout, 4 inside a junction
    uint8_t oneway;              // 0 both ways, 1 forward, 2 backward, 3 closed
    bool fast;
    uint8_t classNibble;         // the road class nibble of the network record
    uint32_t speedKmh;
    uint32_t lengthM;
    int32_t startNode, endNode;
    uint16_t name[GD_TEXT_CHARS];
    int32_t pointCount;
    GdPoint points[GD_SHAPE_POINTS];
};

// ---- itinerary: the route as stretches, each ending where it turns onto another road,
// at a via point or at the destination ----
enum { GD_ITINERARY_HELD = 24 };
struct ItineraryManeuver {
    uint16_t name[GD_TEXT_CHARS];  // road name of the stretch
    int16_t routePoint;            // n-th via point, 0 the destination; 4 a roundabout, else 0 at a junction
    int16_t nextRoadKind;          // link kind after the junction
    GdPoint point;                 // end of the stretch: the junction node or the leg's end foot
    int32_t time;                  // seconds from the start to the end of the stretch
    int32_t distance;              // metres from the start
    int32_t kind;                  // 7 a route point, 0 an ordinary junction, 4 entering a roundabout
    int32_t turnClass;             // at the junction; 0 for route points
    int32_t remainingPart;
};
struct ItineraryEntry {
    ItineraryManeuver m;
    int16_t startLeg, startPoint;  // where the stretch begins
    int16_t endLeg, endPoint;      // its junction or route point
};
struct ItineraryCursor {
    int32_t distance;
    GdPoint position;
    int16_t leg, point;            // start of the itinerary
    uint8_t active, fromStart;
    int16_t firstIndex, count;     // entries held: indexes firstIndex .. firstIndex + count - 1
    ItineraryEntry entries[GD_ITINERARY_HELD];
    // Where the forward build goes on: the next stretch's first route point and the sums.
    int16_t nextLeg, nextPoint;
    int32_t nextMetres, nextTenths;
    uint8_t done;                  // the destination entry is built
    uint8_t startBuilt;            // entry 0, the start, is built
};
// Entry 0 is the start itself (kind 7, route point -1, at the start position, 0 m); the
// stretches follow from entry 1.
// 0 with the cursor at the route start (fromStart) or at the vehicle, 2 without a route,
// -1 when every leg is passed or the start cannot be placed.
int32_t qdx_gd_BeginItinerary(NaviContext* ctx, int32_t fromStart, ItineraryCursor* cursor);
// Entry n (from 0) into *m; 0, 4 for the destination entry, -1 inactive cursor, n out of
// range or the route unreadable. Entries outside the held window are built forward, or
// again from the start for an index before it.
int32_t qdx_gd_GetItineraryManeuver(ItineraryCursor* cursor, int32_t n, ItineraryManeuver* m);
void qdx_gd_ClearItinerary(ItineraryCursor* cursor);
// The road at the end of held entry n (the last link of its stretch) as a level-1 or
// level-2 tile and link, the form the avoid list takes; -1 when n is not held, for the start
// entry, or when no such road matches a link planned on a higher level.
int32_t qdx_gd_GetItineraryManeuverPoint(ItineraryCursor* cursor, int32_t n, int32_t* tile, int32_t* link);
// The same for route point `point` of leg `leg` of the planned route; -1 for a point off the
// route or when no road matches.
int32_t qdx_gd_GetRouteLegPoint(int32_t leg, int32_t point, int32_t* tile, int32_t* link);

// The guidance module's state: one record in the block the engine context allocates for it
// (ctx->guidance, qdx_gd_GuidanceStateSize bytes).
// What guidance asks of the application: a map redraw when the vehicle passes a leg, and at
// the destination a redraw with the settings saved, since the route is finished.
struct GuidanceHostView {
    void (*requestMapRedraw)();
    void (*requestMapRedrawAndSave)();
    int32_t (*skinValue)(int32_t index);  // the skin's value for a sign's arrangement
};

// The route links from the vehicle to the end of the maneuver window, one list per route
// leg: route following finds the vehicle in them and counts the maneuvers it passed, and
// the window is extended from their end.
enum { GD_JUNCTION_ENTRIES = 200 };
struct JunctionEntry {           // one route link
    uint16_t link;               // link index in its tile
    int16_t direction;           // 1 when driven from its second end node towards its first
    int16_t point;               // index of the link's RoutePoint in its leg
    int16_t endNode;             // node at which the link is left
    int32_t tile;
    int32_t length;              // metres of the link that the route uses
    int32_t time;                // tenths of a second for them
};
struct LegJunctionList {
    GdPoint startPoint;          // the vehicle for the vehicle's leg, else the leg's start foot
    int32_t startSegment;
    GdPoint endFoot;             // the leg's end foot
    int32_t endSegment;
    int16_t startNode;           // node at which the first link is entered
    JunctionEntry entries[GD_JUNCTION_ENTRIES];  // in driving order
    int16_t leg;
    int16_t entryCount;
};
enum { GD_LEGS = 11 };
struct JunctionLists {
    int16_t count;               // the route's leg count while a window is held
    LegJunctionList legs[GD_LEGS];
};

// One link crossed inside a junction by the window's walk. A turn spread over several short
// links (the joining links of a dual carriageway crossing) is one maneuver: the walk keeps a
// step per link until the route leaves the junction, and the maneuver is placed at the step
// that really turns.
enum { GD_JUNCTION_STEPS = 10 };
struct JunctionStep {
    int32_t node;                // node at which the step's link is left
    int16_t link;
    int32_t tile;
    int32_t nextLink;            // the route link taken at the node
    int16_t turnAngle;           // 0..359, clockwise from straight on
    int32_t turnClass;
    int32_t distance;            // metres from the vehicle to the node
    int32_t time;                // seconds
    GdPoint nodePosition;
    int16_t leg;
    int16_t point;               // RoutePoint index of the step's link in its leg
};

struct GuidanceState {
    JunctionLists junctions;     // to the end of the window
    JunctionLists building;      // filled by one extension, then appended to `junctions`
    JunctionStep steps[GD_JUNCTION_STEPS];  // the junction the walk is in
    int32_t stepCount;
    GuidanceOutput output;       // published through the engine context
    int16_t mode;                // argument of the last update (1 = reset)
    GdPoint lastUpdate;          // vehicle position at the last full update
    bool haveLastUpdate;
    int32_t endOffset;           // metres of the last junction entry beyond the window's end
    int32_t windowCount;         // maneuvers of the output built by the walk (the rest: route points ahead)
    int32_t trackedDistance;     // metres from the vehicle to the end of the junction lists
    int32_t trackedTime;         // seconds for them
    int32_t legRemainingDistance[GD_LEGS];  // metres from the vehicle to each leg's end
    int32_t legRemainingTime[GD_LEGS];
    GdRoutePlace vehicle;        // last place of the vehicle on the route
    int32_t publishedDistance;   // remaining distance and time as of the last reset rebuild
    int32_t publishedTime;
    uint16_t currentRoad[GD_TEXT_CHARS];
    uint32_t updates;            // guidance updates since the initialisation
    uint32_t reinits;            // those of them with mode 1
    uint32_t inits;              // initialisations: start-up, every mode-1 update, every jump
    bool simulating;             // the route demonstration drives
    GdSimulation sim;
    CurrentPosition savedPosition;  // the position before the simulation started
    ItineraryCursor itinerary;   // the route screens' cursor
    RoadLinkInfo scratch[4];           // links read by one junction analysis
    GuidanceHostView host;       // kept across resets
    // The destination maneuver just reached, for its arrival sentence: arrival clears the
    // window, so the prompt scheduler, which asks after the update, would find nothing to
    // speak (see qdx_gd_SchedulePrompts). Valid while `reinits` still equals arrivalReinits.
    Maneuver arrival;
    bool arrivalPending;
    uint32_t arrivalReinits;
};

// ---- a road or place name cut for the guidance panel ----
// "main(part,part)...;tail*": the main name before the first "(", up to five parts between
// "(" and ")" separated by ",", and the tail after the first ";" that follows, up to "*".
// Each text is cut at 19 characters and ends with a zero.
enum { GD_NAME_PARTS = 5, GD_NAME_PART_CHARS = 20 };
struct NameParts {
    uint16_t main[GD_NAME_PART_CHARS];
    int16_t count;
    uint16_t parts[GD_NAME_PARTS][GD_NAME_PART_CHARS];
    uint16_t tail[GD_NAME_PART_CHARS];
};
// 0, or -1 (nothing written) for an empty or missing name or when the map's texts are not
// UTF-16. `name` ends with a zero character or after chars characters.
int32_t qdx_gd_CutNameAtSeparator(const uint16_t* name, int32_t chars, NameParts* parts);

// ---- road shape geometry (headings clockwise from north, 0..359) ----
// Metres along points first..last (last < 0: the last point), rounded up from 0.99.
int32_t qdx_gd_PolylineLength(int32_t count, const GdPoint* points, int32_t first, int32_t last);
// Douglas-Peucker over [first, last] in place; count is updated.
void qdx_gd_SimplifyPolyline(double tolerance, int32_t first, int32_t last, GdPoint* points, int32_t* count);
// The longest segment within `length` coordinate units of one end; returns its start index.
// (x1, y1) is the end nearer the chosen end of the shape. Needs two points; -1 otherwise.
int32_t qdx_gd_LocateTailSegment(double length, const GdPoint* points, int32_t count, int32_t fromEnd, int32_t* x1,
                                 int32_t* y1, int32_t* x2, int32_t* y2);
// Heading of the vector (dx, dy): 0 north, 90 east.
int32_t qdx_gd_HeadingOf(double dx, double dy);
// Heading of a shape leaving one end (fromEnd: the last point), over `length` units.
int32_t qdx_gd_ShapeHeading(const GdPoint* points, int32_t count, int32_t fromEnd, double length);
// Turn class of a turn angle 0..360: 0 straight, 6/5/4 slight/normal/sharp right, 1/2/3 left, 7 none.
int32_t qdx_gd_TurnClass(int32_t angle);
int32_t qdx_gd_IsSharpOrOpposite(int32_t a, int32_t b);
// Speed class 1..3 of a link: below 80 km/h, 80..99, from 100 or flagged fast.
int32_t qdx_gd_LinkSpeedClass(uint32_t speedKmh, bool fast);

// Clears the guidance state and publishes the guidance output in the context.
void qdx_gd_InitGuidance(NaviContext* ctx);
// Hands guidance the application's services (null: none); kept across resets.
void qdx_gd_SetHost(NaviContext* ctx, const GuidanceHostView* view);
// The skin's values for the signs (the screens own the skin); null: none.
void qdx_gd_SetSkinValueSource(NaviContext* ctx, int32_t (*skinValue)(int32_t index));
// After the skin changed: a sign event's category taken again; -1 without maneuvers.
int32_t qdx_gd_RefreshEventCategory();
// One guidance update; mode 1 re-initialises from the planned route and the position.
int32_t qdx_gd_UpdateGuidance(int32_t mode);
// Builds or keeps the junction view's next event; 0, -1 none, 3 not on the route.
int32_t qdx_gd_BuildNextEvent();
// Rebuilds the window (mode 1 from the start of the first open leg, 0 from the vehicle).
int32_t qdx_gd_RebuildGuidance(int32_t mode);
// Drops the n maneuvers the vehicle passed (1..3; more count as 3, 0 and below do nothing)
// and walks the route on from the end of the junction lists until three are held again.
// 0, 2 without a leg, 4 when the destination is already the window's last maneuver and n
// is not below the window's count, -1 when the route cannot be read or fewer than n are held.
int32_t qdx_gd_BuildManeuverList(int32_t n);
// Places the vehicle on the route and counts the window down; GD_* results.
int32_t qdx_gd_FollowRoute(int32_t mode);
// Published (last reset) and tracked remaining distance and time; 0, -1 without state.
int32_t qdx_gd_GetRemainingDistanceTime(int32_t* metres, int32_t* seconds);
int32_t qdx_gd_GetTrackedRemainingDistanceTime(int32_t* metres, int32_t* seconds);
const GuidanceOutput* qdx_gd_Output();
// Guidance updates run since start (diagnostics and tests), and those with mode 1.
uint32_t qdx_gd_UpdateCount();
uint32_t qdx_gd_ReinitCount();
// Route progress for the position continuation after a GPS loss. `distance` is in
// coordinate units (of latitude at the vehicle), as the continuation counts its step. Mode 1
// seats the simulation on the matched link of the published position and walks on along the
// route (at most `distance`) to the first link the road test accepts (it gets the link's
// road class nibble; null accepts every link). Mode 0 advances the seated place by
// `distance`; a link the road test refuses after one it accepted ends it (1), so
// does the destination coming nearer than the step (1, *x, *y its end foot). Each result 0
// publishes the position (speed 60) and hands it back in *x, *y. 1 also without a route,
// -1 when the vehicle is not on the route, nothing is accepted within the distance, or the
// route ends before the step does.
int32_t qdx_gd_TrackRouteProgress(int32_t distance, int32_t mode, int32_t* x, int32_t* y, int32_t reserved,
                                  int (*accept)(int32_t kind));
// Simulated driving along the planned route (the route demonstration). A step of d metres
// (1..600) walks the links for d below 100 and jumps to the next itinerary point from 100 on;
// *speedClass (may be null) gets the step's class. 0 moved, 1 the route end was reached (the
// drive ends there), -1 a bad step or unreadable route data (the position stays).
// Whether the destination was reached and its arrival sentence is still to be asked for
// (qdx_gd_SchedulePrompts gives it once, also after the route was finished).
bool qdx_gd_IsArrivalPending();
int32_t qdx_gd_StartSimulation();
int32_t qdx_gd_StepSimulation(int32_t distance, int32_t* speedClass);
int32_t qdx_gd_StopSimulation();
// Clears the simulation fields, every leg's passed state and every route point's mark.
void qdx_gd_ResetSimulationState();
// The speed class of a step: below 30 m 0, below 50 1, below 100 2, else GD_SIM_JUMP; -1
// outside 1..600.
int32_t qdx_gd_StepSpeedClass(int32_t distance);
// Where the simulated vehicle is (for the route overlay); 0, -1 for a missing argument.
int32_t qdx_gd_GetSimulationState(const NaviContext* ctx, int32_t* speedClass, int32_t* leg, int32_t* point);
// Publishes (x, y) as the vehicle position with heading (compass degrees) and speed (km/h):
// on the route while one is guided. 0, 1 without an engine context.
int32_t qdx_gd_InjectPosition(int32_t x, int32_t y, int32_t heading, int32_t speed);
