/*
 * Records what the widget code asks of its drawing layer and screens, and answers with values a
 * test has put in place. Both function tables work on one static world: drawing entries append to
 * its call list, several hooks count requests or keep their arguments, and polling and sleeping
 * share its clock. A test calls InstallFakes first, adjusts fields through Fake, runs widget code,
 * then reads the fields back. Recorded calls pile up until a test clears them or installs again.
 */
#include "tests/core/button_fake_port.h"

#include <cstring>

static FakeWorld g_world;

FakeWorld& Fake() { return g_world; }

std::u16string U(const uint16_t* s)
{
    std::u16string out;
    // A null pointer gives an empty string, just like a pointer to a lone terminator.
    for (; s && *s; ++s) out.push_back((char16_t)*s);
    return out;
}


static void Text(int x, int y, const uint16_t* t, int32_t c, int32_t bg, int size, int surface)
{
    FakeCall k;
    k.op = "text", k.x = x, k.y = y, k.text = U(t), k.colour = c, k.background = bg, k.size = size, k.surface = surface;
    g_world.calls.push_back(k);
}

static void Keyed(int x, int y, int w, int h, const uint16_t* px, int32_t, int surface)
{
    FakeCall k;
    k.op = "keyed", k.x = x, k.y = y, k.w = w, k.h = h, k.pic = reinterpret_cast<PictureRef>(px), k.surface = surface;
    g_world.calls.push_back(k);
}

static void KeyedAlpha(int x, int y, int w, int h, const uint16_t* px, int32_t, int surface, int opacity)
{
    FakeCall k;
    k.op = "keyedAlpha", k.x = x, k.y = y, k.w = w, k.h = h, k.pic = reinterpret_cast<PictureRef>(px);
    k.surface = surface, k.opacity = opacity;
    g_world.calls.push_back(k);
}

static void Res(int x, int y, int w, int h, PictureRef pic, int32_t, int surface, int fromFile)
{
    FakeCall k;
    k.op = "res", k.x = x, k.y = y, k.w = w, k.h = h, k.pic = pic, k.surface = surface, k.fromFile = fromFile;
    g_world.calls.push_back(k);
}

static void ResAlpha(int x, int y, int w, int h, PictureRef pic, int32_t, int surface, int fromFile, int opacity)
{
    FakeCall k;
    k.op = "resAlpha", k.x = x, k.y = y, k.w = w, k.h = h, k.pic = pic, k.surface = surface;
    k.fromFile = fromFile, k.opacity = opacity;
    g_world.calls.push_back(k);
}

static void ResShadow(int x, int y, int w, int h, PictureRef pic, int32_t, int surface, int fromFile, int opacity,
                      int, int, int)
{
    FakeCall k;
    k.op = "resShadow", k.x = x, k.y = y, k.w = w, k.h = h, k.pic = pic, k.surface = surface;
    k.fromFile = fromFile, k.opacity = opacity;
    g_world.calls.push_back(k);
}

static void Rect(int l, int t, int r, int b, int, int32_t pen, int32_t fill, int surface)
{
    FakeCall k;
    // Here w and h hold the right and bottom edges, not a size as in the image calls.
    k.op = "rect", k.x = l, k.y = t, k.w = r, k.h = b, k.colour = pen, k.background = fill, k.surface = surface;
    g_world.calls.push_back(k);
}

static void Poly(const int32_t* pts, int count, int32_t pen, int32_t fill, int surface)
{
    FakeCall k;
    // The point count goes into w. Only the first two coordinates are kept, and an empty polygon
    // records 0, 0 without reading pts.
    k.op = "poly", k.x = count ? pts[0] : 0, k.y = count ? pts[1] : 0, k.w = count, k.colour = pen;
    k.background = fill, k.surface = surface;
    g_world.calls.push_back(k);
}

static void Copy(int source, int target)
{
    FakeCall k;
    k.op = "copy", k.x = source, k.y = target;
    g_world.calls.push_back(k);
}

static uint16_t* Pixels(int, int* w, int* h, int* stride)
{
    // This returns before the outputs are written, so a caller has to check for null before using
    // width, height or stride.
    if (g_world.surfacePixels.empty()) return nullptr;
    *w = g_world.surfaceW;
    *h = g_world.surfaceH;
    *stride = g_world.surfaceW;
    return g_world.surfacePixels.data();
}

static int Poll(InputEvent* out)
{
    // Only the front event is looked at, so events must be queued in time order. With now at 0 and
    // a front event stamped 50, polling returns 0 until sleeps have added 50; an entry stamped 10
    // behind it waits as well.
    if (g_world.input.empty() || g_world.input.front().at > g_world.now) return 0;
    *out = g_world.input.front().ev;
    g_world.input.pop_front();
    return 1;
}

static void ShowCursor() { ++g_world.cursorShown; }
static void HideCursor() { ++g_world.cursorHidden; }


// A two-character stand-in for the search's character tables: 国 <-> 國, 门 <-> 門.
static void Fold(uint16_t* t, bool toTraditional)
{
    // Column 0 is simplified, column 1 traditional. No value occurs in two pairs, so a character
    // just replaced cannot be changed again by a later pair.
    static const uint16_t pairs[][2] = {{0x56FD, 0x570B}, {0x95E8, 0x9580}};
    for (; *t; ++t)
        for (const auto& p : pairs)
            if (*t == p[toTraditional ? 0 : 1]) *t = p[toTraditional ? 1 : 0];
}
static void ToTraditional(uint16_t* t) { Fold(t, true); }
static void ToSimplified(uint16_t* t) { Fold(t, false); }

static uint32_t Tick() { return g_world.now; }
static void SleepMs(uint32_t ms) { g_world.now += ms; }

// Not const, unlike kFakeHooks, because InstallFakes fills in the two converters at run time.
static HmiWidgetPort kFakePort = {
    .drawText = Text,
    .blitKeyed = Keyed,
    .blitKeyedAlpha = KeyedAlpha,
    .drawResourceImage = Res,
    .drawResourceImageAlpha = ResAlpha,
    .drawResourceImageShadowed = ResShadow,
    .drawRect = Rect,
    .drawPolygon = Poly,
    .copySurface = Copy,
    .surfacePixels = Pixels,
    .pollInput = Poll,
    .showWaitCursor = ShowCursor,
    .hideCursor = HideCursor,
    .gbkToWide = nullptr,  // the drawing layer's real converter, set in InstallFakes
    .wideToGbk = nullptr,
    .toTraditional = ToTraditional,
    .toSimplified = ToSimplified,
    .tickCount = Tick,
    .sleepMs = SleepMs,
};

static int CurrentScreen() { return g_world.screenId; }
static void Redraw()
{
    ++g_world.redraws;
    // Calling an empty std::function throws, so a test that sets no callback just gets the count.
    if (g_world.onRedraw) g_world.onRedraw();
}

// The map screens' bookkeeping rule: draw on a new picture, on becoming enabled, on a
// pending full redraw or when asked always; never when not enabled.
static bool NeedsRedraw(int i, PictureRef pic, uint8_t enabled, uint8_t always)
{
    // Without bookkeeping each enabled button is drawn on each pass, and the remembered pictures
    // are neither read nor updated.
    if (!g_world.useBookkeeping) return enabled != 0;
    bool draw = false;
    if (pic != g_world.lastPic[i]) {
        g_world.lastPic[i] = pic;
        draw = true;
    }
    if (enabled == 1 && g_world.lastEnabled[i] == 0) draw = true;
    if (g_world.fullRedrawPending || always == 1) draw = true;
    // Stored even when nothing is drawn: a button seen with 0 and later with 1 then counts as
    // newly enabled and is drawn although its picture is the same.
    g_world.lastEnabled[i] = enabled;
    return enabled ? draw : false;
}

static void RequestFullRedraw(int flag)
{
    ++g_world.fullRedrawRequests[flag ? 1 : 0];
    g_world.fullRedrawPending = flag;
    // Raising the flag also forgets what was drawn, with 255 standing for neither enabled nor
    // disabled. Lowering it keeps the memory, so the next pass draws only changes.
    if (flag)
        for (int i = 0; i < MAX_SCREEN_BUTTONS; ++i) g_world.lastPic[i] = 0, g_world.lastEnabled[i] = 255;
}

static bool Panning() { return g_world.panning; }

static int MainMapOpen(int caller, int arg)
{
    g_world.mainMapCaller = caller;
    g_world.mainMapArg = arg;
    return 650100;
}

static void SetTimer(uint32_t id, uint32_t) { g_world.timersSet.push_back(id); }
static void KillTimer(uint32_t id) { g_world.timersKilled.push_back(id); }

static void FillStyles(ListStyle* styles, int count)
{
    for (int s = 0; s < count; ++s) {
        intptr_t* w = styles[s].w;
        w[0] = 40, w[1] = 40;                                    // page buttons 40 x 40
        // Picture numbers differ between styles 0 to 4 and between the two groups, so a recorded
        // picture tells its style and slot. Style 1, for example, gets pages 120 to 127 and rows
        // 220 to 225.
        for (int k = 0; k < 8; ++k) w[2 + k] = 100 + s * 20 + k;  // page pictures
        for (int k = 0; k < 6; ++k) w[10 + k] = 200 + s * 20 + k;  // row pictures
        w[16] = 300, w[17] = 40;                                  // rows 300 x 40
        w[18] = 0x808080, w[19] = 10, w[20] = 0x00FF00, w[21] = 10, w[22] = 0xFFFFFF, w[23] = 2;
    }
}

static int32_t DistrictAt(int32_t x, int32_t y)
{
    // Counted before the callback is checked, so a lookup that answers -1 for want of a callback
    // counts too.
    ++g_world.districtLookups;
    return g_world.districtAt ? g_world.districtAt(x, y) : -1;
}

static bool GetDistrict(int32_t code, HmiDistrict* out)
{
    // The first record with the code wins; if none matches, out is left untouched.
    for (const HmiDistrict& d : g_world.districts)
        if (d.code == code) {
            *out = d;
            return true;
        }
    return false;
}

// Only stores the arguments. The callback is dropped, so no answer to the box ever comes from
// here.
static int MessageBox(int two, const uint16_t* title, const uint16_t* text, void (*)(int), int value, int caller)
{
    g_world.boxTitle = U(title);
    g_world.boxButtons = two ? 2 : 1;
    g_world.boxText = U(text);
    g_world.boxValue = value;
    g_world.boxCaller = caller;
    return 800002;
}

static bool Vehicle(int32_t* x, int32_t* y)
{
    *x = g_world.vehicleX, *y = g_world.vehicleY;
    // The position is written even when this is false, so only the return value tells whether it
    // may be used.
    return g_world.gpsUsable;
}

static const HmiScreenHooks kFakeHooks = {
    .currentScreenId = CurrentScreen,
    .redrawCurrentScreen = Redraw,
    .buttonNeedsRedraw = NeedsRedraw,
    .requestFullRedraw = RequestFullRedraw,
    .mapPanning = Panning,
    .mainMapOpen = MainMapOpen,
    .setTimer = SetTimer,
    .killTimer = KillTimer,
    .editLineMayRedraw = nullptr,
    .messageBoxShow = MessageBox,
    .findDistrictAtPoint = DistrictAt,
    .getDistrict = GetDistrict,
    .fillListStyles = FillStyles,
    .usableVehiclePosition = Vehicle,
    .setKeyword = nullptr,
    .getKeyword = nullptr,
    .keywordSearchDistrict = nullptr,
};

void InstallFakes()
{
    g_world = FakeWorld();
    HmiWidgetState* w = qdx_hmi_Widgets();
    // Has to come before the config is set below, because the config is part of this state and
    // would be zeroed with it.
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    // Both converters are filled in before the table is handed over, so widget code never sees
    // them null through it.
    kFakePort.gbkToWide = qdx_hmi_DrawingLayerPort()->gbkToWide;
    kFakePort.wideToGbk = qdx_hmi_DrawingLayerPort()->wideToGbk;
    qdx_hmi_SetWidgetPort(&kFakePort);
    qdx_hmi_SetScreenHooks(&kFakeHooks);
    HmiWidgetConfig c = {};
    c.screenWidth = 800;
    c.screenHeight = 480;
    c.surface = 2;
    c.emptyPicture = 1905;
    c.radioOn[1] = 1284, c.radioOff[1] = 1285;
    c.checkOn[0] = 1287, c.checkOff[0] = 1288, c.checkOn[1] = 1735, c.checkOff[1] = 1736;
    qdx_hmi_SetWidgetConfig(&c);
}
