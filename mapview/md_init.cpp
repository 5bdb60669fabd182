// The map view initialiser of the start-up sequence: takes what the map view reads of the
// engine context (resolution, screen, data folder, display options, scale levels, map data
// store, planned route) into its environment block and initialises the record the context
// allocated for it.
#include <cstring>

#include "base/navi_context.h"
#include "mapview/md_internal.h"

int32_t qdx_md_MapViewInit(NaviContext* ctx)
{
    if (!ctx || !ctx->mapView) return MD_ERR_NOT_READY;
    MapViewEnv env{};
    env.dpiX = (int16_t)ctx->dpiX;
    env.dpiY = (int16_t)ctx->dpiY;
    env.screenWidth = (int16_t)ctx->screenWidth;
    env.screenHeight = (int16_t)ctx->screenHeight;
    env.renderSurface = 1;
    env.screenSurface = (int16_t)(ctx->screenSurface ? ctx->screenSurface : 2);
    env.junctionSurface = 4;
    // The data path is read where it lives: the style loader follows the context's folder.
    env.dataPath = ctx->dataPath;
    env.options = ctx->displayOptions;
    env.scaleLevelCount = ctx->scaleLevelCount < MD_MAX_SCALE_LEVELS ? ctx->scaleLevelCount : MD_MAX_SCALE_LEVELS;
    if (env.scaleLevelCount < 0) env.scaleLevelCount = 0;
    std::memcpy(env.scaleLevels, ctx->scaleLevels, sizeof(int32_t) * (size_t)env.scaleLevelCount);
    env.source = qdx_md_MapDataSource(ctx->mapDataStore);
    env.plannedRoute = ctx->plannedRoute;
    env.store = ctx->mapDataStore;
    env.position = ctx->position;
    env.routeRequest = ctx->routeRequest;
    env.hiddenKindCount = ctx->hiddenKindCount < 0                      ? 0
                          : ctx->hiddenKindCount > QDX_CTX_HIDDEN_KINDS ? QDX_CTX_HIDDEN_KINDS
                                                                        : ctx->hiddenKindCount;
    env.hiddenKinds = ctx->hiddenKinds;
    // A count past the table would read beyond it; a count of 0 means no table at all.
    env.roadLevelCount = ctx->roadLevelCount < 0                     ? 0
                         : ctx->roadLevelCount > QDX_CTX_ROAD_LEVELS ? QDX_CTX_ROAD_LEVELS
                                                                     : ctx->roadLevelCount;
    env.roadLevelThresholds = env.roadLevelCount > 0 ? ctx->roadLevelThresholds : nullptr;
    env.junctionViewScale = &ctx->junctionViewScale;
    env.areaHook = qdx_md_DrawIconCallback;
    env.guidance = ctx->guidanceOutput;
    env.scratch = ctx->mapViewScratch;
    // The application's records (settings, tracks, places) come afterwards from the
    // application itself through qdx_md_SetRecordViews: the map view does not know them.
    return qdx_md_MapViewInitEnv(ctx->mapView, &env);
}

int32_t qdx_md_TakeScreenSize(const NaviContext* ctx)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !ctx) return MD_ERR_NOT_READY;
    mv->env.screenWidth = (int16_t)ctx->screenWidth;
    mv->env.screenHeight = (int16_t)ctx->screenHeight;
    mv->dirty = 1;
    return MD_OK;
}

int32_t qdx_md_SetRecordViews(const MdRecordViews* views)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return MD_ERR_NOT_READY;
    mv->env.records = views ? *views : MdRecordViews{};
    mv->dirty = 1;
    return MD_OK;
}

const MdRecordViews* qdx_md_RecordViews()
{
    static const MdRecordViews kNone{};
    const MapViewState* mv = qdx_md_GetMapView();
    return mv ? &mv->env.records : &kNone;
}

int32_t qdx_md_SetJunctionPanelHook(int (*hook)(const void*, const uint16_t*, const uint16_t*, int))
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return MD_ERR_NOT_READY;
    mv->env.junctionPanelHook = hook;
    return MD_OK;
}

int32_t qdx_md_SetPictureHook(int (*hook)(int, int32_t, int32_t, int32_t, int))
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return MD_ERR_NOT_READY;
    mv->env.pictureHook = hook;
    return MD_OK;
}

const GuidanceOutput* qdx_md_SetGuidanceOutput(const GuidanceOutput* out)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return nullptr;
    const GuidanceOutput* before = mv->env.guidance;
    mv->env.guidance = out;
    return before;
}
