// The input panel placed from the layout store: after a layout set has run, the panel's
// buttons stand where the store's input panel, soft keyboard and stroke keyboard records
// put them, with the pictures of the skin table, and the mode changes move and resize the
// keys the records name.
#include "base/navi_context.h"
#include "input/ime.h"
#include "layouts/lay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Fills the layout sources with pictures of known sizes and compares the button rectangles and
// picture references that result with values worked out from that table. The order matters: the
// sources are filled, a layout set runs, the input panel is placed in buttons_, and mode changes
// then rework that same array. The sources and the current context outlive a test, so the mirror
// flag and the context are cleared around it. GoogleTest builds a new fixture per test, so
// buttons_ starts zeroed and an x2 of 0 marks a button that was not placed.
class PanelLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size is asked for at run time, and calloc makes the state start zeroed. The fixture
        // owns this block and frees it in TearDown.
        ctx_.input = static_cast<InputState*>(std::calloc(1, qdx_ime_InputStateSize()));
        qdx_md_SetNaviContext(&ctx_);
        ImeConfig c{};
        c.textInputVariant = 2;
        qdx_ime_SetHostPort(&port_, &c);
        // Every picture a size of its own, so a key that takes the wrong one shows.
        LayoutSources* src = qdx_lay_Sources();
        // Width and height cycle with 37 and 23, so a pair recurs only 851 indexes later. Picture
        // 900 is 20 + 12 = 32 wide and 10 + 3 = 13 high.
        for (int i = 0; i < SKIN_PICTURE_COUNT; i++)
            src->pictures[i] = {int16_t(20 + i % 37), int16_t(10 + i % 23), 0, nullptr};
        src->mirrorTextEntry = 0;
    }
    void TearDown() override
    {
        qdx_lay_Sources()->mirrorTextEntry = 0;
        // The context is detached before its input state is freed, so the current context does not
        // point at released memory.
        qdx_md_SetNaviContext(nullptr);
        std::free(ctx_.input);
    }
    const ScreenButton& key(int rel) const { return buttons_[kFirst + rel]; }
    static int w(int n) { return qdx_lay_Sources()->pictures[n].width; }
    static int h(int n) { return qdx_lay_Sources()->pictures[n].height; }
    // A reference is the address of the table entry, so the picture checks compare identity, not
    // size.
    static PictureRef pic(int n) { return reinterpret_cast<PictureRef>(&qdx_lay_Sources()->pictures[n]); }

    static constexpr int kFirst = 20;
    NaviContext ctx_{};
    ImeHostPort port_{};
    ScreenButton buttons_[MAX_SCREEN_BUTTONS]{};
};

TEST_F(PanelLayout, KeysStandWhereTheStorePutsThemWithTheSkinsPictures)
{
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
    const LayoutStore& st = *qdx_lay_Store();
    // The return value is the index just past the panel, where a caller's next button would go.
    ASSERT_EQ(qdx_ime_LayoutInputPanel(buttons_, kFirst, 185, 64, 430, 55), kFirst + IME_PANEL_BUTTONS);
    // Expected values reuse the picture sizes: with picture 900 at 32 wide, candidate 7 starts at
    // 400 + 7 * 32 = 624, and the next page key, 29 wide, ends at the right edge from 800 - 29 =
    // 771.
    struct Row {
        const char* what;
        int rel, x, y, w, h;
    } rows[] = {
        {"background", IME_REL_BACKGROUND, 0, 240, w(1705), h(1705)},
        // Areas run one pixel further than keys.
        {"window", IME_REL_AREA, 400, h(900) + h(907) + h(1022) - 1, 401, h(902) + 2},
        {"field", IME_REL_FIELD, 185, 64, 431, 56},
        {"mode", IME_REL_FUNCTION, 300, 420, w(917), h(917)},
        {"space", IME_REL_FUNCTION + 2, 200, 420, w(920), h(920)},
        {"backspace", IME_REL_FUNCTION + 3, 500, 420, w(1591), h(1591)},
        {"spare", IME_REL_FUNCTION + 5, 1, 420, w(1905), h(1905)},
        {"letter J", IME_REL_LETTERS + 9, 100, 300, 100, 60},
        {"digit 7", IME_REL_DIGITS + 7, 700, 240, 100, 60},
        {"last symbol", IME_REL_PUNCT + 15, 100, 420, 100, 60},
        {"candidate 7", IME_REL_CELLS + 7, 400 + 7 * w(900), 120, w(900), h(900)},
        {"stroke key 4", IME_REL_STROKES + 4, 296, 360, w(196), h(196)},
        {"stroke candidate 19", IME_REL_STROKE_CANDIDATES + 19, 666, 300, w(201), h(201)},
        {"next page", IME_REL_NEXT, 800 - w(1008), 360 - h(1008), w(1008), h(1008)},
    };
    for (const Row& r : rows) {
        const ScreenButton& b = key(r.rel);
        EXPECT_EQ(b.x1, r.x) << r.what;
        EXPECT_EQ(b.y1, r.y) << r.what;
        // x2 and y2 are inclusive, hence the + 1. The field, given a width of 430, runs from 185
        // to 615 and measures 431.
        EXPECT_EQ(b.x2 - b.x1 + 1, r.w) << r.what;
        EXPECT_EQ(b.y2 - b.y1 + 1, r.h) << r.what;
    }
    EXPECT_EQ(st.inputPanel.spaceKeyX, 200);
    // Families of three: normal doubles as disabled; the search key names all four.
    EXPECT_EQ(key(IME_REL_LETTERS + 1).picNormal, pic(929));
    EXPECT_EQ(key(IME_REL_LETTERS + 1).picPressed, pic(930));
    EXPECT_EQ(key(IME_REL_LETTERS + 1).picFocused, pic(931));
    EXPECT_EQ(key(IME_REL_LETTERS + 1).picDisabled, pic(929));
    EXPECT_EQ(key(IME_REL_PUNCT).picNormal, pic(1056));
    EXPECT_EQ(key(IME_REL_FUNCTION + 6).picDisabled, pic(1590));
    EXPECT_EQ(key(IME_REL_CELLS).picFocused, pic(901));
    // Static pictures shown disabled; the window and pads are no buttons.
    EXPECT_EQ(key(IME_REL_BACKGROUND).state, BUTTON_DISABLED);
    EXPECT_EQ(key(IME_REL_FUNCTION + 5).state, BUTTON_DISABLED);
    EXPECT_EQ(key(IME_REL_STROKE_DECOR + 1).picNormal, pic(199));
    EXPECT_EQ(key(IME_REL_AREA).enabled, 0);
    EXPECT_EQ(key(IME_REL_AREA).picNormal, 0u);
    // Slot 85 is never placed.
    EXPECT_EQ(key(IME_REL_STROKES + 5).x2, 0);
}

TEST_F(PanelLayout, ModesSwapPicturesAndResizeTheBackspaceOnTheSameKeys)
{
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    qdx_ime_LayoutInputPanel(buttons_, kFirst, 185, 64, 430, 55);
    // The second argument is the hidden flag, 0 for a shown panel.
    qdx_ime_LayoutSoftKeyboard(buttons_, 0, PANEL_LETTERS, kFirst);
    EXPECT_TRUE(key(IME_REL_BACKGROUND).enabled);
    EXPECT_EQ(key(IME_REL_FUNCTION).picNormal, pic(923));
    EXPECT_EQ(key(IME_REL_FUNCTION).x2 - key(IME_REL_FUNCTION).x1 + 1, w(917));  // keeps 917's size
    // The letter panel's backspace takes picture 827, 33 wide, where the placed one had 1591, 20
    // wide.
    EXPECT_EQ(key(IME_REL_FUNCTION + 3).x2 - key(IME_REL_FUNCTION + 3).x1 + 1, w(827));
    EXPECT_EQ(key(IME_REL_FUNCTION + 3).picNormal, pic(827));
    EXPECT_FALSE(key(IME_REL_FUNCTION + 5).enabled);
    EXPECT_TRUE(key(IME_REL_LETTERS).enabled);
    // Copied by value because key() refers into buttons_, which the next mode change rewrites.
    int16_t letterX = key(IME_REL_LETTERS + 10).x1, letterY = key(IME_REL_LETTERS + 10).y1;

    qdx_ime_LayoutSoftKeyboard(buttons_, 0, PANEL_DIGITS, kFirst);
    EXPECT_EQ(key(IME_REL_FUNCTION).picNormal, pic(1104));
    // The first symbol takes letter K's place.
    EXPECT_EQ(key(IME_REL_PUNCT).x1, letterX);
    EXPECT_EQ(key(IME_REL_PUNCT).y1, letterY);
    EXPECT_TRUE(key(IME_REL_PUNCT).enabled);
    EXPECT_FALSE(key(IME_REL_LETTERS).enabled);

    qdx_ime_LayoutSoftKeyboard(buttons_, 0, PANEL_HANDWRITING, kFirst);
    // Returning to handwriting must bring back the first size, so the resize has to work in both
    // directions.
    EXPECT_EQ(key(IME_REL_FUNCTION + 3).x2 - key(IME_REL_FUNCTION + 3).x1 + 1, w(1591));
    EXPECT_TRUE(key(IME_REL_CELLS + 7).enabled);
    EXPECT_FALSE(key(IME_REL_CELLS + 8).enabled);

    qdx_ime_LayoutSoftKeyboard(buttons_, 1, PANEL_HANDWRITING, kFirst);
    EXPECT_EQ(key(IME_REL_FUNCTION + 4).picNormal, pic(911));
    EXPECT_FALSE(key(IME_REL_CELLS).enabled);
}

TEST_F(PanelLayout, TheMirroredShortSetsShowSevenCandidatesFromTheLeftEdge)
{
    // Set before the set runs, so the flag is already in the sources for the run and the placing
    // that follows.
    qdx_lay_Sources()->mirrorTextEntry = 1;
    qdx_lay_RunSet(LAYOUT_SET_480x272);
    qdx_ime_LayoutInputPanel(buttons_, kFirst, 0, 38, 270, 32);
    TextFieldState t{};
    qdx_ime_FillFieldGeometry(&t, kFirst + IME_PANEL_BUTTONS, kFirst);
    EXPECT_EQ(t.candidateCount, 7);
    qdx_ime_LayoutSoftKeyboard(buttons_, 0, PANEL_HANDWRITING, kFirst);
    EXPECT_EQ(key(IME_REL_AREA).x1, 0);
    EXPECT_EQ(key(IME_REL_CELLS + 3).x1, 3 * w(900));
    EXPECT_TRUE(key(IME_REL_CELLS + 6).enabled);
    EXPECT_FALSE(key(IME_REL_CELLS + 7).enabled);
    // Disabling a cell leaves its rectangle alone: 7 * 32 = 224.
    EXPECT_EQ(key(IME_REL_CELLS + 7).x1, 7 * w(900));  // the eighth keeps its place
}

TEST_F(PanelLayout, APanelThatWouldNotFitPlacesNothing)
{
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    // One more than the highest first index that fits: from here the panel's last button would
    // have index MAX_SCREEN_BUTTONS, one past the array.
    int a = MAX_SCREEN_BUTTONS - IME_PANEL_BUTTONS + 1;
    // A refusal returns the first index unchanged, where success returns it plus
    // IME_PANEL_BUTTONS.
    EXPECT_EQ(qdx_ime_LayoutInputPanel(buttons_, a, 0, 0, 10, 10), a);
    EXPECT_EQ(buttons_[MAX_SCREEN_BUTTONS - 1].x2, 0);
    EXPECT_EQ(qdx_ime_LayoutInputPanel(buttons_, -1, 0, 0, 10, 10), -1);
}

}  // namespace
