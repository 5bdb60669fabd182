// The confirm box (screen 800001): one or two buttons over the opener; either answer runs
// the opener's callbacks for it and goes back to the opener (to the request's return screen
// when the opener is not a screen). The back key always answers Cancel, also with one
// button.
#include "core/widgets/hmi_focus.h"
#include "screens/scr.h"
#include "screens/settings/scr_dialog.h"

namespace {

int32_t qdx_scr_ConfirmBoxAnswer(int16_t index);

const DialogBox kBox = {SCREEN_CONFIRM_BOX, DIALOG_CONFIRM, &qdx_scr_State()->confirmBox, qdx_scr_ConfirmBoxAnswer};

int32_t qdx_scr_ConfirmBoxAnswer(int16_t index)
{
    const DialogRequest& d = qdx_scr_State()->dialog;
    qdx_scr_DialogShowChoice(&kBox, index);
    if (index == DIALOG_OK) {
        qdx_hmi_ShowBusy();
        if (d.onOk) d.onOk(d.okArg);
        if (d.onDone) d.onDone();
    } else if (index == DIALOG_CANCEL) {
        if (d.onCancel) d.onCancel();
        if (d.onDone) d.onDone();
    } else {
        return SCREEN_CONFIRM_BOX;
    }
    int32_t opener = kBox.state->screen.callerId;
    return qdx_hmi_SwitchScreen(SCREEN_CONFIRM_BOX, opener != 0 ? opener : d.returnScreen);
}

int32_t enter() { return qdx_scr_DialogOpen(&kBox, kBox.state->screen.callerId, kBox.state->mode); }
int32_t qdx_scr_ConfirmBoxOpen(int32_t opener, intptr_t buttons)
{
    return qdx_scr_DialogOpen(&kBox, opener, buttons == 1 ? 1 : 3);
}
int32_t relayout(int32_t) { return qdx_scr_DialogRelayout(&kBox); }
int32_t input(const InputEvent* event) { return qdx_scr_DialogInput(&kBox, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_DialogDraw(&kBox); }

}  // namespace

int32_t qdx_scr_ConfirmBoxShow(int32_t openerId, int32_t buttons)
{
    return qdx_scr_DialogOpen(&kBox, openerId, buttons == 1 ? 1 : 3);
}

const ScreenEntry qdx_scr_ConfirmBoxScreen = {
    .id = SCREEN_CONFIRM_BOX,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = qdx_scr_ConfirmBoxOpen,
    .relayout = relayout,
};
