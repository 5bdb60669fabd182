// The start-up notice (screen 870000): the first screen, a full-screen notice picture with
// Accept and Decline at the bottom right. Accept enters the program (the main map, or a
// destination another program handed over while the notice was up); Decline ends it
// without writing the settings, shows a message instead, or is not offered at all, by the
// device's decline mode.
//
// The notice starts with Accept focused: OK enters the program, the back key declines.
// With the decline mode 0 there is no Decline: an OK without focus then focuses Accept, and
// the Decline action does nothing, so no key can end the program through a button that is
// not there.
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_resources.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/files/hmi_params.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "gfx/gfx.h"
#include "screens/scr.h"
#include "layouts/lay.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { ACCEPT = 0, DECLINE = 1 };
enum { DECLINE_NONE = 0, DECLINE_QUITS = 1, DECLINE_TELLS = 2 };

ScreenState& state() { return qdx_scr_State()->startupNotice; }
const DeviceConfig* config() { return qdx_hmi_DeviceConfig(); }

int16_t qdx_scr_StartupNoticeLayout()
{
    const StartupNoticeGeometry& g = qdx_lay_Store()->startupNotice;
    qdx_hmi_ClearButtonStore();
    if (config()->noticeDeclineMode == DECLINE_NONE) {
        // Accept alone, where Decline would stand; Decline neither drawn nor hit.
        qdx_scr_PlaceFamily3(ACCEPT, g.declineButtonX, g.declineButtonY, 1315);
        qdx_scr_PlaceArea(DECLINE, g.declineButtonX, g.declineButtonY, g.declineButtonX, g.declineButtonY, true)
            ->enabled = 0;
    } else {
        qdx_scr_PlaceFamily3(ACCEPT, g.acceptButtonX, g.acceptButtonY, 1315);
        qdx_scr_PlaceFamily3(DECLINE, g.declineButtonX, g.declineButtonY, 1319);
    }
    return 2;
}

int32_t accept()
{
    // From here on the run's settings are kept; the files as they were are not needed.
    qdx_hmi_ForgetParamFilesBefore(&qdx_hmi_System()->filesBefore);
    if (config()->busyIndicatorSetting % 10 == 1) qdx_hmi_ShowBusy();
    qdx_scr_MainMapOpen(SCREEN_STARTUP_NOTICE, 0);
    if (config()->externalDestSwitch != 1) return SCREEN_MAIN_MAP;
    qdx_hmi_SetCurrentScreenId(SCREEN_MAIN_MAP);
    // A destination remembered while the notice was up runs now, else the destination file.
    return qdx_hmi_OnStartupAccepted();
}

int32_t decline()
{
    switch (config()->noticeDeclineMode) {
    case DECLINE_NONE: return SCREEN_STARTUP_NOTICE;
    case DECLINE_TELLS: return qdx_hmi_ShowMessage(qdx_hmi_TextW(&qdx_hmi_MessageTexts()->startupNotice[0]));
    default:
        qdx_hmi_System()->saveParamsAtExit = false;
        return QDX_SCREEN_QUIT;
    }
}

int32_t qdx_scr_StartupNoticeAction(int16_t index)
{
    if (index == ACCEPT) return accept();
    if (index == DECLINE) return decline();
    return SCREEN_STARTUP_NOTICE;
}

void drawNotice()
{
    if (!qdx_hmi_ScreenDraw()->fullRedrawPending) return;
    auto* rs = static_cast<ResourceState*>(qdx_hmi_Widgets()->resources);
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* params = qdx_hmi_GetParamRecord();
    if (!rs || !ctx) return;
    qdx_hmi_ShowStartupImage(rs, 1, ctx->screenHeight >= ctx->screenWidth, params ? params->skin : 1, qdx_scr_Surface());
}

const ScreenTemplate kNotice = {
    .id = SCREEN_STARTUP_NOTICE,
    .state = &qdx_scr_State()->startupNotice,
    .layout = qdx_scr_StartupNoticeLayout,
    .action = qdx_scr_StartupNoticeAction,
    .initialFocus = -1,
    .defaultOkIndex = DECLINE,
    .backIndex = DECLINE,
    .okNeedsEnabled = false,
    .commonKeys = 0,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t qdx_scr_StartupNoticeOnKey(const InputEvent* event)
{
    ScreenState& s = state();
    bool noDecline = config()->noticeDeclineMode == DECLINE_NONE;
    if (event->keyCode == KEYOP_BACK && noDecline) return SCREEN_STARTUP_NOTICE;
    if (event->keyCode == KEYOP_OK && s.focus < 0 && noDecline) {
        s.focus = ACCEPT;
        qdx_hmi_MarkButtonFocused(ACCEPT, &s.buttons);
        return SCREEN_STARTUP_NOTICE;
    }
    return qdx_scr_TemplateOnKey(&kNotice, event);
}

int32_t qdx_scr_StartupNoticeInput(const InputEvent* event)
{
    int32_t next = event && event->kind == QDX_INPUT_KEY ? qdx_scr_StartupNoticeOnKey(event)
                                                         : qdx_scr_TemplateInput(&kNotice, event);
    // Once the notice is left, destinations from other programs run at once.
    if (config()->externalDestSwitch == 1 && next != SCREEN_STARTUP_NOTICE) qdx_hmi_System()->startupAccepted = true;
    return next;
}

int32_t qdx_scr_StartupNoticeDraw(const ScreenEntry*)
{
    ScreenState& s = state();
    if (s.focus != -1) qdx_hmi_ApplyFocusState(&s.buttons, s.focus);
    qdx_hmi_DrawScreenBackground();
    drawNotice();
    if (qdx_hmi_ScreenDraw()->fullRedrawPending) qdx_hmi_DrawBottomBar();
    qdx_hmi_DrawButtons(&s.buttons);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

int32_t qdx_scr_StartupNoticeRelayout(int32_t) { return qdx_scr_StartupNoticeEnter(); }
int32_t qdx_scr_StartupNoticeOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    return qdx_scr_StartupNoticeEnter();
}

}  // namespace

// Layout only: the focus is set once, at program start (on Accept), and kept over a relayout.
int32_t qdx_scr_StartupNoticeEnter()
{
    qdx_scr_TemplateLayout(&kNotice);
    return 0;
}

const ScreenEntry qdx_scr_StartupNoticeScreen = {
    .id = SCREEN_STARTUP_NOTICE,
    .draw = qdx_scr_StartupNoticeDraw,
    .input = qdx_scr_StartupNoticeInput,
    .enter = qdx_scr_StartupNoticeEnter,
    .open = qdx_scr_StartupNoticeOpen,
    .relayout = qdx_scr_StartupNoticeRelayout,
};
