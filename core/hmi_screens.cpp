// The screen table and screen switching. Each row names a screen id and its handlers; the
// screens themselves live in the screen folders and fill in their rows. A row whose
// handlers are all null is a screen that is not there yet: it can be switched to and
// simply draws nothing.
//
// Switching calls the new screen's relayout handler with the previous id when it has one,
// else its enter handler; a handler may switch on by itself, and then its target is the
// result. A redraw started while another is running is skipped (screens 99999902 and
// 800002 are drawn over another screen and may nest).
#include "core/files/hmi_params.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "platform/qdx_plat.h"

namespace {

#define QDX_SCREEN_ROW(id) {id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}

// In table order; the comment is the screen each row is for.
const ScreenEntry PROGRAM_SCREENS[] = {
    QDX_SCREEN_ROW(650100),    // MainMapScreen
    QDX_SCREEN_ROW(650200),    // TrackFollowMapScreen
    QDX_SCREEN_ROW(650500),    // RouteDemoScreen
    QDX_SCREEN_ROW(660001),    // MapBrowseScreen
    QDX_SCREEN_ROW(770000),    // MainMenuScreen
    QDX_SCREEN_ROW(770300),    // CategorySearchScreen (with pen hooks)
    QDX_SCREEN_ROW(770121),    // RegionChoiceScreen (with pen hooks)
    QDX_SCREEN_ROW(770500),    // StoredPlacesScreen
    QDX_SCREEN_ROW(770400),    // RoutePlanScreen
    QDX_SCREEN_ROW(770401),    // RouteListScreen
    QDX_SCREEN_ROW(770402),    // RouteImportScreen
    QDX_SCREEN_ROW(770403),    // RouteExportScreen
    QDX_SCREEN_ROW(770076),    // VoiceDialectScreen
    QDX_SCREEN_ROW(777100),    // MapPoiClassesScreen
    QDX_SCREEN_ROW(770503),    // StoredPlaceMapScreen
    QDX_SCREEN_ROW(770602),    // TrackListScreen
    QDX_SCREEN_ROW(770621),    // TrackImportScreen
    QDX_SCREEN_ROW(770603),    // TrackExportScreen
    QDX_SCREEN_ROW(770604),    // SearchMenuScreen
    QDX_SCREEN_ROW(770642),    // QuickNearbyScreen
    QDX_SCREEN_ROW(770605),    // AboutScreen
    QDX_SCREEN_ROW(770606),    // GpsStatusScreen
    QDX_SCREEN_ROW(770700),    // SettingsMenuScreen
    QDX_SCREEN_ROW(770701),    // DisplaySettingsScreen
    QDX_SCREEN_ROW(770702),    // RoutePreferenceScreen
    QDX_SCREEN_ROW(770703),    // SoundSettingsScreen
    QDX_SCREEN_ROW(770707),    // SearchRadiusScreen
    QDX_SCREEN_ROW(770708),    // SpeedAlertSettingsScreen
    QDX_SCREEN_ROW(770709),    // AddressVoiceSettingsScreen
    QDX_SCREEN_ROW(680200),    // PlaceKindScreen
    QDX_SCREEN_ROW(680003),    // PlaceEditScreen
    QDX_SCREEN_ROW(680004),    // PlaceMapScreen
    QDX_SCREEN_ROW(680500),    // PlaceGroupsScreen
    QDX_SCREEN_ROW(680600),    // GroupChoiceScreen
    QDX_SCREEN_ROW(680700),    // PlaceImportScreen
    QDX_SCREEN_ROW(660300),    // PointOnMapScreen
    QDX_SCREEN_ROW(701000),    // ItineraryScreen
    QDX_SCREEN_ROW(670300),    // point-on-map screen (PointOnMap handlers)
    QDX_SCREEN_ROW(660600),    // point-on-map screen (PointOnMap handlers)
    QDX_SCREEN_ROW(670100),    // point-on-map screen (PointOnMap handlers)
    QDX_SCREEN_ROW(660400),    // ResultsOnMapScreen
    QDX_SCREEN_ROW(660500),    // results-on-map screen (ResultsOnMap handlers)
    QDX_SCREEN_ROW(660700),    // results-on-map screen (ResultsOnMap handlers)
    QDX_SCREEN_ROW(660800),    // results-on-map screen (ResultsOnMap handlers)
    QDX_SCREEN_ROW(661200),    // results-on-map screen (ResultsOnMap handlers)
    QDX_SCREEN_ROW(661300),    // results-on-map screen (ResultsOnMap handlers)
    QDX_SCREEN_ROW(661400),    // results-on-map screen (ResultsOnMap handlers)
    QDX_SCREEN_ROW(661500),    // results-on-map screen (ResultsOnMap handlers)
    QDX_SCREEN_ROW(660010),    // ItineraryPointMapScreen
    QDX_SCREEN_ROW(698068),    // RouteMenuScreen
    // StartupNoticeScreen: accepted by Enter or a tap until its screen comes.
    {870000, nullptr, qdx_hmi_StartupNoticeInput, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    QDX_SCREEN_ROW(800003),    // BluetoothDeviceScreen
    QDX_SCREEN_ROW(800005),    // GpsSourceScreen
    QDX_SCREEN_ROW(800004),    // GpsPortScreen
    QDX_SCREEN_ROW(800006),    // DistrictBrowseScreen (with pen hooks)
    QDX_SCREEN_ROW(800008),    // NameEditScreen (with pen hooks)
    QDX_SCREEN_ROW(770104),    // StoredPlaceSearchScreen (with pen hooks)
    QDX_SCREEN_ROW(770105),    // RecentDestinationsScreen
    QDX_SCREEN_ROW(800000),    // MapPointPoiListScreen
    QDX_SCREEN_ROW(800009),    // PoiDetailScreen
    QDX_SCREEN_ROW(800001),    // ConfirmBoxScreen
    QDX_SCREEN_ROW(800011),    // ActionConfirmBoxScreen
    QDX_SCREEN_ROW(800002),    // MessageBoxScreen
    QDX_SCREEN_ROW(770016),    // KeywordSearchScreen (with pen hooks)
    QDX_SCREEN_ROW(770017),    // NameSearchScreen (with pen hooks)
    QDX_SCREEN_ROW(770018),    // CrossingSearchScreen (with pen hooks)
    QDX_SCREEN_ROW(99999901),  // SkinSettingsScreen
    QDX_SCREEN_ROW(836766),    // NavigationMenuScreen
    QDX_SCREEN_ROW(99999902),  // SearchTogglePopupScreen
    QDX_SCREEN_ROW(99999903),  // QuickPlaceEditScreen
    QDX_SCREEN_ROW(99999904),  // QuickPlacesScreen
    QDX_SCREEN_ROW(99999905),  // RouteModePopupScreen
    QDX_SCREEN_ROW(99999907),  // HelpTopicsScreen
    QDX_SCREEN_ROW(99999908),  // HelpPictureViewerScreen
    QDX_SCREEN_ROW(99999906),  // HelpMenuScreen
    QDX_SCREEN_ROW(881103),    // HelpTabsScreen
    QDX_SCREEN_ROW(881104),    // HelpPagesScreen
    QDX_SCREEN_ROW(881105),    // HelpTopicListScreen
    QDX_SCREEN_ROW(881106),    // HelpTopicPageScreen
    QDX_SCREEN_ROW(660002),    // TransitCityChoiceScreen
    QDX_SCREEN_ROW(660003),    // TransitStopSearchScreen (with pen hooks)
    QDX_SCREEN_ROW(776655),    // NearbyPoiResultsScreen (with pen hooks)
    QDX_SCREEN_ROW(760082),    // RoadChoiceScreen
    QDX_SCREEN_ROW(881100),    // GuidePromptOptionsScreen
    QDX_SCREEN_ROW(881101),    // NavigationOptionsScreen
    QDX_SCREEN_ROW(881102),    // SearchOptionsScreen
    QDX_SCREEN_ROW(830077),    // OrientationSettingsScreen
    QDX_SCREEN_ROW(99999910),  // ImportConflictPopupScreen
    QDX_SCREEN_ROW(881107),    // CityKeywordSearchScreen (with pen hooks)
    QDX_SCREEN_ROW(881108),    // CityChoiceScreen (with pen hooks)
    QDX_SCREEN_ROW(-1),
};

#undef QDX_SCREEN_ROW

const ScreenEntry* table()
{
    const ScreenEntry* t = qdx_hmi_State()->table;
    return t ? t : PROGRAM_SCREENS;
}

bool contains(const int32_t* ids, size_t n, int32_t id)
{
    for (size_t i = 0; i < n; ++i)
        if (ids[i] == id) return true;
    return false;
}

}  // namespace

const ScreenEntry* qdx_hmi_ScreenTable() { return PROGRAM_SCREENS; }

void qdx_hmi_UseScreenTable(const ScreenEntry* rows) { qdx_hmi_State()->table = rows; }

const ScreenEntry* qdx_hmi_FindScreen(int32_t id)
{
    for (const ScreenEntry* row = table(); row->id != -1; ++row)
        if (row->id == id) return row;
    return nullptr;
}

int qdx_hmi_CurrentScreenIndex()
{
    const ScreenEntry* row = qdx_hmi_FindScreen(qdx_hmi_State()->currentScreenId);
    return row ? (int)(row - table()) : -1;
}

int32_t qdx_hmi_GetCurrentScreenId() { return qdx_hmi_State()->currentScreenId; }
void qdx_hmi_SetCurrentScreenId(int32_t id) { qdx_hmi_State()->currentScreenId = id; }

int32_t qdx_hmi_SwitchScreen(int32_t currentId, int32_t targetId)
{
    HmiState* s = qdx_hmi_State();
    if (currentId != 660300) {
        s->pointOnMapCounter = 0;
    } else if (s->pointOnMapCounter > 1) {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        if (p && p->panelType != 0) s->pointOnMapPending = true;
    }
    if (targetId == 0) return 0;
    const ScreenEntry* row = qdx_hmi_FindScreen(targetId);
    if (!row) return s->currentScreenId;
    qdx_hmi_SetCurrentScreenId(targetId);
    if (row->relayout)
        row->relayout(currentId);
    else if (row->enter)
        row->enter();
    return s->currentScreenId != targetId ? s->currentScreenId : targetId;
}

int32_t qdx_hmi_OpenScreen(int32_t callerId, int32_t targetId, intptr_t argument)
{
    HmiState* s = qdx_hmi_State();
    const ScreenEntry* row = qdx_hmi_FindScreen(targetId);
    if (!row) return s->currentScreenId;
    qdx_hmi_SetCurrentScreenId(targetId);
    if (row->open)
        row->open(callerId, argument);
    else if (row->enter)
        row->enter();
    return s->currentScreenId;
}

int32_t qdx_hmi_SwitchScreenAndRedraw(int32_t currentId, int32_t targetId)
{
    if (targetId <= 0) return currentId;
    if (!qdx_hmi_DeviceConfig()->autoSize) return 0;
    int32_t remembered = qdx_hmi_GetCurrentScreenId();
    qdx_hmi_SwitchScreen(currentId, targetId);
    // The text field of the screen underneath closes with it (text input's own call).
    const ScreenEntry* row = qdx_hmi_FindScreen(targetId);
    if (row && row->draw) row->draw(row);
    qdx_hmi_SetCurrentScreenId(remembered);
    return targetId;
}

void qdx_hmi_DrawCurrentScreen()
{
    const ScreenEntry* row = qdx_hmi_FindScreen(qdx_hmi_GetCurrentScreenId());
    if (row && row->draw) row->draw(row);
    qdx_plat_Sleep(QDX_HMI_SCREEN_DRAW_PAUSE_MS);
}

void qdx_hmi_RedrawCurrentScreen()
{
    HmiState* s = qdx_hmi_State();
    if (qdx_hmi_DeviceConfig()->penIgnoreUntilRelease && !s->penUpDelivered) return;
    int32_t id = s->currentScreenId;
    bool nests = id == 99999902 || id == 800002;
    if (!nests && s->redrawNesting > 0) return;
    if (!nests) ++s->redrawNesting;
    const ScreenEntry* row = qdx_hmi_FindScreen(id);
    if (row) {
        // A newly shown screen is drawn whole: its background and, on the map screens,
        // every button (their remembered state belongs to the screen before).
        if (id != s->lastDrawnScreenId) {
            s->lastDrawnScreenId = id;
            qdx_hmi_ScreenDraw()->fullRedrawPending = true;
            if (const HmiMapScreenServices* ms = qdx_hmi_MapScreenServices(); ms && ms->requestFullRedraw)
                ms->requestFullRedraw(1);
        }
        if (row->draw) row->draw(row);
        qdx_hmi_ScreenDraw()->fullRedrawPending = false;
    }
    if (!nests) --s->redrawNesting;
}

void qdx_hmi_RelayoutCurrentScreen()
{
    const ScreenEntry* row = qdx_hmi_FindScreen(qdx_hmi_GetCurrentScreenId());
    if (row && row->relayout) row->relayout(row->id);
}

bool qdx_hmi_IsMapScreen()
{
    int32_t id = qdx_hmi_GetCurrentScreenId();
    if (id == 650500) return !qdx_hmi_State()->routeDemoPaused;
    return id == 650100 || id == 650200 || id == 650600;
}

bool qdx_hmi_WantsGpsRedraw()
{
    static const int32_t IDS[] = {650100, 650200, 650500, 650600, 660001, 660200, 660300,
                                  660400, 670400, 680004, 770503, 770606, 770622, 820200};
    return contains(IDS, sizeof IDS / sizeof IDS[0], qdx_hmi_GetCurrentScreenId());
}
