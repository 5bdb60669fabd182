// The city keyword search (screen 881107): the points of one category (1311) inside one
// city, narrowed by the typed text; the list is filled at once for the empty text. The
// city button shows the city and opens the city choice (881108), which reopens this screen
// with the new city and the focus on that button.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// The button slots, in the order qdx_scr_CityKeywordLayoutButtons places them; the last value is
// their number.
enum : int16_t { BACK = 0, MAP = 1, CITY = 2, OWN_BUTTONS = 3 };
constexpr int32_t kDefaultCity = 10000;
constexpr int32_t kCategories[] = {1311};
constexpr int32_t kTitlePicture = 1898;

CityKeywordSearchState& state() { return qdx_scr_SearchState()->cityKeyword; }

// The callbacks need its address before the definition, which lists them, can be written.
extern const TextFieldScreen kScreen;

int16_t layoutOwn() { return qdx_scr_CityKeywordLayoutButtons(); }

// Searches the current city for the text and shows the hits. enter and relayout pass the typed
// buffer itself: it is cleared before it is read, so those calls search for the empty text.
void textChanged(const uint16_t* text)
{
    TextFieldScreenState& s = state().tf;
    std::memset(s.typed, 0, sizeof s.typed);
    for (int n = 0; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) s.typed[n] = text[n];
    qdx_hmi_ShowBusy();
    // Stays 0, an empty list, if the search does not set it.
    int32_t count = 0;
    qdx_scr_SearchKeywordPacked(qdx_scr_CityKeywordCity(), 1, kCategories, qdx_hmi_UpperCaseCopy(s.typed), nullptr,
                                &count);
    qdx_hmi_HideBusy();
    // A negative count becomes an empty list and a large one stops at the size of the result
    // table, so the rows shown stay within it.
    if (count < 0) count = 0;
    if (count > SEARCH_RESULT_ROWS) count = SEARCH_RESULT_ROWS;
    // The first hit is marked at once; -1 stands for no marked row.
    s.markedRow = count > 0 ? 0 : -1;
    qdx_scr_TextFieldShowRows(&kScreen, count);
}

// There are no category rows above the points here, so the row number is directly the result
// number.
int pick(int row)
{
    state().tf.markedRow = row;
    SearchResult r{};
    qdx_scr_SearchGetResult(nullptr, row, &r);
    return qdx_scr_TextFieldPickPoint(&kScreen, &r, row);
}

int32_t action(int16_t index)
{
    switch (index) {
    case BACK: return qdx_scr_TextFieldBack(&kScreen);
    case MAP: return qdx_scr_TextFieldToMap(&kScreen);
    case CITY:
        // The database and the field are closed before the screen changes. The city choice
        // compares its caller with this screen's id in its back action, so the id passed here has
        // to be this one.
        qdx_scr_SearchCloseDatabases(SEARCH_DB_POI);
        qdx_scr_TextFieldClose(&kScreen);
        return qdx_hmi_OpenScreen(SCREEN_CITY_KEYWORD_SEARCH, SCREEN_CITY_CHOICE, 0);
    default: return SCREEN_CITY_KEYWORD_SEARCH;
    }
}

void drawOwn()
{
    qdx_scr_CityKeywordDrawCityName(qdx_scr_CityKeywordCity());
}

// The zero ends the list, so it names no screens.
constexpr int32_t kStayIds[] = {0};

// The state is the one that state() returns. districtNow passes the function instead of a number,
// so the city can change between visits while this table stays constant.
const TextFieldScreen kScreen = {
    .id = SCREEN_CITY_KEYWORD_SEARCH,
    .state = &qdx_scr_State()->search.cityKeyword.tf,
    .databases = SEARCH_DB_POI,
    .layoutOwn = layoutOwn,
    .listPlace = qdx_scr_CityKeywordListPlace,
    .fieldPlace = qdx_scr_TextFieldStandardField,
    .action = action,
    .textChanged = textChanged,
    .rowText = qdx_scr_SearchResultRowText,
    .pick = pick,
    .startSecondFlag = 0,
    .stayIds = kStayIds,
    .drawOwn = drawOwn,
    .titlePicture = kTitlePicture,
    .district = 0,
    .districtNow = qdx_scr_CityKeywordCity,
};

// The list is filled at once for the empty text (putting the empty text into the field
// sends no change notice).
int32_t enter()
{
    // The field is set up before the search, which shows its rows through the same screen state.
    qdx_scr_TextFieldEnter(&kScreen);
    textChanged(state().tf.typed);
    return 0;
}

// The caller and argument are stored for later: the city choice reads both back to reopen this
// screen as it was first opened.
int32_t open(int32_t caller, intptr_t argument)
{
    CityKeywordSearchState& s = state();
    s.tf.screen.callerId = caller;
    s.tf.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_CITY_KEYWORD_SEARCH);
    enter();
    // The city choice sets returnMark before it reopens this screen. Clearing it after use lets
    // the next ordinary opening start on the back button.
    s.tf.screen.focus = s.tf.returnMark ? CITY : BACK;
    s.tf.returnMark = false;
    return SCREEN_CITY_KEYWORD_SEARCH;
}

// Coming from the city choice or the search menu, the field text is not kept and the list is
// filled again for the empty text. From elsewhere the text stays and no search is started here.
int32_t relayout(int32_t previous)
{
    bool clear = previous == SCREEN_CITY_CHOICE || previous == SCREEN_SEARCH_MENU;
    qdx_scr_TextFieldRelayout(&kScreen, !clear);
    if (clear) textChanged(state().tf.typed);
    return 0;
}

int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

// Zero means that no city has been chosen. It then gives 10000, which is also the first entry of
// the city choice, so that screen marks its row 0.
int32_t qdx_scr_CityKeywordCity()
{
    int32_t c = state().city;
    return c ? c : kDefaultCity;
}

const ScreenEntry qdx_scr_CityKeywordSearchScreen = {
    .id = SCREEN_CITY_KEYWORD_SEARCH,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};

// Must run before the city name is drawn, because the drawing takes its rectangle from the button
// placed here.
int16_t qdx_scr_CityKeywordLayoutButtons()
{
    const CityKeywordSearchGeometry& g = qdx_lay_Store()->cityKeywordSearch;
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily3(CITY, g.cityButtonX, g.cityButtonY, 1022);
    return OWN_BUTTONS;
}

// Sets all five outputs. A hidden panel takes precedence over the panel type and, like the
// keyboard, keeps the full list rectangle, with its own row count.
void qdx_scr_CityKeywordListPlace(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows)
{
    const LayoutStore* store = qdx_lay_Store();
    const CityKeywordSearchGeometry& g = store->cityKeywordSearch;
    *x = g.listX;
    *y = g.listY;
    *w = g.listWidth;
    *h = g.listHeight;
    if (panelHidden) {
        *rows = g.rowsPanelHidden;
    } else if (panelType == PANEL_HANDWRITING) {
        *x = g.listX + store->searchField.padListOffset;
        *w = g.listWidthBesideHandwriting;
        *h = g.listHeightBesideHandwriting;
        *rows = g.rowsBesideHandwriting;
    } else {
        *rows = g.rowsPanelKeyboard;
    }
}

void qdx_scr_CityKeywordDrawCityName(int32_t city)
{
    const CityKeywordSearchGeometry& g = qdx_lay_Store()->cityKeywordSearch;
    const ScreenButton& button = qdx_hmi_ButtonStore()[CITY];
    // Zeroed and one unit longer than a name, so the text is empty if nothing is written to it.
    uint16_t name[SCH_NAME_CHARS + 1] = {};
    qdx_scr_DistrictShortName(city, name, SCH_NAME_CHARS + 1);
    // Cut to the button: a long district name would otherwise run over the band beside it.
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, button.x1, button.y1, button.x2, button.y2, name,
                           (int32_t)g.cityNameTextColour, -1, g.cityNameTextSize, qdx_scr_Surface());
}
