// The quick start (screen 881103): twelve full-screen pictures of the program's screens; on
// each, one touch area (the button a user would press at that step) leads to the next
// picture, and the twelfth, as large as the picture, leaves. Only back and the current
// step's area can be touched or reached by keys. The step picture shows the area's state:
// held down, focused, or at rest when the focus is on back.
//
// The areas have no pictures, so their states are set here directly: the shared marking
// helpers leave buttons without a picture alone.
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, LAST_STEP = 12, BUTTONS = 13 };

// The pictures of each step (normal, held down, focused): steps 2 and 7 have no focused
// picture of their own, step 12 has one picture.
struct StepPictures {
    int32_t normal, pressed, focused;
};
constexpr StepPictures STEPS[LAST_STEP + 1] = {
    {0, 0, 0},          {1797, 1798, 1799}, {1800, 1801, 1800}, {1802, 1803, 1804}, {1805, 1806, 1807},
    {1808, 1809, 1810}, {1811, 1812, 1813}, {1814, 1815, 1814}, {1816, 1817, 1818}, {1819, 1820, 1821},
    {1822, 1823, 1824}, {1825, 1826, 1827}, {1828, 1828, 1828}};
// The size of each step's area: the button of the pictured screen it stands on.
constexpr int32_t AREA_SIZE[LAST_STEP + 1] = {0, 864, 1737, 980, 1357, 1001, 932, 1012, 269, 738, 1727, 1742, 1828};

WalkthroughState& walk() { return qdx_scr_State()->walkthrough; }
ScreenState& state() { return walk().screen; }

int16_t qdx_scr_HelpWalkthroughLayout()
{
    const LayoutStore* store = qdx_lay_Store();
    const HelpTourGeometry& g = store->helpTour;
    const int16_t hotspotX[LAST_STEP] = {g.hotspot1X, g.hotspot2X, g.hotspot3X, g.hotspot4X,  g.hotspot5X,  g.hotspot6X,
                                         g.hotspot7X, g.hotspot8X, g.hotspot9X, g.hotspot10X, g.hotspot11X, g.hotspot12X};
    const int16_t hotspotY[LAST_STEP] = {g.hotspot1Y, g.hotspot2Y, g.hotspot3Y, g.hotspot4Y,  g.hotspot5Y,  g.hotspot6Y,
                                         g.hotspot7Y, g.hotspot8Y, g.hotspot9Y, g.hotspot10Y, g.hotspot11Y, g.hotspot12Y};
    int W = store->common.screenWidth, H = store->common.screenHeight;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.exitButtonX, g.exitButtonY, 1534);
    for (int k = 1; k <= LAST_STEP; ++k) {
        // A skin without the pictured button's picture still gets an area to touch.
        int w = qdx_scr_PictureWidth(AREA_SIZE[k]), h = qdx_scr_PictureHeight(AREA_SIZE[k]);
        if (w <= 0 || h <= 0) {
            w = W / 8;
            h = H / 10;
        }
        qdx_scr_PlaceArea(k, hotspotX[k - 1], hotspotY[k - 1], hotspotX[k - 1] + w - 1, hotspotY[k - 1] + h - 1, true);
    }
    return BUTTONS;
}

ScreenButton* button(int index) { return &state().buttons.buttons[index]; }

int32_t qdx_scr_HelpWalkthroughAction(int16_t index)
{
    if (index >= 1 && index < LAST_STEP) {
        state().focus = (int8_t)(index + 1);
        button(index + 1)->state = BUTTON_FOCUSED;
        return SCREEN_HELP_WALKTHROUGH;
    }
    if (index == BACK || index == LAST_STEP) return qdx_hmi_SwitchScreen(SCREEN_HELP_WALKTHROUGH, state().callerId);
    return SCREEN_HELP_WALKTHROUGH;
}

// The current step follows the focus; only its area is live.
void stepUpdate()
{
    ScreenState& s = state();
    if (s.buttons.count < BUTTONS) return;
    if (s.focus > 0) walk().step = s.focus;
    else if (s.focus == BACK) button(walk().step)->state = BUTTON_NORMAL;
    for (int k = 1; k <= LAST_STEP; ++k) button(k)->enabled = k == walk().step ? 1 : 0;
}

void drawStep()
{
    const StepPictures& p = STEPS[walk().step];
    uint8_t st = button(walk().step)->state;
    int32_t picture = st == BUTTON_PRESSED ? p.pressed : st == BUTTON_FOCUSED ? p.focused : p.normal;
    qdx_scr_DrawPicture(picture, 0, 0, qdx_scr_Surface());
}

int32_t qdx_scr_HelpWalkthroughDraw(const ScreenEntry*)
{
    ScreenState& s = state();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    if (s.focus != -1) qdx_hmi_ApplyFocusState(&s.buttons, s.focus);
    stepUpdate();
    drawStep();
    qdx_hmi_DrawButtons(&s.buttons);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

const ScreenTemplate kWalkthrough = {
    .id = SCREEN_HELP_WALKTHROUGH,
    .state = &qdx_scr_State()->walkthrough.screen,
    .layout = qdx_scr_HelpWalkthroughLayout,
    .action = qdx_scr_HelpWalkthroughAction,
    .initialFocus = 1,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

bool usable(int index)
{
    return index >= 0 && index < state().buttons.count && button(index)->enabled && button(index)->state != BUTTON_DISABLED;
}

int32_t qdx_scr_HelpWalkthroughOnKey(const InputEvent* event)
{
    ScreenState& s = state();
    if (event->keyCode != KEYOP_OK) return qdx_scr_TemplateOnKey(&kWalkthrough, event);
    if (s.focus < 0) {
        s.focus = BACK;
        button(BACK)->state = BUTTON_FOCUSED;
        return SCREEN_HELP_WALKTHROUGH;
    }
    if (!usable(s.focus)) return SCREEN_HELP_WALKTHROUGH;
    button(s.focus)->state = BUTTON_PRESSED;
    qdx_scr_HelpWalkthroughDraw(nullptr);
    int32_t next = qdx_scr_HelpWalkthroughAction(s.focus);
    if (next == SCREEN_HELP_WALKTHROUGH) button(s.focus)->state = BUTTON_FOCUSED;
    return next;
}

int32_t qdx_scr_HelpWalkthroughInput(const InputEvent* event)
{
    ScreenState& s = state();
    if (!event) return SCREEN_HELP_WALKTHROUGH;
    switch (event->kind) {
    case QDX_INPUT_KEY: return qdx_scr_HelpWalkthroughOnKey(event);
    case QDX_INPUT_PEN_DOWN: {
        int16_t hit = qdx_hmi_HitTestButtons(&s.buttons, event);
        s.penDown = hit;
        if (hit != -1) {
            if (usable(s.focus)) button(s.focus)->state = BUTTON_NORMAL;
            s.focus = (int8_t)hit;
            button(hit)->state = BUTTON_PRESSED;
        }
        return SCREEN_HELP_WALKTHROUGH;
    }
    case QDX_INPUT_PEN_UP: {
        if (s.penDown == -1) return SCREEN_HELP_WALKTHROUGH;
        int16_t hit = qdx_hmi_HitTestButtons(&s.buttons, event);
        s.penDown = hit;
        if (hit != -1 && hit == s.focus) {
            int32_t next = qdx_scr_HelpWalkthroughAction(hit);
            if (next == SCREEN_HELP_WALKTHROUGH) button(s.focus)->state = BUTTON_FOCUSED;
            return next;
        }
        if (usable(s.focus)) button(s.focus)->state = BUTTON_FOCUSED;
        return SCREEN_HELP_WALKTHROUGH;
    }
    default: return SCREEN_HELP_WALKTHROUGH;
    }
}

int32_t qdx_scr_HelpWalkthroughEnter()
{
    qdx_scr_TemplateEnter(&kWalkthrough);
    walk().step = 1;
    button(1)->state = BUTTON_FOCUSED;
    return 0;
}
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_HelpWalkthroughOpen(caller, argument); }
int32_t qdx_scr_HelpWalkthroughRelayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kWalkthrough, previous); }

}  // namespace

int32_t qdx_scr_HelpWalkthroughOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    return qdx_scr_HelpWalkthroughEnter();
}

const ScreenEntry qdx_scr_HelpWalkthroughScreen = {
    .id = SCREEN_HELP_WALKTHROUGH,
    .draw = qdx_scr_HelpWalkthroughDraw,
    .input = qdx_scr_HelpWalkthroughInput,
    .enter = qdx_scr_HelpWalkthroughEnter,
    .open = open,
    .relayout = qdx_scr_HelpWalkthroughRelayout,
};
