// The demonstration drive: a thread that paces the route simulation while the route
// demonstration is shown. The simulation itself runs on the user-interface thread; this
// thread only sends the worker commands (start, step, before a repeat, end) and sleeps the
// step interval between them, longer while the drive is paused or covered by another screen.
//
// A stop comes from the user-interface thread, which then waits for this thread to end, while
// this thread may be asleep or waiting in a send to that same thread. Both give up on the
// stop flag: the sleep is taken in short slices, and the sends are the host's blocking sends
// that end, unrun, when the sender's stop is asked (qdx_gps_IsStopAskedOfCaller). So a stop
// never waits on a step, and a stop from inside the end command's own handler ends the thread
// too. The command record is the module's, so a send given up while its handler still runs
// leaves the handler a record that lives.
#include "base/navi_context.h"
#include "base/navi_display.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"
#include "positioning/gps_internal.h"
#include "positioning/loc.h"

namespace {

constexpr uint32_t kSleepSlice = 10;  // ms: how soon a sleeping drive sees its stop

GpsDemoDriveState& Demo() { return qdx_gps_Module()->demo; }
bool StopAsked() { return Demo().stop.load() != 0; }

void SetState(uint8_t state)
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (ctx && ctx->displayOptions) ctx->displayOptions->demoState = state;
}

// Sleeps ms, in slices; false when the stop was asked meanwhile.
bool SleepUnlessStopped(uint32_t ms)
{
    while (ms > 0 && !StopAsked()) {
        uint32_t slice = ms < kSleepSlice ? ms : kSleepSlice;
        qdx_plat_Sleep(slice);
        ms -= slice;
    }
    return !StopAsked();
}

// One synchronous worker command; false when it did not run (a stop, or no window).
bool Send(int32_t code)
{
    GpsModule* m = qdx_gps_Module();
    if (StopAsked() || !m->host.sendWorkerCommand) return false;
    m->host.sendWorkerCommand(code, &m->demo.record);
    return !StopAsked();
}

// The start command, which sets the running state (and the failed state when the simulation
// does not start) on the user-interface thread; false when it did not start or a stop came.
bool StartSimulation()
{
    GpsDemoDriveState& d = Demo();
    d.record.result = -1;
    d.record.state = LOC_DEMO_RUNNING;
    bool sent = Send(LOC_DEMO_START);
    d.record.state = 0;
    return sent && d.record.result == 0;
}

uint32_t Interval()
{
    const DemoDriveServices& sv = Demo().services;
    return sv.stepIntervalMs ? sv.stepIntervalMs() : 200;
}

// Stops and joins the thread; from the user-interface thread only.
void EndThread()
{
    GpsDemoDriveState& d = Demo();
    d.stop.store(1);
    if (d.thread) {
        qdx_plat_ThreadJoin(d.thread, QDX_INFINITE, nullptr);
        qdx_plat_ThreadClose(d.thread);
        d.thread = nullptr;
    }
}

void Stop(bool keepStatus)
{
    GpsDemoDriveState& d = Demo();
    if (!d.started) return;
    GpsModule* m = qdx_gps_Module();
    if (!keepStatus) {
        if (m->nmea.status) *m->nmea.status = GPS_STATUS_NO_FIX;
        if (m->nmea.fix) m->nmea.fix->satellites = 0;
    }
    EndThread();
    d.started = false;
    if (keepStatus) d.kind = 0;
    SetState(0);
    int32_t heading = d.heading, x = d.x, y = d.y;
    if (d.services.savedVehicle) d.services.savedVehicle(&heading, &x, &y);
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (ctx) {
        ctx->startHeading = (int16_t)heading;
        ctx->startX = x;
        ctx->startY = y;
        if (ctx->position) {
            ctx->position->heading = (int16_t)heading;
            ctx->position->x = x;
            ctx->position->y = y;
        }
    }
    if (d.services.stopped) d.services.stopped(keepStatus);
    if (ctx) qdx_loc_InitMatching(ctx);
    // The source the start stopped; the receiver thread's source is prepared anew.
    const GpsSourceOps* source = d.stoppedSource;
    d.stoppedSource = nullptr;
    if (source && m->nmea.fix && m->nmea.status) {
        GpsFix* fix = m->nmea.fix;
        int16_t* status = m->nmea.status;
        bool receiver = source == &GPS_SOURCE_RECEIVER;
        if (!keepStatus) {
            *status = receiver ? GPS_STATUS_FIX : GPS_STATUS_NO_FIX;
            fix->satellites = 0;
        }
        if (receiver) qdx_gps_PrepareExternalSource(fix, status);
        qdx_gps_StartSource(source, fix, status);
    }
}

}  // namespace

void qdx_loc_SetDemoDriveServices(const DemoDriveServices* services)
{
    Demo().services = services ? *services : DemoDriveServices{};
}

DemoCommandRecord* qdx_loc_DemoCommandRecord() { return &Demo().record; }

bool qdx_loc_IsDemoDriveRunning()
{
    GpsDemoDriveState& d = Demo();
    return d.thread && qdx_plat_ThreadIsRunning(d.thread);
}

bool qdx_loc_HandSourceToDemoDrive(const GpsSourceOps* source)
{
    if (!qdx_gps_Module() || !Demo().started) return false;
    Demo().stoppedSource = source;
    return true;
}

uint32_t qdx_loc_DemoDriveThread(void* arg)
{
    GpsModule* m = static_cast<GpsModule*>(arg);
    qdx_gps_BindWorker(m);
    GpsDemoDriveState& d = m->demo;
    d.threadId.store(qdx_plat_CurrentThreadId());
    bool sendEnd = true;
    if (StartSimulation()) {
        while (!StopAsked()) {
            d.record.result = -1;
            if (!Send(LOC_DEMO_STEP)) break;
            int32_t result = d.record.result;
            bool awake = SleepUnlessStopped(Interval());
            while (awake && d.services.holdSteps && d.services.holdSteps()) awake = SleepUnlessStopped(Interval());
            if (!awake) break;
            if (result == 0) continue;
            if (result != 1) {
                // The step failed: the thread ends without the end command.
                sendEnd = false;
                break;
            }
            if (!d.services.repeatDrive || !d.services.repeatDrive()) break;
            if (!Send(LOC_DEMO_BEFORE_REPEAT) || !SleepUnlessStopped(LOC_DEMO_REPEAT_PAUSE_MS)) break;
            if (!StartSimulation()) break;
        }
    }
    if (sendEnd) {
        d.record.x = d.x;
        d.record.y = d.y;
        Send(LOC_DEMO_END);
    }
    d.threadId.store(0);
    qdx_gps_EndWorker(m);
    return 0;
}

int32_t qdx_loc_StartDemoDrive()
{
    GpsDemoDriveState& d = Demo();
    if (d.thread) EndThread();
    NaviContext* ctx = qdx_md_GetNaviContext();
    const CurrentPosition* pos = ctx ? ctx->position : nullptr;
    if (!d.started) {
        // A drive started again while one runs keeps the place of the first start.
        d.heading = pos ? pos->heading : 0;
        d.x = pos ? pos->x : 0;
        d.y = pos ? pos->y : 0;
        d.stoppedSource = qdx_gps_GetActiveSource();
    }
    if (d.services.saveVehicle) d.services.saveVehicle(d.heading, d.x, d.y);
    if (d.services.started) d.services.started();
    qdx_gps_StopSource();
    d.started = true;
    d.stop.store(0);
    d.record = DemoCommandRecord{};
    d.thread = qdx_gps_CreateWorker(qdx_loc_DemoDriveThread, qdx_gps_Module(), qdx_gps_Module());
    return d.thread ? 0 : -1;
}

void qdx_loc_EndDemoDriveThread()
{
    if (qdx_gps_Module()) EndThread();  // without the record no drive runs
}
void qdx_loc_StopDemoDrive() { Stop(false); }
void qdx_loc_StopDemoDriveKeepStatus() { Stop(true); }
