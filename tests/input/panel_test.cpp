// The text field and its input panel, driven as a search screen drives them: a grid laid out
// by the search-screen layout, the field record filled and installed, pens and hardware keys
// on the keys. The application side is a recording port with a plain string as the field.
#include "base/navi_context.h"
#include "input/ime.h"
#include "platform/qdx_plat.h"
#include "tools/namedict/namedict.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Host {
    std::u16string field;
    bool fieldMade = false;
    int screen = IME_SCREEN_KEYWORD_SEARCH;
    std::u16string keyword;
    int32_t district = 110000;
    bool relayout = false;
    std::vector<std::u16string> changed;  // onTextChanged texts
    std::vector<std::pair<int, int>> modes;
    int redraws = 0;
    int focus = -1;
    uint32_t timerMs = 0;
    int32_t storedType = -1;
};
Host* g_host;  // the test's host, for the plain function pointers of the port

ImeHostPort hostPort()
{
    ImeHostPort p{};
    p.fieldCreate = [](int, int, int, int, int, int first) {
        if (first) g_host->field.clear();
        g_host->fieldMade = true;
    };
    p.fieldDestroy = [] { g_host->fieldMade = false; };
    p.fieldSetText = [](const uint16_t* t) { g_host->field = reinterpret_cast<const char16_t*>(t); };
    p.fieldGetText = [](uint16_t* out, size_t cap) {
        size_t n = std::min(cap - 1, g_host->field.size());
        for (size_t i = 0; i < n; i++) out[i] = g_host->field[i];
        out[n] = 0;
    };
    p.fieldType = [](const uint16_t* t) { g_host->field += reinterpret_cast<const char16_t*>(t); };
    p.fieldBackspace = [] {
        if (!g_host->field.empty()) g_host->field.pop_back();
    };
    p.currentScreenId = [] { return g_host->screen; };
    p.redrawCurrentScreen = [] { g_host->redraws++; };
    p.relayoutActive = [] { return g_host->relayout; };
    p.storePanelType = [](int, int32_t t) { g_host->storedType = t; };
    p.setKeyword = [](const uint16_t* t) { g_host->keyword = reinterpret_cast<const char16_t*>(t); };
    p.getKeyword = [](uint16_t* out, size_t cap) {
        size_t n = std::min(cap - 1, g_host->keyword.size());
        for (size_t i = 0; i < n; i++) out[i] = g_host->keyword[i];
        out[n] = 0;
    };
    p.searchDistrict = [] { return g_host->district; };
    p.setTimer = [](uint32_t, uint32_t ms) { g_host->timerMs = ms; };
    p.killTimer = [](uint32_t) { g_host->timerMs = 0; };
    return p;
}

// A layout of 20 x 20 keys: key i of the grid sits at column i % 16, row i / 16 from y 100,
// the handwriting area covers x 0..399, y 300..399 with its two pads side by side.
ImeSearchLayout gridLayout()
{
    ImeSearchLayout L{};
    for (int i = 0; i < IME_PANEL_BUTTONS; i++) {
        L.keys[i] = ImeKeyLook{(int16_t)(20 * (i % 16)), (int16_t)(100 + 20 * (i / 16)), 20, 20, 1, 2, 3, 4};
    }
    L.keys[IME_REL_AREA] = ImeKeyLook{0, 300, 400, 100, 0, 0, 0, 0};
    L.keys[IME_REL_PADS] = ImeKeyLook{0, 300, 200, 100, 0, 0, 0, 0};
    L.keys[IME_REL_PADS + 1] = ImeKeyLook{200, 300, 200, 100, 0, 0, 0, 0};
    L.spaceHandwriting = L.spaceKeyboard = L.keys[IME_REL_FUNCTION + 2];
    L.backspaceHandwriting = L.backspaceKeyboard = L.keys[IME_REL_FUNCTION + 3];
    L.hideShown = L.hideHidden = L.keys[IME_REL_FUNCTION + 4];
    for (auto& m : L.mode) m = L.keys[IME_REL_FUNCTION];
    L.candidateCells = 8;
    L.strokePageSize = 20;
    return L;
}

// Candidates of the fake recogniser: a space and a full-width comma (both dropped) among 17.
const uint16_t kAnswer[] = {17, u'大', u' ', u'太', 0xFF0C, u'犬', u'天', u'夫', u'尢', u'丈', u'木', u'本', u'术', u'未', u'末', u'禾', u'米', u'来'};
int g_recognitions;
const RecognizerLibrary kFakeRecognizer = {
    [](void*, int, int, int) { return 0; },
    [](void*) {},
    [] { return 50000; },
    [](void*, const InkPoint* first) { return first; },
    [](void*, int, int, const InkPoint*) -> const uint16_t* {
        g_recognitions++;
        return kAnswer;
    },
};

class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx_.input = static_cast<InputState*>(std::calloc(1, qdx_ime_InputStateSize()));
        qdx_md_SetNaviContext(&ctx_);
        g_host = &host_;
        port_ = hostPort();
        configure(2);
        qdx_ime_SetRecognizer(&kFakeRecognizer);
        layout_ = gridLayout();
    }
    void TearDown() override
    {
        qdx_ime_CloseTextField();
        qdx_md_SetNaviContext(nullptr);
        std::free(ctx_.input);
        g_host = nullptr;
    }
    void configure(int variant)
    {
        ImeConfig c{};
        c.textInputVariant = variant;
        c.screenWidth = 800;
        c.screenHeight = 480;
        c.writingDelayMs = 700;
        qdx_ime_SetHostPort(&port_, &c);
    }
    // What a search screen does on entry, with the panel of the given type.
    void install(int panelType)
    {
        int end = qdx_ime_LayoutSearchScreen(buttons_, kFirst, 10, 10, 300, 30, &layout_);
        state_ = TextFieldState{};
        state_.panelType = (int16_t)panelType;
        qdx_ime_FillFieldGeometry(&state_, end, kFirst);
        ASSERT_EQ(qdx_ime_InstallTextField(
                      buttons_, &state_, [](const uint16_t* t) { g_host->changed.push_back(reinterpret_cast<const char16_t*>(t)); },
                      [](int hidden, int type) {
                          g_host->modes.push_back({hidden, type});
                          qdx_ime_LayoutSoftKeyboard(nullptr, hidden, type, 0);
                      },
                      [](int k) { g_host->focus = k; }, [](int* k) { *k = g_host->focus; }, [] {}, 2),
                  1);
        qdx_ime_LayoutSoftKeyboard(buttons_, state_.panelHidden, state_.panelType, kFirst);
    }
    void relayoutKeys() { qdx_ime_LayoutSoftKeyboard(buttons_, state_.panelHidden, state_.panelType, kFirst); }
    // A pen tap in the middle of panel button rel.
    void tap(int rel)
    {
        const ScreenButton& b = buttons_[kFirst + rel];
        int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        EXPECT_EQ(qdx_ime_PanelPenDown(x, y), 1) << "button " << rel;
        EXPECT_EQ(qdx_ime_PanelPenUp(x, y), 1) << "button " << rel;
    }
    // A stroke from (x1, y1) to (x2, y2) in pad client coordinates of pad 0 (1: the second pad).
    void stroke(int pad, int x1, int y1, int x2, int y2)
    {
        int ox = pad ? 200 : 0, oy = 300;
        EXPECT_EQ(qdx_ime_PanelPenDown(ox + x1, oy + y1), 1);
        for (int i = 1; i <= 8; i++)
            qdx_ime_PanelPenMove(ox + x1 + (x2 - x1) * i / 8, oy + y1 + (y2 - y1) * i / 8);
        EXPECT_EQ(qdx_ime_PanelPenUp(ox + x2, oy + y2), 1);
    }

    static constexpr int kFirst = 10;
    NaviContext ctx_{};
    Host host_;
    ImeHostPort port_{};
    ImeSearchLayout layout_{};
    ScreenButton buttons_[MAX_SCREEN_BUTTONS]{};
    TextFieldState state_{};
};

TEST_F(Panel, TheGeometryFollowsTheGridOrder)
{
    install(PANEL_LETTERS);
    EXPECT_EQ(state_.buttonEnd, kFirst + IME_PANEL_BUTTONS);
    EXPECT_EQ(state_.handwritingAreaButton, kFirst + 1);
    EXPECT_EQ(state_.padFirst, kFirst + 2);
    EXPECT_EQ(state_.fieldButton, kFirst + 4);
    EXPECT_EQ(state_.functionKeyFirst, kFirst + 5);
    EXPECT_EQ(state_.letterKeyFirst, kFirst + 12);
    EXPECT_EQ(state_.digitKeyFirst, kFirst + 38);
    EXPECT_EQ(state_.punctKeyFirst, kFirst + 48);
    EXPECT_EQ(state_.candidateFirst, kFirst + 64);
    EXPECT_EQ(state_.candidateCount, 8);
    struct Size {
        int w, h, seven, cells, page;
    } sizes[] = {{240, 320, 0, 14, 14}, {400, 234, 0, 8, 18}, {480, 272, 1, 7, 20}, {480, 272, 0, 8, 20},
                 {480, 640, 0, 12, 20}, {800, 480, 0, 8, 20}};
    for (const Size& s : sizes) {
        int cells = 0, page = 0;
        qdx_ime_PanelCounts(s.w, s.h, s.seven, &cells, &page);
        EXPECT_EQ(cells, s.cells) << s.w << "x" << s.h;
        EXPECT_EQ(page, s.page) << s.w << "x" << s.h;
    }
    // Without handwriting a stored handwriting panel becomes the letter keyboard.
    configure(0);
    TextFieldState t{};
    t.panelType = PANEL_HANDWRITING;
    qdx_ime_FillFieldGeometry(&t, 200, 0);
    EXPECT_EQ(t.panelType, PANEL_LETTERS);
}

TEST_F(Panel, EachPanelTypeShowsItsOwnKeys)
{
    layout_.candidateCells = 7;  // a 480-wide landscape layout with seven cells
    layout_.strokePageSize = 18;
    install(PANEL_LETTERS);
    auto on = [&](int rel) { return buttons_[kFirst + rel].enabled != 0; };
    struct Case {
        int hidden, type;
        bool background, letters, digits, firstCell, seventhCell, eighthCell, strokes, lastStrokeCandidate, search;
    } cases[] = {
        {1, PANEL_HANDWRITING, false, false, false, false, false, false, false, false, true},
        {0, PANEL_HANDWRITING, false, false, false, true, true, false, false, false, true},
        {0, PANEL_LETTERS, true, true, false, false, false, false, false, false, false},
        {0, PANEL_DIGITS, true, false, true, false, false, false, false, false, false},
        {0, PANEL_STROKES, false, false, false, false, false, false, true, true, false},
        {1, PANEL_STROKES, false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hidden " << c.hidden << " type " << c.type);
        qdx_ime_LayoutSoftKeyboard(buttons_, c.hidden, c.type, kFirst);
        EXPECT_EQ(on(IME_REL_BACKGROUND), c.background);
        EXPECT_EQ(on(IME_REL_LETTERS + 25), c.letters);
        EXPECT_EQ(on(IME_REL_DIGITS), c.digits);
        EXPECT_EQ(on(IME_REL_PUNCT + 15), c.digits);
        EXPECT_EQ(on(IME_REL_CELLS), c.firstCell);
        EXPECT_EQ(on(IME_REL_CELLS + 6), c.seventhCell);
        EXPECT_EQ(on(IME_REL_CELLS + 7), c.eighthCell);
        EXPECT_EQ(on(IME_REL_STROKES), c.strokes);
        EXPECT_EQ(on(IME_REL_STROKE_CANDIDATES + 17), c.lastStrokeCandidate);
        EXPECT_FALSE(on(IME_REL_STROKE_CANDIDATES + 18));  // past the page of 18
        EXPECT_FALSE(on(IME_REL_STROKES + 5));
        EXPECT_EQ(on(IME_REL_FUNCTION + 6), c.search);
    }
    // The search key stays disabled until the field holds two characters.
    qdx_ime_SetFieldTextLength(1);
    qdx_ime_LayoutSoftKeyboard(buttons_, 0, PANEL_HANDWRITING, kFirst);
    EXPECT_EQ(buttons_[kFirst + IME_REL_FUNCTION + 6].state, BUTTON_DISABLED);
    qdx_ime_SetFieldTextLength(2);
    qdx_ime_LayoutSoftKeyboard(buttons_, 0, PANEL_HANDWRITING, kFirst);
    EXPECT_EQ(buttons_[kFirst + IME_REL_FUNCTION + 6].state, BUTTON_NORMAL);
}

// The next screen's empty field does not inherit the length of the text typed before: its
// search key starts disabled.
TEST_F(Panel, AFreshFieldOnTheHandwritingPanelStartsWithItsSearchKeyDisabled)
{
    install(PANEL_LETTERS);
    tap(IME_REL_LETTERS + 0);
    tap(IME_REL_LETTERS + 1);
    ASSERT_EQ(qdx_ime_FieldTextLength(), 2);
    qdx_ime_CloseTextField();
    host_.field.clear();
    install(PANEL_HANDWRITING);
    EXPECT_EQ(buttons_[kFirst + IME_REL_FUNCTION + 6].state, BUTTON_DISABLED);
}

TEST_F(Panel, SoftKeysTypeLettersDigitsAndPunctuationAndTellTheScreen)
{
    install(PANEL_LETTERS);
    tap(IME_REL_LETTERS + 0);   // A
    tap(IME_REL_LETTERS + 25);  // Z
    EXPECT_EQ(host_.field, u"AZ");
    EXPECT_EQ(host_.changed.back(), u"AZ");
    EXPECT_EQ(qdx_ime_FieldTextLength(), 2);
    // Digits and punctuation live on the other keyboard: hidden keys take no pen.
    const ScreenButton& d = buttons_[kFirst + IME_REL_DIGITS + 7];
    EXPECT_EQ(qdx_ime_PanelPenDown(d.x1 + 5, d.y1 + 5), 0);
    state_.panelType = PANEL_DIGITS;
    relayoutKeys();
    tap(IME_REL_DIGITS + 7);
    tap(IME_REL_PUNCT + 11);  // @
    tap(IME_REL_PUNCT + 0);   // .
    tap(IME_REL_FUNCTION + 2);  // space
    EXPECT_EQ(host_.field, u"AZ7@. ");
    tap(IME_REL_FUNCTION + 3);  // backspace
    EXPECT_EQ(host_.field, u"AZ7@.");
    tap(IME_REL_FUNCTION + 1);  // clear
    EXPECT_EQ(host_.field, u"");
    EXPECT_EQ(host_.changed.back(), u"");
}

TEST_F(Panel, APenMustComeUpOnTheKeyItWentDownOn)
{
    install(PANEL_LETTERS);
    const ScreenButton& a = buttons_[kFirst + IME_REL_LETTERS];
    const ScreenButton& b = buttons_[kFirst + IME_REL_LETTERS + 1];
    EXPECT_EQ(qdx_ime_PanelPenDown(a.x1 + 2, a.y1 + 2), 1);
    EXPECT_EQ(host_.focus, kFirst + IME_REL_LETTERS);
    EXPECT_EQ(a.state, BUTTON_PRESSED);
    EXPECT_EQ(qdx_ime_PanelPenUp(b.x1 + 2, b.y1 + 2), 1);  // taken, only redrawn
    EXPECT_EQ(host_.field, u"");
    // Down beside every key, up on a key: left to the screen.
    EXPECT_EQ(qdx_ime_PanelPenDown(700, 20), 0);
    EXPECT_EQ(qdx_ime_PanelPenUp(b.x1 + 2, b.y1 + 2), 0);
    EXPECT_EQ(host_.field, u"");
}

TEST_F(Panel, HardwareKeysReachThePanelOnlyOnTheScreensThatTakeThem)
{
    install(PANEL_HANDWRITING);
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_LETTER_A + 2), 1);  // C, although no letter key is shown
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_DIGIT0 + 5), 1);
    EXPECT_EQ(host_.field, u"C5");
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_BACKSPACE), 1);
    EXPECT_EQ(host_.field, u"C");
    EXPECT_EQ(qdx_ime_PanelKey(5), 0);  // not a panel key
    // OK presses the focused panel key; with the focus elsewhere the screen has it.
    host_.focus = kFirst + IME_REL_LETTERS + 3;
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_OK), 1);
    EXPECT_EQ(host_.field, u"CD");
    host_.focus = 2;
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_OK), 0);
    for (int screen : {770121, 776655, 881107, 660003}) {
        host_.screen = screen;
        EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_LETTER_A), 0) << screen;
    }
    EXPECT_EQ(host_.field, u"CD");
}

TEST_F(Panel, AHardwareKeyMovesTheFocusOnlyOntoAKeyThatIsShown)
{
    install(PANEL_LETTERS);
    const int d = kFirst + IME_REL_LETTERS + 3;
    tap(IME_REL_LETTERS + 3);
    EXPECT_EQ(host_.focus, d);
    // A digit on the letter panel: its key is hidden, so the focus stays on D and OK types D.
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_DIGIT0 + 5), 1);
    EXPECT_EQ(host_.focus, d);
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_OK), 1);
    EXPECT_EQ(host_.field, u"D5D");
    // A shown letter key takes the focus as a tap would.
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_LETTER_A + 1), 1);
    EXPECT_EQ(host_.focus, kFirst + IME_REL_LETTERS + 1);
}

TEST_F(Panel, OnTheHandwritingPanelOnlyClearingAndTheSearchKeyTellTheScreen)
{
    install(PANEL_HANDWRITING);
    const ScreenButton& search = buttons_[state_.functionKeyFirst + 6];
    qdx_ime_PanelKey(IME_KEY_LETTER_A);
    EXPECT_TRUE(host_.changed.empty());
    EXPECT_EQ(search.state, BUTTON_DISABLED);
    EXPECT_EQ(host_.keyword, u"A");  // the keyword search keeps its keyword
    for (int i = 0; i < 8; i++) qdx_ime_PanelKey(IME_KEY_LETTER_A + 1);
    EXPECT_EQ(host_.keyword, u"ABBBBBBB");  // nine characters are not copied
    EXPECT_TRUE(host_.changed.empty());
    EXPECT_EQ(search.state, BUTTON_NORMAL);
    qdx_ime_PanelFunctionKey(state_.functionKeyFirst + 6);
    ASSERT_EQ(host_.changed.size(), 1u);
    EXPECT_EQ(host_.changed[0], u"ABBBBBBBB");
    EXPECT_EQ(qdx_ime_SearchRequested(), 0);
    qdx_ime_PanelFunctionKey(state_.functionKeyFirst + 1);
    ASSERT_EQ(host_.changed.size(), 2u);
    EXPECT_EQ(host_.changed[1], u"");
}

TEST_F(Panel, TheModeKeyCyclesThePanelsAndRemembersTheChoice)
{
    install(PANEL_LETTERS);
    std::vector<int> seen;
    for (int i = 0; i < 4; i++) {
        qdx_ime_PanelFunctionKey(state_.functionKeyFirst);
        seen.push_back(state_.panelType);
    }
    EXPECT_EQ(seen, (std::vector<int>{PANEL_HANDWRITING, PANEL_STROKES, PANEL_DIGITS, PANEL_LETTERS}));
    EXPECT_EQ(host_.storedType, PANEL_LETTERS);
    EXPECT_EQ(host_.modes.back(), (std::pair<int, int>{0, PANEL_LETTERS}));
    // A device without handwriting never reaches it.
    configure(0);
    seen.clear();
    for (int i = 0; i < 4; i++) {
        qdx_ime_PanelFunctionKey(state_.functionKeyFirst);
        seen.push_back(state_.panelType);
    }
    EXPECT_EQ(seen, (std::vector<int>{PANEL_STROKES, PANEL_DIGITS, PANEL_LETTERS, PANEL_STROKES}));
}

TEST_F(Panel, StrokesListCharactersPageByPageAndAPickBringsFollowOnCharacters)
{
    install(PANEL_STROKES);
    int next = kFirst + IME_REL_NEXT, prev = kFirst + IME_REL_PREV;
    tap(IME_REL_STROKES + 0);  // h
    EXPECT_STREQ(qdx_ime_TypedStrokes(), "h");
    qdx_ime_UpdateCandidatePageKeys();
    EXPECT_EQ(buttons_[next].state, BUTTON_NORMAL);  // far more than one page start with h
    EXPECT_EQ(buttons_[prev].state, BUTTON_DISABLED);
    qdx_ime_DrawPanel();
    EXPECT_EQ(buttons_[kFirst + IME_REL_STROKE_CANDIDATES + 19].state, BUTTON_NORMAL);
    tap(IME_REL_NEXT);
    EXPECT_EQ(qdx_ime_StrokePage(), 2);
    tap(IME_REL_PREV);
    EXPECT_EQ(qdx_ime_StrokePage(), 1);
    // h h h: 三 leads the run of the entry "hhh".
    qdx_ime_PanelKey(IME_KEY_DIGIT0 + 1);
    qdx_ime_PanelKey(IME_KEY_DIGIT0 + 1);
    EXPECT_STREQ(qdx_ime_TypedStrokes(), "hhh");
    qdx_ime_DrawPanel();
    tap(IME_REL_STROKE_CANDIDATES + 0);
    EXPECT_EQ(host_.field, u"三");
    EXPECT_STREQ(qdx_ime_TypedStrokes(), "");
    EXPECT_EQ(host_.changed.back(), u"三");
    // The row now holds the follow-on characters of 三, from page 1.
    uint16_t follow[IME_FOLLOW_ON_MAX];
    int n = qdx_ime_PhraseNextChars(u'三', IME_FOLLOW_ON_MAX, follow, 1);
    ASSERT_GT(n, 0);
    tap(IME_REL_STROKE_CANDIDATES + 0);
    EXPECT_EQ(host_.field, std::u16string(u"三") + (char16_t)follow[0]);
}

TEST_F(Panel, StrokeCodesStopAtFiveAndBackspaceTakesThemOff)
{
    install(PANEL_STROKES);
    for (int i = 0; i < 5; i++) tap(IME_REL_STROKES + 0);
    tap(IME_REL_STROKES + 4);  // a sixth replaces the fifth
    EXPECT_STREQ(qdx_ime_TypedStrokes(), "hhhhl");
    tap(IME_REL_FUNCTION + 3);
    EXPECT_STREQ(qdx_ime_TypedStrokes(), "hhhh");
    qdx_ime_PanelKey(IME_KEY_BACKSPACE);  // the hardware backspace takes a stroke off too
    EXPECT_STREQ(qdx_ime_TypedStrokes(), "hhh");
    EXPECT_EQ(host_.field, u"");
    for (int i = 0; i < 3; i++) tap(IME_REL_FUNCTION + 3);
    EXPECT_STREQ(qdx_ime_TypedStrokes(), "");
    qdx_ime_DrawPanel();  // an empty list: no candidate key enabled
    EXPECT_EQ(buttons_[kFirst + IME_REL_STROKE_CANDIDATES].state, BUTTON_DISABLED);
    // A code string that no character begins with.
    tap(IME_REL_STROKES + 1);
    tap(IME_REL_STROKES + 2);
    tap(IME_REL_STROKES + 1);
    tap(IME_REL_STROKES + 1);
    tap(IME_REL_STROKES + 1);
    qdx_ime_UpdateCandidatePageKeys();
    qdx_ime_DrawPanel();
    EXPECT_EQ(buttons_[kFirst + IME_REL_NEXT].state, BUTTON_DISABLED);
}

TEST_F(Panel, HandwritingCommitsTheBestCandidateAfterTheDelayOrInTheOtherPad)
{
    host_.screen = 770017;  // follow-on characters from the phrase library
    install(PANEL_HANDWRITING);
    stroke(0, 10, 50, 190, 50);
    stroke(0, 100, 10, 100, 90);
    EXPECT_EQ(host_.timerMs, 700u);
    // 17 codes, two of them dropped, into the 8 cells.
    EXPECT_EQ(qdx_ime_CandidateCount(), 8);
    EXPECT_EQ(qdx_ime_CandidateCell(1), u'太');
    EXPECT_EQ(qdx_ime_CandidateCell(2), u'犬');
    EXPECT_EQ(host_.field, u"");
    qdx_ime_OnWritingTimer();
    EXPECT_EQ(host_.field, u"大");
    // Writing in the second pad before the delay commits the first pad's character at once.
    stroke(0, 10, 10, 50, 50);
    stroke(1, 10, 10, 50, 50);
    EXPECT_EQ(host_.field, u"大大");
    // A pick after the automatic commit replaces that character; a second pick appends.
    qdx_ime_OnWritingTimer();
    EXPECT_EQ(host_.field, u"大大大");
    stroke(0, 10, 10, 50, 50);
    qdx_ime_OnWritingTimer();
    EXPECT_EQ(host_.field, u"大大大大");
    qdx_ime_PickCandidate(state_.candidateFirst + 3);  // 天 replaces the committed 大
    EXPECT_EQ(host_.field, u"大大大天");
    uint16_t follow[IME_FOLLOW_ON_MAX];
    int n = qdx_ime_PhraseNextChars(u'天', IME_FOLLOW_ON_MAX, follow, 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(qdx_ime_CandidateCell(0), follow[0]);
    EXPECT_EQ(qdx_ime_CandidateCount(), std::min(n, 8));
    qdx_ime_PickCandidate(state_.candidateFirst + 0);
    EXPECT_EQ(host_.field, std::u16string(u"大大大天") + (char16_t)follow[0]);
}

TEST_F(Panel, OnTheKeywordSearchFollowOnCharactersComeFromTheSearchDistrict)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("qdx-ime-panel-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(qdx_nd_Encode({{110000, u"北京市", {u"天安门", u"天坛公园", u"天安门广场", u"天安路"}}}, &bytes, &error), 0) << error;
    std::ofstream(root / "tatotblx.pak", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    qdx_plat_SetFileRoot(root.c_str());
    ASSERT_EQ(qdx_ime_OpenNameDictionary("\\tatotblx.pak"), IME_DICT_OK);

    install(PANEL_HANDWRITING);
    stroke(0, 10, 10, 50, 50);
    qdx_ime_OnWritingTimer();
    EXPECT_EQ(host_.keyword, u"大");
    qdx_ime_PickCandidate(state_.candidateFirst + 3);  // 天 in place of 大: the lookup text is 天 alone
    EXPECT_EQ(host_.field, u"天");
    EXPECT_EQ(qdx_ime_CandidateCell(0), u'安');  // two pairs go on from 安, one from 坛
    EXPECT_EQ(qdx_ime_CandidateCell(1), u'坛');
    EXPECT_EQ(qdx_ime_CandidateCount(), 2);
    qdx_ime_PickCandidate(state_.candidateFirst + 0);  // 天安: its third characters
    EXPECT_EQ(host_.field, u"天安");
    EXPECT_EQ(qdx_ime_CandidateCell(0), u'门');
    EXPECT_EQ(qdx_ime_CandidateCell(1), u'路');
    EXPECT_EQ(qdx_ime_CandidateCount(), 2);
    // Backspace refills the cells from the whole keyword.
    qdx_ime_PanelKey(IME_KEY_BACKSPACE);
    EXPECT_EQ(host_.field, u"天");
    EXPECT_EQ(qdx_ime_CandidateCell(0), u'安');
    // A district the dictionary lacks: picks still insert, no follow-on characters.
    host_.district = 440000;
    qdx_ime_PickCandidate(state_.candidateFirst + 0);
    EXPECT_EQ(host_.field, u"天安");
    EXPECT_EQ(qdx_ime_CandidateCount(), 0);
    qdx_ime_CloseNameDictionary();
    qdx_plat_SetFileRoot(nullptr);
    fs::remove_all(root);
}

// A character written into a full field is not committed; a pick then must not take the
// last character the user typed for the one the writing delay could not put in.
TEST_F(Panel, APickAfterACommitAFullFieldRefusedLeavesTheTypedTextAlone)
{
    host_.screen = 770017;
    install(PANEL_HANDWRITING);
    state_.useEditWindow = 1;  // the 19-character field
    const std::u16string full = u"ABCDEFGHIJKLMNOPQRS";
    qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(full.c_str()));
    stroke(0, 10, 50, 190, 50);
    qdx_ime_OnWritingTimer();
    EXPECT_EQ(host_.field, full);
    qdx_ime_PickCandidate(state_.candidateFirst + 3);
    EXPECT_EQ(host_.field, full);
    // With room again, the next pick after a commit that went in still replaces it.
    qdx_ime_PanelFunctionKey(state_.functionKeyFirst + 3);
    stroke(0, 10, 50, 190, 50);
    qdx_ime_OnWritingTimer();
    EXPECT_EQ(host_.field, u"ABCDEFGHIJKLMNOPQR大");
    qdx_ime_PickCandidate(state_.candidateFirst + 3);
    EXPECT_EQ(host_.field, u"ABCDEFGHIJKLMNOPQR天");
}

TEST_F(Panel, InkStaysWellFormedAtItsLimitsAndStrayPenEventsAreIgnored)
{
    install(PANEL_HANDWRITING);
    // A pen-up and a move without a pen-down: nothing.
    EXPECT_EQ(qdx_ime_PadPenUp(0, 5, 5), 0);
    EXPECT_EQ(qdx_ime_PadPenMove(0, 5, 5), 0);
    // A stroke whose moves stay within 3 pixels keeps only its down and up points.
    qdx_ime_PadPenDown(0, 10, 10);
    qdx_ime_PadPenMove(0, 12, 11);
    qdx_ime_PadPenMove(0, 13, 13);
    qdx_ime_PadPenUp(0, 11, 12);
    int count = 0;
    const InkPoint* ink = qdx_ime_RawInk(&count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(ink[2].x, -1);
    // Thousands of points: the ink stops at 1024, every stroke still ends with (-1, -1).
    g_recognitions = 0;
    for (int s = 0; s < 6; s++) {
        qdx_ime_PadPenDown(0, 0, 0);
        for (int i = 0; i < 600; i++) qdx_ime_PadPenMove(0, (i * 7) % 190, (i * 5) % 90 + (i % 2) * 4);
        qdx_ime_PadPenUp(0, 100, 50);
    }
    ink = qdx_ime_RawInk(&count);
    EXPECT_LE(count, IME_INK_MAX + 1);
    EXPECT_EQ(ink[count - 1].x, -1);
    EXPECT_GE(g_recognitions, 1);
    qdx_ime_OnWritingTimer();
    ink = qdx_ime_RawInk(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(Panel, TheTextSurvivesARelayoutThroughTheHoldingBuffer)
{
    install(PANEL_LETTERS);
    qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"东城"));
    host_.relayout = true;
    qdx_ime_CloseTextField();
    host_.field = u"";
    install(PANEL_LETTERS);
    qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"旧"));
    EXPECT_EQ(host_.field, u"东城");
    host_.relayout = false;
    uint16_t out[20];
    EXPECT_EQ(qdx_ime_StoreFieldText(out), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"东城");
    qdx_ime_CloseTextField();
    host_.fieldMade = false;
}

}  // namespace
