// The display options: one record the application fills from the settings and the engine
// context points at; the map view draws by it, the search and matching read bytes of it.
// It lives here, below all of them, so that a reader needs none of the map view.
#pragma once

#include <cstdint>

enum { QDX_DISPLAY_CLASSES = 64 };  // point-of-interest classes the options can select

// Display options (set by the settings screens, read by the map display and the search).
// Byte positions are those the settings record keeps; the class list is sorted ascending.
struct MapDisplayOptions {
    uint8_t roadNames;         // 0: non-zero places road names as labels
    uint8_t poiClassMode;      // 1: 1 all classes, 2 none, 3 the list below
    uint8_t poiTextSize;       // 2: size code of point-of-interest names
    uint8_t distanceUnit;      // 3: 0 or 7 metric, 6 feet and miles, 8 yards and miles
    uint8_t hiddenKindFlags;   // 4: 1 hides kind 4, 2 kind 1, 4 kinds 5 and 8, 16 kind 3
    uint8_t continuousRedraw;  // 5
    uint8_t labelHaloBits;     // 6: bit 0 halo for point labels, bit 1 for road labels
    uint8_t reserved7;
    uint8_t noBackground;      // 8: non-zero leaves the surface unfilled
    uint8_t showPois;          // 9
    uint8_t warningMarks;      // 10
    uint8_t reserved11;
    uint8_t pointSwitch;       // 12: no point layer, labels reset at every frame
    uint8_t noGrid3D;          // 13
    uint8_t reserved14;
    uint8_t poiIcons;          // 15: 1 draws point-of-interest icons
    uint8_t demoState;         // 16: 0 off, 2 running, 255 failed
    uint8_t reserved17;
    int16_t classCount;        // selected point-of-interest classes (also the label priority list)
    int32_t classCodes[QDX_DISPLAY_CLASSES];
};
