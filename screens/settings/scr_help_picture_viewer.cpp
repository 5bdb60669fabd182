// One button guide (screen 99999908), opened with its topic: a full-screen picture of a
// screen of the program whose buttons are touch areas; focusing or touching an area shows
// the picture that explains that button. On the two map topics a touch outside every area
// brings back the overview picture. Only back leaves.
//
// The areas stand where the pictured screen puts its buttons and boxes, read from that
// screen's own layout record.
#include "core/hmi_devconfig.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0 };

struct Topic {
    int16_t buttons;
    int32_t pictures[19];  // one per button index, then the overview (topics 1 and 2)
    int32_t overview;      // 0: none
};
const Topic TOPICS[5] = {
    {},
    {17, {1551, 1552, 1553, 1554, 1555, 1556, 1558, 1559, 1560, 1561, 1562, 1563, 1564, 1565, 1566, 1567, 1557}, 1568},
    {18,
     {1569, 1570, 1571, 1572, 1573, 1574, 1575, 1574, 1576, 1577, 1578, 1579, 1580, 1581, 1582, 1583, 1584, 1585},
     1586},
    {9, {1609, 1597, 1598, 1599, 1600, 1601, 1602, 1847, 1848}, 0},
    {9, {1610, 1603, 1604, 1605, 1606, 1607, 1608, 1849, 1850}, 0},
};

ScreenState& state() { return qdx_scr_State()->helpViewer; }

int topicOf(intptr_t argument) { return argument >= 2 && argument <= 4 ? (int)argument : 1; }
const Topic& topic() { return TOPICS[topicOf(state().argument)]; }

// One hotspot: where the pictured screen puts the element, and its size (a picture's, or
// a box of the element's record when w is given).
struct Spot {
    int x, y;
    int picture;
    int w = 0, h = 0;
};

void placeSpots(const Spot* spots, int count)
{
    for (int k = 0; k < count; ++k) {
        const Spot& p = spots[k];
        int w = p.picture ? qdx_scr_PictureWidth(p.picture) : p.w;
        int h = p.picture ? qdx_scr_PictureHeight(p.picture) : p.h;
        qdx_scr_PlaceArea(1 + k, p.x, p.y, p.x + w - 1, p.y + h - 1, true);
    }
}

// The map screens' right-hand column: volume, view mode, GPS, zoom bar; the three zoom
// presets; zoom in and out. The view-mode button takes the size of its first picture.
void commonMapSpots(const CommonMapButtonsGeometry& c, Spot out[9])
{
    const Spot spots[9] = {{c.volumeButtonX, c.volumeButtonY, 845},   {c.viewModeButtonX, c.viewModeButtonY, 1140},
                           {c.gpsButtonX, c.gpsButtonY, 1781},         {c.zoomBarButtonX, c.zoomBarButtonY, 1113},
                           {c.preset1ButtonX, c.preset1ButtonY, 1691}, {c.preset2ButtonX, c.preset2ButtonY, 1695},
                           {c.preset3ButtonX, c.preset3ButtonY, 1699}, {c.zoomInButtonX, c.zoomInButtonY, 851},
                           {c.zoomOutButtonX, c.zoomOutButtonY, 855}};
    for (int k = 0; k < 9; ++k) out[k] = spots[k];
}

// The hotspots stand where the pictured screens put their elements, read from those
// screens' own records, so they follow every size and skin.
void mainMapSpots()
{
    const LayoutStore& st = *qdx_lay_Store();
    const MainMapGeometry& m = st.mainMap;
    Spot spots[16];
    commonMapSpots(st.commonMapButtons, spots);
    spots[9] = {m.menuButtonX, m.menuButtonY, 860};
    spots[10] = {m.searchButtonX, m.searchButtonY, 864};
    spots[11] = {m.nearbyButtonX, m.nearbyButtonY, 868};
    spots[12] = {m.navigationMenuButtonX, m.navigationMenuButtonY, 297};
    spots[13] = {st.roadNameBar.vehicleRoadBarX, st.roadNameBar.roadBarY, 899};
    spots[14] = {m.nextTurnDistanceX, m.nextTurnDistanceY, 0, m.nextTurnDistanceWidth, m.nextTurnDistanceHeight};
    const NextRoadLineGeometry& n = st.nextRoadLine;
    spots[15] = {n.nextRoadNameX, n.nextRoadNameY, 0, n.nextRoadNameWidth, n.nextRoadNameHeight};
    placeSpots(spots, 16);
}

// The browse screen's hotspots 1..17: its map column with the first preset's place as the
// switched-off slot 5, then its bottom bar, bar toggle and left column.
void mapBrowseSpots()
{
    const LayoutStore& st = *qdx_lay_Store();
    const MapBrowseGeometry& b = st.mapBrowse;
    Spot spots[17];
    commonMapSpots(st.commonMapButtons, spots);
    spots[9] = {b.menuButtonX, b.menuButtonY, 860};
    spots[10] = {b.searchButtonX, b.searchButtonY, 864};
    spots[11] = {b.nearbyButtonX, b.nearbyButtonY, 868};
    spots[12] = {b.navigationMenuButtonX, b.navigationMenuButtonY, 297};
    spots[13] = {b.barToggleX, b.barToggleY, 836};
    spots[14] = {b.destinationButtonX, b.destinationButtonY, 269};
    spots[15] = {b.startButtonX, b.startButtonY, 273};
    spots[16] = {b.storedPlaceButtonX, b.storedPlaceButtonY, 277};
    placeSpots(spots, 17);
}

// The main menu: map, back, the first three items, the exit item as hotspot 6 (so the
// device setting that hides it on the menu switches it off here), settings and help.
void mainMenuSpots()
{
    const MainMenuGeometry& m = qdx_lay_Store()->mainMenu;
    const Spot spots[8] = {{m.mapButtonX, m.mapButtonY, 903},
                           {m.backButtonX, m.backButtonY, 907},
                           {m.routePlanButtonX, m.routePlanButtonY, 318},
                           {m.placeGroupsButtonX, m.placeGroupsButtonY, 322},
                           {m.tracksButtonX, m.tracksButtonY, 326},
                           {m.exitButtonX, m.exitButtonY, 338},
                           {m.settingsButtonX, m.settingsButtonY, 330},
                           {m.helpButtonX, m.helpButtonY, 334}};
    placeSpots(spots, 8);
}

// The navigation menu: map and back of its title band, then its six items.
void navigationMenuSpots()
{
    const LayoutStore& st = *qdx_lay_Store();
    const NavigationMenuGeometry& n = st.navigationMenu;
    const Spot spots[8] = {{st.storedPlaces.mapButtonX, st.storedPlaces.mapButtonY, 903},
                           {st.storedPlaces.backButtonX, st.storedPlaces.backButtonY, 907},
                           {n.simulateButtonX, n.simulateButtonY, 1323},
                           {n.cancelRouteButtonX, n.cancelRouteButtonY, 1327},
                           {n.quickPlacesButtonX, n.quickPlacesButtonY, 1331},
                           {n.trackRecordButtonX, n.trackRecordButtonY, 1335},
                           {n.itineraryButtonX, n.itineraryButtonY, 1339},
                           {n.swapEndsButtonX, n.swapEndsButtonY, 1343}};
    placeSpots(spots, 8);
}

int16_t qdx_scr_HelpPictureViewerLayout()
{
    const HelpPictureViewerGeometry& g = qdx_lay_Store()->helpPictureViewer;
    int t = topicOf(state().argument);
    qdx_hmi_ClearButtonStore();
    // The main map topic has its own copy of the exit button's place.
    if (t == 1) qdx_scr_PlaceFamily3(BACK, g.exitButtonX, g.exitButtonY, 1534);
    else qdx_scr_PlaceFamily3(BACK, g.topicExitButtonX, g.topicExitButtonY, 1534);
    switch (t) {
    case 1: mainMapSpots(); break;
    case 2:
        mapBrowseSpots();
        // Slot 5 is one the browse screen leaves empty.
        qdx_hmi_ButtonStore()[5].enabled = 0;
        break;
    case 3:
        mainMenuSpots();
        // A device that may not be left has no exit item to explain.
        if (qdx_hmi_DeviceConfig()->exitButtonSwitch != 1) qdx_hmi_ButtonStore()[6].enabled = 0;
        break;
    default: navigationMenuSpots(); break;
    }
    return TOPICS[t].buttons;
}

int32_t qdx_scr_HelpPictureViewerAction(int16_t index)
{
    if (index == BACK) return qdx_hmi_SwitchScreen(SCREEN_HELP_VIEWER, state().callerId);
    return SCREEN_HELP_VIEWER;
}

const ScreenTemplate kViewer = {
    .id = SCREEN_HELP_VIEWER,
    .state = &qdx_scr_State()->helpViewer,
    .layout = qdx_scr_HelpPictureViewerLayout,
    .action = qdx_scr_HelpPictureViewerAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t qdx_scr_HelpPictureViewerInput(const InputEvent* event)
{
    ScreenState& s = state();
    if (event && event->kind == QDX_INPUT_PEN_DOWN && topic().overview != 0 &&
        qdx_hmi_HitTestButtons(&s.buttons, event) == -1) {
        // Outside every area: the overview again.
        s.focus = -1;
        s.penDown = -1;
        qdx_hmi_ClearButtonMarks(&s.buttons);
        return SCREEN_HELP_VIEWER;
    }
    return qdx_scr_TemplateInput(&kViewer, event);
}

int32_t qdx_scr_HelpPictureViewerDraw(const ScreenEntry*)
{
    ScreenState& s = state();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    const Topic& t = topic();
    int32_t picture = s.focus == -1 ? t.overview : s.focus < t.buttons ? t.pictures[s.focus] : 0;
    qdx_scr_DrawPicture(picture, 0, 0, qdx_scr_Surface());
    if (s.focus != -1) qdx_hmi_ApplyFocusState(&s.buttons, s.focus);
    qdx_hmi_DrawButtons(&s.buttons);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

int32_t qdx_scr_HelpPictureViewerEnter() { return qdx_scr_TemplateEnter(&kViewer); }
int32_t open(int32_t caller, intptr_t topic) { return qdx_scr_HelpPictureViewerOpen(caller, topic); }
int32_t qdx_scr_HelpPictureViewerRelayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kViewer, previous); }

}  // namespace

int32_t qdx_scr_HelpPictureViewerOpen(int32_t callerId, intptr_t topic)
{
    return qdx_scr_TemplateOpen(&kViewer, callerId, topic);
}

const ScreenEntry qdx_scr_HelpPictureViewerScreen = {
    .id = SCREEN_HELP_VIEWER,
    .draw = qdx_scr_HelpPictureViewerDraw,
    .input = qdx_scr_HelpPictureViewerInput,
    .enter = qdx_scr_HelpPictureViewerEnter,
    .open = open,
    .relayout = qdx_scr_HelpPictureViewerRelayout,
};
