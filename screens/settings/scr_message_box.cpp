// The message box (screen 800002): a notice with OK, or a question with OK and Cancel, over
// the screen that opened it. OK runs the opener's callbacks and goes on to the request's
// return screen (-1 ends the program, as the main menu's question to leave does), unless
// the OK callback has already made another screen current; Cancel goes back to the opener.
#include "core/widgets/hmi_focus.h"
#include "screens/scr.h"
#include "screens/settings/scr_dialog.h"

namespace {

int32_t qdx_scr_MessageBoxAnswer(int16_t index);

const DialogBox kBox = {SCREEN_MESSAGE_BOX, DIALOG_MESSAGE, &qdx_scr_State()->messageBox, qdx_scr_MessageBoxAnswer};

int32_t qdx_scr_MessageBoxAnswer(int16_t index)
{
    ScreensState* s = qdx_scr_State();
    const DialogRequest& d = s->dialog;
    qdx_scr_DialogShowChoice(&kBox, index);
    if (index == DIALOG_OK) {
        qdx_hmi_ShowBusy();
        if (d.onOk) d.onOk(d.okArg);
        if (d.onDone) d.onDone();
        if (s->dialogNextScreenSet == 1) {
            s->dialogNextScreenSet = 0;
            return qdx_hmi_GetCurrentScreenId();
        }
        return qdx_hmi_SwitchScreen(SCREEN_MESSAGE_BOX, d.returnScreen);
    }
    if (index == DIALOG_CANCEL && qdx_scr_DialogTwoButtons(&kBox)) {
        if (d.onCancel) d.onCancel();
        if (d.onDone) d.onDone();
        return qdx_hmi_SwitchScreen(SCREEN_MESSAGE_BOX, kBox.state->screen.callerId);
    }
    return SCREEN_MESSAGE_BOX;
}

int32_t enter() { return qdx_scr_DialogOpen(&kBox, kBox.state->screen.callerId, kBox.state->mode); }
int32_t qdx_scr_MessageBoxOpen(int32_t opener, intptr_t buttons)
{
    return qdx_scr_DialogOpen(&kBox, opener, buttons == 1 ? 1 : 3);
}
int32_t relayout(int32_t) { return qdx_scr_DialogRelayout(&kBox); }
int32_t input(const InputEvent* event) { return qdx_scr_DialogInput(&kBox, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_DialogDraw(&kBox); }

}  // namespace

int32_t qdx_scr_MessageBoxShow(int32_t openerId, int32_t buttons)
{
    return qdx_scr_DialogOpen(&kBox, openerId, buttons == 1 ? 1 : 3);
}

const ScreenEntry qdx_scr_MessageBoxScreen = {
    .id = SCREEN_MESSAGE_BOX,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = qdx_scr_MessageBoxOpen,
    .relayout = relayout,
};
