// The warning point ahead on the vehicle's map screens and the user's last input.
//
// Every composed frame the voice's scan looks along the route for the next warning point
// (cameras, speed limits and the like). Once one is found it is tracked: its picture and an
// approach bar that fills as the vehicle nears it are drawn from 999 m on, measured against
// the distance at which it was first seen within that range, until the scan reports it
// reached.
//
// The last input comes from the window (every key and pen message) and from the text
// fields that take input of their own. A report of "idle while driving" consumes it, so the
// return to the map happens once per minute without input, not on every timer tick.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "gfx/gfx.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_points.h"
#include "screens/scr_state.h"

namespace {

constexpr int32_t GENERAL_PICTURE = 1942, FIRST_BAND_PICTURE = 1944, BAR_SEGMENT = 1957;
constexpr int32_t WARNING_MARK = 1994;
constexpr int32_t SHOWN_WITHIN_METRES = 999;
constexpr uint32_t IDLE_MS = 60000;
constexpr double IDLE_MIN_KMH = 15.0;
constexpr double SPEED_UNIT_TO_KMH = 0.000514444;

WarningTrackState& W() { return qdx_scr_State()->mapPoints.warnings; }
UserActivityState& A() { return qdx_scr_State()->mapPoints.activity; }

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

int32_t kindOf(const WarningPointResult& w) { return (int32_t)(w.kindWord & 0xFFFF); }

void endTracking()
{
    W().startDistance = -1.0;
    W().tracking = 0;
}

void drawApproachBar(double distance)
{
    const WarningPointGeometry& g = qdx_lay_Store()->warningPoint;
    const int segments = g.approachBarSegments;
    const int n = qdx_scr_WarningBarSegments(W().startDistance, distance, segments);
    const int cls = qdx_lay_Sources()->screenClass;
    const int surface = qdx_scr_Surface();
    if (cls == 4 || cls == 5) {
        // The large screens space the segments wider and one pixel lower; a full bar ends
        // with its last segment two pixels short of the step.
        int loop = n < segments ? n : segments - 1;
        for (int i = 0; i < loop; ++i) qdx_scr_DrawPicture(BAR_SEGMENT, g.approachBarX + 4 * i, g.approachBarY + 1, surface);
        if (n == segments && segments > 0)
            qdx_scr_DrawPicture(BAR_SEGMENT, g.approachBarX + 4 * loop - 2, g.approachBarY + 1, surface);
        return;
    }
    for (int i = 0; i < n; ++i) qdx_scr_DrawPicture(BAR_SEGMENT, g.approachBarX + 2 * i, g.approachBarY, surface);
}

}  // namespace

int32_t qdx_scr_WarningPicture(int32_t kind, int32_t limitKmh)
{
    if ((kind >= 1 && kind <= 9) || kind == 12 || kind == 13) return GENERAL_PICTURE;
    if (kind != 10 && kind != 11) return 0;
    if (limitKmh <= 0) return GENERAL_PICTURE;
    // Bands of 10 km/h: below 50, below 60, ... below 170; none from 170 on.
    if (limitKmh >= 170) return 0;
    int band = limitKmh < 50 ? 0 : (limitKmh - 40) / 10;
    return FIRST_BAND_PICTURE + band;
}

int32_t qdx_scr_WarningBarSegments(double startDistance, double distance, int32_t segments)
{
    int n = startDistance > 0 && distance > 0 ? (int)((1.0 - distance / startDistance) * segments) : segments;
    return n < 0 ? 0 : (n > segments ? segments : n);
}

void qdx_scr_UpdateWarningPoints(int8_t eventPanel)
{
    NaviContext* ctx = qdx_hmi_Context();
    if (!ctx) return;
    WarningTrackState& w = W();
    w.scanState = qdx_gd_ScanRouteWarnings(ctx, &w.warning);
    if (!routePresent() || !qdx_scr_IsVehicleMapScreen()) return;
    const int32_t kind = kindOf(w.warning);
    if (qdx_hmi_System()->drActive || qdx_hmi_System()->followingTrack || (eventPanel && kind == 10)) {
        qdx_scr_ResetWarningPoints();
        return;
    }
    if (w.scanState == 0) {
        w.startDistance = -1.0;
        w.tracking = 1;
    } else if (!w.tracking) {
        return;
    }
    const int32_t picture = qdx_scr_WarningPicture(kind, w.warning.attribute2);
    if (picture != 0) {
        const double e = w.warning.distance;
        if (e <= SHOWN_WITHIN_METRES) {
            if (w.startDistance == -1.0) w.startDistance = e;
            if (e <= w.startDistance) {
                const WarningPointGeometry& g = qdx_lay_Store()->warningPoint;
                qdx_scr_DrawPicture(picture, g.warningIconX, g.warningIconY, qdx_scr_Surface());
                drawApproachBar(e);
                if (qdx_scr_State()->map.options.warningMarks) {
                    // The point itself marked on the map, a 16 x 16 picture centred on it.
                    int16_t sx = 0, sy = 0;
                    const MapFrameState& f = qdx_scr_State()->map.frame;
                    qdx_scr_MapToScreen(w.warning.x, w.warning.y, f.lastCentreX, f.lastCentreY, &sx, &sy);
                    qdx_scr_DrawPicture(WARNING_MARK, sx - 8, sy - 8, qdx_scr_Surface());
                }
            }
        }
    }
    if (w.scanState == 1) endTracking();
}

int32_t qdx_scr_GetWarningPoint(WarningPointResult* out)
{
    if (out) *out = W().warning;
    return W().scanState;
}

void qdx_scr_ResetWarningPoints()
{
    WarningTrackState& w = W();
    std::memset(&w.warning, 0, sizeof w.warning);
    w.tracking = 0;
    w.startDistance = -1.0;
    w.scanState = 11;
}

uint32_t qdx_scr_NoteUserActivity()
{
    uint32_t now = qdx_gfx_GetTickCount();
    A().stamp = now ? now : 1;
    return A().stamp;
}

void qdx_scr_ClearUserActivity()
{
    A().stamp = 0;
    A().reportedInput = qdx_hmi_LastInputTick();
}

int32_t qdx_scr_IdleWhileDriving()
{
    UserActivityState& a = A();
    // The window's stamp of its last key or pen message counts unless a report took it.
    uint32_t input = qdx_hmi_LastInputTick();
    if (input != 0 && input != a.reportedInput && (a.stamp == 0 || (int32_t)(input - a.stamp) > 0)) a.stamp = input;
    if (a.stamp == 0) return 0;
    if (qdx_gfx_GetTickCount() - a.stamp <= IDLE_MS) return 0;
    // The fix and its status word are the reader thread's to write: copied under their guard.
    const GpsFix* bound = qdx_hmi_Fix();
    const int16_t* status = qdx_hmi_GpsStatusWord();
    if (!bound || !status) return 0;
    qdx_gps_LockRecords();
    GpsFix copy = *bound;
    int16_t word = *status;
    qdx_gps_UnlockRecords();
    const GpsFix* fix = &copy;
    if ((fix->flags & 7) == 0 || fix->satellites <= 2 || word != 0) return 0;
    if (!(fix->speed * SPEED_UNIT_TO_KMH > IDLE_MIN_KMH)) return 0;
    qdx_scr_ClearUserActivity();
    return 1;
}

void qdx_scr_InstallMapPointServices()
{
    HmiMapScreenServices services = *qdx_hmi_MapScreenServices();
    services.idleWhileDriving = qdx_scr_IdleWhileDriving;
    services.resetWarningPoints = qdx_scr_ResetWarningPoints;
    qdx_hmi_SetMapScreenServices(&services);
}
