// The one HmiState record of the process.
#include "core/hmi_state.h"

#include "core/hmi_devconfig.h"

namespace {
HmiState g_state{};
DeviceConfig g_config;
bool g_configReady = false;
}  // namespace

HmiState* qdx_hmi_State() { return &g_state; }

DeviceConfig* qdx_hmi_DeviceConfig()
{
    // Built-in defaults until start-up reads the device's container into it.
    if (!g_configReady) {
        qdx_hmi_InitDeviceConfig(&g_config);
        g_configReady = true;
        g_state.deviceConfig = &g_config;
    }
    return &g_config;
}
