// The engine context: the one record every engine function reaches, either as an argument
// or through qdx_md_GetNaviContext. It holds the data path, the state record of each
// engine module (allocated once at start-up with the size that module reports, zeroed, and
// kept until the process ends), the screen sizes, the start position, the map data store
// block, the route request and display options, the host callback and the scale levels.
// Also here: the application buffers (stored places, tracks, result lists, work buffer).
//
// This is an in-memory record with real pointers; what goes into files is written field
// by field by the settings code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/hmi.h"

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
struct DeviceConfig;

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
    CurrentPosition* position;               // the static position and fix record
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
    uint8_t routeRequestArea[QDX_CTX_ROUTE_REQUEST_AREA_BYTES];  // the route request keeps its address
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
};

enum : int32_t {
    QDX_CTX_DEFAULT_START_X = 410600000,  // 114.0556 degrees E in 1/3,600,000 degree
    QDX_CTX_DEFAULT_START_Y = 81160000,   // 22.5444 degrees N
};

// Clears the context, points it at the static route state record, makes it current for
// qdx_md_GetNaviContext and allocates (zeroed) the map view, route planner, map matching,
// settings, guidance and transit point blocks in that order. 0, or -1 when a block cannot
// be had (the blocks already allocated stay in the context).
int qdx_hmi_CreateContext();
// Releases the module blocks and clears their pointers (a null pointer is skipped).
void qdx_hmi_DestroyContext();
NaviContext* qdx_hmi_Context();
// The settings record, published process-wide for the screens.
NaviParamRecord* qdx_hmi_GetParamRecord();
// The device configuration of the process (built-in defaults until start-up reads it).
DeviceConfig* qdx_hmi_DeviceConfig();

// The application buffers.
struct AppBuffers {
    uint8_t* tracks;        // 5 track records of 8044 bytes
    uint8_t* storedPlaces;  // 2000 stored places of 216 bytes
    uint8_t* resultList1;
    uint8_t* entryList;     // 4000 32-bit entries
    uint8_t* resultList2;
    uint8_t* workBuffer;    // 40 records of 956 bytes
    uint8_t* workBufferSecondHalf;  // record 20 of the work buffer
};
enum : uint32_t {
    QDX_APP_TRACKS_BYTES = 40220,
    QDX_APP_STORED_PLACES_BYTES = 432000,
    QDX_APP_RESULT_LIST_BYTES = 18400,
    QDX_APP_ENTRY_LIST_BYTES = 16000,
    QDX_APP_WORK_BUFFER_BYTES = 38240,
    QDX_APP_WORK_RECORD_BYTES = 956,
};
int qdx_hmi_AllocAppBuffers();  // 0, or -1 when a buffer cannot be had
void qdx_hmi_FreeAppBuffers();
AppBuffers* qdx_hmi_AppBuffers();
uint8_t* qdx_hmi_GetSharedWorkBuffer();

// Screen rectangle sizes from the window (the drawing port's screen); 0.
int qdx_hmi_SetContextScreenSizes();
bool qdx_hmi_IsPortraitLayout();
// Switches the data path to "<data root>\name" and back; 0, or -1 when it does not fit.
int qdx_hmi_SetDataSubdir(NaviContext* ctx, const char* name);
void qdx_hmi_RestoreDataRoot(NaviContext* ctx);
// The data root (program folder, or "\Storage Card" when that is empty); 0, or -1 when it
// does not fit the data path.
int qdx_hmi_SetDataRoot(NaviContext* ctx, const char* root);
// Opens the transit point database from the data folder "PT_DATA" once; later calls do
// nothing until it is unloaded.
void qdx_hmi_LoadTransitDataOnce();
// 0 when nothing was loaded, else the result of closing the transit point database.
int32_t qdx_hmi_UnloadTransitData();
// Copies the scale levels: table B when the settings' view mode word is 2, else table A;
// on 800 x 480 and 640 x 480 screens the first ten values are halved.
void qdx_hmi_SetScaleLevels(NaviContext* ctx, int16_t viewMode, int screenWidth, int screenHeight);
