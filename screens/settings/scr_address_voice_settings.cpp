// The address-book voice settings (screen 770709): whether stored places near the vehicle
// are announced, and from how far (100, 200, 300 or 500 m). Working copies until OK. While
// the switch is off no distance can be chosen, but OK still stores the distance copy as it
// stands; a stored distance other than the four shows no mark until one is chosen.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

enum : int16_t { DISTANCE_FIRST = 0, SWITCH = 4, RADIO_FIRST = 5, CHECK = 9, BACK = 10, OK = 11, BUTTONS = 12 };
constexpr int16_t METRES[4] = {100, 200, 300, 500};
constexpr int32_t FAMILY[4] = {582, 586, 590, 594};

AddressVoiceState& page() { return qdx_scr_State()->settings.addressVoice; }
ScreenState& state() { return page().screen; }

int16_t layout()
{
    const AddressVoiceGeometry& g = qdx_lay_Store()->settingsPages.addressVoice;
    const int16_t x[4] = {g.distance100ItemX, g.distance200ItemX, g.distance300ItemX, g.distance500ItemX};
    const int16_t y[4] = {g.distance100ItemY, g.distance200ItemY, g.distance300ItemY, g.distance500ItemY};
    const int16_t rx[4] = {g.distance100RadioX, g.distance200RadioX, g.distance300RadioX, g.distance500RadioX};
    const int16_t ry[4] = {g.distance100RadioY, g.distance200RadioY, g.distance300RadioY, g.distance500RadioY};
    qdx_hmi_ClearButtonStore();
    for (int k = 0; k < 4; ++k) qdx_scr_PlaceFamily(DISTANCE_FIRST + k, x[k], y[k], FAMILY[k]);
    qdx_scr_PlaceFamily(SWITCH, g.switchItemX, g.switchItemY, 578);
    for (int k = 0; k < 4; ++k) qdx_scr_PlaceRadioMark(RADIO_FIRST + k, rx[k], ry[k]);
    qdx_scr_PlaceCheckMark(CHECK, g.switchCheckX, g.switchCheckY);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 606);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    return BUTTONS;
}

int32_t back() { return qdx_hmi_SwitchScreen(SCREEN_ADDRESS_VOICE_SETTINGS, state().callerId); }

int32_t action(int16_t index)
{
    AddressVoiceState& s = page();
    if (index >= DISTANCE_FIRST && index < DISTANCE_FIRST + 4) {
        s.range = METRES[index - DISTANCE_FIRST];
    } else if (index >= RADIO_FIRST && index < RADIO_FIRST + 4) {
        s.range = METRES[index - RADIO_FIRST];
    } else if (index == SWITCH || index == CHECK) {
        s.on = s.on ? 0 : 1;
    } else if (index == OK) {
        if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) {
            p->placeVoice = s.on;
            p->placeVoiceRange = s.range;
        }
        qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
        return back();
    } else if (index == BACK) {
        return back();
    }
    return SCREEN_ADDRESS_VOICE_SETTINGS;
}

void updateButtons()
{
    const AddressVoiceState& s = page();
    qdx_scr_ShowCheckMark(CHECK, s.on != 0);
    for (int k = 0; k < 4; ++k) {
        qdx_scr_SetUsable(DISTANCE_FIRST + k, s.on != 0);
        qdx_scr_ShowRadioMark(RADIO_FIRST + k, s.on != 0 && s.range == METRES[k]);
    }
}

const ScreenTemplate kPage = {
    .id = SCREEN_ADDRESS_VOICE_SETTINGS,
    .state = &qdx_scr_State()->settings.addressVoice.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1641,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t enter()
{
    qdx_scr_TemplateEnter(&kPage);
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    page().on = p ? p->placeVoice : 1;
    page().range = p ? p->placeVoiceRange : 100;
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

const ScreenEntry qdx_scr_AddressVoiceSettingsScreen = {
    .id = SCREEN_ADDRESS_VOICE_SETTINGS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
