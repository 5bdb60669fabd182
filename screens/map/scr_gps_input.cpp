// Stopping and starting the configured GPS source for the receiver pages. The source is the
// one the device configuration chooses, as at start-up, so a page that stops the input for
// a port search or a new receiver gets back the same kind of source, now on the port record
// as the page left it.
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "screens/map/scr_gps.h"

// While a route demonstration runs, its end starts the input again: a page's start or stop
// then only says which source that is, since the receiver's fixes, started now, would move
// the demonstration's vehicle to and fro between the route and the receiver's place.
void qdx_scr_StopGpsInput()
{
    if (!qdx_loc_HandSourceToDemoDrive(nullptr)) qdx_gps_StopSource();
    qdx_hmi_System()->gpsStarted = false;
}

bool qdx_scr_StartGpsInput()
{
    GpsDeviceConfig config;
    qdx_hmi_GpsConfigFromDevice(qdx_hmi_DeviceConfig(), &config);
    const GpsSourceOps* source = qdx_gps_ChooseSource(&config);
    bool started = qdx_loc_HandSourceToDemoDrive(source) ||
                   qdx_gps_StartSource(source, qdx_hmi_Fix(), qdx_hmi_GpsStatusWord());
    qdx_hmi_System()->gpsStarted = started;
    return started;
}
