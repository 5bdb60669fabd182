// Stopping and starting the configured GPS source for the receiver pages. The source is the
// one the device configuration chooses, as at start-up, so a page that stops the input for
// a port search or a new receiver gets back the same kind of source, now on the port record
// as the page left it.
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "positioning/gps.h"
#include "screens/map/scr_gps.h"

void qdx_scr_StopGpsInput()
{
    qdx_gps_StopSource();
    qdx_hmi_System()->gpsStarted = false;
}

bool qdx_scr_StartGpsInput()
{
    GpsDeviceConfig config;
    qdx_hmi_GpsConfigFromDevice(qdx_hmi_DeviceConfig(), &config);
    bool started = qdx_gps_StartSource(qdx_gps_ChooseSource(&config), qdx_hmi_Fix(), qdx_hmi_GpsStatusWord());
    qdx_hmi_System()->gpsStarted = started;
    return started;
}
