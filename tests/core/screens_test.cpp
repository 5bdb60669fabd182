// The screen table and switching: which handler runs on a change of screen, ids without a
// row, handlers that switch on by themselves, opening with an argument, ending with -1,
// and the redraw rules.
#include "core/hmi_state.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_widgets.h"
#include "tests/core/frame_fixture.h"

using namespace frametest;

namespace {

void key(uint32_t vk) { qdx_hmi_MainWndProc(nullptr, WM_KEYDOWN, vk, 0); }

TEST(ScreenTable, HoldsEveryScreenOnceAndEndsWithMinusOne)
{
    const ScreenEntry* t = qdx_hmi_ScreenTable();
    std::vector<int32_t> ids;
    for (const ScreenEntry* r = t; r->id != -1; ++r) ids.push_back(r->id);
    EXPECT_EQ(ids.size(), 90u);
    EXPECT_EQ(ids.front(), 650100);
    EXPECT_EQ(ids.back(), 881108);
    std::vector<int32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an id twice";
    for (int32_t id : {870000, 800002, 99999902, 776655, 760082, 800004}) {
        qdx_hmi_UseScreenTable(nullptr);
        ASSERT_NE(qdx_hmi_FindScreen(id), nullptr) << id;
    }
}

TEST_F(Frame, TheIdAnInputHandlerReturnsBecomesCurrentWithoutRunningItsHandlers)
{
    // A screen that leads on has already run the target's open handler (or the switch
    // back, which runs the caller's relayout): the dispatcher must not run one again.
    plan().onEnterKey = 100;   // 870000 -> 100, which has a relayout
    key(13);
    plan().onEnterKey = 200;   // 100 -> 200, which has enter and open
    key(13);
    plan().onEnterKey = 200;   // staying
    key(13);
    std::vector<Call> switches;
    for (const Call& c : log())
        if (c.what == "enter" || c.what == "relayout" || c.what == "open") switches.push_back(c);
    EXPECT_TRUE(switches.empty()) << switches.size() << " handlers ran";
    EXPECT_EQ(current(), 200);
    // The redraw after the input draws the new screen.
    EXPECT_EQ(only("draw").back(), (Call{"draw", 200, 200}));
}

TEST_F(Frame, SwitchingBackRunsRelayoutWithThePreviousIdElseEnter)
{
    EXPECT_EQ(qdx_hmi_SwitchScreen(870000, 100), 100);
    EXPECT_EQ(qdx_hmi_SwitchScreen(100, 200), 200);
    EXPECT_EQ(log(), (std::vector<Call>{{"relayout", 100, 870000}, {"enter", 200}}));
    EXPECT_EQ(qdx_hmi_SwitchScreen(200, -1), -1) << "the end of the program is handed on";
    EXPECT_EQ(current(), 200);
}

TEST_F(Frame, SwitchingToAnIdWithoutARowChangesNothing)
{
    EXPECT_EQ(qdx_hmi_SwitchScreen(870000, 123456), 870000);
    EXPECT_EQ(current(), 870000);
    EXPECT_EQ(qdx_hmi_SwitchScreen(870000, 0), 0) << "a target of 0 answers 0";
    EXPECT_EQ(current(), 870000);
    plan().onEnterKey = 123456;
    key(13);
    EXPECT_EQ(current(), 870000);
    EXPECT_TRUE(only("enter").empty());
}

TEST_F(Frame, AnEnterHandlerThatSwitchesOnMakesTheSwitchReturnItsTarget)
{
    EXPECT_EQ(qdx_hmi_SwitchScreen(870000, 250), 300);
    EXPECT_EQ(current(), 300);
    EXPECT_EQ(log(), (std::vector<Call>{{"enter", 250}, {"enter", 300}}));
}

TEST_F(Frame, OpeningPassesTheCallerAndTheArgument)
{
    EXPECT_EQ(qdx_hmi_OpenScreen(100, 200, 42), 200);
    EXPECT_EQ(log(), (std::vector<Call>{{"open", 200, 100, 42}}));
    log().clear();
    EXPECT_EQ(qdx_hmi_OpenScreen(200, 300, 7), 300) << "no open handler: enter";
    EXPECT_EQ(log(), (std::vector<Call>{{"enter", 300}}));
}

TEST_F(Frame, MinusOneFromAnInputHandlerEndsTheProgram)
{
    InputEvent e{QDX_INPUT_KEY, 1, 0, 0};
    plan().onEscapeKey = -1;
    EXPECT_EQ(qdx_hmi_DispatchInput(&e), 1);
    EXPECT_EQ(current(), 870000);
    plan().onEscapeKey = 870000;
    EXPECT_EQ(qdx_hmi_DispatchInput(&e), 0);
}

TEST_F(Frame, ARedrawFromInsideADrawIsSkippedExceptOnTheOverlayScreens)
{
    static int depth;
    static int draws;
    struct Nested {
        static int32_t draw(const ScreenEntry*)
        {
            ++draws;
            if (++depth < 3) qdx_hmi_RedrawCurrentScreen();
            --depth;
            return 0;
        }
    };
    static const ScreenEntry rows[] = {
        {500, Nested::draw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {800002, Nested::draw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    qdx_hmi_UseScreenTable(rows);
    qdx_hmi_SetCurrentScreenId(500);
    depth = draws = 0;
    qdx_hmi_RedrawCurrentScreen();
    EXPECT_EQ(draws, 1);
    qdx_hmi_SetCurrentScreenId(800002);
    depth = draws = 0;
    qdx_hmi_RedrawCurrentScreen();
    EXPECT_EQ(draws, 3);
}

// A handler or a draw that shows the busy indicator leaves it hidden: the redraw hides it
// after the draw, the dispatch after every event, the one that ends the program too.
TEST_F(Frame, TheBusyIndicatorIsHiddenAfterEveryDrawAndEveryEvent)
{
    static int shown;
    shown = 0;
    struct Busy {
        static int32_t draw(const ScreenEntry*)
        {
            qdx_hmi_ShowBusy();
            shown += qdx_hmi_Widgets()->busyMark;
            return 0;
        }
        static int32_t input(const InputEvent* e)
        {
            qdx_hmi_ShowBusy();
            shown += qdx_hmi_Widgets()->busyMark;
            return e->keyCode == 1 ? -1 : 600;
        }
    };
    HmiWidgetConfig c = qdx_hmi_Widgets()->config;
    c.drawnBusyIndicator = 0;  // the wait cursor, whose mark says whether it shows
    qdx_hmi_SetWidgetConfig(&c);
    static const ScreenEntry rows[] = {
        {500, Busy::draw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {600, nullptr, Busy::input, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    qdx_hmi_UseScreenTable(rows);
    qdx_hmi_SetCurrentScreenId(500);
    qdx_hmi_RedrawCurrentScreen();
    EXPECT_EQ(qdx_hmi_Widgets()->busyMark, 0) << "after the draw";
    qdx_hmi_SetCurrentScreenId(600);
    for (uint16_t key : {2, 1}) {
        SCOPED_TRACE(key);
        InputEvent e{QDX_INPUT_KEY, key, 0, 0};
        EXPECT_EQ(qdx_hmi_DispatchInput(&e), key == 1 ? 1 : 0);
        EXPECT_EQ(qdx_hmi_Widgets()->busyMark, 0);
    }
    EXPECT_EQ(shown, 3);
}

TEST_F(Frame, EveryDrawOfTheCurrentScreenCostsTwoHundredMilliseconds)
{
    uint32_t t0 = qdx_plat_GetTickCount();
    qdx_hmi_DrawCurrentScreen();
    qdx_hmi_DrawCurrentScreen();
    EXPECT_EQ(qdx_plat_GetTickCount() - t0, 400u);
    EXPECT_EQ(only("draw").size(), 2u);
}

TEST_F(Frame, MapAndGpsRedrawScreens)
{
    struct Case {
        int32_t id;
        bool map, gps;
    } cases[] = {{650100, true, true},  {650200, true, true},  {650600, true, true}, {660001, false, true},
                 {770606, false, true}, {820200, false, true}, {770000, false, false}, {870000, false, false}};
    for (const Case& c : cases) {
        qdx_hmi_SetCurrentScreenId(c.id);
        EXPECT_EQ(qdx_hmi_IsMapScreen(), c.map) << c.id;
        EXPECT_EQ(qdx_hmi_WantsGpsRedraw(), c.gps) << c.id;
    }
    qdx_hmi_SetCurrentScreenId(650500);
    EXPECT_TRUE(qdx_hmi_IsMapScreen());
    qdx_hmi_State()->routeDemoPaused = true;
    EXPECT_FALSE(qdx_hmi_IsMapScreen()) << "a paused route demonstration is not a map screen";
    qdx_hmi_State()->routeDemoPaused = false;
}

// The map's global hot areas sit between the shared keys and the screen: an area that acts
// keeps the press from the screen's input handler, the screen is still redrawn.
TEST_F(Frame, HotAreasTakeThePressBeforeTheScreen)
{
    static int32_t area = 0;
    static const HmiScreenDrawServices hot = {.mapPenHitArea = [](const InputEvent*) { return area; }};
    qdx_hmi_SetScreenDrawServices(&hot);
    qdx_hmi_ResetScreenDraw();
    auto press = [](int x) {
        intptr_t at = (intptr_t)((40 << 16) | x);
        qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 0, at);
        qdx_hmi_MainWndProc(nullptr, WM_LBUTTONUP, 0, at);
    };
    area = QDX_AREA_DISPLAY_MODE;
    press(10);
    EXPECT_EQ(qdx_hmi_ScreenDraw()->displayMode, 2);
    std::vector<Call> inputs = only("input");
    ASSERT_EQ(inputs.size(), 1u) << "only the pen-up reaches the screen";
    EXPECT_EQ(inputs[0].a, QDX_INPUT_PEN_UP);
    EXPECT_FALSE(only("draw").empty());
    log().clear();
    area = 3;  // an area without a global action
    press(20);
    EXPECT_EQ(only("input").size(), 2u);
    EXPECT_EQ(qdx_hmi_ScreenDraw()->displayMode, 2);
    qdx_hmi_SetScreenDrawServices(nullptr);
}

}  // namespace
