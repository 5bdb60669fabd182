// The frame render: sets up the view, fills the background and draws the map layer by
// layer (areas and lines, roads with their names, point objects, points of interest, the
// 3D grid), checking the cancel request before every tile and object so that a new request
// stops the frame within one object. Names found on the way are placed as labels and drawn
// later by the overlay pass on every draw.
#include <algorithm>
#include <cstring>

#include "gfx/gfx.h"
#include "mapview/md_internal.h"

namespace {

const int kTileCapacity = MD_TILE_LIST_BYTES / 4;
const int kMaxKinds = 32;

// The render rule of a class with its pens, as one layer walk found it: rules and pens stay
// as they are while a frame is drawn, so each class is looked up once per walk.
struct ClassStyle {
    int32_t code;
    bool known;
    bool roadShown;  // roads: whether the view's scale and level keep the class
    const RenderRecord* record;
    const PenStyle* pen;
    const PenStyle* outline;
};
const int kClassStyleSlots = 64;

struct LayerContext {
    MapViewState* mv;
    const ViewTransform* view;
    int surface;
    int roadNames;
    int mainFlag;
    ClassStyle styles[kClassStyleSlots];  // by the class code's low bits; a clash replaces
    MdItemFilter keepItem;                // the items worth reading, or null for all
    bool roadKindsShown[2];               // the road walk: whether kinds 5 and 8 are shown
};

bool RoadPassesScale(int32_t code, int32_t scale, bool is3D);

// The rule of a class at the view's level (of its level group for the road kinds) with its
// main and outline pens, looked up the first time the walk meets the class.
const ClassStyle& StyleOfClass(LayerContext* lc, int32_t code, int kind)
{
    ClassStyle& c = lc->styles[(uint32_t)code % kClassStyleSlots];
    if (c.known && c.code == code) return c;
    const ViewTransform* v = lc->view;
    c.code = code;
    c.known = true;
    c.roadShown = RoadPassesScale(code, v->scale, v->mode == MD_VIEW_3D) && qdx_md_IsLevelFiltered(code, v->displayLevel);
    c.record = kind == MD_STYLE_PEN ? qdx_md_GetRenderRecord(0, code, v->displayLevel, MD_STYLE_PEN)
                                    : qdx_md_GetRenderRecord(v->levelGroupIndex, code, v->displayLevel, kind);
    c.pen = c.record ? static_cast<const PenStyle*>(qdx_md_GetStyle(kind, c.record->mainPen)) : nullptr;
    c.outline = c.record && c.record->outlinePen >= 0
                    ? static_cast<const PenStyle*>(qdx_md_GetStyle(kind, c.record->outlinePen))
                    : nullptr;
    return c;
}

const MdMapSource* Source(const MapViewState* mv)
{
    return (mv && mv->env.source.ops) ? &mv->env.source : nullptr;
}

int32_t FetchTiles(const MapViewState* mv, int category, const ViewTransform* view, int32_t* tiles, int32_t* count)
{
    const MdMapSource* s = Source(mv);
    *count = kTileCapacity;
    if (!s || !s->ops->collectTiles) {
        *count = 0;
        return MD_ERR_NO_TILES;
    }
    int32_t rc = s->ops->collectTiles(s->user, category, view, tiles, count);
    if (rc != 0 || *count <= 0) {
        *count = 0;
        return MD_ERR_NO_TILES;
    }
    if (*count > kTileCapacity) *count = kTileCapacity;
    return MD_OK;
}

// Runs a visitor over a layer of every tile of a category; MD_ERR_CANCELLED on a cancel.
int32_t WalkLayer(LayerContext* lc, int category, int layer, MdObjectVisitor visit)
{
    int32_t* tiles = reinterpret_cast<int32_t*>(lc->view->parts);
    int32_t local[kTileCapacity];
    if (!tiles) tiles = local;
    int32_t count = 0;
    int32_t rc = FetchTiles(lc->mv, category, lc->view, tiles, &count);
    if (rc != MD_OK) return rc;
    const MdMapSource* s = Source(lc->mv);
    for (int32_t i = 0; i < count; i++) {
        if (lc->mv->cancelRequest) return MD_ERR_CANCELLED;
        if (s->ops->visitLayer(s->user, tiles[i], layer, lc->view, lc->keepItem, visit, lc) == MD_ERR_CANCELLED || lc->mv->cancelRequest)
            return MD_ERR_CANCELLED;
    }
    return MD_OK;
}

void Progress(MapViewState* mv, int surface, const ViewTransform* view, int code)
{
    if (mv->progressHook) mv->progressHook(surface, view, code);
}

int VisitArea(void* ctx, const MdMapObject* o)
{
    LayerContext* lc = static_cast<LayerContext*>(ctx);
    if (lc->mv->cancelRequest) return 1;
    if (o->count <= 0 || !qdx_md_IsObjectKindShown(o->kind)) return 0;
    if (o->kind == 1) {
        int16_t idx = 0;
        if (qdx_md_GetSpecialStyleIndex(o->classCode, lc->view->displayLevel, &idx) != 0)
            qdx_md_Trace(0, "qdx_md_DrawMajorVSN:Fill Symbol Is NULL");
        qdx_md_DrawTilePolygons(lc->surface, lc->view, o, qdx_md_GetSpecialFillStyle(o->classCode, 0));
    } else if (o->kind == 2) {
        const PenStyle* pen = StyleOfClass(lc, o->classCode, MD_STYLE_PEN).pen;
        if (!pen) {
            qdx_md_Trace(0, "qdx_md_DrawMajorVSN:Line Symbol Is NULL");
        } else {
            // In 3D the rasteriser widens lines by its per-row table, which the roads' pens
            // of the last frame (or nothing) built: a line takes its own pen's rows.
            if (lc->view->mode == MD_VIEW_3D)
                qdx_gfx_BuildRowWidthTable(&lc->mv->raster, true, lc->view->top, lc->view->bottom, pen->width);
            qdx_gfx_SetMapPen(&lc->mv->raster, pen->colour, pen->width, pen->pattern, -1, 0);
        }
        qdx_md_DrawAreaObject(lc->surface, lc->view, o, pen);
    }
    return lc->mv->cancelRequest ? 1 : 0;
}

// Streets (kinds up to 57) are kept at the 1:10,000 step itself in the flat views, where a
// driver in town still expects to see them; above it, and in 3D where the widened bands of
// the near rows would cover the ground, only the through roads are drawn.
bool RoadPassesScale(int32_t code, int32_t scale, bool is3D)
{
    int k = code % 100;
    if (scale < 10000 || (scale == 10000 && !is3D)) return true;
    if (scale < 50000) return k > 57;
    return k > 58 && k != 61 && k != 62;
}

// What VisitRoad decides from a road's kind and class alone, asked once per item of the road
// layer, so that the parts of a class the frame does not draw are never decoded.
int RoadItemShown(void* ctx, int32_t kind, int32_t classCode)
{
    const ViewTransform* v = static_cast<LayerContext*>(ctx)->view;
    return (kind == 5 || kind == 8) && RoadPassesScale(classCode, v->scale, v->mode == MD_VIEW_3D) &&
           qdx_md_IsObjectKindShown(kind) && qdx_md_IsLevelFiltered(classCode, v->displayLevel);
}

int VisitRoad(void* ctx, const MdMapObject* o)
{
    LayerContext* lc = static_cast<LayerContext*>(ctx);
    MapViewState* mv = lc->mv;
    if (mv->cancelRequest) return 1;
    const ViewTransform* v = lc->view;
    // What the kind, the class and the view decide is kept for the walk: by kind here, with
    // the class's rule for the class.
    if (o->count <= 0 || (o->kind != 5 && o->kind != 8) || !lc->roadKindsShown[o->kind == 8]) return 0;
    const ClassStyle& style = StyleOfClass(lc, o->classCode, MD_STYLE_PEN_ROAD);
    if (!style.roadShown) return 0;
    if (!style.record) {
        qdx_md_Trace(0, "qdx_md_DrawMajorVSN:Road Symbol Is NULL");
        return 0;
    }
    Progress(mv, lc->surface, v, 7);
    qdx_md_DrawRoadObject(lc->surface, v, o, style.pen, style.outline, lc->roadNames);
    return mv->cancelRequest ? 1 : 0;
}

int VisitPoint(void* ctx, const MdMapObject* o)
{
    LayerContext* lc = static_cast<LayerContext*>(ctx);
    if (lc->mv->cancelRequest) return 1;
    if (o->count <= 0 || o->kind != 4 || !qdx_md_IsObjectKindShown(o->kind)) return 0;
    if (!qdx_md_IsVisibleAtScale(o->attr, lc->view->scale)) return 0;
    int16_t idx = 2;
    qdx_md_GetSpecialStyleParam(o->classCode, 0, &idx);
    const TextStyle* style = static_cast<const TextStyle*>(qdx_md_GetStyle(MD_STYLE_TEXT, idx));
    qdx_md_DrawPointObject(lc->surface, lc->view, o, style, lc->mainFlag);
    return lc->mv->cancelRequest ? 1 : 0;
}

int VisitPoiIcon(void* ctx, const MdMapObject* o)
{
    LayerContext* lc = static_cast<LayerContext*>(ctx);
    if (lc->mv->cancelRequest) return 1;
    if (o->count <= 0 || o->kind != 12 || !o->xy) return 0;
    const ViewTransform* v = lc->view;
    if (!qdx_md_RectsMeet(o->xy[0], o->xy[1], o->xy[0], o->xy[1], v->geoMinX, v->geoMinY, v->geoMaxX, v->geoMaxY))
        return 0;
    int32_t sx, sy;
    if (qdx_md_ProjectIfVisible(v, o->xy[0], o->xy[1], &sx, &sy)) qdx_md_DrawFlagIcon(sx, sy, lc->surface);
    return lc->mv->cancelRequest ? 1 : 0;
}

int VisitPoiSelected(void* ctx, const MdMapObject* o)
{
    LayerContext* lc = static_cast<LayerContext*>(ctx);
    if (lc->mv->cancelRequest) return 1;
    if (o->count <= 0 || o->kind != 11 || !qdx_md_IsObjectKindShown(o->kind) || !qdx_md_IsClassSelected(o->classCode))
        return 0;
    qdx_md_DrawPointFeature(lc->surface, lc->view, o, 1, 1, 0x7D7D7D, -1, qdx_md_Options(lc->mv)->poiTextSize);
    return lc->mv->cancelRequest ? 1 : 0;
}

}  // namespace

int32_t qdx_md_FetchViewTiles(int category, const ViewTransform* view, int32_t* tiles, int32_t* count)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!view || !tiles || !count) return MD_ERR_NO_TILES;
    int32_t cap = *count;
    int32_t rc = FetchTiles(mv, category, view, tiles, count);
    if (*count > cap) *count = cap;
    return rc;
}

int qdx_md_IsObjectKindShown(int32_t kind)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return 1;
    int n = mv->env.hiddenKindCount < kMaxKinds ? mv->env.hiddenKindCount : kMaxKinds;
    for (int i = 0; i < n && mv->env.hiddenKinds; i++)
        if (mv->env.hiddenKinds[i] == kind) return 0;
    uint8_t f = qdx_md_Options(mv)->hiddenKindFlags;
    if (kind == 1) return (f & 2) ? 0 : 1;
    if (kind == 3) return (f & 16) ? 0 : 1;
    if (kind == 4) return (f & 1) ? 0 : 1;
    if (kind == 5 || kind == 8) return (f & 4) ? 0 : 1;
    return 1;
}

int qdx_md_IsVisibleAtScale(uint32_t bandBits, int32_t scale)
{
    static const int32_t bounds[14] = {2500,   5000,    10000,   20000,   50000,    100000,   200000,
                                       500000, 1000000, 2000000, 5000000, 10000000, 20000000, 50000000};
    int bit = 15;
    for (int i = 0; i < 14; i++)
        if (scale <= bounds[i]) {
            bit = i + 1;
            break;
        }
    return (bandBits >> bit) & 1u;
}

int qdx_md_IsClassSelected(int32_t code)
{
    const MapDisplayOptions* o = qdx_md_Options(qdx_md_GetMapView());
    if (o->poiClassMode == 1) return 1;
    if (o->poiClassMode == 2) return 0;
    int lo = 0, hi = (o->classCount < (int)MD_MAX_DISPLAY_CLASSES ? (int)o->classCount : (int)MD_MAX_DISPLAY_CLASSES) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (o->classCodes[mid] == code) return 1;
        if (o->classCodes[mid] < code)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

int qdx_md_IsLevelFiltered(int32_t code, int32_t displayLevel)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !mv->env.roadLevelThresholds || displayLevel < 0 || displayLevel >= mv->env.roadLevelCount ||
        displayLevel >= 32)
        return 1;
    int32_t t = mv->env.roadLevelThresholds[displayLevel];
    return (t != 0 && (code % 100) % 50 < t) ? 0 : 1;
}

int32_t qdx_md_SetupViewFromDisplay(int surface, int32_t centreX, int32_t centreY, const ViewportRecord* vp,
                                    int32_t scale, int heading, const MapDisplayOptions* options, int mainFlag,
                                    ViewTransform* out)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !out) return 0;
    int32_t level = qdx_md_DisplayLevelForScale(scale);
    int32_t groupIndex = qdx_md_LevelGroupIndex(level);
    int32_t labelColour = 0xFFFFFF, labelHalo = -1, colour5002 = 0xFFFFFF, colour5004 = 0xFFFFFF;
    int16_t labelSize = 1;
    int16_t idx;
    if (qdx_md_GetSpecialStyleParam(5000, level, &idx) == 0) {
        const TextStyle* t = static_cast<const TextStyle*>(qdx_md_GetStyle(MD_STYLE_TEXT, idx));
        if (t) {
            labelColour = (int32_t)qdx_md_GetPaletteColor(t->textColour);
            labelHalo = t->haloColour < 0 ? -1 : (int32_t)qdx_md_GetPaletteColor(t->haloColour);
            labelSize = t->sizeCode;
        }
    }
    if (qdx_md_GetSpecialStyleParam(5002, level, &idx) == 0) {
        const TextStyle* t = static_cast<const TextStyle*>(qdx_md_GetStyle(MD_STYLE_TEXT, idx));
        if (t) colour5002 = (int32_t)qdx_md_GetPaletteColor(t->textColour);
    }
    if (qdx_md_GetSpecialStyleParam(5004, level, &idx) == 0) {
        const TextStyle* t = static_cast<const TextStyle*>(qdx_md_GetStyle(MD_STYLE_TEXT, idx));
        if (t) colour5004 = (int32_t)qdx_md_GetPaletteColor(t->textColour);
    }
    if (mainFlag == 0) {
        qdx_md_SetupView(centreX, centreY, vp, scale, heading, 0, 0, out, nullptr);
    } else {
        qdx_md_SetupView(centreX, centreY, vp, scale, heading, mv->is3D, mv->pitch3D, out, nullptr);
        if (options && options->pointSwitch) qdx_md_ResetLabels();
        // Road names switched off go with the next frame, not only with the next zoom.
        qdx_md_ReprojectLabels(out, options ? options->roadNames : 1);
    }
    out->displayLevel = level;
    out->levelGroupIndex = groupIndex;
    out->labelColour = labelColour;
    out->labelHalo = labelHalo;
    out->labelSize = labelSize;
    out->labelColour5002 = colour5002;
    out->labelColour5004 = colour5004;
    if (out->mode == MD_VIEW_3D) {
        qdx_md_ResetLabels();
        qdx_md_ResetRoadLabelMarks();
        out->label3D = 1;
    }
    out->surface = (int16_t)surface;
    // The thick-line rasteriser draws into this surface with the scheme's palette; in 3D it
    // is clipped to the screen's size, the part of the render surface the frame uses.
    const RasterView* rv = qdx_gfx_SurfaceRecord(surface);
    int sw = rv ? rv->width : mv->env.screenWidth, sh = rv ? rv->height : mv->env.screenHeight;
    qdx_gfx_SetMapRasterSize(&mv->raster, sw, sh);
    if (out->mode == MD_VIEW_3D)
        qdx_gfx_SetMapClipRect(&mv->raster, 0, 0, mv->env.screenWidth, mv->env.screenHeight);
    else
        qdx_gfx_SetMapClipRect(&mv->raster, 0, 0, sw, sh);
    qdx_gfx_SetViewRasterMode(&mv->raster, out->mode == MD_VIEW_3D, surface);
    mv->raster.palette = mv->colourScheme == 1 ? mv->styles.nightColours : mv->styles.dayColours;
    mv->raster.paletteCount = MD_COLOR_ROWS;
    if (mainFlag)
        mv->mainView = *out;
    else
        mv->junctionView = *out;
    return 0;
}

int32_t qdx_md_DrawAreaLayer(const ViewTransform* view, int surface)
{
    MapViewState* mv = qdx_md_GetMapView();
    const MdMapSource* src = Source(mv);
    if (!src || !src->ops->alloc || !view) return MD_ERR_NO_TILES;
    mv->polygonBuffer = src->ops->alloc(src->user, MD_POLYGON_BUFFER_BYTES);
    if (!mv->polygonBuffer) return MD_ERR_NO_TILES;
    LayerContext lc{mv, view, surface, 0, 0};
    int32_t rc = WalkLayer(&lc, 0, 0, VisitArea);
    src->ops->release(src->user, mv->polygonBuffer);
    mv->polygonBuffer = nullptr;
    return rc;
}

int32_t qdx_md_DrawRoadLayer(const ViewTransform* view, int surface, int roadNames)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !view) return MD_ERR_NOT_READY;
    // The base pen and brush of the roads: the one-way arrows inside wide roads are filled
    // with them, so they must not keep the colours of the last area the frame filled.
    if (const FillStyle* base = qdx_md_GetSpecialFillStyle(20003, view->displayLevel))
        qdx_md_ApplyFillStyle(surface, base);
    else
        qdx_gfx_SetPenBrush(0x000000, 0xE1B5AA, 1, surface);
    // A 3D frame shows only point labels, and its lists are emptied before the next frame:
    // road names placed there would never be drawn.
    LayerContext lc{mv, view, surface, view->mode == MD_VIEW_3D ? 0 : roadNames, 0};
    lc.keepItem = RoadItemShown;
    lc.roadKindsShown[0] = qdx_md_IsObjectKindShown(5) != 0;
    lc.roadKindsShown[1] = qdx_md_IsObjectKindShown(8) != 0;
    qdx_md_BeginRoadQueue();
    qdx_md_PrepareRoadCull(view);
    int32_t rc = WalkLayer(&lc, 1, 2, VisitRoad);
    qdx_md_PrepareRoadCull(nullptr);
    qdx_md_EndRoadQueue(surface, view, rc != MD_ERR_CANCELLED && !mv->cancelRequest);
    return rc;
}

int32_t qdx_md_DrawPointLayer(const ViewTransform* view, int surface, int mainFlag)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !view) return MD_ERR_NOT_READY;
    if (qdx_md_Options(mv)->pointSwitch) return MD_OK;
    LayerContext lc{mv, view, surface, 0, mainFlag};
    return WalkLayer(&lc, 0, 1, VisitPoint);
}

int32_t qdx_md_DrawPoiLayerSelected(const ViewTransform* view, int surface)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !view) return MD_ERR_NOT_READY;
    LayerContext lc{mv, view, surface, 0, 1};
    return WalkLayer(&lc, 2, 3, VisitPoiSelected);
}

int32_t qdx_md_DrawPoiLayer(const ViewTransform* view, int surface)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !view) return MD_ERR_NOT_READY;
    LayerContext lc{mv, view, surface, 0, 1};
    return WalkLayer(&lc, 3, 7, VisitPoiIcon);
}

int32_t qdx_md_FetchViewTilesRect(int category, const ViewTransform* view, const MdRect* rect, int32_t* tiles,
                                  int32_t* count)
{
    if (!view || !rect) return MD_ERR_NO_TILES;
    // The view's own tiles of another rectangle: its level, its ground ring in 3D.
    ViewTransform v = *view;
    v.geoMinX = rect->left;
    v.geoMinY = rect->top;
    v.geoMaxX = rect->right;
    v.geoMaxY = rect->bottom;
    return qdx_md_FetchViewTiles(category, &v, tiles, count);
}

int32_t qdx_md_DrawMajorVSN(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int heading,
                            int roadNames, int surface, int mainFlag)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !vp) return MD_ERR_NOT_READY;
    const MapDisplayOptions* options = qdx_md_Options(mv);
    ViewTransform view;
    qdx_md_SetupViewFromDisplay(surface, centreX, centreY, vp, scale, heading, options, mainFlag, &view);
    mv->framesRendered++;
    mv->frameSurface = surface;
    if (!options->noBackground) {
        const FillStyle* bg = qdx_md_GetSpecialFillStyle(20001, view.displayLevel);
        uint32_t c = qdx_md_GetPaletteColor(bg ? bg->fillColour : 0);
        uint8_t r = (uint8_t)(c & 0xFF), g = (uint8_t)((c >> 8) & 0xFF), b = (uint8_t)((c >> 16) & 0xFF);
        // A 3D frame is clipped to the screen's size and never reused by a pan, so the rest
        // of the double-size surface is never shown: filling it would cost three more fills.
        const RasterView* rv = qdx_gfx_SurfaceRecord(surface);
        if (view.mode == MD_VIEW_3D && surface != 0 && rv && rv->pixels) {
            RasterView part{std::min(rv->width, (int)mv->env.screenWidth), std::min(rv->height, (int)mv->env.screenHeight),
                            rv->pitch, rv->pixels};
            qdx_gfx_RasterFill(r, g, b, &part);
        } else {
            qdx_gfx_FillSurface(r, g, b, surface);
        }
        mv->backgroundRgb565 = ((c & 0xF8) << 8) | ((c >> 5) & 0x7E0) | ((c >> 19) & 0x1F);
    }
    const MdMapSource* src = Source(mv);
    void* tileList = nullptr;
    void* pointBuffer = nullptr;
    if (src && src->ops->alloc) {
        tileList = src->ops->alloc(src->user, MD_TILE_LIST_BYTES);
        pointBuffer = src->ops->alloc(src->user, MD_POINT_BUFFER_BYTES);
    }
    auto giveBack = [&]() {
        if (src && src->ops->release) {
            if (tileList) src->ops->release(src->user, tileList);
            if (pointBuffer) src->ops->release(src->user, pointBuffer);
        }
        mv->mainView.parts = nullptr;
        mv->mainView.points = nullptr;
    };
    if (!tileList || !pointBuffer) {
        giveBack();
        return MD_ERR_NO_MEMORY;
    }
    view.parts = static_cast<uint8_t*>(tileList);
    view.points = static_cast<int32_t*>(pointBuffer);
    mv->frameDrawn = 1;
    if (mv->preFrameHook) mv->preFrameHook(surface, &view);

    qdx_md_DrawAreaLayer(&view, surface);
    Progress(mv, surface, &view, 1);
    if (!mv->cancelRequest) {
        qdx_md_DrawRoadLayer(&view, surface, roadNames);
        Progress(mv, surface, &view, 2);
        // The planned route lies over the roads; its result does not stop the frame.
        if (mainFlag && mv->env.plannedRoute) qdx_md_DrawRouteOverlay(nullptr, &view, surface, 10001);
    }
    if (!mv->cancelRequest) qdx_md_DrawPointLayer(&view, surface, mainFlag);
    if (!mv->cancelRequest && mainFlag && options->poiClassMode == 3 && options->classCount > 0) {
        qdx_md_DrawPoiLayerSelected(&view, surface);
        if (options->poiIcons != 1) Progress(mv, surface, &view, 5);
    }
    if (!mv->cancelRequest && mainFlag && options->poiIcons == 1) {
        qdx_md_DrawPoiLayer(&view, surface);
        Progress(mv, surface, &view, 5);
    }
    if (mv->cancelRequest) {
        giveBack();
        return MD_ERR_CANCELLED;
    }
    // The route's start, destination and via points stand over everything the layers drew.
    qdx_md_PassRouteMarkers(&view, surface);
    if (!options->noGrid3D) qdx_md_DrawGrid3D(&view, surface);
    Progress(mv, surface, &view, 6);
    qdx_md_SortLabels();
    giveBack();
    return MD_OK;
}
