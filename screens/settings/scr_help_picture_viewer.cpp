// One button guide (screen 99999908), opened with its topic: a full-screen picture of a
// screen of the program whose buttons are touch areas; focusing or touching an area shows
// the picture that explains that button. On the two map topics a touch outside every area
// brings back the overview picture. Only back leaves.
//
// The areas of the main menu and navigation screen topics stand where those screens put
// their buttons. The other topics picture screens whose places the layout store does not
// hold yet; their areas are a grid over the picture until it does.
#include "core/hmi_devconfig.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_geometry.h"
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

// Areas 1.. in a grid of four columns over the picture, below the top band and clear of
// the back button's column.
void gridAreas(int count)
{
    const LayoutStore* store = qdx_lay_Store();
    int W = store->common.screenWidth, H = store->common.screenHeight;
    int left = qdx_scr_PictureWidth(1534) + 4, top = qdx_lay_Store()->common.titleBarHeight;
    int rows = (count + 3) / 4;
    int cw = (W - left) / 4, ch = (H - top) / (rows > 0 ? rows : 1);
    for (int k = 0; k < count; ++k) {
        int x = left + (k % 4) * cw, y = top + (k / 4) * ch;
        qdx_scr_PlaceArea(1 + k, x + 2, y + 2, x + cw - 3, y + ch - 3, true);
    }
}

int16_t qdx_scr_HelpPictureViewerLayout()
{
    const standin::HelpTourGeometry& g = qdx_scr_Geometry()->helpTour;
    int t = topicOf(state().argument);
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.exitButtonX, g.exitButtonY, 1534);
    if (t == 3) {
        // The main menu's own places: map, back, the five items, the exit item as area 6.
        const MainMenuGeometry& m = qdx_lay_Store()->mainMenu;
        struct Place {
            int x, y, family;
        };
        const Place places[8] = {{m.mapButtonX, m.mapButtonY, 903},
                                 {m.backButtonX, m.backButtonY, 907},
                                 {m.routePlanButtonX, m.routePlanButtonY, 318},
                                 {m.placeGroupsButtonX, m.placeGroupsButtonY, 322},
                                 {m.tracksButtonX, m.tracksButtonY, 326},
                                 {m.exitButtonX, m.exitButtonY, 338},
                                 {m.settingsButtonX, m.settingsButtonY, 330},
                                 {m.helpButtonX, m.helpButtonY, 334}};
        for (int k = 0; k < 8; ++k) {
            int w = qdx_scr_PictureWidth(places[k].family), h = qdx_scr_PictureHeight(places[k].family);
            qdx_scr_PlaceArea(1 + k, places[k].x, places[k].y, places[k].x + w - 1, places[k].y + h - 1, true);
        }
        // A device that may not be left has no exit item to explain.
        if (qdx_hmi_DeviceConfig()->exitButtonSwitch != 1) qdx_hmi_ButtonStore()[6].enabled = 0;
    } else if (t == 1) {
        // The navigation screen: its buttons' own places, the main map laid out and read back.
        const int16_t n = TOPICS[t].buttons - 1;
        ScreenButton places[16];
        qdx_scr_MainMapLayout();
        for (int k = 0; k < n; ++k) places[k] = qdx_hmi_ButtonStore()[k];
        qdx_hmi_ClearButtonStore();
        qdx_scr_PlaceFamily3(BACK, g.exitButtonX, g.exitButtonY, 1534);
        for (int k = 0; k < n; ++k) qdx_scr_PlaceArea(1 + k, places[k].x1, places[k].y1, places[k].x2, places[k].y2, true);
    } else {
        gridAreas(TOPICS[t].buttons - 1);
        // The browse screen's fifth area is a slot that screen leaves empty.
        if (t == 2) qdx_hmi_ButtonStore()[5].enabled = 0;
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

int32_t input(const InputEvent* event)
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

int32_t draw(const ScreenEntry*)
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

int32_t enter() { return qdx_scr_TemplateEnter(&kViewer); }
int32_t open(int32_t caller, intptr_t topic) { return qdx_scr_HelpPictureViewerOpen(caller, topic); }
int32_t relayout(int32_t previous) { return qdx_scr_TemplateRelayout(&kViewer, previous); }

}  // namespace

int32_t qdx_scr_HelpPictureViewerOpen(int32_t callerId, intptr_t topic)
{
    return qdx_scr_TemplateOpen(&kViewer, callerId, topic);
}

const ScreenEntry qdx_scr_HelpPictureViewerScreen = {
    .id = SCREEN_HELP_VIEWER,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
