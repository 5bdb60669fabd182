// Focus navigation by geometry, list-edge keys, the scroll bar of list screens and the busy
// indicator. Devices without a usable touch screen are driven by direction keys; the rules
// here pick the button a key leads to from the buttons' rectangles alone, so every screen
// gets key navigation without a table of its own.
#pragma once

#include "core/widgets/hmi_widgets.h"

enum : uint16_t {
    DIR_NONE = 240,
    DIR_UP = 241,
    DIR_DOWN = 242,
    DIR_LEFT = 243,
    DIR_RIGHT = 244,
    DIR_UP_LEFT = 245,
    DIR_DOWN_LEFT = 246,
    DIR_UP_RIGHT = 247,
    DIR_DOWN_RIGHT = 248,
};

// Key op codes of the key table that the widgets react to.
enum : int {
    KEYOP_UP = 2,
    KEYOP_DOWN = 3,
    KEYOP_LEFT = 4,
    KEYOP_RIGHT = 5,
};

constexpr double FOCUS_NO_DISTANCE = 1000000.0;

uint16_t qdx_hmi_KeyToDirection(int keyOp);
uint16_t qdx_hmi_ClassifyDirection8(const ScreenButton* from, const ScreenButton* to, double* distance);
uint16_t qdx_hmi_ClassifyDirection4(const ScreenButton* from, const ScreenButton* to, double* distance);
int qdx_hmi_FindButtonInDirection(int cur, uint16_t dir, const ButtonSet* set, double* distance);
int qdx_hmi_MoveFocus(int cur, uint16_t dir, const ButtonSet* set);
int qdx_hmi_WrapFocusRow(int cur, uint16_t dir, const ButtonSet* set);
int qdx_hmi_MoveFocusFromListEdge(int cur, uint16_t dir, int preferUp, const ButtonSet* set);
// Scrolls a list by one item when the focus sits on its first or last row; 1 when consumed.
int qdx_hmi_ListKeyFocus(int firstRow, int rowsPerPage, int itemCount, int* focus, int32_t* top,
                         const InputEvent* event, const ButtonSet* set);
int qdx_hmi_ListKeyFocus16(int firstRow, int rowsPerPage, int itemCount, int* focus, int16_t* top,
                           const InputEvent* event, const ButtonSet* set);

// Scroll bar: track x..x+w, top..bottom, the thumb in the caller's variables, arrows of
// arrowH pixels above and below the track.
struct ScrollBarGeometry {
    int16_t x, w;
    int16_t top, bottom;
    int16_t* thumbTop;
    int16_t* thumbBottom;
    int16_t arrowH;
};

enum : int {
    SCROLL_PART_NONE = -1,
    SCROLL_PART_THUMB = 0,
    SCROLL_PART_TRACK_ABOVE = 1,
    SCROLL_PART_TRACK_BELOW = 2,
    SCROLL_PART_UP_ARROW = 3,
    SCROLL_PART_DOWN_ARROW = 4,
};

// Time the scroll bar waits before it repeats, and the repeat period.
constexpr uint32_t SCROLL_REPEAT_DELAY_MS = 400;
constexpr uint32_t SCROLL_REPEAT_PERIOD_MS = 300;

// Takes every waiting input event; keeps the newest pen position in *x, *y. True when the pen
// was released. A pen move may be reported as a pen-down kind without a result, as the
// drawing layer's poll does; its position still counts.
bool qdx_hmi_DrainPenInput(uint16_t* x, uint16_t* y);

int qdx_hmi_ScrollBarHitTest(uint16_t x, uint16_t y, const ScrollBarGeometry* g);
void qdx_hmi_ClampScrollThumb(int16_t* thumbTop, int16_t* thumbBottom, int16_t* length, int16_t trackBottom);
// The first-item move of a thumb dragged by delta items, as the list and the scroll bar share it.
int32_t qdx_hmi_ThumbDragFirst(int32_t base, int32_t delta, int rowsPerPage, int itemCount);
int qdx_hmi_ScrollBarDrag(int* focus, int firstRow, const InputEvent* down, const ScrollBarGeometry* g,
                          int rowsPerPage, int itemCount, int32_t* first, void (*redraw)());

void qdx_hmi_ShowBusy();
void qdx_hmi_HideBusy();

// ---- Keys every screen shares --------------------------------------------------------------
// What the shared keys reach of the screens, the map view and the settings. Start-up installs
// the application's own table (qdx_hmi_CoreKeyServices); a null slot makes its key do nothing.
struct HmiKeyServices {
    void (*panMapByDirection)(uint16_t dir, void (*redraw)());
    bool (*routeDemoRunning)();
    void (*stopRouteDemo)();  // also clears the demonstration screen's toggle flag
    void (*searchCloseDatabases)(int bits);
    void (*mainMenuOpen)(int caller, int arg);
    void (*zoomStep)(int zoomIn);
    void (*setSearchContext)(int value);
    void (*keywordSearchOpen)(int caller, int arg);
    bool (*isMapViewScreen)();
    // Steps the map view mode 0 -> 1 -> 2 -> 0 with its scale level and view-mode table.
    void (*cycleMapViewMode)();
    void (*settingsMenuOpen)(int caller, int arg);
    void (*touchVolumeBar)(int value);
    void (*toggleColourScheme)();
    void (*closeTextField)();
    // The screen is left from outside its own buttons (a destination from another program,
    // the return to the map after a minute idle): what it only previews (a skin, a volume,
    // a receiver port under search) is put back as its back button puts it, and a question
    // it asks (the route question and its route mode popup) ends unanswered.
    void (*undoScreenPreview)(int screen);
    int (*returnToMap)();
    // Toggles the mute switch and returns its new value.
    int (*toggleMute)();
    void (*soundSetMuteCopy)(int value);
    int (*mapDisplayMode)();
    // Search centre: the vehicle when the GPS position is valid, else the stored map centre.
    void (*searchCentre)(int32_t* x, int32_t* y);
    // Stores the category and centre for the nearby results, clears their paging and group
    // marks and opens them with the caller.
    void (*nearbyPoiResultsOpen)(int category, int32_t x, int32_t y, int caller);
    void (*setCurrentScreenId)(int id);
};

constexpr int KEYWORD_SEARCH_SCREEN = 770016;
constexpr int ROUTE_DEMO_SCREEN = 650500;
constexpr int MAIN_MENU_SCREEN = 770000;
constexpr int SETTINGS_MENU_SCREEN = 770700;
constexpr int NEARBY_RESULTS_SCREEN = 776655;

void qdx_hmi_SetKeyServices(const HmiKeyServices* services);
// The table the application fills itself (core/hmi_keyservices.cpp): the map view mode,
// the colour scheme, the mute switch and the map view screen test. Start-up installs it;
// the screens start their own table from a copy of it.
const HmiKeyServices* qdx_hmi_CoreKeyServices();
int qdx_hmi_CommonKeyHandler(int screen, int arg, int keyOp, void (*redraw)());
// 1 when the event was handled here and the screen must not see it.
int qdx_hmi_PreDispatchKey(const InputEvent* event);
// 0 when it switched to the nearby results, -1 when not applicable.
int qdx_hmi_OpenNearbyFromKey(int category, const InputEvent* event);
