// The parameter and exchange files: the common 48-byte `ParamFileHeader`, the section
// directories, the file sizes and identifying texts, and the save by bit mask and the load
// order that the rest of the program calls.
//
// Rather than seeking into an open file and writing a section in place, every writer builds
// the new file image in memory (the current file's bytes, or a fresh image when the file
// is missing or of the wrong size), patches only the sections it was asked for, and has the
// platform replace the file atomically. So "saving by mask" still changes only the masked
// bytes, and a save that is cut off leaves the old or the new file. No file stays open
// between operations; the open and close operations only make sure the file exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/files/hmi_params.h"

constexpr uint32_t PARAM_HEADER_SIZE = 48;
constexpr uint32_t PARAM_IDENT_SIZE = 36;
constexpr uint32_t PARAM_SECTION_SIZE = 20;
constexpr uint32_t PARAM_ADDR_DIRECTORY_SIZE = 36;
constexpr uint32_t PARAM_MAGIC = 0x0BF4EE53;
constexpr uint32_t PARAM_DATE_ADDR = 20081009;
constexpr uint32_t PARAM_DATE_TRACK_ROUTE = 20070901;

// "AddrParams.tlf"
constexpr uint32_t ADDR_PARAMS_DECLARED_SIZE = 432964;
constexpr uint32_t ADDR_PLACE_OFFSET = 84;
constexpr uint32_t ADDR_PLACE_BYTES = 432000;
constexpr uint32_t ADDR_GROUP_OFFSET = 432084;
constexpr uint32_t ADDR_GROUP_BYTES = 880;
constexpr uint32_t ADDR_QUICK_OFFSET = 432964;
constexpr uint32_t ADDR_FILE_SIZE = 432964 + 4 * 88;
// "HisTrackParams.tlf"
constexpr uint32_t TRACK_PARAMS_SIZE = 48352;
constexpr uint32_t TRACK_SLOTS_OFFSET = 68;
constexpr uint32_t TRACK_SLOTS_BYTES = 40220;
constexpr uint32_t TRACK_RECORDING_SECTION = 40288;
constexpr uint32_t TRACK_RECORDING_OFFSET = 40308;
// "RPParams.tlf"
constexpr uint32_t RP_PARAMS_SIZE = 878068;
constexpr uint32_t RP_ROUTES_OFFSET = 68;
constexpr uint32_t RP_ROUTES_BYTES = 878000;
// Exchange files
constexpr uint32_t ADDR_BOOK_DECLARED_SIZE = 432068;
constexpr uint32_t TRACK_HISTORY_DECLARED_SIZE = 40288;
constexpr uint32_t ROUTE_LIST_DECLARED_SIZE = 878068;
constexpr uint32_t EXCHANGE_DATA_OFFSET = 68;

#define PARAM_IDENT_ADDR "Wendmark Parameters Address"
#define PARAM_IDENT_TRACK "Wendmark Parameters HistoryTrack"
#define PARAM_IDENT_ROUTE "Wendmark Parameters RoutePlan"
#define PARAM_IDENT_ADDR_BOOK "Wendmark Navi Address"
#define PARAM_IDENT_TRACK_HISTORY "Wendmark Navi HistoryTrack"
#define PARAM_IDENT_ROUTE_LIST "Wendmark Navi RoutePlan"

#define PARAM_FILE_NAVI "NaviParams.tlf"
#define PARAM_FILE_ADDR "AddrParams.tlf"
#define PARAM_FILE_TRACK "HisTrackParams.tlf"
#define PARAM_FILE_ROUTE "RPParams.tlf"
#define EXCHANGE_DIR_ADDR "AddrBook"
#define EXCHANGE_DIR_TRACK "Track"
#define EXCHANGE_DIR_ROUTE "Route"
#define EXCHANGE_FILE_ADDR "AddrBook.tlf"
#define EXCHANGE_FILE_TRACK "HisTrack.tlf"
#define EXCHANGE_FILE_ROUTE "RouteList.tlf"

struct ParamFileHeader {
    char ident[PARAM_IDENT_SIZE];  // zero-padded ASCII
    int32_t minusOne;
    int32_t declaredSize;
    int32_t version;
};

struct ParamSection {
    int32_t kind, capacity, count, dataOffset, dataBytes;
};

struct ParamSectionDirectory {
    int32_t kind;
    int32_t placeCount, placeCapacity, placeOffset, placeBytes;
    int32_t groupCount, groupCapacity, groupOffset, groupBytes;
};

void qdx_hmi_EncodeParamHeader(const char* ident, int32_t declaredSize, int32_t version, uint8_t* out48);
void qdx_hmi_DecodeParamHeader(const uint8_t* in48, ParamFileHeader* h);
void qdx_hmi_EncodeParamSection(const ParamSection* s, uint8_t* out20);
void qdx_hmi_DecodeParamSection(const uint8_t* in20, ParamSection* s);
void qdx_hmi_EncodeAddrDirectory(const ParamSectionDirectory* d, uint8_t* out36);
void qdx_hmi_DecodeAddrDirectory(const uint8_t* in36, ParamSectionDirectory* d);

struct AddressBook;
struct NaviContext;
struct TrackStore;
struct RouteStore;

// How the settings file has the route planner save and load the planned route.
struct RouteSaveHooks {
    // Writes the route save format into out; bytes written, 0 for none.
    uint32_t (*save)(void* user, uint8_t* out, uint32_t cap);
    // Reads that format; bytes taken (positive), 0 when the data is refused.
    uint32_t (*load)(void* user, const uint8_t* data, uint32_t n);
    void* user;
};

// What the settings code needs of the device configuration, the map and the sound output.
struct ParamEnvironment {
    int32_t configStartX, configStartY;  // configured start position (0, 0 for none)
    uint16_t configStartName[20];        // its name, UTF-16 (empty for none)
    int32_t mapStartX, mapStartY;        // the two start integers of the main map header
    int32_t voiceOutputMode;             // not 0: the saved volume is applied on load
    bool stateWordDisabled;              // the configuration turns the route state word off
    bool displayOptionOff;               // the configuration value for the display flag is -1
    bool taggedEdition;                  // warning-point announcements offered and on by default
    uint32_t (*getWaveVolume)(void* user);
    void (*setWaveVolume)(void* user, uint32_t volume);
    void* soundUser;
};

// The engine's start position as the settings code leaves it for the context.
struct ParamStartPosition {
    int32_t x, y;
    int32_t positionWord;
};

// Everything the parameter files read and write, reached from the engine context.
struct ParamFiles {
    char dataFolder[128];      // program path of the data folder
    char settingsFolder[128];  // folder of "NaviParams.tlf" when not empty
    NaviParamRecord* params;
    GpsPortRecord* port;
    RouteStateBlock* routeState;
    int16_t* routePresent;  // the planned route's present word (may be null)
    AddressBook* book;
    TrackStore* tracks;
    RouteStore* routes;
    RouteSaveHooks route;
    ParamEnvironment env;
    ParamStartPosition startPos;
    bool portFromConfig;  // the GPS configuration file gave a port: keep it on load
    // The engine context whose start position a save during a route demonstration sets
    // back to the position from before it (may be null).
    NaviContext* context;
};

// Builds folder + "\" + name (+ "\" + name2 when given); 0, or -1 when it does not fit.
int qdx_hmi_BuildParamPath(char* out, size_t cap, const char* folder, const char* name, const char* name2);

// Reads a whole file of at most cap bytes; false when it cannot be read. A larger file is
// refused, or, with longer given, read as its first cap bytes with *longer set (bytes a
// damage put past a stored file's end, which no reader uses).
bool qdx_hmi_ReadWholeFile(const char* path, std::vector<uint8_t>* out, size_t cap, bool* longer = nullptr);
// Replaces the file with img atomically; 0, or PARAMS_ERR_FILE when it could not be written.
int qdx_hmi_ReplaceWholeFile(const char* path, const std::vector<uint8_t>& img);

// A stored file that does not check (a foreign version word or size, a damaged header, group
// names that are not the defaults) is written anew by its loader. Its old bytes are kept
// first beside it as path + ".bad", a later damage as ".bad2" and so on, never over an
// earlier copy (qdx_plat_KeepDamagedCopy), so that one bad byte never costs the user their
// settings, places, tracks or routes. 0 when the copy is there or nothing was there to keep
// (no file, or an empty one); PARAMS_ERR_FILE when the old bytes could not be kept, and then
// the loader leaves the file as it is.
int qdx_hmi_KeepDamagedParamFile(const char* path);

// The mask-driven save, the save of everything, the load order and the close.
int qdx_hmi_SaveParams(ParamFiles* pf, uint32_t mask);  // 0, or the settings file's PARAMS_ERR_FILE
int qdx_hmi_SaveAllParams(ParamFiles* pf);              // 0
int qdx_hmi_LoadParams(ParamFiles* pf);                 // the settings file's result
void qdx_hmi_CloseParamFiles(ParamFiles* pf);

// The four parameter files as a run found them, kept from before the run first touches
// them until the user has accepted the start-up notice: a run the user declines must leave
// the folder as it was (the old bytes, or no file where there was none), although loading
// creates a missing file and start-up writes its first part.
enum ParamFileBefore : uint8_t {
    PARAM_FILE_NOT_KEPT = 0,  // nothing known: put back leaves the file alone
    PARAM_FILE_WAS_ABSENT,
    PARAM_FILE_WAS_PRESENT,
};
struct ParamFilesBefore {
    struct File {
        char path[300];
        ParamFileBefore was;
        std::vector<uint8_t> bytes;
    };
    // The four files, then for each (same order) the name its next damaged copy would take.
    File files[8];
};
void qdx_hmi_KeepParamFilesBefore(const ParamFiles* pf, ParamFilesBefore* out);
// Every kept file back as it was; 0, or PARAMS_ERR_FILE when one could not be put back.
// What was put back is forgotten.
int qdx_hmi_PutBackParamFilesBefore(ParamFilesBefore* before);
void qdx_hmi_ForgetParamFilesBefore(ParamFilesBefore* before);

// Mask bits of the record files.
constexpr uint32_t SAVE_PLACES = 0x8;
constexpr uint32_t SAVE_RECORDING_TRACK = 0x10;
constexpr uint32_t SAVE_TRACK_SLOTS = 0x20;
constexpr uint32_t SAVE_GROUPS = 0x40;
constexpr uint32_t SAVE_ROUTES = 0x80;
constexpr uint32_t SAVE_EVERYTHING = 0xFFFF;
