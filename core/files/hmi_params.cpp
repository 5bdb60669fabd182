// The settings record and "NaviParams.tlf": field-by-field encoding, defaults, the save by
// mask and the load with its size-stamp check.
//
// The size stamp is made from the sizes the modules report for their state records (fixed
// values, whatever the in-memory records hold), never from sizeof, so a rebuild of the
// program keeps the user's settings. The route state block keeps a memory address in the
// route request (its work area); that word is written as 0 and ignored on load, since an
// address from another run means nothing.
#include "core/files/hmi_params.h"

#include <cstring>
#include <iterator>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "guidance/gd.h"
#include "mapdata/pt.h"
#include "mapview/md.h"
#include "platform/plat_file.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "routing/rp.h"

uint32_t qdx_hmi_ParamRecordSize() { return NAVI_PARAM_RECORD_SIZE; }

void qdx_hmi_EncodeWaypoint(const RouteWaypoint* w, uint8_t* out)
{
    std::memset(out, 0, ROUTE_WAYPOINT_SIZE);
    qdx_core_PutLeS32(out + 0, w->x);
    qdx_core_PutLeS32(out + 4, w->y);
    std::memcpy(out + 8, w->name, 40);
    qdx_core_PutLeS16(out + 48, w->flag);
}

void qdx_hmi_DecodeWaypoint(const uint8_t* in, RouteWaypoint* w)
{
    w->x = qdx_core_GetLeS32(in + 0);
    w->y = qdx_core_GetLeS32(in + 4);
    std::memcpy(w->name, in + 8, 40);
    w->flag = qdx_core_GetLeS16(in + 48);
}

static void encodeHistory(const RouteHistoryEntry* h, uint8_t* out)
{
    std::memset(out, 0, ROUTE_HISTORY_ENTRY_SIZE);
    qdx_core_PutLeS32(out + 0, h->value);
    qdx_core_PutLeS32(out + 4, h->x);
    qdx_core_PutLeS32(out + 8, h->y);
    std::memcpy(out + 12, h->name, 36);
    out[51] = h->kind;
}

static void decodeHistory(const uint8_t* in, RouteHistoryEntry* h)
{
    h->value = qdx_core_GetLeS32(in + 0);
    h->x = qdx_core_GetLeS32(in + 4);
    h->y = qdx_core_GetLeS32(in + 8);
    std::memcpy(h->name, in + 12, 36);
    h->kind = in[51];
}

// One place lists every scalar field with its offset and width, so the encoder and the
// decoder cannot drift apart.
namespace {
enum Width { U8, S16, U16, S32 };
struct FieldDef {
    uint32_t offset;
    Width width;
    size_t member;
};
constexpr size_t WidthBytes(Width w) { return w == U8 ? 1 : w == S32 ? 4 : 2; }
// The width must be the member's own size: a member that grew to 32 bits but is listed as
// 16 would keep stale upper bytes on every load. A mismatch does not compile.
constexpr FieldDef CheckedField(uint32_t offset, Width w, size_t member, size_t memberBytes)
{
    return WidthBytes(w) == memberBytes ? FieldDef{offset, w, member} : throw "field width is not the member's size";
}
#define FLD(off, w, name) \
    CheckedField(off, w, offsetof(NaviParamRecord, name), sizeof(NaviParamRecord::name))
constexpr FieldDef kScalarFields[] = {
    FLD(0, U8, guidancePanelOn),      FLD(4, U8, showLineToPoint),     FLD(7, U8, dayNightAuto),
    FLD(8, U8, pointOption),          FLD(9, U8, junctionPictureOn),   FLD(10, U8, portrait),
    FLD(12, U8, searchRadius),        FLD(13, U8, placeVoice),         FLD(16, U8, colorScheme),
    FLD(17, U8, displaySwitch17),     FLD(18, U8, displaySwitch18),    FLD(19, U8, muted),
    FLD(20, S16, routeCalcOption),    FLD(22, S16, historyCount),      FLD(26, S16, controllerState),
    FLD(30, S16, speedAlertOption),   FLD(32, S16, speedAlertValue1),  FLD(34, S16, speedAlertValue2),
    FLD(36, S16, speedAlertOffClass2), FLD(38, S16, speedAlertOffClass0), FLD(40, S16, speedAlertOffClass1),
    FLD(42, S16, speedLimitClass2),   FLD(44, S16, speedLimitClass0),  FLD(46, S16, speedLimitClass1),
    FLD(48, S16, demoStepInterval),   FLD(50, S16, gpsState),          FLD(52, S16, viaCount),
    FLD(54, S16, avoidCount),         FLD(56, S16, mapRedraw),         FLD(58, S16, placeVoiceRange),
    FLD(60, S16, roadNameWithPlace),  FLD(62, U16, districtFromPosition), FLD(64, S16, skin),
    FLD(66, S16, mapColorSet),        FLD(68, S16, askRouteMode),      FLD(70, S16, dialect),
    FLD(72, S16, gpsStateAnnounce),   FLD(74, S16, warningPointAnnounce), FLD(76, S16, junctionViewOn),
    FLD(78, S16, autoZoom),           FLD(80, S16, autoZoomEvents),    FLD(82, S16, routeMenuAfterCalc),
    FLD(84, S32, panelType),          FLD(88, S32, nameEditPanelType), FLD(92, S32, searchDistrict),
    FLD(96, S32, districtCode),       FLD(100, S32, searchPopupSwitch), FLD(104, S32, demoSavedPositionWord),
    FLD(108, S32, demoSavedX),        FLD(112, S32, demoSavedY),       FLD(116, S32, optionValue),
    FLD(124, S32, volume),            FLD(128, S16, dayStartHour),     FLD(130, S16, dayStartMinute),
    FLD(132, S16, dayEndHour),        FLD(134, S16, dayEndMinute),     FLD(136, S32, chosenX),
    FLD(140, S32, chosenY),           FLD(144, S16, zoomLevel),        FLD(146, S16, viewMode),
    FLD(156, S16, zoomLevel2),        FLD(158, S16, viewMode2),        FLD(20984, S16, routePresent),
    FLD(20986, S16, demoLoop),        FLD(20988, S32, poiClassCount),  FLD(20992, S32, poiClassHas1210),
    FLD(21796, S32, reminderSwitch),
};
#undef FLD
// In offset order, inside the record, none overlapping the next.
constexpr bool FieldsApart()
{
    for (size_t i = 0; i < std::size(kScalarFields); i++) {
        uint32_t end = kScalarFields[i].offset + (uint32_t)WidthBytes(kScalarFields[i].width);
        if (end > NAVI_PARAM_RECORD_SIZE) return false;
        if (i + 1 < std::size(kScalarFields) && end > kScalarFields[i + 1].offset) return false;
    }
    return true;
}
static_assert(FieldsApart(), "settings fields overlap or leave the record");
// The lists and blocks the encoder writes after the scalars: a scalar listed inside one would
// be written over by it on every save, and read back as a piece of a list entry.
struct BlockDef {
    uint32_t offset, bytes;
};
constexpr BlockDef kBlocks[] = {
    {PARAM_VIA_OFFSET, PARAM_VIA_SLOTS * ROUTE_WAYPOINT_SIZE},
    {PARAM_START_OFFSET, ROUTE_WAYPOINT_SIZE},
    {PARAM_DESTINATION_OFFSET, ROUTE_WAYPOINT_SIZE},
    {PARAM_AVOID_OFFSET, PARAM_AVOID_SLOTS * ROUTE_WAYPOINT_SIZE},
    {PARAM_POI_SEARCH_OFFSET, PARAM_POI_SEARCH_SIZE},
    {PARAM_HISTORY_OFFSET, PARAM_HISTORY_SLOTS * ROUTE_HISTORY_ENTRY_SIZE},
    {PARAM_RESERVED_OFFSET, PARAM_RESERVED_SIZE},
    {PARAM_POI_CLASS_OFFSET, PARAM_POI_CLASS_SLOTS * PARAM_POI_CLASS_SIZE},
};
constexpr bool FieldsOutsideBlocks()
{
    for (const FieldDef& f : kScalarFields) {
        const uint32_t end = f.offset + (uint32_t)WidthBytes(f.width);
        for (const BlockDef& b : kBlocks)
            if (f.offset < b.offset + b.bytes && b.offset < end) return false;
    }
    return true;
}
static_assert(FieldsOutsideBlocks(), "a settings field lies inside one of the record's lists");
}  // namespace

void qdx_hmi_EncodeParamRecord(const NaviParamRecord* r, uint8_t* out)
{
    std::memset(out, 0, NAVI_PARAM_RECORD_SIZE);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(r);
    for (const FieldDef& f : kScalarFields) {
        const uint8_t* m = base + f.member;
        switch (f.width) {
        case U8: out[f.offset] = *m; break;
        case S16: { int16_t v; std::memcpy(&v, m, 2); qdx_core_PutLeS16(out + f.offset, v); break; }
        case U16: { uint16_t v; std::memcpy(&v, m, 2); qdx_core_PutLeU16(out + f.offset, v); break; }
        case S32: { int32_t v; std::memcpy(&v, m, 4); qdx_core_PutLeS32(out + f.offset, v); break; }
        }
    }
    for (int i = 0; i < PARAM_VIA_SLOTS; i++) qdx_hmi_EncodeWaypoint(&r->viaPoints[i], out + PARAM_VIA_OFFSET + ROUTE_WAYPOINT_SIZE * i);
    qdx_hmi_EncodeWaypoint(&r->start, out + PARAM_START_OFFSET);
    qdx_hmi_EncodeWaypoint(&r->destination, out + PARAM_DESTINATION_OFFSET);
    for (int i = 0; i < PARAM_AVOID_SLOTS; i++) qdx_hmi_EncodeWaypoint(&r->avoidEntries[i], out + PARAM_AVOID_OFFSET + ROUTE_WAYPOINT_SIZE * i);
    std::memcpy(out + PARAM_POI_SEARCH_OFFSET, r->poiSearchRequest, PARAM_POI_SEARCH_SIZE);
    for (int i = 0; i < PARAM_HISTORY_SLOTS; i++) encodeHistory(&r->routeHistory[i], out + PARAM_HISTORY_OFFSET + ROUTE_HISTORY_ENTRY_SIZE * i);
    std::memcpy(out + PARAM_RESERVED_OFFSET, r->reserved, PARAM_RESERVED_SIZE);
    for (int i = 0; i < PARAM_POI_CLASS_SLOTS; i++) qdx_core_PutLeS32(out + PARAM_POI_CLASS_OFFSET + PARAM_POI_CLASS_SIZE * i, r->poiClasses[i]);
}

void qdx_hmi_DecodeParamRecord(const uint8_t* in, NaviParamRecord* r)
{
    uint8_t* base = reinterpret_cast<uint8_t*>(r);
    for (const FieldDef& f : kScalarFields) {
        uint8_t* m = base + f.member;
        switch (f.width) {
        case U8: *m = in[f.offset]; break;
        case S16: { int16_t v = qdx_core_GetLeS16(in + f.offset); std::memcpy(m, &v, 2); break; }
        case U16: { uint16_t v = qdx_core_GetLeU16(in + f.offset); std::memcpy(m, &v, 2); break; }
        case S32: { int32_t v = qdx_core_GetLeS32(in + f.offset); std::memcpy(m, &v, 4); break; }
        }
    }
    for (int i = 0; i < PARAM_VIA_SLOTS; i++) qdx_hmi_DecodeWaypoint(in + PARAM_VIA_OFFSET + ROUTE_WAYPOINT_SIZE * i, &r->viaPoints[i]);
    qdx_hmi_DecodeWaypoint(in + PARAM_START_OFFSET, &r->start);
    qdx_hmi_DecodeWaypoint(in + PARAM_DESTINATION_OFFSET, &r->destination);
    for (int i = 0; i < PARAM_AVOID_SLOTS; i++) qdx_hmi_DecodeWaypoint(in + PARAM_AVOID_OFFSET + ROUTE_WAYPOINT_SIZE * i, &r->avoidEntries[i]);
    std::memcpy(r->poiSearchRequest, in + PARAM_POI_SEARCH_OFFSET, PARAM_POI_SEARCH_SIZE);
    for (int i = 0; i < PARAM_HISTORY_SLOTS; i++) decodeHistory(in + PARAM_HISTORY_OFFSET + ROUTE_HISTORY_ENTRY_SIZE * i, &r->routeHistory[i]);
    std::memcpy(r->reserved, in + PARAM_RESERVED_OFFSET, PARAM_RESERVED_SIZE);
    for (int i = 0; i < PARAM_POI_CLASS_SLOTS; i++) r->poiClasses[i] = qdx_core_GetLeS32(in + PARAM_POI_CLASS_OFFSET + PARAM_POI_CLASS_SIZE * i);
}

int32_t qdx_hmi_ParamsSizeStamp()
{
    uint32_t sum = qdx_md_GetMapViewStateSize() + qdx_rp_StateSize() + qdx_loc_MatchStateSize() +
                   qdx_gd_GuidanceStateSize() + qdx_pt_StateSize() + NAVI_PARAMS_STAMP_BASE;
    return (int32_t)sum;
}

void qdx_hmi_EncodeNaviParamsHeader(uint8_t* out)
{
    std::memset(out, 0, NAVI_PARAMS_HEADER_SIZE);
    std::memcpy(out + NAVI_HDR_DATE_OFFSET, "20080830", 9);
    // The version label of the about page, "5.0 版", as UTF-16.
    static const uint16_t kLabel[] = {'5', '.', '0', ' ', 0x7248, 0};
    for (size_t i = 0; i < sizeof kLabel / sizeof kLabel[0]; i++)
        qdx_core_PutLeU16(out + NAVI_HDR_VERSION_OFFSET + 2 * i, kLabel[i]);
    qdx_core_PutLeS32(out + NAVI_HDR_STAMP_OFFSET, qdx_hmi_ParamsSizeStamp());
    std::memcpy(out + NAVI_HDR_DATE2_OFFSET, "20081103", 9);
}

int qdx_hmi_NaviParamsPath(const ParamFiles* pf, char* out, size_t cap)
{
    const char* folder = pf->settingsFolder[0] ? pf->settingsFolder : pf->dataFolder;
    return qdx_hmi_BuildParamPath(out, cap, folder, PARAM_FILE_NAVI, nullptr);
}

// ---- route state block ----

void qdx_hmi_ApplyRouteStateDefaults(RouteStateBlock* b, bool stateWordDisabled, bool displayOff)
{
    uint8_t* p = b->bytes;
    uint32_t flags = qdx_core_GetLeU32(p + RSB_STATE_FLAGS);
    flags = (flags & ~0xFFu & ~(7u << 13)) | 2u;
    qdx_core_PutLeU32(p + RSB_STATE_FLAGS, flags);
    qdx_core_PutLeS16(p + RSB_STATE_WORD1, stateWordDisabled ? 0 : 1);
    qdx_core_PutLeS16(p + RSB_STATE_WORD1 + 2, 0);
    qdx_core_PutLeS16(p + RSB_STATE_WORD1 + 4, 0);
    qdx_core_PutLeS16(p + RSB_ROUTE_PREFERENCE, 1);
    b->request.flaggedLinkSwitch = 0;
    MapDisplayOptions* o = &b->display;
    o->roadNames = displayOff ? 0 : 1;
    o->poiClassMode = 3;
    o->continuousRedraw = 0;
    o->showPois = 1;
    o->demoState = 0;
    o->classCount = 1;
    o->classCodes[0] = PARAM_POI_CLASS_DEFAULT;
    qdx_hmi_EncodeRouteState(b);
}

namespace {

// The position as the block keeps it: 76 bytes, the position word of the context at +64
// in place of the odometer factor.
void putPosition(const CurrentPosition* p, uint8_t* c)
{
    qdx_core_PutLeS32(c + 0, p->x);
    qdx_core_PutLeS32(c + 4, p->y);
    qdx_core_PutLeU16(c + 8, p->link);
    qdx_core_PutLeU16(c + 10, p->linkLevel2);
    qdx_core_PutLeS32(c + 12, p->tile);
    qdx_core_PutLeS16(c + 16, p->roadClass);
    qdx_core_PutLeS16(c + 18, p->heading);
    qdx_core_PutLeU32(c + 20, p->flags);
    qdx_core_PutLeS32(c + 24, p->zero);
    qdx_core_PutLeS32(c + 28, p->speed);
    qdx_core_PutLeS32(c + 32, p->speedTime);
    qdx_core_PutLeS16(c + 36, p->segment);
    qdx_core_PutLeS32(c + 40, p->departureX);
    qdx_core_PutLeS32(c + 44, p->departureY);
    qdx_core_PutLeS32(c + 48, p->departureLink);
    qdx_core_PutLeS32(c + 52, p->departureSegment);
    qdx_core_PutLeS32(c + 56, p->departureTile);
    qdx_core_PutLeS32(c + 60, p->offRouteDistance);
    qdx_core_PutLeS32(c + 68, p->gyroBias100);
    qdx_core_PutLeS32(c + 72, p->gyroScale100);
}

void getPosition(const uint8_t* c, CurrentPosition* p)
{
    p->x = qdx_core_GetLeS32(c + 0);
    p->y = qdx_core_GetLeS32(c + 4);
    p->link = qdx_core_GetLeU16(c + 8);
    p->linkLevel2 = qdx_core_GetLeU16(c + 10);
    p->tile = qdx_core_GetLeS32(c + 12);
    p->roadClass = qdx_core_GetLeS16(c + 16);
    p->heading = qdx_core_GetLeS16(c + 18);
    p->flags = qdx_core_GetLeU32(c + 20);
    p->zero = qdx_core_GetLeS32(c + 24);
    p->speed = qdx_core_GetLeS32(c + 28);
    p->speedTime = qdx_core_GetLeS32(c + 32);
    p->segment = qdx_core_GetLeS16(c + 36);
    p->departureX = qdx_core_GetLeS32(c + 40);
    p->departureY = qdx_core_GetLeS32(c + 44);
    p->departureLink = qdx_core_GetLeS32(c + 48);
    p->departureSegment = qdx_core_GetLeS32(c + 52);
    p->departureTile = qdx_core_GetLeS32(c + 56);
    p->offRouteDistance = qdx_core_GetLeS32(c + 60);
    p->gyroBias100 = qdx_core_GetLeS32(c + 68);
    p->gyroScale100 = qdx_core_GetLeS32(c + 72);
}

// The route request as the block keeps it, 120 bytes: start, target and avoid counts, the
// avoid list's address (always 0 in the file), eleven targets, preference, exclusion, the
// flagged-link switch and the hook argument. The point names are the screens' and are not
// kept.
void putRequest(const RouteRequest* r, uint8_t* q)
{
    qdx_core_PutLeS32(q + 0, r->start.x);
    qdx_core_PutLeS32(q + 4, r->start.y);
    qdx_core_PutLeS16(q + 8, r->targetCount);
    qdx_core_PutLeS16(q + 10, r->avoidCount);
    qdx_core_PutLeU32(q + 12, 0);
    for (int i = 0; i < (int)RP_MAX_TARGETS; i++) {
        qdx_core_PutLeS32(q + 16 + 8 * i, r->targets[i].x);
        qdx_core_PutLeS32(q + 20 + 8 * i, r->targets[i].y);
    }
    qdx_core_PutLeU32(q + 104, r->preference);
    qdx_core_PutLeU32(q + 108, r->exclusion);
    qdx_core_PutLeS32(q + 112, r->flaggedLinkSwitch);
    qdx_core_PutLeS32(q + 116, r->hookArgument);
}

void getRequest(const uint8_t* q, RouteRequest* r)
{
    auto clamp16 = [](int16_t v, int16_t cap) { return (int16_t)(v < 0 ? 0 : v > cap ? cap : v); };
    r->start.x = qdx_core_GetLeS32(q + 0);
    r->start.y = qdx_core_GetLeS32(q + 4);
    r->targetCount = clamp16(qdx_core_GetLeS16(q + 8), (int16_t)RP_MAX_TARGETS);
    // The avoid list itself is not part of the block (the screens build it again before
    // a plan); its count is kept within the list's 64 entries.
    r->avoidCount = clamp16(qdx_core_GetLeS16(q + 10), (int16_t)(QDX_CTX_ROUTE_REQUEST_AREA_BYTES / sizeof(RouteAvoidItem)));
    for (int i = 0; i < (int)RP_MAX_TARGETS; i++) {
        r->targets[i].x = qdx_core_GetLeS32(q + 16 + 8 * i);
        r->targets[i].y = qdx_core_GetLeS32(q + 20 + 8 * i);
    }
    r->preference = qdx_core_GetLeU32(q + 104);
    r->exclusion = qdx_core_GetLeU32(q + 108);
    r->flaggedLinkSwitch = qdx_core_GetLeS32(q + 112);
    r->hookArgument = qdx_core_GetLeS32(q + 116);
}

// The display options take the block from +384 on: 18 option bytes, the class count and
// the class codes, as many as the block holds.
constexpr uint32_t RSB_DISPLAY_CLASS_SLOTS = (ROUTE_STATE_BLOCK_SIZE - RSB_DISPLAY_OPTIONS - 20) / 4;
constexpr uint32_t kDisplayClassSlots =
    RSB_DISPLAY_CLASS_SLOTS < QDX_DISPLAY_CLASSES ? RSB_DISPLAY_CLASS_SLOTS : (uint32_t)QDX_DISPLAY_CLASSES;

void putDisplay(const MapDisplayOptions* o, uint8_t* d)
{
    const uint8_t bytes[18] = {o->roadNames,    o->poiClassMode, o->poiTextSize,  o->distanceUnit,    o->hiddenKindFlags,
                               o->continuousRedraw, o->labelHaloBits, o->reserved7, o->noBackground, o->showPois,
                               o->warningMarks, o->reserved11,   o->pointSwitch,  o->noGrid3D,        o->reserved14,
                               o->poiIcons,     o->demoState,    o->reserved17};
    std::memcpy(d, bytes, sizeof bytes);
    int16_t n = o->classCount < 0 ? 0 : o->classCount > (int16_t)kDisplayClassSlots ? (int16_t)kDisplayClassSlots : o->classCount;
    qdx_core_PutLeS16(d + 18, n);
    for (uint32_t i = 0; i < kDisplayClassSlots; i++) qdx_core_PutLeS32(d + 20 + 4 * i, (int32_t)i < n ? o->classCodes[i] : 0);
}

void getDisplay(const uint8_t* d, MapDisplayOptions* o)
{
    uint8_t* fields[18] = {&o->roadNames,    &o->poiClassMode,     &o->poiTextSize,   &o->distanceUnit, &o->hiddenKindFlags,
                           &o->continuousRedraw, &o->labelHaloBits, &o->reserved7,    &o->noBackground, &o->showPois,
                           &o->warningMarks, &o->reserved11,       &o->pointSwitch,   &o->noGrid3D,     &o->reserved14,
                           &o->poiIcons,     &o->demoState,        &o->reserved17};
    for (int i = 0; i < 18; i++) *fields[i] = d[i];
    // A count from the file is kept within the slots both records have.
    int16_t n = qdx_core_GetLeS16(d + 18);
    o->classCount = n < 0 ? 0 : n > (int16_t)kDisplayClassSlots ? (int16_t)kDisplayClassSlots : n;
    for (uint32_t i = 0; i < (uint32_t)QDX_DISPLAY_CLASSES; i++)
        o->classCodes[i] = i < kDisplayClassSlots && (int32_t)i < o->classCount ? qdx_core_GetLeS32(d + 20 + 4 * i) : 0;
}

}  // namespace

void qdx_hmi_EncodeRouteState(RouteStateBlock* b)
{
    putRequest(&b->request, b->bytes + RSB_ROUTE_REQUEST);
    putPosition(&b->position, b->bytes + RSB_CURRENT_POSITION);
    putDisplay(&b->display, b->bytes + RSB_DISPLAY_OPTIONS);
}

void qdx_hmi_DecodeRouteState(RouteStateBlock* b)
{
    getRequest(b->bytes + RSB_ROUTE_REQUEST, &b->request);
    getPosition(b->bytes + RSB_CURRENT_POSITION, &b->position);
    getDisplay(b->bytes + RSB_DISPLAY_OPTIONS, &b->display);
}

static void setStartPoint(ParamFiles* pf, int32_t x, int32_t y, const uint16_t* name)
{
    pf->startPos.x = x;
    pf->startPos.y = y;
    pf->startPos.positionWord = 0;
    if (pf->routeState) {
        pf->routeState->position.x = x;
        pf->routeState->position.y = y;
        qdx_core_PutLeS32(pf->routeState->bytes + RSB_POSITION_WORD, 0);
    }
    if (NaviParamRecord* r = pf->params) {
        r->chosenX = x;
        r->chosenY = y;
        r->start.x = x;
        r->start.y = y;
        if (name) {
            std::memset(r->start.name, 0, sizeof r->start.name);
            for (int i = 0; i < 19 && name[i]; i++) qdx_core_PutLeU16(r->start.name + 2 * i, name[i]);
        }
    }
}

void qdx_hmi_ApplyParamDefaults(ParamFiles* pf)
{
    const ParamEnvironment& env = pf->env;
    if (env.configStartX != 0 && env.configStartY != 0 && env.configStartName[0])
        setStartPoint(pf, env.configStartX, env.configStartY, env.configStartName);
    if (NaviParamRecord* r = pf->params) {
        r->guidancePanelOn = 1;
        r->dayNightAuto = 1;
        r->searchRadius = 3;
        r->placeVoice = 1;
        r->colorScheme = 0;
        r->displaySwitch17 = 0;
        r->displaySwitch18 = 0;
        r->muted = 0;
        r->routeCalcOption = 0;
        r->historyCount = 0;
        r->controllerState = 1;
        r->speedAlertOption = 0;
        r->speedAlertValue1 = 0;
        r->speedAlertValue2 = 60;
        r->speedAlertOffClass2 = r->speedAlertOffClass0 = r->speedAlertOffClass1 = 0;
        r->speedLimitClass2 = 60;
        r->speedLimitClass0 = 120;
        r->speedLimitClass1 = 90;
        r->demoStepInterval = 200;
        r->mapRedraw = 0;
        r->placeVoiceRange = 100;
        r->roadNameWithPlace = 1;
        r->districtFromPosition = 1;
        r->skin = 1;
        r->mapColorSet = 1;
        r->askRouteMode = 1;
        r->dialect = 0;
        r->warningPointAnnounce = env.taggedEdition ? 1 : 0;
        r->junctionViewOn = 1;
        r->autoZoom = 0;
        r->autoZoomEvents = 1;
        r->routeMenuAfterCalc = 1;
        r->searchDistrict = 10000;
        r->districtCode = 10000;
        r->searchPopupSwitch = 1;
        r->optionValue = 0;
        r->volume = 52428;
        r->dayStartHour = 7;
        r->dayStartMinute = 0;
        r->dayEndHour = 19;
        r->dayEndMinute = 0;
        r->zoomLevel = 2;
        r->viewMode = 0;
        r->zoomLevel2 = 2;
        r->viewMode2 = 0;
        r->start.flag = 0;
        r->destination.flag = 0;
        r->demoLoop = 0;
        r->poiClassCount = 1;
        r->poiClassHas1210 = 1;
        std::memset(r->poiClasses, 0, sizeof r->poiClasses);
        r->poiClasses[0] = PARAM_POI_CLASS_DEFAULT;
        r->reminderSwitch = 1;
    }
    if (pf->routeState) qdx_hmi_ApplyRouteStateDefaults(pf->routeState, env.stateWordDisabled, env.displayOptionOff);
    if (pf->routePresent) *pf->routePresent = 0;
    if (pf->params && env.setWaveVolume) env.setWaveVolume(env.soundUser, (uint32_t)pf->params->volume);
}

void qdx_hmi_DefaultStartPosition(ParamFiles* pf)
{
    int32_t x = pf->env.configStartX, y = pf->env.configStartY;
    if (x == 0 && y == 0) {
        x = pf->env.mapStartX;
        y = pf->env.mapStartY;
    }
    if (x == 0 || x == -1) {
        x = 410848720;  // 114.1246 E
        y = 81360220;   // 22.6001 N
    }
    setStartPoint(pf, x, y, nullptr);
    qdx_hmi_ApplyParamDefaults(pf);
}

// ---- the file ----

// The route state bytes as saved: the request's work-area address cleared and, during a
// route demonstration, the position from before the demonstration in place of the
// simulated one.
static void buildRouteStateImage(ParamFiles* pf, uint8_t* out)
{
    qdx_hmi_EncodeRouteState(pf->routeState);
    std::memcpy(out, pf->routeState->bytes, ROUTE_STATE_BLOCK_SIZE);
    const uint8_t simMode = out[RSB_DISPLAY_OPTIONS + 16];
    if (simMode == 2 && pf->params) {
        const NaviParamRecord* r = pf->params;
        uint8_t* cp = out + RSB_CURRENT_POSITION;
        qdx_core_PutLeS32(cp + 0, r->demoSavedX);
        qdx_core_PutLeS32(cp + 4, r->demoSavedY);
        qdx_core_PutLeS32(cp + 64, r->demoSavedPositionWord);
        pf->startPos.x = r->demoSavedX;
        pf->startPos.y = r->demoSavedY;
        pf->startPos.positionWord = r->demoSavedPositionWord;
        if (NaviContext* ctx = pf->context) {
            ctx->startX = r->demoSavedX;
            ctx->startY = r->demoSavedY;
            ctx->startPositionWord = (uint32_t)r->demoSavedPositionWord;
        }
    }
}

static bool headerMatches(const std::vector<uint8_t>& img)
{
    return img.size() >= NAVI_PARAMS_HEADER_SIZE &&
           qdx_core_GetLeS32(img.data() + NAVI_HDR_STAMP_OFFSET) == qdx_hmi_ParamsSizeStamp();
}

// Patches the masked parts into img (at least NAVI_PARAMS_ROUTE_OFFSET bytes long).
static void patchNaviParams(ParamFiles* pf, std::vector<uint8_t>* img, uint32_t mask)
{
    if (img->size() < NAVI_PARAMS_ROUTE_OFFSET) img->resize(NAVI_PARAMS_ROUTE_OFFSET, 0);
    uint8_t* p = img->data();
    if ((mask & (PARAMS_PART_ROUTE_STATE | PARAMS_PART_RECORD | PARAMS_PART_RECORD_AND_ROUTE)) && pf->params) {
        pf->params->routePresent = pf->routePresent ? *pf->routePresent : 0;
        // The record holds the GPS status word, which the reader's thread writes.
        qdx_gps_LockRecords();
        qdx_hmi_EncodeParamRecord(pf->params, p + NAVI_PARAMS_RECORD_OFFSET);
        qdx_gps_UnlockRecords();
    }
    if ((mask & PARAMS_PART_PORT) && pf->port)
        std::memcpy(p + NAVI_PARAMS_PORT_OFFSET, pf->port->bytes, GPS_PORT_RECORD_SIZE);
    if ((mask & PARAMS_PART_ROUTE_STATE) && pf->routeState)
        buildRouteStateImage(pf, p + NAVI_PARAMS_ROUTE_STATE_OFFSET);
    if ((mask & PARAMS_PART_RECORD_AND_ROUTE) && pf->params && pf->params->routePresent == 1 && pf->route.save) {
        std::vector<uint8_t> route(NAVI_PARAMS_ROUTE_MAX);
        uint32_t n = pf->route.save(pf->route.user, route.data(), (uint32_t)route.size());
        if (n > route.size()) n = 0;
        img->resize(NAVI_PARAMS_ROUTE_OFFSET);
        img->insert(img->end(), route.begin(), route.begin() + n);
    }
}

// A fresh file: header, defaults and the parts of mask 263.
static int createNaviParams(ParamFiles* pf, const char* path)
{
    std::vector<uint8_t> img(NAVI_PARAMS_ROUTE_OFFSET, 0);
    qdx_hmi_EncodeNaviParamsHeader(img.data());
    qdx_hmi_DefaultStartPosition(pf);
    patchNaviParams(pf, &img, PARAMS_PART_ALL_SETTINGS);
    return qdx_hmi_ReplaceWholeFile(path, img);
}

int qdx_hmi_OpenNaviParams(ParamFiles* pf)
{
    char path[300];
    if (qdx_hmi_NaviParamsPath(pf, path, sizeof path) != 0) return 0;
    if (qdx_plat_FileExists(path)) return 1;
    return createNaviParams(pf, path) == 0 ? 1 : 0;
}

// The writers make a missing file from what memory holds. Creating it with the defaults,
// as opening does for the loader, would throw away the very change being saved (a card
// swapped while the program ran).
static int openForWrite(ParamFiles* pf, const char* path)
{
    if (qdx_plat_FileExists(path)) return 1;
    std::vector<uint8_t> img(NAVI_PARAMS_ROUTE_OFFSET, 0);
    qdx_hmi_EncodeNaviParamsHeader(img.data());
    patchNaviParams(pf, &img, PARAMS_PART_ALL_SETTINGS);
    return qdx_hmi_ReplaceWholeFile(path, img) == 0 ? 1 : 0;
}

int qdx_hmi_CloseNaviParams(ParamFiles*) { return 0; }

int qdx_hmi_WriteNaviParamsHeader(ParamFiles* pf)
{
    char path[300];
    if (qdx_hmi_NaviParamsPath(pf, path, sizeof path) != 0 || !openForWrite(pf, path)) return PARAMS_ERR_FILE;
    std::vector<uint8_t> img;
    if (!qdx_hmi_ReadWholeFile(path, &img, NAVI_PARAMS_ROUTE_OFFSET + NAVI_PARAMS_ROUTE_MAX)) img.clear();
    if (img.size() < NAVI_PARAMS_HEADER_SIZE) img.resize(NAVI_PARAMS_HEADER_SIZE, 0);
    qdx_hmi_EncodeNaviParamsHeader(img.data());
    return qdx_hmi_ReplaceWholeFile(path, img);
}

int qdx_hmi_WriteNaviParams(ParamFiles* pf, uint32_t mask)
{
    char path[300];
    if (qdx_hmi_NaviParamsPath(pf, path, sizeof path) != 0 || !openForWrite(pf, path)) return PARAMS_ERR_FILE;
    std::vector<uint8_t> img;
    if (!qdx_hmi_ReadWholeFile(path, &img, NAVI_PARAMS_ROUTE_OFFSET + NAVI_PARAMS_ROUTE_MAX)) img.clear();
    // A file too short for its header gets a new one; the stamp of an existing header is
    // left as it is (the loader decides about it).
    if (img.size() < NAVI_PARAMS_HEADER_SIZE) {
        img.assign(NAVI_PARAMS_HEADER_SIZE, 0);
        qdx_hmi_EncodeNaviParamsHeader(img.data());
    }
    patchNaviParams(pf, &img, mask);
    return qdx_hmi_ReplaceWholeFile(path, img);
}

int qdx_hmi_WriteRouteState(ParamFiles* pf) { return qdx_hmi_WriteNaviParams(pf, PARAMS_PART_ROUTE_STATE); }

int qdx_hmi_ResetNaviParams(ParamFiles* pf)
{
    qdx_hmi_CloseParamFiles(pf);
    char path[300];
    if (qdx_hmi_NaviParamsPath(pf, path, sizeof path) != 0) return PARAMS_ERR_FILE;
    return createNaviParams(pf, path);
}

int qdx_hmi_LoadNaviParams(ParamFiles* pf)
{
    char path[300];
    if (qdx_hmi_NaviParamsPath(pf, path, sizeof path) != 0 || !qdx_hmi_OpenNaviParams(pf)) return PARAMS_ERR_FILE;
    std::vector<uint8_t> img;
    if (!qdx_hmi_ReadWholeFile(path, &img, NAVI_PARAMS_ROUTE_OFFSET + NAVI_PARAMS_ROUTE_MAX) || !headerMatches(img)) {
        // The reset writes the defaults over the file: its old bytes are kept beside it
        // first, and when they cannot be, the file is left alone and only memory takes the
        // defaults.
        if (qdx_hmi_KeepDamagedParamFile(path) != 0) {
            qdx_hmi_DefaultStartPosition(pf);
            return PARAMS_ERR_FILE;
        }
        return qdx_hmi_ResetNaviParams(pf);
    }

    // A short file after a good header: what is there is taken, the rest of each record
    // keeps what memory held.
    auto part = [&](uint32_t offset, uint32_t size, uint8_t* dst) {
        if (img.size() <= offset) return;
        size_t n = img.size() - offset < size ? img.size() - offset : size;
        std::memcpy(dst, img.data() + offset, n);
    };
    if (NaviParamRecord* r = pf->params) {
        std::vector<uint8_t> rec(NAVI_PARAM_RECORD_SIZE);
        qdx_hmi_EncodeParamRecord(r, rec.data());
        const int32_t heldHistory = r->historyCount, heldVia = r->viaCount, heldAvoid = r->avoidCount,
                      heldClasses = r->poiClassCount;
        part(NAVI_PARAMS_RECORD_OFFSET, NAVI_PARAM_RECORD_SIZE, rec.data());
        qdx_hmi_DecodeParamRecord(rec.data(), r);
        // Counts that index the record's own arrays are kept within them.
        auto clamp16 = [](int16_t v, int16_t cap) { return (int16_t)(v < 0 ? 0 : v > cap ? cap : v); };
        r->historyCount = clamp16(r->historyCount, PARAM_HISTORY_SLOTS);
        r->viaCount = clamp16(r->viaCount, PARAM_VIA_SLOTS);
        r->avoidCount = clamp16(r->avoidCount, PARAM_AVOID_SLOTS);
        r->poiClassCount = r->poiClassCount < 0 ? 0 : r->poiClassCount > PARAM_POI_CLASS_SLOTS ? PARAM_POI_CLASS_SLOTS : r->poiClassCount;
        // A record cut inside an array: the entries past the cut keep what memory held, so
        // they are counted only as far as the file had them or memory held them; the rest
        // would be empty points at 0, 0 listed as the user's.
        const size_t got = img.size() > NAVI_PARAMS_RECORD_OFFSET ? img.size() - NAVI_PARAMS_RECORD_OFFSET : 0;
        if (got < NAVI_PARAM_RECORD_SIZE) {
            auto within = [&](int32_t count, int32_t held, size_t offset, size_t size) {
                const int32_t present = got > offset ? (int32_t)((got - offset) / size) : 0;
                const int32_t limit = present > held ? present : held;
                return count < limit ? count : limit;
            };
            r->historyCount = (int16_t)within(r->historyCount, heldHistory, PARAM_HISTORY_OFFSET, ROUTE_HISTORY_ENTRY_SIZE);
            r->viaCount = (int16_t)within(r->viaCount, heldVia, PARAM_VIA_OFFSET, ROUTE_WAYPOINT_SIZE);
            r->avoidCount = (int16_t)within(r->avoidCount, heldAvoid, PARAM_AVOID_OFFSET, ROUTE_WAYPOINT_SIZE);
            r->poiClassCount = within(r->poiClassCount, heldClasses, PARAM_POI_CLASS_OFFSET, PARAM_POI_CLASS_SIZE);
        }
        // A volume past one channel's range is a device word of both channels that an earlier
        // save took as it was: its low half is the volume.
        if (r->volume < 0 || r->volume > 0xFFFF) r->volume &= 0xFFFF;
        if (pf->env.voiceOutputMode != 0) {
            if (pf->env.setWaveVolume) pf->env.setWaveVolume(pf->env.soundUser, (uint32_t)r->volume);
        } else if (pf->env.getWaveVolume) {
            r->volume = (int32_t)pf->env.getWaveVolume(pf->env.soundUser);
        }
    }
    if (pf->port) {
        bool configured = qdx_core_GetLeU32(pf->port->bytes + 8) != 0;
        if (!pf->portFromConfig || !configured) part(NAVI_PARAMS_PORT_OFFSET, GPS_PORT_RECORD_SIZE, pf->port->bytes);
    }
    if (pf->routeState) {
        // The records go into the image first, so that what a short file lacks keeps what
        // memory held; the address the file may hold at the request's +12 is never taken.
        qdx_hmi_EncodeRouteState(pf->routeState);
        part(NAVI_PARAMS_ROUTE_STATE_OFFSET, ROUTE_STATE_BLOCK_SIZE, pf->routeState->bytes);
        qdx_hmi_DecodeRouteState(pf->routeState);
        qdx_core_PutLeU32(pf->routeState->bytes + RSB_REQUEST_WORK_AREA, 0);
    }
    int16_t present = 0;
    if (pf->params && pf->params->routePresent == 1 && img.size() > NAVI_PARAMS_ROUTE_OFFSET && pf->route.load) {
        uint32_t n = pf->route.load(pf->route.user, img.data() + NAVI_PARAMS_ROUTE_OFFSET,
                                    (uint32_t)(img.size() - NAVI_PARAMS_ROUTE_OFFSET));
        present = n > 0 ? 1 : 0;
    }
    if (pf->params) pf->params->routePresent = present;
    if (pf->routePresent) *pf->routePresent = present;
    return PARAMS_OK;
}
