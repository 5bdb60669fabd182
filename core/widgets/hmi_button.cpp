// Button store operations. The store belongs to whichever screen is current; each screen
// clears it and lays its buttons out again on enter, so nothing here survives a screen
// switch on purpose.
//
// The widget state record is defined here as well, since the button store is its largest
// part and every other widget file reaches the record through `qdx_hmi_Widgets`.
#include "core/widgets/hmi_button.h"

#include <cstring>

#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_resources.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_list.h"
#include "gfx/gfx.h"
#include "core/files/hmi_params.h"
#include "core/hmi_system.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "search/sch.h"

static uint16_t* GbkToWide(const uint8_t* gbk, uint16_t* out)
{
    return qdx_gfx_GbkToUnicode(reinterpret_cast<const char*>(gbk), out);
}

static uint8_t* WideToGbk(const uint16_t* text, uint8_t* out)
{
    qdx_gfx_UnicodeToGbk(text, reinterpret_cast<char*>(out));
    return out;
}

static void DrawPolygon(const int32_t* points, int count, int32_t pen, int32_t fill, int surface)
{
    GfxPoint pts[16];
    if (count > 16) count = 16;
    for (int i = 0; i < count; ++i) pts[i] = GfxPoint{points[2 * i], points[2 * i + 1]};
    qdx_gfx_SetPenBrush(pen, fill, 1, surface);
    qdx_gfx_DrawPolygon(pts, count, surface);
}

static uint16_t* SurfacePixels(int surface, int* width, int* height, int* stride)
{
    if (surface < 1 || surface > 4) return nullptr;
    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
    if (!v || !v->pixels) return nullptr;
    *width = v->width;
    *height = v->height;
    *stride = v->pitch / 2;
    return v->pixels;
}

// The main window's pen and key messages for the widgets' own loops (scroll bar and page
// button repeat, thumb drag): a release or a key is a result, a move only fills in its point.
static int PollMainWindow(InputEvent* out)
{
    const GfxPort* port = qdx_gfx_Port();
    if (!port || !port->window) {
        // No window, no pen to follow: the gesture ends at once.
        *out = InputEvent{QDX_INPUT_PEN_UP, 0, 0, 0};
        return 1;
    }
    GfxPolledInput in{};
    int got = qdx_gfx_PollInput(&in);
    // A window asked to close (its close button, the end of a headless script) sends no
    // release any more: the gesture ends, and the close waits in the queue for the window.
    QdxMsg close;
    if (!got && in.kind == -1 && qdx_plat_PeekMessage(&close, port->window, WM_CLOSE, WM_CLOSE, QDX_PM_NOREMOVE)) {
        *out = InputEvent{QDX_INPUT_PEN_UP, 0, 0, 0};
        return 1;
    }
    out->kind = in.kind;
    out->keyCode = (uint16_t)in.key;
    out->x = (uint16_t)in.x;
    out->y = (int16_t)in.y;
    return got;
}

static HmiWidgetState g_widgets;

// Skin pictures: a reference is the address of the picture's record in the skin picture
// table, drawn through the resource layer.
static void DrawSkinPicture(int x, int y, int w, int h, PictureRef pic, int32_t key, int surface, int fromFile)
{
    ResourceState* rs = static_cast<ResourceState*>(g_widgets.resources);
    if (rs && pic)
        qdx_hmi_DrawResourceImage(rs, x, y, w, h, reinterpret_cast<const SkinPicture*>(pic), key, surface, fromFile != 0);
}

static void DrawSkinPictureAlpha(int x, int y, int w, int h, PictureRef pic, int32_t key, int surface, int fromFile,
                                 int opacity)
{
    ResourceState* rs = static_cast<ResourceState*>(g_widgets.resources);
    if (rs && pic)
        qdx_hmi_DrawResourceImageAlpha(rs, x, y, w, h, reinterpret_cast<const SkinPicture*>(pic), key, surface, opacity,
                                       fromFile != 0);
}

static void DrawSkinPictureShadowed(int x, int y, int w, int h, PictureRef pic, int32_t key, int surface, int fromFile,
                                    int opacity, int effect1, int effect2, int effect3)
{
    ResourceState* rs = static_cast<ResourceState*>(g_widgets.resources);
    if (rs && pic)
        qdx_hmi_DrawResourceImageShadowed(rs, x, y, w, h, reinterpret_cast<const SkinPicture*>(pic), key, surface,
                                          fromFile != 0, opacity, effect1, effect2, effect3);
}

static const HmiWidgetPort kDrawingLayerPort = {
    .drawText = qdx_gfx_DrawText,
    .blitKeyed = qdx_gfx_BlitKeyed,
    .blitKeyedAlpha = qdx_gfx_BlitKeyedAlpha,
    .drawResourceImage = DrawSkinPicture,
    .drawResourceImageAlpha = DrawSkinPictureAlpha,
    .drawResourceImageShadowed = DrawSkinPictureShadowed,
    .drawRect = qdx_gfx_DrawRect,
    .drawPolygon = DrawPolygon,
    .copySurface = qdx_gfx_CopySurface,
    .surfacePixels = SurfacePixels,
    .pollInput = PollMainWindow,
    .showWaitCursor = qdx_gfx_ShowWaitCursor,
    .hideCursor = qdx_gfx_HideCursor,
    .gbkToWide = GbkToWide,
    .wideToGbk = WideToGbk,
    .toTraditional = [](uint16_t* text) { qdx_sch_ToTraditional(text); },
    .toSimplified = [](uint16_t* text) { qdx_sch_ToSimplified(text); },
    .tickCount = qdx_plat_GetTickCount,
    .sleepMs = qdx_plat_Sleep,
};

const HmiWidgetPort* qdx_hmi_DrawingLayerPort() { return &kDrawingLayerPort; }

// The screen framework's side: current screen, redraw, timers on the main window and the
// main map. The map screens' redraw bookkeeping and pan flag join when the map screens do.
static void SetMainWindowTimer(uint32_t id, uint32_t periodMs)
{
    if (QdxWindow* w = qdx_hmi_GetMainWindow()) qdx_plat_SetTimer(w, id, periodMs);
}

static void KillMainWindowTimer(uint32_t id)
{
    if (QdxWindow* w = qdx_hmi_GetMainWindow()) qdx_plat_KillTimer(w, id);
}

static int OpenMainMap(int caller, int arg) { return qdx_hmi_OpenScreen(caller, MAIN_MAP_SCREEN_ID, arg); }

// The districts come from the search tables of the map the run opened.
static int32_t DistrictAtPoint(int32_t x, int32_t y)
{
    MapDataStore* store = qdx_hmi_MapStore();
    int32_t code = -1;
    if (!store || qdx_sch_FindDistrictAtPoint(store, x, y, &code) != SCH_OK) return -1;
    return code;
}

static bool DistrictRecord(int32_t code, HmiDistrict* out)
{
    MapDataStore* store = qdx_hmi_MapStore();
    CodeInfo info{};
    if (!store || qdx_sch_GetDistrict(store, code, &info) != SCH_OK) return false;
    out->code = info.code;
    out->parentCode = info.parent;
    static_assert(DISTRICT_NAME_UNITS == SCH_NAME_CHARS, "district names fit");
    std::memcpy(out->name, info.name, sizeof out->name);
    out->name[DISTRICT_NAME_UNITS - 1] = 0;
    return true;
}

// The vehicle's position counts only with a fix of some mode (the low three bits of the fix
// flags) from more than two satellites, and while the settings' GPS state word is clear.
static bool UsableVehiclePosition(int32_t* x, int32_t* y)
{
    const GpsFix* bound = qdx_hmi_Fix();
    const NaviContext* ctx = qdx_hmi_Context();
    if (!bound || !ctx->params || !ctx->position) return false;
    // The fix and the status word are the reader thread's to write: read under their guard.
    qdx_gps_LockRecords();
    GpsFix copy = *bound;
    int16_t status = ctx->params->gpsState;
    qdx_gps_UnlockRecords();
    const GpsFix* f = &copy;
    if ((f->flags & 7) == 0 || f->satellites <= 2 || status != 0) return false;
    *x = ctx->position->x;
    *y = ctx->position->y;
    return true;
}

static const HmiScreenHooks kFrameworkHooks = {
    .currentScreenId = qdx_hmi_GetCurrentScreenId,
    .redrawCurrentScreen = qdx_hmi_RedrawCurrentScreen,
    .buttonNeedsRedraw = nullptr,
    .requestFullRedraw = nullptr,
    .mapPanning = nullptr,
    .mainMapOpen = OpenMainMap,
    .setTimer = SetMainWindowTimer,
    .killTimer = KillMainWindowTimer,
    .editLineMayRedraw = nullptr,
    .messageBoxShow = nullptr,
    .findDistrictAtPoint = DistrictAtPoint,
    .getDistrict = DistrictRecord,
    .fillListStyles = qdx_hmi_FillListStyles,
    .usableVehiclePosition = UsableVehiclePosition,
    .setKeyword = nullptr,
    .getKeyword = nullptr,
    .keywordSearchDistrict = nullptr,
};

const HmiScreenHooks* qdx_hmi_FrameworkHooks() { return &kFrameworkHooks; }

// Set before any screen runs: the widgets work from the first input on.
[[maybe_unused]] static const bool g_widgetsReady = [] {
    g_widgets.port = &kDrawingLayerPort;
    g_widgets.hooks = &kFrameworkHooks;
    g_widgets.config.screenWidth = 800;
    g_widgets.config.screenHeight = 480;
    g_widgets.config.surface = 2;
    return true;
}();

HmiWidgetState* qdx_hmi_Widgets() { return &g_widgets; }

void qdx_hmi_UseSkinResources(void* resources) { g_widgets.resources = resources; }

void qdx_hmi_SyncWidgetConfig()
{
    HmiWidgetConfig* c = &g_widgets.config;
    if (const DeviceConfig* d = qdx_hmi_DeviceConfig()) {
        c->deviceType = d->screenClass >= 0 ? d->screenClass : d->screenType;
        c->deviceClassSwitch = d->deviceClassSwitch;
        c->deviceValue = d->deviceClass;
    }
    if (const NaviContext* ctx = qdx_hmi_Context()) {
        if (ctx->screenWidth && ctx->screenHeight) {
            c->screenWidth = ctx->screenWidth;
            c->screenHeight = ctx->screenHeight;
        }
        if (ctx->screenSurface) c->surface = ctx->screenSurface;
    }
    // The message boxes' standard title "提示", a UTF-16 slot once the text table is built.
    if (MessageTextTable* t = qdx_hmi_MessageTexts()) c->messageBoxTitle = qdx_hmi_TextW(&t->boxTitle[0]);
}

void qdx_hmi_SetWidgetPort(const HmiWidgetPort* port)
{
    if (port) g_widgets.port = port;
}

void qdx_hmi_SetScreenHooks(const HmiScreenHooks* hooks)
{
    if (hooks) g_widgets.hooks = hooks;
}

void qdx_hmi_SetWidgetConfig(const HmiWidgetConfig* config)
{
    if (config) g_widgets.config = *config;
}

ScreenButton* qdx_hmi_ButtonStore() { return g_widgets.buttons; }

ButtonSet qdx_hmi_MakeButtonSet(int16_t count)
{
    if (count < 0) count = 0;
    if (count > MAX_SCREEN_BUTTONS) count = MAX_SCREEN_BUTTONS;
    return ButtonSet{count, g_widgets.buttons};
}

void qdx_hmi_ClearButtonStore() { std::memset(g_widgets.buttons, 0, sizeof g_widgets.buttons); }

void qdx_hmi_InitButton(ScreenButton* b, PictureRef normal, PictureRef focused, PictureRef pressed,
                        PictureRef disabled)
{
    if (!b) return;
    qdx_hmi_SetButtonPictures(b, normal, focused, pressed, disabled);
    b->enabled = 1;
    // A picture the skin does not provide marks a control this skin leaves out.
    PictureRef empty = g_widgets.config.emptyPicture;
    b->state = (empty != 0 && normal == empty) ? BUTTON_DISABLED : BUTTON_NORMAL;
}

void qdx_hmi_SetButtonPictures(ScreenButton* b, PictureRef normal, PictureRef focused,
                               PictureRef pressed, PictureRef disabled)
{
    if (!b) return;
    b->picNormal = normal;
    b->picFocused = focused;
    b->picPressed = pressed;
    b->picDisabled = disabled;
}

static bool InSet(const ButtonSet* set, int index)
{
    return set && set->buttons && index >= 0 && index < set->count && index < MAX_SCREEN_BUTTONS;
}

void qdx_hmi_SetButtonState(ButtonSet* set, int index, int state)
{
    if (!InSet(set, index)) return;
    ScreenButton* b = &set->buttons[index];
    if (state != BUTTON_DISABLED && (b->enabled == 0 || b->state == BUTTON_DISABLED)) return;
    for (int i = 0; i < set->count; ++i)
        if (set->buttons[i].state == BUTTON_FOCUSED) set->buttons[i].state = BUTTON_NORMAL;
    b->state = (uint8_t)state;
}

// Shared by the pressed and focused marks: only a live, enabled button takes a mark, and
// taking it clears the marks of every other enabled button.
static bool MarkButton(int index, ButtonSet* set, uint8_t mark, bool needPicture)
{
    if (!InSet(set, index)) return false;
    ScreenButton* b = &set->buttons[index];
    if (needPicture && b->picNormal == 0) return false;
    if (b->state == BUTTON_DISABLED || b->enabled != 1) return false;
    for (int i = 0; i < set->count; ++i) {
        ScreenButton* o = &set->buttons[i];
        if (o->enabled && (o->state == BUTTON_PRESSED || o->state == BUTTON_FOCUSED))
            o->state = BUTTON_NORMAL;
    }
    b->state = mark;
    return true;
}

void qdx_hmi_MarkButtonPressed(int index, ButtonSet* set, int redraw)
{
    if (!MarkButton(index, set, BUTTON_PRESSED, true)) return;
    const HmiScreenHooks* h = g_widgets.hooks;
    if (redraw && h && h->redrawCurrentScreen) h->redrawCurrentScreen();
}

void qdx_hmi_MarkButtonPressedRedraw(int index, ButtonSet* set) { qdx_hmi_MarkButtonPressed(index, set, 1); }

void qdx_hmi_MarkButtonPressedQuiet(int index, ButtonSet* set) { qdx_hmi_MarkButtonPressed(index, set, 0); }

void qdx_hmi_MarkButtonFocused(int index, ButtonSet* set) { MarkButton(index, set, BUTTON_FOCUSED, false); }

int qdx_hmi_ClearButtonMarks(ButtonSet* set)
{
    if (!set || !set->buttons) return 0;
    for (int i = 0; i < set->count; ++i) {
        ScreenButton* b = &set->buttons[i];
        if (b->enabled && (b->state == BUTTON_PRESSED || b->state == BUTTON_FOCUSED)) b->state = BUTTON_NORMAL;
    }
    return set->count;
}

void qdx_hmi_ApplyFocusState(ButtonSet* set, int focus)
{
    if (!set || !set->buttons) return;
    // A pressed button keeps its mark, so a pen held on one button and a focus on another
    // both show in the same frame.
    for (int i = 0; i < set->count; ++i) {
        ScreenButton* b = &set->buttons[i];
        if (b->enabled && (b->state == BUTTON_NORMAL || b->state == BUTTON_FOCUSED)) b->state = BUTTON_NORMAL;
    }
    if (!InSet(set, focus)) return;
    ScreenButton* f = &set->buttons[focus];
    if (f->enabled && f->state != BUTTON_PRESSED && f->state != BUTTON_DISABLED) f->state = BUTTON_FOCUSED;
}

static void SetIndicator(int index, PictureRef pic)
{
    if (index < 0 || index >= MAX_SCREEN_BUTTONS) return;
    ScreenButton* b = &g_widgets.buttons[index];
    qdx_hmi_SetButtonPictures(b, pic, pic, pic, pic);
    // An indicator shows its picture but is never pressed or focused itself.
    b->state = BUTTON_DISABLED;
}

void qdx_hmi_SetRadioMark(int index, int on, int style)
{
    if (style < 1 || style > 2) style = 1;
    const HmiWidgetConfig* c = &g_widgets.config;
    SetIndicator(index, on ? c->radioOn[style] : c->radioOff[style]);
}

void qdx_hmi_SetCheckMark(int index, int on, int style)
{
    if (style < 0 || style > 1) style = 0;
    const HmiWidgetConfig* c = &g_widgets.config;
    SetIndicator(index, on ? c->checkOn[style] : c->checkOff[style]);
}

int16_t qdx_hmi_HitTestButtonsAt(const ButtonSet* set, uint16_t x, uint16_t y)
{
    if (!set || !set->buttons) return -1;
    // Strict on every edge: a point on the border belongs to neither of two touching buttons.
    // A button without pictures is still hit, which makes invisible hot spots possible.
    for (int i = 0; i < set->count && i < MAX_SCREEN_BUTTONS; ++i) {
        const ScreenButton* b = &set->buttons[i];
        if (b->x1 < x && x < b->x2 && b->y1 < y && y < b->y2 && b->enabled && b->state < BUTTON_DISABLED)
            return (int16_t)i;
    }
    return -1;
}

int16_t qdx_hmi_HitTestButtons(const ButtonSet* set, const InputEvent* event)
{
    if (!event) return -1;
    // Pen positions are taken as unsigned 16-bit values, so a negative y never hits.
    return qdx_hmi_HitTestButtonsAt(set, event->x, (uint16_t)event->y);
}

PictureRef qdx_hmi_ButtonPicture(const ScreenButton* b)
{
    PictureRef pic;
    switch (b->state) {
    case BUTTON_PRESSED: pic = b->picPressed; break;
    case BUTTON_FOCUSED: pic = b->picFocused; break;
    case BUTTON_DISABLED: pic = b->picDisabled; break;
    default: pic = b->picNormal; break;
    }
    return pic ? pic : b->picNormal;
}

static void DrawOneButton(const ScreenButton* b, PictureRef pic, int surface)
{
    const HmiWidgetPort* p = g_widgets.port;
    if (!p) return;
    int x = b->x1, y = b->y1, w = b->x2 - b->x1 + 1, h = b->y2 - b->y1 + 1;
    int fromFile = b->inMemory == 0 ? 1 : 0;
    if (b->rawBitmap == 1) {
        const uint16_t* px = reinterpret_cast<const uint16_t*>(pic);
        if (b->opacity == 0) {
            if (p->blitKeyed) p->blitKeyed(x, y, w, h, px, BUTTON_COLOUR_KEY, surface);
        } else if (p->blitKeyedAlpha) {
            p->blitKeyedAlpha(x, y, w, h, px, BUTTON_COLOUR_KEY, surface, b->opacity);
        }
    } else if (b->opacity == 0) {
        if (p->drawResourceImage) p->drawResourceImage(x, y, w, h, pic, BUTTON_COLOUR_KEY, surface, fromFile);
    } else if (b->effect1 == 0 && b->effect2 == 0 && b->effect3 == 0) {
        if (p->drawResourceImageAlpha)
            p->drawResourceImageAlpha(x, y, w, h, pic, BUTTON_COLOUR_KEY, surface, fromFile, b->opacity);
    } else if (p->drawResourceImageShadowed) {
        p->drawResourceImageShadowed(x, y, w, h, pic, BUTTON_COLOUR_KEY, surface, fromFile, b->opacity,
                                     b->effect1, b->effect2, b->effect3);
    } else if (p->drawResourceImageAlpha) {
        p->drawResourceImageAlpha(x, y, w, h, pic, BUTTON_COLOUR_KEY, surface, fromFile, b->opacity);
    }
}

void qdx_hmi_DrawButtons(const ButtonSet* set)
{
    const HmiScreenHooks* h = g_widgets.hooks;
    // During a pan the map is redrawn many times a second; the buttons wait for the pan to
    // end unless the device asks for them, and the pending full redraw waits with them.
    if (h && h->mapPanning && h->mapPanning() && !g_widgets.config.drawButtonsWhilePanning) return;
    if (set && set->buttons) {
        for (int i = 0; i < set->count && i < MAX_SCREEN_BUTTONS; ++i) {
            const ScreenButton* b = &set->buttons[i];
            PictureRef pic = qdx_hmi_ButtonPicture(b);
            if (pic == 0) continue;
            bool draw = b->enabled != 0;
            if (h && h->buttonNeedsRedraw) draw = h->buttonNeedsRedraw(i, pic, b->enabled, b->alwaysRedraw);
            if (!draw || !b->enabled) continue;
            DrawOneButton(b, pic, g_widgets.config.surface);
        }
    }
    if (h && h->requestFullRedraw) h->requestFullRedraw(0);
}

int qdx_hmi_GoToMainMap()
{
    const HmiScreenHooks* h = g_widgets.hooks;
    if (h && h->mainMapOpen) h->mainMapOpen(MAIN_MAP_SCREEN_ID, 0);
    return MAIN_MAP_SCREEN_ID;
}
