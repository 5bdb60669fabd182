// The receiver status (screen 770606): a sky plot with a marker per satellite in view, a
// signal bar with the number of each, and three lines: satellites, local time, speed.
//
// Unlike the other screens it repaints only when its redraw flag is set: by a new fix or a
// tick of the application timer while it is shown (the core sets the flag), by opening and
// relayout, and by input that changes what is seen. Input that changes nothing clears the
// flag, so a tap on an empty part of the screen costs no repaint.
//
// Without a valid fix every satellite is drawn as without signal. The receiver's table is
// the positioning module's: the screen works on a copy and never writes into it.
#include <algorithm>
#include <cmath>

#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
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

// Slots in the button store. The three text areas take 3, 4 and 5, so BUTTONS must stay
// TEXT_AREA_FIRST + 3; the layout returns it as the number of slots in use.
enum : int16_t { BACK = 0, MAP = 1, CHART_AREA = 2, TEXT_AREA_FIRST = 3, BUTTONS = 6 };
constexpr int32_t CHART_PICTURE = 1441, TITLE_PICTURE = 1655;
constexpr int32_t MARKER_SIGNAL = 1983, MARKER_NO_SIGNAL = 1982;
// Signal values above this are drawn, and printed, as 50.
constexpr int SNR_FULL_SCALE = 50;
// The bar drawing's own colours (0x00BBGGRR): dark green outline, green fill, red value.
constexpr int32_t BAR_PEN = 0x006600, BAR_FILL = 0x00FF00, BAR_VALUE = 0x0000FF;
// Local time of China.
constexpr int UTC_OFFSET_HOURS = 8;
// Knots x 3600 to km/h: 1.852 / 3600.
constexpr double SPEED_UNIT_TO_KMH = 0.000514444;

GpsStatusState& status() { return qdx_scr_State()->gps.status; }
ScreenState& state() { return status().screen; }
// The flag is the same byte the core raises for a new fix, so clearing it here also drops a
// repaint asked for from there.
uint8_t& redrawFlag() { return qdx_hmi_System()->newFixByte; }

const uint16_t* text(int slot) { return qdx_hmi_TextW(&qdx_hmi_MessageTexts()->gpsStatus[slot]); }
enum { TEXT_SATELLITES = 1, TEXT_TIME = 2, TEXT_SPEED = 3, TEXT_KMH = 8 };

// The GPS records are written by the reader's thread: each is read under its guard.
bool fixValid()
{
    // A status word of 0 means a valid fix. The guard is taken inside, so callers in this file ask
    // only after they have released it themselves.
    qdx_gps_LockRecords();
    bool valid = *qdx_hmi_GpsStatusWord() == 0;
    qdx_gps_UnlockRecords();
    return valid;
}

// Empties the button store before filling it, then places the two buttons and four disabled areas.
// The areas give the chart and the text lines a slot without making them work as buttons.
int16_t qdx_scr_GpsStatusLayout()
{
    const GpsStatusGeometry& g = qdx_lay_Store()->gpsStatus;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily3(MAP, g.mapButtonX, g.mapButtonY, 903);
    // Right and bottom are inclusive, hence the - 1: a picture 100 wide at x = 0 covers 0 to 99.
    qdx_scr_PlaceArea(CHART_AREA, g.chartPictureX, g.chartPictureY, g.chartPictureX + qdx_scr_PictureWidth(CHART_PICTURE) - 1,
                      g.chartPictureY + qdx_scr_PictureHeight(CHART_PICTURE) - 1, false);
    const int16_t lineX[3] = {g.satellitesTextX, g.timeTextX, g.speedTextX};
    const int16_t lineY[3] = {g.satellitesTextY, g.timeTextY, g.speedTextY};
    for (int k = 0; k < 3; ++k)
        qdx_scr_PlaceArea(TEXT_AREA_FIRST + k, lineX[k], lineY[k], lineX[k] + g.textBoxWidth - 1,
                          lineY[k] + g.textBoxHeight - 1, false);
    return BUTTONS;
}

// Back and map both lead to the screen that opened this one; any other index stays here.
int32_t qdx_scr_GpsStatusAction(int16_t index)
{
    if (index == BACK || index == MAP) return qdx_hmi_SwitchScreen(SCREEN_GPS_STATUS, state().callerId);
    return SCREEN_GPS_STATUS;
}

// The state pointer is taken once, when the program's statics are set up, so the state record must
// already exist then and keep its address. The drawing entries are empty because
// qdx_scr_GpsStatusDraw paints the screen itself.
const ScreenTemplate kStatus = {
    .id = SCREEN_GPS_STATUS,
    .state = &qdx_scr_State()->gps.status.screen,
    .layout = qdx_scr_GpsStatusLayout,
    .action = qdx_scr_GpsStatusAction,
    .initialFocus = BACK,
    .defaultOkIndex = CHART_AREA,  // a disabled area: OK without a focus shows nothing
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


}  // namespace

// Copies the fix under the guard and formats from the copy, so the reader's thread is not held up
// by text work. Every path fills time and speed; only the satellite line can be left empty, with
// hasSatellites telling the caller.
void qdx_scr_GpsStatusLines(GpsStatusLines* out)
{
    static const uint16_t FORMAT[] = {'%', 's', ':', '%', 'd', 0};
    *out = GpsStatusLines{};
    qdx_gps_LockRecords();
    GpsFix copy = *qdx_hmi_Fix();
    qdx_gps_UnlockRecords();
    GpsFix* fix = &copy;
    out->hasSatellites = true;
    // Without a valid fix the line reads "<label>:0" in every read mode, even in those that show
    // no satellite line once the fix is valid.
    if (!fixValid()) {
        qdx_hmi_FormatWide(out->satellites, GPS_STATUS_LINE_UNITS, FORMAT, text(TEXT_SATELLITES), 0);
    } else {
        // The read mode decides where the count comes from: modes 1, 4, 10 and 6 print the fix's
        // own number, while modes 2, 3 and 5 count the table's satellites that have a signal.
        switch (qdx_hmi_DeviceConfig()->gpsReadMode) {
        case 1:
        case 4:
        case 10:
            qdx_hmi_FormatWide(out->satellites, GPS_STATUS_LINE_UNITS, FORMAT, text(TEXT_SATELLITES), (int)fix->satellites);
            break;
        case 2:
        case 3:
        // Mode 1 writes label and count without the minimum of 3. The call also stores the count
        // in the screen's state.
        case 5: qdx_scr_GpsUsedSatellites(out->satellites, GPS_STATUS_LINE_UNITS, 1); break;
        case 6:
            // The limit is applied to the local copy, so the shared fix keeps its value.
            fix->satellites = (int16_t)std::clamp<int>(fix->satellites, 0, 16);
            qdx_hmi_FormatWide(out->satellites, GPS_STATUS_LINE_UNITS, FORMAT, text(TEXT_SATELLITES), (int)fix->satellites);
            break;
        default: out->hasSatellites = false; break;  // no satellite line in the other read modes
        }
    }
    if (!fixValid()) {
        static const uint16_t NO_TIME[] = {'%', 's', ':', '-', '-', ':', '-', '-', 0};
        qdx_hmi_FormatWide(out->time, GPS_STATUS_LINE_UNITS, NO_TIME, text(TEXT_TIME));
        static const uint16_t NO_SPEED[] = {'%', 's', ':', '%', 'd', '.', '0', '%', 's', 0};
        qdx_hmi_FormatWide(out->speed, GPS_STATUS_LINE_UNITS, NO_SPEED, text(TEXT_SPEED), 0, text(TEXT_KMH));
        return;
    }
    static const uint16_t TIME[] = {'%', 's', ':', '%', '0', '2', 'd', ':', '%', '0', '2', 'd', ':', '%', '0', '2', 'd', 0};
    // The time is a decimal number hhmmss in UTC. 183045 gives 18 + 8 = 26, so 2 hours, then 30
    // minutes and 45 seconds, shown as 02:30:45. The remainders carry the hour past midnight and
    // keep oversized fields within a clock's range.
    int32_t t = fix->time;
    int hours = ((t / 10000) % 24 + UTC_OFFSET_HOURS) % 24;
    int minutes = (t % 10000) / 100 % 60;
    int seconds = t % 100 % 60;
    qdx_hmi_FormatWide(out->time, GPS_STATUS_LINE_UNITS, TIME, text(TEXT_TIME), hours, minutes, seconds);
    static const uint16_t SPEED[] = {'%', 's', ':', '%', 'd', '.', '%', 'd', '%', 's', 0};
    // The tenth is cut off, not rounded: a stored speed of 36000 gives 18.519 km/h, so whole is
    // 18, tenths is 185 % 10 = 5, and the line shows 18.5.
    double v = fix->speed * SPEED_UNIT_TO_KMH;
    int whole = (int)v;
    int tenths = (int)(v * 10) % 10;
    qdx_hmi_FormatWide(out->speed, GPS_STATUS_LINE_UNITS, SPEED, text(TEXT_SPEED), whole, tenths, text(TEXT_KMH));
}

namespace {

void drawLines(const GpsStatusGeometry& g)
{
    GpsStatusLines lines;
    qdx_scr_GpsStatusLines(&lines);
    const int16_t box[3][4] = {{g.satellitesTextX, g.satellitesTextY, g.satellitesTextWidth, g.satellitesTextHeight},
                               {g.timeTextX, g.timeTextY, g.timeTextWidth, g.timeTextHeight},
                               {g.speedTextX, g.speedTextY, g.speedTextWidth, g.speedTextHeight}};
    // A null entry is skipped by the loop. Each line has its own box, so the other two stay where
    // they are when the satellite line is missing.
    const uint16_t* texts[3] = {lines.hasSatellites ? lines.satellites : nullptr, lines.time, lines.speed};
    for (int k = 0; k < 3; ++k)
        if (texts[k])
            qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, box[k][0], box[k][1], box[k][0] + box[k][2], box[k][1] + box[k][3],
                                   texts[k], (int32_t)g.infoTextColour, -1, g.infoTextSize, qdx_scr_Surface());
}

// Where the number under a bar goes (pixels below the bar's bottom) and its text size, by
// screen class.
struct NumberBand {
    int from, to, size;
};
NumberBand numberBand(int screenClass)
{
    switch (screenClass) {
    case 4: return {8, 22, 10};
    case 8: return {5, 19, 1};
    case 9: return {6, 20, 3};
    case 5: return {0, 20, 1};
    default: return {0, 14, 1};
    }
}

// Fills the bar from the bottom up and prints the value over it, centred in the bar's full height
// rather than in the filled part. With no signal both are left out, but the satellite's number
// below is still drawn.
void qdx_scr_GpsSignalBar(int left, int top, int right, int bottom, const SatelliteInfo& sat, int fullScale,
                          const GpsStatusGeometry& g, int surface)
{
    static const uint16_t NUMBER[] = {'%', 'd', 0};
    NumberBand band = numberBand(qdx_lay_Sources()->screenClass);
    uint16_t value[16];
    // A receiver's garbage below 0 is no signal.
    int s = std::clamp<int>(sat.snr, 0, fullScale);
    if (s != 0) {
        // The 2 leaves a pixel free at the top and at the bottom. A bar 90 high with a signal of
        // 25 out of 50 fills 25 * 88 / 50 = 44 pixels; a full signal fills 88.
        int h = s * (bottom - top - 2) / fullScale;
        qdx_gfx_DrawRect(left + 1, bottom - h - 1, right - 1, bottom - 1, 0, BAR_PEN, BAR_FILL, surface);
        qdx_hmi_FormatWide(value, 16, NUMBER, s);
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, left, top, right + 2, bottom, value, BAR_VALUE, -1,
                               band.size, surface);
    }
    qdx_hmi_FormatWide(value, 16, NUMBER, (int)sat.prn);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, left, bottom + band.from, right + 2, bottom + band.to, value,
                           (int32_t)g.satelliteNumberColour, -1, band.size, surface);
}

// The layout's gap counts only for classes 4, 7, 8 and 9; the other classes have a fixed one, 0
// unless listed.
int barGapForClass(int screenClass, int layoutGap)
{
    switch (screenClass) {
    case 2:
    case 6: return 6;
    case 3: return 7;
    case 4:
    case 7:
    case 8:
    case 9: return layoutGap;
    default: return 0;
    }
}

// Draws marker and bar of each satellite in one pass over a private copy of the table, so both
// show the same reading. Setting the signals to 0 without a valid fix changes only that copy, and
// turns every marker to the no-signal picture.
void qdx_scr_GpsSkyPlot(const GpsStatusGeometry& g, int surface)
{
    SatelliteTable table;
    qdx_gps_CopySatelliteTable(&table);
    // The count comes from the receiver's table, so it is limited before it serves as the bound
    // for indexing sat[].
    int count = std::clamp<int>(table.count, 0, GPS_MAX_SATELLITES);
    if (!fixValid())
        for (int i = 0; i < count; ++i) table.sat[i].snr = 0;
    const int cx = g.skyPlotX + g.skyPlotWidth / 2, cy = g.skyPlotY + g.skyPlotHeight / 2;
    const int screenClass = qdx_lay_Sources()->screenClass;
    // Storing the result back does not make it drift: the classes that use the layout's gap return
    // it unchanged, and the others ignore it.
    const int gap = barGapForClass(screenClass, g.barGap);
    // The gap drawn with becomes the store's value, as the set gives only its start.
    qdx_lay_Store()->gpsStatus.barGap = (int16_t)gap;
    status().barGap = (int16_t)gap;
    int barLeft = g.barsX;
    for (int i = 0; i < count; ++i) {
        const SatelliteInfo& sat = table.sat[i];
        // Mathematical angle, counter-clockwise from east; north up, the zenith at the centre.
        double theta = 90 - sat.azimuth;
        // An azimuth of 90 (east) gives 0 degrees; 180 (south) gives -90, which becomes 270 and
        // lands below the centre.
        if (theta < 0) theta += 360;
        const double rad = M_PI / 180.0;
        // The horizon lies on the rim and the zenith at the centre. With a plot 220 wide, an
        // elevation of 60 gives 220 * 0.5 * 0.5 = 55 pixels. The width serves both axes, so the
        // plot is a circle even where its height differs.
        double r = g.skyPlotWidth * std::cos(sat.elevation * rad) * 0.5;
        int x = cx + (int)(r * std::cos(theta * rad));
        // Subtracted because screen y grows downwards.
        int y = cy - (int)(r * std::sin(theta * rad));
        if (screenClass == 8) {
            x += 6;
            y += 10;
        }
        int32_t marker = sat.snr != 0 ? MARKER_SIGNAL : MARKER_NO_SIGNAL;
        // The marker is centred on the point by the size of the picture chosen, so the two
        // pictures may differ in size.
        qdx_scr_DrawPicture(marker, x - qdx_scr_PictureWidth(marker) / 2, y - qdx_scr_PictureHeight(marker) / 2, surface);
        qdx_scr_GpsSignalBar(barLeft, g.barsY, barLeft + g.barWidth, g.barsY + g.barHeight, sat, SNR_FULL_SCALE, g,
                             surface);
        // Bars follow the table's order. Starting at 40 with a width of 60 and a gap of 6, they
        // begin at 40, 106 and 172.
        barLeft += gap + g.barWidth;
    }
}

int32_t qdx_scr_GpsStatusDraw()
{
    if (redrawFlag() == 0) return 0;
    // Cleared before the records are read: a fix that raises the flag during the drawing then
    // leaves it up, and the next call paints again.
    redrawFlag() = 0;
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    const GpsStatusGeometry& g = qdx_lay_Store()->gpsStatus;
    ScreenState& s = state();
    int surface = qdx_scr_Surface();
    // The chart goes first as the background, since everything after it is painted on top of it.
    qdx_scr_DrawPicture(CHART_PICTURE, g.chartPictureX, g.chartPictureY, surface);
    qdx_hmi_DrawTitlePicture(TITLE_PICTURE, surface);
    if (s.focus != -1) qdx_hmi_ApplyFocusState(&s.buttons, s.focus);
    qdx_hmi_DrawButtons(&s.buttons);
    drawLines(g);
    qdx_scr_GpsSkyPlot(g, surface);
    // Last, so that surface 0 gets only the finished picture.
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

// Places the buttons and resets the screen through the template but does not raise the redraw
// flag; open and relayout do that themselves afterwards.
int32_t qdx_scr_GpsStatusEnter()
{
    qdx_scr_TemplateEnter(&kStatus);
    return 0;
}

int32_t qdx_scr_GpsStatusRelayout(int32_t)
{
    qdx_scr_TemplateEnter(&kStatus);
    redrawFlag() = 1;
    return 0;
}

// The first test relies on the four arrow codes being consecutive, from KEYOP_UP to KEYOP_RIGHT.
bool isArrow(int op) { return (op >= KEYOP_UP && op <= KEYOP_RIGHT) || (op >= 15 && op <= 18); }

int32_t qdx_scr_GpsStatusKey(const InputEvent* event)
{
    ScreenState& s = state();
    if (event->keyCode == KEYOP_OK) redrawFlag() = 1;
    // Read before the template handles the key, as that is what moves the focus. An arrow that
    // leaves the focus where it was then causes no repaint.
    int before = s.focus;
    int32_t next = qdx_scr_TemplateOnKey(&kStatus, event);
    if (isArrow(event->keyCode) && s.focus != before) redrawFlag() = 1;
    return next;
}

// Starts each event with the flag down and raises it again only for input that shows. The checks
// stand before the template call because they need the pen and focus state as it was before the
// event. A null event still clears the flag.
int32_t qdx_scr_GpsStatusInput(const InputEvent* event)
{
    redrawFlag() = 0;
    if (!event) return SCREEN_GPS_STATUS;
    ScreenState& s = state();
    switch (event->kind) {
    case QDX_INPUT_KEY: return qdx_scr_GpsStatusKey(event);
    case QDX_INPUT_PEN_DOWN:
        if (qdx_hmi_HitTestButtons(&s.buttons, event) != -1) redrawFlag() = 1;
        break;
    // A release counts only if the pen went down on a button, as the pressed look must then be
    // taken away.
    case QDX_INPUT_PEN_UP:
        if (s.penDown != -1) redrawFlag() = 1;
        break;
    default: break;
    }
    return qdx_scr_TemplateInput(&kStatus, event);
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_GpsStatusOpen(caller, argument); }
int32_t draw(const ScreenEntry*) { return qdx_scr_GpsStatusDraw(); }

}  // namespace

// The caller is stored because back and map return to it. The flag is raised last, so the first
// draw call paints the whole screen.
int32_t qdx_scr_GpsStatusOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    qdx_scr_GpsStatusEnter();
    redrawFlag() = 1;
    return SCREEN_GPS_STATUS;
}

// Counts whether or not the fix is valid. With signals on 2 of 5 satellites, mode 1 gives 2 and
// mode 0 gives 3; the raised number is also what is stored and returned. A null text or zero units
// skips the writing and still counts.
int32_t qdx_scr_GpsUsedSatellites(uint16_t* out, size_t units, int mode)
{
    SatelliteTable copy;
    qdx_gps_CopySatelliteTable(&copy);
    const SatelliteTable* table = &copy;
    int count = 0;
    for (int i = 0; i < std::clamp<int>(table->count, 0, GPS_MAX_SATELLITES); ++i)
        if (table->sat[i].snr > 0) ++count;
    if (mode == 0 && count < 3) count = 3;
    status().usedSatellites = count;
    if (out && units > 0) {
        static const uint16_t WITH_LABEL[] = {'%', 's', ':', '%', 'd', 0};
        static const uint16_t ALONE[] = {'%', 'd', 0};
        if (mode == 1) qdx_hmi_FormatWide(out, units, WITH_LABEL, text(TEXT_SATELLITES), count);
        else qdx_hmi_FormatWide(out, units, ALONE, count);
    }
    return count;
}

const ScreenEntry qdx_scr_GpsStatusScreen = {
    .id = SCREEN_GPS_STATUS,
    .draw = draw,
    .input = qdx_scr_GpsStatusInput,
    .enter = qdx_scr_GpsStatusEnter,
    .open = open,
    .relayout = qdx_scr_GpsStatusRelayout,
};
