// The search options (screen 881102): whether the keyword search takes its district from
// the current position, and whether it opens with the search toggle popup.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

// Describes a page of two switches and leaves the work to shared code: kSwitches names the
// geometry, the button families and the record fields, while kPage connects the page to the common
// screen template. Both point into the same state object, so the switch functions and the template
// work on one page state.
constexpr int16_t BACK = 5;  // the back slot of the two-switch pages

const TwoCheckRowsGeometry* geometry() { return &qdx_lay_Store()->settingsPages.searchOptions; }
void load(const NaviParamRecord* r, int32_t* first, int32_t* second)
{
    *first = (int32_t)r->districtFromPosition;
    *second = (int32_t)r->searchPopupSwitch;
}
void store(NaviParamRecord* r, int32_t first, int32_t second)
{
    // The cast keeps only the low 16 bits of the switch value; 0 and 1 pass through unchanged.
    r->districtFromPosition = (uint16_t)first;
    // The search toggle popup flips this same field directly in the record, so both screens change
    // one setting.
    r->searchPopupSwitch = (int32_t)second;
}

const TwoSwitchPage kSwitches = {
    .id = SCREEN_SEARCH_OPTIONS,
    .state = &qdx_scr_State()->settings.searchOptions,
    .geometry = geometry,
    .row1Family = 770,
    .row2Family = 778,
    .load = load,
    .store = store,
};

int16_t layout() { return qdx_scr_TwoSwitchLayout(&kSwitches); }
int32_t action(int16_t index) { return qdx_scr_TwoSwitchAction(&kSwitches, index); }
void marks() { qdx_scr_TwoSwitchMarks(&kSwitches); }

const ScreenTemplate kPage = {
    .id = SCREEN_SEARCH_OPTIONS,
    .state = &qdx_scr_State()->settings.searchOptions.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1688,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = marks,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t enter()
{
    qdx_scr_TemplateEnter(&kPage);
    // The switch values are loaded on entry; relayout() does not call this itself.
    qdx_scr_TwoSwitchLoad(&kSwitches);
    return 0;
}
int32_t open(int32_t callerId, intptr_t argument)
{
    // kPage is constant, but its state pointer leads to writable data, so the caller can be
    // recorded through it before enter() runs.
    kPage.state->callerId = callerId;
    kPage.state->argument = argument;
    return enter();
}
int32_t relayout(int32_t previousId) { return qdx_scr_TemplateRelayout(&kPage, previousId); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPage, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

const ScreenEntry qdx_scr_SearchOptionsScreen = {
    .id = SCREEN_SEARCH_OPTIONS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
