// The geometry records of the receiver screens: the GPS status screen with its sky plot and
// signal bars, the GPS source page shown over the settings menu and the GPS port page with
// its two lists. Part of the layout store (lay.h); the values come from
// layouts/tables/gps.lay.
#pragma once

#include <cstdint>

// The status screen: back and map in the title band, the chart picture (slot 2) and the
// three text lines (slots 3..5, each textBoxWidth x textBoxHeight at its line's corner),
// the sky plot box and the row of signal bars. The screen itself chooses the gap it draws
// the bars with and writes it into barGap; the set gives the starting value.
struct GpsStatusGeometry {
    int16_t backButtonX, backButtonY;
    int16_t mapButtonX, mapButtonY;
    int16_t chartPictureX, chartPictureY;
    int16_t satellitesTextX, satellitesTextY, satellitesTextWidth, satellitesTextHeight;
    int16_t timeTextX, timeTextY, timeTextWidth, timeTextHeight;
    int16_t speedTextX, speedTextY, speedTextWidth, speedTextHeight;
    int16_t textBoxWidth, textBoxHeight;
    uint32_t infoTextColour;
    int16_t infoTextSize;
    int16_t skyPlotX, skyPlotY, skyPlotWidth, skyPlotHeight;
    int16_t barsX, barsY, barWidth, barHeight, barGap;
    uint32_t satelliteNumberColour;
};

// The source page: an item shown but never chosen (slot 0), the Bluetooth receiver list
// (slot 1) and back (slot 2).
struct GpsSourceGeometry {
    int16_t inactiveItemX, inactiveItemY;
    int16_t bluetoothItemX, bluetoothItemY;
    int16_t backItemX, backItemY;
};

// The port page: apply, cancel and search at the bottom right (also the Bluetooth list's
// three buttons), the page buttons of the port and rate lists (slots 3..6) with a scroll
// bar between each pair, three rows per list (port rows from slot 7, rate rows from 10,
// row i at firstRowY + i x (row picture height + gap)) and the status strip.
struct GpsPortGeometry {
    int16_t applyButtonX, applyButtonY;
    int16_t cancelButtonX, cancelButtonY;
    int16_t searchButtonX, searchButtonY;
    int16_t portPreviousPageButtonX, portPreviousPageButtonY;
    int16_t portNextPageButtonX, portNextPageButtonY;
    int16_t ratePreviousPageButtonX, ratePreviousPageButtonY;
    int16_t rateNextPageButtonX, rateNextPageButtonY;
    int16_t portRowX, rateRowX;
    int16_t portFirstRowY, rateFirstRowY;
    int16_t portRowGap, rateRowGap;
    int16_t portRowsPerPage, rateRowsPerPage;
    uint8_t portFirstRowSlot, rateFirstRowSlot;
    int16_t portScrollBarX, rateScrollBarX, scrollBarWidth;
    uint32_t scrollTrackColour, scrollThumbColour;
    int16_t rowTextSize;
    uint32_t rowTextColour;
    int16_t statusX, statusY, statusWidth, statusHeight;
    int16_t statusTextSize;
    uint32_t statusTextColour;
};
