// The layout store, the inputs of the sets, the table of the eleven sets and the rule that
// chooses one.
//
// The choosers test the screen size fixed at start-up, the same in both orientations: the
// four small sizes have a set in each orientation, chosen by size (so class 7 alone runs
// nothing); the other landscape sets are chosen by the screen class; 480x640 has only a
// portrait set and 640x480 and 800x480 only landscape ones.
#include "layouts/lay.h"

#include "layouts/lay_internal.h"

namespace {
LayoutModule g_layouts = {.store = {}, .sources = {}, .tables = {}, .mapPitch3D = 20, .lastTableError = {}};
}  // namespace

const LayoutSet kLayoutSets[LAYOUT_SET_COUNT] = {
    {.name = "240x320", .width = 240, .height = 320, .portrait = true, .run = qdx_lay_Set240x320},
    {.name = "240x400", .width = 240, .height = 400, .portrait = true, .run = qdx_lay_Set240x400},
    {.name = "320x240", .width = 320, .height = 240, .portrait = false, .run = qdx_lay_Set320x240},
    {.name = "400x234", .width = 400, .height = 234, .portrait = false, .run = qdx_lay_Set400x234},
    {.name = "400x240", .width = 400, .height = 240, .portrait = false, .run = qdx_lay_Set400x240},
    {.name = "480x234", .width = 480, .height = 234, .portrait = false, .run = qdx_lay_Set480x234},
    {.name = "480x240", .width = 480, .height = 240, .portrait = false, .run = qdx_lay_Set480x240},
    {.name = "480x272", .width = 480, .height = 272, .portrait = false, .run = qdx_lay_Set480x272},
    {.name = "480x640", .width = 480, .height = 640, .portrait = true, .run = qdx_lay_Set480x640},
    {.name = "640x480", .width = 640, .height = 480, .portrait = false, .run = qdx_lay_Set640x480},
    {.name = "800x480", .width = 800, .height = 480, .portrait = false, .run = qdx_lay_Set800x480},
};

LayoutModule* qdx_lay_Module() { return &g_layouts; }
LayoutStore* qdx_lay_Store() { return &g_layouts.store; }
LayoutSources* qdx_lay_Sources() { return &g_layouts.sources; }
int16_t qdx_lay_MapPitch3D() { return g_layouts.mapPitch3D; }
void qdx_lay_SetMapPitch3D(int16_t pitch) { g_layouts.mapPitch3D = pitch; }

void qdx_lay_RunSetTables(LayoutSetId set, int block)
{
    LayoutTableError e = qdx_lay_RunTableBlock(kLayoutTableText, set, block);
    if (g_layouts.lastTableError.result == LAYOUT_TABLE_OK) g_layouts.lastTableError = e;
}

LayoutTableError qdx_lay_LastTableError() { return g_layouts.lastTableError; }

static bool isSize(int w, int h, int a, int b) { return (w == a && h == b) || (w == b && h == a); }

LayoutSetId qdx_lay_ChooseSet(bool portrait, int width, int height, int screenClass)
{
    if (portrait) {
        if (isSize(width, height, 320, 240)) return LAYOUT_SET_240x320;
        if (isSize(width, height, 400, 240)) return LAYOUT_SET_240x400;
        if (width == 480 && height == 640) return LAYOUT_SET_480x640;
        return LAYOUT_SET_NONE;
    }
    if (isSize(width, height, 320, 240)) return LAYOUT_SET_320x240;
    if (isSize(width, height, 400, 240)) return LAYOUT_SET_400x240;
    switch (screenClass) {
    case 2: return LAYOUT_SET_400x234;
    case 3: return LAYOUT_SET_480x234;
    case 4: return LAYOUT_SET_640x480;
    case 5: return LAYOUT_SET_800x480;
    case 6: return LAYOUT_SET_480x272;
    case 11: return LAYOUT_SET_480x240;
    default: return LAYOUT_SET_NONE;
    }
}

LayoutSetId qdx_lay_RunSet(LayoutSetId id)
{
    if (id < 0 || id >= LAYOUT_SET_COUNT) return LAYOUT_SET_NONE;
    // Start every set from an empty store: a value this set leaves unset must not be the
    // one the other orientation or skin wrote.
    g_layouts.store = {};
    g_layouts.lastTableError = {LAYOUT_TABLE_OK, 0};
    kLayoutSets[id].run();
    return id;
}

LayoutRect qdx_lay_MainMapClockRect(bool portrait, bool mapButtonsHidden)
{
    const MainMapGeometry& m = g_layouts.store.mainMap;
    LayoutRect r = {m.clockX, m.clockY, m.clockWidth, m.clockHeight};
    // One rectangle for drawing and for the pen test: a pen area raised while the clock is
    // drawn in place would answer taps above the clock and miss taps on it.
    if (portrait && mapButtonsHidden) r.y = int16_t(r.y + m.infoBarOffset);
    return r;
}

int qdx_lay_VolumeKnobY(int32_t volume, int16_t* y)
{
    const VolumeBarGeometry& g = g_layouts.store.volumeBar;
    *y = g.volumeKnobZeroY;
    int32_t span = int32_t(g.volumeKnobZeroY) - g.volumeKnobFullY;
    // The step is volume units per pixel: a span of zero or less would divide by zero or
    // run the knob the wrong way, one above 65535 makes the step itself zero.
    if (span <= 0 || span > 65535) return LAYOUT_VOLUME_BAR_NO_SCALE;
    if (volume < 0) volume = 0;
    if (volume > 65535) volume = 65535;
    int32_t knob = g.volumeKnobZeroY - volume / (65535 / span);
    if (knob < g.volumeKnobFullY) knob = g.volumeKnobFullY;
    *y = int16_t(knob);
    return 0;
}
