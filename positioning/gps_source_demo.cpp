// The demonstration source: the demonstration drive, whose worker makes the fixes itself
// along the planned route. Its owner installs the worker's start and stop
// (qdx_gps_SetDemoDrive); until then the source does not start. It has no handle to open
// or read, so its worker calls are empty.
#include "positioning/gps_internal.h"

namespace {

bool Start(const GpsSourceOps*, GpsFix* fix, int16_t* status)
{
    GpsModule* m = qdx_gps_Module();
    if (!m->demoDrive.start) return false;
    qdx_gps_BindFix(fix, status);
    return m->demoDrive.start(m->demoDrive.user);
}

void Stop()
{
    GpsModule* m = qdx_gps_Module();
    if (m->demoDrive.stop) m->demoDrive.stop(m->demoDrive.user);
}

}  // namespace

const GpsSourceOps GPS_SOURCE_DEMONSTRATION = {
    .start = Start,
    .stop = Stop,
    .open = nullptr,
    .read = nullptr,
    .close = nullptr,
    .name = "demonstration",
};

void qdx_gps_SetDemoDrive(const GpsDemoDriveOps* ops) { qdx_gps_Module()->demoDrive = ops ? *ops : GpsDemoDriveOps{}; }
