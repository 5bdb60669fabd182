// The keyword search (screen 770016), the main way to a destination: the user types a name
// as characters or as pinyin initials, and the list shows the points of interest of the
// search district whose names match, followed by the subway stations and bus stops of the
// district's cities. A chosen row goes to the point on the map, with the mode the caller
// gave passed on unchanged.
//
// Only eight characters are searched: a ninth is taken back out of the field with the
// limit prompt, and the list stays as it was. One character lists nothing; the search
// starts with the second.
#include <algorithm>
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, REGION = 2, SEARCH_MENU = 3, OWN_BUTTONS = 4 };
constexpr uint32_t kDatabases = SEARCH_DB_POI | SEARCH_DB_TRANSIT;
constexpr int32_t kKeywordBoxPicture = 1594;
constexpr int32_t kTitleBandPicture = 390;
constexpr int32_t kKeywordBoxFill = 0xFFFFFF;

KeywordSearchState& state() { return qdx_scr_SearchState()->keyword; }

extern const TextFieldScreen kScreen;

const KeywordSearchGeometry& geometry() { return qdx_lay_Store()->keywordSearch; }

int16_t layoutOwn()
{
    const KeywordSearchGeometry& g = geometry();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily3(REGION, g.regionButtonX, g.regionButtonY, 1022);
    qdx_scr_PlaceFamily(SEARCH_MENU, g.searchMenuButtonX, g.searchMenuButtonY, 1018);
    return OWN_BUTTONS;
}

void listPlace(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows)
{
    const KeywordSearchGeometry& g = geometry();
    *x = g.listX;
    *y = g.listY;
    *w = g.listWidth;
    *h = g.listHeight;
    if (panelHidden) {
        *rows = g.rowsPanelHidden;
    } else if (panelType == PANEL_HANDWRITING) {
        *x = g.listX + qdx_lay_Store()->searchField.padListOffset;
        *w = g.padListWidth;
        *h = g.padListHeight;
        *rows = g.rowsBesidePad;
    } else {
        *rows = g.rowsWithKeyboard;
    }
}

bool overlaps(int x, int y, int w, int h, const ScreenButton& b)
{
    return x <= b.x2 && b.x1 <= x + w - 1 && y <= b.y2 && b.y1 <= y + h - 1;
}

// 30 pixels wider than the other search screens' field, centred on the screen. On the narrow
// screens the search-menu and region buttons share that row half and half, so a centred
// field would cover both: there it takes the keyword's box in the title band, which shows the
// same text.
void fieldPlace(int* x, int* y, int* w, int* h)
{
    const LayoutStore* store = qdx_lay_Store();
    const SearchFieldGeometry& f = store->searchField;
    *w = f.searchFieldWidth + 30;
    *x = (store->common.screenWidth - *w) / 2;
    *y = f.searchFieldY;
    *h = f.searchFieldHeight;
    const ScreenButton* b = qdx_hmi_ButtonStore();
    if (overlaps(*x, *y, *w, *h, b[REGION]) || overlaps(*x, *y, *w, *h, b[SEARCH_MENU])) {
        const KeywordSearchGeometry& g = geometry();
        *x = g.keywordTextX;
        *y = g.keywordTextY;
        *w = g.keywordTextWidth;
        *h = g.keywordTextHeight;
    }
}

void qdx_scr_KeywordSearchTextChanged(const uint16_t* text)
{
    TextFieldScreenState& s = state().tf;
    std::memset(s.typed, 0, sizeof s.typed);
    int n = 0;
    for (; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) s.typed[n] = text[n];
    if (n > SEARCH_KEYWORD_LIMIT) {
        s.typed[SEARCH_KEYWORD_LIMIT] = 0;
        std::memset(s.typed + SEARCH_KEYWORD_LIMIT, 0, sizeof s.typed - SEARCH_KEYWORD_LIMIT * 2);
        qdx_ime_SetFieldText(s.typed);
        qdx_scr_PlayPromptOne();
        return;
    }
    int32_t count = 0;
    if (n >= 2) {
        qdx_hmi_ShowBusy();
        int32_t district = qdx_scr_GetSearchDistrict();
        count = qdx_scr_SearchKeywordInRegion(s.typed, 1, &district, 0, nullptr);
        if (count < 0) count = 0;
        count = qdx_scr_SearchAddTransitRows(SCH_CODE_SUBWAY, s.typed, count);
        count = qdx_scr_SearchAddTransitRows(SCH_CODE_BUS, s.typed, count);
        s.markedRow = 0;
        qdx_hmi_HideBusy();
    } else {
        s.markedRow = -1;
    }
    qdx_scr_TextFieldShowRows(&kScreen, count);
}

int qdx_scr_KeywordSearchPick(int row)
{
    KeywordSearchState& k = state();
    k.tf.markedRow = row;
    SearchResult r{};
    qdx_scr_SearchGetResult(nullptr, row, &r);
    if (r.category == TRANSIT_ROW_CATEGORY) {
        const TransitRowRef& ref = qdx_scr_SearchState()->session.transitRows[row];
        qdx_scr_TransitFillResult(&r, ref.item, ref.dataSet);
    }
    k.popupFlag = false;
    return qdx_scr_TextFieldPickPoint(&kScreen, &r, row);
}

int32_t action(int16_t index)
{
    KeywordSearchState& k = state();
    switch (index) {
    case BACK: return qdx_scr_TextFieldBack(&kScreen);
    case MAP: return qdx_scr_TextFieldToMap(&kScreen);
    case REGION:
        qdx_scr_SearchCloseDatabases(kDatabases);
        qdx_scr_TextFieldClose(&kScreen);
        k.popupFlag = false;
        return qdx_hmi_OpenScreen(SCREEN_KEYWORD_SEARCH, SCREEN_REGION_CHOICE, 0);
    case SEARCH_MENU:
        qdx_scr_SearchCloseDatabases(kDatabases);
        qdx_scr_TextFieldClose(&kScreen);
        k.popupFlag = false;
        return qdx_hmi_OpenScreen(SCREEN_KEYWORD_SEARCH, SCREEN_SEARCH_MENU, 0);
    default: return SCREEN_KEYWORD_SEARCH;
    }
}

void drawOwn()
{
    const KeywordSearchGeometry& g = geometry();
    int surface = qdx_scr_Surface();
    qdx_scr_DrawSearchDistrictOn(qdx_hmi_ButtonStore()[REGION], g.textSize, (int32_t)g.titleColour, surface);
    int W = qdx_lay_Store()->common.screenWidth;
    qdx_scr_DrawPicture(kKeywordBoxPicture, (W - qdx_scr_PictureWidth(kKeywordBoxPicture)) / 2,
                        (qdx_scr_PictureHeight(kTitleBandPicture) - qdx_scr_PictureHeight(kKeywordBoxPicture)) / 2,
                        surface);
    // The title band is not repainted under the keyword: its box is cleared first.
    qdx_gfx_DrawRect(g.keywordTextX, g.keywordTextY, g.keywordTextX + g.keywordTextWidth - 1,
                     g.keywordTextY + g.keywordTextHeight - 1, 0, 0, kKeywordBoxFill, surface);
    uint16_t shown[SEARCH_TYPED_CHARS];
    std::memcpy(shown, state().tf.typed, sizeof shown);
    if (qdx_hmi_Widgets()->config.traditionalText == 1) qdx_hmi_FoldTextA(shown);
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, g.keywordTextX, g.keywordTextY,
                         g.keywordTextX + g.keywordTextWidth - 1, g.keywordTextY + g.keywordTextHeight - 1, shown,
                         (int32_t)g.keywordTextColour, -1, g.textSize, surface);
}

constexpr int32_t kStayIds[] = {SCREEN_REGION_CHOICE, 0};

const TextFieldScreen kScreen = {
    .id = SCREEN_KEYWORD_SEARCH,
    .state = &qdx_scr_State()->search.keyword.tf,
    .databases = kDatabases,
    .layoutOwn = layoutOwn,
    .listPlace = listPlace,
    .fieldPlace = fieldPlace,
    .action = action,
    .textChanged = qdx_scr_KeywordSearchTextChanged,
    .rowText = qdx_scr_SearchResultRowText,
    .pick = qdx_scr_KeywordSearchPick,
    .startSecondFlag = 0,
    .stayIds = kStayIds,
    .drawOwn = drawOwn,
    .titlePicture = kTitleBandPicture,
};

int32_t enter() { return qdx_scr_TextFieldEnter(&kScreen); }

int32_t open(int32_t caller, intptr_t mode) { return qdx_scr_KeywordSearchOpen(caller, mode); }

int32_t relayout(int32_t previous)
{
    state().popupFlag = false;
    bool clear = previous == SCREEN_REGION_CHOICE || previous == SCREEN_SEARCH_MENU;
    return qdx_scr_TextFieldRelayout(&kScreen, !clear);
}

int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }

int32_t draw(const ScreenEntry*)
{
    qdx_scr_TextFieldDraw(&kScreen);
    KeywordSearchState& k = state();
    if (k.popupFlag) {
        // The notice of the search toggle popup goes over the screen once, when it is entered.
        k.popupFlag = false;
        qdx_scr_SearchTogglePopupOpen(k.tf.screen.callerId, k.tf.screen.argument);
        qdx_hmi_SetCurrentScreenId(SCREEN_SEARCH_TOGGLE);
        qdx_hmi_DrawCurrentScreen();
    }
    return 0;
}

}  // namespace

int32_t qdx_scr_KeywordSearchOpen(int32_t callerId, intptr_t mode)
{
    KeywordSearchState& k = state();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    bool returning = k.tf.returnMark;
    if (!returning && p && p->districtFromPosition) {
        int32_t was = qdx_hmi_GetCurrentScreenId();
        qdx_hmi_SetCurrentScreenId(SCREEN_KEYWORD_SEARCH);
        uint16_t province[40] = {}, city[40] = {}, county[40] = {};
        int level = 0;
        int32_t code = qdx_hmi_GetCurrentDistrictNames(province, city, county, &level);
        qdx_hmi_SetCurrentScreenId(was);
        if (code != -1) p->searchDistrict = code;
    }
    // The notice popup belongs to a fresh search only: the way back from the region choice
    // opens the search again and must not bring it up a second time.
    k.popupFlag = !returning && p && p->panelType == 1 && p->searchPopupSwitch != 0;
    k.tf.screen.callerId = callerId;
    k.tf.screen.argument = mode;
    // The field belongs to the screen being shown, also when the search key opened it.
    qdx_hmi_SetCurrentScreenId(SCREEN_KEYWORD_SEARCH);
    enter();
    k.tf.screen.focus = BACK;
    if (returning) {
        k.tf.returnMark = false;
        k.tf.screen.focus = REGION;
    }
    return SCREEN_KEYWORD_SEARCH;
}

void qdx_scr_KeywordSearchSetKeyword(const uint16_t* text)
{
    uint16_t* b = state().keywordBuffer;
    size_t n = 0;
    for (; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) b[n] = text[n];
    std::fill(b + n, b + SEARCH_TYPED_CHARS, 0);
}

void qdx_scr_KeywordSearchGetKeyword(uint16_t* out, size_t cap)
{
    if (!out || cap == 0) return;
    const uint16_t* b = state().keywordBuffer;
    size_t n = 0;
    for (; n + 1 < cap && n < SEARCH_TYPED_CHARS - 1 && b[n]; ++n) out[n] = b[n];
    out[n] = 0;
}

void qdx_scr_KeywordSearchGetCaller(int32_t out[2])
{
    KeywordSearchState& k = state();
    out[0] = k.tf.screen.callerId;
    out[1] = (int32_t)k.tf.screen.argument;
}

const ScreenEntry qdx_scr_KeywordSearchScreen = {
    .id = SCREEN_KEYWORD_SEARCH,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
