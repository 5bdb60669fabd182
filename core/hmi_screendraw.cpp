// The drawing helpers every screen shares (background, title, bottom bar and its text line,
// markers), the map screens' status bar and status pictures, the return to the main map and
// the map's global hot areas.
//
// The helpers draw skin pictures of the loaded layout onto the widgets' drawing surface, so
// they need nothing but the skin resources start-up installs; without them (or without a
// picture in the skin) they draw nothing. What belongs to the map, itinerary and sound
// screens is reached through HmiScreenDrawServices; a null slot does nothing.
#include <algorithm>
#include <cstring>

#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_paramfile.h"
#include "core/hmi_resources.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "layouts/lay.h"

namespace {

// Skin pictures of the shared helpers.
constexpr int PIC_BOTTOM_BAR = 391;
constexpr int PIC_VOLUME_KNOB = 1347;
constexpr int PIC_VOLUME_BAR = 886;
// The map's marker pictures of types 4, 5 and the rest: pictures of their own, apart from the
// option marks 1284 to 1288 that the settings pages and the lists draw.
constexpr int PIC_MARKER_4 = 1289;
constexpr int PIC_MARKER_5 = 1290;
constexpr int PIC_MARKER_OTHER = 1291;
constexpr int PIC_BACKGROUND = 1300;
constexpr int PIC_SPEAKER_ON = 885;     // foot of the volume bar, sound on
constexpr int PIC_SPEAKER_MUTED = 314;  // the same place, muted

constexpr int32_t KEY_COLOUR = 0xFF0000;
constexpr int32_t BOTTOM_TEXT_COLOUR = 0xFFFFFF;
constexpr int BOTTOM_TEXT_KIND = 2;
constexpr int SMALL_TEXT_KIND = 1;
constexpr int32_t VOLUME_MAX = 0xFFFF;
constexpr int32_t ITINERARY_SCREEN = 701000;

HmiScreenDrawState& Draw() { return qdx_hmi_State()->draw; }

void resetState()
{
    Draw() = HmiScreenDrawState{};  // the bar on, display mode 1, everything else zero
}

const HmiScreenDrawServices* services()
{
    static const HmiScreenDrawServices none{};
    return Draw().services ? Draw().services : &none;
}

ResourceState* skin() { return static_cast<ResourceState*>(qdx_hmi_Widgets()->resources); }
int screenSurface() { return qdx_hmi_Widgets()->config.surface; }
int screenWidth() { return qdx_hmi_Widgets()->config.screenWidth; }
int screenHeight() { return qdx_hmi_Widgets()->config.screenHeight; }

// A picture of the skin table, or null when the index is outside it or it has no pixels.
const SkinPicture* picture(int32_t index)
{
    if (index < 0 || index >= SKIN_PICTURE_COUNT) return nullptr;
    const SkinPicture* p = &qdx_lay_Sources()->pictures[index];
    return p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

void drawPicture(const SkinPicture* p, int x, int y, int surface)
{
    ResourceState* rs = skin();
    if (!rs || !p) return;
    qdx_hmi_DrawResourceImage(rs, x, y, p->width, p->height, p, KEY_COLOUR, surface, false);
}

bool contains(const int32_t* ids, size_t n, int32_t id)
{
    for (size_t i = 0; i < n; ++i)
        if (ids[i] == id) return true;
    return false;
}

int32_t currentId() { return qdx_hmi_GetCurrentScreenId(); }

// The knob's top row for a volume: the knob's centre sits at the volume's height.
int knobTop(const VolumeBarArea& g, int32_t volume, int knobHeight)
{
    int span = g.bottom - g.top;
    if (volume < 0) volume = 0;
    if (volume > VOLUME_MAX) volume = VOLUME_MAX;
    int centre = g.bottom - (int)((int64_t)volume * span / VOLUME_MAX);
    return centre - knobHeight / 2;
}

// Where the knob stands for a volume: on the layout's track (its x, and its top between the
// zero and the full position) when the layout gives the track a scale, else centred on the
// bar with its middle at the volume's height.
struct KnobPlace {
    int x, y, width, height;
};
bool knobPlace(const VolumeBarArea& g, int32_t volume, KnobPlace* k)
{
    const SkinPicture* knob = picture(PIC_VOLUME_KNOB);
    if (!knob || knob->height <= 0) return false;
    k->width = knob->width, k->height = knob->height;
    int16_t y = 0;
    if (qdx_lay_VolumeKnobY(volume, &y) == 0) {
        k->x = qdx_lay_Store()->volumeBar.volumeKnobX, k->y = y;
    } else {
        k->x = g.left + (g.width - k->width) / 2, k->y = knobTop(g, volume, k->height);
    }
    return true;
}

// The loudspeaker's band at the foot of a bar (inclusive): the bar's width across and the
// sound-on picture's height up, no more than the bar's. Both pictures stand at its top,
// centred across it, and a tap in it toggles mute, so the picture drawn and the place that
// answers the tap are one rectangle.
struct SpeakerBand {
    int16_t left, top, right, bottom;
};
SpeakerBand speakerBand(const VolumeBarArea& bar)
{
    const SkinPicture* on = picture(PIC_SPEAKER_ON);
    int h = std::min(on ? (int)on->height : 20, bar.bottom - bar.top + 1);
    return SpeakerBand{bar.left, (int16_t)(bar.bottom - h + 1), (int16_t)(bar.left + bar.width - 1), bar.bottom};
}

void saveSoundRecord()
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_RECORD);
}

// The volume for a pen height on the knob's track: 0 at the zero end and below, full at the
// full end and above, in whole steps of full / (zero - full) between.
int32_t volumeOnTrack(const VolumeBarGeometry& t, int y)
{
    if (y >= t.volumeKnobZeroY) return 0;
    if (y <= t.volumeKnobFullY) return VOLUME_MAX;
    int64_t v = (int64_t)(t.volumeKnobZeroY - y) * (VOLUME_MAX / (t.volumeKnobZeroY - t.volumeKnobFullY));
    return (int32_t)std::min<int64_t>(v, VOLUME_MAX);
}

// Area 15: the pen on the volume bar toggles mute on the loudspeaker at its foot, starts a
// knob drag or sets the volume of its height.
void volumeBarPen(const InputEvent* e)
{
    NaviParamRecord* params = qdx_hmi_GetParamRecord();
    if (!params) return;
    VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
    int x = e->x, y = e->y;
    if (x >= g.muteLeft && x <= g.muteRight && y >= g.muteTop && y <= g.muteBottom) {
        params->muted = params->muted ? 0 : 1;
        saveSoundRecord();
        return;
    }
    // A bar without height has no scale: nothing to set.
    if (g.bottom <= g.top || x < g.left || x >= g.left + g.width || y < g.top || y > g.bottom) return;
    KnobPlace k{};
    bool onKnob = knobPlace(g, params->volume, &k) && y >= k.y && y < k.y + k.height;
    // The knob runs on the layout's track where the layout gives it a scale, else between
    // the bar's ends; a drag and a press map the pen over the same range.
    const VolumeBarGeometry& track = qdx_lay_Store()->volumeBar;
    int16_t probe = 0;
    bool scaled = qdx_lay_VolumeKnobY(0, &probe) == 0;
    if (onKnob) {
        Draw().knobDragging = true;
        int32_t zero = scaled ? track.volumeKnobZeroY : g.bottom, full = scaled ? track.volumeKnobFullY : g.top;
        if (services()->soundDragVolume) services()->soundDragVolume(e, zero, full, &params->volume);
        return;
    }
    if (scaled) {
        // Beside the knob on its track: from two pixels over the full end down to a knob's
        // height under the zero end, so the ends can be hit with a finger.
        if (y < track.volumeKnobFullY - 2 || y > track.volumeKnobZeroY + k.height) return;
        params->volume = volumeOnTrack(track, y);
    } else {
        params->volume = (int32_t)((int64_t)(g.bottom - y) * VOLUME_MAX / (g.bottom - g.top));
    }
    if (services()->applyWaveVolume) services()->applyWaveVolume(params->volume);
    if (services()->soundSaveAndPlaySample) services()->soundSaveAndPlaySample();
}

}  // namespace

HmiScreenDrawState* qdx_hmi_ScreenDraw() { return &Draw(); }

void qdx_hmi_SetScreenDrawServices(const HmiScreenDrawServices* s) { Draw().services = s; }

void qdx_hmi_ResetScreenDraw()
{
    const HmiScreenDrawServices* keep = Draw().services;
    resetState();
    Draw().services = keep;
}

void qdx_hmi_DrawScreenBackground()
{
    if (!Draw().fullRedrawPending) return;
    // Below the title band: the background picture is the screen less the band.
    drawPicture(picture(PIC_BACKGROUND), 0, qdx_lay_Store()->common.titleBarHeight, screenSurface());
}

void qdx_hmi_DrawTitlePicture(int32_t index, int surface) { drawPicture(picture(index), 0, 0, surface); }

int32_t qdx_hmi_DrawBottomBar()
{
    static const int32_t MENU_SCREENS[] = {770000, 770700, 836766, 99999906, 99999907};
    if (!Draw().bottomBarOn && !contains(MENU_SCREENS, sizeof MENU_SCREENS / sizeof MENU_SCREENS[0], currentId()))
        return QDX_BOTTOM_BAR_NOT_SHOWN;
    const SkinPicture* bar = picture(PIC_BOTTOM_BAR);
    if (bar) drawPicture(bar, 0, screenHeight() - bar->height, screenSurface());
    return 0;
}

namespace {

// Whether the text drawing would show the whole text on one line of this width, by the
// measure it cuts lines with.
bool fitsOneLine(const uint16_t* text, int width, int kind)
{
    constexpr int MAX_UNITS = 511;
    uint16_t line[MAX_UNITS + 1];
    int units = std::min(qdx_hmi_UnitsPerLine(width, qdx_hmi_FontSizeForKind(kind)), MAX_UNITS);
    return units > 0 && qdx_hmi_CutLine(text, line, units, 0) == nullptr;
}

}  // namespace

void qdx_hmi_DrawBottomTextLine(const uint16_t* text)
{
    if (!text || !text[0]) return;
    // The line's band, width, colour and size come from the layout; a layout without the
    // record (height 0) keeps the hint in white on the bottom bar's band.
    const HintLineGeometry& g = qdx_lay_Store()->hintLine;
    int h = screenHeight(), band = g.hintLineHeight, width = g.hintLineWidth;
    int32_t colour = (int32_t)g.hintTextColour;
    int kind = g.hintTextSize;
    if (band <= 0) {
        const SkinPicture* bar = picture(PIC_BOTTOM_BAR);
        band = bar ? bar->height : qdx_hmi_FontSizeForKind(BOTTOM_TEXT_KIND) + 8;
        width = screenWidth(), colour = BOTTOM_TEXT_COLOUR, kind = BOTTOM_TEXT_KIND;
    }
    if (width <= 0 || width > screenWidth()) width = screenWidth();
    if (kind <= 0) kind = BOTTOM_TEXT_KIND;
    // A hint too long for the band in its own size (the longer help hints on a 240-pixel
    // wide screen) is drawn in the small size rather than cut off in mid-sentence.
    if (!fitsOneLine(text, width - 1, kind) &&
        qdx_hmi_FontSizeForKind(SMALL_TEXT_KIND) < qdx_hmi_FontSizeForKind(kind))
        kind = SMALL_TEXT_KIND;
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, 0, h - band, width - 1, h - 1, text, colour, -1, kind,
                           screenSurface());
}

int qdx_hmi_DrawMarkerPicture(int surface, int32_t x, int32_t y, int32_t type)
{
    const SkinPicture* p = picture(type == 4 ? PIC_MARKER_4 : type == 5 ? PIC_MARKER_5 : PIC_MARKER_OTHER);
    if (!p) return 0;
    // Centred above the point, its last row on the point.
    drawPicture(p, x - p->width / 2, y - p->height + 1, surface);
    return 1;
}

VolumeBarArea qdx_hmi_VolumeBarGeometry()
{
    const VolumeBarArea& set = Draw().volumeBar;
    if (set.bottom > set.top) return set;
    // Where the layout puts the bar; the mute area is the band of the loudspeaker at its foot.
    VolumeBarArea g{};
    const SkinPicture* bar = picture(PIC_VOLUME_BAR);
    const MainMapGeometry& at = qdx_lay_Store()->mainMap;
    int bw = bar ? bar->width : 40, bh = bar ? bar->height : 160;
    g.left = at.volumeBarX;
    g.width = (int16_t)bw;
    g.top = at.volumeBarY;
    g.bottom = (int16_t)(g.top + bh - 1);
    SpeakerBand band = speakerBand(g);
    g.muteLeft = band.left, g.muteTop = band.top, g.muteRight = band.right, g.muteBottom = band.bottom;
    return g;
}

int32_t qdx_hmi_ReturnToMap()
{
    Draw().popupShown = false;
    Draw().panelShown = false;
    Draw().zoomBarShown = false;
    if (services()->itineraryCloseRows) services()->itineraryCloseRows();
    int32_t from = currentId();
    if (services()->mainMapOpen)
        services()->mainMapOpen(from, 0);
    else
        qdx_hmi_SwitchScreen(from, QDX_SCREEN_MAIN_MAP);
    return QDX_SCREEN_MAIN_MAP;
}

void qdx_hmi_ResetStatusBar(int32_t, int32_t argument)
{
    std::memset(Draw().statusValues, 0, sizeof Draw().statusValues);
    int32_t id = currentId();
    Draw().statusRecord = id == 660010 ? 9 : id == 660300 ? 10 : id == 680004 ? 7 : 0;
    const HmiScreenDrawServices* sv = services();
    if (sv->statusRecordEnabled && sv->statusRecordEnabled(Draw().statusRecord) && sv->drawStatusRecord)
        sv->drawStatusRecord(Draw().statusRecord, argument);
}

void qdx_hmi_DrawMapStatus(int32_t, int32_t argument, uint32_t flags)
{
    static const int32_t SMALL_PANEL_WITH_ROUTE[] = {660001, 660010, 660300, 660400, 680004, 770503};
    const HmiScreenDrawServices* sv = services();
    int32_t id = currentId();
    if (flags & 0xFF) {
        if (sv->drawGuidancePanel) sv->drawGuidancePanel(argument);
    } else if (id == 660001 && sv->distancePanelRequested && sv->distancePanelRequested()) {
        if (sv->drawDistancePanel) sv->drawDistancePanel(argument);
    } else {
        bool routed = sv->routePlanned && sv->routePlanned();
        bool small = !routed || contains(SMALL_PANEL_WITH_ROUTE, sizeof SMALL_PANEL_WITH_ROUTE / sizeof SMALL_PANEL_WITH_ROUTE[0], id);
        if (small && sv->drawSmallStatusPanel) sv->drawSmallStatusPanel(argument);
    }
    if (!Draw().volumeBarShown) return;
    int surface = screenSurface();
    VolumeBarArea g = qdx_hmi_VolumeBarGeometry();
    drawPicture(picture(PIC_VOLUME_BAR), g.left, g.top, surface);
    const NaviParamRecord* params = qdx_hmi_GetParamRecord();
    KnobPlace k{};
    if (knobPlace(g, params ? params->volume : 0, &k)) drawPicture(picture(PIC_VOLUME_KNOB), k.x, k.y, surface);
    // The loudspeaker at the foot says whether the sound is on, in the band a tap toggles.
    const SkinPicture* speaker = picture(params && params->muted ? PIC_SPEAKER_MUTED : PIC_SPEAKER_ON);
    SpeakerBand band = speakerBand(g);
    if (speaker) drawPicture(speaker, band.left + (band.right - band.left + 1 - speaker->width) / 2, band.top, surface);
}

bool qdx_hmi_HandleMapHotAreas(const InputEvent* event)
{
    // Only a press acts: the pen-up and moves of the same tap must not act a second time.
    if (!event || event->kind != QDX_INPUT_PEN_DOWN || !services()->mapPenHitArea) return false;
    int32_t area = services()->mapPenHitArea(event);
    bool closed = false;
    if (area != QDX_AREA_VOLUME_A && area != QDX_AREA_VOLUME_BAR && (Draw().popupShown || Draw().volumeBarShown)) {
        Draw().popupShown = false;
        Draw().volumeBarShown = false;
        closed = true;
    }
    if (area != 1 && area != 4 && area != 5 && area != 7 && Draw().panelShown) {
        Draw().panelShown = false;
        closed = true;
    }
    // A closed bar goes from the screen with the next frame, drawn whole: on a map that
    // stands still nothing else would paint over its picture or the zoom presets.
    if (closed)
        if (const HmiMapScreenServices* ms = qdx_hmi_MapScreenServices(); ms && ms->requestFullRedraw)
            ms->requestFullRedraw(1);
    switch (area) {
    case QDX_AREA_DISPLAY_MODE:
        Draw().displayMode = Draw().displayMode >= 3 || Draw().displayMode < 1 ? 1 : Draw().displayMode + 1;
        return true;
    case QDX_AREA_ITINERARY: {
        int32_t from = currentId();
        if (from == 650500) return true;
        if (services()->itineraryOpen)
            services()->itineraryOpen(from, 0);
        else
            qdx_hmi_OpenScreen(from, ITINERARY_SCREEN, 0);
        return true;
    }
    case QDX_AREA_VOLUME_BAR: volumeBarPen(event); return true;
    default: return false;
    }
}
