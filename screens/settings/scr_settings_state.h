// The settings pages' state: the working copies each page edits until OK stores them, its
// page and its template state. One record for all of them, kept in the screens' record, so
// that a page left for another screen and come back to keeps what the user was doing.
#pragma once

#include <cstdint>

#include "screens/scr_template.h"

struct SettingsMenuState {
    ScreenState screen;
    int16_t page;  // 1..3
};

struct DisplaySettingsState {
    ScreenState screen;
    int16_t page;  // 1 or 2
    uint8_t automatic, night;
    int16_t startHour, startMinute, endHour, endMinute;
    uint8_t roadNameLabels, lineToPoint;
    int16_t roadNameWithPlace;
    // Written back unchanged by OK.
    uint8_t guidancePanelOn;
    uint16_t districtFromPosition;
};

struct SoundSettingsState {
    ScreenState screen;
    int16_t page;  // 1..3
    int32_t volume;
    uint8_t muted;
    int16_t ttsVoice;
    int32_t reminderSwitch;
    int16_t intervalIndex;  // 0, 1, 2: 2, 5, 10 km
    int16_t gpsStateAnnounce, warningPointAnnounce;
    uint8_t levelOff[3];  // levels 0, 1, 2: set switches that level's prompts off
};

struct RoutePreferenceState {
    ScreenState screen;
    int16_t code;       // 1, 8, 2 or 16
    int32_t leastToll;  // 0 or 1
};

struct SpeedAlertState {
    ScreenState screen;
    int16_t limit[3];  // road classes 0, 1, 2
    int16_t off[3];
    int16_t allOff;
};

struct AddressVoiceState {
    ScreenState screen;
    uint8_t on;
    int16_t range;  // metres
};

struct VoiceDialectState {
    ScreenState screen;
    int16_t dialect;
};

struct NavigationOptionsState {
    ScreenState screen;
    int16_t page;  // 1 or 2
    int16_t junctionView, autoZoom, autoZoomEvents, demoLoop;
    uint8_t guidancePanel, continuousRedraw;
};

// The guide prompt and search options: two switches each.
struct TwoSwitchState {
    ScreenState screen;
    int32_t first, second;
};

struct OrientationState {
    ScreenState screen;
    uint8_t portrait;
};

enum { POI_CLASS_ROWS = 201 };  // 200 top-level categories and the default class

struct MapPoiClassesState {
    ScreenState screen;
    int32_t codes[POI_CLASS_ROWS];
    uint16_t names[POI_CLASS_ROWS][24];
    int16_t symbols[POI_CLASS_ROWS];
    uint8_t shown[POI_CLASS_ROWS];
    int16_t count;
    int16_t firstRow;  // first visible row
    int16_t rowsPerPage;
    uint8_t selectAll;  // 1: the toggle offers "select all"
    int16_t lastToggled;
};

struct SkinSettingsState {
    ScreenState screen;
    int16_t skin, colourSet;
    int16_t skinOnEntry, loadedSkin;
};

struct SettingsScreensState {
    SettingsMenuState menu;
    DisplaySettingsState display;
    SoundSettingsState sound;
    RoutePreferenceState routePreference;
    SpeedAlertState speedAlert;
    AddressVoiceState addressVoice;
    VoiceDialectState dialect;
    NavigationOptionsState navigation;
    TwoSwitchState guidePrompt, searchOptions;
    OrientationState orientation;
    MapPoiClassesState poiClasses;
    SkinSettingsState skin;
};
