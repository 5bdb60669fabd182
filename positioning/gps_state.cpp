// The GPS input's one module record and its set-up calls.
//
// The record is static because the program has exactly one receiver and the parser is
// called from a reader thread that has no engine context to pass along; the application
// reaches it only through these calls.
#include "positioning/gps_internal.h"

#include <cstring>

static GpsModule g_gps;

static bool InitModule()
{
    qdx_gps_InitNmeaState(&g_gps.nmea);
    return true;
}
static const bool g_gpsReady = InitModule();

GpsModule* qdx_gps_Module()
{
    (void)g_gpsReady;
    return &g_gps;
}

void qdx_gps_SetHostServices(const GpsHostServices* services)
{
    if (services)
        g_gps.host = *services;
    else
        g_gps.host = GpsHostServices{};
}

void qdx_gps_SetDeviceConfig(const GpsDeviceConfig* config)
{
    g_gps.config = config ? *config : GpsDeviceConfig{};
    if (g_gps.config.voidFixLimit > 30) g_gps.config.voidFixLimit = 30;
}

void qdx_gps_SetChunkBuffer(uint8_t* buffer, uint16_t size)
{
    g_gps.chunkBuffer = buffer;
    g_gps.chunkSize = buffer ? size : 0;
}

void qdx_gps_BindPortRecord(GpsPortRecord* record) { g_gps.portRecord = record; }

GpsPortRecord* qdx_gps_GetPortRecord()
{
    return g_gps.portRecord ? g_gps.portRecord : &g_gps.defaultPortRecord;
}

void qdx_gps_CallSendFixToUi()
{
    if (g_gps.host.sendFixToUi) g_gps.host.sendFixToUi();
}

void qdx_gps_CallNotifyMainWindow()
{
    if (g_gps.host.notifyMainWindow) g_gps.host.notifyMainWindow();
}
