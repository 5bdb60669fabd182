// The one HmiState record of the process.
#include "core/hmi_state.h"

#include "core/hmi_devconfig.h"

namespace {
// The application's one record (the engine context lives inside it).
constinit HmiState g_state{};
}  // namespace

HmiState* qdx_hmi_State() { return &g_state; }

DeviceConfig* qdx_hmi_DeviceConfig()
{
    // Built-in defaults until start-up reads the device's container into it.
    if (!g_state.configReady) {
        qdx_hmi_InitDeviceConfig(&g_state.config);
        g_state.configReady = true;
        g_state.deviceConfig = &g_state.config;
    }
    return &g_state.config;
}
