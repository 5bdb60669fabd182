// The shape every screen of the program follows, written once: the screen lays its
// buttons into the shared store, enter and open set its focus and caller, relayout lays out
// again and keeps everything else, the key handler moves the focus and acts on OK, the pen
// acts on release over the button it went down on, and the draw handler paints in one fixed
// order. A screen describes itself in a `ScreenTemplate` (its layout and action operations,
// its focus rules, which keys it hands to the keys every screen shares, what it draws) and
// its row's handlers are one-line calls into the functions below.
//
// Navigation follows three rules that keep every screen's caller chain intact: forward, a
// screen calls the target's open handler with its own id and returns the target's id; back,
// it returns qdx_hmi_SwitchScreen(own id, caller id), which runs the caller's relayout; to
// the map, qdx_hmi_GoToMainMap or qdx_hmi_ReturnToMap. The dispatcher itself only makes the
// returned id current, so a screen is never entered twice.
#pragma once

#include <cstdint>

#include "core/hmi.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_widgets.h"

// Key operations the screens react to (indexes of the key table).
enum : int {
    KEYOP_OK = 0,
    KEYOP_BACK = 1,
    KEYOP_MENU = 6,
};

// Bits of the key operations a screen hands to qdx_hmi_CommonKeyHandler.
constexpr uint64_t keyOpBit(int op) { return op >= 0 && op < 64 ? (uint64_t)1 << op : 0; }
// The set most menu and help screens forward: menu, search, view mode, settings, volume, map.
constexpr uint64_t COMMON_KEYS_MENU = keyOpBit(6) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) |
                                      keyOpBit(13) | keyOpBit(20);
// The same without the menu key (the main menu itself).
constexpr uint64_t COMMON_KEYS_NO_MENU = COMMON_KEYS_MENU & ~keyOpBit(6);

// A screen's own small state: its buttons (the first `count` of the shared store), the
// focus, the button the pen went down on, and who opened it with what.
struct ScreenState {
    ButtonSet buttons;
    int8_t focus;      // -1 none
    int16_t penDown;   // -1 none
    int32_t callerId;  // 0 none stored
    intptr_t argument;
};

// What the bottom bar does on this screen.
enum ScreenBottomBar : uint8_t {
    BOTTOM_BAR_NONE = 0,
    BOTTOM_BAR_ON_FULL_REDRAW = 1,
    BOTTOM_BAR_EVERY_REDRAW = 2,  // screens with a hint line: the bar wipes the old hint
};

struct ScreenTemplate {
    int32_t id;
    ScreenState* state;
    // Clears the store and lays out the buttons; returns their count (the template stores it).
    int16_t (*layout)();
    // The next screen id for a chosen button; the own id stays.
    int32_t (*action)(int16_t index);
    int8_t initialFocus;
    int8_t defaultOkIndex;  // OK without a focus focuses this button and does nothing else
    int8_t backIndex;       // the back key runs this action; -1: the back key does nothing
    bool okNeedsEnabled;    // OK acts only on an enabled, not disabled button
    uint64_t commonKeys;    // key operations handed to qdx_hmi_CommonKeyHandler
    // Drawing, in the template's order; each part may be absent (0 or null).
    bool background;
    int32_t panelPicture;  // drawn below the title on a full redraw (menu screens)
    int32_t titlePicture;
    ScreenBottomBar bottomBar;
    void (*updateButtons)();                 // button states from the screen's data
    const uint16_t* (*hintText)(int focus);  // the hint line of the focused button
    void (*drawContent)();                   // texts and the like, after the buttons
};

// The handlers of a row, for a screen described by t.
int32_t qdx_scr_TemplateEnter(const ScreenTemplate* t);
int32_t qdx_scr_TemplateOpen(const ScreenTemplate* t, int32_t callerId, intptr_t argument);
int32_t qdx_scr_TemplateRelayout(const ScreenTemplate* t, int32_t previousId);
int32_t qdx_scr_TemplateOnKey(const ScreenTemplate* t, const InputEvent* event);
int32_t qdx_scr_TemplateInput(const ScreenTemplate* t, const InputEvent* event);
// For a screen whose disabled buttons take no tap: true when this is the pen's release after
// a press on a disabled button, which is then forgotten; the caller stays on its screen.
bool qdx_scr_IsTapOnDisabledButton(ScreenState* s, const InputEvent* event);
// The first button of the set that is enabled, not greyed and placed on the screen, or -1.
int32_t qdx_scr_FirstEnabledButton(const ButtonSet& set);
int32_t qdx_scr_TemplateDraw(const ScreenTemplate* t);
// Lays the screen out and keeps the count in its button set.
void qdx_scr_TemplateLayout(const ScreenTemplate* t);
// Back to the screen that opened this one.
int32_t qdx_scr_TemplateBack(const ScreenTemplate* t);

// ---- laying out buttons

// A skin picture as a button picture reference (0 outside the table).
PictureRef qdx_scr_Picture(int32_t index);
int16_t qdx_scr_PictureWidth(int32_t index);
int16_t qdx_scr_PictureHeight(int32_t index);
// Button `index` of the store at (x, y) with picture family `family` (normal, pressed,
// focused, disabled at family, +1, +2, +3), sized by its normal picture, enabled, state 0.
ScreenButton* qdx_scr_PlaceFamily(int index, int x, int y, int32_t family);
// The same for a family of three pictures: the disabled picture is the normal one.
ScreenButton* qdx_scr_PlaceFamily3(int index, int x, int y, int32_t family);
// One picture in all four states, sized by it, enabled and disabled (state 3): a frame, an
// icon or a mark that takes no input.
ScreenButton* qdx_scr_PlaceStill(int index, int x, int y, int32_t picture);
// A rectangle without pictures (inclusive corners): enabled, state 0 unless disabled.
ScreenButton* qdx_scr_PlaceArea(int index, int left, int top, int right, int bottom, bool enabled);
// An empty slot: the empty picture in every state, disabled.
ScreenButton* qdx_scr_PlaceEmptySlot(int index, int x, int y, int32_t emptyPicture);

// The drawing surface of the screens.
int qdx_scr_Surface();
// A skin picture at (x, y) in its own size, the key colour left out; nothing without one.
void qdx_scr_DrawPicture(int32_t index, int x, int y, int surface);
