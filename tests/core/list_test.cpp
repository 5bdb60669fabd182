// List widget: layout, paging, the scroll bar and row texts.
#include <gtest/gtest.h>

#include <string>

#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_list.h"
#include "tests/core/button_fake_port.h"

namespace {

int g_lastItem = -1;
int g_itemResult = 0;
int OnItem(int item)
{
    g_lastItem = item;
    return g_itemResult;
}

const uint16_t* RowText(int item, uint16_t* buffer, int capacity)
{
    std::string s = "row " + std::to_string(item);
    int i = 0;
    for (; i < (int)s.size() && i < capacity - 1; ++i) buffer[i] = (uint16_t)s[i];
    buffer[i] = 0;
    return nullptr;
}

// Fills the whole buffer without a terminator, as a careless provider would.
const uint16_t* FillToTheBrim(int, uint16_t* buffer, int capacity)
{
    for (int i = 0; i < capacity; ++i) buffer[i] = 'x';
    return nullptr;
}

int MarkEven(int item) { return item % 2 == 0; }

// A list at (100, 60), 400 x 400, page buttons at the right, 10 rows of 300 x 40 (the fake
// style): the 0 remainder puts the rows straight under each other.
class List : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakes();
        qdx_hmi_ClearButtonStore();
        list = ListView{};
        qdx_hmi_ListInitDefault(&list, 100, 60, 400, 400, 0, 10);
        qdx_hmi_ListSetCallbacks(&list, RowText, OnItem, nullptr);
        next = qdx_hmi_ListLayout(&list, 3);
        set = qdx_hmi_MakeButtonSet((int16_t)next);
        g_lastItem = -1;
        g_itemResult = 0;
    }
    const ScreenButton& B(int offset) const { return set.buttons[list.firstButton + offset]; }
    int Row(int r) const { return B(2 + r).state; }
    ListView list{};
    ButtonSet set{};
    int next = 0;
};

TEST_F(List, LayoutPlacesPageButtonsAndSpreadsRows)
{
    EXPECT_EQ(next, 3 + 10 + 2);
    EXPECT_EQ(list.textFlags, 3);
    EXPECT_EQ(B(0).x1, 100 + 400 - 40);
    EXPECT_EQ(B(0).y1, 60);
    EXPECT_EQ(B(0).x2, 499);
    EXPECT_EQ(B(2).x1, 100);
    EXPECT_EQ(B(2 + 9).y1, 60 + 9 * 40);
    EXPECT_EQ(B(1).y2, B(2 + 9).y2);  // the next-page button ends with the last row
    EXPECT_EQ(B(2).picNormal, 200u);
    EXPECT_EQ(B(2).picPressed, 202u);  // rows press and focus with the same picture
    EXPECT_EQ(B(0).alwaysRedraw, 1);

    // 7 rows in 400 pixels: 120 pixels left over, 20 between rows.
    qdx_hmi_ListInitDefault(&list, 0, 0, 400, 400, 1, 7);
    qdx_hmi_ListLayout(&list, 0);
    EXPECT_EQ(set.buttons[2 + 1].y1, 60);
    EXPECT_EQ(set.buttons[2 + 6].y1, 6 * 60);
    EXPECT_EQ(set.buttons[0].x1, 0);    // page buttons at the left
    EXPECT_EQ(set.buttons[2].x1, 100);  // rows at the right
    // Showing 3 rows spread over 200 pixels.
    EXPECT_TRUE(qdx_hmi_ListSetRows(&list, 3, 200));
    EXPECT_EQ(set.buttons[2 + 2].y1, 2 * 40 + 2 * (200 - 120) / 2);
    EXPECT_EQ(set.buttons[2 + 3].enabled, 0);
    EXPECT_FALSE(qdx_hmi_ListSetRows(&list, 7, 0));
}

TEST_F(List, PagesThroughTwentyFiveItems)
{
    qdx_hmi_ListSetCount(&list, 25);
    EXPECT_EQ(B(0).state, BUTTON_DISABLED);
    const int firsts[] = {10, 20};
    for (int f : firsts) {
        EXPECT_EQ(qdx_hmi_ListAction(&list, list.firstButton + 1), 1);
        EXPECT_EQ(list.firstItem, f);
        EXPECT_EQ(B(0).state, BUTTON_NORMAL);
    }
    EXPECT_EQ(B(1).state, BUTTON_DISABLED);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(Row(r), r < 5 ? BUTTON_NORMAL : BUTTON_DISABLED) << r;
    EXPECT_EQ(qdx_hmi_ListAction(&list, list.firstButton + 1), 0);  // no page beyond
    EXPECT_EQ(list.firstItem, 20);
    EXPECT_EQ(qdx_hmi_ListAction(&list, list.firstButton), 1);
    EXPECT_EQ(list.firstItem, 10);
    EXPECT_EQ(B(1).state, BUTTON_NORMAL);
    qdx_hmi_ListAction(&list, list.firstButton);
    EXPECT_EQ(list.firstItem, 0);
    EXPECT_EQ(B(0).state, BUTTON_DISABLED);
}

TEST_F(List, PagingSwitchKeepsThePage)
{
    HmiWidgetConfig c = qdx_hmi_Widgets()->config;
    c.listPagingSwitch = 1;
    qdx_hmi_SetWidgetConfig(&c);
    qdx_hmi_ListSetCount(&list, 25);
    EXPECT_EQ(qdx_hmi_ListAction(&list, list.firstButton + 1), 1);
    EXPECT_EQ(list.firstItem, 0);
}

TEST_F(List, CountScrollAndFirstItem)
{
    qdx_hmi_ListSetCount(&list, 0);
    EXPECT_EQ(B(0).state, BUTTON_DISABLED);
    EXPECT_EQ(B(1).state, BUTTON_DISABLED);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(Row(r), BUTTON_DISABLED);

    qdx_hmi_ListSetCount(&list, 25);
    struct Case {
        int item, result, first;
    } cases[] = {{17, 1, 10}, {0, 0, 10}, {25, 0, 10}, {-3, 0, 10}, {24, 1, 20}, {9, 1, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(qdx_hmi_ListScrollTo(&list, k.item), k.result) << k.item;
        EXPECT_EQ(list.firstItem, k.first) << k.item;
    }
    qdx_hmi_ListSetFirst(&list, 40);
    EXPECT_EQ(list.firstItem, 24);
    qdx_hmi_ListSetCount(&list, 0);
    qdx_hmi_ListSetFirst(&list, 3);
    EXPECT_EQ(list.firstItem, -1);
}

TEST_F(List, RowActionsAndTheButtonAfterTheList)
{
    qdx_hmi_ListSetCount(&list, 25);
    qdx_hmi_ListAction(&list, list.firstButton + 1);
    g_itemResult = 1000;  // the current screen: stays, rows refreshed
    set.buttons[list.firstButton + 4].state = BUTTON_PRESSED;
    EXPECT_EQ(qdx_hmi_ListAction(&list, list.firstButton + 4), 1);
    EXPECT_EQ(g_lastItem, 12);
    EXPECT_EQ(list.lastResult, 1000);
    EXPECT_EQ(Row(2), BUTTON_NORMAL);

    g_itemResult = 770000;  // another screen: rows left as they are
    set.buttons[list.firstButton + 4].state = BUTTON_PRESSED;
    qdx_hmi_ListAction(&list, list.firstButton + 4);
    EXPECT_EQ(Row(2), BUTTON_PRESSED);

    // The first button after the last shown row belongs to the screen, not to the list.
    g_lastItem = -1;
    EXPECT_EQ(qdx_hmi_ListAction(&list, list.firstButton + 2 + 10), 0);
    EXPECT_EQ(qdx_hmi_ListAction(&list, list.firstButton - 1), 0);
    EXPECT_EQ(g_lastItem, -1);
    EXPECT_EQ(list.lastResult, 0);
}

// A row that opens another screen: that screen is current and has laid its own buttons into
// the shared store when the pick returns; a short list's empty rows must not disable them.
int OpenOtherScreen(int)
{
    Fake().screenId = 660300;
    qdx_hmi_ClearButtonStore();
    return 660300;
}

TEST_F(List, ARowThatOpensAnotherScreenLeavesItsButtonsAlone)
{
    qdx_hmi_ListSetCallbacks(&list, RowText, OpenOtherScreen, nullptr);
    qdx_hmi_ListSetCount(&list, 1);
    ASSERT_EQ(Row(1), BUTTON_DISABLED);
    EXPECT_EQ(qdx_hmi_ListAction(&list, list.firstButton + 2), 1);
    EXPECT_EQ(list.lastResult, 660300);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(Row(r), BUTTON_NORMAL) << "row slot " << r;
}

TEST_F(List, AListThatDoesNotFitTheStoreIsRefusedWhole)
{
    // 10 rows and 2 page buttons from slot 195 would end past the 200 slots.
    EXPECT_EQ(qdx_hmi_ListLayout(&list, 195), 195);
    qdx_hmi_ListSetCount(&list, 25);
    EXPECT_EQ(qdx_hmi_ListAction(&list, 199), 0);
    EXPECT_EQ(qdx_hmi_ListScrollHit(&list, 480, 200), -1);
    qdx_hmi_ListDraw(&list);
    qdx_hmi_ListDrawRows(&list);
    EXPECT_EQ(g_lastItem, -1);
}

TEST_F(List, EdgeKeysScrollOneItem)
{
    qdx_hmi_ListSetCount(&list, 25);
    int focus = list.firstButton + 2 + 9;
    EXPECT_EQ(qdx_hmi_ListOnKey(&list, &focus, KEYOP_DOWN), 1);
    EXPECT_EQ(list.firstItem, 1);
    focus = list.firstButton + 2;
    EXPECT_EQ(qdx_hmi_ListOnKey(&list, &focus, KEYOP_UP), 1);
    EXPECT_EQ(list.firstItem, 0);
    EXPECT_EQ(qdx_hmi_ListOnKey(&list, &focus, KEYOP_UP), 0);
    list.firstItem = 15;
    focus = list.firstButton + 2 + 9;
    EXPECT_EQ(qdx_hmi_ListOnKey(&list, &focus, KEYOP_DOWN), 0);
}

TEST_F(List, ScrollBarPartsAndThumb)
{
    qdx_hmi_ListSetCount(&list, 100);
    list.firstItem = 50;
    int16_t top, bottom;
    ASSERT_TRUE(qdx_hmi_ListThumb(&list, &top, &bottom));
    // Range from the previous button's bottom (100) to the next button's top (420): 320.
    EXPECT_EQ(top, 100 + 320 * 50 / 100);
    EXPECT_EQ(bottom, top + 32);
    qdx_hmi_ListUpdateButtons(&list);
    struct Case {
        int x, y, part;
    } cases[] = {
        {480, 200, 1}, {480, 300, 2}, {480, 80, 3}, {480, 440, 4}, {480, 270, 5},
        {470, 200, -1}, {490, 200, -1}, {480, 60, -1}, {480, 460, -1},
    };
    for (const Case& k : cases) EXPECT_EQ(qdx_hmi_ListScrollHit(&list, k.x, k.y), k.part) << k.y;
    list.firstItem = 0;
    qdx_hmi_ListUpdateButtons(&list);
    EXPECT_EQ(qdx_hmi_ListScrollHit(&list, 480, 80), 0);  // a disabled page button is no part
    qdx_hmi_ListSetCount(&list, 5);
    EXPECT_EQ(qdx_hmi_ListScrollHit(&list, 480, 200), -2);

    Fake().calls.clear();
    qdx_hmi_ListSetCount(&list, 100);
    qdx_hmi_ListDraw(&list);
    auto rects = Fake().Ops("rect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, 475);                // a 10-pixel track centred under 40-pixel buttons
    EXPECT_EQ(rects[0].background, 0x808080);  // track fill
    EXPECT_EQ(rects[0].colour, 0x404040);      // outlined with half the colour
    EXPECT_EQ(rects[1].y, 100);
}

TEST_F(List, PenOnPageButtonsAndThumb)
{
    qdx_hmi_ListSetCount(&list, 100);
    int focus = -1;
    // A tap on the next-page button: one page, and the button takes the focus.
    Fake().input.push_back({50, {2, 0, 480, 440}});
    InputEvent down{1, 0, 480, 440};
    EXPECT_EQ(qdx_hmi_ListOnPen(&focus, &down, &set, &list, nullptr), 1);
    EXPECT_EQ(list.firstItem, 10);
    EXPECT_EQ(focus, list.firstButton + 1);
    EXPECT_EQ(B(1).state, BUTTON_FOCUSED);

    // Held for 1.2 s: repeats at 400, 700 and 1000 ms.
    Fake().now = 0;
    Fake().input.push_back({1200, {2, 0, 480, 440}});
    qdx_hmi_ListOnPen(&focus, &down, &set, &list, nullptr);
    EXPECT_EQ(list.firstItem, 40);

    // The thumb dragged to the bottom of the track lands on the start of the last page.
    Fake().now = 0;
    int16_t top, bottom;
    qdx_hmi_ListThumb(&list, &top, &bottom);
    InputEvent onThumb{1, 0, 480, (int16_t)(top + 2)};
    Fake().input.push_back({450, {3, 0, 480, 419}});
    Fake().input.push_back({1000, {2, 0, 480, 419}});
    qdx_hmi_ListOnPen(&focus, &onThumb, &set, &list, nullptr);
    EXPECT_EQ(list.firstItem, 90);
}

int g_pressedRedraws = 0;
ButtonSet* g_watch = nullptr;
void CountPressedNext()
{
    if (g_watch && g_watch->buttons[3 + 1].state == BUTTON_PRESSED) ++g_pressedRedraws;
}

TEST_F(List, HeldPageButtonShowsPressedUntilItHasToBeDisabled)
{
    qdx_hmi_ListSetCount(&list, 25);
    g_pressedRedraws = 0;
    g_watch = &set;
    int focus = -1;
    Fake().input.push_back({1200, {2, 0, 480, 440}});
    InputEvent down{1, 0, 480, 440};
    qdx_hmi_ListOnPen(&focus, &down, &set, &list, CountPressedNext);
    EXPECT_EQ(list.firstItem, 20);
    EXPECT_GE(g_pressedRedraws, 2);  // pressed while paging, and once more before it is disabled
    EXPECT_EQ(B(1).state, BUTTON_DISABLED);
    EXPECT_EQ(focus, -1);  // a disabled button does not take the focus
    g_watch = nullptr;
}

TEST_F(List, RowTextsAndMarks)
{
    qdx_hmi_ListSetCount(&list, 12);
    qdx_hmi_ListScrollTo(&list, 10);
    qdx_hmi_ListDrawRows(&list);
    auto texts = Fake().Ops("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"row 10");
    EXPECT_EQ(texts[1].text, u"row 11");
    EXPECT_EQ(texts[0].colour, 0xFFFFFF);

    qdx_hmi_ListSetCallbacks(&list, FillToTheBrim, OnItem, MarkEven);
    Fake().calls.clear();
    qdx_hmi_ListDrawRows(&list);
    for (const FakeCall& k : Fake().Ops("text")) EXPECT_LT(k.text.size(), (size_t)LIST_ROW_TEXT_UNITS);
    qdx_hmi_ListDraw(&list);
    EXPECT_EQ(B(2).picNormal, 203u);  // item 10 is marked
    EXPECT_EQ(B(3).picNormal, 200u);
    // The list shrinks to one item: the row that showed the marked item 10 shows none now
    // and takes the plain pictures back.
    qdx_hmi_ListSetCount(&list, 11);
    qdx_hmi_ListDraw(&list);
    EXPECT_EQ(B(2).picNormal, 203u);  // item 0 is marked
    EXPECT_EQ(B(4).picNormal, 203u);  // item 2
    qdx_hmi_ListSetCount(&list, 1);
    qdx_hmi_ListDraw(&list);
    EXPECT_EQ(B(2).picNormal, 203u);
    EXPECT_EQ(B(4).picNormal, 200u);
    EXPECT_EQ(B(4).picDisabled, 200u);
}

TEST_F(List, FixFocusRow)
{
    qdx_hmi_ListSetCount(&list, 3);
    EXPECT_EQ(qdx_hmi_ListFixFocusRow(&list, list.firstButton + 2 + 5), list.firstButton + 2);
    EXPECT_EQ(qdx_hmi_ListFixFocusRow(&list, list.firstButton + 2 + 1), list.firstButton + 3);
    EXPECT_EQ(qdx_hmi_ListFixFocusRow(&list, 1), 1);
    qdx_hmi_ListSetCount(&list, 0);
    EXPECT_EQ(qdx_hmi_ListFixFocusRow(&list, list.firstButton + 2), list.firstButton - 1);
}

// 57 rows, 10 to a page: keys, page buttons and the scroll bar, step by step.
TEST_F(List, FiftySevenRowsByKeysAndDrag)
{
    qdx_hmi_ListSetCount(&list, 57);
    int focus = list.firstButton + 2;
    int lastRow = list.firstButton + 2 + 9;
    auto key = [&](int op) {
        if (!qdx_hmi_ListOnKey(&list, &focus, op)) focus = qdx_hmi_MoveFocus(focus, qdx_hmi_KeyToDirection(op), &set);
    };
    for (int i = 0; i < 9; ++i) key(KEYOP_DOWN);
    EXPECT_EQ(focus, lastRow);
    EXPECT_EQ(list.firstItem, 0);
    key(KEYOP_DOWN);
    EXPECT_EQ(list.firstItem, 1);
    for (int i = 0; i < 46; ++i) key(KEYOP_DOWN);
    EXPECT_EQ(list.firstItem, 47);  // the last item (56) sits in the last row
    key(KEYOP_DOWN);
    EXPECT_EQ(list.firstItem, 47);
    EXPECT_EQ(focus, -1);  // nothing lies below the last row: the screen keeps its focus
    qdx_hmi_ListSetFirst(&list, 0);
    for (int page = 1; page <= 5; ++page) {
        qdx_hmi_ListAction(&list, list.firstButton + 1);
        EXPECT_EQ(list.firstItem, 10 * page);
    }
    for (int r = 0; r < 10; ++r) EXPECT_EQ(Row(r), r < 7 ? BUTTON_NORMAL : BUTTON_DISABLED);
    // Dragging the thumb back to the top returns to the first page.
    Fake().now = 0;
    int16_t top, bottom;
    qdx_hmi_ListThumb(&list, &top, &bottom);
    InputEvent onThumb{1, 0, 480, (int16_t)(top + 2)};
    Fake().input.push_back({450, {3, 0, 480, 101}});
    Fake().input.push_back({1000, {2, 0, 480, 101}});
    qdx_hmi_ListOnPen(&focus, &onThumb, &set, &list, nullptr);
    EXPECT_EQ(list.firstItem, 0);
}

}  // namespace
