// Windows with a message queue, as the navigator's main window uses them.
//
// Every thread has one queue; a window belongs to the thread that created it and its
// messages are fetched there (qdx_plat_GetMessage / PeekMessage) and handed to its window
// procedure (qdx_plat_DispatchMessage). A message sent from another thread waits until the
// window's thread fetches messages again, which runs it first; a send with a time-out gives
// up when the time passes (the message then still runs later, as on the device). Timers
// arrive as WM_TIMER with their id, on the window's thread. All time-outs use the program
// clock (plat_time.h).
//
// A window is shown by a display backend chosen before it is created: "window" (an SDL2
// window; keys and mouse become key and pen messages), "headless" (no display: input comes
// from a script of timed events and frames are written as PNG) or "none" (tests: a back
// buffer and nothing else). The window's pixels are an RGB565 back buffer that the drawing
// code fills and then shows a rectangle of.
//
// Windows are registered in the run-time folder (plat_thread.h) by class and title, so that
// another process can find one and bring it to the front.
#pragma once

#include <cstddef>
#include <cstdint>

struct QdxWindow;  // a window of this process; only this layer looks inside

// Message numbers, with the values the program's messages have on its devices.
enum : uint32_t {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_ACTIVATE = 0x0006,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_WININICHANGE = 0x001A,
    WM_COPYDATA = 0x004A,
    WM_KEYFIRST = 0x0100,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_KEYLAST = 0x0108,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_CTLCOLOREDIT = 0x0133,
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_MOUSEWHEEL = 0x020A,
    WM_MOUSELAST = 0x020A,
    WM_DEVICECHANGE = 0x0219,
    WM_USER = 0x0400,
};

// Removal flag of qdx_plat_PeekMessage.
enum : uint32_t { QDX_PM_NOREMOVE = 0, QDX_PM_REMOVE = 1 };

// Show commands (the host's show flag).
enum : int32_t { QDX_SW_HIDE = 0, QDX_SW_SHOWNORMAL = 1, QDX_SW_SHOW = 5 };

struct QdxMsg {
    QdxWindow* window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    uint32_t time;  // tick count when it was queued
};

// The payload of WM_COPYDATA (lparam points at one).
struct QdxCopyData {
    uintptr_t data;
    uint32_t bytes;
    const void* payload;
};

typedef intptr_t (*QdxWndProc)(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Packs and unpacks the 16-bit halves of a message parameter (pen positions: x low, y high).
inline intptr_t qdx_plat_MakeLParam(int lo, int hi) { return (intptr_t)(uint32_t)(((uint32_t)(uint16_t)hi << 16) | (uint16_t)lo); }
inline uint16_t qdx_plat_LoWord(uintptr_t v) { return (uint16_t)(v & 0xFFFF); }
inline uint16_t qdx_plat_HiWord(uintptr_t v) { return (uint16_t)((v >> 16) & 0xFFFF); }

// ---- display set-up (the host calls these before the program creates its window)

// "window", "headless" or "none" (the default). 0 when known, -1 otherwise.
int qdx_plat_SetDisplayBackend(const char* name);
const char* qdx_plat_GetDisplayBackend();
// The size of the device screen that the system reports (default 800 x 480).
void qdx_plat_SetScreenSize(int width, int height);
void qdx_plat_GetScreenSize(int* width, int* height);
// Whether the display's driver can turn it between landscape and portrait. The host's
// displays cannot; tests set it to try a unit whose display does.
void qdx_plat_SetDisplayTurns(bool turns);
bool qdx_plat_DisplayTurns();
// Headless: the input script (a host path) and the folder for snapshots. The script is read
// when the window is created; 0 when it parses, else -1 with the message (file, line and
// what is wrong) in err.
int qdx_plat_LoadInputScript(const char* path, char* err, size_t errCap);
// The same from a text (messages name nameForMessages as the file); null text: no script.
int qdx_plat_SetInputScriptText(const char* text, const char* nameForMessages, char* err, size_t errCap);
void qdx_plat_SetFramesDir(const char* hostFolder);
// Headless: what a script line "call TEXT" runs, on the window's thread, once everything the
// lines before it caused has been handled (line: its line number in the script). Messages it
// posts to the window are handled before the next line. Null: such lines do nothing.
typedef void (*QdxScriptCallback)(int line, const char* text, void* user);
void qdx_plat_SetScriptCallback(QdxScriptCallback fn, void* user);
// The last error of window creation (for example a script that could not be run), or "".
const char* qdx_plat_GetWindowError();

// ---- windows

// 0 on success, -1 for a null or empty name or procedure.
int qdx_plat_RegisterClass(const char* className, QdxWndProc proc);
// Creates a visible top-level window of a registered class, with a back buffer of the
// given size (a size of 0 or less takes the screen size). Null on failure.
QdxWindow* qdx_plat_CreateWindow(const char* className, const char* title, int x, int y, int width, int height);
void qdx_plat_DestroyWindow(QdxWindow* w);
bool qdx_plat_IsWindow(QdxWindow* w);
// Moves and resizes; the back buffer follows the new size (its content is kept where it fits).
int qdx_plat_MoveWindow(QdxWindow* w, int x, int y, int width, int height, bool repaint);
void qdx_plat_GetWindowRect(QdxWindow* w, int* x, int* y, int* width, int* height);
void qdx_plat_ShowWindow(QdxWindow* w, int32_t cmd);
// Puts the window at the top of the z-order without moving it.
void qdx_plat_SetWindowTopmost(QdxWindow* w);
// Marks the window as needing WM_PAINT.
void qdx_plat_InvalidateWindow(QdxWindow* w);
void qdx_plat_SetWindowUserData(QdxWindow* w, void* data);
void* qdx_plat_GetWindowUserData(QdxWindow* w);
// How often this window was brought to the front (by qdx_plat_SetForegroundWindow from
// this or another process).
uint32_t qdx_plat_GetForegroundRequests(QdxWindow* w);

// ---- messages

bool qdx_plat_PostMessage(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam);
// True while a window procedure runs a message sent with qdx_plat_SendMessage(Timeout) by a
// thread of this process (its sender waits, so pointers in its parameters are alive); false
// for a posted message.
bool qdx_plat_InSendMessage();
// Runs the window procedure and returns its result; from another thread, waits for the
// window's thread to run it. 0 when the window is gone.
intptr_t qdx_plat_SendMessage(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam);
// As SendMessage, but gives up after timeoutMs: non-zero when the procedure ran in time
// (its result in *result), 0 on time-out or when the window is gone.
int qdx_plat_SendMessageTimeout(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                uint32_t flags, uint32_t timeoutMs, intptr_t* result);
// As SendMessageTimeout, but a sender on another thread also gives up as soon as giveUp()
// answers true (asked every few milliseconds of the program clock): -1 then, and the
// message is dropped without running. For a worker whose receiving thread may be waiting
// for it to stop, so that neither waits on the other. The time-out counts only until the
// receiving thread takes the message up: one still waiting then is dropped unrun (0), one
// already running is waited for until it ends, so it never runs beside the sender.
int qdx_plat_SendMessageTimeoutUnless(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                      uint32_t timeoutMs, bool (*giveUp)(), intptr_t* result);
// Waits for the next message of this thread (of window filter only, when given): 1 with
// the message in *out, 0 after qdx_plat_PostQuitMessage (out->message is WM_QUIT).
int qdx_plat_GetMessage(QdxMsg* out, QdxWindow* filter);
// Looks for a message in [first, last] (both 0: any) without waiting; true when one was
// found (and removed with QDX_PM_REMOVE).
bool qdx_plat_PeekMessage(QdxMsg* out, QdxWindow* filter, uint32_t first, uint32_t last, uint32_t remove);
intptr_t qdx_plat_DispatchMessage(const QdxMsg* msg);
void qdx_plat_PostQuitMessage(int code);
// WM_CLOSE destroys the window; every other message gives 0.
intptr_t qdx_plat_DefWindowProc(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Starts or restarts the timer id of the window: WM_TIMER with wparam = id every
// intervalMs. 0 on failure, else id.
uint32_t qdx_plat_SetTimer(QdxWindow* w, uint32_t id, uint32_t intervalMs);
bool qdx_plat_KillTimer(QdxWindow* w, uint32_t id);

// ---- windows of other processes

// A window found by class and title, in this process or another.
struct QdxWindowRef {
    uint32_t processId;
    uint32_t windowId;  // unique within its process
};
// True when a window with exactly that class and title exists; a null class or title
// matches any (not both).
bool qdx_plat_FindWindow(const char* className, const char* title, QdxWindowRef* out);
// Brings the window to the front (in another process: asks that process to). 0 when the
// request was delivered, -1 otherwise.
int qdx_plat_SetForegroundWindow(const QdxWindowRef* ref);
QdxWindowRef qdx_plat_GetWindowRef(QdxWindow* w);
// Hands WM_COPYDATA to a window of this or another process (the way another program passes a
// destination): the window procedure gets wparam 0 and lparam pointing at a QdxCopyData whose
// payload, a copy of at most QDX_COPYDATA_MAX_BYTES, lives for the call. In this process the
// call waits for the procedure; to another process the request is queued there. 0 when
// delivered, -1 otherwise (no such window, payload too large).
enum : uint32_t { QDX_COPYDATA_MAX_BYTES = 60000 };
int qdx_plat_SendCopyData(const QdxWindowRef* ref, uintptr_t data, const void* payload, uint32_t bytes);
// Posts a message to a window of this or another process. To another process only the
// program's own messages travel (WM_USER up to QDX_POST_MESSAGE_LAST), and only those that
// the receiving window admitted; parameters travel as numbers. 0 when handed to the other
// process, -1 otherwise.
enum : uint32_t { QDX_POST_MESSAGE_LAST = 0x7FFF };
int qdx_plat_PostToWindowRef(const QdxWindowRef* ref, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Lets other programs of this user post that message (WM_USER .. QDX_POST_MESSAGE_LAST) to the
// window. Other programs reach a window only through this, the copy data and the
// bring-to-front request: admit only messages whose parameters are plain values. 0 on
// success, -1 for a message out of that range or a window that is gone.
int qdx_plat_AllowMessageFromOtherPrograms(QdxWindow* w, uint32_t message);

// ---- pixels

// The window's back buffer: RGB565, pitch in pixels.
struct QdxPixels {
    uint16_t* pixels;
    int width;
    int height;
    int pitch;
};
// 0 ok (the window's back buffer in *out), -1 when the window is gone.
int qdx_plat_LockWindowPixels(QdxWindow* w, QdxPixels* out);
// Shows that rectangle of the back buffer on the display (clipped to the window).
void qdx_plat_UnlockWindowPixels(QdxWindow* w, int x, int y, int cx, int cy);
// Writes the back buffer as a PNG file (host path); 0 on success.
int qdx_plat_SaveWindowPng(QdxWindow* w, const char* hostPath);

// The pointer shape over the program's windows: the system's wait cursor while a long
// operation runs, else none (a pen device shows no pointer). Without a display only the
// state is kept.
void qdx_plat_SetWaitCursor(bool wait);
bool qdx_plat_IsWaitCursor();
// No pointer at all (a pen device shows none); whether one is shown.
void qdx_plat_HideCursor();
bool qdx_plat_IsCursorShown();
