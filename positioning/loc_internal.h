// The matching state and the helpers the files of map matching share. Nothing outside
// positioning/ (and its tests) includes this.
//
// Units: positions are GeoPoint units; distances inside matching are planar distances
// between raw coordinates (no metre scaling), in the same units; headings are whole degrees
// counter-clockwise from east (0 east, 90 north); speeds metres per hour; times ms.
//
// The record is fixed-size: histories of 100, 50 candidates, 100 pieces, 100 link slots and
// 128 shape points. When a table is full further entries are dropped, never allocated.
#pragma once

#include <cstdint>

#include "positioning/loc.h"

struct GpsFix;
struct PlannedRoute;

enum : int32_t {
    MATCH_REACQUIRE = 0,
    MATCH_AT_JUNCTION = 1,
    MATCH_SEARCH = 4,
    MATCH_ON_LINK = 8,
    MATCH_LOST = 12,
};

enum : int32_t { ROUTE_REL_NONE = 0, ROUTE_REL_ON = 16, ROUTE_REL_UNDETERMINED = 32, ROUTE_REL_OFF = 48 };
enum : int32_t { FIX_SOURCE_GPS = 1, FIX_SOURCE_DR = 3 };
enum : int32_t { SENSOR_UNKNOWN = 0, SENSOR_GPS = 1, SENSOR_GPS_HEADING = 2, SENSOR_GPS_DR = 3 };

enum : int32_t {
    LOC_HISTORY = 100,
    LOC_TRACK_PIECES = 10,
    LOC_PIECES = 100,
    LOC_SLOTS = 100,
    LOC_CANDIDATES = 50,
    LOC_SHAPE_POINTS = 128,
    LOC_ODOMETER_SAMPLES = 100,
    LOC_REFUSED = 290,  // result of a refused commit (backwards on the same link)
};

struct GpsHistoryEntry {
    int32_t x, y;
    int32_t time;   // step time, ms
    int32_t speed;  // metres per hour
};

// Running sums of a run of points, each taken relative to the history origin x 0.001.
struct TrackLineFit {
    double sx, sy, sxx, syy, sxy;
};

struct TrackPiece {
    int16_t firstIndex, lastIndex;  // history counts of its first and last point
    GeoPoint first, last;
    int32_t heading;
};

struct TrackFit {
    TrackLineFit sums;  // the current piece
    TrackLineFit last;  // the last point alone
    int32_t n;          // points in the current piece
    int32_t hasPiece;
    TrackPiece piece;
};

// Where the current link was entered and the newest history point since.
struct OnRoadRecord {
    int16_t entryIndex, newestIndex;
    GeoPoint entry, newest;
};

struct LinkSlot {
    int16_t link;    // from 1
    uint8_t kind;    // 0 area or node, 2 look-ahead entered at its last point, 3 at its first
    uint8_t oneway;  // 0 both, 1 only in point order, 2 only against it
    TileId tile;
};

struct LinkPiece {
    int16_t heading;  // in shape point order
    int16_t slot;     // -1 the current link
    int16_t first, last;
    GeoPoint firstPos, lastPos;
};

struct MatchCandidate {
    int16_t piece;
    int16_t headingDiff;
    GeoPoint foot;
    int16_t vertex;
    int16_t side;      // 1 run start side, 2 end side, 3 inside a segment
    double distance;
    int16_t direction; // 1 in point order
    int16_t routeCode; // 2 on the route, -1 not
    int16_t removed;   // -1 removed as a duplicate
    int16_t shapeScore;
};

struct OdometerSample {
    int32_t x, y, time, pulse, gyro, speed;
};

struct ReferenceSample {
    int32_t x, y, time, pulse, gyro;
};

struct RoadChoiceEntry {
    TileId tile;
    int16_t link;
    int16_t candidate;  // -1 the current link
    uint32_t attributes;
    GeoPoint foot;
    double distance;
    uint16_t name[LOC_NAME_BYTES / 2];
};

struct MatchParams {
    int16_t pieceBreakAngle;         // 10
    int16_t linkPieceTolerance;      // 5
    int16_t fallbackHistoryDistance; // 300
    int16_t fallbackMatchedDistance; // 600
    int16_t searchRadius;            // 2500
    int16_t drLinkRadius;            // 1200
    int16_t headingTolerance;        // 60
    int16_t shapeHeadingTolerance;   // 5
    int16_t junctionDistance;        // 800
    int16_t endTestDistance;         // 150
    int16_t candidateDistance;       // 2000
    int16_t turnPlausibilityAngle;   // 45
    int32_t reserved;                // 500
    int16_t lookAheadHalfSize;       // 3000
    int16_t routeAngleGps;           // 30
    int16_t routeAngle;              // 15
    int16_t headingCompareDistance;  // 160
    int16_t drSpeedLimit;            // 3000
    int16_t pulseSpeedLimit;         // 1000
    int32_t routeDistance;           // 350
    int32_t routeDistance2;          // 500
    int16_t defaultSearchRadius;     // 2500
    int16_t defaultCandidateDistance;// 2000
    int16_t reacquireCandidateDistance; // 3200
};

// What matching reads of the rest of the engine; refreshed from the engine context at every
// step, set directly by tests.
struct MatchEnv {
    MapDataStore* store;
    const PlannedRoute* route;
    CurrentPosition* position;
    int32_t demoState;          // the display options' demonstration byte (1, 2: simulated)
    int32_t shortStepsAllowed;  // the route state's mode byte: no refusal of short steps
};

struct MatchState {
    MatchEnv env;
    uint32_t stepCount;

    int16_t gpsCount, drCount;            // history entries minus 1 (-1 empty)
    int16_t gpsPieceCount, drPieceCount;  // track pieces pushed minus 1
    int32_t lastPiece;                    // -1 empty
    int32_t lastCandidate;                // -1 empty
    int16_t rememberedGpsCount, rememberedDrCount;
    int16_t rememberedCandidate;
    GeoPoint rememberedPoint;
    // A copy of the candidate committed last with the shape points of its piece, so that it
    // stays usable after the tables are rebuilt.
    MatchCandidate remembered;
    int16_t rememberedFirst, rememberedLast;
    int16_t junctionNode;
    GeoPoint junctionPoint;
    TileId junctionTile;
    GeoPoint gpsOrigin;

    GeoPoint matched;
    int32_t matchedHeading;
    TileId matchedTile;
    int16_t matchedLink;
    uint16_t matchedLinkLevel2;
    int16_t matchedSegment;
    int16_t direction;
    int16_t routeCode;
    int16_t roadClass;
    int32_t started;
    int32_t committed;  // 1 once a step committed a position (the start position is not one)
    int32_t state;
    int32_t relation;
    int32_t zero;
    int32_t speed, speedTime;

    GeoPoint departure;
    int32_t departureLink;
    int16_t departureSegment;
    TileId departureTile;
    double offRouteDistance;

    uint32_t odometerFactor;
    int32_t odometerCalibrated;
    MatchParams p;
    double gyroBias, gyroScale;

    GeoPoint drHistory[LOC_HISTORY];
    GpsHistoryEntry gpsHistory[LOC_HISTORY];
    int32_t commitsWithoutJunction;
    int32_t goodFixCount;
    TrackFit gpsFit, drFit;
    OnRoadRecord gpsRoad, drRoad;
    TrackPiece gpsPieces[LOC_TRACK_PIECES];
    TrackPiece drPieces[LOC_TRACK_PIECES];
    LinkPiece pieces[LOC_PIECES];
    LinkSlot slots[LOC_SLOTS];
    LinkSlot current;
    int32_t slotCount;
    MatchCandidate candidates[LOC_CANDIDATES];
    GeoPoint shape[LOC_SHAPE_POINTS];
    int32_t shapeCount;
    TileId shapeTile;  // the link whose shape the buffer holds (0: none), so that
    int16_t shapeLink; // reading the same link again in one step costs nothing
    int16_t shapeFailures;  // link reads that failed while committing

    int32_t gyroStartHeading, gyroRunning;
    double gyroIntegral;
    double gyroBiasSum;
    int32_t gyroBiasCount;
    uint8_t gyroStanding, firstBias;
    int32_t unitsPerMetreX, unitsPerMetreY;
    OdometerSample odometer[LOC_ODOMETER_SAMPLES];
    int32_t odometerCount;
    int32_t odometerPieceHeading;
    double integratedHeading;
    int32_t stepTime;           // the fix's time of day, ms
    GeoPoint lastFix;
    int16_t fixHeading;
    int16_t fixValid;
    double drStep;
    int32_t source;
    ReferenceSample reference, previousReference;
    int32_t sensorMode;
    int32_t unused;
    int16_t radiusWidened, radiusWidenedOnce;
    int16_t choiceCount;
    RoadChoiceEntry choices[LOC_ROAD_CHOICES];
};

// ---- state (loc_state.cpp) ----
// The matching block of the engine context, or null.
MatchState* qdx_loc_State();
// Initialises a state with an environment and start position (the context-free core of
// qdx_loc_InitMatching).
void qdx_loc_InitMatchState(MatchState* m, const MatchEnv* env, GeoPoint start, int32_t startHeading,
                            uint32_t odometerFactor);
// One matching step on a state (the body of qdx_loc_MatchFix).
int32_t qdx_loc_MatchStep(MatchState* m, const GpsFix* fix);
void qdx_loc_PublishPosition(MatchState* m);
bool qdx_loc_RoutePresent(const MatchState* m);
int32_t qdx_loc_DemoState(const MatchState* m);

// ---- geometry (loc_geometry.cpp) ----
constexpr double LOC_PI = 3.14159265359;
constexpr double LOC_DEG = 57.29577951308;
double qdx_loc_VectorHeading(double dx, double dy);
double qdx_loc_VectorHeadingA(double numerator, double denominator, double dx, double dy);
int32_t qdx_loc_HeadingBetweenPoints(int32_t n, double sx, double sy, double sxx, double sxy, double syy, double dx,
                                     double dy);
int32_t qdx_loc_HeadingDifference(int32_t a, int32_t b);
int32_t qdx_loc_CompassToMath(int32_t course);
int32_t qdx_loc_NormaliseAngle(int32_t v);
double qdx_loc_NormaliseAngleD(double v);
// A heading as it is published and compared: 0..359 (the normaliser keeps 360).
int32_t qdx_loc_Heading360(int32_t v);
int32_t qdx_loc_RoundToInt(double v);
double qdx_loc_PointDistance(double x1, double y1, double x2, double y2);

struct SegmentProjection {
    GeoPoint foot;
    double distance;
    int32_t position;  // 1 clamped to an end, 2 exactly at an end, 3 inside
};
int32_t qdx_loc_ProjectPointOnSegment(GeoPoint p, GeoPoint a, GeoPoint b, SegmentProjection* out);

struct LinkProjection {
    GeoPoint foot;
    double distance;
    int32_t side;
    int32_t vertex;
    int32_t inside;
};
int32_t qdx_loc_NearestPointOnLink(int32_t count, const GeoPoint* points, int32_t first, int32_t last, GeoPoint p,
                                   LinkProjection* out);

// ---- links (loc_link.cpp) ----
// The shape of a slot's link (-1 the current link) into the shape buffer; the point count,
// 0 or less when it cannot be read.
int32_t qdx_loc_ReadSlotShape(MatchState* m, int32_t slot);
int32_t qdx_loc_ReadShape(MatchState* m, int16_t link, TileId tile);
const LinkSlot* qdx_loc_Slot(const MatchState* m, int32_t slot);

// ---- fix processing (loc_fix.cpp, loc_deadreckon.cpp) ----
// Milliseconds from `earlier` to `later`, two times of day: a step back by more than half a
// day is the day rolling over at midnight. 0 or less means no time passed (a repeated fix).
int32_t qdx_loc_ElapsedMs(int32_t later, int32_t earlier);
int32_t qdx_loc_GetSensorMode(const GpsFix* fix);
int32_t qdx_loc_FixSpeed(const GpsFix* fix);
int32_t qdx_loc_StartCandidateSearch(MatchState* m, GpsFix* fix);
int32_t qdx_loc_ProcessFixBySensorMode(MatchState* m, GpsFix* fix);
int32_t qdx_loc_GpsOnlyStep(MatchState* m, GpsFix* fix);
void qdx_loc_AddGpsHistory(MatchState* m, int32_t x, int32_t y, int32_t speed);
void qdx_loc_RestartGpsRoadFit(MatchState* m);
void qdx_loc_RestartDrRoadFit(MatchState* m);
void qdx_loc_FitTrack(MatchState* m, bool gps);
void qdx_loc_ClearTrackFits(MatchState* m);
bool qdx_loc_NewestHistoryPoint(const MatchState* m, bool gps, GeoPoint* out);
GeoPoint qdx_loc_HistoryPoint(const MatchState* m, bool gps, int32_t count);
void qdx_loc_AddDrHistory(MatchState* m, int32_t x, int32_t y);
// The reference sample the next step measures from.
void qdx_loc_SetTraceValues(MatchState* m, int32_t x, int32_t y, int32_t time, int32_t pulse, int32_t gyro);
int32_t qdx_loc_DeadReckon(MatchState* m, GpsFix* fix);
int32_t qdx_loc_IntegrateHeading(MatchState* m, GpsFix* fix);

// ---- candidates (loc_candidates.cpp) ----
void qdx_loc_RefreshCandidates(MatchState* m, const GeoRect& square);
void qdx_loc_SetCurrentLink(MatchState* m, const LinkSlot& slot);
int32_t qdx_loc_CandidateHeadingFit(const MatchState* m, int32_t fixHeading, const LinkPiece& piece, int32_t oneway,
                                    int32_t* diff);
// The candidate of a piece from its heading difference, its foot on the link, the direction
// it is driven in and its relation to the route.
MatchCandidate qdx_loc_MakeCandidate(int32_t piece, int32_t diff, const LinkProjection& lp, int32_t dir,
                                     int16_t routeCode);
void qdx_loc_CollectSearchCandidates(MatchState* m, int32_t heading, int32_t x, int32_t y);
void qdx_loc_CollectOnLinkCandidates(MatchState* m, int32_t heading, int32_t x, int32_t y, const GeoRect& square,
                                     int32_t* found);
void qdx_loc_CollectJunctionCandidates(MatchState* m, int32_t x, int32_t y, int32_t heading, GeoPoint junction);
struct NearestProjection {
    GeoPoint foot;
    int16_t link;
    uint16_t linkLevel2;
    int16_t vertex;
    int16_t roadClass;
    TileId tile;
};
int32_t qdx_loc_ProjectFixOnCandidates(MatchState* m, int32_t x, int32_t y, NearestProjection* out);
void qdx_loc_ExpandCandidates(MatchState* m, GeoPoint junction);
int32_t qdx_loc_LinkOnRoute(const MatchState* m, const LinkGeometry& link, int32_t direction);
int32_t qdx_loc_AddMatchCandidate(MatchState* m, const MatchCandidate& c);
GeoRect qdx_loc_SquareAround(int32_t x, int32_t y, int32_t half);

// ---- choice (loc_choose.cpp) ----
int32_t qdx_loc_ChooseCandidate(MatchState* m);
int32_t qdx_loc_ChooseCandidateOnRoute(MatchState* m);
int32_t qdx_loc_DedupeCandidates(MatchState* m);
int32_t qdx_loc_ChooseOnLinkCandidate(MatchState* m);
void qdx_loc_ScoreCandidateShapes(MatchState* m);

// ---- states and commit (loc_states.cpp) ----
int32_t qdx_loc_AcceptMatchCandidate(MatchState* m, int16_t link, uint16_t linkLevel2, int16_t segment,
                                     int16_t direction, int16_t routeCode, int32_t relation, int32_t heading, int32_t x,
                                     int32_t y, TileId tile, int16_t roadClass);
int32_t qdx_loc_ApplyCandidateLink(MatchState* m, int32_t candidate);
void qdx_loc_RememberMatchState(MatchState* m, int32_t candidate);
void qdx_loc_SetMatchedPoint(MatchState* m, int16_t segment, int32_t x, int32_t y);
void qdx_loc_StoreMatchCandidate(MatchState* m, int32_t relation, int32_t x, int32_t y);
void qdx_loc_CommitRaw(MatchState* m);
void qdx_loc_MatchSearch(MatchState* m);
void qdx_loc_MatchReacquire(MatchState* m);
void qdx_loc_MatchCandidates(MatchState* m);
void qdx_loc_MatchOnRoad(MatchState* m);
void qdx_loc_MakeCandidateCurrent(MatchState* m, int32_t candidate);

// ---- road choice (loc_roadchoice.cpp) ----
void qdx_loc_RestoreRadii(MatchState* m);
int32_t qdx_loc_CollectRoadCandidates(MatchState* m, int16_t* count);
int32_t qdx_loc_ScoreRoadCandidates(MatchState* m, int32_t heading, int32_t x, int32_t y);
int32_t qdx_loc_OfferRoadChoices(MatchState* m, RoadChoiceList* list);
int32_t qdx_loc_ApplyRoadAnswer(MatchState* m, int32_t answered, const RoadCandidate* chosen);
