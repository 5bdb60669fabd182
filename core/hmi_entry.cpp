// The library's export and the main window: single instance, class and title, sizing, the
// font-file swap, the drawing port, start-up and the message loop; and the process helpers
// that other parts use (large blocks, the GPS fix hand-off, the orderly close, the fatal
// error box).
//
// The single-instance test has two halves on purpose: the named mutex stops a second
// start even when the first instance's window has another class and title, and the window
// search brings the running instance to the front.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/qdx_text.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "positioning/gps.h"
#include "platform/qdx_plat.h"

namespace {

constexpr const char* INSTANCE_MUTEX_NAME = "_TEMPLATEDLG_EXE_MUTEX_NAVI";

bool isLargeScreen(int w, int h) { return (w == 800 && h == 480) || (w == 640 && h == 480) || (w == 480 && h == 640); }

int gfxLock(QdxWindow* w, GfxWindowPixels* out)
{
    QdxPixels p{};
    int rc = qdx_plat_LockWindowPixels(w, &p);
    *out = GfxWindowPixels{p.pixels, p.width, p.height, p.pitch};
    return rc;
}

void gfxUnlock(QdxWindow* w, int x, int y, int cx, int cy) { qdx_plat_UnlockWindowPixels(w, x, y, cx, cy); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int QDX_DLL_MAIN(HostStartInfo* info)
{
    if (!info) return -1;
    HmiState* s = qdx_hmi_State();
    s->hostCallback = info->hostCallback;
    s->pcmBuffer1 = info->pcmBuffer1;
    s->pcmBuffer2 = info->pcmBuffer2;
    s->pcmBufferBytes = info->pcmBufferBytes ? info->pcmBufferBytes : QDX_HOST_PCM_SAMPLES * 2u;
    return qdx_hmi_CreateWindowAndRun(info->instance, info->previousInstance, info->commandLine, info->showFlag);
}

int qdx_hmi_DllEntry(void* instance, uint32_t reason, void* reserved)
{
    // Thread notifications do not exist for a shared object; nothing else to do.
    (void)instance;
    (void)reason;
    (void)reserved;
    return 1;
}

void qdx_hmi_WindowIdentity(int32_t flag, char* className, char* title, size_t cap)
{
    if (!className || !title || cap == 0) return;
    std::snprintf(className, cap, "%s", flag == 1 ? "WENDMARK_NAVI" : "WENDMARK_NAVIGATION");
    std::snprintf(title, cap, "%s", flag == 1 ? "WENDMARK_NAVI" : "WENDMARK NAVI");
}

int qdx_hmi_CreateInstanceMutex()
{
    bool existed = false;
    QdxNamedMutex* m = qdx_plat_NamedMutexCreate(INSTANCE_MUTEX_NAME, &existed);
    // Without the lock a second instance could run on the same program folder, and a folder
    // another user controls could hold it for us: no start at all.
    if (!m) return -1;
    if (existed) {
        qdx_plat_NamedMutexClose(m);
        return 0;
    }
    // Held until the process ends; a later run of the export in the same process (tests, each
    // with a run-time folder of its own) holds the lock of its own folder instead.
    if (qdx_hmi_State()->instanceMutex) qdx_plat_NamedMutexClose(qdx_hmi_State()->instanceMutex);
    qdx_hmi_State()->instanceMutex = m;
    return 1;
}

int qdx_hmi_LandscapeWanted()
{
    int32_t o = qdx_hmi_DeviceConfig()->orientation;
    if (o == 0) return 0;
    if (o == 1) return 1;
    int w = 0, h = 0;
    qdx_plat_GetScreenSize(&w, &h);
    return w > h ? 1 : 0;
}

const char* qdx_hmi_GetModuleDir()
{
    HmiState* s = qdx_hmi_State();
    // The program folder is the file root the host set; it is checked to fit at start-up.
    std::snprintf(s->moduleDir, sizeof s->moduleDir, "%s", qdx_plat_GetFileRoot());
    return s->moduleDir;
}

int qdx_hmi_RenameModuleFile(const char16_t* from, const char16_t* to)
{
    if (!from || !to) return 0;
    std::string dir = qdx_hmi_GetModuleDir();
    std::string a = dir + "\\" + qdx_base_Utf16ToUtf8(from), b = dir + "\\" + qdx_base_Utf16ToUtf8(to);
    // As MoveFile, the move fails onto a name that is taken: a font file copied onto the card
    // beside the parked one of the same name is never deleted by the swap.
    char taken[1024];
    if (qdx_plat_ResolvePath(b.c_str(), taken, sizeof taken) != 1) return 0;
    return qdx_plat_FileMove(a.c_str(), b.c_str()) == 0 ? 1 : 0;
}

uint32_t qdx_hmi_SwapFontFiles(int width, int height)
{
    // The set not in use is parked under "NEW_" + its name; a move whose source is missing
    // (already in place) fails quietly, so any earlier state of the folder ends right.
    static const char16_t* const LARGE[] = {u"QDXFNT24.PRF", u"QDXFNT28.PRF", u"QDXFNT24.PCH", u"QDXFNT28.PCH"};
    static const char16_t* const LARGE_PARKED[] = {u"NEW_QDXFNT24.PRF", u"NEW_QDXFNT28.PRF", u"NEW_QDXFNT24.PCH",
                                                   u"NEW_QDXFNT28.PCH"};
    HmiState* s = qdx_hmi_State();
    if (isLargeScreen(width, height)) {
        for (int i = 0; i < 4; ++i) qdx_hmi_RenameModuleFile(LARGE_PARKED[i], LARGE[i]);
        qdx_hmi_RenameModuleFile(u"QDXFONT.BIN", u"NEW_QDXFONT.BIN");
        s->fontIndexEntries = 1200;
    } else {
        for (int i = 0; i < 4; ++i) qdx_hmi_RenameModuleFile(LARGE[i], LARGE_PARKED[i]);
        qdx_hmi_RenameModuleFile(u"NEW_QDXFONT.BIN", u"QDXFONT.BIN");
        s->fontIndexEntries = 2000;
    }
    return s->fontIndexEntries;
}

uint32_t qdx_hmi_GetFontIndexEntries()
{
    uint32_t n = qdx_hmi_State()->fontIndexEntries;
    return n ? n : 2000;
}

QdxWindow* qdx_hmi_GetMainWindow() { return qdx_hmi_State()->mainWindow; }
int16_t* qdx_hmi_GetPcmBuffer(int which)
{
    return which == 1 ? qdx_hmi_State()->pcmBuffer1 : which == 2 ? qdx_hmi_State()->pcmBuffer2 : nullptr;
}
QdxHostCallback qdx_hmi_GetHostCallback() { return qdx_hmi_State()->hostCallback; }

int qdx_hmi_CreateWindowAndRun(void* instance, void* previous, const void* commandLine, int32_t showFlag)
{
    (void)previous;
    (void)commandLine;
    HmiState* s = qdx_hmi_State();
    // The class and title carry the configuration's window identity, so the container is
    // read before them; a missing or wrong-version one leaves the built-in identity. The
    // sizing reads it again and start-up takes (and reports) every value.
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    qdx_hmi_LoadDeviceConfig(cfg);
    qdx_hmi_ApplyDeviceConfig(cfg);
    char className[40], title[40];
    qdx_hmi_WindowIdentity(cfg->windowIdentity, className, title, sizeof className);

    QdxWindowRef running{};
    int first = qdx_hmi_CreateInstanceMutex();
    if (first < 0) {
        char why[400] = "";
        if (qdx_plat_CheckRuntimeDir(why, sizeof why) == 0)
            std::snprintf(why, sizeof why, "the single-instance lock in '%s' cannot be taken", qdx_plat_GetRuntimeDir());
        char text[480];
        std::snprintf(text, sizeof text, "The navigator does not start: %s.", why);
        qdx_plat_MessageBox(nullptr, text, "System ERROR", QDX_MB_ICONERROR);
        return -1;
    }
    if (first == 0) {
        if (qdx_plat_FindWindow(className, title, &running)) qdx_plat_SetForegroundWindow(&running);
        return 0;
    }
    s->instance = instance;
    if (qdx_plat_FindWindow(className, title, &running)) {
        qdx_plat_SetForegroundWindow(&running);
        return 0;
    }
    if (qdx_plat_RegisterClass(className, qdx_hmi_MainWndProc) != 0) return 0;
    QdxWindow* w = qdx_plat_CreateWindow(className, title, 0, 0, 0, 0);
    if (!w) {
        const char* why = qdx_plat_GetWindowError();
        if (*why) qdx_plat_DebugPrint("%s", why);
        return 0;
    }
    s->mainWindow = w;
    qdx_plat_SetWindowTopmost(w);

    int width = 0, height = 0;
    qdx_hmi_ChooseScreenSize(qdx_hmi_DeviceConfig(), &width, &height);
    qdx_plat_MoveWindow(w, 0, 0, width, height, true);

    qdx_hmi_SwapFontFiles(width, height);
    // The drawing port draws surface 0 straight into the window's back buffer.
    qdx_gfx_AttachPort(&s->port);
    s->port.windowOps = GfxWindowOps{gfxLock, gfxUnlock};
    qdx_gfx_SetScreen(width, height, w);
    s->port.fonts.preloadCount = qdx_hmi_GetFontIndexEntries();
    qdx_gfx_PortInit();  // a missing font leaves text undrawn, not the program stopped
    qdx_gfx_RotateSurfaces(qdx_hmi_LandscapeWanted() != 0);

    qdx_plat_ShowWindow(w, showFlag);
    qdx_plat_HideCursor();  // a touch screen shows no pointer

    int rc = qdx_hmi_SystemInit();
    if (rc == -1) {
        qdx_plat_MessageBox(w, "Navi system start up fail because can not alloc enough memory.", "System ERROR",
                            QDX_MB_ICONERROR);
        qdx_plat_Sleep(2000);
        qdx_plat_DestroyWindow(w);
        s->mainWindow = nullptr;
        return -1;
    }
    if (rc != 0) {
        qdx_plat_DestroyWindow(w);
        s->mainWindow = nullptr;
        return -1;
    }
    QdxMsg m;
    while (qdx_plat_GetMessage(&m, w) > 0) qdx_plat_DispatchMessage(&m);
    s->mainWindow = nullptr;
    return 0;
}

// ---- process helpers

void* qdx_hmi_BigAlloc(size_t bytes) { return qdx_plat_BigAlloc(bytes); }

void qdx_hmi_BigFree(void* p)
{
    // Blocks live until the process ends; callers only clear their pointers.
    (void)p;
}

int qdx_hmi_SendGpsFixToUi()
{
    intptr_t result = 0;
    // The window's thread may be the one stopping this worker and waiting for it to end (at
    // shut-down): a stop ends the send at once instead of its time-out.
    int rc = qdx_plat_SendMessageTimeoutUnless(qdx_hmi_GetMainWindow(), WM_COMMAND, QDX_HMI_GPS_FIX_COMMAND, 0,
                                               QDX_HMI_GPS_SEND_TIMEOUT_MS, qdx_gps_IsStopAskedOfCaller, &result);
    if (rc < 0) return 0;
    // A reader that failed to hand over must not spin on the next fix at once.
    if (rc == 0) qdx_plat_Sleep(QDX_HMI_GPS_SEND_RETRY_PAUSE_MS);
    return rc;
}

int qdx_hmi_NotifyMainWindow()
{
    QdxWindow* w = qdx_hmi_GetMainWindow();
    if (!w) return 0;
    intptr_t result = 0;
    return qdx_plat_SendMessageTimeoutUnless(w, WM_COMMAND, QDX_HMI_GPS_FIX_COMMAND, 0, QDX_HMI_GPS_NOTIFY_TIMEOUT_MS,
                                             qdx_gps_IsStopAskedOfCaller, &result) > 0;
}

void qdx_gfx_NotifyMainWindow() { qdx_hmi_NotifyMainWindow(); }

void qdx_hmi_RequestClose(QdxWindow* window)
{
    // The wave-out volume goes back to its start-up value (volume mode 2) in the voice
    // output's shut-down; here only the queue is cleared, so no key or tap that was still
    // waiting runs against a closing program.
    QdxMsg m;
    while (qdx_plat_PeekMessage(&m, window, WM_KEYDOWN, WM_MOUSEWHEEL, QDX_PM_REMOVE)) {
    }
    qdx_plat_SendMessage(window, WM_CLOSE, 0, 0);
}

int qdx_hmi_TrackOpenFile(QdxFile* f)
{
    HmiState* s = qdx_hmi_State();
    for (QdxFile*& slot : s->openFiles)
        if (!slot) {
            slot = f;
            return 0;
        }
    return -1;
}

void qdx_hmi_UntrackOpenFile(QdxFile* f)
{
    for (QdxFile*& slot : qdx_hmi_State()->openFiles)
        if (slot == f) slot = nullptr;
}

void qdx_hmi_CloseOpenFiles()
{
    HmiState* s = qdx_hmi_State();
    for (int i = 0; i < 16; ++i)
        if (s->flushHooks[i]) s->flushHooks[i](s->flushUsers[i]);
    for (QdxFile*& f : s->openFiles)
        if (f) {
            qdx_plat_FileFlush(f);
            qdx_plat_FileClose(f);
            f = nullptr;
        }
}

int qdx_hmi_AddFatalFlushHook(void (*fn)(void*), void* user)
{
    HmiState* s = qdx_hmi_State();
    for (int i = 0; i < 16; ++i)
        if (!s->flushHooks[i]) {
            s->flushHooks[i] = fn;
            s->flushUsers[i] = user;
            return 0;
        }
    return -1;
}

void qdx_hmi_FatalErrorBox(const char16_t* text)
{
    HmiState* s = qdx_hmi_State();
    qdx_plat_MessageBox(s->mainWindow, qdx_base_Utf16ToUtf8(text).c_str(), "错误", QDX_MB_OK);
    // The process ends without any shut-down: what the record files hold must reach the
    // disk first, or the last saved state would be lost with it.
    qdx_hmi_CloseOpenFiles();
    qdx_plat_ExitProcess(0);
}
