// The application core's frame: the library's one export and the host's start record, the
// main window (single instance, class and title, sizing, font-file choice), the message
// loop, the window procedure that turns key and pen messages into InputEvents, the 63-row
// key table with its multi-press keys, and the screen table with screen switching.
//
// Everything here runs on the user-interface thread, the host's thread that called the
// export, except qdx_hmi_SendGpsFixToUi and qdx_hmi_NotifyMainWindow, which the GPS workers
// call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/navi_context.h"
#include "platform/plat_window.h"

// ---- the host's start record

// The host callback type QdxHostCallback is the engine context's (base/navi_context.h).

// What the host passes to QDX_DLL_MAIN; the host owns it. An in-memory record with real
// pointers (no file holds it).
struct HostStartInfo {
    QdxHostCallback hostCallback;  // kept for the whole run; may be null
    void* instance;                // the module instance, names the window class's owner
    void* previousInstance;        // passed on, never read
    const void* commandLine;       // passed on, never read
    int32_t showFlag;              // show command for the main window
    uint8_t reserved[36];          // never read
    int16_t* pcmBuffer1;           // host-owned sound buffers that the voice output fills in turn
    int16_t* pcmBuffer2;
    uint32_t pcmBufferBytes;       // bytes of each (0: QDX_HOST_PCM_SAMPLES samples)
};

// Samples in each of the host's PCM buffers (qdxhost allocates this many).
// A prompt buffer holds 0x60000 bytes: a prompt of about 12 s at 16 kHz.
enum { QDX_HOST_PCM_SAMPLES = 0x30000 };

extern "C" int QDX_DLL_MAIN(HostStartInfo* info);
// The host program: the export's type, for dlsym.
typedef int (*QdxDllMainFn)(HostStartInfo* info);

// ---- entry, window, process helpers

int qdx_hmi_DllEntry(void* instance, uint32_t reason, void* reserved);  // always 1
// 0: a running instance was found, the window could not be made, or the loop ended
// normally; -1: start-up failed.
int qdx_hmi_CreateWindowAndRun(void* instance, void* previous, const void* commandLine, int32_t showFlag);
int qdx_hmi_CreateInstanceMutex();  // 1 first instance, 0 the named mutex already existed, -1 no lock
int qdx_hmi_LandscapeWanted();      // 1 landscape, 0 portrait
// Moves "<program folder>\from" to "<program folder>\to" (replacing); 0 at once for a null
// name, else non-zero on success.
int qdx_hmi_RenameModuleFile(const char16_t* from, const char16_t* to);
// The program folder (where the library's data lives), at most 199 bytes.
const char* qdx_hmi_GetModuleDir();
QdxWindow* qdx_hmi_GetMainWindow();
// The font-file swap for a screen of that size (run by the window start-up); returns the
// count of font index entries it chose (1200 on the large screens, else 2000).
uint32_t qdx_hmi_SwapFontFiles(int width, int height);
uint32_t qdx_hmi_GetFontIndexEntries();
// The two host PCM buffers and the host callback as the export received them.
int16_t* qdx_hmi_GetPcmBuffer(int which);  // 1 or 2
QdxHostCallback qdx_hmi_GetHostCallback();
// The class name and title of the main window for a window identity flag (1, else any).
void qdx_hmi_WindowIdentity(int32_t flag, char* className, char* title, size_t cap);

// Large blocks for the records of start-up (the caller clears what it gets). BigFree keeps
// the block: these blocks live as long as the process.
void* qdx_hmi_BigAlloc(size_t bytes);
void qdx_hmi_BigFree(void* p);

// Called on the GPS reader thread after a fix was filled: sends WM_COMMAND 777 to the main
// window and waits at most 3500 ms; after a failed or timed-out send it sleeps 100 ms.
// Non-zero when the window handled the fix.
int qdx_hmi_SendGpsFixToUi();
// The same notification as the receiver thread sends it: at most 1500 ms, no pause after a
// failure; non-zero when it was handled.
int qdx_hmi_NotifyMainWindow();
// The same notification under the drawing port's name (the GPS stop flags it checks are
// above the drawing layer, so it lives here); no result.
void qdx_gfx_NotifyMainWindow();
enum : uint32_t {
    QDX_HMI_GPS_FIX_COMMAND = 777,
    QDX_HMI_GPS_SEND_TIMEOUT_MS = 3500,
    QDX_HMI_GPS_NOTIFY_TIMEOUT_MS = 1500,
    QDX_HMI_GPS_SEND_RETRY_PAUSE_MS = 100,
    QDX_HMI_WORKER_COMMAND = WM_USER + 100,  // 1124: worker command, code in wparam, record in lparam
};
// The orderly close: drops the window's pending key, command, timer and mouse messages,
// then sends it WM_CLOSE.
void qdx_hmi_RequestClose(QdxWindow* window);
// Shows the error text (UTF-16) under the title "错误", flushes every record file still
// open, then ends the process (exit code 0). Never returns.
[[noreturn]] void qdx_hmi_FatalErrorBox(const char16_t* text);
// Open record files that a fatal error flushes before the process ends, and hooks for
// writers that keep their own buffers. Up to 16 of each; 0 on success, -1 when full.
struct QdxFile;
int qdx_hmi_TrackOpenFile(QdxFile* f);
void qdx_hmi_UntrackOpenFile(QdxFile* f);
int qdx_hmi_AddFatalFlushHook(void (*fn)(void* user), void* user);
// Runs the flush hooks, then flushes and closes every tracked file (the exit paths).
void qdx_hmi_CloseOpenFiles();

// ---- input

// One user input; the window procedure reuses one record for every message.
struct InputEvent {
    int16_t kind;      // 0 key, 1 pen down, 2 pen up, 3 pen move
    uint16_t keyCode;  // index into the key table; 0xFFFF not in the table; 0 for the pen
    uint16_t x;        // client coordinates
    int16_t y;
};
enum : int16_t { QDX_INPUT_KEY = 0, QDX_INPUT_PEN_DOWN = 1, QDX_INPUT_PEN_UP = 2, QDX_INPUT_PEN_MOVE = 3 };
enum : uint16_t { QDX_KEY_NONE = 0xFFFF, QDX_KEY_BACKSPACE = 21 };
enum { QDX_KEY_TABLE_ROWS = 63, QDX_MULTIPRESS_WINDOW_MS = 1100 };

intptr_t qdx_hmi_MainWndProc(QdxWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// The first key-table index holding the virtual key (compared as 16-bit values), else 0xFFFF.
uint16_t qdx_hmi_MapKeyCode(uint32_t virtualKey);
// The key table (63 signed 16-bit virtual keys, -1 empty); the device configuration
// overwrites it at start-up.
int16_t* qdx_hmi_KeyTable();
void qdx_hmi_ResetKeyTable();
// The multi-press step for key codes 24..31 (digits 2..9): may first dispatch a Backspace
// event, then sets the event's key code to the letter of the cycle.
void qdx_gfx_TranslateKeyEvent(InputEvent* event);
// Hands the event to the current screen: 1 when the program is to end, else 0.
int qdx_hmi_DispatchInput(InputEvent* event);
struct ScreenEntry;
int qdx_hmi_DispatchPenDownHook(InputEvent* event);
// The screens on which the map view follows the pen (and the shared map keys work).
bool qdx_hmi_IsMapViewScreenId(int32_t id);
int qdx_hmi_DispatchPenUpHook(InputEvent* event);
int qdx_hmi_DispatchPenMoveHook(InputEvent* event);
// Tick of the last key or pen input.
uint32_t qdx_hmi_LastInputTick();

// ---- screens

// One row of the screen table. A null handler is absent.
struct ScreenEntry {
    int32_t id;                                             // -1 ends the table
    int32_t (*draw)(const ScreenEntry* row);                // draws the whole screen and shows it
    int32_t (*input)(const InputEvent* event);              // the id to show next (own id stays, -1 ends)
    int32_t (*enter)();                                     // becomes current without a caller
    int32_t (*open)(int32_t callerId, intptr_t argument);   // opened by another screen with an argument
    int32_t (*relayout)(int32_t previousId);                // becomes current knowing where it came from
    int32_t (*penDown)(const InputEvent* event, const ScreenEntry* row);  // non-zero: consumed
    int32_t (*penUp)(const InputEvent* event, const ScreenEntry* row);
    int32_t (*penMove)(const InputEvent* event, const ScreenEntry* row);  // the dispatch result
};

enum : int32_t {
    QDX_SCREEN_QUIT = -1,
    QDX_SCREEN_STARTUP_NOTICE = 870000,  // the first screen after start-up
    QDX_SCREEN_MAIN_MAP = 650100,
    QDX_HMI_SCREEN_DRAW_PAUSE_MS = 200,  // every qdx_hmi_DrawCurrentScreen costs this much
};

// The program's table: one row per screen of the program, then the end row. Defined with
// the screens (screens/scr_list.cpp), which stand above the core: the core never includes
// them, it only calls this.
const ScreenEntry* qdx_hmi_ScreenTable();
// Hands the core the services the screens offer it (the keys every screen shares, the
// main map's opener, the message boxes); also defined with the screens. Start-up calls it
// before the first screen is entered.
void qdx_hmi_InstallScreenServices();
// Replaces the table the framework searches (null: the program's own). For tests and tools
// that run the framework on screens of their own.
void qdx_hmi_UseScreenTable(const ScreenEntry* rows);
const ScreenEntry* qdx_hmi_FindScreen(int32_t id);
int qdx_hmi_CurrentScreenIndex();  // -1 when the current id has no row
int32_t qdx_hmi_GetCurrentScreenId();
void qdx_hmi_SetCurrentScreenId(int32_t id);
int32_t qdx_hmi_SwitchScreen(int32_t currentId, int32_t targetId);
// Opens targetId from callerId with an argument: its open handler (else its enter handler);
// the id current afterwards.
int32_t qdx_hmi_OpenScreen(int32_t callerId, int32_t targetId, intptr_t argument);
int32_t qdx_hmi_SwitchScreenAndRedraw(int32_t currentId, int32_t targetId);
void qdx_hmi_DrawCurrentScreen();
void qdx_hmi_RedrawCurrentScreen();
void qdx_hmi_RelayoutCurrentScreen();
bool qdx_hmi_IsMapScreen();
bool qdx_hmi_WantsGpsRedraw();

// ---- drawing helpers every screen shares, the map's status pictures and hot areas

// What the shared helpers reach of the map, itinerary and sound screens. Each slot may be
// null: that part then does nothing (noted per slot where something else runs instead).
struct HmiScreenDrawServices {
    // The map screens' pen classifier: area 1..15 of an event, any other value for none.
    int32_t (*mapPenHitArea)(const InputEvent* event);
    // Opens the itinerary (701000) with the caller; the id current afterwards. Null: the
    // table's own open of 701000.
    int32_t (*itineraryOpen)(int32_t callerId, intptr_t argument);
    void (*itineraryCloseRows)();
    // Opens the main map with the caller. Null: a plain switch to 650100.
    int32_t (*mainMapOpen)(int32_t callerId, intptr_t argument);
    bool (*routePlanned)();
    bool (*distancePanelRequested)();
    void (*drawGuidancePanel)(int32_t argument);
    void (*drawDistancePanel)(int32_t argument);
    void (*drawSmallStatusPanel)(int32_t argument);
    bool (*statusRecordEnabled)(int32_t record);
    void (*drawStatusRecord)(int32_t record, int32_t argument);
    // The sound page: hand a volume to the wave output, save the sound part and play the
    // sample, follow a drag of the volume knob.
    void (*applyWaveVolume)(int32_t volume);
    void (*soundSaveAndPlaySample)();
    void (*soundDragVolume)(const InputEvent* event, int32_t bottom, int32_t top, int32_t* volume);
};

// The volume bar of the map screens: the bar's top and bottom ends (0xFFFF at the top),
// its left edge and width, and the mute area below it (inclusive rectangle).
struct VolumeBarArea {
    int16_t left, width;
    int16_t top, bottom;
    int16_t muteLeft, muteTop, muteRight, muteBottom;
};

enum : int32_t {
    QDX_AREA_DISPLAY_MODE = 8,
    QDX_AREA_ITINERARY = 12,
    QDX_AREA_VOLUME_A = 14,
    QDX_AREA_VOLUME_BAR = 15,
    QDX_BOTTOM_BAR_NOT_SHOWN = 99999907,  // DrawBottomBar's answer when it drew nothing
};

// State of the helpers; the map screens read and set the flags.
struct HmiScreenDrawState {
    const HmiScreenDrawServices* services;
    bool fullRedrawPending;  // the current screen is drawn whole (set when it first draws)
    bool bottomBarOn = true; // the bar switch: off, the bar shows only on the menu screens
    bool volumeBarShown;
    VolumeBarArea volumeBar;  // all zero: computed from the screen and the bar picture
    bool popupShown;              // transient popup, cleared by a pen-down outside 14 and 15
    bool panelShown;              // cleared by a pen-down outside areas 1, 4, 5 and 7
    bool zoomBarShown;            // cleared on the return to the map
    int32_t displayMode = 1;      // 1, 2, 3
    int32_t statusValues[4];
    int32_t statusRecord;
    bool knobDragging;            // a pen-down on the knob handed the drag to the sound page
};

HmiScreenDrawState* qdx_hmi_ScreenDraw();
void qdx_hmi_SetScreenDrawServices(const HmiScreenDrawServices* services);
// Back to the values of a fresh start (tests and a restart of the frame).
void qdx_hmi_ResetScreenDraw();

// Screens draw onto the widgets' drawing surface with the skin pictures of the loaded
// layout, key colour 0xFF0000.
void qdx_hmi_DrawScreenBackground();                       // only while a full redraw is pending
void qdx_hmi_DrawTitlePicture(int32_t picture, int surface);  // skin picture index, at 0, 0
int32_t qdx_hmi_DrawBottomBar();                           // 0 drawn, else QDX_BOTTOM_BAR_NOT_SHOWN
void qdx_hmi_DrawBottomTextLine(const uint16_t* text);     // centred in the bottom band
// Draws the marker picture of a type (4, 5, any other) standing on (x, y): 1, or 0 when the
// skin has no such picture.
int qdx_hmi_DrawMarkerPicture(int surface, int32_t x, int32_t y, int32_t type);
// The volume bar in effect (the set geometry, else the computed one).
VolumeBarArea qdx_hmi_VolumeBarGeometry();
// 650100 after leaving for the main map.
int32_t qdx_hmi_ReturnToMap();
void qdx_hmi_ResetStatusBar(int32_t reserved, int32_t argument);
void qdx_hmi_DrawMapStatus(int32_t reserved, int32_t argument, uint32_t flags);
// The map's global hot areas for one event: true when areas 8, 12 or 15 took it.
bool qdx_hmi_HandleMapHotAreas(const InputEvent* event);

// ---- start-up and shut-down (the parts that exist so far)

// 0 on success; -1 when memory cannot be had; -2 when the data folder cannot be used.
int qdx_hmi_SystemInit();
void qdx_hmi_SystemShutdown();
