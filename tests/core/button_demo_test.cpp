// Demonstrations on the headless display: a test screen with a grid of buttons and a list
// of 57 rows, driven by input scripts, drawn through the real drawing layer and saved as PNG
// snapshots in the test's "frames" folder. Each step's button states, focus and list page
// are recorded and checked against the rules of the button store, the focus geometry and
// the list widget; the window's pixels are sampled to see the picture of each state.
//
// Texts are drawn when the program folder made by the demo data holds the fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_list.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "platform/qdx_plat.h"
#include "tests/demo_data.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 800, H = 480, SURFACE = 2;
constexpr uint16_t KEY565 = 0x001F;  // the colour key 0xFF0000 (pure blue) in RGB565
// State colours of the demo pictures, RGB565: normal, pressed, focused, disabled.
constexpr uint16_t STATE565[4] = {0x8C71, 0xFC00, 0x07E0, 0xC618};

// A button picture: its state colour, a dark border, keyed corners.
std::vector<uint16_t> MakePicture(int w, int h, uint16_t colour)
{
    std::vector<uint16_t> px((size_t)w * h, colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            bool corner = (x < 3 || x >= w - 3) && (y < 3 || y >= h - 3);
            if (border) px[(size_t)y * w + x] = 0x2104;
            if (corner) px[(size_t)y * w + x] = KEY565;
        }
    return px;
}

QdxWindow* g_window = nullptr;

// The drawing layer's own port, input polling included: the scroll bar's and the page
// buttons' loops read the window's queue through it as they do in the program.
HmiWidgetPort g_port;
bool g_haveFonts = false;

// Attaches the drawing layer to a headless window that runs the script.
class HeadlessDemo : public ::testing::Test {
protected:
    void Start(const char* script, const char* name, intptr_t (*proc)(QdxWindow*, uint32_t, uintptr_t, intptr_t))
    {
        qdx_plat_ClockUseDriven(1000);
        fs::create_directories("frames");
        qdx_plat_SetFramesDir("frames");
        qdx_plat_SetScreenSize(W, H);
        char err[256] = "";
        ASSERT_EQ(qdx_plat_SetInputScriptText(script, name, err, sizeof err), 0) << err;
        ASSERT_EQ(qdx_plat_SetDisplayBackend("headless"), 0);
        ASSERT_EQ(qdx_plat_RegisterClass(name, proc), 0);
        port = std::make_unique<GfxPort>();
        qdx_gfx_AttachPort(port.get());
        std::string error, fonts = qdx_test_DemoFolder(&error);
        ASSERT_FALSE(fonts.empty()) << error;
        g_haveFonts = fs::exists(fonts + "/QDXFONT.BIN");
        if (const char* env = std::getenv("QDX_DEMO_FONTS")) g_haveFonts = fs::exists(std::string(env) + "/QDXFONT.BIN"), fonts = env;
        qdx_plat_SetFileRoot(fonts.c_str());
        g_window = qdx_plat_CreateWindow(name, name, 0, 0, W, H);
        ASSERT_NE(g_window, nullptr) << qdx_plat_GetWindowError();
        qdx_gfx_SetScreen(W, H, g_window);
        int rc = qdx_gfx_PortInit();  // without fonts only the texts are missing
        if (g_haveFonts) {
            ASSERT_EQ(rc, 0);
        }
        ASSERT_NE(qdx_gfx_GetSurfaceBuffer(SURFACE), nullptr);
        g_port = *qdx_hmi_DrawingLayerPort();
        qdx_hmi_SetWidgetPort(&g_port);
        HmiWidgetConfig c = {};
        c.screenWidth = W, c.screenHeight = H, c.surface = SURFACE;
        qdx_hmi_SetWidgetConfig(&c);
    }
    void Run()
    {
        QdxMsg m;
        while (qdx_plat_GetMessage(&m, g_window) > 0) qdx_plat_DispatchMessage(&m);
    }
    void TearDown() override
    {
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
        qdx_hmi_SetWidgetPort(qdx_hmi_DrawingLayerPort());
        qdx_plat_SetInputScriptText(nullptr, nullptr, nullptr, 0);
        qdx_plat_SetDisplayBackend("none");
        qdx_plat_ClockUseReal();
    }
    std::unique_ptr<GfxPort> port;
};

uint16_t WindowPixel(int x, int y)
{
    QdxPixels p;
    if (qdx_plat_LockWindowPixels(g_window, &p) != 0) return 0;
    uint16_t v = p.pixels[(size_t)y * p.pitch + x];
    qdx_plat_UnlockWindowPixels(g_window, 0, 0, 0, 0);
    return v;
}

int KeyOpOf(uintptr_t vk)
{
    switch (vk) {
    case 38: return KEYOP_UP;
    case 40: return KEYOP_DOWN;
    case 37: return KEYOP_LEFT;
    case 39: return KEYOP_RIGHT;
    default: return 0;
    }
}

void Label(const ScreenButton& b, const uint16_t* text, int32_t colour)
{
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, b.x1, b.y1, b.x2, b.y2, text, colour, -1, 2, SURFACE);
}

// ---- the button grid ----------------------------------------------------------------------

constexpr int COLS = 4, ROWS = 3, BW = 150, BH = 90;
std::vector<uint16_t> g_pics[4];
ButtonSet g_set;
int g_focus = -1, g_penDown = -1;
struct GridStep {
    std::string what;
    int hit;
    int focus;
    int state[COLS * ROWS];
    uint16_t probe[COLS * ROWS];  // window pixel inside each button after the redraw
};
std::vector<GridStep> g_steps;
std::vector<int> g_actions;

void GridLayout()
{
    qdx_hmi_ClearButtonStore();
    g_set = qdx_hmi_MakeButtonSet(COLS * ROWS);
    for (int k = 0; k < 4; ++k) g_pics[k] = MakePicture(BW, BH, STATE565[k]);
    for (int i = 0; i < COLS * ROWS; ++i) {
        ScreenButton* b = &g_set.buttons[i];
        b->x1 = (int16_t)(40 + (BW + 40) * (i % COLS)), b->y1 = (int16_t)(40 + (BH + 50) * (i / COLS));
        b->x2 = (int16_t)(b->x1 + BW - 1), b->y2 = (int16_t)(b->y1 + BH - 1);
        b->rawBitmap = 1;
        auto ref = [](int k) { return reinterpret_cast<PictureRef>(g_pics[k].data()); };
        qdx_hmi_InitButton(b, ref(0), ref(2), ref(1), ref(3));
    }
    qdx_hmi_SetButtonState(&g_set, 6, BUTTON_DISABLED);  // shown disabled, never hit
    g_set.buttons[9].enabled = 0;                         // hidden: neither drawn nor hit
}

void GridDraw()
{
    qdx_gfx_FillSurface(250, 250, 245, SURFACE);
    qdx_hmi_ApplyFocusState(&g_set, g_focus);
    qdx_hmi_DrawButtons(&g_set);
    for (int i = 0; i < g_set.count; ++i) {
        if (!g_set.buttons[i].enabled) continue;
        uint16_t text[16];
        static const char16_t fmt[] = u"\u6309\u94ae%d";  // "button N"
        qdx_hmi_FormatWide(text, 16, reinterpret_cast<const uint16_t*>(fmt), i);
        Label(g_set.buttons[i], text, 0x000000);
    }
    qdx_gfx_CopySurface(SURFACE, 0);
}

void Record(const std::string& what, int hit)
{
    GridStep s{what, hit, g_focus, {}, {}};
    for (int i = 0; i < COLS * ROWS; ++i) {
        s.state[i] = g_set.buttons[i].state;
        s.probe[i] = WindowPixel(g_set.buttons[i].x1 + 10, g_set.buttons[i].y1 + 8);
    }
    g_steps.push_back(s);
}

intptr_t GridProc(QdxWindow* w, uint32_t msg, uintptr_t wp, intptr_t lp)
{
    uint16_t x = qdx_plat_LoWord((uintptr_t)lp), y = qdx_plat_HiWord((uintptr_t)lp);
    switch (msg) {
    case WM_PAINT:
        GridDraw();
        return 0;
    case WM_LBUTTONDOWN: {
        InputEvent e{1, 0, x, (int16_t)y};
        g_penDown = qdx_hmi_HitTestButtons(&g_set, &e);
        if (g_penDown >= 0) {
            g_focus = g_penDown;
            qdx_hmi_MarkButtonPressedQuiet(g_penDown, &g_set);
        }
        GridDraw();
        Record("down", g_penDown);
        return 0;
    }
    case WM_LBUTTONUP: {
        InputEvent e{2, 0, x, (int16_t)y};
        int hit = qdx_hmi_HitTestButtons(&g_set, &e);
        if (hit >= 0 && hit == g_penDown) g_actions.push_back(hit);  // the action stays on this screen
        if (g_penDown >= 0) qdx_hmi_MarkButtonFocused(g_penDown, &g_set);
        g_penDown = -1;
        GridDraw();
        Record("up", hit);
        return 0;
    }
    case WM_KEYDOWN: {
        int op = KeyOpOf(wp);
        if (!op) return 0;
        int to = qdx_hmi_MoveFocus(g_focus, qdx_hmi_KeyToDirection(op), &g_set);
        if (to >= 0) {
            g_focus = to;
            qdx_hmi_SetButtonState(&g_set, to, BUTTON_FOCUSED);
        }
        GridDraw();
        Record("key", to);
        return 0;
    }
    case WM_DESTROY:
        qdx_plat_PostQuitMessage(0);
        return 0;
    default:
        return qdx_plat_DefWindowProc(w, msg, wp, lp);
    }
}

int CentreX(int i) { return 40 + (BW + 40) * (i % COLS) + BW / 2; }
int CentreY(int i) { return 40 + (BH + 50) * (i / COLS) + BH / 2; }

TEST_F(HeadlessDemo, ButtonGridByPenAndKeys)
{
    GridLayout();
    std::string script = "snapshot grid_start\n";
    for (int i = 0; i < COLS * ROWS; ++i) {
        std::string at = std::to_string(CentreX(i)) + " " + std::to_string(CentreY(i));
        script += "pen down " + at + "\n";
        if (i == 0 || i == 5 || i == 6) script += "snapshot grid_b" + std::to_string(i) + "_pressed\n";
        script += "wait 100\npen up " + at + "\n";
        if (i == 0 || i == 5) script += "snapshot grid_b" + std::to_string(i) + "_released\n";
    }
    // Pressed on one button, released on another: no action, the pressed one takes the focus.
    script += "pen down " + std::to_string(CentreX(1)) + " " + std::to_string(CentreY(1)) + "\n";
    script += "pen up " + std::to_string(CentreX(2)) + " " + std::to_string(CentreY(2)) + "\n";
    script += "pen down " + std::to_string(CentreX(11)) + " " + std::to_string(CentreY(11)) + "\n";
    script += "pen up " + std::to_string(CentreX(11)) + " " + std::to_string(CentreY(11)) + "\n";
    // The focus walk: start button, key, expected button.
    struct Walk {
        int from;
        const char* key;
        int to;
    } walk[] = {
        {11, "LEFT", 10}, {10, "LEFT", 8},  {8, "LEFT", 7},   {7, "LEFT", 5},  {5, "UP", 1},
        {1, "LEFT", 0},   {0, "LEFT", 11},  {11, "RIGHT", 0}, {0, "DOWN", 4},  {4, "RIGHT", 5},
        {5, "RIGHT", 7},  {7, "DOWN", 11},  {11, "UP", 7},    {7, "UP", 3},    {3, "RIGHT", 4},
        {4, "DOWN", 8},   {8, "RIGHT", 10}, {10, "DOWN", 10},
    };
    for (const Walk& k : walk) script += std::string("key ") + k.key + "\n";
    script += "snapshot grid_focus_walk\n";
    Start(script.c_str(), "ButtonGrid", GridProc);
    Run();

    ASSERT_EQ(g_steps.size(), (size_t)(2 * COLS * ROWS + 4 + std::size(walk)));
    size_t s = 0;
    for (int i = 0; i < COLS * ROWS; ++i, s += 2) {
        const GridStep& down = g_steps[s];
        const GridStep& up = g_steps[s + 1];
        bool live = i != 6 && i != 9;
        EXPECT_EQ(down.hit, live ? i : -1) << "button " << i;
        if (!live) continue;
        EXPECT_EQ(down.state[i], BUTTON_PRESSED) << i;
        EXPECT_EQ(down.probe[i], STATE565[BUTTON_PRESSED]) << "pressed picture of " << i;
        EXPECT_EQ(up.state[i], BUTTON_FOCUSED) << i;
        EXPECT_EQ(up.probe[i], STATE565[BUTTON_FOCUSED]) << "focused picture of " << i;
        for (int j = 0; j < COLS * ROWS; ++j) {
            if (j != i && j != 6 && j != 9) {
                EXPECT_EQ(up.probe[j], STATE565[BUTTON_NORMAL]) << i << " then " << j;
            }
        }
        EXPECT_EQ(up.probe[6], STATE565[BUTTON_DISABLED]);
        EXPECT_EQ(up.probe[9], 0xFFFE & ((250 >> 3) << 11 | (250 >> 3) << 6 | (245 >> 3)));  // background
    }
    EXPECT_EQ(g_actions, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8, 10, 11, 11}));
    EXPECT_EQ(g_steps[s + 1].focus, 1);  // released elsewhere: the pressed button keeps the focus
    EXPECT_EQ(g_steps[s + 1].state[1], BUTTON_FOCUSED);
    EXPECT_EQ(g_steps[s + 1].state[2], BUTTON_NORMAL);
    s += 4;
    for (const Walk& k : walk) {
        const GridStep& st = g_steps[s++];
        EXPECT_EQ(st.focus, k.to) << "from " << k.from << " " << k.key;
        EXPECT_EQ(st.probe[k.to], STATE565[BUTTON_FOCUSED]) << "from " << k.from << " " << k.key;
    }
    for (const char* f : {"grid_start", "grid_b0_pressed", "grid_b0_released", "grid_b6_pressed", "grid_focus_walk"})
        EXPECT_TRUE(fs::exists(fs::path("frames") / (std::string(f) + ".png"))) << f;
}

}  // namespace

namespace {

// ---- the list of 57 rows ------------------------------------------------------------------

constexpr int ITEMS = 57, PAGE = 10;
ListView g_list;
ListStyle g_style;
ButtonSet g_listSet;
int g_listFocus = -1;
std::vector<uint16_t> g_listPics[16];
struct ListStep {
    std::string what;
    int first;
    int focus;
    int prevState, nextState;
};
std::vector<ListStep> g_listSteps;

const uint16_t* ListRowText(int item, uint16_t* buffer, int capacity)
{
    static const char16_t fmt[] = u"\u7b2c%d\u884c  row %d of 57";  // "row N"
    qdx_hmi_FormatWide(buffer, (size_t)capacity, reinterpret_cast<const uint16_t*>(fmt), item + 1, item + 1);
    return nullptr;
}

void ListLayout()
{
    // Page buttons 60 x 60, rows 680 x 40; the pictures are raw bitmaps of the state colours.
    auto pic = [](int k, int w, int h, uint16_t c) {
        g_listPics[k] = MakePicture(w, h, c);
        return reinterpret_cast<intptr_t>(g_listPics[k].data());
    };
    intptr_t* s = g_style.w;
    s[LS_PAGE_W] = 60, s[LS_PAGE_H] = 60;
    for (int k = 0; k < 4; ++k) {
        s[LS_PREV_PICS + k] = pic(k, 60, 60, STATE565[k == 1 ? 1 : k == 2 ? 2 : k]);
        s[LS_NEXT_PICS + k] = pic(4 + k, 60, 60, STATE565[k == 1 ? 1 : k == 2 ? 2 : k]);
    }
    s[LS_ROW_PICS] = pic(8, 680, 40, 0xFFFF);
    s[LS_ROW_PICS + 1] = pic(9, 680, 40, STATE565[1]);
    s[LS_ROW_PICS + 2] = pic(10, 680, 40, STATE565[2]);
    s[LS_ROW_W] = 680, s[LS_ROW_H] = 40;
    s[LS_TRACK_COLOUR] = 0xC0C0C0, s[LS_TRACK_W] = 12, s[LS_THUMB_COLOUR] = 0xC06030, s[LS_THUMB_W] = 12;
    s[LS_TEXT_COLOUR] = 0x000000, s[LS_TEXT_KIND] = 2;
    qdx_hmi_ClearButtonStore();
    qdx_hmi_ListInit(&g_list, 30, 20, 750, 440, 0, PAGE, &g_style);
    qdx_hmi_ListSetCallbacks(&g_list, ListRowText, [](int) { return 1000; }, nullptr);
    qdx_hmi_ListSetTextFlags(&g_list, TEXT_CENTRE_V);
    qdx_hmi_ListSetOffsets(&g_list, 10, 0, 0);
    int next = qdx_hmi_ListLayout(&g_list, 0);
    qdx_hmi_ListSetCount(&g_list, ITEMS);
    g_listSet = qdx_hmi_MakeButtonSet((int16_t)next);
    for (int i = 0; i < next; ++i) g_listSet.buttons[i].rawBitmap = 1;
    g_listFocus = 2;  // the first row
}

void ListDrawScreen()
{
    qdx_gfx_FillSurface(240, 244, 250, SURFACE);
    qdx_hmi_ApplyFocusState(&g_listSet, g_listFocus);
    qdx_hmi_ListDraw(&g_list);
    qdx_hmi_DrawButtons(&g_listSet);
    qdx_hmi_ListDrawRows(&g_list);
    qdx_gfx_CopySurface(SURFACE, 0);
}

void ListRecord(const std::string& what)
{
    g_listSteps.push_back({what, g_list.firstItem, g_listFocus, g_listSet.buttons[0].state, g_listSet.buttons[1].state});
}

int g_listPenDown = -1;

intptr_t ListProc(QdxWindow* w, uint32_t msg, uintptr_t wp, intptr_t lp)
{
    uint16_t x = qdx_plat_LoWord((uintptr_t)lp), y = qdx_plat_HiWord((uintptr_t)lp);
    switch (msg) {
    case WM_PAINT:
        ListDrawScreen();
        return 0;
    case WM_KEYDOWN: {
        int op = KeyOpOf(wp);
        if (!op) return 0;
        if (!qdx_hmi_ListOnKey(&g_list, &g_listFocus, op)) {
            int to = qdx_hmi_MoveFocus(g_listFocus, qdx_hmi_KeyToDirection(op), &g_listSet);
            if (to >= 0) g_listFocus = to;
        }
        ListDrawScreen();
        ListRecord("key");
        return 0;
    }
    case WM_LBUTTONDOWN: {
        InputEvent e{1, 0, x, (int16_t)y};
        // The scroll bar and page buttons first; they follow the pen until it is released.
        if (qdx_hmi_ListOnPen(&g_listFocus, &e, &g_listSet, &g_list, ListDrawScreen)) {
            ListDrawScreen();
            ListRecord("bar");
            return 0;
        }
        g_listPenDown = qdx_hmi_HitTestButtons(&g_listSet, &e);
        if (g_listPenDown >= 0) {
            g_listFocus = g_listPenDown;
            qdx_hmi_MarkButtonPressedQuiet(g_listPenDown, &g_listSet);
        }
        ListDrawScreen();
        return 0;
    }
    case WM_LBUTTONUP: {
        InputEvent e{2, 0, x, (int16_t)y};
        int hit = qdx_hmi_HitTestButtons(&g_listSet, &e);
        if (hit >= 0 && hit == g_listPenDown) qdx_hmi_ListAction(&g_list, hit);
        if (g_listPenDown >= 0) qdx_hmi_MarkButtonFocused(g_listPenDown, &g_listSet);
        g_listPenDown = -1;
        ListDrawScreen();
        ListRecord("tap");
        return 0;
    }
    case WM_DESTROY:
        qdx_plat_PostQuitMessage(0);
        return 0;
    default:
        return qdx_plat_DefWindowProc(w, msg, wp, lp);
    }
}

TEST_F(HeadlessDemo, FiftySevenRowsByKeysPageButtonsAndScrollBar)
{
    ListLayout();
    const ScreenButton& prev = g_listSet.buttons[0];
    const ScreenButton& next = g_listSet.buttons[1];
    int barX = (prev.x1 + prev.x2) / 2;
    int nextY = (next.y1 + next.y2) / 2, prevY = (prev.y1 + prev.y2) / 2;
    // Where the thumb is on the first page and on the last one.
    int16_t thumbTop, thumbBottom, lastTop, lastBottom;
    qdx_hmi_ListThumb(&g_list, &thumbTop, &thumbBottom);
    g_list.firstItem = 52;
    qdx_hmi_ListThumb(&g_list, &lastTop, &lastBottom);
    g_list.firstItem = 0;
    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; };
    std::string script = "snapshot list_start\n";
    for (int i = 0; i < 9; ++i) script += "key DOWN\n";  // down to the last row: no scrolling yet
    script += "key DOWN\nkey DOWN\nsnapshot list_scrolled_by_keys\n";  // two items on
    script += "pen down " + at(barX, nextY) + "wait 50\npen up " + at(barX, nextY);  // a tap: one page
    script += "snapshot list_next_page\n";
    script += "pen down " + at(barX, nextY) + "wait 750\npen up " + at(barX, nextY);  // held: 400 and 700 ms
    script += "snapshot list_held_next\n";
    for (int i = 0; i < 2; ++i) script += "pen down " + at(barX, nextY) + "wait 50\npen up " + at(barX, nextY);
    script += "snapshot list_last_page\n";
    // The thumb (now at the bottom) dragged to the top of the track, then the previous page.
    script += "pen down " + at(barX, (lastTop + lastBottom) / 2) + "wait 450\npen move " + at(barX, prev.y2 + 2) +
              "wait 400\npen up " + at(barX, prev.y2 + 2);
    script += "snapshot list_dragged_to_top\n";
    script += "pen down " + at(barX, thumbBottom + 40) + "wait 50\npen up " + at(barX, thumbBottom + 40);
    script += "snapshot list_track_below_thumb\n";
    script += "pen down " + at(barX, prevY) + "wait 50\npen up " + at(barX, prevY);
    script += "snapshot list_prev_page\n";
    Start(script.c_str(), "ListDemo", ListProc);
    Run();

    struct Want {
        int first, focus, prev, next;
    } want[] = {
        {0, 3, 3, 0}, {0, 4, 3, 0}, {0, 5, 3, 0}, {0, 6, 3, 0}, {0, 7, 3, 0}, {0, 8, 3, 0}, {0, 9, 3, 0},
        {0, 10, 3, 0}, {0, 11, 3, 0},  // the focus walks down the rows
        {1, 11, 0, 0}, {2, 11, 0, 0},  // at the last row the list moves one item
        {12, 1, 0, 2},                 // the next-page button: one page, and it keeps the focus
        {32, 1, 0, 2},                 // held: pages at 400 and 700 ms after the press
        {42, 1, 0, 2},                 // one page more
        {52, 1, 0, 3},                 // the last page shows items 53..57; no page beyond
        {0, 1, 3, 2},                  // the thumb dragged to the top: the first page
        {10, 1, 0, 2},                 // the track below the thumb: one page down
        {0, 1, 3, 2},                  // the previous-page button: back to the top, where it is
                                       // disabled, so the focus stays on the next-page button
    };
    ASSERT_EQ(g_listSteps.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(g_listSteps[i].first, want[i].first) << "step " << i;
        EXPECT_EQ(g_listSteps[i].focus, want[i].focus) << "step " << i;
        EXPECT_EQ(g_listSteps[i].prevState, want[i].prev) << "step " << i;
        EXPECT_EQ(g_listSteps[i].nextState, want[i].next) << "step " << i;
    }
    EXPECT_TRUE(fs::exists("frames/list_last_page.png"));
}

// A press held on the list's scroll bar when the window is asked to close (the script closes
// it, or ends): no release comes any more, and the scroll bar's loop lets the gesture go so
// that the window closes instead of waiting for the pen for ever.
int g_polls = 0;
bool g_gaveUp = false;
int PollWithBound(InputEvent* out)
{
    // Far more polls than the gesture takes: past them the test ends the loop itself.
    if (++g_polls > 20000) {
        g_gaveUp = true;
        *out = InputEvent{QDX_INPUT_PEN_UP, 0, 0, 0};
        return 1;
    }
    return qdx_hmi_DrawingLayerPort()->pollInput(out);
}

TEST_F(HeadlessDemo, APressHeldOnTheScrollBarEndsWhenTheWindowCloses)
{
    for (const char* end : {"close\n", ""}) {
        SCOPED_TRACE(*end ? "closed by the script" : "at the script's end");
        ListLayout();
        g_listSteps.clear();
        g_polls = 0;
        g_gaveUp = false;
        const ScreenButton& next = g_listSet.buttons[1];
        const std::string at = std::to_string((next.x1 + next.x2) / 2) + " " + std::to_string((next.y1 + next.y2) / 2);
        const std::string script = "pen down " + at + "\nwait 50\n" + end;
        Start(script.c_str(), *end ? "HeldClosed" : "HeldEnded", ListProc);
        g_port.pollInput = PollWithBound;
        Run();
        EXPECT_FALSE(g_gaveUp) << "the scroll bar kept waiting for the release";
        ASSERT_EQ(g_listSteps.size(), 1u);
        EXPECT_EQ(g_listSteps[0].what, "bar");
        if (*end) TearDown();  // the fixture's own ends the last run
    }
}

}  // namespace
