// The orientation page (screen 830077): landscape or portrait, switched at run time. OK
// with a new choice stores it and asks the display to turn; a display that cannot turn
// keeps its orientation, the stored flag goes back to what it was and the system's
// warning says so, the layout of the old orientation loaded again. OK without a change
// touches neither the display nor the file. After a turn every screen takes the turned size
// before the settings menu is laid out again.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_resources.h"
#include "core/hmi_system.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

enum : int16_t { LANDSCAPE = 0, PORTRAIT = 1, MARK_LANDSCAPE = 2, MARK_PORTRAIT = 3, OK = 4, BACK = 5, BUTTONS = 6 };

OrientationState& page() { return qdx_scr_State()->settings.orientation; }
ScreenState& state() { return page().screen; }

int16_t layout()
{
    const OrientationSettingsGeometry& g = qdx_lay_Store()->settingsPages.orientationSettings;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(LANDSCAPE, g.row1CaptionX, g.row1CaptionY, 1915);
    qdx_scr_PlaceFamily(PORTRAIT, g.row2CaptionX, g.row2CaptionY, 1919);
    qdx_scr_PlaceRadioMark(MARK_LANDSCAPE, g.row1MarkX, g.row1MarkY);
    qdx_scr_PlaceRadioMark(MARK_PORTRAIT, g.row2MarkX, g.row2MarkY);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.cancelButtonX, g.cancelButtonY, 606);
    return BUTTONS;
}

const DisplayRotation kDisplay = {
    .rotate = [](void*, bool) { return qdx_hmi_RotationSupported() != 0; },
    .showMessage = [](void*, const uint16_t* text) { qdx_hmi_WarningBox(reinterpret_cast<const char16_t*>(text)); },
    .user = nullptr,
    .turned = [](void*) { qdx_hmi_TakeTurnedScreen(); },
};

void applyChoice()
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p || p->portrait == page().portrait) return;
    p->portrait = page().portrait;
    if (HmiSystem* sys = qdx_hmi_System(); sys && sys->resources)
        qdx_hmi_SwitchOrientation(sys->resources, p, p->skin, &kDisplay);
    p->mapRedraw = 1;
    qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
}

int32_t action(int16_t index)
{
    switch (index) {
    case LANDSCAPE:
    case MARK_LANDSCAPE: page().portrait = 0; return SCREEN_ORIENTATION_SETTINGS;
    case PORTRAIT:
    case MARK_PORTRAIT: page().portrait = 1; return SCREEN_ORIENTATION_SETTINGS;
    case OK: applyChoice(); return qdx_scr_SettingsMenuBack(SCREEN_ORIENTATION_SETTINGS);
    case BACK: return qdx_scr_SettingsMenuBack(SCREEN_ORIENTATION_SETTINGS);
    default: return SCREEN_ORIENTATION_SETTINGS;
    }
}

void marks()
{
    qdx_scr_ShowRadioMark(MARK_LANDSCAPE, page().portrait == 0);
    qdx_scr_ShowRadioMark(MARK_PORTRAIT, page().portrait == 1);
}

const ScreenTemplate kPage = {
    .id = SCREEN_ORIENTATION_SETTINGS,
    .state = &qdx_scr_State()->settings.orientation.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1911,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = marks,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t enter()
{
    qdx_scr_TemplateEnter(&kPage);
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    page().portrait = p && p->portrait ? 1 : 0;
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

const ScreenEntry qdx_scr_OrientationSettingsScreen = {
    .id = SCREEN_ORIENTATION_SETTINGS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
