// Building the engine context (its record is base/navi_context.h): the module blocks the
// context allocates at start-up, the data folder, the screen sizes and the scale levels;
// also the application buffers (stored places, tracks, result lists, work buffer).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/navi_context.h"
#include "core/hmi.h"

struct DeviceConfig;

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
// Switches the data path to "<data folder>\name" and back, the data folder being the one the
// device configuration names, else the data root; 0, or -1 when it does not fit.
int qdx_hmi_SetDataSubdir(NaviContext* ctx, const char* name);
void qdx_hmi_RestoreDataRoot(NaviContext* ctx);
// The data root (program folder, or "\Storage Card" when that is empty); 0, or -1 when it
// does not fit the data path.
int qdx_hmi_SetDataRoot(NaviContext* ctx, const char* root);
// Opens the transit point database from the data folder "PT_DATA" once; later calls do
// nothing until it is unloaded.
void qdx_hmi_LoadTransitDataOnce();
// Selects one data set of the loaded transit point data (its directory entry, data file and
// sub-header); 0, or the transit reader's error when the set cannot be selected.
int32_t qdx_hmi_LoadTransitData(int32_t dataSet);
// 0 when nothing was loaded, else the result of closing the transit point database.
int32_t qdx_hmi_UnloadTransitData();
// Copies the scale levels: table B when the settings' view mode word is 2, else table A;
// on 800 x 480 and 640 x 480 screens the first ten values are halved.
void qdx_hmi_SetScaleLevels(NaviContext* ctx, int16_t viewMode, int screenWidth, int screenHeight);
