// The name search (screen 770017): points of interest by name without a district
// restriction. The POI session is opened for the district code -1, which the engine takes
// unchanged into the POI file's name, so the session reads the country-wide file instead
// of a province's.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// These values are the button indexes that layoutOwn places and action switches on, so the two
// have to change together. OWN_BUTTONS is the count layoutOwn hands back.
enum : int16_t { BACK = 0, MAP = 1, PLACEHOLDER = 2, OWN_BUTTONS = 3 };
constexpr int32_t kAllDistricts = -1;

TextFieldScreenState& state() { return qdx_scr_SearchState()->name; }

// Declared ahead because the callbacks below pass this table on, while the table itself lists
// those callbacks.
extern const TextFieldScreen kScreen;

const NameSearchGeometry& geometry() { return qdx_lay_Store()->nameSearch; }

int16_t layoutOwn()
{
    const NameSearchGeometry& g = geometry();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    // The region button's place, kept empty: this search has no region.
    qdx_scr_PlaceArea(PLACEHOLDER, g.regionButtonX, g.regionButtonY, g.regionButtonX + qdx_scr_PictureWidth(1022) - 1,
                      g.regionButtonY + qdx_scr_PictureHeight(1022) - 1, false)
        ->enabled = 0;
    // The disabled placeholder is counted too: three slots are reported although only BACK and MAP
    // act.
    return OWN_BUTTONS;
}

void listPlace(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows)
{
    qdx_scr_SearchListPlace(geometry(), panelHidden, panelType, x, y, w, h, rows);
}

// Searches again from scratch for the text given. The old text is wiped before the new one is
// read, so text must not point into s.typed.
void textChanged(const uint16_t* text)
{
    TextFieldScreenState& s = state();
    std::memset(s.typed, 0, sizeof s.typed);
    int n = 0;
    // A null text leaves the field's copy empty. A longer one is cut to SEARCH_TYPED_CHARS - 1
    // units, and the zeroes written above end it.
    for (; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) s.typed[n] = text[n];
    int32_t count = 0;
    // With no or one character nothing is searched: count stays 0 and the list is shown empty.
    if (n >= 2) {
        qdx_hmi_ShowBusy();
        int32_t region = kAllDistricts;
        // Initials typed in lower case match like the soft keyboard's capitals.
        const uint16_t* upper = qdx_hmi_UpperCaseCopy(s.typed);
        count = qdx_scr_SearchKeywordInRegion(upper, 1, &region, 0, nullptr);
        // Without an open session the country-wide one is opened and the search repeated, once
        // only. If the repeat fails with a negative code, the line below turns it into an empty
        // list.
        if (count == SCH_STEP_NO_SESSION) {
            qdx_scr_SearchOpenPoiDatabase(kAllDistricts);
            count = qdx_scr_SearchKeywordInRegion(qdx_hmi_UpperCaseCopy(s.typed), 1, &region, 0, nullptr);
        }
        if (count < 0) count = 0;
        qdx_hmi_HideBusy();
    }
    qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    qdx_scr_TextFieldShowRows(&kScreen, count);
}

// The result is copied into a zeroed local record first, and that copy is what the shared pick
// code receives.
int pick(int row)
{
    state().markedRow = row;
    SearchResult r{};
    qdx_scr_SearchGetResult(nullptr, row, &r);
    return qdx_scr_TextFieldPickPoint(&kScreen, &r, row);
}

int32_t action(int16_t index)
{
    switch (index) {
    case BACK:
        // The panel the user ended with is the next search screen's.
        if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->panelType = state().field.panelType;
        return qdx_scr_TextFieldBack(&kScreen);
    case MAP: return qdx_scr_TextFieldToMap(&kScreen);
    default: return SCREEN_NAME_SEARCH;
    }
}

constexpr int32_t kStayIds[] = {SCREEN_KEYWORD_SEARCH, SCREEN_REGION_CHOICE, 0};

const TextFieldScreen kScreen = {
    .id = SCREEN_NAME_SEARCH,
    .state = &qdx_scr_State()->search.name,
    .databases = SEARCH_DB_POI,
    .layoutOwn = layoutOwn,
    .listPlace = listPlace,
    .fieldPlace = qdx_scr_TextFieldStandardField,
    .action = action,
    .textChanged = textChanged,
    .rowText = qdx_scr_SearchResultRowText,
    .pick = pick,
    .startSecondFlag = 0,
    .stayIds = kStayIds,
    .drawOwn = nullptr,
    .titlePicture = 1680,
    .district = kAllDistricts,
};

int32_t enter() { return qdx_scr_TextFieldEnter(&kScreen); }

// Caller, argument and the current screen id are stored before enter() runs, so they are in place
// for whatever it calls. The focus is set afterwards, so BACK holds it whatever enter() chose.
int32_t open(int32_t caller, intptr_t argument)
{
    TextFieldScreenState& s = state();
    s.screen.callerId = caller;
    s.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_NAME_SEARCH);
    enter();
    s.screen.focus = BACK;
    return SCREEN_NAME_SEARCH;
}

// Only a return from the region choice passes false here; any other previous screen passes true.
int32_t relayout(int32_t previous) { return qdx_scr_TextFieldRelayout(&kScreen, previous != SCREEN_REGION_CHOICE); }
int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_NameSearchScreen = {
    .id = SCREEN_NAME_SEARCH,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
