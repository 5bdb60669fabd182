// The GPS input's one module record and its set-up calls.
//
// The record holds all of the module's state: the parser, each worker with its scratch
// buffers, the running source. It lives for the process and not in a block of the engine
// context: the program has exactly one receiver, the parser is called from worker threads
// that have no engine context to pass along, and the workers stop at shut-down after the
// engine context's blocks are released. Its guards and flags are constructed objects, so
// it cannot live in a zeroed block either. The application reaches it only through the
// module's calls; qdx_gps_Module is the one accessor.
#include "positioning/gps_internal.h"

#include "base/qdx_bytes.h"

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

bool qdx_gps_IsStopAskedOfCaller()
{
    uint32_t me = qdx_plat_CurrentThreadId();
    if (g_gps.reader.threadId.load() == me) return g_gps.reader.stop.load() != 0;
    if (g_gps.receiver.threadId.load() == me) return g_gps.receiver.stop.load() != 0;
    if (g_gps.scan.scanThreadId.load() == me) return g_gps.scan.stop.load() != 0;
    if (g_gps.demo.threadId.load() == me) return g_gps.demo.stop.load() != 0;
    return false;
}

void qdx_gps_CallNotifyMainWindow()
{
    if (g_gps.host.notifyMainWindow) g_gps.host.notifyMainWindow();
}

// A zero-ended text field of the port record into out (which holds `bytes`); the field's
// last byte is never read as text, so an unterminated field still ends.
static void CopyRecordText(const GpsPortRecord* record, uint32_t offset, uint32_t bytes, char* out)
{
    size_t n = 0;
    if (record)
        while (n < bytes - 1 && record->bytes[offset + n]) {
            out[n] = (char)record->bytes[offset + n];
            ++n;
        }
    out[n] = '\0';
}

void qdx_gps_GetPortName(const GpsPortRecord* record, char* out)
{
    CopyRecordText(record, GPS_PORT_NAME_OFFSET, GPS_PORT_NAME_BYTES, out);
}

int32_t qdx_gps_GetPortBaud(const GpsPortRecord* record)
{
    return record ? qdx_core_GetLeS32(record->bytes + GPS_PORT_BAUD_OFFSET) : 0;
}

void qdx_gps_SetPort(GpsPortRecord* record, const char* name, int32_t baudRate)
{
    if (!record) return;
    uint8_t* p = record->bytes + GPS_PORT_NAME_OFFSET;
    std::memset(p, 0, GPS_PORT_NAME_BYTES);
    for (size_t n = 0; name && n < GPS_PORT_NAME_BYTES - 1 && name[n]; ++n) p[n] = (uint8_t)name[n];
    qdx_core_PutLeS32(record->bytes + GPS_PORT_BAUD_OFFSET, baudRate);
}

void qdx_gps_GetReplayPath(const GpsPortRecord* record, char* out)
{
    CopyRecordText(record, GPS_PORT_REPLAY_OFFSET, GPS_PORT_REPLAY_BYTES, out);
}

uint64_t qdx_gps_GetBtAddress(const GpsPortRecord* record)
{
    return record ? qdx_core_GetLeU64(record->bytes + GPS_PORT_BT_ADDRESS_OFFSET) : 0;
}
