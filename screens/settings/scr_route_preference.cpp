// The route preference (screen 770702): recommended, shortest, highways first or least
// toll, as the route mode popup offers them, kept in the route state block. The choice is
// a working copy until OK; OK with a new choice while a route is planned calculates that
// route again at once, and the screen the calculation chooses (the map, or a message box
// for a failure) is shown instead of the caller.
#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "layouts/lay.h"
#include "routing/rp.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

// Holds the chosen preference as two linked values, a code and a least-toll switch, read on entry,
// changed by the row and mark buttons and written back through OK. The stored setting is split the
// same way, the code in the route state bytes and the switch in the request record, so loading and
// saving touch both. kPage ties layout, action and marks together, and the entry points at the end
// hand it to the shared template code.
enum : int16_t { LABEL_FIRST = 0, MARK_FIRST = 4, OK = 8, BACK = 9, BUTTONS = 10 };
constexpr int16_t CODE_OF_ROW[3] = {1, 8, 2};
constexpr int16_t LEAST_TOLL_CODE = 16;
constexpr int32_t FAMILY[4] = {1506, 1510, 1514, 1518};

RoutePreferenceState& page() { return qdx_scr_State()->settings.routePreference; }
ScreenState& state() { return page().screen; }

uint8_t* routeState()
{
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    return pf && pf->routeState ? pf->routeState->bytes : nullptr;
}

// The least-toll switch is the route request's flagged-link switch. It lives in the request
// record, not in the block's bytes: the planner reads the record, and a save writes the
// record over the bytes.
RouteRequest* request()
{
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    return pf && pf->routeState ? &pf->routeState->request : nullptr;
}

// Label k sits at index k and its mark at k + 4, so label 2 and mark 6 are the same choice. The
// action and marks() rely on this spacing.
int16_t layout()
{
    const RoutePreferenceGeometry& g = qdx_lay_Store()->settingsPages.routePreference;
    const int16_t x[4] = {g.preference1ItemX, g.preference2ItemX, g.preference3ItemX, g.preference4ItemX};
    const int16_t y[4] = {g.preference1ItemY, g.preference2ItemY, g.preference3ItemY, g.preference4ItemY};
    const int16_t mx[4] = {g.preference1RadioX, g.preference2RadioX, g.preference3RadioX, g.preference4RadioX};
    const int16_t my[4] = {g.preference1RadioY, g.preference2RadioY, g.preference3RadioY, g.preference4RadioY};
    qdx_hmi_ClearButtonStore();
    for (int k = 0; k < 4; ++k) {
        qdx_scr_PlaceFamily(LABEL_FIRST + k, x[k], y[k], FAMILY[k]);
        qdx_scr_PlaceRadioMark(MARK_FIRST + k, mx[k], my[k]);
    }
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 606);
    return BUTTONS;
}

void load()
{
    const uint8_t* rs = routeState();
    // Without a route state block the copy becomes code 1 with the switch at 0, which marks the
    // first row.
    page().code = rs ? qdx_core_GetLeS16(rs + RSB_ROUTE_PREFERENCE) : 1;
    page().leastToll = request() ? request()->flaggedLinkSwitch : 0;
    // The switch outranks the stored code: code 8 stored with switch 1 loads as 16, so OK then
    // sees a difference and writes 16 even if nothing was pressed.
    if (page().leastToll == 1) page().code = LEAST_TOLL_CODE;
}

void qdx_scr_RoutePreferenceSave()
{
    uint8_t* rs = routeState();
    RouteRequest* r = request();
    if (!rs || !r) return;
    RoutePreferenceState& p = page();
    // Both halves must match for OK to count as unchanged; it then neither recalculates nor saves.
    if (p.code == qdx_core_GetLeS16(rs + RSB_ROUTE_PREFERENCE) && p.leastToll == r->flaggedLinkSwitch) return;
    qdx_core_PutLeS16(rs + RSB_ROUTE_PREFERENCE, p.leastToll == 1 ? LEAST_TOLL_CODE : p.code);
    r->flaggedLinkSwitch = p.leastToll;
    const PlannedRoute* route = qdx_rp_Route();
    // The new values are stored before this call so that the calculation can use them. The screen
    // id it returns becomes the current one, which is how the action learns where to go.
    if (route && route->present == 1) qdx_hmi_SetCurrentScreenId(qdx_scr_StartRouteCalculation(SCREEN_ROUTE_PREFERENCE, 0));
    qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
}

int32_t qdx_scr_RoutePreferenceAction(int16_t index)
{
    RoutePreferenceState& p = page();
    if ((index >= 0 && index < 3) || (index >= MARK_FIRST && index < MARK_FIRST + 3)) {
        p.leastToll = 0;
        // The remainder folds marks onto rows: mark 5 gives 5 % 4 = 1 and so code 8, the same as
        // label 1. This holds only while MARK_FIRST is 4.
        p.code = CODE_OF_ROW[index % 4];
        return SCREEN_ROUTE_PREFERENCE;
    }
    if (index == 3 || index == MARK_FIRST + 3) {
        if (p.leastToll != 1) {
            p.leastToll = 1;
            p.code = LEAST_TOLL_CODE;
        }
        return SCREEN_ROUTE_PREFERENCE;
    }
    if (index == OK) {
        qdx_scr_RoutePreferenceSave();
        int32_t now = qdx_hmi_GetCurrentScreenId();
        // A different id means the save started a calculation that chose its own screen, and
        // switching to the caller would override it.
        if (now != SCREEN_ROUTE_PREFERENCE) return now;
        return qdx_hmi_SwitchScreen(SCREEN_ROUTE_PREFERENCE, state().callerId);
    }
    if (index == BACK) return qdx_hmi_SwitchScreen(SCREEN_ROUTE_PREFERENCE, state().callerId);
    return SCREEN_ROUTE_PREFERENCE;
}

void marks()
{
    const RoutePreferenceState& p = page();
    // With the switch off, a code other than 1, 8 or 2 lights no mark.
    for (int k = 0; k < 3; ++k) qdx_scr_ShowRadioMark(MARK_FIRST + k, p.leastToll != 1 && p.code == CODE_OF_ROW[k]);
    qdx_scr_ShowRadioMark(MARK_FIRST + 3, p.leastToll == 1);
}

const ScreenTemplate kPage = {
    .id = SCREEN_ROUTE_PREFERENCE,
    .state = &qdx_scr_State()->settings.routePreference.screen,
    .layout = layout,
    .action = qdx_scr_RoutePreferenceAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1646,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = marks,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t qdx_scr_RoutePreferenceEnter()
{
    qdx_scr_TemplateEnter(&kPage);
    // Entry rereads the stored values, so a choice abandoned with BACK does not come back.
    load();
    return 0;
}
int32_t qdx_scr_RoutePreferenceOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    return qdx_scr_RoutePreferenceEnter();
}
int32_t qdx_scr_RoutePreferenceRelayout(int32_t previousId) { return qdx_scr_TemplateRelayout(&kPage, previousId); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPage, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

const ScreenEntry qdx_scr_RoutePreferenceScreen = {
    .id = SCREEN_ROUTE_PREFERENCE,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_RoutePreferenceEnter,
    .open = qdx_scr_RoutePreferenceOpen,
    .relayout = qdx_scr_RoutePreferenceRelayout,
};
