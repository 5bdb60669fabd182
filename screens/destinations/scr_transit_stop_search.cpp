// The transit stop search (screen 660003): the subway and light-rail stations of the
// transit city, then its bus stops, narrowed by a typed name; a chosen stop goes to the
// point on the map. The city button shows the transit city and opens its choice (660002).
//
// Listing the stops of a city reads the whole data set, so a gate decides whether a change
// of the text is worth it: a longer text cannot match where the shorter found nothing, and
// going back to a length that found nothing finds nothing again.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, CITY = 2, OWN_BUTTONS = 3 };
constexpr int32_t kDefaultCity = 10000;
// Laid out as the city keyword search, under a title band of its own.
constexpr int32_t kTitlePicture = 1980;
constexpr int32_t kLongest = SEARCH_TYPED_CHARS - 1;

TransitStopSearchState& state() { return qdx_scr_SearchState()->transit; }

extern const TextFieldScreen kScreen;

// Laid out with exactly the city keyword search's values: the same three buttons, the
// city's name on the third.
int16_t layoutOwn() { return qdx_scr_CityKeywordLayoutButtons(); }

int32_t fill(const uint16_t* text)
{
    int32_t city = qdx_scr_TransitCity();
    int32_t rows = qdx_scr_TransitStopSearchFill(SCH_CODE_SUBWAY, text, 0, city);
    return qdx_scr_TransitStopSearchFill(SCH_CODE_BUS, text, rows, city);
}

void showRows(int32_t rows)
{
    TransitStopSearchState& s = state();
    if (rows <= 0) s.tf.markedRow = -1;
    qdx_scr_TextFieldShowRows(&kScreen, rows);
}

void textChanged(const uint16_t* text)
{
    TransitStopSearchState& s = state();
    if (s.quiet) return;
    if (!qdx_scr_TransitSearchGate(&s.gate, text, s.tf.rowCount)) {
        qdx_hmi_RedrawCurrentScreen();
        return;
    }
    std::memset(s.tf.typed, 0, sizeof s.tf.typed);
    for (int n = 0; text && text[n] && n < kLongest; ++n) s.tf.typed[n] = text[n];
    qdx_hmi_ShowBusy();
    int32_t rows = fill(s.tf.typed[0] ? qdx_hmi_UpperCaseCopy(s.tf.typed) : nullptr);
    qdx_hmi_HideBusy();
    showRows(rows);
}

int pick(int row)
{
    TransitStopSearchState& s = state();
    const SearchResult* rows = qdx_scr_SearchResults();
    if (!rows || row < 0 || row >= s.tf.rowCount) return 0;
    s.tf.markedRow = row;
    SearchResult r = rows[row];
    const TransitRowRef& ref = qdx_scr_SearchState()->session.transitRows[row];
    qdx_scr_TransitFillResult(&r, ref.item, ref.dataSet);
    r.category = TRANSIT_ROW_CATEGORY;
    r.distance = 0;
    return qdx_scr_TextFieldPickPoint(&kScreen, &r, row);
}

void savePanel()
{
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->panelType = state().tf.field.panelType;
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_RECORD);
}

int32_t action(int16_t index)
{
    switch (index) {
    case BACK: return qdx_scr_TextFieldBack(&kScreen);
    case MAP:
        savePanel();
        return qdx_scr_TextFieldToMap(&kScreen);
    case CITY:
        savePanel();
        qdx_scr_SearchCloseDatabases(SEARCH_DB_TRANSIT);
        qdx_scr_TextFieldClose(&kScreen);
        return qdx_hmi_OpenScreen(SCREEN_TRANSIT_STOP_SEARCH, SCREEN_TRANSIT_CITY_CHOICE, 0);
    default: return SCREEN_TRANSIT_STOP_SEARCH;
    }
}

void drawOwn()
{
    qdx_scr_CityKeywordDrawCityName(qdx_scr_TransitCity());
}

// A key that leaves for another screen closes the stop data with the point session; the
// city choice and the keyword search keep the field's way back.
constexpr int32_t kStayIds[] = {SCREEN_TRANSIT_CITY_CHOICE, SCREEN_KEYWORD_SEARCH, 0};

const TextFieldScreen kScreen = {
    .id = SCREEN_TRANSIT_STOP_SEARCH,
    .state = &qdx_scr_State()->search.transit.tf,
    .databases = SEARCH_DB_TRANSIT,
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
};

int32_t enter()
{
    TransitStopSearchState& s = state();
    qdx_scr_TransitSearchGateReset(&s.gate);
    qdx_scr_TextFieldEnter(&kScreen);
    qdx_hmi_ShowBusy();
    int32_t rows = fill(nullptr);
    qdx_hmi_HideBusy();
    showRows(rows);
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    TransitStopSearchState& s = state();
    s.tf.screen.callerId = caller;
    s.tf.screen.argument = argument;
    bool returning = s.gate.returnMark;
    qdx_hmi_SetCurrentScreenId(SCREEN_TRANSIT_STOP_SEARCH);
    enter();
    s.tf.screen.focus = returning ? CITY : BACK;
    s.gate.returnMark = false;
    return SCREEN_TRANSIT_STOP_SEARCH;
}

int32_t relayout(int32_t previous)
{
    TransitStopSearchState& s = state();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_scr_TransitSearchGateReset(&s.gate);
    s.gate.returnMark = true;
    bool fresh = previous == SCREEN_TRANSIT_CITY_CHOICE || previous == SCREEN_SEARCH_MENU;
    // Coming back from anywhere else the list still holds what the kept text found.
    s.quiet = !fresh;
    qdx_scr_TextFieldRelayout(&kScreen, !fresh);
    s.quiet = false;
    // The emptied field may send no notice; the gate lets only the first empty text through.
    if (fresh) textChanged(s.tf.typed);
    return 0;
}

int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

int32_t qdx_scr_TransitCity()
{
    int32_t c = state().city;
    return c ? c : kDefaultCity;
}

void qdx_scr_TransitSearchGateReset(TransitSearchGate* g)
{
    bool mark = g->returnMark;
    *g = TransitSearchGate{};
    g->returnMark = mark;
}

bool qdx_scr_TransitSearchGate(TransitSearchGate* g, const uint16_t* text, int32_t rows)
{
    int n = 0;
    while (text && text[n] && n < SEARCH_TYPED_CHARS) ++n;
    int L = g->lastLength;
    if (L == kLongest && n == kLongest) return false;
    if (g->state == TRANSIT_GATE_RESET) {
        std::memset(g->marks, 1, sizeof g->marks);
        g->lastLength = 0;
        if (n > 0) {
            g->state = TRANSIT_GATE_TEXT;
            return true;
        }
        g->state = TRANSIT_GATE_EMPTY;
        if (!g->returnMark) return false;
        g->returnMark = false;
        return true;
    }
    if (text && n == 0) std::memset(g->marks, 1, sizeof g->marks);
    if (!text || (n == 0 && g->state == TRANSIT_GATE_EMPTY)) {
        std::memset(g->marks, 0, sizeof g->marks);
        g->lastLength = 0;
        g->state = TRANSIT_GATE_EMPTY;
        return false;
    }
    g->state = n == 0 ? TRANSIT_GATE_EMPTY : TRANSIT_GATE_TEXT;
    if (L > 0 && n == L + 1 && (g->marks[L] == 0 || rows <= 0)) {
        g->marks[L] = 0;
        g->marks[n] = 0;
        g->lastLength = n;
        return false;
    }
    if (L >= 2 && n == L - 1 && g->marks[n] == 0) {
        g->lastLength = n;
        return false;
    }
    g->lastLength = n > kLongest ? kLongest : n;
    if (n > 0) g->marks[n] = 1;
    return true;
}

const ScreenEntry qdx_scr_TransitStopSearchScreen = {
    .id = SCREEN_TRANSIT_STOP_SEARCH,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
