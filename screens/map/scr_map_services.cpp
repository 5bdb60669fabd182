// What the map screens hand the core at start-up: the redraw bookkeeping of the button
// store and the pan flag for the widgets, the map's pen areas and the guidance panel for
// the status drawing, the bars' expiry, the off-track warning and the zoom for the
// controller, and the map keys (pan, zoom, volume) for the keys every screen shares. The
// map screens' state starts here with its initial values (most of them "none", -1).
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_widgets.h"
#include "mapview/md.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

bool buttonNeedsRedraw(int index, PictureRef pic, uint8_t enabled, uint8_t alwaysRedraw)
{
    return qdx_scr_ButtonNeedsRedraw(index, reinterpret_cast<const void*>(pic), enabled, alwaysRedraw);
}
void requestFullRedraw(int flag) { qdx_scr_RequestFullRedraw(flag ? 1 : 0); }
void requestFullRedraw32(int32_t flag) { qdx_scr_RequestFullRedraw(flag ? 1 : 0); }
bool mapPanning() { return qdx_scr_IsDragInProgress(); }
int32_t mapPenHitArea(const InputEvent* e) { return qdx_scr_MapPenHitArea(e); }
bool routePlanned()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}
void drawGuidancePanel(int32_t) { qdx_scr_DrawGuidancePanel(qdx_scr_Surface()); }
// The map browse screen showing the whole route (the route menu opened it so) gives its
// status area to the route's remaining distance, in the field it keeps for it where the
// clock stands (the main map's time row would run into it on the small screens).
bool distancePanelRequested() { return qdx_scr_RouteScreens()->mapBrowse.wholeRoute && routePlanned(); }
void drawDistancePanel(int32_t) { qdx_scr_DrawRemainingDistanceTime(0, 0); }
// The small status panel is the clock: the map screens show it where the route's remaining
// time does not stand in its place.
void drawSmallStatusPanel(int32_t) { qdx_scr_DrawStatusClock(); }
// The map view's markers of the maneuvers ahead are the skin's marker pictures; the other
// pictures it asks for, and a marker a skin lacks, the map view draws itself.
int mapPicture(int set, int32_t x, int32_t y, int32_t code, int surface)
{
    if (set != MD_PICTURES_GUIDANCE_MARKER) return 0;
    return qdx_hmi_DrawMarkerPicture(surface, x, y, code);
}
void applyWaveVolume(int32_t v) { qdx_scr_SetWaveVolume((uint32_t)v); }
void roadClassSpeedLimit(int32_t* kmh, int32_t* on) { qdx_scr_GetRoadClassSpeedLimit(kmh, on); }
void zoomStep(int zoomIn) { qdx_scr_ZoomStepWithBar(zoomIn); }
// A volume key on a map screen with the bar closed opens it (with the bar open, the screens
// step the volume with the key first).
void touchVolumeBar(int)
{
    qdx_scr_ShowVolumeBar(true);
    qdx_scr_TouchVolumeBar();
}
void panMapByDirection(uint16_t dir, void (*redraw)())
{
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) qdx_scr_PanMapByDirection(&p->chosenX, dir, redraw);
}

// The stored places as the map view draws them, read from the address book at every frame.
int32_t storedPlaceCount()
{
    const AddressBook* b = qdx_hmi_System()->book;
    if (!b || b->count <= 0) return 0;
    return b->count > PLACE_CAPACITY ? PLACE_CAPACITY : b->count;
}
void storedPlaceAt(int32_t index, MdUserPoint* out)
{
    const AddressBook* b = qdx_hmi_System()->book;
    if (!b || index < 0 || index >= storedPlaceCount()) {
        *out = MdUserPoint{};
        return;
    }
    const StoredPlace& p = b->places[index];
    *out = MdUserPoint{p.x, p.y, p.iconIndex};
}

}  // namespace

void qdx_scr_InstallMapScreenServices()
{
    ScreensState* s = qdx_scr_State();
    MapScreensState& m = s->map;
    m = MapScreensState{};
    m.options = MapScreenOptions{
        .dragDecorations = true,
        .panStep = 5,
        .dragStep = 5,
        .longPressMs = 200,
        .autoHide = true,
        .keepStoredVolume = true,
        .zoomBarEnabled = true,
        .warningMarks = false,
        .clockWhilePanning = true,
    };
    m.frame.lastCentreX = m.frame.lastCentreY = -1;
    m.frame.lastZoom = m.frame.lastViewMode = -1;
    m.frame.mapChanged = 1;
    std::memset(m.frame.buttonVisibleMarks, 255, sizeof m.frame.buttonVisibleMarks);
    m.frame.splitForce = 1;
    m.frame.lineToPointCopy = 1;
    m.zoom.savedUserLevel = m.zoom.panelSavedLevel = m.zoom.panelEntryLevel = -1;
    m.zoom.departureDistance = -1;
    m.helpers.trailCount = -1;
    m.places.selected = m.places.nearest = m.places.remembered = -1;

    s->hooks.buttonNeedsRedraw = buttonNeedsRedraw;
    s->hooks.requestFullRedraw = requestFullRedraw;
    s->hooks.mapPanning = mapPanning;

    s->keys.zoomStep = zoomStep;
    s->keys.touchVolumeBar = touchVolumeBar;
    s->keys.panMapByDirection = panMapByDirection;

    // The core keeps its own copy of the table.
    HmiMapScreenServices services = *qdx_hmi_MapScreenServices();
    services.roadClassSpeedLimit = roadClassSpeedLimit;
    services.playPromptTwo = qdx_scr_PlayPromptTwo;
    services.expireVolumeBar = qdx_scr_ExpireVolumeBar;
    services.expireZoomBar = qdx_scr_ExpireZoomBar;
    services.requestFullRedraw = requestFullRedraw32;
    services.warnOffTrack = qdx_scr_WarnOffTrack;
    services.restoreUserZoom = qdx_scr_RestoreUserZoom;
    services.offerRoadChoice = qdx_scr_OfferRoadChoice;
    services.screenTimer = qdx_scr_RoadChoiceScreenTimer;
    qdx_hmi_SetMapScreenServices(&services);

    MdRecordViews views = *qdx_md_RecordViews();
    views.placeCount = storedPlaceCount;
    views.placeAt = storedPlaceAt;
    qdx_md_SetRecordViews(&views);
    qdx_md_SetJunctionPanelHook(qdx_scr_DrawJunctionRoadNames);
    qdx_md_SetPictureHook(mapPicture);
}

const HmiScreenDrawServices* qdx_scr_MapDrawServices()
{
    static const HmiScreenDrawServices kServices = {
        .mapPenHitArea = mapPenHitArea,
        .itineraryOpen = nullptr,
        .itineraryCloseRows = qdx_scr_ItineraryCloseRows,
        .mainMapOpen = qdx_scr_MainMapOpen,
        .routePlanned = routePlanned,
        .distancePanelRequested = distancePanelRequested,
        .drawGuidancePanel = drawGuidancePanel,
        .drawDistancePanel = drawDistancePanel,
        .drawSmallStatusPanel = drawSmallStatusPanel,
        .statusRecordEnabled = nullptr,
        .drawStatusRecord = nullptr,
        .applyWaveVolume = applyWaveVolume,
        // The volume bar's pen is the sound page's: a press saves and plays the sample, the
        // knob is dragged by the same routine along the bar.
        .soundSaveAndPlaySample = qdx_scr_SoundSaveAndPlaySample,
        .soundDragVolume = qdx_scr_SoundDragVolume,
    };
    return &kServices;
}
