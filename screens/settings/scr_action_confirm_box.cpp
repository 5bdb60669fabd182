// The action confirm box (screen 800011): always two buttons, opened by the place editor
// when a place of the same name lies near the new one. Both answers go back to the screen
// that opened the place editor; only OK runs a callback (the opener's onOk).
#include "core/widgets/hmi_focus.h"
#include "screens/scr.h"
#include "screens/settings/scr_dialog.h"

namespace {

int32_t qdx_scr_ActionConfirmBoxAnswer(int16_t index);

const DialogBox kBox = {SCREEN_ACTION_CONFIRM_BOX, DIALOG_ACTION_CONFIRM, &qdx_scr_State()->actionConfirmBox,
                        qdx_scr_ActionConfirmBoxAnswer};

// Either answer leaves the place editor that asked for the screen that opened it.
int32_t placeEditorCaller()
{
    int32_t opener = kBox.state->screen.callerId;
    return opener == SCREEN_PLACE_EDIT ? qdx_scr_State()->places.placeEdit.screen.callerId : opener;
}

int32_t qdx_scr_ActionConfirmBoxAnswer(int16_t index)
{
    const DialogRequest& d = qdx_scr_State()->dialog;
    qdx_scr_DialogShowChoice(&kBox, index);
    if (index == DIALOG_OK) {
        qdx_hmi_ShowBusy();
        if (d.onOk) d.onOk(d.okArg);
        return qdx_hmi_SwitchScreen(SCREEN_ACTION_CONFIRM_BOX, placeEditorCaller());
    }
    if (index == DIALOG_CANCEL) return qdx_hmi_SwitchScreen(SCREEN_ACTION_CONFIRM_BOX, placeEditorCaller());
    return SCREEN_ACTION_CONFIRM_BOX;
}

int32_t enter() { return qdx_scr_DialogOpen(&kBox, kBox.state->screen.callerId, kBox.state->mode); }
int32_t qdx_scr_ActionConfirmBoxOpen(int32_t opener, intptr_t code)
{
    return qdx_scr_DialogOpen(&kBox, opener, (int32_t)code);
}
int32_t relayout(int32_t) { return qdx_scr_DialogRelayout(&kBox); }
int32_t input(const InputEvent* event) { return qdx_scr_DialogInput(&kBox, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_DialogDraw(&kBox); }

}  // namespace

int32_t qdx_scr_ActionConfirmBoxShow(int32_t openerId, int32_t followUp)
{
    return qdx_scr_DialogOpen(&kBox, openerId, followUp);
}

const ScreenEntry qdx_scr_ActionConfirmBoxScreen = {
    .id = SCREEN_ACTION_CONFIRM_BOX,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = qdx_scr_ActionConfirmBoxOpen,
    .relayout = relayout,
};
