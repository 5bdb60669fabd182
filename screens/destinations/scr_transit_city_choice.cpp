// The transit city choice (screen 660002): one row per data set of the transit point data,
// named by its district. The chosen city becomes the stop search's, which then lists all
// of that city's stops.
#include <cstring>

#include "core/hmi_context.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// Lists the codes of the transit data sets as rows and hands the picked code to the stop search
// through the shared search state. Opening reopens the transit data, collects the codes and marks
// the row of the current city; drawing, input and layout then go through the common search list,
// which is given kScreen. A pick stores the code and returns to the caller, while back returns
// with the city unchanged.
TransitCityChoiceState& state() { return qdx_scr_SearchState()->transitCity; }

extern const SearchListScreen kScreen;

TransitPointDb* transit()
{
    NaviContext* ctx = qdx_hmi_Context();
    return ctx ? ctx->transit : nullptr;
}

int32_t fillCodes()
{
    TransitCityChoiceState& s = state();
    std::memset(s.codes, 0, sizeof s.codes);
    TransitPointDb* db = transit();
    int32_t n = db ? qdx_pt_DataSetCount(db) : 0;
    int32_t count = 0;
    for (int32_t i = 0; i < n && count < TRANSIT_CITY_ROWS; ++i) {
        TransitDataSetInfo info{};
        // A set whose info cannot be read takes no row, so a row number is not a data set index:
        // if set 1 of 0, 1, 2 fails, rows 0 and 1 hold sets 0 and 2.
        if (qdx_pt_GetDataSetInfo(db, i, &info) == 0) s.codes[count++] = (int32_t)info.code;
    }
    return count;
}

const uint16_t* rowText(int row, uint16_t* buffer, int capacity)
{
    if (row < 0 || row >= state().ls.count || capacity < 1) return buffer;
    qdx_scr_DistrictShortName(state().codes[row], buffer, capacity);
    return buffer;
}

int32_t backToCaller()
{
    // The stop search reads this mark when it opens, to put the focus on its city button instead
    // of back.
    qdx_scr_SearchState()->transit.gate.returnMark = true;
    return qdx_hmi_SwitchScreen(SCREEN_TRANSIT_CITY_CHOICE, state().ls.screen.callerId);
}

int pick(int row)
{
    TransitCityChoiceState& s = state();
    if (row < 0 || row >= s.ls.count) return 0;
    qdx_scr_SearchState()->transit.city = s.codes[row];
    return backToCaller();
}

int32_t action(int16_t index)
{
    switch (index) {
    case 0: return backToCaller();
    case 1:
        qdx_scr_SearchCloseDatabases(SEARCH_DB_TRANSIT);
        return qdx_hmi_ReturnToMap();
    default: return SCREEN_TRANSIT_CITY_CHOICE;
    }
}

const SearchListScreen kScreen = {
    .id = SCREEN_TRANSIT_CITY_CHOICE,
    .state = &qdx_scr_State()->search.transitCity.ls,
    .action = action,
    .rowText = rowText,
    .pick = pick,
    .titlePicture = kSearchTitleBand,
};

int32_t enter()
{
    TransitCityChoiceState& s = state();
    int32_t count = fillCodes();
    s.ls.markedRow = -1;
    // With no city chosen yet this gives the default code, so that city's row is marked if
    // present.
    int32_t city = qdx_scr_TransitCity();
    for (int32_t i = 0; i < count; ++i)
        if (s.codes[i] == city) s.ls.markedRow = i;
    qdx_scr_SearchListEnter(&kScreen, count);
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    TransitCityChoiceState& s = state();
    s.ls.screen.callerId = caller;
    s.ls.screen.argument = argument;
    // Must come before enter(), which reads the codes from the transit data; the stop search
    // closes that data before opening this screen.
    qdx_scr_SearchReopenDatabases(SEARCH_DB_TRANSIT, qdx_scr_GetSearchDistrict());
    enter();
    s.ls.screen.focus = 0;
    return SCREEN_TRANSIT_CITY_CHOICE;
}

int32_t relayout(int32_t)
{
    // The codes are not collected again here, so the rows keep their order.
    qdx_scr_SearchReopenDatabases(SEARCH_DB_TRANSIT, qdx_scr_GetSearchDistrict());
    qdx_scr_SearchListLayout(&kScreen);
    return 0;
}

int32_t input(const InputEvent* event) { return qdx_scr_SearchListInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_SearchListDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_TransitCityChoiceScreen = {
    .id = SCREEN_TRANSIT_CITY_CHOICE,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
