// The region choice (screen 770121): sets the search district of the keyword, crossing and
// category searches. The district tree is shown a level at a time (provinces, a province's
// cities, a city's districts), narrowed by the typed name; a district without children, or
// the district whose children are shown, becomes the search district, is saved with the
// settings and the search that asked reopens with its focus on its region button.
//
// The screen opens where the current search district lies: the district's ancestors are
// read from the district file and the level that lists the district itself is shown, with
// the district marked.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, PLACEHOLDER = 2, UP = 3, CHOOSE = 4, OWN_BUTTONS = 5 };
constexpr int32_t kListFocus = 7;  // the focus after going one level deeper

RegionChoiceState& region() { return qdx_scr_SearchState()->region; }

extern const TextFieldScreen kScreen;

MapDataStore* store()
{
    NaviContext* ctx = qdx_hmi_Context();
    return ctx ? ctx->mapDataStore : nullptr;
}

void setLevelButtons()
{
    bool deeper = region().level > 0;
    ScreenButton* b = qdx_hmi_ButtonStore();
    for (int16_t i : {UP, CHOOSE})
        if (deeper) {
            if (b[i].state == BUTTON_DISABLED) b[i].state = BUTTON_NORMAL;
        } else {
            b[i].state = BUTTON_DISABLED;
        }
}

int16_t layoutOwn()
{
    const DistrictBrowseGeometry& g = qdx_lay_Store()->districtBrowse;
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceArea(PLACEHOLDER, 0, 0, -1, -1, false)->enabled = 0;
    qdx_scr_PlaceFamily(UP, g.upLevelButtonX, g.upLevelButtonY, 1379);
    qdx_scr_PlaceFamily(CHOOSE, g.chooseButtonX, g.chooseButtonY, 1383);
    setLevelButtons();
    return OWN_BUTTONS;
}

// What level `level` lists: the provinces with a POI file, or the children of the slot above.
int32_t listLevel(int level, const uint16_t* text)
{
    RegionChoiceState& r = region();
    CodeInfo* codes = qdx_scr_SearchCodes();
    if (!codes) return 0;
    int32_t count = SEARCH_RESULT_ROWS;
    const uint16_t* typed = text && text[0] ? qdx_hmi_UpperCaseCopy(text) : nullptr;
    int32_t parent = level == 0 ? (typed ? -2 : -1) : r.slots[level - 1].code;
    if (qdx_scr_SearchDistricts(parent, typed, &count, codes) != SCH_OK || count < 0) count = 0;
    return count;
}

void textChanged(const uint16_t* text)
{
    TextFieldScreenState& s = region().tf;
    std::memset(s.typed, 0, sizeof s.typed);
    int n = 0;
    for (; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) s.typed[n] = text[n];
    setLevelButtons();
    int32_t count = listLevel(region().level, s.typed);
    if (n > 1) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    qdx_scr_TextFieldShowRows(&kScreen, count);
}

// The field emptied: the current level's whole list, with its remembered row marked and shown.
void showLevel()
{
    RegionChoiceState& r = region();
    qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u""));
    textChanged(nullptr);
    r.tf.markedRow = r.levelRow[r.level];
    if (r.tf.markedRow >= 0) qdx_hmi_ListScrollTo(&r.tf.list, r.tf.markedRow);
}

const uint16_t* rowText(int row, uint16_t* buffer, int capacity)
{
    const CodeInfo* codes = qdx_scr_SearchCodes();
    if (!codes || row < 0 || row >= SEARCH_CODE_ROWS || capacity < 1) return buffer;
    int n = 0;
    // The name up to its first blank: the district file adds the parent's name after one.
    for (; n < SCH_NAME_CHARS && n < capacity - 1 && codes[row].name[n] && codes[row].name[n] != u' '; ++n)
        buffer[n] = codes[row].name[n];
    buffer[n] = 0;
    return buffer;
}

int32_t returnToOpener()
{
    RegionChoiceState& r = region();
    qdx_scr_TextFieldClose(&kScreen);
    TextFieldScreenState* opener = qdx_scr_SearchScreenWithRegion(r.openerId);
    if (!opener) return qdx_hmi_ReturnToMap();
    opener->fieldInstalled = false;
    opener->returnMark = true;
    return qdx_hmi_OpenScreen(opener->screen.callerId, r.openerId, opener->screen.argument);
}

int32_t chooseDistrict(int32_t code)
{
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->searchDistrict = code;
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_RECORD);
    return returnToOpener();
}

int pick(int row)
{
    RegionChoiceState& r = region();
    const CodeInfo* codes = qdx_scr_SearchCodes();
    if (!codes || row < 0 || row >= r.tf.rowCount) return 0;
    CodeInfo c = codes[row];
    if (c.childCount > 0 && c.level < 3 && c.level >= 1) {
        r.level = c.level;
        r.levelRow[c.level - 1] = row;
        r.levelRow[c.level] = -1;
        r.slots[c.level - 1] = c;
        r.tf.markedRow = -1;
        qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u""));
        textChanged(nullptr);
        r.tf.screen.focus = kListFocus;
        return 0;
    }
    return chooseDistrict(c.code);
}

int32_t action(int16_t index)
{
    RegionChoiceState& r = region();
    ScreenButton* b = qdx_hmi_ButtonStore();
    switch (index) {
    case BACK: return returnToOpener();
    case MAP:
        qdx_scr_TextFieldClose(&kScreen);
        return qdx_hmi_ReturnToMap();
    case UP: {
        if (r.level <= 0) return SCREEN_REGION_CHOICE;
        b[UP].state = BUTTON_PRESSED;
        int16_t level = (int16_t)(r.level - 1);
        r.level = level;
        // A level reached through a name search shows the district's real parent.
        CodeInfo parent{};
        if (level > 0 && store() && qdx_sch_GetDistrict(store(), r.slots[level].parent, &parent) == SCH_OK)
            r.slots[level - 1] = parent;
        showLevel();
        return SCREEN_REGION_CHOICE;
    }
    case CHOOSE: {
        if (r.level <= 0) return SCREEN_REGION_CHOICE;
        b[CHOOSE].state = BUTTON_PRESSED;
        int32_t code = r.slots[r.level - 1].code;
        r.level = (int16_t)(r.level - 1);
        return chooseDistrict(code);
    }
    default: return SCREEN_REGION_CHOICE;
    }
}

// The levels down to the current search district, each with its row marked.
void buildLevels()
{
    RegionChoiceState& r = region();
    r.level = 0;
    std::memset(r.slots, 0, sizeof r.slots);
    for (int32_t& row : r.levelRow) row = -1;
    MapDataStore* st = store();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!st || !p) return;
    CodeInfo chain[4];
    int n = 0;
    int32_t code = p->searchDistrict;
    // Up to the province: the records above it (the country's grouping codes) are no level
    // of the tree the screen shows.
    while (n < 4 && qdx_sch_GetDistrict(st, code, &chain[n]) == SCH_OK) {
        code = chain[n].parent;
        if (chain[n++].level <= 1) break;
    }
    if (n == 0) return;
    for (int i = 0; i < n; ++i) r.slots[i] = chain[n - 1 - i];
    r.level = (int16_t)(n - 1 > 2 ? 2 : n - 1);
    const CodeInfo* codes = qdx_scr_SearchCodes();
    for (int i = 0; i <= r.level && codes; ++i) {
        int32_t count = listLevel(i, nullptr);
        for (int32_t k = 0; k < count; ++k)
            if (codes[k].code == r.slots[i].code) r.levelRow[i] = k;
    }
}

constexpr int32_t kStayIds[] = {SCREEN_KEYWORD_SEARCH, SCREEN_CROSSING_SEARCH, SCREEN_CATEGORY_SEARCH, 0};

const TextFieldScreen kScreen = {
    .id = SCREEN_REGION_CHOICE,
    .state = &qdx_scr_State()->search.region.tf,
    .databases = 0,
    .layoutOwn = layoutOwn,
    .listPlace = qdx_scr_TextFieldStandardList,
    .fieldPlace = qdx_scr_TextFieldStandardField,
    .action = action,
    .textChanged = textChanged,
    .rowText = rowText,
    .pick = pick,
    .startSecondFlag = 1,
    .stayIds = kStayIds,
    .drawOwn = nullptr,
    .titlePicture = kSearchTitleBand,
};

int32_t enter()
{
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    buildLevels();
    qdx_scr_TextFieldEnter(&kScreen);
    showLevel();
    return 0;
}

int32_t open(int32_t opener, intptr_t argument)
{
    RegionChoiceState& r = region();
    r.openerId = opener;
    r.tf.screen.callerId = opener;
    r.tf.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_REGION_CHOICE);
    enter();
    r.tf.screen.focus = BACK;
    return SCREEN_REGION_CHOICE;
}

int32_t relayout(int32_t) { return qdx_scr_TextFieldRelayout(&kScreen, true); }
int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_RegionChoiceScreen = {
    .id = SCREEN_REGION_CHOICE,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
