// The city choice of the city keyword search (screen 881108): a fixed list of seven cities
// named by their district records. A chosen city reopens the keyword search with the
// keyword search's own caller, so its back still leads to the search menu; a blank row (a
// city the data lacks) leads nowhere.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

constexpr int32_t kCities[7] = {10000, 20000, 30000, 370200, 130300, 210100, 852000};

CityChoiceState& state() { return qdx_scr_SearchState()->cityChoice; }

extern const SearchListScreen kScreen;

const uint16_t* rowText(int row, uint16_t* buffer, int capacity)
{
    if (row < 0 || row >= 7 || capacity < 1) return buffer;
    qdx_scr_DistrictShortName(kCities[row], buffer, capacity);
    return buffer;
}

int32_t reopenKeywordSearch()
{
    CityKeywordSearchState& k = qdx_scr_SearchState()->cityKeyword;
    k.tf.returnMark = true;
    return qdx_hmi_OpenScreen(k.tf.screen.callerId, SCREEN_CITY_KEYWORD_SEARCH, k.tf.screen.argument);
}

int pick(int row)
{
    if (row < 0 || row >= 7) return 0;
    // A city the district data does not hold shows as a blank row: taking it would leave the
    // search on a city without a name or points, so the row is no choice.
    uint16_t name[2] = {};
    qdx_scr_DistrictShortName(kCities[row], name, 2);
    if (!name[0]) return SCREEN_CITY_CHOICE;
    qdx_scr_SearchState()->cityKeyword.city = kCities[row];
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_ROUTE_STATE);
    return reopenKeywordSearch();
}

int32_t action(int16_t index)
{
    switch (index) {
    case 0:
        if (state().ls.screen.callerId == SCREEN_CITY_KEYWORD_SEARCH) return reopenKeywordSearch();
        return SCREEN_CITY_CHOICE;
    case 1: return qdx_hmi_ReturnToMap();
    default: return SCREEN_CITY_CHOICE;
    }
}

const SearchListScreen kScreen = {
    .id = SCREEN_CITY_CHOICE,
    .state = &qdx_scr_State()->search.cityChoice.ls,
    .action = action,
    .rowText = rowText,
    .pick = pick,
    .titlePicture = kSearchTitleBand,
};

int32_t enter()
{
    CityChoiceState& s = state();
    s.ls.markedRow = -1;
    int32_t city = qdx_scr_CityKeywordCity();
    for (int i = 0; i < 7; ++i)
        if (kCities[i] == city) s.ls.markedRow = i;
    qdx_scr_SearchListEnter(&kScreen, 7);
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    CityChoiceState& s = state();
    s.ls.screen.callerId = caller;
    s.ls.screen.argument = argument;
    enter();
    return SCREEN_CITY_CHOICE;
}

int32_t relayout(int32_t)
{
    qdx_scr_SearchListLayout(&kScreen);
    return 0;
}

int32_t input(const InputEvent* event) { return qdx_scr_SearchListInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_SearchListDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_CityChoiceScreen = {
    .id = SCREEN_CITY_CHOICE,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
