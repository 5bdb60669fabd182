// Focus movement by geometry, list-edge keys, the scroll bar and the busy indicator.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/navi_display.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "tests/core/button_fake_port.h"

namespace {

// A 3 x 4 grid of 100 x 60 buttons: index = row * 4 + column.
class FocusGrid : public ::testing::Test {
protected:
    // Also called by hand inside a test's case loop, so it rebuilds the whole grid whatever state
    // the previous case left behind.
    void SetUp() override
    {
        InstallFakes();
        qdx_hmi_ClearButtonStore();
        set = qdx_hmi_MakeButtonSet(12);
        for (int i = 0; i < 12; ++i) {
            ScreenButton* b = &set.buttons[i];
            // Columns are 150 pixels apart and rows 100, which leaves gaps of 50 and 40 pixels.
            // Button 5 is row 1, column 1: x 170 to 270, y 120 to 180.
            b->x1 = (int16_t)(20 + 150 * (i % 4)), b->x2 = (int16_t)(b->x1 + 100);
            b->y1 = (int16_t)(20 + 100 * (i / 4)), b->y2 = (int16_t)(b->y1 + 60);
            qdx_hmi_InitButton(b, 1, 2, 3, 4);
        }
    }
    ButtonSet set{};
};

// Left and right wrap to the neighbouring row when the row has no further usable button, while up
// and down stop at the grid's edge with -1. A button that is disabled, not enabled or without
// width is passed over, so right from 5 then lands on 7; a pressed one still takes the focus.
TEST_F(FocusGrid, KeysWalkTheGridAndWrapRows)
{
    // The key goes through qdx_hmi_KeyToDirection first, so the cases check both steps together.
    // In this table 2, 3, 4 and 5 are up, down, left and right, and 15, 17 and 18 are up-left,
    // up-right and down-right. Key 0 has no direction and gives -1.
    struct Case {
        int from;
        int keyOp;
        int expect;
        std::function<void(ButtonSet&)> change;
    } cases[] = {
        {5, 5, 6, nullptr},  {5, 4, 4, nullptr},  {5, 2, 1, nullptr},   {5, 3, 9, nullptr},
        {5, 18, 10, nullptr}, {5, 15, 0, nullptr}, {5, 17, 2, nullptr},
        {4, 4, 3, nullptr},   // left on a row's first button: rightmost of the row above
        {0, 4, 11, nullptr},  // left on the top row: rightmost of the bottom row
        {11, 5, 0, nullptr},  // right at the end of the bottom row: leftmost of the top row
        {3, 5, 4, nullptr},   // right at the end of a row: first of the row below
        {0, 2, -1, nullptr},  {9, 3, -1, nullptr}, {5, 0, -1, nullptr},
        {5, 5, 7, [](ButtonSet& s) { s.buttons[6].state = BUTTON_DISABLED; }},
        {5, 5, 7, [](ButtonSet& s) { s.buttons[6].enabled = 0; }},
        {5, 5, 7, [](ButtonSet& s) { s.buttons[6].x2 = s.buttons[6].x1; }},  // no width
        {5, 5, 7, [](ButtonSet& s) { s.buttons[6].y1 += 1; }},                // one pixel lower: not the row
        {5, 5, 6, [](ButtonSet& s) { s.buttons[6].state = BUTTON_PRESSED; }},
        // Nothing straight up: the nearer diagonal, the left one on a tie.
        {5, 2, 0, [](ButtonSet& s) { s.buttons[1].enabled = 0; }},
        // A wide button below overlapping by more than 5 pixels counts as straight down.
        {5, 3, 9, [](ButtonSet& s) { s.buttons[9].x1 = 0, s.buttons[9].x2 = 176; }},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case, because a change such as disabling button 6 would otherwise
        // carry over into the cases after it.
        SetUp();
        if (c.change) c.change(set);
        EXPECT_EQ(qdx_hmi_MoveFocus(c.from, qdx_hmi_KeyToDirection(c.keyOp), &set), c.expect)
            << "from " << c.from << " key " << c.keyOp;
    }
}

TEST_F(FocusGrid, EqualDistancesGoToTheLowerIndex)
{
    // Cutting the count to 3 leaves the other grid buttons out of the search, so the two that
    // share a place are the sole candidates.
    set.count = 3;
    set.buttons[2] = set.buttons[1];  // two buttons in the same place to the right of 0
    double d;
    EXPECT_EQ(qdx_hmi_FindButtonInDirection(0, DIR_RIGHT, &set, &d), 1);
    // The distance is measured between centres: (70, 50) to (220, 50) is 150.
    EXPECT_DOUBLE_EQ(d, 150.0);
    // With no starting button the search still writes the distance, so a caller can compare
    // distances without checking the index first.
    EXPECT_EQ(qdx_hmi_FindButtonInDirection(-1, DIR_RIGHT, &set, &d), -1);
    EXPECT_DOUBLE_EQ(d, FOCUS_NO_DISTANCE);
}

// The straight sectors are narrow: an offset of 12 in 100 (about 6.8 degrees) is still straight,
// 13 in 100 (about 7.4 degrees) is already a diagonal. The same limit is checked next to the
// vertical axis.
TEST(FocusDirection, SectorsOfTheAngle)
{
    // Screen y grows downwards; the centre of `to` is offset by (dx, dy).
    struct Case {
        int dx, dy;
        uint16_t expect;
    } cases[] = {
        {100, 0, DIR_RIGHT},     {100, 12, DIR_RIGHT},   {100, 13, DIR_DOWN_RIGHT}, {0, 100, DIR_DOWN},
        {-100, 0, DIR_LEFT},     {0, -100, DIR_UP},      {-100, -100, DIR_UP_LEFT}, {100, -100, DIR_UP_RIGHT},
        {-100, 100, DIR_DOWN_LEFT}, {100, -12, DIR_RIGHT}, {12, 100, DIR_DOWN},     {13, 100, DIR_DOWN_RIGHT},
    };
    for (const Case& c : cases) {
        ScreenButton p{}, q{};
        // Buttons without width or height have their centre exactly at the given point, so dx and
        // dy are not shifted by halving. Starting at (400, 300) keeps the coordinates positive for
        // offsets of -100.
        p.x1 = 400, p.x2 = 400, p.y1 = 300, p.y2 = 300;
        q.x1 = q.x2 = (int16_t)(400 + c.dx), q.y1 = q.y2 = (int16_t)(300 + c.dy);
        double d;
        EXPECT_EQ(qdx_hmi_ClassifyDirection8(&p, &q, &d), c.expect) << c.dx << "," << c.dy;
    }
}

TEST(FocusDirection, KeyOpsToDirections)
{
    // The two arrays are read in step and must keep the same length. The last two keys, 1 and 6,
    // have no direction and give 240.
    const int ops[] = {2, 3, 4, 5, 15, 16, 17, 18, 1, 6};
    const uint16_t dirs[] = {241, 242, 243, 244, 245, 246, 247, 248, 240, 240};
    for (size_t i = 0; i < sizeof ops / sizeof ops[0]; ++i) EXPECT_EQ(qdx_hmi_KeyToDirection(ops[i]), dirs[i]);
}

TEST_F(FocusGrid, ListKeyFocusScrollsByOneItem)
{
    // Rows are the buttons 1, 5, 9 of the middle column (first row button 1, 3 rows).
    struct Case {
        // The first row has index 1 and there are 3 rows, so focus 1, 2 and 3 are the first,
        // middle and last row. With 10 items the list top can go no further than 10 - 3 = 7, which
        // is why down at top 7 is not consumed.
        int focus, keyOp;
        int32_t top;
        int consumed;
        int32_t topAfter;
    } cases[] = {
        {1, 2, 4, 1, 3},  {1, 2, 0, 0, 0},    // up on the first row; at the top: not consumed
        {3, 3, 4, 1, 5},  {3, 3, 7, 0, 7},    // down on the last row; at the end: not consumed
        {2, 2, 4, 0, 4},  {2, 3, 4, 0, 4},    // a middle row moves the focus itself
    };
    for (const Case& c : cases) {
        int focus = c.focus;
        int32_t top = c.top;
        InputEvent key{QDX_INPUT_KEY, (uint16_t)c.keyOp, 0, 0};
        EXPECT_EQ(qdx_hmi_ListKeyFocus(1, 3, 10, &focus, &top, &key, &set), c.consumed);
        EXPECT_EQ(top, c.topAfter);
        int16_t top16 = (int16_t)c.top;
        // The first call may have moved the focus, so it is set back before the 16-bit variant
        // runs the same case.
        focus = c.focus;
        EXPECT_EQ(qdx_hmi_ListKeyFocus16(1, 3, 10, &focus, &top16, &key, &set), c.consumed);
        EXPECT_EQ(top16, c.topAfter);
        InputEvent pen{QDX_INPUT_PEN_DOWN, (uint16_t)c.keyOp, 0, 0};  // only keys count
        EXPECT_EQ(qdx_hmi_ListKeyFocus(1, 3, 10, &focus, &top, &pen, &set), 0);
    }
    // Left from a lone list row with nothing beside it moves to the nearest button above.
    ButtonSet two = qdx_hmi_MakeButtonSet(2);
    two.buttons[1].x1 = 400, two.buttons[1].x2 = 500, two.buttons[1].y1 = 300, two.buttons[1].y2 = 360;
    two.buttons[0].y1 = 300 - 200, two.buttons[0].y2 = 160;
    int focus = 1;
    int32_t top = 0;
    // This 0 is the index of the button reached, unlike the 0 from qdx_hmi_ListKeyFocus, which
    // means the key was not consumed.
    EXPECT_EQ(qdx_hmi_MoveFocusFromListEdge(1, DIR_LEFT, 1, &two), 0);
    InputEvent up{QDX_INPUT_KEY, KEYOP_UP, 0, 0};
    // One row showing one item leaves nothing to scroll, so up is not consumed even though the
    // focus is on the first row.
    EXPECT_EQ(qdx_hmi_ListKeyFocus(1, 1, 1, &focus, &top, &up, &two), 0);
}

class ScrollBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakes();
        qdx_hmi_ClearButtonStore();
        thumbTop = 150, thumbBottom = 200;
        // The bar covers x 700 to 720 and its track y 100 to 400, with a 30-pixel arrow above and
        // below. The thumb is held by pointer, so the geometry follows changes to thumbTop and
        // thumbBottom and must not outlive them.
        g = ScrollBarGeometry{700, 20, 100, 400, &thumbTop, &thumbBottom, 30};
    }
    int16_t thumbTop = 0, thumbBottom = 0;
    ScrollBarGeometry g{};
};

// Part 0 is the thumb, 1 and 2 the track above and below it, 3 and 4 the upper and lower arrow.
// The borders belong to no part: x 700 and 720, or y 100 and 150, give -1.
TEST_F(ScrollBar, HitTestParts)
{
    struct Case {
        uint16_t x, y;
        int part;
    } cases[] = {
        {710, 170, 0}, {710, 120, 1}, {710, 300, 2}, {710, 80, 3}, {710, 420, 4},
        {700, 170, -1}, {720, 170, -1}, {710, 100, -1}, {710, 150, -1}, {710, 430, -1}, {710, 70, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(qdx_hmi_ScrollBarHitTest(c.x, c.y, &g), c.part) << c.y;
}

TEST_F(ScrollBar, ThumbIsAtLeastSixPixelsAndStaysInTheTrack)
{
    int16_t t = 150, b = 153, len = 0;
    // A 3-pixel thumb grows downwards to 6 pixels when there is room. At 398 that would end at
    // 404, past the track's end at 400, so the second call moves the top up to 394 instead.
    qdx_hmi_ClampScrollThumb(&t, &b, &len, 400);
    EXPECT_EQ(t, 150);
    EXPECT_EQ(b, 156);
    t = 398, b = 400;
    qdx_hmi_ClampScrollThumb(&t, &b, &len, 400);
    EXPECT_EQ(t, 394);
    EXPECT_EQ(b, 400);
    EXPECT_EQ(len, 6);
}

// The page size is 10. The moved position goes to a page start in the direction of the drag: 0 + 3
// becomes 10, 10 - 2 becomes 0. It is then limited to the last page's start, which is 20 for both
// 25 and 30 items.
TEST(ScrollThumbDrag, FirstItemAfterADrag)
{
    struct Case {
        int32_t base, delta;
        int count;
        int32_t expect;
    } cases[] = {
        {0, 0, 25, 0},    {0, 3, 25, 10},   {10, -2, 25, 0},   {0, 12, 25, 20},  {20, -15, 25, 0},
        {0, 25, 25, 20},  {0, 30, 30, 20},  {0, 99, 30, 20},   {10, 10, 25, 20}, {10, -10, 25, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qdx_hmi_ThumbDragFirst(c.base, c.delta, 10, c.count), c.expect) << c.base << " " << c.delta;
}

int g_redraws = 0;
void CountRedraw() { ++g_redraws; }

TEST_F(ScrollBar, HeldArrowRepeatsAfter400msThenEvery300ms)
{
    g_redraws = 0;
    // The fake input delivers the pen-up 1500 ms after the start, on the same arrow. That is
    // before the next repeat at 1600 ms, and the release after a repeat adds no step of its own.
    Fake().input.push_back({1500, {2, 0, 710, 420}});
    int focus = -1;
    int32_t first = 0;
    InputEvent down{1, 0, 710, 420};
    EXPECT_EQ(qdx_hmi_ScrollBarDrag(&focus, 0, &down, &g, 10, 100, &first, CountRedraw), 1);
    EXPECT_EQ(first, 40);  // steps at 400, 700, 1000 and 1300 ms
    EXPECT_EQ(g_redraws, 4);
}

// A release at 100 ms comes before the first repeat, so the tap itself makes the step. The result
// is 1 for the arrows and 0 for the track, whether or not the list moved. From 5 a page up stops
// at 0; from 95 a page down would start at 105, past the 100 items, so the list stays.
TEST_F(ScrollBar, QuickTapMakesOneStep)
{
    struct Case {
        int16_t y;
        int32_t before, after;
        int arrow;
    } cases[] = {{420, 0, 10, 1}, {300, 0, 10, 0}, {80, 20, 10, 1}, {120, 5, 0, 0}, {420, 95, 95, 1}};
    for (const Case& c : cases) {
        // Puts the thumb back at 150 to 200, on which the meaning of y 120 and 300 as track above
        // and below depends.
        SetUp();
        Fake().input.push_back({100, {2, 0, 710, c.y}});
        int focus = -1;
        int32_t first = c.before;
        InputEvent down{1, 0, 710, c.y};
        EXPECT_EQ(qdx_hmi_ScrollBarDrag(&focus, 0, &down, &g, 10, 100, &first, nullptr), c.arrow) << c.y;
        EXPECT_EQ(first, c.after) << c.y;
    }
}

TEST_F(ScrollBar, ThumbDragMovesByWholePagesAndDropsARowFocus)
{
    // The set is not passed to the drag, yet the drag is expected to put button 4 back from
    // focused to normal along with clearing the focus index.
    ButtonSet set = qdx_hmi_MakeButtonSet(12);
    set.buttons[4].enabled = 1, set.buttons[4].state = BUTTON_FOCUSED;
    // 60 pixels of a 300-pixel track over 100 items is 20 items: rounded up to 30.
    Fake().input.push_back({450, {3, 0, 710, 230}});
    Fake().input.push_back({1000, {2, 0, 710, 230}});
    int focus = 4;
    int32_t first = 0;
    InputEvent down{1, 0, 710, 170};
    EXPECT_EQ(qdx_hmi_ScrollBarDrag(&focus, 2, &down, &g, 10, 100, &first, nullptr), 0);
    // The 20 items are exactly two pages, and the drag still goes on to the following page start,
    // so 30 is expected and not 20.
    EXPECT_EQ(first, 30);
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(set.buttons[4].state, BUTTON_NORMAL);

    // A move of less than one item's pixels moves nothing.
    SetUp();
    // Two pixels are 2 * 100 / 300 items, which is 0 in whole items, so no rounding up to a page
    // takes place.
    Fake().input.push_back({450, {3, 0, 710, 172}});
    Fake().input.push_back({1000, {2, 0, 710, 172}});
    first = 40;
    EXPECT_EQ(qdx_hmi_ScrollBarDrag(&focus, 2, &down, &g, 10, 100, &first, nullptr), 0);
    EXPECT_EQ(first, 40);
}

// A press on the track whose pen then slides onto the thumb drags the thumb by the whole
// way from the press: 50 of the track's 300 pixels over 100 items are 16 items, rounded
// up to two pages.
TEST_F(ScrollBar, ThumbDragReachedFromTheTrackCountsFromThePenDown)
{
    // The move arrives at 390 ms, just before the first repeat at 400 ms, so the press on the
    // upper track has not paged the list up. The result is then 40 + 16 = 56, taken up to 60.
    Fake().input.push_back({390, {3, 0, 710, 170}});
    Fake().input.push_back({1000, {2, 0, 710, 170}});
    int focus = -1;
    int32_t first = 40;
    InputEvent down{1, 0, 710, 120};
    EXPECT_EQ(qdx_hmi_ScrollBarDrag(&focus, 0, &down, &g, 10, 100, &first, nullptr), 0);
    EXPECT_EQ(first, 60);
}

TEST(BusyIndicator, CursorOrDrawnPicture)
{
    InstallFakes();
    qdx_hmi_HideBusy();  // no mark: the cursor is left alone
    EXPECT_EQ(Fake().cursorHidden, 0);
    qdx_hmi_ShowBusy();
    qdx_hmi_HideBusy();
    qdx_hmi_HideBusy();
    // Showing leaves a mark that the first hide clears. The second hide finds none, so the cursor
    // is hidden once and not twice.
    EXPECT_EQ(Fake().cursorShown, 1);
    EXPECT_EQ(Fake().cursorHidden, 1);

    // Static because the configuration keeps a pointer to the pixels, which must stay valid after
    // this function returns.
    static const uint16_t busy[13 * 22] = {};
    HmiWidgetConfig c = qdx_hmi_Widgets()->config;
    c.drawnBusyIndicator = 1;
    c.busyPicture = busy;
    qdx_hmi_SetWidgetConfig(&c);
    qdx_hmi_ShowBusy();
    ASSERT_EQ(Fake().calls.size(), 2u);
    EXPECT_EQ(Fake().calls[0].op, "keyed");
    // Whole-number division gives 787 / 2 - 8 = 385 across and 458 / 2 = 229 down.
    EXPECT_EQ(Fake().calls[0].x, (800 - 13) / 2 - 8);
    EXPECT_EQ(Fake().calls[0].y, (480 - 22) / 2);
    EXPECT_EQ(Fake().calls[1].op, "copy");
    // Still 1 from the first half: with the drawn picture switched on, the cursor is not shown.
    EXPECT_EQ(Fake().cursorShown, 1);
}

}  // namespace

namespace {

// The fake services append their calls here in order, so comparing the whole string checks the
// sequence and the absence of extra calls as well. Tests clear it before each check.
std::string g_log;
// Answers the fake services give when asked. They are globals because the services are plain
// functions without captures, so a test that changes them affects those that run later.
bool g_demo = false, g_mapView = true;
int g_displayMode = 0;
void Log(const std::string& s) { g_log += s + ";"; }

// The initialisers have to follow the order in which the structure declares its members, and a
// member not named here is null. The mute toggle logs nothing itself; its result shows up in the
// mute entry.
const HmiKeyServices kKeys = {
    .panMapByDirection = [](uint16_t d, void (*)()) { Log("pan" + std::to_string(d)); },
    .routeDemoRunning = [] { return g_demo; },
    .stopRouteDemo = [] { Log("stopDemo"); },
    .searchCloseDatabases = [](int b) { Log("close" + std::to_string(b)); },
    .mainMenuOpen = [](int c, int a) { Log("menu" + std::to_string(c) + "/" + std::to_string(a)); },
    .zoomStep = [](int in) { Log(in ? "zoomIn" : "zoomOut"); },
    .setSearchContext = [](int v) { Log("ctx" + std::to_string(v)); },
    .keywordSearchOpen = [](int c, int a) { Log("search" + std::to_string(c) + "/" + std::to_string(a)); },
    .isMapViewScreen = [] { return g_mapView; },
    .cycleMapViewMode = [] { Log("viewMode"); },
    .settingsMenuOpen = [](int c, int a) { Log("settings" + std::to_string(c) + "/" + std::to_string(a)); },
    .touchVolumeBar = [](int v) { Log("volume" + std::to_string(v)); },
    .toggleColourScheme = [] { Log("colours"); },
    .closeTextField = [] { Log("closeField"); },
    .returnToMap = [] {
        Log("toMap");
        return 650100;
    },
    .toggleMute = [] { return 1; },
    .soundSetMuteCopy = [](int v) { Log("mute" + std::to_string(v)); },
    .mapDisplayMode = [] { return g_displayMode; },
    .searchCentre = [](int32_t* x, int32_t* y) { *x = 11, *y = 22; },
    .nearbyPoiResultsOpen = [](int cat, int32_t x, int32_t y, int caller) {
        Log("nearby" + std::to_string(cat) + "@" + std::to_string(x) + "," + std::to_string(y) + "/" +
            std::to_string(caller));
    },
    .setCurrentScreenId = [](int id) { Log("current" + std::to_string(id)); },
};

// The result is the screen to continue on, which is the same screen for keys that act in place or
// are ignored. The logs also fix the order: from 770016 the databases are closed before the menu
// or settings open, and a running demonstration is stopped before the search opens. Keys 6 and 20
// are ignored during a demonstration, while 9 and 11 still work.
TEST(CommonKeys, EachKeyOpAndItsResult)
{
    struct Case {
        int screen, arg, key;
        bool demo;
        int result;
        const char* log;
    } cases[] = {
        {650100, 0, 3, false, 650100, "pan242;"},
        {650100, 0, 18, false, 650100, "pan248;"},
        {650100, 4, 6, false, 770000, "menu650100/4;"},
        {770016, 4, 6, false, 770000, "close5;menu650100/4;"},
        {650500, 0, 6, true, 650500, ""},  // ignored while the demonstration runs
        {650100, 0, 7, false, 650100, "zoomIn;"},
        {650100, 0, 8, false, 650100, "zoomOut;"},
        {770016, 0, 9, false, 770016, ""},
        {660001, 3, 9, false, 770016, "ctx0;search660001/3;"},
        {701000, 3, 9, false, 770016, "ctx0;search650100/0;"},
        {650500, 2, 9, true, 770016, "stopDemo;ctx0;search650100/0;"},
        {650100, 0, 10, false, 650100, "viewMode;"},
        {770016, 0, 11, false, 770700, "close5;settings770000/0;"},
        {650500, 5, 11, true, 770700, "settings650500/5;"},
        {650100, 5, 11, false, 770700, "settings770000/0;"},
        {650100, 0, 61, false, 650100, "volume1;"},
        {650100, 0, 13, false, 650100, "volume0;"},
        {650100, 0, 14, false, 650100, "colours;"},
        {770016, 0, 20, false, 650100, "close5;closeField;toMap;"},
        {650500, 0, 20, true, 650500, ""},
        {650100, 0, 40, false, 650100, ""},
    };
    InstallFakes();
    qdx_hmi_SetKeyServices(&kKeys);
    for (const Case& c : cases) {
        g_log.clear();
        g_demo = c.demo;
        EXPECT_EQ(qdx_hmi_CommonKeyHandler(c.screen, c.arg, c.key, nullptr), c.result) << c.screen << " key " << c.key;
        EXPECT_EQ(g_log, c.log) << c.screen << " key " << c.key;
    }
    EXPECT_EQ(Fake().fullRedrawRequests[1], 1);  // the colour scheme key redraws everything
}

// qdx_hmi_PreDispatchKey answers 1 when it has used the key and 0 when the key should go on, as
// for key 7. qdx_hmi_OpenNearbyFromKey answers differently: 0 when the results were opened and -1
// when they were refused.
TEST(CommonKeys, PreDispatchAndNearbyKeys)
{
    InstallFakes();
    qdx_hmi_SetKeyServices(&kKeys);
    g_log.clear();
    InputEvent mute{0, 58, 0, 0};
    EXPECT_EQ(qdx_hmi_PreDispatchKey(&mute), 1);
    EXPECT_EQ(g_log, "mute1;");
    InputEvent other{0, 7, 0, 0};
    EXPECT_EQ(qdx_hmi_PreDispatchKey(&other), 0);

    g_log.clear();
    InputEvent nearby{0, 60, 0, 0};
    Fake().screenId = 650200;
    EXPECT_EQ(qdx_hmi_PreDispatchKey(&nearby), 1);
    EXPECT_EQ(g_log, "closeField;nearby1921@11,22/650200;current776655;");
    // Each refusal changes one thing from the first case: a display mode other than 0, no map
    // view, or screen 661300, which is refused even though the map view answer is yes.
    struct Case {
        int screen, mode;
        bool mapView;
        int result;
    } cases[] = {{650100, 0, true, 0}, {650100, 2, true, -1}, {650100, 0, false, -1}, {661300, 0, true, -1}};
    for (const Case& c : cases) {
        Fake().screenId = c.screen;
        g_displayMode = c.mode;
        g_mapView = c.mapView;
        EXPECT_EQ(qdx_hmi_OpenNearbyFromKey(1920, &nearby), c.result) << c.screen;
    }
    // Back to the starting values, since later tests share these globals.
    g_mapView = true;
    g_displayMode = 0;
}

// The application's own service answers the display mode: while a route demonstration
// drives the map (its simulation mode 2) the nearby keys do not apply.
TEST(CommonKeys, NearbyKeysWaitForTheRouteDemonstration)
{
    InstallFakes();
    // A copy of the application's services with four replaced by fakes. The display mode service
    // stays the real one, because its answer is what this test is about.
    HmiKeyServices keys = *qdx_hmi_CoreKeyServices();
    keys.isMapViewScreen = kKeys.isMapViewScreen;
    keys.searchCentre = kKeys.searchCentre;
    keys.nearbyPoiResultsOpen = kKeys.nearbyPoiResultsOpen;
    keys.setCurrentScreenId = kKeys.setCurrentScreenId;
    qdx_hmi_SetKeyServices(&keys);
    NaviContext* ctx = qdx_hmi_Context();
    // The context is shared, so its pointer is kept and put back at the end; otherwise it would
    // point at a local that is gone. The checks in between do not end the test on failure, so the
    // restore is still reached.
    MapDisplayOptions* kept = ctx->displayOptions;
    MapDisplayOptions display{};
    ctx->displayOptions = &display;
    Fake().screenId = 650100;
    InputEvent nearby{0, 59, 0, 0};
    display.demoState = 2;
    g_log.clear();
    EXPECT_EQ(qdx_hmi_PreDispatchKey(&nearby), 0);
    EXPECT_EQ(g_log, "");
    display.demoState = 0;
    EXPECT_EQ(qdx_hmi_PreDispatchKey(&nearby), 1);
    EXPECT_EQ(g_log, "nearby1920@11,22/650100;current776655;");
    ctx->displayOptions = kept;
    qdx_hmi_SetKeyServices(&kKeys);
}

}  // namespace
