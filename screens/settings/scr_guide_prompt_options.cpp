// The guide prompt options (screen 881100): whether the route mode popup comes before each
// route calculation and whether the route menu opens after a successful one.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

constexpr int16_t BACK = 5;  // the back slot of the two-switch pages

const TwoCheckRowsGeometry* geometry() { return &qdx_lay_Store()->settingsPages.guidePromptOptions; }
// The first value belongs to the route mode popup and the second to the route menu. `store` must
// keep the same order, or the two settings would trade places when written back.
void load(const NaviParamRecord* r, int32_t* first, int32_t* second)
{
    *first = (int32_t)r->askRouteMode;
    *second = (int32_t)r->routeMenuAfterCalc;
}
// Both values are narrowed to 16 bits to fit the record's fields. Only the record passed in is
// changed; nothing is written to a file here.
void store(NaviParamRecord* r, int32_t first, int32_t second)
{
    r->askRouteMode = (int16_t)first;
    r->routeMenuAfterCalc = (int16_t)second;
}

// `state` here is the whole page state, while `kPage` below points at its `screen` member, so the
// switch functions and the template functions work on the same page.
const TwoSwitchPage kSwitches = {
    .id = SCREEN_GUIDE_PROMPT_OPTIONS,
    .state = &qdx_scr_State()->settings.guidePrompt,
    .geometry = geometry,
    .row1Family = 1276,
    .row2Family = 1464,
    .load = load,
    .store = store,
};

int16_t layout() { return qdx_scr_TwoSwitchLayout(&kSwitches); }
int32_t action(int16_t index) { return qdx_scr_TwoSwitchAction(&kSwitches, index); }
void marks() { qdx_scr_TwoSwitchMarks(&kSwitches); }

const ScreenTemplate kPage = {
    .id = SCREEN_GUIDE_PROMPT_OPTIONS,
    .state = &qdx_scr_State()->settings.guidePrompt.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1687,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = marks,
    .hintText = nullptr,
    .drawContent = nullptr,
};

// `open` ends here too, so the switches are loaded from the settings on either way in.
int32_t enter()
{
    qdx_scr_TemplateEnter(&kPage);
    qdx_scr_TwoSwitchLoad(&kSwitches);
    return 0;
}
// The caller is stored before `enter` runs, so it is already in place during the template's enter
// step.
int32_t open(int32_t callerId, intptr_t argument)
{
    kPage.state->callerId = callerId;
    kPage.state->argument = argument;
    return enter();
}
// Unlike `enter`, this makes no call of its own to load the switches.
int32_t relayout(int32_t previousId) { return qdx_scr_TemplateRelayout(&kPage, previousId); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPage, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

const ScreenEntry qdx_scr_GuidePromptOptionsScreen = {
    .id = SCREEN_GUIDE_PROMPT_OPTIONS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
