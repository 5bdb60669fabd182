// The GPS input's module record and its set-up calls.
//
// The record holds all of the module's state: the parser, each worker with its scratch
// buffers, the running source. It is made in a block of the engine context. The worker
// threads are handed the record when they start and bind it for everything they run, so a
// worker never looks for it through the context; the application's calls reach it through
// the context (qdx_gps_Module is the one accessor). Taking the record down stops and joins
// every worker first; a worker that would not end keeps the record standing.
#include "positioning/gps_internal.h"

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "platform/plat_thread.h"

#include <cstring>
#include <new>

namespace {

// The record the calling worker thread was started with (null on other threads): a binding
// of the thread, not module state.
thread_local GpsModule* t_workerModule = nullptr;

}  // namespace

GpsModule* qdx_gps_Module()
{
    if (t_workerModule) return t_workerModule;
    NaviContext* ctx = qdx_md_GetNaviContext();
    return ctx ? ctx->gps : nullptr;
}

size_t qdx_gps_ModuleSize() { return sizeof(GpsModule); }

GpsModule* qdx_gps_CreateModule(void* block, size_t bytes)
{
    if (!block || bytes < sizeof(GpsModule)) return nullptr;
    GpsModule* m = new (block) GpsModule();
    qdx_gps_InitNmeaState(&m->nmea);
    return m;
}

bool qdx_gps_DestroyModule(GpsModule* m)
{
    if (!m) return true;
    // The stops below reach the record through the accessor: they must find this one even
    // when the context no longer points at it.
    GpsModule* outer = t_workerModule;
    t_workerModule = m;
    qdx_loc_EndDemoDriveThread();
    if (m->scan.scanThread) qdx_gps_StopPortScan();
    if (m->activeSource) qdx_gps_StopSource();
    if (m->reader.thread) qdx_gps_StopSerialReader();
    if (m->receiver.thread) qdx_gps_StopReceiverThread();
    t_workerModule = outer;
    int32_t left = m->workersRunning.load();
    if (left != 0) {
        qdx_plat_DebugPrint("GPS input: %d worker(s) still running; the module record is kept for them", (int)left);
        return false;
    }
    if (m->scan.done) qdx_plat_EventDestroy(m->scan.done);
    if (m->scan.probeLock) qdx_plat_EventDestroy(m->scan.probeLock);
    m->~GpsModule();
    return true;
}

void qdx_gps_BindWorker(GpsModule* m) { t_workerModule = m; }

void qdx_gps_EndWorker(GpsModule* m)
{
    t_workerModule = nullptr;
    m->workersRunning.fetch_sub(1);
}

QdxThread* qdx_gps_CreateWorker(uint32_t (*proc)(void*), GpsModule* m, void* arg)
{
    m->workersRunning.fetch_add(1);  // counted before it runs, so a take-down never misses it
    QdxThread* t = qdx_plat_ThreadCreate(proc, arg);
    if (!t) m->workersRunning.fetch_sub(1);
    return t;
}

void qdx_gps_SetHostServices(const GpsHostServices* services)
{
    if (services)
        qdx_gps_Module()->host = *services;
    else
        qdx_gps_Module()->host = GpsHostServices{};
}

void qdx_gps_SetPortPageServices(void (*selectCurrent)(const char*, int32_t), void (*setStatus)(const uint16_t*),
                                 void (*confirm)())
{
    GpsHostServices& host = qdx_gps_Module()->host;
    host.portPageSelectCurrent = selectCurrent;
    host.portPageSetStatus = setStatus;
    host.portPageConfirm = confirm;
}

void qdx_gps_SetDeviceConfig(const GpsDeviceConfig* config)
{
    qdx_gps_Module()->config = config ? *config : GpsDeviceConfig{};
    if (qdx_gps_Module()->config.voidFixLimit > 30) qdx_gps_Module()->config.voidFixLimit = 30;
}

void qdx_gps_SetChunkBuffer(uint8_t* buffer, uint16_t size)
{
    GpsModule* m = qdx_gps_Module();
    if (!m) return;  // a later shut-down after the take-down: no reader reads it any more
    m->chunkBuffer = buffer;
    m->chunkSize = buffer ? size : 0;
}

void qdx_gps_BindPortRecord(GpsPortRecord* record) { qdx_gps_Module()->portRecord = record; }

GpsPortRecord* qdx_gps_GetPortRecord()
{
    return qdx_gps_Module()->portRecord ? qdx_gps_Module()->portRecord : &qdx_gps_Module()->defaultPortRecord;
}

void qdx_gps_CallSendFixToUi()
{
    if (qdx_gps_Module()->host.sendFixToUi) qdx_gps_Module()->host.sendFixToUi();
}

bool qdx_gps_IsStopAskedOfCaller()
{
    // Any thread's send asks this; without a record no thread is a GPS worker.
    GpsModule* m = qdx_gps_Module();
    if (!m) return false;
    uint32_t me = qdx_plat_CurrentThreadId();
    if (m->reader.threadId.load() == me) return m->reader.stop.load() != 0;
    if (m->receiver.threadId.load() == me) return m->receiver.stop.load() != 0;
    if (m->scan.scanThreadId.load() == me) return m->scan.stop.load() != 0;
    if (m->demo.threadId.load() == me) return m->demo.stop.load() != 0;
    return false;
}

void qdx_gps_CallNotifyMainWindow()
{
    if (qdx_gps_Module()->host.notifyMainWindow) qdx_gps_Module()->host.notifyMainWindow();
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
