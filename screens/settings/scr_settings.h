// The settings menu and its pages: their ids, the menu's openers and the return every page
// takes to it, and the parts the pages share (working copies stored only by OK).
#pragma once

#include <cstdint>

#include "screens/map/scr_gps.h"  // SCREEN_SETTINGS_MENU, the receiver pages

enum : int32_t {
    SCREEN_DISPLAY_SETTINGS = 770701,
    SCREEN_ROUTE_PREFERENCE = 770702,
    SCREEN_SOUND_SETTINGS = 770703,
    SCREEN_MAP_POI_CLASSES = 777100,
    SCREEN_SPEED_ALERT_SETTINGS = 770708,
    SCREEN_ADDRESS_VOICE_SETTINGS = 770709,
    SCREEN_VOICE_DIALECT = 770076,
    SCREEN_NAVIGATION_OPTIONS = 881101,
    SCREEN_GUIDE_PROMPT_OPTIONS = 881100,
    SCREEN_SKIN_SETTINGS = 99999901,
    SCREEN_ORIENTATION_SETTINGS = 830077,
    SCREEN_SEARCH_OPTIONS = 881102,
};

int32_t qdx_scr_SettingsMenuOpen(int32_t callerId, intptr_t argument);
// Lays the menu out again keeping its page and focus (what every page runs on its way back).
int32_t qdx_scr_SettingsMenuRelayout(int32_t previousId);
// A page's way back: the menu's relayout, the menu made current; returns 770700.
int32_t qdx_scr_SettingsMenuBack(int32_t fromId);
// The factory settings back, keeping stored places, tracks, routes and the history; saved.
void qdx_scr_RestoreFactorySettings();

// Saves the parts of the settings file in mask (nothing without a settings file).
void qdx_scr_SaveSettings(uint32_t mask);

// The marks of option rows: placed as still buttons, shown set or clear before each draw.
void qdx_scr_PlaceRadioMark(int index, int x, int y);
void qdx_scr_PlaceCheckMark(int index, int x, int y);
void qdx_scr_ShowRadioMark(int index, bool on);
void qdx_scr_ShowCheckMark(int index, bool on);
// A button of the store usable (back from state 3) or not (state 3, skipped by focus and pen).
void qdx_scr_SetUsable(int index, bool usable);

struct InputEvent;
// The sound page's shared parts. Saves the settings record and, unless the stored mute byte
// is set, speaks the volume sample (prompt 0 as clips, or a sentence by text-to-speech).
void qdx_scr_SoundSaveAndPlaySample();
// Follows the pen held on a volume control until it is lifted, every 150 ms: on the sound
// page along x between the track's start b and end a, elsewhere (the map screens' upright
// bar) along y from the bottom a to the top b. The volume goes to the device and *volume.
void qdx_scr_SoundDragVolume(const InputEvent* penDown, int32_t a, int32_t b, int32_t* volume);
// The mute key toggled the stored mute byte: the sound page's working copy follows.
void qdx_scr_SoundSetMuteCopy(int value);

// What a page only previews put back as its back button puts it, for a page left from
// outside its own buttons (a destination from another program, the return to the map after
// a minute idle): the skin page's skin and map colours of entry, the sound page's stored
// volume on the device.
void qdx_scr_SkinSettingsUndoPreview();
void qdx_scr_SoundSettingsUndoPreview();

struct MapDisplayOptions;
struct NaviParamRecord;
struct TwoSwitchState;
struct TwoCheckRowsGeometry;

// What differs between the pages of two switch rows (slots: captions 0 and 1, marks 2 and
// 3, OK 4, back 5): the screen, its working copies, where its rows stand, their caption
// families and the two settings fields the switches stand for.
struct TwoSwitchPage {
    int32_t id;
    TwoSwitchState* state;
    const TwoCheckRowsGeometry* (*geometry)();
    int32_t row1Family, row2Family;
    void (*load)(const NaviParamRecord* record, int32_t* first, int32_t* second);
    void (*store)(NaviParamRecord* record, int32_t first, int32_t second);
};
int16_t qdx_scr_TwoSwitchLayout(const TwoSwitchPage* page);
int32_t qdx_scr_TwoSwitchAction(const TwoSwitchPage* page, int16_t index);
void qdx_scr_TwoSwitchMarks(const TwoSwitchPage* page);
// The working copies from the settings record (both 0 without one).
void qdx_scr_TwoSwitchLoad(const TwoSwitchPage* page);
// The map classes page's store: the codes of the shown rows, ascending, into the display
// options (mode 2 for none, else 3) and the settings record, which also gets the default
// class after them when its parent class is chosen without it. The settings record's room
// is never passed: at most 200 codes are kept, the appended class only when it fits.
void qdx_scr_MapPoiClassesSave(const int32_t* codes, const uint8_t* shown, int count, MapDisplayOptions* display,
                               NaviParamRecord* params);
