// Stored places in groups, the quick places, the stored tracks and the saved routes: their
// records, the parameter files that keep them ("AddrParams.tlf", "HisTrackParams.tlf",
// "RPParams.tlf") and the exchange files of import and export ("AddrBook\AddrBook.tlf",
// "Track\HisTrack.tlf", "Route\RouteList.tlf").
//
// Records are encoded and decoded field by field at their file offsets. An import reads
// the whole exchange file first and checks it (version word, directory inside the file,
// count within the capacity) before the import screen sees a single record, so a damaged
// or foreign file offers no record that lies outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/files/hmi_paramfile.h"
#include "mapdata/geo.h"

constexpr int32_t PLACE_CAPACITY = 2000;
constexpr int32_t GROUP_CAPACITY = 20;
constexpr int32_t QUICK_PLACE_COUNT = 4;
constexpr int32_t TRACK_SLOTS = 5;
constexpr int32_t TRACK_POINT_CAPACITY = 1000;
constexpr int32_t ROUTE_CAPACITY = 500;
constexpr int32_t DEFAULT_GROUP_COUNT = 8;
constexpr int32_t SAVED_ROUTE_VIA_SLOTS = 10;
constexpr int32_t SAVED_ROUTE_AVOID_SLOTS = 20;

constexpr uint32_t STORED_PLACE_SIZE = 216;
constexpr uint32_t PLACE_GROUP_SIZE = 44;
constexpr uint32_t QUICK_PLACE_SIZE = 88;
constexpr uint32_t TRACK_RECORD_SIZE = 8044;
constexpr uint32_t SAVED_ROUTE_SIZE = 1756;

struct StoredPlace {
    int32_t x, y;           // 0, 4
    uint16_t name[20];      // 8, UTF-16
    int32_t iconIndex;      // 48
    int16_t alertPrompt;    // 52
    int16_t groupId;        // 54
    uint8_t extra56[40];    // 56, cleared when an alert prompt is chosen
    uint8_t extra96[40];    // 96
    uint16_t spokenName[20];  // 136
    uint16_t alertText[20];   // 176
};

struct PlaceGroup {
    int32_t id;
    uint16_t name[20];
};

struct QuickPlace {
    int32_t x, y;
    uint16_t name[20];   // first character 0: empty slot
    uint16_t label[20];
};

// A track point is a map point, so the map view draws a track's points where they are kept.
using TrackPoint = GeoPoint;

struct TrackRecord {
    int16_t pointCount;  // 0
    int16_t followed;    // 2 (the recording track: 1 while recording)
    uint16_t name[20];   // 4
    TrackPoint points[TRACK_POINT_CAPACITY];  // 44
};

struct SavedRoute {
    uint16_t name[20];          // 0
    uint8_t nameReserved[40];   // 40
    RouteWaypoint via[SAVED_ROUTE_VIA_SLOTS];      // 80 (the screens fill the first two)
    int32_t viaCount;                              // 600
    RouteWaypoint start;                           // 604
    RouteWaypoint destination;                     // 656
    RouteWaypoint avoid[SAVED_ROUTE_AVOID_SLOTS];  // 708 (the screens fill the first)
    int32_t avoidCount;         // 1748
    int32_t preference;         // 1752
};

// The address book as start-up allocates it.
struct AddressBook {
    StoredPlace places[PLACE_CAPACITY];
    int16_t count;
    PlaceGroup groups[GROUP_CAPACITY];
    int16_t groupCount;
    QuickPlace quick[QUICK_PLACE_COUNT];
};

struct TrackStore {
    TrackRecord slots[TRACK_SLOTS];
    int16_t count;
    TrackRecord recording;
    TrackRecord followedCopy;
    uint8_t exportTicks[TRACK_SLOTS];  // set by the export screen
};

struct RouteStore {
    SavedRoute routes[ROUTE_CAPACITY];  // newest first
    int32_t count;
    uint8_t exportTicks[ROUTE_CAPACITY];
};

// An opened exchange file, checked and held whole until the import screen closes it.
struct ExchangeImport {
    std::vector<uint8_t> data;
    ParamSection section;   // the directory as the file gives it
    uint32_t recordSize;
    uint32_t count;         // records that lie inside the file, at most the capacity
    bool open;
};

// ---- record encoding (file layouts) ----
// Decoding cuts counts that would reach past a record's arrays (track points, via and
// avoid points of a saved route) to those arrays.
void qdx_hmi_EncodeStoredPlace(const StoredPlace* p, uint8_t* out);
void qdx_hmi_DecodeStoredPlace(const uint8_t* in, StoredPlace* p);
void qdx_hmi_EncodePlaceGroup(const PlaceGroup* g, uint8_t* out);
void qdx_hmi_DecodePlaceGroup(const uint8_t* in, PlaceGroup* g);
void qdx_hmi_EncodeQuickPlace(const QuickPlace* q, uint8_t* out);
void qdx_hmi_DecodeQuickPlace(const uint8_t* in, QuickPlace* q);
void qdx_hmi_EncodeTrackRecord(const TrackRecord* t, uint8_t* out);
void qdx_hmi_DecodeTrackRecord(const uint8_t* in, TrackRecord* t);
void qdx_hmi_EncodeSavedRoute(const SavedRoute* r, uint8_t* out);
void qdx_hmi_DecodeSavedRoute(const uint8_t* in, SavedRoute* r);
void qdx_hmi_EncodeWaypoint(const RouteWaypoint* w, uint8_t* out);
void qdx_hmi_DecodeWaypoint(const uint8_t* in, RouteWaypoint* w);

// ---- defaults ----
void qdx_hmi_SetDefaultPlaceGroups(AddressBook* book);
void qdx_hmi_SetDefaultQuickPlaceLabels(AddressBook* book);

// ---- "AddrParams.tlf" ----
enum { ADDR_WRITE_ALL = 0, ADDR_WRITE_PLACES = 1, ADDR_WRITE_GROUPS = 2, ADDR_WRITE_QUICK = 3 };
int qdx_hmi_OpenAddrParams(ParamFiles* pf);   // 1 present or created, 0 otherwise
int qdx_hmi_CloseAddrParams(ParamFiles* pf);
// The directory of "AddrParams.tlf" from the book's current counts (cut to the capacities).
void qdx_hmi_FillAddrParamsDirectory(const AddressBook* book, ParamSectionDirectory* directory);
int qdx_hmi_WriteAddrParams(ParamFiles* pf, int kind);  // 0, or PARAMS_ERR_FILE
int qdx_hmi_LoadAddrParams(ParamFiles* pf);             // 0, or PARAMS_ERR_FILE
// Writes the directory and the chosen parts in one replacement of the file.
enum : uint32_t { ADDR_PART_PLACES = 1, ADDR_PART_GROUPS = 2, ADDR_PART_QUICK = 4 };
int qdx_hmi_WriteAddrParts(ParamFiles* pf, uint32_t parts);

// ---- "HisTrackParams.tlf" ----
int qdx_hmi_OpenTrackParams(ParamFiles* pf);
int qdx_hmi_CloseTrackParams(ParamFiles* pf);
int qdx_hmi_LoadTrackParams(ParamFiles* pf);
int qdx_hmi_WriteTrackSlots(ParamFiles* pf);
int qdx_hmi_WriteRecordingTrack(ParamFiles* pf);
enum : uint32_t { TRACK_PART_SLOTS = 1, TRACK_PART_RECORDING = 2 };
int qdx_hmi_WriteTrackParts(ParamFiles* pf, uint32_t parts);

// ---- "RPParams.tlf" ----
int qdx_hmi_OpenRpParams(ParamFiles* pf);
int qdx_hmi_CloseRpParams(ParamFiles* pf);
int qdx_hmi_LoadRpParams(ParamFiles* pf);
int qdx_hmi_WriteSavedRoutes(ParamFiles* pf);

// ---- exchange files: export returns 1 written, 0 when the file cannot be made ----
int qdx_hmi_ExportAddrBook(ParamFiles* pf);
int qdx_hmi_SaveTrackHistory(ParamFiles* pf);
int qdx_hmi_SaveRouteList(ParamFiles* pf);
// Import: 1 with the checked file held in `imp`, 0 when missing or refused.
int qdx_hmi_ImportAddrBook(ParamFiles* pf, ExchangeImport* imp);
int qdx_hmi_LoadTrackHistory(ParamFiles* pf, ExchangeImport* imp);
int qdx_hmi_LoadRouteList(ParamFiles* pf, ExchangeImport* imp);
// Copies record i of an open import into out (recordSize bytes, cleared first); 1 or 0.
int qdx_hmi_ReadImportRecord(const ExchangeImport* imp, uint32_t index, uint8_t* out);
void qdx_hmi_CloseImport(ExchangeImport* imp);
