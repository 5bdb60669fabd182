// Automatic zoom: while a route is followed on a vehicle map screen the map zooms in as the
// vehicle nears a junction (from 300 m) or one of the guidance panel's events (from
// 500 m), with a fine offset added to the level's scale so that the scale runs smoothly
// between the levels, and zooms back out over the distance driven after the event,
// finally giving back the level the user had. The distance driven away is counted from the
// first frame after each event passed, also when the next event came within reach before
// the zoom-out after the last one had ended.
//
// When a junction and a panel event are reported together, the junction rule takes the
// junction's own distance (the distance to the next event). Taking 0 there, as a junction
// reached, would jump straight to the closest level and, because a distance of 0 does not
// start automatic zoom, lose the user's level for good.
#include <cstdlib>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "guidance/gd.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/scr_state.h"

namespace {

AutoZoomState& Z() { return qdx_scr_State()->map.zoom; }

int32_t scaleAt(int level)
{
    const NaviContext* ctx = qdx_hmi_Context();
    if (!ctx || level < 0 || level >= ctx->scaleLevelCount) return 0;
    return ctx->scaleLevels[level];
}

void setLevel(int16_t level)
{
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->zoomLevel = level;
}

int16_t level()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    return p ? p->zoomLevel : 0;
}

}  // namespace

int32_t qdx_scr_FineZoomOffset() { return Z().fineOffset; }

void qdx_scr_MarkUserZoom() { Z().userZoomMark = 1; }

void qdx_scr_RestoreUserZoom()
{
    AutoZoomState& z = Z();
    if (z.savedUserLevel != -1) setLevel(z.savedUserLevel);
    if (z.panelSavedLevel != -1) setLevel(z.panelSavedLevel);
    z.panelSavedLevel = -1;
    z.savedUserLevel = -1;
    z.departureDistance = -1;
    z.fineOffset = 0;
}

int32_t qdx_scr_MinEventDistance(const int32_t* list, int count)
{
    if (!list || count <= 0) return -1;
    int32_t best = list[0];
    for (int i = 1; i < count; ++i)
        if (list[i] != -1 && (best == -1 || list[i] < best)) best = list[i];
    return best;
}

void qdx_scr_GetEventDistances(int32_t out[5])
{
    for (int i = 0; i < 5; ++i) out[i] = -1;
    const GuidanceOutput* g = qdx_gd_Output();
    if (!g) return;
    GuidancePanelRows rows = qdx_scr_GuidancePanelRows(g);
    if (rows.entry[0] >= 0) out[0] = g->maneuvers[rows.entry[0]].distance;
    if (rows.entry[1] >= 0) out[1] = g->maneuvers[rows.entry[1]].distance;
    if (g->maneuvers[3].type == 6) out[2] = g->maneuvers[3].distance;
    if (rows.entry[2] >= 0) out[3] = g->maneuvers[rows.entry[2]].distance;
}

int16_t qdx_scr_ChooseAutoZoom(int kind, int32_t a)
{
    AutoZoomState& z = Z();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return z.savedUserLevel;
    const int32_t t1 = scaleAt(1), t2 = scaleAt(2), t3 = scaleAt(3);
    z.fineOffset = 0;
    bool active = z.savedUserLevel != -1;
    if (level() <= 1 && !active) return z.savedUserLevel;
    if (p->viewMode == 2) {
        qdx_scr_RestoreUserZoom();
        return z.savedUserLevel;
    }
    // Within reach of the next junction or panel event the zoom-out after the last one is
    // over: the distance driven away is counted again from where this one is passed.
    if ((kind == 1 && a <= 300) || (kind == 2 && a <= 500)) z.departureDistance = -1;
    if (active && a <= 300 && kind != 0 && level() == 1) return z.savedUserLevel;
    if (kind == 1) {
        int32_t f = (t2 - t1) / 250;
        if (!active && a > 0 && a <= 300) z.savedUserLevel = level(), active = true;
        if (a <= 50) {
            setLevel(1);
        } else if (a <= 300) {
            setLevel(2);
            z.fineOffset = (a - 300) * f;
        }
    } else if (kind == 2) {
        if (!active && a > 0 && a <= 500) z.savedUserLevel = level(), active = true;
        if (a > 300 && a <= 500) {
            setLevel(3);
            z.fineOffset = (a - 500) * ((t3 - t2) / 200);
        } else if (a > 100 && a <= 300) {
            setLevel(2);
            z.fineOffset = (a - 300) * ((t2 - t1) / 200);
        } else if (a <= 100) {
            setLevel(1);
        }
    }
    if (!active) return z.savedUserLevel;
    if (kind == 2 && a > 500) {
        // Out again over the 500 m driven after the panel event.
        if (z.departureDistance == -1) {
            z.departureDistance = a;
            return z.savedUserLevel;
        }
        int32_t g = std::abs(z.departureDistance - a);
        if (g <= 100) {
            setLevel(1);
        } else if (g <= 300) {
            setLevel(2);
            z.fineOffset = (g - 300) * ((t2 - t1) / 200);
        } else if (g <= 500) {
            setLevel(3);
            z.fineOffset = (g - 500) * ((t3 - t2) / 200);
        } else {
            setLevel(3);
            z.savedUserLevel = -1;
            z.departureDistance = -1;
        }
    } else if (kind == 0 && a > 300) {
        // Out again over the 300 m driven after the junction.
        if (z.departureDistance == -1) {
            z.departureDistance = a;
            return z.savedUserLevel;
        }
        int32_t g = std::abs(z.departureDistance - a);
        if (g <= 50) {
            setLevel(1);
        } else if (g <= 300) {
            setLevel(2);
            z.fineOffset = (g - 300) * ((t2 - t1) / 250);
        } else {
            setLevel(z.savedUserLevel);
            z.savedUserLevel = -1;
            z.departureDistance = -1;
        }
    }
    return z.savedUserLevel;
}

void qdx_scr_AutoZoomStep(bool junction, bool panelEvent, int32_t distance, int32_t panelDistance)
{
    AutoZoomState& z = Z();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return;
    if (z.panelEntryLevel != -1 && !panelEvent) {
        setLevel(z.panelEntryLevel);
        z.panelEntryLevel = -1;
        z.savedUserLevel = -1;
    }
    if (p->autoZoomEvents == 0 && panelEvent && p->autoZoom == 0) return;
    if ((p->autoZoom == 0 && !panelEvent) || (p->autoZoom != 0 && p->autoZoomEvents == 0 && panelEvent)) {
        if (z.savedUserLevel != -1) setLevel(z.savedUserLevel);
        z.savedUserLevel = -1;
        z.userZoomMark = 0;
        z.fineOffset = 0;
        return;
    }
    if (junction) {
        qdx_scr_ChooseAutoZoom(1, distance);
        return;
    }
    if (!panelEvent) {
        qdx_scr_ChooseAutoZoom(0, distance);
        return;
    }
    if (z.panelEntryLevel == -1) z.panelEntryLevel = z.savedUserLevel != -1 ? z.savedUserLevel : level();
    if (z.savedUserLevel == -1 && level() != 3 && !z.userZoomMark) {
        z.panelSavedLevel = level();
        setLevel(3);
        z.fineOffset = 0;
    }
    qdx_scr_ChooseAutoZoom(2, panelDistance);
}

void qdx_scr_UpdateAutoZoom()
{
    AutoZoomState& z = Z();
    const PlannedRoute* r = qdx_rp_Route();
    if (!r || r->present != 1 || !qdx_scr_IsVehicleMapScreen()) {
        if (z.userZoomMark) z.fineOffset = 0, z.savedUserLevel = -1;
        return;
    }
    uint8_t panel = 0;
    bool junction = qdx_scr_QueryJunctionView(&panel) != 0;
    const GuidanceOutput* g = qdx_gd_Output();
    int32_t distance = g && g->count > 0 ? g->maneuvers[0].distance : -1;
    int32_t events[5];
    qdx_scr_GetEventDistances(events);
    qdx_scr_AutoZoomStep(junction, panel != 0, distance, qdx_scr_MinEventDistance(events, 5));
}
