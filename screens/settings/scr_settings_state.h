// The settings pages' state: the working copies each page edits until OK stores them, its
// page and its template state. One record for all of them, kept in the screens' record, so
// that a page left for another screen and come back to keeps what the user was doing.
#pragma once

#include <cstdint>

#include "core/widgets/hmi_list.h"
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

// The class list: the top-level categories and the default class after them. The settings
// record keeps 200 codes and appends the default class to a choice that holds its parent
// without it, so the list offers one category fewer than that room: the appended class
// always fits.
enum { POI_CLASS_CATEGORIES = 199, POI_CLASS_ROWS = POI_CLASS_CATEGORIES + 1, POI_CLASS_NAME_UNITS = 24 };

struct MapPoiClassesState {
    ScreenState screen;
    ListView list;
    int32_t codes[POI_CLASS_ROWS];
    uint16_t names[POI_CLASS_ROWS][POI_CLASS_NAME_UNITS];
    uint8_t shown[POI_CLASS_ROWS];
    int16_t count;
    uint8_t selectAll;  // 1: the toggle offers "select all"
    int16_t lastToggled;
    int16_t markFirst;  // the first check mark's slot, after the list's buttons
    int16_t marks;      // check marks laid out (one per visible row)
};

struct SkinSettingsState {
    ScreenState screen;
    int16_t skin, colourSet;
    int16_t skinOnEntry, loadedSkin;
    int16_t storedSkin;  // the record's skin number on entry, put back by back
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
