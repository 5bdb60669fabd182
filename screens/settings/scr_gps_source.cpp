// The GPS source popup (screen 800005): shown over the settings menu in place of the GPS
// port page when the receiver is reached over Bluetooth. An item that only labels the
// popup, the search for Bluetooth receivers, and back to the settings menu (never to
// another screen, whoever opened the popup). Like the message boxes it paints no
// background.
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "screens/map/scr_gps.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { LABEL = 0, SEARCH = 1, BACK = 2, BUTTONS = 3 };
constexpr int32_t LABEL_PICTURE = 1737, SEARCH_FAMILY = 1737, BACK_FAMILY = 1764;

ScreenState& state() { return qdx_scr_State()->gps.source; }

int16_t qdx_scr_GpsSourceLayout()
{
    const GpsSourceGeometry& g = qdx_lay_Store()->gpsSource;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceStill(LABEL, g.inactiveItemX, g.inactiveItemY, LABEL_PICTURE);
    qdx_scr_PlaceFamily(SEARCH, g.bluetoothItemX, g.bluetoothItemY, SEARCH_FAMILY);
    qdx_scr_PlaceFamily(BACK, g.backItemX, g.backItemY, BACK_FAMILY);
    return BUTTONS;
}

int32_t qdx_scr_GpsSourceAction(int16_t index)
{
    if (index == SEARCH) {
        qdx_hmi_ShowBusy();
        qdx_scr_BluetoothDeviceOpen(SCREEN_SETTINGS_MENU, 0);
        return SCREEN_BLUETOOTH_DEVICES;
    }
    if (index == BACK) return qdx_hmi_SwitchScreen(SCREEN_GPS_SOURCE, SCREEN_SETTINGS_MENU);
    return SCREEN_GPS_SOURCE;
}

const ScreenTemplate kSource = {
    .id = SCREEN_GPS_SOURCE,
    .state = &qdx_scr_State()->gps.source,
    .layout = qdx_scr_GpsSourceLayout,
    .action = qdx_scr_GpsSourceAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = 0,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t enter()
{
    qdx_scr_TemplateLayout(&kSource);
    return 0;
}
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_GpsSourceOpen(caller, argument); }
int32_t relayout(int32_t)
{
    // Drawn over the settings menu: the menu is painted again first.
    qdx_hmi_SwitchScreenAndRedraw(SCREEN_GPS_SOURCE, SCREEN_SETTINGS_MENU);
    qdx_scr_TemplateLayout(&kSource);
    return 0;
}
// Every direction key moves the focus: the default key table has no diagonal keys, and
// without the plain ones the search could not be reached from back.
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kSource, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kSource); }

}  // namespace

int32_t qdx_scr_GpsSourceOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    enter();
    state().focus = BACK;
    state().penDown = -1;
    return SCREEN_GPS_SOURCE;
}

const ScreenEntry qdx_scr_GpsSourceScreen = {
    .id = SCREEN_GPS_SOURCE,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
