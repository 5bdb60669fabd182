// The guidance panel (up to three upcoming events of the three kinds the panel lists, each
// with a picture, a name and a distance) and the remaining distance and time drawn as digit
// pictures. Both read what guidance published last; neither asks guidance for anything.
//
// The panel's rows are decided apart from the drawing (qdx_scr_GuidancePanelRows) so that
// the rule of which entry goes into which row can be checked on its own: the fourth entry
// of the guidance output has a role of its own (a type-6 event is shown whatever the
// count), and rows 1 and 3 accept an event that row 2 does not (sub-type 0 of type 5).
//
// The skin's digit set holds the ten digits; the colon, the decimal point, the unit letters
// and the dashes of an unknown time are drawn as text in the digits' size.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_state.h"
#include "core/hmi_resources.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/scr_state.h"

namespace {

// Row pictures by row and kind: an interchange (type 6), leaving the road (sub-type 5, or
// type 5 with sub-type 0) and a side road ahead (sub-type 3).
constexpr int32_t kRowPictures[3][3] = {{167, 166, 170}, {165, 164, 169}, {163, 162, 168}};
constexpr int32_t DIGIT_TEXT_COLOUR = 0xFFFFFF;

int kindOfRow13(const Maneuver& m)
{
    int sub = m.subType & 15;
    if (m.type == 6) return 1;
    if (sub == 5 || (sub == 0 && m.type == 5)) return 2;
    if (sub == 3) return 3;
    return 0;
}

int kindOfRow2(const Maneuver& m)
{
    int sub = m.subType & 15;
    if (m.type == 6) return 1;
    if (sub == 5) return 2;
    if (sub == 3) return 3;
    return 0;
}

bool unitIsMetres(const uint16_t* unit) { return unit && unit[0] == 'm' && unit[1] == 0; }

int digitWidth() { return qdx_lay_Sources()->pictures[0].width > 0 ? qdx_lay_Sources()->pictures[0].width : 12; }
int digitHeight() { return qdx_lay_Sources()->pictures[0].height > 0 ? qdx_lay_Sources()->pictures[0].height : 16; }

void drawGlyph(uint16_t ch, int x, int y) { qdx_scr_DrawDigitGlyph(ch, x, y); }

void drawRow(int row, const Maneuver& m, int kind)
{
    const GuidancePanelGeometry& g = qdx_lay_Store()->guidancePanel;
    const int16_t px[3] = {g.row1PictureX, g.row2PictureX, g.row3PictureX};
    const int16_t py[3] = {g.row1PictureY, g.row2PictureY, g.row3PictureY};
    const int16_t nameBox[3][4] = {{g.row1NameX, g.row1NameY, g.row1NameWidth, g.row1NameHeight},
                                   {g.row2NameX, g.row2NameY, g.row2NameWidth, g.row2NameHeight},
                                   {g.row3NameX, g.row3NameY, g.row3NameWidth, g.row3NameHeight}};
    const int16_t distBox[3][4] = {{g.row1DistanceX, g.row1DistanceY, g.row1DistanceWidth, g.row1DistanceHeight},
                                   {g.row2DistanceX, g.row2DistanceY, g.row2DistanceWidth, g.row2DistanceHeight},
                                   {g.row3DistanceX, g.row3DistanceY, g.row3DistanceWidth, g.row3DistanceHeight}};
    int surface = qdx_scr_Surface();
    qdx_scr_DrawPicture(qdx_scr_GuidancePanelPicture(row, kind), px[row], py[row], surface);
    // The main name before "(", else the first alternative, else the whole name.
    uint16_t name[GD_TEXT_CHARS + 1] = {};
    std::memcpy(name, m.junctionName[0] ? m.junctionName : m.nameAhead, GD_TEXT_CHARS * sizeof(uint16_t));
    name[GD_TEXT_CHARS] = 0;
    NameParts parts{};
    if (name[0] && qdx_gd_CutNameAtSeparator(name, GD_TEXT_CHARS, &parts) == 0) {
        uint16_t shown[GD_TEXT_CHARS + 1] = {};
        const uint16_t* pick = parts.main[0] ? parts.main : (parts.count > 0 && parts.parts[0][0]) ? parts.parts[0] : name;
        int limit = pick == name ? (int)GD_TEXT_CHARS : (int)GD_NAME_PART_CHARS < (int)GD_TEXT_CHARS ? (int)GD_NAME_PART_CHARS : (int)GD_TEXT_CHARS;
        for (int i = 0; i < limit && pick[i]; ++i) shown[i] = pick[i];
        qdx_hmi_StripBrackets(shown);
        std::memcpy(name, shown, sizeof name);
    }
    qdx_scr_DrawFittedText(TEXT_CENTRE_H | TEXT_CENTRE_V, nameBox[row][0], nameBox[row][1], nameBox[row][0] + nameBox[row][2] - 1,
                           nameBox[row][1] + nameBox[row][3] - 1, name, (int32_t)g.nameTextColour, g.nameTextSize,
                           surface);
    uint16_t dist[24];
    qdx_scr_FormatPanelDistance(m.distance, dist, 24);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, distBox[row][0], distBox[row][1], distBox[row][0] + distBox[row][2] - 1,
                           distBox[row][1] + distBox[row][3] - 1, dist, (int32_t)g.distanceTextColour, -1,
                           g.distanceTextSize, surface);
}

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

bool demoRunning()
{
    const NaviContext* ctx = qdx_hmi_Context();
    return ctx && ctx->displayOptions && ctx->displayOptions->demoState == 2;
}

int16_t portraitBarShift()
{
    int32_t id = qdx_scr_GetCurrentScreenId();
    if (!qdx_scr_IsPortraitScreen() || (id != 650100 && id != 650200)) return 0;
    return qdx_scr_State()->mainMap.barOffset;
}

}  // namespace

int32_t qdx_scr_GuidancePanelPicture(int row, int kind)
{
    return row >= 0 && row < 3 && kind >= 1 && kind <= 3 ? kRowPictures[row][kind - 1] : 0;
}

GuidancePanelRows qdx_scr_GuidancePanelRows(const GuidanceOutput* out)
{
    GuidancePanelRows r{{-1, -1, -1}, {0, 0, 0}};
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!out || (p && !p->guidancePanelOn)) return r;
    const Maneuver* m = out->maneuvers;
    bool fourthIsSix = m[3].type == 6;
    if (out->count <= 0 && !fourthIsSix) return r;
    int k = kindOfRow13(m[0]);
    if (!k) return r;
    r.entry[0] = 0, r.kind[0] = (int8_t)k;
    if (out->count <= 1 && !fourthIsSix) return r;
    if (out->count < 2) {
        r.entry[1] = 3, r.kind[1] = 1;
        return r;
    }
    k = kindOfRow2(m[1]);
    if (!k) return r;
    r.entry[1] = 1, r.kind[1] = (int8_t)k;
    if (fourthIsSix) {
        r.entry[2] = 3, r.kind[2] = 1;
    } else if (out->count >= 3 && (k = kindOfRow13(m[2])) != 0) {
        r.entry[2] = 2, r.kind[2] = (int8_t)k;
    }
    return r;
}

void qdx_scr_FormatPanelDistance(int32_t metres, uint16_t* out, size_t units)
{
    double v = qdx_scr_ConvertDistance(1, metres);
    uint16_t unit[8];
    qdx_scr_DistanceUnitText(1, unit);
    char text[32];
    int n = std::snprintf(text, sizeof text, "%d.%d", (int)v, ((int)(v * 10)) % 10);
    size_t i = 0;
    for (; i < (size_t)n && i + 1 < units; ++i) out[i] = (uint16_t)text[i];
    for (size_t j = 0; unit[j] && i + 1 < units; ++j) out[i++] = unit[j];
    out[i] = 0;
}

void qdx_scr_DrawGuidancePanel(int)
{
    const GuidanceOutput* out = qdx_gd_Output();
    GuidancePanelRows rows = qdx_scr_GuidancePanelRows(out);
    for (int row = 0; row < 3; ++row)
        if (rows.entry[row] >= 0) drawRow(row, out->maneuvers[rows.entry[row]], rows.kind[row]);
}

void qdx_scr_DrawDigitGlyph(uint16_t ch, int x, int y)
{
    // The sign stands on the digit cells' own background (their first pixel), so a row of
    // digits and signs reads as one strip over the map; the text is placed without the
    // line fitting, which would refuse a glyph as wide as its cell.
    const SkinPicture* zero = &qdx_lay_Sources()->pictures[0];
    int surface = qdx_scr_Surface();
    // A digit set drawn on the key colour has no cell background to take.
    if (zero->pixels && zero->pixels[0] != 0x001F) {
        uint16_t c = zero->pixels[0];
        int32_t cell = (int32_t)((((c >> 11) & 31) << 3) | ((((c >> 5) & 63) << 2) << 8) | (((c & 31) << 3) << 16));
        qdx_gfx_DrawRect(x, y, x + digitWidth() - 1, y + digitHeight() - 1, 1, cell, cell, surface);
    }
    uint16_t text[2] = {ch, 0};
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, x, y, x + digitWidth() - 1, y + digitHeight() - 1, text,
                         DIGIT_TEXT_COLOUR, -1, 1, surface);
}

void qdx_scr_DrawDigitPicture(int32_t digit, int x, int y)
{
    if (digit < 0 || digit > 9) return;
    ResourceState* rs = static_cast<ResourceState*>(qdx_hmi_Widgets()->resources);
    const SkinPicture* p = &qdx_lay_Sources()->pictures[digit];
    if (rs && p->pixels) qdx_hmi_DrawResourceImage(rs, x, y, p->width, p->height, p, 0xFF0000, qdx_scr_Surface(), false);
}

void qdx_scr_DrawRemainingDistanceDigits(int16_t variant, double distance, const uint16_t* unit)
{
    int digits[8], count = 0, tenths = -1;
    bool metres = unitIsMetres(unit);
    int32_t whole = (int32_t)distance;
    int32_t limit = metres ? 999 : 99999;
    if (whole > limit) whole = limit;
    if (whole < 0) whole = 0;
    char text[12];
    std::snprintf(text, sizeof text, "%d", (int)whole);
    for (int i = 0; text[i]; ++i) digits[count++] = text[i] - '0';
    if (!metres && whole <= 99) tenths = ((int32_t)(distance * 10)) % 10;
    int unitGlyphs = metres ? 1 : 2;
    int dw = digitWidth();
    int cells = count + (tenths >= 0 ? 2 : 0) + unitGlyphs;
    const MainMapGeometry& g = qdx_lay_Store()->mainMap;
    const RemainingDistanceGeometry& rd = qdx_lay_Store()->remainingDistance;
    int boxLeft = g.distanceDigitsX, boxWidth = rd.distanceFieldWidth, top = g.distanceDigitsY;
    bool browse = qdx_scr_GetCurrentScreenId() == 660001;
    if (variant == 1) {  // the next-road box
        boxLeft = g.nextTurnDistanceX, boxWidth = g.nextTurnDistanceWidth, top = g.nextTurnDistanceY;
    } else if (browse) {  // the map browse screen keeps its own field
        boxLeft = rd.browseDistanceX, boxWidth = rd.browseDistanceWidth, top = rd.browseDistanceY;
    }
    if (variant != 1)
        top += browse && qdx_scr_IsPortraitScreen() ? qdx_scr_State()->mainMap.barOffset : portraitBarShift();
    int x = boxLeft + (boxWidth - cells * dw) / 2;
    for (int i = 0; i < count; ++i, x += dw) qdx_scr_DrawDigitPicture(digits[i], x, top);
    if (tenths >= 0) {
        drawGlyph('.', x, top), x += dw;
        qdx_scr_DrawDigitPicture(tenths, x, top), x += dw;
    }
    if (!metres) drawGlyph('k', x, top), x += dw;
    drawGlyph('m', x, top);
}

void qdx_scr_RemainingDistanceTimeAreas(LayoutRect* distance, LayoutRect* time)
{
    const MainMapGeometry& g = qdx_lay_Store()->mainMap;
    const int dw = digitWidth(), dh = digitHeight();
    if (distance)
        *distance = {g.distanceDigitsX, (int16_t)(g.distanceDigitsY + portraitBarShift()),
                     qdx_lay_Store()->remainingDistance.distanceFieldWidth, (int16_t)dh};
    // From the hundreds of hours, set 8 pixels into the cell before the field, to the minutes.
    if (time)
        *time = {(int16_t)(qdx_lay_Store()->remainingDistance.timeDigitsX - 8),
                 (int16_t)(g.timeDigitsY + 4 + portraitBarShift()), (int16_t)(6 * dw), (int16_t)dh};
}

void qdx_scr_DrawRemainingTimeDigits(int16_t, int32_t hours, int32_t minutes)
{
    const MainMapGeometry& g = qdx_lay_Store()->mainMap;
    int dw = digitWidth();
    int x = qdx_lay_Store()->remainingDistance.timeDigitsX, y = g.timeDigitsY + 4 + portraitBarShift();
    const double avg = qdx_hmi_System()->averageSpeed;
    if (hours < 1000 && (avg != 0.0 || demoRunning())) {
        if (hours > 99) {
            qdx_scr_DrawDigitPicture(hours / 100, x - 8, y);
            x += dw - 8;
        }
        qdx_scr_DrawDigitPicture((hours / 10) % 10, x, y), x += dw;
        qdx_scr_DrawDigitPicture(hours % 10, x, y), x += dw;
        drawGlyph(':', x, y), x += dw;
        qdx_scr_DrawDigitPicture(minutes / 10, x, y), x += dw;
        qdx_scr_DrawDigitPicture(minutes % 10, x, y);
        return;
    }
    for (int i = 0; i < 5; ++i, x += dw) drawGlyph(i == 2 ? ':' : '-', x, y);
}

namespace {

// Seconds of an estimate, held at the largest count: at a crawl's average speed a far
// destination is more seconds than an int32 holds, and such a time is shown as unknown.
int32_t estimateSeconds(double km, double kmh)
{
    double seconds = km / kmh * 3600.0;
    return seconds < (double)INT32_MAX ? (int32_t)seconds : INT32_MAX;
}

}  // namespace

int32_t qdx_scr_EstimateRemainingTime(double distance, int32_t routeTime, const uint16_t* unit)
{
    double avg = qdx_hmi_System()->averageSpeed;
    if (avg == 0.0) return routeTime;
    double km = unitIsMetres(unit) ? distance * 0.001 : distance;
    return estimateSeconds(km, avg);
}

int32_t qdx_scr_ShownRemainingTime(double distanceMetres, int32_t routeSeconds, double averageKmh, bool demo)
{
    int32_t t = routeSeconds;
    if (!demo && averageKmh != 0.0) t = estimateSeconds(distanceMetres * 0.001, averageKmh);
    return t < 60 ? 60 : t;
}

void qdx_scr_DrawRemainingDistanceTime(int16_t variant, int drawTime)
{
    if (qdx_scr_IsDragInProgress() && !qdx_scr_State()->map.options.dragDecorations) return;
    int32_t published = 0, publishedTime = 0, tracked = 0, trackedTime = 0;
    qdx_gd_GetRemainingDistanceTime(&published, &publishedTime);
    qdx_gd_GetTrackedRemainingDistanceTime(&tracked, &trackedTime);
    int32_t metres = tracked < published ? tracked : published;
    uint16_t unit[8];
    double value = metres;
    if (metres >= 1000) {
        value = qdx_scr_ConvertDistance(1, metres);
        qdx_scr_DistanceUnitText(1, unit);
    } else {
        unit[0] = 'm', unit[1] = 0;
    }
    if (routePresent()) qdx_scr_DrawRemainingDistanceDigits(variant, value, unit);
    int32_t t = trackedTime;
    if (!demoRunning()) t = qdx_scr_EstimateRemainingTime(value, trackedTime, unit);
    if (t < 60) t = 60;
    if (drawTime == 1) qdx_scr_DrawRemainingTimeDigits(variant, t / 3600, (t / 60) % 60);
    qdx_scr_State()->map.frame.remainingDrawn = true;
}
