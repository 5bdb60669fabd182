// Serial ports as the GPS input uses them, on termios.
//
// The program names ports the way its devices do ("COM3:"). Each name is looked up in a
// port map: first the paths set with qdx_plat_SerialSetPortPath, then the environment
// variable QDX_SERIAL_<NAME> (QDX_SERIAL_COM3=/dev/ttyUSB0), then the conventional
// /dev/ttyS<n-1> for COMn:. So a pseudo-terminal can stand in for a receiver. Only names made
// of letters and digits (with one trailing ':') are mapped; anything else does not open, so a
// name from a configuration file can never become an arbitrary path.
//
// A port is opened exclusively (an advisory lock on the device, as the devices' "not shared"
// open). Reads and event waits never block past their time-out, and qdx_plat_SerialCancel,
// callable from any thread while another one uses the port, makes every pending and later
// wait or read on that handle fail at once: that is how a reader thread is stopped without
// killing it. The handle itself is closed only by the thread that uses it.
#pragma once

#include <cstddef>
#include <cstdint>

struct QdxSerial;  // an open port; only this layer looks inside

struct QdxSerialSettings {
    uint32_t baudRate;  // any of the usual rates from 75 to 128000 (the nearest termios rate)
    uint8_t dataBits;   // 5..8
    uint8_t parity;     // 0 none, 1 odd, 2 even
    uint8_t stopBits;   // 1 or 2
    bool dtr;           // DTR and RTS raised after the settings are applied
    bool rts;
};

enum : uint32_t {
    QDX_SERIAL_EV_RXCHAR = 1,  // event mask: a character arrived
};

// Sets (or with a null path removes) the device path that stands for a port name.
void qdx_plat_SerialSetPortPath(const char* portName, const char* devicePath);
// The device path a port name maps to; 0 on success, -1 for a name that maps to nothing.
int qdx_plat_SerialResolvePort(const char* portName, char* out, size_t cap);

// Opens the port for reading and writing, exclusively; null when it cannot be had.
QdxSerial* qdx_plat_SerialOpen(const char* portName);
// Line settings in raw (binary) mode; 0 on success, -1 when the device refuses them.
int qdx_plat_SerialConfigure(QdxSerial* s, const QdxSerialSettings* settings);
// A stand-in device (a pseudo-terminal playing a receiver) follows the line rate as a UART
// would through this observer: qdx_plat_SerialConfigure calls it, once the new settings are in
// force and before it returns, with the device path and the rate asked for. So what the
// device sends after the call is decided at the new rate, never by how threads happen to run.
// Null removes it. A real port has no observer.
using QdxSerialLineObserver = void (*)(const char* devicePath, uint32_t baudRate);
void qdx_plat_SerialSetLineObserver(QdxSerialLineObserver observer);
// Reads what is waiting, up to n bytes, waiting at most timeoutMs for the first byte.
// Bytes read, 0 when none came, -1 when the port failed, went away or was cancelled.
int32_t qdx_plat_SerialRead(QdxSerial* s, void* buf, uint32_t n, uint32_t timeoutMs);
// Writes all n bytes within timeoutMs; the count written, -1 on failure.
int32_t qdx_plat_SerialWrite(QdxSerial* s, const void* buf, uint32_t n, uint32_t timeoutMs);
// The events a wait reports; a mask of 0 makes a pending wait return (-1).
void qdx_plat_SerialSetEventMask(QdxSerial* s, uint32_t mask);
// Waits for an event of the mask: 1 when one came, 0 at the time-out, -1 on failure (no mask,
// port gone, cancelled). timeoutMs 0xFFFFFFFF waits without a time-out.
int qdx_plat_SerialWaitEvent(QdxSerial* s, uint32_t timeoutMs);
// Drops what is waiting in both directions.
int qdx_plat_SerialPurge(QdxSerial* s);
// Raises or drops DTR.
int qdx_plat_SerialSetDtr(QdxSerial* s, bool on);
// Thread-safe: every pending and later wait, read and write on the handle fails at once.
void qdx_plat_SerialCancel(QdxSerial* s);
void qdx_plat_SerialClose(QdxSerial* s);
