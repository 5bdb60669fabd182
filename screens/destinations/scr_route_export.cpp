// The export of saved routes (screen 770403): the saved routes with tick boxes; export
// writes the ticked ones, in list order, into the route exchange file "Route\RouteList.tlf"
// (the folder is made when missing) and tells whether it could. Opened from the saved
// routes list, which it returns to after an export.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/destinations/scr_exchange_list.h"
#include "screens/destinations/scr_places.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Binds the saved routes to the shared tick list and places list code through two tables: kList
// supplies rows, ticks and count, kScreen supplies the action handler and button updates. Input
// passes through kScreen to qdx_scr_RouteExportAction, which exports, leaves or toggles all ticks.
// The tick marks live in the route store, while scroll position, focus and caller live in the
// screen state. Opening clears the ticks before entering; a relayout leaves both ticks and scroll
// position alone.
constexpr int32_t TITLE_PICTURE = 1658;
constexpr int TEXT_EXPORTED = 4, TEXT_EXPORT_FAILED = 5, TEXT_TICK_ONE = 6;  // of the route list texts

RouteExportState& S() { return qdx_scr_ExchangeState()->routeExport; }
RouteStore* store() { return qdx_hmi_System()->routes; }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

// Clamps the stored count to 0..ROUTE_CAPACITY, so row indexes checked against it stay inside the
// routes array; a missing store counts as an empty list.
int32_t routeCount()
{
    const RouteStore* r = store();
    if (!r || r->count < 0) return 0;
    return r->count > ROUTE_CAPACITY ? ROUTE_CAPACITY : r->count;
}

uint8_t* ticks() { return store()->exportTicks; }
const TickListGeometry* geometry() { return &qdx_lay_Store()->routeExport; }

// Copies at most 19 characters and keeps one place for the terminator: with capacity 10, a
// 15-character name is cut to 9 characters plus the zero.
const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    if (item < 0 || item >= routeCount() || capacity < 1) return nullptr;
    const SavedRoute& r = store()->routes[item];
    int n = 0;
    for (; n < 19 && n < capacity - 1 && r.name[n]; ++n) buffer[n] = r.name[n];
    buffer[n] = 0;
    return buffer;
}

// Declared ahead because kList needs its address while its body needs kList.
int onItem(int item);
int rowMark(int) { return 0; }

const TickListScreen kList = {
    .screen = &qdx_scr_State()->exchange.routeExport.screen,
    .list = &qdx_scr_State()->exchange.routeExport.list,
    .tickAll = &qdx_scr_State()->exchange.routeExport.tickAll,
    .capacity = ROUTE_CAPACITY,
    .geometry = geometry,
    .ticks = ticks,
    .count = routeCount,
    .rowText = rowText,
    .onItem = onItem,
    .rowMark = rowMark,
};

int onItem(int item)
{
    qdx_scr_TickListToggle(&kList, item);
    return SCREEN_ROUTE_EXPORT;
}

// The import handle belongs to the route list's state, not to this screen, so the exits here have
// to release it.
void closeImportFile() { qdx_hmi_CloseImport(&qdx_scr_RouteScreens()->routeList.import); }

int32_t notice(int32_t returnScreen, int text)
{
    return qdx_scr_ExchangeNotice(SCREEN_ROUTE_EXPORT, returnScreen, qdx_hmi_TextW(&texts()->boxTitle[0]),
                                  qdx_hmi_TextW(&texts()->routeList[text]), 0);
}

int32_t exportTicked()
{
    int32_t n = qdx_scr_TickListTicked(&kList);
    // With nothing ticked the notice leads back to this screen, and the import file is still open
    // at that point.
    if (n == 0 || n > ROUTE_CAPACITY) return notice(SCREEN_ROUTE_EXPORT, TEXT_TICK_ONE);
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    // The handle may be open on the same exchange file that the save writes, so it is released
    // first.
    closeImportFile();
    // Without parameter files nothing is written and the failure notice is shown.
    int ok = pf ? qdx_hmi_SaveRouteList(pf) : 0;
    return notice(SCREEN_ROUTE_LIST_ID, ok ? TEXT_EXPORTED : TEXT_EXPORT_FAILED);
}

int32_t qdx_scr_RouteExportAction(int16_t index)
{
    switch (index) {
    case TICK_TRANSFER: return exportTicked();
    case TICK_BACK: closeImportFile(); return qdx_hmi_SwitchScreen(SCREEN_ROUTE_EXPORT, S().screen.callerId);
    case TICK_MAP: closeImportFile(); return qdx_hmi_ReturnToMap();
    case TICK_SELECT_ALL: qdx_scr_TickListSelectAll(&kList); return SCREEN_ROUTE_EXPORT;
    default: return SCREEN_ROUTE_EXPORT;
    }
}

void updateButtons() { qdx_scr_TickListUpdateButtons(&kList); }

const PlacesListScreen kScreen = {
    .id = SCREEN_ROUTE_EXPORT,
    .screen = &qdx_scr_State()->exchange.routeExport.screen,
    .list = &qdx_scr_State()->exchange.routeExport.list,
    .firstListButton = TICK_LIST_FIRST,
    .okDefault = TICK_BACK,
    .backIndex = TICK_BACK,
    .titlePicture = TITLE_PICTURE,
    .action = qdx_scr_RouteExportAction,
    .updateButtons = updateButtons,
};

void layOut() { S().screen.buttons = qdx_hmi_MakeButtonSet(qdx_scr_TickListLayout(&kList)); }

// Resets scrolling, focus and the select-all state but not the ticks, which only opening clears.
int32_t enter()
{
    RouteExportState& s = S();
    s.tickAll = true;
    s.list.firstItem = 0;
    layOut();
    s.screen.focus = TICK_BACK;
    s.screen.penDown = -1;
    return 0;
}

int32_t relayout(int32_t)
{
    layOut();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_RouteExportOpen(caller, argument); }
int32_t input(const InputEvent* event) { return qdx_scr_PlacesListInput(&kScreen, event); }
// Ticks go over the finished list, and the surface is copied last so that it contains both.
int32_t draw(const ScreenEntry*)
{
    qdx_scr_PlacesListDraw(&kScreen);
    qdx_scr_TickListDrawTicks(&kList);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

int32_t qdx_scr_RouteExportOpen(int32_t callerId, intptr_t argument)
{
    RouteExportState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    // The ticks sit in the route store and would otherwise carry over from an earlier visit.
    if (RouteStore* r = store()) std::memset(r->exportTicks, 0, sizeof r->exportTicks);
    enter();
    return SCREEN_ROUTE_EXPORT;
}

const ScreenEntry qdx_scr_RouteExportScreen = {
    .id = SCREEN_ROUTE_EXPORT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
