// The details of one point of interest (screen 800009): a panel over the screen that opened
// it (the list of points at a map point, or a map screen for a single point) with the
// point's name, telephone and address. Any answer goes back: OK, the back key, or a pen
// lifted anywhere. Slots: 0 the title area, 1 the panel picture, 2 the name line, 3 the
// telephone line, 4 the address line, 5 and 6 the lines the wrapped texts run into.
//
// The telephone and address come from the search engine's detail texts, copied into a
// buffer of the map data arena for the one draw and returned at once, so a panel left open
// holds no arena memory. The name takes as many lines as it needs (at most five); the
// telephone and address lines move down by the lines it took beyond the first. A point
// without an address of its own shows the name of its district. The service number shown
// for fuel stations (category 1210) while that category is among the map's classes is the
// constant below.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "mapdata/mdb.h"
#include "screens/map/scr_map_views.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "search/sch.h"

namespace {

enum : int16_t { TITLE = 0, PANEL = 1, NAME_LINE = 2, TELEPHONE_LINE = 3, ADDRESS_LINE = 4, BUTTON_COUNT = 7 };
constexpr int32_t PANEL_PICTURE = 818;
constexpr int32_t ID = SCREEN_POI_DETAIL_ID;
constexpr int32_t FUEL_CATEGORY = 1210;
constexpr const char16_t* kFuelServiceTelephone = u"95504";
constexpr int NAME_LINES = 5, ADDRESS_LINES = 4;
constexpr int TEXT_UNITS = 128;

PoiDetailState& S() { return qdx_scr_MapViews()->poiDetail; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }

int16_t layout()
{
    const PoiDetailGeometry& g = qdx_lay_Store()->poiDetail;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceArea(TITLE, g.titleX, g.titleY, g.titleX + g.titleWidth - 1, g.titleY + g.titleHeight - 1, false);
    if (ScreenButton* b = qdx_scr_PlaceStill(PANEL, g.panelX, g.panelY, PANEL_PICTURE)) b->enabled = 1;
    const int16_t ys[5] = {g.line1Y, g.line2Y, g.line3Y, g.line4Y, g.line5Y};
    for (int i = 0; i < 5; ++i) {
        int x = i == 0 ? g.line1X : g.lineX;
        qdx_scr_PlaceArea(NAME_LINE + i, x, ys[i], x + g.lineWidth - 1, ys[i] + g.lineHeight - 1, false);
    }
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (i != PANEL) slot(i)->enabled = 0;
    return BUTTON_COUNT;
}

int32_t back() { return qdx_hmi_SwitchScreen(ID, S().screen.callerId); }

int32_t action(int16_t) { return back(); }

const ScreenTemplate kPoiDetail = {
    .id = ID,
    .state = &qdx_scr_MapViews()->poiDetail.screen,
    .layout = layout,
    .action = action,
    .initialFocus = 0,
    .defaultOkIndex = 0,
    .backIndex = 0,
    .okNeedsEnabled = false,
    .commonKeys = COMMON_KEYS_MENU,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

// A detail text of `bytes` bytes (UTF-16, not terminated) as a terminated text.
void copyDetailText(const uint16_t* text, int bytes, uint16_t* out, int units)
{
    out[0] = 0;
    if (!text || bytes <= 0) return;
    int n = 0;
    for (; n < bytes / 2 && n < units - 1 && text[n]; ++n) out[n] = text[n];
    out[n] = 0;
}

void append(uint16_t* out, int units, int* n, const uint16_t* text)
{
    for (; text && *text && *n + 1 < units; ++text) out[(*n)++] = *text;
    out[*n] = 0;
}

// The text wrapped from x1 to x2 on `pitch`, at most `maxLines` lines; the lines it took.
int drawParagraph(const uint16_t* text, int x1, int y, int x2, int pitch, int height, int maxLines, int kind,
                  int32_t colour, int surface)
{
    if (!text || !*text) return 1;
    int size = qdx_hmi_FontSizeForKind(kind);
    int units = qdx_hmi_UnitsPerLine(x2 - x1, size);
    if (units <= 0) return 1;
    if (units > TEXT_UNITS - 1) units = TEXT_UNITS - 1;
    const uint16_t* rest = text;
    uint16_t line[TEXT_UNITS];
    int lines = 0;
    while (rest && *rest && lines < maxLines) {
        const uint16_t* next = qdx_hmi_CutLine(rest, line, units, 0);
        int top = y + lines * pitch;
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, x1, top, x2, top + height - 1, line, colour, -1, kind, surface);
        ++lines;
        // A character wider than the whole line would never advance.
        if (!next || next == rest) break;
        rest = next;
    }
    return lines < 1 ? 1 : lines;
}

const uint16_t* wide(const char16_t* t) { return reinterpret_cast<const uint16_t*>(t); }

void drawTexts()
{
    const PoiDetailGeometry& g = qdx_lay_Store()->poiDetail;
    const SearchResult& point = S().record.point;
    int surface = qdx_scr_Surface();
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, g.titleX, g.titleY, g.titleX + g.titleWidth - 1,
                           g.titleY + g.titleHeight - 1, wide(u"兴趣点详细信息"), (int32_t)g.titleTextColour, -1,
                           g.titleTextSize, surface);
    // The detail texts, fetched for this draw only.
    uint16_t telephone[TEXT_UNITS] = {}, address[TEXT_UNITS] = {};
    MapDataStore* store = qdx_hmi_MapStore();
    int32_t size = store ? qdx_sch_GetResultDetailSize(store, &point) : 0;
    if (size > 0) {
        if (auto* buffer = static_cast<uint8_t*>(qdx_mdb_Alloc(store, (uint32_t)size))) {
            std::memset(buffer, 0, (size_t)size);
            ResultDetail detail{};
            if (qdx_sch_GetResultDetail(store, &point, &detail, buffer) == SCH_OK) {
                copyDetailText(detail.telephone, detail.telephoneLength, telephone, TEXT_UNITS);
                copyDetailText(detail.address, detail.addressLength, address, TEXT_UNITS);
            }
            qdx_mdb_Free(store, buffer);
        }
    }
    int pitch = g.line2Y - g.line1Y;
    if (pitch <= 0) pitch = g.lineHeight > 0 ? g.lineHeight : 1;
    int32_t colour = (int32_t)g.lineTextColour;
    int right = g.line1X + g.lineWidth - 1;
    // The name from the end of its label, over as many lines as it takes.
    const uint16_t* nameLabel = wide(u"名称: ");
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, g.line1X, g.line1Y, right, g.line1Y + g.lineHeight - 1, nameLabel, colour, -1,
                           g.lineTextSize, surface);
    uint16_t name[SCH_NAME_CHARS];
    std::memcpy(name, point.name, sizeof name);
    name[SCH_NAME_CHARS - 1] = 0;
    int lines = drawParagraph(name, g.line1X + g.valueIndent, g.line1Y, right, pitch, g.lineHeight, NAME_LINES,
                              g.lineTextSize, colour, surface);
    S().nameLines = (int16_t)lines;
    int shift = (lines - 1) * pitch;
    uint16_t telText[TEXT_UNITS];
    qdx_scr_PoiDetailTelephoneText(&point, telephone, (int)qdx_hmi_WideLength(telephone), telText, TEXT_UNITS);
    int lineRight = g.lineX + g.lineWidth - 1;
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, g.lineX, g.line2Y + shift, lineRight, g.line2Y + shift + g.lineHeight - 1,
                           telText, colour, -1, g.lineTextSize, surface);
    // The address, or the district's name when the point has none.
    if (!address[0] && store) {
        CodeInfo district{};
        if (qdx_sch_GetDistrict(store, point.district, &district) == SCH_OK) {
            int n = 0;
            append(address, TEXT_UNITS, &n, district.name);
        }
    }
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, g.lineX, g.line3Y + shift, lineRight, g.line3Y + shift + g.lineHeight - 1,
                           wide(u"地址: "), colour, -1, g.lineTextSize, surface);
    drawParagraph(address, g.lineX + g.valueIndent, g.line3Y + shift, lineRight, pitch, g.lineHeight, ADDRESS_LINES,
                  g.lineTextSize, colour, surface);
}

int32_t enter()
{
    qdx_scr_TemplateLayout(&kPoiDetail);
    S().screen.focus = 0;
    S().screen.penDown = -1;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_PoiDetailOpen(caller, argument); }

int32_t relayout(int32_t)
{
    qdx_scr_TemplateLayout(&kPoiDetail);
    return 0;
}

int32_t input(const InputEvent* e)
{
    if (!e) return ID;
    ScreenState& st = S().screen;
    switch (e->kind) {
    case QDX_INPUT_KEY:
        if (e->keyCode == KEYOP_OK || e->keyCode == KEYOP_BACK) return back();
        if (COMMON_KEYS_MENU & keyOpBit(e->keyCode)) return qdx_scr_TemplateOnKey(&kPoiDetail, e);
        return ID;
    case QDX_INPUT_PEN_DOWN: {
        int16_t hit = qdx_hmi_HitTestButtons(&st.buttons, e);
        if (hit >= 0) st.focus = (int8_t)hit;
        return ID;
    }
    case QDX_INPUT_PEN_UP: return back();
    default: return ID;
    }
}

int32_t draw(const ScreenEntry*)
{
    // No background: the panel stands over the screen underneath.
    qdx_hmi_DrawButtons(&S().screen.buttons);
    drawTexts();
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

int32_t qdx_scr_PoiDetailOpen(int32_t callerId, intptr_t argument)
{
    S().screen.callerId = callerId;
    S().screen.argument = argument;
    enter();
    return ID;
}

int32_t qdx_scr_PoiDetailShow(int32_t callerId, const SearchResult* point)
{
    if (!point) return callerId;
    S().record.point = *point;
    qdx_hmi_SetCurrentScreenId(ID);
    return qdx_scr_PoiDetailOpen(callerId, 0);
}

void qdx_scr_PoiDetailTelephoneText(const SearchResult* point, const uint16_t* detailTelephone, int length,
                                    uint16_t* out, int units)
{
    if (!out || units <= 0) return;
    int n = 0;
    out[0] = 0;
    append(out, units, &n, wide(u"电话: "));
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (point && point->category == FUEL_CATEGORY && p && p->poiClassHas1210) {
        append(out, units, &n, wide(kFuelServiceTelephone));
        return;
    }
    if (detailTelephone && length > 0) append(out, units, &n, detailTelephone);
}

const ScreenEntry qdx_scr_PoiDetailScreen = {
    .id = ID,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
