// The district browse (screen 800006): a district as a destination. The district tree is
// walked from the provinces down (at most four levels), or every district is searched by
// name from the top level; the chosen district's centre opens on the map, with the other
// listed districts that have a centre to step through there.
//
// Under a top-level code, and at the third level, the list starts with the shown district
// itself, so a city can be chosen as a whole as well as by its districts.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "layouts/lay.h"
#include "mapdata/geo.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, UNUSED_1 = 2, UNUSED_2 = 3, UNUSED_3 = 4, OWN_BUTTONS = 5 };
constexpr int32_t kListFocus = 7;  // the focus after going one level deeper
constexpr int32_t kRoot = 10000;

DistrictBrowseState& state() { return qdx_scr_SearchState()->district; }

extern const TextFieldScreen kScreen;

MapDataStore* store()
{
    NaviContext* ctx = qdx_hmi_Context();
    return ctx ? ctx->mapDataStore : nullptr;
}

int16_t layoutOwn()
{
    const DistrictBrowseGeometry& g = qdx_lay_Store()->districtBrowse;
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    // Placed like the region choice's, but this screen has no use for them.
    for (int16_t i : {UNUSED_1, UNUSED_2, UNUSED_3}) qdx_scr_PlaceArea(i, 0, 0, -1, -1, false)->enabled = 0;
    return OWN_BUTTONS;
}

const CodeInfo& shown() { return state().slots[state().level > 0 ? state().level - 1 : 0]; }

int32_t districts(int32_t parent, const uint16_t* text, CodeInfo* codes, int32_t capacity)
{
    int32_t count = capacity;
    if (!codes) return 0;
    // A full buffer still holds the first `capacity` districts (a probe asks for one).
    int32_t rc = qdx_scr_SearchDistricts(parent, text, &count, codes);
    if ((rc != SCH_OK && rc != SCH_NO_MEMORY) || count < 0) return 0;
    return count > capacity ? capacity : count;
}

void qdx_scr_DistrictBrowseTextChanged(const uint16_t* text)
{
    DistrictBrowseState& d = state();
    TextFieldScreenState& s = d.tf;
    std::memset(s.typed, 0, sizeof s.typed);
    int n = 0;
    for (; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) s.typed[n] = text[n];
    CodeInfo* codes = qdx_scr_SearchCodes();
    const uint16_t* upper = n >= 2 ? qdx_hmi_UpperCaseCopy(s.typed) : nullptr;
    int32_t hits = 0;
    d.ownRow = false;
    if (d.level == 0) {
        hits = districts(upper ? -2 : -1, upper, codes, SEARCH_RESULT_ROWS);
        d.nameMode = upper != nullptr;
    } else {
        const CodeInfo& own = shown();
        bool top = qdx_scr_SearchIsTopLevelCode(own.code) != 0;
        bool ownFront = top || d.level == 2;
        if (upper) {
            bool ownMatched = (d.level != 1 || top) && qdx_sch_NameMatchesTyped(own.name, upper);
            hits = districts(own.code, upper, codes, SEARCH_RESULT_ROWS);
            d.nameMode = !ownMatched;
            d.ownRow = ownMatched && ownFront;
        } else {
            hits = districts(own.code, nullptr, codes, SEARCH_RESULT_ROWS);
            d.nameMode = false;
            d.ownRow = ownFront;
        }
    }
    if (upper) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    qdx_scr_TextFieldShowRows(&kScreen, hits + (d.ownRow ? 1 : 0));
}

// The record a row stands for; null for the shown district's own row.
const CodeInfo* recordOfRow(int row)
{
    const CodeInfo* codes = qdx_scr_SearchCodes();
    if (!codes) return nullptr;
    if (state().ownRow) return row == 0 ? nullptr : &codes[row - 1];
    return &codes[row];
}

const uint16_t* rowText(int row, uint16_t* buffer, int capacity)
{
    if (row < 0 || row >= state().tf.rowCount || capacity < 1) return buffer;
    const CodeInfo* c = recordOfRow(row);
    qdx_scr_CodeShortName(c ? c : &shown(), buffer, capacity);
    return buffer;
}

void appendResult(SearchResult* results, int32_t* count, const CodeInfo& c)
{
    int32_t x = 0, y = 0;
    if (!store() || qdx_sch_GetDistrictCentre(store(), c.code, &x, &y) != SCH_OK || x == 0 || y == 0) return;
    SearchResult& r = results[(*count)++];
    r.x = x;
    r.y = y;
    std::memcpy(r.name, c.name, 40);
}

// The listed districts that have a centre, for stepping through them on the map. The
// browse row is where the chosen row's district landed among them, so that the districts
// left out before it do not shift the choice onto another one.
void qdx_scr_DistrictBrowseBuildList(int row)
{
    DistrictBrowseState& d = state();
    SearchResult* results = qdx_scr_SearchResults();
    if (!results) return;
    std::memset(results, 0, sizeof(SearchResult) * SEARCH_RESULT_ROWS);
    int32_t appended = 0, chosenAt = 0;
    for (int32_t i = 0; i < d.tf.rowCount && appended < SEARCH_RESULT_ROWS; ++i) {
        if (i == row) chosenAt = appended;
        const CodeInfo* c = recordOfRow(i);
        appendResult(results, &appended, c ? *c : shown());
    }
    if (chosenAt >= appended) chosenAt = appended > 0 ? appended - 1 : 0;
    qdx_scr_SearchState()->browse = ResultBrowse{appended, chosenAt};
    d.tf.markedRow = row;
}

int32_t showDistrict(const CodeInfo& c)
{
    SearchScreensState* ss = qdx_scr_SearchState();
    ChosenPoint& p = ss->chosen;
    int32_t x = 0, y = 0;
    if (store()) qdx_sch_GetDistrictCentre(store(), c.code, &x, &y);
    p.x = x;
    p.y = y;
    p.category = 0;
    const NaviContext* ctx = qdx_hmi_Context();
    p.distance = ctx && ctx->position ? qdx_geo_VectorLengthByAngle(ctx->position->x, ctx->position->y, x, y) : 0;
    std::memset(p.name, 0, sizeof p.name);
    std::memcpy(p.name, c.name, sizeof p.name);
    if (NaviParamRecord* r = qdx_hmi_GetParamRecord()) {
        r->chosenX = x;
        r->chosenY = y;
    }
    qdx_scr_TextFieldClose(&kScreen);
    // The point-on-map screen takes the chosen point and the list from here.
    return qdx_hmi_OpenScreen(SCREEN_DISTRICT_BROWSE, SCREEN_POINT_ON_MAP, 0);
}

// The field emptied: the current level's whole list. Setting the text it already holds
// sends no change notice, so the list is filled here.
void listLevel()
{
    qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u""));
    qdx_scr_DistrictBrowseTextChanged(nullptr);
}

int goDeeper(int row, const CodeInfo& c)
{
    DistrictBrowseState& d = state();
    d.levelRow[d.level] = row;
    d.level = (int16_t)(d.level + 1);
    d.slots[d.level - 1] = c;
    d.levelRow[d.level] = -1;
    d.tf.markedRow = -1;
    listLevel();
    d.tf.screen.focus = kListFocus;
    return 0;
}

int pick(int row)
{
    DistrictBrowseState& d = state();
    if (row < 0 || row >= d.tf.rowCount) return 0;
    qdx_scr_DistrictBrowseBuildList(row);
    const CodeInfo* rec = recordOfRow(row);
    if (!rec) return showDistrict(shown());
    CodeInfo c = *rec;
    if (d.level == 0) return d.nameMode ? showDistrict(c) : goDeeper(row, c);
    if (d.level < 3) {
        CodeInfo probe[1] = {};
        if (districts(c.code, nullptr, probe, 1) > 0) return goDeeper(row, c);
    }
    return showDistrict(c);
}

int32_t action(int16_t index)
{
    DistrictBrowseState& d = state();
    switch (index) {
    case BACK:
        if (d.level > 0) {
            d.level = (int16_t)(d.level - 1);
            listLevel();
            d.tf.markedRow = d.levelRow[d.level];
            if (d.tf.markedRow >= 0) qdx_hmi_ListScrollTo(&d.tf.list, d.tf.markedRow);
            return SCREEN_DISTRICT_BROWSE;
        }
        qdx_scr_TextFieldClose(&kScreen);
        return qdx_hmi_SwitchScreen(SCREEN_DISTRICT_BROWSE, d.tf.screen.callerId);
    case MAP:
        qdx_scr_TextFieldClose(&kScreen);
        return qdx_hmi_ReturnToMap();
    default: return SCREEN_DISTRICT_BROWSE;
    }
}

// The levels down to the root district, each with its row found (the root is a level of
// its own, so the browse always starts at the provinces with it marked).
void buildLevels()
{
    DistrictBrowseState& d = state();
    d.level = 0;
    d.nameMode = false;
    d.ownRow = false;
    std::memset(d.slots, 0, sizeof d.slots);
    for (int32_t& r : d.levelRow) r = -1;
    MapDataStore* st = store();
    if (!st) return;
    CodeInfo chain[4];
    int n = 0;
    int32_t code = kRoot;
    while (n < 4 && qdx_sch_GetDistrict(st, code, &chain[n]) == SCH_OK) {
        code = chain[n].parent;
        if (chain[n++].level <= 0) break;
    }
    if (n == 0) return;
    for (int i = 0; i < n; ++i) d.slots[i] = chain[n - 1 - i];
    d.level = (int16_t)(n - 1);
    CodeInfo* codes = qdx_scr_SearchCodes();
    for (int i = 0; i <= d.level && codes; ++i) {
        int32_t parent = i == 0 ? -1 : d.slots[i - 1].code;
        int32_t count = districts(parent, nullptr, codes, SEARCH_RESULT_ROWS);
        for (int32_t k = 0; k < count; ++k)
            if (codes[k].code == d.slots[i].code) d.levelRow[i] = k;
    }
}

constexpr int32_t kStayIds[] = {SCREEN_KEYWORD_SEARCH, 0};

const TextFieldScreen kScreen = {
    .id = SCREEN_DISTRICT_BROWSE,
    .state = &qdx_scr_State()->search.district.tf,
    .databases = 0,
    .layoutOwn = layoutOwn,
    .listPlace = qdx_scr_TextFieldStandardList,
    .fieldPlace = qdx_scr_TextFieldStandardField,
    .action = action,
    .textChanged = qdx_scr_DistrictBrowseTextChanged,
    .rowText = rowText,
    .pick = pick,
    .startSecondFlag = 1,
    .stayIds = kStayIds,
    .drawOwn = nullptr,
    .titlePicture = 1668,
};

int32_t enter()
{
    DistrictBrowseState& d = state();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    buildLevels();
    qdx_scr_TextFieldEnter(&kScreen);
    listLevel();
    d.tf.markedRow = d.levelRow[d.level];
    if (d.tf.markedRow >= 0) qdx_hmi_ListScrollTo(&d.tf.list, d.tf.markedRow);
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    DistrictBrowseState& d = state();
    qdx_hmi_SetCurrentScreenId(SCREEN_DISTRICT_BROWSE);
    d.tf.screen.callerId = caller;
    d.tf.screen.argument = argument;
    enter();
    d.tf.screen.focus = BACK;
    return SCREEN_DISTRICT_BROWSE;
}

int32_t relayout(int32_t) { return qdx_scr_TextFieldRelayout(&kScreen, true); }
int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_DistrictBrowseScreen = {
    .id = SCREEN_DISTRICT_BROWSE,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
