// The process-wide state of the application frame (entry, window, input, screen table),
// kept in one record; only the core's frame files include this header.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/hmi.h"
#include "core/hmi_context.h"
#include "gfx/gfx.h"

struct QdxNamedMutex;
struct DeviceConfig;

struct HmiState {
    // From the host.
    QdxHostCallback hostCallback;
    int16_t* pcmBuffer1;
    int16_t* pcmBuffer2;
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

    DeviceConfig* deviceConfig;    // the device configuration (read at start-up)

    // Engine context and application buffers.
    NaviContext context;
    bool transitLoaded;
    AppBuffers buffers;
    char dataRoot[QDX_CTX_DATA_PATH_BYTES];
};

HmiState* qdx_hmi_State();
