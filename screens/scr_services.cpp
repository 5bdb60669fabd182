// The screens' one state record and what the screens hand the core at start-up: the keys
// every screen shares reach the main menu and the map through the screens' own openers, the
// core's message box helpers open the screens' message box, and the return to the map runs
// the main map's opener.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/hmi_system.h"
#include "screens/destinations/scr_places.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_gps.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_points.h"
#include "screens/map/scr_route_start.h"
#include "guidance/gd.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

ScreensState g_screens;

void openMainMenu(int caller, int argument) { qdx_scr_MainMenuOpen(caller, argument); }

void openKeywordSearch(int caller, int argument) { qdx_scr_KeywordSearchOpen(caller, argument); }

void openSettingsMenu(int caller, int argument) { qdx_scr_SettingsMenuOpen(caller, argument); }

void closeSearchDatabases(int bits) { qdx_scr_SearchCloseDatabases((uint32_t)bits); }

// The map's nearby keys: a category around the search centre, from the map.
void openNearbyResults(int category, int32_t x, int32_t y, int caller)
{
    NearbyResultsState& r = qdx_scr_SearchState()->nearby;
    r.category = category;
    r.groupMode = 0;
    r.toiletGroup = category == SCH_CODE_TOILET ? 1 : 0;
    r.centreX = x;
    r.centreY = y;
    qdx_scr_NearbyPoiResultsOpen(caller, 0);
}

void searchCentre(int32_t* x, int32_t* y)
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    bool fix = ctx && ctx->position && qdx_hmi_Widgets()->hooks && qdx_hmi_Widgets()->hooks->usableVehiclePosition &&
               qdx_hmi_Widgets()->hooks->usableVehiclePosition(x, y);
    if (!fix && p) {
        *x = p->chosenX;
        *y = p->chosenY;
    }
}

void closeTextField()
{
    if (const TextFieldScreen* t = qdx_scr_SearchState()->current) qdx_scr_TextFieldClose(t);
}

void undoScreenPreview(int screen)
{
    if (screen == SCREEN_SKIN_SETTINGS) qdx_scr_SkinSettingsUndoPreview();
    if (screen == SCREEN_SOUND_SETTINGS) qdx_scr_SoundSettingsUndoPreview();
    if (screen == SCREEN_GPS_PORT) qdx_scr_GpsPortUndoPreview();
    if (screen == SCREEN_BLUETOOTH_DEVICES) qdx_scr_BluetoothDeviceUndoPreview();
    if (screen == SCREEN_ROUTE_MODE) qdx_scr_RouteModePopupAbandon();
    // A route question's box left without an answer: the question is over, or the next
    // route mode popup would take it for its own and keep the destination it was about.
    if (screen == SCREEN_MESSAGE_BOX) qdx_scr_State()->routeQuestionPending = false;
    // A name being typed is not kept, but what the editor was opened for is settled.
    if (screen == SCREEN_NAME_EDIT ||
        (screen == SCREEN_MESSAGE_BOX && qdx_scr_State()->dialog.returnScreen == SCREEN_NAME_EDIT))
        qdx_scr_NameEditAbandon();
}

// The core's message box helpers: one button or a question whose OK runs the callback;
// either way back to the screen that asked.
int showMessageBox(int twoButtons, const uint16_t* title, const uint16_t* text, void (*callback)(int), int value,
                   int caller)
{
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, title);
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, text);
    d->returnScreen = caller;
    d->icon = twoButtons ? 1 : 0;
    d->okArg = (int16_t)value;
    d->onOk = twoButtons ? callback : nullptr;
    return qdx_scr_MessageBoxShow(caller, twoButtons ? 2 : 1);
}


int mainMapOpenHook(int caller, int argument) { return qdx_scr_MainMapOpen(caller, argument); }

}  // namespace

ScreensState* qdx_scr_State() { return &g_screens; }

bool qdx_scr_TextEntry()
{
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    return cfg && cfg->slot17 != 0 && cfg->slot18 != 0;
}

void qdx_hmi_InstallScreenServices()
{
    ScreensState* s = qdx_scr_State();
    // A run starts with every screen as new: nothing focused, no caller, no box open. The
    // start-up notice alone starts on Accept, so that OK enters the program at once.
    *s = ScreensState{};
    s->startupNotice.focus = 0;
    s->startupNotice.penDown = -1;
    // The route menu keeps its focus from one showing to the next; the first one starts with
    // none, not on its first button, which cancels the route.
    s->routeMenu.screen.focus = -1;
    s->routeMenu.screen.penDown = -1;
    s->hooks = *qdx_hmi_FrameworkHooks();
    s->hooks.messageBoxShow = showMessageBox;
    s->hooks.mainMapOpen = mainMapOpenHook;
    s->hooks.setKeyword = qdx_scr_KeywordSearchSetKeyword;
    s->hooks.getKeyword = qdx_scr_KeywordSearchGetKeyword;
    s->hooks.keywordSearchDistrict = qdx_scr_SearchRequestDistrict;
    qdx_hmi_SetScreenHooks(&s->hooks);
    // The signs of the junction view take their category from the skin.
    qdx_gd_SetSkinValueSource(qdx_md_GetNaviContext(), qdx_scr_GetSkinValueByIndex);
    // The shared keys: the application's own services, and the screens' openers.
    s->keys = *qdx_hmi_CoreKeyServices();
    s->keys.mainMenuOpen = openMainMenu;
    s->keys.keywordSearchOpen = openKeywordSearch;
    s->keys.settingsMenuOpen = openSettingsMenu;
    s->keys.searchCloseDatabases = closeSearchDatabases;
    s->keys.closeTextField = closeTextField;
    s->keys.undoScreenPreview = undoScreenPreview;
    s->keys.nearbyPoiResultsOpen = openNearbyResults;
    s->keys.searchCentre = searchCentre;
    s->keys.returnToMap = qdx_hmi_ReturnToMap;
    s->keys.setCurrentScreenId = qdx_hmi_SetCurrentScreenId;
    // The view-mode key and the nearby keys act on every screen that shows the map.
    s->keys.isMapViewScreen = qdx_scr_IsMapViewScreen;
    s->keys.routeDemoRunning = qdx_scr_RouteDemoRunning;
    s->keys.stopRouteDemo = qdx_scr_StopRouteDemo;
    s->keys.soundSetMuteCopy = qdx_scr_SoundSetMuteCopy;
    qdx_hmi_SetKeyServices(&s->keys);
    qdx_scr_InstallMapScreenServices();
    qdx_scr_InstallMapPointServices();
    qdx_scr_InstallRouteStart();
    // A full recording, or one switched off elsewhere, becomes a stored track.
    HmiMapScreenServices services = *qdx_hmi_MapScreenServices();
    services.trackStoreRecorded = qdx_scr_TrackStoreRecordedHook;
    qdx_hmi_SetMapScreenServices(&services);
    qdx_hmi_SetScreenDrawServices(qdx_scr_MapDrawServices());
    qdx_hmi_SetGpsPortPageServices(qdx_scr_GpsPortSelectCurrent, qdx_scr_GpsPortSetStatus, qdx_scr_GpsPortConfirm);
}
