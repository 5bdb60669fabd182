// What the three message boxes share (scr_dialog.cpp): the six slots of a box, the one- and
// two-button forms, the keys, the pen and the drawing over the screen that opened the box.
// Each box's file holds its row and its own answers.
#pragma once

#include "screens/scr_state.h"

enum DialogKind { DIALOG_MESSAGE, DIALOG_CONFIRM, DIALOG_ACTION_CONFIRM };

enum : int16_t {
    DIALOG_TITLE = 0,
    DIALOG_TEXT = 1,
    DIALOG_FRAME = 2,
    DIALOG_OK = 3,
    DIALOG_CANCEL = 4,
    DIALOG_ICON = 5,
};

struct DialogBox {
    int32_t id;
    DialogKind kind;
    DialogBoxState* state;
    int32_t (*answer)(int16_t index);
};

bool qdx_scr_DialogTwoButtons(const DialogBox* box);
// Lays the box out for its mode; the focus is set only when setFocus (enter) or when the
// box has one button.
void qdx_scr_DialogLayout(const DialogBox* box, bool setFocus);
int32_t qdx_scr_DialogOpen(const DialogBox* box, int32_t openerId, int32_t mode);
int32_t qdx_scr_DialogRelayout(const DialogBox* box);
int32_t qdx_scr_DialogInput(const DialogBox* box, const InputEvent* event);
int32_t qdx_scr_DialogDraw(const DialogBox* box);
// The first step of every answer: the chosen button shows held down and the box is drawn.
void qdx_scr_DialogShowChoice(const DialogBox* box, int16_t index);
