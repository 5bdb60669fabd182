// The Bluetooth receiver source: a stream socket (RFCOMM, channel 1) to the device address
// of the port record, read by the receiver thread in blocks; also the discovery of devices.
//
// The program's socket layer is inert (every call answers 0 and does nothing), as it is on
// the units this program runs on: a connection is made but never delivers data, so the
// source never opens and discovery finds no device. The calls keep the parameters and the
// order of a real connection so that a working socket layer only has to replace the inert
// calls. The receiver device is woken through "GPP1:" first when the configuration asks.
#include "positioning/gps_internal.h"

#include "base/qdx_bytes.h"

#include <cstring>

namespace {

constexpr int AF_BTH = 32;  // Bluetooth address family of the socket layer
constexpr int BTHPROTO_RFCOMM = 3;
constexpr int RFCOMM_CHANNEL = 1;
constexpr int SOCKET_VERSION = 0x0202;  // 2.2

const char16_t kUnknownDevice[] = u"Unknow Device";
static_assert(sizeof kUnknownDevice / sizeof kUnknownDevice[0] <= GPS_BT_NAME_UNITS);

GpsReceiverState& Receiver() { return qdx_gps_Module()->receiver; }

// ---- the inert socket layer (each call answers 0 and does nothing)

int SocketStartup(int) { return 0; }
int SocketCleanup() { return 0; }
int SocketCreate(int, int, int) { return 0; }
int SocketConnect(int, uint64_t, int) { return 0; }
int SocketReceive(int, char*, int) { return 0; }
int SocketClose(int) { return 0; }
int LookupBegin() { return 0; }
int LookupNext(uint8_t*, int) { return 0; }
int LookupEnd() { return 0; }

bool Start(const GpsSourceOps* self, GpsFix* fix, int16_t* status)
{
    if (qdx_gps_Module()->config.wakeReceiverDevice) qdx_gps_WakeReceiverDevice();
    return qdx_gps_StartReceiverWorker(self, fix, status);
}

void Stop()
{
    qdx_gps_StopReceiverThread();
    qdx_gps_CloseBtSocket();
}

int Open(GpsSource* out) { return qdx_gps_OpenBtSocket(out) ? GPS_OPEN_OK : GPS_OPEN_FAILED; }

void Close(GpsSource* src)
{
    qdx_gps_CloseBtSocket();
    *src = GpsSource{};
}

}  // namespace

const GpsSourceOps GPS_SOURCE_RECEIVER = {
    .start = Start,
    .stop = Stop,
    .open = Open,
    .read = qdx_gps_ReadReceiverBlock,
    .close = Close,
    .name = "receiver",
};

bool qdx_gps_OpenBtSocket(GpsSource* out)
{
    *out = GpsSource{};
    SocketStartup(SOCKET_VERSION);
    int sock = SocketCreate(AF_BTH, 1 /* stream */, BTHPROTO_RFCOMM);
    if (sock >= 0 && SocketConnect(sock, qdx_gps_GetBtAddress(qdx_gps_GetPortRecord()), RFCOMM_CHANNEL) == 0) {
        qdx_gps_PauseUnlessStopped(500, qdx_gps_ReceiverStopFlag());
                // Connected only when the receiver talks; these first bytes are not fed.
        if (SocketReceive(sock, Receiver().probe, GPS_RECEIVER_BLOCK_SIZE) > 0) {
            Receiver().socketOpen = true;
            return true;
        }
    }
    SocketClose(sock);
    SocketCleanup();
    return false;
}

void qdx_gps_CloseBtSocket()
{
    if (!Receiver().socketOpen) return;
    SocketClose(0);
    SocketCleanup();
    Receiver().socketOpen = false;
}

int qdx_gps_DiscoverBtDevices()
{
    Receiver().deviceCount = 0;
    SocketStartup(SOCKET_VERSION);
    if (LookupBegin() == 0) {
        uint8_t result[4096];
        while (Receiver().deviceCount < GPS_MAX_BT_DEVICES) {
            std::memset(result, 0, sizeof result);
            if (LookupNext(result, sizeof result) != 0) break;
            // A result names a device when it carries a name; the inert layer fills nothing.
            if (result[0] == 0 && result[1] == 0) break;
            BtDeviceEntry* e = &Receiver().devices[Receiver().deviceCount++];
            for (int i = 0; i < 99; ++i) e->name[i] = qdx_core_GetLeU16(result + 2 * i);
            e->name[99] = 0;
            e->address = qdx_core_GetLeU64(result + 200);
        }
        LookupEnd();
    }
    SocketCleanup();
    return Receiver().deviceCount;
}

const uint16_t* qdx_gps_GetBtDeviceName(int n)
{
    if (n >= 0 && n < Receiver().deviceCount) return Receiver().devices[n].name;
    for (size_t i = 0; i < sizeof kUnknownDevice / sizeof kUnknownDevice[0]; ++i) Receiver().unknownName[i] = (uint16_t)kUnknownDevice[i];
    return Receiver().unknownName;
}

uint64_t qdx_gps_GetBtDeviceAddress(int n)
{
    return n >= 0 && n < Receiver().deviceCount ? Receiver().devices[n].address : 0;
}

int32_t qdx_gps_ReceiveBtSocket(char* buffer, int32_t capacity)
{
    if (!Receiver().socketOpen) return -1;
    return SocketReceive(0, buffer, capacity);
}
