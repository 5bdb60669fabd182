// The engine context: the one record every engine function reaches, either as an argument
// or through qdx_md_GetNaviContext. It holds the data path, the state record of each
// engine module (allocated once at start-up with the size that module reports, zeroed, and
// kept until the process ends), the screen sizes, the start position, the map data store
// block, the route request and display options, the host callback and the scale levels.
// The application core builds it (core/hmi_context.h); every engine module reads it from
// here, so none of them needs the core.
//
// This is an in-memory record with real pointers; what goes into files is written field
// by field by the settings code.
#pragma once

#include <cstddef>
#include <cstdint>

// The host's position-conversion callback (used by the map display): mode, x and y scaled by
// 1.024, the fix's third word, the GPS week, the fix's fourth word, two outputs; 0 on success.
typedef int32_t (*QdxHostCallback)(int32_t mode, int32_t x, int32_t y, int32_t word3, int32_t week, int32_t word4,
                                   int32_t* out1, int32_t* out2);

struct MapViewState;
struct GuidanceState;
struct MatchState;
struct RoutePlannerState;
struct TransitPointDb;
struct NaviParamRecord;
struct RouteStateBlock;
struct PlannedRoute;
struct CurrentPosition;
struct GuidanceOutput;
struct MapDataStore;
struct RouteRequest;
struct MapDisplayOptions;
struct VoiceState;
struct InputState;
struct GpsModule;

enum {
    QDX_CTX_DATA_PATH_BYTES = 128,
    QDX_CTX_ROUTE_REQUEST_AREA_BYTES = 4352,
    QDX_CTX_SCALE_LEVELS = 12,
    QDX_CTX_DEFAULT_DPI = 90,
    QDX_CTX_SCREEN_SURFACE = 2,
    QDX_CTX_HIDDEN_KINDS = 16,
    QDX_CTX_ROAD_LEVELS = 32,
};

typedef void (*QdxPointSymbolHook)(void);

struct NaviContext {
    char dataPath[QDX_CTX_DATA_PATH_BYTES];  // current data folder (device path)
    MapViewState* mapView;
    void* extraBlock;                        // released at shut-down when set
    GuidanceState* guidance;
    MatchState* matching;
    RoutePlannerState* routePlanner;
    TransitPointDb* transit;
    NaviParamRecord* params;                 // the settings record
    RouteStateBlock* routeState;             // the static route state saved with the settings
    uint16_t screenWidth, screenHeight;      // screen rectangle 0
    uint16_t dpiX, dpiY;                     // 90, 90: width x 254 / dpi is tenths of a millimetre
    uint16_t flag;                           // 1
    uint16_t rect1Width, rect1Height;        // screen rectangle 1
    uint16_t screenSurface;                  // the surface screens draw on: 2
    uint16_t value4;                         // 4
    PlannedRoute* plannedRoute;              // published by the route planner
    uint32_t plannedRouteSize;
    CurrentPosition* position;               // the published position and fix record (a block of its own)
    GuidanceOutput* guidanceOutput;          // published by guidance
    uint32_t guidanceOutputSize;
    int16_t startHeading;
    int32_t startX, startY;                  // GeoPoint of the start position
    uint32_t startPositionWord;
    MapDataStore* mapDataStore;
    uint32_t mapDataStoreSize;
    RouteRequest* routeRequest;
    MapDisplayOptions* displayOptions;
    QdxHostCallback hostCallback;
    QdxPointSymbolHook pointSymbolHook;
    uint16_t value5;                         // 5
    alignas(8) uint8_t routeRequestArea[QDX_CTX_ROUTE_REQUEST_AREA_BYTES];  // the route request keeps its address
    int32_t scaleLevelCount;                 // 12
    int32_t scaleLevels[QDX_CTX_SCALE_LEVELS];
    // What the map display reads besides the display options: object kinds never drawn, the
    // road-class threshold per display level (count 0: no table) and the junction-view scale
    // the map view sets at initialisation.
    int32_t hiddenKindCount;
    int32_t hiddenKinds[QDX_CTX_HIDDEN_KINDS];
    int32_t roadLevelCount;
    int32_t roadLevelThresholds[QDX_CTX_ROAD_LEVELS];
    int32_t junctionViewScale;
    // Room of the route point pool: 0 or less 2048 points, 1 4096, 2 or more 8192.
    int16_t routePoolOption;
    // The map view's working buffers (qdx_md_GetMapViewScratchSize bytes), a block of its own
    // beside the fixed map view record.
    void* mapViewScratch;
    // The voice output's record (qdx_vc_VoiceStateSize bytes).
    VoiceState* voice;
    // The text input's state (qdx_ime_InputStateSize bytes): the region name dictionary.
    InputState* input;
    // The GPS input's record (qdx_gps_ModuleSize bytes). Its worker threads are handed this
    // pointer when they start, so shut-down stops and joins them before the block goes.
    GpsModule* gps;
};

enum : int32_t {
    QDX_CTX_DEFAULT_START_X = 410600000,  // 114.0556 degrees E in 1/3,600,000 degree
    QDX_CTX_DEFAULT_START_Y = 81160000,   // 22.5444 degrees N
};

// The engine context made current at start-up (null before). One process runs one
// navigator, so this is the one process-wide pointer of the engine.
NaviContext* qdx_md_GetNaviContext();
void qdx_md_SetNaviContext(NaviContext* ctx);
