// Start-up and shut-down, the application controller, the system services and the
// external destination input: their process-wide state in one record, and the entry points
// the screens, the threads and the window procedure call. Everything here runs on the
// user-interface thread unless its comment says otherwise.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi.h"
#include "core/hmi_resources.h"
#include "positioning/gps.h"
#include "positioning/loc.h"

struct QdxThread;
struct MapDataStore;

// ---- controller records

// A worker thread's command record; the sender owns it and reads the result after the send.
using WorkerCommandRecord = DemoCommandRecord;

// Five speed samples in km/h, oldest first, and the tick of the last.
struct SpeedHistory {
    int32_t samples[5];
    uint32_t lastTick;
};

// What the controller and the external destination need of the map screens. Each slot
// may be null: the built-in least behaviour runs instead (noted per slot).
struct HmiMapScreenServices {
    // Plans from the settings record's start, via points and destination; the next screen.
    // Null: the request goes straight to the route planner and the main map is next.
    int32_t (*startRouteCalculation)(int32_t callerId, intptr_t argument);
    // Names a point into a 40-byte GBK field. Null: the field stays empty.
    void (*namePoint)(int32_t x, int32_t y, uint8_t* name40);
    // 1 when it opened the road choice prompt. Null: 0.
    int32_t (*offerRoadChoice)();
    // Speed threshold (km/h) and alert switch of the vehicle's road class. Null: no alert.
    void (*roadClassSpeedLimit)(int32_t* kmh, int32_t* alertOn);
    void (*playPromptTwo)();
    // Stores the recorded track (under a generated name, or the given one).
    void (*trackStoreRecorded)(const char16_t* name);
    int32_t (*idleWhileDriving)();
    int32_t (*expireVolumeBar)();
    int32_t (*expireZoomBar)();
    void (*requestFullRedraw)(int32_t flag);
    void (*warnOffTrack)();
    // Around the demonstration drive: its start clears the map screens' zoom flag, its end
    // gives the user's zoom back and resets the warning point ahead.
    void (*clearZoomFlag)();
    void (*restoreUserZoom)();
    void (*resetWarningPoints)();
    // A timer carrying a screen's id (its low 16 bits) that the map screens run themselves
    // (the road choice's countdown); true when handled. Null or false: the screen of that id,
    // when current, draws again.
    bool (*screenTimer)(uint32_t timerId);
};
void qdx_hmi_SetMapScreenServices(const HmiMapScreenServices* services);
const HmiMapScreenServices* qdx_hmi_MapScreenServices();

// ---- the record

enum { QDX_HMI_DEST_BUFFER_BYTES = 1024, QDX_HMI_DEST_MAX_CHARS = 511 };

struct HmiSystem {
    // Start-up and shut-down.
    bool backlightHeld;
    bool uiReady;
    bool gpsStarted;  // the configured GPS source runs
    bool appTimerStarted;
    int32_t pendingClose;
    uint8_t* mapBlock;
    size_t mapBlockBytes;
    MapDataStore* mapStore;
    bool mapOpen;
    int32_t mapOpenResult;
    ParamFiles files;
    NaviParamRecord* params;
    GpsPortRecord port;
    AddressBook* book;
    TrackStore* tracks;
    RouteStore* routes;
    ResourceState* resources;
    std::vector<std::string> steps;  // the start-up steps run, in order (debug log and tests)
    std::vector<std::string> shutdownSteps;
    int32_t footerNotice;  // 1: the map data is a test edition ("T" in its version text); screens draw the footer notice
    std::vector<uint8_t> gpsChunk;  // chunk buffer of GPS read mode 3 (the configuration's work block)
    bool startVolumeKept;           // the wave-out volume when the settings were loaded
    uint32_t startVolume;
    char16_t currentAddressVoice[20];  // prompt ids 999 and 1000: the current-address choice's caption

    // Controller.
    GpsFix fix;
    int16_t gpsStatus;
    int32_t receivedX, receivedY;  // the fix's position before the host conversion
    bool firstFixSeen;
    int32_t gpsLost;
    int64_t lastReplanTick;  // -1 none
    bool rerouteInProgress;
    int32_t rerouteCounter;
    int32_t lastReplanResult;
    bool followingTrack;
    bool drActive, drStopped;
    int16_t goodFixCount, lostFixCount;
    int32_t stepDistance;
    SpeedHistory speeds;
    bool firstOverSpeed;
    uint32_t lastOverSpeedTick;
    double averageSpeed, speedSum;
    int32_t speedCount;
    uint8_t newFixByte;
    bool firstPaintDone;
    uint32_t fixesHandled;  // 777 handlers run (diagnostics and tests)
    bool demoFastest;
    // The plausibility box of the fixes: the road extent of the map it was taken from.
    struct {
        bool taken;
        const void* store;  // the map data store and its main file the box belongs to
        const void* file;
        int32_t x0, y0, x1, y1;
    } box;

    // System services.
    int32_t savedRotation;  // -1 none
    bool rotationRestored;
    uint32_t savedBatteryTimeout, savedAcTimeout;
    bool clockSynced, clockSyncPending;
    int16_t clockSyncTime[6];  // the time the sync computed last (never set on the host)
    bool cardRemovalBusy;
    QdxThread* voiceThread;
    std::atomic<bool> voiceStop, voicePending;
    std::atomic<uint32_t> promptStartTick, promptLengthMs;
    // A prompt's start (its tick, length and notice) and the voice-notify thread's end of it
    // (the test, the clear and the notice) each happen whole under this lock: the thread
    // never pairs one prompt's start with another's length, never clears the flag of a prompt
    // that has just begun, and never sends an end after the start notice that cut it.
    std::mutex promptLock;
    std::atomic<uint32_t> voiceNotices;

    // External destination.
    bool destPending;
    char16_t destText[QDX_HMI_DEST_BUFFER_BYTES / 2];
    bool startupAccepted;
    // Leaving the program writes every settings file; declining the start-up notice
    // clears this, and the files are then put back as the run found them (filesBefore,
    // kept until the notice is accepted).
    bool saveParamsAtExit = true;
    ParamFilesBefore filesBefore;
    // A screen has ended the program: the settings are written and the window is closing.
    bool exiting;
};

HmiSystem* qdx_hmi_System();
// Clears the record to its start values (start-up; tests).
void qdx_hmi_ResetSystemState();

// ---- start-up helpers
// Whether start-up starts the GPS reader thread (default yes). Tests on the driven clock
// turn it off: the reader's pauses would spend the driven time as fast as it can loop.
void qdx_hmi_SetStartGpsReader(bool on);
// The GPS reader's values of the device configuration: read mode [8], raw log [10],
// emulation [11], void-fix limit [22], clock sync [9] and the reader choice [43].
struct DeviceConfig;
void qdx_hmi_GpsConfigFromDevice(const DeviceConfig* cfg, GpsDeviceConfig* out);
// What start-up hands the GPS input (qdx_gps_SetHostServices): the serial reader's fix
// hand-off, the receiver thread's shorter notification, the clock sync, the worker commands.
const GpsHostServices* qdx_hmi_GpsHostServices();
// The GPS port page's services that the automatic port search calls from its thread.
void qdx_hmi_SetGpsPortPageServices(void (*selectCurrent)(const char*, int32_t), void (*setStatus)(const uint16_t*),
                                    void (*confirm)());
// The data-version marker: 1 when the map data's short version text (its characters 1..3
// and 8..11) holds a "T" or "t" (a test edition: the screens then draw the footer notice).
int32_t qdx_hmi_DataVersionMarker(const char* mapVersion);
// The map data store of the run (null before start-up or after shut-down).
MapDataStore* qdx_hmi_MapStore();
ParamFiles* qdx_hmi_ParamFilesOfRun();
// Leaving by a screen's exit command: saves and closes the settings files, restores the
// display, then asks the window to close.
void qdx_hmi_ExitProgram();
// The part of it before the close request (the window procedure closes its own window).
void qdx_hmi_PrepareExit();
// The start-up notice was accepted: a remembered destination runs, else "dest.tlf" is read;
// the screen to show next (the current one when neither gave a destination).
int32_t qdx_hmi_OnStartupAccepted();
// The start-up notice's input until its screen comes: Enter or a tap accepts it, and the
// main map (or the destination's screen) follows.
int32_t qdx_hmi_StartupNoticeInput(const InputEvent* event);

// ---- controller (hmi_controller.cpp; the window procedure's entries are in hmi_controller.h)
int32_t qdx_hmi_Reroute();
// While a re-plan runs: the layout's message box with "正在重算路径,请稍候..." centred in it,
// on the screens' surface (the main map draws it over its frame).
void qdx_hmi_DrawRerouteMessage();
void qdx_hmi_TrackAddPoint();
void qdx_hmi_TrackAddPointB(const char16_t* name);
const char16_t* qdx_hmi_TrackTimeStamp();
int qdx_hmi_TrackLastPointEqual();
void qdx_hmi_LeaveDeadReckoning();
void qdx_hmi_UpdateDeadReckoning();
void qdx_hmi_EnterDeadReckoning();
int qdx_hmi_PushSpeedSample(double speed);
void qdx_hmi_UpdateAverageSpeed();
void qdx_hmi_CheckOverSpeed();
bool qdx_hmi_InPlausibilityBox(int32_t x, int32_t y);
// The host's position conversion of a fix (0: converted, or no host conversion); the
// received position is kept as the controller's received position either way.
int32_t qdx_hmi_ConvertFix(GpsFix* fix);
int qdx_hmi_NotOnRouteDemoScreen();
int qdx_hmi_NotOnScreen650600();
void qdx_hmi_ClearRoutePointFlags();
// The demonstration drive's view of the application (installed at start-up).
const DemoDriveServices* qdx_hmi_DemoDriveServices();
// The fix record the GPS reader fills and its status word.
GpsFix* qdx_hmi_Fix();
int16_t* qdx_hmi_GpsStatusWord();
enum : int32_t {
    QDX_BOX_MIN_X = 216000000, QDX_BOX_MAX_X = 561600000,
    QDX_BOX_MIN_Y = 4800000, QDX_BOX_MAX_Y = 235200000,
    QDX_APP_TIMER_ID = 10, QDX_APP_TIMER_MS = 3000,
    QDX_REPLAN_MIN_GAP_MS = 5000,
    QDX_SCREEN_GPS_STATUS = 770606, QDX_SCREEN_TRACK_FOLLOW = 650200, QDX_SCREEN_ROUTE_DEMO = 650500,
    QDX_SCREEN_DEMO_MAP = 650600, QDX_SCREEN_ITINERARY = 701000, QDX_SCREEN_ROAD_CHOICE = 760082,
    QDX_SCREEN_MAP_BROWSE = 660001, QDX_SCREEN_GPS_PORT = 800004,
};

// ---- system services (hmi_services.cpp)
void* qdx_hmi_GetInstance();
const SatelliteTable* qdx_hmi_GetSatelliteTable();
int qdx_hmi_KeepBacklightOn();
int qdx_hmi_ReleaseBacklight();
int qdx_hmi_WarningBox(const char16_t* text);
intptr_t qdx_hmi_SendWorkerCommand(int code, void* record);
int qdx_hmi_PortraitWanted();
int qdx_hmi_PortraitWantedInRotation();
int32_t qdx_hmi_GetDisplayRotation();
int qdx_hmi_RotationSupported();
// After the drawing surfaces turned: the context, widgets, text input and map view take the
// turned screen size, and the screen shown is laid out again and drawn whole.
void qdx_hmi_TakeTurnedScreen();
// The same question, asked while the screen size is chosen.
int qdx_hmi_CheckRotationSupport();
int qdx_hmi_SetDisplayRotation(int wantPortrait, int remember);
int qdx_hmi_RestoreDisplayRotation();
uint32_t qdx_hmi_SetTimer(uint32_t id, uint32_t periodMs);
int qdx_hmi_KillTimer(uint32_t id);
void qdx_hmi_Sleep(uint32_t ms);
int qdx_hmi_FileExists(const char* path);
int qdx_hmi_MainMapFilePresent();
int qdx_hmi_CheckDataItem(const char* folder, const char* name, int isFile);
int qdx_hmi_CheckDataFiles();
int qdx_hmi_HandleCardRemoval();
int qdx_hmi_OnCardRemoved();
void qdx_hmi_RestoreWaveVolume();
[[noreturn]] void qdx_hmi_TerminateSelf();
struct GpsDateTime {
    int16_t year, month, day, hour, minute, second;
};
void qdx_hmi_GpsLocalDateTime(GpsDateTime* out, int* valid);
void qdx_hmi_GpsLocalTime(int* hour, int* minute, int* second, int* valid);
int qdx_hmi_DaysInMonth(int year, int month);
void qdx_hmi_AddMonths(int* year, int* month, int n);
int qdx_hmi_AddDays(int* year, int* month, int* day, int n);
int qdx_hmi_AddHours(int* year, int* month, int* day, int* hour, int n);
void qdx_hmi_SyncClockFromGps();
int qdx_hmi_AutoDayNight();
void qdx_hmi_ReadBacklightTimeouts();
void qdx_hmi_SetBacklightTimeouts(int keepOn, uint32_t battery, uint32_t ac);
void qdx_hmi_ResetIdleTimer();
int qdx_hmi_PostToNamedWindow(const char16_t* name, uint32_t message, uintptr_t wparam);
void qdx_hmi_NotifyVoiceState(int end);
int qdx_hmi_StartVoiceNotify();
void qdx_hmi_StopVoiceNotify();
uint32_t qdx_hmi_PromptLengthMs(uint32_t bytes, uint32_t sampleRate);
// The voice output's prompt start (tick, length) for the notify thread.
void qdx_hmi_NotePromptStart(uint32_t bytes, uint32_t sampleRate);

// ---- external destination (hmi_extdest.cpp)
enum : int {
    QDX_DEST_OK = 0, QDX_DEST_SHOW_POINT = -1, QDX_DEST_BAD_START = 3, QDX_DEST_NO_TEXT = 4,
    QDX_DEST_BAD_MODE = 5, QDX_DEST_BAD_VIA = 7, QDX_DEST_BAD_AVOID = 8,
    QDX_DEST_BAD_CODE = 9,   // a location code the map cannot read (refused like a bad field)
    QDX_DEST_TOO_LONG = 10,  // longer than the input buffers
};
int qdx_hmi_ParseDestSentence(const char* text);
struct RouteRequestSnapshot {
    int16_t preference;
    int16_t viaCount, avoidCount;
    RouteWaypoint start, destination;
    RouteWaypoint via[PARAM_VIA_SLOTS];
    RouteWaypoint avoid[20];
};
void qdx_hmi_SaveRouteRequestSnapshot(RouteRequestSnapshot* out);
void qdx_hmi_RestoreRouteRequestSnapshot(const RouteRequestSnapshot* in);
int32_t qdx_hmi_ApplyExternalDestination(const char16_t* text);
int32_t qdx_hmi_ReceiveCopyData(uintptr_t wparam, const QdxCopyData* record);
int32_t qdx_hmi_RememberDestination(const char16_t* text, size_t chars);
int32_t qdx_hmi_RunRememberedDestination(bool mark);
int32_t qdx_hmi_ReadDestFile(const char* folder);
// The last refusal message of a destination ("无效格式"), for the debug log and tests.
const char* qdx_hmi_LastDestMessage();
