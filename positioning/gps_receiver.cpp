// The receiver thread: reads NMEA text in blocks of up to 512 bytes from a Bluetooth serial
// connection to a chosen receiver, or from a replay file, and hands the blocks to the stream
// feed. Also the table of discovered Bluetooth devices and the "GPP1:" control calls.
//
// The program's socket layer is inert (every call answers 0 and does nothing), as it is on
// the units this program runs on: a connection is made but never delivers data, so the
// thread reports "no data" every 800 ms until it is stopped, and discovery finds no device.
// The calls below keep the parameters and the order of a real connection (RFCOMM, channel
// 1) so that a working socket layer only has to replace the inert calls. A replay file is
// read for real.
//
// Stopping is cooperative: the pauses (300 ms between reads, 500 ms before the first
// receive, 800 ms after a failed opening) are taken in short steps that look at the flag.
#include "positioning/gps_internal.h"

#include "base/qdx_bytes.h"
#include "platform/plat_file.h"
#include "platform/plat_serial.h"
#include "platform/plat_thread.h"

#include <cstring>

namespace {

constexpr int BLOCK_SIZE = 512;
constexpr int MAX_BT_DEVICES = 5;
constexpr uint32_t STOP_WAIT_MS = 3500;
constexpr int AF_BTH = 32;  // Bluetooth address family of the socket layer
constexpr int BTHPROTO_RFCOMM = 3;
constexpr int RFCOMM_CHANNEL = 1;
constexpr int SOCKET_VERSION = 0x0202;  // 2.2

struct BtDeviceEntry {
    uint16_t name[100];
    uint64_t address;
};

struct GpsReceiverState {
    QdxThread* thread;
    QdxCriticalSection guard;  // the thread handle against a stop from another thread
    std::atomic<uint32_t> threadId;
    std::atomic<int16_t> stop;
    int16_t replay;
    bool socketOpen;
    GpsSource source;
    char block[BLOCK_SIZE + 1];
    BtDeviceEntry devices[MAX_BT_DEVICES];
    int32_t deviceCount;
};

GpsReceiverState g_rx;

const char16_t kUnknownDevice[] = u"Unknow Device";
uint16_t g_unknownName[sizeof kUnknownDevice / sizeof kUnknownDevice[0]];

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

void Notify()
{
    GpsModule* m = qdx_gps_Module();
    if (m->host.notifyMainWindow)
        m->host.notifyMainWindow();
    else
        qdx_gps_CallSendFixToUi();
}

uint32_t ReceiverThread(void*)
{
    GpsReceiverState* r = &g_rx;
    GpsModule* m = qdx_gps_Module();
    r->threadId = qdx_plat_CurrentThreadId();
    *m->nmea.status = GPS_STATUS_NO_DATA;
    m->nmea.fix->flags = 0;
    Notify();
    for (;;) {
        GpsSource src{};
        bool opened = r->replay ? qdx_gps_OpenReplayFile(&src) : qdx_gps_OpenBtSocket(&src);
        if (!opened) {
            if (r->stop.load()) break;
            *m->nmea.status = GPS_STATUS_NO_DATA;
            m->nmea.fix->flags = 0;
            Notify();
            qdx_gps_PauseUnlessStopped(800, &r->stop);
            if (r->stop.load()) break;
            continue;
        }
        r->source = src;
        while (!r->stop.load()) {
            int32_t n = 0;
            if (!qdx_gps_ReadSource(&r->source, r->block, BLOCK_SIZE, &n)) {
                qdx_gps_FeedNmea("", 0);
                break;
            }
            if (n > 0) {
                r->block[n] = '\0';
                qdx_gps_FeedNmea(r->block, n);
            }
            qdx_gps_PauseUnlessStopped(300, &r->stop);
        }
        if (r->source.file)
            qdx_gps_CloseSource(&r->source);
        else
            qdx_gps_CloseBtSocket();
        r->source = GpsSource{};
        if (r->stop.load()) break;
    }
    return 0;
}

}  // namespace

bool qdx_gps_StartReceiverThread(GpsFix* fix, int16_t* status, bool replay)
{
    qdx_gps_StopReceiverThread();
    qdx_gps_PrepareExternalSource(fix, status);
    qdx_gps_ResetStreamFeed();
    g_rx.stop = 0;
    g_rx.threadId = 0;
    g_rx.replay = replay ? 1 : 0;
    QdxThread* t = qdx_plat_ThreadCreate(ReceiverThread, nullptr);
    qdx_plat_EnterCriticalSection(&g_rx.guard);
    g_rx.thread = t;
    qdx_plat_LeaveCriticalSection(&g_rx.guard);
    return t != nullptr;
}

void qdx_gps_StopReceiverThread()
{
    g_rx.stop = 1;
    QdxThread* t = nullptr;
    qdx_plat_EnterCriticalSection(&g_rx.guard);
    if (g_rx.threadId.load() != qdx_plat_CurrentThreadId()) {  // not from its own notification
        t = g_rx.thread;
        g_rx.thread = nullptr;
    }
    qdx_plat_LeaveCriticalSection(&g_rx.guard);
    if (!t) return;
    if (qdx_plat_ThreadJoin(t, STOP_WAIT_MS, nullptr) != QDX_WAIT_OBJECT_0)
        qdx_plat_DebugPrint("GPS receiver did not end within %u ms; left to finish on its own", STOP_WAIT_MS);
    qdx_plat_ThreadClose(t);
}

bool qdx_gps_IsReceiverThreadRunning()
{
    qdx_plat_EnterCriticalSection(&g_rx.guard);
    bool running = g_rx.thread && qdx_plat_ThreadIsRunning(g_rx.thread);
    qdx_plat_LeaveCriticalSection(&g_rx.guard);
    return running;
}

bool qdx_gps_OpenReplayFile(GpsSource* out)
{
    *out = GpsSource{};
    char path[GPS_PORT_REPLAY_BYTES];
    qdx_gps_GetReplayPath(qdx_gps_GetPortRecord(), path);
    const char* name = path[0] ? path : "\\Storage Card\\ORVINTA\\GPSLOG.txt";
    out->file = qdx_plat_FileOpen(name, QDX_FILE_READ);
    return out->file != nullptr;
}

bool qdx_gps_OpenBtSocket(GpsSource* out)
{
    *out = GpsSource{};
    SocketStartup(SOCKET_VERSION);
    int sock = SocketCreate(AF_BTH, 1 /* stream */, BTHPROTO_RFCOMM);
    if (sock >= 0 && SocketConnect(sock, qdx_gps_GetBtAddress(qdx_gps_GetPortRecord()), RFCOMM_CHANNEL) == 0) {
        qdx_gps_PauseUnlessStopped(500, &g_rx.stop);
        char probe[BLOCK_SIZE];
        // Connected only when the receiver talks; these first bytes are not fed.
        if (SocketReceive(sock, probe, BLOCK_SIZE) > 0) {
            g_rx.socketOpen = true;
            return true;
        }
    }
    SocketClose(sock);
    SocketCleanup();
    return false;
}

void qdx_gps_CloseBtSocket()
{
    if (!g_rx.socketOpen) return;
    SocketClose(0);
    SocketCleanup();
    g_rx.socketOpen = false;
}

int qdx_gps_ReadSource(GpsSource* src, char* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (!src || !buffer || capacity <= 0) return 0;
    if (src->file) {
        int32_t n = qdx_plat_FileRead(src->file, buffer, (uint32_t)capacity);
        if (n < 0) return 0;
        *count = n;  // 0 at the end of the file: the read worked, nothing came
        return 1;
    }
    if (g_rx.socketOpen) {
        int n = SocketReceive(0, buffer, capacity);
        if (n <= 0) return 0;
        *count = n;
        return 1;
    }
    return 0;
}

int qdx_gps_DiscoverBtDevices()
{
    g_rx.deviceCount = 0;
    SocketStartup(SOCKET_VERSION);
    if (LookupBegin() == 0) {
        uint8_t result[4096];
        while (g_rx.deviceCount < MAX_BT_DEVICES) {
            std::memset(result, 0, sizeof result);
            if (LookupNext(result, sizeof result) != 0) break;
            // A result names a device when it carries a name; the inert layer fills nothing.
            if (result[0] == 0 && result[1] == 0) break;
            BtDeviceEntry* e = &g_rx.devices[g_rx.deviceCount++];
            for (int i = 0; i < 99; ++i) e->name[i] = qdx_core_GetLeU16(result + 2 * i);
            e->name[99] = 0;
            e->address = qdx_core_GetLeU64(result + 200);
        }
        LookupEnd();
    }
    SocketCleanup();
    return g_rx.deviceCount;
}

const uint16_t* qdx_gps_GetBtDeviceName(int n)
{
    if (n >= 0 && n < g_rx.deviceCount) return g_rx.devices[n].name;
    for (size_t i = 0; i < sizeof kUnknownDevice / sizeof kUnknownDevice[0]; ++i) g_unknownName[i] = (uint16_t)kUnknownDevice[i];
    return g_unknownName;
}

uint64_t qdx_gps_GetBtDeviceAddress(int n)
{
    return n >= 0 && n < g_rx.deviceCount ? g_rx.devices[n].address : 0;
}

// ---- the "GPP1:" device

namespace {

// The receiver device's control codes belong to its driver; this platform has no device
// control, so the device is opened and closed and the call reports that nothing was sent.
int SendGppControl(uint32_t code)
{
    QdxSerial* dev = qdx_plat_SerialOpen("GPP1:");
    if (!dev) return 0;
    qdx_plat_DebugPrint("GPP1: device control 0x%08X is not available here", code);
    qdx_plat_SerialClose(dev);
    return 0;
}

}  // namespace

int qdx_gps_WakeReceiverDevice() { return SendGppControl(0x0103006C); }

int qdx_gps_SendReceiverControl70() { return SendGppControl(0x01030070); }
