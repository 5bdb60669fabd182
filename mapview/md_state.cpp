// The map view record: initialisation, the view flags the map screens set, and the busy
// word. The busy word is a re-entry marker, not a lock: every map view call runs on the
// user-interface thread, and callers go on whatever it reports.
#include <cstring>

#include "gfx/gfx.h"
#include "mapview/md_internal.h"

// qdx_md_GetMapViewStateSize returns this same number, so the two must change together; the record
// may be smaller than the block.
static_assert(sizeof(MapViewState) <= 114388, "the map view record must fit its fixed block");

// The current map view, as the engine context's map view word would point to it.
static MapViewState* g_mapView = nullptr;

MapViewState* qdx_md_GetMapView() { return g_mapView; }

MapViewScratch* qdx_md_Scratch() { return g_mapView ? static_cast<MapViewScratch*>(g_mapView->env.scratch) : nullptr; }
void qdx_md_SetMapView(MapViewState* mv) { g_mapView = mv; }

static const MapDisplayOptions g_noOptions = {};

// Never returns null: without a view or options the caller gets a shared block of zeros.
const MapDisplayOptions* qdx_md_Options(const MapViewState* mv)
{
    return (mv && mv->env.options) ? mv->env.options : &g_noOptions;
}

// Copies env by value, so the buffers its pointers name must outlive the view. Missing style files
// still give MD_OK, since the built-in styles then apply.
int32_t qdx_md_MapViewInitEnv(MapViewState* mv, const MapViewEnv* env)
{
    if (!mv || !env) return MD_ERR_NOT_READY;
    std::memset(mv, 0, sizeof(*mv));
    mv->env = *env;
    // Must come before qdx_md_LoadStyles, which finds the view through qdx_md_GetMapView and would
    // return with nothing loaded.
    g_mapView = mv;
    mv->colourScheme = 0;
    if (env->junctionViewScale) *env->junctionViewScale = 8000;
    // A zero or negative resolution falls back to 90.
    mv->dpiX = env->dpiX > 0 ? env->dpiX : 90;
    mv->dpiY = env->dpiY > 0 ? env->dpiY : 90;
    mv->labelCount[0] = mv->labelCount[1] = 0;
    mv->roadLabelMarks = 0;
    mv->viewOptions.junctionSize20 = 20;
    mv->viewOptions.junctionSize24 = 24;
    mv->viewDistance3D = 200;
    mv->pitch3D = 32;
    mv->dirty = 1;
    qdx_gfx_MapRasterInit(&mv->raster);
    qdx_md_LoadStyles();
    mv->ready = 1;
    return MD_OK;
}

// Returns 1 only to the caller that moved the word from 0 to 1; a null view or a word already set
// gives 0.
int32_t qdx_md_TakeBusy(MapViewState* mv)
{
    if (!mv) return 0;
    if (mv->busy == 0) {
        mv->busy = 1;
        return 1;
    }
    return 0;
}

void qdx_md_ReleaseBusy(MapViewState* mv)
{
    // Stops at 0, so a surplus release cannot drive the word negative.
    if (mv && mv->busy > 0) mv->busy--;
}

int32_t qdx_md_SetColorScheme(int scheme)
{
    MapViewState* mv = g_mapView;
    if (!mv) return MD_ERR_NOT_READY;
    qdx_md_TakeBusy(mv);
    // Compared after narrowing to the stored byte, so setting the same scheme again leaves dirty
    // alone.
    if (mv->colourScheme != (uint8_t)scheme) {
        mv->colourScheme = (uint8_t)scheme;
        mv->dirty = 1;
    }
    qdx_md_ReleaseBusy(mv);
    return MD_OK;
}

// While 3D is off, a call with on = 0 and a new pitch changes nothing.
int32_t qdx_md_Set3DMode(int on, int pitch)
{
    MapViewState* mv = g_mapView;
    if (!mv) return MD_ERR_NOT_READY;
    qdx_md_TakeBusy(mv);
    // The pitch only matters while 3D is on; switching off keeps the stored pitch.
    if (mv->is3D != (uint8_t)on || (on != 0 && mv->pitch3D != (int16_t)pitch)) {
        mv->is3D = (uint8_t)on;
        mv->pitch3D = (int16_t)pitch;
        mv->dirty = 1;
    }
    qdx_md_ReleaseBusy(mv);
    return MD_OK;
}

// Either pointer may be null to skip that value; without a view neither is written.
int32_t qdx_md_Get3DMode(uint8_t* on, int16_t* pitch)
{
    MapViewState* mv = g_mapView;
    if (!mv) return MD_ERR_NOT_READY;
    if (on) *on = mv->is3D;
    if (pitch) *pitch = mv->pitch3D;
    return MD_OK;
}

int32_t qdx_md_Set3DViewParam(int32_t value)
{
    MapViewState* mv = g_mapView;
    if (!mv) return MD_ERR_NOT_READY;
    mv->viewDistance3D = value;
    return MD_OK;
}

int32_t qdx_md_SetViewOptions(const ViewOptionBlock* block)
{
    MapViewState* mv = g_mapView;
    if (!mv || !block) return -1;
    // These three fields alone decide whether the block counts as changed, but then the whole
    // block is copied.
    if (mv->viewOptions.junctionSize20 != block->junctionSize20 ||
        mv->viewOptions.junctionSize24 != block->junctionSize24 ||
        mv->viewOptions.portrait != block->portrait) {
        mv->viewOptions = *block;
        mv->dirty = 1;
    }
    return MD_OK;
}

int32_t qdx_md_GetViewOptions(ViewOptionBlock* out)
{
    MapViewState* mv = g_mapView;
    if (!mv || !out) return -1;
    *out = mv->viewOptions;
    return MD_OK;
}

bool qdx_md_IsMapViewReady()
{
    MapViewState* mv = g_mapView;
    // Initialisation zeroes frameDrawn, so this stays false until it is set.
    return mv && mv->ready && mv->frameDrawn;
}

int qdx_md_IsViewUnchanged(const ViewTransform* view, int32_t scale, int heading, int threeD,
                           int scheme, int pitch)
{
    if (!view) return 0;
    if (view->scale != scale || view->heading != heading || view->is3D != threeD ||
        view->colourScheme != scheme)
        return 0;
    // Pitch counts only in 3D: a stored 32 against a requested 40 still matches when both are
    // flat.
    if (threeD == 1 && view->pitch != pitch) return 0;
    return 1;
}
