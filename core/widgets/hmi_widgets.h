// Shared state of the widgets every screen uses: the 200-slot button store, the list
// styles, the software caret, the scroll state of the one scrolling label, the busy mark and
// the place-name caches. It is one record so that the engine context can hold it as it holds
// every other module's state; until then `qdx_hmi_Widgets` hands out the one instance.
//
// The widgets sit below the screens and beside the drawing layer, so they reach both through
// two tables of functions instead of direct calls: `HmiWidgetPort` for drawing, character
// conversion, input polling and the clock, and `HmiScreenHooks` for what the screens keep
// (the map screens' redraw bookkeeping, the pan flag, the screen openers the common keys
// use). A null slot means the service is absent and the widget does the least harmless
// thing (draws nothing, opens nothing). Start-up installs the real tables; tests install
// recording ones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/navi_button.h"
#include "core/hmi.h"



// Drawing, conversion, input and clock services of the layer below.
struct HmiWidgetPort {
    // Glyph drawing: top-left at (x, y), size code as the text drawing takes it.
    void (*drawText)(int x, int y, const uint16_t* text, int32_t colour, int32_t background,
                     int sizeCode, int surface);
    void (*blitKeyed)(int x, int y, int w, int h, const uint16_t* pixels, int32_t key, int surface);
    void (*blitKeyedAlpha)(int x, int y, int w, int h, const uint16_t* pixels, int32_t key,
                           int surface, int opacity);
    // Skin pictures by their reference; fromFile 1 reads the picture from the open container.
    void (*drawResourceImage)(int x, int y, int w, int h, PictureRef pic, int32_t key, int surface,
                              int fromFile);
    void (*drawResourceImageAlpha)(int x, int y, int w, int h, PictureRef pic, int32_t key,
                                   int surface, int fromFile, int opacity);
    void (*drawResourceImageShadowed)(int x, int y, int w, int h, PictureRef pic, int32_t key,
                                      int surface, int fromFile, int opacity, int effect1,
                                      int effect2, int effect3);
    // Inclusive rectangle with an outline of penWidth in pen (negative: none) and a fill
    // (negative: none).
    void (*drawRect)(int left, int top, int right, int bottom, int penWidth, int32_t pen,
                     int32_t fill, int surface);
    // Filled polygon of count points (x, y pairs) with outline.
    void (*drawPolygon)(const int32_t* points, int count, int32_t pen, int32_t fill, int surface);
    void (*copySurface)(int source, int target);
    // RGB565 pixels of an off-screen surface, its size and its row stride in pixels; null
    // for none.
    uint16_t* (*surfacePixels)(int surface, int* width, int* height, int* stride);
    // Next pen or key event; 1 when one was taken. A pen move may fill in its point as a
    // pen-down kind without a result, as the drawing layer's poll reports it.
    int (*pollInput)(InputEvent* out);
    void (*showWaitCursor)();
    void (*hideCursor)();
    // GBK to UTF-16; writes at most one unit per input byte plus the terminator.
    uint16_t* (*gbkToWide)(const uint8_t* gbk, uint16_t* out);
    // UTF-16 to GBK; writes at most 2 x length + 1 bytes.
    uint8_t* (*wideToGbk)(const uint16_t* text, uint8_t* out);
    // Simplified to traditional and back, in place (the search's character tables).
    void (*toTraditional)(uint16_t* text);
    void (*toSimplified)(uint16_t* text);
    uint32_t (*tickCount)();
    void (*sleepMs)(uint32_t ms);
};

// What the widgets need of the screens and of the screen framework.
struct HmiScreenHooks {
    int (*currentScreenId)();
    void (*redrawCurrentScreen)();
    // The map screens' redraw bookkeeping of the button store.
    bool (*buttonNeedsRedraw)(int index, PictureRef pic, uint8_t enabled, uint8_t alwaysRedraw);
    void (*requestFullRedraw)(int flag);
    // The map pan flag: true while the map is panned by a key or dragged by the pen.
    bool (*mapPanning)();
    int (*mainMapOpen)(int caller, int arg);
    void (*setTimer)(uint32_t id, uint32_t periodMs);
    void (*killTimer)(uint32_t id);
    // The keyword search screen may hold back redraws of its edit line.
    bool (*editLineMayRedraw)();
    // Opens message box 800002 (one button) or its two-button variant with the caller to
    // return to; the callback and value are stored for the two-button box.
    int (*messageBoxShow)(int twoButtons, const uint16_t* title, const uint16_t* text,
                          void (*callback)(int), int value, int caller);
    // The search's districts: the district containing a point (<= 0 for none) and a
    // district's record with its name in UTF-16.
    int32_t (*findDistrictAtPoint)(int32_t x, int32_t y);
    bool (*getDistrict)(int32_t code, struct HmiDistrict* out);
    // Fills the five list styles (default, 1, 2, 3, title) from the current layout.
    void (*fillListStyles)(struct ListStyle* styles, int count);
    // The vehicle position when the GPS fix is usable (a fix mode and more than two
    // satellites) and the settings do not hold the position back; false otherwise.
    bool (*usableVehiclePosition)(int32_t* x, int32_t* y);
    // The keyword search's keyword buffer, which the handwriting panel's change notification
    // fills and its follow-on characters read, and the district of the current search
    // request, whose names the follow-on characters come from.
    void (*setKeyword)(const uint16_t* text);
    void (*getKeyword)(uint16_t* out, size_t cap);
    int32_t (*keywordSearchDistrict)();
};

constexpr int DISTRICT_NAME_UNITS = 32;

struct HmiDistrict {
    int32_t code;
    int32_t parentCode;
    uint16_t name[DISTRICT_NAME_UNITS];
};

// The cached place name of a map position.
struct PlaceNameRecord {
    int32_t x, y;
    int32_t districtCode;
    int valid;
    uint16_t province[DISTRICT_NAME_UNITS], city[DISTRICT_NAME_UNITS], district[DISTRICT_NAME_UNITS];
    uint16_t text[2 * DISTRICT_NAME_UNITS + 1];
    int used;  // a point is cached
};

// Values of the device configuration the widgets test; start-up copies them in.
struct HmiWidgetConfig {
    int deviceType;               // 4, 5, 9 and 10 change text sizes
    int screenWidth;
    int screenHeight;
    int surface;                  // the screens' drawing surface
    int drawButtonsWhilePanning;  // 0: buttons are not drawn during a pan
    int listPagingSwitch;         // non-zero: page buttons refresh rows without paging
    int traditionalText;          // 1: typed texts are shown in traditional characters
    int editAlign;                // 5: the edit line centres its text
    int drawnBusyIndicator;       // 1: draw the busy picture instead of the wait cursor
    const uint16_t* busyPicture;  // 13 x 22 RGB565 pixels for the drawn busy indicator
    int deviceClassSwitch;        // with a device value of 30..39: zoom saves at once
    int deviceValue;
    const uint16_t* messageBoxTitle;  // the standard title of message boxes
    // Entries of the skin picture table the button helpers use: the empty picture of a
    // control the skin leaves out, and the radio and check indicators.
    PictureRef emptyPicture;
    PictureRef radioOn[3], radioOff[3];  // by style 1 and 2
    PictureRef checkOn[2], checkOff[2];  // by style 0 and 1
};

// `ListStyle`: 24 words, the look of a list taken from the screen layout.
struct ListStyle {
    intptr_t w[24];  // pointer-wide so a picture reference fits in its word
};

constexpr int LIST_STYLE_COUNT = 5;  // default, 1, 2, 3, title

struct SoftCaret {
    int16_t hideCount;
    int16_t visible;
    int32_t y, x;
    int32_t width, height;
    intptr_t owner;
    SoftCaret* current;  // null when no caret exists
};

// The scroll state of the one scrolling label.
struct ScrollLabelState {
    uint16_t text[257];
    int offset;
    int direction;  // 1 forwards, -1 backwards
    int waitTicks;
    uint32_t firstDrawTick;
    int timerRunning;
    int tickMark;
    int screenId;
    int active;  // a text is remembered
    // Pixel columns of the text band outside the box, kept while the shifted text is drawn.
    uint16_t saved[25600];
};

constexpr uint32_t SCROLL_TIMER_ID = 4543567;
constexpr uint32_t SCROLL_TIMER_PERIOD_MS = 500;
constexpr uint32_t SCROLL_START_DELAY_MS = 3000;

struct HmiWidgetState {
    ScreenButton buttons[MAX_SCREEN_BUTTONS];
    const HmiWidgetPort* port;
    const HmiScreenHooks* hooks;
    const struct HmiKeyServices* keys;
    void* resources;  // the skin resources (ResourceState) button pictures are drawn from
    HmiWidgetConfig config;
    ListStyle listStyles[LIST_STYLE_COUNT];
    int listStylesReady;
    SoftCaret caret;
    ScrollLabelState scroll;
    int busyMark;
    uint16_t upperCaseBuffer[512];
    PlaceNameRecord placeCache;
    PlaceNameRecord regionCache;
    uint16_t regionText[3 * DISTRICT_NAME_UNITS + 1];
    int32_t titleDistrict;  // district the page title was built for (0: none)
    uint16_t pageTitle[3 * DISTRICT_NAME_UNITS + 1];
    uint16_t pageTitleShown[3 * DISTRICT_NAME_UNITS + 1];  // cut to the caller's length
};

// The one widget state record of the program.
HmiWidgetState* qdx_hmi_Widgets();

// The port backed by the drawing layer, the skin resources and the search's character
// tables, input polling on the main window included; installed from the start (tests put
// a port of their own in its place through qdx_hmi_SetWidgetPort).
const HmiWidgetPort* qdx_hmi_DrawingLayerPort();

// The screen framework's hooks (current screen, redraw, timers, main map); installed from
// the start.
const HmiScreenHooks* qdx_hmi_FrameworkHooks();
// The skin resources (a ResourceState) that skin pictures are drawn from.
void qdx_hmi_UseSkinResources(void* resources);
// Takes the screen size, drawing surface, device type and device class from the device
// configuration and the engine context, and the message boxes' title from the text table;
// start-up calls it once all three are built.
void qdx_hmi_SyncWidgetConfig();

// Installs the services (either may be null to leave that table as it is).
void qdx_hmi_SetWidgetPort(const HmiWidgetPort* port);
void qdx_hmi_SetScreenHooks(const HmiScreenHooks* hooks);
void qdx_hmi_SetWidgetConfig(const HmiWidgetConfig* config);
