// The SDL2 display: one SDL window per program window showing its RGB565 back buffer
// through a streaming texture. Keys become WM_KEYDOWN / WM_KEYUP with the device's
// virtual-key codes; the left mouse button is the pen (WM_LBUTTONDOWN, WM_MOUSEMOVE while
// pressed, WM_LBUTTONUP); closing the SDL window is WM_CLOSE. SDL wants its events read on
// the thread that made the window, which is the window's own thread, the one that pumps.
#include "platform/plat_internal.h"

#ifdef QDX_HAVE_SDL2
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

struct SdlState {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    int texW, texH;
    bool penDown;
};

int virtualKey(SDL_Keycode k)
{
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_UP: return 38;
    case SDLK_DOWN: return 40;
    case SDLK_LEFT: return 37;
    case SDLK_RIGHT: return 39;
    case SDLK_BACKSPACE: return 8;
    case SDLK_SPACE: return 32;
    case SDLK_TAB: return 9;
    default: break;
    }
    if (k >= SDLK_0 && k <= SDLK_9) return 48 + (k - SDLK_0);
    if (k >= SDLK_a && k <= SDLK_z) return 65 + (k - SDLK_a);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    if (k >= SDLK_F13 && k <= SDLK_F24) return 124 + (k - SDLK_F13);
    return -1;
}

bool makeTexture(SdlState* s, int w, int h)
{
    if (s->texture && s->texW == w && s->texH == h) return true;
    if (s->texture) SDL_DestroyTexture(s->texture);
    s->texture = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
    s->texW = w;
    s->texH = h;
    return s->texture != nullptr;
}

int sdlOpen(QdxWindow* w, char* err, size_t cap)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::snprintf(err, cap, "cannot open the display: %s", SDL_GetError());
        return -1;
    }
    // When no display server answers, SDL falls back to drawing into memory: the program
    // would run in a window nobody can see or close. Only a driver asked for by name
    // (SDL_VIDEODRIVER) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((!asked || !*asked) && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        const char* x = SDL_getenv("DISPLAY");
        const char* wl = SDL_getenv("WAYLAND_DISPLAY");
        std::snprintf(err, cap, "cannot open the display: no display server answers (DISPLAY=%s, WAYLAND_DISPLAY=%s)",
                      x && *x ? x : "(not set)", wl && *wl ? wl : "(not set)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return -1;
    }
    // A touch unit has no window focus: the tap that brings the window forward acts too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    auto* s = new SdlState{};
    s->window = SDL_CreateWindow(w->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w->width, w->height,
                                 SDL_WINDOW_SHOWN);
    if (s->window) s->renderer = SDL_CreateRenderer(s->window, -1, 0);
    if (!s->window || !s->renderer || !makeTexture(s, w->width, w->height)) {
        std::snprintf(err, cap, "cannot open the display: %s", SDL_GetError());
        if (s->renderer) SDL_DestroyRenderer(s->renderer);
        if (s->window) SDL_DestroyWindow(s->window);
        delete s;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return -1;
    }
    w->backendState = s;
    return 0;
}

void sdlClose(QdxWindow* w)
{
    auto* s = static_cast<SdlState*>(w->backendState);
    if (!s) return;
    if (s->texture) SDL_DestroyTexture(s->texture);
    SDL_DestroyRenderer(s->renderer);
    SDL_DestroyWindow(s->window);
    delete s;
    w->backendState = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void sdlPresent(QdxWindow* w, int x, int y, int cx, int cy)
{
    auto* s = static_cast<SdlState*>(w->backendState);
    if (!s) return;
    if (s->texW != w->width || s->texH != w->height) {
        SDL_SetWindowSize(s->window, w->width, w->height);
        if (!makeTexture(s, w->width, w->height)) return;
        x = 0;
        y = 0;
        cx = w->width;
        cy = w->height;
    }
    SDL_Rect r{x, y, cx, cy};
    SDL_UpdateTexture(s->texture, &r, w->pixels.data() + (size_t)y * w->width + x, w->width * 2);
    SDL_RenderCopy(s->renderer, s->texture, nullptr, nullptr);
    SDL_RenderPresent(s->renderer);
}

bool sdlPump(QdxWindow* w, uint32_t* deadline, bool* hasDeadline, uint32_t* pollMs)
{
    (void)deadline;
    (void)hasDeadline;
    auto* s = static_cast<SdlState*>(w->backendState);
    if (!s) return false;
    *pollMs = 10;  // SDL has no wake-up we can wait on together with the queue
    bool posted = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: posted |= qdx_plat_PostMessage(w, WM_CLOSE, 0, 0); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = virtualKey(e.key.keysym.sym);
            if (vk > 0)
                posted |= qdx_plat_PostMessage(w, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, (uintptr_t)vk, 0);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                s->penDown = true;
                posted |= qdx_plat_PostMessage(w, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && s->penDown) {
                s->penDown = false;
                posted |= qdx_plat_PostMessage(w, WM_LBUTTONUP, 0, qdx_plat_MakeLParam(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // A touch screen only reports the pen while it touches.
            if (s->penDown) posted |= qdx_plat_PostMessage(w, WM_MOUSEMOVE, 1, qdx_plat_MakeLParam(e.motion.x, e.motion.y));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) sdlPresent(w, 0, 0, w->width, w->height);
            break;
        default: break;
        }
    }
    return posted;
}

void sdlFront(QdxWindow* w)
{
    auto* s = static_cast<SdlState*>(w->backendState);
    if (!s) return;
    SDL_RestoreWindow(s->window);
    SDL_RaiseWindow(s->window);
}

int sdlMessageBox(QdxWindow* w, const char* text, const char* title, uint32_t flags)
{
    auto* s = w ? static_cast<SdlState*>(w->backendState) : nullptr;
    qdx_plat_DebugPrint("message box [%s]: %s", title, text);
    SDL_ShowSimpleMessageBox((flags & QDX_MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, title,
                             text, s ? s->window : nullptr);
    return QDX_IDOK;
}

}  // namespace

const QdxDisplayBackend qdx_plat_SdlBackend = {
    .name = "window",
    .open = sdlOpen,
    .close = sdlClose,
    .present = sdlPresent,
    .pump = sdlPump,
    .bringToFront = sdlFront,
    .messageBox = sdlMessageBox,
    .scripted = false,
};

#else

namespace {
int noSdl(QdxWindow*, char* err, size_t cap)
{
    std::snprintf(err, cap, "this build has no SDL2 display; use the headless display");
    return -1;
}
}  // namespace

const QdxDisplayBackend qdx_plat_SdlBackend = {
    .name = "window",
    .open = noSdl,
    .close = nullptr,
    .present = nullptr,
    .pump = nullptr,
    .bringToFront = nullptr,
    .messageBox = nullptr,
    .scripted = false,
};
#endif
