// The crossing search (screen 770018): a road crossing found in two levels. Level 0 lists
// the roads of the search district whose names match the typed text; a chosen road leads
// to level 1, the roads crossing it (narrowed by a second text); a chosen crossing goes to
// the point on the map with every crossing of that road handed along, so that the map can
// step through them.
//
// Deleting back to one character empties the search text: a single character would list
// every road of the district.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, REGION = 2, OWN_BUTTONS = 3 };
constexpr uint32_t kDatabases = SEARCH_DB_CROSSING;

CrossingSearchState& crossing() { return qdx_scr_SearchState()->crossing; }

extern const TextFieldScreen kScreen;

MapDataStore* store()
{
    NaviContext* ctx = qdx_hmi_Context();
    return ctx ? ctx->mapDataStore : nullptr;
}

const CrossingSearchGeometry& geometry() { return qdx_lay_Store()->crossingSearch; }

void listPlace(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows)
{
    qdx_scr_SearchListPlace(geometry(), panelHidden, panelType, x, y, w, h, rows);
}

int16_t layoutOwn()
{
    const CrossingSearchGeometry& g = geometry();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily3(REGION, g.regionButtonX, g.regionButtonY, 1022);
    return OWN_BUTTONS;
}

// An ASCII text is searched as initials (8-bit, lower case as the files store them), any
// other as the wide text; kind 1 or 0.
int32_t keyword(const uint16_t* text, const void** out)
{
    int32_t kind = KEYWORD_DECIDE;
    *out = qdx_scr_SearchConvertKeyword(qdx_hmi_UpperCaseCopy(text), &kind);
    return kind == KEYWORD_INITIALS ? 1 : 0;
}

// The roads of the search district matching a text of two or more characters, listed in
// the session; their number.
int32_t searchRoads(const uint16_t* text)
{
    CrossingSearchState& c = crossing();
    MapDataStore* st = store();
    if (!st) return 0;
    qdx_hmi_ShowBusy();
    const void* k = nullptr;
    int32_t mode = keyword(text, &k);
    int32_t district = qdx_scr_GetSearchDistrict();
    if (!c.lastKindKnown || c.lastKind != mode) {
        qdx_scr_SearchReopenDatabases(kDatabases, district);
        c.lastKind = mode;
        c.lastKindKnown = true;
        mode = keyword(text, &k);  // the reopen may have used the keyword buffer
    }
    int32_t count = qdx_sch_CrossingSearchStep(st, k, mode, 1, &district);
    qdx_hmi_HideBusy();
    return count;
}

void textChanged(const uint16_t* text)
{
    CrossingSearchState& c = crossing();
    uint16_t* slot = c.typed[c.level];
    std::memset(slot, 0, SEARCH_TYPED_CHARS * 2);
    int n = 0;
    for (; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) slot[n] = text[n];
    if (n == 1 && c.lastLevel == c.level && c.lastLength == 2) {
        std::memset(slot, 0, SEARCH_TYPED_CHARS * 2);
        qdx_ime_SetFieldText(slot);
        n = 0;
        c.lastLength = 1;
    } else {
        c.lastLength = n;
        c.lastLevel = c.level;
    }
    MapDataStore* st = store();
    int32_t count = 0;
    if (st && c.level == 1) {
        qdx_hmi_ShowBusy();
        const void* k = nullptr;
        int32_t mode = keyword(slot, &k);
        count = qdx_sch_FindCrossingsOfRoad(st, c.road, n ? k : nullptr, mode);
        qdx_hmi_HideBusy();
    } else if (n >= 2) {
        count = searchRoads(slot);
    }
    if (count < 0) count = 0;
    if (count > SEARCH_RESULT_ROWS) count = SEARCH_RESULT_ROWS;
    qdx_hmi_ClearButtonMarks(&c.tf.screen.buttons);
    qdx_scr_TextFieldShowRows(&kScreen, count);
}

const uint16_t* rowText(int row, uint16_t* buffer, int capacity)
{
    CrossingSearchState& c = crossing();
    MapDataStore* st = store();
    if (!st || capacity < 1) return buffer;
    buffer[0] = 0;
    SearchResult r{};
    int n = 0;
    auto add = [&](const uint16_t* t, int max) {
        for (int i = 0; i < max && t[i] && n < capacity - 1; ++i) buffer[n++] = t[i];
    };
    if (c.level == 0) {
        if (qdx_sch_GetCrossingRoad(st, row, &r) == SCH_OK) add(r.name, SCH_NAME_CHARS);
    } else if (qdx_sch_GetCrossingItem(st, row, &r) == SCH_OK) {
        add(c.roadName, SCH_NAME_CHARS);
        const uint16_t joint[2] = {u'_', 0};
        add(joint, 1);
        add(r.name, SCH_NAME_CHARS);
    }
    buffer[n] = 0;
    return buffer;
}

int pick(int row)
{
    CrossingSearchState& c = crossing();
    MapDataStore* st = store();
    if (!st) return 0;
    if (c.level == 0) {
        SearchResult r{};
        if (qdx_sch_GetCrossingRoad(st, row, &r) != SCH_OK) return 0;
        c.roadRow = row;
        c.road = row;
        std::memcpy(c.roadName, r.name, sizeof c.roadName);
        c.level = 1;
        std::memset(c.typed[1], 0, sizeof c.typed[1]);
        c.tf.markedRow = -1;
        qdx_ime_SetFieldText(c.typed[1]);
        textChanged(c.typed[1]);
        c.tf.screen.focus = (int8_t)(c.tf.firstListButton + 2);
        return 0;
    }
    // Every crossing of the road goes along, for the map's previous and next buttons.
    SearchResult* rows = qdx_scr_SearchResults();
    int32_t count = c.tf.rowCount;
    for (int32_t i = 0; rows && i < count && i < SEARCH_RESULT_ROWS; ++i)
        if (qdx_sch_GetCrossingItem(st, i, &rows[i]) != SCH_OK) rows[i] = SearchResult{};
    SearchResult chosen{};
    qdx_sch_GetCrossingItem(st, row, &chosen);
    chosen.category = 0;
    chosen.distance = 0;
    return qdx_scr_TextFieldPickPoint(&kScreen, &chosen, row);
}

int32_t action(int16_t index)
{
    CrossingSearchState& c = crossing();
    switch (index) {
    case BACK:
        if (c.level == 1) {
            c.level = 0;
            qdx_ime_SetFieldText(c.typed[0]);
            uint16_t kept[SEARCH_TYPED_CHARS];
            std::memcpy(kept, c.typed[0], sizeof kept);
            c.lastLength = 0;
            textChanged(kept);
            qdx_hmi_ListScrollTo(&c.tf.list, c.roadRow);
            int rows = c.tf.list.visibleRows > 0 ? c.tf.list.visibleRows : 1;
            c.tf.screen.focus = (int8_t)(c.tf.firstListButton + 2 + c.roadRow % rows);
            return SCREEN_CROSSING_SEARCH;
        }
        return qdx_scr_TextFieldBack(&kScreen);
    case MAP: return qdx_scr_TextFieldToMap(&kScreen);
    case REGION:
        qdx_scr_SearchCloseDatabases(kDatabases);
        qdx_scr_TextFieldClose(&kScreen);
        return qdx_hmi_OpenScreen(SCREEN_CROSSING_SEARCH, SCREEN_REGION_CHOICE, 0);
    default: return SCREEN_CROSSING_SEARCH;
    }
}

void drawOwn()
{
    const CrossingSearchGeometry& g = geometry();
    qdx_scr_DrawSearchDistrictOn(qdx_hmi_ButtonStore()[REGION], g.titleSize, (int32_t)g.titleColour, qdx_scr_Surface());
}

constexpr int32_t kStayIds[] = {SCREEN_KEYWORD_SEARCH, SCREEN_REGION_CHOICE, 0};

const TextFieldScreen kScreen = {
    .id = SCREEN_CROSSING_SEARCH,
    .state = &qdx_scr_State()->search.crossing.tf,
    .databases = kDatabases,
    .layoutOwn = layoutOwn,
    .listPlace = listPlace,
    .fieldPlace = qdx_scr_TextFieldStandardField,
    .action = action,
    .textChanged = textChanged,
    .rowText = rowText,
    .pick = pick,
    .startSecondFlag = 0,
    .stayIds = kStayIds,
    .drawOwn = drawOwn,
    .titlePicture = 1681,
};

int32_t enter()
{
    CrossingSearchState& c = crossing();
    c.level = 0;
    std::memset(c.typed, 0, sizeof c.typed);
    return qdx_scr_TextFieldEnter(&kScreen);
}

int32_t open(int32_t caller, intptr_t argument)
{
    CrossingSearchState& c = crossing();
    c.tf.screen.callerId = caller;
    c.tf.screen.argument = argument;
    c.lastLength = 0;
    qdx_hmi_SetCurrentScreenId(SCREEN_CROSSING_SEARCH);
    enter();
    c.tf.screen.focus = BACK;
    if (c.tf.returnMark) {
        c.tf.returnMark = false;
        c.tf.screen.focus = REGION;
    }
    return SCREEN_CROSSING_SEARCH;
}

int32_t relayout(int32_t previous)
{
    CrossingSearchState& c = crossing();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    if (previous == SCREEN_REGION_CHOICE) {
        c.level = 0;
        std::memset(c.typed[0], 0, sizeof c.typed[0]);
    }
    qdx_scr_TextFieldRelayout(&kScreen, true);
    // The session was closed on the way out and reopened empty: the road list the chosen
    // road's index points into is searched again before its crossings are listed.
    if (c.level == 1) {
        int n = 0;
        while (n < SEARCH_TYPED_CHARS && c.typed[0][n]) ++n;
        c.lastKindKnown = false;
        if (n < 2 || searchRoads(c.typed[0]) <= c.road) c.level = 0;
    }
    uint16_t kept[SEARCH_TYPED_CHARS];
    std::memcpy(kept, c.typed[c.level], sizeof kept);
    qdx_ime_SetFieldText(kept);
    textChanged(kept);
    if (c.tf.markedRow >= 0) qdx_hmi_ListScrollTo(&c.tf.list, c.tf.markedRow);
    return 0;
}

int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_CrossingSearchScreen = {
    .id = SCREEN_CROSSING_SEARCH,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
