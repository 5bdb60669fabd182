// The list of GPS sources and the one running source, and the worker start and stop under
// the names the drawing port gave them.
//
// The device configuration chooses the source once, at start-up; the screens that offer a
// replay or the demonstration drive start those through the same calls, and whichever ran
// before is stopped first, so two workers never write the fix record at once.
#include "positioning/gps_internal.h"

#include <cstring>

const GpsSourceOps* const GPS_SOURCES[GPS_SOURCE_COUNT] = {
    &GPS_SOURCE_SERIAL, &GPS_SOURCE_EMULATION, &GPS_SOURCE_RECEIVER, &GPS_SOURCE_STREAM, &GPS_SOURCE_DEMONSTRATION,
};

const GpsSourceOps* qdx_gps_ChooseSource(const GpsDeviceConfig* config)
{
    if (config && config->useReceiverThread) return &GPS_SOURCE_RECEIVER;
    if (config && config->emulation == 1) return &GPS_SOURCE_EMULATION;
    return &GPS_SOURCE_SERIAL;
}

const GpsSourceOps* qdx_gps_FindSource(const char* name)
{
    for (const GpsSourceOps* s : GPS_SOURCES)
        if (name && std::strcmp(s->name, name) == 0) return s;
    return nullptr;
}

bool qdx_gps_StartSource(const GpsSourceOps* source, GpsFix* fix, int16_t* status)
{
    qdx_gps_StopSource();
    if (!source) return false;
    if (!source->start(source, fix, status)) return false;
    qdx_gps_Module()->activeSource = source;
    return true;
}

void qdx_gps_StopSource()
{
    GpsModule* m = qdx_gps_Module();
    if (!m) return;  // no record (before start-up, after the take-down): nothing runs
    const GpsSourceOps* running = m->activeSource;
    m->activeSource = nullptr;
    if (running) running->stop();
}

const GpsSourceOps* qdx_gps_GetActiveSource() { return qdx_gps_Module()->activeSource; }

namespace {

// Stops the worker of source a (b: another source on the same worker, or null): through the
// running-source record when it is the one that runs, else its stop call directly, which
// is harmless when that worker does not run.
void StopWorker(const GpsSourceOps* a, const GpsSourceOps* b)
{
    GpsModule* m = qdx_gps_Module();
    if (m->activeSource && (m->activeSource == a || m->activeSource == b))
        qdx_gps_StopSource();
    else
        a->stop();
}

}  // namespace

bool qdx_gfx_StartReceiverThread(GpsFix* fix, int16_t* status)
{
    return qdx_gps_StartSource(&GPS_SOURCE_RECEIVER, fix, status);
}

bool qdx_gfx_StartDemoOrReceiverThread(GpsFix* fix, int16_t* status, int demo)
{
    return qdx_gps_StartSource(demo ? &GPS_SOURCE_DEMONSTRATION : &GPS_SOURCE_STREAM, fix, status);
}

// Only the named worker is stopped; a serial reader that runs is left alone.
void qdx_gfx_StopReceiverThread() { StopWorker(&GPS_SOURCE_RECEIVER, &GPS_SOURCE_STREAM); }

void qdx_gfx_KillReceiverThread(int demo)
{
    if (demo)
        StopWorker(&GPS_SOURCE_DEMONSTRATION, nullptr);
    else
        StopWorker(&GPS_SOURCE_RECEIVER, &GPS_SOURCE_STREAM);
}
