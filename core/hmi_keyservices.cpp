// The services of the keys every screen shares that the application itself provides: the
// map view mode (key 10), the colour scheme (key 14) and the mute switch (key 58), each a
// setting of the settings record, and the display mode the nearby keys look at. Start-up
// installs the table. The slots that open or drive screens (menus, search, panning, zoom,
// the volume bar, the sound page's copy of the mute switch) are the screens' to fill,
// starting from a copy of this table; while they are null their keys do nothing.
#include "base/navi_display.h"
#include "core/files/hmi_params.h"
#include "core/hmi.h"
#include "core/hmi_state.h"
#include "core/widgets/hmi_focus.h"

namespace {

NaviParamRecord* params() { return qdx_hmi_Context()->params; }

bool onMapViewScreen() { return qdx_hmi_IsMapViewScreenId(qdx_hmi_GetCurrentScreenId()); }

// 0 -> 1 -> 2 -> 0, with the scale table of the new mode (mode 2 is the 3D view).
void cycleMapViewMode()
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = params();
    if (!p) return;
    p->viewMode = p->viewMode >= 0 && p->viewMode < 2 ? (int16_t)(p->viewMode + 1) : (int16_t)0;
    qdx_hmi_SetScaleLevels(ctx, p->viewMode, ctx->screenWidth, ctx->screenHeight);
}

void toggleColourScheme()
{
    if (NaviParamRecord* p = params()) p->colorScheme = p->colorScheme ? 0 : 1;
}

// The map display options' simulation mode: 2 while a route demonstration drives the map,
// when the nearby keys do not apply.
int mapDisplayMode()
{
    const MapDisplayOptions* d = qdx_hmi_Context()->displayOptions;
    return d ? d->demoState : 0;
}

int toggleMute()
{
    NaviParamRecord* p = params();
    if (!p) return 0;
    p->muted = p->muted ? 0 : 1;
    return p->muted;
}

const HmiKeyServices CORE_KEY_SERVICES = {
    .panMapByDirection = nullptr,
    .routeDemoRunning = nullptr,
    .stopRouteDemo = nullptr,
    .searchCloseDatabases = nullptr,
    .mainMenuOpen = nullptr,
    .zoomStep = nullptr,
    .setSearchContext = nullptr,
    .keywordSearchOpen = nullptr,
    .isMapViewScreen = onMapViewScreen,
    .cycleMapViewMode = cycleMapViewMode,
    .settingsMenuOpen = nullptr,
    .touchVolumeBar = nullptr,
    .toggleColourScheme = toggleColourScheme,
    .closeTextField = nullptr,
    .undoScreenPreview = nullptr,
    .returnToMap = nullptr,
    .toggleMute = toggleMute,
    .soundSetMuteCopy = nullptr,
    .mapDisplayMode = mapDisplayMode,
    .searchCentre = nullptr,
    .nearbyPoiResultsOpen = nullptr,
    .setCurrentScreenId = nullptr,
};

}  // namespace

const HmiKeyServices* qdx_hmi_CoreKeyServices() { return &CORE_KEY_SERVICES; }
