// The nearby results (screen 776655): the points of one category around the vehicle or a
// chosen point, nearest first, narrowed by the typed text; in group mode first the
// categories that occur around the point, each leading to its results, and back to the
// category list. A chosen result goes to the results map with the point set as the
// settings' chosen point.
//
// The searches and the category list are the search module's (its SchListState lives in
// this screen's state); the screen only keeps the stage, the two typed texts and where the
// user came from, so that going back restores the list with its text and row.
#include <cstdio>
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

// SPARE has no case in action, so it would fall to the default there and stay on this screen.
enum : int16_t { BACK = 0, MAP = 1, SPARE = 2, OWN_BUTTONS = 3 };
// The stage decides what a list row stands for, a found point or a category, and which of the two
// typed texts the field is editing.
enum : int32_t { STAGE_RESULTS = 0, STAGE_CATEGORIES = 1 };
constexpr uint32_t kDatabases = SEARCH_DB_TRANSIT;

// The categories the list offers around a point.
constexpr int32_t kListed[] = {1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1201, 1202, 1210, 1305,
                               1306, 1401, 1403, 1409, 1417, 1504, 1509, 1514, 1701, 1702, 1703, 1801, 1806, 1903,
                               1905, 1919, 1920, 1921, 1922, 1923, 1954, 1955, 1956, 1957, 2004, 2101, 2308, 2407};

NearbyResultsState& nearby() { return qdx_scr_SearchState()->nearby; }

// Declared ahead because the callbacks below pass the table that in turn lists them.
extern const TextFieldScreen kScreen;

NaviContext* context() { return qdx_hmi_Context(); }

bool listed(int32_t code)
{
    for (int32_t c : kListed)
        if (c == code) return true;
    return false;
}

// Clears the whole target before reading the source, so the two must not overlap: a caller that
// wants to run a stored text again has to pass a copy of it. A null source gives an empty text,
// and the last unit always stays zero.
void copyTyped(uint16_t* to, const uint16_t* from)
{
    std::memset(to, 0, SEARCH_TYPED_CHARS * 2);
    for (int n = 0; from && from[n] && n < SEARCH_TYPED_CHARS - 1; ++n) to[n] = from[n];
}

const NearbyPoiResultsGeometry& geometry() { return qdx_lay_Store()->nearbyPoiResults; }

int16_t layoutOwn()
{
    const NearbyPoiResultsGeometry& g = geometry();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    // A slot kept switched off, so the list starts where the other search lists' does.
    qdx_scr_PlaceArea(SPARE, 0, 0, -1, -1, false)->enabled = 0;
    return OWN_BUTTONS;
}

void listPlace(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows)
{
    const NearbyPoiResultsGeometry& g = geometry();
    *x = g.listX;
    *y = g.listY;
    *w = g.listWidth;
    *h = g.listHeight;
    // The hidden state is tested first, so the panel type matters only while a panel is showing.
    if (panelHidden) {
        *rows = g.rowsPanelHidden;
    } else if (panelType == PANEL_HANDWRITING) {
        *x = g.listX + qdx_lay_Store()->searchField.padListOffset;
        *w = g.listWidthBesideHandwriting;
        *h = g.listHeightBesideHandwriting;
        *rows = g.rowsBesideHandwriting;
    } else {
        *rows = g.rowsPanelKeyboard;
    }
}

// Copies the screen's choice into the search module's state. It is run again before each results
// search because picking a category changes r.category and r.toiletGroup in between.
void setCentre(SchListState& st)
{
    NearbyResultsState& r = nearby();
    st.category = r.category;
    st.centreX = r.centreX;
    st.centreY = r.centreY;
    st.radius = qdx_scr_QuickNearbyRadius();
    st.toiletGroup = r.toiletGroup;
}

// Collects the categories around the centre from map data, transit and the toilet entry, then
// keeps only those in kListed. It fills the list but shows nothing; the caller runs the text
// handler afterwards to filter and display it.
void buildCategoryList()
{
    NearbyResultsState& r = nearby();
    NaviContext* ctx = context();
    r.stage = STAGE_CATEGORIES;
    std::memset(r.categoryText, 0, sizeof r.categoryText);
    SchListState& st = r.lists;
    // Reset first, because without map data none of the builders run and the loop below must then
    // find an empty list.
    st.categoryCount = 0;
    setCentre(st);
    if (ctx && ctx->mapDataStore) {
        qdx_sch_BuildNearbyCategoryList(&st, ctx->mapDataStore, r.centreX, r.centreY, st.radius, nullptr);
        qdx_sch_AddTransitCategories(&st, ctx->mapDataStore, ctx->transit, r.centreX, r.centreY);
        qdx_sch_AddToiletCategory(&st);
    }
    // Packs the wanted rows to the front in place. kept never passes i, so no unread row is
    // overwritten: if the second of three rows is not listed, the third moves to position 1 and
    // the count becomes 2.
    int32_t kept = 0;
    for (int32_t i = 0; i < st.categoryCount && i < SCH_CATEGORY_ROWS; ++i) {
        if (!listed(st.categories[i].code)) continue;
        SchCategoryRow row = st.categories[i];
        // Eight bytes are four UTF-16 units, and the zero test at name[4] makes this an exact
        // match, not a prefix. The new name is also four units long, so the terminator stays where
        // it is.
        if (std::memcmp(row.name, u"奥运场馆", 8) == 0 && row.name[4] == 0) std::memcpy(row.name, u"赛事场馆", 8);
        st.categories[kept++] = row;
    }
    st.categoryCount = kept;
}

// Serves both stages: it searches points in the results stage and filters the prepared categories
// in the other. Besides being the field's callback it is called directly on entering, picking a
// category, going back and relayout, so r.stage must be right before each call.
void qdx_scr_NearbyPoiResultsTextChanged(const uint16_t* text)
{
    NearbyResultsState& r = nearby();
    NaviContext* ctx = context();
    int32_t count = 0;
    if (r.stage == STAGE_RESULTS) {
        copyTyped(r.resultsText, text);
        // A new text marks no row; the same search run again on the way back keeps the
        // result chosen before, for the scroll below.
        if (!r.restore) r.tf.markedRow = -1;
        SearchResult* rows = qdx_scr_SearchResults();
        // If the context, the map data or the result rows are missing, no search runs and the list
        // is shown empty.
        if (ctx && ctx->mapDataStore && rows) {
            setCentre(r.lists);
            qdx_hmi_ShowBusy();
            count = qdx_sch_RunNearbyCategorySearch(&r.lists, ctx->mapDataStore, ctx->transit, r.resultsText, rows,
                                                   SEARCH_RESULT_ROWS);
            qdx_hmi_HideBusy();
        }
    } else {
        copyTyped(r.categoryText, text);
        // The filter gets an upper-case copy, while categoryText keeps what the user typed so it
        // can be put back in the field.
        count = qdx_sch_FilterCategories(&r.lists, qdx_hmi_UpperCaseCopy(r.categoryText));
    }
    if (count < 0) count = 0;
    qdx_scr_TextFieldShowRows(&kScreen, count);
    // The flag works for one call only and is dropped even when no row is marked. The scroll
    // follows TextFieldShowRows so that the list already holds the new rows.
    if (r.restore) {
        r.restore = false;
        if (r.tf.markedRow >= 0) qdx_hmi_ListScrollTo(&r.tf.list, r.tf.markedRow);
    }
}

// Writes the row's text into buffer and returns it, always ended by a zero if capacity is at least
// 1. A row outside the result array gives an empty text.
const uint16_t* qdx_scr_NearbyPoiResultsRowText(int row, uint16_t* buffer, int capacity)
{
    NearbyResultsState& r = nearby();
    if (capacity < 1) return buffer;
    buffer[0] = 0;
    if (r.stage == STAGE_CATEGORIES) {
        const uint16_t* name = qdx_sch_GetCategoryName(&r.lists, row);
        int n = 0;
        for (; name && name[n] && n < capacity - 1; ++n) buffer[n] = name[n];
        buffer[n] = 0;
        return buffer;
    }
    const SearchResult* rows = qdx_scr_SearchResults();
    if (!rows || row < 0 || row >= SEARCH_RESULT_ROWS) return buffer;
    const SearchResult& res = rows[row];
    // The distance in metres below a kilometre, else in kilometres with the tenths cut.
    char distance[32];
    // The closing bracket is part of this text and the opening one is added below: 850 gives
    // "(约850m)", 1000 gives "(约1.0km)" and 1980 gives "(约1.9km)".
    if (res.distance < 1000) std::snprintf(distance, sizeof distance, "%dm)", (int)res.distance);
    else std::snprintf(distance, sizeof distance, "%d.%dkm)", (int)(res.distance / 1000), (int)(res.distance % 1000 / 100));
    int n = 0;
    // The three loops share n and each leaves one unit for the terminator, so a tight capacity
    // cuts the distance before the name. The SCH_NAME_CHARS bound stops the reading even when the
    // name has no zero.
    for (; n < SCH_NAME_CHARS && res.name[n] && n < capacity - 1; ++n) buffer[n] = res.name[n];
    for (const char16_t* about = u"(约"; *about && n < capacity - 1; ++about) buffer[n++] = (uint16_t)*about;
    for (const char* c = distance; *c && n < capacity - 1; ++c) buffer[n++] = (uint8_t)*c;
    buffer[n] = 0;
    return buffer;
}

void clearResults()
{
    NearbyResultsState& r = nearby();
    std::memset(r.resultsText, 0, sizeof r.resultsText);
    if (SearchResult* rows = qdx_scr_SearchResults()) std::memset(rows, 0, SEARCH_RESULT_ROWS * sizeof(SearchResult));
}

int qdx_scr_NearbyPoiResultsItem(int row)
{
    NearbyResultsState& r = nearby();
    if (r.stage == STAGE_CATEGORIES) {
        // The row counts within the filtered list, so it is translated to an index in the full
        // category list before use.
        int32_t index = qdx_sch_FilteredCategoryIndex(&r.lists, row);
        if (index < 0 || index >= r.lists.categoryCount) return 0;
        r.category = r.lists.categories[index].code;
        r.toiletGroup = r.category == SCH_CODE_TOILET ? 1 : 0;
        // The filtered row is kept, not the index, because BACK restores the same filter text and
        // with it the same row order.
        r.chosenCategoryRow = row;
        r.tf.screen.focus = 0;
        r.tf.markedRow = -1;
        // Switched before the text handler is called: in the category stage the handler would
        // overwrite categoryText, which BACK needs later.
        r.stage = STAGE_RESULTS;
        clearResults();
        qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u""));
        qdx_scr_NearbyPoiResultsTextChanged(nullptr);
        return 0;
    }
    // Kept apart from markedRow so that a relayout can mark the same result again.
    r.chosenResult = row;
    r.tf.markedRow = row;
    SearchResult res{};
    qdx_scr_SearchGetResult(nullptr, row, &res);
    qdx_scr_TextFieldPickPoint(&kScreen, &res, row);
    // The screen returned by the shared pick code is ignored; the results map is opened in its
    // place.
    return qdx_hmi_OpenScreen(SCREEN_NEARBY_RESULTS, SCREEN_RESULTS_ON_MAP, 0);
}

int32_t action(int16_t index)
{
    NearbyResultsState& r = nearby();
    switch (index) {
    case BACK:
        // Only group mode has a category list to return to. Otherwise, or when already on that
        // list, BACK leaves the screen.
        if (r.groupMode && r.stage == STAGE_RESULTS) {
            // Back to the category list with its text and the chosen row.
            r.stage = STAGE_CATEGORIES;
            r.tf.screen.focus = 0;
            r.tf.markedRow = r.chosenCategoryRow;
            r.restore = true;
            qdx_ime_SetFieldText(r.categoryText);
            uint16_t kept[SEARCH_TYPED_CHARS];
            // A copy is needed because the handler clears categoryText before reading its
            // argument; passing the member itself would lose the filter.
            std::memcpy(kept, r.categoryText, sizeof kept);
            qdx_scr_NearbyPoiResultsTextChanged(kept);
            return SCREEN_NEARBY_RESULTS;
        }
        return qdx_scr_TextFieldBack(&kScreen);
    case MAP: return qdx_scr_TextFieldToMap(&kScreen);
    default: return SCREEN_NEARBY_RESULTS;
    }
}

constexpr int32_t kStayIds[] = {SCREEN_KEYWORD_SEARCH, SCREEN_REGION_CHOICE, 0};

const TextFieldScreen kScreen = {
    .id = SCREEN_NEARBY_RESULTS,
    .state = &qdx_scr_State()->search.nearby.tf,
    .databases = kDatabases,
    .layoutOwn = layoutOwn,
    .listPlace = listPlace,
    .fieldPlace = qdx_scr_TextFieldStandardField,
    .action = action,
    .textChanged = qdx_scr_NearbyPoiResultsTextChanged,
    .rowText = qdx_scr_NearbyPoiResultsRowText,
    .pick = qdx_scr_NearbyPoiResultsItem,
    .startSecondFlag = 1,
    .stayIds = kStayIds,
    .drawOwn = nullptr,
    .titlePicture = kSearchTitleBand,
};

// Starts the screen afresh with an empty text. The centre, and outside group mode also the
// category and toilet flag, must already be in the state, since nothing here sets them.
int32_t qdx_scr_NearbyPoiResultsEnter()
{
    NearbyResultsState& r = nearby();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_scr_TextFieldEnter(&kScreen);
    r.tf.screen.focus = 0;
    // Dropped so that a leftover request cannot keep an old mark or scroll the new list.
    r.restore = false;
    if (r.groupMode) {
        buildCategoryList();
        r.tf.rowCount = r.lists.categoryCount;
        qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u""));
        qdx_scr_NearbyPoiResultsTextChanged(nullptr);
    } else {
        r.stage = STAGE_RESULTS;
        clearResults();
        qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u""));
        qdx_scr_NearbyPoiResultsTextChanged(nullptr);
    }
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_NearbyPoiResultsOpen(caller, argument); }

// Rebuilds the current stage without losing the user's place: the row chosen in that stage is
// marked, and its text is run again from a copy. With nothing chosen yet the row is -1 and the
// list is not scrolled.
int32_t qdx_scr_NearbyPoiResultsRelayout(int32_t)
{
    NearbyResultsState& r = nearby();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_scr_TextFieldRelayout(&kScreen, true);
    r.tf.markedRow = r.stage == STAGE_RESULTS ? r.chosenResult : r.chosenCategoryRow;
    r.restore = true;
    uint16_t kept[SEARCH_TYPED_CHARS];
    std::memcpy(kept, r.stage == STAGE_RESULTS ? r.resultsText : r.categoryText, sizeof kept);
    qdx_ime_SetFieldText(kept);
    qdx_scr_NearbyPoiResultsTextChanged(kept);
    return 0;
}

int32_t qdx_scr_NearbyPoiResultsInput(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t qdx_scr_NearbyPoiResultsDraw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

// Both chosen rows are cleared before entering, so a relayout before the first pick marks nothing.
// Group mode is read from the state and not set here.
int32_t qdx_scr_NearbyPoiResultsOpen(int32_t callerId, intptr_t argument)
{
    NearbyResultsState& r = nearby();
    r.tf.screen.callerId = callerId;
    r.tf.screen.argument = argument;
    r.chosenResult = r.chosenCategoryRow = -1;
    qdx_hmi_SetCurrentScreenId(SCREEN_NEARBY_RESULTS);
    qdx_scr_NearbyPoiResultsEnter();
    return SCREEN_NEARBY_RESULTS;
}

const ScreenEntry qdx_scr_NearbyPoiResultsScreen = {
    .id = SCREEN_NEARBY_RESULTS,
    .draw = qdx_scr_NearbyPoiResultsDraw,
    .input = qdx_scr_NearbyPoiResultsInput,
    .enter = qdx_scr_NearbyPoiResultsEnter,
    .open = open,
    .relayout = qdx_scr_NearbyPoiResultsRelayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
