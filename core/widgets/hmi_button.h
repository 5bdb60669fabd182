// The button store: the 200 `ScreenButton` records every screen lays its controls into,
// their four states, pen hit testing and drawing with incremental redraw.
//
// The state rules keep at most one button pressed or focused: marking one clears the marks
// of all other enabled buttons. A disabled button (state 3) stays disabled until its screen
// sets it up again, so no pen or key path can bring it back by accident.
#pragma once

#include "core/widgets/hmi_widgets.h"

constexpr int MAIN_MAP_SCREEN_ID = 650100;

// The shared store and a set that covers its first count records.
ScreenButton* qdx_hmi_ButtonStore();
ButtonSet qdx_hmi_MakeButtonSet(int16_t count);

void qdx_hmi_ClearButtonStore();
void qdx_hmi_InitButton(ScreenButton* b, PictureRef normal, PictureRef focused, PictureRef pressed,
                        PictureRef disabled);
void qdx_hmi_SetButtonPictures(ScreenButton* b, PictureRef normal, PictureRef focused,
                               PictureRef pressed, PictureRef disabled);
void qdx_hmi_SetButtonState(ButtonSet* set, int index, int state);
void qdx_hmi_MarkButtonPressed(int index, ButtonSet* set, int redraw);
void qdx_hmi_MarkButtonPressedRedraw(int index, ButtonSet* set);
void qdx_hmi_MarkButtonPressedQuiet(int index, ButtonSet* set);
void qdx_hmi_MarkButtonFocused(int index, ButtonSet* set);
// Returns the set's count.
int qdx_hmi_ClearButtonMarks(ButtonSet* set);
void qdx_hmi_ApplyFocusState(ButtonSet* set, int focus);
void qdx_hmi_SetRadioMark(int index, int on, int style);
void qdx_hmi_SetCheckMark(int index, int on, int style);

// Index of the first button strictly around (x, y), or -1.
int16_t qdx_hmi_HitTestButtonsAt(const ButtonSet* set, uint16_t x, uint16_t y);
int16_t qdx_hmi_HitTestButtons(const ButtonSet* set, const InputEvent* event);

// The picture a button shows in its state (falling back to the normal one), 0 for none.
PictureRef qdx_hmi_ButtonPicture(const ScreenButton* b);
void qdx_hmi_DrawButtons(const ButtonSet* set);

// Opens the main map with caller 650100 and returns its id.
int qdx_hmi_GoToMainMap();
