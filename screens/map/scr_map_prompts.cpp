// The voice prompts the map screens schedule, the junction view decision and the distance
// units of every map screen.
//
// The prompt pass runs with every frame of the main map and the route demonstration in
// which the map changed (the vehicle moved): guidance is brought up to date and the
// prompt due at the vehicle's distance is collected and spoken. Frames that changed
// nothing (a redraw for a timer, a tap) schedule nothing, so a prompt is never asked for
// twice at the same place.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "mapdata/geo.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_points.h"
#include "screens/scr_state.h"

namespace {

constexpr int32_t PROMPT_ROUTE_START = 178;
constexpr int32_t PROMPT_LIMIT = 1;
constexpr int32_t PROMPT_RECALCULATED = 2;
constexpr int32_t PROMPT_ITEMS = 10;
constexpr double ROUTE_NEAR_UNITS = 15000.0;

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

bool muted()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    return !p || p->muted != 0;
}

void playOne(int32_t id)
{
    VoiceValue v = qdx_vc_GetPromptText(id);
    qdx_scr_PlayPrompts(1, &v);
}

void setAscii(uint16_t* out, const char* text)
{
    size_t i = 0;
    for (; text[i]; ++i) out[i] = (uint16_t)text[i];
    out[i] = 0;
}

}  // namespace

void qdx_scr_PlayPrompts(int32_t count, const intptr_t* items)
{
    if (muted() || count <= 0 || !items) return;
    qdx_vc_SpeakPrompt(count, items);
}

void qdx_scr_PlayPromptOne() { playOne(PROMPT_LIMIT); }
void qdx_scr_PlayPromptTwo() { playOne(PROMPT_RECALCULATED); }

int32_t qdx_scr_QueryJunctionView(uint8_t* panelEvent)
{
    if (panelEvent) *panelEvent = 0;
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p) return 0;
    if (routePresent() && (qdx_gd_UpdateGuidance(0) & 1)) return p->junctionPictureOn == 1 ? 1 : 0;
    const GuidanceOutput* out = qdx_gd_Output();
    const CurrentPosition* pos = ctx->position;
    if (!panelEvent || !out || !pos || out->count <= 0) return 0;
    int32_t relation = qdx_loc_RouteRelation(pos);
    const Maneuver& m = out->maneuvers[0];
    bool kind = m.type == 6 || m.type == 13 || (m.type == 5 && (m.subType & 15) == 0);
    if (pos->roadClass == 0 && (relation == 1 || relation == 2) && kind) *panelEvent = 1;
    return 0;
}

void qdx_scr_MapPromptPass()
{
    NaviContext* ctx = qdx_hmi_Context();
    if (!ctx || muted() || qdx_scr_GetMapChangedFlag() == 0) return;
    bool demoScreen = qdx_scr_GetCurrentScreenId() == 650500;
    if (demoScreen && qdx_hmi_System()->demoFastest) return;
    VoiceValue items[PROMPT_ITEMS];
    int32_t n = 0;
    ScreensState* s = qdx_scr_State();
    // The drive's running state is set by its first command, which the demonstration's
    // first frame comes before; the announcement of the route start would be cut at once by
    // the drive's first prompt, so the demonstration's screen counts as a running drive.
    bool demo = demoScreen || (ctx->displayOptions && ctx->displayOptions->demoState == 2);
    if (routePresent() && s->routeStartAnnounce) {
        if (ctx->position && !demo && qdx_md_DistanceToRoute(ctx->position->x, ctx->position->y, ROUTE_NEAR_UNITS) < ROUTE_NEAR_UNITS)
            items[n++] = qdx_vc_GetPromptText(PROMPT_ROUTE_START);
        s->routeStartAnnounce = false;
    }
    // One item stays free for the stored place the vehicle nears.
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int32_t room = PROMPT_ITEMS - n - (p->placeVoice ? 1 : 0);
    // Also once the route is finished: the arrival that finished it is spoken here.
    if (routePresent() || qdx_gd_IsArrivalPending()) {
        qdx_gd_UpdateGuidance(0);
        n += qdx_gd_CollectPromptItems(ctx, items + n, room, 0);
    }
    if (qdx_scr_PlacePromptItem(items, &n, PROMPT_ITEMS)) return;
    if (n > 0) qdx_scr_PlayPrompts(n, items);
    // The warning point ahead of this frame's scan (none after a reset).
    WarningPointResult warning;
    int32_t state = qdx_scr_GetWarningPoint(&warning);
    if (state != 11) qdx_vc_AnnounceWarningPoint(&warning, state);
}

int32_t qdx_scr_UnitText(int32_t code, int large, uint16_t* out)
{
    switch (code) {
    case 0:
    case 7: setAscii(out, large ? "km" : "m"); return 1;
    case 6: setAscii(out, large ? "m" : "Ft"); return 1;
    case 8: setAscii(out, large ? "m" : "Yd"); return 1;
    default: out[0] = 0; return 0;
    }
}

void qdx_scr_DistanceUnitText(int large, uint16_t* out)
{
    const NaviContext* ctx = qdx_hmi_Context();
    int32_t code = ctx && ctx->displayOptions ? ctx->displayOptions->distanceUnit : 0;
    qdx_scr_UnitText(code, large, out);
}

double qdx_scr_ConvertDistance(int large, double metres)
{
    const NaviContext* ctx = qdx_hmi_Context();
    int32_t code = ctx && ctx->displayOptions ? ctx->displayOptions->distanceUnit : 0;
    bool imperial = code == 6 || code == 8;
    int32_t dpi = ctx ? ctx->dpiX : 90;
    int32_t unit = large ? (imperial ? DISPLAY_UNIT_MILE : DISPLAY_UNIT_KILOMETRE)
                         : (code == 6 ? DISPLAY_UNIT_FOOT : code == 8 ? DISPLAY_UNIT_YARD : 0);
    if (unit == 0) return metres;
    return metres * qdx_geo_UnitFactor(dpi, unit);
}
