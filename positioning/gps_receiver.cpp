// The receiver thread: reads NMEA text in blocks of up to 512 bytes from its source (the
// Bluetooth receiver or a replay file, through the source's table) and hands the blocks to
// the stream feed. Also the read of either handle and the "GPP1:" control calls.
//
// A source that cannot be opened is tried again every 800 ms, each time reported as "no
// data"; the Bluetooth source (gps_source_receiver.cpp) never opens on this platform, so the
// thread reports that until it is stopped.
//
// Stopping is cooperative: the pauses (300 ms between reads, 500 ms before the first
// receive, 800 ms after a failed opening) are taken in short steps that look at the flag.
#include "positioning/gps_internal.h"

#include "platform/plat_file.h"
#include "platform/plat_serial.h"
#include "platform/plat_thread.h"

#include <cstring>

namespace {

constexpr uint32_t STOP_WAIT_MS = 3500;

GpsReceiverState& Receiver() { return qdx_gps_Module()->receiver; }

void Notify()
{
    GpsModule* m = qdx_gps_Module();
    if (m->host.notifyMainWindow)
        m->host.notifyMainWindow();
    else
        qdx_gps_CallSendFixToUi();
}

uint32_t qdx_gps_ReceiverThread(void* arg)
{
    GpsModule* m = static_cast<GpsModule*>(arg);
    qdx_gps_BindWorker(m);
    const GpsSourceOps* ops = m->receiver.ops;
    GpsReceiverState* r = &m->receiver;
    r->threadId = qdx_plat_CurrentThreadId();
    qdx_gps_WriteStatus(GPS_STATUS_NO_DATA, 0);
    Notify();
    for (;;) {
        GpsSource src{};
        int opened = ops->open(&src);
        if (opened == GPS_OPEN_ENDED) break;
        if (opened != GPS_OPEN_OK) {
            if (r->stop.load()) break;
            qdx_gps_WriteStatus(GPS_STATUS_NO_DATA, 0);
            Notify();
            qdx_gps_PauseUnlessStopped(800, &r->stop);
            if (r->stop.load()) break;
            continue;
        }
        r->source = src;
        while (!r->stop.load()) {
            int32_t n = ops->read(&r->source, r->block, GPS_RECEIVER_BLOCK_SIZE + 1);
            if (n < 0) {
                qdx_gps_FeedNmea("", 0);
                break;
            }
            if (n > 0) {
                r->block[n] = '\0';
                qdx_gps_FeedNmea(r->block, n);
            }
            qdx_gps_PauseUnlessStopped(300, &r->stop);
        }
        ops->close(&r->source);
        r->source = GpsSource{};
        if (r->stop.load()) break;
    }
    qdx_gps_EndWorker(m);
    return 0;
}

}  // namespace

bool qdx_gps_StartReceiverWorker(const GpsSourceOps* ops, GpsFix* fix, int16_t* status)
{
    qdx_gps_StopReceiverThread();
    qdx_gps_PrepareExternalSource(fix, status);
    qdx_gps_ResetStreamFeed();
    GpsReceiverState* r = &Receiver();
    r->stop = 0;
    r->threadId = 0;
    r->ops = ops;
    QdxThread* t = qdx_gps_CreateWorker(qdx_gps_ReceiverThread, qdx_gps_Module(), qdx_gps_Module());
    qdx_plat_EnterCriticalSection(&r->guard);
    r->thread = t;
    qdx_plat_LeaveCriticalSection(&r->guard);
    return t != nullptr;
}

bool qdx_gps_StartReceiverThread(GpsFix* fix, int16_t* status, bool replay)
{
    return qdx_gps_StartReceiverWorker(replay ? &GPS_SOURCE_STREAM : &GPS_SOURCE_RECEIVER, fix, status);
}

const std::atomic<int16_t>* qdx_gps_ReceiverStopFlag() { return &Receiver().stop; }

void qdx_gps_StopReceiverThread()
{
    GpsReceiverState* r = &Receiver();
    r->stop = 1;
    QdxThread* t = nullptr;
    qdx_plat_EnterCriticalSection(&r->guard);
    if (r->threadId.load() != qdx_plat_CurrentThreadId()) {  // not from its own notification
        t = r->thread;
        r->thread = nullptr;
    }
    qdx_plat_LeaveCriticalSection(&r->guard);
    if (!t) return;
    if (qdx_plat_ThreadJoin(t, STOP_WAIT_MS, nullptr) != QDX_WAIT_OBJECT_0)
        qdx_plat_DebugPrint("GPS receiver did not end within %u ms; left to finish on its own", STOP_WAIT_MS);
    qdx_plat_ThreadClose(t);
}

bool qdx_gps_IsReceiverThreadRunning()
{
    GpsReceiverState* r = &Receiver();
    qdx_plat_EnterCriticalSection(&r->guard);
    bool running = r->thread && qdx_plat_ThreadIsRunning(r->thread);
    qdx_plat_LeaveCriticalSection(&r->guard);
    return running;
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
    int32_t n = qdx_gps_ReceiveBtSocket(buffer, capacity);
    if (n <= 0) return 0;
    *count = n;
    return 1;
}

int32_t qdx_gps_ReadReceiverBlock(GpsSource* src, char* buffer, int32_t capacity)
{
    // One byte of the buffer is kept for the zero that ends the block.
    int32_t n = 0;
    if (!buffer || capacity < 2 || !qdx_gps_ReadSource(src, buffer, capacity - 1, &n)) return -1;
    buffer[n] = '\0';
    return n;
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
