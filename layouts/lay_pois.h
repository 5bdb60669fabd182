// The geometry records of the points of interest found at a map point: their list (the
// title band's back and map buttons and a list of style 3) and the detail panel drawn over
// it (a panel picture with a title area and five text lines; the name and address values
// start `valueIndent` right of their line's left edge).
#pragma once

#include <cstdint>

struct MapPointPoiListGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
};

// The line pitch the name and address wrap on is line2Y - line1Y.
struct PoiDetailGeometry {
    int16_t panelX;
    int16_t panelY;
    int16_t titleX;
    int16_t titleY;
    int16_t titleWidth;
    int16_t titleHeight;
    int16_t titleTextSize;
    uint32_t titleTextColour;
    int16_t line1X;
    int16_t lineX;  // lines 2 to 5
    int16_t line1Y;
    int16_t line2Y;
    int16_t line3Y;
    int16_t line4Y;
    int16_t line5Y;
    int16_t lineWidth;
    int16_t lineHeight;
    int16_t valueIndent;
    int16_t lineTextSize;
    uint32_t lineTextColour;
};

// The city choice, whose values the transit city choice also lays itself out with: back
// and map in the title band, then one list of the default style under it.
struct CityChoiceGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
};

// The city keyword search, whose values the transit stop search also lays itself out with:
// back, map and the city button (the chosen city's name centred in it), then the list,
// whose rectangle and rows follow the input panel's state as the nearby results' do.
struct CityKeywordSearchGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t cityButtonX;
    int16_t cityButtonY;
    uint32_t cityNameTextColour;
    int16_t cityNameTextSize;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
    int16_t rowsPanelHidden;
    int16_t rowsPanelKeyboard;
    int16_t listWidthBesideHandwriting;
    int16_t listHeightBesideHandwriting;
    int16_t rowsBesideHandwriting;
};
