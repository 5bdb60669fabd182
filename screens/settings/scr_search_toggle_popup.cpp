// The search toggle popup (screen 99999902): a picture notice over the keyword search with
// a close button and one on/off switch of the settings record. The switch is not written
// at once: it goes to the file with the next save of the settings record.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { CLOSE = 0, SWITCH = 1 };
constexpr int32_t POPUP_PICTURE = 1432;

ScreenState& state() { return qdx_scr_State()->searchToggle; }

int16_t qdx_scr_SearchTogglePopupLayout()
{
    const SearchTogglePopupGeometry& g = qdx_lay_Store()->searchTogglePopup;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(CLOSE, g.closeButtonX, g.closeButtonY, 1851);
    qdx_scr_PlaceFamily(SWITCH, g.switchButtonX, g.switchButtonY, 1435);
    return 2;
}

int32_t qdx_scr_SearchTogglePopupAction(int16_t index)
{
    if (index == CLOSE) return qdx_hmi_SwitchScreen(SCREEN_SEARCH_TOGGLE, SCREEN_KEYWORD_SEARCH);
    if (index == SWITCH)
        if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->searchPopupSwitch = p->searchPopupSwitch == 0 ? 1 : 0;
    return SCREEN_SEARCH_TOGGLE;
}

// The switch shows on or off; on has no focused picture of its own.
void switchPictures()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    ScreenState& s = state();
    if (s.buttons.count <= SWITCH) return;
    ScreenButton* b = &s.buttons.buttons[SWITCH];
    if (p && p->searchPopupSwitch != 0)
        qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(1438), 0, qdx_scr_Picture(1440), 0);
    else
        qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(1435), qdx_scr_Picture(1437), qdx_scr_Picture(1436), 0);
}

void drawPopup()
{
    switchPictures();
    const SearchTogglePopupGeometry& g = qdx_lay_Store()->searchTogglePopup;
    qdx_scr_DrawPicture(POPUP_PICTURE, g.popupX, g.popupY, qdx_scr_Surface());
}

const ScreenTemplate kPopup = {
    .id = SCREEN_SEARCH_TOGGLE,
    .state = &qdx_scr_State()->searchToggle,
    .layout = qdx_scr_SearchTogglePopupLayout,
    .action = qdx_scr_SearchTogglePopupAction,
    .initialFocus = CLOSE,
    .defaultOkIndex = CLOSE,
    .backIndex = CLOSE,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU | keyOpBit(9),
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = drawPopup,  // the popup picture goes under its buttons
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t enter() { return qdx_scr_TemplateEnter(&kPopup); }
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_SearchTogglePopupOpen(caller, argument); }
int32_t relayout(int32_t)
{
    qdx_hmi_SwitchScreenAndRedraw(SCREEN_SEARCH_TOGGLE, SCREEN_KEYWORD_SEARCH);
    qdx_scr_TemplateLayout(&kPopup);
    return 0;
}
int32_t input(const InputEvent* event)
{
    // Over the route demonstration the shared keys stay with the popup.
    if (event && event->kind == QDX_INPUT_KEY && state().callerId == SCREEN_ROUTE_DEMO && event->keyCode > KEYOP_BACK &&
        !(event->keyCode >= 2 && event->keyCode <= 5))
        return SCREEN_SEARCH_TOGGLE;
    return qdx_scr_TemplateInput(&kPopup, event);
}
int32_t draw(const ScreenEntry*)
{
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return qdx_scr_TemplateDraw(&kPopup);
}

}  // namespace

int32_t qdx_scr_SearchTogglePopupOpen(int32_t callerId, intptr_t argument)
{
    qdx_scr_TemplateOpen(&kPopup, callerId, argument);
    return SCREEN_SEARCH_TOGGLE;
}

const ScreenEntry qdx_scr_SearchTogglePopupScreen = {
    .id = SCREEN_SEARCH_TOGGLE,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
