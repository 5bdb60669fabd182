// Where the receiver screens put their buttons, lists, texts and the sky plot, until the
// layout store holds their records: the GPS status screen, the GPS port page and the GPS
// source popup. The records and field names are the layout store's own, so a screen changes
// only where it reads them from when the store's records arrive. Each set's values are
// written from its rules over the screen size and the skin's picture sizes, worked out again
// on every call (a layout runs after every change of orientation or skin).
#pragma once

#include <cstdint>

namespace standin {

struct GpsStatusGeometry {
    int16_t backButtonX, backButtonY, mapButtonX, mapButtonY;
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

struct GpsPortGeometry {
    int16_t applyButtonX, applyButtonY, cancelButtonX, cancelButtonY, searchButtonX, searchButtonY;
    int16_t portPreviousPageButtonX, portPreviousPageButtonY, portNextPageButtonX, portNextPageButtonY;
    int16_t ratePreviousPageButtonX, ratePreviousPageButtonY, rateNextPageButtonX, rateNextPageButtonY;
    int16_t portRowX, rateRowX, portFirstRowY, rateFirstRowY, portRowGap, rateRowGap;
    int16_t portRowsPerPage, rateRowsPerPage;
    uint8_t portFirstRowSlot, rateFirstRowSlot;
    int16_t portScrollBarX, rateScrollBarX, scrollBarWidth;
    uint32_t scrollTrackColour, scrollThumbColour;
    int16_t rowTextSize;
    uint32_t rowTextColour;
    int16_t statusX, statusY, statusWidth, statusHeight, statusTextSize;
    uint32_t statusTextColour;
};

struct GpsSourceGeometry {
    int16_t inactiveItemX, inactiveItemY, bluetoothItemX, bluetoothItemY, backItemX, backItemY;
};

}  // namespace standin

standin::GpsStatusGeometry qdx_scr_GpsStatusGeometry();
standin::GpsPortGeometry qdx_scr_GpsPortGeometry();
standin::GpsSourceGeometry qdx_scr_GpsSourceGeometry();
