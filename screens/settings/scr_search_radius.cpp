// The search radius (screen 770707): six radius choices with radio marks for the quick
// nearby search, which opens it and is always where it returns to. The choice is a working
// copy until OK stores it into the settings record and saves the record; back leaves the
// stored radius as it was.
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { FIRST_CHOICE = 0, FIRST_MARK = 6, OK = 12, BACK = 13, BUTTON_COUNT = 14 };
constexpr int32_t kChoiceGroups[6] = {594, 1256, 1260, 1264, 1268, 1272};
constexpr int32_t kRadioOn = 1284, kRadioOff = 1285;
constexpr int32_t kOkGroup = 602, kBackGroup = 606, kTitle = 1643;
constexpr int kDefaultRadius = 3;

SearchRadiusState& radius() { return qdx_scr_SearchState()->radius; }

int16_t layout()
{
    const SearchRadiusGeometry& g = qdx_lay_Store()->searchRadius;
    const int16_t item[6][2] = {{g.radius1ItemX, g.radius1ItemY}, {g.radius2ItemX, g.radius2ItemY},
                                {g.radius3ItemX, g.radius3ItemY}, {g.radius4ItemX, g.radius4ItemY},
                                {g.radius5ItemX, g.radius5ItemY}, {g.radius6ItemX, g.radius6ItemY}};
    const int16_t radio[6][2] = {{g.radius1RadioX, g.radius1RadioY}, {g.radius2RadioX, g.radius2RadioY},
                                 {g.radius3RadioX, g.radius3RadioY}, {g.radius4RadioX, g.radius4RadioY},
                                 {g.radius5RadioX, g.radius5RadioY}, {g.radius6RadioX, g.radius6RadioY}};
    qdx_hmi_ClearButtonStore();
    for (int i = 0; i < 6; ++i) {
        qdx_scr_PlaceFamily(FIRST_CHOICE + i, item[i][0], item[i][1], kChoiceGroups[i]);
        qdx_scr_PlaceStill(FIRST_MARK + i, radio[i][0], radio[i][1], kRadioOff);
    }
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, kOkGroup);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, kBackGroup);
    return BUTTON_COUNT;
}

// The marks take the radio pictures themselves: they are indicators, never pressed or
// focused, so every state shows the same picture.
void showMarks()
{
    ScreenButton* b = qdx_hmi_ButtonStore();
    for (int i = 0; i < 6; ++i) {
        PictureRef pic = qdx_scr_Picture(radius().copy == i ? kRadioOn : kRadioOff);
        qdx_hmi_SetButtonPictures(&b[FIRST_MARK + i], pic, pic, pic, pic);
        b[FIRST_MARK + i].state = BUTTON_DISABLED;
    }
}

int32_t backToQuickNearby() { return qdx_hmi_SwitchScreen(SCREEN_SEARCH_RADIUS, SCREEN_QUICK_NEARBY); }

int32_t qdx_scr_SearchRadiusAction(int16_t index)
{
    SearchRadiusState& r = radius();
    if (index >= FIRST_CHOICE && index < OK) {
        r.copy = (int8_t)(index % 6);
        return SCREEN_SEARCH_RADIUS;
    }
    if (index == OK) {
        if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->searchRadius = (uint8_t)r.copy;
        // The settings record itself, so the radius is still there after a restart.
        if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_RECORD);
        return backToQuickNearby();
    }
    if (index == BACK) return backToQuickNearby();
    return SCREEN_SEARCH_RADIUS;
}

const ScreenTemplate kPage = {
    .id = SCREEN_SEARCH_RADIUS,
    .state = &qdx_scr_State()->search.radius.screen,
    .layout = layout,
    .action = qdx_scr_SearchRadiusAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = kTitle,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = showMarks,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t qdx_scr_SearchRadiusEnter()
{
    SearchRadiusState& r = radius();
    qdx_scr_TemplateLayout(&kPage);
    r.screen.penDown = -1;
    // The focus stays where the last visit left it.
    if (!r.visited) {
        r.screen.focus = BACK;
        r.visited = true;
    }
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int v = p ? p->searchRadius : kDefaultRadius;
    r.copy = (int8_t)(v >= 0 && v <= 5 ? v : kDefaultRadius);
    return 0;
}

int32_t qdx_scr_SearchRadiusOpen(int32_t caller, intptr_t argument)
{
    radius().screen.callerId = caller;
    radius().screen.argument = argument;
    return qdx_scr_SearchRadiusEnter();
}

int32_t qdx_scr_SearchRadiusRelayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kPage, previous); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPage, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

const ScreenEntry qdx_scr_SearchRadiusScreen = {
    .id = SCREEN_SEARCH_RADIUS,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_SearchRadiusEnter,
    .open = qdx_scr_SearchRadiusOpen,
    .relayout = qdx_scr_SearchRadiusRelayout,
};
