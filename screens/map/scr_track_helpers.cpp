// Helpers the core calls around fixes and the common buttons call: the replay step of a
// followed track (five steps a segment, long segments not interpolated), whether the
// vehicle has left the followed track and the warning about it, the road class of the
// vehicle's road with its speed alert setting, the status clock and the one-step zoom.
//
// A track without points is not replayed at all: there is no last point to stand on, and
// reading "the last point" of an empty track would read the slot before the first.
#include <cstdlib>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "platform/qdx_plat.h"
#include "positioning/loc.h"
#include "screens/map/scr_map.h"
#include "screens/scr_state.h"

namespace {

MapHelpersState& H() { return qdx_scr_State()->map.helpers; }

constexpr int32_t LONG_SEGMENT_UNITS = 9000;
constexpr int32_t NEAR_TRACK_UNITS = 5000;
constexpr int64_t NEAR_TRACK_SQUARED = 25000001;
constexpr uint32_t OFF_TRACK_REPEAT_MS = 60000;
constexpr int32_t PROMPT_OFF_TRACK = 180;

void saveZoom()
{
    if (!qdx_hmi_IsDeviceClass3()) return;
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_RECORD);
}

}  // namespace

void qdx_scr_SetFollowedTrack(const TrackRecord* track)
{
    H().followedTrack = track;
    H().replayStep = 0;
}

int32_t qdx_scr_NextTrackReplayPoint(int32_t, int32_t, int32_t* x, int32_t* y, int32_t* endFlag)
{
    if (endFlag) *endFlag = 0;
    const TrackRecord* t = H().followedTrack;
    int32_t n = t ? t->pointCount : 0;
    if (n > TRACK_POINT_CAPACITY) n = TRACK_POINT_CAPACITY;
    if (n <= 0) return 1;  // nothing to replay
    int32_t s = H().replayStep;
    if (s >= 5 * n - 5) {
        *x = t->points[n - 1].x;
        *y = t->points[n - 1].y;
        return 1;
    }
    int32_t k = s / 5, f = s % 5;
    const TrackPoint& a = t->points[k];
    const TrackPoint& b = t->points[k + 1];
    if (f > 0) {
        *x = a.x + (b.x - a.x) * f / 5;
        *y = a.y + (b.y - a.y) * f / 5;
    } else {
        *x = a.x, *y = a.y;
        if (std::abs(b.x - a.x) > LONG_SEGMENT_UNITS || std::abs(b.y - a.y) > LONG_SEGMENT_UNITS) s += 5;
    }
    H().replayStep = (int16_t)(s + 1);
    return 0;
}

int32_t qdx_scr_IsOffTrack()
{
    const TrackRecord* t = H().followedTrack;
    const NaviContext* ctx = qdx_hmi_Context();
    if (!t || t->pointCount <= 0 || !ctx || !ctx->position) return 1;
    int32_t n = t->pointCount > TRACK_POINT_CAPACITY ? TRACK_POINT_CAPACITY : t->pointCount;
    for (int32_t i = 0; i < n; ++i) {
        int64_t dx = (int64_t)ctx->position->x - t->points[i].x, dy = (int64_t)ctx->position->y - t->points[i].y;
        if (std::llabs(dx) < NEAR_TRACK_UNITS && std::llabs(dy) < NEAR_TRACK_UNITS && dx * dx + dy * dy < NEAR_TRACK_SQUARED)
            return 0;
    }
    return 1;
}

void qdx_scr_WarnOffTrack()
{
    if (!qdx_scr_IsOffTrack()) return;
    uint32_t now = qdx_plat_GetTickCount();
    if (H().offTrackWarned && now - H().lastOffTrackTick < OFF_TRACK_REPEAT_MS) return;
    H().offTrackWarned = true;
    H().lastOffTrackTick = now;
    VoiceValue item = qdx_vc_GetPromptText(PROMPT_OFF_TRACK);
    qdx_vc_SpeakPrompt(1, &item);
}

int32_t qdx_scr_GetRoadClass()
{
    const NaviContext* ctx = qdx_hmi_Context();
    int32_t type = ctx && ctx->position ? ctx->position->roadClass : -1;
    if (type >= 3 && type <= 6) return 1;
    if (type >= 7 && type <= 15) return 2;
    return 0;
}

void qdx_scr_GetRoadClassSpeedLimit(int32_t* limit, int32_t* alertOn)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    *limit = 0, *alertOn = 0;
    if (!p) return;
    switch (qdx_scr_GetRoadClass()) {
    case 1: *limit = p->speedLimitClass1, *alertOn = p->speedAlertOffClass1 == 0; break;
    case 2: *limit = p->speedLimitClass2, *alertOn = p->speedAlertOffClass2 == 0; break;
    default: *limit = p->speedLimitClass0, *alertOn = p->speedAlertOffClass0 == 0; break;
    }
}

void qdx_scr_DrawClock()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    LayoutRect r = qdx_lay_MainMapClockRect(qdx_scr_IsPortraitScreen(), qdx_scr_MainMapButtonsHidden());
    int dw = qdx_lay_Sources()->pictures[0].width > 0 ? qdx_lay_Sources()->pictures[0].width : 12;
    int dh = qdx_lay_Sources()->pictures[0].height > 0 ? qdx_lay_Sources()->pictures[0].height : 16;
    int x = r.x, y = r.y + (r.height > dh ? (r.height - dh) / 2 : 0);
    // The status word and the fix are the reader thread's to write: read under their guard.
    qdx_gps_LockRecords();
    bool known = p && p->gpsState == 0;
    int32_t t = qdx_hmi_System()->fix.time;
    qdx_gps_UnlockRecords();
    if (!known) {
        for (int i = 0; i < 5; ++i) qdx_scr_DrawDigitGlyph(i == 2 ? ':' : '-', x + i * dw, y);
        return;
    }
    int32_t hours = (t / 10000 + 8) % 24, minutes = (t / 100) % 100;
    qdx_scr_DrawDigitPicture(hours / 10, x, y);
    qdx_scr_DrawDigitPicture(hours % 10, x + dw, y);
    qdx_scr_DrawDigitGlyph(':', x + 2 * dw, y);
    qdx_scr_DrawDigitPicture(minutes / 10, x + 3 * dw, y);
    qdx_scr_DrawDigitPicture(minutes % 10, x + 4 * dw, y);
}

void qdx_scr_DrawStatusClock()
{
    MapFrameState& f = qdx_scr_State()->map.frame;
    if (qdx_scr_IsDragInProgress() && !qdx_scr_State()->map.options.clockWhilePanning) return;
    LayoutRect r = qdx_lay_MainMapClockRect(qdx_scr_IsPortraitScreen(), qdx_scr_MainMapButtonsHidden());
    f.clockAreaSet = true;
    f.clockArea[0] = r.x, f.clockArea[1] = r.y, f.clockArea[2] = r.width, f.clockArea[3] = r.height;
    qdx_scr_DrawClock();
}

int32_t qdx_scr_ZoomStep(int zoomIn)
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return 0;
    if (zoomIn ? p->zoomLevel <= 0 : p->zoomLevel > 10) return 0;
    p->zoomLevel = (int16_t)(p->zoomLevel + (zoomIn ? -1 : 1));
    saveZoom();
    p->mapRedraw = 1;
    if (p->zoomLevel == (zoomIn ? 0 : 11)) {
        qdx_scr_PlayPromptOne();
        return 0;
    }
    return 1;
}
