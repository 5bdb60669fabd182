// The route planning screen (770400): the user composes a route from a start, a via point,
// one point to avoid and a destination, sees the route preference, calculates the route and
// keeps the composition as a saved route. Points are never typed here: each row opens the
// keyword search in a pick mode and the point-on-map screen writes the picked point back
// into the working points, then returns.
//
// The working points are this screen's own copy of the settings record's points: picks that
// were not calculated are dropped when the screen is entered again, and only the calculate
// action writes them back.
//
// A new saved route goes to the front of the list in memory first, so that the name editor
// can show its made-up name; the file is written only once the name is final (confirmed in
// the editor, the made-up one when the editor is left from outside, or at once where no
// naming follows). A cancelled naming takes it out again, and since nothing was written the
// file never holds the cancelled route.
//
// Slots: 0 calculate, 1 clear the selected row, 2 back, 3 map, 4..8 the rows that pick a
// point (start, via 1, via 2, avoid, destination; 6 stays empty), 9..13 the markers (via 1,
// via 2 (empty), start, avoid, destination; start and destination only show), 14 save, 15
// saved routes, 16 route preference.
#include <cmath>
#include <cstring>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_route_screens.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    CALCULATE = 0,
    CLEAR = 1,
    BACK = 2,
    TO_MAP = 3,
    SET_START = 4,
    SET_VIA1 = 5,
    SET_VIA2 = 6,
    SET_AVOID = 7,
    SET_DESTINATION = 8,
    ROW_VIA1 = 9,
    ROW_VIA2 = 10,
    ROW_START = 11,
    ROW_AVOID = 12,
    ROW_DESTINATION = 13,
    SAVE = 14,
    ROUTE_LIST = 15,
    PREFERENCE = 16,
    BUTTON_COUNT = 17,
};
constexpr int32_t CALCULATE_FAMILY = 530, CLEAR_FAMILY = 526, SAVE_FAMILY = 518, LIST_FAMILY = 522;
constexpr int32_t PREFERENCE_FAMILY = 1926, ROW_FAMILY = 1708, BACK_FAMILY = 907, MAP_FAMILY = 903;
constexpr int32_t START_MARK = 502, VIA_MARK = 506, AVOID_MARK = 510, DESTINATION_MARK = 514;
constexpr int32_t TITLE_PICTURE = 1661;
constexpr int32_t SCREEN_ROUTE_PREFERENCE = 770702, SCREEN_NAME_EDIT = 800008;
// Closer than this to the avoid point, in raw map units, a route point cannot be planned:
// the avoided road would be the one the route must start or end on.
constexpr double AVOID_NEAR_UNITS = 8000.0;

RoutePlanState& S() { return qdx_scr_RouteScreens()->routePlan; }
RoutePlanPoints& P() { return S().points; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

uint8_t* routeState()
{
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    return pf && pf->routeState ? pf->routeState->bytes : nullptr;
}

void save(uint32_t mask)
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, mask);
}

int16_t qdx_scr_RoutePlanLayout()
{
    const RoutePlanGeometry& g = qdx_lay_Store()->routePlan;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(CALCULATE, g.calculateButtonX, g.calculateButtonY, CALCULATE_FAMILY);
    qdx_scr_PlaceFamily(CLEAR, g.deletePointButtonX, g.deletePointButtonY, CLEAR_FAMILY);
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(TO_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily(SET_START, g.startRowX, g.startRowY, ROW_FAMILY);
    qdx_scr_PlaceFamily(SET_VIA1, g.viaRowX, g.viaRowY, ROW_FAMILY);
    qdx_scr_PlaceFamily(SET_AVOID, g.avoidRowX, g.avoidRowY, ROW_FAMILY);
    qdx_scr_PlaceFamily(SET_DESTINATION, g.destinationRowX, g.destinationRowY, ROW_FAMILY);
    qdx_scr_PlaceFamily(ROW_VIA1, g.viaMarkerX, g.viaMarkerY, VIA_MARK);
    qdx_scr_PlaceFamily3(ROW_START, g.startMarkerX, g.startMarkerY, START_MARK);
    qdx_scr_PlaceFamily(ROW_AVOID, g.avoidMarkerX, g.avoidMarkerY, AVOID_MARK);
    qdx_scr_PlaceFamily3(ROW_DESTINATION, g.destinationMarkerX, g.destinationMarkerY, DESTINATION_MARK);
    qdx_scr_PlaceFamily(SAVE, g.saveRouteButtonX, g.saveRouteButtonY, SAVE_FAMILY);
    qdx_scr_PlaceFamily(ROUTE_LIST, g.routeListButtonX, g.routeListButtonY, LIST_FAMILY);
    qdx_scr_PlaceFamily3(PREFERENCE, g.preferenceButtonX, g.preferenceButtonY, PREFERENCE_FAMILY);
    slot(CLEAR)->state = BUTTON_DISABLED;
    return BUTTON_COUNT;
}

void nameStart()
{
    RouteWaypoint& s = P().start;
    std::memset(s.name, 0, sizeof s.name);
    qdx_scr_NamePoint(s.x, s.y, s.name);
}

void qdx_scr_RoutePlanLoadPoints()
{
    NaviParamRecord* p = params();
    NaviContext* ctx = qdx_hmi_Context();
    if (!p) return;
    if (p->start.flag == 0 && ctx && ctx->position) {
        p->start.x = ctx->position->x;
        p->start.y = ctx->position->y;
    }
    RoutePlanPoints& w = P();
    w.start = p->start;
    w.via1 = p->viaPoints[0];
    w.via2 = p->viaPoints[1];
    w.avoid = p->avoidEntries[0];
    w.destination = p->destination;
    w.viaCount = p->viaCount;
    w.avoidCount = p->avoidCount;
    const uint8_t* rs = routeState();
    w.preference = rs ? qdx_core_GetLeS16(rs + RSB_ROUTE_PREFERENCE) : 1;
    nameStart();
}

void qdx_scr_RoutePlanStorePoints()
{
    NaviParamRecord* p = params();
    if (!p) return;
    const RoutePlanPoints& w = P();
    p->start = w.start;
    p->viaPoints[0] = w.via1;
    p->viaPoints[1] = w.via2;
    p->avoidEntries[0] = w.avoid;
    p->destination = w.destination;
    p->viaCount = w.viaCount;
    p->avoidCount = w.avoidCount;
    if (uint8_t* rs = routeState()) qdx_core_PutLeS16(rs + RSB_ROUTE_PREFERENCE, w.preference);
}

int32_t notice(const TextSlot& text)
{
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->boxTitle[0]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&text));
    d->returnScreen = SCREEN_ROUTE_PLAN_ID;
    return qdx_scr_MessageBoxShow(SCREEN_ROUTE_PLAN_ID, 1);
}

int32_t calculate()
{
    slot(CALCULATE)->state = BUTTON_NORMAL;
    const RoutePlanPoints& w = P();
    if (w.destination.flag != 1) return notice(texts()->confirm[1]);
    int32_t tooClose = qdx_scr_RoutePlanValidate(&w);
    if (tooClose >= 1 && tooClose <= 4) return notice(texts()->confirm[16 + tooClose]);
    qdx_scr_RoutePlanStorePoints();
    // A start left to the vehicle is the vehicle's place now; the route start refuses a
    // start that was never set, so it is set here.
    NaviParamRecord* p = params();
    NaviContext* c = qdx_hmi_Context();
    if (p && c && c->position && p->start.flag != 1) {
        p->start.x = c->position->x;
        p->start.y = c->position->y;
        p->start.flag = 1;
        std::memset(p->start.name, 0, sizeof p->start.name);
        qdx_scr_NamePoint(p->start.x, p->start.y, p->start.name);
    }
    qdx_hmi_LeaveDeadReckoning();
    qdx_scr_ClearPlannedRoute();
    if (c && c->position) c->position->link = 0;
    save(PARAMS_PART_ROUTE_STATE);
    return qdx_scr_StartRouteCalculation(SCREEN_ROUTE_PLAN_ID, S().pickMode);
}

bool clearPoint(RouteWaypoint* w, int16_t* count)
{
    if (*count <= 0 || w->flag != 1) return false;
    w->flag = 0;
    w->name[0] = w->name[1] = 0;
    --*count;
    return true;
}

int32_t clearSelected()
{
    slot(CLEAR)->state = BUTTON_DISABLED;
    RoutePlanState& s = S();
    bool cleared = false;
    if (s.selectedRow == ROW_AVOID) cleared = clearPoint(&P().avoid, &P().avoidCount);
    else if (s.selectedRow == ROW_VIA1) cleared = clearPoint(&P().via1, &P().viaCount);
    else if (s.selectedRow == ROW_VIA2) cleared = clearPoint(&P().via2, &P().viaCount);
    if (cleared) {
        slot(s.selectedRow)->state = BUTTON_DISABLED;
        if (s.screen.focus == s.selectedRow) s.screen.focus = BACK;
        s.selectedRow = -1;
    }
    return SCREEN_ROUTE_PLAN_ID;
}

bool textEntryAvailable()
{
    const ScreenEntry* editor = qdx_hmi_FindScreen(SCREEN_NAME_EDIT);
    return qdx_scr_TextEntry() && editor && editor->draw;
}

int32_t saveAsRoute()
{
    RouteStore* store = qdx_hmi_System()->routes;
    if (!store) return SCREEN_ROUTE_PLAN_ID;
    qdx_scr_RouteListInsertFromPlan(&P());
    if (!textEntryAvailable()) {
        // No naming follows: the made-up name is the route's name.
        qdx_scr_RouteListCommitInsert();
        return SCREEN_ROUTE_PLAN_ID;
    }
    int32_t next = qdx_hmi_OpenScreen(SCREEN_ROUTE_PLAN_ID, SCREEN_NAME_EDIT, 0);
    // The editor starts from the made-up name and writes the final one into the route.
    qdx_scr_NameEditSetText(store->routes[0].name);
    return next;
}

int32_t qdx_scr_RoutePlanAction(int16_t index)
{
    RoutePlanState& s = S();
    switch (index) {
    case CALCULATE: return calculate();
    case CLEAR: return clearSelected();
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_ROUTE_PLAN_ID, s.screen.callerId);
    case TO_MAP: return qdx_hmi_ReturnToMap();
    case SET_START:
    case SET_VIA1:
    case SET_VIA2:
    case SET_AVOID:
    case SET_DESTINATION:
        s.pickMode = (int16_t)(index - 3);
        qdx_scr_KeywordSearchOpen(SCREEN_ROUTE_PLAN_ID, s.pickMode);
        return SCREEN_KEYWORD_SEARCH;
    case ROW_VIA1:
    case ROW_VIA2:
    case ROW_AVOID:
        s.selectedRow = index;
        if (slot(CLEAR)->state == BUTTON_DISABLED) slot(CLEAR)->state = BUTTON_NORMAL;
        return SCREEN_ROUTE_PLAN_ID;
    case SAVE: return saveAsRoute();
    case ROUTE_LIST: return qdx_hmi_OpenScreen(SCREEN_ROUTE_PLAN_ID, SCREEN_ROUTE_LIST_ID, s.pickMode);
    case PREFERENCE: return qdx_hmi_OpenScreen(SCREEN_ROUTE_PLAN_ID, SCREEN_ROUTE_PREFERENCE, s.pickMode);
    default: return SCREEN_ROUTE_PLAN_ID;
    }
}

// A rule only moves a button into or out of the disabled state; a focus or a press stays.
void disableWhen(int16_t index, bool disabled)
{
    ScreenButton* b = slot(index);
    if (disabled) b->state = BUTTON_DISABLED;
    else if (b->state == BUTTON_DISABLED) b->state = BUTTON_NORMAL;
}

void qdx_scr_RoutePlanUpdateButtons()
{
    const RoutePlanPoints& w = P();
    slot(ROW_START)->state = BUTTON_DISABLED;
    slot(ROW_DESTINATION)->state = BUTTON_DISABLED;
    disableWhen(ROW_VIA1, w.viaCount <= 0 || w.via1.flag != 1);
    bool avoidOff = w.avoidCount <= 0 || w.avoid.flag != 1;
    disableWhen(ROW_AVOID, avoidOff);
    disableWhen(CALCULATE, w.destination.flag != 1);
    disableWhen(SAVE, w.destination.flag != 1);
}

const uint16_t* preferenceName(int16_t code)
{
    const TextSlot* m = texts()->routeMode;
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    int32_t leastToll = pf && pf->routeState ? pf->routeState->request.flaggedLinkSwitch : 0;
    switch (code) {
    case 1: return qdx_hmi_TextW(&m[2]);
    case 2: return qdx_hmi_TextW(&m[3]);
    case 8: return qdx_hmi_TextW(&m[1]);
    case 16: return leastToll == 1 ? qdx_hmi_TextW(&m[4]) : nullptr;
    default: return nullptr;
    }
}

void drawRowText(int16_t index, const RouteWaypoint& w, bool always)
{
    const RoutePlanGeometry& g = qdx_lay_Store()->routePlan;
    const ScreenButton* b = slot(index);
    const uint16_t* text = qdx_hmi_TextW(&texts()->settingsLabel[3]);
    if (always || w.flag == 1) {
        RouteWaypoint& edit = const_cast<RouteWaypoint&>(w);
        if (!edit.name[0] && !edit.name[1]) qdx_scr_NamePoint(edit.x, edit.y, edit.name);
        text = reinterpret_cast<const uint16_t*>(edit.name);
    }
    uint16_t shown[21] = {};
    std::memcpy(shown, text, 40);
    // Centred in the row like the preference line; a name too long for the row is cut to
    // the part that fits before it is placed, so centring never pushes it off an edge.
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, b->x1, b->y1, b->x2, b->y2, shown,
                           (int32_t)g.pointNameColour, -1, g.textSize, qdx_scr_Surface());
}

void qdx_scr_RoutePlanPreferenceText()
{
    RoutePlanState& s = S();
    if (const uint16_t* name = preferenceName(s.points.preference)) {
        uint16_t line[40] = {};
        qdx_hmi_WideCopy(line, 40, qdx_hmi_TextW(&texts()->routeMode[0]));
        size_t n = 0;
        while (n < 39 && line[n]) ++n;
        for (size_t i = 0; n < 39 && name[i]; ++i) line[n++] = name[i];
        line[n] = 0;
        std::memcpy(s.preferenceLine, line, sizeof line);
    }
    if (!s.preferenceLine[0]) qdx_hmi_WideCopy(s.preferenceLine, 40, qdx_hmi_TextW(&texts()->routeDone[2]));
}

void drawContent()
{
    RoutePlanState& s = S();
    const RoutePlanGeometry& g = qdx_lay_Store()->routePlan;
    qdx_scr_RoutePlanPreferenceText();
    const ScreenButton* pb = slot(PREFERENCE);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, pb->x1, pb->y1, pb->x2, pb->y2, s.preferenceLine,
                           (int32_t)g.preferenceTextColour, -1, g.textSize, qdx_scr_Surface());
    drawRowText(SET_START, s.points.start, true);
    drawRowText(SET_VIA1, s.points.via1, false);
    drawRowText(SET_AVOID, s.points.avoid, false);
    drawRowText(SET_DESTINATION, s.points.destination, false);
}

const ScreenTemplate kRoutePlan = {
    .id = SCREEN_ROUTE_PLAN_ID,
    .state = &qdx_scr_RouteScreens()->routePlan.screen,
    .layout = qdx_scr_RoutePlanLayout,
    .action = qdx_scr_RoutePlanAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(6) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) | keyOpBit(13) | keyOpBit(20),
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = qdx_scr_RoutePlanUpdateButtons,
    .hintText = nullptr,
    .drawContent = drawContent,
};

int32_t qdx_scr_RoutePlanEnter()
{
    RoutePlanState& s = S();
    s.pickMode = 0;
    qdx_scr_TemplateEnter(&kRoutePlan);
    s.selectedRow = -1;
    qdx_scr_RoutePlanLoadPoints();
    s.screen.focus = BACK;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_RoutePlanOpen(caller, argument); }

int32_t qdx_scr_RoutePlanRelayout(int32_t previous)
{
    if (NaviParamRecord* p = params()) p->mapRedraw = 1;
    qdx_scr_TemplateRelayout(&kRoutePlan, previous);
    S().selectedRow = -1;
    if (previous == SCREEN_ROUTE_PREFERENCE) qdx_scr_RoutePlanLoadPoints();
    return 0;
}

int32_t qdx_scr_RoutePlanInput(const InputEvent* e)
{
    if (NaviParamRecord* p = params()) p->mapRedraw = 1;
    return qdx_scr_TemplateInput(&kRoutePlan, e);
}

int32_t qdx_scr_RoutePlanDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kRoutePlan); }

void setSavedName(SavedRoute* r, const RoutePlanPoints* w)
{
    // "start--destination", cut to the 19 characters a name holds.
    uint16_t name[20] = {};
    size_t n = 0;
    auto append = [&](const uint16_t* t, size_t max) {
        for (size_t i = 0; i < max && t[i] && n < 19; ++i) name[n++] = t[i];
    };
    uint16_t start[20] = {}, destination[20] = {};
    std::memcpy(start, w->start.name, 38);
    std::memcpy(destination, w->destination.name, 38);
    append(start, 19);
    static const uint16_t kJoin[] = {'-', '-', 0};
    append(kJoin, 2);
    append(destination, 19);
    std::memcpy(r->name, name, sizeof r->name);
}

// The route the insertion drops off the end, and the count before it, for the undo.
void qdx_scr_RouteListKeepLast(const RouteStore* store, int32_t count)
{
    RoutePlanState& s = S();
    s.countBeforeInsert = count;
    s.keptLast = store->routes[ROUTE_CAPACITY - 1];
}

}  // namespace

RouteScreensState* qdx_scr_RouteScreens() { return &qdx_scr_State()->routeScreens; }

RoutePlanPoints* qdx_scr_RoutePlanWorkingPoints() { return &S().points; }

int32_t qdx_scr_RoutePlanOpen(int32_t callerId, intptr_t argument)
{
    S().screen.callerId = callerId;
    S().screen.argument = argument;
    return qdx_scr_RoutePlanEnter();
}

int32_t qdx_scr_RoutePlanValidate(const RoutePlanPoints* w)
{
    if (!w || w->avoid.flag == 0) return 0;
    auto near = [&](const RouteWaypoint& p) {
        double dx = (double)p.x - (double)w->avoid.x, dy = (double)p.y - (double)w->avoid.y;
        return p.flag == 1 && std::sqrt(dx * dx + dy * dy) < AVOID_NEAR_UNITS;
    };
    if (near(w->start)) return 1;
    if (near(w->destination)) return 2;
    if (near(w->via1)) return 3;
    if (near(w->via2)) return 4;
    return 0;
}

void qdx_scr_RouteListInsertFromPlan(const RoutePlanPoints* w)
{
    RouteStore* store = qdx_hmi_System()->routes;
    if (!store || !w) return;
    RoutePlanState& s = S();
    int32_t count = store->count < 0 ? 0 : (store->count > ROUTE_CAPACITY ? ROUTE_CAPACITY : store->count);
    qdx_scr_RouteListKeepLast(store, count);
    std::memmove(&store->routes[1], &store->routes[0], sizeof(SavedRoute) * (ROUTE_CAPACITY - 1));
    SavedRoute& r = store->routes[0];
    std::memset(&r, 0, sizeof r);
    r.via[0] = w->via1;
    r.via[1] = w->via2;
    r.viaCount = w->viaCount;
    r.start = w->start;
    r.destination = w->destination;
    r.avoid[0] = w->avoid;
    r.avoidCount = w->avoidCount;
    r.preference = w->preference;
    setSavedName(&r, w);
    store->count = count < ROUTE_CAPACITY ? count + 1 : ROUTE_CAPACITY;
    s.insertPending = true;
}

void qdx_scr_RouteListUndoInsert()
{
    RouteStore* store = qdx_hmi_System()->routes;
    RoutePlanState& s = S();
    if (!store || !s.insertPending) return;
    std::memmove(&store->routes[0], &store->routes[1], sizeof(SavedRoute) * (ROUTE_CAPACITY - 1));
    store->routes[ROUTE_CAPACITY - 1] = s.keptLast;
    store->count = s.countBeforeInsert;
    s.insertPending = false;
}

void qdx_scr_RouteListCommitInsert()
{
    S().insertPending = false;
    save(SAVE_ROUTES);
}

void qdx_scr_RouteListKeepPendingInsert(const uint16_t* name)
{
    RouteStore* store = qdx_hmi_System()->routes;
    if (!store || !S().insertPending) return;
    if (name) {
        std::memset(store->routes[0].name, 0, sizeof store->routes[0].name);
        qdx_hmi_WideCopy(store->routes[0].name, sizeof store->routes[0].name / sizeof name[0], name);
    }
    qdx_scr_RouteListCommitInsert();
}

const ScreenEntry qdx_scr_RoutePlanScreen = {
    .id = SCREEN_ROUTE_PLAN_ID,
    .draw = qdx_scr_RoutePlanDraw,
    .input = qdx_scr_RoutePlanInput,
    .enter = qdx_scr_RoutePlanEnter,
    .open = open,
    .relayout = qdx_scr_RoutePlanRelayout,
};
