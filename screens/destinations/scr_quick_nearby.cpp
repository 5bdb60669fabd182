// The quick nearby menu (screen 770642): points of interest around a centre by category, as
// picture buttons on two pages, with the search radius on the radius button. A category
// button hands its code to the nearby results screen, which searches and lists the hits.
//
// The centre is the vehicle when the menu is opened from the map that follows it, else the
// point last chosen on a map (the settings' chosen point).
#include <cstdio>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Shows the category buttons on two pages and starts a nearby search from the one pressed. Opening
// fixes the centre once in the shared search state; a category button copies that centre and its
// code into the results screen's state and opens that screen. All fifteen buttons are laid out
// together, and showPage enables just those of the current page. The search radius is not kept
// here but read from the settings record whenever its value or its text is asked for. A screen
// template drives layout, input and drawing through the functions named in kMenu.
enum : int16_t {
    MAP = 0,
    BACK = 1,
    RADIUS = 2,
    // Slots 3 to 8 make up the first page and 9 to 14 the second. showPage switches them as two
    // unbroken runs, so a new button has to be placed inside its page's run.
    FIRST_PAGE_FIRST = 3,
    SECOND_MODE = 6,
    NEXT_PAGE = 8,
    SECOND_PAGE_FIRST = 9,
    GROUPS = 13,
    PREVIOUS_PAGE = 14,
    BUTTON_COUNT = 15,
};
constexpr int32_t kSearchRadiusScreen = 770707, kTrackFollowMap = 650200;
// The category of each button (0: a button of its own).
constexpr int32_t kCategories[BUTTON_COUNT] = {0, 0, 0, 1920, 1921, 1101, 0, 1201, 0, 1401, 2101, 1923, 1703, 0, 0};

QuickNearbyState& quick() { return qdx_scr_SearchState()->quickNearby; }

int16_t layout()
{
    const QuickNearbyGeometry& g = qdx_lay_Store()->quickNearby;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(RADIUS, g.radiusButtonX, g.radiusButtonY, 1280);
    const int16_t x[10] = {g.item1X, g.item2X, g.item3X, g.item4X, g.item5X,
                           g.item6X, g.item7X, g.item8X, g.item9X, g.item10X};
    const int16_t y[10] = {g.item1Y, g.item2Y, g.item3Y, g.item4Y, g.item5Y,
                           g.item6Y, g.item7Y, g.item8Y, g.item9Y, g.item10Y};
    // Each button takes a family four numbers after the one before: slots 3 to 7 get 424, 428,
    // 432, 436 and 440, and slots 9 to 13 on the second page get 444 to 460.
    for (int i = 0; i < 5; ++i) qdx_scr_PlaceFamily(FIRST_PAGE_FIRST + i, x[i], y[i], 424 + 4 * i);
    qdx_scr_PlaceFamily(NEXT_PAGE, g.nextPageItemX, g.nextPageItemY, 362);
    for (int i = 0; i < 5; ++i) qdx_scr_PlaceFamily(SECOND_PAGE_FIRST + i, x[5 + i], y[5 + i], 444 + 4 * i);
    qdx_scr_PlaceFamily(PREVIOUS_PAGE, g.previousPageItemX, g.previousPageItemY, 366);
    return BUTTON_COUNT;
}

void showPage()
{
    ScreenState& s = quick().screen;
    // Before the layout has filled in all fifteen buttons there is nothing to switch yet.
    if (s.buttons.count < BUTTON_COUNT) return;
    bool first = quick().page == 1;
    // On page 1 slots 3 to 8 are on and 9 to 14 off, on page 2 the other way round; map, back and
    // radius are left alone on both.
    for (int i = FIRST_PAGE_FIRST; i <= NEXT_PAGE; ++i) s.buttons.buttons[i].enabled = first ? 1 : 0;
    for (int i = SECOND_PAGE_FIRST; i <= PREVIOUS_PAGE; ++i) s.buttons.buttons[i].enabled = first ? 0 : 1;
}

int32_t openResults(int32_t category, bool groups, bool secondMode)
{
    QuickNearbyState& q = quick();
    NearbyResultsState& r = qdx_scr_SearchState()->nearby;
    // The results screen's state is filled before that screen is opened, since the open call
    // itself carries only a 0 as argument. All three kinds of search set every field, so no mode
    // is left over from the search before.
    r.category = category;
    r.groupMode = groups ? 1 : 0;
    r.toiletGroup = secondMode ? 1 : 0;
    r.centreX = q.centreX;
    r.centreY = q.centreY;
    return qdx_hmi_OpenScreen(SCREEN_QUICK_NEARBY, SCREEN_NEARBY_RESULTS, 0);
}

int32_t action(int16_t index)
{
    QuickNearbyState& q = quick();
    switch (index) {
    case MAP:
        q.screen.focus = 0;
        return qdx_hmi_GoToMainMap();
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_QUICK_NEARBY, q.screen.callerId);
    case RADIUS: return qdx_hmi_OpenScreen(SCREEN_QUICK_NEARBY, kSearchRadiusScreen, 0);
    case NEXT_PAGE:
    case PREVIOUS_PAGE:
        qdx_hmi_ScreenDraw()->fullRedrawPending = true;
        // Next counts only on page 1 and previous only on page 2: next on page 1 compares true
        // with true and turns, previous on page 1 compares false with true and does nothing.
        if ((index == NEXT_PAGE) == (q.page == 1)) {
            q.page = index == NEXT_PAGE ? 2 : 1;
            // The page button just used is disabled on the new page, so the focus moves to back,
            // which both pages have.
            q.screen.focus = 1;
        }
        return SCREEN_QUICK_NEARBY;
    // This button and the groups button have 0 in the category table, so they need cases of their
    // own; left to the default they would do nothing.
    case SECOND_MODE: return openResults(SCH_CODE_TOILET, false, true);
    case GROUPS: return openResults(0, true, false);
    default:
        // The range is checked before the table is read, and a button whose category is 0 leaves
        // the screen as it is.
        if (index >= 0 && index < BUTTON_COUNT && kCategories[index]) return openResults(kCategories[index], false, false);
        return SCREEN_QUICK_NEARBY;
    }
}

void drawTexts()
{
    int surface = qdx_scr_Surface();
    // The text is fitted to the radius button's own rectangle, so it follows the button when the
    // layout changes.
    const ScreenButton& r = qdx_hmi_ButtonStore()[RADIUS];
    uint16_t text[32] = {};
    qdx_scr_QuickNearbyRadiusText(text, 32);
    const PageIndicatorGeometry& g = qdx_lay_Store()->pageIndicator;
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, r.x1, r.y1, r.x2, r.y2, text, (int32_t)g.textColour, -1,
                         g.textSize, surface);
    char page[16];
    std::snprintf(page, sizeof page, "%d/2", quick().page);
    uint16_t wide[16] = {};
    // Digits and the slash have the same codes in both widths, so copying unit by unit is enough.
    // Stopping at 15 keeps the last zero of the array as terminator.
    for (int i = 0; page[i] && i < 15; ++i) wide[i] = (uint8_t)page[i];
    // The right and bottom edges belong to the rectangle, hence the -1: x 100 with width 40 ends
    // at 139.
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, g.x, g.y, g.x + g.width - 1, g.y + g.height - 1, wide,
                         (int32_t)g.textColour, -1, g.textSize, surface);
}

// Key operation 10 is taken out of the usual menu keys on this screen. The focus starts on back,
// while the default for OK is the radius button.
const ScreenTemplate kMenu = {
    .id = SCREEN_QUICK_NEARBY,
    .state = &qdx_scr_State()->search.quickNearby.screen,
    .layout = layout,
    .action = action,
    .initialFocus = 1,
    .defaultOkIndex = RADIUS,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU & ~keyOpBit(10),
    .background = true,
    .panelPicture = 1468,
    .titlePicture = 1651,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = showPage,
    .hintText = nullptr,
    .drawContent = drawTexts,
};

int32_t enter()
{
    // Entering starts on page 1, whereas the relayout does not touch the page number.
    quick().page = 1;
    return qdx_scr_TemplateEnter(&kMenu);
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_QuickNearbyOpen(caller, argument); }
int32_t qdx_scr_QuickNearbyRelayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kMenu, previous); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kMenu, event); }
int32_t draw(const ScreenEntry*)
{
    // The enabled flags are set again from the page number before drawing, so a page turn made by
    // action shows at once.
    showPage();
    return qdx_scr_TemplateDraw(&kMenu);
}

}  // namespace

int32_t qdx_scr_QuickNearbyRadius()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // Setting 2 has no case of its own: it shares the default of 2000 with a missing settings
    // record and with values outside 0 to 5.
    switch (p ? p->searchRadius : 2) {
    case 0: return 500;
    case 1: return 1000;
    case 3: return 5000;
    case 4: return 10000;
    case 5: return 14084;
    default: return 2000;
    }
}

void qdx_scr_QuickNearbyRadiusText(uint16_t* out, size_t units)
{
    static const char16_t* const kRanges[6] = {u":500m", u":1km", u":2km", u":5km", u":10km", u":20km"};
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int setting = p ? p->searchRadius : 2;
    const char16_t* parts[2] = {u"未知范围", u""};
    // The setting is checked before it indexes the six texts; outside 0 to 5 the text for an
    // unknown range is shown alone. Setting 3 gives "搜索范围:5km".
    if (setting >= 0 && setting <= 5) {
        parts[0] = u"搜索范围";
        parts[1] = kRanges[setting];
    }
    size_t n = 0;
    // The parts are joined and cut to fit: n + 1 < units keeps one unit for the terminator, so a
    // buffer of 32 takes at most 31 characters. With units 0 nothing is written.
    for (const char16_t* part : parts)
        for (const char16_t* c = part; *c && n + 1 < units; ++c) out[n++] = (uint16_t)*c;
    if (units) out[n] = 0;
}

int32_t qdx_scr_QuickNearbyOpen(int32_t caller, intptr_t argument)
{
    QuickNearbyState& q = quick();
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    bool vehicle = caller == SCREEN_MAIN_MAP || caller == kTrackFollowMap;
    // If the caller is one of the two maps but no position is known, the chosen point is used
    // instead. Without a settings record either, the centre of the last visit stays.
    if (vehicle && ctx && ctx->position) {
        q.centreX = ctx->position->x;
        q.centreY = ctx->position->y;
    } else if (p) {
        q.centreX = p->chosenX;
        q.centreY = p->chosenY;
    }
    enter();
    // Focus, caller and argument are set after enter, so nothing the template writes on entry can
    // replace them; back relies on the caller id.
    q.screen.focus = 1;
    q.screen.callerId = caller;
    q.screen.argument = argument;
    return SCREEN_QUICK_NEARBY;
}

const ScreenEntry qdx_scr_QuickNearbyScreen = {
    .id = SCREEN_QUICK_NEARBY,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = qdx_scr_QuickNearbyRelayout,
};
