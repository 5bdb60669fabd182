// The rules every screen shares, on every screen of the menus, help, about, the boxes and
// the popups: OK without a focus only focuses the screen's default button; a pen that goes
// down on one button and up on another does nothing and leaves the first focused; a
// disabled button is never reached by the pen or the arrow keys; a relayout keeps the focus.
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/widgets/hmi_button.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

struct Case {
    const char* name;
    int32_t screen;
    std::vector<Step> path;       // from the start to the screen
    ScreenState* (*state)();
    int okIndex;                  // what OK without a focus focuses
    int down, up;                 // two buttons: pen down on the first, up on the second
    int disabled;                 // a button that takes no pen or key input (-1 none)
    void (*setUp)() = nullptr;    // device settings the case runs with (put back after it)
};

ScreensState* S() { return qdx_scr_State(); }

const std::vector<Step> TO_MENU = {{"tap 0", SCREEN_MAIN_MAP}, {"tap 9", SCREEN_MAIN_MENU}};
std::vector<Step> toMenu(std::vector<Step> more)
{
    std::vector<Step> p = TO_MENU;
    p.insert(p.end(), more.begin(), more.end());
    return p;
}
// A popup whose opener is not built yet, opened as its opener would open it.
Step openPopup(int32_t (*open)(int32_t, intptr_t), int32_t opener, int32_t id)
{
    return {"wait 0", 0, [=] {
                open(opener, 0);
                qdx_hmi_SetCurrentScreenId(id);
                qdx_hmi_RedrawCurrentScreen();
            }};
}

std::vector<Case> cases()
{
    return {
        {"notice", SCREEN_STARTUP_NOTICE, {}, [] { return &S()->startupNotice; }, 1, 0, 1, -1},
        // Without Decline its slot is cleared: OK focuses Accept, nothing reaches the slot.
        {"notice without decline", SCREEN_STARTUP_NOTICE, {}, [] { return &S()->startupNotice; }, 0, 0, 1, 1,
         [] { qdx_hmi_DeviceConfig()->noticeDeclineMode = 0; }},
        {"main menu", SCREEN_MAIN_MENU, TO_MENU, [] { return &S()->mainMenu; }, 2, 2, 3, -1},
        {"main menu without exit", SCREEN_MAIN_MENU, TO_MENU, [] { return &S()->mainMenu; }, 2, 2, 3, 7,
         [] { qdx_hmi_DeviceConfig()->exitButtonSwitch = 0; }},
        {"exit question", SCREEN_MESSAGE_BOX, toMenu({{"tap 7", SCREEN_MESSAGE_BOX}}),
         [] { return &S()->messageBox.screen; }, 3, 3, 4, 2},
        {"help menu", SCREEN_HELP_MENU, toMenu({{"tap 6", SCREEN_HELP_MENU}}), [] { return &S()->helpMenu; }, 0, 2, 3,
         7},
        // OK focuses the previous-page button, which is disabled on the first page: the page
        // update of the redraw hands its focus on to the next-page button.
        {"introduction", SCREEN_HELP_PAGES, toMenu({{"tap 6"}, {"tap 6", SCREEN_HELP_PAGES}}),
         [] { return &S()->helpPages.screen; }, 3, 1, 3, 2},
        {"questions", SCREEN_HELP_TOPIC_LIST, toMenu({{"tap 6"}, {"tap 5", SCREEN_HELP_TOPIC_LIST}}),
         [] { return &S()->helpTopicList.screen; }, 3, 4, 5, 2},
        {"answer of a one-page question", SCREEN_HELP_TOPIC_PAGE,
         toMenu({{"tap 6"}, {"tap 5"}, {"tap 5", SCREEN_HELP_TOPIC_PAGE}}),
         [] { return &S()->helpTopicPage.screen; }, 2, 1, 0, 3},
        {"walkthrough", SCREEN_HELP_WALKTHROUGH, toMenu({{"tap 6"}, {"tap 2", SCREEN_HELP_WALKTHROUGH}}),
         [] { return &S()->walkthrough.screen; }, 0, 1, 0, 3},
        {"button guides", SCREEN_HELP_TOPICS, toMenu({{"tap 6"}, {"tap 3", SCREEN_HELP_TOPICS}}),
         [] { return &S()->helpTopics; }, 0, 2, 3, 6},
        {"a guide", SCREEN_HELP_VIEWER, toMenu({{"tap 6"}, {"tap 3"}, {"tap 4", SCREEN_HELP_VIEWER}}),
         [] { return &S()->helpViewer; }, 0, 1, 2, -1},
        {"about", SCREEN_ABOUT, toMenu({{"tap 6"}, {"tap 4", SCREEN_ABOUT}}), [] { return &S()->about; }, 2, 0, 1, -1},
        {"route mode popup", SCREEN_ROUTE_MODE,
         {{"tap 0", SCREEN_MAIN_MAP}, openPopup(qdx_scr_RouteModePopupOpen, SCREEN_MAIN_MAP, SCREEN_ROUTE_MODE)},
         [] { return &S()->routeMode.screen; }, 6, 0, 1, 7},
        {"import conflict popup", SCREEN_IMPORT_CONFLICT,
         {{"tap 0", SCREEN_MAIN_MAP},
          openPopup(qdx_scr_ImportConflictPopupOpen, SCREEN_MAIN_MAP, SCREEN_IMPORT_CONFLICT)},
         [] { return &S()->importConflictPopup; }, 5, 2, 3, 0},
        {"search toggle popup", SCREEN_SEARCH_TOGGLE,
         {{"tap 0", SCREEN_MAIN_MAP},
          openPopup(qdx_scr_SearchTogglePopupOpen, SCREEN_KEYWORD_SEARCH, SCREEN_SEARCH_TOGGLE)},
         [] { return &S()->searchToggle; }, 0, 0, 1, -1},
    };
}

TEST_F(ScreenRun, TheTemplateRulesHoldOnEveryScreen)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto focus = [&] { return (int)c.state()->focus; };
        std::vector<Step> steps = c.path;
        int32_t id = c.screen;
        steps.push_back({"wait 0", id, [&] { c.state()->focus = -1; }});
        steps.push_back({"key ENTER", id, [&] {
                             EXPECT_EQ(focus(), c.okIndex) << "OK without a focus";
                             for (int i = 0; i < c.state()->buttons.count; ++i)
                                 EXPECT_NE(button(i).state, BUTTON_PRESSED) << "button " << i << " acted on";
                             const ScreenButton& b = button(c.okIndex);
                             if (c.okIndex < c.state()->buttons.count && b.enabled && b.picNormal &&
                                 b.state != BUTTON_DISABLED) {
                                 EXPECT_EQ(b.state, BUTTON_FOCUSED);
                             }
                         }});
        steps.push_back({"down " + std::to_string(c.down), id, [&] { EXPECT_EQ(focus(), c.down); }});
        steps.push_back({"up " + std::to_string(c.up), id, [&] { EXPECT_EQ(focus(), c.down) << "released elsewhere"; }});
        if (c.disabled >= 0)
            steps.push_back({"tap " + std::to_string(c.disabled), id,
                             [&] { EXPECT_EQ(focus(), c.down) << "a disabled button took the pen"; }});
        steps.push_back({"wait 0", id, [&] {
                             qdx_hmi_RelayoutCurrentScreen();
                             EXPECT_EQ(qdx_hmi_GetCurrentScreenId(), id);
                             EXPECT_EQ(focus(), c.down) << "the relayout moved the focus";
                         }});
        if (c.disabled >= 0) {
            // Every arrow, pressed until it has gone round the screen, passes the disabled
            // button by, so OK never finds the focus on it.
            for (const char* key : {"UP", "DOWN", "LEFT", "RIGHT"})
                for (int i = 0; i < 6; ++i)
                    steps.push_back({std::string("key ") + key, id, [&c, focus, key] {
                                         EXPECT_NE(focus(), c.disabled) << key << " reached the disabled button";
                                         EXPECT_NE(button(c.disabled).state, BUTTON_FOCUSED) << key;
                                     }});
        }
        steps.push_back({"close", QDX_SCREEN_QUIT});
        qdx_hmi_InitDeviceConfig(qdx_hmi_DeviceConfig());
        if (c.setUp) c.setUp();
        RunResult r = run(steps);
        EXPECT_RUN_OK(r);
        qdx_hmi_InitDeviceConfig(qdx_hmi_DeviceConfig());
    }
}

}  // namespace
