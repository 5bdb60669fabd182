// The automatic port scan: probes COM1: to COM9: at the usual rates until NMEA text
// arrives, reports its progress in the GPS port page's status line and applies the port it
// finds through the page's confirm action.
//
// The scan's thread only probes. The page, the settings file and the GPS source belong to
// the window's thread, so every status text and the result are left in the scan record as
// a report and handed over with the redraw command (2028), sent and waited for: the
// window's thread takes the report (qdx_gps_TakePortScanReport) and writes the status line,
// or chooses the found port, writes the result, redraws and confirms. A report of a scan
// that was stopped or replaced before the window took it is dropped unread.
//
// Order: all nine ports at 4800, then at 9600, then at 38400 (the rates receivers ship
// with), then for each port the other fifteen rates of the table, giving up a port at its
// first failed opening. A probe opens the port, lets a reader thread collect up to 1024
// bytes for at most 4000 ms and looks for "GPRMC", "PSRFTXT" or "GPGSV" once 200 bytes are
// there; a match at any offset counts, the very first byte included.
//
// Stopping: the scan and the probe look at stop flags between steps, a stop cancels the
// open probe port and wakes the probe's wait, and a hand-off waiting for the window gives
// up, so a stop from the user-interface thread ends everything within one short read. The
// confirm that takes a found port stops the scan while its thread still waits in that
// hand-off: the wait ends on the stop and the thread ends right after, so the join
// returns. Without a window the confirm runs on the scan thread itself, whose stop only
// sets the flags (a thread cannot wait for itself). The events live for the whole run, so
// a late stop never touches a destroyed one.
#include "positioning/gps_internal.h"

#include "platform/plat_serial.h"
#include "platform/plat_thread.h"

#include <cstdio>
#include <cstring>

const int32_t BAUD_RATE_TABLE[GPS_BAUD_RATE_COUNT] = {75,   110,  134,  150,   300,   600,   1200,  1800,   2400,
                                                      4800, 7200, 9600, 14400, 19200, 38400, 57600, 115200, 128000};

namespace {

constexpr int PROBE_MIN_BYTES = 200;
constexpr uint32_t PROBE_WAIT_MS = 4000;
constexpr uint32_t PROBE_READ_STEP_MS = 50;  // short reads so the reader sees its stop flag
constexpr uint32_t JOIN_WAIT_MS = 6000;
constexpr int PORT_COUNT = 9;

// Status texts of the message-text table.
const char16_t kScanning[] = u"正在扫描";
const char16_t kBaudIs[] = u"波特率为";
const char16_t kScanDone[] = u"扫描完成端口为";
const char16_t kScanFailed[] = u"扫描结束,没找到有效的GPS端口!";

GpsScanState& Scan() { return qdx_gps_Module()->scan; }

bool EnsureEvents()
{
    qdx_plat_EnterCriticalSection(&Scan().guard);
    if (!Scan().done) Scan().done = qdx_plat_EventCreate(true, false);
    if (!Scan().probeLock) Scan().probeLock = qdx_plat_EventCreate(false, true);
    bool ok = Scan().done && Scan().probeLock;
    qdx_plat_LeaveCriticalSection(&Scan().guard);
    return ok;
}

bool OnScanThread() { return Scan().scanThreadId.load() == qdx_plat_CurrentThreadId(); }

bool HasNmea(const uint8_t* buf, int32_t n)
{
    const char* text = reinterpret_cast<const char*>(buf);
    return qdx_gps_FindPattern("GPRMC", text, n, 0) >= 0 || qdx_gps_FindPattern("PSRFTXT", text, n, 0) >= 0 ||
           qdx_gps_FindPattern("GPGSV", text, n, 0) >= 0;
}

uint32_t ProbeReader(void* arg)
{
    GpsModule* m = static_cast<GpsModule*>(arg);
    qdx_gps_BindWorker(m);
    QdxSerial* port = m->scan.probePort;  // set before the reader starts, cleared after its join
    while (!Scan().probeStop.load()) {
        int32_t room = GPS_PROBE_BUFFER_SIZE - Scan().probeFill;
        if (room <= 0) break;  // 1024 bytes and nothing recognisable: not a receiver
        int32_t n = qdx_plat_SerialRead(port, Scan().probeBuffer + Scan().probeFill, (uint32_t)room, PROBE_READ_STEP_MS);
        if (n < 0) break;
        if (n == 0) continue;
        Scan().probeFill += n;
        if (Scan().probeFill >= PROBE_MIN_BYTES && HasNmea(Scan().probeBuffer, Scan().probeFill)) {
            Scan().found = 1;
            break;
        }
    }
    qdx_plat_EventSet(Scan().done);
    qdx_gps_EndWorker(m);
    return 0;
}

// ---- status texts and the reports that carry them

struct WideText {
    uint16_t* out;
    int n;
};

void Put(WideText* w, const char16_t* s)
{
    for (; *s && w->n < GPS_SCAN_STATUS_UNITS - 1; ++s) w->out[w->n++] = (uint16_t)*s;
    w->out[w->n] = 0;
}

void PutAscii(WideText* w, const char* s)
{
    for (; *s && w->n < GPS_SCAN_STATUS_UNITS - 1; ++s) w->out[w->n++] = (uint16_t)(unsigned char)*s;
    w->out[w->n] = 0;
}

// "%sCOM%d,%s%d" with an optional "..." behind.
void FormatStatus(uint16_t* out, const char16_t* lead, int port, int32_t rate, bool progress)
{
    WideText w{out, 0};
    char num[32];
    Put(&w, lead);
    std::snprintf(num, sizeof num, "COM%d,", port);
    PutAscii(&w, num);
    Put(&w, kBaudIs);
    std::snprintf(num, sizeof num, "%d%s", (int)rate, progress ? "..." : "");
    PutAscii(&w, num);
}

void HideBusy()
{
    GpsModule* m = qdx_gps_Module();
    if (m->host.hideBusy) m->host.hideBusy();
}

bool Stopping(uint32_t gen) { return Scan().stop.load() || Scan().generation.load() != gen; }

// The port page and everything a confirm touches belong to the window's thread: this thread
// leaves its report in the scan record and sends the redraw command, which takes the report
// there (qdx_gps_TakePortScanReport) and returns when it was handled; a stop ends the wait.
// Without a window to send to, the report is taken here.
void HandOff(uint32_t gen, GpsScanReportKind kind, const uint16_t* text, int port, int32_t rate)
{
    qdx_plat_EnterCriticalSection(&Scan().guard);
    // A thread still running after its scan was stopped or replaced reports nothing.
    const bool stale = Stopping(gen);
    if (!stale) {
        GpsScanState& s = Scan();
        s.reportWaiting = true;
        s.reportGeneration = gen;
        s.reportKind = kind;
        s.reportPort = port;
        s.reportRate = rate;
        std::memcpy(s.status, text, sizeof s.status);
    }
    qdx_plat_LeaveCriticalSection(&Scan().guard);
    if (stale) return;
    GpsModule* m = qdx_gps_Module();
    if (m->host.sendWorkerCommand)
        m->host.sendWorkerCommand(GPS_WORKER_REDRAW, nullptr);
    else
        qdx_gps_TakePortScanReport(nullptr);
}

int ProbeWithProgress(uint32_t gen, int port, int32_t rate)
{
    uint16_t text[GPS_SCAN_STATUS_UNITS];
    FormatStatus(text, kScanning, port, rate, true);
    HandOff(gen, GPS_SCAN_PROGRESS, text, port, rate);
    char name[16];
    std::snprintf(name, sizeof name, "COM%d:", port);
    return qdx_gps_ProbePort(name, rate);
}

void ReportFound(uint32_t gen, int port, int32_t rate)
{
    uint16_t text[GPS_SCAN_STATUS_UNITS];
    FormatStatus(text, kScanDone, port, rate, false);
    HandOff(gen, GPS_SCAN_FOUND, text, port, rate);
}

// What a scan thread is started with: the record and the generation it belongs to.
struct ScanStart {
    GpsModule* module;
    uint32_t generation;
};

uint32_t ScanThreadBody(GpsModule* m, uint32_t gen)
{
    if (Stopping(gen)) return 0;
    Scan().scanThreadId = qdx_plat_CurrentThreadId();
    if (m->host.showBusy) m->host.showBusy();
    static const int32_t firstRates[] = {4800, 9600, 38400};
    for (int32_t rate : firstRates)
        for (int port = 1; port <= PORT_COUNT; ++port) {
            if (Stopping(gen)) return 0;
            if (ProbeWithProgress(gen, port, rate) == GPS_PROBE_FOUND && !Stopping(gen)) {
                ReportFound(gen, port, rate);
                return 0;
            }
        }
    for (int port = 1; port <= PORT_COUNT; ++port)
        for (int32_t rate : BAUD_RATE_TABLE) {
            if (rate == 4800 || rate == 9600 || rate == 38400) continue;
            if (Stopping(gen)) return 0;
            int r = ProbeWithProgress(gen, port, rate);
            if (r == GPS_PROBE_FOUND && !Stopping(gen)) {
                ReportFound(gen, port, rate);
                return 0;
            }
            if (r == GPS_PROBE_NO_PORT) break;
        }
    if (Stopping(gen)) return 0;
    uint16_t text[GPS_SCAN_STATUS_UNITS];
    WideText w{text, 0};
    Put(&w, kScanFailed);
    HandOff(gen, GPS_SCAN_NOTHING_FOUND, text, 0, 0);
    return 0;
}

}  // namespace

uint32_t qdx_gps_PortScanThread(void* arg)
{
    ScanStart start = *static_cast<ScanStart*>(arg);
    delete static_cast<ScanStart*>(arg);
    qdx_gps_BindWorker(start.module);
    uint32_t rc = ScanThreadBody(start.module, start.generation);
    qdx_gps_EndWorker(start.module);
    return rc;
}

int qdx_gps_ProbePort(const char* portName, int32_t baudRate)
{
    if (!EnsureEvents()) return GPS_PROBE_NO_PORT;
    qdx_plat_EventWait(Scan().probeLock, QDX_INFINITE);
    Scan().found = 0;
    QdxSerial* port = qdx_plat_SerialOpen(portName);
    QdxSerialSettings settings{(uint32_t)baudRate, 8, 0, 1, true, true};
    if (port && qdx_plat_SerialConfigure(port, &settings) != 0) {
        qdx_plat_SerialClose(port);
        port = nullptr;
    }
    if (!port) {
        qdx_plat_EventSet(Scan().probeLock);
        return GPS_PROBE_NO_PORT;
    }
    qdx_plat_SerialSetEventMask(port, QDX_SERIAL_EV_RXCHAR);
    qdx_plat_SerialPurge(port);
    std::memset(Scan().probeBuffer, 0, sizeof Scan().probeBuffer);
    Scan().probeFill = 0;
    Scan().probeStop = 0;
    qdx_plat_EventReset(Scan().done);
    qdx_plat_EnterCriticalSection(&Scan().guard);
    Scan().probePort = port;
    // A stop of the scan that came while the port was being opened ends this probe at once.
    bool stopping = OnScanThread() && Scan().stop.load();
    qdx_plat_LeaveCriticalSection(&Scan().guard);

    GpsModule* m = qdx_gps_Module();
    Scan().probeThread = stopping ? nullptr : qdx_gps_CreateWorker(ProbeReader, m, m);
    if (!Scan().probeThread) qdx_plat_EventSet(Scan().done);
    qdx_plat_SerialSetDtr(port, true);
    qdx_plat_EventWait(Scan().done, PROBE_WAIT_MS);
    qdx_plat_EventReset(Scan().done);

    // End the probe reader: its reads fail at once, then it can be joined and the port closed.
    Scan().probeStop = 1;
    qdx_plat_SerialCancel(port);
    if (Scan().probeThread) {
        qdx_plat_ThreadJoin(Scan().probeThread, QDX_INFINITE, nullptr);
        qdx_plat_ThreadClose(Scan().probeThread);
        Scan().probeThread = nullptr;
    }
    qdx_plat_EnterCriticalSection(&Scan().guard);
    Scan().probePort = nullptr;
    qdx_plat_LeaveCriticalSection(&Scan().guard);
    qdx_plat_SerialClose(port);
    int result = Scan().found.load() ? GPS_PROBE_FOUND : GPS_PROBE_NO_NMEA;
    qdx_plat_EventSet(Scan().probeLock);
    return result;
}

int qdx_gps_StartPortScan()
{
    qdx_gps_StopPortScan();
    if (!EnsureEvents()) return 0;
    Scan().stop = 0;
    Scan().scanThreadId = 0;
    uint32_t gen = Scan().generation.fetch_add(1) + 1;
    GpsModule* m = qdx_gps_Module();
    ScanStart* start = new ScanStart{m, gen};
    QdxThread* t = qdx_gps_CreateWorker(qdx_gps_PortScanThread, m, start);
    if (!t) delete start;
    qdx_plat_EnterCriticalSection(&Scan().guard);
    Scan().scanThread = t;
    qdx_plat_LeaveCriticalSection(&Scan().guard);
    return t ? 1 : 0;
}

void qdx_gps_StopPortScan()
{
    Scan().stop = 1;
    Scan().probeStop = 1;
    qdx_plat_EnterCriticalSection(&Scan().guard);
    Scan().reportWaiting = false;  // a report not yet taken is dropped with its scan
    if (Scan().probePort) qdx_plat_SerialCancel(Scan().probePort);
    if (Scan().done) qdx_plat_EventSet(Scan().done);  // the probe's wait ends now
    QdxThread* t = nullptr;
    if (!OnScanThread()) {
        t = Scan().scanThread;
        Scan().scanThread = nullptr;
    }
    qdx_plat_LeaveCriticalSection(&Scan().guard);
    if (t) {
        if (qdx_plat_ThreadJoin(t, JOIN_WAIT_MS, nullptr) != QDX_WAIT_OBJECT_0)
            qdx_plat_DebugPrint("GPS port scan did not end within %u ms; left to finish on its own", JOIN_WAIT_MS);
        qdx_plat_ThreadClose(t);
    }
    HideBusy();
}

bool qdx_gps_IsPortScanRunning()
{
    qdx_plat_EnterCriticalSection(&Scan().guard);
    bool running = Scan().scanThread && qdx_plat_ThreadIsRunning(Scan().scanThread);
    qdx_plat_LeaveCriticalSection(&Scan().guard);
    return running;
}

void qdx_gps_TakePortScanReport(void (*redraw)())
{
    GpsModule* m = qdx_gps_Module();
    if (!m) {  // after the take-down: only the redraw
        if (redraw) redraw();
        return;
    }
    GpsScanState& s = m->scan;
    bool live = false;
    int kind = GPS_SCAN_PROGRESS, port = 0;
    int32_t rate = 0;
    uint16_t text[GPS_SCAN_STATUS_UNITS];
    qdx_plat_EnterCriticalSection(&s.guard);
    // Only the report of the scan that runs now counts: one stopped or replaced meanwhile
    // (back, confirm, a new search, an outside destination, shut-down) has lost its say.
    live = s.reportWaiting && s.reportGeneration == s.generation.load() && !s.stop.load();
    if (live) {
        kind = s.reportKind;
        port = s.reportPort;
        rate = s.reportRate;
        std::memcpy(text, s.status, sizeof text);
    }
    s.reportWaiting = false;
    qdx_plat_LeaveCriticalSection(&s.guard);
    if (!live) {
        if (redraw) redraw();
        return;
    }
    const GpsHostServices& host = m->host;
    char name[16];
    std::snprintf(name, sizeof name, "COM%d:", port);
    if (kind == GPS_SCAN_FOUND && host.portPageSelectCurrent) host.portPageSelectCurrent(name, rate);
    if (host.portPageSetStatus) host.portPageSetStatus(text);
    if (redraw) redraw();
    if (kind == GPS_SCAN_FOUND) {
        if (host.portPageConfirm) {
            host.portPageConfirm();  // saves, restarts the GPS source and ends the scan
        } else {
            // Without a port page the result still reaches the port record.
            qdx_gps_SetPort(qdx_gps_GetPortRecord(), name, rate);
            HideBusy();
        }
    } else if (kind == GPS_SCAN_NOTHING_FOUND) {
        HideBusy();
    }
}

bool qdx_gps_PortScanReportWaiting()
{
    qdx_plat_EnterCriticalSection(&Scan().guard);
    bool waiting = Scan().reportWaiting;
    qdx_plat_LeaveCriticalSection(&Scan().guard);
    return waiting;
}
