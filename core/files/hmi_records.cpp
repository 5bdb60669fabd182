// Stored places, groups, quick places, tracks and saved routes: record encoding, the three
// parameter files and the exchange files.
//
// Each writer starts from the file's current bytes when the file has its full size and
// patches only the sections asked for; a missing or wrongly sized file is rebuilt whole
// from memory, as the first open would have created it. Counts read from a file are kept
// within the capacity of the in-memory arrays and within the bytes the file holds.
#include "core/files/hmi_records.h"

#include <algorithm>
#include <cstring>

#include "base/qdx_bytes.h"
#include "core/hmi_texts.h"
#include "platform/plat_file.h"

// ---- record encoding ----

static int32_t clampCount(int32_t count, int32_t cap)
{
    return count < 0 ? 0 : count > cap ? cap : count;
}

static void putWide(uint8_t* out, const uint16_t* s, int chars)
{
    for (int i = 0; i < chars; i++) qdx_core_PutLeU16(out + 2 * i, s[i]);
}

static void getWide(const uint8_t* in, uint16_t* s, int chars)
{
    for (int i = 0; i < chars; i++) s[i] = qdx_core_GetLeU16(in + 2 * i);
}

void qdx_hmi_EncodeStoredPlace(const StoredPlace* p, uint8_t* out)
{
    std::memset(out, 0, STORED_PLACE_SIZE);
    qdx_core_PutLeS32(out + 0, p->x);
    qdx_core_PutLeS32(out + 4, p->y);
    putWide(out + 8, p->name, 20);
    qdx_core_PutLeS32(out + 48, p->iconIndex);
    qdx_core_PutLeS16(out + 52, p->alertPrompt);
    qdx_core_PutLeS16(out + 54, p->groupId);
    std::memcpy(out + 56, p->extra56, 40);
    std::memcpy(out + 96, p->extra96, 40);
    putWide(out + 136, p->spokenName, 20);
    putWide(out + 176, p->alertText, 20);
}

void qdx_hmi_DecodeStoredPlace(const uint8_t* in, StoredPlace* p)
{
    p->x = qdx_core_GetLeS32(in + 0);
    p->y = qdx_core_GetLeS32(in + 4);
    getWide(in + 8, p->name, 20);
    p->iconIndex = qdx_core_GetLeS32(in + 48);
    p->alertPrompt = qdx_core_GetLeS16(in + 52);
    p->groupId = qdx_core_GetLeS16(in + 54);
    std::memcpy(p->extra56, in + 56, 40);
    std::memcpy(p->extra96, in + 96, 40);
    getWide(in + 136, p->spokenName, 20);
    getWide(in + 176, p->alertText, 20);
}

void qdx_hmi_EncodePlaceGroup(const PlaceGroup* g, uint8_t* out)
{
    qdx_core_PutLeS32(out + 0, g->id);
    putWide(out + 4, g->name, 20);
}

void qdx_hmi_DecodePlaceGroup(const uint8_t* in, PlaceGroup* g)
{
    g->id = qdx_core_GetLeS32(in + 0);
    getWide(in + 4, g->name, 20);
}

void qdx_hmi_EncodeQuickPlace(const QuickPlace* q, uint8_t* out)
{
    qdx_core_PutLeS32(out + 0, q->x);
    qdx_core_PutLeS32(out + 4, q->y);
    putWide(out + 8, q->name, 20);
    putWide(out + 48, q->label, 20);
}

void qdx_hmi_DecodeQuickPlace(const uint8_t* in, QuickPlace* q)
{
    q->x = qdx_core_GetLeS32(in + 0);
    q->y = qdx_core_GetLeS32(in + 4);
    getWide(in + 8, q->name, 20);
    getWide(in + 48, q->label, 20);
}

void qdx_hmi_EncodeTrackRecord(const TrackRecord* t, uint8_t* out)
{
    qdx_core_PutLeS16(out + 0, t->pointCount);
    qdx_core_PutLeS16(out + 2, t->followed);
    putWide(out + 4, t->name, 20);
    for (int i = 0; i < TRACK_POINT_CAPACITY; i++) {
        qdx_core_PutLeS32(out + 44 + 8 * i, t->points[i].x);
        qdx_core_PutLeS32(out + 48 + 8 * i, t->points[i].y);
    }
}

void qdx_hmi_DecodeTrackRecord(const uint8_t* in, TrackRecord* t)
{
    // A count beyond the point array is cut to it, so that nobody walks past the record.
    t->pointCount = (int16_t)clampCount(qdx_core_GetLeS16(in + 0), TRACK_POINT_CAPACITY);
    t->followed = qdx_core_GetLeS16(in + 2);
    getWide(in + 4, t->name, 20);
    for (int i = 0; i < TRACK_POINT_CAPACITY; i++) {
        t->points[i].x = qdx_core_GetLeS32(in + 44 + 8 * i);
        t->points[i].y = qdx_core_GetLeS32(in + 48 + 8 * i);
    }
}

void qdx_hmi_EncodeSavedRoute(const SavedRoute* r, uint8_t* out)
{
    std::memset(out, 0, SAVED_ROUTE_SIZE);
    putWide(out + 0, r->name, 20);
    std::memcpy(out + 40, r->nameReserved, 40);
    for (int i = 0; i < SAVED_ROUTE_VIA_SLOTS; i++) qdx_hmi_EncodeWaypoint(&r->via[i], out + 80 + 52 * i);
    qdx_core_PutLeS32(out + 600, r->viaCount);
    qdx_hmi_EncodeWaypoint(&r->start, out + 604);
    qdx_hmi_EncodeWaypoint(&r->destination, out + 656);
    for (int i = 0; i < SAVED_ROUTE_AVOID_SLOTS; i++) qdx_hmi_EncodeWaypoint(&r->avoid[i], out + 708 + 52 * i);
    qdx_core_PutLeS32(out + 1748, r->avoidCount);
    qdx_core_PutLeS32(out + 1752, r->preference);
}

void qdx_hmi_DecodeSavedRoute(const uint8_t* in, SavedRoute* r)
{
    getWide(in + 0, r->name, 20);
    std::memcpy(r->nameReserved, in + 40, 40);
    for (int i = 0; i < SAVED_ROUTE_VIA_SLOTS; i++) qdx_hmi_DecodeWaypoint(in + 80 + 52 * i, &r->via[i]);
    r->viaCount = clampCount(qdx_core_GetLeS32(in + 600), SAVED_ROUTE_VIA_SLOTS);
    qdx_hmi_DecodeWaypoint(in + 604, &r->start);
    qdx_hmi_DecodeWaypoint(in + 656, &r->destination);
    for (int i = 0; i < SAVED_ROUTE_AVOID_SLOTS; i++) qdx_hmi_DecodeWaypoint(in + 708 + 52 * i, &r->avoid[i]);
    r->avoidCount = clampCount(qdx_core_GetLeS32(in + 1748), SAVED_ROUTE_AVOID_SLOTS);
    r->preference = qdx_core_GetLeS32(in + 1752);
}

// ---- defaults ----

static void copyWide(uint16_t* dst, const uint16_t* src, int cap)
{
    std::memset(dst, 0, sizeof(uint16_t) * cap);
    for (int i = 0; i < cap - 1 && src[i]; i++) dst[i] = src[i];
}

void qdx_hmi_SetDefaultPlaceGroups(AddressBook* book)
{
    // Slot order: all, lodging and food, leisure, shopping, services, car services,
    // banks, others; the names are those of the message-text table's place groups.
    const MessageTextTable* t = qdx_hmi_MessageTexts();
    const int nameIndex[DEFAULT_GROUP_COUNT] = {10, 5, 6, 7, 0, 4, 8, 9};
    std::memset(book->groups, 0, sizeof book->groups);
    for (int i = 0; i < DEFAULT_GROUP_COUNT; i++) {
        book->groups[i].id = i;
        copyWide(book->groups[i].name, qdx_hmi_TextW(&t->placeGroup[nameIndex[i]]), 20);
    }
    book->groupCount = DEFAULT_GROUP_COUNT;
}

void qdx_hmi_SetDefaultQuickPlaceLabels(AddressBook* book)
{
    const MessageTextTable* t = qdx_hmi_MessageTexts();
    for (int i = 0; i < QUICK_PLACE_COUNT; i++) copyWide(book->quick[i].label, qdx_hmi_TextW(&t->quickPlace[i]), 20);
}

// ---- common file helpers ----

static bool pathOf(const ParamFiles* pf, const char* name, char* out, size_t cap)
{
    return qdx_hmi_BuildParamPath(out, cap, pf->dataFolder, name, nullptr) == 0;
}

// The current file when it has exactly `size` bytes; false (img zeroed to size) otherwise.
static bool currentImage(const char* path, size_t size, std::vector<uint8_t>* img)
{
    if (qdx_hmi_ReadWholeFile(path, img, size) && img->size() == size) return true;
    img->assign(size, 0);
    return false;
}

static bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

static bool sectionIs(const ParamSection& s, int32_t capacity, int32_t offset, int32_t bytes)
{
    return s.kind == 1 && s.capacity == capacity && inRange(s.count, 0, capacity) && s.dataOffset == offset &&
           s.dataBytes == bytes;
}

// A stored file whose header checks but whose directory is not one this program writes (a
// count outside its array, another offset or size) or that is shorter than the program
// writes it is still read as far as it goes; but the next save writes memory over it, and
// that would drop whatever the load could not take (every place behind a damaged count, the
// part of a record before a cut). So its old bytes are kept beside it first.
static int keepIfDamaged(const char* path, bool damaged)
{
    return damaged ? qdx_hmi_KeepDamagedParamFile(path) : 0;
}


// ---- "AddrParams.tlf" ----

void qdx_hmi_FillAddrParamsDirectory(const AddressBook* book, ParamSectionDirectory* d)
{
    *d = ParamSectionDirectory{1, clampCount(book->count, PLACE_CAPACITY), PLACE_CAPACITY, ADDR_PLACE_OFFSET,
                             ADDR_PLACE_BYTES, clampCount(book->groupCount, GROUP_CAPACITY), GROUP_CAPACITY,
                             ADDR_GROUP_OFFSET, ADDR_GROUP_BYTES};
}

static void patchAddr(const AddressBook* book, uint8_t* p, uint32_t parts)
{
    qdx_hmi_EncodeParamHeader(PARAM_IDENT_ADDR, ADDR_PARAMS_DECLARED_SIZE, PARAM_DATE_ADDR, p);
    ParamSectionDirectory d;
    qdx_hmi_FillAddrParamsDirectory(book, &d);
    qdx_hmi_EncodeAddrDirectory(&d, p + PARAM_HEADER_SIZE);
    if (parts & ADDR_PART_PLACES) {
        // The whole array of 2000 slots, also those behind the count, so that the file keeps
        // its fixed size and offsets.
        for (int i = 0; i < PLACE_CAPACITY; i++)
            qdx_hmi_EncodeStoredPlace(&book->places[i], p + ADDR_PLACE_OFFSET + STORED_PLACE_SIZE * i);
    }
    if (parts & ADDR_PART_GROUPS)
        for (int i = 0; i < GROUP_CAPACITY; i++)
            qdx_hmi_EncodePlaceGroup(&book->groups[i], p + ADDR_GROUP_OFFSET + PLACE_GROUP_SIZE * i);
    if (parts & ADDR_PART_QUICK)
        for (int i = 0; i < QUICK_PLACE_COUNT; i++)
            qdx_hmi_EncodeQuickPlace(&book->quick[i], p + ADDR_QUICK_OFFSET + QUICK_PLACE_SIZE * i);
}

int qdx_hmi_WriteAddrParts(ParamFiles* pf, uint32_t parts)
{
    char path[300];
    if (!pf->book || !pathOf(pf, PARAM_FILE_ADDR, path, sizeof path)) return PARAMS_ERR_FILE;
    std::vector<uint8_t> img;
    if (!currentImage(path, ADDR_FILE_SIZE, &img)) parts = ADDR_PART_PLACES | ADDR_PART_GROUPS | ADDR_PART_QUICK;
    patchAddr(pf->book, img.data(), parts);
    return qdx_hmi_ReplaceWholeFile(path, img);
}

int qdx_hmi_OpenAddrParams(ParamFiles* pf)
{
    char path[300];
    if (!pathOf(pf, PARAM_FILE_ADDR, path, sizeof path)) return 0;
    if (qdx_plat_FileExists(path)) return 1;
    return qdx_hmi_WriteAddrParts(pf, ADDR_PART_PLACES | ADDR_PART_GROUPS | ADDR_PART_QUICK) == 0 ? 1 : 0;
}

int qdx_hmi_CloseAddrParams(ParamFiles*) { return 0; }

int qdx_hmi_WriteAddrParams(ParamFiles* pf, int kind)
{
    uint32_t parts = kind == ADDR_WRITE_ALL      ? (ADDR_PART_PLACES | ADDR_PART_GROUPS | ADDR_PART_QUICK)
                     : kind == ADDR_WRITE_PLACES ? ADDR_PART_PLACES
                     : kind == ADDR_WRITE_GROUPS ? ADDR_PART_GROUPS
                     : kind == ADDR_WRITE_QUICK  ? ADDR_PART_QUICK
                                                 : 0u;
    return qdx_hmi_WriteAddrParts(pf, parts);
}

static bool groupsCheck(const AddressBook* book)
{
    // The eight default groups cannot be deleted: fewer in use (a file cut short before or
    // inside its group area) is damage, and would leave the places without their groups.
    if (book->groupCount < DEFAULT_GROUP_COUNT) return false;
    const uint16_t* want = qdx_hmi_TextW(&qdx_hmi_MessageTexts()->placeGroup[5]);
    if (std::memcmp(book->groups[1].name, want, sizeof book->groups[1].name) != 0) {
        // Compare as texts: bytes behind the terminating zero do not matter.
        for (int i = 0; i < 20; i++) {
            if (book->groups[1].name[i] != want[i]) return false;
            if (!want[i]) break;
        }
    }
    if (book->groupCount > DEFAULT_GROUP_COUNT && book->groups[book->groupCount - 1].name[0] == 0) return false;
    return true;
}

int qdx_hmi_LoadAddrParams(ParamFiles* pf)
{
    char path[300];
    AddressBook* book = pf->book;
    if (!book || !pathOf(pf, PARAM_FILE_ADDR, path, sizeof path) || !qdx_hmi_OpenAddrParams(pf))
        return PARAMS_ERR_FILE;
    std::vector<uint8_t> img;
    bool longer = false;
    if (!qdx_hmi_ReadWholeFile(path, &img, ADDR_FILE_SIZE, &longer)) return PARAMS_ERR_FILE;
    if (img.size() < PARAM_HEADER_SIZE + PARAM_ADDR_DIRECTORY_SIZE) return PARAMS_ERR_FILE;
    ParamSectionDirectory d;
    qdx_hmi_DecodeAddrDirectory(img.data() + PARAM_HEADER_SIZE, &d);
    const bool damaged = longer || img.size() != ADDR_FILE_SIZE || d.kind != 1 || !inRange(d.placeCount, 0, PLACE_CAPACITY) ||
                         d.placeCapacity != PLACE_CAPACITY || d.placeOffset != (int32_t)ADDR_PLACE_OFFSET ||
                         d.placeBytes != (int32_t)ADDR_PLACE_BYTES || !inRange(d.groupCount, 0, GROUP_CAPACITY) ||
                         d.groupCapacity != GROUP_CAPACITY || d.groupOffset != (int32_t)ADDR_GROUP_OFFSET ||
                         d.groupBytes != (int32_t)ADDR_GROUP_BYTES;
    int kept = keepIfDamaged(path, damaged);

    // Records are read from the offsets the directory gives, but only whole records that
    // lie inside the file; the rest of each array keeps what memory held.
    auto readArray = [&](int32_t offset, int32_t count, uint32_t size, auto decode) {
        if (offset < 0) return 0;
        int32_t i = 0;
        for (; i < count; i++) {
            uint64_t at = (uint64_t)offset + (uint64_t)size * (uint64_t)i;
            if (at + size > img.size()) break;
            decode(img.data() + at, i);
        }
        return i;
    };
    int32_t places = clampCount(d.placeCount, PLACE_CAPACITY);
    book->count = (int16_t)readArray(d.placeOffset, places, STORED_PLACE_SIZE,
                                     [&](const uint8_t* p, int i) { qdx_hmi_DecodeStoredPlace(p, &book->places[i]); });
    int32_t groups = clampCount(d.groupCount, GROUP_CAPACITY);
    book->groupCount = (int16_t)readArray(d.groupOffset, groups, PLACE_GROUP_SIZE,
                                          [&](const uint8_t* p, int i) { qdx_hmi_DecodePlaceGroup(p, &book->groups[i]); });
    if (!groupsCheck(book)) {
        qdx_hmi_SetDefaultPlaceGroups(book);
        // The rebuild overwrites the group names the file held.
        if (!damaged) kept = qdx_hmi_KeepDamagedParamFile(path);
        if (kept == 0) qdx_hmi_WriteAddrParts(pf, ADDR_PART_GROUPS);
    }
    // The quick places follow the group area wherever the directory puts it.
    int64_t quickAt = (int64_t)d.groupOffset + (int64_t)d.groupBytes;
    if (d.groupOffset >= 0 && d.groupBytes >= 0)
        readArray((int32_t)(quickAt > INT32_MAX ? -1 : quickAt), QUICK_PLACE_COUNT, QUICK_PLACE_SIZE,
                  [&](const uint8_t* p, int i) { qdx_hmi_DecodeQuickPlace(p, &book->quick[i]); });
    return PARAMS_OK;
}

// ---- "HisTrackParams.tlf" ----

static void patchTracks(const TrackStore* ts, uint8_t* p, uint32_t parts)
{
    qdx_hmi_EncodeParamHeader(PARAM_IDENT_TRACK, TRACK_PARAMS_SIZE, PARAM_DATE_TRACK_ROUTE, p);
    if (parts & TRACK_PART_SLOTS) {
        ParamSection s{1, TRACK_SLOTS, clampCount(ts->count, TRACK_SLOTS), TRACK_SLOTS_OFFSET, TRACK_SLOTS_BYTES};
        qdx_hmi_EncodeParamSection(&s, p + PARAM_HEADER_SIZE);
        for (int i = 0; i < TRACK_SLOTS; i++)
            qdx_hmi_EncodeTrackRecord(&ts->slots[i], p + TRACK_SLOTS_OFFSET + TRACK_RECORD_SIZE * i);
    }
    if (parts & TRACK_PART_RECORDING) {
        ParamSection s{1, 1, 1, TRACK_RECORDING_OFFSET, TRACK_RECORD_SIZE};
        qdx_hmi_EncodeParamSection(&s, p + TRACK_RECORDING_SECTION);
        qdx_hmi_EncodeTrackRecord(&ts->recording, p + TRACK_RECORDING_OFFSET);
    }
}

int qdx_hmi_WriteTrackParts(ParamFiles* pf, uint32_t parts)
{
    char path[300];
    if (!pf->tracks || !pathOf(pf, PARAM_FILE_TRACK, path, sizeof path)) return PARAMS_ERR_FILE;
    std::vector<uint8_t> img;
    if (!currentImage(path, TRACK_PARAMS_SIZE, &img)) parts = TRACK_PART_SLOTS | TRACK_PART_RECORDING;
    patchTracks(pf->tracks, img.data(), parts);
    return qdx_hmi_ReplaceWholeFile(path, img);
}

int qdx_hmi_OpenTrackParams(ParamFiles* pf)
{
    char path[300];
    if (!pathOf(pf, PARAM_FILE_TRACK, path, sizeof path)) return 0;
    if (qdx_plat_FileExists(path)) return 1;
    return qdx_hmi_WriteTrackParts(pf, TRACK_PART_SLOTS | TRACK_PART_RECORDING) == 0 ? 1 : 0;
}

int qdx_hmi_CloseTrackParams(ParamFiles*) { return 0; }
int qdx_hmi_WriteTrackSlots(ParamFiles* pf) { return qdx_hmi_WriteTrackParts(pf, TRACK_PART_SLOTS); }
int qdx_hmi_WriteRecordingTrack(ParamFiles* pf) { return qdx_hmi_WriteTrackParts(pf, TRACK_PART_RECORDING); }

int qdx_hmi_LoadTrackParams(ParamFiles* pf)
{
    char path[300];
    TrackStore* ts = pf->tracks;
    if (!ts || !pathOf(pf, PARAM_FILE_TRACK, path, sizeof path) || !qdx_hmi_OpenTrackParams(pf)) return PARAMS_ERR_FILE;
    std::memset(ts->slots, 0, sizeof ts->slots);
    ts->count = 0;
    std::vector<uint8_t> img;
    ParamFileHeader h{};
    bool longer = false;
    bool ok = qdx_hmi_ReadWholeFile(path, &img, TRACK_PARAMS_SIZE, &longer) && img.size() >= PARAM_HEADER_SIZE + PARAM_SECTION_SIZE;
    if (ok) {
        qdx_hmi_DecodeParamHeader(img.data(), &h);
        ok = h.version == (int32_t)PARAM_DATE_TRACK_ROUTE && h.declaredSize == (int32_t)TRACK_PARAMS_SIZE;
    }
    if (!ok) {
        // A foreign file is rewritten from the (emptied) memory, its old bytes kept beside it.
        if (qdx_hmi_KeepDamagedParamFile(path) != 0) return PARAMS_ERR_FILE;
        qdx_hmi_WriteTrackParts(pf, TRACK_PART_SLOTS | TRACK_PART_RECORDING);
        return PARAMS_OK;
    }
    ParamSection s{}, recording{};
    qdx_hmi_DecodeParamSection(img.data() + PARAM_HEADER_SIZE, &s);
    if (img.size() >= TRACK_RECORDING_SECTION + PARAM_SECTION_SIZE)
        qdx_hmi_DecodeParamSection(img.data() + TRACK_RECORDING_SECTION, &recording);
    keepIfDamaged(path, longer || img.size() != TRACK_PARAMS_SIZE ||
                            !sectionIs(s, TRACK_SLOTS, TRACK_SLOTS_OFFSET, TRACK_SLOTS_BYTES) ||
                            !sectionIs(recording, 1, TRACK_RECORDING_OFFSET, TRACK_RECORD_SIZE) || recording.count != 1);
    // A short file is read as far as it goes: a track cut by the end of the file keeps the
    // points that are there (its count cut to them, so no missing point is drawn at 0, 0) and
    // zeros behind them, and nothing is read outside the file.
    auto slotAt = [&](int64_t at, TrackRecord* out) {
        if (at < 0 || (uint64_t)at >= img.size()) return false;
        std::vector<uint8_t> rec(TRACK_RECORD_SIZE, 0);
        size_t n = std::min<size_t>(TRACK_RECORD_SIZE, img.size() - (size_t)at);
        std::memcpy(rec.data(), img.data() + at, n);
        qdx_hmi_DecodeTrackRecord(rec.data(), out);
        constexpr size_t kPointsAt = 44, kPointBytes = 8;
        const int16_t present = (int16_t)(n > kPointsAt ? (n - kPointsAt) / kPointBytes : 0);
        if (n < TRACK_RECORD_SIZE && out->pointCount > present) out->pointCount = present;
        return true;
    };
    for (int i = 0; i < TRACK_SLOTS; i++) slotAt((int64_t)s.dataOffset + (int64_t)TRACK_RECORD_SIZE * i, &ts->slots[i]);
    ts->count = (int16_t)clampCount(s.count, TRACK_SLOTS);
    for (int i = 0; i < ts->count; i++) {
        if (ts->slots[i].pointCount > 0 && ts->slots[i].followed != 0) {
            ts->followedCopy = ts->slots[i];
            break;
        }
    }
    // The track being recorded too: the next save writes memory over the file.
    slotAt(TRACK_RECORDING_OFFSET, &ts->recording);
    return PARAMS_OK;
}

// ---- "RPParams.tlf" ----

static void patchRoutes(const RouteStore* rs, std::vector<uint8_t>* img)
{
    uint8_t* p = img->data();
    qdx_hmi_EncodeParamHeader(PARAM_IDENT_ROUTE, RP_PARAMS_SIZE, PARAM_DATE_TRACK_ROUTE, p);
    int32_t n = clampCount(rs->count, ROUTE_CAPACITY);
    ParamSection s{1, ROUTE_CAPACITY, n, RP_ROUTES_OFFSET, RP_ROUTES_BYTES};
    qdx_hmi_EncodeParamSection(&s, p + PARAM_HEADER_SIZE);
    for (int i = 0; i < n; i++) qdx_hmi_EncodeSavedRoute(&rs->routes[i], p + RP_ROUTES_OFFSET + SAVED_ROUTE_SIZE * i);
}

int qdx_hmi_WriteSavedRoutes(ParamFiles* pf)
{
    char path[300];
    if (!pf->routes || !pathOf(pf, PARAM_FILE_ROUTE, path, sizeof path)) return PARAMS_ERR_FILE;
    std::vector<uint8_t> img;
    currentImage(path, RP_PARAMS_SIZE, &img);
    patchRoutes(pf->routes, &img);
    return qdx_hmi_ReplaceWholeFile(path, img);
}

int qdx_hmi_OpenRpParams(ParamFiles* pf)
{
    char path[300];
    if (!pathOf(pf, PARAM_FILE_ROUTE, path, sizeof path)) return 0;
    if (qdx_plat_FileExists(path)) return 1;
    return qdx_hmi_WriteSavedRoutes(pf) == 0 ? 1 : 0;
}

int qdx_hmi_CloseRpParams(ParamFiles*) { return 0; }

int qdx_hmi_LoadRpParams(ParamFiles* pf)
{
    char path[300];
    RouteStore* rs = pf->routes;
    if (!rs || !pathOf(pf, PARAM_FILE_ROUTE, path, sizeof path) || !qdx_hmi_OpenRpParams(pf)) return PARAMS_ERR_FILE;
    std::memset(rs->routes, 0, sizeof rs->routes);
    rs->count = 0;
    std::vector<uint8_t> img;
    bool longer = false;
    bool ok = qdx_hmi_ReadWholeFile(path, &img, RP_PARAMS_SIZE, &longer) && img.size() >= PARAM_HEADER_SIZE + PARAM_SECTION_SIZE;
    ParamFileHeader h{};
    ParamSection s{};
    if (ok) {
        qdx_hmi_DecodeParamHeader(img.data(), &h);
        qdx_hmi_DecodeParamSection(img.data() + PARAM_HEADER_SIZE, &s);
        ok = h.version == (int32_t)PARAM_DATE_TRACK_ROUTE && h.declaredSize == (int32_t)RP_PARAMS_SIZE;
    }
    if (!ok) {
        if (qdx_hmi_KeepDamagedParamFile(path) != 0) return PARAMS_ERR_FILE;
        qdx_hmi_WriteSavedRoutes(pf);
        return PARAMS_OK;
    }
    keepIfDamaged(path, longer || img.size() != RP_PARAMS_SIZE || !sectionIs(s, ROUTE_CAPACITY, RP_ROUTES_OFFSET, RP_ROUTES_BYTES));
    int32_t i = 0;
    for (; s.dataOffset >= 0 && i < ROUTE_CAPACITY; i++) {
        uint64_t at = (uint64_t)s.dataOffset + (uint64_t)SAVED_ROUTE_SIZE * i;
        if (at + SAVED_ROUTE_SIZE > img.size()) break;
        qdx_hmi_DecodeSavedRoute(img.data() + at, &rs->routes[i]);
    }
    // Only routes whose bytes the file holds are counted.
    rs->count = clampCount(s.count, i);
    return PARAMS_OK;
}

// ---- exchange files ----

// Writes an exchange file; when the write fails, the folder is made and it is tried once more.
static int writeExchange(const ParamFiles* pf, const char* dir, const char* name, const std::vector<uint8_t>& img)
{
    char path[300], folder[300];
    if (qdx_hmi_BuildParamPath(path, sizeof path, pf->dataFolder, dir, name) != 0) return 0;
    if (qdx_plat_WriteFileAtomic(path, img.data(), img.size()) == 0) return 1;
    if (qdx_hmi_BuildParamPath(folder, sizeof folder, pf->dataFolder, dir, nullptr) != 0) return 0;
    qdx_plat_MakeDir(folder);
    return qdx_plat_WriteFileAtomic(path, img.data(), img.size()) == 0 ? 1 : 0;
}

int qdx_hmi_ExportAddrBook(ParamFiles* pf)
{
    if (!pf->book) return 0;
    std::vector<uint8_t> img(EXCHANGE_DATA_OFFSET + ADDR_PLACE_BYTES, 0);
    qdx_hmi_EncodeParamHeader(PARAM_IDENT_ADDR_BOOK, ADDR_BOOK_DECLARED_SIZE, PARAM_MAGIC, img.data());
    ParamSection s{1, PLACE_CAPACITY, clampCount(pf->book->count, PLACE_CAPACITY), EXCHANGE_DATA_OFFSET,
                   ADDR_PLACE_BYTES};
    qdx_hmi_EncodeParamSection(&s, img.data() + PARAM_HEADER_SIZE);
    // The file keeps all 2000 slots, but only the counted ones carry a place: the slots past
    // the count stay zero, so that the bytes of deleted places never leave the unit.
    for (int i = 0; i < s.count; i++)
        qdx_hmi_EncodeStoredPlace(&pf->book->places[i], img.data() + EXCHANGE_DATA_OFFSET + STORED_PLACE_SIZE * i);
    return writeExchange(pf, EXCHANGE_DIR_ADDR, EXCHANGE_FILE_ADDR, img);
}

// An exchange file of the records whose export tick is set, packed from the data offset on
// in their order; the directory counts what was written.
template <typename Record, typename Encode>
static int writeTicked(const ParamFiles* pf, const Record* records, const uint8_t* ticks, int32_t count, int32_t capacity,
                       uint32_t recordSize, Encode encode, const char* ident, int32_t declaredSize, int32_t version,
                       const char* dir, const char* name)
{
    std::vector<uint8_t> img(EXCHANGE_DATA_OFFSET, 0);
    int32_t n = 0;
    for (int i = 0; i < clampCount(count, capacity); i++) {
        if (!ticks[i]) continue;
        img.resize(EXCHANGE_DATA_OFFSET + recordSize * (n + 1));
        encode(&records[i], img.data() + EXCHANGE_DATA_OFFSET + recordSize * n);
        n++;
    }
    qdx_hmi_EncodeParamHeader(ident, declaredSize, version, img.data());
    ParamSection s{1, capacity, n, EXCHANGE_DATA_OFFSET, n * (int32_t)recordSize};
    qdx_hmi_EncodeParamSection(&s, img.data() + PARAM_HEADER_SIZE);
    return writeExchange(pf, dir, name, img);
}

int qdx_hmi_SaveTrackHistory(ParamFiles* pf)
{
    const TrackStore* ts = pf->tracks;
    if (!ts) return 0;
    return writeTicked(pf, ts->slots, ts->exportTicks, ts->count, TRACK_SLOTS, TRACK_RECORD_SIZE, qdx_hmi_EncodeTrackRecord,
                       PARAM_IDENT_TRACK_HISTORY, TRACK_HISTORY_DECLARED_SIZE, PARAM_MAGIC, EXCHANGE_DIR_TRACK,
                       EXCHANGE_FILE_TRACK);
}

int qdx_hmi_SaveRouteList(ParamFiles* pf)
{
    const RouteStore* rs = pf->routes;
    if (!rs) return 0;
    return writeTicked(pf, rs->routes, rs->exportTicks, rs->count, ROUTE_CAPACITY, SAVED_ROUTE_SIZE, qdx_hmi_EncodeSavedRoute,
                       PARAM_IDENT_ROUTE_LIST, ROUTE_LIST_DECLARED_SIZE, PARAM_DATE_TRACK_ROUTE, EXCHANGE_DIR_ROUTE,
                       EXCHANGE_FILE_ROUTE);
}

// Reads and checks an exchange file: its version word, then a directory whose records lie
// inside the file. The count offered is the directory's, cut to the capacity and to the
// whole records the file holds.
static int openImport(const ParamFiles* pf, const char* dir, const char* name, int32_t version, uint32_t recordSize,
                      int32_t capacity, ExchangeImport* imp)
{
    qdx_hmi_CloseImport(imp);
    char path[300];
    if (qdx_hmi_BuildParamPath(path, sizeof path, pf->dataFolder, dir, name) != 0) return 0;
    size_t cap = (size_t)EXCHANGE_DATA_OFFSET + (size_t)recordSize * capacity + (1u << 16);
    std::vector<uint8_t> data;
    int64_t size = qdx_plat_GetFileSize(path);
    if (size < 0) return 0;
    if ((uint64_t)size > cap) size = (int64_t)cap;  // bytes past the largest valid file are never used
    data.resize((size_t)size);
    if (size > 0 && qdx_plat_ReadFileBytes(path, data.data(), data.size()) != size) return 0;
    if (data.size() < PARAM_HEADER_SIZE + PARAM_SECTION_SIZE) return 0;
    ParamFileHeader h;
    qdx_hmi_DecodeParamHeader(data.data(), &h);
    if (h.version != version) return 0;
    ParamSection s;
    qdx_hmi_DecodeParamSection(data.data() + PARAM_HEADER_SIZE, &s);
    if (s.dataOffset < (int32_t)(PARAM_HEADER_SIZE + PARAM_SECTION_SIZE) || (size_t)s.dataOffset > data.size()) return 0;
    uint32_t present = (uint32_t)((data.size() - (size_t)s.dataOffset) / recordSize);
    uint32_t count = (uint32_t)clampCount(s.count, capacity);
    imp->data = std::move(data);
    imp->section = s;
    imp->recordSize = recordSize;
    imp->count = count < present ? count : present;
    imp->open = true;
    return 1;
}

int qdx_hmi_ImportAddrBook(ParamFiles* pf, ExchangeImport* imp)
{
    return openImport(pf, EXCHANGE_DIR_ADDR, EXCHANGE_FILE_ADDR, PARAM_MAGIC, STORED_PLACE_SIZE, PLACE_CAPACITY, imp);
}

int qdx_hmi_LoadTrackHistory(ParamFiles* pf, ExchangeImport* imp)
{
    return openImport(pf, EXCHANGE_DIR_TRACK, EXCHANGE_FILE_TRACK, PARAM_MAGIC, TRACK_RECORD_SIZE, TRACK_SLOTS, imp);
}

int qdx_hmi_LoadRouteList(ParamFiles* pf, ExchangeImport* imp)
{
    return openImport(pf, EXCHANGE_DIR_ROUTE, EXCHANGE_FILE_ROUTE, PARAM_DATE_TRACK_ROUTE, SAVED_ROUTE_SIZE,
                      ROUTE_CAPACITY, imp);
}

int qdx_hmi_ReadImportRecord(const ExchangeImport* imp, uint32_t index, uint8_t* out)
{
    if (!imp || !imp->open || !out) return 0;
    std::memset(out, 0, imp->recordSize);
    if (index >= imp->count) return 0;
    std::memcpy(out, imp->data.data() + imp->section.dataOffset + (size_t)imp->recordSize * index, imp->recordSize);
    return 1;
}

void qdx_hmi_CloseImport(ExchangeImport* imp)
{
    if (!imp) return;
    imp->data.clear();
    imp->data.shrink_to_fit();
    imp->section = ParamSection{};
    imp->recordSize = 0;
    imp->count = 0;
    imp->open = false;
}
