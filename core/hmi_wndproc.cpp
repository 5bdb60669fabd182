// The main window's procedure, the key table with its multi-press digit keys, and the
// dispatch of one InputEvent to the current screen.
//
// The multi-press keys work like a phone keypad: digit 2 pressed again within 1100 ms
// first sends a Backspace (the screen removes the previous character) and then the next
// letter of its cycle; the Backspace is left out when the text field refused the previous
// press (it was full, or its screen took the character back), which typed nothing to remove, and on the stroke keyboard, whose
// digit keys are strokes, every press is the digit itself. Any other key or a tap in between
// ends the cycle, so the Backspace never takes a character typed since the previous press. Tick differences are unsigned, so the test survives the wrap of the
// 32-bit tick counter.
#include <cstring>

#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_widgets.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "input/ime.h"
#include "platform/qdx_plat.h"

namespace {

constexpr int16_t DEFAULT_KEYS[QDX_KEY_TABLE_ROWS] = {
    13,  27,  38,  40,  37,  39,  197, 193, 196, 123, 122,  // 0..10: Enter Escape arrows, device keys, F12 F11
    -1,  -1,  -1,  121, -1,  -1,  -1,  -1,  124, 125, 8,    // 11..21: F10, F13, F14, Backspace
    48,  49,  50,  51,  52,  53,  54,  55,  56,  57,        // 22..31: digits 0..9
    65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,
    78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  // 32..57: A..Z
    -1,  -1,  -1,  117, 118,                                         // 58..62: F6, F7
};

struct MultiPressRow {
    uint16_t codes[5];
    int32_t cycle;
};
constexpr MultiPressRow MULTI_PRESS[8] = {
    {{24, 32, 33, 34, 0}, 4},  {{25, 35, 36, 37, 0}, 4},  {{26, 38, 39, 40, 0}, 4},  {{27, 41, 42, 43, 0}, 4},
    {{28, 44, 45, 46, 0}, 4},  {{29, 47, 48, 49, 50}, 5}, {{30, 51, 52, 53, 0}, 4},  {{31, 54, 55, 56, 57}, 5},
};

bool isMultiPressKey(uint16_t code) { return code >= 24 && code <= 31; }

void flushPointerMessages(QdxWindow* w)
{
    QdxMsg m;
    while (qdx_plat_PeekMessage(&m, w, WM_MOUSEMOVE, WM_MOUSEWHEEL, QDX_PM_REMOVE)) {
    }
}

// The screens say where the map follows the pen (every map screen a drag pans, the results
// on the map and a stored place's map among them); until they have installed their key
// services the core's own short list of the vehicle's maps stands in.
bool isMapViewScreen(int32_t id)
{
    if (const HmiKeyServices* keys = qdx_hmi_Widgets()->keys; keys && keys->isMapViewScreen)
        return keys->isMapViewScreen();
    return qdx_hmi_IsMapViewScreenId(id);
}

// Hands the event to the screens; true when a screen's exit command ends the run, after the
// settings files are saved and the window is asked to close.
bool dispatchOrLeave(QdxWindow* window, HmiState* s)
{
    if (qdx_hmi_DispatchInput(&s->event) != 1) return false;
    qdx_hmi_PrepareExit();
    qdx_hmi_RequestClose(window);
    return true;
}

void penEvent(HmiState* s, int16_t kind, intptr_t lparam)
{
    s->event.kind = kind;
    s->event.keyCode = 0;
    s->event.x = qdx_plat_LoWord((uintptr_t)lparam);
    s->event.y = (int16_t)qdx_plat_HiWord((uintptr_t)lparam);
}

}  // namespace

int16_t* qdx_hmi_KeyTable() { return qdx_hmi_State()->keyTable; }

void qdx_hmi_ResetKeyTable()
{
    HmiState* s = qdx_hmi_State();
    std::memcpy(s->keyTable, DEFAULT_KEYS, sizeof DEFAULT_KEYS);
    s->multiPressKey = -1;
    s->multiPressTick = 0;
    s->multiPressPos = 0;
    s->penUpDelivered = true;
}

uint16_t qdx_hmi_MapKeyCode(uint32_t virtualKey)
{
    const int16_t* table = qdx_hmi_State()->keyTable;
    for (int i = 0; i < QDX_KEY_TABLE_ROWS; ++i)
        if ((uint16_t)table[i] == (uint16_t)virtualKey) return (uint16_t)i;
    return QDX_KEY_NONE;
}

uint32_t qdx_hmi_LastInputTick() { return qdx_hmi_State()->lastInputTick; }

void qdx_gfx_TranslateKeyEvent(InputEvent* event)
{
    if (!event || !isMultiPressKey(event->keyCode)) return;
    HmiState* s = qdx_hmi_State();
    // On the stroke keyboard the digits are strokes: a quick second press is a second stroke.
    if (qdx_ime_DigitKeysTypeStrokes()) {
        s->multiPressKey = -1;
        return;
    }
    int32_t key = event->keyCode - 24;
    const MultiPressRow& row = MULTI_PRESS[key];
    uint32_t now = qdx_plat_GetTickCount();
    if (key == s->multiPressKey && now - s->multiPressTick < QDX_MULTIPRESS_WINDOW_MS) {
        // A press the text field refused typed nothing: a Backspace would take the
        // character before it, one the user typed.
        if (!qdx_ime_LastKeyRefused()) {
            InputEvent back = *event;
            back.keyCode = QDX_KEY_BACKSPACE;
            qdx_hmi_DispatchInput(&back);
        }
        s->multiPressTick = now;
        event->keyCode = row.codes[s->multiPressPos];
    } else {
        s->multiPressKey = key;
        s->multiPressTick = now;
        s->multiPressPos = 0;
        event->keyCode = row.codes[0];
    }
    s->multiPressPos = (s->multiPressPos + 1) % row.cycle;
}

namespace {

int runPenHook(InputEvent* event, int which)
{
    const ScreenEntry* row = qdx_hmi_FindScreen(qdx_hmi_GetCurrentScreenId());
    if (!row) return 1;
    auto hook = which == 1 ? row->penDown : which == 2 ? row->penUp : row->penMove;
    return hook ? hook(event, row) : 0;
}

}  // namespace

int qdx_hmi_DispatchPenDownHook(InputEvent* event) { return runPenHook(event, 1); }
int qdx_hmi_DispatchPenUpHook(InputEvent* event) { return runPenHook(event, 2); }
int qdx_hmi_DispatchPenMoveHook(InputEvent* event) { return runPenHook(event, 3); }

bool qdx_hmi_IsMapViewScreenId(int32_t id)
{
    // The screens where the map follows the pen (dragging needs every move); the map
    // screens may narrow this down with a test of their own.
    switch (id) {
    case 650100: case 650200: case 650500: case 650600: case 660001: return true;
    default: return false;
    }
}

int qdx_hmi_DispatchInput(InputEvent* event)
{
    if (!event) return 0;
    if (event->kind == QDX_INPUT_PEN_MOVE) return qdx_hmi_DispatchPenMoveHook(event);
    if (event->kind == QDX_INPUT_PEN_UP && qdx_hmi_DispatchPenUpHook(event) != 0) return 0;
    if (event->kind == QDX_INPUT_PEN_DOWN && qdx_hmi_DispatchPenDownHook(event) != 0) return 0;
    // The keys every screen shares are handled before the screen sees them, then the map's
    // global hot areas.
    // Whatever an event started, the busy indicator is gone once it has been handled.
    if (qdx_hmi_PreDispatchKey(event) == 1 || qdx_hmi_HandleMapHotAreas(event)) {
        qdx_hmi_RedrawCurrentScreen();
        qdx_hmi_HideBusy();
        return 0;
    }
    const ScreenEntry* row = qdx_hmi_FindScreen(qdx_hmi_GetCurrentScreenId());
    if (row && row->input) {
        int32_t next = row->input(event);
        if (next == QDX_SCREEN_QUIT) {
            qdx_hmi_HideBusy();
            return 1;
        }
        // The answer becomes the current screen as it is: a screen that leads to another
        // has already run that screen's open handler (forward) or qdx_hmi_SwitchScreen
        // (back), so running a handler here would run it twice. An id without a row would
        // leave no screen to draw or to take input, so the current one stays.
        if (next != qdx_hmi_GetCurrentScreenId() && qdx_hmi_FindScreen(next)) qdx_hmi_SetCurrentScreenId(next);
    }
    qdx_hmi_RedrawCurrentScreen();
    qdx_hmi_HideBusy();
    return 0;
}

intptr_t qdx_hmi_MainWndProc(QdxWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    HmiState* s = qdx_hmi_State();
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    // While a storage card is away the data may be gone: nothing runs but the device
    // change that reports the card back and the close, so the program can always recover
    // or end.
    if (s->cardRemovalCount > 0 && message != WM_DEVICECHANGE && message != WM_CLOSE) return 0;
    // A worker command's record lives on the waiting sender's stack: only a send from a thread
    // of this process carries a live one, so a posted command (from wherever) is dropped.
    if (message == QDX_HMI_WORKER_COMMAND)
        return qdx_plat_InSendMessage() ? qdx_hmi_OnWorkerCommand((uint32_t)(wparam & 0xFFFF), lparam) : 0;
    qdx_hmi_PreMessageHook(window, message, wparam, lparam);
    switch (message) {
    case WM_ACTIVATE:
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: {
        // The window follows the drawing port's screen (it may have been turned).
        GfxRect16 r{};
        qdx_gfx_GetSurfaceRect(&r, 0);
        if (r.right > 0 && r.bottom > 0) qdx_plat_MoveWindow(window, 0, 0, r.right + 1, r.bottom + 1, false);
        qdx_hmi_OnPaint();
        return 0;
    }
    case WM_CLOSE:
        // A close that no exit command prepared (the window's close box, the host ending
        // the run) saves first as well: the settings and records that wait for the save at
        // exit (the map's view mode, an edited place, the last points of a recording) are
        // not lost. Not while a storage card is away: its files are not there to write.
        // A settings page's preview (a skin, a volume) is not what the user chose: it is
        // given back before the save, as the page's back gives it.
        if (!qdx_hmi_System()->exiting && s->cardRemovalCount == 0) {
            if (const HmiKeyServices* keys = qdx_hmi_Widgets()->keys; keys && keys->undoScreenPreview)
                keys->undoScreenPreview(qdx_hmi_GetCurrentScreenId());
            qdx_hmi_PrepareExit();
        }
        qdx_hmi_SystemShutdown();
        qdx_gfx_PortShutdown();
        qdx_plat_PostQuitMessage(0);
        return qdx_plat_DefWindowProc(window, message, wparam, lparam);
    case WM_WININICHANGE: qdx_hmi_OnWorkerCommand(12290, lparam); return 0;  // orientation change
    case WM_COPYDATA: return qdx_hmi_OnCopyData(wparam, lparam);
    case WM_KEYDOWN: {
        s->lastInputTick = qdx_plat_GetTickCount();
        s->event.kind = QDX_INPUT_KEY;
        s->event.keyCode = qdx_hmi_MapKeyCode((uint32_t)wparam);
        s->event.x = 0;
        s->event.y = 0;
        if (isMultiPressKey(s->event.keyCode))
            qdx_gfx_TranslateKeyEvent(&s->event);
        else
            s->multiPressKey = -1;  // another key typed in between ends the digit's cycle
        qdx_hmi_RedrawCurrentScreen();
        if (s->event.keyCode != QDX_KEY_NONE) dispatchOrLeave(window, s);
        return 0;
    }
    case WM_COMMAND:
        if (wparam == QDX_HMI_GPS_FIX_COMMAND) {
            qdx_hmi_OnGpsFix();
            return 0;
        }
        return qdx_plat_DefWindowProc(window, message, wparam, lparam);
    case WM_TIMER: qdx_hmi_OnTimer((uint32_t)(wparam & 0xFFFF), lparam); return 0;
    case WM_MOUSEMOVE:
        s->lastInputTick = qdx_plat_GetTickCount();
        penEvent(s, QDX_INPUT_PEN_MOVE, lparam);
        qdx_hmi_DispatchInput(&s->event);
        return 0;
    case WM_LBUTTONDOWN: {
        if (cfg->penIgnoreUntilRelease && !s->penUpDelivered) return 0;
        s->lastInputTick = qdx_plat_GetTickCount();
        penEvent(s, QDX_INPUT_PEN_DOWN, lparam);
        s->penUpDelivered = false;
        // A tap may type a character too: the next digit press starts its cycle again.
        s->multiPressKey = -1;
        if (dispatchOrLeave(window, s)) return 0;
        if (cfg->penUpOnPress == 1) {
            // A tap is complete on the press: the pen-up goes with it.
            s->penUpDelivered = true;
            penEvent(s, QDX_INPUT_PEN_UP, lparam);
            if (dispatchOrLeave(window, s)) return 0;
        }
        if (cfg->flushPointerMessages && !isMapViewScreen(qdx_hmi_GetCurrentScreenId())) flushPointerMessages(window);
        return 0;
    }
    case WM_LBUTTONUP:
        if (cfg->penUpOnPress == 1) return 0;  // already delivered with the press
        penEvent(s, QDX_INPUT_PEN_UP, lparam);
        s->penUpDelivered = true;
        if (dispatchOrLeave(window, s)) return 0;
        if (cfg->flushPointerMessages && !isMapViewScreen(qdx_hmi_GetCurrentScreenId())) flushPointerMessages(window);
        return 0;
    case WM_DEVICECHANGE: return qdx_hmi_OnDeviceChange(wparam, lparam);
    default: return qdx_plat_DefWindowProc(window, message, wparam, lparam);
    }
}
