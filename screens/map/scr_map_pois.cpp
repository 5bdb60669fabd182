// The points of interest under the map cursor. The browsing map screens probe the point
// under the cursor after every move; the first point found is remembered, and the map
// then names it in the road-name bar with a marker over the point instead of naming the
// road. A tap on that marker opens the one point's detail or the list of the points found.
//
// The probe radius is a few screen pixels turned into map units at the current scale, so
// the same tap finds the same points at every zoom level. A probe that finds nothing sets
// the count to 0 but keeps the last found record: the count, not the record, says whether
// a label is drawn.
#include <cmath>
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "mapview/md.h"
#include "screens/map/scr_map.h"
#include "screens/scr_state.h"
#include "search/sch.h"

namespace {

MapPoiState& P() { return qdx_scr_State()->map.pois; }

// Points of interest are looked for only where the map can show them apart.
constexpr int16_t PROBE_MAX_ZOOM = 4;
constexpr uint8_t POI_CLASSES_NONE = 2;
constexpr int PIC_ROAD_BAR = 899;
constexpr int PIC_POSITION_MARKER = 1290;  // the marker picture of type 5, drawn at the position
constexpr int PIC_POI_MARKER_ONE = 1995;
constexpr int PIC_POI_MARKER_MANY = 1996;
constexpr int POI_NAME_FONT = 3;
// North-up shows the chosen point at the screen centre; the marker stands a little left
// of it so the cursor's cross stays visible.
constexpr int CENTRE_MARKER_SHIFT = 8;

int32_t scaleOfLevel(const NaviContext* ctx, int16_t level)
{
    if (!ctx || ctx->scaleLevelCount <= 0) return 10000;
    int z = level < 0 ? 0 : level >= ctx->scaleLevelCount ? ctx->scaleLevelCount - 1 : level;
    return ctx->scaleLevels[z];
}

bool isVehicleScreen(int32_t id) { return id == 650100 || id == 650200 || id == 650500; }

// The marker over the chosen point, as the label draws it: in north-up by the screen's
// centre, in heading-up over the projected point. A tap inside it opens the points found
// there, so the box the pen hits is the one the user sees. None in 3D.
bool markerBox(int* left, int* top, int* right, int* bottom)
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p || p->viewMode == 2) return false;
    int px = ctx->screenWidth / 2 - CENTRE_MARKER_SHIFT, py = ctx->screenHeight / 2;
    if (p->viewMode == 1) {
        int16_t sx = 0, sy = 0;
        const MapFrameState& f = qdx_scr_State()->map.frame;
        qdx_scr_MapToScreen(p->chosenX, p->chosenY, f.lastCentreX, f.lastCentreY, &sx, &sy);
        px = sx, py = sy;
    }
    int marker = P().foundCount == 1 ? PIC_POI_MARKER_ONE : PIC_POI_MARKER_MANY;
    *left = px - qdx_scr_PictureWidth(PIC_POSITION_MARKER) / 2;
    *top = py - qdx_scr_PictureHeight(marker);
    *right = *left + qdx_scr_PictureWidth(marker);
    *bottom = py;
    return true;
}

}  // namespace

int32_t qdx_scr_PenSearchRadius(int32_t x, int32_t y)
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p) return 1;
    const MapViewport& v = *qdx_scr_LastViewport();
    int32_t scale = scaleOfLevel(ctx, p->zoomLevel);
    int heading = v.heading;
    // Two pixels across and one down, around the point as the centre of a view.
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    qdx_md_ScreenToGeo(x, y, v.left, v.top, v.right, v.bottom, v.anchorX, v.anchorY, scale, 0, 0, heading, 0, 0, &x0,
                       &y0);
    qdx_md_ScreenToGeo(x, y, v.left, v.top, v.right, v.bottom, v.anchorX, v.anchorY, scale, 0, 0, heading, 2, 1, &x1,
                       &y1);
    double dx = (double)x1 - x0, dy = (double)y1 - y0;
    int64_t d = (int64_t)std::sqrt(dx * dx + dy * dy);
    return (int32_t)((d >> 3) + 1);
}

int16_t qdx_scr_FindPoisAtMapPoint(int32_t x, int32_t y)
{
    MapPoiState& s = P();
    s.foundCount = 0;
    std::memset(s.results, 0, sizeof s.results);
    NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p || !ctx->mapDataStore) return 0;
    if (ctx->displayOptions && ctx->displayOptions->poiClassMode == POI_CLASSES_NONE) return 0;
    if (p->poiClassCount <= 0 || p->zoomLevel > PROBE_MAX_ZOOM) return 0;
    // The settings file gives the count; never read past the codes it can hold.
    int32_t classes = p->poiClassCount > PARAM_POI_CLASS_SLOTS ? PARAM_POI_CLASS_SLOTS : p->poiClassCount;
    int32_t n = MAP_POI_CAPACITY;
    if (qdx_sch_FindPoisNear(ctx->mapDataStore, x, y, qdx_scr_PenSearchRadius(x, y), classes, p->poiClasses, nullptr,
                             0, 1, &n, s.results) != SCH_OK)
        return 0;
    if (n <= 0) return 0;
    s.found = s.results[0];
    s.foundCount = (int16_t)(n > MAP_POI_CAPACITY ? MAP_POI_CAPACITY : n);
    return s.foundCount;
}

int16_t qdx_scr_FindPoisAtChosenPoint()
{
    if (isVehicleScreen(qdx_scr_GetCurrentScreenId())) return P().foundCount;
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    return p ? qdx_scr_FindPoisAtMapPoint(p->chosenX, p->chosenY) : 0;
}

int16_t qdx_scr_PoiFoundCount() { return P().foundCount; }
void qdx_scr_ClosePoiInfo() { P().foundCount = 0; }
const SearchResult* qdx_scr_FoundPoi() { return &P().found; }
const SearchResult* qdx_scr_PoiResults() { return P().results; }

bool qdx_scr_IsPenOnPointSymbol(int32_t x, int32_t y)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (P().foundCount <= 0 || !markerBox(&left, &top, &right, &bottom)) return false;
    return x >= left && x < right && y >= top && y < bottom;
}

void qdx_scr_DrawPoiLabelAtPoint(const SearchResult* poi)
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p || !poi || poi->name[0] == 0) return;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!markerBox(&left, &top, &right, &bottom)) return;
    int marker = P().foundCount == 1 ? PIC_POI_MARKER_ONE : PIC_POI_MARKER_MANY;
    int surface = qdx_scr_Surface();
    qdx_scr_DrawPicture(marker, left, top, surface);
    // The name takes the road-name bar, which moves down with the main map's bars.
    const RoadNameBarGeometry& g = qdx_lay_Store()->roadNameBar;
    int bx = g.cursorRoadBarX, by = g.roadBarY + qdx_scr_State()->mainMap.barOffset;
    qdx_scr_DrawPicture(PIC_ROAD_BAR, bx, by, surface);
    uint16_t name[SCH_NAME_CHARS];
    std::memcpy(name, poi->name, sizeof name);
    name[SCH_NAME_CHARS - 1] = 0;
    int w = qdx_scr_PictureWidth(PIC_ROAD_BAR), h = qdx_scr_PictureHeight(PIC_ROAD_BAR);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, bx + 2, by, bx + w - 3, by + h - 1, name,
                           (int32_t)g.roadBarTextColour, -1, POI_NAME_FONT, surface);
}
