// Start-up and shut-down of the frame: the engine context and its blocks, the application
// buffers, the data root and the context defaults, then the first screen. The subsystems'
// own initialisers join this sequence in their order as they come.
#include <cstring>

#include "core/hmi_devconfig.h"
#include "core/hmi_params.h"
#include "core/hmi_state.h"
#include "platform/qdx_plat.h"

int qdx_hmi_SystemInit()
{
    HmiState* s = qdx_hmi_State();
    qdx_hmi_ResetKeyTable();
    s->cardRemovalCount = 0;
    s->redrawNesting = 0;
    s->lastDrawnScreenId = 0;
    if (qdx_hmi_CreateContext() != 0 || qdx_hmi_AllocAppBuffers() != 0) return -1;
    NaviContext* ctx = qdx_hmi_Context();

    // The device configuration's values (read while the window was sized); a configured
    // key table replaces the default rows.
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    qdx_hmi_ApplyDeviceConfig(cfg);
    if (cfg->hasKeyTable)
        for (int i = 0; i < QDX_KEY_TABLE_ROWS; ++i) qdx_hmi_KeyTable()[i] = (int16_t)cfg->keyTable[i];

    const char* dir = qdx_hmi_GetModuleDir();
    if (qdx_hmi_SetDataRoot(ctx, dir) != 0) {
        qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), "The program folder path is too long.", "System ERROR",
                            QDX_MB_ICONERROR);
        return -2;
    }
    if (*dir && !qdx_plat_DirExists(dir)) {
        qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), "The program folder cannot be found.", "System ERROR",
                            QDX_MB_ICONERROR);
        return -2;
    }

    ctx->dpiX = QDX_CTX_DEFAULT_DPI;
    ctx->dpiY = QDX_CTX_DEFAULT_DPI;
    ctx->value4 = 4;
    ctx->screenSurface = QDX_CTX_SCREEN_SURFACE;
    ctx->flag = 1;
    ctx->value5 = 5;
    qdx_hmi_SetContextScreenSizes();
    ctx->startX = QDX_CTX_DEFAULT_START_X;
    ctx->startY = QDX_CTX_DEFAULT_START_Y;
    ctx->hostCallback = s->hostCallback;
    qdx_hmi_SetScaleLevels(ctx, ctx->params ? ctx->params->viewMode : 0, ctx->screenWidth, ctx->screenHeight);

    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_STARTUP_NOTICE);
    if (const ScreenEntry* first = qdx_hmi_FindScreen(QDX_SCREEN_STARTUP_NOTICE); first && first->enter) first->enter();
    return 0;
}

void qdx_hmi_SystemShutdown()
{
    qdx_hmi_UnloadTransitData();
    qdx_hmi_DestroyContext();
    qdx_hmi_FreeAppBuffers();
}
