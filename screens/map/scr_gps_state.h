// The receiver screens' part of the screens' state: the GPS status screen, the Bluetooth
// receiver list, the GPS source popup and the GPS port page. The port page's lists keep
// their places for the whole run (a new run starts them at COM2 and 4800), so the record's
// start values are the page's program-start values.
#pragma once

#include <cstdint>

#include "positioning/gps.h"
#include "screens/scr_template.h"

enum { BT_STATUS_UNITS = 40, GPS_PORT_STATUS_UNITS = 51 };

struct GpsStatusState {
    ScreenState screen;
    int32_t usedSatellites;  // the counter word of the last satellite count
    int16_t barGap;          // the gap the bars were last drawn with
};

struct BtListState {
    ScreenState screen;
    uint16_t status[BT_STATUS_UNITS];
    int16_t firstRow;
    int16_t chosen;
    int16_t pages;
    int16_t count;
    int16_t thumbLength;
    bool inputStopped;  // a search stopped the GPS input and nothing has started it since
};

// One list of the port page. `chosenIndex` is the entry drawn as chosen.
struct GpsPortListState {
    int16_t first;
    int16_t chosenRow;
    int16_t count;
    int16_t chosenIndex;
    int16_t thumbLength;
    int16_t pages;
    int16_t thumbStart, thumbEnd;
};

struct GpsPortPageState {
    ButtonSet buttons;
    int32_t callerId = 0;
    intptr_t argument = 0;
    GpsPortRecord saved{};
    int16_t focus = 1;
    int16_t penDown = -1;
    bool penDownClicks = false;  // the pen-down worked a page button through the scroll bar
    uint16_t status[GPS_PORT_STATUS_UNITS] = {};
    GpsPortListState port{0, 1, 9, 1, 0, 0, 0, 0};    // COM2 chosen
    GpsPortListState rate{7, 2, 18, 9, 0, 0, 0, 0};   // 4800 chosen, below 1800 and 2400
};

struct GpsScreensState {
    GpsStatusState status;
    BtListState bluetooth;
    ScreenState source;
    GpsPortPageState port;
};
