// The main menu (screen 770000): the way from the map to route planning, the address book,
// tracks, settings, help and leaving the program. Eight buttons: map, back, then the six
// items in reading order. The bottom bar is painted on every redraw because the hint line
// of the focused item lives on it: a moved focus must wipe the old hint.
//
// The menu key is not handed on to the keys every screen shares (it would open this menu
// again over itself); leaving asks first, in a two-button box whose OK ends the program.
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/widgets/hmi_button.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_string.h"
#include "screens/scr.h"
#include "layouts/lay.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { MAP = 0, BACK = 1, ROUTE_PLAN = 2, PLACE_GROUPS = 3, TRACKS = 4, SETTINGS = 5, HELP = 6, EXIT = 7 };
constexpr int FAMILIES[6] = {318, 322, 326, 330, 334, 338};
constexpr int PIC_EMPTY_SLOT = 1904;
constexpr int PIC_PANEL = 1468;
constexpr int PIC_TITLE = 1679;

ScreenState& state() { return qdx_scr_State()->mainMenu; }
extern const ScreenTemplate kMainMenu;

int16_t qdx_scr_MainMenuLayout()
{
    const MainMenuGeometry& g = qdx_lay_Store()->mainMenu;
    const int16_t x[6] = {g.routePlanButtonX, g.placeGroupsButtonX, g.tracksButtonX,
                          g.settingsButtonX,  g.helpButtonX,        g.exitButtonX};
    const int16_t y[6] = {g.routePlanButtonY, g.placeGroupsButtonY, g.tracksButtonY,
                          g.settingsButtonY,  g.helpButtonY,        g.exitButtonY};
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    for (int k = 0; k < 6; ++k) qdx_scr_PlaceFamily(ROUTE_PLAN + k, x[k], y[k], FAMILIES[k]);
    // A device that may not be left shows an empty slot where the exit item would be.
    if (qdx_hmi_DeviceConfig()->exitButtonSwitch == 0) qdx_scr_PlaceStill(EXIT, x[5], y[5], PIC_EMPTY_SLOT);
    return 8;
}

int32_t askToLeave()
{
    MessageTextTable* texts = qdx_hmi_MessageTexts();
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    d->returnScreen = QDX_SCREEN_QUIT;
    d->icon = 1;
    d->buttonStyle = 1;
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->boxTitle[0]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->boxTitle[4]));
    return qdx_scr_MessageBoxShow(SCREEN_MAIN_MENU, 2);
}

int32_t qdx_scr_MainMenuAction(int16_t index)
{
    switch (index) {
    case MAP:
        state().focus = 0;
        return qdx_hmi_GoToMainMap();
    case BACK:
        state().focus = 0;
        return qdx_hmi_SwitchScreen(SCREEN_MAIN_MENU, state().callerId);
    case ROUTE_PLAN: return qdx_hmi_OpenScreen(SCREEN_MAIN_MENU, 770400, 0);
    case PLACE_GROUPS: return qdx_hmi_OpenScreen(SCREEN_MAIN_MENU, 680500, 0);
    case TRACKS: return qdx_hmi_OpenScreen(SCREEN_MAIN_MENU, 770602, 0);
    case SETTINGS: return qdx_hmi_OpenScreen(SCREEN_MAIN_MENU, 770700, 0);
    case HELP:
        qdx_scr_HelpMenuOpen(SCREEN_MAIN_MENU, 0);
        return SCREEN_HELP_MENU;
    case EXIT: return askToLeave();
    default: return SCREEN_MAIN_MENU;
    }
}

const uint16_t* hint(int focus)
{
    if (focus < ROUTE_PLAN || focus > EXIT) return nullptr;
    if (focus == EXIT && qdx_hmi_DeviceConfig()->exitButtonSwitch == 0) return nullptr;
    return qdx_hmi_TextW(&qdx_hmi_MessageTexts()->mainMenuHint[focus - ROUTE_PLAN]);
}

const ScreenTemplate kMainMenu = {
    .id = SCREEN_MAIN_MENU,
    .state = &qdx_scr_State()->mainMenu,
    .layout = qdx_scr_MainMenuLayout,
    .action = qdx_scr_MainMenuAction,
    .initialFocus = BACK,
    .defaultOkIndex = ROUTE_PLAN,
    .backIndex = BACK,
    .okNeedsEnabled = false,
    .commonKeys = COMMON_KEYS_NO_MENU,
    .background = true,
    .panelPicture = PIC_PANEL,
    .titlePicture = PIC_TITLE,
    .bottomBar = BOTTOM_BAR_EVERY_REDRAW,
    .updateButtons = nullptr,
    .hintText = hint,
    .drawContent = nullptr,
};

int32_t qdx_scr_MainMenuEnter() { return qdx_scr_TemplateEnter(&kMainMenu); }
int32_t qdx_scr_MainMenuRelayout(int32_t previousId)
{
    qdx_scr_TemplateRelayout(&kMainMenu, previousId);
    if (state().callerId == 0) state().callerId = SCREEN_MAIN_MAP;
    return 0;
}
int32_t qdx_scr_MainMenuInput(const InputEvent* event) { return qdx_scr_TemplateInput(&kMainMenu, event); }
int32_t qdx_scr_MainMenuDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kMainMenu); }
int32_t openRow(int32_t callerId, intptr_t argument) { return qdx_scr_MainMenuOpen(callerId, argument); }

}  // namespace

int32_t qdx_scr_MainMenuOpen(int32_t callerId, intptr_t argument)
{
    return qdx_scr_TemplateOpen(&kMainMenu, callerId, argument);
}

const ScreenEntry qdx_scr_MainMenuScreen = {
    .id = SCREEN_MAIN_MENU,
    .draw = qdx_scr_MainMenuDraw,
    .input = qdx_scr_MainMenuInput,
    .enter = qdx_scr_MainMenuEnter,
    .open = openRow,
    .relayout = qdx_scr_MainMenuRelayout,
};
