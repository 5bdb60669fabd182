// The map point-of-interest classes (screen 777100): which categories the map shows. The
// list holds the top-level categories of the category table and the default class after
// them, each row with a check mark; a toggle selects all or none; OK stores the choice in
// the display options (what the map draws) and in the settings record (what the search for
// points at a map point looks in). Back discards every tick.
//
// The settings record appends the default class to a choice that holds its parent class
// 1201 without it. Its list has room for 200 codes, so the screen offers at most 199
// categories besides the default class: a full choice plus the appended class still fits.
// The display options keep fewer codes than that; a choice longer than they hold keeps its
// first codes there, the settings record keeps them all.
#include <algorithm>
#include <cstring>

#include "base/navi_display.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_list.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "mapview/md.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"
#include "search/sch.h"

namespace {

enum : int16_t { EMPTY = 0, SELECT_ALL = 1, OK = 2, BACK = 3, LIST_FIRST = 4 };
constexpr int32_t DEFAULT_CLASS = PARAM_POI_CLASS_DEFAULT, PARENT_OF_DEFAULT = 1201;
constexpr int32_t PIC_SELECT_ALL = 556, PIC_SELECT_NONE = 560, PIC_TITLE = 1647;

MapPoiClassesState& page() { return qdx_scr_State()->settings.poiClasses; }
ScreenState& state() { return page().screen; }

void qdx_scr_MapPoiClassesLoad()
{
    MapPoiClassesState& s = page();
    s.count = 0;
    static CodeInfo found[POI_CLASS_CATEGORIES];
    int32_t n = 0;
    if (MapDataStore* store = qdx_hmi_MapStore()) {
        // The count goes in as the room of the list and comes back as the records found.
        n = POI_CLASS_CATEGORIES;
        qdx_sch_FindCategoriesAtLevel(store, 2, nullptr, 0, &n, found);
        if (n < 0 || n > POI_CLASS_CATEGORIES) n = 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        s.codes[s.count] = found[i].code;
        qdx_hmi_WideCopy(s.names[s.count], POI_CLASS_NAME_UNITS, found[i].name);
        ++s.count;
    }
    CodeInfo fallback{};
    s.codes[s.count] = DEFAULT_CLASS;
    s.names[s.count][0] = 0;
    if (MapDataStore* store = qdx_hmi_MapStore(); store && qdx_sch_GetCategory(store, DEFAULT_CLASS, &fallback) == 0)
        qdx_hmi_WideCopy(s.names[s.count], POI_CLASS_NAME_UNITS, fallback.name);
    ++s.count;

    std::memset(s.shown, 0, sizeof s.shown);
    const NaviContext* c = qdx_hmi_Context();
    const MapDisplayOptions* o = c ? c->displayOptions : nullptr;
    int mode = o ? o->poiClassMode : 3;
    for (int16_t i = 0; i < s.count; ++i) {
        if (mode == 1)
            s.shown[i] = 1;
        else if (mode == 3 && o)
            s.shown[i] = std::binary_search(o->classCodes, o->classCodes + std::clamp<int>(o->classCount, 0, QDX_DISPLAY_CLASSES),
                                            s.codes[i])
                             ? 1
                             : 0;
    }
}

int16_t layout()
{
    MapPoiClassesState& s = page();
    const MapPoiClassesGeometry& g = qdx_lay_Store()->settingsPages.mapPoiClasses;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceArea(EMPTY, 0, 0, 0, 0, false)->enabled = 0;
    qdx_scr_PlaceFamily(SELECT_ALL, g.selectAllButtonX, g.selectAllButtonY, PIC_SELECT_ALL);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.cancelButtonX, g.cancelButtonY, 606);
    // The list's buttons follow the page's own four: relaid out at the list's earlier first
    // button (0 after its set-up), they would take the places of select-all, OK and back.
    s.list.firstButton = LIST_FIRST;
    qdx_hmi_ListRelayout(&s.list, g.listX, g.listY, g.listWidth, g.listHeight, 0);
    qdx_hmi_ListSetOffsets(&s.list, g.rowTextIndent, 0, 0);
    int16_t next = (int16_t)qdx_hmi_ListLayout(&s.list, LIST_FIRST);
    // One check mark over the left end of each visible row.
    s.markFirst = next;
    s.marks = (int16_t)std::min<int>(s.list.rowsPerPage, MAX_SCREEN_BUTTONS - next);
    const ScreenButton* store = qdx_hmi_ButtonStore();
    for (int k = 0; k < s.marks; ++k) {
        const ScreenButton& row = store[LIST_FIRST + 2 + k];
        int h = qdx_scr_PictureHeight(1287);
        qdx_scr_PlaceCheckMark(next + k, row.x1 + 2, row.y1 + (row.y2 - row.y1 + 1 - h) / 2);
    }
    return (int16_t)(next + s.marks);
}

const uint16_t* rowText(int item, uint16_t*, int)
{
    return item >= 0 && item < page().count ? page().names[item] : nullptr;
}

int onItem(int item)
{
    MapPoiClassesState& s = page();
    if (item < 0 || item >= s.count) return 0;
    s.shown[item] = s.shown[item] ? 0 : 1;
    s.lastToggled = (int16_t)item;
    return 0;
}

int32_t back() { return qdx_hmi_SwitchScreen(SCREEN_MAP_POI_CLASSES, state().callerId); }

int32_t qdx_scr_MapPoiClassesAction(int16_t index)
{
    MapPoiClassesState& s = page();
    if (qdx_hmi_ListAction(&s.list, index)) {
        qdx_hmi_ListUpdateButtons(&s.list);
        return SCREEN_MAP_POI_CLASSES;
    }
    if (index >= s.markFirst && index < s.markFirst + s.marks) {
        onItem(s.list.firstItem + index - s.markFirst);
        return SCREEN_MAP_POI_CLASSES;
    }
    switch (index) {
    case SELECT_ALL:
        std::memset(s.shown, s.selectAll ? 1 : 0, sizeof s.shown);
        s.selectAll = s.selectAll ? 0 : 1;
        return SCREEN_MAP_POI_CLASSES;
    case OK: {
        const NaviContext* c = qdx_hmi_Context();
        qdx_scr_MapPoiClassesSave(s.codes, s.shown, s.count, c ? c->displayOptions : nullptr,
                                  qdx_hmi_GetParamRecord());
        return back();
    }
    case BACK: return back();
    default: return SCREEN_MAP_POI_CLASSES;
    }
}

void updateButtons()
{
    MapPoiClassesState& s = page();
    ScreenButton* b = qdx_hmi_ButtonStore();
    int32_t family = s.selectAll ? PIC_SELECT_ALL : PIC_SELECT_NONE;
    qdx_hmi_SetButtonPictures(&b[SELECT_ALL], qdx_scr_Picture(family), qdx_scr_Picture(family + 2),
                              qdx_scr_Picture(family + 1), qdx_scr_Picture(family + 3));
    for (int k = 0; k < s.marks; ++k) {
        int item = s.list.firstItem + k;
        bool visible = item < s.count;
        b[s.markFirst + k].enabled = visible ? 1 : 0;
        if (visible) qdx_scr_ShowCheckMark(s.markFirst + k, s.shown[item] != 0);
    }
}

void drawContent()
{
    MapPoiClassesState& s = page();
    qdx_hmi_ListDraw(&s.list);
    // The names stand level with the marks and symbols, which are centred in the rows.
    qdx_hmi_ListDrawRowsFrom(&s.list, TEXT_CENTRE_V);
    // Each row shows the class's map symbol between its mark and its name.
    const MapPoiClassesGeometry& g = qdx_lay_Store()->settingsPages.mapPoiClasses;
    const ScreenButton* store = qdx_hmi_ButtonStore();
    for (int k = 0; k < s.marks; ++k) {
        int item = s.list.firstItem + k;
        if (item < 0 || item >= s.count) break;
        const ScreenButton& row = store[LIST_FIRST + 2 + k];
        qdx_md_DrawSymbolIcon(row.x1 + g.symbolOffsetX, row.y1 + g.symbolOffsetY, s.codes[item], 0, qdx_scr_Surface());
    }
    // The marks stand over the rows the list has just drawn.
    ButtonSet marks = {s.marks, qdx_hmi_ButtonStore() + s.markFirst};
    qdx_hmi_DrawButtons(&marks);
}

const ScreenTemplate kPage = {
    .id = SCREEN_MAP_POI_CLASSES,
    .state = &qdx_scr_State()->settings.poiClasses.screen,
    .layout = layout,
    .action = qdx_scr_MapPoiClassesAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = PIC_TITLE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = drawContent,
};

int32_t qdx_scr_MapPoiClassesEnter()
{
    MapPoiClassesState& s = page();
    const MapPoiClassesGeometry& g = qdx_lay_Store()->settingsPages.mapPoiClasses;
    qdx_hmi_ListInit(&s.list, g.listX, g.listY, g.listWidth, g.listHeight, 0, std::max<int>(1, g.rowsPerPage),
                     qdx_hmi_ListStyleById(LIST_STYLE_2));
    qdx_hmi_ListSetCallbacks(&s.list, rowText, onItem, nullptr);
    qdx_scr_MapPoiClassesLoad();
    qdx_scr_TemplateEnter(&kPage);
    qdx_hmi_ListSetCount(&s.list, s.count);
    qdx_hmi_ListUpdateButtons(&s.list);
    s.selectAll = std::any_of(s.shown, s.shown + s.count, [](uint8_t v) { return v == 0; }) ? 1 : 0;
    return 0;
}
int32_t qdx_scr_MapPoiClassesOpen(int32_t callerId, intptr_t argument)
{
    page().lastToggled = -1;
    state().callerId = callerId;
    state().argument = argument;
    qdx_scr_MapPoiClassesEnter();
    state().focus = BACK;
    return 0;
}
int32_t qdx_scr_MapPoiClassesRelayout(int32_t previousId)
{
    qdx_scr_TemplateRelayout(&kPage, previousId);
    qdx_hmi_ListUpdateButtons(&page().list);
    return 0;
}
int32_t input(const InputEvent* event)
{
    MapPoiClassesState& s = page();
    if (event && event->kind == QDX_INPUT_KEY) {
        int focus = state().focus;
        if (qdx_hmi_ListOnKey(&s.list, &focus, event->keyCode)) {
            state().focus = (int8_t)focus;
            qdx_hmi_ListUpdateButtons(&s.list);
            qdx_hmi_RedrawCurrentScreen();
            return SCREEN_MAP_POI_CLASSES;
        }
    }
    if (event && event->kind == QDX_INPUT_PEN_DOWN) {
        // The page buttons repeat while held and the scroll bar follows the pen.
        bool turnsPage = qdx_hmi_ListPenTurnsPage(&s.list, event);
        int32_t next = qdx_scr_TemplateInput(&kPage, event);
        int focus = state().focus;
        qdx_hmi_ListOnPen(&focus, event, &state().buttons, &s.list, [] { qdx_hmi_RedrawCurrentScreen(); });
        state().focus = (int8_t)focus;
        // The page is turned; the release must not turn another.
        if (turnsPage) state().penDown = -1;
        return next;
    }
    return qdx_scr_TemplateInput(&kPage, event);
}
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

void qdx_scr_MapPoiClassesSave(const int32_t* codes, const uint8_t* shown, int count, MapDisplayOptions* display,
                               NaviParamRecord* params)
{
    int32_t chosen[POI_CLASS_ROWS];
    int n = 0;
    for (int i = 0; i < count && i < POI_CLASS_ROWS; ++i)
        if (shown[i]) chosen[n++] = codes[i];
    std::sort(chosen, chosen + n);
    if (display) {
        display->classCount = (int16_t)std::min(n, (int)QDX_DISPLAY_CLASSES);
        std::memset(display->classCodes, 0, sizeof display->classCodes);
        for (int i = 0; i < display->classCount; ++i) display->classCodes[i] = chosen[i];
        display->poiClassMode = n == 0 ? 2 : 3;
    }
    if (!params) return;
    params->poiClassCount = 0;
    params->poiClassHas1210 = 0;
    if (n == 0) {
        params->mapRedraw = 1;
        return;
    }
    bool parent = false;
    int kept = std::min(n, (int)PARAM_POI_CLASS_SLOTS);
    for (int i = 0; i < kept; ++i) {
        params->poiClasses[i] = chosen[i];
        if (chosen[i] == DEFAULT_CLASS) params->poiClassHas1210 = 1;
        if (chosen[i] == PARENT_OF_DEFAULT) parent = true;
    }
    params->poiClassCount = kept;
    if (parent && !params->poiClassHas1210 && kept < PARAM_POI_CLASS_SLOTS) params->poiClasses[params->poiClassCount++] = DEFAULT_CLASS;
    params->mapRedraw = 1;
}

const ScreenEntry qdx_scr_MapPoiClassesScreen = {
    .id = SCREEN_MAP_POI_CLASSES,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_MapPoiClassesEnter,
    .open = qdx_scr_MapPoiClassesOpen,
    .relayout = qdx_scr_MapPoiClassesRelayout,
};
