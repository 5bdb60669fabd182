// Key and pen messages into InputEvents: the key table, the multi-press digit keys, the
// pen options of the device configuration and the storage-card lock-out.
#include "core/hmi_state.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_widgets.h"
#include "tests/core/frame_fixture.h"

using namespace frametest;

namespace {

void key(uint32_t vk) { qdx_hmi_MainWndProc(nullptr, WM_KEYDOWN, vk, 0); }

std::vector<int32_t> keyCodes()
{
    std::vector<int32_t> out;
    for (const Call& c : only("input"))
        if (c.a == QDX_INPUT_KEY) out.push_back(c.b);
    return out;
}

TEST(KeyTable, MapsVirtualKeysToTheFirstMatchingRow)
{
    qdx_hmi_ResetKeyTable();
    struct Case {
        uint32_t vk;
        uint16_t code;
    } cases[] = {
        {13, 0},   {27, 1},   {38, 2},   {40, 3},   {37, 4},  {39, 5},  {197, 6},  {193, 7},
        {196, 8},  {123, 9},  {122, 10}, {121, 14}, {124, 19}, {125, 20}, {8, 21},  {'0', 22},
        {'9', 31}, {'A', 32}, {'Z', 57}, {117, 61}, {118, 62}, {112, QDX_KEY_NONE}, {999, QDX_KEY_NONE},
        {0x1000D, 0},  // compared as 16-bit values
    };
    for (const Case& c : cases) EXPECT_EQ(qdx_hmi_MapKeyCode(c.vk), c.code) << c.vk;
    qdx_hmi_KeyTable()[40] = 13;  // a configured table may repeat a key: the first row wins
    EXPECT_EQ(qdx_hmi_MapKeyCode(13), 0);
    qdx_hmi_ResetKeyTable();
}

TEST_F(Frame, KeyDownBecomesAKeyEventAndAnUnknownKeyOnlyRedraws)
{
    key(13);
    key(112);  // F1 is in no row
    key('Q');
    EXPECT_EQ(only("input"), (std::vector<Call>{{"input", 870000, 0, 0, 0, 0}, {"input", 870000, 0, 48, 0, 0}}));
    EXPECT_GE(only("draw").size(), 3u) << "every key redraws, even one not in the table";
}

TEST_F(Frame, MultiPressDigitsCycleThroughTheirLettersWithBackspace)
{
    for (int i = 0; i < 3; ++i) {
        key('2');
        qdx_plat_ClockAdvance(500);
    }
    EXPECT_EQ(keyCodes(), (std::vector<int32_t>{24, 21, 32, 21, 33}));  // 2, then A, then B

    log().clear();
    qdx_plat_ClockAdvance(1100);  // a pause of 1100 ms starts again at the digit
    for (int i = 0; i < 6; ++i) {
        key('7');
        qdx_plat_ClockAdvance(1099);
    }
    EXPECT_EQ(keyCodes(), (std::vector<int32_t>{29, 21, 47, 21, 48, 21, 49, 21, 50, 21, 29}));  // 7 P Q R S 7

    log().clear();
    qdx_plat_ClockAdvance(5000);
    key('9');
    key('8');  // another key starts its own cycle
    key('8');
    EXPECT_EQ(keyCodes(), (std::vector<int32_t>{31, 30, 21, 51}));
}

// Anything typed or tapped between two quick presses of a digit ends its cycle: the second
// press is the digit again, so its Backspace never takes a character typed in between.
TEST_F(Frame, AnotherKeyOrATapBetweenTwoPressesOfADigitEndsItsCycle)
{
    struct Case {
        const char* between;
        uint32_t vk;  // 0: a tap
        std::vector<int32_t> codes;
    } cases[] = {
        {"a letter", 'X', {24, 55, 24}},
        {"backspace", 8, {24, 21, 24}},
        {"an arrow", 39, {24, 5, 24}},
        {"a tap", 0, {24, 24}},
    };
    for (const Case& c : cases) {
        log().clear();
        qdx_plat_ClockAdvance(5000);
        key('2');
        qdx_plat_ClockAdvance(200);
        if (c.vk) {
            key(c.vk);
        } else {
            qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(10, 20));
            qdx_hmi_MainWndProc(nullptr, WM_LBUTTONUP, 0, qdx_plat_MakeLParam(10, 20));
        }
        qdx_plat_ClockAdvance(200);
        key('2');
        EXPECT_EQ(keyCodes(), c.codes) << c.between;
    }
}

TEST_F(Frame, MultiPressSurvivesTheTickWrap)
{
    qdx_plat_ClockUseDriven(0xFFFFFE00u);
    key('3');
    qdx_plat_ClockAdvance(0x300);  // 768 ms later, across the wrap
    key('3');
    EXPECT_EQ(keyCodes(), (std::vector<int32_t>{25, 21, 35}));
}

TEST_F(Frame, PenMessagesBecomePenEvents)
{
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(120, 45));
    qdx_hmi_MainWndProc(nullptr, WM_MOUSEMOVE, 1, qdx_plat_MakeLParam(130, -3));
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONUP, 0, qdx_plat_MakeLParam(799, 479));
    // The start screen has no pen-move hook: the move is dispatched to the hook only.
    EXPECT_EQ(only("input"), (std::vector<Call>{{"input", 870000, 1, 0, 120, 45}, {"input", 870000, 2, 0, 799, 479}}));
}

TEST_F(Frame, PenDownHookThatConsumesTheEventKeepsItFromTheScreen)
{
    qdx_hmi_SetCurrentScreenId(300);
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(999, 1));
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(5, 6));
    EXPECT_EQ(only("penDown"), (std::vector<Call>{{"penDown", 300, 999, 1, 300}, {"penDown", 300, 5, 6, 300}}));
    EXPECT_EQ(only("input"), (std::vector<Call>{{"input", 300, 1, 0, 5, 6}}));
}

TEST_F(Frame, PenUpOnPressDeliversBothAtOnceAndIgnoresTheLaterRelease)
{
    qdx_hmi_DeviceConfig()->penUpOnPress = 1;
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(10, 20));
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONUP, 0, qdx_plat_MakeLParam(11, 21));
    EXPECT_EQ(only("input"), (std::vector<Call>{{"input", 870000, 1, 0, 10, 20}, {"input", 870000, 2, 0, 10, 20}}));
}

TEST_F(Frame, IgnoringPressesUntilReleaseDropsASecondPress)
{
    qdx_hmi_DeviceConfig()->penIgnoreUntilRelease = 1;
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(1, 1));
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(2, 2));
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONUP, 0, qdx_plat_MakeLParam(3, 3));
    qdx_hmi_MainWndProc(nullptr, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(4, 4));
    EXPECT_EQ(only("input"), (std::vector<Call>{{"input", 870000, 1, 0, 1, 1}, {"input", 870000, 2, 0, 3, 3},
                                                {"input", 870000, 1, 0, 4, 4}}));
}

// The pointer flush after a press or a release keeps the pen's moves on every screen where
// the map follows the pen, as the screens tell them (the map of one result, of a stored
// place ...), not only on the vehicle's maps.
TEST_F(Frame, PointerFlushKeepsThePenMovesOnTheScreensWhereTheMapFollowsThePen)
{
    QdxWindow* w = qdx_plat_CreateWindow("QdxFlushTest", "flush", 0, 0, 8, 8);
    if (!w) {
        ASSERT_EQ(qdx_plat_RegisterClass("QdxFlushTest", qdx_hmi_MainWndProc), 0);
        w = qdx_plat_CreateWindow("QdxFlushTest", "flush", 0, 0, 8, 8);
    }
    ASSERT_NE(w, nullptr);
    static bool mapFollowsPen;
    HmiKeyServices keys{};
    keys.isMapViewScreen = [] { return mapFollowsPen; };
    const HmiKeyServices* before = qdx_hmi_Widgets()->keys;
    qdx_hmi_SetKeyServices(&keys);
    qdx_hmi_DeviceConfig()->flushPointerMessages = 1;
    qdx_hmi_SetCurrentScreenId(660010);  // the results on the map: not one of the vehicle's maps
    for (uint32_t press : {WM_LBUTTONDOWN, WM_LBUTTONUP})
        for (bool follows : {true, false}) {
            mapFollowsPen = follows;
            ASSERT_TRUE(qdx_plat_PostMessage(w, WM_MOUSEMOVE, 1, qdx_plat_MakeLParam(40, 40)));
            qdx_hmi_MainWndProc(w, press, 1, qdx_plat_MakeLParam(30, 30));
            QdxMsg m;
            EXPECT_EQ(qdx_plat_PeekMessage(&m, w, WM_MOUSEMOVE, WM_MOUSEWHEEL, QDX_PM_REMOVE), follows)
                << press << (follows ? ": a map screen keeps the moves" : ": another screen drops them");
        }
    qdx_hmi_Widgets()->keys = before;
    qdx_plat_DestroyWindow(w);
}

TEST_F(Frame, WhileACardIsAwayEveryMessageIsIgnored)
{
    // Except the device change that reports the card back and the close (controller tests).
    qdx_hmi_State()->cardRemovalCount = 1;
    uint32_t messages[] = {WM_KEYDOWN, WM_LBUTTONDOWN, WM_PAINT, WM_TIMER, WM_COPYDATA, QDX_HMI_WORKER_COMMAND};
    for (uint32_t m : messages) EXPECT_EQ(qdx_hmi_MainWndProc(nullptr, m, 13, 0), 0) << m;
    qdx_hmi_State()->cardRemovalCount = 0;
    EXPECT_TRUE(log().empty());
    key(13);
    EXPECT_EQ(only("input").size(), 1u);
}

}  // namespace
