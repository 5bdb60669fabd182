// The category search (screen 770300): points of interest found by walking the category
// tree. Level 0 lists the category groups, level 1 the categories of the chosen group, and
// from level 2 on the sub-categories of the chosen category (bracketed while points follow
// them) and then the points of that category in the search district. The typed text
// narrows every level. Bus stops and subway stations are two more categories of the transit
// group, listing the stops of the district's cities.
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

// These are indices into the shared button store (drawOwn reads REGION there) and the cases of
// action. layoutOwn returns OWN_BUTTONS as the number of slots it has placed.
enum : int16_t { BACK = 0, MAP = 1, REGION = 2, OWN_BUTTONS = 3 };
constexpr uint32_t kDatabases = SEARCH_DB_POI | SEARCH_DB_TRANSIT;
// The code of the group that takes the two added transit categories: textChanged compares the code
// chosen at level 0 with it, and addTransitCategory writes it as their parent.
constexpr int32_t kTransitGroup = 20009;

CategorySearchState& category() { return qdx_scr_SearchState()->category; }

// Declared ahead because the callbacks below pass its address, while its definition in turn names
// those callbacks.
extern const TextFieldScreen kScreen;

MapDataStore* store()
{
    NaviContext* ctx = qdx_hmi_Context();
    return ctx ? ctx->mapDataStore : nullptr;
}

const CategorySearchGeometry& geometry() { return qdx_lay_Store()->categorySearch; }

void listPlace(int panelHidden, int panelType, int* x, int* y, int* w, int* h, int* rows)
{
    qdx_scr_SearchListPlace(geometry(), panelHidden, panelType, x, y, w, h, rows);
}

int16_t layoutOwn()
{
    const CategorySearchGeometry& g = geometry();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily3(REGION, g.regionButtonX, g.regionButtonY, 1022);
    return OWN_BUTTONS;
}

// Fills the shared code table with the categories below parent (-1 for the top groups) and returns
// their number. An empty or null text gives a null keyword, so nothing is filtered; a missing
// table or map store gives 0.
int32_t categoriesUnder(int32_t parent, const uint16_t* text)
{
    CodeInfo* codes = qdx_scr_SearchCodes();
    MapDataStore* st = store();
    if (!codes || !st) return 0;
    // Goes in as the most rows wanted and comes back as the number found.
    int32_t count = SEARCH_RESULT_ROWS;
    const uint16_t* typed = text && text[0] ? qdx_hmi_UpperCaseCopy(text) : nullptr;
    int32_t kind = KEYWORD_DECIDE;
    const void* keyword = typed ? qdx_scr_SearchConvertKeyword(typed, &kind) : nullptr;
    // A failed call still keeps a positive count it left behind; a negative one becomes 0.
    if (qdx_sch_FindCategoriesUnder(st, parent, keyword, kind == KEYWORD_INITIALS ? 1 : 2, 2, &count, codes) != SCH_OK)
        count = count > 0 ? count : 0;
    return count;
}

// The row a code goes to in the code-ordered list: behind every code not above it.
int32_t qdx_scr_CategoryInsertPos(const CodeInfo* codes, int32_t count, int32_t code)
{
    // With the codes 10, 20, 20, 30 a new 20 goes to position 3, behind its equals, and a 5 goes
    // to position 0.
    int32_t at = 0;
    while (at < count && codes[at].code <= code) ++at;
    return at;
}

// Inserts a transit category into the code-ordered list when its name matches the text.
int32_t addTransitCategory(int32_t count, int32_t code, const char16_t* name, const uint16_t* text)
{
    CodeInfo* codes = qdx_scr_SearchCodes();
    const uint16_t* wname = reinterpret_cast<const uint16_t*>(name);
    // The shift below writes one entry past the present ones, so a full table leaves the list and
    // its count as they were.
    if (!codes || count >= SEARCH_CODE_ROWS) return count;
    if (text && text[0] && !qdx_sch_NameMatchesTyped(wname, text)) return count;
    int32_t at = qdx_scr_CategoryInsertPos(codes, count, code);
    // The ranges overlap, so this has to be memmove. With count 5 and at 3, entries 3 and 4 move
    // to 4 and 5.
    std::memmove(&codes[at + 1], &codes[at], (size_t)(count - at) * sizeof(CodeInfo));
    // The record starts zeroed, so the name stays terminated after a copy of at most
    // SCH_NAME_CHARS - 1 units.
    CodeInfo c{};
    c.code = code;
    c.level = 2;
    c.parent = kTransitGroup;
    for (int i = 0; name[i] && i < SCH_NAME_CHARS - 1; ++i) c.name[i] = (uint16_t)name[i];
    codes[at] = c;
    return count + 1;
}

// Runs the search of the current level and hands the row total to the list. It reads level and
// chosen, so the callers that move between levels set both first. The shared code and result
// tables are overwritten by each run.
void textChanged(const uint16_t* text)
{
    CategorySearchState& c = category();
    uint16_t* slot = c.typed[c.level];
    // The slot is wiped before text is read, so a caller that wants to keep the slot's own text
    // must pass a copy of it.
    std::memset(slot, 0, SEARCH_TYPED_CHARS * 2);
    for (int n = 0; text && text[n] && n < SEARCH_TYPED_CHARS - 1; ++n) slot[n] = text[n];
    qdx_hmi_ShowBusy();
    int32_t total = 0;
    c.groupRows = 0;
    if (c.level >= 2) {
        // The code picked one level up is what this level lists.
        int32_t chosen = c.chosen[c.level - 1];
        if (chosen == SCH_CODE_BUS || chosen == SCH_CODE_SUBWAY) {
            // Transit rows have no sub-categories before them: groupRows stays 0 and the row
            // number is also the point number.
            total = qdx_scr_SearchAddTransitRows(chosen, slot, 0);
        } else {
            int32_t groups = SEARCH_RESULT_ROWS;
            if (qdx_scr_SearchRunKeyword(chosen, slot, &groups, qdx_scr_SearchCodes()) != 0 || groups < 0) groups = 0;
            // groupRows is the border between the two kinds of row. With 3 sub-categories and 20
            // points the total is 23, rows 0 to 2 are categories and row 5 is point 2.
            c.groupRows = groups;
            int32_t district = qdx_scr_GetSearchDistrict();
            int32_t points = qdx_scr_SearchKeywordInRegion(slot, 1, &district, 1, &chosen);
            total = groups + (points > 0 ? points : 0);
        }
    } else if (c.level == 1) {
        total = categoriesUnder(c.chosen[0], slot);
        if (c.chosen[0] == kTransitGroup && qdx_scr_TransitDataAvailable()) {
            total = addTransitCategory(total, SCH_CODE_BUS, u"公交站点", slot);
            total = addTransitCategory(total, SCH_CODE_SUBWAY, u"地铁站", slot);
        }
    } else {
        total = categoriesUnder(-1, slot);
    }
    // At level 1 a full category result can still gain the two transit rows, hence the two on top
    // of the limit.
    if (total > SEARCH_RESULT_ROWS + 2) total = SEARCH_RESULT_ROWS + 2;
    qdx_hmi_HideBusy();
    qdx_hmi_ClearButtonMarks(&c.tf.screen.buttons);
    qdx_scr_TextFieldShowRows(&kScreen, total);
    // Set by the back button for one run. The scroll must follow the showing of the new rows, and
    // a row of -1 means that none was chosen on that level.
    if (c.goingBack) {
        c.goingBack = false;
        if (c.row[c.level] >= 0) qdx_hmi_ListScrollTo(&c.tf.list, c.row[c.level]);
    }
}

// Writes the row's text, cut to the capacity and terminated. A negative row or a capacity below 4
// returns the buffer untouched; a row beyond its table gives an empty text.
const uint16_t* rowText(int row, uint16_t* buffer, int capacity)
{
    CategorySearchState& c = category();
    if (capacity < 4 || row < 0) return buffer;
    buffer[0] = 0;
    int n = 0;
    // Stops one unit short of the capacity, which leaves room for the terminator written at the
    // end.
    auto add = [&](const uint16_t* t, int max) {
        for (int i = 0; i < max && t[i] && n < capacity - 1; ++i) buffer[n++] = t[i];
    };
    bool pointsFollow = c.level >= 2 && c.tf.rowCount > c.groupRows;
    if (c.level < 2 || row < c.groupRows) {
        const CodeInfo* codes = qdx_scr_SearchCodes();
        if (!codes || row >= SEARCH_CODE_ROWS) return buffer;
        const uint16_t open[2] = {u'[', 0}, close[2] = {u']', 0};
        if (c.level >= 2 && pointsFollow) add(open, 1);
        // Eight bytes are four UTF-16 units. The check for a zero in fifth place makes it a match
        // of the whole name, so a longer name with the same beginning is shown as it is. Only the
        // shown text changes, not the code table.
        if (std::memcmp(codes[row].name, u"奥运场馆", 8) == 0 && codes[row].name[4] == 0)
            add(reinterpret_cast<const uint16_t*>(u"赛事场馆"), 4);
        else
            add(codes[row].name, SCH_NAME_CHARS);
        if (c.level >= 2 && pointsFollow) add(close, 1);
    } else {
        const SearchResult* rows = qdx_scr_SearchResults();
        int point = row - c.groupRows;
        if (rows && point < SEARCH_RESULT_ROWS) add(rows[point].name, SCH_NAME_CHARS);
    }
    buffer[n] = 0;
    return buffer;
}

// Moves one level down with an empty text. Level 3 is the deepest, as the per-level arrays have
// four entries; a pick there changes nothing.
void goDeeper(int32_t code, int row)
{
    CategorySearchState& c = category();
    if (c.level >= 3) return;
    // The row and code belong to the level being left, so they are stored before level goes up.
    // The row serves the way back, the code the search of the next level.
    c.row[c.level] = row;
    c.chosen[c.level] = code;
    c.level = (int16_t)(c.level + 1);
    std::memset(c.typed[c.level], 0, sizeof c.typed[c.level]);
    c.tf.markedRow = -1;
    qdx_ime_SetFieldText(c.typed[c.level]);
    textChanged(c.typed[c.level]);
    // The first list row sits two buttons after firstListButton; the back action counts from the
    // same place.
    c.tf.screen.focus = (int8_t)(c.tf.firstListButton + 2);
}

// A category row leads one level down within this screen and returns 0. A point row is handed to
// the shared pick, whose answer is returned.
int pick(int row)
{
    CategorySearchState& c = category();
    if (c.level < 2 || row < c.groupRows) {
        const CodeInfo* codes = qdx_scr_SearchCodes();
        if (!codes || row >= SEARCH_CODE_ROWS) return 0;
        goDeeper(codes[row].code, row);
        return 0;
    }
    int point = row - c.groupRows;
    SearchResult r{};
    qdx_scr_SearchGetResult(nullptr, point, &r);
    // A transit row is completed from its reference in the session, which is found under the same
    // point number.
    if (r.category == TRANSIT_ROW_CATEGORY) {
        const TransitRowRef& ref = qdx_scr_SearchState()->session.transitRows[point];
        qdx_scr_TransitFillResult(&r, ref.item, ref.dataSet);
    }
    c.tf.markedRow = row;
    int32_t shown = qdx_scr_TextFieldPickPoint(&kScreen, &r, point);
    // Browsing counts points only: with 23 rows, 3 of them categories, row 5 gives 20 points and
    // position 2.
    qdx_scr_SearchState()->browse = ResultBrowse{c.tf.rowCount - c.groupRows, point};
    return shown;
}

int32_t action(int16_t index)
{
    CategorySearchState& c = category();
    switch (index) {
    case BACK: {
        if (c.level == 0) return qdx_scr_TextFieldBack(&kScreen);
        // The level above still has its typed text, its row and the codes that led to it, so
        // running its search again restores its list.
        c.goingBack = true;
        c.level = (int16_t)(c.level - 1);
        c.tf.markedRow = c.row[c.level];
        // A copy is needed because textChanged clears the level's slot before it reads the text.
        uint16_t kept[SEARCH_TYPED_CHARS];
        std::memcpy(kept, c.typed[c.level], sizeof kept);
        qdx_ime_SetFieldText(kept);
        int32_t row = c.row[c.level];
        textChanged(kept);
        // Keeps the remainder below from dividing by zero. Row 7 with 5 visible rows is place 2 on
        // its page, so the focus goes to firstListButton + 4.
        int rows = c.tf.list.visibleRows > 0 ? c.tf.list.visibleRows : 1;
        if (row >= 0) c.tf.screen.focus = (int8_t)(c.tf.firstListButton + 2 + row % rows);
        return SCREEN_CATEGORY_SEARCH;
    }
    case MAP: return qdx_scr_TextFieldToMap(&kScreen);
    case REGION:
        // The database and the text field are closed before the region choice opens with this
        // screen as its caller.
        qdx_scr_SearchCloseDatabases(SEARCH_DB_POI);
        qdx_scr_TextFieldClose(&kScreen);
        return qdx_hmi_OpenScreen(SCREEN_CATEGORY_SEARCH, SCREEN_REGION_CHOICE, 0);
    default: return SCREEN_CATEGORY_SEARCH;
    }
}

void drawOwn()
{
    const CategorySearchGeometry& g = geometry();
    qdx_scr_DrawSearchDistrictOn(qdx_hmi_ButtonStore()[REGION], g.titleSize, (int32_t)g.titleColour, qdx_scr_Surface());
}

constexpr int32_t kStayIds[] = {SCREEN_KEYWORD_SEARCH, SCREEN_REGION_CHOICE, 0};

// Its state is the same object that category() reaches, so the shared text field code and the
// callbacks here work on one set of rows, marks and focus.
const TextFieldScreen kScreen = {
    .id = SCREEN_CATEGORY_SEARCH,
    .state = &qdx_scr_State()->search.category.tf,
    .databases = kDatabases,
    .layoutOwn = layoutOwn,
    .listPlace = listPlace,
    .fieldPlace = qdx_scr_TextFieldStandardField,
    .action = action,
    .textChanged = textChanged,
    .rowText = rowText,
    .pick = pick,
    .startSecondFlag = 1,
    .stayIds = kStayIds,
    .drawOwn = drawOwn,
    .titlePicture = 1683,
};

// Starts again at level 0 with no texts, rows or codes kept. The field is entered before the first
// search, which lists all the groups for the empty text.
int32_t enter()
{
    CategorySearchState& c = category();
    c.level = 0;
    std::memset(c.typed, 0, sizeof c.typed);
    for (int i = 0; i < 4; ++i) c.row[i] = -1, c.chosen[i] = 0;
    c.groupRows = 0;
    c.goingBack = false;
    qdx_scr_TextFieldEnter(&kScreen);
    textChanged(c.typed[0]);
    c.tf.screen.focus = MAP;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    CategorySearchState& c = category();
    c.tf.screen.callerId = caller;
    c.tf.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_CATEGORY_SEARCH);
    enter();
    // Replaces the focus that enter has set. A pending returnMark then moves it to the region
    // button and is used up.
    c.tf.screen.focus = BACK;
    if (c.tf.returnMark) {
        c.tf.returnMark = false;
        c.tf.screen.focus = REGION;
    }
    return SCREEN_CATEGORY_SEARCH;
}

// After the region choice the level's text is dropped and its search runs again; otherwise the
// text and the place in the list are kept.
int32_t relayout(int32_t previous)
{
    CategorySearchState& c = category();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    bool cleared = previous == SCREEN_REGION_CHOICE;
    if (cleared) std::memset(c.typed[c.level], 0, sizeof c.typed[c.level]);
    // Read before the search below, which loses it.
    int32_t first = c.tf.list.firstItem;
    qdx_scr_TextFieldRelayout(&kScreen, true);
    uint16_t kept[SEARCH_TYPED_CHARS];
    std::memcpy(kept, c.typed[c.level], sizeof kept);
    qdx_ime_SetFieldText(kept);
    textChanged(kept);
    // The search again puts the list at its top; the user comes back to the page they left,
    // the one with the row they chose.
    if (!cleared) {
        // A marked row takes precedence over the old first row, which is used only if the new list
        // still reaches that far.
        if (c.tf.markedRow > 0) qdx_hmi_ListScrollTo(&c.tf.list, c.tf.markedRow);
        else if (first > 0 && first < c.tf.list.itemCount) qdx_hmi_ListSetFirst(&c.tf.list, first);
        qdx_hmi_ListUpdateButtons(&c.tf.list);
    }
    return 0;
}

int32_t input(const InputEvent* event) { return qdx_scr_TextFieldInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TextFieldDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_CategorySearchScreen = {
    .id = SCREEN_CATEGORY_SEARCH,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
    .penDown = qdx_scr_TextFieldPenDown,
    .penUp = qdx_scr_TextFieldPenUp,
    .penMove = qdx_scr_TextFieldPenMove,
};
