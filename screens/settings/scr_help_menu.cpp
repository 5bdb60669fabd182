// The help menu (screen 99999906): back, map, and the five help screens as a grid of
// picture items under the title (walkthrough, button guides, version information, common
// questions, introduction), with an empty slot that takes no input. The hint line of the
// focused item sits on the bottom bar, which is painted on every redraw to wipe the old one.
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1, WALKTHROUGH = 2, TOPICS = 3, ABOUT = 4, QUESTIONS = 5, INTRODUCTION = 6, EMPTY = 7 };
constexpr int32_t TITLE_PICTURE = 1677;
constexpr int32_t PANEL_PICTURE = 1468;

int16_t qdx_scr_HelpMenuLayout()
{
    const HelpMenuGeometry& g = qdx_lay_Store()->helpMenu;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily(WALKTHROUGH, g.helpTourItemX, g.helpTourItemY, 1547);
    qdx_scr_PlaceFamily(TOPICS, g.helpTopicsItemX, g.helpTopicsItemY, 1522);
    qdx_scr_PlaceFamily(ABOUT, g.aboutItemX, g.aboutItemY, 1526);
    qdx_scr_PlaceFamily(QUESTIONS, g.topicListItemX, g.topicListItemY, 1530);
    qdx_scr_PlaceFamily(INTRODUCTION, g.helpPagesItemX, g.helpPagesItemY, 1840);
    qdx_scr_PlaceEmptySlot(EMPTY, g.emptySlotX, g.emptySlotY, 1904);
    return 8;
}

int32_t qdx_scr_HelpMenuAction(int16_t index)
{
    ScreenState& s = qdx_scr_State()->helpMenu;
    switch (index) {
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_HELP_MENU, s.callerId);
    case MAP: return qdx_hmi_ReturnToMap();
    case WALKTHROUGH: qdx_scr_HelpWalkthroughOpen(SCREEN_HELP_MENU, 0); return SCREEN_HELP_WALKTHROUGH;
    case TOPICS: qdx_scr_HelpTopicsOpen(SCREEN_HELP_MENU, 0); return SCREEN_HELP_TOPICS;
    case ABOUT: qdx_scr_AboutOpen(SCREEN_HELP_MENU, 0); return SCREEN_ABOUT;
    case QUESTIONS: qdx_scr_HelpTopicListOpen(SCREEN_HELP_MENU, 0); return SCREEN_HELP_TOPIC_LIST;
    case INTRODUCTION: qdx_scr_HelpPagesOpen(SCREEN_HELP_MENU, 0); return SCREEN_HELP_PAGES;
    default: return SCREEN_HELP_MENU;
    }
}

const uint16_t* hint(int focus)
{
    // The text table holds the hints in the order introduction, walkthrough, guides,
    // version, questions.
    static constexpr int ROW[8] = {-1, -1, 1, 2, 3, 4, 0, -1};
    if (focus < 0 || focus > 7 || ROW[focus] < 0) return nullptr;
    return qdx_hmi_TextW(&qdx_hmi_MessageTexts()->helpMenuHint[ROW[focus]]);
}

const ScreenTemplate kHelpMenu = {
    .id = SCREEN_HELP_MENU,
    .state = &qdx_scr_State()->helpMenu,
    .layout = qdx_scr_HelpMenuLayout,
    .action = qdx_scr_HelpMenuAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = PANEL_PICTURE,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_EVERY_REDRAW,
    .updateButtons = nullptr,
    .hintText = hint,
    .drawContent = nullptr,
};

int32_t qdx_scr_HelpMenuEnter() { return qdx_scr_TemplateEnter(&kHelpMenu); }
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_HelpMenuOpen(caller, argument); }
int32_t qdx_scr_HelpMenuRelayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kHelpMenu, previous); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kHelpMenu, event); }
int32_t qdx_scr_HelpMenuDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kHelpMenu); }

}  // namespace

int32_t qdx_scr_HelpMenuOpen(int32_t callerId, intptr_t argument)
{
    return qdx_scr_TemplateOpen(&kHelpMenu, callerId, argument);
}

const ScreenEntry qdx_scr_HelpMenuScreen = {
    .id = SCREEN_HELP_MENU,
    .draw = qdx_scr_HelpMenuDraw,
    .input = input,
    .enter = qdx_scr_HelpMenuEnter,
    .open = open,
    .relayout = qdx_scr_HelpMenuRelayout,
};
