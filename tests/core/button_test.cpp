// Button store: states and their invariants, hit testing and drawing.
#include <gtest/gtest.h>

#include "core/widgets/hmi_button.h"
#include "tests/core/button_fake_port.h"

namespace {

// Fixture with six enabled buttons in a row. The set refers to buttons in the shared store rather
// than holding its own, so store-wide calls and other sets reach the same buttons.
class ButtonStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first so that the store calls below run with the fake port and config in place.
        // Table-driven tests call SetUp again for each row to drop the calls and states of the row
        // before.
        InstallFakes();
        qdx_hmi_ClearButtonStore();
        set = qdx_hmi_MakeButtonSet(6);
        for (int i = 0; i < 6; ++i) {
            ScreenButton* b = &set.buttons[i];
            // Buttons are 80 apart edge to edge with gaps of 20: button 2 spans x 210 to 290 and
            // has pictures 21, 22, 23 and 24.
            b->x1 = (int16_t)(10 + 100 * i), b->y1 = 10, b->x2 = (int16_t)(b->x1 + 80), b->y2 = 50;
            qdx_hmi_InitButton(b, 10 * i + 1, 10 * i + 2, 10 * i + 3, 10 * i + 4);
        }
    }
    int State(int i) const { return set.buttons[i].state; }
    ButtonSet set{};
};

TEST_F(ButtonStore, EmptyPictureStartsDisabledAndIsNeverHitPressedOrFocused)
{
    ScreenButton* b = &set.buttons[3];
    qdx_hmi_InitButton(b, 1905, 0, 0, 77);
    EXPECT_EQ(b->enabled, 1);
    EXPECT_EQ(b->state, BUTTON_DISABLED);
    // The point lies inside button 3, which spans x 310 to 390, so the miss comes from its state
    // and not its position.
    EXPECT_EQ(qdx_hmi_HitTestButtonsAt(&set, 350, 30), -1);
    qdx_hmi_MarkButtonPressedQuiet(3, &set);
    qdx_hmi_MarkButtonFocused(3, &set);
    qdx_hmi_ApplyFocusState(&set, 3);
    qdx_hmi_SetButtonState(&set, 3, BUTTON_NORMAL);
    EXPECT_EQ(b->state, BUTTON_DISABLED);
    EXPECT_EQ(qdx_hmi_ButtonPicture(b), 77u);  // its disabled picture
    b->picDisabled = 0;
    EXPECT_EQ(qdx_hmi_ButtonPicture(b), 1905u);  // else the normal one
}

TEST_F(ButtonStore, InitStoresPicturesInRecordOrder)
{
    const ScreenButton& b = set.buttons[2];
    EXPECT_EQ(b.picNormal, 21u);
    EXPECT_EQ(b.picFocused, 22u);
    EXPECT_EQ(b.picPressed, 23u);
    EXPECT_EQ(b.picDisabled, 24u);
    // b refers to the button inside the store, so clearing the store shows through it without
    // fetching the set again.
    qdx_hmi_ClearButtonStore();
    EXPECT_EQ(b.picNormal, 0u);
    EXPECT_EQ(b.enabled, 0);
}

TEST_F(ButtonStore, SetButtonStateRules)
{
    struct Case {
        uint8_t enabled, before, next, expect;
    } cases[] = {
        {1, BUTTON_NORMAL, BUTTON_FOCUSED, BUTTON_FOCUSED},
        {0, BUTTON_NORMAL, BUTTON_FOCUSED, BUTTON_NORMAL},      // not enabled: untouched
        {1, BUTTON_DISABLED, BUTTON_NORMAL, BUTTON_DISABLED},   // disabled stays disabled
        {1, BUTTON_DISABLED, BUTTON_PRESSED, BUTTON_DISABLED},
        {0, BUTTON_NORMAL, BUTTON_DISABLED, BUTTON_DISABLED},   // 3 disables even when not enabled
        {1, BUTTON_PRESSED, BUTTON_DISABLED, BUTTON_DISABLED},
    };
    for (const Case& c : cases) {
        SetUp();
        // Button 1 holds the focus beforehand, to show whether a change on button 4 takes it away.
        set.buttons[1].state = BUTTON_FOCUSED;
        set.buttons[4].enabled = c.enabled;
        set.buttons[4].state = c.before;
        qdx_hmi_SetButtonState(&set, 4, c.next);
        EXPECT_EQ(State(4), c.expect) << int(c.enabled) << " " << int(c.before) << "->" << int(c.next);
        // Whenever the call went through, no other button keeps the focus.
        if (State(4) == c.next && c.before != c.next) {
            // Reached for the first row and the last two. In the others the state did not become
            // the requested one, so the call was refused and says nothing about button 1.
            EXPECT_EQ(State(1), BUTTON_NORMAL);
        }
    }
    // Index 6 is one past the last of six buttons. These two calls have no expectation; they only
    // have to return.
    qdx_hmi_SetButtonState(&set, 6, BUTTON_FOCUSED);  // outside the set: nothing
    qdx_hmi_SetButtonState(nullptr, 0, BUTTON_FOCUSED);
}

TEST_F(ButtonStore, PressWhileFocusedAndFocusStateTogetherShowBothMarks)
{
    qdx_hmi_MarkButtonFocused(2, &set);
    qdx_hmi_MarkButtonPressedQuiet(4, &set);
    EXPECT_EQ(State(2), BUTTON_NORMAL);
    EXPECT_EQ(State(4), BUTTON_PRESSED);
    EXPECT_EQ(Fake().redraws, 0);
    // Unlike a press, which took the focus from button 2 above, this adds the focus and leaves the
    // pressed mark on button 4.
    qdx_hmi_ApplyFocusState(&set, 2);
    EXPECT_EQ(State(4), BUTTON_PRESSED);
    EXPECT_EQ(State(2), BUTTON_FOCUSED);
    qdx_hmi_MarkButtonPressedRedraw(1, &set);
    EXPECT_EQ(Fake().redraws, 1);
    // The result is the number of buttons in the set, not the number of marks removed: only some
    // of the six had one.
    EXPECT_EQ(qdx_hmi_ClearButtonMarks(&set), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(State(i), BUTTON_NORMAL);
}

TEST_F(ButtonStore, PressNeedsANormalPictureFocusDoesNot)
{
    set.buttons[5].picNormal = 0;  // an invisible hot spot
    qdx_hmi_MarkButtonPressedQuiet(5, &set);
    EXPECT_EQ(State(5), BUTTON_NORMAL);
    qdx_hmi_MarkButtonFocused(5, &set);
    EXPECT_EQ(State(5), BUTTON_FOCUSED);
    set.buttons[0].enabled = 2;  // only exactly 1 takes a mark
    qdx_hmi_MarkButtonFocused(0, &set);
    EXPECT_EQ(State(0), BUTTON_NORMAL);
}

TEST_F(ButtonStore, HitTestIsStrictAndSkipsHiddenAndDisabledButtons)
{
    // Button 1 spans x 110..190, y 10..50; button 5 becomes an overlapping hot spot.
    set.buttons[5].x1 = 150, set.buttons[5].x2 = 300, set.buttons[5].picNormal = 0;
    struct Case {
        uint16_t x, y;
        int expect;
    } cases[] = {
        {150, 30, 1},  // overlap: the lower index wins
        {110, 30, -1}, {190, 30, 5}, {150, 10, -1}, {150, 50, -1},  // on an edge: not inside
        {111, 11, 1},  {250, 30, 2}, {295, 30, 5},                   // hot spot without pictures
        {5, 5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(qdx_hmi_HitTestButtonsAt(&set, c.x, c.y), c.expect) << c.x << "," << c.y;
    set.buttons[1].enabled = 0;
    EXPECT_EQ(qdx_hmi_HitTestButtonsAt(&set, 160, 30), 5);
    // Button 1 is no longer enabled and button 5 now disabled, so neither way of switching a
    // button off lets the point hit.
    qdx_hmi_SetButtonState(&set, 5, BUTTON_DISABLED);
    EXPECT_EQ(qdx_hmi_HitTestButtonsAt(&set, 160, 30), -1);
    ButtonSet empty = qdx_hmi_MakeButtonSet(0);
    EXPECT_EQ(qdx_hmi_HitTestButtonsAt(&empty, 50, 30), -1);
    // The event carries the point 50, 30, which is inside button 0.
    InputEvent ev{1, 0, 50, 30};
    EXPECT_EQ(qdx_hmi_HitTestButtons(&set, &ev), 0);
}

TEST_F(ButtonStore, DrawPicksTheOperationByBitmapKindOpacityAndShadow)
{
    static const uint16_t pixels[4] = {1, 2, 3, 4};
    struct Case {
        // Opacity 0 selects the plain call even with an effect set, as in the third row. The
        // effect matters only for resource images with an opacity: the raw bitmap with effect 3
        // still gives keyedAlpha.
        uint8_t raw, opacity, effect, inMemory;
        const char* op;
        int fromFile;
    } cases[] = {
        {1, 0, 0, 0, "keyed", 0},      {1, 50, 3, 0, "keyedAlpha", 0}, {0, 0, 3, 0, "res", 1},
        {0, 0, 0, 1, "res", 0},        {0, 40, 0, 0, "resAlpha", 1},   {0, 40, 2, 1, "resShadow", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        // Covers button 0 of the same store, so position and pictures come from SetUp and exactly
        // one call is expected.
        ButtonSet one = qdx_hmi_MakeButtonSet(1);
        ScreenButton* b = &one.buttons[0];
        b->rawBitmap = c.raw, b->opacity = c.opacity, b->effect2 = c.effect, b->inMemory = c.inMemory;
        // For a raw bitmap the picture field holds the address of the pixels instead of a picture
        // number.
        if (c.raw) b->picNormal = reinterpret_cast<PictureRef>(pixels);
        qdx_hmi_DrawButtons(&one);
        // An assertion that stops the test, since the next line reads the first call.
        ASSERT_EQ(Fake().calls.size(), 1u) << c.op;
        const FakeCall& k = Fake().calls[0];
        EXPECT_EQ(k.op, c.op);
        EXPECT_EQ(k.x, 10);
        // Both edges count: 90 - 10 + 1 is 81 wide, and 50 - 10 + 1 is 41 high.
        EXPECT_EQ(k.w, 81);  // inclusive rectangle
        EXPECT_EQ(k.h, 41);
        EXPECT_EQ(k.surface, 2);
        // A prefix test, true for res, resAlpha and resShadow. The keyed fakes do not record
        // fromFile.
        if (k.op.rfind("res", 0) == 0) {
            EXPECT_EQ(k.fromFile, c.fromFile);
        }
        if (c.opacity) {
            EXPECT_EQ(k.opacity, c.opacity);
        }
    }
}

TEST_F(ButtonStore, DrawShowsEachStatePictureAndSkipsButtonsWithout)
{
    qdx_hmi_SetButtonState(&set, 3, BUTTON_DISABLED);
    qdx_hmi_MarkButtonPressedQuiet(1, &set);
    // Applied after the press and without clearing it, so one pass shows all four states: button 0
    // normal (1), 1 pressed (13), 2 focused (22) and 3 disabled (34).
    qdx_hmi_ApplyFocusState(&set, 2);
    set.buttons[4].picNormal = 0;  // pictureless: skipped
    set.buttons[5].enabled = 0;    // not enabled: skipped
    qdx_hmi_DrawButtons(&set);
    std::vector<PictureRef> pics;
    for (const FakeCall& k : Fake().Ops("res")) pics.push_back(k.pic);
    EXPECT_EQ(pics, (std::vector<PictureRef>{1, 13, 22, 34}));
    EXPECT_EQ(Fake().fullRedrawRequests[0], 1);
}

TEST_F(ButtonStore, IncrementalRedrawAndPanning)
{
    Fake().useBookkeeping = true;
    set.buttons[3].alwaysRedraw = 1;
    qdx_hmi_DrawButtons(&set);
    // The remembered pictures start at 0, so each of the six counts as new on the first pass.
    EXPECT_EQ(Fake().Ops("res").size(), 6u);
    Fake().calls.clear();
    qdx_hmi_DrawButtons(&set);  // nothing changed: only the always-redrawn one
    ASSERT_EQ(Fake().Ops("res").size(), 1u);
    EXPECT_EQ(Fake().calls[0].pic, 31u);

    // While the map pans, nothing is drawn and the pending full redraw stays pending.
    Fake().calls.clear();
    Fake().panning = true;
    Fake().fullRedrawPending = 1;
    // Earlier passes already lowered the flag, so the count is compared with this value rather
    // than with 0.
    int clears = Fake().fullRedrawRequests[0];
    qdx_hmi_DrawButtons(&set);
    EXPECT_TRUE(Fake().calls.empty());
    EXPECT_EQ(Fake().fullRedrawPending, 1);
    EXPECT_EQ(Fake().fullRedrawRequests[0], clears);
    HmiWidgetConfig c = qdx_hmi_Widgets()->config;
    c.drawButtonsWhilePanning = 1;
    qdx_hmi_SetWidgetConfig(&c);
    qdx_hmi_DrawButtons(&set);
    // No picture has changed since the first pass; all six are drawn because the full redraw was
    // still pending, and this pass then lowers it.
    EXPECT_EQ(Fake().Ops("res").size(), 6u);
    EXPECT_EQ(Fake().fullRedrawPending, 0);
}

TEST_F(ButtonStore, RadioAndCheckMarksAreDisabledIndicators)
{
    qdx_hmi_SetRadioMark(0, 1, 1);
    qdx_hmi_SetCheckMark(1, 0, 1);
    EXPECT_EQ(set.buttons[0].picPressed, 1284u);
    // 1736 is checkOff[1], so the middle argument is the mark, here off, and the last one picks
    // the picture pair.
    EXPECT_EQ(set.buttons[1].picFocused, 1736u);
    EXPECT_EQ(State(0), BUTTON_DISABLED);
    EXPECT_EQ(qdx_hmi_HitTestButtonsAt(&set, 50, 30), -1);
    // MAX_SCREEN_BUTTONS is the first index past the end of the store.
    qdx_hmi_SetCheckMark(MAX_SCREEN_BUTTONS, 1, 0);  // outside the store: nothing
}

TEST_F(ButtonStore, GoToMainMapOpensItFromItself)
{
    EXPECT_EQ(qdx_hmi_GoToMainMap(), 650100);
    EXPECT_EQ(Fake().mainMapCaller, 650100);
    // The fake starts this field at -1, so 0 shows that the argument was really passed.
    EXPECT_EQ(Fake().mainMapArg, 0);
}

}  // namespace
