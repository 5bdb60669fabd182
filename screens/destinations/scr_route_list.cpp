// The saved routes (screen 770401), newest first: the user selects a route and loads it
// into the route planning screen, deletes it, renames it, deletes them all, or goes on to
// the route import and export. Slots: 0 back, 1 map, 2 load, 3 delete, 4 rename, 5 import,
// 6 export, 7 delete all, from 8 the list's page buttons and rows.
//
// Every deletion is written to the routes file when it is done: a deletion kept only in
// memory would come back after a power loss, and the user was told it was gone.
//
// A route read from a file is loaded only when its counts fit what a composition holds (two
// via points and one avoid point, as the planning screen writes them); the planning screen
// and the route start walk the points by those counts, so a larger count would stand for
// points that were never there.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_list.h"
#include "core/widgets/hmi_string.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_places.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    BACK = 0,
    TO_MAP = 1,
    LOAD = 2,
    DELETE_ONE = 3,
    RENAME = 4,
    IMPORT = 5,
    EXPORT = 6,
    DELETE_ALL = 7,
    FIRST_LIST = 8,
};
constexpr int32_t LOAD_FAMILY = 498, DELETE_FAMILY = 468, RENAME_FAMILY = 472, DELETE_ALL_FAMILY = 564;
constexpr int32_t IMPORT_FAMILY = 476, EXPORT_FAMILY = 480, BACK_FAMILY = 907, MAP_FAMILY = 903;
constexpr int32_t TITLE_PICTURE = 1660;
constexpr int32_t SCREEN_NAME_EDIT = 800008;
constexpr int32_t PLAN_VIA_POINTS = 2, PLAN_AVOID_POINTS = 1;

RouteListState& S() { return qdx_scr_RouteScreens()->routeList; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
RouteStore* store() { return qdx_hmi_System()->routes; }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

int32_t routeCount()
{
    const RouteStore* r = store();
    if (!r || r->count < 0) return 0;
    return r->count > ROUTE_CAPACITY ? ROUTE_CAPACITY : r->count;
}

void saveRoutes()
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, SAVE_ROUTES);
}

bool selectionValid() { return S().selected >= 0 && S().selected < routeCount() && S().selected < S().list.itemCount; }

const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    if (item < 0 || item >= routeCount() || capacity < 1) return nullptr;
    const SavedRoute& r = store()->routes[item];
    int n = 0;
    for (; n < 19 && n < capacity - 1 && r.name[n]; ++n) buffer[n] = r.name[n];
    buffer[n] = 0;
    return buffer;
}

int onItem(int item)
{
    S().selected = (int16_t)item;
    return 0;
}

int rowMark(int item) { return item == S().selected ? 1 : 0; }

void listRectangle(int* x, int* y, int* w, int* h, int* rows)
{
    const RouteListGeometry& g = qdx_lay_Store()->routeList;
    *x = g.listX, *y = g.listY, *w = g.listWidth, *h = g.listHeight;
    *rows = g.rowsPerPage > 0 ? g.rowsPerPage : 4;
}

int16_t layout()
{
    const RouteListGeometry& g = qdx_lay_Store()->routeList;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(TO_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily(LOAD, g.loadButtonX, g.loadButtonY, LOAD_FAMILY);
    qdx_scr_PlaceFamily(DELETE_ONE, g.deleteButtonX, g.deleteButtonY, DELETE_FAMILY);
    qdx_scr_PlaceFamily(RENAME, g.renameButtonX, g.renameButtonY, RENAME_FAMILY);
    qdx_scr_PlaceFamily(IMPORT, g.importButtonX, g.importButtonY, IMPORT_FAMILY);
    qdx_scr_PlaceFamily(EXPORT, g.exportButtonX, g.exportButtonY, EXPORT_FAMILY);
    qdx_scr_PlaceFamily(DELETE_ALL, g.deleteAllButtonX, g.deleteAllButtonY, DELETE_ALL_FAMILY);
    return (int16_t)qdx_hmi_ListLayout(&S().list, FIRST_LIST);
}

void disableWhen(int16_t index, bool disabled)
{
    ScreenButton* b = slot(index);
    if (disabled) b->state = BUTTON_DISABLED;
    else if (b->state == BUTTON_DISABLED) b->state = BUTTON_NORMAL;
}

void updateButtons()
{
    bool none = !selectionValid() || routeCount() == 0;
    disableWhen(LOAD, none);
    disableWhen(DELETE_ONE, none);
    disableWhen(RENAME, none);
    disableWhen(DELETE_ALL, routeCount() == 0);
    qdx_hmi_ListUpdateButtons(&S().list);
}

bool textEntryAvailable()
{
    const ScreenEntry* editor = qdx_hmi_FindScreen(SCREEN_NAME_EDIT);
    return qdx_scr_TextEntry() && editor && editor->draw;
}

int32_t load()
{
    if (!selectionValid()) return qdx_hmi_ShowMessage(qdx_hmi_TextW(&texts()->routeList[0]));
    const SavedRoute& r = store()->routes[S().selected];
    if (!qdx_scr_RouteListRecordUsable(&r)) return qdx_hmi_ShowMessage(qdx_hmi_TextW(&texts()->routeList[2]));
    RoutePlanPoints* w = qdx_scr_RoutePlanWorkingPoints();
    w->start = r.start;
    w->destination = r.destination;
    w->via1 = r.via[0];
    w->via2 = r.via[1];
    w->avoid = r.avoid[0];
    w->viaCount = (int16_t)r.viaCount;
    w->avoidCount = (int16_t)r.avoidCount;
    w->preference = (int16_t)r.preference;
    saveRoutes();
    return qdx_hmi_SwitchScreen(SCREEN_ROUTE_LIST_ID, SCREEN_ROUTE_PLAN_ID);
}

void deleteOne(int index)
{
    RouteStore* r = store();
    int32_t count = routeCount();
    if (!r || index < 0 || index >= count) return;
    std::memmove(&r->routes[index], &r->routes[index + 1], sizeof(SavedRoute) * (size_t)(count - 1 - index));
    std::memset(&r->routes[count - 1], 0, sizeof(SavedRoute));
    r->count = count - 1;
    RouteListState& s = S();
    qdx_hmi_ListSetCount(&s.list, r->count);
    if (s.selected >= r->count) s.selected = (int16_t)(r->count - 1);
    if (s.selected >= 0) qdx_hmi_ListScrollTo(&s.list, s.selected);
    saveRoutes();
}

void deleteAll()
{
    RouteStore* r = store();
    if (!r || routeCount() < 1) return;
    std::memset(r->routes, 0, sizeof(SavedRoute) * (size_t)routeCount());
    r->count = 0;
    S().selected = -1;
    qdx_hmi_ListSetCount(&S().list, 0);
    saveRoutes();
}

// The list's own drawing before the buttons: the selected row's marked pictures and the
// scroll bar between the page buttons.
void beforeButtons()
{
    updateButtons();
    qdx_hmi_ListDraw(&S().list);
}

extern const ScreenTemplate kRouteList;

int32_t askDeleteAll()
{
    if (routeCount() == 0) return SCREEN_ROUTE_LIST_ID;
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->boxTitle[0]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->listAction[4]));
    d->onOk = [](int) { deleteAll(); };
    d->onDone = [] { qdx_scr_TemplateLayout(&kRouteList); };
    d->returnScreen = SCREEN_ROUTE_LIST_ID;
    d->icon = 1;
    d->buttonStyle = 1;
    return qdx_scr_ConfirmBoxShow(SCREEN_ROUTE_LIST_ID, 2);
}

int32_t rename()
{
    if (!selectionValid() || !textEntryAvailable()) return SCREEN_ROUTE_LIST_ID;
    std::memcpy(S().keptName, store()->routes[S().selected].name, sizeof S().keptName);
    int32_t next = qdx_hmi_OpenScreen(SCREEN_ROUTE_LIST_ID, SCREEN_NAME_EDIT, S().selected);
    // The editor starts from the route's name and writes the new one into it.
    qdx_scr_NameEditSetText(store()->routes[S().selected].name);
    saveRoutes();
    return next;
}

int32_t importRoutes()
{
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    ExchangeImport* imp = &S().import;
    if (!pf || !imp || !qdx_hmi_LoadRouteList(pf, imp)) return qdx_hmi_ShowMessage(qdx_hmi_TextW(&texts()->routeList[1]));
    saveRoutes();
    return qdx_hmi_OpenScreen(SCREEN_ROUTE_LIST_ID, SCREEN_ROUTE_IMPORT, 0);
}

int32_t exportRoutes()
{
    if (routeCount() == 0) return qdx_hmi_ShowMessage(qdx_hmi_TextW(&texts()->routeList[2]));
    saveRoutes();
    return qdx_hmi_OpenScreen(SCREEN_ROUTE_LIST_ID, SCREEN_ROUTE_EXPORT, 0);
}

int32_t qdx_scr_RouteListAction(int16_t index)
{
    RouteListState& s = S();
    if (index >= FIRST_LIST) {
        qdx_hmi_ListAction(&s.list, index);
        return SCREEN_ROUTE_LIST_ID;
    }
    switch (index) {
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_ROUTE_LIST_ID, s.screen.callerId);
    case TO_MAP: return qdx_hmi_ReturnToMap();
    case LOAD: return load();
    case DELETE_ONE:
        if (!selectionValid()) return SCREEN_ROUTE_LIST_ID;
        return qdx_hmi_ShowMessageWithCallback(qdx_hmi_TextW(&texts()->listAction[3]), deleteOne, s.selected);
    case RENAME: return rename();
    case IMPORT: return importRoutes();
    case EXPORT: return exportRoutes();
    case DELETE_ALL: return askDeleteAll();
    default: return SCREEN_ROUTE_LIST_ID;
    }
}

void drawRows() { qdx_hmi_ListDrawRows(&S().list); }

extern const ScreenTemplate kRouteList = {
    .id = SCREEN_ROUTE_LIST_ID,
    .state = &qdx_scr_RouteScreens()->routeList.screen,
    .layout = layout,
    .action = qdx_scr_RouteListAction,
    .initialFocus = -1,
    .defaultOkIndex = LOAD,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(6) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) | keyOpBit(13) | keyOpBit(20),
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = beforeButtons,
    .hintText = nullptr,
    .drawContent = drawRows,
};

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

int32_t qdx_scr_RouteListEnter()
{
    RouteListState& s = S();
    int x = 0, y = 0, w = 0, h = 0, rows = 0;
    listRectangle(&x, &y, &w, &h, &rows);
    qdx_hmi_ListInit(&s.list, x, y, w, h, 0, rows, qdx_hmi_ListStyleTitle());
    qdx_hmi_ListSetCallbacks(&s.list, rowText, onItem, rowMark);
    int8_t focus = s.screen.focus;
    qdx_scr_TemplateEnter(&kRouteList);
    if (s.screen.callerId == SCREEN_MAIN_MENU) s.screen.focus = 0;
    else s.screen.focus = focus;
    qdx_hmi_ListSetCount(&s.list, routeCount());
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_RouteListOpen(caller, argument); }

int32_t qdx_scr_RouteListRelayout(int32_t previous)
{
    RouteListState& s = S();
    int x = 0, y = 0, w = 0, h = 0, rows = 0;
    listRectangle(&x, &y, &w, &h, &rows);
    qdx_hmi_ListSetRows(&s.list, rows, 0);
    qdx_hmi_ListResume(&s.list, x, y, w, h, 0, qdx_hmi_ListStyleTitle());
    qdx_scr_TemplateRelayout(&kRouteList, previous);
    // A rename took effect in the route's name: keep it on the card as well.
    if (previous == SCREEN_NAME_EDIT) saveRoutes();
    // A deletion or an import may have changed the routes under the list.
    s.listChanged = false;
    qdx_hmi_ListSetCount(&s.list, routeCount());
    if (s.selected >= routeCount()) s.selected = -1;
    // The count puts the first row at the top; a selected route stays in sight, or after a
    // question box at the end of a long list the user would face page one while load,
    // delete and rename still act on a route not shown.
    if (s.selected >= 0) qdx_hmi_ListScrollTo(&s.list, s.selected);
    return 0;
}

int32_t input(const InputEvent* e)
{
    if (!e) return SCREEN_ROUTE_LIST_ID;
    RouteListState& s = S();
    if (e->kind == QDX_INPUT_KEY) {
        int focus = s.screen.focus;
        if (qdx_hmi_ListOnKey(&s.list, &focus, e->keyCode)) {
            s.screen.focus = (int8_t)focus;
            qdx_hmi_ListUpdateButtons(&s.list);
            return SCREEN_ROUTE_LIST_ID;
        }
        return qdx_scr_TemplateOnKey(&kRouteList, e);
    }
    bool turnsPage = e->kind == QDX_INPUT_PEN_DOWN && qdx_hmi_ListPenTurnsPage(&s.list, e);
    int32_t next = qdx_scr_TemplateInput(&kRouteList, e);
    if (e->kind == QDX_INPUT_PEN_DOWN && next == SCREEN_ROUTE_LIST_ID) {
        int focus = s.screen.focus;
        qdx_hmi_ListOnPen(&focus, e, &s.screen.buttons, &s.list, redrawNow);
        s.screen.focus = (int8_t)focus;
        // The page is turned; the release must not turn another.
        if (turnsPage) s.screen.penDown = -1;
    }
    return next;
}

int32_t qdx_scr_RouteListDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kRouteList); }

}  // namespace

int32_t qdx_scr_RouteListOpen(int32_t callerId, intptr_t argument)
{
    RouteListState& s = S();
    s.selected = -1;
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    s.screen.focus = -1;
    return qdx_scr_RouteListEnter();
}

int qdx_scr_RouteListRecordUsable(const SavedRoute* r)
{
    if (!r) return 0;
    if (r->viaCount < 0 || r->viaCount > PLAN_VIA_POINTS) return 0;
    if (r->avoidCount < 0 || r->avoidCount > PLAN_AVOID_POINTS) return 0;
    // A count must stand for points that are there.
    int set = (r->via[0].flag == 1) + (r->via[1].flag == 1);
    if (r->viaCount > set) return 0;
    if (r->avoidCount > (r->avoid[0].flag != 0 ? 1 : 0)) return 0;
    return 1;
}

const ScreenEntry qdx_scr_RouteListScreen = {
    .id = SCREEN_ROUTE_LIST_ID,
    .draw = qdx_scr_RouteListDraw,
    .input = input,
    .enter = qdx_scr_RouteListEnter,
    .open = open,
    .relayout = qdx_scr_RouteListRelayout,
};
