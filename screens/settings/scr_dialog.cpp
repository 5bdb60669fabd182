// The message boxes' shared part. A box paints no background of its own: it is drawn over
// the last picture of the screen that opened it, so on its first draw the opener is still
// on the surface underneath. There is one request record for all three boxes, so one box
// at a time.
#include "screens/settings/scr_dialog.h"

#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "screens/scr.h"
#include "layouts/lay.h"

namespace {

// Picture sets of OK and Cancel by the request's button style.
constexpr int32_t OK_FAMILY[2] = {1737, 1477};
constexpr int32_t CANCEL_FAMILY[2] = {1764, 1481};
constexpr int32_t ACTION_CANCEL_FAMILY = 1731;  // the action box's own Cancel of style 0
constexpr int32_t FRAME_PICTURE = 1763;
constexpr int32_t ICON_PICTURES[3] = {315, 316, 317};

const DialogRequest& request() { return qdx_scr_State()->dialog; }

ScreenTemplate templateOf(const DialogBox* box)
{
    ScreenTemplate t{};
    t.id = box->id;
    t.state = &box->state->screen;
    t.action = box->answer;
    t.initialFocus = DIALOG_CANCEL;
    t.defaultOkIndex = DIALOG_OK;
    t.backIndex = -1;
    t.okNeedsEnabled = true;
    return t;
}

}  // namespace

bool qdx_scr_DialogTwoButtons(const DialogBox* box)
{
    return box->kind == DIALOG_ACTION_CONFIRM || (box->state->mode & 2) != 0;
}

void qdx_scr_DialogLayout(const DialogBox* box, bool setFocus)
{
    const MessageBoxGeometry& g = qdx_lay_Store()->messageBox;
    int style = request().buttonStyle == 1 ? 1 : 0;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceArea(DIALOG_TITLE, g.titleX, g.titleY, g.titleX + g.titleWidth, g.titleY + g.titleHeight, true)
        ->enabled = 0;
    qdx_scr_PlaceArea(DIALOG_TEXT, g.messageX, g.messageY, g.messageX + g.messageWidth, g.messageY + g.messageHeight,
                      true)
        ->enabled = 0;
    qdx_scr_PlaceStill(DIALOG_FRAME, g.boxX, g.boxY, FRAME_PICTURE);
    qdx_scr_PlaceFamily(DIALOG_OK, g.okButtonX, g.okButtonY, OK_FAMILY[style]);
    int32_t cancel = box->kind == DIALOG_ACTION_CONFIRM && style == 0 ? ACTION_CANCEL_FAMILY : CANCEL_FAMILY[style];
    ScreenButton* cancelButton = qdx_scr_PlaceFamily(DIALOG_CANCEL, g.cancelButtonX, g.cancelButtonY, cancel);
    uint16_t icon = request().icon;
    ScreenButton* iconButton = qdx_scr_PlaceStill(DIALOG_ICON, g.iconX, g.iconY, ICON_PICTURES[icon < 2 ? icon : 2]);
    // The action box's icon takes the focus (and does nothing when chosen).
    if (box->kind == DIALOG_ACTION_CONFIRM) iconButton->state = BUTTON_NORMAL;
    ScreenState* s = &box->state->screen;
    s->buttons = qdx_hmi_MakeButtonSet(6);
    if (setFocus) s->focus = DIALOG_CANCEL;
    if (!qdx_scr_DialogTwoButtons(box)) {
        cancelButton->enabled = 0;
        if (box->kind == DIALOG_MESSAGE) cancelButton->picNormal = 0;
        ScreenButton* ok = &s->buttons.buttons[DIALOG_OK];
        int width = ok->x2 - ok->x1;
        ok->x1 = g.singleButtonX;
        ok->x2 = (int16_t)(g.singleButtonX + width);
        s->focus = DIALOG_OK;
    }
}

int32_t qdx_scr_DialogOpen(const DialogBox* box, int32_t openerId, int32_t mode)
{
    box->state->screen.callerId = openerId;
    box->state->mode = mode;
    box->state->screen.penDown = -1;
    qdx_scr_DialogLayout(box, true);
    return box->id;
}

int32_t qdx_scr_DialogRelayout(const DialogBox* box)
{
    // The opener is laid out and drawn again underneath first.
    qdx_hmi_SwitchScreenAndRedraw(box->id, box->state->screen.callerId);
    qdx_scr_DialogLayout(box, false);
    return 0;
}

void qdx_scr_DialogShowChoice(const DialogBox* box, int16_t index)
{
    if (index == -1) return;
    ScreenState* s = &box->state->screen;
    s->focus = (int8_t)index;
    qdx_hmi_MarkButtonPressedRedraw(index, &s->buttons);
}

int32_t qdx_scr_DialogInput(const DialogBox* box, const InputEvent* event)
{
    ScreenTemplate t = templateOf(box);
    if (event && event->kind == QDX_INPUT_KEY && event->keyCode == KEYOP_BACK) {
        bool two = qdx_scr_DialogTwoButtons(box);
        if (box->kind == DIALOG_MESSAGE) {
            // A question the user must answer (style 1) keeps the back key away, except
            // the main menu's question whether to leave.
            if (request().buttonStyle == 1 && box->state->screen.callerId != SCREEN_MAIN_MENU) return box->id;
            return two ? box->answer(DIALOG_CANCEL) : box->id;
        }
        return box->answer(DIALOG_CANCEL);
    }
    return qdx_scr_TemplateInput(&t, event);
}

int32_t qdx_scr_DialogDraw(const DialogBox* box)
{
    const MessageBoxGeometry& g = qdx_lay_Store()->messageBox;
    ScreenState* s = &box->state->screen;
    int surface = qdx_scr_Surface();
    if (box->kind == DIALOG_CONFIRM) {
        qdx_hmi_ScreenDraw()->fullRedrawPending = true;
        const ScreenButton& c = s->buttons.buttons[DIALOG_CANCEL];
        qdx_gfx_DrawRect(c.x1, c.y1, c.x2, c.y2, 1, 0x000000, (int32_t)g.cancelBackdropColour, surface);
    }
    if (s->focus != -1) qdx_hmi_ApplyFocusState(&s->buttons, s->focus);
    qdx_hmi_DrawButtons(&s->buttons);
    const ScreenButton& title = s->buttons.buttons[DIALOG_TITLE];
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, title.x1, title.y1, title.x2, title.y2, request().title,
                           (int32_t)g.titleTextColour, -1, g.titleTextSize, surface);
    const ScreenButton& text = s->buttons.buttons[DIALOG_TEXT];
    qdx_hmi_DrawWrappedText(surface, request().text, g.messageTextSize, (int32_t)g.messageTextColour, -1, 0, text.x1,
                            text.y1, text.x2, text.y2);
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}
