// The navigation options (screen 881101), two pages: the split junction view or automatic
// zoom at junctions (a choice of one: choosing the one already on changes nothing, so both
// can never be off from here), the guidance panel, automatic zoom for the panel's events;
// page 2 the repeating route demonstration and the map drawn on every frame. Working copies
// until OK.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

// Edits a working copy of five settings and hands it over only on OK. Entering fills the copy from
// the parameter record and the display options; from then on a tap reaches action, which changes
// nothing but the copy, and updateButtons turns the copy into marks. Both pages live in one button
// list, and showPage enables the half that belongs to the current page. A caption and its mark
// share one case in action, so a tap on either has the same effect.
enum : int16_t {
    JUNCTION_VIEW = 0,
    AUTO_ZOOM = 1,
    GUIDANCE_PANEL = 2,
    AUTO_ZOOM_EVENTS = 3,
    DEMO_LOOP = 4,
    MARK_JUNCTION_VIEW = 5,
    MARK_AUTO_ZOOM = 6,
    MARK_GUIDANCE_PANEL = 7,
    MARK_AUTO_ZOOM_EVENTS = 8,
    TAB_PAGE1 = 9,
    TAB_PAGE2 = 10,
    OK = 11,
    BACK = 12,
    MARK_DEMO_LOOP = 13,
    CONTINUOUS_REDRAW = 14,
    MARK_CONTINUOUS_REDRAW = 15,
    BUTTONS = 16,
};

NavigationOptionsState& page() { return qdx_scr_State()->settings.navigation; }
ScreenState& state() { return page().screen; }

// Places the buttons of both pages together; showPage decides later which are usable. The enum
// values are the positions in the button store, so a new button needs its own value and a higher
// BUTTONS, which is also the count returned here.
int16_t layout()
{
    const NavigationOptionsGeometry& g = qdx_lay_Store()->settingsPages.navigationOptions;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(JUNCTION_VIEW, g.row1CaptionX, g.row1CaptionY, 782);
    qdx_scr_PlaceFamily(AUTO_ZOOM, g.row2CaptionX, g.row2CaptionY, 786);
    qdx_scr_PlaceFamily(GUIDANCE_PANEL, g.row3CaptionX, g.row3CaptionY, 656);
    qdx_scr_PlaceFamily(AUTO_ZOOM_EVENTS, g.row4CaptionX, g.row4CaptionY, 830);
    qdx_scr_PlaceFamily(DEMO_LOOP, g.page2Row1CaptionX, g.page2Row1CaptionY, 774);
    qdx_scr_PlaceRadioMark(MARK_JUNCTION_VIEW, g.row1MarkX, g.row1MarkY);
    qdx_scr_PlaceRadioMark(MARK_AUTO_ZOOM, g.row2MarkX, g.row2MarkY);
    qdx_scr_PlaceCheckMark(MARK_GUIDANCE_PANEL, g.row3MarkX, g.row3MarkY);
    qdx_scr_PlaceCheckMark(MARK_AUTO_ZOOM_EVENTS, g.row4MarkX, g.row4MarkY);
    qdx_scr_PlaceFamily(TAB_PAGE1, g.previousPageButtonX, g.previousPageButtonY, 626);
    qdx_scr_PlaceFamily(TAB_PAGE2, g.nextPageButtonX, g.nextPageButtonY, 630);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.cancelButtonX, g.cancelButtonY, 606);
    qdx_scr_PlaceCheckMark(MARK_DEMO_LOOP, g.page2Row1MarkX, g.page2Row1MarkY);
    qdx_scr_PlaceFamily(CONTINUOUS_REDRAW, g.page2Row2CaptionX, g.page2Row2CaptionY, 1493);
    qdx_scr_PlaceCheckMark(MARK_CONTINUOUS_REDRAW, g.page2Row2MarkX, g.page2Row2MarkY);
    return BUTTONS;
}

bool onPage2(int16_t i)
{
    return i == DEMO_LOOP || i == MARK_DEMO_LOOP || i == CONTINUOUS_REDRAW || i == MARK_CONTINUOUS_REDRAW;
}

// The tab of the page shown is disabled; a focus on it moves to the other tab.
void showPage()
{
    ScreenState& s = state();
    // The loop below touches all 16 entries, so nothing is done until the list holds that many.
    if (s.buttons.count < BUTTONS) return;
    int16_t p = page().page;
    for (int16_t i = 0; i < BUTTONS; ++i) {
        if (i == TAB_PAGE1 || i == TAB_PAGE2 || i == OK || i == BACK) continue;
        // A button is on when "belongs to page 2" and "page 2 is shown" agree. On page 1,
        // JUNCTION_VIEW gives false == false, so 1, while DEMO_LOOP gives true == false, so 0.
        s.buttons.buttons[i].enabled = onPage2(i) == (p == 2) ? 1 : 0;
    }
    int16_t shown = p == 1 ? TAB_PAGE1 : TAB_PAGE2, other = p == 1 ? TAB_PAGE2 : TAB_PAGE1;
    qdx_scr_SetUsable(shown, false);
    qdx_scr_SetUsable(other, true);
    if (s.focus == shown) s.focus = (int8_t)other;
}

// Swaps one set of rows for the other, hence the request for a full redraw. Returning this
// screen's own id keeps it open, and the working copy is untouched, so edits made on one page
// survive a visit to the other.
int32_t choosePage(int16_t p)
{
    page().page = p;
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    showPage();
    return SCREEN_NAVIGATION_OPTIONS;
}

// Any non-zero value becomes 0, so a field once flipped holds 0 or 1, and 1 is the value
// updateButtons looks for.
int16_t flip(int16_t v) { return v ? 0 : 1; }

// Writes to memory only; the caller does the saving. The map redraw flag belongs to the display
// options, not to the parameter record, so the two targets are checked separately and a missing
// one does not hold back the other.
void store()
{
    const NavigationOptionsState& s = page();
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) {
        p->junctionViewOn = s.junctionView;
        p->autoZoom = s.autoZoom;
        p->guidancePanelOn = s.guidancePanel;
        p->autoZoomEvents = s.autoZoomEvents;
        p->demoLoop = s.demoLoop;
    }
    if (NaviContext* c = qdx_hmi_Context(); c && c->displayOptions) c->displayOptions->continuousRedraw = s.continuousRedraw;
}

int32_t action(int16_t index)
{
    NavigationOptionsState& s = page();
    switch (index) {
    case JUNCTION_VIEW:
    case MARK_JUNCTION_VIEW:
        // The comma keeps both assignments under the one if. With junctionView 0 and autoZoom 1 a
        // tap gives 1 and 0; a second tap finds junctionView at 1 and does nothing.
        if (s.junctionView == 0) s.junctionView = 1, s.autoZoom = 0;
        break;
    case AUTO_ZOOM:
    case MARK_AUTO_ZOOM:
        if (s.autoZoom == 0) s.autoZoom = 1, s.junctionView = 0;
        break;
    case GUIDANCE_PANEL:
    case MARK_GUIDANCE_PANEL: s.guidancePanel = (uint8_t)flip(s.guidancePanel); break;
    case AUTO_ZOOM_EVENTS:
    case MARK_AUTO_ZOOM_EVENTS: s.autoZoomEvents = flip(s.autoZoomEvents); break;
    case DEMO_LOOP:
    case MARK_DEMO_LOOP: s.demoLoop = flip(s.demoLoop); break;
    case CONTINUOUS_REDRAW:
    case MARK_CONTINUOUS_REDRAW: s.continuousRedraw = (uint8_t)flip(s.continuousRedraw); break;
    case TAB_PAGE1: return choosePage(1);
    case TAB_PAGE2: return choosePage(2);
    case OK:
        // Has to come before the save, which would otherwise run while the record still held the
        // old values.
        store();
        qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
        return qdx_scr_SettingsMenuBack(SCREEN_NAVIGATION_OPTIONS);
    // Nothing needs undoing here: the edits exist only in the working copy, and the next enter
    // loads it again from the record.
    case BACK: return qdx_scr_SettingsMenuBack(SCREEN_NAVIGATION_OPTIONS);
    default: break;
    }
    return SCREEN_NAVIGATION_OPTIONS;
}

// Derives each mark from the working copy every time, so action need not touch the marks itself.
// Only the exact value 1 shows a mark.
void updateButtons()
{
    showPage();
    const NavigationOptionsState& s = page();
    qdx_scr_ShowRadioMark(MARK_JUNCTION_VIEW, s.junctionView == 1);
    qdx_scr_ShowRadioMark(MARK_AUTO_ZOOM, s.autoZoom == 1);
    qdx_scr_ShowCheckMark(MARK_GUIDANCE_PANEL, s.guidancePanel == 1);
    qdx_scr_ShowCheckMark(MARK_AUTO_ZOOM_EVENTS, s.autoZoomEvents == 1);
    qdx_scr_ShowCheckMark(MARK_DEMO_LOOP, s.demoLoop == 1);
    qdx_scr_ShowCheckMark(MARK_CONTINUOUS_REDRAW, s.continuousRedraw == 1);
}

// The state address is taken once, during static initialisation, so qdx_scr_State() must work that
// early and its object must not move later. Focus starts on BACK, the choice that stores nothing.
const ScreenTemplate kPage = {
    .id = SCREEN_NAVIGATION_OPTIONS,
    .state = &qdx_scr_State()->settings.navigation.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1686,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = nullptr,
};

// Starts on page 1 every time. Without a parameter record the five fields differ: continuousRedraw
// has its own source and falls back to 0 if that is absent, while the other four keep their
// previous values. showPage comes last because it reads the page number set here.
int32_t enter()
{
    qdx_scr_TemplateEnter(&kPage);
    NavigationOptionsState& s = page();
    s.page = 1;
    if (const NaviParamRecord* p = qdx_hmi_GetParamRecord()) {
        s.junctionView = p->junctionViewOn;
        s.autoZoom = p->autoZoom;
        s.guidancePanel = p->guidancePanelOn;
        s.autoZoomEvents = p->autoZoomEvents;
        s.demoLoop = p->demoLoop;
    }
    const NaviContext* c = qdx_hmi_Context();
    s.continuousRedraw = c && c->displayOptions ? c->displayOptions->continuousRedraw : 0;
    showPage();
    return 0;
}
int32_t open(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    return enter();
}
// Does not reload the settings, so unsaved edits and the current page survive. showPage has to
// follow, since layout places the buttons of both pages without regard to the one shown.
int32_t relayout(int32_t previousId)
{
    qdx_scr_TemplateRelayout(&kPage, previousId);
    showPage();
    return 0;
}
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPage, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

const ScreenEntry qdx_scr_NavigationOptionsScreen = {
    .id = SCREEN_NAVIGATION_OPTIONS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
