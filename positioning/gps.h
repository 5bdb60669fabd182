// GPS input: the fix record and the NMEA sentence parser, the GPS sources (one table of
// operations per kind of source: serial port, emulation file, receiver, replay stream,
// demonstration drive), the serial reader thread (raw log), the receiver thread and its
// sentence reassembly, the GPS configuration file and the automatic port scan.
//
// The fix record and the status word belong to the application; a GPS source binds them
// when it starts and the parser writes them from the reader thread under the records' guard
// (qdx_gps_LockRecords), which every other reader of them takes. The fix handler sees a
// fix that holds still because every $GPRMC is handed over by a blocking send (the host
// services below): the reader waits until the fix was handled, and a hand-off the window's
// thread has not taken up by its time-out is dropped, never handled later.
//
// Everything the module needs of the application core (the blocking send, the clock
// synchronisation, worker commands, the busy indicator, the GPS port page) arrives as a
// table of function pointers at start, so the module builds and tests on its own.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Records

enum : int32_t {
    GPS_FIX_SOURCE_OPEN = 1,  // a position source is open
    GPS_FIX_SENSOR = 2,       // the record came from a sensor source
    GPS_FIX_ODOMETER = 4,     // odometer present
    GPS_FIX_NO_POSITION = 8,  // no valid position
};

// Positions in 1/3,600,000 degree (the unit of GeoPoint); speed in knots x 3600.
struct GpsFix {
    int32_t x;         // longitude, negative west of Greenwich
    int32_t y;         // latitude, negative south of the equator
    int32_t altitude;  // whole metres
    int32_t time;      // UTC time of day as the decimal number hhmmss
    int32_t speed;     // knots x 3600, truncated
    int16_t course;    // whole degrees clockwise from north
    int16_t satellites;
    int32_t gyroValue;   // sensor sources only; the NMEA parser leaves them alone
    int32_t pulseSpeed;
    int32_t flags;       // GPS_FIX_*
    int32_t referenceX;  // reference position of the void-sentence rescue
    int32_t referenceY;
};

enum : int16_t {
    GPS_STATUS_FIX = 0,      // a valid fix was read
    GPS_STATUS_NO_FIX = 1,   // source open but no valid fix (or stopped)
    GPS_STATUS_NO_DATA = 2,  // the source failed to open
};

constexpr int GPS_MAX_SATELLITES = 12;

struct SatelliteInfo {
    int16_t prn;
    int16_t elevation;  // degrees
    int16_t azimuth;    // degrees
    int16_t snr;        // dB, 0 = no signal
};

struct SatelliteTable {
    int16_t count;  // satellites in view, 0..12
    SatelliteInfo sat[GPS_MAX_SATELLITES];
};

// The receiver port record (260 bytes, saved whole in the settings file); its fields live
// at fixed offsets of its bytes and are read and written only through the accessors below.
constexpr uint32_t GPS_PORT_RECORD_SIZE = 260;
struct GpsPortRecord {
    uint8_t bytes[GPS_PORT_RECORD_SIZE];
};
constexpr uint32_t GPS_PORT_NAME_OFFSET = 0;    // port name, 8 bytes, zero-terminated ("COM3:")
constexpr uint32_t GPS_PORT_NAME_BYTES = 8;
constexpr uint32_t GPS_PORT_BAUD_OFFSET = 8;    // int32 LE; 0 means 4800
constexpr uint32_t GPS_PORT_REPLAY_OFFSET = 172;  // replay file path of the receiver thread
constexpr uint32_t GPS_PORT_REPLAY_BYTES = 80;
constexpr uint32_t GPS_PORT_BT_ADDRESS_OFFSET = 252;  // 64-bit Bluetooth device address, LE

// Values of the device configuration that the GPS input reads.
struct GpsDeviceConfig {
    int32_t readMode;        // units digit: read mode 0..3; 10..19 also send the SiRF start; mode 3: value / 100 = chunk size
    int32_t rawLog;          // 1 keeps a raw log of everything read
    int32_t emulation;       // 1 reads "GPS_EMU.LOG" instead of the port
    int32_t voidFixLimit;    // void fixes in a row before the status drops; capped at 30, may be negative
    int32_t clockSync;       // 1 sets the system clock from valid fixes
    int32_t useReceiverThread;
    int32_t wakeReceiverDevice;  // 1 sends the "GPP1:" wake-up before the receiver starts
};

// What the GPS input calls in the application. Any slot may be null (nothing happens).
struct GpsHostServices {
    // The blocking GPS notification (WM_COMMAND 777) with its 3500 ms time-out
    // (qdx_hmi_SendGpsFixToUi); its result is not needed here.
    int (*sendFixToUi)();
    // The same notification with the 1500 ms time-out of the receiver thread
    // (qdx_gfx_NotifyMainWindow); its result is not needed here.
    int (*notifyMainWindow)();
    // Sets the system clock from the fix date and time.
    void (*syncClockFromGps)();
    // The synchronous worker command (WM_USER + 100) to the main window.
    int (*sendWorkerCommand)(int code, void* record);
    void (*showBusy)();
    void (*hideBusy)();
    // The GPS port page's services that the port scan's reports reach, on the window's
    // thread when sendWorkerCommand is given (qdx_gps_TakePortScanReport), else on the
    // scan's own thread.
    void (*portPageSelectCurrent)(const char* portName, int32_t baudRate);
    void (*portPageSetStatus)(const uint16_t* text);
    void (*portPageConfirm)();
    // The end of an external source: the application marks its saved state record.
    void (*markExternalSourceEnded)();
};

// Worker command that asks the main window to redraw the current screen; the port scan
// sends it after each of its reports, which the window takes first.
constexpr int GPS_WORKER_REDRAW = 2028;

// Counts of what the parser did with the sentences it was handed (diagnostics and tests).
struct GpsNmeaCounters {
    uint32_t sentences;    // calls with a length above 0
    uint32_t badChecksum;  // dropped: checksum present and wrong
    uint32_t refusedRmc;   // $GPRMC refused: status field missing or a field cut short
};

// ---------------------------------------------------------------------------------------
// The module's record: a block of the engine context (NaviContext::gps)

struct GpsModule;
// Bytes of the block the record is made in.
size_t qdx_gps_ModuleSize();
// Makes the record in a block of at least qdx_gps_ModuleSize() bytes, the parser as at
// program start; null when the block is missing or too small.
GpsModule* qdx_gps_CreateModule(void* block, size_t bytes);
// Stops every worker (source, port scan, demonstration drive) and joins it, then takes the
// record down. False when a worker did not end in time: the record is then left standing
// for it and its block must not be freed.
bool qdx_gps_DestroyModule(GpsModule* module);

// ---------------------------------------------------------------------------------------
// Module set-up (the application calls these before any source starts)

void qdx_gps_SetHostServices(const GpsHostServices* services);
// Only the port page's three slots, which the port scan alone calls: the other slots stay as
// they are, so a reader that is running meanwhile never reads a slot being written.
void qdx_gps_SetPortPageServices(void (*selectCurrent)(const char*, int32_t), void (*setStatus)(const uint16_t*),
                                 void (*confirm)());
// The limit is capped at 30 here, as the device configuration does.
void qdx_gps_SetDeviceConfig(const GpsDeviceConfig* config);
// The chunk buffer of read mode 3, allocated once by the application.
void qdx_gps_SetChunkBuffer(uint8_t* buffer, uint16_t size);
// The port record that the readers open and the scan and configuration file write (until
// one is bound, a record of the module's own, all zero).
void qdx_gps_BindPortRecord(GpsPortRecord* record);
GpsPortRecord* qdx_gps_GetPortRecord();
// The port name (at most 7 characters; out holds 8) and baud rate as stored.
void qdx_gps_GetPortName(const GpsPortRecord* record, char* out);
int32_t qdx_gps_GetPortBaud(const GpsPortRecord* record);
void qdx_gps_SetPort(GpsPortRecord* record, const char* name, int32_t baudRate);
// The replay file path (at most 79 characters; out holds 80) and the Bluetooth address.
void qdx_gps_GetReplayPath(const GpsPortRecord* record, char* out);
uint64_t qdx_gps_GetBtAddress(const GpsPortRecord* record);
// Back to the state at program start: parser, date, counters and tables cleared (tests).
void qdx_gps_ResetParser();

// ---------------------------------------------------------------------------------------
// NMEA parsing (reader thread only)

// Binds the fix record and status word the parser writes and clears the satellite table.
void qdx_gps_BindFix(GpsFix* fix, int16_t* status);
// Handles one sentence; text is zero-terminated, length its character count without the
// line end. Bytes past length are never read.
void qdx_gps_ParseNmeaSentence(const char* text, int32_t length);

// Copy field n (the text after the n-th comma up to the next comma or the end) into out;
// at most 49 (GetSentenceField, out of 50) or 149 (CopyNmeaField, out of 150) characters.
// An absent or empty field yields "0".
void qdx_gps_GetSentenceField(const char* sentence, int n, char* out);
void qdx_gps_CopyNmeaField(const char* sentence, int n, char* out);

enum : int {
    GPS_RMC_VALID = 0,
    GPS_RMC_VOID = -1,
    GPS_RMC_MALFORMED = -2,  // no status field, or a position field cut short: nothing written
};
int qdx_gps_ParseRmc(const char* sentence, GpsFix* fix);
int qdx_gps_ParseGga(const char* sentence, GpsFix* fix);
int qdx_gps_ParseGsa(const char* sentence, int32_t* usedList);
int qdx_gps_ParseGsvBatch(const char* batch, SatelliteTable* table);
int qdx_gps_MarkUsedSatellites(SatelliteTable* table, const int32_t* usedList);
int qdx_gps_ParseRmcDate(const char* sentence);
// Modes 3 and 6: the table agrees with the fix's satellite count. Surplus signals are
// cleared from the end; missing ones are given to silent entries, then placeholder entries
// (the lowest PRN below 32 not yet present) are appended. Answers the entries with a signal.
int qdx_gps_AlignSatelliteTable(SatelliteTable* table, int32_t fixSatellites);
// The void-sentence rescue of a negative void limit: with at least 3 satellites and a
// positive reference position, a void sentence whose position lies less than -limit units
// from the reference is rewritten into out as a valid one (the last speed put into an empty
// speed field). 1 when it was rewritten.
int qdx_gps_ParseRmcPosition(const char* sentence, const GpsFix* fix, int32_t limit, char* out, size_t cap);
// ddmm.mmmm to degrees; values below 1000 are whole degrees.
double qdx_gps_NmeaDegMinToDeg(double value);

// 1 when a date has been read; while the status is not 0 it yields 1900-01-01 and 0.
int qdx_gps_GetFixDate(int32_t* year, int32_t* month, int32_t* day);

// Offset from text of the first occurrence of pattern in text[start .. length - 1], or -1.
// Patterns are cut to their first 20 characters; text need not be zero-terminated.
int32_t qdx_gps_FindPattern(const char* pattern, const char* text, int32_t length, int32_t start);

// The reader's thread only (or with no reader running): the table as the parser keeps it.
const SatelliteTable* qdx_gps_GetSatelliteTable();
// For any other thread: the guard the parser writes the bound fix record, status word and
// satellite table under, so a screen drawn while the reader runs copies them whole, never
// half written. Held only for the copy: never while waiting for anything.
void qdx_gps_LockRecords();
void qdx_gps_UnlockRecords();
void qdx_gps_CopySatelliteTable(SatelliteTable* out);
int32_t qdx_gps_GetUsedSatelliteCount();
const int32_t* qdx_gps_GetUsedSatelliteList();
void qdx_gps_SetSatelliteTableMode(int32_t mode);
int32_t qdx_gps_GetSatelliteTableMode();
int32_t qdx_gps_GetVoidFixCount();
GpsNmeaCounters qdx_gps_GetNmeaCounters();

// ---------------------------------------------------------------------------------------
// The host's position conversion (user-interface thread)

// The fix words the host's position callback (the engine context's hostCallback) reads and
// writes; the fix handling fills it from the fix and takes x and y back.
struct GpsHostFix {
    int32_t x, y;                       // position, replaced on success
    int32_t word3, word4;               // passed to the host unchanged
    int32_t savedX, savedY, savedWord3; // the received position, kept whatever the host says
    int32_t year, month, day;           // fix date (UTC)
};
// Enabled and with a host callback: the host converts the position (0), or -1 when it
// refuses and the position stays. Disabled or without a callback: 0 and nothing changes.
// The received position is saved either way.
int32_t qdx_gps_ConvertFixByHost(int enabled, GpsHostFix* fix);
// The host is asked in mode 0 again (it starts there, and goes back after a failure).
void qdx_gps_ResetHostConversion();
// 1-based week count since 6 January 1980; 0 for a date that is not real or lies before it.
int32_t qdx_gps_WeekOfDate(int32_t year, int32_t month, int32_t day);

// ---------------------------------------------------------------------------------------
// GPS configuration file and automatic port detection

// Baud rates offered by the port page and tried by the port scan, in table order.
constexpr int GPS_BAUD_RATE_COUNT = 18;
extern const int32_t BAUD_RATE_TABLE[GPS_BAUD_RATE_COUNT];

// Reads "NAVICONFIG.txt" (a program path): 1 when both of its first two lines held
// "COMMPORT" or "BAUDRATE"; the values are stored as they are read (port name: at most 7
// characters and a zero, out of 8).
int qdx_gps_ReadPortConfig(const char* path, char* portName, int32_t* baudRate);

// Starts the scan thread: 1 when it runs, else 0. An earlier scan is stopped first.
int qdx_gps_StartPortScan();
// Stops a running probe and the scan and drops a report the window has not taken yet;
// harmless when nothing runs, and safe from the scan thread itself (without a window the
// port page's confirm runs there and calls it).
void qdx_gps_StopPortScan();
// True while a scan thread has not ended.
bool qdx_gps_IsPortScanRunning();
// For the window's thread, on the scan's redraw command: takes the scan's latest report and
// hands it to the port page services: a status text is written; a found port is chosen,
// its result text written, the window redrawn and the page's confirm run; a scan that found
// nothing also hides the busy indicator. A report of a scan stopped or replaced since is
// dropped. Calls redraw (may be null) once in every case.
void qdx_gps_TakePortScanReport(void (*redraw)());
// True while a report of the scan waits for the window's thread to take it.
bool qdx_gps_PortScanReportWaiting();
enum : int {
    GPS_PROBE_FOUND = 0,      // NMEA text arrived
    GPS_PROBE_NO_PORT = 1,    // the port did not open
    GPS_PROBE_NO_NMEA = 2,    // nothing recognisable within 4000 ms (or 1024 bytes of other text)
};
int qdx_gps_ProbePort(const char* portName, int32_t baudRate);

// ---------------------------------------------------------------------------------------
// GPS sources
//
// Where fixes come from. Each kind of source is one const table of operations, defined in
// its own file (gps_source_<kind>.cpp; gps_source_proto.cpp is the skeleton to copy), and
// GPS_SOURCES lists them all. The application chooses one from the device configuration
// once (qdx_gps_ChooseSource) and starts and stops it through the table; the other sources
// (the replay stream, the demonstration drive) are started by the screens that offer them.
// One source runs at a time: starting one stops the one that ran.

// An open handle a worker reads: a serial port or a file (emulation or replay); the
// receiver's socket is the module's own.
struct QdxSerial;
struct QdxFile;
struct GpsSource {
    QdxSerial* port;
    QdxFile* file;
};

enum : int {
    GPS_OPEN_OK = 0,
    GPS_OPEN_FAILED = 1,  // not there now: the worker reports "no data" and tries again
    GPS_OPEN_ENDED = 2,   // the source has nothing more to give: the worker ends
};

struct GpsSourceOps {
    // Starts the source's worker on the fix record and status word (the worker binds them
    // for the parser); true when it runs.
    bool (*start)(const GpsSourceOps* self, GpsFix* fix, int16_t* status);
    // Stops the worker and waits for it; harmless when none runs.
    void (*stop)();
    // The worker's calls, made on its own thread; null for a source that makes its fixes
    // itself. open: a GPS_OPEN_* code. read: bytes placed in buffer (at most capacity - 1,
    // then a zero byte), 0 when nothing came this time, -1 when the source failed and is
    // to be closed and opened again.
    int (*open)(GpsSource* out);
    int32_t (*read)(GpsSource* src, char* buffer, int32_t capacity);
    void (*close)(GpsSource* src);
    const char* name;
};

extern const GpsSourceOps GPS_SOURCE_SERIAL;         // the receiver's serial port
extern const GpsSourceOps GPS_SOURCE_EMULATION;      // "GPS_EMU.LOG", played three times
extern const GpsSourceOps GPS_SOURCE_RECEIVER;       // the Bluetooth receiver
extern const GpsSourceOps GPS_SOURCE_STREAM;         // the replay file of the port record
extern const GpsSourceOps GPS_SOURCE_DEMONSTRATION;  // the demonstration drive
constexpr int GPS_SOURCE_COUNT = 5;
extern const GpsSourceOps* const GPS_SOURCES[GPS_SOURCE_COUNT];

// The source the device configuration asks for: the receiver when it uses the receiver
// thread, else the emulation file when emulation is on, else the serial port.
const GpsSourceOps* qdx_gps_ChooseSource(const GpsDeviceConfig* config);
// The source of that name in GPS_SOURCES, or null.
const GpsSourceOps* qdx_gps_FindSource(const char* name);
// Stops the source that runs, then starts this one; true when it runs.
bool qdx_gps_StartSource(const GpsSourceOps* source, GpsFix* fix, int16_t* status);
// Stops the source that runs; harmless when none does.
void qdx_gps_StopSource();
// True on a GPS worker thread (serial reader, receiver, port scan, demonstration drive)
// that has been asked to stop: its blocking notification of the main window gives up then,
// since the stopping thread may be the main window's, waiting for the worker to end.
bool qdx_gps_IsStopAskedOfCaller();
// The source started last and not stopped since, or null.
const GpsSourceOps* qdx_gps_GetActiveSource();

// The worker start and stop under the names the drawing port gave them: one worker handle
// serves the receiver thread and the demonstration drive, and each start stops what ran.
// Start: the receiver thread on the Bluetooth receiver. StartDemoOrReceiver: the
// demonstration drive when demo is set, else the receiver thread on the replay file of the
// port record. Stop: the receiver thread, waiting for it. Kill: demo set, the demonstration
// drive, else the receiver thread; threads are never killed here, so this is a stop that
// waits for the worker to see its flag.
bool qdx_gfx_StartReceiverThread(GpsFix* fix, int16_t* status);
bool qdx_gfx_StartDemoOrReceiverThread(GpsFix* fix, int16_t* status, int demo);
void qdx_gfx_StopReceiverThread();
void qdx_gfx_KillReceiverThread(int demo);

// The demonstration drive's worker, installed by its owner; null slots: the demonstration
// source does not start.
struct GpsDemoDriveOps {
    bool (*start)(void* user);  // clears its stop flag and starts the worker
    void (*stop)(void* user);   // sets its stop flag and waits for the worker
    void* user;
};
void qdx_gps_SetDemoDrive(const GpsDemoDriveOps* ops);

// ---------------------------------------------------------------------------------------
// Serial reader thread (port, emulation file, raw log) and the built-in driver

// Binds the fix and status (clearing the satellite table) and starts the reader thread on
// the serial port, or on the emulation file when the configuration asks for it; true when
// it runs. A reader already running is stopped first.
bool qdx_gps_StartSerialReader(GpsFix* fix, int16_t* status);
// Stops the reader and waits for it; harmless when none runs. Safe from any thread but the
// reader itself.
void qdx_gps_StopSerialReader();
bool qdx_gps_IsSerialReaderRunning();
// Back to the start of a run: the emulation file may be played three times again (tests).
void qdx_gps_ResetReaderRun();

// Opens the port of the port record with the line settings of the read mode; false when
// it cannot be had.
bool qdx_gps_OpenSerialPort(GpsSource* out);
// Opens "GPS_EMU.LOG" in the program folder for reading.
bool qdx_gps_OpenEmulationFile(GpsSource* out);
void qdx_gps_CloseSource(GpsSource* src);
// The read functions: bytes placed in buffer (at most capacity - 1, then a zero byte), or a
// value of 0 or less on failure.
int32_t qdx_gps_ReadOnEvent(GpsSource* src, char* buffer, int32_t capacity);
int32_t qdx_gps_ReadLine(GpsSource* src, char* buffer, int32_t capacity);
int32_t qdx_gps_ReadChunk(GpsSource* src, char* buffer, int32_t capacity);
// Copies the next line of text into line; returns where the following line starts. The
// length (without the line feed) is 0 for a last fragment without a line feed.
const char* qdx_gps_NextLine(const char* text, char* line, int32_t capacity, int32_t* length);
// Opens the raw log named by the local time ("GPS_LOG_20090526_143005.LOG"); its name is
// written to nameOut when given.
bool qdx_gps_OpenRawLog(char* nameOut, size_t cap);

// The SiRF start sentence sent after each opening when the read mode is 10..19.
extern const char GPS_SIRF_START_SENTENCE[];

// Built-in driver: its port is "COM<Index>:" with Index from the registry value "Index"
// under "Drivers\BuiltIn\GPS" (7 when missing).
constexpr int GPS_NMEA_TYPE_WORDS = 9;
int qdx_gps_OpenDriverPort();
int qdx_gps_CloseDriverPort();
int qdx_gps_GetNmeaType(uint32_t* record);
int qdx_gps_SetNmeaType(const uint32_t* record);
// The driver port name the registry gives ("COM7:" without the value).
void qdx_gps_GetDriverPortName(char* out, size_t cap);

// ---------------------------------------------------------------------------------------
// Receiver thread and stream feed (Bluetooth or replay file)

void qdx_gps_PrepareExternalSource(GpsFix* fix, int16_t* status);
void qdx_gps_EndExternalSource();
// Feeds one received block; sentences split across blocks are put back together.
void qdx_gps_FeedNmea(const char* text, int32_t length);
// Clears the kept text and the pending fragment of the stream feed.
void qdx_gps_ResetStreamFeed();
// Starts the receiver thread on the replay file (replay true) or the Bluetooth socket.
bool qdx_gps_StartReceiverThread(GpsFix* fix, int16_t* status, bool replay);
// Stops it, waiting up to 3500 ms, and closes the socket.
void qdx_gps_StopReceiverThread();
bool qdx_gps_IsReceiverThreadRunning();
// Source handles of the receiver: false when the source cannot be had.
bool qdx_gps_OpenReplayFile(GpsSource* out);
bool qdx_gps_OpenBtSocket(GpsSource* out);
void qdx_gps_CloseBtSocket();
// Non-zero when bytes were read (count in *count).
int qdx_gps_ReadSource(GpsSource* src, char* buffer, int32_t capacity, int32_t* count);

// Open "GPP1:" and send its control code 0x0103006C or 0x01030070; 1 when sent.
int qdx_gps_WakeReceiverDevice();
int qdx_gps_SendReceiverControl70();

// Bluetooth devices found by the last discovery (at most 5).
int qdx_gps_DiscoverBtDevices();
const uint16_t* qdx_gps_GetBtDeviceName(int n);
uint64_t qdx_gps_GetBtDeviceAddress(int n);
