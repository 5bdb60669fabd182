// The serial port source: the receiver's port of the port record at its baud rate, read by
// the serial reader in the configured read mode. Also the built-in driver, whose NMEA type
// read mode 2 sets when the port opens.
//
// An empty port name means "COM2:" and a rate of 0 means 4800, so a port record never
// written still names a port. After each opening, successful or not, the source pauses
// 100 ms before the reader goes on: some receivers drop what arrives right after the open.
#include "positioning/gps_internal.h"

#include "platform/plat_serial.h"
#include "platform/plat_thread.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t WRITE_WAIT_MS = 600;

GpsReaderState& Reader() { return qdx_gps_Module()->reader; }

bool Start(const GpsSourceOps* self, GpsFix* fix, int16_t* status) { return qdx_gps_StartSerialWorker(self, fix, status); }

int Open(GpsSource* out)
{
    bool opened = qdx_gps_OpenSerialPort(out);
    qdx_gps_PauseUnlessStopped(100, qdx_gps_SerialStopFlag());
    return opened ? GPS_OPEN_OK : GPS_OPEN_FAILED;
}

}  // namespace

const GpsSourceOps GPS_SOURCE_SERIAL = {
    .start = Start,
    .stop = qdx_gps_StopSerialReader,
    .open = Open,
    .read = qdx_gps_ReadInReadMode,
    .close = qdx_gps_CloseSource,
    .name = "serial",
};

bool qdx_gps_OpenSerialPort(GpsSource* out)
{
    *out = GpsSource{};
    GpsModule* m = qdx_gps_Module();
    const GpsPortRecord* rec = qdx_gps_GetPortRecord();
    char name[GPS_PORT_NAME_BYTES];
    qdx_gps_GetPortName(rec, name);
    if (!name[0]) std::strcpy(name, "COM2:");
    int32_t baud = qdx_gps_GetPortBaud(rec);
    if (baud == 0) baud = 4800;

    QdxSerial* port = qdx_plat_SerialOpen(name);
    if (!port) return false;
    QdxSerialSettings settings{(uint32_t)baud, 8, 0, 1, false, false};
    if (qdx_plat_SerialConfigure(port, &settings) != 0) {
        qdx_plat_SerialClose(port);
        return false;
    }
    if (m->config.readMode % 10 == 2) {
        if (qdx_gps_OpenDriverPort()) {
            uint32_t type[GPS_NMEA_TYPE_WORDS] = {};
            if (qdx_gps_GetNmeaType(type)) {
                type[0] = type[2] = type[3] = type[5] = 1;
                qdx_gps_SetNmeaType(type);
            }
            qdx_gps_CloseDriverPort();
        }
    } else {
        qdx_plat_SerialSetEventMask(port, 0);
        qdx_plat_SerialPurge(port);
    }
    if (m->config.readMode >= 10 && m->config.readMode <= 19)
        qdx_plat_SerialWrite(port, GPS_SIRF_START_SENTENCE, (uint32_t)std::strlen(GPS_SIRF_START_SENTENCE), WRITE_WAIT_MS);
    out->port = port;
    return true;
}

// ---- built-in GPS driver

void qdx_gps_GetDriverPortName(char* out, size_t cap)
{
    uint32_t index = 7;
    uint32_t v = 0;
    int r = qdx_plat_RegGetDword("HKLM", "Drivers\\BuiltIn\\GPS", "Index", &v);
    if (r == QDX_REG_OK) {
        index = v;
        qdx_plat_DebugPrint("RegQueryValueEx OK ! %u", index);
    } else {
        qdx_plat_DebugPrint("RegQueryValueEx Failed ! set to default 7");
    }
    std::snprintf(out, cap, "COM%u:", index);
}

int qdx_gps_OpenDriverPort()
{
    qdx_plat_DebugPrint("Enter StartGpsApi...");
    char name[16];
    qdx_gps_GetDriverPortName(name, sizeof name);
    qdx_plat_DebugPrint("%s", name);
    if (Reader().driverPort) return 1;
    Reader().driverPort = qdx_plat_SerialOpen(name);
    if (!Reader().driverPort) {
        qdx_plat_DebugPrint("Unable to open COM7 to establish buffer.");
        return 0;
    }
    qdx_plat_DebugPrint("Createfile succeeded...");
    return 1;
}

int qdx_gps_CloseDriverPort()
{
    if (!Reader().driverPort) return 0;
    qdx_plat_SerialClose(Reader().driverPort);
    Reader().driverPort = nullptr;
    return 1;
}

// The NMEA type belongs to the built-in driver's device control, which this platform does
// not have: the calls fail as they do on a device whose driver refuses them.
int qdx_gps_GetNmeaType(uint32_t* record)
{
    if (!Reader().driverPort || !record) return 0;
    qdx_plat_DebugPrint("Get NMEA Type failed!");
    return 0;
}

int qdx_gps_SetNmeaType(const uint32_t* record)
{
    if (!Reader().driverPort || !record) return 0;
    return 0;
}
