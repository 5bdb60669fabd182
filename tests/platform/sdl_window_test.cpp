// The SDL window on SDL's dummy video driver: what the user does in the window (keys, the
// left mouse button as the pen, the window manager's close) and what the messages of the
// program's window become, without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/qdx_plat.h"

namespace {

std::vector<QdxMsg> g_got;

intptr_t keepProc(QdxWindow* w, uint32_t msg, uintptr_t wp, intptr_t lp)
{
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CLOSE || (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL))
        g_got.push_back(QdxMsg{w, msg, wp, lp, 0});
    return 0;
}

struct SdlWindow : ::testing::Test {
    QdxWindow* w = nullptr;
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(qdx_plat_RegisterClass("SdlTest", keepProc), 0);
        ASSERT_EQ(qdx_plat_SetDisplayBackend("window"), 0);
        w = qdx_plat_CreateWindow("SdlTest", "SDL Title", 0, 0, 80, 60);
        if (!w) GTEST_SKIP() << "no SDL video driver here: " << qdx_plat_GetWindowError();
        take();
    }
    void TearDown() override
    {
        if (qdx_plat_IsWindow(w)) qdx_plat_DestroyWindow(w);
        take();
        qdx_plat_SetDisplayBackend("none");
    }
    // Everything the window's procedure got from what SDL has queued.
    std::vector<QdxMsg> take()
    {
        g_got.clear();
        QdxMsg m;
        while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
        return g_got;
    }
    static void key(uint32_t type, SDL_Keycode k)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    static void button(uint32_t type, uint8_t which, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void motion(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlWindow, KeysBecomeTheDevicesVirtualKeys)
{
    struct Case {
        SDL_Keycode sdl;
        uintptr_t vk;
    };
    const Case cases[] = {{SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}, {SDLK_BACKSPACE, 8},
                          {SDLK_UP, 38},     {SDLK_DOWN, 40},     {SDLK_LEFT, 37},   {SDLK_RIGHT, 39},
                          {SDLK_0, 48},      {SDLK_9, 57},        {SDLK_a, 65},      {SDLK_z, 90},
                          {SDLK_F6, 117},    {SDLK_F12, 123},     {SDLK_F13, 124},   {SDLK_F14, 125}};
    for (const Case& c : cases) {
        key(SDL_KEYDOWN, c.sdl);
        key(SDL_KEYUP, c.sdl);
        std::vector<QdxMsg> got = take();
        ASSERT_EQ(got.size(), 2u) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(got[0].message, (uint32_t)WM_KEYDOWN) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(got[0].wparam, c.vk) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(got[1].message, (uint32_t)WM_KEYUP) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(got[1].wparam, c.vk) << SDL_GetKeyName(c.sdl);
    }
    // A key the device has no virtual key for reaches nobody.
    key(SDL_KEYDOWN, SDLK_LSHIFT);
    EXPECT_TRUE(take().empty());
}

TEST_F(SdlWindow, TheLeftButtonIsThePenAndMovesCountOnlyWhileItTouches)
{
    motion(5, 5);                                 // hovering: a touch screen sees nothing
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 6, 6);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 7);  // a release without a press
    EXPECT_TRUE(take().empty());
    // Press and release in the same batch (a quick click) both arrive, in order.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    motion(30, 40);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41);
    motion(50, 50);
    std::vector<QdxMsg> got = take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, (uint32_t)WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].lparam, qdx_plat_MakeLParam(10, 20));
    EXPECT_EQ(got[1].message, (uint32_t)WM_MOUSEMOVE);
    EXPECT_EQ(got[1].lparam, qdx_plat_MakeLParam(30, 40));
    EXPECT_EQ(got[2].message, (uint32_t)WM_LBUTTONUP);
    EXPECT_EQ(got[2].lparam, qdx_plat_MakeLParam(31, 41));
}

TEST_F(SdlWindow, TheWindowManagersCloseIsTheProgramsClose)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    std::vector<QdxMsg> got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, (uint32_t)WM_CLOSE);
}

TEST_F(SdlWindow, TheTapThatFocusesTheWindowCounts)
{
    // A touch unit has no focus to give: the first tap on a window in the background acts
    // like any other, where SDL would drop a click that comes with the window's focus.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
}

TEST_F(SdlWindow, ThePointerIsHiddenAndTheWaitCursorShownAndHiddenAgain)
{
    qdx_plat_HideCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    qdx_plat_SetWaitCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    qdx_plat_SetWaitCursor(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

}  // namespace
