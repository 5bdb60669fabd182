// The application controller: what the window procedure runs for everything that is not
// key or pen input. Around a GPS fix it owns the per-fix work that is no subsystem's own:
// the plausibility box, the position continuation while the GPS is lost, the over-speed
// alert, the average speed, re-planning after the vehicle left the route, and the track
// recording. All of it runs on the user-interface thread.
#include "core/hmi_controller.h"
#include "input/ime.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/hmi.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapview/md.h"
#include "platform/qdx_plat.h"
#include "positioning/loc.h"
#include "routing/rp.h"

namespace {

constexpr int32_t OFF_ROUTE_PROMPT = 181;
constexpr int32_t REPLANNED_PROMPT = 2;

const HmiMapScreenServices& Screens() { return qdx_hmi_State()->mapScreens; }
int32_t rerouteFrom(bool offRouteNotice);

double fixKmh(const GpsFix* f) { return f->speed * 0.000514444; }
int fixMode(const GpsFix* f) { return f->flags & 7; }
bool demoRunning()
{
    const MapDisplayOptions* o = qdx_hmi_Context()->displayOptions;
    return o && o->demoState != 0;
}
int16_t gpsState()
{
    const NaviParamRecord* p = qdx_hmi_Context()->params;
    return p ? p->gpsState : 1;
}
void redrawIfMap()
{
    if (qdx_hmi_IsMapScreen()) qdx_hmi_RedrawCurrentScreen();
}
void speakPrompts(int32_t count, const VoiceValue* items)
{
    const NaviParamRecord* p = qdx_hmi_Context()->params;
    if (p && p->muted != 0) return;
    qdx_vc_SpeakPrompt(count, items);
}
void speakPrompt(int32_t id)
{
    VoiceValue item = qdx_vc_GetPromptText(id);
    speakPrompts(1, &item);
}
int qdx_hmi_AcceptKindOne(int32_t kind) { return kind == 1; }

// The text field of a screen that is left closes with it, or its writing pads would stay
// drawn over the next screen: the screens' own close (which forgets the open field), then
// the text input's.
void closeTextField()
{
    const HmiKeyServices* keys = qdx_hmi_Widgets()->keys;
    if (keys && keys->closeTextField) keys->closeTextField();
    qdx_ime_CloseTextField();
}

// Both samples before the newest lie above the limit.
bool qdx_hmi_RecentSpeedsAbove(int32_t limit)
{
    const SpeedHistory& h = qdx_hmi_System()->speeds;
    return h.samples[2] > limit && h.samples[3] > limit;
}

void storeRecording(const char16_t* name)
{
    if (Screens().trackStoreRecorded) Screens().trackStoreRecorded(name);
}

void recordingRestart(TrackRecord& r, const CurrentPosition* p)
{
    r.points[0] = TrackPoint{p->x, p->y};
    r.pointCount = 1;
}

void trackAdd(const char16_t* name, bool generated)
{
    HmiSystem* s = qdx_hmi_System();
    NaviContext* ctx = qdx_hmi_Context();
    const CurrentPosition* p = ctx->position;
    // The recorder collects straight into the track being recorded, the record that the
    // track screens switch, that mask 0x10 writes and that loading reads back: so the
    // hundredth point's save holds the points, and a restart goes on where the run stopped.
    if (!p || !ctx->params || !s->tracks) return;
    TrackRecord& r = s->tracks->recording;
    if (p->x == ctx->params->start.x && p->y == ctx->params->start.y) return;
    if (!r.followed) {
        if (r.pointCount > 1 && !qdx_hmi_TrackLastPointEqual())
            storeRecording(generated ? qdx_hmi_TrackTimeStamp() : name);
        if (generated) r.pointCount = 0;
        return;
    }
    if (r.pointCount >= TRACK_POINT_CAPACITY) {
        storeRecording(generated ? qdx_hmi_TrackTimeStamp() : name);
        recordingRestart(r, p);
        // The full track is written with the stored ones now: the next recording's hundredth
        // point writes over the file's copy of it, and a unit that loses its power before it
        // ends would have lost the thousand points.
        qdx_hmi_SaveParams(&s->files, SAVE_TRACK_SLOTS | SAVE_RECORDING_TRACK);
        return;
    }
    if (gpsState() != 0) return;
    if (r.pointCount <= 0) {
        recordingRestart(r, p);
        return;
    }
    const TrackPoint& last = r.points[r.pointCount - 1];
    double d = qdx_geo_Distance(last.x, last.y, p->x, p->y);
    if ((int32_t)d < 50) return;
    if (qdx_hmi_TrackLastPointEqual()) {
        recordingRestart(r, p);
        return;
    }
    r.points[r.pointCount] = TrackPoint{p->x, p->y};
    ++r.pointCount;
    if (r.pointCount % 100 == 0) qdx_hmi_SaveParams(&s->files, SAVE_RECORDING_TRACK);
}

void qdx_hmi_DeadReckoningStep()
{
    HmiSystem* s = qdx_hmi_System();
    NaviContext* ctx = qdx_hmi_Context();
    if (s->drStopped) return;
    int32_t x = ctx->position->x, y = ctx->position->y;
    int32_t rc = qdx_gd_TrackRouteProgress(s->stepDistance, 0, &x, &y, 821218, nullptr);
    if (rc == -1 || rc == 1) {
        s->drStopped = true;
        return;
    }
    GpsFix copy = s->fix;
    copy.x = x;
    copy.y = y;
    copy.satellites = 6;
    copy.flags = 1;
    copy.speed = 10000;
    qdx_loc_MatchFix(&copy);
    ctx->position->heading = ctx->startHeading;
    qdx_hmi_RedrawCurrentScreen();
}

}  // namespace

void qdx_hmi_SetMapScreenServices(const HmiMapScreenServices* services)
{
    qdx_hmi_State()->mapScreens = services ? *services : HmiMapScreenServices{};
}

const HmiMapScreenServices* qdx_hmi_MapScreenServices() { return &qdx_hmi_State()->mapScreens; }

GpsFix* qdx_hmi_Fix() { return &qdx_hmi_System()->fix; }
int16_t* qdx_hmi_GpsStatusWord()
{
    NaviParamRecord* p = qdx_hmi_Context()->params;
    return p ? &p->gpsState : &qdx_hmi_System()->gpsStatus;
}

int32_t qdx_hmi_ConvertFix(GpsFix* fix)
{
    GpsHostFix h{};
    h.x = fix->x;
    h.y = fix->y;
    h.word3 = fix->altitude;
    h.word4 = fix->time;
    qdx_gps_GetFixDate(&h.year, &h.month, &h.day);
    int32_t rc = qdx_gps_ConvertFixByHost(1, &h);
    HmiSystem* s = qdx_hmi_System();
    s->receivedX = h.savedX;
    s->receivedY = h.savedY;
    if (rc == 0) {
        fix->x = h.x;
        fix->y = h.y;
    }
    return rc;
}

// A fix is plausible where the loaded map has roads: matching and guidance have nothing to
// work on elsewhere, and a receiver's garbage position lands far outside. The extent is
// taken once per map (level-2 tiles, some kilometres wide); without a map, or when its
// index cannot tell, the designed box of the region the navigator is made for holds.
bool qdx_hmi_InPlausibilityBox(int32_t x, int32_t y)
{
    HmiSystem* s = qdx_hmi_System();
    MapDataStore* store = qdx_hmi_Context()->mapDataStore;
    const void* file = store ? (const void*)store->mainFile : nullptr;
    if (!s->box.taken || s->box.store != store || s->box.file != file) {
        s->box.taken = true;
        s->box.store = store;
        s->box.file = file;
        s->box.x0 = QDX_BOX_MIN_X;
        s->box.y0 = QDX_BOX_MIN_Y;
        s->box.x1 = QDX_BOX_MAX_X;
        s->box.y1 = QDX_BOX_MAX_Y;
        int32_t x0, y0, x1, y1;
        int32_t rc = store ? qdx_mdb_GetRoadDataExtent(store, &x0, &y0, &x1, &y1) : MDB_ERR_NOT_FOUND;
        if (rc == MDB_OK) {
            s->box.x0 = x0;
            s->box.y0 = y0;
            s->box.x1 = x1;
            s->box.y1 = y1;
        }
        // A map held busy by another thread is asked again at the next fix.
        if (rc == MDB_ERR_LOCK_TIMEOUT) s->box.taken = false;
    }
    return x >= s->box.x0 && x <= s->box.x1 && y >= s->box.y0 && y <= s->box.y1;
}

int qdx_hmi_NotOnRouteDemoScreen() { return qdx_hmi_GetCurrentScreenId() != QDX_SCREEN_ROUTE_DEMO; }
int qdx_hmi_NotOnScreen650600() { return qdx_hmi_GetCurrentScreenId() != QDX_SCREEN_DEMO_MAP; }

void qdx_hmi_ClearRoutePointFlags()
{
    PlannedRoute* r = qdx_rp_Route();
    if (!r->present || r->legCount < 1) return;
    for (int i = 0; i < r->legCount && i < (int)RP_MAX_LEGS; ++i) r->legs[i].word &= ~(3u << RP_LEG_PASSED_SHIFT);
    if (NaviParamRecord* p = qdx_hmi_Context()->params) p->mapRedraw = 1;
}

// ---- the demonstration drive's view of the application

namespace {
uint32_t demoInterval()
{
    const NaviParamRecord* p = qdx_hmi_Context()->params;
    // The drive's thread reads the words the route demonstration's buttons write, each whole.
    int16_t ms = p ? std::atomic_ref<int16_t>(const_cast<int16_t&>(p->demoStepInterval)).load(std::memory_order_relaxed) : 0;
    return ms > 0 ? (uint32_t)ms : 200;
}
bool demoRepeat()
{
    const NaviParamRecord* p = qdx_hmi_Context()->params;
    return p && p->demoLoop != 0;
}
// Read on the drive's thread: the pause flag and the current screen id, each one word, both
// acquired: a drive that goes on after a pause or after another screen covered it sees what
// the user changed meanwhile (its repeat switch among them).
bool demoHold()
{
    return std::atomic_ref<bool>(qdx_hmi_State()->routeDemoPaused).load(std::memory_order_acquire) ||
           qdx_hmi_NotOnRouteDemoScreen();
}
void demoSave(int32_t heading, int32_t x, int32_t y)
{
    NaviParamRecord* p = qdx_hmi_Context()->params;
    if (!p) return;
    p->demoSavedPositionWord = heading;
    p->demoSavedX = x;
    p->demoSavedY = y;
}
void demoSaved(int32_t* heading, int32_t* x, int32_t* y)
{
    const NaviParamRecord* p = qdx_hmi_Context()->params;
    if (!p) return;
    *heading = p->demoSavedPositionWord;
    *x = p->demoSavedX;
    *y = p->demoSavedY;
}
void demoStarted()
{
    qdx_hmi_LeaveDeadReckoning();
    if (Screens().clearZoomFlag) Screens().clearZoomFlag();
}
void demoStopped(bool keepStatus)
{
    // A drive stopped from any screen (the points list's map button, the itinerary) takes
    // its pause with it: a pause left set would send the settings menu's map and back
    // buttons to a demonstration that no longer runs. The drive's thread is joined here.
    std::atomic_ref<bool>(qdx_hmi_State()->routeDemoPaused).store(false, std::memory_order_release);
    if (!keepStatus && Screens().restoreUserZoom) Screens().restoreUserZoom();
    qdx_hmi_ClearRoutePointFlags();
    if (Screens().resetWarningPoints) Screens().resetWarningPoints();
}
const DemoDriveServices kDemoDriveServices = {
    .stepIntervalMs = demoInterval,
    .repeatDrive = demoRepeat,
    .holdSteps = demoHold,
    .saveVehicle = demoSave,
    .savedVehicle = demoSaved,
    .started = demoStarted,
    .stopped = demoStopped,
};
}  // namespace

const DemoDriveServices* qdx_hmi_DemoDriveServices() { return &kDemoDriveServices; }

// ---- GPS fix

void qdx_hmi_UpdateDeadReckoning()
{
    HmiSystem* s = qdx_hmi_System();
    const GpsFix* f = &s->fix;
    if (gpsState() != 0 || f->satellites < 4) {
        s->lostFixCount++;
        s->goodFixCount = 0;
    } else if (fixMode(f) != 0) {
        s->goodFixCount = s->drActive ? (int16_t)(s->goodFixCount + 1) : 0;
        double kmh = fixKmh(f);
        if (kmh > 0) s->stepDistance = (int32_t)(kmh * 0.2777777777) * 35;
    }
    if (s->goodFixCount > 5 && s->drActive) {
        qdx_hmi_LeaveDeadReckoning();
        s->lostFixCount = 0;
    } else if (s->lostFixCount >= 1) {
        qdx_hmi_EnterDeadReckoning();
        s->lostFixCount = 0;
    }
}

void qdx_hmi_EnterDeadReckoning()
{
    HmiSystem* s = qdx_hmi_System();
    NaviContext* ctx = qdx_hmi_Context();
    if (s->drActive || demoRunning()) return;
    int32_t x = ctx->position->x, y = ctx->position->y;
    if (qdx_gd_TrackRouteProgress(7000, 1, &x, &y, 0, qdx_hmi_AcceptKindOne) != 0) return;
    s->drActive = true;
    s->drStopped = false;
    if (s->stepDistance == 0) s->stepDistance = 630;
    ctx->startX = ctx->position->x;
    ctx->startY = ctx->position->y;
    ctx->startHeading = ctx->position->heading;
}

void qdx_hmi_LeaveDeadReckoning()
{
    HmiSystem* s = qdx_hmi_System();
    NaviContext* ctx = qdx_hmi_Context();
    if (!s->drActive) return;
    s->stepDistance = 630;
    s->drActive = false;
    s->drStopped = true;
    s->goodFixCount = 0;
    ctx->startX = ctx->position->x;
    ctx->startY = ctx->position->y;
    ctx->startHeading = ctx->position->heading;
}

int qdx_hmi_PushSpeedSample(double speed)
{
    SpeedHistory& h = qdx_hmi_System()->speeds;
    uint32_t now = qdx_plat_GetTickCount();
    int32_t sample = (int32_t)speed;
    if (h.lastTick != 0) {
        uint32_t gap = now - h.lastTick, back = h.lastTick - now;
        if (gap > 3000 && back > 3000) sample = -1;
    }
    h.lastTick = now ? now : 1;
    std::memmove(h.samples, h.samples + 1, 4 * sizeof h.samples[0]);
    h.samples[4] = sample;
    for (int32_t v : h.samples)
        if (v < 21 || v > 300) return 0;
    return 1;
}

void qdx_hmi_UpdateAverageSpeed()
{
    HmiSystem* s = qdx_hmi_System();
    const GpsFix* f = &s->fix;
    if (fixMode(f) == 0 || f->satellites <= 2 || gpsState() != 0) return;
    double kmh = fixKmh(f);
    if (kmh < 0 || kmh >= 200) return;
    s->speedSum += kmh;
    if (++s->speedCount >= 10) {
        double avg = s->speedSum / 10.0;
        if (std::fabs(avg - s->averageSpeed) > 10.0) s->averageSpeed = avg;
        s->speedSum = 0;
        s->speedCount = 0;
    }
}

void qdx_hmi_CheckOverSpeed()
{
    HmiSystem* s = qdx_hmi_System();
    const GpsFix* f = &s->fix;
    double speed = fixMode(f) != 0 && f->satellites > 2 && gpsState() == 0 ? fixKmh(f) : -1.0;
    int32_t limit = 0, alert = 0;
    if (Screens().roadClassSpeedLimit) Screens().roadClassSpeedLimit(&limit, &alert);
    int plausible = qdx_hmi_PushSpeedSample(speed);
    if (plausible && alert == 1 && limit > 0) {
        double ratio = speed / limit;
        uint32_t now = qdx_plat_GetTickCount();
        int32_t prompt = 0;
        if (s->firstOverSpeed) {
            if (ratio >= 1.5 && qdx_hmi_RecentSpeedsAbove(limit + limit / 2)) prompt = 163;
            else if (ratio >= 1.03 && qdx_hmi_RecentSpeedsAbove(limit)) prompt = 162;
            if (prompt) s->firstOverSpeed = false;
        } else if (now - s->lastOverSpeedTick >= 60000) {
            if (ratio >= 1.5 && qdx_hmi_RecentSpeedsAbove(limit + limit / 2)) prompt = 163;
            else if (ratio >= 1.03 && now - s->lastOverSpeedTick >= 180000 && qdx_hmi_RecentSpeedsAbove(limit)) prompt = 162;
        }
        if (prompt) {
            s->lastOverSpeedTick = now;
            speakPrompt(prompt);
        }
    }
    if (s->followingTrack && Screens().warnOffTrack) Screens().warnOffTrack();
}

void qdx_hmi_OnGpsFix()
{
    HmiSystem* s = qdx_hmi_System();
    NaviContext* ctx = qdx_hmi_Context();
    if (qdx_hmi_GetCurrentScreenId() == QDX_SCREEN_QUIT || !ctx->params || !ctx->position) return;
    s->fixesHandled++;
    if (!s->firstFixSeen) {
        s->firstFixSeen = true;
        qdx_hmi_RedrawCurrentScreen();
        return;
    }
    if (qdx_hmi_GetCurrentScreenId() == QDX_SCREEN_GPS_STATUS) {
        s->newFixByte = 1;
        qdx_hmi_RedrawCurrentScreen();
    }
    qdx_hmi_UpdateDeadReckoning();
    if (s->drActive) {
        qdx_hmi_DeadReckoningStep();
        return;
    }
    if (ctx->displayOptions && ctx->displayOptions->demoState == 255) return;

    GpsFix* f = &s->fix;
    bool handled = false;
    s->receivedX = f->x;
    s->receivedY = f->y;
    // The host's position conversion first; the converted point is what lies in or outside
    // the box.
    auto convertAndCheck = [&]() {
        if (qdx_hmi_ConvertFix(f) != 0) {
            qdx_plat_DebugPrint("fix: the host's position conversion refused %d,%d", (int)f->x, (int)f->y);
            return false;
        }
        bool in = qdx_hmi_InPlausibilityBox(f->x, f->y);
        if (!in) qdx_plat_DebugPrint("fix: %d,%d lies outside the plausibility box, not matched", (int)f->x, (int)f->y);
        return in;
    };
    if (s->followingTrack) {
        if (qdx_hmi_WantsGpsRedraw() && !demoRunning() && fixMode(f) != 0) {
            if (f->flags & GPS_FIX_NO_POSITION) qdx_loc_MatchFix(f);
            else if (convertAndCheck()) qdx_loc_MatchFix(f);
            qdx_hmi_CheckOverSpeed();
            handled = true;
            redrawIfMap();
        }
    } else if (qdx_hmi_WantsGpsRedraw() || qdx_hmi_GetCurrentScreenId() == QDX_SCREEN_ROAD_CHOICE) {
        // The road question stands over the main map for up to 10 s while the car drives on:
        // its fixes are matched all the same, so that the route its answer or its time-out
        // calculates again starts where the car is, not where the question came up.
        if (demoRunning()) {
            qdx_loc_MatchFix(f);
        } else {
            if (fixMode(f) != 0) {
                if (f->flags & GPS_FIX_NO_POSITION) {
                    qdx_loc_MatchFix(f);
                    qdx_gd_UpdateGuidance(0);
                } else if (convertAndCheck()) {
                    qdx_loc_MatchFix(f);
                    if (s->gpsLost == 1 && ctx->params->gpsStateAnnounce == 1) {
                        s->gpsLost = 0;
                        qdx_vc_SpeakText(qdx_vc_VoiceText(VC_TEXT_GPS_SIGNAL_BACK, u"GPS信号正常"));
                    }
                    qdx_gd_UpdateGuidance(0);
                }
                // Also for a fix outside the box: the track, speed and average speed run.
                qdx_hmi_TrackAddPoint();
                qdx_hmi_CheckOverSpeed();
                qdx_hmi_UpdateAverageSpeed();
                handled = true;
            }

            // Re-plan after the vehicle has left the route, at most once in 5000 ms.
            const CurrentPosition* p = ctx->position;
            const PlannedRoute* r = qdx_rp_Route();
            int32_t relation = qdx_loc_RouteRelation(p);
            int last = r->legCount > 0 && r->legCount <= (int)RP_MAX_LEGS ? r->legCount - 1 : 0;
            int32_t lastPassed = qdx_rp_LegPassed(&r->legs[last]);
            uint32_t now = qdx_plat_GetTickCount();
            bool gapOk = s->lastReplanTick < 0 || std::fabs((double)now - (double)s->lastReplanTick) > 5000.0;
            if (r->present == 1 && p->roadClass < 10 && (p->flags & LOC_POS_UNCERTAIN) && relation != 1 &&
                lastPassed != 1 && p->offRouteDistance > 2500 && gapOk &&
                !(Screens().offerRoadChoice && Screens().offerRoadChoice() != 0)) {
                rerouteFrom(qdx_hmi_DeviceConfig()->rerouteAnnounce && ctx->params->muted == 0);
                s->lastReplanTick = qdx_plat_GetTickCount();
            }
        }
        redrawIfMap();
    }
    if (!handled) qdx_hmi_PushSpeedSample(-1.0);
}

int32_t qdx_hmi_Reroute() { return rerouteFrom(false); }

namespace {

// The off-route notice (prompt 181) is spoken together with the re-plan's own prompt 2, as
// one prompt: spoken before a re-plan that takes milliseconds, it would be cut off by prompt
// 2 before a driver heard it. Without a prompt 2 to follow, it is spoken alone.
int32_t rerouteFrom(bool offRouteNotice)
{
    HmiSystem* s = qdx_hmi_System();
    NaviContext* ctx = qdx_hmi_Context();
    int32_t screen = qdx_hmi_GetCurrentScreenId();
    if (screen == QDX_SCREEN_ITINERARY) {
        if (offRouteNotice) speakPrompt(OFF_ROUTE_PROMPT);
        return screen;
    }
    s->rerouteInProgress = true;
    if (screen != QDX_SCREEN_ROAD_CHOICE) qdx_hmi_RedrawCurrentScreen();
    if (++s->rerouteCounter > 3) {
        s->lastReplanResult = qdx_rp_ReplanToNextVia();
        s->rerouteCounter = 0;
    } else {
        s->lastReplanResult = qdx_rp_ReplanRejoin();
    }
    if (s->lastReplanResult == 0) {
        qdx_gd_UpdateGuidance(1);
        qdx_loc_ResetMatching();
        ctx->params->mapRedraw = 1;
        if (offRouteNotice && Screens().playPromptTwo) {
            const VoiceValue both[] = {qdx_vc_GetPromptText(OFF_ROUTE_PROMPT), qdx_vc_TextValue(u"，"),
                                       qdx_vc_GetPromptText(REPLANNED_PROMPT)};
            speakPrompts(3, both);
            offRouteNotice = false;
        } else if (Screens().playPromptTwo) {
            Screens().playPromptTwo();
        }
    }
    if (offRouteNotice) speakPrompt(OFF_ROUTE_PROMPT);
    RouteWaypoint& start = ctx->params->start;
    start.x = s->receivedX;
    start.y = s->receivedY;
    start.flag = 1;
    std::memset(start.name, 0, sizeof start.name);
    if (Screens().namePoint) Screens().namePoint(start.x, start.y, start.name);
    s->rerouteInProgress = false;
    if (screen != QDX_SCREEN_ROAD_CHOICE) qdx_hmi_RedrawCurrentScreen();
    return qdx_hmi_GetCurrentScreenId();
}

}  // namespace

void qdx_hmi_DrawRerouteMessage()
{
    if (!qdx_hmi_System()->rerouteInProgress) return;
    const RerouteMessageGeometry& g = qdx_lay_Store()->rerouteMessage;
    if (g.rerouteBoxWidth <= 0 || g.rerouteBoxHeight <= 0) return;
    int left = g.rerouteBoxX, top = g.rerouteBoxY;
    int right = left + g.rerouteBoxWidth - 1, bottom = top + g.rerouteBoxHeight - 1;
    int surface = qdx_hmi_Widgets()->config.surface;  // the screens' surface
    // The layout gives the box no border colour of its own: the text's frames it.
    qdx_gfx_DrawRect(left, top, right, bottom, 1, (int32_t)g.rerouteTextColour, (int32_t)g.rerouteFillColour, surface);
    int kind = g.rerouteTextSize >= 16 ? 3 : g.rerouteTextSize >= 14 ? 2 : 1;
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, left, top, right, bottom,
                           qdx_hmi_MessageTexts()->routeCalc[7].w, (int32_t)g.rerouteTextColour, -1, kind, surface);
}

void qdx_hmi_TrackAddPoint() { trackAdd(nullptr, true); }
void qdx_hmi_TrackAddPointB(const char16_t* name) { trackAdd(name, false); }

const char16_t* qdx_hmi_TrackTimeStamp()
{
    char16_t* buffer = qdx_hmi_State()->trackStamp;
    GpsDateTime t{};
    int valid = 0;
    qdx_hmi_GpsLocalDateTime(&t, &valid);
    char text[64];
    int n = std::snprintf(text, sizeof text, "%d_%d_%d_%d_%d_%d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    for (int i = 0; i <= n && i < 63; ++i) buffer[i] = (char16_t)(unsigned char)text[i];
    buffer[63] = 0;
    return buffer;
}

int qdx_hmi_TrackLastPointEqual()
{
    HmiSystem* s = qdx_hmi_System();
    const TrackStore* t = s->tracks;
    if (!t || t->count < 1 || t->recording.pointCount < 1) return 0;
    // New tracks go to the end of the five, so the newest is the last one.
    int newestIndex = t->count > TRACK_SLOTS ? TRACK_SLOTS - 1 : t->count - 1;
    const TrackRecord& newest = t->slots[newestIndex];
    if (newest.pointCount < 1) return 0;
    return newest.points[0].x == t->recording.points[0].x && newest.points[0].y == t->recording.points[0].y;
}

// ---- worker commands, timers, copy data, storage card, paint

intptr_t qdx_hmi_OnWorkerCommand(uint32_t code, intptr_t record)
{
    HmiSystem* s = qdx_hmi_System();
    NaviContext* ctx = qdx_hmi_Context();
    auto* rec = reinterpret_cast<WorkerCommandRecord*>(record);
    MapDisplayOptions* o = ctx->displayOptions;
    bool demo = o && o->demoState != 0;
    switch (code) {
    case 2025:
        // The drive's running state comes with its start and is set here, where the screens
        // read it; a simulation that does not start leaves the failed state for the end.
        if (rec && rec->state != 0 && o) {
            o->demoState = (uint8_t)rec->state;
            demo = true;
        }
        if (!rec || !demo) return 0;
        rec->result = 0;
        qdx_rp_Route()->present = 1;
        ctx->startX = ctx->params->demoSavedX;
        ctx->startY = ctx->params->demoSavedY;
        qdx_hmi_ClearRoutePointFlags();
        qdx_gd_UpdateGuidance(1);
        rec->result = qdx_gd_StartSimulation();
        if (rec->result != 0 && o) o->demoState = LOC_DEMO_FAILED;
        qdx_hmi_RedrawCurrentScreen();
        return rec->result;
    case 2026:
        if (!rec || !demo) return 0;
        rec->result = 0;
        // A step the drive sent just before a pause took effect is dropped, so the vehicle
        // stays where the pause found it (the chosen point of the paused map is that place).
        if (qdx_hmi_State()->routeDemoPaused) return 0;
        rec->result = qdx_gd_StepSimulation(s->demoFastest ? 160 : 18, &rec->word3);
        qdx_hmi_RedrawCurrentScreen();
        return rec->result;
    case GPS_WORKER_REDRAW:
        // The port search's status or result, which only this thread writes into its page.
        qdx_gps_TakePortScanReport(qdx_hmi_RedrawCurrentScreen);
        return 0;
    case 4025:
        if (!demo) return 0;
        qdx_gd_StopSimulation();
        qdx_hmi_KillTimer(QDX_SCREEN_ROUTE_DEMO);
        // The demonstration ends: the next one, and the settings menu, find no pause.
        std::atomic_ref<bool>(qdx_hmi_State()->routeDemoPaused).store(false, std::memory_order_release);
        s->demoFastest = false;
        qdx_rp_Route()->present = 1;
        ctx->params->mapRedraw = 1;
        qdx_hmi_SetCurrentScreenId(QDX_SCREEN_MAIN_MAP);
        qdx_loc_StopDemoDrive();
        qdx_gd_UpdateGuidance(1);
        ctx->params->gpsState = 1;
        s->fix.satellites = 0;
        o->demoState = 0;
        // The main map lays out its own buttons again: made current alone, it would draw and
        // hit-test the demonstration's buttons.
        qdx_hmi_SetCurrentScreenId(qdx_hmi_GoToMainMap());
        qdx_hmi_RedrawCurrentScreen();
        return 0;
    case 4030:
        if (!rec) return 0;
        rec->result = qdx_gd_StopSimulation();
        ctx->startX = ctx->params->demoSavedX;
        ctx->startY = ctx->params->demoSavedY;
        return rec->result;
    case 12290:
        if (!s->uiReady) return 0;
        if (qdx_hmi_OrientationMatchesShape(!qdx_hmi_PortraitWanted(), ctx->screenWidth, ctx->screenHeight) == 1) {
            qdx_hmi_SetDisplayRotation(qdx_hmi_PortraitWanted(), 0);
        } else if (s->resources) {
            ctx->params->portrait = ctx->params->portrait ? 0 : 1;
            ctx->params->mapRedraw = 1;
            qdx_hmi_SwitchOrientation(s->resources, ctx->params, ctx->params->skin, nullptr);
            ctx->params->mapRedraw = 1;
        }
        return 0;
    default: return 0;
    }
}

void qdx_hmi_PreMessageHook(QdxWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    (void)window;
    (void)message;
    (void)wparam;
    (void)lparam;
}

void qdx_hmi_OnPaint()
{
    HmiSystem* s = qdx_hmi_System();
    if (!s->firstPaintDone) {
        s->firstPaintDone = true;
        // The early start-up picture waits on the screens' surface for the first paint;
        // without it that surface holds nothing the window does not already show.
        if (qdx_hmi_DeviceConfig()->showStartupEarly) {
            qdx_gfx_CopySurface(QDX_CTX_SCREEN_SURFACE, 0);
            qdx_plat_Sleep(1000);
            return;
        }
    }
    qdx_hmi_RedrawCurrentScreen();
}

void qdx_hmi_OnTimer(uint32_t timerId, intptr_t lparam)
{
    (void)lparam;
    HmiSystem* s = qdx_hmi_System();
    // The window procedure hands over the low 16 bits of the timer id.
    if (timerId == SCROLL_TIMER_ID || timerId == (SCROLL_TIMER_ID & 0xFFFF)) {
        qdx_hmi_OnScrollTimer();
        return;
    }
    if (timerId == IME_WRITING_TIMER) {  // the handwriting pads' writing delay
        qdx_ime_OnWritingTimer();
        return;
    }
    if (timerId != QDX_APP_TIMER_ID) {
        // A per-screen timer carries its screen's id (the low 16 bits reach here): the map
        // screens run theirs, else that screen, when it is current, draws again; any other
        // timer is not the controller's.
        if (Screens().screenTimer && Screens().screenTimer(timerId)) return;
        if (timerId == (uint16_t)qdx_hmi_GetCurrentScreenId()) qdx_hmi_RedrawCurrentScreen();
        return;
    }
    qdx_hmi_ResetIdleTimer();
    if (qdx_hmi_AutoDayNight()) {
        if (Screens().requestFullRedraw) Screens().requestFullRedraw(1);
        qdx_hmi_RedrawCurrentScreen();
        return;
    }
    int32_t screen = qdx_hmi_GetCurrentScreenId();
    if (Screens().idleWhileDriving && Screens().idleWhileDriving() && screen != QDX_SCREEN_MAIN_MAP &&
        screen != QDX_SCREEN_TRACK_FOLLOW && screen != QDX_SCREEN_ROUTE_DEMO && screen != QDX_SCREEN_STARTUP_NOTICE) {
        // A settings page's preview (a skin, a volume) is given back as its back button does.
        if (const HmiKeyServices* keys = qdx_hmi_Widgets()->keys; keys && keys->undoScreenPreview)
            keys->undoScreenPreview(screen);
        closeTextField();
        qdx_hmi_SetCurrentScreenId(qdx_hmi_ReturnToMap());
        qdx_hmi_RedrawCurrentScreen();
    }
    if (screen == QDX_SCREEN_GPS_STATUS) {
        s->newFixByte = 1;
        qdx_hmi_RedrawCurrentScreen();
        return;
    }
    if ((Screens().expireVolumeBar && Screens().expireVolumeBar()) ||
        (Screens().expireZoomBar && Screens().expireZoomBar())) {
        if (Screens().requestFullRedraw) Screens().requestFullRedraw(1);
        qdx_hmi_RedrawCurrentScreen();
    }
}

intptr_t qdx_hmi_OnCopyData(uintptr_t wparam, intptr_t lparam)
{
    if (qdx_hmi_DeviceConfig()->windowIdentity != 1) return 0;
    const int32_t before = qdx_hmi_GetCurrentScreenId();
    int32_t next = qdx_hmi_ReceiveCopyData(wparam, reinterpret_cast<const QdxCopyData*>(lparam));
    if (next != qdx_hmi_GetCurrentScreenId() && next != QDX_SCREEN_QUIT) qdx_hmi_SetCurrentScreenId(next);
    // Only a destination that leads away closes the text field: a refused or remembered one
    // leaves the user typing on the screen as it was.
    if (qdx_hmi_GetCurrentScreenId() != before) closeTextField();
    qdx_hmi_RedrawCurrentScreen();
    return 1;
}

intptr_t qdx_hmi_OnDeviceChange(uintptr_t wparam, intptr_t lparam)
{
    (void)lparam;
    HmiState* st = qdx_hmi_State();
    int32_t m = qdx_hmi_DeviceConfig()->cardRemovalMode;
    if (m == -1 || m % 10 == 0) return 0;
    if (wparam == QDX_DBT_DEVICEARRIVAL) {
        if (st->cardRemovalCount > 0) st->cardRemovalCount--;
        if (st->cardRemovalCount == 0 && qdx_hmi_System()->resources) qdx_hmi_System()->resources->cardAway = false;
    } else if (wparam == QDX_DBT_DEVICEREMOVECOMPLETE) {
        st->cardRemovalCount++;
        if (qdx_hmi_System()->resources) qdx_hmi_System()->resources->cardAway = true;
        qdx_hmi_HandleCardRemoval();
    }
    return 0;
}
