// Moving the map centre by the direction keys (panning) and by holding the pen on the map
// (dragging), the long press that opens the map browse screen, and the pen's hit areas on
// the map screens (status items, guidance panel, bars) that keep their own meaning before
// a pen-down counts as "on the map".
//
// The loops run on the user-interface thread and poll the input queue between steps, as
// the user holds a key or the pen; any input ends them. Each poll also lets time pass (a
// short sleep), so that a pen that never moves still reaches the long-press time. Every
// loop is bounded: a centre that would leave the allowed box ends it, and so does a pass
// count that no held key reaches in practice.
#include <cstdlib>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "mapview/md.h"
#include "platform/qdx_plat.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/scr_state.h"
#include "screens/scr_template.h"

namespace {

constexpr int MAX_PASSES = 2000;
constexpr uint32_t POLL_PAUSE_MS = 10;

MapHelpersState& H() { return qdx_scr_State()->map.helpers; }

// The map is panned within the region the navigator is made for and within the box a fix
// must lie in, which follows the loaded map's roads: the region's box alone refused every
// pan of a map elsewhere.
bool inBox(int32_t x, int32_t y)
{
    bool region = x >= QDX_BOX_MIN_X && x <= QDX_BOX_MAX_X && y >= QDX_BOX_MIN_Y && y <= QDX_BOX_MAX_Y;
    return region || qdx_hmi_InPlausibilityBox(x, y);
}

int32_t scaleOf(int16_t level)
{
    const NaviContext* ctx = qdx_hmi_Context();
    if (!ctx || ctx->scaleLevelCount <= 0) return 10000;
    int z = level < 0 ? 0 : level >= ctx->scaleLevelCount ? ctx->scaleLevelCount - 1 : level;
    return ctx->scaleLevels[z];
}

// Screen <-> map around a centre with the last frame's viewport at the pan point's level.
void toScreen(int32_t cx, int32_t cy, int16_t level, int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    const MapViewport* v = qdx_scr_LastViewport();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int16_t ox = 0, oy = 0;
    qdx_md_GeoToScreenPrecise(cx, cy, v->left, v->top, v->right, v->bottom, v->anchorX, v->anchorY, scaleOf(level),
                              p && p->viewMode == 2, qdx_scr_MapPitch3D(), v->heading, x, y, &ox, &oy);
    *sx = ox, *sy = oy;
}

bool toMap(int32_t cx, int32_t cy, int16_t level, int32_t sx, int32_t sy, int32_t* x, int32_t* y)
{
    const MapViewport* v = qdx_scr_LastViewport();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    return qdx_md_ScreenToGeo(cx, cy, v->left, v->top, v->right, v->bottom, v->anchorX, v->anchorY, scaleOf(level),
                              p && p->viewMode == 2, qdx_scr_MapPitch3D(), v->heading, sx, sy, x, y) == 0;
}

// The pan point: a map point followed by its zoom level (the settings' chosen point).
int16_t levelOf(const int32_t* panPoint) { return *reinterpret_cast<const int16_t*>(panPoint + 2); }

bool inside(int32_t x, int32_t y, int left, int top, int width, int height)
{
    return x > left && x <= left + width && y > top && y <= top + height;
}

bool insideButton(int slot, int32_t x, int32_t y)
{
    const ScreenButton& b = qdx_hmi_ButtonStore()[slot];
    return b.enabled && x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
}

}  // namespace

int32_t qdx_scr_PanStep(int32_t configured) { return configured >= 1 && configured <= 25 ? configured : 1; }

bool qdx_scr_IsDragInProgress() { return H().dragInProgress != 0; }

uint16_t qdx_scr_PanDirectionOfKey(int op)
{
    if (op >= 2 && op <= 5) return (uint16_t)(241 + (op - 2));
    if (op >= 15 && op <= 18) return (uint16_t)(245 + (op - 15));
    return 0;
}

void qdx_scr_PanMapByDirection(int32_t* panPoint, uint16_t direction, void (*redraw)())
{
    if (!panPoint) return;
    H().dragInProgress = 1;
    int32_t step = qdx_scr_PanStep(qdx_scr_State()->map.options.panStep);
    static const int8_t kDir[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    if (direction < 241 || direction > 248) {
        H().dragInProgress = 0;
        return;
    }
    int32_t dx = kDir[direction - 241][0] * step, dy = kDir[direction - 241][1] * step;
    int16_t level = levelOf(panPoint);
    int32_t sx = 0, sy = 0;
    toScreen(panPoint[0], panPoint[1], level, panPoint[0], panPoint[1], &sx, &sy);
    int32_t px = sx, py = sy;
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        if (std::abs(px - sx) < 25) px += dx;
        if (std::abs(py - sy) < 25) py += dy;
        int32_t x = 0, y = 0;
        if (!toMap(panPoint[0], panPoint[1], level, px, py, &x, &y) || !inBox(x, y)) break;
        panPoint[0] = x, panPoint[1] = y;
        if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
        if (redraw) redraw();
        GfxPolledInput in{};
        if (qdx_gfx_PollInput(&in) || in.kind != -1) break;
    }
    H().dragInProgress = 0;
}

void qdx_scr_DragMapTowardsPen(const InputEvent* penDown, int32_t* panPoint, void (*redraw)())
{
    if (!penDown || !panPoint) return;
    MapScreensState& m = qdx_scr_State()->map;
    H().dragInProgress = 1;
    int32_t step = qdx_scr_PanStep(m.options.dragStep);
    uint32_t start = qdx_plat_GetTickCount();
    const int32_t startX = panPoint[0], startY = panPoint[1];
    int16_t level = levelOf(panPoint);
    int32_t ox = 0, oy = 0;
    toScreen(startX, startY, level, startX, startY, &ox, &oy);
    auto stepsTowards = [&](int32_t qx, int32_t qy, int32_t* sx, int32_t* sy) {
        int32_t ax = std::abs(qx - ox), ay = std::abs(qy - oy);
        *sx = (qx == ox || (ay / (ax ? ax : 1)) >= 3) ? 0 : (qx > ox ? step : -step);
        *sy = (qy == oy || (ax / (ay ? ay : 1)) >= 3) ? 0 : (qy > oy ? step : -step);
    };
    int32_t sx = 0, sy = 0;
    stepsTowards(penDown->x, penDown->y, &sx, &sy);
    // The moving point runs ahead of the centre by one more step each pass, up to 25 pixels
    // on each axis: the longer the pen is held, the faster the map scrolls.
    int32_t mx = ox, my = oy;
    bool scrolled = false;
    uint32_t waitMs = m.options.longPressMs > 50 ? (uint32_t)m.options.longPressMs - 50 : 0;
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        GfxPolledInput in{};
        if (!scrolled && qdx_plat_GetTickCount() - start < waitMs) {
            if (qdx_gfx_PollInput(&in) || in.kind != -1) break;
            qdx_plat_Sleep(POLL_PAUSE_MS);
            continue;
        }
        scrolled = true;
        if (std::abs(mx - ox) < 25) mx += sx;
        if (std::abs(my - oy) < 25) my += sy;
        int32_t x = 0, y = 0;
        if (!toMap(panPoint[0], panPoint[1], level, mx, my, &x, &y) || !inBox(x, y)) break;
        panPoint[0] = x, panPoint[1] = y;
        if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
        if (redraw) redraw();
        int got = qdx_gfx_PollInput(&in);
        if (!got && in.kind == 1) {  // the pen moved: towards its new place
            int32_t nx = 0, ny = 0;
            stepsTowards(in.x, in.y, &nx, &ny);
            // A new direction starts slowly again.
            if (nx != sx || ny != sy) mx = ox, my = oy;
            sx = nx, sy = ny;
            continue;
        }
        if (got) break;
        qdx_plat_Sleep(POLL_PAUSE_MS);
    }
    if (!scrolled) {
        // A tap: the map centres on the tapped point.
        int32_t x = 0, y = 0;
        if (toMap(startX, startY, level, penDown->x, penDown->y, &x, &y) && inBox(x, y)) panPoint[0] = x, panPoint[1] = y;
    }
    H().drawnByDrag = true;
    H().dragInProgress = 0;
}

int32_t qdx_scr_MapLongPress(int32_t ownId, int32_t targetId, const InputEvent* event)
{
    if (!event || event->kind != QDX_INPUT_PEN_DOWN) return ownId;
    if (qdx_scr_MapPenHitArea(event) != 0) return ownId;
    H().drawnByDrag = true;
    uint32_t start = qdx_plat_GetTickCount();
    uint32_t limit = (uint32_t)qdx_scr_State()->map.options.longPressMs;
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        GfxPolledInput in{};
        if (qdx_gfx_PollInput(&in)) return ownId;
        if (qdx_plat_GetTickCount() - start > limit) return targetId;
        qdx_plat_Sleep(POLL_PAUSE_MS);
    }
    return ownId;
}

bool qdx_scr_IsPenOnMap(int32_t x, int32_t y)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (qdx_scr_IsPenOnPointSymbol(x, y) && p && p->viewMode != 2) return false;
    // The GPS, zoom-in and zoom-out buttons of the common block.
    const int first = qdx_scr_CommonMapButtonsFirst();
    for (int s : {2, 7, 8})
        if (insideButton(first + s, x, y)) return false;
    const MapViewport* v = qdx_scr_LastViewport();
    if (v->right <= v->left) return true;
    int32_t id = qdx_scr_GetCurrentScreenId();
    if (id == 650500) {
        const MainMapGeometry& g = qdx_lay_Store()->mainMap;
        int stripH = g.bottomStripBottom - g.bottomStripTop;
        const NaviContext* ctx = qdx_hmi_Context();
        if (ctx && x >= 0 && x <= g.bottomStripRight && y >= ctx->screenHeight - stripH) return false;
    }
    return x >= v->left && x <= v->right && y >= v->top && y <= v->bottom;
}

bool qdx_scr_IsPenOnPagingButtons(int16_t previous, int16_t next, int32_t x, int32_t y)
{
    const ScreenButton& a = qdx_hmi_ButtonStore()[previous];
    const ScreenButton& b = qdx_hmi_ButtonStore()[next];
    if (!a.enabled || !b.enabled) return false;
    int32_t left = a.x1 < b.x1 ? a.x1 : b.x1, right = a.x2 > b.x2 ? a.x2 : b.x2;
    return x >= left && x <= right && y >= b.y1 && y <= b.y2;
}

int32_t qdx_scr_MapPenHitArea(const InputEvent* e)
{
    if (!e || e->kind != QDX_INPUT_PEN_DOWN || !qdx_scr_IsMapViewScreen()) return 0;
    int32_t x = e->x, y = e->y;
    // The common block's buttons by their place in it, wherever the screen put the block.
    const int first = qdx_scr_CommonMapButtonsFirst();
    auto buttonBox = [&](int s) {
        const ScreenButton& b = qdx_hmi_ButtonStore()[first + s];
        return b.enabled && inside(x, y, b.x1 - 1, b.y1 - 1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1);
    };
    if (buttonBox(3)) return 1;
    if (qdx_scr_IsZoomBarShown()) {
        if (buttonBox(4)) return 4;
        if (buttonBox(5)) return 5;
        if (buttonBox(6)) return 7;
    }
    const MapFrameState& f = qdx_scr_State()->map.frame;
    if (f.clockAreaSet && inside(x, y, f.clockArea[0], f.clockArea[1], f.clockArea[2], f.clockArea[3])) return 3;
    const MainMapState& mm = qdx_scr_State()->mainMap;
    const LayoutStore* lay = qdx_lay_Store();
    if (mm.panelShown) {
        // The panel's rows, from the first picture to the last.
        const GuidancePanelGeometry& g = lay->guidancePanel;
        int w = qdx_scr_PictureWidth(170), bottom = g.row3PictureY + qdx_scr_PictureHeight(168);
        int shift = qdx_scr_IsPortraitScreen() && !mm.buttonsHidden ? lay->mainMap.infoBarOffset : 0;
        if (inside(x, y, g.row1PictureX, g.row1PictureY - shift, w, bottom - g.row1PictureY)) return 8;
    }
    const PlannedRoute* route = qdx_rp_Route();
    if (route && route->present == 1 && qdx_scr_IsVehicleMapScreen() && !mm.panelShown && !mm.splitShown &&
        qdx_scr_GetCurrentScreenId() != 650200) {
        const RoadNameBarGeometry& r = lay->roadNameBar;
        if (inside(x, y, r.vehicleRoadBarX, r.roadBarY + mm.barOffset, qdx_scr_PictureWidth(899), qdx_scr_PictureHeight(899)))
            return 11;
        const NextRoadLineGeometry& n = lay->nextRoadLine;
        const MainMapGeometry& g = lay->mainMap;
        if (inside(x, y, n.nextRoadNameX, n.nextRoadNameY, n.nextRoadNameWidth, n.nextRoadNameHeight) ||
            inside(x, y, g.nextTurnDistanceX, g.nextTurnDistanceY, g.nextTurnDistanceWidth, g.nextTurnDistanceHeight))
            return 12;
    }
    if (buttonBox(0)) return 14;
    if (qdx_hmi_ScreenDraw()->popupShown) {
        VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
        if (x >= g.left && x < g.left + g.width && y >= g.top && y <= g.muteBottom) {
            qdx_scr_TouchVolumeBar();
            return 15;
        }
    }
    return 0;
}
