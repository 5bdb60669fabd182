// The list of GPS sources and the one running source.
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
    const GpsSourceOps* running = m->activeSource;
    m->activeSource = nullptr;
    if (running) running->stop();
}

const GpsSourceOps* qdx_gps_GetActiveSource() { return qdx_gps_Module()->activeSource; }
