// The points of interest found where the user tapped a map screen (screen 800000): a paged
// list of their names; a row opens the point's detail panel over the list. The list reads
// the map screens' table of the points the last probe found, so it shows what the map
// showed under the pen; choosing one copies it into the detail record before the panel
// opens. Slots: 0 back to the opener, 1 map, then the list's page and row buttons.
//
// The map button ends a running demonstration drive first: the main map would otherwise
// show a vehicle that drives on by itself.
#include <cstring>

#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_list.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "positioning/loc.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, TO_MAP = 1, LIST_FIRST = 2 };
constexpr int32_t BACK_FAMILY = 907, MAP_FAMILY = 903, TITLE_PICTURE = 1671;
constexpr int32_t ID = SCREEN_MAP_POINT_POI_LIST_ID;

PoiListState& S() { return qdx_scr_MapViews()->poiList; }

int32_t pointCount()
{
    int32_t n = qdx_scr_PoiFoundCount();
    return n < 0 ? 0 : n > MAP_POI_CAPACITY ? MAP_POI_CAPACITY : n;
}

const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    if (item < 0 || item >= pointCount() || capacity <= 0) return nullptr;
    const SearchResult& r = qdx_scr_PoiResults()[item];
    int n = 0;
    for (; n < SCH_NAME_CHARS && r.name[n] && n < capacity - 1; ++n) buffer[n] = r.name[n];
    buffer[n] = 0;
    return nullptr;
}

int pick(int item)
{
    if (item < 0 || item >= pointCount()) return 0;
    S().selected = (int16_t)item;
    return qdx_scr_PoiDetailShow(ID, &qdx_scr_PoiResults()[item]);
}

int rowMark(int item) { return item == S().selected ? 1 : 0; }

void initList()
{
    PoiListState& s = S();
    const MapPointPoiListGeometry& g = qdx_lay_Store()->mapPointPoiList;
    qdx_hmi_ListInit(&s.list, g.listX, g.listY, g.listWidth, g.listHeight, 0, g.rowsPerPage > 0 ? g.rowsPerPage : 1,
                     qdx_hmi_ListStyleById(LIST_STYLE_3));
    qdx_hmi_ListSetTextFlags(&s.list, TEXT_CENTRE_V);
    qdx_hmi_ListSetCallbacks(&s.list, rowText, pick, rowMark);
}

int16_t layout()
{
    PoiListState& s = S();
    const MapPointPoiListGeometry& g = qdx_lay_Store()->mapPointPoiList;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(TO_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    int16_t end = (int16_t)qdx_hmi_ListLayout(&s.list, LIST_FIRST);
    qdx_hmi_ListSetCount(&s.list, pointCount());
    return end;
}

int32_t action(int16_t index)
{
    PoiListState& s = S();
    if (index >= LIST_FIRST && qdx_hmi_ListAction(&s.list, index)) {
        qdx_hmi_ListUpdateButtons(&s.list);
        // A row chose a point: its detail panel is the next screen.
        if (s.list.lastResult == SCREEN_POI_DETAIL_ID) return SCREEN_POI_DETAIL_ID;
        return ID;
    }
    switch (index) {
    case BACK: return qdx_hmi_SwitchScreen(ID, s.screen.callerId);
    case TO_MAP:
        if (qdx_loc_IsDemoDriveRunning()) qdx_loc_StopDemoDrive();
        return qdx_hmi_ReturnToMap();
    default: return ID;
    }
}

void updateButtons() { qdx_hmi_ListUpdateButtons(&S().list); }

void drawContent() { qdx_hmi_ListDrawRows(&S().list); }

const ScreenTemplate kPoiList = {
    .id = ID,
    .state = &qdx_scr_MapViews()->poiList.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = drawContent,
};

int32_t enter()
{
    initList();
    S().selected = -1;
    qdx_scr_TemplateEnter(&kPoiList);
    S().screen.focus = BACK;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_MapPointPoiListOpen(caller, argument); }

int32_t relayout(int32_t previousId)
{
    initList();
    qdx_scr_TemplateRelayout(&kPoiList, previousId);
    return 0;
}

void redrawCurrent() { qdx_hmi_RedrawCurrentScreen(); }

int32_t input(const InputEvent* e)
{
    PoiListState& s = S();
    if (e && e->kind == QDX_INPUT_KEY && e->keyCode != KEYOP_OK && e->keyCode != KEYOP_BACK) {
        int focus = s.screen.focus;
        if (qdx_hmi_ListOnKey(&s.list, &focus, e->keyCode)) {
            s.screen.focus = (int8_t)focus;
            qdx_hmi_ListUpdateButtons(&s.list);
            qdx_hmi_RedrawCurrentScreen();
            return ID;
        }
    }
    if (e && e->kind == QDX_INPUT_PEN_DOWN) {
        // The page buttons repeat while held and the scroll bar follows the pen.
        bool turnsPage = qdx_hmi_ListPenTurnsPage(&s.list, e);
        int32_t next = qdx_scr_TemplateInput(&kPoiList, e);
        int focus = s.screen.focus;
        qdx_hmi_ListOnPen(&focus, e, &s.screen.buttons, &s.list, redrawCurrent);
        s.screen.focus = (int8_t)focus;
        // The page is turned; the release must not turn another.
        if (turnsPage) s.screen.penDown = -1;
        return next;
    }
    return qdx_scr_TemplateInput(&kPoiList, e);
}

int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPoiList); }

}  // namespace

int32_t qdx_scr_MapPointPoiListOpen(int32_t callerId, intptr_t argument)
{
    S().screen.callerId = callerId;
    S().screen.argument = argument;
    enter();
    return ID;
}

int32_t qdx_scr_OpenPoisAtPoint(int32_t callerId)
{
    int32_t n = pointCount();
    if (n <= 0) return 0;
    if (n == 1) return qdx_scr_PoiDetailShow(callerId, qdx_scr_FoundPoi());
    qdx_hmi_SetCurrentScreenId(ID);
    return qdx_scr_MapPointPoiListOpen(callerId, 0);
}

const ScreenEntry qdx_scr_MapPointPoiListScreen = {
    .id = ID,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
