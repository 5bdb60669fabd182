// The persisted settings and state: the settings record `NaviParamRecord`, the GPS port
// record, the route state block and the settings file "NaviParams.tlf" that keeps them.
//
// The in-memory records have named fields; the file bytes are produced and read field by
// field at the offsets below (qdx_hmi_EncodeParamRecord / qdx_hmi_DecodeParamRecord), so a
// change of the in-memory record never moves a byte of the file. The route state block is
// a byte image already: it is the engine state of several modules (route request, current
// position, display options) that each owner copies in and out at its own offsets.
//
// Every save builds the whole new file in memory and replaces the old one atomically
// (temporary file in the same folder, flushed, renamed over), so a save cut off at any
// point leaves the old or the new file, never a mixture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/navi_display.h"
#include "base/navi_position.h"
#include "positioning/gps.h"  // GpsPortRecord, kept in the file as the bytes it saves
#include "routing/rp.h"       // RouteWaypoint

// ---- file layout of "NaviParams.tlf" ----
constexpr uint32_t NAVI_PARAMS_HEADER_SIZE = 128;
constexpr uint32_t NAVI_PARAM_RECORD_SIZE = 21888;
constexpr uint32_t ROUTE_STATE_BLOCK_SIZE = 1696;
constexpr uint32_t NAVI_PARAMS_RECORD_OFFSET = 128;
constexpr uint32_t NAVI_PARAMS_PORT_OFFSET = 22016;
constexpr uint32_t NAVI_PARAMS_ROUTE_STATE_OFFSET = 22276;
constexpr uint32_t NAVI_PARAMS_ROUTE_OFFSET = 23972;
// Added to the module state sizes to form the header's size stamp.
constexpr uint32_t NAVI_PARAMS_STAMP_BASE = 23584;
// Room for the saved route: leg count, 11 legs of 68 bytes and the point lists.
constexpr uint32_t NAVI_PARAMS_ROUTE_MAX = 1u << 20;

// Header fields (offsets within the 128-byte header).
constexpr uint32_t NAVI_HDR_DATE_OFFSET = 0;      // "20080830" and its zero
constexpr uint32_t NAVI_HDR_VERSION_OFFSET = 40;  // UTF-16 version label
constexpr uint32_t NAVI_HDR_STAMP_OFFSET = 72;    // int32 size stamp, the only field checked on load
constexpr uint32_t NAVI_HDR_DATE2_OFFSET = 76;    // "20081103" and its zero

// ---- records ----

struct RouteHistoryEntry {
    int32_t value;     // +0, kept as read
    int32_t x, y;      // +4, +8
    uint8_t name[36];  // +12, text and its zero
    uint8_t kind;      // +51: 'S' start, 'G' destination, 'P' via point
};
constexpr uint32_t ROUTE_HISTORY_ENTRY_SIZE = 52;

enum {
    PARAM_VIA_SLOTS = 10,
    PARAM_AVOID_SLOTS = 21,
    PARAM_HISTORY_SLOTS = 100,
    PARAM_POI_CLASS_SLOTS = 200,
    PARAM_POI_CLASS_DEFAULT = 1210,
};

// Where the record's lists and blocks lie in the file record (the scalars are listed with
// their offsets beside the encoder). The encoder, the decoder and the loader's bounds on the
// list counts of a record cut short all read these, so they cannot disagree.
constexpr uint32_t PARAM_VIA_OFFSET = 160;           // PARAM_VIA_SLOTS waypoints
constexpr uint32_t PARAM_START_OFFSET = 680;         // one waypoint
constexpr uint32_t PARAM_DESTINATION_OFFSET = 732;   // one waypoint
constexpr uint32_t PARAM_AVOID_OFFSET = 784;         // PARAM_AVOID_SLOTS waypoints
constexpr uint32_t PARAM_POI_SEARCH_OFFSET = 1876;   // PARAM_POI_SEARCH_SIZE bytes
constexpr uint32_t PARAM_POI_SEARCH_SIZE = 36;
constexpr uint32_t PARAM_HISTORY_OFFSET = 1912;      // PARAM_HISTORY_SLOTS history entries
constexpr uint32_t PARAM_RESERVED_OFFSET = 20944;    // PARAM_RESERVED_SIZE bytes
constexpr uint32_t PARAM_RESERVED_SIZE = 40;
constexpr uint32_t PARAM_POI_CLASS_OFFSET = 20996;   // PARAM_POI_CLASS_SLOTS int32 codes
constexpr uint32_t PARAM_POI_CLASS_SIZE = 4;
static_assert(PARAM_VIA_OFFSET + PARAM_VIA_SLOTS * ROUTE_WAYPOINT_SIZE <= PARAM_START_OFFSET &&
                  PARAM_START_OFFSET + ROUTE_WAYPOINT_SIZE <= PARAM_DESTINATION_OFFSET &&
                  PARAM_DESTINATION_OFFSET + ROUTE_WAYPOINT_SIZE <= PARAM_AVOID_OFFSET &&
                  PARAM_AVOID_OFFSET + PARAM_AVOID_SLOTS * ROUTE_WAYPOINT_SIZE <= PARAM_POI_SEARCH_OFFSET &&
                  PARAM_POI_SEARCH_OFFSET + PARAM_POI_SEARCH_SIZE <= PARAM_HISTORY_OFFSET &&
                  PARAM_HISTORY_OFFSET + PARAM_HISTORY_SLOTS * ROUTE_HISTORY_ENTRY_SIZE <= PARAM_RESERVED_OFFSET &&
                  PARAM_POI_CLASS_OFFSET + PARAM_POI_CLASS_SLOTS * PARAM_POI_CLASS_SIZE <= NAVI_PARAM_RECORD_SIZE,
              "the settings record's lists overlap or leave the record");

// The settings record; the comment of each field gives its offset in the file record.
struct NaviParamRecord {
    uint8_t guidancePanelOn;        // 0
    uint8_t showLineToPoint;        // 4
    uint8_t dayNightAuto;           // 7
    uint8_t pointOption;            // 8, map-point screens and the avoid list
    uint8_t junctionPictureOn;      // 9
    uint8_t portrait;               // 10
    uint8_t searchRadius;           // 12
    uint8_t placeVoice;             // 13
    uint8_t colorScheme;            // 16
    uint8_t displaySwitch17;        // 17
    uint8_t displaySwitch18;        // 18
    uint8_t muted;                  // 19
    int16_t routeCalcOption;        // 20
    int16_t historyCount;           // 22
    int16_t controllerState;        // 26
    int16_t speedAlertOption;       // 30
    int16_t speedAlertValue1;       // 32
    int16_t speedAlertValue2;       // 34
    int16_t speedAlertOffClass2;    // 36
    int16_t speedAlertOffClass0;    // 38
    int16_t speedAlertOffClass1;    // 40
    int16_t speedLimitClass2;       // 42
    int16_t speedLimitClass0;       // 44
    int16_t speedLimitClass1;       // 46
    int16_t demoStepInterval;       // 48
    int16_t gpsState;               // 50
    int16_t viaCount;               // 52
    int16_t avoidCount;             // 54
    int16_t mapRedraw;              // 56
    int16_t placeVoiceRange;        // 58
    int16_t roadNameWithPlace;      // 60
    uint16_t districtFromPosition;  // 62
    int16_t skin;                   // 64
    int16_t mapColorSet;            // 66
    int16_t askRouteMode;           // 68
    int16_t dialect;                // 70
    int16_t gpsStateAnnounce;       // 72 (voice word)
    int16_t warningPointAnnounce;   // 74
    int16_t junctionViewOn;         // 76
    int16_t autoZoom;               // 78
    int16_t autoZoomEvents;         // 80
    int16_t routeMenuAfterCalc;     // 82
    int32_t panelType;              // 84
    int32_t nameEditPanelType;      // 88
    int32_t searchDistrict;         // 92
    int32_t districtCode;           // 96
    int32_t searchPopupSwitch;      // 100
    int32_t demoSavedPositionWord;  // 104
    int32_t demoSavedX;             // 108
    int32_t demoSavedY;             // 112
    int32_t optionValue;            // 116
    int32_t volume;                 // 124
    int16_t dayStartHour, dayStartMinute;  // 128, 130
    int16_t dayEndHour, dayEndMinute;      // 132, 134
    int32_t chosenX, chosenY;              // 136, 140 (map centre)
    int16_t zoomLevel;                     // 144
    int16_t viewMode;                      // 146 (2 also picks the second scale table)
    int16_t zoomLevel2;                    // 156
    int16_t viewMode2;                     // 158
    RouteWaypoint viaPoints[PARAM_VIA_SLOTS];      // 160
    RouteWaypoint start;                           // 680
    RouteWaypoint destination;                     // 732
    RouteWaypoint avoidEntries[PARAM_AVOID_SLOTS]; // 784
    uint8_t poiSearchRequest[PARAM_POI_SEARCH_SIZE]; // 1876, the search module's layout
    RouteHistoryEntry routeHistory[PARAM_HISTORY_SLOTS];  // 1912
    uint8_t reserved[PARAM_RESERVED_SIZE];         // 20944
    int16_t routePresent;                          // 20984
    int16_t demoLoop;                              // 20986
    int32_t poiClassCount;                         // 20988
    int32_t poiClassHas1210;                       // 20992
    int32_t poiClasses[PARAM_POI_CLASS_SLOTS];     // 20996
    int32_t reminderSwitch;                        // 21796
};

// The block of engine state saved whole. Offsets of the parts this file touches:
constexpr uint32_t RSB_STATE_FLAGS = 124;      // uint32
constexpr uint32_t RSB_STATE_WORD1 = 128;      // int16 x3
constexpr uint32_t RSB_ROUTE_REQUEST = 136;    // the route request, 120 bytes
constexpr uint32_t RSB_REQUEST_WORK_AREA = 136 + 12;  // where the request keeps a memory address
constexpr uint32_t RSB_REQUEST_AVOID_FLAGGED = 136 + 112;
constexpr uint32_t RSB_CURRENT_POSITION = 304; // 76 bytes: x, y first, position word at +64
constexpr uint32_t RSB_POSITION_WORD = 304 + 64;
constexpr uint32_t RSB_ROUTE_PREFERENCE = 380; // int16
constexpr uint32_t RSB_DISPLAY_OPTIONS = 384;  // to the end of the block
// The route request, the vehicle position and the display options are records of the
// block: the engine context points at these three, so whatever the engine writes into
// them is the block's. `bytes` is the block as it is saved; the records are written into
// it at their offsets (field by field, little-endian) before every save and read back out
// of it after every load, so a save and a restore of the block bring them back. The
// other parts of the block (state flags and words, the fix handler's state, the route
// preference) live in `bytes` only.
struct RouteStateBlock {
    uint8_t bytes[ROUTE_STATE_BLOCK_SIZE];
    RouteRequest request;
    CurrentPosition position;
    MapDisplayOptions display;
};

// Result codes.
enum {
    PARAMS_OK = 0,
    PARAMS_ERR_FILE = -1,  // the settings file cannot be read or created
};

// Writing parts of the settings file (mask bits of qdx_hmi_SaveParams).
constexpr uint32_t PARAMS_PART_ROUTE_STATE = 0x1;
constexpr uint32_t PARAMS_PART_RECORD = 0x2;
constexpr uint32_t PARAMS_PART_RECORD_AND_ROUTE = 0x4;
constexpr uint32_t PARAMS_PART_PORT = 0x100;
constexpr uint32_t PARAMS_PART_ALL_SETTINGS = 0x107;

struct ParamFiles;  // hmi_paramfile.h

uint32_t qdx_hmi_ParamRecordSize();  // 21,888

// The record's bytes in the file layout, and back. Decoding takes exactly
// NAVI_PARAM_RECORD_SIZE bytes; a short record is handled by the loader.
void qdx_hmi_EncodeParamRecord(const NaviParamRecord* r, uint8_t* out);
void qdx_hmi_DecodeParamRecord(const uint8_t* in, NaviParamRecord* r);

// The header's size stamp: the five module state sizes plus NAVI_PARAMS_STAMP_BASE.
int32_t qdx_hmi_ParamsSizeStamp();
void qdx_hmi_EncodeNaviParamsHeader(uint8_t* out128);

// The settings file operations (the path comes from the ParamFiles record).
int qdx_hmi_OpenNaviParams(ParamFiles* pf);   // 1 when the file is there or was created, 0 otherwise
int qdx_hmi_CloseNaviParams(ParamFiles* pf);  // 0
int qdx_hmi_WriteNaviParamsHeader(ParamFiles* pf);
int qdx_hmi_WriteNaviParams(ParamFiles* pf, uint32_t mask);  // 0, or PARAMS_ERR_FILE
int qdx_hmi_WriteRouteState(ParamFiles* pf);
int qdx_hmi_LoadNaviParams(ParamFiles* pf);   // 0 taken, else the reset's result
int qdx_hmi_ResetNaviParams(ParamFiles* pf);  // 0, or PARAMS_ERR_FILE
void qdx_hmi_DefaultStartPosition(ParamFiles* pf);
void qdx_hmi_ApplyParamDefaults(ParamFiles* pf);
// Fills the route state defaults of the block (state words, preference, display options).
void qdx_hmi_ApplyRouteStateDefaults(RouteStateBlock* b, bool stateWordDisabled, bool displayOff);
// The block's three records into its bytes, and back out of them. Decoding keeps the
// request's avoid list address (never saved), the position's odometer factor (not part of
// the saved position) and every count within its record's arrays.
void qdx_hmi_EncodeRouteState(RouteStateBlock* b);
void qdx_hmi_DecodeRouteState(RouteStateBlock* b);
// Where the settings file lives: the settings folder when set, else the data folder.
int qdx_hmi_NaviParamsPath(const ParamFiles* pf, char* out, size_t cap);
