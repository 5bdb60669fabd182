// The screen template's handlers (see scr_template.h): one implementation of focus, keys,
// pen and draw order for every screen, and the helpers that lay buttons out from skin
// pictures.
//
// The button states keep one rule: at most one button is held down (state 1) or focused
// (state 2), and a disabled button (state 3) is never marked by a key or the pen. The focus
// index is the screen's own; the states in the store only show it.
#include "screens/scr_template.h"

#include "core/hmi_resources.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"

namespace {

// An index of -1, which stands for no focus or no press, falls outside here, so callers need no
// separate test for it.
bool inSet(const ScreenState* s, int index) { return index >= 0 && index < s->buttons.count; }

ScreenButton* button(ScreenState* s, int index) { return inSet(s, index) ? &s->buttons.buttons[index] : nullptr; }

// Both fields are tested because a still picture keeps enabled at 1 and is greyed only through its
// state.
bool usable(ScreenState* s, int index)
{
    const ScreenButton* b = button(s, index);
    return b && b->enabled && b->state != BUTTON_DISABLED;
}

void redrawCurrent() { qdx_hmi_RedrawCurrentScreen(); }

bool fullRedrawPending() { return qdx_hmi_ScreenDraw()->fullRedrawPending; }

// Wipes the slot before filling it, so nothing of an earlier screen's button stays behind. The
// corners are inclusive: x 10 with width 100 gives x2 109. A width of 0, from a picture outside
// the table, gives x2 = x - 1, which qdx_scr_FirstEnabledButton passes over. Returns null when the
// index lies outside the store.
ScreenButton* place(int index, int x, int y, int w, int h)
{
    if (index < 0 || index >= MAX_SCREEN_BUTTONS) return nullptr;
    ScreenButton* b = &qdx_hmi_ButtonStore()[index];
    *b = ScreenButton{};
    b->x1 = (int16_t)x;
    b->y1 = (int16_t)y;
    b->x2 = (int16_t)(x + w - 1);
    b->y2 = (int16_t)(y + h - 1);
    b->enabled = 1;
    b->state = BUTTON_NORMAL;
    // Skin pictures are decoded in memory when the layout loads.
    b->inMemory = 1;
    return b;
}

}  // namespace

// Changes only the button set. Focus, pen and caller are left to the functions that call this, and
// a screen without a layout operation gets an empty set.
void qdx_scr_TemplateLayout(const ScreenTemplate* t)
{
    int16_t count = t->layout ? t->layout() : 0;
    t->state->buttons = qdx_hmi_MakeButtonSet(count);
}

// Leaves the caller and argument as they are, so a screen entered again this way still knows where
// back leads.
int32_t qdx_scr_TemplateEnter(const ScreenTemplate* t)
{
    qdx_scr_TemplateLayout(t);
    t->state->focus = t->initialFocus;
    t->state->penDown = -1;
    return 0;
}

int32_t qdx_scr_TemplateOpen(const ScreenTemplate* t, int32_t callerId, intptr_t argument)
{
    // Stored before entering, so that the layout operation can already read them.
    t->state->callerId = callerId;
    t->state->argument = argument;
    return qdx_scr_TemplateEnter(t);
}

// The focus is kept even when the new layout has fewer buttons, so it may point past the set; the
// OK key tests for that before acting.
int32_t qdx_scr_TemplateRelayout(const ScreenTemplate* t, int32_t previousId)
{
    (void)previousId;
    qdx_scr_TemplateLayout(t);
    return 0;
}

int32_t qdx_scr_TemplateBack(const ScreenTemplate* t) { return qdx_hmi_SwitchScreen(t->id, t->state->callerId); }

int32_t qdx_scr_TemplateOnKey(const ScreenTemplate* t, const InputEvent* event)
{
    ScreenState* s = t->state;
    if (!event || event->kind != QDX_INPUT_KEY) return t->id;
    int op = event->keyCode;
    switch (op) {
    case KEYOP_OK: {
        if (s->focus < 0) {
            // The first OK only shows where the next one acts.
            s->focus = t->defaultOkIndex;
            qdx_hmi_MarkButtonFocused(s->focus, &s->buttons);
            return t->id;
        }
        // A focus left over from a longer layout is stopped here. Without okNeedsEnabled the
        // action also runs for a disabled button, and has to cope with that itself.
        if (!inSet(s, s->focus) || (t->okNeedsEnabled && !usable(s, s->focus))) return t->id;
        // Drawn held down at once, so the press shows while the action runs.
        qdx_hmi_MarkButtonPressedRedraw(s->focus, &s->buttons);
        int32_t next = t->action ? t->action(s->focus) : t->id;
        // Marked only when the screen stays. An action that opened another screen has laid that
        // screen's buttons into the same store, and a mark made now would land on one of them.
        if (next == t->id) qdx_hmi_MarkButtonFocused(s->focus, &s->buttons);
        return next;
    }
    case KEYOP_BACK:
        // Runs the action directly: the focus does not move, no button is drawn pressed, and it
        // makes no difference whether the back button is enabled.
        return t->backIndex >= 0 && t->action ? t->action(t->backIndex) : t->id;
    case KEYOP_UP:
    case KEYOP_DOWN:
    case KEYOP_LEFT:
    case KEYOP_RIGHT:
    case 15:
    case 16:
    case 17:
    case 18: {
        int next = qdx_hmi_MoveFocus(s->focus, qdx_hmi_KeyToDirection(op), &s->buttons);
        // With nowhere to go the answer is -1, and the old focus stays.
        if (next != -1) s->focus = (int8_t)next;
        qdx_hmi_SetButtonState(&s->buttons, s->focus, BUTTON_FOCUSED);
        return t->id;
    }
    default:
        // Operations with a case above never get here, so their bits in commonKeys have no effect.
        // An operation outside 0 to 63 has no bit and is ignored.
        if (t->commonKeys & keyOpBit(op)) return qdx_hmi_CommonKeyHandler(t->id, 0, op, redrawCurrent);
        return t->id;
    }
}

// The test on x2 leaves out slots without a real width, such as those whose picture is missing.
int32_t qdx_scr_FirstEnabledButton(const ButtonSet& set)
{
    for (int16_t i = 0; i < set.count; ++i) {
        const ScreenButton& b = set.buttons[i];
        if (b.enabled && b.state != BUTTON_DISABLED && b.x2 > b.x1) return i;
    }
    return -1;
}

// Has to be asked before qdx_scr_TemplateInput sees the same release, which would overwrite
// penDown and could run the action. Once penDown is -1, the template ignores the release too. Only
// the button pressed counts, not where the pen came up.
bool qdx_scr_IsTapOnDisabledButton(ScreenState* s, const InputEvent* event)
{
    if (!event || event->kind != QDX_INPUT_PEN_UP || s->penDown < 0 || s->penDown >= s->buttons.count) return false;
    const ScreenButton& b = s->buttons.buttons[s->penDown];
    if (b.enabled && b.state != BUTTON_DISABLED) return false;
    s->penDown = -1;
    return true;
}

int32_t qdx_scr_TemplateInput(const ScreenTemplate* t, const InputEvent* event)
{
    ScreenState* s = t->state;
    if (!event) return t->id;
    switch (event->kind) {
    case QDX_INPUT_KEY: return qdx_scr_TemplateOnKey(t, event);
    case QDX_INPUT_PEN_DOWN: {
        int16_t hit = qdx_hmi_HitTestButtons(&s->buttons, event);
        s->penDown = hit;
        // A press beside all buttons leaves the focus where it was, and the -1 in penDown makes
        // the coming release do nothing.
        if (hit != -1) {
            s->focus = (int8_t)hit;
            qdx_hmi_MarkButtonPressedQuiet(hit, &s->buttons);
        }
        return t->id;
    }
    case QDX_INPUT_PEN_UP: {
        if (s->penDown == -1) return t->id;
        int16_t hit = qdx_hmi_HitTestButtons(&s->buttons, event);
        s->penDown = hit;
        // The press put the focus on its button, so comparing with the focus tells whether the pen
        // came up on the same one. Down on 2 and up on 5 gives hit 5 against focus 2, and no
        // action runs.
        if (hit != -1 && hit == s->focus) {
            int32_t next = t->action ? t->action(hit) : t->id;
            if (next == t->id) qdx_hmi_MarkButtonFocused(s->focus, &s->buttons);
            return next;
        }
        // Released elsewhere: nothing happens, the touched button keeps the focus.
        qdx_hmi_MarkButtonFocused(s->focus, &s->buttons);
        return t->id;
    }
    default: return t->id;
    }
}

int32_t qdx_scr_TemplateDraw(const ScreenTemplate* t)
{
    ScreenState* s = t->state;
    int surface = qdx_scr_Surface();
    // Read once before any drawing, so that panel, title and bottom bar all follow the same answer
    // within one pass.
    bool full = fullRedrawPending();
    if (t->background) qdx_hmi_DrawScreenBackground();
    if (full && t->panelPicture) {
        int16_t y = qdx_lay_Store()->common.titleBarHeight;
        qdx_scr_DrawPicture(t->panelPicture, 0, y, surface);
    }
    // Applied before updateButtons, so states that the screen sets from its own data have the last
    // word over the focus mark.
    if (s->focus != -1) qdx_hmi_ApplyFocusState(&s->buttons, s->focus);
    if (full && t->titlePicture) qdx_hmi_DrawTitlePicture(t->titlePicture, surface);
    if (t->bottomBar == BOTTOM_BAR_EVERY_REDRAW || (t->bottomBar == BOTTOM_BAR_ON_FULL_REDRAW && full))
        qdx_hmi_DrawBottomBar();
    if (t->updateButtons) t->updateButtons();
    qdx_hmi_DrawButtons(&s->buttons);
    if (t->drawContent) t->drawContent();
    if (t->hintText) qdx_hmi_DrawBottomTextLine(t->hintText(s->focus));
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

// The reference is the address of the table entry itself, not a copy. Index 0 counts as no
// picture.
PictureRef qdx_scr_Picture(int32_t index)
{
    if (index <= 0 || index >= SKIN_PICTURE_COUNT) return 0;
    return reinterpret_cast<PictureRef>(&qdx_lay_Sources()->pictures[index]);
}

int16_t qdx_scr_PictureWidth(int32_t index)
{
    return index > 0 && index < SKIN_PICTURE_COUNT ? qdx_lay_Sources()->pictures[index].width : 0;
}

int16_t qdx_scr_PictureHeight(int32_t index)
{
    return index > 0 && index < SKIN_PICTURE_COUNT ? qdx_lay_Sources()->pictures[index].height : 0;
}

// The pictures are handed over with focused before pressed, hence the swapped offsets: family 40
// passes 40, 42, 41, 43. The button's size comes from picture 40 alone, so the others should match
// it.
ScreenButton* qdx_scr_PlaceFamily(int index, int x, int y, int32_t family)
{
    ScreenButton* b = place(index, x, y, qdx_scr_PictureWidth(family), qdx_scr_PictureHeight(family));
    if (b)
        qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(family), qdx_scr_Picture(family + 2), qdx_scr_Picture(family + 1),
                                  qdx_scr_Picture(family + 3));
    return b;
}

// Family 40 passes 40, 42, 41 and 40 again; entry 43 is not part of a family of three and is never
// read.
ScreenButton* qdx_scr_PlaceFamily3(int index, int x, int y, int32_t family)
{
    ScreenButton* b = place(index, x, y, qdx_scr_PictureWidth(family), qdx_scr_PictureHeight(family));
    if (b)
        qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(family), qdx_scr_Picture(family + 2), qdx_scr_Picture(family + 1),
                                  qdx_scr_Picture(family));
    return b;
}

ScreenButton* qdx_scr_PlaceStill(int index, int x, int y, int32_t picture)
{
    ScreenButton* b = place(index, x, y, qdx_scr_PictureWidth(picture), qdx_scr_PictureHeight(picture));
    if (b) {
        PictureRef p = qdx_scr_Picture(picture);
        qdx_hmi_SetButtonPictures(b, p, p, p, p);
        // Set after placing, which leaves every button in the normal state.
        b->state = BUTTON_DISABLED;
    }
    return b;
}

ScreenButton* qdx_scr_PlaceArea(int index, int left, int top, int right, int bottom, bool enabled)
{
    // The added 1 makes up for the inclusive corners: left 10 and right 109 give width 100, and so
    // x2 109 again.
    ScreenButton* b = place(index, left, top, right - left + 1, bottom - top + 1);
    if (b && !enabled) b->state = BUTTON_DISABLED;
    return b;
}

ScreenButton* qdx_scr_PlaceEmptySlot(int index, int x, int y, int32_t emptyPicture)
{
    return qdx_scr_PlaceStill(index, x, y, emptyPicture);
}

int qdx_scr_Surface() { return qdx_hmi_Widgets()->config.surface; }

void qdx_scr_DrawPicture(int32_t index, int x, int y, int surface)
{
    ResourceState* rs = static_cast<ResourceState*>(qdx_hmi_Widgets()->resources);
    // A screen may therefore pass an index without a picture, or draw before the resources are
    // set, and simply gets nothing.
    if (!rs || index <= 0 || index >= SKIN_PICTURE_COUNT) return;
    const SkinPicture* p = &qdx_lay_Sources()->pictures[index];
    qdx_hmi_DrawResourceImage(rs, x, y, p->width, p->height, p, BUTTON_COLOUR_KEY, surface, false);
}
