// External destination input: a destination sentence from another program, by WM_COPYDATA
// or left in "dest.tlf" in the data folder, becomes the route request and a route
// calculation. Every field is checked before it is used: the texts are cut to the input
// buffers, the via and avoid counts must be in range, and each location code must be 22
// hexadecimal digits that the map decodes to a point of the world. A refused sentence
// leaves the route request as it was and shows "无效格式".
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "core/hmi.h"
#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_query.h"
#include "mapview/md.h"
#include "platform/qdx_plat.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "routing/rp.h"

namespace {

const HmiMapScreenServices* screens();

std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// A location code: exactly 22 hexadecimal digits that the open map turns into a point of
// the world rectangle.
bool decodePoint(const std::string& code, int32_t* x, int32_t* y)
{
    if (code.size() != 22) return false;
    for (char c : code)
        if (!std::isxdigit((unsigned char)c)) return false;
    MapDataStore* store = qdx_hmi_MapStore();
    if (!store) return false;
    qdx_mdb_DecodeLocationCode(store, 0, code.c_str(), x, y);
    int32_t x0, y0, x1, y1;
    qdx_mdb_WorldRect(&x0, &y0, &x1, &y1);
    return *x >= x0 && *x <= x1 && *y >= y0 && *y <= y1 && !(*x == -1 && *y == -1);
}

void setWaypoint(RouteWaypoint* w, int32_t x, int32_t y)
{
    w->x = x;
    w->y = y;
    w->flag = 1;
    std::memset(w->name, 0, sizeof w->name);
    const HmiMapScreenServices* s = screens();
    if (s && s->namePoint) s->namePoint(x, y, w->name);
}

// A count field: a letter and one digit no larger than max.
bool countField(const std::string& f, int max, int* count)
{
    if (f.size() != 2 || !std::isdigit((unsigned char)f[1])) return false;
    *count = f[1] - '0';
    return *count <= max;
}

void setPreference(int16_t value)
{
    RouteStateBlock* b = qdx_hmi_Context()->routeState;
    qdx_core_PutLeU16(b->bytes + RSB_ROUTE_PREFERENCE, (uint16_t)value);
}

int16_t getPreference()
{
    const RouteStateBlock* b = qdx_hmi_Context()->routeState;
    return (int16_t)qdx_core_GetLeU16(b->bytes + RSB_ROUTE_PREFERENCE);
}

void refuse()
{
    qdx_hmi_State()->lastDestMessage = "无效格式";
    qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), "无效格式", "警告", QDX_MB_OK);
}

void bringToFront()
{
    QdxWindowRef ref = qdx_plat_GetWindowRef(qdx_hmi_GetMainWindow());
    qdx_plat_SetForegroundWindow(&ref);
}

// The route calculation of the map screens, or its least form: the settings record's
// start, via points and destination straight to the planner. Like the screens' calculation
// it rewrites only the points and the preference bits of the stored request: the user's
// other route choices there (least toll, exclusions) are kept, not reset to zero. The
// places to avoid are turned into roads by the map screens alone, so none are passed here.
int32_t routeCalculation(int32_t caller)
{
    const HmiMapScreenServices* s = screens();
    if (s && s->startRouteCalculation) return s->startRouteCalculation(caller, 0);
    NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = ctx->params;
    RouteRequest r = ctx->routeRequest ? *ctx->routeRequest : RouteRequest{};
    r.avoidCount = 0;
    r.avoidItems = nullptr;
    r.targetCount = 0;
    r.start = RoutePlacePoint{p->start.x, p->start.y};
    int vias = p->viaCount < 0 ? 0 : p->viaCount > 10 ? 10 : p->viaCount;
    for (int i = 0; i < vias; ++i) r.targets[r.targetCount++] = RoutePlacePoint{p->viaPoints[i].x, p->viaPoints[i].y};
    r.targets[r.targetCount++] = RoutePlacePoint{p->destination.x, p->destination.y};
    r.preference = (uint32_t)getPreference();
    if (ctx->routeRequest) *ctx->routeRequest = r;
    int32_t rc = qdx_rp_PlanRoute(&r);
    if (rc != 0) qdx_rp_Route()->present = 0;
    ctx->params->mapRedraw = 1;
    return rc == 0 ? QDX_SCREEN_MAIN_MAP : caller;
}

std::u16string fromGbk(const char* gbk)
{
    uint16_t wide[QDX_HMI_DEST_BUFFER_BYTES + 1];
    qdx_gfx_GbkToUnicode(gbk, wide);
    return std::u16string(reinterpret_cast<const char16_t*>(wide));
}

}  // namespace

namespace {
const HmiMapScreenServices* screens() { return qdx_hmi_MapScreenServices(); }
}  // namespace

const char* qdx_hmi_LastDestMessage()
{
    const char* m = qdx_hmi_State()->lastDestMessage;
    return m ? m : "";
}

int qdx_hmi_ParseDestSentence(const char* text)
{
    if (!text || !*text) return QDX_DEST_NO_TEXT;
    if (std::strlen(text) >= QDX_HMI_DEST_BUFFER_BYTES) return QDX_DEST_TOO_LONG;
    if (text[0] != '(') return QDX_DEST_BAD_START;
    std::vector<std::string> f = splitFields(text + 1);
    if (f[0] != "TNC") return QDX_DEST_BAD_START;
    if (f.size() < 4) return QDX_DEST_BAD_MODE;
    // f[1] is the version ("002"); another version is read the same way.
    char* end = nullptr;
    long mode = std::strtol(f[2].c_str(), &end, 10);
    if (f[2].empty() || *end || mode > 4 || mode < -1000) return QDX_DEST_BAD_MODE;
    NaviParamRecord* p = qdx_hmi_Context()->params;
    int32_t x = 0, y = 0;
    if (mode == -1) {
        if (!decodePoint(f[3], &x, &y)) return QDX_DEST_BAD_CODE;
        p->chosenX = x;
        p->chosenY = y;
        return QDX_DEST_SHOW_POINT;
    }
    setPreference(mode == 1 ? 2 : mode == 2 ? 4 : mode == 3 ? 16 : mode == 4 ? 8 : 1);
    if (!decodePoint(f[3], &x, &y)) return QDX_DEST_BAD_CODE;
    p->destination.x = x;
    p->destination.y = y;
    int vias = 0, avoids = 0;
    if (f.size() < 6 || !countField(f[5], 2, &vias)) return QDX_DEST_BAD_VIA;
    for (int i = 0; i < vias; ++i) {
        size_t at = i == 0 ? 6 : 8;
        if (f.size() <= at || !decodePoint(f[at], &x, &y)) return QDX_DEST_BAD_CODE;
        setWaypoint(&p->viaPoints[i], x, y);
    }
    p->viaCount = (int16_t)vias;
    if (f.size() < 11 || !countField(f[10], 1, &avoids)) return QDX_DEST_BAD_AVOID;
    if (avoids) {
        if (f.size() <= 11 || !decodePoint(f[11], &x, &y)) return QDX_DEST_BAD_CODE;
        setWaypoint(&p->avoidEntries[0], x, y);
    }
    p->avoidCount = (int16_t)avoids;
    // The "H" field runs to the closing bracket; it carries nothing the request needs.
    setWaypoint(&p->destination, p->destination.x, p->destination.y);
    return QDX_DEST_OK;
}

void qdx_hmi_SaveRouteRequestSnapshot(RouteRequestSnapshot* out)
{
    const NaviParamRecord* p = qdx_hmi_Context()->params;
    out->preference = getPreference();
    out->viaCount = p->viaCount;
    out->avoidCount = p->avoidCount;
    out->start = p->start;
    out->destination = p->destination;
    std::memcpy(out->via, p->viaPoints, sizeof out->via);
    std::memcpy(out->avoid, p->avoidEntries, sizeof out->avoid);
}

void qdx_hmi_RestoreRouteRequestSnapshot(const RouteRequestSnapshot* in)
{
    NaviParamRecord* p = qdx_hmi_Context()->params;
    setPreference(in->preference);
    p->viaCount = in->viaCount;
    p->avoidCount = in->avoidCount;
    p->start = in->start;
    p->destination = in->destination;
    std::memcpy(p->viaPoints, in->via, sizeof in->via);
    std::memcpy(p->avoidEntries, in->avoid, sizeof in->avoid);
}

int32_t qdx_hmi_ApplyExternalDestination(const char16_t* text)
{
    NaviContext* ctx = qdx_hmi_Context();
    int32_t current = qdx_hmi_GetCurrentScreenId();
    if (!text || !ctx->params) return current;
    // The GBK form must fit the 1024-byte sentence buffer: a text that cannot is refused
    // whole, never cut (a cut sentence could still parse, as something else).
    size_t n = 0;
    while (text[n] && n < QDX_HMI_DEST_BUFFER_BYTES) ++n;
    if (text[n]) {
        refuse();
        return current;
    }
    std::vector<uint16_t> wide(n + 1);
    for (size_t i = 0; i < n; ++i) wide[i] = (uint16_t)text[i];
    std::vector<char> converted(2 * n + 2);
    qdx_gfx_UnicodeToGbk(wide.data(), converted.data());
    if (std::strlen(converted.data()) >= QDX_HMI_DEST_BUFFER_BYTES) {
        refuse();
        return current;
    }
    const char* gbk = converted.data();
    RouteRequestSnapshot snap;
    qdx_hmi_SaveRouteRequestSnapshot(&snap);
    int rc = qdx_hmi_ParseDestSentence(gbk);
    qdx_plat_DebugPrint("external destination: result %d", rc);
    if (rc != QDX_DEST_OK && rc != QDX_DEST_SHOW_POINT) {
        qdx_hmi_RestoreRouteRequestSnapshot(&snap);
        refuse();
        return current;
    }
    qdx_hmi_State()->lastDestMessage = nullptr;
    int32_t next = current;
    // A settings page that previews a skin or a volume gives the stored one back first, as
    // its back button does: left this way, the preview would stay shown or heard unsaved.
    if (const HmiKeyServices* keys = qdx_hmi_Widgets()->keys; keys && keys->undoScreenPreview)
        keys->undoScreenPreview(current);
    if (current == QDX_SCREEN_ROUTE_DEMO || current == QDX_SCREEN_DEMO_MAP) {
        if (current == QDX_SCREEN_ROUTE_DEMO) qdx_hmi_KillTimer(QDX_SCREEN_ROUTE_DEMO);
        qdx_gd_StopSimulation();
        // The drive ends as its stop button ends it: its thread goes, the vehicle is put back
        // where the drive began (the start of the route to plan) and the receiver the drive
        // stopped runs again.
        if (current == QDX_SCREEN_ROUTE_DEMO) {
            // The drive's thread reads the flag until the stop below has joined it.
            std::atomic_ref<bool>(qdx_hmi_State()->routeDemoPaused).store(false, std::memory_order_release);
            qdx_loc_StopDemoDrive();
        } else {
            qdx_loc_StopDemoDriveKeepStatus();
        }
        if (ctx->displayOptions) ctx->displayOptions->demoState = 0;
        qdx_loc_ResetMatching();
        qdx_gd_UpdateGuidance(1);
        ctx->params->mapRedraw = 1;
        next = QDX_SCREEN_MAIN_MAP;
    } else if (current == QDX_SCREEN_GPS_PORT) {
        qdx_gps_StopPortScan();
    }
    if (rc == QDX_DEST_SHOW_POINT) {
        // Opened over the main map, whose opening puts the browse cursor on the vehicle: the
        // point to show is put back as the cursor.
        const int32_t x = ctx->params->chosenX, y = ctx->params->chosenY;
        if (qdx_hmi_FindScreen(QDX_SCREEN_MAP_BROWSE)) qdx_hmi_OpenScreen(QDX_SCREEN_MAIN_MAP, QDX_SCREEN_MAP_BROWSE, 0);
        ctx->params->chosenX = x;
        ctx->params->chosenY = y;
        return QDX_SCREEN_MAP_BROWSE;
    }
    const CurrentPosition* pos = ctx->position;
    setWaypoint(&ctx->params->start, pos ? pos->x : ctx->startX, pos ? pos->y : ctx->startY);
    int32_t calc = routeCalculation(next);
    if (qdx_rp_Route()->present != 1) return calc;
    // The calculation may have laid out the route menu over the map; the main map is opened
    // afresh so that its own buttons are the ones shown and tapped.
    if (qdx_hmi_FindScreen(QDX_SCREEN_MAIN_MAP)) qdx_hmi_OpenScreen(next, QDX_SCREEN_MAIN_MAP, 0);
    return QDX_SCREEN_MAIN_MAP;
}

int32_t qdx_hmi_RememberDestination(const char16_t* text, size_t chars)
{
    HmiSystem* s = qdx_hmi_System();
    if (chars > QDX_HMI_DEST_MAX_CHARS) return 0;
    std::memcpy(s->destText, text, chars * sizeof(char16_t));
    s->destText[chars] = 0;
    s->destPending = true;
    return 1;
}

int32_t qdx_hmi_ReceiveCopyData(uintptr_t wparam, const QdxCopyData* record)
{
    (void)wparam;
    HmiSystem* s = qdx_hmi_System();
    int32_t current = qdx_hmi_GetCurrentScreenId();
    if (!record || record->bytes == 0 || !record->payload || record->data != 1) return current;
    // The text ends at its zero or at the end of the record, whichever comes first; a text
    // longer than the input buffer is refused whole instead of being cut.
    const uint8_t* bytes = static_cast<const uint8_t*>(record->payload);
    size_t units = record->bytes / 2, n = 0;
    char16_t text[QDX_HMI_DEST_MAX_CHARS + 1];
    for (; n < units; ++n) {
        char16_t c = (char16_t)qdx_core_GetLeU16(bytes + 2 * n);
        if (!c) break;
        if (n >= QDX_HMI_DEST_MAX_CHARS) {
            refuse();
            return current;
        }
        text[n] = c;
    }
    text[n] = 0;
    if (!s->startupAccepted) {
        qdx_hmi_RememberDestination(text, n);
        return current;
    }
    int32_t next = qdx_hmi_ApplyExternalDestination(text);
    bringToFront();
    return next;
}

int32_t qdx_hmi_RunRememberedDestination(bool mark)
{
    HmiSystem* s = qdx_hmi_System();
    if (!mark || !s->destPending) return qdx_hmi_GetCurrentScreenId();
    s->destPending = false;
    int32_t next = qdx_hmi_ApplyExternalDestination(s->destText);
    bringToFront();
    return next;
}

int32_t qdx_hmi_ReadDestFile(const char* folder)
{
    int32_t current = qdx_hmi_GetCurrentScreenId();
    char path[300];
    int pn = std::snprintf(path, sizeof path, "%s\\dest.tlf", folder ? folder : "");
    if (pn <= 0 || pn >= (int)sizeof path) return current;
    // Only a regular file: a link or a FIFO left in its place is not opened (nor waited on).
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ | QDX_FILE_WRITE);
    if (!f) return current;
    uint8_t head[4];
    if (qdx_plat_FileRead(f, head, 4) != 4) {
        qdx_plat_FileClose(f);
        return current;
    }
    uint32_t length = qdx_core_GetLeU32(head);
    if (length == 0) {
        qdx_plat_FileClose(f);
        return current;
    }
    int64_t size = qdx_plat_FileSize(f);
    char gbk[QDX_HMI_DEST_BUFFER_BYTES + 1];
    // The length word is checked against the buffer and the file before anything is read.
    bool ok = length <= QDX_HMI_DEST_BUFFER_BYTES && size >= 4 && (int64_t)length <= size - 4 &&
              qdx_plat_FileRead(f, gbk, length) == (int32_t)length;
    // Consumed once, also when it is refused: a bad file must not be refused at every start.
    uint8_t zero[4] = {0, 0, 0, 0};
    qdx_plat_FileSeek(f, 0, QDX_SEEK_SET);
    qdx_plat_FileWrite(f, zero, 4);
    qdx_plat_FileClose(f);
    if (!ok) {
        refuse();
        return current;
    }
    gbk[length] = 0;
    std::u16string text = fromGbk(gbk);
    int32_t next = qdx_hmi_ApplyExternalDestination(text.c_str());
    bringToFront();
    return next;
}

int32_t qdx_hmi_OnStartupAccepted()
{
    HmiSystem* s = qdx_hmi_System();
    s->startupAccepted = true;
    if (s->destPending) return qdx_hmi_RunRememberedDestination(true);
    return qdx_hmi_ReadDestFile(qdx_hmi_Context()->dataPath);
}

int32_t qdx_hmi_StartupNoticeInput(const InputEvent* event)
{
    int32_t current = qdx_hmi_GetCurrentScreenId();
    bool accept = (event->kind == QDX_INPUT_KEY && event->keyCode == 0) || event->kind == QDX_INPUT_PEN_UP;
    if (!accept) return current;
    int32_t next = qdx_hmi_OnStartupAccepted();
    return next == current ? QDX_SCREEN_MAIN_MAP : next;
}
