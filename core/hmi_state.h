// The process-wide state of the application: the frame (entry, window, input, screen
// table), the engine context with the records it points at, the device configuration and
// the helpers every screen shares, kept in one record that lives as long as the process.
// The start-up and controller state (hmi_system.h), the message texts and the widgets keep
// records of their own. Only the core's files include this header.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/files/hmi_params.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_edit.h"
#include "gfx/gfx.h"
#include "mapview/md.h"
#include "routing/rp.h"

struct QdxNamedMutex;

struct HmiState {
    // From the host.
    QdxHostCallback hostCallback;
    int16_t* pcmBuffer1;
    int16_t* pcmBuffer2;
    uint32_t pcmBufferBytes;
    void* instance;
    // The window.
    std::atomic<QdxWindow*> mainWindow;  // also read by the GPS reader thread
    QdxNamedMutex* instanceMutex;  // kept open for the life of the process
    uint32_t fontIndexEntries;     // 2000, or 1200 on the large screens
    char moduleDir[200];
    GfxPort port;                  // the drawing port the screens draw through

    // Input.
    int16_t keyTable[QDX_KEY_TABLE_ROWS];
    InputEvent event;              // the one event record, rebuilt for every message
    int32_t multiPressKey;         // last multi-press key (code - 24), -1 none
    uint32_t multiPressTick;
    int32_t multiPressPos;
    bool penUpDelivered;
    int32_t cardRemovalCount;      // while above 0 every message is ignored
    uint32_t lastInputTick;

    // Screens.
    const ScreenEntry* table;      // null: the program's own
    int32_t currentScreenId;
    int32_t lastDrawnScreenId;
    int32_t redrawNesting;
    int32_t pointOnMapCounter;     // kept for screen 660300
    bool pointOnMapPending;
    bool routeDemoPaused;

    // Fatal-exit flushing.
    QdxFile* openFiles[16];
    void (*flushHooks[16])(void*);
    void* flushUsers[16];

    DeviceConfig* deviceConfig;    // the device configuration (read at start-up): config
    DeviceConfig config;
    bool configReady;              // config holds the built-in defaults at least

    // Engine context and application buffers.
    NaviContext context;
    bool transitLoaded;
    AppBuffers buffers;
    char dataRoot[QDX_CTX_DATA_PATH_BYTES];
    // The static records the context points at, and the settings record published for the
    // screens.
    // The route state block holds the route request, the position and the display options
    // the context points at.
    alignas(16) RouteStateBlock routeState;
    NaviParamRecord* params;
    // The search screens' text field, the edit line the text input types into.
    EditLine imeField;

    // Start-up switches and the controller's links to the map screens.
    bool gpsReaderOff;             // tests on the driven clock: no GPS reader thread
    HmiMapScreenServices mapScreens;
    char16_t trackStamp[64];       // the generated track name
    const char* lastDestMessage;   // the external destination's last message, null: none

    HmiScreenDrawState draw;       // the helpers every screen shares
};

HmiState* qdx_hmi_State();
