// The search options (screen 881102): whether the keyword search takes its district from
// the current position, and whether it opens with the search toggle popup. Working copies
// until OK; back leaves the stored switches as they were.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

enum : int16_t { ROW1 = 0, ROW2 = 1, MARK1 = 2, MARK2 = 3, OK = 4, BACK = 5, BUTTONS = 6 };

TwoSwitchState& page() { return qdx_scr_State()->settings.searchOptions; }
ScreenState& state() { return page().screen; }

int16_t layout()
{
    const SearchOptionsGeometry& g = qdx_lay_Store()->settingsPages.searchOptions;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(ROW1, g.row1CaptionX, g.row1CaptionY, 770);
    qdx_scr_PlaceFamily(ROW2, g.row2CaptionX, g.row2CaptionY, 778);
    qdx_scr_PlaceCheckMark(MARK1, g.row1MarkX, g.row1MarkY);
    qdx_scr_PlaceCheckMark(MARK2, g.row2MarkX, g.row2MarkY);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.cancelButtonX, g.cancelButtonY, 606);
    return BUTTONS;
}

int32_t flip(int32_t v) { return v == 1 ? 0 : 1; }

int32_t action(int16_t index)
{
    TwoSwitchState& p = page();
    switch (index) {
    case ROW1:
    case MARK1: p.first = flip(p.first); return SCREEN_SEARCH_OPTIONS;
    case ROW2:
    case MARK2: p.second = flip(p.second); return SCREEN_SEARCH_OPTIONS;
    case OK:
        if (NaviParamRecord* r = qdx_hmi_GetParamRecord()) {
            r->districtFromPosition = (uint16_t)p.first;
            r->searchPopupSwitch = (int32_t)p.second;
        }
        qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
        return qdx_scr_SettingsMenuBack(SCREEN_SEARCH_OPTIONS);
    case BACK: return qdx_scr_SettingsMenuBack(SCREEN_SEARCH_OPTIONS);
    default: return SCREEN_SEARCH_OPTIONS;
    }
}

void marks()
{
    qdx_scr_ShowCheckMark(MARK1, page().first == 1);
    qdx_scr_ShowCheckMark(MARK2, page().second == 1);
}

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
    const NaviParamRecord* r = qdx_hmi_GetParamRecord();
    page().first = r ? (int32_t)r->districtFromPosition : 0;
    page().second = r ? (int32_t)r->searchPopupSwitch : 0;
    return 0;
}
int32_t open(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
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
