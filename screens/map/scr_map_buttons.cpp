// The nine buttons every map screen carries at a start index of its own (volume, view
// mode, GPS, zoom bar, three zoom presets, zoom in, zoom out) and the two popup bars they
// open over the map, the volume bar and the zoom bar, each closed by the 3-second timer
// once 3000 ms passed since its last use.
//
// The core draws the volume bar and clears the bars when the pen goes down elsewhere
// (`popupShown` for the volume bar, `panelShown` for the zoom bar): those flags are the
// bars' shown flags, so that both sides see one truth; the time stamps are kept here.
#include <algorithm>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "platform/qdx_plat.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "screens/map/scr_map.h"
#include "screens/scr_state.h"
#include "screens/scr_template.h"
#include "screens/settings/scr_settings.h"

namespace {

enum : int16_t {
    VOLUME = 0,
    VIEW_MODE = 1,
    GPS = 2,
    ZOOM_BAR = 3,
    PRESET_7 = 4,
    PRESET_5 = 5,
    PRESET_2 = 6,
    ZOOM_IN = 7,
    ZOOM_OUT = 8,
};
constexpr int32_t kFamilies[COMMON_MAP_BUTTONS] = {845, 1140, 1781, 1113, 1691, 1695, 1699, 851, 855};
constexpr int16_t kPresetLevels[3] = {7, 5, 2};
constexpr uint32_t BAR_LIFETIME_MS = 3000;
constexpr int32_t VOLUME_STEP = 8191;
constexpr int32_t GPS_STATUS_SCREEN = 770606;
constexpr int32_t ZOOM_LEVEL_FACE = 0x783C1A;  // COLORREF: a dark blue the white digits read on
// The view-mode button's faces past the north-up family: the 3D family, then heading-up's
// compass, a normal and a focused face for every 10 degrees.
constexpr int32_t VIEW_3D_FAMILY = 1144;
// The volume button's face while the sound is off.
constexpr int32_t MUTED_FAMILY = 877;
// The GPS button's face while no data comes from the receiver.
constexpr int32_t GPS_NO_DATA_FAMILY = 1785;
constexpr int32_t COMPASS_FIRST = 1148;

MapScreensState& M() { return qdx_scr_State()->map; }
ScreenButton* slot(int i) { return i >= 0 && i < MAX_SCREEN_BUTTONS ? &qdx_hmi_ButtonStore()[i] : nullptr; }
HmiScreenDrawState* bars() { return qdx_hmi_ScreenDraw(); }

void saveGroup2()
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_RECORD);
}

void saveZoomIfClass3()
{
    if (qdx_hmi_IsDeviceClass3()) saveGroup2();
}

bool demoRunning()
{
    const NaviContext* ctx = qdx_hmi_Context();
    return ctx && ctx->displayOptions && ctx->displayOptions->demoState == 2;
}

void setState(ScreenButton* b, uint8_t state)
{
    if (b) b->state = state;
}

}  // namespace

int16_t qdx_scr_SetupCommonMapButtons(int32_t, int16_t first)
{
    M().commonFirst = first;
    const CommonMapButtonsGeometry& g = qdx_lay_Store()->commonMapButtons;
    const int16_t xy[COMMON_MAP_BUTTONS][2] = {
        {g.volumeButtonX, g.volumeButtonY},   {g.viewModeButtonX, g.viewModeButtonY}, {g.gpsButtonX, g.gpsButtonY},
        {g.zoomBarButtonX, g.zoomBarButtonY}, {g.preset1ButtonX, g.preset1ButtonY},   {g.preset2ButtonX, g.preset2ButtonY},
        {g.preset3ButtonX, g.preset3ButtonY}, {g.zoomInButtonX, g.zoomInButtonY},     {g.zoomOutButtonX, g.zoomOutButtonY},
    };
    for (int i = 0; i < COMMON_MAP_BUTTONS; ++i) {
        bool threePictures = i >= PRESET_7 && i <= PRESET_2;
        ScreenButton* b = threePictures ? qdx_scr_PlaceFamily3(first + i, xy[i][0], xy[i][1], kFamilies[i])
                                        : qdx_scr_PlaceFamily(first + i, xy[i][0], xy[i][1], kFamilies[i]);
        if (b) b->enabled = 1;
    }
    qdx_scr_UpdateCommonMapButtons(first);
    return (int16_t)(first + COMMON_MAP_BUTTONS);
}

int16_t qdx_scr_CommonMapButtonsFirst() { return M().commonFirst; }

void qdx_scr_UpdateGpsButton(int16_t first)
{
    ScreenButton* b = slot(first + GPS);
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!b || !p) return;
    // The status word is the reader thread's to write: read under its guard.
    qdx_gps_LockRecords();
    bool noData = p->gpsState == GPS_STATUS_NO_DATA;
    qdx_gps_UnlockRecords();
    int32_t family = noData ? GPS_NO_DATA_FAMILY : kFamilies[GPS];
    if (demoRunning()) {
        // The demonstration drive stands in for the receiver: the button shows it off,
        // whatever state a press or the focus gives it.
        PictureRef off = qdx_scr_Picture(family + 3);
        qdx_hmi_SetButtonPictures(b, off, off, off, off);
        b->state = BUTTON_DISABLED;
        return;
    }
    qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(family), qdx_scr_Picture(family + 2), qdx_scr_Picture(family + 1),
                              qdx_scr_Picture(family + 3));
    if (b->state == BUTTON_DISABLED) b->state = BUTTON_NORMAL;
}

int32_t qdx_scr_CompassStep(int32_t heading)
{
    // The course counts counter-clockwise from east; on the map turned to it, north lies
    // (heading + 270) mod 360 degrees clockwise from the top.
    return ((heading % 360 + 360 + 270) % 360) / 10;
}

void qdx_scr_UpdateViewModeButton(int16_t first)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    ScreenButton* b = slot(first + VIEW_MODE);
    if (!p || !b) return;
    if (p->viewMode == 1) {
        // Heading-up turns the map with the vehicle: the button is the compass that shows
        // where north went.
        const NaviContext* ctx = qdx_hmi_Context();
        int32_t face = COMPASS_FIRST + 2 * qdx_scr_CompassStep(ctx && ctx->position ? ctx->position->heading : 90);
        qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(face), qdx_scr_Picture(face + 1), qdx_scr_Picture(face + 1),
                                  qdx_scr_Picture(face));
        return;
    }
    int32_t family = p->viewMode == 2 ? VIEW_3D_FAMILY : kFamilies[VIEW_MODE];
    qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(family), qdx_scr_Picture(family + 2), qdx_scr_Picture(family + 1),
                              qdx_scr_Picture(family + 3));
}

void qdx_scr_UpdateCommonMapButtons(int16_t first)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int16_t level = p ? p->zoomLevel : 0;
    if (ScreenButton* b = slot(first + VOLUME)) {
        int32_t family = p && p->muted ? MUTED_FAMILY : kFamilies[VOLUME];
        qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(family), qdx_scr_Picture(family + 2), qdx_scr_Picture(family + 1),
                                  qdx_scr_Picture(family + 3));
    }
    qdx_scr_UpdateViewModeButton(first);
    bool zoomBar = qdx_scr_IsZoomBarShown();
    for (int i = PRESET_7; i <= PRESET_2; ++i)
        if (ScreenButton* b = slot(first + i)) b->enabled = zoomBar ? 1 : 0;
    // The zoom buttons stop at the ends: disabled there, usable again one step away.
    ScreenButton* in = slot(first + ZOOM_IN);
    ScreenButton* out = slot(first + ZOOM_OUT);
    if (in) in->state = level <= 0 ? (uint8_t)BUTTON_DISABLED : in->state == BUTTON_DISABLED ? (uint8_t)BUTTON_NORMAL : in->state;
    if (out) out->state = level >= 11 ? (uint8_t)BUTTON_DISABLED : out->state == BUTTON_DISABLED ? (uint8_t)BUTTON_NORMAL : out->state;
    qdx_scr_UpdateGpsButton(first);
}

void qdx_scr_ShowCommonMapButtons(int16_t first, bool visible)
{
    for (int i : {VOLUME, VIEW_MODE, GPS, ZOOM_BAR, ZOOM_IN, ZOOM_OUT})
        if (ScreenButton* b = slot(first + i)) b->enabled = visible ? 1 : 0;
    if (!visible) {
        qdx_scr_HideVolumeBar();
        qdx_scr_HideZoomBar();
    }
}

// ---- the bars

void qdx_scr_ShowVolumeBar(bool shown)
{
    // The bar stands where the layout puts it, clear of the buttons: the area the core
    // computes from the layout, the mute band at its foot (an area set before is dropped).
    bars()->volumeBar = VolumeBarArea{};
    bars()->popupShown = shown;
    bars()->volumeBarShown = shown;
    if (shown) M().volumeBar.stamp = qdx_plat_GetTickCount() | 1;  // 0 means no stamp
}

void qdx_scr_HideVolumeBar()
{
    bars()->popupShown = false;
    bars()->volumeBarShown = false;
    M().volumeBar.stamp = 0;
}

void qdx_scr_TouchVolumeBar()
{
    M().volumeBar.stamp = qdx_plat_GetTickCount() | 1;
    saveGroup2();
}

void qdx_scr_ShowZoomBar(bool shown)
{
    bars()->panelShown = shown;
    if (shown) M().zoomBar.stamp = qdx_plat_GetTickCount() | 1;
}

void qdx_scr_HideZoomBar()
{
    bars()->panelShown = false;
    M().zoomBar.stamp = 0;
}

bool qdx_scr_IsZoomBarShown() { return bars()->panelShown; }

namespace {

int32_t expire(MapPopupBar& bar, bool shown, void (*hide)())
{
    if (!bar.stamp && !shown) return 0;
    if (!shown) {
        bar.stamp = 0;
        return 0;
    }
    if (qdx_plat_GetTickCount() - bar.stamp <= BAR_LIFETIME_MS) return 0;
    hide();
    return 1;
}

}  // namespace

int32_t qdx_scr_ExpireVolumeBar()
{
    // A pen-down elsewhere may have closed the bar in the core: the drawing follows.
    if (!bars()->popupShown) bars()->volumeBarShown = false;
    return expire(M().volumeBar, bars()->popupShown, qdx_scr_HideVolumeBar);
}

int32_t qdx_scr_ExpireZoomBar() { return expire(M().zoomBar, bars()->panelShown, qdx_scr_HideZoomBar); }

void qdx_scr_SetWaveVolume(uint32_t v)
{
    qdx_gfx_SetWaveVolume(v < 65536 ? (v | (v << 16)) : 0xFFFFFFFFu);
}

uint32_t qdx_scr_GetWaveVolume() { return qdx_gfx_GetWaveVolume() & 0xFFFF; }

int32_t qdx_scr_StepVolume(int32_t volume, int direction)
{
    if (direction > 0) return volume >= 65535 - VOLUME_STEP + 1 ? 65535 : volume + VOLUME_STEP;
    return volume >= VOLUME_STEP + 1 ? volume - VOLUME_STEP : 0;
}

int32_t qdx_scr_VolumeBarKey(const InputEvent* event)
{
    if (!event || event->kind != QDX_INPUT_KEY || !bars()->popupShown) return 0;
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return 0;
    int op = event->keyCode;
    if (op == 0 || op == 1) {
        // Drawn whole, so that the bar goes also from a map that stands still.
        qdx_scr_HideVolumeBar();
        qdx_scr_RequestFullRedraw(1);
        return 1;
    }
    if ((op >= 4 && op <= 18) || op == 20) return 0;
    int32_t v = p->volume;
    if (op == 2 || op == 61 || op == 3 || op == 62) {
        M().volumeBar.stamp = qdx_plat_GetTickCount() | 1;
        v = qdx_scr_StepVolume(v, op == 2 || op == 61 ? 1 : -1);
    }
    p->volume = v;
    qdx_scr_SetWaveVolume((uint32_t)v);
    p->muted = v == 0 ? 1 : 0;
    // Saved, and heard at the new volume unless that muted it.
    qdx_scr_SoundSaveAndPlaySample();
    return 1;
}

void qdx_scr_ZoomPresetFocused(int16_t first, int16_t focus)
{
    if (focus >= first + PRESET_7 && focus <= first + PRESET_2) qdx_scr_ShowZoomBar(true);
}

void qdx_scr_ZoomStepWithBar(int zoomIn)
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return;
    bool wasHidden = !qdx_scr_IsZoomBarShown();
    qdx_scr_ShowZoomBar(true);
    if (wasHidden) qdx_hmi_DrawCurrentScreen();
    if (zoomIn ? p->zoomLevel <= 0 : p->zoomLevel >= 11) {
        qdx_scr_PlayPromptOne();
    } else {
        p->zoomLevel = (int16_t)(p->zoomLevel + (zoomIn ? -1 : 1));
        p->mapRedraw = 1;
    }
    M().zoomBar.stamp = qdx_plat_GetTickCount() | 1;
}

void qdx_scr_DrawPopupBars()
{
    // The zoom bar: the presets are buttons; the level it stands at is written on the zoom
    // bar button. The button's own caption stays under it, so the digits stand on a plain
    // face inside the button's rim: over the caption they could not be read.
    if (!qdx_scr_IsZoomBarShown()) return;
    const CommonMapButtonsGeometry& g = qdx_lay_Store()->commonMapButtons;
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return;
    uint16_t text[4] = {(uint16_t)(p->zoomLevel >= 10 ? '1' : '0' + p->zoomLevel),
                        (uint16_t)(p->zoomLevel >= 10 ? '0' + p->zoomLevel - 10 : 0), 0, 0};
    int x = g.zoomBarButtonX, y = g.zoomBarButtonY;
    int w = qdx_scr_PictureWidth(1113), h = qdx_scr_PictureHeight(1113);
    int rim = std::max(2, std::min(w, h) / 8);
    qdx_hmi_DrawTextBoxed(TEXT_CENTRE_H | TEXT_CENTRE_V, x + rim, y + rim, x + w - 1 - rim, y + h - 1 - rim, text,
                          0xFFFFFF, ZOOM_LEVEL_FACE, ZOOM_LEVEL_FACE, 2, qdx_scr_Surface());
}

// ---- actions

int32_t qdx_scr_CommonMapButtonAction(int16_t index, int16_t first, int32_t screenId)
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int rel = index - first;
    if (rel < 0 || rel >= COMMON_MAP_BUTTONS || !p) return -2;
    switch (rel) {
    case VOLUME:
        if (!M().options.keepStoredVolume) p->volume = (int32_t)qdx_scr_GetWaveVolume();
        qdx_scr_RequestFullRedraw(1);
        if (qdx_scr_IsZoomBarShown()) qdx_scr_HideZoomBar();
        if (bars()->popupShown)
            qdx_scr_HideVolumeBar();
        else
            qdx_scr_ShowVolumeBar(true);
        return screenId;
    case VIEW_MODE: {
        NaviContext* ctx = qdx_hmi_Context();
        p->viewMode = p->viewMode >= 0 && p->viewMode < 2 ? (int16_t)(p->viewMode + 1) : (int16_t)0;
        if (ctx) qdx_hmi_SetScaleLevels(ctx, p->viewMode, ctx->screenWidth, ctx->screenHeight);
        saveZoomIfClass3();
        return screenId;
    }
    case GPS:
        if (screenId == 650500) return screenId;
        return qdx_hmi_OpenScreen(screenId, GPS_STATUS_SCREEN, 0) == GPS_STATUS_SCREEN ? GPS_STATUS_SCREEN : screenId;
    case ZOOM_BAR:
        if (M().options.zoomBarEnabled) {
            qdx_scr_RequestFullRedraw(1);
            if (bars()->popupShown) qdx_scr_HideVolumeBar();
            if (qdx_scr_IsZoomBarShown())
                qdx_scr_HideZoomBar();
            else
                qdx_scr_ShowZoomBar(true);
        }
        saveZoomIfClass3();
        return screenId;
    case PRESET_7:
    case PRESET_5:
    case PRESET_2:
        p->zoomLevel = kPresetLevels[rel - PRESET_7];
        p->mapRedraw = 1;
        qdx_scr_MarkUserZoom();
        qdx_scr_ShowZoomBar(true);
        saveZoomIfClass3();
        qdx_scr_FindPoisAtChosenPoint();
        return screenId;
    case ZOOM_IN:
    case ZOOM_OUT: {
        bool in = rel == ZOOM_IN;
        int16_t before = p->zoomLevel;
        qdx_scr_ZoomStep(in ? 1 : 0);
        if (p->zoomLevel != before)
            setState(slot(first + (in ? ZOOM_OUT : ZOOM_IN)), BUTTON_NORMAL);
        if (p->zoomLevel == (in ? 0 : 11)) setState(slot(index), BUTTON_DISABLED);
        qdx_scr_FindPoisAtChosenPoint();
        return screenId;
    }
    default: return -2;
    }
}
