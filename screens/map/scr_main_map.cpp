// The main map that follows the vehicle (screen 650100). So far a plain map frame round the
// vehicle at the stored zoom level, with the main menu button (slot 9) at the left end of
// the bottom bar; the map screen's own buttons, guidance panel and status items join it
// with the map screens. The slots before 9 are kept free so that the main menu button keeps
// the index it has on the full map screen.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "mapview/md.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { MENU_BUTTON = 9, BUTTON_COUNT = 10 };
constexpr int32_t MENU_FAMILY = 860;


int16_t qdx_scr_MainMapLayout()
{
    const MainMapGeometry& g = qdx_lay_Store()->mainMap;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(MENU_BUTTON, g.menuButtonX, g.menuButtonY, MENU_FAMILY);
    return BUTTON_COUNT;
}

int32_t qdx_scr_MainMapAction(int16_t index)
{
    if (index == MENU_BUTTON) {
        qdx_scr_MainMenuOpen(SCREEN_MAIN_MAP, 0);
        return SCREEN_MAIN_MENU;
    }
    return SCREEN_MAIN_MAP;
}

void drawMapFrame()
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* params = qdx_hmi_GetParamRecord();
    if (!ctx || !ctx->position) return;
    int zoom = params ? params->zoomLevel : 2;
    if (zoom < 0 || zoom >= ctx->scaleLevelCount) zoom = ctx->scaleLevelCount > 2 ? 2 : 0;
    MapViewport vp{};
    vp.right = ctx->screenWidth - 1;
    vp.bottom = ctx->screenHeight - 1;
    vp.anchorX = ctx->screenWidth / 2;
    vp.anchorY = ctx->screenHeight / 2;
    vp.scale = ctx->scaleLevelCount > 0 ? ctx->scaleLevels[zoom] : 10000;
    vp.force = 1;
    qdx_md_DrawMap(ctx->position->x, ctx->position->y, vp);
}

const ScreenTemplate kMainMap = {
    .id = SCREEN_MAIN_MAP,
    .state = &qdx_scr_State()->mainMap.screen,
    .layout = qdx_scr_MainMapLayout,
    .action = qdx_scr_MainMapAction,
    .initialFocus = -1,
    .defaultOkIndex = MENU_BUTTON,
    .backIndex = -1,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = drawMapFrame,  // the frame goes under the buttons
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t enter() { return qdx_scr_TemplateEnter(&kMainMap); }
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_MainMapOpen(caller, argument); }
int32_t relayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kMainMap, previous); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kMainMap, event); }
int32_t draw(const ScreenEntry*)
{
    // Every map frame is drawn whole: the buttons go over a new picture each time.
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return qdx_scr_TemplateDraw(&kMainMap);
}

}  // namespace

int32_t qdx_scr_MainMapOpen(int32_t callerId, intptr_t argument)
{
    return qdx_scr_TemplateOpen(&kMainMap, callerId, argument);
}

const ScreenEntry qdx_scr_MainMapScreen = {
    .id = SCREEN_MAIN_MAP,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
