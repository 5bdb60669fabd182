// The receiver port page (screen 800004): the serial port (COM1 to COM9) and the baud rate
// of the GPS receiver, each a list of three rows with page buttons and a scroll bar, the
// confirm, back and search buttons and a status line. Confirm saves the port record and
// restarts the GPS source on it; back puts the record back as it was at opening; search
// starts the automatic port search. The search only probes on its own thread: its status
// texts and its result reach this page on the window's thread (qdx_gps_TakePortScanReport),
// which writes the status line, or chooses the port it found, writes the result and
// confirms. A result that comes after the page was left by a common key (the search goes
// on) is still saved and the receiver restarted on it (while a route demonstration runs,
// when that ends), but the buttons of the screen shown then are not this page's and stay
// untouched.
//
// Each list keeps the entry drawn as chosen (`chosenIndex`). A direction key on a list's
// edge row scrolls that list by one entry and the chosen entry stays where it was, so the
// chosen row of the shown page no longer names it: confirm applies the entry drawn as
// chosen, never the shown page's row. Confirm checks the entries before it touches the GPS
// source, so a refused confirm leaves the source running as it was; a settings file that
// cannot be written is reported in the status line and the page stays.
//
// The lists keep their places for the whole run; opening the page only chooses the
// record's port and rate when they match entries.
#include <cstdio>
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

enum : int16_t {
    CONFIRM = 0,
    BACK = 1,
    SEARCH = 2,
    PORT_PAGE_UP = 3,
    PORT_PAGE_DOWN = 4,
    RATE_PAGE_UP = 5,
    RATE_PAGE_DOWN = 6,
    PORT_ROW_FIRST = 7,
    RATE_ROW_FIRST = 10,
    ROWS = 3,
    BUTTONS = 13,
};
constexpr int PORT_COUNT = 9;
constexpr int32_t TITLE_PICTURE = 1675, STATUS_STRIP = 1717;
constexpr int32_t PAGE_UP_FAMILY = 484, PAGE_DOWN_FAMILY = 488;
// Row pictures: plain 695 normal, 696 pressed, 699 focused; chosen 697, 700 pressed.
constexpr int32_t ROW_PLAIN = 695, ROW_PRESSED = 696, ROW_CHOSEN = 697, ROW_FOCUSED = 699, ROW_CHOSEN_PRESSED = 700;
constexpr int TEXT_SETTING_FAILED = 4;  // of the port search's texts

GpsPortPageState& page() { return qdx_scr_State()->gps.port; }

void redraw() { qdx_hmi_RedrawCurrentScreen(); }

int pageButtonHeight() { return qdx_scr_PictureHeight(PAGE_UP_FAMILY); }

// The track between a list's page buttons, as drawing and the pen share it.
struct Track {
    int x, w, top, bottom;
};
Track trackOf(const GpsPortGeometry& g, bool rates)
{
    int x = rates ? g.rateScrollBarX : g.portScrollBarX;
    int prevY = rates ? g.ratePreviousPageButtonY : g.portPreviousPageButtonY;
    int nextY = rates ? g.rateNextPageButtonY : g.portNextPageButtonY;
    return {x, g.scrollBarWidth, prevY + pageButtonHeight(), nextY};
}

// A list's chosen index follows its chosen row on the page shown.
void qdx_scr_GpsPortUpdatePortChoice()
{
    GpsPortListState& list = page().port;
    list.chosenIndex = (int16_t)(list.first + list.chosenRow);
}

void qdx_scr_GpsPortUpdateRateChoice()
{
    GpsPortListState& list = page().rate;
    list.chosenIndex = (int16_t)(list.first + list.chosenRow);
}

void qdx_scr_GpsPortChoosePortRow(int16_t row)
{
    page().port.chosenRow = row;
    qdx_scr_GpsPortUpdatePortChoice();
}

void qdx_scr_GpsPortChooseRateRow(int16_t row)
{
    page().rate.chosenRow = row;
    qdx_scr_GpsPortUpdateRateChoice();
}

void qdx_scr_GpsPortComputeThumbs()
{
    const GpsPortGeometry& g = qdx_lay_Store()->gpsPort;
    for (bool rates : {false, true}) {
        GpsPortListState& list = rates ? page().rate : page().port;
        Track t = trackOf(g, rates);
        int length = t.bottom - t.top;
        list.pages = (int16_t)((list.count + ROWS - 1) / ROWS);
        list.thumbLength = (int16_t)(list.pages > 1 ? length * ROWS / list.count : length);
    }
}

void setState(int index, uint8_t state)
{
    ButtonSet& set = page().buttons;
    if (index < 0 || index >= set.count) return;
    ScreenButton& b = set.buttons[index];
    // A marked button keeps its mark; only disabling takes it away.
    if (state != BUTTON_DISABLED && (b.state == BUTTON_FOCUSED || b.state == BUTTON_PRESSED)) return;
    b.state = state;
}

void qdx_scr_GpsPortUpdatePageButtons()
{
    const GpsPortListState& port = page().port;
    const GpsPortListState& rate = page().rate;
    setState(PORT_PAGE_UP, port.first == 0 ? BUTTON_DISABLED : BUTTON_NORMAL);
    setState(PORT_PAGE_DOWN, port.first + ROWS >= port.count ? BUTTON_DISABLED : BUTTON_NORMAL);
    setState(RATE_PAGE_UP, rate.first == 0 ? BUTTON_DISABLED : BUTTON_NORMAL);
    setState(RATE_PAGE_DOWN, rate.first + ROWS >= rate.count ? BUTTON_DISABLED : BUTTON_NORMAL);
}

const uint16_t* failedText() { return qdx_hmi_TextW(&qdx_hmi_MessageTexts()->portScan[TEXT_SETTING_FAILED]); }

int16_t qdx_scr_GpsPortLayout()
{
    const GpsPortGeometry& g = qdx_lay_Store()->gpsPort;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(CONFIRM, g.applyButtonX, g.applyButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.cancelButtonX, g.cancelButtonY, 606);
    qdx_scr_PlaceFamily(SEARCH, g.searchButtonX, g.searchButtonY, 701);
    qdx_scr_PlaceFamily(PORT_PAGE_UP, g.portPreviousPageButtonX, g.portPreviousPageButtonY, PAGE_UP_FAMILY);
    qdx_scr_PlaceFamily(PORT_PAGE_DOWN, g.portNextPageButtonX, g.portNextPageButtonY, PAGE_DOWN_FAMILY);
    qdx_scr_PlaceFamily(RATE_PAGE_UP, g.ratePreviousPageButtonX, g.ratePreviousPageButtonY, PAGE_UP_FAMILY);
    qdx_scr_PlaceFamily(RATE_PAGE_DOWN, g.rateNextPageButtonX, g.rateNextPageButtonY, PAGE_DOWN_FAMILY);
    const int step = qdx_scr_PictureHeight(ROW_PLAIN);
    for (int r = 0; r < ROWS; ++r) {
        qdx_scr_PlaceFamily(PORT_ROW_FIRST + r, g.portRowX, g.portFirstRowY + r * (step + g.portRowGap), ROW_PLAIN);
        qdx_scr_PlaceFamily(RATE_ROW_FIRST + r, g.rateRowX, g.rateFirstRowY + r * (step + g.rateRowGap), ROW_PLAIN);
    }
    page().buttons = qdx_hmi_MakeButtonSet(BUTTONS);
    return BUTTONS;
}

// The entries both lists show as chosen, checked against the lists' ends.
bool choices(int* port, int* rate)
{
    *port = page().port.chosenIndex;
    *rate = page().rate.chosenIndex;
    return *port >= 0 && *port < PORT_COUNT && *rate >= 0 && *rate < GPS_BAUD_RATE_COUNT;
}

// The shared button store holds this page's buttons only while it is shown.
bool shown() { return qdx_hmi_GetCurrentScreenId() == SCREEN_GPS_PORT; }

void refusedConfirm()
{
    qdx_scr_GpsPortSetStatus(failedText());
    if (shown()) qdx_scr_GpsPortUpdatePageButtons();
}

// Confirm; for the port search's result the page stays open with the search's result.
int32_t confirm(bool fromSearch)
{
    int port, rate;
    if (!choices(&port, &rate)) {
        refusedConfirm();
        return SCREEN_GPS_PORT;
    }
    // The next accepted fix is announced.
    qdx_hmi_System()->gpsLost = 1;
    qdx_hmi_ShowBusy();
    qdx_scr_StopGpsInput();
    char name[16];
    std::snprintf(name, sizeof name, "COM%d:", port + 1);
    qdx_gps_SetPort(qdx_gps_GetPortRecord(), name, BAUD_RATE_TABLE[rate]);
    int saved = qdx_hmi_SaveParams(qdx_hmi_ParamFilesOfRun(), PARAMS_PART_PORT);
    qdx_scr_StartGpsInput();
    qdx_hmi_HideBusy();
    qdx_gps_StopPortScan();
    if (saved != 0) {
        // The receiver runs on the new port for this run, but it was not kept.
        refusedConfirm();
        return SCREEN_GPS_PORT;
    }
    // The saved port is what back keeps from now on: the one the page opened on is replaced.
    if (const GpsPortRecord* record = qdx_gps_GetPortRecord()) page().saved = *record;
    if (fromSearch) return SCREEN_GPS_PORT;
    return qdx_hmi_SwitchScreen(SCREEN_GPS_PORT, page().callerId);
}

void pageList(GpsPortListState& list, int direction)
{
    // With a pen on the page button the scroll bar has paged already: only the choice moves
    // to the page it shows.
    if (!page().penDownClicks) {
        bool can = direction < 0 ? list.first > 0 : list.first + ROWS < list.count;
        if (!can) return;
        int first = list.first + direction * ROWS;
        list.first = (int16_t)(first < 0 ? 0 : first);
    }
    list.chosenRow = 0;
    list.chosenIndex = list.first;
}

int32_t qdx_scr_GpsPortAction(int16_t index)
{
    GpsPortPageState& p = page();
    switch (index) {
    case -1: return SCREEN_GPS_PORT;
    case CONFIRM: return confirm(false);
    case BACK:
        qdx_scr_GpsPortUndoPreview();
        return qdx_hmi_SwitchScreen(SCREEN_GPS_PORT, p.callerId);
    case SEARCH:
        // The search opens the ports itself.
        qdx_scr_StopGpsInput();
        qdx_gps_StartPortScan();
        break;
    case PORT_PAGE_UP: pageList(p.port, -1); break;
    case PORT_PAGE_DOWN: pageList(p.port, +1); break;
    case RATE_PAGE_UP: pageList(p.rate, -1); break;
    case RATE_PAGE_DOWN: pageList(p.rate, +1); break;
    default:
        if (index >= PORT_ROW_FIRST && index < PORT_ROW_FIRST + ROWS) {
            qdx_scr_GpsPortChoosePortRow((int16_t)(index - PORT_ROW_FIRST));
        } else if (index >= RATE_ROW_FIRST && index < RATE_ROW_FIRST + ROWS) {
            qdx_scr_GpsPortChooseRateRow((int16_t)(index - RATE_ROW_FIRST));
        }
        break;
    }
    qdx_scr_GpsPortUpdatePageButtons();
    return SCREEN_GPS_PORT;
}

bool usable(int index)
{
    const ButtonSet& set = page().buttons;
    return index >= 0 && index < set.count && set.buttons[index].enabled && set.buttons[index].state != BUTTON_DISABLED;
}

void markFocused()
{
    GpsPortPageState& p = page();
    if (p.focus >= 0) qdx_hmi_MarkButtonFocused(p.focus, &p.buttons);
}

bool isDirection(int op) { return (op >= KEYOP_UP && op <= KEYOP_RIGHT) || (op >= 15 && op <= 18); }

int32_t qdx_scr_GpsPortKeyInput(const InputEvent* event)
{
    GpsPortPageState& p = page();
    int op = event->keyCode;
    p.penDownClicks = false;
    if (op == KEYOP_OK) {
        if (p.focus < 0) {
            p.focus = SEARCH;
            markFocused();
            return SCREEN_GPS_PORT;
        }
        if (!usable(p.focus)) return SCREEN_GPS_PORT;
        qdx_hmi_MarkButtonPressedRedraw(p.focus, &p.buttons);
        int32_t next = qdx_scr_GpsPortAction(p.focus);
        if (next == SCREEN_GPS_PORT) markFocused();
        return next;
    }
    if (op == KEYOP_BACK) return qdx_scr_GpsPortAction(BACK);
    if (isDirection(op)) {
        int focus = p.focus;
        bool taken =
            qdx_hmi_ListKeyFocus16(PORT_ROW_FIRST, ROWS, p.port.count, &focus, &p.port.first, event, &p.buttons) ||
            qdx_hmi_ListKeyFocus16(RATE_ROW_FIRST, ROWS, p.rate.count, &focus, &p.rate.first, event, &p.buttons);
        if (!taken) {
            int next = qdx_hmi_MoveFocus(focus, qdx_hmi_KeyToDirection(op), &p.buttons);
            if (next != -1) focus = next;
        }
        p.focus = (int16_t)focus;
        markFocused();
        return SCREEN_GPS_PORT;
    }
    if (COMMON_KEYS_MENU & keyOpBit(op)) {
        int32_t next = qdx_hmi_CommonKeyHandler(SCREEN_GPS_PORT, 0, op, redraw);
        if (next != SCREEN_GPS_PORT) qdx_scr_StartGpsInput();
        return next;
    }
    return SCREEN_GPS_PORT;
}

int32_t qdx_scr_GpsPortInput(const InputEvent* event)
{
    GpsPortPageState& p = page();
    if (!event) return SCREEN_GPS_PORT;
    switch (event->kind) {
    case QDX_INPUT_KEY: return qdx_scr_GpsPortKeyInput(event);
    case QDX_INPUT_PEN_DOWN: {
        p.penDown = qdx_hmi_HitTestButtons(&p.buttons, event);
        if (p.penDown != -1) p.focus = p.penDown;
        const GpsPortGeometry& g = qdx_lay_Store()->gpsPort;
        p.penDownClicks = false;
        for (bool rates : {false, true}) {
            GpsPortListState& list = rates ? p.rate : p.port;
            Track t = trackOf(g, rates);
            ScrollBarGeometry bar{(int16_t)t.x, (int16_t)t.w, (int16_t)t.top, (int16_t)t.bottom, &list.thumbStart,
                                  &list.thumbEnd, (int16_t)pageButtonHeight()};
            int focus = p.focus;
            int32_t first = list.first;
            if (qdx_hmi_ScrollBarDrag(&focus, rates ? RATE_ROW_FIRST : PORT_ROW_FIRST, event, &bar, ROWS, list.count,
                                      &first, redraw))
                p.penDownClicks = true;
            list.first = (int16_t)first;
            p.focus = (int16_t)focus;
        }
        // The scroll bar follows the pen until it is lifted and takes the release with it: a
        // page button it worked moves the choice onto the page now shown at once.
        if (p.penDownClicks && p.penDown >= PORT_PAGE_UP && p.penDown <= RATE_PAGE_DOWN) {
            int32_t next = qdx_scr_GpsPortAction(p.penDown);
            p.penDown = -1;
            markFocused();
            return next;
        }
        if (p.penDownClicks) markFocused();
        return SCREEN_GPS_PORT;
    }
    case QDX_INPUT_PEN_UP: {
        if (p.penDown == -1) return SCREEN_GPS_PORT;
        p.penDown = qdx_hmi_HitTestButtons(&p.buttons, event);
        if (p.penDown != -1 && p.penDown == p.focus) {
            int32_t next = qdx_scr_GpsPortAction(p.penDown);
            if (next == SCREEN_GPS_PORT) markFocused();
            return next;
        }
        markFocused();
        return SCREEN_GPS_PORT;
    }
    default: return SCREEN_GPS_PORT;
    }
}

int32_t halfIntensity(uint32_t colour) { return (int32_t)((colour >> 1) & 0x7F7F7F); }

void drawScrollBar(const GpsPortGeometry& g, bool rates, int surface)
{
    GpsPortListState& list = rates ? page().rate : page().port;
    Track t = trackOf(g, rates);
    qdx_gfx_DrawRect(t.x, t.top, t.x + t.w, t.bottom, 1, halfIntensity(g.scrollTrackColour),
                     (int32_t)g.scrollTrackColour, surface);
    int start = t.top + list.first * list.thumbLength / ROWS;
    int end = start + list.thumbLength;
    if (end > t.bottom) end = t.bottom;
    if (list.first / ROWS + 1 >= list.pages) end = t.bottom;
    if (end == t.bottom) start = end - list.thumbLength;
    list.thumbStart = (int16_t)start;
    list.thumbEnd = (int16_t)end;
    qdx_hmi_ClampScrollThumb(&list.thumbStart, &list.thumbEnd, nullptr, (int16_t)t.bottom);
    qdx_gfx_DrawRect(t.x, list.thumbStart, t.x + t.w, list.thumbEnd - 1, 1, halfIntensity(g.scrollThumbColour),
                     (int32_t)g.scrollThumbColour, surface);
}

void setRowPictures(bool rates)
{
    const GpsPortListState& list = rates ? page().rate : page().port;
    for (int r = 0; r < ROWS; ++r) {
        int index = (rates ? RATE_ROW_FIRST : PORT_ROW_FIRST) + r;
        ScreenButton& b = page().buttons.buttons[index];
        int entry = list.first + r;
        bool chosen = entry == list.chosenIndex;
        qdx_hmi_SetButtonPictures(&b, qdx_scr_Picture(chosen ? ROW_CHOSEN : ROW_PLAIN), qdx_scr_Picture(ROW_FOCUSED),
                                  qdx_scr_Picture(chosen ? ROW_CHOSEN_PRESSED : ROW_PRESSED),
                                  qdx_scr_Picture(chosen ? ROW_CHOSEN : ROW_PLAIN));
        if (b.state != BUTTON_FOCUSED && b.state != BUTTON_PRESSED)
            b.state = entry < list.count ? BUTTON_NORMAL : BUTTON_DISABLED;
        else if (entry >= list.count)
            b.state = BUTTON_DISABLED;
    }
}

void drawRowLabels(const GpsPortGeometry& g, bool rates, int surface)
{
    static const uint16_t PORT_LABEL[] = {'C', 'O', 'M', '%', 'd', 0};
    static const uint16_t RATE_LABEL[] = {'%', 'd', 0};
    const GpsPortListState& list = rates ? page().rate : page().port;
    for (int r = 0; r < ROWS && list.first + r < list.count; ++r) {
        int entry = list.first + r;
        const ScreenButton& b = page().buttons.buttons[(rates ? RATE_ROW_FIRST : PORT_ROW_FIRST) + r];
        uint16_t label[16];
        if (rates) qdx_hmi_FormatWide(label, 16, RATE_LABEL, (int)BAUD_RATE_TABLE[entry]);
        else qdx_hmi_FormatWide(label, 16, PORT_LABEL, entry + 1);
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, b.x1, b.y1, b.x2, b.y2, label, (int32_t)g.rowTextColour,
                               -1, g.rowTextSize, surface);
    }
}

int32_t qdx_scr_GpsPortDraw()
{
    GpsPortPageState& p = page();
    if (p.buttons.count < BUTTONS) return 0;
    const GpsPortGeometry& g = qdx_lay_Store()->gpsPort;
    const int surface = qdx_scr_Surface();
    // Every part is drawn again: labels lie on row pictures that scrolling does not change.
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_scr_GpsPortComputeThumbs();
    qdx_scr_GpsPortUpdatePageButtons();
    qdx_hmi_DrawScreenBackground();
    drawScrollBar(g, false, surface);
    drawScrollBar(g, true, surface);
    setRowPictures(false);
    setRowPictures(true);
    qdx_scr_GpsPortUpdatePageButtons();
    if (p.focus >= 0) qdx_hmi_ApplyFocusState(&p.buttons, p.focus);
    qdx_hmi_DrawTitlePicture(TITLE_PICTURE, surface);
    qdx_scr_DrawPicture(STATUS_STRIP, g.statusX, g.statusY, surface);
    qdx_hmi_DrawBottomBar();
    qdx_hmi_DrawButtons(&p.buttons);
    drawRowLabels(g, false, surface);
    drawRowLabels(g, true, surface);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, g.statusX, g.statusY, g.statusX + g.statusWidth,
                           g.statusY + g.statusHeight, p.status, (int32_t)g.statusTextColour, -1, g.statusTextSize,
                           surface);
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

int32_t qdx_scr_GpsPortEnter()
{
    GpsPortPageState& p = page();
    p.focus = BACK;
    p.penDown = -1;
    qdx_scr_GpsPortLayout();
    qdx_scr_GpsPortComputeThumbs();
    std::memset(p.status, 0, sizeof p.status);
    return 0;
}

int32_t qdx_scr_GpsPortRelayout(int32_t)
{
    qdx_scr_GpsPortLayout();
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_GpsPortOpen(caller, argument); }
int32_t draw(const ScreenEntry*) { return qdx_scr_GpsPortDraw(); }

}  // namespace

void qdx_scr_GpsPortUndoPreview()
{
    // The reader reads the record whenever it opens its port: it is stopped first.
    qdx_scr_StopGpsInput();
    if (GpsPortRecord* record = qdx_gps_GetPortRecord()) *record = page().saved;
    qdx_scr_StartGpsInput();
    qdx_gps_StopPortScan();
}

int32_t qdx_scr_GpsPortOpen(int32_t callerId, intptr_t argument)
{
    GpsPortPageState& p = page();
    const GpsPortRecord* record = qdx_gps_GetPortRecord();
    p.saved = record ? *record : GpsPortRecord{};
    p.callerId = callerId;
    p.argument = argument;
    qdx_scr_GpsPortEnter();
    char name[GPS_PORT_NAME_BYTES + 1] = {};
    std::memcpy(name, p.saved.bytes + GPS_PORT_NAME_OFFSET, GPS_PORT_NAME_BYTES);
    qdx_scr_GpsPortSelectCurrent(name, qdx_core_GetLeS32(p.saved.bytes + GPS_PORT_BAUD_OFFSET));
    return SCREEN_GPS_PORT;
}

void qdx_scr_GpsPortSelectCurrent(const char* portName, int32_t baudRate)
{
    GpsPortPageState& p = page();
    char name[GPS_PORT_NAME_BYTES + 1] = {};
    if (portName) std::snprintf(name, sizeof name, "%s", portName);
    qdx_hmi_StrToUpper(name);
    for (int n = 1; n <= PORT_COUNT; ++n) {
        char entry[16];
        std::snprintf(entry, sizeof entry, "COM%d:", n);
        if (std::strcmp(entry, name) == 0) {
            p.port.first = (int16_t)(ROWS * ((n - 1) / ROWS));
            p.port.chosenRow = (int16_t)((n - 1) % ROWS);
            break;
        }
    }
    for (int i = 0; i < GPS_BAUD_RATE_COUNT; ++i)
        if (BAUD_RATE_TABLE[i] == baudRate) {
            p.rate.first = (int16_t)(ROWS * (i / ROWS));
            p.rate.chosenRow = (int16_t)(i % ROWS);
            break;
        }
    qdx_scr_GpsPortUpdatePortChoice();
    qdx_scr_GpsPortUpdateRateChoice();
}

void qdx_scr_GpsPortSetStatus(const uint16_t* text)
{
    qdx_hmi_CutTextWrap(text, page().status, GPS_PORT_STATUS_UNITS - 1);
}

void qdx_scr_GpsPortConfirm() { confirm(true); }

void qdx_scr_GpsPortGetChoices(int16_t* portIndex, int16_t* rateIndex)
{
    if (portIndex) *portIndex = page().port.chosenIndex;
    if (rateIndex) *rateIndex = page().rate.chosenIndex;
}

const ScreenEntry qdx_scr_GpsPortScreen = {
    .id = SCREEN_GPS_PORT,
    .draw = draw,
    .input = qdx_scr_GpsPortInput,
    .enter = qdx_scr_GpsPortEnter,
    .open = open,
    .relayout = qdx_scr_GpsPortRelayout,
};
