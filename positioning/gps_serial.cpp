// The serial reader: a worker thread that opens the receiver's port (or the emulation file
// "GPS_EMU.LOG"), reads NMEA text in the read mode of the device configuration, copies what
// it reads into the raw log when asked, and hands each line to the sentence parser.
//
// Read modes (units digit of GpsReadMode): 0 and 2 wait for received characters and read
// what is there until a line feed, 1 reads one line byte by byte, 3 reads chunks of the size
// the configuration gives (GpsReadMode / 100). Mode 2 also sets the built-in driver's NMEA
// type. After a failed read the reader pauses 3 s and reopens; a failed opening is retried
// every 5 s; the emulation file is played three times and then the reader ends by itself.
//
// Stopping is cooperative: the stop flag is set, the open port is cancelled (every pending
// and later read on it fails at once), and the thread is joined; each long pause of the
// reader is taken in short steps that look at the flag. The port and the files are closed
// only by the reader thread itself, so no handle is ever closed under a read.
#include "positioning/gps_internal.h"

#include "platform/plat_file.h"
#include "platform/plat_serial.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"

#include <cstdio>
#include <cstring>

const char GPS_SIRF_START_SENTENCE[] = "$PSRF104,0,0,0,96000,237759,922,12,4*2E\r\n";

namespace {

constexpr int DATA_SIZE = 1024;
constexpr int LINE_SIZE = 256;
constexpr int EMULATION_PLAYS = 3;
constexpr int EMPTY_READ_LIMIT = 100;
constexpr uint32_t FIRST_BYTE_WAIT_MS = 1000;  // read constant of the line and chunk modes
constexpr uint32_t WRITE_WAIT_MS = 600;
constexpr uint32_t JOIN_WAIT_MS = 5000;  // longer than a pending 3500 ms notification

struct GpsReaderState {
    QdxThread* thread;
    std::atomic<uint32_t> threadId;
    std::atomic<int16_t> stop;
    QdxCriticalSection guard;  // the thread and source handles against a stop from another thread
    GpsSource source;
    int32_t emulationOpens;  // never reset during the run
    char data[DATA_SIZE];
    char line[LINE_SIZE];
    QdxFile* rawLog;
    int16_t emptyLineReads;
    int16_t emptyChunkReads;
};

GpsReaderState g_reader;
QdxSerial* g_driverPort;

int ReadMode() { return qdx_gps_Module()->config.readMode % 10; }

int16_t* Status() { return qdx_gps_Module()->nmea.status; }

GpsFix* Fix() { return qdx_gps_Module()->nmea.fix; }

// Bytes from a port (waiting up to waitMs for the first) or a file: the count, 0 when
// nothing came (or the file is at its end), -1 on failure.
int32_t SourceRead(GpsSource* src, void* buf, uint32_t n, uint32_t waitMs)
{
    if (src->port) return qdx_plat_SerialRead(src->port, buf, n, waitMs);
    if (src->file) return qdx_plat_FileRead(src->file, buf, n);
    return -1;
}

void LogRaw(const void* bytes, size_t n)
{
    if (g_reader.rawLog && n) qdx_plat_FileWrite(g_reader.rawLog, bytes, (uint32_t)n);
}

void LogText(const char* text) { LogRaw(text, std::strlen(text)); }

// Hands one line to the parser without its line end.
void ParseLine(const char* line, int32_t length)
{
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    if (length > 0) qdx_gps_ParseNmeaSentence(line, length);
}

void SetSource(const GpsSource& src)
{
    qdx_plat_EnterCriticalSection(&g_reader.guard);
    g_reader.source = src;
    // A stop that came while the port was being opened must still end the reads on it.
    if (g_reader.stop.load() && src.port) qdx_plat_SerialCancel(src.port);
    qdx_plat_LeaveCriticalSection(&g_reader.guard);
}

void CloseReaderSource()
{
    qdx_plat_EnterCriticalSection(&g_reader.guard);
    GpsSource src = g_reader.source;
    g_reader.source = GpsSource{};
    qdx_plat_LeaveCriticalSection(&g_reader.guard);
    qdx_gps_CloseSource(&src);
}

uint32_t ReaderThread(void*)
{
    GpsReaderState* r = &g_reader;
    GpsModule* m = qdx_gps_Module();
    r->threadId = qdx_plat_CurrentThreadId();
    *Status() = GPS_STATUS_NO_FIX;
    bool reopen = true;
    if (m->config.rawLog == 1 && !r->rawLog) qdx_gps_OpenRawLog(nullptr, 0);

    while (!r->stop.load()) {
        if (reopen) {
            CloseReaderSource();
            GpsSource src{};
            bool opened;
            if (m->config.emulation == 1) {
                if (r->emulationOpens >= EMULATION_PLAYS) {
                    r->stop = 1;
                    break;
                }
                r->emulationOpens++;
                opened = qdx_gps_OpenEmulationFile(&src);
            } else {
                opened = qdx_gps_OpenSerialPort(&src);
                qdx_gps_PauseUnlessStopped(100, &r->stop);
            }
            if (!opened) {
                LogText("Com Open Failed\r\n");
                *Status() = GPS_STATUS_NO_DATA;
                qdx_gps_PauseUnlessStopped(5000, &r->stop);
                continue;
            }
            SetSource(src);
            reopen = false;
            *Status() = GPS_STATUS_NO_FIX;
            Fix()->flags = GPS_FIX_SOURCE_OPEN | GPS_FIX_NO_POSITION;
            LogText("Com Open Succeed\r\n");
        }

        int mode = ReadMode();
        int32_t n;
        if (mode == 1)
            n = qdx_gps_ReadLine(&r->source, r->data, DATA_SIZE);
        else if (mode == 3)
            n = qdx_gps_ReadChunk(&r->source, r->data, DATA_SIZE);
        else
            n = qdx_gps_ReadOnEvent(&r->source, r->data, DATA_SIZE);
        if (n <= 0) {
            qdx_gps_PauseUnlessStopped(3000, &r->stop);
            reopen = true;
            continue;
        }
        LogRaw(r->data, (size_t)n);
        if (mode == 1) {
            ParseLine(r->data, n);
            continue;
        }
        // A last fragment without a line feed is dropped: the next read starts afresh.
        const char* p = r->data;
        while (*p) {
            int32_t len = 0;
            p = qdx_gps_NextLine(p, r->line, LINE_SIZE, &len);
            if (len > 0) ParseLine(r->line, len);
        }
    }

    CloseReaderSource();
    if (r->rawLog) {
        qdx_plat_FileClose(r->rawLog);
        r->rawLog = nullptr;
    }
    return 0;
}

}  // namespace

void qdx_gps_PauseUnlessStopped(uint32_t ms, const std::atomic<int16_t>* stop)
{
    // Steps of 50 ms: short enough for a prompt stop, and on the driven clock of the tests
    // each step passes at once.
    while (ms > 0 && !(stop && stop->load())) {
        uint32_t step = ms < 50 ? ms : 50;
        qdx_plat_Sleep(step);
        ms -= step;
    }
}

bool qdx_gps_StartSerialReader(GpsFix* fix, int16_t* status)
{
    qdx_gps_StopSerialReader();
    qdx_gps_BindFix(fix, status);
    g_reader.stop = 0;
    g_reader.threadId = 0;
    QdxThread* t = qdx_plat_ThreadCreate(ReaderThread, nullptr);
    qdx_plat_EnterCriticalSection(&g_reader.guard);
    g_reader.thread = t;
    qdx_plat_LeaveCriticalSection(&g_reader.guard);
    return t != nullptr;
}

void qdx_gps_StopSerialReader()
{
    GpsReaderState* r = &g_reader;
    r->stop = 1;
    *Status() = GPS_STATUS_NO_FIX;
    qdx_plat_EnterCriticalSection(&r->guard);
    if (r->source.port) {
        int mode = ReadMode();
        if (mode == 0 || mode == 2) qdx_plat_SerialSetEventMask(r->source.port, 0);
        qdx_plat_SerialCancel(r->source.port);
    }
    // From the reader itself (a notification handler that stops the source) the flag is
    // enough: the thread ends at its next check, and whoever starts it again joins it.
    QdxThread* t = nullptr;
    if (r->threadId.load() != qdx_plat_CurrentThreadId()) {
        t = r->thread;
        r->thread = nullptr;
    }
    qdx_plat_LeaveCriticalSection(&r->guard);
    if (!t) return;
    if (qdx_plat_ThreadJoin(t, JOIN_WAIT_MS, nullptr) != QDX_WAIT_OBJECT_0)
        qdx_plat_DebugPrint("GPS reader did not end within %u ms; left to finish on its own", JOIN_WAIT_MS);
    qdx_plat_ThreadClose(t);
}

void qdx_gps_ResetReaderRun()
{
    g_reader.emulationOpens = 0;
    g_reader.emptyLineReads = 0;
    g_reader.emptyChunkReads = 0;
}

bool qdx_gps_IsSerialReaderRunning()
{
    qdx_plat_EnterCriticalSection(&g_reader.guard);
    bool running = g_reader.thread && qdx_plat_ThreadIsRunning(g_reader.thread);
    qdx_plat_LeaveCriticalSection(&g_reader.guard);
    return running;
}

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
    if (ReadMode() == 2) {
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

bool qdx_gps_OpenEmulationFile(GpsSource* out)
{
    *out = GpsSource{};
    out->file = qdx_plat_FileOpen("\\GPS_EMU.LOG", QDX_FILE_READ);
    return out->file != nullptr;
}

void qdx_gps_CloseSource(GpsSource* src)
{
    if (src->port) qdx_plat_SerialClose(src->port);
    if (src->file) qdx_plat_FileClose(src->file);
    *src = GpsSource{};
}

int32_t qdx_gps_ReadOnEvent(GpsSource* src, char* buffer, int32_t capacity)
{
    if (!buffer || capacity < 2) return -1;
    std::memset(buffer, 0, (size_t)capacity);
    // A file has no events to wait for: the wait fails at once.
    if (!src->port) return 0;
    qdx_plat_SerialSetEventMask(src->port, QDX_SERIAL_EV_RXCHAR);
    int32_t n = 0;
    char chunk[DATA_SIZE - 2];
    for (;;) {
        if (qdx_plat_SerialWaitEvent(src->port, 0xFFFFFFFFu) <= 0) return n;
        int32_t got = qdx_plat_SerialRead(src->port, chunk, sizeof chunk, 0);
        if (got < 0) return n;
        if (got == 0) continue;
        if (n + got >= capacity - 1) {
            std::memcpy(buffer + n, chunk, (size_t)(capacity - 1 - n));
            buffer[capacity - 1] = '\0';
            return capacity - 1;
        }
        std::memcpy(buffer + n, chunk, (size_t)got);
        n += got;
        if (std::memchr(buffer, '\n', (size_t)n)) return n;
    }
}

int32_t qdx_gps_ReadLine(GpsSource* src, char* buffer, int32_t capacity)
{
    if (!buffer || capacity < 2) return -1;
    int32_t n = 0;
    for (;;) {
        char c;
        int32_t got = SourceRead(src, &c, 1, FIRST_BYTE_WAIT_MS);
        if (got < 0) return -1;
        if (got == 0) {
            if (++g_reader.emptyLineReads >= EMPTY_READ_LIMIT) {
                g_reader.emptyLineReads = 0;
                return -1;
            }
            qdx_gps_PauseUnlessStopped(50, &g_reader.stop);
            if (g_reader.stop.load()) return -1;
            continue;
        }
        g_reader.emptyLineReads = 0;
        buffer[n++] = c;
        if (c == '\n' || n == capacity - 1) break;
    }
    buffer[n] = '\0';
    return n;
}

int32_t qdx_gps_ReadChunk(GpsSource* src, char* buffer, int32_t capacity)
{
    GpsModule* m = qdx_gps_Module();
    if (!m->chunkBuffer || m->chunkSize == 0 || !buffer || capacity < 2) return -1;
    int32_t n = 0;
    buffer[0] = '\0';
    for (;;) {
        int32_t got = SourceRead(src, m->chunkBuffer, m->chunkSize, FIRST_BYTE_WAIT_MS);
        if (got < 0) return -1;
        if (got == 0) {
            // Cleared only when it reaches the limit: empty reads of earlier calls count too.
            if (++g_reader.emptyChunkReads >= EMPTY_READ_LIMIT) {
                g_reader.emptyChunkReads = 0;
                return -1;
            }
            qdx_gps_PauseUnlessStopped(50, &g_reader.stop);
            if (g_reader.stop.load()) return -1;
            continue;
        }
        if (n + got >= capacity - 1) {
            std::memcpy(buffer + n, m->chunkBuffer, (size_t)(capacity - 1 - n));
            buffer[capacity - 1] = '\0';
            return capacity - 1;
        }
        std::memcpy(buffer + n, m->chunkBuffer, (size_t)got);
        n += got;
        buffer[n] = '\0';
        if (std::memchr(buffer, '\n', (size_t)n)) return n;
    }
}

const char* qdx_gps_NextLine(const char* text, char* line, int32_t capacity, int32_t* length)
{
    int32_t i = 0;
    while (text[i] && text[i] != '\n' && i < capacity - 1) {
        line[i] = text[i];
        ++i;
    }
    line[i] = '\0';
    if (text[i] == '\n') {
        *length = i;
        return text + i + 1;
    }
    if (text[i] == '\0') {
        *length = 0;  // a fragment without its line feed is not returned
        return text + i;
    }
    *length = capacity - 1;  // cut: the next line starts with the byte that did not fit
    return text + i;
}

bool qdx_gps_OpenRawLog(char* nameOut, size_t cap)
{
    QdxLocalTime t{};
    qdx_plat_GetLocalTime(&t);
    char path[64];
    std::snprintf(path, sizeof path, "\\GPS_LOG_%d%02d%02d_%02d%02d%02d.LOG", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    // The name is foreseeable: the log is created new or continues only a plain file of ours.
    QdxFile* f = qdx_plat_FileOpenLog(path);
    if (!f) return false;
    if (g_reader.rawLog) qdx_plat_FileClose(g_reader.rawLog);
    g_reader.rawLog = f;
    if (nameOut && cap) std::snprintf(nameOut, cap, "%s", path + 1);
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
    if (g_driverPort) return 1;
    g_driverPort = qdx_plat_SerialOpen(name);
    if (!g_driverPort) {
        qdx_plat_DebugPrint("Unable to open COM7 to establish buffer.");
        return 0;
    }
    qdx_plat_DebugPrint("Createfile succeeded...");
    return 1;
}

int qdx_gps_CloseDriverPort()
{
    if (!g_driverPort) return 0;
    qdx_plat_SerialClose(g_driverPort);
    g_driverPort = nullptr;
    return 1;
}

// The NMEA type belongs to the built-in driver's device control, which this platform does
// not have: the calls fail as they do on a device whose driver refuses them.
int qdx_gps_GetNmeaType(uint32_t* record)
{
    if (!g_driverPort || !record) return 0;
    qdx_plat_DebugPrint("Get NMEA Type failed!");
    return 0;
}

int qdx_gps_SetNmeaType(const uint32_t* record)
{
    if (!g_driverPort || !record) return 0;
    return 0;
}
