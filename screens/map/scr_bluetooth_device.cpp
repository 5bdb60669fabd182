// The Bluetooth receiver list (screen 800003): searches for receivers, lists the ones found
// on pages, and connects the GPS input to the chosen one (its address is stored in the GPS
// port record and saved). Opened from the GPS source popup over the settings menu.
//
// A search stops the GPS input so that the inquiry has the radio. Leaving the list without
// connecting starts the input again on the port record as it was, so a look at the list
// never leaves the navigator without its receiver. A settings file that cannot be written
// is reported as a failure, not as "set".
//
// The inquiry itself belongs to the GPS input and the platform: on a machine without a
// Bluetooth stack it finds nothing, and the list stays empty with connect disabled.
#include <cstring>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "positioning/gps.h"
#include "screens/map/scr_gps.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { CONNECT = 0, BACK = 1, SEARCH = 2, PAGE_UP = 3, PAGE_DOWN = 4 };
constexpr int32_t ROW_PLAIN = 695, ROW_PRESSED = 696, ROW_CHOSEN = 697, ROW_FOCUSED = 699, ROW_CHOSEN_PRESSED = 700;
enum { TEXT_FOUND = 0, TEXT_DEVICES = 1, TEXT_FAILED = 2, TEXT_SET = 3, TEXT_SEARCHING = 4 };

BtListState& list() { return qdx_scr_State()->gps.bluetooth; }
ScreenState& state() { return list().screen; }
const BluetoothDeviceGeometry& geometry() { return qdx_lay_Store()->bluetoothDevice; }
int rows() { return geometry().rowsPerPage > 0 ? geometry().rowsPerPage : 1; }
int firstRowSlot() { return geometry().firstRowSlot; }

const uint16_t* text(int slot) { return qdx_hmi_TextW(&qdx_hmi_MessageTexts()->bluetooth[slot]); }

void setStatus(const uint16_t* t) { qdx_hmi_WideCopy(list().status, BT_STATUS_UNITS, t); }

void setFoundStatus()
{
    static const uint16_t FORMAT[] = {'%', 's', '%', 'd', '%', 's', 0};
    qdx_hmi_FormatWide(list().status, BT_STATUS_UNITS, FORMAT, text(TEXT_FOUND), (int)list().count, text(TEXT_DEVICES));
}

// The track between the page buttons, in the page buttons' column.
struct Track {
    int x, w, top, bottom;
};
Track track()
{
    const BluetoothDeviceGeometry& g = geometry();
    return {g.scrollBarX, g.scrollBarWidth, g.prevPageButtonY + qdx_scr_PictureHeight(484), g.nextPageButtonY};
}

void computePages()
{
    BtListState& l = list();
    l.pages = (int16_t)((l.count + rows() - 1) / rows());
    Track t = track();
    int height = t.bottom - t.top;
    l.thumbLength = (int16_t)(l.pages > 1 ? height * rows() / l.count : height);
    l.firstRow = 0;
    l.chosen = 0;
}

void redraw() { qdx_hmi_RedrawCurrentScreen(); }

void discover()
{
    qdx_scr_StopGpsInput();
    list().inputStopped = true;
    qdx_hmi_SetButtonState(&state().buttons, CONNECT, BUTTON_DISABLED);
    qdx_hmi_ShowBusy();
    list().count = (int16_t)qdx_gps_DiscoverBtDevices();
    computePages();
    qdx_hmi_HideBusy();
}

int16_t qdx_scr_BluetoothDeviceLayout()
{
    // The page buttons and the scroll bar between them follow the rows: right of the first
    // row, the previous-page button top-aligned with it and the next-page button
    // bottom-aligned with the last. The sets' values are only starting values, which in
    // the wide sets would stand over the rows.
    BluetoothDeviceGeometry& g = qdx_lay_Store()->bluetoothDevice;
    const int rowStep = qdx_scr_PictureHeight(ROW_PLAIN) + g.rowGap;
    g.prevPageButtonX = (int16_t)(g.rowX + qdx_scr_PictureWidth(ROW_PLAIN) + 1);
    g.prevPageButtonY = g.firstRowY;
    g.nextPageButtonX = g.prevPageButtonX;
    g.nextPageButtonY = (int16_t)(g.firstRowY + (rows() - 1) * rowStep + qdx_scr_PictureHeight(ROW_PLAIN) -
                                  qdx_scr_PictureHeight(488));
    g.scrollBarX = g.nextPageButtonX;
    g.scrollBarWidth = (int16_t)(qdx_scr_PictureWidth(484) - 2);
    const GpsPortGeometry& bottom = qdx_lay_Store()->gpsPort;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(CONNECT, bottom.applyButtonX, bottom.applyButtonY, 602);
    qdx_scr_PlaceFamily(BACK, bottom.cancelButtonX, bottom.cancelButtonY, 606);
    qdx_scr_PlaceFamily(SEARCH, bottom.searchButtonX, bottom.searchButtonY, 701);
    qdx_scr_PlaceFamily(PAGE_UP, g.prevPageButtonX, g.prevPageButtonY, 484);
    qdx_scr_PlaceFamily(PAGE_DOWN, g.nextPageButtonX, g.nextPageButtonY, 488);
    for (int r = 0; r < rows(); ++r) qdx_scr_PlaceFamily(firstRowSlot() + r, g.rowX, g.firstRowY + r * rowStep, ROW_PLAIN);
    return (int16_t)(firstRowSlot() + rows());
}

// Leaving without a connection: the input runs again as it was.
int32_t leave()
{
    qdx_scr_BluetoothDeviceUndoPreview();
    return qdx_hmi_SwitchScreen(SCREEN_BLUETOOTH_DEVICES, state().callerId);
}

int32_t connect()
{
    BtListState& l = list();
    if (l.chosen < 0 || l.chosen >= l.count) {
        setStatus(text(TEXT_FAILED));
        redraw();
        return SCREEN_BLUETOOTH_DEVICES;
    }
    qdx_hmi_ShowBusy();
    GpsPortRecord* record = qdx_gps_GetPortRecord();
    if (record) qdx_core_PutLeU64(record->bytes + GPS_PORT_BT_ADDRESS_OFFSET, qdx_gps_GetBtDeviceAddress(l.chosen));
    qdx_scr_StartGpsInput();
    l.inputStopped = false;
    int saved = qdx_hmi_SaveParams(qdx_hmi_ParamFilesOfRun(), PARAMS_PART_PORT);
    setStatus(text(saved == 0 ? TEXT_SET : TEXT_FAILED));
    redraw();
    qdx_hmi_HideBusy();
    if (saved != 0) return SCREEN_BLUETOOTH_DEVICES;
    return qdx_hmi_SwitchScreen(SCREEN_BLUETOOTH_DEVICES, state().callerId);
}

int32_t qdx_scr_BluetoothDeviceAction(int16_t index)
{
    BtListState& l = list();
    switch (index) {
    case CONNECT: return connect();
    case BACK: return leave();
    case SEARCH:
        qdx_scr_StopGpsInput();
        l.inputStopped = true;
        qdx_hmi_SetButtonState(&state().buttons, CONNECT, BUTTON_DISABLED);
        setStatus(text(TEXT_SEARCHING));
        redraw();
        discover();
        setFoundStatus();
        return SCREEN_BLUETOOTH_DEVICES;
    case PAGE_UP: {
        int first = l.firstRow - rows();
        l.firstRow = (int16_t)(first < 0 ? 0 : first);
        return SCREEN_BLUETOOTH_DEVICES;
    }
    case PAGE_DOWN:
        if (l.firstRow + rows() < l.count) l.firstRow = (int16_t)(l.firstRow + rows());
        return SCREEN_BLUETOOTH_DEVICES;
    default: {
        int position = index - firstRowSlot();
        if (position >= 0 && position < rows()) l.chosen = (int16_t)(l.firstRow + position);
        return SCREEN_BLUETOOTH_DEVICES;
    }
    }
}

void updateRows()
{
    BtListState& l = list();
    ButtonSet& set = state().buttons;
    if (set.count < firstRowSlot() + rows()) return;
    auto setUnlessMarked = [&](int index, bool disabled) {
        ScreenButton& b = set.buttons[index];
        if (disabled) b.state = BUTTON_DISABLED;
        else if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
    };
    setUnlessMarked(CONNECT, l.count <= 0);
    for (int r = 0; r < rows(); ++r) {
        int entry = l.firstRow + r;
        ScreenButton& b = set.buttons[firstRowSlot() + r];
        bool chosen = entry == l.chosen;
        qdx_hmi_SetButtonPictures(&b, qdx_scr_Picture(chosen ? ROW_CHOSEN : ROW_PLAIN), qdx_scr_Picture(ROW_FOCUSED),
                                  qdx_scr_Picture(chosen ? ROW_CHOSEN_PRESSED : ROW_PRESSED),
                                  qdx_scr_Picture(chosen ? ROW_CHOSEN : ROW_PLAIN));
        setUnlessMarked(firstRowSlot() + r, entry >= l.count);
    }
    setUnlessMarked(PAGE_UP, l.firstRow == 0);
    setUnlessMarked(PAGE_DOWN, l.firstRow + rows() >= l.count);
    // Every part is drawn again: the names lie on row pictures that paging does not change.
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_hmi_DrawScreenBackground();
    const BluetoothDeviceGeometry& g = geometry();
    Track t = track();
    int surface = qdx_scr_Surface();
    qdx_gfx_DrawRect(t.x, t.top, t.x + t.w, t.bottom, 0, (int32_t)g.scrollTrackColour, (int32_t)g.scrollTrackColour,
                     surface);
    int top = t.top + (rows() > 0 ? l.thumbLength * l.firstRow / rows() : 0);
    int bottom = top + l.thumbLength;
    if (l.firstRow / rows() + 1 >= l.pages || bottom > t.bottom) {
        bottom = t.bottom;
        top = bottom - l.thumbLength;
    }
    qdx_gfx_DrawRect(t.x, top, t.x + t.w, bottom, 0, (int32_t)g.scrollThumbColour, (int32_t)g.scrollThumbColour,
                     surface);
}

void drawTexts()
{
    const BluetoothDeviceGeometry& g = geometry();
    BtListState& l = list();
    int surface = qdx_scr_Surface();
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, g.foundTextX, g.foundTextY, g.foundTextX + g.foundTextWidth,
                           g.foundTextY + g.foundTextHeight, l.status, (int32_t)g.listTextColour, -1, g.listTextSize,
                           surface);
    for (int r = 0; r < rows() && l.firstRow + r < l.count; ++r) {
        const ScreenButton& b = state().buttons.buttons[firstRowSlot() + r];
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, b.x1 + 4, b.y1, b.x2, b.y2, qdx_gps_GetBtDeviceName(l.firstRow + r),
                               (int32_t)g.listTextColour, -1, g.listTextSize, surface);
    }
}

const ScreenTemplate kList = {
    .id = SCREEN_BLUETOOTH_DEVICES,
    .state = &qdx_scr_State()->gps.bluetooth.screen,
    .layout = qdx_scr_BluetoothDeviceLayout,
    .action = qdx_scr_BluetoothDeviceAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = updateRows,
    .hintText = nullptr,
    .drawContent = drawTexts,
};

int32_t enter()
{
    BtListState& l = list();
    l = BtListState{};
    qdx_scr_TemplateEnter(&kList);
    l.count = 0;
    computePages();
    return 0;
}
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_BluetoothDeviceOpen(caller, argument); }
int32_t relayout(int32_t)
{
    qdx_scr_TemplateLayout(&kList);
    return 0;
}
int32_t input(const InputEvent* event)
{
    ScreenState& s = state();
    if (event && event->kind == QDX_INPUT_KEY) {
        int op = event->keyCode;
        bool direction = (op >= KEYOP_UP && op <= KEYOP_RIGHT) || (op >= 15 && op <= 18);
        if (direction) {
            int focus = s.focus;
            if (qdx_hmi_ListKeyFocus16(firstRowSlot(), rows(), list().count, &focus, &list().firstRow, event,
                                       &s.buttons)) {
                s.focus = (int8_t)focus;
                return SCREEN_BLUETOOTH_DEVICES;
            }
        }
        if (op == KEYOP_BACK) return leave();
        if ((COMMON_KEYS_MENU & keyOpBit(op)) && list().inputStopped) {
            int32_t next = qdx_scr_TemplateOnKey(&kList, event);
            if (next != SCREEN_BLUETOOTH_DEVICES) {
                list().inputStopped = false;
                qdx_scr_StartGpsInput();
            }
            return next;
        }
    }
    return qdx_scr_TemplateInput(&kList, event);
}
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kList); }

}  // namespace

void qdx_scr_BluetoothDeviceUndoPreview()
{
    if (!list().inputStopped) return;
    list().inputStopped = false;
    qdx_scr_StartGpsInput();
}

int32_t qdx_scr_BluetoothDeviceOpen(int32_t callerId, intptr_t argument)
{
    enter();
    state().focus = BACK;
    state().callerId = callerId;
    state().argument = argument;
    discover();
    setFoundStatus();
    return SCREEN_BLUETOOTH_DEVICES;
}

const ScreenEntry qdx_scr_BluetoothDeviceScreen = {
    .id = SCREEN_BLUETOOTH_DEVICES,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
