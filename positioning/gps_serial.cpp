// The serial reader: a worker thread that opens its source (the receiver's port or the
// emulation file, through the source's table), reads NMEA text in the read mode of the
// device configuration, copies what it reads into the raw log when asked, and hands each
// line to the sentence parser.
//
// Read modes (units digit of GpsReadMode): 0 and 2 wait for received characters and read
// what is there until a line feed, 1 reads one line byte by byte, 3 reads chunks of the size
// the configuration gives (GpsReadMode / 100). Mode 2 also sets the built-in driver's NMEA
// type. After a failed read the reader pauses 3 s and reopens; a failed opening is retried
// every 5 s; a source that has nothing more (the emulation file after its third play) ends
// the reader.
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

constexpr int EMPTY_READ_LIMIT = 100;
constexpr uint32_t GPS_EPOCH_MS = 1000;  // a receiver sends one fix a second
constexpr uint32_t FIRST_BYTE_WAIT_MS = 1000;  // read constant of the line and chunk modes
constexpr uint32_t JOIN_WAIT_MS = 5000;  // longer than a pending 3500 ms notification

GpsReaderState& Reader() { return qdx_gps_Module()->reader; }

int ReadMode() { return qdx_gps_Module()->config.readMode % 10; }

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
    if (Reader().rawLog && n) qdx_plat_FileWrite(Reader().rawLog, bytes, (uint32_t)n);
}

void LogText(const char* text) { LogRaw(text, std::strlen(text)); }

// Hands one line to the parser without its line end.
void ParseLine(const char* line, int32_t length)
{
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    if (length > 0) qdx_gps_ParseNmeaSentence(line, length);
}

// A recorded log holds a fix a second; read from a file it would arrive as fast as the
// file can be read, and the map would race along the drive. Each recommended-minimum
// sentence, which opens a receiver's epoch, waits until a second has passed since the last.
void PaceRecordedEpoch(const char* line, int32_t length)
{
    GpsReaderState* r = &Reader();
    if (!r->source.file || length < 6 || line[0] != '$' || std::memcmp(line + 3, "RMC", 3) != 0) return;
    uint32_t now = qdx_plat_GetTickCount();
    if (r->lastEpochTick != 0 && now - r->lastEpochTick < GPS_EPOCH_MS)
        qdx_gps_PauseUnlessStopped(GPS_EPOCH_MS - (now - r->lastEpochTick), &r->stop);
    uint32_t after = qdx_plat_GetTickCount();
    r->lastEpochTick = after ? after : 1;
}

void SetSource(const GpsSource& src)
{
    GpsReaderState* r = &Reader();
    qdx_plat_EnterCriticalSection(&r->guard);
    r->source = src;
    // A stop that came while the port was being opened must still end the reads on it.
    if (r->stop.load() && src.port) qdx_plat_SerialCancel(src.port);
    qdx_plat_LeaveCriticalSection(&r->guard);
}

void CloseReaderSource(const GpsSourceOps* ops)
{
    GpsReaderState* r = &Reader();
    qdx_plat_EnterCriticalSection(&r->guard);
    GpsSource src = r->source;
    r->source = GpsSource{};
    qdx_plat_LeaveCriticalSection(&r->guard);
    if (src.port || src.file) ops->close(&src);
}

uint32_t ReaderThread(void* arg)
{
    GpsModule* m = static_cast<GpsModule*>(arg);
    qdx_gps_BindWorker(m);
    const GpsSourceOps* ops = m->reader.ops;
    GpsReaderState* r = &m->reader;
    r->threadId = qdx_plat_CurrentThreadId();
    qdx_gps_WriteStatus(GPS_STATUS_NO_FIX);
    bool reopen = true;
    if (m->config.rawLog == 1 && !r->rawLog) qdx_gps_OpenRawLog(nullptr, 0);

    while (!r->stop.load()) {
        if (reopen) {
            CloseReaderSource(ops);
            GpsSource src{};
            int opened = ops->open(&src);
            if (opened == GPS_OPEN_ENDED) {
                r->stop = 1;
                break;
            }
            if (opened != GPS_OPEN_OK) {
                LogText("Com Open Failed\r\n");
                qdx_gps_WriteStatus(GPS_STATUS_NO_DATA);
                qdx_gps_PauseUnlessStopped(5000, &r->stop);
                continue;
            }
            SetSource(src);
            reopen = false;
            qdx_gps_WriteStatus(GPS_STATUS_NO_FIX, GPS_FIX_SOURCE_OPEN | GPS_FIX_NO_POSITION);
            LogText("Com Open Succeed\r\n");
        }

        int mode = ReadMode();
        int32_t n = ops->read(&r->source, r->data, GPS_READER_DATA_SIZE);
        if (n < 0) {
            qdx_gps_PauseUnlessStopped(3000, &r->stop);
            reopen = true;
            continue;
        }
        if (n == 0) {
            qdx_gps_PauseUnlessStopped(50, &r->stop);
            continue;
        }
        LogRaw(r->data, (size_t)n);
        if (mode == 1) {
            PaceRecordedEpoch(r->data, n);
            ParseLine(r->data, n);
            continue;
        }
        // A last fragment without a line feed is dropped: the next read starts afresh.
        const char* p = r->data;
        while (*p) {
            int32_t len = 0;
            p = qdx_gps_NextLine(p, r->line, GPS_READER_LINE_SIZE, &len);
            if (len > 0) PaceRecordedEpoch(r->line, len);
            if (len > 0) ParseLine(r->line, len);
        }
    }

    CloseReaderSource(ops);
    if (r->rawLog) {
        qdx_plat_FileClose(r->rawLog);
        r->rawLog = nullptr;
    }
    qdx_gps_EndWorker(m);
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

bool qdx_gps_StartSerialWorker(const GpsSourceOps* ops, GpsFix* fix, int16_t* status)
{
    qdx_gps_StopSerialReader();
    qdx_gps_BindFix(fix, status);
    GpsReaderState* r = &Reader();
    r->stop = 0;
    r->threadId = 0;
    r->ops = ops;
    QdxThread* t = qdx_gps_CreateWorker(ReaderThread, qdx_gps_Module(), qdx_gps_Module());
    qdx_plat_EnterCriticalSection(&r->guard);
    r->thread = t;
    qdx_plat_LeaveCriticalSection(&r->guard);
    return t != nullptr;
}

bool qdx_gps_StartSerialReader(GpsFix* fix, int16_t* status)
{
    // The reader's own choice of the configured sources: the receiver is not its to run.
    GpsDeviceConfig config = qdx_gps_Module()->config;
    config.useReceiverThread = 0;
    return qdx_gps_StartSerialWorker(qdx_gps_ChooseSource(&config), fix, status);
}

const std::atomic<int16_t>* qdx_gps_SerialStopFlag() { return &Reader().stop; }

void qdx_gps_StopSerialReader()
{
    GpsReaderState* r = &Reader();
    r->stop = 1;
    qdx_gps_WriteStatus(GPS_STATUS_NO_FIX);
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
    GpsReaderState* r = &Reader();
    r->emulationOpens = 0;
    r->emptyLineReads = 0;
    r->emptyChunkReads = 0;
}

bool qdx_gps_IsSerialReaderRunning()
{
    GpsReaderState* r = &Reader();
    qdx_plat_EnterCriticalSection(&r->guard);
    bool running = r->thread && qdx_plat_ThreadIsRunning(r->thread);
    qdx_plat_LeaveCriticalSection(&r->guard);
    return running;
}

int32_t qdx_gps_ReadInReadMode(GpsSource* src, char* buffer, int32_t capacity)
{
    int mode = ReadMode();
    int32_t n;
    if (mode == 1)
        n = qdx_gps_ReadLine(src, buffer, capacity);
    else if (mode == 3)
        n = qdx_gps_ReadChunk(src, buffer, capacity);
    else
        n = qdx_gps_ReadOnEvent(src, buffer, capacity);
    return n > 0 ? n : -1;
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
    char chunk[GPS_READER_DATA_SIZE - 2];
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
    GpsReaderState* r = &Reader();
    if (!buffer || capacity < 2) return -1;
    int32_t n = 0;
    for (;;) {
        char c;
        int32_t got = SourceRead(src, &c, 1, FIRST_BYTE_WAIT_MS);
        if (got < 0) return -1;
        if (got == 0) {
            if (++r->emptyLineReads >= EMPTY_READ_LIMIT) {
                r->emptyLineReads = 0;
                return -1;
            }
            qdx_gps_PauseUnlessStopped(50, &r->stop);
            if (r->stop.load()) return -1;
            continue;
        }
        r->emptyLineReads = 0;
        buffer[n++] = c;
        if (c == '\n' || n == capacity - 1) break;
    }
    buffer[n] = '\0';
    return n;
}

int32_t qdx_gps_ReadChunk(GpsSource* src, char* buffer, int32_t capacity)
{
    GpsModule* m = qdx_gps_Module();
    GpsReaderState* r = &m->reader;
    if (!m->chunkBuffer || m->chunkSize == 0 || !buffer || capacity < 2) return -1;
    int32_t n = 0;
    buffer[0] = '\0';
    for (;;) {
        int32_t got = SourceRead(src, m->chunkBuffer, m->chunkSize, FIRST_BYTE_WAIT_MS);
        if (got < 0) return -1;
        if (got == 0) {
            // Cleared only when it reaches the limit: empty reads of earlier calls count too.
            if (++r->emptyChunkReads >= EMPTY_READ_LIMIT) {
                r->emptyChunkReads = 0;
                return -1;
            }
            qdx_gps_PauseUnlessStopped(50, &r->stop);
            if (r->stop.load()) return -1;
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
    if (Reader().rawLog) qdx_plat_FileClose(Reader().rawLog);
    Reader().rawLog = f;
    if (nameOut && cap) std::snprintf(nameOut, cap, "%s", path + 1);
    return true;
}
