// A row of the itinerary on the map (screen 660010): the map centres on the row's point;
// the user steps to the previous or next row, goes back to the itinerary at the row shown,
// moves the cursor with the pen or the arrow keys, and uses the point: route to it, make it
// the start, or store it. Slots: 0 previous row, 1 next row, 2 bar toggle, 3 navigation
// menu, 4 main map, 5 back to the itinerary, 6 route to here, 7 set as start, 8 store, from
// 9 the common map buttons.
//
// The row index is the itinerary's own: stepping here moves the itinerary's page with it.
// A cursor the user moved away from the row (more than 1500 units either way) is a point of
// its own and is named from the map; the row's name belongs to the row's place.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "mapdata/geo.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_itinerary.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// The values are indexes into the shared button store, and their order carries meaning: the slots
// from FIRST_COMMON on belong to the common map buttons, and the focus check in
// qdx_scr_ItineraryPointUpdateButtons covers only the slots below it. A new button of this screen
// goes before FIRST_COMMON, which is then raised; BUTTON_COUNT follows by itself.
enum : int16_t {
    PREVIOUS_ROW = 0,
    NEXT_ROW = 1,
    BAR_TOGGLE = 2,
    NAVIGATION_MENU = 3,
    TO_MAP = 4,
    BACK = 5,
    ROUTE_HERE = 6,
    SET_START = 7,
    STORE_PLACE = 8,
    FIRST_COMMON = 9,
    BUTTON_COUNT = FIRST_COMMON + COMMON_MAP_BUTTONS,
};
constexpr int32_t MAP_FAMILY = 293, PREVIOUS_FAMILY = 285, NEXT_FAMILY = 289, NAVIGATION_FAMILY = 297;
constexpr int32_t BACK_FAMILY = 895, BAR_HIDDEN_FAMILY = 836, BAR_SHOWN_FAMILY = 1923;
constexpr int32_t DESTINATION_FAMILY = 269, START_FAMILY = 273, STORE_FAMILY = 277;
constexpr int32_t SCREEN_NAVIGATION_MENU_ID = 836766;
constexpr int NAME_UNITS = 40;  // 80 bytes of the row's name

ItineraryPointMapState& S() { return qdx_scr_ItineraryScreens()->pointMap; }
ItineraryState& I() { return qdx_scr_ItineraryScreens()->itinerary; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
NaviParamRecord* params() { return qdx_hmi_GetParamRecord(); }
// The fallback of 3 also keeps the remainder in backToItinerary from dividing by zero when the
// layout gives no row count.
int16_t rowsPerPage() { return qdx_lay_Store()->itinerary.rowsPerPage > 0 ? qdx_lay_Store()->itinerary.rowsPerPage : 3; }

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

// The current row's name and position; false when the row does not exist.
bool qdx_scr_ItineraryPointName(uint16_t* name, int32_t* x, int32_t* y)
{
    // Each output may be null, and none is written when the row does not exist. A name buffer
    // needs room for at least NAME_UNITS characters.
    ItineraryManeuver m;
    uint16_t text[NAME_UNITS + 1] = {};
    if (qdx_scr_ItineraryRowName(I().currentIndex, text, NAME_UNITS + 1, &m) != 0) return false;
    if (name) qdx_hmi_WideCopy(name, NAME_UNITS, text);
    if (x) *x = m.point.x;
    if (y) *y = m.point.y;
    return true;
}

// The outputs are filled as soon as the row exists, before the cursor is compared with it. A false
// answer can therefore leave the row's place and name in them, so callers must test the result
// before using them.
bool cursorNearRow(int32_t* x, int32_t* y, uint16_t* name)
{
    const NaviParamRecord* p = params();
    int32_t rx = 0, ry = 0;
    if (!p || !qdx_scr_ItineraryPointName(name, &rx, &ry)) return false;
    if (x) *x = rx;
    if (y) *y = ry;
    return qdx_hmi_IsPointNear(p->chosenX, p->chosenY, rx, ry);
}

// The points of interest at the cursor, looked up after every move of it, so that the
// label and its marker name what lies under the cursor now (none in 3D).
void probeAfterMove(const NaviParamRecord* p)
{
    if (p->viewMode != 2) qdx_scr_FindPoisAtMapPoint(p->chosenX, p->chosenY);
}

// Puts the cursor on the row at currentIndex, so the index has to be changed before the call. When
// the row does not exist the cursor stays where it was and no redraw is asked for.
void moveCursorToRow()
{
    int32_t x = 0, y = 0;
    NaviParamRecord* p = params();
    if (!p || !qdx_scr_ItineraryPointName(nullptr, &x, &y)) return;
    p->chosenX = x;
    p->chosenY = y;
    p->mapRedraw = 1;
    probeAfterMove(p);
}

// Enabling only undoes BUTTON_DISABLED, so a button that is pressed or focused keeps its state
// when this runs again. Disabling first takes the focus off the button, so that the focus does not
// stay on one that cannot be used.
void setDisabled(int16_t index, bool disabled)
{
    ScreenButton* b = slot(index);
    if (disabled) {
        if (S().screen.focus == index) S().screen.focus = -1;
        b->state = BUTTON_DISABLED;
    } else if (b->state == BUTTON_DISABLED) {
        b->state = BUTTON_NORMAL;
    }
}

// Has to run after every change of currentIndex and after every layout, because both make the
// earlier states of the two stepping buttons out of date. At index 0 the previous button is
// greyed; at the last row the next button is.
void updateStepping()
{
    setDisabled(PREVIOUS_ROW, I().currentIndex <= 0);
    setDisabled(NEXT_ROW, qdx_scr_ItineraryRowAtEnd() == 1);
}

// Picks the picture family from barExpanded, so the flag must be changed before the call. The
// button's state is saved and put back, so that placing it again does not lose a pressed or
// focused look.
void placeBarToggle()
{
    const ResultsOnMapGeometry& r = qdx_lay_Store()->resultsOnMap;
    uint8_t state = slot(BAR_TOGGLE)->state;
    qdx_scr_PlaceFamily3(BAR_TOGGLE, r.barToggleX, r.barToggleY, S().barExpanded ? BAR_SHOWN_FAMILY : BAR_HIDDEN_FAMILY);
    slot(BAR_TOGGLE)->state = state;
}

int16_t qdx_scr_ItineraryPointMapLayout()
{
    const ResultsOnMapGeometry& r = qdx_lay_Store()->resultsOnMap;
    // The store is shared by the screens, so it is emptied before this screen's buttons are placed
    // in it.
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(PREVIOUS_ROW, r.previousButtonX, r.previousButtonY, PREVIOUS_FAMILY);
    qdx_scr_PlaceFamily(NEXT_ROW, r.nextButtonX, r.nextButtonY, NEXT_FAMILY);
    placeBarToggle();
    qdx_scr_PlaceFamily(NAVIGATION_MENU, r.navigationMenuButtonX, r.navigationMenuButtonY, NAVIGATION_FAMILY);
    qdx_scr_PlaceFamily(TO_MAP, r.mapButtonX, r.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily3(BACK, r.backButtonX, r.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily(ROUTE_HERE, r.destinationButtonX, r.destinationButtonY, DESTINATION_FAMILY);
    qdx_scr_PlaceFamily(SET_START, r.startButtonX, r.startButtonY, START_FAMILY);
    qdx_scr_PlaceFamily(STORE_PLACE, r.storedPlaceButtonX, r.storedPlaceButtonY, STORE_FAMILY);
    qdx_scr_SetupCommonMapButtons(SCREEN_ITINERARY_POINT_MAP_ID, FIRST_COMMON);
    return BUTTON_COUNT;
}

// Two flags decide what can be seen: barExpanded for the bar, and overlay, which is false while
// the map is being moved. With the bar hidden and the overlay on, slots 0, 1, 3, 4, 6, 7 and 8 are
// off and slot 5 is on. The bar toggle is left alone, so the bar can be brought back.
void qdx_scr_ItineraryPointUpdateButtons()
{
    ItineraryPointMapState& s = S();
    static const int16_t kBar[] = {PREVIOUS_ROW, NEXT_ROW, NAVIGATION_MENU, TO_MAP};
    static const int16_t kPointUse[] = {ROUTE_HERE, SET_START, STORE_PLACE};
    for (int16_t i : kBar) slot(i)->enabled = s.barExpanded ? 1 : 0;
    for (int16_t i : kPointUse) slot(i)->enabled = s.barExpanded && s.overlay ? 1 : 0;
    slot(BACK)->enabled = s.overlay ? 1 : 0;
    // A focus on a button that has just been hidden is dropped, or the next OK would meet a button
    // the user cannot see. The common buttons are left out because their visibility is set only
    // below.
    if (s.screen.focus >= 0 && s.screen.focus < FIRST_COMMON && !slot(s.screen.focus)->enabled) s.screen.focus = -1;
    qdx_scr_UpdateCommonMapButtons(FIRST_COMMON);
    qdx_scr_ShowCommonMapButtons(FIRST_COMMON, s.overlay);
}

// The limits are checked here as well as by greying the buttons, so the index cannot leave the
// list whichever way the action arrives. The index moves first, since moveCursorToRow and
// updateStepping both read it: from row 4, step(-1) makes it 3, then the cursor and the buttons
// follow.
int32_t step(int direction)
{
    ItineraryState& it = I();
    if (direction < 0) {
        if (it.currentIndex <= 0) return SCREEN_ITINERARY_POINT_MAP_ID;
        --it.currentIndex;
    } else {
        if (qdx_scr_ItineraryRowAtEnd() == 1) return SCREEN_ITINERARY_POINT_MAP_ID;
        ++it.currentIndex;
    }
    moveCursorToRow();
    updateStepping();
    qdx_scr_RequestFullRedraw(1);
    return SCREEN_ITINERARY_POINT_MAP_ID;
}

// The remainder is the row's place within its page: with 3 rows a page, row 7 gives 7 % 3 = 1, the
// second row of the page.
int32_t backToItinerary()
{
    ItineraryState& it = I();
    // The itinerary shows the page of the row, with the row chosen.
    it.selectedRow = (int16_t)(it.currentIndex % rowsPerPage());
    return qdx_hmi_SwitchScreen(SCREEN_ITINERARY_POINT_MAP_ID, S().screen.callerId);
}

int32_t routeHere()
{
    NaviParamRecord* p = params();
    if (!p) return SCREEN_ITINERARY_POINT_MAP_ID;
    // When the user is to be asked for the route mode, the popup takes over and the destination is
    // not written on this path.
    if (p->askRouteMode == 1) return qdx_scr_RouteModePopupOpen(SCREEN_ITINERARY_POINT_MAP_ID, 0);
    // The destination must be in the record before the calculation is started.
    qdx_scr_ItineraryPointSetDestination();
    return qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0);
}

int32_t setStart()
{
    if (!qdx_scr_StartAtChosenPoint()) return SCREEN_ITINERARY_POINT_MAP_ID;
    NaviParamRecord* p = params();
    // The whole field is cleared before naming, so that no tail of a longer earlier name is left
    // behind the new one.
    std::memset(p->start.name, 0, sizeof p->start.name);
    qdx_scr_NamePoint(p->chosenX, p->chosenY, p->start.name);
    return qdx_scr_ConfirmRouteToPoint();
}

// Only fills the edit buffer and opens the edit screen on it; nothing is stored here. Near the row
// the place gets the row's exact position and name, elsewhere the cursor's position and a name
// from the map.
int32_t storePlace()
{
    NaviParamRecord* p = params();
    StoredPlace* edit = &qdx_scr_PlacesState()->editBuffer;
    if (!p || !edit) return SCREEN_ITINERARY_POINT_MAP_ID;
    std::memset(edit, 0, sizeof *edit);
    int32_t x = 0, y = 0;
    uint16_t name[NAME_UNITS] = {};
    if (cursorNearRow(&x, &y, name)) {
        edit->x = x, edit->y = y;
        // 38 bytes are 19 characters of two bytes, the same cut that
        // qdx_scr_ItineraryPointSetDestination makes; the rest of a longer name is dropped.
        std::memcpy(edit->name, name, 38);
    } else {
        edit->x = p->chosenX, edit->y = p->chosenY;
        qdx_scr_NamePoint(p->chosenX, p->chosenY, reinterpret_cast<uint8_t*>(edit->name));
    }
    edit->iconIndex = -1;
    edit->alertPrompt = 0;
    return qdx_hmi_OpenScreen(SCREEN_ITINERARY_POINT_MAP_ID, SCREEN_PLACE_EDIT, 0);
}

int32_t qdx_scr_ItineraryPointAction(int16_t index)
{
    int32_t common = qdx_scr_CommonMapButtonAction(index, FIRST_COMMON, SCREEN_ITINERARY_POINT_MAP_ID);
    // The answer -2 means that the index is not one of the common buttons; any other value is
    // already the screen to show next.
    if (common != -2) return common;
    ItineraryPointMapState& s = S();
    NaviParamRecord* p = params();
    switch (index) {
    case PREVIOUS_ROW: return step(-1);
    case NEXT_ROW: return step(1);
    case BAR_TOGGLE:
        // The flag changes before placeBarToggle, which chooses the picture by it.
        s.barExpanded = !s.barExpanded;
        placeBarToggle();
        qdx_scr_RequestFullRedraw(1);
        return SCREEN_ITINERARY_POINT_MAP_ID;
    case NAVIGATION_MENU:
        return qdx_hmi_OpenScreen(SCREEN_ITINERARY_POINT_MAP_ID, SCREEN_NAVIGATION_MENU_ID, 0);
    case TO_MAP: return qdx_hmi_ReturnToMap();
    case BACK: return backToItinerary();
    case ROUTE_HERE: return routeHere();
    case SET_START: return setStart();
    case STORE_PLACE: return storePlace();
    default:
        // Indexes 241 to 248 are not buttons but pan directions, passed on by
        // qdx_scr_ItineraryPointMapKey when no button has the focus.
        if (index >= 241 && index <= 248 && p) {
            // Panning redraws through redrawNow while it runs. With overlay false those frames
            // leave out the label, the back button and the buttons that use the point; it must be
            // set again afterwards or they would stay away.
            s.overlay = false;
            qdx_scr_PanMapByDirection(&p->chosenX, (uint16_t)index, redrawNow);
            s.overlay = true;
            probeAfterMove(p);
        }
        return SCREEN_ITINERARY_POINT_MAP_ID;
    }
}

constexpr uint64_t kCommonKeys = keyOpBit(6) | keyOpBit(7) | keyOpBit(8) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) |
                                 keyOpBit(12) | keyOpBit(13) | keyOpBit(14) | keyOpBit(20) | keyOpBit(61) | keyOpBit(62);

// The template keeps the address of the screen's state, so that state has to stay in one place.
// The update and drawing hooks are null because qdx_scr_ItineraryPointMapDraw calls the button
// update and does the drawing itself.
const ScreenTemplate kPointMap = {
    .id = SCREEN_ITINERARY_POINT_MAP_ID,
    .state = &qdx_scr_State()->itinerary.pointMap.screen,
    .layout = qdx_scr_ItineraryPointMapLayout,
    .action = qdx_scr_ItineraryPointAction,
    .initialFocus = -1,
    .defaultOkIndex = -1,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = kCommonKeys,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

// Without a focus the direction keys pan the map, and with one they go to the template to move it.
// OK without a focus only marks the first enabled button and runs nothing, so a second OK is
// needed to use it.
int32_t qdx_scr_ItineraryPointMapKey(const InputEvent* e)
{
    ScreenState& st = S().screen;
    int op = e->keyCode;
    if (qdx_scr_VolumeBarKey(e)) return SCREEN_ITINERARY_POINT_MAP_ID;
    if (op == KEYOP_OK && st.focus < 0) {
        int32_t first = qdx_scr_FirstEnabledButton(st.buttons);
        if (first >= 0) {
            st.focus = (int8_t)first;
            slot(first)->state = BUTTON_PRESSED;
        }
        return SCREEN_ITINERARY_POINT_MAP_ID;
    }
    if (op == KEYOP_BACK) return qdx_scr_ItineraryPointAction(BACK);
    uint16_t direction = qdx_scr_PanDirectionOfKey(op);
    if (direction && st.focus < 0) return qdx_scr_ItineraryPointAction((int16_t)direction);
    int32_t next = qdx_scr_TemplateOnKey(&kPointMap, e);
    // Runs after the template has handled the key, so that it sees the button the focus has moved
    // to.
    if (direction) qdx_scr_ZoomPresetFocused(FIRST_COMMON, st.focus);
    return next;
}

int32_t qdx_scr_ItineraryPointMapInput(const InputEvent* e)
{
    if (!e) return SCREEN_ITINERARY_POINT_MAP_ID;
    ItineraryPointMapState& s = S();
    NaviParamRecord* p = params();
    switch (e->kind) {
    case QDX_INPUT_KEY: return qdx_scr_ItineraryPointMapKey(e);
    case QDX_INPUT_PEN_DOWN:
        if (qdx_hmi_HitTestButtons(&s.screen.buttons, e) != -1) return qdx_scr_TemplateInput(&kPointMap, e);
        // The value -1 records that the press began off the buttons. The pen-up case needs it to
        // tell a tap on the map from a press that slid off a button.
        s.screen.penDown = -1;
        if (!p || !qdx_scr_IsPenOnMap(e->x, e->y)) return SCREEN_ITINERARY_POINT_MAP_ID;
        // The greyed previous or next button of the first or last row keeps the cursor there.
        if (s.barExpanded && qdx_scr_IsPenOnPagingButtons(PREVIOUS_ROW, NEXT_ROW, e->x, e->y))
            return SCREEN_ITINERARY_POINT_MAP_ID;
        // The old focus gives up its highlighted state before the index is lost; after that
        // nothing would lead back to the button.
        if (s.screen.focus >= 0) slot(s.screen.focus)->state = BUTTON_NORMAL;
        s.screen.focus = -1;
        // A stored place's marker under the pen is selected, and labelled from the next frame.
        qdx_scr_FindStoredPlaceAtPen(e->x, e->y);
        // The drag redraws the screen while it runs, so the overlay is off for it, as it is for
        // panning by key. The points of interest are looked up only once the cursor has come to
        // rest.
        s.overlay = false;
        qdx_scr_DragMapTowardsPen(e, &p->chosenX, redrawNow);
        s.overlay = true;
        probeAfterMove(p);
        p->mapRedraw = 1;
        return SCREEN_ITINERARY_POINT_MAP_ID;
    case QDX_INPUT_PEN_UP:
        // The list of points opens only if the press began on the map, the last lookup found
        // something and the pen is lifted on the symbol. Every other release goes to the template,
        // which completes button presses.
        if (s.screen.penDown < 0 && qdx_scr_PoiFoundCount() > 0 && qdx_scr_IsPenOnPointSymbol(e->x, e->y))
            return qdx_scr_OpenPoisAtPoint(SCREEN_ITINERARY_POINT_MAP_ID);
        return qdx_scr_TemplateInput(&kPointMap, e);
    default: return SCREEN_ITINERARY_POINT_MAP_ID;
    }
}

// Common to entering and to laying out again. The stepping buttons are updated after the template
// layout because it places them afresh; barExpanded is not touched, so the bar stays as the user
// left it.
void layOut()
{
    ItineraryPointMapState& s = S();
    qdx_scr_TemplateLayout(&kPointMap);
    s.screen.focus = -1;
    s.screen.penDown = -1;
    updateStepping();
    s.overlay = true;
}

int32_t qdx_scr_ItineraryPointMapEnter()
{
    // Only entering moves the cursor to the row. A new layout leaves it alone, so that a point the
    // user has moved to is not lost.
    moveCursorToRow();
    layOut();
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_ItineraryPointMapOpen(caller, argument); }

int32_t qdx_scr_ItineraryPointMapRelayout(int32_t)
{
    layOut();
    return 0;
}

int32_t qdx_scr_ItineraryPointMapDraw(const ScreenEntry*)
{
    NaviParamRecord* p = params();
    if (!p) return 0;
    ItineraryPointMapState& s = S();
    // The button marks are settled before the buttons are drawn.
    // qdx_scr_ItineraryPointUpdateButtons follows the focus step because it may still drop a focus
    // on a hidden button, and the bottom picture is drawn before the buttons that stand on it.
    if (s.screen.focus < 0) qdx_hmi_ClearButtonMarks(&s.screen.buttons);
    qdx_scr_DrawMapFrameWithoutGuidance(p->chosenX, p->chosenY);
    if (s.screen.focus >= 0) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    qdx_scr_ItineraryPointUpdateButtons();
    if (s.barExpanded) qdx_scr_DrawMapBottomPicture();
    qdx_scr_DrawSelectedPlaceLabel();
    qdx_hmi_DrawButtons(&s.screen.buttons);
    qdx_scr_DrawPopupBars();
    if (s.overlay && p->viewMode != 2) {
        // Within 20 m of the row's point the bar names the row's own place, not the map's.
        uint16_t name[NAME_UNITS + 1] = {};
        int32_t rx = 0, ry = 0;
        bool own = qdx_scr_ItineraryPointName(name, &rx, &ry) && name[0] && qdx_geo_Distance(p->chosenX, p->chosenY, rx, ry) <= 20.0;
        // A point of interest under the cursor goes before any name; only without one does the bar
        // show the row's name or the road's.
        if (qdx_scr_PoiFoundCount() > 0)
            qdx_scr_DrawPoiLabelAtPoint(qdx_scr_FoundPoi());
        else
            qdx_scr_DrawPointRoadNameOwn(p->chosenX, p->chosenY, own ? name : nullptr, qdx_scr_Surface());
    }
    qdx_hmi_DrawMapStatus(0, 0, 0);
    // The frame is composed on the working surface and copied in one go, so no half-drawn frame is
    // shown.
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

// The itinerary's currentIndex must already name the wanted row, because entering centres the map
// on it. The caller's id is kept for backToItinerary, which returns to that screen.
int32_t qdx_scr_ItineraryPointMapOpen(int32_t callerId, intptr_t argument)
{
    ItineraryPointMapState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    qdx_scr_ItineraryPointMapEnter();
    return SCREEN_ITINERARY_POINT_MAP_ID;
}

void qdx_scr_ItineraryPointSetDestination()
{
    NaviParamRecord* p = params();
    if (!p) return;
    int32_t x = 0, y = 0;
    uint16_t name[NAME_UNITS] = {};
    // The cursor is compared with the row first, before the two calls below work on the route
    // request and its ends.
    const bool near = cursorNearRow(&x, &y, name);
    qdx_scr_ClearRouteRequest();
    qdx_scr_SetRouteEndsFromGps();
    std::memset(p->destination.name, 0, sizeof p->destination.name);
    if (near) {
        p->destination.x = x;
        p->destination.y = y;
        std::memcpy(p->destination.name, name, 19 * sizeof(uint16_t));
    } else {
        // Away from the row no coordinates are written here: the point that stands in the
        // destination after the calls above is given its name from the map.
        qdx_scr_NamePoint(p->destination.x, p->destination.y, p->destination.name);
    }
    p->destination.flag = 1;
    ScreensState* ss = qdx_scr_State();
    // The length is the snapshot's own size, counted from the start point in the record. The copy
    // comes last, when both ends of the route are filled in.
    std::memcpy(ss->routeStartSnapshot, &p->start, sizeof ss->routeStartSnapshot);
}

const ScreenEntry qdx_scr_ItineraryPointMapScreen = {
    .id = SCREEN_ITINERARY_POINT_MAP_ID,
    .draw = qdx_scr_ItineraryPointMapDraw,
    .input = qdx_scr_ItineraryPointMapInput,
    .enter = qdx_scr_ItineraryPointMapEnter,
    .open = open,
    .relayout = qdx_scr_ItineraryPointMapRelayout,
};
