// The map screens' part of the screens' state for the warning point ahead and the user's
// last input (the return to the map while driving).
#pragma once

#include <cstdint>

#include "search/sch.h"

struct WarningTrackState {
    WarningPointResult warning{};  // the scan's record
    int32_t scanState = 11;        // 0 just found, 1 reached, 11 none since a reset
    double startDistance = -1.0;   // metres when first seen within range; -1 not yet
    int32_t tracking = 0;
};

struct UserActivityState {
    uint32_t stamp = 0;            // tick of the last input; 0 none since the last report
    uint32_t reportedInput = 0;    // the window's input tick that the last report consumed
};

struct MapPointsState {
    WarningTrackState warnings;
    UserActivityState activity;
};
