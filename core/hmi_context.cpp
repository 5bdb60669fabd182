// The engine context, its module blocks and the application buffers.
//
// A module reports the size of its state record, a fixed number that also enters the
// settings file's size stamp. Where the record's in-memory layout is visible here, the block
// is the larger of the two, so the record always fits whatever its layout grows to.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/files/hmi_params.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "input/ime.h"
#include "mapdata/pt.h"
#include "mapview/md.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "routing/rp.h"

namespace {

// A zeroed block of the reported size, or null.
void* zeroBlock(size_t bytes)
{
    void* p = qdx_hmi_BigAlloc(bytes);
    if (p) std::memset(p, 0, bytes);
    return p;
}

constexpr int32_t SCALE_TABLE_A[QDX_CTX_SCALE_LEVELS] = {2500,   5000,   10000,   20000,   40000,    80000,
                                                          200000, 500000, 1000000, 5000000, 15000000, 102400000};
constexpr int32_t SCALE_TABLE_B[QDX_CTX_SCALE_LEVELS] = {2000,   4000,   6000,    12000,   40000,    80000,
                                                          120000, 500000, 1000000, 5000000, 15000000, 102400000};

}  // namespace

NaviContext* qdx_hmi_Context() { return &qdx_hmi_State()->context; }
NaviParamRecord* qdx_hmi_GetParamRecord() { return qdx_hmi_State()->params; }

int qdx_hmi_CreateContext()
{
    HmiState* s = qdx_hmi_State();
    NaviContext* ctx = &s->context;
    std::memset(static_cast<void*>(ctx), 0, sizeof *ctx);
    std::memset(static_cast<void*>(&s->routeState), 0, sizeof s->routeState);
    ctx->routeState = &s->routeState;
    qdx_md_SetNaviContext(ctx);

    ctx->mapView =
        static_cast<MapViewState*>(zeroBlock(std::max<size_t>(qdx_md_GetMapViewStateSize(), sizeof(MapViewState))));
    if (!ctx->mapView) return -1;
    ctx->mapViewScratch = zeroBlock(qdx_md_GetMapViewScratchSize());
    if (!ctx->mapViewScratch) return -1;
    ctx->routePlanner = static_cast<RoutePlannerState*>(zeroBlock(qdx_rp_StateSize()));
    if (!ctx->routePlanner) return -1;
    ctx->matching = static_cast<MatchState*>(zeroBlock(qdx_loc_MatchStateSize()));
    if (!ctx->matching) return -1;
    // The live position, route request and display options are the route state block's
    // records, so that saving and restoring the block brings them back.
    ctx->position = &s->routeState.position;
    ctx->routeRequest = &s->routeState.request;
    ctx->displayOptions = &s->routeState.display;
    size_t paramBytes = std::max<size_t>(qdx_hmi_ParamRecordSize(), sizeof(NaviParamRecord));
    void* params = zeroBlock(paramBytes);
    if (!params) return -1;
    ctx->params = new (params) NaviParamRecord();
    s->params = ctx->params;
    ctx->guidance = static_cast<GuidanceState*>(zeroBlock(qdx_gd_GuidanceStateSize()));
    if (!ctx->guidance) return -1;
    ctx->voice = static_cast<VoiceState*>(zeroBlock(qdx_vc_VoiceStateSize()));
    if (!ctx->voice) return -1;
    ctx->transit = static_cast<TransitPointDb*>(zeroBlock(std::max<size_t>(qdx_pt_StateSize(), sizeof(TransitPointDb))));
    if (!ctx->transit) return -1;
    ctx->input = static_cast<InputState*>(zeroBlock(qdx_ime_InputStateSize()));
    if (!ctx->input) return -1;
    size_t gpsBytes = qdx_gps_ModuleSize();
    void* gps = zeroBlock(gpsBytes);
    ctx->gps = qdx_gps_CreateModule(gps, gpsBytes);
    if (!ctx->gps) {
        qdx_hmi_BigFree(gps);
        return -1;
    }
    return 0;
}

void qdx_hmi_DestroyContext()
{
    NaviContext* ctx = qdx_hmi_Context();
    // The GPS workers hold the module record: they are stopped and joined before its block
    // goes, and one that would not end keeps it (left allocated rather than freed under it).
    if (ctx->gps && qdx_gps_DestroyModule(ctx->gps)) qdx_hmi_BigFree(ctx->gps);
    ctx->gps = nullptr;
    void** blocks[] = {reinterpret_cast<void**>(&ctx->transit),      reinterpret_cast<void**>(&ctx->mapView),
                       reinterpret_cast<void**>(&ctx->routePlanner), reinterpret_cast<void**>(&ctx->matching),
                       reinterpret_cast<void**>(&ctx->guidance),     &ctx->extraBlock, &ctx->mapViewScratch,
                       reinterpret_cast<void**>(&ctx->input),
                       reinterpret_cast<void**>(&ctx->voice)};
    for (void** b : blocks) {
        if (!*b) continue;
        qdx_hmi_BigFree(*b);
        *b = nullptr;
    }
}

int qdx_hmi_AllocAppBuffers()
{
    AppBuffers* b = &qdx_hmi_State()->buffers;
    struct Slot {
        uint8_t** p;
        uint32_t bytes;
        bool clear;
    } slots[] = {
        {&b->tracks, QDX_APP_TRACKS_BYTES, true},
        {&b->storedPlaces, QDX_APP_STORED_PLACES_BYTES, true},
        {&b->resultList1, QDX_APP_RESULT_LIST_BYTES, true},
        {&b->entryList, QDX_APP_ENTRY_LIST_BYTES, true},
        {&b->resultList2, QDX_APP_RESULT_LIST_BYTES, true},
        {&b->workBuffer, QDX_APP_WORK_BUFFER_BYTES, false},  // every user fills it before reading
    };
    for (const Slot& s : slots) {
        if (*s.p) continue;
        *s.p = static_cast<uint8_t*>(qdx_hmi_BigAlloc(s.bytes));
        if (!*s.p) return -1;
        if (s.clear) std::memset(*s.p, 0, s.bytes);
    }
    b->workBufferSecondHalf = b->workBuffer + 20 * QDX_APP_WORK_RECORD_BYTES;
    return 0;
}

void qdx_hmi_FreeAppBuffers()
{
    AppBuffers* b = &qdx_hmi_State()->buffers;
    uint8_t** order[] = {&b->workBuffer, &b->resultList1, &b->entryList, &b->resultList2, &b->tracks, &b->storedPlaces};
    for (uint8_t** p : order) {
        qdx_hmi_BigFree(*p);
        *p = nullptr;
    }
    b->workBufferSecondHalf = nullptr;
}

AppBuffers* qdx_hmi_AppBuffers() { return &qdx_hmi_State()->buffers; }
uint8_t* qdx_hmi_GetSharedWorkBuffer() { return qdx_hmi_State()->buffers.workBuffer; }

int qdx_hmi_SetContextScreenSizes()
{
    NaviContext* ctx = qdx_hmi_Context();
    GfxRect16 r0{}, r1{};
    qdx_gfx_GetSurfaceRect(&r0, 0);
    qdx_gfx_GetSurfaceRect(&r1, 1);
    if (r0.right <= 0 || r0.bottom <= 0) {  // no drawing port yet: the window's size
        int w = 0, h = 0;
        qdx_plat_GetWindowRect(qdx_hmi_GetMainWindow(), nullptr, nullptr, &w, &h);
        if (w <= 0 || h <= 0) qdx_plat_GetScreenSize(&w, &h);
        r0 = GfxRect16{0, 0, (int16_t)(w - 1), (int16_t)(h - 1)};
        r1 = GfxRect16{0, 0, (int16_t)(2 * w - 1), (int16_t)(2 * h - 1)};
    }
    ctx->screenWidth = (uint16_t)(r0.right - r0.left + 1);
    ctx->screenHeight = (uint16_t)(r0.bottom - r0.top + 1);
    ctx->rect1Width = (uint16_t)(r1.right - r1.left + 1);
    ctx->rect1Height = (uint16_t)(r1.bottom - r1.top + 1);
    return 0;
}

bool qdx_hmi_IsPortraitLayout()
{
    const NaviContext* ctx = qdx_hmi_Context();
    return ctx->screenHeight >= ctx->screenWidth;
}

int qdx_hmi_SetDataRoot(NaviContext* ctx, const char* root)
{
    HmiState* s = qdx_hmi_State();
    const char* r = (root && *root) ? root : "\\Storage Card";
    if (std::strlen(r) >= sizeof s->dataRoot) return -1;
    std::snprintf(s->dataRoot, sizeof s->dataRoot, "%s", r);
    std::snprintf(ctx->dataPath, sizeof ctx->dataPath, "%s", r);
    return 0;
}

// Where the data lives: the data folder the device configuration names (when it fits the
// data path), else the data root. A switch to a named sub-folder starts from it and the
// restore comes back to it, so a unit whose map is kept apart from the program finds its
// map, settings and transit stops there after every switch.
static const char* dataHome()
{
    const char* folder = qdx_hmi_DeviceConfig()->dataFolder;
    if (folder[0] && std::strlen(folder) < QDX_CTX_DATA_PATH_BYTES) return folder;
    return qdx_hmi_State()->dataRoot;
}

int qdx_hmi_SetDataSubdir(NaviContext* ctx, const char* name)
{
    if (!ctx || !name) return -1;
    const char* root = dataHome();
    // A name that would not fit leaves the path as it was rather than a cut-off folder.
    size_t a = std::strlen(root), b = std::strlen(name);
    if (a + 1 + b >= sizeof ctx->dataPath) return -1;
    std::memcpy(ctx->dataPath, root, a);
    ctx->dataPath[a] = '\\';
    std::memcpy(ctx->dataPath + a + 1, name, b + 1);
    return 0;
}

void qdx_hmi_RestoreDataRoot(NaviContext* ctx)
{
    if (ctx) std::snprintf(ctx->dataPath, sizeof ctx->dataPath, "%s", dataHome());
}

void qdx_hmi_LoadTransitDataOnce()
{
    HmiState* s = qdx_hmi_State();
    if (s->transitLoaded) return;
    NaviContext* ctx = &s->context;
    if (qdx_hmi_SetDataSubdir(ctx, "PT_DATA") == 0) {
        qdx_pt_Init(ctx->transit, ctx->mapDataStore, ctx->dataPath);
        qdx_hmi_RestoreDataRoot(ctx);
    }
    s->transitLoaded = true;
}

int32_t qdx_hmi_LoadTransitData(int32_t dataSet)
{
    HmiState* s = qdx_hmi_State();
    NaviContext* ctx = &s->context;
    if (!ctx->transit || qdx_hmi_SetDataSubdir(ctx, "PT_DATA") != 0) return PT_ERR_FILE;
    int32_t rc = qdx_pt_SelectDataSet(ctx->transit, dataSet);
    qdx_hmi_RestoreDataRoot(ctx);
    return rc;
}

int32_t qdx_hmi_UnloadTransitData()
{
    HmiState* s = qdx_hmi_State();
    if (!s->transitLoaded) return 0;
    s->transitLoaded = false;
    return qdx_pt_Close(s->context.transit);
}

void qdx_hmi_SetScaleLevels(NaviContext* ctx, int16_t viewMode, int screenWidth, int screenHeight)
{
    if (!ctx) return;
    int32_t levels[QDX_CTX_SCALE_LEVELS];
    std::memcpy(levels, viewMode == 2 ? SCALE_TABLE_B : SCALE_TABLE_A, sizeof levels);
    bool wide = (screenWidth == 800 && screenHeight == 480) || (screenWidth == 640 && screenHeight == 480);
    if (wide)
        for (int i = 0; i < 10; ++i) levels[i] >>= 1;
    ctx->scaleLevelCount = QDX_CTX_SCALE_LEVELS;
    std::memcpy(ctx->scaleLevels, levels, sizeof levels);
}
