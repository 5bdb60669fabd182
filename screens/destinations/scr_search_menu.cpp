// The search menu (screen 770604): the other ways to a destination, as picture buttons on
// two pages, opened from the keyword search. Every search it opens gets the menu as its
// caller and the menu's own open argument (the mode of the keyword search's caller), so
// the point a search finds goes where the keyword search's would have gone.
//
// The fifteen buttons are all placed on both pages; the page only decides which of them
// are enabled, applied again before every draw.
#include <cstdio>

#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// The screen template drives this menu through the callbacks in kMenu: layout places the buttons,
// showPage switches them by page, action answers a chosen one and drawPageText writes the page
// number. The page number in the menu state is the one value they share. Opening stores caller and
// argument first, because Back returns to that caller and nearly all searches are handed that
// argument. Entering goes back to the first page, while a relayout keeps the current one.
enum : int16_t {
    BACK = 0,
    MAP = 1,
    PREVIOUS_PAGE = 2,
    NEXT_PAGE = 3,
    QUICK_PLACES = 4,
    CROSSING = 5,
    RECENT = 6,
    POINT_ON_MAP = 7,
    STORED_PLACE = 8,
    CATEGORY = 9,
    DISTRICT = 10,
    NAME = 11,
    CITY_KEYWORD = 12,
    PLACEHOLDER = 13,
    TRANSIT = 14,
    BUTTON_COUNT = 15,
};
constexpr int32_t kQuickPlaceEditor = 99999903, kQuickPlaces = 99999904, kRecent = 770105, kStoredPlaceSearch = 770104;
constexpr int32_t kPointOnMapArgument = 6;
// Back and map stand in neither table, so showPage leaves them alone and they work on both pages.
// The other thirteen buttons each stand in exactly one; a new button needs an entry here, or it
// will not follow the page.
constexpr int16_t kFirstPage[] = {NEXT_PAGE, CROSSING, RECENT, POINT_ON_MAP, CATEGORY, DISTRICT};
constexpr int16_t kSecondPage[] = {PREVIOUS_PAGE, QUICK_PLACES, STORED_PLACE, NAME, CITY_KEYWORD, PLACEHOLDER, TRANSIT};

SearchMenuState& menu() { return qdx_scr_SearchState()->menu; }

// Quick places cannot be opened again from inside the quick place editor's own path.
bool quickPlacesBarred()
{
    // Zeroed so that a caller that is not filled in cannot match the editor's id.
    int32_t caller[2] = {};
    qdx_scr_KeywordSearchGetCaller(caller);
    return caller[0] == kQuickPlaceEditor;
}

int16_t layout()
{
    const SearchMenuGeometry& g = qdx_lay_Store()->searchMenu;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily(PREVIOUS_PAGE, g.previousPageItemX, g.previousPageItemY, 366);
    qdx_scr_PlaceFamily(NEXT_PAGE, g.nextPageItemX, g.nextPageItemY, 362);
    ScreenButton* quick = qdx_scr_PlaceFamily(QUICK_PLACES, g.quickPlacesItemX, g.quickPlacesItemY, 392);
    qdx_scr_PlaceFamily(CROSSING, g.crossingItemX, g.crossingItemY, 396);
    qdx_scr_PlaceFamily(RECENT, g.recentItemX, g.recentItemY, 400);
    qdx_scr_PlaceFamily(POINT_ON_MAP, g.pointOnMapItemX, g.pointOnMapItemY, 404);
    qdx_scr_PlaceFamily(STORED_PLACE, g.storedPlaceItemX, g.storedPlaceItemY, 408);
    qdx_scr_PlaceFamily(CATEGORY, g.categoryItemX, g.categoryItemY, 412);
    qdx_scr_PlaceFamily(DISTRICT, g.districtItemX, g.districtItemY, 416);
    qdx_scr_PlaceFamily(NAME, g.nameSearchItemX, g.nameSearchItemY, 420);
    qdx_scr_PlaceFamily(CITY_KEYWORD, g.cityKeywordItemX, g.cityKeywordItemY, 1894);
    // This button has no case in action, so choosing it falls to the default and stays on the
    // menu.
    qdx_scr_PlaceStill(PLACEHOLDER, g.emptySlotX, g.emptySlotY, 1904);
    qdx_scr_PlaceFamily(TRANSIT, g.transitItemX, g.transitItemY, 1976);
    // The bar is set on the state, not on the enabled flag, because showPage rewrites that flag at
    // each page change and would undo it.
    if (quick && quickPlacesBarred()) quick->state = BUTTON_DISABLED;
    return BUTTON_COUNT;
}

void showPage()
{
    ScreenState& s = menu().screen;
    // The tables hold indexes up to 14, so a set with fewer than 15 buttons must not be touched.
    if (s.buttons.count < BUTTON_COUNT) return;
    bool first = menu().page == 0;
    for (int16_t i : kFirstPage) s.buttons.buttons[i].enabled = first ? 1 : 0;
    for (int16_t i : kSecondPage) s.buttons.buttons[i].enabled = first ? 0 : 1;
}

int32_t openSearch(int32_t target)
{
    return qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, target, menu().screen.argument);
}

int32_t action(int16_t index)
{
    SearchMenuState& m = menu();
    switch (index) {
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_SEARCH_MENU, m.screen.callerId);
    case MAP: return qdx_hmi_ReturnToMap();
    case PREVIOUS_PAGE:
    case NEXT_PAGE:
        // The page is set outright, not counted up or down, so it stays 0 or 1 however often a
        // button fires.
        m.page = index == NEXT_PAGE ? 1 : 0;
        // The page button just used disappears with its page, so the focus moves to Back, which is
        // on both.
        m.screen.focus = 0;
        qdx_hmi_ScreenDraw()->fullRedrawPending = true;
        return SCREEN_SEARCH_MENU;
    case QUICK_PLACES: return openSearch(kQuickPlaces);
    case CROSSING: return openSearch(SCREEN_CROSSING_SEARCH);
    case RECENT: return openSearch(kRecent);
    case POINT_ON_MAP: {
        SearchScreensState* s = qdx_scr_SearchState();
        // The point on the map takes its own argument instead of the menu's, so it bypasses
        // openSearch. The result browsing is reset and the open text field closed before the
        // screen changes.
        s->browse = ResultBrowse{0, -1};
        if (s->current) qdx_scr_TextFieldClose(s->current);
        return qdx_hmi_OpenScreen(SCREEN_SEARCH_MENU, SCREEN_POINT_ON_MAP, kPointOnMapArgument);
    }
    case STORED_PLACE: return openSearch(kStoredPlaceSearch);
    case CATEGORY: return openSearch(SCREEN_CATEGORY_SEARCH);
    case DISTRICT: return openSearch(SCREEN_DISTRICT_BROWSE);
    case NAME: return openSearch(SCREEN_NAME_SEARCH);
    case CITY_KEYWORD: return openSearch(SCREEN_CITY_KEYWORD_SEARCH);
    case TRANSIT: return openSearch(SCREEN_TRANSIT_STOP_SEARCH);
    default: return SCREEN_SEARCH_MENU;
    }
}

void drawPageText()
{
    const PageIndicatorGeometry& g = qdx_lay_Store()->pageIndicator;
    char text[16];
    // Pages count from 0 in the state, so page 0 reads "1/2".
    std::snprintf(text, sizeof text, "%d/2", menu().page + 1);
    uint16_t wide[8] = {};
    // At most 7 of the 8 zeroed units are filled, which leaves the terminator in place.
    for (int i = 0; text[i] && i < 7; ++i) wide[i] = (uint8_t)text[i];
    // The right and bottom edges are inclusive: x 100 with width 50 ends at 149.
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, g.x, g.y, g.x + g.width - 1, g.y + g.height - 1, wide,
                         (int32_t)g.textColour, -1, g.textSize, qdx_scr_Surface());
}

// The state address is taken once, while the program's globals are set up, so qdx_scr_State() must
// already work then and keep returning the same object. It is the same screen state that menu()
// reaches.
const ScreenTemplate kMenu = {
    .id = SCREEN_SEARCH_MENU,
    .state = &qdx_scr_State()->search.menu.screen,
    .layout = layout,
    .action = action,
    .initialFocus = 0,
    .defaultOkIndex = 1,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU & ~keyOpBit(10),
    .background = true,
    .panelPicture = 1468,
    .titlePicture = 1652,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = showPage,
    .hintText = nullptr,
    .drawContent = drawPageText,
};

int32_t enter()
{
    // Set before the template enters, so that the menu starts on its first page.
    menu().page = 0;
    return qdx_scr_TemplateEnter(&kMenu);
}

int32_t open(int32_t caller, intptr_t argument)
{
    // Caller and argument are stored before enter() runs, so they are in place for whatever the
    // template does on entry.
    menu().screen.callerId = caller;
    menu().screen.argument = argument;
    enter();
    menu().screen.focus = 0;
    return 0;
}

int32_t relayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kMenu, previous); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kMenu, event); }
int32_t draw(const ScreenEntry*)
{
    showPage();
    return qdx_scr_TemplateDraw(&kMenu);
}

}  // namespace

const ScreenEntry qdx_scr_SearchMenuScreen = {
    .id = SCREEN_SEARCH_MENU,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
