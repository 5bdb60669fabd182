// What the receiver screens offer the other screens: the openers of the GPS status screen,
// the GPS source popup, the Bluetooth receiver list and the GPS port page, the satellite
// count the map screens show beside their GPS button, and the port page's services that the
// automatic port search's reports reach on the window's thread.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int32_t {
    SCREEN_GPS_STATUS = 770606,
    SCREEN_BLUETOOTH_DEVICES = 800003,
    SCREEN_GPS_PORT = 800004,
    SCREEN_GPS_SOURCE = 800005,
    SCREEN_SETTINGS_MENU = 770700,
};

int32_t qdx_scr_GpsStatusOpen(int32_t callerId, intptr_t argument);
// Counts the satellites with a signal. Mode 1 writes "卫星颗数:<count>"; mode 0 writes the
// count alone, raised to 3 when below (the map screens' count). Returns the count kept.
// The status screen's three lines as they are drawn now (satellites, local time, speed);
// hasSatellites is false in the read modes that show no satellite line.
enum { GPS_STATUS_LINE_UNITS = 64 };
struct GpsStatusLines {
    bool hasSatellites;
    uint16_t satellites[GPS_STATUS_LINE_UNITS];
    uint16_t time[GPS_STATUS_LINE_UNITS];
    uint16_t speed[GPS_STATUS_LINE_UNITS];
};
void qdx_scr_GpsStatusLines(GpsStatusLines* out);
int32_t qdx_scr_GpsUsedSatellites(uint16_t* text, size_t units, int mode);

int32_t qdx_scr_GpsSourceOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_BluetoothDeviceOpen(int32_t callerId, intptr_t argument);
// The GPS input a search of the list stopped runs again, as leaving the list without a
// receiver gives it back; also for the list left from outside its buttons.
void qdx_scr_BluetoothDeviceUndoPreview();

int32_t qdx_scr_GpsPortOpen(int32_t callerId, intptr_t argument);
// Makes a port ("COM3:", any case) and a rate the chosen entries and pages them into view;
// a name or rate that matches no entry leaves its list where it is.
void qdx_scr_GpsPortSelectCurrent(const char* portName, int32_t baudRate);
// Replaces the status line; a text wider than 50 half-width units keeps its first 25 characters.
void qdx_scr_GpsPortSetStatus(const uint16_t* text);
// Confirms the chosen port and rate as the confirm button does.
void qdx_scr_GpsPortConfirm();
// Back's restore without the switch: the search stopped, the record put back as the page
// opened on it or as it last saved it, and the receiver running on it again. Also for the
// page left from outside its buttons (a destination from another program).
void qdx_scr_GpsPortUndoPreview();
void qdx_scr_GpsPortGetChoices(int16_t* portIndex, int16_t* rateIndex);

// The configured GPS source (serial reader, emulation or Bluetooth receiver thread) stopped
// and started again on the port record as it stands, for the receiver pages.
void qdx_scr_StopGpsInput();
bool qdx_scr_StartGpsInput();
