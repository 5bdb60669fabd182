// The button guides (screen 99999907): back, map, and four guides (the browse screen, the
// navigation screen, the function screen, the common screens) as items of the help grid,
// with two empty slots; each guide opens the picture viewer on its topic.
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, FIRST_GUIDE = 2, LAST_GUIDE = 5 };
// Guides in slot order: picture family and the viewer topic it opens.
constexpr int32_t FAMILY[4] = {1539, 1543, 1611, 1615};
constexpr int32_t TOPIC[4] = {2, 1, 3, 4};

int16_t qdx_scr_HelpTopicsLayout()
{
    const HelpTopicsGeometry& g = qdx_lay_Store()->helpTopics;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    const int16_t x[4] = {g.mapBrowseTopicX, g.mainMapTopicX, g.mainMenuTopicX, g.navigationMenuTopicX};
    const int16_t y[4] = {g.mapBrowseTopicY, g.mainMapTopicY, g.mainMenuTopicY, g.navigationMenuTopicY};
    for (int k = 0; k < 4; ++k) qdx_scr_PlaceFamily(FIRST_GUIDE + k, x[k], y[k], FAMILY[k]);
    qdx_scr_PlaceEmptySlot(6, g.emptySlot1X, g.emptySlot1Y, 1904);
    qdx_scr_PlaceEmptySlot(7, g.emptySlot2X, g.emptySlot2Y, 1904);
    return 8;
}

int32_t qdx_scr_HelpTopicsAction(int16_t index)
{
    if (index == BACK) return qdx_hmi_SwitchScreen(SCREEN_HELP_TOPICS, qdx_scr_State()->helpTopics.callerId);
    if (index == MAP) return qdx_hmi_ReturnToMap();
    if (index >= FIRST_GUIDE && index <= LAST_GUIDE) {
        qdx_scr_HelpPictureViewerOpen(SCREEN_HELP_TOPICS, TOPIC[index - FIRST_GUIDE]);
        return SCREEN_HELP_VIEWER;
    }
    return SCREEN_HELP_TOPICS;
}

const uint16_t* hint(int focus)
{
    if (focus < FIRST_GUIDE || focus > LAST_GUIDE) return nullptr;
    return qdx_hmi_TextW(&qdx_hmi_MessageTexts()->helpTopic[focus - FIRST_GUIDE]);
}

const ScreenTemplate kTopics = {
    .id = SCREEN_HELP_TOPICS,
    .state = &qdx_scr_State()->helpTopics,
    .layout = qdx_scr_HelpTopicsLayout,
    .action = qdx_scr_HelpTopicsAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 1468,
    .titlePicture = 1678,
    .bottomBar = BOTTOM_BAR_EVERY_REDRAW,
    .updateButtons = nullptr,
    .hintText = hint,
    .drawContent = nullptr,
};

int32_t qdx_scr_HelpTopicsEnter() { return qdx_scr_TemplateEnter(&kTopics); }
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_HelpTopicsOpen(caller, argument); }
int32_t qdx_scr_HelpTopicsRelayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kTopics, previous); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kTopics, event); }
int32_t qdx_scr_HelpTopicsDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kTopics); }

}  // namespace

int32_t qdx_scr_HelpTopicsOpen(int32_t callerId, intptr_t argument)
{
    return qdx_scr_TemplateOpen(&kTopics, callerId, argument);
}

const ScreenEntry qdx_scr_HelpTopicsScreen = {
    .id = SCREEN_HELP_TOPICS,
    .draw = qdx_scr_HelpTopicsDraw,
    .input = input,
    .enter = qdx_scr_HelpTopicsEnter,
    .open = open,
    .relayout = qdx_scr_HelpTopicsRelayout,
};
