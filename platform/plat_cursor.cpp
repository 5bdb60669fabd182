// The wait cursor. With an SDL window the system's wait cursor is shown and hidden again;
// otherwise only the state is kept, which is what a headless run can show.
#include "platform/plat_window.h"

#include <atomic>

#ifdef QDX_HAVE_SDL2
#include <SDL.h>
#endif

namespace {
std::atomic<bool> g_wait{false};
std::atomic<bool> g_shown{true};  // a window shows the system's pointer until told otherwise
#ifdef QDX_HAVE_SDL2
SDL_Cursor* g_waitCursor = nullptr;  // made once, kept until the process ends
#endif
}  // namespace

void qdx_plat_SetWaitCursor(bool wait)
{
    g_wait.store(wait);
    g_shown.store(wait);
#ifdef QDX_HAVE_SDL2
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (wait) {
        if (!g_waitCursor) g_waitCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (g_waitCursor) SDL_SetCursor(g_waitCursor);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
    }
#endif
}

bool qdx_plat_IsWaitCursor() { return g_wait.load(); }

void qdx_plat_HideCursor() { qdx_plat_SetWaitCursor(false); }

bool qdx_plat_IsCursorShown() { return g_shown.load(); }
