// The saved routes' and the stored tracks' exchange screens, the track list and the
// stored tracks themselves: their state records (one block of the screens' record) and
// what they call of each other.
//
// An import runs one loop for routes and tracks: for each ticked record of the open
// exchange file it reads and checks the record, asks through the import conflict popup
// when its name is taken, and otherwise appends it. What differs between the two is
// behind the function table `ExchangeImporter`.
#pragma once

#include <cstdint>

#include "core/files/hmi_records.h"
#include "core/widgets/hmi_list.h"
#include "screens/scr_template.h"

enum : int32_t {
    SCREEN_ROUTE_IMPORT = 770402,
    SCREEN_ROUTE_EXPORT = 770403,
    SCREEN_TRACK_LIST_ID = 770602,
    SCREEN_TRACK_EXPORT = 770603,
    SCREEN_TRACK_IMPORT = 770621,
    SCREEN_TRACK_FOLLOW_MAP = 650200,
};

// Where an import stands between two trips to the conflict popup.
struct ImportProgress {
    int32_t current;   // the record being imported; -1 before the first
    int32_t refused;   // records left out as damaged
    bool running;
};

struct RouteImportState {
    ScreenState screen;
    ListView list;
    uint8_t ticks[ROUTE_CAPACITY];
    bool tickAll;  // the next press of select-all ticks all
    ImportProgress progress;
    SavedRoute buffer;  // the record being imported
};

struct RouteExportState {
    ScreenState screen;
    ListView list;
    bool tickAll;  // the ticks are the route store's export ticks
};

struct TrackListState {
    ScreenState screen;
    ListView list;
    int16_t selected;               // 0..4; 5 none; -1 after the last track was deleted
    uint8_t marks[TRACK_SLOTS];     // the follow marks, applied to the tracks' flags
    int8_t recording;               // the recording switch as shown
    uint16_t editName[20];          // the name editor's buffer for a rename
};

struct TrackExportState {
    ScreenState screen;
    ListView list;
    bool tickAll;  // the ticks are the track store's export ticks
};

struct TrackImportState {
    ScreenState screen;
    ExchangeImport file;  // the checked track exchange file while the import shows it
    uint8_t ticks[TRACK_SLOTS];
    bool tickAll;
    int32_t firstVisible;
    int32_t pages;
    int16_t thumbLength;
    ImportProgress progress;
    TrackRecord buffer;
};

struct ExchangeScreensState {
    RouteImportState routeImport;
    RouteExportState routeExport;
    TrackListState trackList;
    TrackExportState trackExport;
    TrackImportState trackImport;
};

ExchangeScreensState* qdx_scr_ExchangeState();

// What differs between the route and the track import.
struct ExchangeImporter {
    int32_t screenId;   // the import screen, which the popup returns to
    int32_t listScreen;  // shown when the import ends
    ImportProgress* progress;
    int32_t (*recordCount)();
    bool (*ticked)(int32_t record);
    // Reads record i into the importer's buffer; false when it cannot be read or fails the
    // checks of a record from another unit.
    bool (*read)(int32_t record);
    int32_t (*findSameName)();          // the stored record with the buffer's name; -1 none
    const uint16_t* (*storedName)(int32_t index);
    bool (*append)();                   // false when the stored list is full
    void (*overwrite)(int32_t index);
    void (*save)();
    int32_t (*listFull)();              // the full-list message; its screen id
    void (*finished)();                 // lays out the list screen before it is shown
};

// Runs the import from the record after the current one; the screen to show next. The
// stored records are written when the import ends, stops or meets a full list.
int32_t qdx_scr_ExchangeImportRun(const ExchangeImporter* importer);
// The answers of the import conflict popup, in the order of `answers` below.
enum { EXCHANGE_OVERWRITE = 0, EXCHANGE_SKIP = 1, EXCHANGE_OVERWRITE_ALL = 2, EXCHANGE_STOP = 3 };
// A fresh import: the progress cleared and the popup's four answers installed (each a call
// of qdx_scr_ExchangeAnswer for the importer); the screen to show next.
int32_t qdx_scr_ExchangeImportStart(const ExchangeImporter* importer, void (*const answers[4])(int16_t));
void qdx_scr_ExchangeAnswer(const ExchangeImporter* importer, int answer, int16_t existingIndex);
// Whether the import screen, laid out again after `previousId`, goes on with the loop.
bool qdx_scr_ExchangeImportResumes(const ExchangeImporter* importer, int32_t previousId);
// Whether a name of 20 units ends within them and is not empty.
bool qdx_scr_ExchangeNameValid(const uint16_t* name);
// A one-button message box over `opener` that goes on to `returnScreen`.
int32_t qdx_scr_ExchangeNotice(int32_t opener, int32_t returnScreen, const uint16_t* title, const uint16_t* text,
                               uint16_t buttonStyle);

// Checks of a record from another unit.
bool qdx_scr_RouteImportRecordValid(const SavedRoute* route);
bool qdx_scr_TrackImportRecordValid(const TrackRecord* track);

int32_t qdx_scr_RouteImportOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_RouteExportOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_TrackListOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_TrackListRelayout(int32_t previousId);
// The follow marks become the tracks' flags and the recording switch the recorder's; both
// track parts are written.
void qdx_scr_TrackListApply();
int32_t qdx_scr_TrackExportOpen(int32_t callerId, intptr_t argument);
int32_t qdx_scr_TrackImportOpen(int32_t callerId, intptr_t argument);

// ---- the stored tracks

TrackStore* qdx_scr_Tracks();
int32_t qdx_scr_TrackCount();  // 0..5
// The first stored track named `name`; -1 none.
int32_t qdx_scr_TrackFindByName(const uint16_t* name);
// Switches recording on (an emptied track) or off; the core's recorder follows the switch.
void qdx_scr_TrackSetRecording(bool on);
// Stores the track being recorded under a default name: "未命名" and the first free
// number 1..5 without live fixes, the time of the last fix with them. Nothing without points.
void qdx_scr_TrackStoreRecorded();
// The name a stopped recording is offered under: the first free "未命名" number without
// live fixes, else the fix's time stamp; 19 characters at most, terminated.
void qdx_scr_TrackDefaultName(uint16_t* out);
// The same under the given name (cut to 19 characters).
void qdx_scr_TrackStoreRecordedAs(const uint16_t* name);
// The controller's hook: null for the default name.
void qdx_scr_TrackStoreRecordedHook(const char16_t* name);
// Deletes stored track k (nothing for k outside the count) and writes the stored tracks.
void qdx_scr_TrackDelete(int32_t k);
