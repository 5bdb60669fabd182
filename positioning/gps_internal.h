// State shared by the files of the GPS input. Nothing outside positioning/ includes this.
//
// The module keeps one record in a block of the engine context, as the program has one
// receiver: the parser state is written only by the one active reader thread; the set-up
// values are written by the application before a source starts. Each worker (serial reader,
// receiver, port scan, stream feed) has its sub-record here, with its scratch buffers, so no
// file of the module keeps state of its own.
#pragma once

#include "positioning/gps.h"
#include "positioning/loc.h"

#include "platform/plat_thread.h"

#include <atomic>

constexpr int GPS_GSV_BATCH_SIZE = 1024;
constexpr int GPS_SENTENCE_MAX = 1023;  // longest sentence the parser looks at

// Table mode 10 shows a made-up sky instead of the receiver's: a pool of satellites, the
// first half with a signal, that drifts as the calls go by.
constexpr int GPS_EMULATED_SATELLITES = 24;
constexpr int GPS_EMULATED_USED = 12;
struct GpsSatelliteEmulation {
    SatelliteInfo pool[GPS_EMULATED_SATELLITES];
    int16_t built;        // the pool is drawn on the first call
    int16_t extraShown;   // satellites without a signal shown in place of used ones (0..4)
    int32_t calls;
    int32_t nextToMove;   // the pool entry the next move redraws
    uint32_t random;      // the generator's state; 0 takes the fixed seed
};

// A value in [0, limit) that none of taken[0 .. count - 1] holds, drawn from *random; -1
// when every value is taken.
int32_t qdx_gps_PickUnusedRandom(uint32_t* random, int32_t limit, const int16_t* taken, int32_t count);
// Mode 10: the table becomes 12 entries of the made-up sky (24 satellites of distinct PRN,
// elevation and azimuth, SNR 39..48, 12 used); every 100 calls one satellite moves, every
// 201 calls the number of unused ones shown changes. Answers the used count shown.
int qdx_gps_EmulateSatellites(SatelliteTable* table, GpsSatelliteEmulation* emulation);

struct GpsNmeaState {
    GpsFix* fix;
    int16_t* status;
    GpsFix unboundFix;  // written while no fix record is bound, so the parser never needs a test
    int16_t unboundStatus;
    SatelliteTable satellites;
    int32_t usedList[GPS_MAX_SATELLITES];
    int32_t usedCount;
    int32_t tableMode;
    char gsvBatch[GPS_GSV_BATCH_SIZE];
    int32_t gsvFill;
    int16_t gsvCollecting;
    int32_t year, month, day;
    int16_t dateRead;
    int32_t voidCount;
    GpsNmeaCounters counters;
    GpsSatelliteEmulation emulation;  // the made-up sky of table mode 10
};

// The serial reader thread (port or emulation file).
constexpr int GPS_READER_DATA_SIZE = 1024;
constexpr int GPS_READER_LINE_SIZE = 256;
struct GpsReaderState {
    QdxThread* thread;
    std::atomic<uint32_t> threadId;
    std::atomic<int16_t> stop;
    QdxCriticalSection guard;  // the thread and source handles against a stop from another thread
    const GpsSourceOps* ops;   // the source the running reader reads
    GpsSource source;
    int32_t emulationOpens;  // never reset during the run
    char data[GPS_READER_DATA_SIZE];
    char line[GPS_READER_LINE_SIZE];
    QdxFile* rawLog;
    int16_t emptyLineReads;
    int16_t emptyChunkReads;
    QdxSerial* driverPort;  // the built-in driver's port while its NMEA type is set
    uint32_t lastEpochTick;  // a recorded log's last fix epoch; 0 before the first
};

// The receiver thread (Bluetooth socket or replay file) and the discovered devices.
constexpr int GPS_RECEIVER_BLOCK_SIZE = 512;
constexpr int GPS_MAX_BT_DEVICES = 5;
constexpr int GPS_BT_NAME_UNITS = 100;
struct BtDeviceEntry {
    uint16_t name[GPS_BT_NAME_UNITS];
    uint64_t address;
};
struct GpsReceiverState {
    QdxThread* thread;
    QdxCriticalSection guard;  // the thread handle against a stop from another thread
    std::atomic<uint32_t> threadId;
    std::atomic<int16_t> stop;
    const GpsSourceOps* ops;  // the source the running receiver reads
    bool socketOpen;
    GpsSource source;
    char block[GPS_RECEIVER_BLOCK_SIZE + 1];
    char probe[GPS_RECEIVER_BLOCK_SIZE];
    BtDeviceEntry devices[GPS_MAX_BT_DEVICES];
    int32_t deviceCount;
    uint16_t unknownName[GPS_BT_NAME_UNITS];  // the name handed out for a device not found
};

// The stream feed of the receiver: received blocks put back together into sentences.
constexpr int GPS_FEED_KEPT_SIZE = 2048;
constexpr int GPS_FEED_LINE_MAX = 255;
struct GpsStreamFeed {
    char kept[GPS_FEED_KEPT_SIZE];  // the unfinished line of the previous block, then the new block
    int32_t keptLength;
    char pending[GPS_FEED_LINE_MAX + 1];
    int32_t externalSource;
};

// The automatic port scan and its probe.
constexpr int GPS_PROBE_BUFFER_SIZE = 1024;
constexpr int GPS_SCAN_STATUS_UNITS = 51;
struct GpsScanState {
    QdxThread* scanThread;
    std::atomic<uint32_t> scanThreadId;
    std::atomic<int16_t> stop;  // the scan should end
    std::atomic<uint32_t> generation;  // each start makes a new one; an older thread that is
                                       // still running (left after a long wait) sees it and ends
    QdxThread* probeThread;
    QdxCriticalSection guard;  // the probe port against a stop from another thread, and the report
    QdxSerial* probePort;
    uint8_t probeBuffer[GPS_PROBE_BUFFER_SIZE];
    int32_t probeFill;
    std::atomic<int16_t> found;
    std::atomic<int16_t> probeStop;
    QdxEvent* done;       // manual reset: the probe reader has ended
    QdxEvent* probeLock;  // automatic reset, so waiting for it also takes it: one probe at a time
    // The scan's latest report, written by its thread and taken by the window's thread,
    // both under the guard: the status text, and for the end of the scan what it found.
    bool reportWaiting;
    uint32_t reportGeneration;
    int reportKind;  // GpsScanReportKind
    int reportPort;  // 1..9 with a found port
    int32_t reportRate;
    uint16_t status[GPS_SCAN_STATUS_UNITS];
};
enum GpsScanReportKind : int { GPS_SCAN_PROGRESS, GPS_SCAN_FOUND, GPS_SCAN_NOTHING_FOUND };

// Waits up to ms on the program clock in short steps, returning early once *stop is set, so
// a stop never waits for a reader's long pause to run out.
void qdx_gps_PauseUnlessStopped(uint32_t ms, const std::atomic<int16_t>* stop);

// The demonstration drive's thread and what it shares with the user-interface thread.
struct GpsDemoDriveState {
    QdxThread* thread;
    std::atomic<uint32_t> threadId;
    std::atomic<int16_t> stop;
    bool started;                         // a drive was started and not yet stopped
    uint8_t kind;                         // the drive by the other commands; never set here
    const GpsSourceOps* stoppedSource;    // the source the start stopped, started again at the end
    int32_t heading, x, y;                // the vehicle's place at the start
    DemoCommandRecord record;
    DemoDriveServices services;
};

struct GpsModule {
    GpsHostServices host;
    GpsDeviceConfig config;
    uint8_t* chunkBuffer;
    uint16_t chunkSize;
    GpsPortRecord* portRecord;
    GpsPortRecord defaultPortRecord;  // used until the application binds its own
    GpsNmeaState nmea;
    // The bound fix record, status word and satellite table are written by the worker that
    // reads the receiver and read by the screens whenever they draw: each sentence is
    // parsed, and each status change written, under this guard, which the screens' copies
    // take too (qdx_gps_LockRecords, qdx_gps_CopySatelliteTable). It is never held
    // while the window is told of a fix, so the window's thread may take it in that handler.
    QdxCriticalSection recordGuard;
    const GpsSourceOps* activeSource;  // started by qdx_gps_StartSource, null when stopped
    GpsDemoDriveOps demoDrive;
    uint8_t hostConversionMode;  // 0 or 1: the mode the host's position callback is asked in
    GpsReaderState reader;
    GpsReceiverState receiver;
    GpsStreamFeed feed;
    GpsScanState scan;
    GpsDemoDriveState demo;
    std::atomic<int32_t> workersRunning;  // worker threads started on this record and not yet ended
};

// The record of the calling worker thread, else the engine context's.
GpsModule* qdx_gps_Module();
// Starts a worker thread on the record: counted as running until it calls qdx_gps_EndWorker.
// The thread's first act is qdx_gps_BindWorker(m), its last qdx_gps_EndWorker(m).
QdxThread* qdx_gps_CreateWorker(uint32_t (*proc)(void*), GpsModule* m, void* arg);
void qdx_gps_BindWorker(GpsModule* m);
void qdx_gps_EndWorker(GpsModule* m);
// The port scan's thread routine (started by qdx_gps_StartPortScan).
uint32_t qdx_gps_PortScanThread(void* arg);
// The parser as at program start: table mode 3, date 1900-01-01, no fix record bound.
void qdx_gps_InitNmeaState(GpsNmeaState* st);

// The integer at the front of a text the way atoi reads it (blanks, a sign, digits),
// saturating instead of overflowing; the sentence fields and the configuration file read
// their numbers with it.
int32_t qdx_gps_IntPrefix(const char* s);

// Writes the bound status word, and the fix flags unless flags is negative, under the
// record guard (the workers' and the stop's status changes).
void qdx_gps_WriteStatus(int16_t status, int32_t flags = -1);

// The services, each safe to call when its slot is empty.
void qdx_gps_CallSendFixToUi();
void qdx_gps_CallNotifyMainWindow();

// The two workers the sources run on. The serial reader opens and reads its source on its
// own thread and hands lines to the parser; the receiver hands blocks to the stream feed.
// Each stops a worker of its kind that runs first; true when the thread runs.
bool qdx_gps_StartSerialWorker(const GpsSourceOps* ops, GpsFix* fix, int16_t* status);
bool qdx_gps_StartReceiverWorker(const GpsSourceOps* ops, GpsFix* fix, int16_t* status);
// The stop flags of the two workers, for the pauses of the sources' open and read calls.
const std::atomic<int16_t>* qdx_gps_SerialStopFlag();
const std::atomic<int16_t>* qdx_gps_ReceiverStopFlag();
// The serial reader's read in the configured read mode: the count, or -1 when nothing
// came (the reader reopens its source).
int32_t qdx_gps_ReadInReadMode(GpsSource* src, char* buffer, int32_t capacity);
// The receiver's read of a block from either handle (file or socket): the count (0 when
// nothing came), -1 when the handle failed; a zero byte ends the block.
int32_t qdx_gps_ReadReceiverBlock(GpsSource* src, char* buffer, int32_t capacity);
// The socket's receive: bytes read, 0 or less when nothing can be read.
int32_t qdx_gps_ReceiveBtSocket(char* buffer, int32_t capacity);
