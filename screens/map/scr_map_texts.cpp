// The texts and small figures over the map: the road-name bar under the vehicle, the
// next-road line with the distance to the next event and its picture, the straight line
// from the vehicle to the chosen point with its distance label, and the next event's
// texts in the split view. Distances are cut, never rounded: "1.9km" must not be shown
// before the vehicle is within 2 km.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/files/hmi_params.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_state.h"
#include "core/hmi_resources.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_widgets.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_query.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/scr_state.h"
#include "base/qdx_bytes.h"

namespace {

constexpr int32_t LINE_COLOUR = 0x08008C;  // COLORREF: red 0x8C, blue 0x08
constexpr int PIC_ROAD_BAR = 899;
constexpr int PIC_NEXT_ROAD_BAND = 305;
constexpr int PIC_TURN = 209;
constexpr int PIC_TRAIL_MARKER = 171;  // the vehicle in the junction view

void ascii(uint16_t* out, size_t units, const char* text)
{
    size_t i = 0;
    for (; text[i] && i + 1 < units; ++i) out[i] = (uint16_t)(unsigned char)text[i];
    if (units) out[i] = 0;
}

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

int16_t barOffset() { return qdx_scr_State()->mainMap.barOffset; }

// A text longer than a line of `units` half-width units: the head that fits and "..", so
// that a cut name never reads as another whole one ("Avenue Albert I" for "Avenue Albert
// II"). A text that fits is copied whole. `out` holds the text's length + 3 units.
void cutWithMark(const uint16_t* text, int units, uint16_t* out)
{
    size_t n = 0;
    if (qdx_hmi_HalfWidthUnits(text) > units && units > 2) {
        qdx_hmi_CutLine(text, out, units - 2, 0);
        while (out[n]) n++;
        while (n > 0 && out[n - 1] == ' ') n--;
        out[n] = '.', out[n + 1] = '.', out[n + 2] = 0;
        return;
    }
    for (; text[n]; ++n) out[n] = text[n];
    out[n] = 0;
}

}  // namespace

void qdx_scr_FormatMapDistance(int32_t metres, uint16_t* out, size_t units)
{
    char text[32];
    if (metres < 1000)
        std::snprintf(text, sizeof text, "%dm", (int)metres);
    else
        std::snprintf(text, sizeof text, "%d.%dkm", (int)(metres / 1000), (int)((metres / 100) % 10));
    ascii(out, units, text);
}

void qdx_scr_DrawCurrentRoadName(int32_t, int32_t, int8_t eventPanel)
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p || !ctx->position || p->viewMode == 2 || eventPanel) return;
    int32_t id = qdx_scr_GetCurrentScreenId();
    if (id != 650100 && !(id == 650500 && !qdx_hmi_State()->routeDemoPaused)) return;
    if (!routePresent() || !qdx_hmi_WantsGpsRedraw()) return;
    const CurrentPosition* pos = ctx->position;
    // The road's 40 characters, then room for "(place)" when the place is asked for.
    uint16_t name[41 + 2 + 2 * DISTRICT_NAME_UNITS + 1] = {};
    if (ctx->mapDataStore && pos->tile > 0)
        qdx_mdb_GetRoadName(ctx->mapDataStore, pos->tile, pos->link, name, 40 * 2);
    name[40] = 0;
    bool dr = qdx_hmi_System()->drActive;
    if (!name[0] && !dr) return;
    if (!dr && p->roadNameWithPlace)
        qdx_scr_FormatNameWithKeyword(pos->x, pos->y, name, sizeof name / sizeof name[0], true);
    const RoadNameBarGeometry& g = qdx_lay_Store()->roadNameBar;
    int x = g.vehicleRoadBarX, y = g.roadBarY + barOffset();
    qdx_scr_DrawPicture(PIC_ROAD_BAR, x, y, qdx_scr_Surface());
    static const uint16_t kDeadReckoning[] = {0x60EF, 0x6027, 0x5BFC, 0x822A, 0x4E2D, 0};  // 惯性导航中
    const uint16_t* text = dr ? kDeadReckoning : name;
    int w = qdx_scr_PictureWidth(PIC_ROAD_BAR), h = qdx_scr_PictureHeight(PIC_ROAD_BAR);
    qdx_hmi_DrawScrollingTextWrap(TEXT_CENTRE_H | TEXT_CENTRE_V, x + 2, y, x + w - 3, y + h - 1, text,
                                  (int32_t)g.roadBarTextColour, -1, g.roadBarTextSize, qdx_scr_Surface());
}

void qdx_scr_FormatNameWithKeyword(int32_t x, int32_t y, uint16_t* text, size_t units, bool lookUp)
{
    PlaceNameRecord place{};
    const uint16_t* name = nullptr;
    if (lookUp) {
        if (qdx_hmi_GetPlaceNameNear(x, y, &place) && place.text[0]) name = place.text;
    }
    if (!name || !name[0]) return;
    // "%s(%s)": the text, then the place in brackets. A point without a name still gets
    // "(place)", so that the user learns at least the district the cursor is in.
    size_t n = 0;
    while (n < units && text[n]) n++;
    if (n + 2 >= units) return;
    text[n++] = '(';
    for (size_t i = 0; name[i] && n + 2 < units; ++i) text[n++] = name[i];
    text[n++] = ')';
    text[n] = 0;
    if (text[0] == '(' && text[1] == ')') text[0] = 0;
}

void qdx_scr_DrawPointRoadName(int32_t x, int32_t y, int surface) { qdx_scr_DrawPointRoadNameOwn(x, y, nullptr, surface); }

void qdx_scr_DrawPointRoadNameOwn(int32_t x, int32_t y, const uint16_t* ownName, int surface)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p || p->viewMode == 2) return;
    MapHelpersState& h = qdx_scr_State()->map.helpers;
    constexpr size_t UNITS = sizeof h.namedText / sizeof h.namedText[0];
    if (!h.namedValid || h.namedX != x || h.namedY != y) {
        // The nearest object within 50 units names the point.
        uint8_t raw[200] = {};
        int32_t distance = 0;
        std::memset(h.namedText, 0, sizeof h.namedText);
        if (ownName)
            for (size_t i = 0; ownName[i] && i + 1 < UNITS; ++i) h.namedText[i] = ownName[i];
        else if (qdx_md_PickNearestObject(x, y, 50, raw, &distance) == 1)
            for (size_t i = 0; i < 20 && i + 1 < UNITS; ++i) h.namedText[i] = qdx_core_GetLeU16(raw + 2 * i);
        qdx_hmi_NormalisePunctuation(h.namedText);
        if (p->roadNameWithPlace) qdx_scr_FormatNameWithKeyword(x, y, h.namedText, UNITS, true);
        h.namedX = x, h.namedY = y, h.namedValid = true;
    } else {
        bool bracket = false;
        for (size_t i = 0; h.namedText[i]; ++i) bracket = bracket || h.namedText[i] == '(';
        if (p->roadNameWithPlace && !bracket) {
            qdx_scr_FormatNameWithKeyword(x, y, h.namedText, UNITS, true);
        } else if (!p->roadNameWithPlace) {
            for (size_t i = 0; h.namedText[i]; ++i)
                if (h.namedText[i] == '(') h.namedText[i] = 0;
        }
    }
    if (!h.namedText[0]) return;
    const RoadNameBarGeometry& g = qdx_lay_Store()->roadNameBar;
    int bx = g.cursorRoadBarX, by = g.roadBarY + barOffset();
    qdx_scr_DrawPicture(PIC_ROAD_BAR, bx, by, surface);
    int w = qdx_scr_PictureWidth(PIC_ROAD_BAR), hh = qdx_scr_PictureHeight(PIC_ROAD_BAR);
    qdx_hmi_DrawScrollingTextWrap(TEXT_CENTRE_H | TEXT_CENTRE_V, bx + 2, by, bx + w - 3, by + hh - 1, h.namedText,
                                  (int32_t)g.roadBarTextColour, -1, g.roadBarTextSize, surface);
}

void qdx_scr_DrawCursorOverlay(int32_t x, int32_t y)
{
    if (qdx_scr_PoiFoundCount() > 0)
        qdx_scr_DrawPoiLabelAtPoint(qdx_scr_FoundPoi());
    else
        qdx_scr_DrawPointRoadName(x, y, qdx_scr_Surface());
}

void qdx_scr_DrawDistanceDigits(double distance, const uint16_t* unit)
{
    // The next-road box shares the remaining distance's digit row.
    qdx_scr_DrawRemainingDistanceDigits(1, distance, unit);
}

// A name shown whole in its box when any text size up to the layout's fits it; only a
// name too long for the smallest size is cut, the way the guidance splitter cuts names
// (main part before "(", ";" ends it), and then at the box's edge.
void qdx_scr_DrawFittedText(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour, int kind,
                            int surface)
{
    if (!text || !text[0]) return;
    auto fits = [&](const uint16_t* t, int k) {
        // The line the drawing below takes (qdx_hmi_DrawTextInRect measures x2 - x1).
        return qdx_hmi_HalfWidthUnits(t) <= qdx_hmi_UnitsPerLine(x2 - x1, qdx_hmi_FontSizeForKind(k));
    };
    for (int k = kind; k >= 1; --k)
        if (fits(text, k)) {
            qdx_hmi_DrawTextInRect(flags, x1, y1, x2, y2, text, colour, -1, k, surface);
            return;
        }
    uint16_t cut[GD_TEXT_CHARS + 1] = {};
    NameParts parts{};
    size_t n = 0;
    while (n < GD_TEXT_CHARS && text[n]) n++;
    std::memcpy(cut, text, n * sizeof(uint16_t));
    if (qdx_gd_CutNameAtSeparator(text, (int32_t)n, &parts) == 0 && parts.main[0]) {
        std::memset(cut, 0, sizeof cut);
        for (int i = 0; i < GD_NAME_PART_CHARS && i < GD_TEXT_CHARS && parts.main[i]; ++i) cut[i] = parts.main[i];
        qdx_hmi_StripBrackets(cut);
    }
    int k = kind;
    while (k > 1 && !fits(cut, k)) --k;
    // Still too long: the head that fits and "..", so that a cut name never reads as another
    // whole one ("Avenue Albert I" for "Avenue Albert II").
    uint16_t head[GD_TEXT_CHARS + 3] = {};
    cutWithMark(cut, qdx_hmi_UnitsPerLine(x2 - x1, qdx_hmi_FontSizeForKind(k)), head);
    qdx_hmi_DrawTextInRect(flags, x1, y1, x2, y2, head, colour, -1, k, surface);
}

int32_t qdx_scr_NextRoadPicture(int32_t directionCode)
{
    // Direction codes: 0 straight on; 1, 2, 3 slight, normal and sharp to the left; 6, 5, 4
    // the same to the right.
    static const int32_t kByCode[7] = {PIC_TURN, 182, 180, 203, 183, 179, 181};
    return directionCode >= 0 && directionCode <= 6 ? kByCode[directionCode] : PIC_TURN;
}

void qdx_scr_DrawNextRoadPicture(int32_t directionCode)
{
    const NextRoadLineGeometry& g = qdx_lay_Store()->nextRoadLine;
    // Every turn picture takes the place of picture 180, whatever its own size.
    ResourceState* rs = static_cast<ResourceState*>(qdx_hmi_Widgets()->resources);
    int32_t index = qdx_scr_NextRoadPicture(directionCode);
    const SkinPicture* pic = &qdx_lay_Sources()->pictures[index];
    if (rs && pic->pixels)
        qdx_hmi_DrawResourceImage(rs, g.turnPictureX, g.turnPictureY, qdx_scr_PictureWidth(180),
                                  qdx_scr_PictureHeight(180), pic, 0xFF0000, qdx_scr_Surface(), false);
}

int32_t qdx_scr_RouteViaNumber(int32_t routeNumber)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    const PlannedRoute* r = qdx_rp_Route();
    if (routeNumber < 1 || !p || !r || r->present != 1 || r->legCount < 1) return routeNumber;
    int32_t set = (p->viaPoints[0].flag == 1 ? 1 : 0) + (p->viaPoints[1].flag == 1 ? 1 : 0);
    int32_t passed = set - (r->legCount - 1);
    return passed > 0 ? routeNumber + passed : routeNumber;
}

void qdx_scr_NextRoadName(const Maneuver& m, uint16_t* out, size_t units)
{
    out[0] = 0;
    size_t n = 0;
    auto put = [&](const uint16_t* text, size_t max) {
        for (size_t i = 0; i < max && text[i] && n + 1 < units; ++i) out[n++] = text[i];
        out[n] = 0;
    };
    if (m.type != 7) {
        put(m.nameAhead, GD_TEXT_CHARS);
        return;
    }
    // An arrival at a route point names that point: via point 1 (or 2 when only that one
    // is set), via point 2, or the destination; a point without a stored name by its role.
    static const uint16_t kVia1[] = {0x7ECF, 0x7531, 0x5730, '1', 0};  // 经由地1
    static const uint16_t kVia2[] = {0x7ECF, 0x7531, 0x5730, '2', 0};  // 经由地2
    static const uint16_t kDestination[] = {0x76EE, 0x7684, 0x5730, 0};  // 目的地
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int sub = (int)qdx_scr_RouteViaNumber(m.subType & 15);
    const RouteWaypoint* point = p ? &p->destination : nullptr;
    const uint16_t* fallback = kDestination;
    if (p && sub == 1 && !(p->viaPoints[0].flag == 0 && p->viaPoints[1].flag != 0)) {
        point = &p->viaPoints[0], fallback = kVia1;
    } else if (p && (sub == 1 || sub == 2)) {
        point = &p->viaPoints[1], fallback = kVia2;
    }
    uint16_t stored[21] = {};
    if (point)
        for (int i = 0; i < 20; ++i) stored[i] = qdx_core_GetLeU16(point->name + 2 * i);
    put(stored[0] ? stored : fallback, 20);
}

void qdx_scr_NextRoadNameBox(int* x1, int* y1, int* x2, int* y2)
{
    const NextRoadLineGeometry& g = qdx_lay_Store()->nextRoadLine;
    *x1 = g.nextRoadNameX;
    *y1 = g.nextRoadNameY;
    *x2 = g.nextRoadNameX + g.nextRoadNameWidth - 1;
    *y2 = g.nextRoadNameY + g.nextRoadNameHeight - 1;
    const ScreenButton* b = qdx_hmi_ButtonStore();
    for (int i = 0; b && i < MAX_SCREEN_BUTTONS; ++i)
        if (b[i].enabled && b[i].y1 <= *y2 && b[i].y2 >= *y1 && b[i].x1 > *x1 && b[i].x1 <= *x2) *x2 = b[i].x1 - 1;
}

void qdx_scr_DrawNextRoadLine()
{
    qdx_scr_State()->map.helpers.trailCount = -1;
    const GuidanceOutput* out = qdx_gd_Output();
    if (!out || out->count <= 0 || !routePresent() || !qdx_hmi_WantsGpsRedraw()) return;
    const Maneuver& m = out->maneuvers[0];
    const NextRoadLineGeometry& g = qdx_lay_Store()->nextRoadLine;
    const MainMapGeometry& mm = qdx_lay_Store()->mainMap;
    int surface = qdx_scr_Surface();
    qdx_scr_DrawPicture(PIC_NEXT_ROAD_BAND, mm.nextRoadBandX, mm.nextRoadBandY, surface);
    // The band is drawn on every frame, also on one that composed no map and so leaves the
    // buttons as they were: those standing on it (the volume and view buttons) come again,
    // else the band hides them until the map moves.
    if (const SkinPicture& band = qdx_lay_Sources()->pictures[PIC_NEXT_ROAD_BAND]; band.width > 0 && band.height > 0)
        qdx_scr_RedrawButtonsOver(mm.nextRoadBandX, mm.nextRoadBandY, mm.nextRoadBandX + band.width - 1,
                                  mm.nextRoadBandY + band.height - 1);
    uint16_t name[GD_TEXT_CHARS + 1];
    qdx_scr_NextRoadName(m, name, GD_TEXT_CHARS + 1);
    if (name[0]) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        qdx_scr_NextRoadNameBox(&x1, &y1, &x2, &y2);
        qdx_scr_DrawFittedText(TEXT_CENTRE_H | TEXT_CENTRE_V, x1, y1, x2, y2, name, (int32_t)g.nextRoadNameColour,
                               g.nextRoadNameTextSize, surface);
    }
    qdx_scr_DrawNextRoadPicture(m.exitClass);
    // Whole small units up to 999, then the large unit with a tenth.
    int32_t small = (int32_t)qdx_scr_ConvertDistance(0, m.distance > 0 ? m.distance : 0);
    double value = small;
    uint16_t unit[8];
    qdx_scr_DistanceUnitText(0, unit);
    if (small >= 1000) {
        value = small * 0.001;
        qdx_scr_DistanceUnitText(1, unit);
    }
    qdx_scr_DrawDistanceDigits(value, unit);
}

void qdx_scr_TurnInfoText(const Maneuver& m, uint16_t* out, size_t units)
{
    if (!out || units == 0) return;
    out[0] = 0;
    // The small unit's whole number, from 1000 on the large unit with its tenth (cut, not
    // rounded), then the road after the maneuver.
    int32_t small = (int32_t)qdx_scr_ConvertDistance(0, m.distance > 0 ? m.distance : 0);
    int32_t whole = small, tenth = 0;
    uint16_t unit[8] = {};
    qdx_scr_DistanceUnitText(0, unit);
    if (small >= 1000) {
        whole = small / 1000;
        tenth = small / 100 % 10;
        qdx_scr_DistanceUnitText(1, unit);
    }
    char digits[24];
    std::snprintf(digits, sizeof digits, "%d.%d", (int)whole, (int)tenth);
    size_t n = 0;
    auto put = [&](uint16_t c) {
        if (n + 1 < units) out[n++] = c;
        out[n] = 0;
    };
    for (const char* c = digits; *c; ++c) put((uint16_t)(unsigned char)*c);
    for (size_t i = 0; i < 8 && unit[i]; ++i) put(unit[i]);
    put(' ');
    for (size_t i = 0; i < GD_TEXT_CHARS && m.nameAhead[i]; ++i) put(m.nameAhead[i]);
}

void qdx_scr_DrawNextTurnInfo(const void* secondRect)
{
    const MdRect* r = static_cast<const MdRect*>(secondRect);
    const GuidanceOutput* out = qdx_gd_Output();
    if (!r || r->right < r->left || !out || out->count <= 0) return;
    const JunctionViewGeometry& g = qdx_lay_Store()->junctionView;
    uint16_t text[64];
    qdx_scr_TurnInfoText(out->maneuvers[0], text, sizeof text / sizeof text[0]);
    int surface = qdx_scr_Surface();
    // The box: filled, framed 2 pixels wide, its right edge at x + width - 1; the text keeps
    // the layout's size and is cut with ".." at the box's edge.
    int x = r->left + g.turnInfoX, y = r->top + g.turnInfoY;
    int x2 = x + g.turnInfoWidth - 1, y2 = y + g.turnInfoHeight - 1;
    const HmiWidgetPort* port = qdx_hmi_Widgets()->port;
    if (port && port->drawRect)
        port->drawRect(x, y, x2, y2, 2, (int32_t)g.turnInfoBorderColour, (int32_t)g.turnInfoFillColour, surface);
    uint16_t shown[sizeof text / sizeof text[0] + 3];
    cutWithMark(text, qdx_hmi_UnitsPerLine(x2 - x, qdx_hmi_FontSizeForKind(g.turnInfoTextSize)), shown);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, x, y, x2, y2, shown, (int32_t)g.turnInfoTextColour, -1,
                           g.turnInfoTextSize, surface);
    // The line between the map and the junction view: under the view across the screen in
    // portrait, beside and under it in landscape.
    const RasterView* view = qdx_gfx_SurfaceRecord(surface);
    const NaviContext* ctx = qdx_hmi_Context();
    if (!view || !ctx) return;
    auto line = [&](int x1, int y1, int x2, int y2) {
        if (qdx_gfx_RasterClipLine(&x1, &y1, &x2, &y2, view))
            qdx_gfx_RasterDrawLine(x1, y1, x2, y2, (int32_t)g.separatorColour, g.separatorWidth, view);
    };
    if (qdx_scr_IsPortraitScreen()) {
        line(0, r->bottom, ctx->screenWidth - 1, r->bottom);
    } else {
        line(r->right, r->top, r->right, r->bottom);
        line(r->left, r->bottom, r->right, r->bottom);
    }
}

void qdx_scr_DrawNextEventOnMap(const void* secondRect)
{
    const MdRect* r = static_cast<const MdRect*>(secondRect);
    const GuidanceOutput* out = qdx_gd_Output();
    if (!r || r->right < r->left || !out || out->count <= 0) return;
    MapHelpersState& h = qdx_scr_State()->map.helpers;
    const NaviContext* ctx = qdx_hmi_Context();
    if (!ctx || !ctx->position) return;
    const GuidanceEvent& e = out->event;
    // A new event starts a new trail.
    if (h.trailEventNode != (uint32_t)e.node) {
        h.trailEventNode = (uint32_t)e.node;
        h.trailCount = -1;
    }
    if (h.trailCount < 0) h.trailCount = 0;
    // The junction view's projection: centred on the event point, turned so that the road
    // of approach points up, at the junction view's scale and anchored at the rectangle's
    // centre as the frame composer draws it.
    int heading = ((90 - e.heading) % 360 + 360) % 360;
    int32_t scale = ctx->junctionViewScale > 0 ? ctx->junctionViewScale : 8000;
    int32_t ax = (r->left + r->right) / 2, ay = (r->top + r->bottom) / 2;
    auto project = [&](int32_t x, int32_t y, int16_t* sx, int16_t* sy) {
        qdx_md_GeoToScreenPrecise(e.point.x, e.point.y, r->left, r->top, r->right, r->bottom, ax, ay, scale, 0, 0,
                                  heading, x, y, sx, sy);
    };
    const int halfW = qdx_scr_PictureWidth(PIC_TRAIL_MARKER) / 2, halfH = qdx_scr_PictureHeight(PIC_TRAIL_MARKER) / 2;
    int16_t vx = 0, vy = 0;
    project(ctx->position->x, ctx->position->y, &vx, &vy);
    bool inside = vx >= r->left && vx <= r->right - halfW && vy >= r->top && vy <= r->bottom - halfH;
    if (inside && vx < r->right - 2 && h.trailCount < 100) {
        h.trailX[h.trailCount] = ctx->position->x;
        h.trailY[h.trailCount] = ctx->position->y;
        h.trailCount++;
    }
    if (h.trailCount == 0) return;
    int surface = qdx_scr_Surface();
    const JunctionViewGeometry& g = qdx_lay_Store()->junctionView;
    const RasterView* view = qdx_gfx_SurfaceRecord(surface);
    int16_t px = 0, py = 0;
    project(h.trailX[0], h.trailY[0], &px, &py);
    for (int i = 1; i < h.trailCount; ++i) {
        int16_t qx = 0, qy = 0;
        project(h.trailX[i], h.trailY[i], &qx, &qy);
        int x1 = px, y1 = py, x2 = qx, y2 = qy;
        if (view && y1 < r->bottom - 2 && y2 < r->bottom - 2 && qdx_gfx_RasterClipLine(&x1, &y1, &x2, &y2, view))
            qdx_gfx_RasterDrawLine(x1, y1, x2, y2, (int32_t)g.trailColour, g.trailWidth, view);
        px = qx, py = qy;
    }
    // The vehicle's marker on the newest point.
    qdx_scr_DrawPicture(PIC_TRAIL_MARKER, px - halfW, py - halfH, surface);
}

int32_t qdx_scr_PlaceLabelNearPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* outX, int32_t* outY)
{
    *outX = x1, *outY = y1;
    double dx = (double)x2 - x1, dy = (double)y2 - y1;
    if ((std::fabs(dx) < 0.0001 && std::fabs(dy) < 0.0001) || std::sqrt(dx * dx + dy * dy) < 30.0) return -1;
    auto between = [](int32_t v, int32_t a, int32_t b) { return (v > a && v < b) || (v > b && v < a); };
    int32_t mx = between(x1 - 30, x1, x2) ? x1 - 30 : x1 + 30;
    int32_t my = between(y1 - 30, y1, y2) ? y1 - 30 : y1 + 30;
    if (x1 == x2) {
        *outY = my;
        return 0;
    }
    if (y1 == y2) {
        *outX = mx;
        return 1;
    }
    // Along the larger extent the moved coordinate stays; the other follows the line.
    if (std::fabs(dx) >= std::fabs(dy)) {
        *outX = mx;
        *outY = (int32_t)(y1 + (mx - x1) * dy / dx);
    } else {
        *outY = my;
        *outX = (int32_t)(x1 + (my - y1) * dx / dy);
    }
    return 2;
}

void qdx_scr_DrawLineToChosenPoint(int32_t centreX, int32_t centreY)
{
    static const int32_t kResultMaps[] = {660400, 660500, 660700, 660800, 661200, 661300, 661400, 661500};
    int32_t id = qdx_scr_GetCurrentScreenId();
    for (int32_t r : kResultMaps)
        if (r == id) return;
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p || !ctx->position) return;
    bool demoRunning = id == 650500 && !qdx_hmi_State()->routeDemoPaused;
    int32_t tx = p->chosenX, ty = p->chosenY;
    if (id == 650100 || id == 650500) {
        if (!routePresent()) return;
        if (!(id == 650500 && qdx_hmi_State()->routeDemoPaused)) tx = p->destination.x, ty = p->destination.y;
    }
    int32_t vx = ctx->position->x, vy = ctx->position->y;
    // A point further off than a screen coordinate holds must not turn the line.
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    qdx_scr_MapSegmentToScreen(vx, vy, tx, ty, centreX, centreY, &ax, &ay, &bx, &by);
    int surface = qdx_scr_Surface();
    int x1 = ax, y1 = ay, x2 = bx, y2 = by;
    const RasterView* view = qdx_gfx_SurfaceRecord(surface);
    if (!view || !qdx_gfx_RasterClipLine(&x1, &y1, &x2, &y2, view)) return;
    qdx_gfx_RasterDrawLine(x1, y1, x2, y2, LINE_COLOUR, 2, view);
    // With both ends outside the view the clipped ends may come in either order: the first
    // is the one on the vehicle's side.
    auto far = [&](int x, int y) { return (int64_t)(x - ax) * (x - ax) + (int64_t)(y - ay) * (y - ay); };
    if (far(x2, y2) < far(x1, y1)) std::swap(x1, x2), std::swap(y1, y2);
    if (id == 650100 || id == 650200 || demoRunning) return;
    uint16_t text[24];
    qdx_scr_FormatMapDistance((int32_t)qdx_geo_Distance(vx, vy, tx, ty), text, 24);
    // The label goes by the part of the line in view: from the vehicle off the screen, where
    // the line enters it.
    int32_t lx = 0, ly = 0;
    qdx_scr_PlaceLabelNearPoint(x1, y1, x2, y2, &lx, &ly);
    // The box is 100 pixels wide; the doubled font of the large screens would cut a longer
    // distance there ("12.3k" for 12.3km), so the box widens to hold its whole line.
    const int kind = 2, half = qdx_hmi_FontSizeForKind(kind) / 2;
    const int width = std::max(99, (qdx_hmi_HalfWidthUnits(text) + 1) * half + 4);
    int left = (x1 >= lx - 50 && x1 < x2) ? lx - 5 : lx - (width + 1) / 2;
    qdx_hmi_DrawTextBoxed(TEXT_CENTRE_H | TEXT_CENTRE_V, left, ly - 10, left + width, ly + 9, text, 140, 0xFFFFFF,
                          0xFFFFFF, kind, surface);
}
